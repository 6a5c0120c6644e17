"""scripts/check-commits: the messages it must refuse and pass, as the hook sees them and over a
range of a real history."""
import os
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
CHECK = os.path.join(TOP, "scripts", "check-commits")
HOOK = os.path.join(TOP, "scripts", "githooks", "commit-msg")
BODY = "Why it changed, and what was measured.\n"


def run(*args, cwd=None):
    return subprocess.run(list(args), capture_output=True, text=True, cwd=cwd)


class CommitMessageTest(unittest.TestCase):
    def check_message(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".msg", delete=False) as f:
            f.write(text)
        try:
            return run(HOOK, f.name)
        finally:
            os.unlink(f.name)

    def test_refuses_what_breaks_the_rule(self):
        cases = {
            "a subject of 73 characters": "x" * 73 + "\n\n" + BODY,
            "no body at all": "Short subject\n",
            "a body right below the subject": "Short subject\n" + BODY,
            "a blank line and then nothing": "Short subject\n\n\n",
            "a body only of comments": "Short subject\n\n# Please enter the commit message\n",
            "a body only below the scissors": "Short subject\n\n"
            "# ------------------------ >8 ------------------------\n" + BODY,
        }
        for name, text in cases.items():
            with self.subTest(name):
                done = self.check_message(text)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("commit-msg:", done.stderr)

    def test_passes_a_sound_message(self):
        cases = {
            "72 characters exactly": "x" * 72 + "\n\n" + BODY,
            # Characters, not bytes: 72 of them take 216 bytes in UTF-8.
            "72 wide characters": "画" * 72 + "\n\n" + BODY,
            "with the editor's comments": "Short subject\n\n" + BODY + "# On branch main\n",
            "trailing blank lines and spaces": "Short subject  \n\n" + BODY + "\n\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                done = self.check_message(text)
                self.assertEqual(done.returncode, 0, done.stderr)


class CommitRangeTest(unittest.TestCase):
    def test_checks_each_commit_after_the_base_and_not_before(self):
        with tempfile.TemporaryDirectory() as repo:
            # The script checks the repository it lives in: give it a copy in the test's.
            os.makedirs(os.path.join(repo, "scripts"))
            with open(CHECK) as src, open(os.path.join(repo, "scripts", "check-commits"), "w") as dst:
                dst.write(src.read())
            script = os.path.join(repo, "scripts", "check-commits")
            git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-c", "core.hooksPath=/dev/null"]

            def commit(message):
                run(*git, "commit", "-q", "--allow-empty", "-m", message, cwd=repo)
                return run("git", "rev-parse", "HEAD", cwd=repo).stdout.strip()

            run("git", "init", "-q", cwd=repo)
            commit("A subject far longer than the rule allows, written before the rule existed "
                   "at all")
            base = commit("Base\n\n" + BODY)
            commit("Sound one\n\n" + BODY)
            done = run(sys.executable, script, base)
            self.assertEqual(done.returncode, 0, done.stderr)

            bad = commit("Subject with no body")
            commit("Another sound one\n\n" + BODY)
            done = run(sys.executable, script, base)
            self.assertEqual(done.returncode, 1)
            self.assertIn(bad[:10], done.stderr)
            self.assertIn("1 of 3 commits", done.stderr)

            done = run(sys.executable, script, "0" * 40)
            self.assertEqual(done.returncode, 1)
            self.assertIn("0" * 40 + " is not in this", done.stderr)


if __name__ == "__main__":
    unittest.main()
