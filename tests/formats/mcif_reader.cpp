// The magnetic CIF reader: a structure of our own (MnF2) against pymatgen's
// reading of the same file and the database group of its symbol, the names
// in any case, the operator and centring layouts, propagation vectors,
// atoms, moments and constraints, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "text/string_tools.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace Sym = TNVL_Crystallographic_Symmetry;
using Formats_Test::Lines_Of;
using TNVL_Math::Vec3;

using Magnetic_Structure = Magnetic_Test::MCIF_Reading;
using Magnetic_Test::Operator_Lines;
using Magnetic_Test::Read_MCIF_Text;


// Gives the data lines of a fixture as a set, without empty lines and lines starting with '#', so
// the order of the lines and repeated ones do not count. Lines are kept whole, so a trailing blank
// makes a difference. A path that cannot be opened gives an empty set, which shows up as a failed
// comparison in the caller and not as an error here.
std::set<std::string> Fixture_Lines(const std::string& path) {
  std::ifstream in(path);
  std::set<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.insert(line);
  return out;
}

// Reads the file twice, as it stands and with its names in capitals, and holds both readings to
// the same values, so the reader's matching of names cannot depend on case. The operators come
// from a separate fixture; the cell, symbols and atoms are given here as literals.
TEST(MagneticCif, MnF2IsReadAsPymatgenReadsIt) {
  const std::string text = Formats_Test::File_Text(Formats_Test::Structure_Path("mnf2.mcif"));
  for (const bool capitals : {false, true}) {
    // The same file with every data name and "loop_" in capitals.
    std::string t = text;
    if (capitals) {
      std::istringstream in(text);
      t.clear();
      for (std::string line; std::getline(in, line);) {
        // Names are changed just where they start a line. Rows of values stay as they are, since
        // the case of labels, element symbols and group symbols carries meaning.
        if (line.starts_with("_") || line.starts_with("loop_")) {
          // Only the text before the first blank is put in capitals: "_cell_length_a 5" becomes
          // "_CELL_LENGTH_A 5". A name alone on its line has no blank; the test for npos below is
          // then needed, because substr(npos) on the line would throw std::out_of_range.
          const std::size_t end = line.find(' ');
          line = TNVL_String_Tools::To_Upper_Case(line.substr(0, end)) +
                 (end == std::string::npos ? "" : line.substr(end));
        }
        // std::getline drops the line end, so it is put back; without it each value would run into
        // the next name.
        t += line + "\n";
      }
    }
    const Magnetic_Structure s = Read_MCIF_Text(t);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    const Sym::Magnetic_Space_Group_Type& g = s.group;
    // The comparison is between sets, so it says nothing about the order of the operators. That
    // the identity comes first is checked apart, by Symop_Text[0] below.
    EXPECT_EQ(Operator_Lines(g),
              Fixture_Lines(Formats_Test::Data_Path("structures/mnf2_mcif_operators.txt")));
    EXPECT_EQ(g.BNS_Symbol, "P4_2'/mnm'");
    EXPECT_EQ(g.BNS_Number, "136.499");
    EXPECT_EQ(g.Parent_Symbol, "P 42/m n m");
    EXPECT_EQ(g.Parent_Number, 136);
    EXPECT_EQ(g.Trn_To_Standard, "a,b,c;0,0,0");
    EXPECT_TRUE(g.Is_Standard_Setting());
    // The counts hang together: 8 reduced operators, doubled by the centre at the origin, on a
    // lattice without centrings, make 8 x 2 x 1 = 16.
    EXPECT_EQ(g.Multiplicity(), 16);
    EXPECT_EQ(g.Num_Reduced_Ops(), 8);
    EXPECT_EQ(g.Centric_Code(), 2);
    EXPECT_EQ(g.Centre_Text, "Centric (-1 at origin)");
    EXPECT_EQ(g.Mag_Type, 3);
    EXPECT_EQ(g.Symop_Text[0], "x,y,z");
    EXPECT_EQ(g.MSymop_Text[0], "mx,my,mz");
    EXPECT_NEAR(s.cell.Lengths[0], 4.8734f, 1e-5f);
    // A deviation in a CIF stands in brackets and counts units of the last digit, so that
    // 4.8734(2) means 0.0002. The tolerance has to be far below that value, or a deviation left at
    // zero would pass.
    EXPECT_NEAR(s.cell.Lengths_Std[0], 0.0002f, 1e-7f);
    EXPECT_NEAR(s.cell.Lengths[2], 3.3099f, 1e-5f);
    ASSERT_EQ(s.atoms.N_Atoms, 2);
    const IO::Atom_Type& mn = s.atoms.Atoms[0];
    const IO::Atom_Type& f = s.atoms.Atoms[1];
    EXPECT_EQ(mn.Chem_Symbol, "Mn");
    EXPECT_EQ(mn.Form_Symbol, "MMN2");
    // Any positive value passes here; AtomsMomentsAndConstraints pins the exact number for another
    // form symbol, 27 for MFE3.
    EXPECT_GT(mn.Aux_Ints[1], 0);
    EXPECT_EQ(mn.Mult, 2);
    // Occ is not the chemical occupancy but that value times site multiplicity over general
    // multiplicity. A full manganese site gives 1 x 2/16 = 0.125, and the fluorine site below 1 x
    // 4/16 = 0.25.
    EXPECT_FLOAT_EQ(mn.Occ, 2.0f / 16.0f);
    EXPECT_EQ(mn.Moment_Components, (Vec3{0, 0, 4.6f}));
    EXPECT_NEAR(mn.Moment_Std[2], 0.1f, 1e-6f);
    // Moment does not hold the length of the components after a reading: that would be 4.6 here.
    // The same 99 is expected for the moment (1,0,3) in AtomsMomentsAndConstraints.
    EXPECT_EQ(mn.Moment, 99.0f);
    EXPECT_EQ(f.Chem_Symbol, "F");
    EXPECT_EQ(f.Mult, 4);
    EXPECT_FLOAT_EQ(f.Occ, 4.0f / 16.0f);
    EXPECT_NEAR(f.Position_Std[0], 0.0002f, 1e-7f);
  }
}

