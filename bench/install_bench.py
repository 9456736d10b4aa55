#!/usr/bin/env python3
"""Times qvn_extract against `bsdtar -xf` and `unzip -o -q` extracting the
same library archive into fresh folders, side by side, every side durable:
qvn_extract flushes its copy itself, the others are followed by `sync -f` on
the destination's file system. Two archives, deflated, no wrapper folder:
about 900 binary STL-like meshes of 100 MB uncompressed, and 20,000 small
ones of 0.3 to 9 KB in a few hundred folders. Reports wall time, CPU time
(user + system) of the process, the busy time of the whole machine (from
/proc/stat, so that the kernel's write-out counts for every side) and peak
memory, with the ratios to bsdtar, and the share of qvn_extract's flush;
then qvn_extract installing the same archive over its own earlier install,
against bsdtar's first extraction, and qvn_preview --changes comparing the
archive with that install (every file unchanged, read as the re-install
reads it) against that re-install. Then reports
qvn_extract's peak memory on an archive holding one 1 GiB member, and on an
archive of 1,000,000 empty members beside qvn_preview's peak on the same
archive, with every core and with one, and its wall time beside
`bsdtar -xf` + `sync -f` on that archive.

usage: bench/install_bench.py [--no-million] [BUILD_DIR]   (default: build)
"""
import json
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

from preview_bench import make_archive

FILES = 900
TOTAL_BYTES = 100 * 1000 * 1000
SMALL_FILES = 20_000
SMALL_SIZES = (300, 9000)
HUGE_BYTES = 1 << 30
RUNS = 7
WALL_TARGET = 0.6
CPU_TARGET = 0.85
# the machine's busy time beside bsdtar + sync's, by archive
MACHINE_TARGETS = {"library": 0.75, "small files": 0.85}
REINSTALL_TARGET = 0.15
CHANGES_TARGET = 1.0
MEMORY_TARGET_MIB = 64
MILLION = 1_000_000
MILLION_EXTRA_TARGET_MIB = 64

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


def make_small_files_archive(path, pool, rng):
    """Small meshes, stored folder by folder as archiving tools store them:
    vendors, product lines and sizes, a few hundred folders in all."""
    folders = [f"{category}/vendor{v:02d}/line{line}" for category in ("implant", "attachments", "teeth")
               for v in range(20) for line in range(5)]
    names = sorted(f"{rng.choice(folders)}/part_{i:05d}.stl" for i in range(SMALL_FILES))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in names:
            triangles = max(1, (rng.randint(*SMALL_SIZES) - 84) // TRIANGLE.size)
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


def member_sizes(archive):
    with zipfile.ZipFile(archive) as opened:
        return [member.file_size for member in opened.infolist()]


def tree_sizes(folder):
    sizes = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            sizes[os.path.relpath(path, folder)] = os.path.getsize(path)
    return sizes


def machine_busy():
    """Seconds the machine's cores have been busy since it started: every
    process and the kernel's own work, such as writing files out."""
    with open("/proc/stat") as stat:
        ticks = [int(n) for n in stat.readline().split()[1:]]
    # idle and iowait; guest time is counted in user time already
    return (sum(ticks[:8]) - ticks[3] - ticks[4]) / os.sysconf("SC_CLK_TCK")


def run_measured(command, cores=None, quiet=False, flushes=None, busy=None):
    """Wall time, CPU time (user + system) and peak memory in MiB of one
    run, on the given cores only when `cores` is set. The peak comes from
    /usr/bin/time: a child forked from this script would count the script's
    own memory too. The flush time qvn_extract prints is appended to
    `flushes`, in seconds, when given; the machine's busy time during the
    run to `busy`."""
    with tempfile.NamedTemporaryFile("r") as report, tempfile.TemporaryFile("w+") as errors:
        busy_before = machine_busy()
        start = time.perf_counter()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
                                   stdout=subprocess.DEVNULL if quiet else None, stderr=errors,
                                   preexec_fn=(lambda: os.sched_setaffinity(0, cores)) if cores else None)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        if busy is not None:
            busy.append(machine_busy() - busy_before)
        errors.seek(0)
        said = errors.read()
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{command[0]} failed with exit status {os.waitstatus_to_exitcode(status)}: {said}")
        peak_kib = int(report.read().split()[-1])
    if flushes is not None:
        flushes.extend(float(line.split()[1]) / 1000 for line in said.splitlines() if line.startswith("flush: "))
    return wall, usage.ru_utime + usage.ru_stime, peak_kib / 1024


