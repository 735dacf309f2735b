// Householder reductions of complex Hermitian matrices to real symmetric
// tridiagonal form and their back-transformations: HTRIDI and HTRIBK for a
// matrix held as two arrays, HTRID3 and HTRIB3 for the one-array form.
#include <omp.h>

#include <cmath>
#include <utility>
#include <vector>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"

namespace TNVL_EisPack {

using detail::View;

namespace {

// The product p = A u / h of the reduction step of row i (1-based, l = i - 1)
// for the rows j of [j0, j1]: the real parts into e(j), the imaginary parts
// into tau(2, j). Row j's terms left of the diagonal are summed column by
// column over the rows of the block, those below the diagonal down column j,
// each in increasing k, so the result does not depend on how the rows are
// split among threads. Returns the block's part of the sum F.
double Hermitian_Product(int32_t n, int32_t i, int32_t j0, int32_t j1, const double* a_re,
                         const double* a_im, const double* u_re, const double* u_im, double h,
                         double* e, double* tau, double* s1r, double* s1i) {
  const int32_t l = i - 1;
  for (int32_t j = j0; j <= j1; ++j) s1r[j - 1] = s1i[j - 1] = 0.0;
  // sum over k <= j of A(j, k) u(k): a_re(j, k) u_re(k) + a_im(j, k) u_im(k)
  // and a_im(j, k) u_re(k) - a_re(j, k) u_im(k).
  for (int32_t k = 1; k <= j1; ++k) {
    const double* cr = a_re + static_cast<std::ptrdiff_t>(k - 1) * n;
    const double* ci = a_im + static_cast<std::ptrdiff_t>(k - 1) * n;
    const double ur = u_re[k - 1], ui = u_im[k - 1];
    for (int32_t j = std::max(k, j0); j <= j1; ++j) {
      s1r[j - 1] += cr[j - 1] * ur + ci[j - 1] * ui;
      s1i[j - 1] += ci[j - 1] * ur - cr[j - 1] * ui;
    }
  }
  double partial = 0.0;
  for (int32_t j = j0; j <= j1; ++j) {
    const double* cr = a_re + static_cast<std::ptrdiff_t>(j - 1) * n;
    const double* ci = a_im + static_cast<std::ptrdiff_t>(j - 1) * n;
    double s2r = 0.0, s2i = 0.0;
    for (int32_t k = j + 1; k <= l; ++k) {
      s2r += cr[k - 1] * u_re[k - 1] - ci[k - 1] * u_im[k - 1];
      s2i += cr[k - 1] * u_im[k - 1] + ci[k - 1] * u_re[k - 1];
    }
    const double gr = s1r[j - 1] + s2r;
    const double gi = s1i[j - 1] - s2i;
    e[j - 1] = gr / h;
    tau[2 * (j - 1) + 1] = gi / h;
    partial += e[j - 1] * u_re[j - 1] - tau[2 * (j - 1) + 1] * u_im[j - 1];
  }
  return partial;
}

// The frame of HTRIDI and HTRID3: rows from the last up, each scaled, its
// Householder vector formed with the phase that makes the subdiagonal real
// and non-negative, the leading block updated (Form::update, with the scaled
// row gathered in u), the row scaled back and its diagonal settled
// (Form::finish). Form::re(i, k) and Form::im(i, k), k < i, are the real and
// imaginary parts of row i left of the diagonal, wherever the form keeps
// them.
template <typename Form>
void Hermitian_Reduction(int32_t n, Form& form, double* d, double* e, double* e2, double* tau) {
  const View<double> t(tau, 2);
  t(1, n) = 1.0;
  t(2, n) = 0.0;
  std::vector<double> u_re(n), u_im(n);
  for (int32_t i = n; i >= 1; --i) {
    const int32_t l = i - 1;
    double h = 0.0, scale = 0.0, phi = 0.0;
    for (int32_t k = 1; k <= l; ++k) scale += std::fabs(form.re(i, k)) + std::fabs(form.im(i, k));
    if (l == 0 || scale == 0.0) {
      if (l >= 1) {
        t(1, l) = 1.0;
        t(2, l) = 0.0;
      }
      e[i - 1] = 0.0;
      e2[i - 1] = 0.0;
      form.finish(i, d, 0.0);
      continue;
    }
    for (int32_t k = 1; k <= l; ++k) {
      form.re(i, k) /= scale;
      form.im(i, k) /= scale;
      h += form.re(i, k) * form.re(i, k) + form.im(i, k) * form.im(i, k);
    }
    e2[i - 1] = scale * scale * h;
    double g = std::sqrt(h);
    e[i - 1] = scale * g;
    const double f = HYPOT_ITER(form.re(i, l), form.im(i, l));
    bool update = true;
    if (f != 0.0) {
      t(1, l) = (form.im(i, l) * t(2, i) - form.re(i, l) * t(1, i)) / f;
      phi = (form.re(i, l) * t(2, i) + form.im(i, l) * t(1, i)) / f;
      h = h + f * g;
      g = 1.0 + g / f;
      form.re(i, l) *= g;
      form.im(i, l) *= g;
      update = l > 1;  // a 1 x 1 remainder needs no update
    } else {
      t(1, l) = -t(1, i);
      phi = t(2, i);
      form.re(i, l) = g;
    }
    if (update) {
      for (int32_t k = 1; k <= l; ++k) {
        u_re[k - 1] = form.re(i, k);
        u_im[k - 1] = form.im(i, k);
      }
      form.update(i, h, u_re.data(), u_im.data(), e, tau);
    }
    for (int32_t k = 1; k <= l; ++k) {
      form.re(i, k) *= scale;
      form.im(i, k) *= scale;
    }
    t(2, l) = -phi;
    form.finish(i, d, scale * std::sqrt(h));
  }
}

// A Hermitian matrix as two arrays, lower triangles read.
class Two_Arrays {
 public:
  Two_Arrays(int32_t n, double* a_re, double* a_im)
      : n_(n), a_re_(a_re), a_im_(a_im), ar_(a_re, n), ai_(a_im, n), s1r_(n), s1i_(n), gi_(n) {}
  double& re(int32_t i, int32_t k) { return ar_(i, k); }
  double& im(int32_t i, int32_t k) { return ai_(i, k); }

