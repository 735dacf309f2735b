// Valmira: the program that gives the atoms of crystal structures their
// formal charges.
//
// For each structure, named by a file code (the first argument, the reply to
// a prompt, or each line of a list file), it reads code.tnv or, failing
// that, code.cif, runs the charge assignment with its report in code.vlm,
// and writes code_vlm.tnv: the structure with its charges and the
// instruction lines of a bond-valence energy-landscape and percolation
// calculation by Lomvarin. In list mode the names of the files written are
// recorded in "tnv_buffer.buf".
#pragma once

#include <iosfwd>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/file_units.h"

namespace Valmira_Program {

using TNVL_Atom_TypeDef::Atom_List_Type;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Crystallographic_Symmetry::Space_Group_Type;

inline constexpr std::string_view Record_File_Name = "tnv_buffer.buf";
inline constexpr std::string_view Error_Line = " => PROGRAM VALMIRA finished in error!";
inline constexpr std::size_t Species_Length = 6;

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

struct Command_Line {
  std::string File_Code;         // argument 1 without its ".tnv" or ".cif"
  std::string Extension;         // the ".tnv" or ".cif" cut from it, as given
  std::string Species_Argument;  // argument 2, at most 6 characters; blank when absent
  bool Pause = true;             // wait for Enter at the end
  bool List_Mode = false;        // argument 1 names a list file (".buf")
  bool Argument_Given = false;   // no prompt
  bool Softbvs = false;          // the output file gets a "SOFTBVS" line
};

// The arguments after the program name. Argument 1 is a list file when its
// name ends in ".buf"; otherwise a ".tnv" or ".cif" in any case that ends
// the file's own name (after the last "/" or "\") is its extension.
// "-f_stop" anywhere (exact case) drops the pause, except in list mode;
// "SOFTBVS" in any case in arguments 2 onwards sets Softbvs; argument 2 is
// the mobile species unless it reads "SOFTBV" or "WAIT" in any case or
// starts with "-".
Command_Line Parse_Command_Line(std::span<const std::string> arguments);

// One structure of the run: its file code (with its directory, if any), the
// extension given with it, and the stem of the output names. An extension
// ".tnv" or ".cif" (any case) names the file read; without one, code.tnv is
// read, or code.cif when there is no such file.
struct File_Entry {
  std::string File_Code;
  std::string Extension;
  std::string Output_Code;
};

// A line of a list file (a structure file name with its extension): the code
// is the text before the last "." of the name after the last "/" or "\"
// (the whole line when there is none); the outputs go to the working
// directory under the name after the last "/" or "\". The line end and the
// blanks around the text (tabs counting as blanks) are removed first.
File_Entry Parse_List_Line(std::string_view line);

// A reply to the prompt, its line end and surrounding blanks removed: its
// extension is cut as that of argument 1.
File_Entry Parse_Prompt_Reply(std::string_view reply);

// True for ".tnv" and ".cif" in any case.
bool Is_Structure_Extension(std::string_view extension);

// True when the code has no name of its own: empty, or a folder ("dir/").
bool Names_No_File(std::string_view code);

// ---------------------------------------------------------------------------
// Site occupancies
// ---------------------------------------------------------------------------

// A TNV file carries occupancy x site multiplicity / general multiplicity;
// a file that gives the site occupancy (1.0 on a special position, as CIF
// files do) fills the cell with too many atoms. Blank when every site holds
// at most a full site (1.001); otherwise the warning line naming the first
// atom beyond it and its site occupancy with two decimals ("Ti1 8.00").
std::string Occupancy_Warning(const Space_Group_Type& group, const Atom_List_Type& atoms);

// ---------------------------------------------------------------------------
// Output structure file and mobile species
// ---------------------------------------------------------------------------

// A species given on the command line must be an ion of the tables that
// the energy-landscape set-up reads: a cation of the BVEL table or of the
// soft bond-valence table, or one of their anions ("O-2", "F-1", "CL-1",
// ...), in any letter case. Blank when it is, otherwise the error line
// " => Error! The species <species> is not an ion of the BVEL tables: give
// an element symbol with its charge, such as Li+1" (characters that are not
// printable shown as "?").
std::string Species_Error(std::string_view species);

// " => Formal Charges: ", an empty line, and per atom four blanks, the first
// four characters of its label, ":", a blank and the charge (F5.2).
void Write_Formal_Charges(std::ostream& out, const Atom_List_Type& atoms);

// A charge from the mixed-valence path restores neutrality whatever it
// takes. One warning per atom label whose charge lies outside the range of
// its element's reported oxidation states (the table the candidate valences
// come from): " => Warning! Co1 takes +21.00, beyond the oxidation states of
// Co (-3 to +5)", the charge signed with two decimals and the lowest and
// highest states as signed integers. A charge that shows as a bound or as
// 0.00 (a structure without anions) is not beyond; an element without
// reported states has no range.
inline constexpr float Charge_Shown_Tolerance = 0.005f;
std::vector<std::string> Charge_Range_Warnings(const Atom_List_Type& atoms);

// The species argument when it is not blank; otherwise the first Li, Na or H
// atom of non-negative charge, or the atom of smallest non-negative charge
// (below 15), or the first atom: its symbol, the sign and the nearest integer
// of its charge ("Li+1", "Cu+0", "O-2"), at most 6 characters.
std::string Choose_Mobile_Species(const Atom_List_Type& atoms, std::string_view species_argument);

// "BVEL " and the grid points 10 a, 10 b, 10 c (I5 each), a blank, the
// species in 6 columns, Dmax 10.00 and Delta 3.00 (F8.2 each): 43 characters.
std::string BVEL_Line(const Cell_Type& cell, std::string_view species);

// The output structure file: its title line, the structure with its charges
// as a TNV file, and the Lomvarin instructions ending with "PERCOLATION   3.5".
void Write_Valmira_TNV(std::ostream& out, const Cell_Type& cell, const Space_Group_Type& group,
                       const Atom_List_Type& atoms, std::string_view species, bool softbvs);

// ---------------------------------------------------------------------------
// Output files
// ---------------------------------------------------------------------------

// A text file written whole or not at all (see whole_file.cpp). The name is
// judged when the object is made, and nothing is changed: what it names is
// looked up, and a name that exists as another kind of file than a regular
// one (a FIFO, a device, a folder) is refused. The text is gathered in
// Stream(); Prepare() makes a new file of the run's own beside the name,
// Write() puts the whole text gathered into it, and Commit() gives it the
// name by a rename: the name holds its old file or the whole new text, never
// a part. A name of other links (a hard link, or a symbolic link, which is
// kept a link), of a file the user does not own, or in a folder where no new
// file can be made, is written in place by Commit() instead, so that each of
// its names sees the new text. A write that fails leaves nothing under the
// name: neither the new file nor the old one (a file written in place is
// emptied). The end of the object removes a new file not committed and
// leaves the name as it was.
class Whole_File {
 public:
  enum class Text {
    As_Written,  // the text as given
    Shown,       // control characters as visible escapes (TNVL_String_Tools::Shown_Text)
  };
  explicit Whole_File(std::string name, Text text = Text::As_Written);
  ~Whole_File();
  Whole_File(const Whole_File&) = delete;
  Whole_File& operator=(const Whole_File&) = delete;

