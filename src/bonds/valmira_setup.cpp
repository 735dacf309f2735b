// Set_Valmira: entry and report header, expansion of the atoms to the cell
// with the multiplicity check, the distinct sites, the element census, and
// the common exit.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>
#include <span>
#include <string>
#include <vector>

#include "bonds/valmira_detail.h"
#include "math/bits_table.h"
#include "geometry/fractional_grid.h"
#include "geometry/neighbour_grid.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "tables/bvs_parameter_tables.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_BVS_Energy_Calc {

namespace Valmira_Detail {

Step Fail(std::string_view message) {
  Charge_Error_Flag = true;
  Charge_Error_Message.clear();
  for (std::size_t start = 0;;) {
    const std::size_t end = message.find('\n', start);
    const std::string_view line = message.substr(start, end == std::string_view::npos ? end : end - start);
    Charge_Error_Message += TNVL_Text::trim_right(line.substr(0, Charge_Message_Length));
    if (end == std::string_view::npos) break;
    Charge_Error_Message += '\n';
    start = end + 1;
  }
  return Step::Failed;
}

std::string Label4(std::string_view label) { return TNVL_Text::fit(label, 4); }

namespace {

using TNVL_Format::Record;

void Write_Header(Valmira_Work& w) {
  std::ostream& out = w.Out;
  Line(out);
  Line(out);
  Line(out, "             ============================");
  Line(out, "             ====== VALMIRA ======");
  Line(out, "             ============================");
  Line(out, "    ***********************************************");
  Line(out, "    *  Formal charges from  *.tnv or *.cif files  *");
  Line(out, "    ***********************************************");
  Line(out, Valmira_Credit_Line);
  Line(out);
  Line(out, " ");
  Line(out);
  Line(out, Record().put("    Space Group Number: ").I(w.Group.Group_Number, 3));
  Line(out, "    Space Group Symbol: " + TNVL_Text::fit(w.Group.HM_Symbol, 20));
  Line(out);
}

// Every atom's orbit into the cell: one position per set of its images
// closer than 0.1 A to one another, or per place of a split site, as its
// Mult counts them (Site_Orbits). An atom whose orbit has not its Mult
// positions (so also one whose Mult exceeds the general multiplicity, for
// which there is no room) is refused, naming the atom and both counts,
// before anything is written for it. Each distinct point is worked out
// once, and atoms of one orbit (piled on one spot) share its block, so that
// they cost no more than their one orbit.
Step Expand_To_Cell(Valmira_Work& w) {
  const std::size_t atoms = static_cast<std::size_t>(w.N_Atoms);
  const int general = std::max(w.Group.Multiplicity, 1);
  std::size_t room = 0;
  for (std::size_t i = 0; i < atoms; ++i)
    room += static_cast<std::size_t>(std::clamp(w.Atoms.Atoms[i].Mult, 0, general));
  if (room > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
  w.Cell_Positions.clear();
  w.Block_Start.assign(atoms, 0);
  // The block of each orbit met (the orbits live as long as w.Orbits).
  std::unordered_map<const std::vector<Vec3>*, int> block_of;
  for (std::size_t i = 0; i < atoms; ++i) {
    const Atom_Type& atom = w.Atoms.Atoms[i];
    const std::vector<Vec3>& orbit = w.Orbits.Orbit(atom.Position, atom.Position_Rounding, atom.Mult);
    const int m = static_cast<int>(orbit.size());
    if (m != atom.Mult || w.Cell_Positions.size() + orbit.size() > room)
      return Fail("Error in multiplicities. Check space group (or increase epsg): " +
                  std::string(TNVL_Text::trim(atom.Label)) + " has " + TNVL_Format::I(m, 0) +
                  (m == 1 ? " image" : " images") + " where its site has " + TNVL_Format::I(atom.Mult, 0));
    const auto [block, fresh] = block_of.try_emplace(&orbit, static_cast<int>(w.Cell_Positions.size()));
    if (fresh) w.Cell_Positions.insert(w.Cell_Positions.end(), orbit.begin(), orbit.end());
    w.Block_Start[i] = block->second;
  }
  return Step::Go_On;
}

// The sites found so far, each on the spot of its position in the
// structure's cell list (Neighbour_Grid): the sites within
// Site_Image_Distance of a position lie on spots within the reach of its
// cell, and the first of them in site order is the first a scan over every
// site would meet. Sites with a coordinate beyond +-1024 (where
// single-precision differences lose their hundredths of an angstrom), on no
// spot of the list or on a spot taken by an earlier site, and positions
// that are not finite, are compared one by one.
class Site_Grid {
 public:
  static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

  explicit Site_Grid(const TNVL_Geometry_Calc::Neighbour_Grid& positions)
      : positions_(positions), site_of_spot_(positions.Spots().size(), None), reach_(Reach_Of(positions)) {}

  // The first site that matches x, None when none does.
  template <class Match>
  std::size_t First(const Vec3& x, Match match) const {
    std::size_t best = None;
    for (std::size_t s : far_)
      if (match(s)) {
        best = s;
        break;
      }
    if (!Near(x)) {
      for (std::size_t s = 0; s < count_ && s < best; ++s)
        if (match(s)) return s;
      return best;
    }
    const std::array<double, 3> f = TNVL_Geometry_Calc::Neighbour_Grid::Spot_Place(x);
    positions_.Each_Near(f, positions_.Grid().Cell_Of(f), reach_, TNVL_Crystallographic_Symmetry::Site_Image_Distance,
                         [&](std::size_t spot, const TNVL_Geometry_Calc::Fractional_Grid::Cell&) {
                           const std::size_t s = site_of_spot_[spot];
                           if (s < best && match(s)) best = s;
                         });
    return best;
  }

  // The next site, at x.
  void Add(const Vec3& x) {
    const std::size_t site = count_++;
    const std::size_t spot = Near(x) ? positions_.Spot_Of(x) : site_of_spot_.size();
    if (spot < site_of_spot_.size() && site_of_spot_[spot] == None)
      site_of_spot_[spot] = site;
    else
      far_.push_back(site);
  }

 private:
  static_assert(TNVL_Crystallographic_Symmetry::Site_Image_Distance <= TNVL_Geometry_Calc::Neighbour_Grid::Max_Radius);
  // The reach of the site distance; along an axis of n cells, n / 2 covers
  // them all (the translations of the cells met do not matter here).
  static TNVL_Geometry_Calc::Fractional_Grid::Cell Reach_Of(const TNVL_Geometry_Calc::Neighbour_Grid& positions) {
    TNVL_Geometry_Calc::Fractional_Grid::Cell reach = positions.Reach(TNVL_Crystallographic_Symmetry::Site_Image_Distance);
    const TNVL_Geometry_Calc::Fractional_Grid::Cell& cells = positions.Grid().Cells();
    for (std::size_t q = 0; q < 3; ++q) reach[q] = std::min(reach[q], cells[q] / 2);
    return reach;
  }
  bool Near(const Vec3& x) const {
    return positions_.Valid() &&
           std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 1024.0f; });
  }
  const TNVL_Geometry_Calc::Neighbour_Grid& positions_;
  std::vector<std::size_t> site_of_spot_;  // the site on each spot, None for none
  TNVL_Geometry_Calc::Fractional_Grid::Cell reach_;
  std::vector<std::size_t> far_;
  std::size_t count_ = 0;
};

// Two cell positions are one site when they lie closer than
// Site_Image_Distance in the metric of the cell, over its translations: the
// places of a split site, an atom's images on a special position, and the
// atoms written on one spot. Each fractional component of such a difference
// lies within half a cell of the translation, so that rounding each finds
// it.
bool Same_Site(const Mat3& cr_orth, const Vec3& p, const Vec3& q) {
  std::array<double, 3> d{};
  for (std::size_t c = 0; c < 3; ++c) {
    const double x = static_cast<double>(p[c]) - static_cast<double>(q[c]);
    d[c] = x - std::nearbyint(x);
  }
  double squared = 0.0;
  for (const auto& row : cr_orth) {
    const double x = static_cast<double>(row[0]) * d[0] + static_cast<double>(row[1]) * d[1] +
                     static_cast<double>(row[2]) * d[2];
    squared += x * x;
  }
  constexpr double limit = TNVL_Crystallographic_Symmetry::Site_Image_Distance;
  return squared < limit * limit;
}

// The repeat test of the neighbour search: positions within this sum of
// absolute fractional differences are one.
constexpr double Neighbour_Repeat = 0.001;

// Two sites the neighbour search would take for one: the atoms of their
// first positions and their distance.
struct Sites_Taken {
  int one = -1, other = -1;
  double distance = 0.0;
};

// In a cell where the repeat test of the neighbour search spans 0.5 A or
// more, the first pair of sites it would take for one though they lie that
// far apart (none: one = -1): the search would lose the one next to the
// other.
Sites_Taken Sites_Taken_For_One(const Valmira_Work& w, std::span<const Vec3> sites, std::span<const int> site_atom) {
  const Vec3& a = w.Cell.Lengths;
  if (!(std::max({a[0], a[1], a[2]}) * Neighbour_Repeat >= Valmira_Site_Merge_Distance)) return {};
  constexpr std::int64_t Cells = 1000;  // as wide as the repeat test
  TNVL_Geometry_Calc::Fractional_Grid grid = TNVL_Geometry_Calc::Fractional_Grid::Periodic({Cells, Cells, Cells});
  for (std::size_t s = 0; s < sites.size(); ++s) {
    const Vec3& x = sites[s];
    if (!std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 1024.0f; })) continue;
    std::size_t other = sites.size();
    double distance = 0.0;
    grid.Each_Near(grid.Cell_Of(x), {1, 1, 1}, [&](std::size_t t, const TNVL_Geometry_Calc::Fractional_Grid::Cell&) {
      if (t >= other) return;
      double sum = 0.0;
      std::array<double, 3> d{};
      for (std::size_t q = 0; q < 3; ++q) {
        const double v = static_cast<double>(x[q]) - static_cast<double>(sites[t][q]);
        d[q] = v - std::nearbyint(v);
        sum += std::fabs(d[q]);
      }
      if (!(sum <= Neighbour_Repeat)) return;
      double squared = 0.0;
      for (const auto& row : w.Cell.Cr_Orth_cel) {
        const double c = static_cast<double>(row[0]) * d[0] + static_cast<double>(row[1]) * d[1] +
                         static_cast<double>(row[2]) * d[2];
        squared += c * c;
      }
      if (squared >= static_cast<double>(Valmira_Site_Merge_Distance) * Valmira_Site_Merge_Distance) {
        other = t;
        distance = std::sqrt(squared);
      }
    });
    if (other < sites.size()) return {site_atom[other], site_atom[s], distance};
    grid.Add(grid.Cell_Of(x));
  }
  return {};
}