  // p = A u / h and the rank-two update A - u q^H - q u^H of the leading
  // block (q = p - K u); e(1..l) and tau(2, 1..l) hold p and then q.
  void update(int32_t i, double h, const double* u_re, const double* u_im, double* e,
              double* tau) {
    const int32_t l = i - 1;
    const View<double> t(tau, 2);
    double F = 0.0;
#pragma omp parallel if (detail::Fork(l, l))
    {
      const int32_t threads = omp_get_num_threads(), me = omp_get_thread_num();
      const int32_t j0 = 1 + static_cast<int32_t>(static_cast<long>(l) * me / threads);
      const int32_t j1 = static_cast<int32_t>(static_cast<long>(l) * (me + 1) / threads);
      const double partial = Hermitian_Product(n_, i, j0, j1, a_re_, a_im_, u_re, u_im, h, e,
                                               tau, s1r_.data(), s1i_.data());
#pragma omp critical(htridi_sum)
      F += partial;
    }
    const double q = F / (h + h);
    // The new e(j) and tau(2, j) first, then the lower triangle column by
    // column; each element gets the operations of a row-by-row sweep.
    for (int32_t j = 1; j <= l; ++j) {
      const double gr = e[j - 1] - q * u_re[j - 1];
      e[j - 1] = gr;
      const double gi = t(2, j) - q * (-u_im[j - 1]);
      gi_[j - 1] = gi;
      t(2, j) = -gi;
    }
    for (int32_t k = 1; k <= l; ++k) {
      double* cr = ar_.column(k);
      double* ci = ai_.column(k);
      const double ek = e[k - 1], tk = t(2, k), urk = u_re[k - 1], uik = u_im[k - 1];
      for (int32_t j = k; j <= l; ++j) {
        const double fr = u_re[j - 1], fi = -u_im[j - 1];
        const double gr = e[j - 1], gi = gi_[j - 1];
        cr[j - 1] = cr[j - 1] - fr * ek - gr * urk + fi * tk + gi * uik;
        ci[j - 1] = ci[j - 1] - fr * tk - gr * uik - fi * ek - gi * urk;
      }
    }
  }

