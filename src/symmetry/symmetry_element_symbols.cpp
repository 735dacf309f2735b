// Symmetry-element symbols of operators, the text of an element's location,
// and the operators that stand for the parts of a Hermann-Mauguin symbol.
//
// The analysis is that of International Tables for Crystallography, Vol. A,
// Sect. 1.2.2.4: for an operator (W, w) of order n the intrinsic (screw or
// glide) part is (1/n)(W^(n-1) + ... + W + I) w, and the element lies where
// (W, w - intrinsic) leaves points fixed.
#include <array>
#include <cmath>
#include <string>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/symmetry_elements.h"
#include "text/fixed_text.h"
#include "text/fraction_texts.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

constexpr float Value_Tolerance = 2.0e-4f;
constexpr float Identity_Tolerance = 6.0e-4f;

bool near_value(float a, float b) { return std::fabs(a - b) <= Value_Tolerance; }

// Solution set of (a) x = b: component i is point[i] + factors[i] * v(indices[i]).
struct Location {
  Vec3 point{};
  Vec3 factors{};
  Vec3i indices{};
};

Location solve(const Mat3i& a, const Vec3& b) {
  Location l;
  TNVL_Math_3D::Solve_Integer_System_3x3(a, b, l.point, l.factors, l.indices);
  return l;
}

Mat3i minus_identity(const Mat3i& r) {
  Mat3i m = r;
  for (int i = 0; i < 3; ++i) m[i][i] -= 1;
  return m;
}

Mat3i product(const Mat3i& a, const Mat3i& b) {
  return Multiply_Sym_Opers(Sym_Oper_Type{a, Vec3{}}, Sym_Oper_Type{b, Vec3{}}).Rotation;
}

Vec3 rotated(const Mat3i& r, const Vec3& v) { return Apply_Sym_Oper(Sym_Oper_Type{r, Vec3{}}, v); }

