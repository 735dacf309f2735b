// Test-matrix builders and the print utilities of the eigenvalue collection.
// The printed lines go through the formatted-text layer; every cell and date
// value is local to the call.
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "eigen/eispack.h"
#include "eigen/eispack_detail.h"
#include "eigen/eispack_real_detail.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/system_helpers.h"

namespace TNVL_EisPack {

using detail::View;
using detail::Vec1;

using TNVL_Format::F;
using TNVL_Format::G;
using TNVL_Format::I;
using TNVL_Format::X;

namespace {

// True when the value is finite, within the int32 range and equal to its
// truncation, which is then stored in k.
bool integral_value(double v, int32_t& k) {
  // The range test has to come before the cast, since converting an out-of-range double to int32
  // is undefined. 2147483648 itself is excluded because the largest int32 is one less.
  if (!(v >= -2147483648.0 && v < 2147483648.0)) return false;  // NaN fails too
  k = static_cast<int32_t>(v);
  return static_cast<double>(k) == v;
}

void print_title(std::ostream& out, std::string_view title) {
  out << TNVL_Text::trim_right(title) << '\n';
}

// One block of at most five columns, rows first_row..last_row.
void print_block(std::ostream& out, int32_t m, const double* a, int32_t j1, int32_t j2,
                 int32_t first_row, int32_t last_row) {
  const auto A = View(a, m);
  std::string header = "  Col   ";
  for (int32_t j = j1; j <= j2; ++j) header += I(j, 8) + X(6);
  out << '\n' << header << '\n' << "  Row" << '\n' << '\n';
  for (int32_t i = first_row; i <= last_row; ++i) {
    // Five cells suffice only because the caller passes at most five columns per block.
    std::array<std::string, 5> cells;
    for (int32_t j = j1; j <= j2; ++j) {
      int32_t k = 0;
      const double v = A(i, j);
      // Both forms fill 14 characters, 8 digits plus 6 blanks or a 14-wide general field, so whole
      // and fractional values line up under the header's 8 + 6 layout.
      cells[j - j1] = integral_value(v, k) ? F(static_cast<double>(k), 8, 0) + X(6) : G(v, 14, 6);
    }
    std::string line = I(i, 5) + " ";
    for (int32_t j = j1; j <= j2; ++j) line += cells[j - j1];
    out << line << '\n';
  }
}

}  // namespace

void IDENTITY_MATRIX(int32_t n, double* a) {
  if (n <= 0) return;
  // The count is formed in size_t because it can exceed int32: n = 50000 already gives 2.5e9
  // elements.
  const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  for (std::size_t k = 0; k < nn; ++k) a[k] = 0.0;
  for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) a[j * n + j] = 1.0;
}

void UNIFORM_MATRIX(int32_t m, int32_t n, int32_t& seed, double* a) {
  if (m <= 0 || n <= 0) return;
  const auto A = View(a, m);
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = 1; i <= m; ++i) {
      // Computes 16807 * seed modulo 2147483647 without leaving int32, using 16807 * 127773 + 2836
      // = 2147483647. For seed = 127774, k = 1 and the new seed is 16807 - 2836 = 13971. A seed of
      // 0 stays 0 and fills the matrix with zeros. The updated seed goes back to the caller, so a
      // further call continues the sequence.
      const int32_t k = seed / 127773;
      seed = 16807 * (seed - k * 127773) - k * 2836;
      if (seed < 0) seed += 2147483647;
      A(i, j) = seed * 4.656612875e-10;
    }
  }
}

void PRINT_SUBMATRIX(int32_t m, int32_t n, const double* a, int32_t first_row,
                     int32_t first_column, int32_t last_row, int32_t last_column,
                     std::string_view title, std::ostream& out) {
  out << '\n';
  print_title(out, title);
  // Requested bounds are clipped to the matrix; if no column remains, only the title is printed.
  const int32_t j_lo = std::max(first_column, 1);
  const int32_t j_hi = std::min(last_column, n);
  const int32_t i_lo = std::max(first_row, 1);
  const int32_t i_hi = std::min(last_row, m);
  // Twelve columns print as 1..5, 6..10 and 11..12. The 64-bit counter keeps j1 += 5 from
  // overflowing when j_hi is near the int32 maximum.
  for (int64_t j1 = j_lo; j1 <= j_hi; j1 += 5) {
    const int32_t j2 = static_cast<int32_t>(std::min<int64_t>(j1 + 4, j_hi));
    print_block(out, m, a, static_cast<int32_t>(j1), j2, i_lo, i_hi);
  }
}

void PRINT_MATRIX(int32_t m, int32_t n, const double* a, std::string_view title,
                  std::ostream& out) {
  PRINT_SUBMATRIX(m, n, a, 1, 1, m, n, title, out);
}

void PRINT_VECTOR(int32_t n, const double* a, std::string_view title, std::ostream& out) {
  out << '\n';
  print_title(out, title);
  out << '\n';
  for (int32_t i = 1; i <= n; ++i) out << X(2) << I(i, 8) << X(2) << G(a[i - 1], 16, 8) << '\n';
}

void PRINT_VECTOR_PAIR(int32_t n, const double* a1, const double* a2, std::string_view title,
                       std::ostream& out) {
  out << '\n';
  print_title(out, title);
  out << '\n';
  // One format is chosen for both vectors, so a single fractional value moves every line off the
  // integer form. A NaN fails both tests and leads to the general format.
  bool integers = true;
  bool small = true;
  for (int32_t i = 0; i < n; ++i) {
    int32_t k = 0;
    integers = integers && integral_value(a1[i], k) && integral_value(a2[i], k);
    small = small && std::fabs(a1[i]) < 1000000.0 && std::fabs(a2[i]) < 1000000.0;
  }
  for (int32_t i = 0; i < n; ++i) {
    std::string line = I(i + 1, 8);
    if (integers) {
      // The casts are in range because integral_value accepted every entry.
      line += I(static_cast<int32_t>(a1[i]), 8) + I(static_cast<int32_t>(a2[i]), 8);
    } else if (small) {
      // Below 1000000 a value such as -999999.125000 takes exactly the 14 characters available.
      line += F(a1[i], 14, 6) + F(a2[i], 14, 6);
    } else {
      line += G(a1[i], 14, 6) + G(a2[i], 14, 6);
    }
    out << line << '\n';
  }
}

void PRINT_TIMESTAMP(const std::tm& local, int milliseconds, std::ostream& out) {
  static constexpr const char* month_names[12] = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  const int hour = local.tm_hour;
  const char* period = "AM";
  int printed_hour = hour;
  // 12:00:00 prints as Noon whatever the milliseconds, 12:00:01 as PM, and 13 becomes 1 PM.
  if (hour == 12) {
    period = (local.tm_min == 0 && local.tm_sec == 0) ? "Noon" : "PM";
  } else if (hour > 12) {
    printed_hour = hour - 12;
    period = "PM";
  }
  // A month outside 0..11 falls back to January, so the table is not read out of bounds.
  const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  out << I(local.tm_mday, 2) << ' ' << month_names[month] << ' ' << I(local.tm_year + 1900, 4)
      << X(2) << I(printed_hour, 2) << ':' << I(local.tm_min, 2, 2) << ':'
      << I(local.tm_sec, 2, 2) << '.' << I(milliseconds, 3, 3) << ' ' << period << '\n';
}

void PRINT_TIMESTAMP(std::ostream& out) {
  std::tm local{};
  int ms = 0;
  TNVL_System_Helpers::Local_Date_Time(local, ms);
  PRINT_TIMESTAMP(local, ms, out);
}

}  // namespace TNVL_EisPack
