// TNVL_Crystallographic_Symmetry: symmetry operators, lattices, point groups
// and space groups.
//
// This header declares the module's records (Sym_Oper_Type, Space_Group_Type
// with its Wyckoff part, Lattice_Centring_Type), its error state and module
// data, and the operations on operators and their texts, the reference
// operators of m-3m and 6/mmm, the Laue classes and point groups, the
// lattices, and the Hall and Hermann-Mauguin symbol interpreters.
//
// Conventions. Texts are std::string without trailing blanks; a field's
// declared width is applied where it cuts or pads. Operators, rows and
// columns are indexed from 0 in code; numbers a caller sees (operator counts,
// table positions, lattice and crystal-system indexes) are those of the
// crystallographic conventions, counted from 1. Reals are single precision.
//
// The module keeps state between calls (the error state, the lattice work
// data, the hexagonal reference flag and the work data of the space-group
// construction): it is used from one thread at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/math_types.h"
#include "symmetry/space_group_tables.h"
#include "text/written_number.h"

namespace TNVL_Crystallographic_Symmetry {

using TNVL_Math::Mat3;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3i;

// ============================================================================
// Error state
// ============================================================================

inline constexpr std::size_t Symmetry_Message_Length = 150;

inline bool Symmetry_Error_Flag = false;
// The last failure, without trailing blanks, at most 150 characters.
inline std::string Symmetry_Error_Message;
// What kind of failure it was, for the callers that treat some apart (the
// wording of a message decides nothing).
enum class Symmetry_Fault {
  None,
  Other,
  Unheld_Translation,  // a translation beyond what a real holds
  Generators,          // generators (or the parts of a symbol) that build no group
  Listed_Not_A_Group,  // operators listed in full that are no group
};
inline Symmetry_Fault Symmetry_Error_Code = Symmetry_Fault::None;

// Flag false, message blank, code None.
void Reset_Symmetry_Error();
// Flag true; the message stored without trailing blanks, cut to 150
// characters, and its code. For the operations of the module that report a
// failure. Kept apart from the code of the operations (a rare path).
[[gnu::cold]] void Set_Symmetry_Error(std::string_view message, Symmetry_Fault code = Symmetry_Fault::Other);

// Said after the table-size errors of the closures: the most operators of a
// space group in its conventional cell are 192 (F m -3 m).
inline constexpr std::string_view Group_Size_Text =
    ": the operators do not close into a group of at most 192 operators";

// ============================================================================
// Symmetry operators
// ============================================================================

// image = Rotation * point + Translation, in fractions of the cell edges.
struct Sym_Oper_Type {
  Mat3i Rotation{};   // Rotation[i][j]: coefficient of coordinate j in component i
  Vec3 Translation{};
  bool operator==(const Sym_Oper_Type&) const = default;  // exact, for containers
};

// Tolerance on translation components of Is_Same_Sym_Oper.
inline constexpr float Sym_Oper_Tolerance = 2.0e-4f;

// Component i = ((R[i][0] x0 + R[i][1] x1) + R[i][2] x2) + t[i]; no reduction.
Vec3 Apply_Sym_Oper(const Sym_Oper_Type& op, const Vec3& x);
// Identical rotations and translations within 2.0e-4 per component (no
// reduction modulo lattice translations: 0 and 1 differ).
bool Is_Same_Sym_Oper(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2);
// True when none of the first n operators of the list equals op (n is cut to
// the list's size); true for n <= 0.
bool Is_New_Sym_Oper(const Sym_Oper_Type& op, int n, std::span<const Sym_Oper_Type> list);
// op2 first, then op1: (R1 R2, R1 t2 + t1); the translation is not reduced.
Sym_Oper_Type Multiply_Sym_Opers(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2);
// The same product, its translation brought into [0, 1) unless reduce is false.
Sym_Oper_Type Multiply_Sym_Opers_Reduced(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2,
                                         bool reduce = true);
// 1, 2, 3, 4, 6 for proper rotations of that order; -1 the inversion, -2 a
// mirror, -3, -4, -6 rotoinversions; 0 for a matrix that is none of these.
int Get_Rotation_Type(const Mat3i& rotation);
// True when some rotation 2..n has a column 0 or 1 whose absolute values sum
// beyond 1 (a rotation referred to hexagonal axes); n is cut to the list.
bool Has_Hexagonal_Rotations(int n, std::span<const Mat3i> rotations);

// Largest denominator of a translation component that is taken for a
// fraction as it is: origins in eighths, sixteenths or 24ths, 1/7.
inline constexpr int Max_Component_Denominator = 48;

// A translation component as a group takes it, from the number as written
// (a value that comes without its text: the shortest decimal that reads as
// it, Written_Translation). A whole number or a fraction text is exact; a
// value that is a fraction of denominator at most
// Max_Component_Denominator (within the precision of a float and half a
// unit of its last decimal: 0.25, 0.2, 0.333333) is that fraction; else a
// decimal stands for the fraction of denominator dividing 48 that its
// digits are rounded or cut from (Standing_Fraction: 0.333 and 0.3333 for
// 1/3, 0.021 for 1/48); any other value is held as written (0.274, 0.51,
// 0.790816). `exact` is set unless the value is held as written.
float Standing_Translation(const TNVL_String_Tools::Written_Number& number, bool& exact);
// The number a translation held without its text writes: the shortest
// decimal that reads as the value (0.274f: "0.274"); a whole 0 for a value
// no fixed text holds.
TNVL_String_Tools::Written_Number Written_Translation(float value);
// That shortest decimal text, without a sign; empty for a value no fixed
// text of 60 characters holds.
std::string Shortest_Decimal_Text(float value);

// Reads an operator text as Read_Operator_Text does (its error state and
// messages), each translation component made what its number as written
// stands for (Standing_Translation), an operator of more than three parts
// refused (" The operator "x,y,z,w" has more than three parts"). uncertainty
// receives the largest rounding of the components held as written, 0 when
// there are none.
void Read_Written_Operator(std::string_view text, Mat3i& rotation, Vec3& translation,
                           float& uncertainty);

// Tolerance of the comparisons of translations modulo the lattice in the
// closure and the group check: four times the uncertainty of the operators
// as read (a product of two of them and the operator it is compared with),
// at least Exact_Translation_Tolerance, that of exact ones.
inline constexpr float Exact_Translation_Tolerance = 2.0e-5f;
float Translation_Tolerance(float uncertainty);
// True when every component of the translations is a whole number of
// twelfths within the precision of a float, as the tables' are.
bool Are_Twelfths(std::span<const Vec3> translations);

// ============================================================================
// Operator texts ("-y,x-y,z+1/3")
// ============================================================================

inline constexpr std::size_t Operator_Text_Length = 50;
inline constexpr float Max_Held_Translation = 64.0f;

// Reads three comma-separated components from position `start` (1-based) into
// the rows of `rotation` and, when given, the components of `translation`.
// A component is a sum of signed terms: a variable x, y, z (either case) with
// an optional integer coefficient ("2x"), or a constant written as an
// integer, a decimal or a fraction with any number of digits ("1/12",
// "0.75"). Blanks are ignored; a "*" ends a component as a comma does; a text
// of fewer than three components repeats its last one; text after the third
// component is ignored. With `check`, a rotation of determinant 0 is an
// error. Clears the error state; on failure sets it with " Blank operator
// field", " Invalid character... <c> in operator string" or " The above
// operator is wrong: <text>" (also for a coefficient that is not an integer)
// or, for a constant with a fraction of a cell beyond Max_Held_Translation
// cells, which a real cannot hold, " The translation of <text> cannot be
// held: a component of more than 64 cells with a fraction of one"; the
// components read before the failing one kept. rounding, when given,
// receives for each component half a unit of the last decimal of its
// constant ("0.274": 5e-4), 0 for a whole number or a fraction ("1/3").
// constants, when given, receives for each component the number its one
// constant term writes (nothing for a component of none or of several).
using Written_Constants = std::array<std::optional<TNVL_String_Tools::Written_Number>, 3>;
void Read_Operator_Text(std::string_view text, int start, Mat3i& rotation,
                        Vec3* translation = nullptr, bool check = true, Vec3* rounding = nullptr,
                        Written_Constants* constants = nullptr);
void Read_Operator_Text(std::string_view text, int start, Mat3i& rotation, Vec3& translation,
                        bool check = true);

// A text a message names, as written: trimmed, in double quotes, cut to
// `width` characters with the cut shown ("...").
std::string Named_Text(std::string_view text, std::size_t width = 40);

// The operator as "x,y,z" text: per row the terms of x, y, z (+x, -x, +2x...),
// then the translation as held, whatever the tolerance of other fraction
// texts: whole cells, a fraction of up to 48ths (within the rounding of
// float sums), or the shortest decimal that reads as the value and stands
// for no fraction when read ("+0.274", "+0.51", "+0.0200"); a leading "+"
// dropped, no blanks; rows joined by commas; cut to `length`.
std::string Get_Operator_Text(const Mat3i& rotation, const Vec3& translation,
                              std::size_t length = Operator_Text_Length);
// The same for a real matrix: fractional coefficients are written with their
// letter ("x/2", "2x/3"), a row without terms shows its translation ("0",
// "1/4"); cut to `length`.
std::string Get_Real_Operator_Text(const Mat3& matrix, const Vec3& translation,
                                   std::size_t length = Operator_Text_Length);

// ============================================================================
// Wyckoff positions and the space-group record
// ============================================================================

inline constexpr int Max_Wyckoff_Orbits = 26;
inline constexpr int Max_Wyckoff_Points = 48;
inline constexpr std::size_t Wyckoff_Point_Length = 40;

// The Max_Wyckoff_Points texts of an orbit's points, blank until written.
// Only the leading texts up to the last one written are held: a record
// without Wyckoff positions costs nothing to make, copy, clear or destroy.
class Wyckoff_Point_List {
 public:
  static constexpr std::size_t size() { return Max_Wyckoff_Points; }
  const std::string& operator[](std::size_t k) const { return k < held_.size() ? held_[k] : blank(); }
  // Room for all the points is made at once: a text given out stays where
  // it is while the list is written.
  std::string& operator[](std::size_t k) {
    if (k >= held_.size()) {
      held_.reserve(Max_Wyckoff_Points);
      held_.resize(k + 1);
    }
    return held_[k];
  }
  // The texts in order, blank ones included.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string*;
    using reference = const std::string&;
    const_iterator() = default;
    const_iterator(const Wyckoff_Point_List* list, std::size_t k) : list_(list), k_(k) {}
    reference operator*() const { return (*list_)[k_]; }
    pointer operator->() const { return &(*list_)[k_]; }
    const_iterator& operator++() {
      ++k_;
      return *this;
    }
    const_iterator operator++(int) {
      const const_iterator before = *this;
      ++k_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return list_ == other.list_ && k_ == other.k_; }

