#!/usr/bin/python3
"""Writes the textbook structures in other settings, as other programs write
them, and a larger generated set for list-mode runs.

    /usr/bin/python3 tools/make_setting_structures.py

Metamorphic set (tests/data/structures/metamorphic/): every textbook
structure in every setting of its space group that gemmi's table lists
(other origin, axes, cell choice, axis permutation; the cell and the
coordinates carried over by the change of basis) and in P 1 with every atom
of the cell listed. Each file is a CIF as pymatgen's CifWriter writes one:
the bare symbol of the setting ("Fd-3m", "R-3c") and that setting's full
operator loop. metamorphic.txt lists "file original setting" per line.

Generated set (tests/data/structures/generated/): P 1 supercells of some
textbook structures and cells with one element substituted (the parent's
cell and coordinates kept), each substituted cell written in every setting
of its group and in P 1 as well. generated.buf lists the whole set, the
metamorphic files first, one structure file per line relative to
tests/data/structures/, as the program's list mode reads it.

Deterministic: no randomness, fixed formats, sorted outputs.
"""

import os
import re
import sys

import gemmi
import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "structures")
TEXTBOOK = os.path.join(ROOT, "textbook")
METAMORPHIC = os.path.join(ROOT, "metamorphic")
GENERATED = os.path.join(ROOT, "generated")

# The textbook structures the charge assignment treats (mg3o4 is its error
# case and stays out).
ORIGINALS = ["nacl", "mgo", "rutile", "corundum", "spinel", "srtio3", "licoo2",
             "caf2", "zno", "batio3", "hematite", "magnetite"]

# P 1 supercells (parent, multiples along a, b, c).
SUPERCELLS = [(name, n) for name in ["nacl", "mgo", "caf2", "srtio3", "batio3", "zno", "rutile"]
              for n in [(2, 1, 1), (1, 2, 1), (1, 1, 2), (2, 2, 1), (1, 2, 2), (2, 2, 2)]] + \
             [(name, n) for name in ["corundum", "hematite", "licoo2"]
              for n in [(2, 1, 1), (1, 1, 2), (2, 2, 1)]] + \
             [("spinel", (2, 1, 1)), ("magnetite", (2, 1, 1))]

# Substituted cells (parent, {old element: new element}); the parent's
# geometry is kept. Chemically sensible: the same charge on the same site.
SUBSTITUTIONS = [
    ("mgo", {"Mg": m}) for m in ["Ni", "Co", "Zn", "Ca", "Sr", "Ba", "Mn", "Cd", "Fe"]] + [
    ("nacl", {"Na": a, "Cl": x}) for a, x in [("Li", "F"), ("Na", "F"), ("K", "Cl"), ("K", "Br"),
                                             ("Na", "Br"), ("Rb", "Cl"), ("Li", "Cl"), ("Ag", "Cl")]] + [
    ("srtio3", {"Sr": "Ca"}), ("srtio3", {"Sr": "Ba"}), ("srtio3", {"Ti": "Zr"}),
    ("srtio3", {"Ti": "Sn"}), ("srtio3", {"Sr": "Ba", "Ti": "Zr"}), ("srtio3", {"Sr": "Pb"}),
    ("batio3", {"Ba": "Pb"}), ("batio3", {"Ba": "Sr"}),
    ("corundum", {"Al": "Ga"}), ("corundum", {"Al": "Cr"}), ("corundum", {"Al": "V"}),
    ("corundum", {"Al": "Fe"}),
    ("hematite", {"Fe": "Cr"}), ("hematite", {"Fe": "Ga"}), ("hematite", {"Fe": "Al"}),
    ("rutile", {"Ti": "Sn"}), ("rutile", {"Ti": "Ge"}), ("rutile", {"Ti": "Pb"}),
    ("rutile", {"Ti": "Ru"}), ("rutile", {"Ti": "Mn"}),
    ("caf2", {"Ca": "Sr"}), ("caf2", {"Ca": "Ba"}), ("caf2", {"Ca": "Cd"}),
    ("caf2", {"Ca": "Ce", "F": "O"}), ("caf2", {"Ca": "Th", "F": "O"}),
    ("zno", {"Zn": "Be"}), ("zno", {"O": "S"}), ("zno", {"Zn": "Cd", "O": "S"}),
    ("zno", {"Zn": "Ga", "O": "N"}), ("zno", {"Zn": "Al", "O": "N"}),
    ("licoo2", {"Co": "Ni"}), ("licoo2", {"Co": "Cr"}), ("licoo2", {"Li": "Na"}),
    ("spinel", {"Mg": "Zn"}), ("spinel", {"Al": "Cr"}), ("spinel", {"Mg": "Co"}),
    ("spinel", {"Mg": "Ni"}), ("spinel", {"Mg": "Zn", "Al": "Fe"}),
]


