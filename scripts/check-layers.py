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

Inside the main window's target the folders under src/mainwindow/ are floors
in the same way (MAINWINDOW_FLOORS): a file may include from its own folder
and from lower floors, never from a higher one or from another folder on its
own floor. Files directly in src/mainwindow/ are its top floor; a folder not
in MAINWINDOW_FLOORS is an error.

A header of the main window also names its folder: what a header under
src/mainwindow/ declares inside a namespace (more than forward
declarations) is in the namespace its folder spells, src/mainwindow/list/
giving mainwindow::list (a namespace inside that one is fine). Names outside
any namespace are not checked. (Elsewhere under src/ a few headers keep a
namespace of their own: UndoFolder, FileTypes, bundleresources.)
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

# The floors of src/mainwindow/, from the bottom, written like LAYERS: a
# folder may include from itself and from lower floors; folders on one line
# may not include each other.
MAINWINDOW = "mainwindow"
MAINWINDOW_FLOORS = [
    # The control kinds Qt has no match for, and the fonts: the Font menu's
    # item and the fonts a note is shown in.
    ["controls", "fonts"],
    # The open note: its editor, undo levels and selection.
    ["note"],
    # The style bar, which reads and sets the open note's styles.
    ["style"],
    # The note list: its pane, rows, sorting and index, the note life cycle
    # and the alarms.
    ["list"],
    # What works on the listed notes: the search, the note information and
    # delete confirmation sheets, and import and export.
    ["search", "sheets", "interchange"],
    # The window `doc`: its controls, layout, panes, toolbar, menus, commands,
    # links and start-up; it wires the floors below together.
    ["window"],
]
FLOOR_RANK = {folder: rank for rank, line in enumerate(MAINWINDOW_FLOORS) for folder in line}
TOP_FLOOR = len(MAINWINDOW_FLOORS)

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


def floor_of(path):
    """The folder under src/mainwindow/ a file (a path relative to src/) is in,
    "" when it is directly in src/mainwindow/, None when outside it."""
    parts = path.split("/")
    if parts[0] != MAINWINDOW or len(parts) < 2:
        return None
    return parts[1] if len(parts) > 2 else ""


def floor_rank(folder):
    return TOP_FLOOR if folder == "" else FLOOR_RANK.get(folder)


def floor_name(folder):
    return f"{MAINWINDOW}/{folder}" if folder else f"{MAINWINDOW}/ itself"


unplaced = set()
for file in sorted(src.glob("**/*")):
    if file.suffix not in (".h", ".hpp", ".cpp"):
        continue
    rel = file.relative_to(src).as_posix()
    mine = target_of(rel)
    if mine is None:
        problems.append(f"src/{rel}: in no folder with a CMakeLists.txt")
        continue
    my_floor = floor_of(rel)
    if my_floor is not None and floor_rank(my_floor) is None and my_floor not in unplaced:
        unplaced.add(my_floor)
        problems.append(f"src/{MAINWINDOW}/{my_floor}: folder has no floor in scripts/check-layers.py")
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
        their_floor = floor_of(included)
        if my_floor is not None and their_floor is not None and my_floor != their_floor:
            low, high = floor_rank(my_floor), floor_rank(their_floor)
            if low is None or high is None:
                pass  # reported above as a folder without a floor
            elif high > low:
                problems.append(f"src/{rel}:{number}: includes {shown}, which goes up from "
                                f"{floor_name(my_floor)} to {floor_name(their_floor)}")
            elif high == low:
                problems.append(f"src/{rel}:{number}: includes {shown}, sideways from "
                                f"{floor_name(my_floor)} to {floor_name(their_floor)}")
        theirs = target_of(included)
        if theirs is None or theirs == mine:
            continue
        if RANK[theirs] > RANK[mine]:
            problems.append(f"src/{rel}:{number}: includes {shown}, which goes up from {mine} to {theirs}")
        elif RANK[theirs] == RANK[mine]:
            problems.append(f"src/{rel}:{number}: includes {shown}, sideways from {mine} to {theirs}")


# The header's top-level namespace blocks: (line, name, whether the block
# declares more than forward declarations).
NAMESPACE = re.compile(r"^[ \t]*namespace[ \t]+([A-Za-z_][\w:]*)[ \t]*\{", re.M)
FORWARD = re.compile(r"^(?:(?:class|struct)\s+\w+|enum\s+(?:class\s+)?\w+(?:\s*:\s*[\w:]+)?)\s*;$")


def code_only(text):
    """The text with comments and string and character literals blanked
    (line breaks kept, so line numbers hold)."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def namespace_blocks(text):
    code = code_only(text)
    depth_at = []
    depth = 0
    for ch in code:
        depth_at.append(depth)
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
    for m in NAMESPACE.finditer(code):
        if depth_at[m.start()] != 0:
            continue
        opened = m.end() - 1
        depth = 0
        end = len(code)
        for i in range(opened, len(code)):
            if code[i] == "{":
                depth += 1
            elif code[i] == "}":
                depth -= 1
                if depth == 0:
                    end = i
                    break
        body = [s.strip() for s in code[opened + 1:end].split(";")]
        declares = any(s and not FORWARD.match(s + ";") for s in body)
        yield code.count("\n", 0, m.start()) + 1, m.group(1), declares


for header in sorted((src / MAINWINDOW).glob("**/*.h")):
    rel = header.relative_to(src)
    folder = rel.parent.parts
    if len(folder) < 2:
        continue  # the top floor's own files have no folder of their own
    wanted = "::".join(folder)
    for number, name, declares in namespace_blocks(header.read_text(errors="replace")):
        if declares and name != wanted and not name.startswith(wanted + "::"):
            problems.append(f"src/{rel.as_posix()}:{number}: declares in namespace {name}, "
                            f"but its folder is {wanted}")

if problems:
    print("Layer check failed (layers from the bottom: " + " -> ".join("/".join(l) for l in LAYERS)
          + f"; {MAINWINDOW}'s floors from the bottom: " + " -> ".join("/".join(l) for l in MAINWINDOW_FLOORS) + "):")
    for p in problems:
        print("  " + p)
    sys.exit(1)
print("Layer check passed.")
