// Helpers shared by the sources of TNVL_Molecular_Crystals (not part of its
// interface): the per-atom arrays taken together, small vector products in a
// fixed order of summation, and the frame of three reference atoms.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "molecules/molecular_crystals.h"

namespace TNVL_Molecular_Crystals::detail {

// Calls f on each of the seventeen per-atom arrays, in the record's order, so
// that an atom is resized, moved or permuted in all of them at once.
template <typename Molecule, typename F>
void For_Each_Atom_Array(Molecule& m, F&& f) {
  f(m.Atom_Label);
  f(m.Atom_Symbol);
  f(m.Atom_Z);
  f(m.Atom_Aux_Pair);
  f(m.Atom_Coor);
  f(m.Atom_Coor_Mult);
  f(m.Atom_Coor_Code);
  f(m.Atom_Biso);
  f(m.Atom_Biso_Mult);
  f(m.Atom_Biso_Code);
  f(m.Atom_Occ);
  f(m.Atom_Occ_Mult);
  f(m.Atom_Occ_Code);
  f(m.Atom_Aux_Int);
  f(m.Atom_Aux_List1);
  f(m.Atom_Aux_List2);
  f(m.Atom_Conn);
}

// The atoms the per-atom arrays actually hold, at most N_Atoms.
inline int Atoms_Held(const Molecule_Type& m) {
  const int held = static_cast<int>(m.Atom_Coor.size());
  return m.N_Atoms < 0 ? 0 : (m.N_Atoms < held ? m.N_Atoms : held);
}

// Character i (0-based) of a text held without trailing blanks.
inline char Char_At(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : ' '; }

// Exact comparison of a one-letter kind ("C", "F", "S", "Z").
inline bool Is_Kind(const Molecule_Type& m, char kind) {
  return m.Coordinates_Type.size() == 1 && m.Coordinates_Type[0] == kind;
}

// ---- vectors ---------------------------------------------------------------

inline float Dot(const Vec3& u, const Vec3& v) { return (u[0] * v[0] + u[1] * v[1]) + u[2] * v[2]; }
inline float Norm(const Vec3& u) { return std::sqrt(Dot(u, u)); }
inline Vec3 Sum(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 Difference(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 Scaled(float s, const Vec3& v) { return {s * v[0], s * v[1], s * v[2]}; }
Vec3 Cross(const Vec3& u, const Vec3& v);

// v / |v|, or the zero vector when v has no length.
inline Vec3 Unit(const Vec3& v) {
  const float n = Norm(v);
  return n > 0.0f ? Vec3{v[0] / n, v[1] / n, v[2] / n} : Vec3{0.0f, 0.0f, 0.0f};
}

// m v, and transpose(m) v.
inline Vec3 Multiply(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = (m[i][0] * v[0] + m[i][1] * v[1]) + m[i][2] * v[2];
  return r;
}
inline Vec3 Multiply_Transposed(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = (m[0][i] * v[0] + m[1][i] * v[1]) + m[2][i] * v[2];
  return r;
}

// ---- reference frames -------------------------------------------------------

// Atoms closer than this (angstrom), or a third atom closer than this to the
// line of the first two, fix no axis.
inline constexpr float Frame_Tolerance = 1.0e-4f;

// The axes of the frame of three atoms, as rows e1, e2, e3: e1 along r2 (the
// second atom seen from the first), e3 along e1 x r3, e2 = e3 x e1. Without
// a third atom (r3 null), or with one on the line of e1, e3 is e1 x the
// Cartesian axis least parallel to e1. False when r2 is shorter than
// Frame_Tolerance.
bool Frame_Axes(const Vec3& r2, const Vec3* r3, Mat3& rows);

// ---- conversions ------------------------------------------------------------

// The frame of every conversion: the output molecule reset at once (an
// output that is the molecule itself counts as none), then the kind and the
// atoms tested with the operation's messages, then the work molecule, a
// full copy, delivered into the output or back into the molecule.
struct Conversion_Frame {
  Molecule_Type& molecule;
  Molecule_Type* out;
  Molecule_Type work;

  Conversion_Frame(Molecule_Type& m, Molecule_Type* o) : molecule(m), out(o == &m ? nullptr : o) {
    if (out != nullptr) Init_Molecule_Type(*out);
  }
  bool Check(char kind, std::string_view wrong_kind, std::string_view no_atoms) {
    if (!Is_Kind(molecule, kind)) {
      Set_Molecular_Crystals_Error(wrong_kind);
      return false;
    }
    if (molecule.N_Atoms <= 0) {
      Set_Molecular_Crystals_Error(no_atoms);
      return false;
    }
    work = molecule;
    return true;
  }
  void Deliver() {
    if (out != nullptr)
      *out = std::move(work);
    else
      molecule = std::move(work);
  }
};

// The per-atom message of a molecule: text followed by the atom's label.
std::string Atom_Message(std::string_view text, const Molecule_Type& m, int atom);

}  // namespace TNVL_Molecular_Crystals::detail
