// TNVL_IO_Formats: the structure-file readers and writers.
//
// A structure file is read as an array of lines held in memory (a
// File_List_Type, or any span of texts); the readers below open no file. The
// dispatcher Read_Structure_File loads a file and hands its lines to the
// reader the mode names: TNV (the library's keyword format), CIF, MRV or SHX.
// Every reader fills a Cell_Type (Set_Cell), a Space_Group_Type
// (Set_SpaceGroup) and an Atom_List_Type, and completes every atom the same
// way: Mult is its site multiplicity and Occ its occupancy weighted by the
// site, occupancy x Mult / Multiplicity (a full atom on the 4a site of
// F m -3 m has Occ 4/192). The charge assignment counts the cell content from
// these values, so every reader keeps that one convention. Anisotropic
// displacements leave a reader as beta coefficients (Aniso_Kind "beta").
//
// Lines. A reader looks at lines first..last of the array, both inclusive and
// counted from 1 (line i is lines[i - 1]); last below first is an empty
// block. Texts are std::string without trailing blanks; keywords match
// without regard to case.
//
// Errors. The module keeps one error state, a flag and a message of at most
// 150 characters. The readers reached through Read_Structure_File set it on
// failure; the dispatcher, the TNV readers and the job reader state below when
// they clear it. Writers never touch it. Nothing here is re-entrant: the
// error state and the work storage of the readers are module data, so call it
// from one thread at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "geometry/geometry_calc.h"
#include "math/math_types.h"
#include "math/unset_allocator.h"
#include "molecules/molecular_crystals.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/file_units.h"

