// Groups in non-conventional settings: the change of setting into any cell
// and origin (real rotations), its generalised Hall symbol, and the copy of
// such a group back into a Space_Group_Type when its rotations are integral.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/setting_change_support.h"
#include "symmetry/subgroups_and_settings.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/fraction_texts.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

namespace SC = Setting_Change;

// Carries a space group into a cell with real rotation coefficients and, when those coefficients
// are whole numbers, copies the result back to the integer type. Setting_Change_NonConv transforms
// the lattice, the reduced operators and the inversion separately, then rebuilds the full list
// from them as reduced operators, inversion images and centring copies. That order matters, since
// the generators are picked from the operator texts by position. Get_Generalised_Hall_Symbol reads
// those texts back into operators and names each one. Both group-producing functions clear their
// output first, so a failure leaves an empty group.
constexpr float Integral_Tolerance = 0.005f;

// The order code of a rotation from its trace and determinant, for a
// generator whose element has no symbol.
int order_code(const Mat3i& r) {
  const int d = TNVL_Math_3D::Compute_Determinant_3x3(r);
  const int t = TNVL_Math_General::Compute_Trace(r);
  // Code 0 means no crystallographic rotation; the trace test also keeps t + 3 within 0..6, the
  // range of the tables below.
  if (t < -3 || t > 3 || (d != 1 && d != -1)) return 0;
  constexpr int proper[7] = {0, 0, 2, 3, 4, 6, 1};     // traces -3..3
  // A mirror diag(1,1,-1) has determinant -1 and trace 1, so index 4 gives -2.
  constexpr int improper[7] = {-1, -6, -4, -3, -2, 0, 0};
  return d == 1 ? proper[t + 3] : improper[t + 3];
}

// The element text of one generator in the generalised Hall symbol:
// "3(0,0,1/3)" for a screw or glide, "3" or "m" for a rotation or mirror.
std::string element_part(const Mat3i& r, const Vec3& t) {
  std::string s(TNVL_Text::trim(Get_Symmetry_Element_Symbol(r, t, 80)));
  if (s.empty()) {
    // The code is padded to two characters, so a threefold axis gives "3 []" and its improper
    // counterpart "-3[]".
    std::string code = std::to_string(order_code(r));
    code.resize(std::max<std::size_t>(code.size(), 2), ' ');
    return code + "[]";
  }
  // A parenthesis closes the screw or glide vector; what follows it is dropped. The sense sign '+'
  // becomes a blank and goes out with the other blanks, so "3+ (0,0,1/3) 0,0,z" becomes
  // "3(0,0,1/3)".
  if (const std::size_t close = s.find(')'); close != std::string::npos) {
    s.erase(close + 1);
    if (const std::size_t plus = s.find('+'); plus != std::string::npos) s[plus] = ' ';
    return TNVL_String_Tools::Remove_Blanks(s);
  }
  // Without a vector, the text from the first blank on is dropped, then the '+': "3+ 0,0,z"
  // becomes "3". A '-' sense sign stays.
  if (const std::size_t blank = s.find(' '); blank != std::string::npos) s.erase(blank);
  if (const std::size_t plus = s.find('+'); plus != std::string::npos) s.erase(plus);
  return s;
}

}  // namespace

