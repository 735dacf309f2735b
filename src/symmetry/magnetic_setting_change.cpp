// Setting change of a magnetic space group: the operators carried into the
// new cell, the lattice translations that the new cell adds, the
// anti-translations, centrosymmetry and operator texts that follow, and the
// transformation texts of the way there and back.
//
// With P the matrix whose columns are the new axes in terms of the old and
// o the new origin, a point x of the old setting is P^-1 (x - o) in the new
// one, and an operator (R, t) becomes (P^-1 R P, P^-1 (t + R o - o)).
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/magnetic_space_groups.h"
#include "symmetry/setting_change_support.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"
#include "text/string_tools.h"
#include "text/symbol_texts.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

using TNVL_Math_General::nint;
namespace SC = Setting_Change;

constexpr float Zero_Sum = 2.0e-4f;  // a vector of [0, 1)^3 counts as null below it
constexpr float Centre_Threshold = 1.0e-3f;

bool is_null(const Vec3& v) { return v[0] + v[1] + v[2] < Zero_Sum; }

bool coincide(const Vec3& a, const Vec3& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < Zero_Sum;
}

// An entry of the operator list: real rotation, translation, time reversal.
struct Work_Operator {
  Mat3 R;
  Vec3 t;
  int s;
};

bool same_operator(const Work_Operator& a, const Work_Operator& b) {
  return a.s == b.s && TNVL_Math_General::Are_Matrices_Equal(a.R, b.R, 3) &&
         TNVL_Math_General::Are_Vectors_Equal(std::span<const float>(a.t),
                                              std::span<const float>(b.t), 3);
}

void append_new(std::vector<Work_Operator>& list, const Work_Operator& op) {
  for (const Work_Operator& known : list)
    if (same_operator(known, op)) return;
  list.push_back(op);
}

bool integral(const Mat3& r) {
  for (const auto& row : r)
    for (float x : row)
      if (std::fabs(x - static_cast<float>(nint(x))) > TNVL_Math_General::Math_Tolerance)
        return false;
  return true;
}

Mat3i rounded(const Mat3& r) {
  Mat3i m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = nint(r[i][j]);
  return m;
}

// "<text> -> det:   2.0000" in an 80-character field.
std::string transformation_text(std::string_view text, float det) {
  return TNVL_Text::cut(std::string(TNVL_Text::trim_right(text)) + " -> det: " +
                            TNVL_Format::F(det, 8, 4),
                        MG_Transformation_Length);
}

constexpr std::string_view Multiplicity_Message =
    " => Error! The total multiplicity has not been recovered";

}  // namespace

