// Readable reports of free atoms, molecules and molecular crystals.
#include <cmath>
#include <ostream>

#include "cell/crystal_metrics.h"
#include "molecules/molecules_detail.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_reports.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Molecular_Crystals {

namespace {

using TNVL_Format::F;
using TNVL_Format::I;
using TNVL_Format::Record;
using TNVL_Text::fit;
using TNVL_Text::trim_right;

// Ends the line with '\n' and not std::endl, so a long report is not flushed line by line. The
// Record overload renders its text and goes through this one.
void Put(std::ostream& out, std::string_view line) { out << line << '\n'; }
void Put(std::ostream& out, const Record& r) { Put(out, r.str()); }

// The description line and the two atom-table headers of a coordinate kind.
struct Kind_Texts {
  std::string_view description;
  std::string_view header_full;   // with Biso and Occ
  std::string_view header_short;  // without them
};

// Only the first character counts, in either case. The returned views refer to string literals, so
// they stay valid after the call.
Kind_Texts Texts_Of(std::string_view kind) {
  switch (detail::Char_At(kind, 0)) {
    case 'C':
    case 'c':
      return {"            Type of Molecular description: CARTESIAN COORDINATES",
              "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ",
              "Atom    Type        XC          YC          ZC    N1  N2  N3 "};
    case 'F':
    case 'f':
      return {"            Type of Molecular description: FRACTIONAL COORDINATES",
              "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ ",
              "Atom    Type        X           Y           Z     N1  N2  N3 "};
    case 'S':
    case 's':
      return {"            Type of Molecular description: SPHERICAL COORDINATES",
              "Atom    Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ ",
              "Atom    Type    distance      Theta       Phi     N1  N2  N3 "};
    case 'Z':
    case 'z':
      return {"            Type of Molecular description: Z-MATRIX",
              "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ",
              "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3 "};
    // An empty kind also lands here, because Char_At gives a blank for a position past the end of
    // the text.
    default:
      return {"            Type of Molecular description: UNKNOWN ",
              "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ ",
              "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3 "};
  }
}

// A text followed by reals of one width and precision.
template <std::size_t N>
Record Text_And_Reals(std::string_view text, const std::array<float, N>& v, int w, int d,
                      std::size_t first = 0, std::size_t count = N) {
  Record r;
  r << text;
  // Nothing checks the range: the caller must keep first + count within N. The defaults print the
  // whole array.
  for (std::size_t k = first; k < first + count; ++k) r.F(v[k], w, d);
  return r;
}

// One row of the S tensor and of its codes: 3F11.5, TR5, 3F11.5.
Record S_Row(std::string_view text, const Mat3& s, const Mat3& codes, int i) {
  // Puts row i of the tensor and the same row of its codes on one line: three fields of 11
  // columns, a gap of 5, then three more. The row i must be 0, 1 or 2.
  Record r;
  r << text;
  for (int j = 0; j < 3; ++j) r.F(s[i][j], 11, 5);
  r.TR(5);
  for (int j = 0; j < 3; ++j) r.F(codes[i][j], 11, 5);
  return r;
}

}  // namespace

void Write_Free_Atoms_Info(std::span<const Atom_Type> atoms, int n, std::ostream& out) {
  Put(out, " ");
  Put(out, " => Number of Free Atoms: " + I(n, 4));
  Put(out, " ");
  Put(out, Record().T(5).put(" Atom      Chem        x/a        y/b        z/c       Occ     Biso"));
  Put(out, Record().T(5).put(std::string(68, '=')));
  // The smaller of the two counts keeps the loop inside the span; a zero or negative n gives the
  // heading and no rows.
  const int shown = std::min<int>(n, static_cast<int>(atoms.size()));
  for (int i = 0; i < shown; ++i) {
    const Atom_Type& a = atoms[static_cast<std::size_t>(i)];
    // The symbol and the numbers overwrite the label from column 16 on.
    Record r;
    // Going back to column 16 leaves the first eleven label characters visible, in columns 5 to
    // 15. The five numbers then start at column 21 and take 11 columns each, up to column 75.
    r.T(5).put(fit(a.Label, 20)).T(16).put(fit(a.Chem_Symbol, 2)).T(21);
    // Occ comes before Biso here, as in the heading above; the molecule table uses the opposite
    // order.
    for (float v : {a.X()[0], a.X()[1], a.X()[2], a.Occ, a.Biso}) r.F(v, 11, 4);
    Put(out, r);
  }
}

