// TNVL_IO_Formats: magnetic structures.
//
// A magnetic structure is a cell, a magnetic space group
// (Magnetic_Space_Group_Type, symmetry/magnetic_space_groups.h) and atoms
// that carry moments. The group comes from the magnetic database, named by
// its order number or a BNS, OG or UNI symbol (Set_Shubnikov_Group), from
// the lines of a TNV or MRV control file (Read_Magnetic_Space_Group), or
// from the operator loops of a magnetic CIF (Read_MCIF_Structure, which
// orders and checks the operators it read with Complete_MCIF_Space_Group).
// The moment of an atom obeys the symmetry of its site: Get_Moment_Codes and
// Get_Moment_Constraints give its free parameters, refinement codes and
// constrained moment, by averaging a trial moment or by an eigen-analysis.
//
// Refinement codes: the code of a refined value is sign(mu) (10 p + |mu|),
// p its parameter number and mu its multiplier; 0 means not refined.
// Parameter numbers come from a running counter (num_par) that a caller
// passes from atom to atom. Free parameters are named a, b, c, ... in order,
// a component fixed at zero "0".
//
// Part of the module declared in io_formats.h; its conventions hold (texts
// without trailing blanks, the module error state, one thread at a time).
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/io_formats.h"
#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_IO_Formats {

using TNVL_Crystallographic_Symmetry::Magnetic_Space_Group_Type;
using TNVL_Crystallographic_Symmetry::MSym_Oper_Type;

// The most operators a magnetic group read from a file may hold: four times
// those of the largest database group (384, Fm-3m1'). The completion of a
// magnetic CIF group is cubic in the operator count.
inline constexpr int Max_Magnetic_Operators = 1536;

// ============================================================================
// Magnetic groups from the database and from control-file lines
// ============================================================================

// Builds database group n (1..1651) or the first group whose BNS, OG or UNI
// symbol equals the key exactly (case and leading blanks count; "12 abc" is
// number 12), from its BNS general position and lattice translations, and
// delivers it in the setting given ("a,b,c;0,0,0" or blank: the standard
// one; otherwise Setting_Change_MagGroup with setting_option as its
// `inverse`). parent_text: "symbol [number] transformation". mxyz_notation
// writes the moment parts as mx,my,mz. The database is read when it is not
// held whole as read from the current MEROVANE path, and what this operation
// read is freed at return unless keep_database (a database its caller read
// stays). Clears the error state; on failure sets it and leaves the
// group as a new record: " => Error reading the magnetic database: <msg>",
// " => The number of the Shubnikov group: <I4> is illegal!", " => The BNS
// symbol: <key> is illegal! ", " => Inconsistent magnetic database entry for
// the Shubnikov group: <I4>", or the symmetry module's message of a failed
// setting change (its own state stays set too).
void Set_Shubnikov_Group(std::string_view group_key, std::string_view setting,
                         Magnetic_Space_Group_Type& group,
                         std::optional<std::string_view> parent_text = std::nullopt,
                         bool mxyz_notation = false, bool keep_database = false,
                         std::optional<bool> setting_option = std::nullopt);

// A magnetic group from lines n_ini..n_end. kind (any case, leading blanks
// ignored) chooses the form: "tnv" the SHUBNIKOV line ("SHUBNIKOV <key>
// setting: <transformation> ! comment"), "database" the four-line database
// block of an MRV file (also chosen when the block holds "Transform to
// standard:" and "<--nonmagnetic"), "mrv" the explicit block (header, counts
// "S Z C A" after the "N_Clat" line, centring and anti-centring vectors,
// operator lines). Any other kind leaves the group cleared. notation: in the
// TNV form, containing "mx", asks for mx,my,mz texts; in the explicit form
// its presence asks for u,v,w texts. Only sets the error state, with the
// messages of the three forms (the explicit form also " Error reading the
// counts line of the MRV file: <line>", " Error reading the centring vectors
// of the MRV file: <line>" and " Error in Shubnikov operator: <line>").
void Read_Magnetic_Space_Group(Lines lines, int n_ini, int n_end, Magnetic_Space_Group_Type& group,
                               std::string_view kind,
                               std::optional<std::string_view> notation = std::nullopt);

