// Francis double-shift QR iteration on a real upper Hessenberg matrix: the
// eigenvalues alone (HQR) or with the eigenvectors, by back-substitution in
// the quasi-triangular form and multiplication by the given Z (HQR2).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::View;
using detail::Vec1;


namespace {

// Bound of the loops that shrink a perturbation by 0.01 until it is
// negligible: for a finite reference they end after a few steps, and after
// about 170 steps the perturbation has underflowed to zero.
constexpr int perturbation_steps = 400;

// (a + ib) / (c + id), scaled by |c| + |d|.
void cquot(double a, double b, double c, double d, double& re, double& im) {
  // Dividing by s first keeps the squares from overflowing: for a = c = d = 1e200 and b = 0, c * c
  // would overflow, but here as = cs = ds = 0.5, den = 0.5, and the result is 0.5 - 0.5i. With
  // |cs| + |ds| = 1, den stays between 0.5 and 1. The caller must not pass c = d = 0.
  const double s = std::fabs(c) + std::fabs(d);
  const double as = a / s, bs = b / s, cs = c / s, ds = d / s;
  const double den = cs * cs + ds * ds;
  re = (as * cs + bs * ds) / den;
  im = (bs * cs - as * ds) / den;
}

// Reads just the upper triangle and the subdiagonal, so entries further down may hold anything. A
// NaN would fail every equality test in the deflation scan of qr_iteration and burn the whole
// budget, hence the check beforehand.
bool hessenberg_finite(int32_t n, const View<double>& H) {
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= std::min(n, j + 1); ++i)
      if (!std::isfinite(H(i, j))) return false;
  return true;
}

