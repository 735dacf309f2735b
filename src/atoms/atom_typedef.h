// TNVL_Atom_TypeDef: atom records and atom lists.
//
// Atom_Type is one atom of a crystal structure and Atom_List_Type a counted
// list of them: every structure reader fills one, the charge assignment
// writes each atom's Charge, and the writers, geometry, bond-valence and
// molecular code read them. Atoms_Cell_Type lays the atoms of a whole unit
// cell out in columns, with per-atom neighbour lists whose length follows a
// distance limit. Atom_Equiv_List_Type holds every atom with its
// symmetry-equivalent positions, and Extended_Atom_Type is a larger atom
// record with blocks of spare values.
//
// Conventions. Texts are std::string without trailing blanks; the declared
// width of a field (Label_Length ...) is applied where it cuts or pads (in
// the binary form and the reports). Atom 1 of a list is Atoms[0]; numbers a
// caller sees (image and position numbers in labels) count from 1. Reals are
// single precision.
//
// Counts. N_Atoms of a list may be negative, or larger than the atoms held
// after Deallocate_Atom_List; every operation of the module visits only
// Atoms_Held(list) = min(N_Atoms, Atoms.size()) atoms.
//
// The module keeps one process-wide error state: it is used from one thread
// at a time.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell/crystal_metrics.h"
#include "math/math_types.h"
#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Atom_TypeDef {

using TNVL_Crystal_Metrics::Adp6;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Crystallographic_Symmetry::Space_Group_Type;
using TNVL_Math::Mat3;
using TNVL_Math::Matrix;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3i;

// ============================================================================
// Error state
// ============================================================================

inline constexpr std::size_t Atom_Message_Length = 150;

inline bool Atom_Error_Flag = false;
// The last failure, without trailing blanks, at most 150 characters.
inline std::string Atom_Error_Message;

// Flag false, message blank.
void Reset_Atom_Error();
// Flag true; the message stored without trailing blanks, cut to 150
// characters. For the operations of the module that report a failure.
void Set_Atom_Error(std::string_view message);

// ============================================================================
// Atom records
// ============================================================================

// Declared widths of the text fields.
inline constexpr std::size_t Label_Length = 20;
inline constexpr std::size_t Chem_Symbol_Length = 2;
inline constexpr std::size_t Form_Symbol_Length = 4;
inline constexpr std::size_t Site_Letter_Length = 1;
inline constexpr std::size_t Aniso_Kind_Length = 4;
inline constexpr std::size_t Thermal_Type_Length = 5;
inline constexpr std::size_t Info_Length = 80;

inline constexpr int Num_Aux_Ints = 5;
inline constexpr int Num_Aux_Reals = 25;

// One atom. The defaults are those of Init_Atom_Type. Other subsystems name
// some fields otherwise; those names are the member functions below, each a
// reference to the one field.
struct Atom_Type {
  std::string Label;              // 20: as the structure file gives it; images "<label>_<n>"
  std::string Chem_Symbol;        // 2: first letter upper case, second lower case or blank
  std::string Form_Symbol;        // 4: scattering-factor (or magnetic form-factor) symbol
  std::string Site_Letter = ".";  // 1
  bool Active = true;             // the cell expansion skips inactive atoms
  int Z = 0;                      // atomic number
  int Mult = 0;                   // positions of the atom's orbit in the unit cell
  Vec3 Position{};                // fractional x, y, z
  // Half a unit of the last decimal of each coordinate as the file writes
  // it; 0 for a coordinate exact as written or not read from a file, which
  // is taken as exact (the readers of CIF and TNV files set it).
  Vec3 Position_Rounding{};
  Vec3 Moment_Components{};       // magnetic moment Mx, My, Mz
  Vec3 Position_Std{};
  Vec3 Moment_Std{};
  Vec3 Position_Multiplier{};
  Vec3 Moment_Multiplier{};
  Vec3i Position_Codes{};
  Vec3i Moment_Codes{};
  float Occ = 0.0f;  // occupancy (the readers weight it by the multiplicity)
  float Occ_Std = 0.0f;
  float Occ_Multiplier = 0.0f;
  int Occ_Code = 0;
  // How far the occupancy as the file writes it may lie from Occ, weighted
  // as Occ: its distance from the fraction it stands for, else half a unit
  // of its last decimal; 0 for an occupancy not written or exact as
  // written (the readers of CIF and TNV files set it).
  float Occ_Rounding = 0.0f;
  float Biso = 0.0f;  // isotropic B
  float Biso_Std = 0.0f;
  float Biso_Multiplier = 0.0f;
  int Biso_Code = 0;
  std::string Aniso_Kind = "none";     // 4: "u_ij", "b_ij", "beta" or "none"
  std::string Thermal_Type = "isotr";  // 5: "isotr" or "aniso"
  Adp6 Aniso{};                        // 11, 22, 33, 12, 13, 23 of the kind Aniso_Kind names
  Adp6 Aniso_Std{};
  float Ueq = 0.0f;  // isotropic or equivalent isotropic U
  Adp6 Aniso_Multiplier{};
  std::array<int, 6> Aniso_Codes{};
  float Charge = 0.0f;                       // formal charge (oxidation state)
  float Moment = 0.0f;                       // magnitude of the magnetic moment
  std::array<int, Num_Aux_Ints> Aux_Ints{};  // [0] species number, [1] magnetic form-factor entry
  int Aux_Num = 0;
  std::array<float, Num_Aux_Reals> Aux_Reals{};  // [0] occupancy factor, [1] its deviation, ...
  std::array<float, Num_Aux_Reals> Aux_Reals_2{};
  std::array<int, Num_Aux_Reals> Aux_Ints_2{};
  std::string Info = "None";  // 80: free text of the atom

