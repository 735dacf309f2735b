// Build_SpaceGroup, the construction Set_SpaceGroup runs: resolves its
// arguments to a construction route and a tabulated setting, runs the route,
// and completes the record: all operators of the cell with their texts, Laue
// class and point group, the centrosymmetry text, the Hall symbol of a group
// built from generators, and the Wyckoff positions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/translation_arithmetic.h"
#include "symmetry/space_group_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

namespace Tables = TNVL_Space_Group_Tables;

constexpr std::string_view Blank_Route_Message =
    "Error in the provided symbol/number of the space group";

bool has_two_origins(int row) {
  return Tables::Get_Setting_Row(row).HM_Symbol.find(':') != std::string::npos;
}

// The row of an HM symbol as the table spells it; a suffix the table does
// not write (":2" for the second origin, ":H" for hexagonal axes) names the
// row written without it. A cubic symbol without the bar of -3 names the
// row written with it, its origin choice included ("F d 3 m:1").
int hm_row(std::string_view symbol) {
  const std::string key = Tables::Normalised_Symbol(symbol);
  if (key.empty()) return 0;
  if (const int r = Tables::Find_Setting_By_HM_Symbol(key); r > 0) return Named_Setting_Row(r);
  const std::size_t p = key.find(':');
  if (p == std::string::npos) return 0;
  const std::string suffix = key.substr(p + 1);
  const int r = Named_Setting_Row(Tables::Find_Setting_By_HM_Symbol(key.substr(0, p)));
  if (r == 0) return 0;
  const std::string base = Tables::Normalised_Symbol(Tables::Get_Setting_Row(r).HM_Symbol);
  if (base != key.substr(0, p))
    if (const int q = Tables::Find_Setting_By_HM_Symbol(base + ":" + suffix); q > 0) return q;
  if (suffix == "2" && r > 1 &&
      Tables::Normalised_Symbol(Tables::Get_Setting_Row(r - 1).HM_Symbol) == base + ":1")
    return r;
  if (suffix == "H" && Tables::Get_Setting_Row(r).Setting_Code == "H") return r;
  return 0;
}

// The same for an HM symbol written without its blanks or with others.
int compact_hm_row(std::string_view symbol) {
  const std::string key = Tables::Normalised_Symbol(symbol);
  const std::string tabulated = Find_Tabulated_HM_Symbol(key);
  if (!tabulated.empty()) return hm_row(tabulated);
  const std::size_t p = key.find(':');
  if (p == std::string::npos) return 0;
  const std::string base = Find_Tabulated_HM_Symbol(key.substr(0, p));
  return base.empty() ? 0 : hm_row(base + key.substr(p));
}

int hall_row(std::string_view symbol) {
  return Tables::Find_Setting_By_Hall_Symbol(symbol);
}

// The row of a full HM symbol through its short symbol ("P 2/m 2/m 2/m" is
// P m m m); the rotations it names are kept in `full` for the check of the
// group built.
int full_hm_row(std::string_view symbol, Full_HM_Symbol& full) {
  if (!Read_Full_HM_Symbol(symbol, full)) return 0;
  const int r = hm_row(full.short_symbol);
  return r > 0 ? r : compact_hm_row(full.short_symbol);
}

// The row whose operators the generator table gives for the group of `row`.
bool is_standard_row(int row) {
  const int number = Tables::Get_Setting_Row(row).Number;
  const int r = Tables::Find_Setting_By_Number(number);
  const int standard = has_two_origins(r) ? r + 1 : r;
  return Tables::Get_Setting_Row(row).Hall_Symbol == Tables::Get_Setting_Row(standard).Hall_Symbol;
}

// Splits "227:1" into "227" and "1" (suffix trimmed).
void split_suffix(std::string_view symbol, std::string& before, std::string& suffix, bool& has) {
  const std::size_t p = symbol.find(':');
  has = p != std::string_view::npos;
  before = std::string(TNVL_Text::trim(symbol.substr(0, p)));
  suffix = has ? std::string(TNVL_Text::trim(symbol.substr(p + 1))) : std::string();
}

// A text that is one number and nothing else.
bool one_number(std::string_view text, int& n) {
  std::array<float, 4> reals{};
  std::array<int, 4> integers{};
  int count = 0;
  TNVL_String_Tools::GETNUM(text, reals, integers, count);
  const bool ok = count == 1 && !TNVL_String_Tools::String_Tools_Error_Flag;
  TNVL_String_Tools::Reset_String_Tools_Error();
  n = integers[0];
  return ok;
}

// A small integer matrix as one number (entries -4..3 in 3 bits each), for
// quick comparisons; `exact` tells whether every entry fitted.
std::uint32_t packed(const Mat3i& m, bool& exact) {
  std::uint32_t key = 0;
  exact = true;
  for (const auto& row : m)
    for (int v : row) {
      if (static_cast<unsigned>(v + 4) > 7u) exact = false;  // outside -4..3
      key = (key << 3) | static_cast<std::uint32_t>(v & 7);
    }
  return key;
}

