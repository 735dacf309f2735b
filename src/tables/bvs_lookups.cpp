// The one search over the bond-valence tables, and the guarded readers of the
// per-element tables.
#include "tables/bvs_parameter_tables.h"
#include "text/fixed_text.h"

namespace TNVL_BVS_Parameter_Tables {

namespace {

// Turns ion codes into record or column numbers counted from 1, and atomic numbers into
// per-element entries. The code_of overloads give four record types one key view, so a single
// template scan serves them all. The element readers share one guard, whose null becomes an empty
// span or no value.
std::string_view code_of(const Atomic_Properties_Type& r) { return r.Ion.Text(); }
std::string_view code_of(const BVEL_Parameters_Type& r) { return r.Cation_Code.Text(); }
std::string_view code_of(const BVS_Parameters_Type& r) { return r.Cation_Code.Text(); }
std::string_view code_of(const Soft_BVS_Parameters_Type& r) { return r.Cation_Code.Text(); }

// Scan from record 1; the first equal code wins.
template <typename Record>
int first_record(std::span<const Record> table, std::string_view code) {
  // A match at index 4 returns 5, which keeps 0 free to mean not found.
  for (std::size_t i = 0; i < table.size(); ++i)
    if (Same_Ion_Code(code_of(table[i]), code)) return static_cast<int>(i) + 1;
  return 0;
}

template <typename Row>
const Row* element_row(const std::vector<Row>& table, int Z) {
  // The size test also refuses a table not yet set; Z = 108 reads index 107, the last.
  if (Z < 1 || Z > Max_Atomic_Number || table.size() != Max_Atomic_Number) return nullptr;
  return &table[Z - 1];
}

}  // namespace

bool Same_Ion_Code(std::string_view a, std::string_view b) { return TNVL_Text::same_text(a, b); }

int Find_Ion_Record(std::span<const Atomic_Properties_Type> table, std::string_view code) {
  return first_record(table, code);
}
int Find_Ion_Record(std::span<const BVEL_Parameters_Type> table, std::string_view code) {
  return first_record(table, code);
}
int Find_Ion_Record(std::span<const BVS_Parameters_Type> table, std::string_view code) {
  return first_record(table, code);
}
int Find_Ion_Record(std::span<const Soft_BVS_Parameters_Type> table, std::string_view code) {
  return first_record(table, code);
}

int Find_Anion_Column(std::string_view code) {
  // "CL-1" stands at k = 2 and gives column 3.
  for (int k = 0; k < BVS_Anion_Count; ++k)
    if (Same_Ion_Code(BVS_Anions[k].Text(), code)) return k + 1;
  return 0;
}

std::span<const int> Usual_States_Of(int Z) {
  const auto* row = element_row(Usual_Oxidation_States, Z);
  // The span views the stored row in place, so a repeated setter call rewrites the values it
  // shows.
  return row ? std::span<const int>(*row) : std::span<const int>();
}

std::span<const int> Reported_States_Of(int Z) {
  const auto* row = element_row(Reported_Oxidation_States, Z);
  return row ? std::span<const int>(*row) : std::span<const int>();
}

std::optional<double> Electronegativity_Of(int Z) {
  const double* x = element_row(Electronegativity_Table, Z);
  // A tabulated 0 comes back as a value, not as nullopt.
  return x ? std::optional<double>(*x) : std::nullopt;
}

}  // namespace TNVL_BVS_Parameter_Tables