def then_sync(command, target):
    """The command, then `sync -f` on the file system of `target`."""
    return ["sh", "-c", '"$@" && sync -f "$0"', target, *command]


def time_tools(tools, archive, work):
    samples = {name: {"wall": [], "cpu": [], "machine": [], "peak": [], "flush": []} for name in tools}
    trees = {}
    for run in range(RUNS):
        # rotate the order so no tool always follows the same one
        order = list(tools)[run % len(tools):] + list(tools)[:run % len(tools)]
        for name in order:
            target = tempfile.mkdtemp(dir=work)
            os.sync()
            wall, cpu, peak = run_measured(tools[name](archive, target), flushes=samples[name]["flush"],
                                           busy=samples[name]["machine"])
            samples[name]["wall"].append(wall)
            samples[name]["cpu"].append(cpu)
            samples[name]["peak"].append(peak)
            if run == 0:
                trees[name] = tree_sizes(target)
            shutil.rmtree(target)
    first = next(iter(trees.values()))
    for name, tree in trees.items():
        if tree != first:
            sys.exit(f"{name} wrote other files than the others")
    return samples, len(first)


def report_library(samples, machine_target):
    print(f"{'tool':<16}{'wall':>10}{'best':>10}{'cpu':>10}{'machine':>11}{'peak':>11}   "
          f"(medians of {RUNS} runs, fresh folders)")
    for name, sample in samples.items():
        print(f"{name:<16}{statistics.median(sample['wall']) * 1000:>7.0f} ms{min(sample['wall']) * 1000:>7.0f} ms"
              f"{statistics.median(sample['cpu']) * 1000:>7.0f} ms{statistics.median(sample['machine']) * 1000:>8.0f} ms"
              f"{max(sample['peak']):>7.1f} MiB")
    ours = samples["qvn_extract"]
    for name in ("bsdtar -xf", "unzip -o -q"):
        wall = statistics.median(ours["wall"]) / statistics.median(samples[name]["wall"])
        cpu = statistics.median(ours["cpu"]) / statistics.median(samples[name]["cpu"])
        machine = statistics.median(ours["machine"]) / statistics.median(samples[name]["machine"])
        targets = (f"  (targets: wall <= {WALL_TARGET:.2f}x, cpu <= {CPU_TARGET:.2f}x, "
                   f"machine <= {machine_target:.2f}x)" if name.startswith("bsdtar") else "")
        print(f"qvn_extract / {name:<12} wall {wall:5.2f}x   cpu {cpu:5.2f}x   machine {machine:5.2f}x{targets}")
    flush = statistics.median(ours["flush"])
    print(f"qvn_extract's flush  {flush * 1000:.0f} ms, {flush / statistics.median(ours['wall']) * 100:.0f}% "
          f"of its wall time")


def report_reinstall(extract, preview, archive, work, samples):
    """qvn_extract over its own earlier install of the same archive: every
    file is left alone; then the comparison the preview makes with that
    install, which reads the same files."""
    target = tempfile.mkdtemp(dir=work)
    run_measured([extract, archive, target])
    walls = []
    for _ in range(RUNS):
        os.sync()
        walls.append(run_measured([extract, archive, target])[0])
    ratio = statistics.median(walls) / statistics.median(samples["bsdtar -xf"]["wall"])
    print(f"qvn_extract again over its own install: {statistics.median(walls) * 1000:.0f} ms, "
          f"{ratio:.2f}x bsdtar's first extraction  (target <= {REINSTALL_TARGET:.2f}x)")
    report_changes(preview, archive, target, statistics.median(walls))
    shutil.rmtree(target)


def report_changes(preview, archive, target, reinstall_wall):
    """qvn_preview --changes against the library the archive is installed
    in: every file found unchanged."""
    changes = json.loads(subprocess.run([preview, archive, "exocad", "--changes", target], check=True,
                                        capture_output=True, text=True).stdout)
    if changes["new"] or changes["replaced"] or changes["blocked"] or not changes["unchanged"]:
        sys.exit("qvn_preview --changes did not find the installed library unchanged")
    walls = []
    for _ in range(RUNS):
        os.sync()
        walls.append(run_measured([preview, archive, "exocad", "--changes", target], quiet=True)[0])
    print(f"qvn_preview --changes over that install: {statistics.median(walls) * 1000:.0f} ms, "
          f"{statistics.median(walls) / reinstall_wall:.2f}x the re-install  (target <= {CHANGES_TARGET:.2f}x)")


