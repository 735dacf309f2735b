#!/usr/bin/python3
"""Writes rock salt as CIF files that break the grammar of CIF 1.1 in one
way each, and as files of the forms real programs write that keep to it,
with gemmi's verdict on every file.

Run once, offline, with Debian's python3-gemmi (not a dependency of the
project or of its tests), from the top of the tree:

    /usr/bin/python3 tools/make_cif_grammar_fixture.py

Writes tests/data/formats/cif_grammar/<case>.cif and gemmi_verdicts.txt:
one line a file, "<case> read" or "<case> refused", then gemmi's message
for a refusal. The structure: NaCl, F m -3 m, Na on 4a and Cl on 4b, cell
edge 5.6402 A (H. E. Swanson and R. K. Fuyat (1953), Standard X-ray
Diffraction Powder Patterns, NBS Circular 539, Vol. II, p. 41)."""
import os

import gemmi

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = os.path.join(ROOT, "tests/data/formats/cif_grammar")

HEAD = """# Sodium chloride (rock salt), F m -3 m, Na on 4a and Cl on 4b; cell edge from
# H. E. Swanson and R. K. Fuyat (1953), NBS Circular 539, Vol. II, p. 41.
# {what}
"""
CELL = """_cell_length_a 5.6402
_cell_length_b 5.6402
_cell_length_c 5.6402
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
"""
SYMBOL = "_symmetry_space_group_name_H-M 'F m -3 m'\n"
SITES = """loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
"""
NA = "Na1 Na 0 0 0\n"
CL = "Cl1 Cl 0.5 0.5 0.5\n"
# The translations of the F lattice, an item between them.
CENTRINGS = ("loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nx,y+1/2,z+1/2\n_symmetry_cell_setting cubic\n"
             "x+1/2,y,z+1/2\nx+1/2,y+1/2,z\n")


def nacl(what, cell=CELL, symbol=SYMBOL, sites=SITES, rows=NA + CL, block="data_NaCl\n", tail=""):
    return HEAD.format(what=what) + block + cell + symbol + sites + rows + tail


FAULTS = {
    "name_between_rows": nacl("Fault: a data name between the rows of the atom-site loop ends it; Cl1 then has no "
                              "data name.", rows=NA + "_cell_measurement_temperature 293\n" + CL),
    "name_among_operators": nacl("Fault: a data name between the rows of the operator loop.",
                                   symbol=CENTRINGS),
    "loop_between_rows": nacl("Fault: loop_ between the rows of the atom-site loop starts a loop without names.",
                              rows=NA + "loop_\n" + CL),
    "stop_between_rows": nacl("Fault: stop_, a reserved word that CIF does not use, between the rows.",
                              rows=NA + "stop_\n" + CL),
    "global_between_rows": nacl("Fault: global_, a reserved word that CIF does not use, between the rows.",
                                rows=NA + "global_\n" + CL),
    "save_between_rows": nacl("Fault: save_x between the rows: Cl1 has no data name in the frame.",
                              rows=NA + "save_x\n" + CL + "save_\n"),
    "item_given_twice": nacl("Fault: _cell_length_a given twice, with different values.",
                             tail="_cell_length_a 5.64\n"),
    "item_in_both_spellings": nacl("Fault: _cell_length_a given again as _cell.length_a, with another value.",
                                   tail="_cell.length_a 5.64\n"),
    "column_named_twice": nacl("Fault: the atom-site loop names _atom_site_fract_x twice.",
                               sites=SITES.replace("_atom_site_fract_y\n", "_atom_site_fract_x\n")),
    "name_in_two_loops": nacl("Fault: _atom_site_label in two loops.",
                              tail="loop_\n_atom_site_label\n_atom_site_occupancy\nNa1 1\nCl1 1\n"),
    "loop_without_names": nacl("Fault: a loop_ without data names.", tail="loop_\nNa1 1\n"),
    "item_with_three_values": nacl("Fault: _cell_length_a followed by three values.",
                                   cell=CELL.replace("_cell_length_a 5.6402", "_cell_length_a 5.6402 5.6402 5.6402")),
    "unquoted_symbol": nacl("Fault: a space-group symbol of several words without quotes.",
                            symbol="_symmetry_space_group_name_H-M F m -3 m\n"),
    "unclosed_quote": nacl("Fault: a quote that its line does not close.",
                           symbol="_chemical_name_common 'sodium chloride\n" + SYMBOL),
    "unclosed_text_field": nacl("Fault: a text field never closed.", tail="_publ_section_comment\n;\nnever closed\n"),
    "short_row": nacl("Fault: the row of Cl1 lacks its z.", rows=NA + "Cl1 Cl 0.5 0.5\n"),
    "name_without_value": nacl("Fault: a data name without its value.", symbol="_chemical_name_common\n" + SYMBOL),
    "values_after_the_block_name": nacl("Fault: a line of text after data_NaCl, not marked as a comment.",
                                        block="data_NaCl\nrock salt\n"),
    "unclosed_save_frame": nacl("Fault: a save frame never closed.",
                                tail="save_notes\n_publ_section_comment 'rock salt'\n"),
}

