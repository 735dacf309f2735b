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
using TNVL_Text::adjust_left;
using TNVL_Text::trim_right;

constexpr std::size_t npos = std::string::npos;
constexpr float Eight_Pi_Squared = 78.95683f;

bool fail(std::string_view message) {
  Set_IO_Formats_Error(message);
  return false;
}

// The words of a row as CIF values (quoted ones without their quotes).
std::vector<std::string> words_of(std::string_view row) { return Detail::CIF_Line_Words(row); }

// The row without its first word, left-adjusted.
std::string without_identifier(std::string_view row) {
  std::string rest = adjust_left(row);
  ST::Cut_First_Word(rest);
  return rest;
}

std::string first_word(std::string_view text) {
  const std::string t = adjust_left(text);
  return t.substr(0, t.find(' '));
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

// One operator row: identifier, "x,y,z,t", optionally "mx,my,mz". Without a
// moment part the moment rotation is t det(R) R.
bool decode_operator(const std::string& row, Magnetic_Space_Group_Type& g, std::size_t k) {
  const std::string rest = without_identifier(row);
  const std::string word = first_word(rest);
  std::string position;
  int time = 0;
  if (!split_time_reversal(word, position, time))
    return fail(" Error reading the time inversion in line: " + row);
  Mat3i rot{}, mrot{};
  Vec3 tr{};
  CS::Read_Operator_Text(position, 1, rot, tr);
  // A translation beyond the reals (a fraction of huge numbers) is unreadable.
  const bool finite = std::isfinite(tr[0]) && std::isfinite(tr[1]) && std::isfinite(tr[2]);
  if (CS::Symmetry_Error_Flag || !lattice_rotation(rot) || !finite)
    return fail(" Error reading the symmetry operator in line: " + row);
  std::string after = rest.substr(std::min(rest.size(), word.size()));
  const std::string moment_word = first_word(after);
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
  g.Sym_Op[k] = {rot, TNVL_Math_General::Reduce_To_Unit_Range(tr)};
  g.MSym_Op[k] = {mrot, static_cast<float>(time)};
  g.Symop_Text[k] = TNVL_Text::cut(position, CS::MG_Operator_Text_Length);
  g.MSymop_Text[k] = TNVL_Text::cut(mtext, CS::MG_Operator_Text_Length);
  return true;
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

bool unknown(std::string_view word) { return word == "?" || word == "."; }

// Columns (1-based, 0 absent) of the fields, each listed with its accepted
// names; a header takes the first field whose name it contains, names
// compared as CIF names are.
template <std::size_t N>
std::array<int, N> columns(const std::vector<std::string>& headers,
                           const std::array<std::vector<std::string_view>, N>& fields) {
  std::array<int, N> out{};
  for (std::size_t j = 1; j < headers.size(); ++j) {
    const std::string name = CIF_Name_Key(first_word(headers[j]));
    bool found = false;
    for (std::size_t f = 0; f < N && !found; ++f)
      for (std::string_view candidate : fields[f])
        if (name.find(CIF_Name_Key(candidate)) != npos) {
          out[f] = static_cast<int>(j) + 1;
          found = true;
          break;
        }
  }
  return out;
}

std::string row_error(std::string_view what, std::size_t number, std::string_view reason,
                      std::string_view row) {
  return " Error reading " + std::string(what) + " #" + TNVL_Format::I(static_cast<long long>(number), 4) +
         " -> " + std::string(reason) + ", read: " + std::string(trim_right(row));
}

constexpr std::string_view Count_Reason = "The number of itemes expected for this line is not correct!";
constexpr std::string_view Number_Reason = "A number cannot be read in this line!";

// Word of a column (1-based); blank when the column is absent.
std::string word_at(const std::vector<std::string>& words, int column) {
  return column > 0 && column <= static_cast<int>(words.size()) ? words[column - 1] : std::string();
}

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
  const std::string no_operators =
      " No symmetry operators have been provided in the MCIF file " + std::string(trim_right(file_name));
  if (work.first_rows.empty() && work.second_rows.empty()) return fail(no_operators);
  // Centrings stated without moment parts and no centring beyond the
  // identity: the operators are the first family's full list.
  const bool full_list = work.centring_without_moments && work.centring_rows.size() < 2;
  const std::vector<std::string>& rows =
      full_list || work.second_rows.empty() ? work.first_rows : work.second_rows;
  if (rows.empty()) return fail(no_operators);
  const std::size_t n = rows.size();
  const std::size_t c = full_list ? 0 : work.centring_rows.size();
  if (full_list) std::cout << "  Decoding symmetry operators 1" << '\n';
  const std::size_t total = c > 0 ? n * c : n;
  if (total > static_cast<std::size_t>(Max_Magnetic_Operators))
    return fail(" => Too many magnetic symmetry operators: " + TNVL_Format::I(static_cast<long long>(total), 0) +
                " (at most " + TNVL_Format::I(Max_Magnetic_Operators, 0) + ")");
  g.Multip = static_cast<int>(total);
  g.Sym_Op.assign(total, {});
  g.MSym_Op.assign(total, {});
  g.Symop_Text.assign(total, {});
  g.MSymop_Text.assign(total, {});
  for (std::size_t i = 0; i < n; ++i)
    if (!decode_operator(rows[i], g, i)) return false;
  for (std::size_t k = 1; k < c; ++k) {
    const std::string& row = work.centring_rows[k];
    std::string position;
    int time = 0;
    if (!split_time_reversal(first_word(without_identifier(row)), position, time))
      return fail(" Error reading the time inversion in line: " + row);
    Mat3i unused{};
    Vec3 shift{};
    CS::Read_Operator_Text(position, 1, unused, shift);
    if (CS::Symmetry_Error_Flag) return fail(" Error reading the symmetry operator in line: " + row);
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t m = n * k + j;
      Vec3 t = g.Sym_Op[j].Translation;
      for (int x = 0; x < 3; ++x) t[x] += shift[x];
      g.Sym_Op[m] = {g.Sym_Op[j].Rotation, TNVL_Math_General::Reduce_To_Unit_Range(t)};
      g.MSym_Op[m] = {scaled(g.MSym_Op[j].Rot, time), static_cast<float>(time) * g.MSym_Op[j].Phas};
      g.Symop_Text[m] = CS::Get_Operator_Text(g.Sym_Op[m].Rotation, g.Sym_Op[m].Translation,
                                              CS::MG_Operator_Text_Length);
      g.MSymop_Text[m] = TNVL_Text::cut(moment_text(g.MSym_Op[m].Rot), CS::MG_Operator_Text_Length);
    }
  }
  return true;
}

