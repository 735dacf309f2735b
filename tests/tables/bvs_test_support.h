// Helpers shared by the tests of the bond-valence tables: the record tables set
// once, codes without their padding, and the independent transcription of the
// tables (tests/data/tables/bvs_transcription.tsv).
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tables/bvs_parameter_tables.h"
#include "text/fixed_text.h"

namespace bvs_test {

namespace B = TNVL_BVS_Parameter_Tables;

inline const std::vector<B::Atomic_Properties_Type>& atomic() {
  B::Set_Atomic_Properties_Table();
  return B::Atomic_Properties_Table;
}
inline const std::vector<B::BVEL_Parameters_Type>& bvel() {
  B::Set_BVEL_Table();
  return B::BVEL_Table;
}
inline const std::vector<B::BVS_Parameters_Type>& bvs() {
  B::Set_BVS_Table();
  return B::BVS_Table;
}
inline const std::vector<B::Soft_BVS_Parameters_Type>& soft() {
  B::Set_Soft_BVS_Table();
  return B::Soft_BVS_Table;
}

template <std::size_t N>
std::string code(const B::Fixed_Code_Type<N>& c) {
  return std::string(TNVL_Text::trim_right(c.Text()));
}

// The float nearest a decimal text, as a single-precision literal gives it.
inline float real(const std::string& text) { return std::strtof(text.c_str(), nullptr); }
inline int integer(const std::string& text) { return std::stoi(text); }

// The lines of the transcription, split at tabs; `kind` selects the first field.
inline std::vector<std::vector<std::string>> transcription(std::string_view kind) {
  static const std::vector<std::vector<std::string>> all = [] {
    std::vector<std::vector<std::string>> items;
    std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/tables/bvs_transcription.tsv");
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      std::istringstream s(line);
      for (std::string f; std::getline(s, f, '\t');) fields.push_back(f);
      if (!fields.empty()) items.push_back(fields);
    }
    return items;
  }();
  std::vector<std::vector<std::string>> out;
  for (const auto& item : all)
    if (item[0] == kind) out.push_back(item);
  return out;
}

}  // namespace bvs_test
