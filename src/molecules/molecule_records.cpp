// The error state, the initialisers of the molecule and crystal records,
// and the frame and vector helpers the sources share.
#include <algorithm>
#include <cmath>

#include "math/math_3d.h"
#include "molecules/molecules_detail.h"
#include "text/fixed_text.h"

namespace TNVL_Molecular_Crystals {

void Reset_Molecular_Crystals_Error() {
  Molecular_Crystals_Error_Flag = false;
  Molecular_Crystals_Error_Message.clear();
}

void Set_Molecular_Crystals_Error(std::string_view message) {
  Molecular_Crystals_Error_Flag = true;
  Molecular_Crystals_Error_Message =
      std::string(TNVL_Text::trim_right(message.substr(0, Molecular_Crystals_Message_Length)));
}

void Init_Molecule_Type(Molecule_Type& molecule, int count) {
  molecule = Molecule_Type{};
  if (count <= 0) return;
  molecule.N_Atoms = count;
  detail::For_Each_Atom_Array(molecule, [count](auto& array) {
    array.assign(static_cast<std::size_t>(count), {});
  });
}

void Init_Molecular_Crystal(Molecular_Crystal_Type& crystal, int n_free, int n_mol) {
  crystal = Molecular_Crystal_Type{};
  if (n_mol > 0) {
    crystal.N_Mol = n_mol;
    crystal.Molecules.assign(static_cast<std::size_t>(n_mol), Molecule_Type{});
  }
  if (n_free > 0) {
    crystal.N_Free = n_free;
    crystal.Free_Atoms.assign(static_cast<std::size_t>(n_free), Atom_Type{});
  }
}

namespace detail {

Vec3 Cross(const Vec3& u, const Vec3& v) { return TNVL_Math_3D::Compute_Cross_Product(u, v); }

bool Frame_Axes(const Vec3& r2, const Vec3* r3, Mat3& rows) {
  if (!(Norm(r2) >= Frame_Tolerance)) return false;
  const Vec3 e1 = Unit(r2);
  Vec3 normal{};
  if (r3 != nullptr) normal = Cross(e1, *r3);
  if (!(Norm(normal) >= Frame_Tolerance)) {
    // Linear arrangement: any direction normal to e1 fixes the frame; the
    // axis least parallel to e1 gives the best-conditioned one.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (std::fabs(e1[k]) < std::fabs(e1[axis])) axis = k;
    Vec3 a{};
    a[axis] = 1.0f;
    normal = Cross(e1, a);
  }
  const Vec3 e3 = Unit(normal);
  rows = {e1, Cross(e3, e1), e3};
  return true;
}

std::string Atom_Message(std::string_view text, const Molecule_Type& m, int atom) {
  std::string label;
  if (atom >= 1 && atom <= static_cast<int>(m.Atom_Label.size()))
    label = TNVL_Text::cut(m.Atom_Label[static_cast<std::size_t>(atom - 1)], Atom_Label_Length);
  return std::string(text) + label;
}

}  // namespace detail

}  // namespace TNVL_Molecular_Crystals
