#!/usr/bin/env python3
"""The layer check's own cases: each include, quoted or in angle brackets,
and each declaration put into a small source tree of four folders and the
main window's target with four of its floors, and checked with the script
given on the command line."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else str(
    pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py")

# Folder -> (target, its source). platform_core is the lowest layer, store
# the next; interchange and ipod_core sit side by side above them.
TREE = {
    "platform": ("tessaline_platform_core", "Low"),
    "store": ("tessaline_store", "High"),
    "interchange": ("tessaline_interchange", "Side"),
    "ipod": ("tessaline_ipod_core", "Other"),
}

# The main window's folders -> their source; fonts and controls share the
# bottom floor, list is above them and window is the top folder. Top is a
# file directly in src/mainwindow/.
MAINWINDOW = {"fonts": "Font", "controls": "Control", "list": "List", "window": "Window"}

# (the file that includes, the include line, what the check says or None
# when it passes)
CASES = [
    ("platform/Low.cpp", '#include "store/High.h"', 'includes "store/High.h", which goes up'),
    ("platform/Low.cpp", "#include <store/High.h>", "includes <store/High.h>, which goes up"),
    ("platform/Low.h", "  #  include <store/High.h>", "includes <store/High.h>, which goes up"),
    ("interchange/Side.cpp", "#include <ipod/Other.h>", "includes <ipod/Other.h>, sideways"),
    ("interchange/Side.cpp", '#include "ipod/Other.h"', 'includes "ipod/Other.h", sideways'),
    ("store/High.cpp", "#include <platform/Low.h>", None),
    ("store/High.cpp", '#include "platform/Low.h"', None),
    ("store/High.cpp", '#include "High.h"', None),  # beside it, its own
    ("platform/Low.cpp", "#include <vector>", None),
    ("platform/Low.cpp", "#include <QString>", None),
    ("platform/Low.cpp", "#include <unistd.h>", None),
    # A header in a subfolder, which no source list names, is of the target
    # of the folder above it.
    ("store/part/Part.h", '#include "ipod/Other.h"', 'includes "ipod/Other.h", which goes up'),
    ("store/part/Part.h", '#include "platform/Low.h"', None),
    ("platform/Low.cpp", '#include "store/part/Part.h"', 'includes "store/part/Part.h", which goes up'),
    # Between the main window's floors, as between targets.
    ("mainwindow/list/List.cpp", '#include "mainwindow/window/Window.h"',
     'includes "mainwindow/window/Window.h", which goes up from mainwindow/list to mainwindow/window'),
    ("mainwindow/list/List.h", "#include <mainwindow/window/Window.h>",
     "includes <mainwindow/window/Window.h>, which goes up from mainwindow/list to mainwindow/window"),
    ("mainwindow/list/List.cpp", '#include "../window/Window.h"',
     'includes "../window/Window.h", which goes up from mainwindow/list to mainwindow/window'),
    ("mainwindow/fonts/Font.cpp", '#include "mainwindow/list/part/Part.h"',
     'includes "mainwindow/list/part/Part.h", which goes up from mainwindow/fonts to mainwindow/list'),
    ("mainwindow/window/Window.cpp", '#include "mainwindow/Top.h"',
     'includes "mainwindow/Top.h", which goes up from mainwindow/window to mainwindow/ itself'),
    ("mainwindow/fonts/Font.cpp", '#include "mainwindow/controls/Control.h"',
     'includes "mainwindow/controls/Control.h", sideways from mainwindow/fonts to mainwindow/controls'),
    ("mainwindow/controls/Control.h", "#include <mainwindow/fonts/Font.h>",
     "includes <mainwindow/fonts/Font.h>, sideways from mainwindow/controls to mainwindow/fonts"),
    ("mainwindow/window/Window.cpp", '#include "mainwindow/list/List.h"', None),
    ("mainwindow/window/Window.cpp", "#include <mainwindow/fonts/Font.h>", None),
    ("mainwindow/list/List.cpp", '#include "../fonts/Font.h"', None),
    ("mainwindow/list/part/Part.h", '#include "mainwindow/list/List.h"', None),
    ("mainwindow/Top.h", '#include "mainwindow/window/Window.h"', None),
    ("mainwindow/list/List.cpp", '#include "store/High.h"', None),
    # A layer's upward include is still one when it reaches a floor.
    ("store/High.cpp", '#include "mainwindow/fonts/Font.h"', 'includes "mainwindow/fonts/Font.h", which goes up'),
]

# (the file, what is added to it from its line 2, what the check says or None
# when it passes)
NAME_CASES = [
    # Outside any namespace, in a header or a .cpp: a type, a function (a
    # member's too), a variable, a forward declaration of one of ours, a
    # file's own anonymous namespace, a macro that defines something.
    ("store/High.h", "class High {};\n",
     "src/store/High.h:2: defines class High outside any namespace; its folder's namespace is store"),
    ("store/High.cpp", "struct Helper\n{\n};\n", "src/store/High.cpp:2: defines struct Helper outside any namespace"),
    ("store/High.cpp", "void High::save() {}\n", "src/store/High.cpp:2: defines function High::save outside any namespace"),
    ("store/High.cpp", "const int kLimit = 3;\n", "src/store/High.cpp:2: declares kLimit outside any namespace"),
    ("store/High.h", "class Low;\n", "src/store/High.h:2: declares class Low outside any namespace"),
    ("store/High.cpp", "namespace {\nint helper() { return 1; }\n}\n",
     "src/store/High.cpp:2: opens an anonymous namespace outside any namespace"),
    ("mainwindow/list/List.cpp", 'Q_LOGGING_CATEGORY(lc, "list")\n',
     "src/mainwindow/list/List.cpp:2: calls Q_LOGGING_CATEGORY(...) outside any namespace; its folder's namespace is "
     "mainwindow::list"),
    # In another folder's namespace, in a .cpp as in a header, anywhere under src/.
    ("store/High.cpp", "namespace platform {\nclass Helper {};\n}\n",
     "src/store/High.cpp:2: declares in namespace platform, but its folder is store"),
    ("platform/Low.h", "namespace store::detail {\nint f();\n}\n",
     "src/platform/Low.h:2: declares in namespace store::detail, but its folder is platform"),
    ("mainwindow/list/List.cpp", "namespace mainwindow::window {\nvoid f() {}\n}\n",
     "src/mainwindow/list/List.cpp:2: declares in namespace mainwindow::window, but its folder is mainwindow::list"),
    # What may stand outside: main, forward declarations of Qt's classes,
    # using-declarations and Qt's interface declaration; a file's helpers in
    # an anonymous namespace inside its folder's, or in a namespace inside it.
    ("store/High.cpp", "int main(int argc, char **argv)\n{\n    return argc;\n}\n", None),
    ("store/High.h", "class QWidget;\nnamespace platform { class Low; }\nusing platform::Low;\n"
     'namespace store {\nclass High {};\n}\nQ_DECLARE_INTERFACE(store::High, "high")\n', None),
    ("store/High.cpp", "namespace store {\nnamespace {\nint helper() { return 1; }\n}\nint f() { return helper(); }\n}\n",
     None),
    ("store/High.cpp", "namespace store::detail {\nclass Helper {};\n}\n", None),
]


def make_tree(root, file, line):
    for folder, (target, name) in TREE.items():
        base = root / "src" / folder
        base.mkdir(parents=True)
        (base / "CMakeLists.txt").write_text(f"add_library({target} STATIC {name}.cpp)\n")
        (base / f"{name}.h").write_text("#pragma once\n")
        (base / f"{name}.cpp").write_text(f'#include "{folder}/{name}.h"\n')
    (root / "src/store/part").mkdir()
    (root / "src/store/part/Part.h").write_text("#pragma once\n")
    main = root / "src/mainwindow"
    for folder, name in MAINWINDOW.items():
        (main / folder).mkdir(parents=True)
        (main / folder / f"{name}.h").write_text("#pragma once\n")
        (main / folder / f"{name}.cpp").write_text(f'#include "mainwindow/{folder}/{name}.h"\n')
    (main / "list/part").mkdir()
    (main / "list/part/Part.h").write_text("#pragma once\n")
    (main / "Top.h").write_text("#pragma once\n")
    sources = " ".join(f"{folder}/{name}.cpp" for folder, name in MAINWINDOW.items())
    (main / "CMakeLists.txt").write_text(f"add_library(tessaline_mainwindow STATIC {sources})\n")
    path = root / "src" / file
    path.write_text(path.read_text() + line + "\n")


class LayerCheck(unittest.TestCase):
    def expect(self, file, text, says):
        """The check over the small tree with `text` added to `file`: passed
        when `says` is None, else failed, saying `says`."""
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            make_tree(root, file, text)
            run = subprocess.run([sys.executable, SCRIPT, str(root)], capture_output=True, text=True)
            if says is None:
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            else:
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                self.assertIn(says, run.stdout)

    def test_cases(self):
        for file, line, says in CASES:
            with self.subTest(file=file, line=line):
                self.expect(file, line, None if says is None else f"src/{file}:2: {says}")

    def test_a_main_window_folder_without_a_floor_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            make_tree(root, "mainwindow/list/List.cpp", "")
            (root / "src/mainwindow/extra").mkdir()
            (root / "src/mainwindow/extra/Extra.h").write_text('#include "mainwindow/fonts/Font.h"\n')
            run = subprocess.run([sys.executable, SCRIPT, str(root)], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
            self.assertIn("src/mainwindow/extra: folder has no floor in scripts/check-layers.py", run.stdout)

    def test_a_main_window_header_declares_in_its_folders_namespace(self):
        cases = [
            ("namespace mainwindow::list {\nclass List {};\n}\n", None),
            ("namespace mainwindow::list::detail {\nint helper();\n}\n", None),
            # Forward declarations of other folders' names are no declarations.
            ("namespace mainwindow::fonts {\nclass Font;\nstruct Other;\n}\n"
             "namespace mainwindow::window { class Window; }\n", None),
            ("namespace mainwindow::window {\nclass List {};\n}\n",
             "src/mainwindow/list/List.h:2: declares in namespace mainwindow::window, but its folder is "
             "mainwindow::list"),
            ("namespace mainwindow::listing {\nvoid f();\n}\n",
             "src/mainwindow/list/List.h:2: declares in namespace mainwindow::listing"),
            # Braces in comments and texts do not end a block early.
            ('namespace mainwindow::list {\n// }\nconst char *t = "}";\n}\nnamespace store {\nint f();\n}\n',
             "src/mainwindow/list/List.h:6: declares in namespace store"),
        ]
        for text, says in cases:
            with self.subTest(text=text):
                self.expect("mainwindow/list/List.h", text, says)

    def test_each_file_declares_in_its_folders_namespace(self):
        for file, text, says in NAME_CASES:
            with self.subTest(file=file, text=text):
                self.expect(file, text, says)


if __name__ == "__main__":
    unittest.main()