  // d(i) takes the reduced diagonal, a_re(i, i) its entry value back;
  // a_im(i, i) keeps the reflection's factor.
  void finish(int32_t i, double* d, double factor) {
    std::swap(d[i - 1], ar_(i, i));
    ai_(i, i) = factor;
  }

 private:
  int32_t n_;
  double* a_re_;
  double* a_im_;
  View<double> ar_, ai_;
  std::vector<double> s1r_, s1i_, gi_;
};

// A Hermitian matrix in one array: real parts in the lower triangle,
// imaginary parts at the mirror positions above.
class One_Array {
 public:
  One_Array(int32_t n, double* a) : a_(a, n), t2_(n), yi_(n) {}
  double& re(int32_t i, int32_t k) { return a_(i, k); }
  double& im(int32_t i, int32_t k) { return a_(k, i); }

  void update(int32_t i, double h, const double* ur, const double* ui, double* e, double* tau) {
    const int32_t l = i - 1;
    const View<double> t(tau, 2);
    const View<double>& a = a_;
    // p = H u / h over the leading block, and F = u^H p.
    double F = 0.0;
#pragma omp parallel if (detail::Fork(l, l))
    {
      double partial = 0.0;
#pragma omp for schedule(static)
      for (int32_t j = 1; j <= l; ++j) {
        const double* cj = a.column(j);
        double lo_r = 0.0, lo_i = 0.0, hi_r = 0.0, hi_i = 0.0;
        for (int32_t k = 1; k < j; ++k) {
          lo_r += a(j, k) * ur[k - 1] + cj[k - 1] * ui[k - 1];
          lo_i += cj[k - 1] * ur[k - 1] - a(j, k) * ui[k - 1];
        }
        for (int32_t k = j + 1; k <= l; ++k) {
          hi_r += cj[k - 1] * ur[k - 1] - a(j, k) * ui[k - 1];
          hi_i += cj[k - 1] * ui[k - 1] + a(j, k) * ur[k - 1];
        }
        const double gr = lo_r + cj[j - 1] * ur[j - 1] + hi_r;
        const double gi = lo_i - cj[j - 1] * ui[j - 1] - hi_i;
        e[j - 1] = gr / h;
        t(2, j) = gi / h;
        partial += e[j - 1] * ur[j - 1] - t(2, j) * ui[j - 1];
      }
#pragma omp critical(htrid3_sum)
      F += partial;
    }
    const double K = F / (h + h);
    // Rank-two update: the new e(j) and tau(2, j) first, then the block
    // column by column (real parts below the diagonal, imaginary parts
    // above); each element gets the operations of a row sweep.
    for (int32_t j = 1; j <= l; ++j) {
      const double y = e[j - 1] - K * ur[j - 1];
      e[j - 1] = y;
      const double yi = t(2, j) - K * (-ui[j - 1]);
      yi_[j - 1] = yi;
      t(2, j) = -yi;
      t2_[j - 1] = -yi;
    }
    for (int32_t c = 1; c <= l; ++c) {
      double* col = a.column(c);
      const double xc = ur[c - 1], yc = e[c - 1], xic = -ui[c - 1], yic = yi_[c - 1];
      for (int32_t k = 1; k < c; ++k)
        col[k - 1] = col[k - 1] - xc * t2_[k - 1] - yc * ui[k - 1] - xic * e[k - 1] -
                     yic * ur[k - 1];
      col[c - 1] = col[c - 1] - 2.0 * (xc * yc + xic * yic);
      const double ec = e[c - 1], urc = ur[c - 1], t2c = t2_[c - 1], uic = ui[c - 1];
      for (int32_t j = c + 1; j <= l; ++j) {
        const double x = ur[j - 1], y = e[j - 1], xi = -ui[j - 1], yi = yi_[j - 1];
        col[j - 1] = col[j - 1] - x * ec - y * urc + xi * t2c + yi * uic;
      }
    }
  }

  // The diagonal of H moves into d; a(i, i) keeps the reflection's factor.
  void finish(int32_t i, double* d, double factor) {
    d[i - 1] = a_(i, i);
    a_(i, i) = factor;
  }

