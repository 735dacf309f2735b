// TNVL_Crystallographic_Symmetry: magnetic space groups.
//
// A magnetic space group adds to each operator its action on magnetic
// moments (an axial vector: the rotation times its determinant, times -1
// when the operator reverses time) and its time-reversal sign. The record
// Magnetic_Space_Group_Type holds a group as the magnetic structure readers,
// the magnetic database builder and the setting change fill it; the texts
// below write and read magnetic operators ("x,y,z;u,v,w", "x,y,z mx,my,mz
// +1", "-u,v,-w,-1"), and the report describes a group on a text unit.
//
// The record's fields carry one set of names; the other names under which
// the magnetic readers and the database know a field are accessor member
// functions returning a reference to it (g.Multiplicity() is g.Multip), so
// that copying a record copies its fields and nothing else.
//
// Part of the module declared in crystallographic_symmetry.h; the same
// conventions hold (texts without trailing blanks, counts and operator
// numbers from 1, module state used from one thread at a time).
#pragma once

#include <cstddef>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

// Another name for a field: two accessors, for a record and a const record.
#define TNVL_FIELD_ALIAS(alias, field)                   \
  decltype(field)& alias() { return field; }             \
  const decltype(field)& alias() const { return field; }

namespace TNVL_Crystallographic_Symmetry {

// ============================================================================
// The magnetic record
// ============================================================================

// The magnetic part of one operator; its translation is that of the
// Sym_Oper_Type at the same position of the group's operator list.
struct MSym_Oper_Type {
  Mat3i Rot{};        // acts on a moment: Phas * det(R) * R for position rotation R
  float Phas = 0.0f;  // time reversal, +1 or -1

  TNVL_FIELD_ALIAS(Rotation, Rot)
  TNVL_FIELD_ALIAS(Time_Reversal, Phas)
  TNVL_FIELD_ALIAS(Time_Inv, Phas)

  bool operator==(const MSym_Oper_Type&) const = default;
};

// Field widths of Magnetic_Space_Group_Type.
inline constexpr std::size_t MG_Number_Length = 15;        // BNS_Number, OG_Number
inline constexpr std::size_t MG_Symbol_Length = 34;        // BNS, OG, UNI and point-group symbols
inline constexpr std::size_t MG_Parent_Symbol_Length = 20;
inline constexpr std::size_t MG_Transformation_Length = 80;
inline constexpr std::size_t MG_Crystal_System_Length = 12;
inline constexpr std::size_t MG_Laue_Class_Length = 5;
inline constexpr std::size_t MG_Lattice_Type_Length = 3;
inline constexpr std::size_t MG_Lattice_Symbol_Length = 4;
inline constexpr std::size_t MG_Centre_Text_Length = 80;
inline constexpr std::size_t MG_Irrep_Id_Length = 15;      // also Kv_Label
inline constexpr std::size_t MG_Irrep_Text_Length = 20;    // Irrep_Direction, Irrep_Action
inline constexpr std::size_t MG_Operator_Text_Length = 40;  // Symop_Text, MSymop_Text

// A magnetic space group. A new record holds numbers 0, blank texts, M_Cell
// true, the other logicals false and empty arrays. The i-th entries of
// Symop_Text, Sym_Op, MSymop_Text and MSym_Op describe one operator; the
// first Num_Ops form the reduced set.
struct Magnetic_Space_Group_Type {
  int Sh_Number = 0;          // 1..1651 in the magnetic database; 0 otherwise
  std::string BNS_Number;     // 15
  std::string OG_Number;      // 15
  std::string BNS_Symbol;     // 34
  std::string OG_Symbol;      // 34
  std::string UNI_Symbol;     // 34
  std::string Mag_PG_Symbol;  // 34
  int Mag_Type = 0;           // 1..4; 2 a grey (paramagnetic) group
  int Parent_Number = 0;
  std::string Parent_Symbol;  // 20
  bool Standard_Setting = false;
  bool MCIF_Form = false;     // moment parts written mx,my,mz rather than u,v,w
  bool M_Cell = true;         // cell parameters are those of the magnetic cell
  bool M_Constr = false;      // symmetry constraints on the moments were given
  std::string Trn_To_Parent;      // 80, "a,b,c;0,0,0"
  std::string Trn_From_Parent;    // 80
  std::string Trn_To_Standard;    // 80
  std::string Trn_From_Standard;  // 80
  std::string Crystal_Sys;    // 12
  std::string Laue_Class;     // 5
  std::string Lattice_Type;   // 3: the lattice letter first
  std::string Lattice_Symbol; // 4
  int Num_Lat = 0;            // lattice points: centring vectors + 1
  int Num_ALat = 0;           // anti-translations
  std::vector<Vec3> Latt_Trans;   // Num_Lat vectors, [0] the null vector
  std::vector<Vec3> ALatt_Trans;  // Num_ALat vectors
  std::string Centre_Text;    // 80
  int Centred = 0;            // 0 centric, -1 off the origin; 1 acentric; 2 centric, -1 at the origin
  Vec3 Centre_Coord{};        // the inversion centre when Centred is 0
  int Num_Ops = 0;            // reduced set: no centring or anti-translation copies
  int Multip = 0;             // operators held
  int Num_Gen = 0;
  int Spare_Count = 0;
  int Num_Kv = 0;             // propagation vectors
  int Num_Irreps = 0;         // irreducible representations
  std::vector<int> Irrep_Dim;
  std::vector<int> Small_Irrep_Dim;
  std::vector<int> Irrep_Modes_Number;
  std::vector<std::string> Irrep_Id;         // 15 each
  std::vector<std::string> Irrep_Direction;  // 20 each
  std::vector<std::string> Irrep_Action;     // 20 each
  std::vector<std::string> Kv_Label;         // 15 each
  std::vector<Vec3> Kv;
  std::vector<std::string> Spare_Texts;      // 40 each
  std::vector<std::string> Symop_Text;       // 40 each, "x,y,z" form
  std::vector<Sym_Oper_Type> Sym_Op;
  std::vector<std::string> MSymop_Text;      // 40 each, "mx,my,mz" or "u,v,w" form
  std::vector<MSym_Oper_Type> MSym_Op;