namespace TNVL_IO_Formats {

using TNVL_Atom_TypeDef::Atom_List_Type;
using TNVL_Atom_TypeDef::Atom_Type;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Crystallographic_Symmetry::Space_Group_Type;
using TNVL_Geometry_Calc::Point_List_Type;
using TNVL_Math::Mat3;
using TNVL_Math::Vec3;
using TNVL_Molecular_Crystals::Molecular_Crystal_Type;
using TNVL_Molecular_Crystals::Molecule_Type;

// Lines of a file as the readers take them.
using Lines = std::span<const std::string>;

// ============================================================================
// Error state
// ============================================================================

inline constexpr std::size_t IO_Formats_Message_Length = 150;

inline bool IO_Formats_Error_Flag = false;
// The last failure, without trailing blanks, at most 150 characters.
inline std::string IO_Formats_Error_Message;

// Flag false, message blank.
void Reset_IO_Formats_Error();
// Flag true; the message stored without trailing blanks, cut to 150
// characters.
void Set_IO_Formats_Error(std::string_view message);

// The warnings on the structure the last reading gave (lines in the
// program's " => Warning! ..." style, joined by line ends), blank when there
// is none. Set by the structure readers, cleared by Read_Structure_File and
// the TNV and CIF structure readers before they read; the error state does
// not touch it.
inline std::string IO_Formats_Warning_Message;
// Adds a line to the warnings.
void Add_IO_Formats_Warning(std::string_view line);

// Name of the data block the last CIF structure reading chose (the text after
// "data_"); blank after a TNV reading and before any.
inline std::string IO_Formats_Data_Block;

// ============================================================================
// Lines of a file
// ============================================================================

// The largest structure file read: 256 MiB.
inline constexpr unsigned long long Max_Structure_File_Bytes = 256ULL << 20;

// The lines of a text file. After a load Line holds exactly Num_Lines lines,
// each whole, without its line end (LF or CRLF) and trailing blanks, tabs
// read as blanks.
struct File_List_Type {
  int Num_Lines = 0;
  std::vector<std::string> Line;
  // The file the lines were read from (or that was opened and refused);
  // none for lines read through a unit.
  TNVL_File_Units::File_Identity Identity{};
};

// Loads the whole file into the list (released first). A missing or empty
// file sets the error "The file <name> contains nothing" and leaves the list
// empty. Refused with the error set, the list empty: a name that is no
// regular file (" => Error! The file <name> is a directory, not a regular
// file", or a device, a FIFO, a socket), a file of more than
// Max_Structure_File_Bytes (" => Error! The file <name> holds <n> bytes:
// structure files of more than 268435456 bytes (256 MiB) are not read"), a
// file of more than 2^21 lines with less than 8 bytes a line on average,
// whose lines would take many times its size (" => Error! The file <name>
// holds <n> lines in <m> bytes: more than 2097152 lines of less than 8 bytes
// on average are not read"), a file that cannot be opened (" => Error! The file <name> cannot be read:
// permission denied", or the system's reason), a failed read ("Error reading
// line <n> of the file <name>"). Does not clear the error state.
void Read_File_To_List(std::string_view filename, File_List_Type& list);

// The same read of a named file (never through a unit), which tells a
// missing file from an empty one: Missing when nothing has the name (the
// list empty, the error state untouched), Refused with the error state set
// as above, else Read with the lines, none for an empty file.
enum class Lines_Read { Read, Missing, Refused };
Lines_Read Read_Lines_Of_File(std::string_view filename, File_List_Type& list);

// ============================================================================
// TNV atom lines
// ============================================================================
//
// An ATOM line: "ATOM label type x y z [Biso [Occ [Moment [Charge]]]]", each
// number optionally followed by its deviation in parentheses (0.25(3)), an
// optional magnetic part after "Moment:" (three components) and an optional
// free text after "#". It may be followed by one line of six anisotropic
// values, "U_IJ", "B_IJ" or "BETA" then 11 22 33 12 13 23.

// Reads one ATOM line into the atom (reset to its defaults first). The line
// is taken apart in place. Clears the error state; on failure sets it with
// " Error reading the ATOM keyword", " Error reading the magnetic form factor
// of ATOM: <label>", "Error reading parameters of atom:<label>", "Error
// reading Coordinates of atom:<label>" or "Error reading magnetic moment
// components of atom:<label>".
void Read_TNV_Atom_Line(std::string& line, Atom_Type& atom);

// Adds the six anisotropic values of a U_IJ, B_IJ or BETA line to the atom:
// Aniso, Aniso_Std, Thermal_Type "aniso" and Aniso_Kind = kind ("u_ij",
// "b_ij" or "beta", stored even when the values fail). Clears the error
// state; anything but six values sets "  Error reading the anisotropic
// thermal parameters of atom:<label>".
void Read_TNV_Aniso_Line(std::string_view line, Atom_Type& atom, std::string_view kind);

// Reads every ATOM line of lines first..last (indented or not) with the
// anisotropic line that follows it inside the block, into atoms 1, 2, ... of
// the list in line order; N_Atoms becomes the number read (the list grows
// when it holds fewer atoms). The error state is cleared at each ATOM line;
// the first bad line ends the reading with its message and the atoms before
// it in the list. The type of an atom without a moment must name an element
// (" => Error! Unknown chemical symbol for atom: <label>").
void Read_TNV_Atom_Block(Lines lines, int first, int last, Atom_List_Type& list);

// ============================================================================
// Job information
// ============================================================================

struct Interval_Type {
  float Low = 0.0f;
  float High = 0.0f;
};

// A diffraction job described in a TNV file. Every per-pattern array has
// Num_Patterns elements, Phase_Name Num_Phases and Command_Line Num_Commands;
// pattern k is element k - 1.
struct Job_Info_Type {
  std::string Title;                        // 120
  int Num_Phases = 0;
  int Num_Patterns = 0;
  int Num_Commands = 0;
  std::vector<std::string> Pattern_Kind;    // 16: "XRAY_2THE", "NEUT_2THE", "XRAY_SXTA",
                                            // "NEUT_SXTA", "NEUT_TOF", "XRAY_ENER", ...
  std::vector<std::string> Phase_Name;      // 128
  std::vector<std::string> Command_Line;    // 128
  std::vector<Interval_Type> Range_Stl;     // sin(theta)/lambda
  std::vector<Interval_Type> Range_Q;       // 4 pi sin(theta)/lambda
  std::vector<Interval_Type> Range_D;       // d = 0.5 / (sin(theta)/lambda)
  std::vector<Interval_Type> Range_2Theta;  // degrees (angle-dispersive kinds)
  std::vector<Interval_Type> Range_Energy;  // "XRAY_ENER"
  std::vector<Interval_Type> Range_Tof;     // "NEUT_TOF"
  std::vector<Interval_Type> Lambda;        // the two wavelengths
  std::vector<float> Ratio;                 // intensity ratio of the second wavelength
  std::vector<float> Dtt1;                  // TOF = Dtt1 d + Dtt2 d^2; energy-to-wavelength constant
  std::vector<float> Dtt2;
  std::array<float, 5> UVWXY{};
  float Step = 0.0f;
  float Background = 0.0f;
};

// Reads the job lines of lines first..last: TITLE, PHASE_, CMDL, PATT_,
// UVWXY, STEP and BACKGD, each whole (the title keeps at most 120
// characters, a phase name or a command line 128). Every pattern also gets
// its range as sin(theta)/lambda, Q and d (a d bound from a sin(theta)/
// lambda of 0 is +infinity; a time-of-flight bound is turned into d by the
// positive root of TOF = Dtt1 d + Dtt2 d^2, and without one the derived
// ranges stay 0).
// Neither sets nor clears the module's error state; a PATT_ line that
// FindFMT cannot analyse leaves that pattern at zeros and blanks, and
// FindFMT_Error_Code then holds the code of the first such line (0 when
// every pattern line was read).
void Read_Job_Info(Lines lines, int first, int last, Job_Info_Type& job);

// ============================================================================
// TNV structure reader
// ============================================================================
//
// A TNV file may hold several phases, each beginning on a line whose first
// word begins with "phase_": phase p runs from its phase_ line through the
// next one (or the last line); without phase_ lines the whole file is phase
// 1. A phase gives its cell ("Cell a b c alpha beta gamma"), its group
// ("Spgr" symbol or number, else "SpaceG...", else "Shub"; else "Gen"
// generator lines, else "Symm" operator lines) and its ATOM lines.

inline constexpr int TNV_Max_Phase = 20;
inline constexpr int TNV_Max_Operator_Lines = 192;

// The cell line of lines first..last with its deviations: Set_Cell with the
// frame code ("A" when none is given) and the six deviations. Clears the
// error state; sets " Bad Cell Parameters..." for a missing line, anything
// but six values, or a cell Set_Cell rejects, and " => Bad cell parameters:
// Cell beta = 0.0 degrees makes no cell" for an angle below 1e-5 degrees or
// of 180 or more (which Set_Cell would take for 90).
void Read_TNV_Cell_Std(Lines lines, int first, int last, Cell_Type& cell,
                       std::optional<std::string_view> frame_code = std::nullopt);

// Reads phase `phase` (1 when absent) of lines 1..n: the job information
// (when a record is given), the cell, the group and the atoms, then completes
// each atom: Mult from the group, Occ = Mult / Multiplicity when its line
// gives none (a value given is taken as already weighted; an atom given 0
// is left out with a warning in IO_Formats_Warning_Message, cleared on
// entry), U_IJ and B_IJ values and their deviations turned into beta. The
// type of an atom without a moment must name an element. On entry the
// atoms are released, the group and the job record reset; the cell changes
// only when its line is good. Failures: " => Phase number out of range",
// " Bad Cell Parameters...", " => Bad cell parameters: <item> = <angle>
// degrees makes no cell", " Problems reading the Space Group
// symbol/number", " => Too many symmetry operator lines: <count> (at most
// 192)", " => " + the symmetry module's message when no group can be
// built, the ATOM-line messages, " => Error! Unknown chemical symbol for
// atom: <label>" and " => Error! <label> has occupancy <occ>: occupancies
// are 0 or more".
void Read_TNV_Structure(Lines lines, int n, Cell_Type& cell, Space_Group_Type& group,
                        Atom_List_Type& atoms,
                        std::optional<std::string_view> frame_code = std::nullopt,
                        std::optional<int> phase = std::nullopt, Job_Info_Type* job = nullptr);

// ============================================================================
// Single-keyword TNV readers
// ============================================================================
//
// Each reads one kind of TNV line. The block readers find their keyword as
// the beginning of the first word of a line (any case; lines beginning with
// "!" are passed over) and clear the error state on entry.

// A line whose first word begins with "CELL" (removed from the line in
// place) followed by exactly six plain numbers. " Error reading the CELL
// keyword", " Error reading the Cell Parameters".
void Read_Cell_Line(std::string& line, std::array<float, 6>& cell);

// The six plain numbers of the cell line; " Bad Cell Parameters..." for any
// other count (a deviation in parentheses is no plain number).
void Read_TNV_Cell_Values(Lines lines, int first, int last, std::array<float, 6>& cell);

// The cell line with deviations into a Cell_Type, as Read_TNV_Cell_Std.
void Read_TNV_Cell(Lines lines, int first, int last, Cell_Type& cell,
                   std::optional<std::string_view> frame_code = std::nullopt);

// The "wave" line: no value gives 1.54056 twice and ratio 0; one value both
// wavelengths; two the wavelengths with ratio 0.5; three all of them.
// Reports nothing.
void Read_TNV_Wavelength(Lines lines, int first, int last, float& lambda1, float& lambda2,
                         float& ratio);

// The "rngsl" line: no value gives (0, 1.0), one (0, value), two both.
// Reports nothing.
void Read_TNV_Stl_Range(Lines lines, int first, int last, float& low, float& high);

// The text after "spgr" ("subg" with the subgroup flag), else "spaceg", else
// "shub". " Problems reading the Space Group symbol/number" when all are
// missing or blank.
void Read_TNV_Space_Group_Symbol(Lines lines, int first, int last, std::string& symbol,
                                 bool subgroup = false);

// The "trans" line: twelve numbers (the matrix row by row, then the origin)
// or a transformation text such as "a-b,a+b,c;1/2,0,0". Lines beginning
// with "#" are passed over as well. " Bad matrix/origin setting..." without
// a value, " Bad matrix/origin setting in string: <text> -> <message>" for a
// text the transformation reader rejects.
void Read_TNV_Transformation(Lines lines, int first, int last, Mat3& matrix, Vec3& origin);

// The labels and positions of the ATOM lines of lines first..last (indented
// or not) as points 1, 2, ... of the list (code 0); Num_Points becomes the
// number read, and the list grows when it holds fewer points. The error
// state is cleared at each ATOM line; the first bad line ends the reading
// with its ATOM-line message and the points before it.
void Read_TNV_Atoms(Lines lines, int first, int last, Point_List_Type& points);

// ============================================================================
// TNV writer
// ============================================================================

// Writes the structure as TNV text: the title line (when given), a comment,
// the cell with its deviations, the group ("Spgr" and its symbol, or one
// "Symm" line per operator when the group has no symbol that builds it
// again), the atom block (Write_TNV_Atoms with the cell) and the info lines
// (when given: a "!" line, then the lines up to one beginning with
// "END_INFO_LINES", at most 201).
void Write_TNV(std::ostream& out, const Cell_Type& cell, const Space_Group_Type& group,
               const Atom_List_Type& atoms, std::optional<std::string_view> title = std::nullopt,
               std::optional<Lines> info = std::nullopt, bool form_factor = false);

// The atom block: a heading and one line per atom (the 4-character form
// symbol in the type column with form_factor, else the chemical symbol),
// followed for an "aniso" atom by its "Beta" or "U_ij" line and, when a cell
// is given, the same values in the other convention as a comment line.
void Write_TNV_Atoms(const Atom_List_Type& atoms, std::ostream& out = std::cout,
                     const Cell_Type* cell = nullptr, bool form_factor = false);

// ============================================================================
// TNV writer for molecular crystals
// ============================================================================

// The molecular crystal as TNV text: the head of the atom-list form (title,
// comment, cell, group), then Write_TNV_Molecular_Crystal.
void Write_TNV(std::ostream& out, const Molecular_Crystal_Type& crystal,
               std::optional<std::string_view> title = std::nullopt);
// The free atoms (when there are any), then one MOLEX block per molecule,
// each after an empty line: "MOLEX", the atom count and the name (between
// double quotes when it holds a blank) and the coordinate type; the position
// line (centre, angles, the angle type E or P, and the three TLS flags, "-"
// where a tensor is not given); the line of the centre and angle codes; the
// T, L and S tensors the flags name, each followed by its codes line; the
// atom heading; and one line per atom (label, type, three coordinates, N1
// N2 N3, Biso, Occ), "VARY" and a codes line after an atom with a non-zero
// code. The block reads back into the same molecule.
void Write_TNV_Molecular_Crystal(const Molecular_Crystal_Type& crystal, std::ostream& out = std::cout);
// The free atoms as Write_TNV_Atoms writes them, with the crystal's cell.
void Write_TNV_Free_Atoms(const Molecular_Crystal_Type& crystal, std::ostream& out = std::cout);

// ============================================================================
// CIF syntax
// ============================================================================
//
// One tokenizer serves every CIF reader. A CIF text is a sequence of tokens
// separated by blanks, tabs or line ends: data names ("_cell_length_a"),
// reserved words ("data_<name>", "loop_", "global_", "save_...", "stop_",
// any case), and values: an unquoted word, a text between single or double
// quotes (closed by the quote that a blank or the line end follows), or a
// text field (lines between a line beginning with ";" and the next such
// line). A "#" that begins a token starts a comment to the line end. "?"
// and "." unquoted are unknown values. A list in brackets without quotes
// ("[1/2 0 0]", as magnetic CIF files give vectors) is one value when its
// line closes it. Data names match without regard to case and as whole
// names, the dotted spelling of the newer dictionaries matching the
// underscore one ("_cell.length_a" is "_cell_length_a").
//
// The grammar is that of CIF 1.1: a data name outside a loop takes exactly
// one value; "loop_" is followed by its data names, then by values that fill
// whole rows; a data name is given once in a data block or save frame (an
// item given again with the same value is held once; the other spelling of
// the dictionaries counts as the same name for items); a quoted value ends
// on its line; a text field and a save frame ("save_<name>" .. "save_") are
// closed; "global_" and "stop_" are not used. Values that no data name
// claims are faults, as are data names without a value.

struct CIF_Value {
  std::string Text;         // without its quotes; a text field's lines joined by line ends
  int Line = 0;             // the line where it begins
  bool Quoted = false;      // between quotes, or a text field
  bool Text_Field = false;
  // "?" or "." unquoted: a value not given.
  bool Is_Unknown() const { return Is_Unknown_Text(Text, Quoted); }
  static bool Is_Unknown_Text(std::string_view text, bool quoted) {
    return !quoted && text.size() == 1 && (text[0] == '?' || text[0] == '.');
  }
};

// A data name with its value, outside a loop.
struct CIF_Item {
  std::string Name;                 // lower case
  int Line = 0;
  bool Has_Value = false;           // false when the next token is no value
  CIF_Value Value;
  // Further values on the value's line, which belong to no data name (an
  // unquoted symbol of several words: _symmetry_space_group_name_H-M P 21/c):
  // a fault of the grammar, kept for the readers that take what they find.
  std::vector<CIF_Value> Line_Rest;
};

// A loop: its data names and its values in row order (rows may wrap over
// lines; the values end at the next data name or reserved word). The values
// are held packed (their texts back to back in one buffer, a line number for
// each run of values on one line), so that a loop of many rows takes little
// more than its text; each is given as a CIF_Value of its own.
class CIF_Loop {
 public:
  int Line = 0;                     // the "loop_" line
  std::vector<std::string> Names;   // lower case
  // Column of the name (0-based), -1 when the loop does not hold it.
  int Column(std::string_view name) const;
  // The number of values.
  std::size_t Size() const { return ends_.size(); }
  // True when the values fill whole rows.
  bool Complete() const { return !Names.empty() && Size() % Names.size() == 0; }
  int Num_Rows() const { return Names.empty() ? 0 : static_cast<int>(Size() / Names.size()); }
  // Value k (0-based, in row order), and the value of a row in a column.
  CIF_Value Value(std::size_t k) const;
  CIF_Value Value(int row, int column) const {
    return Value(static_cast<std::size_t>(row) * Names.size() + static_cast<std::size_t>(column));
  }
  // Value k as it is held, without a copy of its text and without its line
  // (which Value gives): for the readers that read many values and name a
  // value's line only in a message.
  struct Held_Value {
    std::string_view Text;
    bool Quoted = false;
    bool Text_Field = false;
    bool Is_Unknown() const { return CIF_Value::Is_Unknown_Text(Text, Quoted); }
  };
  Held_Value Held(std::size_t k) const { return {Held_Text(k), (kinds_[k] & 1) != 0, (kinds_[k] & 2) != 0}; }
  Held_Value Held(int row, int column) const {
    return Held(static_cast<std::size_t>(row) * Names.size() + static_cast<std::size_t>(column));
  }
  // The text of a row's value in a column as CIF_Text gives it (a text
  // field without the blank lines around it), without a copy; none for a
  // value not given.
  std::optional<std::string_view> Given_Text(int row, int column) const;
  // Adds a value after the last.
  void Add(std::string_view text, int line, bool quoted, bool text_field);
  // A value to add: its text, the line where it begins and its kind.
  struct New_Value {
    std::string_view Text;
    int Line = 0;
    bool Quoted = false;
    bool Text_Field = false;
  };
  // Adds count values after the last, as Add adds each in turn: value(k)
  // gives value k (0 to count - 1) as a New_Value, and text_length is the
  // length of their texts together. The room for all is made at once.
  template <class Value_Of>
  void Add_Values(std::size_t count, std::size_t text_length, const Value_Of& value) {
    if (text_length > std::numeric_limits<std::uint32_t>::max() - text_.size()) {
      // Add refuses the value that makes the texts too long to hold.
      for (std::size_t k = 0; k < count; ++k) {
        const New_Value v = value(k);
        Add(v.Text, v.Line, v.Quoted, v.Text_Field);
      }
      return;
    }
    std::size_t end = text_.size();
    const std::size_t first = ends_.size();
    text_.resize(end + text_length);
    ends_.resize(first + count);
    kinds_.resize(first + count);
    for (std::size_t k = 0; k < count; ++k) {
      const New_Value v = value(k);
      Copy_Text(v.Text.data(), v.Text.size(), text_.data() + end);
      end += v.Text.size();
      ends_[first + k] = static_cast<std::uint32_t>(end);
      kinds_[first + k] = static_cast<std::uint8_t>((v.Quoted ? 1 : 0) | (v.Text_Field ? 2 : 0));
      if (lines_.empty() || lines_.back().line != v.Line) lines_.push_back({first + k, v.Line});
    }
  }

