// The bond-valence-sum map of a mobile ion on a grid over the cell: the
// well-bonded volume within a window, or the favourable positions for
// inserting the ion; the listing and the grid file.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bonds/bvs_services_detail.h"
#include "bonds/unit_output.h"
#include "math/sorting.h"

namespace TNVL_BVS_Energy_Calc {

namespace {

using detail::Parallel_Work;
using detail::Put;
using TNVL_Export_Files::Grid_3D;
using TNVL_Format::Record;
using TNVL_Math::Vec3;

// Computes, for each point of a grid over the cell, the bond-valence sum of a mobile ion from the
// opposite-sign atoms and a steep repulsion from the like-sign ones. Calc_BVS_Map resolves the ion
// and its ideal valence, expands the cell without that ion's own atoms, and flattens them into
// terms that Point_Sums reads from parallel threads. A serial pass in grid order then applies the
// window or collects favourable positions, and the results go to a listing and a grid file. The
// pair tables BVS_D0_Table and BVS_B_Table must be filled beforehand.
constexpr float Repulsion_Limit = 0.01f;
// Strict upper limit on the distance between a point's sum and the ideal valence: for valence 1, a
// sum of 0.90 is a candidate and 1.20 is not.
constexpr float Candidate_Limit = 0.15f;  // valence units
constexpr float Separation = 0.8f;        // angstrom between favourable positions

// One atom of the cell as the map sees it.
struct Sum_Term {
  Vec3 X;
  bool Like;
  float Rs;  // 0.99 (r_t + r_m): scale of the repulsion
  float W;   // occupancy factor
  float D0, B;
};

// The ideal valence of a code: the number after its first "+" (else its
// first "-", else the whole code); false when there is none.
bool Code_Valence(std::string_view code, float& v) {
  // The sign is dropped and only the magnitude kept, because the sums it is compared with are
  // positive: "O-2" gives 2, "LI+1" gives 1. A code that ends in its sign leaves blank text, which
  // Read_Number refuses.
  std::size_t at = code.find('+');
  if (at == std::string_view::npos) at = code.find('-');
  const std::string_view rest = at == std::string_view::npos ? code : code.substr(at + 1);
  return detail::Read_Number(rest, v);
}

void Point_Sums(std::span<const Sum_Term> terms, const Cell_Type& cell, const Vec3& p, const Vec3& reach,
                float dmax, float& sum, float& repulsion) {
  float s = 0.0f, r = 0.0f;
  detail::For_Images_Within(terms, cell, p, reach, dmax, [&](const Sum_Term& t, float d) {
    // The 18th power makes this almost a contact test. One atom alone reaches the 0.01 limit at d
    // = 1.29 Rs, since (1/1.29)^18 is about 0.01; at d = Rs it already adds 1.
    if (t.Like) r += std::pow(t.Rs / d, 18.0f);
    else s += t.W * std::exp((t.D0 - d) / t.B);
  });
  // The sums build up in locals and are stored once, so threads working on neighbouring grid
  // points do not keep writing to shared memory inside the image loop.
  sum = s;
  repulsion = r;
}

// A candidate insertion point in fractional coordinates, with the valence sum found there.
struct Favourable {
  Vec3 X;
  float Sum;
};

}  // namespace

// With delta, the map keeps the sums of points inside the window and their volume is reported;
// without it, every sum is kept and favourable positions are listed. Failures are reported through
// the error state, except that an empty atom list or a non-positive grid size returns silently.
// The volume output may be null; it is written only when delta is given.
void Calc_BVS_Map(const BVS_Atom_List_Type& A, const Space_Group_Type& group, const Cell_Type& cell,
                  std::string_view Filecode, int nx, int ny, int nz, std::string_view species, float dmax,
                  std::optional<float> delta, float* volume) {
  if (A.Natoms <= 0 || nx <= 0 || ny <= 0 || nz <= 0) return;
  if (!detail::Map_Fits("Calc_BVS_Map", cell, dmax, nx, ny, nz)) return;
  const detail::Test_Ion ion = detail::Find_Test_Ion(A, species);
  if (ion.Species == 0) {
    Set_BVS_Error("The point atom " + std::string(species) + " is not in the Species Table");
    return;
  }
  const int f = ion.Species;
  const std::string& code = A.Species[static_cast<std::size_t>(f - 1)];
  float valence = 0.0f;
  if (!Code_Valence(code, valence)) {
    Set_BVS_Error("No valence in the species code: " + code);
    return;
  }
  if (!detail::Check_Species(A, BVS_D0_Table, BVS_B_Table)) return;
  TNVL_Atom_TypeDef::Atom_List_Type cell_atoms;
  // Passing f marks the mobile ion's own atoms inactive before the cell is expanded, so the ion is
  // not summed against the sites it occupies itself.
  if (!detail::Cell_Atoms(A, group, f, cell_atoms)) return;

  const int n_cell = TNVL_Atom_TypeDef::Atoms_Held(cell_atoms);
  std::vector<Sum_Term> terms;
  terms.reserve(static_cast<std::size_t>(n_cell));
  for (int m = 0; m < n_cell; ++m) {
    const Atom_Type& atom = cell_atoms.Atoms[static_cast<std::size_t>(m)];
    const int g = atom.Aux_Ints[0];
    // Equal signs select the repulsion branch in Point_Sums, and a zero charge counts as positive
    // on both sides of the comparison. D0 and b are looked up as (mobile ion, atom), which works
    // for a mobile cation or anion because the tables are symmetric.
    terms.push_back({atom.Position, (atom.Charge >= 0.0f ? 1 : -1) == ion.Sign,
                     (ion.Radius + A.Radius[static_cast<std::size_t>(g - 1)]) * 0.99f, atom.Aux_Reals[0],
                     BVS_D0_Table(f - 1, g - 1), BVS_B_Table(f - 1, g - 1)});
  }

  // The sums of every point (each alone, so any partition gives the same
  // values), then the map and the candidates in grid order.
  const Vec3 reach = detail::Fraction_Reach(cell, dmax);
  const float sx = 1.0f / static_cast<float>(nx), sy = 1.0f / static_cast<float>(ny),
              sz = 1.0f / static_cast<float>(nz);
  // Unfolds a flat index with x running fastest. For nx = 4 and ny = 3, q = 17 gives i = 1, j = 4
  // % 3 = 1, k = 17 / 12 = 1, and back 1 + 4 + 12 = 17. The fractions stop at (n - 1)/n because 1
  // is the periodic image of 0. The product nx * ny is formed in long so that it does not overflow
  // an int.
  auto point_of = [&](long q) {
    const int i = static_cast<int>(q % nx), j = static_cast<int>((q / nx) % ny),
              k = static_cast<int>(q / (static_cast<long>(nx) * ny));
    return Vec3{static_cast<float>(i) * sx, static_cast<float>(j) * sy, static_cast<float>(k) * sz};
  };
  Grid_3D<float> sums(nx, ny, nz), repulsions(nx, ny, nz);
  const long points = static_cast<long>(sums.size());
  // A rough count of distance evaluations: points times atoms times image cells, in double to
  // avoid integer overflow. A reach of 0.5 along each axis counts 3 * 3 * 3 = 27 cells. Jobs below
  // Parallel_Work run on one thread.
  const double work = static_cast<double>(points) * std::max(n_cell, 1) *
                      ((2.0 * reach[0] + 2.0) * (2.0 * reach[1] + 2.0) * (2.0 * reach[2] + 2.0));
#pragma omp parallel for schedule(static) if (work >= Parallel_Work)
  // Each iteration writes only element q of the two grids, so no locking is needed.
  for (long q = 0; q < points; ++q)
    Point_Sums(terms, cell, point_of(q), reach, dmax, sums.values()[static_cast<std::size_t>(q)],
               repulsions.values()[static_cast<std::size_t>(q)]);

  Grid_3D<float> map(nx, ny, nz);
  long kept = 0;
  std::vector<Favourable> favourable;
  std::vector<float> deviations;
  // This pass must stay serial and in grid order, because whether a point is added, replaces
  // another or is dropped depends on the candidates already held.
  for (long q = 0; q < points; ++q) {
    const float sum = sums.values()[static_cast<std::size_t>(q)];
    const float dev = std::abs(sum - valence);
    if (delta) {
      if (dev <= *delta && repulsions.values()[static_cast<std::size_t>(q)] <= Repulsion_Limit) {
        map.values()[static_cast<std::size_t>(q)] = sum;
        ++kept;
      }
      continue;
    }
    // The list holds at most nx positions; once it is full, replacements stop as well as
    // additions.
    if (dev < Candidate_Limit && static_cast<int>(favourable.size()) < nx) {
      const Vec3 p = point_of(q);
      auto close = std::find_if(favourable.begin(), favourable.end(), [&](const Favourable& h) {
        return detail::Distance(cell.Cr_Orth_cel, h.X, p) < Separation;
      });
      if (close == favourable.end()) {
        favourable.push_back({p, sum});
        // The deviations run parallel to the favourable positions and must change with them, since
        // the sort order taken from one is used to index the other. With valence 1, a held sum of
        // 0.90 gives way to a nearby 1.04, and its deviation goes from 0.10 to 0.04.
        deviations.push_back(dev);
      } else if (std::abs(valence - close->Sum) > dev) {
        *close = {p, sum};
        deviations[static_cast<std::size_t>(close - favourable.begin())] = dev;
      }
    }
    map.values()[static_cast<std::size_t>(q)] = sum;
    ++kept;
  }
  // Each kept point stands for one grid cell, so the volume is the count times the volume of a
  // single grid cell.
  if (delta && volume) *volume = static_cast<float>(kept) * detail::Grid_Cell_Volume(cell, nx, ny, nz);
  std::vector<int> order(favourable.size());
  // The order holds positions counted from 1, hence the - 1 where the list is printed.
  TNVL_Math_General::SORT(deviations, static_cast<int>(deviations.size()), order);

  const std::string name = std::string(TNVL_Text::trim_right(Filecode)) + ".map";
  TNVL_Bonds_Output::Unit_File file(name);
  if (!file.is_open()) {
    // A listing that cannot be opened sets the error but does not return, so the grid file below
    // is still written.
    Set_BVS_Error("Error opening the file: " + name);
  } else {
    std::ostream& out = file.out();
    detail::Put_Map_Head(out, "BVS", code, cell, group, dmax);
    Put(out, "");
    Put(out, " Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}");
    Put(out, "   (data read from internal table or provided by the user)");
    Put(out, "");
    // Species are numbered with the cations first, so the anions start at N_Cations + 1.
    for (int i = 1; i <= A.N_Cations; ++i)
      for (int j = A.N_Cations + 1; j <= A.N_Cations + A.N_Anions; ++j) {
        Put(out, detail::Bvs_Pair_Record(A, i, j));
        Put(out, detail::Pair_Radii_Line(A, i, j));
        Put(out, "");
      }
    Put(out, "! List ot atoms  ");
    for (int m = 0; m < detail::Atoms_Used(A); ++m) {
      const Atom_Type& atom = A.Atom[static_cast<std::size_t>(m)];
      Record r;
      r << "Atom " + std::string(TNVL_Text::trim_right(atom.Label)) + "  " + atom.Form_Symbol;
      r.T(20);
      for (float v : atom.Position) r.F(v, 12, 5);
      r.F(atom.Biso, 12, 5).F(atom.Occ, 12, 5);
      Put(out, r);
    }
    if (delta && volume) detail::Put_Volume_Lines(out, *delta, *volume, cell);
    if (!delta) {
      Put(out, "! List ot favourable positions for inserting the species " + std::string(TNVL_Text::trim_right(code)));
      for (std::size_t n = 0; n < order.size(); ++n) {
        const Favourable& h = favourable[static_cast<std::size_t>(order[n] - 1)];
        Record r;
        r << "#";
        r.I(static_cast<long long>(n + 1), 4) << "  Position: (";
        for (float v : h.X) r.F(v, 10, 5);
        r << ")  Valence: ";
        r.F(h.Sum, 8, 3);
        Put(out, r);
      }
    }
    detail::Put_Grid_Lines(out, nx, ny, nz);
    detail::Put_Density_Block(out, map.values());
  }
  TNVL_Export_Files::Write_Grid_File(map, cell, "Bond Valence Map",
                                     std::string(TNVL_Text::trim_right(Filecode)) + "_bvs", "P");
}

}  // namespace TNVL_BVS_Energy_Calc
