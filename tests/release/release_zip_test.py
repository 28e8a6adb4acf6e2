#!/usr/bin/env python3
"""The release zip, made by scripts/make_release_zip.py from an already built
quenlit.exe: its name, its entries, and the bytes Windows users get.

Usage: release_zip_test.py QUENLIT_EXE PROJECT_VERSION
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXE, VERSION = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)

GUIDE = "使用说明.txt"
# The guide's name as a Chinese Windows' zip folder reads it (code page 936).
GUIDE_CP936 = b"\xca\xb9\xd3\xc3\xcb\xb5\xc3\xf7.txt"


def local_header_name(zip_path, info):
    """The name bytes and flags as stored in the entry's local header."""
    with open(zip_path, "rb") as f:
        f.seek(info.header_offset)
        header = f.read(30)
        signature, _, flags = struct.unpack("<IHH", header[:8])
        name_length = struct.unpack("<H", header[26:28])[0]
        assert signature == 0x04034B50
        return f.read(name_length), flags


def unicode_path_field(extra):
    """(crc32 of the stored name, UTF-8 name) from an Info-ZIP Unicode Path field, or None."""
    at = 0
    while at + 4 <= len(extra):
        tag, size = struct.unpack("<HH", extra[at:at + 4])
        body = extra[at + 4:at + 4 + size]
        if tag == 0x7075 and body[:1] == b"\x01":
            return struct.unpack("<I", body[1:5])[0], body[5:]
        at += 4 + size
    return None


class ReleaseZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out_dir = tempfile.TemporaryDirectory()
        made = subprocess.run(
            [sys.executable, os.path.join(ROOT, "scripts", "make_release_zip.py"), EXE, VERSION, cls.out_dir.name],
            capture_output=True, text=True, timeout=120)
        if made.returncode != 0:
            raise AssertionError("make_release_zip.py failed:\n" + made.stderr)
        cls.printed = made.stdout.strip()
        cls.zip_path = os.path.join(cls.out_dir.name, f"quenlit-{VERSION}-win64.zip")
        cls.zip = zipfile.ZipFile(cls.zip_path, metadata_encoding="cp936")

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()
        cls.out_dir.cleanup()

    def test_the_zip_is_named_after_the_version_and_alone_in_the_folder(self):
        self.assertEqual(os.listdir(self.out_dir.name), [f"quenlit-{VERSION}-win64.zip"])
        self.assertEqual(self.printed, self.zip_path)

    def test_the_zip_holds_the_program_the_sample_settings_and_the_guide(self):
        self.assertEqual(self.zip.namelist(), ["quenlit.exe", "quenlit.ini.example", GUIDE])
        self.assertIsNone(self.zip.testzip())
        with open(EXE, "rb") as f:
            self.assertEqual(self.zip.read("quenlit.exe"), f.read())

    def test_the_texts_are_utf8_with_a_byte_order_mark_and_crlf_line_ends(self):
        for name in ("quenlit.ini.example", GUIDE):
            with self.subTest(name):
                data = self.zip.read(name)
                self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
                text = data[3:].decode("utf-8")  # fails on bytes that are not UTF-8
                self.assertTrue(text.endswith("\r\n"))
                self.assertEqual(text.count("\n"), text.count("\r\n"), "a line ends in LF alone")
                self.assertEqual(text.count("\r"), text.count("\r\n"), "a line ends in CR alone")
        guide = self.zip.read(GUIDE).decode("utf-8-sig")
        self.assertTrue(guide.startswith(f"quenlit {VERSION} "), guide[:40])
        self.assertNotIn("@VERSION@", guide)

    def test_the_guide_name_is_code_page_936_with_its_utf8_form_beside_it(self):
        info = self.zip.getinfo(GUIDE)
        stored, flags = local_header_name(self.zip_path, info)
        self.assertEqual(stored, GUIDE_CP936)
        self.assertEqual(flags & 0x800, 0, "the UTF-8 flag would make older Windows misread the name")
        self.assertEqual(unicode_path_field(info.extra), (zlib.crc32(GUIDE_CP936), GUIDE.encode("utf-8")))


if __name__ == "__main__":
    if EXE is None:
        sys.exit(__doc__.split("\n\n")[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
