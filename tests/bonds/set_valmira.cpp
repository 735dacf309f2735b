// The charge assignment on structures written in code: the report of rock
// salt, mixed valences, the early endings, every failure with its message,
// shared sites, the ranking rules and the independence of the thread count.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bonds/valmira_detail.h"
#include "math/math_general.h"
#include "tables/element_tables.h"
#include "tables/bvs_parameter_tables.h"
#include "valmira_test_support.h"

namespace E = TNVL_BVS_Energy_Calc;
namespace D = TNVL_BVS_Energy_Calc::Valmira_Detail;
using namespace Valmira_Test;

namespace {

// Compares whole lines, so leading and trailing blanks count. An expected text must carry the
// padding of the report, as the space group symbol below does.
bool Has_Line(const std::string& report, const std::string& line) {
  const std::vector<std::string> lines = Lines_Of(report);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const Vec3 Right{90.0f, 90.0f, 90.0f};

// Rock salt in P 1 (its 8 atoms) with the four cations given.
Structure Rock_Salt_P1(const std::vector<std::string>& cations, float a = 4.2f) {
  // The four face-centred positions. The oxygens are the same points moved by a/2 along x, which
  // puts them 2.1 angstrom from the nearest cations for a = 4.2. Four names must be given; a
  // further one is ignored.
  const std::vector<Vec3> c = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
  std::vector<Site> sites;
  for (std::size_t i = 0; i < 4; ++i)
    sites.push_back({cations[i] + std::to_string(i + 1), cations[i], c[i]});
  for (std::size_t i = 0; i < 4; ++i)
    sites.push_back({"O" + std::to_string(i + 1), "O",
                     {c[i][0] + 0.5f, c[i][1], c[i][2]}});
  return Make_Structure("P 1", {a, a, a}, Right, sites);
}

// The same with eight cations in a cell doubled along a.
Structure Rock_Salt_Double(const std::vector<std::string>& cations, float a = 4.2f) {
  const std::vector<Vec3> c = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
  std::vector<Site> sites;
  for (std::size_t i = 0; i < 8; ++i) {
    const Vec3& p = c[i % 4];
    // The first four cations fill the lower half of the long axis and the next four the upper
    // half. Fractions along x are halved because the axis is 2a: the point 0.5 of the small cell
    // becomes 0.25, or 0.75 for its copy. Eight names must be given.
    const float shift = i < 4 ? 0.0f : 0.5f;
    sites.push_back({cations[i] + std::to_string(i + 1), cations[i], {p[0] / 2 + shift, p[1], p[2]}});
    sites.push_back({"O" + std::to_string(i + 1), "O", {(p[0] + 0.5f) / 2 + shift, p[1], p[2]}});
  }
  return Make_Structure("P 1", {2 * a, a, a}, Right, sites);
}

// Gives the atoms a charge that no assignment would produce, so a test can tell charges that were
// written from charges left alone.
void Set_Charges(Structure& s, float q) {
  for (auto& a : s.atoms.Atoms) a.Charge = q;
}

}  // namespace

TEST(SetValmira, RockSaltReportAndCharges) {
  Structure s = Rock_Salt();
  // The symbol is put in capitals to see that the call writes the normal form back into the
  // caller's atoms.
  s.atoms.Atoms[0].Chem_Symbol = "NA";
  // A value chosen here, so that the check after the call shows the caller's tolerance was given
  // back.
  TNVL_Math_General::Set_Math_Tolerance(1.0e-5f);
  const std::string report = Assign_Charges(s);
  EXPECT_FALSE(E::Charge_Error_Flag);
  EXPECT_FALSE(E::Charge_Warning_Flag);
  EXPECT_EQ(TNVL_Math_General::Get_Math_Tolerance(), 1.0e-5f);
  EXPECT_EQ(s.atoms.Atoms[0].Chem_Symbol, "Na");
  EXPECT_EQ(s.atoms.Atoms[0].Z, 11);
  EXPECT_EQ(s.atoms.Atoms[0].Charge, 1.0f);
  EXPECT_EQ(s.atoms.Atoms[1].Charge, -1.0f);
  // The energy can be checked by hand: with r0 = 5.64 / 2 = 2.82, -1.747565 * 14.39964 / 2.82 is
  // -8.923 eV for an ion pair, and half of it is -4.462 per atom.
  for (const char* line :
       {"    Space Group Number: 225", "    Space Group Symbol: F m -3 m            ",
        " => Number of elements found:  2", "    Na1          YES", "    Na1   Cl1         2.820",
        "    Cl1   Na1         2.820", "    Na1       CATION", "    Cl1        ANION",
        "      Na    1 ", "      Cl   -1 ", "             1 solutions found",
        "             1 solutions with usual formal charges (penalty = 0)",
        "     ---------------------------------------",
        "       Na       Cl  Energy (eV/atom) Penalty",
        "     1.00    -1.00           -4.462        0"})
    EXPECT_TRUE(Has_Line(report, line)) << line;
  // With a single solution there is nothing to average, so neither the text on equivalent
  // solutions nor a warning may appear.
  EXPECT_EQ(report.find("equivalent"), std::string::npos);
  EXPECT_EQ(report.find("WARNING"), std::string::npos);
  // The report ends with the table and an empty line.
  const std::vector<std::string> lines = Lines_Of(report);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "     ---------------------------------------");
  EXPECT_EQ(lines.back(), "");
}

