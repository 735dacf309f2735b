// Space-group tables: the tabulated settings of the 230 space groups, their
// generator texts, the setting transformations between conventions, the
// special Wyckoff positions of the tabulated settings, and the constant
// reference texts through which the symmetry module names operators and groups.
//
// Texts are held without their trailing blanks; each table states the width of
// its fixed-length field, which callers apply where a text is padded or cut.
// Table positions are counted from 1 where a caller sees them (row numbers,
// group numbers, Laue and point-group numbers); arrays are indexed from 0, so
// entry n is element [n - 1].
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/math_types.h"

namespace TNVL_Space_Group_Tables {

using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;

// ============================================================================
// Reference symmetry texts (constant data)
// ============================================================================

// Field widths of the reference texts.
inline constexpr std::size_t Crystal_System_Name_Length = 12;
inline constexpr std::size_t Laue_Class_Symbol_Length = 5;
inline constexpr std::size_t Point_Group_Symbol_Length = 5;
inline constexpr std::size_t Centring_Text_Length = 51;
inline constexpr std::size_t Cubic_Operator_Text_Length = 10;
inline constexpr std::size_t Hexagonal_Operator_Text_Length = 14;
inline constexpr std::size_t Moment_Operator_Text_Length = 19;  // magnetic and displacement texts
inline constexpr std::size_t Element_Symbol_Length = 14;
inline constexpr std::size_t Operator_Label_Length = 3;
inline constexpr std::size_t Cubic_Axis_Name_Length = 11;
inline constexpr std::size_t Hexagonal_Axis_Name_Length = 7;
inline constexpr std::size_t Schoenflies_Name_Length = 5;
inline constexpr std::size_t Compact_Position_Length = 2;
inline constexpr std::size_t Cubic_Compact_Text_Length = 8;
inline constexpr std::size_t Hexagonal_Compact_Text_Length = 10;
inline constexpr std::size_t Cubic_Compact_Symbol_Length = 8;
inline constexpr std::size_t Hexagonal_Compact_Symbol_Length = 5;

// "Triclinic" ... "Cubic"; position = crystal-system number 1..7.
extern const std::array<std::string_view, 7> Crystal_System_Names;
// Laue classes; positions 1..14 are the Laue-class numbers, 15 and 16 ("m3",
// "m3m") other forms of 13 and 14.
extern const std::array<std::string_view, 16> Laue_Class_Symbols;
// Point groups; positions 1..39 are the point-group numbers, 40..42 ("m3",
// "m3m", "-3m1") other forms of 36, 39 and 23.
extern const std::array<std::string_view, 42> Point_Group_Symbols;
// Centring description by lattice index: 1 P, 2 A, 3 B, 4 C, 5 I, 6 R, 7 F, 8 Z.
extern const std::array<std::string_view, 8> Centring_Texts;
// Centring vectors of each centred lattice, the null vector first; 1/3 and 2/3
// are the nearest single-precision values.
extern const std::array<Vec3, 2> Centring_Vectors_A;
extern const std::array<Vec3, 2> Centring_Vectors_B;
extern const std::array<Vec3, 2> Centring_Vectors_C;
extern const std::array<Vec3, 2> Centring_Vectors_I;
extern const std::array<Vec3, 3> Centring_Vectors_R;
extern const std::array<Vec3, 4> Centring_Vectors_F;

// Reference operators. Cubic operators 1..48 follow the general position of
// P m -3 m, hexagonal operators 1..24 that of P 6/m m m (International Tables
// for Crystallography, Vol. A); cubic n+24 = -(cubic n), hexagonal n+12 =
// -(hexagonal n).
//
// Rotation matrices: positions 1..24 the proper rotations of cubic operators
// 1..24, positions 25..36 those of hexagonal operators 1..12. Element [r][c]
// is the coefficient of coordinate c in component r of the triplet.
extern const std::array<Mat3i, 36> Reference_Rotations;
// "(-z, x,-y)": 10 characters.
extern const std::array<std::string_view, 48> Cubic_Operator_Texts;
// "(-x+y,-x  , z)": 14 characters.
extern const std::array<std::string_view, 24> Hexagonal_Operator_Texts;
// Action on a moment: cubic operators 1..48, then hexagonal 1..24 (49..72).
extern const std::array<std::string_view, 72> Magnetic_Operator_Texts;
// The same with Dx, Dy, Dz.
extern const std::array<std::string_view, 72> Displacement_Operator_Texts;

// Symmetry-element symbols and labels: one list each, cubic operators 1..48
// then hexagonal operators 1..24 (list entry 48 + n), with a view per family.
extern const std::array<std::string_view, 72> Reference_Element_Symbols;
extern const std::array<std::string_view, 72> Reference_Operator_Labels;
inline constexpr std::span<const std::string_view, 48> Cubic_Element_Symbols{
    Reference_Element_Symbols.data(), 48};
inline constexpr std::span<const std::string_view, 24> Hexagonal_Element_Symbols{
    Reference_Element_Symbols.data() + 48, 24};
inline constexpr std::span<const std::string_view, 48> Cubic_Operator_Labels{
    Reference_Operator_Labels.data(), 48};
inline constexpr std::span<const std::string_view, 24> Hexagonal_Operator_Labels{
    Reference_Operator_Labels.data() + 48, 24};

// Axis names (E, I, U, C, S, s with the axis or the plane normal) and
// Schoenflies names, by operator number.
extern const std::array<std::string_view, 48> Cubic_Axis_Names;
extern const std::array<std::string_view, 24> Hexagonal_Axis_Names;
extern const std::array<std::string_view, 48> Cubic_Schoenflies_Names;
extern const std::array<std::string_view, 24> Hexagonal_Schoenflies_Names;

// Second numbering ("compact position") of the same operators: by operator
// number, the compact position as a right-adjusted 2-character text.
extern const std::array<std::string_view, 48> Cubic_Compact_Positions;
extern const std::array<std::string_view, 24> Hexagonal_Compact_Positions;
// By compact position: the operator text without blanks and parentheses
// ("-x,-y,z") and the operator symbol ("2z").
extern const std::array<std::string_view, 48> Cubic_Compact_Texts;
extern const std::array<std::string_view, 24> Hexagonal_Compact_Texts;
extern const std::array<std::string_view, 48> Cubic_Compact_Symbols;
extern const std::array<std::string_view, 24> Hexagonal_Compact_Symbols;

// ============================================================================
// Setting table: the 612 tabulated settings
// ============================================================================

inline constexpr int Setting_Table_Rows = 612;
inline constexpr std::size_t HM_Symbol_Length = 12;
inline constexpr std::size_t Hall_Symbol_Length = 16;
inline constexpr std::size_t Setting_Code_Length = 5;

struct Setting_Table_Entry_Type {
  int Number = 0;                  // space-group number 1..230
  std::string HM_Symbol;           // upper case, one blank between parts
  std::string Hall_Symbol;         // Hall's notation, mixed case; '"' is the double prime
  int Laue_Number = 0;             // position in Laue_Class_Symbols
  int Point_Group_Number = 0;      // position in Point_Group_Symbols
  std::array<int, 6> Asym_Unit{};  // box in 24ths: x, y, z minima, then x, y, z maxima
  std::string Setting_Code;        // "b1", "-cba", "1", "2cab", "H", "R" ...; empty when none
};

// Row r is Setting_Table[r - 1]; empty until Set_Setting_Table is called.
inline std::vector<Setting_Table_Entry_Type> Setting_Table;

// Allocates Setting_Table when it is not allocated and writes all 612 rows.
void Set_Setting_Table();

// Row r (1..612) of the setting table as the constant data holds it, with
// the fields of Setting_Table_Entry_Type, read without filling the table.
struct Setting_Row_View {
  int Number = 0;
  std::string_view HM_Symbol;
  std::string_view Hall_Symbol;
  int Laue_Number = 0;
  int Point_Group_Number = 0;
  std::array<int, 6> Asym_Unit{};
  std::string_view Setting_Code;
};
Setting_Row_View Get_Setting_Row(int row);
// Frees Setting_Table when it is allocated.
void Remove_Setting_Table();

// ============================================================================
// Generator table and the module error state
// ============================================================================

inline constexpr int Generator_Table_Entries = 230;
inline constexpr std::size_t Generator_Entry_Length = 120;

// Entry n: columns 1-10 the HM symbol of the standard setting, column 11 ":",
// then a blank and the generators separated by ";".
inline std::array<std::string, Generator_Table_Entries> Generator_Table;
inline bool Generator_Table_Set = false;

inline bool Space_Group_Tables_Error_Flag = false;
inline std::string Space_Group_Tables_Error_Message;

// Writes the 230 entries of Generator_Table and sets Generator_Table_Set.
void Set_Generator_Table();

// The generators of a group given by its number or its HM symbol (whole
// symbol, case and extra blanks ignored): `text` receives columns 12-120 of
// its entry (a blank, then the generators) cut to `length` characters,
// without trailing blanks. A number outside 1..230 gives the identity of
// entry 1 and the error; an unknown symbol leaves `text` as it was and sets
// the error. The flag is cleared on entry; the message is only ever set.
void Get_Generators_Text(std::string_view symbol, std::string& text, std::size_t length = 130);

// Laue-class symbol of a group number; "-1" for a number outside 1..230.
std::string Get_Laue_Symbol_By_Number(int number);

// ============================================================================
// Setting transform table: Schoenflies symbols and convention changes
// ============================================================================

inline constexpr int Setting_Transform_Table_Entries = 230;
inline constexpr std::size_t Schoenflies_Symbol_Length = 6;
inline constexpr std::size_t ML_Text_Length = 17;
inline constexpr std::size_t KO_Text_Length = 18;
inline constexpr std::size_t BC_Text_Length = 32;
inline constexpr std::size_t ZA_Text_Length = 18;

struct Setting_Transform_Entry_Type {
  std::string Schoenflies_Symbol;  // "C2_2h": letter, serial number, "_" subscript
  std::string ML_Text;             // coordinate transformations from the "IT" setting;
  std::string KO_Text;             // a leading blank is part of the text
  std::string BC_Text;
  std::string ZA_Text;
};

// Entry of group n is Setting_Transform_Table[n - 1]; empty until set.
inline std::vector<Setting_Transform_Entry_Type> Setting_Transform_Table;

void Set_Setting_Transform_Table();
void Remove_Setting_Transform_Table();

// ============================================================================
// Wyckoff table: special positions of 273 tabulated settings
// ============================================================================

inline constexpr int Wyckoff_Table_Entries = 273;
inline constexpr int Max_Wyckoff_Positions = 26;
inline constexpr std::size_t Wyckoff_Position_Length = 15;

struct Wyckoff_Table_Entry_Type {
  std::string HM_Symbol;  // key: the setting's HM symbol as Setting_Table spells it
  int Num_Positions = 0;  // special positions, letters a, b, ... (general position left out)
  std::array<std::string, Max_Wyckoff_Positions> Positions;  // first triplet of each; rest empty
};

// Row k is Wyckoff_Table[k - 1]; empty until Set_Wyckoff_Table is called.
inline std::vector<Wyckoff_Table_Entry_Type> Wyckoff_Table;

void Set_Wyckoff_Table();
void Remove_Wyckoff_Table();

// The special positions of Wyckoff row `entry` (1..273) as the table holds
// them, read from the constant data without filling Wyckoff_Table: the count
// and the representatives in letter order. Count 0 outside 1..273.
struct Wyckoff_Positions {
  int count = 0;
  std::array<std::string_view, Max_Wyckoff_Positions> positions{};
};
Wyckoff_Positions Get_Wyckoff_Positions(int entry);

// ============================================================================
// Lookups over the constant tables (no setter call needed)
// ============================================================================

// A symbol as the lookups compare it: upper case, no blanks at the ends or
// beside ":", one blank between words.
std::string Normalised_Symbol(std::string_view text);
// Row (1..612) of the first setting of group `number`, its standard setting;
// 0 outside 1..230.
int Find_Setting_By_Number(int number);
// Row of the setting whose HM symbol equals `symbol` as a whole: case is
// ignored, leading and trailing blanks dropped and inner runs of blanks read
// as one. 0 when none.
int Find_Setting_By_HM_Symbol(std::string_view symbol);
// Row of the first setting whose Hall symbol equals `symbol`, compared in the
// same way. 0 when none.
int Find_Setting_By_Hall_Symbol(std::string_view symbol);
// Row of the first setting whose HM symbol, its blanks removed, equals
// `compact` exactly (upper case, no blanks: "P21/C"). 0 when none.
int Find_Setting_By_Compact_HM_Symbol(std::string_view compact);
// Wyckoff row (1..273) whose key equals `symbol`, compared in the same way;
// 0 when none.
int Find_Wyckoff_Entry(std::string_view symbol);
// Wyckoff row of a setting row: the row of the same setting (same Hall
// symbol) under whichever of its symbols the table keys, so full monoclinic,
// short monoclinic and barless cubic symbols all find it. 0 when the setting
// has no Wyckoff row or `row` is outside 1..612.
int Find_Wyckoff_Entry_Of_Setting(int row);

}  // namespace TNVL_Space_Group_Tables