 private:
  // Room whose characters are left unset when it grows (Add_Values writes
  // over them at once), not set to zero first.
  std::vector<char, TNVL_Math::Unset_Allocator<char>> text_;  // the texts of the values, back to back
  std::vector<std::uint32_t> ends_;  // the end of each value's text in text_
  std::vector<std::uint8_t> kinds_;  // each value's Quoted (1) and Text_Field (2)
  // From value first on (up to the next run), the values begin on line.
  struct Line_Run {
    std::size_t first;
    int line;
  };
  std::vector<Line_Run> lines_;

  // Copies n characters to `to` (the two do not overlap). The few of most
  // values are moved as two words of 8, 4 or 2 (overlapping when they are
  // fewer), without a call.
  static void Copy_Text(const char* from, std::size_t n, char* to) {
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
      std::memcpy(to, from, 2);
      std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
      *to = *from;
    }
  }

  // The text of value k as it is held.
  std::string_view Held_Text(std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : ends_[k - 1];
    return {text_.data() + begin, ends_[k] - begin};
  }
};

// A data block: the text after "data_" and its items and loops in file
// order. Block content before the first "data_" line forms a block with
// Line 0 and a blank name.
struct CIF_Block {
  std::string Name;
  int Line = 0;       // the "data_" line
  int Last_Line = 0;  // the last line of the block
  std::vector<CIF_Item> Items;
  std::vector<CIF_Loop> Loops;
  // The first item of the name, or nullptr.
  const CIF_Item* Find_Item(std::string_view name) const;
  // The first loop holding the name, or nullptr; column receives its column.
  const CIF_Loop* Find_Loop(std::string_view name, int* column = nullptr) const;
};

