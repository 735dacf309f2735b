// The committed database, group by group: types, symbols and crystal
// systems; the operators close and equal spglib's; the settings are the
// library's own space-group settings; every Wyckoff site is one orbit with
// the multiplicity of International Tables and a moment form of the right
// rank; the OG description is the BNS one transformed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "magnetic/magnetic_database.h"
#include "magnetic_test_support.h"
#include "operator_set_hash.h"
#include "symmetry/space_group_construction.h"

namespace MDB = TNVL_Magnetic_Database;
namespace CS = TNVL_Crystallographic_Symmetry;
using TNVL_Math::Mat3i;
using Vec3i = std::array<int, 3>;

namespace {

constexpr int N = 24;  // translations and constant parts are held in 24ths

class MagneticDatabaseContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { magnetic_test_support::Load_Committed_Database(); }
};

int in_24ths(int numerator, int denominator) {
  EXPECT_NE(denominator, 0);
  EXPECT_EQ(N % denominator, 0) << numerator << "/" << denominator;
  return ((numerator * (N / denominator)) % N + N) % N;
}

Mat3i mul(const Mat3i& a, const Mat3i& b) {
  Mat3i c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

Vec3i times(const Mat3i& a, const Vec3i& v) {
  Vec3i out{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) out[i] += a[i][k] * v[k];
  return out;
}

int det(const Mat3i& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

Vec3i mod(Vec3i v) {
  for (int& x : v) x = ((x % N) + N) % N;
  return v;
}

// theta det(W) W: the action of an operator on a magnetic moment.
Mat3i moment_action(const Mat3i& w, int theta) {
  Mat3i a = w;
  const int s = theta * det(w);
  for (auto& row : a)
    for (int& x : row) x *= s;
  return a;
}

int Rank(const Mat3i& n) {
  if (det(n) != 0) return 3;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i2 = (i + 1) % 3, j2 = (j + 1) % 3;  // every 2x2 minor
      if (n[i][j] * n[i2][j2] - n[i][j2] * n[i2][j] != 0) return 2;
    }
  for (const auto& row : n)
    for (int x : row)
      if (x != 0) return 1;
  return 0;
}

struct Op {
  Mat3i w;
  Vec3i t;  // 24ths, in [0, 24)
  int theta;
};

// The BNS description of a group: operators, centring translations and
// sites, read through the accessors.
struct Group {
  int g = 0;
  std::vector<Op> ops;
  std::vector<Vec3i> centring;  // the lattice vectors after the first three

  struct Position {
    Mat3i m;
    Vec3i c;  // 24ths, as stored (in [0, 24) for the BNS description)
    Mat3i n;
  };
  struct Site {
    char letter;
    int mult;
    std::vector<Position> positions;
  };
  std::vector<Site> sites;

  // Translations modulo the lattice: the least of t + c over the centring.
  Vec3i canonical(const Vec3i& t) const {
    Vec3i best = mod(t);
    for (const Vec3i& c : centring) {
      Vec3i u = mod({t[0] + c[0], t[1] + c[1], t[2] + c[2]});
      if (u < best) best = u;
    }
    return best;
  }
};

Mat3i point_matrix(int g, int n) {
  const bool hex = MDB::bns_number_parts(1, g) >= 143 && MDB::bns_number_parts(1, g) <= 194;
  Mat3i m{};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c)
      m[r - 1][c - 1] = hex ? MDB::hex_op_matrix(r, c, n) : MDB::nonhex_op_matrix(r, c, n);
  return m;
}

