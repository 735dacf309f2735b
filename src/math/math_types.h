// Vector and matrix types shared by the whole library.
//
// Fixed-size 3-vectors and 3x3 matrices are std::array values; m[i][j] is
// row i, column j (0-based in code). General matrices are column-major
// (element (i, j) follows element (i-1, j)), as the binary formats and the
// numerical routines store them, with 0-based (row, column) access. Where an
// operation reports a position to its caller (an index, a rank, a row), that
// number counts from 1.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace TNVL_Math {

using Vec3 = std::array<float, 3>;
using Vec3d = std::array<double, 3>;
using Vec3i = std::array<int, 3>;
using Mat3 = std::array<std::array<float, 3>, 3>;
using Mat3d = std::array<std::array<double, 3>, 3>;
using Mat3i = std::array<std::array<int, 3>, 3>;

// The bits of a value made of floats (a point, a point and its rounding) as
// the key of a hash table of points met before, where a point is the same
// only bit for bit, and the hash of such a key.
template <typename T>
std::array<std::uint32_t, sizeof(T) / 4> Bits_Of(const T& value) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0);
  std::array<std::uint32_t, sizeof(T) / 4> bits{};
  std::memcpy(bits.data(), &value, sizeof(T));
  return bits;
}
struct Bits_Hash {
  template <std::size_t N>
  std::size_t operator()(const std::array<std::uint32_t, N>& bits) const {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a over the words
    for (std::uint32_t b : bits) h = (h ^ b) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

// The integer unit matrix and its negative (the inversion).
inline constexpr Mat3i Unit_Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
inline constexpr Mat3i Minus_Unit_Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

// -r, element by element.
constexpr Mat3i Negated(const Mat3i& r) {
  Mat3i out{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) out[i][j] = -r[i][j];
  return out;
}

// A dense rows x cols matrix stored column by column.
template <typename T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int cols, T value = T{})
      : rows_(rows), cols_(cols), data_(static_cast<std::size_t>(rows) * cols, value) {}

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  T& operator()(int i, int j) { return data_[static_cast<std::size_t>(j) * rows_ + i]; }
  const T& operator()(int i, int j) const { return data_[static_cast<std::size_t>(j) * rows_ + i]; }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  bool operator==(const Matrix&) const = default;

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<T> data_;
};

}  // namespace TNVL_Math