// The blocks of lines first..last. Blocks[0] is the content before the first
// "data_" line (often empty); the items and loops of save frames belong to
// no block. False, with error set to the first fault of the grammar (a
// list closed by one "]" too many, read without it, is no fault here), named
// by the file (when given) and the line (" => Error! x.cif line 14: values
// without a data name after the loop of _atom_site_label (ended by
// _cell_measurement_temperature)"); the blocks are then built all
// the same from the tokens before a text field never closed (values no data
// name claims left out, every item given twice kept), for the readers that
// take what they find.
bool Parse_CIF(Lines lines, int first, int last, std::vector<CIF_Block>& blocks, std::string& error,
               std::string_view file_name = {});

// A fault of the grammar, for the readers that tell the faults that can
// change what they read from those confined to data names they do not use.
enum class CIF_Fault_Reach {
  Names,        // confined to the data names listed (of one block or frame)
  Whole,        // the extent of what follows is in doubt: the file is not read
  Passed_Over,  // read as the file plainly means it: a warning for every reader
};
struct CIF_Fault {
  int Line = 0;       // the line, every line end counted
  std::string Text;   // the fault, as the messages word it
  CIF_Fault_Reach Reach = CIF_Fault_Reach::Names;
  int Block = 0;      // its block (an index of the blocks), -1 within a save frame
  // The data names whose values or extent the fault touches, as
  // Detail::CIF_Name_Key gives them (none: a fault outside every item,
  // values after a "data_" line).
  std::vector<std::string> Names;
};

