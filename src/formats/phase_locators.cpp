// Phase locators: the phases of CIF and MRV files, their names and lines.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

// Run first by each locator, so that an early return leaves no phases, names, ranges or error from
// a previous call.
void Clear(int& num_phases, std::span<std::string> names, std::span<std::array<int, 2>> ranges) {
  Reset_IO_Formats_Error();
  num_phases = 0;
  for (std::string& name : names) name.clear();
  for (auto& r : ranges) r = {0, 0};
}

// The file's lines, whole, as the readers take them; false, with the
// error, when there are none.
bool Load(std::string_view filename, std::vector<std::string>& lines) {
  const std::string name(TNVL_Text::trim_right(filename));
  File_List_Type list;
  Read_File_To_List(name, list);
  // An error set while reading is dropped; the line count alone decides, and an empty result gets
  // the message below.
  Reset_IO_Formats_Error();
  if (list.Num_Lines < 1) {
    Set_IO_Formats_Error("No lines were read for " + name + " !!");
    return false;
  }
  lines = std::move(list.Line);
  // The list is made exactly Num_Lines long, so the callers can take its size as the number of
  // lines in the file.
  lines.resize(static_cast<std::size_t>(list.Num_Lines));
  return true;
}

const std::string No_Room = " => More phases in this file than room given";

}  // namespace

void Locate_CIF_Phases(std::string_view filename, int& num_phases, std::span<std::string> names,
                       std::span<std::array<int, 2>> ranges) {
  Clear(num_phases, names, ranges);
  std::vector<std::string> lines;
  if (!Load(filename, lines)) return;
  const int n = static_cast<int>(lines.size());
  std::vector<CIF_Block> blocks;
  std::string syntax_error;
  Parse_CIF(lines, 1, n, blocks, syntax_error);
  const std::vector<const CIF_Block*> phases = Detail::CIF_Data_Blocks(blocks);
  // A phase needs a slot in both spans, so the shorter one sets the room.
  const std::size_t room = std::min(names.size(), ranges.size());
  const std::size_t count = std::min(phases.size(), room);
  for (std::size_t k = 0; k < count; ++k) {
    const int first = phases[k]->Line;
    const int next = k + 1 < phases.size() ? phases[k + 1]->Line : n + 1;
    // The name is the rest of its data_ line; a block that starts within a
    // line, or shares it with the next block, has only its own name. Such a
    // block's range ends on the line where the next one starts.
    const std::string_view line = TNVL_Text::trim(lines[static_cast<std::size_t>(first - 1)]);
    const bool alone = TNVL_String_Tools::To_Lower_Case(line.substr(0, 5)) == "data_" &&
                       (k == 0 || phases[k - 1]->Line != first) && next != first;
    names[k] = alone ? std::string(TNVL_Text::trim_right(line.substr(5))) : phases[k]->Name;
    // Two blocks on the same line would give an end before the start; the maximum keeps the range
    // at that one line.
    ranges[k] = {first, std::max(first, next - 1)};
  }
  num_phases = static_cast<int>(count);
  // The phases that fit stay stored and counted, and the error is set in addition to them.
  if (phases.size() > room) Set_IO_Formats_Error(No_Room);
}

void Locate_MRV_Phases(std::string_view filename, int& num_phases, std::span<std::string> names,
                       std::span<std::array<int, 2>> ranges) {
  Clear(num_phases, names, ranges);
  std::vector<std::string> lines;
  if (!Load(filename, lines)) return;
  const int n = static_cast<int>(lines.size());
  // The lines as the phase reader sees them, refused as it refuses them.
  std::vector<std::string> working;
  if (!Detail::MRV_Working_Lines(lines, working)) return;
  // The ranges start as the whole file, so the last phase needs no end of its own, and a failure
  // further down leaves ranges that cover every line.
  for (auto& r : ranges) r = {1, n};

  bool found = false;
  const int declared = Detail::MRV_Phase_Count(working, found);
  if (!found || declared == 0) {
    Set_IO_Formats_Error(" No Phase information was found in this MRV file. Please, check it! ");
    return;
  }
  const std::size_t room = std::min(names.size(), ranges.size());
  const std::vector<int> firsts = Detail::MRV_Phase_First_Lines(working, std::max(declared, 0));
  const std::size_t count = std::min(firsts.size(), room);
  for (std::size_t k = 0; k < count; ++k) {
    ranges[k][0] = firsts[k];
    // The name is the whole first data line of the phase, trimmed of blanks at its ends.
    names[k] = working[static_cast<std::size_t>(firsts[k] - 1)];
  }
  // The declared count is what is held against the room. The phases that fit get their first lines
  // and names, but their ranges still end on line n.
  if (declared > static_cast<int>(room)) {
    num_phases = static_cast<int>(count);
    Set_IO_Formats_Error(No_Room);
    return;
  }
  num_phases = declared;
  // MRV_Phase_First_Lines stops at the declared count, so a difference here means that too few
  // phase headings, or no data lines after them, were found.
  if (declared < 0 || static_cast<int>(firsts.size()) != declared) {
    Set_IO_Formats_Error(" Locating Phases failed in this MRV. Please, check it!");
    return;
  }
  for (std::size_t k = 0; k + 1 < count; ++k) ranges[k][1] = firsts[k + 1] - 1;
}

void Locate_File_Phases(std::string_view filename, int& num_phases, std::span<std::string> names,
                        std::span<std::array<int, 2>> ranges) {
  // The locators clear again themselves; this call covers the two returns below that reach neither
  // of them.
  Clear(num_phases, names, ranges);
  const std::string_view name = TNVL_Text::trim_right(filename);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    Set_IO_Formats_Error("No extension was found in the name of the file!");
    return;
  }
  // Upper case makes the choice independent of how the extension is written, so .cif and .CIF go
  // the same way.
  const std::string extension = TNVL_String_Tools::To_Upper_Case(TNVL_Text::fit(name.substr(dot + 1), 3));
  if (extension == "CIF") {
    Locate_CIF_Phases(filename, num_phases, names, ranges);
  } else if (extension == "MRV") {
    Locate_MRV_Phases(filename, num_phases, names, ranges);
  } else {
    Set_IO_Formats_Error("Extension for this file not valid!");
  }
}

}  // namespace TNVL_IO_Formats