TEST(SetValmira, MagnetiteGetsTheMixedValenceOnBothIronSites) {
  // Fe3O4 (a = 8.394, x(O) = 0.2549): no integer valence of iron balances
  // the oxygens; every mixed solution gives 8/3 and they are equivalent.
  Structure s = Spinel("Fe", "Fe", 8.394f, 0.2549f);
  const std::string report = Assign_Charges(s);
  ASSERT_FALSE(E::Charge_Error_Flag) << E::Charge_Error_Message;
  // Neutrality fixes the mean: four oxygens of -2 need +8 from three irons, or 8/3 each. The value
  // comes out of an average, so it is compared within float rounding, while the two iron sites
  // must agree exactly.
  EXPECT_FLOAT_EQ(s.atoms.Atoms[0].Charge, 8.0f / 3.0f);
  EXPECT_EQ(s.atoms.Atoms[1].Charge, s.atoms.Atoms[0].Charge);
  EXPECT_EQ(s.atoms.Atoms[2].Charge, -2.0f);
  for (const char* line : {"    No solution found with integer valences ",
                           "    Trying solutions with non-integer valences (mixed valence)",
                           "      Fe  ( 1)    2     3   ( 4)  ( 5)    6 ", "       O   -2 ",
                           "             6 solutions found",
                           "      6 equivalent solutions found.",
                           "        final solution = average of equivalent solutions"})
    EXPECT_TRUE(Has_Line(report, line)) << line;
  const std::vector<std::string> lines = Lines_Of(report);
  ASSERT_GE(lines.size(), 2u);
  // The warning comes after all the solution output and is the last text line of a successful run
  // with mixed valence.
  EXPECT_EQ(lines[lines.size() - 2], " => WARNING: Non-integer valences found");
  EXPECT_EQ(lines.back(), "");
}

