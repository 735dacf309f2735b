// The energy-landscape and bond-valence-sum maps: values against a
// brute-force sum, the window statistics, the listings and the grid files.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bvs_services_support.h"
#include "geometry/geometry_calc.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace E = TNVL_BVS_Energy_Calc;
namespace X = TNVL_Export_Files;
using Bvs_Test::File_Bytes;
using Bvs_Test::File_Lines;

namespace {

// One row of the reference file. The indices i, j, k count from 0 on a 10 x 10 x 10 grid, because
// the first test passes them straight to landscape(i, j, k).
struct Brute {
  int i, j, k;
  double landscape, point;
  int count, short_count;
};

// tools/make_bvel_fixture.py: LiCoO2, test ion LI+1, dmax 8 A.
std::vector<Brute> Brute_Force() {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/bonds/bvel_licoo2.txt");
  std::vector<Brute> v;
  for (std::string line; std::getline(in, line);) {
    // Blank lines and # lines hold no point. Without the skip each would leave a row of zeros,
    // which would then be compared with grid point (0, 0, 0).
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Brute b{};
    s >> b.i >> b.j >> b.k >> b.landscape >> b.point >> b.count >> b.short_count;
    // File order is kept, and the first test relies on it: it takes row 0 as the point (0.1, 0.2,
    // 0.3) for its count of contacts.
    v.push_back(b);
  }
  return v;
}

// The structure travels with its list because the map calls also need its space group and cell.
struct Prepared {
  Valmira_Test::Structure s;
  E::BVS_Atom_List_Type A;
};

// Prepare resets the error state first, so an error seen after this call comes from the species
// list or the pair tables. The tables live in the service's namespace, not in the returned value,
// so each call replaces the tables of its kind for later code.
Prepared Cobaltite(bool bvel) {
  Prepared p{Bvs_Test::Lithium_Cobaltite(), {}};
  p.A = Bvs_Test::Prepare(p.s, {{"Li", 1.0f}, {"Co", 3.0f}, {"O", -2.0f}});
  if (bvel) E::Set_BVEL_Pair_Tables(p.A);
  else E::Set_BVS_Pair_Tables(p.A);
  return p;
}

// Returns what follows the first line equal to head, compared whole, blanks included. A missing
// head gives an empty list, so the size checks in the tests also prove that the heading was
// written.
std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& head) {
  for (std::size_t n = 0; n < lines.size(); ++n)
    if (lines[n] == head) return {lines.begin() + static_cast<long>(n) + 1, lines.end()};
  return {};
}

}  // namespace

TEST(BvelMap, LithiumCobaltiteAgreesWithABruteForceSum) {
  auto p = Cobaltite(true);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  X::Grid_3D<float> landscape;
  // No window is given, so the full landscape is wanted. The false before the grid pointer goes
  // with the listing of one line per point read below; the window test passes true and reads a
  // density block.
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_licoo2", 10, 10, 10, "LI+1", 8.0f, std::nullopt, nullptr,
                   nullptr, nullptr, false, &landscape);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  ASSERT_EQ(landscape.size(), 1000u);
  const std::string grid = File_Bytes("bvel_licoo2_bvel.pgrid");
  // A header of 152 bytes, then one 4-byte float per point: 152 + 4000 = 4152 bytes.
  ASSERT_EQ(grid.size(), 152u + 4 * 1000);
  EXPECT_EQ(grid.substr(16, 80), TNVL_Text::fit("Bond Valence Energy Landscape", 79) + "\n");
  // A comparison of raw bytes: the file must hold the same bits in the same storage order as the
  // returned grid.
  EXPECT_EQ(0, std::memcmp(grid.data() + 152, landscape.values().data(), 4000));

  const auto points = After(File_Lines("bvel_licoo2.map"), "    X         Y         Z        Energy(eV)   #Contr.Terms");
  ASSERT_EQ(points.size(), 1000u);
  // Point 9 of 10 along an edge lies at 9/10, so the last line is 0.9 on each axis; the end point
  // 1.0 is not repeated.
  EXPECT_EQ(points.back().substr(0, 30), "   0.90000   0.90000   0.90000");
  for (const Brute& b : Brute_Force()) {
    const float v = landscape(b.i, b.j, b.k);
    // The tolerance is absolute up to 1000 in size and relative above it: a value of 5000 may
    // differ by 0.005, a value of 2 by 0.001.
    EXPECT_NEAR(v, b.landscape, std::max(1e-3, 1e-6 * std::abs(b.landscape))) << b.i << b.j << b.k;
    // The listing runs fastest along the first axis. Point (1, 2, 3) is therefore entry 1 + 10 *
    // (2 + 10 * 3) = 321.
    const std::string& line = points[static_cast<std::size_t>(b.i + 10 * (b.j + 10 * b.k))];
    // The first 44 characters hold the coordinates and the energy; the number of contributing
    // terms follows, and stoi skips the blanks before it.
    EXPECT_EQ(std::stoi(line.substr(44)), b.count) << line;
  }
  // At (0.1, 0.2, 0.3) a search limited to dmax/edge misses two O and two
  // Co images (O at 7.19 and 7.35 A): the reach along a* finds them.
  EXPECT_EQ(Brute_Force()[0].count - Brute_Force()[0].short_count, 4);
}

