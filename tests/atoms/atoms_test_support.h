// Structures and helpers shared by the atoms tests.
//
// Example structures (fractional coordinates of the asymmetric unit; the
// occupancies are weighted by the site multiplicity, Occ = multiplicity /
// general multiplicity, as the structure readers store them):
//  - NaCl, Fm-3m, a = 5.640: Na 4a, Cl 4b.
//  - Rutile TiO2, P4_2/mnm, a = 4.594, c = 2.959: Ti 2a, O 4f x = 0.305
//    (Baur, Acta Cryst. 9 (1956) 515).
//  - Spinel MgAl2O4, Fd-3m origin choice 2, a = 8.083: Mg 8a, Al 16d, O 32e
//    x = 0.263 (Finger, Hazen & Yagi, Am. Mineral. 71 (1986) 1410); origin
//    choice 1: the same sites shifted by (1/8, 1/8, 1/8).
//  - Corundum Al2O3, R-3c hexagonal axes, a = 4.759, c = 12.99: Al 12c
//    z = 0.352, O 18e x = 0.306 (Lewis, Schwarzenbach & Flack, Acta Cryst.
//    A38 (1982) 733).
//  - SrTiO3, Pm-3m, a = 3.905: Sr 1b, Ti 1a, O 3d.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "symmetry/crystallographic_symmetry.h"

namespace atoms_test {

using namespace TNVL_Atom_TypeDef;
namespace S = TNVL_Crystallographic_Symmetry;

struct Site {
  const char* Label;
  const char* Symbol;
  Vec3 Position;
  int Multiplicity;  // International Tables
};

struct Structure {
  const char* Name;   // as in cell_contents.txt
  const char* Group;  // symbol for Set_SpaceGroup
  Vec3 Lengths;
  Vec3 Angles;
  std::vector<Site> Sites;
};

inline const std::vector<Structure>& Structures() {
  static const std::vector<Structure> all = {
      {"NaCl",
       "F m -3 m",
       {5.64f, 5.64f, 5.64f},
       {90, 90, 90},
       {{"Na", "Na", {0, 0, 0}, 4}, {"Cl", "Cl", {0.5f, 0.5f, 0.5f}, 4}}},
      {"rutile",
       "P 42/m n m",
       {4.594f, 4.594f, 2.959f},
       {90, 90, 90},
       {{"Ti", "Ti", {0, 0, 0}, 2}, {"O", "O", {0.305f, 0.305f, 0}, 4}}},
      {"spinel2",
       "F d -3 m",
       {8.083f, 8.083f, 8.083f},
       {90, 90, 90},
       {{"Mg", "Mg", {0.125f, 0.125f, 0.125f}, 8},
        {"Al", "Al", {0.5f, 0.5f, 0.5f}, 16},
        {"O", "O", {0.263f, 0.263f, 0.263f}, 32}}},
      {"spinel1",
       "F d -3 m:1",
       {8.083f, 8.083f, 8.083f},
       {90, 90, 90},
       {{"Mg", "Mg", {0.25f, 0.25f, 0.25f}, 8},
        {"Al", "Al", {0.625f, 0.625f, 0.625f}, 16},
        {"O", "O", {0.388f, 0.388f, 0.388f}, 32}}},
      {"corundum",
       "R -3 c",
       {4.759f, 4.759f, 12.99f},
       {90, 90, 120},
       {{"Al", "Al", {0, 0, 0.352f}, 12}, {"O", "O", {0.306f, 0, 0.25f}, 18}}},
  };
  return all;
}

inline const Structure& Find_Structure(const std::string& name) {
  for (const Structure& s : Structures())
    if (name == s.Name) return s;
  ADD_FAILURE() << "no structure " << name;
  return Structures().front();
}

// The title of the conventional-cell listings: an empty line, the title,
// its rule and an empty line.
inline const std::string Conventional_Listing_Title =
    "\n"
    "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL \n"
    "     =============================================== \n"
    "\n";

inline S::Space_Group_Type Group(const std::string& symbol) {
  S::Space_Group_Type g;
  S::Set_SpaceGroup(symbol, g);
  EXPECT_FALSE(S::Symmetry_Error_Flag) << symbol << ": " << S::Symmetry_Error_Message;
  return g;
}

inline Cell_Type Cell_Of(const Structure& s) {
  Cell_Type c;
  TNVL_Crystal_Metrics::Set_Cell(s.Lengths, s.Angles, c);
  return c;
}

inline Cell_Type Cubic_Cell(float a) {
  Cell_Type c;
  TNVL_Crystal_Metrics::Set_Cell({a, a, a}, {90, 90, 90}, c);
  return c;
}

inline Atom_Type Make_Atom(const std::string& label, const Vec3& x, float occ = 1.0f,
                           const std::string& symbol = "") {
  Atom_Type a;
  a.Label = label;
  a.Chem_Symbol = symbol;
  a.Position = x;
  a.Occ = occ;
  return a;
}

// The asymmetric unit of a structure with occupancies weighted as the
// readers store them and Mult from International Tables.
inline Atom_List_Type Atoms_Of(const Structure& s, const S::Space_Group_Type& g) {
  Atom_List_Type list;
  Allocate_Atom_List(static_cast<int>(s.Sites.size()), list);
  for (std::size_t i = 0; i < s.Sites.size(); ++i) {
    const Site& site = s.Sites[i];
    list.Atoms[i] = Make_Atom(site.Label, site.Position,
                              static_cast<float>(site.Multiplicity) / g.Multiplicity, site.Symbol);
    list.Atoms[i].Mult = site.Multiplicity;
  }
  return list;
}

inline Atom_List_Type List_Of(const std::vector<Atom_Type>& atoms) {
  Atom_List_Type list;
  list.N_Atoms = static_cast<int>(atoms.size());
  list.Atoms = atoms;
  return list;
}

// Positions of the fixture cell_contents.txt: by structure and site label.
inline std::map<std::string, std::vector<Vec3>> Fixture_Orbits(const std::string& structure) {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/atoms/cell_contents.txt");
  EXPECT_TRUE(in.good());
  std::map<std::string, std::vector<Vec3>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    std::string name, site;
    Vec3 p;
    is >> name >> site >> p[0] >> p[1] >> p[2];
    if (name == structure) out[site].push_back(p);
  }
  return out;
}

// Equal modulo 1 within tol, component by component.
inline bool Same_Modulo_One(const Vec3& a, const Vec3& b, float tol = 1.0e-5f) {
  for (int i = 0; i < 3; ++i) {
    float d = a[i] - b[i];
    d -= std::round(d);
    if (std::fabs(d) > tol) return false;
  }
  return true;
}

// Every position of `got` is one of `want` and the counts agree.
inline void Expect_Same_Set(const std::vector<Vec3>& got, const std::vector<Vec3>& want,
                            const std::string& what) {
  EXPECT_EQ(got.size(), want.size()) << what;
  for (const Vec3& p : got) {
    bool found = false;
    for (const Vec3& q : want) found = found || Same_Modulo_One(p, q);
    EXPECT_TRUE(found) << what << ": " << p[0] << " " << p[1] << " " << p[2];
  }
}

inline std::string Read_File(const std::string& name) {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/atoms/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace atoms_test
