// Site stabilisers: the operators that map a point onto itself, each with
// the lattice translation that brings the image back.
#include <cmath>
#include <vector>

#include "symmetry/space_group_construction.h"

namespace TNVL_Crystallographic_Symmetry {

namespace Orbit_Detail {

// Tests each operator after the first against the 27 lattice translations with components -1, 0
// and 1, and records the pairs that bring the point back within a tolerance. The public call
// supplies a group's operators, its multiplicity and a fixed tolerance. Results lie in two
// parallel arrays, ordered by translation first and operator second; only the first num_ops
// entries count.
void stabiliser(const Vec3& point, std::span<const Sym_Oper_Type> ops, int mult, float tol,
                int& num_ops, std::vector<int>& op_index, std::vector<Vec3>& translations) {
  // At least one slot is kept, so the identity entry below can be written even when mult is 0.
  // Larger arrays from the caller are not shrunk, only cleared.
  const std::size_t room = static_cast<std::size_t>(std::max(mult, 1));
  if (op_index.size() < room) op_index.resize(room);
  if (translations.size() < room) translations.resize(room);
  std::fill(op_index.begin(), op_index.end(), 0);
  std::fill(translations.begin(), translations.end(), Vec3{});
  // The first operator is taken to be the identity and entered untested, which is why the search
  // starts at k = 1.
  op_index[0] = 1;
  num_ops = 1;
  const int n = std::min<int>(mult, static_cast<int>(ops.size()));
  for (int t1 = -1; t1 <= 1; ++t1) {
    for (int t2 = -1; t2 <= 1; ++t2) {
      for (int t3 = -1; t3 <= 1; ++t3) {
        const Vec3 t{static_cast<float>(t1), static_cast<float>(t2), static_cast<float>(t3)};
        for (int k = 1; k < n; ++k) {
          const Mat3i& r = ops[k].Rotation;
          float s = 0.0f;
          for (int i = 0; i < 3; ++i) {
            const float image = ((static_cast<float>(r[i][0]) * point[0] +
                                  static_cast<float>(r[i][1]) * point[1]) +
                                 static_cast<float>(r[i][2]) * point[2]) +
                                ops[k].Translation[i];
            // The errors of the three axes are summed, so tol bounds their total. For "-x,-y,-z"
            // and the point (1/2,0,0) the image is (-1/2,0,0), and t = (1,0,0) brings the sum to
            // 0.
            s += std::fabs((image - point[i]) + t[i]);
          }
          // An operator matches one translation at most, so num_ops < mult.
          if (s <= tol && num_ops < static_cast<int>(room)) {
            // Stored numbers count from 1, so 0 marks an unused slot; subtract 1 before indexing
            // the operators.
            op_index[num_ops] = k + 1;
            translations[num_ops] = t;
            ++num_ops;
          }
        }
      }
    }
  }
}

}  // namespace Orbit_Detail

void Get_Site_Stabiliser(const Vec3& point, const Space_Group_Type& group, int& num_ops,
                         std::vector<int>& op_index, std::vector<Vec3>& translations) {
  // The tolerance is in fractional coordinates, so the distance it allows grows with the cell
  // edges.
  Orbit_Detail::stabiliser(point, group.Sym_Ops, group.Multiplicity, 4.0e-4f, num_ops, op_index,
                           translations);
}

}  // namespace TNVL_Crystallographic_Symmetry
