// Storage of the magnetic database, shared by the module's sources.
//
// One record per group, each list sized by its count (a negative count holds
// an empty list); the counts are kept as read, so that the files are
// reproduced exactly.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "magnetic/magnetic_database.h"

namespace TNVL_Magnetic_Database::Storage {

using TNVL_Math::Vec3i;

struct Point_Operator {
  std::string Label;  // 8 characters
  std::string Xyz;    // 10 characters
  Mat3i Matrix{};
};

struct Operator {
  int Point = 0;  // number in the 48- or 24-entry list
  Vec3i Trans{};  // numerators
  int Denom = 0;
  int Tinv = 0;   // -1 with time reversal
};

struct Lattice_Vector {
  Vec3i Vec{};
  int Denom = 0;
};

struct Position {
  Vec3i Frac{};
  int Denom = 0;
  Mat3i Xyz{};  // coordinate matrix
  Mat3i Mag{};  // moment matrix
};

struct Site {
  int Pos_Count = 0;
  int Mult = 0;
  char Letter = ' ';
  std::vector<Position> Positions;
};

struct Description {
  int Op_Count = 0;
  std::vector<Operator> Ops;
  int Lat_Count = 0;
  std::vector<Lattice_Vector> Lattice;
  int Site_Count = 0;
  std::vector<Site> Sites;
};

struct Group {
  std::array<int, 2> BNS_Parts{};
  std::string BNS_Number;  // 12
  std::string BNS_Symbol;  // 14
  std::array<int, 3> OG_Parts{};
  std::string OG_Number;   // 12
  std::string OG_Symbol;   // 14
  std::string UNI_Symbol;  // 27
  int Magtype = 0;
  Mat3i BNSOG_Point{};
  Vec3i BNSOG_Origin{};
  int BNSOG_Denom = 0;
  Description BNS;
  Description OG;
};

struct Database {
  std::array<Point_Operator, Num_Nonhex_Operators> Nonhex;
  std::array<Point_Operator, Num_Hex_Operators> Hex;
  std::vector<Group> Groups = std::vector<Group>(Num_Magnetic_Groups);
  // Set by a text read that reached the end without failure.
  bool Complete = false;
};

// The loaded database; empty when not allocated.
extern std::unique_ptr<Database> Data;

// Group g (1-based), nullptr when out of range or not allocated.
const Group* Find_Group(int g);

// The list size a count stands for (0 for a count of 0 or less).
inline std::size_t List_Size(int count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

// Sets the module's error state (cut to 256 characters, trailing blanks
// dropped).
void Set_Magnetic_Database_Error(std::string_view message);

}  // namespace TNVL_Magnetic_Database::Storage
