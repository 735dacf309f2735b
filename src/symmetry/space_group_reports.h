// TNVL_Crystallographic_Symmetry: what is told and kept of a built group.
//
// The text reports of a space group (its symbols, lattice, operators with
// their symmetry elements and special Wyckoff positions), the table line of
// an operator among the reference operators of m-3m and 6/mmm, the binary
// form in which a built group is stored and restored, and the constraints
// that a rotation puts on the components of a displacement tensor.
//
// Part of the module declared in crystallographic_symmetry.h; the same
// conventions hold (texts without trailing blanks, counts and operator
// numbers from 1, module state used from one thread at a time).
#pragma once

#include <array>
#include <cstddef>
#include <iostream>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Crystallographic_Symmetry {

// ============================================================================
// Binary form
// ============================================================================

// A group as sequential unformatted records, each framed by its length as a
// 4-byte little-endian integer before and after; integers and reals
// little-endian 32-bit, logicals -1 or 0, texts blank-padded:
//   the number, symbols, crystal system, Laue class, point group, setting,
//     hexagonal flag, lattice letter and symbol, lattice points n, the n
//     centring vectors, centring and centrosymmetry texts, centric code and
//     centre, reduced-operator count, multiplicity m and generator count
//     (327 + 12 n bytes);
//   per operator, its rotation column by column and translation (48), then
//     its 50-character text (50);
//   the asymmetric unit, x, y, z minima then maxima (24);
//   the number of special Wyckoff orbits (4), and per orbit its point count
//     (4), its representative (40) and one record per point (40).
// Gen_Hall_Symbol and the orbits' multiplicities and site letters are not
// stored.
void Write_SpaceGroup_Binary(const Space_Group_Type& group, std::ostream& out);
inline void Write_Binary_SpaceGroup(const Space_Group_Type& group, std::ostream& out) {
  Write_SpaceGroup_Binary(group, out);
}

// Reads a group written by Write_SpaceGroup_Binary. Every record is checked
// against the layout before anything is allocated: a missing record, a
// record of another length, lattice points outside 0..192, a multiplicity
// outside 0..48 max(n, 1), more than 26 orbits or 48 points give ok false
// and leave the group as it was. The group is replaced only when the whole
// form was read; each orbit's multiplicity becomes lattice points times
// point count, the rest of what is not stored takes its default value. The
// error state is not touched.
void Read_Binary_SpaceGroup(Space_Group_Type& group, std::istream& in, bool& ok);
inline void Read_SpaceGroup_Binary(Space_Group_Type& group, std::istream& in, bool& ok) {
  Read_Binary_SpaceGroup(group, in, ok);
}

// ============================================================================
// Reports
// ============================================================================

// The report "Information on Space Group:" of the group: number, symbols,
// setting, crystal system, Laue class, point group, lattice, operator
// counts, centrosymmetry, asymmetric unit (F6.3) and the centre when it is
// off the origin. The centring vectors follow, two to a 100-character line,
// for a Z lattice or in the full form. The short form lists the reduced
// operators two to a line (at most 192 lines, the last then saying
// "   <= Maximum number of lines exhausted!"); the full form, selected by
// `full` being given whatever its value, lists every operator with its
// symmetry element from column 50 and then the special Wyckoff positions.
// A text longer than its half of a two-column line is cut to fit.
void Write_SpaceGroup_Info(const Space_Group_Type& group, std::ostream& out = std::cout,
                           std::optional<bool> full = std::nullopt);

// Letter of stored Wyckoff orbit i (orbits are stored from letter a up).
inline constexpr std::string_view Site_Letters = "abcdefghijklmnopqrstuvwxyz";

// The special Wyckoff positions, titled " => Special Wyckoff Positions for
// <symbol>": per orbit its multiplicity (I3, columns 5-7), its letter (from
// column 15) and its positions three to a line at columns 30, 50 and 70 (a
// position is cut at 20 characters by the next one). Stored orbit i keeps
// letter i of Site_Letters; with sort the orbits come by increasing point
// count, equal counts in stored order. Nothing for a group without special
// positions.
void Write_Wyckoff_Positions(const Wyckoff_Type& wyckoff, std::string_view symbol,
                             std::ostream& out = std::cout, bool sort = false);

// The reference lists of the operator table under the names it uses: the
// operator texts, element symbols, labels and moment texts of the cubic list
// (entries 1..48) and of the hexagonal list (entries 1..24; moment texts at
// 49..72), and the Seitz fractions' values and 3-character texts.
inline constexpr const auto& Cubic_Operator_Texts = Cubic_Reference_Texts;
inline constexpr const auto& Hexagonal_Operator_Texts = Hexagonal_Reference_Texts;
inline constexpr std::span<const std::string_view, 48> Cubic_Operator_Symbols =
    std::span(Reference_Element_Texts).first<48>();
inline constexpr std::span<const std::string_view, 24> Hexagonal_Operator_Symbols =
    std::span(Reference_Element_Texts).last<24>();
inline constexpr std::span<const std::string_view, 48> Cubic_Operator_Labels =
    std::span(Reference_Labels).first<48>();
inline constexpr std::span<const std::string_view, 24> Hexagonal_Operator_Labels =
    std::span(Reference_Labels).last<24>();
inline constexpr const auto& Moment_Operator_Texts = Reference_Moment_Texts;
inline const std::array<float, 16> Fraction_Values = [] {
  std::array<float, 16> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = Seitz_Fractions[i].Value;
  return values;
}();
inline const std::array<std::string_view, 16> Fraction_Texts = [] {
  std::array<std::string_view, 16> texts{};
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = Seitz_Fractions[i].Name;
  return texts;
}();

// One line of the operator table for the operator (rotation, translation)
// numbered `number`: its number (I4), element symbol, label, text and Seitz
// symbol among the reference operators of the list Hexagonal_Reference_Flag
// selects, joined by " :: "
// ("   1 ::   1 ::  h1 :: x,y,z :: { x, y, z|  0   0   0 }"); with magnetic
// a second line with its moment text and the phase (F12.4). Clears the
// error state; a rotation that is no reference rotation sets " Try to
// re-write your S.O. using a rotational part identical to a S.O. of the
// space group P m -3 m" (or "P 6/m m m") and writes nothing.
void Write_Operator_Symbols(std::ostream& out, int number, const Mat3i& rotation,
                            const Vec3& translation, float phase, bool magnetic);

// ============================================================================
// Displacement-parameter constraints
// ============================================================================

// The constraints of the rotation on the components 11, 22, 33, 12, 13, 23
// of a displacement tensor (B, U or beta) that it leaves invariant,
// U = R U R^T: for component c, codes[c] = c + 1 with multiplier 1 when it
// is free, with multiplier 0 when it is zero; otherwise it equals
// multipliers[c] times the free component codes[c] (never a dependent one).
// A fourfold axis along c gives codes 1 1 3 4 5 6, multipliers 1 1 1 0 0 0;
// a threefold axis of hexagonal axes 1 1 3 1 5 6, multipliers 1 1 1 0.5 0 0.
// Clears the error state; a matrix that is no rotation sets "Symmetry
// relations in B Factors are wrong! " and leaves every code -1.
void Get_Adp_Constraints(const Mat3i& rotation, std::array<int, 6>& codes,
                         std::array<float, 6>& multipliers);
// The same for the rotation of an operator text ("-x,-y,z"); a text that
// Read_Operator_Text cannot read keeps its error, every code -1.
void Get_Adp_Constraints(std::string_view text, std::array<int, 6>& codes,
                         std::array<float, 6>& multipliers);

}  // namespace TNVL_Crystallographic_Symmetry
