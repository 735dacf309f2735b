#!/usr/bin/python3
"""P 1 supercells of magnetite for the large-cell charge-assignment benchmark.

The conventional cell of bench/data/charges/magnetite.cif (56 atoms, after
M. E. Fleet (1981), Acta Cryst. B37, 917-920) expanded to P 1 and repeated
n x n x n times: 448 (n = 2), 1,512 (n = 3) and 3,584 (n = 4) atoms, written
as magnetite_p1_<atoms>.cif; a repeat may also be given per axis, as 5x6x6
(10,080 atoms, the large cell of tools/bench_main_road.sh). The output is the same on every run, so only the
448-atom cell is kept (bench/data/supercells); tools/time_charge_assignment.py
writes the larger ones into the build folder before it times them.

Run from the repository root:
  /usr/bin/python3 tools/make_magnetite_supercells.py [folder] [n ...]
(default folder build/release/bench/supercells, default n 2 3 4; n or AxBxC).
"""
import os
import sys

from pymatgen.core import Structure

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_charge_bench_data import write_p1  # noqa: E402

SOURCE = "bench/data/charges/magnetite.cif"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "build/release/bench/supercells"
    repeats = [[int(k) for k in n.split("x")] for n in sys.argv[2:]] or [[2], [3], [4]]
    os.makedirs(out, exist_ok=True)
    base = Structure.from_file(SOURCE)
    for n in repeats:
        axes = n * 3 if len(n) == 1 else n
        s = base.copy()
        s.make_supercell(axes)
        path = os.path.join(out, f"magnetite_p1_{len(s)}.cif")
        write_p1(path, s, f"Magnetite in P 1, the cubic cell repeated {axes[0]} x {axes[1]} x {axes[2]} "
                 f"({len(s)} atoms); see tools/make_magnetite_supercells.py for the source.")
        print(path)


if __name__ == "__main__":
    main()
