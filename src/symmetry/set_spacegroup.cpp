// Set_SpaceGroup: resolves its arguments to a construction route and a
// tabulated setting, runs the route, and completes the record: all
// operators of the cell with their texts, Laue class and point group, the
// centrosymmetry text, the Hall symbol of a group built from generators, and
// the Wyckoff positions.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

namespace Tables = TNVL_Space_Group_Tables;

constexpr std::string_view Blank_Route_Message =
    "Error in the provided symbol/number of the space group";

// Upper case, no blanks at the ends or beside ":", one blank between words.
std::string normalised(std::string_view text) {
  const std::string upper = TNVL_String_Tools::To_Upper_Case(TNVL_Text::trim(text));
  std::string out;
  out.reserve(upper.size());
  for (char c : upper) {
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ' && out.back() != ':') out += ' ';
    } else {
      if (c == ':' && !out.empty() && out.back() == ' ') out.pop_back();
      out += c;
    }
  }
  return out;
}

// First rows of each normalised HM and Hall symbol of the setting table.
struct Symbol_Index {
  std::unordered_map<std::string, int> hm, hall;
};

const Symbol_Index& symbol_index() {
  static const Symbol_Index index = [] {
    Symbol_Index out;
    for (int r = 1; r <= Tables::Setting_Table_Rows; ++r) {
      out.hm.emplace(normalised(Tables::Setting_Table[r - 1].HM_Symbol), r);
      out.hall.emplace(normalised(Tables::Setting_Table[r - 1].Hall_Symbol), r);
    }
    return out;
  }();
  return index;
}

bool has_two_origins(int row) {
  return Tables::Setting_Table[row - 1].HM_Symbol.find(':') != std::string::npos;
}

bool has_rhombohedral_axes(int number) {
  constexpr std::array<int, 7> groups = {146, 148, 155, 160, 161, 166, 167};
  return std::find(groups.begin(), groups.end(), number) != groups.end();
}

// The row of an HM symbol as the table spells it; a suffix the table does
// not write (":2" for the second origin, ":H" for hexagonal axes) names the
// row written without it.
int hm_row(std::string_view symbol) {
  const std::string key = normalised(symbol);
  if (key.empty()) return 0;
  const auto& map = symbol_index().hm;
  if (auto it = map.find(key); it != map.end()) return it->second;
  const std::size_t p = key.find(':');
  if (p == std::string::npos) return 0;
  const std::string base = key.substr(0, p);
  const std::string suffix = key.substr(p + 1);
  auto it = map.find(base);
  if (it == map.end()) return 0;
  const int r = it->second;
  if (suffix == "2" && r > 1 && normalised(Tables::Setting_Table[r - 2].HM_Symbol) == base + ":1")
    return r;
  if (suffix == "H" && Tables::Setting_Table[r - 1].Setting_Code == "H") return r;
  return 0;
}

// The same for an HM symbol written without its blanks or with others.
int compact_hm_row(std::string_view symbol) {
  const std::string key = normalised(symbol);
  const std::string tabulated = Find_Tabulated_HM_Symbol(key);
  if (!tabulated.empty()) return hm_row(tabulated);
  const std::size_t p = key.find(':');
  if (p == std::string::npos) return 0;
  const std::string base = Find_Tabulated_HM_Symbol(key.substr(0, p));
  return base.empty() ? 0 : hm_row(base + key.substr(p));
}

int hall_row(std::string_view symbol) {
  const std::string key = normalised(symbol);
  const auto& map = symbol_index().hall;
  auto it = map.find(key);
  return it == map.end() ? 0 : it->second;
}

// Row of group `number` with the choice after ":" (has_suffix): none takes
// the second origin where there are two; "1" and "2" name the origin of a
// group with two, "H" and "R" the axes of a rhombohedral group. 0 for a
// choice the group does not have.
int number_row(int number, bool has_suffix, std::string_view suffix) {
  const int r = Tables::Find_Setting_By_Number(number);
  if (r == 0) return 0;
  const bool two = has_two_origins(r);
  const bool rhombohedral = has_rhombohedral_axes(number);
  if (!has_suffix) return two ? r + 1 : r;
  if (two && suffix == "1") return r;
  if (two && suffix == "2") return r + 1;
  if (rhombohedral && suffix == "H") return r;
  if (rhombohedral && suffix == "R") return r + 1;
  return 0;
}

