// Strain tensors between two cell matrices, metric products, the cell of a
// metric tensor, principal-axis angles and closest lattice directions, and
// the symmetrisation of a tensor by crystal system.
#include <cmath>

#include "cell/crystal_metrics.h"
#include "cell/metrics_detail.h"
#include "math/math_general.h"

namespace TNVL_Crystal_Metrics {

using TNVL_Math_General::Acos_Deg;

namespace {

using detail::Identity;
using detail::Multiply;
using detail::Transpose;

// Adds b weighted by sb, so sb = -1 gives the difference a - b that the strain formulas need.
Mat3 Add(const Mat3& a, const Mat3& b, float sb = 1.0f) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][j] + sb * b[i][j];
  return c;
}

Mat3 Scale(const Mat3& a, float s) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = s * a[i][j];
  return c;
}

// Inverse of a 3x3 matrix by LU decomposition; false when it is singular.
bool Invert(const Mat3& a, Mat3& inv) {
  TNVL_Math::Matrix<float> m(3, 3), b(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i, j) = a[i][j];
  bool singular = false;
  TNVL_Math_General::Compute_Inverse_Matrix(m, b, singular);
  // inv is filled whatever the flag says, so a caller must test the return value before using the
  // matrix.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv[i][j] = b(i, j);
  return !singular;
}

// A zero vector comes back unchanged, which avoids a division by zero and lets
// Get_Closest_Direction scan the triple (0, 0, 0) without a special case.
Vec3 Unit(Vec3 v) {
  const float n = std::sqrt(detail::Dot(v, v));
  if (n > 0.0f)
    for (float& x : v) x /= n;
  return v;
}

}  // namespace

// Kinds 1 and 2 take M2 as the reference cell, kinds 3 and 4 take M1; odd kinds use the quadratic
// form, even kinds the linear one. If M2 is M1 with its first Cartesian component stretched by
// 1.1, entry [0][0] is about 0.087, 0.091, 0.105 and 0.1 for kinds 1 to 4. On an error the result
// is 0.1 times the identity, so check the error state first.
Mat3 Compute_Strain_Tensor(int Kind, const Mat3& M1, const Mat3& M2) {
  Reset_Metrics_Error();
  Mat3 strain = Scale(Identity(), 0.1f);
  if (Kind < 1 || Kind > 4) {
    detail::Set_Metrics_Error(" Invalid kind of strain in Compute_Strain_Tensor");
    return strain;
  }
  const bool lagrangian = Kind >= 3;
  Mat3 inv{};
  // Only the reference matrix is inverted; a singular matrix on the other side raises no error.
  if (!Invert(lagrangian ? M1 : M2, inv)) {
    detail::Set_Metrics_Error(" Singular cell matrix in Compute_Strain_Tensor");
    return strain;
  }
  const Mat3 I = Identity();
  if (lagrangian) {
    // f M1 = M2, so f acts on the columns of M1, and equal matrices give zero strain up to
    // rounding.
    const Mat3 f = Multiply(M2, inv);  // deformation gradient
    if (Kind == 4) strain = Add(Scale(Add(f, Transpose(f)), 0.5f), I, -1.0f);
    else strain = Scale(Add(Multiply(Transpose(f), f), I, -1.0f), 0.5f);
  } else {
    const Mat3 a = Multiply(M1, inv);  // inverse deformation gradient
    if (Kind == 2) strain = Add(I, Scale(Add(a, Transpose(a)), 0.5f), -1.0f);
    else strain = Scale(Add(I, Multiply(Transpose(a), a), -1.0f), 0.5f);
  }
  return strain;
}

// Forms P^T P for P = B A, hence the swapped arguments. Entry [i][j] is the dot product of columns
// i and j of P, the layout Get_Cell_From_Metric reads.
Mat3 Compute_Metric_Of_Product(const Mat3& A, const Mat3& B) {
  const Mat3 p = Multiply(B, A);
  return Multiply(Transpose(p), p);
}

// The result is M N^-1, not N^-1 M. A singular N returns the identity, which only the error state
// tells apart from a real result.
Mat3 Multiply_By_Inverse(const Mat3& N, const Mat3& M) {
  Reset_Metrics_Error();
  Mat3 inv{};
  if (!Invert(N, inv)) {
    detail::Set_Metrics_Error(" Singular matrix in Multiply_By_Inverse");
    return Identity();
  }
  return Multiply(M, inv);
}