// The same, with every fault, in file order. A file that begins with the
// CIF 2.0 magic line ("#\#CIF_2.0") gives one fault of the whole file and
// no blocks beyond the first.
bool Parse_CIF(Lines lines, int first, int last, std::vector<CIF_Block>& blocks, std::vector<CIF_Fault>& faults);

// The text of a value as a symbol, operator or number is read: a text
// field's without the line ends and blanks that surround it.
std::string_view CIF_Text(const CIF_Value& value);

// The one value of a data name, from an item or from the first row of a
// loop; none when the block does not hold the name, it has no value, or
// further values follow the item's value on its line.
std::optional<CIF_Value> Find_CIF_Value(const CIF_Block& block, std::string_view name);

// The value text as a symbol: a quoted value as it is; an unquoted one with
// the further words of its line (the value of an item) joined by blanks.
// Blank for an unknown value.
std::string CIF_Symbol_Text(const CIF_Block& block, std::string_view name);

// Reads "5.4307(2)" as 5.4307 with deviation 0.0002, "90" as 90 with 0:
// false when the value is unknown or not one number.
bool Read_CIF_Number(const CIF_Value& value, float& number, float& deviation);
// The same for a value of a loop as it is held.
bool Read_CIF_Number(const CIF_Loop::Held_Value& value, float& number, float& deviation);

// ============================================================================
// Hermann-Mauguin symbols as files write them
// ============================================================================

// The symbol as Set_SpaceGroup reads it. Screw subscripts written with an
// underscore ("P2_1/c", "P 6_3/m m c", "I4_1/amd", "P2_12_12_1") become the
// library's form ("P 21/c", "P 63/m m c", "I 41/a m d", "P 21 21 21");
// "(origin choice 1)" and "(origin choice 2)" become ":1" and ":2", the
// group's number in parentheses ("(No. 14)") goes, and any other text in
// parentheses stays ("P 21212(a)" is read with its "(a)", so refused, and a
// Hall symbol keeps its change of basis); then the setting suffixes are
// rewritten: ":2" and ":H" go, "R" or ":R" gives ":R", a trailing "S" means
// origin choice 1 and "Z" origin choice 2 for a group with two origins
// ("F d -3 m S" is "F d -3 m:1") and goes otherwise, "S1"/"Z1" give ":1",
// "HS" goes and "RS" gives ":R". A blank text stays blank.
std::string Normalise_HM_Symbol(std::string_view symbol);

// ============================================================================
// CIF structure reader
// ============================================================================

inline constexpr int CIF_Max_Blocks = 249;
inline constexpr int CIF_Max_Operators = 192;

// Reads data block `phase` (1 when absent) of lines 1..n: the cell (the six
// cell items, all required), the atoms (Read_CIF_Atoms), the group (the
// Hermann-Mauguin symbol of _symmetry_space_group_name_H-M,
// _cod_original_sg_symbol_H-M or _space_group_name_H-M_alt, else the Hall
// symbol of _symmetry_space_group_name_Hall or _space_group_name_Hall, else
// the operator loop of _symmetry_equiv_pos_as_xyz or
// _space_group_symop_operation_xyz; the first source that builds a group
// wins; with none of these, the standard setting of the number of
// _symmetry_Int_Tables_number or _space_group_IT_number). A symbol's group
// gives way to the group of listed operators that are not all its own;
// when those build no group the symbol's group stands and
// IO_Formats_Warning_Message (cleared on entry) says " => Warning! The
// listed symmetry operators are not those of <HM symbol>: the symbol's
// operators are used". Then it completes each atom: Mult from the group,
// Occ = occupancy x Mult / Multiplicity (its deviation weighted alike),
// Biso = 8 pi^2 Ueq for an isotropic atom, U and B tensors turned into
// beta with their deviations. A "data_global" block
// before the first block is no phase. IO_Formats_Data_Block receives the
// block's name; in a file of several blocks every message ends with
// " (data_<name>)". Does not clear the error state: it returns at once when
// the flag is already set. Failures: " => Too many phases in this file ",
// " => There is no data block <k> in this file", " => Cell parameter
// missing or unreadable: <item>", " => Bad cell parameters: <item> =
// <angle> degrees makes no cell" (an angle below 1e-5 or of 180 or more),
// " => " + the cell module's message, the messages of Read_CIF_Atoms, " => No Space Group/No Symmetry information in
// this file ", " => Error! <file>: its symmetry operators are magnetic ones
// (<data name>), which the program does not read" (a magnetic CIF file
// without a space group), " => " + the symmetry module's message, " => Too
// many symmetry operators: <count> (at most 192)", and the first fault of
// the grammar (Parse_CIF) that can change what is read, which names its
// line and has no block suffix: one of the whole file, or one touching the
// cell, the group's symbols, numbers and operators or the atom sites of the
// block read; the other faults are warnings (Detail::Sort_CIF_Faults).
// file_name names the file in messages. parsed, when given, is called once
// the lines are parsed, before the atoms are made: no line is read after
// it, so a caller that owns them may free them there.
void Read_CIF_Structure(Lines lines, int n, Cell_Type& cell, Space_Group_Type& group,
                        Atom_List_Type& atoms,
                        std::optional<std::string_view> frame_code = std::nullopt,
                        std::optional<int> phase = std::nullopt, std::string_view file_name = {},
                        const std::function<void()>& parsed = {});

// The Hermann-Mauguin symbol of lines start..end, normalised
// (Normalise_HM_Symbol); blank when none is given. start receives the line
// of the item read (unchanged when there is none).
void Read_CIF_HM_Symbol(Lines lines, int& start, int end, std::string& symbol);

// ============================================================================
// CIF atom loops
// ============================================================================