  // False once an error is set: the name may not be written.
  bool Can_Write() const { return error_.empty(); }
  const std::string& Name() const { return name_; }
  // Why the file could not be opened or written: " => Error! The file x.vlm
  // is a FIFO, not a regular file", "... cannot be opened: <reason>", "...
  // could not be written: <reason>" (the system's reason); blank otherwise.
  const std::string& Error() const { return error_; }
  // True when the name exists as another kind of file than a regular one.
  bool Not_Regular() const { return not_regular_; }
  // The file the name holds; none for a name that names no file yet, and
  // after a commit by a rename (the new file is measured by its name when
  // it is needed: a run asks the system once per output).
  const TNVL_File_Units::File_Identity& Identity() const { return identity_; }
  // True when the two names are one file, or will be once made (a
  // symbolic link to nothing names the file it would make).
  bool Same_File(const Whole_File& other) const;
  // Makes the new file (or, for a name written in place, opens its file
  // for writing); nothing when done. False, with Error() set, when it cannot.
  bool Prepare();
  std::ostream& Stream() { return text_; }
  // Prepares, and writes the whole text gathered so far into the new file
  // (a name written in place is written by Commit()). False, with Error()
  // set and nothing left under the name, when the system refuses.
  bool Write();
  // Writes, and gives the name the new text: once; false, with Error() set
  // and nothing left under the name, when it cannot.
  bool Commit();
  // Removes the new file; the name keeps its file.
  void Discard();
  // Removes the name of a file, so that no file of an earlier run is left
  // under it (only the name: a symbolic link is removed, not the file it
  // names, a hard link leaves the file's other names); a name that cannot be
  // removed (a folder the user may not write in) has its file emptied. A
  // name of no file (a symbolic link to nothing) is left as it is.
  void Remove();

