// Closure of the generators of a space group into its reduced operators:
// one operator per coset of the lattice translations and, in a centric
// group, one of each pair (W, -W). Translations are held as integers in
// twelfths of a cell edge (or in the finer units of translations in eighths
// or 24ths), kept in 0..D-1, so that the comparisons are exact.
#include <array>
#include <string>

#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "text/format.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

struct Table_Entry {
  Mat3i r{};
  Vec3i t{};
  bool operator==(const Table_Entry&) const = default;
};

// Rotation coefficients beyond this belong to no crystallographic group in
// any usable basis; the products of such generators would grow without bound.
constexpr long long Max_Coefficient = 1000000;

bool product_failed() {
  Set_Symmetry_Error(" Error in generators");
  return false;
}

// The translation rules of one lattice (index 1 P .. 8 Z), on a grid of D
// units per cell edge (D a multiple of 12; the rules are written in
// twelfths, s = D / 12 of these units each).
class Lattice_Rules {
 public:
  Lattice_Rules(int index, std::span<const Vec3i> z, int denominator)
      : index_(index), z_(z), d_(denominator), s_(denominator / 12) {}

  int mod(int v) const { return ((v % d_) + d_) % d_; }
  Vec3i mod(const Vec3i& v) const { return {mod(v[0]), mod(v[1]), mod(v[2])}; }
  int units(float x) const { return mod(Translation_Units(x, d_)); }
  float fraction(int v) const { return static_cast<float>(v) / static_cast<float>(d_); }

  // a * b as augmented matrices, the translation brought into 0..D-1. False
  // when a coefficient of the product exceeds Max_Coefficient.
  bool product(const Table_Entry& a, const Table_Entry& b, Table_Entry& out) const {
    for (int i = 0; i < 3; ++i) {
      const long long a0 = a.r[i][0], a1 = a.r[i][1], a2 = a.r[i][2];
      for (int j = 0; j < 3; ++j) {
        const long long c = a0 * b.r[0][j] + a1 * b.r[1][j] + a2 * b.r[2][j];
        if (c > Max_Coefficient || c < -Max_Coefficient) return false;
        out.r[i][j] = static_cast<int>(c);
      }
      const long long t = a0 * b.t[0] + a1 * b.t[1] + a2 * b.t[2] + a.t[i];
      out.t[i] = static_cast<int>(((t % d_) + d_) % d_);
    }
    return true;
  }

  // Subtracts at most one centring vector; true when it did. For lattice Z
  // the translation becomes the representative of smallest component sum
  // among t minus each centring vector.
  bool reduce(Vec3i& t) const {
    const int h = 6 * s_, third = 4 * s_, two_thirds = 8 * s_;
    auto sub = [&](int a, int b, int c) {
      t = {t[0] - a, t[1] - b, t[2] - c};
      return true;
    };
    switch (index_) {
      case 2: return t[1] >= h && t[2] >= h ? sub(0, h, h) : false;
      case 3: return t[0] >= h && t[2] >= h ? sub(h, 0, h) : false;
      case 4: return t[0] >= h && t[1] >= h ? sub(h, h, 0) : false;
      case 5: return t[0] >= h && t[1] >= h && t[2] >= h ? sub(h, h, h) : false;
      case 6:
        if (t[0] >= two_thirds) return t[1] >= third && t[2] >= third ? sub(two_thirds, third, third) : false;
        if (t[0] >= third) return t[1] >= two_thirds && t[2] >= two_thirds ? sub(third, two_thirds, two_thirds) : false;
        return false;
      case 7:
        if (t[1] >= h && t[2] >= h) return sub(0, h, h);
        if (t[1] >= h && t[0] >= h) return sub(h, h, 0);
        if (t[1] < h && t[0] >= h && t[2] >= h) return sub(h, 0, h);
        return false;
      case 8: {
        bool made = false;
        for (const Vec3i& c : z_) {
          const Vec3i cand = mod(Vec3i{t[0] - c[0], t[1] - c[1], t[2] - c[2]});
          if (cand[0] + cand[1] + cand[2] < t[0] + t[1] + t[2]) {
            t = cand;
            made = true;
          }
        }
        return made;
      }
      default: return false;
    }
  }

