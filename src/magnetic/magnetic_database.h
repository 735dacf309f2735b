// TNVL_Magnetic_Database: the 1651 magnetic space groups.
//
// The database holds two tables of numbered point operators (48 of the cubic
// family, 24 of the hexagonal family) and, for each magnetic space group g
// (1..1651, in the order of the BNS numbers), its BNS and OG numbers and
// symbols, its UNI symbol, its type, the BNS-to-OG transformation of a type-4
// group, and its operators, lattice translations and Wyckoff sites in the BNS
// description and, for a type-4 group, again in the OG description. It is
// loaded from the text file "magnetic_data.txt" under the directory named by
// the environment variable MEROVANE (Read_Magnetic_Database), or from its
// binary form "magnetic_data.bin" in the working directory.
//
// Storage is sized from the data read: each group holds exactly the
// operators, vectors, sites and positions its counts give. The data are read
// through accessors named after the database arrays, with 1-based indices in
// the arrays' order (bns_wsite_xyz(i, k, m, s, g) is element (i, k) of the
// coordinate matrix of position m of site s of group g). An element beyond
// its count or the limits below, or of a database not allocated, reads 0
// (a blank text, a blank letter).
//
// Counts. Each description keeps its own counts. op_count, wsite_count,
// wsite_pos_count, wsite_mult and wsite_letter give the OG values of a
// type-4 group (the values the text file gives last) and the BNS values of
// any other group; the bns_ and og_ forms give each description's own.
// Anything that walks a BNS list uses the bns_ counts.
//
// Matrices are Mat3i with m[i][j] row i, column j; the files hold them column
// by column. Texts are held without trailing blanks.
//
// The module keeps process-wide state (the database and its error state):
// use it from one thread at a time.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "math/math_types.h"

