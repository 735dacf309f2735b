// The neighbour search that fills the coordination table, with its listing
// of distances and of the angles between short bonds.
#include <algorithm>
#include <new>
#include <ostream>
#include <string>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry/image_search.h"
#include "math/math_general.h"
#include "text/fixed_text.h"

namespace TNVL_Geometry_Calc {

using TNVL_Format::Record;
using TNVL_Math_General::Acos_Deg;

namespace {

// The images of the counting kept for the storing at most (16 bytes each,
// about 8 MB): those of some ten thousand atoms within 4 A, a P 1 cell of
// that size searched once. The rest are searched again, so that a table
// refused as too large has taken no more room than this before it is
// refused.
constexpr std::size_t Kept_Images = std::size_t{1} << 19;

constexpr std::string_view Distance_Header =
    " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.";

std::string Short_Name(const TNVL_Atom_TypeDef::Atom_Type& atom) { return TNVL_Text::fit(atom.Label, 5); }

using detail::Put_Positions;

void Put_Neighbour(std::ostream& out, int i, const detail::Neighbour_Image& f, const std::string& name_i,
                   const std::string& name_k, std::string_view op_text) {
  Record r;
  r << " ";
  r.I(i + 1, 4).I(f.Atom + 1, 4).I(f.Operator + 1, 4);
  r << "  (" << name_i << ")-(" << name_k << "):";
  r.F(f.Distance, 9, 4) << "   ";
  Put_Positions(r, f.Position, 8, 4);
  const std::string text = detail::Translation_Text(f.Translation);
  r << "  " << text;
  detail::Tab_After_Field(r, 85, 70, text);
  r << TNVL_Text::trim_right(op_text);
  detail::Put(out, r);
}

// The three angles of the triangle of the central atom and the neighbours
// in slots j1 < j2, listed when both bonds lie within [0.001, dangl].
void Put_Angles(std::ostream& out, const Cell_Type& cell, const Atom_List_Type& atoms, int i,
                const std::string& name_i, float dangl, const std::vector<Vec3>& positions) {
  using detail::Put;
  detail::Put_Angle_Heading(out, name_i, atoms.Atoms[static_cast<std::size_t>(i)].Position);
  const int n = Coord_Count[static_cast<std::size_t>(i)];
  auto in_window = [dangl](float d) { return d >= 0.001f && d <= dangl; };
  for (int j1 = 0; j1 < n; ++j1) {
    const float d12 = Coord_Dist(j1, i);
    if (!in_window(d12)) continue;
    for (int j2 = j1 + 1; j2 < n; ++j2) {
      const float d23 = Coord_Dist(j2, i);
      if (!in_window(d23)) continue;
      const Vec3& p1 = positions[static_cast<std::size_t>(j1)];
      const Vec3& p2 = positions[static_cast<std::size_t>(j2)];
      const float d13 = detail::Cartesian_Distance(cell.Cr_Orth_cel, p1, p2);
      if (d13 < 1.0e-4f) continue;  // two neighbours on one site make no triangle
      const float at_i = Acos_Deg(((d12 / d23 + d23 / d12) - (d13 * d13 / d12) / d23) * 0.5f);
      const float at_j2 = Acos_Deg(((d13 / d23 + d23 / d13) - (d12 * d12 / d13) / d23) * 0.5f);
      const float at_j1 = 180.0f - at_i - at_j2;
      const std::string n1 = Short_Name(atoms.Atoms[static_cast<std::size_t>(Coord_Atom(j1, i) - 1)]);
      const std::string n2 = Short_Name(atoms.Atoms[static_cast<std::size_t>(Coord_Atom(j2, i) - 1)]);
      Put(out, "");
      Record r;
      r << "     Atm-1   Atm-2   Atm-3            d12 =";
      r.F(d12, 8, 4) << "  d23 =";
      r.F(d23, 8, 4) << "   d13 =";
      r.F(d13, 8, 4);
      Put(out, r);
      auto angle_line = [&out](const std::string& a, const std::string& b, const std::string& c, float v) {
        Record l;
        l << "    (" << a << ")-(" << b << ")-(" << c << "):";
        l.F(v, 8, 3);
        Put(out, l);
      };
      angle_line(n1, name_i, n2, at_i);
      angle_line(name_i, n2, n1, at_j2);
      angle_line(name_i, n1, n2, at_j1);
      Record p;
      p << "         (" << n1 << ") :";
      Put_Positions(p, p1, 8, 4);
      p << "  (" << n2 << ") :";
      Put_Positions(p, p2, 8, 4);
      Put(out, p);
    }
  }
}

}  // namespace

void Calc_Distances_Angles(float dmax, float dangl, const Cell_Type& cell,
                           const Space_Group_Type& group, const Atom_List_Type& atoms,
                           std::ostream* listing, TNVL_Crystallographic_Symmetry::Site_Orbits* orbits) {
  Reset_Geometry_Error();
  int capacity = 0;
  Allocate_Coordination_Table(atoms, group.Multiplicity, dmax, capacity);
  if (Geometry_Error_Flag) return;
  const int n = Coord_Natoms;

  if (listing && group.Centric_Code == 2) {
    detail::Put(*listing, "");
    detail::Put(*listing, " => Symmetry operators combined with inversion centre:");
    for (const std::string& line : detail::Inversion_Operator_Block(group)) detail::Put(*listing, line);
  }

  try {
    const std::vector<Vec3> positions = detail::Positions_Of(atoms, n);
    detail::Image_Search search(cell.Cr_Orth_cel, cell.Rec_Lengths, dmax, positions,
                                detail::Reduced_Operators(group), detail::Lattice_Points(group),
                                detail::Close_Image_Rules_Of(atoms, n, group, cell, orbits));
    if (search.Refuse("Calc_Distances_Angles")) return;
    // The distances of every atom counted before any is stored: a table
    // beyond the bound is refused before it is made. The counting stops at
    // the first atom beyond Coord_Max, which the search below stops at.
    // What the counting finds is kept for the storing while it fits
    // Kept_Images, so that those atoms are searched once.
    const std::size_t most = detail::Most_Distances(n, dmax);
    const std::size_t room = static_cast<std::size_t>(Coord_Max);
    std::size_t stored = 0;
    std::vector<std::size_t> counts;  // of the atoms kept
    for (int i = 0; i < n; ++i) {
      const std::size_t count = search.Count(positions[static_cast<std::size_t>(i)], room);
      if (search.Keep_Last(Kept_Images)) counts.push_back(count);
      stored += std::min(count, room);
      if (stored > most) {
        Set_Geometry_Error(detail::No_Room_For_Distances("Calc_Distances_Angles", most, n));
        return;
      }
      if (count > room) break;
    }
    std::vector<detail::Neighbour_Image> found;
    std::vector<Vec3> neighbour_positions;
    for (int i = 0; i < n; ++i) {
      const Vec3& xo = positions[static_cast<std::size_t>(i)];
      // The name and the positions of the neighbours serve the listing
      // alone (the name also an error).
      const std::string name_i = listing ? Short_Name(atoms.Atoms[static_cast<std::size_t>(i)]) : std::string();
      if (listing) detail::Put_Distance_Heading(*listing, dmax, name_i, xo, Distance_Header);
      neighbour_positions.clear();
      int count = 0;
      bool full = false;
      // The row as long as the images given, at most Coord_Max.
      std::span<Coordination_Slot> row;
      const auto store = [&](const detail::Neighbour_Image& f) {
        if (count == Coord_Max) {
          full = true;
          return false;
        }
        Coordination_Slot& slot = row[static_cast<std::size_t>(count)];
        slot.Atom = f.Atom + 1;
        slot.Dist = f.Distance;
        slot.Trans = f.Translation;
        Coord_Count[static_cast<std::size_t>(i)] = ++count;
        if (!listing) return true;
        neighbour_positions.push_back(f.Position);
        Put_Neighbour(*listing, i, f, name_i, Short_Name(atoms.Atoms[static_cast<std::size_t>(f.Atom)]),
                      detail::Operator_Text(group, f.Operator));
        return true;
      };
      if (static_cast<std::size_t>(i) < search.Kept()) {
        row = detail::Table_Row(i, counts[static_cast<std::size_t>(i)]);
        search.Each_Kept(static_cast<std::size_t>(i), room, store);
      } else {
        search.Find(xo, found, room);
        row = detail::Table_Row(i, found.size());
        for (const detail::Neighbour_Image& f : found)
          if (!store(f)) break;
      }
      if (full) {
        Set_Geometry_Error(detail::Too_Many_Distances(Short_Name(atoms.Atoms[static_cast<std::size_t>(i)])));
        return;
      }
      if (listing && dangl > 0.001f) Put_Angles(*listing, cell, atoms, i, name_i, dangl, neighbour_positions);
    }
  } catch (const std::bad_alloc&) {
    Set_Geometry_Error(" => Calc_Distances_Angles: no room for the neighbour lists");
  }
}

}  // namespace TNVL_Geometry_Calc
