// The Hall-symbol interpreter: the reduced operators of a space group from
// its Hall symbol (S. R. Hall, Acta Cryst. A37 (1981) 517; International
// Tables for Crystallography, Vol. B, section 1.4). The symbol's translations
// are twelfths of a cell edge; its parts are closed by the module's closure.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

constexpr int Max_Hall_Operators = 24;
constexpr std::string_view Hall_Lattices = "PABCIRF";

// Axis codes: 1 x, 2 y, 3 z, 4 ' (first face diagonal), 5 " (second face
// diagonal), 6 * (body diagonal).
int axis_code(char c) {
  switch (c) {
    case 'X': return 1;
    case 'Y': return 2;
    case 'Z': return 3;
    case '\'': return 4;
    case '"': return 5;
    case '*': return 6;
    default: return 0;
  }
}

// Translation symbols in twelfths.
bool translation_symbol(char c, Vec3i& v) {
  switch (c) {
    case 'A': v = {6, 0, 0}; return true;
    case 'B': v = {0, 6, 0}; return true;
    case 'C': v = {0, 0, 6}; return true;
    case 'N': v = {6, 6, 6}; return true;
    case 'U': v = {3, 0, 0}; return true;
    case 'V': v = {0, 3, 0}; return true;
    case 'W': v = {0, 0, 3}; return true;
    case 'D': v = {3, 3, 3}; return true;
    default: return false;
  }
}

