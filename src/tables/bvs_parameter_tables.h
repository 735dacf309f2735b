// TNVL_BVS_Parameter_Tables: reference data of the bond-valence code and the
// charge assignment.
//
// Four record tables keyed by ion code:
//  - Atomic_Properties_Table: 183 ions with charge, principal quantum number,
//    block, effective radius and softness;
//  - BVEL_Table: Morse parameters of 132 cations with the oxide anion, for
//    bond-valence energy landscapes;
//  - BVS_Table: bond-valence parameters d0 and B0, with their source, of 247
//    cations towards the 14 anions of BVS_Anions;
//  - Soft_BVS_Table: soft bond-valence parameters R0, b, Nc and cut-off, with
//    their source, of 168 cations towards the same anions;
// and three per-element tables indexed by atomic number 1 to 108: the usual
// and the reported oxidation states and the electronegativities.
//
// Storage. Every table is empty ("not allocated") until its setter runs. The
// setter allocates exactly the table's count the first time and rewrites every
// record on every call, so a call also restores anything a caller changed. The
// four record tables have removers, which release only their own table; the
// per-element tables stay allocated once set. Readers read the tables in
// place: record n is Table[n - 1], slot s of element Z is [Z - 1][s - 1].
//
// Ion codes are stored blank-padded to their field width (4 characters, 5 in
// BVEL_Table). Two codes are equal when they agree once trailing blanks are
// ignored; letter case and leading blanks count, and the tables hold upper
// case. Find_Ion_Record and Find_Anion_Column are the one search the readers
// use: the first equal record from record 1 wins, and there is no default row.
//
// Setters and removers run on the calling thread, before any parallel loop
// that reads a table; no table has a lock. Nothing here can fail, so the
// module has no error state: an atomic number outside 1 to 108 is refused by
// the per-element accessors, and a code found nowhere is the reader's to report.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace TNVL_BVS_Parameter_Tables {

// A code of N characters, blank-padded on the right. Built from a longer text
// it keeps the first N characters, as a fixed-length text does on assignment.
template <std::size_t N>
struct Fixed_Code_Type {
  std::array<char, N> Chars;

  constexpr Fixed_Code_Type() : Chars{} { Chars.fill(' '); }
  constexpr Fixed_Code_Type(std::string_view text) : Fixed_Code_Type() {
    std::copy_n(text.begin(), std::min(N, text.size()), Chars.begin());
  }
  constexpr Fixed_Code_Type(const char* text) : Fixed_Code_Type(std::string_view(text)) {}

  // All N characters, trailing blanks included.
  constexpr std::string_view Text() const { return {Chars.data(), N}; }
  friend constexpr bool operator==(const Fixed_Code_Type&, const Fixed_Code_Type&) = default;
};

using Ion_Code_Type = Fixed_Code_Type<4>;
using BVEL_Code_Type = Fixed_Code_Type<5>;

inline constexpr int Atomic_Properties_Count = 183;
inline constexpr int BVEL_Count = 132;
inline constexpr int BVS_Count = 247;
inline constexpr int Soft_BVS_Count = 168;
inline constexpr int BVS_Anion_Count = 14;
inline constexpr int Max_Atomic_Number = 108;
inline constexpr int Usual_State_Slots = 8;
inline constexpr int Reported_State_Slots = 11;

// ---------------------------------------------------------------------------
// Atomic properties
// ---------------------------------------------------------------------------

// One ion: ten fields of 4 bytes.
struct Atomic_Properties_Type {
  int Z = 0;                         // atomic number; -1 for the pseudo-ions "NH+1" and "DU-1"
  Ion_Code_Type Ion;                 // "O-2 ", "LI+1"; zero charge as "AR-0"
  int Oxidation_State = 0;           // the signed digit of Ion
  int Element_Oxidation_State = 0;   // one value per element
  float Atomic_Mass = 0.0f;          // relative atomic mass
  int Principal_Quantum_Number = 0;  // period (Li and B hold 1)
  int Periodic_Group = 0;            // 1 to 8; 0 for La to Yb, Th and U
  int Block = 0;                     // 0 hydrogen rows and pseudo-ions, 1 s/p, 2 d, 3 f
  float Radius = 0.0f;               // effective radius, angstrom; below 0.01 means none
  float Softness = 0.0f;
};
static_assert(sizeof(Atomic_Properties_Type) == 40);

inline std::vector<Atomic_Properties_Type> Atomic_Properties_Table;

void Set_Atomic_Properties_Table();
void Remove_Atomic_Properties_Table();

// ---------------------------------------------------------------------------
// Bond-valence energy-landscape (Morse) parameters with oxide
// ---------------------------------------------------------------------------

