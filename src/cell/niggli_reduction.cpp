// Niggli reduction of a cell: the algorithm of I. Krivy and B. Gruber,
// Acta Cryst. A32 (1976) 297-298 (steps A1 to A8), on the Niggli matrix,
// with a tolerance that scales with the cell.
#include <cmath>

#include "cell/crystal_metrics.h"
#include "cell/metrics_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"

namespace TNVL_Crystal_Metrics {

using TNVL_Math_General::Acos_Deg;
using TNVL_Math_General::Cos_Deg;

namespace {

constexpr int Max_Passes = 100;

// The Niggli form with the off-diagonal terms doubled, and the basis it
// belongs to: row i of T is the i-th current axis in the input basis.
struct Form {
  float A, B, C, xi, eta, zeta;
  Mat3i T;
};

Mat3i Product(const Mat3i& s, const Mat3i& t) {
  Mat3i r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = s[i][0] * t[0][j] + s[i][1] * t[1][j] + s[i][2] * t[2][j];
  return r;
}

class Reducer {
 public:
  explicit Reducer(float eps) : eps_(eps) {}

  // False when the pass limit is reached before the form is reduced.
  bool Reduce(Form& f) const {
    for (int pass = 1; pass <= Max_Passes; ++pass)
      if (Pass(f)) return true;
    return false;
  }

 private:
  bool Gt(float x, float y) const { return x - eps_ > y; }
  bool Eq(float x, float y) const { return !Gt(x, y) && !Gt(y, x); }
  bool Neg(float x) const { return x < -eps_; }
  bool Zero(float x) const { return std::fabs(x) < eps_; }
  int Sign(float x) const { return Neg(x) ? -1 : 1; }
  int Class(float x) const { return Zero(x) ? 0 : (Neg(x) ? -1 : 1); }

  static void Apply(Form& f, const Mat3i& s) { f.T = Product(s, f.T); }

  // One pass from A1; true when the form is reduced, false to restart.
  bool Pass(Form& f) const {
    // A1: a' = -b, b' = -a, c' = -c.
    if (Gt(f.A, f.B) || (Eq(f.A, f.B) && Gt(std::fabs(f.xi), std::fabs(f.eta)))) {
      std::swap(f.A, f.B);
      std::swap(f.xi, f.eta);
      Apply(f, Mat3i{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}});
    }
    // A2: a' = -a, b' = -c, c' = -b.
    if (Gt(f.B, f.C) || (Eq(f.B, f.C) && Gt(std::fabs(f.eta), std::fabs(f.zeta)))) {
      std::swap(f.B, f.C);
      std::swap(f.eta, f.zeta);
      Apply(f, Mat3i{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}});
      return false;
    }
    // A3, A4: all three terms positive, or all non-positive, by changing
    // the signs of axes (an even number of them, so the hand stays).
    const int cx = Class(f.xi), ce = Class(f.eta), cz = Class(f.zeta);
    if (cx * ce * cz > 0) {
      f.xi = std::fabs(f.xi);
      f.eta = std::fabs(f.eta);
      f.zeta = std::fabs(f.zeta);
      Apply(f, Mat3i{{{cx < 0 ? -1 : 1, 0, 0}, {0, ce < 0 ? -1 : 1, 0}, {0, 0, cz < 0 ? -1 : 1}}});
    } else {
      f.xi = -std::fabs(f.xi);
      f.eta = -std::fabs(f.eta);
      f.zeta = -std::fabs(f.zeta);
      int s[3] = {1, 1, 1};
      int* free_axis = nullptr;
      const int cls[3] = {cx, ce, cz};
      for (int k = 0; k < 3; ++k) {
        if (cls[k] > 0) s[k] = -1;
        else if (cls[k] == 0) free_axis = &s[k];
      }
      if (s[0] * s[1] * s[2] < 0 && free_axis) *free_axis = -1;
      Apply(f, Mat3i{{{s[0], 0, 0}, {0, s[1], 0}, {0, 0, s[2]}}});
    }
    // A5: c' = c - s b.
    if (Gt(std::fabs(f.xi), f.B) || (Eq(f.xi, f.B) && Gt(f.zeta, 2.0f * f.eta)) ||
        (Eq(f.xi, -f.B) && Neg(f.zeta))) {
      const float s = static_cast<float>(Sign(f.xi));
      const float xi = f.xi, eta = f.eta, zeta = f.zeta, B = f.B, C = f.C;
      f.C = B + C - xi * s;
      f.eta = eta - zeta * s;
      f.xi = xi - 2.0f * B * s;
      Apply(f, Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, -Sign(xi), 1}}});
      return false;
    }
    // A6: c' = c - s a.
    if (Gt(std::fabs(f.eta), f.A) || (Eq(f.eta, f.A) && Gt(f.zeta, 2.0f * f.xi)) ||
        (Eq(f.eta, -f.A) && Neg(f.zeta))) {
      const float s = static_cast<float>(Sign(f.eta));
      const float xi = f.xi, eta = f.eta, zeta = f.zeta, A = f.A, C = f.C;
      f.C = A + C - eta * s;
      f.xi = xi - zeta * s;
      f.eta = eta - 2.0f * A * s;
      Apply(f, Mat3i{{{1, 0, 0}, {0, 1, 0}, {-Sign(eta), 0, 1}}});
      return false;
    }
    // A7: b' = b - s a.
    if (Gt(std::fabs(f.zeta), f.A) || (Eq(f.zeta, f.A) && Gt(f.eta, 2.0f * f.xi)) ||
        (Eq(f.zeta, -f.A) && Neg(f.eta))) {
      const float s = static_cast<float>(Sign(f.zeta));
      const float xi = f.xi, eta = f.eta, zeta = f.zeta, A = f.A, B = f.B;
      f.B = A + B - zeta * s;
      f.xi = xi - eta * s;
      f.zeta = zeta - 2.0f * A * s;
      Apply(f, Mat3i{{{1, 0, 0}, {-Sign(zeta), 1, 0}, {0, 0, 1}}});
      return false;
    }
    // A8: c' = a + b + c.
    const float S = f.xi + f.eta + f.zeta + f.A + f.B;
    if (S < -eps_ || (std::fabs(S) < eps_ && 2.0f * (f.A + f.eta) + f.zeta > eps_)) {
      const float A = f.A, B = f.B, C = f.C, xi = f.xi, eta = f.eta, zeta = f.zeta;
      f.C = A + B + C + xi + eta + zeta;
      f.xi = 2.0f * B + xi + zeta;
      f.eta = 2.0f * A + eta + zeta;
      Apply(f, Mat3i{{{1, 0, 0}, {0, 1, 0}, {1, 1, 1}}});
      return false;
    }
    return true;
  }

  float eps_;
};