   private:
    const Wyckoff_Point_List* list_ = nullptr;
    std::size_t k_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // Every text blank.
  void clear() {
    for (std::string& s : held_) s.clear();
  }
  // As lists of Max_Wyckoff_Points texts.
  bool operator==(const Wyckoff_Point_List& other) const {
    const std::size_t n = std::min(held_.size(), other.held_.size());
    const auto blank_from = [n](const std::vector<std::string>& list) {
      return std::all_of(list.begin() + static_cast<std::ptrdiff_t>(n), list.end(),
                         [](const std::string& s) { return s.empty(); });
    };
    return std::equal(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(n), other.held_.begin()) &&
           blank_from(held_) && blank_from(other.held_);
  }

 private:
  static const std::string& blank() {
    static const std::string none;
    return none;
  }
  std::vector<std::string> held_;
};

struct Wyckoff_Orbit_Type {
  int Multiplicity = 0;         // Num_Lattice_Points * Num_Points
  std::string Site_Letter;      // 6 characters
  int Num_Points = 0;           // positions modulo centring, at most 48
  std::string Representative;   // 40 characters
  Wyckoff_Point_List Points;    // 40 characters each; Points[0] the representative
};

struct Wyckoff_Type {
  int Num_Orbits = 0;  // special positions, 0..26
  std::array<Wyckoff_Orbit_Type, Max_Wyckoff_Orbits> Orbits;
};

// Field widths of Space_Group_Type.
inline constexpr std::size_t SG_HM_Symbol_Length = 20;
inline constexpr std::size_t SG_Hall_Symbol_Length = 16;
inline constexpr std::size_t SG_Gen_Hall_Symbol_Length = 90;
inline constexpr std::size_t SG_Crystal_System_Length = 12;
inline constexpr std::size_t SG_Laue_Class_Length = 5;
inline constexpr std::size_t SG_Point_Group_Length = 5;
inline constexpr std::size_t SG_Setting_Choice_Length = 5;
inline constexpr std::size_t SG_Setting_Type_Length = 90;
inline constexpr std::size_t SG_Lattice_Symbol_Length = 2;
inline constexpr std::size_t SG_Centring_Text_Length = 51;
inline constexpr std::size_t SG_Centric_Text_Length = 80;

// A space group. Copying copies the operator arrays. The default value is
// the record every construction starts from.
// A field added here is added to the record Set_SpaceGroup keeps of a call
// (each_field and Kept_Record in group_memory.cpp).
struct Space_Group_Type {
  int Group_Number = 0;          // 1..230 when recognised; 0 otherwise
  std::string HM_Symbol;         // 20
  std::string Hall_Symbol;       // 16
  std::string Gen_Hall_Symbol;   // 90
  std::string Crystal_System;    // 12: one of Crystal_System_Names
  std::string Laue_Class;        // 5
  std::string Point_Group;       // 5
  std::string Setting_Choice;    // 5: setting code of the tabulated setting
  std::string Setting_Type;      // 90: how the group was made
  bool Hexagonal_Axes = false;
  std::string Lattice_Letter;    // 1: P A B C I R F, or Z for explicit centring vectors
  std::string Lattice_Symbol;    // 2: family letter and lattice letter ("mP", "cF")
  int Num_Lattice_Points = 0;    // L = centring vectors + 1
  std::vector<Vec3> Centring_Vectors;  // L vectors, [0] the null vector
  std::string Centring_Text;     // 51
  std::string Centric_Text;      // 80
  int Centric_Code = 0;          // 0 centric, -1 off the origin; 1 acentric; 2 centric, -1 at the origin
  Vec3 Centre_Of_Symmetry{};
  int Num_Reduced_Ops = 0;
  int Multiplicity = 0;          // number of elements of Sym_Ops
  int Num_Generators = 0;
  // The tolerance its translations are compared within: that of the
  // operators as read (Translation_Tolerance), set by its construction.
  float Operator_Tolerance = Exact_Translation_Tolerance;
  std::vector<Sym_Oper_Type> Sym_Ops;     // reduced operators first
  std::vector<std::string> Sym_Op_Texts;  // 50 characters each
  Wyckoff_Type Wyckoff_Info;
  // Asymmetric unit: Asym_Unit[i][0] the minimum, Asym_Unit[i][1] the maximum
  // of coordinate i, in fractions of the cell edges.
  std::array<std::array<float, 2>, 3> Asym_Unit{{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}}};
};

