// The run of the program: banner, the loop over the structures (argument,
// prompt or list file), and for each one the reading, the report, the
// charge assignment, the flag tests and the outputs; then the end-of-run
// lines and the final pause.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <istream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "formats/io_formats.h"
#include "geometry/geometry_calc.h"
#include "geometry/neighbour_grid.h"
#include "main/valmira_program.h"
#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace Valmira_Program {

namespace {

namespace Bonds = TNVL_BVS_Energy_Calc;
namespace Formats = TNVL_IO_Formats;
namespace FU = TNVL_File_Units;
namespace Geometry = TNVL_Geometry_Calc;

// The tolerance of the symmetry comparisons of the charge assignment, and of
// the orbits the close-atom search expands as it does.
constexpr float Symmetry_Tolerance = 0.0025f;

// The longest file name read from the prompt or a list line: the longest
// path the system opens (PATH_MAX). A longer one names no file, and the
// bound keeps a reply without end from filling the memory.
constexpr std::size_t Max_Name_Length = 4096;

void Write_Banner(std::ostream& out) {
  out << "\n\n"
      << "             ============================\n"
      << "             ====== VALMIRA ======\n"
      << "             ============================\n"
      << "    ***********************************************\n"
      << "    *  Formal charges from  *.tnv or *.cif files  *\n"
      << "    ***********************************************\n"
      << Bonds::Valmira_Credit_Line << "\n\n";
}

// A count right-adjusted in a field of `width` places, widened when it has
// more digits (a field of asterisks would lose them).
std::string Count_Field(long long count, int width) {
  const int digits = static_cast<int>(TNVL_Format::I(count, 0).size());
  return TNVL_Format::I(count, std::max(width, digits));
}

// The structure file an entry names.
struct Input_File {
  std::string name;
  bool tnv = false;
  FU::File_Identity identity{};
  std::string error;  // why it cannot be read; blank when it can
};

// The file an entry reads: the one its extension names, else code.tnv
// when it exists (a folder of that name does not count), else code.cif.
// Only a regular file is read.
Input_File Choose_Input(const File_Entry& entry) {
  Input_File input;
  FU::File_Status status;
  if (Is_Structure_Extension(entry.Extension)) {
    input.name = entry.File_Code + entry.Extension;
    input.tnv = TNVL_String_Tools::To_Lower_Case(entry.Extension) == ".tnv";
    status = FU::Status_Of_File(input.name);
    if (status.Kind == FU::File_Kind::Missing && status.Error == 0) {
      input.error = " File: " + input.name + " doesn't exist!";
      return input;
    }
  } else {
    input.name = entry.File_Code + ".tnv";
    input.tnv = true;
    status = FU::Status_Of_File(input.name);
    const bool passed_over = (status.Kind == FU::File_Kind::Missing && status.Error == 0) ||
                             status.Kind == FU::File_Kind::Directory;
    if (passed_over) {
      const FU::File_Status cif = FU::Status_Of_File(entry.File_Code + ".cif");
      if (cif.Kind != FU::File_Kind::Missing || cif.Error != 0) {
        input.name = entry.File_Code + ".cif";
        input.tnv = false;
        status = cif;
      } else if (status.Kind == FU::File_Kind::Missing) {
        // The name given may be a file of another kind (x.mcif, x.res).
        const std::string given = entry.File_Code + entry.Extension;
        input.error = FU::Status_Of_File(given).Kind == FU::File_Kind::Regular
                          ? " => Error! The file " + given +
                                " is not read: the program reads TNV files (.tnv) and CIF files (.cif), and " +
                                given + " is neither"
                          : " File: " + entry.File_Code + ".tnv (or .cif) doesn't exist!";
        return input;
      }
    }
  }
  if (status.Kind == FU::File_Kind::Missing)
    input.error = FU::Cannot_Read_Message(input.name, status.Error);
  else if (status.Kind != FU::File_Kind::Regular)
    input.error = FU::Not_Regular_Message(input.name, status.Kind);
  input.identity = status.Identity;
  return input;
}

// Why a reply or a list line names no file: blank when it may name one.
std::string Unnamed_Reason(std::string_view text, std::string_view what) {
  if (text.find('\0') != std::string_view::npos)
    return " => Error! " + std::string(what) + " holds a zero byte, which no file name holds";
  return {};
}

// What a line of a list file names: an entry, nothing (a blank line), or
// the reason it names no file (a line longer than any file name, a zero
// byte in it).
struct List_Line {
  std::optional<File_Entry> entry;
  std::string refusal;
};

List_Line Read_List_Line(std::string_view line, std::size_t number) {
  if (TNVL_Text::trim(line).size() > Max_Name_Length)
    return {std::nullopt, TNVL_String_Tools::Long_Line_Message(static_cast<int>(number), Max_Name_Length)};
  if (std::string refusal = Unnamed_Reason(line, "Line " + TNVL_Format::I(static_cast<long long>(number), 0));
      !refusal.empty())
    return {std::nullopt, std::move(refusal)};
  const File_Entry e = Parse_List_Line(line);
  if (e.File_Code.empty() && e.Extension.empty()) return {};
  return {e, {}};
}

// A file no output of the run may be: an input (the list file, the
// structure file of an entry), the record file, or an output of a structure
// the run has treated (`entry` names its structure file).
struct Kept_File {
  enum class Kind { Input, Record, Output };
  std::string name;
  Kind kind = Kind::Input;
  std::string entry;
  std::size_t order = 0;  // when it was kept: a file kept later takes its place
};

// What one run keeps from structure to structure.
class Run_State {
 public:
  Run_State(const Command_Line& c, std::istream& in, std::ostream& out, bool interactive)
      : command_(c), in_(in), out_(out), interactive_(interactive) {}