// Reads the atom-site loop of the block (items in any order; x, y and z
// required) and the anisotropic loop (_atom_site_aniso_label with the six
// _atom_site_aniso_U_ij, or the six B_ij: kind "b_ij"). Labels come from
// _atom_site_label (else the chemical symbol and the row number), symbols
// from _atom_site_type_symbol (else the label): "Fe3+" gives the form symbol
// "Fe+3", "Na+" gives "Na+1"; a type symbol must name an element
// (Detail::Element_Of_Type_Symbol), while a label without one falls back
// from a two-letter symbol that names no element to its first letter. A
// coordinate "." is 0 (as database exports write a zero), "?" no
// coordinate. An occupancy not given (no column, "?" or ".") is 1; an atom
// given 0 is left out, with " => Warning! <label> has occupancy 0: left
// out" added to IO_Formats_Warning_Message; an unknown U or B is 0. The
// occupancies and their deviations are then divided by the largest
// occupancy when that is above 0, and the first fully occupied atom is
// moved to the head. Charge is not set. The block is one of a Parse_CIF
// that succeeded (its loops fill their rows). Fails with the missing item
// named with the file (" => Error! x.cif: the atom-site loop (line 12) has
// no _atom_site_fract_z", " => Error! x.cif: no atom-site loop gives
// _atom_site_fract_x, _atom_site_fract_y and _atom_site_fract_z", " =>
// Error! x.cif: the atom-site loop (line 12) has Cartesian coordinates
// (_atom_site_Cartn_x), no _atom_site_fract_x"), " Error reading atoms:
// <label>" (a value that cannot be read), " => Error! Unknown chemical
// symbol for atom: <label>" or " => Error! <label> has occupancy <occ>:
// occupancies are 0 or more"; the list is then empty. Anisotropic rows name
// their atoms by the label cut to the width labels are kept in. Does not
// clear the error state.
void Read_CIF_Atoms(const CIF_Block& block, Atom_List_Type& atoms, std::string_view file_name = {});

// The same over lines first..last; first receives the line of the atom-site
// loop, n_atoms the number of atoms read.
void Read_CIF_Atoms(Lines lines, int& first, int last, int& n_atoms, Atom_List_Type& atoms);

// ============================================================================
// Single-item CIF readers
// ============================================================================
//
// Each reads one data item of lines start..end (the CIF syntax above; in a
// loop, its first row) and keeps its defaults when the item is missing or
// unreadable; none of them reports an error. A search that finds its item
// sets start to the item's line.

// Defaults 1, 1, 1, 90, 90, 90 and deviations 0; each item is sought from
// the start on entry, and start ends at the line of _cell_angle_gamma.
void Read_CIF_Cell(Lines lines, int& start, int end, std::array<float, 6>& cell,
                   std::array<float, 6>* cell_std = nullptr);
// _chemical_name_common, else _chemical_name_systematic; blank by default.
void Read_CIF_Chemical_Name(Lines lines, int& start, int end, std::string& name);
// _chemical_formula_sum ('Fe2 O3': Fe 2, O 1); at most as many symbols as
// the arrays hold.
void Read_CIF_Formula_Sum(Lines lines, int& start, int end, int& count,
                          std::span<std::string> symbols, std::span<float> amounts = {});
// _symmetry_space_group_name_Hall, else _space_group_name_Hall.
void Read_CIF_Hall_Symbol(Lines lines, int& start, int end, std::string& symbol);
// _diffrn_radiation_wavelength (or _diffrn_radiation_wavelength.value) as a
// plain number; 0.71073 by default.
void Read_CIF_Wavelength(Lines lines, int& start, int end, float& lambda);
// _diffrn_ambient_pressure, else _cell_measurement_pressure, in kPa, returned
// in GPa; 0 and 1.0e-5 by default.
void Read_CIF_Pressure(Lines lines, int& start, int end, float& pressure, float& pressure_std);
// _diffrn_ambient_temperature, else _cell_measurement_temperature; 298 and
// 1.0 by default.
void Read_CIF_Temperature(Lines lines, int& start, int end, float& temperature,
                          float& temperature_std);
// The operator texts of _symmetry_equiv_pos_as_xyz, else
// _space_group_symop_operation_xyz (at most as many as the array holds);
// start then receives the line after the last operator.
void Read_CIF_Symmetry_Operators(Lines lines, int& start, int end, int& count,
                                 std::span<std::string> operators);
// _publ_section_title (the lines of a text field joined by blanks).
void Read_CIF_Title(Lines lines, int& start, int end, std::string& title);
// _cell_formula_units_Z, the integer part of a plain number; 0 by default.
void Read_CIF_Z(Lines lines, int& start, int end, int& z);

// ============================================================================
// MRV phase reader
// ============================================================================
//
// An MRV file is the control file of the profile-refinement program
// Merovane. Its phases are found by landmarks: the phase count ("!Nph" and
// the line after it in the keyword layout, the one holding "NPATT ";
// otherwise the third number of the first numeric line from line 2), each
// phase's first line (the first non-comment line after a "Data for PHASE"
// marker), and within a phase the cell (the line after the one naming alpha
// and gamma), the group (the text before "<--Space"), the atom count (the
// line after "!Nat") and the atom lines (after the "!Atom ... Typ" heading:
// "label type x y z Biso Occ ..." with a codes line after each, and for an
// atom whose eighth number is 2 its six beta values two lines below).

inline constexpr int MRV_Max_Phase = 20;

// Reads phase `phase` (1 when absent) of lines 1..n. Resets the group and the
// atoms on entry; the cell changes only when its line is found. The atom
// count becomes the number of atom lines read. Does not clear the error
// state. Failures: " No Phase information was found in this MRV file.
// Please, check it! ", " Locating Phases failed in this MRV. Please, check
// it!", " => Phase number out of range" (a phase outside 1 to the phases
// counted, or more than 20 phases), " => Problems reading Cell Parameters on
// MRV file ", " => Problems reading Space group on MRV file ", " =>
// Problems reading anisotropic parameters on MRV file ", and " => Error! Line
// <i> is longer than 180 characters" for the first of lines 1..n that holds
// more than 180 characters besides its leading blanks (the reader looks at
// the lines in 180 characters, and any line may hold a landmark).
void Read_MRV_Phase(Lines lines, int n, Cell_Type& cell, Space_Group_Type& group,
                    Atom_List_Type& atoms, std::optional<std::string_view> frame_code = std::nullopt,
                    std::optional<int> phase = std::nullopt);

// ============================================================================
// SHX instruction files
// ============================================================================
//
// An SHX file is a SHELX instruction or result file: lines beginning with a
// four-letter instruction (TITL, CELL, ZERR, LATT, SYMM, SFAC, UNIT, FVAR,
// ...), and one line per atom, "label sfac x y z [occ [U]]" or, anisotropic,
// "label sfac x y z occ U11 U22 U33 U23 U13 U12" with " =" continuing it on
// the next line. An instruction is the first word of its line, in any case;
// lines beginning with "!" are passed over. The instructions are sought in
// file order from one start index: CELL, ZERR, LATT, the SYMM lines, SFAC,
// FVAR; each search begins on the line where the previous one stopped.
//
// Codes of the atom lines: a coordinate of 10 or more is fixed and loses 10;
// an occupancy 10m + p (m >= 2) is p fv(m), -(10m + p) is p (1 - fv(m)),
// and 10 + p is the fixed value p. A negative U -f (0.5 <= f <= 5) rides on
// the nearest earlier atom that is not hydrogen: f times its Ueq.

