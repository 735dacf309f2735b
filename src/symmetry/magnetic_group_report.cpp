// The text report of a magnetic space group: its numbers and symbols in the
// BNS, OG and unified notations, parent group, transformations, lattice,
// centrosymmetry, centring vectors and anti-translations, and its operators
// with their symmetry elements, primed when they reverse time.
#include <algorithm>
#include <ostream>
#include <string>

#include "symmetry/magnetic_space_groups.h"
#include "symmetry/report_lines.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

using Report_Lines::Count_Line;
using Report_Lines::Label_Line;

constexpr std::size_t Symbol_Text_Length = 100;
constexpr std::size_t Magnetic_Text_Length = 80;

// The element symbol with a prime on its first word: "2 (0,0,1/2) 0,0,z"
// becomes "2' (0,0,1/2) 0,0,z".
std::string primed(std::string_view symbol) {
  // Leading blanks are removed first, since the search for the end of the first word would
  // otherwise stop at once and put the prime before the symbol.
  std::string s = TNVL_Text::adjust_left(TNVL_Text::fit(symbol, Symbol_Text_Length));
  const std::size_t j = s.find(' ');
  if (j == std::string::npos) return TNVL_Text::cut(s + "'", Symbol_Text_Length);
  // The blank after the first word is replaced by a prime and a blank, which adds one character;
  // the cut brings the text back within the limit.
  return TNVL_Text::cut(s.substr(0, j) + "' " + s.substr(j + 1), Symbol_Text_Length);
}

}  // namespace

