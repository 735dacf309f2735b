// An atom list in a new setting: every equivalent position carried into the
// new cell, the copies a larger cell holds added, the points of each old
// atom sorted into orbits of the new group, one new atom per orbit.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <new>
#include <string>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "text/fixed_text.h"

namespace TNVL_Geometry_Calc {

using TNVL_Format::Record;

namespace {

// "a" .. "z", then "aa", "ab", ...: the letters of orbit number L (from 1).
std::string Orbit_Letters(int L) {
  std::string s;
  // Base 26 without a zero digit, hence the L - 1. For 28 the first pass gives 'b' and leaves 1,
  // the second puts 'a' in front: "ab". For 26 it is "z" and nothing is left.
  for (; L > 0; L = (L - 1) / 26) s.insert(s.begin(), static_cast<char>('a' + (L - 1) % 26));
  return s;
}

Vec3 Times(const Mat3& m, const Vec3& v) { return detail::Multiply(m, v); }

void Debug_Line(std::ofstream* out, int index, const std::string& base, const Vec3& old_x, const Vec3& new_x) {
  if (!out) return;
  Record r;
  r.I(index, 4) << "  Atom: " << TNVL_Text::fit(base, 20) << " at (";
  for (float c : old_x) r.F(c, 8, 4);
  r << ") trasform to (";
  for (float c : new_x) r.F(c, 8, 4);
  r << ")";
  detail::Put(*out, r);
}

// Two points of the new cell are one when they differ by a lattice
// translation within 0.002 (summed over the axes).
bool Same_Point(const Vec3& a, const Vec3& b) {
  // Taking off the nearest integer makes points on opposite faces meet: 0.9995 and 0.0003 differ
  // by 0.9992, which leaves 0.0008, the same point.
  float s = 0.0f;
  for (int q = 0; q < 3; ++q) {
    const float d = a[q] - b[q];
    s += std::fabs(d - std::nearbyint(d));
  }
  return s < 0.002f;
}

}  // namespace

// SpG is the group in the new setting, since its operators are applied to points of the new cell.
// Atm is released at the start, so a failure before the final allocation leaves it without atoms
// and the reason in the geometry error.
void Change_Setting_SG(const Space_Group_Type& SpG, const Atom_Equiv_List_Type& Eqv, const Mat3& Mat,
                       const Vec3& Orig, Atom_List_Type& Atm, std::optional<std::string_view> Matkind, bool Debug) {
  TNVL_Atom_TypeDef::Deallocate_Atom_List(Atm);
  Atm.N_Atoms = 0;
  // Column k of M is new axis k.
  const bool columns = Matkind && Matkind->size() >= 2 && (Matkind->substr(0, 2) == "IT" || Matkind->substr(0, 2) == "it");
  Mat3 M = Mat;
  if (!columns)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) M[i][j] = Mat[j][i];
  Mat3 inv{};
  bool singular = false;
  TNVL_Math_3D::Compute_Inverse_3x3(M, inv, singular);
  if (singular) {
    Set_Geometry_Error("Inversion Matrix Failed on: Change_Setting_SG");
    return;
  }
  std::ofstream debug_file;
  std::ofstream* debug = nullptr;
  if (Debug) {
    debug_file.open("similar_debug.lis", std::ios::out | std::ios::trunc);
    if (!debug_file) {
      Set_Geometry_Error(" => Change_Setting_SG: the file similar_debug.lis cannot be opened");
      return;
    }
    debug = &debug_file;
    detail::Put(debug_file, "  Debugging SIMILAR calculations  ");
    detail::Put(debug_file, "  ============================== ");
    detail::Put(debug_file, "");
  }
  // The volume of the new cell in units of the old one. Above 1 the new cell holds more points
  // than the old positions supply.
  const float D = std::fabs(TNVL_Math_3D::Compute_Determinant_3x3(M));

  // Steps along the old axes that reach the rest of a larger cell.
  std::vector<Vec3> steps;
  // The margin keeps rounding in the determinant from making a cell of equal volume look larger.
  if (D > 1.0001f) {
    int n[3];
    for (int k = 0; k < 3; ++k) {
      const float m = std::max({std::fabs(M[0][k]), std::fabs(M[1][k]), std::fabs(M[2][k])});
      // For new axes 3a, b, c this gives n = 2, 1, 1, that is 3 * 2 * 2 - 1 = 11 steps. The zero
      // step is left out because the old positions themselves are stored first. Steps that lead to
      // a point already there are dropped by Same_Point.
      n[k] = std::max(1, TNVL_Math_General::nint(m) - 1);
    }
    for (int t1 = 0; t1 <= n[0]; ++t1)
      for (int t2 = 0; t2 <= n[1]; ++t2)
        for (int t3 = 0; t3 <= n[2]; ++t3)
          if (t1 || t2 || t3) steps.push_back({float(t1), float(t2), float(t3)});
  }

  const int N = std::clamp(Eqv.N_Atoms, 0, static_cast<int>(Eqv.Atoms.size()));
  int max_mult = 0;
  for (const auto& a : Eqv.Atoms) max_mult = std::max(max_mult, std::clamp(a.Mult, 0, static_cast<int>(a.Positions.size())));
  // Points of one old atom in the new cell: at most about its multiplicity
  // times D; the list holds twice that, and never fewer than the multiplicity.
  const double room = std::max(static_cast<double>(max_mult), std::trunc(2.0 * max_mult * static_cast<double>(D)));
  const int nmax = room > 2.0e9 ? -1 : static_cast<int>(room);
  Point_List_Type points;
  // Starting from 1 sends a list without atoms or positions, and a room beyond the limit, into the
  // error branch without trying to allocate.
  int status = 1;
  if (N >= 1 && nmax >= 1) Allocate_Point_List(nmax, points, status);
  if (status != 0) {
    Set_Geometry_Error(" Error allocating PL for " + TNVL_Format::I(std::max(nmax, 0), 8) + " values");
    return;
  }

