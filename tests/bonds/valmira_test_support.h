// Structures written in code for the tests of the charge assignment: a group
// symbol, a cell and the asymmetric atoms, completed as the structure readers
// complete them (Mult the site multiplicity, Occ the occupancy x Mult /
// general multiplicity).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "atoms/atom_typedef.h"
#include "bonds/bvs_energy_calc.h"
#include "cell/crystal_metrics.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"

namespace Valmira_Test {

using TNVL_Math::Vec3;

struct Site {
  std::string label;
  std::string symbol;
  Vec3 x;
  float occupancy = 1.0f;
};

struct Structure {
  TNVL_Crystallographic_Symmetry::Space_Group_Type group;
  TNVL_Crystal_Metrics::Cell_Type cell;
  TNVL_Atom_TypeDef::Atom_List_Type atoms;
};

inline Structure Make_Structure(const std::string& group, Vec3 lengths, Vec3 angles,
                                const std::vector<Site>& sites) {
  Structure s;
  TNVL_Crystallographic_Symmetry::Set_SpaceGroup(group, s.group);
  TNVL_Crystal_Metrics::Set_Cell(lengths, angles, s.cell);
  TNVL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(sites.size()), s.atoms);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    auto& a = s.atoms.Atoms[i];
    a.Label = sites[i].label;
    a.Chem_Symbol = sites[i].symbol;
    a.Position = sites[i].x;
    a.Mult = TNVL_Crystallographic_Symmetry::Get_Site_Multiplicity(a.Position, s.group);
    a.Occ = sites[i].occupancy * static_cast<float>(a.Mult) /
            static_cast<float>(s.group.Multiplicity);
  }
  return s;
}

// Rock salt, a = 5.64 angstrom: Na1 at 0,0,0 and Cl1 at 1/2,1/2,1/2.
inline Structure Rock_Salt() {
  return Make_Structure("F m -3 m", {5.64f, 5.64f, 5.64f}, {90.0f, 90.0f, 90.0f},
                        {{"Na1", "Na", {0.0f, 0.0f, 0.0f}}, {"Cl1", "Cl", {0.5f, 0.5f, 0.5f}}});
}

// A spinel A B2 O4 in F d -3 m, origin choice 2: A on 8a, B on 16d, O on 32e.
inline Structure Spinel(const std::string& a, const std::string& b, float edge, float x) {
  return Make_Structure("F d -3 m:2", {edge, edge, edge}, {90.0f, 90.0f, 90.0f},
                        {{a + "1", a, {0.125f, 0.125f, 0.125f}},
                         {b + "2", b, {0.5f, 0.5f, 0.5f}},
                         {"O1", "O", {x, x, x}}});
}

// The report of Set_Valmira as lines.
inline std::vector<std::string> Lines_Of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline std::string Assign_Charges(Structure& s, float epsg = 0.0025f) {
  std::ostringstream out;
  TNVL_BVS_Energy_Calc::Set_Valmira(s.group, s.cell, s.atoms, epsg, out);
  return out.str();
}

}  // namespace Valmira_Test
