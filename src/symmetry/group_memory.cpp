// Set_SpaceGroup: the construction (Build_SpaceGroup) run once for a call,
// and what it left given again for the same call.
//
// A call is its arguments as given (the symbol or number text, the operator
// texts, their count, the mode, force_hall) and the state of the modules
// that a construction may read: the error states of the symmetry module, of
// the string tools, of the general and 3-D mathematics and of the tables,
// Hexagonal_Reference_Flag, whether the generator table is filled, and the
// tolerances of the general mathematics. What a construction leaves is its
// record and that same state, and the work data of the symmetry module
// (Work_Symbol, Work_Mode, the work operators, the lattice work data, ...).
//
// Of the work data a construction writes some and leaves the rest as it
// was. What it writes is found the second time a call is met (the first
// only notes it): the construction runs as always, and once more with the
// work data (and the record) set to values that no construction writes;
// what differs from those values was written. The two runs must leave the
// same record and state, and the same values where they wrote; a call for
// which they do not (its result depends on what earlier calls left) is
// built afresh every time. A call met again is given the record and the
// state that its construction left, and the work data it wrote, over what
// is there: what a construction would leave.
#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

namespace Tables = TNVL_Space_Group_Tables;
namespace MG = TNVL_Math_General;
namespace M3 = TNVL_Math_3D;
namespace ST = TNVL_String_Tools;

// Equal bit for bit (a NaN equals itself), texts and lists by their contents.
template <typename T>
bool same(const T& a, const T& b) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  } else if constexpr (requires { typename T::value_type; a.data(); } &&
                       std::is_trivially_copyable_v<typename T::value_type>) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
  } else {
    return a == b;
  }
}

// The state that a construction reads and sets, besides the work data.
struct Module_State {
  bool symmetry_flag = false;
  std::string symmetry_message;
  Symmetry_Fault symmetry_code = Symmetry_Fault::None;
  bool hexagonal = false;
  bool string_flag = false;
  std::string string_message;
  bool math_flag = false;
  std::string math_message;
  bool math_3d_flag = false;
  std::string math_3d_message;
  bool tables_flag = false;
  std::string tables_message;
  bool generator_table = false;
  float tolerance = 0.0f;
  double tolerance_dp = 0.0;

  auto fields() const {
    return std::tie(symmetry_flag, symmetry_message, symmetry_code, hexagonal, string_flag, string_message,
                    math_flag, math_message, math_3d_flag, math_3d_message, tables_flag, tables_message,
                    generator_table, tolerance, tolerance_dp);
  }
  bool operator==(const Module_State& o) const {
    return std::apply([&](const auto&... a) {
      return std::apply([&](const auto&... b) { return (same(a, b) && ...); }, o.fields());
    }, fields());
  }
};

Module_State module_state() {
  return {Symmetry_Error_Flag,          Symmetry_Error_Message,
          Symmetry_Error_Code,          Hexagonal_Reference_Flag,
          ST::String_Tools_Error_Flag,  ST::String_Tools_Error_Message,
          MG::Math_General_Error_Flag,  MG::Math_General_Error_Message,
          M3::Math_3D_Error_Flag,       M3::Math_3D_Error_Message,
          Tables::Space_Group_Tables_Error_Flag, Tables::Space_Group_Tables_Error_Message,
          Tables::Generator_Table_Set,  MG::Math_Tolerance,
          MG::Math_Tolerance_DP};
}

void set_module_state(const Module_State& s) {
  Symmetry_Error_Flag = s.symmetry_flag;
  Symmetry_Error_Message = s.symmetry_message;
  Symmetry_Error_Code = s.symmetry_code;
  Hexagonal_Reference_Flag = s.hexagonal;
  ST::String_Tools_Error_Flag = s.string_flag;
  ST::String_Tools_Error_Message = s.string_message;
  MG::Math_General_Error_Flag = s.math_flag;
  MG::Math_General_Error_Message = s.math_message;
  M3::Math_3D_Error_Flag = s.math_3d_flag;
  M3::Math_3D_Error_Message = s.math_3d_message;
  Tables::Space_Group_Tables_Error_Flag = s.tables_flag;
  Tables::Space_Group_Tables_Error_Message = s.tables_message;
  // The table is filled from constant data, as the construction fills it.
  if (s.generator_table && !Tables::Generator_Table_Set) Tables::Set_Generator_Table();
  Tables::Generator_Table_Set = s.generator_table;
  MG::Math_Tolerance = s.tolerance;
  MG::Math_Tolerance_DP = s.tolerance_dp;
}

