// The values of a structure read that no crystal holds: refused by name
// once the reader is done, whichever reader it was, before anything is
// computed from them.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "geometry/geometry_calc.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_IO_Formats {

namespace {

namespace F = TNVL_Format;

// The names of the fields as the file writes them.
struct Field_Names {
  std::array<std::string_view, 3> position;
  std::string_view occupancy;
  std::string_view biso;
  std::string_view moment;
};
constexpr Field_Names Tnv_Names{{"x", "y", "z"}, "Occ", "Biso", "Moment"};
constexpr Field_Names Cif_Names{{"_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"},
                                "_atom_site_occupancy",
                                "_atom_site_U_iso_or_equiv",
                                "Moment"};

// Whether a value lies within a bound, NaN and the infinities never.
bool Within(double value, double bound) { return std::fabs(value) <= bound; }

std::string Beyond(const Atom_Type& atom, std::string_view field, float value, std::string_view range) {
  return " => Error! " + std::string(TNVL_Text::trim(atom.Label)) + ": " + std::string(field) + " " +
         F::List_Real(value) + " is beyond any crystal (" + std::string(range) + ")";
}

std::string Range(double low, double high) {
  return "from " + F::List_Real(static_cast<float>(low)) + " to " + F::List_Real(static_cast<float>(high));
}

}  // namespace

double Site_Occupancy(const Atom_Type& atom, const Space_Group_Type& group) {
  if (atom.Mult < 1) return atom.Occ;
  return static_cast<double>(atom.Occ) * static_cast<double>(std::max(group.Multiplicity, 1)) /
         static_cast<double>(atom.Mult);
}

std::string Value_Beyond_Any_Crystal(const Space_Group_Type& group, const Atom_List_Type& atoms, bool cif) {
  const Field_Names& names = cif ? Cif_Names : Tnv_Names;
  const double farthest = TNVL_Geometry_Calc::Farthest_Coordinate;
  const int held = TNVL_Atom_TypeDef::Atoms_Held(atoms);
  for (int i = 0; i < held; ++i) {
    const Atom_Type& atom = atoms.Atoms[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < 3; ++k)
      if (!Within(atom.Position[k], farthest))
        return Beyond(atom, names.position[k], atom.Position[k], Range(-farthest, farthest));
    // The occupancy as the file writes it (a CIF file the site's, a TNV file
    // weighted by the site), its bounds in the same terms.
    const double site = Site_Occupancy(atom, group);
    if (atom.Occ != 0.0f && !(site >= Least_Site_Occupancy && site <= Most_Full_Sites)) {
      const double weight = cif || !(site > 0.0) ? 1.0 : static_cast<double>(atom.Occ) / site;
      return Beyond(atom, names.occupancy, cif ? static_cast<float>(site) : atom.Occ,
                    Range(Least_Site_Occupancy * weight, Most_Full_Sites * weight));
    }
    if (!Within(atom.Moment, Largest_Moment))
      return Beyond(atom, names.moment, atom.Moment, Range(-Largest_Moment, Largest_Moment));
    // Values the reader converts (U to B, U or B to beta, deviations in
    // units of the last digit): one that overflows single precision.
    // The label as the messages give it, made for a message only.
    const auto label = [&atom] { return std::string(TNVL_Text::trim(atom.Label)); };
    if (!std::isfinite(atom.Biso)) {
      if (cif && std::isfinite(atom.Ueq))
        return Beyond(atom, names.biso, atom.Ueq, "its B overflows single precision");
      return " => Error! " + label() + ": Biso is beyond any crystal (it overflows single precision)";
    }
    // Whether every value is finite: v - v is 0 for a finite value and NaN
    // for any other, and a NaN makes the sum NaN.
    const auto finite = [](const auto& values) {
      float sum = 0.0f;
      for (const float v : values) sum += v - v;
      return sum == 0.0f;
    };
    if (!finite(atom.Aniso) || !finite(atom.Aniso_Std))
      return " => Error! " + label() +
             ": its anisotropic displacements are beyond any crystal (they overflow single precision)";
    const std::array<float, 5> deviations = {atom.Position_Std[0], atom.Position_Std[1], atom.Position_Std[2],
                                             atom.Occ_Std, atom.Biso_Std};
    if (!finite(deviations))
      return " => Error! " + label() + ": a deviation is beyond any crystal (it overflows single precision)";
  }
  return {};
}

}  // namespace TNVL_IO_Formats
