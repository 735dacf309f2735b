// The eigenvalue collection beside LAPACK on the same matrices: CH with
// vectors against zheev (jobz "V") for Hermitian matrices of order 50, 200
// and 500. The CH figures are taken with one thread (for the ratio) and with
// the OpenMP default team; LAPACK runs on one thread.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <complex>
#include <cstddef>
#include <random>
#include <vector>

#include "eigen/eispack.h"

extern "C" void zheev_(const char* jobz, const char* uplo, const int* n, std::complex<double>* a,
                       const int* lda, double* w, std::complex<double>* work, const int* lwork,
                       double* rwork, int* info, std::size_t, std::size_t);

namespace {

// A seeded random Hermitian matrix of order n as two arrays.
struct Hermitian {
  explicit Hermitian(int n) : n(n), re(std::size_t(n) * n), im(std::size_t(n) * n) {
    std::mt19937 gen(n);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int j = 0; j < n; ++j) {
      re[std::size_t(j) * n + j] = u(gen);
      for (int i = j + 1; i < n; ++i) {
        re[std::size_t(j) * n + i] = re[std::size_t(i) * n + j] = u(gen);
        im[std::size_t(j) * n + i] = u(gen);
        im[std::size_t(i) * n + j] = -im[std::size_t(j) * n + i];
      }
    }
  }
  int n;
  std::vector<double> re, im;
};

const Hermitian& Matrix_Of_Order(int n) {
  static const Hermitian m50(50), m200(200), m500(500);
  return n == 50 ? m50 : n == 200 ? m200 : m500;
}

// state.range(0): order; state.range(1): threads (0 = the default team).
void BM_CH_Vectors(benchmark::State& state) {
  const Hermitian& h = Matrix_Of_Order(static_cast<int>(state.range(0)));
  const int n = h.n;
  const int saved = omp_get_max_threads();
  if (state.range(1) > 0) omp_set_num_threads(static_cast<int>(state.range(1)));
  std::vector<double> w(n), zr(std::size_t(n) * n), zi(std::size_t(n) * n);
  for (auto _ : state) {
    std::vector<double> ar = h.re, ai = h.im;
    int32_t code;
    TNVL_EisPack::CH(n, ar.data(), ai.data(), w.data(), TNVL_EisPack::EisPack_True, zr.data(),
                     zi.data(), code);
    benchmark::DoNotOptimize(zr.data());
  }
  state.counters["threads"] = omp_get_max_threads();
  omp_set_num_threads(saved);
}

void BM_ZHEEV_Vectors(benchmark::State& state) {
  const Hermitian& h = Matrix_Of_Order(static_cast<int>(state.range(0)));
  const int n = h.n;
  std::vector<std::complex<double>> a0(std::size_t(n) * n);
  for (std::size_t k = 0; k < a0.size(); ++k) a0[k] = {h.re[k], h.im[k]};
  int lwork = -1, info;
  std::complex<double> query;
  std::vector<double> w(n), rwork(3 * n);
  zheev_("V", "L", &n, a0.data(), &n, w.data(), &query, &lwork, rwork.data(), &info, 1, 1);
  lwork = static_cast<int>(query.real());
  std::vector<std::complex<double>> work(lwork);
  for (auto _ : state) {
    std::vector<std::complex<double>> a = a0;
    zheev_("V", "L", &n, a.data(), &n, w.data(), work.data(), &lwork, rwork.data(), &info, 1, 1);
    benchmark::DoNotOptimize(a.data());
  }
}

}  // namespace

BENCHMARK(BM_CH_Vectors)
    ->ArgsProduct({{50, 200, 500}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZHEEV_Vectors)->Arg(50)->Arg(200)->Arg(500)->ArgName("n")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