Group bns_group(int g) {
  Group grp;
  grp.g = g;
  for (int j = 1; j <= MDB::bns_op_count(g); ++j) {
    const int d = MDB::bns_op_trans_denom(j, g);
    grp.ops.push_back({point_matrix(g, MDB::bns_op_point(j, g)),
                       {in_24ths(MDB::bns_op_trans(1, j, g), d), in_24ths(MDB::bns_op_trans(2, j, g), d),
                        in_24ths(MDB::bns_op_trans(3, j, g), d)},
                       MDB::bns_op_tinv(j, g)});
  }
  for (int v = 1; v <= MDB::bns_lat_count(g); ++v) {
    const int d = MDB::bns_lat_denom(v, g);
    Vec3i num{MDB::bns_lat_vec(1, v, g), MDB::bns_lat_vec(2, v, g), MDB::bns_lat_vec(3, v, g)};
    if (v <= 3) {
      Vec3i unit{};
      unit[v - 1] = 1;
      EXPECT_TRUE(num == unit && d == 1) << "group " << g << " vector " << v;
    } else {
      grp.centring.push_back({in_24ths(num[0], d), in_24ths(num[1], d), in_24ths(num[2], d)});
    }
  }
  for (int s = 1; s <= MDB::bns_wsite_count(g); ++s) {
    Group::Site site{MDB::bns_wsite_letter(s, g), MDB::bns_wsite_mult(s, g), {}};
    for (int m = 1; m <= MDB::bns_wsite_pos_count(s, g); ++m) {
      Group::Position p{};
      const int d = MDB::bns_wsite_denom(m, s, g);
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(N % d, 0);
        p.c[i - 1] = MDB::bns_wsite_frac(i, m, s, g) * (N / d);
        for (int k = 1; k <= 3; ++k) {
          p.m[i - 1][k - 1] = MDB::bns_wsite_xyz(i, k, m, s, g);
          p.n[i - 1][k - 1] = MDB::bns_wsite_mag(i, k, m, s, g);
        }
      }
      site.positions.push_back(p);
    }
    grp.sites.push_back(site);
  }
  return grp;
}

// Packed keys of operators and positions modulo the lattice.
std::uint64_t pack_matrix(const Mat3i& m, std::uint64_t key) {
  for (const auto& row : m)
    for (int x : row) key = key * 16 + static_cast<std::uint64_t>(x + 8);
  return key;
}
std::uint64_t pack_vector(const Vec3i& v, std::uint64_t key) {
  for (int x : v) key = key * 32 + static_cast<std::uint64_t>(x);
  return key;
}
std::uint64_t op_key(const Group& grp, const Mat3i& w, const Vec3i& t, int theta) {
  return pack_vector(grp.canonical(t), pack_matrix(w, theta < 0 ? 1 : 0));
}
std::uint64_t position_key(const Group& grp, const Mat3i& m, const Vec3i& c) {
  return pack_vector(grp.canonical(c), pack_matrix(m, 0));
}

// The image of a position under an operator: (W M, W c + t).
Group::Position image(const Op& op, const Group::Position& p) {
  Vec3i c = times(op.w, p.c);
  for (int i = 0; i < 3; ++i) c[i] += op.t[i];
  return {mul(op.w, p.m), mod(c), mul(moment_action(op.w, op.theta), p.n)};
}

const std::vector<Group>& All_Groups() {
  static const std::vector<Group> groups = [] {
    std::vector<Group> out;
    for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) out.push_back(bns_group(g));
    return out;
  }();
  return groups;
}

std::map<int, std::string> Read_Fixture(const std::string& name) {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/magnetic/" + name);
  std::map<int, std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    out[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
  }
  return out;
}

// ---------------------------------------------------------------------------

