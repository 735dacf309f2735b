// Set_Valmira: entry and report header, expansion of the atoms to the cell
// with the multiplicity check, the distinct sites, the element census, and
// the common exit.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "bonds/valmira_detail.h"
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
  Charge_Error_Message =
      std::string(TNVL_Text::trim_right(message.substr(0, Charge_Message_Length)));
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

// Every atom's orbit into the cell. An atom whose orbit has not its Mult
// positions, or whose Mult exceeds the general multiplicity (no room for its
// block), is refused before anything is written for it.
Step Expand_To_Cell(Valmira_Work& w) {
  const int capacity = w.N_Atoms * w.Group.Multiplicity;
  TNVL_Atom_TypeDef::Deallocate_Atoms_Cell(w.Cell_Atoms);
  TNVL_Atom_TypeDef::Allocate_Atoms_Cell(w.N_Atoms, w.Group.Multiplicity, 0.0f, w.Cell_Atoms);
  w.Block_Start.assign(static_cast<std::size_t>(w.N_Atoms), 0);
  std::vector<Vec3> orbit;
  int n = 0;
  for (int i = 0; i < w.N_Atoms; ++i) {
    const Atom_Type& atom = w.Atoms.Atoms[static_cast<std::size_t>(i)];
    int m = 0;
    if (atom.Mult > w.Group.Multiplicity || atom.Mult < 1 || n + atom.Mult > capacity)
      return Fail("Error in multiplicities. Check space group (or increase epsg)");
    TNVL_Crystallographic_Symmetry::Get_Orbit(atom.Position, w.Group, m, orbit);
    if (m != atom.Mult) return Fail("Error in multiplicities. Check space group (or increase epsg)");
    w.Block_Start[static_cast<std::size_t>(i)] = n;
    for (int k = 0; k < m; ++k) {
      w.Cell_Atoms.Labels[static_cast<std::size_t>(n)] = atom.Label;
      w.Cell_Atoms.Positions[static_cast<std::size_t>(n)] = orbit[static_cast<std::size_t>(k)];
      ++n;
    }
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

// The sites found so far by cell of a grid of 80 x 80 x 80 over the unit
// cell (the fractional coordinates taken modulo 1): a cell is wider than
// the 0.01 of the comparison, so the sites that match a position lie in its
// cell or in one next to it, and the first of them in site order is the
// first a scan over every site would meet. Sites with a coordinate beyond
// +-1024 (where single-precision differences lose the 0.01) and positions
// that are not finite are compared one by one.
class Site_Grid {
 public:
  template <class Match>
  int First(const Vec3& x, Match match) const {
    int best = -1;
    for (int s : far_)
      if (match(s)) {
        best = s;
        break;
      }
    if (!Near(x)) {
      for (int s = 0; s < count_ && (best < 0 || s < best); ++s)
        if (match(s)) return s;
      return best;
    }
    const std::array<int, 3> c = Cell_Of(x);
    for (int d0 = -1; d0 <= 1; ++d0)
      for (int d1 = -1; d1 <= 1; ++d1)
        for (int d2 = -1; d2 <= 1; ++d2) {
          const auto it = cells_.find(Key({c[0] + d0, c[1] + d1, c[2] + d2}));
          if (it == cells_.end()) continue;
          for (int s : it->second) {
            if (best >= 0 && s > best) break;
            if (match(s)) {
              best = s;
              break;
            }
          }
        }
    return best;
  }

  void Add(const Vec3& x) {
    const int site = count_++;
    if (Near(x))
      cells_[Key(Cell_Of(x))].push_back(site);
    else
      far_.push_back(site);
  }

 private:
  static constexpr int Cells = 80;
  static bool Near(const Vec3& x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 1024.0f; });
  }
  static std::array<int, 3> Cell_Of(const Vec3& x) {
    std::array<int, 3> c{};
    for (int q = 0; q < 3; ++q) {
      const double v = static_cast<double>(x[q]);
      c[q] = std::clamp(static_cast<int>(std::floor((v - std::floor(v)) * Cells)), 0, Cells - 1);
    }
    return c;
  }
  static int Key(const std::array<int, 3>& c) {
    int k = 0;
    for (int v : c) k = k * Cells + (v + Cells) % Cells;
    return k;
  }
  std::unordered_map<int, std::vector<int>> cells_;
  std::vector<int> far_;
  int count_ = 0;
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
  const int n = w.Cell_Atoms.N_Atoms;
  TNVL_Atom_TypeDef::Allocate_Atoms_Cell(n, 1, 0.0f, w.Site_List);
  w.Site_Index.assign(static_cast<std::size_t>(n), 0);
  w.Site_Occupancy.assign(static_cast<std::size_t>(n), 0.0f);
  int sites = 0;
  w.Site_Atom.clear();
  Site_Grid grid;
  for (int i = 0; i < w.N_Atoms; ++i) {
    const Atom_Type& atom = w.Atoms.Atoms[static_cast<std::size_t>(i)];
    const int first = w.Block_Start[static_cast<std::size_t>(i)];
    for (int p = first; p < first + atom.Mult; ++p) {
      const Vec3& x = w.Cell_Atoms.Positions[static_cast<std::size_t>(p)];
      int site = grid.First(x, [&](int s) { return Same_Site(x, w.Site_List.Positions[static_cast<std::size_t>(s)]); });
      if (site < 0) {
        site = sites++;
        w.Site_List.Positions[static_cast<std::size_t>(site)] = x;
        w.Site_Atom.push_back(i);
        grid.Add(x);
      } else if (const Vec3& y = w.Site_List.Positions[static_cast<std::size_t>(site)];
                 !(Site_Distance(w.Cell.Cr_Orth_cel, x, y) < Valmira_Site_Merge_Distance)) {
        const Vec3& a = w.Cell.Lengths;
        const Atom_Type& other = w.Atoms.Atoms[static_cast<std::size_t>(w.Site_Atom[static_cast<std::size_t>(site)])];
        return Fail(" => Error! The cell of " + TNVL_Format::List_Real(a[0]) + " x " + TNVL_Format::List_Real(a[1]) +
                    " x " + TNVL_Format::List_Real(a[2]) + " A is too large: sites within " +
                    TNVL_Format::List_Real(Valmira_Site_Tolerance) + " in fractional coordinates lie " +
                    TNVL_Format::F(Site_Distance(w.Cell.Cr_Orth_cel, x, y), 0, 3) + " A apart (" +
                    std::string(TNVL_Text::trim(other.Label)) + " and " + std::string(TNVL_Text::trim(atom.Label)) +
                    ")");
      }
      w.Site_Index[static_cast<std::size_t>(p)] = site;
      w.Site_Occupancy[static_cast<std::size_t>(site)] += atom.Occ;
    }
  }
  w.Site_List.N_Atoms = sites;
  return Step::Go_On;
}

