// The QZ method for the generalized eigenproblem A x = lambda B x with
// general real A and B: Hessenberg-triangular reduction (QZHES), the QZ
// iteration to quasi-triangular form (QZIT), the eigenvalues as numerators
// and denominators (QZ_EIGVAL), the eigenvectors (QZ_EIGVEC) and the driver
// RGG. The threshold for negligible elements of B travels from QZIT to the
// later steps in b(n, 1), below the diagonal.
#include <algorithm>
#include <cmath>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"

namespace TNVL_EisPack {

using detail::Sign_Of;
using detail::Vec1;
using detail::View;

namespace {

// The reflector that maps (x1, x2), |x1| + |x2| > 0, onto (-r s, 0).
struct Pair_Reflector {
  // w is c2 / c1, so that apply forms the projection with a single multiplication.
  double w, c1, c2;
  Pair_Reflector(double x1, double x2) {
    // Dividing by s keeps the squares from overflowing or underflowing. For (3, 4), s = 7 and r =
    // 5/7, which gives c1 = -1.6, c2 = -0.8 and w = 0.5. Applying this to (3, 4) gives t = 5 and
    // the result (-5, 0). Both inputs zero would divide by zero, so the sum has to be nonzero.
    const double s = std::fabs(x1) + std::fabs(x2);
    const double u1 = x1 / s, u2 = x2 / s;
    // r takes the sign of u1, so u1 + r cannot cancel and c1 stays between -2 and -1. The division
    // by c1 below relies on that.
    const double r = Sign_Of(std::sqrt(u1 * u1 + u2 * u2), u1);
    c1 = -((u1 + r) / r);
    c2 = -u2 / r;
    w = c2 / c1;
  }
  // Rounding may leave a small residue in q, so callers store the annihilated element as an exact
  // zero themselves.
  void apply(double& p, double& q) const {
    const double t = p + w * q;
    p += t * c1;
    q += t * c2;
  }
};

// The same for three elements.
struct Triple_Reflector {
  double w2, w3, c1, c2, c3;
  Triple_Reflector(double x1, double x2, double x3) {
    // Same scaling and sign choice as for two elements. For (1, 2, 2), s = 5 and r = 0.6, so c1 =
    // -4/3, c2 = c3 = -2/3 and w2 = w3 = 0.5. Applied to its own vector, t = 3 and the result is
    // (-3, 0, 0).
    const double s = std::fabs(x1) + std::fabs(x2) + std::fabs(x3);
    const double u1 = x1 / s, u2 = x2 / s, u3 = x3 / s;
    const double r = Sign_Of(std::sqrt(u1 * u1 + u2 * u2 + u3 * u3), u1);
    c1 = -((u1 + r) / r);
    c2 = -u2 / r;
    c3 = -u3 / r;
    w2 = c2 / c1;
    w3 = c3 / c1;
  }
  void apply(double& p, double& q, double& o) const {
    const double t = p + w2 * q + w3 * o;
    p += t * c1;
    q += t * c2;
    o += t * c3;
  }
};

// The complex rotation (c, s) with c real that annihilates the second of
// (a1 + i a1i, a2 + i a2i): c = |a1| normalised, s = conj(a1) a2 / |a1|;
// c = 1, s = 0 when a1 is zero.
struct Complex_Rotation {
  // These defaults are what remains after the early return for a1 = 0: c = 0, sr = 1, si = 0, an
  // exchange of the two elements. Going on would divide by c = 0.
  double c, sr = 1.0, si = 0.0;
  Complex_Rotation(double a1, double a1i, double a2, double a2i) : c(std::sqrt(a1 * a1 + a1i * a1i)) {
    if (c == 0.0) return;
    sr = (a1 * a2 + a1i * a2i) / c;
    si = (a1 * a2i - a1i * a2) / c;
    // Brings c and s to c^2 + |s|^2 = 1. For real inputs 3 and 4, c = 3 and sr = 4 become 0.6 and
    // 0.8.
    const double r = std::sqrt(c * c + sr * sr + si * si);
    c /= r;
    sr /= r;
    si /= r;
  }
};

// (tr + i ti) / (dr + i di) by the ratio of the smaller denominator part.
void complex_quotient(double tr, double ti, double dr, double di, double& t1, double& t2) {
  // Dividing by the larger part keeps |rho| <= 1 and avoids squaring dr and di. For (1 + 2i) / (3
  // + 4i), rho = 0.75 and d = 6.25, giving 0.44 + 0.08i. A divisor with both parts zero has no
  // valid result, so the caller must exclude it.
  if (std::fabs(di) > std::fabs(dr)) {
    const double rho = dr / di;
    const double d = dr * rho + di;
    t1 = (tr * rho + ti) / d;
    t2 = (ti * rho - tr) / d;
  } else {
    const double rho = di / dr;
    const double d = dr + di * rho;
    t1 = (tr + ti * rho) / d;
    t2 = (ti - tr * rho) / d;
  }
}

// One column j of M (rows l..n) minus (t u) / rho with t = u . M(:, j), u
// column l of B; the loops of the Householder steps of QZHES.
void reflect_column(int32_t n, int l, double* m, int j, const double* u, double rho) {
  // The offset is widened before the multiplication, since (j - 1) * n can exceed 32 bits for a
  // large matrix.
  double* col = m + static_cast<std::ptrdiff_t>(j - 1) * n;
  double t = 0.0;
  for (int i = l - 1; i < n; ++i) t += u[i] * col[i];
  for (int i = l - 1; i < n; ++i) col[i] -= (t * u[i]) / rho;
}

}  // namespace

// Overwrites A and B with an equivalent Hessenberg-triangular pair. Z collects the column
// operations alone, because row operations leave the eigenvectors of the pencil unchanged.
void QZHES(int32_t n, double* a_, double* b_, int32_t want_vectors, double* z_) {
  const bool vectors = Is_True(want_vectors);
  // Done before the early return so that Z is also valid for n = 1.
  if (vectors) IDENTITY_MATRIX(n, z_);
  if (n <= 1) return;
  const View A(a_, n), B(b_, n), Z(z_, n);
  // Triangularise B by Householder reflections from the left, applied to A.
  for (int l = 1; l <= n - 1; ++l) {
    // The sum starts below the diagonal: if it is zero, the column is already triangular and needs
    // no reflection. The diagonal element joins the scale only afterwards.
    double s = 0.0;
    for (int i = l + 1; i <= n; ++i) s += std::fabs(B(i, l));
    if (s == 0.0) continue;
    s += std::fabs(B(l, l));
    double r = 0.0;
    for (int i = l; i <= n; ++i) {
      B(i, l) /= s;
      r += B(i, l) * B(i, l);
    }
    r = Sign_Of(std::sqrt(r), B(l, l));
    B(l, l) += r;
    // With u the scaled column after r is added to its first element, rho equals half of |u|^2, so
    // subtracting (t u) / rho is the full reflection. For the column (3, 4): s = 7, r = 5/7, B(l,
    // l) = 8/7 and rho = 40/49.
    const double rho = r * B(l, l);
    // u points into B itself. The loops over B write only columns after l, so threads can share u,
    // and column l may get its final values only once both loops have finished with it.
    const double* u = B.column(l);
#pragma omp parallel for schedule(static) if (detail::Fork(n - l, n - l + 1))
    for (int j = l + 1; j <= n; ++j) reflect_column(n, l, b_, j, u, rho);
#pragma omp parallel for schedule(static) if (detail::Fork(n, n - l + 1))
    for (int j = 1; j <= n; ++j) reflect_column(n, l, a_, j, u, rho);
    // Multiplying by s undoes the scaling; the example column (3, 4) ends as (-5, 0).
    B(l, l) = -(s * r);
    for (int i = l + 1; i <= n; ++i) B(i, l) = 0.0;
  }
  if (n <= 2) return;
  // Reduce A to upper Hessenberg form, keeping B triangular.
  for (int k = 1; k <= n - 2; ++k) {
    // Works from the bottom row upwards. Each row step clears A(l + 1, k) but fills in B(l + 1,
    // l), and the column step then clears that element. The column step touches columns l and l +
    // 1, both beyond k, so the zeros already made in column k of A survive.
    for (int l = n - 1; l >= k + 1; --l) {
      const int l1 = l + 1;
      if (std::fabs(A(l, k)) + std::fabs(A(l1, k)) == 0.0) continue;
      const Pair_Reflector rows(A(l, k), A(l1, k));
      // Both rows are already zero left of column k, so the update can start there.
      for (int j = k; j <= n; ++j) rows.apply(A(l, j), A(l1, j));
      A(l1, k) = 0.0;
      for (int j = l; j <= n; ++j) rows.apply(B(l, j), B(l1, j));
      if (std::fabs(B(l1, l1)) + std::fabs(B(l1, l)) == 0.0) continue;
      // Column l + 1 comes first because the reflector annihilates its second argument, which must
      // be the element below the diagonal.
      const Pair_Reflector columns(B(l1, l1), B(l1, l));
      for (int i = 1; i <= l1; ++i) columns.apply(B(i, l1), B(i, l));
      B(l1, l) = 0.0;
      for (int i = 1; i <= n; ++i) columns.apply(A(i, l1), A(i, l));
      if (vectors)
        for (int i = 1; i <= n; ++i) columns.apply(Z(i, l1), Z(i, l));
    }
  }
}

// Runs implicitly shifted sweeps on the active block, whose last row is en, and cuts blocks of
// order 1 or 2 off its end until at most two rows remain. The 2 x 2 blocks are left for QZ_EIGVAL.
// A must be upper Hessenberg and B upper triangular on entry.
void QZIT(int32_t n, double* a_, double* b_, double tolerance, int32_t want_vectors, double* z_,
          int32_t& error_code) {
  error_code = 0;
  if (n <= 0) return;
  const bool vectors = Is_True(want_vectors);
  const View A(a_, n), B(b_, n), Z(z_, n);
  // Non-finite values would keep the iteration from ever splitting.
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= std::min<int>(n, j + 1); ++i)
      if (!std::isfinite(A(i, j)) || (i <= j && !std::isfinite(B(i, j)))) {
        // Reported in the same way as failure to converge at the last eigenvalue, with A, B and Z
        // untouched.
        error_code = n;
        return;
      }
  // Both norms are the largest absolute row sum. They turn the relative tolerance into the
  // absolute thresholds epsa and epsb.
  double anorm = 0.0, bnorm = 0.0;
  for (int i = 1; i <= n; ++i) {
    double ani = i > 1 ? std::fabs(A(i, i - 1)) : 0.0;
    double bni = 0.0;
    for (int j = i; j <= n; ++j) {
      ani += std::fabs(A(i, j));
      bni += std::fabs(B(i, j));
    }
    anorm = std::max(anorm, ani);
    bnorm = std::max(bnorm, bni);
  }
  // A zero matrix would give a zero threshold; using 1 keeps epsa and epsb positive, which later
  // divisions by epsb rely on.
  if (anorm == 0.0) anorm = 1.0;
  if (bnorm == 0.0) bnorm = 1.0;
  const double ep = tolerance > 0.0 ? tolerance : Machine_Epsilon;
  const double epsa = ep * anorm;
  const double epsb = ep * bnorm;
  // Nothing to iterate, but QZ_EIGVAL still reads the threshold from B(2, 1). For n = 1 that
  // position is the matrix element itself and must not be overwritten.
  if (n <= 2) {
    if (n == 2) B(2, 1) = epsb;
    return;
  }