TEST_F(MagneticDatabaseContent, TypesSymbolsAndCrystalSystems) {
  std::array<int, 5> types{};
  for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) ++types.at(static_cast<std::size_t>(MDB::magtype(g)));
  EXPECT_EQ(types, (std::array<int, 5>{0, 230, 230, 674, 517}));

  // Crystal systems by the parent's number, in order from triclinic to cubic.
  auto system = [](int n) {
    const int limits[] = {2, 15, 74, 142, 167, 194, 230};
    return static_cast<int>(std::lower_bound(std::begin(limits), std::end(limits), n) - std::begin(limits));
  };
  std::vector<int> switches;
  for (int g = 2; g <= MDB::Num_Magnetic_Groups; ++g) {
    EXPECT_EQ(system(MDB::bns_number_parts(1, g)), system(MDB::og_number_parts(1, g))) << g;
    if (system(MDB::bns_number_parts(1, g)) != system(MDB::bns_number_parts(1, g - 1))) switches.push_back(g);
  }
  EXPECT_EQ(switches, (std::vector<int>{8, 99, 661, 1231, 1339, 1503}));

  const std::map<int, std::string> symbols = {
      {1, "P1"},         {7, "P_S-1"},      {82, "P2_1/c"},     {86, "P2_1'/c'"},   {87, "P_a2_1/c"},
      {546, "Pn'ma'"},   {1595, "Pm-3m1'"}, {1599, "P_Im-3m"},  {1635, "F_Sd-3m"},  {1651, "Ia'-3'd'"}};
  for (const auto& [g, symbol] : symbols) EXPECT_EQ(MDB::bns_symbol(g), symbol) << g;
  for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) {
    EXPECT_EQ(MDB::og_symbol(g), MDB::magtype(g) == 4 ? "" : MDB::bns_symbol(g)) << g;
    EXPECT_EQ(MDB::uni_symbol(g), "");
    EXPECT_EQ(MDB::bns_number(g),
              std::to_string(MDB::bns_number_parts(1, g)) + "." + std::to_string(MDB::bns_number_parts(2, g)));
    EXPECT_EQ(MDB::og_number(g), std::to_string(MDB::og_number_parts(1, g)) + "." +
                                     std::to_string(MDB::og_number_parts(2, g)) + "." +
                                     std::to_string(MDB::og_number_parts(3, g)));
  }
}

TEST_F(MagneticDatabaseContent, OperatorsCloseModuloTheLattice) {
  for (const Group& grp : All_Groups()) {
    std::unordered_set<std::uint64_t> keys;
    for (const Op& o : grp.ops) keys.insert(op_key(grp, o.w, o.t, o.theta));
    ASSERT_EQ(keys.size(), grp.ops.size()) << "group " << grp.g << ": two operators in one coset";
    ASSERT_TRUE(grp.ops[0].w == (Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) && grp.ops[0].t == Vec3i{} &&
                grp.ops[0].theta == 1);
    // The group that the operators generate, built up from the identity with
    // each operator not yet reached as a new generator, is the list itself.
    auto product = [](const Op& a, const Op& b) {
      Vec3i t = times(a.w, b.t);
      for (int i = 0; i < 3; ++i) t[i] += a.t[i];
      return Op{mul(a.w, b.w), mod(t), a.theta * b.theta};
    };
    std::vector<Op> reached = {grp.ops[0]};
    std::unordered_set<std::uint64_t> reached_keys = {op_key(grp, grp.ops[0].w, grp.ops[0].t, 1)};
    std::vector<Op> generators;
    auto add = [&](const Op& o) {
      if (reached_keys.insert(op_key(grp, o.w, o.t, o.theta)).second) reached.push_back(o);
    };
    for (const Op& o : grp.ops) {
      if (reached_keys.count(op_key(grp, o.w, o.t, o.theta))) continue;
      const std::size_t old_size = reached.size();
      generators.push_back(o);
      for (std::size_t k = 0; k < old_size; ++k) add(product(o, reached[k]));
      for (std::size_t k = old_size; k < reached.size() && reached.size() <= 2 * grp.ops.size(); ++k)
        for (const Op& x : generators) add(product(x, reached[k]));
    }
    EXPECT_EQ(reached_keys, keys) << "group " << grp.g;
    for (const Vec3i& c : grp.centring)
      for (const Vec3i& d : grp.centring)
        ASSERT_EQ(grp.canonical({c[0] + d[0], c[1] + d[1], c[2] + d[2]}), Vec3i{}) << grp.g;
  }
}

