// Bond-valence sums, the distortion report, the instability indices and the
// summary listing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bvs_services_support.h"

namespace E = TNVL_BVS_Energy_Calc;
namespace GC = TNVL_Geometry_Calc;
using Bvs_Test::File_Lines;

namespace {

// The numbers after "Sums:" in a report, one per bonded atom.
std::vector<double> Sums_Of(const std::string& report) {
  // The number is read from the 8 characters after "Sums: ". The order is that of the report, so
  // index 0 is the first bonded atom.
  std::vector<double> v;
  for (const auto& line : Valmira_Test::Lines_Of(report)) {
    const auto at = line.find("Sums: ");
    if (at != std::string::npos) v.push_back(std::stod(line.substr(at + 6, 8)));
  }
  return v;
}

// A plain substring search that keeps report order; blanks inside the text count, since the report
// is laid out in fixed columns.
std::vector<std::string> Lines_With(const std::string& report, const std::string& text) {
  std::vector<std::string> v;
  for (const auto& line : Valmira_Test::Lines_Of(report))
    if (line.find(text) != std::string::npos) v.push_back(line);
  return v;
}

// A coordination table written by hand: per atom, its neighbours as (atom
// number from 1, distance, deviation).
struct Contact {
  int atom;
  float d;
  float sigma = 0.0f;
};
// Fills the global coordination table that Calc_BVS reads, in place of a distance calculation. It
// needs one row per atom of the list, in the same order, with an empty row for an atom without
// neighbours.
void Hand_Table(const std::vector<std::vector<Contact>>& rows) {
  GC::Coord_Natoms = static_cast<int>(rows.size());
  GC::Coord_Max = 12;
  // The table is global and may still hold the rows of an earlier test, so it is emptied before
  // new rows are appended.
  GC::Coord_Count.clear();
  GC::Coordination_Table.clear();
  for (const auto& row : rows) {
    GC::Coord_Count.push_back(static_cast<int>(row.size()));
    std::vector<GC::Coordination_Slot> slots;
    for (const Contact& c : row) slots.push_back({c.atom, 0, c.d, c.sigma, {}});
    GC::Coordination_Table.push_back(slots);
  }
}

// A cation and two anions with the radii set by hand.
E::BVS_Atom_List_Type Three_Ions(float r_cation, float r_anion) {
  E::Reset_BVS_Error();
  E::BVS_Atom_List_Type A;
  E::Allocate_BVS_Atom_List(3, A);
  const char* labels[] = {"Na1", "Cl1", "Cl2"};
  for (int i = 0; i < 3; ++i) {
    auto& a = A.Atom[static_cast<std::size_t>(i)];
    a.Label = labels[i];
    a.Chem_Symbol = i == 0 ? "Na" : "Cl";
    a.Charge = i == 0 ? 1.0f : -1.0f;
    a.Mult = 1;
    a.Occ = 1.0f;
  }
  // Multiplicity, occupancy and scale are all 1, so each atom gets an occupancy factor of 1.
  E::Set_Species_List(A, 1);
  // Must follow Set_Species_List, which fills the radii itself. There is one entry per species,
  // not per atom: NA+1 first, then CL-1, shared by both chlorines.
  A.Radius = {r_cation, r_anion};
  return A;
}

}  // namespace