// Writes the identification block, then the translations, then one line per operator. The record
// is only read. With full set, the operator list runs to the general multiplicity, otherwise to
// the reduced set.
void Write_Magnetic_SpaceGroup_Info(const Magnetic_Space_Group_Type& group, std::ostream& out,
                                    bool full) {
  out << "\n\n        Information on Magnetic Space Group: \n"
      << "        ------------------------------------ \n\n";
  Count_Line(out, " =>              Shubnikov Number: ", group.Sh_Number, 4);
  Label_Line(out, " =>                    BNS Number: ", group.BNS_Number);
  Label_Line(out, " =>                     OG Number: ", group.OG_Number);
  Label_Line(out, " =>                    BNS Symbol: ", group.BNS_Symbol);
  Label_Line(out, " =>                     OG Symbol: ", group.OG_Symbol);
  Label_Line(out, " =>                UNIFIED Symbol: ", group.UNI_Symbol);
  Count_Line(out, " =>        Type of Magnetic group: ", group.Mag_Type);
  Count_Line(out, " =>           Parent group number: ", group.Parent_Number);
  Label_Line(out, " =>           Parent group Symbol: ", group.Parent_Symbol);
  Label_Line(out, " =>   Magnetic point group Symbol: ", group.Mag_PG_Symbol);
  Label_Line(out, " =>   Laue Class for Cell constr.: ", group.Laue_Class);
  Label_Line(out, " =>    Transformation   to parent: ", group.Trn_To_Parent);
  Label_Line(out, " =>    Transformation from parent: ", group.Trn_From_Parent);
  Label_Line(out, " =>    Transformation to standard: ", group.Trn_To_Standard);
  Label_Line(out, " =>  Transformation from standard: ", group.Trn_From_Standard);
  // These three at their full widths, trailing blanks included.
  out << " =>                Crystal system: "
      << TNVL_Text::fit(group.Crystal_Sys, MG_Crystal_System_Length) << '\n'
      << " =>                  Lattice type: "
      << TNVL_Text::fit(group.Lattice_Type, MG_Lattice_Type_Length) << '\n'
      << " =>           Lattice type Symbol: "
      << TNVL_Text::fit(group.Lattice_Symbol, MG_Lattice_Symbol_Length) << '\n';
  // Num_Lat includes the zero translation, so a count of 4 is reported as 3 vectors; the max keeps
  // an unfilled count of 0 from printing as -1.
  Count_Line(out, " =>    Number of centring vectors: ", std::max(group.Num_Lat - 1, 0));
  Count_Line(out, " =>   Number of anti-translations: ", group.Num_ALat);
  Count_Line(out, " => Number of reduced set of S.O.: ", group.Num_Ops);
  Count_Line(out, " =>         General Multiplicitiy: ", group.Multip);
  Count_Line(out, " =>                       Centred: ", group.Centred);
  // The position of the centre is printed only for code 0, an inversion centre away from the
  // origin.
  if (group.Centred == 0)
    Label_Line(out, " =>                     Centre at: ",
               TNVL_String_Tools::Format_Vector_Small_Fractions(group.Centre_Coord));
  out << " =>                Centrosymmetry: "
      << TNVL_Text::fit(group.Centre_Text, MG_Centre_Text_Length) << '\n';
  Count_Line(out, " =>        Generators (exc. -1&L): ", group.Num_Gen);
  // Type 2 groups hold every operation both with and without time reversal, which is why the note
  // speaks of doubling the cosets.
  if (group.Mag_Type == 2)
    out << "\n =>  This is a Paramagnetic Space Group: the number of cosets should be doubled"
           " with TimeReversal = +1\n";

  // The block starts at entry 1 to pass over the zero translation, in step with the count of
  // Num_Lat - 1.
  if (group.Num_Lat > 1) {
    Count_Line(out, " => Centring vectors:", group.Num_Lat - 1);
    Report_Lines::Write_Vector_Block(out, " => Latt(",
                                     Report_Lines::Entries(group.Latt_Trans, 1, group.Num_Lat));
  }
  // Anti-translations have no zero entry to pass over, so here the list starts at entry 0 and the
  // count is used as it stands.
  if (group.Num_ALat > 0) {
    out << '\n';
    Count_Line(out, " => Anti-Centring vectors:", group.Num_ALat);
    Report_Lines::Write_Vector_Block(out, " => aLatt(",
                                     Report_Lines::Entries(group.ALatt_Trans, 0, group.Num_ALat));
  }

  // The heading below depends on the count and not on the flag: a group whose reduced set is
  // already the whole group gets the heading for all operators even when full is false.
  const int count = full ? group.Multip : group.Num_Ops;
  out << '\n'
      << (count == group.Multip
              ? " => List of all Symmetry Operators and Symmetry Symbols"
              : " => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols")
      << "\n\n";
  // Only operators that every list of the record holds.
  const int held = static_cast<int>(std::min({group.Symop_Text.size(), group.Sym_Op.size(),
                                              group.MSym_Op.size()}));
  // The clamp stops at the shortest of the three lists and turns a negative count into an empty
  // loop.
  for (int i = 0; i < std::clamp(count, 0, held); ++i) {
    Mat3i rotation{};
    Vec3 translation{};
    // The element symbol is derived from the operator's text, while the magnetic text below uses
    // the numeric matrices. Entry i of Symop_Text, Sym_Op and MSym_Op must therefore describe the
    // same operator.
    Read_Operator_Text(group.Symop_Text[i], 1, rotation, translation);
    std::string symbol = Get_Symmetry_Element_Symbol(rotation, translation, Symbol_Text_Length);
    // A negative phase marks an operator that reverses time; its symbol gets the prime.
    if (group.MSym_Op[i].Phas < 0.0f) symbol = primed(symbol);
    const Sym_Oper_Type& op = group.Sym_Op[i];
    // Asks for the form "x,y,z mx,my,mz +1". The sign at its end is worked out from the two
    // matrices, not from Phas, and is not needed separately, hence the null pointer.
    const std::string text = Get_Mag_Operator_Uvw_Text(op.Rotation, group.MSym_Op[i].Rot,
                                                       op.Translation, true, nullptr,
                                                       Magnetic_Text_Length);
    // The prefix up to "): " takes 15 characters, and the tab to column 60 lines up the symbols
    // under one another. Both texts are trimmed so that padding does not lengthen the line.
    TNVL_Format::Record line;
    line.put(" => SYMM(").I(i + 1, 3).put("): ").put(TNVL_Text::trim_right(text));
    line.T(60).put("Symbol: ").put(TNVL_Text::trim_right(symbol));
    out << line.str() << '\n';
  }
}

}  // namespace TNVL_Crystallographic_Symmetry
