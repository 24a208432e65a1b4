#!/usr/bin/python3
"""Reads the benchmark's catalogue workbook with this project's reader and with openpyxl, side by side.

Each case of build/bin/bench_data runs in a process of its own (so its peak memory is its own);
openpyxl 3.0.9 (Debian python3-openpyxl) reads the same file in read-only mode,
iter_rows(values_only=True), each value turned to text, timed by process CPU time; the two run
by turns, three times each, and each one's best time counts.
Usage: bench/data/workbook-vs-openpyxl.py [build folder, default: build]
"""
import json
import os
import resource
import subprocess
import sys
import time



def case(name):
    out = subprocess.run([program, f"--benchmark_filter=^{name}", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]


def openpyxl_read(path):
    import openpyxl
    started = time.process_time()
    book = openpyxl.load_workbook(path, read_only=True)
    cells = 0
    for row in book.worksheets[0].iter_rows(values_only=True):
        for value in row:
            str("" if value is None else value)
            cells += 1
    book.close()
    return time.process_time() - started, cells


if sys.argv[1:2] == ["--openpyxl"]:
    seconds, cells = openpyxl_read(sys.argv[2])
    print(json.dumps([seconds, cells, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0]))
    sys.exit(0)

build = sys.argv[1] if len(sys.argv) > 1 else "build"
program = os.path.join(build, "bin", "bench_data")
# On a shared machine the two are run by turns, three times each, and each one's best time counts.
path = os.path.join(build, "bench-data", "catalogue-60000x10.xlsx")
runs = []
for _ in range(3):
    ours = case("WorkbookRead60000x10")
    child = subprocess.run([sys.executable, __file__, "--openpyxl", path], check=True, capture_output=True, text=True)
    runs.append((ours, json.loads(child.stdout)))
ours = min((run[0] for run in runs), key=lambda result: result["cpu_time"])
seconds, cells, peak = min((run[1] for run in runs), key=lambda result: result[0])
ours_seconds = ours["cpu_time"] / 1000.0
print(f"60,000 x 10 catalogue ({os.path.getsize(path) / 1048576:.1f} MB file, {cells} cells)")
print(f"  ours:     {ours_seconds:.3f} s CPU, peak {ours['peak_rss_MB']:.0f} MB")
print(f"  openpyxl: {seconds:.3f} s CPU, peak {peak:.0f} MB")
print(f"  ratio:    {seconds / ours_seconds:.1f}x (goal: at least 10x)")
refused = case("WorkbookRefused100000x20")
print(f"100,000 x 20 refused at opening: {refused['real_time']:.2f} ms (goal: within 20 ms)")
largest = case("WorkbookLargestCatalogueRead")
print(f"largest 10-column catalogue read: {largest['largest_rows_x10']:.0f} rows "
      f"({largest['refused_rows_x10']:.0f} refused)")
for name, goal in (("CsvRead80000x10", "0.25 s"), ("CsvRefusedAtRecord100002", "0.4 s, peak 3x the file")):
    result = case(name)
    print(f"{name}: {result['real_time'] / 1000.0:.3f} s, peak {result['peak_rss_MB']:.0f} MB "
          f"for a {result['file_MB']:.1f} MB file (goal: {goal})")
