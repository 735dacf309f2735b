// Structures whose work is set by the cell rather than by the atoms, and
// crowds of atoms on a few spots: each run ends soon with exit status 1 and
// the line that names the stage that refused it.
#include <gtest/gtest.h>

#include <string>

#include <sys/resource.h>

#include "program_fixture.h"

namespace {

const fs::path Bounded = Data / "main" / "bounded";

class BoundedWork : public Program {
 protected:
  // Runs the program on the structure file (its code without the
  // extension) and expects the error line and exit status 1.
  void Expect_Refused(const std::string& code, const std::string& line) {
    const Result r = Run({code, "-f_stop"});
    EXPECT_EQ(r.status, 1) << code;
    EXPECT_NE(r.out.find("\n" + line + "\n"), std::string::npos) << code << ":\n" << r.out;
    EXPECT_NE(r.out.find(" => PROGRAM VALMIRA finished in error!"), std::string::npos) << code;
  }
  void Copy_Bounded(const std::string& name) { fs::copy_file(Bounded / name, dir_ / name); }
};

TEST_F(BoundedWork, CellsThatEnumerateWithoutEnd) {
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      // A lattice far denser than any crystal overflows the table at its
      // first atom; a denser one, or a cell flattened to a sliver, spans
      // more translations than the search takes on.
      {"small_cell.tnv", " => Too many distances around atom: Na1"},
      {"tiny_cell.tnv",
       " => Calc_Distances_Angles: 531441 cell translations within 4.0000 A of an atom, more than 65536: the "
       "cell is too small"},
      {"flat_cscl.cif",
       " => Calc_Distances_Angles: 692318 cell translations within 4.0000 A of an atom, more than 65536: the "
       "cell is too small"},
      // The neighbour search refuses a box of 8001 x 8001 x 1 translations.
      {"needle.tnv",
       " => Calc_Distances_Angles: 64067205 cell translations within 4.0000 A of an atom, more than 65536: "
       "the cell is too small"},
      // A coordinate whose fractional part single precision has lost: its
      // images could not be told apart (and the box widened for its
      // rounding would span millions of cells). It is refused as it is
      // read, by name.
      {"far_atom.tnv", " => Error! Cl1: x 2.6656E+08 is beyond any crystal (from -4096.0 to 4096.0)"},
      // A Na-Cl pair 2.82 A apart in a 1000 A cube: two sites and their
      // neighbours, and a reciprocal sum beyond its bound.
      {"large_cell.tnv",
       " => Calc_Ewald_Energy: 2072671875 reciprocal vectors within 4.0 1/A, more than 67108864: the cell is "
       "too large"},
  };
  for (const Case& c : cases) {
    Copy_Bounded(c.file);
    const std::string name = c.file;
    Expect_Refused(name.substr(0, name.find('.')), c.line);
  }
}

// 2 x 1000 atoms on two spots 2.82 A apart: every atom is the neighbour of
// the 1000 on the other spot, twice; the table would hold 4 million
// distances, twice the 1000 per atom the search allows.
TEST_F(BoundedWork, CrowdOnTwoSpots) {
  std::string text = "TITLE crowd\nCell 5.64 5.64 5.64 90 90 90\nSpgr P 1\n";
  for (int i = 1; i <= 1000; ++i)
    text += "Atom Na" + std::to_string(i) + " Na 0 0 0\nAtom Cl" + std::to_string(i) + " Cl 0.5 0 0\n";
  Write("crowd.tnv", text);
  Expect_Refused("crowd",
                 " => Calc_Distances_Angles: no room for the neighbour lists: more than 2000000 distances around "
                 "2000 atoms");
}

// Sodium and chlorine in a cube of 10,000 A: a pair 2.82 A apart, and a
// cluster of 20 x 20 x 20 atoms 1 A apart, lie within the 0.001 in
// fractional coordinates that the neighbour search takes for one position,
// and the cell is refused for it, the close-atom pass comparing the pairs
// within reach, not every atom with the cluster; a pair 50 A apart has no
// neighbours.
TEST_F(BoundedWork, NeighboursInAHugeCell) {
  const std::string head = "TITLE cluster\nCell 10000 10000 10000 90 90 90\nSpgr P 1\n";
  Write("pair.tnv", head + "Atom Na1 Na 0 0 0\nAtom Cl1 Cl 0.000282 0 0\n");
  Expect_Refused("pair", " => Error! The cell of 10000.0 x 10000.0 x 10000.0 A is too large: sites within 0.001 in "
                         "fractional coordinates lie 2.820 A apart (Na1 and Cl1)");
  Write("apart.tnv", head + "Atom Na1 Na 0.0224 0 0\nAtom Cl1 Cl 0.0274 0 0\n");
  Expect_Refused("apart", " => Error! Coordination for atom: Na is zero. Increase Dmax!");
  std::string text = head;
  int k = 0;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      for (int l = 0; l < 20; ++l) {
        const std::string element = (i + j + l) % 2 == 0 ? "Na" : "Cl";
        text += "Atom " + element + std::to_string(++k) + " " + element + " " + std::to_string(i * 1.0e-4) + " " +
                std::to_string(j * 1.0e-4) + " " + std::to_string(l * 1.0e-4) + "\n";
      }
  Write("cluster.tnv", text);
  Expect_Refused("cluster", " => Error! The cell of 10000.0 x 10000.0 x 10000.0 A is too large: sites within 0.001 "
                            "in fractional coordinates lie 1.000 A apart (Na1 and Cl2)");
}

