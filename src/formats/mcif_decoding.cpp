// The magnetic CIF reader after its pass: the cell, the operator list (each
// operator row decoded into its position and moment parts and combined with
// every centring row), the irreducible representations and propagation
// vectors, and the atoms with their displacements, moments, moment
// constraints and magnetic form-factor codes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "formats/mcif_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"
#include "text/symbol_texts.h"

namespace TNVL_IO_Formats::Detail {

namespace {

namespace CM = TNVL_Crystal_Metrics;
namespace CS = TNVL_Crystallographic_Symmetry;
namespace ST = TNVL_String_Tools;
using TNVL_Math::Mat3i;
using TNVL_Text::trim_right;

constexpr std::size_t npos = std::string::npos;
using Detail::Eight_Pi_Squared;

bool fail(std::string_view message) {
  Set_IO_Formats_Error(message);
  return false;
}

// The moment text of a moment rotation: -x+y,-x,z gives -mx+my,-mx,mz.
std::string moment_text(const Mat3i& m) {
  return CS::Convert_Xyz_To_Mxyz(CS::Get_Operator_Text(m, Vec3{}), true);
}

Mat3i scaled(const Mat3i& m, int s) {
  Mat3i out = m;
  for (auto& row : out)
    for (int& x : row) x *= s;
  return out;
}

// "x,y,z,+1": the position text and the time reversal (+1 or -1) after the
// last comma.
bool split_time_reversal(std::string_view word, std::string& position, int& time) {
  const std::size_t comma = word.rfind(',');
  if (comma == npos) return false;
  position = std::string(word.substr(0, comma));
  return TNVL_Format::Read_List(word.substr(comma + 1), time) && (time == 1 || time == -1);
}

// A rotation of a symmetry operation maps the lattice onto itself: its
// determinant is +1 or -1 (the entries are bounded first, so that the
// determinant cannot overflow).
bool lattice_rotation(const Mat3i& r) {
  for (const auto& row : r)
    for (int x : row)
      if (x < -1000 || x > 1000) return false;
  return std::abs(TNVL_Math_3D::Compute_Determinant_3x3(r)) == 1;
}

// One operator of the list being built: its position and moment parts and
// their texts.
struct Magnetic_Op {
  CS::Sym_Oper_Type position;
  CS::MSym_Oper_Type moment;
  std::string text, moment_text;  // of an operator as listed
  bool centred = false;           // a centring's copy, whose texts are made from its parts
  float tolerance = CS::Exact_Translation_Tolerance;  // of its translation as written
};

// An operator as the file gives it, "x,y,z,t" and, when given, its moment
// part "mx,my,mz" (blanks within dropped). Without a moment part the moment
// rotation is t det(R) R. row is the row as messages quote it.
bool decode_operator(const std::string& xyz, const std::string& moment_part, const std::string& row,
                     Magnetic_Op& op) {
  const std::string word = ST::Remove_Blanks(xyz);
  std::string position;
  int time = 0;
  if (!split_time_reversal(word, position, time))
    return fail(" Error reading the time inversion in line: " + row);
  // Each translation constant is what it stands for: the fraction its
  // digits are rounded or cut from (0.3333 a third), else the number as
  // written (0.2468), allowed its rounding.
  Mat3i rot{}, mrot{};
  Vec3 tr{};
  float uncertainty = 0.0f;
  CS::Read_Written_Operator(position, rot, tr, uncertainty);
  // A translation beyond the reals (a fraction of huge numbers) is unreadable.
  const bool finite = std::isfinite(tr[0]) && std::isfinite(tr[1]) && std::isfinite(tr[2]);
  if (CS::Symmetry_Error_Flag || !lattice_rotation(rot) || !finite)
    return fail(" Error reading the symmetry operator in line: " + row);
  const std::string moment_word = ST::Remove_Blanks(moment_part);
  std::string mtext;
  if (!moment_word.empty()) {
    std::string uvw = moment_word;
    std::replace(uvw.begin(), uvw.end(), 'm', ' ');
    std::replace(uvw.begin(), uvw.end(), 'M', ' ');
    Vec3 unused{};
    CS::Read_Operator_Text(ST::Remove_Blanks(uvw), 1, mrot, unused);
    if (CS::Symmetry_Error_Flag || !lattice_rotation(mrot))
      return fail(" Error reading the symmetry operator in line: " + row);
    mtext = moment_word;
  } else {
    mrot = scaled(rot, TNVL_Math_3D::Compute_Determinant_3x3(rot) * time);
    mtext = moment_text(mrot);
  }
  // Translations in [0, 1), as the group is rebuilt and written: -x+2 is an
  // inversion at the origin, not one off it.
  op.position = {rot, TNVL_Math_General::Reduce_To_Unit_Range(tr)};
  op.moment = {mrot, static_cast<float>(time)};
  op.tolerance = CS::Translation_Tolerance(uncertainty);
  op.text = TNVL_Text::cut(position, CS::MG_Operator_Text_Length);
  op.moment_text = TNVL_Text::cut(mtext, CS::MG_Operator_Text_Length);
  return true;
}

// The operators once each (CS::Held_Once): of operators listed twice (the
// same rotations, time reversal and translation modulo the lattice within
// their roundings) the first is kept.
std::vector<Magnetic_Op> held_once(std::vector<Magnetic_Op> ops) {
  std::vector<CS::Sym_Oper_Type> positions;
  std::vector<CS::MSym_Oper_Type> moments;
  std::vector<float> tolerances;
  for (const Magnetic_Op& op : ops) {
    positions.push_back(op.position);
    moments.push_back(op.moment);
    tolerances.push_back(op.tolerance);
  }
  const std::vector<std::size_t> first = CS::Held_Once(positions, tolerances, moments);
  std::vector<Magnetic_Op> out;
  out.reserve(ops.size());
  for (std::size_t i = 0; i < ops.size(); ++i)
    if (first[i] == i) out.push_back(std::move(ops[i]));
  return out;
}

// A value with its deviation; false when the word is no number, or one
// beyond the range of reals (no writer could give it back).
bool read_number(std::string_view word, float& value, float& deviation) {
  std::array<float, 6> v{}, d{};
  int count = 0;
  ST::Parse_Values_Std(word, v, d, count);
  if (ST::String_Tools_Error_Flag || count != 1 || !std::isfinite(v[0]) || !std::isfinite(d[0])) return false;
  value = v[0];
  deviation = d[0];
  return true;
}

std::string row_error(std::string_view what, std::size_t number, std::string_view reason,
                      std::string_view row) {
  return " Error reading " + std::string(what) + " #" + TNVL_Format::I(static_cast<long long>(number), 4) +
         " -> " + std::string(reason) + ", read: " + std::string(trim_right(row));
}

constexpr std::string_view Number_Reason = "A number cannot be read in this line!";

void set_symbols(Atom_Type& atom, std::string_view t, bool from_type) {
  const auto up = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  const auto low = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  if (t.empty()) return;
  if (t.size() < 2 || std::string_view("1234567890+-").find(t[1]) != npos)
    atom.Chem_Symbol = std::string(1, up(t[0]));
  else
    atom.Chem_Symbol = std::string{up(t[0]), low(t[1])};
  atom.Form_Symbol = from_type ? TNVL_Text::cut(t, 4) : atom.Chem_Symbol;
}

// The values of the free parameters (mx, my, mz) of a moment constraint
// (the components as expressions of them, rows of a) that give the moment
// read: each parameter from the first component that is it alone (times a
// factor), else the component of its name. The constraint "mx,my,-mz" of a
// moment (1,2,3) gives mz = -3: the moment stays (1,2,3), and a moment that
// has the constraint's form is kept as it is read.
Vec3 Constraint_Parameters(const TNVL_Math::Mat3& a, const Vec3& moment) {
  Vec3 p = moment;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const bool alone = a[i][j] != 0.0f && a[i][(j + 1) % 3] == 0.0f && a[i][(j + 2) % 3] == 0.0f;
      if (!alone) continue;
      p[j] = moment[i] / a[i][j];
      break;
    }
  return p;
}

}  // namespace

