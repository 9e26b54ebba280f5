#!/usr/bin/python3
"""scripts/test-summary on small JUnit reports laid out as ctest writes them, and on the reports
of a small tree that ctest itself runs: the count line last and alone, each skipped test on a line
of its own with the reason it gave in its kind of test's own form, each failed test named, and
the exit status.

usage: test_summary_test.py SOURCE_DIR CMAKE CTEST [unittest arguments]"""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest
from xml.sax.saxutils import escape, quoteattr

SOURCE_DIR = CMAKE = CTEST = None

SKIPPED_BY_CODE = "SKIP_RETURN_CODE=77"
SKIPPED_BY_EXPRESSION = "SKIP_REGULAR_EXPRESSION_MATCHED"


def testcase(name, status="run", output="", skipped=None, failure=None):
    """One <testcase> as ctest writes it: the tag on a line of its own, its status last."""
    lines = ['\t<testcase name=%s classname=%s time="0.01" status="%s">' % (quoteattr(name), quoteattr(name), status)]
    if skipped is not None:
        lines.append("\t\t<skipped message=%s/>" % quoteattr(skipped))
    if failure is not None:
        lines.append("\t\t<failure message=%s/>" % quoteattr(failure))
    lines.append("\t\t<system-out>%s</system-out>" % escape(output))
    lines.append("\t</testcase>")
    return "\n".join(lines)


def report(*testcases):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)"\n\ttests="%d"\n\t>\n%s\n</testsuite>\n'
            % (len(testcases), "\n".join(testcases)))


GTEST_SKIP = textwrap.dedent("""\
    [ RUN      ] Texts/LeadingNumber.Reads/CommaLocale_43
    /src/tests/number_text_test.cpp:36: Skipped
    the locale de_DE.UTF-8 is not available
    (LOCPATH=unset)

    [  SKIPPED ] Texts/LeadingNumber.Reads/CommaLocale_43 (0 ms)
    [==========] 1 test from 1 test suite ran. (0 ms total)
    [  SKIPPED ] 1 test, listed below:
    [  SKIPPED ] Texts/LeadingNumber.Reads/CommaLocale_43
    """)

# Two cases of one program skipped alike and one otherwise: each reason once.
GTEST_SKIPS = textwrap.dedent("""\
    [ RUN      ] DdsctlExe.A
    /src/tests/wine/ddsctl_wine_test.cpp:106: Skipped
    WINE is not set

    [  SKIPPED ] DdsctlExe.A (0 ms)
    [ RUN      ] DdsctlExe.B
    /src/tests/wine/ddsctl_wine_test.cpp:106: Skipped
    WINE is not set

    [  SKIPPED ] DdsctlExe.B (0 ms)
    [ RUN      ] DdsctlExe.C
    /src/tests/wine/ddsctl_wine_test.cpp:120: Skipped
    no <adapter> & no port

    [  SKIPPED ] DdsctlExe.C (0 ms)
    """)

QT_SKIP = textwrap.dedent("""\
    ********* Start testing of FrequencyEntryTest *********
    SKIP   : FrequencyEntryTest::initTestCase(a tag, with blanks) the comma locale is not available
       Loc: [/src/tests/frequency_entry_test.cpp(84)]
    Totals: 0 passed, 0 failed, 1 skipped, 0 blacklisted, 0ms
    """)

UNITTEST_SKIP = textwrap.dedent("""\
    test_ends_with_its_command (__main__.EndsWhatItStarted.test_ends_with_its_command)
    Wine's server is gone ... skipped 'with-wine: skipped: Wine is not installed (packages wine and wine64)'
    test_its_heap (__main__.StartsWindowsPrograms.test_its_heap) ... skipped "it's 64-bit only"

    ----------------------------------------------------------------------
    Ran 2 tests in 0.010s

    OK (skipped=2)
    """)