TEST(SetValmira, ElementsAndStructuresWithoutAnionCandidatesGetZeroCharges) {
  Structure copper = Make_Structure("F m -3 m", {3.615f, 3.615f, 3.615f}, Right,
                                    {{"Cu1", "Cu", {0, 0, 0}}, {"Cu2", "cu", {0.5f, 0.5f, 0.5f}}});
  // Starting from 9 shows that the zeros are written by the call and were not there before.
  Set_Charges(copper, 9.0f);
  std::string report = Assign_Charges(copper);
  EXPECT_FALSE(E::Charge_Error_Flag);
  EXPECT_TRUE(Has_Line(report, " => This is an element. All charges are have been set to zero"));
  // This early ending has no empty line after its message, unlike a full report.
  EXPECT_EQ(Lines_Of(report).back(), " => This is an element. All charges are have been set to zero");
  for (const auto& a : copper.atoms.Atoms) EXPECT_EQ(a.Charge, 0.0f);

  // Li and Mg have no negative reported state.
  Structure alloy = Make_Structure("P m -3 m", {3.4f, 3.4f, 3.4f}, Right,
                                   {{"Li1", "Li", {0, 0, 0}}, {"Mg1", "Mg", {0.5f, 0.5f, 0.5f}}});
  Set_Charges(alloy, 9.0f);
  report = Assign_Charges(alloy);
  EXPECT_FALSE(E::Charge_Error_Flag);
  EXPECT_TRUE(Has_Line(report, "    Li1           NO"));
  const std::vector<std::string> lines = Lines_Of(report);
  ASSERT_GE(lines.size(), 3u);
  // Pins the end of this report: an empty line, then the two lines of the message. Li and Mg are
  // marked NO as candidates, and ending this way is not an error.
  EXPECT_EQ(lines[lines.size() - 3], "");
  EXPECT_EQ(lines[lines.size() - 2], " => No anions candidates have been found");
  EXPECT_EQ(lines.back(), "    All charges have been set to zero");
  for (const auto& a : alloy.atoms.Atoms) EXPECT_EQ(a.Charge, 0.0f);
}

