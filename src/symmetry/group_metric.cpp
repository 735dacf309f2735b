// The metric of a cell against the rotations of a space group, and the axes
// of a rhombohedral group that a symbol or number leaves open, taken from
// the cell.
//
// A cell has the metric of a group when every rotation R keeps its metric
// tensor G (R^T G R = G). Cells are measured, so the test has a tolerance:
// the cell is compared with the nearest metric the rotations keep, the mean
// of R^T G R over them, and may differ from it by 1 % in a length and
// 1 degree in an angle.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

using Cell_Type = TNVL_Crystal_Metrics::Cell_Type;

constexpr double Length_Tolerance = 0.01;  // relative
constexpr double Angle_Tolerance = 1.0;    // degrees
constexpr double Degrees = 57.29577951308232;

// The seven groups of the rhombohedral lattice, each tabulated on hexagonal
// axes (no suffix) and on rhombohedral axes (":R").
constexpr std::array<int, 7> Rhombohedral_Groups = {146, 148, 155, 160, 161, 166, 167};

// The lengths and angles of the mean of R^T G R over the group's rotations
// (in double precision: a sum of up to 192 tensors).
void symmetrised_cell(const Cell_Type& cell, const Space_Group_Type& group, TNVL_Math::Vec3d& lengths,
                      TNVL_Math::Vec3d& angles) {
  TNVL_Math::Mat3d mean{};
  for (const Sym_Oper_Type& op : group.Sym_Ops) {
    const Mat3i& r = op.Rotation;
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (std::size_t k = 0; k < 3; ++k)
          for (std::size_t l = 0; l < 3; ++l) sum += r[k][i] * static_cast<double>(cell.GD[k][l]) * r[l][j];
        mean[i][j] += sum;
      }
  }
  const double n = static_cast<double>(group.Sym_Ops.size());
  for (auto& row : mean)
    for (double& g : row) g /= n;
  for (std::size_t i = 0; i < 3; ++i) lengths[i] = std::sqrt(mean[i][i]);
  // alpha between b and c, beta between a and c, gamma between a and b.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t j = (i + 1) % 3, k = (i + 2) % 3;
    const double c = std::clamp(mean[j][k] / (lengths[j] * lengths[k]), -1.0, 1.0);
    angles[i] = std::acos(c) * Degrees;
  }
}

// The name of the group in a message: its Hermann-Mauguin symbol, else its
// Hall symbol, else what it was built from.
std::string group_name(const Space_Group_Type& group) {
  for (const std::string* symbol : {&group.HM_Symbol, &group.Hall_Symbol}) {
    const std::string_view text = TNVL_Text::trim(*symbol);
    if (!text.empty() && TNVL_String_Tools::To_Upper_Case(text) != "UNKNOWN") return std::string(text);
  }
  return "its symmetry operators";
}

// True when the text names the axes of a rhombohedral group: a setting
// after ":" ("R -3 m:H", "166:R"), a Hall symbol ("-R 3 2\"", "R 3 -2\"c"),
// or a last letter H or R, with or without the S or Z of an origin, as
// files mark the axes ("R -3 m H", "R -3 m R", "R 3 HS"). A Hermann-Mauguin
// symbol ends in a digit or a glide letter, and begins with its lattice.
bool names_axes(std::string_view text) {
  const std::string s = TNVL_String_Tools::To_Upper_Case(TNVL_String_Tools::Remove_Blanks(text));
  if (s.empty() || s.find(':') != std::string::npos || s.find('"') != std::string::npos || s[0] == '-')
    return true;
  std::size_t m = s.size();
  if (m > 1 && (s[m - 1] == 'S' || s[m - 1] == 'Z')) --m;
  return s[m - 1] == 'H' || s[m - 1] == 'R';
}

// The six parameters of the cell: "5.4300 5.4300 6.1000 90.000 90.000
// 90.000".
std::string cell_text(const Cell_Type& cell) {
  std::string text = TNVL_Format::F(cell.Lengths[0], 0, 4);
  for (std::size_t i = 1; i < 3; ++i) text += " " + TNVL_Format::F(cell.Lengths[i], 0, 4);
  for (float angle : cell.Angles) text += " " + TNVL_Format::F(angle, 0, 3);
  return text;
}

}  // namespace

