#!/usr/bin/env python3
"""make_zip.py ZIP FOLDER NAME

Writes ZIP holding FOLDER/NAME and everything below it, the same bytes for
the same files: entries sorted by name, every time SOURCE_DATE_EPOCH's,
fixed permissions, no owners and no extra fields.
"""
import os
import sys
import time
import zipfile


def main(zip_path, folder, name):
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    # a ZIP's times start in 1980 and have two-second steps
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    paths = []
    for parent, dirs, files in os.walk(os.path.join(folder, name)):
        rel = os.path.relpath(parent, folder).replace(os.sep, "/")
        paths.append(rel + "/")
        paths.extend(rel + "/" + f for f in files)
    with zipfile.ZipFile(zip_path, "w") as archive:
        for rel in sorted(paths):
            info = zipfile.ZipInfo(rel, date_time=stamp)
            info.create_system = 3
            if rel.endswith("/"):
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(os.path.join(folder, rel), "rb") as f:
                    archive.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: make_zip.py ZIP FOLDER NAME")
    main(*sys.argv[1:])
