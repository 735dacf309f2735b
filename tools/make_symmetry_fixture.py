#!/usr/bin/python3
"""Writes the expected operators of the 612 tabulated space-group settings.

Run once, offline, with Debian's python3-gemmi (not a dependency of the
project or of its tests):

    /usr/bin/python3 tools/make_symmetry_fixture.py SETTINGS.tsv \
        > tests/data/symmetry/setting_operators.tsv

SETTINGS.tsv is tab-separated with a header line and the columns row, number,
hm_symbol and hall_symbol first (the row keys of the setting table). For each
row gemmi expands the Hall symbol into the general positions of International
Tables; the file keeps, per setting, the centring vectors and one operator per
coset of the lattice translations (the coset representative with the
smallest translation), translations in 24ths of a cell edge. As a check the
setting is also looked up by its Hermann-Mauguin symbol (the second origin
choice for a symbol without suffix); a row whose two gemmi groups differ, or
whose symbol gemmi does not know, is reported on standard error.

Output columns: row, number, hm_symbol, hall_symbol, centring vectors
("0 0 0;12 12 0" ...), operators ("R t1 t2 t3;..."), where R is the rotation
written row by row with one character per element from "-0+".
"""
import sys

import gemmi

DEN = gemmi.Op.DEN  # 24


def rot_code(rot):
    chars = {-DEN: "-", 0: "0", DEN: "+"}
    return "".join(chars[e] for r in rot for e in r)


def group_ops(ops):
    cen = sorted(tuple(c[i] % DEN for i in range(3)) for c in ops.cen_ops)
    reps = {}
    for op in ops.sym_ops:
        code = rot_code(op.rot)
        best = None
        for c in cen:
            t = tuple((op.tran[i] + c[i]) % DEN for i in range(3))
            if best is None or t < best:
                best = t
        if code in reps and reps[code] != best:
            raise SystemExit("two translations for one rotation")
        reps[code] = best
    return cen, reps


def main():
    rows = []
    with open(sys.argv[1], encoding="utf-8") as f:
        next(f)
        for line in f:
            fields = line.rstrip("\n").split("\t")
            rows.append((int(fields[0]), int(fields[1]), fields[2], fields[3]))
    for row, number, hm, hall in rows:
        ops = gemmi.symops_from_hall(hall)
        cen, reps = group_ops(ops)
        # Without a suffix the table means the second origin choice where
        # there are two; gemmi reads such a name as the first.
        sg = None
        if ":" not in hm:
            sg = gemmi.find_spacegroup_by_name(hm + ":2")
        if sg is None:
            sg = gemmi.find_spacegroup_by_name(hm)
        if sg is None:
            print(f"row {row}: {hm!r} not known by name", file=sys.stderr)
        elif group_ops(sg.operations()) != (cen, reps):
            print(f"row {row}: {hm!r} by name differs from Hall {hall!r}", file=sys.stderr)
        cen_text = ";".join(" ".join(str(x) for x in c) for c in cen)
        ops_text = ";".join(f"{code} {t[0]} {t[1]} {t[2]}" for code, t in sorted(reps.items()))
        print(f"{row}\t{number}\t{hm}\t{hall}\t{cen_text}\t{ops_text}")


if __name__ == "__main__":
    main()
