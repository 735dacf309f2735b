// Pieces that several readers of TNVL_IO_Formats share; not part of the
// module's interface.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/io_formats.h"
#include "text/written_number.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"
#include "text/text_hash.h"

namespace TNVL_IO_Formats {

// Lines held as views of the bytes of a file read whole, as the CIF reader
// takes the file it loads itself (Detail::Read_Line_Views): no text of its
// own for each line.
using Line_Views = std::span<const std::string_view>;

// Parse_CIF and Read_CIF_Structure of such lines.
bool Parse_CIF(Line_Views lines, int first, int last, std::vector<CIF_Block>& blocks,
               std::vector<CIF_Fault>& faults);
void Read_CIF_Structure(Line_Views lines, int n, Cell_Type& cell, Space_Group_Type& group, Atom_List_Type& atoms,
                        std::optional<std::string_view> frame_code, std::optional<int> phase,
                        std::string_view file_name, const std::function<void()>& parsed);

}  // namespace TNVL_IO_Formats

namespace TNVL_IO_Formats::Detail {

// A file's lines as Read_File_To_List gives them, held as views of its
// bytes: the lines are the same texts.
struct Line_Texts {
  std::string Bytes;
  std::vector<std::string_view> Lines;
  TNVL_File_Units::File_Identity Identity{};
};

// Read_File_To_List of a file that no unit is connected to, into views of
// its bytes: the same lines, errors and messages. False, with nothing read,
// for a file connected to a unit (to be read through Read_File_To_List).
bool Read_Line_Views(std::string_view filename, Line_Texts& texts);

// 8 pi^2, from isotropic B to U (B = 8 pi^2 U), in single precision.
inline constexpr float Eight_Pi_Squared = 78.95683f;

// A TNV keyword matched as the beginning of the first word.
inline constexpr auto Prefix = TNVL_String_Tools::Keyword_Match::Prefix;

// A TNV line left-adjusted and lower-cased, as its keyword is matched.
inline std::string key_form(std::string_view line) {
  return TNVL_String_Tools::To_Lower_Case(TNVL_Text::trim(line));
}

// A parent space-group number as files give it: 1 to 230, or 0 when not
// known. A number beyond names no group (and no writer's field holds it).
inline bool Is_Parent_Group_Number(int n) { return n >= 0 && n <= 230; }

// Sets the group to the default record in place: its lists and texts keep
// their storage for the group built into it next, which a group built
// again (the same file read again, or another of the same group) writes
// without making any of it anew.
void Reset_Group(Space_Group_Type& group);

// Empties the atom list and resets the group (Reset_Group) and, when
// given, the job record, as every structure reader does on entry; no data
// block is named.
void Reset_Structure(Space_Group_Type& group, Atom_List_Type& atoms, Job_Info_Type* job = nullptr);

// True when the cell has the metric of the group a reader built (every
// rotation keeps it, within 1 % in a length and 1 degree in an angle). False
// otherwise, with the group reset and the error " => Error! The cell ...
// does not have the metric of <symbol>" set: no reader gives a group that
// does not map its cell onto itself.
bool Group_Fits_Cell(const Cell_Type& cell, Space_Group_Type& group);

// An anisotropic atom's U_ij or B_ij values, and their deviations, as beta
// coefficients of the cell; Aniso_Kind becomes "beta".
void Convert_To_Beta(Atom_Type& atom, const Cell_Type& cell);

// An occupancy as a file writes it; nothing where the file gives none.
using Written_Occupancy = std::optional<TNVL_String_Tools::Written_Number>;

// Reads the ATOM lines of lines first..last (indented or not) in line order
// and hands each atom read to take, with its 0-based rank, whether its line
// gave the occupancy and that occupancy as written. With aniso, a U_ij, B_ij or beta line right after
// an ATOM line inside the range is read into that atom. With elements, the
// type of an atom without a moment must name an element
// (Element_Of_Type_Symbol), else " => Error! Unknown chemical symbol for
// atom: <label>". The first bad line ends the reading with its message.
// Returns the number of atoms handed over.
int Read_TNV_Atom_Lines(Lines lines, int first, int last, bool aniso, bool elements,
                        const std::function<void(int, const Atom_Type&, bool, const Written_Occupancy&)>& take);

// The element a type symbol names: one or two letters that are an element
// symbol (in any case), followed by nothing but digits, signs and points (a
// charge or a number: "Fe3+", "O2-", "Fe+3", "Fe2.5+", "Ca1"); blank for a
// type that names no element ("Uue", "Naxx", "Ow", "Xx").
std::string Element_Of_Type_Symbol(std::string_view type);

// The occupancies as read. Only an occupancy not given means a full site
// (the caller gives it); an atom given an occupancy of 0 is absent, and is
// left out with the warning " => Warning! <label> has occupancy 0: left
// out". False, with the error " => Error! <label> has occupancy <occ>:
// occupancies are 0 or more", for one given a negative occupancy. given[i]
// tells whether atom i's occupancy was given; it is left out with its atom,
// and so is written[i] (the form of its occupancy as written) where written
// is given.
bool Take_Given_Occupancies(std::vector<Atom_Type>& atoms, std::vector<bool>& given,
                            std::vector<std::uint32_t>* written = nullptr);

// Half a unit of the last decimal of a coordinate as written ("0.3333" and
// "0.3333(2)" 5e-5, "1.5E-2" 5e-4); 0 for a coordinate exact as written: a
// whole number, a fraction text, or a decimal that is a fraction of a
// denominator dividing 48 ("0.5", "0.25", "0.125"), the fractions of the
// special positions that files write exactly; 0 for a text that is no
// number.
float Coordinate_Rounding(std::string_view number);
// The same of the number a text writes (TNVL_String_Tools::Read_Written_Number).
float Coordinate_Rounding(const std::optional<TNVL_String_Tools::Written_Number>& written);

// Read_CIF_Number of a value held in a loop and, on success, the number its
// text writes (TNVL_String_Tools::Read_Written_Number of the text held),
// the text looked at once where it has the usual form.
bool Read_CIF_Number_Written(const CIF_Loop::Held_Value& value, float& number, float& deviation,
                             std::optional<TNVL_String_Tools::Written_Number>& written);

// The occupancy a written occupancy stands for and its allowance (how far
// the written one may lie from it), both as written: weighted by the share
// of the cell given (the site multiplicity over the general one; 1 / 1 for
// the occupancy of a site). A refined occupancy, written with its standard
// uncertainty ("0.67(1)"), stands for itself, with half a unit of its last
// decimal; any other stands for the fraction of an occupancy denominator
// (TNVL_String_Tools::Standing_Fraction) that its share rounds or truncates
// to the written digits, with its distance from that share, else for
// itself with half a unit of its last decimal. A whole number is exact.
struct Occupancy_Reading {
  float Value = 0.0f;
  float Allowance = 0.0f;
};
Occupancy_Reading Standing_Occupancy(const TNVL_String_Tools::Written_Number& written, int mult = 1,
                                     int general = 1);

// The occupancy and its rounding that one place of atom i would hold were
// the close images of its point kept apart (images: their sets and places).
using Place_Occupancy = std::function<std::pair<float, float>(std::size_t i, const TNVL_Crystallographic_Symmetry::Site_Images& images)>;
// The site multiplicity (Mult) of every atom read, in the cell: the sets of
// the close images of its point, or the places of a split site
// (TNVL_Crystallographic_Symmetry::Site_Multiplicity), the places holding
// what all the atoms written at that point put on them. Each distinct point
// is worked out once.
void Set_Site_Multiplicities(std::span<Atom_Type> atoms, const Space_Group_Type& group, const Cell_Type& cell,
                             const Place_Occupancy& place_occupancy);

// Blank when an angle read for the cell item lies between 1e-5 (the cell
// setter takes a smaller one for 90) and 180 degrees; else " => Bad cell
// parameters: <item> = <angle> degrees makes no cell".
std::string Cell_Angle_Error(std::string_view item, float angle);

// The cell lengths a crystal may have: within them every product of the
// cell's metric (a^2, 1/a^2, the volume and its inverse) stays far inside
// single precision, and beyond them no crystal's cell lies.
inline constexpr float Shortest_Cell_Length = 1.0e-9f;
inline constexpr float Longest_Cell_Length = 1.0e9f;

// Blank when a positive length read for the cell item lies within the
// lengths above (one not positive is the cell setter's to refuse); else
// " => Bad cell parameters: <item> = <length> A is beyond any crystal (from
// 1.0E-09 to 1.0E+09 A)".
std::string Cell_Length_Error(std::string_view item, float length);

// True when the text module's last number reader stopped because its room
// was full: the text held more values than the reader takes.
bool Values_Overflowed();

// Why a text of values given to a number reader of the text module does not
// read: its first word (as TNVL_String_Tools::Value_Words cuts them) that is
// no number, as "<name> \"<word>\" is not a number", named names[k] when it
// is the k-th word (0-based), else "value <k+1>". With deviations the words
// are read as values with their deviations, in the text before a "!" (else
// before a "#"), as Parse_Values_Std reads them; without, as the plain
// numbers of GETNUM, in the whole text. Blank when every word is a number.
std::string Word_Not_A_Number(std::string_view values, bool deviations, std::span<const std::string_view> names);

// A fault of a file, as every CIF reader words it: " => Error! x.cif line
// 14: <fault>", " => Error! x.cif: <fault>" without a line (0), " => Error!
// Line 14: <fault>" without a file name, and " => Error! <Fault>" without
// either. (Rare: kept apart from the readers' code.)
[[gnu::cold]] std::string CIF_Fault_Message(std::string_view file_name, int line, std::string_view fault);
// The same words for a fault that is passed over: " => Warning! x.cif line
// 14: <fault>".
[[gnu::cold]] std::string CIF_Fault_Warning(std::string_view file_name, int line, std::string_view fault);

// The faults of the grammar as one reader meets them: the first that can
// change what it reads (one of the whole file, or one that touches a data
// name read_name takes of a block read_block takes) is its error, returned
// as CIF_Fault_Message words it; blank when there is none, and then each
// other fault is a warning added to IO_Formats_Warning_Message ("
// => Warning! x.cif line 14: <fault> (in data not read: passed over)"),
// at most CIF_Warnings_Shown of them, a last line counting those not shown.
inline constexpr std::size_t CIF_Warnings_Shown = 3;
std::string Sort_CIF_Faults(std::span<const CIF_Fault> faults, std::string_view file_name,
                            const std::function<bool(int block)>& read_block,
                            const std::function<bool(std::string_view key)>& read_name);

// True when the CRs of the held lines end lines: when they hold as many
// CRs within them (not ending a held line) as there are held lines, the
// file's lines end in CR. In a file whose lines end in LF or CR LF (cut at
// its LFs) a CR within a line is a blank of it, and only one that ends a
// held line (CR CR LF) ends a line.
bool CIF_CR_Ends_Lines(Lines lines);

// The head of a TNV file: the title line (when given), the generated-file
// comment, the cell with its deviations and the group.
void Write_TNV_Head(std::ostream& out, const Cell_Type& cell, const Space_Group_Type& group,
                    std::optional<std::string_view> title);

// Builds a line of values in minimum-width columns, as every writer whose
// lines the project reads back does: each piece is padded to its width, and
// a piece that would touch the text before it is preceded by one blank, so a
// text longer than its column widens it and never runs into its neighbour.
class Column_Row {
 public:
  Column_Row& add(std::string_view piece, std::size_t width = 0);
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// The data blocks of a parsed CIF that are phases: every "data_" block but a
// "data_global" one before the first other block.
std::vector<const CIF_Block*> CIF_Data_Blocks(const std::vector<CIF_Block>& blocks);

// MRV files, shared by the phase reader and the phase locator. The working
// lines are the lines left-adjusted, each of at most the reader's 180
// characters: a longer one is refused with the long-line message of the
// text tools (the error state set, false returned, no working lines).
bool MRV_Working_Lines(Lines lines, std::vector<std::string>& working);
// The number of phases the file declares ("!Nph" and the line after it when
// a data line holds "NPATT ", else the third number of the first data line
// from line 2 with four numbers); found false when no line declares one.
int MRV_Phase_Count(std::span<const std::string> working, bool& found);
// The first line of each phase (the first line after a "Data for PHASE"
// marker that is no comment), at most count of them.
std::vector<int> MRV_Phase_First_Lines(std::span<const std::string> working, int count);

// Makes the magnetic database available and keeps it, as Set_Shubnikov_Group
// with keep_database does: the database held when it was read from the
// current MEROVANE path, else read now. False, with the error state as it
// was, when it cannot be read.
bool Hold_Magnetic_Database();

// Calls line(text) for each line that the CRs of a held line end, and for
// the text after its last CR (the held line itself when it holds none): CR,
// LF and CR LF all end a CIF line, and lines are held cut at LF only.
// With cr_ends false (CIF_CR_Ends_Lines), only a CR that ends the held line
// ends a line.
template <class Line>
void For_Each_CR_Line(std::string_view held, Line&& line, bool cr_ends = true) {
  while (true) {
    const std::size_t cr = cr_ends ? held.find('\r') : held.empty() || held.back() != '\r' ? std::string_view::npos
                                                                                           : held.size() - 1;
    line(held.substr(0, cr));
    if (cr == std::string_view::npos) return;
    held.remove_prefix(cr + 1);
  }
}

// The values of one CIF line: blank-separated words, a word in single or
// double quotes taken without them (a quote closes only before a blank or
// the line end); a "#" beginning a word ends the line.
std::vector<std::string> CIF_Line_Words(std::string_view line);

// A CIF data name as every CIF reader compares names: in lower case, with
// the dotted spelling of the newer dictionaries read as the underscore one
// ("_atom_site.fract_x" and "_ATOM_SITE_FRACT_X" are "_atom_site_fract_x").
std::string CIF_Name_Key(std::string_view name);
bool Same_CIF_Name(std::string_view a, std::string_view b);

// Texts with a value each: an open table probed in turn, at most half
// full, each text hashed once by the caller for a look-up and an entry
// alike. Texts are told apart by their characters through Map (without a
// Map, byte for byte), and held as Key: a view of a text that outlives the
// table, or a copy.
template <class Value, char (*Map)(char) = nullptr, class Key = std::string_view>
class Text_Table {
 public:
  Text_Table() = default;
  Text_Table(Text_Table&& other) noexcept : slots_(std::move(other.slots_)), count_(std::exchange(other.count_, 0)) {}
  Text_Table& operator=(Text_Table&& other) noexcept {
    slots_ = std::move(other.slots_);
    count_ = std::exchange(other.count_, 0);
    other.slots_.clear();
    return *this;
  }