// Each case builds its structure when the loop reaches it, so no case sees the changes of another.
// A message must match in full, and lines written before the failure are listed apart because the
// report keeps them.
TEST(SetValmira, FailuresSetTheMessageAndKeepTheCharges) {
  struct Case {
    const char* name;
    std::function<Structure()> make;
    std::string message;
    std::vector<std::string> report_lines;  // written before the failure
  };
  // In a cell of 12 angstrom the fractions give the contacts directly: 0.1 is the O1-O2 distance
  // of 1.2 in the peroxide, 0.125 the 1.5 between Cl1 and O1, and 0.2 the 2.4 between Mg1 and Cl2.
  // The Cl1-O1 and Mg1-Cl2 pairs are more than 4 angstrom apart and do not disturb each other.
  const float big = 12.0f;
  const std::vector<Case> cases = {
      {"wrong multiplicity",
       [] {
         Structure s = Rock_Salt();
         // The chlorine site of this cell has four positions, so a multiplicity of 8 contradicts
         // the images found.
         s.atoms.Atoms[1].Mult = 8;
         return s;
       },
       "Error in multiplicities. Check space group (or increase epsg): Cl1 has 4 images where its site has 8", {}},
      {"multiplicity beyond the group's",
       [] {
         Structure s = Rock_Salt();
         // Larger than the 192 operations of the group, so no site could have it. The images are
         // still counted and named in the message.
         s.atoms.Atoms[0].Mult = 500;
         return s;
       },
       "Error in multiplicities. Check space group (or increase epsg): Na1 has 4 images where its site has 500",
       {}},
      {"unknown symbol",
       [] {
         Structure s = Rock_Salt();
         s.atoms.Atoms[1].Chem_Symbol = "Xx";
         return s;
       },
       " => Error! Unknown chemical symbol for atom: Cl1", {}},
      {"no neighbour within 4 angstrom",
       [] {
         // The nearest Na-Cl distance is half the body diagonal, 9 * 1.732 / 2 = 7.8 angstrom,
         // well outside the search radius.
         return Make_Structure("P 1", {9.0f, 9.0f, 9.0f}, Right,
                               {{"Na1", "Na", {0, 0, 0}}, {"Cl1", "Cl", {0.5f, 0.5f, 0.5f}}});
       },
       " => Error! Coordination for atom: Na is zero. Increase Dmax!", {}},
      {"anion-anion pair (a peroxide)",
       [big] {
         return Make_Structure("P 1", {big, big, big}, Right,
                               {{"Na1", "Na", {0, 0, 0}},
                                {"O1", "O", {0.2f, 0, 0}},
                                {"O2", "O", {0.3f, 0, 0}}});
       },
       " => Error in first-neighbor:  Cation-Cation or Anion-Anion first-neighbor pairs have "
       "been found\n    The first: O1-O2, an ANION-ANION pair 1.200 A apart",
       {" => Error! The pair O1-O2 is an ANION-ANION pair",
        " => Error! The pair O2-O1 is an ANION-ANION pair"}},
      {"one element as cation and anion",
       [big] {
         // Cl1 next to the more electronegative O1 is a cation, Cl2 next to
         // magnesium an anion.
         return Make_Structure("P 1", {big, big, big}, Right,
                               {{"Cl1", "Cl", {0, 0, 0}},
                                {"O1", "O", {0.125f, 0, 0}},
                                {"Mg1", "Mg", {0.5f, 0.5f, 0.5f}},
                                {"Cl2", "Cl", {0.7f, 0.5f, 0.5f}}});
       },
       " => Error in element:  Cations and anions found for an element",
       {" => Error! Atom    1 and Atom    4 must be both cations or anions"}},
      {"more neighbours than the coordination table holds",
       [] {
         // Four atoms in a cell of 1 angstrom: over 1000 images within 4.
         return Make_Structure("P 1", {1.0f, 1.0f, 1.0f}, Right,
                               {{"Na1", "Na", {0, 0, 0}},
                                {"Cl1", "Cl", {0.5f, 0.5f, 0.5f}},
                                {"Na2", "Na", {0.5f, 0, 0}},
                                {"Cl2", "Cl", {0, 0.5f, 0.5f}}});
       },
       " => Too many distances around atom: Na1", {}},
      {"no transition-metal ion for a mixed valence",
       [] { return Spinel("Mg", "Mg", 8.0832f, 0.2624f); },
       " => No transition / earth-rare ion found. Unable to set charges\n    No combination of the oxidation "
       "states makes the cell neutral: the smallest net charge of the cell is -16.0000 e",
       {}},
      {"the only transition-metal ion is absent",
       [] {
         // Mg3O4 cannot be neutral: 24 Mg of +2 against 32 O of -2 leave 48 - 64 = -16 e, the
         // figure in the message of the case above. Iron with occupancy 0 gets past the check for
         // a transition metal but adds no charge, so the search runs and ends with another
         // message.
         Structure s = Spinel("Mg", "Mg", 8.0832f, 0.2624f);
         s.atoms.Atoms.push_back(s.atoms.Atoms[1]);
         s.atoms.Atoms.back().Label = "Fe1";
         s.atoms.Atoms.back().Chem_Symbol = "Fe";
         s.atoms.Atoms.back().Occ = 0.0f;
         // N_Atoms is kept apart from the list and must be raised by hand after an atom is added.
         s.atoms.N_Atoms = 4;
         return s;
       },
       " => No solution found. Unable to set charges", {}},
  };
  for (const Case& c : cases) {
    Structure s = c.make();
    // The 9 must still be there after the failure: a call that fails may not leave part of the
    // charges assigned.
    Set_Charges(s, 9.0f);
    TNVL_Math_General::Set_Math_Tolerance(1.0e-5f);
    const std::string report = Assign_Charges(s);
    EXPECT_TRUE(E::Charge_Error_Flag) << c.name;
    EXPECT_EQ(E::Charge_Error_Message, c.message) << c.name;
    // The tolerance has to be given back on the failing paths too, or later calls in the same
    // program would run with the wrong one.
    EXPECT_EQ(TNVL_Math_General::Get_Math_Tolerance(), 1.0e-5f) << c.name;
    for (const auto& a : s.atoms.Atoms) EXPECT_EQ(a.Charge, 9.0f) << c.name;
    for (const std::string& line : c.report_lines) EXPECT_TRUE(Has_Line(report, line)) << line;
    // The message is returned through the error variable only. If the report held it as well, the
    // user would see it twice.
    EXPECT_EQ(report.find(c.message), std::string::npos) << "the caller prints it: " << c.name;
  }
  // The next call starts clean.
  Structure s = Rock_Salt();
  // Flag and message are shared state, so a good call after a failed one must clear the flag
  // itself.
  Assign_Charges(s);
  EXPECT_FALSE(E::Charge_Error_Flag);
}

