// The general positions of the 612 tabulated settings (International Tables,
// expanded offline by python3-gemmi: tools/make_symmetry_fixture.py), and the
// comparison of a reduced operator list with them as sets modulo the lattice
// translations.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace setting_fixture {

using TNVL_Crystallographic_Symmetry::Get_Operator_Text;
using TNVL_Crystallographic_Symmetry::Mat3i;
using TNVL_Crystallographic_Symmetry::Vec3;
using Vec24 = std::array<int, 3>;  // translation in 24ths, 0..23

struct Setting {
  int row = 0;
  int number = 0;
  std::string hm, hall;
  std::vector<Vec24> centring;
  std::map<Mat3i, Vec24> cosets;  // one representative per rotation
};

inline std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

// The centring vectors ("0 0 0;12 12 0") and operators ("R t1 t2 t3;...")
// columns of a fixture line.
inline void parse_operators(const std::string& centring, const std::string& operators, Setting& s) {
  for (const auto& c : split(centring, ';')) {
    std::istringstream v(c);
    Vec24 t;
    v >> t[0] >> t[1] >> t[2];
    s.centring.push_back(t);
  }
  for (const auto& o : split(operators, ';')) {
    std::istringstream v(o);
    std::string code;
    Vec24 t;
    v >> code >> t[0] >> t[1] >> t[2];
    Mat3i r{};
    for (int k = 0; k < 9; ++k) r[k / 3][k % 3] = code[k] == '+' ? 1 : code[k] == '-' ? -1 : 0;
    s.cosets[r] = t;
  }
}

// The lines of a tab-separated fixture under the test data folder.
inline std::vector<std::vector<std::string>> fixture_lines(const std::string& name) {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/" + name);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(split(line, '\t'));
  return lines;
}

inline std::vector<Setting> load() {
  std::vector<Setting> settings;
  for (const auto& f : fixture_lines("symmetry/setting_operators.tsv")) {
    if (f.size() != 6) continue;
    Setting s;
    s.row = std::stoi(f[0]);
    s.number = std::stoi(f[1]);
    s.hm = f[2];
    s.hall = f[3];
    parse_operators(f[4], f[5], s);
    settings.push_back(s);
  }
  return settings;
}

// The lattice translations the last interpretation left in the work data.
inline std::vector<Vec3> work_lattice() {
  return std::vector<Vec3>(TNVL_Crystallographic_Symmetry::Work_Lattice_Vectors.begin(),
                           TNVL_Crystallographic_Symmetry::Work_Lattice_Vectors.begin() +
                               TNVL_Crystallographic_Symmetry::Work_Num_Lattice_Points);
}

inline int mod24(int v) { return ((v % 24) + 24) % 24; }

// Translation in 24ths; false when it is not a whole number of 24ths.
inline bool to24(const Vec3& t, Vec24& out) {
  for (int i = 0; i < 3; ++i) {
    const float x = 24.0f * t[i];
    const float n = std::nearbyint(x);
    if (std::fabs(x - n) > 1.0e-3f) return false;
    out[i] = mod24(static_cast<int>(n));
  }
  return true;
}

// The reduced operators, completed as the space-group construction completes
// them (inversion images, then the centring vectors), must give every
// general position of the setting once modulo the integer translations.
inline ::testing::AssertionResult same_group(const Setting& s, int nops,
                                             const std::vector<Mat3i>& rot,
                                             const std::vector<Vec3>& tra, int centric,
                                             const Vec3& centre,
                                             const std::vector<Vec3>& centring) {
  std::vector<std::pair<Mat3i, Vec3>> ops;
  for (int k = 0; k < nops; ++k) ops.push_back({rot[k], tra[k]});
  if (centric == 0 || centric == 2) {
    for (int k = 0; k < nops; ++k) {
      Mat3i m = rot[k];
      for (auto& r : m)
        for (int& e : r) e = -e;
      Vec3 t;
      for (int i = 0; i < 3; ++i) t[i] = (centric == 0 ? 2.0f * centre[i] : 0.0f) - tra[k][i];
      ops.push_back({m, t});
    }
  }
  const std::size_t h = ops.size();
  for (std::size_t c = 1; c < centring.size(); ++c)
    for (std::size_t k = 0; k < h; ++k)
      ops.push_back({ops[k].first, Vec3{ops[k].second[0] + centring[c][0],
                                        ops[k].second[1] + centring[c][1],
                                        ops[k].second[2] + centring[c][2]}});
  std::set<std::pair<Mat3i, Vec24>> got, expected;
  for (const auto& [r, t] : ops) {
    Vec24 t24;
    if (!to24(t, t24)) return ::testing::AssertionFailure() << "translation not in 24ths";
    if (!got.insert({r, t24}).second)
      return ::testing::AssertionFailure() << "an operator appears twice";
  }
  for (const auto& [r, t] : s.cosets)
    for (const Vec24& c : s.centring)
      expected.insert({r, Vec24{mod24(t[0] + c[0]), mod24(t[1] + c[1]), mod24(t[2] + c[2])}});
  if (got != expected)
    return ::testing::AssertionFailure()
           << got.size() << " operators, International Tables " << expected.size();
  return ::testing::AssertionSuccess();
}

// The same for a built group: its reduced operators, centric code, centre
// and centring vectors.
inline ::testing::AssertionResult same_group(
    const Setting& s, const TNVL_Crystallographic_Symmetry::Space_Group_Type& g) {
  std::vector<Mat3i> rot;
  std::vector<Vec3> tra;
  for (int k = 0; k < g.Num_Reduced_Ops && k < static_cast<int>(g.Sym_Ops.size()); ++k) {
    rot.push_back(g.Sym_Ops[k].Rotation);
    tra.push_back(g.Sym_Ops[k].Translation);
  }
  return same_group(s, static_cast<int>(rot.size()), rot, tra, g.Centric_Code,
                    g.Centre_Of_Symmetry, g.Centring_Vectors);
}

// No operator of the group's list is another one shifted by whole cells.
inline ::testing::AssertionResult each_operator_once(
    const TNVL_Crystallographic_Symmetry::Space_Group_Type& g) {
  std::set<std::pair<Mat3i, Vec24>> seen;
  for (const auto& op : g.Sym_Ops) {
    Vec24 t;
    if (!to24(op.Translation, t)) return ::testing::AssertionFailure() << "translation not in 24ths";
    if (!seen.insert({op.Rotation, t}).second)
      return ::testing::AssertionFailure()
             << Get_Operator_Text(op.Rotation, op.Translation) << " twice";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace setting_fixture
