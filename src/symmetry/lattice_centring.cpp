// Lattice centring: the centring record, the lattice work data set from a
// lattice letter, the lattice-translation tests, and the lattice letter of a
// list of centring vectors.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/translation_arithmetic.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

constexpr float Third = 1.0f / 3.0f;
constexpr float Two_Thirds = 2.0f / 3.0f;

// Centring vectors written into the work data, in the order of each letter.
struct Letter_Lattice {
  // The count leaves out the null vector, and the array is filled only up to it; the remaining
  // entries are zero and must not be read as centring vectors.
  char letter;
  int index;
  int count;
  std::array<Vec3, 3> vectors;
};
constexpr std::array<Letter_Lattice, 7> Letter_Lattices = {{
    {'P', 1, 0, {}},
    {'A', 2, 1, {{{0.0f, 0.5f, 0.5f}}}},
    {'B', 3, 1, {{{0.5f, 0.0f, 0.5f}}}},
    {'C', 4, 1, {{{0.5f, 0.5f, 0.0f}}}},
    {'I', 5, 1, {{{0.5f, 0.5f, 0.5f}}}},
    {'R', 6, 2, {{{Two_Thirds, Third, Third}, {Third, Two_Thirds, Two_Thirds}}}},
    {'F', 7, 3, {{{0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}}}},
}};

using TNVL_Text::upper;

// The lattice letter of a symbol: its first character that is neither "-"
// nor blank; blank when there is none.
char lattice_letter(std::string_view symbol) {
  for (char c : TNVL_Text::trim(symbol))
    if (c != '-' && c != ' ') return c;
  return ' ';
}

// Common body of the three public setters. It writes the shared work lattice that the translation
// tests without a vector list read later. Slot 0 holds the null vector, so the number of points is
// the number of centring vectors plus one: F gives 4, P gives 1. Slots past that number keep
// whatever an earlier call left, so readers must go by the count.
void set_lattice(std::string_view symbol, bool explicit_allowed, int n,
                 std::span<const Vec3> vectors, bool have_vectors) {
  Reset_Symmetry_Error();
  const char found = lattice_letter(symbol);
  // The one-point lattice is put in place before the letter is examined, so every error return
  // below leaves the count at 1 with a null first vector.
  Work_Lattice_Vectors[0] = Vec3{};
  Work_Num_Lattice_Points = 1;
  const char letter = upper(found);
  for (const auto& l : Letter_Lattices) {
    if (l.letter != letter) continue;
    Work_Lattice_Letter = letter;
    Work_Lattice_Index = l.index;
    Work_Num_Lattice_Points = l.count + 1;
    for (int k = 0; k < l.count; ++k) Work_Lattice_Vectors[k + 1] = l.vectors[k];
    return;
  }
  if (letter == 'Z' || letter == 'X') {
    if (explicit_allowed && have_vectors) {
      // The limit is one below the array size because slot 0 is taken. The negative test must come
      // first: converted to size_t, a negative n would become a huge number.
      if (n < 0 || n > Max_Lattice_Points - 1 || static_cast<std::size_t>(n) > vectors.size()) {
        Work_Lattice_Letter = found;
        Set_Symmetry_Error(" Wrong number of centring vectors: " + TNVL_Format::I(n, 0) +
                           " (at most " + TNVL_Format::I(Max_Lattice_Points - 1, 0) + ")");
        return;
      }
      // X is stored as Z, the only letter for which lattice_translation consults an explicit
      // vector list.
      Work_Lattice_Letter = 'Z';
      Work_Lattice_Index = 8;
      Work_Num_Lattice_Points = n + 1;
      for (int k = 0; k < n; ++k) Work_Lattice_Vectors[k + 1] = vectors[k];
      return;
    }
    Work_Lattice_Letter = found;
    Set_Symmetry_Error("Unconventional Lattice Symbol Z needs centring vectors");
    return;
  }
  Work_Lattice_Letter = found;
  Set_Symmetry_Error(std::string("Wrong Lattice Symbol ") + found);
}

// v is an integer vector, or differs from one by one of the centring vectors.
bool is_translation_of(const Vec3& v, std::span<const Vec3> centring) {
  // Only differences are tested, so an integer v is accepted earlier, by lattice_translation. For
  // v = (0.5, 0.5, 1.5) and the vector (0.5, 0.5, 0.5) the difference is (0, 0, -1), hence a
  // translation.
  for (const Vec3& d : centring) {
    const Vec3 diff{d[0] - v[0], d[1] - v[1], d[2] - v[2]};
    if (TNVL_Math_General::Is_Integer_Valued(std::span<const float>(diff))) return true;
  }
  return false;
}

