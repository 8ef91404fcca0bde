#!/usr/bin/env python3
"""Checks that a change to the simulator or the rules leaves every bot run as it was.

    bench/sim_identity.py record SIM FOLDER     runs the command lines, keeps their outputs
    bench/sim_identity.py check SIM FOLDER      runs them again and compares byte for byte
    bench/sim_identity.py compare SIM_A SIM_B   both at once, without a folder

SIM is a built marchbrute-sim. Record with the build before the change, check with the build
after it, on the same data (--data DIR, by default this tree's assets/data, is passed to both,
so two builds from different trees play the same content). Every command line's standard output
(the summary) and standard error (the per-run trace, the count of the rules' errors, the usage
text) must match exactly; only the timing line, which says how fast the runs went, is left out.
The exit code is 0 when every output matched and 1 otherwise, with the first differing lines.
"""
import difflib
import os
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TIMING = re.compile(r"^marchbrute-sim run: \d+ runs in .* runs per second\)$")

CHARACTERS = ["Marchbrute", "KnightTemplar", "Shogun", "Berserker", "Cleric", "Nomad"]


def command_lines():
    """Every policy, every character, every dungeon with the tutorial, low and high chains,
    several seeds (negative too) and run counts, per-run traces, and the argument faults."""
    lines = []
    for policy in ("greedy", "random", "expert"):
        for index, character in enumerate(CHARACTERS):
            for dungeon in ("Caves", "Fortress", "Abyss"):
                chain = (0, 3, 10)[(index + len(dungeon)) % 3]
                runs = {"greedy": 40, "random": 200, "expert": 8}[policy]
                lines.append(f"run --character PlayerType/{character} --dungeon Dungeon/{dungeon}"
                             f" --chain {chain} --runs {runs} --seed {index * 7 - 5}"
                             f" --policy {policy}")
        lines.append(f"run --character PlayerType/Marchbrute --dungeon Dungeon/Tutorial --chain 0"
                     f" --runs 12 --seed 2 --policy {policy}")
        lines.append(f"run --character PlayerType/Shogun --dungeon Dungeon/Abyss --chain 10"
                     f" --runs 1 --seed -2147483648 --policy {policy}")
        # Every decision of a few runs, with the board after it.
        lines.append(f"run --character PlayerType/Cleric --dungeon Dungeon/Fortress --chain 5"
                     f" --runs 3 --seed 11 --policy {policy} --trace on")
        lines.append(f"run --character PlayerType/Marchbrute --dungeon Dungeon/Tutorial --chain 0"
                     f" --runs 2 --seed 4 --policy {policy} --trace on")
    # The default policy, and the default character over many runs.
    lines.append("run --character PlayerType/Marchbrute --dungeon Dungeon/Caves --chain 0"
                 " --runs 300 --seed 1")
    lines.append("run --character PlayerType/Nomad --dungeon Dungeon/Abyss --chain 7"
                 " --runs 1000 --seed 99 --policy random")
    lines.append("run --character PlayerType/KnightTemplar --dungeon Dungeon/Fortress --chain 2"
                 " --runs 100 --seed -7 --policy expert")
    # Faults: their messages are output too.
    lines.append("run --character PlayerType/Nobody --dungeon Dungeon/Caves --chain 0 --runs 1"
                 " --seed 1")
    lines.append("run --character PlayerType/Marchbrute --dungeon Dungeon/Caves --chain 11"
                 " --runs 1 --seed 1")
    return lines


def run(sim, line, data):
    arguments = line.split() + ["--data", str(data)]
    done = subprocess.run([sim] + arguments, capture_output=True, check=False)
    err = b"\n".join(l for l in done.stderr.split(b"\n")
                     if not TIMING.match(l.decode("utf-8", "replace")))
    return f"exit {done.returncode}\n".encode() + b"--- stdout\n" + done.stdout + \
        b"--- stderr\n" + err


def outputs(sim, data):
    return [(line, run(sim, line, data)) for line in command_lines()]


def report(line, expected, actual):
    print(f"DIFFERS: {line}")
    diff = difflib.unified_diff(expected.decode("utf-8", "replace").splitlines(),
                                actual.decode("utf-8", "replace").splitlines(),
                                "expected", "actual", lineterm="", n=1)
    for number, text in enumerate(diff):
        if number >= 20:
            print("  ...")
            break
        print("  " + text)


def main(argv):
    data = os.environ.get("MARCHBRUTE_SIM_DATA", str(ROOT / "assets" / "data"))
    if len(argv) != 4 or argv[1] not in ("record", "check", "compare"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    mode, first, second = argv[1], argv[2], argv[3]
    if mode == "record":
        folder = pathlib.Path(second)
        folder.mkdir(parents=True, exist_ok=True)
        for number, (line, output) in enumerate(outputs(first, data)):
            (folder / f"{number:03}.txt").write_bytes(line.encode() + b"\n" + output)
        print(f"recorded {len(command_lines())} command lines in {folder}")
        return 0
    if mode == "check":
        folder = pathlib.Path(second)
        expected = []
        for path in sorted(folder.glob("*.txt")):
            line, _, output = path.read_bytes().partition(b"\n")
            expected.append((line.decode(), output))
    else:
        expected = outputs(second, data)
    actual = dict(outputs(first, data))
    differing = 0
    for line, output in expected:
        if line not in actual:
            print(f"MISSING: {line}")
            differing += 1
        elif actual[line] != output:
            report(line, output, actual[line])
            differing += 1
    print(f"{len(expected) - differing} of {len(expected)} command lines give the same output")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