// The diagonal of G holds squared lengths and must be positive, because the cosines divide by the
// lengths. With G[0][0] = 4, G[1][1] = 9 and G[0][1] = 3, the last cosine is 3 / (2 * 3) and the
// angle 60 degrees.
void Get_Cell_From_Metric(const Mat3& G, std::array<float, 6>& Parameters, float* Volume) {
  const float a = std::sqrt(G[0][0]), b = std::sqrt(G[1][1]), c = std::sqrt(G[2][2]);
  Parameters = {a,
                b,
                c,
                Acos_Deg(G[1][2] / (b * c)),
                Acos_Deg(G[0][2] / (a * c)),
                Acos_Deg(G[0][1] / (a * b))};
  // The determinant of a metric tensor is the squared cell volume; fabs stops a slightly negative
  // rounded value from giving NaN.
  if (Volume) {
    TNVL_Math::Matrix<float> m(3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m(i, j) = G[i][j];
    float det = 0.0f;
    TNVL_Math_General::Compute_Determinant(m, 3, det);
    *Volume = std::sqrt(std::fabs(det));
  }
}

// Brute-force search over (N + 1)(2N + 1)^2 index triples, 75 for N = 2, so the cost grows with
// the cube of N. A negative N leaves the zero direction and 180 degrees.
void Get_Closest_Direction(const Vec3& V, const Cell_Type& Cell, std::string_view Space, int N,
                           Vec3& Direction, float& Angle) {
  Direction = {0.0f, 0.0f, 0.0f};
  Angle = 180.0f;
  if (N < 0) return;
  const bool direct = detail::Upper(Space).find('D') != std::string::npos;
  const Vec3 v = Unit(V);
  // h and -h lie on the same line, so non-negative i is enough; the sign is settled when a
  // candidate is stored.
  for (int i = 0; i <= N; ++i) {
    for (int j = -N; j <= N; ++j) {
      for (int k = -N; k <= N; ++k) {
        const Vec3 h{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)};
        const Vec3 w =
            Unit(direct ? Multiply(Cell.Cr_Orth_cel, h) : Vector_To_Cartesian("R", h, Cell));
        const float phi = std::fabs(Acos_Deg(detail::Dot(w, v)));
        const float psi = phi > 90.0f ? 180.0f - phi : phi;
        // The strict test keeps the first of equally close triples, so the indices found may share
        // a common factor.
        if (psi < Angle) {
          Angle = psi;
          // An obtuse phi means -h is the closer end: phi = 170 is stored as the reversed triple
          // at 10 degrees.
          Direction = phi <= 90.0f ? h : Vec3{-h[0], -h[1], -h[2]};
        }
      }
    }
  }
}

void Init_Strain_Record(Strain_Record_Type& Record) {
  Record.Int_Codes = {};
  Record.Code.clear();
  Record.Title.clear();
  Record.Tensor_Values = {};
  Record.Tensor_Aux = {};
  Record.Principal_Axes = {};
  Record.Axes_Cartesian_Angles = {};
  Record.Axes_Cartesian_Aux = {};
  Record.Axes_Direct_Angles = {};
  Record.Axes_Direct_Aux = {};
  Record.Axes_Reciprocal_Angles = {};
  Record.Axes_Reciprocal_Aux = {};
  Record.Closest_Directions = {};
  Record.Closest_Angles = {};
  Record.Closest_Aux = {};
  Record.Closest_Aux_6 = {};
  Record.Comment.clear();
}