// The cell positions gathered into distinct sites, each carrying the
// occupancies of the positions within 0.1 A of its first. A cell too large
// for the neighbour search to tell its sites apart is refused, naming two
// atoms it would take for one.
Step Find_Distinct_Sites(Valmira_Work& w) {
  const std::size_t positions = w.Cell_Positions.size();
  w.Site_Index.assign(positions, 0);
  w.Site_Occupancy.clear();
  std::vector<Vec3> sites;
  std::vector<int> site_atom;  // the atom of each site's first position
  std::size_t count = 0;
  std::optional<TNVL_Geometry_Calc::Neighbour_Grid> own;
  Site_Grid grid(w.Positions != nullptr
                     ? *w.Positions
                     : own.emplace(w.Cell, w.Group, w.Atoms, TNVL_Math_General::Get_Math_Tolerance(), w.Orbits));
  // The site of a position met before: the first site that matched it
  // stays the first, later sites coming after it (atoms piled on one spot
  // are looked up once).
  TNVL_Math::Bits_Table<3> met;
  std::array<std::uint32_t, 3> last_bits{};
  std::size_t last_site = Site_Grid::None;
  for (std::size_t i = 0; i < w.Block_Start.size(); ++i) {
    const Atom_Type& atom = w.Atoms.Atoms[i];
    const auto first = static_cast<std::size_t>(w.Block_Start[i]);
    for (std::size_t p = first; p < first + static_cast<std::size_t>(atom.Mult); ++p) {
      const Vec3& x = w.Cell_Positions[p];
      const std::array<std::uint32_t, 3> bits = TNVL_Math::Bits_Of(x);
      std::size_t site = Site_Grid::None;
      if (bits == last_bits && last_site != Site_Grid::None) {
        site = last_site;
      } else if (const std::size_t known = met.Find(bits); known != met.None) {
        site = known;
      } else {
        site = grid.First(x, [&](std::size_t s) { return Same_Site(w.Cell.Cr_Orth_cel, x, sites[s]); });
        if (site == Site_Grid::None) {
          site = count++;
          sites.push_back(x);
          w.Site_Occupancy.push_back(0.0f);
          site_atom.push_back(static_cast<int>(i));
          grid.Add(x);
          met.Try_Emplace(bits, site);
        }
      }
      last_bits = bits;
      last_site = site;
      w.Site_Index[p] = static_cast<int>(site);
      w.Site_Occupancy[site] += atom.Occ;
    }
  }
  if (const Sites_Taken taken = Sites_Taken_For_One(w, sites, site_atom); taken.one >= 0) {
    const Vec3& a = w.Cell.Lengths;
    const auto label = [&](int k) { return std::string(TNVL_Text::trim(w.Atoms.Atoms[static_cast<std::size_t>(k)].Label)); };
    return Fail(" => Error! The cell of " + TNVL_Format::List_Real(a[0]) + " x " + TNVL_Format::List_Real(a[1]) + " x " +
                TNVL_Format::List_Real(a[2]) + " A is too large: sites within " +
                TNVL_Format::List_Real(static_cast<float>(Neighbour_Repeat)) + " in fractional coordinates lie " +
                TNVL_Format::F(taken.distance, 0, 3) + " A apart (" + label(taken.one) + " and " + label(taken.other) +
                ")");
  }
  TNVL_Atom_TypeDef::Allocate_Atoms_Cell(static_cast<int>(count), 1, 0.0f, w.Site_List);
  std::copy(sites.begin(), sites.end(), w.Site_List.Positions.begin());
  return Step::Go_On;
}

