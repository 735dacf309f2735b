// The orientation matrix of a molecule's angles, the reordering of a
// molecule on three reference atoms, and its standard Cartesian frame.
#include <algorithm>

#include "math/math_general.h"
#include "molecules/molecules_detail.h"

namespace TNVL_Molecular_Crystals {

using TNVL_Math_General::Cos_Deg;
using TNVL_Math_General::Sin_Deg;

Mat3 Get_Orient_Matrix(std::string_view code, float Phi, float Theta, float Chi) {
  float p = Phi, c = Chi;
  if (!code.empty() && code[0] == 'E') {  // Euler: Rz(alpha) Rx(-beta) Rz(gamma)
    p = Phi + 90.0f;
    c = Chi - 90.0f;
  }
  const float cp = Cos_Deg(p), sp = Sin_Deg(p);
  const float ct = Cos_Deg(Theta), st = Sin_Deg(Theta);
  const float cc = Cos_Deg(c), sc = Sin_Deg(c);
  Mat3 m{};
  m[0] = {cp * ct * cc - sp * sc, -cp * ct * sc - sp * cc, cp * st};
  m[1] = {sp * ct * cc + cp * sc, cp * cc - sp * ct * sc, sp * st};
  m[2] = {-st * cc, st * sc, ct};
  return m;
}

namespace {

// Moves the atom at position `source` to position `target` (1-based,
// target < source); the atoms between move one place up. With a
// connectivity every Atom_Conn number follows its atom.
void Move_Atom(Molecule_Type& w, int source, int target) {
  detail::For_Each_Atom_Array(w, [source, target](auto& array) {
    std::rotate(array.begin() + (target - 1), array.begin() + (source - 1),
                array.begin() + source);
  });
  if (!w.Has_Connectivity) return;
  for (Vec3i& conn : w.Atom_Conn)
    for (int& n : conn) {
      if (n == source)
        n = target;
      else if (n >= target && n < source)
        ++n;
    }
}

// An atom number the reordering may use: within the molecule, or its own
// default place, which asks for no move.
bool Usable_Number(int number, int default_number, int n_atoms) {
  return number == default_number || (number >= 1 && number <= n_atoms);
}

}  // namespace

void Fix_Reference(Molecule_Type& molecule, Molecule_Type* new_molecule, int origin_atom,
                   int x_axis_atom, int xy_plane_atom) {
  if (new_molecule == &molecule) new_molecule = nullptr;
  if (new_molecule != nullptr) Init_Molecule_Type(*new_molecule);
  Reset_Molecular_Crystals_Error();
  int o = origin_atom, x = x_axis_atom, p = xy_plane_atom;
  if (o == x) {
    Set_Molecular_Crystals_Error("The atom defining origin and X axis is the same");
    return;
  }
  if (p == o || p == x) {
    Set_Molecular_Crystals_Error(
        "The atom defining the Plane XY is equal to the origin or that define the X axis");
    return;
  }
  const int n = detail::Atoms_Held(molecule);
  if (!Usable_Number(o, 1, n) || !Usable_Number(x, 2, n) || !Usable_Number(p, 3, n)) {
    Set_Molecular_Crystals_Error("Error in Fix_Reference: atom number out of range");
    return;
  }
  Molecule_Type w = molecule;
  if (o != 1) {
    Move_Atom(w, o, 1);
    if (x < o) ++x;
    if (p < o) ++p;
  }
  if (x != 2) {
    Move_Atom(w, x, 2);
    if (p < x) ++p;
  }
  if (p != 3) Move_Atom(w, p, 3);
  if (new_molecule != nullptr) {
    if (w.N_Atoms < 1) {
      Set_Molecular_Crystals_Error("Error in Fix_Reference: The optional variable was not dimensioned!");
      return;
    }
    *new_molecule = std::move(w);
  } else {
    molecule = std::move(w);
  }
}

void Fix_Orient_Cartesian(Molecule_Type& molecule, Molecule_Type* new_molecule, int origin_atom,
                          int x_axis_atom, int xy_plane_atom, Mat3* axes) {
  using namespace detail;
  if (new_molecule == &molecule) new_molecule = nullptr;
  if (new_molecule != nullptr) Init_Molecule_Type(*new_molecule);
  Molecule_Type w;
  Fix_Reference(molecule, &w, origin_atom, x_axis_atom, xy_plane_atom);
  if (Molecular_Crystals_Error_Flag) return;

  const int n = Atoms_Held(w);
  const auto held = static_cast<std::size_t>(std::max(n, 0));
  std::vector<Vec3>& xyz = w.Atom_Coor;
  const Vec3 origin = xyz[0];
  for (std::size_t i = 1; i < held; ++i) xyz[i] = Difference(xyz[i], origin);
  xyz[0] = {0.0f, 0.0f, 0.0f};

  Mat3 rows = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // a single atom keeps the axes
  if (n >= 2 && !Frame_Axes(xyz[1], n >= 3 ? &xyz[2] : nullptr, rows)) {
    Set_Molecular_Crystals_Error("Error in Fix_Orient_Cartesian: the origin and X-axis atoms coincide");
    return;
  }
  if (axes != nullptr)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) (*axes)[i][j] = rows[j][i];
  for (std::size_t i = 1; i < held; ++i) xyz[i] = Multiply(rows, xyz[i]);

  if (new_molecule != nullptr)
    *new_molecule = std::move(w);
  else
    molecule = std::move(w);
}

}  // namespace TNVL_Molecular_Crystals