inline constexpr int SHX_Max_Operators = 192;
inline constexpr int SHX_Max_Symbols = 15;

// Reads lines 1..n: the cell (CELL, ZERR), the group (LATT, SYMM: the
// inversion when the lattice code is positive and the centring translations
// of its magnitude are added to the operator texts), the element symbols
// (SFAC), the free variables (FVAR) and the atoms, from the start index up to
// the first HKLF or END line. Each atom gets Mult from the group and Biso =
// 8 pi^2 Ueq; an anisotropic atom's U becomes beta. Resets the group and the
// atoms on entry; does not clear the error state. Failures: " => No valid
// CELL line in this SHX file", " => Too many symmetry operators in this SHX
// file (at most 192)", " => " + the symmetry module's message, and those of
// Read_SHX_Atoms.
void Read_SHX_Structure(Lines lines, int n, Cell_Type& cell, Space_Group_Type& group,
                        Atom_List_Type& atoms,
                        std::optional<std::string_view> frame_code = std::nullopt);

// Reads the atom lines of lines first..last: lines of 5 to 12 words whose
// numeric words are numbers (a 9-, 10- or 11-word line continues on the next
// line with the 4, 3 or 2 values missing; a continuation beyond last, or with
// another count of values, rejects the atom), a line whose first word is an
// instruction being no atom. Then decodes the coordinates and occupancies
// (nfvar free variables fvar[0..]) and the riding U, with the cell for the
// equivalent U of anisotropic atoms. U stays u_ij. Does not clear the error
// state. Failures, the list then empty: " => SFAC number not defined for
// atom: " + label, " => Free variable not defined for the occupancy of atom:
// " + label, and " => Error! Line <i> is longer than 80 characters" for a
// line that is no instruction and holds text beyond column 80, the width of
// a SHELX record (a continuation line is read whole).
void Read_SHX_Atoms(Lines lines, int first, int last, int nfvar, std::span<const float> fvar,
                    std::span<const std::string> symbols, const Cell_Type& cell,
                    Atom_List_Type& atoms);

// Single instructions, each sought from start (moved to the line found) to
// end. None reports an error; each bounded by the arrays it is given.
//
// CELL then ZERR: all outputs 0 first; a CELL line of seven numbers gives the
// wavelength and the cell, then a ZERR line of seven numbers Z and the
// deviations.
void Read_SHX_Cell(Lines lines, int& start, int end, std::array<float, 6>& cell,
                   std::array<float, 6>* cell_std = nullptr, float* wavelength = nullptr,
                   int* z = nullptr);
// SFAC then UNIT: the SFAC words as symbols (count = words kept, at most the
// symbols given, each cut to `symbol_length`); with unit, the UNIT numbers
// (the rest of unit 0; unit 0 throughout when there is no UNIT line).
void Read_SHX_Content(Lines lines, int& start, int end, int& count,
                      std::span<std::string> symbols, std::span<float> unit = {},
                      std::size_t symbol_length = 2);
// FVAR: every element 1.0 and count 1 first; a line of numbers gives the
// count and its values, the rest of the array 0.
void Read_SHX_Free_Variables(Lines lines, int& start, int end, int& count, std::span<float> fvar);
// LATT: 1 unless the line gives exactly one number.
void Read_SHX_Lattice(Lines lines, int& start, int end, int& code);
// SYMM lines in turn, each text cut to `text_length`, until none is found or
// one is blank; start ends one past the last taken. At most texts.size()
// texts are kept (the later lines are still passed over).
void Read_SHX_Symmetry(Lines lines, int& start, int end, int& count, std::span<std::string> texts,
                       std::size_t text_length = 60);
// TITL: the rest of its line, left-adjusted, cut to `title_length`.
void Read_SHX_Title(Lines lines, int& start, int end, std::string& title,
                    std::size_t title_length = 80);

// ============================================================================
// Molecular crystals in TNV files
// ============================================================================
//
// A TNV phase may hold molecules: MOLE and MOLEX blocks (Read_Molecule_Lines),
// each optionally followed, before the next block, by an "XYZ_FRAME" line of
// three fractional points p1, p2, p3 that places it: its centre is p3 and its
// orientation the frame whose z axis points from p3 to p1 and whose y axis is
// normal to the plane of the three points (Get_Frame_Orientation).

// Reads the molecule blocks of phase `phase` (1 when absent; the phases as
// Read_TNV_Structure divides them) into crystal.Molecules, replacing them
// when the phase holds any block (a line whose first four characters are
// MOLE); the crystal's cell must be set. A frame line whose nine numbers
// cannot be read, or whose points fix no frame (two closer than 1.0e-4 A,
// all three on a line), leaves its molecule unplaced. Does not clear the
// error state; a rejected block sets it with the block reader's message and
// N_Mol counts the molecules before it, as does a frame line of more than
// 180 characters besides its leading blanks and its "!" comment (" => Error!
// Line <i> is longer than 180 characters"). " => Phase number out of range"
// for a phase outside 1 to 20.
void Read_TNV_Molecules_Phase(Lines lines, int n, Molecular_Crystal_Type& crystal,
                              std::optional<int> phase = std::nullopt);
// The same for phase 1.
void Read_TNV_Molecules(Lines lines, int n, Molecular_Crystal_Type& crystal);

// Reads a crystal of free atoms and molecules from a structure file (or the
// lines of a file list that holds any; an empty file list receives the
// file's lines). The mode chooses the reader as in Read_Structure_File; its
// atoms become the free atoms, and a TNV file's molecule blocks the
// molecules, every one of them placed in the crystal when the cell lengths
// are positive. The crystal, the job record and the error state are reset on
// entry. After a failure no free atoms are kept (and after a failed TNV
// reading no molecules are read).
void Read_Molecular_Crystal(std::string_view filename, Molecular_Crystal_Type& crystal,
                            std::optional<std::string_view> mode = std::nullopt,
                            std::optional<int> phase = std::nullopt, Job_Info_Type* job = nullptr,
                            File_List_Type* file_list = nullptr,
                            std::optional<std::string_view> frame_code = std::nullopt);

