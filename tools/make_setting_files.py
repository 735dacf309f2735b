#!/usr/bin/python3
"""Structure files in every setting of the groups with several settings.

For each of the 24 space groups with two origin choices (both origins), the
7 rhombohedral groups (hexagonal and rhombohedral axes) and the monoclinic
groups 3 to 15 (unique axes b and c, and cell choices 1 to 3 where the group
has them) it makes one structure: a heavy atom (Ba) on a special position and
a light one (O) on the general position. The special position is chosen, where
the setting has one, among those that are not special in the same way in the
default setting of the group's short symbol, so that reading the operators of
the setting as those of the symbol shows. P 21, P c and C c have no special
position: there a second general atom (Ba) takes its place.

Each structure is written three ways, under tests/data/structures/settings/:
  <setting>_bare.cif  as pymatgen's CifWriter writes a structure: the short
                      symbol without origin, axes or cell mark ("Fd-3m",
                      "P2_1/c"), the group number and the operators of the
                      setting; the layout is CifWriter's own (its CifBlock),
                      with the symmetry items and atom rows of the setting;
  <setting>_mark.cif  the symbol with its mark ("F d -3 m :1", "R -3 m :R",
                      "P 1 1 21/b"), no operator loop;
  <setting>_ops.cif   the operators only, no symbol item.
The setting names are <group number>_<origin 1/2, axes H/R, or the monoclinic
unique axis and cell choice, b1 ... c3>.

cell_contents.txt holds per file the atoms per element in the cell
(occupancy weighted) and the setting its symmetry names, in the notation of
the library's settings table (src/symmetry/setting_table.cpp, the first row
whose Hall symbol gives the same operators, with the case the library
writes). The contents come from python3-gemmi (read_small_structure, the
group from the file's operators, or from its symbol where it lists none,
then get_all_unit_cell_sites) and from python3-pymatgen (CifParser, for the
files with an operator loop: it reads the marks ":2" and ":R" as the first
origin and hexagonal axes); both are checked against an independent count
(the operators applied with numpy, positions merged modulo 1). The script
stops when any two of them differ. The tests never run Python.

Run from the repository root:  /usr/bin/python3 tools/make_setting_files.py
"""
import collections
import fractions
import os
import re
import sys
import warnings

import gemmi
import numpy as np
import pymatgen.core
import spglib
from pymatgen.core import Lattice, Structure
from pymatgen.core.operations import SymmOp
from pymatgen.io.cif import CifParser, CifWriter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "structures", "settings")
TABLE = os.path.join(ROOT, "src", "symmetry", "setting_table.cpp")

SPECIAL_ELEMENT, GENERAL_ELEMENT = "Ba", "O"
GENERAL = (0.9308, 0.6656, 0.2139)  # general, its images 0.55 A apart or more in every setting
SECOND_GENERAL = (0.3719, 0.0846, 0.7153)  # where no special position exists

# Special-position candidates: coordinates from these values, in this order.
VALUES = [0.0, 0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875, 1 / 3, 2 / 3, 1 / 6, 5 / 6, 0.1372]


def settings():
    """(name, setting, default setting of the short symbol), in table order."""
    table = list(gemmi.spacegroup_table())
    out = []
    two_origins = sorted({s.number for s in table if s.ext == "1" and s.qualifier == ""})
    rhombohedral = sorted({s.number for s in table if s.ext == "R"})
    assert len(two_origins) == 24 and len(rhombohedral) == 7, (two_origins, rhombohedral)
    for n in range(3, 231):
        group = [s for s in table if s.number == n]
        if n in two_origins:
            chosen = [s for s in group if s.qualifier == "" and s.ext in "12"]
            default = next(s for s in chosen if s.ext == "2")
            out += [(f"{n}_{s.ext}", s, default) for s in chosen]
        elif n in rhombohedral:
            chosen = [s for s in group if s.ext in "HR"]
            default = next(s for s in chosen if s.ext == "H")
            out += [(f"{n}_{s.ext}", s, default) for s in chosen]
        elif n <= 15:
            chosen = [s for s in group if s.qualifier in ("b", "c", "b1", "b2", "b3", "c1", "c2", "c3")]
            default = chosen[0]
            assert default.qualifier in ("b", "b1")
            out += [(f"{n}_{s.qualifier}", s, default) for s in chosen]
    return out


