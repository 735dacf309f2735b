// The magnetic CIF reader's working data, shared by its pass over the items
// and loops (mcif_reader.cpp), the decoding after it (mcif_decoding.cpp) and
// the check of the group's BNS number (mcif_bns_check.cpp); not part of the
// module's interface.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/io_formats.h"

namespace TNVL_IO_Formats::Detail {

inline constexpr std::array<std::string_view, 6> Cell_Parameter_Names = {"a",     "b",    "c",
                                                                         "alpha", "beta", "gamma"};

// The data names of the columns that the pass and the decoding both look
// up, each in the forms the dictionaries give it.
namespace MCIF_Names {
inline constexpr std::array<std::string_view, 5> Operator_Xyz = {
    "_space_group_symop_magn_operation.xyz", "_space_group_symop_magn_operation",
    "_magnetic_space_group_symop_operation_xyz", "_magnetic_space_group_symop_operation",
    "_space_group_magn_symop_operation.xyz"};
inline constexpr std::array<std::string_view, 3> Operator_Moment = {
    "_space_group_symop_magn_operation.mxmymz", "_magnetic_space_group_symop_operation_mxmymz",
    "_space_group_magn_symop_operation.mxmymz"};
inline constexpr std::array<std::string_view, 2> Centring_Xyz = {"_space_group_symop_magn_centering.xyz",
                                                                 "_space_group_symop_magn_centering"};
inline constexpr std::array<std::string_view, 1> Centring_Moment = {"_space_group_symop_magn_centering.mxmymz"};
inline constexpr std::array<std::string_view, 2> Kvec_Label = {"_magnetic_propagation_vector_seq_id",
                                                               "_parent_propagation_vector.id"};
inline constexpr std::array<std::string_view, 2> Kvec_Vector = {"_magnetic_propagation_vector_kxkykz",
                                                                "_parent_propagation_vector.kxkykz"};
// The operators of a structural CIF, without time reversal.
inline constexpr std::array<std::string_view, 2> Plain_Operator_Xyz = {"_space_group_symop_operation_xyz",
                                                                       "_symmetry_equiv_pos_as_xyz"};
inline constexpr std::array<std::string_view, 3> Kvec_Components = {
    "_magnetic_propagation_vector_kx", "_magnetic_propagation_vector_ky", "_magnetic_propagation_vector_kz"};
}  // namespace MCIF_Names

// A loop of the file that the reader takes, found by its data names, with
// the values of the CIF loop (whole rows).
struct MCIF_Loop {
  bool found = false;
  int line = 0;                    // the "loop_" line
  std::vector<std::string> names;  // as written, in lower case
  std::vector<CIF_Value> values;

  std::size_t width() const { return names.size(); }
  std::size_t rows() const { return names.empty() ? 0 : values.size() / names.size(); }
  // The column (0-based) of the first of the data names the loop holds,
  // names compared as CIF names are; -1 when it holds none.
  int column(std::span<const std::string_view> candidates) const;
  int column(std::initializer_list<std::string_view> candidates) const {
    return column(std::span<const std::string_view>(candidates.begin(), candidates.size()));
  }
  // The value of a row in a column; nullptr for an absent column (-1).
  const CIF_Value* at(std::size_t row, int column) const;
  // The text of a value, blank for an absent column.
  std::string text(std::size_t row, int column) const;
  // True for an absent column or a value "?" or "." (not given).
  bool not_given(std::size_t row, int column) const;
};

// A row of the moment-constraint loop: the label, the constraint
// ("mx,0,mz", or its three parts joined by commas) and the row as the file
// writes it.
struct MCIF_Constraint {
  std::string label, constraint, row;
};

// What the pass collects.
struct MCIF_Work {
  Lines lines;  // the file's lines, for the rows that messages quote
  std::string_view file_name;

  std::array<float, 6> cell{};
  std::array<float, 6> cell_std{};
  std::array<bool, 6> cell_given{};
  int second_block_line = 0;  // the "data_" line of a second block; 0 without one

  MCIF_Loop operators;
  MCIF_Loop plain_operators;  // a structural CIF's, read when no magnetic ones are given
  MCIF_Loop centrings;
  bool centrings_echoed = false;          // the "_space_group_symop.magn_centering" spelling
  bool centrings_without_moments = false;  // that spelling without a moment column

  MCIF_Loop kvecs;
  MCIF_Loop irreps;
  MCIF_Loop sites, anisos, moments, types;
  std::vector<MCIF_Constraint> constraints;
};

// The row as the file writes it, for messages: its line without trailing
// blanks when the row stands alone on its line, else its values joined by
// blanks.
std::string MCIF_Row_Text(const MCIF_Work& work, const MCIF_Loop& loop, std::size_t row);

// After the pass, in this order; each false with the error state set.
bool Set_MCIF_Cell(Magnetic_Space_Group_Type& group, const MCIF_Work& work, Cell_Type& cell);
bool Build_MCIF_Operators(Magnetic_Space_Group_Type& group, const MCIF_Work& work,
                          std::string_view file_name);
bool Decode_MCIF_Irreps_And_Kvecs(Magnetic_Space_Group_Type& group, const MCIF_Work& work);
void Fill_MCIF_Atoms(const Magnetic_Space_Group_Type& group, const MCIF_Work& work,
                     Atom_List_Type& atoms);

// True when the translations differ by a lattice vector (within 2e-4).
bool Same_Modulo_Lattice(const Vec3& a, const Vec3& b);

// The warning of a group whose operators are those of another database
// group than the BNS number the file states; blank when they are those of
// the stated group, when the file states none, or when no group can be
// found (no database, no transformation to the standard setting that
// carries the operators onto a database group). The database read for the
// check stays loaded. Leaves the error states as it found them.
std::string MCIF_BNS_Warning(const Magnetic_Space_Group_Type& group);

}  // namespace TNVL_IO_Formats::Detail