class Summary(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, build, text):
        os.makedirs(os.path.join(self.folder.name, build), exist_ok=True)
        path = os.path.join(self.folder.name, build, "test-report.xml")
        with open(path, "w") as file:
            file.write(text)
        return path

    def summary(self, *reports):
        return subprocess.run([os.path.join(SOURCE_DIR, "scripts", "test-summary"), *reports], capture_output=True,
                              text=True, timeout=30)

    def test_each_skip_is_told_with_its_reason_in_its_kind_of_tests_form(self):
        cases = [
            ("a program that exits 77", testcase("fresh_debian.kept", "notrun", "skipped: needs root for chroot\n",
                                                 skipped=SKIPPED_BY_CODE),
             "needs root for chroot"),
            ("a program that names itself", testcase("wine.installer", "notrun",
                                                     "with-wine: skipped: Wine is not installed\n",
                                                     skipped=SKIPPED_BY_CODE),
             "Wine is not installed"),
            ("GoogleTest, a reason over two lines", testcase("Texts/LeadingNumber.Reads/CommaLocale_43", "notrun",
                                                             GTEST_SKIP, skipped=SKIPPED_BY_EXPRESSION),
             "the locale de_DE.UTF-8 is not available (LOCPATH=unset)"),
            ("GoogleTest, several cases", testcase("wine.ddsctl_wine_test", "notrun", GTEST_SKIPS,
                                                   skipped=SKIPPED_BY_EXPRESSION),
             "WINE is not set; no <adapter> & no port"),
            ("Qt Test", testcase("frequency_entry_test.comma_locale", "notrun", QT_SKIP,
                                 skipped=SKIPPED_BY_EXPRESSION),
             "the comma locale is not available"),
            ("unittest", testcase("wine.with_wine", "notrun", UNITTEST_SKIP, skipped=SKIPPED_BY_EXPRESSION),
             "with-wine: skipped: Wine is not installed (packages wine and wine64); it's 64-bit only"),
            ("no reason", testcase("package.fresh_debian", "notrun", "", skipped=SKIPPED_BY_CODE),
             "it gave no reason"),
            ("nothing that reads as a reason", testcase("skipping_quietly", "notrun", "[  SKIPPED ] 1 test\n",
                                                        skipped=SKIPPED_BY_EXPRESSION),
             "it gave no reason"),
            ("disabled", testcase("left_out", "disabled", "Disabled"),
             "disabled in its build (the DISABLED property)"),
        ]
        for what, case, reason in cases:
            with self.subTest(what):
                name = case.split('"')[1]
                summed = self.summary(self.write("build", report(case)))
                self.assertEqual(summed.stdout, "skipped: %s (build): %s\n0 passed, 0 failed, 1 skipped\n" % (name, reason))
                self.assertEqual(summed.returncode, 0, summed.stderr)

    def test_failures_are_named_and_fail_and_the_count_line_comes_last(self):
        normal = self.write("build", report(
            testcase("passes", output="skipped: 3 blank lines\n"),
            testcase("fails", "fail", "Expected: 1\n", failure=""),
            testcase("no_program", "notrun", "Unable to find executable: /x", skipped="Unable to find executable"),
            testcase("needs_root", "notrun", "skipped: needs root\n", skipped=SKIPPED_BY_CODE)))
        sanitized = self.write("build-sanitize", report(
            testcase("passes"), testcase("times_out", "fail", "", failure="Timeout")))
        summed = self.summary(normal, sanitized)
        self.assertEqual(summed.stdout.splitlines(), [
            "failed: fails (build)",
            "failed: no_program (build): Unable to find executable",
            "skipped: needs_root (build): needs root",
            "failed: times_out (build-sanitize): Timeout",
            "2 passed, 3 failed, 1 skipped",
        ])
        self.assertEqual(summed.returncode, 1)

    def test_a_missing_report_is_a_failure(self):
        passed = self.write("build", report(testcase("passes")))
        summed = self.summary(passed, os.path.join(self.folder.name, "build-tsan", "test-report.xml"))
        self.assertEqual(summed.stdout, "1 passed, 1 failed, 0 skipped\n")
        self.assertIn("no test report at", summed.stderr)
        self.assertEqual(summed.returncode, 1)

    def test_all_passed_is_the_count_line_alone(self):
        summed = self.summary(self.write("build", report(testcase("one"), testcase("two"))))
        self.assertEqual((summed.stdout, summed.returncode), ("2 passed, 0 failed, 0 skipped\n", 0))


# The same through ctest itself, on a tree of a few tests, so that a change in how ctest lays out
# its report shows here.
TREE = r'''cmake_minimum_required(VERSION 3.20)
project(summary_tree NONE)
enable_testing()
add_test(NAME needs_root COMMAND sh -c "echo 'skipped: needs root, for chroot' >&2; exit 77")
set_tests_properties(needs_root PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME silent_skip COMMAND sh -c "exit 77")
set_tests_properties(silent_skip PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME gtest_skip COMMAND printf "%s\n" "[ RUN      ] A.B" "a.cpp:3: Skipped" "no <locale> & no \"comma\"" ""
                                            "[  SKIPPED ] A.B (0 ms)")
set_tests_properties(gtest_skip PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME fails COMMAND sh -c "exit 1")
add_test(NAME passes COMMAND true)
'''


class ThroughCtest(unittest.TestCase):
    def test_the_reports_that_ctest_writes_are_summed_up(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "CMakeLists.txt"), "w") as file:
                file.write(TREE)
            build = os.path.join(folder, "build")
            subprocess.run([CMAKE, "-S", folder, "-B", build], check=True, capture_output=True, timeout=60)
            report = os.path.join(build, "test-report.xml")
            subprocess.run([CTEST, "--test-dir", build, "--output-junit", report], capture_output=True, timeout=60)
            summed = subprocess.run([os.path.join(SOURCE_DIR, "scripts", "test-summary"), report],
                                    capture_output=True, text=True, timeout=30)
        self.assertEqual(summed.stdout.splitlines(), [
            "skipped: needs_root (build): needs root, for chroot",
            "skipped: silent_skip (build): it gave no reason",
            'skipped: gtest_skip (build): no <locale> & no "comma"',
            "failed: fails (build)",
            "1 passed, 1 failed, 3 skipped",
        ])
        self.assertEqual(summed.returncode, 1)


if __name__ == "__main__":
    SOURCE_DIR, CMAKE, CTEST = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main(verbosity=2)
