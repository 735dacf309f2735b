// Gauss-Jordan inversion in place.
#include "math/matrix_inversion.h"

#include <cmath>
#include <vector>

#include "math/math_general.h"

namespace TNVL_Math_General {

void Invert_Matrix_In_Place(Matrix<float>& a, int n, bool* singular) {
  if (singular != nullptr) *singular = false;
  if (n <= 0) return;
  if (n > a.rows() || n > a.cols()) {
    if (singular != nullptr) *singular = true;
    return;
  }
  std::vector<int> pr(static_cast<std::size_t>(n)), pc(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    // Pivot search: an element qualifies when |big| - |a(i, j)| is not
    // positive, so the last of equal magnitudes (and any NaN) wins.
    float big = 0.0f;
    int ip = k, jp = k;
    for (int i = k; i < n; ++i) {
      for (int j = k; j < n; ++j) {
        if (!(std::fabs(big) - std::fabs(a(i, j)) > 0.0f)) {
          big = a(i, j);
          ip = i;
          jp = j;
        }
      }
    }
    pr[static_cast<std::size_t>(k)] = ip;
    pc[static_cast<std::size_t>(k)] = jp;
    if (big == 0.0f && singular != nullptr) *singular = true;
    if (ip != k) {
      for (int c = 0; c < n; ++c) {
        const float t = a(k, c);
        a(k, c) = a(ip, c);
        a(ip, c) = -t;
      }
    }
    if (jp != k) {
      for (int r = 0; r < n; ++r) {
        const float t = a(r, k);
        a(r, k) = a(r, jp);
        a(r, jp) = -t;
      }
    }
    for (int i = 0; i < n; ++i)
      if (i != k) a(i, k) = a(i, k) / (-big);
    for (int j = 0; j < n; ++j) {
      if (j == k) continue;
      const float akj = a(k, j);
      for (int i = 0; i < n; ++i)
        if (i != k) a(i, j) = a(i, k) * akj + a(i, j);
    }
    for (int j = 0; j < n; ++j)
      if (j != k) a(k, j) = a(k, j) / big;
    a(k, k) = 1.0f / big;
  }
  // Undo the interchanges: a row interchange of the elimination becomes a
  // column interchange of the inverse and vice versa.
  for (int k = n - 1; k >= 0; --k) {
    const int ip = pr[static_cast<std::size_t>(k)];
    const int jp = pc[static_cast<std::size_t>(k)];
    if (ip > k) {
      for (int r = 0; r < n; ++r) {
        const float t = a(r, k);
        a(r, k) = -a(r, ip);
        a(r, ip) = t;
      }
    }
    if (jp > k) {
      for (int c = 0; c < n; ++c) {
        const float t = a(k, c);
        a(k, c) = -a(jp, c);
        a(jp, c) = t;
      }
    }
  }
}

}  // namespace TNVL_Math_General