bool Decode_MCIF_Irreps_And_Kvecs(Magnetic_Space_Group_Type& g, const MCIF_Work& work) {
  const std::size_t ni = work.irrep_rows.size();
  g.Num_Irreps = static_cast<int>(ni);
  g.Irrep_Dim.assign(ni, 0);
  g.Small_Irrep_Dim.assign(ni, 0);
  g.Irrep_Modes_Number.assign(ni, 0);
  g.Irrep_Id.assign(ni, {});
  g.Irrep_Direction.assign(ni, {});
  g.Irrep_Action.assign(ni, {});
  const auto& col = work.irrep_columns;
  auto integer = [](const std::string& w) {
    int v = 0;
    return TNVL_Format::Read_List(w, v) ? v : 0;
  };
  for (std::size_t i = 0; i < ni; ++i) {
    const std::vector<std::string> w = words_of(work.irrep_rows[i]);
    g.Irrep_Id[i] = TNVL_Text::cut(word_at(w, 1), CS::MG_Irrep_Id_Length);
    if (g.Irrep_Id[i] == "?") {
      g.Num_Irreps = 0;
      break;
    }
    if (col[1]) g.Irrep_Dim[i] = integer(word_at(w, col[1]));
    if (col[2]) g.Small_Irrep_Dim[i] = integer(word_at(w, col[2]));
    if (col[5]) g.Irrep_Modes_Number[i] = integer(word_at(w, col[5]));
    if (col[3]) g.Irrep_Direction[i] = TNVL_Text::cut(word_at(w, col[3]), CS::MG_Irrep_Text_Length);
    if (col[4]) g.Irrep_Action[i] = TNVL_Text::cut(word_at(w, col[4]), CS::MG_Irrep_Text_Length);
  }

  const std::size_t nk = work.kvec_loop ? work.kvec_rows.size() : 0;
  g.Num_Kv = static_cast<int>(nk);
  g.Kv.assign(nk, Vec3{});
  g.Kv_Label.assign(nk, {});
  for (std::size_t i = 0; i < nk; ++i) {
    const std::string& row = work.kvec_rows[i];
    g.Kv_Label[i] = TNVL_Text::cut(first_word(row), CS::MG_Irrep_Id_Length);
    std::string v(TNVL_Text::trim(without_identifier(row)));
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    std::replace(v.begin(), v.end(), ',', ' ');
    const std::vector<std::string> parts = words_of(v);
    if (parts.size() != 3) return fail(" Error reading the propagation vector in line: " + row);
    for (int x = 0; x < 3; ++x) {
      ST::Reset_String_Tools_Error();
      ST::Parse_Fraction_Symbol(parts[x], g.Kv[i][x]);
      if (ST::String_Tools_Error_Flag) return fail(" Error reading the propagation vector in line: " + row);
    }
  }
  return true;
}

