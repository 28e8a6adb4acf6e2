#!/usr/bin/env python3
"""Writes quenlit-<version>-win64.zip from a built quenlit.exe.

Usage: make_release_zip.py QUENLIT_EXE VERSION OUT_DIR

The zip holds, at its top level:
  quenlit.exe          as built
  quenlit.ini.example  packaging/quenlit.ini.example
  使用说明.txt          packaging/guide.zh-CN.txt, with @VERSION@ filled in
The two texts are kept in the repository as UTF-8 with LF line ends; in the
zip they are UTF-8 with a byte-order mark and CR LF line ends, which Notepad
shows right on every Windows from 7 on (without the mark, older Notepads take
the file for the ANSI code page).

Names in the zip: Windows' own zip folder reads a name without the UTF-8 flag
in the system's OEM code page, which is 936 on a Chinese system, and until
Windows 10 ignores the flag. So each name is stored in code page 936, and an
Info-ZIP Unicode Path field beside it carries the UTF-8 name for 7-Zip,
WinRAR, unzip and the like, which then show it right on any system.

Prints the zip's path.
"""
import os
import struct
import sys
import time
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACKAGING = os.path.join(ROOT, "packaging")

UNICODE_PATH_FIELD = 0x7075
FILE_ATTRIBUTE_ARCHIVE = 0x20
MS_DOS = 0  # "made by": a FAT file system, whose names are in the OEM code page


class Cp936NamedEntry(zipfile.ZipInfo):
    """An entry whose name is written in code page 936 without the UTF-8 flag."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("cp936"), self.flag_bits & ~0x800


def entry(name, when):
    info = Cp936NamedEntry(name, date_time=when)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = MS_DOS
    info.external_attr = FILE_ATTRIBUTE_ARCHIVE
    if not name.isascii():
        raw = name.encode("cp936")
        utf8 = name.encode("utf-8")
        body = struct.pack("<BI", 1, zlib.crc32(raw)) + utf8
        info.extra = struct.pack("<HH", UNICODE_PATH_FIELD, len(body)) + body
    return info


def windows_text(path, version):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", version)
    if not text.endswith("\n"):
        text += "\n"
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    exe, version, out_dir = argv[1:]
    with open(exe, "rb") as f:
        program = f.read()
    contents = [
        ("quenlit.exe", program),
        ("quenlit.ini.example", windows_text(os.path.join(PACKAGING, "quenlit.ini.example"), version)),
        ("使用说明.txt", windows_text(os.path.join(PACKAGING, "guide.zh-CN.txt"), version)),
    ]

    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, f"quenlit-{version}-win64.zip")
    partial = path + ".part"
    when = time.localtime()[:6]
    with zipfile.ZipFile(partial, "w", compresslevel=9) as zip_file:
        for name, data in contents:
            zip_file.writestr(entry(name, when), data)
    os.replace(partial, path)
    print(path)


if __name__ == "__main__":
    main(sys.argv)
