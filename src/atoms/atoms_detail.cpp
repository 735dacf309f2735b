// Helpers shared by the sources of the module: image labels, Cartesian
// coordinates, the coincidence test and operator counts.
#include "atoms/atoms_detail.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"

namespace TNVL_Atom_TypeDef::Detail {

void Set_Numbered_Label(std::string& out, std::string_view label, int k) {
  char suffix[16] = {'_'};
  const std::size_t n =
      static_cast<std::size_t>(std::to_chars(suffix + 1, suffix + sizeof suffix, k).ptr - suffix);
  std::string_view base = TNVL_Text::trim_right(label);
  if (base.size() + n > Label_Length)
    base = base.substr(0, Label_Length > n ? Label_Length - n : 0);
  if (base.data() == out.data()) {  // the label of the record itself
    out.resize(base.size());
  } else {
    out.assign(base);
  }
  out.append(suffix, n);
}

std::string Numbered_Label(std::string_view label, int k) {
  std::string out;
  Set_Numbered_Label(out, label, k);
  return out;
}

Vec3 Cartesian(const Mat3& c, const Vec3& p) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = (c[i][0] * p[0] + c[i][1] * p[1]) + c[i][2] * p[2];
  return out;
}

void Equivalent_Positions(const Vec3& point, const Space_Group_Type& group, int w,
                          std::span<const Vec3> lattice, std::vector<Vec3>& kept,
                          std::vector<int>* hits) {
  kept.assign(1, point);
  if (hits) hits->assign(1, 1);
  // Without centring vectors to try, two positions can coincide only when
  // their x, brought into [0, 1), fall into the same or neighbouring bins
  // of width 1/256 (wider than the tolerance), so each image is compared
  // with the positions of three bins only. Bins are linked lists of kept
  // positions, reused from call to call: a bin whose stamp is not that of
  // this call is empty.
  // A short list of operators is searched directly.
  constexpr int Bins = 256;
  const bool binned = lattice.size() <= 1 && w > 16;
  static thread_local std::array<int, Bins> head, stamp{};
  static thread_local std::vector<int> next;
  static thread_local int call = 0;
  auto bin_of = [](float x) {
    const float r = Reduced(x) * Bins;
    return r >= 0.0f && r < Bins ? static_cast<int>(r) : 0;  // NaN in bin 0
  };
  auto first_of = [&](int b) { return stamp[b] == call ? head[b] : -1; };
  auto keep = [&](std::size_t j) {
    const int b = bin_of(kept[j][0]);
    next.push_back(first_of(b));
    head[b] = static_cast<int>(j);
    stamp[b] = call;
  };
  if (binned) {
    if (++call == 0) {  // the stamps wrapped around: start afresh
      stamp.fill(0);
      call = 1;
    }
    next.clear();
    keep(0);
  }
  for (int k = 1; k < w; ++k) {
    const Vec3 q = Reduced(TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(group.Sym_Ops[k], point));
    std::size_t j = kept.size();  // the first position q coincides with
    if (binned) {
      const int b = bin_of(q[0]);
      for (int db = -1; db <= 1; ++db)
        for (int m = first_of((b + db + Bins) % Bins); m >= 0; m = next[m])
          if (static_cast<std::size_t>(m) < j && Same_Site(kept[m], q, {})) j = m;
    } else {
      j = 0;
      while (j < kept.size() && !Same_Site(kept[j], q, lattice)) ++j;
    }
    if (j == kept.size()) {
      kept.push_back(q);
      if (binned) keep(j);
      if (hits) hits->push_back(1);
    } else if (hits) {
      ++(*hits)[j];
    }
  }
}

int Usable_Operators(const Space_Group_Type& group, int wanted) {
  return std::clamp(wanted, 0, static_cast<int>(group.Sym_Ops.size()));
}

int Primitive_Operator_Count(const Space_Group_Type& group) {
  const int points = std::max(group.Num_Lattice_Points, 1);
  return Usable_Operators(group, group.Multiplicity / points);
}

int Listed_Count(const Atom_List_Type& list) {
  return std::min(list.N_Atoms, static_cast<int>(list.Atoms.size()));
}

}  // namespace TNVL_Atom_TypeDef::Detail