bool Set_MCIF_Cell(Magnetic_Space_Group_Type& group, const MCIF_Work& work, Cell_Type& cell) {
  if (!group.M_Cell) return true;
  for (std::size_t k = 0; k < 6; ++k)
    if (!work.cell_given[k])
      return fail(" Error reading the magnetic unit cell parameter '" + std::string(Cell_Parameter_Names[k]) +
                  "' -> not given");
  const Vec3 lengths{work.cell[0], work.cell[1], work.cell[2]};
  const Vec3 angles{work.cell[3], work.cell[4], work.cell[5]};
  const Vec3 lengths_std{work.cell_std[0], work.cell_std[1], work.cell_std[2]};
  const Vec3 angles_std{work.cell_std[3], work.cell_std[4], work.cell_std[5]};
  Cell_Type new_cell;
  CM::Set_Cell(lengths, angles, new_cell, std::nullopt, &lengths_std, &angles_std);
  if (CM::Metrics_Error_Flag != 0)
    return fail(" Error reading the magnetic unit cell parameters -> " + CM::Metrics_Error_Message);
  cell = new_cell;
  return true;
}

bool Build_MCIF_Operators(Magnetic_Space_Group_Type& g, const MCIF_Work& work,
                          std::string_view file_name) {
  // Without magnetic operators, those of a structural CIF, as pymatgen and
  // VESTA write a magnetic structure: each with time reversal +1.
  const bool plain = work.operators.rows() == 0 && work.plain_operators.rows() > 0;
  const MCIF_Loop& ops = plain ? work.plain_operators : work.operators;
  const std::size_t n = ops.rows();
  if (n == 0) {
    // Only the first data block is read: a second one may hold the operators.
    if (work.second_block_line > 0)
      return fail(" A second data block starts at line " + TNVL_Format::I(work.second_block_line, 0) +
                  " of the MCIF file " + std::string(trim_right(file_name)) +
                  ": only the first is read, and it provides no symmetry operators");
    return fail(" No symmetry operators have been provided in the MCIF file " + std::string(trim_right(file_name)));
  }
  const int xyz = plain ? ops.column(MCIF_Names::Plain_Operator_Xyz) : ops.column(MCIF_Names::Operator_Xyz);
  if (plain)
    Add_IO_Formats_Warning(" => Warning! The file " + std::string(trim_right(file_name)) + " gives its operators as " +
                           ops.names[static_cast<std::size_t>(xyz)] +
                           ", without time reversal: each is read with time reversal +1");
  // Centrings stated without moment parts and no centring beyond the
  // identity: the operators are the full list.
  const bool full_list = work.centrings_without_moments && work.centrings.rows() < 2;
  const std::size_t c = full_list ? 0 : work.centrings.rows();
  if (full_list) std::cout << "  Decoding symmetry operators 1" << '\n';
  auto too_many = [](std::size_t count) {
    return fail(" => Too many magnetic symmetry operators: " + TNVL_Format::I(static_cast<long long>(count), 0) +
                " (at most " + TNVL_Format::I(Max_Magnetic_Operators, 0) + ")");
  };
  // Copies of operators listed twice are dropped, within a bound of the
  // work that takes.
  const auto most = static_cast<std::size_t>(Max_Magnetic_Operators);
  if (n > most) return too_many(n);
  if (c > most || n * std::max<std::size_t>(c, 1) > 4 * most) return too_many(n * c);
  const int mxmymz = plain ? -1 : ops.column(MCIF_Names::Operator_Moment);
  std::vector<Magnetic_Op> list(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string moment = ops.not_given(i, mxmymz) ? std::string() : ops.text(i, mxmymz);
    const std::string text = ops.text(i, xyz) + (plain ? ",+1" : "");
    if (!decode_operator(text, moment, MCIF_Row_Text(work, ops, i), list[i])) return false;
  }
  // Every centring but the identity (wherever the loop lists it) copies the
  // operators.
  const MCIF_Loop& centrings = work.centrings;
  const int shift_column = centrings.column(MCIF_Names::Centring_Xyz);
  for (std::size_t k = 0; k < c; ++k) {
    std::string position;
    int time = 0;
    if (!split_time_reversal(ST::Remove_Blanks(centrings.text(k, shift_column)), position, time))
      return fail(" Error reading the time inversion in line: " + MCIF_Row_Text(work, centrings, k));
    Mat3i unused{};
    Vec3 shift{};
    float uncertainty = 0.0f;
    CS::Read_Written_Operator(position, unused, shift, uncertainty);
    if (CS::Symmetry_Error_Flag)
      return fail(" Error reading the symmetry operator in line: " + MCIF_Row_Text(work, centrings, k));
    if (time == 1 && Same_Modulo_Lattice(shift, Vec3{})) continue;
    for (std::size_t j = 0; j < n; ++j) {
      const Magnetic_Op& op = list[j];
      Vec3 t = op.position.Translation;
      for (int x = 0; x < 3; ++x) t[x] += shift[x];
      Magnetic_Op copy;
      copy.position = {op.position.Rotation, TNVL_Math_General::Reduce_To_Unit_Range(t)};
      copy.moment = {scaled(op.moment.Rot, time), static_cast<float>(time) * op.moment.Phas};
      copy.centred = true;
      copy.tolerance = std::max(op.tolerance, CS::Translation_Tolerance(uncertainty));
      list.push_back(std::move(copy));
    }
  }
  list = held_once(std::move(list));
  if (list.size() > most) return too_many(list.size());
  const std::size_t total = list.size();
  g.Multip = static_cast<int>(total);
  g.Sym_Op.assign(total, {});
  g.MSym_Op.assign(total, {});
  g.Symop_Text.assign(total, {});
  g.MSymop_Text.assign(total, {});
  for (std::size_t k = 0; k < total; ++k) {
    Magnetic_Op& op = list[k];
    g.Sym_Op[k] = op.position;
    g.MSym_Op[k] = op.moment;
    if (op.centred) {
      g.Symop_Text[k] = CS::Get_Operator_Text(op.position.Rotation, op.position.Translation, CS::MG_Operator_Text_Length);
      g.MSymop_Text[k] = TNVL_Text::cut(moment_text(op.moment.Rot), CS::MG_Operator_Text_Length);
    } else {
      g.Symop_Text[k] = std::move(op.text);
      g.MSymop_Text[k] = std::move(op.moment_text);
    }
  }
  return true;
}

