#!/usr/bin/env python3
"""The layer check's own cases: each include, quoted or in angle brackets,
put into a small source tree of four folders and checked with the script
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
    path = root / "src" / file
    path.write_text(path.read_text() + line + "\n")


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        for file, line, says in CASES:
            with self.subTest(file=file, line=line), tempfile.TemporaryDirectory() as tmp:
                root = pathlib.Path(tmp)
                make_tree(root, file, line)
                run = subprocess.run([sys.executable, SCRIPT, str(root)], capture_output=True, text=True)
                if says is None:
                    self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                else:
                    self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                    self.assertIn(f"src/{file}:2: {says}", run.stdout)


if __name__ == "__main__":
    unittest.main()