TEST(BondValenceSums, RutileAgreesWithPymatgen) {
  auto s = Bvs_Test::Rutile();
  auto A = Bvs_Test::Prepare(s, {{"Ti", 4.0f}, {"O", -2.0f}});
  // The coordination table has to exist before Calc_BVS, which takes its distances from there. The
  // 3.0 A reach covers the Ti-O bonds near 1.95 A.
  Bvs_Test::Coordinate(s, 3.0f);
  E::Set_BVS_Pair_Tables(A);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  std::ostringstream out;
  // This line replaces the tabulated d0 and b, so that both sums rest on known parameters. By
  // hand, Ti gets 4 * 0.650 + 2 * 0.582, about 3.76, and O gets 2 * 0.650 + 0.582, about 1.88.
  const std::vector<std::string> lines = {"TI+4 O-2 1.81438 0.31"};
  std::string info;
  E::Calc_BVS(A, &out, 1, lines, "bvs_rutile", &info);
  EXPECT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;

  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/bonds/bvs_rutile_pymatgen.txt");
  std::string skip, label;
  // The first line of the reference file is a heading; the labels and sums follow it.
  std::getline(in, skip);
  double ti = 0, o = 0;
  in >> label >> ti >> label >> o;
  const auto sums = Sums_Of(out.str());
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_NEAR(sums[0], ti, 1e-3);
  EXPECT_NEAR(sums[1], o, 1e-3);
  // Six bonds around Ti (1.948 x4, 1.982 x2), three around O.
  EXPECT_EQ(Lines_With(out.str(), " (Ti1 )-(O1  ) :").size(), 6u);
  EXPECT_EQ(Lines_With(out.str(), " (O1  )-(Ti1 ) :").size(), 3u);
  EXPECT_EQ(Lines_With(out.str(), " Coordination number:     6").size(), 1u);
  EXPECT_EQ(Lines_With(out.str(), "   (read from external conditions)").size(), 1u);
  EXPECT_EQ(Lines_With(out.str(), "Unknown  (provided by the user)").size(), 1u);
  EXPECT_EQ(info.substr(0, 22), " Normalized   GII(c): ");
  // The heading of 22 characters is followed by a number field of 7.
  EXPECT_EQ(info.size(), 29u);

  const auto summary = File_Lines("bvs_rutile_sum.bvs");
  // Three heading lines, one line for each of the two atoms, and four closing lines.
  ASSERT_EQ(summary.size(), 3u + 2 + 4);
  EXPECT_EQ(summary[1], "  Title: Summary of Bond-Valence calculations for file: bvs_rutile.tnv");
  EXPECT_EQ(summary[2], "   Atom      Coord  D_aver Sigm   Distort(x10-4)    Valence    BVSum(Sigma)");
  EXPECT_EQ(summary[3].substr(0, 12), "    Ti1     ");
  EXPECT_NEAR(std::stod(summary[3].substr(62, 12)), ti, 1e-3);
  EXPECT_EQ(summary[8].substr(0, 26), " =>  Normalized   GII(c)= ");
  EXPECT_EQ(summary[8].substr(80 + 7), " /100");
}

TEST(BondValenceSums, RegularOctahedronOfRockSalt) {
  auto s = Valmira_Test::Rock_Salt();
  auto A = Bvs_Test::Prepare(s, {{"Na", 1.0f}, {"Cl", -1.0f}});
  Bvs_Test::Coordinate(s, 3.5f);
  E::Set_BVS_Pair_Tables(A);
  std::ostringstream out;
  // No user lines and no file name are given: the parameters stay those of the internal table, and
  // the summary goes to summary.bvs with a title that names no file.
  E::Calc_BVS(A, &out, std::nullopt, {}, std::nullopt);
  EXPECT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  const std::string r = out.str();
  // Six Na-Cl bonds of 2.820 A (limit (0.97 + 1.67) x 1.2 = 3.168 A).
  EXPECT_EQ(Lines_With(r, " (Na1 )-(Cl1 ) :  2.8200(   0)").size(), 6u);
  const auto distortion = Lines_With(r, "Distortion:");
  // One line for each atom. All six bonds are equally long, so the distortion and the deviation
  // from equal valence must both print as zero.
  ASSERT_EQ(distortion.size(), 2u);
  EXPECT_EQ(distortion[0], " Average distance  :  2.8200(   0)  Distortion:     0.000 xE-04");
  const auto r2 = Lines_With(r, "(r2):");
  EXPECT_EQ(r2[0], " Deviation from the Equal Valence Rule    (r2):   0.000 {r2=<sij-<sij>>rms}");
  EXPECT_EQ(Lines_With(r, "   (data read from internal table)").size(), 1u);
  const auto summary = File_Lines("summary.bvs");
  ASSERT_EQ(summary.size(), 3u + 2 + 4);
  EXPECT_EQ(summary[1], "  Title: Summary of Bond-Valence calculations ");
}