// Checks the operators read from the file against a second source, the magnetic group database,
// which is selected before the lookup by symbol. The operator lists can agree directly because the
// file is in the standard setting, as the test above checks; in another setting they would differ
// by a change of axes or origin.
TEST(MagneticCif, MnF2GroupIsTheDatabaseGroupOfItsSymbol) {
  Magnetic_Test::Use_Committed_Database();
  const Magnetic_Structure s = Read_MCIF_Text(Formats_Test::File_Text(Formats_Test::Structure_Path("mnf2.mcif")));
  Sym::Magnetic_Space_Group_Type db;
  // The symbol comes from the reading and not from a literal, so this also shows that the reader
  // leaves it in a spelling that the database lookup accepts.
  IO::Set_Shubnikov_Group(s.group.BNS_Symbol, "", db);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_EQ(db.BNS_Number, "136.499");
  EXPECT_EQ(Operator_Lines(db), Operator_Lines(s.group));
}

// The six cell items of a cubic cell of 5 angstrom.
const std::string Cell_Lines =
    "_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n";

// Two operators and four centrings, two of them with time reversal. Cell_Lines has to stay defined
// above this string: constants at namespace scope in one source file are initialised in the order
// of their definitions, and an earlier use would join an empty string.
const std::string Centring_Example = "data_test\n" + Cell_Lines + R"(loop_
_space_group_symop.magn_id
_space_group_symop.magn_operation_xyz
_space_group_symop.magn_operation_mxmymz
1 x,y,z,+1 mx,my,mz
2 -x,-y,-z,+1 mx,my,mz

loop_
_space_group_symop.magn_centering_id
_space_group_symop.magn_centering_xyz
_space_group_symop.magn_centering_mxmymz
1 x,y,z,+1 mx,my,mz
2 x+1/2,y+1/2,z,+1 mx,my,mz
3 x,y,z+1/2,-1 -mx,-my,-mz
4 x+1/2,y+1/2,z+1/2,-1 -mx,-my,-mz

loop_
_magnetic_propagation_vector_seq_id
_magnetic_propagation_vector_kxkykz
1 '0,0,1/2'
loop_
_atom_site_label
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Fe1 0.1 0.2 0.3
)";

TEST(MagneticCif, CentringsMultiplyTheOperatorsAndAreEchoed) {
  const Magnetic_Structure s = Read_MCIF_Text(Centring_Example);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // Each of the 2 operators is combined with each of the 4 centrings, 2 x 4 = 8; the identity
  // stands in both loops but is counted once.
  EXPECT_EQ(s.group.Multiplicity(), 8);
  // The echo has the four centrings and not the two operators. The comparison is exact, so the
  // widths of the number columns and the line ends count too.
  EXPECT_EQ(s.out, "  1  1 x,y,z,+1 mx,my,mz\n  2  2 x+1/2,y+1/2,z,+1 mx,my,mz\n  3  3 x,y,z+1/2,-1 -mx,-my,-mz\n"
                   "  4  4 x+1/2,y+1/2,z+1/2,-1 -mx,-my,-mz\n");
  // Both time-reversed centrings carry a translation, (0,0,1/2) and (1/2,1/2,1/2), which makes a
  // black-and-white lattice of type 4. Time reversal with no translation would make the group
  // grey, type 2.
  EXPECT_EQ(s.group.Mag_Type, 4);
  ASSERT_EQ(s.group.Num_Anti_Lattice_Vec(), 2);
  EXPECT_EQ(s.group.Anti_Lattice_Vec()[0], (Vec3{0, 0, 0.5f}));
  ASSERT_EQ(s.group.Num_Kvec(), 1);
  EXPECT_EQ(s.group.Kvec_Label()[0], "1");
  // The fraction 1/2 in the quoted text has to be evaluated to 0.5, which a float holds exactly,
  // so the vectors can be compared without a tolerance.
  EXPECT_EQ(s.group.Kvec()[0], (Vec3{0, 0, 0.5f}));
  // The rows end at the next "loop_": no blank line needed.
  EXPECT_EQ(s.atoms.N_Atoms, 1);
}