  int Run();

 private:
  enum class Outcome { Treated, Failed, Stop };

  // An error that ends the run: the message, an empty line, the error line.
  int Stop_In_Error(const std::string& message) {
    out_ << message << "\n\n" << Error_Line << '\n';
    return 1;
  }
  Outcome Structure_Failed(const std::string& message, bool error_line);
  Outcome Run_Stopped(const std::string& message);
  bool End_Outputs_In_Error(const std::string& message);
  std::optional<File_Entry> Next_Entry();
  bool Read_Reply(std::string& reply);
  int Open_List();
  void Keep(const FU::File_Identity& identity, Kept_File file) {
    file.order = ++kept_count_;
    if (identity.Known()) kept_.insert_or_assign(identity, std::move(file));
  }
  void Keep_Input(const FU::File_Identity& identity, const std::string& name) {
    Keep(identity, Kept_File{name, Kept_File::Kind::Input, {}});
  }
  void Keep_Output(const Whole_File& output, const std::string& input);
  void Measure_Outputs();
  std::string Conflict(const Whole_File& output);
  Outcome Judge_Outputs(const File_Entry& entry);
  Outcome Treat(const File_Entry& entry);
  Outcome Treat_Read(const File_Entry& entry, const Input_File& input);
  void End_Of_Run();
  int Finish(int status);

