// The five construction routes of Set_SpaceGroup: a full operator list
// (FIX), generators (GEN), a Hall symbol (HAL), a Hermann-Mauguin symbol
// (HMS) and the tabulated generators of a group (ITC). Each fills the
// reduced operators into the work arrays and the fields of the record that
// the route decides; Set_SpaceGroup completes the record.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "symmetry/space_group_construction.h"
#include "symmetry/space_group_tables.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

namespace Tables = TNVL_Space_Group_Tables;

// What a route routine returns besides the operators.
struct Route_Result {
  int system = 0;
  int centric = 1;
  int lattice_index = 0;
  int count = 0;
  int generators = 0;
  float tolerance = Exact_Translation_Tolerance;  // of the operators as read
};

void set_crystal_system(Space_Group_Type& group, int system) {
  if (system >= 1 && system <= 7) group.Crystal_System = Crystal_System_Names[system - 1];
}

// The lattice, centrosymmetry and operator count of the route, with the
// lattice work data that the route's lattice routines left.
void lattice_copy(Space_Group_Type& group, const Route_Result& r) {
  group.Lattice_Letter = std::string(1, Work_Lattice_Letter);
  group.Lattice_Symbol = std::string(TNVL_Text::trim_right(Work_Lattice_Symbol));
  const int points = std::clamp(Work_Num_Lattice_Points, 0, Max_Lattice_Points);
  group.Num_Lattice_Points = points;
  group.Centring_Vectors.assign(Work_Lattice_Vectors.begin(), Work_Lattice_Vectors.begin() + points);
  if (r.lattice_index >= 1 && r.lattice_index <= 8)
    group.Centring_Text = Centring_Texts[r.lattice_index - 1];
  group.Centric_Code = r.centric;
  if (r.centric >= 0 && r.centric <= 2) group.Centric_Text = Centric_Texts[r.centric];
  group.Centre_Of_Symmetry = Work_Centre;
  group.Num_Reduced_Ops = r.count;
  group.Operator_Tolerance = r.tolerance;
}

std::span<Mat3i> work_rotations() { return Work_Rotations; }
std::span<Vec3> work_translations() { return Work_Translations; }

// The number of texts to read, checked against the list and the work arrays.
bool texts_to_read(std::span<const std::string> generators, int num_texts, int& n) {
  n = num_texts;
  if (n > static_cast<int>(generators.size()) || n > Max_Work_Operators) {
    Set_Symmetry_Error(" More operator texts than given or than 384");
    return false;
  }
  return true;
}

// Reads texts 1..n into the work operators, their translations as written
// (Read_Written_Operator), and gives the tolerance of the route from them
// and that of each operator; stops at the first bad text, whose message
// names it.
bool read_texts(std::span<const std::string> generators, int n, float& tolerance,
                std::vector<float>& tolerances) {
  float uncertainty = 0.0f;
  tolerances.clear();
  for (int i = 0; i < n; ++i) {
    float u = 0.0f;
    Read_Written_Operator(generators[i], Work_Rotations[i], Work_Translations[i], u);
    if (Symmetry_Error_Flag) {
      const std::string_view text = TNVL_Text::trim(generators[i]);
      if (text.empty() || Symmetry_Error_Message.find(text) == std::string::npos)
        Set_Symmetry_Error(Symmetry_Error_Message + ": " + Named_Text(text), Symmetry_Error_Code);
      return false;
    }
    uncertainty = std::max(uncertainty, u);
    tolerances.push_back(Translation_Tolerance(u));
  }
  tolerance = Translation_Tolerance(uncertainty);
  return true;
}

// Generator texts that passed the check and the reading, with the operator
// read: a CIF lists the same few hundred operator texts again and again.
// A text enters only when neither step left an error of the symmetry or of
// the string tools, so taking it from here skips nothing observable.
struct Read_Operator {
  Mat3i rotation;
  Vec3 translation;
  float uncertainty;
};
using Generator_Memory = std::unordered_map<std::string, Read_Operator>;
constexpr std::size_t Max_Remembered_Texts = 1 << 14;

Generator_Memory& generator_memory() {
  static Generator_Memory memory;
  if (memory.size() > Max_Remembered_Texts) memory.clear();
  return memory;
}

// Reads a text that has passed the check, its translations as written;
// remembers it when both steps ran clean.
bool read_text_once(const std::string& text, Read_Operator& op, Generator_Memory& memory) {
  const bool clean_before = !TNVL_String_Tools::String_Tools_Error_Flag;
  Read_Written_Operator(text, op.rotation, op.translation, op.uncertainty);
  if (Symmetry_Error_Flag) return false;
  if (clean_before && !TNVL_String_Tools::String_Tools_Error_Flag) memory.emplace(text, op);
  return true;
}