// Normalised symbols, atomic numbers, element numbers and anion candidates;
// each symbol as given looked up once, each element numbered at its first
// atom.
Step Take_Element_Census(Valmira_Work& w) {
  const std::size_t atoms = static_cast<std::size_t>(w.N_Atoms);
  w.Element_Index.assign(atoms, 0);
  w.Anion_Flag.assign(atoms, 0);
  w.N_Ions = 0;
  struct Element {
    std::string symbol;
    int z = 0;
  };
  std::unordered_map<std::string, Element> element_of_given;
  std::unordered_map<std::string, int> number_of_symbol;
  for (std::size_t i = 0; i < atoms; ++i) {
    Atom_Type& atom = w.Atoms.Atoms[i];
    const auto [known, fresh] = element_of_given.try_emplace(atom.Chem_Symbol);
    if (fresh) TNVL_Element_Tables::Get_Chem_Symbol(known->first, known->second.symbol, &known->second.z);
    atom.Chem_Symbol = known->second.symbol;
    atom.Z = known->second.z;
    if (atom.Z < 1 || atom.Z > TNVL_BVS_Parameter_Tables::Max_Atomic_Number)
      return Fail(" => Error! Unknown chemical symbol for atom: " +
                  std::string(TNVL_Text::trim_right(atom.Label)));
    const auto [number, first] = number_of_symbol.try_emplace(atom.Chem_Symbol, w.N_Ions);
    if (first) ++w.N_Ions;
    w.Element_Index[i] = number->second;
    for (int state : TNVL_BVS_Parameter_Tables::Reported_States_Of(atom.Z))
      if (state < 0) {
        w.Anion_Flag[i] = -1;
        w.Any_Candidate = true;
        break;
      }
  }
  Line(w.Out, Record().put(" => Number of elements found: ").I(w.N_Ions, 2));
  Line(w.Out);
  return Step::Go_On;
}

}  // namespace