  // Every field has its initializer above; a constructor of the record's
  // own builds a new one (a vector resized, Atom_Type{}) from them alone,
  // without zero-filling it first, its default texts written in place.
  [[gnu::flatten]] Atom_Type() {}

  // Names of other subsystems for the same fields.
  Vec3& X() { return Position; }
  const Vec3& X() const { return Position; }
  Vec3& X_Std() { return Position_Std; }
  const Vec3& X_Std() const { return Position_Std; }
  Vec3& X_std() { return Position_Std; }
  const Vec3& X_std() const { return Position_Std; }
  Vec3& X_Mult() { return Position_Multiplier; }
  const Vec3& X_Mult() const { return Position_Multiplier; }
  Vec3i& X_Code() { return Position_Codes; }
  const Vec3i& X_Code() const { return Position_Codes; }
  bool& Is_Active() { return Active; }
  const bool& Is_Active() const { return Active; }
  Vec3& M_xyz() { return Moment_Components; }
  const Vec3& M_xyz() const { return Moment_Components; }
  Vec3& M_xyz_Std() { return Moment_Std; }
  const Vec3& M_xyz_Std() const { return Moment_Std; }
  float& Occ_std() { return Occ_Std; }
  const float& Occ_std() const { return Occ_Std; }
  float& Occ_Mult() { return Occ_Multiplier; }
  const float& Occ_Mult() const { return Occ_Multiplier; }
  float& Biso_std() { return Biso_Std; }
  const float& Biso_std() const { return Biso_Std; }
  float& Biso_Mult() { return Biso_Multiplier; }
  const float& Biso_Mult() const { return Biso_Multiplier; }
  std::string& U_Kind() { return Aniso_Kind; }
  const std::string& U_Kind() const { return Aniso_Kind; }
  Adp6& U() { return Aniso; }
  const Adp6& U() const { return Aniso; }
  Adp6& U_Std() { return Aniso_Std; }
  const Adp6& U_Std() const { return Aniso_Std; }
  Adp6& U_std() { return Aniso_Std; }
  const Adp6& U_std() const { return Aniso_Std; }
  Adp6& U_Mult() { return Aniso_Multiplier; }
  const Adp6& U_Mult() const { return Aniso_Multiplier; }
  std::array<int, 6>& U_Code() { return Aniso_Codes; }
  const std::array<int, 6>& U_Code() const { return Aniso_Codes; }
  std::array<int, Num_Aux_Ints>& Aux_Int() { return Aux_Ints; }
  const std::array<int, Num_Aux_Ints>& Aux_Int() const { return Aux_Ints; }
  std::array<int, Num_Aux_Ints>& Indices() { return Aux_Ints; }
  const std::array<int, Num_Aux_Ints>& Indices() const { return Aux_Ints; }
  std::array<float, Num_Aux_Reals>& Aux_Real() { return Aux_Reals; }
  const std::array<float, Num_Aux_Reals>& Aux_Real() const { return Aux_Reals; }
};