// The same pair 3.75 A apart in a cube of 300 A: its sites stand apart, and
// the reciprocal sum, which would keep 29 million vectors for two charges,
// is refused before any of its work.
TEST_F(BoundedWork, ReciprocalSumOfAFewAtomsInAHugeCell) {
  Write("pair.tnv", "TITLE pair\nCell 300 300 300 90 90 90\nSpgr P 1\nAtom Na1 Na 0 0 0\nAtom Cl1 Cl 0.0125 0 0\n");
  Expect_Refused("pair", " => Calc_Ewald_Energy: about 29180501 reciprocal vectors within 4.0 1/A to keep, more "
                         "than 2097152: the cell is too large");
}

// 15,000 atoms at as many positions within 0.001 A: every pair would be
// compared.
TEST_F(BoundedWork, CrowdOfPositionsWithinHalfAnAngstrom) {
  std::string text = "TITLE crowd\nCell 5.64 5.64 5.64 90 90 90\nSpgr P 1\n";
  for (int i = 1; i <= 15000; ++i) {
    const std::string digits = std::to_string(i);  // x = i / 10^8
    text += "Atom Na" + digits + " Na 0." + std::string(8 - digits.size(), '0') + digits + " 0 0\n";
  }
  Write("crowd.tnv", text);
  Expect_Refused("crowd", " => Error! The search for atoms closer than 0.5 A would compare 225000000 pairs of "
                          "positions (at most 100000000)");
}

// 20,000 atoms on one spot cost one site's search: no neighbour within
// 4 A (the images of the spot are 5.64 A away, the atoms on it at 0 A).
TEST_F(BoundedWork, CrowdOnOneSpot) {
  std::string text = "TITLE spot\nCell 5.64 5.64 5.64 90 90 90\nSpgr P 1\n";
  for (int i = 1; i <= 10000; ++i)
    text += "Atom Na" + std::to_string(i) + " Na 0 0 0\nAtom Cl" + std::to_string(i) + " Cl 0 0 0\n";
  Write("spot.tnv", text);
  Expect_Refused("spot", " => Error! Coordination for atom: Na is zero. Increase Dmax!");
}

// 100,000 rows on one spot of F m -3 m (a file of 4 MB), as TNV and as CIF:
// the orbit of the spot, its sites and its close atoms are worked out once,
// and the rows share the one block of its 4 positions in the cell; the run
// ends at the neighbour search, whose table would hold 10^10 distances,
// within an address space of 104 MiB, of which the 100,001 atoms read take
// 78 MiB (the program took 1.9 GB once, and 110 MiB with a block of
// positions per row). The CIF reader holds its loop's values packed beside
// them (a table of its values took 24 MB more), and the file's lines are
// freed once parsed, before the atoms are made.
TEST_F(BoundedWork, RowsPiledOnOneSpotCostTheirSpot) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any limit of the address space";
#else
  std::string tnv = "TITLE pile\nCell 5.64 5.64 5.64 90 90 90\nSpgr F m -3 m\n";
  std::string cif =
      "data_pile\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'F m -3 m'\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n_atom_site_occupancy\n";
  for (int i = 1; i <= 100000; ++i) {
    const std::string row = "Na" + std::to_string(i) + " Na 0.00000 0.00000 0.00000 0.5\n";
    tnv += "Atom " + row;
    cif += row;
  }
  tnv += "Atom Cl1 Cl 0.5 0.5 0.5 0.5\n";
  cif += "Cl1 Cl 0.5 0.5 0.5 0.5\n";
  Write("pile.tnv", tnv);
  Write("pile.cif", cif);
  const auto limit = [] {
    const rlimit l{rlim_t{104} << 20, rlim_t{104} << 20};
    if (setrlimit(RLIMIT_AS, &l) != 0) _exit(126);
  };
  for (const char* file : {"pile.tnv", "pile.cif"}) {
    const Result r = Run({file, "-f_stop"}, {{"OMP_NUM_THREADS", "1"}}, "", limit);
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_NE(r.out.find("\n => Calc_Distances_Angles: no room for the neighbour lists: more than 100001000 "
                         "distances around 100001 atoms\n"),
              std::string::npos)
        << file << ":\n" << r.out;
  }
#endif
}

// Lines and loops of a CIF far longer than any file writes: each bracket,
// list and name is looked at a bounded number of times. Rock salt with a
// loop of 60,000 bracketed lists is read as rock salt (each list one value);
// 100,000 brackets after a symbol item are values without a name, and a loop
// of 100,000 atom-site names that repeats its first is refused at that name
// (faults in data the reader uses).
TEST_F(BoundedWork, CifLinesOfManyBracketsAndLoopsOfManyNames) {
  const std::string nacl = Read(Data / "structures" / "nacl.cif");
  std::string lists = "loop_\n_vlm_dummy_list\n";
  for (int i = 0; i < 60000; ++i) lists += "[1/2 0 0] ";
  Write("lists.cif", nacl + lists + "\n");
  const Result r = Run({"lists", "-f_stop"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(File("lists.vlm").find(" => Formal Charges: \n\n    Na1 :  1.00\n    Cl1 : -1.00\n"), std::string::npos);

  std::string brackets = "_symmetry_space_group_name_Hall ";
  for (int i = 0; i < 100000; ++i) brackets += "[ ";
  Write("brackets.cif", nacl + brackets + "\n");
  Expect_Refused("brackets", " => Error! brackets.cif line 27: _symmetry_space_group_name_Hall has more than one "
                             "value: a value that holds blanks is written in quotes");

  std::string names = "loop_\n";
  for (int i = 0; i < 100000; ++i) names += "_atom_site_vlm_" + std::to_string(i) + "\n";
  Write("names.cif", nacl + names + "_atom_site_vlm_0\n");
  Expect_Refused("names",
                 " => Error! names.cif line 100028: the loop of _atom_site_vlm_0 names _atom_site_vlm_0 twice");
}

}  // namespace