void Copy_NS_Space_Group(const NS_Space_Group_Type& source, Space_Group_Type& destination) {
  destination = Space_Group_Type{};
  destination.Asym_Unit = {};
  Reset_Symmetry_Error();
  const int n = std::max(source.Multiplicity, 0);
  // The list must hold at least Multiplicity operators, or the loops over n would read past its
  // end. Operators beyond n are not copied.
  bool integral = static_cast<int>(source.Sym_Ops.size()) >= n;
  for (int k = 0; k < n && integral; ++k)
    for (const auto& row : source.Sym_Ops[k].Rotation)
      for (float r : row)
        if (std::fabs(r - static_cast<float>(TNVL_Math_General::nint(r))) > Integral_Tolerance) integral = false;
  if (!integral) {
    Set_Symmetry_Error("No copy was possible for SpgN to Spg ");
    return;
  }
  Space_Group_Type& d = destination;
  d.Group_Number = source.Group_Number;
  d.HM_Symbol = source.HM_Symbol;
  d.Hall_Symbol = source.Hall_Symbol;
  d.Gen_Hall_Symbol = source.Gen_Hall_Symbol;
  d.Crystal_System = source.Crystal_System;
  d.Laue_Class = source.Laue_Class;
  d.Point_Group = source.Point_Group;
  d.Setting_Choice = source.Setting_Choice;
  d.Setting_Type = source.Setting_Type;
  d.Lattice_Letter = source.Lattice_Letter;
  d.Lattice_Symbol = source.Lattice_Symbol;
  d.Num_Lattice_Points = source.Num_Lattice_Points;
  d.Centring_Vectors = source.Centring_Vectors;
  d.Centring_Text = source.Centring_Text;
  d.Centric_Text = source.Centric_Text;
  d.Centric_Code = source.Centric_Code;
  d.Centre_Of_Symmetry = source.Centre_Of_Symmetry;
  d.Num_Reduced_Ops = source.Num_Reduced_Ops;
  d.Multiplicity = source.Multiplicity;
  d.Num_Generators = source.Num_Generators;
  d.Sym_Op_Texts = source.Sym_Op_Texts;
  d.Sym_Ops.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    // Rounding, not truncation, is needed here: 0.997 has passed the test and must become 1, not
    // 0.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) d.Sym_Ops[k].Rotation[i][j] = TNVL_Math_General::nint(source.Sym_Ops[k].Rotation[i][j]);
    d.Sym_Ops[k].Translation = source.Sym_Ops[k].Translation;
  }
}

// Entry 0 of the generators supplies only the lattice; the entries after it are operator texts.
// The result is the lattice, the elements in the order given, then an inversion off the origin,
// cut to length.
std::string Get_Generalised_Hall_Symbol(std::span<const std::string> generators, int count,
                                        std::size_t length) {
  count = std::clamp(count, 0, static_cast<int>(generators.size()));
  if (count == 0) return {};
  // The lattice part: a centric lattice symbol first, else a plain letter.
  std::string lattice;
  // The signed forms are tried first because "-P" also contains "P", and the plain search would
  // lose the sign. The first match in the order of this list wins, whatever its place in the text.
  for (std::string_view part : {"-I", "-A", "-B", "-C", "-R", "-F", "-Z", "-P"})
    if (lattice.empty() && generators[0].find(part) != std::string::npos) lattice = part;
  for (std::string_view part : {"I", "A", "B", "C", "R", "F", "P", "Z"})
    if (lattice.empty() && generators[0].find(part) != std::string::npos) lattice = part;
  const char letter = lattice.empty() ? ' ' : lattice.back();

  std::vector<Sym_Oper_Type> ops;
  for (int k = 1; k < count; ++k) {
    Sym_Oper_Type op;
    Read_Operator_Text(generators[k], 1, op.Rotation, op.Translation);
    ops.push_back(op);
  }
  std::string centre;
  const Mat3i minus_identity = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  const auto inversion = std::find_if(ops.begin(), ops.end(),
                                      [&](const Sym_Oper_Type& op) { return op.Rotation == minus_identity; });
  if (inversion != ops.end()) {
    const Vec3& t = inversion->Translation;
    // An inversion x -> t - x has its centre at t/2. With t near zero it is written as the sign
    // before the lattice letter; with t = (1/2,0,0) it becomes a "-1" entry with the centre
    // (1/4,0,0).
    if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) < 2.0e-4f)
      lattice = std::string("-") + letter;
    else
      centre = "-1" + TNVL_String_Tools::Format_Vector_Fractions(Vec3{0.5f * t[0], 0.5f * t[1], 0.5f * t[2]}, 40);
    // Removed so that the loop below does not write the inversion a second time as an ordinary
    // element.
    ops.erase(inversion);
  }
  std::string symbol = lattice;
  for (const Sym_Oper_Type& op : ops)
    symbol = std::string(TNVL_Text::trim_right(symbol)) + " " +
             std::string(TNVL_Text::trim_right(element_part(op.Rotation, op.Translation)));
  if (!centre.empty()) symbol = std::string(TNVL_Text::trim_right(symbol)) + " " + centre;
  return TNVL_Text::cut(TNVL_Text::trim_right(symbol), length);
}

