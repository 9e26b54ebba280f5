#!/usr/bin/python3
"""The time limits of the tests: dds_limit_test_times() gives a folder's tests the suite's limit
and keeps a longer one a test has of its own; check_time_limits.py fails on a build where a test
has none, naming it, and passes the project's own build. Tried on a small tree configured here
(tests/time_limits/) and on the project's build.

usage: time_limits_test.py SOURCE_DIR BUILD_DIR CMAKE CTEST [unittest arguments]"""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = BUILD_DIR = CMAKE = CTEST = None


def check(build_dir):
    return subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "tests", "check_time_limits.py"), build_dir,
                           CTEST], capture_output=True, text=True)


def time_limits(build_dir):
    sys.path.insert(0, os.path.join(SOURCE_DIR, "tests"))
    import check_time_limits
    return check_time_limits.time_limits(build_dir, CTEST)


class SmallTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        subprocess.run([CMAKE, "-S", os.path.join(SOURCE_DIR, "tests", "time_limits"), "-B", cls.folder.name,
                        "-DDDS_SOURCE_DIR=" + SOURCE_DIR], check=True, capture_output=True)
        cls.limits = time_limits(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_a_folders_tests_get_the_suites_limit_and_keep_a_longer_one_of_their_own(self):
        self.assertEqual(self.limits["given_the_suites_limit"], 60)
        self.assertEqual(self.limits["with_a_longer_limit_of_its_own"], 1200)
        self.assertIsNone(self.limits["without_a_limit"])

    def test_the_check_fails_naming_the_test_without_a_limit_alone(self):
        checked = check(self.folder.name)
        self.assertEqual(checked.returncode, 1, checked.stdout)
        self.assertEqual(checked.stderr, "tests without a time limit:\n  without_a_limit\n")


class ProjectBuild(unittest.TestCase):
    def test_every_test_has_a_limit(self):
        checked = check(BUILD_DIR)
        self.assertEqual(checked.returncode, 0, checked.stderr)
        self.assertRegex(checked.stdout, r"^all \d+ tests have a time limit\n$")

    def test_the_tests_that_need_longer_keep_their_own_limits(self):
        limits = time_limits(BUILD_DIR)
        # Only the normal build has the fuzzer and the package.
        own = {"number_text_fuzzer": 120, "package.fresh_debian": 1200, "windows.build": 900}
        present = {name: limit for name, limit in own.items() if name in limits}
        self.assertEqual({name: limits[name] for name in present}, present)


if __name__ == "__main__":
    SOURCE_DIR, BUILD_DIR, CMAKE, CTEST = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main()
