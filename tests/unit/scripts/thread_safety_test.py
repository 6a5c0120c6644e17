"""platform/ThreadSafety.h under clang's analysis: the faults it must refuse to compile, and the
patterns the code uses (a scoped lock, a wait loop, letting go for a while) that must pass."""
import os
import shutil
import subprocess
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))

PRELUDE = """
#include "platform/ThreadSafety.h"
struct Queue {
  platform::Mutex mutex;
  std::condition_variable changed;
  int jobs GUARDED_BY(mutex) = 0;
  void TakeLocked() REQUIRES(mutex) { --jobs; }
};
"""


def compile_case(body):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "case.cpp")
        with open(source, "w") as f:
            f.write(PRELUDE + "void Case(Queue& q) {\n" + body + "\n}\n")
        return subprocess.run(["clang++", "-std=c++20", "-fsyntax-only", "-Wthread-safety",
                               "-Werror", "-I", TOP, source], capture_output=True, text=True)


@unittest.skipIf(shutil.which("clang++") is None, "clang++ is not installed (scripts/install-deps)")
class ThreadSafetyTest(unittest.TestCase):
    def test_refuses_what_breaks_a_lock(self):
        cases = {
            "a guarded member without the lock": "q.jobs = 1;",
            "a function that requires the lock, called without it": "q.TakeLocked();",
            "a guarded member after letting go": """
                platform::MutexLock lock(q.mutex);
                lock.Unlock();
                ++q.jobs;""",
            "a lock taken and not released on every path": """
                q.mutex.lock();
                if (q.jobs > 0) return;
                q.mutex.unlock();""",
        }
        for name, body in cases.items():
            with self.subTest(name):
                done = compile_case(body)
                self.assertNotEqual(done.returncode, 0, name)
                self.assertIn("-Wthread-safety", done.stderr)

    def test_passes_the_patterns_the_code_uses(self):
        cases = {
            "a scoped lock": """
                platform::MutexLock lock(q.mutex);
                ++q.jobs;
                q.TakeLocked();""",
            "a wait loop": """
                platform::MutexLock lock(q.mutex);
                while (q.jobs == 0) lock.Wait(q.changed);
                --q.jobs;""",
            "letting go for a while": """
                platform::MutexLock lock(q.mutex);
                ++q.jobs;
                lock.Unlock();
                q.changed.notify_all();
                lock.Lock();
                --q.jobs;""",
        }
        for name, body in cases.items():
            with self.subTest(name):
                done = compile_case(body)
                self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()