  static std::size_t Hash(std::string_view text) {
    if constexpr (Map == nullptr) {
      return byte_hash(text);
    } else {
      std::size_t h = 14695981039346656037ull;
      for (const char c : text) h = (h ^ static_cast<unsigned char>(Map(c))) * 1099511628211ull;
      return h;
    }
  }
  // The value of the text (of hash h), or null.
  const Value* Find(std::string_view text, std::size_t h) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.hash == h && same(s.text, text)) return &s.value;
    }
  }
  const Value* Find(std::string_view text) const { return Find(text, Hash(text)); }
  // Holds the text with the value, unless it is held.
  void Emplace(std::string_view text, std::size_t h, const Value& value) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) {
        s = {Key(text), h, value, true};
        ++count_;
        return;
      }
      if (s.hash == h && same(s.text, text)) return;
    }
  }
  void Emplace(std::string_view text, const Value& value) { Emplace(text, Hash(text), value); }
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct Slot {
    Key text;
    std::size_t hash = 0;
    Value value{};
    bool used = false;
  };
  std::vector<Slot> slots_;  // a power of two of them, or none
  std::size_t count_ = 0;

  static std::size_t byte_hash(std::string_view text) { return TNVL_Text::Byte_Hash(text); }
  static bool same(std::string_view a, std::string_view b) {
    if constexpr (Map == nullptr) {
      return a == b;
    } else {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (Map(a[i]) != Map(b[i])) return false;
      return true;
    }
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.clear();
    slots_.resize(std::max<std::size_t>(16, 2 * old.size()));
    const std::size_t mask = slots_.size() - 1;
    for (Slot& s : old) {
      if (!s.used) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].used) i = (i + 1) & mask;
      slots_[i] = std::move(s);
    }
  }
};

}  // namespace TNVL_IO_Formats::Detail
