// Cell of a new basis and the derivatives of the crystal-to-orthonormal
// matrix with respect to the cell parameters.
#include <cmath>

#include "cell/crystal_metrics.h"
#include "cell/metrics_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "text/fixed_text.h"

namespace TNVL_Crystal_Metrics {

using TNVL_Math_General::Acos_Deg;
using TNVL_Math_General::Cos_Deg;
using TNVL_Math_General::Sin_Deg;

namespace detail {

// Rows of R are the new basis vectors in terms of the old, so R G R^T is the new metric tensor:
// lengths are roots of its diagonal, cosines its scaled off-diagonal elements. With G = 100 on the
// diagonal and 0 elsewhere, the row (1, 1, 0) gives sqrt(200) = 14.14.
void Basis_Parameters(const Mat3& R, const Mat3& G, Vec3& lengths, Vec3& angles) {
  const Mat3 g = Multiply(Multiply(R, G), Transpose(R));
  lengths = {std::sqrt(g[0][0]), std::sqrt(g[1][1]), std::sqrt(g[2][2])};
  angles = {Acos_Deg(g[1][2] / (lengths[1] * lengths[2])),
            Acos_Deg(g[0][2] / (lengths[0] * lengths[2])),
            Acos_Deg(g[0][1] / (lengths[0] * lengths[1]))};
  // Same replacement of vanishing angles as in Set_Cell.
  for (float& angle : angles)
    if (angle < 1.0e-5f) angle = 90.0f;
}

}  // namespace detail

// Mat holds the new vectors as rows unless Code is "IT" or "it", which means columns. New_Cell is
// assigned only on success, and neither the frame nor the deviations of Cell are handed on.
void Transform_Cell(const Cell_Type& Cell, const Mat3& Mat, Cell_Type& New_Cell,
                    std::optional<std::string_view> Code) {
  const bool by_columns = Code && (*Code == "IT" || *Code == "it");
  const Mat3 rows = by_columns ? detail::Transpose(Mat) : Mat;
  // Written as a negated >= so that a NaN determinant is rejected too.
  if (!(std::fabs(TNVL_Math_3D::Compute_Determinant_3x3(rows)) >= 1.0e-20f)) {
    Reset_Metrics_Error();
    detail::Set_Metrics_Error(" Singular transformation matrix in Transform_Cell");
    return;
  }
  Vec3 lengths{}, angles{};
  detail::Basis_Parameters(rows, Cell.GD, lengths, angles);
  Cell_Type result;
  Set_Cell(lengths, angles, result);
  // Set_Cell clears the error state on entry, so the flag tells of this call alone.
  if (Metrics_Error_Flag == 0) New_Cell = result;
}

// Deriv[p][i][j] is the derivative of element (i, j) of the crystal-to-Cartesian matrix by
// parameter p, in the order a, b, c, alpha, beta, gamma. Angle derivatives are per radian although
// the cell stores degrees. An unsupported code leaves them all zero.
void Get_Deriv_Orth_Cell(const Cell_Type& Cell, Cell_Derivatives& Deriv,
                         std::optional<std::string_view> CarType) {
  Deriv = {};
  std::string code = "CA";
  if (CarType) {
    code = TNVL_Text::fit(detail::Upper(TNVL_Text::adjust_left(*CarType)), 2);
    if (code[0] != ' ' && code[1] != ' ') {
      if (code == "BC" || code == "BA" || code == "CB") {
        detail::Set_Metrics_Error("CarType not supported in  Get_Deriv_Orth_Cell");
        return;
      }
      if (code != "CA" && code != "AC") {
        detail::Set_Metrics_Error("Invalid CarType in call to Get_Deriv_Orth_Cell");
        return;
      }
    } else if (code[0] == 'A') {
      code = "AC";
    } else if (code[0] == 'B') {
      detail::Set_Metrics_Error("CarType not supported in  Get_Deriv_Orth_Cell");
      return;
    } else {
      // Blank and one-letter codes other than A or B mean the default frame.
      code = "CA";
    }
  }

  const float a = Cell.Lengths[0], b = Cell.Lengths[1], c = Cell.Lengths[2];
  const float ca = Cos_Deg(Cell.Angles[0]), cb = Cos_Deg(Cell.Angles[1]),
              cg = Cos_Deg(Cell.Angles[2]);
  const float sa = Sin_Deg(Cell.Angles[0]), sb = Sin_Deg(Cell.Angles[1]),
              sg = Sin_Deg(Cell.Angles[2]);
  enum { A = 0, B, C, AL, BE, GA };
  Cell_Derivatives& d = Deriv;

  if (code == "AC") {
    // cos(alpha*) and its derivatives with respect to the three angles.
    const float cas = (cb * cg - ca) / (sb * sg);
    // The cell must not be flat: sas, sb and sg are divisors below.
    const float sas = std::sqrt(1.0f - cas * cas);
    const float cot = cas / sas;
    // qa, qb and qg are the derivatives of cas by alpha, beta and gamma; those of sas follow as
    // -cot times them.
    const float qa = sa / (sb * sg);
    const float qb = (ca * cb - cg) / (sb * sb * sg);
    const float qg = (ca * cg - cb) / (sb * sg * sg);
    d[A][0][0] = 1.0f;
    d[B][0][1] = cg;
    d[B][1][1] = sg;
    d[C][0][2] = cb;
    d[C][1][2] = -sb * cas;
    d[C][2][2] = sb * sas;
    d[AL][1][2] = -c * sb * qa;
    d[AL][2][2] = -c * sb * cot * qa;
    d[BE][0][2] = -c * sb;
    d[BE][1][2] = -c * (cb * cas + sb * qb);
    d[BE][2][2] = c * (cb * sas - sb * cot * qb);
    d[GA][0][1] = -b * sg;
    d[GA][1][1] = b * cg;
    d[GA][1][2] = -c * sb * qg;
    d[GA][2][2] = -c * sb * cot * qg;
  } else {
    // Here sin(gamma*) is written as rd / (sa sb), so element (0, 0) of the "CA" matrix, a sb
    // sin(gamma*), becomes a rd / sa.
    const float dd = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
    const float rd = std::sqrt(dd);
    const float sa2 = sa * sa;
    d[A][0][0] = rd / sa;
    d[A][1][0] = (cg - ca * cb) / sa;
    d[A][2][0] = cb;
    d[B][1][1] = sa;
    d[B][2][1] = ca;
    d[C][2][2] = 1.0f;
    // Quotient rule on a rd / sa, using dD/d(alpha) = 2 sa (ca - cb cg).
    d[AL][0][0] = a * (sa2 * (ca - cb * cg) - dd * ca) / (sa2 * rd);
    d[AL][1][0] = a * (cb - ca * cg) / sa2;
    d[AL][1][1] = b * ca;
    d[AL][2][1] = -b * sa;
    d[BE][0][0] = a * sb * (cb - ca * cg) / (sa * rd);
    d[BE][1][0] = a * ca * sb / sa;
    d[BE][2][0] = -a * sb;
    d[GA][0][0] = a * sg * (cg - ca * cb) / (sa * rd);
    d[GA][1][0] = -a * sg / sa;
  }
}

}  // namespace TNVL_Crystal_Metrics