  // The steps of the iteration as states: each names where control goes.
  enum class Step { New_Part, Find_Split, Split, Small_B_Top, Choose_Shift, Single_Start,
                    Sweep_Start, Single_Begin, Done, Failed };
  // The active block ends at en. ld is its first row after the last split, while l is where the
  // sweep starts and can lie further down.
  int en = n, na = n - 1, l = 1, l1 = 2, ld = 1;
  // ish is the number of shifts in a sweep. last_column and first_row bound the updates: with
  // vectors the full triangles must stay correct, otherwise the active block is enough.
  int last_column = n, first_row = 1, ish = 2, its = 0;
  // Sweeps allowed for the whole matrix, not for each eigenvalue; computed in 64 bits so that the
  // product cannot overflow.
  int64_t budget = int64_t{detail::Per_Order_Limit()} * n;
  // a1, a2, a3 are the vector that starts a sweep. These values outlive a single state, so they
  // are declared outside the switch.
  double a1 = 0, a2 = 0, a3 = 0, a11 = 0, a21 = 0, sh = 0;
  Step step = Step::New_Part;
  while (step != Step::Done && step != Step::Failed) {
    switch (step) {
      case Step::New_Part:
        if (en <= 2) {
          step = Step::Done;
          break;
        }
        if (!vectors) last_column = en;
        its = 0;
        na = en - 1;
        step = Step::Find_Split;
        break;
      case Step::Find_Split:
        ish = 2;
        step = Step::Small_B_Top;
        l = 1;
        ld = 1;
        // Searches upwards, so the lowest negligible subdiagonal element wins. The inner break
        // leaves only the loop; if nothing is found, l = 1 and Split is bypassed, which matters
        // because Split would index column 0.
        for (int ll = en; ll >= 2; --ll) {
          if (std::fabs(A(ll, ll - 1)) <= epsa) {
            l = ll;
            step = Step::Split;
            break;
          }
        }
        break;
      case Step::Split:
        A(l, l - 1) = 0.0;
        // l = en cuts off one row and l = na two. With en = 5 and l = 4, rows 4 and 5 are finished
        // and en becomes 3.
        if (l >= na) {
          en = l - 1;
          step = Step::New_Part;
        } else {
          ld = l;
          step = Step::Small_B_Top;
        }
        break;
      case Step::Small_B_Top:
        l1 = l + 1;
        if (std::fabs(B(l, l)) <= epsb) {
          // A zero pivot at the top: annihilate a(l+1, l) from the left.
          B(l, l) = 0.0;
          // A(l1, l) is above epsa here, or the search would have split there, so the reflector is
          // well defined. Column l of B is zero in both rows, so B stays triangular.
          const Pair_Reflector r(A(l, l), A(l1, l));
          for (int j = l; j <= last_column; ++j) {
            r.apply(A(l, j), A(l1, j));
            r.apply(B(l, j), B(l1, j));
          }
          // The loop above starts at column l and misses the element to its left. The flip gives
          // it the sign change that the first row of the reflector brings.
          if (l != 1) A(l, l - 1) = -A(l, l - 1);
          ++l;
          step = Step::Split;
        } else {
          step = Step::Choose_Shift;
        }
        break;
      case Step::Choose_Shift: {
        // The first column of A B^-1 for the active block. It needs B(l, l) above epsb, which
        // Small_B_Top has just ensured.
        a11 = A(l, l) / B(l, l);
        a21 = A(l1, l) / B(l, l);
        // The shift is already chosen and l was only moved to a later start, so a11 and a21 are
        // refreshed and the shift is kept.
        if (ish == 1) {
          step = Step::Single_Begin;
          break;
        }
        if (budget == 0) {
          step = Step::Failed;
          break;
        }
        // Ten sweeps without cutting off the end: one sweep with a fixed start vector breaks a
        // possible cycle. its grows with each sweep and is reset only in New_Part, so this happens
        // at most once for each en.
        if (its == 10) {
          a1 = 0.0;
          a2 = 1.0;
          a3 = 1.1605;
          ish = 2;
          step = Step::Sweep_Start;
          break;
        }
        // Replaces a negligible diagonal element of B by epsb, so that the divisions below are
        // defined.
        auto floor_b = [&](double v) { return std::fabs(v) < epsb ? epsb : v; };
        const double b22 = floor_b(B(l1, l1));
        const double b33 = floor_b(B(na, na));
        const double b44 = floor_b(B(en, en));
        const double a33 = A(na, na) / b33;
        const double a34 = A(na, en) / b44;
        const double a43 = A(en, na) / b33;
        const double a44 = A(en, en) / b44;
        const double b34 = B(na, en) / b44;
        // The shifts are -t + sqrt(r) and -t - sqrt(r), the eigenvalues of the trailing 2 x 2
        // block formed from A and the inverse of B. A negative r means a complex pair.
        const double t = 0.5 * (a43 * b34 - a33 - a44);
        double r = t * t + a34 * a43 - a33 * a44;
        if (r < 0.0) {
          const double a12 = A(l, l1) / b22;
          const double a22 = A(l1, l1) / b22;
          const double b12 = B(l, l1) / b22;
          // First column of the product of both complex shift factors, which is real, divided by
          // a21. Only its direction matters for the reflector, so the common factor can go.
          a1 = ((a33 - a11) * (a44 - a11) - a34 * a43 + a43 * b34 * a11) / a21 + a12 - a11 * b12;
          a2 = (a22 - a11) - a21 * b12 - (a33 - a11) - (a44 - a11) + a43 * b34;
          a3 = A(l1 + 1, l1) / b22;
          step = Step::Sweep_Start;
          break;
        }
        ish = 1;
        r = std::sqrt(r);
        // Takes the root closer to a44. With a33 = 2, a44 = 3, a34 = a43 = 1 and b34 = 0, t = -2.5
        // and r = 1.25 before the root; the candidates are 3.618 and 1.382, and 3.618 is kept.
        sh = r - t;
        if (std::fabs(-(t + r) - a44) < std::fabs((r - t) - a44)) sh = -(t + r);
        step = Step::Single_Start;
        break;
      }
      case Step::Single_Start: {
        // Two small consecutive subdiagonal elements.
        step = Step::Single_Begin;
        int found = ld;
        for (int ll = en - 2; ll >= ld + 1; --ll) {
          const int ll1 = ll + 1;
          double t = A(ll, ll);
          if (std::fabs(B(ll, ll)) > epsb) t -= sh * B(ll, ll);
          // The product of two neighbouring subdiagonal elements is compared, not each alone, so a
          // sweep can start at ll although neither is negligible. The new l then returns through
          // Small_B_Top, since a11 and a21 belong to the old one.
          if (std::fabs(A(ll, ll - 1)) <= std::fabs(t / A(ll1, ll)) * epsa) {
            found = ll;
            step = Step::Small_B_Top;
            break;
          }
        }
        l = found;
        break;
      }
      case Step::Single_Begin:
        // First column of A B^-1 - sh I, which fixes the first reflector of the single-shift
        // sweep.
        a1 = a11 - sh;
        a2 = a21;
        // The sweep updates from column l onwards, so the sign change of A(l, l - 1) is applied by
        // hand, as in Small_B_Top.
        if (l != ld) A(l, l - 1) = -A(l, l - 1);
        step = Step::Sweep_Start;
        break;
      case Step::Sweep_Start: {
        ++its;
        --budget;
        if (!vectors) first_row = ld;
        // Set before the loop so that an early break also leads back to the search for a split.
        step = Step::Find_Split;
        for (int k = l; k <= na; ++k) {
          const int k1 = k + 1, k2 = k + 2;
          // At k = l there is no column to the left inside the sweep, so the start vector comes
          // from the shift; later steps read the bulge from column k - 1.
          const int km1 = std::max(k - 1, l);
          // Last row where A can be nonzero in the columns about to be combined, cut off at the
          // end of the block.
          const int ll = std::min(en, k1 + ish);
          if (k == na || ish == 1) {
            if (k != l) {
              a1 = A(k, km1);
              a2 = A(k1, km1);
            }
            if (std::fabs(a1) + std::fabs(a2) == 0.0) break;  // abandon the sweep
            const Pair_Reflector r(a1, a2);
            for (int j = km1; j <= last_column; ++j) {
              r.apply(A(k, j), A(k1, j));
              r.apply(B(k, j), B(k1, j));
            }
            if (k != l) A(k1, km1) = 0.0;
          } else {
            if (k != l) {
              a1 = A(k, km1);
              a2 = A(k1, km1);
              a3 = A(k2, km1);
            }
            if (std::fabs(a1) + std::fabs(a2) + std::fabs(a3) == 0.0) continue;
            const Triple_Reflector r(a1, a2, a3);
            for (int j = km1; j <= last_column; ++j) {
              r.apply(A(k, j), A(k1, j), A(k2, j));
              r.apply(B(k, j), B(k1, j), B(k2, j));
            }
            if (k != l) {
              A(k1, km1) = 0.0;
              A(k2, km1) = 0.0;
            }
            // The row step filled B(k2, k) and B(k2, k1). This three-column reflector clears both,
            // and the two-column one further down clears B(k1, k), so B is triangular again before
            // k advances.
            if (std::fabs(B(k2, k2)) + std::fabs(B(k2, k1)) + std::fabs(B(k2, k)) != 0.0) {
              const Triple_Reflector c(B(k2, k2), B(k2, k1), B(k2, k));
              for (int i = first_row; i <= ll; ++i) {
                c.apply(A(i, k2), A(i, k1), A(i, k));
                c.apply(B(i, k2), B(i, k1), B(i, k));
              }
              B(k2, k) = 0.0;
              B(k2, k1) = 0.0;
              if (vectors)
                for (int i = 1; i <= n; ++i) c.apply(Z(i, k2), Z(i, k1), Z(i, k));
            }
          }
          if (std::fabs(B(k1, k1)) + std::fabs(B(k1, k)) == 0.0) continue;
          const Pair_Reflector c(B(k1, k1), B(k1, k));
          for (int i = first_row; i <= ll; ++i) {
            c.apply(A(i, k1), A(i, k));
            c.apply(B(i, k1), B(i, k));
          }
          B(k1, k) = 0.0;
          if (vectors)
            for (int i = 1; i <= n; ++i) c.apply(Z(i, k1), Z(i, k));
        }
        break;
      }
      case Step::Done:
      case Step::Failed:
        break;
    }
  }
  // On failure, the rows after en have already been split off, while those up to en have not
  // converged.
  error_code = step == Step::Failed ? en : 0;
  B(n, 1) = epsb;
}

