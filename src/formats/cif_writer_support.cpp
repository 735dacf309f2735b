// What the CIF writers share: the date line, value texts and rows of
// minimum-width columns.
#include <string>

#include "formats/cif_writers_detail.h"
#include "text/string_tools.h"
#include "text/system_helpers.h"

namespace TNVL_IO_Formats::Detail {

std::string Writer_Date_Time() {
  std::string text;
  if (CIF_Writer_Fixed_Time)
    TNVL_System_Helpers::Output_Date_Time(CIF_Writer_Fixed_Time->Local, CIF_Writer_Fixed_Time->Milliseconds,
                                          nullptr, &text);
  else
    TNVL_System_Helpers::Output_Date_Time(nullptr, &text);
  return text;
}

std::string Value_Text(float value, float deviation) {
  return TNVL_String_Tools::SetNum_Std(value, deviation < 0.0f ? 0.0f : deviation);
}

Column_Row& Column_Row::add(std::string_view piece, std::size_t width) {
  if (!text_.empty() && text_.back() != ' ' && !piece.empty() && piece.front() != ' ') text_ += ' ';
  const std::size_t start = text_.size();
  text_ += piece;
  if (text_.size() < start + width) text_.resize(start + width, ' ');
  return *this;
}

}  // namespace TNVL_IO_Formats::Detail
