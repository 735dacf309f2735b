// Determinants and inverses through the LU factorisation.
#include "math/determinants.h"

#include <cmath>

#include "math/lu_decomposition.h"
#include "math/math_general.h"
#include "math/real_form.h"

namespace TNVL_Math_General {
namespace {

// sigma exp(sum of ln |U(i, i)|) over the diagonal of the factors.
template <typename T>
T Determinant_From_Factors(const Matrix<T>& w, T d) {
  T sigma = d;
  T magnitude = T(0);
  for (int i = 0; i < w.rows(); ++i) {
    const T u = w(i, i);
    // The logarithm takes only magnitudes, so the signs are gathered here. A diagonal 2, -3, 4
    // with d = 1 gives sigma = -1 and a sum of ln 24, hence about -24.
    if (u < T(0)) sigma = -sigma;
    magnitude = magnitude + std::log(std::fabs(u));
  }
  return sigma * std::exp(magnitude);
}

template <typename T>
void Real_Determinant(const Matrix<T>& a, int n, T& det) {
  if (n <= 0) {
    // The determinant of an empty matrix is the empty product, 1.
    det = T(1);
    return;
  }
  if (n > a.rows() || n > a.cols()) {
    det = T(0);
    return;
  }
  // The factorisation works in place, so the leading block is copied and the caller's matrix stays
  // as it was.
  Matrix<T> w(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) w(i, j) = a(i, j);
  T d;
  bool singular;
  LU_Decomposition(w, d, singular);
  det = singular ? T(0) : Determinant_From_Factors(w, d);
}

// Factorises A once, then solves A x = e(j) for each unit vector e(j); the solutions are the
// columns of the inverse. A is last read before b is first written, so both may be the same
// matrix.
template <typename T>
void Inverse(const Matrix<T>& a, Matrix<T>& b, bool& singular, std::vector<int>* record) {
  const int n = a.rows();
  Matrix<T> w = a;
  std::vector<int> r(static_cast<std::size_t>(n));
  // Row numbers in the record count from 1, and this start value is what a matrix that is not
  // square reports.
  for (int i = 0; i < n; ++i) r[static_cast<std::size_t>(i)] = i + 1;
  T d = T(1);
  singular = false;
  if (a.cols() != n) {
    singular = true;
  } else {
    LU_Decomposition(w, d, singular, &r);
  }
  if (record != nullptr) {
    // The record is grown when too short but not shrunk, so entries beyond n keep their old
    // values.
    if (static_cast<int>(record->size()) < n) record->resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) (*record)[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)];
  }
  if (singular) {
    b = w;
    return;
  }
  // The threshold is the single-precision 1.0e-36 in both precisions.
  const T limit = static_cast<T>(1.0e-36f);
  const T det = Determinant_From_Factors(w, d);
  // Pivots that pass one by one can still multiply to almost nothing: seven of 1.0e-6 give
  // 1.0e-42, which is refused here.
  if (std::fabs(det) <= limit) {
    singular = true;
    b = w;
    return;
  }
  b = Matrix<T>(n, n, T(0));
  std::vector<T> column(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) column[static_cast<std::size_t>(i)] = T(0);
    column[static_cast<std::size_t>(j)] = T(1);
    // The unit vector is overwritten by the solution, so it has to be rebuilt for the next j.
    LU_Back_Substitution(w, r, std::span<T>(column));
    for (int i = 0; i < n; ++i) b(i, j) = column[static_cast<std::size_t>(i)];
  }
}

}  // namespace

void Compute_Determinant(const Matrix<float>& a, int n, float& det) { Real_Determinant(a, n, det); }

void Compute_Determinant(const Matrix<double>& a, int n, double& det) {
  Real_Determinant(a, n, det);
}

void Compute_Determinant(const Matrix<std::complex<float>>& a, int n, float& det_modulus_squared) {
  if (n <= 0) {
    det_modulus_squared = 1.0f;
    return;
  }
  if (n > a.rows() || n > a.cols()) {
    det_modulus_squared = 0.0f;
    return;
  }
  // The real form has order 2n. For n = 1 and the element 3 + 4i it is (3 -4; 4 3), whose
  // determinant is 25 = |3 + 4i|^2.
  Matrix<float> w = detail::Real_Form(a, n);
  float d;
  bool singular;
  LU_Decomposition(w, d, singular);
  det_modulus_squared = singular ? 0.0f : Determinant_From_Factors(w, d);
}

void Compute_Inverse_Matrix(const Matrix<float>& a, Matrix<float>& b, bool& singular,
                            std::vector<int>* record) {
  Inverse(a, b, singular, record);
}

void Compute_Inverse_Matrix(const Matrix<double>& a, Matrix<double>& b, bool& singular,
                            std::vector<int>* record) {
  Inverse(a, b, singular, record);
}

}  // namespace TNVL_Math_General
