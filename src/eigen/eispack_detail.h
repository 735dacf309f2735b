// Internals of TNVL_EisPack shared by its sources: 1-based views of the
// column-major arrays, finiteness checks, the iteration limits, the size
// below which a parallel loop stays on the calling thread, and the
// tridiagonal building blocks (QL sweeps, Sturm counts, bisection by rank,
// merging of block values) that several routines of the module share.
#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace TNVL_EisPack::detail {

// The Householder g of a column of squared norm s whose leading element is
// f, by the sign rule: -sqrt(s) for f >= 0 (negative zero included).
inline double reflection_g(double f, double s) { return f < 0.0 ? std::sqrt(s) : -std::sqrt(s); }

// (i, j) of an array with `rows` rows, both indices from 1.
template <typename T>
class View {
 public:
  View(T* data, int32_t rows) : data_(data), rows_(rows) {}
  T& operator()(int32_t i, int32_t j) const {
    return data_[static_cast<std::ptrdiff_t>(j - 1) * rows_ + (i - 1)];
  }
  T* column(int32_t j) const { return data_ + static_cast<std::ptrdiff_t>(j - 1) * rows_; }

 private:
  T* data_;
  int32_t rows_;
};

// Element i (from 1) of a vector.
template <typename T>
class Vec1 {
 public:
  explicit Vec1(T* data) : data_(data) {}
  T& operator()(int32_t i) const { return data_[i - 1]; }

 private:
  T* data_;
};

// Iteration limits: per eigenvalue (the QL kernels, IMTQLV, RSB_QR) and per
// order of the matrix for a whole call (the complex QR and LR kernels).
// Tests lower them to reach the non-convergence paths; nothing else writes
// them.
inline std::atomic<int32_t> Iterations_Per_Value{30};
inline std::atomic<int32_t> Iterations_Per_Order{30};

inline int32_t Per_Value_Limit() { return Iterations_Per_Value.load(std::memory_order_relaxed); }
inline int32_t Per_Order_Limit() { return Iterations_Per_Order.load(std::memory_order_relaxed); }

// A parallel loop forks a team only when its iterations times their length
// reach this (about a tenth of a millisecond of work): smaller loops cost
// more to fork and join than to run, the more so on a loaded machine. Tests
// lower it to run the parallel paths on small matrices.
inline std::atomic<long> Parallel_Min_Work{1L << 16};

inline bool Fork(long iterations, long length) {
  return iterations * length >= Parallel_Min_Work.load(std::memory_order_relaxed);
}

// True when x(first..last) are all finite.
inline bool All_Finite(const double* x, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i)
    if (!std::isfinite(x[i - 1])) return false;
  return true;
}

// r carrying the sign of p: |r| for p >= 0 (either zero), -|r| for p < 0.
inline double Sign_Of(double r, double p) { return p < 0.0 ? -std::fabs(r) : std::fabs(r); }

// ---- Complex iterations ----------------------------------------------------

// The steps the complex QR and LR iterations share, on the matrix (ar, ai)
// and the eigenvalues (w_re, w_im): the diagonal entries outside low..high
// are eigenvalues isolated by balancing; eigenvalue e has converged, its
// value being a(e, e) plus the accumulated shift t (added onto the diagonal
// as well by the kernels that go on to the eigenvectors); the shift sigma
// leaves the diagonal of rows low..e.
inline void Isolated_Eigenvalues(int32_t n, int32_t low, int32_t high, const View<double>& ar,
                                 const View<double>& ai, double* w_re, double* w_im) {
  for (int32_t i = 1; i <= n; ++i)
    if (i < low || i > high) {
      w_re[i - 1] = ar(i, i);
      w_im[i - 1] = ai(i, i);
    }
}
inline void Store_Converged(int32_t e, bool onto_diagonal, double tr, double ti,
                            const View<double>& ar, const View<double>& ai, double* w_re,
                            double* w_im) {
  if (onto_diagonal) {
    ar(e, e) += tr;
    ai(e, e) += ti;
    w_re[e - 1] = ar(e, e);
    w_im[e - 1] = ai(e, e);
  } else {
    w_re[e - 1] = ar(e, e) + tr;
    w_im[e - 1] = ai(e, e) + ti;
  }
}
inline void Shift_Diagonal(int32_t low, int32_t e, double sr, double si, const View<double>& ar,
                           const View<double>& ai) {
  for (int32_t i = low; i <= e; ++i) {
    ar(i, i) -= sr;
    ai(i, i) -= si;
  }
}

// The n x n complex identity in (z_re, z_im).
inline void Set_Identity(int32_t n, const View<double>& zr, const View<double>& zi) {
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      zr(i, j) = i == j ? 1.0 : 0.0;
      zi(i, j) = 0.0;
    }
}