namespace TNVL_Crystal_Metrics::detail {

// Tries integer matrices with elements from -2 to 2, at most 5^9 = 1953125 of them, and stops at
// the first match in odometer order, not the closest one. On failure found is left untouched.
bool Search_Small_Transformation(const Mat3& G, const Vec3& target_lengths,
                                 const Vec3& target_angles, float tol, Mat3i& found) {
  // Odometer over the nine elements in column order; the last one (3,3)
  // turns fastest.
  Mat3i m{};
  // Pointers flatten the matrix so that the carry below can run through one index.
  int* element[9];
  for (int j = 0, k = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) element[k++] = &m[i][j];
  for (int* p : element) *p = -2;
  while (true) {
    // Determinant 1 keeps volume and handedness, and this integer test spares most candidates the
    // costly metric step.
    if (TNVL_Math_3D::Compute_Determinant_3x3(m) == 1) {
      Vec3 lengths{}, angles{};
      Basis_Parameters(To_Real(m), G, lengths, angles);
      float sum = 0.0f;
      for (int i = 0; i < 3; ++i) sum += std::fabs(lengths[i] - target_lengths[i]);
      for (int i = 0; i < 3; ++i) sum += std::fabs(angles[i] - target_angles[i]);
      // Lengths and degrees are added into one sum: three lengths off by 0.02 and three angles off
      // by 0.1 give 0.36. The comparison is strict, so a tol of 0 finds nothing.
      if (sum < tol) {
        found = m;
        return true;
      }
    }
    // Trailing 2s wrap to -2 and the next element to the left goes up by one: (..., 1, 2) becomes
    // (..., 2, -2). When all nine are 2, k drops below 0 and the search ends.
    int k = 8;
    while (k >= 0 && *element[k] == 2) *element[k--] = -2;
    if (k < 0) return false;
    ++*element[k];
  }
}

}  // namespace TNVL_Crystal_Metrics::detail