def parse_cif(path):
    block = gemmi.cif.read_file(path).sole_block()
    st = gemmi.make_small_structure_from_block(block)
    cell = [st.cell.a, st.cell.b, st.cell.c, st.cell.alpha, st.cell.beta, st.cell.gamma]
    hm = block.find_value("_symmetry_space_group_name_H-M")
    sg = gemmi.find_spacegroup_by_name(gemmi.cif.as_string(hm))
    sites = []
    for site in st.sites:
        sites.append((site.label, site.element.name, np.array([site.fract.x, site.fract.y, site.fract.z])))
    return cell, sg, sites


def metric(cell):
    a, b, c, al, be, ga = cell
    ca, cb, cg = (np.cos(np.radians(x)) for x in (al, be, ga))
    return np.array([[a * a, a * b * cg, a * c * cb],
                     [a * b * cg, b * b, b * c * ca],
                     [a * c * cb, b * c * ca, c * c]])


def cell_of(g):
    a, b, c = np.sqrt(np.diag(g))
    al = np.degrees(np.arccos(g[1, 2] / (b * c)))
    be = np.degrees(np.arccos(g[0, 2] / (a * c)))
    ga = np.degrees(np.arccos(g[0, 1] / (a * b)))
    return [a, b, c, al, be, ga]


def basis_op(sg):
    """The change of basis of the setting as x_setting = M x_reference + m."""
    op = sg.basisop
    m = np.array(op.rot, dtype=float) / gemmi.Op.DEN
    t = np.array(op.tran, dtype=float) / gemmi.Op.DEN
    return m, t


def wrap(x):
    y = np.mod(x, 1.0)
    y[np.abs(y - 1.0) < 1e-9] = 0.0
    y[np.abs(y) < 1e-9] = 0.0
    return y


def same_point(p, q, tol=1e-4):
    d = p - q
    d -= np.round(d)
    return np.all(np.abs(d) < tol)


def orbit(sg, x):
    """The positions of the cell equivalent to x under the group, in a fixed order."""
    out = []
    for op in sg.operations():
        y = wrap(np.array(op.apply_to_xyz(list(x))))
        if not any(same_point(y, z) for z in out):
            out.append(y)
    return out


def transform(cell, sg_from, sites, sg_to):
    """The structure in the setting sg_to of the same group (the reference
    setting between them)."""
    m1, t1 = basis_op(sg_from)
    m2, t2 = basis_op(sg_to)
    # x_ref = M1^-1 (x1 - t1); x2 = M2 x_ref + t2.
    m1i = np.linalg.inv(m1)
    m = m2 @ m1i
    t = t2 - m @ t1
    g1 = metric(cell)
    mi = np.linalg.inv(m)
    g2 = mi.T @ g1 @ mi
    new_sites = [(label, el, wrap(m @ x + t)) for label, el, x in sites]
    return cell_of(g2), new_sites


def cell_atoms(sg, sites):
    out = []
    for label, el, x in sites:
        for k, y in enumerate(orbit(sg, x)):
            out.append((label, el, y))
    return out