void Setting_Change_MagGroup(std::string_view setting, const Magnetic_Space_Group_Type& group_in,
                             Magnetic_Space_Group_Type& group_out, std::optional<bool> inverse) {
  group_out = Magnetic_Space_Group_Type{};
  Reset_Symmetry_Error();
  if (TNVL_Text::is_blank(setting)) {
    Set_Symmetry_Error(" => The string containing the setting change is empty!");
    return;
  }

  // The transformation: M's rows are the new axes, P = M^T its columns.
  Mat3 M{};
  Vec3 o{};
  TNVL_String_Tools::Parse_Transformation_Text(setting, M, o);
  if (TNVL_String_Tools::String_Tools_Error_Flag) {
    Set_Symmetry_Error(" => Wrong setting! The transformation text cannot be read: " +
                       std::string(TNVL_Text::trim(setting)));
    return;
  }
  float det = TNVL_Math_3D::Compute_Determinant_3x3(M);
  if (det < 0.0f) {
    Set_Symmetry_Error(" => The transformation matrix should have a positive determinant!");
    return;
  }
  Mat3 P = SC::Axes_Matrix(M, std::nullopt);
  Mat3 P_inv{}, M_inv{};
  bool singular = false;
  TNVL_Math_3D::Compute_Inverse_3x3(P, P_inv, singular);
  if (singular) {
    Set_Symmetry_Error(" => Wrong setting! Inversion Matrix Failed in Setting_Change_MagGroup!");
    return;
  }
  TNVL_Math_3D::Compute_Inverse_3x3(M, M_inv, singular);

  // The way back as text: the old axes in the new ones, the old origin.
  Vec3 o_back = SC::Apply(P_inv, o);
  for (float& x : o_back) x = -x;
  std::string origin_text = TNVL_String_Tools::Format_Vector_Fractions(o_back);
  origin_text = origin_text.size() >= 2 ? origin_text.substr(1, origin_text.size() - 2) : "";
  const std::string inverse_text =
      std::string(TNVL_Text::trim_right(TNVL_String_Tools::Format_Symbol_Matrix(M_inv, "abc"))) +
      ";" + std::string(TNVL_Text::trim(origin_text));

  if (inverse.value_or(false)) {
    std::swap(P, P_inv);
    std::swap(o, o_back);
    group_out.Trn_From_Standard = transformation_text(inverse_text, 1.0f / det);
    group_out.Trn_To_Standard = transformation_text(setting, det);
    det = 1.0f / det;
  } else {
    group_out.Trn_To_Standard = transformation_text(inverse_text, 1.0f / det);
    if (inverse) group_out.Trn_From_Standard = transformation_text(setting, det);
  }

  // Lattice translations of the new cell: the old centring vectors, the old
  // axes, and for a larger cell the points of the old lattice inside it.
  std::vector<Vec3> lattice;
  const int old_points = std::min<int>(group_in.Num_Lat, static_cast<int>(group_in.Latt_Trans.size()));
  for (int k = 1; k < old_points; ++k) {
    const Vec3 v = SC::Reduced(SC::Apply(P_inv, group_in.Latt_Trans[k]));
    if (!is_null(v)) lattice.push_back(v);
  }
  for (int i = 0; i < 3; ++i) {
    const Vec3 v = SC::Reduced(Vec3{P_inv[0][i], P_inv[1][i], P_inv[2][i]});
    if (!is_null(v)) lattice.push_back(v);
  }
  // A cell of more lattice points than a group can hold gives no group; the
  // search below would take det^3 steps for it.
  if (!(det <= static_cast<float>(Max_Lattice_Points))) {
    Set_Symmetry_Error(Multiplicity_Message);
    return;
  }
  if (det > 1.0f) {
    // The points the search below can find are those the vectors above
    // generate, the new cell's translations aside: found first by their
    // closure, they end the search once it has found them all (a cell whose
    // det counts no lattice points, 166.66, was searched to its end, det^3
    // points, each against the list). More of them than a group can hold
    // give no group.
    const auto known_in = [](const std::vector<Vec3>& list, const Vec3& v) {
      return std::any_of(list.begin(), list.end(), [&v](const Vec3& w) { return coincide(v, w); });
    };
    std::vector<Vec3> reachable;
    for (const Vec3& v : lattice)
      if (!known_in(reachable, v)) reachable.push_back(v);
    const std::size_t generators = reachable.size();
    for (std::size_t p = 0; p < reachable.size(); ++p)
      for (std::size_t g = 0; g < generators; ++g) {
        const Vec3 a = reachable[p], b = reachable[g];
        const Vec3 v = SC::Reduced(Vec3{a[0] + b[0], a[1] + b[1], a[2] + b[2]});
        if (is_null(v) || known_in(reachable, v)) continue;
        if (reachable.size() + 1 >= static_cast<std::size_t>(Max_Lattice_Points)) {
          Set_Symmetry_Error(Multiplicity_Message);
          return;
        }
        reachable.push_back(v);
      }
    const int N = nint(det);
    const std::size_t complete = lattice.size() + (reachable.size() - generators);
    const std::size_t target = std::min(lattice.size() + static_cast<std::size_t>(N) - 1, complete);
    const auto point = [&P_inv](int i, int j, int k) {
      return SC::Reduced(
          SC::Apply(P_inv, Vec3{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}));
    };
    // Each index runs up to the order of its axis, the first multiple of
    // the axis that is a lattice vector: a point of a larger index is that
    // of a smaller one, found before it in this order (an axis of order 1
    // among points of order 182 was searched over 182^2 steps for each).
    std::array<int, 3> order{N, N, N};
    for (int q = 0; q < 3; ++q)
      for (int m = 1; m < N; ++m)
        if (is_null(point(q == 0 ? m : 0, q == 1 ? m : 0, q == 2 ? m : 0))) {
          order[q] = m;
          break;
        }
    for (int i = 0; i < order[0] && lattice.size() < target; ++i)
      for (int j = 0; j < order[1] && lattice.size() < target; ++j)
        for (int k = 0; k < order[2] && lattice.size() < target; ++k) {
          if (i == 0 && j == 0 && k == 0) continue;
          const Vec3 v = point(i, j, k);
          if (is_null(v)) continue;
          if (!known_in(lattice, v)) lattice.push_back(v);
        }
  }

  group_out.Mag_PG_Symbol = group_in.Mag_PG_Symbol;
  const int expected = nint(det * static_cast<float>(group_in.Multip));
  group_out.Multip = expected;
  // Room for every lattice point a cell can have; a completed list beyond it
  // cannot give the expected multiplicity.
  int n = static_cast<int>(lattice.size());
  lattice.resize(std::max<std::size_t>(lattice.size(), Max_Lattice_Points - 1));
  char letter = Get_Lattice_Symbol_From_Vectors(n, lattice);
  if (Symmetry_Error_Flag) {
    Set_Symmetry_Error(Multiplicity_Message);
    return;
  }
  lattice.resize(static_cast<std::size_t>(n));
  // Translations of no conventional centring make the lattice Z, which the
  // lattice work data then hold.
  if (letter == 'P' && n > 0) letter = 'Z';
  Set_Lattice_Translations(std::string(1, letter), n, lattice);
  group_out.Lattice_Type = std::string(1, letter);
  group_out.Lattice_Symbol = std::string(1, letter);
  group_out.Num_Lat = n + 1;
  group_out.Latt_Trans.assign(1, Vec3{});
  group_out.Latt_Trans.insert(group_out.Latt_Trans.end(), lattice.begin(), lattice.end());

  // The operators in the new setting, then their copies by the lattice
  // translations. Candidates beyond the expected count end the search.
  const int in_ops = std::min({group_in.Multip, static_cast<int>(group_in.Sym_Op.size()),
                               static_cast<int>(group_in.MSym_Op.size())});
  std::vector<Work_Operator> ops;
  if (in_ops > 0)
    ops.push_back({SC::Real(group_in.Sym_Op[0].Rotation), group_in.Sym_Op[0].Translation,
                   nint(group_in.MSym_Op[0].Phas)});
  bool integral_rotations = true;
  for (int j = 1; j < in_ops && static_cast<int>(ops.size()) <= expected; ++j) {
    const Sym_Oper_Type& op = group_in.Sym_Op[j];
    const Mat3 R = SC::Real(op.Rotation);
    Vec3 shift = SC::Apply(R, o);
    for (int i = 0; i < 3; ++i) shift[i] = (op.Translation[i] + shift[i]) - o[i];
    const Work_Operator carried{SC::Product(P_inv, SC::Product(R, P)),
                                SC::Reduced(SC::Apply(P_inv, shift)),
                                nint(group_in.MSym_Op[j].Phas)};
    integral_rotations = integral_rotations && integral(carried.R);
    append_new(ops, carried);
  }
  const std::size_t carried_count = ops.size();
  for (const Vec3& v : lattice) {
    for (std::size_t i = 0; i < carried_count && static_cast<int>(ops.size()) <= expected; ++i) {
      Vec3 t = ops[i].t;
      for (int c = 0; c < 3; ++c) t[c] += v[c];
      append_new(ops, {ops[i].R, SC::Reduced(t), ops[i].s});
    }
  }
  // A cell in which the rotations are not integral is no cell of the group.
  if (static_cast<int>(ops.size()) != expected || !integral_rotations) {
    Set_Symmetry_Error(Multiplicity_Message);
    return;
  }

  group_out.Sym_Op.resize(ops.size());
  group_out.MSym_Op.resize(ops.size());
  for (std::size_t k = 0; k < ops.size(); ++k) {
    Sym_Oper_Type& sym = group_out.Sym_Op[k];
    sym.Rotation = rounded(ops[k].R);
    sym.Translation = ops[k].t;
    const int d = nint(TNVL_Math_3D::Compute_Determinant_3x3(ops[k].R));
    MSym_Oper_Type& mag = group_out.MSym_Op[k];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mag.Rot[i][j] = d * ops[k].s * sym.Rotation[i][j];
    mag.Phas = static_cast<float>(ops[k].s);
    if (sym.Rotation == Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}} && ops[k].s == -1)
      group_out.ALatt_Trans.push_back(ops[k].t);
  }
  group_out.Num_ALat = static_cast<int>(group_out.ALatt_Trans.size());

  group_out.Sh_Number = group_in.Sh_Number;
  group_out.BNS_Number = group_in.BNS_Number;
  group_out.OG_Number = group_in.OG_Number;
  group_out.BNS_Symbol = group_in.BNS_Symbol;
  group_out.OG_Symbol = group_in.OG_Symbol;
  group_out.Mag_Type = group_in.Mag_Type;
  group_out.Parent_Number = group_in.Parent_Number;
  group_out.Parent_Symbol = group_in.Parent_Symbol;
  group_out.MCIF_Form = group_in.MCIF_Form;
  group_out.Crystal_Sys = group_in.Crystal_Sys;
  group_out.Num_Ops = group_in.Num_Ops;
  group_out.Standard_Setting = false;

  // Centrosymmetry from the first inversion without time reversal.
  group_out.Centred = 1;
  group_out.Centre_Text = "Non-Centrosymmetric";
  for (std::size_t k = 0; k < ops.size(); ++k) {
    if (group_out.Sym_Op[k].Rotation != Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}} ||
        ops[k].s < 0)
      continue;
    const Vec3& t = ops[k].t;
    if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) >= Centre_Threshold) {
      group_out.Centred = 0;
      group_out.Centre_Text = "Centrosymmetric, -1 not @the origin";
      group_out.Centre_Coord = {0.5f * t[0], 0.5f * t[1], 0.5f * t[2]};
    } else {
      group_out.Centred = 2;
      group_out.Centre_Text = "Centrosymmetric, -1@the origin";
    }
    break;
  }

  // Operator texts: "(x,y,z;u,v,w)" split at ";", or "x,y,z mx,my,mz +1"
  // split at its blanks.
  constexpr std::size_t buffer = 132;
  group_out.Symop_Text.resize(ops.size());
  group_out.MSymop_Text.resize(ops.size());
  for (std::size_t k = 0; k < ops.size(); ++k) {
    const Sym_Oper_Type& sym = group_out.Sym_Op[k];
    std::string position, moment;
    if (group_out.MCIF_Form) {
      const std::string text = Get_Mag_Operator_Uvw_Text(sym.Rotation, group_out.MSym_Op[k],
                                                         sym.Translation, true, nullptr, buffer);
      const std::size_t blank = text.find(' ');
      position = text.substr(0, blank);
      if (blank != std::string::npos) {
        const std::size_t end = text.find(' ', blank + 1);
        moment = text.substr(blank + 1, end == std::string::npos ? end : end - blank - 1);
      }
    } else {
      const std::string text = Get_Mag_Operator_Uvw_Text(
          sym.Rotation, group_out.MSym_Op[k], sym.Translation, std::nullopt, nullptr, buffer);
      const std::size_t semicolon = text.find(';');
      if (semicolon != std::string::npos) {
        position = text.substr(1, semicolon - 1);
        moment = text.substr(semicolon + 1, text.size() - semicolon - 2);
      }
    }
    group_out.Symop_Text[k] = TNVL_Text::cut(position, MG_Operator_Text_Length);
    group_out.MSymop_Text[k] = TNVL_Text::cut(moment, MG_Operator_Text_Length);
  }
}

}  // namespace TNVL_Crystallographic_Symmetry