// Texts of operators already written: every group built writes the same
// few thousand operators again, and the text is a function of the operator
// and of the tolerance under which fractions are recognised.
struct Text_Key {
  Mat3i r;
  Vec3 t;
  float tolerance;
  bool operator==(const Text_Key& o) const {
    return r == o.r && std::memcmp(&t, &o.t, sizeof t) == 0 &&
           std::memcmp(&tolerance, &o.tolerance, sizeof tolerance) == 0;
  }
};
struct Text_Key_Hash {
  std::size_t operator()(const Text_Key& k) const {
    std::size_t h = 1469598103934665603ull;
    auto mix = [&](std::uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const auto& row : k.r)
      for (int v : row) mix(static_cast<std::uint32_t>(v));
    for (float x : {k.t[0], k.t[1], k.t[2], k.tolerance}) {
      std::uint32_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      mix(bits);
    }
    return h;
  }
};
using Text_Cache = std::unordered_map<Text_Key, std::string, Text_Key_Hash>;
constexpr std::size_t Max_Cached_Texts = 1 << 15;

template <typename Writer>
const std::string& cached_text(Text_Cache& cache, const Mat3i& r, const Vec3& t, Writer&& write) {
  if (cache.size() > Max_Cached_Texts) cache.clear();
  auto [it, added] = cache.try_emplace(Text_Key{r, t, TNVL_Math_General::Get_Math_Tolerance()});
  if (added) it->second = write();
  return it->second;
}

const std::string& operator_text(const Mat3i& r, const Vec3& t) {
  static Text_Cache cache;
  return cached_text(cache, r, t, [&] { return Get_Operator_Text(r, t, Operator_Text_Length); });
}

// The vector in 24ths of the cell edges, each in 0..23; false when a
// component is off that grid.
bool on_grid(const Vec3& v, Vec3i& g) {
  for (int i = 0; i < 3; ++i) {
    const float x = 24.0f * v[i];
    const float r = std::floor(x + 0.5f);
    if (std::fabs(x - r) > 24.0f * 2.0e-4f || std::fabs(r) > 1.0e6f) return false;
    const int k = static_cast<int>(r) % 24;
    g[i] = k < 0 ? k + 24 : k;
  }
  return true;
}

Mat3 to_real(const Mat3i& m) {
  Mat3 out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = static_cast<float>(m[i][j]);
  return out;
}

// Same position of a Wyckoff orbit (the matrices being equal): translations
// equal modulo integers within the tolerance of the operator texts.
bool same_shift(const Vec3& u1, const Vec3& u2) {
  for (int i = 0; i < 3; ++i) {
    const float d = u1[i] - u2[i];
    if (std::fabs(d - std::floor(d + 0.5f)) > 2.0e-4f) return false;
  }
  return true;
}