bool Decode_MCIF_Irreps_And_Kvecs(Magnetic_Space_Group_Type& g, const MCIF_Work& work) {
  const MCIF_Loop& irreps = work.irreps;
  const std::size_t ni = irreps.rows();
  g.Num_Irreps = static_cast<int>(ni);
  g.Irrep_Dim.assign(ni, 0);
  g.Small_Irrep_Dim.assign(ni, 0);
  g.Irrep_Modes_Number.assign(ni, 0);
  g.Irrep_Id.assign(ni, {});
  g.Irrep_Direction.assign(ni, {});
  g.Irrep_Action.assign(ni, {});
  const int id = irreps.column({"_irrep_id"});
  const int dim = irreps.column({"_irrep_dimension"});
  const int small = irreps.column({"_small_irrep_dimension", "_irrep_small_dimension"});
  const int direction = irreps.column({"_irrep_direction_type"});
  const int action = irreps.column({"_irrep_action"});
  const int modes = irreps.column({"_irrep_modes_number"});
  auto integer = [&](std::size_t row, int column) {
    int v = 0;
    return column >= 0 && TNVL_Format::Read_List(irreps.text(row, column), v) ? v : 0;
  };
  for (std::size_t i = 0; i < ni; ++i) {
    g.Irrep_Id[i] = TNVL_Text::cut(irreps.text(i, id), CS::MG_Irrep_Id_Length);
    if (g.Irrep_Id[i] == "?") {
      g.Num_Irreps = 0;
      break;
    }
    g.Irrep_Dim[i] = integer(i, dim);
    g.Small_Irrep_Dim[i] = integer(i, small);
    g.Irrep_Modes_Number[i] = integer(i, modes);
    if (direction >= 0) g.Irrep_Direction[i] = TNVL_Text::cut(irreps.text(i, direction), CS::MG_Irrep_Text_Length);
    if (action >= 0) g.Irrep_Action[i] = TNVL_Text::cut(irreps.text(i, action), CS::MG_Irrep_Text_Length);
  }

  // A vector in one column ('0,0,1/2', [1/2 0 0]) or in three. A vector
  // not given ("?", "[? ? ?]", as servers write a placeholder row) is none.
  const MCIF_Loop& kvecs = work.kvecs;
  const int label = kvecs.column(MCIF_Names::Kvec_Label);
  const int one = kvecs.column(MCIF_Names::Kvec_Vector);
  std::array<int, 3> three{};
  for (std::size_t c = 0; c < 3; ++c) three[c] = kvecs.column({MCIF_Names::Kvec_Components[c]});
  g.Kv.clear();
  g.Kv_Label.clear();
  for (std::size_t i = 0; i < kvecs.rows(); ++i) {
    std::string v;
    if (one >= 0) {
      v = kvecs.text(i, one);
    } else {
      for (int c : three) v += kvecs.text(i, c) + ' ';
    }
    // A list whose brackets do not balance cuts the row short: the whole
    // line is quoted.
    if (std::count(v.begin(), v.end(), '[') != std::count(v.begin(), v.end(), ']')) {
      const int line = kvecs.values[i * kvecs.width()].Line;
      const std::string whole = line >= 1 && static_cast<std::size_t>(line) <= work.lines.size()
                                    ? std::string(TNVL_Text::trim(work.lines[static_cast<std::size_t>(line) - 1]))
                                    : MCIF_Row_Text(work, kvecs, i);
      return fail(" Error reading the propagation vector in line: " + whole + " (its [ and ] do not balance)");
    }
    for (char& ch : v)
      if (ch == ',' || ch == '[' || ch == ']') ch = ' ';
    const std::vector<std::string> parts = Detail::CIF_Line_Words(v);
    if (std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return p == "?" || p == "."; })) continue;
    const std::string row = MCIF_Row_Text(work, kvecs, i);
    if (parts.size() != 3) return fail(" Error reading the propagation vector in line: " + row);
    Vec3 k{};
    for (int x = 0; x < 3; ++x) {
      ST::Reset_String_Tools_Error();
      ST::Parse_Fraction_Symbol(parts[x], k[x]);
      if (ST::String_Tools_Error_Flag) return fail(" Error reading the propagation vector in line: " + row);
    }
    g.Kv.push_back(k);
    g.Kv_Label.push_back(TNVL_Text::cut(kvecs.text(i, label), CS::MG_Irrep_Id_Length));
  }
  g.Num_Kv = static_cast<int>(g.Kv.size());
  return true;
}

