// Builders shared by the molecular-crystal tests: cells, molecules from a
// table of atoms, distances and the fixtures of tests/data/molecules.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cell/crystal_metrics.h"
#include "molecules/molecular_crystals.h"

namespace molecules_test_support {

using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Math::Mat3;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3i;
using TNVL_Molecular_Crystals::Molecule_Type;

inline Cell_Type Make_Cell(Vec3 lengths, Vec3 angles) {
  Cell_Type cell;
  TNVL_Crystal_Metrics::Set_Cell(lengths, angles, cell);
  EXPECT_EQ(TNVL_Crystal_Metrics::Metrics_Error_Flag, 0);
  return cell;
}

// The triclinic cell of the round-trip tests.
inline Cell_Type Triclinic() { return Make_Cell({7.1f, 8.3f, 9.2f}, {78.0f, 85.0f, 101.0f}); }

struct Atom_Row {
  std::string label, symbol;
  Vec3 coor;
  Vec3i conn{0, 0, 0};
};

inline Molecule_Type Make_Molecule(const std::string& kind, const std::vector<Atom_Row>& rows,
                                   const std::string& name = "Test") {
  Molecule_Type m;
  TNVL_Molecular_Crystals::Init_Molecule_Type(m, static_cast<int>(rows.size()));
  m.Molecule_Name = name;
  m.Coordinates_Type = kind;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    m.Atom_Label[i] = rows[i].label;
    m.Atom_Symbol[i] = rows[i].symbol;
    m.Atom_Coor[i] = rows[i].coor;
    m.Atom_Conn[i] = rows[i].conn;
    m.Atom_Biso[i] = 0.5f;
    m.Atom_Occ[i] = 1.0f;
  }
  return m;
}

inline double Distance(const Vec3& a, const Vec3& b) {
  double s = 0;
  for (int k = 0; k < 3; ++k) s += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
  return std::sqrt(s);
}

inline Vec3 Apply(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

inline std::string Data_Path(const std::string& name) {
  return std::string(VALMIRA_TEST_DATA) + "/molecules/" + name;
}

// The lines of a fixture without its "#" comment lines.
inline std::vector<std::string> Fixture_Lines(const std::string& name) {
  std::ifstream in(Data_Path(name));
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// Toluene from standard bond lengths, with the dihedrals numpy gives for
// every atom from 4 on and every ordered triple of earlier atoms.
struct Toluene {
  std::vector<Atom_Row> atoms;
  std::vector<std::vector<std::vector<std::vector<double>>>> dihedral;  // [k][a][b][c], from 1
};

inline Toluene Read_Toluene() {
  Toluene t;
  const std::vector<std::string> lines = Fixture_Lines("toluene.txt");
  std::size_t n = std::stoul(lines.at(0));
  for (std::size_t i = 1; i <= n; ++i) {
    std::istringstream s(lines[i]);
    Atom_Row r;
    s >> r.label >> r.symbol >> r.coor[0] >> r.coor[1] >> r.coor[2];
    t.atoms.push_back(r);
  }
  t.dihedral.assign(n + 1, std::vector<std::vector<std::vector<double>>>(
                               n + 1, std::vector<std::vector<double>>(n + 1, std::vector<double>(n + 1, 0.0))));
  for (std::size_t i = n + 1; i < lines.size(); ++i) {
    std::istringstream s(lines[i]);
    int k, a, b, c;
    double v;
    s >> k >> a >> b >> c >> v;
    t.dihedral[k][a][b][c] = v;
  }
  return t;
}

// The fixture, read once.
inline const Toluene& Toluene_Fixture() {
  static const Toluene t = Read_Toluene();
  return t;
}

// Difference of two angles in degrees, 180 and -180 being one angle.
inline double Angle_Difference(double a, double b) {
  double d = std::fabs(a - b);
  while (d > 360.0) d -= 360.0;
  return std::min(d, 360.0 - d);
}

}  // namespace molecules_test_support