// Same multiplicity (not 0) and the same set of operator texts.
bool Is_Same_Space_Group(const Space_Group_Type& g1, const Space_Group_Type& g2);
// Is_Same_Space_Group of two groups given by their multiplicities and
// operator texts.
bool Same_Operator_Sets(int m1, std::span<const std::string> texts1, int m2, std::span<const std::string> texts2);

// Texts by Centric_Code 0, 1, 2 (26 characters).
inline constexpr std::array<std::string_view, 3> Centric_Texts = {
    "Centric (-1 not at origin)", "Acentric", "Centric (-1 at origin)"};
// By crystal-system number 1..7 (entry n is [n - 1]) and by lattice index
// 1..8: the tables of the space-group tables.
inline constexpr const auto& Crystal_System_Names = TNVL_Space_Group_Tables::Crystal_System_Names;
inline constexpr const auto& Centring_Texts = TNVL_Space_Group_Tables::Centring_Texts;

// Copy of Hexagonal_Axes of the last group built; selects the hexagonal or
// the cubic reference list in the reference-operator lookups.
inline bool Hexagonal_Reference_Flag = false;

// Work data of the space-group construction, overwritten on every build.
inline constexpr int Max_Work_Operators = 384;
inline std::string Work_Symbol;        // 20
inline std::string Work_Symbol_Saved;  // the first value of Work_Symbol
inline std::string Work_Mode;          // 3
inline std::array<Mat3i, Max_Work_Operators> Work_Rotations{};
inline std::array<Vec3, Max_Work_Operators> Work_Translations{};
inline std::string Work_Lattice_Symbol;  // 2
inline Vec3 Work_Centre{};
inline std::string Work_Generator_Text;  // 130