  // The power rule: the reduction was made and left no translation.
  bool drops(const Vec3i& t, bool made) const {
    if (!made) return false;
    switch (index_) {
      case 2: return t[1] == 0 && t[2] == 0;
      case 3: return t[0] == 0 && t[2] == 0;
      case 4: return t[0] == 0 && t[1] == 0;
      default: return t[0] == 0 && t[1] == 0 && t[2] == 0;
    }
  }

  // A sum or difference of two translations (0..D-1) that counts as a
  // lattice translation.
  bool pattern(const Vec3i& v) const {
    const int h = 6 * s_;
    const bool zero = v[0] == 0 && v[1] == 0 && v[2] == 0;
    switch (index_) {
      case 2: return (v[1] == h && v[2] == h) || (v[1] == 0 && v[2] == 0);
      case 3: return (v[0] == h && v[2] == h) || (v[0] == 0 && v[2] == 0);
      case 4: return (v[0] == h && v[1] == h) || (v[0] == 0 && v[1] == 0);
      case 5: return zero || (v[0] == h && v[1] == h && v[2] == h);
      case 6:
        return zero || v == Vec3i{8 * s_, 4 * s_, 4 * s_} || v == Vec3i{4 * s_, 8 * s_, 8 * s_};
      case 7: {
        int halves = 0, zeros = 0;
        for (int x : v) {
          halves += x == h;
          zeros += x == 0;
        }
        return halves >= 2 || zeros >= 2;
      }
      case 8:
        if (zero) return true;
        for (const Vec3i& c : z_)
          if (mod(c) == v) return true;
        return false;
      default: return false;
    }
  }

 private:
  int index_;
  std::span<const Vec3i> z_;
  int d_;
  int s_;
};

// The table with its inversion bookkeeping.
class Closure_Table {
 public:
  Closure_Table(const Lattice_Rules& rules, bool inversion_known, const Vec3i& tau)
      : rules_(rules), inversion_known_(inversion_known), tau_(tau) {}

  int size() const { return n_; }
  const Table_Entry& operator[](int k) const { return e_[k]; }
  bool inversion_found() const { return inversion_found_; }
  bool inconsistent() const { return inconsistent_; }
  const Vec3i& tau() const { return tau_; }

  void append(const Table_Entry& w) { e_[n_++] = w; }

  bool identical(const Table_Entry& w) const {
    for (int m = 0; m < n_; ++m)
      if (e_[m] == w) return true;
    return false;
  }

  // Same rotation as an entry and a translation equal to it modulo the
  // lattice (sum tested before difference), or identical.
  bool present(const Table_Entry& w) const {
    for (int m = 0; m < n_; ++m) {
      if (e_[m].r != w.r) continue;
      if (e_[m].t == w.t) return true;
      const Vec3i s = rules_.mod(Vec3i{w.t[0] + e_[m].t[0], w.t[1] + e_[m].t[1], w.t[2] + e_[m].t[2]});
      const Vec3i d = rules_.mod(Vec3i{w.t[0] - e_[m].t[0], w.t[1] - e_[m].t[1], w.t[2] - e_[m].t[2]});
      if (rules_.pattern(s) || rules_.pattern(d)) return true;
    }
    return false;
  }

  // True when an entry has the opposite rotation: w is then that entry times
  // the inversion (-1, tW + tm), which the first such product reveals. A
  // product that implies another centre than the one known marks the
  // generators as inconsistent.
  bool partner(const Table_Entry& w) {
    const Mat3i minus = TNVL_Math::Negated(w.r);
    for (int m = 0; m < n_; ++m) {
      if (e_[m].r != minus) continue;
      Vec3i implied = rules_.mod(Vec3i{w.t[0] + e_[m].t[0], w.t[1] + e_[m].t[1], w.t[2] + e_[m].t[2]});
      rules_.reduce(implied);
      if (!inversion_known_) {
        inversion_known_ = true;
        inversion_found_ = true;
        tau_ = implied;
      } else {
        const Vec3i d = rules_.mod(Vec3i{implied[0] - tau_[0], implied[1] - tau_[1], implied[2] - tau_[2]});
        if (!rules_.pattern(d) && d != Vec3i{0, 0, 0}) inconsistent_ = true;
      }
      return true;
    }
    return false;
  }

