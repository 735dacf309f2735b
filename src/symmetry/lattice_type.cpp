// Lattice type, centre of symmetry and crystal system of an explicit list of
// operators.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/format.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

// Rounds each component to the nearest twelfth, so 1/3 read as 0.3333 gives 4 and can be compared
// exactly as an integer. Whole cells are not removed: a component of 1 gives 12, not 0.
Vec3i twelfths(const Vec3& t) {
  return {TNVL_Math_General::nint(12.0f * t[0]), TNVL_Math_General::nint(12.0f * t[1]),
          TNVL_Math_General::nint(12.0f * t[2])};
}

// A translation of whole cells, within the tolerance of the operators read.
bool whole_cells(const Vec3& t, float tolerance) {
  // Distance is taken to the nearest integer, per component, so 0.999 and -1.001 both pass a
  // tolerance of 0.002.
  for (float x : t)
    if (std::fabs(static_cast<double>(x) - std::nearbyint(static_cast<double>(x))) > tolerance)
      return false;
  return true;
}

}  // namespace

void Get_Crystal_System_From_Rotations(int n, std::span<const Mat3i> rotations, int& system,
                                       char& family_letter) {
  std::array<int, 13> count{};  // by rotation type + 6
  // A count larger than the list is cut to its size and a negative one becomes 0. With no
  // rotations all counts are zero and the system falls through to 1.
  const int nrot = std::clamp(n, 0, static_cast<int>(rotations.size()));
  for (int k = 0; k < nrot; ++k) {
    const int t = Get_Rotation_Type(rotations[k]);
    // An undetermined rotation ends the work here, leaving system and family_letter as the caller
    // set them.
    if (t == 0) {
      Set_Symmetry_Error(" Axes rotation wrong");
      return;
    }
    ++count[t + 6];
  }
  auto c = [&](int type) { return count[type + 6]; };
  // The order of the tests matters, because higher systems also contain the axes of lower ones.
  // Group 23 has eight 3-fold rotations but also three 2-folds, which would pass as orthorhombic;
  // 6 has two 3-folds and 4 has one 2-fold, so each must be caught before the trigonal or
  // monoclinic test.
  if (c(3) + c(-3) == 8)
    system = 7;
  else if (c(6) + c(-6) == 2)
    system = 6;
  else if (c(3) + c(-3) == 2)
    system = 5;
  else if (c(4) + c(-4) == 2)
    system = 4;
  else if (c(2) + c(-2) == 3)
    system = 3;
  else if (c(2) + c(-2) == 1)
    system = 2;
  else
    system = 1;
  family_letter = Crystal_Family_Letters[system - 1];
}

void Get_Crystal_System_From_Texts(int n, std::span<const std::string> texts, int& system,
                                   char& family_letter) {
  const int ntext = std::clamp(n, 0, static_cast<int>(texts.size()));
  std::vector<Mat3i> rotations(static_cast<std::size_t>(ntext));
  // Only the rotation part of each text is read, since translations play no role in the crystal
  // system.
  for (int k = 0; k < ntext; ++k) Read_Operator_Text(texts[k], 1, rotations[k]);
  Get_Crystal_System_From_Rotations(ntext, rotations, system, family_letter);
}

