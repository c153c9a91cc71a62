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

Every file under src/, header or .cpp, also names its folder: what it
declares is in the namespace its folder's path spells (folder_namespace),
src/store/ giving store and src/mainwindow/list/ giving mainwindow::list,
whichever of the folder's targets it belongs to; a namespace inside that one
is fine, and so is a block of another namespace that only forward-declares.
Outside any namespace a file may hold only forward declarations of Qt's
classes, using-directives, using-declarations, static_assert, main() and
the Qt macros in GLOBAL_MACROS; any other class, struct, union, enum,
function, variable, alias or macro call there is an error, and so is an
anonymous namespace there (a file's own helpers go in an anonymous namespace
inside its folder's).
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


# Every file under src/ declares its names in the namespace its folder spells
# (folder_namespace), or in a namespace inside that one. Outside any
# namespace only these may stand: forward declarations of Qt's classes,
# using-directives and using-declarations (they make names seen, declaring
# none), static_assert, and
# - the program's entry point, which C++ wants there,
GLOBAL_FUNCTIONS = {"main"}
# - Qt's declarations that specialise its templates in the global namespace
#   for one of our types, which they name qualified.
GLOBAL_MACROS = {"Q_DECLARE_INTERFACE", "Q_DECLARE_METATYPE"}

NAMESPACE_HEAD = re.compile(r"namespace(?:\s+([A-Za-z_][\w:]*))?")
EXTERN_BLOCK = re.compile(r'extern\s*"[^"]*"')
MACRO = re.compile(r"([A-Z][A-Z0-9_]*)\s*\(")
FORWARD = re.compile(r"(?:class|struct|union)\s+([\w:]+)|enum\s+(?:class\s+|struct\s+)?(\w+)(?:\s*:\s*[\w:\s]+)?")
QT_CLASS = re.compile(r"Q[A-Z]\w*")
USING = re.compile(r"using\s+(?:namespace\s+[\w:]+|(?:typename\s+)?[\w:]*::\w+)")
TYPE_HEAD = re.compile(r"(?:template\s*<.*>\s*)?(class|struct|union|enum(?:\s+class|\s+struct)?)\s+"
                       r"(?:\[\[.*?\]\]\s*)?(?:[A-Z][A-Z0-9_]*\s+)?([\w:]+)[^(]*", re.S)
FUNCTION_NAME = re.compile(r"((?:[\w~]+::)*(?:operator\s*\S+?|~?\w+))\s*$")
LAST_NAME = re.compile(r"(\w+)\s*(?:\[[^\]]*\]\s*)*$")


def code_only(text):
    """The text with comments, preprocessor lines and what string and
    character literals hold blanked (line breaks kept, so line numbers hold)."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#(?:[^\n]*\\\n)*[^\n]*',
                         re.S | re.M)

    def blank(m):
        s = m.group(0)
        if s[0] in "\"'":
            return s[0] + re.sub(r"[^\n]", " ", s[1:-1]) + s[-1]
        return re.sub(r"[^\n]", " ", s)
    return pattern.sub(blank, text)


def closing(code, i, open_ch, close_ch):
    """The index of the bracket that closes the one at i (the end when none)."""
    depth = 0
    for j in range(i, len(code)):
        if code[j] == open_ch:
            depth += 1
        elif code[j] == close_ch:
            depth -= 1
            if depth == 0:
                return j
    return len(code)


def items(code, start, end):
    """One scope's declarations between start and end, as (offset, head,
    body): body is None for one ending in ";", else the offsets of its braces.
    A macro call standing alone, with or without ";", is one too."""
    i = head = start
    while i < end:
        c = code[i]
        macro = MACRO.match(code, i) if not code[head:i].strip() else None
        if macro:
            close = closing(code, macro.end() - 1, "(", ")")
            j = close + 1
            while j < end and code[j].isspace():
                j += 1
            if j < end and code[j] == ";":
                close = j
            yield i, code[i:close + 1], None
            i = head = close + 1
        elif c == "(":
            i = closing(code, i, "(", ")") + 1
        elif c == ";":
            yield head, code[head:i], None
            i = head = i + 1
        elif c == "{":
            close = closing(code, i, "{", "}")
            yield head, code[head:i], (i, close)
            i = head = close + 1
        else:
            i += 1


def declares(code, start, end):
    """Whether a scope declares more than forward declarations."""
    for _, head, body in items(code, start, end):
        h = " ".join(head.split())
        if body and NAMESPACE_HEAD.fullmatch(h):
            if declares(code, body[0] + 1, body[1]):
                return True
        elif body or (h and not FORWARD.fullmatch(h)):
            return True
    return False


def global_scope(code, start=0, end=None):
    """What the code declares at global scope: (offset, what) for each name
    outside any namespace that may not be there, and (offset, name, whether it
    declares more than forward declarations) for each named namespace."""
    names, blocks = [], []
    for offset, head, body in items(code, start, len(code) if end is None else end):
        h = " ".join(head.split())
        if not h:
            continue
        at = offset + len(head) - len(head.lstrip())
        verb = "defines" if body else "declares"
        if body and (ns := NAMESPACE_HEAD.fullmatch(h)):
            if ns.group(1):
                blocks.append((at, ns.group(1), declares(code, body[0] + 1, body[1])))
            else:
                names.append((at, "opens an anonymous namespace"))
        elif body and EXTERN_BLOCK.fullmatch(h):
            inner_names, inner_blocks = global_scope(code, body[0] + 1, body[1])
            names += inner_names
            blocks += inner_blocks
        elif not body and (forward := FORWARD.fullmatch(h)):
            name = forward.group(1) or forward.group(2)
            if not QT_CLASS.fullmatch(name):
                names.append((at, f"declares {h}"))
        elif not body and (USING.fullmatch(h) or h.startswith("static_assert")):
            pass
        elif not body and (macro := MACRO.match(h)) and h.rstrip(";").endswith(")"):
            if macro.group(1) not in GLOBAL_MACROS:
                names.append((at, f"calls {macro.group(1)}(...)"))
        elif body and (kind := TYPE_HEAD.fullmatch(h)):
            names.append((at, f"defines {kind.group(1)} {kind.group(2)}"))
        elif "(" in h and ("=" not in h or h.find("(") < h.find("=")) and not h.startswith(("using ", "typedef ")):
            name = FUNCTION_NAME.search(h[:h.find("(")])
            name = name.group(1) if name else h[:h.find("(")]
            if name not in GLOBAL_FUNCTIONS:
                names.append((at, f"{verb} function {name}"))
        else:
            name = LAST_NAME.search(h.split("=")[0].strip())
            names.append((at, f"{verb} {name.group(1) if name else h}"))
    return names, blocks


def folder_namespace(rel):
    """The namespace the folder of a file (a path relative to src/) spells:
    src/store/ gives store, src/mainwindow/list/ gives mainwindow::list; ""
    for a file directly in src/, which may use any namespace."""
    return "::".join(pathlib.PurePosixPath(rel).parent.parts)


for file in sorted(src.glob("**/*")):
    if file.suffix not in (".h", ".hpp", ".cpp"):
        continue
    rel = file.relative_to(src).as_posix()
    wanted = folder_namespace(rel)
    code = code_only(file.read_text(errors="replace"))
    names, blocks = global_scope(code)
    for offset, what in names:
        problems.append(f"src/{rel}:{code.count(chr(10), 0, offset) + 1}: {what} outside any namespace"
                        + (f"; its folder's namespace is {wanted}" if wanted else ""))
    for offset, name, declaring in blocks:
        if wanted and declaring and name != wanted and not name.startswith(wanted + "::"):
            problems.append(f"src/{rel}:{code.count(chr(10), 0, offset) + 1}: declares in namespace {name}, "
                            f"but its folder is {wanted}")

if problems:
    print("Layer check failed (layers from the bottom: " + " -> ".join("/".join(l) for l in LAYERS)
          + f"; {MAINWINDOW}'s floors from the bottom: " + " -> ".join("/".join(l) for l in MAINWINDOW_FLOORS) + "):")
    for p in problems:
        print("  " + p)
    sys.exit(1)
print("Layer check passed.")