  // New atoms are collected here first, as their number is known only after the orbits of the last
  // old atom, and Atm is allocated once.
  struct New_Atom {
    std::string label, symbol;
    Vec3 x;
  };
  std::vector<New_Atom> made;
  try {
    for (int i = 0; i < N; ++i) {
      const TNVL_Atom_TypeDef::Atom_Equiv_Type& old = Eqv.Atoms[static_cast<std::size_t>(i)];
      const int mult = std::clamp(old.Mult, 0, static_cast<int>(old.Positions.size()));
      std::string base = old.Labels.empty() ? std::string() : std::string(TNVL_Text::trim_right(old.Labels[0]));
      // Cuts a copy's suffix: "Fe1_2" becomes "Fe1". Without "_" find returns npos, and the
      // minimum keeps the whole label.
      base = base.substr(0, std::min(base.find('_'), base.size()));
      std::fill(points.Position.begin(), points.Position.end(), Vec3{});
      std::fill(points.Code.begin(), points.Code.end(), 0);
      int np = 0;
      // Stored without a repeat test. In a smaller cell several of these points may coincide;
      // Assign_Orbit_Codes then puts them in the same orbit, so they do not make extra atoms.
      for (int j = 0; j < mult; ++j) {
        const Vec3 x = old.Positions[static_cast<std::size_t>(j)];
        const Vec3 p = Times(inv, detail::Difference(x, Orig));
        Debug_Line(debug, j + 1, base, x, p);
        points.Position[static_cast<std::size_t>(np++)] = TNVL_Math_General::Reduce_To_Unit_Range(p);
      }
      if (D > 1.0f && mult >= 1) {
        for (int j = 0; j < mult && np < nmax; ++j)
          for (std::size_t s = 0; s < steps.size() && np < nmax; ++s) {
            const Vec3 x = old.Positions[static_cast<std::size_t>(j)];
            const Vec3 shifted{x[0] - Orig[0] + steps[s][0], x[1] - Orig[1] + steps[s][1], x[2] - Orig[2] + steps[s][2]};
            const Vec3 v = TNVL_Math_General::Reduce_To_Unit_Range(Times(inv, shifted));
            bool repeat = false;
            // Tested against the old positions as well as the added ones, so a step that is a
            // translation of the new lattice adds nothing.
            for (int q = 0; q < np && !repeat; ++q) repeat = Same_Point(points.Position[static_cast<std::size_t>(q)], v);
            if (repeat) continue;
            points.Position[static_cast<std::size_t>(np++)] = v;
            Debug_Line(debug, np, base, x, v);
          }
      }
      // Set before Assign_Orbit_Codes, which takes the number of points from it. The list is
      // reused for each old atom, so a stale count would bring in wrong entries.
      points.Num_Points = np;
      if (np == 0) continue;
      made.push_back({base, old.Chem_Symbol, points.Position[0]});
      Assign_Orbit_Codes(SpG, points);
      // One new atom per further orbit, lettered after the base name.
      int letter = 1, orbit = 1;
      // Codes rise in order of first appearance, so one above orbit marks the first point of the
      // next orbit. Codes 1, 2, 1, 3 with base "O1" give O1, O1a and O1b at points 0, 1 and 3.
      for (int c = 1; c < np; ++c) {
        if (points.Code[static_cast<std::size_t>(c)] <= orbit) continue;
        const std::string letters = Orbit_Letters(letter++);
        // The base is shortened, not the letters, since the letters tell the orbits of one old
        // atom apart.
        const std::size_t keep = Point_Name_Length > letters.size() ? Point_Name_Length - letters.size() : 0;
        made.push_back({base.substr(0, std::min(keep, base.size())) + letters, old.Chem_Symbol,
                        points.Position[static_cast<std::size_t>(c)]});
        ++orbit;
      }
    }
  } catch (const std::bad_alloc&) {
    Set_Geometry_Error(" => Change_Setting_SG: no room for the new atoms");
    return;
  }

  int alloc = 0;
  TNVL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(made.size()), Atm, alloc);
  if (alloc != 0) {
    if (debug) {
      Record r;
      r << "  Error on Allocate_Atom_List for ";
      r.I(static_cast<long long>(made.size()), 4) << " atoms";
      detail::Put(*debug, r);
    }
    Set_Geometry_Error(" => Change_Setting_SG: the new atom list cannot be allocated");
    return;
  }
  for (std::size_t m = 0; m < made.size(); ++m) {
    TNVL_Atom_TypeDef::Atom_Type& a = Atm.Atoms[m];
    a.Label = made[m].label;
    a.Chem_Symbol = made[m].symbol;
    a.Position = made[m].x;
    int mu = 0;
    std::vector<Vec3> orbit;
    // The multiplicity is counted afresh from the new position and group, not carried over from
    // the old atom.
    TNVL_Crystallographic_Symmetry::Get_Orbit(a.Position, SpG, mu, orbit);
    a.Mult = mu;
    // The share of the general multiplicity: 4 positions in a group of 8 give 0.5. Without the
    // casts the integer division would give 0 for special positions.
    a.Occ = static_cast<float>(mu) / static_cast<float>(SpG.Multiplicity);
  }
}

}  // namespace TNVL_Geometry_Calc
