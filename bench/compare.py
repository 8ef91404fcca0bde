#!/usr/bin/env python3
"""Compares two benchmark result files written with --benchmark_out=FILE.json.

    bench/compare.py before.json after.json

For every benchmark in both files it prints the time per iteration, the CPU time and each
counter (items per second, peak memory, floors reached...) before and after, with the change
in percent. Benchmarks present in only one file are listed at the end.
"""
import json
import sys

# What a benchmark entry holds besides its counters.
FIXED = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "label", "error_occurred", "error_message", "aggregate_name", "aggregate_unit",
}


def load(path):
    with open(path, encoding="utf-8") as file:
        data = json.load(file)
    # With --benchmark_repetitions the mean stands for the run.
    entries = {}
    for entry in data.get("benchmarks", []):
        if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "mean":
            continue
        entries[entry["run_name"] if "run_name" in entry else entry["name"]] = entry
    return data.get("context", {}), entries


def change(before, after):
    if not before:
        return ""
    return f"{(after - before) / before * 100:+.1f}%"


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    context_before, before = load(argv[1])
    context_after, after = load(argv[2])
    for label, context in (("before", context_before), ("after", context_after)):
        print(f"{label}: {context.get('date', '?')}, {context.get('num_cpus', '?')} CPUs, "
              f"load {context.get('load_avg', '?')}")
    for name, old in before.items():
        new = after.get(name)
        if new is None or old.get("error_occurred") or new.get("error_occurred"):
            continue
        unit = old.get("time_unit", "ns")
        print(name)
        for key in ("real_time", "cpu_time"):
            print(f"  {key:<22}{old[key]:>14.4g} {unit:<3}{new[key]:>14.4g} {unit:<3}"
                  f"{change(old[key], new[key]):>9}")
        for key in sorted(set(old) & set(new) - FIXED):
            if isinstance(old[key], (int, float)) and isinstance(new[key], (int, float)):
                print(f"  {key:<22}{old[key]:>18.4g}{new[key]:>18.4g}"
                      f"{change(old[key], new[key]):>9}")
    only = sorted(set(before) ^ set(after))
    if only:
        print("only in one file: " + ", ".join(only))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
