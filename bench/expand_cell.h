// The atoms of the cell as the reading benchmarks expand them: the orbit of
// every site, one after the other; and the reading and expanding they time.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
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

// Reads the CIF file at path and expands its atoms to the cell, once per
// iteration of the benchmark.
inline void Read_And_Expand(benchmark::State& state, const std::string& path) {
  namespace IO = TNVL_IO_Formats;
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  std::vector<IO::Vec3> sites;
  for (auto _ : state) {
    IO::Read_Structure_File(path, cell, group, atoms, "CIF");
    if (IO::IO_Formats_Error_Flag) {
      state.SkipWithError(IO::IO_Formats_Error_Message.c_str());
      return;
    }
    benchmark::DoNotOptimize(Expand_Cell(group, atoms, sites));
  }
  state.counters["sites_in_cell"] = static_cast<double>(sites.size());
}