TEST(BvelMap, SameValuesWithOneAndManyThreads) {
  auto p = Cobaltite(true);
  X::Grid_3D<float> one, many;
  // The thread limit outlives this test, so it is saved here and put back after the second map.
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_threads_1", 12, 12, 12, "LI+1", 6.0f, std::nullopt, nullptr,
                   nullptr, nullptr, std::nullopt, &one);
  // At least four threads are requested, so that a machine with a single core still runs the
  // parallel case.
  omp_set_num_threads(std::max(threads, 4));
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_threads_n", 12, 12, 12, "LI+1", 6.0f, std::nullopt, nullptr,
                   nullptr, nullptr, std::nullopt, &many);
  omp_set_num_threads(threads);
  EXPECT_EQ(File_Bytes("bvel_threads_1_bvel.pgrid"), File_Bytes("bvel_threads_n_bvel.pgrid"));
  EXPECT_EQ(0, std::memcmp(one.values().data(), many.values().data(), 4 * one.size()));
}

TEST(BvelMap, WindowStatisticsAndDensityBlock) {
  auto p = Cobaltite(true);
  // The start values -1 cannot be results, so a volume or point count left unwritten shows up in
  // the checks below.
  float volume = -1, emin = 0;
  int npix = -1;
  X::Grid_3D<float> landscape;
  // The species is given in lower case on purpose: the listing must name it LI+1.
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_window", 3, 3, 3, "li+1", 6.0f, 0.0f, &volume, &emin, &npix,
                   true, &landscape);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  float lowest = landscape.values()[0];
  for (float v : landscape.values()) lowest = std::min(lowest, v);
  EXPECT_EQ(emin, lowest);
  // With a window of 0 the point of lowest energy must still count itself.
  EXPECT_GE(npix, 1);
  const auto& c = p.s.cell;
  // For a hexagonal cell the volume is a * b * c * sin(120 degrees), here 2.816 * 2.816 * 14.05 *
  // 0.866, about 96.5 cubic angstroms. Each of the 27 points stands for about 3.57 of them.
  const double cell_volume = c.Lengths[0] * c.Lengths[1] * c.Lengths[2] * std::sin(120.0 * M_PI / 180.0);
  EXPECT_NEAR(volume, npix * cell_volume / 27.0, 1e-3);
  const auto lines = File_Lines("bvel_window.map");
  EXPECT_EQ(lines[1], "BVEL Map for species LI+1");
  const auto block = After(lines, "DENSITY_MAP");
  ASSERT_EQ(block.size(), 3u);  // ceiling(27 / 10)
  // Ten values of 14 characters fill a line; the third line holds the 7 left over from 27.
  EXPECT_EQ(block[0].size(), 140u);
  EXPECT_EQ(block[2].size(), 7 * 14u);
  EXPECT_EQ(block[0].substr(0, 14), TNVL_Format::E(landscape.values()[0], 14, 5));
  // Four lines remain: the DENSITY_MAP heading and its three rows. This fixes the heading directly
  // below the grid line.
  EXPECT_EQ(After(lines, "GRID      3     3     3     0     2     0     2     0     2").size(), 4u);
  // The test species is not in the list of atoms; the cell list has the
  // three Co and six O.
  const auto expanded = After(lines, " Expanded List of atoms  ");
  // Atom n stands at index n, because one line precedes the first atom. The nine atoms are
  // followed by a blank line at index 10.
  EXPECT_EQ(expanded[1].substr(0, 11), "    1 Atom ");
  EXPECT_EQ(expanded[9].substr(0, 11), "    9 Atom ");
  EXPECT_EQ(expanded[10], "");
  bool stats = false;
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix test. The spelling must stay as the listing writes it.
  for (const auto& l : lines) stats = stats || l.rfind("Minum Energy (in eV):", 0) == 0;
  EXPECT_TRUE(stats);

  // Some of the four missing: no statistics, npix still 0.
  npix = 5;
  // The volume pointer is the one left out. The 5 set before the call shows that npix is really
  // written back to 0.
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_partial", 3, 3, 3, "LI+1", 6.0f, 0.0f, nullptr, &emin, &npix, true);
  EXPECT_EQ(npix, 0);
  for (const auto& l : File_Lines("bvel_partial.map")) EXPECT_NE(l.rfind("Minum Energy", 0), 0u);
}

