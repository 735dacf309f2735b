// The TNV writer of molecular crystals: free atoms and MOLEX blocks that
// the molecule reader reads back into the same molecules.
#include <algorithm>
#include <ostream>
#include <string>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_IO_Formats {

namespace {

namespace F = TNVL_Format;

// Starts with "!" like the other headings, so it stands as a comment line above the numbers. Its
// names sit over the position row: six fields of 11 fill columns 1 to 66, the angle letter falls
// in column 73 and the three flags in 84 to 86.
constexpr std::string_view Position_Heading =
    "!    Xc         Yc          Zc        Phi        Theta      Chi     TypeAngles TypeThermal";
static_assert(Position_Heading.size() == 90);

std::string_view Atom_Heading(std::string_view code) {
  // An empty code is turned into a blank before the switch, so code[0] is not read from an empty
  // view and the general heading is taken.
  switch (code.empty() ? ' ' : code[0]) {
    case 'C': case 'c':
      return "!Atom   Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ";
    case 'F': case 'f':
      return "!Atom   Type        X           Y           Z     N1  N2  N3      Biso        Occ ";
    case 'S': case 's':
      return "!Atom   Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ ";
    case 'Z': case 'z':
      return "!Atom   Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ";
    default:
      return "!Atom   Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ ";
  }
}

// A word the reader takes whole: between double quotes when it holds a
// blank.
std::string Word(std::string_view text) {
  // Only trailing blanks go, so a leading blank still forces quotes. An empty text comes out as a
  // pair of quotes, which keeps its place in the row.
  const std::string_view t = TNVL_Text::trim_right(text);
  if (t.find(' ') == std::string_view::npos && !t.empty()) return std::string(t);
  return "\"" + std::string(t) + "\"";
}

// Fixed-point fields of one width added to a row.
template <std::size_t N>
void Add_Reals(Detail::Column_Row& line, const std::array<float, N>& v, int w, int d) {
  for (float x : v) line.add(F::F(x, w, d));
}

// The nine numbers go row by row onto the same output line.
void Add_Reals(Detail::Column_Row& line, const Mat3& m, int w, int d) {
  for (const auto& row : m) Add_Reals(line, row, w, d);
}

template <typename Values>
std::string Reals(const Values& v, int w, int d) {
  Detail::Column_Row line;
  Add_Reals(line, v, w, d);
  return line.str();
}

void Write_Molecule(const Molecule_Type& m, std::ostream& out) {
  // Bounded by the labels alone: the other atom arrays are indexed with the same number and must
  // be at least as long.
  const int n = std::max(0, std::min<int>(m.N_Atoms, static_cast<int>(m.Atom_Label.size())));
  out << '\n';
  // A count too wide for three columns comes back as asterisks; width 0 then gives it the digits
  // it needs, so 1000 is written in full.
  const std::string count = F::I(m.N_Atoms, 3);
  out << "MOLEX  " << (count.find('*') == std::string::npos ? count : F::I(m.N_Atoms, 0)) << "  "
      << Word(m.Molecule_Name) << "  " << m.Coordinates_Type.substr(0, 1) << '\n';
  out << Position_Heading << '\n';
  // The flags in their positions, "-" where a tensor is not given.
  std::string flags = "---";
  // A blank or absent flag keeps its dash, so "T S" becomes "T-S". The tests below look for each
  // letter in its own position.
  for (std::size_t k = 0; k < 3 && k < m.TLS_Flags.size(); ++k)
    if (m.TLS_Flags[k] != ' ') flags[k] = m.TLS_Flags[k];
  Detail::Column_Row position;
  Add_Reals(position, m.Centre, 11, 5);
  Add_Reals(position, m.Orient_Angles, 11, 5);
  // Any angle type other than exactly "E" is written as "P".
  position.add(F::X(6) + (m.Angles_Type == "E" ? "E" : "P") + F::X(10) + flags);
  out << position.str() << '\n';
  Detail::Column_Row codes;
  Add_Reals(codes, m.Centre_Mult, 10, 4);
  Add_Reals(codes, m.Orient_Mult, 10, 4);
  out << codes.add("   ! Refinemencodes").str() << '\n';
  // Each tensor flagged above takes two lines, values and then multipliers, in the order T, L, S.
  if (flags[0] == 'T') out << Reals(m.T_Tensor, 12, 6) << '\n' << Reals(m.T_Mult, 10, 4) << '\n';
  if (flags[1] == 'L') out << Reals(m.L_Tensor, 12, 6) << '\n' << Reals(m.L_Mult, 10, 4) << '\n';
  if (flags[2] == 'S') out << Reals(m.S_Tensor, 12, 6) << '\n' << Reals(m.S_Mult, 10, 4) << '\n';
  out << Atom_Heading(m.Coordinates_Type) << '\n';
  for (int i = 0; i < n; ++i) {
    const std::size_t a = static_cast<std::size_t>(i);
    Detail::Column_Row row;
    row.add(TNVL_Text::padded(Word(m.Atom_Label[a]), 20) + "  ")
        .add(TNVL_Text::padded(Word(m.Atom_Symbol[a]), 4));
    Add_Reals(row, m.Atom_Coor[a], 12, 5);
    for (int c : m.Atom_Conn[a]) row.add(F::I(c, 4));
    row.add(F::F(m.Atom_Biso[a], 12, 5)).add(F::F(m.Atom_Occ[a], 12, 5));
    const std::string& line = row.str();
    const Vec3& x = m.Atom_Coor_Mult[a];
    // Compared with exact zero, so a negative multiplier counts as well; one nonzero value among
    // the five is enough.
    const bool vary = x[0] != 0.0f || x[1] != 0.0f || x[2] != 0.0f || m.Atom_Biso_Mult[a] != 0.0f ||
                      m.Atom_Occ_Mult[a] != 0.0f;
    if (!vary) {
      out << line << '\n';
      continue;
    }
    // All five multipliers are written, zeros included, in the order of the values: coordinates,
    // Biso, occupancy.
    Detail::Column_Row codes;
    Add_Reals(codes, x, 10, 4);
    codes.add(F::F(m.Atom_Biso_Mult[a], 10, 4)).add(F::F(m.Atom_Occ_Mult[a], 10, 4));
    out << line << "  VARY\n" << codes.str() << '\n';
  }
}

// The free atoms as an atom list.
Atom_List_Type Free_Atom_List(const Molecular_Crystal_Type& crystal) {
  Atom_List_Type list;
  const int n = std::min<int>(crystal.N_Free, static_cast<int>(crystal.Free_Atoms.size()));
  // A negative N_Free passes through as the count, with no atoms copied; otherwise the count is
  // cut to the atoms held, so 5 with 3 stored gives 3.
  list.N_Atoms = std::max(n, crystal.N_Free < 0 ? crystal.N_Free : 0);
  if (n > 0) list.Atoms.assign(crystal.Free_Atoms.begin(), crystal.Free_Atoms.begin() + n);
  return list;
}

}  // namespace

void Write_TNV_Free_Atoms(const Molecular_Crystal_Type& crystal, std::ostream& out) {
  Write_TNV_Atoms(Free_Atom_List(crystal), out, &crystal.Cell);
}

void Write_TNV_Molecular_Crystal(const Molecular_Crystal_Type& crystal, std::ostream& out) {
  if (crystal.N_Free >= 1) Write_TNV_Free_Atoms(crystal, out);
  // N_Mol may be smaller than the vector, as after a failed read that stops at the molecules
  // already placed; the rest are not written.
  const int n = std::min<int>(crystal.N_Mol, static_cast<int>(crystal.Molecules.size()));
  for (int k = 0; k < n; ++k) Write_Molecule(crystal.Molecules[static_cast<std::size_t>(k)], out);
}

void Write_TNV(std::ostream& out, const Molecular_Crystal_Type& crystal,
               std::optional<std::string_view> title) {
  Detail::Write_TNV_Head(out, crystal.Cell, crystal.Space_Group, title);
  Write_TNV_Molecular_Crystal(crystal, out);
}

}  // namespace TNVL_IO_Formats
