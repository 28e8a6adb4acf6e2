#!/usr/bin/env python3
"""The layer check (scripts/check_layers.py) on small trees of its own: it
passes a tree whose includes point down its table, and fails, naming the file
and the line, one where a file includes a layer above its own, a folder its
row does not name, or a table that lets a folder include upwards.

    check_layers_test.py [REPOSITORY]
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GIVEN = len(sys.argv) > 1 and not sys.argv[1].startswith("-")
REPOSITORY = os.path.abspath(sys.argv.pop(1) if GIVEN else os.path.join(HERE, "..", ".."))
CHECK = os.path.join(REPOSITORY, "scripts", "check_layers.py")

TABLE = """# How it is built

Prose before the table.

| Layer | Folder | Holds | May include |
|---|---|---|---|
| 1 | `text/` | texts | the standard library |
| 2 | `search/` | the core | `text/` |
| 3 | `win32/` | the platform | `text/` |
| 4 | `app/` | the window | `text/`, `search/`, `win32/` |

Prose after the table, naming `app/` and `text/` again.
"""

# Files every tree has; each case adds or replaces some.
CLEAN = {
    "text/text.h": '#pragma once\n#include <string>\n',
    "search/rows.h": '#pragma once\n#include "text/text.h"\n#include "search/other.h"\n',
    "win32/fetch_win32.cpp": '#include "text/text.h"\n#include <windows.h>\n',
    "app/window_win32.cpp": '#include "search/rows.h"\n#include "win32/fetch_win32.h"\n#include "resource.h"\n',
    "tests/core/rows_test.cpp": '#include "app/window_win32.h"\n',  # above every layer
}


def run_check(files, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {"docs/architecture.md": table, **files}.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, timeout=60)
        return done.returncode, done.stderr


class LayerCheck(unittest.TestCase):
    def test_a_tree_whose_includes_point_down_passes(self):
        self.assertEqual(run_check(CLEAN), (0, ""))

    def test_an_include_against_the_table_fails_naming_the_file_and_line(self):
        cases = [
            ("upward, from a source", "search/worker.cpp", '#include <vector>\n#include "app/window_win32.h"\n',
             'search/worker.cpp:2: includes "app/window_win32.h"'),
            ("upward, from a header", "text/text.h", '#pragma once\n#include "search/rows.h"\n',
             'text/text.h:2: includes "search/rows.h"'),
            ("upward, in a subfolder", "search/deep/more.h", '# include "win32/fetch_win32.h"\n',
             'search/deep/more.h:1: includes "win32/fetch_win32.h"'),
            ("below, but not in its row", "win32/fetch_win32.cpp", '#include "search/rows.h"\n',
             'win32/fetch_win32.cpp:1: includes "search/rows.h"'),
            ("a folder that is no layer", "search/rows.h", '#include "tests/core/rows_test.h"\n',
             'search/rows.h:1: includes "tests/core/rows_test.h"'),
        ]
        for name, path, text, named in cases:
            with self.subTest(name):
                code, errors = run_check({**CLEAN, path: text})
                self.assertEqual(code, 1, errors)
                self.assertIn(named, errors)
                self.assertEqual(len(errors.strip().splitlines()), 2, errors)  # the fault and the summary

    def test_a_table_that_lets_a_folder_include_upwards_fails(self):
        table = TABLE.replace("| 2 | `search/` | the core | `text/` |", "| 2 | `search/` | the core | `text/`, `app/` |")
        code, errors = run_check(CLEAN, table)
        self.assertEqual(code, 2, errors)
        self.assertIn("search/ (layer 2) may include app/ (layer 4), which is not below it", errors)

    def test_a_room_of_a_folder_is_a_layer_of_its_own(self):
        table = TABLE.replace("| 2 | `search/` | the core | `text/` |",
                              "| 2 | `search/fetch/` | the fetch | `text/` |\n| 3 | `search/` | the core | `text/`, `search/fetch/` |")
        table = table.replace("| 3 | `win32/`", "| 4 | `win32/`").replace("| 4 | `app/`", "| 5 | `app/`")
        rooms = {**CLEAN, "search/fetch/get.h": '#pragma once\n#include "text/text.h"\n',
                 "search/rows.h": '#pragma once\n#include "search/fetch/get.h"\n'}
        self.assertEqual(run_check(rooms, table), (0, ""))
        cases = [
            ("a room including the folder around it", "search/fetch/get.h", '#include "search/rows.h"\n',
             'search/fetch/get.h:1: includes "search/rows.h", but search/fetch/ (layer 2)'),
            ("a room's subfolder including upward", "search/fetch/deep/more.h", '#include "search/rows.h"\n',
             'search/fetch/deep/more.h:1: includes "search/rows.h", but search/fetch/ (layer 2)'),
            ("a folder including a room its row does not name", "win32/fetch_win32.cpp",
             '#include "search/fetch/get.h"\n', 'win32/fetch_win32.cpp:1: includes "search/fetch/get.h"'),
        ]
        for name, path, text, named in cases:
            with self.subTest(name):
                code, errors = run_check({**rooms, path: text}, table)
                self.assertEqual(code, 1, errors)
                self.assertIn(named, errors)

    def test_no_table_fails(self):
        code, errors = run_check(CLEAN, "# How it is built\n\nNo table.\n")
        self.assertEqual(code, 2, errors)
        self.assertIn("no table", errors)

    def test_the_repository_keeps_its_own_table(self):
        done = subprocess.run([sys.executable, CHECK, REPOSITORY], capture_output=True, text=True, timeout=60)
        self.assertEqual((done.returncode, done.stderr), (0, ""))


if __name__ == "__main__":
    unittest.main()