// The shift of the complex QR and LR iterations: the eigenvalue of the
// trailing 2 x 2 block [[p, .], [., e]] nearer to its last diagonal element
// a(e, e) = (ar_ee, ai_ee), given a(e-1, e-1) = (ar_pp, ai_pp) and the product
// x = (xr, xi) of the two off-diagonal elements; a(e, e) itself when x = 0.
void Trailing_Shift(double ar_ee, double ai_ee, double ar_pp, double ai_pp, double xr, double xi,
                    double& sr, double& si);

// z(first_row..high, j) for j = first_column..last_column times the
// reflection I - u u^H / (-h), u = ort(first_row..high): g = u^H z / h, then
// z = z + g u. A parallel loop over the columns.
void Apply_Reflection_To_Columns(int32_t n, int32_t first_row, int32_t high,
                                 const double* ort_re, const double* ort_im, double h,
                                 int32_t first_column, int32_t last_column, double* z_re,
                                 double* z_im);

// True when the complex matrix read by an iteration over low..high is
// finite: the diagonal, the upper Hessenberg part of the active block and
// the element a(low, low-1) that an exceptional shift may read; with `full`
// also the whole upper triangle and everything below the diagonal within
// low..high (the stored transformation data).
bool Finite_Hessenberg(int32_t n, int32_t low, int32_t high, const double* a_re,
                       const double* a_im, bool full);

// The eigenvectors of the upper triangular matrix an iteration left in a
// (eigenvalues w on its diagonal), by back-substitution in place of the
// matrix, multiplied by the transformations accumulated in z: the last
// stage of COMQR2 and COMLR2. With store_norm, a_re(1, 1) receives the
// largest |re| + |im| of the triangle.
void Triangular_Eigenvectors(int32_t n, int32_t low, int32_t high, double* a_re, double* a_im,
                             const double* w_re, const double* w_im, double* z_re, double* z_im,
                             bool store_norm);

// ---- QL building blocks -----------------------------------------------------

// The explicit-shift QL iteration of TQL2 on d(1..n) and the moved-down
// subdiagonal e(1..n) (e(i) couples rows i and i+1, e(n) = 0), with the
// rotations applied to the n x n z when it is not null. When an eigenvalue
// l converges, d(l) + f is stored in d(l) (insert_sorted false) or inserted
// into the ascending d(1..l-1) (insert_sorted true). Returns 0, or l when
// eigenvalue l exceeded the iteration limit.
int32_t Explicit_QL(int32_t n, double* d, double* e, double* z, bool insert_sorted);

// One implicit-shift QL sweep over rows l..m (m > l) of the working diagonal
// w and subdiagonal e (e(i) couples rows i and i+1), with the rotations
// applied to the n x n z when it is not null. Returns false when a rotation
// radius underflowed to zero and the sweep was abandoned (w(i+1) and e(m)
// already adjusted); the caller then searches for a split again.
bool Implicit_QL_Sweep(int32_t n, int32_t l, int32_t m, double* w, double* e, double* z);

// ---- Sturm counts and bisection ---------------------------------------------

// p - 1 plus the number of negative pivots of T - xI over rows p..q:
// u = 1; for each row, v = e2(i)/u (or |e(i)| 2^52 when u is zero and e2(i)
// is not, 0 when both are), u = (d(i) - x) - v, counted when u < 0.
int32_t Sturm_Count(const double* d, const double* e, const double* e2, int32_t p, int32_t q,
                    double x);

// From row p, the end q of the block (the first q with e2(q+1) = 0, or n)
// and its Gerschgorin bounds: lower = min over the rows of (d(q) - en) - ep,
// upper = max of (d(q) + en) + ep, with en = |e(q+1)| and ep the previous en.
void Block_Bounds(int32_t n, const double* d, const double* e, const double* e2, int32_t p,
                  int32_t& q, double& lower, double& upper);

// Bisection for the eigenvalues of ranks m1..m2 (as counted over rows p..q)
// bracketed by [lb, ub], to the absolute tolerance tol. lower_bounds and
// upper_bounds are indexed by rank (1-based); upper_bounds(m1..m2) receive
// the values. Each bisection is bounded.
void Bisect_Ranks(const double* d, const double* e, const double* e2, int32_t p, int32_t q,
                  int32_t m1, int32_t m2, double lb, double ub, double tol,
                  double* lower_bounds, double* upper_bounds);

// Merges the ascending values(m1..m2) of block `block` into the ascending
// w(1..found) with their block numbers, never writing beyond w(capacity); an
// equal new value goes after an old one. Returns the new number of values.
int32_t Merge_Block_Values(const double* values, int32_t m1, int32_t m2, int32_t block,
                           double* w, int32_t* block_index, int32_t found, int32_t capacity);

}  // namespace TNVL_EisPack::detail
