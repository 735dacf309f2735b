// Set_Valmira, cation/anion assignment: the anion candidates, the early
// endings for an element and for a structure without candidates, the
// nearest neighbours within 4 angstrom, the sign of every atom, and the
// checks that no atom has a nearest neighbour of its own sign and that all
// atoms of an element share one sign.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bonds/valmira_detail.h"
#include "geometry/geometry_calc.h"
#include "tables/bvs_parameter_tables.h"
#include "text/fixed_text.h"

namespace TNVL_BVS_Energy_Calc::Valmira_Detail {

namespace {

using TNVL_Format::Record;
namespace Geometry = TNVL_Geometry_Calc;

// The line of a table of one word per atom: "    ", the label in four
// columns, the gap and the word; built in line, kept from atom to atom.
void Word_Line(std::ostream& out, std::string& line, std::string_view label, std::string_view gap,
               std::string_view word) {
  line.assign("    ");
  line += Label4(label);
  line += gap;
  line += word;
  Line(out, line);
}

void Write_Candidates(Valmira_Work& w) {
  Table_Head(w.Out, " => Searching ions that can be anions....", "    ----------------",
             "    Anion candidates");
  std::string line;
  for (std::size_t i = 0; i < Atom_Count(w); ++i)
    Word_Line(w.Out, line, w.Atoms.Atoms[i].Label, "         ", w.Anion_Flag[i] == -1 ? "YES" : " NO");
  Line(w.Out, "    ----------------");
  Line(w.Out);
}

void Set_All_Charges_To_Zero(Valmira_Work& w) {
  for (std::size_t i = 0; i < Atom_Count(w); ++i) w.Atoms.Atoms[i].Charge = 0.0f;
}

// The nearest neighbour of every atom from the coordination table. Distances
// within Valmira_Neighbour_Tie of the shortest are equally near, and of those
// the first found (the first atom of the list, the neighbours being found
// atom by atom) is the nearest: the rounding of the coordinates, or the
// lattice image of an atom a file gives, never picks another one. The
// distance shown is the shortest. An atom closer than
// Valmira_Site_Merge_Distance whose occupancy and the atom's fill at most one
// site within their written digits (Fits_One_Site) is no neighbour but another place of the same
// site, split or shared: the two are never there together (a split sodium
// site is not its own neighbour), as the warning on close atoms counts them.
Step Find_Nearest_Neighbours(Valmira_Work& w) {
  Geometry::Calc_Distances_Angles(Valmira_Neighbour_Cutoff, 0.0f, w.Cell, w.Group, w.Atoms, nullptr, &w.Orbits);
  if (Geometry::Geometry_Error_Flag) return Fail(Geometry::Geometry_Error_Message);
  w.First_Neighbour.assign(Atom_Count(w), -1);
  w.First_Distance.assign(Atom_Count(w), 0.0f);
  const float general = static_cast<float>(std::max(w.Group.Multiplicity, 1));
  // An atom's site occupancy and its allowance.
  auto to_site = [&](std::size_t i, float weighted) {
    const Atom_Type& a = w.Atoms.Atoms[i];
    return static_cast<double>(a.Mult > 0 ? weighted * general / static_cast<float>(a.Mult) : weighted);
  };
  auto neighbour = [&](std::size_t i, const Geometry::Coordination_Slot& slot) {
    if (slot.Atom < 1 || slot.Atom > w.N_Atoms) return slot.Atom != 0;
    if (!(slot.Dist < Valmira_Site_Merge_Distance)) return true;
    const std::size_t j = static_cast<std::size_t>(slot.Atom - 1);
    const std::vector<Atom_Type>& atoms = w.Atoms.Atoms;
    return !TNVL_Atom_TypeDef::Fits_One_Site(to_site(i, atoms[i].Occ) + to_site(j, atoms[j].Occ),
                                             to_site(i, atoms[i].Occ_Rounding) + to_site(j, atoms[j].Occ_Rounding));
  };
  Table_Head(w.Out,
             " => Computing first neighbor distance, needed to define cations and anions...",
             "    -----------------------", "    First neighbor distance");
  std::string line;
  for (std::size_t i = 0; i < Atom_Count(w); ++i) {
    float d = 1.0e8f;
    int nearest = -1;
    if (i < Geometry::Coordination_Table.size()) {
      const auto& slots = Geometry::Coordination_Table[i];
      for (const Geometry::Coordination_Slot& slot : slots)
        if (neighbour(i, slot) && slot.Dist < d) d = slot.Dist;
      for (const Geometry::Coordination_Slot& slot : slots)
        if (neighbour(i, slot) && slot.Dist <= d + Valmira_Neighbour_Tie) {
          nearest = slot.Atom - 1;
          break;
        }
    }
    const Atom_Type& atom = w.Atoms.Atoms[i];
    if (nearest < 0 || nearest >= w.N_Atoms)
      return Fail(" => Error! Coordination for atom: " + TNVL_Text::fit(atom.Chem_Symbol, 2) +
                  " is zero. Increase Dmax!");
    w.First_Neighbour[i] = nearest;
    w.First_Distance[i] = d;
    // The line built in one text, kept from atom to atom.
    line.assign("    ");
    line += Label4(atom.Label);
    line += "  ";
    line += Label4(w.Atoms.Atoms[static_cast<std::size_t>(nearest)].Label);
    line += "       ";
    line += TNVL_Format::F(d, 6, 3);
    Line(w.Out, line);
  }
  Line(w.Out, "    -----------------------");
  Line(w.Out);
  return Step::Go_On;
}

// Of two neighbouring candidates the less electronegative is the cation; a
// candidate next to a non-candidate, or to one not more electronegative, is
// an anion; every other atom a cation.
void Assign_Signs(Valmira_Work& w) {
  TNVL_BVS_Parameter_Tables::Set_Electronegativity_Table();
  w.Atom_Sign.assign(Atom_Count(w), 1);
  for (std::size_t i = 0; i < Atom_Count(w); ++i) {
    if (w.Anion_Flag[i] != -1) continue;
    const auto j = static_cast<std::size_t>(w.First_Neighbour[i]);
    const double en_i = TNVL_BVS_Parameter_Tables::Electronegativity_Of(w.Atoms.Atoms[i].Z).value_or(0.0);
    const double en_j = TNVL_BVS_Parameter_Tables::Electronegativity_Of(w.Atoms.Atoms[j].Z).value_or(0.0);
    const bool cation = w.Anion_Flag[j] == -1 && en_j > en_i;
    w.Atom_Sign[i] = cation ? 1 : -1;
  }
  Table_Head(w.Out, " => Anion / Cation assignment....", "    ----------------",
             "    Anions / Cations");
  std::string line;
  for (std::size_t i = 0; i < Atom_Count(w); ++i)
    Word_Line(w.Out, line, w.Atoms.Atoms[i].Label, "      ", w.Atom_Sign[i] == 1 ? "CATION" : " ANION");
  Line(w.Out, "    ----------------");
  Line(w.Out);
}

// Every atom whose nearest neighbour has its sign is said in the report; the
// failure names the first of them on a line of its own, with the kinds
// assigned to the two atoms and the distance of the table.
Step Check_Neighbour_Signs(Valmira_Work& w) {
  std::string first;
  for (std::size_t i = 0; i < Atom_Count(w); ++i) {
    const auto j = static_cast<std::size_t>(w.First_Neighbour[i]);
    const int sign = w.Atom_Sign[i];
    if (sign != w.Atom_Sign[j]) continue;
    const std::string pair = std::string(TNVL_Text::trim_right(w.Atoms.Atoms[i].Label)) + "-" +
                             std::string(TNVL_Text::trim_right(w.Atoms.Atoms[j].Label));
    Line(w.Out, " => Error! The pair " + pair + (sign == 1 ? " is a CATION-CATION pair" : " is an ANION-ANION pair"));
    if (first.empty())
      first = "    The first: " + pair + (sign == 1 ? ", a CATION-CATION pair " : ", an ANION-ANION pair ") +
              TNVL_Format::F(w.First_Distance[i], 0, 3) + " A apart";
  }
  if (!first.empty())
    return Fail(
        " => Error in first-neighbor:  Cation-Cation or Anion-Anion first-neighbor pairs have been "
        "found\n" + first);
  return Step::Go_On;
}

Step Build_Ions(Valmira_Work& w) {
  w.Ions.assign(static_cast<std::size_t>(w.N_Ions), Ion_Type{});
  bool conflict = false;
  for (int e = 0; e < w.N_Ions; ++e) {
    std::size_t i = 0;
    while (w.Element_Index[i] != e) ++i;
    const Atom_Type& first = w.Atoms.Atoms[i];
    Ion_Type& ion = w.Ions[static_cast<std::size_t>(e)];
    ion.Symbol = first.Chem_Symbol;
    ion.Label = TNVL_Text::cut(first.Label, 10);
    ion.Z = first.Z;
    ion.Sign = w.Atom_Sign[i];
    for (std::size_t j = i + 1; j < Atom_Count(w); ++j) {
      if (w.Element_Index[j] != e || w.Atom_Sign[j] == ion.Sign) continue;
      conflict = true;
      Line(w.Out, Record()
                      .put(" => Error! Atom ")
                      .I(i + 1, 4)
                      .put(" and Atom ")
                      .I(j + 1, 4)
                      .put(" must be both cations or anions"));
    }
  }
  if (conflict) return Fail(" => Error in element:  Cations and anions found for an element");
  return Step::Go_On;
}

}  // namespace

Step Assign_Cations_And_Anions(Valmira_Work& w) {
  Write_Candidates(w);
  if (w.N_Ions == 1) {
    Set_All_Charges_To_Zero(w);
    Line(w.Out);
    Line(w.Out, " => This is an element. All charges are have been set to zero");
    return Step::Done;
  }
  if (!w.Any_Candidate) {
    Set_All_Charges_To_Zero(w);
    Line(w.Out);
    Line(w.Out, " => No anions candidates have been found");
    Line(w.Out, "    All charges have been set to zero");
    return Step::Done;
  }
  if (Find_Nearest_Neighbours(w) == Step::Failed) return Step::Failed;
  Assign_Signs(w);
  if (Check_Neighbour_Signs(w) == Step::Failed) return Step::Failed;
  return Build_Ions(w);
}

}  // namespace TNVL_BVS_Energy_Calc::Valmira_Detail