// spglib's operator sets, as canonical texts hashed with 64-bit FNV-1a: the
// full list (operators times centring, modulo 1), one line per operator
// "w11 ... w33 t1 t2 t3 theta" with translations in 24ths, lines sorted.
TEST_F(MagneticDatabaseContent, OperatorSetsAreSpglibs) {
  const std::map<int, std::string> expected = Read_Fixture("spglib_operator_hashes.tsv");
  ASSERT_EQ(expected.size(), 1651u);
  // Axes that spglib gives exchanged; the database holds the published ones.
  const std::map<int, std::array<int, 3>> exchanged = {
      {101, {0, 2, 1}}, {178, {1, 0, 2}}, {235, {1, 0, 2}}, {256, {1, 0, 2}}, {265, {1, 0, 2}},
      {280, {1, 0, 2}}, {319, {1, 0, 2}}, {324, {1, 0, 2}}, {329, {1, 0, 2}}};
  const std::set<int> other_setting = {282, 283, 284};
  for (const Group& grp : All_Groups()) {
    Mat3i s = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (auto e = exchanged.find(grp.g); e != exchanged.end())
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s[i][j] = e->second[i] == j ? 1 : 0;
    std::vector<std::string> lines;
    for (const Op& o : grp.ops)
      for (std::size_t c = 0; c <= grp.centring.size(); ++c) {
        Vec3i t = o.t;
        if (c > 0)
          for (int i = 0; i < 3; ++i) t[i] += grp.centring[c - 1][i];
        const Mat3i w = mul(mul(s, o.w), s);  // s is its own inverse
        t = mod(times(s, t));
        std::ostringstream line;
        for (const auto& row : w)
          for (int x : row) line << x << ' ';
        line << t[0] << ' ' << t[1] << ' ' << t[2] << ' ' << o.theta;
        lines.push_back(line.str());
      }
    const std::string hash = Operator_Set_Hash(std::move(lines));
    if (other_setting.count(grp.g)) {
      EXPECT_NE(hash, expected.at(grp.g)) << "group " << grp.g;
    } else {
      EXPECT_EQ(hash, expected.at(grp.g)) << "group " << grp.g;
    }
  }
}

// The positional part of each group, its operators without time reversal,
// lies in the library's own space group of the parent (type 4: of the
// unprimed subgroup) in the BNS-table setting.
TEST_F(MagneticDatabaseContent, SettingsAreTheLibrarysSettings) {
  const std::set<int> two_origins = {48,  50,  59,  68,  70,  85,  86,  88,  125, 126, 129, 130,
                                     133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};
  const std::set<int> rhombohedral = {146, 148, 155, 160, 161, 166, 167};
  std::map<int, std::set<std::pair<Mat3i, Vec3i>>> library;
  for (int n = 1; n <= 230; ++n) {
    std::string key = std::to_string(n);
    if (two_origins.count(n)) key += ":2";
    if (rhombohedral.count(n)) key += ":H";
    CS::Space_Group_Type sg;
    CS::Set_SpaceGroup(key, sg);
    ASSERT_FALSE(CS::Symmetry_Error_Flag) << key;
    for (const CS::Sym_Oper_Type& op : sg.Sym_Ops) {
      Vec3i t{};
      for (int i = 0; i < 3; ++i) t[i] = static_cast<int>(std::lround(op.Translation[i] * N));
      library[n].insert({op.Rotation, mod(t)});
    }
  }
  for (const Group& grp : All_Groups()) {
    const int n = MDB::bns_number_parts(1, grp.g);
    std::set<std::pair<Mat3i, Vec3i>> mine;
    for (const Op& o : grp.ops) {
      if (MDB::magtype(grp.g) == 4 && o.theta == -1) continue;  // D alone
      for (std::size_t c = 0; c <= grp.centring.size(); ++c) {
        Vec3i t = o.t;
        if (c > 0)
          for (int i = 0; i < 3; ++i) t[i] += grp.centring[c - 1][i];
        mine.insert({o.w, mod(t)});
      }
    }
    EXPECT_EQ(mine, library.at(n)) << "group " << grp.g;
  }
}

