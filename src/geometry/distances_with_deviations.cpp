// The neighbour search with standard deviations: the coordination table with
// operator numbers and distance deviations, the listing of distances and
// angles with deviations, and the restraints file and CIF loops fed from it.
#include <algorithm>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "geometry/geometry_outputs.h"
#include "geometry/image_search.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Geometry_Calc {

using TNVL_Format::Record;
using TNVL_Math_General::Acos_Deg;

namespace detail {

// Searches the neighbours of each atom and sends every one found, with its distance and deviation,
// to the coordination table and, on request, to a listing, a restraints file and CIF loops. After
// the distances of an atom are done, its column is read back to form the angles of each pair of
// close neighbours. The table, the orthogonalisation derivatives and the geometry error are shared
// state: the table is allocated and the derivatives are filled before the search starts, and a
// failure ends the run with the error set and the output written so far left in place.
std::string Name_6(std::string_view label) {
  const std::string_view l = TNVL_Text::trim_right(label);
  // Short labels are indented so that they line up in the listing: one character gets two blanks
  // in front, two to five get one, longer labels none.
  const std::string lead = l.size() == 1 ? "  " : (l.size() >= 2 && l.size() <= 5 ? " " : "");
  return TNVL_Text::fit(lead + std::string(l), 6);
}

}  // namespace detail

namespace {

std::string Value_Text(float value, float sigma) { return TNVL_Text::fit(TNVL_String_Tools::SetNum_Std(value, sigma), 20); }

using detail::Put_Positions;

// The cell whose frame the derivatives of Get_Deriv_Orth_Cell serve: the
// cell itself in the frames "CA" and "AC", otherwise a "CA" copy of it
// (distances and their deviations do not depend on the frame).
Cell_Type Served_Frame(const Cell_Type& cell) {
  if (cell.CarType == "CA" || cell.CarType == "AC") return cell;
  Cell_Type copy;
  // The deviations of the cell go into the copy as well, since the distance deviations are later
  // computed from it.
  TNVL_Crystal_Metrics::Set_Cell(cell.Lengths, cell.Angles, copy, "CA", &cell.Lengths_Std, &cell.Angles_Std);
  return copy;
}

// What the angle step needs about a neighbour beyond its table slot. Entry k of the kept list
// belongs to slot k of the current atom's column, so the two must be filled together.
struct Neighbour {
  Vec3 position, sigma, shift;
};

}  // namespace

