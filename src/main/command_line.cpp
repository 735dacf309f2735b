// The program's command line, the lines of a list file, the prompt reply,
// and the test that a path is the record file.
#include <filesystem>
#include <string>
#include <system_error>

#include "main/valmira_program.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace Valmira_Program {

namespace {

using TNVL_String_Tools::To_Upper_Case;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Cuts the code before the first occurrence of the extension, which becomes
// the extension text.
void Cut_Extension(std::string& code, std::string& extension, std::string_view ext) {
  const std::size_t p = code.find(ext);
  if (p == std::string::npos) return;
  code.resize(p);
  extension = std::string(ext);
}

std::string Joined(std::span<const std::string> words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  return text;
}

std::string Trimmed(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.remove_suffix(1);
  return std::string(TNVL_Text::trim(t));
}

}  // namespace

Command_Line Parse_Command_Line(std::span<const std::string> arguments) {
  Command_Line c;
  if (arguments.empty()) return c;
  c.File_Code = arguments[0];
  if (Contains(Joined(arguments), "-f_stop")) c.Pause = false;
  Cut_Extension(c.File_Code, c.Extension, ".tnv");
  Cut_Extension(c.File_Code, c.Extension, ".cif");
  if (Contains(c.File_Code, ".buf")) {
    c.List_Mode = true;
    c.Pause = true;
  }
  c.Argument_Given = true;
  if (arguments.size() >= 2) {
    if (Contains(To_Upper_Case(Joined(arguments.subspan(1))), "SOFTBVS")) c.Softbvs = true;
    c.Species_Argument = TNVL_Text::cut(arguments[1], Species_Length);
    const std::string upper(TNVL_Text::trim_right(To_Upper_Case(c.Species_Argument)));
    if (upper == "SOFTBV" || upper == "WAIT" || c.Species_Argument.starts_with('-'))
      c.Species_Argument.clear();
  }
  return c;
}

File_Entry Parse_List_Line(std::string_view line) {
  const std::string text = Trimmed(line);
  const std::size_t slash = text.find_last_of("/\\");
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = text.rfind('.');
  File_Entry e;
  if (dot != std::string::npos && dot >= name) {
    e.File_Code = text.substr(0, dot);
    e.Extension = TNVL_Text::cut(std::string_view(text).substr(dot), Species_Length);
  } else {
    e.File_Code = text;
  }
  e.Output_Code = e.File_Code.substr(std::min(name, e.File_Code.size()));
  return e;
}

File_Entry Parse_Prompt_Reply(std::string_view reply) {
  File_Entry e;
  e.File_Code = Trimmed(reply);
  Cut_Extension(e.File_Code, e.Extension, ".cif");
  Cut_Extension(e.File_Code, e.Extension, ".tnv");
  e.Output_Code = e.File_Code;
  return e;
}

bool Is_Record_File(std::string_view path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path given(path);
  const fs::path record = fs::current_path(ec) / Record_File_Name;
  if (fs::exists(given, ec) && fs::exists(record, ec) && fs::equivalent(given, record, ec))
    return true;
  // A relative name that does not exist yet stays relative in
  // weakly_canonical, so both sides are made absolute first.
  const fs::path a = fs::weakly_canonical(fs::absolute(given, ec), ec);
  const fs::path b = fs::weakly_canonical(record, ec);
  return !a.empty() && a == b;
}

}  // namespace Valmira_Program