  const Command_Line& command_;
  std::istream& in_;
  std::ostream& out_;
  bool interactive_;
  std::vector<List_Line> list_entries_;  // what each line of the list names, read once
  std::size_t next_line_ = 0;
  std::unique_ptr<Whole_File> record_;
  // The outputs of the structure being treated, from their judging to their
  // commit.
  std::unique_ptr<Whole_File> report_;
  std::unique_ptr<Whole_File> output_;
  std::string report_error_;
  std::map<FU::File_Identity, Kept_File> kept_;
  std::size_t kept_count_ = 0;
  // Outputs given their names by a rename, not yet measured: each is
  // measured once, when an output that exists is judged (an output that
  // does not exist yet is none of them).
  std::vector<Kept_File> unmeasured_;
  bool argument_used_ = false;
  int file_counter_ = 0;
  int treated_ = 0;
  int not_treated_ = 0;
  int stop_status_ = 0;
  // List mode: the output code of each structure whose outputs this run
  // has written, with the structure.
  std::map<std::string, std::string> outputs_written_;
  std::clock_t start_ = 0;
  Cell_Type cell_;
  Space_Group_Type group_;
  Atom_List_Type atoms_;
};

// A structure that cannot be treated: in list mode its message alone, and
// the run goes on; otherwise the run ends (with the error line when
// `error_line`). Outputs judged end as End_Outputs_In_Error leaves them.
Run_State::Outcome Run_State::Structure_Failed(const std::string& message, bool error_line) {
  out_ << message << '\n';
  if (!End_Outputs_In_Error(message)) out_ << report_error_ << '\n';
  if (error_line && !command_.List_Mode) out_ << '\n' << Error_Line << '\n';
  ++not_treated_;
  return command_.List_Mode ? Outcome::Failed : Outcome::Stop;
}

// An error that ends the run, in list mode too: the message, an empty line
// and the error line, on the screen and in an open report.
Run_State::Outcome Run_State::Run_Stopped(const std::string& message) {
  out_ << message << '\n';
  if (!End_Outputs_In_Error(message)) out_ << report_error_ << '\n';
  out_ << '\n' << Error_Line << '\n';
  stop_status_ = 1;
  return Outcome::Stop;
}

// Once its outputs are judged, a structure that fails has a report of its
// own run, ending with the message and the error line, and no structure
// file (none of an earlier run is left under its name), both given at once;
// false, with the reason in report_error_, when the report could not be
// written.
bool Run_State::End_Outputs_In_Error(const std::string& message) {
  bool written = true;
  if (report_) {
    report_->Stream() << message << "\n\n" << Error_Line << '\n';
    written = report_->Write();
  }
  {
    Held_Signals held;
    if (output_) output_->Remove();
    if (report_ && written) written = report_->Commit();
  }
  if (report_) report_error_ = report_->Error();
  report_.reset();
  output_.reset();
  return written;
}

bool Run_State::Read_Reply(std::string& reply) {
  reply.clear();
  for (char c = 0; in_.get(c) && c != '\n';) {
    if (reply.size() == Max_Name_Length) return false;
    reply += c;
  }
  return true;
}

std::optional<File_Entry> Run_State::Next_Entry() {
  if (command_.List_Mode) {
    while (next_line_ < list_entries_.size()) {
      List_Line& read = list_entries_[next_line_++];
      if (!read.refusal.empty()) {
        out_ << read.refusal << '\n';
        ++not_treated_;
        continue;
      }
      if (read.entry) return std::move(read.entry);
    }
    return std::nullopt;
  }
  if (argument_used_) return std::nullopt;
  argument_used_ = true;
  File_Entry e{command_.File_Code, command_.Extension, command_.File_Code};
  if (!command_.Argument_Given) {
    out_ << " => Code of the file xx.tnv(cif) (give xx): " << std::flush;
    std::string reply;
    if (!Read_Reply(reply)) {
      out_ << " => Error! The reply is longer than " << Max_Name_Length << " characters\n";
      stop_status_ = 1;
      return std::nullopt;
    }
    if (const std::string refusal = Unnamed_Reason(reply, "The reply"); !refusal.empty()) {
      out_ << refusal << '\n';
      stop_status_ = 1;
      return std::nullopt;
    }
    e = Parse_Prompt_Reply(reply);
  }
  if (Names_No_File(e.File_Code)) {
    out_ << " => No file has been provided!\n";
    stop_status_ = 1;
    return std::nullopt;
  }
  return e;
}

// An output written: kept at once when its file is known (one written in
// place), else measured by its name when it is needed (Measure_Outputs).
void Run_State::Keep_Output(const Whole_File& output, const std::string& input) {
  Kept_File file{output.Name(), Kept_File::Kind::Output, input};
  if (output.Identity().Known()) {
    Keep(output.Identity(), std::move(file));
    return;
  }
  file.order = ++kept_count_;
  unmeasured_.push_back(std::move(file));
}

// The outputs not yet measured kept as they would have been when written: a
// file kept after one of them keeps its place.
void Run_State::Measure_Outputs() {
  for (Kept_File& file : unmeasured_) {
    const FU::File_Identity identity = FU::Status_Of_File(file.name).Identity;
    if (!identity.Known()) continue;
    const auto [at, fresh] = kept_.try_emplace(identity, file);
    if (!fresh && at->second.order < file.order) at->second = std::move(file);
  }
  unmeasured_.clear();
}

// Blank when the judged output is none of the files the run keeps, else the
// message that refuses it.
std::string Run_State::Conflict(const Whole_File& output) {
  if (!output.Identity().Known()) return {};
  Measure_Outputs();
  const auto kept = kept_.find(output.Identity());
  if (kept == kept_.end()) return {};
  const Kept_File& file = kept->second;
  // A file kept whose name holds another file now (another run at once gave
  // its output a new file) is gone: the system may give its number to a new
  // file, which is then no file of this run.
  if (FU::Status_Of_File(file.name).Identity != output.Identity()) return {};
  const std::string what = file.kind == Kept_File::Kind::Input    ? "input file " + file.name
                           : file.kind == Kept_File::Kind::Record ? "record file " + file.name
                                                                  : "output file " + file.name + " of " + file.entry;
  return " => Error! The output file " + output.Name() + " is the " + what + ": it is not written over";
}

// The report and the structure file of an entry, judged before anything is
// written: neither may be a file of the run, nor may they be one file. Both
// are then prepared (their new files made), so that the outputs that cannot
// be written are known before the structure is treated. Treated when both
// may be written; otherwise the outcome of the refusal.
Run_State::Outcome Run_State::Judge_Outputs(const File_Entry& entry) {
  auto output = std::make_unique<Whole_File>(entry.Output_Code + "_vlm.tnv");
  auto report = std::make_unique<Whole_File>(entry.Output_Code + ".vlm", Whole_File::Text::Shown);
  for (const Whole_File* file : {output.get(), report.get()}) {
    if (!file->Can_Write())
      return file->Not_Regular() ? Structure_Failed(file->Error(), false) : Run_Stopped(file->Error());
    if (const std::string conflict = Conflict(*file); !conflict.empty()) return Structure_Failed(conflict, false);
  }
  if (report->Same_File(*output))
    return Structure_Failed(" => Error! The output files " + report->Name() + " and " + output->Name() +
                                " are one file: neither is written over",
                            false);
  // Both new files made with the signals held once.
  const Whole_File* unprepared = nullptr;
  {
    Held_Signals held;
    for (Whole_File* file : {report.get(), output.get()})
      if (!file->Prepare()) {
        unprepared = file;
        break;
      }
  }
  if (unprepared != nullptr) return Run_Stopped(unprepared->Error());
  report_ = std::move(report);
  output_ = std::move(output);
  return Outcome::Treated;
}

Run_State::Outcome Run_State::Treat(const File_Entry& entry) {
  const Input_File input = Choose_Input(entry);
  if (!input.error.empty()) return Structure_Failed(input.error, false);

  // In list mode two structures of one name in different folders would
  // write the same outputs.
  if (command_.List_Mode) {
    const auto earlier = outputs_written_.find(entry.Output_Code);
    if (earlier != outputs_written_.end())
      return Structure_Failed(" => Error! " + input.name + " would write over " + entry.Output_Code + ".vlm and " +
                                  entry.Output_Code + "_vlm.tnv, the outputs of " + earlier->second +
                                  ": not treated",
                              false);
  }

  // An allocation that fails ends this structure, not the run.
  try {
    return Treat_Read(entry, input);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Structure_Failed(" => Error! Not enough memory to treat the structure of " + input.name, true);
}

Run_State::Outcome Run_State::Treat_Read(const File_Entry& entry, const Input_File& input) {
  TNVL_File_Units::File_Identity opened{};
  Formats::Read_Structure_File(input.name, cell_, group_, atoms_, input.tnv ? "TNV" : "CIF", std::nullopt,
                               nullptr, nullptr, std::nullopt, &opened);
  Keep_Input(input.identity, input.name);
  Keep_Input(opened, input.name);

  // Both outputs are judged before anything is written. From here on a
  // structure that fails, whether in its reading or later, has a report of
  // its own run, ending with the error.
  if (const Outcome judged = Judge_Outputs(entry); judged != Outcome::Treated) return judged;
  std::ostream& report_text = report_->Stream();

  ++file_counter_;
  out_ << "  => Treating the file: #" << Count_Field(file_counter_, 6) << "  " << input.name << '\n';
  if (Formats::IO_Formats_Error_Flag) return Structure_Failed(Formats::IO_Formats_Error_Message, true);
  if (TNVL_Atom_TypeDef::Atoms_Held(atoms_) <= 0)
    return Structure_Failed(" => Error! No atoms in the structure of " + input.name, true);
  // Warnings on the structure read, before the charges: on the screen and
  // at the head of the report.
  const auto warn = [&](const std::string& warning) {
    if (warning.empty()) return;
    out_ << warning << '\n';
    report_text << warning << '\n';
  };
  warn(Formats::IO_Formats_Warning_Message);
  warn(Occupancy_Warning(group_, atoms_));
  // The orbits of the atoms in the cell, worked out once for the warning on
  // close atoms, the expansion of the cell and the neighbour search, and
  // the cell list of their positions, made once for the warning and the
  // distinct sites of the cell.
  TNVL_Crystallographic_Symmetry::Site_Orbits orbits(group_, cell_);
  const Geometry::Neighbour_Grid positions(cell_, group_, atoms_, Symmetry_Tolerance, orbits);
  warn(Geometry::Find_Close_Atoms(cell_, group_, atoms_, Symmetry_Tolerance, &orbits, &positions));
  if (Geometry::Geometry_Error_Flag) return Structure_Failed(Geometry::Geometry_Error_Message, true);

  Bonds::Set_Valmira(group_, cell_, atoms_, Symmetry_Tolerance, report_text, &orbits, &positions);
  if (const std::string error = Charge_Flag_Error(out_); !error.empty()) return Structure_Failed(error, true);

  // Charges beyond any oxidation state of their element: on the screen, and
  // in the report before the charges.
  const std::vector<std::string> beyond = Charge_Range_Warnings(atoms_);
  for (const std::string& warning : beyond) warn(warning);
  if (!beyond.empty()) report_text << '\n';
  Write_Formal_Charges(report_text, atoms_);
  const std::string species = Choose_Mobile_Species(atoms_, command_.Species_Argument);
  Write_Valmira_TNV(output_->Stream(), cell_, group_, atoms_, species, command_.Softbvs);

  // Both outputs whole in their new files, then given their names together.
  if (!output_->Write()) return Structure_Failed(output_->Error(), true);
  if (!report_->Write()) {
    const std::string error = report_->Error();
    report_.reset();
    return Structure_Failed(error, true);
  }
  {
    Held_Signals held;
    if (!output_->Commit()) return Structure_Failed(output_->Error(), true);
    if (!report_->Commit()) {
      const std::string error = report_->Error();
      report_.reset();
      return Structure_Failed(error, true);
    }
  }
  for (const Whole_File* file : {report_.get(), output_.get()}) Keep_Output(*file, input.name);
  const std::string output_name = output_->Name();
  report_.reset();
  output_.reset();
  if (command_.List_Mode) {
    outputs_written_.emplace(entry.Output_Code, input.name);
    record_->Stream() << output_name << '\n';
  }
  ++treated_;
  return Outcome::Treated;
}

// The list file read whole, and the record file opened; 0, or the exit
// status of the error that ends the run.
int Run_State::Open_List() {
  const std::string& name = command_.File_Code;
  Formats::File_List_Type list;
  Formats::Reset_IO_Formats_Error();
  try {
    const Formats::Lines_Read read = Formats::Read_Lines_Of_File(name, list);
    if (read == Formats::Lines_Read::Missing) return Stop_In_Error(FU::Cannot_Read_Message(name, ENOENT));
    if (read == Formats::Lines_Read::Refused) return Stop_In_Error(Formats::IO_Formats_Error_Message);
  } catch (const std::bad_alloc&) {
    return Stop_In_Error(" => Error! Not enough memory to read the list file " + name);
  }
  Keep_Input(list.Identity, name);
  std::vector<std::string>& lines = list.Line;
  // A byte-order mark before the first line is no text.
  if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF")) lines.front().erase(0, 3);
  // Every entry's structure file is an input of the run from the start: no
  // output, of an entry before it or the record, may be written over it.
  list_entries_.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    List_Line read = Read_List_Line(lines[i], i + 1);
    lines[i] = std::string();
    if (read.entry) {
      const Input_File input = Choose_Input(*read.entry);
      Keep_Input(input.identity, input.name);
    }
    list_entries_.push_back(std::move(read));
  }
  // The record is judged and its new file made at the start; it is given
  // its name at the end of the run, so the record of an earlier run stays
  // until then.
  auto record = std::make_unique<Whole_File>(std::string(Record_File_Name));
  if (!record->Can_Write()) return Stop_In_Error(record->Error());
  if (record->Identity().Known() && record->Identity() == list.Identity)
    return Stop_In_Error(" => The list file cannot be tnv_buffer.buf: the program records its output files there");
  if (const std::string conflict = Conflict(*record); !conflict.empty()) return Stop_In_Error(conflict);
  if (!record->Prepare()) return Stop_In_Error(record->Error());
  Keep(record->Identity(), Kept_File{record->Name(), Kept_File::Kind::Record, {}});
  record_ = std::move(record);
  return 0;
}

void Run_State::End_Of_Run() {
  const double seconds = static_cast<double>(std::clock() - start_) / CLOCKS_PER_SEC;
  const float t = static_cast<float>(seconds);
  out_ << '\n'
       << "  Total number of treated files: " << Count_Field(treated_, 5) << '\n'
       << "  CPU-Time: " << TNVL_Format::F(t, 10, 2) << " seconds\n"
       << "  CPU-Time: " << TNVL_Format::F(t / 60.0f, 10, 2) << " minutes\n";
  if (command_.List_Mode && not_treated_ > 0)
    out_ << " => Files not treated: " << Count_Field(not_treated_, 5) << '\n';
}

int Run_State::Finish(int status) {
  if (record_ && !record_->Commit()) {
    out_ << record_->Error() << '\n';
    status = 1;
  }
  if (command_.Pause) {
    out_ << " => Please, press <cr> to finish the program" << std::flush;
    // The line is passed over, not kept: it may be of any length.
    bool line = false;
    if (interactive_) {
      in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      line = in_.gcount() > 0 || !in_.eof();
    }
    if (!line) out_ << '\n';
  }
  out_ << std::flush;
  return status;
}

int Run_State::Run() {
  if (const std::string error = Species_Error(command_.Species_Argument);
      !TNVL_Text::is_blank(command_.Species_Argument) && !error.empty())
    return Finish(Stop_In_Error(error));
  if (command_.List_Mode) {
    if (const int status = Open_List(); status != 0) return Finish(status);
  }
  start_ = std::clock();
  while (const std::optional<File_Entry> entry = Next_Entry()) {
    if (Treat(*entry) == Outcome::Stop) return Finish(stop_status_ != 0 ? stop_status_ : 1);
  }
  if (stop_status_ != 0) return Finish(stop_status_);
  End_Of_Run();
  return Finish(not_treated_ > 0 ? 1 : 0);
}

}  // namespace