// Special positions of Wyckoff row `entry`, expanded over the operators.
void compute_wyckoff(Space_Group_Type& group, int entry) {
  const Tables::Wyckoff_Positions w = Tables::Get_Wyckoff_Positions(entry);
  Wyckoff_Type& info = group.Wyckoff_Info;
  info.Num_Orbits = std::clamp(w.count, 0, Max_Wyckoff_Orbits);
  const int lattice_points = std::max(group.Num_Lattice_Points, 1);
  const int n = group.Multiplicity / lattice_points;

  // Positions are compared by a key: the matrix, and the translation in 24ths
  // reduced to the smallest of its centring-shifted values. Values off that
  // grid are compared as reals.
  std::array<Vec3i, Max_Lattice_Points> centring24{};
  bool centring_on_grid = true;
  for (int c = 0; c < lattice_points; ++c)
    centring_on_grid = on_grid(group.Centring_Vectors[c], centring24[c]) && centring_on_grid;
  struct Stored {
    Mat3i m;
    Vec3 u;
    std::uint64_t key;
    bool exact;
  };
  std::array<Stored, Max_Wyckoff_Points> stored{};
  auto describe = [&](const Mat3i& m, const Vec3& u) {
    Stored p{m, u, 0, false};
    bool fits = true;
    const std::uint64_t mkey = packed(m, fits);
    Vec3i g{};
    if (fits && centring_on_grid && on_grid(u, g)) {
      std::uint32_t best = ~0u;
      for (int c = 0; c < lattice_points; ++c) {
        std::uint32_t t = 0;
        for (int i = 0; i < 3; ++i) {
          const int sum = g[i] + centring24[c][i];  // 0..46
          t = (t << 5) | static_cast<std::uint32_t>(sum >= 24 ? sum - 24 : sum);
        }
        best = std::min(best, t);
      }
      p.key = (mkey << 15) | best;
      p.exact = true;
    }
    return p;
  };
  auto same = [&](const Stored& a, const Stored& b) {
    if (a.exact && b.exact) return a.key == b.key;
    if (a.m != b.m) return false;
    for (int c = 0; c < lattice_points; ++c) {
      const Vec3& v = group.Centring_Vectors[c];
      if (same_shift(Vec3{a.u[0] + v[0], a.u[1] + v[1], a.u[2] + v[2]}, b.u)) return true;
    }
    return false;
  };
  for (int k = 0; k < info.Num_Orbits; ++k) {
    Wyckoff_Orbit_Type& orbit = info.Orbits[k];  // blank: the record was just reset
    orbit.Num_Points = 0;
    const std::string representative(
        TNVL_Text::trim(TNVL_Text::cut(w.positions[k], Tables::Wyckoff_Position_Length)));
    if (!representative.empty()) {
      orbit.Num_Points = 1;
      orbit.Points[0] = representative;
      Mat3i m{};
      Vec3 u{};
      // A special position has a singular matrix: not an error here.
      Read_Operator_Text(representative, 1, m, u);
      Reset_Symmetry_Error();
      stored[0] = describe(m, u);
      for (int j = 1; j < n; ++j) {
        const Sym_Oper_Type& op = group.Sym_Ops[j];
        Mat3i rm{};
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            rm[a][b] = op.Rotation[a][0] * m[0][b] + op.Rotation[a][1] * m[1][b] +
                       op.Rotation[a][2] * m[2][b];
        const Vec3 reduced = TNVL_Math_General::Reduce_To_Unit_Range(Apply_Sym_Oper(op, u));
        const Stored image = describe(rm, reduced);
        bool known = false;
        for (int q = 0; q < orbit.Num_Points && !known; ++q) known = same(image, stored[q]);
        if (known) continue;
        if (orbit.Num_Points >= Max_Wyckoff_Points) {
          Set_Symmetry_Error(" More than 48 points in a Wyckoff orbit");
          return;
        }
        stored[orbit.Num_Points] = image;
        static Text_Cache point_texts;
        orbit.Points[orbit.Num_Points] = cached_text(point_texts, rm, reduced, [&] {
          return Get_Real_Operator_Text(to_real(rm), reduced, Wyckoff_Point_Length);
        });
        ++orbit.Num_Points;
      }
    }
    orbit.Multiplicity = lattice_points * orbit.Num_Points;
  }
}

// The Wyckoff positions of the group: those of its tabulated setting's row
// of the Wyckoff table. The expansion depends only on the row and on the
// operators, so the result of each pair is kept and copied the next time.
void fill_wyckoff(Space_Group_Type& group, int row) {
  int entry = 0;
  if (row >= 1) {
    entry = Tables::Find_Wyckoff_Entry_Of_Setting(row);
  } else if (const int by_hall = group.Hall_Symbol.empty() ? 0 : hall_row(group.Hall_Symbol);
             by_hall > 0 && group.Setting_Type == "Tabulated Setting") {
    entry = Tables::Find_Wyckoff_Entry_Of_Setting(by_hall);
  } else {
    entry = Tables::Find_Wyckoff_Entry(group.HM_Symbol);
  }
  if (entry == 0) return;

  struct Cached {
    std::vector<float> operators;  // rotations and translations of the operators used
    int num_orbits = 0;
    std::vector<std::pair<int, std::vector<std::string>>> orbits;  // multiplicity, points
  };
  static std::unordered_map<std::uint64_t, Cached> cache;

  const int lattice_points = std::max(group.Num_Lattice_Points, 1);
  const int n = std::min<int>(group.Multiplicity / lattice_points, static_cast<int>(group.Sym_Ops.size()));
  std::vector<float> data;
  data.reserve(static_cast<std::size_t>(n) * 12 + 3 * lattice_points + 3);
  data.push_back(static_cast<float>(entry));
  data.push_back(static_cast<float>(lattice_points));
  data.push_back(TNVL_Math_General::Get_Math_Tolerance());  // the point texts depend on it
  for (int j = 0; j < n; ++j) {
    for (const auto& r : group.Sym_Ops[j].Rotation)
      for (int v : r) data.push_back(static_cast<float>(v));
    for (float t : group.Sym_Ops[j].Translation) data.push_back(t);
  }
  for (int c = 0; c < lattice_points && c < static_cast<int>(group.Centring_Vectors.size()); ++c)
    for (float v : group.Centring_Vectors[c]) data.push_back(v);
  std::uint64_t h = 1469598103934665603ull;
  for (float x : data) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }

  Wyckoff_Type& info = group.Wyckoff_Info;
  auto it = cache.find(h);
  if (it != cache.end() && it->second.operators.size() == data.size() &&
      std::memcmp(it->second.operators.data(), data.data(), data.size() * sizeof(float)) == 0) {
    const Cached& c = it->second;
    info.Num_Orbits = c.num_orbits;
    for (int k = 0; k < c.num_orbits; ++k) {
      info.Orbits[k].Multiplicity = c.orbits[k].first;
      info.Orbits[k].Num_Points = static_cast<int>(c.orbits[k].second.size());
      for (std::size_t q = 0; q < c.orbits[k].second.size(); ++q)
        info.Orbits[k].Points[q] = c.orbits[k].second[q];
    }
    return;
  }
  compute_wyckoff(group, entry);
  if (Symmetry_Error_Flag) return;
  if (cache.size() > 4096) cache.clear();
  Cached c;
  c.operators = std::move(data);
  c.num_orbits = info.Num_Orbits;
  for (int k = 0; k < info.Num_Orbits; ++k) {
    const Wyckoff_Orbit_Type& orbit = info.Orbits[k];
    std::vector<std::string> points;
    for (int q = 0; q < orbit.Num_Points; ++q) points.push_back(orbit.Points[q]);
    c.orbits.push_back({orbit.Multiplicity, std::move(points)});
  }
  cache[h] = std::move(c);
}

