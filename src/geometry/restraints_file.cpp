// The restraints file: candidate distance and angle restraints, with their
// "DFIX " and "AFIX " lines, for pasting into the restraint lines of a
// refinement control file.
#include <array>
#include <cmath>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry/geometry_outputs.h"
#include "text/fixed_text.h"

namespace TNVL_Geometry_Calc::detail {

using TNVL_Format::Record;
using TNVL_Text::trim_right;

namespace {

// The extent 11 has to follow the number of lines: with fewer texts the remaining entries would be
// written as blank records.
constexpr std::array<std::string_view, 11> Header = {
    " FILE with lines for soft distance and angle constraints (restraints).",
    " It is intended to help editing MRV files with restraints by pasting, ",
    " after correcting the values as wished, to the appropriate lines.  ",
    " Lines with repeated identical distances have been excluded because symmetry ",
    " already force a hard constraint.",
    " Accidental coincidences have also been excluded, check that in list of distances! ",
    "",
    " Warning! ",
    " Symmetry constrained angles have not been eliminated,",
    " this has to be performed by hand!",
    ""};

// The label suffix of the copy made by operator op and the integer shift:
// "_2.556", blank for the identity without shift.
std::string Code(int op, const Vec3& shift) {
  // An empty result is usable as it stands: Append then adds nothing and the atom name remains
  // bare.
  std::string suffix;
  TNVL_Crystallographic_Symmetry::Get_Symmetry_Code_Text(op, shift, nullptr, &suffix);
  return std::string(trim_right(TNVL_Text::cut(suffix, 8)));
}

// Appends after the text's trailing blanks.
void Append(std::string& line, std::string_view text) {
  // Cutting the blanks first makes a code stick to the name before it, as in "O1_2.556". Text
  // meant to stand apart has to bring its own leading blank.
  line.resize(TNVL_Text::len_trim(line));
  line += text;
}

// Absolute values are summed so that components such as 0.5 and -0.5 cannot cancel; the limit
// absorbs float rounding.
bool Untranslated(const Vec3& t) { return (std::fabs(t[0]) + std::fabs(t[1])) + std::fabs(t[2]) < 0.001f; }

}  // namespace

// Has to succeed before the other methods are used, since it fills the operator tables that
// Distance and Angle read. Angle help goes straight to the file, while distances, DFIX and AFIX
// lines are collected in memory until Finish writes them.
bool Restraints_Writer::Open(std::string_view file_name, const Space_Group_Type& group) {
  name_ = std::string(TNVL_Text::trim(file_name));
  file_.open(name_, std::ios::out | std::ios::trunc);
  if (!file_) {
    Set_Geometry_Error(" => Calc_Distances_Angles_Std: the restraints file " + name_ + " cannot be opened");
    return false;
  }
  for (std::string_view line : Header) Put(file_, line);
  const std::span<const Sym_Oper_Type> ops = All_Operators(group);
  // A copy of the operators is kept, so the later calls do not need the group to stay alive.
  ops_.assign(ops.begin(), ops.end());
  // Rotations are looked up in one section of the reference numbering, 25 to 36 for hexagonal axes
  // and 1 to 24 otherwise, because the same integer matrix can mean a different operation on other
  // axes.
  const int first = group.Hexagonal_Axes ? 25 : 1, last = group.Hexagonal_Axes ? 36 : 24;
  Restraint_Operator_Numbers.assign(ops_.size(), 0);
  for (std::size_t k = 0; k < ops_.size(); ++k)
    Restraint_Operator_Numbers[k] =
        TNVL_Crystallographic_Symmetry::Get_Reference_Operator_Number(ops_[k].Rotation, first, last);
  // A stream error persists once set, so one test here covers the header lines written above.
  if (!file_) {
    Set_Geometry_Error(" => Calc_Distances_Angles_Std: writing the restraints file " + name_ + " failed");
    return false;
  }
  return true;
}

// op counts from 1. An operator translation (0.5, 0, 0.5) with shift (-1, 0, 0) gives (-0.5, 0,
// 0.5); a number outside the list gives the shift alone.
Vec3 Restraints_Writer::Total_Translation(int op, const Vec3& shift) const {
  Vec3 t = shift;
  if (op >= 1 && op <= static_cast<int>(ops_.size()))
    for (int q = 0; q < 3; ++q) t[q] = shift[q] + ops_[static_cast<std::size_t>(op - 1)].Translation[q];
  return t;
}

// The 0 for an unknown operator is printed as it is, and since it differs from 1, Angle does not
// take such an atom for one in its original position.
int Restraints_Writer::Reference_Number(int op) const {
  if (op < 1 || op > static_cast<int>(Restraint_Operator_Numbers.size())) return 0;
  return Restraint_Operator_Numbers[static_cast<std::size_t>(op - 1)];
}

// A repeated bond returns before anything is stored, so the first one seen stays, and candidates_
// and dfix_ grow together with one entry per kept bond.
void Restraints_Writer::Distance(const Bond_Record& bond) {
  Record r;
  r << TNVL_Text::fit(bond.label_i, 4) << "  " << TNVL_Text::fit(bond.label_j, 4);
  r.I(Reference_Number(bond.op), 5);
  const Vec3 t = Total_Translation(bond.op, bond.shift);
  for (float x : t) r.F(x, 10, 5);
  r.X(5).F(bond.d, 7, 4).F(bond.sd, 7, 4);
  // The fields before the distance take 4 + 2 + 4 for the labels, 5 for the number, 30 for the
  // translation and 5 blanks, 50 characters in all. The comparison below starts at 50, so a change
  // of this layout must change both substr calls.
  const std::string line = r.str();
  // The same two atoms, in either order, at the same printed distance and
  // deviation: the bond seen from its other end, or one made equal by symmetry.
  const std::string_view tail = std::string_view(line).substr(50);
  // The test sees four decimals: 2.01234 and 2.01231 both print as 2.0123 and count as the same
  // distance if the deviations agree too. The labels are compared in full, not as the four
  // characters printed.
  for (auto c = candidates_.rbegin(); c != candidates_.rend(); ++c) {
    const bool same_atoms = (c->label_i == bond.label_i && c->label_j == bond.label_j) ||
                            (c->label_i == bond.label_j && c->label_j == bond.label_i);
    if (same_atoms && std::string_view(c->line).substr(50) == tail) return;
  }
  candidates_.push_back({bond.label_i, bond.label_j, line});
  Record d;
  d << "DFIX ";
  d.F(bond.d, 9, 5).F(bond.sd, 9, 5) << "  " << bond.label_i << "  " << bond.label_j;
  std::string dfix = d.str();
  // The code belongs to the second atom. The first one carries none because it stands in its
  // original position.
  Append(dfix, Code(bond.op, bond.shift));
  dfix_.push_back(dfix);
}

// Written at once, so call it before the Angle calls of that atom; otherwise its help lines would
// stand under the previous heading.
void Restraints_Writer::Angle_Heading(std::string_view label_i) {
  Put(file_, "=> Help for possible angle restraints around atom " + TNVL_Text::fit(label_i, 20));
}

// n2 and t2 belong to the second atom, n3 and t3 to the third. There is no column for the first,
// so it has to be an atom in its original position.
void Restraints_Writer::Help_Line(std::string_view first, std::string_view second, std::string_view third,
                                  int n2, int n3, const Vec3& t2, const Vec3& t3, float angle, float sigma) {
  Record r;
  r << TNVL_Text::fit(first, 6) << " " << TNVL_Text::fit(second, 6) << " " << TNVL_Text::fit(third, 6) << " ";
  r.I(n2, 3).I(n3, 4).X(1);
  for (float x : t2) r.F(x, 8, 4);
  r.X(1);
  for (float x : t3) r.F(x, 8, 4);
  r.F(angle, 7, 2).F(sigma, 7, 2);
  Put(file_, r);
}

// The vertex is the middle atom of a line: label_i for angle[0], name_b for angle[1] and name_a
// for angle[2]. Angles below ramin are left out. One pair gives up to four lines, because angle[0]
// is offered from both ends if both end atoms qualify.
void Restraints_Writer::Angle(const Angle_Record& p, float ramin) {
  const Vec3 ta = Total_Translation(p.op_a, p.shift_a), tb = Total_Translation(p.op_b, p.shift_b);
  const int na = Reference_Number(p.op_a), nb = Reference_Number(p.op_b);
  const bool vertex_i = p.angle[0] >= ramin;
  // An end atom may come first in a line if it has reference number 1 and no total translation.
  // The number alone is not enough, as a copy moved by a whole cell has the same one. If neither
  // end qualifies, the angle at label_i is not offered.
  const bool a_home = vertex_i && na == 1 && Untranslated(ta);
  const bool b_home = vertex_i && nb == 1 && Untranslated(tb);
  const std::string a_left = TNVL_Text::adjust_left(p.name_a), b_left = TNVL_Text::adjust_left(p.name_b);
  if (p.angle[2] >= ramin) Help_Line(p.label_i, p.name_a, p.name_b, na, nb, ta, tb, p.angle[2], p.sigma[2]);
  if (p.angle[1] >= ramin) Help_Line(p.label_i, p.name_b, p.name_a, nb, na, tb, ta, p.angle[1], p.sigma[1]);
  if (a_home) Help_Line(a_left, p.label_i, p.name_b, 1, nb, ta, tb, p.angle[0], p.sigma[0]);
  if (b_home) Help_Line(b_left, " " + p.label_i, p.name_a, 1, na, tb, ta, p.angle[0], p.sigma[0]);

  // The AFIX candidates under the same conditions and in the same order.
  const std::string code_a = Code(p.op_a, p.shift_a), code_b = Code(p.op_b, p.shift_b);
  const std::string name_a(trim_right(p.name_a)), name_b(trim_right(p.name_b));
  // Builds for example "AFIX", the values, then "O1 Fe1_2.556 O2_3.655". Append removes the
  // trailing blanks before each piece, so the codes join their names and the blank before next
  // separates the atoms.
  auto afix = [](float angle, float sigma, const std::string& atoms, const std::string& code1,
                 const std::string& next, const std::string& code2) {
    Record r;
    r << "AFIX ";
    r.F(angle, 9, 3).F(sigma, 9, 3) << atoms;
    std::string line = r.str();
    Append(line, code1);
    Append(line, " " + next);
    Append(line, code2);
    return line;
  };
  std::vector<std::string> pair;
  if (p.angle[2] >= ramin)
    pair.push_back(afix(p.angle[2], p.sigma[2], "  " + p.label_i + " " + name_a, code_a, name_b, code_b));
  if (p.angle[1] >= ramin)
    pair.push_back(afix(p.angle[1], p.sigma[1], "  " + p.label_i + " " + name_b, code_b, name_a, code_a));
  if (a_home) pair.push_back(afix(p.angle[0], p.sigma[0], " " + name_a + "  " + p.label_i, "", name_b, code_b));
  if (b_home) pair.push_back(afix(p.angle[0], p.sigma[0], " " + name_b + "  " + p.label_i, "", name_a, code_a));
  // An angle offered before with the same atoms and values is dropped: the
  // lines are compared up to the first "_", which opens the first code.
  const bool first_pair = afix_.empty();
  for (const std::string& line : pair) {
    if (!first_pair) {
      // The key includes the "_" itself, so "Fe1_" does not match "Fe11_". What follows it, the
      // first code and the last atom, is not compared. Without a code the key is the whole line up
      // to its trailing blanks.
      const std::size_t u = line.find('_');
      const std::size_t p_len = u == std::string::npos ? TNVL_Text::len_trim(line) : u + 1;
      const std::string_view key = std::string_view(line).substr(0, p_len);
      bool repeat = false;
      for (auto s = afix_.rbegin(); s != afix_.rend() && !repeat; ++s)
        repeat = s->size() >= p_len && std::string_view(*s).substr(0, p_len) == key;
      if (repeat) continue;
    }
    afix_.push_back(line);
  }
}

// Call it last: it closes the file. Bonds and angles that have not been passed in by now do not
// appear in the lists.
bool Restraints_Writer::Finish() {
  auto count = [](std::string_view text, std::size_t n) {
    return std::string(text) + TNVL_Format::I(static_cast<long long>(n), 5);
  };
  Put(file_, "");
  Put(file_, count("=> Total number of independent distances: ", candidates_.size()));
  Put(file_, "   List of possible restraints: ");
  Put(file_, "");
  Put(file_, " At1   At2  ITnum     T1        T2        T3          DIST   SIGMA");
  for (const Candidate& c : candidates_) Put(file_, "  " + std::string(trim_right(c.line)));
  Put(file_, "");
  Put(file_, "   ========================================= ");
  Put(file_, "   List of possible restraints in TNV format ");
  Put(file_, "   ========================================= ");
  Put(file_, "");
  Put(file_, "");
  Put(file_, count("=> Total number of independent distance restraints: ", dfix_.size()));
  for (const std::string& l : dfix_) Put(file_, trim_right(l));
  Put(file_, "");
  Put(file_, count("=> Total number of possible angle restraints: ", afix_.size()));
  for (const std::string& l : afix_) Put(file_, trim_right(l));
  // Closing flushes what is still buffered, so the test has to come after it to notice a full
  // disk. As errors persist, it covers the writes of Distance's and Angle's results too.
  file_.close();
  if (file_.fail()) {
    Set_Geometry_Error(" => Calc_Distances_Angles_Std: writing the restraints file " + name_ + " failed");
    return false;
  }
  return true;
}

}  // namespace TNVL_Geometry_Calc::detail