void Setting_Change_NonConv(const Mat3& matrix, const Vec3& origin, const Space_Group_Type& group,
                            NS_Space_Group_Type& new_group, std::optional<std::string_view> convention) {
  new_group = NS_Space_Group_Type{};
  Reset_Symmetry_Error();
  const float det = TNVL_Math_3D::Compute_Determinant_3x3(matrix);
  const std::string setting = Get_Transformation_Text(matrix, origin, convention, 180) + " det: " +
                              TNVL_Format::F(det, 6, 2);
  const std::string compact_hm = TNVL_String_Tools::Remove_Blanks(group.HM_Symbol);

  const Mat3 p = SC::Axes_Matrix(matrix, convention);
  const Mat3 unit = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Only the axes are compared, so a pure origin shift still counts as unit and keeps the
  // Hermann-Mauguin symbol.
  const bool unit_matrix = TNVL_Math_General::Are_Matrices_Equal(p, unit, 3);
  Mat3 q;
  if (!SC::Inverse_Axes(p, q, "Setting_Change_NonConv")) return;

  // The lattice of the new cell, left in the lattice work data.
  std::vector<Vec3> vectors;
  int n = 0;
  char letter = SC::New_Cell_Lattice(q, SC::Centring_Of(group), det, vectors, n);
  // Centring vectors of no conventional lattice (a tripled cell) are kept as
  // such: a primitive lattice would lose them.
  if (letter == 'P' && n > 0) letter = 'Z';
  // The result comes back through the shared Work_ variables, which are read further down for the
  // points, the vectors and the centring text; nothing in between may set another lattice.
  Set_Lattice_From_Letter(std::string(1, letter), n, vectors);
  const int points = std::clamp(Work_Num_Lattice_Points, 1, Max_Lattice_Points);

  // The reduced operators, their rotations as reals.
  std::vector<NS_Sym_Oper_Type> ops;
  // The identity is entered directly and the loop starts at 1, so operator 0 of the group must be
  // its identity.
  ops.push_back(NS_Sym_Oper_Type{unit, Vec3{}});
  const int nr = std::min<int>(group.Num_Reduced_Ops, static_cast<int>(group.Sym_Ops.size()));
  for (int k = 1; k < nr; ++k) {
    const Sym_Oper_Type& op = group.Sym_Ops[k];
    NS_Sym_Oper_Type carried{SC::New_Rotation(q, op.Rotation, p),
                             SC::New_Translation(q, op.Rotation, op.Translation, origin)};
    // Only rotations are compared: of two operators with the same rotation the first stays, with
    // its translation. Hence r can be smaller than nr.
    const bool known = std::any_of(ops.begin(), ops.end(), [&](const NS_Sym_Oper_Type& o) {
      return TNVL_Math_General::Are_Matrices_Equal(o.Rotation, carried.Rotation, 3);
    });
    if (!known) ops.push_back(carried);
  }
  const int r = static_cast<int>(ops.size());

  // The centre of symmetry: the old inversion carried over.
  int centric = group.Centric_Code;
  Vec3 centre = group.Centre_Of_Symmetry;
  // The operator right after the reduced ones is taken as the inversion, the same layout as the
  // list built below. If the list ends before it, the old code and centre stay.
  if (centric != 1 && nr < static_cast<int>(group.Sym_Ops.size())) {
    const Sym_Oper_Type& inv = group.Sym_Ops[nr];
    const Vec3 t = SC::New_Translation(q, inv.Rotation, inv.Translation, origin);
    // A carried translation (1/2,0,0) gives code 0 with the centre at (1/4,0,0); one near zero
    // gives code 2, centred at the origin.
    if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) > 6.0e-4f) {
      centric = 0;
      centre = {0.5f * t[0], 0.5f * t[1], 0.5f * t[2]};
    } else {
      centric = 2;
      centre = {};
    }
  }
  const int f = centric == 1 ? 1 : 2;

  NS_Space_Group_Type& g = new_group;
  g.Num_Reduced_Ops = r;
  // Four reduced operators in a centric group with two lattice points give 2 * 4 * 2 = 16, the
  // length the list reaches below.
  g.Multiplicity = f * r * points;
  g.Num_Lattice_Points = points;
  g.Centring_Vectors.assign(Work_Lattice_Vectors.begin(), Work_Lattice_Vectors.begin() + points);
  g.Lattice_Letter = std::string(1, letter);
  g.Lattice_Symbol = (group.Lattice_Symbol.empty() ? std::string(" ") : group.Lattice_Symbol.substr(0, 1)) + letter;
  g.Crystal_System = group.Crystal_System;
  g.Setting_Type = TNVL_Text::cut(setting, SG_Setting_Type_Length);
  if (Work_Lattice_Index >= 1 && Work_Lattice_Index <= 8)
    g.Centring_Text = std::string(Centring_Texts[Work_Lattice_Index - 1]);
  g.Centric_Code = centric;
  g.Centre_Of_Symmetry = centre;
  g.Centric_Text = centric == 1 ? "Acentric"
                                : "Centric, -1 at " + TNVL_String_Tools::Format_Vector_Fractions(centre, 40);
  g.Num_Generators = group.Num_Generators;
  g.Point_Group = group.Point_Group;
  g.Laue_Class = group.Laue_Class;
  g.Group_Number = group.Group_Number;

  // The full list: the inversion images, then the copies by each centring vector.
  if (centric != 1) {
    for (int k = 0; k < r; ++k) {
      NS_Sym_Oper_Type o;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) o.Rotation[i][j] = -ops[k].Rotation[i][j];
      // The inversion through c takes (W, t) to (-W, 2c - t). With c = (1/4,0,0) and t = (0,0,1/2)
      // the translation is (1/2,0,-1/2) before reduction.
      o.Translation = SC::Reduced(Vec3{2.0f * centre[0] - ops[k].Translation[0],
                                       2.0f * centre[1] - ops[k].Translation[1],
                                       2.0f * centre[2] - ops[k].Translation[2]});
      ops.push_back(o);
    }
  }
  const int e = f * r;
  // Starts at 1 because the first e operators already stand for lattice point 0.
  for (int i = 1; i < points; ++i) {
    const Vec3& c = g.Centring_Vectors[i];
    for (int k = 0; k < e; ++k) {
      // Taken as a copy, since push_back may move the storage of ops.
      NS_Sym_Oper_Type o = ops[k];
      o.Translation = SC::Reduced(Vec3{o.Translation[0] + c[0], o.Translation[1] + c[1], o.Translation[2] + c[2]});
      ops.push_back(o);
    }
  }
  g.Sym_Ops = std::move(ops);
  g.Sym_Op_Texts.resize(g.Sym_Ops.size());
  for (std::size_t k = 0; k < g.Sym_Ops.size(); ++k)
    g.Sym_Op_Texts[k] = Get_Real_Operator_Text(g.Sym_Ops[k].Rotation, g.Sym_Ops[k].Translation, Operator_Text_Length);

  // Symbols that say where the group came from.
  g.Hall_Symbol = TNVL_Text::cut("From:" + std::string(TNVL_Text::trim_right(group.Hall_Symbol)), SG_Hall_Symbol_Length);
  g.HM_Symbol = TNVL_Text::cut("From:" + std::string(TNVL_Text::trim_right(group.HM_Symbol)), SG_HM_Symbol_Length);
  // With unchanged axes the symbol keeps its name, without blanks or "From:". A group numbered 0
  // gets the prefix on the blank-free form.
  if (unit_matrix)
    g.HM_Symbol = TNVL_Text::cut(compact_hm, SG_HM_Symbol_Length);
  else if (group.Group_Number == 0)
    g.HM_Symbol = TNVL_Text::cut("From:" + compact_hm, SG_HM_Symbol_Length);

  // Generators of the generalised Hall symbol: the lattice (centric at the
  // origin or not), the inversion off the origin, and one or two reduced
  // operators (a group of one reduced operator has none to give).
  std::vector<std::string> generators = {centric == 2 ? std::string("-") + letter : std::string(1, letter)};
  // Index r is the inversion image of the identity, (-1, 2c), because the images follow the r
  // reduced operators.
  if (centric == 0) generators.push_back(g.Sym_Op_Texts[r]);
  if (r >= 2) generators.push_back(g.Sym_Op_Texts[1]);
  // Three reduced operators need no second generator: the identity, a threefold rotation and its
  // square all follow from operator 1.
  if (r >= 4) generators.push_back(g.Sym_Op_Texts[2]);
  g.Gen_Hall_Symbol = Get_Generalised_Hall_Symbol(generators, static_cast<int>(generators.size()));
}

}  // namespace TNVL_Crystallographic_Symmetry
