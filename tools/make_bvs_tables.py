#!/usr/bin/env python3
"""Writes the data sources of the bond-valence tables.

    tools/make_bvs_tables.py DATA_DIR

DATA_DIR holds the five tab-separated files of the bond-valence data set:
atomic_properties.tsv, bvel_parameters.tsv, bvs_parameters.tsv,
soft_bvs_parameters.tsv and bv_references.tsv (their README gives the sources
and the gaps). The oxidation states and electronegativities have no file: they
are transcribed below, in ELEMENTS.

Writes, in the repository this script belongs to:
  src/tables/bvs_atomic_properties_data.cpp   Atomic_Properties_Table rows
  src/tables/bvs_bvel_data.cpp                BVEL_Table rows
  src/tables/bvs_pair_data.cpp                BVS_Table rows, BVS_Anions, BVS_Anion_Radii
  src/tables/bvs_soft_pair_data.cpp           Soft_BVS_Table rows
  src/tables/bvs_element_data.cpp             oxidation states, electronegativities
  src/bonds/bv_references_data.cpp            BV_References

Every number is written as its decimal text, as a single-precision literal, so
each value is the float nearest that decimal. Running the script twice gives
the same files.
"""
import csv
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The anions of the per-anion columns, in column order, with their radii.
ANIONS = ["O-2", "F-1", "CL-1", "BR-1", "I-1", "S-2", "SE-2", "TE-2",
          "N-3", "P-3", "AS-3", "H-1", "O-1", "SE-1"]
ANION_RADII = ["1.40", "1.19", "1.67", "1.95", "2.16", "1.84", "1.98", "2.21",
               "1.71", "2.12", "2.22", "2.08", "1.35", "1.80"]

