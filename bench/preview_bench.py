#!/usr/bin/env python3
"""Times qvn_preview on a 100,000-entry archive against `unzip -Z1` listing
the same archive, side by side, and prints the ratio.

usage: bench/preview_bench.py [BUILD_DIR]   (default: build)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

ENTRIES = 100_000
RUNS = 15
CATEGORIES = ["implant", "teeth", "attachments", "bar", "bolts", "ortho", "custom",
              "modelcreator/plates", "modelcreator/implants"]


def make_archive(path, entries=ENTRIES):
    """Empty members below a wrapper folder, spread over the categories and
    over vendor and product-line sub-folders."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as archive:
        for i in range(entries):
            category = CATEGORIES[i % len(CATEGORIES)]
            sub = f"vendor{i % 7}/line{i % 13}/" if i % 3 else ""
            archive.writestr(f"Library/{category}/{sub}part_{i:07d}.stl", b"")


def median_seconds(command):
    samples = []
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        samples.append(time.perf_counter() - start)
    return statistics.median(samples)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    preview = os.path.join(build, "bench", "qvn_preview")
    with tempfile.TemporaryDirectory() as folder:
        archive = os.path.join(folder, "library.zip")
        make_archive(archive)
        unzip = median_seconds(["unzip", "-Z1", archive])
        ours = median_seconds([preview, archive, "exocad"])
    print(f"archive entries      {ENTRIES}")
    print(f"unzip -Z1 (median)   {unzip * 1000:8.1f} ms")
    print(f"qvn_preview (median) {ours * 1000:8.1f} ms")
    print(f"ratio                {ours / unzip:8.2f}x  (target <= 1.00x)")


if __name__ == "__main__":
    main()
