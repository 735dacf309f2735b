// Setting change of magnetic space groups: groups of spglib's magnetic
// database (a grey group, a black-white group with a C lattice and one with
// an anti-translation) carried into new cells against their exact transforms,
// and back with the inverse; the transformation texts, centrosymmetry,
// anti-translations, operator texts and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "math/math_3d.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/magnetic_space_groups.h"
#include "text/fixed_text.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

struct Op {
  Mat3i r;
  Vec3 t;
  int s;
};

struct Magnetic_Setting {
  std::string text;
  int lattice_points = 0;
  std::vector<Op> expected;
};

struct Database_Group {
  int uni = 0;
  std::string bns;
  int type = 0;
  std::vector<Op> ops;
  std::vector<Magnetic_Setting> settings;
};

float fraction_of(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return std::stof(text);
  return std::stof(text.substr(0, slash)) / std::stof(text.substr(slash + 1));
}

Op read_op(std::istringstream& in) {
  Op op;
  for (auto& row : op.r)
    for (int& v : row) in >> v;
  std::string t;
  for (float& x : op.t) {
    in >> t;
    x = fraction_of(t);
  }
  in >> op.s;
  return op;
}

std::vector<Database_Group> read_fixture() {
  std::ifstream file(VALMIRA_TEST_DATA "/symmetry/magnetic_settings.txt");
  EXPECT_TRUE(file) << "missing fixture";
  std::vector<Database_Group> groups;
  for (std::string line; std::getline(file, line);) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "group") {
      groups.emplace_back();
      in >> groups.back().uni >> groups.back().bns >> groups.back().type;
    } else if (key == "op") {
      groups.back().ops.push_back(read_op(in));
    } else if (key == "setting") {
      Magnetic_Setting s;
      int count = 0;
      in >> s.text >> s.lattice_points >> count;
      groups.back().settings.push_back(s);
    } else if (key == "expect") {
      groups.back().settings.back().expected.push_back(read_op(in));
    }
  }
  return groups;
}

Mat3i moment_rotation(const Mat3i& r, int s) {
  const int d = TNVL_Math_3D::Compute_Determinant_3x3(r);
  Mat3i m = r;
  for (auto& row : m)
    for (int& v : row) v *= d * s;
  return m;
}

constexpr Mat3i Identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The magnetic record of a list of operators (identity first), as a reader
// fills it: the identity translations without time reversal are the
// centring vectors, those with it (the null one of a grey group included)
// the anti-translations.
Magnetic_Space_Group_Type record_of(const std::vector<Op>& ops, int type = 1,
                                    const std::string& bns = "") {
  Magnetic_Space_Group_Type g;
  g.BNS_Number = bns;
  g.Mag_Type = type;
  g.Parent_Symbol = "parent";
  g.Crystal_Sys = "Orthorhombic";
  g.Mag_PG_Symbol = "mmm1'";
  g.Multip = static_cast<int>(ops.size());
  g.Latt_Trans = {{0, 0, 0}};
  for (const Op& op : ops) {
    g.Sym_Op.push_back({op.r, op.t});
    g.MSym_Op.push_back({moment_rotation(op.r, op.s), static_cast<float>(op.s)});
    if (op.r == Identity && op.s < 0) g.ALatt_Trans.push_back(op.t);
    if (op.r == Identity && op.s > 0 && op.t != Vec3{0, 0, 0}) g.Latt_Trans.push_back(op.t);
  }
  g.Num_Lat = static_cast<int>(g.Latt_Trans.size());
  g.Num_ALat = static_cast<int>(g.ALatt_Trans.size());
  g.Num_Ops = g.Multip / g.Num_Lat;
  return g;
}

bool same_translation(const Vec3& a, const Vec3& b) {
  for (int i = 0; i < 3; ++i) {
    const float d = a[i] - b[i];
    if (std::fabs(d - std::round(d)) > 1e-5f) return false;
  }
  return true;
}