// Normalised symbols, atomic numbers, element numbers and anion candidates.
Step Take_Element_Census(Valmira_Work& w) {
  w.Element_Index.assign(static_cast<std::size_t>(w.N_Atoms), 0);
  w.Anion_Flag.assign(static_cast<std::size_t>(w.N_Atoms), 0);
  w.N_Ions = 0;
  for (int i = 0; i < w.N_Atoms; ++i) {
    Atom_Type& atom = w.Atoms.Atoms[static_cast<std::size_t>(i)];
    const std::string given = atom.Chem_Symbol;
    TNVL_Element_Tables::Get_Chem_Symbol(given, atom.Chem_Symbol, &atom.Z);
    if (atom.Z < 1 || atom.Z > TNVL_BVS_Parameter_Tables::Max_Atomic_Number)
      return Fail(" => Error! Unknown chemical symbol for atom: " +
                  std::string(TNVL_Text::trim_right(atom.Label)));
    int element = -1;
    for (int j = 0; j < i && element < 0; ++j)
      if (w.Atoms.Atoms[static_cast<std::size_t>(j)].Chem_Symbol == atom.Chem_Symbol)
        element = w.Element_Index[static_cast<std::size_t>(j)];
    w.Element_Index[static_cast<std::size_t>(i)] = element >= 0 ? element : w.N_Ions++;
    for (int state : TNVL_BVS_Parameter_Tables::Reported_States_Of(atom.Z))
      if (state < 0) {
        w.Anion_Flag[static_cast<std::size_t>(i)] = -1;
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
