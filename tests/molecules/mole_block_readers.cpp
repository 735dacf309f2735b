// MOLE and MOLEX blocks from lines and from streams, and ATOM blocks of
// free atoms: the grammar, the defaults of short atom lines, the codes and
// tensors, and every failure.
#include <gtest/gtest.h>

#include <sstream>

#include "molecules/molecular_crystals.h"
#include "molecules_test_support.h"
#include "text/fixed_text.h"

namespace {

using namespace TNVL_Molecular_Crystals;
using namespace molecules_test_support;
using TNVL_Atom_TypeDef::Atom_Type;

// std::getline drops the line ends and keeps blank lines, so the entry at index i is line i + 1 of
// the text. A final newline adds no empty entry.
std::vector<std::string> Split_Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads the first block of the text with Read_Molecule_Lines.
Molecule_Type Read_Text(const std::string& text, int* first_out = nullptr) {
  const std::vector<std::string> lines = Split_Lines(text);
  Molecule_Type m;
  // Read_Molecule_Lines counts lines from 1 and moves first as it reads. The value is handed back
  // after a failure too, because nothing here looks at the error flag.
  int first = 1;
  Read_Molecule_Lines(lines, first, static_cast<int>(lines.size()), m);
  if (first_out) *first_out = first;
  return m;
}

// The block stands between foreign lines, its keyword is indented and in lower case, and a comment
// and a blank line split the atoms, so the reader has to search for the header and skip whatever
// is not an atom.
TEST(MoleBlock, CartesianBlockDefaultsAndConnectivityFlag) {
  int first = 0;
  Molecule_Type m = Read_Text(
      "title line\n"
      "  mole 3 Water c   ! comment\n"
      "O1  O   0.0 0.0 0.0\n"
      "! a comment line\n"
      "\n"
      "H1  H   0.96 0.0 0.0\n"
      "H2  H  -0.24 0.93 0.0\n"
      "after\n",
      &first);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  EXPECT_EQ(first, 7);  // the last line read
  EXPECT_EQ(m.Molecule_Name, "Water");
  EXPECT_EQ(m.Coordinates_Type, "C");
  EXPECT_EQ(m.N_Atoms, 3);
  EXPECT_FALSE(m.In_Crystal);
  EXPECT_FALSE(m.Has_Connectivity);  // atom 3 has N1 = 0
  EXPECT_EQ(m.Atom_Label, (std::vector<std::string>{"O1", "H1", "H2"}));
  EXPECT_FLOAT_EQ(m.Atom_Coor[2][0], -0.24f);
  EXPECT_FLOAT_EQ(m.Atom_Coor[2][1], 0.93f);
  // The atom lines stop after the three coordinates, so these values are the defaults.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.Atom_Biso[i], 0.5f);
    EXPECT_EQ(m.Atom_Occ[i], 1.0f);
  }
  // With two atoms the same kind of short line leaves the flag set, so it is the third atom's
  // missing link that clears it above.
  Molecule_Type two = Read_Text("MOLE 2 OH C\nO O 0 0 0\nH H 0.96 0 0\n");
  EXPECT_TRUE(two.Has_Connectivity);
}

TEST(MoleBlock, ZmatrixConnectivityRules) {
  // The numbers of an atom line have a fixed order: three coordinates, three connectivity numbers,
  // Biso, Occ. For H2 that is 0.96 104.5 0, then 2 1 0, then 1.2 and 0.5.
  Molecule_Type z = Read_Text(
      "MOLE 3 W z\n"
      "O  O\n"
      "H1 H 0.96\n"
      "H2 H 0.96 104.5 0 2 1 0 1.2 0.5\n");
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  EXPECT_EQ(z.Coordinates_Type, "Z");
  // H1 gives only a distance, yet it gets the link to atom 1, the one atom before it.
  EXPECT_EQ(z.Atom_Conn[1], (Vec3i{1, 0, 0}));
  EXPECT_EQ(z.Atom_Conn[2], (Vec3i{2, 1, 0}));
  EXPECT_EQ(z.Atom_Biso[2], 1.2f);
  EXPECT_EQ(z.Atom_Occ[2], 0.5f);
  EXPECT_TRUE(z.Has_Connectivity);
  // Each line stands for atom 3: the first links it to itself, the second lacks the angle atom,
  // the third has a negative number. The message must quote the offending line.
  for (const std::string bad : {"H2 H 0.96 104.5 0 3 1 0", "H2 H 0.96 104.5 0 2 0 0", "H2 H 0.96 104.5 0 -1 1 0"}) {
    Read_Text("MOLE 3 W Z\nO O\nH1 H 0.96\n" + bad + "\n");
    EXPECT_EQ(Molecular_Crystals_Error_Message, "The Z-matrix connectivity is wrong: " + bad);
  }
  // The same numbers in a Cartesian block only clear the flag.
  Molecule_Type c = Read_Text("MOLE 3 W C\nO O 0 0 0\nH1 H 0.96 0 0 1\nH2 H 0 1 0 3 1 0\n");
  // The loop above ended with an error set, so a clear flag also shows that a new read resets it.
  EXPECT_FALSE(Molecular_Crystals_Error_Flag);
  EXPECT_FALSE(c.Has_Connectivity);
}

