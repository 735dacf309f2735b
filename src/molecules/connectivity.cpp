// The Z-matrix connectivity of a Cartesian molecule, chosen from its bonded
// pairs: for each atom the nearest bonded earlier atom (N1), then an atom
// bonded to N1 or to the atom itself (N2), then one bonded to N2, N1 or the
// atom (N3).
#include <algorithm>
#include <vector>

#include "geometry/geometry_calc.h"
#include "molecules/molecules_detail.h"
#include "text/fixed_text.h"

namespace TNVL_Molecular_Crystals {

namespace {

// The bonded pairs of the molecule: for a pair (i, j) the distance table
// holds their distance and the bond table the smaller atom number, in both
// cells; every other cell is 0. Rows and columns count from 0 here, the
// stored atom numbers from 1.
struct Bond_Tables {
  int n = 0;
  std::vector<float> distance;
  std::vector<int> bond;
  float& Distance(int r, int c) { return distance[static_cast<std::size_t>(r) * n + c]; }
  int& Bond(int r, int c) { return bond[static_cast<std::size_t>(r) * n + c]; }
};

bool Is_Hydrogen(const std::string& symbol) { return TNVL_Text::trim(symbol) == "H"; }

void Find_Bonds(const Molecule_Type& m, float dmin, float dmax, Bond_Tables& t) {
  t.distance.assign(static_cast<std::size_t>(t.n) * t.n, 0.0f);
  t.bond.assign(static_cast<std::size_t>(t.n) * t.n, 0);
  for (int i = 0; i < t.n - 1; ++i)
    for (int j = i + 1; j < t.n; ++j) {
      const float d = TNVL_Geometry_Calc::Get_Distance_Coord_Type(
          m.Atom_Coor[static_cast<std::size_t>(i)], m.Atom_Coor[static_cast<std::size_t>(j)]);
      if (!(d >= dmin && d <= dmax)) continue;  // a NaN distance bonds nothing
      if (Is_Hydrogen(m.Atom_Symbol[static_cast<std::size_t>(i)]) &&
          Is_Hydrogen(m.Atom_Symbol[static_cast<std::size_t>(j)]))
        continue;
      t.Distance(i, j) = t.Distance(j, i) = d;
      t.Bond(i, j) = t.Bond(j, i) = i + 1;
    }
}

// The searches of one atom k (0-based): the candidates are the atoms before
// k, less the excluded atom numbers.
struct Partner_Search {
  Bond_Tables& t;
  int k;

  bool Excluded(int number, std::initializer_list<int> excluded) const {
    return std::find(excluded.begin(), excluded.end(), number) != excluded.end();
  }
  // The nearest candidate bonded to row r (the lowest number of equal
  // distances), as an atom number; 0 when there is none.
  int Nearest(int r, std::initializer_list<int> excluded) const {
    int best = 0;
    float best_d = 0.0f;
    for (int c = 0; c < k; ++c) {
      const float d = t.Distance(r, c);
      if (d > 0.0f && !Excluded(c + 1, excluded) && (best == 0 || d < best_d)) {
        best = c + 1;
        best_d = d;
      }
    }
    return best;
  }
  // The bonds of row r to the candidates whose stored smaller number is not
  // excluded.
  int Count(int r, std::initializer_list<int> excluded) const {
    int count = 0;
    for (int c = 0; c < k; ++c) {
      const int stored = t.Bond(r, c);
      if (stored > 0 && !Excluded(stored, excluded)) ++count;
    }
    return count;
  }
};

// The new order of the atoms: atom 1, then the bonded atoms as the rows of
// the bond table name them, then the atoms in no bonded pair; the molecule
// is rebuilt in that order.
void Renumber(Molecule_Type& m, Bond_Tables& t) {
  std::vector<int> order{0};
  std::vector<bool> listed(static_cast<std::size_t>(t.n), false);
  listed[0] = true;
  for (int r = 0; r < t.n; ++r)
    for (int c = 0; c < t.n; ++c)
      if (t.Bond(r, c) > 0 && !listed[static_cast<std::size_t>(c)]) {
        order.push_back(c);
        listed[static_cast<std::size_t>(c)] = true;
      }
  for (int c = 0; c < t.n; ++c)
    if (!listed[static_cast<std::size_t>(c)]) order.push_back(c);
  detail::For_Each_Atom_Array(m, [&order](auto& array) {
    auto old = array;
    for (std::size_t p = 0; p < order.size(); ++p) array[p] = old[static_cast<std::size_t>(order[p])];
  });
}

}  // namespace

void Connectivity(Molecule_Type& molecule, std::optional<float> dmin, std::optional<float> dmax) {
  if (!detail::Is_Kind(molecule, 'C')) {
    Set_Molecular_Crystals_Error(
        "Error in Connectivity: the input molecule is not in Cartesian coordinates");
    return;
  }
  const int n = detail::Atoms_Held(molecule);
  if (n <= 0) return;
  const float lo = dmin.value_or(0.6f), hi = dmax.value_or(3.0f);
  Bond_Tables t;
  t.n = n;
  Find_Bonds(molecule, lo, hi, t);

  for (int k = 1; k < n; ++k) {
    bool bonded_before = false;
    for (int c = 0; c < k && !bonded_before; ++c) bonded_before = t.Bond(k, c) > 0;
    if (!bonded_before) {
      Renumber(molecule, t);
      Find_Bonds(molecule, lo, hi, t);
      break;
    }
  }

  std::vector<Vec3i> partners(static_cast<std::size_t>(n), Vec3i{0, 0, 0});
  for (int k = 1; k < n; ++k) {
    const Partner_Search s{t, k};
    const int n1 = s.Nearest(k, {});
    if (n1 == 0) {
      Set_Molecular_Crystals_Error("Error in Connectivity: Some Index are zeros");
      return;
    }
    Vec3i& p = partners[static_cast<std::size_t>(k)];
    p[0] = n1;
    if (k < 2) continue;
    int n2 = 0;
    if (s.Count(n1 - 1, {n1}) > 0)
      n2 = s.Nearest(n1 - 1, {n1});
    else if (s.Count(k, {n1}) > 0)
      n2 = s.Nearest(k, {n1});
    if (n2 == 0) n2 = n1 == 1 ? 2 : 1;
    p[1] = n2;
    if (k < 3) continue;
    int n3 = 0;
    for (int r : {n2 - 1, n1 - 1, k}) {
      if (s.Count(r, {n1, n2}) > 0) {
        n3 = s.Nearest(r, {n1, n2});
        break;
      }
    }
    if (n3 == 0) {
      n3 = 1;
      while (n3 == n1 || n3 == n2) ++n3;
    }
    p[2] = n3;
  }
  std::copy(partners.begin(), partners.end(), molecule.Atom_Conn.begin());
}

}  // namespace TNVL_Molecular_Crystals