TEST(BvelMap, FailuresAndEmptyGrids) {
  auto p = Cobaltite(true);
  // The grid starts with eight points, so the later size of 0 proves that the call emptied it.
  X::Grid_3D<float> landscape(2, 2, 2);
  // A zero along one axis means 0 * 3 * 3 = 0 points. That counts as an empty result, not an
  // error.
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_none", 0, 3, 3, "LI+1", 6.0f, std::nullopt, nullptr, nullptr,
                   nullptr, true, &landscape);
  EXPECT_FALSE(E::BVS_Error_Flag);
  EXPECT_EQ(landscape.size(), 0u);
  EXPECT_TRUE(File_Bytes("bvel_none_bvel.pgrid").empty());
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_none", 2, 2, 2, "Na+1", 6.0f);
  EXPECT_EQ(E::BVS_Error_Message, "The point atom Na+1 is not in the Species Table");
  EXPECT_TRUE(File_Bytes("bvel_none_bvel.pgrid").empty());
  // The listing cannot be opened: an error, and the grid file (here in the
  // same missing directory) fails in the export state.
  E::Reset_BVS_Error();
  // The service and the export code keep separate error states. Both are cleared so that each
  // message below belongs to this call.
  X::Reset_Export_Error();
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "no_such_directory/m", 2, 2, 2, "LI+1", 6.0f, std::nullopt, nullptr,
                   nullptr, nullptr, true);
  EXPECT_EQ(E::BVS_Error_Message, "Error opening the file: no_such_directory/m.map");
  EXPECT_EQ(X::Export_Error_Message, "Error opening the file: no_such_directory/m_bvel.pgrid");
}

// A grid beyond 2^28 points, or a reach beyond 2^20 translations per atom
// and point, is refused before anything is made or written.
TEST(BvelMap, GridsAndReachesBeyondTheirBoundsAreRefused) {
  auto p = Cobaltite(true);
  E::Reset_BVS_Error();
  // 1000 cubed is 10^9 points, above the limit of 2^28 = 268435456.
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_huge", 1000, 1000, 1000, "LI+1", 6.0f);
  EXPECT_EQ(E::BVS_Error_Message, "Calc_BVEL_Map: a grid of 1000000000 points, more than 268435456");
  EXPECT_TRUE(File_Bytes("bvel_huge_bvel.pgrid").empty());
  // Only the two ends of the message are compared, leaving out the computed number of translations
  // between them. A sphere of 1000 A holds about 43 million cells of 96.5 cubic angstroms, far
  // beyond 2^20.
  auto refused_reach = [](const std::string& operation) {
    const std::string& m = E::BVS_Error_Message;
    return m.starts_with(operation + ": ") &&
           m.ends_with(" cell translations within 1000.0000 A of a point, more than 1048576: the cell is too small");
  };
  E::Reset_BVS_Error();
  E::Calc_BVEL_Map(p.A, p.s.group, p.s.cell, "bvel_far", 2, 2, 2, "LI+1", 1000.0f);
  EXPECT_TRUE(refused_reach("Calc_BVEL_Map")) << E::BVS_Error_Message;
  EXPECT_TRUE(File_Bytes("bvel_far_bvel.pgrid").empty());
  E::Reset_BVS_Error();
  auto q = Cobaltite(false);
  E::Calc_BVS_Map(q.A, q.s.group, q.s.cell, "bvs_far", 2, 2, 2, "LI+1", 1000.0f);
  EXPECT_TRUE(refused_reach("Calc_BVS_Map")) << E::BVS_Error_Message;
  E::Reset_BVS_Error();
  // A marker value: a refused call must leave the caller's energy untouched.
  float energy = 7.0f;
  E::Calc_Point_Atom_Energy(p.A, p.s.group, p.s.cell, 0.1f, 0.2f, 0.3f, "LI+1", 1000.0f, energy);
  EXPECT_TRUE(refused_reach("Calc_Point_Atom_Energy")) << E::BVS_Error_Message;
  EXPECT_EQ(energy, 7.0f);
}

