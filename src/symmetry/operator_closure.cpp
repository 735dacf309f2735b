// The one closure of the symmetry module and its one group check.
//
// The closure takes generators (rotations and translations) and a lattice
// and gives the reduced operators of their group: one operator per coset of
// the lattice translations and, in a centric group, one of each pair
// (W, -W). The generator route and the Hall interpreter both close their
// generators here. The group check tells whether a list of all the
// operators of a cell is a group; every route's result goes through it.
//
// Translations are held in double, in [0, 1), and compared modulo the
// lattice within a tolerance: that of exact fractions (the tables', an
// origin in eighths or 1/7ths), or that of decimals as written (0.274). A
// component that is a fraction of the common denominator of the exact
// translations stays that fraction through every product, so the tables'
// groups come out as they always did.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "math/math_general.h"
#include "symmetry/magnetic_space_groups.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/translation_arithmetic.h"
#include "text/format.h"
#include "text/fraction_texts.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

struct Entry {
  Mat3i r{};
  Vec3d t{};
};

// Rotation coefficients beyond this belong to no crystallographic group in
// any usable basis; the products of such generators would grow without bound.
constexpr long long Max_Coefficient = 1000000;

// The translation rules of one lattice (index 1 P .. 8 Z): the reduction of
// a translation by at most one centring vector (the rules of the tables for
// P to F, the smallest component sum for explicit vectors), and the test of
// a lattice translation against the actual centring vectors.
class Lattice_Rules {
 public:
  Lattice_Rules(int index, std::span<const Vec3> centring, const Translation_Arithmetic& arithmetic)
      : index_(index), a_(arithmetic), centring_(arithmetic.centring(centring)) {}

  const Translation_Arithmetic& arithmetic() const { return a_; }
  Vec3d mod(const Vec3d& v) const { return a_.mod(v); }
  bool lattice(const Vec3d& v) const { return a_.lattice(v, centring_); }

  // Subtracts at most one centring vector; true when it did.
  bool reduce(Vec3d& t) const {
    const double e = a_.tolerance();
    auto at_least = [e](double x, double bound) { return x >= bound - e; };
    auto sub = [&](double a, double b, double c) {
      t = a_.mod(Vec3d{t[0] - a, t[1] - b, t[2] - c});
      return true;
    };
    constexpr double h = 0.5, third = 1.0 / 3.0, two_thirds = 2.0 / 3.0;
    switch (index_) {
      case 2: return at_least(t[1], h) && at_least(t[2], h) ? sub(0, h, h) : false;
      case 3: return at_least(t[0], h) && at_least(t[2], h) ? sub(h, 0, h) : false;
      case 4: return at_least(t[0], h) && at_least(t[1], h) ? sub(h, h, 0) : false;
      case 5: return at_least(t[0], h) && at_least(t[1], h) && at_least(t[2], h) ? sub(h, h, h) : false;
      case 6:
        if (at_least(t[0], two_thirds))
          return at_least(t[1], third) && at_least(t[2], third) ? sub(two_thirds, third, third) : false;
        if (at_least(t[0], third))
          return at_least(t[1], two_thirds) && at_least(t[2], two_thirds) ? sub(third, two_thirds, two_thirds)
                                                                           : false;
        return false;
      case 7:
        if (at_least(t[1], h) && at_least(t[2], h)) return sub(0, h, h);
        if (at_least(t[1], h) && at_least(t[0], h)) return sub(h, h, 0);
        if (!at_least(t[1], h) && at_least(t[0], h) && at_least(t[2], h)) return sub(h, 0, h);
        return false;
      case 8: {
        bool made = false;
        for (const Vec3d& c : centring_) {
          const Vec3d cand = a_.mod(Vec3d{t[0] - c[0], t[1] - c[1], t[2] - c[2]});
          if (sum(cand) < sum(t) - e) {
            t = cand;
            made = true;
          }
        }
        return made;
      }
      default: return false;
    }
  }

  // The power rule: the reduction was made and left no translation (in the
  // components the centring reaches).
  bool drops(const Vec3d& t, bool made) const {
    if (!made) return false;
    auto zero = [&](double x) { return a_.near(x, 0.0); };
    switch (index_) {
      case 2: return zero(t[1]) && zero(t[2]);
      case 3: return zero(t[0]) && zero(t[2]);
      case 4: return zero(t[0]) && zero(t[1]);
      default: return zero(t[0]) && zero(t[1]) && zero(t[2]);
    }
  }