def ops_of(sg):
    """Rotations (3x3) and translations of every operator of the cell."""
    ops = list(sg.operations())
    rot = np.array([np.array(o.rot) / gemmi.Op.DEN for o in ops])
    tra = np.array([np.array(o.tran) / gemmi.Op.DEN for o in ops])
    return rot, tra


def parse_operator(text):
    """Rotation and translation of an operator text, parsed here."""
    rot = np.zeros((3, 3))
    tra = np.zeros(3)
    parts = text.replace(" ", "").lower().split(",")
    assert len(parts) == 3, text
    for i, part in enumerate(parts):
        for sign, word in re.findall(r"([+-]?)([^+-]+)", part):
            s = -1.0 if sign == "-" else 1.0
            if word in "xyz":
                rot[i, "xyz".index(word)] += s
            else:
                tra[i] += s * float(fractions.Fraction(word))
    return rot, tra


def orbit(point, rot, tra):
    """The distinct images of a point in the cell, merged modulo 1 on a grid
    of 1e-4 (the coordinates are exact fractions or far from each other)."""
    images = (rot @ np.asarray(point, float) + tra) % 1.0
    keys = np.round(images * 10000).astype(int) % 10000
    _, first = np.unique(keys, axis=0, return_index=True)
    return images[np.sort(first)]


def special_position(setting, default):
    """The special position of the setting: first the candidates whose orbit
    size differs under the default setting's operators, then the smallest
    orbit, then the candidate order. None when the group has none."""
    rot, tra = ops_of(setting)
    drot, dtra = ops_of(default)
    order = len(rot)
    best = None
    for i, x in enumerate(VALUES):
        for j, y in enumerate(VALUES):
            for k, z in enumerate(VALUES):
                p = (x, y, z)
                m = len(orbit(p, rot, tra))
                if m == order:
                    continue
                key = (len(orbit(p, drot, dtra)) == m, m, i, j, k)
                if best is None or key < best[0]:
                    best = (key, p, m)
    return None if best is None else best[1]


def lattice_of(number, setting):
    if number >= 195:
        return Lattice.cubic(8.1)
    if setting.ext == "R":
        return Lattice.from_parameters(5.6, 5.6, 5.6, 71.0, 71.0, 71.0)
    if number >= 143:
        return Lattice.hexagonal(5.2, 13.4)
    if number >= 75:
        return Lattice.tetragonal(6.3, 9.1)
    if number >= 16:
        return Lattice.orthorhombic(5.5, 6.6, 7.7)
    if setting.qualifier.startswith("c"):
        return Lattice.from_parameters(5.5, 6.6, 7.7, 90.0, 90.0, 101.5)
    return Lattice.from_parameters(5.5, 6.6, 7.7, 90.0, 101.5, 90.0)


def short_symbol(default):
    """The short symbol CifWriter writes (spglib's) for the group."""
    hall_number = next(h for h in range(1, 531) if spglib.get_spacegroup_type(h)["number"] == default.number)
    return spglib.get_spacegroup_type(hall_number)["international_short"]


def mark_symbol(setting):
    if setting.ext in ("1", "2", "H", "R"):
        return f"{setting.hm} :{setting.ext}"
    return setting.hm


def operator_texts(setting):
    return [SymmOp.from_xyz_string(o.triplet()).as_xyz_string() for o in setting.operations()]


def fmt(x):
    return f"{x % 1.0:.8f}"


