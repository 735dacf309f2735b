// First stage of the construction of a group from its generators: the pure
// translations among them give the lattice, the inversions the centre of
// symmetry, and the remaining generators go to the closure.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/translation_arithmetic.h"
#include "text/fraction_texts.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

constexpr Mat3i Zero{};

// Entry by entry, which the compiler keeps inline.
bool same_matrix(const Mat3i& a, const Mat3i& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a[i][j] != b[i][j]) return false;
  return true;
}

bool trivial(const Mat3i& r) { return r == Zero || r == TNVL_Math::Unit_Mat3i || r == TNVL_Math::Minus_Unit_Mat3i; }

// Centring vectors of the conventional lattices by lattice index 2..7.
std::span<const Vec3> conventional_vectors(int index) {
  static constexpr std::array<Vec3, 1> a{{{0.0f, 0.5f, 0.5f}}};
  static constexpr std::array<Vec3, 1> b{{{0.5f, 0.0f, 0.5f}}};
  static constexpr std::array<Vec3, 1> c{{{0.5f, 0.5f, 0.0f}}};
  static constexpr std::array<Vec3, 1> i{{{0.5f, 0.5f, 0.5f}}};
  static constexpr std::array<Vec3, 2> r{{{2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f},
                                          {1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f}}};
  static constexpr std::array<Vec3, 3> f{
      {{0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}}};
  switch (index) {
    case 2: return a;
    case 3: return b;
    case 4: return c;
    case 5: return i;
    case 6: return r;
    case 7: return f;
    default: return {};
  }
}

}  // namespace