TEST(BondValenceSums, BondCriterionSignsAndSingleBond) {
  auto A = Three_Ions(1.0f, 1.5f);
  // The limit is computed in float with the service's own factor, so that the contact placed on it
  // tests equality exactly.
  const float limit = (1.0f + 1.5f) * (1.0f + E::Bond_Radius_Factor(A));
  // Na1 to Cl1 at d0 exactly (s' = 1), to Cl2 at the limit, a second Cl2
  // image just beyond it; Cl1 to Cl2 (same sign) close.
  Hand_Table({{{2, 2.0f, 0.01f}, {3, limit}, {3, std::nextafter(limit, 10.0f)}},
              {{1, 2.0f, 0.01f}, {3, 1.0f}},
              {{1, limit}}});
  E::Set_BVS_Pair_Tables(A, 0);
  const std::vector<std::string> lines = {"na+1 cl-1 2.0 0.5"};
  std::ostringstream out;
  E::Calc_BVS(A, &out, 1, lines, "bvs_criterion");
  const std::string r = out.str();
  const auto bonds = Lines_With(r, " (Na1 )-(");
  ASSERT_EQ(bonds.size(), 2u);
  // At d = d0 the valence is exp(0) = 1. Its deviation is 1 * 0.01 / 0.5 = 0.02, printed as 20 in
  // units of the third decimal; the distance deviation 0.01 is 100 in units of the fourth.
  EXPECT_EQ(bonds[0], " (Na1 )-(Cl1 ) :  2.0000( 100)   1.000( 20)");
  // Cl1 keeps only its bond to Na1: the other chlorine is much closer, at 1.0 A, but has the same
  // sign of charge.
  EXPECT_EQ(Lines_With(r, " (Cl1 )-(").size(), 1u);

  // Tol 0.05 (factor not above 0.001) means the factor 0.2; Tol 10 means 0.1.
  A.Tol = 0.05f;
  // Tol is a percentage: 0.05 gives 0.0005, which is too small and falls back to 0.2, while 10
  // gives 0.1.
  EXPECT_EQ(E::Bond_Radius_Factor(A), 0.2f);
  A.Tol = 10.0f;
  EXPECT_FLOAT_EQ(E::Bond_Radius_Factor(A), 0.1f);
}

TEST(BondValenceSums, UnbondedAtomAndUndefinedTerms) {
  auto A = Three_Ions(1.0f, 1.5f);
  // Cl2 has no bond; Na1 carries no charge and Cl1's factor is 0, so the
  // valence deviation, S and the predicted distance have no value.
  Hand_Table({{{2, 2.0f}}, {{1, 2.0f}}, {{1, 9.0f}}});
  E::Set_BVS_Pair_Tables(A, 0);
  // The zeros are set after the species list is built, because Set_Species_List would write the
  // factor and the cell content again.
  A.Atom[0].Charge = 0.0f;
  A.Atom[1].Aux_Reals[0] = 0.0f;
  A.N_Atoms_UCell = 0.0f;
  std::ostringstream out;
  std::string info;
  E::Calc_BVS(A, &out, std::nullopt, {}, "bvs_unbonded", &info);
  const std::string r = out.str();
  EXPECT_EQ(Lines_With(r, " => Warning!! atom: Cl2                  is non-coordinated").size(), 1u);
  EXPECT_EQ(Lines_With(r, "    Increase the tolerance factor for ionic radii").size(), 1u);
  EXPECT_EQ(Lines_With(r, " Predicted distance:********        Single bond-valence S=******").size(), 1u);
  // A value that cannot be computed fills its field with asterisks and keeps the column width; the
  // last check makes sure that no "nan" reaches the report.
  EXPECT_EQ(Lines_With(r, "(r1,%dev):").at(0).substr(55, 8), "********");
  EXPECT_EQ(Lines_With(r, "GII(a)=").at(0).substr(80, 7), "*******");
  EXPECT_EQ(info, " Normalized   GII(c): *******");
  // Only two atom lines, although the list has three atoms: Cl2, whose sole neighbour at 9 A is
  // out of reach, gets none.
  EXPECT_EQ(File_Lines("bvs_unbonded_sum.bvs").size(), 3u + 2 + 4);
  EXPECT_EQ(r.find("nan"), std::string::npos);
}