// A counted list of atoms. A declared list has N_Atoms 0 and no atoms.
struct Atom_List_Type {
  int N_Atoms = 0;               // may be negative, or stale after Deallocate_Atom_List
  std::vector<Atom_Type> Atoms;  // atom 1 is Atoms[0]; empty until allocated

  int& Natoms() { return N_Atoms; }
  const int& Natoms() const { return N_Atoms; }
  std::vector<Atom_Type>& Atom() { return Atoms; }
  const std::vector<Atom_Type>& Atom() const { return Atoms; }
};

// The number of atoms an operation visits: N_Atoms, but no more than the
// atoms held and never below 0.
int Atoms_Held(const Atom_List_Type& list);

// Whether site occupancies that sum to `occupancy` fill at most one site:
// at most 1 plus the allowance of their written digits (their
// Occ_Rounding as site occupancies, summed alike) and the slack of the
// single-precision weights.
inline bool Fits_One_Site(double occupancy, double allowance) {
  return occupancy <= 1.0 + std::fabs(allowance) + 1.0e-5;
}

// Every field to its default: blank label and symbols, Site_Letter ".",
// Active true, every number 0, Aniso_Kind "none", Thermal_Type "isotr",
// Info "None". Reads nothing of the former content.
void Init_Atom_Type(Atom_Type& atom);

// N_Atoms = n (also when 0 or negative), the former atoms released and
// max(n, 0) atoms at their defaults made. When the storage cannot be
// obtained the list holds no atoms, N_Atoms is 0 and *status (when given)
// -1; otherwise *status is 0.
void Allocate_Atom_List(int n, Atom_List_Type& list, int* status = nullptr);
inline void Allocate_Atom_List(int n, Atom_List_Type& list, int& status) {
  Allocate_Atom_List(n, list, &status);
}
// Releases the atoms; N_Atoms keeps its value.
void Deallocate_Atom_List(Atom_List_Type& list);

// ============================================================================
// Atoms of the unit cell
// ============================================================================

inline constexpr int Cell_Aux_Reals = 10;

// The atoms of a unit cell in columns (N the atoms allocated for, L the
// per-atom list length, both fixed by Allocate_Atoms_Cell), with the
// neighbour lists the distance search without symmetry fills: per atom its
// neighbour count (Atom_Words), the indices of its neighbours (List_Words_1),
// their distances (List_Words_2) and translations (List_Vectors), and the
// distinct distances of the cell (Spare_Value of them in Pair_Words, with
// their label-pair keys in Pair_Labels).
//
// The five L-sized arrays hold no storage until Allocate_Neighbour_Lists is
// called: with a distance limit of 0, L = N and they would take N^2 entries
// each, which only that search needs. Allocate_Atoms_Cell records their
// shape (List_Length x List_Atoms) and the accessor gives them it.
struct Atoms_Cell_Type {
  int N_Atoms = 0;                                           // atoms in the cell
  std::vector<std::string> Labels;                           // N, 20 characters each
  std::vector<Vec3> Positions;                               // N fractional positions
  std::vector<float> Charges;                                // N
  std::vector<float> Moments;                                // N moment magnitudes
  std::vector<std::array<float, Cell_Aux_Reals>> Aux_Reals;  // N x 10 spare reals
  std::vector<int> Atom_Words;                               // N neighbour counts
  Matrix<int> List_Words_1;              // (L, N): (j, i) index of neighbour j of atom i
  Matrix<float> List_Words_2;            // (L, N): its distance
  Matrix<Vec3> List_Vectors;             // (L, N): its lattice translation
  int Spare_Value = 0;                   // number of distinct distances
  std::vector<float> Pair_Words;         // L*N distinct distances
  std::vector<std::string> Pair_Labels;  // L*N pair keys, 20 characters each

  // Recorded shape of the five L-sized arrays (storage at first use).
  int List_Length = 0;           // L
  int List_Atoms = 0;            // N
  bool Lists_Allocated = false;  // the five hold their storage

  // Names of other subsystems for the same fields.
  int& N() { return N_Atoms; }
  const int& N() const { return N_Atoms; }
  std::vector<std::string>& Cell_Labels() { return Labels; }
  const std::vector<std::string>& Cell_Labels() const { return Labels; }
  std::vector<Vec3>& Cell_Positions() { return Positions; }
  const std::vector<Vec3>& Cell_Positions() const { return Positions; }
  std::vector<float>& Cell_Charges() { return Charges; }
  const std::vector<float>& Cell_Charges() const { return Charges; }
};

