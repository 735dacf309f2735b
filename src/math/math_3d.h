// TNVL_Math_3D: algebra and geometry of 3-vectors and 3x3 matrices.
//
// Cross, triple and outer products, 3x3 determinants and inverses, axis
// rotations, cylindrical and spherical coordinates, baricenter and
// polyhedron volume, Jacobi diagonalisation of a symmetric 3x3 matrix and
// small integer linear systems. The module keeps its own tolerance and error
// state, apart from those of TNVL_Math_General.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "math/math_types.h"

namespace TNVL_Math_3D {

using TNVL_Math::Mat3;
using TNVL_Math::Mat3d;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3d;
using TNVL_Math::Vec3i;

using Vec3c = std::array<std::complex<float>, 3>;
using Vec3z = std::array<std::complex<double>, 3>;
using Mat3c = std::array<std::array<std::complex<float>, 3>, 3>;
using Mat3z = std::array<std::array<std::complex<double>, 3>, 3>;

// Shapes of the small integer systems: m[i][j] is row i, column j.
using Vec2 = std::array<float, 2>;
using Vec2i = std::array<int, 2>;
using Mat2i = std::array<std::array<int, 2>, 2>;
using Mat23i = std::array<std::array<int, 3>, 2>;

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

// Tolerance of the coordinate conversions, the planes and the integer systems.
inline float Math_3D_Tolerance = 1.0e-5f;
inline bool Math_3D_Error_Flag = false;
// Message of the last failure, without trailing blanks, at most 150 characters.
inline std::string Math_3D_Error_Message;

void Set_Math_3D_Tolerance(float tolerance);  // stored unchecked
void Reset_Math_3D_Tolerance();               // back to 1.0e-5
void Reset_Math_3D_Error();
// Sets the error flag and stores the message (trailing blanks removed, cut
// to 150 characters). For the operations of the module.
void Set_Math_3D_Error(std::string_view message);

// ---------------------------------------------------------------------------
// Products, determinants and inverses
//
// The integer forms compute in 64 bits and give the low 32 bits of results
// beyond the int range (never undefined behaviour).
// ---------------------------------------------------------------------------

Vec3i Compute_Cross_Product(const Vec3i& u, const Vec3i& v);
Vec3 Compute_Cross_Product(const Vec3& u, const Vec3& v);
Vec3d Compute_Cross_Product(const Vec3d& u, const Vec3d& v);
Vec3c Compute_Cross_Product(const Vec3c& u, const Vec3c& v);
Vec3z Compute_Cross_Product(const Vec3z& u, const Vec3z& v);

// u . (v x w)
int Compute_Triple_Product(const Vec3i& u, const Vec3i& v, const Vec3i& w);
float Compute_Triple_Product(const Vec3& u, const Vec3& v, const Vec3& w);

// u . v, summed in the order x, y, z.
inline float Dot(const Vec3& u, const Vec3& v) { return (u[0] * v[0] + u[1] * v[1]) + u[2] * v[2]; }

int Compute_Determinant_3x3(const Mat3i& a);
float Compute_Determinant_3x3(const Mat3& a);

// Inverse by the adjugate, or the zero matrix when |det| is not above the
// smallest normal number of the type. Touches no error state.
Mat3 Invert_Matrix_3x3(const Mat3& a);
Mat3d Invert_Matrix_3x3(const Mat3d& a);

// B = inverse of A. When |det A| < 1.0e-20, singular is true, the error state
// is set and B holds the adjugate of A. B may be the same object as A.
void Compute_Inverse_3x3(const Mat3& a, Mat3& b, bool& singular);

// M with M v = v x u (and row vector v times M = u x v).
Mat3i Get_Skew_Matrix(const Vec3i& u);
Mat3 Get_Skew_Matrix(const Vec3& u);
Mat3d Get_Skew_Matrix(const Vec3d& u);
Mat3c Get_Skew_Matrix(const Vec3c& u);
Mat3z Get_Skew_Matrix(const Vec3z& u);

// M(i, j) = u(i) v(j)
Mat3i Compute_Outer_Product(const Vec3i& u, const Vec3i& v);
Mat3 Compute_Outer_Product(const Vec3& u, const Vec3& v);
Mat3d Compute_Outer_Product(const Vec3d& u, const Vec3d& v);
Mat3c Compute_Outer_Product(const Vec3c& u, const Vec3c& v);
Mat3z Compute_Outer_Product(const Vec3z& u, const Vec3z& v);

// Length of G v.
float Compute_Vector_Length(const Mat3& g, const Vec3& v);

// ---------------------------------------------------------------------------
// Axis rotations and curvilinear coordinates
//
// The angle code selects degrees when its first character is 'D' or 'd';
// radians otherwise (also when empty). Rotation angles are in degrees.
// ---------------------------------------------------------------------------

Vec3 Rotate_About_X(const Vec3& v, float angle);
Vec3 Rotate_About_Y(const Vec3& v, float angle);
Vec3 Rotate_About_Z(const Vec3& v, float angle);

void Compute_Cylindrical_Coordinates(const Vec3& v, float& rho, float& phi, float& z,
                                     std::string_view code = {});
void Compute_Cylindrical_Coordinates(const Vec3d& v, double& rho, double& phi, double& z,
                                     std::string_view code = {});
Vec3 Compute_Cartesian_From_Cylindrical(float rho, float phi, float z, std::string_view code = {});
Vec3d Compute_Cartesian_From_Cylindrical(double rho, double phi, double z,
                                         std::string_view code = {});
void Compute_Spherical_Coordinates(const Vec3& v, float& r, float& theta, float& phi,
                                   std::string_view code = {});
void Compute_Spherical_Coordinates(const Vec3d& v, double& r, double& theta, double& phi,
                                   std::string_view code = {});
Vec3 Compute_Cartesian_From_Spherical(float r, float theta, float phi, std::string_view code = {});
Vec3d Compute_Cartesian_From_Spherical(double r, double theta, double phi,
                                       std::string_view code = {});

// ---------------------------------------------------------------------------
// Baricenter and polyhedron volume
// ---------------------------------------------------------------------------

// Mean of the first n points of x. When s is not empty, *spread (when given)
// receives the mean of |s| over the first n rows. Errors: n <= 0, or n
// beyond the rows of x (or of a non-empty s).
Vec3 Compute_Baricenter(int n, std::span<const Vec3> x, std::span<const Vec3> s = {},
                        Vec3* spread = nullptr);

// Volume of the convex polyhedron spanned by the first n vertices, from a
// centre that lies inside it (or on its surface). Errors: n < 4, or n
// beyond the rows of vertices.
float Compute_Polyhedron_Volume(int n, std::span<const Vec3> vertices, const Vec3& centre);

// ---------------------------------------------------------------------------
// Jacobi diagonalisation of a symmetric 3x3 matrix
// ---------------------------------------------------------------------------

// Eigenvalues (unsorted) and unit eigenvectors (columns of e) of the
// symmetric matrix given by the upper triangle of a.
void Diagonalize_Symmetric_3x3(const Mat3& a, Vec3& eigenvalues, Mat3& e);

// ---------------------------------------------------------------------------
// Small integer linear systems
//
// The solution set is: variable i = x(i) + f(i) * v(ind(i)), v arbitrary;
// ind(i) = 0 marks a variable fixed at x(i), with f(i) = 0, and a free
// variable k has x(k) = 0, f(k) = 1, ind(k) = k (indices count from 1).
// On entry x = 0, f = 1, ind = 0 and the error state is cleared; an
// inconsistent system sets the error state.
// ---------------------------------------------------------------------------

void Solve_Integer_System_1x2(const Vec2i& a, float b, Vec2& x, Vec2& f, Vec2i& ind);
void Solve_Integer_System_2x2(const Mat2i& a, const Vec2& b, Vec2& x, Vec2& f, Vec2i& ind);
void Solve_Integer_System_1x3(const Vec3i& a, float b, Vec3& x, Vec3& f, Vec3i& ind);
void Solve_Integer_System_2x3(const Mat23i& m, const Vec2& b, Vec3& x, Vec3& f, Vec3i& ind);
void Solve_Integer_System_3x3(const Mat3i& a, const Vec3& b, Vec3& x, Vec3& f, Vec3i& ind);

}  // namespace TNVL_Math_3D

// ---------------------------------------------------------------------------
// Further concerns of the module
// ---------------------------------------------------------------------------
#include "math/planes.h"
#include "math/circumcentre.h"
