// Complete_MCIF_Space_Group: a flat list of magnetic operators, as a
// magnetic CIF lists them (every centred, anti-translated and inverted copy
// included, in any order), turned into the library's form of a magnetic
// group: the identity first, the centring and anti-translation vectors
// apart, the reduced set at the head and the full list rebuilt from it.
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "formats/magnetic_structure_files.h"
#include "formats/mcif_detail.h"
#include "math/math_general.h"
#include "text/format.h"

namespace TNVL_IO_Formats {

namespace {

namespace Sym = TNVL_Crystallographic_Symmetry;
using TNVL_Math::Mat3i;
using TNVL_Math_General::nint;
using TNVL_Math_General::Reduce_To_Unit_Range;

float key(const Vec3& t) { return std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]); }
bool null_translation(const Vec3& t) { return key(t) < 1.0e-4f; }

bool in_list(const Vec3& v, const std::vector<Vec3>& list) {
  int index = 0;
  return Sym::Is_Point_In_List(v, list, static_cast<int>(list.size()), index);
}

Vec3 sum(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 minus(const Vec3& v) { return {-v[0], -v[1], -v[2]}; }

// The four arrays of one operator move together.
struct Operator_Lists {
  Magnetic_Space_Group_Type& g;
  void swap(int a, int b) {
    std::swap(g.Sym_Op[a], g.Sym_Op[b]);
    std::swap(g.MSym_Op[a], g.MSym_Op[b]);
    std::swap(g.Symop_Text[a], g.Symop_Text[b]);
    std::swap(g.MSymop_Text[a], g.MSymop_Text[b]);
  }
  void set(int k, const Mat3i& rot, const Vec3& tr, const Mat3i& mrot, float time_inv,
           std::string_view text, std::string_view mtext) {
    g.Sym_Op[k] = {rot, tr};
    g.MSym_Op[k] = {mrot, time_inv};
    g.Symop_Text[k] = std::string(text);
    g.MSymop_Text[k] = std::string(mtext);
  }
};

// An operator as the magnetic CIF lists it: "x,y,z+1/2,-1".
std::string operator_text(const Sym::Sym_Oper_Type& op, float time) {
  return Sym::Get_Operator_Text(op.Rotation, Reduce_To_Unit_Range(op.Translation)) + (time < 0.0f ? ",-1" : ",+1");
}

// The first n operators are a group when the product of each generator with
// each operator is among them (same rotation and time reversal, translations
// equal modulo the lattice; the moment parts are kept as the file gives
// them). The generators are the reduced set (the first `reduced`), the pure
// translations and the centre at the origin: each operator of the list was
// built as a product of them. An empty text when the list is a group,
// otherwise the error.
std::string closure_fault(const Magnetic_Space_Group_Type& g, int n, int reduced) {
  std::map<Mat3i, std::vector<int>> by_rotation;
  for (int k = 0; k < n; ++k) by_rotation[g.Sym_Op[k].Rotation].push_back(k);
  for (int a = 0; a < n; ++a) {
    const Mat3i& r = g.Sym_Op[a].Rotation;
    if (a >= reduced && r != TNVL_Math::Unit_Mat3i && !(r == TNVL_Math::Minus_Unit_Mat3i && null_translation(g.Sym_Op[a].Translation))) continue;
    for (int b = 0; b < n; ++b) {
      const Sym::Sym_Oper_Type op = Sym::Multiply_Sym_Opers(g.Sym_Op[a], g.Sym_Op[b]);
      const float time = g.MSym_Op[a].Phas * g.MSym_Op[b].Phas;
      auto equal = [&](int k) {
        return g.MSym_Op[k].Phas == time && Detail::Same_Modulo_Lattice(g.Sym_Op[k].Translation, op.Translation);
      };
      const auto same = by_rotation.find(op.Rotation);
      if (same == by_rotation.end() || std::none_of(same->second.begin(), same->second.end(), equal))
        return " Warning! The magnetic operators are not a group: the product of " +
               operator_text(g.Sym_Op[a], g.MSym_Op[a].Phas) + " and " +
               operator_text(g.Sym_Op[b], g.MSym_Op[b].Phas) + ", " + operator_text(op, time) +
               ", is not among them";
    }
  }
  return {};
}

}  // namespace

