// The eigenvalue collection beside LAPACK on the same matrices, for orders
// 50, 200 and 500: CH with vectors against zheev (jobz "V"), RS with
// vectors against dsyev (jobz "V"), RG_ORT with vectors against dgeev (right
// vectors) and SVD with U and V against dgesvd. The collection's figures
// are taken with one thread (for the ratio) and with the OpenMP default
// team; LAPACK runs on one thread.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <complex>
#include <cstddef>
#include <random>
#include <vector>

#include "eigen/eispack.h"

extern "C" {
// LAPACK's Fortran entry points, called directly: every argument goes by pointer and matrices are
// stored column by column. The unnamed std::size_t arguments at the end are the hidden lengths of
// the character arguments, passed by value, so each call below ends in 1, 1 for its two one-letter
// strings.
void zheev_(const char* jobz, const char* uplo, const int* n, std::complex<double>* a,
            const int* lda, double* w, std::complex<double>* work, const int* lwork,
            double* rwork, int* info, std::size_t, std::size_t);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
            double* w, double* work, const int* lwork, int* info, std::size_t, std::size_t);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda,
            double* wr, double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr,
            double* work, const int* lwork, int* info, std::size_t, std::size_t);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
             const int* lda, double* s, double* u, const int* ldu, double* vt, const int* ldvt,
             double* work, const int* lwork, int* info, std::size_t, std::size_t);
}

namespace {

// A seeded random Hermitian matrix of order n as two arrays.
struct Hermitian {
  // The order itself seeds the generator, so a given order yields the same matrix in every run.
  // Both arrays start at zero and the imaginary diagonal is never written, which keeps the
  // diagonal real as a Hermitian matrix needs.
  explicit Hermitian(int n) : n(n), re(std::size_t(n) * n), im(std::size_t(n) * n) {
    std::mt19937 gen(n);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int j = 0; j < n; ++j) {
      re[std::size_t(j) * n + j] = u(gen);
      for (int i = j + 1; i < n; ++i) {
        // One draw fills both mirrored places, with the imaginary part negated across the
        // diagonal. For n = 3, j = 0, i = 2 these are elements 2 and 6: re[2] equals re[6] and
        // im[6] is -im[2].
        re[std::size_t(j) * n + i] = re[std::size_t(i) * n + j] = u(gen);
        im[std::size_t(j) * n + i] = u(gen);
        im[std::size_t(i) * n + j] = -im[std::size_t(j) * n + i];
      }
    }
  }
  int n;
  std::vector<double> re, im;
};

// All three matrices are built on the first call, before the caller's timed loop starts, and are
// then shared by the CH and zheev benchmarks. Any order other than 50 or 200 gets the matrix of
// order 500, so callers take n from the matrix returned.
const Hermitian& Matrix_Of_Order(int n) {
  static const Hermitian m50(50), m200(200), m500(500);
  return n == 50 ? m50 : n == 200 ? m200 : m500;
}

// state.range(0): order; state.range(1): threads (0 = the default team).
void BM_CH_Vectors(benchmark::State& state) {
  const Hermitian& h = Matrix_Of_Order(static_cast<int>(state.range(0)));
  const int n = h.n;
  // omp_set_num_threads outlasts this function, so the old count is kept and put back at the end;
  // otherwise the one-thread case would also limit the benchmarks that run after it.
  const int saved = omp_get_max_threads();
  if (state.range(1) > 0) omp_set_num_threads(static_cast<int>(state.range(1)));
  std::vector<double> w(n), zr(std::size_t(n) * n), zi(std::size_t(n) * n);
  for (auto _ : state) {
    // Each pass starts from fresh copies, leaving the shared matrix intact; the copying is part of
    // the measured time, as it is for zheev.
    std::vector<double> ar = h.re, ai = h.im;
    int32_t code;
    TNVL_EisPack::CH(n, ar.data(), ai.data(), w.data(), TNVL_EisPack::EisPack_True, zr.data(),
                     zi.data(), code);
    benchmark::DoNotOptimize(zr.data());
  }
  // Read before the old count is restored, so that the counter shows the team this run used.
  state.counters["threads"] = omp_get_max_threads();
  omp_set_num_threads(saved);
}

