// TNVL_String_Tools: the text handling every reader and writer rests on.
//
// Texts are std::string without trailing blanks; a blank is the space
// character only (tabs are ordinary characters) and case conversion touches
// the ASCII letters only. Positions and indices a caller sees are 1-based.
//
// The module keeps one error state, shared by all its operations. Some
// operations clear it on entry (Split_Words, GETNUM, Parse_Values_Std,
// Read_Keyword_Values_Std once its keyword is found, Read_File_Lines); others
// only set it on failure (SetNum_Std). Nothing here is re-entrant: call it
// from one thread at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TNVL_String_Tools {

struct Plain_Number_Parts;

// ---- error state -------------------------------------------------------------

inline bool String_Tools_Error_Flag = false;
// The last failure, without trailing blanks, at most 150 characters.
inline std::string String_Tools_Error_Message;

// Flag false, message blank (the number readers reset it at each value).
inline void Reset_String_Tools_Error() {
  String_Tools_Error_Flag = false;
  String_Tools_Error_Message.clear();
}

// Flag true; the message stored without trailing blanks, cut to 150
// characters. For the operations of the module that report a failure.
void Set_String_Tools_Error(std::string_view message);

// ---- text primitives ---------------------------------------------------------

// Copies with "a"-"z" turned to "A"-"Z" (or back); same length as the text.
std::string To_Upper_Case(std::string_view text);
std::string To_Lower_Case(std::string_view text);
// The same, in place.
void Make_Upper_Case(std::string& text);
void Make_Lower_Case(std::string& text);

// The non-blank characters of the text, in order.
std::string Remove_Blanks(std::string_view text);

// Removes the first blank-delimited word from the text and leaves the rest
// left-adjusted. When given: the remaining length is the trimmed length of
// what is left, the word receives the word and the word length its length
// (all 0 / blank when the text is blank).
void Cut_First_Word(std::string& text, int* remaining_length = nullptr,
                    std::string* word = nullptr, int* word_length = nullptr);

// Splits the line into blank-separated words; a word that begins with a
// double quote runs to the closing quote and is stored without the quotes,
// blanks inside kept (an empty pair "" stores a blank word). `count` words are
// stored from dire[0]; elements beyond the count are not touched.
// Clears the error state; sets it with "Non balanced quotes!" or, when the
// line holds more words than dire has room for, "Dimension of DIRE exceeded"
// (dire full, count = its size).
void Split_Words(std::string_view line, std::span<std::string> dire, int& count);

// Non-overlapping occurrences of the pattern (trailing blanks dropped) in the
// text, counted from the left; 0 for a blank pattern.
int Count_Substring(std::string_view text, std::string_view pattern);

// The text before the last occurrence of the pattern (trailing blanks of the
// pattern dropped); the whole text when it does not occur.
std::string Get_Text_Before(std::string_view text, std::string_view pattern);

// The text after the last occurrence of the pattern (trailing blanks of the
// pattern dropped), behind the whole occurrence: 'abc::def' at '::' gives
// 'def'. The whole text when the pattern does not occur or is blank.
std::string Get_Text_After(std::string_view text, std::string_view pattern);

// The path up to its last separator ("/" or "\"), without the separator; the
// whole path when it holds none.
std::string Get_Directory_Part(std::string_view path);

// The extension of the file name of the path: from the last "." that stands
// after the last separator ("/" or "\") to the end, with the dot unless
// with_dot is false; blank when the file name has no ".".
std::string Get_Extension(std::string_view path, bool with_dot = true);

// True when the first n1 texts of set1 and the first n2 texts of set2 hold
// the same texts (trailing blanks ignored): the counts are equal and each
// text of either set occurs in the other. Counts beyond a set's size are cut
// to its size. Two empty sets are the same.
bool Is_Same_Text_Set(std::span<const std::string> set1, int n1,
                      std::span<const std::string> set2, int n2);