// The QR iteration of both routines. With Z (HQR2) the 1 x 1 and 2 x 2
// blocks are stored back into H with the shift, a real 2 x 2 block is
// rotated to triangular form and every transformation is also applied to
// rows lo..hi of Z. Returns false when the budget ran out (code set).
bool qr_iteration(int32_t n, int32_t lo, int32_t hi, const View<double>& H, const Vec1<double>& re,
                  const Vec1<double>& im, const View<double>* Z, double& norm,
                  int32_t& error_code) {
  // norm sums the magnitudes of the whole Hessenberg part, not just rows lo..hi. It stands in for
  // a zero diagonal scale below and sets the size of the perturbations in back_substitution.
  norm = 0.0;
  for (int i = 1; i <= n; ++i) {
    for (int j = std::max(1, i - 1); j <= n; ++j) norm += std::fabs(H(i, j));
    // Rows outside lo..hi count as already isolated, so their diagonal entries are taken as real
    // eigenvalues.
    if (i < lo || i > hi) {
      re(i) = H(i, i);
      im(i) = 0.0;
    }
  }
  error_code = 0;
  if (hi < lo) return true;
  int en = hi;
  // t accumulates what the exceptional shifts have subtracted from the diagonal; each eigenvalue
  // found later gets it added back.
  double t = 0.0;
  // The budget is shared by all eigenvalues, while count restarts after each deflation and only
  // times the exceptional shifts.
  int64_t budget = int64_t{detail::Per_Order_Limit()} * n;
  int count = 0;
  while (en >= lo) {
    // Small subdiagonal element.
    int l = lo;
    // Scans upward from en for the lowest subdiagonal entry that vanishes when added to its two
    // diagonal neighbours: with diagonals 1 and 1, an entry of 1e-17 leaves s = 2 unchanged and
    // splits the matrix there. If none does, l stays lo and the whole active part is iterated.
    for (int ll = en; ll >= lo + 1; --ll) {
      double s = std::fabs(H(ll - 1, ll - 1)) + std::fabs(H(ll, ll));
      if (s == 0.0) s = norm;
      if (s + std::fabs(H(ll, ll - 1)) == s) {
        l = ll;
        break;
      }
    }
    double x = H(en, en);
    if (l == en) {
      if (Z != nullptr) {
        H(en, en) = x + t;
        re(en) = H(en, en);
      } else {
        re(en) = x + t;
      }
      im(en) = 0.0;
      --en;
      count = 0;
      continue;
    }
    double y = H(en - 1, en - 1);
    double w = H(en, en - 1) * H(en - 1, en);
    if (l == en - 1) {
      const int na = en - 1;
      // Eigenvalues of the trailing 2 x 2 block are x + p +- sqrt(q). For rows (4, 1) and (2, 3):
      // y = 4, x = 3, w = 2, p = 0.5, q = 2.25, so z becomes 0.5 + 1.5 = 2 and the eigenvalues are
      // 3 + 2 = 5 and 3 - 2 / 2 = 2.
      double p = 0.5 * (y - x);
      double q = p * p + w;
      double z = std::sqrt(std::fabs(q));
      if (Z != nullptr) {
        H(en, en) = x + t;
        H(na, na) = y + t;
      }
      x += t;
      if (q >= 0.0) {
        // Giving the root the sign of p avoids cancellation; the second eigenvalue then follows
        // from the product of the two offsets, which is -w. z is zero only for a double
        // eigenvalue.
        z = p + detail::Sign_Of(z, p);
        re(na) = x + z;
        re(en) = z != 0.0 ? x - w / z : re(na);
        im(na) = 0.0;
        im(en) = 0.0;
        if (Z != nullptr) {
          // Rotate the real pair's block to upper triangular form.
          x = H(en, na);
          // s cannot be zero: the scan above found this subdiagonal entry not negligible. The
          // rotation must go through row, column and Z updates alike to stay a similarity. What
          // rounding leaves in H(en, na) is not read again.
          const double s = std::fabs(x) + std::fabs(z);
          p = x / s;
          q = z / s;
          const double r = std::sqrt(p * p + q * q);
          p /= r;
          q /= r;
          for (int j = na; j <= n; ++j) {
            const double v = H(na, j);
            H(na, j) = q * v + p * H(en, j);
            H(en, j) = q * H(en, j) - p * v;
          }
          for (int i = 1; i <= en; ++i) {
            const double v = H(i, na);
            H(i, na) = q * v + p * H(i, en);
            H(i, en) = q * H(i, en) - p * v;
          }
          const View<double>& ZZ = *Z;
          for (int i = lo; i <= hi; ++i) {
            const double v = ZZ(i, na);
            ZZ(i, na) = q * v + p * ZZ(i, en);
            ZZ(i, en) = q * ZZ(i, en) - p * v;
          }
        }
      } else {
        // The positive imaginary part goes first. back_substitution relies on this order to
        // recognise the second row of a pair by im < 0.
        re(na) = x + p;
        re(en) = x + p;
        im(na) = z;
        im(en) = -z;
      }
      en -= 2;
      count = 0;
      continue;
    }
    if (budget == 0) {
      // Eigenvalues en + 1..hi are already stored at this point; those of lo..en are not.
      error_code = en;
      return false;
    }
    if (count == 10 || count == 20) {
      // Exceptional shift.
      t += x;
      // The shift starts at lo, not l, because t will be added back to every eigenvalue still to
      // be found, including those above the split. The replacement pair then has sum x + y = 1.5 *
      // s and product x * y - w = s * s.
      for (int i = lo; i <= en; ++i) H(i, i) -= x;
      const double s = std::fabs(H(en, en - 1)) + std::fabs(H(en - 1, en - 2));
      x = 0.75 * s;
      y = x;
      w = -0.4375 * s * s;
    }
    ++count;
    --budget;
    // Two consecutive small subdiagonal elements.
    double p = 0.0, q = 0.0, r = 0.0, z = 0.0;
    int m = en - 2;
    // p, q, r are the scaled first column of the double-shifted product for a sweep starting at
    // row m. Dividing by H(m + 1, m) is possible because the scan found no negligible subdiagonal
    // between l and en. Stopping at m == l comes before the test that reads row m - 1.
    for (;; --m) {
      z = H(m, m);
      r = x - z;
      double s = y - z;
      p = (r * s - w) / H(m + 1, m) + H(m, m + 1);
      q = H(m + 1, m + 1) - r - s - z;
      r = H(m + 2, m + 1);
      s = std::fabs(p) + std::fabs(q) + std::fabs(r);
      p /= s;
      q /= s;
      r /= s;
      if (m == l) break;
      const double u = std::fabs(p) * (std::fabs(H(m - 1, m - 1)) + std::fabs(z) +
                                       std::fabs(H(m + 1, m + 1)));
      if (u + std::fabs(H(m, m - 1)) * (std::fabs(q) + std::fabs(r)) == u) break;
    }
    // The sweep reads its bulge from the second and third subdiagonals, so leftovers of earlier
    // sweeps, or whatever the caller had there, must be cleared first.
    for (int i = m + 2; i <= en; ++i) H(i, i - 2) = 0.0;
    for (int i = m + 3; i <= en; ++i) H(i, i - 3) = 0.0;
    // Double-shift QR sweep on rows and columns l..en.
    for (int k = m; k <= en - 1; ++k) {
      const bool three = k != en - 1;
      if (k != m) {
        p = H(k, k - 1);
        q = H(k + 1, k - 1);
        r = three ? H(k + 2, k - 1) : 0.0;
        x = std::fabs(p) + std::fabs(q) + std::fabs(r);
        // The column to be eliminated is already zero, so no reflection is needed and the division
        // by x is avoided.
        if (x == 0.0) continue;
        p /= x;
        q /= x;
        r /= x;
      }
      // s takes the sign of p so that p + s cannot cancel. Leaving the scaling aside, p = 3, q =
      // 4, r = 0 gives s = 5, p = 8, x = 1.6, y = 0.8, q = 0.5; applied to the column (3, 4), v =
      // 5 and the result is (-5, 0).
      const double s = detail::Sign_Of(std::sqrt(p * p + q * q + r * r), p);
      if (k != m) {
        H(k, k - 1) = -s * x;
      } else if (l != m) {
        // For a sweep starting below l, the fill in column m - 1 was found negligible by the
        // search for m, so only the sign of this entry changes.
        H(k, k - 1) = -H(k, k - 1);
      }
      p += s;
      x = p / s;
      y = q / s;
      z = r / s;
      q /= p;
      r /= p;
      // Row k + 3 is included because its subdiagonal entry in column k + 2 spreads into columns k
      // and k + 1, forming the bulge that the next step removes.
      const int i_last = std::min(en, k + 3);
      if (three) {
        for (int j = k; j <= n; ++j) {
          const double v = H(k, j) + q * H(k + 1, j) + r * H(k + 2, j);
          H(k, j) -= v * x;
          H(k + 1, j) -= v * y;
          H(k + 2, j) -= v * z;
        }
        for (int i = 1; i <= i_last; ++i) {
          const double v = x * H(i, k) + y * H(i, k + 1) + z * H(i, k + 2);
          H(i, k) -= v;
          H(i, k + 1) -= v * q;
          H(i, k + 2) -= v * r;
        }
        if (Z != nullptr) {
          // The pointers are to row 1, so the zero-based index runs from lo - 1 to hi - 1. This
          // depends on each column of Z being contiguous.
          double* z0 = &(*Z)(1, k);
          double* z1 = &(*Z)(1, k + 1);
          double* z2 = &(*Z)(1, k + 2);
          for (int i = lo - 1; i < hi; ++i) {
            const double v = x * z0[i] + y * z1[i] + z * z2[i];
            z0[i] -= v;
            z1[i] -= v * q;
            z2[i] -= v * r;
          }
        }
      } else {
        for (int j = k; j <= n; ++j) {
          const double v = H(k, j) + q * H(k + 1, j);
          H(k, j) -= v * x;
          H(k + 1, j) -= v * y;
        }
        for (int i = 1; i <= i_last; ++i) {
          const double v = x * H(i, k) + y * H(i, k + 1);
          H(i, k) -= v;
          H(i, k + 1) -= v * q;
        }
        if (Z != nullptr) {
          double* z0 = &(*Z)(1, k);
          double* z1 = &(*Z)(1, k + 1);
          for (int i = lo - 1; i < hi; ++i) {
            const double v = x * z0[i] + y * z1[i];
            z0[i] -= v;
            z1[i] -= v * q;
          }
        }
      }
    }
  }
  return true;
}

