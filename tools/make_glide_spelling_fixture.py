#!/usr/bin/python3
"""Writes the settings table's rows that the glide spellings of groups 39,
41, 64, 67 and 68 name.

Run once, offline, with Debian's python3-gemmi and numpy (not dependencies
of the project or of its tests), from the top of the tree:

    /usr/bin/python3 tools/make_glide_spelling_fixture.py

International Tables (Vol. A, Table 4.3.2.1) give each setting of these
groups an e-glide symbol and two glide spellings, one for each glide of the
double glide plane e ("C m c e" = "C m c a" = "C m c b"). For every
spelling of the six axis settings the script

- builds the group the spelling says, independently of any table: the
  plane of each direction through the origin (m, or a glide by half the
  cell edge of its letter), closed with the centring of the lattice letter,
  and checks that it is a space group of the order of its point group;
- finds every row of the settings table (tests/data/symmetry/
  setting_operators.tsv, operators expanded by gemmi from the rows' Hall
  symbols) whose operators are that group after a shift of the origin;
- names the row: the row spelled so, where the table holds the spelling
  (both glide spellings of 67 and 68 are rows: "C m m b" is the ba-c
  setting, as Table 4.3.2.1 writes it), else the row of the setting's other
  glide spelling; the named row must be among the rows found, and, for the
  groups with two origins (68), the suffix ":1" names the first origin, no
  suffix and ":2" the second;
- checks the named row against gemmi's own reading of the spelling where
  gemmi knows it by name ("A b a m", "C m m b"; gemmi reads a name without
  suffix as origin choice 1, so ":2" is asked for the second).

tests/data/symmetry/glide_spellings.tsv: one line per spelling as a file
may write it: compact, spaced, spaced in upper case and, for the
centrosymmetric groups, the full symbol (2 along an axis where the group
has a rotation without screw part, else 21), each with the suffixes of
group 68. Columns: spelling, group number, the named row's symbol as the
program writes it (lower case after the lattice letter up to a ":"),
centring vectors, operators (gemmi's, from the row's Hall symbol), in the
form of setting_operators.tsv.
"""
import itertools
import os
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_space_group_symbol_fixture import full_symbol, program_spelling, texts  # noqa: E402
from make_symmetry_fixture import DEN  # noqa: E402

SETTINGS = "tests/data/symmetry/setting_operators.tsv"
OUT = "tests/data/symmetry/glide_spellings.tsv"

# Per group, the six axis settings abc, ba-c, cab, -cba, bca, a-cb: the
# e-glide symbol and the two glide spellings of Table 4.3.2.1 (the first
# one is the symbol the table column writes).
SPELLINGS = {
    39: [("Aem2", "Abm2", "Acm2"), ("Bme2", "Bma2", "Bmc2"), ("B2em", "B2cm", "B2am"),
         ("C2me", "C2mb", "C2ma"), ("Cm2e", "Cm2a", "Cm2b"), ("Ae2m", "Ac2m", "Ab2m")],
    41: [("Aea2", "Aba2", "Aca2"), ("Bbe2", "Bba2", "Bbc2"), ("B2eb", "B2cb", "B2ab"),
         ("C2ce", "C2cb", "C2ca"), ("Cc2e", "Cc2a", "Cc2b"), ("Ae2a", "Ac2a", "Ab2a")],
    64: [("Cmce", "Cmca", "Cmcb"), ("Ccme", "Ccmb", "Ccma"), ("Aema", "Abma", "Acma"),
         ("Aeam", "Acam", "Abam"), ("Bbem", "Bbcm", "Bbam"), ("Bmeb", "Bmab", "Bmcb")],
    67: [("Cmme", "Cmma", "Cmmb"), ("Cmme", "Cmmb", "Cmma"), ("Aemm", "Abmm", "Acmm"),
         ("Aemm", "Acmm", "Abmm"), ("Bmem", "Bmcm", "Bmam"), ("Bmem", "Bmam", "Bmcm")],
    68: [("Ccce", "Ccca", "Cccb"), ("Ccce", "Cccb", "Ccca"), ("Aeaa", "Abaa", "Acaa"),
         ("Aeaa", "Acaa", "Abaa"), ("Bbeb", "Bbcb", "Bbab"), ("Bbeb", "Bbab", "Bbcb")],
}
TWO_ORIGINS = {68}
CENTRING = {"A": [(0, 12, 12)], "B": [(12, 0, 12)], "C": [(12, 12, 0)]}
GLIDE = {"m": (0, 0, 0), "a": (12, 0, 0), "b": (0, 12, 0), "c": (0, 0, 12)}


