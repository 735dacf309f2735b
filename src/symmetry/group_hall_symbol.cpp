// The Hall symbol of a group built from its operators, and the tabulated
// setting it names.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/translation_arithmetic.h"
#include "symmetry/space_group_tables.h"
#include "text/fixed_text.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

Mat3i from_rows(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
  return Mat3i{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

}  // namespace

// International Tables for Crystallography, Vol. B, Table A1.4.2.2 (Hall's
// rotation matrices), as images of x, y, z.
const std::array<Hall_Reference_Rotation, 19> Hall_Reference_Rotations = {{
    {2, from_rows(1, 0, 0, 0, -1, 0, 0, 0, -1), "x "},     // x,-y,-z
    {2, from_rows(-1, 0, 0, 0, 1, 0, 0, 0, -1), "y "},     // -x,y,-z
    {2, from_rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), "z "},     // -x,-y,z
    {2, from_rows(-1, 0, 0, 0, 0, -1, 0, -1, 0), "'x"},    // -x,-z,-y
    {2, from_rows(0, 0, -1, 0, -1, 0, -1, 0, 0), "'y"},    // -z,-y,-x
    {2, from_rows(0, -1, 0, -1, 0, 0, 0, 0, -1), "'z"},    // -y,-x,-z
    {2, from_rows(-1, 0, 0, 0, 0, 1, 0, 1, 0), "\"x"},     // -x,z,y
    {2, from_rows(0, 0, 1, 0, -1, 0, 1, 0, 0), "\"y"},     // z,-y,x
    {2, from_rows(0, 1, 0, 1, 0, 0, 0, 0, -1), "\"z"},     // y,x,-z
    {3, from_rows(1, 0, 0, 0, 0, -1, 0, 1, -1), "x "},     // x,-z,y-z
    {3, from_rows(-1, 0, 1, 0, 1, 0, -1, 0, 0), "y "},     // -x+z,y,-x
    {3, from_rows(0, -1, 0, 1, -1, 0, 0, 0, 1), "z "},     // -y,x-y,z
    {3, from_rows(0, 0, 1, 1, 0, 0, 0, 1, 0), "* "},       // z,x,y
    {4, from_rows(1, 0, 0, 0, 0, -1, 0, 1, 0), "x "},      // x,-z,y
    {4, from_rows(0, 0, 1, 0, 1, 0, -1, 0, 0), "y "},      // z,y,-x
    {4, from_rows(0, -1, 0, 1, 0, 0, 0, 0, 1), "z "},      // -y,x,z
    {6, from_rows(1, 0, 0, 0, 1, -1, 0, 1, 0), "x "},      // x,y-z,y
    {6, from_rows(0, 0, 1, 0, 1, 0, -1, 0, 1), "y "},      // z,y,-x+z
    {6, from_rows(1, -1, 0, 1, 0, 0, 0, 0, 1), "z "},      // x-y,x,z
}};

// Hall's translation symbols in twelfths, in the order they are tried.
const std::array<Hall_Translation_Symbol, 8> Hall_Translation_Symbols = {{
    {'N', {6, 6, 6}}, {'A', {6, 0, 0}}, {'B', {0, 6, 0}}, {'C', {0, 0, 6}},
    {'D', {3, 3, 3}}, {'U', {3, 0, 0}}, {'V', {0, 3, 0}}, {'W', {0, 0, 3}},
}};

