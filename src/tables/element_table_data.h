// Compile-time images of the element and scattering tables, from which the
// setters fill the module's tables, and the setting and freeing shared by
// them. Internal to the element tables; other modules read the tables of
// element_tables.h.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace TNVL_Element_Tables::Data {

// The coefficient of an entry without published values.
inline constexpr float Gap = std::numeric_limits<float>::quiet_NaN();

struct Element_Row {
  std::string_view symbol;  // upper case, without the blank of a one-letter symbol
  std::string_view name;
  int z;
  float atomic_weight;
  float covalent_radius;
  float vdw_radius;
  float atomic_volume;
  std::array<int, 5> oxidation_states;
  std::array<float, 5> ionic_radii;
  float scattering_length;
  float incoherent_cross_section;
  float absorption_cross_section;
};

struct Anomalous_Row {
  std::string_view symbol;  // lower case
  std::array<float, 5> f_prime;
  std::array<float, 5> f_double_prime;
};

struct Magnetic_Row {
  std::string_view code;
  std::array<float, 7> coeff;
};

struct Xray_Row {
  std::string_view symbol;  // lower case
  int z;
  std::array<float, 4> a;
  std::array<float, 4> b;
  float c;
};

extern const std::array<Element_Row, 108> Element_Rows;
extern const std::array<Anomalous_Row, 98> Anomalous_Rows;
extern const std::array<Magnetic_Row, 120> Magnetic_Rows_1;
extern const std::array<Magnetic_Row, 97> Magnetic_Rows_2;
extern const std::array<Magnetic_Row, 97> Magnetic_Rows_3;
extern const std::array<Magnetic_Row, 39> Magnetic_Rows_4;
extern const std::array<Xray_Row, 214> Xray_Rows;

// Compile-time checks, made where each image is defined: every key is
// written, fits its field and, when `unique`, occurs once (a key left out
// by a short initialiser is empty, so this also checks the count).
template <typename Row, std::size_t N>
constexpr bool keys_hold(const std::array<Row, N>& rows, std::string_view Row::*key,
                         std::size_t width, bool unique) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::string_view k = rows[i].*key;
    if (k.empty() || k.size() > width) return false;
    for (std::size_t j = 0; unique && j < i; ++j)
      if (rows[j].*key == k) return false;
  }
  return true;
}

// Names fit 12 characters, and records 1 to 105 are ordered by Z.
constexpr bool element_rows_hold(const std::array<Element_Row, 108>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].name.size() > 12) return false;
    if (i < 105 && rows[i].z != static_cast<int>(i) + 1) return false;
  }
  return true;
}

// Allocates the table with one record per row when it is not allocated (so a
// second call keeps the storage) and writes every record from its row.
template <typename Record, typename Row, std::size_t N, typename Fill>
void fill_table(std::vector<Record>& table, const std::array<Row, N>& rows, Fill fill) {
  if (table.size() != N) table.resize(N);
  for (std::size_t i = 0; i < N; ++i) fill(table[i], rows[i]);
}

// Releases the storage of the table, not only its content.
template <typename Record>
void free_table(std::vector<Record>& table) {
  std::vector<Record>().swap(table);
}

}  // namespace TNVL_Element_Tables::Data
