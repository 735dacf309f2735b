// Pieces shared by the two moment-constraint operations; not part of the
// module's interface.
#pragma once

#include <cmath>
#include <string>

#include "formats/magnetic_structure_files.h"

namespace TNVL_IO_Formats::Detail {

using TNVL_Math::Mat3i;

// p = whole part of |code| / 10, m = the remainder with the code's sign
// (11 gives 1 and 1, -21 gives 2 and -1).
inline void Decode_Code(float code, float& p, float& m) {
  p = std::trunc(std::fabs(code) / 10.0f);
  m = std::fmod(code, 10.0f);
}

// The caller's stabiliser when given (its order cut to the lists it holds),
// else the one the group gives the site.
Magnetic_Stabiliser Site_Stabiliser(const Vec3& site, const Magnetic_Space_Group_Type& group,
                                    const Magnetic_Stabiliser* given);

// The moment matrix of operator j (1-based); the zero matrix for a number
// outside the group's list.
Mat3i Moment_Matrix(const Magnetic_Space_Group_Type& group, int j);
// The operator's texts, blank for a number outside the list.
std::string Operator_Text(const Magnetic_Space_Group_Type& group, int j);
std::string Moment_Text(const Magnetic_Space_Group_Type& group, int j);

inline Vec3 Apply_Moment_Matrix(const Mat3i& r, const Vec3& v) {
  Vec3 out{};
  for (int i = 0; i < 3; ++i)
    out[i] = (static_cast<float>(r[i][0]) * v[0] + static_cast<float>(r[i][1]) * v[1]) +
             static_cast<float>(r[i][2]) * v[2];
  return out;
}

}  // namespace TNVL_IO_Formats::Detail
