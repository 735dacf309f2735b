// The atom report: the three layouts and the anisotropic part against a
// listing laid out by hand, and the cases that print less.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "atoms_test_support.h"

using namespace atoms_test;

namespace {

// Atom 1: a 16-letter label with Fe, the default Info and U = 0.01 I;
// atom 2: inactive, isotropic, blank Info.
Atom_List_Type Report_List() {
  Atom_Type fe = Make_Atom("ABCDEFGHIJKLMNOP", {0.1f, 0.2f, 0.3f}, 1.0f, "Fe");
  fe.Biso = 0.5f;
  fe.Mult = 4;
  fe.Moment = 4.5f;
  fe.Charge = 3.0f;
  fe.Moment_Components = {1, 2, 3};
  fe.Thermal_Type = "aniso";
  fe.Aniso_Kind = "u_ij";
  fe.Aniso = {0.01f, 0.01f, 0.01f, 0, 0, 0};
  Atom_Type o = Make_Atom("O1", {0.25f, -0.125f, 0.5f}, 0.5f, "O");
  o.Biso = 1.25f;
  o.Mult = 2;
  o.Active = false;
  o.Charge = -2.0f;
  o.Info = "";
  return List_Of({fe, o});
}

std::string Report(const Atom_List_Type& list, int mode, const Cell_Type* cell) {
  std::ostringstream out;
  Write_Atom_List_Info(list, mode, out, cell);
  return out.str();
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

// The eigenvectors of the degenerate U = 0.01 I are those the Jacobi sweep
// leaves: it turns each pair of equal diagonal elements by 45 degrees, so
// one sweep gives the columns (1/2, 1/2, 1/sqrt2), (1/2 + 1/sqrt8,
// 1/sqrt8 - 1/2, -1/2) and (1/2 - 1/sqrt8, -1/2 - 1/sqrt8, 1/2), worked out
// by hand.
TEST(AtomReport, ThreeLayoutsMatchTheHandListing) {
  const Atom_List_Type list = Report_List();
  const Cell_Type cubic = Cubic_Cell(5.0f);
  const std::string got =
      Report(list, 0, &cubic) + Report(list, 1, &cubic) + Report(list, 2, &cubic);
  EXPECT_EQ(got, Read_File("atom_report_modes.txt"));
}

TEST(AtomReport, ShortReports) {
  Atom_List_Type empty;
  EXPECT_EQ(Report(empty, 0, nullptr), "\n  => No atoms provided!\n\n");

  const std::string title = "\n        Atoms information:\n        ------------------\n\n";
  Atom_List_Type negative;
  negative.N_Atoms = -1;
  EXPECT_EQ(
      Report(negative, 0, nullptr),
      title +
          "    Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult\n    " +
          std::string(75, '=') + "\n");

  // Another mode: the title and the anisotropic part only.
  const std::string other = Report(Report_List(), 3, nullptr);
  EXPECT_EQ(other.substr(0, title.size() + 2), title + "\n\n");
  EXPECT_EQ(Count(other, "Chem"), 0u);
  EXPECT_EQ(Count(other, "T_11"), 1u);

  // Standard output when no unit is given (nothing to see here: it must
  // simply not fail).
  testing::internal::CaptureStdout();
  Write_Atom_List_Info(empty);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  => No atoms provided!\n\n");
}

// What each kind prints without a cell, and the kinds the report does not
// recognise.
TEST(AtomReport, AnisotropicRowsByKind) {
  struct Case {
    const char* thermal;
    const char* kind;
    bool cell;
    std::vector<const char*> lines;  // texts at column 16 after the atom row
    bool axes;
  };
  const Case cases[] = {
      {"aniso", "beta", false, {}, false},
      {"aniso", "u_ij", false, {"B_ij"}, false},
      {"aniso", "b_ij", false, {"U_ij"}, false},
      {"aniso", "beta", true, {"U_ij", "B_ij"}, true},
      {"aniso", "b_ij", true, {"U_ij", "Beta"}, true},
      {"aniso", "U_IJ", true, {}, false},
      {"ANISO", "u_ij", true, {}, false},
  };
  const Cell_Type cubic = Cubic_Cell(4.0f);
  for (const Case& c : cases) {
    Atom_Type a = Make_Atom("Zn1", {0, 0, 0}, 1.0f, "Zn");
    a.Thermal_Type = c.thermal;
    a.Aniso_Kind = c.kind;
    a.Aniso = {0.004f, 0.005f, 0.006f, 0.001f, 0, 0};
    const std::string text = Report(List_Of({a}), 0, c.cell ? &cubic : nullptr);
    const std::size_t heading = text.find("T_11");
    const bool recognised = std::string(c.thermal) == "aniso" &&
                            (std::string(c.kind) == "beta" || std::string(c.kind) == "u_ij" ||
                             std::string(c.kind) == "b_ij");
    if (std::string(c.thermal) != "aniso") {
      EXPECT_EQ(heading, std::string::npos) << c.thermal;
      continue;
    }
    ASSERT_NE(heading, std::string::npos);
    const std::string part = text.substr(text.find('\n', text.find("=====", heading)) + 1);
    std::istringstream lines(part);
    std::string line;
    if (recognised) {
      std::getline(lines, line);
      EXPECT_EQ(line.substr(4, 3), "Zn1") << c.kind;
      EXPECT_EQ(line.substr(15, 4), c.kind);
      for (const char* expected : c.lines) {
        std::getline(lines, line);
        EXPECT_EQ(line.substr(0, 19), std::string(15, ' ') + expected) << c.kind;
      }
    }
    EXPECT_EQ(Count(part, "U-Eigen"), c.axes ? 1u : 0u) << c.kind << " " << c.cell;
    if (!recognised) {
      EXPECT_EQ(part, "") << c.kind;
    }
  }
}

// A tensor with a negative eigenvalue: that axis is flagged and has no
// r.m.s. value, Uequiv and Bequiv still count it.
TEST(AtomReport, NonPositiveDefiniteAxis) {
  Atom_Type a = Make_Atom("Cu1", {0, 0, 0}, 1.0f, "Cu");
  a.Thermal_Type = "aniso";
  a.Aniso_Kind = "u_ij";
  a.Aniso = {0.02f, 0.01f, -0.006f, 0, 0, 0};
  const Cell_Type cubic = Cubic_Cell(5.0f);
  const std::string text = Report(List_Of({a}), 0, &cubic);
  EXPECT_NE(text.find("\n                 -0.00600          ---     0.00000    0.00000    1.00000"
                      "   -> Matrix U non-positive definite!\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(Count(text, "non-positive"), 1u);
  // (0.02 + 0.01 - 0.006) / 3 = 0.008; 8 pi^2 0.008 = 0.6317.
  EXPECT_NE(text.find("Uequiv(A**2):   0.0080\n"), std::string::npos);
  EXPECT_NE(text.find("Bequiv(A**2):   0.6317\n"), std::string::npos);
}