// Works out the expected count from the same table the assignment uses, so the test does not
// depend on a number copied from it. The count is the product of the positive reported states over
// the eight cations; the oxygens add no factor.
TEST(SetValmira, TooManyCombinationsAreRefusedWithTheirCount) {
  const std::vector<std::string> cations = {"Os", "Ir", "Re", "Ru", "Mn", "Fe", "Cr", "W"};
  Structure s = Rock_Salt_Double(cations);
  long long count = 1;
  for (const std::string& symbol : cations) {
    int z = 0;
    for (const auto& a : s.atoms.Atoms)
      if (a.Chem_Symbol == symbol) z = a.Z;
    // The tables have to be filled before they are looked up, since this loop runs ahead of the
    // call to Assign_Charges.
    TNVL_Element_Tables::Set_Element_Table();
    std::string normal;
    TNVL_Element_Tables::Get_Chem_Symbol(symbol, normal, &z);
    TNVL_BVS_Parameter_Tables::Set_Reported_Oxidation_States();
    int positive = 0;
    for (int v : TNVL_BVS_Parameter_Tables::Reported_States_Of(z)) positive += v > 0;
    count *= positive;
  }
  // Without this the test could go on with a set that is allowed, should the limit be raised or
  // the table shortened.
  ASSERT_GT(count, E::Valmira_Max_Combinations);
  Assign_Charges(s);
  EXPECT_TRUE(E::Charge_Error_Flag);
  EXPECT_EQ(E::Charge_Error_Message, " => Too many combinations of valences (" +
                                         std::to_string(count) + "). Unable to set charges");
}

TEST(SetValmira, AtomsSharingASiteAreOneCharge) {
  // (Mg0.8Fe0.2)O: Mg1 and Fe1 share the 4a site. With one point charge
  // +2 per site the energy is that of a rock salt of charges 2; two charges
  // 0.0006 angstrom apart would make it meaningless. The second form writes
  // the iron at 0.9999, the same site across the cell face.
  for (float x : {0.0f, 0.9999f}) {
    Structure s = Make_Structure("F m -3 m", {4.2303f, 4.2303f, 4.2303f}, Right,
                                 {{"Mg1", "Mg", {0, 0, 0}, 0.8f},
                                  {"Fe1", "Fe", {x, 0, 0}, 0.2f},
                                  {"O1", "O", {0.5f, 0.5f, 0.5f}}});
    const std::string report = Assign_Charges(s);
    ASSERT_FALSE(E::Charge_Error_Flag) << E::Charge_Error_Message;
    // Neutrality leaves iron no choice: 0.8 * 2 + 0.2 * q = 2 gives q = 2, although iron has other
    // usual states.
    EXPECT_EQ(s.atoms.Atoms[0].Charge, 2.0f);
    EXPECT_EQ(s.atoms.Atoms[1].Charge, 2.0f);
    EXPECT_EQ(s.atoms.Atoms[2].Charge, -2.0f);
    // Madelung energy of rock salt with charges 2, r0 = a/2, per ion.
    const double expected = -4.0 * 1.747565 * 14.39963977 / 4.2303;
    std::ostringstream row;
    row << TNVL_Format::F(expected, 8, 3) << "        0";
    // The row lists Mg, Fe and O in the order of the atoms, then the energy and penalty 0. Two
    // charges left on one site would change the energy column at once.
    EXPECT_NE(report.find("     2.00     2.00    -2.00         " + row.str()), std::string::npos)
        << report;
  }
}

