// Read_Structure_File: loads a structure file (or takes the lines a caller
// holds) and hands the lines to the reader its mode names.
#include <string>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

// After a reader that set no error: a value beyond any crystal is one.
void Check_Structure_Values(const Space_Group_Type& group, const Atom_List_Type& atoms, std::string_view key) {
  if (IO_Formats_Error_Flag) return;
  if (const std::string beyond = Value_Beyond_Any_Crystal(group, atoms, key == "cif"); !beyond.empty())
    Set_IO_Formats_Error(beyond);
}

}  // namespace

void Read_Structure_File(std::string_view filename, Cell_Type& cell, Space_Group_Type& group,
                         Atom_List_Type& atoms, std::optional<std::string_view> mode,
                         std::optional<int> phase, Job_Info_Type* job, File_List_Type* file_list,
                         std::optional<std::string_view> frame_code, TNVL_File_Units::File_Identity* identity) {
  // Every reader resets the group and the atoms itself; here they are reset
  // only when no reader is reached.
  if (job) *job = Job_Info_Type{};
  Reset_IO_Formats_Error();
  IO_Formats_Warning_Message.clear();

  // The reader: by the first three letters of the mode, in any case.
  const std::string key = mode ? TNVL_String_Tools::To_Lower_Case(TNVL_Text::cut(*mode, 3)) : std::string();

  // A CIF file loaded here is read from views of its bytes: its lines need
  // no texts of their own (a file connected to a unit is read through it).
  if (key == "cif" && !file_list) {
    Detail::Line_Texts texts;
    if (Detail::Read_Line_Views(filename, texts)) {
      if (identity) *identity = texts.Identity;
      if (IO_Formats_Error_Flag) return Detail::Reset_Structure(group, atoms, job);
      // Freed once parsed: the atoms of a long atom loop need the room more
      // than the text does.
      const auto parsed = [&texts] { texts = Detail::Line_Texts{}; };
      const std::span<const std::string_view> lines = texts.Lines;
      Read_CIF_Structure(lines, static_cast<int>(lines.size()), cell, group, atoms, frame_code, phase,
                         TNVL_Text::trim(filename), parsed);
      return Check_Structure_Values(group, atoms, key);
    }
  }

  // The lines: those a file list already holds, else the file's.
  File_List_Type loaded;
  const File_List_Type* source = file_list;
  if (!file_list || file_list->Num_Lines == 0) {
    Read_File_To_List(filename, loaded);
    if (file_list) file_list->Identity = loaded.Identity;
    if (identity) *identity = loaded.Identity;
    if (IO_Formats_Error_Flag) return Detail::Reset_Structure(group, atoms, job);
    if (file_list) {
      *file_list = std::move(loaded);
    } else {
      source = &loaded;
    }
  }
  const Lines lines(source->Line.data(), std::min<std::size_t>(source->Line.size(),
                                                               static_cast<std::size_t>(std::max(source->Num_Lines, 0))));
  const int n = static_cast<int>(lines.size());

  if (key == "cif") {
    // Lines of our own are freed once parsed: the atoms of a long atom loop
    // need the room more than its text does.
    const auto parsed = [&] {
      if (source == &loaded) loaded = File_List_Type{};
    };
    Read_CIF_Structure(lines, n, cell, group, atoms, frame_code, phase, TNVL_Text::trim(filename), parsed);
  } else if (key == "mrv") {
    Read_MRV_Phase(lines, n, cell, group, atoms, frame_code, phase);
  } else if (key == "shx") {
    Read_SHX_Structure(lines, n, cell, group, atoms, frame_code);
  } else {
    Read_TNV_Structure(lines, n, cell, group, atoms, frame_code, phase, job);
  }
  Check_Structure_Values(group, atoms, key);
}

}  // namespace TNVL_IO_Formats