// Per-atom list length for n atoms and a distance limit d (angstrom):
// max(n, nint(((0.74048 q) q) q)) with q = d / 1.1, in single precision.
// d = 0 gives n.
int Atoms_Cell_List_Length(int n, float d);

// N = atoms.N_Atoms x multiplicity (the asymmetric atoms times the general
// multiplicity), L = Atoms_Cell_List_Length(N, d). Gives the N-sized arrays
// room for N atoms, records the shape L x N of the five list arrays, sets
// N_Atoms = N and clears everything (texts blank, numbers 0). An array that
// already holds room for N (a list shape that already covers L x N) keeps
// its size; one too small is made anew. A negative N gives extents of 0.
void Allocate_Atoms_Cell(const Atom_List_Type& atoms, int multiplicity, float d,
                         Atoms_Cell_Type& cell);
// The same from an atom count.
void Allocate_Atoms_Cell(int n_atoms, int multiplicity, float d, Atoms_Cell_Type& cell);
// Releases every array; N_Atoms and Spare_Value keep their values.
void Deallocate_Atoms_Cell(Atoms_Cell_Type& cell);
// Gives the five L-sized arrays their storage at the recorded shape, cleared
// (does nothing when they hold it already). Called by their writer before it
// fills them.
void Allocate_Neighbour_Lists(Atoms_Cell_Type& cell);

// ============================================================================
// Equivalent positions
// ============================================================================

// One atom with its equivalent positions: label k belongs to position k.
struct Atom_Equiv_Type {
  int Mult = 0;                     // positions held
  std::string Chem_Symbol;          // 2
  std::vector<std::string> Labels;  // Mult labels, 20 characters each
  std::vector<Vec3> Positions;      // Mult fractional positions
};

struct Atom_Equiv_List_Type {
  int N_Atoms = 0;
  std::vector<Atom_Equiv_Type> Atoms;
};

// ============================================================================
// Label pairs
//
// The base of a label is the part before its first "_" ("Fe1" of "Fe1_2").
// A pair text holds two names of four characters.
// ============================================================================

// 8 characters: the first four of label1 (its base, when it has a "_"),
// then the first four of label2 (or its base, cut to 4). A base of label1
// longer than four characters runs on into characters 5-8 where label2
// places nothing.
std::string Get_Label_Pair(std::string_view label1, std::string_view label2);
// True when both labels have a "_" and their bases, cut and padded to four
// characters, equal the two halves of the pair in either order; characters
// past the end of the pair count as blanks.
bool Match_Label_Pair(std::string_view label1, std::string_view label2, std::string_view pair);

// ============================================================================
// Atom list forms and expansion
// ============================================================================

// All atoms of the cell from an asymmetric unit: each active atom (in list
// order) followed by its new images in operator order, under every operator
// (Conventional) or under those without centring translation (a primitive
// cell). Images that differ by a lattice translation are one atom, whose Occ
// is the atom's Occ times the number of operators that map the atom onto it.
// Image 1 is the atom at its position reduced into [0, 1); image k > 1 is
// labelled "<label>_<k>" (the label cut so that the suffix stays within 20
// characters), active, with Mult 1. Whatever Cell_Atoms held is released;
// when the storage cannot be obtained it is left empty.
void Expand_Atoms_In_Cell(const Space_Group_Type& Group, const Atom_List_Type& Atoms,
                          Atom_List_Type& Cell_Atoms, bool Conventional);
// Target becomes an independent copy of Source (N_Atoms included).
void Copy_Atom_List(const Atom_List_Type& Source, Atom_List_Type& Target);
// Atom i of List takes label, position, charge, moment and the first ten
// Aux_Reals of cell atom i, Chem_Symbol from the label ("O1_2" gives "O",
// "FE1" "Fe"), Occ 1, Biso 0, Mult 1, Z 0; List.N_Atoms = Cell.N_Atoms.
// Clears the error state; when List holds fewer atoms than the cell, sets it
// and writes nothing.
void Copy_Atoms_Cell_To_Atom_List(const Atoms_Cell_Type& Cell, Atom_List_Type& List);
// Labels, positions and the first ten Aux_Reals of the atoms into the
// columns of Cell; Cell.N_Atoms = List.N_Atoms. Clears the error state; when
// Cell has room for fewer atoms, sets it and writes nothing.
void Copy_Atom_List_To_Atoms_Cell(const Atom_List_Type& List, Atoms_Cell_Type& Cell);
// Ueq of every atom whose Thermal_Type is "aniso", from its Aniso values
// taken as U, B or beta by Aniso_Kind ("u_ij", "b_ij", "beta"); the other
// atoms keep their Ueq.
void Calc_Atom_List_Ueq(const Cell_Type& Unit_Cell, Atom_List_Type& List);

