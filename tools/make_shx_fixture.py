"""Expected values of the SHX reader from python3-cctbx.

Reads tests/data/structures/zns_doped.res with cctbx's
xray.structure.from_shelx and writes tests/data/structures/zns_doped_cctbx.txt:
one line per atom, "label x y z occ ueq b11 b22 b33 b12 b13 b23".

cctbx's occupancy is the chemical occupancy of the site; the file's decoded
factor (what the reader stores in Occ) is that occupancy times the site's
multiplicity over the general multiplicity, which cctbx gives as
scatterer.weight(). ueq is u_iso_or_equiv; the beta values are
2 pi^2 u_star (all 0 for an isotropic atom).

Run: /usr/bin/python3 tools/make_shx_fixture.py
"""
import math
import os

from cctbx import xray

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "structures")


def main():
    xs = xray.structure.from_shelx(filename=os.path.join(DATA, "zns_doped.res"))
    uc = xs.unit_cell()
    with open(os.path.join(DATA, "zns_doped_cctbx.txt"), "w") as f:
        f.write("# label x y z occ ueq b11 b22 b33 b12 b13 b23 (cctbx from_shelx)\n")
        for sc in xs.scatterers():
            beta = [0.0] * 6
            if sc.flags.use_u_aniso():
                beta = [2 * math.pi ** 2 * u for u in sc.u_star]
            values = list(sc.site) + [sc.weight(), sc.u_iso_or_equiv(uc)] + beta
            f.write(sc.label + " " + " ".join(f"{v:.8g}" for v in values) + "\n")


if __name__ == "__main__":
    main()