def check_same(cell_a, sg_a, sites_a, cell_b, sg_b, sites_b):
    """The cells hold the same atoms per volume, and every operator of b maps
    b's cell contents onto themselves (a consistent change of basis)."""
    va = np.sqrt(np.linalg.det(metric(cell_a)))
    vb = np.sqrt(np.linalg.det(metric(cell_b)))
    na = len(cell_atoms(sg_a, sites_a))
    nb = len(cell_atoms(sg_b, sites_b))
    assert abs(na / va - nb / vb) < 1e-6 * na / va, (na, va, nb, vb)
    atoms = cell_atoms(sg_b, sites_b)
    for op in sg_b.operations():
        for _, el, x in atoms:
            y = np.array(op.apply_to_xyz(list(x)))
            assert any(e == el and same_point(y, z) for _, e, z in atoms), (sg_b.xhm(), el, x)


def bare_symbol(sg):
    """The symbol as CifWriter writes it: no blanks, no origin or axes mark;
    the trailing 1s of a monoclinic full symbol dropped for the standard cell."""
    return sg.hm.replace(" ", "")


def op_text(op):
    return ", ".join(op.triplet().split(","))


def number(v):
    return "%.8f" % (0.0 if abs(v) < 5e-9 else v)


def write_cif(path, name, comment, cell, sg, sites):
    """A CIF in CifWriter's layout; sg None means P 1 with the sites as given."""
    lines = ["# " + c for c in comment]
    lines.append("data_" + name)
    symbol = "P1" if sg is None else bare_symbol(sg)
    lines.append("_symmetry_space_group_name_H-M   " + ("'%s'" % symbol if " " in symbol else symbol))
    for item, v in zip(["a", "b", "c"], cell[:3]):
        lines.append("_cell_length_%s   %s" % (item, number(v)))
    for item, v in zip(["alpha", "beta", "gamma"], cell[3:]):
        lines.append("_cell_angle_%s   %s" % (item, number(v)))
    lines.append("_symmetry_Int_Tables_number   %d" % (1 if sg is None else sg.number))
    lines.append("loop_")
    lines.append(" _symmetry_equiv_pos_site_id")
    lines.append(" _symmetry_equiv_pos_as_xyz")
    ops = [gemmi.Op("x,y,z")] if sg is None else list(sg.operations())
    for k, op in enumerate(ops):
        lines.append("  %d  '%s'" % (k + 1, op_text(op)))
    lines.append("loop_")
    lines.append(" _atom_site_type_symbol")
    lines.append(" _atom_site_label")
    lines.append(" _atom_site_symmetry_multiplicity")
    lines.append(" _atom_site_fract_x")
    lines.append(" _atom_site_fract_y")
    lines.append(" _atom_site_fract_z")
    lines.append(" _atom_site_occupancy")
    for label, el, x in sites:
        mult = 1 if sg is None else len(orbit(sg, x))
        lines.append("  %s  %s  %d  %s  %s  %s  1" % (el, label, mult, number(x[0]), number(x[1]),
                                                        number(x[2])))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def p1_sites(sg, sites, multiples=(1, 1, 1)):
    """Every atom of the (super)cell, labelled per element in order."""
    count = {}
    out = []
    na, nb, nc = multiples
    for _, el, y in cell_atoms(sg, sites):
        for i in range(na):
            for j in range(nb):
                for k in range(nc):
                    count[el] = count.get(el, 0) + 1
                    z = (y + np.array([i, j, k])) / np.array([na, nb, nc], dtype=float)
                    out.append(("%s%d" % (el, count[el]), el, z))
    return out


def settings_of(number):
    return [sg for sg in gemmi.spacegroup_table() if sg.number == number]


def setting_tag(sg):
    """A file-name tag for the setting: its origin, axes or permutation mark."""
    tag = sg.ext.strip("\x00") or sg.qualifier or "std"
    tag = tag.replace("-", "m")
    return re.sub(r"[^A-Za-z0-9]", "", tag).lower()