void Get_Lattice_Type_From_Ops_Letter(int& system, int& centric, int& lattice_index, int n,
                                      std::span<const Mat3i> rotations,
                                      std::span<const Vec3> translations,
                                      std::string& lattice_symbol, Vec3& centre, char& letter,
                                      std::optional<char> given_letter, float tolerance) {
  // The outputs get their defaults before any early return, so after too many translations system
  // is 0 and the symbol is empty.
  system = 0;
  centric = 1;
  lattice_index = 0;
  centre = Vec3{};
  lattice_symbol.clear();
  letter = given_letter.value_or(' ');
  const int nops =
      std::clamp(n, 0, static_cast<int>(std::min(rotations.size(), translations.size())));

  std::vector<Vec3> vectors;
  // A given letter only selects this branch; its value is replaced by P or Z. The loop starts at 1
  // because the first operator is taken to be the identity itself.
  if (letter != ' ') {
    // The list holds its centring translations as operators.
    for (int k = 1; k < nops; ++k)
      if (rotations[k] == TNVL_Math::Unit_Mat3i) vectors.push_back(translations[k]);
    if (vectors.empty()) {
      letter = 'P';
      lattice_index = 1;
    } else {
      letter = 'Z';
      lattice_index = 8;
    }
  } else {
    // Recognition of a conventional lattice from the identity operators.
    std::array<bool, 5> flags{};  // A B C I R
    bool z = false;
    for (int k = 0; k < nops; ++k) {
      if (rotations[k] != TNVL_Math::Unit_Mat3i) continue;
      const Vec3i t = twelfths(translations[k]);
      // The identity, and any shift whose components all round to zero twelfths, is no centring
      // vector.
      if (t == Vec3i{}) continue;
      vectors.push_back(translations[k]);
      int row = -1;
      // Rows 0 to 3 of the table stand for A, B, C and I; rows 4 and 5 both count as R, hence the
      // min below.
      for (int r = 0; r < 6 && row < 0; ++r)
        if (Centring_Twelfths_Table[r] == t) row = r;
      if (row < 0)
        z = true;
      else
        flags[std::min(row, 4)] = true;
    }
    // Two face centrings imply the third: (0,1/2,1/2) + (1/2,0,1/2) is (1/2,1/2,0) up to a whole
    // cell.
    if (static_cast<int>(flags[0]) + static_cast<int>(flags[1]) + static_cast<int>(flags[2]) >= 2) {
      letter = 'F';
      lattice_index = 7;
    } else {
      letter = 'P';
      lattice_index = 1;
      constexpr std::string_view letters = "ABCIR";
      for (int k = 0; k < 5; ++k)
        if (flags[k]) {
          letter = letters[k];
          lattice_index = k + 2;
        }
    }
    // One unrecognised vector is enough to make the lattice Z, whatever conventional letter the
    // others gave.
    if (z) {
      letter = 'Z';
      lattice_index = 8;
    }
  }
  // The limit counts the lattice point at the origin, which is not in vectors, hence the minus
  // one.
  if (static_cast<int>(vectors.size()) > Max_Lattice_Points - 1) {
    Set_Symmetry_Error(" Too many centring translations among the operators (at most " +
                       TNVL_Format::I(Max_Lattice_Points - 1, 0) + ")");
    return;
  }
  Set_Lattice_Translations(std::string_view(&letter, 1), static_cast<int>(vectors.size()), vectors);

  for (int k = 0; k < nops; ++k) {
    if (rotations[k] != TNVL_Math::Minus_Unit_Mat3i) continue;
    if (whole_cells(translations[k], tolerance)) {
      centric = 2;
    } else {
      centric = 0;
      // The inversion -x+t leaves the point t/2 fixed, so a translation of (1/2,0,0) puts the
      // centre at (1/4,0,0).
      for (int c = 0; c < 3; ++c) centre[c] = translations[k][c] * 0.5f;
    }
  }

  char family = ' ';
  // If a rotation cannot be typed, system stays 0 and family stays blank, so the symbol then
  // starts with a blank.
  Get_Crystal_System_From_Rotations(nops, rotations, system, family);
  lattice_symbol = std::string{family, Lattice_Letters[lattice_index - 1]};
}

void Get_Lattice_Type_From_Ops(int& system, int& centric, int& lattice_index, int n,
                               std::span<const Mat3i> rotations, std::span<const Vec3> translations,
                               std::string& lattice_symbol, Vec3& centre, char& letter, float tolerance) {
  // Passing 'Z' skips the recognition of conventional lattices: the letter comes back as P without
  // centring operators and as Z with them.
  Get_Lattice_Type_From_Ops_Letter(system, centric, lattice_index, n, rotations, translations,
                                   lattice_symbol, centre, letter, 'Z', tolerance);
}

}  // namespace TNVL_Crystallographic_Symmetry
