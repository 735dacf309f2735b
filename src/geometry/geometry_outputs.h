// The two files Calc_Distances_Angles_Std feeds from inside its search: the
// restraints file and the geometry loops of a CIF file (not part of the
// module's interface).
#pragma once

#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_calc.h"

namespace TNVL_Geometry_Calc::detail {

// One accepted neighbour: central atom i, image of atom j by operator op
// (from 1) and the integer translation shift.
struct Bond_Record {
  std::string label_i, label_j;  // full labels, without trailing blanks
  int op = 1;
  Vec3 shift{};
  float d = 0.0f, sd = 0.0f;
};

// The triangle of the central atom i and the neighbours A and B of slots
// a < b: angle[0] at i, angle[1] at B, angle[2] at A, with deviations.
struct Angle_Record {
  std::string label_i, name_i;
  std::string label_a, name_a, label_b, name_b;  // names: 6 characters
  int op_a = 1, op_b = 1;
  Vec3 shift_a{}, shift_b{};
  float angle[3]{}, sigma[3]{};
};

// The 6-character name of an atom in these outputs: a label of one
// character behind two blanks, of two to five behind one, a longer one cut.
std::string Name_6(std::string_view label);

// The restraints file: header at the opening, candidate distance and angle
// restraints collected during the search, the lists and counts at the end.
// The file is closed when the writer goes, whether the search finished or
// not.
class Restraints_Writer {
 public:
  // Opens (replacing) the file and writes its header; false, with the
  // geometry error set, when it cannot be opened or written.
  bool Open(std::string_view file_name, const Space_Group_Type& group);
  void Distance(const Bond_Record& bond);
  void Angle_Heading(std::string_view label_i);
  void Angle(const Angle_Record& pair, float ramin);
  // Writes the lists and closes the file; false, with the error set, when a
  // write failed.
  bool Finish();

 private:
  struct Candidate {
    std::string label_i, label_j, line;  // line: the numeric candidate line
  };
  Vec3 Total_Translation(int op, const Vec3& shift) const;
  int Reference_Number(int op) const;
  void Help_Line(std::string_view first, std::string_view second, std::string_view third, int n2, int n3,
                 const Vec3& t2, const Vec3& t3, float angle, float sigma);

  std::ofstream file_;
  std::string name_;
  std::vector<Sym_Oper_Type> ops_;
  std::vector<Candidate> candidates_;
  std::vector<std::string> dfix_, afix_;
};

// The CIF geometry: the symmetry block at once, the bond and angle rows
// collected during the search and written as two loops at the end, to the
// caller's stream.
class Cif_Geometry_Writer {
 public:
  Cif_Geometry_Writer(std::ostream& out, const Space_Group_Type& group);
  void Bond(const Bond_Record& bond);
  void Angle(const Angle_Record& pair);
  void Finish();

 private:
  std::ostream& out_;
  std::vector<std::string> bonds_, angles_;
};

}  // namespace TNVL_Geometry_Calc::detail
