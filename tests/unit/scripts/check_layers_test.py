"""Cases of scripts/check-layers on small trees: each cycle it must find, and the trees it must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "..", "scripts", "check-layers")


def run_on(tree):
    """Writes {path: [included names]} below a fresh folder and runs the check on it."""
    with tempfile.TemporaryDirectory() as root:
        for path, includes in tree.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write("".join(f'#include "{name}"\n' for name in includes))
                f.write("#include <vector>\nint x;\n")
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckLayersTest(unittest.TestCase):
    def test_finds_cycles_at_every_level(self):
        cases = {
            "two top folders": ({
                "host/a/A.h": ["plugin/b/B.h"],
                "plugin/b/B.h": ["host/a/A.h"],
            }, "in the top of the tree"),
            # Each file includes only downwards in its own folder, yet the folders circle.
            "sibling folders through other files": ({
                "plugin/entry/Top.cpp": ["dialog/Panel.h"],
                "plugin/entry/Strings.h": [],
                "plugin/dialog/Panel.h": [],
                "plugin/dialog/Panel.cpp": ["entry/Strings.h"],
            }, "in plugin,"),
            "three folders deep down": ({
                "host/image/a/A.h": ["host/image/b/B.h"],
                "host/image/b/B.h": ["host/image/c/C.h"],
                "host/image/c/C.h": ["host/image/a/A.h"],
            }, "in host/image,"),
            "a folder's own files and its sub-folder": ({
                "host/image/Engine.cpp": ["stb/Stb.h"],
                "host/image/Engine.h": [],
                "host/image/stb/Stb.h": ["../Engine.h"],
            }, "in host/image,"),
            "an include root instead of a relative path": ({
                "app/cli/Cli.cpp": ["session/Session.h"],
                "app/session/Session.h": ["cli/Options.h"],
                "app/cli/Options.h": [],
            }, "in app,"),
        }
        for name, (tree, where) in cases.items():
            with self.subTest(name):
                code, err = run_on(tree)
                self.assertEqual(code, 1, err)
                self.assertIn(where, err)
                self.assertIn(" includes ", err)

    def test_passes_trees_without_a_cycle(self):
        cases = {
            "layers that only include downwards": {
                "plugin/entry/Entry.cpp": ["dialog/Panel.h", "hostlink/Strings.h"],
                "plugin/dialog/Panel.h": ["hostlink/Strings.h"],
                "plugin/hostlink/Strings.h": ["platform/Utf8.h"],
                "platform/Utf8.h": [],
            },
            "files of one folder include each other": {
                "host/core/A.h": ["B.h"],
                "host/core/B.h": ["core/A.h"],
            },
            "a generated header that is not in the tree": {
                "plugin/pages/Pages.cpp": ["GeneratedTables.h"],
            },
        }
        for name, tree in cases.items():
            with self.subTest(name):
                code, err = run_on(tree)
                self.assertEqual(code, 0, err)


if __name__ == "__main__":
    unittest.main()