struct BVEL_Parameters_Type {
  BVEL_Code_Type Cation_Code;  // "FE+3 "; "NH4+1" alone fills all five characters
  float Nc = 0.0f;             // average coordination number
  float R0 = 0.0f;             // angstrom
  float Cutoff = 0.0f;         // angstrom
  float D0 = 0.0f;             // depth of the Morse well, eV
  float Rmin = 0.0f;           // distance of the Morse minimum, angstrom
  float Alpha = 0.0f;          // steepness, 1/angstrom
  int Reference = 0;           // number of the source text in BV_References
};

inline std::vector<BVEL_Parameters_Type> BVEL_Table;

void Set_BVEL_Table();
void Remove_BVEL_Table();

// ---------------------------------------------------------------------------
// Bond-valence and soft bond-valence parameters, per anion column
// ---------------------------------------------------------------------------

// The anions of the per-anion columns, in column order (column k is [k - 1]):
// "O-2 " "F-1 " "CL-1" "BR-1" "I-1 " "S-2 " "SE-2" "TE-2" "N-3 " "P-3 " "AS-3"
// "H-1 " "O-1 " "SE-1", and their radii in angstrom.
extern const std::array<Ion_Code_Type, BVS_Anion_Count> BVS_Anions;
extern const std::array<float, BVS_Anion_Count> BVS_Anion_Radii;

// A cell holds a pair exactly when its D0 is not 0; an empty cell holds D0 0,
// B0 0.37 and Reference 0.
struct BVS_Parameters_Type {
  Ion_Code_Type Cation_Code;
  std::array<float, BVS_Anion_Count> D0{};     // d0, angstrom
  std::array<float, BVS_Anion_Count> B0{};     // B0, angstrom
  std::array<int, BVS_Anion_Count> Reference{};  // source text in BV_References
};

// A cell either holds a pair (R0 and B0 positive) or is empty (all zeros).
struct Soft_BVS_Parameters_Type {
  Ion_Code_Type Cation_Code;
  std::array<float, BVS_Anion_Count> R0{};      // angstrom
  std::array<float, BVS_Anion_Count> B0{};      // softness parameter b, angstrom
  std::array<float, BVS_Anion_Count> Nc{};      // average coordination number; 0 where none
  std::array<float, BVS_Anion_Count> Cutoff{};  // angstrom
  std::array<int, BVS_Anion_Count> Reference{};  // source text in BV_References (33 to 35)
};

// Row 43 of BVS_Table repeats the code "CF+3" of row 38, so a search never
// reaches it.
inline std::vector<BVS_Parameters_Type> BVS_Table;
inline std::vector<Soft_BVS_Parameters_Type> Soft_BVS_Table;

void Set_BVS_Table();
void Remove_BVS_Table();
void Set_Soft_BVS_Table();
void Remove_Soft_BVS_Table();

// ---------------------------------------------------------------------------
// Lookups by code
// ---------------------------------------------------------------------------

// True when the codes agree once trailing blanks are ignored (letter case and
// leading blanks count).
bool Same_Ion_Code(std::string_view a, std::string_view b);

// Number (from 1) of the first record whose code equals `code`, 0 when none
// does (also for a table that is not allocated).
int Find_Ion_Record(std::span<const Atomic_Properties_Type> table, std::string_view code);
int Find_Ion_Record(std::span<const BVEL_Parameters_Type> table, std::string_view code);
int Find_Ion_Record(std::span<const BVS_Parameters_Type> table, std::string_view code);
int Find_Ion_Record(std::span<const Soft_BVS_Parameters_Type> table, std::string_view code);

// Column (1 to 14) of an anion code in BVS_Anions, 0 when it is not there.
int Find_Anion_Column(std::string_view code);

// ---------------------------------------------------------------------------
// Per-element tables, indexed by atomic number 1 to 108
// ---------------------------------------------------------------------------

// The states of an element fill its slots from slot 1 in the order the
// charge assignment reads them; the slots after the last state hold 0, which
// is never a state.
inline std::vector<std::array<int, Usual_State_Slots>> Usual_Oxidation_States;
inline std::vector<std::array<int, Reported_State_Slots>> Reported_Oxidation_States;
// Pauling electronegativity; each entry is the float nearest its figure,
// widened to double. 0 where none is tabulated.
inline std::vector<double> Electronegativity_Table;

void Set_Usual_Oxidation_States();
void Set_Reported_Oxidation_States();
void Set_Electronegativity_Table();

// The 8 usual or 11 reported slots of element Z. Empty (refused) when Z is
// outside 1 to 108 or the table is not set.
std::span<const int> Usual_States_Of(int Z);
std::span<const int> Reported_States_Of(int Z);
// The electronegativity of element Z; none when Z is outside 1 to 108 or the
// table is not set.
std::optional<double> Electronegativity_Of(int Z);

}  // namespace TNVL_BVS_Parameter_Tables