void BM_ZHEEV_Vectors(benchmark::State& state) {
  const Hermitian& h = Matrix_Of_Order(static_cast<int>(state.range(0)));
  const int n = h.n;
  std::vector<std::complex<double>> a0(std::size_t(n) * n);
  // LAPACK wants real and imaginary parts side by side in one complex array, so the two arrays are
  // merged once, outside the timing.
  for (std::size_t k = 0; k < a0.size(); ++k) a0[k] = {h.re[k], h.im[k]};
  int lwork = -1, info;
  std::complex<double> query;
  // zheev asks for at least 3n - 2 elements in rwork: 148 for n = 50, where 150 are given.
  std::vector<double> w(n), rwork(3 * n);
  // With lwork = -1 this is only a workspace query: the best size comes back in the real part of
  // query and a0 is left as it was.
  zheev_("V", "L", &n, a0.data(), &n, w.data(), &query, &lwork, rwork.data(), &info, 1, 1);
  lwork = static_cast<int>(query.real());
  std::vector<std::complex<double>> work(lwork);
  for (auto _ : state) {
    // With jobz "V" zheev overwrites its input with the eigenvectors, so a0 has to be copied for
    // each pass.
    std::vector<std::complex<double>> a = a0;
    zheev_("V", "L", &n, a.data(), &n, w.data(), work.data(), &lwork, rwork.data(), &info, 1, 1);
    benchmark::DoNotOptimize(a.data());
  }
}

// Seeded random real matrices of order n: general, and its symmetric part
// taken from the lower triangle.
struct Real_Matrices {
  // The seed differs from the one Hermitian uses for the same order, so the two kinds of matrix do
  // not share a random sequence.
  explicit Real_Matrices(int n) : n(n), general(std::size_t(n) * n), symmetric(general.size()) {
    std::mt19937 gen(1000 + n);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double& x : general) x = u(gen);
    // Entries above the diagonal are taken from their mirror place. For n = 3, element 6 (i = 0, j
    // = 2) takes general[2], the same value that element 2 gets.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        symmetric[std::size_t(j) * n + i] = general[i >= j ? std::size_t(j) * n + i : std::size_t(i) * n + j];
  }
  int n;
  // The order of declaration matters: symmetric is sized from general.size(), so general must be
  // constructed first.
  std::vector<double> general, symmetric;
};

const Real_Matrices& Real_Of_Order(int n) {
  static const Real_Matrices m50(50), m200(200), m500(500);
  return n == 50 ? m50 : n == 200 ? m200 : m500;
}

// Runs body() with the thread count of state.range(1) (0 = the default team).
template <typename Body>
void With_Threads(benchmark::State& state, Body body) {
  // The body must hold the whole benchmark loop, so that the thread count is set before timing
  // starts and restored after it ends. The benchmark has to be registered with two arguments, as
  // range(1) is read here.
  const int saved = omp_get_max_threads();
  if (state.range(1) > 0) omp_set_num_threads(static_cast<int>(state.range(1)));
  body();
  state.counters["threads"] = omp_get_max_threads();
  omp_set_num_threads(saved);
}

// Length of the work array for dsyev, dgeev and dgesvd, used in place of a size query. The 64n
// term alone exceeds their minimum for square matrices (at most 5n); for n = 50 the sum is 3200 +
// 2500 = 5700.
int Workspace(int n) { return 64 * n + n * n; }

void BM_RS_Vectors(benchmark::State& state) {
  const Real_Matrices& m = Real_Of_Order(static_cast<int>(state.range(0)));
  const int n = m.n;
  std::vector<double> w(n), z(std::size_t(n) * n);
  With_Threads(state, [&] {
    for (auto _ : state) {
      std::vector<double> a = m.symmetric;
      int32_t code;
      TNVL_EisPack::RS(n, a.data(), w.data(), TNVL_EisPack::EisPack_True, z.data(), code);
      benchmark::DoNotOptimize(z.data());
    }
  });
}

