// Test-only space-group expansion: operators from coordinate triplets
// ("-x+1/2,y,z+1/4") or from Hall symbols, closed under products with
// translations reduced modulo 1. Translations are held exactly in 24ths of the
// cell edge, which covers every translation of the tables (1/2, 1/3, 1/4, 1/6,
// 1/8 and the 1/12 steps of a Hall change of basis).
//
// Hall's notation (S. R. Hall, Acta Cryst. A37 (1981) 517; International
// Tables for Crystallography, Vol. B, Sect. 1.4): a lattice symbol with an
// optional leading "-" (a centre of symmetry at the origin), one to four
// matrix symbols (optional "-", rotation order, axis symbol, translation
// symbols) and an optional change of basis "(vx vy vz)" in 12ths.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace group_expansion {

using Mat = std::array<std::array<int, 3>, 3>;
using Vec = std::array<int, 3>;  // 24ths

constexpr int Unit = 24;

inline int mod_unit(int v) { return ((v % Unit) + Unit) % Unit; }

struct Op {
  Mat r{};
  Vec t{};
  auto operator<=>(const Op&) const = default;
};

inline Op normalised(Op op) {
  for (int& v : op.t) v = mod_unit(v);
  return op;
}

inline Op product(const Op& a, const Op& b) {  // a after b
  Op c;
  for (int i = 0; i < 3; ++i) {
    int t = a.t[i];
    for (int j = 0; j < 3; ++j) {
      int s = 0;
      for (int k = 0; k < 3; ++k) s += a.r[i][k] * b.r[k][j];
      c.r[i][j] = s;
      t += a.r[i][j] * b.t[j];
    }
    c.t[i] = t;
  }
  return normalised(c);
}

inline Mat identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// Closure of the generators; empty when it grows beyond `limit` operators
// (the generators do not form a finite crystallographic group).
inline std::vector<Op> close(const std::vector<Op>& generators, std::size_t limit = 400) {
  std::set<Op> group{Op{identity(), {0, 0, 0}}};
  std::vector<Op> list(group.begin(), group.end());
  for (const Op& g : generators)
    if (group.insert(normalised(g)).second) list.push_back(normalised(g));
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      for (const Op& p : {product(list[i], list[j]), product(list[j], list[i])}) {
        if (group.insert(p).second) {
          list.push_back(p);
          if (list.size() > limit) return {};
        }
      }
    }
  }
  return list;
}

// ---- coordinate triplets -----------------------------------------------------

// One component "x-y+1/2", "2x", "-y+1/4", "1/8", "0": the coefficients of
// x, y, z and the constant in 24ths. Nothing when the text is not such a sum.
inline std::optional<std::pair<Vec, int>> parse_component(std::string_view c) {
  Vec coef{0, 0, 0};
  int constant = 0;
  std::size_t i = 0;
  if (c.empty()) return std::nullopt;
  while (i < c.size()) {
    int sign = 1;
    if (c[i] == '+' || c[i] == '-') {
      sign = c[i] == '-' ? -1 : 1;
      ++i;
    }
    int num = -1;
    while (i < c.size() && std::isdigit(static_cast<unsigned char>(c[i]))) {
      num = (num < 0 ? 0 : num * 10) + (c[i] - '0');
      ++i;
    }
    if (i < c.size() && (c[i] == 'x' || c[i] == 'y' || c[i] == 'z')) {
      coef[c[i] - 'x'] += sign * (num < 0 ? 1 : num);
      ++i;
    } else if (num >= 0) {
      int den = 1;
      if (i < c.size() && c[i] == '/') {
        ++i;
        den = 0;
        while (i < c.size() && std::isdigit(static_cast<unsigned char>(c[i])))
          den = den * 10 + (c[i++] - '0');
        if (den == 0 || (Unit * num) % den != 0) return std::nullopt;
      }
      constant += sign * Unit * num / den;
    } else {
      return std::nullopt;
    }
  }
  return std::make_pair(coef, constant);
}

// "x,y+1/2,-z" as an operator; nothing when malformed.
inline std::optional<Op> parse_triplet(std::string_view text) {
  Op op;
  std::size_t start = 0;
  for (int row = 0; row < 3; ++row) {
    std::size_t end = row < 2 ? text.find(',', start) : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    auto comp = parse_component(text.substr(start, end - start));
    if (!comp) return std::nullopt;
    op.r[row] = comp->first;
    op.t[row] = comp->second;
    start = end + 1;
  }
  return op;
}

// ---- Hall symbols -------------------------------------------------------------

inline std::vector<Vec> hall_centring(char lattice) {
  switch (lattice) {
    case 'P': return {};
    case 'A': return {{0, 12, 12}};
    case 'B': return {{12, 0, 12}};
    case 'C': return {{12, 12, 0}};
    case 'I': return {{12, 12, 12}};
    case 'R': return {{16, 8, 8}, {8, 16, 16}};
    case 'F': return {{0, 12, 12}, {12, 0, 12}, {12, 12, 0}};
    default: return {{-1, -1, -1}};
  }
}

// Rotation of order n about a principal axis (0 x, 1 y, 2 z).
inline Mat principal_rotation(int n, int axis) {
  // About z; the other axes by cyclic permutation of the coordinates.
  Mat z;
  switch (n) {
    case 1: z = identity(); break;
    case 2: z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}; break;
    case 3: z = {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}; break;
    case 4: z = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}; break;
    case 6: z = {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}; break;
    default: return {};
  }
  // Coordinates relabelled so that the rotation axis becomes `axis`: the
  // plane of (first, second) of z maps onto (axis+1, axis+2).
  Mat m{};
  const int map[3] = {(axis + 1) % 3, (axis + 2) % 3, axis};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[map[i]][map[j]] = z[i][j];
  return m;
}

