// Services on operators written as texts: the product of two operator texts
// and the coset of an operator under a group.
#include <string>

#include "math/math_general.h"
#include "symmetry/symmetry_elements.h"
#include "text/fixed_text.h"

namespace TNVL_Crystallographic_Symmetry {

// Parses operator texts into rotation and translation, multiplies them in that form and writes the
// results as texts again. Unreadable input gives an empty result and leaves the symmetry error
// state set for the caller to test.
std::string Multiply_Operator_Texts(std::string_view text1, std::string_view text2, bool reduce,
                                    std::size_t length) {
  Sym_Oper_Type op1, op2;
  Read_Operator_Text(text1, 1, op1.Rotation, op1.Translation);
  // Tested before the second read, because Read_Operator_Text starts by resetting the error state
  // and would wipe out a failure of text1.
  if (Symmetry_Error_Flag) return {};
  Read_Operator_Text(text2, 1, op2.Rotation, op2.Translation);
  if (Symmetry_Error_Flag) return {};
  const Sym_Oper_Type p = Multiply_Sym_Opers_Reduced(op1, op2, reduce);
  return Get_Operator_Text(p.Rotation, p.Translation, length);
}

// Count and list are emptied first, so a blank or unreadable text yields zero entries; a blank one
// leaves the error state as it was.
void Get_Coset_Operator_Texts(const Space_Group_Type& group, std::string_view text, int& count,
                              std::vector<std::string>& list, std::size_t length) {
  count = 0;
  list.clear();
  if (TNVL_Text::is_blank(text)) return;
  Sym_Oper_Type op;
  Read_Operator_Text(text, 1, op.Rotation, op.Translation);
  if (Symmetry_Error_Flag) return;
  list.push_back(TNVL_Text::cut(TNVL_Text::trim(text), length));

  auto listed = [&](const std::string& t) {
    for (const std::string& s : list)
      if (TNVL_Text::same_text(s, t)) return true;
    return false;
  };
  // At least 1, to keep the division below defined. Multiplicity 8 with 2 lattice points gives m =
  // 4, so the loop multiplies Sym_Ops[1] to Sym_Ops[3].
  const int points = std::max(group.Num_Lattice_Points, 1);
  const int m = std::min<int>(group.Multiplicity / points, static_cast<int>(group.Sym_Ops.size()));
  for (int k = 1; k < m; ++k) {
    const Sym_Oper_Type p = Multiply_Sym_Opers_Reduced(group.Sym_Ops[k], op);
    Mat3 rotation;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rotation[i][j] = static_cast<float>(p.Rotation[i][j]);
    const std::string t = Get_Real_Operator_Text(rotation, p.Translation, 40);
    if (listed(t)) continue;
    bool shifted_copy = false;
    const int vectors = std::min<int>(points, static_cast<int>(group.Centring_Vectors.size()));
    for (int j = 1; j < vectors && !shifted_copy; ++j) {
      const Vec3& c = group.Centring_Vectors[j];
      // Reduced before writing, since duplicates are found by text: 1/2 + 1/2 must read as 0, not
      // 1, to match a listed entry.
      const Vec3 shifted = TNVL_Math_General::Reduce_To_Unit_Range(
          Vec3{p.Translation[0] + c[0], p.Translation[1] + c[1], p.Translation[2] + c[2]});
      shifted_copy = listed(Get_Real_Operator_Text(rotation, shifted, 40));
    }
    if (shifted_copy) continue;
    list.push_back(TNVL_Text::cut(t, length));
  }
  count = static_cast<int>(list.size());
}

}  // namespace TNVL_Crystallographic_Symmetry