// Each site is the orbit of its first position: its positions are distinct
// modulo the lattice and are exactly the images of the first one under the
// operators, so that positions x stabiliser = operators; the multiplicity
// counts the lattice points. The first position's moment matrix spans the
// moments its site-symmetry group fixes (rank as numpy finds it over
// spglib's stabiliser), and every position carries theta det(W) W of the
// operators that make it (zero throughout a grey group).
TEST_F(MagneticDatabaseContent, EverySiteIsOneOrbitWithItsMomentForm) {
  const std::map<int, std::string> ranks = Read_Fixture("moment_ranks.tsv");
  for (const Group& grp : All_Groups()) {
    const int lattice_points = static_cast<int>(grp.centring.size()) + 1;
    std::set<std::pair<Mat3i, Vec3i>> positional;
    for (const Op& o : grp.ops) positional.insert({o.w, grp.canonical(o.t)});
    ASSERT_FALSE(grp.sites.empty());
    EXPECT_EQ(grp.sites[0].mult, static_cast<int>(positional.size()) * lattice_points) << grp.g;
    std::string got;
    for (const Group::Site& site : grp.sites) {
      std::map<std::uint64_t, Mat3i> listed;  // key -> moment matrix
      for (const Group::Position& p : site.positions) {
        EXPECT_EQ(p.c, mod(p.c)) << "constant part in [0,1), group " << grp.g;
        listed.emplace(position_key(grp, p.m, p.c), p.n);
      }
      ASSERT_EQ(listed.size(), site.positions.size()) << "group " << grp.g << " site " << site.letter;
      EXPECT_EQ(site.mult, static_cast<int>(site.positions.size()) * lattice_points);
      const Group::Position& rep = site.positions[0];
      const std::uint64_t rep_key = position_key(grp, rep.m, rep.c);
      std::set<std::uint64_t> images;
      std::size_t stabiliser = 0;
      for (const Op& o : grp.ops) {
        const Group::Position q = image(o, rep);
        const std::uint64_t key = position_key(grp, q.m, q.c);
        images.insert(key);
        const auto it = listed.find(key);
        ASSERT_NE(it, listed.end()) << "group " << grp.g << " site " << site.letter;
        EXPECT_EQ(q.n, it->second) << "moment of a position, group " << grp.g << " site " << site.letter;
        if (key == rep_key) ++stabiliser;
      }
      EXPECT_EQ(images.size(), listed.size());
      EXPECT_EQ(stabiliser * site.positions.size(), grp.ops.size()) << "group " << grp.g;
      const int rank = Rank(rep.n);
      if (MDB::magtype(grp.g) == 2) {
        EXPECT_EQ(rank, 0);
      }
      got += (got.empty() ? "" : " ") + std::to_string(rank);
    }
    if (ranks.at(grp.g) != "-") {
      EXPECT_EQ(got, ranks.at(grp.g)) << "group " << grp.g;
    }
  }
}

TEST_F(MagneticDatabaseContent, SiteLettersAndMultiplicitiesOfTheFamilyGroup) {
  auto labels = [](int g) {
    std::string out;
    for (int s = 1; s <= MDB::bns_wsite_count(g); ++s)
      out += std::to_string(MDB::bns_wsite_mult(s, g)) + MDB::bns_wsite_letter(s, g) + " ";
    return out;
  };
  // International Tables: P 1 21/c 1 (doubled along a for P_a2_1/c), F d -3 m
  // (origin choice 2), P m m m with its 27th letter written A, P 1.
  EXPECT_EQ(labels(87), "8e 4d 4c 4b 4a ");
  EXPECT_EQ(MDB::bns_symbol(1630), "Fd-3m");  // 227.128
  EXPECT_EQ(labels(1630), "192i 96h 96g 48f 32e 16d 16c 8b 8a ");
  EXPECT_EQ(MDB::bns_symbol(347), "Pmmm");  // 47.249
  EXPECT_EQ(MDB::bns_wsite_count(347), 27);
  EXPECT_EQ(labels(347).substr(0, 15), "8A 4z 4y 4x 4w ");
  EXPECT_EQ(labels(1), "1a ");
}

