// Translationengleiche subgroups against the subgroups that closing every
// set of up to three operators gives (t_subgroups.tsv, made once by
// tools/make_subgroup_fixture.py from the International Tables general
// positions); intersections and multiplication tables.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;
using Op24 = std::pair<Mat3i, std::array<int, 3>>;

// Reference data for one group. Each subgroup is a set of indices into ops, so comparing such sets
// does not depend on the order in which the library lists subgroups or their operators.
struct Subgroup_Reference {
  std::vector<Op24> ops;
  std::set<std::set<int>> subgroups;  // operator positions in ops
};

// Each row has three tab-separated fields: a kind, a group symbol and the data. Rows of kind "G"
// carry operators, and rows of other kinds carry one subgroup. If the file cannot be opened the
// map stays empty, which the size check in the first test reports.
std::map<std::string, Subgroup_Reference> load_subgroups() {
  std::map<std::string, Subgroup_Reference> out;
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/symmetry/t_subgroups.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, '\t');) f.push_back(field);
    if (f.size() != 3) continue;
    // The first row of a symbol creates its entry, and later rows add to it, so the rows of
    // different groups may be mixed.
    Subgroup_Reference& r = out[f[1]];
    if (f[0] == "G") {
      std::stringstream os(f[2]);
      for (std::string o; std::getline(os, o, ';');) {
        std::istringstream v(o);
        Op24 op;
        for (auto& row : op.first)
          for (int& x : row) v >> x;
        // Translations are whole numbers of 24ths of a cell, the unit in which position()
        // compares.
        v >> op.second[0] >> op.second[1] >> op.second[2];
        r.ops.push_back(op);
      }
    } else {
      // Bit i of the hexadecimal mask stands for ops[i]: "5" is binary 101 and gives the set {0,
      // 2}. With 64 bits a group may have at most 64 operators here.
      const unsigned long long mask = std::stoull(f[2], nullptr, 16);
      std::set<int> s;
      for (int i = 0; i < 64; ++i)
        if (mask >> i & 1ull) s.insert(i);
      r.subgroups.insert(s);
    }
  }
  return out;
}

// Finds the place of op in the reference list, or -1 when it is not there. The rotation must match
// exactly and the translation modulo whole cells.
int position(const Subgroup_Reference& r, const Sym_Oper_Type& op) {
  std::array<int, 3> t;
  // Rounding to 24ths absorbs the float error of thirds and sixths. In C++ the remainder keeps the
  // sign of the dividend, so 24 is added and the remainder taken again: -0.25 gives -6, then 18,
  // the same as 0.75.
  for (int i = 0; i < 3; ++i) t[i] = ((static_cast<int>(std::lround(24.0f * op.Translation[i])) % 24) + 24) % 24;
  for (std::size_t k = 0; k < r.ops.size(); ++k)
    if (r.ops[k].first == op.Rotation && r.ops[k].second == t) return static_cast<int>(k);
  return -1;
}

TEST(Subgroups, AllSubgroupsOfSixGroups) {
  const auto refs = load_subgroups();
  // These counts are stated apart from the fixture, so a truncated or incomplete file fails here
  // before the library's results are compared with it.
  const std::map<std::string, int> counts = {{"P -1", 2},      {"P 1 2/m 1", 5},  {"P m m m", 16},
                                             {"P 4/m m m", 35}, {"P 6/m m m", 54}, {"P m -3 m", 98}};
  ASSERT_EQ(refs.size(), counts.size());
  for (const auto& [symbol, ref] : refs) {
    SCOPED_TRACE(symbol);
    ASSERT_EQ(static_cast<int>(ref.subgroups.size()), counts.at(symbol));
    Space_Group_Type group;
    Set_SpaceGroup(symbol, group);
    // The size of this list is the capacity of the search, so it must exceed the largest count,
    // 98.
    std::vector<Space_Group_Type> subgroups(120);
    std::vector<std::vector<bool>> membership;
    int n = 0;
    GET_T_SUBGROUPS(group, subgroups, n, &membership);
    ASSERT_EQ(n, counts.at(symbol));
    ASSERT_EQ(membership.size(), static_cast<std::size_t>(n));
    std::set<std::set<int>> found;
    for (int j = 0; j < n; ++j) {
      const Space_Group_Type& s = subgroups[j];
      std::set<int> positions;
      // Collecting into a set merges repeated operators. A subgroup that lists one twice then has
      // fewer positions than its Multiplicity and fails the size check below.
      for (const Sym_Oper_Type& op : s.Sym_Ops) positions.insert(position(ref, op));
      EXPECT_EQ(positions.count(-1), 0u) << "subgroup " << j + 1 << " holds a foreign operator";
      EXPECT_EQ(static_cast<int>(positions.size()), s.Multiplicity);
      found.insert(positions);
      // Membership: as many true entries as the subgroup has operators, at
      // the group's operators it holds.
      int members = 0;
      // Columns of membership follow the order of group.Sym_Ops, while positions holds indices of
      // the fixture's order. Each operator therefore goes through position() before the two are
      // compared.
      for (int k = 0; k < group.Multiplicity; ++k) {
        members += membership[j][k];
        EXPECT_EQ(membership[j][k], positions.count(position(ref, group.Sym_Ops[k])) > 0);
      }
      EXPECT_EQ(members, s.Multiplicity);
      TNVL_Math::Matrix<int> table;
      // The error flag is shared by the whole module. Clearing it here ties a failure to the table
      // of this subgroup.
      Reset_Symmetry_Error();
      // Building the table doubles as a closure check: a product outside the operator list raises
      // the error flag, as the hand-made case in MultiplicationTables shows.
      Get_Multiplication_Table(s, table);
      EXPECT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
    }
    EXPECT_EQ(found.size(), static_cast<std::size_t>(n)) << "two subgroups are equal";
    // Equality of the two sets covers both directions: no reference subgroup is missing and none
    // is found that the reference lacks.
    EXPECT_EQ(found, ref.subgroups);
  }
}