void build_from_generators(Route_Result& r) {
  std::string letter;
  Build_Group_From_Generators(r.system, r.centric, r.lattice_index, r.count, work_rotations(),
                              work_translations(), Work_Lattice_Symbol, Work_Centre, r.generators,
                              letter, nullptr, nullptr, r.tolerance);
}

void interpret_hall(Route_Result& r) {
  Interpret_Hall_Symbol(r.system, r.centric, r.lattice_index, r.count, work_rotations(),
                        work_translations(), Work_Lattice_Symbol, Work_Centre, r.generators,
                        Work_Symbol, &r.tolerance);
}

constexpr std::string_view User_Operators = "Non-Conventional (user-given operators)";

}  // namespace

void Build_Route_FIX(std::string_view text, Space_Group_Type& group,
                     std::optional<std::span<const std::string>> generators,
                     std::optional<int> num_texts) {
  if (!generators || !num_texts) {
    Set_Symmetry_Error(" Generators should be provided if FIX option is Used");
    return;
  }
  int n = 0;
  if (!texts_to_read(*generators, *num_texts, n)) return;
  // Every text is checked; the first bad one ends the construction.
  Route_Result r;
  std::vector<float> tolerances;
  if (!read_texts(*generators, n, r.tolerance, tolerances)) return;
  // An operator listed again (its translation perhaps shifted by a whole
  // cell) is the same operator: it is held once.
  std::vector<Sym_Oper_Type> ops;
  for (int i = 0; i < n; ++i) ops.push_back({Work_Rotations[i], Work_Translations[i]});
  const std::vector<std::size_t> first = Held_Once(ops, tolerances);
  int kept = 0;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (first[i] != i) continue;
    Work_Rotations[kept] = ops[i].Rotation;
    Work_Translations[kept] = ops[i].Translation;
    ++kept;
  }
  n = kept;

  r.count = std::max(n, 0);
  char letter = ' ';
  const std::span<const Mat3i> rot(Work_Rotations.data(), r.count);
  const std::span<const Vec3> tra(Work_Translations.data(), r.count);
  if (TNVL_Text::is_blank(text)) {
    Get_Lattice_Type_From_Ops(r.system, r.centric, r.lattice_index, r.count, rot, tra,
                              Work_Lattice_Symbol, Work_Centre, letter, r.tolerance);
  } else {
    Get_Lattice_Type_From_Ops_Letter(r.system, r.centric, r.lattice_index, r.count, rot, tra,
                                     Work_Lattice_Symbol, Work_Centre, letter, text[0], r.tolerance);
  }
  if (Symmetry_Error_Flag) return;
  group.HM_Symbol = "unknown";
  group.Hall_Symbol = "unknown";
  group.Laue_Class.clear();
  group.Crystal_System.clear();
  group.Setting_Type = User_Operators;
  lattice_copy(group, r);
  group.Num_Generators = std::max(n - 1, 0);
}

void Build_Route_GEN(Space_Group_Type& group, std::optional<std::span<const std::string>> generators,
                     std::optional<int> num_texts) {
  if (!generators || !num_texts) {
    Set_Symmetry_Error(" Generators should be provided in GEN calling Set_SpaceGroup");
    return;
  }
  int n = 0;
  if (!texts_to_read(*generators, *num_texts, n)) return;
  // Every text is checked before any is read; a text checked and read
  // before is taken from the memory of such texts.
  Generator_Memory& memory = generator_memory();
  const std::span<const std::string> texts = generators->first(static_cast<std::size_t>(std::max(n, 0)));
  for (const std::string& text : texts) {
    if (memory.contains(text)) continue;
    bool ok = false;
    Check_Generator_Text(text, ok);
    if (!ok) return;
  }
  Route_Result r;
  r.count = n;
  r.generators = n;
  float uncertainty = 0.0f;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Read_Operator op;
    if (const auto it = memory.find(texts[i]); it != memory.end()) {
      op = it->second;
    } else if (!read_text_once(texts[i], op, memory)) {
      return;
    }
    Work_Rotations[i] = op.rotation;
    Work_Translations[i] = op.translation;
    uncertainty = std::max(uncertainty, op.uncertainty);
  }
  r.tolerance = Translation_Tolerance(uncertainty);
  if (!texts.empty()) Reset_Symmetry_Error();  // as the reading of the last text leaves it
  build_from_generators(r);
  if (Symmetry_Error_Flag) return;
  group.HM_Symbol = "unknown";
  set_crystal_system(group, r.system);
  group.Setting_Type = User_Operators;
  lattice_copy(group, r);
  group.Num_Generators = std::max(r.generators, 0);
}

