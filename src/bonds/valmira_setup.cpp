// Set_Valmira: entry and report header, expansion of the atoms to the cell
// with the multiplicity check, the distinct sites, the element census, and
// the common exit.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "bonds/valmira_detail.h"
#include "geometry/fractional_grid.h"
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

// Every atom's orbit into the cell, its images closer than 0.1 A to one
// another one atom. An atom whose orbit has not its Mult positions (so also
// one whose Mult exceeds the general multiplicity, for which there is no
// room) is refused, naming the atom and both counts, before anything is
// written for it.
Step Expand_To_Cell(Valmira_Work& w) {
  TNVL_Atom_TypeDef::Deallocate_Atoms_Cell(w.Cell_Atoms);
  TNVL_Atom_TypeDef::Allocate_Atoms_Cell(w.N_Atoms, w.Group.Multiplicity, 0.0f, w.Cell_Atoms);
  const std::size_t atoms = static_cast<std::size_t>(w.N_Atoms);
  w.Block_Start.assign(atoms, 0);
  std::vector<Vec3> orbit;
  int n = 0;
  std::size_t next = 0;  // the first free cell position, n
  for (std::size_t i = 0; i < atoms; ++i) {
    const Atom_Type& atom = w.Atoms.Atoms[i];
    int m = 0;
    TNVL_Crystallographic_Symmetry::Get_Orbit(atom.Position, w.Group, w.Cell, m, orbit);
    if (m != atom.Mult || next + static_cast<std::size_t>(m) > w.Cell_Atoms.Positions.size())
      return Fail("Error in multiplicities. Check space group (or increase epsg): " +
                  std::string(TNVL_Text::trim(atom.Label)) + " has " + TNVL_Format::I(m, 0) +
                  (m == 1 ? " image" : " images") + " where its site has " + TNVL_Format::I(atom.Mult, 0));
    w.Block_Start[i] = n;
    for (const Vec3& x : orbit) {
      w.Cell_Atoms.Labels[next] = atom.Label;
      w.Cell_Atoms.Positions[next] = x;
      ++next;
    }
    n += m;
  }
  w.Cell_Atoms.N_Atoms = n;
  return Step::Go_On;
}

// Two cell positions are one site when every coordinate differs by less
// than 0.01 modulo a whole-cell translation (0.9999 and 0.0 are one site).
bool Same_Site(const Vec3& p, const Vec3& q) {
  for (int c = 0; c < 3; ++c) {
    const float d = p[c] - q[c];
    if (!(std::fabs(d - std::nearbyint(d)) < Valmira_Site_Tolerance)) return false;
  }
  return true;
}

// The sites found so far on a periodic grid of 80 x 80 x 80 cells over the
// unit cell: a cell is wider than the 0.01 of the comparison, so the sites
// that match a position lie in its cell or in one next to it, and the first
// of them in site order is the first a scan over every site would meet.
// Sites with a coordinate beyond +-1024 (where single-precision differences
// lose the 0.01) and positions that are not finite are compared one by one.
class Site_Grid {
 public:
  static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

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
    grid_.Each_Near(grid_.Cell_Of(x), {1, 1, 1}, [&](std::size_t id, const TNVL_Geometry_Calc::Fractional_Grid::Cell&) {
      const std::size_t s = near_[id];
      if (s < best && match(s)) best = s;
    });
    return best;
  }

  // The next site, at x.
  void Add(const Vec3& x) {
    const std::size_t site = count_++;
    if (Near(x)) {
      grid_.Add(grid_.Cell_Of(x));
      near_.push_back(site);
    } else {
      far_.push_back(site);
    }
  }

 private:
  static constexpr std::int64_t Cells = 80;
  static bool Near(const Vec3& x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 1024.0f; });
  }
  TNVL_Geometry_Calc::Fractional_Grid grid_ = TNVL_Geometry_Calc::Fractional_Grid::Periodic({Cells, Cells, Cells});
  std::vector<std::size_t> near_;  // the site of each point of the grid
  std::vector<std::size_t> far_;
  std::size_t count_ = 0;
};

// The distance in the cell between two positions that are one site.
float Site_Distance(const Mat3& cr_orth, const Vec3& p, const Vec3& q) {
  Vec3 d{};
  for (std::size_t c = 0; c < 3; ++c) {
    const float x = p[c] - q[c];
    d[c] = x - std::nearbyint(x);
  }
  float squared = 0.0f;
  for (std::size_t r = 0; r < 3; ++r) {
    const float x = cr_orth[r][0] * d[0] + cr_orth[r][1] * d[1] + cr_orth[r][2] * d[2];
    squared += x * x;
  }
  return std::sqrt(squared);
}