// The work data: the single items, then the work operators and the lattice
// vectors.
using Work_Items = std::tuple<std::string, std::string, std::string, std::string, std::string, Vec3, int, char, int>;
constexpr std::size_t Num_Work_Items = std::tuple_size_v<Work_Items>;

auto live_items() {
  return std::tie(Work_Symbol, Work_Symbol_Saved, Work_Mode, Work_Lattice_Symbol, Work_Generator_Text, Work_Centre,
                  Work_Lattice_Index, Work_Lattice_Letter, Work_Num_Lattice_Points);
}

struct Work_State {
  Work_Items items;
  std::array<Mat3i, Max_Work_Operators> rotations;
  std::array<Vec3, Max_Work_Operators> translations;
  std::array<Vec3, Max_Lattice_Points> lattice;
};

void capture(Work_State& s) {
  s.items = live_items();
  s.rotations = Work_Rotations;
  s.translations = Work_Translations;
  s.lattice = Work_Lattice_Vectors;
}

void restore(const Work_State& s) {
  live_items() = s.items;
  Work_Rotations = s.rotations;
  Work_Translations = s.translations;
  Work_Lattice_Vectors = s.lattice;
}

// Values that no construction writes: a NaN of its own, counts and indices
// below any (which the work routines clamp), coefficients beyond those of
// any closure, a text of control characters.
constexpr std::uint32_t Mark_Bits = 0x7fe5c3e1u;
float mark_float() { return std::bit_cast<float>(Mark_Bits); }
constexpr int Mark_Int = -1000003;

template <typename T>
T mark() {
  if constexpr (std::is_same_v<T, std::string>) return std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f", 10);
  else if constexpr (std::is_same_v<T, Vec3>) return Vec3{mark_float(), mark_float(), mark_float()};
  else if constexpr (std::is_same_v<T, int>) return Mark_Int;
  else if constexpr (std::is_same_v<T, char>) return '\x01';
  else if constexpr (std::is_same_v<T, Mat3i>) {
    Mat3i m;
    for (auto& row : m) row.fill(Mark_Int);
    return m;
  }
}

void mark_work() {
  std::apply([](auto&... item) { ((item = mark<std::remove_reference_t<decltype(item)>>()), ...); }, live_items());
  Work_Rotations.fill(mark<Mat3i>());
  Work_Translations.fill(mark<Vec3>());
  Work_Lattice_Vectors.fill(mark<Vec3>());
}

// What a construction wrote into the work data.
struct Work_Writes {
  std::uint32_t items_written = 0;  // bit i: item i
  Work_Items items;
  std::vector<std::pair<std::uint16_t, Mat3i>> rotations;
  std::vector<std::pair<std::uint16_t, Vec3>> translations;
  std::vector<std::pair<std::uint16_t, Vec3>> lattice;
};

// The work data as the first construction of a call left it, and what it
// changed: the arrays up to their last entry that is not all zero bytes
// (beyond it they hold what no construction wrote), and a bit for each item
// and entry that differs from what was there before.
struct First_Work {
  Work_Items items;
  std::uint32_t items_changed = 0;  // bit i: item i
  std::vector<Mat3i> rotations;
  std::vector<Vec3> translations;
  std::vector<Vec3> lattice;
  std::bitset<Max_Work_Operators> rotations_changed, translations_changed;
  std::bitset<Max_Lattice_Points> lattice_changed;
};

template <typename T, std::size_t N>
std::size_t used_length(const std::array<T, N>& a) {
  static const T zero{};
  std::size_t n = N;
  while (n > 0 && same(a[n - 1], zero)) --n;
  return n;
}