def key_of(rot, tran):
    return (tuple(tuple(int(x) for x in r) for r in rot), tuple(int(t) % DEN for t in tran))


def compose(a, b):
    ra, ta = np.array(a[0]), np.array(a[1])
    rb, tb = np.array(b[0]), np.array(b[1])
    return key_of(ra @ rb, ra @ tb + ta)


def spelled_group(compact):
    """The closure of the spelling's planes through the origin and its
    centring, as a set of (rotation, translation in 24ths) modulo whole
    cell translations; translations in 24ths of an edge."""
    generators = [key_of(np.eye(3, dtype=int), c) for c in CENTRING[compact[0]]]
    for axis, letter in enumerate(compact[1:]):
        if letter == "2":
            continue  # the 2-fold of an mm2 group is the product of its planes
        rot = np.eye(3, dtype=int)
        rot[axis][axis] = -1
        generators.append(key_of(rot, GLIDE[letter]))
    group = {key_of(np.eye(3, dtype=int), (0, 0, 0))}
    frontier = list(group)
    while frontier:
        new = []
        for g in frontier:
            for h in generators:
                p = compose(g, h)
                if p not in group:
                    group.add(p)
                    new.append(p)
        frontier = new
        if len(group) > 64:
            raise SystemExit(f"{compact}: the planes build no space group")
    planes = sum(1 for letter in compact[1:] if letter != "2")
    expected = (2 ** planes) * (1 + len(CENTRING[compact[0]]))
    if len(group) != expected:
        raise SystemExit(f"{compact}: {len(group)} operators, not {expected}")
    return frozenset(group)


def op_set(ops):
    return frozenset(key_of(np.array(o.rot) // DEN, o.tran) for o in ops)


def shifted(group, shift):
    """The group with its origin moved to `shift` (24ths)."""
    s = np.array(shift)
    return frozenset(key_of(r, np.array(t) + (np.eye(3, dtype=int) - np.array(r)) @ s) for r, t in group)


def table_rows():
    rows = []
    with open(SETTINGS, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            rows.append((int(fields[1]), fields[2], fields[3]))
    return rows


def rows_of_group(group, rows, number):
    """The rows of group `number` whose operators are `group` on some origin."""
    found = []
    for n, hm, hall in rows:
        if n != number:
            continue
        ops = op_set(gemmi.symops_from_hall(hall))
        shifts = itertools.product(range(0, DEN, 3), repeat=3)
        if any(shifted(group, s) == ops for s in shifts):
            found.append(hm)
    return found


def main():
    rows = table_rows()
    by_hm = {hm: hall for _, hm, hall in rows}
    lines = []
    done = set()
    for number, settings in SPELLINGS.items():
        for _, table_glide, other_glide in settings:
            for compact in (table_glide, other_glide):
                if compact in done:
                    continue  # 67 and 68: the other glide of one setting is the next one's
                done.add(compact)
                upper = " ".join(compact).upper()
                base = upper if upper in by_hm else " ".join(table_glide).upper()
                found = rows_of_group(spelled_group(compact), rows, number)
                if len(found) > 1:
                    print(f"{compact}: the group of the rows {found} on other origins; named {base}",
                          file=sys.stderr)
                for suffix in ([":1", ":2", ""] if number in TWO_ORIGINS else [""]):
                    hm = base + (":1" if suffix == ":1" else "")
                    if hm not in found:
                        raise SystemExit(f"{compact}{suffix}: {hm} is not among {found}")
                    ops = gemmi.symops_from_hall(by_hm[hm])
                    known = gemmi.find_spacegroup_by_name(
                        compact + (suffix or (":2" if number in TWO_ORIGINS else "")))
                    if known is not None and op_set(known.operations()) != op_set(ops):
                        raise SystemExit(f"{compact}{suffix}: gemmi reads another group than {hm}")
                    spellings = [compact + suffix, " ".join(compact) + suffix, upper + suffix]
                    if ops.is_centrosymmetric():
                        spellings.append(full_symbol(compact, ops) + suffix)
                    cen_text, ops_text = texts(ops)
                    for s in spellings:
                        lines.append(f"{s}\t{number}\t{program_spelling(hm)}\t{cen_text}\t{ops_text}\n")
    with open(OUT, "w", encoding="utf-8") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main()
