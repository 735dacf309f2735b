// Eigenvalues and eigenvectors of a symmetric 3x3 matrix by cyclic Jacobi
// sweeps in single precision.
#include <cmath>

#include "math/math_3d.h"

namespace TNVL_Math_3D {

namespace {

Mat3 Product(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = (a[i][0] * b[0][j] + a[i][1] * b[1][j]) + a[i][2] * b[2][j];
  return c;
}

}  // namespace

// Each rotation turns w into G w G and e into e G, so the columns of e become the eigenvectors,
// column j belonging to eigenvalues[j]. The values are not sorted.
void Diagonalize_Symmetric_3x3(const Mat3& a, Vec3& eigenvalues, Mat3& e) {
  constexpr int Max_Sweeps = 50;
  constexpr float Small = 1.0e-7f;
  constexpr float Half_Root2 = 0.70710677f;
  constexpr int Pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

  Reset_Math_3D_Error();
  Mat3 w;  // the upper triangle of a, mirrored
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) w[i][j] = w[j][i] = a[i][j];
  e = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
  // Rotations keep the sum of squares of all elements, so this diagonal part grows as the
  // off-diagonal part vanishes.
  float s_old = (w[0][0] * w[0][0] + w[1][1] * w[1][1]) + w[2][2] * w[2][2];

  for (int sweep = 1; sweep <= Max_Sweeps; ++sweep) {
    for (const auto& pq : Pairs) {
      const int p = pq[0], q = pq[1];
      const float d = w[p][p] - w[q][q];
      float c, s;
      // Equal diagonal elements need a 45 degree rotation; this also avoids dividing by d = 0
      // below.
      if (std::fabs(d) <= Small) {
        c = s = Half_Root2;
      } else if (std::fabs(w[p][q]) <= Small) {
        w[p][q] = w[q][p] = 0.0f;
        continue;
      } else {
        // For the block (4, 2; 2, 1), d = 3, t = 4 and r = 5 give c = 0.894 and s = 0.447, and the
        // diagonal becomes 5 and 0.
        const float t = 2.0f * w[p][q] * std::fabs(d) / d;
        const float r = std::sqrt(d * d + t * t);
        c = std::sqrt((std::fabs(d) / r + 1.0f) * 0.5f);
        s = t / (r * (2.0f * c));
      }
      // G: identity but for the symmetric orthogonal block (c, s; s, -c)
      Mat3 g{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
      g[p][p] = c;
      g[p][q] = g[q][p] = s;
      g[q][q] = -c;
      for (int i = 0; i < 3; ++i) {
        const float ep = e[i][p], eq = e[i][q];
        e[i][p] = s * eq + c * ep;
        e[i][q] = s * ep - c * eq;
      }
      w = Product(Product(g, w), g);
      // Clears the rounding residue. A later pair can fill this element again, hence the repeated
      // sweeps.
      w[p][q] = w[q][p] = 0.0f;
    }
    eigenvalues = {w[0][0], w[1][1], w[2][2]};
    const float s_new = (w[0][0] * w[0][0] + w[1][1] * w[1][1]) + w[2][2] * w[2][2];
    // The zero test comes first because a zero matrix would give 0 / 0.
    if ((s_old == 0.0f && s_new == 0.0f) || 1.0f - s_old / s_new <= Small) return;
    s_old = s_new;
  }
  Set_Math_3D_Error(" Convergence not reached in diagonalization ");
}

}  // namespace TNVL_Math_3D
