// Structures prepared for the bond-valence services in the tests: the atoms
// of a structure with their charges in a bond-valence list, its species set
// with the general multiplicity as scale (factor 1 for a full site), and
// helpers for the files the services write.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "geometry/geometry_calc.h"
#include "valmira_test_support.h"

namespace Bvs_Test {

namespace E = TNVL_BVS_Energy_Calc;
using Valmira_Test::Structure;

// The list of the structure's atoms with the charges by chemical symbol,
// its species list built; the error state reset first.
inline E::BVS_Atom_List_Type Prepare(const Structure& s, const std::map<std::string, float>& charges) {
  E::Reset_BVS_Error();
  E::BVS_Atom_List_Type A;
  const int n = s.atoms.N_Atoms;
  E::Allocate_BVS_Atom_List(n, A);
  for (int i = 0; i < n; ++i) {
    A.Atom[static_cast<std::size_t>(i)] = s.atoms.Atoms[static_cast<std::size_t>(i)];
    A.Atom[static_cast<std::size_t>(i)].Charge = charges.at(s.atoms.Atoms[static_cast<std::size_t>(i)].Chem_Symbol);
  }
  E::Set_Species_List(A, s.group.Multiplicity);
  return A;
}

// The coordination table to dmax for the structure's atoms.
inline void Coordinate(const Structure& s, float dmax) {
  TNVL_Geometry_Calc::Calc_Distances_Angles(dmax, 0.0f, s.cell, s.group, s.atoms);
}

inline std::string File_Bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> File_Lines(const std::string& name) {
  return Valmira_Test::Lines_Of(File_Bytes(name));
}

// Rutile, TiO2, P 42/m n m, after W. H. Baur and A. A. Khan (1971), Acta
// Cryst. B27, 2133-2139, rounded: a 4.594, c 2.959 A, O on 4f x 0.305.
inline Structure Rutile() {
  return Valmira_Test::Make_Structure("P 42/m n m", {4.594f, 4.594f, 2.959f}, {90.0f, 90.0f, 90.0f},
                                      {{"Ti1", "Ti", {0.0f, 0.0f, 0.0f}}, {"O1", "O", {0.305f, 0.305f, 0.0f}}});
}

// LiCoO2, R -3 m on hexagonal axes, after J. Akimoto, Y. Gotoh and Y.
// Oosawa (1998), J. Solid State Chem. 141, 298-302, with the origin moved by
// c/2: Li on 3a, Co on 3b, O on 6c z 0.2396; a 2.816, c 14.05 A.
inline Structure Lithium_Cobaltite() {
  return Valmira_Test::Make_Structure("R -3 m", {2.816f, 2.816f, 14.05f}, {90.0f, 90.0f, 120.0f},
                                      {{"Li1", "Li", {0.0f, 0.0f, 0.0f}},
                                       {"Co1", "Co", {0.0f, 0.0f, 0.5f}},
                                       {"O1", "O", {0.0f, 0.0f, 0.2396f}}});
}

}  // namespace Bvs_Test
