// TNVL_Molecular_Crystals: crystals of free atoms and molecules.
//
// A molecular crystal is a cell, a space group, a list of free atoms and a
// list of molecules. A molecule keeps its atoms in its own coordinate
// description (Cartesian, fractional, spherical or Z-matrix) and, once it is
// placed in the crystal, a centre (fractional) and three orientation angles,
// with optional rigid-body T, L and S tensors. The module converts a
// molecule among its four descriptions, chooses a Z-matrix connectivity from
// distances, orders a molecule on three reference atoms and puts it into
// their frame, reads MOLE, MOLEX and free-atom blocks, turns molecules and
// whole crystals into plain atom lists in fractional coordinates, counts
// empirical formulas and writes reports.
//
// Conventions. Cartesian coordinates are in angstrom in the molecule's own
// orthonormal frame; spherical coordinates are (r, theta, phi), theta from
// +z and phi from +x towards +y, in degrees; a Z-matrix atom k holds its
// distance to N1, its bond angle k-N1-N2 and its torsion k-N1-N2-N3 (all
// partners earlier atoms), the torsion P-A-B-C positive when
// (P - A).((B - A) x (C - B)) > 0. A 3x3 matrix m has m[i][j] in row i and
// column j and acts on column vectors. Texts are std::string without
// trailing blanks, their declared width applied where they are cut.
// Atom 1 of a molecule is element [0] of every per-atom array; the atom
// numbers a molecule stores (Atom_Conn) and the numbers in messages count
// from 1.
//
// Optional result molecule. The conversions and the reference-frame
// operations take an optional output molecule: it is reset first, the work
// is done on a full copy of the input, and the result goes into the output
// when one is given (the input then stays as it was) or back into the input.
//
// Errors. The module keeps one error state, a flag and a message of at most
// 150 characters. Only the MOLE-block readers and Fix_Reference (so also
// Fix_Orient_Cartesian and the fractional-to-Cartesian conversion of a
// molecule not placed in the crystal) clear it on entry; every other
// operation only sets it on failure, and the chained conversions judge each
// step by the flag. So reset it before a call whose outcome is read from it.
// The error state and the work storage are module data: use the module from
// one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "math/math_types.h"
#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Molecular_Crystals {

using TNVL_Atom_TypeDef::Atom_List_Type;
using TNVL_Atom_TypeDef::Atom_Type;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Crystallographic_Symmetry::Space_Group_Type;
using TNVL_Math::Mat3;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3i;

// ============================================================================
// Error state
// ============================================================================

inline constexpr std::size_t Molecular_Crystals_Message_Length = 150;

inline bool Molecular_Crystals_Error_Flag = false;
// The last failure, without trailing blanks, at most 150 characters.
inline std::string Molecular_Crystals_Error_Message;

// Flag false, message blank.
void Reset_Molecular_Crystals_Error();
// Flag true; the message stored without trailing blanks, cut to 150
// characters. For the operations of the module that report a failure.
void Set_Molecular_Crystals_Error(std::string_view message);

// ============================================================================
// Records
// ============================================================================

// Declared widths of the text fields.
inline constexpr std::size_t Molecule_Name_Length = 80;
inline constexpr std::size_t Molecule_Header_Name_Length = 20;  // a name read from a header
inline constexpr std::size_t Atom_Label_Length = 20;
inline constexpr std::size_t Atom_Symbol_Length = 4;
inline constexpr std::size_t Aux_List_Length = 10;

using Tensor6 = std::array<float, 6>;   // 11, 22, 33, 12, 13, 23
using Codes6 = std::array<int, 6>;
using Aux_List = std::array<int, Aux_List_Length>;

// One molecule. Every per-atom array holds exactly N_Atoms elements (none
// when N_Atoms is 0); they are sized together by Init_Molecule_Type and
// copied together with the molecule, and an atom that moves moves in all of
// them.
struct Molecule_Type {
  std::string Molecule_Name;     // 80
  int N_Atoms = 0;
  bool In_Crystal = false;         // Centre and Orient_Angles place it in the crystal
  bool Has_Orient_Matrix = false;  // Orient_Matrix is the matrix of Orient_Angles
  bool Has_Connectivity = false;   // every atom has a usable Atom_Conn
  std::string Angles_Type;       // 1: "E" Euler angles, otherwise polar angles ("P")
  std::string Coordinates_Type;  // 1: "C", "F", "S" or "Z"; blank when not given
  std::string TLS_Flags;         // 3: "T", "L", "S" in positions 1, 2, 3 when given
  Vec3 Centre{};                 // fractional
  Vec3 Centre_Mult{};            // refinement codes as written
  Vec3i Centre_Code{};
  Vec3 Orient_Angles{};          // degrees: Euler alpha, beta, gamma or polar Phi, Theta, Chi
  Vec3 Orient_Mult{};
  Vec3i Orient_Code{};
  Tensor6 T_Tensor{};
  Tensor6 T_Mult{};
  Codes6 T_Code{};
  Tensor6 L_Tensor{};
  Tensor6 L_Mult{};
  Codes6 L_Code{};
  Mat3 S_Tensor{};               // [i][j] holds S(i+1)(j+1)
  Mat3 S_Mult{};
  Mat3i S_Code{};
  Mat3 Orient_Matrix{};          // molecule frame to the crystal's orthonormal frame