 private:
  static double sum(const Vec3d& v) { return v[0] + v[1] + v[2]; }

  int index_;
  const Translation_Arithmetic& a_;
  std::vector<Vec3d> centring_;
};

// The index of each rotation added, found by its word (Rotation_Word) in an
// open table; a rotation without a word is looked for among all, by
// at(k), the rotation of index k. The rotations added are distinct.
class Rotation_Index {
 public:
  void add(const Mat3i& r, int k) {
    const std::uint64_t word = Rotation_Word(r);
    if (word == No_Rotation_Word) return;
    if (2 * (count_ + 1) > slots_.size()) grow();
    slots_[free_slot(word)] = {word, k};
    ++count_;
  }
  // The index of r among the first n added, -1 when it is none of them.
  template <class At>
  int find(const Mat3i& r, int n, At&& at) const {
    const std::uint64_t word = Rotation_Word(r);
    if (word == No_Rotation_Word) {
      for (int k = 0; k < n; ++k)
        if (at(k) == r) return k;
      return -1;
    }
    if (slots_.empty()) return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = spread(word) & mask;; i = (i + 1) & mask) {
      if (slots_[i].second < 0) return -1;
      if (slots_[i].first == word) return slots_[i].second;
    }
  }

 private:
  static std::size_t spread(std::uint64_t word) {
    return static_cast<std::size_t>((word * 0x9e3779b97f4a7c15ull) >> 32);
  }
  std::size_t free_slot(std::uint64_t word) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = spread(word) & mask;
    while (slots_[i].second >= 0) i = (i + 1) & mask;
    return i;
  }
  void grow() {
    std::vector<std::pair<std::uint64_t, int>> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(16, 2 * old.size()), {0, -1});
    for (const auto& slot : old)
      if (slot.second >= 0) slots_[free_slot(slot.first)] = slot;
  }

  std::vector<std::pair<std::uint64_t, int>> slots_;  // word, index (-1: free)
  std::size_t count_ = 0;
};

std::string text_of(const Entry& e, const Translation_Arithmetic& a) {
  return Get_Operator_Text(e.r, a.to_float(e.t));
}

std::string vector_text(const Vec3d& v, const Translation_Arithmetic& a) {
  return TNVL_String_Tools::Format_Vector_Fractions(a.to_float(v));
}

// The table with its inversion bookkeeping.
class Closure_Table {
 public:
  Closure_Table(const Lattice_Rules& rules, bool inversion_known, const Vec3d& tau)
      : rules_(rules), a_(rules.arithmetic()), inversion_known_(inversion_known), tau_(tau) {}

  int size() const { return static_cast<int>(e_.size()); }
  const Entry& operator[](int k) const { return e_[k]; }
  bool inversion_found() const { return inversion_found_; }
  const Vec3d& tau() const { return tau_; }

  // (The entries have distinct rotations.)
  void append(const Entry& w) {
    index_.add(w.r, size());
    e_.push_back(w);
  }

  bool identical(const Entry& w) const {
    const int m = same_rotation(w);
    return m >= 0 && a_.near(e_[m].t, w.t);
  }

  // The entry of w's rotation, -1 when none.
  int same_rotation(const Entry& w) const { return entry_of(w.r); }

  // True when an entry has the opposite rotation: w is then that entry times
  // the inversion (-1, tW + tm). The first such product, when no inversion
  // is known, reveals it; `conflict` is set when one implies another centre
  // than the one known.
  bool partner(const Entry& w, bool& conflict, Vec3d& implied_tau, int& opposite) {
    conflict = false;
    if (const int k = entry_of(TNVL_Math::Negated(w.r)); k >= 0) {
      const Entry& m = e_[k];
      opposite = k;
      Vec3d implied = a_.mod(Vec3d{w.t[0] + m.t[0], w.t[1] + m.t[1], w.t[2] + m.t[2]});
      rules_.reduce(implied);
      if (!inversion_known_) {
        inversion_known_ = true;
        inversion_found_ = true;
        tau_ = implied;
      } else if (!rules_.lattice(Vec3d{implied[0] - tau_[0], implied[1] - tau_[1], implied[2] - tau_[2]})) {
        conflict = true;
        implied_tau = implied;
      }
      return true;
    }
    return false;
  }