template <typename T, std::size_t N, std::size_t M>
void note_list(const std::array<T, N>& before, const std::array<T, N>& after, std::vector<T>& kept,
               std::bitset<M>& changed) {
  kept.assign(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(used_length(after)));
  changed.reset();
  for (std::size_t k = 0; k < N; ++k)
    if (!same(before[k], after[k])) changed.set(k);
}

// Notes the work data live after the first construction, from `before`.
void note_first(const Work_State& before, First_Work& f) {
  const Work_Items after = live_items();
  f.items = after;
  f.items_changed = 0;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((f.items_changed |= same(std::get<I>(before.items), std::get<I>(after)) ? 0u : 1u << I), ...);
  }(std::make_index_sequence<Num_Work_Items>{});
  note_list(before.rotations, Work_Rotations, f.rotations, f.rotations_changed);
  note_list(before.translations, Work_Translations, f.translations, f.translations_changed);
  note_list(before.lattice, Work_Lattice_Vectors, f.lattice, f.lattice_changed);
}

// The writes of a run from the marked values, against the first
// construction: an entry the run wrote must hold what the first left, and
// one it did not write must be one the first did not change. False when
// the two disagree.
template <typename T, std::size_t N, std::size_t M>
bool first_agrees(const std::vector<T>& first, const std::bitset<M>& changed, const std::array<T, N>& marked,
                  std::vector<std::pair<std::uint16_t, T>>& out) {
  static const T zero{};
  static const T unwritten = mark<T>();
  for (std::size_t k = 0; k < N; ++k) {
    if (same(marked[k], unwritten)) {
      if (changed.test(k)) return false;
      continue;
    }
    if (!same(marked[k], k < first.size() ? first[k] : zero)) return false;
    out.emplace_back(static_cast<std::uint16_t>(k), marked[k]);
  }
  return true;
}

bool first_work_agrees(const First_Work& f, const Work_State& marked, Work_Writes& w) {
  bool agree = true;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto one = [&](auto index) {
      constexpr std::size_t i = decltype(index)::value;
      const auto& m = std::get<i>(marked.items);
      if (same(m, mark<std::remove_cvref_t<decltype(m)>>())) {
        agree = agree && !(f.items_changed >> i & 1u);
      } else {
        agree = agree && same(m, std::get<i>(f.items));
        w.items_written |= 1u << i;
      }
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
  }(std::make_index_sequence<Num_Work_Items>{});
  w.items = marked.items;
  return agree && first_agrees(f.rotations, f.rotations_changed, marked.rotations, w.rotations) &&
         first_agrees(f.translations, f.translations_changed, marked.translations, w.translations) &&
         first_agrees(f.lattice, f.lattice_changed, marked.lattice, w.lattice);
}

void apply(const Work_Writes& w) {
  auto live = live_items();
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((w.items_written >> I & 1u ? void(std::get<I>(live) = std::get<I>(w.items)) : void()), ...);
  }(std::make_index_sequence<Num_Work_Items>{});
  for (const auto& [k, r] : w.rotations) Work_Rotations[k] = r;
  for (const auto& [k, t] : w.translations) Work_Translations[k] = t;
  for (const auto& [k, v] : w.lattice) Work_Lattice_Vectors[k] = v;
}

