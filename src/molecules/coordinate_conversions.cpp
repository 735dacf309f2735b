// Conversions of a molecule among Cartesian, fractional and spherical
// coordinates. Cartesian and fractional coordinates meet through the
// molecule's placement (centre and orientation) and the cell's matrices;
// spherical coordinates only re-express the Cartesian ones about the
// molecule's origin.
#include "math/math_3d.h"
#include "math/math_general.h"
#include "molecules/molecules_detail.h"

namespace TNVL_Molecular_Crystals {

namespace {

using namespace detail;

// The orientation matrix of a placed molecule: the stored one, or the one
// of its angles, which is then stored.
const Mat3& Placement_Matrix(Molecule_Type& w) {
  // A stored matrix takes precedence: once the flag is set, later changes to the angles have no
  // effect here unless the flag is cleared. The reference returned points into w, so it lasts only
  // as long as w does.
  if (!w.Has_Orient_Matrix) {
    w.Orient_Matrix = Get_Orient_Matrix(w.Angles_Type, w.Orient_Angles[0], w.Orient_Angles[1],
                                        w.Orient_Angles[2]);
    w.Has_Orient_Matrix = true;
  }
  return w.Orient_Matrix;
}

// The conversions proper, on a work molecule whose kind and atoms were
// checked. To_Cartesian is false (the error state set) when the molecule
// fixes no frame.
void To_Fractional(Molecule_Type& w, const Cell_Type& cell) {
  // The order is fixed: orient in the Cartesian frame, convert to cell axes, then shift. Centre is
  // added last because it is itself fractional, so an atom at the Cartesian origin lands exactly
  // on Centre.
  const Mat3& m = Placement_Matrix(w);
  for (Vec3& x : w.Atom_Coor)
    x = Sum(Multiply(cell.Orth_Cr_cel, Multiply(m, x)), w.Centre);
  w.Coordinates_Type = "F";
}

bool To_Cartesian(Molecule_Type& w, const Cell_Type& cell) {
  // A placed molecule is taken back by undoing To_Fractional in reverse: remove the centre,
  // convert to Cartesian axes, then apply the transposed matrix. The transpose stands in for the
  // inverse, which relies on the orientation matrix being orthogonal.
  if (w.In_Crystal) {
    const Mat3& m = Placement_Matrix(w);
    for (Vec3& x : w.Atom_Coor)
      x = Multiply_Transposed(m, Multiply(cell.Cr_Orth_cel, Difference(x, w.Centre)));
  } else {
    // Without a placement there is no centre or orientation to remove, so the cell matrix is
    // applied directly and the frame is then fixed from the atoms.
    for (Vec3& x : w.Atom_Coor) x = Multiply(cell.Cr_Orth_cel, x);
    Fix_Orient_Cartesian(w);
    // At this point the coordinates have been overwritten while the kind still reads fractional,
    // so a caller that gets false must not deliver w.
    if (Molecular_Crystals_Error_Flag) return false;
  }
  w.Coordinates_Type = "C";
  return true;
}

// Reuses the three coordinate slots as r, theta and phi, in that order; From_Spherical reads them
// back in the same order, with the angles in degrees.
void To_Spherical(Molecule_Type& w) {
  for (Vec3& x : w.Atom_Coor) {
    float r = 0, theta = 0, phi = 0;
    TNVL_Math_3D::Compute_Spherical_Coordinates(x, r, theta, phi, "D");
    x = {r, theta, phi};
  }
  w.Coordinates_Type = "S";
}

void From_Spherical(Molecule_Type& w) {
  using TNVL_Math_General::Cos_Deg;
  using TNVL_Math_General::Sin_Deg;
  for (Vec3& x : w.Atom_Coor) {
    // theta is measured from the z axis and phi around it: (2, 90, 0) becomes (2, 0, 0), and theta
    // = 0 gives (0, 0, 2) for any phi. The right-hand side below is complete before x is assigned,
    // so phi is still intact when it is read.
    const float r = x[0], st = Sin_Deg(x[1]), ct = Cos_Deg(x[1]);
    x = {r * st * Cos_Deg(x[2]), r * st * Sin_Deg(x[2]), r * ct};
  }
  w.Coordinates_Type = "C";
}

}  // namespace

// The pattern shared by the public conversions: check kind and atoms, convert the frame's work
// molecule, and call Deliver only once everything succeeded. An early return therefore skips
// delivery.
void Cartesian_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('C', "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates",
               "Error in Cartesian_to_Fractional: No atoms are defined on molecule variable"))
    return;
  // To_Fractional needs a centre and an orientation, which only a molecule placed in a crystal
  // has.
  if (!molecule.In_Crystal) {
    Set_Molecular_Crystals_Error(
        "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
    return;
  }
  To_Fractional(f.work, cell);
  f.Deliver();
}

void Cartesian_to_Spherical(Molecule_Type& molecule, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('C', "Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates",
               "Error in Cartesian_to_Spherical: No atoms are defined"))
    return;
  To_Spherical(f.work);
  f.Deliver();
}

void Fractional_to_Cartesian(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('F', "Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates",
               "Error in Fractional_to_Cartesian: No atoms are defined"))
    return;
  // The error state was already set inside To_Cartesian, so nothing more is reported here.
  if (!To_Cartesian(f.work, cell)) return;
  f.Deliver();
}

void Spherical_to_Cartesian(Molecule_Type& molecule, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('S', "Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates",
               "Error in Spherical_to_Cartesian: No atoms are defined"))
    return;
  From_Spherical(f.work);
  f.Deliver();
}

// Goes through Cartesian coordinates by calling the two public conversions on the work molecule,
// without an output argument so that each stage continues from the last one's result.
void Fractional_to_Spherical(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('F', "Error in Fractional_to_Spherical: the input molecule is not in Fractional coordinates",
               "Error in Fractional_to_Spherical: No atoms are defined"))
    return;
  Fractional_to_Cartesian(f.work, cell);
  if (Molecular_Crystals_Error_Flag) {
    // Replaces the inner message with one naming the failed stage, (I) or (II), so the more
    // detailed cause is no longer in the error text.
    Set_Molecular_Crystals_Error("Error in Fractional_to_Spherical: Intermediate procedure fail (I)!");
    return;
  }
  Cartesian_to_Spherical(f.work);
  if (Molecular_Crystals_Error_Flag) {
    Set_Molecular_Crystals_Error("Error in Fractional_to_Spherical: Intermediate procedure fail (II)!");
    return;
  }
  f.Deliver();
}

void Spherical_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* out) {
  Conversion_Frame f(molecule, out);
  if (!f.Check('S', "Error in Spherical_to_Fractional: the input molecule is not in Spherical coordinates",
               "Error in Spherical_to_Fractional: No atoms are defined"))
    return;
  Spherical_to_Cartesian(f.work);
  if (Molecular_Crystals_Error_Flag) {
    Set_Molecular_Crystals_Error("Error in Spherical_to_Fractional: Intermediate procedure fail (I)!");
    return;
  }
  // This stage demands crystal information, so a spherical molecule that is not placed in a
  // crystal passes the first stage and fails here with message (II).
  Cartesian_to_Fractional(f.work, cell);
  if (Molecular_Crystals_Error_Flag) {
    Set_Molecular_Crystals_Error("Error in Spherical_to_Fractional: Intermediate procedure fail (II)!");
    return;
  }
  f.Deliver();
}

}  // namespace TNVL_Molecular_Crystals
