// Helpers of the magnetic structure tests: small magnetic groups written as
// operator texts, magnetic CIF texts and files read, operator lists
// compared, and the committed magnetic database.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "magnetic/magnetic_database.h"
#include "math/math_3d.h"
#include "math/math_general.h"

namespace Magnetic_Test {

namespace IO = TNVL_IO_Formats;
namespace Sym = TNVL_Crystallographic_Symmetry;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;

// The moment matrix of an operator: t det(R) R.
inline Mat3i Axial(const Mat3i& r, int t) {
  const int s = t * TNVL_Math_3D::Compute_Determinant_3x3(r);
  Mat3i m = r;
  for (auto& row : m)
    for (int& x : row) x *= s;
  return m;
}

// A primitive group from operator texts "x,y,z,+1" (the last field the time
// reversal), in the order given.
inline Sym::Magnetic_Space_Group_Type Group_Of(const std::vector<std::string>& ops, int type = 1) {
  Sym::Magnetic_Space_Group_Type g;
  g.Mag_Type = type;
  g.Num_Lat = 1;
  g.Latt_Trans.assign(1, Vec3{});
  for (const std::string& text : ops) {
    const std::size_t comma = text.rfind(',');
    Mat3i r{};
    Vec3 t{};
    Sym::Read_Operator_Text(text.substr(0, comma), 1, r, t);
    const int time = std::stoi(text.substr(comma + 1));
    g.Sym_Op.push_back({r, t});
    g.MSym_Op.push_back({Axial(r, time), static_cast<float>(time)});
    g.Symop_Text.push_back(text.substr(0, comma));
    g.MSymop_Text.push_back(Sym::Convert_Xyz_To_Mxyz(Sym::Get_Operator_Text(Axial(r, time), Vec3{}), true));
  }
  g.Multip = static_cast<int>(ops.size());
  g.Num_Ops = g.Multip;
  return g;
}

// A magnetic structure as the magnetic CIF reader leaves it, with what the
// reader wrote to standard output and its warning.
struct MCIF_Reading {
  IO::Cell_Type cell;
  Sym::Magnetic_Space_Group_Type group;
  IO::Atom_List_Type atoms;
  std::string out;
  std::string warning;
};

inline MCIF_Reading Read_MCIF_Text(const std::string& text, std::string_view name = "test.mcif") {
  MCIF_Reading s;
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  IO::Read_MCIF_Lines(Formats_Test::Lines_Of(text), name, s.cell, s.group, s.atoms);
  std::cout.rdbuf(old);
  s.out = captured.str();
  s.warning = IO::IO_Formats_Warning_Message;
  return s;
}

// The same through the reader that loads the file.
inline MCIF_Reading Read_MCIF_File(const std::string& path) {
  MCIF_Reading s;
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  IO::Read_MCIF_Structure(path, s.cell, s.group, s.atoms);
  std::cout.rdbuf(old);
  s.out = captured.str();
  s.warning = IO::IO_Formats_Warning_Message;
  return s;
}

// Operators as "rotation row by row, translation in 24ths, time reversal".
inline std::set<std::string> Operator_Lines(const Sym::Magnetic_Space_Group_Type& g) {
  std::set<std::string> out;
  for (int k = 0; k < g.Multip; ++k) {
    std::ostringstream line;
    for (const auto& row : g.Sym_Op[k].Rotation)
      for (int x : row) line << x << ' ';
    for (float t : g.Sym_Op[k].Translation) line << ((TNVL_Math_General::nint(t * 24) % 24) + 24) % 24 << ' ';
    line << TNVL_Math_General::nint(g.MSym_Op[k].Phas);
    out.insert(line.str());
  }
  return out;
}

// The project's data folder, which holds Databases/magnetic_data.txt.
inline std::string Data_Folder() { return std::string(VALMIRA_TEST_DATA) + "/../../data"; }

// MEROVANE pointed at the committed database.
inline void Use_Committed_Database() { ::setenv("MEROVANE", Data_Folder().c_str(), 1); }

}  // namespace Magnetic_Test