 private:
  int entry_of(const Mat3i& r) const {
    return index_.find(r, size(), [this](int k) -> const Mat3i& { return e_[k].r; });
  }

  const Lattice_Rules& rules_;
  const Translation_Arithmetic& a_;
  std::vector<Entry> e_;
  Rotation_Index index_;
  bool inversion_known_;
  bool inversion_found_ = false;
  Vec3d tau_;
};

// The product a * b as augmented matrices; false when a coefficient of the
// product exceeds Max_Coefficient.
bool product(const Entry& a, const Entry& b, const Translation_Arithmetic& arithmetic, Entry& out) {
  Vec3d t{};
  for (int i = 0; i < 3; ++i) {
    const long long a0 = a.r[i][0], a1 = a.r[i][1], a2 = a.r[i][2];
    for (int j = 0; j < 3; ++j) {
      const long long c = a0 * b.r[0][j] + a1 * b.r[1][j] + a2 * b.r[2][j];
      if (c > Max_Coefficient || c < -Max_Coefficient) return false;
      out.r[i][j] = static_cast<int>(c);
    }
    t[i] = ((static_cast<double>(a0) * b.t[0] + static_cast<double>(a1) * b.t[1]) +
            static_cast<double>(a2) * b.t[2]) + a.t[i];
  }
  out.t = arithmetic.mod(t);
  return true;
}

bool fail(const std::string& message) {
  Set_Symmetry_Error(message);
  return false;
}

// Generators that build no group.
bool fail_generators(const std::string& message) {
  Set_Symmetry_Error(message, Symmetry_Fault::Generators);
  return false;
}

// w (the product of a and b, or the generator w when there is no product)
// has the rotation of entry m with a translation off it by no lattice
// translation.
bool second_translation(const Entry* a, const Entry* b, const Entry& w, const Entry& m,
                        const Translation_Arithmetic& t) {
  const Vec3d shift = t.mod(Vec3d{w.t[0] - m.t[0], w.t[1] - m.t[1], w.t[2] - m.t[2]});
  const std::string head = " Error in generators: ";
  const std::string product =
      a && b ? "the product of " + text_of(*a, t) + " and " + text_of(*b, t) + " is " + text_of(w, t)
             : text_of(w, t);
  if (m.r == TNVL_Math::Unit_Mat3i)
    return fail_generators(Fitting_Message({head + product + ", a translation that is no lattice translation",
                                 head + "they give " + text_of(w, t) + ", a translation that is no lattice translation"}));
  const std::string apart = ", which differ by " + vector_text(shift, t) + ", no lattice translation";
  return fail_generators(Fitting_Message({head + product + ", which is " + text_of(m, t) + " moved by " +
                                   vector_text(shift, t) + ", no lattice translation",
                               head + "they give " + text_of(w, t) + " and " + text_of(m, t) + apart}));
}

}  // namespace

std::string Fitting_Message(std::initializer_list<std::string> messages, std::size_t room) {
  for (const std::string& m : messages)
    if (m.size() <= room) return m;
  if (messages.size() == 0) return {};
  // The shortest form cut, the cut shown.
  constexpr std::string_view cut_mark = "...";
  const std::string& last = *(messages.end() - 1);
  return last.substr(0, room > cut_mark.size() ? room - cut_mark.size() : 0) + std::string(cut_mark);
}

namespace {

}  // namespace

