// The atoms of the cell as the reading benchmarks expand them: the orbit of
// every site, one after the other.
#pragma once

#include <vector>

#include "formats/io_formats.h"
#include "symmetry/space_group_construction.h"

inline int Expand_Cell(const TNVL_IO_Formats::Space_Group_Type& group, const TNVL_IO_Formats::Atom_List_Type& atoms,
                       std::vector<TNVL_IO_Formats::Vec3>& cell) {
  cell.clear();
  std::vector<TNVL_IO_Formats::Vec3> orbit;
  for (int i = 0; i < atoms.N_Atoms; ++i) {
    int mult = 0;
    TNVL_Crystallographic_Symmetry::Get_Orbit(atoms.Atoms[i].Position, group, mult, orbit);
    cell.insert(cell.end(), orbit.begin(), orbit.end());
  }
  return static_cast<int>(cell.size());
}
