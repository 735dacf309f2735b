// File lines and free units.
#include <algorithm>

#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_String_Tools {

namespace {

namespace FU = TNVL_File_Units;

constexpr int First_Free_Unit = 7;
constexpr int Last_Free_Unit = 499;

// The unit to read the file from: the unit it is connected to (rewound), or
// the free unit with the file opened on it. -1 when neither works.
int unit_for_reading(const std::string& name, int free_unit, bool& was_connected) {
  // A file that is already connected is read through its own unit instead of being opened twice.
  // Input gives nullptr for a unit connected for writing or appending, so such a file yields -1.
  int unit = FU::Unit_Of_File(name);
  was_connected = unit >= 0;
  if (was_connected) {
    if (!FU::Input(unit) || !FU::Rewind(unit)) return -1;
    return unit;
  }
  if (free_unit < 0 || !FU::Open(free_unit, name, FU::Access::Read)) return -1;
  return free_unit;
}

}  // namespace

int Find_Free_Unit() {
  for (int u = First_Free_Unit; u <= Last_Free_Unit; ++u)
    if (!FU::Is_Connected(u)) return u;
  return -1;
}

void Count_File_Lines(std::string_view filename, int& count, std::optional<std::string_view> stop) {
  // -1 here matters only when the file is not yet connected; a connected one needs no free unit.
  const int free_unit = Find_Free_Unit();
  count = 0;
  std::string key;
  if (stop) key = To_Upper_Case(TNVL_Text::trim_right(*stop));
  const std::string name(filename);
  if (!FU::File_Exists(name)) return;
  bool was_connected = false;
  const int unit = unit_for_reading(name, free_unit, was_connected);
  if (unit < 0) return;

  std::string record;
  while (FU::Read_Record(unit, record) == FU::Read_Status::Ok) {
    if (stop) {
      // Only as many characters as the key has are compared, after leading blanks are dropped and
      // regardless of case: the stop text "end" matches "  End of data". The matching record
      // itself is not counted.
      std::string head = TNVL_Text::fit(TNVL_Text::adjust_left(TNVL_Text::cut(record, File_Line_Length)), key.size());
      if (To_Upper_Case(head) == key) break;
    }
    ++count;
  }
  // A unit that was connected before stays connected, but at the start of its file: the position
  // it had is not restored.
  if (was_connected) FU::Rewind(unit);
  else FU::Close(unit);
}

void Read_File_Lines(std::string_view filename, int count, std::span<std::string> lines) {
  Reset_String_Tools_Error();
  const int free_unit = Find_Free_Unit();
  const std::string name(filename);
  const std::string shown(TNVL_Text::trim_right(name));
  if (!FU::File_Exists(name)) {
    Set_String_Tools_Error("The file " + shown + " does not exist ");
    return;
  }
  bool was_connected = false;
  const int unit = unit_for_reading(name, free_unit, was_connected);
  if (unit < 0) {
    Set_String_Tools_Error("The file " + shown + " cannot be opened");
    return;
  }

  // A negative count reads nothing, and a count beyond the span is cut to its size: count 10 with
  // 4 lines reads 4, and the dimension error is set after the loop.
  const int n = std::clamp<long long>(count, 0, static_cast<long long>(lines.size()));
  std::string record;
  for (int i = 0; i < n; ++i) {
    FU::Read_Status status = FU::Read_Record(unit, record);
    if (status != FU::Read_Status::Ok) {
      // The unread elements are cleared so that no earlier text remains: with n = 5 and 3 records
      // in the file, i is 3, and lines[3] and lines[4] become empty.
      for (int j = i; j < n; ++j) lines[j].clear();
      if (status == FU::Read_Status::End_Of_File)
        Set_String_Tools_Error("The file " + shown + " ends after " + TNVL_Format::I(i, 0) + " lines");
      else
        Set_String_Tools_Error("Error reading line " + TNVL_Format::I(i + 1, 0) + " of the file " + shown);
      break;
    }
    // Held whole: a line cut here would lose its end without a word.
    lines[i] = std::string(TNVL_Text::trim_right(record));
  }
  // An end-of-file or read error set in the loop is kept, not replaced by this message.
  if (!String_Tools_Error_Flag && count > n)
    Set_String_Tools_Error("Dimension of the lines array exceeded in Read_File_Lines");
  // A unit connected beforehand is left just after the last record read, whereas Count_File_Lines
  // rewinds it.
  if (!was_connected) FU::Close(unit);
}

std::string Long_Line_Message(int line_number, std::size_t width) {
  return " => Error! Line " + TNVL_Format::I(line_number, 0) + " is longer than " +
         TNVL_Format::I(static_cast<long long>(width), 0) + " characters";
}

}  // namespace TNVL_String_Tools