def write_files(name, setting, default):
    """The three files of a setting; returns their names and the asymmetric unit."""
    rot, tra = ops_of(setting)
    sites = []
    special = special_position(setting, default)
    if special is None:
        sites.append((SPECIAL_ELEMENT, SECOND_GENERAL))
    else:
        sites.append((SPECIAL_ELEMENT, special))
    sites.append((GENERAL_ELEMENT, GENERAL))
    multiplicities = [len(orbit(p, rot, tra)) for _, p in sites]
    assert multiplicities[1] == len(rot), name
    # A P 1 structure of the whole cell gives CifWriter's block: its cell,
    # formula, volume and Z; the symmetry items and atom rows then become
    # those of the setting.
    species, coords = [], []
    for element, p in sites:
        for q in orbit(p, rot, tra):
            species.append(element)
            coords.append(q)
    writer = CifWriter(Structure(lattice_of(setting.number, setting), species, coords))
    block = next(iter(writer.ciffile.data.values()))
    ops = operator_texts(setting)
    block.data["_symmetry_space_group_name_H-M"] = short_symbol(default)
    block.data["_symmetry_Int_Tables_number"] = setting.number
    block.data["_symmetry_equiv_pos_site_id"] = [str(i) for i in range(1, len(ops) + 1)]
    block.data["_symmetry_equiv_pos_as_xyz"] = ops
    block.data["_atom_site_type_symbol"] = [e for e, _ in sites]
    block.data["_atom_site_label"] = [f"{e}{i}" for i, (e, _) in enumerate(sites)]
    block.data["_atom_site_symmetry_multiplicity"] = [str(m) for m in multiplicities]
    for axis, item in enumerate(("_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z")):
        block.data[item] = [fmt(p[axis]) for _, p in sites]
    block.data["_atom_site_occupancy"] = ["1"] * len(sites)
    bare, loops = dict(block.data), list(block.loops)
    ops_loop = ["_symmetry_equiv_pos_site_id", "_symmetry_equiv_pos_as_xyz"]
    symbol_items = ["_symmetry_space_group_name_H-M", "_symmetry_Int_Tables_number"]
    texts = {}
    for form, dropped in (("bare", []), ("mark", ops_loop), ("ops", symbol_items)):
        block.data = {k: v for k, v in bare.items() if k not in dropped}
        block.loops = [loop for loop in loops if loop[0] not in dropped]
        if form == "mark":
            block.data["_symmetry_space_group_name_H-M"] = mark_symbol(setting)
        texts[form] = str(writer)
    files = {}
    for form, text in texts.items():
        file_name = f"{name}_{form}.cif"
        with open(os.path.join(OUT, file_name), "w") as f:
            f.write(text)
        files[form] = file_name
    return files, sites


def independent_content(setting, sites):
    """Atoms per element, the operator texts written parsed and applied here."""
    parsed = [parse_operator(t) for t in operator_texts(setting)]
    rot = np.array([r for r, _ in parsed])
    tra = np.array([t for _, t in parsed])
    content = collections.defaultdict(float)
    for element, p in sites:
        content[element] += len(orbit(p, rot, tra))
    return dict(content)


def gemmi_content(path):
    """Contents by gemmi, and the setting gemmi finds for the file."""
    st = gemmi.read_small_structure(path)
    block = gemmi.cif.read(path).sole_block()
    ops = list(block.find_values("_symmetry_equiv_pos_as_xyz"))
    if ops:
        sg = gemmi.find_spacegroup_by_ops(gemmi.GroupOps([gemmi.Op(gemmi.cif.as_string(t)) for t in ops]))
    else:
        sg = gemmi.find_spacegroup_by_name(st.spacegroup_hm)
    st.spacegroup_hm = sg.xhm()
    st.setup_cell_images()
    content = collections.defaultdict(float)
    for site in st.get_all_unit_cell_sites():
        content[site.element.name] += site.occ
    return dict(content), sg