// Replaces every occurrence of the pattern in the text by the replacement.
// When the replacement contains the pattern the text is rebuilt in one pass
// from the pieces between occurrences (blanks just before an occurrence and
// trailing blanks of the replacement are dropped on that path); pieces are
// cut to 1024 characters, and when two occurrences lie more than 1024
// characters apart the warning receives
// " => Warning! ... string too long to be fetch into the splitted_string".
// Otherwise the warning is blank. A blank pattern changes nothing.
void Replace_Substring(std::string& text, std::string_view pattern,
                       std::string_view replacement, std::string& warning);

// ---- numbers in text ---------------------------------------------------------

// Converts the blank-separated items of the text: item i goes to reals[i-1]
// and, its integer part (64-bit, saturated to the 32-bit range), to
// integers[i-1]; count is the number of items converted. Both arrays are
// zeroed first; the extent is the smaller of their sizes. An item is
// [+|-]digits[.digits][E[+|-]digits], "e" serving as "E".
// Clears the error state; on a bad item sets it with
// "The variable cannot be computed as a number in GETNUM" (a character
// outside digits, ".", "-", "E", a "+" that leads neither the item nor its
// exponent) or "Limits of digit variable exceeded in GETNUM" (a misplaced
// "-", a second ".", a bad exponent, an exponent letter without digits
// after it: "0.04167e"), or, when the text
// holds more items than the arrays have room for,
// "Dimension of the arrays exceeded in GETNUM"; the items before stay.
void GETNUM(std::string_view text, std::span<float> reals, std::span<int> integers,
            int& count);

// Reads values written with their standard deviation in parentheses, in
// units of the last decimal of the value: 1.234(5) gives 1.234 and 0.005,
// 1.5E-2(2) gives 0.015 and 0.002, 2.5 gives 2.5 and 0. Whatever follows the
// first "!" (or, without one, the first "#") is a comment.
// Clears the error state; sets it with "Blank line" (blank text), "Wrong
// format using Standard values" (unbalanced or reversed parentheses), "Bad
// format" (a value or deviation that is not one number) or, when the text
// holds more values than the arrays have room for, "Dimension of the arrays
// exceeded in Parse_Values_Std"; the values before stay.
void Parse_Values_Std(std::string_view text, std::span<float> values,
                      std::span<float> deviations, int& count);

// The blank-separated words of a text as the number readers take them: with
// before_comment, those before the first "!" (else the first "#"), the words
// of Parse_Values_Std; else those of the whole text, the items of GETNUM.
std::vector<std::string_view> Value_Words(std::string_view text, bool before_comment);

// One word of Parse_Values_Std (a text without blanks and without comment):
// true with its value and deviation when Parse_Values_Std would read it as
// one value. The error state is not cleared; a failed word may leave the
// reason in it.
bool Read_Value_Std(std::string_view word, float& value, float& deviation);

// The value and deviation Read_Value_Std gives the word of the usual form
// whose parts these are (Plain_Number_Of of the written numbers), read
// from them without a second look at the word.
void Plain_Value_Std(const Plain_Number_Parts& parts, float& value, float& deviation);

// The value with its deviation as "value(deviation)", the deviation in units
// of the last written decimal (" 1.2345(12)", "-12.35(4)", " 152(3)"); a
// blank leads unless the text begins with "-". A deviation below 1e-8 writes
// the value alone (Format_Real_Field, width 8), as do a zero value and one
// more than a million times its deviation. A negative deviation sets the
// error state with "A negative standard deviation was passed on SetNum_Std
// procedure!" and gives a blank text. The caller cuts the result to its field.
std::string SetNum_Std(float value, float deviation);

// The value right-adjusted in a field of the given width (at most 40): fixed
// point with as many decimals as fit, exponent form beyond the field, "NaN"
// or "INF" in the last three places.
std::string Format_Real_Field(float value, int width);

// ---- keyword readers over arrays of lines ---------------------------------------

// Each searches lines start..end (1-based; start below 1 reads from 1, end
// beyond the lines stands for the last) for the first line whose first word,
// after leading blanks, is the keyword, compared case-insensitively (a
// keyword of several words must be followed by a blank or the end of the
// line). Blank lines and lines whose first non-blank character is "!" or the
// comment character are skipped. The rest is what follows the keyword,
// left-adjusted, its case kept. A keyword found nowhere is no failure.
//
// With Keyword_Match::Prefix the first word need only begin with the
// keyword ("spaceg" finds "SpaceGroup P 21/c"); the rest is then what follows
// that whole first word.
enum class Keyword_Match { Word, Prefix };