  // Per-atom arrays, element [i] for atom i + 1.
  std::vector<std::string> Atom_Label;   // 20
  std::vector<std::string> Atom_Symbol;  // 4: chemical or scattering symbol
  std::vector<int> Atom_Z;
  std::vector<std::array<int, 2>> Atom_Aux_Pair;
  std::vector<Vec3> Atom_Coor;           // in the kind Coordinates_Type names
  std::vector<Vec3> Atom_Coor_Mult;
  std::vector<Vec3i> Atom_Coor_Code;
  std::vector<float> Atom_Biso;
  std::vector<float> Atom_Biso_Mult;
  std::vector<int> Atom_Biso_Code;
  std::vector<float> Atom_Occ;
  std::vector<float> Atom_Occ_Mult;
  std::vector<int> Atom_Occ_Code;
  std::vector<int> Atom_Aux_Int;
  std::vector<Aux_List> Atom_Aux_List1;
  std::vector<Aux_List> Atom_Aux_List2;
  std::vector<Vec3i> Atom_Conn;          // N1, N2, N3 (0: no partner)

  // The name the structure-file writers give the angle convention.
  std::string& Angle_Type() { return Angles_Type; }
  const std::string& Angle_Type() const { return Angles_Type; }
};

// A crystal of free atoms and molecules.
struct Molecular_Crystal_Type {
  int N_Free = 0;
  int N_Mol = 0;
  Cell_Type Cell;
  Space_Group_Type Space_Group;
  std::vector<Atom_Type> Free_Atoms;      // N_Free atoms
  std::vector<Molecule_Type> Molecules;   // N_Mol molecules
};

// Every field to its default (blank texts, zeros, flags false, no atoms);
// with a count above 0 every per-atom array is sized for that many atoms
// (blank texts, zeros).
void Init_Molecule_Type(Molecule_Type& molecule, int count = 0);

// Every field to its default (no free atoms, no molecules, a zero cell and
// an empty group); with counts above 0 that many molecules without atoms
// and that many free atoms at the Init_Atom_Type defaults.
void Init_Molecular_Crystal(Molecular_Crystal_Type& crystal, int n_free = 0, int n_mol = 0);

// ============================================================================
// Orientation matrix and reference frame
// ============================================================================

// The rotation Rz(p) Ry(Theta) Rz(c) of the orientation angles, with p = Phi
// and c = Chi for polar angles, p = Phi + 90 and c = Chi - 90 for Euler
// angles (code "E", upper case only), which is Rz(alpha) Rx(-beta)
// Rz(gamma). Never fails.
Mat3 Get_Orient_Matrix(std::string_view code, float Phi, float Theta, float Chi);

// Reorders the atoms so that the origin atom comes first, the X-axis atom
// second and the XY-plane atom third, the others following in their former
// order; with Has_Connectivity the Atom_Conn numbers follow their atoms.
// Clears the error state. Failures: "The atom defining origin and X axis is
// the same", "The atom defining the Plane XY is equal to the origin or that
// define the X axis", "Error in Fix_Reference: atom number out of range" (a
// number below 1, or above N_Atoms where it asks for a move), and, with a
// new molecule and no atoms, "Error in Fix_Reference: The optional variable
// was not dimensioned!".
void Fix_Reference(Molecule_Type& molecule, Molecule_Type* new_molecule = nullptr,
                   int origin_atom = 1, int x_axis_atom = 2, int xy_plane_atom = 3);

// Fix_Reference, then the coordinates (taken as Cartesian) in the frame of
// the three reference atoms: atom 1 at the origin, atom 2 on +x, atom 3 in
// the xy plane with y >= 0. A single atom goes to the origin; without a
// third atom, or with one on the line of atoms 1 and 2 (within 1.0e-4 A),
// z is e1 x the Cartesian axis least parallel to e1. Axes, when given,
// receives the new axes as its columns. Fails with Fix_Reference's messages
// and "Error in Fix_Orient_Cartesian: the origin and X-axis atoms coincide"
// (atoms 1 and 2 closer than 1.0e-4 A), the molecule unchanged.
void Fix_Orient_Cartesian(Molecule_Type& molecule, Molecule_Type* new_molecule = nullptr,
                          int origin_atom = 1, int x_axis_atom = 2, int xy_plane_atom = 3,
                          Mat3* axes = nullptr);

