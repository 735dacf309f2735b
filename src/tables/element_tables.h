// TNVL_Element_Tables: reference tables of the chemical elements and of their
// scattering, and the lookups by chemical symbol.
//
// The tables are constants of the program held in module data: each is
// unallocated (empty) until its setter runs, and a setter allocates it when
// it is not allocated and rewrites every record on every call, so a call also
// restores what a caller changed, without moving the storage. A remover frees
// its table; on an unallocated table it does nothing. Record n of a table is
// element [n - 1].
//
// Texts are held without trailing blanks and compare as blank-padded texts:
// the symbol "H" is the two-character field "H ", which equals "H" and never
// "HE". Every real is single precision.
//
// Nothing here can fail, so the module keeps no error state; a failed
// allocation ends the run. The tables are process-wide data without locks:
// set, read and remove them from one thread at a time (the lookups set the
// element table on first use).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace TNVL_Element_Tables {

// ============================================================================
// Element table
// ============================================================================

inline constexpr int Element_Table_Records = 108;
inline constexpr std::size_t Element_Symbol_Length = 2;
inline constexpr std::size_t Element_Name_Length = 12;

// One element. 0 in a real field or an ionic radius means that no value is
// tabulated; negative values occur only in the scattering length and the
// oxidation states.
struct Element_Data_Type {
  std::string Symbol;                 // upper case: "H", "HE", "FE" (2 characters)
  std::string Name;                   // mixed case, at most 12 characters; empty for KU, HA
  int Z = 0;                          // atomic number
  float Atomic_Weight = 0;            // g/mol
  float Covalent_Radius = 0;          // angstrom
  float VdW_Radius = 0;               // angstrom
  float Atomic_Volume = 0;            // cm^3/mol
  std::array<int, 5> Oxidation_States{};  // filled slots first, 0 an empty slot
  std::array<float, 5> Ionic_Radii{};     // angstrom, of the state in the same slot
  float Scattering_Length = 0;        // coherent neutron scattering length, 10^-12 cm
  float Incoherent_Cross_Section = 0; // barn
  float Absorption_Cross_Section = 0; // barn
};

// Records 1 to 105 are the elements by atomic number (index = Z), then 106
// "BS" (Boron-11, Z 5), 107 "ZE" (Zero-scatter, Z 1) and 108 "D"
// (Deuterium, Z 1). Every symbol is unique. Empty until Set_Element_Table.
inline std::vector<Element_Data_Type> Element_Table;

// Allocates Element_Table with 108 records when it is not allocated and
// writes all of them.
void Set_Element_Table();
// Frees Element_Table when it is allocated.
void Remove_Element_Table();

// ---- lookups by symbol ---------------------------------------------------------
//
// Each sets its output to the default first, sets the element table when it
// is unallocated, and overwrites the output only when a record's symbol
// equals the key: a record found with 0 gives 0. The key is the first two
// characters of the symbol (blank-padded), upper-cased. The weight and
// volume keep the second character as it is ("O-" matches nothing); the
// other lookups blank it unless it is a letter ("O-" and "O1" give "O").

// Atomic weight, g/mol; 0 when not found.
void Get_Atomic_Weight(std::string_view symbol, float& weight);
// Atomic volume, cm^3/mol; 0 when not found.
void Get_Atomic_Volume(std::string_view symbol, float& volume);
// Covalent radius, angstrom; 1.4 when not found (0 for a record without one).
void Get_Covalent_Radius(std::string_view symbol, float& radius);
// Coherent neutron scattering length, 10^-12 cm; 0 when not found.
void Get_Neutron_Scattering_Length(std::string_view symbol, float& length);
// Incoherent neutron cross-section, barn; 0 when not found.
void Get_Incoherent_Cross_Section(std::string_view symbol, float& cross_section);
// Neutron absorption cross-section, barn; 0 when not found.
void Get_Absorption_Cross_Section(std::string_view symbol, float& cross_section);
// Ionic radius, angstrom, of the element at the valence: the radius of the
// first oxidation-state slot that holds the valence, which may be 0; 0 when
// no slot does (a valence of 0 always gives 0) or the symbol is not found.
void Get_Ionic_Radius(std::string_view symbol, int valence, float& radius);

// Chemical symbol and atomic number of an atom label. The label is
// left-adjusted; of its first two characters the second is blanked when it
// is a digit, "+", "-" or "."; both are upper-cased and looked up. On a hit
// the symbol receives the key with its second letter in lower case ("Fe",
// "O": «Fe1», «  o12», «Ca2+», «D1») and the atomic number the record's Z;
// otherwise "**" and 0 («Ow1», «O_1», a blank label). The label may view
// the text that receives the symbol.
void Get_Chem_Symbol(std::string_view label, std::string& symbol, int* atomic_number = nullptr);

}  // namespace TNVL_Element_Tables
