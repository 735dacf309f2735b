// Empirical formulas of atom lists, crystals and molecules: the order of the
// element table, counts of one, cut formulas, and weights against
// periodictable (tests/data/molecules/formula_weights.txt).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "molecules/molecular_crystals.h"
#include "molecules_test_support.h"
#include "tables/element_tables.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;

Atom_List_Type Symbols(const std::vector<std::string>& symbols) {
  Atom_List_Type list;
  TNVL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(symbols.size()), list);
  for (std::size_t i = 0; i < symbols.size(); ++i) list.Atoms[i].Chem_Symbol = symbols[i];
  return list;
}

std::map<std::string, double> Peer_Weights() {
  std::map<std::string, double> w;
  for (const std::string& line : Fixture_Lines("formula_weights.txt")) {
    std::istringstream s(line);
    std::string f;
    double m;
    s >> f >> m;
    w[f] = m;
  }
  return w;
}

TEST(EmpiricalFormula, OrderCountsAndWeights) {
  const std::map<std::string, double> peer = Peer_Weights();
  struct Case {
    std::vector<std::string> symbols;
    std::string formula;
  };
  const std::vector<Case> cases = {
      {{"H", "O", "H"}, "H2O1"},
      {{"C", "C", "C", "C", "C", "C", "O", "O", "O", "O", "O", "O", "H", "H", "H", "H", "H", "H",
        "H", "H", "H", "H", "H", "H"},
       "H12C6O6"},  // the table's order, not alphabetical
      {{"Fe", "fe", "FE"}, "Fe3"},
      {{"Na", "Cl"}, "Na1Cl1"},
      {{"Ti", "O"}, "O1Ti1"},
      {{"Sr", "Ti", "O"}, "O1Ti1Sr1"},
      {{"Mg", "Al", "O"}, "O1Mg1Al1"},
      {{"Al", "O"}, "O1Al1"},
      {{"D", "O", "D", "Xx"}, "O1D2"},  // deuterium last, Xx left out
  };
  for (const Case& c : cases) {
    std::string formula;
    float weight = -1;
    Get_Empirical_Formula(Symbols(c.symbols), formula, &weight);
    EXPECT_EQ(formula, c.formula);
    auto p = peer.find(c.formula);
    if (p != peer.end()) {
      EXPECT_NEAR(weight, p->second, 0.01) << c.formula;
    }
  }
  // A formula cut to its text's length.
  std::string formula;
  Get_Empirical_Formula(Symbols({"H", "O", "H"}), formula, nullptr, 3);
  EXPECT_EQ(formula, "H2O");
  // Five digits at most.
  Get_Empirical_Formula(Symbols(std::vector<std::string>(100000, "C")), formula);
  EXPECT_EQ(formula, "C*****");
}

TEST(EmpiricalFormula, NothingToCount) {
  std::string formula = "x";
  float weight = -1;
  TNVL_Element_Tables::Set_Element_Table();
  Get_Empirical_Formula(Atom_List_Type{}, formula, &weight);
  EXPECT_EQ(formula, "");
  EXPECT_EQ(weight, 0.0f);
  EXPECT_FALSE(TNVL_Element_Tables::Element_Table.empty());  // not touched
  Get_Empirical_Formula(Symbols({"Xx", "**"}), formula, &weight);
  EXPECT_EQ(formula, "");
  EXPECT_EQ(weight, 0.0f);
  EXPECT_TRUE(TNVL_Element_Tables::Element_Table.empty());  // set and removed
}

// The crystal form counts free atoms and every molecule, placed or not, by
// the first two characters of the molecule atoms' types; the molecule form
// by their chemical symbol.
TEST(EmpiricalFormula, CrystalAndMoleculeForms) {
  Molecular_Crystal_Type x;
  Init_Molecular_Crystal(x, 1, 1);
  x.Free_Atoms[0].Chem_Symbol = "Na";
  x.Molecules[0] = Make_Molecule("C", {{"O1", "O2", {0, 0, 0}}, {"H1", "H", {1, 0, 0}}, {"H2", "H", {0, 1, 0}}});
  std::string formula;
  float weight = 0;
  Get_Empirical_Formula(x, formula, &weight);
  EXPECT_EQ(formula, "H2Na1");  // "O2" is no element symbol here
  Get_Empirical_Formula(x.Molecules[0], formula, &weight);
  EXPECT_EQ(formula, "H2O1");
  EXPECT_NEAR(weight, Peer_Weights().at("H2O1"), 0.01);
  // Glucose as a molecule.
  std::vector<Atom_Row> glucose;
  for (int i = 0; i < 6; ++i) glucose.push_back({"C", "C", {}});
  for (int i = 0; i < 6; ++i) glucose.push_back({"O", "O", {}});
  for (int i = 0; i < 12; ++i) glucose.push_back({"H", "H1", {}});
  Get_Empirical_Formula(Make_Molecule("C", glucose), formula, &weight);
  EXPECT_EQ(formula, "H12C6O6");
  EXPECT_NEAR(weight, Peer_Weights().at("H12C6O6"), 0.01);
}

}  // namespace