def pymatgen_content(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        s = CifParser(path).get_structures(primitive=False)[0]
    content = collections.defaultdict(float)
    for site in s:
        for sp, occ in site.species.items():
            content[sp.symbol] += occ
    return dict(content)


def table_rows():
    """(number, HM symbol, Hall symbol) of the library's settings table: its
    texts are run together in Setting_Text, and each row of Setting_Rows
    gives the start and length of its fields there."""
    source = open(TABLE).read()
    _, _, rest = source.partition("Setting_Text[] =")
    literals, _, rows_text = rest.partition(";\n")
    text = "".join(re.sub(r"\\(.)", r"\1", t) for t in re.findall(r'"((?:[^"\\]|\\.)*)"', literals))
    rows = re.findall(r"\{(\d+), \{(\d+), (\d+)\}, \{(\d+), (\d+)\}", rows_text)
    assert len(rows) == 612, len(rows)
    field = lambda start, length: text[int(start):int(start) + int(length)]
    return [(int(n), field(hs, hl), field(ls, ll)) for n, hs, hl, ls, ll in rows]


def operator_set(ops):
    """The operators as (rotation, translation modulo 1) pairs."""
    return frozenset((tuple(map(tuple, o.rot)), tuple(t % gemmi.Op.DEN for t in o.tran)) for o in ops)


def library_symbol(hm):
    """The case the library writes: lower case after the lattice letter, up to a ':'."""
    head, colon, tail = hm.partition(":")
    return head[0] + head[1:].lower() + colon + tail


def tabulated_symbol(setting, rows, cache):
    target = operator_set(setting.operations())
    for number, hm, hall in rows:
        if number != setting.number:
            continue
        if hall not in cache:
            cache[hall] = operator_set(gemmi.symops_from_hall(hall))
        if cache[hall] == target:
            return library_symbol(hm)
    return None


def short_symbol_row(symbol, rows):
    """The row a short symbol names: the first whose symbol, without blanks,
    is the same ("P2_1/c" names "P 21/C"). The table writes the glide e of
    group 68 as a."""
    key = {"Ccce": "Ccca"}.get(symbol, symbol).replace("_", "").replace(" ", "").upper()
    return next(library_symbol(hm) for _, hm, _ in rows if hm.replace(" ", "") == key)


def same(a, b):
    return a.keys() == b.keys() and all(abs(a[k] - b[k]) < 1e-6 for k in a)


def words(content):
    return " ".join(f"{e} {content[e]:.4f}" for e in sorted(content))


def main():
    os.makedirs(OUT, exist_ok=True)
    rows = table_rows()
    cache = {}
    out = ["# Cell contents of the files of this folder, written by tools/make_setting_files.py.",
           f"# Contents: atoms per element in the cell (occupancy weighted) from python3-gemmi {gemmi.__version__}",
           "# (read_small_structure; group from the file's operators, else its symbol; get_all_unit_cell_sites)",
           f"# and python3-pymatgen {pymatgen.core.__version__} (CifParser, files with an operator loop; it reads the",
           "# marks ':2' and ':R' as the first origin and hexagonal axes), both equal to",
           "# the operators applied with numpy and merged modulo 1. Setting: the first row of the library's",
           "# settings table whose Hall symbol gives the file's operators (for a _mark file: its symbol's);",
           "# for a _bare file of the group's default setting the row its short symbol names (the same setting).",
           "# Lines: <file> <setting> | <element> <atoms> ...",
           "# A setting of '-' is a setting the table does not hold."]
    report = []
    for name, setting, default in settings():
        files, sites = write_files(name, setting, default)
        truth = independent_content(setting, sites)
        symbol = tabulated_symbol(setting, rows, cache)
        # The operators of the default setting belong to the short symbol's
        # group, which then stands: the short symbol's row, the same setting.
        short = short_symbol_row(short_symbol(default), rows) if setting.hall == default.hall else symbol
        for form in ("bare", "mark", "ops"):
            path = os.path.join(OUT, files[form])
            g, sg = gemmi_content(path)
            if sg.hall != setting.hall or not same(g, truth):
                sys.exit(f"{files[form]}: gemmi gives {words(g)} in {sg.xhm()}, the count {words(truth)}")
            p = None
            if form != "mark":
                p = pymatgen_content(path)
                if not same(p, truth):
                    sys.exit(f"{files[form]}: pymatgen gives {words(p)}, the count {words(truth)}")
            named = short if form == "bare" else symbol
            out.append(f"{files[form]} {named or '-'} | {words(truth)}")
            report.append((files[form], named, truth, p is not None))
    with open(os.path.join(OUT, "cell_contents.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    missing = sorted({f for f, s, _, _ in report if s is None})
    print(f"{len(report)} files; settings not in the table: {missing or 'none'}")


if __name__ == "__main__":
    main()