void BM_DSYEV_Vectors(benchmark::State& state) {
  const Real_Matrices& m = Real_Of_Order(static_cast<int>(state.range(0)));
  const int n = m.n, lwork = Workspace(n);
  std::vector<double> w(n), work(lwork);
  int info;
  for (auto _ : state) {
    // dsyev returns the eigenvectors in the input array, hence a copy per pass.
    std::vector<double> a = m.symmetric;
    dsyev_("V", "L", &n, a.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(a.data());
  }
}

void BM_RG_ORT_Vectors(benchmark::State& state) {
  const Real_Matrices& m = Real_Of_Order(static_cast<int>(state.range(0)));
  const int n = m.n;
  std::vector<double> re(n), im(n), z(std::size_t(n) * n);
  With_Threads(state, [&] {
    for (auto _ : state) {
      std::vector<double> a = m.general;
      int32_t code;
      TNVL_EisPack::RG_ORT(n, a.data(), re.data(), im.data(), TNVL_EisPack::EisPack_True,
                           z.data(), code);
      benchmark::DoNotOptimize(z.data());
    }
  });
}

void BM_DGEEV_Vectors(benchmark::State& state) {
  const Real_Matrices& m = Real_Of_Order(static_cast<int>(state.range(0)));
  const int n = m.n, lwork = Workspace(n), one = 1;
  std::vector<double> re(n), im(n), vr(std::size_t(n) * n), work(lwork);
  int info;
  for (auto _ : state) {
    std::vector<double> a = m.general;
    // Left vectors are not wanted ("N"), so vl may be null, but its leading dimension must still
    // be at least 1. A complex pair of eigenvectors takes two neighbouring real columns of vr, so
    // n by n is enough.
    dgeev_("N", "V", &n, a.data(), &n, re.data(), im.data(), nullptr, &one, vr.data(), &n,
           work.data(), &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(vr.data());
  }
}

void BM_SVD_Vectors(benchmark::State& state) {
  const Real_Matrices& m = Real_Of_Order(static_cast<int>(state.range(0)));
  const int n = m.n;
  std::vector<double> w(n), u(std::size_t(n) * n), v(std::size_t(n) * n);
  With_Threads(state, [&] {
    for (auto _ : state) {
      int32_t code;
      // The shared matrix is passed directly, without the copy per pass that the dgesvd side
      // includes in its time.
      TNVL_EisPack::SVD(n, n, m.general.data(), w.data(), TNVL_EisPack::EisPack_True, u.data(),
                        TNVL_EisPack::EisPack_True, v.data(), code);
      benchmark::DoNotOptimize(v.data());
    }
  });
}

void BM_DGESVD_Vectors(benchmark::State& state) {
  const Real_Matrices& m = Real_Of_Order(static_cast<int>(state.range(0)));
  const int n = m.n, lwork = Workspace(n);
  std::vector<double> s(n), u(std::size_t(n) * n), vt(std::size_t(n) * n), work(lwork);
  int info;
  for (auto _ : state) {
    // dgesvd destroys its input, so each pass works on a copy. It returns V transposed in vt.
    std::vector<double> a = m.general;
    dgesvd_("A", "A", &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(),
            &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(vt.data());
  }
}

}  // namespace

// Six runs, each order with one thread and with the default team. The LAPACK benchmarks take only
// the order and must not read range(1).
BENCHMARK(BM_RS_Vectors)
    ->ArgsProduct({{50, 200, 500}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DSYEV_Vectors)->Arg(50)->Arg(200)->Arg(500)->ArgName("n")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RG_ORT_Vectors)
    ->ArgsProduct({{50, 200, 500}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DGEEV_Vectors)->Arg(50)->Arg(200)->Arg(500)->ArgName("n")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SVD_Vectors)
    ->ArgsProduct({{50, 200, 500}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DGESVD_Vectors)->Arg(50)->Arg(200)->Arg(500)->ArgName("n")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CH_Vectors)
    ->ArgsProduct({{50, 200, 500}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZHEEV_Vectors)->Arg(50)->Arg(200)->Arg(500)->ArgName("n")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