// Reads the diagonal blocks of the quasi-triangular pair from the bottom up. Real 2 x 2 blocks are
// split into two 1 x 1 blocks, changing A, B and, if wanted, Z; the eigenvalue is alfa / beta.
void QZ_EIGVAL(int32_t n, double* a_, double* b_, double* alfr_, double* alfi_, double* beta_,
               int32_t want_vectors, double* z_) {
  if (n < 1) return;
  const bool vectors = Is_True(want_vectors);
  const View A(a_, n), B(b_, n), Z(z_, n);
  const Vec1 ALFR(alfr_), ALFI(alfi_), BETA(beta_);
  // Read first because for n = 2 this cell is B(en, na), which the loop may overwrite.
  const double epsb = B(n, 1);
  // Moves the sign of B into ALFR so that BETA is never negative: A = 6, B = -2 gives -6 and 2. No
  // quotient is formed, so a zero BETA can stand for an infinite eigenvalue.
  auto real_value = [&](int j) {
    ALFR(j) = B(j, j) < 0.0 ? -A(j, j) : A(j, j);
    BETA(j) = std::fabs(B(j, j));
    ALFI(j) = 0.0;
  };
  int isw = 1;
  for (int en = n; en >= 1; --en) {
    const int na = en - 1;
    if (isw == 2) {
      isw = 1;
      continue;
    }
    if (en == 1 || A(en, na) == 0.0) {
      real_value(en);
      continue;
    }
    isw = 2;
    // The 2 x 2 block of rows and columns na, en.
    double a1 = 0, a2 = 0, an = 0, bn = 0, e = 0;
    double a11 = 0, a12 = 0, a21 = 0, a22 = 0, b11 = 0, b12 = 0, b22 = 0, c = 0, d = 0;
    enum class Path { Right, Left, Real_Pair, Complex } path;
    if (std::fabs(B(na, na)) <= epsb) {
      a1 = A(na, na);
      a2 = A(en, na);
      path = Path::Left;
    } else if (std::fabs(B(en, en)) <= epsb) {
      a1 = A(en, en);
      a2 = A(en, na);
      // bn = 0 makes the code after the right transformation skip the left one.
      bn = 0.0;
      path = Path::Right;
    } else {
      // Scaled to sums of 1. Neither divisor is zero, as A(en, na) is nonzero and both diagonal
      // elements of B exceed epsb.
      an = std::fabs(A(na, na)) + std::fabs(A(na, en)) + std::fabs(A(en, na)) + std::fabs(A(en, en));
      bn = std::fabs(B(na, na)) + std::fabs(B(na, en)) + std::fabs(B(en, en));
      a11 = A(na, na) / an;
      a12 = A(na, en) / an;
      a21 = A(en, na) / an;
      a22 = A(en, en) / an;
      b11 = B(na, na) / bn;
      b12 = B(na, en) / bn;
      b22 = B(en, en) / bn;
      // e starts as the diagonal quotient of smaller magnitude, and c and d give the correction c
      // +- sqrt(d). For A with rows (1, 2) and (1, 2) and B the identity, an = 6, bn = 2, e = 1/3,
      // c = 1/6 and d = 1/4, so e becomes 1. Unscaled, that is 1 * 6 / 2 = 3.
      e = a11 / b11;
      const double ei = a22 / b22;
      const double s = a21 / (b11 * b22);
      double t = (a22 - e * b22) / b22;
      if (std::fabs(e) > std::fabs(ei)) {
        e = ei;
        t = (a11 - e * b11) / b11;
      }
      c = 0.5 * (t - s * b12);
      d = c * c + s * (a12 - e * b12);
      if (d < 0.0) {
        path = Path::Complex;
      } else {
        // The root takes the sign of c, so the two terms add without cancellation.
        e = e + (c + Sign_Of(std::sqrt(d), c));
        a11 -= e * b11;
        a12 -= e * b12;
        a22 -= e * b22;
        // A - e B is singular, so either row gives its null vector; the larger row gives it more
        // accurately.
        if (std::fabs(a11) + std::fabs(a12) < std::fabs(a21) + std::fabs(a22)) {
          a1 = a22;
          a2 = a21;
        } else {
          a1 = a12;
          a2 = a11;
        }
        path = Path::Right;
      }
    }
    if (path == Path::Right) {
      const Pair_Reflector r(a1, a2);
      for (int i = 1; i <= en; ++i) {
        r.apply(A(i, en), A(i, na));
        r.apply(B(i, en), B(i, na));
      }
      if (vectors)
        for (int i = 1; i <= n; ++i) r.apply(Z(i, en), Z(i, na));
      path = Path::Real_Pair;
      if (bn != 0.0) {
        // After the right transformation, column na of A and of B are parallel, so one left
        // reflector clears both lower elements. It is built from the matrix whose column is larger
        // relative to its scale.
        if (an < std::fabs(e) * bn) {
          a1 = A(na, na);
          a2 = A(en, na);
        } else {
          a1 = B(na, na);
          a2 = B(en, na);
        }
        path = Path::Left;
      }
    }
    if (path == Path::Left) {
      if (std::fabs(a1) + std::fabs(a2) != 0.0) {
        const Pair_Reflector r(a1, a2);
        for (int j = na; j <= n; ++j) {
          r.apply(A(na, j), A(en, j));
          r.apply(B(na, j), B(en, j));
        }
      }
      path = Path::Real_Pair;
    }
    if (path == Path::Real_Pair) {
      A(en, na) = 0.0;
      B(en, na) = 0.0;
      real_value(na);
      real_value(en);
      continue;
    }
    // A complex pair: A, B and Z stay as they are.
    e = e + c;
    const double ei = std::sqrt(-d);
    const double a11r = a11 - e * b11, a11i = ei * b11;
    const double a12r = a12 - e * b12, a12i = ei * b12;
    const double a22r = a22 - e * b22, a22i = ei * b22;
    double a1i = 0, a2i = 0;
    // As in the real case, the larger row of the shifted block determines the null vector. a21 has
    // no imaginary part because B is zero there.
    if (std::fabs(a11r) + std::fabs(a11i) + std::fabs(a12r) + std::fabs(a12i) <
        std::fabs(a21) + std::fabs(a22r) + std::fabs(a22i)) {
      a1 = a22r;
      a1i = a22i;
      a2 = -a21;
      a2i = 0.0;
    } else {
      a1 = a12r;
      a1i = a12i;
      a2 = -a11r;
      a2i = -a11i;
    }
    const Complex_Rotation z_rot(a1, a1i, a2, a2i);
    const double cz = z_rot.c, szr = z_rot.sr, szi = z_rot.si;
    if (an < (std::fabs(e) + ei) * bn) {
      a1 = cz * a11 + szr * a12;
      a1i = szi * a12;
      a2 = cz * a21 + szr * a22;
      a2i = szi * a22;
    } else {
      a1 = cz * b11 + szr * b12;
      a1i = szi * b12;
      a2 = szr * b22;
      a2i = szi * b22;
    }
    const Complex_Rotation q_rot(a1, a1i, a2, a2i);
    const double cq = q_rot.c, sqr = q_rot.sr, sqi = q_rot.si;
    const double ssr = sqr * szr + sqi * szi;
    const double ssi = sqr * szi - sqi * szr;
    // Diagonal elements of the complex triangular forms of A and B, numerator tr + i ti and
    // denominator dr + i di, computed without storing the complex matrices.
    struct Value { double tr, ti, dr, di; } values[2] = {
        {cq * cz * a11 + cq * szr * a12 + sqr * cz * a21 + ssr * a22,
         cq * szi * a12 - sqi * cz * a21 + ssi * a22, cq * cz * b11 + cq * szr * b12 + ssr * b22,
         cq * szi * b12 + ssi * b22},
        {ssr * a11 - sqr * cz * a12 - cq * szr * a21 + cq * cz * a22,
         -ssi * a11 - sqi * cz * a12 + cq * szi * a21, ssr * b11 - sqr * cz * b12 + cq * cz * b22,
         -ssi * b11 - sqi * cz * b12}};
    for (const Value& v : values) {
      // t has the sign of the imaginary part of the quotient. The value with the positive
      // imaginary part goes to na, the order QZ_EIGVEC expects when it reads ALFI(na).
      const double t = v.ti * v.dr - v.tr * v.di;
      const int j = t >= 0.0 ? na : en;
      const double r = std::sqrt(v.dr * v.dr + v.di * v.di);
      BETA(j) = bn * r;
      ALFR(j) = an * (v.tr * v.dr + v.ti * v.di) / r;
      ALFI(j) = an * t / r;
    }
  }
  B(n, 1) = epsb;
}