// ============================================================================
// Equivalent positions
// ============================================================================

// Writes, for every atom in order, its positions into entries 1.. of the
// Labels, Positions, Charges and Moments of Atoms_Cell (labels "<label>_<k>"),
// sets the atom's Mult to their number and Atoms_Cell.N_Atoms to the total.
// The first position of an atom is its Position as stored; the others are
// the new images, reduced into the cell, of the operators of the
// conventional cell (Conventional) or of a primitive cell, images that
// differ by a lattice translation counting once. With Print, the list goes
// to Unit. Clears the error state; when Atoms_Cell has room for fewer
// positions, sets it and writes and prints nothing.
void Set_Atoms_Cell(std::ostream& Unit, bool Print, bool Conventional,
                    const Space_Group_Type& Group, Atom_List_Type& Atom_List,
                    Atoms_Cell_Type& Atoms_Cell);
// Every atom with its positions in the conventional cell (the first its
// Position reduced into the cell), labels "<label>_<k>"; listed with their
// Cartesian coordinates on *Unit when given. Replaces Equiv_List.
void Set_Atom_Equiv_List(const Space_Group_Type& Group, const Cell_Type& Cell,
                         const Atom_List_Type& Atom_List, Atom_Equiv_List_Type& Equiv_List,
                         std::ostream* Unit = nullptr);

// ============================================================================
// Atom report
// ============================================================================

// The atoms table in the basic (Mode 0), charge (1) or magnetic (2) layout
// (no rows for another mode), then, when an atom has Thermal_Type "aniso",
// its anisotropic values with their conversions and, when a cell is given,
// the principal axes of the ellipsoid.
void Write_Atom_List_Info(const Atom_List_Type& Atom_List, int Mode = 0,
                          std::ostream& Unit = std::cout, const Cell_Type* Cell = nullptr);

// ============================================================================
// Binary storage
//
// Sequential unformatted records on a binary stream that the caller opened
// and positions: a count record (4 bytes), then one record of 639 bytes per
// atom. Site_Letter and the moment groups are not stored.
// ============================================================================

inline constexpr std::size_t Atom_Binary_Record_Length = 639;
// Counts above this are refused by the reader before anything is allocated.
inline constexpr int Max_Binary_Atoms = 1'000'000;

// Writes the count (the atoms written, when N_Atoms passes those held) and
// one record per atom held. A failed write leaves the stream failed.
void Write_Atom_List_Binary(const Atom_List_Type& Atom_List, std::ostream& Unit);
// Reads one stored list: Ok false at the first missing, short or badly
// framed record, the atoms read so far kept and N_Atoms their number (the
// memory taken grows with the records the stream holds, not with the count
// it states). A count of 0 leaves the atoms as
// they were; a count above Max_Binary_Atoms (or one whose storage cannot be
// obtained) gives N_Atoms 0, no atoms and Ok false.
void Read_Atom_List_Binary(Atom_List_Type& Atom_List, std::istream& Unit, bool& Ok);

// ============================================================================
// Symmetry codes of site tensors
// ============================================================================

inline constexpr int Max_Stabiliser_Order = 48;

// Imposes the site symmetry of Position on the six tensor values (11, 22,
// 33, 12, 13, 23): components tied by the stabiliser share a code and take
// their multiplier times the value of the component they follow, components
// forced to zero get code 0 and value 0, and a component to be refined
// (|multiplier| > 0.01 on entry) without a code takes the next code number
// of Code_Counter. The stabiliser is the first Order operators of Operators
// (operator numbers from 1) when both are given, that of Get_Site_Stabiliser
// otherwise. With Unit, the codes, the pattern and the summed test tensor
// are listed. Clears the error state; an Order beyond the operators given
// (or beyond 48) or an operator number outside the group's list sets it and
// changes nothing.
void Get_Tensor_Constraints(const Vec3& Position, Adp6& Values, const Space_Group_Type& Group,
                            int& Code_Counter, std::array<int, 6>& Codes, Adp6& Multipliers,
                            std::optional<int> Order = std::nullopt,
                            std::span<const int> Operators = {}, std::ostream* Unit = nullptr);