// ============================================================================
// Reference operators of P m -3 m and P 6/m m m
//
// The tables are those of the space-group tables, reached here under the
// names the symmetry operations use. Cubic entries 1..48, hexagonal 1..24;
// the element, label and moment lists hold the 48 cubic entries, then the 24
// hexagonal ones (hexagonal entry n at list entry 48 + n). Entry n is [n - 1].
// ============================================================================

// Positions 1..24 the proper rotations of cubic entries 1..24, 25..36 those
// of hexagonal entries 1..12.
inline constexpr const auto& Reference_Rotations = TNVL_Space_Group_Tables::Reference_Rotations;
inline constexpr const auto& Cubic_Reference_Texts = TNVL_Space_Group_Tables::Cubic_Operator_Texts;
inline constexpr const auto& Hexagonal_Reference_Texts =
    TNVL_Space_Group_Tables::Hexagonal_Operator_Texts;
inline constexpr const auto& Reference_Element_Texts =
    TNVL_Space_Group_Tables::Reference_Element_Symbols;
inline constexpr const auto& Reference_Labels = TNVL_Space_Group_Tables::Reference_Operator_Labels;
inline constexpr const auto& Reference_Moment_Texts =
    TNVL_Space_Group_Tables::Magnetic_Operator_Texts;
inline constexpr const auto& Reference_Displacement_Texts =
    TNVL_Space_Group_Tables::Displacement_Operator_Texts;
// The second numbering of the same operators, with its compact symbols
// ("2z", "-3xyz") and compact operator texts ("-x,-y,z").
inline constexpr const auto& Numbered_Cubic_Symbols = TNVL_Space_Group_Tables::Cubic_Compact_Symbols;
inline constexpr const auto& Numbered_Hexagonal_Symbols =
    TNVL_Space_Group_Tables::Hexagonal_Compact_Symbols;
inline constexpr const auto& Numbered_Cubic_Texts = TNVL_Space_Group_Tables::Cubic_Compact_Texts;
inline constexpr const auto& Numbered_Hexagonal_Texts =
    TNVL_Space_Group_Tables::Hexagonal_Compact_Texts;

