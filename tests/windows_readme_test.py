#!/usr/bin/python3
"""The README for Windows users, README.txt beside the programs, as Notepad shows it: plain text
with no Markdown marks, a byte-order mark so that its UTF-8 is not read in the ANSI code page, and
Windows line ends. Tried on the file that packaging/windows/windows-text.cmake makes of it, and
that script on small texts.

usage: windows_readme_test.py SOURCE_DIR CMAKE [unittest arguments]"""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = CMAKE = None
BYTE_ORDER_MARK = b"\xef\xbb\xbf"


def for_notepad(text):
    """What windows-text.cmake makes of the bytes."""
    with tempfile.TemporaryDirectory() as folder:
        source, made = os.path.join(folder, "from"), os.path.join(folder, "to")
        with open(source, "wb") as file:
            file.write(text)
        subprocess.run([CMAKE, "-DFROM=" + source, "-DTO=" + made, "-P",
                        os.path.join(SOURCE_DIR, "packaging", "windows", "windows-text.cmake")],
                       check=True, capture_output=True)
        with open(made, "rb") as file:
            return file.read()


class TextForNotepad(unittest.TestCase):
    def test_gets_one_byte_order_mark_and_windows_line_ends(self):
        cases = [
            ("unix line ends", b"a \xe2\x80\xba b\nc\n", BYTE_ORDER_MARK + b"a \xe2\x80\xba b\r\nc\r\n"),
            ("windows line ends already", b"a\r\nb\r\n", BYTE_ORDER_MARK + b"a\r\nb\r\n"),
            ("both", b"a\r\nb\nc", BYTE_ORDER_MARK + b"a\r\nb\r\nc"),
            ("a mark already", BYTE_ORDER_MARK + b"a\n", BYTE_ORDER_MARK + b"a\r\n"),
            ("a list separator", b"a;b [c]\n", BYTE_ORDER_MARK + b"a;b [c]\r\n"),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(for_notepad(text), expected)


class WindowsReadme(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE_DIR, "packaging", "windows", "README.txt"), "rb") as file:
            cls.source = file.read()
        cls.shipped = for_notepad(cls.source)

    def test_is_the_text_whole_with_a_byte_order_mark_and_windows_line_ends(self):
        self.assertTrue(self.shipped.startswith(BYTE_ORDER_MARK))
        body = self.shipped[len(BYTE_ORDER_MARK):]
        self.assertNotIn(b"\n", body.replace(b"\r\n", b""))
        self.assertNotIn(b"\r", body.replace(b"\r\n", b""))
        self.assertEqual(body.replace(b"\r\n", b"\n").decode("utf-8"), self.source.decode("utf-8"))

    def test_has_no_markdown_marks(self):
        text = self.shipped.decode("utf-8")
        for mark in ["#", "**", "`", "]("]:
            with self.subTest(mark):
                lines = [number for number, line in enumerate(text.split("\r\n"), 1) if mark in line]
                self.assertEqual(lines, [], "%r on these lines" % mark)

    def test_has_no_markdown_table(self):
        lines = [number for number, line in enumerate(self.shipped.decode("utf-8").split("\r\n"), 1)
                 if line.startswith("|")]
        self.assertEqual(lines, [])


if __name__ == "__main__":
    SOURCE_DIR, CMAKE = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()
