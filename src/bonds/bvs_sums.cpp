// Bond-valence sums with the coordination and distortion report, the global
// instability indices and the summary listing.
#include <cmath>
#include <optional>
#include <string>

#include "bonds/bvs_services_detail.h"
#include "bonds/unit_output.h"
#include "geometry/geometry_calc.h"

namespace TNVL_BVS_Energy_Calc {

namespace {

namespace GC = TNVL_Geometry_Calc;
using detail::Put;
using TNVL_Format::Record;

// A value that exists only when its denominator is not 0: asterisks
// otherwise.
std::string Field(std::optional<double> v, int w, int d) {
  // The asterisks fill the field's width, so the columns stay aligned when a value is undefined.
  return v ? TNVL_Format::F(*v, w, d) : std::string(static_cast<std::size_t>(w), '*');
}

std::string Label4(const Atom_Type& atom) { return TNVL_Text::fit(atom.Label, 4); }

// Halves round away from zero; used for the sigmas printed in units of the last decimal.
int Nearest(double v) { return static_cast<int>(std::lround(v)); }

// Per-atom results of the bond loop.
struct Atom_Sums {
  // Made afresh for each central atom. n counts bonds while n_eff adds occupancies: two
  // half-occupied neighbours give n = 2 and n_eff = 1. The averages divide by n, the single bond
  // valence by n_eff.
  int n = 0;           // bonds
  float n_eff = 0.0f;  // sum of the neighbours' occupancy factors
  float sum_d = 0.0f, sum_d2 = 0.0f, sum_sd2 = 0.0f;
  float v = 0.0f, sum_s2 = 0.0f, sum_ss2 = 0.0f;
  // Species number of the last neighbour accepted; it picks the d0 and B0 of the predicted
  // distance, which therefore has a meaning only when the neighbours are of one species.
  int last_species = 0;
};

// Texts and suffixes share their index with gii in Calc_BVS: the three must keep the same order.
const std::string_view Index_Texts[4] = {
    " =>  Old Global Instability Index (  GII=SQRT{SUM{|BVS-abs(q)|^2}/Num_Atoms} ) =",
    " =>  Normalized   GII(a)=       SUM {|BVS-abs(q)|  *mult}       /N_Atoms_UCell =",
    " =>  Normalized   GII(b)=       SUM {|BVS-abs(q)|  *mult/abs(q)}/N_Atoms_UCell =",
    " =>  Normalized   GII(c)= SQRT{ SUM {|BVS-abs(q)|^2*mult}       /N_Atoms_UCell}="};
const std::string_view Index_Suffixes[4] = {" /100", " /100", " %", " /100"};

}  // namespace

// The sigma follows from the derivative, |ds/dd| = s / b0. With d0 = 1.80, b0 = 0.37 and d = 2.17,
// s = exp(-1) = 0.368, and a sigma_d of 0.01 gives 0.0099.
void Calc_Bond_Valence(float d0, float b0, float d, float sigma_d, float& s, float& sigma_s) {
  s = std::exp((d0 - d) / b0);
  sigma_s = s * sigma_d / b0;
}

// Works on the neighbour lists of the geometry module (Coord_Count, Coord_Atom, Coord_Dist and
// their sigmas), which must already be filled for this atom list, as must the species numbers and
// radii. One pass over the atoms sums bonds, reports them and gathers the deviations from which
// the four indices are made at the end.
void Calc_BVS(const BVS_Atom_List_Type& A, std::ostream* out, std::optional<int> N_Lines,
              std::span<const std::string> Lines, std::optional<std::string_view> Filecode, std::string* Info) {
  Reset_BVS_Error();
  const float t = Bond_Radius_Factor(A);
  const bool user_lines = N_Lines.has_value();

  if (out) {
    Put(*out, "");
    Put(*out, "  ------------------------------------------------");
    Put(*out, "  {--- BOND-VALENCE AND POLYHEDRA DISTORTIONS ---}");
    Put(*out, "  ------------------------------------------------");
    Put(*out, "");
    Put(*out, " Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}");
    Put(*out, user_lines ? "   (read from external conditions)" : "   (data read from internal table)");
    Put(*out, "");
  }
  // Done before the check and the pair listing, so that both see the parameters the user lines
  // leave.
  if (user_lines) Set_User_BVS_Parameters(A, *N_Lines, Lines);
  // The bond loop needs every species number in the tables.
  if (!detail::Check_Species(A, BVS_D0_Table, BVS_B_Table, Pair_Reference_Table)) return;

  if (out) {
    for (int i = 1; i <= A.N_Cations; ++i)
      for (int j = A.N_Cations + 1; j <= A.N_Cations + A.N_Anions; ++j) {
        Put(*out, detail::Bvs_Pair_Record(A, i, j));
        Put(*out, detail::Pair_Radii_Line(A, i, j));
        Put(*out, "");
      }
  }

  const std::string name =
      Filecode ? std::string(TNVL_Text::trim_right(*Filecode)) + "_sum.bvs" : std::string("summary.bvs");
  // Opened after the species check, so a refused list leaves an earlier summary in place.
  TNVL_Bonds_Output::Unit_File summary(name);
  // A failed user line keeps its message; the report goes on either way.
  if (!summary.is_open() && !BVS_Error_Flag) Set_BVS_Error("Error opening the file: " + name);
  auto to_summary = [&](std::string_view line) {
    if (summary.is_open()) summary.line(line);
  };
  to_summary(" Program: Calc_BVS, version March-2005");
  to_summary(Filecode ? "  Title: Summary of Bond-Valence calculations for file: " +
                            std::string(TNVL_Text::trim_right(*Filecode)) + ".tnv"
                      : std::string("  Title: Summary of Bond-Valence calculations "));
  to_summary("   Atom      Coord  D_aver Sigm   Distort(x10-4)    Valence    BVSum(Sigma)");

  const std::string rule = "    " + std::string(67, '-');
  // Sums over the listed atoms: r1 squared unweighted for the old index, the other three weighted
  // by site multiplicity and occupancy.
  double sum_r1_2 = 0.0, sum_w_r1 = 0.0, sum_w_dev = 0.0, sum_w_r1_2 = 0.0;
  const int natoms = detail::Atoms_Used(A);
  for (int i = 0; i < natoms; ++i) {
    const Atom_Type& atom = A.Atom[static_cast<std::size_t>(i)];
    const float q = atom.Charge;
    // A zero charge counts as positive here, and the neighbours are treated alike below.
    const int sign_i = q < 0.0f ? -1 : 1;
    const int p = atom.Aux_Ints[0];
    if (out) {
      Put(*out, "");
      Put(*out, "");
      Put(*out, rule);
      Record h;
      h << " => Bond-valence and coordination of atom: " << Label4(atom) << " occupancy: ";
      h.F(atom.Aux_Reals[0], 6, 3) << "(";
      // Sigma in units of the third decimal, to match the F6.3 value: 0.012 prints as (12).
      h.I(static_cast<long long>(1000.0f * atom.Aux_Reals[1] + 0.5f), 3) << ")";
      Put(*out, h);
      Put(*out, rule);
      Put(*out, "");
    }
    Atom_Sums a;
    // Atoms beyond the end of the neighbour lists are taken to have no neighbours.
    const int neighbours = i < static_cast<int>(GC::Coord_Count.size()) ? GC::Coord_Count[static_cast<std::size_t>(i)] : 0;
    for (int k = 0; k < neighbours; ++k) {
      const int j = GC::Coord_Atom(k, i);
      // Neighbour numbers count from 1. Those outside the atoms visited are passed over, as their
      // species numbers were not checked and would index the tables below.
      if (j < 1 || j > natoms) continue;
      const Atom_Type& other = A.Atom[static_cast<std::size_t>(j - 1)];
      if ((other.Charge < 0.0f ? -1 : 1) == sign_i) continue;
      const int r = other.Aux_Ints[0];
      const float d = GC::Coord_Dist(k, i), sd = GC::Coord_Dist_Sigma(k, i);
      // Cut-off on the sum of the two radii widened by t: radii of 1.0 and 1.4 with t = 0.25
      // accept bonds up to about 3.0.
      if (d > (A.Radius[static_cast<std::size_t>(p - 1)] + A.Radius[static_cast<std::size_t>(r - 1)]) * (1.0f + t))
        continue;
      const float w = other.Aux_Reals[0];
      ++a.n;
      a.n_eff += w;
      a.sum_d += d;
      a.sum_d2 += d * d;
      a.sum_sd2 += sd * sd;
      a.last_species = r;
      const float b = BVS_B_Table(p - 1, r - 1);
      // Same law as Calc_Bond_Valence; the neighbour's occupancy w then scales both the valence
      // and its sigma.
      const float s = std::exp((BVS_D0_Table(p - 1, r - 1) - d) / b);
      const float sv = w * s, ss = w * s * sd / b;
      a.v += sv;
      a.sum_s2 += sv * sv;
      a.sum_ss2 += ss * ss;
      if (out) {
        Record bl;
        bl << " (" << Label4(atom) << ")-(" << Label4(other) << ") :";
        bl.F(d, 8, 4) << "(";
        bl.I(Nearest(10000.0 * sd), 4) << ")  ";
        bl.F(sv, 6, 3) << "(";
        bl.I(Nearest(1000.0 * ss), 3) << ")";
        Put(*out, bl);
      }
    }
    if (a.n == 0) {
      if (out) {
        Put(*out, " => Warning!! atom: " + TNVL_Text::fit(atom.Label, 20) + " is non-coordinated");
        Put(*out, "    Increase the tolerance factor for ionic radii");
      }
      // Leaves before the divisions by n below; the atom adds nothing to the index sums.
      continue;
    }
    const float n = static_cast<float>(a.n);
    const float d_avg = a.sum_d / n;
    // Error of a mean of independent distances: four bonds of sigma 0.002 give 0.004 / 4 = 0.001,
    // printed as (10).
    const int sigma_avg = static_cast<int>(10000.0f * std::sqrt(a.sum_sd2) / n + 0.5f);
    // Mean square over squared mean, less 1, in units of 1e-4; equal distances give 0. Distances
    // 2.0 and 2.2 give 4.42 / 4.41 - 1, or about 22.7.
    const float distortion = ((a.sum_d2 / n) / (d_avg * d_avg) - 1.0f) * 10000.0f;
    const int sigma_v = static_cast<int>(1000.0f * std::sqrt(a.sum_ss2) + 0.5f);
    // S and the predicted distance need N_eff > 0 and a charge (ln S).
    std::optional<double> s_single, d_pred, dev;
    if (a.n_eff != 0.0f) {
      // Valence of one bond if the charge were shared equally: charge 4 over 6 neighbours gives S
      // = 0.667. Inverting the exponential law gives d0 - B0 ln S, so d0 = 1.815 and B0 = 0.37
      // predict 1.965.
      const float s = std::abs(q) / a.n_eff;
      s_single = s;
      if (s > 0.0f) {
        const int r = a.last_species;
        d_pred = BVS_D0_Table(p - 1, r - 1) - BVS_B_Table(p - 1, r - 1) * std::log(s);
      }
    }
    // Signed: negative when the bonds supply less than the charge. A sum of 1.9 for a charge of 2
    // gives r1 = -0.1 and dev = 5.
    const float r1 = a.v - std::abs(q);
    if (q != 0.0f) dev = 100.0f * std::abs(r1 / q);
    // Root of mean square minus squared mean: valences 0.4 and 0.6 give sqrt(0.26 - 0.25) = 0.1.
    // The abs keeps rounding from putting a tiny negative number under the root when the bonds are
    // equal.
    const float r2 = std::sqrt(std::abs(a.sum_s2 / n - (a.v / n) * (a.v / n)));
    // The same product Set_Species_List adds into N_Atoms_UCell, so dividing by that count yields
    // weighted means.
    const double weight = static_cast<double>(static_cast<float>(atom.Mult) * atom.Aux_Reals[0]);
    sum_r1_2 += static_cast<double>(r1) * r1;
    sum_w_r1 += weight * std::abs(r1);
    if (dev) sum_w_dev += weight * *dev;
    sum_w_r1_2 += weight * r1 * r1;

    if (out) {
      Put(*out, "");
      Record c;
      c << " Coordination number: ";
      c.I(a.n, 5) << "      Eff.Coor. number: ";
      c.F(a.n_eff, 5, 2) << "  for atom: " << Label4(atom);
      Put(*out, c);
      Record g;
      g << " Average distance  :";
      g.F(d_avg, 8, 4) << "(";
      g.I(sigma_avg, 4) << ")  Distortion:  ";
      g.F(distortion, 8, 3) << " xE-04";
      Put(*out, g);
      Put(*out, " Predicted distance:" + Field(d_pred, 8, 4) + "        Single bond-valence S=" + Field(s_single, 6, 3));
      Put(*out, "                                      Valence: " + TNVL_Format::F(q, 8, 3));
      Record sums;
      sums << "                                         Sums: ";
      sums.F(a.v, 8, 3) << "(";
      sums.I(sigma_v, 3) << ")";
      Put(*out, sums);
      Put(*out, " Deviation from the Valence Sum Rule (r1,%dev):" + TNVL_Format::F(r1, 8, 3) + Field(dev, 8, 3) +
                    " {r1=Sumj(sij)-Vi, %dev=100abs(r1)/Vi} ");
      Put(*out, " Deviation from the Equal Valence Rule    (r2):" + TNVL_Format::F(r2, 8, 3) + " {r2=<sij-<sij>>rms}");
      Record l;
      l << "    " << Label4(atom) << "    ";
      l.F(a.n_eff, 6, 2).F(d_avg, 8, 4) << "(";
      l.I(sigma_avg, 4) << ")";
      l.F(distortion, 14, 3).F(q, 12, 3).F(a.v, 12, 3) << "(";
      l.I(sigma_v, 3) << ")";
      to_summary(l.str());
    }
  }

  // Indices: GII_old over the atoms of the list, the normalised ones over the
  // atoms of the cell; a zero count leaves its index undefined.
  const float cell_atoms = A.N_Atoms_UCell;
  std::optional<double> gii[4];
  if (A.Natoms != 0) gii[0] = static_cast<float>(100.0 * std::sqrt(sum_r1_2 / A.Natoms));
  if (cell_atoms != 0.0f) {
    gii[1] = static_cast<float>(100.0 * sum_w_r1 / cell_atoms);
    // No factor of 100 here: dev is already a percentage.
    gii[2] = static_cast<float>(sum_w_dev / cell_atoms);
    gii[3] = static_cast<float>(100.0 * std::sqrt(sum_w_r1_2 / cell_atoms));
  }
  if (out) {
    for (std::string_view line :
         {"", " => Lines concerning predicted average distances and single",
          "    bond-valence values, as well as the deviations from the",
          "    Equal Valence Rule,  apply only to those central atoms",
          "    having N coordination-atoms of the same chemical species. ",
          "    (The term 'single bond-valence' refers to the valence value",
          "    of a single bond for a regular polyhedron, so S=Valence/N)", "", "",
          " => The Old Global Instability Index (GII) is calculated with the atoms of the asymetric unit (Num_Atoms).",
          "    The normalized GII(a,b,c) below are calculated using the sum over asymmetric unit but multiplying ",
          "    differences by the multiplicity of the site. N_Atoms_UCell is the total number of atoms in the ",
          "    conventional unit cell. In all cases the result of the different expressions is multiplied by 100.0",
          ""})
      Put(*out, line);
  }
  for (int k = 0; k < 4; ++k) {
    const std::string line = std::string(Index_Texts[k]) + Field(gii[k], 7, 2) + std::string(Index_Suffixes[k]);
    if (out) Put(*out, line);
    to_summary(line);
  }
  // Asterisks stand in the message when the cell count is 0.
  if (Info) *Info = " Normalized   GII(c): " + Field(gii[3], 7, 2);
}

}  // namespace TNVL_BVS_Energy_Calc