std::string Occupancy_Warning(const Space_Group_Type& group, const Atom_List_Type& atoms) {
  const auto held = static_cast<std::size_t>(TNVL_Atom_TypeDef::Atoms_Held(atoms));
  for (const auto& atom : std::span(atoms.Atoms).first(held)) {
    if (atom.Mult < 1) continue;
    const auto site = static_cast<float>(Formats::Site_Occupancy(atom, group));
    if (site > 1.001f)
      return " => Warning! Occupancies above a full site (TNV occupancy = occupancy x multiplicity / "
             "general multiplicity): " +
             atom.Label + " " + TNVL_Format::F(site, 0, 2);
  }
  return {};
}

std::string Charge_Flag_Error(std::ostream& out) {
  if (Bonds::BVS_Error_Flag) return Bonds::BVS_Error_Message;
  if (Bonds::Charge_Error_Flag) return Bonds::Charge_Error_Message;
  if (Bonds::Charge_Warning_Flag) out << Bonds::Charge_Warning_Message << '\n';
  return {};
}

int Run_Valmira(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
                bool interactive) {
  // Everything the run shows passes here: the text of files, file names
  // included, shows its control characters as visible escapes.
  TNVL_String_Tools::Shown_Text_Buffer shown(*out.rdbuf());
  std::ostream screen(&shown);
  Write_Banner(screen);
  const Command_Line command = Parse_Command_Line(arguments);
  Run_State state(command, in, screen, interactive);
  const int status = state.Run();
  screen.flush();
  return status;
}

}  // namespace Valmira_Program
