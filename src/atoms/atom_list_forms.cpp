// Whole atom lists: the expansion of an asymmetric unit into the atoms of the
// cell, copies, the conversions to and from the column form, and the
// equivalent isotropic U of every atom.
#include <algorithm>
#include <cctype>
#include <new>
#include <stdexcept>
#include <string>

#include "atoms/atom_typedef.h"
#include "atoms/atoms_detail.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Atom_TypeDef {

using TNVL_Math_General::Reduce_To_Unit_Range;

void Expand_Atoms_In_Cell(const Space_Group_Type& Group, const Atom_List_Type& Atoms,
                          Atom_List_Type& Cell_Atoms, bool Conventional) {
  Cell_Atoms.N_Atoms = 0;
  if (&Cell_Atoms == &Atoms) Cell_Atoms.Atoms.clear();  // the list given is released first
  const int w = Conventional ? Detail::Usable_Operators(Group, Group.Multiplicity)
                             : Detail::Primitive_Operator_Count(Group);
  // Images that differ by an integer vector (in a primitive cell, by a
  // lattice vector of the group) are one atom.
  const std::span<const Vec3> lattice =
      Conventional ? std::span<const Vec3>{} : std::span<const Vec3>(Group.Centring_Vectors);
  const int held = Atoms_Held(Atoms);

  try {
    // The images of every active atom first, so that the result is given
    // its size once.
    struct Images {
      int atom;
      std::size_t first, count;
    };
    // Work lists kept from call to call, so that a steady caller allocates
    // nothing.
    static thread_local std::vector<Images> blocks;
    static thread_local std::vector<Vec3> positions, kept;
    static thread_local std::vector<int> hits, counts;
    blocks.clear();
    positions.clear();
    counts.clear();
    blocks.reserve(static_cast<std::size_t>(held));
    for (int i = 0; i < held; ++i) {
      const Atom_Type& source = Atoms.Atoms[i];
      if (!source.Active) continue;
      Detail::Equivalent_Positions(Detail::Reduced(source.Position), Group, w, lattice, kept,
                                   &hits);
      blocks.push_back({i, positions.size(), kept.size()});
      positions.insert(positions.end(), kept.begin(), kept.end());
      counts.insert(counts.end(), hits.begin(), hits.end());
    }

    // The atoms the result held are overwritten in place (their storage is
    // reused), further images are appended, and those left over go.
    std::vector<Atom_Type>& images = Cell_Atoms.Atoms;
    const std::size_t held_before = images.size();
    images.reserve(positions.size());
    std::size_t n = 0;
    for (const Images& b : blocks) {
      const Atom_Type& source = Atoms.Atoms[b.atom];
      for (std::size_t j = 0; j < b.count; ++j, ++n) {
        Atom_Type& image = n < held_before ? (images[n] = source) : images.emplace_back(source);
        image.Position = positions[b.first + j];
        // Each operator that maps the atom onto this image adds its Occ.
        for (int h = 1; h < counts[b.first + j]; ++h) image.Occ += source.Occ;
        if (j == 0) continue;  // image 1 keeps the label and Mult of its atom
        Detail::Set_Numbered_Label(image.Label, image.Label, static_cast<int>(j) + 1);
        image.Active = true;
        image.Mult = 1;
      }
    }
    if (n < images.size()) images.erase(images.begin() + static_cast<std::ptrdiff_t>(n), images.end());
    Cell_Atoms.N_Atoms = static_cast<int>(images.size());
  } catch (const std::bad_alloc&) {
    std::vector<Atom_Type>().swap(Cell_Atoms.Atoms);
    Cell_Atoms.N_Atoms = 0;
  } catch (const std::length_error&) {
    std::vector<Atom_Type>().swap(Cell_Atoms.Atoms);
    Cell_Atoms.N_Atoms = 0;
  }
}

void Copy_Atom_List(const Atom_List_Type& Source, Atom_List_Type& Target) {
  std::vector<Atom_Type>().swap(Target.Atoms);
  Target.N_Atoms = 0;
  const int n = Source.N_Atoms;
  int status = 0;
  Allocate_Atom_List(n, Target, status);
  if (status != 0) return;
  const int held = std::min(Atoms_Held(Source), Atoms_Held(Target));
  std::copy(Source.Atoms.begin(), Source.Atoms.begin() + held, Target.Atoms.begin());
}