 private:
  const Lattice_Rules& rules_;
  std::array<Table_Entry, Max_Closure_Operators> e_{};
  int n_ = 0;
  bool inversion_known_;
  bool inversion_found_ = false;
  bool inconsistent_ = false;
  Vec3i tau_;
};

}  // namespace

bool Close_Generator_Table(int& system, int& centric, int lattice_index, int& num_ops,
                           std::span<Mat3i> rotations, std::span<Vec3> translations,
                           std::string& lattice_symbol, Vec3& centre,
                           std::span<const Vec3i> centring_units, int denominator) {
  const int n = std::max(num_ops, 0);
  if (n + 1 > Max_Closure_Operators) {
    Set_Symmetry_Error(" Dimension of Table exceeded (I)" + std::string(Group_Size_Text));
    return false;
  }
  const Lattice_Rules rules(lattice_index, centring_units, denominator);

  // An inversion given among the generators is known from the start.
  Vec3i tau{0, 0, 0};
  if (centric == 0)
    tau = rules.mod(Vec3i{Translation_Units(2.0f * centre[0], denominator),
                          Translation_Units(2.0f * centre[1], denominator),
                          Translation_Units(2.0f * centre[2], denominator)});
  Closure_Table table(rules, centric != 1, tau);

  // 1. The identity, then the generators.
  table.append({TNVL_Math::Unit_Mat3i, {0, 0, 0}});
  for (int k = 0; k < n; ++k) {
    Table_Entry g;
    g.r = rotations[k];
    for (int i = 0; i < 3; ++i) g.t[i] = rules.units(translations[k][i]);
    table.append(g);
  }

  // 2. Powers of each generator.
  for (int g = 1; g <= n; ++g) {
    const Table_Entry gen = table[g];
    const int type = Get_Rotation_Type(gen.r);
    const int order = type == -1 ? 2 : type == -3 ? 6 : std::abs(type);
    Table_Entry w{TNVL_Math::Unit_Mat3i, {0, 0, 0}};
    for (int p = 1; p < order; ++p) {
      Table_Entry next;  // the running power keeps its own translation
      if (!rules.product(w, gen, next)) return product_failed();
      w = next;
      if (table.identical(w)) continue;
      Table_Entry cand = w;
      const bool made = rules.reduce(cand.t);
      if (rules.drops(cand.t, made)) continue;
      if (table.present(cand) || table.partner(cand)) continue;
      if (table.size() >= Max_Closure_Operators) {
        Set_Symmetry_Error(" Dimension of Table exceeded (I)" + std::string(Group_Size_Text));
        return false;
      }
      table.append(cand);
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
          Table_Entry w;
          if (!rules.product(table[i], table[j], w)) return product_failed();
          rules.reduce(w.t);
          if (table.present(w) || table.partner(w)) continue;
          if (table.size() >= Max_Closure_Operators) {
            Set_Symmetry_Error(" Dimension of Table exceeded (II): " +
                               TNVL_Format::I(table.size() + 1, 5) + std::string(Group_Size_Text));
            return false;
          }
          table.append(w);
          added = true;
        }
      }
    }
  }
  if (table.inconsistent()) {
    Set_Symmetry_Error(" Error in generators");
    return false;
  }

  // 4. Output in table order.
  const int total = table.size();
  for (int k = 0; k < total; ++k) {
    rotations[k] = table[k].r;
    for (int i = 0; i < 3; ++i) translations[k][i] = rules.fraction(table[k].t[i]);
  }
  num_ops = total;

  // 5. An inversion that arose as a product.
  if (table.inversion_found() && centric == 1) {
    const Vec3i& t = table.tau();
    if (t == Vec3i{0, 0, 0}) {
      centric = 2;
    } else {
      centric = 0;
      for (int i = 0; i < 3; ++i) centre[i] = 0.5f * rules.fraction(t[i]);
    }
  }

  // 6-7. Crystal system and lattice symbol.
  char family = ' ';
  Get_Crystal_System_From_Rotations(total, std::span<const Mat3i>(rotations.data(), total), system,
                                    family);
  lattice_symbol.assign(2, ' ');
  lattice_symbol[0] = family;  // left blank when a rotation is not crystallographic
  if (lattice_index >= 1 && lattice_index <= 8) lattice_symbol[1] = Lattice_Letters[lattice_index - 1];
  return true;
}

}  // namespace TNVL_Crystallographic_Symmetry
