// The bounds of the Ewald sum: the cell measured, the terms its boxes hold
// counted, and a sum that would take on more than its bounds refused before
// anything is stored.
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "bonds/bvs_energy_calc.h"
#include "bonds/ewald_measure.h"
#include "geometry/geometry_calc.h"
#include "math/math_3d.h"
#include "text/format.h"

namespace TNVL_BVS_Energy_Calc {

namespace Ewald_Detail {

// Lengths and reaches are all taken from the cell matrix and volume. For a cubic cell of edge 10,
// spacing is 10 and recip_spacing 0.628, so cut-offs of 12 and 3 reach 1.2 and 4.77 planes.
Lattice_Measure Measure_Of(const Mat3& cr_orth, float volume, const Ewald_Parameters& p) {
  Lattice_Measure f;
  // The columns of cr_orth are the cell edges; they are copied to rows so that each edge is one
  // vector.
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) f.a[i][c] = cr_orth[c][i];
  // Cyclic order matters: entry i is the product of the other two edges, which makes b_i
  // perpendicular to them and b_i . a_i equal to 2 pi.
  const std::array<Vec3, 3> cross = {TNVL_Math_3D::Compute_Cross_Product(f.a[1], f.a[2]),
                                     TNVL_Math_3D::Compute_Cross_Product(f.a[2], f.a[0]),
                                     TNVL_Math_3D::Compute_Cross_Product(f.a[0], f.a[1])};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c)
      f.b[i][c] = static_cast<float>(static_cast<double>(cross[i][c]) * Two_Pi /
                                     static_cast<double>(volume));
  for (int i = 0; i < 3; ++i) {
    const Vec3& a = f.a[i];
    const Vec3& b = f.b[i];
    const double len_a = std::sqrt(static_cast<double>(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]));
    const double len_b = std::sqrt(static_cast<double>(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
    const double prod = static_cast<double>(b[0] * a[0] + b[1] * a[1] + b[2] * a[2]);
    const double spacing = prod / len_b;        // between lattice planes
    const double recip_spacing = prod / len_a;  // between reciprocal-lattice planes
    // Plane spacings rather than edge lengths set the reach, because in an oblique cell the planes
    // lie closer together than the edge is long.
    f.spacing[i] = spacing;
    f.real_reach[i] = p.Real_Cutoff / spacing;
    f.recip_reach[i] = p.Reciprocal_Cutoff / recip_spacing;
  }
  return f;
}

}  // namespace Ewald_Detail

namespace {

// The terms of the box of +-(trunc(reach) + 1) on each axis.
double Box_Count(const std::array<double, 3>& reach) {
  // Counted in double, so a huge reach yields a large number instead of an integer overflow. A
  // reach of 1.2 on each axis gives 2 * 2 + 1 = 5 per axis, 125 in the box.
  double n = 1.0;
  for (double r : reach) n *= 2.0 * (std::trunc(r) + 1.0) + 1.0;
  return n;
}

}  // namespace

Ewald_Box Ewald_Box_Of(const Mat3& cr_orth, float volume, const Ewald_Parameters& parameters) {
  const Ewald_Detail::Lattice_Measure m = Ewald_Detail::Measure_Of(cr_orth, volume, parameters);
  const double cut = parameters.Reciprocal_Cutoff;
  // The third value estimates the vectors inside the cut-off sphere: its volume, 4/3 pi k^3, over
  // the reciprocal cell's, (2 pi)^3 / V, which is V k^3 / (6 pi^2). V = 1000 and k = 3 give about
  // 456.
  return {Box_Count(m.real_reach), Box_Count(m.recip_reach),
          std::fabs(static_cast<double>(volume)) * cut * cut * cut / (6.0 * Ewald_Detail::Pi * Ewald_Detail::Pi)};
}

// An empty text means the sum may go ahead; otherwise the first bound exceeded supplies the
// message.
std::string Ewald_Refusal(const Mat3& cr_orth, float volume, std::size_t points,
                          const Ewald_Parameters& parameters) {
  const Ewald_Box box = Ewald_Box_Of(cr_orth, volume, parameters);
  constexpr std::string_view head = " => Calc_Ewald_Energy";
  const std::string within =
      " reciprocal vectors within " + TNVL_Format::F(parameters.Reciprocal_Cutoff, 0, 1) + " 1/A";
  // Written as a negated <= so that a NaN, which a zero volume produces in the reaches, is refused
  // as well; a plain > would let it through.
  if (!(box.Real_Images <= Ewald_Max_Real_Images))
    return TNVL_Geometry_Calc::Bound_Refusal(head,
                                             TNVL_Format::Count(box.Real_Images) + " real-space images within " +
                                                 TNVL_Format::F(parameters.Real_Cutoff, 0, 1) + " A",
                                             Ewald_Max_Real_Images, "the cell is too small");
  // A large cell has closely spaced reciprocal planes, so this count grows with the volume while
  // the real-space count shrinks.
  if (!(box.Reciprocal_Vectors <= Ewald_Max_Reciprocal_Vectors))
    return TNVL_Geometry_Calc::Bound_Refusal(head, TNVL_Format::Count(box.Reciprocal_Vectors) + within,
                                             Ewald_Max_Reciprocal_Vectors, "the cell is too large");
  // The vectors kept, and their terms for every point.
  const double kept = std::round(box.Reciprocal_Within);
  if (!(kept <= Ewald_Max_Reciprocal_Within))
    return TNVL_Geometry_Calc::Bound_Refusal(head, "about " + TNVL_Format::Count(kept) + within + " to keep",
                                             Ewald_Max_Reciprocal_Within, "the cell is too large");
  // Work grows with both factors: 456 vectors for 100 point charges make 45600 terms. A cell
  // within the bounds above can still be refused here for its number of charges.
  const double terms = kept * static_cast<double>(points);
  if (!(terms <= Ewald_Max_Reciprocal_Terms))
    return TNVL_Geometry_Calc::Bound_Refusal(head,
                                             "about " + TNVL_Format::Count(kept) + within + " for " +
                                                 TNVL_Format::Count(static_cast<double>(points)) + " point charges, " +
                                                 TNVL_Format::Count(terms) + " terms",
                                             Ewald_Max_Reciprocal_Terms, "the cell is too large");
  return {};
}

}  // namespace TNVL_BVS_Energy_Calc
