// Orbits of points under a space group and their site multiplicities.
#include <span>
#include <vector>

#include "math/math_general.h"
#include "symmetry/space_group_construction.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

// The lattice translations of the group, the null vector first: the
// conventional vectors of its lattice letter, or for lattice Z the group's
// own centring vectors (never those of the lattice last built).
std::span<const Vec3> lattice_of(const Space_Group_Type& group) {
  const char letter = group.Lattice_Letter.empty() ? ' ' : group.Lattice_Letter[0];
  switch (letter) {
    case 'A': case 'a': return Conventional_Lattice_Vectors[0];
    case 'B': case 'b': return Conventional_Lattice_Vectors[1];
    case 'C': case 'c': return Conventional_Lattice_Vectors[2];
    case 'I': case 'i': return Conventional_Lattice_Vectors[3];
    case 'R': case 'r': return Conventional_Lattice_Vectors[4];
    case 'F': case 'f': return Conventional_Lattice_Vectors[5];
    case 'Z': return group.Centring_Vectors;
    default: return {};
  }
}

void no_moment(int) {}

}  // namespace

int Get_Site_Multiplicity(const Vec3& point, const Space_Group_Type& group) {
  if (group.Multiplicity < 2) return group.Num_Lattice_Points;
  static thread_local std::vector<Vec3> orbit;  // reused: no allocation per call
  Orbit_Detail::build_orbit(point, group.Sym_Ops, group.Multiplicity, true, lattice_of(group),
                            orbit, nullptr, no_moment);
  return static_cast<int>(orbit.size()) * group.Num_Lattice_Points;
}

float Get_Site_Multiplicity_Ratio(const Vec3& point, const Space_Group_Type& group) {
  return static_cast<float>(Get_Site_Multiplicity(point, group)) /
         static_cast<float>(group.Multiplicity);
}

void Get_Orbit(const Vec3& point, const Space_Group_Type& group, int& mult,
               std::vector<Vec3>& orbit, std::vector<int>* op_index, bool primitive,
               bool around_origin, bool no_reduction) {
  if (group.Multiplicity >= 2) {
    Orbit_Detail::build_orbit(point, group.Sym_Ops, group.Multiplicity, !no_reduction,
                              primitive ? lattice_of(group) : std::span<const Vec3>{}, orbit,
                              op_index, no_moment);
  } else {
    orbit.assign(1, point);
    if (op_index) op_index->assign(1, 1);
  }
  if (around_origin)
    for (Vec3& p : orbit)
      for (float& v : p)
        if (v >= 0.5f) v -= 1.0f;
  mult = static_cast<int>(orbit.size());
}

void Get_Suborbits(const Vec3& point, const Space_Group_Type& group, std::span<const int> op_list,
                   int& mult, std::vector<Vec3>& orbit, std::vector<int>& suborbit,
                   bool conventional, bool no_reduction) {
  const std::span<const Vec3> lattice =
      conventional ? std::span<const Vec3>{} : lattice_of(group);
  if (group.Multiplicity >= 2) {
    Orbit_Detail::build_orbit(point, group.Sym_Ops, group.Multiplicity, !no_reduction, lattice,
                              orbit, nullptr, no_moment);
  } else {
    orbit.assign(1, point);
  }
  mult = static_cast<int>(orbit.size());
  if (suborbit.size() < orbit.size()) suborbit.resize(orbit.size());
  std::fill(suborbit.begin(), suborbit.end(), 0);

  const int listed = std::min<int>(static_cast<int>(op_list.size()), group.Multiplicity);
  int u = 0;
  for (int i = 0; i < mult; ++i) {
    if (suborbit[i] != 0) continue;
    ++u;
    for (int e = 0; e < listed && op_list[e] != 0; ++e) {
      const int k = op_list[e];
      if (k < 1 || k > static_cast<int>(group.Sym_Ops.size())) continue;
      Vec3 image = Apply_Sym_Oper(group.Sym_Ops[k - 1], orbit[i]);
      if (!no_reduction) image = Orbit_Detail::reduced(image);
      for (int j = 0; j < mult; ++j) {
        if (suborbit[j] != 0) continue;
        const Vec3 d{orbit[j][0] - image[0], orbit[j][1] - image[1], orbit[j][2] - image[2]};
        if (Orbit_Detail::lattice_vector(d, lattice, Orbit_Tolerance)) {
          suborbit[j] = u;
          break;
        }
      }
    }
  }
}

bool Is_Point_In_List(const Vec3& point, std::span<const Vec3> list, int num_entries, int& index) {
  using TNVL_Math_General::Is_Integer_Valued;
  index = 0;
  if (Is_Integer_Valued(std::span<const float>(point))) return true;
  const int n = std::min<int>(num_entries, static_cast<int>(list.size()));
  for (int m = 0; m < n; ++m) {
    const Vec3 d{list[m][0] - point[0], list[m][1] - point[1], list[m][2] - point[2]};
    if (Is_Integer_Valued(std::span<const float>(d))) {
      index = m + 1;
      return true;
    }
  }
  return false;
}

}  // namespace TNVL_Crystallographic_Symmetry