// An inversion written -x+1,-y,-z is the centre at the origin, as its
// copies by the time-reversal centring are; the list is rebuilt from it and
// written, so it must read back the same.
TEST(MagneticCif, OperatorTranslationsAreTakenInTheUnitCell) {
  // An inversion with translation t has its centre at t/2. Taken as written, -x+1 would put it at
  // (1/2,0,0), away from the origin; reduced to the unit cell the translation 1 becomes 0, and the
  // centre lies at the origin.
  const std::string text = Cell_Lines +
                           "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n"
                           "1 x,y,z,+1\n2 -x+1,-y,-z,+1\n\n"
                           "loop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering.xyz\n"
                           "1 x,y,z,+1\n2 x,y,z,-1\n";
  const Magnetic_Structure s = Read_MCIF_Text(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // One reduced operator, doubled by the centre and doubled again by time reversal as a centring,
  // gives 1 x 2 x 2 = 4.
  EXPECT_EQ(s.group.Multiplicity(), 4);
  EXPECT_EQ(s.group.Num_Ops, 1);
  EXPECT_EQ(s.group.Centred, 2);
  std::ostringstream out;
  IO::Write_MCIF(out, s.cell, s.group, s.atoms, &s.cell);
  const Magnetic_Structure back = Read_MCIF_Text(out.str());
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  // Both sides have gone through the reader, so what is compared is the group that the written
  // text stands for, not the text or the layout of its loops.
  EXPECT_EQ(Operator_Lines(back.group), Operator_Lines(s.group));
  EXPECT_EQ(back.group.Centred, 2);
}

// The propagation vectors in every loop form, the dictionary's current one
// (_parent_propagation_vector, MAGNDATA's lists in brackets) included, read
// and written back.
TEST(MagneticCif, PropagationVectorsInEveryFormAndOperatorsWithoutMomentParts) {
  const std::string ops = "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n"
                          "1 x,y,z,+1\n2 -x,-y,-z,+1\n";
  const std::string magnetic = "loop_\n_magnetic_propagation_vector_seq_id\n_magnetic_propagation_vector_kxkykz\n";
  const std::string parent = "loop_\n_parent_propagation_vector.id\n_parent_propagation_vector.kxkykz\n";
  const std::string columns = "loop_\n_magnetic_propagation_vector_seq_id\n_magnetic_propagation_vector_kx\n"
                              "_magnetic_propagation_vector_ky\n_magnetic_propagation_vector_kz\n";
  // All the forms give the same two vectors, so one set of checks serves them. Two of them put
  // both rows on a single line: rows are filled by counting values, not by line ends. A list in
  // brackets counts as one value although it has blanks inside, and the order of the columns
  // follows the names in the loop header.
  const std::pair<const char*, std::string> forms[] = {
      {"three columns", columns + "k1 0  0  1/2\nk2 1/3 1/3 0\n"},
      {"one quoted column", magnetic + "k1 '0,0,1/2'\nk2 '1/3,1/3,0'\n"},
      {"one plain column", magnetic + "k1 0,0,1/2 k2 1/3,1/3,0\n"},
      {"parent names, lists", parent + "k1 [0 0 1/2]\nk2 [1/3 1/3 0]\n"},
      {"parent names, lists with commas", parent + "k1 [0,0,1/2]\nk2 [ 1/3, 1/3, 0 ]\n"},
      {"parent names, the vector first", "loop_\n_parent_propagation_vector.kxkykz\n_parent_propagation_vector.id\n"
                                         "[0 0 1/2] k1 [1/3 1/3 0] k2\n"},
  };
  for (const auto& [what, kvecs] : forms) {
    const Magnetic_Structure s = Read_MCIF_Text(Cell_Lines + ops + kvecs);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << what << ": " << IO::IO_Formats_Error_Message;
    std::ostringstream out;
    IO::Write_MCIF(out, s.cell, s.group, s.atoms, &s.cell);
    const Magnetic_Structure back = Read_MCIF_Text(out.str());
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << what << ": " << IO::IO_Formats_Error_Message;
    // The first reading and the one after writing are held to the same values. The thirds are
    // compared exactly, so a writer that rounded 1/3 to a few decimals would fail on the second
    // pass.
    for (const Magnetic_Structure* r : {&s, &back}) {
      ASSERT_EQ(r->group.Num_Kvec(), 2) << what;
      EXPECT_EQ(r->group.Kvec_Label()[0], "k1") << what;
      EXPECT_EQ(r->group.Kvec_Label()[1], "k2") << what;
      EXPECT_EQ(r->group.Kvec()[0], (Vec3{0, 0, 0.5f})) << what;
      EXPECT_EQ(r->group.Kvec()[1], (Vec3{1.0f / 3.0f, 1.0f / 3.0f, 0})) << what;
    }
  }
  // These operators come without a column for the moments, so that part has to be worked out. A
  // moment is an axial vector: its matrix is determinant x time reversal x rotation, here (-1) x
  // (+1) x (-1) = +1 on the diagonal.
  const Magnetic_Structure s = Read_MCIF_Text(Cell_Lines + ops);
  ASSERT_EQ(s.group.Multiplicity(), 2);
  // -x,-y,-z with +1 acts on moments as the unit matrix.
  EXPECT_EQ(s.group.MSym_Op[1].Rot, (TNVL_Math::Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(s.group.MSymop_Text[1], "mx,my,mz");
  EXPECT_EQ(s.group.MSym_Op[1].Phas, 1.0f);
}

// A hexagonal lattice in a cell of a = 2b (gamma 120), whose mirror
// -x+1/3,-2x+y+1/3,z mixes the axes of lengths 10 and 5. The orbit's
// moment matrices act on lattice components: the moment read (2, 0, 1.5)
// along unit vectors of the axes, divided by the lengths, carried, and
// multiplied again, is (2, 2, -1.5) (by hand: the mirror takes the unit
// vector of a to -1/2, -sqrt(3)/2 in Cartesian axes, the axial moment its
// negative, which is the unit vectors of a and b; c reverses), of the same
// length 2.5. Carried as read it would be (2, 4, -1.5), of length 3.77.
TEST(MagneticCif, OrbitMomentsActOnLatticeComponents) {
  // The operator has determinant -1 and no time reversal, so its matrix for moments is minus the
  // rotation: (m1, m2, m3) goes to (m1, 2 m1 - m2, -m3). The coefficient 2 ties the axes of
  // unequal length together, which is why the choice of components matters.
  const Magnetic_Structure s = Read_MCIF_Text(R"(data_hexagonal
_cell_length_a 10
_cell_length_b 5
_cell_length_c 4
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 120
loop_
_space_group_symop_magn_operation.id
_space_group_symop_magn_operation.xyz
1 x,y,z,+1
2 -x+1/3,-2x+y+1/3,z,+1
loop_
_atom_site_label
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Fe1 0.1 0.2 0.3
loop_
_atom_site_moment.label
_atom_site_moment.crystalaxis_x
_atom_site_moment.crystalaxis_y
_atom_site_moment.crystalaxis_z
Fe1 2.0 0.0 1.5
)");
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  const IO::Atom_Type& fe = s.atoms.Atoms[0];
  const Vec3& length = s.cell.Lengths;
  Vec3 lattice{};
  // From components along unit vectors to lattice components: (2, 0, 1.5) divided by (10, 5, 4) is
  // (0.2, 0, 0.375). The mirror carries this to (0.2, 0.4, -0.375).
  for (int i = 0; i < 3; ++i) lattice[i] = fe.Moment_Components[i] / length[i];
  int mult = 0;
  std::vector<Vec3> orbit, moments;
  Sym::Get_Orbit_Moments_Mag(fe.Position, lattice, s.group, mult, orbit, moments);
  // The atom is off the mirror: (0.1, 0.2, 0.3) goes to about (0.233, 0.333, 0.3), so the orbit
  // has two points. The assertion has to come before the loop below, which reads moments[0] and
  // moments[1].
  ASSERT_EQ(mult, 2);
  // The length of a moment of components along unit vectors of the axes.
  const auto magnitude = [](const Vec3& m) {
    // Only the a and b axes are not at right angles, so one cross term is left, 2 m0 m1 cos(gamma)
    // = -m0 m1. For (2, 2, -1.5) this gives 4 + 4 + 2.25 - 4 = 6.25, the square of 2.5.
    return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2] - m[0] * m[1]);  // cos(gamma) = -1/2
  };
  for (int k = 0; k < 2; ++k) {
    Vec3 m{};
    // Multiplying by the lengths undoes the division above: (0.2, 0.4, -0.375) becomes (2, 2,
    // -1.5).
    for (int i = 0; i < 3; ++i) m[i] = moments[k][i] * length[i];
    const Vec3 expected = k == 0 ? Vec3{2.0f, 0.0f, 1.5f} : Vec3{2.0f, 2.0f, -1.5f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5f) << k << " " << i;
    EXPECT_NEAR(magnitude(m), 2.5f, 1e-5f) << k;
  }
  // The counterexample: the same call with the components as read. The second one becomes 2 x 2 -
  // 0 = 4, and the length is off by about 1.27, hence the bound of 1.0 below. A caller that leaves
  // out the division gets this wrong moment with no error.
  Sym::Get_Orbit_Moments_Mag(fe.Position, fe.Moment_Components, s.group, mult, orbit, moments);
  EXPECT_EQ(moments[1], (Vec3{2.0f, 4.0f, -1.5f}));
  EXPECT_GT(std::fabs(magnitude(moments[1]) - 2.5f), 1.0f);
}

// Shared by two tests, one of which replaces the constraint rows by searching for their exact
// text, so those rows cannot be reworded here alone. The constraints come in two layouts, one word
// with commas and three words, though the loop has a single column for them.
const std::string Atoms_Example = Cell_Lines + R"(loop_
_space_group_symop_magn_operation.id
_space_group_symop_magn_operation.xyz
1 x,y,z,+1
2 -x,-y,z,+1
3 x+1/2,y+1/2,z,+1
4 -x+1/2,-y+1/2,z,+1
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_U_iso_or_equiv
_atom_site_occupancy
_atom_site_symmetry_multiplicity
_atom_site_Wyckoff_label
Fe1 Fe3+ 0.25 0.25 0.0 0.02(1) 1.0 4 c
O1 O2- 0.1 0.2 0.3 0.01 1.0 8 d
Fe_long_label_12 Fe3+ 0.1 0.3 0.3 0.01 1.0 8 d
loop_
_atom_site_moment.label
_atom_site_moment.crystalaxis_x
_atom_site_moment.crystalaxis_y
_atom_site_moment.crystalaxis_z
Fe1 1.0 2.0 3.0
Fe_long_label_12 1.0 1.0 4.0
loop_
_magnetic_atom_site_moment_symmetry_constraints_label
_atom_site_magnetic_moment_symmetry_constraints_mxmymz
Fe1 mx,0,mz
Fe_long_label_12 mx mx mz
)";

