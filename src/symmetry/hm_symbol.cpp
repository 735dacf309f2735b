// Hermann-Mauguin symbols: the syntax of the direction symbols, the
// tabulated symbol of a compact one, and the reduced operators of a symbol
// from the rules of each crystal system.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/translation_arithmetic.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

// ---------------------------------------------------------------------------
// Syntax
// ---------------------------------------------------------------------------

bool Is_Rotation_Digit(std::string_view text) {
  const std::string_view t = TNVL_Text::trim_right(text);
  return t.size() == 1 && t[0] >= '1' && t[0] <= '6';
}

bool Is_Decimal_Digit(std::string_view text) {
  return std::string_view("0123456789").find(text) != std::string_view::npos;
}

bool Is_Plane_Letter(std::string_view text) {
  const std::string_view t = TNVL_Text::trim_right(text);
  return t.size() == 1 && std::string_view("ABCDMN").find(t[0]) != std::string_view::npos;
}

bool Is_Coordinate_Letter(std::string_view text) {
  const std::string_view t = TNVL_Text::trim_right(text);
  return t.size() == 1 && std::string_view("xXyYzZ").find(t[0]) != std::string_view::npos;
}

namespace {

bool rotation_digit(char c) { return c >= '1' && c <= '6'; }
bool plane_letter(char c) { return std::string_view("ABCDMN").find(c) != std::string_view::npos; }

}  // namespace