// Fractions of the Seitz symbols with their 3-character names.
struct Seitz_Fraction {
  float Value;
  std::string_view Name;
};
extern const std::array<Seitz_Fraction, 16> Seitz_Fractions;

// Position of the rotation among reference rotations first..last (1..36):
// k when it equals rotation k, -k when it equals its negative (searched after
// every positive match failed). 0 when neither, with the error " Try to
// re-write your S.O. using a rotational part" and the reference group.
// Clears the error state on entry.
int Get_Reference_Operator_Number(const Mat3i& rotation, int first, int last);
// The 14-character element text ("  2 ( 0, 0, z)") of the rotation, searched
// in the list Hexagonal_Reference_Flag selects. Blank on failure (error set).
std::string Get_Reference_Element_Text(const Mat3i& rotation);
// Element text, " -> " and the label: 21 characters ("  2 ( 0, 0, z) ->  h4").
std::string Get_Reference_Element_Label(const Mat3i& rotation);
// The 19-character moment text ("(-Mx,-My, Mz)"), searched over all 36
// rotations whatever the flag.
std::string Get_Rotation_Mxyz_Text(const Mat3i& rotation);
// Writes "{-x,-y, z| 1/2  0 -1/4}" for reference entry n (1..48 cubic, or
// 1..24 hexagonal when the flag is set) over the first characters of `text`,
// the rest of the text left as it was. A component that is none of the
// Seitz fractions writes nothing. An entry out of range writes nothing and
// sets the error.
void Format_Seitz_Text(int n, const Vec3& translation, std::string& text);
// "(2x|0,1/2,0)" for numbered operator n of the list the flag selects, with a
// prime when time_reversal is -1. An entry out of range gives a blank text
// and sets the error. Cut to `length`.
std::string Get_Operator_Symbol_By_Number(int n, int time_reversal, const Vec3& translation,
                                          std::size_t length = 30);
// A setting transformation as "(0,0,0; a,b,c)", or with `order` as
// "(a,b,c; 0,0,0)". Cut to `length`.
std::string Get_Mag_Operator_Text(const Mat3i& matrix, const Vec3& origin, bool order = false,
                                  std::size_t length = 30);
// "( 1/2,0, 1/4)": the fractions of the vector, a blank in place of each "+".
// Cut to `length`.
std::string Get_Rotation_Text(const Vec3& vector, std::size_t length = 30);

// ============================================================================
// Laue classes and point groups
// ============================================================================

// Position of the symbol (left-adjusted, first 5 characters, exact case)
// among the 16 Laue symbols, 15 and 16 giving 13 and 14; 0 when absent.
int Get_Laue_Class_Number(std::string_view symbol);
// Among the 42 point-group symbols, 40, 41, 42 giving 36, 39, 23; 0 when absent.
int Get_Point_Group_Number(std::string_view symbol);
// Symbol of Laue class 1..16 (point group 1..41); otherwise `symbol` is left
// as it was and the error " Laue Number Incorrect" (" Point Group Number
// Incorrect") is set. Clear the error state on entry.
void Get_Laue_Class_Symbol(int number, std::string& symbol);
void Get_Point_Group_Symbol(int number, std::string& symbol);
// Laue class and point group of the group's reduced operators, its centric
// code and its axes. The result does not depend on the order of the
// operators. Clears the error state; errors " No symmetry operators are
// given" and " Rotation Not Determined" (both texts blank). Operators that
// are not reference rotations are no error.
void Get_Laue_And_Point_Group(const Space_Group_Type& group, std::string& laue,
                              std::string& point_group);

// ============================================================================
// Lattices
// ============================================================================

// Lattice indexes 1 P, 2 A, 3 B, 4 C, 5 I, 6 R, 7 F, 8 Z (explicit vectors).
inline constexpr std::string_view Lattice_Letters = "PABCIRFZ";
inline constexpr int Max_Lattice_Points = 192;

// A set of centring vectors: one per column of `Vectors` (3 or 4 rows).
struct Lattice_Centring_Type {
  int Num_Vectors = 0;
  bool Is_Set = false;
  TNVL_Math::Matrix<float> Vectors;  // unallocated: 0 x 0
};

// Centring vectors of A, B, C, I, R and F (in that order), the null vector
// first; those of the space-group tables.
inline constexpr std::array<std::span<const Vec3>, 6> Conventional_Lattice_Vectors = {
    std::span<const Vec3>(TNVL_Space_Group_Tables::Centring_Vectors_A),
    std::span<const Vec3>(TNVL_Space_Group_Tables::Centring_Vectors_B),
    std::span<const Vec3>(TNVL_Space_Group_Tables::Centring_Vectors_C),
    std::span<const Vec3>(TNVL_Space_Group_Tables::Centring_Vectors_I),
    std::span<const Vec3>(TNVL_Space_Group_Tables::Centring_Vectors_R),
    std::span<const Vec3>(TNVL_Space_Group_Tables::Centring_Vectors_F)};
