#!/usr/bin/env python3
"""Times qvn_extract against `bsdtar -xf` and `unzip -o -q` extracting the
same library archive (about 900 binary STL-like meshes, 100 MB uncompressed,
deflated, no wrapper folder) into fresh folders, side by side, and prints the
ratios. Then reports qvn_extract's peak memory on an archive holding one
1 GiB member.

usage: bench/install_bench.py [BUILD_DIR]   (default: build)
"""
import math
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

FILES = 900
TOTAL_BYTES = 100 * 1000 * 1000
HUGE_BYTES = 1 << 30
RUNS = 7
TIME_TARGET = 0.60
MEMORY_TARGET_MIB = 64

TRIANGLE = struct.Struct("<12fH")
IMPLANT_VENDORS = {
    "nobel": ["active", "replace", "parallel"],
    "straumann": ["bl", "blt", "tl"],
    "camlog": ["screwline", "conelog"],
    "dentsply": ["astra_ev", "ankylos"],
    "biohorizons": ["tapered"],
}
OTHER_FOLDERS = ["teeth/anatomic", "teeth/vita_classical", "attachments/rhein83", "attachments/bredent",
                 "bar/profiles", "bolts", "retentions", "articulator", "modelcreator/plates"]


def mesh_pool(triangles, rng):
    """Triangles of a scanned, threaded implant-like surface: neighbouring
    facets share vertices, and scan noise fills the low mantissa bits."""
    around = 180
    rings = triangles // (2 * around) + 2

    def vertex(ring, step):
        angle = 2 * math.pi * step / around
        z = ring * 0.05
        radius = 2.0 + 0.25 * math.sin(z * 6.0 + angle) + rng.uniform(-0.002, 0.002)
        return (radius * math.cos(angle), radius * math.sin(angle), z + rng.uniform(-0.002, 0.002))

    grid = [[vertex(r, s) for s in range(around)] for r in range(rings)]
    out = bytearray()
    for r in range(rings - 1):
        for s in range(around):
            a, b = grid[r][s], grid[r][(s + 1) % around]
            c, d = grid[r + 1][s], grid[r + 1][(s + 1) % around]
            for p, q, t in ((a, b, c), (b, d, c)):
                u = [q[i] - p[i] for i in range(3)]
                v = [t[i] - p[i] for i in range(3)]
                n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
                length = math.sqrt(sum(x * x for x in n)) or 1.0
                out += TRIANGLE.pack(*(x / length for x in n), *p, *q, *t, 0)
    return bytes(out[: triangles * TRIANGLE.size])