// The row whose operators the generator table gives for the group of `row`.
bool is_standard_row(int row) {
  const int number = Tables::Setting_Table[row - 1].Number;
  const int r = Tables::Find_Setting_By_Number(number);
  const int standard = has_two_origins(r) ? r + 1 : r;
  return Tables::Setting_Table[row - 1].Hall_Symbol == Tables::Setting_Table[standard - 1].Hall_Symbol;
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

Mat3 to_real(const Mat3i& m) {
  Mat3 out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = static_cast<float>(m[i][j]);
  return out;
}

// Same point of a Wyckoff orbit: equal matrices, translations equal modulo
// integers within the tolerance of the operator texts.
bool same_position(const Mat3& m1, const Vec3& u1, const Mat3& m2, const Vec3& u2) {
  if (m1 != m2) return false;
  for (int i = 0; i < 3; ++i) {
    const float d = u1[i] - u2[i];
    if (std::fabs(d - std::round(d)) > 2.0e-4f) return false;
  }
  return true;
}

// Special positions of the tabulated setting, expanded over the operators.
void fill_wyckoff(Space_Group_Type& group, int row) {
  int entry = 0;
  if (row >= 1) {
    entry = Tables::Find_Wyckoff_Entry_Of_Setting(row);
  } else if (!group.Hall_Symbol.empty() && hall_row(group.Hall_Symbol) > 0 &&
             group.Setting_Type == "Tabulated Setting") {
    entry = Tables::Find_Wyckoff_Entry_Of_Setting(hall_row(group.Hall_Symbol));
  } else {
    entry = Tables::Find_Wyckoff_Entry(group.HM_Symbol);
  }
  if (entry == 0) return;
  const Tables::Wyckoff_Table_Entry_Type& w = Tables::Wyckoff_Table[entry - 1];
  Wyckoff_Type& info = group.Wyckoff_Info;
  info.Num_Orbits = std::clamp(w.Num_Positions, 0, Max_Wyckoff_Orbits);
  const int lattice_points = std::max(group.Num_Lattice_Points, 1);
  const int n = group.Multiplicity / lattice_points;

  std::array<Mat3, Max_Wyckoff_Points> matrices{};
  std::array<Vec3, Max_Wyckoff_Points> shifts{};
  for (int k = 0; k < info.Num_Orbits; ++k) {
    Wyckoff_Orbit_Type& orbit = info.Orbits[k];
    for (std::string& p : orbit.Points) p.clear();
    orbit.Num_Points = 0;
    const std::string representative(
        TNVL_Text::trim(TNVL_Text::cut(w.Positions[k], Tables::Wyckoff_Position_Length)));
    if (!representative.empty()) {
      orbit.Num_Points = 1;
      orbit.Points[0] = representative;
      Mat3i mi{};
      Vec3 u{};
      // A special position has a singular matrix: not an error here.
      Read_Operator_Text(representative, 1, mi, u);
      Reset_Symmetry_Error();
      const Mat3 m = to_real(mi);
      matrices[0] = m;
      shifts[0] = u;
      for (int j = 1; j < n; ++j) {
        const Sym_Oper_Type& op = group.Sym_Ops[j];
        Mat3 rm{};
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            rm[a][b] = (static_cast<float>(op.Rotation[a][0]) * m[0][b] +
                        static_cast<float>(op.Rotation[a][1]) * m[1][b]) +
                       static_cast<float>(op.Rotation[a][2]) * m[2][b];
        Vec3 image = Apply_Sym_Oper(Sym_Oper_Type{op.Rotation, op.Translation}, u);
        bool known = false;
        for (int q = 0; q < orbit.Num_Points && !known; ++q) {
          for (int c = 0; c < lattice_points && !known; ++c) {
            const Vec3& v = group.Centring_Vectors[c];
            const Vec3 shifted{image[0] + v[0], image[1] + v[1], image[2] + v[2]};
            known = same_position(rm, shifted, matrices[q], shifts[q]);
          }
        }
        if (known) continue;
        if (orbit.Num_Points >= Max_Wyckoff_Points) {
          Set_Symmetry_Error(" More than 48 points in a Wyckoff orbit");
          return;
        }
        const Vec3 reduced = TNVL_Math_General::Reduce_To_Unit_Range(image);
        matrices[orbit.Num_Points] = rm;
        shifts[orbit.Num_Points] = reduced;
        orbit.Points[orbit.Num_Points] = Get_Real_Operator_Text(rm, reduced, Wyckoff_Point_Length);
        ++orbit.Num_Points;
      }
    }
    orbit.Multiplicity = lattice_points * orbit.Num_Points;
  }
}

// Completion of the record after the route.
void complete(Space_Group_Type& group, int row, bool fix_route, bool gen_route) {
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
        Vec3 t;
        for (int a = 0; a < 3; ++a)
          t[a] = (group.Centric_Code == 0 ? 2.0f * c[a] : 0.0f) - Work_Translations[i][a];
        op.Translation = TNVL_Math_General::Reduce_To_Unit_Range(t);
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
        op.Translation = TNVL_Math_General::Reduce_To_Unit_Range(
            Vec3{t[0] + v[0], t[1] + v[1], t[2] + v[2]});
      }
    }
  }

  // 4. Texts.
  group.Sym_Op_Texts.resize(group.Multiplicity);
  for (int i = 0; i < group.Multiplicity; ++i)
    group.Sym_Op_Texts[i] = Get_Operator_Text(group.Sym_Ops[i].Rotation,
                                              group.Sym_Ops[i].Translation, Operator_Text_Length);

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
  if (TNVL_Text::is_blank(group.HM_Symbol)) return;
  fill_wyckoff(group, row);
  if (Symmetry_Error_Flag) return;

  // 9. Lower case after the lattice letter, up to a ":".
  std::string& hm = group.HM_Symbol;
  const std::size_t colon = hm.find(':');
  const std::size_t end = colon == std::string::npos ? std::min<std::size_t>(hm.size(), 20) : colon;
  for (std::size_t i = 1; i < end; ++i)
    if (hm[i] >= 'A' && hm[i] <= 'Z') hm[i] = static_cast<char>(hm[i] - 'A' + 'a');
}

}  // namespace