bool Close_Generator_Table(int& system, int& centric, int lattice_index, int& num_ops,
                           std::span<Mat3i> rotations, std::span<Vec3> translations,
                           std::string& lattice_symbol, Vec3& centre, std::span<const Vec3> centring,
                           float tolerance, const Vec3* origin_shift) {
  const int n = std::max(num_ops, 0);
  if (n + 1 > Max_Closure_Operators)
    return fail(" Dimension of Table exceeded (I)" + std::string(Group_Size_Text));

  // The exact translations set the denominator they are kept in.
  std::vector<Vec3> exact(translations.begin(), translations.begin() + n);
  exact.insert(exact.end(), centring.begin(), centring.end());
  exact.push_back(Vec3{2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]});
  if (origin_shift) exact.push_back(*origin_shift);
  const Translation_Arithmetic arithmetic(tolerance, exact);
  const Lattice_Rules rules(lattice_index, centring, arithmetic);

  // An inversion given among the generators is known from the start.
  Vec3d tau{};
  if (centric == 0) tau = arithmetic.mod(To_Double(Vec3{2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]}));
  Closure_Table table(rules, centric != 1, tau);

  // A new operator w = a * b: entered unless the table holds it modulo the
  // lattice (or its opposite); false, with the error set, when the table
  // holds its rotation with another translation, when it implies a second
  // centre of symmetry, or when the table is full.
  auto enter = [&](const Entry& a, const Entry& b, const Entry& w, bool& added, bool powers) {
    added = false;
    if (const int m = table.same_rotation(w); m >= 0) {
      if (rules.lattice(Vec3d{w.t[0] - table[m].t[0], w.t[1] - table[m].t[1], w.t[2] - table[m].t[2]}))
        return true;
      return second_translation(&a, &b, w, table[m], arithmetic);
    }
    bool conflict = false;
    Vec3d implied{};
    int opposite = -1;
    if (table.partner(w, conflict, implied, opposite)) {
      if (!conflict) return true;
      Vec3d half_known{}, half_implied{};
      for (int i = 0; i < 3; ++i) {
        half_known[i] = 0.5 * table.tau()[i];
        half_implied[i] = 0.5 * implied[i];
      }
      const std::string centres = " a centre of symmetry at " + vector_text(half_implied, arithmetic) +
                                  ", another than at " + vector_text(half_known, arithmetic);
      const std::string other = text_of(table[opposite], arithmetic);
      return fail_generators(Fitting_Message(
          {" Error in generators: the product of " + text_of(a, arithmetic) + " and " + text_of(b, arithmetic) +
               " is " + text_of(w, arithmetic) + ", which with " + other + " puts" + centres,
           " Error in generators: " + text_of(w, arithmetic) + " and " + other + " put" + centres}));
    }
    if (table.size() >= Max_Closure_Operators) {
      if (powers) return fail(" Dimension of Table exceeded (I)" + std::string(Group_Size_Text));
      return fail(" Dimension of Table exceeded (II): " + TNVL_Format::I(table.size() + 1, 5) +
                  std::string(Group_Size_Text));
    }
    table.append(w);
    added = true;
    return true;
  };
  auto growth = [] { return fail_generators(" Error in generators: their products grow without bound"); };

  // 1. The identity, then each generator the table does not hold yet.
  const Entry identity{TNVL_Math::Unit_Mat3i, {0.0, 0.0, 0.0}};
  table.append(identity);
  std::vector<int> generators;
  for (int k = 0; k < n; ++k) {
    const Entry g{rotations[k], arithmetic.mod(To_Double(translations[k]))};
    if (const int m = table.same_rotation(g); m >= 0) {
      const Vec3d d{g.t[0] - table[m].t[0], g.t[1] - table[m].t[1], g.t[2] - table[m].t[2]};
      if (rules.lattice(d)) continue;
      return second_translation(nullptr, nullptr, g, table[m], arithmetic);
    }
    generators.push_back(table.size());
    table.append(g);
  }

  // 2. Powers of each generator; the running power keeps its own translation.
  for (const int g : generators) {
    const Entry gen = table[g];
    const int type = Get_Rotation_Type(gen.r);
    const int order = type == -1 ? 2 : type == -3 ? 6 : std::abs(type);
    Entry w = identity;
    for (int p = 1; p < order; ++p) {
      Entry next;
      if (!product(w, gen, arithmetic, next)) return growth();
      const Entry previous = w;
      w = next;
      if (table.identical(w)) continue;
      Entry cand = w;
      const bool made = rules.reduce(cand.t);
      if (rules.drops(cand.t, made)) continue;
      bool added = false;
      if (!enter(previous, gen, cand, added, true)) return false;
    }
  }

  // 3. Products, in passes until one adds nothing.
  if (table.size() > 1) {
    bool added = true;
    while (added) {
      added = false;
      const int n0 = table.size();
      for (int i = 0; i < n0; ++i) {
        for (int j = i; j < n0; ++j) {
          Entry w;
          if (!product(table[i], table[j], arithmetic, w)) return growth();
          rules.reduce(w.t);
          bool entered = false;
          if (!enter(table[i], table[j], w, entered, false)) return false;
          added = added || entered;
        }
      }
    }
  }

  // 4. Output in table order, moved to the origin asked for: the change of
  // basis V, an origin shift by v, takes each operator S to V S V^-1,
  // (R, t + v - R v), and the inversion (-1, 2c) to (-1, 2c + 2v).
  Vec3d v{};
  if (origin_shift) v = To_Double(*origin_shift);
  const int total = table.size();
  for (int k = 0; k < total; ++k) {
    const Entry& e = table[k];
    Vec3d t{};
    for (int i = 0; i < 3; ++i)
      t[i] = e.t[i] + v[i] - ((e.r[i][0] * v[0] + e.r[i][1] * v[1]) + e.r[i][2] * v[2]);
    rotations[k] = e.r;
    translations[k] = arithmetic.to_float(t);
  }
  num_ops = total;

  // 5. An inversion that arose as a product, and the centre moved with the
  // origin.
  if (table.inversion_found() && centric == 1) {
    const Vec3d& t = table.tau();
    if (arithmetic.near(t, Vec3d{})) {
      centric = 2;
    } else {
      centric = 0;
      for (int i = 0; i < 3; ++i) centre[i] = 0.5f * arithmetic.to_float(t[i]);
    }
  }
  if (origin_shift && centric != 1 && !arithmetic.near(v, Vec3d{})) {
    Vec3d twice{};
    for (int i = 0; i < 3; ++i) twice[i] = static_cast<double>(2.0f * centre[i]) + 2.0 * v[i];
    twice = arithmetic.mod(twice);
    centric = arithmetic.near(twice, Vec3d{}) ? 2 : 0;
    for (int i = 0; i < 3; ++i) centre[i] = 0.5f * arithmetic.to_float(twice[i]);
  }

  // 6-7. Crystal system and lattice symbol.
  char family = ' ';
  Get_Crystal_System_From_Rotations(total, std::span<const Mat3i>(rotations.data(), total), system, family);
  lattice_symbol.assign(2, ' ');
  lattice_symbol[0] = family;  // left blank when a rotation is not crystallographic
  if (lattice_index >= 1 && lattice_index <= 8) lattice_symbol[1] = Lattice_Letters[lattice_index - 1];
  return true;
}