TEST(MagneticCif, AtomsMomentsAndConstraints) {
  const Magnetic_Structure s = Read_MCIF_Text(Atoms_Example);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(s.atoms.N_Atoms, 3);
  const IO::Atom_Type& fe = s.atoms.Atoms[0];
  EXPECT_EQ(fe.Chem_Symbol, "Fe");
  EXPECT_EQ(fe.Form_Symbol, "MFE3");
  EXPECT_EQ(fe.Aux_Ints[1], 27);
  // Biso is 8 pi^2 times U: 78.95684 x 0.02 = 1.5791366. The deviation is scaled by the same
  // factor, 78.95684 x 0.01 = 0.7895683.
  EXPECT_FLOAT_EQ(fe.Biso, 1.5791366f);
  EXPECT_FLOAT_EQ(fe.Biso_Std, 0.7895683f);
  // This is the multiplicity column of the file, not a count of the orbit: under the four
  // operators listed, (0.25, 0.25, 0) has one other image, (0.75, 0.75, 0). Occ below follows from
  // it, 1.0 x 4/4 = 1.
  EXPECT_EQ(fe.Mult, 4);
  EXPECT_FLOAT_EQ(fe.Occ, 1.0f);
  EXPECT_EQ(fe.Site_Letter, "c");
  EXPECT_EQ(fe.Moment_Components, (Vec3{1, 0, 3}));  // mx,0,mz
  EXPECT_EQ(fe.Moment, 99.0f);
  // Info holds the label and the constraint as text beside the moment already constrained. The
  // next test finds it unchanged after a write and a read, so the text has to survive as it was
  // given.
  EXPECT_EQ(fe.Info, "Fe1 mx,0,mz");
  EXPECT_TRUE(s.group.Has_Moment_Constraints());
  EXPECT_EQ(s.atoms.Atoms[1].Chem_Symbol, "O");
  // Long labels match whole; "mx mx mz" gives rows (1,0,0), (1,0,0), (0,0,1).
  EXPECT_EQ(s.atoms.Atoms[2].Moment_Components, (Vec3{1, 1, 4}));
}