def stl(pool, offset, triangles, title):
    start = (offset % (len(pool) // TRIANGLE.size - triangles)) * TRIANGLE.size
    header = title.encode().ljust(80, b" ")
    return header + struct.pack("<I", triangles) + pool[start:start + triangles * TRIANGLE.size]


def library_names(rng):
    names = []
    while len(names) < FILES:
        if rng.random() < 0.6:
            vendor = rng.choice(sorted(IMPLANT_VENDORS))
            line = rng.choice(IMPLANT_VENDORS[vendor])
            part = rng.choice(["abutment", "analog", "scanbody", "screw", "tibase"])
            names.append(f"implant/{vendor}/{line}/{part}_{len(names):04d}.stl")
        else:
            names.append(f"{rng.choice(OTHER_FOLDERS)}/part_{len(names):04d}.stl")
    return names


def make_library_archive(path, pool, rng):
    weights = [rng.lognormvariate(0, 1.1) for _ in range(FILES)]
    scale = TOTAL_BYTES / sum(weights)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, weight in zip(library_names(rng), weights):
            triangles = max(20, int(weight * scale) // TRIANGLE.size)
            archive.writestr(name, stl(pool, rng.randrange(1 << 30), triangles, name))


def make_huge_archive(path, pool):
    chunk = pool[: (len(pool) // TRIANGLE.size) * TRIANGLE.size]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
        with archive.open("implant/huge/scan.stl", "w") as member:
            written = 0
            while written < HUGE_BYTES:
                piece = chunk[: HUGE_BYTES - written]
                member.write(piece)
                written += len(piece)


def tree_sizes(folder):
    sizes = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            sizes[os.path.relpath(path, folder)] = os.path.getsize(path)
    return sizes


def run_timed(command):
    """Wall time and CPU time (user + system) of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{command[0]} failed with exit status {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def time_tools(tools, archive, work):
    samples = {name: [] for name in tools}
    cpu = {name: [] for name in tools}
    trees = {}
    for run in range(RUNS):
        # rotate the order so no tool always follows the same one
        order = list(tools)[run % len(tools):] + list(tools)[:run % len(tools)]
        for name in order:
            target = tempfile.mkdtemp(dir=work)
            os.sync()
            wall, used = run_timed(tools[name](archive, target))
            samples[name].append(wall)
            cpu[name].append(used)
            if run == 0:
                trees[name] = tree_sizes(target)
            shutil.rmtree(target)
    first = next(iter(trees.values()))
    for name, tree in trees.items():
        if tree != first:
            sys.exit(f"{name} wrote other files than the others")
    return samples, cpu, len(first)


def peak_memory_kib(command):
    result = subprocess.run(["/usr/bin/time", "-v", *command], check=True, capture_output=True, text=True)
    for line in result.stderr.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1])
    sys.exit("no peak memory in /usr/bin/time's report")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    extract = os.path.abspath(os.path.join(build, "bench", "qvn_extract"))
    tools = {
        "qvn_extract": lambda archive, target: [extract, archive, target],
        "bsdtar -xf": lambda archive, target: ["bsdtar", "-xf", archive, "-C", target],
        "unzip -o -q": lambda archive, target: ["unzip", "-o", "-q", archive, "-d", target],
    }
    rng = random.Random(20240611)
    with tempfile.TemporaryDirectory(prefix="qvn-install-bench-") as work:
        print("generating the library archive ...", flush=True)
        pool = mesh_pool(200_000, rng)
        archive = os.path.join(work, "library.zip")
        make_library_archive(archive, pool, rng)
        samples, cpu, files = time_tools(tools, archive, work)

        print(f"archive              {files} files, {TOTAL_BYTES / 1e6:.0f} MB uncompressed, "
              f"{os.path.getsize(archive) / 1e6:.1f} MB deflated, {os.cpu_count()} cores")
        print(f"load average         {os.getloadavg()[0]:.2f} (the ratios need idle cores)")
        print(f"{'tool':<16}{'median':>10}{'best':>10}{'cpu time':>12}   ({RUNS} runs each, into fresh folders)")
        for name, times in samples.items():
            print(f"{name:<16}{statistics.median(times) * 1000:>8.0f} ms{min(times) * 1000:>7.0f} ms"
                  f"{statistics.median(cpu[name]) * 1000:>9.0f} ms")
        ours = statistics.median(samples["qvn_extract"])
        for name in ("bsdtar -xf", "unzip -o -q"):
            ratio = ours / statistics.median(samples[name])
            target = f"  (target <= {TIME_TARGET:.2f}x)" if name.startswith("bsdtar") else ""
            print(f"qvn_extract / {name:<12}{ratio:6.2f}x{target}")

        print("generating the 1 GiB member ...", flush=True)
        huge = os.path.join(work, "huge.zip")
        make_huge_archive(huge, pool)
        target = tempfile.mkdtemp(dir=work)
        peak = peak_memory_kib([extract, huge, target]) / 1024
        if os.path.getsize(os.path.join(target, "huge", "scan.stl")) != HUGE_BYTES:
            sys.exit("qvn_extract wrote a wrong 1 GiB file")
        print(f"qvn_extract peak memory, one 1 GiB member: {peak:.1f} MiB  (target <= {MEMORY_TARGET_MIB} MiB)")


if __name__ == "__main__":
    main()