Vec3 negated(const Vec3& v) { return {-v[0], -v[1], -v[2]}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The location of the element whose points (W, w) leaves fixed.
Location fixed_points(const Mat3i& r, const Vec3& w) { return solve(minus_identity(r), negated(w)); }

std::string location_text(const Location& l) {
  return Format_Element_Location(l.point, l.factors, l.indices);
}

std::string vector_text(const Vec3& v) { return Format_Element_Location(v, Vec3{}, Vec3i{}); }

// "+" or "-": the sense of rotation of (r, t) about the axis `axis`. Two
// points A and B of the axis give its direction; a point C off the axis and
// its image C' give the turn, whose sign is that of det(B-A, C-A, C'-A). For
// a rotoinversion the proper part -W turns the other way round.
char sense_of_rotation(const Mat3i& r, const Vec3& t, const Location& axis, bool proper) {
  Vec3 a{0.0f, 0.0f, 0.0f}, b{1.0f, 1.0f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    const int k = axis.indices[i];
    if (k < 1 || k > 3) {
      a[i] = b[i] = axis.point[i];
    } else {
      a[i] = axis.point[i] + axis.factors[i] * a[k - 1];
      b[i] = axis.point[i] + axis.factors[i] * b[k - 1];
    }
  }
  // C is perpendicular to B as a vector, built from the first positive
  // component of B (or, failing one, the first non-zero one): the choice
  // depends on the axis alone, never on an earlier call.
  int j = -1;
  for (int i = 0; i < 3 && j < 0; ++i)
    if (b[i] > Value_Tolerance) j = i;
  for (int i = 0; i < 3 && j < 0; ++i)
    if (std::fabs(b[i]) > Value_Tolerance) j = i;
  Vec3 c{};
  switch (j) {
    case 0: c = {(0.7f * b[1] * b[1] + 0.5f * b[2] * b[2]) / -b[0], 0.7f * b[1], 0.5f * b[2]}; break;
    case 1: c = {0.5f * b[0], (0.5f * b[0] * b[0] + 0.7f * b[2] * b[2]) / -b[1], 0.7f * b[2]}; break;
    case 2: c = {0.5f * b[0], 0.7f * b[1], (0.5f * b[0] * b[0] + 0.7f * b[1] * b[1]) / -b[2]}; break;
    default: break;
  }
  constexpr std::array<float, 3> lift = {0.5f, 1.0f, 1.5f};
  for (int i = 0; i < 3; ++i)
    if (near_value(c[i], a[i])) c[i] = c[i] * c[i] + lift[i];
  Vec3 image = rotated(r, c);
  for (int i = 0; i < 3; ++i) image[i] += t[i];
  const Mat3 m = {minus(b, a), minus(c, a), minus(image, a)};
  const float d = TNVL_Math_3D::Compute_Determinant_3x3(m);
  if (proper) return d > 0.0f ? '+' : '-';
  return d > 0.0f ? '-' : '+';
}

// The letter of a glide plane of glide vector g.
char glide_letter(const Vec3& g) {
  auto is = [&](float x, float y, float z) { return near_value(g[0], x) && near_value(g[1], y) && near_value(g[2], z); };
  char letter = 'g';
  if (is(0.5f, 0.0f, 0.0f)) letter = 'a';
  if (is(0.0f, 0.5f, 0.0f)) letter = 'b';
  if (is(0.0f, 0.0f, 0.5f)) letter = 'c';
  constexpr std::array<Vec3, 7> n_vectors = {{{0.5f, 0.5f, 0.0f},
                                              {0.0f, 0.5f, 0.5f},
                                              {0.5f, 0.0f, 0.5f},
                                              {0.5f, 0.5f, 0.5f},
                                              {-0.5f, 0.5f, 0.5f},
                                              {0.5f, -0.5f, 0.5f},
                                              {0.5f, 0.5f, -0.5f}}};
  for (const Vec3& v : n_vectors)
    if (is(v[0], v[1], v[2])) letter = 'n';

  // Diamond glides: the vector reduced into (-1/2, 1/2]; "q" stands for
  // 1/4, "e" for either sign of it, "m" for -1/4.
  Vec3 h;
  for (int i = 0; i < 3; ++i) {
    const float y = g[i] + 10.0f;
    h[i] = y - std::trunc(y);
    if (h[i] > 0.5f) h[i] -= 1.0f;
  }
  auto matches = [&](char p, float x) {
    switch (p) {
      case '0': return near_value(x, 0.0f);
      case 'q': return near_value(x, 0.25f);
      case 'm': return near_value(x, -0.25f);
      default: return near_value(std::fabs(x), 0.25f);  // 'e'
    }
  };
  constexpr std::array<std::string_view, 9> d_patterns = {"qe0", "0qe", "e0q", "qqe", "eqq",
                                                          "qeq", "mqe", "emq", "qem"};
  for (std::string_view p : d_patterns)
    if (matches(p[0], h[0]) && matches(p[1], h[1]) && matches(p[2], h[2])) letter = 'd';
  return letter;
}

// Rotation orders by rotation type: the number of powers that sum to the
// intrinsic part.
int order_of(int type) { return type < 0 ? -type : type; }

std::string element_symbol(const Mat3i& r, const Vec3& t) {
  const int type = Get_Rotation_Type(r);
  switch (type) {
    case 1: {
      if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) <= Identity_Tolerance) return "1";
      return "t (" + vector_text(t) + ")";
    }
    case -1:
      return "-1 " + vector_text(Vec3{0.5f * t[0], 0.5f * t[1], 0.5f * t[2]});
    case -2: {
      Vec3 s = rotated(r, t);
      for (int i = 0; i < 3; ++i) s[i] += t[i];
      if (std::fabs(s[0]) <= Value_Tolerance && std::fabs(s[1]) <= Value_Tolerance && std::fabs(s[2]) <= Value_Tolerance)
        return "m " + location_text(fixed_points(r, t));
      const Vec3 g{0.5f * s[0], 0.5f * s[1], 0.5f * s[2]};
      const std::string location = location_text(fixed_points(r, minus(t, g)));
      const char letter = glide_letter(g);
      if (letter == 'a' || letter == 'b' || letter == 'c') return std::string(1, letter) + " " + location;
      return std::string(1, letter) + " (" + vector_text(g) + ") " + location;
    }
    case 2: case 3: case 4: case 6: {
      const int n = order_of(type);
      Vec3 w = t;
      Mat3i power = r;
      for (int k = 1; k < n; ++k) {
        const Vec3 p = rotated(power, t);
        for (int i = 0; i < 3; ++i) w[i] += p[i];
        power = product(r, power);
      }
      const std::string order = std::to_string(n);
      if (std::fabs(w[0]) <= Value_Tolerance && std::fabs(w[1]) <= Value_Tolerance && std::fabs(w[2]) <= Value_Tolerance) {
        const Location axis = fixed_points(r, t);
        const std::string sense = n == 2 ? "" : std::string(1, sense_of_rotation(r, t, axis, true));
        return order + sense + " " + location_text(axis);
      }
      const float inv_n = 1.0f / static_cast<float>(n);
      const Vec3 v{w[0] * inv_n, w[1] * inv_n, w[2] * inv_n};
      const Location axis = fixed_points(r, minus(t, v));
      const std::string sense = n == 2 ? "" : std::string(1, sense_of_rotation(r, t, axis, true));
      return order + sense + " (" + vector_text(v) + ") " + location_text(axis);
    }
    case -3: case -4: case -6: {
      const Location point = fixed_points(r, t);
      Vec3 rt = rotated(r, t);
      for (int i = 0; i < 3; ++i) rt[i] += t[i];
      const Location axis = solve(minus_identity(product(r, r)), negated(rt));
      const char sense = sense_of_rotation(r, t, axis, false);
      return std::to_string(type) + sense + " " + location_text(axis) + "; " +
             Format_Element_Location(point.point, Vec3{}, Vec3i{});
    }
    default:
      return {};
  }
}

}  // namespace