def report_million(extract, preview, work):
    print(f"generating the {MILLION:,}-entry archive ...", flush=True)
    archive = os.path.join(work, "million.zip")
    make_archive(archive, MILLION)
    _, _, preview_peak = run_measured([preview, archive, "exocad"], quiet=True)
    print(f"qvn_preview peak memory, {MILLION:,} entries: {preview_peak:.1f} MiB")
    target = tempfile.mkdtemp(dir=work)
    bsdtar_wall, _, _ = run_measured(then_sync(["bsdtar", "-xf", archive, "-C", target], target))
    shutil.rmtree(target)
    print(f"bsdtar -xf + sync, {MILLION:,} entries: wall {bsdtar_wall:.1f} s")
    all_cores = os.sched_getaffinity(0)
    for label, cores in (("every core", all_cores), ("one core", {min(all_cores)})):
        target = tempfile.mkdtemp(dir=work)
        wall, cpu, peak = run_measured([extract, archive, target], cores=cores)
        shutil.rmtree(target)
        print(f"qvn_extract peak memory, {MILLION:,} entries, {label} ({len(cores)}): {peak:.1f} MiB, "
              f"{peak - preview_peak:+.1f} MiB beside the preview (target <= +{MILLION_EXTRA_TARGET_MIB} MiB); "
              f"wall {wall:.1f} s, cpu {cpu:.1f} s, {wall / bsdtar_wall:.2f}x bsdtar + sync's"
              + (f" (target <= {WALL_TARGET:.2f}x)" if cores == all_cores else ""))
    os.remove(archive)


def main():
    args = sys.argv[1:]
    million = "--no-million" not in args
    args = [a for a in args if a != "--no-million"]
    build = args[0] if args else "build"
    extract = os.path.abspath(os.path.join(build, "bench", "qvn_extract"))
    preview = os.path.abspath(os.path.join(build, "bench", "qvn_preview"))
    tools = {
        "qvn_extract": lambda archive, target: [extract, archive, target, "--flush-time"],
        "bsdtar -xf": lambda archive, target: then_sync(["bsdtar", "-xf", archive, "-C", target], target),
        "unzip -o -q": lambda archive, target: then_sync(["unzip", "-o", "-q", archive, "-d", target], target),
    }
    rng = random.Random(20240611)
    with tempfile.TemporaryDirectory(prefix="qvn-install-bench-") as work:
        print("generating the library archives ...", flush=True)
        pool = mesh_pool(200_000, rng)
        archives = {"library": make_library_archive, "small files": make_small_files_archive}
        for label, make in archives.items():
            archive = os.path.join(work, label.replace(" ", "_") + ".zip")
            make(archive, pool, rng)
            load_before = os.getloadavg()[0]
            samples, files = time_tools(tools, archive, work)

            print(f"{label + ' archive':<21}{files} files, {sum(member_sizes(archive)) / 1e6:.0f} MB uncompressed, "
                  f"{os.path.getsize(archive) / 1e6:.1f} MB deflated, {os.cpu_count()} cores")
            print(f"load average         {load_before:.2f} before, {os.getloadavg()[0]:.2f} after "
                  f"(the ratios need idle cores)")
            report_library(samples, MACHINE_TARGETS[label])
            report_reinstall(extract, preview, archive, work, samples)
            os.remove(archive)

        print("generating the 1 GiB member ...", flush=True)
        huge = os.path.join(work, "huge.zip")
        make_huge_archive(huge, pool)
        target = tempfile.mkdtemp(dir=work)
        _, _, peak = run_measured([extract, huge, target])
        if os.path.getsize(os.path.join(target, "implant", "huge", "scan.stl")) != HUGE_BYTES:
            sys.exit("qvn_extract wrote a wrong 1 GiB file")
        shutil.rmtree(target)
        os.remove(huge)
        print(f"qvn_extract peak memory, one 1 GiB member: {peak:.1f} MiB  (target <= {MEMORY_TARGET_MIB} MiB)")

        if million:
            report_million(extract, preview, work)


if __name__ == "__main__":
    main()