namespace {

struct Work_Op {
  Mat3i r{};
  Vec3 t{};
};

// A generator part in the making: order, two axis characters, letters.
struct Part {
  int order = 0;
  char axis[2] = {' ', ' '};
  std::string letters;
};

int twelfths_mod(int v) { return ((v % 12) + 12) % 12; }

std::vector<Vec3i> hall_centring(char letter) {
  switch (letter) {
    case 'A': return {{0, 6, 6}};
    case 'B': return {{6, 0, 6}};
    case 'C': return {{6, 6, 0}};
    case 'I': return {{6, 6, 6}};
    case 'R': return {{8, 4, 4}, {4, 8, 8}};
    case 'F': return {{6, 6, 0}, {6, 0, 6}, {0, 6, 6}};
    default: return {};
  }
}

void centring_reduction(Vec3i& t, const std::vector<Vec3i>& centring) {
  for (const Vec3i& l : centring) {
    const Vec3i c{twelfths_mod(t[0] - l[0] + 48), twelfths_mod(t[1] - l[1] + 48), twelfths_mod(t[2] - l[2] + 48)};
    if (c[0] + c[1] + c[2] < t[0] + t[1] + t[2]) t = c;
  }
}

// Up to three letters for t (what is left afterwards is dropped).
void translation_symbols(Vec3i t, std::string& letters) {
  for (int pass = 0; pass < 3; ++pass) {
    if (t == Vec3i{0, 0, 0}) break;
    for (const auto& s : Hall_Translation_Symbols) {
      if (s.Vector[0] <= t[0] && s.Vector[1] <= t[1] && s.Vector[2] <= t[2]) {
        letters += static_cast<char>(s.Letter - 'A' + 'a');
        t = {t[0] - s.Vector[0], t[1] - s.Vector[1], t[2] - s.Vector[2]};
        break;
      }
    }
  }
}

// Twelfths of a translation, brought into 0..11.
Vec3i twelfths_mod(const Vec3& t) {
  using TNVL_Math_General::nint;
  return {twelfths_mod(nint(12.0f * t[0])), twelfths_mod(nint(12.0f * t[1])), twelfths_mod(nint(12.0f * t[2]))};
}

// ---------------------------------------------------------------------------
// Recognition of a tabulated setting by its operators, for the settings
// whose Hall symbol the derivation cannot write (an origin shift, another
// choice of generators).
// ---------------------------------------------------------------------------

struct Coset_List {
  char lattice = ' ';
  int centric = 1;
  int reduced = 0;
  std::vector<Vec3i> centring;                      // twelfths, without the null vector
  std::vector<std::pair<Mat3i, Vec3i>> operators;  // one per coset of the lattice
};

bool same_coset(const Vec3i& a, const Vec3i& b, const std::vector<Vec3i>& centring) {
  const Vec3i d{twelfths_mod(a[0] - b[0]), twelfths_mod(a[1] - b[1]), twelfths_mod(a[2] - b[2])};
  if (d == Vec3i{0, 0, 0}) return true;
  for (const Vec3i& c : centring)
    if (d == c) return true;
  return false;
}

// The operators modulo the lattice: the reduced ones and, in a centric
// group, their products with the inversion.
Coset_List cosets_of(char lattice, int centric, const Vec3& centre, int n,
                     std::span<const Mat3i> r, std::span<const Vec3> t) {
  Coset_List out;
  out.lattice = lattice;
  out.centric = centric;
  out.reduced = n;
  out.centring = hall_centring(lattice);
  for (int k = 0; k < n; ++k) out.operators.push_back({r[k], twelfths_mod(t[k])});
  if (centric != 1) {
    const Vec3 c2 = centric == 0 ? Vec3{2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]}
                                 : Vec3{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < n; ++k)
      out.operators.push_back(
          {TNVL_Math::Negated(r[k]), twelfths_mod(Vec3{c2[0] - t[k][0], c2[1] - t[k][1], c2[2] - t[k][2]})});
  }
  return out;
}

