// The text report of a space group: symbols, lattice, counts, centre,
// asymmetric unit, centring vectors and operators, and in the full form the
// symmetry element of every operator and the special Wyckoff positions.
#include <algorithm>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "symmetry/report_lines.h"
#include "symmetry/space_group_reports.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

using Report_Lines::Count_Line;
using Report_Lines::Label_Line;

// The short list holds 192 lines; the last says that operators were left out.
constexpr std::size_t Max_Report_Lines = 192;

}  // namespace

// Writes the parts in fixed order straight to the stream. The short form returns after its
// operator list, so whatever is added below that return appears only in the full form.
void Write_SpaceGroup_Info(const Space_Group_Type& group, std::ostream& out,
                           std::optional<bool> full) {
  out << "\n\n        Information on Space Group: \n"
      << "        --------------------------- \n\n";
  Count_Line(out, " =>   Number of Space group: ", group.Group_Number);
  Label_Line(out, " =>  Hermann-Mauguin Symbol: ", group.HM_Symbol);
  Label_Line(out, " =>             Hall Symbol: ", group.Hall_Symbol);
  // A text of one character or none counts as not set, and its line is left out; the setting
  // choice below follows the same rule.
  if (TNVL_Text::len_trim(group.Gen_Hall_Symbol) > 1)
    Label_Line(out, " => Generalized Hall Symbol: ", group.Gen_Hall_Symbol);
  if (TNVL_Text::len_trim(group.Setting_Choice) > 1)
    Label_Line(out, " =>    Table Setting Choice: ", group.Setting_Choice);
  Label_Line(out, " =>            Setting Type: ", group.Setting_Type);
  Label_Line(out, " =>          Crystal System: ", group.Crystal_System);
  Label_Line(out, " =>              Laue Class: ", group.Laue_Class);
  Label_Line(out, " =>             Point Group: ", group.Point_Group);
  Label_Line(out, " =>         Bravais Lattice: ", group.Lattice_Letter);
  Label_Line(out, " =>          Lattice Symbol: ", group.Lattice_Symbol);
  Count_Line(out, " =>  Reduced Number of S.O.: ", group.Num_Reduced_Ops);
  Count_Line(out, " =>    General multiplicity: ", group.Multiplicity);
  Label_Line(out, " =>          Centrosymmetry: ", group.Centric_Text);
  Count_Line(out, " =>  Generators (exc. -1&L): ", group.Num_Generators);

  constexpr std::string_view axes[3] = {" <= x <= ", " <= y <= ", " <= z <= "};
  std::string label = " =>         Asymmetric unit: ";
  for (int i = 0; i < 3; ++i) {
    out << label << TNVL_Format::F(group.Asym_Unit[i][0], 6, 3) << axes[i]
        << TNVL_Format::F(group.Asym_Unit[i][1], 6, 3) << '\n';
    // Blanks of the label's own width keep the y and z ranges aligned under the x range.
    label.assign(label.size(), ' ');
  }
  // Only code 0 prints a position, written as small fractions; for other codes the centrosymmetry
  // text above has to suffice.
  if (group.Centric_Code == 0)
    Label_Line(out, " =>               Centre at: ",
               TNVL_String_Tools::Format_Vector_Small_Fractions(group.Centre_Of_Symmetry));

  const bool z_lattice = TNVL_Text::trim_right(group.Lattice_Letter) == "Z";
  // This tests whether `full` holds a value, not the value itself, so passing false also selects
  // the full form.
  if (z_lattice || full) {
    // Entry 0 is left out of both the count and the block, which starts at index 1: four lattice
    // points give a count of 3 and list entries 1 to 3.
    out << (z_lattice ? " => Non-conventional Centring vectors:" : " => Centring vectors:")
        << TNVL_Format::I(group.Num_Lattice_Points - 1, 3) << '\n';
    Report_Lines::Write_Vector_Block(
        out, " => Latt(", Report_Lines::Entries(group.Centring_Vectors, 1, group.Num_Lattice_Points));
  }

  const int texts = static_cast<int>(group.Sym_Op_Texts.size());
  if (!full) {
    out << "\n => List of S.O. without inversion and lattice centring translations\n";
    // The clamp keeps the loop inside the stored texts when the group's count is larger, and turns
    // a negative count into an empty list.
    const int count = std::clamp(group.Num_Reduced_Ops, 0, texts);
    // Operators fill 191 lines at most; the 192nd then holds the message.
    const int room = static_cast<int>(2 * (Max_Report_Lines - 1));
    std::vector<std::string> halves;
    for (int i = 0; i < std::min(count, room); ++i)
      halves.push_back(" => SYMM(" + TNVL_Format::I(i + 1, 3) + "): " + group.Sym_Op_Texts[i]);
    std::vector<std::string> lines = Report_Lines::Two_Per_Line(halves);
    if (count >= room) lines.back() = "   <= Maximum number of lines exhausted!";
    for (const std::string& line : lines) out << TNVL_Text::trim_right(line) << '\n';
    return;
  }

  out << "\n => List of all Symmetry Operators and Symmetry Symbols\n\n";
  // Here the bound is the full multiplicity, not the reduced count, again limited to the texts
  // that exist.
  const int count = std::clamp(group.Multiplicity, 0, texts);
  for (int i = 0; i < count; ++i) {
    Mat3i rotation{};
    Vec3 translation{};
    // Rotation and translation are read back from the operator's text, so the symbol belongs to
    // the very text printed beside it. Both start from zero for each operator, so nothing carries
    // over from the one before.
    Read_Operator_Text(group.Sym_Op_Texts[i], 1, rotation, translation);
    TNVL_Format::Record line;
    line.put(" => SYMM(").I(i + 1, 3).put("): ").put(TNVL_Text::trim_right(group.Sym_Op_Texts[i]));
    // The prefix takes 9 + 3 + 3 = 15 columns, which leaves columns 16 to 49 for the operator text
    // before the symbol part starts.
    line.T(50).put("Symbol: ").put(
        TNVL_Text::trim_right(Get_Symmetry_Element_Symbol(rotation, translation, 100)));
    out << line.str() << '\n';
  }
  // The sort argument keeps its default, so orbits appear in stored order.
  if (group.Wyckoff_Info.Num_Orbits > 0)
    Write_Wyckoff_Positions(group.Wyckoff_Info, group.HM_Symbol, out);
}

}  // namespace TNVL_Crystallographic_Symmetry
