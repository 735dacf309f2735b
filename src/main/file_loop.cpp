// The run of the program: banner, the loop over the structures (argument,
// prompt or list file), and for each one the reading, the report, the
// charge assignment, the flag tests and the outputs; then the end-of-run
// lines and the final pause.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <istream>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "bonds/bvs_energy_calc.h"
#include "formats/io_formats.h"
#include "main/valmira_program.h"
#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace Valmira_Program {

namespace {

namespace Bonds = TNVL_BVS_Energy_Calc;
namespace Formats = TNVL_IO_Formats;

namespace FU = TNVL_File_Units;

// True when both names exist and are one file (through a link, or spelt
// otherwise).
bool Same_File(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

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
  // A structure that cannot be treated: in list mode its message alone, and
  // the run goes on; otherwise the run ends (with the error line when
  // `error_line`).
  Outcome Structure_Failed(const std::string& message, bool error_line) {
    if (command_.List_Mode || !error_line)
      out_ << message << '\n';
    else
      out_ << message << "\n\n" << Error_Line << '\n';
    ++not_treated_;
    return command_.List_Mode ? Outcome::Failed : Outcome::Stop;
  }
  std::optional<File_Entry> Next_Entry();
  Outcome Treat(const File_Entry& entry);
  Outcome Treat_Read(const File_Entry& entry, const std::string& input, bool from_tnv);
  void End_Of_Run();
  int Finish(int status);

  const Command_Line& command_;
  std::istream& in_;
  std::ostream& out_;
  bool interactive_;
  std::ifstream list_;
  std::ofstream record_;
  bool argument_used_ = false;
  int file_counter_ = 0;
  int treated_ = 0;
  int not_treated_ = 0;
  int stop_status_ = 0;
  // List mode: the output code of each structure whose outputs this run
  // has begun to write, with the structure.
  std::map<std::string, std::string> outputs_written_;
  std::clock_t start_ = 0;
  Cell_Type cell_;
  Space_Group_Type group_;
  Atom_List_Type atoms_;
};

std::optional<File_Entry> Run_State::Next_Entry() {
  if (command_.List_Mode) {
    for (std::string line; std::getline(list_, line);) {
      const File_Entry e = Parse_List_Line(line);
      if (!e.File_Code.empty() || !e.Extension.empty()) return e;
    }
    return std::nullopt;
  }
  if (command_.Argument_Given) {
    if (argument_used_) return std::nullopt;
    argument_used_ = true;
    return File_Entry{command_.File_Code, command_.Extension, command_.File_Code};
  }
  if (argument_used_) return std::nullopt;
  argument_used_ = true;
  out_ << " => Code of the file xx.tnv(cif) (give xx): " << std::flush;
  std::string reply;
  if (!std::getline(in_, reply)) reply.clear();
  const File_Entry e = Parse_Prompt_Reply(reply);
  if (e.File_Code.empty()) {
    out_ << " => No file has been provided!\n";
    stop_status_ = 1;
    return std::nullopt;
  }
  return e;
}

Run_State::Outcome Run_State::Treat(const File_Entry& entry) {
  const std::string tnv = entry.File_Code + ".tnv";
  const std::string cif = entry.File_Code + ".cif";
  // The TNV file when its name exists, else the CIF file; only a regular
  // file is read.
  const FU::File_Kind tnv_kind = FU::Kind_Of_File(tnv);
  const bool from_tnv = tnv_kind != FU::File_Kind::Missing;
  const std::string& input = from_tnv ? tnv : cif;
  const FU::File_Kind kind = from_tnv ? tnv_kind : FU::Kind_Of_File(cif);
  if (kind == FU::File_Kind::Missing)
    return Structure_Failed(" File: " + entry.File_Code + ".tnv (or .cif) doesn't exist!", false);
  if (kind != FU::File_Kind::Regular) return Structure_Failed(FU::Not_Regular_Message(input, kind), false);

  const std::string shown = entry.File_Code + entry.Extension;
  const std::string report_name = entry.Output_Code + ".vlm";
  const std::string output_name = entry.Output_Code + "_vlm.tnv";
  // In list mode two structures of one name in different folders would
  // write the same outputs.
  if (command_.List_Mode) {
    const auto earlier = outputs_written_.find(entry.Output_Code);
    if (earlier != outputs_written_.end())
      return Structure_Failed(" => Error! " + shown + " would write over " + report_name + " and " + output_name +
                                  ", the outputs of " + earlier->second + ": not treated",
                              false);
  }
  // An output that is the input itself (through a link) is never written.
  for (const std::string* output : {&report_name, &output_name})
    if (Same_File(*output, input))
      return Structure_Failed(
          " => Error! The output file " + *output + " is the input file " + input + ": it is not written over", false);

  // An allocation that fails ends this structure, not the run.
  try {
    return Treat_Read(entry, input, from_tnv);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Structure_Failed(" => Error! Not enough memory to treat the structure of " + input, true);
}

Run_State::Outcome Run_State::Treat_Read(const File_Entry& entry, const std::string& input, bool from_tnv) {
  Formats::Read_Structure_File(input, cell_, group_, atoms_, from_tnv ? "TNV" : "CIF");
  if (!from_tnv && Formats::IO_Formats_Error_Flag)
    return Structure_Failed(Formats::IO_Formats_Error_Message, false);

  ++file_counter_;
  const std::string report_name = entry.Output_Code + ".vlm";
  if (command_.List_Mode) outputs_written_.emplace(entry.Output_Code, entry.File_Code + entry.Extension);
  Whole_File report_file(report_name);
  std::ostream& report = report_file.Stream();
  if (!report_file.Is_Open()) {
    stop_status_ = Stop_In_Error(" => The file " + report_name + " cannot be opened");
    return Outcome::Stop;
  }
  out_ << "  => Treating the file: #" << TNVL_Format::I(file_counter_, 6) << "  "
       << entry.File_Code << entry.Extension << '\n';
  if (Formats::IO_Formats_Error_Flag)
    return Structure_Failed(Formats::IO_Formats_Error_Message, true);
  if (TNVL_Atom_TypeDef::Atoms_Held(atoms_) <= 0)
    return Structure_Failed(" => Error! No atoms in the structure of " + input, true);
  // Warnings on the structure read, before the charges: on the screen and
  // at the head of the report.
  const auto warn = [&](const std::string& warning) {
    if (warning.empty()) return;
    out_ << warning << '\n';
    report << warning << '\n';
  };
  warn(Formats::IO_Formats_Warning_Message);
  warn(Occupancy_Warning(group_, atoms_));
  const Close_Atoms close = Find_Close_Atoms(cell_, group_, atoms_);
  if (!close.Error.empty()) return Structure_Failed(close.Error, true);
  warn(close.Warning);

  Bonds::Set_Valmira(group_, cell_, atoms_, 0.0025f, report);
  if (!Check_Charge_Flags(out_, command_.List_Mode)) {
    ++not_treated_;
    return command_.List_Mode ? Outcome::Failed : Outcome::Stop;
  }

  // Charges beyond any oxidation state of their element: on the screen, and
  // in the report before the charges.
  const std::vector<std::string> beyond = Charge_Range_Warnings(atoms_);
  for (const std::string& warning : beyond) warn(warning);
  if (!beyond.empty()) report << '\n';
  Write_Formal_Charges(report, atoms_);
  const std::string species = Choose_Mobile_Species(atoms_, command_.Species_Argument);
  const std::string output_name = entry.Output_Code + "_vlm.tnv";
  Whole_File output(output_name);
  if (!output.Is_Open()) {
    stop_status_ = Stop_In_Error(" => The file " + output_name + " cannot be opened");
    return Outcome::Stop;
  }
  Write_Valmira_TNV(output.Stream(), cell_, group_, atoms_, species, command_.Softbvs);
  output.Close();
  report_file.Close();
  if (command_.List_Mode) record_ << output_name << '\n' << std::flush;
  ++treated_;
  return Outcome::Treated;
}

void Run_State::End_Of_Run() {
  const double seconds = static_cast<double>(std::clock() - start_) / CLOCKS_PER_SEC;
  const float t = static_cast<float>(seconds);
  out_ << '\n'
       << "  Total number of treated files: " << TNVL_Format::I(treated_, 5) << '\n'
       << "  CPU-Time: " << TNVL_Format::F(t, 10, 2) << " seconds\n"
       << "  CPU-Time: " << TNVL_Format::F(t / 60.0f, 10, 2) << " minutes\n";
  if (command_.List_Mode && not_treated_ > 0)
    out_ << " => Files not treated: " << TNVL_Format::I(not_treated_, 5) << '\n';
}

int Run_State::Finish(int status) {
  if (command_.Pause) {
    out_ << " => Please, press <cr> to finish the program" << std::flush;
    std::string ignored;
    if (!(interactive_ && std::getline(in_, ignored))) out_ << '\n';
  }
  out_ << std::flush;
  return status;
}

int Run_State::Run() {
  if (const std::string error = Species_Error(command_.Species_Argument);
      !TNVL_Text::is_blank(command_.Species_Argument) && !error.empty())
    return Finish(Stop_In_Error(error));
  if (command_.List_Mode) {
    if (Is_Record_File(command_.File_Code))
      return Finish(Stop_In_Error(
          " => The list file cannot be tnv_buffer.buf: the program records its output files "
          "there"));
    // Only a regular file is read as a list: a directory reads as an empty
    // list, a device or a FIFO may never end.
    if (const FU::File_Kind kind = FU::Kind_Of_File(command_.File_Code);
        kind != FU::File_Kind::Missing && kind != FU::File_Kind::Regular)
      return Finish(Stop_In_Error(FU::Not_Regular_Message(command_.File_Code, kind)));
    list_.open(command_.File_Code);
    if (!list_)
      return Finish(Stop_In_Error(" => The file " + command_.File_Code + " cannot be opened"));
    record_.open(std::string(Record_File_Name), std::ios::out | std::ios::trunc);
    if (!record_)
      return Finish(
          Stop_In_Error(" => The file " + std::string(Record_File_Name) + " cannot be opened"));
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
  const float general = static_cast<float>(std::max(group.Multiplicity, 1));
  const auto held = static_cast<std::size_t>(TNVL_Atom_TypeDef::Atoms_Held(atoms));
  for (const auto& atom : std::span(atoms.Atoms).first(held)) {
    if (atom.Mult < 1) continue;
    const float site = atom.Occ * general / static_cast<float>(atom.Mult);
    if (site > 1.001f)
      return " => Warning! Occupancies above a full site (TNV occupancy = occupancy x multiplicity / "
             "general multiplicity): " +
             atom.Label + " " + TNVL_Format::F(site, 0, 2);
  }
  return {};
}

bool Check_Charge_Flags(std::ostream& out, bool list_mode) {
  const auto error = [&](const std::string& message) {
    out << message << '\n';
    if (!list_mode) out << '\n' << Error_Line << '\n';
    return false;
  };
  if (Bonds::BVS_Error_Flag) return error(Bonds::BVS_Error_Message);
  if (Bonds::Charge_Error_Flag) return error(Bonds::Charge_Error_Message);
  if (Bonds::Charge_Warning_Flag) out << Bonds::Charge_Warning_Message << '\n';
  return true;
}

int Run_Valmira(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
                bool interactive) {
  Write_Banner(out);
  const Command_Line command = Parse_Command_Line(arguments);
  Run_State state(command, in, out, interactive);
  return state.Run();
}

}  // namespace Valmira_Program