// Integer vectors pass under every letter, even an unknown one. Beyond that a conventional letter
// uses the fixed tables and ignores explicit_vectors, while Z uses only that list. P has no case
// of its own and ends in the default, since it adds nothing to the integer vectors.
bool lattice_translation(const Vec3& v, std::string_view letter,
                         std::span<const Vec3> explicit_vectors) {
  if (TNVL_Math_General::Is_Integer_Valued(std::span<const float>(v))) return true;
  const std::string_view l = TNVL_Text::trim_right(letter);
  // Only trailing blanks are trimmed, so a letter with a leading blank is rejected here.
  if (l.size() != 1) return false;
  switch (l[0]) {
    // The tables are ordered A, B, C, I, R, F, which is the index in Letter_Lattices minus 2. The
    // first entry of each is skipped, as it is for Z below.
    case 'A': case 'a': return is_translation_of(v, Conventional_Lattice_Vectors[0].subspan(1));
    case 'B': case 'b': return is_translation_of(v, Conventional_Lattice_Vectors[1].subspan(1));
    case 'C': case 'c': return is_translation_of(v, Conventional_Lattice_Vectors[2].subspan(1));
    case 'I': case 'i': return is_translation_of(v, Conventional_Lattice_Vectors[3].subspan(1));
    case 'R': case 'r': return is_translation_of(v, Conventional_Lattice_Vectors[4].subspan(1));
    case 'F': case 'f': return is_translation_of(v, Conventional_Lattice_Vectors[5].subspan(1));
    case 'Z':
      // The size test also protects subspan(1), which is undefined on an empty span.
      return explicit_vectors.size() >= 2 && is_translation_of(v, explicit_vectors.subspan(1));
    default: return false;
  }
}

// A view of the shared work data, not a copy: a later call of a setter changes what it shows.
std::span<const Vec3> work_lattice() {
  const int n = std::clamp(Work_Num_Lattice_Points, 0, Max_Lattice_Points);
  return std::span<const Vec3>(Work_Lattice_Vectors.data(), static_cast<std::size_t>(n));
}

// Bound on the sum of the three absolute differences, not on each one: 0.0003 in every component
// adds up to 0.0009 and counts as different.
constexpr float Same_Tolerance = 0.0006f;

float abs_sum(const Vec3& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }
bool same_vector(const Vec3& a, const Vec3& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < Same_Tolerance;
}

// Row of the twelfths table (0..5) that the vector matches, -1 for none.
int twelfths_row(const Vec3& v) {
  // Rounding to twelfths makes the match exact in integers: 1/3 becomes 4, 1/2 becomes 6, 2/3
  // becomes 8. The vector is not reduced into the cell first, so -1/2 becomes -6 and not 6.
  const Vec3i t{TNVL_Math_General::nint(12.0f * v[0]), TNVL_Math_General::nint(12.0f * v[1]),
                TNVL_Math_General::nint(12.0f * v[2])};
  for (int r = 0; r < 6; ++r)
    if (Centring_Twelfths_Table[r] == t) return r;
  return -1;
}

// F when two of A, B, C are set; otherwise the last set of A B C I R; P for none.
char letter_from_flags(const std::array<bool, 5>& flags) {
  // Two face centrings imply the third: (0, 1/2, 1/2) + (1/2, 0, 1/2) is (1/2, 1/2, 1), which
  // equals (1/2, 1/2, 0) up to a cell edge.
  if (static_cast<int>(flags[0]) + static_cast<int>(flags[1]) + static_cast<int>(flags[2]) >= 2)
    return 'F';
  char letter = 'P';
  constexpr std::string_view letters = "ABCIR";
  for (int k = 0; k < 5; ++k)
    if (flags[k]) letter = letters[k];
  return letter;
}

}  // namespace

void Allocate_Lattice_Centring(Lattice_Centring_Type& centring, int n, bool four_rows) {
  centring = Lattice_Centring_Type{};
  centring.Vectors = TNVL_Math::Matrix<float>(four_rows ? 4 : 3, std::max(n, 0), 0.0f);
  centring.Num_Vectors = n;
  centring.Is_Set = false;
}

