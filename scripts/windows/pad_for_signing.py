#!/usr/bin/env python3
"""pad_for_signing.py EXE

Pads EXE with zero bytes to a multiple of 8 bytes and updates its header's
checksum, as osslsigncode does before it appends a signature: the signed
exe with its signature removed is then exactly this file.
"""
import os
import struct
import sys

# the PE checksum is computed as the post-link patch computes it; no
# bytecode is left in the source tree
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake"))
import patch_load_config  # noqa: E402


def main(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data += b"\0" * (-len(data) % 8)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    checksum_at = pe + 24 + 64
    struct.pack_into("<I", data, checksum_at, patch_load_config.pe_checksum(bytes(data), checksum_at))
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: pad_for_signing.py EXE")
    main(sys.argv[1])
