// Planes through points: the exact plane through three points, and the
// weighted best plane through three or more points with standard deviations
// of its coefficients.
#pragma once

#include <array>
#include <string_view>

#include "math/math_types.h"

namespace TNVL_Math_3D {

// State (s1, s2, s3) of the generator of the perturbation signs of
// Get_Plane_From_Points; every call continues the sequence.
inline std::array<float, 3> Plane_Random_Seeds = {32007780.0f, 23717810.0f, 52636372.0f};

// The plane A x + B y + C z + D = 0 through p1, p2, p3, (A, B, C) the unit
// normal (p2 - p1) x (p3 - p1) and D taken at p2. Collinear or coincident
// points (a zero normal) give A = B = C = D = 0.
void Get_Plane_From_Three_Points(const TNVL_Math::Vec3& p1, const TNVL_Math::Vec3& p2,
                                 const TNVL_Math::Vec3& p3, float& a, float& b, float& c,
                                 float& d);

// Best plane (A, B, C, D) through the first n points (rows of points, n x 3),
// each weighted by the inverse variance of its position along the normal
// (unit weights when a variance along the normal is zero). With
// plane_sigma, the standard deviations of A, B, C and D estimated from 200
// re-evaluations on points shifted by +-0.001 of their deviations (normals
// of the re-evaluations are oriented like the first one before they are
// compared). A code whose first non-blank character is 'F' or 'f' marks
// fractional coordinates, converted by the matrix (Cartesian = matrix times
// fractional), which is then required.
// The error state of the module is cleared on entry; on an error all the
// outputs are zero.
void Get_Plane_From_Points(int n, const TNVL_Math::Matrix<float>& points,
                           const TNVL_Math::Matrix<float>& sigmas, std::array<float, 4>& plane,
                           std::array<float, 4>* plane_sigma = nullptr,
                           std::string_view code = {}, const TNVL_Math::Mat3* matrix = nullptr);

}  // namespace TNVL_Math_3D
