/*
 * Turns a free-format data line and a mask of field letters into a format text that fits the
 * fields actually found. FindFMT drives the work: it fetches a line, then for each mask letter
 * decodes a field code, scans the line from the current position and appends a descriptor. The
 * steps hand the line and format positions along by reference and report trouble only through
 * FindFMT_Error_Code, so the driver tests that code after each step. The line count and the
 * message lines are module state that lasts from call to call. NumCol_from_NumFmt stands apart and
 * adds up the widths in a finished format text.
 */
#include "text/findfmt.h"

#include <istream>
#include <ostream>

#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_String_Tools {

namespace {

constexpr std::size_t Message_Line_Length = 132;
constexpr int Read_Failure_Status = 1;  // the status a failed record read reports

bool is_sign(char c) { return c == '+' || c == '-'; }
// A Fortran exponent letter: E or D, in either case.
bool is_fortran_exponent(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
using TNVL_Text::is_digit;
bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// Adds a message line after those in use; nothing once all five are used.
void add_message_line(std::string_view text) {
  if (FindFMT_Messages.Num_Lines >= static_cast<int>(FindFMT_Messages.Lines.size())) return;
  FindFMT_Messages.Lines[FindFMT_Messages.Num_Lines++] =
      std::string(TNVL_Text::trim_right(TNVL_Text::cut(text, Message_Line_Length)));
}

// A blank, `dashes` dashes and a caret.
std::string caret_line(int dashes) {
  // The count is cast to an unsigned size, so it must not be negative; the callers in
  // Build_FindFMT_Message pass 0 or more.
  std::string out(" ");
  out.append(static_cast<std::size_t>(dashes), '-').append("^");
  return out;
}

// Ends a call with the current code: the message lines and the line number.
void fail(std::string_view line, int position) {
  // This must come first, because it empties the message list before filling it and would wipe out
  // the line added below.
  Build_FindFMT_Message(line, position);
  add_message_line(" => Please check your input file at line: " +
                   TNVL_Format::I(FindFMT_Line_Count, 6) + " !");
}

// Reads the next data line from the unit into `line`. False at the end of
// the file or on a read failure (the code then set).
bool read_data_line(int unit, std::string& line, char last_mask_letter,
                    std::optional<int> echo_unit, bool comment, std::size_t line_length) {
  std::string record;
  for (;;) {
    const auto status = TNVL_File_Units::Read_Record(unit, record);
    if (status == TNVL_File_Units::Read_Status::End_Of_File) {
      FindFMT_Error_Code = -1;
      add_message_line(" => Non FATAL End of file !,  logical unit: " + TNVL_Format::I(unit, 4));
      return false;
    }
    if (status != TNVL_File_Units::Read_Status::Ok) {
      // With the status 1 this gives -101; Build_FindFMT_Message gets the 1 back as -100 - code.
      FindFMT_Error_Code = -100 - Read_Failure_Status;
      fail(line, 0);
      return false;
    }
    line = TNVL_Text::cut(record, line_length);
    const std::size_t n = TNVL_Text::len_trim(line);
    // Tabs have to go before the trim below, which strips blanks only; otherwise a line that
    // starts with a tab would not be left-adjusted.
    for (std::size_t i = 0; i < n; ++i)
      if (line[i] == '\t') line[i] = ' ';
    line = std::string(TNVL_Text::trim(line));
    // When the mask ends in a text field, a "#" or "!" may belong to that text, so the line is
    // left whole.
    if (comment && (last_mask_letter == 'F' || last_mask_letter == 'I')) {
      // A mark in first place is kept, so that the skip test below still sees a comment line. "1 2
      // # a ! b" is cut to "1 2".
      for (char mark : {'#', '!'}) {
        const auto k = line.find(mark);
        if (k != std::string::npos && k > 0) line.erase(k);
      }
      line.resize(TNVL_Text::len_trim(line));
    }
    // The echo comes before the skip test, so blank and comment lines are echoed too, but without
    // a trailing comment cut off above.
    if (echo_unit && *echo_unit >= 1) {
      if (std::ostream* out = TNVL_File_Units::Output(*echo_unit))
        *out << TNVL_Text::trim_right(line) << '\n';
    }
    // The blank test goes first, so line[0] is read only when the line has a character.
    if (TNVL_Text::is_blank(line) || line[0] == '!' || line[0] == '#') {
      // Counts skipped lines only; FindFMT has already counted the data line. After a reset to 0,
      // two comment lines and a data line leave the count at 3.
      ++FindFMT_Line_Count;
      continue;
    }
    return true;
  }
}

}  // namespace

// ---- the field steps -----------------------------------------------------------

int Decode_Mask_Field(std::string_view mask, int& mask_position, int mask_length) {
  // Expects capital letters, which FindFMT sees to. Since 0 is returned both at the end of the
  // mask and for a bad letter, the caller must look at the error code first.
  ++mask_position;
  if (mask_position > mask_length || mask_position > static_cast<int>(mask.size())) return 0;
  const char c = mask[mask_position - 1];
  if (c == 'I') return -1;
  if (c == 'F') return -2;
  if (c >= '1' && c <= '9') return 48 + (c - '0');
  // Continues the digit codes: "A" gives 58 = 48 + 10 and "E" gives 62 = 48 + 14, so code - 48 is
  // the maximum length for either kind.
  if (c >= 'A' && c <= 'E') return 58 + (c - 'A');
  FindFMT_Error_Code = 6;
  return 0;
}

// For "ab  cde" with the mask "25", the second call starts at position 2, counts 2 blanks and
// takes 3 characters, so the code drops from 53 to 51 and the descriptor becomes "tr2,a3".
void Scan_Text_Field(int& code, std::string_view line, int L, int& position, int& blanks) {
  // ch(i) is character i (1-based) of the line.
  auto ch = [&](int i) { return line[static_cast<std::size_t>(i - 1)]; };
  blanks = 0;
  if (position >= L) return;  // the field gets its maximum width
  if (position > 1) {         // after two characters a separator is due
    if (!is_blank_or_tab(ch(position + 1))) {
      FindFMT_Error_Code = 10;
      ++position;
      return;
    }
    // The separator counts as the first blank, because the "tr" skip has to cover it too.
    blanks = 1;
    ++position;
  }
  while (position < L && ch(position + 1) == ' ') {
    ++blanks;
    ++position;
  }
  if (position >= L) return;
  const int n = code - 48;
  int taken = 0;
  // Stops at the maximum even inside a word. The rest then fails the separator test of the next
  // field, or is ignored when the mask ends here.
  while (taken < n && position < L && !is_blank_or_tab(ch(position + 1))) {
    ++taken;
    ++position;
  }
  if (taken == 0) {  // a tab where the text should begin
    FindFMT_Error_Code = 8;
    return;
  }
  code = 48 + taken;
}

// Works in two stages: blanks and a sign up to the first significant character, then the rest
// until a separator, a sign that opens a new field or the end of the line. i counts the characters
// consumed, so the one under test is i + 1, and the width is always measured from the starting
// position p.
void Scan_Numeric_Field(int code, std::string& line, int L, int& position, int& width) {
  auto ch = [&](int i) { return line[static_cast<std::size_t>(i - 1)]; };
  const bool integer = code == -1;
  const int p = position;
  auto error = [&](int err, int at) {
    FindFMT_Error_Code = err;
    position = at;
  };
  width = 0;

  // Leading blanks and sign.
  int i = p;  // characters consumed
  bool sign = false;
  for (;;) {
    if (i >= L) {
      // A sign with nothing after it is no number.
      if (sign) return error(12, i);
      width = i - p;
      position = i;
      return;
    }
    const char c = ch(i + 1);
    if (c == '\t') {
      // Only a tab directly after an earlier field is overwritten. It lies inside this field's
      // width, and the later read expects a blank there.
      if (i == p && p > 0) {
        line[static_cast<std::size_t>(i)] = ' ';
        ++i;
        continue;
      }
      if (sign) return error(12, i + 1);
      width = i - p;
      position = i;
      return;
    }
    if (c == ' ') {
      if (sign) return error(12, i + 1);
      ++i;
      continue;
    }
    if (is_sign(c)) {
      if (sign) return error(4, i + 1);  // a sign after a sign
      sign = true;
      ++i;
      continue;
    }
    break;
  }

  // The first significant character.
  const int q = i + 1;
  const char first = ch(q);
  bool point = false;
  // No blank or sign stands between this field and the one before: "ab7" with the mask "2I" fails
  // at character 3.
  if (p > 1 && q == p + 1) return error(10, q);
  if (first == '.') {
    if (integer) return error(3, q);
    point = true;
  } else if (is_fortran_exponent(first)) {
    return error(integer ? 5 : 11, q);
  } else if (!is_digit(first)) {
    return error(7, q);
  }
  i = q;

  // The rest of the number, each character against the one before it.
  char prev = first;
  for (;;) {
    if (i >= L) {
      width = L - p;
      // One past the end, which FindFMT takes as line used up just as it does L itself.
      position = L + 1;
      return;
    }
    const char c = ch(i + 1);
    if (is_blank_or_tab(c)) {
      if (is_sign(prev)) return error(12, i + 1);
      width = i - p;
      position = i;
      return;
    }
    if (is_sign(c)) {
      if (is_sign(prev)) return error(4, i + 1);
      // A sign belongs to a real only right after its exponent letter: "1e-5" is one field of
      // width 4, while "1-5" with the mask "FF" gives "(f1.0,f2.0)".
      if (integer || !is_fortran_exponent(prev)) {  // the sign opens the next field
        width = i - p;
        position = i;
        return;
      }
    } else if (c == '.') {
      if (point) return error(4, i + 1);
      if (integer) return error(3, i + 1);
      point = true;
    } else if (is_fortran_exponent(c)) {
      if (integer) return error(5, i + 1);
      if (is_sign(prev)) return error(11, i + 1);
      if (prev == c) return error(4, i + 1);
    } else if (!is_digit(c)) {
      return error(7, i + 1);
    }
    prev = c;
    ++i;
  }
}

void Append_Field_Format(int code, int width, int& format_position, std::string& format,
                         std::size_t format_length) {
  std::string piece;
  if (code == -1) {
    piece.append("i").append(TNVL_Format::I(width, 0));
  } else if (code == -2) {
    // With 0 decimals a number written without a point is read as a whole value, while a written
    // point still counts.
    piece.append("f").append(TNVL_Format::I(width, 0)).append(".0");
  } else {
    if (width > 0) piece.append("tr").append(TNVL_Format::I(width, 0)).append(",");
    piece.append("a").append(TNVL_Format::I(code - 48, 0));
  }
  piece += ",";
  // Written one character at a time, so a full format text keeps the part of the descriptor that
  // fitted. The first descriptor overwrites the ")" of the initial "()".
  for (char c : piece) {
    const std::size_t place = static_cast<std::size_t>(format_position) + 1;
    if (place > format_length) {
      FindFMT_Error_Code = 9;
      return;
    }
    if (format.size() < place) format.resize(place, ' ');
    format[place - 1] = c;
    format_position = static_cast<int>(place);
  }
}

// ---- the reader ----------------------------------------------------------------

void FindFMT(int unit, std::string& line, std::string_view mask, std::string& format,
             std::optional<int> echo_unit, bool comment, std::size_t format_length,
             std::size_t line_length) {
  format = TNVL_Text::cut("()", format_length);
  int position = 0;
  // Counts the "(" as already written.
  int format_position = 1;
  // The steps only ever set this code, so an old value would make the first field look like a
  // failure.
  FindFMT_Error_Code = 0;
  ++FindFMT_Line_Count;

  // Beyond reporting the error, this makes sure that the mask has a last letter for m.back() and
  // that at least one field is handled.
  if (TNVL_Text::is_blank(mask)) {
    FindFMT_Error_Code = 1;
    fail(line, 0);
    return;
  }
  const std::string m = To_Upper_Case(TNVL_Text::trim_right(mask));
  const int mask_length = static_cast<int>(m.size());

  if (unit >= 1 && !read_data_line(unit, line, m.back(), echo_unit, comment, line_length)) return;
  const int L = static_cast<int>(TNVL_Text::len_trim(line));

  int mask_position = 0;
  bool line_used_up = false;
  for (;;) {
    int code = Decode_Mask_Field(m, mask_position, mask_length);
    if (FindFMT_Error_Code != 0) return fail(line, position);
    if (code == 0) break;
    int width = 0;
    // Nothing is left to scan, so the descriptors point past the end of the line: "7" with the
    // mask "IF2" gives "(i1,f1.0,tr1,a2)".
    if (line_used_up) {
      width = 1;  // a missing field: i1, f1.0 or its maximum after one blank
    } else if (code < 0) {
      Scan_Numeric_Field(code, line, L, position, width);
      if (FindFMT_Error_Code != 0) return fail(line, position);
      // Happens only at the start of a line given by the caller, when it is empty or begins with a
      // tab.
      if (width == 0) {
        FindFMT_Error_Code = 8;  // no message lines in this one case
        return;
      }
    } else {
      Scan_Text_Field(code, line, L, position, width);
      if (FindFMT_Error_Code != 0) return fail(line, position);
    }
    Append_Field_Format(code, width, format_position, format, format_length);
    if (FindFMT_Error_Code != 0) return fail(line, position);
    if (position >= L) line_used_up = true;
  }
  // Each descriptor ends in a comma, and the last one becomes the closing bracket, so no extra
  // place is needed.
  format[static_cast<std::size_t>(format_position) - 1] = ')';
}

// Leaves FindFMT_Error_Code as it is; the next FindFMT call clears that.
void Reset_FindFMT(int start) {
  FindFMT_Line_Count = start;
  FindFMT_Messages.Num_Lines = 0;
  for (auto& l : FindFMT_Messages.Lines) l.clear();
}

// The new count shows in the line number that later failures report.
void Add_FindFMT_Line_Count(int n) { FindFMT_Line_Count += n; }

void Build_FindFMT_Message(std::string_view line, int position) {
  const int code = FindFMT_Error_Code;
  if (code == 0 || code == -1) return;
  for (auto& l : FindFMT_Messages.Lines) l.clear();
  FindFMT_Messages.Num_Lines = 0;

  // Every read failure shares the first table entry, followed by its status; codes 1 to 12 have an
  // entry each, two places further on.
  if (code < -1)
    add_message_line(std::string(TNVL_Text::trim_right(FindFMT_Message_Table[0])) + " " +
                     TNVL_Format::I(-100 - code, 4));
  else if (code <= 12)
    add_message_line(FindFMT_Message_Table[static_cast<std::size_t>(code) + 2]);
  else
    add_message_line(" FMT decode error number:" + TNVL_Format::I(code, 2));

  const std::size_t n = TNVL_Text::len_trim(line);
  // A blank and two quotes add 3 characters, so 129 is the longest line that still fits in the 132
  // of a message line.
  if (n < 130) {
    std::string quoted;
    if (n >= 1) quoted.append(" '").append(line.substr(0, n)).append("'");
    add_message_line(quoted);
    if (position == 1)
      add_message_line("   ^----");
    else if (position > 1)
      add_message_line(caret_line(position));
  } else {
    add_message_line(std::string(" ").append(line.substr(0, n)));
    // Without the opening quote the shift is only 1, hence one dash fewer.
    add_message_line(caret_line(position > 1 ? position - 1 : 0));
  }
}

// Adds up the items between commas: repeat times width for F, I, G and E, the leading count for X.
// Nested groups are not unfolded.
int NumCol_from_NumFmt(std::string_view format) {
  std::string f = Remove_Blanks(To_Upper_Case(format));
  // Drops the first and last characters without checking that they are brackets.
  f = f.size() >= 2 ? f.substr(1, f.size() - 2) : std::string();
  // A part that cannot be read counts as 0, as does an empty one, so its item adds no columns.
  auto number = [](std::string_view s) {
    int v = 0;
    return TNVL_Format::Read_I(s, v) ? v : 0;
  };
  long long columns = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = f.find(',', start);
    std::string item = f.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    item = item.substr(0, 10);
    // Decimals do not change the width: "3F10.4" becomes "3F10" and adds 30.
    item = item.substr(0, item.find('.'));
    const std::size_t k = item.find_first_of("FIGEX");
    // One unknown item discards the whole sum, and the 0 leads to the error below.
    if (k == std::string::npos) {
      columns = 0;
      break;
    }
    if (k == 0)
      columns += number(std::string_view(item).substr(1));
    else if (item[k] == 'X')
      columns += number(std::string_view(item).substr(0, k));
    else
      columns += static_cast<long long>(number(std::string_view(item).substr(0, k))) *
                 number(std::string_view(item).substr(k + 1));
    // Two int factors multiply to less than 2^62, so capping after each item keeps the sum within
    // long long and the result within int.
    if (columns > 1000000000LL) columns = 1000000000LL;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (columns == 0) {
    String_Tools_Error_Flag = true;
    String_Tools_Error_Message = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";
  }
  return static_cast<int>(columns);
}

}  // namespace TNVL_String_Tools
