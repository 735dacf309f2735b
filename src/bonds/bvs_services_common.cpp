// Pieces shared by the bond-valence services.
#include <algorithm>
#include <cmath>

#include "bonds/bvs_services_detail.h"
#include "math/math_general.h"
#include "text/string_tools.h"

namespace TNVL_BVS_Energy_Calc::detail {

namespace PT = TNVL_BVS_Parameter_Tables;

// Gives the bond-valence services their common ground: finding species, checking that atoms and
// tables match the species list, building the atoms and energy terms of the cell, and printing
// shared parts of the listings. Species numbers count from 1 throughout, with 0 for not found, and
// an atom carries its number in Aux_Ints[0]. For energies, Energy_Setup must succeed first, as it
// fills the test ion and cell atoms that Energy_Terms then indexes without further checks. Failed
// checks set the shared error state and return false.
int Find_Species(const BVS_Atom_List_Type& A, std::string_view word) {
  const std::string code = TNVL_String_Tools::To_Upper_Case(TNVL_Text::cut(word, 4));
  // Both the stated count and the real length limit the search, so a list whose N_Species is too
  // large is not read past its end.
  const int n = std::min<int>(A.N_Species, static_cast<int>(A.Species.size()));
  for (int k = 0; k < n; ++k)
    if (TNVL_Text::same_text(A.Species[static_cast<std::size_t>(k)], code)) return k + 1;
  return 0;
}

// Clamps the stated count to the atoms held: Natoms = 10 with 8 stored gives 8, and a negative
// count gives 0. Loops over A.Atom can use it as their bound directly.
int Atoms_Used(const BVS_Atom_List_Type& A) {
  return std::max(0, std::min<int>(A.Natoms, static_cast<int>(A.Atom.size())));
}

bool Check_Atom_Species(const BVS_Atom_List_Type& A) {
  // The smallest of the three sizes is the bound, so an atom that passes can be used to index both
  // the species codes and the radii with its number minus 1.
  const int n_species =
      std::min({A.N_Species, static_cast<int>(A.Species.size()), static_cast<int>(A.Radius.size())});
  for (int i = 0; i < Atoms_Used(A); ++i) {
    const auto& atom = A.Atom[static_cast<std::size_t>(i)];
    const int p = atom.Aux_Ints[0];
    if (p < 1 || p > n_species) {
      Set_BVS_Error("The atom " + std::string(TNVL_Text::trim_right(atom.Label)) +
                    " is not in the Species Table");
      return false;
    }
  }
  return true;
}

// Compares row counts alone, which is enough for tables from Make_Table since these are square. A
// larger table passes; only one too small for the species number is an error.
bool Tables_Fit(int n_species, std::initializer_list<int> rows) {
  for (int r : rows)
    if (r < n_species) {
      Set_BVS_Error(" The pair tables do not match the species list");
      return false;
    }
  return true;
}

// Accepts only a finite number, so text that reads as infinity or not-a-number is refused. The
// output is assigned last, and a failed call leaves the caller's value unchanged.
bool Read_Number(std::string_view word, float& value) {
  float v = 0.0f;
  if (TNVL_Text::is_blank(word) || !TNVL_Format::Read_List(word, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::string Reference_Text(int number) {
  return std::string(TNVL_Text::trim_right(BV_Reference_Text(number)));
}

// Searches the atoms rather than the species list, so a species that no atom carries is not found.
// The loop does not stop at a match: charge, sign and radius come from the last matching atom.
// Without a match Species keeps its initial value, which callers test against 0.
Test_Ion Find_Test_Ion(const BVS_Atom_List_Type& A, std::string_view species) {
  Test_Ion ion;
  ion.Code = std::string(TNVL_Text::trim_right(TNVL_String_Tools::To_Upper_Case(TNVL_Text::cut(species, 4))));
  const int n_species = std::min<int>(A.N_Species, static_cast<int>(A.Species.size()));
  for (int m = 0; m < Atoms_Used(A); ++m) {
    const auto& atom = A.Atom[static_cast<std::size_t>(m)];
    const int p = atom.Aux_Ints[0];
    // An atom with a number outside the list is passed over here instead of raising an error, as
    // this is only a search.
    if (p < 1 || p > n_species) continue;
    if (TNVL_String_Tools::To_Upper_Case(TNVL_Text::trim_right(A.Species[static_cast<std::size_t>(p - 1)])) !=
        ion.Code)
      continue;
    ion.Charge = atom.Charge;
    ion.Sign = atom.Charge >= 0.0f ? 1 : -1;
    ion.Radius = p <= static_cast<int>(A.Radius.size()) ? A.Radius[static_cast<std::size_t>(p - 1)] : 0.0f;
    ion.Species = p;
  }
  return ion;
}

// Returns one entry per species, at its number minus 1, with 0 where the properties table has no
// record. The table is loaded only if empty, since Soft_BVEL releases it at its end.
std::vector<int> Principal_Quantum_Numbers(const BVS_Atom_List_Type& A) {
  if (PT::Atomic_Properties_Table.empty()) PT::Set_Atomic_Properties_Table();
  const int n_species = std::min<int>(A.N_Species, static_cast<int>(A.Species.size()));
  std::vector<int> n(static_cast<std::size_t>(std::max(n_species, 0)), 0);
  for (std::size_t k = 0; k < n.size(); ++k) {
    const std::string code = TNVL_String_Tools::To_Upper_Case(A.Species[k]);
    const int r = PT::Find_Ion_Record(PT::Atomic_Properties_Table, code);
    if (r > 0) n[k] = PT::Atomic_Properties_Table[static_cast<std::size_t>(r - 1)].Principal_Quantum_Number;
  }
  return n;
}

bool Cell_Atoms(const BVS_Atom_List_Type& A, const Space_Group_Type& group, int skip,
                TNVL_Atom_TypeDef::Atom_List_Type& cell_atoms) {
  // The expansion runs on a copy because atoms are switched off in it; the caller's list keeps its
  // own Active flags. A skip of 0 switches off none.
  TNVL_Atom_TypeDef::Atom_List_Type copy;
  TNVL_Atom_TypeDef::Allocate_Atom_List(A.Natoms, copy);
  const std::size_t n = std::min(static_cast<std::size_t>(Atoms_Used(A)), copy.Atoms.size());
  for (std::size_t i = 0; i < n; ++i) {
    copy.Atoms[i] = A.Atom[i];
    if (skip > 0 && A.Atom[i].Aux_Ints[0] == skip) copy.Atoms[i].Active = false;
  }
  TNVL_Atom_TypeDef::Expand_Atoms_In_Cell(group, copy, cell_atoms, true);
  // The numbers are checked again on the expanded atoms, because the code that builds terms from
  // them uses Aux_Ints[0] - 1 as an index into the radii and pair tables without a test.
  const int n_species =
      std::min({A.N_Species, static_cast<int>(A.Species.size()), static_cast<int>(A.Radius.size())});
  for (int m = 0; m < TNVL_Atom_TypeDef::Atoms_Held(cell_atoms); ++m) {
    const auto& atom = cell_atoms.Atoms[static_cast<std::size_t>(m)];
    if (atom.Aux_Ints[0] < 1 || atom.Aux_Ints[0] > n_species) {
      Set_BVS_Error("The atom " + std::string(TNVL_Text::trim_right(atom.Label)) +
                    " is not in the Species Table");
      return false;
    }
  }
  return true;
}

bool Energy_Setup(const BVS_Atom_List_Type& A, const Space_Group_Type& group, std::string_view species,
                  bool leave_out_species, Test_Ion& ion, TNVL_Atom_TypeDef::Atom_List_Type& cell_atoms) {
  ion = Find_Test_Ion(A, species);
  if (ion.Species == 0) {
    Set_BVS_Error("The point atom " + std::string(species) + " is not in the Species Table");
    return false;
  }
  // The checks run left to right and stop at the first failure, so the cell is expanded only once
  // the species and tables have passed. After a false result the cell atoms must not be used.
  return Check_Species(A, BVEL_D0_Table, BVEL_Rmin_Table, BVEL_Alpha_Table) &&
         Cell_Atoms(A, group, leave_out_species ? ion.Species : 0, cell_atoms);
}

// Reduces each atom to the constants that do not depend on the grid point, so they are worked out
// once per atom. The vector n must be indexed by species number minus 1, as
// Principal_Quantum_Numbers returns it, and ion.Species must not be 0.
std::vector<Energy_Term> Energy_Terms(const BVS_Atom_List_Type& A, const TNVL_Atom_TypeDef::Atom_List_Type& cell_atoms,
                                      const Test_Ion& ion, const std::vector<int>& n, float dmax) {
  const int f = ion.Species;
  const float n_t = static_cast<float>(n[static_cast<std::size_t>(f - 1)]);
  std::vector<Energy_Term> terms;
  for (int m = 0; m < TNVL_Atom_TypeDef::Atoms_Held(cell_atoms); ++m) {
    const auto& atom = cell_atoms.Atoms[static_cast<std::size_t>(m)];
    const int g = atom.Aux_Ints[0];
    const float w = atom.Aux_Reals[0];
    const float rho = (ion.Radius + A.Radius[static_cast<std::size_t>(g - 1)]) * 0.74f;
    // A species without a principal quantum number gives no Coulomb term.
    const float nn = n_t * static_cast<float>(n[static_cast<std::size_t>(g - 1)]);
    // The Coulomb factor for charges +1 and -2, full occupancy and quantum numbers 2 and 2 is -2 /
    // sqrt(4) = -1. The erfc term is the screened 1/d at d = dmax, fixed for each atom. Occupancy
    // scales the Coulomb factor and the Morse depth, but not Rmin or alpha, which set the shape of
    // the curve.
    terms.push_back({atom.Position, (atom.Charge >= 0.0f ? 1 : -1) == ion.Sign,
                     nn > 0.0f ? ion.Charge * atom.Charge * w / std::sqrt(nn) : 0.0f, rho,
                     std::erfc(dmax / rho) / dmax, BVEL_D0_Table(f - 1, g - 1) * w,
                     BVEL_Rmin_Table(f - 1, g - 1), BVEL_Alpha_Table(f - 1, g - 1)});
  }
  return terms;
}

// Reads the tables by species number minus 1, so they must already be set for this list; the
// reference number is turned into its text here.
TNVL_Format::Record Bvs_Pair_Record(const BVS_Atom_List_Type& A, int i, int j) {
  TNVL_Format::Record r = Pair_Type_Record(A, i, j);
  r << " d0=";
  r.F(BVS_D0_Table(i - 1, j - 1), 6, 3) << "    B0=";
  r.F(BVS_B_Table(i - 1, j - 1), 6, 3) << "   => Reference: " << Reference_Text(Pair_Reference_Table(i - 1, j - 1));
  return r;
}

void Put_Volume_Lines(std::ostream& out, float delta, float volume, const Cell_Type& cell) {
  Put(out, "");
  Put(out, "Value of delta for volumen calculation:" + TNVL_Format::F(delta, 10, 4) + " eV");
  Put(out, "Available volume for ion mobility in the unit cell:" + TNVL_Format::F(volume, 10, 4) + " angstroms^3");
  // The share of the whole cell: 25 out of a cell volume of 500 prints as 5 percent.
  Put(out, "Volume  fraction for ion mobility in the unit cell:" +
               TNVL_Format::F(100.0f * volume / cell.Volume, 10, 4) + "%");
}

// The record is returned open, so that the caller can append its own parameters, as
// Bvs_Pair_Record does with d0 and B0.
TNVL_Format::Record Pair_Type_Record(const BVS_Atom_List_Type& A, int i, int j) {
  TNVL_Format::Record r;
  r << "   Type";
  r.I(i, 3) << ": " << Code4(A.Species[static_cast<std::size_t>(i - 1)]) << " with type";
  r.I(j, 3) << ": " << Code4(A.Species[static_cast<std::size_t>(j - 1)]);
  return r;
}

std::string Pair_Radii_Line(const BVS_Atom_List_Type& A, int i, int j) {
  TNVL_Format::Record r;
  r << "   Cation (Eff. radius): " << Code4(A.Species[static_cast<std::size_t>(i - 1)]) << "(";
  r.F(A.Radius[static_cast<std::size_t>(i - 1)], 6, 3) << ")   ";
  r << "   Anion  (Eff. radius): " << Code4(A.Species[static_cast<std::size_t>(j - 1)]) << "(";
  r.F(A.Radius[static_cast<std::size_t>(j - 1)], 6, 3) << ")";
  return r.str();
}

// Volume of one grid cell: the product of the three edge steps times the factor for the cell
// angles. With 90 degree angles the factor is 1, so edges of 10 on a 20 by 20 by 20 grid give
// 0.5^3 = 0.125; one angle of 120 degrees lowers it by sqrt(0.75) = 0.866.
float Grid_Cell_Volume(const Cell_Type& cell, int nx, int ny, int nz) {
  const float ca = TNVL_Math_General::Cos_Deg(cell.Angles[0]);
  const float cb = TNVL_Math_General::Cos_Deg(cell.Angles[1]);
  const float cg = TNVL_Math_General::Cos_Deg(cell.Angles[2]);
  // The absolute value keeps a radicand that rounding has pushed just below zero, as in a nearly
  // flat cell, from giving not-a-number.
  const float root = std::sqrt(std::abs(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg));
  const float step = (cell.Lengths[0] / static_cast<float>(nx)) * (cell.Lengths[1] / static_cast<float>(ny)) *
                     (cell.Lengths[2] / static_cast<float>(nz));
  return step * root;
}

void Put_Density_Block(std::ostream& out, std::span<const float> values) {
  Put(out, "DENSITY_MAP");
  std::string line;
  for (std::size_t n = 0; n < values.size(); ++n) {
    line += TNVL_Format::E(values[n], 14, 5);
    // Ten values go on a line and the last line may be shorter: 25 values give 10, 10 and 5.
    // Testing both conditions together means a multiple of ten leaves no empty line at the end.
    // With no values only the heading is written.
    if (n % 10 == 9 || n + 1 == values.size()) {
      Put(out, line);
      line.clear();
    }
  }
}

void Put_Grid_Lines(std::ostream& out, int nx, int ny, int nz) {
  Put(out, "! Grid values: ndimx,ndimy,ndimz [0,ndimx-1] [0,ndimy-1] [0,ndimz-1]  ");
  TNVL_Format::Record g;
  g << "GRID ";
  // The sizes are followed by the first and last index along each axis, counted from 0, so nx = 20
  // is written as 20 with the range 0 to 19.
  for (int v : {nx, ny, nz, 0, nx - 1, 0, ny - 1, 0, nz - 1}) g.I(v, 6);
  Put(out, g);
}

// Writes the opening lines of the listing, with the kind of map in both titles; the caller adds
// its parameters, grid line and density block after it, in that order.
void Put_Map_Head(std::ostream& out, std::string_view kind, std::string_view species_code,
                  const Cell_Type& cell, const Space_Group_Type& group, float dmax) {
  Put(out, std::string(kind) + " Map Calculations using Lomvarin Program");
  Put(out, std::string(kind) + " Map for species " + std::string(TNVL_Text::trim_right(species_code)));
  TNVL_Format::Record r;
  r << "CELL ";
  for (float v : cell.Lengths) r.F(v, 12, 4);
  r.X(3);
  for (float v : cell.Angles) r.F(v, 8, 3);
  Put(out, r);
  Put(out, "SPGR  " + std::string(TNVL_Text::trim_right(group.HM_Symbol)));
  TNVL_Format::Record c;
  c << " => Global distance cutoff:";
  c.F(dmax, 10, 4) << " angstroms";
  Put(out, c);
}

}  // namespace TNVL_BVS_Energy_Calc::detail