namespace TNVL_Magnetic_Database {

using TNVL_Math::Mat3;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;

// ============================================================================
// Limits and field widths
// ============================================================================

inline constexpr int Num_Nonhex_Operators = 48;
inline constexpr int Num_Hex_Operators = 24;
inline constexpr int Num_Magnetic_Groups = 1651;
inline constexpr int Max_Group_Operators = 96;
inline constexpr int Max_Lattice_Vectors = 6;
inline constexpr int Max_Wyckoff_Sites = 27;
inline constexpr int Max_Site_Positions = 96;

inline constexpr std::size_t Op_Label_Length = 8;
inline constexpr std::size_t Op_Xyz_Length = 10;
inline constexpr std::size_t Number_Text_Length = 12;
inline constexpr std::size_t Symbol_Length = 14;
inline constexpr std::size_t UNI_Symbol_Length = 27;
inline constexpr std::size_t Magnetic_Message_Length = 256;
inline constexpr std::size_t Directory_Text_Length = 512;

// ============================================================================
// Error state and module data
// ============================================================================

// Set by Read_Magnetic_Database on failure and by the reports when they
// refuse a group; cleared on entry of Read_Magnetic_Database and by the reset.
inline bool Magnetic_Database_Error_Flag = false;
// Without trailing blanks, at most 256 characters.
inline std::string Magnetic_Database_Error_Message;
void Reset_Magnetic_Database_Error();

// The value of MEROVANE (cut to 512 characters) and the file name built from
// it by the last Read_Magnetic_Database.
inline std::string Magnetic_Database_Directory;
inline std::string Magnetic_Database_Path;

// ============================================================================
// Storage and readers
// ============================================================================

// True between Allocate_Magnetic_Database (or a reader that allocated) and
// Deallocate_Magnetic_Database.
bool Magnetic_Database_Allocated();
// Sets up empty storage: 1651 groups with no operators, vectors or sites,
// blank texts and zero numbers. Nothing when already allocated.
void Allocate_Magnetic_Database();
// Frees the storage. Nothing when not allocated.
void Deallocate_Magnetic_Database();
// True when the storage holds the whole text database as the last
// Read_Magnetic_Database read it (from Magnetic_Database_Directory); false
// after a failed read or a binary read, and when only allocated or freed.
bool Magnetic_Database_Complete();

// Reads "magnetic_data.txt" from the "Databases" directory under MEROVANE
// ("x", "x/" and "x\" name the same file) into the storage, allocating it
// when needed. Clears the error state on entry. On failure the flag is set,
// the message says which statement of which group failed, and the database
// holds everything read before the failing statement; a count beyond its
// limit is refused before anything of its group is stored.
void Read_Magnetic_Database();

// The binary form, "magnetic_data.bin" in the working directory: every value
// of the text file but the UNI symbols, little-endian, no record markers.
// Write: false when the file cannot be written (an existing file is then left
// as it was). Read: false for a missing or short file or a count beyond its
// limit, the database then as it was; on success all but the UNI symbols are
// replaced. Both allocate when needed and leave the error state alone.
bool Write_Magnetic_Binary();
bool Read_Magnetic_Binary();

// ============================================================================
// Accessors (1-based indices; 0 or blank beyond a count or a limit)
// ============================================================================

// Numbered point operators: i = 1..48 (cubic family), 1..24 (hexagonal
// family); matrix element (r, c).
std::string_view nonhex_op_label(int i);
std::string_view nonhex_op_xyz(int i);
int nonhex_op_matrix(int r, int c, int i);
std::string_view hex_op_label(int i);
std::string_view hex_op_xyz(int i);
int hex_op_matrix(int r, int c, int i);

// Labels and type of group g.
std::string_view bns_number(int g);
int bns_number_parts(int k, int g);  // k = 1, 2
std::string_view bns_symbol(int g);
std::string_view og_number(int g);
int og_number_parts(int k, int g);   // k = 1..3
std::string_view og_symbol(int g);
std::string_view uni_symbol(int g);
int magtype(int g);

// BNS-to-OG transformation of a type-4 group: row i of the matrix holds BNS
// axis i in OG axes; the origin is the BNS origin in OG coordinates,
// bnsog_origin(i, g) / bnsog_origin_denom(g).
int bnsog_point_op(int i, int k, int g);
int bnsog_origin(int i, int g);
int bnsog_origin_denom(int g);

// Counts shared in the database's own model: the OG values of a type-4 group.
int op_count(int g);
int wsite_count(int g);
int wsite_pos_count(int s, int g);
int wsite_mult(int s, int g);
char wsite_letter(int s, int g);

// BNS description. Operator j: point-operator number, translation
// bns_op_trans(1..3, j, g) / bns_op_trans_denom(j, g), time inversion (-1 with
// time reversal). Lattice vector v: bns_lat_vec(1..3, v, g) / bns_lat_denom.
// Position m of site s: constant part bns_wsite_frac / bns_wsite_denom,
// coordinate matrix bns_wsite_xyz, moment matrix bns_wsite_mag.
int bns_op_count(int g);
int bns_lat_count(int g);
int bns_wsite_count(int g);
int bns_wsite_pos_count(int s, int g);
int bns_wsite_mult(int s, int g);
char bns_wsite_letter(int s, int g);
int bns_lat_vec(int i, int v, int g);
int bns_lat_denom(int v, int g);
int bns_op_point(int j, int g);
int bns_op_trans(int i, int j, int g);
int bns_op_trans_denom(int j, int g);
int bns_op_tinv(int j, int g);
int bns_wsite_frac(int i, int m, int s, int g);
int bns_wsite_denom(int m, int s, int g);
int bns_wsite_xyz(int i, int k, int m, int s, int g);
int bns_wsite_mag(int i, int k, int m, int s, int g);

// OG description of a type-4 group, in the same layout.
int og_op_count(int g);
int og_lat_count(int g);
int og_wsite_count(int g);
int og_wsite_pos_count(int s, int g);
int og_wsite_mult(int s, int g);
char og_wsite_letter(int s, int g);
int og_lat_vec(int i, int v, int g);
int og_lat_denom(int v, int g);
int og_op_point(int j, int g);
int og_op_trans(int i, int j, int g);
int og_op_trans_denom(int j, int g);
int og_op_tinv(int j, int g);
int og_wsite_frac(int i, int m, int s, int g);
int og_wsite_denom(int m, int s, int g);
int og_wsite_xyz(int i, int k, int m, int s, int g);
int og_wsite_mag(int i, int k, int m, int s, int g);

// Other names of the same data, as the magnetic-group builder knows them.
inline std::string_view BNS_Number_Text(int g) { return bns_number(g); }
inline std::string_view BNS_Symbol_Text(int g) { return bns_symbol(g); }
inline std::string_view OG_Number_Text(int g) { return og_number(g); }
inline std::string_view OG_Symbol_Text(int g) { return og_symbol(g); }
inline std::string_view UNI_Symbol_Text(int g) { return uni_symbol(g); }
inline int BNS_Lattice_Count(int g) { return bns_lat_count(g); }
inline int BNS_Lattice_Vectors(int i, int v, int g) { return bns_lat_vec(i, v, g); }
inline int BNS_Lattice_Denominators(int v, int g) { return bns_lat_denom(v, g); }
inline int Site_Position_Count(int s, int g) { return wsite_pos_count(s, g); }
inline int Site_Multiplicity(int s, int g) { return wsite_mult(s, g); }
inline int BNS_Position_Translation(int i, int m, int s, int g) { return bns_wsite_frac(i, m, s, g); }
inline int BNS_Position_Denominator(int m, int s, int g) { return bns_wsite_denom(m, s, g); }
inline int BNS_Position_Matrix(int i, int k, int m, int s, int g) {
  return bns_wsite_xyz(i, k, m, s, g);
}
inline int BNS_Position_Moment_Matrix(int i, int k, int m, int s, int g) {
  return bns_wsite_mag(i, k, m, s, g);
}

// ============================================================================
// Reports on one group
// ============================================================================
//
// Each refuses a group number outside 1..1651 or a database not allocated:
// nothing is written and the error state is set with " => Magnetic group
// number out of range: " and the number as I4, or " => The magnetic database
// is not loaded". Operator symbols come from the 24-entry list when the first
// part of the group's BNS number lies in 143..194, else from the 48-entry
// list; the symmetry module's hexagonal flag is restored on return.

// Full description of group num. With a unit, the lattice translations and
// Wyckoff positions are written one per line; without one, to standard
// output in rows, and the last row may be left open. With both a matrix and
// an origin the Wyckoff positions are written in that setting (direction
// true: the setting's axes are the matrix applied to the standard ones;
// false: its inverse). The selector chooses the Wyckoff list of a type-4
// group: "BNS" (the default) or "OG".
void write_magnetic_data(int num, std::ostream* unit = nullptr,
                         const std::optional<Mat3>& matrix = std::nullopt,
                         const std::optional<Vec3>& origin = std::nullopt, bool direction = true,
                         std::optional<std::string_view> selector = std::nullopt);

// The group as a sequence of binary records, each framed by its 4-byte
// little-endian length before and after it.
void Write_Magnetic_Group_Dump(int num, std::ostream& unit);

// The same content as a short text listing.
void Write_Magnetic_Group_Listing(int num, std::ostream& unit);

}  // namespace TNVL_Magnetic_Database
