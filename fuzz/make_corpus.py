#!/usr/bin/env python3
"""Writes the seed corpus for the fuzz targets into the folder given.

Every seed is made here, so no binary archive is kept in the repository:
well-formed library archives with and without a wrapper folder, and the
names and damages a hostile or broken archive brings.
"""

import io
import struct
import sys
import warnings
import zipfile
from pathlib import Path

DEFLATED = zipfile.ZIP_DEFLATED
STORED = zipfile.ZIP_STORED
MESH = bytes(range(256)) * 4


class RawName(zipfile.ZipInfo):
    """A member whose name is stored as these exact bytes, with the UTF-8
    flag only when asked: zipfile would otherwise pick ASCII or UTF-8."""

    def __init__(self, raw, utf8=False):
        super().__init__(raw.decode("cp437"))
        self.raw = raw
        self.utf8 = utf8

    def _encodeFilenameFlags(self):
        flags = self.flag_bits | 0x800 if self.utf8 else self.flag_bits & ~0x800
        return self.raw, flags

    def is_dir(self):
        return self.raw.endswith(b"/")


def archive(members, method=DEFLATED, comment=b""):
    """members: (name, data) pairs; a str name is stored as zipfile would,
    a bytes name as those bytes (CP437, no flag)."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as zf:
        zf.comment = comment
        for name, data in members:
            info = RawName(name) if isinstance(name, bytes) else zipfile.ZipInfo(name)
            info.compress_type = method
            zf.writestr(info, data)
    return out.getvalue()


def with_info(infos_and_data):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as zf:
        for info, data in infos_and_data:
            zf.writestr(info, data)
    return out.getvalue()


def unseekable(members):
    """Written as a stream, so each member carries a data descriptor."""

    class Sink(io.RawIOBase):
        def __init__(self):
            self.data = bytearray()

        def writable(self):
            return True

        def write(self, b):
            self.data += b
            return len(b)

    sink = Sink()
    with zipfile.ZipFile(sink, "w", DEFLATED) as zf:
        for name, data in members:
            with zf.open(name, "w") as dest:
                dest.write(data)
    return bytes(sink.data)


class Layout:
    """Offsets of the records of an archive written above."""

    def __init__(self, data):
        self.data = bytearray(data)
        self.eocd = data.rindex(b"PK\x05\x06")
        count, _, cd_offset = struct.unpack_from("<HII", data, self.eocd + 10)
        self.central = []
        pos = cd_offset
        for _ in range(count):
            self.central.append(pos)
            name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, pos + 28)
            pos += 46 + name_len + extra_len + comment_len

    def local(self, index):
        return struct.unpack_from("<I", self.data, self.central[index] + 42)[0]

    def data_offset(self, index):
        local = self.local(index)
        name_len, extra_len = struct.unpack_from("<HH", self.data, local + 26)
        return local + 30 + name_len + extra_len

    def put(self, fmt, offset, value):
        struct.pack_into(fmt, self.data, offset, value)

    def set_both(self, index, local_field, central_field, fmt, value):
        self.put(fmt, self.local(index) + local_field, value)
        self.put(fmt, self.central[index] + central_field, value)


def damaged(data, edit):
    layout = Layout(data)
    edit(layout)
    return bytes(layout.data)


def flip_data_byte(layout):
    layout.data[layout.data_offset(0) + 3] ^= 0xFF


def claim_more_entries(layout):
    count = len(layout.central) + 1
    layout.put("<H", layout.eocd + 8, count)
    layout.put("<H", layout.eocd + 10, count)


def claim_fewer_entries(layout):
    layout.put("<H", layout.eocd + 8, 1)
    layout.put("<H", layout.eocd + 10, 1)


def shrink_declared_size(layout):
    layout.set_both(0, 22, 24, "<I", 10)


def grow_declared_size(layout):
    layout.set_both(0, 22, 24, "<I", 0x7FFFFFFF)


def rename_in_local_header(layout):
    name_at = layout.local(0) + 30
    layout.data[name_at] = ord("X")


def lie_about_local_extra(layout):
    layout.put("<H", layout.local(0) + 28, 0xFFF0)


def mark_encrypted(layout):
    layout.set_both(0, 6, 8, "<H", 0x0001)


def unknown_method(layout):
    layout.set_both(0, 8, 10, "<H", 99)


def symlink_member(name, target):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    return info, target


LIB = [("Lib/implant/a.stl", MESH), ("Lib/teeth/b.stl", MESH[:300]), ("Lib/attachments/c.stl", b"x")]
FLAT = [("implant/a.stl", MESH), ("teeth/b.stl", b"tooth"), ("modelcreator/plates/p.stl", b"plate")]


def seeds():
    yield "wrapper", archive(LIB)
    yield "no_wrapper", archive(FLAT)
    yield "no_wrapper_stored", archive(FLAT, method=STORED)
    yield "single_top_folder", archive([("implant/a.stl", b"a"), ("implant/b.stl", b"b")])
    yield "top_level_files", archive([("a.stl", b"a"), ("b.stl", b"b")])
    yield "backslash_names", archive([(b"Lib\\implant\\a.stl", b"a"), (b"Lib\\teeth\\b.stl", b"b")])
    yield "traversal_names", archive([
        ("implant/a.stl", b"a"), ("../x.stl", b"x"), ("implant/../../y.stl", b"y"), (b"..\\..\\z.stl", b"z"),
        ("a/../b.stl", b"b"), ("/abs.stl", b"abs"), ("//server/share/s.stl", b"s"), ("C:/c.stl", b"c"),
        ("C:d.stl", b"d"), ("c:", b"drive"), ("implant/.../e.stl", b"e"), ("implant/. /f.stl", b"f"),
    ])
    yield "cp437_names", archive([(b"Lib/implant/\x81ber.stl", b"u"), (b"Lib/teeth/Z\x84hne.stl", b"z"),
                                  (b"Lib/bar/\xe1\xff.stl", b"b")])
    yield "utf8_names", archive([("Lib/implant/Zähne.stl", b"z"), ("Lib/teeth/歯.stl", b"t"),
                                 ("Lib/custom/\U0001F9B7.stl", b"e"), ("Lib/custom/\uFFFD.stl", b"f")])
    yield "bad_utf8_flagged", with_info([(RawName(b"Lib/implant/\xff\xfe.stl", utf8=True), b"x"),
                                         (RawName(b"Lib/teeth/ok.stl", utf8=True), b"y")])
    yield "directory_entries", archive([("Lib/", b""), ("Lib/implant/", b""), ("Extra/", b""),
                                        ("Lib/implant/a.stl", b"a"), ("Lib/teeth/sub/", b"")])
    yield "empty_names", archive([(b"", b"nameless"), (b"   ", b"blank"), (b"/", b""), (b"implant/a.stl", b"a")])
    yield "duplicate_names", archive([("implant/a.stl", b"first"), ("implant/a.stl", b"second"),
                                      ("teeth/t.stl", b"t")])
    yield "case_names", archive([("implant/A.stl", b"upper"), ("implant/a.stl", b"lower"), ("Implant/x.stl", b"x")])
    yield "file_then_folder", archive([("a", b"file"), ("a/b.stl", b"inside"), ("teeth/t.stl", b"t")])
    yield "folder_then_file", archive([("a/b.stl", b"inside"), ("a", b"file"), ("teeth/t.stl", b"t")])
    yield "symlink_member", with_info([symlink_member("implant/link.stl", b"../../outside"),
                                       (zipfile.ZipInfo("teeth/t.stl"), b"t")])
    yield "temp_like_name", archive([("implant/.qvn-0000000000000000.part", b"p"), ("teeth/t.stl", b"t")])
    yield "modelcreator", archive([("Lib/modelcreator/plates/p.stl", b"p"), ("Lib/modelcreator/other/o.stl", b"o"),
                                   ("Lib/modelcreator/implants/i.stl", b"i"), ("Lib/ortho/o.stl", b"o")])
    yield "empty_archive", archive([])
    yield "comment", archive(LIB[:1], comment=b"library package")
    yield "zip64", zip64_archive()
    yield "data_descriptor", unseekable(FLAT[:2])
    yield "lzma_member", archive([("implant/a.stl", MESH)], method=zipfile.ZIP_LZMA)
    yield "bzip2_member", archive([("implant/a.stl", MESH)], method=zipfile.ZIP_BZIP2)

    good = archive([("implant/a.stl", MESH), ("teeth/b.stl", MESH[:500])])
    yield "bad_crc", damaged(good, flip_data_byte)
    yield "truncated_half", good[: len(good) // 2]
    yield "truncated_end_record", good[:-8]
    yield "more_entries_claimed", damaged(good, claim_more_entries)
    yield "fewer_entries_claimed", damaged(good, claim_fewer_entries)
    yield "data_past_declared_size", damaged(good, shrink_declared_size)
    yield "declared_size_too_large", damaged(good, grow_declared_size)
    yield "local_name_differs", damaged(good, rename_in_local_header)
    yield "local_extra_lies", damaged(good, lie_about_local_extra)
    yield "encrypted_flag", damaged(good, mark_encrypted)
    yield "unknown_method", damaged(good, unknown_method)
    yield "not_a_zip", b"This is not a ZIP archive.\n"


def zip64_archive():
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", DEFLATED) as zf:
        for name, data in LIB[:2]:
            with zf.open(name, "w", force_zip64=True) as dest:
                dest.write(data)
    return out.getvalue()


def main():
    # equal names are one of the seeds
    warnings.filterwarnings("ignore", "Duplicate name")
    if len(sys.argv) != 2:
        sys.exit("usage: make_corpus.py FOLDER")
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds():
        (folder / f"{name}.zip").write_bytes(data)


if __name__ == "__main__":
    main()
