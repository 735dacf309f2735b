// Z-matrix conversions: each atom from its distance, bond angle and torsion
// to three earlier atoms, and back; the chained conversions through
// Cartesian coordinates.
#include <cmath>
#include <limits>

#include "geometry/geometry_calc.h"
#include "math/math_general.h"
#include "molecules/molecules_detail.h"

namespace TNVL_Molecular_Crystals {

using namespace detail;
using TNVL_Math_General::Acos_Deg;
using TNVL_Math_General::Cos_Deg;
using TNVL_Math_General::Sin_Deg;

namespace {

// Angle in degrees between a and b; 0 when either has no length.
float Angle_Between(const Vec3& a, const Vec3& b) {
  const float na = Norm(a), nb = Norm(b);
  if (!(na * nb > 0.0f)) return 0.0f;
  return Acos_Deg(Dot(a, b) / (na * nb));
}

// True when the partners fix a frame: B away from A, C off the line AB.
bool Partners_Fix_A_Frame(const Vec3& A, const Vec3& B, const Vec3& C) {
  const Vec3 ab = Difference(B, A);
  if (!(Norm(ab) >= Frame_Tolerance)) return false;
  return Norm(Cross(Unit(ab), Difference(C, B))) >= Frame_Tolerance;
}

// True when the three partners of atom k (1-based) are distinct earlier
// atoms.
bool Partners_Usable(const Vec3i& conn, int k) {
  for (int n : conn)
    if (n < 1 || n >= k) return false;
  return conn[0] != conn[1] && conn[1] != conn[2] && conn[0] != conn[2];
}

}  // namespace

void Zmatrix_Atom_to_Cartesian(const Vec3& values, Vec3& position, const Vec3& A, const Vec3& B,
                               const Vec3& C) {
  const Vec3 ab = Difference(B, A);
  const Vec3 u = Unit(ab);
  const Vec3 n = Unit(Cross(ab, Difference(C, B)));
  const Vec3 v = Cross(n, u);
  const float d = values[0];
  const float ca = Cos_Deg(values[1]);
  const float sa = std::sqrt(std::fabs(1.0f - ca * ca));
  const float ct = Cos_Deg(values[2]);
  float w = std::sqrt(std::fabs(sa * sa - ct * ct * sa * sa));
  if (values[2] < 0.0f) w = -w;
  for (int i = 0; i < 3; ++i)
    position[i] = ((A[i] + d * ca * u[i]) + d * sa * ct * v[i]) + d * w * n[i];
}

void Cartesian_Atom_to_Zmatrix(Vec3& values, const Vec3& position, const Vec3& A, const Vec3& B,
                               const Vec3& C) {
  const Vec3 pa = Difference(position, A);
  values[0] = Norm(pa);
  values[1] = Angle_Between(pa, Difference(B, A));
  float torsion = TNVL_Geometry_Calc::Get_Torsion_Angle(position, A, B, C);
  if (std::fabs(torsion + 180.0f) <= 0.001f) torsion = 180.0f;
  values[2] = torsion;
}

void Zmatrix_to_Cartesian(Molecule_Type& molecule, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('Z', "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix",
               "Error in Zmatrix_to_Cartesian: Not atoms are defined"))
    return;
  Molecule_Type& w = f.work;
  const int n = Atoms_Held(w);
  std::vector<Vec3>& x = w.Atom_Coor;
  const float d2 = n >= 2 ? x[1][0] : 0.0f;
  x[0] = {0, 0, 0};
  w.Atom_Conn[0] = {0, 0, 0};
  if (n >= 2) {
    x[1] = {d2, 0, 0};
    w.Atom_Conn[1] = {1, 0, 0};
  }
  if (n >= 3) {
    const float d = x[2][0], a = x[2][1];
    if (w.Atom_Conn[2][0] == 1) {
      w.Atom_Conn[2] = {1, 2, 0};
      x[2] = {d * Cos_Deg(a), d * Sin_Deg(a), 0};
    } else {
      w.Atom_Conn[2] = {2, 1, 0};
      x[2] = {d2 + d * Cos_Deg(180.0f - a), d * Sin_Deg(180.0f - a), 0};
    }
  }
  for (int k = 4; k <= n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const Vec3i& c = w.Atom_Conn[i];
    bool ok = Partners_Usable(c, k);
    if (ok) {
      const Vec3 &A = x[static_cast<std::size_t>(c[0] - 1)], &B = x[static_cast<std::size_t>(c[1] - 1)],
                 &C = x[static_cast<std::size_t>(c[2] - 1)];
      ok = Partners_Fix_A_Frame(A, B, C);
      if (ok) Zmatrix_Atom_to_Cartesian(Vec3(x[i]), x[i], A, B, C);
    }
    if (!ok) {
      Set_Molecular_Crystals_Error(
          Atom_Message("Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: ", w, k));
      return;
    }
  }
  w.Coordinates_Type = "C";
  f.Deliver();
}