// Solves for the vectors of the quasi-triangular pair by back-substitution, storing them in the
// upper triangle of B, then multiplies by Z and normalises. B is destroyed, and Z must hold the
// accumulated transformations. Columns are taken from last to first, since each solve needs only
// the original columns of B up to its own.
void QZ_EIGVEC(int32_t n, const double* a_, double* b_, const double* alfr_, const double* alfi_,
               const double* beta_, double* z_) {
  if (n < 1) return;
  const View A(a_, n);
  const View B(b_, n), Z(z_, n);
  const Vec1 ALFR(alfr_), ALFI(alfi_), BETA(beta_);
  const double epsb = B(n, 1);
  int isw = 1;
  for (int en = n; en >= 1; --en) {
    const int na = en - 1;
    if (isw == 2) {
      isw = 1;
      continue;
    }
    if (ALFI(en) == 0.0) {
      // Real vector.
      B(en, en) = 1.0;
      if (en == 1) continue;
      const double alfm = ALFR(en), betm = BETA(en);
      int m = en;
      double zz = 0, s = 0;
      for (int i = en - 1; i >= 1; --i) {
        const double w = betm * A(i, i) - alfm * B(i, i);
        double r = 0.0;
        for (int j = m; j <= en; ++j) r += (betm * A(i, j) - alfm * B(i, j)) * B(j, en);
        // Row i is the lower row of a 2 x 2 block. Its pivot and right-hand side are saved and
        // both unknowns are solved at row i - 1; m stays, so the next sum leaves out the unknown
        // not yet known.
        if (i != 1 && isw == 1 && betm * A(i, i - 1) != 0.0) {
          zz = w;
          s = r;
          isw = 2;
          continue;
        }
        m = i;
        if (isw == 1) {
          const double t = w == 0.0 ? epsb : w;
          B(i, en) = -r / t;
        } else {
          const double x = betm * A(i, i + 1) - alfm * B(i, i + 1);
          const double y = betm * A(i + 1, i);
          // Cramer's rule for the two saved equations; the second unknown then comes from
          // whichever equation has the larger coefficient.
          const double t = (x * s - zz * r) / (w * zz - x * y);
          B(i, en) = t;
          B(i + 1, en) = std::fabs(x) <= std::fabs(zz) ? (-s - y * t) / zz : (-r - w * t) / x;
          isw = 1;
        }
      }
      continue;
    }
    // Complex vector of eigenvalue na: real part in column na, imaginary in en.
    const double almr = ALFR(na), almi = ALFI(na), betm = BETA(na);
    int m = na;
    const double y0 = betm * A(en, na);
    // Component en is fixed as i, real part 0 and imaginary part 1, which leaves column na zero
    // below its diagonal. Row en then yields component na. B(en, en) is still needed here, so it
    // is set to 1 only afterwards.
    B(na, na) = -almi * B(en, en) / y0;
    B(na, en) = (almr * B(en, en) - betm * A(en, en)) / y0;
    B(en, na) = 0.0;
    B(en, en) = 1.0;
    double zz = 0, z1 = 0, r = 0, s = 0;
    for (int i = na - 1; i >= 1; --i) {
      const double w = betm * A(i, i) - almr * B(i, i);
      const double w1 = -almi * B(i, i);
      double ra = 0.0, sa = 0.0;
      for (int j = m; j <= en; ++j) {
        const double x = betm * A(i, j) - almr * B(i, j);
        const double x1 = -almi * B(i, j);
        // Real and imaginary parts of (x + i x1) times the component stored in columns na and en.
        ra += x * B(j, na) - x1 * B(j, en);
        sa += x * B(j, en) + x1 * B(j, na);
      }
      if (i != 1 && isw == 1 && betm * A(i, i - 1) != 0.0) {
        zz = w;
        z1 = w1;
        r = ra;
        s = sa;
        isw = 2;
        continue;
      }
      m = i;
      double t1 = 0, t2 = 0;
      if (isw == 1) {
        complex_quotient(-ra, -sa, w, w1, t1, t2);
      } else {
        const double x = betm * A(i, i + 1) - almr * B(i, i + 1);
        const double x1 = -almi * B(i, i + 1);
        const double y = betm * A(i + 1, i);
        // Complex form of the same 2 x 2 solve, here for component i + 1 first; r and s are the
        // real and imaginary right-hand side saved from that row.
        const double tr = y * ra - w * r + w1 * s;
        const double ti = y * sa - w * s - w1 * r;
        double dr = w * zz - w1 * z1 - x * y;
        const double di = w * z1 + w1 * zz - x1 * y;
        if (dr == 0.0 && di == 0.0) dr = epsb;
        complex_quotient(tr, ti, dr, di, t1, t2);
        B(i + 1, na) = t1;
        B(i + 1, en) = t2;
        isw = 1;
        // Component i comes from the equation with the larger coefficient: the saved row with y,
        // or the current row with w + i w1.
        if (std::fabs(y) > std::fabs(w) + std::fabs(w1)) {
          t1 = (-r - zz * B(i + 1, na) + z1 * B(i + 1, en)) / y;
          t2 = (-s - zz * B(i + 1, en) - z1 * B(i + 1, na)) / y;
        } else {
          complex_quotient(-ra - x * B(i + 1, na) + x1 * B(i + 1, en),
                           -sa - x * B(i + 1, en) - x1 * B(i + 1, na), w, w1, t1, t2);
        }
      }
      B(i, na) = t1;
      B(i, en) = t2;
    }
    // Makes the next pass skip na, whose vector was solved together with en.
    isw = 2;
  }
  // Back to the basis of the pencil QZHES received, from the last column.
  std::vector<double> column(n);
  // Column j of the product needs only columns 1 to j of Z, because the vectors are upper
  // triangular. Going downwards therefore allows overwriting Z in place.
  for (int j = n; j >= 1; --j) {
    std::fill(column.begin(), column.end(), 0.0);
    for (int k = 1; k <= j; ++k) {
      const double bkj = B(k, j);
      const double* zk = Z.column(k);
      for (int i = 0; i < n; ++i) column[i] += zk[i] * bkj;
    }
    std::copy(column.begin(), column.end(), Z.column(j));
  }
  // Normalise: largest component (modulus for a pair) 1.
  isw = 1;
  for (int j = 1; j <= n; ++j) {
    if (isw == 2) {
      double d = 0.0;
      for (int i = 1; i <= n; ++i) {
        // The modulus is computed from scaled parts to avoid overflow: for 3 and 4, r = 7 and then
        // 7 * 5/7 = 5.
        double r = std::fabs(Z(i, j - 1)) + std::fabs(Z(i, j));
        if (r != 0.0) {
          const double u = Z(i, j - 1) / r, v = Z(i, j) / r;
          r *= std::sqrt(u * u + v * v);
        }
        d = std::max(d, r);
      }
      for (int i = 1; i <= n; ++i) {
        Z(i, j - 1) /= d;
        Z(i, j) /= d;
      }
      isw = 1;
    } else if (ALFI(j) != 0.0) {
      isw = 2;
    } else {
      double d = 0.0;
      for (int i = 1; i <= n; ++i) d = std::max(d, std::fabs(Z(i, j)));
      for (int i = 1; i <= n; ++i) Z(i, j) /= d;
    }
  }
}

// Runs the steps in the order they depend on each other; a and b are overwritten. On a QZIT error,
// alfr, alfi and beta are not set. The tolerance 0.0 makes QZIT use Machine_Epsilon.
void RGG(int32_t n, double* a, double* b, double* alfr, double* alfi, double* beta,
         int32_t want_vectors, double* z, int32_t& error_code) {
  QZHES(n, a, b, want_vectors, z);
  QZIT(n, a, b, 0.0, want_vectors, z, error_code);
  if (error_code != 0) {
    Set_EisPack_Error(" RGG - Fatal error!: Error return from QZIT");
    return;
  }
  if (n < 1) return;
  QZ_EIGVAL(n, a, b, alfr, alfi, beta, want_vectors, z);
  if (Is_True(want_vectors)) QZ_EIGVEC(n, a, b, alfr, alfi, beta, z);
}

}  // namespace TNVL_EisPack