void Set_SpaceGroup(std::string_view text, Space_Group_Type& group,
                    std::optional<std::span<const std::string>> generators,
                    std::optional<int> num_texts, std::optional<std::string_view> mode,
                    std::optional<bool> force_hall) {
  // 1. Preparation. The tables are constant: they are filled once.
  group = Space_Group_Type{};
  Reset_Symmetry_Error();
  if (Tables::Setting_Table.empty()) Tables::Set_Setting_Table();
  if (Tables::Wyckoff_Table.empty()) Tables::Set_Wyckoff_Table();
  Work_Mode.clear();
  Work_Symbol = TNVL_String_Tools::To_Upper_Case(
      TNVL_Text::trim_right(TNVL_Text::cut(TNVL_Text::adjust_left(text), 20)));
  Work_Symbol_Saved = Work_Symbol;
  int row = 0;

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
    } else if (Work_Mode == "ITC") {
      int n = 0;
      if (TNVL_Format::Read_List(before, n)) {
        if (n < 1 || n > 230) {
          Set_Symmetry_Error(" The number of the space group should be in the interval [1,230]");
          return;
        }
        row = number_row(n, has_suffix, suffix);
        if (row == 0) {
          Set_Symmetry_Error(Blank_Route_Message);
          return;
        }
        Work_Symbol = before;
      } else {
        row = hm_row(Work_Symbol);
        if (row == 0) row = compact_hm_row(Work_Symbol);
      }
      // The generator table gives the standard setting of each group; another
      // setting is built from its Hall symbol.
      if (row >= 1 && !is_standard_row(row)) {
        Work_Mode = "HAL";
        Work_Symbol = Tables::Setting_Table[row - 1].Hall_Symbol;
      }
    } else if (Work_Mode == "HAL") {
      row = hall_row(Work_Symbol);
    }
  } else {
    // 3. Resolution without a mode.
    int n = 0;
    if (one_number(before, n)) {
      if (n < 1 || n > 230) {
        Set_Symmetry_Error(" Number of Space Group out of limits");
        return;
      }
      row = number_row(n, has_suffix, suffix);
      if (row == 0) {
        Set_Symmetry_Error(Blank_Route_Message);
        return;
      }
      Work_Symbol = Tables::Setting_Table[row - 1].Hall_Symbol;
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
          Work_Symbol = Tables::Setting_Table[r - 1].Hall_Symbol;
        }
      };
      if (const int r = hm_row(Work_Symbol); r > 0) {
        as_hm(r);
      } else if (const int h = hall_row(Work_Symbol); h > 0) {
        row = h;
        Work_Mode = "HAL";
      } else if (const int c = compact_hm_row(Work_Symbol); c > 0) {
        as_hm(c);
      } else {
        Work_Mode = generators ? "GEN" : "HAL";
      }
    }
  }

  // 4. The route.
  bool fix_route = false, gen_route = false;
  if (Work_Mode == "FIX") {
    fix_route = true;
    Build_Route_FIX(text, group, generators, num_texts);
  } else if (Work_Mode == "GEN") {
    gen_route = true;
    Build_Route_GEN(group, generators, num_texts);
  } else if (Work_Mode == "HAL") {
    Build_Route_HAL(group, row);
  } else if (Work_Mode == "HMS") {
    Build_Route_HMS(text, group, row);
  } else if (Work_Mode == "ITC") {
    Build_Route_ITC(text, group, row);
  } else {
    Set_Symmetry_Error(" Problems in SpaceGroup");
  }
  if (Symmetry_Error_Flag) {
    if (TNVL_Text::is_blank(Symmetry_Error_Message)) Symmetry_Error_Message = Blank_Route_Message;
    return;
  }

  // 5. Completion.
  complete(group, row, fix_route, gen_route);
}

}  // namespace TNVL_Crystallographic_Symmetry