void Cartesian_to_Zmatrix(Molecule_Type& molecule, Molecule_Type* out, const Cell_Type* cell,
                          std::optional<float> dmin, std::optional<float> dmax) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('C', "Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates",
               "Error in Cartesian_to_Zmatrix: Not atoms are defined"))
    return;
  if (molecule.N_Atoms < 3) {
    Set_Molecular_Crystals_Error("Error in Cartesian_to_Zmatrix: You need at least three atoms");
    return;
  }
  if (!molecule.Has_Connectivity) {
    // The connectivity, and a renumbering it may need, stay in the input.
    Connectivity(molecule, dmin, dmax);
    if (Molecular_Crystals_Error_Flag) {
      Set_Molecular_Crystals_Error("Error in Cartesian_to_Zmatrix: the connectivity is wrong");
      return;
    }
    molecule.Has_Connectivity = true;
    f.work = molecule;
  }
  const Molecule_Type& m = molecule;
  Molecule_Type& w = f.work;
  const int n = Atoms_Held(m);
  const std::vector<Vec3>& x = m.Atom_Coor;

  w.Atom_Coor[0] = {0, 0, 0};
  w.Atom_Conn[0] = {0, 0, 0};
  w.Atom_Conn[1] = {1, 0, 0};
  w.Atom_Coor[1] = {Norm(Difference(x[1], x[0])), 0, 0};
  if (m.Atom_Conn[2][0] == 1) {
    w.Atom_Conn[2] = {1, 2, 0};
    const Vec3 r = Difference(x[2], x[0]);
    w.Atom_Coor[2] = {Norm(r), Angle_Between(r, Difference(x[1], x[0])), 0};
  } else {
    w.Atom_Conn[2] = {2, 1, 0};
    const Vec3 r = Difference(x[2], x[1]);
    w.Atom_Coor[2] = {Norm(r), Angle_Between(r, Difference(x[0], x[1])), 0};
  }

  if (m.In_Crystal) {
    // The orientation and position of the Z-matrix frame (atom 1 at the
    // origin, atom 2 on +x, atom 3 in the xy plane) in the crystal: a point
    // c of the old frame is x1 + E c' with E the new axes as columns, so its
    // rotation is R E and its centre moves by R x1.
    const Mat3 R = m.Has_Orient_Matrix
                       ? m.Orient_Matrix
                       : Get_Orient_Matrix(m.Angles_Type, m.Orient_Angles[0], m.Orient_Angles[1],
                                           m.Orient_Angles[2]);
    Mat3 e{};  // rows e1, e2, e3
    const Vec3 r3 = Difference(x[2], x[0]);
    if (!Frame_Axes(Difference(x[1], x[0]), &r3, e)) {
      Set_Molecular_Crystals_Error(
          Atom_Message("Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: ", m, 2));
      return;
    }
    Mat3 g{};
    for (int j = 0; j < 3; ++j) {
      const Vec3 column = Multiply(R, e[j]);
      for (int i = 0; i < 3; ++i) g[i][j] = column[i];
    }
    w.Orient_Matrix = g;
    w.Has_Orient_Matrix = true;
    // Get_PhiTheChi leaves the angles alone when it refuses the matrix; the
    // angles then keep their former values.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    float phi = unset, theta = unset, chi = unset;
    TNVL_Geometry_Calc::Get_PhiTheChi(g, phi, theta, chi, "D");
    if (!std::isnan(theta)) w.Orient_Angles = {phi, theta, chi};
    if (cell != nullptr) {
      w.Centre = Sum(m.Centre, Multiply(cell->Orth_Cr_cel, Multiply(R, x[0])));
    } else if (Dot(x[0], x[0]) > 1.0e-5f) {
      Set_Molecular_Crystals_Error(
          "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided ");
      return;
    }
  }

  for (int k = 4; k <= n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const Vec3i& c = m.Atom_Conn[i];
    if (!Partners_Usable(c, k)) {
      Set_Molecular_Crystals_Error(
          Atom_Message("Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: ", m, k));
      return;
    }
    Cartesian_Atom_to_Zmatrix(w.Atom_Coor[i], x[i], x[static_cast<std::size_t>(c[0] - 1)],
                              x[static_cast<std::size_t>(c[1] - 1)],
                              x[static_cast<std::size_t>(c[2] - 1)]);
  }
  w.Coordinates_Type = "Z";
  f.Deliver();
}