void Fill_MCIF_Atoms(const Magnetic_Space_Group_Type& group, const MCIF_Work& work,
                     Atom_List_Type& atoms) {
  const std::size_t na = work.site_rows.size();
  if (na == 0) {
    atoms = Atom_List_Type{};
    return;
  }
  enum { Type, X, Y, Z, U_Iso, B_Iso, Occ, Mult, Wyckoff, Symmform };
  const auto site = columns<10>(
      work.site_names,
      {{{"_atom_site_type_symbol"}, {"_atom_site_fract_x"}, {"_atom_site_fract_y"},
        {"_atom_site_fract_z"}, {"_atom_site_u_iso_or_equiv"}, {"_atom_site_b_iso_or_equiv"},
        {"_atom_site_occupancy"}, {"_atom_site_symmetry_multiplicity"},
        {"_atom_site_wyckoff_label", "_atom_site_wyckoff_symbol"}, {"_atom_site_fract_symmform"}}});
  if (!site[X] || !site[Y] || !site[Z]) {
    Set_IO_Formats_Error(" Error reading the asymmetric unit of atoms");
    return;
  }
  const auto moment = columns<7>(
      work.moment_names,
      {{{"_atom_site_moment_crystalaxis_x"},
        {"_atom_site_moment_crystalaxis_y"},
        {"_atom_site_moment_crystalaxis_z"},
        {"_atom_site_moment_symmform"},
        {"_atom_site_moment_spherical_modulus", "_atom_site_moment_magnitude"},
        {"_atom_site_moment_spherical_azimuthal"},
        {"_atom_site_moment_spherical_polar"}}});
  if (!work.moment_rows.empty() && (!moment[0] || !moment[1] || !moment[2])) {
    Set_IO_Formats_Error(" Error reading the magnetic moments of magnetic atoms");
    return;
  }
  const auto aniso = columns<7>(
      work.aniso_names,
      {{{"_atom_site_aniso_type_symbol"}, {"_atom_site_aniso_u_11"}, {"_atom_site_aniso_u_22"},
        {"_atom_site_aniso_u_33"}, {"_atom_site_aniso_u_12"}, {"_atom_site_aniso_u_13"},
        {"_atom_site_aniso_u_23"}}});

  TNVL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(na), atoms);
  for (std::size_t i = 0; i < na; ++i) {
    const std::string& row = work.site_rows[i];
    const std::vector<std::string> w = words_of(row);
    if (w.size() < work.site_names.size())
      return Set_IO_Formats_Error(row_error("atom", i + 1, Count_Reason, row));
    Atom_Type& atom = atoms.Atoms[i];
    atom.Label = TNVL_Text::cut(w[0], 20);
    if (site[Type]) set_symbols(atom, word_at(w, site[Type]), true);
    else set_symbols(atom, atom.Label, false);
    for (int x = 0; x < 3; ++x)
      if (!read_number(word_at(w, site[X + x]), atom.Position[x], atom.Position_Std[x]))
        return Set_IO_Formats_Error(row_error("atom", i + 1, Number_Reason, row));
    // An optional number: absent or unknown keeps the default.
    auto optional = [&](int column, float& value, float& deviation) {
      const std::string word = word_at(w, column);
      if (column == 0 || unknown(word)) return 0;
      return read_number(word, value, deviation) ? 1 : -1;
    };
    float u = 0, u_std = 0;
    int given = optional(site[U_Iso], u, u_std);
    if (given < 0) return Set_IO_Formats_Error(row_error("atom", i + 1, Number_Reason, row));
    if (given > 0) {
      atom.Ueq = u;
      atom.Biso = Eight_Pi_Squared * u;
      atom.Biso_Std = Eight_Pi_Squared * u_std;
    } else {
      float b = 0, b_std = 0;
      given = optional(site[B_Iso], b, b_std);
      if (given < 0) return Set_IO_Formats_Error(row_error("atom", i + 1, Number_Reason, row));
      atom.Ueq = b / Eight_Pi_Squared;
      atom.Biso = b;
      atom.Biso_Std = b_std;
    }
    atom.Aniso_Kind = "u_ij";
    atom.Occ = 1.0f;
    atom.Occ_Std = 0.0f;
    if (optional(site[Occ], atom.Occ, atom.Occ_Std) < 0)
      return Set_IO_Formats_Error(row_error("atom", i + 1, Number_Reason, row));
    int m = 0;
    const std::string mult_word = word_at(w, site[Mult]);
    if (site[Mult] && !unknown(mult_word)) {
      if (!TNVL_Format::Read_List(mult_word, m))
        return Set_IO_Formats_Error(row_error("atom", i + 1, Number_Reason, row));
    } else {
      std::vector<Vec3> orbit;
      CS::Get_Orbit_Mag(atom.Position, group, m, orbit);
    }
    atom.Mult = m;
    // The deviation is weighted as the occupancy.
    const float multiplicity = static_cast<float>(std::max(group.Multip, 1));
    atom.Occ = atom.Occ * static_cast<float>(m) / multiplicity;
    atom.Occ_Std = atom.Occ_Std * static_cast<float>(m) / multiplicity;
    const std::string letter = word_at(w, site[Wyckoff]);
    if (site[Wyckoff] && !letter.empty()) atom.Site_Letter = letter.substr(0, 1);
  }

  for (std::size_t r = 0; r < work.aniso_rows.size(); ++r) {
    const std::string& row = work.aniso_rows[r];
    const std::vector<std::string> w = words_of(row);
    if (w.size() < work.aniso_names.size())
      return Set_IO_Formats_Error(row_error("anisotropic parameters", r + 1, Count_Reason, row));
    for (Atom_Type& atom : atoms.Atoms) {
      if (atom.Thermal_Type == "aniso" || atom.Label != w[0]) continue;
      for (int k = 0; k < 6; ++k) {
        if (!aniso[k + 1]) continue;
        if (!read_number(word_at(w, aniso[k + 1]), atom.Aniso[k], atom.Aniso_Std[k]))
          return Set_IO_Formats_Error(row_error("anisotropic parameters", r + 1, Number_Reason, row));
      }
      atom.Thermal_Type = "aniso";
      atom.Biso = 0.0f;
      atom.Biso_Std = 0.0f;
    }
  }

  for (std::size_t r = 0; r < work.moment_rows.size(); ++r) {
    const std::string& row = work.moment_rows[r];
    const std::vector<std::string> w = words_of(row);
    if (w.size() != work.moment_names.size())
      return Set_IO_Formats_Error(row_error("magnetic moment", r + 1, Count_Reason, row));
    for (Atom_Type& atom : atoms.Atoms) {
      if (atom.Label != w[0]) continue;
      for (int x = 0; x < 3; ++x)
        if (!read_number(word_at(w, moment[x]), atom.Moment_Components[x], atom.Moment_Std[x]))
          return Set_IO_Formats_Error(row_error("magnetic moment", r + 1, Number_Reason, row));
      float magnitude = 99.0f, unused = 0;
      if (moment[4] && !read_number(word_at(w, moment[4]), magnitude, unused))
        return Set_IO_Formats_Error(row_error("magnetic moment", r + 1, Number_Reason, row));
      atom.Moment = magnitude;
    }
  }

  for (const std::string& row : work.constraint_rows) {
    // The label, then "mx,0,mz" (blanks allowed within) or "mx 0 mz".
    const std::vector<std::string> w = words_of(row);
    const bool commas = std::any_of(w.begin(), w.end(), [](const std::string& x) { return x.find(',') != npos; });
    if (w.size() < (commas ? 2u : 4u))
      return Set_IO_Formats_Error(" Error reading the moment constraints in line: " + row);
    const std::string& label = w[0];
    std::string c;
    if (commas)
      for (std::size_t k = 1; k < w.size(); ++k) c += w[k];
    else
      c = w[1] + "," + w[2] + "," + w[3];
    std::replace(c.begin(), c.end(), 'm', ' ');
    std::replace(c.begin(), c.end(), 'M', ' ');
    TNVL_Math::Mat3 a{};
    ST::Parse_Symbol_Matrix(ST::Remove_Blanks(c), a, "xyz");
    if (ST::String_Tools_Error_Flag)
      return Set_IO_Formats_Error(" Error reading the moment constraints in line: " + row);
    for (Atom_Type& atom : atoms.Atoms) {
      if (atom.Label != label) continue;
      const Vec3 m = atom.Moment_Components;
      for (int x = 0; x < 3; ++x) atom.Moment_Components[x] = (a[x][0] * m[0] + a[x][1] * m[1]) + a[x][2] * m[2];
      atom.Info = TNVL_Text::cut(std::string(trim_right(row)), 80);
      atom.Moment = 99.0f;
      break;
    }
  }

  for (const std::string& row : work.type_rows) {
    const std::vector<std::string> w = words_of(row);
    if (w.size() < 2) continue;
    for (Atom_Type& atom : atoms.Atoms) {
      if (atom.Chem_Symbol != w[0]) continue;
      atom.Form_Symbol = TNVL_Text::cut(w[1], 4);
      if (w[1] != ".") atom.Moment = 99.0f;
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