std::string Format_Element_Location(const Vec3& point, const Vec3& factors, const Vec3i& indices,
                                    std::size_t length) {
  using TNVL_String_Tools::Format_Fraction;
  Vec3 d = factors;
  for (int i = 0; i < 3; ++i) {
    if (Format_Fraction(factors[i]).find("1/2") != std::string::npos) {
      d = {2.0f * factors[0], 2.0f * factors[1], 2.0f * factors[2]};
      break;
    }
  }
  auto drop_plus = [](std::string s) {
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    return s;
  };
  constexpr std::string_view letters = "xyz";
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) <= Value_Tolerance) {
      text += drop_plus(Format_Fraction(point[i]));
    } else {
      std::string c = Format_Fraction(d[i]);
      if (std::fabs(std::fabs(d[i]) - 1.0f) <= Value_Tolerance) {
        if (c.rfind("+1", 0) == 0)
          c.erase(0, 2);
        else if (c.rfind("-1", 0) == 0)
          c = "-";
      } else {
        c = drop_plus(c);
      }
      text += c;
      if (indices[i] >= 1 && indices[i] <= 3) text += letters[indices[i] - 1];
      // A shift too small for any fraction is no shift ("x", not "x+0").
      if (std::fabs(point[i]) > Value_Tolerance) text += Format_Fraction(point[i]);
    }
    if (i < 2) text += ',';
  }
  return TNVL_Text::cut(TNVL_String_Tools::Remove_Blanks(text), length);
}

std::string Get_Symmetry_Element_Symbol(const Mat3i& rotation, const Vec3& translation,
                                        std::size_t length) {
  Reset_Symmetry_Error();
  return TNVL_Text::cut(element_symbol(rotation, translation), length);
}

std::string Get_Symmetry_Element_Symbol(const Sym_Oper_Type& op, std::size_t length) {
  return Get_Symmetry_Element_Symbol(op.Rotation, op.Translation, length);
}

std::string Get_Symmetry_Element_Symbol(std::string_view text, std::size_t length) {
  Mat3i r{};
  Vec3 t{};
  Read_Operator_Text(text, 1, r, t);
  if (Symmetry_Error_Flag) return {};
  return Get_Symmetry_Element_Symbol(r, t, length);
}

void Get_Generators_From_HM_Symbol(const Space_Group_Type& group, std::vector<std::string>& texts,
                                   std::vector<int>& indices, int& count) {
  // The symbol without its lattice letter and origin or axes choice.
  std::string s(TNVL_Text::trim(group.HM_Symbol.size() > 1 ? std::string_view(group.HM_Symbol).substr(1)
                                                           : std::string_view()));
  s = TNVL_Text::cut(s, 20);
  if (const std::size_t colon = s.find(':'); colon != std::string::npos) s.erase(colon);

  // Parts: the first two words and the rest, each split at "/".
  std::vector<std::string> parts;
  auto add_word = [&](std::string_view word) {
    word = TNVL_Text::trim(word);
    const std::size_t slash = word.find('/');
    for (std::string_view part : {word.substr(0, slash), slash == std::string_view::npos
                                                             ? std::string_view()
                                                             : word.substr(slash + 1)}) {
      part = TNVL_Text::trim(part);
      if (!part.empty() && part[0] != '1') parts.emplace_back(TNVL_Text::cut(part, 6));
    }
  };
  std::string_view rest = TNVL_Text::trim(s);
  for (int w = 0; w < 2 && !rest.empty(); ++w) {
    const std::size_t blank = rest.find(' ');
    add_word(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : TNVL_Text::trim(rest.substr(blank));
  }
  if (!rest.empty()) add_word(rest);

  // Screw axes stand for their rotation order.
  for (std::string& p : parts) {
    constexpr std::array<std::string_view, 11> screws = {"21", "31", "32", "41", "42", "43",
                                                         "61", "62", "63", "64", "65"};
    for (std::string_view sc : screws)
      if (p == sc) p = std::string(1, sc[0]);
  }

  count = static_cast<int>(parts.size());
  indices.assign(parts.size(), 0);
  texts.assign(parts.size(), std::string());
  std::vector<bool> used(parts.size(), false);
  int found = 0;
  const int n = std::min<int>(group.Multiplicity, static_cast<int>(group.Sym_Op_Texts.size()));
  for (int k = 2; k <= n && found < count; ++k) {
    const std::string symbol = Get_Symmetry_Element_Symbol(group.Sym_Op_Texts[k - 1], 60);
    const std::string word(TNVL_Text::trim(symbol).substr(0, TNVL_Text::trim(symbol).find(' ')));
    if (word.empty()) continue;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (used[p] || word.find(parts[p]) == std::string::npos) continue;
      used[p] = true;
      indices[p] = k;
      ++found;
      break;
    }
  }
  for (std::size_t p = 0; p < parts.size(); ++p)
    if (indices[p] > 0) texts[p] = TNVL_Text::cut(group.Sym_Op_Texts[indices[p] - 1], Operator_Text_Length);
  Reset_Symmetry_Error();
}

}  // namespace TNVL_Crystallographic_Symmetry
