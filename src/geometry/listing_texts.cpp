// Pieces shared by the distance listings: translation texts, the column of a
// text that follows one, the block of inversion-combined operators, and the
// operator lists of a group as the searches use them.
#include <algorithm>
#include <optional>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "text/fixed_text.h"
#include "text/fraction_texts.h"

namespace TNVL_Geometry_Calc::detail {

// Lays out headings, translation texts and operator lines in fixed columns for the distance
// listings, and picks from a group the operators and lattice points that a search goes through. A
// listing writes a heading, then for each neighbour a translation text and a tab past it. The
// operator and lattice spans view the group's own arrays, so the group must outlive them.
void Put_Distance_Heading(std::ostream& out, float dmax, std::string_view name, const Vec3& x,
                          std::string_view header) {
  const std::string rule = "    " + std::string(67, '-');
  Put(out, "");
  Put(out, "");
  Put(out, rule);
  TNVL_Format::Record r;
  r << "    Distances less than";
  r.F(dmax, 8, 4) << "  to atom: " << name;
  for (float c : x) r.F(c, 8, 4);
  Put(out, r);
  Put(out, rule);
  for (int k = 0; k < 4; ++k) Put(out, "");
  Put(out, header);
  Put(out, "");
  Put(out, "");
}

void Put_Angle_Heading(std::ostream& out, std::string_view name, const Vec3& x) {
  const std::string rule = "   " + std::string(55, '-');
  Put(out, "");
  Put(out, "");
  Put(out, rule);
  TNVL_Format::Record r;
  r << "   -  Angles around atom: " << name;
  for (float c : x) r.F(c, 8, 4);
  Put(out, r);
  Put(out, rule);
  Put(out, "");
}

// Callers write all 40 characters; Tab_After_Field then measures the text without trailing blanks
// and may move back over them.
std::string Translation_Text(const Vec3& t) {
  return TNVL_Text::fit(TNVL_String_Tools::Format_Vector_Small_Fractions(t, 40), 40);
}

// Columns count from 1. For a field at 70 and a target of 85, a 10-character text gives end 80 and
// the tab goes to 85; a 20-character text gives end 90 and the tab goes to 91, leaving one blank.
void Tab_After_Field(TNVL_Format::Record& r, int column, int field_start, std::string_view field) {
  const int end = field_start + static_cast<int>(TNVL_Text::len_trim(field));  // first column after it
  r.T(end <= column ? column : end + 1);
}

std::vector<std::string> Inversion_Operator_Block(const Space_Group_Type& group) {
  constexpr std::size_t Width = 80;
  std::vector<std::string> lines;
  std::string line(Width, ' ');
  bool used = false;
  auto close = [&] {
    lines.push_back(line);
    line.assign(Width, ' ');
    used = false;
  };
  const int h = group.Num_Reduced_Ops;
  // q counts from 1, Operator_Text from 0. Even numbers take the right half: with h = 3, operator
  // 4 stands alone on the right of the first line, and 5 and 6 share the next.
  for (int q = h + 1; q <= 2 * h; ++q) {
    const std::string entry = " => SYMM(" + TNVL_Format::I(q, 2) + "): " +
                              std::string(TNVL_Text::trim_right(Operator_Text(group, q - 1)));
    const bool odd = q % 2 == 1;
    // An odd entry may fill 34 of the 35 left columns, so a blank stays before the right half. A
    // longer entry gets its own line, after any half-filled one is closed to keep the numbers in
    // order.
    if (entry.size() > (odd ? 34u : 35u)) {
      if (used) close();
      lines.push_back(TNVL_Text::fit(entry, std::max(Width, entry.size())));
      continue;
    }
    line.replace(odd ? 0 : 35, entry.size(), entry);
    used = true;
    if (!odd) close();
  }
  if (used) close();
  if (lines.size() < 12) lines.emplace_back(Width, ' ');
  return lines;
}

// Centric codes 0 and 2 double the count: 4 reduced operators give 8, cut to those stored.
std::span<const Sym_Oper_Type> Reduced_Operators(const Space_Group_Type& group) {
  const bool centric = group.Centric_Code == 0 || group.Centric_Code == 2;
  const std::size_t n = static_cast<std::size_t>(std::max(0, centric ? 2 * group.Num_Reduced_Ops
                                                                     : group.Num_Reduced_Ops));
  return std::span<const Sym_Oper_Type>(group.Sym_Ops).first(std::min(n, group.Sym_Ops.size()));
}

std::span<const Sym_Oper_Type> All_Operators(const Space_Group_Type& group) {
  const std::size_t n = static_cast<std::size_t>(std::max(0, group.Multiplicity));
  return std::span<const Sym_Oper_Type>(group.Sym_Ops).first(std::min(n, group.Sym_Ops.size()));
}

// A count of 0 still gives the first centring vector, if one is stored.
std::span<const Vec3> Lattice_Points(const Space_Group_Type& group) {
  const std::size_t n = static_cast<std::size_t>(std::max(1, group.Num_Lattice_Points));
  return std::span<const Vec3>(group.Centring_Vectors).first(std::min(n, group.Centring_Vectors.size()));
}

std::vector<TNVL_Crystallographic_Symmetry::Close_Image_Rule> Close_Image_Rules_Of(
    const Atom_List_Type& atoms, int n, const Space_Group_Type& group, const Cell_Type& cell,
    TNVL_Crystallographic_Symmetry::Site_Orbits* orbits) {
  const std::size_t count = std::min(atoms.Atoms.size(), static_cast<std::size_t>(std::max(n, 0)));
  std::vector<TNVL_Crystallographic_Symmetry::Close_Image_Rule> rules(count);
  std::optional<TNVL_Crystallographic_Symmetry::Site_Orbits> own;
  // Without the caller's orbits, one local set serves all atoms of this call.
  if (orbits == nullptr) orbits = &own.emplace(group, cell);
  for (std::size_t i = 0; i < count; ++i) {
    const TNVL_Atom_TypeDef::Atom_Type& atom = atoms.Atoms[i];
    rules[i] = {atom.Position_Rounding, orbits->Split(atom.Position, atom.Position_Rounding, atom.Mult)};
  }
  return rules;
}

std::string_view Operator_Text(const Space_Group_Type& group, int q) {
  if (q < 0 || q >= static_cast<int>(group.Sym_Op_Texts.size())) return {};
  return group.Sym_Op_Texts[static_cast<std::size_t>(q)];
}

}  // namespace TNVL_Geometry_Calc::detail
