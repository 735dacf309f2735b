#!/usr/bin/python3
"""Whole-program mutation run: valmira on mutated copies of the test structures.

Each run takes one structure file of the test data (CIF or TNV), mutates it
(bytes flipped, lines deleted, doubled or swapped, numbers replaced by
extreme ones, the file cut short; one to three of them), and runs the
program on it in a fresh folder with a time-out. A run is a finding when it
  - hangs: it has not ended when the time-out runs out;
  - crashes: it ends on a signal, or with an exit status other than 0 and 1;
  - reports a sanitizer error (AddressSanitizer, LeakSanitizer,
    UndefinedBehaviorSanitizer) on its standard error.
Run it on the sanitizer build (-DVALMIRA_SANITIZE=ON): the sanitizers are set
to exit with statuses of their own (86, 87), which the program never uses.

Each finding is kept in the output folder with its input, the command and
what the program wrote; findings of one kind and signature are kept once.

    tools/mutation_run.py --valmira build/test-sanitize/valmira --minutes 20 -j 3
"""

import argparse
import collections
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
NUMBER = re.compile(rb"-?\d+(\.\d*)?([eE][-+]?\d+)?(\(\d+\))?")
EXTREMES = [b"0", b"-0", b"-1", b"1e30", b"-1e30", b"1e-30", b"3.4e38", b"1e39", b"99999999999",
            b"2147483648", b"NaN", b"inf", b"0.0001", b"1000", b"100000", b"0.5", b"1/3",
            b"1(99999999)", b"*******", b"."]
SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")


def structures(folders):
    found = []
    for folder in folders:
        for path in sorted(Path(folder).rglob("*")):
            if path.suffix in (".cif", ".tnv") and path.is_file() and path.stat().st_size < 2_000_000:
                found.append(path)
    return found


def mutate(data, rng):
    """One to three mutations of the bytes; returns the bytes and what was done."""
    done = []
    for _ in range(rng.randint(1, 3)):
        lines = data.split(b"\n")
        kind = rng.choice(["flip", "flip", "delete", "double", "swap", "number", "number", "number", "cut"])
        if kind == "flip" and data:
            at = rng.randrange(len(data))
            byte = rng.choice([rng.randrange(256), ord(rng.choice(" \t\n\r'\";#_.-+()*/0123456789"))])
            data = data[:at] + bytes([byte]) + data[at + 1:]
            done.append(f"byte {at} -> {byte}")
        elif kind == "delete" and len(lines) > 1:
            at = rng.randrange(len(lines))
            del lines[at]
            data = b"\n".join(lines)
            done.append(f"line {at + 1} deleted")
        elif kind == "double" and lines:
            at = rng.randrange(len(lines))
            lines[at:at] = [lines[at]] * rng.choice([1, 1, 2, 50])
            data = b"\n".join(lines)
            done.append(f"line {at + 1} doubled")
        elif kind == "swap" and len(lines) > 1:
            i, j = rng.randrange(len(lines)), rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
            data = b"\n".join(lines)
            done.append(f"lines {i + 1} and {j + 1} swapped")
        elif kind == "number":
            numbers = list(NUMBER.finditer(data))
            if numbers:
                m = rng.choice(numbers)
                new = rng.choice(EXTREMES) if rng.random() < 0.7 else str(rng.uniform(-2, 2)).encode()
                data = data[:m.start()] + new + data[m.end():]
                done.append(f"number at {m.start()} -> {new.decode()}")
        elif kind == "cut" and data:
            at = rng.randrange(len(data))
            data = data[:at]
            done.append(f"cut at {at}")
    return data, done


def run_one(valmira, source, seed, timeout):
    rng = random.Random(seed)
    data, done = mutate(source.read_bytes(), rng)
    folder = Path(tempfile.mkdtemp(prefix="valmira_mutation_"))
    name = "x" + source.suffix
    (folder / name).write_bytes(data)
    env = dict(os.environ)
    env.update({"OMP_NUM_THREADS": "1",
                "ASAN_OPTIONS": "exitcode=86:detect_leaks=1:abort_on_error=0",
                "UBSAN_OPTIONS": "halt_on_error=1:exitcode=87:print_stacktrace=1"})
    kind, status, out, err = None, None, b"", b""
    try:
        p = subprocess.run([valmira, "x", "-f_stop"], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=timeout)
        status, out, err = p.returncode, p.stdout, p.stderr
        text = err.decode(errors="replace")
        if SANITIZER.search(text):
            kind = "sanitizer"
        elif status not in (0, 1):
            kind = "crash"
    except subprocess.TimeoutExpired as e:
        kind, out, err = "hang", e.stdout or b"", e.stderr or b""
    shutil.rmtree(folder, ignore_errors=True)
    return {"source": source, "seed": seed, "done": done, "data": data, "kind": kind, "status": status,
            "out": out, "err": err}