// ---------------------------------------------------------------------------
// The group check
// ---------------------------------------------------------------------------

namespace {

bool same_translation_modulo_cells(const Vec3& a, const Vec3& b, float tolerance) {
  for (int i = 0; i < 3; ++i) {
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    if (std::fabs(d - std::nearbyint(d)) > tolerance) return false;
  }
  return true;
}

}  // namespace

bool Are_Same_Modulo_Cells(const Sym_Oper_Type& a, const Sym_Oper_Type& b, float tolerance) {
  return a.Rotation == b.Rotation && same_translation_modulo_cells(a.Translation, b.Translation, tolerance);
}

std::uint64_t Rotation_Word(const Mat3i& rotation) {
  std::uint64_t word = 0;
  for (const auto& row : rotation)
    for (const int v : row) {
      const unsigned u = static_cast<unsigned>(v) + 8u;
      if (u > 15u) return No_Rotation_Word;
      word = word << 4 | u;
    }
  return word;
}

std::vector<std::size_t> Held_Once(std::span<const Sym_Oper_Type> ops, std::span<const float> tolerances,
                                   std::span<const MSym_Oper_Type> moments, std::size_t most) {
  auto tolerance = [&](std::size_t i) { return tolerances.empty() ? Exact_Translation_Tolerance : tolerances[i]; };
  std::vector<std::size_t> first(ops.size());
  std::size_t count = 0;
  if (moments.empty()) {
    // The operators held, by rotation: the distinct rotations, and for each
    // the operators held in the order of the list, linked.
    // A rotation is told by one word where its coefficients allow
    // (-8..7, 4 bits each: one word is one rotation), found in an open
    // table of the words met; another by all its coefficients.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<Mat3i> rotations;
    std::vector<std::uint64_t> words;
    std::vector<std::size_t> head, tail, next(ops.size(), none);
    rotations.reserve(ops.size());
    words.reserve(ops.size());
    head.reserve(ops.size());
    tail.reserve(ops.size());
    std::size_t slots = 16;
    while (slots < 2 * ops.size()) slots *= 2;
    std::vector<std::uint32_t> table(slots, 0);  // 1 + the index of the rotation; 0 for none
    for (std::size_t i = 0; i < ops.size(); ++i) {
      first[i] = i;
      if (count > most) continue;
      const std::uint64_t word = Rotation_Word(ops[i].Rotation);
      std::size_t r = 0;
      std::size_t slot = 0;
      if (word != No_Rotation_Word) {
        slot = static_cast<std::size_t>((word * 0x9e3779b97f4a7c15ull) >> 40) & (slots - 1);
        while (table[slot] != 0 && words[table[slot] - 1] != word) slot = (slot + 1) & (slots - 1);
        r = table[slot] != 0 ? table[slot] - 1 : rotations.size();
      } else {
        while (r < rotations.size() && rotations[r] != ops[i].Rotation) ++r;
      }
      if (r == rotations.size()) {
        if (word != No_Rotation_Word) table[slot] = static_cast<std::uint32_t>(r + 1);
        rotations.push_back(ops[i].Rotation);
        words.push_back(word);
        head.push_back(none);
        tail.push_back(none);
      }
      // (The operators of one list share the rotation.)
      std::size_t m = head[r];
      while (m != none && !same_translation_modulo_cells(ops[m].Translation, ops[i].Translation,
                                                         std::max(tolerance(m), tolerance(i))))
        m = next[m];
      if (m != none) {
        first[i] = m;
        continue;
      }
      (tail[r] == none ? head[r] : next[tail[r]]) = i;
      tail[r] = i;
      ++count;
    }
    return first;
  }
  // The operators held, by rotation and moment part.
  std::map<std::tuple<Mat3i, Mat3i, float>, std::vector<std::size_t>> held;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    first[i] = i;
    if (count > most) continue;
    const MSym_Oper_Type moment = moments.empty() ? MSym_Oper_Type{} : moments[i];
    std::vector<std::size_t>& same = held[{ops[i].Rotation, moment.Rot, moment.Phas}];
    const auto again = std::find_if(same.begin(), same.end(), [&](std::size_t m) {
      return Are_Same_Modulo_Cells(ops[m], ops[i], std::max(tolerance(m), tolerance(i)));
    });
    if (again != same.end()) {
      first[i] = *again;
      continue;
    }
    same.push_back(i);
    ++count;
  }
  return first;
}