// ============================================================================
// Cartesian, fractional and spherical conversions
// ============================================================================
//
// Each tests the kind of the input (exact upper-case letter) and N_Atoms,
// converts a full copy and delivers it. A placed molecule (In_Crystal) maps
// its Cartesian coordinates c to fractional ones by Orth_Cr_cel (M c) +
// Centre, M the stored Orient_Matrix when Has_Orient_Matrix, else computed
// from the angles and stored. Fractional_to_Cartesian of a molecule not
// placed takes Cr_Orth_cel x and then Fix_Orient_Cartesian on atoms 1, 2, 3.
// The composite conversions replace a failed step's message with their own
// "(I)" or "(II)" message.

void Cartesian_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell,
                             Molecule_Type* out = nullptr);
void Cartesian_to_Spherical(Molecule_Type& molecule, Molecule_Type* out = nullptr);
void Fractional_to_Cartesian(Molecule_Type& molecule, const Cell_Type& cell,
                             Molecule_Type* out = nullptr);
void Fractional_to_Spherical(Molecule_Type& molecule, const Cell_Type& cell,
                             Molecule_Type* out = nullptr);
void Spherical_to_Cartesian(Molecule_Type& molecule, Molecule_Type* out = nullptr);
void Spherical_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell,
                             Molecule_Type* out = nullptr);

// ============================================================================
// Z-matrix conversions
// ============================================================================

// The position of an atom from its distance, angle and torsion (values) to
// the partners A, B and C; partners that fix no frame give a position on
// the line from A (never a division by zero).
void Zmatrix_Atom_to_Cartesian(const Vec3& values, Vec3& position, const Vec3& A, const Vec3& B,
                               const Vec3& C);
// The distance, angle and torsion of the position to A, B and C; a torsion
// within 0.001 of -180 is 180.
void Cartesian_Atom_to_Zmatrix(Vec3& values, const Vec3& position, const Vec3& A, const Vec3& B,
                               const Vec3& C);

// Z-matrix to Cartesian: atom 1 at the origin, atom 2 on +x, atom 3 in the xy
// plane, atom k from its partners. Fails on the kind, no atoms, and an atom
// from 4 on whose N1, N2 or N3 is 0 or not below its number, or whose
// partners lie on a line: "Error in Zmatrix_to_Cartesian: the connectivity
// is wrong for atom: " + label; the molecule is then unchanged.
void Zmatrix_to_Cartesian(Molecule_Type& molecule, Molecule_Type* out = nullptr);

// Cartesian to Z-matrix, computing the connectivity (Connectivity, with dmin
// and dmax when given) into the input molecule when it has none. A placed
// molecule gets the orientation of the Z-matrix frame and, with a cell, the
// centre of its first atom; without a cell its first atom must stand at the
// origin. Fails on the kind, no atoms, fewer than three atoms, a wrong
// connectivity ("Error in Cartesian_to_Zmatrix: the connectivity is wrong",
// or "... is wrong for atom: " + label for an atom whose partners are not
// three distinct earlier atoms, or a placed molecule whose atoms 1 and 2
// coincide), and the first-atom rule.
void Cartesian_to_Zmatrix(Molecule_Type& molecule, Molecule_Type* out = nullptr,
                          const Cell_Type* cell = nullptr, std::optional<float> dmin = std::nullopt,
                          std::optional<float> dmax = std::nullopt);

void Fractional_to_Zmatrix(Molecule_Type& molecule, const Cell_Type& cell,
                           Molecule_Type* out = nullptr);
void Spherical_to_Zmatrix(Molecule_Type& molecule, Molecule_Type* out = nullptr,
                          const Cell_Type* cell = nullptr);
// Runs both of its steps (the second only on what the first made Cartesian)
// and delivers whatever they leave; the flag and message of a failed step
// stand.
void Zmatrix_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell,
                           Molecule_Type* out = nullptr);
void Zmatrix_to_Spherical(Molecule_Type& molecule, Molecule_Type* out = nullptr);

// ============================================================================
// Connectivity
// ============================================================================

// Chooses N1, N2, N3 of every atom of a Cartesian molecule from its bonded
// pairs (distance within [dmin, dmax], not both hydrogen), the nearest
// earlier atom preferred, renumbering the atoms first when some atom after
// the first is bonded to no earlier one (the order of the bonded pairs,
// then the atoms in no pair). Has_Connectivity is not touched. Failures:
// "Error in Connectivity: the input molecule is not in Cartesian
// coordinates", "Error in Connectivity: Some Index are zeros" (an atom
// without a bonded earlier atom; a renumbering stays).
void Connectivity(Molecule_Type& molecule, std::optional<float> dmin = std::nullopt,
                  std::optional<float> dmax = std::nullopt);