// ============================================================================
// Magnetic structure readers
// ============================================================================

// One phase of a magnetic TNV file: the cell line, the group ("spgr",
// "spaceg" or "shub" followed by a database key and an optional setting in
// braces) and the ATOM lines; Mult from the magnetic group, a missing
// occupancy Mult / Multiplicity, U_IJ and B_IJ tensors as beta. Clears the
// error state; " Phase <k> not found", " Bad Cell Parameters...",
// " Problems reading the Space Group symbol/number", the messages of
// Set_Shubnikov_Group and of the atom lines.
void Read_TNV_Magnetic_Structure(Lines lines, int n_lines, Cell_Type& cell,
                                 Magnetic_Space_Group_Type& group, Atom_List_Type& atoms,
                                 std::optional<std::string_view> frame_code = std::nullopt,
                                 std::optional<int> phase = std::nullopt,
                                 Job_Info_Type* job = nullptr);

// A magnetic CIF file: the first data block's cell, group items and loops,
// operators (completed by Complete_MCIF_Space_Group), irreducible
// representations, propagation vectors (_magnetic_propagation_vector or
// _parent_propagation_vector), atoms with moments, moment constraints and
// magnetic form-factor codes. The file is read as CIF: items and loops by
// their data names (any letter case, dotted or underscore spelling), a
// loop's columns in any order and its rows over lines as they come, line
// ends LF or CR LF, or CR in a file of CR line ends (Detail::CIF_CR_Ends_Lines);
// "?" and "." in a column the reader does not need
// are values not given, and so is a propagation vector "?" ("k1 ?", "?
// [? ? ?]"). The grammar is that of CIF 1.1 (Parse_CIF), its faults named
// by the file and the line: a fault in the data the reader reads, or of
// the whole file, refuses it; one confined to other data (a journal's
// name, the parent group's name and transformations, which are carried,
// not read) is a warning (Detail::Sort_CIF_Faults). A moment constraint
// gives the form of the moment the file gives ("mx,my,-mz" keeps it). A loop without a column the reader needs is
// refused with a message naming it; so is a label longer than 20
// characters (" Error reading the asymmetric unit of atoms: the label <label>
// is longer than 20 characters"), and a file of superspace operators (" =>
// Error! <file> line <n>: modulated structures are not read: superspace
// operators <data name>"). Operators and centrings: each centring row (the
// identity wherever the loop lists it) copies the operators, and an
// operator listed twice (the same rotations and time reversal, translations
// equal modulo the lattice) is held once. Without magnetic operators, those
// of _space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz are
// read with time reversal +1, with the warning " => Warning! The file
// <file> gives its operators as <data name>, without time reversal: each is
// read with time reversal +1". Writes the centring rows it reads and
// "  Decoding symmetry operators 1" to standard output. Clears the error
// state; "The file <name> contains nothing", the loader's messages of a
// file it does not read, and the messages of the items, loops, operators
// and atoms; a first block without operators before a second names the
// line where the second begins. After a failure the cell is as the caller
// gave it and the atom list empty. IO_Formats_Warning_Message (cleared on
// entry) holds the warnings, among them one when the operators are those of
// another group of the magnetic database than the BNS number the file
// states (checked when MEROVANE names a readable database, which then stays
// loaded).
void Read_MCIF_Structure(std::string_view file_name, Cell_Type& cell,
                         Magnetic_Space_Group_Type& group, Atom_List_Type& atoms);

// The same over lines already held; name is the file's name in messages.
void Read_MCIF_Lines(Lines lines, std::string_view name, Cell_Type& cell,
                     Magnetic_Space_Group_Type& group, Atom_List_Type& atoms);

