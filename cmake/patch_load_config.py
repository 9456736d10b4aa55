#!/usr/bin/env python3
"""patch_load_config.py EXE

Points data directory 10 (the load configuration) of a PE32+ executable at
its _load_config_used, which GNU ld defines but does not point the directory
at, and updates the header's checksum where it has one. Nothing else of the file changes, so
the same input gives the same bytes. Run on the linked file, before strip
(which keeps the directory, though not the symbol table it is found in).
"""
import struct
import sys

LOAD_CONFIG = 10
SYMBOL = b"_load_config_used"


def fail(message):
    sys.exit(f"patch_load_config.py: {message}")


def pe_checksum(data, checksum_at):
    total = 0
    padded = data + b"\0" * (len(data) % 2)
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
    # the checksum field itself counts as zero
    total -= sum(struct.unpack_from("<HH", data, checksum_at))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def main(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail(f"{path} is not a PE file")
    sections, symbols_at, symbol_count, optional_size = struct.unpack_from("<2xH4xIIH", data, pe + 4)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        fail(f"{path} is not a 64-bit PE file")
    directory = optional + 112 + 8 * LOAD_CONFIG
    if symbols_at == 0:
        fail(f"{path} has no symbol table (patch it before strip)")

    section_rvas = []
    for i in range(sections):
        at = optional + optional_size + 40 * i
        section_rvas.append(struct.unpack_from("<I", data, at + 12)[0])
    strings_at = symbols_at + 18 * symbol_count
    rva = None
    i = 0
    while i < symbol_count:
        at = symbols_at + 18 * i
        name = bytes(data[at:at + 8])
        if name[:4] == b"\0\0\0\0":
            offset = struct.unpack_from("<I", name, 4)[0]
            end = data.index(b"\0", strings_at + offset)
            name = bytes(data[strings_at + offset:end])
        else:
            name = name.rstrip(b"\0")
        value, section, aux = struct.unpack_from("<Ih3xB", data, at + 8)
        if name == SYMBOL and section > 0:
            rva = section_rvas[section - 1] + value
            break
        i += 1 + aux
    if rva is None:
        fail(f"{path} defines no {SYMBOL.decode()}")

    file_at = None
    for i in range(sections):
        at = optional + optional_size + 40 * i
        size, va, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
        if va <= rva < va + max(size, raw_size):
            file_at = raw_at + rva - va
    if file_at is None:
        fail(f"{SYMBOL.decode()} of {path} lies in no section")
    size = struct.unpack_from("<I", data, file_at)[0]

    old = struct.unpack_from("<II", data, directory)
    if old != (0, 0) and old != (rva, size):
        fail(f"data directory {LOAD_CONFIG} of {path} already points elsewhere: {old}")
    struct.pack_into("<II", data, directory, rva, size)
    checksum_at = optional + 64
    if struct.unpack_from("<I", data, checksum_at)[0]:
        struct.pack_into("<I", data, checksum_at, pe_checksum(bytes(data), checksum_at))
    with open(path, "r+b") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: patch_load_config.py EXE")
    main(sys.argv[1])
