#!/usr/bin/env python3
"""Fails when a source file under src/ includes a header of a higher layer, or
of another folder on its own layer (for example one window folder from
another), in either form ("..." or <...>). Prints each offending file with its
line and include. tests/scripts/check_layers_test.py holds its own cases.

A file belongs to the target whose source list in a CMakeLists.txt names it,
or names the .cpp of the same name; any other file belongs to the first
target its folder defines, or failing that, the nearest folder above it (so a
target's subfolders are all of that target). Targets not in LAYERS are an
error, so a new target has to be given its place here.
"""
import pathlib
import re
import sys

# From the bottom. A file may include from its own target and from any lower
# layer; targets on one line are side by side and may not include each other.
LAYERS = [
    ["tessaline_platform_core"],
    # The network module (web request, local socket), loaded by the core on
    # first use.
    ["tessaline_network"],
    ["tessaline_store"],
    ["tessaline_interchange", "tessaline_ipod_core", "tessaline_update_core"],
    ["tessaline_store_gui"],
    # The undo level files are read into and written from a styled text
    # document, so editing_core sits on the editor's styled text.
    ["tessaline_editing_core"],
    ["tessaline_platform_gui"],
    # The sound and printing module, loaded by the services on first use.
    ["tessaline_devices"],
    ["tessaline_mainwindow"],
    ["tessaline_editing", "tessaline_prefs", "tessaline_ipod", "tessaline_update"],
    # What start-up gives the windows below: the menu bar's contents, the
    # pictures and the links through which the main window opens the windows
    # above it.
    ["tessaline_shared_parts"],
    ["tessaline_shell"],
    ["tessaline"],
]
RANK = {target: rank for rank, line in enumerate(LAYERS) for target in line}

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
src = root / "src"
# tessaline_module(name source loader prefix libraries...) declares a module.
COMMAND = re.compile(r"\b(add_library|add_executable|target_sources|tessaline_module)\s*\(([^)]*)\)", re.S)
KEYWORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "PUBLIC", "PRIVATE"}
# Both forms: "..." and <...> reach our headers alike, since src/ is on the
# include path.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')

problems = []
owner = {}          # path relative to src/ -> target
folder_default = {}  # folder -> its first target
for cmake in sorted(src.glob("**/CMakeLists.txt")):
    folder = cmake.parent.relative_to(src).as_posix()
    text = re.sub(r"#[^\n]*", "", cmake.read_text())
    for command, args in COMMAND.findall(text):
        words = args.split()
        if not words:
            continue
        target = words[0]
        if target.startswith("${"):
            continue  # inside a function: its callers name the targets
        if command == "tessaline_module":
            words = words[:2]
        if target not in RANK:
            problems.append(f"{cmake.relative_to(root)}: target {target} has no place in scripts/check-layers.py")
            continue
        if command != "target_sources":
            folder_default.setdefault(folder, target)
        for word in words[1:]:
            if word in KEYWORDS:
                continue
            try:
                path = (cmake.parent / word).resolve().relative_to(src.resolve()).as_posix()
            except ValueError:
                continue  # outside src/
            owner[path] = target


def target_of(path):
    """The target a file under src/ (a path relative to src/) belongs to."""
    if path in owner:
        return owner[path]
    stem = re.sub(r"\.(h|hpp|cpp)$", "", path)
    for ext in (".cpp", ".h"):
        if stem + ext in owner:
            return owner[stem + ext]
    folder = pathlib.PurePosixPath(path).parent
    while folder.as_posix() not in folder_default and folder != folder.parent:
        folder = folder.parent
    return folder_default.get(folder.as_posix())


for file in sorted(src.glob("**/*")):
    if file.suffix not in (".h", ".hpp", ".cpp"):
        continue
    rel = file.relative_to(src).as_posix()
    mine = target_of(rel)
    if mine is None:
        problems.append(f"src/{rel}: in no folder with a CMakeLists.txt")
        continue
    for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quoted = m.group(1) is not None
        name = m.group(1) if quoted else m.group(2)
        if (src / name).is_file():
            included = name
        elif quoted and (file.parent / name).is_file():
            # Only the quoted form looks beside the including file first.
            included = (file.parent / name).resolve().relative_to(src.resolve()).as_posix()
        else:
            continue  # not one of ours
        shown = f'"{name}"' if quoted else f"<{name}>"
        theirs = target_of(included)
        if theirs is None or theirs == mine:
            continue
        if RANK[theirs] > RANK[mine]:
            problems.append(f"src/{rel}:{number}: includes {shown}, which goes up from {mine} to {theirs}")
        elif RANK[theirs] == RANK[mine]:
            problems.append(f"src/{rel}:{number}: includes {shown}, sideways from {mine} to {theirs}")

if problems:
    print("Layer check failed (layers from the bottom: " + " -> ".join("/".join(l) for l in LAYERS) + "):")
    for p in problems:
        print("  " + p)
    sys.exit(1)
print("Layer check passed.")
