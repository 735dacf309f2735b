// Constraints of a rotation on a displacement tensor: which of the six
// components (11, 22, 33, 12, 13, 23) the invariance U = R U R^T leaves
// free, ties to another or forces to zero.
//
// The invariance is a homogeneous linear system in the six components,
// solved exactly in integers (reduced row echelon form). For the rotations
// of the crystal lattices every component of an invariant tensor is a
// multiple of at most one free parameter; within the components of one
// parameter the free one is the first of largest magnitude, so that the
// others carry multipliers of at most 1 in magnitude (1/2 rather than 2, as
// in the conventional patterns abcbff and aaca00).
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string_view>

#include "symmetry/space_group_reports.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

constexpr std::string_view Adp_Message = "Symmetry relations in B Factors are wrong! ";

// Row and column of component c (0..5) of a symmetric tensor.
constexpr std::array<std::array<int, 2>, 6> Tensor_Components = {
    {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};

using Row = std::array<long long, 6>;

void reduce_row(Row& row) {
  long long g = 0;
  for (long long v : row) g = std::gcd(g, v);
  if (g > 1)
    for (long long& v : row) v /= g;
}

void undecided(std::array<int, 6>& codes, std::array<float, 6>& multipliers) {
  codes.fill(-1);
  multipliers.fill(0.0f);
}

}  // namespace

void Get_Adp_Constraints(const Mat3i& rotation, std::array<int, 6>& codes,
                         std::array<float, 6>& multipliers) {
  Reset_Symmetry_Error();
  undecided(codes, multipliers);
  if (Get_Rotation_Type(rotation) == 0) {
    Set_Symmetry_Error(Adp_Message);
    return;
  }

  // Row c: the coefficients of (R U R^T - U)_c in the six components.
  std::array<Row, 6> a{};
  for (int c = 0; c < 6; ++c) {
    const auto [i, j] = Tensor_Components[c];
    for (int d = 0; d < 6; ++d) {
      const auto [k, l] = Tensor_Components[d];
      long long v = static_cast<long long>(rotation[i][k]) * rotation[j][l];
      if (k != l) v += static_cast<long long>(rotation[i][l]) * rotation[j][k];
      a[c][d] = v - (c == d ? 1 : 0);
    }
  }

  // Reduced row echelon form, pivots taken from the last component down, so
  // that the components left free come first.
  std::array<int, 6> pivot_row;
  pivot_row.fill(-1);
  int rank = 0;
  for (int col = 5; col >= 0; --col) {
    int r = rank;
    while (r < 6 && a[r][col] == 0) ++r;
    if (r == 6) continue;
    std::swap(a[r], a[rank]);
    for (int other = 0; other < 6; ++other) {
      if (other == rank || a[other][col] == 0) continue;
      const long long p = a[rank][col], q = a[other][col];
      for (int d = 0; d < 6; ++d) a[other][d] = a[other][d] * p - a[rank][d] * q;
      reduce_row(a[other]);
    }
    reduce_row(a[rank]);
    pivot_row[col] = rank++;
  }

  // Each component as a multiple of one free parameter: parameter[c] the
  // free component it follows (-1 for a zero component), factor[c] the
  // multiple.
  std::array<int, 6> parameter{};
  std::array<double, 6> factor{};
  for (int c = 0; c < 6; ++c) {
    if (pivot_row[c] < 0) {
      parameter[c] = c;
      factor[c] = 1.0;
      continue;
    }
    const Row& row = a[pivot_row[c]];
    parameter[c] = -1;
    factor[c] = 0.0;
    for (int f = 0; f < 6; ++f) {
      if (f == c || row[f] == 0) continue;
      if (parameter[c] >= 0) {  // two parameters: no code can say it
        Set_Symmetry_Error(Adp_Message);
        return;
      }
      parameter[c] = f;
      factor[c] = -static_cast<double>(row[f]) / static_cast<double>(row[c]);
    }
  }

  for (int c = 0; c < 6; ++c) {
    if (parameter[c] < 0) {
      codes[c] = c + 1;
      multipliers[c] = 0.0f;
      continue;
    }
    // The component of this parameter with the largest factor is the free one.
    int lead = -1;
    for (int d = 0; d < 6; ++d)
      if (parameter[d] == parameter[c] && (lead < 0 || std::fabs(factor[d]) > std::fabs(factor[lead])))
        lead = d;
    codes[c] = lead + 1;
    multipliers[c] = static_cast<float>(factor[c] / factor[lead]);
  }
}

void Get_Adp_Constraints(std::string_view text, std::array<int, 6>& codes,
                         std::array<float, 6>& multipliers) {
  Mat3i rotation;
  Read_Operator_Text(text, 1, rotation);
  if (Symmetry_Error_Flag) {
    undecided(codes, multipliers);
    return;
  }
  Get_Adp_Constraints(rotation, codes, multipliers);
}

}  // namespace TNVL_Crystallographic_Symmetry