// The centring vectors in twelfths: A, B, C, I, R, R.
inline constexpr std::array<Vec3i, 6> Centring_Twelfths_Table = {
    {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}}};

// Lattice work data: the lattice last set by Set_Lattice_Translations or
// Set_Lattice_From_Letter.
inline int Work_Lattice_Index = 0;      // 1..8; kept by a failed call
inline char Work_Lattice_Letter = ' ';
inline int Work_Num_Lattice_Points = 0;
inline std::array<Vec3, Max_Lattice_Points> Work_Lattice_Vectors{};  // [0] the null vector

// Centring reset, then `Vectors` allocated with 3 (or 4) rows and max(n, 0)
// zero columns; Num_Vectors = n, Is_Set false.
void Allocate_Lattice_Centring(Lattice_Centring_Type& centring, int n, bool four_rows = false);

// Sets the lattice work data from the lattice letter of the symbol (the first
// character that is neither "-" nor blank, either case). Z or X take the n
// given vectors (at most 191). Clears the error state; errors "Wrong Lattice
// Symbol <letter>" and "Unconventional Lattice Symbol Z needs centring
// vectors".
void Set_Lattice_Translations(std::string_view symbol);
void Set_Lattice_Translations(std::string_view symbol, int n, std::span<const Vec3> vectors);
// The same without lattice Z.
void Set_Lattice_From_Letter(std::string_view symbol);

// True when v is an integer vector, or differs from one by a centring vector
// of the lattice named by the letter ("A".."F" in either case; "Z" the
// vectors of the lattice work data).
bool Is_Lattice_Translation(const Vec3& v, std::string_view letter);
// The same, with "Z" testing the group's own centring vectors ([0] the null
// vector), as Space_Group_Type::Centring_Vectors holds them.
bool Is_Lattice_Translation(const Vec3& v, std::string_view letter,
                            std::span<const Vec3> centring_vectors);
// Same rotation and translations that differ by a lattice translation.
bool Are_Lattice_Equivalent_Ops(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2,
                                std::string_view letter);
bool Are_Lattice_Equivalent_Ops(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2,
                                std::string_view letter, std::span<const Vec3> centring_vectors);

// Lattice letter of n centring vectors by their twelfths: "Z" for more than
// three or for a vector of no conventional lattice, "P" for none.
char Get_Lattice_Letter_From_Vectors(int n, std::span<const Vec3> vectors);
// The same, vectors of no conventional lattice passed over.
char Get_Conventional_Lattice_Letter(int n, std::span<const Vec3> vectors);
// Removes null and repeated vectors from the first n, completes the list
// with the sums of its vectors reduced into the cell, and names the lattice
// ("P" for n = 0 on entry; "Z" when the completed list is empty or longer
// than three, or would not fit the span, in which case the error is set).
// vectors.size() is the room of the list; n is updated.
char Get_Lattice_Symbol_From_Vectors(int& n, std::span<Vec3> vectors);

// ============================================================================
// Lattice type and crystal system of an operator list
// ============================================================================

// Crystal systems 1 triclinic .. 7 cubic and their family letters.
inline constexpr std::string_view Crystal_Family_Letters = "amothhc";

// Crystal system and family letter of n rotations by the counts of their
// rotation types. Does not clear the error state; a rotation of type 0 sets
// " Axes rotation wrong" and leaves the outputs unwritten.
void Get_Crystal_System_From_Rotations(int n, std::span<const Mat3i> rotations, int& system,
                                       char& family_letter);
// The same over operator texts (rotation parts only; reading errors ignored).
void Get_Crystal_System_From_Texts(int n, std::span<const std::string> texts, int& system,
                                   char& family_letter);

// Lattice, centre of symmetry and crystal system of an explicit operator
// list. With a non-blank given letter the centring translations are the
// translations of the operators with the identity rotation (lattice "Z");
// with a blank or absent letter the lattice is recognised from them. Sets
// the lattice work data. An inversion whose translation is whole cells
// within `tolerance` (that of the operators as read) is at the origin.
void Get_Lattice_Type_From_Ops_Letter(int& system, int& centric, int& lattice_index, int n,
                                      std::span<const Mat3i> rotations,
                                      std::span<const Vec3> translations,
                                      std::string& lattice_symbol, Vec3& centre, char& letter,
                                      std::optional<char> given_letter = std::nullopt,
                                      float tolerance = Exact_Translation_Tolerance);
// As above with a non-blank given letter.
void Get_Lattice_Type_From_Ops(int& system, int& centric, int& lattice_index, int n,
                               std::span<const Mat3i> rotations, std::span<const Vec3> translations,
                               std::string& lattice_symbol, Vec3& centre, char& letter,
                               float tolerance = Exact_Translation_Tolerance);