// The record's operators are the expected set, each once, and the moment
// rotations follow the rule Rot = det(R) Phas R.
void expect_operators(const Magnetic_Space_Group_Type& g, const std::vector<Op>& expected) {
  ASSERT_EQ(g.Multip, static_cast<int>(expected.size()));
  ASSERT_EQ(g.Sym_Op.size(), expected.size());
  ASSERT_EQ(g.MSym_Op.size(), expected.size());
  std::vector<bool> used(expected.size(), false);
  for (std::size_t k = 0; k < g.Sym_Op.size(); ++k) {
    const Sym_Oper_Type& op = g.Sym_Op[k];
    const int s = static_cast<int>(g.MSym_Op[k].Phas);
    EXPECT_EQ(g.MSym_Op[k].Rot, moment_rotation(op.Rotation, s)) << k;
    bool found = false;
    for (std::size_t e = 0; e < expected.size() && !found; ++e) {
      if (used[e] || expected[e].r != op.Rotation || expected[e].s != s ||
          !same_translation(expected[e].t, op.Translation))
        continue;
      used[e] = found = true;
    }
    EXPECT_TRUE(found) << "operator " << k + 1 << ": "
                       << Get_Mag_Operator_Uvw_Text(op.Rotation, g.MSym_Op[k], op.Translation);
    for (float x : op.Translation) EXPECT_TRUE(x >= 0.0f && x < 1.0f) << k;
  }
}

TEST(MagneticSettingChange, DatabaseGroupsInNewCellsAndBack) {
  const std::vector<Database_Group> groups = read_fixture();
  ASSERT_EQ(groups.size(), 3u);
  for (const Database_Group& dg : groups) {
    const Magnetic_Space_Group_Type in = record_of(dg.ops, dg.type, dg.bns);
    for (const Magnetic_Setting& setting : dg.settings) {
      SCOPED_TRACE(dg.bns + " " + setting.text);
      Magnetic_Space_Group_Type out;
      Setting_Change_MagGroup(setting.text, in, out);
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      expect_operators(out, setting.expected);
      EXPECT_EQ(out.Num_Lat, setting.lattice_points);
      ASSERT_EQ(out.Latt_Trans.size(), static_cast<std::size_t>(out.Num_Lat));
      // Each lattice vector is the translation of an identity operator.
      for (const Vec3& v : out.Latt_Trans) {
        bool found = false;
        for (const Op& e : setting.expected)
          found = found || (e.r == Identity && e.s == 1 && same_translation(e.t, v));
        EXPECT_TRUE(found);
      }
      int anti = 0;
      for (const Op& e : setting.expected) anti += e.r == Identity && e.s == -1;
      EXPECT_EQ(out.Num_ALat, anti);
      EXPECT_EQ(out.ALatt_Trans.size(), static_cast<std::size_t>(anti));
      EXPECT_EQ(out.BNS_Number, dg.bns);
      EXPECT_EQ(out.Mag_Type, dg.type);
      EXPECT_EQ(out.Parent_Symbol, "parent");
      EXPECT_EQ(out.Mag_PG_Symbol, "mmm1'");
      EXPECT_EQ(out.Num_Ops, in.Num_Ops);
      EXPECT_FALSE(out.Standard_Setting);
      EXPECT_EQ(out.Trn_From_Standard, "");
      EXPECT_NE(out.Trn_To_Standard.find(" -> det: "), std::string::npos);
      // The texts are those of the operators.
      for (std::size_t k = 0; k < out.Sym_Op.size(); ++k) {
        const std::string text =
            Get_Mag_Operator_Uvw_Text(out.Sym_Op[k].Rotation, out.MSym_Op[k],
                                      out.Sym_Op[k].Translation);
        EXPECT_EQ("(" + out.Symop_Text[k] + ";" + out.MSymop_Text[k] + ")", text);
      }

      // The same text applied as the way back gives the input group.
      Magnetic_Space_Group_Type back;
      Setting_Change_MagGroup(setting.text, out, back, true);
      ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
      expect_operators(back, dg.ops);
      EXPECT_EQ(back.Num_Lat, in.Num_Lat);
      EXPECT_EQ(back.Num_ALat, in.Num_ALat);
      EXPECT_EQ(back.Trn_To_Standard.substr(0, setting.text.size()), setting.text);
    }
  }
}

