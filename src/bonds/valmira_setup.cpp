// Set_Valmira: entry and report header, expansion of the atoms to the cell
// with the multiplicity check, the distinct sites, the element census, and
// the common exit.
#include <cmath>
#include <string>
#include <vector>

#include "bonds/valmira_detail.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"
#include "tables/bvs_parameter_tables.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"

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

void Find_Distinct_Sites(Valmira_Work& w) {
  const int n = w.Cell_Atoms.N_Atoms;
  TNVL_Atom_TypeDef::Allocate_Atoms_Cell(n, 1, 0.0f, w.Site_List);
  w.Site_Index.assign(static_cast<std::size_t>(n), 0);
  w.Site_Occupancy.assign(static_cast<std::size_t>(n), 0.0f);
  int sites = 0;
  for (int i = 0; i < w.N_Atoms; ++i) {
    const Atom_Type& atom = w.Atoms.Atoms[static_cast<std::size_t>(i)];
    const int first = w.Block_Start[static_cast<std::size_t>(i)];
    for (int p = first; p < first + atom.Mult; ++p) {
      const Vec3& x = w.Cell_Atoms.Positions[static_cast<std::size_t>(p)];
      int site = 0;
      while (site < sites && !Same_Site(x, w.Site_List.Positions[static_cast<std::size_t>(site)]))
        ++site;
      if (site == sites) w.Site_List.Positions[static_cast<std::size_t>(sites++)] = x;
      w.Site_Index[static_cast<std::size_t>(p)] = site;
      w.Site_Occupancy[static_cast<std::size_t>(site)] += atom.Occ;
    }
  }
  w.Site_List.N_Atoms = sites;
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
  Find_Distinct_Sites(w);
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