  // The names of the magnetic database and of the setting change.
  TNVL_FIELD_ALIAS(Shubnikov_Number, Sh_Number)
  TNVL_FIELD_ALIAS(Unified_Symbol, UNI_Symbol)
  TNVL_FIELD_ALIAS(Mag_Point_Group, Mag_PG_Symbol)
  TNVL_FIELD_ALIAS(Mxyz_Text_Style, MCIF_Form)
  TNVL_FIELD_ALIAS(Crystal_System, Crystal_Sys)
  TNVL_FIELD_ALIAS(Num_Lattice_Points, Num_Lat)
  TNVL_FIELD_ALIAS(Centring_Vectors, Latt_Trans)
  TNVL_FIELD_ALIAS(Num_Anti_Translations, Num_ALat)
  TNVL_FIELD_ALIAS(Anti_Translations, ALatt_Trans)
  TNVL_FIELD_ALIAS(Centric_Text, Centre_Text)
  TNVL_FIELD_ALIAS(Centric_Code, Centred)
  TNVL_FIELD_ALIAS(Centre_Of_Symmetry, Centre_Coord)
  TNVL_FIELD_ALIAS(Num_Reduced_Ops, Num_Ops)
  TNVL_FIELD_ALIAS(Multiplicity, Multip)
  TNVL_FIELD_ALIAS(Num_Generators, Num_Gen)
  TNVL_FIELD_ALIAS(Sym_Op_Texts, Symop_Text)
  TNVL_FIELD_ALIAS(Sym_Ops, Sym_Op)
  TNVL_FIELD_ALIAS(MSym_Op_Texts, MSymop_Text)
  TNVL_FIELD_ALIAS(MSym_Ops, MSym_Op)
  // The names of the magnetic structure files.
  TNVL_FIELD_ALIAS(Number, Sh_Number)
  TNVL_FIELD_ALIAS(Is_Standard_Setting, Standard_Setting)
  TNVL_FIELD_ALIAS(Mxyz_Op_Text, MCIF_Form)
  TNVL_FIELD_ALIAS(Has_Mag_Cell, M_Cell)
  TNVL_FIELD_ALIAS(Has_Moment_Constraints, M_Constr)
  TNVL_FIELD_ALIAS(Trn_Parent_Setting, Trn_To_Parent)
  TNVL_FIELD_ALIAS(Laue, Laue_Class)
  TNVL_FIELD_ALIAS(Num_Lattice_Vec, Num_Lat)
  TNVL_FIELD_ALIAS(Lattice_Vec, Latt_Trans)
  TNVL_FIELD_ALIAS(Num_Anti_Lattice_Vec, Num_ALat)
  TNVL_FIELD_ALIAS(Anti_Lattice_Vec, ALatt_Trans)
  TNVL_FIELD_ALIAS(Num_Kvec, Num_Kv)
  TNVL_FIELD_ALIAS(Kvec_Label, Kv_Label)
  TNVL_FIELD_ALIAS(Kvec, Kv)
  TNVL_FIELD_ALIAS(Op_Text, Symop_Text)
  TNVL_FIELD_ALIAS(Mag_Op_Text, MSymop_Text)
};

// Clears a record before a reader fills it: Sh_Number, Mag_Type,
// Parent_Number, Multip, Spare_Count and Num_Kv 0; the numbers and symbols
// of the notations, Parent_Symbol, Laue_Class and the four transformations
// blank; Standard_Setting, M_Cell and M_Constr false and MCIF_Form true.
// Everything else, the arrays included, is left as it was.
void Init_Magnetic_Space_Group(Magnetic_Space_Group_Type& group);

// ============================================================================
// Magnetic operator texts
// ============================================================================

// The text of a magnetic operator: position part by Get_Operator_Text,
// moment part the same text of the moment rotation with u, v, w for x, y, z,
// an empty component written "0":
//   without moment_form  "(x,y,z;-u,-v,-w)"
//   with moment_form     "x,y,z -mx,-my,-mz -1" (whatever its value)
// The sign is +1 when the moment rotation equals det(R) R, -1 otherwise;
// time_reversal, when given, receives it. Cut to `length`. Neither clears
// nor sets the error state.
std::string Get_Mag_Operator_Uvw_Text(const Mat3i& rotation, const Mat3i& moment_rotation,
                                      const Vec3& translation,
                                      std::optional<bool> moment_form = std::nullopt,
                                      int* time_reversal = nullptr,
                                      std::size_t length = std::string::npos);
// The same with the moment rotation of a magnetic operator.
std::string Get_Mag_Operator_Uvw_Text(const Mat3i& rotation, const MSym_Oper_Type& mag_op,
                                      const Vec3& translation,
                                      std::optional<bool> moment_form = std::nullopt,
                                      int* time_reversal = nullptr,
                                      std::size_t length = std::string::npos);

// The triplet in moment letters, blanks dropped: with magnetic x, y, z become
// mx, my, mz ("-x,y+1/2, z" gives "-mx,my+1/2,mz"), without it u, v, w.
std::string Convert_Xyz_To_Mxyz(std::string_view text, bool magnetic);

// Reads a moment operator "-u,v,-w,-1" (an optional leading "msym" or
// "dsym" word, letters in either case) into the rows of the moment rotation
// and the time reversal, read as an integer after the last comma (0 when it
// is none: "u,v,w,0.0"). Clears the error state; on failure sets it with
// " Blank operator field <text>" (an empty component, or fewer than three
// before the time-reversal field, as in "u,v,w"), " Invalid character... <c>
// in Sym. Op." or, with check and a rotation of determinant 0, " The above
// operator is wrong <text>"; the rows read before the failure are kept.
void Read_Mag_Operator_Text(std::string_view text, Mat3i& rotation, int& time_reversal,
                            bool check = false);

// ============================================================================
// Report
// ============================================================================

// The report "Information on Magnetic Space Group:" of the group: numbers
// and symbols of the notations, type, parent, point group, the four
// transformations, lattice, counts, centrosymmetry, the centring vectors and
// anti-translations two to a 100-character line, and the operators (all of
// them with full true, else the reduced set) as "x,y,z mx,my,mz +1" texts
// with their symmetry element from column 60, primed on its first word when
// the operator reverses time. A grey group (Mag_Type 2) gets a note that its
// cosets are to be doubled with time reversal.
void Write_Magnetic_SpaceGroup_Info(const Magnetic_Space_Group_Type& group,
                                    std::ostream& out = std::cout, bool full = false);

// ============================================================================
// Setting change
// ============================================================================

// The group in the setting of the transformation text ("2a,b,c;0,0,0": new
// axes in terms of the old, then the new origin). The operators are carried
// over as P^-1 (R, t + R o - o) P with translations in [0, 1); the lattice
// translations of the new cell complete the list to nint(det) times the
// input's multiplicity; anti-translations, centrosymmetry and operator texts
// follow. Trn_To_Standard and Trn_From_Standard receive the texts of the way
// back and of the way there, each followed by " -> det: " and its
// determinant in F8.4. With inverse true the text describes the way back
// and its inverse is applied. group_in and group_out are different records;
// group_out is rebuilt. Clears the error state; errors:
//  " => The string containing the setting change is empty!"
//  " => Wrong setting! The transformation text cannot be read: <text>"
//  " => The transformation matrix should have a positive determinant!"
//  " => Wrong setting! Inversion Matrix Failed in Setting_Change_MagGroup!"
//    (group_out then as a new record), and
//  " => Error! The total multiplicity has not been recovered" (group_out
//    with its transformation texts, point group, multiplicity and lattice,
//    and no operators).
void Setting_Change_MagGroup(std::string_view setting, const Magnetic_Space_Group_Type& group_in,
                             Magnetic_Space_Group_Type& group_out,
                             std::optional<bool> inverse = std::nullopt);

}  // namespace TNVL_Crystallographic_Symmetry

#undef TNVL_FIELD_ALIAS