 private:
  View<double> a_;
  std::vector<double> t2_, yi_;
};

// The back-transformation shared by HTRIBK and HTRIB3: multiply component k
// of every vector by the conjugate phase of tau(., k), then apply the
// reflections of rows 2..n in increasing order. row(i, u_re, u_im) gathers
// reflection i's vector (components 1..i-1) and returns its factor, 0 when
// row i has none. The vectors are gathered once; each column then runs
// through all reflections on its own, so one team serves the whole
// transformation and every column gets the same operations whatever the
// thread count.
template <typename Row>
void Hermitian_Back_Transform(int32_t n, const double* tau, int32_t n_vectors, double* z_re,
                              double* z_im, Row row) {
  if (n_vectors <= 0 || n < 1) return;
  const View<const double> t(tau, 2);
  // Row i's vector at offset (i-1)(i-2)/2 of the packed arrays.
  const auto offset = [](int32_t i) { return static_cast<std::size_t>(i - 1) * (i - 2) / 2; };
  std::vector<double> u_re(offset(n + 1)), u_im(u_re.size()), factor(n + 1, 0.0);
  for (int32_t i = 2; i <= n; ++i) factor[i] = row(i, &u_re[offset(i)], &u_im[offset(i)]);
#pragma omp parallel for schedule(static) if (detail::Fork(n_vectors, static_cast<long>(n) * n))
  for (int32_t j = 1; j <= n_vectors; ++j) {
    double* zr = z_re + static_cast<std::ptrdiff_t>(j - 1) * n;
    double* zi = z_im + static_cast<std::ptrdiff_t>(j - 1) * n;
    for (int32_t k = 1; k <= n; ++k) {
      zi[k - 1] = -(t(2, k) * zr[k - 1]);
      zr[k - 1] = zr[k - 1] * t(1, k);
    }
    for (int32_t i = 2; i <= n; ++i) {
      const double s0 = factor[i];
      if (s0 == 0.0) continue;
      const int32_t l = i - 1;
      const double* ur = &u_re[offset(i)];
      const double* ui = &u_im[offset(i)];
      double s = 0.0, si = 0.0;
      for (int32_t k = 0; k < l; ++k) {
        s += ur[k] * zr[k] - ui[k] * zi[k];
        si += ur[k] * zi[k] + ui[k] * zr[k];
      }
      // Two divisions, so that s0^2 cannot underflow.
      s = (s / s0) / s0;
      si = (si / s0) / s0;
      for (int32_t k = 0; k < l; ++k) {
        zr[k] = zr[k] - s * ur[k] - si * ui[k];
        zi[k] = zi[k] - si * ur[k] + s * ui[k];
      }
    }
  }
}

}  // namespace

void HTRIDI(int32_t n, double* a_re, double* a_im, double* d, double* e, double* e2,
            double* tau) {
  if (n < 1) return;
  for (int32_t i = 1; i <= n; ++i) d[i - 1] = a_re[static_cast<std::ptrdiff_t>(i - 1) * n + (i - 1)];
  Two_Arrays form(n, a_re, a_im);
  Hermitian_Reduction(n, form, d, e, e2, tau);
}

void HTRIBK(int32_t n, const double* a_re, const double* a_im, const double* tau,
            int32_t n_vectors, double* z_re, double* z_im) {
  const View<const double> ar(a_re, n), ai(a_im, n);
  Hermitian_Back_Transform(n, tau, n_vectors, z_re, z_im,
                           [&](int32_t i, double* u_re, double* u_im) {
                             for (int32_t k = 1; k < i; ++k) {
                               u_re[k - 1] = ar(i, k);
                               u_im[k - 1] = ai(i, k);
                             }
                             return ai(i, i);
                           });
}

void HTRID3(int32_t n, double* a, double* d, double* e, double* e2, double* tau) {
  if (n < 1) return;
  One_Array form(n, a);
  Hermitian_Reduction(n, form, d, e, e2, tau);
}

void HTRIB3(int32_t n, const double* a_, const double* tau, int32_t n_vectors, double* z_re,
            double* z_im) {
  const View<const double> a(a_, n);
  Hermitian_Back_Transform(n, tau, n_vectors, z_re, z_im,
                           [&](int32_t i, double* u_re, double* u_im) {
                             for (int32_t k = 1; k < i; ++k) {
                               u_re[k - 1] = a(i, k);
                               u_im[k - 1] = a(k, i);
                             }
                             return a(i, i);
                           });
}

}  // namespace TNVL_EisPack