TEST(MagneticSettingChange, DoublingAPrimitiveCellAndHalvingItBack) {
  const std::vector<Database_Group> groups = read_fixture();
  ASSERT_FALSE(groups.empty());
  const Magnetic_Space_Group_Type in = record_of(groups[0].ops, 2);  // P 21/c 1'
  Magnetic_Space_Group_Type doubled, back;
  Setting_Change_MagGroup("2a,b,c;0,0,0", in, doubled, false);
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(doubled.Multip, 2 * in.Multip);
  EXPECT_EQ(doubled.Num_Lat, 2);
  EXPECT_EQ(doubled.Latt_Trans, (std::vector<Vec3>{{0, 0, 0}, {0.5f, 0, 0}}));
  EXPECT_EQ(doubled.Lattice_Type, "Z");  // (1/2,0,0) centres no conventional cell
  EXPECT_EQ(doubled.Trn_To_Standard, "a/2,b,c;0,0,0 -> det:   0.5000");
  EXPECT_EQ(doubled.Trn_From_Standard, "2a,b,c;0,0,0 -> det:   2.0000");
  // Each operator comes with and without the new centring translation.
  for (int k = 0; k < in.Multip; ++k) {
    EXPECT_EQ(doubled.Sym_Op[k].Rotation, in.Sym_Op[k].Rotation);
    EXPECT_EQ(doubled.Sym_Op[k + in.Multip].Rotation, in.Sym_Op[k].Rotation);
    EXPECT_FLOAT_EQ(doubled.Sym_Op[k + in.Multip].Translation[0],
                    std::fmod(doubled.Sym_Op[k].Translation[0] + 0.5f, 1.0f));
  }

  Setting_Change_MagGroup("2a,b,c;0,0,0", doubled, back, true);
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_EQ(back.Trn_To_Standard, "2a,b,c;0,0,0 -> det:   2.0000");
  EXPECT_EQ(back.Trn_From_Standard, "a/2,b,c;0,0,0 -> det:   0.5000");
  EXPECT_EQ(back.Num_Lat, 1);
  EXPECT_EQ(back.Lattice_Type, "P");
  // The operators of the first call come back in their order.
  ASSERT_EQ(back.Multip, in.Multip);
  for (int k = 0; k < in.Multip; ++k) {
    EXPECT_EQ(back.Sym_Op[k], in.Sym_Op[k]) << k;
    EXPECT_EQ(back.MSym_Op[k], in.MSym_Op[k]) << k;
  }
  // A grey group: the pure time reversal is an anti-translation (0,0,0).
  EXPECT_EQ(back.ALatt_Trans, (std::vector<Vec3>{{0, 0, 0}}));
}

TEST(MagneticSettingChange, IdentityCentresAndAntiTranslations) {
  const Mat3i inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  struct Case {
    Vec3 t;
    int centred;
    const char* text;
    Vec3 centre;
  };
  const Case cases[] = {
      {{0.0009f, 0, 0}, 2, "Centrosymmetric, -1@the origin", {0, 0, 0}},
      {{0.001f, 0, 0}, 0, "Centrosymmetric, -1 not @the origin", {0.0005f, 0, 0}},
      {{1.25f, 0.5f, 0}, 0, "Centrosymmetric, -1 not @the origin", {0.125f, 0.25f, 0}},
  };
  for (const Case& c : cases) {
    const Magnetic_Space_Group_Type in =
        record_of({{Identity, {0, 0, 0}, 1}, {inversion, c.t, 1}});
    Magnetic_Space_Group_Type out;
    Setting_Change_MagGroup("a,b,c;0,0,0", in, out);
    ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    EXPECT_EQ(out.Multip, 2);
    EXPECT_EQ(out.Centred, c.centred);
    EXPECT_EQ(out.Centre_Text, c.text);
    // Translations reduced into [0, 1), to the precision of x + 10.
    EXPECT_NEAR(out.Centre_Coord[0], c.centre[0], 1e-6f);
    EXPECT_NEAR(out.Centre_Coord[1], c.centre[1], 1e-6f);
    EXPECT_NEAR(out.Sym_Op[1].Translation[0], c.t[0] - std::floor(c.t[0]), 1e-6f);
    EXPECT_EQ(out.Trn_To_Standard, "a,b,c;0,0,0 -> det:   1.0000");
    EXPECT_EQ(out.Trn_From_Standard, "");
    EXPECT_EQ(out.Lattice_Type, "P");
  }
  // An inversion with time reversal makes no centre; an identity with time
  // reversal is an anti-translation, one without it a centring.
  const Magnetic_Space_Group_Type in = record_of({{Identity, {0, 0, 0}, 1},
                                                  {inversion, {0, 0, 0}, -1},
                                                  {Identity, {0, 0, 0.5f}, -1},
                                                  {inversion, {0, 0, 0.5f}, 1}});
  Magnetic_Space_Group_Type out;
  Setting_Change_MagGroup("a,b,c;0,0,0", in, out, false);
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(out.Centred, 0);
  EXPECT_EQ(out.ALatt_Trans, (std::vector<Vec3>{{0, 0, 0.5f}}));
  EXPECT_EQ(out.Num_ALat, 1);
  EXPECT_EQ(out.Trn_From_Standard, "a,b,c;0,0,0 -> det:   1.0000");
  EXPECT_EQ(out.Symop_Text[2], "x,y,z+1/2");
  EXPECT_EQ(out.MSymop_Text[2], "-u,-v,-w");
}