// Quoted values are CIF values: single or double quotes, blanks within, taken
// without the quotes in the atom, moment and constraint loops; the writer's
// quoting reads back the same labels.
// A constraint gives the form of the moment the file gives: "mx,my,-mz"
// keeps the moment (1,2,3) as it is (its free mz is -3), "mx,-mx,mz" makes
// (1,1,4) into (1,-1,4); the moments and the constraints written read back
// the same, written and read again.
TEST(MagneticCif, ConstraintsKeepTheMomentsOfTheirFormThroughWritesAndReads) {
  std::string text = Atoms_Example;
  // The length passed is that of the old text, as the new one is longer. If the row is not found,
  // find gives npos and replace throws std::out_of_range, so a change to Atoms_Example stops this
  // test instead of letting it run on the unchanged text.
  text.replace(text.find("Fe1 mx,0,mz"), std::string("Fe1 mx,0,mz").size(), "Fe1 mx,my,-mz");
  text.replace(text.find("Fe_long_label_12 mx mx mz"), std::string("Fe_long_label_12 mx mx mz").size(),
               "Fe_long_label_12 mx,-mx,mz");
  Magnetic_Test::MCIF_Reading s = Read_MCIF_Text(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(s.atoms.N_Atoms, 3);
  EXPECT_EQ(s.atoms.Atoms[0].Moment_Components, (Vec3{1, 2, 3}));
  EXPECT_EQ(s.atoms.Atoms[2].Moment_Components, (Vec3{1, -1, 4}));
  // The moments written are already constrained, so applying the constraint again must change
  // nothing. Taking "-mz" as a command to flip the sign would turn 3 into -3 at the first reading
  // and back at the next; the second round catches changes that build up.
  for (int round = 1; round <= 2; ++round) {
    std::ostringstream out;
    IO::Write_MCIF(out, s.cell, s.group, s.atoms, &s.cell);
    // The new reading replaces the old one, so round 2 writes what round 1 read and not the first
    // structure again.
    s = Read_MCIF_Text(out.str());
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << round << ": " << IO::IO_Formats_Error_Message;
    ASSERT_EQ(s.atoms.N_Atoms, 3);
    EXPECT_EQ(s.atoms.Atoms[0].Moment_Components, (Vec3{1, 2, 3})) << round;
    EXPECT_EQ(s.atoms.Atoms[0].Info, "Fe1 mx,my,-mz") << round;
    EXPECT_EQ(s.atoms.Atoms[2].Moment_Components, (Vec3{1, -1, 4})) << round;
  }
}

TEST(MagneticCif, QuotedLabelsAreReadWithoutTheirQuotes) {
  // The labels are chosen to go wrong when split at blanks or read with their quotes: one has a
  // blank, one has apostrophes inside double quotes, and '_F' without quotes would look like a
  // data name. The moment loop quotes "Fe 1" differently from the atom loop, so the match has to
  // be on the value. The constraint mx, 0, mz has blanks after its commas and must still be read
  // as one.
  const std::string text = Cell_Lines + R"(loop_
_space_group_symop.magn_id
_space_group_symop.magn_operation_xyz
1 x,y,z,+1
2 -x,-y,-z,-1
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
'Fe 1' Fe 0.1 0.2 0.3  # a comment
"O 'x'" O 0.4 0.5 0.6
'_F' F 0.7 0.8 0.9
loop_
_atom_site_moment.label
_atom_site_moment.crystalaxis_x
_atom_site_moment.crystalaxis_y
_atom_site_moment.crystalaxis_z
"Fe 1" 1.0 2.0 3.0
loop_
_magnetic_atom_site_moment_symmetry_constraints_label
_atom_site_magnetic_moment_symmetry_constraints_mxmymz
'Fe 1' mx, 0, mz
'_F' mx mx mz
)";
  const Magnetic_Structure s = Read_MCIF_Text(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(s.atoms.N_Atoms, 3);
  EXPECT_EQ(s.atoms.Atoms[0].Label, "Fe 1");
  EXPECT_EQ(s.atoms.Atoms[0].Moment_Components, (Vec3{1, 0, 3}));  // mx,0,mz
  EXPECT_EQ(s.atoms.Atoms[1].Label, "O 'x'");
  EXPECT_EQ(s.atoms.Atoms[2].Label, "_F");
  // Label loses the quotes but Info keeps them, so that a constraint row made from this text does
  // not begin with what looks like a data name.
  EXPECT_EQ(s.atoms.Atoms[2].Info, "'_F' mx mx mz");
  std::ostringstream out;
  IO::Write_MCIF(out, s.cell, s.group, s.atoms, &s.cell);
  const Magnetic_Structure back = Read_MCIF_Text(out.str());
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  ASSERT_EQ(back.atoms.N_Atoms, 3);
  // The writer has to quote these labels again; a bare "Fe 1" would count as two values and shift
  // the rest of its row.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.atoms.Atoms[i].Label, s.atoms.Atoms[i].Label);
  EXPECT_EQ(back.atoms.Atoms[0].Moment_Components, (Vec3{1, 0, 3}));
}

// The dotted spelling of the cell, parent-group and atom-site names reads as
// the underscore one; an occupancy's deviation is weighted as the
// occupancy (site multiplicity / general multiplicity).
TEST(MagneticCif, DottedNamesAndWeightedOccupancyDeviations) {
  const std::string text = R"(data_dotted
_cell.length_a 5.5(1)
_cell.length_b 5
_cell.length_c 5
_cell.angle_alpha 90
_cell.angle_beta 90
_cell.angle_gamma 90
_parent_space_group.IT_number 2
_space_group_magn.name_BNS "P-1'"
loop_
_space_group_symop.magn_id
_space_group_symop.magn_operation_xyz
1 x,y,z,+1
2 -x,-y,-z,-1
loop_
_atom_site.label
_atom_site.type_symbol
_atom_site.fract_x
_atom_site.fract_y
_atom_site.fract_z
_atom_site.occupancy
Fe1 Fe 0 0 0 0.5(2)
Fe2 Fe 0.1 0.2 0.3 0.8(4)
)";
  const Magnetic_Structure s = Read_MCIF_Text(text);
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  EXPECT_FLOAT_EQ(s.cell.Lengths[0], 5.5f);
  EXPECT_FLOAT_EQ(s.cell.Lengths_Std[0], 0.1f);
  EXPECT_EQ(s.group.Parent_Number, 2);
  EXPECT_EQ(s.group.BNS_Symbol, "P-1'");
  ASSERT_EQ(s.atoms.N_Atoms, 2);
  // No multiplicity column here, so the value follows from the operators: -x,-y,-z leaves the
  // origin where it is, which gives 1, and takes the second atom to a new point, which gives 2.
  EXPECT_EQ(s.atoms.Atoms[0].Mult, 1);
  // The weight is 1/2 for the first atom: 0.5 becomes 0.25, and its deviation of 0.2 becomes 0.1.
  // The second atom is in a general position, weight 2/2, and keeps 0.8 and 0.4.
  EXPECT_FLOAT_EQ(s.atoms.Atoms[0].Occ, 0.25f);
  EXPECT_FLOAT_EQ(s.atoms.Atoms[0].Occ_Std, 0.1f);
  EXPECT_EQ(s.atoms.Atoms[1].Mult, 2);
  EXPECT_FLOAT_EQ(s.atoms.Atoms[1].Occ, 0.8f);
  EXPECT_FLOAT_EQ(s.atoms.Atoms[1].Occ_Std, 0.4f);
  // Written and read again: the same occupancies and deviations.
  std::ostringstream out;
  // The writer has to take the weight out again, since the reader puts it in: the first atom must
  // be written as 0.5. Written as stored, 0.25 would come back as 0.125.
  IO::Write_MCIF(out, s.cell, s.group, s.atoms, &s.cell);
  const Magnetic_Structure back = Read_MCIF_Text(out.str());
  ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(back.atoms.Atoms[i].Occ, s.atoms.Atoms[i].Occ) << i;
    EXPECT_FLOAT_EQ(back.atoms.Atoms[i].Occ_Std, s.atoms.Atoms[i].Occ_Std) << i;
  }
}