bool Is_Operator_Group(std::span<const Sym_Oper_Type> ops, std::span<const Vec3> centring, float tolerance,
                       Group_Fault* fault) {
  std::vector<Vec3> exact;
  for (const Sym_Oper_Type& op : ops) exact.push_back(op.Translation);
  exact.insert(exact.end(), centring.begin(), centring.end());
  const Translation_Arithmetic a(tolerance, exact);
  const std::vector<Vec3d> lattice = a.centring(centring);  // without the null vector
  auto report = [&](Group_Fault_Kind kind, std::size_t i, std::size_t j, const Sym_Oper_Type& p, int held) {
    if (fault) {
      fault->kind = kind;
      fault->first = ops[i];
      fault->second = ops[j];
      fault->product = p;
      fault->held = held >= 0 ? ops[static_cast<std::size_t>(held)] : Sym_Oper_Type{};
    }
    return false;
  };
  if (ops.empty()) return report(Group_Fault_Kind::No_Identity, 0, 0, Sym_Oper_Type{}, -1);

  // The operators by rotation (an index among the distinct rotations), each
  // once modulo whole cells.
  std::vector<Mat3i> rotations;
  std::vector<std::vector<std::size_t>> by_rotation;
  std::vector<int> rotation_of(ops.size());
  Rotation_Index index;
  auto index_of = [&](const Mat3i& r) {
    return index.find(r, static_cast<int>(rotations.size()), [&](int k) -> const Mat3i& { return rotations[k]; });
  };
  const std::vector<std::size_t> first = Held_Once(ops, std::vector<float>(ops.size(), tolerance));
  for (std::size_t k = 0; k < ops.size(); ++k)
    if (first[k] != k) return report(Group_Fault_Kind::Repeated, first[k], k, ops[k], static_cast<int>(first[k]));
  std::vector<Vec3d> t(ops.size());
  for (std::size_t k = 0; k < ops.size(); ++k) {
    t[k] = a.mod(To_Double(ops[k].Translation));
    int r = index_of(ops[k].Rotation);
    if (r < 0) {
      r = static_cast<int>(rotations.size());
      index.add(ops[k].Rotation, r);
      rotations.push_back(ops[k].Rotation);
      by_rotation.emplace_back();
    }
    rotation_of[k] = r;
    by_rotation[static_cast<std::size_t>(r)].push_back(k);
  }
  // The products of the rotations, each formed when first asked for, once
  // for each pair (-1: not held).
  const std::size_t nr = rotations.size();
  constexpr int unformed = -2;
  std::vector<Mat3i> product_rotation(nr * nr);
  std::vector<int> product_index(nr * nr, unformed);
  auto product_of = [&](std::size_t p, std::size_t q) {
    const std::size_t pq = p * nr + q;
    if (product_index[pq] == unformed) {
      Mat3i& pr = product_rotation[pq];
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
          pr[x][y] = rotations[p][x][0] * rotations[q][0][y] + rotations[p][x][1] * rotations[q][1][y] +
                     rotations[p][x][2] * rotations[q][2][y];
      product_index[pq] = index_of(pr);
    }
    return pq;
  };
  // A group, by classes of one rotation: each class is one operator and
  // its copies moved by the lattice (the pure translations the lattice's),
  // the lattice is closed and every rotation keeps it, and the product of
  // the first operators of two classes is in the class of its rotation.
  // That costs R L^2 + L^3 for R rotations and L lattice points, and R L
  // for each generator the products are closed from (below), where the
  // products of all pairs would cost (R L)^2 L.
  const std::size_t points = lattice.size() + 1;
  auto difference = [&](const Vec3d& x, const Vec3d& y) { return Vec3d{x[0] - y[0], x[1] - y[1], x[2] - y[2]}; };
  Group_Fault found;
  bool group = true;
  auto structural = [&](Group_Fault_Kind kind, std::size_t i, std::size_t j, const Sym_Oper_Type& p, int held) {
    if (group) {
      group = false;
      Group_Fault* keep = fault;
      fault = &found;
      report(kind, i, j, p, held);
      fault = keep;
    }
  };
  const int pure = index_of(TNVL_Math::Unit_Mat3i);
  if (pure < 0) return report(Group_Fault_Kind::No_Identity, 0, 0, Sym_Oper_Type{}, -1);
  for (std::size_t k : by_rotation[static_cast<std::size_t>(pure)])
    if (group && !a.lattice(t[k], lattice)) structural(Group_Fault_Kind::Translation, k, k, ops[k], -1);
  for (const std::vector<std::size_t>& same : by_rotation) {
    if (!group) break;
    if (same.size() != points) {
      structural(Group_Fault_Kind::Lattice_Points, same.front(), same.front(), ops[same.front()], -1);
      break;
    }
    for (std::size_t m : same)
      if (group && !a.lattice(difference(t[m], t[same.front()]), lattice))
        structural(Group_Fault_Kind::Offset, same.front(), m, ops[m], static_cast<int>(same.front()));
  }
  const std::size_t first_pure = by_rotation[static_cast<std::size_t>(pure)].front();
  for (std::size_t c = 0; c < lattice.size() && group; ++c)
    for (std::size_t e = c; e < lattice.size() && group; ++e) {
      const Vec3d sum{lattice[c][0] + lattice[e][0], lattice[c][1] + lattice[e][1], lattice[c][2] + lattice[e][2]};
      if (!a.lattice(a.mod(sum), lattice))
        structural(Group_Fault_Kind::Lattice, first_pure, first_pure, ops[first_pure], -1);
    }
  for (std::size_t p = 0; p < nr && group; ++p) {
    const Mat3i& r = rotations[p];
    for (const Vec3d& c : lattice) {
      Vec3d rc{};
      for (int x = 0; x < 3; ++x) rc[x] = (r[x][0] * c[0] + r[x][1] * c[1]) + r[x][2] * c[2];
      if (!a.lattice(a.mod(rc), lattice)) {
        const std::size_t i = by_rotation[p].front();
        structural(Group_Fault_Kind::Lattice, i, i, ops[i], -1);
        break;
      }
    }
  }
  // The product of the first operators of classes p and q: the fault it
  // shows (none when it is in the class of its rotation), its translation
  // and the operator of its rotation the list holds.
  enum class Held { Yes, No_Rotation, Other_Translation };
  auto class_product = [&](std::size_t p, std::size_t q, Vec3d& pt, std::size_t& held) {
    const std::size_t i = by_rotation[p].front(), j = by_rotation[q].front();
    const Mat3i& r = ops[i].Rotation;
    for (int x = 0; x < 3; ++x) pt[x] = ((r[x][0] * t[j][0] + r[x][1] * t[j][1]) + r[x][2] * t[j][2]) + t[i][x];
    pt = a.mod(pt);
    const int k = product_index[product_of(p, q)];
    if (k < 0) return Held::No_Rotation;
    held = by_rotation[static_cast<std::size_t>(k)].front();
    return a.lattice(difference(pt, t[held]), lattice) ? Held::Yes : Held::Other_Translation;
  };
  // The classes are a group when they are the closure of a few of them: the
  // generators are taken in the order of the list, each class that the
  // products of the earlier ones do not reach, and the classes reached are
  // multiplied on the right by every generator until none is new. Every
  // word of the generators is then held, and their products are words, so
  // the list is closed when every class is reached; that costs R products
  // per generator. A product not held sends the check to all pairs of
  // classes, which name the fault.
  auto generated_whole = [&] {
    std::vector<bool> reached(nr, false);
    std::vector<std::size_t> words{static_cast<std::size_t>(pure)};  // the classes reached, in order
    reached[static_cast<std::size_t>(pure)] = true;
    std::vector<std::size_t> generators, done;  // done: the words multiplied by each generator
    for (std::size_t c = 0; c < nr; ++c) {
      if (reached[c]) continue;
      generators.push_back(c);
      done.push_back(0);
      for (bool more = true; more;) {
        more = false;
        for (std::size_t g = 0; g < generators.size(); ++g)
          for (; done[g] < words.size(); ++done[g]) {
            Vec3d pt{};
            std::size_t held = 0;
            if (class_product(words[done[g]], generators[g], pt, held) != Held::Yes) return false;
            const std::size_t k = static_cast<std::size_t>(product_index[words[done[g]] * nr + generators[g]]);
            if (reached[k]) continue;
            reached[k] = true;
            words.push_back(k);
            more = true;
          }
      }
    }
    return true;
  };
  if (group && generated_whole()) return true;
  for (std::size_t p = 0; p < nr && group; ++p) {
    for (std::size_t q = 0; q < nr && group; ++q) {
      Vec3d pt{};
      std::size_t held = 0;
      const Held h = class_product(p, q, pt, held);
      if (h == Held::Yes) continue;
      const Sym_Oper_Type product{product_rotation[p * nr + q], a.to_float(pt)};
      const std::size_t i = by_rotation[p].front(), j = by_rotation[q].front();
      if (h == Held::No_Rotation)
        structural(Group_Fault_Kind::Not_Held, i, j, product, -1);
      else
        structural(Group_Fault_Kind::Translation, i, j, product, static_cast<int>(held));
    }
  }
  if (group) return true;
  if (!fault) return false;

  // What the message tells: of the products of two operators that the list
  // does not hold, the one of the shortest texts (in a list of at most 384
  // operators); else the fault the classes showed.
  std::size_t best = 0;
  if (ops.size() <= 384) {
    std::vector<std::size_t> text_length;
    for (const Sym_Oper_Type& op : ops) text_length.push_back(Get_Operator_Text(op.Rotation, op.Translation).size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const Mat3i& r = ops[i].Rotation;
      for (std::size_t j = 0; j < ops.size(); ++j) {
        const std::size_t pq =
            product_of(static_cast<std::size_t>(rotation_of[i]), static_cast<std::size_t>(rotation_of[j]));
        Vec3d pt{};
        for (int x = 0; x < 3; ++x) pt[x] = ((r[x][0] * t[j][0] + r[x][1] * t[j][1]) + r[x][2] * t[j][2]) + t[i][x];
        pt = a.mod(pt);
        int held = -1;  // an operator of the product's rotation
        if (const int pr = product_index[pq]; pr >= 0) {
          bool in_list = false;
          for (std::size_t m : by_rotation[static_cast<std::size_t>(pr)]) in_list = in_list || a.near(t[m], pt);
          if (in_list) continue;
          held = static_cast<int>(by_rotation[static_cast<std::size_t>(pr)].front());
        }
        const Sym_Oper_Type p{product_rotation[pq], a.to_float(pt)};
        const std::size_t length = text_length[i] + text_length[j] + Get_Operator_Text(p.Rotation, p.Translation).size();
        if (best == 0 || length < best) {
          best = length;
          report(held >= 0 ? Group_Fault_Kind::Translation : Group_Fault_Kind::Not_Held, i, j, p, held);
        }
      }
    }
  }
  if (best == 0) *fault = found;
  return false;
}

}  // namespace TNVL_Crystallographic_Symmetry