VALID = {
    "text_fields": nacl("Valid: text fields of several lines, one holding what looks like an item and a quote.",
                        block="data_NaCl\n_publ_section_title\n;\nThe rock salt structure\n_cell_length_a 99\n"
                              " 'it's\n;\n",
                        tail="_publ_section_comment\n;\n;\n"),
    "quotes_within_quotes": nacl("Valid: quotes within quoted values, closed only by a quote before a blank.",
                                 symbol="_chemical_name_common 'sodium chloride, 'rock salt''\n"
                                        "_chemical_name_mineral \"halite's \"form\"\"\n"
                                        "_chemical_name_systematic 'a#b'\n" + SYMBOL),
    "comments": nacl("Valid: comments on their own lines and after values, some holding items.",
                     block="data_NaCl # the block\n#_cell_length_a 1\n   # _cell_length_b 2\n",
                     rows="Na1 Na 0 0 0 # sodium\n# Cl1 Cl 1 1 1\nCl1 Cl 0.5 0.5 0.5 #chlorine\n"),
    "two_blocks": nacl("Valid: the structure in the first of two data blocks; the second gives the same names other "
                       "values.", tail="data_notes\n_cell_length_a 1.0\n_chemical_name_common 'notes'\n"),
    "save_frames": nacl("Valid: save frames, as dictionaries hold them, with the names of the block and the same "
                        "names in each.",
                        tail="save_first\n_cell_length_a 1\nloop_\n_atom_site_label\nX1\nsave_\n"
                             "save_second\n_cell_length_a 2\nsave_\n"),
    "loop_without_rows": nacl("Valid: a loop with its names and no rows.",
                              tail="loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n"),
    "values_over_lines": nacl("Valid: rows over several lines and two rows on a line; a value on the line after its "
                              "name.", cell=CELL.replace("_cell_length_a 5.6402", "_cell_length_a\n 5.6402"),
                              rows="Na1 Na\n 0 0\n 0 Cl1 Cl 0.5 0.5 0.5\n"),
    # gemmi refuses a name given twice whatever its values; here the same
    # value twice is held once.
    "item_given_twice_alike": nacl("Valid here, refused by gemmi: _cell_length_a given twice with the same value, "
                                   "held once.", tail="_cell_length_a 5.6402\n"),
}


def main():
    os.makedirs(FOLDER, exist_ok=True)
    verdicts = []
    for name, text in sorted({**FAULTS, **VALID}.items()):
        path = os.path.join(FOLDER, name + ".cif")
        with open(path, "w") as f:
            f.write(text)
        try:
            gemmi.cif.read_file(path)
            verdicts.append(name + " read")
        except (RuntimeError, ValueError) as e:
            verdicts.append(name + " refused " + str(e).replace(path, name + ".cif"))
    with open(os.path.join(FOLDER, "gemmi_verdicts.txt"), "w") as f:
        f.write("# gemmi " + gemmi.__version__ + " on each file (tools/make_cif_grammar_fixture.py)\n")
        f.write("\n".join(verdicts) + "\n")


if __name__ == "__main__":
    main()
