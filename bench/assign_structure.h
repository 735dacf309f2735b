// The charge assignment of one structure as the program makes it: reading
// its CIF, Set_Valmira, and its report written to a file.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bonds/bvs_energy_calc.h"
#include "formats/io_formats.h"
#include "main/valmira_program.h"

inline void Assign_Structure(benchmark::State& state, const std::string& cif) {
  namespace IO = TNVL_IO_Formats;
  IO::Cell_Type cell;
  IO::Space_Group_Type group;
  IO::Atom_List_Type atoms;
  const std::filesystem::path report_name = std::filesystem::temp_directory_path() / "bench_charge_assignment.vlm";
  for (auto _ : state) {
    IO::Read_Structure_File(cif, cell, group, atoms, "CIF");
    Valmira_Program::Whole_File report(report_name.string());
    TNVL_BVS_Energy_Calc::Set_Valmira(group, cell, atoms, 0.0025f, report.Stream());
    report.Commit();
    benchmark::DoNotOptimize(atoms.Atoms.data());
  }
  if (IO::IO_Formats_Error_Flag || TNVL_BVS_Energy_Calc::Charge_Error_Flag)
    state.SkipWithError("the structure was not treated");
  std::filesystem::remove(report_name);
}