// In_Crystal selects the form of the report. When set, it adds the centre, orientation and TLS
// blocks, the Biso and Occ columns and the lines of refinement codes. The table of atoms and the
// Euler matrix appear in both forms.
void Write_Molecule_Info(const Molecule_Type& m, std::ostream& out) {
  const std::string name(trim_right(m.Molecule_Name));
  const Kind_Texts texts = Texts_Of(m.Coordinates_Type);
  Put(out, "");
  Put(out, "");
  Put(out, " =>  MOLECULE of name :  " + name);
  Put(out, texts.description);
  Put(out, "                          Number of atoms: " + I(m.N_Atoms, 3));
  const std::string_view codes = "                         Refinement codes: ";
  if (m.In_Crystal) {
    Put(out, Text_And_Reals("         Fractional coordinates of centre: ", m.Centre, 11, 5));
    Put(out, Text_And_Reals(codes, m.Centre_Mult, 11, 5));
    // Only the exact text "E" is labelled Euler; anything else, an empty type included, is
    // labelled polar.
    Record r = Text_And_Reals(m.Angles_Type == "E" ? "   Orientation EULER angles (alp,bet,gam): "
                                                   : "   Orientation POLAR angles (PHI,THE,CHI): ",
                              m.Orient_Angles, 11, 5);
    r << " (radians:";
    // The angles are held in degrees; the factor is pi/180, so 90 prints as 1.57080.
    for (float a : m.Orient_Angles) r.F(static_cast<double>(a) * 0.017453292519943295, 9, 5);
    r << ")";
    Put(out, r);
    Put(out, Text_And_Reals(codes, m.Orient_Mult, 11, 5));
    // The flags go by position and are case-sensitive: T first, L second, S third. "TLS" prints
    // all three tensors and "T S" prints T and S, but "TS" prints only T, since its S stands in
    // the place of L.
    if (detail::Char_At(m.TLS_Flags, 0) == 'T') {
      Put(out, Text_And_Reals("       T-tensor (T11,T22,T33,T12,T13,T23): ", m.T_Tensor, 11, 5));
      Put(out, Text_And_Reals(codes, m.T_Mult, 11, 5));
    }
    if (detail::Char_At(m.TLS_Flags, 1) == 'L') {
      Put(out, Text_And_Reals("       L-tensor (L11,L22,L33,L12,L13,L23): ", m.L_Tensor, 11, 5));
      Put(out, Text_And_Reals(codes, m.L_Mult, 11, 5));
    }
    if (detail::Char_At(m.TLS_Flags, 2) == 'S') {
      Put(out, S_Row("       S-tensor             (S11,S12,S13): ", m.S_Tensor, m.S_Mult, 0));
      Put(out, S_Row("     + Refinement codes     (S21,S22,S23): ", m.S_Tensor, m.S_Mult, 1));
      Put(out, S_Row("                            (S31,S32,S33): ", m.S_Tensor, m.S_Mult, 2));
    }
  }
  Put(out, Record().T(29).put(m.In_Crystal ? texts.header_full : texts.header_short));

  // The dummy symbol depends on whether the molecule is in a crystal. Atoms with exactly this
  // symbol add nothing to the coordinate sum below, but still get their row in the table.
  const std::string_view dummy = m.In_Crystal ? "ZE" : "DU";
  Vec3 centre{};
  // The count is limited by the size of Atom_Coor alone, yet the same index reads the other
  // per-atom arrays, so these must be at least as long. Init_Molecule_Type gives them all one
  // length.
  const int n = detail::Atoms_Held(m);
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (trim_right(m.Atom_Symbol[k]) != dummy)
      for (int q = 0; q < 3; ++q) centre[q] += m.Atom_Coor[k][q];
    Record r;
    // The label takes columns 29 to 34 and the symbol 37 to 40, so the coordinates start at column
    // 41. The line of codes further down relies on that column.
    r.T(29).A(fit(m.Atom_Label[k], 20), 6).TR(2).put(fit(m.Atom_Symbol[k], 4));
    for (float v : m.Atom_Coor[k]) r.F(v, 12, 5);
    for (int c : m.Atom_Conn[k]) r.I(c, 4);
    // Outside a crystal the row stops after the connectivity, to match the short header.
    if (!m.In_Crystal) {
      Put(out, r);
      continue;
    }
    r.F(m.Atom_Biso[k], 12, 5).F(m.Atom_Occ[k], 12, 5);
    Put(out, r);
    const Vec3& xm = m.Atom_Coor_Mult[k];
    // A line of codes follows the atom only if at least one of its five multipliers exceeds 1.0e-5
    // in size. The absolute value makes a negative one such as -0.5 count as well.
    bool has_codes = std::fabs(m.Atom_Biso_Mult[k]) > 1.0e-5f || std::fabs(m.Atom_Occ_Mult[k]) > 1.0e-5f;
    for (float v : xm) has_codes = has_codes || std::fabs(v) > 1.0e-5f;
    if (!has_codes) continue;
    Record c;
    c.T(41);
    for (float v : xm) c.F(v, 12, 5);
    // The 12 columns skipped are the three connectivity numbers of 4 columns each, which puts
    // these two codes under Biso and Occ.
    c.TR(12).F(m.Atom_Biso_Mult[k], 12, 5).F(m.Atom_Occ_Mult[k], 12, 5);
    Put(out, c);
  }

  const char kind = detail::Char_At(m.Coordinates_Type, 0);
  // Summing components has a meaning only for Cartesian or fractional coordinates, not for
  // distances and angles. As n never exceeds N_Atoms, n > 0 also keeps the divisor below from
  // being zero.
  if (n > 0 && (kind == 'C' || kind == 'c' || kind == 'F' || kind == 'f')) {
    Put(out, "");
    Put(out, "");
    Record r;
    r << "  => Geometrical centre of molecule ( " << name << " ):";
    for (float v : centre) r.F(v / static_cast<float>(m.N_Atoms), 10, 5);
    Put(out, r);
  }
  Put(out, "");
  Put(out, "  => Euler Matrix of molecule ( " + name + " ):");
  for (int i = 0; i < 3; ++i) {
    Record r;
    r.T(29);
    // The matrix is printed as the record holds it; it is not worked out here from the angles, so
    // a caller that changes the angles must update it first.
    for (int j = 0; j < 3; ++j) r.F(m.Orient_Matrix[i][j], 10, 5);
    Put(out, r);
  }
}