TEST(MagneticCif, ItemValues) {
  struct Case {
    const char* lines;
    bool standard;
    const char* parent;
  };
  // The same items with single quotes, double quotes or none, and once with the name in capitals.
  // None of the texts gives a cell and they are still read without error, whereas
  // FailuresGiveTheirMessages expects a cell with just its a to be refused.
  const Case cases[] = {
      {"_magnetic_space_group_standard_setting 'yes'\n_parent_space_group.name_H-M_alt 'P n m a'", true, "P n m a"},
      {"_magnetic_space_group_standard_setting yes\n_parent_space_group.name_H-M_alt Pnma", true, "Pnma"},
      {"_magnetic_space_group_standard_setting 'no'\n_PARENT_SPACE_GROUP.NAME_H-M_ALT \"Pnma\"", false, "Pnma"},
  };
  // Begins with a line end because the strings in cases have none after their last value. Blanks
  // are treated by item: they are taken out of the transformation and of the UNI symbol, "P 1"
  // becoming "P1", but kept in the parent symbol "P n m a".
  const std::string body =
      "\n_space_group_magn.transform_BNS_Pp_abc 'a, b, c; 0, 0, 0'\n_space_group_magn.name_UNI 'P 1'\n"
      "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n1 x,y,z,+1\n"
      "_parent_space_group.IT_number 62\n";
  for (const Case& c : cases) {
    const Magnetic_Structure s = Read_MCIF_Text(std::string(c.lines) + body);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message;
    EXPECT_EQ(s.group.Is_Standard_Setting(), c.standard) << c.lines;
    EXPECT_EQ(s.group.Parent_Symbol, c.parent);
    EXPECT_EQ(s.group.Trn_To_Standard, "a,b,c;0,0,0");
    EXPECT_EQ(s.group.UNI_Symbol, "P1");
    // An item after the operator rows ends them and is read as an item.
    EXPECT_EQ(s.group.Parent_Number, 62);
    EXPECT_EQ(s.group.Multiplicity(), 1);
    EXPECT_EQ(s.group.Centre_Text, "Acentric");
  }
}