void Set_Lattice_Translations(std::string_view symbol) { set_lattice(symbol, true, 0, {}, false); }

// The list must not include the null vector, because set_lattice supplies it and copies the list
// from slot 1 on.
void Set_Lattice_Translations(std::string_view symbol, int n, std::span<const Vec3> vectors) {
  set_lattice(symbol, true, n, vectors, true);
}

void Set_Lattice_From_Letter(std::string_view symbol) { set_lattice(symbol, false, 0, {}, false); }

// With Z the answer depends on the lattice set last; for the other letters the work data has no
// influence.
bool Is_Lattice_Translation(const Vec3& v, std::string_view letter) {
  return lattice_translation(v, letter, work_lattice());
}

// For Z the first entry of the list is skipped, so the caller puts the null vector there, unlike
// in the list given to Set_Lattice_Translations.
bool Is_Lattice_Translation(const Vec3& v, std::string_view letter,
                            std::span<const Vec3> centring_vectors) {
  return lattice_translation(v, letter, centring_vectors);
}

bool Are_Lattice_Equivalent_Ops(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2,
                                std::string_view letter) {
  return Are_Lattice_Equivalent_Ops(op1, op2, letter, work_lattice());
}

bool Are_Lattice_Equivalent_Ops(const Sym_Oper_Type& op1, const Sym_Oper_Type& op2,
                                std::string_view letter, std::span<const Vec3> centring_vectors) {
  // The rotations first: they tell most pairs apart at the cost of a compare.
  if (op1.Rotation != op2.Rotation) return false;
  // With equal rotations, only the translation difference matters: (1/2, 1/2, 1/4) and (0, 0, 1/4)
  // differ by (1/2, 1/2, 0), so the operators are equivalent under C.
  const Vec3 d{op1.Translation[0] - op2.Translation[0], op1.Translation[1] - op2.Translation[1],
               op1.Translation[2] - op2.Translation[2]};
  return lattice_translation(d, letter, centring_vectors);
}

// Strict variant: a single vector outside the twelfths table, or more than three vectors, gives Z.
char Get_Lattice_Letter_From_Vectors(int n, std::span<const Vec3> vectors) {
  if (n > 3) return 'Z';
  if (n <= 0) return 'P';
  std::array<bool, 5> flags{};
  const int count = std::min<int>(n, static_cast<int>(vectors.size()));
  for (int k = 0; k < count; ++k) {
    const int r = twelfths_row(vectors[k]);
    if (r < 0) return 'Z';
    // Rows 4 and 5 share the R flag, so either of them is enough to set it.
    flags[std::min(r, 4)] = true;
  }
  return letter_from_flags(flags);
}

// Lenient variant: vectors outside the table are ignored and more than three are accepted, so Z is
// never returned.
char Get_Conventional_Lattice_Letter(int n, std::span<const Vec3> vectors) {
  if (n <= 0) return 'P';
  std::array<bool, 5> flags{};
  const int count = std::min<int>(n, static_cast<int>(vectors.size()));
  for (int k = 0; k < count; ++k) {
    const int r = twelfths_row(vectors[k]);
    if (r >= 0) flags[std::min(r, 4)] = true;
  }
  return letter_from_flags(flags);
}