void Build_Group_From_Generators(int& system, int& centric, int& lattice_index, int& num_ops,
                                 std::span<Mat3i> rotations, std::span<Vec3> translations,
                                 std::string& lattice_symbol, Vec3& centre, int& num_generators,
                                 std::string& lattice_letter, int* num_centring,
                                 std::vector<Vec3>* centring_vectors, std::optional<float> tolerance) {
  // 0. Entry.
  if (centring_vectors) centring_vectors->clear();
  system = 0;
  centric = 1;
  lattice_index = 0;
  centre = {0.0f, 0.0f, 0.0f};
  lattice_symbol = "  ";
  lattice_letter.clear();
  Work_Num_Lattice_Points = 0;
  Work_Lattice_Vectors.fill(Vec3{});
  const int room = static_cast<int>(std::min(rotations.size(), translations.size()));
  if (num_ops > room) {
    Set_Symmetry_Error(" More generators than the operator arrays hold");
    return;
  }
  const int n = std::max(num_ops, 0);
  // Without the tolerance of the reading, each translation is taken as the
  // shortest decimal that is its value (as a reader would have read it).
  float uncertainty = 0.0f;
  if (!tolerance)
    for (int k = 0; k < n; ++k)
      for (float& x : translations[k]) {
        const TNVL_String_Tools::Written_Number number = Written_Translation(x);
        bool exact = false;
        x = Standing_Translation(number, exact);
        if (!exact) uncertainty = std::max(uncertainty, static_cast<float>(number.Half_Unit()));
      }
  const float tol = tolerance.value_or(Translation_Tolerance(uncertainty));
  const Translation_Arithmetic grid(tol, translations.first(static_cast<std::size_t>(n)));
  auto drop = [&](int k) {
    rotations[k] = Zero;
    translations[k] = Vec3{};
  };
  // What each generator came from, for the messages: the generator as
  // given, and the earlier one of the same or the opposite rotation that
  // it was taken with (step 1). The texts are written only for a message.
  const std::vector<Mat3i> given_rotations(rotations.begin(), rotations.begin() + n);
  const std::vector<Vec3> given_translations(translations.begin(), translations.begin() + n);
  std::vector<int> taken_with(static_cast<std::size_t>(n), -1);
  auto source = [&](int k) {
    auto given = [&](int g) { return Get_Operator_Text(given_rotations[g], given_translations[g]); };
    const int with = taken_with[k];
    return with < 0 ? given(k) : given(with) + " with " + given(k);
  };

  // 1. Generators with equal or opposite rotations. Every rotation this step
  // writes is trivial, so which ones are is noted once.
  std::vector<bool> plain(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) plain[k] = trivial(rotations[k]);
  for (int i = 0; i < n; ++i) {
    if (plain[i]) continue;
    const Mat3i opposite = TNVL_Math::Negated(rotations[i]);
    for (int j = i + 1; j < n; ++j) {
      if (plain[j]) continue;
      const bool equal = same_matrix(rotations[j], rotations[i]);
      if (!equal && !same_matrix(rotations[j], opposite)) continue;
      plain[j] = true;
      const Vec3d a = grid.mod(To_Double(translations[i]));
      const Vec3d b = grid.mod(To_Double(translations[j]));
      taken_with[j] = i;
      if (equal) {
        const Vec3d d = grid.mod(Vec3d{b[0] - a[0], b[1] - a[1], b[2] - a[2]});
        if (grid.near(d, Vec3d{})) {
          drop(j);
        } else {
          rotations[j] = TNVL_Math::Unit_Mat3i;
          translations[j] = grid.to_float(d);
        }
      } else {
        rotations[j] = TNVL_Math::Minus_Unit_Mat3i;
        translations[j] = grid.to_float(Vec3d{a[0] + b[0], a[1] + b[1], a[2] + b[2]});
      }
    }
  }

  // 2. Pure translations: the lattice. A translation is matched with the
  // conventional centring vectors as given (x-1/2,y+1/2,z+1/2 is none).
  std::array<Vec3, Max_Generator_Translations> list{};
  int count = 0;
  bool flag_p = true, flag_a = false, flag_b = false, flag_c = false, flag_i = false,
       flag_r = false, flag_f = false, flag_z = false;
  auto as_given = [&](const Vec3& t, const Vec3& c) {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(static_cast<double>(t[i]) - static_cast<double>(c[i])) > grid.tolerance()) return false;
    return true;
  };
  for (int k = 0; k < n; ++k) {
    if (rotations[k] != TNVL_Math::Unit_Mat3i) continue;
    if (!grid.near(To_Double(translations[k]), Vec3d{})) {
      if (count >= Max_Generator_Translations) {
        Set_Symmetry_Error(" More than 192 pure translations among the generators");
        return;
      }
      list[count++] = translations[k];
      int row = -1;
      for (int m = 0; m < 6 && row < 0; ++m) {
        const Vec3i& c = Centring_Twelfths_Table[m];
        const Vec3 v{static_cast<float>(c[0]) / 12.0f, static_cast<float>(c[1]) / 12.0f,
                     static_cast<float>(c[2]) / 12.0f};
        if (as_given(translations[k], v)) row = m;
      }
      switch (row) {
        case 0: flag_a = true; break;
        case 1: flag_b = true; break;
        case 2: flag_c = true; break;
        case 3: flag_i = true; break;
        case 4:
        case 5: flag_r = true; break;
        default: flag_z = true; break;
      }
    }
    drop(k);
  }

  // 3. Lattice decision.
  if (int(flag_a) + int(flag_b) + int(flag_c) >= 2) {
    flag_f = true;
    flag_a = flag_b = flag_c = flag_i = flag_p = false;
  }
  if (flag_z || (flag_r && (flag_f || flag_i || flag_a || flag_b || flag_c))) {
    flag_z = true;
    flag_p = flag_a = flag_b = flag_c = flag_i = flag_r = flag_f = false;
  }
  int num_vectors = 0;
  const std::array<bool, 7> flags{flag_p, flag_a, flag_b, flag_c, flag_i, flag_r, flag_f};
  static constexpr std::array<int, 7> index_of{1, 2, 3, 4, 5, 6, 7};
  for (int k = 0; k < 7; ++k) {
    if (!flags[k]) continue;
    lattice_index = index_of[k];
    lattice_letter = std::string(1, Lattice_Letters[lattice_index - 1]);
    const auto vectors = conventional_vectors(lattice_index);
    num_vectors = static_cast<int>(vectors.size());
    for (int v = 0; v < num_vectors; ++v) list[v] = vectors[v];
  }
  if (flag_z) {
    lattice_index = 8;
    num_vectors = count;
    // A centring translation counts modulo the cell: (-1/2, 1/2, 1/2) and
    // (1/2, 1/2, 1/2) are one vector, which the completion must see as one.
    for (int v = 0; v < count; ++v) list[v] = Into_Unit_Range(To_Double(list[v]));
    lattice_letter = std::string(1, Get_Lattice_Symbol_From_Vectors(num_vectors, list));
  }

  // 4. The centring vectors for the caller.
  if (num_centring && centring_vectors) {
    *num_centring = num_vectors;
    centring_vectors->assign(list.begin(), list.begin() + num_vectors);
  }

  // 5-6. The lattice work data. Explicit vectors are kept as lattice Z, whatever
  // letter their completion names, so that no centring vector is lost.
  if (lattice_letter.empty() || lattice_letter == " ") {
    Set_Symmetry_Error(" Lattice Type couldn't be determined");
    return;
  }
  Set_Lattice_Translations(flag_z ? std::string_view("Z") : std::string_view(lattice_letter),
                           num_vectors, std::span<const Vec3>(list.data(), num_vectors));
  const std::span<const Vec3> centring(list.data(), static_cast<std::size_t>(num_vectors));
  const std::vector<Vec3d> lattice = grid.centring(centring);

  // 7. Inversions: one at the origin wins; otherwise the last one sets the
  // centre. Two whose centres differ by no lattice translation imply a
  // translation the lattice lacks: no group.
  int state = centric;
  int first_inversion = -1;
  Vec3d u0{};
  for (int k = 0; k < n; ++k) {
    if (rotations[k] != TNVL_Math::Minus_Unit_Mat3i) continue;
    const Vec3d u = grid.mod(To_Double(translations[k]));
    if (first_inversion < 0) {
      first_inversion = k;
      u0 = u;
    } else if (!grid.lattice(Vec3d{u[0] - u0[0], u[1] - u0[1], u[2] - u0[2]}, lattice)) {
      auto centre_of = [&](const Vec3d& t) {
        return TNVL_String_Tools::Format_Vector_Fractions(
            Vec3{0.5f * grid.to_float(t[0]), 0.5f * grid.to_float(t[1]), 0.5f * grid.to_float(t[2])});
      };
      Set_Symmetry_Error(" Error in generators: " + source(first_inversion) + " puts a centre of symmetry at " +
                         centre_of(u0) + ", " + source(k) + " one at " + centre_of(u));
      return;
    }
    if (grid.near(u, Vec3d{})) {
      centric = 2;
      state = 2;
      centre = {0.0f, 0.0f, 0.0f};  // no centre of an earlier inversion stays
    } else if (state != 2) {
      centric = 0;
      state = 0;
      for (int c = 0; c < 3; ++c) centre[c] = 0.5f * translations[k][c];
    }
    drop(k);
  }

  // 8. Compaction.
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    if (rotations[k] == Zero) continue;
    rotations[kept] = rotations[k];
    translations[kept] = translations[k];
    ++kept;
  }
  num_generators = kept;

  // Second stage: the closure.
  int ops = kept;
  if (Close_Generator_Table(system, centric, lattice_index, ops, rotations, translations,
                            lattice_symbol, centre, centring, tol))
    num_ops = ops;
}

}  // namespace TNVL_Crystallographic_Symmetry
