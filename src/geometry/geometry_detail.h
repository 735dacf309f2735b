// Helpers shared by the sources of TNVL_Geometry_Calc (not part of its
// interface): small vector products in a fixed order of summation and the
// angle conversions.
//
// Every sum runs left to right, ((a0 b0 + a1 b1) + a2 b2), so that the
// module's distances come out bit for bit the same wherever they are formed.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_calc.h"
#include "text/format.h"

namespace TNVL_Geometry_Calc::detail {

inline constexpr double To_Deg = 57.29577951308232;     // 180/pi
inline constexpr double To_Rad = 0.017453292519943295;  // pi/180

// Radians to degrees (and back) through the double constant, stored in single.
inline float Degrees(float radians) { return static_cast<float>(static_cast<double>(radians) * To_Deg); }
inline float Radians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * To_Rad); }

// True when the optional code asks for degrees (first character D or d).
inline bool Wants_Degrees(std::string_view code) {
  return !code.empty() && (code[0] == 'D' || code[0] == 'd');
}

// The three coordinates of x into a record, each in a field of w with d decimals.
inline void Put_Positions(TNVL_Format::Record& r, const Vec3& x, int w, int d) {
  for (float c : x) r.F(c, w, d);
}

inline float Dot(const Vec3& u, const Vec3& v) { return (u[0] * v[0] + u[1] * v[1]) + u[2] * v[2]; }

inline float Norm(const Vec3& u) { return std::sqrt(Dot(u, u)); }

inline Vec3 Difference(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// m v, each component the sum of three products over the row.
inline Vec3 Multiply(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = (m[i][0] * v[0] + m[i][1] * v[1]) + m[i][2] * v[2];
  return r;
}

inline Mat3 Multiply(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = (a[i][0] * b[0][j] + a[i][1] * b[1][j]) + a[i][2] * b[2][j];
  return c;
}

inline Mat3 Identity() {
  Mat3 m{};
  m[0][0] = m[1][1] = m[2][2] = 1.0f;
  return m;
}

// Length of the Cartesian image of the fractional difference x1 - x0: the
// distance of every search and listing of the module.
inline float Cartesian_Distance(const Mat3& cr_orth, const Vec3& x0, const Vec3& x1) {
  return Norm(Multiply(cr_orth, Difference(x1, x0)));
}

// ---- listings --------------------------------------------------------------

// One line to the stream, ended by a line feed.
inline void Put(std::ostream& out, std::string_view line) { out << line << '\n'; }
inline void Put(std::ostream& out, const TNVL_Format::Record& r) { Put(out, r.str()); }

// The heading of one atom's neighbours in the distance listings: two empty
// lines, a rule, "Distances less than" dmax "to atom:" the name and the
// position, the rule, four empty lines, the column header and two empty lines.
void Put_Distance_Heading(std::ostream& out, float dmax, std::string_view name, const Vec3& x,
                          std::string_view header);
// The heading of one atom's angles: two empty lines, a rule, "Angles around
// atom:" the name and the position, the rule and an empty line.
void Put_Angle_Heading(std::ostream& out, std::string_view name, const Vec3& x);

// The translation as the listings show it: (0,1/2,-1), blank-padded to 40.
std::string Translation_Text(const Vec3& t);

// Moves the record to `column` for a text that follows a field of variable
// length which began at `field_start` and holds `field`: to `column` when the
// field's text ends before it, else one blank after the field's text, so
// that nothing of the field is overwritten.
void Tab_After_Field(TNVL_Format::Record& r, int column, int field_start, std::string_view field);

// The lines of the block that lists the inversion-combined operators h+1 ..
// 2h of a group: " => SYMM(q): text", odd q in columns 1-34 and even q in
// columns 36-70 of 80-character lines; an entry too long for its place has a
// line of its own. Completed lines, then one blank line unless at least 12
// lines are completed.
std::vector<std::string> Inversion_Operator_Block(const Space_Group_Type& group);

// The operators a search with a separate loop over lattice points applies:
// the reduced ones and, for a centric group (centric code 0 or 2), the
// inversion-combined ones after them.
std::span<const Sym_Oper_Type> Reduced_Operators(const Space_Group_Type& group);
// The group's full operator list (Multiplicity entries, as far as held).
std::span<const Sym_Oper_Type> All_Operators(const Space_Group_Type& group);
// The lattice points of the group, the null vector first.
std::span<const Vec3> Lattice_Points(const Space_Group_Type& group);
// The text of operator q (from 0), empty when the group holds none.
std::string_view Operator_Text(const Space_Group_Type& group, int q);

// The positions of the first n atoms of the list (of all it holds when
// fewer).
inline std::vector<Vec3> Positions_Of(const Atom_List_Type& atoms, int n) {
  const std::span<const TNVL_Atom_TypeDef::Atom_Type> held =
      std::span(atoms.Atoms).first(std::min(atoms.Atoms.size(), static_cast<std::size_t>(std::max(n, 0))));
  std::vector<Vec3> positions;
  positions.reserve(held.size());
  for (const TNVL_Atom_TypeDef::Atom_Type& atom : held) positions.push_back(atom.Position);
  return positions;
}

// How the neighbour searches take the close images of each of the first n
// atoms (of all it holds when fewer): one image per place for an atom whose
// Mult counts the places of a split site, one per set otherwise; from the
// orbits given, when given.
std::vector<TNVL_Crystallographic_Symmetry::Close_Image_Rule> Close_Image_Rules_Of(
    const Atom_List_Type& atoms, int n, const Space_Group_Type& group, const Cell_Type& cell,
    TNVL_Crystallographic_Symmetry::Site_Orbits* orbits = nullptr);

// ---- the coordination table -------------------------------------------------

// Writes slot s (from 0) of atom i, growing the row as needed.
Coordination_Slot& Table_Slot(int s, int i);
// Room in the row of atom i for n slots (at most Coord_Max), in one piece.
void Reserve_Slots(int i, std::size_t n);
// The row of atom i made n slots long (at most Coord_Max), the slots past
// its old length empty: for a filler of a fresh table that knows how many
// it writes.
std::span<Coordination_Slot> Table_Row(int i, std::size_t n);

// The message of a neighbour beyond the table's capacity.
std::string Too_Many_Distances(std::string_view name);

// The most distances a search stores for n atoms in all: on average the
// table's room for one sphere of radius dmax, trunc((dmax / 0.4)^3), and
// never fewer than 1000 per atom. A crystal has some 20 to 100 neighbours
// within 4 A around an atom (about one atom per 10 A^3; a few atoms share a
// split site); only a crowd of atoms on a few spots, each the neighbour of
// all the others, comes near, and it would fill a table of n^2 distances.
std::size_t Most_Distances(int n, float dmax);
// The message of a search stopped for the distances of all its atoms,
// naming the operation.
std::string No_Room_For_Distances(std::string_view operation, std::size_t most, int n);

}  // namespace TNVL_Geometry_Calc::detail