// Every field of a record but its Wyckoff positions, as pairs of two
// records (or of a record and its copy, which has the same names).
template <typename A, typename B, typename F>
void each_field(A& a, B& b, F&& f) {
  f(a.Group_Number, b.Group_Number);
  f(a.HM_Symbol, b.HM_Symbol);
  f(a.Hall_Symbol, b.Hall_Symbol);
  f(a.Gen_Hall_Symbol, b.Gen_Hall_Symbol);
  f(a.Crystal_System, b.Crystal_System);
  f(a.Laue_Class, b.Laue_Class);
  f(a.Point_Group, b.Point_Group);
  f(a.Setting_Choice, b.Setting_Choice);
  f(a.Setting_Type, b.Setting_Type);
  f(a.Hexagonal_Axes, b.Hexagonal_Axes);
  f(a.Lattice_Letter, b.Lattice_Letter);
  f(a.Lattice_Symbol, b.Lattice_Symbol);
  f(a.Num_Lattice_Points, b.Num_Lattice_Points);
  f(a.Centring_Vectors, b.Centring_Vectors);
  f(a.Centring_Text, b.Centring_Text);
  f(a.Centric_Text, b.Centric_Text);
  f(a.Centric_Code, b.Centric_Code);
  f(a.Centre_Of_Symmetry, b.Centre_Of_Symmetry);
  f(a.Num_Reduced_Ops, b.Num_Reduced_Ops);
  f(a.Multiplicity, b.Multiplicity);
  f(a.Num_Generators, b.Num_Generators);
  f(a.Operator_Tolerance, b.Operator_Tolerance);
  f(a.Sym_Ops, b.Sym_Ops);
  f(a.Sym_Op_Texts, b.Sym_Op_Texts);
  f(a.Asym_Unit, b.Asym_Unit);
}

// A record as kept: its fields, and of its Wyckoff positions what is not
// blank (the rest is what the reset of a record leaves).
struct Kept_Record {
  int Group_Number;
  std::string HM_Symbol, Hall_Symbol, Gen_Hall_Symbol, Crystal_System, Laue_Class, Point_Group, Setting_Choice,
      Setting_Type;
  bool Hexagonal_Axes;
  std::string Lattice_Letter, Lattice_Symbol;
  int Num_Lattice_Points;
  std::vector<Vec3> Centring_Vectors;
  std::string Centring_Text, Centric_Text;
  int Centric_Code;
  Vec3 Centre_Of_Symmetry;
  int Num_Reduced_Ops, Multiplicity, Num_Generators;
  float Operator_Tolerance;
  std::vector<Sym_Oper_Type> Sym_Ops;
  std::vector<std::string> Sym_Op_Texts;
  std::array<std::array<float, 2>, 3> Asym_Unit;

  int num_orbits = 0;
  struct Orbit {
    std::size_t index;
    int multiplicity, num_points;
    std::string letter, representative;
    bool operator==(const Orbit&) const = default;
  };
  std::vector<Orbit> orbits;
  std::vector<std::tuple<std::size_t, std::size_t, std::string>> points;  // orbit, point, text
};

void keep(const Space_Group_Type& g, Kept_Record& k) {
  each_field(k, g, [](auto& x, const auto& y) { x = y; });
  k.num_orbits = g.Wyckoff_Info.Num_Orbits;
  k.orbits.clear();
  k.points.clear();
  for (std::size_t o = 0; o < g.Wyckoff_Info.Orbits.size(); ++o) {
    const Wyckoff_Orbit_Type& orbit = g.Wyckoff_Info.Orbits[o];
    if (orbit.Multiplicity != 0 || orbit.Num_Points != 0 || !orbit.Site_Letter.empty() ||
        !orbit.Representative.empty())
      k.orbits.push_back({o, orbit.Multiplicity, orbit.Num_Points, orbit.Site_Letter, orbit.Representative});
    for (std::size_t p = 0; p < orbit.Points.size(); ++p)
      if (!orbit.Points[p].empty()) k.points.emplace_back(o, p, orbit.Points[p]);
  }
}

// Two records kept alike, bit for bit.
bool same_kept(const Kept_Record& a, const Kept_Record& b) {
  bool equal = a.num_orbits == b.num_orbits && a.orbits == b.orbits && a.points == b.points;
  each_field(a, b, [&](const auto& x, const auto& y) { equal = equal && same(x, y); });
  return equal;
}

// The texts of a list written over those it holds: a text already there
// (the same group given again) is left as it is. (Compared in place: the
// comparison of two strings is a call of its own.) The texts a shorter list
// leaves over wait, with their storage, for a longer one (one thread's).
void write_over(std::vector<std::string>& to, const std::vector<std::string>& from) {
  constexpr std::size_t most_left_over = 4 * Max_Work_Operators;
  static thread_local std::vector<std::string> left_over;
  for (; to.size() > from.size(); to.pop_back())
    if (left_over.size() < most_left_over) left_over.push_back(std::move(to.back()));
  for (; to.size() < from.size() && !left_over.empty(); left_over.pop_back())
    to.push_back(std::move(left_over.back()));
  to.resize(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) {
    std::string& text = to[i];
    const std::string& given = from[i];
    if (text.size() != given.size() || std::memcmp(text.data(), given.data(), given.size()) != 0) text = given;
  }
}