// t := reference * 0.01^k for the smallest k >= 1 with reference + t <= reference.
double negligible_perturbation(double reference) {
  // For reference 1 the loop stops at k = 8: 1 + 1e-14 still exceeds 1, but 1 + 1e-16 rounds to 1.
  // A zero reference would give back zero, which is why HQR2 returns early on a zero norm.
  double t = reference;
  for (int step = 0; step < perturbation_steps; ++step) {
    t *= 0.01;
    if (reference + t <= reference) break;
  }
  return t;
}

// Eigenvectors of the quasi-triangular H by back-substitution, into the
// upper triangle of H.
void back_substitution(int32_t n, const View<double>& H, const Vec1<double>& re,
                       const Vec1<double>& im, double norm) {
  // Each vector overwrites its own column of H. Going from the last column down works because the
  // vector of en needs only columns up to en, which are still unchanged.
  for (int en = n; en >= 1; --en) {
    const double p = re(en);
    const double q = im(en);
    if (q > 0.0) continue;
    if (!(q < 0.0)) {
      // Real vector in column en.
      int m = en;
      H(en, en) = 1.0;
      double z = 0.0, s = 0.0;
      for (int i = en - 1; i >= 1; --i) {
        const double w = H(i, i) - p;
        double r = 0.0;
        for (int j = m; j <= en; ++j) r += H(i, j) * H(j, en);
        // Second row of a complex pair: its pivot and sum are kept, and both rows are solved
        // together at the next i.
        if (im(i) < 0.0) {
          z = w;
          s = r;
          continue;
        }
        m = i;
        if (im(i) == 0.0) {
          double t = w;
          // w is zero when an earlier diagonal entry equals this eigenvalue; a tiny pivot replaces
          // the division by zero.
          if (t == 0.0) t = negligible_perturbation(norm);
          H(i, en) = -r / t;
        } else {
          const double x = H(i, i + 1);
          const double y = H(i + 1, i);
          // d is the determinant of the pair's 2 x 2 system. The second unknown then comes from
          // whichever row has the larger divisor, x or z.
          const double d = (re(i) - p) * (re(i) - p) + im(i) * im(i);
          const double t = (x * s - z * r) / d;
          H(i, en) = t;
          H(i + 1, en) = std::fabs(x) > std::fabs(z) ? (-r - w * t) / x : (-s - y * t) / z;
        }
        const double t = std::fabs(H(i, en));
        // True once t reaches roughly 1e8, where 1 / t is lost in rounding. Dividing the part of
        // the vector computed so far by t keeps the components from growing to overflow.
        if (t != 0.0 && t + 1.0 / t <= t)
          for (int j = i; j <= en; ++j) H(j, en) /= t;
      }
      continue;
    }
    // Complex vector in columns na (real part) and en (imaginary part).
    const int na = en - 1;
    int m = na;
    // The last component is fixed at 0 + 1i and the one before it follows from the row with the
    // larger off-diagonal entry. As q is negative, the vector belongs to p - iq, the eigenvalue
    // with the positive imaginary part.
    if (std::fabs(H(en, na)) > std::fabs(H(na, en))) {
      H(na, na) = q / H(en, na);
      H(na, en) = -(H(en, en) - p) / H(en, na);
    } else {
      cquot(0.0, -H(na, en), H(na, na) - p, q, H(na, na), H(na, en));
    }
    H(en, na) = 0.0;
    H(en, en) = 1.0;
    double z = 0.0, r = 0.0, s = 0.0;
    for (int i = en - 2; i >= 1; --i) {
      const double w = H(i, i) - p;
      double ra = 0.0, sa = 0.0;
      for (int j = m; j <= en; ++j) {
        ra += H(i, j) * H(j, na);
        sa += H(i, j) * H(j, en);
      }
      if (im(i) < 0.0) {
        z = w;
        r = ra;
        s = sa;
        continue;
      }
      m = i;
      if (im(i) == 0.0) {
        cquot(-ra, -sa, w, q, H(i, na), H(i, en));
      } else {
        const double x = H(i, i + 1);
        const double y = H(i + 1, i);
        double vr = (re(i) - p) * (re(i) - p) - q * q + im(i) * im(i);
        const double vi = (re(i) - p) * 2.0 * q;
        // The complex determinant vanishes when this block has the same eigenvalue pair as the one
        // being solved for.
        if (vr == 0.0 && vi == 0.0) {
          const double u = norm * (std::fabs(w) + std::fabs(q) + std::fabs(z) + std::fabs(x) +
                                   std::fabs(y));
          vr = negligible_perturbation(u);
        }
        cquot(x * r - z * ra + q * sa, x * s - q * ra - z * sa, vr, vi, H(i, na), H(i, en));
        if (std::fabs(x) > std::fabs(z) + std::fabs(q)) {
          H(i + 1, na) = (-ra - w * H(i, na) + q * H(i, en)) / x;
          H(i + 1, en) = (-sa - w * H(i, en) - q * H(i, na)) / x;
        } else {
          cquot(-r - y * H(i, na), -s - y * H(i, en), z, q, H(i + 1, na), H(i + 1, en));
        }
      }
      // Both columns are divided by one factor, since scaling the real and imaginary parts
      // differently would change the vector's direction.
      const double t = std::max(std::fabs(H(i, na)), std::fabs(H(i, en)));
      if (t != 0.0 && t + 1.0 / t <= t) {
        for (int j = i; j <= en; ++j) {
          H(j, na) /= t;
          H(j, en) /= t;
        }
      }
    }
  }
}

}  // namespace