# Per element (Z, symbol, Pauling electronegativity, usual oxidation states,
# reported oxidation states). States in slot order; "none" for no state;
# electronegativity 0 where none is tabulated. Ku and Ha are the symbols of the
# element table for Z 104 and 105; 106 to 108 have no symbol there ("-").
ELEMENTS = """
1   H  2.20 | -1 1                    | -1 1
2   He 0    | none                    | none
3   Li 0.98 | 1                       | 1
4   Be 1.57 | 2 1                     | 1 2
5   B  2.04 | 3 1                     | -5 -1 1 2 3
6   C  2.55 | -4 -3 -2 -1 1 2 3 4     | -4 -3 -2 -1 1 2 3 4
7   N  3.04 | -3 3 5                  | -3 -2 -1 1 2 3 4 5
8   O  3.44 | -2                      | -2 -1 1 2
9   F  3.98 | -1                      | -1
10  Ne 0    | none                    | none
11  Na 0.93 | 1                       | -1 1
12  Mg 1.31 | 2                       | 1 2
13  Al 1.61 | 3                       | -2 -1 1 2 3
14  Si 1.90 | -4 4                    | -4 -3 -2 -1 1 2 3 4
15  P  2.19 | -3 3 5                  | -3 -2 -1 1 2 3 4 5
16  S  2.58 | -2 2 4 6                | -2 -1 1 2 3 4 5 6
17  Cl 3.16 | -1 1 3 5 7              | -1 1 2 3 4 5 6 7
18  Ar 0    | none                    | none
19  K  0.82 | 1                       | -1 1
20  Ca 1.00 | 2                       | -1 1 2
21  Sc 1.36 | 3                       | 1 2 3
22  Ti 1.54 | 4                       | -2 -1 1 2 3 4
23  V  1.63 | 5                       | -3 -1 1 2 3 4 5
24  Cr 1.66 | 3 6                     | -4 -2 -1 1 2 3 4 5 6
25  Mn 1.55 | 2 4 7                   | -3 -2 -1 1 2 3 4 5 6 7
26  Fe 1.83 | 2 3 6                   | -4 -2 -1 1 2 3 4 5 6
27  Co 1.88 | 2 3                     | -3 -1 1 2 3 4 5
28  Ni 1.91 | 2                       | -2 -1 1 2 3 4
29  Cu 1.90 | 2                       | -2 1 2 3 4
30  Zn 1.65 | 2                       | -2 1 2
31  Ga 1.81 | 3                       | -5 -4 -2 -1 1 2 3
32  Ge 2.01 | -4 2 4                  | -4 -3 -2 -1 1 2 3 4
33  As 2.18 | -3 3 5                  | -3 -2 -1 1 2 3 4 5
34  Se 2.55 | -2 2 4 6                | -2 -1 1 2 3 4 5 6
35  Br 2.96 | -1 1 3 5                | -1 1 3 4 5 7
36  Kr 3.00 | 2                       | 2
37  Rb 0.82 | 1                       | -1 1
38  Sr 0.95 | 2                       | 1 2
39  Y  1.22 | 3                       | 1 2 3
40  Zr 1.33 | 4                       | -2 1 2 3 4
41  Nb 1.60 | 5                       | -3 -1 1 2 3 4 5
42  Mo 2.16 | 4 6                     | -4 -2 -1 1 2 3 4 5 6
43  Tc 1.90 | 4 7                     | -3 -1 1 2 3 4 5 6 7
44  Ru 2.20 | 3 4                     | -4 -2 1 2 3 4 5 6 7 8
45  Rh 2.28 | 3                       | -3 -1 1 2 3 4 5 6
46  Pd 2.20 | 2 4                     | 1 2 3 4 5 6
47  Ag 1.93 | 1                       | -2 -1 1 2 3 4
48  Cd 1.69 | 2                       | -2 1 2
49  In 1.78 | 3                       | -5 -2 -1 1 2 3
50  Sn 1.96 | -4 2 4                  | -4 -3 -2 -1 1 2 3 4
51  Sb 2.05 | -3 3 5                  | -3 -2 -1 1 2 3 4 5
52  Te 2.10 | -2 2 4 6                | -2 -1 1 2 3 4 5 6
53  I  2.66 | -1 1 3 5 7              | -1 1 3 4 5 6 7
54  Xe 2.60 | none                    | 2 4 6 8
55  Cs 0.79 | 1                       | -1 1
56  Ba 0.89 | 2                       | 1 2
57  La 1.10 | 3                       | 1 2 3
58  Ce 1.12 | 3 4                     | 2 3 4
59  Pr 1.13 | 3                       | 2 3 4
60  Nd 1.14 | 3                       | 2 3 4
61  Pm 1.13 | 3                       | 2 3
62  Sm 1.17 | 3                       | 2 3
63  Eu 1.20 | 2 3                     | 2 3
64  Gd 1.20 | 3                       | 1 2 3
65  Tb 1.10 | 3                       | 1 2 3 4
66  Dy 1.22 | 3                       | 2 3 4
67  Ho 1.23 | 3                       | 2 3
68  Er 1.24 | 3                       | 2 3
69  Tm 1.25 | 3                       | 2 3
70  Yb 1.10 | 3                       | 2 3
71  Lu 1.27 | 3                       | 2 3
72  Hf 1.30 | 4                       | -2 1 2 3 4
73  Ta 1.50 | 5                       | -3 -1 1 2 3 4 5
74  W  2.36 | 4 6                     | -4 -2 -1 1 2 3 4 5 6
75  Re 1.90 | 4                       | -3 -1 1 2 3 4 5 6 7
76  Os 2.20 | 4                       | -4 -2 -1 1 2 3 4 5 6 7 8
77  Ir 2.20 | 3 4                     | -3 -1 1 2 3 4 5 6 7 8 9
78  Pt 2.28 | 2 4                     | -3 -2 -1 1 2 3 4 5 6
79  Au 2.54 | 3                       | -3 -2 -1 1 2 3 5
80  Hg 2.00 | 1 2                     | -2 1 2 4
81  Tl 1.62 | 1 3                     | -5 -2 -1 1 2 3
82  Pb 1.87 | 2 4                     | -4 -2 -1 1 2 3 4
83  Bi 2.02 | 3                       | -3 -2 -1 1 2 3 4 5
84  Po 2.00 | -2 2 4                  | -2 2 4 5 6
85  At 2.20 | -1 1                    | -1 1 3 5 7
86  Rn 2.20 | 2                       | 2 6
87  Fr 0.70 | 1                       | 1
88  Ra 0.90 | 2                       | 2
89  Ac 1.10 | 3                       | 2 3
90  Th 1.30 | 4                       | 1 2 3 4
91  Pa 1.50 | 5                       | 2 3 4 5
92  U  1.38 | 6                       | 1 2 3 4 5 6
93  Np 1.36 | 5                       | 2 3 4 5 6 7
94  Pu 1.28 | 4                       | 1 2 3 4 5 6 7 8
95  Am 1.13 | 3                       | 2 3 4 5 6 7 8
96  Cm 1.28 | 3                       | 2 3 4 6
97  Bk 1.30 | 3                       | 2 3 4
98  Cf 1.30 | 3                       | 2 3 4
99  Es 1.30 | 3                       | 2 3 4
100 Fm 1.30 | 3                       | 2 3
101 Md 1.30 | 3                       | 2 3
102 No 1.30 | 2                       | 2 3
103 Lr 1.30 | 3                       | 3
104 Ku 0    | 4                       | 4
105 Ha 0    | 5                       | 5
106 -  0    | 6                       | 6
107 -  0    | 7                       | 7
108 -  0    | 8                       | 8
"""


