// The atoms of the unit cell in column form: sizing, clearing and release,
// and the neighbour-list arrays that get their storage at first use.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "atoms/atom_typedef.h"
#include "math/math_general.h"

namespace TNVL_Atom_TypeDef {

namespace {

template <typename T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

template <typename T>
void Release(Matrix<T>& m) {
  m = Matrix<T>();
}

// Room for at least n elements (made anew when too small), all cleared.
template <typename T>
void Give_Room(std::vector<T>& v, int n, const T& clear) {
  const std::size_t need = static_cast<std::size_t>(std::max(n, 0));
  if (v.size() < need) {
    Release(v);
    v.assign(need, clear);
  } else {
    std::fill(v.begin(), v.end(), clear);
  }
}

void Release_Lists(Atoms_Cell_Type& cell) {
  Release(cell.List_Words_1);
  Release(cell.List_Words_2);
  Release(cell.List_Vectors);
  Release(cell.Pair_Words);
  Release(cell.Pair_Labels);
  cell.Lists_Allocated = false;
}

}  // namespace

int Atoms_Cell_List_Length(int n, float d) {
  const float q = d / 1.1f;
  const float volume = ((0.74048f * q) * q) * q;
  return std::max(n, TNVL_Math_General::nint(volume));
}

void Allocate_Atoms_Cell(const Atom_List_Type& atoms, int multiplicity, float d,
                         Atoms_Cell_Type& cell) {
  Allocate_Atoms_Cell(atoms.N_Atoms, multiplicity, d, cell);
}

void Allocate_Atoms_Cell(int n_atoms, int multiplicity, float d, Atoms_Cell_Type& cell) {
  const std::int64_t product = static_cast<std::int64_t>(n_atoms) * multiplicity;
  if (product > std::numeric_limits<int>::max() || product < std::numeric_limits<int>::min())
    throw std::bad_alloc();
  const int n = static_cast<int>(product);
  const int l = std::max(Atoms_Cell_List_Length(n, d), 0);

  Give_Room(cell.Labels, n, std::string());
  Give_Room(cell.Positions, n, Vec3{});
  Give_Room(cell.Charges, n, 0.0f);
  Give_Room(cell.Moments, n, 0.0f);
  Give_Room(cell.Aux_Reals, n, std::array<float, Cell_Aux_Reals>{});
  Give_Room(cell.Atom_Words, n, 0);

  // The list arrays keep a shape that covers L x N; otherwise the new shape
  // is recorded and they get it at first use.
  const int atoms = std::max(n, 0);
  if (cell.List_Length < l || cell.List_Atoms < atoms) {
    Release_Lists(cell);
    cell.List_Length = l;
    cell.List_Atoms = atoms;
  } else if (cell.Lists_Allocated) {
    cell.Lists_Allocated = false;
    Allocate_Neighbour_Lists(cell);
  }
  cell.N_Atoms = n;
}

void Deallocate_Atoms_Cell(Atoms_Cell_Type& cell) {
  Release(cell.Labels);
  Release(cell.Positions);
  Release(cell.Charges);
  Release(cell.Moments);
  Release(cell.Aux_Reals);
  Release(cell.Atom_Words);
  Release_Lists(cell);
  cell.List_Length = 0;
  cell.List_Atoms = 0;
}

void Allocate_Neighbour_Lists(Atoms_Cell_Type& cell) {
  if (cell.Lists_Allocated) return;
  const int l = cell.List_Length, n = cell.List_Atoms;
  const std::size_t flat = static_cast<std::size_t>(l) * static_cast<std::size_t>(n);
  cell.List_Words_1 = Matrix<int>(l, n, 0);
  cell.List_Words_2 = Matrix<float>(l, n, 0.0f);
  cell.List_Vectors = Matrix<Vec3>(l, n, Vec3{});
  cell.Pair_Words.assign(flat, 0.0f);
  cell.Pair_Labels.assign(flat, std::string());
  cell.Lists_Allocated = true;
}

}  // namespace TNVL_Atom_TypeDef
