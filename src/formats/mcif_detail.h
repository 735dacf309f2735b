// The magnetic CIF reader's working data, shared by its pass over the lines
// (mcif_reader.cpp) and the decoding after it (mcif_decoding.cpp); not part
// of the module's interface.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "formats/io_formats.h"

namespace TNVL_IO_Formats::Detail {

inline constexpr std::array<std::string_view, 6> Cell_Parameter_Names = {"a",     "b",    "c",
                                                                         "alpha", "beta", "gamma"};

// What the pass collects: rows as they stand in the file (trailing blanks
// removed) and the data names of the loops whose columns are looked up.
struct MCIF_Work {
  std::array<float, 6> cell{};
  std::array<float, 6> cell_std{};
  std::array<bool, 6> cell_given{};

  std::vector<std::string> first_rows;   // operator loops that state the multiplicity
  std::vector<std::string> second_rows;  // operator loops combined with the centrings
  std::vector<std::string> centring_rows;
  bool centring_without_moments = false;

  bool kvec_loop = false;
  bool kvec_one_column = false;
  std::vector<std::string> kvec_rows;
  std::vector<std::string> irrep_rows;
  // Columns (1-based, 0 absent) of the identifier, dimension, small
  // dimension, direction type, action, number of modes and presence.
  std::array<int, 7> irrep_columns{};

  std::vector<std::string> site_names, aniso_names, moment_names;  // lower case, column order
  std::vector<std::string> site_rows, aniso_rows, moment_rows;
  std::vector<std::string> constraint_rows, type_rows;
};

// After the pass, in this order; each false with the error state set.
bool Set_MCIF_Cell(Magnetic_Space_Group_Type& group, const MCIF_Work& work, Cell_Type& cell);
bool Build_MCIF_Operators(Magnetic_Space_Group_Type& group, const MCIF_Work& work,
                          std::string_view file_name);
bool Decode_MCIF_Irreps_And_Kvecs(Magnetic_Space_Group_Type& group, const MCIF_Work& work);
void Fill_MCIF_Atoms(const Magnetic_Space_Group_Type& group, const MCIF_Work& work,
                     Atom_List_Type& atoms);

}  // namespace TNVL_IO_Formats::Detail