// ============================================================================
// Hall symbols
// ============================================================================

// The reduced operators of a Hall symbol (at most 24, the identity first):
// without the centring translations and, for a centric symbol, without the
// operators of the inversion-related half. Also the lattice, the centric code
// and centre, the crystal system and lattice symbol, and the lattice work
// data. The arrays need room for 24 operators. A symbol that does not read
// as written is read with the blanks of Spaced_Hall_Symbol ("-P2ybc"), so
// that a symbol written with its blanks keeps its reading ("P 42" is the
// 4-fold screw, "P42" is "P 4 2"). The first 16 characters are read, or the
// whole symbol when it ends in a change of basis: an origin shift V by v,
// in three numbers of twelfths ("(0 0 -1)") or as an operator
// ("(x+1/4,y,z)", its translation as written, Read_Written_Operator), taken
// to every operator S as V S V^-1, the inversion included ("-P 1 (3 0 0)"
// has its centre at 1/4,0,0: -x+1/2,-y,-z). The parts are closed by
// Close_Generator_Table, the closure of the generator route. Clears the
// error state; a symbol that is not a well-formed Hall symbol either way,
// or whose parts build no group, sets the flag as written (with
// " IBRAVL is Equal Zero" followed by the symbol for a lattice letter
// outside P A B C I R F, " Only a change of origin is read in a Hall
// symbol, not (<operator>)" for a change of basis with a rotation, a blank
// message otherwise). tolerance, when given, receives the tolerance the
// group's translations are compared within (Translation_Tolerance of the
// change of basis as read).
void Interpret_Hall_Symbol(int& system, int& centric, int& lattice_index, int& num_ops,
                           std::span<Mat3i> rotations, std::span<Vec3> translations,
                           std::string& lattice_symbol, Vec3& centre, int& num_generators,
                           std::string_view hall, float* tolerance = nullptr);

// A Hall symbol with a blank between its parts, as programs write it
// without them ("-P2ybc" is "-P 2ybc", "P61 2(00-1)" is "P 61 2 (0 0 -1)");
// the blanks given are kept and none is added where one stands (the
// interpreter takes this form for a symbol that does not read as written). The
// lattice part is an optional "-" and the lattice letter. A rotation part
// begins with a "-", with the first digit after the lattice part, with a 2,
// or with a 3 after a 2-fold part (the cubic 3 of "P 2 2 3"); other digits
// begin none (Hall's symbols have no other parts). A digit right after the
// order of a proper 3-, 4- or 6-fold (or after its axis x, y or z) is that
// axis' screw digit when it is lower than the order, the lattice part is P,
// no axis symbol follows it and it is not a 2 after a 4 (Hall writes that
// screw 4c): "P31" and "P322"" are "P 31" and "P 32 2"", while "P32"",
// "P42" and "R32"" are "P 3 2"", "P 4 2" and "R 3 2"". The origin shift
// begins at "(", and within it a text without blanks has one digit, with its
// sign, per component. A text that does not begin with a lattice part is
// returned as given. "P32" and "P62" are thus "P 32" and "P 62", never the
// "P 3 2" and "P 6 2" that are written with their blanks.
std::string Spaced_Hall_Symbol(std::string_view symbol);

// ============================================================================
// Hermann-Mauguin symbols
// ============================================================================

// The characters of up to three direction symbols of an HM symbol:
// Direction_Symbols[d][p] is character p of direction d, blank when unused.
using Direction_Symbols_Type = std::array<std::array<char, 4>, 3>;

// Syntax of the direction symbols (upper case). Clears the error state; sets
// it with the first rule broken.
void Check_HM_Symbol_Syntax(const Direction_Symbols_Type& symbols);
bool Is_Rotation_Digit(std::string_view text);     // "1".."6"
bool Is_Decimal_Digit(std::string_view text);      // a substring of "0123456789"
bool Is_Plane_Letter(std::string_view text);       // A B C D M N
bool Is_Coordinate_Letter(std::string_view text);  // x X y Y z Z

// The tabulated HM symbol (upper case, as the setting table spells it) that
// the symbol denotes when written without its blanks or with other blanks
// ("P21/c", "Fm-3m", "p 21 21 21"), or when it is a symbol of International
// Tables that the table spells otherwise: the e-glide symbols of groups 39,
// 41, 64, 67 and 68 and the other glide spelling of the settings of 39, 41
// and 64, in any axis setting, and B b m b (66), in their compact or spaced
// spelling ("Cmce", "C m c e" and "C m c b" are "C M C A"; a ":1" after one
// is kept). A cubic symbol without the bar of -3 is the table's symbol with
// it ("Fd3m" is "F D -3 M"). Empty when no tabulated symbol matches.
std::string Find_Tabulated_HM_Symbol(std::string_view symbol);

