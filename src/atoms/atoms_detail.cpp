// Helpers shared by the sources of the module: image labels, Cartesian
// coordinates, the coincidence test and operator counts.
#include "atoms/atoms_detail.h"

#include <algorithm>

#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"

namespace TNVL_Atom_TypeDef::Detail {

std::string Numbered_Label(std::string_view label, int k) {
  const std::string suffix = "_" + std::to_string(k);
  std::string_view base = TNVL_Text::trim_right(label);
  if (base.size() + suffix.size() > Label_Length)
    base = base.substr(0, Label_Length > suffix.size() ? Label_Length - suffix.size() : 0);
  return std::string(base) + suffix;
}

Vec3 Cartesian(const Mat3& c, const Vec3& p) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = (c[i][0] * p[0] + c[i][1] * p[1]) + c[i][2] * p[2];
  return out;
}

bool Same_Site(const Vec3& a, const Vec3& b, std::span<const Vec3> lattice) {
  const Vec3 d{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return TNVL_Crystallographic_Symmetry::Orbit_Detail::lattice_vector(
      d, lattice, TNVL_Crystallographic_Symmetry::Orbit_Tolerance);
}

void Equivalent_Positions(const Vec3& point, const Space_Group_Type& group, int w,
                          std::span<const Vec3> lattice, std::vector<Vec3>& kept,
                          std::vector<int>* hits) {
  kept.assign(1, point);
  if (hits) hits->assign(1, 1);
  for (int k = 1; k < w; ++k) {
    const Vec3 q = TNVL_Math_General::Reduce_To_Unit_Range(
        TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(group.Sym_Ops[k], point));
    std::size_t j = 0;
    while (j < kept.size() && !Same_Site(kept[j], q, lattice)) ++j;
    if (j == kept.size()) {
      kept.push_back(q);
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
