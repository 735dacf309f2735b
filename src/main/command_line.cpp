// The program's command line, the lines of a list file and the prompt
// reply.
#include <algorithm>
#include <string>

#include "main/valmira_program.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace Valmira_Program {

namespace {

using TNVL_String_Tools::To_Upper_Case;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Where the file's own name begins: after the last "/" or "\" of the text.
std::size_t Own_Name_Start(std::string_view text) {
  const std::size_t slash = text.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// A ".tnv" or ".cif" (any case) that ends the file's own name after
// something else is the extension: cut from the code into the extension
// text, as given.
void Cut_Extension(std::string& code, std::string& extension) {
  const std::size_t name = Own_Name_Start(code);
  if (code.size() < name + 5) return;
  const std::string_view end = std::string_view(code).substr(code.size() - 4);
  if (!Is_Structure_Extension(end)) return;
  extension = std::string(end);
  code.resize(code.size() - 4);
}

std::string Joined(std::span<const std::string> words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  return text;
}

// The text without its line end and without the blanks around it, a tab
// counting as a blank.
std::string Trimmed(std::string_view text) {
  std::string t(text);
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
  std::replace(t.begin(), t.end(), '\t', ' ');
  return std::string(TNVL_Text::trim(t));
}

}  // namespace

Command_Line Parse_Command_Line(std::span<const std::string> arguments) {
  Command_Line c;
  if (arguments.empty()) return c;
  c.File_Code = arguments[0];
  if (Contains(Joined(arguments), "-f_stop")) c.Pause = false;
  if (c.File_Code.ends_with(".buf")) {
    c.List_Mode = true;
    c.Pause = true;
  } else {
    Cut_Extension(c.File_Code, c.Extension);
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
  const std::size_t name = Own_Name_Start(text);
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
  Cut_Extension(e.File_Code, e.Extension);
  e.Output_Code = e.File_Code;
  return e;
}

bool Is_Structure_Extension(std::string_view extension) {
  const std::string lower = TNVL_String_Tools::To_Lower_Case(extension);
  return lower == ".tnv" || lower == ".cif";
}

bool Names_No_File(std::string_view code) { return Own_Name_Start(code) == code.size(); }

}  // namespace Valmira_Program