// The row (1..612) that names the setting of table row `row`: the row
// itself, except for the cubic symbols the table also writes as before
// 1983, without the bar of -3 ("F D 3 M", "P M 3"), whose row names the
// row written with it ("F D -3 M", "P M -3"), the same operators. Rows
// outside 1..612 are returned as given.
int Named_Setting_Row(int row);

// True when the symbol reads as a Hermann-Mauguin symbol of some setting: a
// lattice letter and one to three direction symbols that pass the syntax
// check and whose rotations and planes make a crystallographic point group
// as International Tables write it in one of its settings ("1 2 1", "m 2 m",
// "4/m m m", "-3 1 m", "m -3 m", and the full "2/m 2/m 2/m"). So the
// symbols of settings the table does not hold (B 1 2 1, C 4 2 2) are read;
// a symbol of no point group (P 4 2 m, P 1 2 2) is not. The error state is
// left as it was.
bool Is_Point_Group_HM_Symbol(std::string_view symbol);

// A full Hermann-Mauguin symbol as its short symbol, the one the table
// writes: the rotation of each direction that the short symbol writes by
// its plane alone is dropped, and kept in `axes` to be checked against the
// group ("P 21/b 21/n 21/m" is "P B N M" with 21 along a, b and c;
// "P 4/m 2/m 2/m" is "P 4/M M M", "F 41/d -3 2/m" is "F D -3 M",
// "P -3 1 2/m" is "P -3 1 M"; a ":" suffix is kept). The directions are
// those of the crystal system (`system`, 3 orthorhombic .. 7 cubic).
struct Full_HM_Symbol {
  struct Axis {
    int direction = 0;     // 1..3, the place in the symbol
    std::string rotation;  // "2", "21", "4", "41", "42", "43"
  };
  std::string short_symbol;  // upper case
  int system = 0;
  std::vector<Axis> axes;
};
// False when the symbol is no full symbol (no direction to shorten; a
// monoclinic full symbol is the table's own).
bool Read_Full_HM_Symbol(std::string_view symbol, Full_HM_Symbol& full);

// Row (1..612) of the setting table that group `number` with the origin or
// axes choice after its ":" denotes: no choice gives the group's first row,
// or its second origin choice when it has two; "1" and "2" choose the
// origin of the groups with two origins, "H" and "R" (either case) the axes
// of 146, 148, 155, 160, 161, 166 and 167. 0 for a number outside 1..230 or
// a choice the group does not have ("14:2", "230:H").
int Find_Setting_Row(int number, std::string_view choice = {});

// The reduced operators of an HM symbol without ":" suffix: the operators
// without the centring translations and, for a centrosymmetric symbol,
// without the inversion at the origin. A compact symbol of a tabulated
// setting is read as that setting. Clears the error state; errors " Wrong
// space-group symbol: <symbol>" (also for a symbol whose lattice letter is
// not followed by a blank, or with more than three directions or four
// characters in a direction) and those of Check_HM_Symbol_Syntax. The arrays
// need room for 24 operators; operators 1..24 are cleared.
void GET_SO_FROM_HMS(int& crystal_system_index, int& centric_code, int& lattice_index,
                     int& num_ops, std::span<Mat3i> rotations, std::span<Vec3> translations,
                     std::string& lattice_symbol, std::string_view symbol);
// Brings the first n translations into [0, 1); centric_code, when given,
// becomes 2 - inversion_count.
void Reduce_Translations(int n, int inversion_count, std::span<Vec3> translations,
                         int* centric_code = nullptr);

// ============================================================================
// Symmetry codes of atom copies
// ============================================================================

// The code of the copy of an atom made by operator n (1..196) and the
// lattice translation t: with a, b, c the nearest integers of t plus 5, the
// code "n_abc" ("2_565"), the suffix "_n.abc" ("_2.565") and the value
// n.abc; the identity without translation gives the code ".", a blank
// suffix and 1.555. A digit outside 0..9 is written "*", and the value is
// then not written. An n outside 1..196 writes nothing.
void Get_Symmetry_Code_Text(int n, const Vec3& t, std::string* code = nullptr,
                            std::string* suffix = nullptr, float* value = nullptr);
// Reads such a code back: a label and its suffix ("O1_3.556", "_12.465") or
// a bare number ("5") give the operator number (3, 12, 5) and the
// translation ((0,0,1), (-1,1,0), (0,0,0)). Number 1 and no translation for a
// blank text; number 0 and no translation when the number is no integer or
// the digits after "." are not three digits.
void Read_Symmetry_Code_Text(std::string_view text, int& number, Vec3& translation);

}  // namespace TNVL_Crystallographic_Symmetry

// Further concerns of the module
#include "symmetry/space_group_construction.h"
#include "symmetry/symmetry_elements.h"
#include "symmetry/subgroups_and_settings.h"
#include "symmetry/magnetic_space_groups.h"
#include "symmetry/space_group_reports.h"