void HQR(int32_t n, int32_t lo, int32_t hi, double* h, double* re, double* im,
         int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  const auto H = View(h, n);
  if (!hessenberg_finite(n, H)) {
    error_code = hi;
    return;
  }
  double norm = 0.0;
  qr_iteration(n, lo, hi, H, Vec1(re), Vec1(im), nullptr, norm, error_code);
}

void HQR2(int32_t n, int32_t lo, int32_t hi, double* h, double* re, double* im, double* z,
          int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  const auto H = View(h, n);
  const auto Z = View(z, n);
  bool finite = hessenberg_finite(n, H);
  for (int j = 1; j <= n && finite; ++j) finite = detail::All_Finite(Z.column(j), 1, n);
  if (!finite) {
    error_code = hi;
    return;
  }
  double norm = 0.0;
  if (!qr_iteration(n, lo, hi, H, Vec1(re), Vec1(im), &Z, norm, error_code)) return;
  error_code = 0;
  // H is entirely zero, so the given columns of Z already are eigenvectors.
  if (norm == 0.0) return;
  back_substitution(n, H, Vec1(re), Vec1(im), norm);
  // Vectors of the isolated eigenvalues.
  for (int i = 1; i <= n; ++i) {
    // The iteration changed only rows lo..hi of Z, so the other rows take their components
    // straight from H. Entries left of the diagonal keep the caller's values.
    if (i >= lo && i <= hi) continue;
    for (int j = i; j <= n; ++j) Z(i, j) = H(i, j);
  }
  // Back to the basis of Z, column by column from the last.
  std::vector<double> column(n > 0 ? n : 0);
  // New column j combines old columns lo..min(j, hi) of Z, so working downward leaves those still
  // needed intact. The separate buffer is required because column j is itself one of the inputs
  // when j <= hi.
  for (int j = n; j >= lo; --j) {
    const int m = std::min(j, static_cast<int>(hi));
    for (int i = lo; i <= hi; ++i) column[i - 1] = 0.0;
    for (int k = lo; k <= m; ++k) {
      const double hkj = H(k, j);
      const double* zk = &Z(1, k);
      for (int i = lo - 1; i < hi; ++i) column[i] += zk[i] * hkj;
    }
    for (int i = lo; i <= hi; ++i) Z(i, j) = column[i - 1];
  }
}

}  // namespace TNVL_EisPack
