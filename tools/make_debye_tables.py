#!/usr/bin/env python3
"""Writes src/math/debye_tables_data.cpp from a tab-separated coefficient file.

    tools/make_debye_tables.py debye_chebyshev.tsv > src/math/debye_tables_data.cpp

The file has one line per coefficient (columns order, k, coefficient): the
Chebyshev coefficients a(0..19), in the convention a(0)/2 + sum a(k) T_k(t),
of D_n(x) + n x / (2 (n + 1)) as a function of t = x^2/8 - 1 on 0 <= x <= 4,
for the Debye functions D_1 ... D_4. The coefficients are written as given.
"""
import csv
import sys


def main(path):
    tables = {}
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            tables.setdefault(int(row["order"]), {})[int(row["k"])] = row["coefficient"]
    assert sorted(tables) == [1, 2, 3, 4]
    out = sys.stdout
    out.write("// Chebyshev coefficients of the Debye functions of orders 1 to 4.\n")
    out.write("//\n")
    out.write("// Table n holds a(0..19), in the convention a(0)/2 + sum a(k) T_k(t), of\n")
    out.write("// D_n(x) + n x / (2 (n + 1)) as a function of t = x^2/8 - 1 on 0 <= x <= 4,\n")
    out.write("// D_n(x) = (n / x^n) times the integral of t^n / (e^t - 1) from 0 to x.\n")
    out.write("// Computed at 60 digits (adaptive quadrature, 96-node Chebyshev-Gauss cosine\n")
    out.write("// sums); a(19) is set to 0. Written by tools/make_debye_tables.py.\n")
    out.write('#include "math/special_functions.h"\n\n')
    out.write("namespace TNVL_Math_General {\n\n")
    out.write("const std::array<std::array<double, 20>, 4> Debye_Chebyshev_Tables = {{\n")
    for order in range(1, 5):
        coeffs = tables[order]
        assert sorted(coeffs) == list(range(20))
        out.write("    // order %d\n    {{\n" % order)
        for k in range(20):
            out.write("        %s,\n" % coeffs[k])
        out.write("    }},\n")
    out.write("}};\n\n")
    out.write("}  // namespace TNVL_Math_General\n")


if __name__ == "__main__":
    main(sys.argv[1])