Step Set_Up(Valmira_Work& w) {
  Write_Header(w);
  if (!(w.Cell.Volume > 0.0f))
    return Fail(" => Error! The cell has no volume. Check the cell parameters");
  if (Expand_To_Cell(w) == Step::Failed) return Step::Failed;
  if (Find_Distinct_Sites(w) == Step::Failed) return Step::Failed;
  TNVL_Element_Tables::Set_Element_Table();
  TNVL_BVS_Parameter_Tables::Set_Reported_Oxidation_States();
  TNVL_BVS_Parameter_Tables::Set_Usual_Oxidation_States();
  return Take_Element_Census(w);
}

namespace {

Step Run(Valmira_Work& w) {
  if (Set_Up(w) == Step::Failed) return Step::Failed;
  const Step signs = Assign_Cations_And_Anions(w);
  if (signs != Step::Go_On) return signs;
  const Step combinations = Find_Neutral_Combinations(w);
  if (combinations != Step::Go_On) return combinations;
  return Rank_Solutions(w);
}

}  // namespace

}  // namespace Valmira_Detail

void Set_Valmira(const Space_Group_Type& group, const Cell_Type& cell, Atom_List_Type& atoms,
                 float epsg, std::ostream& out, TNVL_Crystallographic_Symmetry::Site_Orbits* orbits,
                 const TNVL_Geometry_Calc::Neighbour_Grid* positions) {
  Charge_Error_Flag = false;
  Charge_Warning_Flag = false;
  // The symmetry comparisons run under epsg; every exit restores the
  // tolerance of the caller.
  const TNVL_Math_General::Math_Tolerance_Guard tolerance(epsg);
  Valmira_Detail::Valmira_Work work(group, cell, atoms, out, orbits);
  work.N_Atoms = TNVL_Atom_TypeDef::Atoms_Held(atoms);
  work.Positions = positions;
  if (Valmira_Detail::Run(work) == Valmira_Detail::Step::Done && work.Non_Integer_Found) {
    Valmira_Detail::Line(out, " => WARNING: Non-integer valences found");
    Valmira_Detail::Line(out);
  }
}

}  // namespace TNVL_BVS_Energy_Calc