// ============================================================================
// Merging peaks into an atom list
// ============================================================================

// A peak: fractional x, y, z and a value (the new atom's Occ).
using Peak_Type = std::array<float, 4>;

// The atoms that a peak reproduces, up to symmetry and lattice translation,
// within 0.25 angstrom (each carrying the number of its last matching peak
// in Chem_Symbol), then the other atoms, then one atom "Pk_<k>" per peak that
// reproduces no atom. Merged_List is replaced.
void Merge_Peaks_With_Atoms(const Cell_Type& Cell, const Atom_List_Type& Atom_List, int N_Peaks,
                            std::span<const Peak_Type> Peaks, const Space_Group_Type& Group,
                            Atom_List_Type& Merged_List);

// ============================================================================
// Extended atom records
// ============================================================================

// A larger atom record: the atomic fields of Atom_Type without the moment
// groups, and blocks of spare values that no operation gives a meaning.
struct Extended_Atom_Type {
  std::string Label;              // 20
  std::string Symbol;             // 4
  std::string Site_Letter = ".";  // 1
  bool Active = true;
  int Z = 0;
  int Mult = 1;
  Vec3 Position{};
  Vec3 Position_Std{};
  Vec3 Position_Multiplier{};
  Vec3i Position_Codes{};
  float Occ = 0.0f;
  float Occ_Std = 0.0f;
  float Occ_Multiplier = 0.0f;
  int Occ_Code = 0;
  float Biso = 0.0f;
  float Biso_Std = 0.0f;
  float Biso_Multiplier = 0.0f;
  int Biso_Code = 0;
  std::string Aniso_Kind = "none";     // 4
  std::string Thermal_Type = "isotr";  // 5
  Adp6 Aniso{};
  Adp6 Aniso_Std{};
  float Ueq = 0.0f;
  Adp6 Aniso_Multiplier{};
  std::array<int, 6> Aniso_Codes{};
  float Charge = 0.0f;
  float Moment = 0.0f;
  std::array<int, Num_Aux_Ints> Aux_Ints{};
  int Aux_Num = 0;
  std::array<float, Num_Aux_Reals> Aux_Reals{};
  std::array<float, 50> Spare_Words{};  // kept by Init_Extended_Atom_Type
  std::string Spare_Text;               // 40
  int Spare_Count = 0;
  std::array<int, 12> Spare_Ints_12{};
  std::array<float, 180> Real_Block_1{};
  std::array<int, 36> Int_Block_1{};
  std::array<float, 180> Real_Block_2{};
  std::array<int, 36> Int_Block_2{};
  std::array<int, 48> Word_Block{};
  std::array<float, 432> Real_Block_3{};
  std::array<int, 144> Int_Block_3{};
  std::string Block_Kind = "none";  // 4
  std::string Block_Flag;           // 1
  std::array<float, Num_Aux_Reals> Spare_Reals{};
};

// Three header values of an extended list; the third is a real.
struct Extended_List_Parameters {
  int First = 0;
  int Second = 0;
  float Third = 1.0f;
};

struct Extended_Atom_List_Type {
  int N_Atoms = 0;
  bool Option_Set = false;  // true when the allocator was given a value
  int Option_Value = 0;
  Extended_List_Parameters Parameters;
  std::vector<Extended_Atom_Type> Atoms;
};

// Every field to its default (Mult 1); Spare_Words keep their values.
void Init_Extended_Atom_Type(Extended_Atom_Type& atom);
// N_Atoms = n, header to its defaults (then the value and parameters when
// given), max(n, 0) records at their defaults.
void Allocate_Extended_Atom_List(int n, Extended_Atom_List_Type& list,
                                 std::optional<int> value = std::nullopt,
                                 const Extended_List_Parameters* parameters = nullptr);
// Releases the records; the header keeps its values.
void Deallocate_Extended_Atom_List(Extended_Atom_List_Type& list);

}  // namespace TNVL_Atom_TypeDef