// The cell positions gathered into distinct sites. The tolerance of a site
// is fractional: in a cell large enough it takes atoms apart, beyond any
// rounding or displacement off a special position, for one site, and the
// cell is refused.
Step Find_Distinct_Sites(Valmira_Work& w) {
  TNVL_Atom_TypeDef::Allocate_Atoms_Cell(w.Cell_Atoms.N_Atoms, 1, 0.0f, w.Site_List);
  const std::size_t positions = static_cast<std::size_t>(w.Cell_Atoms.N_Atoms);
  w.Site_Index.assign(positions, 0);
  w.Site_Occupancy.assign(positions, 0.0f);
  std::vector<Vec3>& sites = w.Site_List.Positions;
  std::size_t count = 0;
  w.Site_Atom.clear();
  Site_Grid grid;
  for (std::size_t i = 0; i < w.Block_Start.size(); ++i) {
    const Atom_Type& atom = w.Atoms.Atoms[i];
    const auto first = static_cast<std::size_t>(w.Block_Start[i]);
    for (std::size_t p = first; p < first + static_cast<std::size_t>(atom.Mult); ++p) {
      const Vec3& x = w.Cell_Atoms.Positions[p];
      std::size_t site = grid.First(x, [&](std::size_t s) { return Same_Site(x, sites[s]); });
      if (site == Site_Grid::None) {
        site = count++;
        sites[site] = x;
        w.Site_Atom.push_back(static_cast<int>(i));
        grid.Add(x);
      } else if (const Vec3& y = sites[site]; !(Site_Distance(w.Cell.Cr_Orth_cel, x, y) < Valmira_Site_Merge_Distance)) {
        const Vec3& a = w.Cell.Lengths;
        const Atom_Type& other = w.Atoms.Atoms[static_cast<std::size_t>(w.Site_Atom[site])];
        return Fail(" => Error! The cell of " + TNVL_Format::List_Real(a[0]) + " x " + TNVL_Format::List_Real(a[1]) +
                    " x " + TNVL_Format::List_Real(a[2]) + " A is too large: sites within " +
                    TNVL_Format::List_Real(Valmira_Site_Tolerance) + " in fractional coordinates lie " +
                    TNVL_Format::F(Site_Distance(w.Cell.Cr_Orth_cel, x, y), 0, 3) + " A apart (" +
                    std::string(TNVL_Text::trim(other.Label)) + " and " + std::string(TNVL_Text::trim(atom.Label)) +
                    ")");
      }
      w.Site_Index[p] = static_cast<int>(site);
      w.Site_Occupancy[site] += atom.Occ;
    }
  }
  w.Site_List.N_Atoms = static_cast<int>(count);
  return Step::Go_On;
}

// Normalised symbols, atomic numbers, element numbers and anion candidates.
Step Take_Element_Census(Valmira_Work& w) {
  const std::size_t atoms = static_cast<std::size_t>(w.N_Atoms);
  w.Element_Index.assign(atoms, 0);
  w.Anion_Flag.assign(atoms, 0);
  w.N_Ions = 0;
  for (std::size_t i = 0; i < atoms; ++i) {
    Atom_Type& atom = w.Atoms.Atoms[i];
    const std::string given = atom.Chem_Symbol;
    TNVL_Element_Tables::Get_Chem_Symbol(given, atom.Chem_Symbol, &atom.Z);
    if (atom.Z < 1 || atom.Z > TNVL_BVS_Parameter_Tables::Max_Atomic_Number)
      return Fail(" => Error! Unknown chemical symbol for atom: " +
                  std::string(TNVL_Text::trim_right(atom.Label)));
    int element = -1;
    for (std::size_t j = 0; j < i && element < 0; ++j)
      if (w.Atoms.Atoms[j].Chem_Symbol == atom.Chem_Symbol) element = w.Element_Index[j];
    w.Element_Index[i] = element >= 0 ? element : w.N_Ions++;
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
                 float epsg, std::ostream& out) {
  Charge_Error_Flag = false;
  Charge_Warning_Flag = false;
  // The symmetry comparisons run under epsg; every exit restores the
  // tolerance of the caller.
  const TNVL_Math_General::Math_Tolerance_Guard tolerance(epsg);
  Valmira_Detail::Valmira_Work work(group, cell, atoms, out);
  work.N_Atoms = TNVL_Atom_TypeDef::Atoms_Held(atoms);
  if (Valmira_Detail::Run(work) == Valmira_Detail::Step::Done && work.Non_Integer_Found) {
    Valmira_Detail::Line(out, " => WARNING: Non-integer valences found");
    Valmira_Detail::Line(out);
  }
}

}  // namespace TNVL_BVS_Energy_Calc
