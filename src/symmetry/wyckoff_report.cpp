// The report of the special Wyckoff positions of a group.
#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "symmetry/space_group_reports.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Crystallographic_Symmetry {

// Prints one block per orbit, three points to a row, with the multiplicity and site letter on the
// block's first row alone. A list of indices, in stored order or sorted by point count, drives the
// listing, so the orbits themselves never move.
void Write_Wyckoff_Positions(const Wyckoff_Type& wyckoff, std::string_view symbol,
                             std::ostream& out, bool sort) {
  // A zero or negative count prints nothing, not even the heading.
  const int w = std::clamp(wyckoff.Num_Orbits, 0, Max_Wyckoff_Orbits);
  if (w == 0) return;
  // Stored orbit i is letter i whatever the order of listing.
  std::vector<int> order(static_cast<std::size_t>(w));
  std::iota(order.begin(), order.end(), 0);
  if (sort)
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      // Orbits with equal counts keep their stored order: counts 4, 2, 4 list as orbits 1, 0, 2.
      return wyckoff.Orbits[a].Num_Points < wyckoff.Orbits[b].Num_Points;
    });

  out << "\n => Special Wyckoff Positions for " << TNVL_Text::trim_right(symbol) << "\n \n"
      << "    Multp     Site        Representative Coordinates (centring translations excluded)\n";
  for (int o : order) {
    const Wyckoff_Orbit_Type& orbit = wyckoff.Orbits[o];
    const int p = std::clamp(orbit.Num_Points, 0, Max_Wyckoff_Points);
    std::string multiplicity = TNVL_Format::I(orbit.Multiplicity, 3);
    std::string site = TNVL_Text::fit(Site_Letters.substr(static_cast<std::size_t>(o), 1), 12);
    auto position = [&](int k) {
      return TNVL_Text::fit(k < p ? orbit.Points[k] : std::string(), Wyckoff_Point_Length);
    };
    // With p = 4 the rows start at 0 and 3; positions 4 and 5 fail k < p and print as blanks.
    for (int first = 0; first < p; first += 3) {
      TNVL_Format::Record line;
      line.put("    ").put(multiplicity).T(15).put(site);
      line.T(30).put(position(first)).T(50).put(position(first + 1)).T(70).put(position(first + 2));
      out << line.str() << '\n';
      // Blanks of the same widths replace both texts on continuation rows.
      multiplicity = std::string(3, ' ');
      site = std::string(12, ' ');
    }
    out << " \n";
  }
}

}  // namespace TNVL_Crystallographic_Symmetry