// Completes the list in place and names the result. On entry n is the number of vectors given; on
// return it is the number in the completed set, without the null vector. The span's size is the
// storage limit, so the caller must pass room for the vectors that closure adds.
char Get_Lattice_Symbol_From_Vectors(int& n, std::span<Vec3> vectors) {
  if (n == 0) return 'P';
  const int capacity = static_cast<int>(vectors.size());
  int count = std::clamp(n, 0, capacity);
  // The copy lets the survivors be packed to the front of the caller's storage while the originals
  // are still being read.
  std::vector<Vec3> work(vectors.begin(), vectors.begin() + count);
  // Repeats of a vector become null vectors, then the null vectors go.
  for (int i = 0; i + 1 < count; ++i) {
    if (work[i][0] + work[i][1] + work[i][2] < Same_Tolerance) continue;
    for (int j = i + 1; j < count; ++j)
      if (same_vector(work[i], work[j])) work[j] = Vec3{};
  }
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (abs_sum(work[i]) >= Same_Tolerance) vectors[kept++] = work[i];
  count = kept;

  // Step bound of a vector: the largest nint(1/c) over its components, so
  // that 0..bound multiples of it span the cell.
  auto bound_of = [](const Vec3& v) {
    // Zero components count as 0. For (2/3, 1/3, 1/3) the values are nint(1.5) = 2, 3 and 3,
    // giving a bound of 3.
    int m = INT_MIN;
    for (float c : v) {
      const float r = std::fabs(c) > Same_Tolerance ? 1.0f / c : 0.0f;
      m = std::max(m, TNVL_Math_General::nint(r));
    }
    return m;
  };
  std::vector<int> bound(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) bound[k] = bound_of(vectors[k]);

  // Closure: sums of multiples of pairs, reduced into the cell, until no new
  // vector appears.
  bool added = true;
  bool overflow = false;
  // Vectors appended during a pass serve as partners for later i and become i themselves in the
  // next pass. From (0, 1/2, 1/2) and (1/2, 0, 1/2), p = q = 1 adds (1/2, 1/2, 0); the second pass
  // adds nothing and the loop ends with three vectors.
  while (added && !overflow) {
    added = false;
    const int n0 = count;
    for (int i = 0; i < n0 && !overflow; ++i) {
      const int ni = count;
      for (int j = i; j < ni && !overflow; ++j) {
        if (bound[i] < 0 || bound[j] < 0) continue;
        for (int p = 0; p <= bound[i] && !overflow; ++p) {
          for (int q = 0; q <= bound[j]; ++q) {
            Vec3d sum;
            for (int c = 0; c < 3; ++c)
              sum[c] = static_cast<double>(p) * vectors[i][c] + static_cast<double>(q) * vectors[j][c];
            const Vec3 t = Into_Unit_Range(sum);
            if (abs_sum(t) < Same_Tolerance) continue;
            // A component this close to 1 is a whole cell edge blurred by rounding, as when three
            // times 0.333333 gives 0.999999. Without this test it would be stored as a new vector.
            if (t[0] > 0.9994f || t[1] > 0.9994f || t[2] > 0.9994f) continue;
            bool known = false;
            for (int k = 0; k < count && !known; ++k) known = same_vector(t, vectors[k]);
            if (known) continue;
            if (count >= capacity) {
              overflow = true;
              // This leaves only the q loop; the overflow flag in the other loop conditions stops
              // the rest.
              break;
            }
            vectors[count++] = t;
            // The bounds must stay parallel to the vectors, as both are indexed by i and j.
            bound.push_back(bound_of(t));
            added = true;
          }
        }
      }
    }
  }
  // Set before the overflow test, so after an error n still tells how many entries are filled.
  n = count;
  if (overflow) {
    Set_Symmetry_Error(" Too many centring vectors in the completed lattice (at most " +
                       TNVL_Format::I(capacity, 0) + ")");
    return 'Z';
  }

  auto same_as_one_of = [&](const Vec3& v, std::span<const Vec3> list) {
    for (const Vec3& w : list)
      if (same_vector(v, w)) return true;
    return false;
  };
  switch (count) {
    case 1: {
      if (same_vector(vectors[0], Conventional_Lattice_Vectors[3][1])) return 'I';
      if (same_vector(vectors[0], Conventional_Lattice_Vectors[0][1])) return 'A';
      if (same_vector(vectors[0], Conventional_Lattice_Vectors[1][1])) return 'B';
      if (same_vector(vectors[0], Conventional_Lattice_Vectors[2][1])) return 'C';
      // A single vector that is no conventional centring, such as (0, 0, 1/2), is reported as P
      // while n stays 1.
      return 'P';
    }
    case 2: {
      const auto r = Conventional_Lattice_Vectors[4].subspan(1);
      // Repeats are already gone, so two vectors that both occur in the two-entry R list must be
      // the whole list; the F case relies on the same argument.
      return same_as_one_of(vectors[0], r) && same_as_one_of(vectors[1], r) ? 'R' : 'P';
    }
    case 3: {
      const auto f = Conventional_Lattice_Vectors[5].subspan(1);
      return same_as_one_of(vectors[0], f) && same_as_one_of(vectors[1], f) &&
                     same_as_one_of(vectors[2], f)
                 ? 'F'
                 : 'P';
    }
    default:
      return 'Z';
  }
}

}  // namespace TNVL_Crystallographic_Symmetry