void give(const Kept_Record& k, Space_Group_Type& g) {
  Reset_Group_Record(g);
  Reuse_Operator_Texts(g);
  each_field(g, k, [](auto& x, const auto& y) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(x)>, std::vector<std::string>>)
      write_over(x, y);
    else
      x = y;
  });
  g.Wyckoff_Info.Num_Orbits = k.num_orbits;
  for (const Kept_Record::Orbit& o : k.orbits) {
    Wyckoff_Orbit_Type& orbit = g.Wyckoff_Info.Orbits[o.index];
    orbit.Multiplicity = o.multiplicity;
    orbit.Num_Points = o.num_points;
    orbit.Site_Letter = o.letter;
    orbit.Representative = o.representative;
  }
  for (const auto& [o, p, text] : k.points) g.Wyckoff_Info.Orbits[o].Points[p] = text;
}

// A call of Set_SpaceGroup.
struct Call {
  std::string_view text;
  std::optional<std::span<const std::string>> generators;
  std::optional<int> num_texts;
  std::optional<std::string_view> mode;
  std::optional<bool> force_hall;
  Module_State state;
};

std::uint64_t hash_of(const Call& c) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull + (h >> 29); };
  auto text = [&](std::string_view s) { mix(std::hash<std::string_view>{}(s)); };
  text(c.text);
  mix(c.generators ? c.generators->size() + 1 : 0);
  // Of a long list of texts, up to nine spread over it: the comparison of
  // the whole call decides.
  if (c.generators) {
    const std::span<const std::string> g = *c.generators;
    const std::size_t stride = std::max<std::size_t>(1, g.size() / 8);
    for (std::size_t k = 0; k < g.size(); k += stride) text(g[k]);
    if (!g.empty()) text(g.back());
  }
  mix(c.num_texts ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(*c.num_texts)) + 1 : 0);
  mix(c.mode ? 1 : 0);
  if (c.mode) text(*c.mode);
  mix(c.force_hall ? 2 + static_cast<std::uint64_t>(*c.force_hall) : 0);
  mix(static_cast<std::uint64_t>(c.state.symmetry_flag) | static_cast<std::uint64_t>(c.state.hexagonal) << 1 |
      static_cast<std::uint64_t>(c.state.string_flag) << 2 | static_cast<std::uint64_t>(c.state.math_flag) << 3 |
      static_cast<std::uint64_t>(c.state.generator_table) << 4);
  text(c.state.symmetry_message);
  return h;
}

struct Kept_Call {
  std::string text;
  std::optional<std::vector<std::string>> generators;
  std::optional<int> num_texts;
  std::optional<std::string> mode;
  std::optional<bool> force_hall;
  Module_State state;

  explicit Kept_Call(const Call& c)
      : text(c.text), num_texts(c.num_texts), force_hall(c.force_hall), state(c.state) {
    if (c.generators) generators.emplace(c.generators->begin(), c.generators->end());
    if (c.mode) mode.emplace(*c.mode);
  }
  bool is(const Call& c) const {
    if (text != c.text || num_texts != c.num_texts || force_hall != c.force_hall) return false;
    if (generators.has_value() != c.generators.has_value() || mode.has_value() != c.mode.has_value()) return false;
    if (mode && *mode != *c.mode) return false;
    if (generators && !std::equal(generators->begin(), generators->end(), c.generators->begin(), c.generators->end()))
      return false;
    return state == c.state;
  }
};

// A call met once is built and what it left noted; the second time it is
// built from marked work data and checked against the first, and from then
// on it is given back (or, when the check failed, built afresh every time).
// A call that no one repeats costs one construction.
enum class Kept_As { Seen, Reusable, Afresh };