void Check_HM_Symbol_Syntax(const Direction_Symbols_Type& symbols) {
  Reset_Symmetry_Error();
  constexpr std::string_view allowed = "123456ABCDMNP/- ";
  for (int d = 0; d < 3; ++d) {
    for (int p = 0; p < 4; ++p) {
      const char c = symbols[d][p];
      if (allowed.find(c) == std::string_view::npos) {
        Set_Symmetry_Error(std::string(" The symbol: ") + c + " is not allowed");
        return;
      }
      if (c == '5' && p == 0) {
        Set_Symmetry_Error(" The fivefold axis is not allowed");
        return;
      }
    }
  }
  for (int d = 0; d < 3; ++d) {
    for (int p = 0; p < 3; ++p) {
      const char c = symbols[d][p];
      if (c == ' ') continue;
      for (int q = p + 1; q < 4; ++q)
        if (symbols[d][q] == c) {
          Set_Symmetry_Error(std::string(" The symbol: ") + c +
                             " has been repeated within the same symmetry direction");
          return;
        }
      const char next = symbols[d][p + 1];
      if (rotation_digit(c) && plane_letter(next)) {
        Set_Symmetry_Error(
            " A rotation axis cannot be immediately followed by a plane\r within the same "
            "symmetry direction");
        return;
      }
      if (plane_letter(c) && rotation_digit(next)) {
        Set_Symmetry_Error(
            " A mirror plane cannot be immediately followed by a rotation axis\r within the same "
            "symmetry direction");
        return;
      }
    }
  }
  for (int d = 0; d < 3; ++d) {
    int planes = 0;
    for (char c : symbols[d])
      if (plane_letter(c)) ++planes;
    if (planes > 1) {
      Set_Symmetry_Error(" There is more than one plane within the same symmetry direction");
      return;
    }
  }
  for (int d = 0; d < 3; ++d) {
    int digits = 0;
    for (char c : symbols[d])
      if (rotation_digit(c)) ++digits;
    const char d1 = symbols[d][0];
    const char d2 = symbols[d][1];
    if (digits > 1 && static_cast<unsigned char>(d1) < static_cast<unsigned char>(d2)) {
      Set_Symmetry_Error(std::string(" Screw axis: ") + d1 + " " + d2 + " not allowed");
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Compact symbols
// ---------------------------------------------------------------------------

namespace {

// Symbols of International Tables (Vol. A, Table 4.3.2.1) for settings
// the table spells otherwise. A double glide plane e is a glide plane for
// both glides in it, so each setting of groups 39, 41, 64, 67 and 68 has
// its e symbol and two glide spellings ("C m c e" = "C m c a" = "C m c b").
// The table holds one glide spelling of each setting; the e symbol and, for
// 39, 41 and 64, the other glide spelling name its row, in the six axis
// settings. Of 67 and 68 both glide spellings are rows ("C m m b" is the
// ba-c setting, whose operators it spells), and an e symbol that two
// settings share names the first (abc, cab, bca), as International Tables
// do. B b m b (66) is B a m b. Written without blanks.
struct HM_Alias {
  std::string_view spelling;
  std::string_view tabulated;
};
constexpr std::array<HM_Alias, 43> HM_Aliases = {{
    // 39: abc, ba-c, cab, -cba, bca, a-cb
    {"AEM2", "A B M 2"}, {"BME2", "B M A 2"}, {"B2EM", "B 2 C M"},
    {"C2ME", "C 2 M B"}, {"CM2E", "C M 2 A"}, {"AE2M", "A C 2 M"},
    {"ACM2", "A B M 2"}, {"BMC2", "B M A 2"}, {"B2AM", "B 2 C M"},
    {"C2MA", "C 2 M B"}, {"CM2B", "C M 2 A"}, {"AB2M", "A C 2 M"},
    // 41
    {"AEA2", "A B A 2"}, {"BBE2", "B B A 2"}, {"B2EB", "B 2 C B"},
    {"C2CE", "C 2 C B"}, {"CC2E", "C C 2 A"}, {"AE2A", "A C 2 A"},
    {"ACA2", "A B A 2"}, {"BBC2", "B B A 2"}, {"B2AB", "B 2 C B"},
    {"C2CA", "C 2 C B"}, {"CC2B", "C C 2 A"}, {"AB2A", "A C 2 A"},
    // 64
    {"CMCE", "C M C A"}, {"CCME", "C C M B"}, {"AEMA", "A B M A"},
    {"AEAM", "A C A M"}, {"BBEM", "B B C M"}, {"BMEB", "B M A B"},
    {"CMCB", "C M C A"}, {"CCMA", "C C M B"}, {"ACMA", "A B M A"},
    {"ABAM", "A C A M"}, {"BBAM", "B B C M"}, {"BMCB", "B M A B"},
    // 66
    {"BBMB", "B A M B"},
    // 67 and 68: abc, cab, bca
    {"CMME", "C M M A"}, {"AEMM", "A B M M"}, {"BMEM", "B M C M"},
    {"CCCE", "C C C A"}, {"AEAA", "A B A A"}, {"BBEB", "B B C B"},
}};

// The table's spelling of an alias, compact ("Cmce") or spaced ("C m c e"),
// its key written without blanks and in upper case; a suffix (":1") is
// kept. Empty when the key is no alias. (A full symbol, "C 2/m 2/c 21/e",
// is read through its short symbol: Read_Full_HM_Symbol.)
std::string aliased_symbol(std::string_view key) {
  const std::size_t colon = key.find(':');
  const std::string base(key.substr(0, colon));
  for (const HM_Alias& a : HM_Aliases)
    if (a.spelling == base)
      return std::string(a.tabulated) +
             (colon == std::string_view::npos ? std::string() : std::string(key.substr(colon)));
  return {};
}

}  // namespace

int Named_Setting_Row(int row) {
  namespace Tables = TNVL_Space_Group_Tables;
  if (row < 1 || row > Tables::Setting_Table_Rows) return row;
  const Tables::Setting_Row_View e = Tables::Get_Setting_Row(row);
  // "F D 3 M": a plane letter first, then a 3 without its bar.
  const std::string hm = Tables::Normalised_Symbol(e.HM_Symbol);
  if (hm.size() < 5 || !plane_letter(hm[2]) || hm.compare(3, 2, " 3") != 0 || (hm.size() > 5 && hm[5] != ' '))
    return row;
  const int barred = Tables::Find_Setting_By_HM_Symbol(hm.substr(0, 3) + " -3" + hm.substr(5));
  return barred > 0 && Tables::Get_Setting_Row(barred).Hall_Symbol == e.Hall_Symbol ? barred : row;
}

std::string Find_Tabulated_HM_Symbol(std::string_view symbol) {
  const std::string key = TNVL_String_Tools::To_Upper_Case(TNVL_String_Tools::Remove_Blanks(symbol));
  if (key.empty()) return {};
  const int row = Named_Setting_Row(TNVL_Space_Group_Tables::Find_Setting_By_Compact_HM_Symbol(key));
  return row > 0 ? std::string(TNVL_Space_Group_Tables::Get_Setting_Row(row).HM_Symbol)
                 : aliased_symbol(key);
}

int Find_Setting_Row(int number, std::string_view choice) {
  const int first = TNVL_Space_Group_Tables::Find_Setting_By_Number(number);
  if (first == 0) return 0;
  namespace Tables = TNVL_Space_Group_Tables;
  const std::string_view hm = TNVL_Text::trim_right(Tables::Get_Setting_Row(first).HM_Symbol);
  const bool two_origins = hm.size() >= 2 && hm.substr(hm.size() - 2) == ":1";
  const bool two_axes = first < Tables::Setting_Table_Rows &&
                        TNVL_Text::trim_right(Tables::Get_Setting_Row(first + 1).HM_Symbol).ends_with(":R") &&
                        Tables::Get_Setting_Row(first + 1).Number == number;
  const std::string c = TNVL_String_Tools::To_Upper_Case(TNVL_Text::trim(choice));
  if (c.empty()) return two_origins ? first + 1 : first;
  if (two_origins && c == "1") return first;
  if (two_origins && c == "2") return first + 1;
  if (two_axes && c == "H") return first;
  if (two_axes && c == "R") return first + 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Operators from the symbol
// ---------------------------------------------------------------------------

namespace {

constexpr int Max_HMS_Operators = 24;
constexpr float Tolerance = 2.0e-4f;

using Ops_R = std::array<Mat3i, Max_HMS_Operators>;
using Ops_T = std::array<Vec3, Max_HMS_Operators>;

Mat3i mul(const Mat3i& a, const Mat3i& b) {
  Mat3i p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return p;
}

Vec3 mul(const Mat3i& a, const Vec3& t) {
  Vec3 u{};
  for (int i = 0; i < 3; ++i)
    u[i] = (static_cast<float>(a[i][0]) * t[0] + static_cast<float>(a[i][1]) * t[1]) +
           static_cast<float>(a[i][2]) * t[2];
  return u;
}

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

bool near(float a, float b) { return std::fabs(a - b) <= Tolerance; }

// Fewest operators worth a team of threads: forming a team costs far more
// than a few 3x3 products, so short lists run on the calling thread.
constexpr int Min_Parallel_Extension = 64;

// The extension of the operator list by the extra generator: operator n + k
// is the generator applied to operator k. Each iteration writes its own
// operator only, so the static split over threads gives the serial result.
void extend_by_generator(int n, const Mat3i& m, const Vec3& g, Ops_R& r, Ops_T& t) {
#pragma omp parallel for schedule(static) if (n >= Min_Parallel_Extension)
  for (int k = 0; k < n; ++k) {
    r[n + k] = mul(m, r[k]);
    t[n + k] = add(mul(m, t[k]), g);
  }
}

struct HM_Work {
  Direction_Symbols_Type dir{};  // upper case, blank when unused
  int directions = 0;            // number of direction symbols written
  char lattice = ' ';            // as written (upper case)
  int inversion_count = 1;       // 0 for a centrosymmetric symbol
  Ops_R r{};
  Ops_T t{};
  int n = 1;                     // operators built by the system rules
  int num_ops = 1;
  Mat3i m{};                     // extra generator
  Vec3 g{};
  bool has_generator = false;

  char c(int d, int p) const { return dir[d][p]; }  // 0-based direction and cell
  char first(int d) const { return dir[d][0]; }
};

// ---- triclinic and monoclinic ---------------------------------------------

void build_monoclinic(HM_Work& w) {
  w.n = w.num_ops = 2;
  int u = 0;
  for (int d = 0; d < 3; ++d)
    if (w.first(d) != '1') u = d;
  Mat3i r{};
  const bool rotation = w.first(u) == '2';
  for (int i = 0; i < 3; ++i) r[i][i] = rotation ? -1 : 1;
  r[u][u] = rotation ? 1 : -1;
  Vec3 t{};
  auto plane = [&](char ch, int i) {
    switch (ch) {
      case 'A': t[0] = 0.5f; break;
      case 'B': t[1] = 0.5f; break;
      case 'C': t[2] = 0.5f; break;
      case 'N':
        for (int q = 0; q < 3; ++q)
          if (q != i) t[q] = 0.5f;
        break;
      default: break;
    }
  };
  for (int i = 0; i < 3; ++i) {
    if (w.first(i) == '2' && w.c(i, 1) == '1')
      t[i] = 0.5f;
    else
      plane(w.first(i), i);
    for (int p = 1; p < 4; ++p) plane(w.c(i, p), i);
  }
  w.r[1] = r;
  w.t[1] = t;
}

// ---- orthorhombic ---------------------------------------------------------

void build_orthorhombic(HM_Work& w, int lattice_index) {
  w.n = w.num_ops = 4;
  bool any_two = false;
  for (int d = 0; d < 3; ++d) any_two = any_two || w.first(d) == '2';
  const bool centro = !any_two;
  const int s = centro ? -1 : 1;
  if (centro) w.inversion_count = 0;
  bool has_d = false;
  for (int d = 0; d < 3; ++d) {
    const int td = w.first(d) == '2' ? -1 : 1;
    Mat3i r{};
    for (int i = 0; i < 3; ++i) r[i][i] = s * td;
    r[d][d] = -r[d][d];
    Vec3 t{};
    if (w.first(d) == '2' && w.c(d, 1) == '1') t[d] = 0.5f;
    for (int p = 0; p < 4; ++p) {
      switch (w.c(d, p)) {
        case 'A': t[0] = 0.5f; break;
        case 'B': t[1] = 0.5f; break;
        case 'C': t[2] = 0.5f; break;
        case 'N':
          for (int q = 0; q < 3; ++q)
            if (q != d) t[q] = 0.5f;
          break;
        case 'D':
          has_d = true;
          for (int q = 0; q < 3; ++q)
            if (!centro || q != d) t[q] = 0.25f;
          break;
        default: break;
      }
    }
    w.r[d + 1] = r;
    w.t[d + 1] = t;
  }
  if (has_d) return;

  auto zero_if_one = [](float v) { return near(v, 1.0f) ? 0.0f : v; };
  if (centro) {
    w.t[1][0] = zero_if_one(w.t[2][0] + w.t[3][0]);
    w.t[2][1] = zero_if_one(w.t[3][1] + w.t[1][1]);
    w.t[3][2] = zero_if_one(w.t[1][2] + w.t[2][2]);
    if (lattice_index >= 2 && lattice_index <= 5) {
      std::array<bool, 3> mirror{};
      int flagged = 0;
      for (int d = 0; d < 3; ++d) {
        for (int p = 0; p < 4; ++p)
          if (w.c(d, p) == 'M') mirror[d] = true;
        if (mirror[d]) ++flagged;
      }
      const int k = lattice_index - 1;  // 1 A, 2 B, 3 C (direction k), 4 I
      bool shift = false;
      Vec3 v{0.25f, 0.25f, 0.25f};
      if (lattice_index == 5) {
        shift = flagged == 2;
      } else {
        shift = (flagged == 1 || flagged == 2) && !mirror[k - 1];
        v[k - 1] = 0.0f;
      }
      if (shift) {
        for (int op = 0; op < w.n; ++op) {
          for (int i = 0; i < 3; ++i) {
            float iv = v[i];
            for (int j = 0; j < 3; ++j) iv -= static_cast<float>(w.r[op][i][j]) * v[j];
            float x = w.t[op][i] + iv;
            if (x > 1.0f) x -= 1.0f;
            if (x < 0.0f) x += 1.0f;
            w.t[op][i] = x;
          }
        }
      }
    }
    return;
  }

  bool three_twofolds = true;
  for (int d = 0; d < 3; ++d) three_twofolds = three_twofolds && w.first(d) == '2';
  if (three_twofolds) {
    const std::array<float, 3> screw{w.t[1][0], w.t[2][1], w.t[3][2]};
    const float f = screw[0] + screw[1] + screw[2];
    if (near(f, 0.0f)) return;
    if (f > 1.0f) {
      for (int d = 0; d < 3; ++d) w.t[d + 1][(d + 1) % 3] = 0.5f;
    } else if (f > 0.5f) {
      int d0 = 0;
      for (int d = 0; d < 3; ++d)
        if (screw[d] < 1.0e-6f) d0 = d;
      const int e1 = (d0 + 1) % 3;
      const int e2 = (d0 + 2) % 3;
      w.t[e1 + 1][e2] = 0.5f;
      w.t[e2 + 1][e1] = 0.5f;
    } else {
      for (int d = 0; d < 3; ++d)
        if (screw[d] >= Tolerance) w.t[(d + 2) % 3 + 1][d] = 0.5f;
    }
    return;
  }

  // One 2-fold and two mirrors.
  int k = 1;
  for (int op = 1; op <= 3; ++op)
    if (w.r[op][0][0] * w.r[op][1][1] * w.r[op][2][2] == 1) k = op;
  const bool m_then_n = (w.first(0) == 'M' && w.first(1) == 'N') ||
                        (w.first(1) == 'M' && w.first(2) == 'N') ||
                        (w.first(2) == 'M' && w.first(0) == 'N');
  for (int i = 0; i < 3; ++i) {
    const float sum = w.t[1][i] + w.t[2][i] + w.t[3][i];
    if (near(sum, 0.0f) || near(sum, 1.0f)) continue;
    if (m_then_n) {
      static constexpr int op_of_component[3] = {3, 1, 2};  // x in 4, y in 2, z in 3
      w.t[op_of_component[i]][i] = 0.5f;
    } else {
      for (int op = 1; op <= 3; ++op)
        if (op != k) w.t[op][i] = 0.5f;
    }
  }
}

// ---- tetragonal -----------------------------------------------------------

void build_tetragonal(HM_Work& w, int lattice_index) {
  const bool three = w.directions == 3;
  w.n = 4;
  w.num_ops = three ? 8 : 4;
  const bool centro = w.inversion_count == 0;
  const bool bar = w.first(0) == '-';
  Vec3 t{};
  bool centro_i_rule = false;
  if (!bar) {
    w.r[1] = Mat3i{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const char c2 = w.c(0, 1), c3 = w.c(0, 2), c4 = w.c(0, 3);
    if (c2 == '1') t[2] = 0.25f;
    if (c2 == '2') t[2] = 0.5f;
    if (c2 == '3') t[2] = 0.75f;
    if (c3 == 'N') t[0] = 0.5f;
    if (c3 != 'N' && c4 == 'N' && three) t[0] = 0.5f;
    if (c4 == 'N' && w.directions == 1) t[1] = 0.5f;
    if (c2 == '1' && lattice_index == 5) {
      if (centro) {
        centro_i_rule = true;
        if (w.directions == 1) {
          t[0] = 0.75f;
          t[1] = 0.25f;
        } else {
          t[0] = 0.25f;
          t[1] = 0.75f;
        }
      } else {
        t[1] = 0.5f;
      }
    }
    if (!centro_i_rule) {
      const bool d2_21 = w.c(1, 0) == '2' && w.c(1, 1) == '1' && w.c(1, 2) == ' ';
      if (d2_21 || (c4 != 'N' && w.first(1) == 'N' && w.first(2) == 'M')) {
        t[0] = 0.5f;
        t[1] = 0.5f;
      }
    }
  } else {
    w.r[1] = Mat3i{{{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}};
  }
  w.t[1] = t;
  w.r[2] = Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  w.t[2] = add(mul(w.r[1], w.t[1]), w.t[1]);
  w.r[3] = mul(w.r[1], w.r[2]);
  w.t[3] = add(mul(w.r[1], w.t[2]), w.t[1]);
  if (!three) return;

  w.has_generator = true;
  Vec3 g{};
  const char d2 = w.first(1), d3 = w.first(2);
  if (centro) {
    w.m = Mat3i{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (d2 == 'C') g[2] = 0.5f;
    if (d2 == 'B') g[0] = g[1] = 0.5f;
    if (d2 == 'N') g[0] = g[1] = g[2] = 0.5f;
    if (w.c(0, 2) == 'N' || w.c(0, 3) == 'N') g[0] += 0.5f;
  } else if (d2 == '2' && d3 != '2') {
    w.m = Mat3i{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    if (d3 == 'C') g[2] = 0.5f;
    if (d3 == 'D') {
      g[2] = 0.25f;
      g[1] = 0.5f;
    }
    if (w.c(1, 1) == '1') g[0] = g[1] = 0.5f;
  } else if (d2 == '2' && d3 == '2') {
    w.m = Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
    const bool plain_two = w.c(1, 1) == ' ';
    if (plain_two && lattice_index != 5 && w.first(0) == '4') {
      if (w.c(0, 1) == '1') g[2] = 0.75f;
      if (w.c(0, 1) == '2') g[2] = 0.5f;
      if (w.c(0, 1) == '3') g[2] = 0.25f;
    }
  } else {
    w.m = Mat3i{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (d2 == 'C' || d2 == 'N') g[2] = 0.5f;
    if (d2 == 'B' || d2 == 'N') g[0] = g[1] = 0.5f;
  }
  w.g = g;
}

// ---- trigonal and hexagonal -----------------------------------------------

void build_hexagonal(HM_Work& w) {
  const bool more = w.directions > 1;
  const char d1 = w.first(0);
  const bool bar = d1 == '-';
  const char order = bar ? w.c(0, 1) : d1;
  const char screw = bar ? ' ' : w.c(0, 1);
  float screw_z = 0.0f;
  if (order == '3') {
    if (screw == '1') screw_z = 1.0f / 3.0f;
    if (screw == '2') screw_z = 2.0f / 3.0f;
    w.r[1] = Mat3i{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    w.t[1] = Vec3{0.0f, 0.0f, screw_z};
    w.r[2] = Mat3i{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    float z2 = 2.0f * screw_z;
    if (z2 >= 1.0f) z2 -= 1.0f;
    w.t[2] = Vec3{0.0f, 0.0f, z2};
    w.n = 3;
    w.num_ops = more ? 6 : 3;
    if (bar) w.inversion_count = 0;
  } else if (order == '6' && !bar) {
    if (screw >= '1' && screw <= '5') screw_z = static_cast<float>(screw - '0') / 6.0f;
    w.r[1] = Mat3i{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    w.t[1] = Vec3{0.0f, 0.0f, screw_z};
    for (int k = 2; k < 6; ++k) {
      w.r[k] = mul(w.r[1], w.r[k - 1]);
      w.t[k] = add(mul(w.r[1], w.t[k - 1]), w.t[1]);
      for (float& x : w.t[k])
        if (x > 1.0f) x -= 1.0f;
    }
    w.n = 6;
    w.num_ops = more ? 12 : 6;
  } else {  // -6: the 3-fold and the mirror normal to c
    w.r[1] = Mat3i{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    w.r[2] = Mat3i{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    const Mat3i mirror{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    const Vec3 mt{0.0f, 0.0f, (w.first(1) == 'C' || w.first(2) == 'C') ? 0.5f : 0.0f};
    for (int k = 0; k < 3; ++k) {
      w.r[k + 3] = mul(mirror, w.r[k]);
      w.t[k + 3] = add(mul(mirror, w.t[k]), mt);
    }
    w.n = 6;
    w.num_ops = more ? 12 : 6;
  }
  if (!more) return;

  w.has_generator = true;
  Vec3 g{};
  const char d2 = w.first(1);
  if (d2 == '1') {
    const char d3 = w.first(2);
    if (d3 == '2') {
      w.m = Mat3i{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};
      float z = 2.0f * screw_z;
      if (z >= 1.0f) z -= 1.0f;
      g[2] = z;
    } else {
      w.m = Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
      if (d3 == 'C') g[2] = 0.5f;
    }
  } else if (d2 == '2') {
    w.m = Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
    if (order == '6') g[2] = 2.0f * screw_z;
  } else {
    w.m = Mat3i{{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    if (d2 == 'C') g[2] = 0.5f;
  }
  w.g = g;
}

// ---- cubic ----------------------------------------------------------------

void build_cubic(HM_Work& w, int lattice_index) {
  const bool three = w.directions == 3;
  w.n = 12;
  w.num_ops = three ? 24 : 12;
  const char d1 = w.first(0);
  if (d1 != '2' && d1 != '4' && d1 != '-') w.inversion_count = 0;
  w.r[1] = Mat3i{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  w.r[2] = Mat3i{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
  w.r[3] = Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  if (d1 == 'N') {
    w.t[1] = {0.0f, 0.5f, 0.5f};
    w.t[2] = {0.5f, 0.0f, 0.5f};
    w.t[3] = {0.5f, 0.5f, 0.0f};
  } else if (d1 == 'D') {
    w.t[1] = {0.0f, 0.25f, 0.25f};
    w.t[2] = {0.25f, 0.0f, 0.25f};
    w.t[3] = {0.25f, 0.25f, 0.0f};
  }
  const char c2 = w.c(0, 1);
  if (lattice_index != 7 && (d1 == 'A' || c2 == '1' || c2 == '3' || w.first(2) == 'D')) {
    w.t[1] = {0.5f, 0.5f, 0.0f};
    w.t[2] = {0.0f, 0.5f, 0.5f};
    w.t[3] = {0.5f, 0.0f, 0.5f};
  }
  const Mat3i three_yzx{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  const Mat3i three_zxy{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  for (int k = 0; k < 4; ++k) {
    w.r[k + 4] = mul(three_yzx, w.r[k]);
    w.t[k + 4] = mul(three_yzx, w.t[k]);
    w.r[k + 8] = mul(three_zxy, w.r[k]);
    w.t[k + 8] = mul(three_zxy, w.t[k]);
  }
  if (!three) return;

  w.has_generator = true;
  Vec3 g{};
  if (d1 == '4') {
    w.m = Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
    if (c2 == '2') g = {0.5f, 0.5f, 0.5f};
    if (c2 == '1' && lattice_index == 7) g = {0.25f, 0.25f, 0.25f};
    if ((c2 == '3' && lattice_index == 1) || (c2 == '1' && lattice_index == 5))
      g = {0.25f, 0.75f, 0.75f};
    if (c2 == '1' && lattice_index == 1) g = {0.75f, 0.25f, 0.25f};
  } else {
    w.m = Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    switch (w.first(2)) {
      case 'N': g = {0.5f, 0.5f, 0.5f}; break;
      case 'C': g = {0.0f, 0.0f, 0.5f}; break;
      case 'D': g = {0.25f, 0.25f, 0.25f}; break;
      default: break;
    }
  }
  w.g = g;
}

// Cuts an upper-case symbol into its lattice letter and direction symbols:
// the lattice index (1 P, 2 A, 3 B, 4 C, 5 I, 6 R, 7 F), 0 when the symbol
// is not so written (another lattice letter, a letter not followed by a
// blank, more than three directions or four characters in one, no
// direction).
int cut_symbol(std::string_view work, HM_Work& w) {
  int lattice_index = 0;
  int direction = -1;
  int position = 0;
  bool previous_non_blank = true;
  const std::size_t len = TNVL_Text::len_trim(work);
  for (std::size_t i = 0; i < len; ++i) {
    const char ch = work[i];
    if (ch == ' ') {
      previous_non_blank = false;
      position = 0;
      continue;
    }
    if (direction < 0) {
      static constexpr std::string_view letters = "PABCFIR";
      static constexpr int index_of[7] = {1, 2, 3, 4, 7, 5, 6};
      const std::size_t li = letters.find(ch);
      if (li == std::string_view::npos) return 0;
      lattice_index = index_of[li];
      w.lattice = ch;
      direction = 0;
      previous_non_blank = true;
      continue;
    }
    if (!previous_non_blank) ++direction;
    // The lattice letter must stand alone; at most three directions of at
    // most four characters.
    if (direction == 0 || direction > 3 || position >= 4) return 0;
    w.dir[direction - 1][position++] = ch;
    previous_non_blank = true;
    if (ch == '/') w.inversion_count = 0;
  }
  if (direction < 1) return 0;  // a lattice letter alone, or nothing
  w.directions = direction;
  return lattice_index;
}

}  // namespace

void Reduce_Translations(int n, int inversion_count, std::span<Vec3> translations,
                         int* centric_code) {
  const int count = std::min<int>(n, static_cast<int>(translations.size()));
  for (int k = 0; k < count; ++k)
    translations[k] = Into_Unit_Range(To_Double(translations[k]));
  if (centric_code) *centric_code = 2 - inversion_count;
}

void GET_SO_FROM_HMS(int& crystal_system_index, int& centric_code, int& lattice_index,
                     int& num_ops, std::span<Mat3i> rotations, std::span<Vec3> translations,
                     std::string& lattice_symbol, std::string_view symbol) {
  HM_Work w;
  for (auto& d : w.dir) d.fill(' ');
  w.r[0] = TNVL_Math::Unit_Mat3i;
  num_ops = 1;
  lattice_index = 0;
  Reset_Symmetry_Error();
  const std::size_t room = std::min(rotations.size(), translations.size());
  for (std::size_t k = 0; k < std::min<std::size_t>(room, Max_HMS_Operators); ++k) {
    rotations[k] = Mat3i{};
    translations[k] = Vec3{};
  }
  if (room >= 1) rotations[0] = TNVL_Math::Unit_Mat3i;
  const std::string given = TNVL_Text::cut(TNVL_Text::adjust_left(TNVL_Text::fit(symbol, 20)), 20);
  auto wrong_symbol = [&]() {
    Set_Symmetry_Error(" Wrong space-group symbol: " + TNVL_Text::fit(symbol, 20));
  };
  if (room < Max_HMS_Operators) {
    Set_Symmetry_Error(" Operator arrays too small for a Hermann-Mauguin symbol (24 operators)");
    return;
  }

  // A tabulated symbol written without its blanks, or with others, is read
  // in the table's spelling.
  std::string work = TNVL_String_Tools::To_Upper_Case(given);
  const std::string tabulated = Find_Tabulated_HM_Symbol(work);
  if (!tabulated.empty()) work = tabulated;

  // Cut the symbol into the lattice letter and the direction symbols.
  lattice_index = cut_symbol(work, w);
  if (lattice_index == 0) {
    wrong_symbol();
    return;
  }

  // Crystal system.
  auto dir_has = [&](int d, char ch) {
    for (char c : w.dir[d])
      if (c == ch) return true;
    return false;
  };
  int system = 0;
  char family = ' ';
  if (dir_has(1, '3')) {
    system = 7;
  } else {
    for (int p = 0; p < 4 && system == 0; ++p) {
      const char ch = w.c(0, p);
      if (ch == '3') system = 5;
      else if (ch == '6') system = 6;
      else if (ch == '4') system = 4;
    }
  }
  if (system == 0) {
    if (w.directions < 2) {
      if (w.first(0) == '1' || w.first(0) == '-') {
        system = 1;
      } else {
        system = 2;
        w.dir[1] = w.dir[0];
        w.dir[0] = {'1', ' ', ' ', ' '};
        w.dir[2] = {'1', ' ', ' ', ' '};
      }
    } else {
      system = (w.first(0) == '1' || w.first(1) == '1') ? 2 : 3;
    }
  }
  family = Crystal_Family_Letters[system - 1];
  crystal_system_index = system;
  lattice_symbol = std::string{family, system == 6 ? 'P' : w.lattice};

  Reset_Symmetry_Error();
  Check_HM_Symbol_Syntax(w.dir);
  if (Symmetry_Error_Flag) return;
  Set_Lattice_From_Letter(std::string_view(&w.lattice, 1));

  switch (system) {
    case 1:
      w.n = w.num_ops = 1;
      if (w.first(0) == '-') w.inversion_count = 0;
      break;
    case 2: build_monoclinic(w); break;
    case 3: build_orthorhombic(w, lattice_index); break;
    case 4: build_tetragonal(w, lattice_index); break;
    case 5:
    case 6: build_hexagonal(w); break;
    default: build_cubic(w, lattice_index); break;
  }
  if (w.has_generator && w.num_ops == 2 * w.n) extend_by_generator(w.n, w.m, w.g, w.r, w.t);

  num_ops = w.num_ops;
  for (int k = 0; k < num_ops; ++k) {
    rotations[k] = w.r[k];
    translations[k] = w.t[k];
  }
  Reduce_Translations(num_ops, w.inversion_count, translations, &centric_code);
}

// ---------------------------------------------------------------------------
// Symbols the table does not hold
// ---------------------------------------------------------------------------

namespace {

// The point-group symbols of International Tables in every setting of the
// directions: the rotation or rotoinversion of each direction, "/m" after
// it when the direction also has a plane, "m" for a plane alone.
constexpr auto Point_Group_Spellings = std::to_array<std::string_view>({
    "1", "-1",                                                          // triclinic
    "2", "m", "2/m", "2 1 1", "1 2 1", "1 1 2", "m 1 1", "1 m 1", "1 1 m",  // monoclinic
    "2/m 1 1", "1 2/m 1", "1 1 2/m",
    "2 2 2", "m m 2", "m 2 m", "2 m m", "m m m", "2/m 2/m 2/m",          // orthorhombic
    "4", "-4", "4/m", "4 2 2", "4 m m", "-4 2 m", "-4 m 2", "4/m m m",   // tetragonal
    "4/m 2/m 2/m",
    "3", "-3", "3 2", "3 2 1", "3 1 2", "3 m", "3 m 1", "3 1 m", "-3 m",  // trigonal
    "-3 m 1", "-3 1 m", "-3 2/m", "-3 2/m 1", "-3 1 2/m",
    "6", "-6", "6/m", "6 2 2", "6 m m", "-6 m 2", "-6 2 m", "6/m m m",   // hexagonal
    "6/m 2/m 2/m",
    "2 3", "m -3", "2/m -3", "4 3 2", "-4 3 m", "m -3 m", "4/m -3 2/m",  // cubic
    "m 3", "m 3 m"});  // the cubic symbols before 1983, which the table also writes

// The point-group symbol of one direction ("21/c" gives "2/m", "-4" "-4",
// "n" "m", "63" "6").
std::string point_group_part(const std::array<char, 4>& cells) {
  std::string rotation, plane;
  bool slash = false;
  for (char c : cells) {
    if (c == ' ') break;
    if (c == '/') {
      slash = true;
    } else if (c == '-') {
      rotation += c;
    } else if (c >= '1' && c <= '6') {
      // The first digit is the order; a second one is the screw.
      if (rotation.empty() || rotation == "-") rotation += c;
    } else {
      plane = "m";
    }
  }
  if (slash) return rotation + "/" + plane;
  return rotation.empty() ? plane : rotation;
}

}  // namespace

bool Is_Point_Group_HM_Symbol(std::string_view symbol) {
  const bool flag = Symmetry_Error_Flag;
  const std::string message = Symmetry_Error_Message;
  const Symmetry_Fault code = Symmetry_Error_Code;
  HM_Work w;
  for (auto& d : w.dir) d.fill(' ');
  const std::string work = TNVL_String_Tools::To_Upper_Case(TNVL_Text::trim(symbol));
  bool valid = cut_symbol(work, w) != 0;
  if (valid) {
    Check_HM_Symbol_Syntax(w.dir);
    valid = !Symmetry_Error_Flag;
  }
  Symmetry_Error_Flag = flag;
  Symmetry_Error_Message = message;
  Symmetry_Error_Code = code;
  if (!valid) return false;
  std::string point_group;
  for (int d = 0; d < w.directions; ++d) {
    if (d > 0) point_group += ' ';
    point_group += point_group_part(w.dir[d]);
  }
  return std::find(Point_Group_Spellings.begin(), Point_Group_Spellings.end(), point_group) !=
         Point_Group_Spellings.end();
}

namespace {

// The parts of one blank-separated piece of a symbol: "-3", "21/c", "m",
// and in a piece written without blanks each of them in turn ("21/b21/n").
// A second digit lower than the first is a screw.
std::vector<std::string> symbol_parts(std::string_view piece) {
  std::vector<std::string> parts;
  auto digit = [&](std::size_t k) { return k < piece.size() && piece[k] >= '1' && piece[k] <= '6'; };
  auto letter = [&](std::size_t k) { return k < piece.size() && std::isalpha(static_cast<unsigned char>(piece[k])); };
  std::size_t i = 0;
  while (i < piece.size()) {
    const std::size_t start = i;
    if (piece[i] == '-' && digit(i + 1)) {
      i += 2;
    } else if (digit(i)) {
      ++i;
      if (digit(i) && piece[i] < piece[start]) ++i;
      if (piece.size() > i + 1 && piece[i] == '/' && letter(i + 1)) i += 2;
    } else {
      ++i;
    }
    parts.emplace_back(piece.substr(start, i - start));
  }
  return parts;
}

}  // namespace

bool Read_Full_HM_Symbol(std::string_view symbol, Full_HM_Symbol& full) {
  full = Full_HM_Symbol{};
  const std::string text = TNVL_String_Tools::To_Upper_Case(TNVL_Text::trim(symbol));
  const std::size_t colon = text.find(':');
  const std::string base(TNVL_Text::trim(std::string_view(text).substr(0, colon)));
  const std::string suffix = colon == std::string::npos ? std::string() : text.substr(colon);
  if (base.size() < 3 || base[1] != ' ' || std::string_view("PABCFIR").find(base[0]) == std::string_view::npos)
    return false;
  std::vector<std::string> parts;
  std::size_t start = 2;
  while (start < base.size()) {
    std::size_t end = base.find(' ', start);
    if (end == std::string::npos) end = base.size();
    for (std::string& p : symbol_parts(std::string_view(base).substr(start, end - start)))
      parts.push_back(std::move(p));
    start = end + 1;
    while (start < base.size() && base[start] == ' ') ++start;
  }
  const std::size_t n = parts.size();
  if (n < 2 || n > 3) return false;
  auto order_of = [](const std::string& p) {
    const std::size_t k = p[0] == '-' ? 1 : 0;
    return k < p.size() && p[k] >= '1' && p[k] <= '6' ? p[k] - '0' : 0;
  };
  // Which directions the short symbol writes by their plane alone.
  std::array<bool, 3> reduced{};
  const bool cubic = parts[1] == "3" || parts[1] == "-3";
  if (cubic) {
    full.system = 7;
    reduced = {true, false, true};
  } else if (order_of(parts[0]) >= 3) {
    full.system = order_of(parts[0]) == 4 ? 4 : order_of(parts[0]) == 6 ? 6 : 5;
    reduced = {false, true, true};
  } else if (n == 3 && parts[0] != "1" && parts[1] != "1") {
    full.system = 3;
    reduced = {true, true, true};
  } else {
    return false;  // a monoclinic symbol: its full symbol is the table's own
  }
  std::string short_symbol(1, base[0]);
  bool any = false;
  for (std::size_t d = 0; d < n; ++d) {
    std::string part = parts[d];
    const std::size_t slash = part.find('/');
    if (reduced[d] && slash != std::string::npos && slash > 0) {
      full.axes.push_back({static_cast<int>(d) + 1, part.substr(0, slash)});
      part = part.substr(slash + 1);
      any = true;
    }
    short_symbol += ' ' + part;
  }
  if (!any) return false;
  full.short_symbol = short_symbol + suffix;
  return true;
}

}  // namespace TNVL_Crystallographic_Symmetry
