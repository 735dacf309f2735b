#!/usr/bin/python3
"""Writes tests/data/symmetry/t_subgroups.tsv: the subgroups of six groups
found by closing every set of up to three of their operators (the
International Tables general positions of setting_operators.tsv; the groups
are primitive, so every subgroup keeps the lattice).

Run once from the repository root: /usr/bin/python3 tools/make_subgroup_fixture.py
Lines "G <symbol> <operators>" list a group's operators (9 rotation
integers and the translation in 24ths, ";"-separated); the lines
"S <symbol> <mask>" that follow give each subgroup as a hexadecimal mask
over that list (operator i is bit i).
"""
from itertools import combinations

GROUPS = ["P -1", "P 1 2/M 1", "P M M M", "P 4/M M M", "P 6/M M M", "P M -3 M"]
NAMES = {"P -1": "P -1", "P 1 2/M 1": "P 1 2/m 1", "P M M M": "P m m m",
         "P 4/M M M": "P 4/m m m", "P 6/M M M": "P 6/m m m", "P M -3 M": "P m -3 m"}


def product(a, b):
    ra, ta = a
    rb, tb = b
    r = tuple(tuple(sum(ra[i][k] * rb[k][j] for k in range(3)) for j in range(3)) for i in range(3))
    t = tuple((sum(ra[i][k] * tb[k] for k in range(3)) + ta[i]) % 24 for i in range(3))
    return (r, t)


def close(generators, identity):
    group = {identity}
    frontier = [identity]
    gens = list(generators)
    while frontier:
        new = []
        for g in frontier:
            for h in gens:
                p = product(g, h)
                if p not in group:
                    group.add(p)
                    new.append(p)
        frontier = new
    return frozenset(group)


def main():
    lines = []
    for line in open("tests/data/symmetry/setting_operators.tsv"):
        f = line.rstrip("\n").split("\t")
        if f[2] not in GROUPS:
            continue
        ops = []
        for o in f[5].split(";"):
            code, *t = o.split()
            r = tuple(tuple({"+": 1, "-": -1, "0": 0}[code[3 * i + j]] for j in range(3)) for i in range(3))
            ops.append((r, tuple(int(x) for x in t)))
        identity = (((1, 0, 0), (0, 1, 0), (0, 0, 1)), (0, 0, 0))
        subgroups = set()
        for size in range(0, 4):
            for subset in combinations(ops, size):
                subgroups.add(close(subset, identity))
        name = NAMES[f[2]]
        lines.append("G\t" + name + "\t" + ";".join(
            " ".join(str(v) for row in r for v in row) + " " + " ".join(str(v) for v in t) for r, t in ops))
        for s in sorted(subgroups, key=lambda s: (len(s), sorted(s))):
            mask = sum(1 << i for i, op in enumerate(ops) if op in s)
            lines.append("S\t" + name + "\t" + format(mask, "x"))
        print(name, len(subgroups))
    with open("tests/data/symmetry/t_subgroups.tsv", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