void Write_Molecular_Crystal_Info(const Molecular_Crystal_Type& crystal, std::ostream& out) {
  Put(out, "");
  Put(out, "");
  Put(out, "      Molecular Crystal Information  ");
  Put(out, "      ----------------------------- ");
  Put(out, " ");
  TNVL_Crystal_Metrics::Write_Cell_Info(crystal.Cell, out);
  Put(out, " ");
  Put(out, " ");
  // The short report: operators without inversion and centring translations.
  TNVL_Crystallographic_Symmetry::Write_SpaceGroup_Info(crystal.Space_Group, out);
  Put(out, " ");
  if (crystal.N_Free > 0) {
    Put(out, " ");
    Write_Free_Atoms_Info(crystal.Free_Atoms, crystal.N_Free, out);
    Put(out, " ");
  }
  // Guards against a count larger than the vector; a negative N_Mol simply prints no molecule.
  const int n_mol = std::min<int>(crystal.N_Mol, static_cast<int>(crystal.Molecules.size()));
  for (int k = 0; k < n_mol; ++k) {
    Put(out, " ");
    // Each molecule's own In_Crystal decides its form. It is not set here, so a molecule without
    // it gets the short form even inside a crystal report.
    Write_Molecule_Info(crystal.Molecules[static_cast<std::size_t>(k)], out);
    Put(out, " ");
  }
}
}  // namespace TNVL_Molecular_Crystals
