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
  std::string Symbol;                     // upper case: "H", "HE", "FE" (2 characters)
  std::string Name;                       // mixed case, at most 12 characters; empty for KU, HA
  int Z = 0;                              // atomic number
  float Atomic_Weight = 0;                // g/mol
  float Covalent_Radius = 0;              // angstrom
  float VdW_Radius = 0;                   // angstrom
  float Atomic_Volume = 0;                // cm^3/mol
  std::array<int, 5> Oxidation_States{};  // filled slots first, 0 an empty slot
  std::array<float, 5> Ionic_Radii{};     // angstrom, of the state in the same slot
  float Scattering_Length = 0;            // coherent neutron scattering length, 10^-12 cm
  float Incoherent_Cross_Section = 0;     // barn
  float Absorption_Cross_Section = 0;     // barn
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
// "O": "Fe1", "  o12", "Ca2+", "D1") and the atomic number the record's Z;
// otherwise "**" and 0 ("Ow1", "O_1", a blank label). The label may view
// the text that receives the symbol.
void Get_Chem_Symbol(std::string_view label, std::string& symbol, int* atomic_number = nullptr);

// ============================================================================
// Anomalous-dispersion table
// ============================================================================

inline constexpr int Anomalous_Scattering_Entries = 98;

// f' and f'' of one element, in electrons, at five wavelengths in a fixed
// order: Cr K-alpha 2.2909 A, Fe K-alpha 1.9373 A, Cu K-alpha1 1.54056 A,
// Mo K-alpha1 0.70930 A, Ag K-alpha1 0.55941 A.
struct Anomalous_Scattering_Type {
  std::string Symbol;                     // lower case: "h", "fe" (2 characters)
  std::array<float, 5> F_Prime{};         // f'
  std::array<float, 5> F_Double_Prime{};  // f'', never negative
};

// Entries 1 to 97 are hydrogen to berkelium (entry = atomic number), entry 98
// "ze" holds zeros. Empty until Set_Anomalous_Table.
inline std::vector<Anomalous_Scattering_Type> Anomalous_Scattering_Table;

// Allocates the table with 98 entries when it is not allocated and writes all of them.
void Set_Anomalous_Table();
// Frees the table when it is allocated.
void Remove_Anomalous_Table();

// ============================================================================
// Magnetic form-factor tables
// ============================================================================

inline constexpr std::size_t Magnetic_Form_Code_Length = 4;

// One ion: its code and the seven coefficients A, a, B, b, C, c, D of
// <j>(s) = A exp(-a s^2) + B exp(-b s^2) + C exp(-c s^2) + D,
// s = sin(theta)/lambda. An entry without published values holds NaN in all
// seven; MXX1 and MXX2 hold zeros.
struct Magnetic_Form_Type {
  std::string Code;  // upper case, at most 4 characters: "MFE3", "MV3", "JHO2"; "FE3"
  std::array<float, 7> Coeff{};
};

// The four tables, empty until Set_Magnetic_Form_Tables:
// - table 1, 120 entries: positions 1-97 <j0> of the ions, coded "M" and the
//   code of tables 2 and 3; positions 98-120 MO1, MXX1, MXX2, the J-entries
//   of the rare earths ("JHO2" twice, at 111 and 112), JO1 and MRE6;
// - table 2, 97 entries: <j2> of the same ions, coded without the "M";
// - table 3, 97 entries: <j4> of the same ions, same codes;
// - table 4, 39 entries: <j6> of positions 59-97 of tables 2 and 3, the rare
//   earths and actinides ("CE2" to "PR3").
// Positions are fixed: the magnetic CIF reader stores the position of the
// table-1 entry it found.
inline std::array<std::vector<Magnetic_Form_Type>, 4> Magnetic_Form_Tables;
inline std::vector<Magnetic_Form_Type>& Magnetic_Form_Table_1 = Magnetic_Form_Tables[0];
inline std::vector<Magnetic_Form_Type>& Magnetic_Form_Table_2 = Magnetic_Form_Tables[1];
inline std::vector<Magnetic_Form_Type>& Magnetic_Form_Table_3 = Magnetic_Form_Tables[2];
inline std::vector<Magnetic_Form_Type>& Magnetic_Form_Table_4 = Magnetic_Form_Tables[3];

// Allocates each table that is not allocated (sizes 120, 97, 97, 39) and
// writes every entry of all four.
void Set_Magnetic_Form_Tables();
// Frees each table that is allocated.
void Remove_Magnetic_Form_Tables();

// The magnetic form-factor code of an ion label ("Fe3+", "Ho3+", "V"), upper
// case, at most six characters; its first four characters are the code to
// look for in table 1. Only the first six characters of the label count.
// - A label holding one of the rare earths ce, pr, nd, sm, eu, gd, tb, dy,
//   ho, er, tm, yb gives "J", its first two characters and the charge read
//   from characters 3 to 6 once their first "+" is blanked (3 without a "+"
//   or when nothing reads as an integer): "Ho3+" "JHO3", "Ce" "JCE3".
// - Any other label gives "M", the label with its first "+" and the
//   character before it blanked, and the charge that character reads as (3
//   when it is no digit or the "+" comes first; 2 without a "+"): "Fe3+"
//   "MFE3", "fe" "MFE2", "K+" "M3", "Fe3" "MFE32".
// A charge outside 0-9 is written "*". Needs no table.
std::string Get_Magnetic_Form_Code(std::string_view label);

// ============================================================================
// X-ray form-factor table
// ============================================================================

inline constexpr int Xray_Form_Entries = 214;
inline constexpr std::size_t Xray_Form_Symbol_Length = 4;

// One atom or ion: the coefficients of
// f(s) = a1 exp(-b1 s^2) + a2 exp(-b2 s^2) + a3 exp(-b3 s^2) + a4 exp(-b4 s^2) + c,
// s = sin(theta)/lambda in 1/A, f in electrons (International Tables for
// Crystallography Vol. C, Table 6.1.1.4).
struct Xray_Form_Type {
  std::string Symbol;        // lower case, an ion with sign and digit: "fe", "fe+3", "cl-1"
  int Z = 0;                 // atomic number of the element, the same for its ions
  std::array<float, 4> A{};  // a1..a4
  std::array<float, 4> B{};  // b1..b4, A^2
  float C = 0;
};

// Rows 1-211 the atoms and ions of the standard table ("cv" and "siv" its
// valence entries of carbon and silicon), then "o-2" (two terms), "ze"
// (zero) and "d" (deuterium, hydrogen's coefficients). Empty until
// Set_Xray_Form_Table.
inline std::vector<Xray_Form_Type> Xray_Form_Table;

// Allocates the table with 214 records when it is not allocated and writes all of them.
void Set_Xray_Form_Table();
// Frees the table when it is allocated.
void Remove_Xray_Form_Table();

}  // namespace TNVL_Element_Tables
