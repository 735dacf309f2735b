// TNVL_Export_Files: grids and structures in the forms visualisation
// programs read.
//
// Three-dimensional grids of values (a density, an energy landscape) go to
// binary grid files (".pgrid", ".ggrid") or to VTK XML structured-grid files
// (".vts"); a structure goes to a PDB coordinate file (".pdb"). Binary data
// are little-endian byte streams without record markers: integers 32-bit,
// reals IEEE 754. Files are opened on the first free unit and replaced when
// they exist.
//
// Every writer reports a file it cannot open through the module's error
// state and writes nothing; no writer clears the state, so a caller that
// wants a clean state resets it first. The state is process-wide: call the
// writers from one thread at a time.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Export_Files {

using TNVL_Atom_TypeDef::Atom_List_Type;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Crystallographic_Symmetry::Space_Group_Type;

// ============================================================================
// Error state
// ============================================================================

inline constexpr std::size_t Export_Message_Length = 132;

inline bool Export_Error_Flag = false;
// The last failure, without trailing blanks, at most 132 characters.
inline std::string Export_Error_Message;

// Flag false, message blank.
void Reset_Export_Error();
// Flag true, message "Error opening the file: " + the full name, cut to 132
// characters: the failure of every writer of the module.
void Set_Export_Open_Error(std::string_view full_name);

// ============================================================================
// Grids
// ============================================================================

// A grid of na x nb x nc values, the first index fastest: value (i, j, k),
// each from 0, is values()[i + na (j + nb k)]. A negative size counts as 0.
template <typename T>
class Grid_3D {
 public:
  Grid_3D() = default;
  Grid_3D(int na, int nb, int nc, T value = T{})
      : na_(na > 0 ? na : 0), nb_(nb > 0 ? nb : 0), nc_(nc > 0 ? nc : 0),
        values_(static_cast<std::size_t>(na_) * nb_ * nc_, value) {}

  int na() const { return na_; }
  int nb() const { return nb_; }
  int nc() const { return nc_; }
  std::size_t size() const { return values_.size(); }

  T& operator()(int i, int j, int k) { return values_[index(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return values_[index(i, j, k)]; }
  std::span<T> values() { return values_; }
  std::span<const T> values() const { return values_; }

 private:
  std::size_t index(int i, int j, int k) const {
    return static_cast<std::size_t>(i) +
           static_cast<std::size_t>(na_) * (static_cast<std::size_t>(j) +
                                            static_cast<std::size_t>(nb_) * static_cast<std::size_t>(k));
  }
  int na_ = 0, nb_ = 0, nc_ = 0;
  std::vector<T> values_;
};

// Size of the header of a binary grid file, bytes.
inline constexpr int Grid_Header_Bytes = 152;
// Characters of the title field of a binary grid file (a line feed follows).
inline constexpr std::size_t Grid_Title_Length = 79;

// Writes the grid as the binary grid file named by the file name (trailing
// blanks dropped) and ".pgrid" when the kind is "P" or "p" (trailing blanks
// ignored), ".ggrid" otherwise. Layout: int32 3 0 0 0; the title cut or
// blank-padded to 79 characters and a line feed; int32 kind flag (1 .pgrid,
// 0 .ggrid); int32 0 1 3; int32 na nb nc; int32 N = na nb nc; real32 a b c
// and alpha beta gamma; the N values, first index fastest (real32, or real64
// for the DP form). A file that cannot be opened sets the error "Error
// opening the file: " + the full name.
void Write_Grid_File(const Grid_3D<float>& grid, const Cell_Type& cell, std::string_view title,
                     std::string_view filename, std::string_view kind);
void Write_Grid_File_DP(const Grid_3D<double>& grid, const Cell_Type& cell,
                        std::string_view title, std::string_view filename, std::string_view kind);

// Writes the grid as a VTK XML structured-grid file, the file name (trailing
// blanks dropped) and ".vts", with raw appended data: the Cartesian points
// (Cr_Orth_cel times the fractions u = umin + i (umax - umin) / na, i from 0,
// and likewise v, w) and the values, both in grid order. A file that cannot
// be opened sets the error "Error opening the file: " + the full name.
void Write_VTS_Grid(const Grid_3D<float>& grid, const Cell_Type& cell, float umin, float umax,
                    float vmin, float vmax, float wmin, float wmax, std::string_view filename);

// ============================================================================
// Structures
// ============================================================================

// Writes the structure as a PDB file, the file name (trailing blanks
// dropped) and ".pdb": the title, CRYST1 (cell, Hermann-Mauguin symbol and
// the general multiplicity as Z, in the published columns), ORIGX1-3,
// SCALE1-3 (rows of Orth_Cr_cel) and one ATOM record per distinct position
// of each atom under the group's operators, reduced into [0, 1), in
// Cartesian coordinates. Two reduced images are one position when the sum of
// the absolute differences of their coordinates is below Pdb_Same_Position.
// No END record. A file that cannot be opened sets the error "Error opening
// the file: " + the full name.
inline constexpr float Pdb_Same_Position = 1.0e-4f;
void Write_PDB_File(const Cell_Type& cell, const Space_Group_Type& group,
                    const Atom_List_Type& atoms, std::string_view filename);

}  // namespace TNVL_Export_Files