void Complete_MCIF_Space_Group(Magnetic_Space_Group_Type& g) {
  const int n = std::min({g.Multip, static_cast<int>(g.Sym_Op.size()),
                          static_cast<int>(g.MSym_Op.size()), static_cast<int>(g.Symop_Text.size()),
                          static_cast<int>(g.MSymop_Text.size())});
  Operator_Lists ops{g};
  auto rot = [&](int k) -> const Mat3i& { return g.Sym_Op[k].Rotation; };
  auto tr = [&](int k) -> const Vec3& { return g.Sym_Op[k].Translation; };
  auto sign = [&](int k) { return nint(g.MSym_Op[k].Phas); };

  // Sort by the size of the translation; of equal keys the unprimed first.
  {
    std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const float ka = key(tr(a)), kb = key(tr(b));
      if (ka != kb) return ka < kb;
      return sign(a) > 0 && sign(b) < 0;
    });
    auto permute = [&](auto& v) {
      auto old = v;
      for (int k = 0; k < n; ++k) v[k] = old[order[k]];
    };
    permute(g.Sym_Op);
    permute(g.MSym_Op);
    permute(g.Symop_Text);
    permute(g.MSymop_Text);
  }
  g.Mag_Type = 1;

  // The identity, without time reversal, first.
  auto is_identity = [&](int k) { return rot(k) == TNVL_Math::Unit_Mat3i && null_translation(tr(k)) && sign(k) > 0; };
  if (n < 1 || !is_identity(0)) {
    int found = -1;
    for (int k = 1; k < n && found < 0; ++k)
      if (is_identity(k)) found = k;
    if (found < 0) {
      Set_IO_Formats_Error("The identity operator is not provided in the mCIF file");
      return;
    }
    ops.swap(0, found);
    ops.set(0, TNVL_Math::Unit_Mat3i, {}, TNVL_Math::Unit_Mat3i, 1.0f, "x,y,z", "mx,my,mz");
  }
  // The inversion with time reversal at the origin second.
  for (int k = 1; k < n; ++k) {
    if (rot(k) == TNVL_Math::Minus_Unit_Mat3i && null_translation(tr(k)) && g.MSym_Op[k].Phas < 0.0f) {
      ops.swap(1, k);
      ops.set(1, TNVL_Math::Minus_Unit_Mat3i, {}, TNVL_Math::Minus_Unit_Mat3i, -1.0f, "-x,-y,-z", "-mx,-my,-mz");
      break;
    }
  }
  IO_Formats_Error_Flag = false;

  std::vector<bool> dependent(static_cast<std::size_t>(n), false);
  std::vector<Vec3> centrings, anti;
  for (int k = 1; k < n; ++k) {
    if (sign(k) < 0) g.Mag_Type = 3;
    if (rot(k) == TNVL_Math::Unit_Mat3i) {
      (sign(k) == 1 ? centrings : anti).push_back(tr(k));
      dependent[k] = true;
    }
  }
  g.Latt_Trans.assign(1, Vec3{});
  g.Latt_Trans.insert(g.Latt_Trans.end(), centrings.begin(), centrings.end());
  g.Num_Lat = static_cast<int>(g.Latt_Trans.size());
  if (!anti.empty()) {
    // The time reversal alone among the operators makes a grey group;
    // other anti-translations a black-and-white lattice.
    g.Mag_Type = std::any_of(anti.begin(), anti.end(), null_translation) ? 2 : 4;
    g.ALatt_Trans = anti;
    g.Num_ALat = static_cast<int>(anti.size());
  }

  // Inversions: a centre at the origin doubles the reduced set.
  std::vector<int> inversions, primed_inversions;
  for (int k = 1; k < n; ++k)
    if (rot(k) == TNVL_Math::Minus_Unit_Mat3i) (sign(k) == 1 ? inversions : primed_inversions).push_back(k);
  int multiplier = 1, centre = -1;
  bool at_origin = false;
  if (!inversions.empty()) {
    centre = inversions.front();
    for (int k : inversions) {
      if (null_translation(tr(k))) {
        multiplier = 2;
        at_origin = true;
        centre = k;
        dependent[k] = true;
        break;
      }
    }
  }
  // A primed inversion at the origin of a grey group is the centre combined
  // with the time reversal.
  for (int k : primed_inversions)
    if (null_translation(tr(k)) ? at_origin && in_list(tr(k), anti)
                                : in_list(tr(k), centrings) || in_list(tr(k), anti))
      dependent[k] = true;

  // Operators that follow from another by a translation or by the centre.
  for (int i = 1; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (dependent[j]) continue;
      if (rot(j) == rot(i)) {
        Vec3 d{};
        for (int c = 0; c < 3; ++c) d[c] = tr(j)[c] - tr(i)[c];
        if (in_list(d, centrings) || in_list(d, anti)) dependent[j] = true;
      } else if (at_origin && rot(j) == TNVL_Math::Negated(rot(i))) {
        Vec3 e{};
        for (int c = 0; c < 3; ++c) e[c] = tr(centre)[c] - tr(j)[c] - tr(i)[c];
        if (sign(j) == sign(i) ? in_list(e, centrings) : in_list(e, anti)) dependent[j] = true;
      }
    }
  }

  std::vector<int> reduced;
  for (int k = 0; k < n; ++k)
    if (!dependent[k]) reduced.push_back(k);
  const int r = static_cast<int>(reduced.size());
  const int expected = r * multiplier * (1 + static_cast<int>(centrings.size()) + static_cast<int>(anti.size()));
  if (n != expected) {
    Set_IO_Formats_Error(" Warning! Multip=" + TNVL_Format::I(n, 4) + " Calculated Multip: " +
                         TNVL_Format::I(expected, 4));
    return;
  }
  const Vec3 centre_translation = centre >= 0 ? tr(centre) : Vec3{};
  {
    std::vector<Sym::Sym_Oper_Type> s;
    std::vector<MSym_Oper_Type> m;
    for (int k : reduced) {
      s.push_back(g.Sym_Op[k]);
      m.push_back(g.MSym_Op[k]);
    }
    std::copy(s.begin(), s.end(), g.Sym_Op.begin());
    std::copy(m.begin(), m.end(), g.MSym_Op.begin());
  }
  g.Num_Ops = r;

  int w = r;
  int built = r;
  auto add = [&](const Mat3i& rt, const Vec3& t, const Mat3i& mrot, float phas) {
    if (built < n) {
      g.Sym_Op[built] = {rt, Reduce_To_Unit_Range(t)};
      g.MSym_Op[built] = {mrot, phas};
    }
    ++built;
  };
  if (at_origin) {
    g.Centred = 2;
    g.Centre_Text = "Centric (-1 at origin)";
    for (int k = 0; k < r; ++k) add(TNVL_Math::Negated(rot(k)), minus(tr(k)), g.MSym_Op[k].Rot, g.MSym_Op[k].Phas);
    w = 2 * r;
  } else if (centre >= 0) {
    g.Centred = 0;
    g.Centre_Text = "Centric (-1 not at origin)";
    for (int c = 0; c < 3; ++c) g.Centre_Coord[c] = 0.5f * centre_translation[c];
  } else {
    g.Centred = 1;
    g.Centre_Text = "Acentric";
  }
  const int w_held = std::min(w, n);
  for (const Vec3& a : g.ALatt_Trans)
    for (int k = 0; k < w_held; ++k)
      add(rot(k), sum(tr(k), a), TNVL_Math::Negated(g.MSym_Op[k].Rot), -g.MSym_Op[k].Phas);
  for (std::size_t q = 1; q < g.Latt_Trans.size(); ++q)
    for (int k = 0; k < w_held; ++k)
      add(rot(k), sum(tr(k), g.Latt_Trans[q]), g.MSym_Op[k].Rot, g.MSym_Op[k].Phas);
  if (built != n) {
    Set_IO_Formats_Error(" => Problem! the multiplicity " + TNVL_Format::I(n, 3) +
                         " has not been recovered, value of ng=" + TNVL_Format::I(built, 3));
    return;
  }
  if (const std::string fault = closure_fault(g, n, r); !fault.empty()) {
    Set_IO_Formats_Error(fault);
    return;
  }
  for (int k = 0; k < n; ++k) {
    const std::string text =
        Sym::Get_Mag_Operator_Uvw_Text(rot(k), g.MSym_Op[k], tr(k), true, nullptr, 80);
    const std::size_t p = text.find(' ');
    g.Symop_Text[k] = p == std::string::npos ? text : text.substr(0, p);
    std::string rest = p == std::string::npos ? std::string() : text.substr(p + 1);
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size()
                                                                    : rest.find_first_not_of(' '));
    const std::size_t p2 = rest.find(' ');
    g.MSymop_Text[k] = p2 == std::string::npos ? rest : rest.substr(0, p2);
    g.Symop_Text[k] = g.Symop_Text[k].substr(0, std::min<std::size_t>(40, g.Symop_Text[k].size()));
    g.MSymop_Text[k] = g.MSymop_Text[k].substr(0, std::min<std::size_t>(40, g.MSymop_Text[k].size()));
  }
}

bool Detail::Same_Modulo_Lattice(const Vec3& a, const Vec3& b) {
  for (int c = 0; c < 3; ++c) {
    const float d = a[c] - b[c];
    if (std::fabs(d - std::round(d)) > 2.0e-4f) return false;
  }
  return true;
}

}  // namespace TNVL_IO_Formats