void Build_Route_HAL(Space_Group_Type& group, int row) {
  Route_Result r;
  interpret_hall(r);
  if (Symmetry_Error_Flag) return;
  if (row < 1) {
    // A symbol longer than the record holds (one with a change of basis) is
    // not kept cut: the cut text would be another symbol.
    const std::string_view hall = TNVL_Text::trim(Work_Symbol);
    if (hall.size() <= SG_Hall_Symbol_Length)
      group.Hall_Symbol = TNVL_String_Tools::To_Upper_Case(hall);
  } else {
    Set_Tabulated_Fields(group, row);
  }
  set_crystal_system(group, r.system);
  group.Setting_Type = "Generated from Hall symbol";
  lattice_copy(group, r);
  group.Num_Generators = std::max(r.generators, 0);
}

void Build_Route_HMS(std::string_view text, Space_Group_Type& group, int row) {
  Work_Centre = {0.0f, 0.0f, 0.0f};
  const std::size_t p = text.find(':');
  Route_Result r;
  const bool by_hall = p != std::string_view::npos && row >= 1;
  if (by_hall) {
    Work_Symbol = Tables::Get_Setting_Row(row).Hall_Symbol;
    interpret_hall(r);
  } else {
    const std::string_view before = p != std::string_view::npos ? text.substr(0, p) : text;
    Work_Symbol = TNVL_Text::trim_right(TNVL_Text::cut(TNVL_Text::adjust_left(before), 20));
    GET_SO_FROM_HMS(r.system, r.centric, r.lattice_index, r.count, work_rotations(),
                    work_translations(), Work_Lattice_Symbol, Work_Symbol);
  }
  if (Symmetry_Error_Flag) return;
  if (row < 1) {
    group.HM_Symbol = TNVL_Text::trim_right(TNVL_Text::cut(text, SG_HM_Symbol_Length));
    group.Num_Generators = 0;
  } else {
    Set_Tabulated_Fields(group, row);
  }
  set_crystal_system(group, r.system);
  if (by_hall) {
    group.Setting_Type = "Generated from Hall symbol";
    group.Num_Generators = std::max(r.generators, 0);
  } else {
    group.Setting_Type = "IT (Generated from Hermann-Mauguin symbol)";
    if (row >= 1) {
      const int number = Tables::Get_Setting_Row(row).Number;
      auto in = [&](int a, int b) { return number >= a && number <= b; };
      if (in(1, 2))
        group.Num_Generators = 0;
      else if (in(3, 15) || in(75, 88) || in(143, 148) || in(168, 176))
        group.Num_Generators = 1;
      else if (in(16, 74) || in(89, 142) || in(149, 167) || in(177, 194))
        group.Num_Generators = 2;
      else
        group.Num_Generators = 3;
    }
  }
  lattice_copy(group, r);
}

void Build_Route_ITC(std::string_view text, Space_Group_Type& group, int row) {
  // A tabulated setting is asked of the generator table by its group number
  // (the table keys the short symbol of the standard setting only).
  const std::string key =
      row >= 1 ? std::to_string(Tables::Get_Setting_Row(row).Number) : Work_Symbol;
  Tables::Get_Generators_Text(key, Work_Generator_Text, 130);
  if (Tables::Space_Group_Tables_Error_Flag) {
    Set_Symmetry_Error(" Problems in SpaceGroup: " + std::string(TNVL_Text::trim_right(Work_Symbol)) +
                       " => the HM symbol or the number is incorrect ");
    return;
  }
  // Generators separated by ";".
  const std::string text130 = TNVL_Text::cut(Work_Generator_Text, 130);
  const std::string_view all = TNVL_Text::trim_right(text130);
  int e = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t semi = all.find(';', start);
    const std::string_view piece =
        all.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    if (e >= Max_Work_Operators) {
      Set_Symmetry_Error(" More operator texts than given or than 384");
      return;
    }
    const std::string gen = TNVL_Text::cut(TNVL_Text::adjust_left(piece), 20);
    Read_Operator_Text(gen, 1, Work_Rotations[e], Work_Translations[e]);
    if (Symmetry_Error_Flag) return;
    ++e;
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  Route_Result r;
  r.count = e;
  r.generators = e;
  build_from_generators(r);
  if (Symmetry_Error_Flag) return;
  if (row >= 1) {
    Set_Tabulated_Fields(group, row);
    group.Setting_Type = "Generated from explicit IT generators";
  } else {
    group.HM_Symbol = TNVL_Text::trim_right(TNVL_Text::cut(text, SG_HM_Symbol_Length));
  }
  set_crystal_system(group, r.system);
  lattice_copy(group, r);
  group.Num_Generators = std::max(r.generators, 0);
}

}  // namespace TNVL_Crystallographic_Symmetry
