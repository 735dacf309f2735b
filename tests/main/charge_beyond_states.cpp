// The program on structures whose neutral solution gives an element a
// charge beyond every oxidation state reported for it (the mixed-valence
// path takes whatever restores neutrality): the charges are kept, and each
// atom label with such a charge is named once, on the screen and in the
// report before the charges. Charges within the range, mixed or not, and
// the zero of a structure without anions are not named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

class ChargeBeyondStates : public Program {};

// CoO3 in the ReO3 type (Co on 1a, O on 3d of P m -3 m, Co-O 1.9 A): no
// reported state of Co (-3 to +5) balances three oxygens, so Co takes +6.
const std::string CoO3 =
    "Title CoO3\nCell 3.8 3.8 3.8 90 90 90\nSpgr P m -3 m\nAtom Co1 Co 0 0 0\nAtom O1 O 0.5 0 0\n";

// The same cell twice along c in P 1: two Co labels, each named.
const std::string CoO3_Twice =
    "Title CoO3 twice along c\nCell 3.8 3.8 7.6 90 90 90\nSpgr P 1\nAtom Co1 Co 0 0 0\nAtom Co2 Co 0 0 0.5\n"
    "Atom O1 O 0.5 0 0\nAtom O2 O 0 0.5 0\nAtom O3 O 0 0 0.25\nAtom O4 O 0.5 0 0.5\nAtom O5 O 0 0.5 0.5\n"
    "Atom O6 O 0 0 0.75\n";

// CoO2.75: the oxygen site eleven twelfths full, so Co takes +5.5.
const std::string CoO275 =
    "data_CoO275\n_cell_length_a 3.8\n_cell_length_b 3.8\n_cell_length_c 3.8\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_space_group_name_H-M_alt 'P m -3 m'\nloop_\n_atom_site_label\n"
    "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
    "Co1 Co 0 0 0 1\nO1 O 0.5 0 0 0.916667\n";

const std::string Copper = "Title Cu\nCell 3.615 3.615 3.615 90 90 90\nSpgr F m -3 m\nAtom Cu1 Cu 0 0 0\n";

}  // namespace

TEST_F(ChargeBeyondStates, EachLabelIsNamedOnceAndTheChargesAreKept) {
  struct Case {
    const char* file;
    std::string text;
    std::vector<std::string> warnings;
    std::string charges;  // the report's block
  };
  const Case cases[] = {
      {"coo3.tnv", CoO3, {" => Warning! Co1 takes +6.00, beyond the oxidation states of Co (-3 to +5)"},
       "    Co1 :  6.00\n    O1  : -2.00\n"},
      {"coo3_twice.tnv", CoO3_Twice,
       {" => Warning! Co1 takes +6.00, beyond the oxidation states of Co (-3 to +5)",
        " => Warning! Co2 takes +6.00, beyond the oxidation states of Co (-3 to +5)"},
       "    Co1 :  6.00\n    Co2 :  6.00\n    O1  : -2.00\n"},
      {"coo275.cif", CoO275, {" => Warning! Co1 takes +5.50, beyond the oxidation states of Co (-3 to +5)"},
       "    Co1 :  5.50\n    O1  : -2.00\n"},
      // Mixed valences inside the range of Fe (-4 to +6): 2.67 on both sites.
      {"magnetite.cif", "", {}, "    Fe1 :  2.67\n    Fe2 :  2.67\n    O1  : -2.00\n"},
      // An element alone: every charge 0, which is no oxidation state.
      {"cu.tnv", Copper, {}, "    Cu1 :  0.00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.text.empty())
      Copy(c.file);
    else
      Write(c.file, c.text);
    const std::string code = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const Result r = Run({c.file, "-f_stop"});
    EXPECT_EQ(r.status, 0) << r.out;
    std::string lines;
    for (const std::string& w : c.warnings) lines += w + "\n";
    const std::string treating = "  " + std::string(c.file) + "\n";
    EXPECT_NE(r.out.find(treating + lines + "\n  Total number of treated files:"), std::string::npos) << r.out;
    const std::string report = File(code + ".vlm");
    const std::string block = " => Formal Charges: \n\n" + c.charges;
    EXPECT_NE(report.find((lines.empty() ? "" : lines + "\n") + block), std::string::npos) << report;
    EXPECT_EQ(report.find("takes") == std::string::npos, c.warnings.empty()) << report;
  }
}