def variants(name, cell, sg, sites, source_comment, directory, listing):
    """The structure in every setting of its group and in P 1."""
    written = []
    for target in settings_of(sg.number):
        new_cell, new_sites = transform(cell, sg, sites, target)
        check_same(cell, sg, sites, new_cell, target, new_sites)
        file = "%s_%s.cif" % (name, setting_tag(target))
        comment = source_comment + ["Written in the setting %s (Hall %s) with its %d operators." %
                                    (target.xhm(), target.hall, len(list(target.operations())))]
        write_cif(os.path.join(directory, file), name, comment, new_cell, target, new_sites)
        written.append(file)
    file = "%s_p1.cif" % name
    comment = source_comment + ["Written in P 1 with every atom of the cell listed."]
    write_cif(os.path.join(directory, file), name, comment, cell, None, p1_sites(sg, sites))
    written.append(file)
    for file in written:
        listing.append(file)
    return written


def main():
    os.makedirs(METAMORPHIC, exist_ok=True)
    os.makedirs(GENERATED, exist_ok=True)
    for d in (METAMORPHIC, GENERATED):
        for f in os.listdir(d):
            os.remove(os.path.join(d, f))
    parsed = {n: parse_cif(os.path.join(TEXTBOOK, n + ".cif")) for n in ORIGINALS}

    pairs = []
    meta_files = []
    for n in ORIGINALS:
        cell, sg, sites = parsed[n]
        comment = ["The textbook structure %s.cif (see its source there)." % n,
                   "Made by tools/make_setting_structures.py."]
        files = variants(n, cell, sg, sites, comment, METAMORPHIC, meta_files)
        symbols = [t.xhm() for t in settings_of(sg.number)] + ["P 1"]
        pairs += [(f, n + ".cif", s) for f, s in zip(files, symbols)]
    with open(os.path.join(METAMORPHIC, "metamorphic.txt"), "w", newline="\n") as f:
        f.write("# Each structure file of this folder, the textbook structure it describes\n")
        f.write("# and the setting its operators name.\n")
        f.write("# Made by tools/make_setting_structures.py.\n")
        for a, b, s in pairs:
            f.write("%s %s %s\n" % (a, b, s))

    gen_files = []
    for n, multiples in SUPERCELLS:
        cell, sg, sites = parsed[n]
        name = "%s_%d%d%d" % (n, *multiples)
        super_cell = [cell[0] * multiples[0], cell[1] * multiples[1], cell[2] * multiples[2]] + cell[3:]
        comment = ["A %dx%dx%d P 1 supercell of the textbook structure %s.cif." % (*multiples, n),
                   "Made by tools/make_setting_structures.py."]
        write_cif(os.path.join(GENERATED, name + ".cif"), name, comment, super_cell, None,
                  p1_sites(sg, sites, multiples))
        gen_files.append(name + ".cif")
    for n, swap in SUBSTITUTIONS:
        cell, sg, sites = parsed[n]
        formula_tag = "".join("%s%s" % (k.lower(), v.lower()) for k, v in sorted(swap.items()))
        name = "%s_%s" % (n, formula_tag)
        new_sites = []
        for label, el, x in sites:
            new_el = swap.get(el, el)
            new_sites.append((new_el + label[len(el):], new_el, x))
        comment = ["The textbook structure %s.cif with %s; its cell and coordinates kept." %
                   (n, ", ".join("%s for %s" % (v, k) for k, v in sorted(swap.items()))),
                   "A made-up test structure. Made by tools/make_setting_structures.py."]
        variants(name, cell, sg, new_sites, comment, GENERATED, gen_files)

    with open(os.path.join(GENERATED, "generated.buf"), "w", newline="\n") as f:
        for file in meta_files:
            f.write("metamorphic/%s\n" % file)
        for file in gen_files:
            f.write("generated/%s\n" % file)
    print("metamorphic: %d files, generated: %d files, list: %d" %
          (len(meta_files), len(gen_files), len(meta_files) + len(gen_files)), file=sys.stderr)


if __name__ == "__main__":
    main()