// Type 4: the two descriptions have the same counts, and the OG one is the
// BNS one in the OG axes: with P the transpose of bnsog_point_op and o the
// origin, W' P = P W, t' = P t + o - W' o, v' = P v, M' = P M, c' = P c + o,
// N' = P N.
TEST_F(MagneticDatabaseContent, OgDescriptionIsTheBnsOneTransformed) {
  using F = std::array<long long, 3>;  // numerators over a common denominator D
  const long long D = 48;
  auto frac = [&](int num, int den) { return static_cast<long long>(num) * (D / den); };
  for (int g = 1; g <= MDB::Num_Magnetic_Groups; ++g) {
    if (MDB::magtype(g) != 4) continue;
    ASSERT_EQ(MDB::og_op_count(g), MDB::bns_op_count(g));
    ASSERT_EQ(MDB::og_lat_count(g), MDB::bns_lat_count(g));
    ASSERT_EQ(MDB::og_wsite_count(g), MDB::bns_wsite_count(g));
    Mat3i p{};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) p[i][k] = MDB::bnsog_point_op(k + 1, i + 1, g);
    EXPECT_GT(det(p), 0) << g;
    const int od = MDB::bnsog_origin_denom(g);
    const F o{frac(MDB::bnsog_origin(1, g), od), frac(MDB::bnsog_origin(2, g), od),
              frac(MDB::bnsog_origin(3, g), od)};
    auto carry = [&](const F& v, bool with_origin) {
      F out{};
      for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) out[i] += p[i][k] * v[k];
        if (with_origin) out[i] += o[i];
      }
      return out;
    };
    for (int j = 1; j <= MDB::bns_op_count(g); ++j) {
      const Mat3i w = point_matrix(g, MDB::bns_op_point(j, g));
      const Mat3i w2 = point_matrix(g, MDB::og_op_point(j, g));
      EXPECT_EQ(mul(w2, p), mul(p, w)) << g;
      EXPECT_EQ(MDB::og_op_tinv(j, g), MDB::bns_op_tinv(j, g));
      const int d = MDB::bns_op_trans_denom(j, g), d2 = MDB::og_op_trans_denom(j, g);
      F t = carry({frac(MDB::bns_op_trans(1, j, g), d), frac(MDB::bns_op_trans(2, j, g), d),
                   frac(MDB::bns_op_trans(3, j, g), d)}, true);
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) t[i] -= w2[i][k] * o[k];
      EXPECT_EQ(t, (F{frac(MDB::og_op_trans(1, j, g), d2), frac(MDB::og_op_trans(2, j, g), d2),
                      frac(MDB::og_op_trans(3, j, g), d2)})) << g;
    }
    for (int v = 1; v <= MDB::bns_lat_count(g); ++v) {
      const int d = MDB::bns_lat_denom(v, g), d2 = MDB::og_lat_denom(v, g);
      EXPECT_EQ(carry({frac(MDB::bns_lat_vec(1, v, g), d), frac(MDB::bns_lat_vec(2, v, g), d),
                       frac(MDB::bns_lat_vec(3, v, g), d)}, false),
                (F{frac(MDB::og_lat_vec(1, v, g), d2), frac(MDB::og_lat_vec(2, v, g), d2),
                   frac(MDB::og_lat_vec(3, v, g), d2)})) << g;
    }
    for (int s = 1; s <= MDB::bns_wsite_count(g); ++s) {
      ASSERT_EQ(MDB::og_wsite_pos_count(s, g), MDB::bns_wsite_pos_count(s, g));
      EXPECT_EQ(MDB::og_wsite_mult(s, g), MDB::bns_wsite_mult(s, g));
      EXPECT_EQ(MDB::og_wsite_letter(s, g), MDB::bns_wsite_letter(s, g));
      for (int m = 1; m <= MDB::bns_wsite_pos_count(s, g); ++m) {
        Mat3i mb{}, mo{}, nb{}, no{};
        for (int i = 0; i < 3; ++i)
          for (int k = 0; k < 3; ++k) {
            mb[i][k] = MDB::bns_wsite_xyz(i + 1, k + 1, m, s, g);
            mo[i][k] = MDB::og_wsite_xyz(i + 1, k + 1, m, s, g);
            nb[i][k] = MDB::bns_wsite_mag(i + 1, k + 1, m, s, g);
            no[i][k] = MDB::og_wsite_mag(i + 1, k + 1, m, s, g);
          }
        EXPECT_EQ(mo, mul(p, mb)) << g;
        EXPECT_EQ(no, mul(p, nb)) << g;
        const int d = MDB::bns_wsite_denom(m, s, g), d2 = MDB::og_wsite_denom(m, s, g);
        EXPECT_EQ(carry({frac(MDB::bns_wsite_frac(1, m, s, g), d), frac(MDB::bns_wsite_frac(2, m, s, g), d),
                         frac(MDB::bns_wsite_frac(3, m, s, g), d)}, true),
                  (F{frac(MDB::og_wsite_frac(1, m, s, g), d2), frac(MDB::og_wsite_frac(2, m, s, g), d2),
                     frac(MDB::og_wsite_frac(3, m, s, g), d2)})) << g;
      }
    }
  }
}

}  // namespace
