// Merging peaks into an atom list: the atoms a peak reproduces up to
// symmetry first, marked with the peak's number, then the other atoms, then
// the peaks that reproduce no atom as new atoms "Pk_<k>".
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "atoms/atom_typedef.h"
#include "atoms/atoms_detail.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Atom_TypeDef {

using TNVL_Crystallographic_Symmetry::Apply_Sym_Oper;
using TNVL_Math_General::Reduce_To_Unit_Range;

namespace {

constexpr float Match_Distance = 0.25f;  // angstrom

// Length of the shortest lattice image of the fractional difference d: each
// component less its nearest integer, then the 26 neighbouring translations.
float Shortest_Image_Length(const Mat3& c, const Vec3& d) {
  Vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = d[i] - std::round(d[i]);
  float best = INFINITY;
  for (int t1 = -1; t1 <= 1; ++t1)
    for (int t2 = -1; t2 <= 1; ++t2)
      for (int t3 = -1; t3 <= 1; ++t3) {
        const Vec3 e = Detail::Cartesian(c, {r[0] + t1, r[1] + t2, r[2] + t3});
        best = std::min(best, std::sqrt((e[0] * e[0] + e[1] * e[1]) + e[2] * e[2]));
      }
  return best;
}

Atom_Type Peak_Atom(const Peak_Type& peak, int number, const Space_Group_Type& group) {
  Atom_Type a;
  a.Label = "Pk_" + std::string(TNVL_Text::trim(TNVL_Format::I(number, 4)));
  a.Chem_Symbol = "**";
  a.Position = {peak[0], peak[1], peak[2]};
  a.Occ = peak[3];
  a.Active = true;
  a.Mult = TNVL_Crystallographic_Symmetry::Get_Site_Multiplicity(a.Position, group);
  return a;
}

}  // namespace

void Merge_Peaks_With_Atoms(const Cell_Type& Cell, const Atom_List_Type& Atom_List, int N_Peaks,
                            std::span<const Peak_Type> Peaks, const Space_Group_Type& Group,
                            Atom_List_Type& Merged_List) {
  std::vector<Atom_Type>().swap(Merged_List.Atoms);
  Merged_List.N_Atoms = 0;
  const int held = Atoms_Held(Atom_List);
  const int peaks = std::clamp(N_Peaks, 0, static_cast<int>(Peaks.size()));
  const int w = Detail::Usable_Operators(Group, Group.Multiplicity);

  // match[i]: the last peak (1-based) that reproduces atom i, 0 for none.
  std::vector<int> match(static_cast<std::size_t>(held), 0);
  std::vector<bool> used(static_cast<std::size_t>(peaks), false);
  for (int i = 0; i < held; ++i) {
    const Vec3 a = Reduce_To_Unit_Range(Atom_List.Atoms[i].Position);
    for (int j = 0; j < peaks; ++j) {
      const Vec3 x{Peaks[j][0], Peaks[j][1], Peaks[j][2]};
      for (int k = 0; k < std::max(w, 1); ++k) {
        const Vec3 image = w > 0 ? Apply_Sym_Oper(Group.Sym_Ops[k], x) : x;
        const Vec3 q = Reduce_To_Unit_Range(image);
        if (Shortest_Image_Length(Cell.Cr_Orth_cel, {q[0] - a[0], q[1] - a[1], q[2] - a[2]}) <=
            Match_Distance) {
          match[i] = j + 1;
          used[j] = true;
          break;
        }
      }
    }
  }

  const int fresh = static_cast<int>(std::count(used.begin(), used.end(), false));
  const int total = held > 0 ? held + fresh : std::min(N_Peaks, peaks);
  int status = 0;
  Allocate_Atom_List(total, Merged_List, status);
  if (status != 0) return;

  if (held == 0) {
    for (int j = 0; j < peaks; ++j) Merged_List.Atoms[j] = Peak_Atom(Peaks[j], j + 1, Group);
    return;
  }
  int k = 0;
  for (int i = 0; i < held; ++i) {
    if (match[i] == 0) continue;
    Merged_List.Atoms[k] = Atom_List.Atoms[i];
    Merged_List.Atoms[k++].Chem_Symbol = TNVL_Format::I(match[i], 2);
  }
  for (int i = 0; i < held; ++i)
    if (match[i] == 0) Merged_List.Atoms[k++] = Atom_List.Atoms[i];
  for (int j = 0; j < peaks; ++j)
    if (!used[j]) {
      Merged_List.Atoms[k] = Peak_Atom(Peaks[j], k + 1, Group);
      ++k;
    }
}

}  // namespace TNVL_Atom_TypeDef