// Every operator of `a` has an operator of `b` with the same rotation in the
// same coset of the lattice.
bool covered(const Coset_List& a, const Coset_List& b) {
  for (const auto& op : a.operators) {
    bool found = false;
    for (const auto& other : b.operators) {
      if (other.first == op.first && same_coset(other.second, op.second, a.centring)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

bool same_cosets(const Coset_List& a, const Coset_List& b) {
  // The centric codes may differ: an inversion off the origin by half a
  // centring vector is also one at the origin.
  if (a.lattice != b.lattice || (a.centric == 1) != (b.centric == 1) || a.reduced != b.reduced ||
      a.operators.size() != b.operators.size())
    return false;
  return covered(a, b) && covered(b, a);
}

// The cosets of each tabulated setting, from its Hall symbol, made once.
const std::optional<Coset_List>& tabulated_cosets(int row) {
  static std::vector<std::optional<Coset_List>> cache(TNVL_Space_Group_Tables::Setting_Table_Rows);
  static std::vector<bool> done(TNVL_Space_Group_Tables::Setting_Table_Rows, false);
  if (!done[row - 1]) {
    done[row - 1] = true;
    // The interpreter sets the lattice work data and the error state: both
    // are given back as they were.
    const bool flag = Symmetry_Error_Flag;
    const std::string message = Symmetry_Error_Message;
  const Symmetry_Fault code = Symmetry_Error_Code;
    const int index = Work_Lattice_Index;
    const char letter = Work_Lattice_Letter;
    const int points = Work_Num_Lattice_Points;
    const auto vectors = Work_Lattice_Vectors;
    std::array<Mat3i, 24> r{};
    std::array<Vec3, 24> t{};
    int system = 0, centric = 1, lattice_index = 0, n = 0, generators = 0;
    std::string symbol;
    Vec3 centre{};
    Interpret_Hall_Symbol(system, centric, lattice_index, n, r, t, symbol, centre, generators,
                          TNVL_Space_Group_Tables::Get_Setting_Row(row).Hall_Symbol);
    if (!Symmetry_Error_Flag && lattice_index >= 1 && lattice_index <= 7)
      cache[row - 1] = cosets_of(Lattice_Letters[lattice_index - 1], centric, centre, n, r, t);
    Symmetry_Error_Flag = flag;
    Symmetry_Error_Message = message;
    Symmetry_Error_Code = code;
    Work_Lattice_Index = index;
    Work_Lattice_Letter = letter;
    Work_Num_Lattice_Points = points;
    Work_Lattice_Vectors = vectors;
  }
  return cache[row - 1];
}

// Order of each point group, by its number 1..39 in Point_Group_Symbols.
constexpr std::array<int, 39> Point_Group_Orders = {
    1, 2, 2, 2, 4, 4, 4, 4, 4, 8, 4, 4, 8, 8, 8, 8, 8, 16, 3, 6,
    6, 6, 12, 6, 6, 12, 6, 6, 12, 12, 12, 12, 12, 24, 12, 24, 24, 24, 48};

int point_group_order(int number) {
  return number >= 1 && number <= 39 ? Point_Group_Orders[static_cast<std::size_t>(number - 1)] : 0;
}

int required_reduced_ops(int row) {
  if (row <= 14) return 1;
  if (row <= 162) return 2;
  if (row <= 426) return 4;
  if (row <= 494) return 8;
  if (row <= 502) return 3;
  return 0;  // no requirement
}

// The Hall symbol of the group (40 characters) and the tabulated setting it
// names, 0 when none; -1 with the error state set when the symbol would need
// a fifth generator part.
int derive_setting(const Space_Group_Type& group, std::string& text) {
  namespace Tables = TNVL_Space_Group_Tables;

  const char lattice = group.Lattice_Letter.empty() ? ' ' : group.Lattice_Letter[0];
  const int d = std::clamp(group.Num_Reduced_Ops, 0,
                           std::min(static_cast<int>(group.Sym_Ops.size()), 192));

  // 1. Work copies of the reduced operators. In a centric group an improper
  // operator stands for its pair: its product with the inversion, a proper
  // rotation, is the one Hall's notation writes.
  std::vector<Work_Op> ops(d);
  for (int k = 0; k < d; ++k) {
    ops[k].r = group.Sym_Ops[k].Rotation;
    ops[k].t = group.Sym_Ops[k].Translation;
    if (group.Centric_Code != 1 && Get_Rotation_Type(ops[k].r) < -1) {
      const Vec3& c = group.Centre_Of_Symmetry;
      const bool off = group.Centric_Code == 0;
      ops[k].r = TNVL_Math::Negated(ops[k].r);
      for (int i = 0; i < 3; ++i)
        ops[k].t[i] = (off ? 2.0f * c[i] : 0.0f) - ops[k].t[i];
      ops[k].t = Into_Unit_Range(To_Double(ops[k].t));
    }
  }

  // 2. Lattice part.
  text.assign(40, ' ');
  if (group.Centric_Code == 2) {
    text[0] = '-';
    text[1] = lattice;
  } else {
    text[0] = lattice;
  }
  const std::vector<Vec3i> centring = hall_centring(lattice);

  std::array<Part, 5> parts;
  int count = 0;

  // 3. Inversion off the origin.
  if (group.Centric_Code == 0) {
    using TNVL_Math_General::nint;
    Vec3i t{nint(24.0f * group.Centre_Of_Symmetry[0]), nint(24.0f * group.Centre_Of_Symmetry[1]),
            nint(24.0f * group.Centre_Of_Symmetry[2])};
    centring_reduction(t, centring);
    parts[0].order = -1;
    parts[0].axis[0] = 'z';
    translation_symbols(t, parts[0].letters);
    count = 1;
  }

  // 4. Screening: only the rotations of Hall's table (and their negatives).
  std::vector<int> type(d, 0);
  for (int k = 0; k < d; ++k) {
    bool listed = false;
    for (const auto& ref : Hall_Reference_Rotations)
      if (ops[k].r == ref.Rotation || ops[k].r == TNVL_Math::Negated(ref.Rotation)) listed = true;
    if (!listed) ops[k].r = Mat3i{};
    type[k] = listed ? Get_Rotation_Type(ops[k].r) : 0;
  }

  // 5-6. Kept operators first, by decreasing order, stably.
  std::array<int, 7> n{};
  for (int k = 0; k < d; ++k)
    if (type[k] != 0) ++n[std::abs(type[k])];
  int front = 0;
  for (int order = 6; order >= 1; --order) {
    if (n[order] == 0) continue;
    for (int k = 0; k < d; ++k) {
      if (type[k] != 0 && std::abs(type[k]) == order) {
        std::swap(ops[k], ops[front]);
        std::swap(type[k], type[front]);
        ++front;
      }
    }
  }
  const int m = front;

  // 7. No kept operator.
  if (m == 0) {
    parts[count].order = 1;
    parts[count].axis[0] = 'z';
    ++count;
  }

  // 8. Recount; the 3-folds of a hexagonal group give no generator.
  n.fill(0);
  for (int k = 0; k < m; ++k) ++n[std::abs(type[k])];
  if (n[6] > 0) n[3] = 0;

  // 9. The generator parts.
  for (int i = 0; i < m; ++i) {
    const int K = type[i];
    const int J = std::abs(K);
    if (n[J] == 0) continue;
    char axis[2] = {' ', ' '};
    for (const auto& ref : Hall_Reference_Rotations) {
      if (ref.Order != J) continue;
      if (ops[i].r == (K > 0 ? ref.Rotation : TNVL_Math::Negated(ref.Rotation))) {
        axis[0] = ref.Axis[0];
        axis[1] = ref.Axis[1];
        break;
      }
    }
    Vec3i t = twelfths_mod(ops[i].t);
    centring_reduction(t, centring);
    std::string letters;
    if ((J == 3 || J == 6) && (axis[0] == 'x' || axis[0] == 'y' || axis[0] == 'z')) {
      const int along = axis[0] - 'x';
      const int a = (along + 1) % 3, b = (along + 2) % 3;
      if (t[a] == 0 && t[b] == 0) {
        char digit = ' ';
        const int c = t[along];
        if (J == 3) digit = c == 4 ? '1' : c == 8 ? '2' : ' ';
        if (J == 6) digit = c == 2 ? '1' : c == 4 ? '2' : c == 8 ? '4' : c == 10 ? '5' : ' ';
        if (digit != ' ') {
          letters += digit;
          t[along] = 0;
        }
      }
    }
    translation_symbols(t, letters);

    bool record = false;
    char second = ' ';
    if (m == 1) {
      record = true;
    } else if (n[6] > 0) {
      if ((J == 6 && axis[0] == 'z') ||
          (J == 2 && (axis[0] == '\'' || axis[0] == '"') && axis[1] == 'z')) {
        record = true;
        second = 'z';
      }
    } else if (n[4] > 0) {
      record = (J == 4 && axis[0] == 'z') || (J == 3 && axis[0] == '*') ||
               (J == 2 && axis[0] == 'x');
    } else if (n[3] > 0) {
      if ((J == 3 && (axis[0] == 'z' || axis[0] == '*')) ||
          (J == 2 && (axis[0] == 'z' || axis[0] == 'x' || axis[0] == '\'' || axis[0] == '"'))) {
        record = true;
        second = axis[1];
      }
    } else if (n[2] > 0) {
      record = J == 2 && (axis[0] == 'z' || axis[0] == 'x');
    }
    if (!record) continue;
    if (count == 4) {
      Set_Symmetry_Error(" Error in generators");
      return -1;
    }
    parts[count].order = K;
    parts[count].axis[0] = axis[0];
    parts[count].axis[1] = second;
    parts[count].letters = letters;
    ++count;
  }

  // 10. Only one of the two face-diagonal 2-folds stays.
  if (count >= 2) {
    int w = -1, v = -1;
    for (int k = 0; k < count; ++k) {
      if (parts[k].axis[0] == '\'') w = k;
      if (parts[k].axis[0] == '"') v = k;
    }
    if (w >= 0 && v >= 0) {
      const int removed = parts[w].axis[1] == 'z' ? v : w;
      for (int k = removed; k + 1 < count; ++k) parts[k] = parts[k + 1];
      --count;
    }
  }

  // 11. Order of the parts.
  auto order_of = [&](int k) { return std::abs(parts[k].order); };
  auto rotate_left = [&](int a, int b) {
    const Part first = parts[a];
    for (int k = a; k < b; ++k) parts[k] = parts[k + 1];
    parts[b] = first;
  };
  auto rule_two = [&]() {
    if (order_of(0) < order_of(1) || (order_of(0) == order_of(1) && parts[1].axis[0] == 'z'))
      std::swap(parts[0], parts[1]);
  };
  if (count == 2) {
    rule_two();
  } else if (count == 3) {
    if (order_of(0) == 1 || order_of(0) == 3) rotate_left(0, 2);
    if (order_of(1) == 1 || order_of(1) == 3) std::swap(parts[1], parts[2]);
    rule_two();
  } else if (count == 4) {
    if (order_of(0) == 1) rotate_left(0, 3);
    if (order_of(1) == 1) rotate_left(1, 3);
    if (order_of(2) == 1) std::swap(parts[2], parts[3]);
    if (order_of(0) == 3) rotate_left(0, 2);
    if (order_of(1) == 3) std::swap(parts[1], parts[2]);
    rule_two();
  }

  // 12. The text, one blank between parts.
  std::size_t p = TNVL_Text::len_trim(text);  // 0-based position after the last character
  auto put = [&](std::size_t at, char c) {
    if (at < text.size()) text[at] = c;
  };
  for (int k = 0; k < count; ++k) {
    std::size_t q = p + 1;
    const int o = order_of(k);
    const char digit = static_cast<char>('0' + o);
    if (parts[k].order > 0) {
      put(q, digit);
    } else {
      put(q, '-');
      put(q + 1, digit);
      ++q;
    }
    const char symbol = parts[k].axis[0];
    bool write_axis = false;
    if (k == 0) {
      write_axis = symbol != 'z';
    } else if (k == 1) {
      if (o == 3 || o == 4 || o == 6) {
        write_axis = true;
      } else if (o == 2) {
        const int o1 = order_of(0);
        write_axis = ((o1 == 2 || o1 == 4) && symbol != 'x') ||
                     ((o1 == 3 || o1 == 6) && symbol != '\'');
      }
    } else if (k == 2) {
      write_axis = o != 1 && o != 3;
    }
    if (write_axis) put(++q, symbol);
    for (char c : TNVL_Text::trim_right(parts[k].letters)) put(++q, c);
    p = q + 1;
  }

  // 13. In a centric symbol, one minus sign at most beside the lattice part's
  // (an acentric symbol such as P -2 -2 keeps all of its improper parts).
  if (text[0] == '-' && std::count(text.begin(), text.end(), '-') > 1) {
    const std::size_t last = text.rfind('-');
    text.erase(last, 1);
    text += ' ';
  }

  // 14. The tabulated setting of that symbol. The tables' translations are
  // twelfths: a group with translations in eighths (an origin the tables do
  // not use) is none of their settings, whatever its symbol rounds to.
  const std::string key(TNVL_Text::trim_right(text.substr(0, 16)));
  int row = 0;
  std::vector<Vec3> translations;
  for (const Work_Op& op : ops) translations.push_back(op.t);
  translations.push_back(Vec3{2.0f * group.Centre_Of_Symmetry[0], 2.0f * group.Centre_Of_Symmetry[1],
                              2.0f * group.Centre_Of_Symmetry[2]});
  if (!Are_Twelfths(translations)) {
    if (text[0] != '-') text = TNVL_Text::fit(" " + text, 40);
    return 0;
  }
  // The first row that spells the symbol exactly. The index gives the first
  // row of the symbol in any case and spacing: when that row spells it
  // exactly no earlier one can; otherwise the table is searched in order.
  int first = Tables::Find_Setting_By_Hall_Symbol(key);
  if (first > 0 && Tables::Get_Setting_Row(first).Hall_Symbol != key) {
    first = 0;
    for (int r = 1; r <= Tables::Setting_Table_Rows && first == 0; ++r)
      if (Tables::Get_Setting_Row(r).Hall_Symbol == key) first = r;
  }
  if (first > 0) {
    const int required = required_reduced_ops(first);
    row = required == 0 || required == group.Num_Reduced_Ops ? first : 0;
  }

  // Failing that, a tabulated setting with the same operators.
  bool by_operators = false;
  if (row == 0 && lattice != ' ' && d == group.Num_Reduced_Ops) {
    std::vector<Mat3i> r(d);
    std::vector<Vec3> t(d);
    for (int k = 0; k < d; ++k) {
      r[k] = group.Sym_Ops[k].Rotation;
      t[k] = group.Sym_Ops[k].Translation;
    }
    const Coset_List mine =
        cosets_of(lattice, group.Centric_Code, group.Centre_Of_Symmetry, d, r, t);
    // Equal cosets need as many rotations as the row's point group has: the
    // rows of other orders are passed over without building their cosets.
    const int rotations = static_cast<int>(mine.operators.size());
    for (int r = 1; r <= Tables::Setting_Table_Rows && row == 0; ++r) {
      const std::string_view h = Tables::Get_Setting_Row(r).Hall_Symbol;
      const std::size_t at = h.find_first_not_of('-');
      if (at == std::string::npos || h[at] != lattice) continue;
      if (point_group_order(Tables::Get_Setting_Row(r).Point_Group_Number) != rotations) continue;
      const auto& cosets = tabulated_cosets(r);
      if (cosets && same_cosets(mine, *cosets)) {
        row = r;
        by_operators = true;
      }
    }
  }

  // 15. A leading blank unless the symbol starts with "-".
  if (by_operators) {
    text = TNVL_Text::fit(Tables::Get_Setting_Row(row).Hall_Symbol, 40);
  }
  if (text[0] != '-') text = TNVL_Text::fit(" " + text, 40);

  return row;
}

}  // namespace

void Set_Tabulated_Fields(Space_Group_Type& group, int row) {
  const TNVL_Space_Group_Tables::Setting_Row_View e = TNVL_Space_Group_Tables::Get_Setting_Row(row);
  group.Group_Number = e.Number;
  group.HM_Symbol = e.HM_Symbol;
  group.Hall_Symbol = e.Hall_Symbol;
  Get_Laue_Class_Symbol(e.Laue_Number, group.Laue_Class);
  Get_Point_Group_Symbol(e.Point_Group_Number, group.Point_Group);
  group.Setting_Choice = e.Setting_Code;
  for (int i = 0; i < 3; ++i) {
    group.Asym_Unit[i][0] = static_cast<float>(e.Asym_Unit[i]) / 24.0f;
    group.Asym_Unit[i][1] = static_cast<float>(e.Asym_Unit[i + 3]) / 24.0f;
  }
}

void Derive_Hall_Symbol(Space_Group_Type& group, std::string* hall) {
  std::string text;
  const int row = derive_setting(group, text);
  if (row < 0) return;

  // 16. The group's fields.
  if (row > 0) {
    Set_Tabulated_Fields(group, row);
    group.Setting_Type = "Tabulated Setting";
  } else {
    group.HM_Symbol = "Unknown";
    group.Setting_Choice = "Gen.";
    group.Setting_Type = "Non-standard Setting";
  }

  // 17.
  if (hall) *hall = std::string(TNVL_Text::trim_right(text));
}

int Find_Tabulated_Setting(const Space_Group_Type& group) {
  const bool flag = Symmetry_Error_Flag;
  const std::string message = Symmetry_Error_Message;
  const Symmetry_Fault code = Symmetry_Error_Code;
  std::string text;
  const int row = derive_setting(group, text);
  Symmetry_Error_Flag = flag;
  Symmetry_Error_Message = message;
  Symmetry_Error_Code = code;
  return std::max(row, 0);
}

}  // namespace TNVL_Crystallographic_Symmetry
