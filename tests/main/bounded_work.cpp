// Structures whose work is set by the cell rather than by the atoms, and
// crowds of atoms on a few spots: each run ends soon with exit status 1 and
// the line that names the stage that refused it.
#include <gtest/gtest.h>

#include <string>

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
      // rounding would span millions of cells).
      {"far_atom.tnv",
       " => Calc_Distances_Angles: a position 266560000 cells from the origin, more than 4096: its images "
       "cannot be told apart in single precision"},
      // The reciprocal box of a 1000 A cube, 1275^3 vectors.
      {"large_cell.tnv",
       " => Calc_Ewald_Energy: 2072671875 reciprocal vectors within 4.0 1/A, more than 67108864: the cell is too "
       "large"},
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

// 20,000 atoms on one spot cost one site's search: no neighbour within
// 4 A (the images of the spot are 5.64 A away, the atoms on it at 0 A).
TEST_F(BoundedWork, CrowdOnOneSpot) {
  std::string text = "TITLE spot\nCell 5.64 5.64 5.64 90 90 90\nSpgr P 1\n";
  for (int i = 1; i <= 10000; ++i)
    text += "Atom Na" + std::to_string(i) + " Na 0 0 0\nAtom Cl" + std::to_string(i) + " Cl 0 0 0\n";
  Write("spot.tnv", text);
  Expect_Refused("spot", " => Error! Coordination for atom: Na is zero. Increase Dmax!");
}

}  // namespace
