// Set_SpaceGroup met again with the same call gives what the construction
// (Build_SpaceGroup) gives from the same state: the same record, error
// state, reference axes and work data, whatever was built before it and
// whatever the work data held, for groups that build and calls that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/space_group_construction.h"
#include "text/string_tools.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

struct Memory_Call {
  std::string text;
  std::optional<std::vector<std::string>> texts;
  std::optional<std::string> mode;
};

void Call_With(const Memory_Call& c, Space_Group_Type& g, bool fresh) {
  std::optional<std::span<const std::string>> texts;
  std::optional<int> count;
  if (c.texts) {
    texts = std::span<const std::string>(*c.texts);
    count = static_cast<int>(c.texts->size());
  }
  std::optional<std::string_view> mode;
  if (c.mode) mode = *c.mode;
  if (fresh)
    Build_SpaceGroup(c.text, g, texts, count, mode);
  else
    Set_SpaceGroup(c.text, g, texts, count, mode);
}

// The bytes of n bytes at p, as numbers.
void Put_Bits(std::ostream& s, const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) s << static_cast<int>(b[i]) << ',';
  s << '|';
}

// The error state, reference axes and work data a call leaves, as one text.
std::string Left_In_Modules() {
  std::ostringstream s;
  auto bits = [&](const void* p, std::size_t n) { Put_Bits(s, p, n); };
  s << "error " << Symmetry_Error_Flag << ' ' << Symmetry_Error_Message << ' '
    << static_cast<int>(Symmetry_Error_Code) << " axes " << Hexagonal_Reference_Flag << " strings "
    << TNVL_String_Tools::String_Tools_Error_Flag << TNVL_String_Tools::String_Tools_Error_Message << "\nwork "
    << Work_Symbol << '|' << Work_Symbol_Saved << '|' << Work_Mode << '|' << Work_Lattice_Symbol << '|'
    << Work_Generator_Text << '|' << Work_Lattice_Index << '|' << static_cast<int>(Work_Lattice_Letter) << '|'
    << Work_Num_Lattice_Points << '|';
  bits(&Work_Centre, sizeof Work_Centre);
  bits(Work_Lattice_Vectors.data(), sizeof Work_Lattice_Vectors);
  bits(Work_Rotations.data(), sizeof Work_Rotations);
  bits(Work_Translations.data(), sizeof Work_Translations);
  return s.str();
}

// Everything a construction leaves, as one text.
std::string Left_By_Call(const Space_Group_Type& g) {
  std::ostringstream s;
  s << g.Group_Number << '|' << g.HM_Symbol << '|' << g.Hall_Symbol << '|' << g.Gen_Hall_Symbol << '|'
    << g.Crystal_System << '|' << g.Laue_Class << '|' << g.Point_Group << '|' << g.Setting_Choice << '|'
    << g.Setting_Type << '|' << g.Hexagonal_Axes << '|' << g.Lattice_Letter << '|' << g.Lattice_Symbol << '|'
    << g.Num_Lattice_Points << '|' << g.Centring_Text << '|' << g.Centric_Text << '|' << g.Centric_Code << '|'
    << g.Num_Reduced_Ops << '|' << g.Multiplicity << '|' << g.Num_Generators << '|';
  auto bits = [&](const void* p, std::size_t n) { Put_Bits(s, p, n); };
  bits(&g.Operator_Tolerance, sizeof g.Operator_Tolerance);
  bits(&g.Centre_Of_Symmetry, sizeof g.Centre_Of_Symmetry);
  bits(&g.Asym_Unit, sizeof g.Asym_Unit);
  bits(g.Centring_Vectors.data(), g.Centring_Vectors.size() * sizeof(Vec3));
  bits(g.Sym_Ops.data(), g.Sym_Ops.size() * sizeof(Sym_Oper_Type));
  for (const std::string& t : g.Sym_Op_Texts) s << t << ';';
  s << '|' << g.Wyckoff_Info.Num_Orbits;
  for (const Wyckoff_Orbit_Type& o : g.Wyckoff_Info.Orbits) {
    s << '|' << o.Multiplicity << ',' << o.Num_Points << ',' << o.Site_Letter << ',' << o.Representative;
    for (const std::string& p : o.Points) s << ',' << p;
  }
  s << '\n';
  return s.str() + Left_In_Modules();
}

// A state left by other work: work data of no group, another record, the
// error set and the other axes.
void Set_Earlier_State(Space_Group_Type& g, int seed) {
  for (std::size_t k = 0; k < Work_Rotations.size(); ++k) {
    for (auto& row : Work_Rotations[k]) row.fill(static_cast<int>(k) + seed);
    Work_Translations[k] = Vec3{0.125f * static_cast<float>(seed), 0.5f, static_cast<float>(k)};
  }
  Work_Lattice_Vectors.fill(Vec3{0.25f, 0.25f, static_cast<float>(seed)});
  Work_Lattice_Index = 3 + seed;
  Work_Lattice_Letter = 'Q';
  Work_Num_Lattice_Points = 2;
  Work_Centre = Vec3{0.1f, 0.2f, 0.3f};
  Work_Lattice_Symbol = "xQ";
  Work_Generator_Text = "earlier generators " + std::to_string(seed);
  g.HM_Symbol = "earlier";
  g.Operator_Tolerance = 0.01f * static_cast<float>(seed + 1);
  g.Wyckoff_Info.Orbits[3].Points[5] = "earlier point";
  Hexagonal_Reference_Flag = seed % 2 == 1;
  Set_Symmetry_Error("earlier error");
}