TEST(BondValenceSums, SpeciesAndTablesAreChecked) {
  auto A = Three_Ions(1.0f, 1.5f);
  Hand_Table({{{2, 2.0f}}, {{1, 2.0f}}, {}});
  E::Set_BVS_Pair_Tables(A, 0);
  // Only species 1 and 2 exist here, so index 3 points past the list and must be reported by atom
  // label.
  A.Atom[2].Aux_Ints[0] = 3;
  E::Calc_BVS(A);
  EXPECT_EQ(E::BVS_Error_Message, "The atom Cl2 is not in the Species Table");

  // A later species list with one more species: the tables are too small.
  A.Atom[2].Chem_Symbol = "Br";
  // Rebuilding the list gives valid indices again, now up to 3, while the pair tables still have
  // the size for two species.
  E::Set_Species_List(A, 1);
  ASSERT_EQ(A.N_Species, 3);
  E::Calc_BVS(A);
  EXPECT_EQ(E::BVS_Error_Message, " The pair tables do not match the species list");
  // A marker that must be overwritten: on mismatched tables the cost comes back as 0, not as the
  // old value.
  float cost = 5.0f;
  E::Calc_GII_Cost(A, cost);
  EXPECT_EQ(cost, 0.0f);
}

TEST(BondValenceSums, SummaryThatCannotBeOpenedStillGivesTheReport) {
  auto A = Three_Ions(1.0f, 1.5f);
  Hand_Table({{{2, 2.0f}}, {{1, 2.0f}}, {{1, 2.0f}}});
  E::Set_BVS_Pair_Tables(A, 0);
  std::ostringstream out;
  std::string info;
  E::Calc_BVS(A, &out, std::nullopt, {}, "no_such_directory/x", &info);
  EXPECT_TRUE(E::BVS_Error_Flag);
  EXPECT_EQ(E::BVS_Error_Message, "Error opening the file: no_such_directory/x_sum.bvs");
  // The report and the info line are complete for all three atoms; the failed summary file affects
  // only the error state.
  EXPECT_EQ(Sums_Of(out.str()).size(), 3u);
  EXPECT_EQ(info.size(), 29u);
}

TEST(BondValenceSums, UserLineInLowerCaseHasNoSource) {
  E::Reset_BVS_Error();
  E::BVS_Atom_List_Type A;
  E::Allocate_BVS_Atom_List(2, A);
  A.Atom[0].Label = "Li1";
  A.Atom[0].Chem_Symbol = "Li";
  A.Atom[0].Charge = 1.0f;
  A.Atom[1].Label = "O1";
  A.Atom[1].Chem_Symbol = "O";
  A.Atom[1].Charge = -2.0f;
  for (auto& a : A.Atom) {
    a.Mult = 1;
    a.Occ = 1.0f;
  }
  E::Set_Species_List(A);
  Hand_Table({{{2, 2.0f}}, {{1, 2.0f}}});
  E::Set_BVS_Pair_Tables(A);
  // The reference starts as 1, from the table. The zeros at the end therefore show that the user
  // line replaced it.
  EXPECT_EQ(TNVL_BVS_Energy_Calc::Pair_Reference_Table(0, 1), 1);
  std::ostringstream out;
  const std::vector<std::string> lines = {"li+1 o-2 1.466 0.37"};
  E::Calc_BVS(A, &out, 1, lines, "bvs_user_line");
  EXPECT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  EXPECT_EQ(Lines_With(out.str(), "   Type  1: LI+1 with type  2: O-2  d0= 1.466    B0= 0.370   => Reference: "),
            (std::vector<std::string>{"   Type  1: LI+1 with type  2: O-2  d0= 1.466    B0= 0.370   => Reference: "
                                      "Unknown  (provided by the user)"}));
  // Both orders of the pair are checked, because the table is read with either species first.
  EXPECT_EQ(E::Pair_Reference_Table(0, 1), 0);
  EXPECT_EQ(E::Pair_Reference_Table(1, 0), 0);
}

TEST(BondValence, SingleBondFormula) {
  float s = 0, sigma = 0;
  E::Calc_Bond_Valence(2.0f, 0.37f, 2.0f, 0.01f, s, sigma);
  // Exact equality is justified, since the exponent is exactly 0 when the distance equals d0. The
  // deviation then reduces to 0.01 / 0.37, about 0.027.
  EXPECT_EQ(s, 1.0f);
  EXPECT_FLOAT_EQ(sigma, 0.01f / 0.37f);
  E::Calc_Bond_Valence(1.81438f, 0.31f, 1.948f, 0.0f, s, sigma);
  // Here the bond is longer than d0, so the valence falls below 1: exp(-0.431) is about 0.650.
  EXPECT_NEAR(s, std::exp((1.81438 - 1.948) / 0.31), 1e-6);
}