// Works atom by atom: distances first, then angles from the same column. Without rdmax every
// distance found may become a restraint; without ramin the angle limit handed to the restraints
// writer is 45. Each optional output is tested separately, so the table is filled even when none
// is wanted.
void Calc_Distances_Angles_Std(float dmax, float dangl, const Cell_Type& cell, const Space_Group_Type& group,
                               const Atom_List_Type& atoms, std::ostream* listing, bool restraints,
                               std::ostream* cif, std::optional<std::string_view> file_name,
                               std::optional<float> rdmax, std::optional<float> ramin) {
  const float restraint_limit = rdmax.value_or(dmax);
  const float angle_limit = ramin.value_or(45.0f);
  // The allocation below only sets the error and does not clear it, so a flag left from an earlier
  // call would end this one at the test that follows.
  Reset_Geometry_Error();
  int capacity = 0;
  Allocate_Coordination_Table(atoms, group.Multiplicity, dmax, capacity);
  if (Geometry_Error_Flag) return;
  const int n = Coord_Natoms;
  const Cell_Type frame = Served_Frame(cell);
  // These derivatives must come from the same frame that is passed to the distance routine and to
  // the search; mixing in the caller's cell would pair a matrix with derivatives of another one.
  Orth_Cell_Derivatives = {};
  TNVL_Crystal_Metrics::Get_Deriv_Orth_Cell(frame, Orth_Cell_Derivatives, frame.CarType);

  try {
    std::optional<detail::Restraints_Writer> restraint_file;
    if (restraints) {
      restraint_file.emplace();
      const std::string_view name =
          file_name && !TNVL_Text::is_blank(*file_name) ? *file_name : std::string_view("TNVL_Restraints.tmrv");
      if (!restraint_file->Open(name, group)) return;
    }
    std::optional<detail::Cif_Geometry_Writer> cif_rows;
    if (cif) cif_rows.emplace(*cif, group);
    if (listing && dangl > 0.001f)
      Angle_Line_Format = "(a,a6,a,a6,a,a6,a,a12)";  // the four angle lines of a pair

    const std::vector<Vec3> positions = detail::Positions_Of(atoms, n);
    detail::Image_Search search(frame.Cr_Orth_cel, frame.Rec_Lengths, dmax, positions, detail::All_Operators(group), {});
    // A refused cell must stop here, before the first search; the refusal has already set the
    // error.
    if (search.Refuse("Calc_Distances_Angles_Std")) return;
    std::vector<detail::Neighbour_Image> found;
    std::vector<Neighbour> kept;

    for (int i = 0; i < n; ++i) {
      const TNVL_Atom_TypeDef::Atom_Type& centre = atoms.Atoms[static_cast<std::size_t>(i)];
      const Vec3& xi = centre.Position;
      const std::string name_i = detail::Name_6(centre.Label);
      const std::string label_i(TNVL_Text::trim_right(centre.Label));
      if (listing)
        detail::Put_Distance_Heading(*listing, dmax, name_i, xi,
                                     " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.");
      search.Find(xi, found, static_cast<std::size_t>(std::max(Coord_Max, 0)));
      detail::Reserve_Slots(i, found.size());
      kept.clear();
      int count = 0;
      for (const detail::Neighbour_Image& f : found) {
        // One more image than the table has slots for is an error. The slots written so far stay
        // valid, because the count grows with each slot, and the columns of later atoms remain at
        // count zero.
        if (count == Coord_Max) {
          Set_Geometry_Error(detail::Too_Many_Distances(name_i));
          return;
        }
        const TNVL_Atom_TypeDef::Atom_Type& other = atoms.Atoms[static_cast<std::size_t>(f.Atom)];
        float d = 0.0f, sd = 0.0f;
        // The distance is computed again so that the value stored and its deviation come from the
        // same matrix and the same rounding.
        Get_Distance_Std(frame, Orth_Cell_Derivatives, xi, f.Position, centre.Position_Std, other.Position_Std, d,
                         sd);
        Coordination_Slot& slot = detail::Table_Slot(count, i);
        // The table numbers atoms and operators from 1, the search from 0; the angle step
        // subtracts 1 again to index the atom list.
        slot.Atom = f.Atom + 1;
        slot.Sym_Op = f.Operator + 1;
        slot.Dist = d;
        slot.Dist_Sigma = sd;
        slot.Trans = f.Translation;
        Coord_Count[static_cast<std::size_t>(i)] = ++count;
        kept.push_back({f.Position, other.Position_Std, f.Translation});
        if (listing) {
          Record r;
          r << " ";
          r.I(i + 1, 4).I(f.Atom + 1, 4).I(f.Operator + 1, 4);
          r << "  (" << name_i << ")-(" << detail::Name_6(other.Label) << "):" << TNVL_Text::fit(Value_Text(d, sd), 12);
          Put_Positions(r, f.Position, 8, 4);
          const std::string text = detail::Translation_Text(f.Translation);
          r << "  " << text;
          detail::Tab_After_Field(r, 85, 72, text);
          r << TNVL_Text::trim_right(detail::Operator_Text(group, f.Operator));
          detail::Put(*listing, r);
        }
        const detail::Bond_Record bond{label_i, std::string(TNVL_Text::trim_right(other.Label)), f.Operator + 1,
                                       f.Translation, d, sd};
        if (restraint_file && d <= restraint_limit) restraint_file->Distance(bond);
        if (cif_rows) cif_rows->Bond(bond);
      }

      // With dangl at or below 0.001, or NaN, only distances are produced for this atom.
      if (!(dangl > 0.001f)) continue;
      if (restraint_file) restraint_file->Angle_Heading(centre.Label);
      if (listing) detail::Put_Angle_Heading(*listing, name_i, xi);
      // The lower bound keeps neighbours lying on the centre out of the angles, where d1 and d2
      // are divisors.
      auto in_window = [dangl](float d) { return d >= 0.001f && d <= dangl; };
      for (int a = 0; a < count; ++a) {
        const float d1 = Coord_Dist(a, i), s1 = Coord_Dist_Sigma(a, i);
        if (!in_window(d1)) continue;
        // Starting at a + 1 takes each pair once: four neighbours in the window give six pairs.
        for (int b = a + 1; b < count; ++b) {
          const float d2 = Coord_Dist(b, i), s2 = Coord_Dist_Sigma(b, i);
          if (!in_window(d2)) continue;
          const Neighbour& na = kept[static_cast<std::size_t>(a)];
          const Neighbour& nb = kept[static_cast<std::size_t>(b)];
          float d3 = 0.0f, s3 = 0.0f;
          // d1 and d2 run from the centre to a and b; d3 closes the triangle between the two
          // images themselves.
          Get_Distance_Std(frame, Orth_Cell_Derivatives, nb.position, na.position, nb.sigma, na.sigma, d3, s3);
          // The second angle and two of the deviations divide by d3.
          if (d3 < 1.0e-4f) continue;  // two neighbours on one site
          detail::Angle_Record p;
          const TNVL_Atom_TypeDef::Atom_Type& atom_a = atoms.Atoms[static_cast<std::size_t>(Coord_Atom(a, i) - 1)];
          const TNVL_Atom_TypeDef::Atom_Type& atom_b = atoms.Atoms[static_cast<std::size_t>(Coord_Atom(b, i) - 1)];
          p.label_i = label_i;
          p.name_i = name_i;
          p.label_a = std::string(TNVL_Text::trim_right(atom_a.Label));
          p.label_b = std::string(TNVL_Text::trim_right(atom_b.Label));
          p.name_a = detail::Name_6(atom_a.Label);
          p.name_b = detail::Name_6(atom_b.Label);
          p.op_a = Coord_Sym_Op(a, i);
          p.op_b = Coord_Sym_Op(b, i);
          p.shift_a = na.shift;
          p.shift_b = nb.shift;
          // Angle 0 lies at the centre opposite d3, angle 1 at b opposite d1, and angle 2 at a
          // takes the rest of 180. For d1 = 3, d2 = 4, d3 = 5 they are 90, 36.87 and 53.13
          // degrees.
          p.angle[0] = Acos_Deg(((d1 / d2 + d2 / d1) - (d3 * d3 / d1) / d2) * 0.5f);
          p.angle[1] = Acos_Deg(((d3 / d2 + d2 / d3) - (d1 * d1 / d3) / d2) * 0.5f);
          p.angle[2] = 180.0f - p.angle[0] - p.angle[1];
          auto sq = [](float x) { return x * x; };
          // Each deviation combines the side opposite its angle, scaled by the two adjacent sides,
          // with the relative deviations of those adjacent sides.
          p.sigma[0] = detail::Degrees(std::sqrt(sq(d3 * s3 / (d1 * d2)) + sq(s1 / d1) + sq(s2 / d2)));
          p.sigma[1] = detail::Degrees(std::sqrt(sq(d1 * s1 / (d2 * d3)) + sq(s3 / d3) + sq(s2 / d2)));
          p.sigma[2] = detail::Degrees(std::sqrt(sq(d2 * s2 / (d1 * d3)) + sq(s1 / d1) + sq(s3 / d3)));
          if (listing) {
            using detail::Put;
            Put(*listing, "");
            // Atom 2 of this heading is the centre, so d12 and d23 are the two bonds and d13 is
            // the distance between the neighbours.
            Put(*listing, "     Atm-1   Atm-2   Atm-3           " + TNVL_Text::fit(" d12 =" + Value_Text(d1, s1), 21) +
                              TNVL_Text::fit("  d23 =" + Value_Text(d2, s2), 21) +
                              TNVL_Text::fit("   d13 =" + Value_Text(d3, s3), 21));
            auto angle_line = [&](const std::string& x, const std::string& y, const std::string& z, int k) {
              Put(*listing, "    (" + x + ")-(" + y + ")-(" + z + "):" +
                                TNVL_Text::fit(Value_Text(p.angle[k], p.sigma[k]), 12));
            };
            angle_line(p.name_a, name_i, p.name_b, 0);
            angle_line(name_i, p.name_b, p.name_a, 1);
            angle_line(name_i, p.name_a, p.name_b, 2);
            Record r;
            r << "         (" << p.name_a << ") :";
            Put_Positions(r, na.position, 9, 5);
            r << "  (" << p.name_b << ") :";
            Put_Positions(r, nb.position, 9, 5);
            Put(*listing, r);
          }
          if (restraint_file) restraint_file->Angle(p, angle_limit);
          if (cif_rows) cif_rows->Angle(p);
        }
      }
    }
    // Reached only when all atoms went through; the early returns above leave both writers without
    // this call.
    if (restraint_file) restraint_file->Finish();
    if (cif_rows) cif_rows->Finish();
  } catch (const std::bad_alloc&) {
    Set_Geometry_Error(" => Calc_Distances_Angles_Std: no room for the neighbour lists");
  }
}

}  // namespace TNVL_Geometry_Calc