TEST(Subgroups, MembershipIsTheSameWithAnyNumberOfThreads) {
  Space_Group_Type group;
  Set_SpaceGroup("P 4/m m m", group);
  std::vector<Space_Group_Type> subgroups(40);
  // The thread count set through OpenMP outlasts this test, so it is saved here and put back at
  // the end. A failed EXPECT_EQ does not leave the function, so the restoring line is still
  // reached.
  const int saved = omp_get_max_threads();
  std::vector<std::vector<bool>> serial, parallel;
  int n = 0;
  omp_set_num_threads(1);
  GET_T_SUBGROUPS(group, subgroups, n, &serial);
  // The counts include odd ones, and 7 does not divide the 35 subgroups' neighbours evenly, so
  // work is shared out in uneven portions.
  for (int threads : {2, 3, 7}) {
    omp_set_num_threads(threads);
    GET_T_SUBGROUPS(group, subgroups, n, &parallel);
    EXPECT_EQ(parallel, serial) << threads << " threads";
  }
  omp_set_num_threads(saved);
}

TEST(Subgroups, OrderOfTheList) {
  Space_Group_Type group;
  Set_SpaceGroup("P 1 2/m 1", group);
  std::vector<Space_Group_Type> subgroups(10);
  int n = 0;
  GET_T_SUBGROUPS(group, subgroups, n);
  ASSERT_EQ(n, 5);
  // The order is part of the contract and is not by size: the whole group, with 4 operators,
  // stands before P 1 m 1 with 2.
  const char* symbols[] = {"P 1", "P -1", "P 1 2 1", "P 1 2/m 1", "P 1 m 1"};
  const int multiplicities[] = {1, 2, 2, 4, 2};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(subgroups[j].HM_Symbol, symbols[j]);
    EXPECT_EQ(subgroups[j].Multiplicity, multiplicities[j]);
  }
}

TEST(Subgroups, CentredGroupsKeepTheirLattice) {
  Space_Group_Type group;
  Set_SpaceGroup("C 1 2/c 1", group);
  std::vector<Space_Group_Type> subgroups(10);
  int n = 0;
  GET_T_SUBGROUPS(group, subgroups, n);
  ASSERT_EQ(n, 5);
  for (int j = 0; j < n; ++j) {
    EXPECT_EQ(subgroups[j].Lattice_Letter, "C");
    // The texts are compared as strings, so a subgroup must keep the setting and origin of its
    // parent and write each operator exactly as the parent does.
    for (const std::string& t : subgroups[j].Sym_Op_Texts)
      EXPECT_NE(std::find(group.Sym_Op_Texts.begin(), group.Sym_Op_Texts.end(), t), group.Sym_Op_Texts.end());
  }
}

