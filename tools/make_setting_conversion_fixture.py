#!/usr/bin/python3
"""Writes tests/data/symmetry/setting_conversions.tsv: the operators of the
230 groups (standard settings of setting_operators.tsv, the International
Tables general positions) carried into the conventions ML, KO, BC and ZA by
the setting texts of src/symmetry/setting_transform_table.cpp, computed
exactly with Python fractions.

A text S carries IT coordinates into the convention, x' = S x; an operator
g becomes S g S^-1, and the lattice the images of the old lattice. When the
new cell is not a cell of the lattice (S^-1 e_i not a lattice vector, or a
conjugate rotation not integral) the conversion is marked "fail".

Run once from the repository root:
  /usr/bin/python3 tools/make_setting_conversion_fixture.py
Columns: number, convention, "ok" or "fail", the centring vectors (24ths,
";"-separated, the null vector first), one operator per rotation (9
rotation integers row by row, then the translation in 24ths).
"""
import re
from fractions import Fraction as F

CODES = ["ML", "KO", "BC", "ZA"]


def parse_text(text):
    """'x+z,-x+y+z,-y+z' -> (rotation rows, translation) as Fractions."""
    rows, trans = [], []
    for comp in text.strip().split(","):
        coef = [F(0)] * 3
        const = F(0)
        for sign, num, var in re.findall(r"([+-]?)(\d*(?:/\d+)?)([xyz]?)", comp.replace(" ", "")):
            if not num and not var:
                continue
            s = -1 if sign == "-" else 1
            if var:
                coef["xyz".index(var)] += s * (F(num) if num else 1)
            else:
                const += s * F(num)
        rows.append(coef)
        trans.append(const)
    return rows, trans


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mat_vec(a, v):
    return [sum(a[i][k] * v[k] for k in range(3)) for i in range(3)]


def det(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def inverse(m):
    d = det(m)
    inv = [[F(0)] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            minor = [[m[r][c] for c in range(3) if c != i] for r in range(3) if r != j]
            inv[i][j] = (-1) ** (i + j) * (minor[0][0] * minor[1][1] - minor[0][1] * minor[1][0]) / d
    return inv


def frac_vec(v):
    return tuple(x - (x.numerator // x.denominator) for x in v)


def load_settings():
    """Standard setting of each group number: the row chosen by number."""
    rows = {}
    for line in open("tests/data/symmetry/setting_operators.tsv"):
        f = line.rstrip("\n").split("\t")
        rows.setdefault(int(f[1]), []).append(f)
    chosen = {}
    for number, group_rows in rows.items():
        row = group_rows[1] if ":" in group_rows[0][2] else group_rows[0]
        centring = [tuple(F(int(x), 24) for x in c.split()) for c in row[4].split(";")]
        ops = []
        for o in row[5].split(";"):
            code, *t = o.split()
            r = [[{"+": 1, "-": -1, "0": 0}[code[3 * i + j]] for j in range(3)] for i in range(3)]
            ops.append((r, [F(int(x), 24) for x in t]))
        chosen[number] = (centring, ops)
    return chosen


def load_texts():
    texts = {}
    pattern = re.compile(r'\{"[^"]*", "([^"]*)", "([^"]*)", "([^"]*)", "([^"]*)"\},\s*// (\d+)')
    for m in pattern.finditer(open("src/symmetry/setting_transform_table.cpp").read()):
        texts[int(m.group(5))] = dict(zip(CODES, m.group(1, 2, 3, 4)))
    assert len(texts) == 230
    return texts


def convert(centring, ops, text):
    s, tau = parse_text(text)
    s_inv = inverse(s)
    old_lattice = {frac_vec(c) for c in centring}
    for j in range(3):
        if frac_vec([s_inv[i][j] for i in range(3)]) not in old_lattice:
            return None
    lattice = {(F(0), F(0), F(0))}
    gens = [[s[i][j] for i in range(3)] for j in range(3)] + [mat_vec(s, c) for c in centring]
    grown = True
    while grown:
        grown = False
        for a in list(lattice):
            for g in gens:
                v = frac_vec([a[i] + g[i] for i in range(3)])
                if v not in lattice:
                    lattice.add(v)
                    grown = True
    out = {}
    for r, t in ops:
        for c in centring:
            w = [t[i] + c[i] for i in range(3)]
            r2 = mat_mul(mat_mul(s, r), s_inv)
            if any(x.denominator != 1 for row in r2 for x in row):
                return None
            sw = mat_vec(s, w)
            r2tau = mat_vec(r2, tau)
            t2 = frac_vec([sw[i] + tau[i] - r2tau[i] for i in range(3)])
            key = tuple(int(x) for row in r2 for x in row)
            if key not in out:
                out[key] = t2
    return sorted(lattice), out


def main():
    settings = load_settings()
    texts = load_texts()
    lines = []
    for number in range(1, 231):
        centring, ops = settings[number]
        for code in CODES:
            result = convert(centring, ops, texts[number][code])
            if result is None:
                lines.append(f"{number}\t{code}\tfail\t\t")
                continue
            lattice, out = result
            lat = ";".join(" ".join(str(int(24 * x)) for x in v) for v in lattice)
            op_text = ";".join(" ".join(str(x) for x in key) + " " + " ".join(str(int(24 * x)) for x in t)
                               for key, t in sorted(out.items()))
            lines.append(f"{number}\t{code}\tok\t{lat}\t{op_text}")
    with open("tests/data/symmetry/setting_conversions.tsv", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