// True when the operators of the completed record are a space group: each
// rotation held once per lattice point, and every product of two operators
// one of them modulo whole cell translations (Is_Operator_Group). A symbol
// the table does not hold can name operators that are none ("P 2 2 2a"
// holds x+1/2,y,z; "-P 4w" a 4-fold screw whose products with the
// inversion are not its own), and so can generators.
bool holds_a_group(const Space_Group_Type& g, Group_Fault* fault = nullptr) {
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(g.Multiplicity, 0)),
                                              g.Sym_Ops.size());
  if (n == 0) return false;
  return Is_Operator_Group(std::span<const Sym_Oper_Type>(g.Sym_Ops).first(n), g.Centring_Vectors,
                           g.Operator_Tolerance, fault);
}

// Why the operators built from generators, or listed in full, are no group.
std::string fault_text(const Group_Fault& f, bool listed) {
  auto text = [](const Sym_Oper_Type& op) { return Get_Operator_Text(op.Rotation, op.Translation); };
  const std::string product = "the product of " + text(f.first) + " and " + text(f.second) + " is " + text(f.product);
  if (listed) {
    const std::string head = " The operators are not a group";
    if (f.kind == Group_Fault_Kind::Repeated) return head + ": " + text(f.held) + " is listed twice";
    if (f.kind == Group_Fault_Kind::Not_Held || f.kind == Group_Fault_Kind::Translation)
      return Fitting_Message({head + ": " + product + ", which is not listed",
                              head + ": they give " + text(f.product) + ", which is not listed"},
                             Listed_Fault_Room);
    return head;
  }
  const std::string head = " Error in generators: ";
  const std::string no_lattice = ", a translation that is no lattice translation";
  if (f.kind == Group_Fault_Kind::Translation && f.first == f.product) return head + text(f.product) + no_lattice;
  if (f.kind == Group_Fault_Kind::Translation && f.held.Rotation == TNVL_Math::Unit_Mat3i)
    return Fitting_Message({head + product + no_lattice, head + "they give " + text(f.product) + no_lattice});
  if (f.kind == Group_Fault_Kind::Translation) {
    Vec3 shift{};
    for (int i = 0; i < 3; ++i) shift[i] = f.product.Translation[i] - f.held.Translation[i];
    const std::string by =
        TNVL_String_Tools::Format_Vector_Fractions(TNVL_Math_General::Reduce_To_Unit_Range(shift));
    return Fitting_Message({head + product + ", which is " + text(f.held) + " moved by " + by +
                                ", no lattice translation",
                            head + "they give " + text(f.product) + " and " + text(f.held) + ", which differ by " +
                                by + ", no lattice translation"});
  }
  if (f.kind == Group_Fault_Kind::Not_Held) return Fitting_Message({head + product + ", which they do not give"});
  if (f.kind == Group_Fault_Kind::Offset) {
    Vec3 shift{};
    for (int i = 0; i < 3; ++i) shift[i] = f.product.Translation[i] - f.held.Translation[i];
    return Fitting_Message({head + "they give " + text(f.product) + " and " + text(f.held) + ", which differ by " +
                            TNVL_String_Tools::Format_Vector_Fractions(TNVL_Math_General::Reduce_To_Unit_Range(shift)) +
                            ", no lattice translation"});
  }
  if (f.kind == Group_Fault_Kind::Lattice)
    return head + "the translations they give are no lattice that " + text(f.first) + " keeps";
  return head + "the operators they give are no group";
}