// ============================================================================
// Phase locators
// ============================================================================
//
// How many phases a file holds, their names and their lines, without reading
// a structure. Each clears the error state, sets the count to 0, every name
// blank and every range (first, last line) to 0 on entry, and reads the named
// file itself. A phase k is names[k - 1] and ranges[k - 1]. A file with more
// phases than the arrays hold fills what fits (the count then says how many)
// and fails with " => More phases in this file than room given". A missing
// or empty file fails with "No lines were read for <name> !!".

// By the extension of the name: "CIF" or "MRV" in any case (its first three
// letters). "No extension was found in the name of the file!", "Extension
// for this file not valid!".
void Locate_File_Phases(std::string_view filename, int& num_phases, std::span<std::string> names,
                        std::span<std::array<int, 2>> ranges);
// The data blocks, numbered as Read_CIF_Structure numbers them: a phase
// runs from its "data_" line to the line before the next phase, the last
// to the end; its name is the rest of the "data_" line. The lines are read
// whole, as the CIF reader reads them. A file without blocks has no phase
// and no error.
void Locate_CIF_Phases(std::string_view filename, int& num_phases, std::span<std::string> names,
                       std::span<std::array<int, 2>> ranges);
// The declared phases of an MRV file: each from its first line (named by
// it) to the line before the next phase's, the last to the end; every range
// not located holds 1 and the number of lines. The lines are taken as
// Read_MRV_Phase takes them, and a line it refuses as too long fails here
// with the same message (every range then 0). Failures: " No Phase
// information was found in this MRV file. Please, check it! " and " Locating
// Phases failed in this MRV. Please, check it!" (the count then the declared
// one).
void Locate_MRV_Phases(std::string_view filename, int& num_phases, std::span<std::string> names,
                       std::span<std::array<int, 2>> ranges);

// ============================================================================
// SHX template writer
// ============================================================================

// Writes the starting SHELX instruction file of a structure: TITL, CELL
// (wavelength and cell), ZERR (Z and deviations), LATT (the lattice letter's
// code, negative for an acentric group), a SYMM line per reduced operator
// after the first, SFAC, UNIT, the job's lines (0: PATT; 1: TREF; 2: L.S.
// 10, FVAR 1.0, WGHT 0.2, FMAP 2 and one line per atom; other jobs none),
// HKLF 4 and END. The file is opened, replaced and closed here. A
// centrosymmetric group with its inversion off the origin ends the file with
// " ERROR: Origin not at -1 " after the ZERR line and fails with " ERROR:
// Origin not at -1"; a file that cannot be written fails with " => The file
// <name> cannot be written". Does not clear the error state.
void Write_SHX_Template(std::string_view filename, int job, std::string_view title, float lambda,
                        int z, const Cell_Type& cell, const Space_Group_Type& group,
                        const Atom_List_Type& atoms);

// ============================================================================
// Structure-file dispatcher
// ============================================================================

// Values no crystal holds, refused by the dispatcher once a reader is done:
// a fractional coordinate beyond 4096 cells (TNVL_Geometry_Calc::
// Farthest_Coordinate: single precision no longer tells its images apart);
// a site occupancy (Occ x Multiplicity / Mult) of more than 1000 full sites
// (Most_Full_Sites: a TNV file that gives the CIF's occupancy of a special
// position holds at most 48) or, when not 0, of less than 1e-12 of one
// (Least_Site_Occupancy: no refinement gives it, and a mixed valence divides
// by it); a moment beyond 1000 (Largest_Moment); and a value the reader's
// conversion (U to B or beta, a deviation in units of its last digit) makes
// overflow single precision.
inline constexpr double Most_Full_Sites = 1000.0;
inline constexpr double Least_Site_Occupancy = 1.0e-12;
inline constexpr double Largest_Moment = 1000.0;

// The occupancy of an atom's site: Occ x Multiplicity / Mult (Occ as it is
// for an atom without a multiplicity).
double Site_Occupancy(const Atom_Type& atom, const Space_Group_Type& group);

// Blank when every value of the atoms lies within the bounds above;
// otherwise the message for the first that does not, naming the atom, the
// field as the file names it (a CIF file's items when `cif`, a TNV file's
// words otherwise) and the value: " => Error! Co1: Occ 1.0E+38 is beyond
// any crystal (from 1.0E-12 to 1000.0)", " => Error! Na1: _atom_site_fract_x
// 5000.0 is beyond any crystal (from -4096.0 to 4096.0)". An occupancy is named as
// the file gives it (a CIF file the site's, a TNV file weighted by the
// site), and its bound in the same terms.
std::string Value_Beyond_Any_Crystal(const Space_Group_Type& group, const Atom_List_Type& atoms, bool cif);

// Reads a structure from a file. The mode's first three letters, in any
// case, choose the reader: "cif" Read_CIF_Structure (frame code, phase),
// "mrv" Read_MRV_Phase (frame code, phase), "shx" Read_SHX_Structure (frame
// code); any other mode, or none, Read_TNV_Structure (frame code, phase, job).
// The file's extension is never looked at. With a file list whose Num_Lines
// is not 0 its lines are read and the file is not opened; otherwise the file
// is loaded (and, with a file list, its lines kept there, and its Identity
// set whenever the file was opened, even when it was refused; the caller
// sets Num_Lines to 0 before the next file). With identity, the Identity
// of the file opened is given there too, whether or not a file list is;
// without a file list, the lines of a CIF are freed once parsed, before
// its atoms are made. Resets the atoms, the group, the job
// record and the error state on entry; the cell changes only when a reader
// sets it. "The file <name> contains nothing" for a missing or empty file; a
// file that cannot be read fails with the text module's message. A
// structure read with a value no crystal holds fails with the message of
// Value_Beyond_Any_Crystal.
void Read_Structure_File(std::string_view filename, Cell_Type& cell, Space_Group_Type& group,
                         Atom_List_Type& atoms, std::optional<std::string_view> mode = std::nullopt,
                         std::optional<int> phase = std::nullopt, Job_Info_Type* job = nullptr,
                         File_List_Type* file_list = nullptr,
                         std::optional<std::string_view> frame_code = std::nullopt,
                         TNVL_File_Units::File_Identity* identity = nullptr);

}  // namespace TNVL_IO_Formats

// Further concerns of the module
#include "formats/magnetic_structure_files.h"
#include "formats/cif_writers.h"