namespace {

// A chemical symbol from the first two characters of a label: the second
// blanked when it is not a letter, first upper case and second lower case.
std::string Symbol_From_Label(std::string_view label) {
  std::string s = TNVL_Text::fit(label, Chem_Symbol_Length);
  if (!std::isalpha(static_cast<unsigned char>(s[1]))) s[1] = ' ';
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  s[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
  return std::string(TNVL_Text::trim_right(s));
}

// Atoms the column arrays of the cell hold for every quantity the
// conversions exchange.
int Cell_Columns(const Atoms_Cell_Type& cell, bool with_charges) {
  std::size_t n = std::min({cell.Labels.size(), cell.Positions.size(), cell.Aux_Reals.size()});
  if (with_charges) n = std::min({n, cell.Charges.size(), cell.Moments.size()});
  return static_cast<int>(n);
}

}  // namespace

void Copy_Atoms_Cell_To_Atom_List(const Atoms_Cell_Type& Cell, Atom_List_Type& List) {
  Reset_Atom_Error();
  const int n = std::clamp(Cell.N_Atoms, 0, Cell_Columns(Cell, true));
  if (static_cast<int>(List.Atoms.size()) < n) {
    Set_Atom_Error(" Copy_Atoms_Cell_To_Atom_List: the atom list holds " +
                   TNVL_Format::I(List.Atoms.size(), 0) + " atoms, the cell " + TNVL_Format::I(n, 0));
    return;
  }
  List.N_Atoms = Cell.N_Atoms < 0 ? Cell.N_Atoms : n;
  for (int i = 0; i < n; ++i) {
    Atom_Type& a = List.Atoms[i];
    a.Label = Cell.Labels[i];
    a.Chem_Symbol = Symbol_From_Label(Cell.Labels[i]);
    a.Position = Cell.Positions[i];
    a.Occ = 1.0f;
    a.Biso = 0.0f;
    a.Mult = 1;
    a.Z = 0;
    a.Charge = Cell.Charges[i];
    a.Moment = Cell.Moments[i];
    std::copy(Cell.Aux_Reals[i].begin(), Cell.Aux_Reals[i].end(), a.Aux_Reals.begin());
  }
}

void Copy_Atom_List_To_Atoms_Cell(const Atom_List_Type& List, Atoms_Cell_Type& Cell) {
  Reset_Atom_Error();
  const int n = Atoms_Held(List);
  if (Cell_Columns(Cell, false) < n) {
    Set_Atom_Error(" Copy_Atom_List_To_Atoms_Cell: the cell has room for " +
                   TNVL_Format::I(Cell_Columns(Cell, false), 0) + " atoms, the list holds " +
                   TNVL_Format::I(n, 0));
    return;
  }
  Cell.N_Atoms = Detail::Listed_Count(List);
  for (int i = 0; i < n; ++i) {
    const Atom_Type& a = List.Atoms[i];
    Cell.Labels[i] = a.Label;
    Cell.Positions[i] = a.Position;
    std::copy(a.Aux_Reals.begin(), a.Aux_Reals.begin() + Cell_Aux_Reals, Cell.Aux_Reals[i].begin());
  }
}

void Calc_Atom_List_Ueq(const Cell_Type& Unit_Cell, Atom_List_Type& List) {
  using namespace TNVL_Crystal_Metrics;
  const int n = Atoms_Held(List);
  for (int i = 0; i < n; ++i) {
    Atom_Type& a = List.Atoms[i];
    if (a.Thermal_Type != "aniso") continue;  // isotropic atoms keep the Ueq they were read with
    if (a.Aniso_Kind == "u_ij")
      a.Ueq = Get_U_Equiv(Unit_Cell, a.Aniso);
    else if (a.Aniso_Kind == "b_ij")
      a.Ueq = Get_U_Equiv(Unit_Cell, Convert_Adp_B_to_U(a.Aniso));
    else if (a.Aniso_Kind == "beta")
      a.Ueq = Get_U_Equiv(Unit_Cell, Convert_Adp_Beta_to_U(a.Aniso, Unit_Cell));
  }
}

}  // namespace TNVL_Atom_TypeDef