def signature(result):
    text = result["err"].decode(errors="replace")
    m = SANITIZER.search(text)
    if m:
        line = text[m.start():].splitlines()[0]
        frame = re.search(r"#[0-3] 0x[0-9a-f]+ in (\S+)", text[m.start():])
        return f"{result['kind']}: {line[:120]} {frame.group(1) if frame else ''}"
    if result["kind"] == "hang":
        return f"hang: {result['source'].name}"
    return f"{result['kind']}: status {result['status']} {text.strip().splitlines()[-1][:120] if text.strip() else ''}"


def keep(result, out_dir, count):
    folder = out_dir / f"{result['kind']}_{count:03d}"
    folder.mkdir(parents=True, exist_ok=True)
    name = "x" + result["source"].suffix
    (folder / name).write_bytes(result["data"])
    (folder / "stdout.txt").write_bytes(result["out"])
    (folder / "stderr.txt").write_bytes(result["err"])
    (folder / "README.txt").write_text(
        f"kind: {result['kind']}\nexit status: {result['status']}\nfrom: {result['source']}\n"
        f"seed: {result['seed']}\nmutations: {'; '.join(result['done'])}\n"
        f"repeat: (cd {folder} && valmira x -f_stop < /dev/null)\n")
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--valmira", required=True, help="the program (the sanitizer build)")
    parser.add_argument("--minutes", type=float, default=20.0, help="how long to run (default 20)")
    parser.add_argument("--runs", type=int, default=0, help="stop after this many runs (default: no limit)")
    parser.add_argument("-j", "--jobs", type=int, default=3, help="runs at a time (default 3)")
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds per run (default 10)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the first run (default 1)")
    parser.add_argument("--out", default=str(ROOT / "build" / "mutation_findings"),
                        help="folder of the findings (default build/mutation_findings)")
    parser.add_argument("inputs", nargs="*",
                        default=[str(ROOT / "tests" / "data" / "structures"), str(ROOT / "examples")],
                        help="folders of structure files (default: the test structures and examples)")
    args = parser.parse_args()

    valmira = str(Path(args.valmira).resolve())
    sources = structures(args.inputs)
    if not sources:
        sys.exit("no structure files found")
    out_dir = Path(args.out)
    out_dir.mkdir(parents=True, exist_ok=True)
    rng = random.Random(args.seed)
    start = time.monotonic()
    deadline = start + 60.0 * args.minutes
    runs, seed = 0, args.seed
    kinds = collections.Counter()
    statuses = collections.Counter()
    seen = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        pending = set()
        while True:
            while len(pending) < 2 * args.jobs and time.monotonic() < deadline and \
                    (args.runs == 0 or runs + len(pending) < args.runs):
                pending.add(pool.submit(run_one, valmira, rng.choice(sources), seed, args.timeout))
                seed += 1
            if not pending:
                break
            finished, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for f in finished:
                r = f.result()
                runs += 1
                statuses[r["status"] if r["kind"] != "hang" else "hang"] += 1
                if r["kind"]:
                    kinds[r["kind"]] += 1
                    sig = signature(r)
                    if sig not in seen:
                        seen[sig] = keep(r, out_dir, len(seen) + 1)
                        print(f"finding: {sig}\n  kept in {seen[sig]}", flush=True)
    minutes = (time.monotonic() - start) / 60.0
    print(f"{runs} runs in {minutes:.1f} minutes ({len(sources)} structure files, -j {args.jobs}, "
          f"time-out {args.timeout:g} s)")
    print("exit statuses: " + ", ".join(f"{k}: {v}" for k, v in sorted(statuses.items(), key=str)))
    print(f"findings: {sum(kinds.values())} ({', '.join(f'{k} {v}' for k, v in kinds.items()) or 'none'}), "
          f"{len(seen)} distinct")
    sys.exit(1 if kinds else 0)


if __name__ == "__main__":
    main()
