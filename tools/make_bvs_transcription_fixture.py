#!/usr/bin/env python3
"""Transcribes the bond-valence tables from their written description.

    tools/make_bvs_transcription_fixture.py ATOMIC_DOC PAIR_DOC > tests/data/tables/bvs_transcription.tsv

ATOMIC_DOC is the markdown text that describes the atomic-properties and BVEL
tables, PAIR_DOC the one that describes the bond-valence and soft
bond-valence tables, the anion list, the oxidation states and the
electronegativities. This script reads only those texts, never the data files
from which tools/make_bvs_tables.py generates the sources, so the tests can
compare the generated tables with a second, independent transcription.

Output: one tab-separated item per line, the kind first.

    codes      TABLE  code1 code2 ...            every code of a table, in row order
    atomic     ROW CODE Z OX ELEMENT_OX MASS N GROUP BLOCK RADIUS SOFTNESS
    stated     ROW CODE FIELD VALUE               single fields stated for a row
    bvel       ROW CODE NC R0 CUTOFF D0 RMIN ALPHA REFERENCE
    bvs_row    ROW CODE                           a row given in full (unlisted cells empty)
    bvs_cell   ROW CODE ANION D0 B0 REFERENCE
    soft_row   ROW CODE
    soft_cell  ROW CODE ANION R0 B0 NC CUTOFF REFERENCE
    anion      K CODE RADIUS
    usual      Z STATES...                        slot order, trailing zeros left out
    reported   Z STATES...
    electroneg Z VALUE

Numbers keep their decimal text.
"""
import re
import sys


def table_rows(lines, header_start):
    """The cells of the markdown table whose header line starts with header_start."""
    for i, line in enumerate(lines):
        if line.startswith(header_start):
            rows = []
            for row in lines[i + 2:]:
                if not row.startswith("|"):
                    break
                rows.append([c.strip() for c in row.strip().strip("|").split("|")])
            return rows
    raise SystemExit(f"table not found: {header_start}")


def line_after(lines, marker, offset=2):
    for i, line in enumerate(lines):
        if line.startswith(marker):
            return lines[i + offset] if offset else line
    raise SystemExit(f"marker not found: {marker}")


def unquote(text):
    return text.strip().strip('"').rstrip()


def split_codes(text):
    return [unquote(c) for c in text.rstrip(".").split(",")]


def main():
    atomic_doc = open(sys.argv[1], encoding="utf-8").read().splitlines()
    pair_doc = open(sys.argv[2], encoding="utf-8").read().splitlines()
    out = []

    # ---- atomic properties ---------------------------------------------------
    codes = split_codes(line_after(atomic_doc, "The 183 codes in table order", 1))
    assert len(codes) == 183, len(codes)
    out.append(["codes", "atomic_properties"] + codes)
    for r in table_rows(atomic_doc, "| No. | `Ion`"):
        out.append(["atomic", r[0], unquote(r[1])] + r[2:])
    kr = line_after(atomic_doc, '"KR-0" (record 77)', 0)
    m = re.search(r"`Oxidation_State` (\S+), `Radius` (\S+) and `Softness` ([0-9.]*[0-9])", kr)
    for field, value in zip(("oxidation_state", "radius", "softness"), m.groups()):
        out.append(["stated", "77", "KR-0", field, value])

    # ---- BVEL ----------------------------------------------------------------
    start = atomic_doc.index("The codes, by index:")
    codes = []
    for line in atomic_doc[start + 2:]:
        m = re.match(r"- (\d+) to (\d+): (.*)$", line)
        if not m:
            break
        part = split_codes(m.group(3))
        assert len(part) == int(m.group(2)) - int(m.group(1)) + 1
        codes += part
    assert len(codes) == 132, len(codes)
    out.append(["codes", "bvel"] + codes)
    for r in table_rows(atomic_doc, "| index | `Cation_Code`"):
        out.append(["bvel", r[0], unquote(r[1])] + r[2:])

    # ---- bond-valence table ----------------------------------------------------
    start = next(i for i, l in enumerate(pair_doc) if l.startswith("Row keys."))
    row43 = next(l for l in pair_doc if l.startswith("- Row 43 bears the code"))
    code43 = re.search(r'code "([^"]+)"', row43).group(1)
    codes = []
    for line in pair_doc[start + 2:]:
        m = re.match(r"- rows? (\d+)(?:-(\d+))?: (.*)$", line)
        if not m:
            break
        if m.group(2) is None:  # "row 43: under the last heading"
            assert m.group(1) == "43"
            codes.append(code43)
            continue
        part = split_codes(m.group(3))
        assert len(part) == int(m.group(2)) - int(m.group(1)) + 1, line
        codes += part
    assert len(codes) == 247, len(codes)
    out.append(["codes", "bvs"] + codes)

    def bvs_cells(row, code, text):
        out.append(["bvs_row", row, code])
        for cell in text.split(";"):
            anion, values = cell.split(":")
            d0, b0, ref = [v.strip() for v in values.split(",")]
            out.append(["bvs_cell", row, code, unquote(anion), d0, b0, ref])

    for r in table_rows(pair_doc, "| row | code | cells |"):
        bvs_cells(r[0], unquote(r[1]), r[2])
    m = re.search(r'towards "([^"]+)" \(d0 (\S+), B0 (\S+), reference number (\d+)\)', row43)
    bvs_cells("43", code43, f'"{m.group(1)}": {m.group(2)}, {m.group(3)}, {m.group(4)}')

    # ---- anion list ------------------------------------------------------------
    anions = {}
    for r in table_rows(pair_doc, "| k | code | k | code |"):
        anions[int(r[0])] = unquote(r[1])
        anions[int(r[2])] = unquote(r[3])
    radii_line = next(l for l in pair_doc if l.startswith("`BVS_Anion_Radii`"))
    radii = re.search(r"anion k of `BVS_Anions`: ([0-9., ]+)\.", radii_line).group(1).split(", ")
    assert len(anions) == 14 and len(radii) == 14
    for k in range(1, 15):
        out.append(["anion", str(k), anions[k], radii[k - 1]])

    # ---- soft bond-valence table ---------------------------------------------
    line = next(l for l in pair_doc if l.startswith("Codes of rows 1 to 168, in row order: "))
    text = line[len("Codes of rows 1 to 168, in row order: "):]
    codes = split_codes(text[:text.index(". ")])
    assert len(codes) == 168, len(codes)
    out.append(["codes", "soft_bvs"] + codes)
    seen = set()
    for r in table_rows(pair_doc, "| Row | Code | Anion | `R0`"):
        if r[0] not in seen:
            out.append(["soft_row", r[0], r[1]])
            seen.add(r[0])
        out.append(["soft_cell"] + r)

    # ---- oxidation states ------------------------------------------------------
    for r in table_rows(pair_doc, "| Z | Element | Usual states"):
        for kind, states in (("usual", r[2]), ("reported", r[3])):
            out.append([kind, r[0]] + ([] if states == "none" else states.split()))

    # ---- electronegativities ---------------------------------------------------
    for r in table_rows(pair_doc, "| Z | Element | Value |"):
        for k in range(0, len(r), 3):
            out.append(["electroneg", r[k], r[k + 2]])

    for item in out:
        print("\t".join(item))


if __name__ == "__main__":
    main()