struct Kept_Build {
  Kept_Call call;
  Kept_As as = Kept_As::Seen;
  Module_State after;
  Work_Writes work;
  Kept_Record record;
  First_Work first;  // while seen once
};

// Calls kept: once full, the memory starts again.
constexpr std::size_t Max_Kept_Builds = 256;

std::unordered_map<std::uint64_t, std::unique_ptr<Kept_Build>>& memory() {
  static std::unordered_map<std::uint64_t, std::unique_ptr<Kept_Build>> kept;
  return kept;
}

// The build kept of this call (h its hash), or null when the call was not met.
Kept_Build* kept_build(const Call& call, std::uint64_t h) {
  auto& kept = memory();
  const auto it = kept.find(h);
  return it != kept.end() && it->second->call.is(call) ? it->second.get() : nullptr;
}

}  // namespace

void Set_SpaceGroup(std::string_view text, Space_Group_Type& group,
                    std::optional<std::span<const std::string>> generators, std::optional<int> num_texts,
                    std::optional<std::string_view> mode, std::optional<bool> force_hall) {
  const Call call{text, generators, num_texts, mode, force_hall, module_state()};
  const std::uint64_t h = hash_of(call);
  Kept_Build* const met = kept_build(call, h);
  if (met && met->as == Kept_As::Reusable) {
    give(met->record, group);
    apply(met->work);
    set_module_state(met->after);
    return;
  }
  if (met && met->as == Kept_As::Afresh) {
    Build_SpaceGroup(text, group, generators, num_texts, mode, force_hall);
    return;
  }
  static Work_State before, marked;
  capture(before);
  if (!met) {
    // Met the first time: the construction, as always, and what it left.
    Build_SpaceGroup(text, group, generators, num_texts, mode, force_hall);
    auto& kept = memory();
    if (kept.size() >= Max_Kept_Builds) kept.clear();
    auto k = std::make_unique<Kept_Build>(Kept_Build{Kept_Call(call), Kept_As::Seen, module_state(), {}, {}, {}});
    keep(group, k->record);
    note_first(before, k->first);
    kept[h] = std::move(k);
    return;
  }

  // Met the second time: the construction from marked work data, into a
  // record whose tolerance is marked, checked against the first. When the
  // two agree it is what the construction leaves from this state: the
  // record, the state, and the work data as it was but where it wrote.
  Kept_Build& k = *met;
  const float tolerance = group.Operator_Tolerance;
  mark_work();
  group.Operator_Tolerance = mark_float();
  Build_SpaceGroup(text, group, generators, num_texts, mode, force_hall);
  capture(marked);
  static Kept_Record check;
  keep(group, check);
  const bool reusable =
      module_state() == k.after && same_kept(check, k.record) && first_work_agrees(k.first, marked, k.work);
  k.first = First_Work{};
  restore(before);
  if (reusable) {
    k.as = Kept_As::Reusable;
    apply(k.work);
    return;
  }
  k.as = Kept_As::Afresh;
  k.record = Kept_Record{};
  k.work = Work_Writes{};
  set_module_state(call.state);
  group.Operator_Tolerance = tolerance;
  Build_SpaceGroup(text, group, generators, num_texts, mode, force_hall);
}

bool Set_SpaceGroup_Is_Same(std::string_view text, const Space_Group_Type& group) {
  // A call given back compares the kept texts, without a record to fill.
  const Call call{text, std::nullopt, std::nullopt, std::nullopt, std::nullopt, module_state()};
  if (const Kept_Build* k = kept_build(call, hash_of(call)); k && k->as == Kept_As::Reusable) {
    apply(k->work);
    set_module_state(k->after);
    return !Symmetry_Error_Flag &&
           Same_Operator_Sets(k->record.Multiplicity, k->record.Sym_Op_Texts, group.Multiplicity, group.Sym_Op_Texts);
  }
  Space_Group_Type built;
  Set_SpaceGroup(text, built);
  return !Symmetry_Error_Flag && Is_Same_Space_Group(built, group);
}

}  // namespace TNVL_Crystallographic_Symmetry
