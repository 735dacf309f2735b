// The geometry loops of a CIF file: the cell's symmetry items and operators,
// then the bond distances and the bond angles with their deviations and the
// site-symmetry codes of the atoms.
#include <algorithm>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry/geometry_outputs.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Geometry_Calc::detail {

using TNVL_Text::trim_right;

namespace {

const std::string Banner_Rule = "#=============================================================================#";

// " 2_555": a blank, the operator in 3 columns, "_" and the shifts plus 5
// ("*" outside 0..9).
std::string Site_Symmetry(int op, const Vec3& shift) {
  // Operator 2 with shifts (0, -1, 1) gives "   2_546": the number is right-adjusted in its 3
  // columns, and 5 stands for no translation.
  std::string code = " " + TNVL_Format::I(op, 3) + "_";
  // The shifts are floats, so they are rounded to the nearest integer; plain truncation would turn
  // 3.9999 into 3 and name the neighbouring cell.
  for (float t : shift) code += TNVL_Format::I(TNVL_Math_General::nint(5.0f + t), 1);
  return code;
}

// A label as a CIF item: the whole label, padded to 4 columns.
std::string Label_Field(std::string_view label) { return TNVL_Text::fit(label, std::max<std::size_t>(4, label.size())); }

// Bond puts a site-symmetry code straight after this field, so only the code's leading blank parts
// the two when the value fills all 12 columns.
std::string Value_12(float value, float sigma) {
  return TNVL_Text::fit(TNVL_String_Tools::SetNum_Std(value, sigma), 12);
}

}  // namespace

// Writes the symmetry part at once, while bond and angle rows wait in memory until Finish. The
// stream is kept by reference and must outlive the writer.
Cif_Geometry_Writer::Cif_Geometry_Writer(std::ostream& out, const Space_Group_Type& group) : out_(out) {
  Put(out_, " ");
  Put(out_, Banner_Rule);
  Put(out_, "#                      UNIT CELL INFORMATION                                  #");
  Put(out_, Banner_Rule);
  Put(out_, "_symmetry_cell_setting                " + std::string(trim_right(group.Crystal_System)));
  // The quotes make a symbol with blanks in it, such as 'P 21 21 21', a single CIF value.
  Put(out_, "_symmetry_space_group_name_H-M       '" + std::string(trim_right(group.HM_Symbol)) + "'");
  Put(out_, "_symmetry_space_group_name_Hall      '" + std::string(trim_right(group.Hall_Symbol)) + "'");
  Put(out_, " ");
  Put(out_, "loop_");
  Put(out_, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
  // CIF readers count these rows from 1 to resolve the operator number of a site-symmetry code, so
  // their order has to agree with the numbering in the records.
  for (int k = 0; k < static_cast<int>(All_Operators(group).size()); ++k)
    Put(out_, "'" + std::string(trim_right(Operator_Text(group, k))) + "'");
  Put(out_, " ");
  Put(out_, Banner_Rule);
  Put(out_, "#                       MOLECULAR GEOMETRY                                    #");
  Put(out_, Banner_Rule);
}

// The items follow the order of the bond headings in Finish; change both together. Only the second
// atom carries a code, and "?" is CIF's unknown value for the publication flag.
void Cif_Geometry_Writer::Bond(const Bond_Record& b) {
  bonds_.push_back(Label_Field(b.label_i) + "  " + Label_Field(b.label_j) + " " + Value_12(b.d, b.sd) +
                   Site_Symmetry(b.op, b.shift) + " ?");
}

void Cif_Geometry_Writer::Angle(const Angle_Record& p) {
  // Angles of 45 degrees or less are left out, and the negated test drops a NaN as well.
  if (!(p.angle[0] > 45.0f)) return;
  // The central atom i stands between the two ends and has no code; the codes belong to the first
  // and third labels, as the headings in Finish state.
  angles_.push_back(Label_Field(p.label_a) + " " + Label_Field(p.label_i) + " " + Label_Field(p.label_b) + " " +
                    Value_12(p.angle[0], p.sigma[0]) + " " + Site_Symmetry(p.op_a, p.shift_a) + " " +
                    Site_Symmetry(p.op_b, p.shift_b) + " ?");
}

// Call it once, after the last Bond and Angle: the rows are not cleared, so a second call would
// repeat them. A loop without rows is skipped with its headings, since CIF allows no empty loop.
void Cif_Geometry_Writer::Finish() {
  if (!bonds_.empty()) {
    for (std::string_view l : {"loop_", "   _geom_bond_atom_site_label_1", "   _geom_bond_atom_site_label_2",
                               "   _geom_bond_distance", "   _geom_bond_site_symmetry_2", "   _geom_bond_publ_flag"})
      Put(out_, l);
    for (const std::string& row : bonds_) Put(out_, trim_right(row));
  }
  if (!angles_.empty()) {
    Put(out_, "");
    for (std::string_view l : {"loop_", "   _geom_angle_atom_site_label_1", "   _geom_angle_atom_site_label_2",
                               "   _geom_angle_atom_site_label_3", "   _geom_angle", "   _geom_angle_site_symmetry_1",
                               "   _geom_angle_site_symmetry_3", "   _geom_angle_publ_flag"})
      Put(out_, l);
    for (const std::string& row : angles_) Put(out_, trim_right(row));
  }
}

}  // namespace TNVL_Geometry_Calc::detail