// The proper rotation of an order and axis; the face-diagonal 2-folds are
// referred to the principal axis (the axis of the first generator).
bool hall_rotation(int order, int axis, int principal, Mat3i& r) {
  using M = Mat3i;
  switch (order) {
    case 1:
      if (axis < 1 || axis > 3) return false;
      r = M{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      return true;
    case 2:
      switch (axis) {
        case 1: r = M{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}; return true;
        case 2: r = M{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}; return true;
        case 3: r = M{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}; return true;
        case 4:
          if (principal == 1) { r = M{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}; return true; }
          if (principal == 2) { r = M{{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}; return true; }
          if (principal == 3 || principal == 6) {
            r = M{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};
            return true;
          }
          return false;
        case 5:
          if (principal == 1) { r = M{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}; return true; }
          if (principal == 2) { r = M{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}; return true; }
          if (principal == 3) { r = M{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}; return true; }
          return false;
        default: return false;
      }
    case 3:
      switch (axis) {
        case 1: r = M{{{1, 0, 0}, {0, 0, -1}, {0, 1, -1}}}; return true;
        case 2: r = M{{{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}; return true;
        case 3: r = M{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}; return true;
        case 6: r = M{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}; return true;
        default: return false;
      }
    case 4:
      switch (axis) {
        case 1: r = M{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}; return true;
        case 2: r = M{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}; return true;
        case 3: r = M{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}; return true;
        default: return false;
      }
    case 6:
      switch (axis) {
        case 1: r = M{{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}}; return true;
        case 2: r = M{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}; return true;
        case 3: r = M{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}; return true;
        default: return false;
      }
    default:
      return false;
  }
}

struct Generator {
  int order = 0;  // 1, 2, 3, 4, 6
  int axis = 0;
  Mat3i rotation{};
  Vec3i translation{};  // twelfths, not yet reduced
};

int mod12(int t) { return ((t % 12) + 12) % 12; }
Vec3i mod12(const Vec3i& t) { return {mod12(t[0]), mod12(t[1]), mod12(t[2])}; }

// A malformed symbol: the flag alone, as for the other faults of its tokens.
void fail() {
  Symmetry_Error_Flag = true;
  Symmetry_Error_Message.clear();
}

using TNVL_Text::is_digit;
using TNVL_Text::upper;

// An origin shift written without blanks, "(00-1)": one component per digit
// with its sign.
std::string spaced_shift(std::string_view inner) {
  if (inner.find_first_of(" ,") != std::string_view::npos) return std::string(inner);
  std::string out;
  for (char c : inner) {
    if (!out.empty() && out.back() != '-') out += ' ';
    out += c;
  }
  return out;
}

// The change of basis of a Hall symbol, the text between its parentheses:
// three numbers of twelfths ("0 0 -1") or an operator ("x+1/4,y,z", whose
// decimals set the tolerance of the closure). Only a change of origin is
// read: false for another operator, with the message set, and for a
// malformed text (two or four numbers too), with the flag alone.
bool read_change_of_basis(std::string_view inner, Vec3& shift, float& tolerance) {
  shift = Vec3{};
  if (inner.find(',') != std::string_view::npos) {
    Mat3i rotation{};
    float uncertainty = 0.0f;
    Read_Written_Operator(inner, rotation, shift, uncertainty);
    tolerance = Translation_Tolerance(uncertainty);
    if (Symmetry_Error_Flag) {
      fail();
      return false;
    }
    if (rotation != Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
      Set_Symmetry_Error(" Only a change of origin is read in a Hall symbol, not (" + std::string(inner) + ")");
      return false;
    }
    return true;
  }
  int nv = 0;
  std::size_t i = 0;
  while (i < inner.size()) {
    if (inner[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t j = i;
    bool negative = false;
    if (inner[j] == '-') {
      negative = true;
      ++j;
    }
    const std::size_t digits = j;
    int value = 0;
    while (j < inner.size() && inner[j] >= '0' && inner[j] <= '9' && j - digits < 4)
      value = 10 * value + (inner[j++] - '0');
    if (j == digits || (j < inner.size() && inner[j] != ' ') || nv == 3) {
      fail();
      return false;
    }
    shift[nv++] = static_cast<float>(negative ? -value : value) / 12.0f;
    i = j;
  }
  // Three numbers, one for each axis.
  if (nv != 3) fail();
  return nv == 3;
}

}  // namespace

std::string Spaced_Hall_Symbol(std::string_view symbol) {
  const std::string_view s = TNVL_Text::trim(symbol);
  std::size_t i = 0;
  std::string out;
  const bool centric = i < s.size() && s[i] == '-';
  if (centric) out += s[i++];
  if (i >= s.size() || Hall_Lattices.find(upper(s[i])) == std::string_view::npos)
    return std::string(symbol);
  const bool screws = !centric && upper(s[i]) == 'P';  // where Hall's symbols write screw digits
  out += s[i++];

  // Where the scan stands within the current part.
  enum class At { Lattice, Blank, Minus, Order, Axis, Rest } at = At::Lattice;
  int order = 0;
  bool proper = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    const char u = upper(c);
    if (c == ' ') {
      out += c;
      at = At::Blank;
      continue;
    }
    if (c == '(') {
      const std::size_t close = s.find(')', i);
      const std::size_t end = close == std::string_view::npos ? s.size() : close;
      if (out.back() != ' ') out += ' ';
      out += '(' + spaced_shift(s.substr(i + 1, end - i - 1));
      if (close != std::string_view::npos) out += ')';
      i = end;
      at = At::Rest;
      continue;
    }
    bool starts = false;  // c begins a rotation part not separated by a blank
    if (c == '-') {
      starts = at != At::Blank;
    } else if (is_digit(c) && at != At::Blank && at != At::Minus) {
      const int d = c - '0';
      // An axis symbol never follows a screw digit: "P32"" is "P 3 2"".
      constexpr std::string_view axes = "XYZ'\"*";
      const bool axis_next = i + 1 < s.size() && axes.find(upper(s[i + 1])) != std::string_view::npos;
      const bool screw = screws && proper && (at == At::Order || at == At::Axis) && d < order &&
                         !axis_next && (order == 3 || order == 6 || (order == 4 && d != 2));
      starts = at == At::Lattice || (!screw && (d == 2 || (d == 3 && order == 2)));
    }
    if (starts) out += ' ';
    out += c;
    if (c == '-') {
      at = At::Minus;
    } else if (is_digit(c) && (starts || at == At::Blank || at == At::Minus)) {
      proper = at != At::Minus;
      order = c - '0';
      at = At::Order;
    } else if (at == At::Order && (u == 'X' || u == 'Y' || u == 'Z')) {
      at = At::Axis;
    } else {
      at = At::Rest;
    }
  }
  return out;
}

namespace {

// The interpreter on the work text (upper case, left-adjusted).
void interpret_text(int& system, int& centric, int& lattice_index, int& num_ops,
                    std::span<Mat3i> rotations, std::span<Vec3> translations,
                    std::string& lattice_symbol, Vec3& centre, int& num_generators,
                    const std::string& w, float& tolerance) {
  tolerance = Exact_Translation_Tolerance;
  system = 0;
  centric = 1;
  lattice_index = 0;
  num_ops = 0;
  std::fill(rotations.begin(), rotations.end(), Mat3i{});
  std::fill(translations.begin(), translations.end(), Vec3{});
  lattice_symbol.clear();
  centre = Vec3{};
  num_generators = 1;
  Reset_Symmetry_Error();
  if (rotations.size() < Max_Hall_Operators || translations.size() < Max_Hall_Operators) {
    Set_Symmetry_Error(" Operator arrays too small for a Hall symbol (24 operators)");
    return;
  }

  std::size_t len = TNVL_Text::len_trim(w);

  // A change of basis, the last part: "(0 0 -1)" or "(x+1/4,y,z)". It is
  // applied to the whole group once the table is built.
  const std::size_t paren = w.find('(');
  bool malformed = false;
  std::string_view change_of_basis;
  if (paren != std::string::npos && paren < len) {
    if (paren == 0 || w[paren - 1] != ' ' || w[len - 1] != ')') malformed = true;
    change_of_basis = std::string_view(w).substr(paren + 1, len >= paren + 2 ? len - paren - 2 : 0);
    len = paren > 0 ? paren - 1 : 0;
  }

  // Inversion: a leading "-" puts it at the origin; otherwise a last "-1"
  // token, with its translation, is cut off the symbol.
  std::size_t lat = 0;
  if (len > 0 && w[0] == '-') {
    centric = 2;
    lat = 1;
  } else {
    const std::string_view region = std::string_view(w).substr(0, len);
    const std::size_t k = region.rfind("-1");
    if (k != std::string_view::npos) {
      std::size_t end = w.find(' ', k);
      if (end == std::string::npos || end > len) end = len;
      if (k == 0 || w[k - 1] != ' ' || end != len) malformed = true;  // not the last token
      Vec3i v{};
      for (std::size_t i = k + 2; i < end; ++i) {
        Vec3i s;
        if (translation_symbol(w[i], s)) {
          for (int c = 0; c < 3; ++c) v[c] += s[c];
        } else {
          malformed = true;
        }
      }
      v = mod12(v);
      for (int c = 0; c < 3; ++c) centre[c] = static_cast<float>(v[c]) / 24.0f;
      centric = v == Vec3i{} ? 2 : 0;
      len = k > 0 ? k - 1 : 0;
    }
  }

  const char lattice = lat < len ? w[lat] : ' ';
  const std::size_t li = Hall_Lattices.find(lattice);
  if (lattice == ' ' || li == std::string_view::npos) {
    lattice_index = 0;
    Set_Symmetry_Error(" IBRAVL is Equal Zero");
    return;
  }
  lattice_index = static_cast<int>(li) + 1;
  if (malformed) return fail();
  Vec3 shift{};
  float shift_tolerance = Exact_Translation_Tolerance;
  if (paren != std::string::npos && !read_change_of_basis(change_of_basis, shift, shift_tolerance)) return;
  // The group check of the construction compares within the same tolerance.
  tolerance = shift_tolerance;

  // Tokens, separated by single blanks.
  std::vector<Generator> gens;
  std::size_t pos = lat + 1;
  if (pos < len) {
    if (w[pos] != ' ') return fail();
    ++pos;
  }
  while (pos < len) {
    if (w[pos] == ' ') return fail();  // two blanks in a row
    std::size_t end = w.find(' ', pos);
    if (end == std::string::npos || end > len) end = len;
    const std::string_view token = std::string_view(w).substr(pos, end - pos);
    pos = end + 1;

    // [-] order [axis] [screw digit and translation letters]
    std::size_t i = 0;
    const bool improper = token[0] == '-';
    if (improper) ++i;
    if (i >= token.size()) return fail();
    const char oc = token[i];
    if (oc != '1' && oc != '2' && oc != '3' && oc != '4' && oc != '6') return fail();
    if (gens.size() >= 4) return fail();  // at most four rotation parts
    Generator g;
    g.order = oc - '0';
    const std::size_t index = gens.size();
    const std::string_view rest = token.substr(i + 1);
    auto default_axis = [&]() {
      if (g.axis != 0) return;
      if (index == 1)
        g.axis = (g.order == 2 && (gens[0].order == 3 || gens[0].order == 6)) ? 4 : 1;
      else if (index == 2)
        g.axis = g.order == 3 ? 6 : 1;
      else
        g.axis = 1;
    };
    if (index == 0) g.axis = 3;
    bool screw = false;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      const char c = rest[k];
      const int a = axis_code(c);
      if (a != 0) {
        if (k != 0) return fail();  // the axis comes right after the order
        g.axis = a;
        continue;
      }
      default_axis();
      Vec3i s;
      if (translation_symbol(c, s)) {
        for (int q = 0; q < 3; ++q) g.translation[q] += s[q];
      } else if (c >= '1' && c <= '5') {
        const int d = c - '0';
        if (g.order != 3 && g.order != 4 && g.order != 6) return fail();
        if (g.axis < 1 || g.axis > 3 || screw || d >= g.order) return fail();
        g.translation = Vec3i{};
        g.translation[g.axis - 1] = d * 12 / g.order;
        screw = true;
      } else {
        return fail();
      }
    }
    default_axis();
    const int principal = index == 0 ? g.axis : gens[0].axis;
    if (!hall_rotation(g.order, g.axis, principal, g.rotation)) return fail();
    if (improper)
      for (auto& row : g.rotation)
        for (int& e : row) e = -e;
    // An inversion at the origin is already given by the centric code.
    if (improper && g.order == 1 && centric == 2 && mod12(g.translation) == Vec3i{}) continue;
    gens.push_back(g);
  }

  // The closure of the module: the identity, the generators, their powers,
  // then the products until the table is closed. An operator already in
  // the table (the same rotation, translations equal modulo the lattice) is
  // not entered again: "P 1 1 1" is P 1, and "C 4 2 2", whose last two parts
  // are the same 2-fold, has the eight operators of 422. The change of
  // basis moves the closed group.
  num_generators = static_cast<int>(gens.size());
  Set_Lattice_From_Letter(std::string_view(&lattice, 1));
  const std::vector<Vec3> centring(Work_Lattice_Vectors.begin() + 1,
                                   Work_Lattice_Vectors.begin() + std::max(Work_Num_Lattice_Points, 1));
  int count = 0;
  for (const Generator& g : gens) {
    const Vec3i t = mod12(g.translation);
    rotations[count] = g.rotation;
    translations[count] = Vec3{static_cast<float>(t[0]) / 12.0f, static_cast<float>(t[1]) / 12.0f,
                               static_cast<float>(t[2]) / 12.0f};
    ++count;
  }
  if (!Close_Generator_Table(system, centric, lattice_index, count, rotations, translations, lattice_symbol,
                             centre, centring, shift_tolerance, &shift)) {
    // Parts that build no group are a symbol read wrong; a full table says so.
    if (Symmetry_Error_Code == Symmetry_Fault::Generators) fail();
    return;
  }
  num_ops = count;
}

}  // namespace

void Interpret_Hall_Symbol(int& system, int& centric, int& lattice_index, int& num_ops,
                           std::span<Mat3i> rotations, std::span<Vec3> translations,
                           std::string& lattice_symbol, Vec3& centre, int& num_generators,
                           std::string_view hall, float* tolerance) {
  // Work text: 16 characters, upper case, left-adjusted; a symbol with a
  // change of basis is read whole, since the change is its last part.
  const std::string_view given = TNVL_Text::trim(hall);
  std::string w = given.find('(') != std::string_view::npos ? std::string(given) : TNVL_Text::fit(hall, 16);
  TNVL_String_Tools::Make_Upper_Case(w);
  w = TNVL_Text::adjust_left(w);
  float route_tolerance = Exact_Translation_Tolerance;
  auto interpret = [&](const std::string& text) {
    interpret_text(system, centric, lattice_index, num_ops, rotations, translations, lattice_symbol,
                   centre, num_generators, text, route_tolerance);
    if (tolerance) *tolerance = route_tolerance;
  };
  interpret(w);
  if (!Symmetry_Error_Flag) return;
  // A symbol that does not read as written may lack the blanks between its
  // parts. When it fails that way too, its own failure is the one told.
  const std::string spaced = Spaced_Hall_Symbol(w);
  if (spaced != TNVL_Text::trim_right(w)) {
    interpret(spaced);
    if (Symmetry_Error_Flag) interpret(w);
  }
  if (Symmetry_Error_Flag && lattice_index == 0 && !given.empty())
    Set_Symmetry_Error(std::string(Symmetry_Error_Message) + ": the Hall symbol " + std::string(given) +
                       " does not begin with a lattice letter (P, A, B, C, I, R or F)");
}

}  // namespace TNVL_Crystallographic_Symmetry