TEST(Subgroups, CapacityEndsTheSearch) {
  Space_Group_Type group;
  Set_SpaceGroup("P -1", group);
  // P -1 has two subgroups, itself and P 1, so room for one stops the search early.
  std::vector<Space_Group_Type> subgroups(1);
  std::vector<std::vector<bool>> membership = {{true}};
  int n = 0;
  GET_T_SUBGROUPS(group, subgroups, n, &membership);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(membership, (std::vector<std::vector<bool>>{{true}}));  // untouched
  subgroups.resize(4);
  GET_T_SUBGROUPS(group, subgroups, n, &membership);
  EXPECT_EQ(n, 2);
  // Rows are subgroups and columns the operators of the group: the first row is P 1 with the
  // identity alone, the second the whole group.
  EXPECT_EQ(membership, (std::vector<std::vector<bool>>{{true, false}, {true, true}}));
  // With no room at all, n must be set to 0 and not keep the 2 of the previous call.
  GET_T_SUBGROUPS(group, std::span<Space_Group_Type>(), n, &membership);
  EXPECT_EQ(n, 0);
}

TEST(Subgroups, Intersections) {
  Space_Group_Type p2m, pm, p2, common;
  Set_SpaceGroup("P 1 2/m 1", p2m);
  Set_SpaceGroup("P 1 m 1", pm);
  Set_SpaceGroup("P 1 2 1", p2);
  std::vector<Space_Group_Type> groups = {p2m, pm};
  Get_Group_Intersection(groups, common);
  EXPECT_TRUE(Is_Same_Space_Group(common, pm));
  groups = {p2, pm};
  Get_Group_Intersection(groups, common);
  // A twofold axis and a mirror plane share only the identity, so one operator is left.
  EXPECT_EQ(common.Multiplicity, 1);
  // Large groups: any number of shared operators.
  Space_Group_Type fm3m, fm3m_too;
  Set_SpaceGroup("F m -3 m", fm3m);
  Set_SpaceGroup("F m -3 m", fm3m_too);
  groups = {fm3m, fm3m_too};
  Get_Group_Intersection(groups, common);
  EXPECT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  EXPECT_TRUE(Is_Same_Space_Group(common, fm3m));
  Set_SpaceGroup("P m -3 m", pm);
  // The variable pm now holds P m -3 m. Its operators all occur in F m -3 m, so the intersection
  // is the primitive group itself.
  groups = {fm3m, pm};
  Get_Group_Intersection(groups, common);
  EXPECT_TRUE(Is_Same_Space_Group(common, pm));
  Get_Group_Intersection(std::span<const Space_Group_Type>(), common);
  // An empty list gives an empty group, which differs from the single identity that unrelated
  // groups share.
  EXPECT_EQ(common.Multiplicity, 0);
}

TEST(Subgroups, MultiplicationTables) {
  Space_Group_Type group;
  Set_SpaceGroup("P -1", group);
  TNVL_Math::Matrix<int> table;
  Get_Multiplication_Table(group, table);
  ASSERT_EQ(table.rows(), 2);
  // Entries are operator numbers counted from 1. In P -1 the inversion times itself is the
  // identity, so entry (1, 1) is 1.
  EXPECT_EQ(table(0, 0), 1);
  EXPECT_EQ(table(0, 1), 2);
  EXPECT_EQ(table(1, 0), 2);
  EXPECT_EQ(table(1, 1), 1);

  // A centred group: products modulo the centring without full, modulo
  // integers over all operators with it.
  Set_SpaceGroup("C 1 2/c 1", group);
  Get_Multiplication_Table(group, table);
  ASSERT_EQ(table.rows(), 4);
  Get_Multiplication_Table(group, table, true);
  ASSERT_EQ(table.rows(), 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      // The reduced product has its translation brought back into the cell, which is needed for
      // its text to match one of the stored texts.
      const Sym_Oper_Type p = Multiply_Sym_Opers_Reduced(group.Sym_Ops[i], group.Sym_Ops[j]);
      // The table counts operators from 1 and the texts from 0, hence the subtraction.
      EXPECT_EQ(group.Sym_Op_Texts[table(i, j) - 1], Get_Operator_Text(p.Rotation, p.Translation));
    }

  // Not a group: the product of -x,y,z+1/4 with itself is missing.
  Space_Group_Type broken;
  broken.HM_Symbol = "P 1 m 1";
  broken.Lattice_Letter = "P";
  broken.Num_Lattice_Points = 1;
  broken.Centric_Code = 1;
  broken.Num_Reduced_Ops = broken.Multiplicity = 2;
  // The second operator applied twice gives x,y,z+1/2, which is neither of the two operators
  // listed.
  broken.Sym_Ops = {Sym_Oper_Type{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {}},
                    Sym_Oper_Type{{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0.25f}}};
  Reset_Symmetry_Error();
  Get_Multiplication_Table(broken, table);
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message,
            " Problems constructing the multiplication Table of the space group: P 1 m 1");
  // Zero marks a product that is not in the list. It cannot be mistaken for an operator, as their
  // numbers start at 1.
  EXPECT_EQ(table(1, 1), 0);
}

}  // namespace