// rest = the rest of the matching line (blank without a match); start = the
// index of the matching line (unchanged without a match).
void Read_Keyword_Text(std::span<const std::string> lines, int& start, int end,
                       std::string_view keyword, std::string& rest, char comment = '\0',
                       Keyword_Match match = Keyword_Match::Word);

// As Read_Keyword_Text, and the rest converted by GETNUM into reals,
// integers and count (zeroed on entry; zeroed again when nothing converts).
// Start is written on a match whatever the conversion gives. Without the
// numeric arguments it is Read_Keyword_Text.
void Read_Keyword_Text_Values(std::span<const std::string> lines, int& start, int end,
                              std::string_view keyword, std::string& rest,
                              std::span<float> reals, std::span<int> integers, int& count,
                              char comment = '\0', Keyword_Match match = Keyword_Match::Word);
void Read_Keyword_Text_Values(std::span<const std::string> lines, int& start, int end,
                              std::string_view keyword, std::string& rest,
                              char comment = '\0', Keyword_Match match = Keyword_Match::Word);

// The rest of the matching line converted by GETNUM (even when blank); the
// arrays and count are zeroed on entry. Start receives the line index only
// when the conversion succeeds; rest, when given, receives the rest on a match.
void Read_Keyword_Values(std::span<const std::string> lines, int& start, int end,
                         std::string_view keyword, std::span<float> reals,
                         std::span<int> integers, int& count, char comment = '\0',
                         std::string* rest = nullptr, Keyword_Match match = Keyword_Match::Word);

// The rest of the matching line read by Parse_Values_Std (a blank rest gives
// "Blank line"); the arrays and count are zeroed on entry. Start receives the
// line index only when the reading succeeds.
void Read_Keyword_Values_Std(std::span<const std::string> lines, int& start, int end,
                             std::string_view keyword, std::span<float> values,
                             std::span<float> deviations, int& count, char comment = '\0',
                             Keyword_Match match = Keyword_Match::Word);

// ---- file lines and free units ---------------------------------------------------

// Count_File_Lines looks for its stop text within a line's first this many
// characters (the line arrays themselves hold lines whole).
inline constexpr std::size_t File_Line_Length = 256;

// " => Error! Line <n> is longer than <width> characters": the message of a
// reader that reads its lines at a width of its own and refuses a line
// holding text beyond it rather than lose that text (trailing blanks are no
// text). n counts the file's lines from 1.
std::string Long_Line_Message(int line_number, std::size_t width);

// The first unit from 7 to 499 that is not connected; -1 when all are.
int Find_Free_Unit();

// The number of lines of the file (a last line without newline counts; a
// trailing CR is not part of a line); 0 when the file does not exist or
// cannot be opened. With a stop text, counting ends before the first line
// whose first characters, after leading blanks, equal the trimmed stop text
// regardless of case (a blank stop text ends at the first line). A file
// already connected to a unit is read from it and left rewound and connected.
// Never touches the error state.
void Count_File_Lines(std::string_view filename, int& count,
                      std::optional<std::string_view> stop = std::nullopt);

// Loads the first `count` lines of the file (at most lines.size()) into
// lines, each whole without its trailing blanks. Clears the error state;
// sets it with "The file <name> does not exist " (lines untouched), when the
// file cannot be opened or read, or when it ends before `count` lines (the
// lines not read are blanked). A file already connected to a unit is read
// from there and left connected after the last line read.
void Read_File_Lines(std::string_view filename, int count, std::span<std::string> lines);

}  // namespace TNVL_String_Tools

// ---- Further concerns of the module -----------------------------------------------
// Sub-headers of TNVL_String_Tools, one per concern.
#include "text/findfmt.h"
#include "text/fraction_texts.h"
#include "text/shown_text.h"
#include "text/symbol_texts.h"