TEST(MoleBlock, MolexPlacementAndTensors) {
  // The header is followed by centre, angles, angle type and tensor flags, then by the codes of
  // centre and angles. Each flagged tensor takes a line of values and a line of codes, in the
  // order T, L, S, with six numbers for T and L and nine for S. The atoms come last.
  Molecule_Type m = Read_Text(
      "MOLEX 2 \"Carbon monoxide\" F\n"
      " 0.1 0.2 0.3  10 20 30  e tls\n"
      " 1 0 0  0 1 0\n"
      " 0.01 0.02 0.03 0.004 0.005 0.006\n"
      " 1 1 1 0 0 0\n"
      " 1 2 3 4 5 6\n"
      " 0 0 0 0 0 1\n"
      " 1 2 3 4 5 6 7 8 9\n"
      " 0 0 0 0 0 0 0 0 1\n"
      "C C 0 0 0\n"
      "O O 0.1 0 0 1 0 0 1.0 1.0 VARY\n"
      "1 0 0 1 0\n");
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  EXPECT_EQ(m.Molecule_Name, "Carbon monoxide");
  EXPECT_TRUE(m.In_Crystal);
  EXPECT_TRUE(m.Has_Orient_Matrix);
  // The block has "e" and "tls"; both are stored as capitals. Get_Orient_Matrix depends on that,
  // as it takes a small e for polar angles.
  EXPECT_EQ(m.Angles_Type, "E");
  EXPECT_EQ(m.TLS_Flags, "TLS");
  EXPECT_EQ(m.Centre, (Vec3{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(m.Orient_Angles, (Vec3{10, 20, 30}));
  EXPECT_EQ(m.Centre_Mult, (Vec3{1, 0, 0}));
  EXPECT_EQ(m.Orient_Mult, (Vec3{0, 1, 0}));
  EXPECT_EQ(m.T_Tensor[5], 0.006f);
  EXPECT_EQ(m.T_Mult[0], 1.0f);
  EXPECT_EQ(m.L_Mult[5], 1.0f);
  EXPECT_EQ(m.S_Tensor[1][0], 4.0f);  // S21
  EXPECT_EQ(m.S_Mult[2][2], 1.0f);
  const Mat3 want = Get_Orient_Matrix("E", 10, 20, 30);
  EXPECT_EQ(m.Orient_Matrix, want);
  // VARY on the O line announces the codes line "1 0 0 1 0": three codes for the coordinates, then
  // Biso, then Occ.
  EXPECT_EQ(m.Atom_Coor_Mult[1], (Vec3{1, 0, 0}));
  EXPECT_EQ(m.Atom_Biso_Mult[1], 1.0f);
  EXPECT_EQ(m.Atom_Occ_Mult[1], 0.0f);

  // Positional flags; a "-" stands for a tensor not given; any angle type
  // other than E is polar.
  struct Case {
    std::string angle, flags, stored_flags;
    // Lines of six numbers placed before the atom: two, values and codes, for each tensor the
    // reader should ask for.
    int tensor_lines;
  };
  // T counts only in the first place, L in the second, S in the third. "LS" has no letter in its
  // own place, so it calls for no tensor lines although it is stored as written; "TL" calls for 2
  // x 2 = 4. "-L-" becomes " L": dashes turn into blanks and the trailing one is dropped.
  for (const Case& c : {Case{"x", "LS", "LS", 0}, Case{"P", "TL", "TL", 4}, Case{"E", "-L-", " L", 2},
                        Case{"e", "---", "", 0}}) {
    std::string text = "MOLEX 1 M C\n0 0 0 0 0 0 " + c.angle + " " + c.flags + "\n0 0 0 0 0 0\n";
    for (int k = 0; k < c.tensor_lines; ++k) text += "0 0 0 0 0 0\n";
    text += "C C 0 0 0\n";
    Molecule_Type t = Read_Text(text);
    // A reader wanting more tensor lines than the case supplies would run into the atom line and
    // fail.
    EXPECT_FALSE(Molecular_Crystals_Error_Flag) << c.flags << ": " << Molecular_Crystals_Error_Message;
    EXPECT_EQ(t.TLS_Flags, c.stored_flags);
    EXPECT_EQ(t.Angles_Type, c.angle == "E" || c.angle == "e" ? "E" : "P") << c.angle;
  }
}

TEST(MoleBlock, Failures) {
  struct Case {
    std::string text, message;
  };
  const std::string mole = "MOLE 2 Pair C\n";
  // The cases follow the order of reading: header, atoms, codes, then the MOLEX lines. The atom
  // count must be a positive integer, so 2.0 fails as well as 0. An atom line takes at most 3 + 3
  // + 2 = 8 numbers, so nine are refused. A new MOLE header where atom 2 is due is an error of the
  // first molecule. Four codes after VARY fail, though three and five pass in other tests.
  const std::vector<Case> cases = {
      {"no block here\n", "Not found Molecule"},
      {"MOLE 2 Pair C extra\n", "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! "},
      {"MOLE 0 Pair C\n", "Error reading the number of atoms in a molecule: MOLE 0 Pair C"},
      {"MOLE -2 Pair C\n", "Error reading the number of atoms in a molecule: MOLE -2 Pair C"},
      {"MOLE two Pair C\n", "Error reading the number of atoms in a molecule: MOLE two Pair C"},
      {"MOLE 2.0 Pair C\nA A\nB B\n", "Error reading the number of atoms in a molecule: MOLE 2.0 Pair C"},
      {"MOLE 2 Pair Q\nA A\nB B\n", "Coordinates Type for Molecule Unknown! "},
      {mole + "A A 0 0 0\n", "Error reading Molecule information! "},
      {mole + "A A 1 2 3 4 5 6 7 8 9\nB B\n", "Error reading the atoms in the molecule: Pair"},
      {mole + "A A 0 0 1.2x\nB B\n", "Error reading the atoms in the molecule: Pair"},
      {mole + "A A 0 0 0\nMOLE 1 Next C\nC C 0 0 0\n", "Error reading the atoms in the molecule: Pair"},
      {mole + "A A 0 0 0\nphase_2\nC C 0 0 0\n", "Error reading the atoms in the molecule: Pair"},
      {mole + "A A VARY\nB B\n", "Error reading Molecule information (II)! "},
      {mole + "A A 0 0 0 vary\n1 0 0 1\nB B\n", "Error reading the refinement codes of atoms in the molecule: Pair"},
      {"MOLE 1 Pair C\nA A 0 0 0 VARY\n", "Error reading the refinement codes of atoms in the molecule: Pair"},
      {"MOLEX 1 M C\n0 0 0 0 0 P T\n0 0 0 0 0 0\nA A\n", "Error reading the position and angles of the molecule: M"},
      {"MOLEX 1 M C\n0 0 0 0 0 0 P T\n0 0 0 0 0\nA A\n", "Error reading the position and angles of the molecule: M"},
      {"MOLEX 1 M C\n0 0 0 0 0 0 P T\n0 0 0 0 0 0\n0 0 0\nA A\n", "Error reading the tensor T of the molecule: M"},
      {"MOLEX 1 M C\n0 0 0 0 0 0 P T\n0 0 0 0 0 0\n0 0 0 0 0 0\n1\nA A\n",
       "Error reading the codes of tensor T of the molecule: M"},
      {"MOLEX 1 M C\n0 0 0 0 0 0 P -L\n0 0 0 0 0 0\n0 0 0 0 0 0 0\nA A\n",
       "Error reading the tensor L of the molecule: M"},
      {"MOLEX 1 M C\n0 0 0 0 0 0 P --S\n0 0 0 0 0 0\n1 2 3 4 5 6 7 8 9\n1 2 3\nA A\n",
       "Error reading the code of tensor S of the molecule: M"},
  };
  for (const Case& c : cases) {
    // With an old error planted, the comparison below passes only if the read puts its own message
    // in its place.
    Set_Molecular_Crystals_Error("left over");
    Read_Text(c.text);
    EXPECT_TRUE(Molecular_Crystals_Error_Flag) << c.text;
    // Stored messages carry no trailing blanks, while some texts of the table end in one.
    EXPECT_EQ(Molecular_Crystals_Error_Message, std::string(TNVL_Text::trim_right(c.message))) << c.text;
  }
}

// A text padded with blanks to `column` characters, then the rest.
std::string Padded(std::string text, std::size_t column, const std::string& rest) {
  // resize would also cut a text longer than column, so callers pass shorter ones. The rest starts
  // at character column + 1: with 150, " VARY" begins at character 151.
  text.resize(column, ' ');
  return text + rest;
}

TEST(MoleBlock, LinesBeyondTheReadersWidthAreRefusedNotCut) {
  enum class Reader { Lines, File, Free };
  struct Case {
    // Lines stands for Read_Text, File for Read_Molecule_File and Free for Read_Free_Atoms.
    Reader reader;
    std::string text;
    std::string message;  // blank: read
  };
  // Read cut, the atom lost its VARY (and its codes line) or its Biso and Occ.
  const std::string vary = "title\nMOLE 1 M C\n" + Padded("A A 0.1 0.2 0.3", 150, " VARY") + "\n1 0 0\n";
  // Both trailing numbers lie past character 80, the limit for free atoms; the two molecule
  // readers allow 150.
  const std::string free = "ATOM 1\n" + Padded("Fe1 Fe 0.1 0.2 0.3", 80, " 0.5 0.9") + "\n";
  // Read: a comment, blanks, or a line looked at for its first word only.
  const std::string comment = "MOLE 1 M C\nA A 0.1 0.2 0.3 VARY ! " + std::string(150, 'c') + "\n1 0 0\n";
  // Lines of 200 and 300 characters both exceed 150, but the first is only searched for the
  // keyword and the second has nothing but blanks past the limit.
  const std::string blanks = std::string(200, 'x') + "\nMOLE 1 M C\n" +
                             Padded("   A A 0.1 0.2 0.3 VARY", 300, "") + "\n1 0 0\n";
  // The same two situations against the limit of 80, with lines of 90 and 100 characters.
  const std::string free_blanks = std::string(90, 'x') + "\nATOM 1\n" +
                                  Padded("Fe1 Fe 0.1 0.2 0.3 0.5 0.9", 100, "") + "\n";
  const Case cases[] = {
      {Reader::Lines, vary, " => Error! Line 3 is longer than 150 characters"},
      {Reader::File, vary, " => Error! Line 3 is longer than 150 characters"},
      {Reader::Free, free, " => Error! Line 2 is longer than 80 characters"},
      {Reader::Lines, comment, ""}, {Reader::File, comment, ""},
      {Reader::Lines, blanks, ""},  {Reader::File, blanks, ""},
      {Reader::Free, free_blanks, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    Molecule_Type m;
    std::vector<Atom_Type> atoms(1);
    int count = 0;
    if (c.reader == Reader::Lines) {
      m = Read_Text(c.text);
    } else if (c.reader == Reader::File) {
      Read_Molecule_File(in, m);
    } else {
      Read_Free_Atoms(in, atoms, count);
    }
    // The refused texts come first in the table, so the later ones also need the reader to clear
    // the old error.
    EXPECT_EQ(Molecular_Crystals_Error_Flag, !c.message.empty());
    EXPECT_EQ(Molecular_Crystals_Error_Message, c.message);
    if (!c.message.empty()) continue;
    if (c.reader == Reader::Free) {
      // Occ is the last number on the line, so 0.9 shows that the line was read to its end.
      EXPECT_FLOAT_EQ(atoms[0].Occ, 0.9f);
    } else {
      // ASSERT leaves the test before Atom_Coor_Mult is indexed, should the molecule have come
      // back empty.
      ASSERT_EQ(m.N_Atoms, 1);
      // These codes arrive only if VARY was recognised and the line after it was read.
      EXPECT_EQ(m.Atom_Coor_Mult[0], (Vec3{1, 0, 0}));
    }
  }
}

TEST(MoleBlock, StreamReaderBringsTorsionsIntoRange) {
  const std::string text =
      "MOLE 4 Chain Z\n"
      "A C\nB C 1.5\nC C 1.5 110 0 2 1\nD C 1.5 110 200 3 2 1\n"
      "rest of the file\n";
  std::istringstream in(text);
  Molecule_Type m;
  Read_Molecule_File(in, m);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  // The torsion of atom D is written as 200 and comes back as 200 - 360 = -160.
  EXPECT_EQ(m.Atom_Coor[3][2], -160.0f);
  std::string next;
  std::getline(in, next);
  EXPECT_EQ(next, "rest of the file");  // the stream stands after the block
  // Read_Molecule_Lines keeps the torsion as written; only the stream reader shifts it.
  Molecule_Type kept = Read_Text(text);
  EXPECT_EQ(kept.Atom_Coor[3][2], 200.0f);

  // A single turn is taken off: 600 - 360 = 240.
  std::istringstream big("MOLE 4 Chain Z\nA C\nB C 1.5\nC C 1.5 110 0 2 1\nD C 1.5 110 600 3 2 1\n");
  Read_Molecule_File(big, m);
  EXPECT_EQ(m.Atom_Coor[3][2], 240.0f);

  // The first stream has no MOLE line, the second a header with one word too many. Both messages
  // end in "in file!", unlike those of Read_Molecule_Lines.
  std::istringstream none("nothing\n"), header("MOLE 1 a b c\n");
  Read_Molecule_File(none, m);
  EXPECT_EQ(Molecular_Crystals_Error_Message, "Molecule not found in file!");
  Read_Molecule_File(header, m);
  EXPECT_EQ(Molecular_Crystals_Error_Message,
            "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file!");
}

TEST(FreeAtoms, ReadsTheAtomBlockIntoTheCallersAtoms) {
  std::istringstream in(
      "TITLE x\n"
      "atom 3\n"
      "Fe1234567 Fe 0.1 0.2 0.3\n"
      "O1 O 0.5 0.5\n"
      "O2 O2- 0.1 0.2 0.3 0.8 0.5 9 9 VARY\n"
      "! comment\n"
      "1 0 0 1 0\n");
  // One atom more than the header announces, so that the last can show that the reader stops at
  // its count.
  std::vector<Atom_Type> atoms(4);
  // Starting from -1 proves that the reader sets the count itself.
  int count = -1;
  Read_Free_Atoms(in, atoms, count);
  ASSERT_FALSE(Molecular_Crystals_Error_Flag) << Molecular_Crystals_Error_Message;
  EXPECT_EQ(count, 3);
  // Labels are cut to six characters.
  EXPECT_EQ(atoms[0].Label, "Fe1234");
  EXPECT_EQ(atoms[0].Chem_Symbol, "Fe");
  EXPECT_EQ(atoms[0].X(), (Vec3{0.1f, 0.2f, 0.3f}));
  // A missing Biso is 0 here, where a molecule's atom gets 0.5; a missing Occ is 1 in both.
  EXPECT_EQ(atoms[0].Biso, 0.0f);
  EXPECT_EQ(atoms[0].Occ, 1.0f);
  EXPECT_EQ(atoms[1].X(), (Vec3{0, 0, 0}));  // fewer than three numbers
  EXPECT_EQ(atoms[2].Chem_Symbol, "O2");     // as written
  EXPECT_EQ(atoms[2].Biso, 0.8f);
  // Biso and Occ are the fourth and fifth numbers; the two 9s after them are ignored.
  EXPECT_EQ(atoms[2].Occ, 0.5f);
  EXPECT_EQ(atoms[2].X_Mult(), (Vec3{1, 0, 0}));
  EXPECT_EQ(atoms[2].Biso_Mult(), 1.0f);
  EXPECT_EQ(atoms[3].Label, "");  // untouched

  struct Case {
    std::string text, message;
    // The count expected after the failure: 0 when the header is refused, the header's number once
    // atoms are being read, even if fewer were found.
    int count;
  };
  const std::vector<Case> failures = {
      {"no atoms\n", "Atoms Information not found in file!", 0},
      {"ATOM\nA A 0 0 0\n", "Number of Free atoms not found in file!", 0},
      {"ATOM 2 3\nA A 0 0 0\n", "Number of Free atoms not found in file!", 0},
      {"ATOM -4\nA A 0 0 0\n", "Number of Free atoms not found in file!", 0},
      {"ATOM 5\nA A 0 0 0\n", "Too many free atoms for the array given", 0},
      {"ATOM 2\nA A 0 0 0\n", "Free atoms Information was incomplete", 2},
      {"ATOM 1\nA A 0 0 0 VARY\n", "Error reading the refinement codes of free atoms", 1},
      {"ATOM 1\nA A 0 0 0 VARY\n1 1\n", "Error reading the refinement codes of free atoms", 1},
  };
  for (const Case& c : failures) {
    std::istringstream f(c.text);
    // Room for two atoms makes "ATOM 5" too many, while "ATOM 2" fits and fails only for its
    // missing second line.
    std::vector<Atom_Type> two(2);
    Read_Free_Atoms(f, two, count);
    EXPECT_EQ(Molecular_Crystals_Error_Message, c.message) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

}  // namespace
