// The swap family.
#include "math/swaps.h"

#include <utility>

#include "math/math_general.h"

namespace TNVL_Math_General {
namespace {

// Exchanges the contents of scalars, vectors and matrices in place. The unmasked span and matrix
// overloads forward to two templates, while the masked ones loop themselves. Shapes are compared
// before the first element moves, so a mismatch leaves both arguments as they were, never partly
// exchanged.
template <typename T>
void Swap_Spans(std::span<T> a, std::span<T> b) {
  if (a.size() != b.size()) return;
  for (std::size_t i = 0; i < a.size(); ++i) std::swap(a[i], b[i]);
}

// Rows and columns must agree separately: a 2 x 3 and a 3 x 2 matrix hold six elements each but
// are not exchanged. Two empty matrices match and the loops do nothing.
template <typename T>
void Swap_Matrices(Matrix<T>& a, Matrix<T>& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols()) return;
  for (int j = 0; j < a.cols(); ++j)
    for (int i = 0; i < a.rows(); ++i) std::swap(a(i, j), b(i, j));
}

}  // namespace

void Swap_Values(std::complex<float>& a, std::complex<float>& b) { std::swap(a, b); }
void Swap_Values(int& a, int& b) { std::swap(a, b); }
void Swap_Values(float& a, float& b) { std::swap(a, b); }
void Swap_Values(double& a, double& b) { std::swap(a, b); }

void Swap_Values(std::span<std::complex<float>> a, std::span<std::complex<float>> b) {
  Swap_Spans(a, b);
}
void Swap_Values(std::span<int> a, std::span<int> b) { Swap_Spans(a, b); }
void Swap_Values(std::span<float> a, std::span<float> b) { Swap_Spans(a, b); }
void Swap_Values(std::span<double> a, std::span<double> b) { Swap_Spans(a, b); }

void Swap_Values(Matrix<std::complex<float>>& a, Matrix<std::complex<float>>& b) {
  Swap_Matrices(a, b);
}
void Swap_Values(Matrix<int>& a, Matrix<int>& b) { Swap_Matrices(a, b); }
void Swap_Values(Matrix<float>& a, Matrix<float>& b) { Swap_Matrices(a, b); }
void Swap_Values(Matrix<double>& a, Matrix<double>& b) { Swap_Matrices(a, b); }

void Swap_Values(int& a, int& b, bool mask) {
  if (mask) std::swap(a, b);
}

// The mask must be as long as both vectors. With a = (1, 2), b = (3, 4) and mask (true, false), a
// becomes (3, 2) and b becomes (1, 4).
void Swap_Values(std::span<int> a, std::span<int> b, const std::vector<bool>& mask) {
  if (a.size() != mask.size() || b.size() != mask.size()) return;
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) std::swap(a[i], b[i]);
}

// Both matrices are checked against the mask, which also makes their shapes equal to each other.
void Swap_Values(Matrix<int>& a, Matrix<int>& b, const Logical_Matrix& mask) {
  if (a.rows() != mask.rows() || a.cols() != mask.cols() || b.rows() != mask.rows() ||
      b.cols() != mask.cols())
    return;
  for (int j = 0; j < mask.cols(); ++j)
    for (int i = 0; i < mask.rows(); ++i)
      if (mask(i, j) != 0) std::swap(a(i, j), b(i, j));
}

}  // namespace TNVL_Math_General