// A set of valences is neutral within a thousandth of the cell's charge
// and the rounding of the occupancies, and never as far as half the change
// one valence step of one atom makes: one Fe in 256 Mg of MgO (a step of
// 0.0156 e a cell, which the thousandth of its 16 e would let in as Fe +3),
// 1 % Fe on the Ti site of SrTiO3 (Fe +3 leaves 0.01 e of a 12 e cell,
// only Fe +4 is neutral); Na(0.9995)Cl, 0.002 e off and a step of 4 e,
// stays Na +1. Charges by hand from neutrality.
TEST(SetValmira, NeutralSetsLieWithinHalfAValenceStepOfOneAtom) {
  struct Case {
    const char* what;
    Structure s;
    std::vector<float> charges;
  };
  std::vector<Case> cases;
  // Fe +3 would leave 4 * 0.0039 = 0.0156 e, under the 0.016 e that a thousandth of 16 e allows
  // but over half a step, 0.0078 e. So the half step decides and iron stays at +2.
  cases.push_back({"MgO with Fe 0.0039",
                   Make_Structure("F m -3 m", {4.2112f, 4.2112f, 4.2112f}, Right,
                                  {{"Mg1", "Mg", {0, 0, 0}, 0.9961f},
                                   {"Fe1", "Fe", {0, 0, 0}, 0.0039f},
                                   {"O1", "O", {0.5f, 0.5f, 0.5f}}}),
                   {2, 2, -2}});
  cases.push_back({"SrTiO3 with Fe 0.01",
                   Make_Structure("P m -3 m", {3.905f, 3.905f, 3.905f}, Right,
                                  {{"Sr1", "Sr", {0.5f, 0.5f, 0.5f}},
                                   {"Ti1", "Ti", {0, 0, 0}, 0.99f},
                                   {"Fe1", "Fe", {0, 0, 0}, 0.01f},
                                   {"O1", "O", {0.5f, 0, 0}}}),
                   {2, 4, 4, -2}});
  // Here the other bound is at work: 4 * 0.0005 = 0.002 e is missing, within a thousandth of the
  // cell's roughly 8 e and far below half a step of about 2 e.
  cases.push_back({"Na(0.9995)Cl",
                   Make_Structure("F m -3 m", {5.64f, 5.64f, 5.64f}, Right,
                                  {{"Na1", "Na", {0, 0, 0}, 0.9995f}, {"Cl1", "Cl", {0.5f, 0.5f, 0.5f}}}),
                   {1, -1}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string report = Assign_Charges(c.s);
    ASSERT_FALSE(E::Charge_Error_Flag) << E::Charge_Error_Message;
    // The right charges are not enough: they must come from the search with integer valences,
    // without falling back to mixed ones.
    EXPECT_EQ(report.find("No solution found with integer valences"), std::string::npos) << report;
    for (std::size_t i = 0; i < c.charges.size(); ++i) EXPECT_EQ(c.s.atoms.Atoms[i].Charge, c.charges[i]) << i;
  }
}

TEST(SetValmira, ElementsAreNumberedByFirstAppearanceWhateverTheCase) {
  Structure s = Make_Structure("P 1", {5.0f, 5.0f, 5.0f}, Right,
                               {{"O1", "o", {0, 0, 0}},
                                {"Fe1", "FE", {0.5f, 0, 0}},
                                {"O2", "O", {0.5f, 0.5f, 0}},
                                {"Fe2", "fe", {0, 0.5f, 0}},
                                {"Fe3", "Fe", {0.5f, 0.5f, 0.5f}}});
  std::ostringstream out;
  D::Valmira_Work w(s.group, s.cell, s.atoms, out);
  // Set_Up is called alone here, so the number of atoms has to be set by hand before it.
  w.N_Atoms = 5;
  ASSERT_EQ(D::Set_Up(w), D::Step::Go_On);
  EXPECT_EQ(w.N_Ions, 2);
  // Oxygen comes first and gets 0, iron gets 1. The three spellings of iron must share that
  // number, or the search would treat them as separate ions.
  EXPECT_EQ(w.Element_Index, (std::vector<int>{0, 1, 0, 1, 1}));
  for (int i : {1, 3, 4}) EXPECT_EQ(s.atoms.Atoms[static_cast<std::size_t>(i)].Chem_Symbol, "Fe");
  EXPECT_TRUE(Has_Line(out.str(), " => Number of elements found:  2"));
}

TEST(SetValmira, PenaltiesAgainstTheUsualStates) {
  // An unusual valence adds the whole part of its distance to the nearest
  // usual state of its sign; 100 when there is none.
  struct Case {
    const char* symbol;
    int z, sign;
    float valence;
    int unusual, penalty;
  };
  // Fe +5 is one step from the usual +6, so it costs 1, and Fe +9 costs 3. For 8/3 the distance to
  // +3 is a third, whose whole part is 0: the valence counts as unusual but costs nothing. O +1
  // has no usual state of its sign and gets 100.
  const Case cases[] = {
      {"Na", 11, 1, 1.0f, 0, 0},  {"Cl", 17, -1, -1.0f, 0, 0}, {"Fe", 26, 1, 5.0f, 1, 1},
      {"Fe", 26, 1, 8.0f / 3, 1, 0}, {"Mn", 25, 1, 2.5f, 1, 0}, {"Mg", 12, 1, 0.0f, 0, 0},
      {"C", 6, 1, 0.0f, 1, 1},    {"O", 8, 1, 1.0f, 1, 100},   {"Fe", 26, 1, 9.0f, 1, 3},
  };
  // Score reads the table of usual states, which must be filled before the loop.
  TNVL_BVS_Parameter_Tables::Set_Usual_Oxidation_States();
  Structure s = Rock_Salt();
  std::ostringstream out;
  for (const Case& c : cases) {
    D::Valmira_Work w(s.group, s.cell, s.atoms, out);
    // The smallest work object that can be scored: one ion and one solution. Solutions is a flat
    // list with one valence per ion for each solution, so its length must be N_Ions * N_Solutions.
    w.N_Ions = 1;
    w.Ions = {D::Ion_Type{c.symbol, c.symbol, c.z, c.sign}};
    w.Solutions = {c.valence};
    w.N_Solutions = 1;
    // Neither output can be -1, so a value that Score failed to set would show.
    int unusual = -1, penalty = -1;
    D::Score(w, 0, unusual, penalty);
    EXPECT_EQ(unusual, c.unusual) << c.symbol << " " << c.valence;
    EXPECT_EQ(penalty, c.penalty) << c.symbol << " " << c.valence;
  }
}

TEST(SetValmira, EquivalentSolutionsAreThoseNearTheBest) {
  // 0.7 meV apart one after the other: the best and the second are
  // averaged, the third (1.4 meV above the best) is not.
  const double e = -31.8;
  // The distance is measured from the best solution and not from the one before. Otherwise a chain
  // of small steps could join solutions far apart in energy, and the average would mean nothing.
  EXPECT_EQ(D::Count_Equivalent(std::vector<int>{0, 0, 0},
                                std::vector<double>{e, e + 0.0007, e + 0.0014}),
            2);
  // Equal energy is not enough: a solution with another penalty is not averaged with the best.
  EXPECT_EQ(D::Count_Equivalent(std::vector<int>{0, 1}, std::vector<double>{e, e}), 1);
  EXPECT_EQ(D::Count_Equivalent(std::vector<int>{2}, std::vector<double>{e}), 1);
}

TEST(SetValmira, LargeSolutionSetsKeepOnlyTheirMinimumPenalty) {
  // Rock salt with solutions set by hand: (1, -1) costs 0, (2, -1) costs 1.
  for (int count : {100, 101}) {
    Structure s = Rock_Salt();
    std::ostringstream out;
    D::Valmira_Work w(s.group, s.cell, s.atoms, out);
    w.N_Atoms = 2;
    // Ranking needs the elements and the split into cations and anions, so these two steps must
    // run first and in this order. Only the search for solutions is replaced by hand.
    ASSERT_EQ(D::Set_Up(w), D::Step::Go_On);
    ASSERT_EQ(D::Assign_Cations_And_Anions(w), D::Step::Go_On);
    w.Solutions.clear();
    for (int k = 0; k < count; ++k) {
      // The valences follow the order of the ions, Na then Cl. Even k gives the costly +2, so the
      // worst solution comes first and must be moved by the sorting. Of 100 solutions 50 cost
      // nothing; of 101 it is still 50, since the extra one has k = 100.
      w.Solutions.push_back(k % 2 == 0 ? 2.0f : 1.0f);
      w.Solutions.push_back(-1.0f);
    }
    w.N_Solutions = count;
    D::Rank_Solutions(w);
    const std::string report = out.str();
    if (count == 100) {
      EXPECT_EQ(w.N_Solutions, 100);
      EXPECT_EQ(report.find("too large"), std::string::npos);
      // Penalty first: the 50 solutions of penalty 0 lead, whatever their energy.
      EXPECT_EQ(w.Penalty[49], 0);
      EXPECT_EQ(w.Penalty[50], 1);
      EXPECT_EQ(w.Valence(0, 0), 1.0f);
    } else {
      EXPECT_EQ(w.N_Solutions, 50);
      EXPECT_TRUE(Has_Line(report, "    number of solutions too large"));
      EXPECT_TRUE(Has_Line(report, "    work only with solutions with the minimum penalty"));
      // The penalties must be cut together with the solutions, or the entries would no longer
      // belong to each other.
      EXPECT_TRUE(std::all_of(w.Penalty.begin(), w.Penalty.end(), [](int p) { return p == 0; }));
    }
    // The number found is reported before the cut, so it reads 101 even though only 50 go on.
    EXPECT_TRUE(Has_Line(report, "    " + TNVL_Format::I(count, 10) + " solutions found"));
    EXPECT_TRUE(Has_Line(report, "    " + TNVL_Format::I(50, 10) + " solutions with usual formal charges (penalty = 0)"));
    EXPECT_TRUE(Has_Line(report, "     50 equivalent solutions found.")) << report;
    EXPECT_EQ(s.atoms.Atoms[0].Charge, 1.0f);
    EXPECT_FALSE(w.Non_Integer_Found);
  }
}

TEST(SetValmira, ReportsDoNotDependOnTheNumberOfThreads) {
  // Many solutions: the four cations of a rock salt share eight units of
  // charge. Serial, parallel, and inside a parallel region (a team of one).
  auto run = [] {
    Structure s = Rock_Salt_P1({"Mn", "Fe", "Co", "Cr"});
    const std::string report = Assign_Charges(s);
    EXPECT_FALSE(E::Charge_Error_Flag) << E::Charge_Error_Message;
    return report;
  };
  const int saved = omp_get_max_threads();
  const int threshold = D::Penalty_Loop_Threshold;
  // Lowers the limit so that the loop over penalties also runs in parallel for a set of this size.
  // It is a global, like the number of threads, so both are put back below for the tests that
  // follow.
  D::Penalty_Loop_Threshold = 1;
  omp_set_num_threads(1);
  const std::string serial = run();
  omp_set_num_threads(8);
  const std::string parallel = run();
  std::string nested;
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    // One thread of the team makes the call and the other waits at the end of the single block, so
    // nested has one writer and is complete when the region ends.
    nested = run();
  }
  omp_set_num_threads(saved);
  D::Penalty_Loop_Threshold = threshold;
  // Makes sure the runs reached the solutions, because three equally short reports would also
  // compare equal.
  EXPECT_NE(serial.find(" solutions found"), std::string::npos);
  // The texts must be identical, so the order in which threads finish may change neither the
  // sorting of the solutions nor a printed digit.
  EXPECT_EQ(parallel, serial);
  EXPECT_EQ(nested, serial);
}

TEST(SetValmira, DefaultsReportToStandardOutput) {
  Structure s = Rock_Salt();
  testing::internal::CaptureStdout();
  // Called without the output argument, so the report must go to standard output. The capture has
  // to start before the call, and reading it also ends it, so the messages of the checks below are
  // printed as usual.
  E::Set_Valmira(s.group, s.cell, s.atoms);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Has_Line(out, "     1.00    -1.00           -4.462        0"));
  EXPECT_EQ(s.atoms.Atoms[1].Charge, -1.0f);
}
