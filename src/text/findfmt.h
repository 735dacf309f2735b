// FindFMT of TNVL_String_Tools: the guard in front of a formatted read of a
// free-format data line.
//
// FindFMT takes the next data line (from a unit, skipping comment and blank
// lines, or as given by the caller), checks its blank-separated fields
// against a mask of field letters and builds the format text with which the
// caller then reads exactly those fields: the line "ABC 1.5 2" with the mask
// "3FI" gives "(a3,f4.0,i2)". Mask letters: I an integer, F a real, 1-9 a
// text of at most 1-9 characters, A-E one of at most 10-14. The width of a
// numeric field counts the blanks before it; a text field after blanks is
// written "trN,aW". Fields missing at the end of the line are appended with
// width 1 (i1, f1.0, tr1,aN) and read as zero or blank.
//
// A mismatch sets a numbered error code and keeps up to five message lines
// that show the line with a caret under the failing character. Module state,
// not re-entrant: call from one thread at a time.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace TNVL_String_Tools {

// Result of the last FindFMT call: 0 success, -1 end of file, 1-12 a mask or
// line error (texts in FindFMT_Message_Table), -100 - s a read failure with
// status s (the file layer reports a failed read as s = 1).
inline int FindFMT_Error_Code = 0;

// Lines read: set by Reset_FindFMT, one more for every FindFMT call and for
// every comment or blank line it skips.
inline int FindFMT_Line_Count = 0;

// Message lines of the last failure (each at most 132 characters).
struct FindFMT_Messages_Type {
  int Num_Lines = 0;  // lines in use, 0 to 5
  std::array<std::string, 5> Lines;
};
inline FindFMT_Messages_Type FindFMT_Messages;

// The message of each error code from -2 (any read failure) to 12, at
// index code + 2.
inline constexpr std::array<std::string_view, 15> FindFMT_Message_Table = {
    "FindFMT: data line FORTRAN read error nber:",
    "FindFMT: End of file !",
    "FindFMT: no error",
    "FindFMT: empty format descriptor (0 field) !",
    "FindFMT: data string, read error !",
    "FindFMT: integer field found real !",
    "FindFMT: begged dot, sign or 'e' character !",
    "FindFMT: invalid character in an integer field !",
    "FindFMT: invalid field in format descriptor !",
    "FindFMT: invalid character in a numeric field !",
    "FindFMT: 0 character in current field !",
    "FindFMT: format string length exceeded !",
    "FindFMT: separator missing !",
    "FindFMT: incomplete E or D format !",
    "FindFMT: incomplete number !"};

// Builds the format text for the next data line.
// - unit <= 0: the line is the caller's, used as given. unit >= 1: records
//   are read from that unit (TNVL_File_Units) into `line`, cut to
//   `line_length`; tabs become blanks and the line is left-adjusted; lines
//   that are blank or begin with "!" or "#" are skipped (and counted). With
//   `comment` and a mask ending in F or I, a "#" and then a "!" after the
//   first character cut the line. Every line read is echoed, trimmed, to
//   `echo_unit` when that is 1 or more.
// - format receives "(", the descriptors and ")"; it holds at most
//   `format_length` characters (code 9 when full). After a failure it holds
//   the descriptors appended so far, without the closing ")".
// Sets FindFMT_Error_Code, FindFMT_Line_Count and FindFMT_Messages.
void FindFMT(int unit, std::string& line, std::string_view mask, std::string& format,
             std::optional<int> echo_unit = std::nullopt, bool comment = false,
             std::size_t format_length = 120, std::size_t line_length = 120);

// FindFMT_Line_Count := start; no message lines.
void Reset_FindFMT(int start = 0);

// Adds n to FindFMT_Line_Count.
void Add_FindFMT_Line_Count(int n);

// Fills FindFMT_Messages for the current FindFMT_Error_Code (nothing for 0
// and -1): the code's text, the line in quotes and a caret under the
// character at `position` (1-based; 0 draws no caret).
void Build_FindFMT_Message(std::string_view line, int position);

// The number of text columns a numeric format text describes: 37 for
// "(3f10.4,i5,2x)". An item without F, I, G, E or X gives 0 and sets the
// error state with "Illegal format string passed to subroutine:
// NumCol_from_NumFmt" (the flag is not cleared on success).
int NumCol_from_NumFmt(std::string_view format);

// ---- the field steps of FindFMT -------------------------------------------------
// Positions count the characters of the line consumed so far (the next one
// to examine is position + 1); L is the position of the line's last
// non-blank character. A failure sets FindFMT_Error_Code and leaves the
// position at the failing character.

// The field code of the next mask letter (the mask position moves on one):
// -1 integer, -2 real, 48 + n a text of at most n characters, 0 when the
// mask is used up or, with FindFMT_Error_Code 6, for an invalid letter.
int Decode_Mask_Field(std::string_view mask, int& mask_position, int mask_length);

// Scans a text field whose code gives its maximum (48 + n): counts the
// blanks before it and makes the code 48 + the characters taken.
void Scan_Text_Field(int& code, std::string_view line, int L, int& position, int& blanks);

// Scans an integer (code -1) or real (code -2) field; width counts its
// characters, leading blanks and sign included (0 when none). A tab that
// opens a field is turned into a blank in the line.
void Scan_Numeric_Field(int code, std::string& line, int L, int& position, int& width);

// Appends the descriptor of a field ("iW", "fW.0", "aW" or "trB,aW") and a
// ","; `width` is a numeric field's width or the blanks before a text field.
// Sets code 9 when the format text would exceed format_length.
void Append_Field_Format(int code, int width, int& format_position, std::string& format,
                         std::size_t format_length);

}  // namespace TNVL_String_Tools