bool Cell_Has_Group_Metric(const Cell_Type& cell, const Space_Group_Type& group) {
  if (group.Sym_Ops.empty()) return true;
  // The answer is a function of the cell's lengths, angles and metric tensor
  // and of the rotations in their order: a cell and group met again (the
  // same file read again, a list of one group) are answered as before. The
  // key is compared bit for bit. The operators are kept whole, so that the
  // same group met again is told by one comparison of their bytes; a group
  // of the same rotations and other translations is told rotation by
  // rotation. The key is hashed on a few of the rotations, spread over the
  // list: the comparison decides.
  struct Answer {
    std::array<float, 15> cell;
    std::vector<Sym_Oper_Type> ops;
    bool has_metric;
  };
  static_assert(sizeof(Sym_Oper_Type) == sizeof(Mat3i) + sizeof(Vec3), "operators compared as bytes");
  static std::unordered_map<std::uint64_t, Answer> answers;
  const std::vector<Sym_Oper_Type>& ops = group.Sym_Ops;
  std::array<float, 15> key{};
  std::copy(cell.Lengths.begin(), cell.Lengths.end(), key.begin());
  std::copy(cell.Angles.begin(), cell.Angles.end(), key.begin() + 3);
  for (std::size_t i = 0; i < 3; ++i) std::copy(cell.GD[i].begin(), cell.GD[i].end(), key.begin() + 6 + 3 * i);
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 1099511628211ull; };
  for (float x : key) mix(std::bit_cast<std::uint32_t>(x));
  mix(static_cast<std::uint32_t>(ops.size()));
  const std::size_t stride = std::max<std::size_t>(1, ops.size() / 8);
  for (std::size_t k = 0; k < ops.size(); k += stride)
    for (const auto& row : ops[k].Rotation)
      for (int v : row) mix(static_cast<std::uint32_t>(v));
  auto same_key = [&](const Answer& a) {
    if (std::memcmp(a.cell.data(), key.data(), sizeof key) != 0 || a.ops.size() != ops.size()) return false;
    if (std::memcmp(a.ops.data(), ops.data(), ops.size() * sizeof(Sym_Oper_Type)) == 0) return true;
    for (std::size_t k = 0; k < ops.size(); ++k)
      if (a.ops[k].Rotation != ops[k].Rotation) return false;
    return true;
  };
  if (const auto it = answers.find(h); it != answers.end() && same_key(it->second)) return it->second.has_metric;

  TNVL_Math::Vec3d lengths{}, angles{};
  symmetrised_cell(cell, group, lengths, angles);
  bool has_metric = true;
  for (std::size_t i = 0; i < 3 && has_metric; ++i)
    has_metric = !(std::fabs(cell.Lengths[i] - lengths[i]) > Length_Tolerance * lengths[i]) &&
                 !(std::fabs(cell.Angles[i] - angles[i]) > Angle_Tolerance);
  if (answers.size() >= 256) answers.clear();
  Answer& a = answers[h];
  a.cell = key;
  a.ops = ops;
  a.has_metric = has_metric;
  return has_metric;
}

void Check_Cell_Metric(const Cell_Type& cell, const Space_Group_Type& group) {
  Reset_Symmetry_Error();
  if (Cell_Has_Group_Metric(cell, group)) return;
  Set_Symmetry_Error("Error! The cell " + cell_text(cell) + " does not have the metric of " +
                     group_name(group));
}

void Set_SpaceGroup_On_Cell(std::string_view text, const Cell_Type& cell, Space_Group_Type& group,
                            std::optional<std::string_view> mode, std::optional<std::string_view> written) {
  Set_SpaceGroup(text, group, std::nullopt, std::nullopt, mode);
  if (Symmetry_Error_Flag || names_axes(written.value_or(text)) ||
      std::find(Rhombohedral_Groups.begin(), Rhombohedral_Groups.end(), group.Group_Number) ==
          Rhombohedral_Groups.end() ||
      group.HM_Symbol.find(':') != std::string::npos)
    return;
  // The hexagonal axes, as built, when the cell has their metric; else the
  // rhombohedral ones, when the cell has theirs, whatever its angle: their
  // rotations keep the metric of a cube too.
  if (Cell_Has_Group_Metric(cell, group)) return;
  // Built into a record of the thread kept from call to call (as a new
  // one: its tolerance the default), whose storage serves again: the two
  // records change places when it is used.
  const std::string hexagonal(TNVL_Text::trim(group.HM_Symbol));
  static thread_local Space_Group_Type rhombohedral;
  rhombohedral.Operator_Tolerance = Exact_Translation_Tolerance;
  Set_SpaceGroup(hexagonal + ":R", rhombohedral);
  if (!Symmetry_Error_Flag && Cell_Has_Group_Metric(cell, rhombohedral)) {
    std::swap(group, rhombohedral);
    return;
  }
  Hexagonal_Reference_Flag = group.Hexagonal_Axes;
  Set_Symmetry_Error("Error! The cell " + cell_text(cell) +
                     " has neither the rhombohedral nor the hexagonal metric of " + hexagonal);
}

}  // namespace TNVL_Crystallographic_Symmetry
