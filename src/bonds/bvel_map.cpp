// The bond-valence energy landscape of a mobile ion on a grid over the cell,
// its lowest energy and the volume within a window above it, the listing and
// the grid file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bonds/bvs_services_detail.h"
#include "bonds/unit_output.h"
#include "math/math_general.h"

namespace TNVL_BVS_Energy_Calc {

namespace {

using detail::Parallel_Work;
using detail::Put;
using TNVL_Export_Files::Grid_3D;
using TNVL_Format::Record;

// Distance evaluations below which the grid loop stays on one thread.

// "Atom ", the label and the form-factor symbol in 6 columns each, from
// the given column the six numbers of an atom in F12.5.
void Put_Atom_Line(std::ostream& out, Record r, const Atom_Type& atom, int column, bool with_factor) {
  // The blank set before the symbol takes the first of its six columns, so the label and the
  // symbol stay apart even when the label fills its field.
  r << "Atom " << TNVL_Format::A(TNVL_Text::trim_right(atom.Label), 6)
    << TNVL_Format::A(" " + atom.Form_Symbol, 6);
  // A fixed column rather than running text: the list of atoms starts its numbers at 20, the
  // expanded list at 23 because a counter precedes each line.
  r.T(column);
  for (float v : atom.Position) r.F(v, 12, 5);
  r.F(atom.Biso, 12, 5).F(atom.Occ, 12, 5);
  if (with_factor) r.F(atom.Aux_Reals[0], 12, 5);
  Put(out, r);
}

// The atoms of the list the landscape uses (active, not of the test
// species).
void Put_Atom_List(std::ostream& out, const BVS_Atom_List_Type& A, int skip, bool with_factor) {
  for (int m = 0; m < detail::Atoms_Used(A); ++m) {
    const Atom_Type& atom = A.Atom[static_cast<std::size_t>(m)];
    // A skip of 0 turns the species test off. Otherwise it is compared with the 1-based species
    // number held in Aux_Ints[0].
    if (!atom.Active || (skip > 0 && atom.Aux_Ints[0] == skip)) continue;
    Put_Atom_Line(out, Record(), atom, 20, with_factor);
  }
}

}  // namespace

// Runs in four steps: set up the test ion and the atoms of the cell, fill the grid, take the
// optional statistics, then write the files. The checks and the setup come before any file is
// opened, so a return from them writes nothing.
void Calc_BVEL_Map(const BVS_Atom_List_Type& A, const Space_Group_Type& group, const Cell_Type& cell,
                   std::string_view Filecode, int nx, int ny, int nz, std::string_view species, float dmax,
                   std::optional<float> delta, float* volume, float* emin, int* npix,
                   std::optional<bool> Listing, Grid_3D<float>* Landscape) {
  // Cleared before the first check, so that a caller whose call returns early gets an empty grid
  // and not the one of a former call.
  if (Landscape) *Landscape = Grid_3D<float>();
  if (A.Natoms <= 0 || nx <= 0 || ny <= 0 || nz <= 0) return;
  if (!detail::Map_Fits("Calc_BVEL_Map", cell, dmax, nx, ny, nz)) return;
  const std::vector<int> n = detail::Principal_Quantum_Numbers(A);
  detail::Test_Ion ion;
  TNVL_Atom_TypeDef::Atom_List_Type cell_atoms;
  if (!detail::Energy_Setup(A, group, species, true, ion, cell_atoms)) return;

  // Per-atom constants, computed once.
  const int f = ion.Species;
  // Species numbers count from 1, hence the f - 1. This number is only printed in the listing; the
  // energy terms are given the whole vector n.
  const float n_t = static_cast<float>(n[static_cast<std::size_t>(f - 1)]);
  const int n_cell = TNVL_Atom_TypeDef::Atoms_Held(cell_atoms);
  const std::vector<detail::Energy_Term> terms = detail::Energy_Terms(A, cell_atoms, ion, n, dmax);

  Grid_3D<float> landscape(nx, ny, nz);
  // Holds, point by point, the count that the energy evaluation hands back. Only the long form of
  // the listing prints it.
  Grid_3D<std::int32_t> contributions(nx, ny, nz);
  if (npix) *npix = 0;
  const TNVL_Math::Vec3 reach = detail::Fraction_Reach(cell, dmax);
  const float sx = 1.0f / static_cast<float>(nx), sy = 1.0f / static_cast<float>(ny),
              sz = 1.0f / static_cast<float>(nz);
  const long points = static_cast<long>(landscape.size());
  // An estimate of the distance evaluations: points times atoms times the translations within
  // reach. With 125000 points, 20 atoms and a reach of 0.8 along each axis it is 125000 * 20 *
  // 3.6^3, about 1.2e8. It is formed in double because the product can pass the range of an
  // integer.
  const double work = static_cast<double>(points) * std::max(n_cell, 1) *
                      ((2.0 * reach[0] + 2.0) * (2.0 * reach[1] + 2.0) * (2.0 * reach[2] + 2.0));
  // Every point is computed alone, so any partition gives the same values.
#pragma omp parallel for schedule(static) if (work >= Parallel_Work)
  for (long q = 0; q < points; ++q) {
    // Splits the running index with x fastest. On a grid of 4 by 3 points per layer, q = 17 gives
    // i = 1, j = 4 % 3 = 1 and k = 17 / 12 = 1, and back 1 + 4 * 1 + 12 * 1 = 17.
    const int i = static_cast<int>(q % nx), j = static_cast<int>((q / nx) % ny), k = static_cast<int>(q / (static_cast<long>(nx) * ny));
    const TNVL_Math::Vec3 p{static_cast<float>(i) * sx, static_cast<float>(j) * sy, static_cast<float>(k) * sz};
    // Declared inside the loop so that each thread has its own; each pass writes only element q of
    // the two grids, which is why no locking is needed.
    int count = 0;
    landscape.values()[static_cast<std::size_t>(q)] = detail::Landscape_Energy(terms, cell, p, reach, dmax, count);
    contributions.values()[static_cast<std::size_t>(q)] = count;
  }

  // All four must be given. The test on delta asks whether it is present, not whether it is
  // nonzero: a window of 0 still counts the points at the minimum.
  const bool statistics = delta && volume && emin && npix;
  if (statistics) {
    // Not empty, since the grid dimensions were checked to be positive, so the minimum can be
    // dereferenced.
    const auto values = landscape.values();
    *emin = *std::min_element(values.begin(), values.end());
    // The upper edge belongs to the window: a minimum of -2.5 and a delta of 0.5 count every point
    // up to and including -2.0. The volume is that count times the volume of one grid cell.
    const float top = *emin + *delta;
    *npix = static_cast<int>(std::count_if(values.begin(), values.end(), [&](float v) { return v <= top; }));
    *volume = static_cast<float>(*npix) * detail::Grid_Cell_Volume(cell, nx, ny, nz);
  }

  // The presence of Listing decides whether the .map file is written, its value which form the
  // grid takes there.
  if (Listing) {
    const std::string name = std::string(TNVL_Text::trim_right(Filecode)) + ".map";
    TNVL_Bonds_Output::Unit_File file(name);
    if (!file.is_open()) {
      // Only the listing is given up here: the landscape is still handed over and the grid file
      // still written below.
      Set_BVS_Error("Error opening the file: " + name);
    } else {
      std::ostream& out = file.out();
      detail::Put_Map_Head(out, "BVEL", A.Species[static_cast<std::size_t>(f - 1)], cell, group, dmax);
      Put(out, " Bond-Valence Energy parameters (D0,Rmin,alpha) for Morse Potential:  D0*[{exp(alpha(dmin-d))-1}^2-1]");
      Put(out, "   (data read from internal table or provided by the user)");
      Put(out, "");
      // Species are numbered with the cations first and the anions after them. Two cations and one
      // anion give the pairs 1-3 and 2-3, read from the tables at (0, 2) and (1, 2).
      for (int i = 1; i <= A.N_Cations; ++i)
        for (int j = A.N_Cations + 1; j <= A.N_Cations + A.N_Anions; ++j) {
          Put(out, detail::Pair_Type_Record(A, i, j));
          Record r;
          r << "    D0  =";
          r.F(BVEL_D0_Table(i - 1, j - 1), 9, 5) << "       Rmin =";
          r.F(BVEL_Rmin_Table(i - 1, j - 1), 9, 5) << "  Alpha =";
          r.F(BVEL_Alpha_Table(i - 1, j - 1), 9, 5);
          Put(out, r);
          Record c;
          c << "  Av. Coord.=";
          c.F(BVEL_Nc_Table(i - 1, j - 1), 9, 5) << "    R0  =";
          c.F(BVEL_R0_Table(i - 1, j - 1), 9, 5) << "   R-cutoff =";
          c.F(BVEL_Cutoff_Table(i - 1, j - 1), 9, 5) << "   => Reference: "
              << detail::Reference_Text(Pair_Reference_Table(i - 1, j - 1));
          Put(out, c);
          Put(out, detail::Pair_Radii_Line(A, i, j));
          Put(out, "");
        }
      Record pt;
      pt << "   Principal Quantum Number (test ion): ";
      pt.I(static_cast<int>(n_t), 3) << " for species: " << TNVL_Text::trim_right(species);
      Put(out, pt);
      for (int k = 1; k <= A.N_Species; ++k) {
        Record pk;
        pk << "   Principal Quantum Number: ";
        pk.I(n[static_cast<std::size_t>(k - 1)], 3) << " for species: " << detail::Code4(A.Species[static_cast<std::size_t>(k - 1)]);
        Put(out, pk);
      }
      Put(out, " List of atoms  ");
      Put(out, "      Label  Species       X           Y           Z         Biso     OccFactor    Occupancy ");
      Put_Atom_List(out, A, f, true);
      Put(out, "");
      Put(out, " Expanded List of atoms  ");
      Put(out, "    #      Label  Species     X           Y           Z         Biso     OccFactor    Occupancy ");
      for (int m = 0; m < n_cell; ++m) {
        Record r;
        r.I(m + 1, 5);
        r << " ";  // "Atom " follows in a 6-column field
        Put_Atom_Line(out, r, cell_atoms.Atoms[static_cast<std::size_t>(m)], 23, true);
      }
      // Guarded by the same condition as the calculation, because the pointers read here may be
      // null otherwise.
      if (statistics) {
        detail::Put_Volume_Lines(out, *delta, *volume, cell);
        Put(out, "Minum Energy (in eV):" + TNVL_Format::F(*emin, 10, 4) +
                     "  Number of pixels with Emin < Energy < Emin+Delta: " + TNVL_Format::I(*npix, 8));
      }
      detail::Put_Grid_Lines(out, nx, ny, nz);
      // True writes the values as one density block; false writes a line per point with its
      // coordinates, energy and number of terms.
      if (*Listing) {
        detail::Put_Density_Block(out, landscape.values());
      } else {
        Put(out, "    X         Y         Z        Energy(eV)   #Contr.Terms");
        for (int k = 0; k < nz; ++k)
          for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
              // Coordinates are formed as in the grid loop, index times step, so the fractions
              // listed are those at which the energy was taken.
              Record r;
              r.F(static_cast<float>(i) * sx, 10, 5).F(static_cast<float>(j) * sy, 10, 5).F(static_cast<float>(k) * sz, 10, 5);
              r.F(landscape(i, j, k), 14, 6).I(contributions(i, j, k), 12);
              Put(out, r);
            }
      }
    }
  }
  // A copy, not a move: the grid is still needed for the file written next.
  if (Landscape) *Landscape = landscape;
  TNVL_Export_Files::Write_Grid_File(landscape, cell, "Bond Valence Energy Landscape",
                                     std::string(TNVL_Text::trim_right(Filecode)) + "_bvel", "P");
}

}  // namespace TNVL_BVS_Energy_Calc
