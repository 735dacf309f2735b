// Texts shared by the reports on one magnetic group: the check of the group
// number, the choice of the operator-symbol list, the symbol texts and the
// texts of operators, lattice vectors, positions and the BNS-to-OG
// transformation.
#pragma once

#include <string>

#include "magnetic/magnetic_storage.h"

namespace TNVL_Magnetic_Database::Reports {

using Storage::Group;

// Width of the symbol texts, the operator, vector and transformation texts,
// and the position texts.
inline constexpr std::size_t Label_Text_Length = 34;
inline constexpr std::size_t Operator_Text_Length = 30;
inline constexpr std::size_t Position_Text_Length = 35;

// Group num of the loaded database, or nullptr with the error state set
// (" => Magnetic group number out of range: " and num as I4, or " => The
// magnetic database is not loaded").
const Group* Group_To_Report(int num);

// While it lives, operator numbers print through the list of the group's
// family: the 24-entry list when the first part of its BNS number lies in
// 143..194, else the 48-entry list. The symmetry module's flag is restored
// when it goes.
class Symbol_List_Of_Group {
 public:
  explicit Symbol_List_Of_Group(const Group& group);
  ~Symbol_List_Of_Group();
  Symbol_List_Of_Group(const Symbol_List_Of_Group&) = delete;
  Symbol_List_Of_Group& operator=(const Symbol_List_Of_Group&) = delete;

 private:
  bool saved_;
};

// "BNS:" number " " symbol, " OG:" number " " symbol and "UNI:" symbol, each
// blank-padded or cut to 34 characters. With full_numbers the numbers keep
// their 12 characters, otherwise they lose their trailing blanks.
std::string BNS_Text(const Group& group, bool full_numbers);
std::string OG_Text(const Group& group, bool full_numbers);
std::string UNI_Text(const Group& group);

// Numerators over a denominator, in single precision.
Vec3 Fraction(const TNVL_Math::Vec3i& numerators, int denominator);

// "(2x|0,1/2,0)'" of an operator, "( 1/2, 1/2,0)" of a lattice vector, the
// transformation "(0,0,0; a,b,c)": each cut to 30 characters.
std::string Operator_Text(const Storage::Operator& op);
std::string Vector_Text(const Storage::Lattice_Vector& v);
std::string Transformation_Text(const Group& group);
// "(x,y,1/4;u,v,0)": coordinate and moment parts of a position, cut to 35.
std::string Position_Text(const Mat3i& xyz, const Mat3i& mag, const Vec3& constant);

}  // namespace TNVL_Magnetic_Database::Reports
