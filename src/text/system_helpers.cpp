/*
 * Answers clock and directory queries, leaving the texts it builds in module strings that later
 * calls overwrite. The clock is read once, split into calendar fields and milliseconds, written as
 * digit texts, and the displayed date and time are cut from those by position.
 */
#include "text/system_helpers.h"

#include <chrono>
#include <filesystem>

#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_System_Helpers {

bool Is_Existing_Directory(std::string_view name) {
  namespace fs = std::filesystem;
  Directory_Text = std::string(TNVL_Text::trim_right(name));
  if (Directory_Text.empty()) return false;
  // back() needs a non-empty string, so the empty check must stay ahead of this; "/" gains no
  // second separator.
  if (Directory_Text.back() != fs::path::preferred_separator)
    Directory_Text.push_back(fs::path::preferred_separator);
  return TNVL_File_Units::Status_Of_File(Directory_Text).Kind == TNVL_File_Units::File_Kind::Directory;
}

void Output_Date_Time(const std::tm& local, int milliseconds, std::ostream* unit,
                      std::string* text, std::size_t text_length) {
  using TNVL_Format::I;
  // tm_year counts from 1900 and tm_mon from 0: 126 and 11 become "202612". The substr offsets
  // below depend on these widths.
  Date_Text = I(local.tm_year + 1900, 4, 4) + I(local.tm_mon + 1, 2, 2) + I(local.tm_mday, 2, 2);
  Time_Text = I(local.tm_hour, 2, 2) + I(local.tm_min, 2, 2) + I(local.tm_sec, 2, 2) + "." +
              I(milliseconds, 3, 3);

  // dd/mm/yyyy and hh:mm:ss.sss from the two texts.
  const std::string date = Date_Text.substr(6, 2) + "/" + Date_Text.substr(4, 2) + "/" +
                           Date_Text.substr(0, 4);
  // Six characters from offset 4 take seconds, point and milliseconds together, as in "05.123".
  const std::string time = Time_Text.substr(0, 2) + ":" + Time_Text.substr(2, 2) + ":" +
                           Time_Text.substr(4, 6);
  if (unit != nullptr) *unit << '\n' << " => Date: " << date << "  Time: " << time << '\n';
  if (text != nullptr) *text = TNVL_Text::cut("#   Date: " + date + "  Time: " + time, text_length);
}

void Local_Date_Time(std::tm& local, int& milliseconds) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // Subtracting the floored second from the same reading keeps milliseconds within 0 to 999.
  const auto whole = floor<seconds>(now);
  const std::time_t secs = system_clock::to_time_t(whole);
  milliseconds = static_cast<int>(duration_cast<std::chrono::milliseconds>(now - whole).count());
  local = std::tm{};
  localtime_r(&secs, &local);
}

void Output_Date_Time(std::ostream* unit, std::string* text, std::size_t text_length) {
  std::tm local{};
  int ms = 0;
  Local_Date_Time(local, ms);
  Output_Date_Time(local, ms, unit, text, text_length);
}

}  // namespace TNVL_System_Helpers