 private:
  enum class Way { New, Replace, In_Place, Through_Dangling_Link };
  void Judge();
  int Open_In_Place(bool create);
  // The text gathered as the file holds it (`shown` keeps a shown copy).
  std::string_view Text_To_Write(std::string& shown) const;
  bool Write_All(int descriptor, std::string_view text);
  void Abandon();
  void Close_Descriptors();
  void Set_Open_Error(int error);
  void Set_Not_Regular(TNVL_File_Units::File_Kind kind);
  void Set_Write_Error(int error);

  std::string name_;
  Text kind_;
  Way way_ = Way::New;
  std::string error_;
  bool not_regular_ = false;
  TNVL_File_Units::File_Identity identity_{};
  // For a name that names no file yet: the folder it would be made in (""
  // for the working folder) and its own name there.
  std::string place_folder_;
  std::string place_name_;
  unsigned int permissions_ = 0;  // of the file replaced
  std::string new_name_;          // the new file, while it exists
  int new_descriptor_ = -1;
  int descriptor_ = -1;  // the file written in place
  bool prepared_ = false;
  std::size_t written_ = 0;  // the length of the text the new file holds
  bool committed_ = false;
  std::ostringstream text_;
};

// While an object of this class lives, the signals that end a run (SIGHUP,
// SIGINT, SIGQUIT, SIGPIPE, SIGTERM) wait: the outputs of a structure are
// given their names together, or not at all. Objects nest; the main thread
// only.
class Held_Signals {
 public:
  Held_Signals();
  ~Held_Signals();
  Held_Signals(const Held_Signals&) = delete;
  Held_Signals& operator=(const Held_Signals&) = delete;
};

// From here on a signal that ends the run (those Held_Signals holds, unless
// the process was started with it ignored) first removes the new files of
// the outputs not yet committed, then ends the process as the signal does;
// a signal another thread takes is handed to the calling thread, which must
// be the one that writes the outputs.
void Clean_Up_On_Signals();

// ---------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------

// After the charge assignment, in this order: the bond-valence error, the
// charge error, the charge warning. The message of the first error that is
// set; blank when neither is, and then the warning, when it is set, is
// written to `out`.
std::string Charge_Flag_Error(std::ostream& out);

// The whole run on the arguments after the program name: prompts and the
// final pause read `in` (the pause waits only when `interactive`), the
// messages go to `out`. The exit status: 0 after a clean run, 1 after an
// error or when some structure of a list was not treated.
int Run_Valmira(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
                bool interactive);

}  // namespace Valmira_Program