// Hall symbol -> full operator list (centring included); nothing when the
// symbol cannot be read or does not close.
inline std::optional<std::vector<Op>> expand_hall(std::string_view symbol) {
  std::istringstream in{std::string(symbol)};
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  if (tokens.empty()) return std::nullopt;

  // Change of basis "(vx vy vz)" at the end, in 12ths.
  Vec shift{0, 0, 0};
  auto open = std::find_if(tokens.begin(), tokens.end(), [](const std::string& t) { return t[0] == '('; });
  if (open != tokens.end()) {
    std::string joined;
    for (auto it = open; it != tokens.end(); ++it) joined += *it + " ";
    std::replace(joined.begin(), joined.end(), '(', ' ');
    std::replace(joined.begin(), joined.end(), ')', ' ');
    std::istringstream v(joined);
    for (int& s : shift) {
      if (!(v >> s)) return std::nullopt;
      s *= 2;
    }
    tokens.erase(open, tokens.end());
  }

  std::string lattice = tokens[0];
  bool centric = lattice[0] == '-';
  if (centric) lattice.erase(0, 1);
  if (lattice.size() != 1) return std::nullopt;
  std::vector<Op> generators;
  for (const Vec& c : hall_centring(lattice[0])) {
    if (c[0] < 0) return std::nullopt;
    generators.push_back({identity(), c});
  }
  if (centric) {
    Mat inv{};
    for (int i = 0; i < 3; ++i) inv[i][i] = -1;
    generators.push_back({inv, {0, 0, 0}});
  }

  int previous_order = 0;
  int previous_axis = 2;  // principal axis of the preceding rotation
  for (std::size_t k = 1; k < tokens.size(); ++k) {
    std::string_view t = tokens[k];
    std::size_t i = 0;
    bool improper = false;
    if (t[i] == '-') {
      improper = true;
      ++i;
    }
    if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
    const int order = t[i++] - '0';
    int screw = 0;
    if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) screw = t[i++] - '0';
    char axis_symbol = 0;
    if (i < t.size() && std::string_view("xyz'\"*").find(t[i]) != std::string_view::npos)
      axis_symbol = t[i++];
    Vec translation{0, 0, 0};
    for (; i < t.size(); ++i) {
      switch (t[i]) {
        case 'a': translation[0] += 12; break;
        case 'b': translation[1] += 12; break;
        case 'c': translation[2] += 12; break;
        case 'n': translation = {translation[0] + 12, translation[1] + 12, translation[2] + 12}; break;
        case 'u': translation[0] += 6; break;
        case 'v': translation[1] += 6; break;
        case 'w': translation[2] += 6; break;
        case 'd': translation = {translation[0] + 6, translation[1] + 6, translation[2] + 6}; break;
        default: return std::nullopt;
      }
    }
    // Default axes: first rotation c; a two-fold second rotation after a 2 or
    // 4 is along a, after a 3 or 6 along a-b; a three-fold third rotation is
    // along the body diagonal.
    if (axis_symbol == 0) {
      if (k == 1) axis_symbol = 'z';
      else if (k == 2 && order == 2) axis_symbol = (previous_order == 2 || previous_order == 4) ? 'x' : '\'';
      else if (k == 3 && order == 3) axis_symbol = '*';
      else if (order != 1) return std::nullopt;
    }
    Mat r;
    int axis = -1;
    if (axis_symbol == 'x' || axis_symbol == 'y' || axis_symbol == 'z') {
      axis = axis_symbol - 'x';
      r = principal_rotation(order, axis);
    } else if (axis_symbol == '*') {
      if (order != 3) return std::nullopt;
      r = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    } else if (axis_symbol == '\'' || axis_symbol == '"') {
      if (order != 2) return std::nullopt;
      // Two-fold along the face diagonal perpendicular to the preceding axis:
      // ' the difference, " the sum of the two other basis vectors.
      const int p = (previous_axis + 1) % 3, q = (previous_axis + 2) % 3;
      const int s = axis_symbol == '"' ? 1 : -1;
      r = {};
      r[p][q] = s;
      r[q][p] = s;
      r[previous_axis][previous_axis] = -1;
    } else {
      r = principal_rotation(order, 0);  // order 1: identity
    }
    if (r == Mat{}) return std::nullopt;
    if (screw != 0) {
      if (axis < 0 || screw >= order) return std::nullopt;
      translation[axis] += Unit * screw / order;
    }
    if (improper)
      for (auto& row : r)
        for (int& v : row) v = -v;
    generators.push_back({r, translation});
    if (order != 1) {
      previous_order = order;
      if (axis >= 0) previous_axis = axis;
    }
  }

  std::vector<Op> group = close(generators);
  if (group.empty()) return std::nullopt;
  if (shift != Vec{0, 0, 0}) {
    // New origin: (I, v) (R, t) (I, -v) = (R, t + v - R v).
    for (Op& op : group) {
      for (int i = 0; i < 3; ++i) {
        int rv = 0;
        for (int j = 0; j < 3; ++j) rv += op.r[i][j] * shift[j];
        op.t[i] += shift[i] - rv;
      }
      op = normalised(op);
    }
  }
  std::sort(group.begin(), group.end());
  return group;
}

}  // namespace group_expansion
