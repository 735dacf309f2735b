// Texts shared by the reports on one magnetic group.
#include "magnetic/magnetic_report_texts.h"

#include "symmetry/crystallographic_symmetry.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Magnetic_Database::Reports {

namespace Sym = TNVL_Crystallographic_Symmetry;

// The range is tested before the storage, so a bad number is reported as such even when no
// database is loaded. Callers test for nullptr and return without writing anything.
const Group* Group_To_Report(int num) {
  if (num < 1 || num > Num_Magnetic_Groups) {
    Storage::Set_Magnetic_Database_Error(" => Magnetic group number out of range: " +
                                         TNVL_Format::I(num, 4));
    return nullptr;
  }
  if (!Magnetic_Database_Allocated()) {
    Storage::Set_Magnetic_Database_Error(" => The magnetic database is not loaded");
    return nullptr;
  }
  return Storage::Find_Group(num);
}

// The process-wide flag is saved in the initializer, before the body overwrites it. Operator_Text
// depends on this flag, so an object of this class must be alive while operators are printed.
Symbol_List_Of_Group::Symbol_List_Of_Group(const Group& group) : saved_(Sym::Hexagonal_Reference_Flag) {
  Sym::Hexagonal_Reference_Flag = group.BNS_Parts[0] >= 143 && group.BNS_Parts[0] <= 194;
}

// Restoring here covers every way out of a report, such as the early returns of
// write_magnetic_data for groups not of type 4.
Symbol_List_Of_Group::~Symbol_List_Of_Group() { Sym::Hexagonal_Reference_Flag = saved_; }

namespace {

// With full numbers the symbol starts at a fixed column: 4 characters of head, 12 of number and a
// blank leave 17 of the 34 for a symbol of at most 14.
std::string label(std::string_view head, std::string_view number, std::string_view symbol, bool full) {
  const std::string n = full ? TNVL_Text::fit(number, Number_Text_Length)
                             : std::string(TNVL_Text::trim_right(number));
  return TNVL_Text::fit(std::string(head) + n + " " + std::string(TNVL_Text::trim_right(symbol)),
                        Label_Text_Length);
}

}  // namespace

std::string BNS_Text(const Group& group, bool full_numbers) {
  return label("BNS:", group.BNS_Number, group.BNS_Symbol, full_numbers);
}

std::string OG_Text(const Group& group, bool full_numbers) {
  return label(" OG:", group.OG_Number, group.OG_Symbol, full_numbers);
}

std::string UNI_Text(const Group& group) {
  return TNVL_Text::fit("UNI:" + std::string(TNVL_Text::trim_right(group.UNI_Symbol)), Label_Text_Length);
}

// Both parts are converted before the division, so 1 over 2 gives 0.5 and not the integer quotient
// 0.
Vec3 Fraction(const TNVL_Math::Vec3i& numerators, int denominator) {
  const auto d = static_cast<float>(denominator);
  return {static_cast<float>(numerators[0]) / d, static_cast<float>(numerators[1]) / d,
          static_cast<float>(numerators[2]) / d};
}

std::string Operator_Text(const Storage::Operator& op) {
  return Sym::Get_Operator_Symbol_By_Number(op.Point, op.Tinv, Fraction(op.Trans, op.Denom),
                                            Operator_Text_Length);
}

std::string Vector_Text(const Storage::Lattice_Vector& v) {
  return Sym::Get_Rotation_Text(Fraction(v.Vec, v.Denom), Operator_Text_Length);
}

std::string Transformation_Text(const Group& group) {
  return Sym::Get_Mag_Operator_Text(group.BNSOG_Point, Fraction(group.BNSOG_Origin, group.BNSOG_Denom),
                                    false, Operator_Text_Length);
}

namespace {

// The x,y,z text of a matrix and a constant part, an empty component
// written "0", blanks removed.
std::string triplet(const Mat3i& m, const Vec3& constant) {
  // No length limit is applied here; Position_Text cuts the joined text once.
  const std::string text = TNVL_String_Tools::Remove_Blanks(
      Sym::Get_Operator_Text(m, constant, std::string::npos));
  std::string out;
  bool empty = true;  // the component so far
  // The added comma closes the last component through the same branch as the others: "x,,1/4"
  // becomes "x,0,1/4,".
  for (char c : text + ",") {
    if (c == ',') {
      if (empty) out += '0';
      out += ',';
      empty = true;
    } else {
      out += c;
      empty = false;
    }
  }
  // Drops the comma that came from the added one; the loop always writes at least "0,", so the
  // text is never empty here.
  out.pop_back();
  return out;
}

}  // namespace

std::string Position_Text(const Mat3i& xyz, const Mat3i& mag, const Vec3& constant) {
  std::string moment = triplet(mag, Vec3{});
  // Letters are renamed before the two parts are joined, so the coordinate part keeps x, y, z.
  for (char& c : moment) {
    if (c == 'x') c = 'u';
    else if (c == 'y') c = 'v';
    else if (c == 'z') c = 'w';
  }
  return TNVL_Text::cut("(" + triplet(xyz, constant) + ";" + moment + ")", Position_Text_Length);
}

}  // namespace TNVL_Magnetic_Database::Reports
