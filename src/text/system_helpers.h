// TNVL_System_Helpers: the few questions the library asks the operating
// system: the current date and time, and whether a directory exists.
//
// Module data without a lock: call from the main thread only.
#pragma once

#include <cstddef>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>

namespace TNVL_System_Helpers {

// The directory name of the last Is_Existing_Directory call, with a closing
// path separator.
inline std::string Directory_Text;
// The date of the last Output_Date_Time call as yyyymmdd ("20261213").
inline std::string Date_Text;
// Its local time of day as hhmmss.sss ("211405.123").
inline std::string Time_Text;

// True when a directory of that name (trailing blanks removed) exists; a
// blank name gives false without asking the system. The name is kept in
// Directory_Text with this platform's separator closing it.
bool Is_Existing_Directory(std::string_view name);

// The current local date and time (std::tm fields) and its milliseconds.
void Local_Date_Time(std::tm& local, int& milliseconds);

// Reads the local date and time of day (with milliseconds) into Date_Text
// and Time_Text. When `unit` is given, writes an empty line and then
//   " => Date: 13/12/2026  Time: 21:14:05.123"
// to it; when `text` is given, it receives
//   "#   Date: 13/12/2026  Time: 21:14:05.123"
// cut to `text_length` characters.
void Output_Date_Time(std::ostream* unit = nullptr, std::string* text = nullptr,
                      std::size_t text_length = 40);

// The same for a given local date and time (tm_year, tm_mon, tm_mday,
// tm_hour, tm_min, tm_sec as std::tm holds them) and milliseconds.
void Output_Date_Time(const std::tm& local, int milliseconds, std::ostream* unit = nullptr,
                      std::string* text = nullptr, std::size_t text_length = 40);

}  // namespace TNVL_System_Helpers