// Lengths and angles of the cell of a Niggli matrix.
void Parameters_Of(const Niggli_Matrix& n, Vec3& lengths, Vec3& angles) {
  const float a = std::sqrt(n[0][0]), b = std::sqrt(n[0][1]), c = std::sqrt(n[0][2]);
  lengths = {a, b, c};
  angles = {Acos_Deg(n[1][0] / (b * c)), Acos_Deg(n[1][1] / (a * c)), Acos_Deg(n[1][2] / (a * b))};
}

Niggli_Matrix Matrix_Of_Metric(const Mat3& g) {
  return {{{g[0][0], g[1][1], g[2][2]}, {g[1][2], g[0][2], g[0][1]}}};
}

}  // namespace

void Niggli_Cell_NiggliMat(Niggli_Matrix& N, Niggli_Ratios* Ratios, Cell_Type* Reduced,
                           Mat3* Trans) {
  const bool want_trans = Trans != nullptr && Reduced != nullptr;
  const float eps = 1.0e-4f * std::pow(N[0][0] * N[0][1] * N[0][2], 1.0f / 6.0f);

  Cell_Type start;
  if (want_trans) {
    Vec3 lengths{}, angles{};
    Parameters_Of(N, lengths, angles);
    Set_Cell(lengths, angles, start);
  }

  Form f{N[0][0], N[0][1], N[0][2], 2.0f * N[1][0], 2.0f * N[1][1], 2.0f * N[1][2],
         Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  const bool reduced = Reducer(eps).Reduce(f);
  N = {{{f.A, f.B, f.C}, {f.xi / 2.0f, f.eta / 2.0f, f.zeta / 2.0f}}};
  if (!reduced) {
    detail::Set_Metrics_Error(
        " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    return;
  }

  if (Ratios) *Ratios = {f.A / f.C, f.B / f.C, f.xi / f.C, f.eta / f.C, f.zeta / f.C};
  if (!Reduced) return;
  Vec3 lengths{}, angles{};
  Parameters_Of(N, lengths, angles);
  Set_Cell(lengths, angles, *Reduced);
  if (!want_trans || Metrics_Error_Flag != 0) return;

  // The first small matrix that reproduces the reduced cell; when none does,
  // the basis change accumulated by the reduction steps, which is exact.
  Mat3i t{};
  if (!detail::Search_Small_Transformation(start.GD, Reduced->Lengths, Reduced->Angles, 0.3f, t))
    t = f.T;
  *Trans = detail::To_Real(t);
}

void Niggli_Cell_From_Parameters(std::array<float, 6>& Parameters, Niggli_Ratios* Ratios,
                                 Cell_Type* Reduced, Mat3* Trans) {
  const float a = Parameters[0], b = Parameters[1], c = Parameters[2];
  Niggli_Matrix n{{{a * a, b * b, c * c},
                   {b * c * Cos_Deg(Parameters[3]), a * c * Cos_Deg(Parameters[4]),
                    a * b * Cos_Deg(Parameters[5])}}};
  Cell_Type work;
  Niggli_Cell_NiggliMat(n, Ratios, &work, Trans);
  if (Metrics_Error_Flag != 0) return;
  if (Reduced) *Reduced = work;
  Vec3 lengths{}, angles{};
  Parameters_Of(n, lengths, angles);
  Parameters = {lengths[0], lengths[1], lengths[2], angles[0], angles[1], angles[2]};
}

void Niggli_Cell_From_Lengths_Angles(float& a, float& b, float& c, float& alpha, float& beta,
                                     float& gamma, Niggli_Ratios* Ratios, Cell_Type* Reduced,
                                     Mat3* Trans) {
  Reset_Metrics_Error();
  // Each angle below the sum of the other two, all three below 360, and a
  // positive D = 1 - ca^2 - cb^2 - cg^2 + 2 ca cb cg.
  const float ca = Cos_Deg(alpha), cb = Cos_Deg(beta), cg = Cos_Deg(gamma);
  const float d = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
  if (gamma + 1.0f > alpha + beta || beta + 1.0f > alpha + gamma || alpha + 1.0f > beta + gamma ||
      !(alpha + beta + gamma < 360.0f) || !(d > 0.0f)) {
    detail::Set_Metrics_Error(" The provided angles cannot set a unit cell!");
    return;
  }
  Cell_Type work;
  Set_Cell({a, b, c}, {alpha, beta, gamma}, work);
  if (Metrics_Error_Flag != 0) return;
  Niggli_Matrix n = Matrix_Of_Metric(work.GD);
  Niggli_Cell_NiggliMat(n, Ratios, &work, Trans);
  if (Metrics_Error_Flag != 0) return;
  if (Reduced) {
    *Reduced = work;
  } else {
    a = work.Lengths[0];
    b = work.Lengths[1];
    c = work.Lengths[2];
    alpha = work.Angles[0];
    beta = work.Angles[1];
    gamma = work.Angles[2];
  }
}

void Niggli_Cell_From_Cell(Cell_Type& Cell, Niggli_Ratios* Ratios, Cell_Type* Reduced,
                           Mat3* Trans) {
  Reset_Metrics_Error();
  Cell_Type work = Cell;
  Niggli_Matrix n = Matrix_Of_Metric(work.GD);
  Niggli_Cell_NiggliMat(n, Ratios, &work, Trans);
  if (Metrics_Error_Flag != 0) return;
  if (Reduced) *Reduced = work;
  else Cell = work;
}

void Niggli_Cell_From_Vectors(const Vec3& u, const Vec3& v, const Vec3& w, Niggli_Ratios* Ratios,
                              Cell_Type* Reduced, Mat3* Trans) {
  if (std::fabs(TNVL_Math_3D::Compute_Triple_Product(u, v, w)) < 1.0e-4f) {
    detail::Set_Metrics_Error(" The three input vectors are nor linearly independent!");
    return;
  }
  using detail::Dot;
  Niggli_Matrix n{{{Dot(u, u), Dot(v, v), Dot(w, w)}, {Dot(v, w), Dot(w, u), Dot(u, v)}}};
  Cell_Type work;
  Niggli_Cell_NiggliMat(n, Ratios, &work, Trans);
  if (Reduced && Metrics_Error_Flag == 0) *Reduced = work;
}

}  // namespace TNVL_Crystal_Metrics