TEST(BvsMap, FavourablePositionsWithoutDelta) {
  auto p = Cobaltite(false);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  E::Calc_BVS_Map(p.A, p.s.group, p.s.cell, "bvs_licoo2", 10, 10, 10, "LI+1", 5.0f);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  const std::string grid = File_Bytes("bvs_licoo2_bvs.pgrid");
  ASSERT_EQ(grid.size(), 152u + 4000);
  const auto lines = File_Lines("bvs_licoo2.map");
  EXPECT_EQ(lines[0], "BVS Map Calculations using Lomvarin Program");
  // Every point keeps its sum: no zero in the map.
  int zeros = 0;
  for (std::size_t n = 0; n < 1000; ++n) {
    float v;
    // Copying the bytes avoids reading a float through a character buffer that may not be aligned
    // for it.
    std::memcpy(&v, grid.data() + 152 + 4 * n, 4);
    zeros += v == 0.0f;
  }
  EXPECT_EQ(zeros, 0);
  // The favourable positions: at most nx, sorted by |1 - sum|, each below
  // 0.15 and 0.8 A or more apart; the Li site (0, 0, 0) is one of them.
  std::vector<TNVL_Math::Vec3> positions;
  std::vector<double> deviations;
  for (const auto& l : After(lines, "! List ot favourable positions for inserting the species LI+1")) {
    // The list of positions ends at the first line that does not begin with #; an empty line ends
    // it too.
    if (l[0] != '#') break;
    // Skips the 11 characters of "Position: (" to reach three coordinates of 10 characters each.
    const auto at = l.find("Position: (") + 11;
    positions.push_back({std::stof(l.substr(at, 10)), std::stof(l.substr(at + 10, 10)), std::stof(l.substr(at + 20, 10))});
    deviations.push_back(std::abs(1.0 - std::stod(l.substr(l.find("Valence: ") + 9))));
  }
  ASSERT_FALSE(positions.empty());
  EXPECT_LE(positions.size(), 10u);
  bool origin = false;
  for (std::size_t n = 0; n < positions.size(); ++n) {
    // The deviations come from printed sums, so 5e-4 allows for rounding in the text. The order
    // check below needs the same margin.
    EXPECT_LT(deviations[n], 0.15 + 5e-4);
    if (n > 0) {
      EXPECT_GE(deviations[n] + 5e-4, deviations[n - 1]);
    }
    for (std::size_t m = 0; m < n; ++m)
      EXPECT_GE(TNVL_Geometry_Calc::Get_Distance_Fractional(positions[n], positions[m], p.s.cell), 0.8f - 1e-3f);
    origin = origin || (positions[n] == TNVL_Math::Vec3{0, 0, 0});
  }
  EXPECT_TRUE(origin);
}

TEST(BvsMap, WindowKeepsOnlyWellBondedPoints) {
  auto p = Cobaltite(false);
  float volume = -1;
  // With a window of 0.2 a point keeps its sum only between 0.8 and 1.2; the others are written as
  // 0. Zero is itself outside that range, so it marks a dropped point without doubt.
  E::Calc_BVS_Map(p.A, p.s.group, p.s.cell, "bvs_window", 10, 10, 10, "LI+1", 5.0f, 0.2f, &volume);
  ASSERT_FALSE(E::BVS_Error_Flag) << E::BVS_Error_Message;
  const std::string grid = File_Bytes("bvs_window_bvs.pgrid");
  int kept = 0;
  for (std::size_t n = 0; n < 1000; ++n) {
    float v;
    std::memcpy(&v, grid.data() + 152 + 4 * n, 4);
    if (v != 0.0f) {
      ++kept;
      EXPECT_LE(std::abs(v - 1.0f), 0.2f);
    }
  }
  // Both bounds are needed: a window that dropped every point, or none, would otherwise pass.
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 1000);
  const auto& c = p.s.cell;
  // The volume is the kept share of the cell, about 0.0965 cubic angstroms for each of the 1000
  // points.
  EXPECT_NEAR(volume, kept * c.Lengths[0] * c.Lengths[1] * c.Lengths[2] * std::sin(120.0 * M_PI / 180.0) / 1000, 1e-3);
  const auto lines = File_Lines("bvs_window.map");
  EXPECT_EQ(After(lines, "DENSITY_MAP").size(), 100u);
  bool listed = false;
  for (const auto& l : lines) listed = listed || l.rfind("Available volume for ion mobility", 0) == 0;
  EXPECT_TRUE(listed);
}

TEST(BvsMap, CodeWithoutValenceIsAnError) {
  auto p = Cobaltite(false);
  // The first species is CO+3, as cations come first in alphabetical order. Its code is cut to CO+
  // so that the lookup succeeds and the failure comes from the missing valence digit.
  p.A.Species[0] = "CO+";
  E::Calc_BVS_Map(p.A, p.s.group, p.s.cell, "bvs_novalence", 2, 2, 2, "co+", 5.0f);
  EXPECT_EQ(E::BVS_Error_Message, "No valence in the species code: CO+");
  EXPECT_TRUE(File_Bytes("bvs_novalence.map").empty());
}