// ============================================================================
// MOLE block readers
// ============================================================================

// Reads one MOLE or MOLEX block from lines first..last (counted from 1): the
// header "MOLE[X] N_Atoms Name Type", for MOLEX the position, code and
// tensor lines, then N_Atoms atom lines, each optionally ending in VARY and
// followed by its codes line. Lines beginning with "!" and blank lines
// after the header are passed over, and everything from a "!" on is a
// comment. A line read from the header on that holds more than 150
// characters besides its leading blanks and its comment is refused with
// " => Error! Line <n> is longer than 150 characters", n its index in lines.
// Clears the error state; on return first is the last line read.
void Read_Molecule_Lines(std::span<const std::string> lines, int& first, int last,
                         Molecule_Type& molecule);

// The same block read from the stream's next lines (a Z-matrix torsion is
// brought into (-180, 180] once); the stream stands after the last line read.
// The line number of a refused line counts the lines from the stream's
// position on entry.
void Read_Molecule_File(std::istream& in, Molecule_Type& molecule);

// Reads an ATOM block of free atoms ("ATOM n" then n atom lines "label type
// x y z [Biso [Occ]] [VARY]", a VARY line followed by its codes line) into
// the caller's atoms; count is the announced number of atoms. Clears the
// error state; a count beyond the atoms given fails with "Too many free atoms
// for the array given" and nothing is read (count 0). The ATOM line, an atom
// line or a codes line holding more than 80 characters besides its leading
// blanks is refused with " => Error! Line <n> is longer than 80 characters",
// n counted from the stream's position on entry.
void Read_Free_Atoms(std::istream& in, std::span<Atom_Type> atoms, int& count);

// ============================================================================
// Molecular crystal to atom list
// ============================================================================

// One atom per molecule atom, after converting a copy of the molecule to the
// kind the code names (its first non-blank character: "C", "F", "S" or "Z";
// "F" when absent; any other letter converts nothing). A conversion through
// fractional coordinates without a cell fails with "You need the Cell_Type
// on this routine"; a failed conversion leaves the list empty.
void Molecule_to_Atom_List(const Molecule_Type& molecule, Atom_List_Type& list,
                           std::optional<std::string_view> code = std::nullopt,
                           const Cell_Type* cell = nullptr);

// The free atoms, then the atoms of every placed molecule in fractional
// coordinates. A failed molecule ends the list: N_Atoms counts the atoms
// filled before it.
void Molecular_Crystal_to_Atom_List(const Molecular_Crystal_Type& crystal, Atom_List_Type& list);

// ============================================================================
// Empirical formula
// ============================================================================

// The formula of the atoms, elements in the order of the element table
// (increasing Z, then ZE and D), each symbol followed by its count ("H2O1",
// a count beyond five digits written "*****"), cut to formula_length
// characters; its weight from the table, 0 when there is no formula. The
// atom list counts each Chem_Symbol, the crystal its free atoms' Chem_Symbol
// and the first two characters of its molecules' Atom_Symbol, the molecule
// Get_Chem_Symbol of each Atom_Symbol. Symbols that name no element are
// left out.
void Get_Empirical_Formula(const Atom_List_Type& atoms, std::string& formula,
                           float* weight = nullptr,
                           std::size_t formula_length = std::string::npos);
void Get_Empirical_Formula(const Molecular_Crystal_Type& crystal, std::string& formula,
                           float* weight = nullptr,
                           std::size_t formula_length = std::string::npos);
void Get_Empirical_Formula(const Molecule_Type& molecule, std::string& formula,
                           float* weight = nullptr,
                           std::size_t formula_length = std::string::npos);

// ============================================================================
// Reports
// ============================================================================

// A table of the first n atoms (n printed as the count; at most the atoms
// given are written).
void Write_Free_Atoms_Info(std::span<const Atom_Type> atoms, int n, std::ostream& out = std::cout);
// One molecule: description, placement, tensors, atoms, geometrical centre
// (Cartesian and fractional molecules with atoms) and orientation matrix.
void Write_Molecule_Info(const Molecule_Type& molecule, std::ostream& out = std::cout);
// The whole crystal: title, cell and space-group reports, free atoms and
// molecules.
void Write_Molecular_Crystal_Info(const Molecular_Crystal_Type& crystal,
                                  std::ostream& out = std::cout);

}  // namespace TNVL_Molecular_Crystals