TEST(MagneticSettingChange, MomentTextsSplitAtTheirBlanks) {
  Magnetic_Space_Group_Type in = record_of({{Identity, {0, 0, 0}, 1},
                                            {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 0.5f, 0}, -1}});
  in.MCIF_Form = true;
  Magnetic_Space_Group_Type out;
  Setting_Change_MagGroup("a,b,c;0,0,0", in, out);
  ASSERT_FALSE(Symmetry_Error_Flag);
  EXPECT_TRUE(out.MCIF_Form);
  EXPECT_EQ(out.Symop_Text, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z"}));
  EXPECT_EQ(out.MSymop_Text, (std::vector<std::string>{"mx,my,mz", "mx,-my,mz"}));
}

TEST(MagneticSettingChange, FailuresAndWhatTheyLeave) {
  const std::vector<Database_Group> groups = read_fixture();
  ASSERT_EQ(groups.size(), 3u);
  const Magnetic_Space_Group_Type in = record_of(groups[2].ops, 4);  // P_a m m m
  struct Case {
    const char* setting;
    const char* message;
  };
  const Case fresh_cases[] = {
      {"   ", " => The string containing the setting change is empty!"},
      {"a,b,-c;0,0,0", " => The transformation matrix should have a positive determinant!"},
      {"a,a,c;0,0,0", " => Wrong setting! Inversion Matrix Failed in Setting_Change_MagGroup!"},
      {"a,b;0,0,0", " => Wrong setting! The transformation text cannot be read: a,b;0,0,0"},
      {"a,b,c", " => Wrong setting! The transformation text cannot be read: a,b,c"},
  };
  for (const Case& c : fresh_cases) {
    Magnetic_Space_Group_Type out = in;
    Setting_Change_MagGroup(c.setting, in, out);
    EXPECT_TRUE(Symmetry_Error_Flag) << c.setting;
    EXPECT_EQ(Symmetry_Error_Message, c.message);
    // A freshly initialised group, not the input.
    EXPECT_EQ(out.Multip, 0);
    EXPECT_TRUE(out.Sym_Op.empty());
    EXPECT_TRUE(out.M_Cell);
    EXPECT_EQ(out.BNS_Number, "");
    EXPECT_EQ(out.Trn_To_Standard, "");
  }

  // A smaller cell that is no cell of the lattice: the translations doubled,
  // more operators than half the multiplicity.
  Magnetic_Space_Group_Type out;
  Setting_Change_MagGroup("a/2,b,c;0,0,0", in, out);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " => Error! The total multiplicity has not been recovered");
  EXPECT_EQ(out.Multip, in.Multip / 2);
  EXPECT_EQ(out.Num_Lat, 1);
  EXPECT_EQ(out.Lattice_Type, "P");
  EXPECT_EQ(out.Trn_To_Standard, "2a,b,c;0,0,0 -> det:   2.0000");
  EXPECT_TRUE(out.Sym_Op.empty() && out.MSym_Op.empty() && out.Symop_Text.empty());
  EXPECT_EQ(out.BNS_Number, "");

  // A cell of 10^6 lattice points: refused at once, before any search.
  Setting_Change_MagGroup("100a,100b,100c;0,0,0", in, out);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " => Error! The total multiplicity has not been recovered");

  // A cell of 166.66 lattice points (the inverse of a cell 0.006 of the
  // old one along a): no whole count of points, more of them than a group
  // holds along a; refused at once, where its 167^3 points were searched.
  Setting_Change_MagGroup("0.006a,b,c;0,0,0", in, out, true);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " => Error! The total multiplicity has not been recovered");

  // A cell in which a fourfold axis is no integral rotation.
  Space_Group_Type p4;
  Set_SpaceGroup("P 4", p4);
  std::vector<Op> ops;
  for (const Sym_Oper_Type& op : p4.Sym_Ops) ops.push_back({op.Rotation, op.Translation, 1});
  Setting_Change_MagGroup("2a,b,c;0,0,0", record_of(ops), out);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " => Error! The total multiplicity has not been recovered");
  EXPECT_TRUE(out.Sym_Op.empty());

  // A long text is cut at the 80 characters of its field.
  const std::string longer =
      "1.000a+0.000b+0.000c,0.000a+1.000b+0.000c,0.000a+0.000b+1.000c;1/12,5/12,7/12";
  Setting_Change_MagGroup(longer, in, out, false);
  EXPECT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_EQ(out.Trn_From_Standard, TNVL_Text::cut(longer + " -> det:   1.0000", 80));
  EXPECT_EQ(out.Multip, in.Multip);
}

}  // namespace
