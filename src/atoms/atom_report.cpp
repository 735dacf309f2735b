// The atom report: one row per atom in the basic, charge or magnetic layout,
// then the anisotropic displacement parameters in their three forms with the
// principal axes of each ellipsoid.
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "atoms/atom_typedef.h"
#include "atoms/atoms_detail.h"
#include "math/math_3d.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Atom_TypeDef {

using TNVL_Format::Record;

namespace {

struct Layout {
  std::string_view Heading;
  int Rule;
};

constexpr Layout Layouts[3] = {
    {"Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult", 75},
    {"Atom      Chem        x/a       y/b       z/c       Biso      Occ     Moment    Charge   "
     "Active   Mult",
     102},
    {"Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult      Mx       "
     "My       Mz    Active",
     111},
};

// Label from column 5, overlaid from column 16 by the chemical symbol; the
// numbers from column 21 cover the rest of the label.
Record Row_Start(const Atom_Type& a) {
  Record r;
  r.T(5).A(TNVL_Text::fit(a.Label, Label_Length));
  r.T(16).A(TNVL_Text::fit(a.Chem_Symbol, Chem_Symbol_Length));
  r.T(21);
  return r;
}

// Two blanks and Info, the whole trimmed: a blank Info adds nothing.
std::string Info_Tail(const Atom_Type& a) {
  return std::string(TNVL_Text::trim_right("  " + a.Info));
}

std::string Atom_Row(const Atom_Type& a, int mode) {
  Record r = Row_Start(a);
  for (float v : a.Position) r.F(v, 10, 4);
  r.F(a.Biso, 10, 4).F(a.Occ, 10, 4);
  const std::string_view flag = a.Active ? " " : "-";
  switch (mode) {
    case 0:
      r.I(a.Mult, 9);
      break;
    case 1:
      r.F(a.Moment, 10, 4).F(a.Charge, 10, 4);
      r.T(96).put(flag).I(a.Mult, 9);
      break;
    default:
      r.I(a.Mult, 9);
      for (float v : a.Moment_Components) r.F(v, 10, 4);
      r.T(112).put(flag);
      break;
  }
  r.put(Info_Tail(a));
  return r.str();
}

// Columns 16-19 a four-character text, then six values as F12.6.
void Tensor_Fields(Record& r, std::string_view text, const Adp6& values) {
  r.T(16).A(TNVL_Text::fit(text, 4));
  for (float v : values) r.F(v, 12, 6);
}

std::string Tensor_Line(std::string_view text, const Adp6& values) {
  Record r;
  Tensor_Fields(r, text, values);
  return r.str();
}

// The principal axes of the ellipsoid whose beta form is given: the
// eigenvalues of U in the orthonormal frame of the cell, with their
// eigenvectors and r.m.s. displacements, then Uequiv and Bequiv.
void Write_Principal_Axes(std::ostream& out, const Adp6& beta, const Cell_Type& cell) {
  constexpr double pi = std::numbers::pi;
  auto u = [](float b) { return static_cast<float>(static_cast<double>(0.5f * b) / pi / pi); };
  const Mat3 m = {{{u(beta[0]), u(beta[3]), u(beta[4])},
                   {u(beta[3]), u(beta[1]), u(beta[5])},
                   {u(beta[4]), u(beta[5]), u(beta[2])}}};
  const Mat3& c = cell.Cr_Orth_cel;
  Mat3 cm{}, uc{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      cm[i][j] = (c[i][0] * m[0][j] + c[i][1] * m[1][j]) + c[i][2] * m[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      uc[i][j] = (cm[i][0] * c[j][0] + cm[i][1] * c[j][1]) + cm[i][2] * c[j][2];
  Vec3 e{};
  Mat3 v{};
  TNVL_Math_3D::Diagonalize_Symmetric_3x3(uc, e, v);

  out << "               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S "
         "(Angstroms)\n";
  for (int j = 0; j < 3; ++j) {
    Record r;
    r.T(16).F(e[j], 10, 5);
    r.put(e[j] < 0.0f ? "          --- " : "          ---(");
    for (int i = 0; i < 3; ++i) r.put(" ").F(v[i][j], 10, 5);
    if (e[j] < 0.0f)
      r.put("   -> Matrix U non-positive definite!");
    else
      r.put(")").F(std::sqrt(e[j]), 14, 5);
    out << r.str() << '\n';
  }
  const float ueq = (e[0] + e[1] + e[2]) / 3.0f;
  const float beq = static_cast<float>(static_cast<double>(8.0f * ueq) * 9.869604401089358);
  out << "               Isotropic temperature factor Uequiv(A**2): " << TNVL_Format::F(ueq, 8, 4)
      << '\n'
      << "               Isotropic temperature factor Bequiv(A**2): " << TNVL_Format::F(beq, 8, 4)
      << "\n\n";
}

void Write_Anisotropic_Atom(std::ostream& out, const Atom_Type& a, const Cell_Type* cell) {
  using namespace TNVL_Crystal_Metrics;
  // The atom row: the label from column 5, overlaid by its kind and values.
  Record row;
  row.T(5).A(TNVL_Text::fit(a.Label, Label_Length));
  Tensor_Fields(row, a.Aniso_Kind, a.Aniso);
  out << row.str() << '\n';
  Adp6 beta{};
  if (a.Aniso_Kind == "beta") {
    if (!cell) return;
    beta = a.Aniso;
    out << Tensor_Line("U_ij", Convert_Adp_Beta_to_U(a.Aniso, *cell)) << '\n'
        << Tensor_Line("B_ij", Convert_Adp_Beta_to_B(a.Aniso, *cell)) << '\n';
  } else if (a.Aniso_Kind == "u_ij") {
    out << Tensor_Line("B_ij", Convert_Adp_U_to_B(a.Aniso)) << '\n';
    if (!cell) return;
    beta = Convert_Adp_U_to_Beta(a.Aniso, *cell);
    out << Tensor_Line("Beta", beta) << '\n';
  } else {  // "b_ij"
    out << Tensor_Line("U_ij", Convert_Adp_B_to_U(a.Aniso)) << '\n';
    if (!cell) return;
    beta = Convert_Adp_B_to_Beta(a.Aniso, *cell);
    out << Tensor_Line("Beta", beta) << '\n';
  }
  Write_Principal_Axes(out, beta, *cell);
}

bool Is_Anisotropic(const Atom_Type& a) { return a.Thermal_Type == "aniso"; }

bool Has_Known_Kind(const Atom_Type& a) {
  return a.Aniso_Kind == "beta" || a.Aniso_Kind == "u_ij" || a.Aniso_Kind == "b_ij";
}

}  // namespace

void Write_Atom_List_Info(const Atom_List_Type& Atom_List, int Mode, std::ostream& Unit,
                          const Cell_Type* Cell) {
  if (Atom_List.N_Atoms == 0) {
    Unit << "\n  => No atoms provided!\n\n";
    return;
  }
  Unit << "\n        Atoms information:\n        ------------------\n\n";
  const int held = Atoms_Held(Atom_List);
  if (Mode >= 0 && Mode <= 2) {
    const Layout& layout = Layouts[Mode];
    Unit << "    " << layout.Heading << '\n' << "    " << std::string(layout.Rule, '=') << '\n';
    for (int i = 0; i < held; ++i) Unit << Atom_Row(Atom_List.Atoms[i], Mode) << '\n';
  }

  bool any = false;
  for (int i = 0; i < held && !any; ++i) any = Is_Anisotropic(Atom_List.Atoms[i]);
  if (!any) return;
  Unit
      << "\n\n    Atom       Type      T_11        T_22        T_33        T_12        T_13        "
         "T_23\n"
      << "    " << std::string(85, '=') << '\n';
  for (int i = 0; i < held; ++i) {
    const Atom_Type& a = Atom_List.Atoms[i];
    if (Is_Anisotropic(a) && Has_Known_Kind(a)) Write_Anisotropic_Atom(Unit, a, Cell);
  }
}

}  // namespace TNVL_Atom_TypeDef