// Orders and checks a flat operator list read from a magnetic CIF: the
// identity first, centring translations into Lattice_Vec, anti-translations
// into Anti_Lattice_Vec, the magnetic type, the centre of symmetry, the
// reduced set at the head and the full list rebuilt from it with new texts.
// Only sets the error state: "The identity operator is not provided in the
// mCIF file", " Warning! Multip=<I4> Calculated Multip: <I4>", " =>
// Problem! the multiplicity <I3> has not been recovered, value of ng=<I3>".
void Complete_MCIF_Space_Group(Magnetic_Space_Group_Type& group);

// Reads a magnetic structure file: with mode "cif" (first three letters, any
// case) the magnetic CIF reader, any other mode or none the magnetic TNV
// reader over the file's lines (or over file_list's lines when it holds
// any). Resets the outputs and the error state; "The file <name> contains
// nothing" for a missing or empty file.
void Read_Magnetic_Structure_File(std::string_view file_name, Cell_Type& cell,
                                  Magnetic_Space_Group_Type& group, Atom_List_Type& atoms,
                                  std::optional<std::string_view> mode = std::nullopt,
                                  std::optional<int> phase = std::nullopt,
                                  Job_Info_Type* job = nullptr,
                                  File_List_Type* file_list = nullptr,
                                  std::optional<std::string_view> frame_code = std::nullopt);

// ============================================================================
// Symmetry constraints on magnetic moments
// ============================================================================

// A site stabiliser given by the caller: Stab_Order operators, the identity
// first, their numbers (1-based) and the lattice translations that go with
// them.
struct Magnetic_Stabiliser {
  int Stab_Order = 0;
  std::vector<int> Stab_Ops;
  std::vector<Vec3> Stab_Trans;
};

// Constraints by averaging the trial moment (17, 7, 5) over the site
// stabiliser (computed when none is given): zero, equal, opposite and
// whole-number-ratio components. Rewrites mom and codes; num_par returns
// the larger of the count after numbering new codes and the largest
// parameter used. With cell_lengths the components are taken along unit
// vectors of the axes. param_text receives "(a,a,c)" and the like; unit a
// trace. Codes (0,0,0) change nothing. No error state.
void Get_Moment_Codes(const Vec3& x, Vec3& mom, const Magnetic_Space_Group_Type& group,
                      int& num_par, Vec3& codes, const Vec3* cell_lengths = nullptr,
                      const Magnetic_Stabiliser* stabiliser = nullptr,
                      std::ostream* unit = nullptr, std::string* param_text = nullptr);

// Constraints by an eigen-analysis of the stabiliser's averaged moment
// matrix: its eigenvectors of eigenvalue 1 span the allowed moments. New
// parameter numbers num_par + 1.. for the free parameters; num_par is
// raised by their number. A grey group or a vanishing average gives a zero
// moment and codes; the identity alone three free components. When the
// eigen-solver fails, mom and codes are left as they were (the trace says
// so). No error state.
void Get_Moment_Constraints(const Vec3& x, Vec3& mom, const Magnetic_Space_Group_Type& group,
                            int& num_par, Vec3& codes, const Vec3& cell_lengths,
                            const Magnetic_Stabiliser* stabiliser = nullptr,
                            std::ostream* unit = nullptr);

// The same analysis of an n x n matrix (column-major, overwritten) and an
// n-vector: num_free eigenvalues equal to 1, each component's multiplier,
// name ("0" or a letter) and constrained value. n outside 1..26 gives
// num_free 0 and every name "0". The output spans are cleared over their
// whole size.
void Get_Vector_Constraints(int n, std::span<const float> vec, std::span<double> matrix,
                            int& num_free, std::span<float> multipliers,
                            std::span<std::string> comp_name, std::span<float> constrained_vec);

}  // namespace TNVL_IO_Formats