void Set_Strain_Axis_Angles(Strain_Record_Type& Record, const Cell_Type& Cell, int N) {
  Mat3& axes = Record.Principal_Axes;  // column i holds axis i
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Record.Axes_Cartesian_Angles[j][i] = Acos_Deg(axes[j][i]);
  Record.Axes_Cartesian_Aux = {};
  Record.Axes_Direct_Angles = {};

  for (int m = 0; m < 3; ++m) {
    Vec3 e{};
    e[m] = 1.0f;
    const Vec3 d = Unit_Vector_To_Cartesian("D", e, Cell);
    const Vec3 r = Unit_Vector_To_Cartesian("R", e, Cell);
    for (int i = 0; i < 3; ++i) {
      const Vec3 axis = Unit({axes[0][i], axes[1][i], axes[2][i]});
      // Written back to the record, so the caller's axes end up normalised and the search below
      // reads the unit columns.
      for (int k = 0; k < 3; ++k) axes[k][i] = axis[k];
      Record.Axes_Direct_Angles[m][i] = Acos_Deg(detail::Dot(d, axis));
      Record.Axes_Reciprocal_Angles[m][i] = Acos_Deg(detail::Dot(r, axis));
    }
  }

  for (int i = 0; i < 3; ++i) {
    const Vec3 axis{axes[0][i], axes[1][i], axes[2][i]};
    // Slots 3 to 5 take the direct-space directions, slots 0 to 2 the reciprocal ones.
    Get_Closest_Direction(axis, Cell, "D", N, Record.Closest_Directions[3 + i],
                          Record.Closest_Angles[3 + i]);
    Get_Closest_Direction(axis, Cell, "R", N, Record.Closest_Directions[i],
                          Record.Closest_Angles[i]);
  }
}

// Works on the upper triangle and mirrors it at the end. A diagonal of 1, 3, 5 becomes 2, 2, 5 for
// "TETR" and 3, 3, 3 for "CUBI".
void Symmetrise_Tensor_By_System(Mat3& T, std::string_view System) {
  std::string key = detail::Upper(System);
  const std::size_t first = key.find_first_not_of(' ');
  key = first == std::string::npos ? std::string() : key.substr(first);
  if (key.size() >= 4) {
    // Four letters are the fewest that separate "TRIC" from "TRIG".
    key.resize(4);
    const auto zero_off_diagonal = [&T] { T[0][1] = T[0][2] = T[1][2] = 0.0f; };
    if (key == "TRIC" || key == "MONO") {
      T[0][1] = (T[0][1] + T[1][0]) / 2.0f;
      T[0][2] = (T[0][2] + T[2][0]) / 2.0f;
      T[1][2] = (T[1][2] + T[2][1]) / 2.0f;
    } else if (key == "ORTH") {
      zero_off_diagonal();
    } else if (key == "TETR" || key == "TRIG" || key == "HEXA") {
      zero_off_diagonal();
      T[0][0] = T[1][1] = (T[0][0] + T[1][1]) / 2.0f;
    } else if (key == "CUBI") {
      zero_off_diagonal();
      T[0][0] = T[1][1] = T[2][2] = (T[0][0] + T[1][1] + T[2][2]) / 3.0f;
    }
  }
  // This also runs for an unknown or short system name, where the lower triangle is overwritten
  // without averaging.
  T[1][0] = T[0][1];
  T[2][0] = T[0][2];
  T[2][1] = T[1][2];
}

// Greedy pivoting: each pass takes the largest magnitude left in unused rows and columns, so src
// is always a permutation giving the row chosen for each column. Rows (0, 2, 0), (5, 0, 0), (0, 0,
// 1) pick 5, 2, 1 and return {1, 0, 2}.
std::array<int, 3> Column_Pivot_Sources(const Mat3& M) {
  Mat3 w{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) w[i][j] = std::fabs(M[i][j]);
  bool row_used[3] = {false, false, false};
  bool col_used[3] = {false, false, false};
  std::array<int, 3> src{0, 1, 2};
  for (int pass = 0; pass < 3; ++pass) {
    // The first unused position is the fall-back, so a pass always picks
    // one (also when the matrix holds NaN).
    int r = 0, c = 0;
    while (row_used[r]) ++r;
    while (col_used[c]) ++c;
    float best = w[r][c];
    // Magnitudes are never negative, so -1 lets any number replace a NaN fall-back, while NaN
    // candidates fail the comparison.
    if (!(best == best)) best = -1.0f;
    for (int j = 0; j < 3; ++j) {
      if (col_used[j]) continue;
      for (int i = 0; i < 3; ++i) {
        if (row_used[i]) continue;
        if (w[i][j] > best) {
          best = w[i][j];
          r = i;
          c = j;
        }
      }
    }
    src[c] = r;
    row_used[r] = true;
    col_used[c] = true;
  }
  return src;
}

}  // namespace TNVL_Crystal_Metrics