void Fill_MCIF_Atoms(const Magnetic_Space_Group_Type& group, const MCIF_Work& work,
                     Atom_List_Type& atoms) {
  const MCIF_Loop& sites = work.sites;
  const std::size_t na = sites.rows();
  if (sites.values.empty()) {
    atoms = Atom_List_Type{};
    return;
  }
  // Needed: the label and the coordinates.
  const int label = sites.column({"_atom_site_label", "_magnetic_atom_site_label"});
  const std::array<int, 3> xyz = {sites.column({"_atom_site_fract_x"}), sites.column({"_atom_site_fract_y"}),
                                  sites.column({"_atom_site_fract_z"})};
  constexpr std::array<std::string_view, 4> site_needs = {"_atom_site_label", "_atom_site_fract_x",
                                                          "_atom_site_fract_y", "_atom_site_fract_z"};
  const std::array<int, 4> site_has = {label, xyz[0], xyz[1], xyz[2]};
  for (std::size_t k = 0; k < 4; ++k)
    if (site_has[k] < 0)
      return Set_IO_Formats_Error(" Error reading the asymmetric unit of atoms: the loop has no column " +
                                  std::string(site_needs[k]));
  const int type = sites.column({"_atom_site_type_symbol"});
  const int u_iso = sites.column({"_atom_site_U_iso_or_equiv"});
  const int b_iso = sites.column({"_atom_site_B_iso_or_equiv"});
  const int occupancy = sites.column({"_atom_site_occupancy"});
  const int mult = sites.column({"_atom_site_symmetry_multiplicity"});
  const int wyckoff = sites.column({"_atom_site_Wyckoff_label", "_atom_site_Wyckoff_symbol"});

  const MCIF_Loop& moments = work.moments;
  const int moment_label = moments.column({"_atom_site_moment.label", "_magnetic_atom_site_moment_label"});
  const std::array<int, 3> moment_xyz = {moments.column({"_atom_site_moment.crystalaxis_x"}),
                                         moments.column({"_atom_site_moment.crystalaxis_y"}),
                                         moments.column({"_atom_site_moment.crystalaxis_z"})};
  const int magnitude = moments.column({"_atom_site_moment.spherical_modulus", "_atom_site_moment.magnitude"});
  if (!moments.values.empty()) {
    constexpr std::array<std::string_view, 4> moment_needs = {
        "_atom_site_moment.label", "_atom_site_moment.crystalaxis_x", "_atom_site_moment.crystalaxis_y",
        "_atom_site_moment.crystalaxis_z"};
    const std::array<int, 4> moment_has = {moment_label, moment_xyz[0], moment_xyz[1], moment_xyz[2]};
    for (std::size_t k = 0; k < 4; ++k)
      if (moment_has[k] < 0)
        return Set_IO_Formats_Error(" Error reading the magnetic moments of magnetic atoms: the loop has no column " +
                                    std::string(moment_needs[k]));
  }
  const MCIF_Loop& anisos = work.anisos;
  const int aniso_label = anisos.column({"_atom_site_aniso_label"});
  if (!anisos.values.empty() && aniso_label < 0)
    return Set_IO_Formats_Error(
        " Error reading the anisotropic parameters of atoms: the loop has no column _atom_site_aniso_label");
  const std::array<int, 6> aniso_u = {anisos.column({"_atom_site_aniso_U_11"}), anisos.column({"_atom_site_aniso_U_22"}),
                                      anisos.column({"_atom_site_aniso_U_33"}), anisos.column({"_atom_site_aniso_U_12"}),
                                      anisos.column({"_atom_site_aniso_U_13"}), anisos.column({"_atom_site_aniso_U_23"})};

  TNVL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(na), atoms);
  for (std::size_t i = 0; i < na; ++i) {
    const std::string row_text = MCIF_Row_Text(work, sites, i);
    auto number_error = [&] { Set_IO_Formats_Error(row_error("atom", i + 1, Number_Reason, row_text)); };
    Atom_Type& atom = atoms.Atoms[i];
    // Moments, constraints and displacements name their atom by its whole
    // label: a label is kept whole or the file refused.
    if (sites.text(i, label).size() > TNVL_Atom_TypeDef::Label_Length)
      return Set_IO_Formats_Error(" Error reading the asymmetric unit of atoms: the label " + sites.text(i, label) +
                                  " is longer than " + TNVL_Format::I(static_cast<long long>(TNVL_Atom_TypeDef::Label_Length), 0) +
                                  " characters");
    atom.Label = sites.text(i, label);
    // A type symbol not given: the symbols of the label.
    if (!sites.not_given(i, type)) set_symbols(atom, sites.text(i, type), true);
    else set_symbols(atom, atom.Label, false);
    for (int x = 0; x < 3; ++x)
      if (!read_number(sites.text(i, xyz[x]), atom.Position[x], atom.Position_Std[x])) return number_error();
    // An optional number: absent or not given keeps the default.
    auto optional = [&](int column, float& value, float& deviation) {
      if (sites.not_given(i, column)) return 0;
      return read_number(sites.text(i, column), value, deviation) ? 1 : -1;
    };
    float u = 0, u_std = 0;
    int given = optional(u_iso, u, u_std);
    if (given < 0) return number_error();
    if (given > 0) {
      atom.Ueq = u;
      atom.Biso = Eight_Pi_Squared * u;
      atom.Biso_Std = Eight_Pi_Squared * u_std;
    } else {
      float b = 0, b_std = 0;
      given = optional(b_iso, b, b_std);
      if (given < 0) return number_error();
      atom.Ueq = b / Eight_Pi_Squared;
      atom.Biso = b;
      atom.Biso_Std = b_std;
    }
    atom.Aniso_Kind = "u_ij";
    atom.Occ = 1.0f;
    atom.Occ_Std = 0.0f;
    if (optional(occupancy, atom.Occ, atom.Occ_Std) < 0) return number_error();
    int m = 0;
    if (!sites.not_given(i, mult)) {
      if (!TNVL_Format::Read_List(sites.text(i, mult), m)) return number_error();
    } else {
      std::vector<Vec3> orbit;
      CS::Get_Orbit_Mag(atom.Position, group, m, orbit);
    }
    atom.Mult = m;
    // The deviation is weighted as the occupancy.
    const float multiplicity = static_cast<float>(std::max(group.Multip, 1));
    atom.Occ = atom.Occ * static_cast<float>(m) / multiplicity;
    atom.Occ_Std = atom.Occ_Std * static_cast<float>(m) / multiplicity;
    const std::string letter = sites.text(i, wyckoff);
    if (!sites.not_given(i, wyckoff) && !letter.empty()) atom.Site_Letter = letter.substr(0, 1);
  }

  for (std::size_t r = 0; r < anisos.rows(); ++r) {
    const std::string name = anisos.text(r, aniso_label);
    for (Atom_Type& atom : atoms.Atoms) {
      if (atom.Thermal_Type == "aniso" || atom.Label != name) continue;
      for (int k = 0; k < 6; ++k) {
        if (anisos.not_given(r, aniso_u[k])) continue;
        if (!read_number(anisos.text(r, aniso_u[k]), atom.Aniso[k], atom.Aniso_Std[k]))
          return Set_IO_Formats_Error(
              row_error("anisotropic parameters", r + 1, Number_Reason, MCIF_Row_Text(work, anisos, r)));
      }
      atom.Thermal_Type = "aniso";
      atom.Biso = 0.0f;
      atom.Biso_Std = 0.0f;
    }
  }

  for (std::size_t r = 0; r < moments.rows(); ++r) {
    const std::string name = moments.text(r, moment_label);
    for (Atom_Type& atom : atoms.Atoms) {
      if (atom.Label != name) continue;
      auto number_error = [&] {
        Set_IO_Formats_Error(row_error("magnetic moment", r + 1, Number_Reason, MCIF_Row_Text(work, moments, r)));
      };
      for (int x = 0; x < 3; ++x)
        if (!read_number(moments.text(r, moment_xyz[x]), atom.Moment_Components[x], atom.Moment_Std[x]))
          return number_error();
      // A magnitude not given (no column, "?" or "."): 99.
      float value = 99.0f, unused = 0;
      if (!moments.not_given(r, magnitude) && !read_number(moments.text(r, magnitude), value, unused))
        return number_error();
      atom.Moment = value;
    }
  }

  for (const MCIF_Constraint& row : work.constraints) {
    // "mx,0,mz": every "m" a blank, then the three expressions.
    std::string c = row.constraint;
    std::replace(c.begin(), c.end(), 'm', ' ');
    std::replace(c.begin(), c.end(), 'M', ' ');
    TNVL_Math::Mat3 a{};
    if (!c.empty()) ST::Parse_Symbol_Matrix(ST::Remove_Blanks(c), a, "xyz");
    if (c.empty() || ST::String_Tools_Error_Flag)
      return Set_IO_Formats_Error(" Error reading the moment constraints in line: " + row.row);
    for (Atom_Type& atom : atoms.Atoms) {
      if (atom.Label != row.label) continue;
      const Vec3 p = Constraint_Parameters(a, atom.Moment_Components);
      for (int x = 0; x < 3; ++x) atom.Moment_Components[x] = (a[x][0] * p[0] + a[x][1] * p[1]) + a[x][2] * p[2];
      atom.Info = TNVL_Text::cut(row.row, 80);
      atom.Moment = 99.0f;
      break;
    }
  }

  // The magnetic form-factor symbol of an atom type, from the column that
  // names it.
  const MCIF_Loop& types = work.types;
  const int type_symbol = types.column({"_atom_type_symbol"});
  int form_factor = -1;
  for (std::size_t k = 0; k < types.names.size() && form_factor < 0; ++k)
    if (CIF_Name_Key(types.names[k]).find("form_factor") != npos) form_factor = static_cast<int>(k);
  for (std::size_t r = 0; form_factor >= 0 && r < types.rows(); ++r) {
    const std::string symbol = types.text(r, type_symbol), form = types.text(r, form_factor);
    for (Atom_Type& atom : atoms.Atoms) {
      if (atom.Chem_Symbol != symbol) continue;
      atom.Form_Symbol = TNVL_Text::cut(form, 4);
      if (form != ".") atom.Moment = 99.0f;
    }
  }

  TNVL_Element_Tables::Set_Magnetic_Form_Tables();
  const auto& table = TNVL_Element_Tables::Magnetic_Form_Table_1;
  for (Atom_Type& atom : atoms.Atoms) {
    const std::string code = TNVL_Text::cut(TNVL_Element_Tables::Get_Magnetic_Form_Code(atom.Form_Symbol), 4);
    for (std::size_t k = 0; k < table.size() && k < 120; ++k) {
      if (table[k].Code != code) continue;
      atom.Aux_Ints[1] = static_cast<int>(k) + 1;
      atom.Form_Symbol = code;
      break;
    }
  }
}

}  // namespace TNVL_IO_Formats::Detail