TEST(MagneticCif, FailuresGiveTheirMessages) {
  const std::string& cell = Cell_Lines;
  const std::string ops = "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n";
  // Three cases need arithmetic. 2x,y,z has determinant 2; 88888x,y,-88888x has determinant 0, its
  // third row being the first one negated. In the list that is no group, 3 operators x 2 centrings
  // give 6, while the reduced set of x,y,z and y,x,z, doubled by the centre and by time reversal,
  // asks for 8.
  const std::pair<std::string, std::string> cases[] = {
      {cell, " No symmetry operators have been provided in the MCIF file test.mcif"},
      {cell + ops + "1 x,y,z,+a\n", " Error reading the time inversion in line: 1 x,y,z,+a"},
      {cell + ops + "1 x,y,q,+1\n", " Error reading the symmetry operator in line: 1 x,y,q,+1"},
      // Time reversal is +1 or -1; a rotation has determinant +1 or -1.
      {cell + ops + "1 x,y,z,+2\n", " Error reading the time inversion in line: 1 x,y,z,+2"},
      {cell + ops + "1 2x,y,z,+1\n", " Error reading the symmetry operator in line: 1 2x,y,z,+1"},
      {cell + ops + "1 88888x,y,-88888x,+1\n",
       " Error reading the symmetry operator in line: 1 88888x,y,-88888x,+1"},
      {cell + ops + "1 -x,y,z,+1\n", "The identity operator is not provided in the mCIF file"},
      // Not a group once -x+1 is the inversion at the origin: -y,-x,-z is
      // missing, and the time-reversed copies of the centring show it.
      {cell + ops + "1 x,y,z,+1\n2 -x+1,-y,-z,+1\n3 y,x,z,+1\n\nloop_\n_space_group_symop_magn_centering.id\n"
                    "_space_group_symop_magn_centering.xyz\n1 x,y,z,+1\n2 x,y,z,-1\n",
       " Warning! Multip=   6 Calculated Multip:    8"},
      // Space groups are numbered 1 to 230.
      {cell + "_parent_space_group.IT_number 1362\n" + ops + "1 x,y,z,+1\n",
       " Error reading the number of the parent space group"},
      {"_cell_length_a 5.x\n" + ops + "1 x,y,z,+1\n",
       " Error reading the magnetic unit cell parameter 'a' -> Bad format"},
      {"_cell_length_a 5\n" + ops + "1 x,y,z,+1\n",
       " Error reading the magnetic unit cell parameter 'b' -> not given"},
      {cell + ops + "1 x,y,z,+1\n\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
               "Fe1 0 0 0\n\nloop_\n_atom_site_moment_label\n_atom_site_moment_crystalaxis_x\n"
               "_atom_site_moment_crystalaxis_y\n_atom_site_moment_crystalaxis_z\nFe1 0 0 1\nFe1 0 0 1 7\n",
       " => Error! test.mcif line 25: the loop of _atom_site_moment_label has 4 data names: its values from this "
       "line on do not fill whole rows"},
      {cell + ops + "1 x,y,z,+1\n\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                    "_atom_site_fract_z\nFe1 0 0\n",
       " => Error! test.mcif line 17: the loop of _atom_site_label has 4 data names: its values from this line on "
       "do not fill whole rows"},
      // Rows over two lines, one value missing: the row that the lines do
      // not end, on the line where it begins.
      {cell + ops + "1 x,y,z,+1\n\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                    "_atom_site_fract_z\nFe1 0\n0 0\nFe2 0\n0\nFe3 0\n0 0\n",
       " => Error! test.mcif line 19: the loop of _atom_site_label has 4 data names: its values from this line on "
       "do not fill whole rows"},
      {cell + ops + "1 x,y,z,+1\n2 -x,-y,-z,+1 mx,my,mz\n",
       " => Error! test.mcif line 11: the loop of _space_group_symop_magn_operation.id has 2 data names: its values "
       "from this line on do not fill whole rows"},
      // A loop without a column the reader needs is refused, naming it.
      {cell + ops + "1 x,y,z,+1\n\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_z\nFe1 0 0\n",
       " Error reading the asymmetric unit of atoms: the loop has no column _atom_site_fract_y"},
      {cell + ops + "1 x,y,z,+1\n\nloop_\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                    "_atom_site_fract_z\nFe 0 0 0\n",
       " Error reading the asymmetric unit of atoms: the loop has no column _atom_site_label"},
      {cell + ops + "1 x,y,z,+1\n\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                    "Fe1 0 0 0\n\nloop_\n_atom_site_moment.label\n_atom_site_moment.crystalaxis_x\n"
                    "_atom_site_moment.crystalaxis_y\nFe1 0 1\n",
       " Error reading the magnetic moments of magnetic atoms: the loop has no column _atom_site_moment.crystalaxis_z"},
      {cell + ops + "1 x,y,z,+1\n\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                    "Fe1 0 0 0\n\nloop_\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n0.01 0.02\n",
       " Error reading the anisotropic parameters of atoms: the loop has no column _atom_site_aniso_label"},
      {cell + "loop_\n_space_group_symop_magn_operation.id\n1\n",
       " Error reading the _space_group_symop_magn_operation loop: the loop has no column "
       "_space_group_symop_magn_operation.xyz"},
      {cell + ops + "1 x,y,z,+1\nloop_\n_space_group_symop_magn_centering.id\n1\n",
       " Error reading the _space_group_symop_magn_centering loop: the loop has no column "
       "_space_group_symop_magn_centering.xyz"},
      {cell + ops + "1 x,y,z,+1\nloop_\n_parent_propagation_vector.id\nk1\n",
       " Error reading the propagation vector loop: the loop has no column _parent_propagation_vector.kxkykz"},
      {cell + ops + "1 x,y,z,+1\nloop_\n_magnetic_atom_site_moment_symmetry_constraints_label\nFe1\n",
       " Error reading the magnetic_atom_site_moment_symmetry_constraints loop: the loop has no column "
       "_atom_site_magnetic_moment_symmetry_constraints_mxmymz"},
  };
  // The checks are EXPECT, so a failing case does not stop the later ones. The messages are
  // compared whole, leading blank included, and no two are the same, so one left over from the
  // case before cannot pass.
  for (const auto& [text, message] : cases) {
    Read_MCIF_Text(text);
    EXPECT_TRUE(IO::IO_Formats_Error_Flag) << message;
    EXPECT_EQ(IO::IO_Formats_Error_Message, message);
  }
  IO::Cell_Type c;
  Sym::Magnetic_Space_Group_Type g;
  IO::Atom_List_Type a;
  // Called directly, because the helper used above starts from a text and this case needs a name
  // with no file behind it. The message is that of a file with no content, not one about opening
  // it.
  IO::Read_MCIF_Structure("no_such_file.mcif", c, g, a);
  EXPECT_EQ(IO::IO_Formats_Error_Message, "The file no_such_file.mcif contains nothing");
}

}  // namespace