// The directions a rotation of a full symbol lies along, by crystal system
// and place in the symbol, as primitive integer vectors of the cell (all of
// one set are equivalent under the group).
std::vector<Vec3i> axis_directions(int system, int direction, bool rhombohedral) {
  switch (system) {
    case 3:
      return {direction == 1 ? Vec3i{1, 0, 0} : direction == 2 ? Vec3i{0, 1, 0} : Vec3i{0, 0, 1}};
    case 4:
      if (direction == 2) return {{1, 0, 0}, {0, 1, 0}};
      return {{1, -1, 0}, {1, 1, 0}};
    case 5:
    case 6:
      if (rhombohedral) return {{1, -1, 0}, {0, 1, -1}, {1, 0, -1}};
      if (direction == 2) return {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
      return {{1, -1, 0}, {1, 2, 0}, {2, 1, 0}};
    case 7:
      if (direction == 1) return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      return {{1, -1, 0}, {1, 1, 0}, {0, 1, -1}, {0, 1, 1}, {1, 0, -1}, {1, 0, 1}};
    default:
      return {};
  }
}

// The axis of a proper rotation of order n: a column of the sum of its
// powers, primitive, its first non-zero component positive.
Vec3i rotation_axis(const Mat3i& powers_sum) {
  for (int j = 0; j < 3; ++j) {
    Vec3i u{powers_sum[0][j], powers_sum[1][j], powers_sum[2][j]};
    const int g = std::gcd(std::gcd(std::abs(u[0]), std::abs(u[1])), std::abs(u[2]));
    if (g == 0) continue;
    for (int& x : u) x /= g;
    const int first = u[0] != 0 ? u[0] : u[1] != 0 ? u[1] : u[2];
    if (first < 0)
      for (int& x : u) x = -x;
    return u;
  }
  return {};
}

// True when the group has each rotation that a full symbol names: a
// rotation of that order along the direction of its place, whose screw
// component (its translation along the axis, in parts of the shortest
// lattice translation there) is the symbol's. A full symbol is so never read
// as a group whose axes it does not name ("P 2/b 2/n 2/m" is not P b n m).
bool has_named_axes(const Space_Group_Type& g, const Full_HM_Symbol& full) {
  const std::span<const Vec3> centring(g.Centring_Vectors);
  auto in_lattice = [&](const Vec3& v) { return Orbit_Detail::lattice_vector(v, centring, Orbit_Tolerance); };
  const bool rhombohedral = (full.system == 5 || full.system == 6) && !g.Hexagonal_Axes;
  // The 4+ rotations about x, y and z (Hall's 4x, 4y, 4z).
  const std::array<Mat3i, 3> four_plus = {Mat3i{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
                                          Mat3i{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
                                          Mat3i{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}};
  for (const Full_HM_Symbol::Axis& axis : full.axes) {
    const int order = axis.rotation[0] - '0';
    const int screw = axis.rotation.size() > 1 ? axis.rotation[1] - '0' : 0;
    const std::vector<Vec3i> directions = axis_directions(full.system, axis.direction, rhombohedral);
    bool found = false;
    for (const Sym_Oper_Type& op : g.Sym_Ops) {
      if (Get_Rotation_Type(op.Rotation) != order) continue;
      Mat3i sum{};
      Sym_Oper_Type power{Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Vec3{}};
      const Sym_Oper_Type rotation{op.Rotation, Vec3{}};
      for (int k = 0; k < order; ++k) {
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) sum[i][j] += power.Rotation[i][j];
        power = Multiply_Sym_Opers(power, rotation);
      }
      const Vec3i u = rotation_axis(sum);
      if (std::find(directions.begin(), directions.end(), u) == directions.end()) continue;
      // The shortest lattice translation along the axis, u / k.
      int k = 1;
      for (int q = 2; q <= 6; ++q)
        if (in_lattice(Vec3{static_cast<float>(u[0]) / q, static_cast<float>(u[1]) / q,
                            static_cast<float>(u[2]) / q}))
          k = q;
      // The screw part w = (sum of the powers) t / n, against m / n of that
      // translation, m the screw digit (taken the other way round for a
      // 4-fold turning the other way).
      int m = screw;
      if (order == 4 && std::find(four_plus.begin(), four_plus.end(), op.Rotation) == four_plus.end())
        m = (order - screw) % order;
      Vec3 rest{};
      for (int i = 0; i < 3; ++i) {
        float w = 0.0f;
        for (int j = 0; j < 3; ++j) w += static_cast<float>(sum[i][j]) * op.Translation[j];
        rest[i] = w / static_cast<float>(order) -
                  static_cast<float>(m) * static_cast<float>(u[i]) / static_cast<float>(order * k);
      }
      if (in_lattice(rest)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// Completion of the record after the route. `by_operators`: the group was
// built from a symbol that the table does not spell (a Hall symbol, or a
// Hermann-Mauguin symbol of a setting it does not hold), whose operators
// must be a group and name the tabulated setting that holds them. False,
// with the error set, when they are no group.
bool complete(Space_Group_Type& group, int row, bool fix_route, bool gen_route, bool by_operators) {
  const int d = group.Num_Reduced_Ops;
  const int lattice_points = group.Num_Lattice_Points;

  // 1. Hexagonal axes.
  for (int k = 1; k < d; ++k) {
    const Mat3i& r = Work_Rotations[k];
    const int c1 = std::abs(r[0][0]) + std::abs(r[1][0]) + std::abs(r[2][0]);
    const int c2 = std::abs(r[0][1]) + std::abs(r[1][1]) + std::abs(r[2][1]);
    if (c1 >= 2 || c2 >= 2) group.Hexagonal_Axes = true;
  }
  Hexagonal_Reference_Flag = group.Hexagonal_Axes;

  // 2. Multiplicity.
  if (fix_route) {
    group.Multiplicity = d;
  } else if (group.Centric_Code == 1) {
    group.Multiplicity = d * lattice_points;
  } else if (group.Centric_Code == 0 || group.Centric_Code == 2) {
    group.Multiplicity = 2 * d * lattice_points;
  }

  // 3. Operators: the reduced ones, their inversion images, then the list
  // shifted by each centring vector.
  group.Sym_Ops.resize(group.Multiplicity);
  for (int k = 0; k < d && k < group.Multiplicity; ++k)
    group.Sym_Ops[k] = Sym_Oper_Type{Work_Rotations[k], Work_Translations[k]};
  if (!fix_route && group.Multiplicity > 0) {
    int h = d;
    if (group.Centric_Code == 0 || group.Centric_Code == 2) {
      const Vec3& c = group.Centre_Of_Symmetry;
      for (int i = 0; i < d; ++i) {
        Sym_Oper_Type& op = group.Sym_Ops[d + i];
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) op.Rotation[a][b] = -Work_Rotations[i][a][b];
        Vec3d t;
        for (int a = 0; a < 3; ++a)
          t[a] = static_cast<double>(group.Centric_Code == 0 ? 2.0f * c[a] : 0.0f) - Work_Translations[i][a];
        op.Translation = Into_Unit_Range(t);
      }
      h = 2 * d;
    }
    int next = h;
    for (int k = 1; k < lattice_points; ++k) {
      const Vec3& v = group.Centring_Vectors[k];
      for (int j = 0; j < h; ++j) {
        Sym_Oper_Type& op = group.Sym_Ops[next++];
        op.Rotation = group.Sym_Ops[j].Rotation;
        const Vec3& t = group.Sym_Ops[j].Translation;
        op.Translation = Into_Unit_Range(Vec3d{static_cast<double>(t[0]) + v[0], static_cast<double>(t[1]) + v[1],
                                               static_cast<double>(t[2]) + v[2]});
      }
    }
  }

  // 4. Texts, each written over.
  Reuse_Operator_Texts(group);
  group.Sym_Op_Texts.resize(group.Multiplicity);
  for (int i = 0; i < group.Multiplicity; ++i)
    group.Sym_Op_Texts[i] = operator_text(group.Sym_Ops[i].Rotation, group.Sym_Ops[i].Translation);

  // Operators listed in full, or closed from generators, must be a group
  // whose pure translations are those of its lattice.
  if (fix_route || gen_route) {
    Group_Fault fault;
    if (!holds_a_group(group, &fault)) {
      Set_Symmetry_Error(fault_text(fault, fix_route),
                         fix_route ? Symmetry_Fault::Listed_Not_A_Group : Symmetry_Fault::Generators);
      return false;
    }
  }

  // A Hall symbol the table spells otherwise ("-C 2ac 2" for its "-C 2bc 2",
  // "-P2ybc" for "-P 2ybc"), or an HM symbol of a setting it does not hold,
  // names the tabulated setting of its operators, as a group built from
  // operators does; operators that are no group are refused.
  if (by_operators) {
    if (!holds_a_group(group)) {
      Set_Symmetry_Error(Blank_Route_Message);
      return false;
    }
    row = Find_Tabulated_Setting(group);
    if (row >= 1) Set_Tabulated_Fields(group, row);
  }

  // 5. Laue class and point group of a group no table row describes. A
  // rotation the derivation cannot name leaves them blank; the group itself
  // is complete, so the build does not fail.
  if (row < 1) {
    Get_Laue_And_Point_Group(group, group.Laue_Class, group.Point_Group);
    Reset_Symmetry_Error();
  }

  // 6. Centrosymmetry text.
  if (group.Centric_Code == 0 && group.Multiplicity > d) {
    group.Centric_Text = TNVL_Text::cut(
        std::string(Centric_Texts[0]) + "  Gen(-1):" + group.Sym_Op_Texts[d], SG_Centric_Text_Length);
  }

  // 7. Hall symbol and setting of a group built from generators. When no
  // symbol can be written the group stays as built.
  if (gen_route) {
    Derive_Hall_Symbol(group);
    Reset_Symmetry_Error();
  }

  // 8. Wyckoff positions.
  if (TNVL_Text::is_blank(group.HM_Symbol)) return true;
  fill_wyckoff(group, row);
  if (Symmetry_Error_Flag) return true;

  // 9. Lower case after the lattice letter, up to a ":".
  std::string& hm = group.HM_Symbol;
  const std::size_t colon = hm.find(':');
  const std::size_t end = colon == std::string::npos ? std::min<std::size_t>(hm.size(), 20) : colon;
  for (std::size_t i = 1; i < end; ++i)
    if (hm[i] >= 'A' && hm[i] <= 'Z') hm[i] = static_cast<char>(hm[i] - 'A' + 'a');
  return true;
}

}  // namespace

namespace {

// The operator texts of the last record reset that had the most, kept for
// the next record whose texts are written (Reuse_Operator_Texts): texts
// written over them keep their storage, as a record's own texts would.
std::vector<std::string>& spare_operator_texts() {
  static std::vector<std::string> spare;
  return spare;
}

}  // namespace

void Reuse_Operator_Texts(Space_Group_Type& g) {
  std::vector<std::string>& spare = spare_operator_texts();
  if (g.Sym_Op_Texts.empty() && !spare.empty()) g.Sym_Op_Texts.swap(spare);
}

// The record to its default value in place: its lists and texts keep their
// storage for the build to come (assigning a default record would free it).
void Reset_Group_Record(Space_Group_Type& g) {
  g.Group_Number = 0;
  for (std::string* s : {&g.HM_Symbol, &g.Hall_Symbol, &g.Gen_Hall_Symbol, &g.Crystal_System,
                         &g.Laue_Class, &g.Point_Group, &g.Setting_Choice, &g.Setting_Type,
                         &g.Lattice_Letter, &g.Lattice_Symbol, &g.Centring_Text, &g.Centric_Text})
    s->clear();
  g.Hexagonal_Axes = false;
  g.Num_Lattice_Points = 0;
  g.Centring_Vectors.clear();
  g.Centric_Code = 0;
  g.Centre_Of_Symmetry = Vec3{};
  g.Num_Reduced_Ops = 0;
  g.Multiplicity = 0;
  g.Num_Generators = 0;
  g.Sym_Ops.clear();
  if (std::vector<std::string>& spare = spare_operator_texts(); g.Sym_Op_Texts.size() > spare.size())
    spare.swap(g.Sym_Op_Texts);
  g.Sym_Op_Texts.clear();
  g.Wyckoff_Info.Num_Orbits = 0;
  for (Wyckoff_Orbit_Type& orbit : g.Wyckoff_Info.Orbits) {
    orbit.Multiplicity = 0;
    orbit.Num_Points = 0;
    if (!orbit.Site_Letter.empty()) orbit.Site_Letter.clear();
    if (!orbit.Representative.empty()) orbit.Representative.clear();
    orbit.Points.clear();
  }
  g.Asym_Unit = {{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}}};  // the whole cell
}

void Build_SpaceGroup(std::string_view text, Space_Group_Type& group,
                      std::optional<std::span<const std::string>> generators,
                      std::optional<int> num_texts, std::optional<std::string_view> mode,
                      std::optional<bool> force_hall) {
  // 1. Preparation. The settings and the Wyckoff positions are read from the
  // constant data of the tables, which need no filling.
  Reset_Group_Record(group);
  Reset_Symmetry_Error();
  Work_Mode.clear();
  Work_Symbol = TNVL_String_Tools::To_Upper_Case(
      TNVL_Text::trim_right(TNVL_Text::cut(TNVL_Text::adjust_left(text), 20)));
  Work_Symbol_Saved = Work_Symbol;
  int row = 0;
  // A full HM symbol is built as its short symbol, the table's, and its
  // rotations are checked against the group built.
  Full_HM_Symbol full;
  bool check_full_axes = false;
  std::string route_text(text);
  auto as_full = [&](int r) {
    row = r;
    check_full_axes = true;
    route_text = Tables::Get_Setting_Row(r).HM_Symbol;
  };
  // An HM symbol of a setting the table does not hold ("B 1 2 1"): built by
  // the HM rules and named by its operators.
  bool untabulated_hm = false;

  std::string before, suffix;
  bool has_suffix = false;
  split_suffix(Work_Symbol, before, suffix, has_suffix);

  if (mode) {
    // 2. Resolution with a mode.
    Work_Mode = TNVL_String_Tools::To_Upper_Case(
        TNVL_Text::trim_right(TNVL_Text::cut(TNVL_Text::adjust_left(*mode), 3)));
    if (Work_Mode == "HMS") {
      row = hm_row(Work_Symbol);
      if (row == 0) row = compact_hm_row(Work_Symbol);
      if (const int f = row == 0 ? full_hm_row(text, full) : 0; f > 0) as_full(f);
    } else if (Work_Mode == "ITC") {
      int n = 0;
      if (TNVL_Format::Read_List(before, n)) {
        if (n < 1 || n > 230) {
          Set_Symmetry_Error(" The number of the space group should be in the interval [1,230]");
          return;
        }
        row = Find_Setting_Row(n, suffix);
        if (row == 0) {
          Set_Symmetry_Error(Blank_Route_Message);
          return;
        }
        Work_Symbol = before;
      } else {
        row = hm_row(Work_Symbol);
        if (row == 0) row = compact_hm_row(Work_Symbol);
        if (const int f = row == 0 ? full_hm_row(text, full) : 0; f > 0) as_full(f);
      }
      // The generator table gives the standard setting of each group; another
      // setting is built from its Hall symbol.
      if (row >= 1 && !is_standard_row(row)) {
        Work_Mode = "HAL";
        Work_Symbol = Tables::Get_Setting_Row(row).Hall_Symbol;
      }
    } else if (Work_Mode == "HAL") {
      row = hall_row(Work_Symbol);
      if (row == 0) Work_Symbol = TNVL_Text::trim(text);
    }
  } else {
    // 3. Resolution without a mode.
    int n = 0;
    if (one_number(before, n)) {
      if (n < 1 || n > 230) {
        Set_Symmetry_Error(" Number of Space Group out of limits");
        return;
      }
      row = Find_Setting_Row(n, suffix);
      if (row == 0) {
        Set_Symmetry_Error(Blank_Route_Message);
        return;
      }
      Work_Symbol = Tables::Get_Setting_Row(row).Hall_Symbol;
      Work_Mode = "HAL";
    } else {
      auto as_hm = [&](int r) {
        row = r;
        Work_Mode = "HMS";
        // Some settings are written by their Hall symbol: their HM symbols do
        // not follow the rules of the HM reader.
        constexpr std::array<int, 7> by_hall = {211, 213, 215, 375, 429, 457, 463};
        if (force_hall || std::find(by_hall.begin(), by_hall.end(), r) != by_hall.end()) {
          Work_Mode = "HAL";
          Work_Symbol = Tables::Get_Setting_Row(r).Hall_Symbol;
        }
      };
      if (const int r = hm_row(Work_Symbol); r > 0) {
        as_hm(r);
      } else if (const int h = hall_row(Work_Symbol); h > 0) {
        row = h;
        Work_Mode = "HAL";
      } else if (const int c = compact_hm_row(Work_Symbol); c > 0) {
        as_hm(c);
      } else if (const int f = full_hm_row(text, full); f > 0) {
        as_hm(f);
        as_full(f);
      } else if (Is_Point_Group_HM_Symbol(text)) {
        Work_Mode = "HMS";
        untabulated_hm = true;
      } else {
        Work_Mode = generators ? "GEN" : "HAL";
        // A Hall symbol is read whole: its change of basis, the last part,
        // may go beyond the 20 characters of the other symbols. The
        // interpreter reads it in upper case; a failure names it as given.
        if (!generators) Work_Symbol = TNVL_Text::trim(text);
      }
    }
  }

  // 4. The route.
  bool fix_route = false, gen_route = false, hall_route = false;
  if (Work_Mode == "FIX") {
    fix_route = true;
    Build_Route_FIX(text, group, generators, num_texts);
  } else if (Work_Mode == "GEN") {
    gen_route = true;
    Build_Route_GEN(group, generators, num_texts);
  } else if (Work_Mode == "HAL") {
    hall_route = row < 1;
    Build_Route_HAL(group, row);
  } else if (Work_Mode == "HMS") {
    Build_Route_HMS(route_text, group, row);
  } else if (Work_Mode == "ITC") {
    Build_Route_ITC(route_text, group, row);
  } else {
    Set_Symmetry_Error(" Problems in SpaceGroup");
  }
  if (Symmetry_Error_Flag) {
    if (TNVL_Text::is_blank(Symmetry_Error_Message)) Symmetry_Error_Message = Blank_Route_Message;
    return;
  }

  // 5. Completion. A symbol read otherwise than the table writes it names
  // the group it says or none.
  const bool completed = complete(group, row, fix_route, gen_route, hall_route || untabulated_hm);
  if (completed && check_full_axes && !has_named_axes(group, full)) Set_Symmetry_Error(Blank_Route_Message);
  if (!completed || (check_full_axes && Symmetry_Error_Flag)) {
    const std::string message = Symmetry_Error_Message;
    const Symmetry_Fault code = Symmetry_Error_Code;
    Reset_Group_Record(group);
    Set_Symmetry_Error(message, code);
  }
}

}  // namespace TNVL_Crystallographic_Symmetry