const std::vector<std::string> Rutile_Operators = {
    "x,y,z",           "-y+1/2,x+1/2,z+1/2", "-x,-y,z",     "y+1/2,-x+1/2,z+1/2", "x+1/2,-y+1/2,-z+1/2",
    "-y,-x,-z",        "-x+1/2,y+1/2,-z+1/2", "y,x,-z",      "-x,-y,-z",           "y+1/2,-x+1/2,-z+1/2",
    "x,y,-z",          "-y+1/2,x+1/2,-z+1/2", "-x+1/2,y+1/2,z+1/2", "y,x,z",       "x+1/2,-y+1/2,z+1/2",
    "-y,-x,z"};

}  // namespace

TEST(GroupMemory, AMemorisedCallLeavesWhatItsConstructionLeaves) {
  std::vector<std::string> wrong = Rutile_Operators;
  wrong.back() = "-y+1/3,-x,z";
  std::vector<std::string> not_all = Rutile_Operators;
  not_all.pop_back();
  const std::vector<Memory_Call> calls = {
      {"P 42/m n m", {}, {}},
      {"-P 4n 2n", {}, std::string("HAL")},
      {"-P 4n 2q", {}, {}},  // no group
      {"136", {}, {}},
      {"227", {}, {}},
      {"F d -3 m:1", {}, {}},
      {"R -3 m", {}, {}},
      {"R -3 m:R", {}, {}},
      {"166", {}, std::string("ITC")},
      {"P 63/m m c", {}, {}},
      {"231", {}, {}},  // no number of a group
      {"B 1 2 1", {}, {}},
      {"  ", Rutile_Operators, std::string("GEN")},
      {"  ", Rutile_Operators, std::string("FIX")},
      {"  ", not_all, std::string("GEN")},
      {"  ", not_all, std::string("FIX")},  // no group
      {"  ", wrong, std::string("GEN")},    // no group
  };
  // Each call twice in a pass, the passes in two orders, each call from two
  // earlier states.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t n = 0; n < calls.size(); ++n) {
      const Memory_Call& c = calls[pass == 0 ? n : calls.size() - 1 - n];
      for (int seed = 0; seed < 4; ++seed) {
        Space_Group_Type fresh, memorised;
        Set_Earlier_State(fresh, seed % 2);
        Call_With(c, fresh, true);
        const std::string expected = Left_By_Call(fresh);
        Set_Earlier_State(memorised, seed % 2);
        Call_With(c, memorised, false);
        EXPECT_EQ(Left_By_Call(memorised), expected) << c.text << " pass " << pass << " seed " << seed;
      }
    }
}

// Set_SpaceGroup_Is_Same answers as a build into a record of its own
// compared by Is_Same_Space_Group, and leaves the same state, the first
// time a call is met, the second and once the memory gives it back.
TEST(GroupMemory, IsSameAnswersAsABuildCompared) {
  Space_Group_Type rutile;
  Build_SpaceGroup("P 42/m n m", rutile);
  Space_Group_Type reordered = rutile;
  std::reverse(reordered.Sym_Op_Texts.begin(), reordered.Sym_Op_Texts.end());
  Space_Group_Type blanks = rutile;
  blanks.Sym_Op_Texts[1] += "   ";
  Space_Group_Type other;
  Build_SpaceGroup("P 4/m m m", other);
  const Space_Group_Type none;
  struct Case {
    std::string text;
    const Space_Group_Type* group;
  };
  const std::vector<Case> cases = {
      {"P 42/m n m", &rutile}, {"P 42/m n m", &reordered}, {"P 42/m n m", &blanks}, {"P 42/m n m", &other},
      {"P 42/m n m", &none},   {"-P 4n 2q", &rutile},      {"231", &none},          {"R -3 m", &rutile},
  };
  for (int round = 0; round < 3; ++round)
    for (std::size_t n = 0; n < cases.size(); ++n)
      for (int seed = 0; seed < 2; ++seed) {
        const Case& c = cases[n];
        Space_Group_Type earlier;
        Set_Earlier_State(earlier, seed);
        Space_Group_Type built;
        Build_SpaceGroup(c.text, built);
        const bool expected = !Symmetry_Error_Flag && Is_Same_Space_Group(built, *c.group);
        const std::string left = Left_In_Modules();
        Set_Earlier_State(earlier, seed);
        EXPECT_EQ(Set_SpaceGroup_Is_Same(c.text, *c.group), expected) << "case " << n << " round " << round;
        EXPECT_EQ(Left_In_Modules(), left) << "case " << n << " round " << round << " seed " << seed;
      }
}
