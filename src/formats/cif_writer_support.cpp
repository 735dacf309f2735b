// What the CIF writers share: the date line, value texts and rows of
// minimum-width columns.
#include <algorithm>
#include <string>

#include "formats/cif_writers_detail.h"
#include "text/fixed_text.h"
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
  const std::string text = TNVL_String_Tools::SetNum_Std(value, deviation < 0.0f ? 0.0f : deviation);
  // A deviation as large as a huge value leaves too few columns for the
  // value, which comes out as asterisks: the value is then written alone.
  if (text.find('*') != std::string::npos) return TNVL_String_Tools::SetNum_Std(value, 0.0f);
  return text;
}

std::string CIF_Word(std::string_view held) {
  // A CR or LF would end the line, and the value with it: each is a blank.
  std::string one_line(held);
  std::replace(one_line.begin(), one_line.end(), '\r', ' ');
  std::replace(one_line.begin(), one_line.end(), '\n', ' ');
  const std::string_view text = one_line;
  // The characters that end an unquoted CIF word.
  constexpr std::string_view Blanks = " \t\r\v\f";
  const std::string lower = TNVL_String_Tools::To_Lower_Case(text);
  const bool plain = !text.empty() && text.find_first_of(Blanks) == std::string_view::npos &&
                     std::string_view("_#$'\"[];").find(text.front()) == std::string_view::npos &&
                     !lower.starts_with("data_") && !lower.starts_with("save_") && lower != "loop_" &&
                     lower != "global_" && lower != "stop_";
  if (plain) return std::string(text);
  // A quote ends the value only before a blank or at the end.
  auto closes = [&](char q) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == q && (i + 1 == text.size() || Blanks.find(text[i + 1]) != std::string_view::npos))
        return true;
    return false;
  };
  const char quote = closes('\'') && !closes('"') ? '"' : '\'';
  return quote + std::string(text) + quote;
}

bool Anisotropic_U(const Atom_Type& atom, const Cell_Type* cell, double eight_pi_squared,
                   TNVL_Crystal_Metrics::Adp6& u, TNVL_Crystal_Metrics::Adp6& su) {
  if (atom.Aniso_Kind == "u_ij") {
    u = atom.Aniso;
    su = atom.Aniso_Std;
  } else if (atom.Aniso_Kind == "beta" && cell) {
    u = TNVL_Crystal_Metrics::Convert_Adp_Beta_to_U(atom.Aniso, *cell);
    su = TNVL_Crystal_Metrics::Convert_Adp_Beta_to_U(atom.Aniso_Std, *cell);
  } else if (atom.Aniso_Kind == "b_ij") {
    for (int k = 0; k < 6; ++k) {
      u[k] = static_cast<float>(atom.Aniso[k] / eight_pi_squared);
      su[k] = static_cast<float>(atom.Aniso_Std[k] / eight_pi_squared);
    }
  } else {
    return false;
  }
  return true;
}

std::string Aniso_Row(const Atom_Type& atom, const Cell_Type* cell, double eight_pi_squared,
                      std::string_view label, std::string_view type_symbol) {
  TNVL_Crystal_Metrics::Adp6 u{}, su{};
  const bool known = Anisotropic_U(atom, cell, eight_pi_squared, u, su);
  std::string row = " " + std::string(label);
  for (int k = 0; k < 6; ++k)
    row += known ? " " + std::string(TNVL_Text::trim_right(Value_Text(u[k], su[k]))) : std::string("  ?");
  return row + "  " + std::string(type_symbol);
}

Column_Row& Column_Row::add(std::string_view piece, std::size_t width) {
  // A row is one line: room for a long one is made at once, and not grown
  // piece by piece.
  constexpr std::size_t Line_Room = 256;
  if (text_.capacity() < Line_Room) text_.reserve(Line_Room);
  if (!text_.empty() && text_.back() != ' ' && !piece.empty() && piece.front() != ' ') text_ += ' ';
  const std::size_t start = text_.size();
  text_ += piece;
  if (text_.size() < start + width) text_.resize(start + width, ' ');
  return *this;
}

}  // namespace TNVL_IO_Formats::Detail