def read_tsv(name):
    with open(os.path.join(sys.argv[1], name), newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def real(text):
    """The decimal text as a single-precision literal; empty text is 0."""
    text = text.strip() or "0"
    if not any(c in text for c in ".eE"):
        text += ".0"
    return text + "f"


def integer(text):
    return str(int(text.strip() or "0"))


def cstr(text):
    assert '"' not in text and "\\" not in text, text
    return '"' + text + '"'


def reals(values):
    return "{" + ", ".join(real(v) for v in values) + "}"


def integers(values):
    return "{" + ", ".join(integer(v) for v in values) + "}"


HEADER = "// Generated by tools/make_bvs_tables.py; edit the generator, not this file.\n"


def write(path, text):
    with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
        f.write(text)


def atomic_properties():
    rows = read_tsv("atomic_properties.tsv")
    assert len(rows) == 183
    lines = [HEADER, """// Ions of the bond-valence energy-landscape and soft bond-valence calculations:
// atomic number, ion code, charge, element oxidation state, atomic mass,
// principal quantum number, periodic group (1 to 8), block, effective radius
// (angstrom) and softness. Values from the unitary file of the soft
// bond-valence parameter set of H. Chen and S. Adams (IUCrJ 4 (2017) 614-625),
// except the 25 rows this library fixes itself (the hydrogen rows, LI+1, B+3,
// C+4, the anions, O+6, AR-0, FE+3, LA+3, TB+4, LU+3, U+6 and the two
// pseudo-ions NH+1 and DU-1) and the corrections listed with the data set (KR-0
// radius 0, TA+4 mass, Se and Te element oxidation state 6).
#include "tables/bvs_table_data.h"

namespace TNVL_BVS_Parameter_Tables::Data {

constexpr std::array<Atomic_Properties_Type, Atomic_Properties_Count> Atomic_Properties_Rows = {{
    // Z, Ion, Oxidation_State, Element_Oxidation_State, Atomic_Mass,
    // Principal_Quantum_Number, Periodic_Group, Block, Radius, Softness"""]
    for k, r in enumerate(rows, 1):
        assert int(r["row"]) == k
        lines.append(f"    {{{integer(r['z'])}, {cstr(r['ion'])}, {integer(r['oxidation_state'])}, "
                     f"{integer(r['element_oxidation_state'])}, {real(r['atomic_mass'])}, "
                     f"{integer(r['principal_quantum_number'])}, {integer(r['periodic_group'])}, "
                     f"{integer(r['block'])}, {real(r['radius'])}, {real(r['softness'])}}},  // {k}")
    lines.append("""}};

}  // namespace TNVL_BVS_Parameter_Tables::Data
""")
    write("src/tables/bvs_atomic_properties_data.cpp", "\n".join(lines))


def bvel():
    rows = read_tsv("bvel_parameters.tsv")
    assert len(rows) == 132
    lines = [HEADER, """// Morse parameters of 132 cations with the oxide anion, for bond-valence
// energy landscapes: code, Nc, R0, cut-off, D0, Rmin, alpha and the number of
// the source text (33). R0, b = 1/alpha, Nc and the cut-off are the cation-O(-2)
// pairs of the soft bond-valence parameter set of H. Chen and S. Adams (IUCrJ
// 4 (2017) 614-625); D0 and Rmin follow from them by the relation of that set.
// Nine records (H+1, C+2, N+5, NH4+1, FE+3, PT+2, TL+3, CS+1, W+6) are fixed
// by this library itself.
#include "tables/bvs_table_data.h"

namespace TNVL_BVS_Parameter_Tables::Data {

constexpr std::array<BVEL_Parameters_Type, BVEL_Count> BVEL_Rows = {{
    // Cation_Code, Nc, R0, Cutoff, D0, Rmin, Alpha, Reference"""]
    for k, r in enumerate(rows, 1):
        assert int(r["index"]) == k
        values = [r[f] for f in ("nc", "r0", "cutoff", "d0", "rmin", "alpha")]
        if not any(v.strip() for v in values):
            lines.append(f"    // {r['cation_code']}: no published O(-2) pair; the record keeps its code and source.")
        lines.append(f"    {{{cstr(r['cation_code'])}, " + ", ".join(real(v) for v in values) +
                     f", {integer(r['reference'])}}},  // {k}")
    lines.append("""}};

}  // namespace TNVL_BVS_Parameter_Tables::Data
""")
    write("src/tables/bvs_bvel_data.cpp", "\n".join(lines))


def cells_by_row(rows, count):
    table = []
    for r in rows:
        k = int(r["row"])
        if k > len(table):
            assert k == len(table) + 1
            table.append((r["cation"], []))
        assert r["cation"] == table[-1][0]
        assert r["anion"] == ANIONS[int(r["anion_col"]) - 1]
        assert int(r["anion_col"]) == len(table[-1][1]) + 1
        table[-1][1].append(r)
    assert len(table) == count and all(len(c) == 14 for _, c in table)
    return table


def bvs():
    table = cells_by_row(read_tsv("bvs_parameters.tsv"), 247)
    lines = [HEADER, """// Bond-valence parameters d0 and B0 (s = exp((d0 - d)/B0), angstrom) of 247
// cations towards the 14 anions of BVS_Anions, with the number of the source
// text of each pair in BV_References. A cell without a pair holds d0 0, B0
// 0.37 and source 0. The pairs come from I. D. Brown's Accumulated table of
// bond valence parameters (bvparm2011.cif, 2011-06-01; the lines of the
// sources up to its 2004 update, first line per cation and anion), except the
// rows and values this library fixes itself. The accumulated table may be
// used and distributed without fee for non-profit purposes with its notice:
// (c) I. David Brown, Brockhouse Institute for Materials Research, McMaster
// University, Hamilton, Ontario, Canada.
//
// Not available: rows BI+2 and SN+3 hold no pair (no published value); the
// TC+7 and W+5 oxide pairs come from sources outside BV_References and carry
// source 0.
#include "tables/bvs_table_data.h"

namespace TNVL_BVS_Parameter_Tables {

const std::array<Ion_Code_Type, BVS_Anion_Count> BVS_Anions = {
    """ + ", ".join(cstr(a) for a in ANIONS) + """};
const std::array<float, BVS_Anion_Count> BVS_Anion_Radii = """ + reals(ANION_RADII) + """;

}  // namespace TNVL_BVS_Parameter_Tables

namespace TNVL_BVS_Parameter_Tables::Data {

constexpr std::array<BVS_Parameters_Type, BVS_Count> BVS_Rows = {{
    // Cation_Code, then per anion column: D0, B0, Reference"""]
    for k, (code, cells) in enumerate(table, 1):
        if k == 43:
            lines.append("    // Row 43 repeats the code of row 38 and stands out of order; a search")
            lines.append("    // takes row 38 first, so this row is never found. Kept as compiled.")
        if k in (211, 236):
            lines.append("    // The O-2 pair's source is not among the texts of BV_References: source 0.")
        lines.append(f"    {{{cstr(code)},  // {k}")
        lines.append("     " + reals(c["d0"] for c in cells) + ",")
        lines.append("     " + reals(c["b0"] for c in cells) + ",")
        lines.append("     " + integers(c["reference"] for c in cells) + "},")
    lines.append("""}};

namespace {
// Every source number names a text of BV_References, and every cell without a
// pair holds d0 0, B0 0.37 and source 0.
constexpr bool cells_hold() {
  for (const BVS_Parameters_Type& r : BVS_Rows)
    for (int k = 0; k < BVS_Anion_Count; ++k) {
      if (r.Reference[k] < 0 || r.Reference[k] > 36 || r.B0[k] == 0.0f) return false;
      if (r.D0[k] == 0.0f && (r.B0[k] != 0.37f || r.Reference[k] != 0)) return false;
    }
  return true;
}
static_assert(cells_hold());
}  // namespace

}  // namespace TNVL_BVS_Parameter_Tables::Data
""")
    write("src/tables/bvs_pair_data.cpp", "\n".join(lines))


def soft_bvs():
    table = cells_by_row(read_tsv("soft_bvs_parameters.tsv"), 168)
    lines = [HEADER, """// Soft bond-valence parameters of 168 cations towards the anions of
// BVS_Anions: R0 and b (angstrom), the average coordination number Nc (0 where
// none is tabulated), the cut-off distance (angstrom) and the number of the
// source text in BV_References (33 to 35). An empty cell holds zeros. Values
// from the binary file of the soft bond-valence parameter set of H. Chen and
// S. Adams (IUCrJ 4 (2017) 614-625), a later release than the one this table
// was first compiled from, except the rows and values this library fixes
// itself; Nc is rounded to 3 decimals.
#include "tables/bvs_table_data.h"

namespace TNVL_BVS_Parameter_Tables::Data {

constexpr std::array<Soft_BVS_Parameters_Type, Soft_BVS_Count> Soft_BVS_Rows = {{
    // Cation_Code, then per anion column: R0, B0, Nc, Cutoff, Reference"""]
    for k, (code, cells) in enumerate(table, 1):
        lines.append(f"    {{{cstr(code)},  // {k}")
        for field in ("r0", "b0", "nc", "cutoff"):
            lines.append("     " + reals(c[field] for c in cells) + ",")
        lines.append("     " + integers(c["reference"] for c in cells) + "},")
    lines.append("""}};

namespace {
// A cell holds a pair (R0 and b positive, source 33 to 35) or only zeros.
constexpr bool cells_hold() {
  for (const Soft_BVS_Parameters_Type& r : Soft_BVS_Rows)
    for (int k = 0; k < BVS_Anion_Count; ++k) {
      bool pair = r.R0[k] > 0.0f && r.B0[k] > 0.0f && r.Reference[k] >= 33 && r.Reference[k] <= 35;
      bool empty = r.R0[k] == 0.0f && r.B0[k] == 0.0f && r.Nc[k] == 0.0f && r.Cutoff[k] == 0.0f &&
                   r.Reference[k] == 0;
      if (!pair && !empty) return false;
    }
  return true;
}
static_assert(cells_hold());
}  // namespace

}  // namespace TNVL_BVS_Parameter_Tables::Data
""")
    write("src/tables/bvs_soft_pair_data.cpp", "\n".join(lines))


def elements():
    usual, reported, electroneg = [], [], []
    for line in ELEMENTS.strip().splitlines():
        head, u, r = (p.strip() for p in line.split("|"))
        z, symbol, x = head.split()
        assert int(z) == len(usual) + 1
        u = [] if u == "none" else u.split()
        r = [] if r == "none" else r.split()
        assert len(u) <= 8 and len(r) <= 11 and "0" not in u + r
        usual.append((z, symbol, u + ["0"] * (8 - len(u))))
        reported.append((z, symbol, r + ["0"] * (11 - len(r))))
        electroneg.append((z, symbol, x))
    assert len(usual) == 108
    lines = [HEADER, """// Per element, by atomic number 1 to 108: the usual and the reported
// oxidation states, in the slot order the charge assignment reads them (slots
// after the last state hold 0, which is never a state), and the Pauling-scale
// electronegativities (0 where none is tabulated). Each electronegativity is
// the single-precision number nearest its figure, widened exactly to double.
#include "tables/bvs_table_data.h"

namespace TNVL_BVS_Parameter_Tables::Data {

constexpr std::array<std::array<int, Usual_State_Slots>, Max_Atomic_Number> Usual_State_Rows = {{"""]
    for z, symbol, s in usual:
        lines.append(f"    {integers(s)},  // {z} {symbol}")
    lines.append("""}};

constexpr std::array<std::array<int, Reported_State_Slots>, Max_Atomic_Number> Reported_State_Rows = {{""")
    for z, symbol, s in reported:
        lines.append(f"    {integers(s)},  // {z} {symbol}")
    lines.append("""}};

constexpr std::array<double, Max_Atomic_Number> Electronegativity_Rows = {""")
    for z, symbol, x in electroneg:
        lines.append(f"    {real(x)},  // {z} {symbol}")
    lines.append("""};

namespace {
// Readers stop at the first 0 or read every slot, so a 0 may only trail.
template <std::size_t Slots>
constexpr bool zeros_trail(const std::array<std::array<int, Slots>, Max_Atomic_Number>& rows) {
  for (const auto& row : rows)
    for (std::size_t s = 1; s < Slots; ++s)
      if (row[s - 1] == 0 && row[s] != 0) return false;
  return true;
}
static_assert(zeros_trail(Usual_State_Rows) && zeros_trail(Reported_State_Rows));
}  // namespace

}  // namespace TNVL_BVS_Parameter_Tables::Data
""")
    write("src/tables/bvs_element_data.cpp", "\n".join(lines))


def references():
    rows = read_tsv("bv_references.tsv")
    assert [int(r["number"]) for r in rows] == list(range(37))
    lines = [HEADER, """// Sources of the tabulated bond-valence parameters, by the number the tables
// carry. Text 0 stands for parameters without a literature source. Texts 1 to
// 27 follow the list of references of I. D. Brown's Accumulated table of bond
// valence parameters (keys a to aa); texts 3, 6, 8, 14, 21, 22, 24, 25 and 28
// to 32 are carried by no pair of the tables.
#include "bonds/bvs_energy_calc.h"

namespace TNVL_BVS_Energy_Calc {

const std::array<std::string_view, BV_Reference_Count> BV_References = {"""]
    for r in rows:
        assert len(r["text"]) <= 80
        lines.append(f"    {cstr(r['text'])},  // {r['number']}")
    lines.append("""};

}  // namespace TNVL_BVS_Energy_Calc
""")
    write("src/bonds/bv_references_data.cpp", "\n".join(lines))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    atomic_properties()
    bvel()
    bvs()
    soft_bvs()
    elements()
    references()


if __name__ == "__main__":
    main()