namespace {

// A conversion in two steps on the work molecule, each judged by the error
// flag; a failed step's message is replaced by the operation's own.
template <typename Step1, typename Step2>
void Chain(Conversion_Frame& f, Step1 step1, Step2 step2, std::string_view fail1,
           std::string_view fail2) {
  step1(f.work);
  if (Molecular_Crystals_Error_Flag) {
    Set_Molecular_Crystals_Error(fail1);
    return;
  }
  step2(f.work);
  if (Molecular_Crystals_Error_Flag) {
    Set_Molecular_Crystals_Error(fail2);
    return;
  }
  f.Deliver();
}

}  // namespace

void Fractional_to_Zmatrix(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('F', "Error in Fractional_to_Zmatrix: the input molecule is not in Fractional coordinates",
               "Error in Fractional_to_Spherical: No atoms are defined"))
    return;
  Chain(
      f, [&cell](Molecule_Type& w) { Fractional_to_Cartesian(w, cell); },
      [&cell](Molecule_Type& w) { Cartesian_to_Zmatrix(w, nullptr, &cell); },
      "Error in Fractional_to_Zmatrix: Intermediate procedure fail (I)!",
      "Error in Fractional_to_Zmatrix: Intermediate procedure fail (II)!");
}

void Spherical_to_Zmatrix(Molecule_Type& molecule, Molecule_Type* out, const Cell_Type* cell) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('S', "Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates",
               "Error in Spherical_to_ZMatrix: No atoms are defined"))
    return;
  Chain(
      f, [](Molecule_Type& w) { Spherical_to_Cartesian(w); },
      [cell](Molecule_Type& w) { Cartesian_to_Zmatrix(w, nullptr, cell); },
      "Error in Spherical_to_Zmatrix: Intermediate procedure fail (I)!",
      "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!");
}

void Zmatrix_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('Z', "Error in Zmatrix_to_Fractional: the input molecule is not in Zmatrix coordinates",
               "Error in Zmatrix_to_Fractional: No atoms found"))
    return;
  // Both steps run and the result is delivered whatever they leave; the
  // second runs only on Cartesian coordinates, so that a failed first step
  // keeps its own message.
  Zmatrix_to_Cartesian(f.work);
  if (Is_Kind(f.work, 'C')) Cartesian_to_Fractional(f.work, cell);
  f.Deliver();
}

void Zmatrix_to_Spherical(Molecule_Type& molecule, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('Z', "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates",
               "Error in Zmatrix_to_Fractional: No atoms found"))
    return;
  Chain(
      f, [](Molecule_Type& w) { Zmatrix_to_Cartesian(w); },
      [](Molecule_Type& w) { Cartesian_to_Spherical(w); },
      "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!",
      "Error in Zmatrix_to_Spherical: Intermediate procedure fail (II)!");
}

}  // namespace TNVL_Molecular_Crystals
