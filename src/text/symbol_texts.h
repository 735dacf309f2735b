// Symbol and transformation texts of TNVL_String_Tools: linear expressions
// in three variables ("x,y+1/2,-z", "a-b,a+b,c;1/2,0,0") read into matrices
// and written back.
//
// A row is a linear expression: terms separated by signs, each term a
// coefficient and at most one variable ("2x", "-x/2", "1/2x", "0.5x"), or a
// constant that is passed over ("x+1/2" gives (1,0,0)). Variables are single
// characters matched with their case in Parse_Symbol_Row; the matrix readers
// lower-case the text and the variables first. Text inside double quotes is
// passed over by every scan for signs and commas.
//
// The readers report through the module's error state: Parse_Symbol_Matrix
// and Parse_Transformation_Text clear it on entry, Parse_Symbol_Row and
// Parse_Fraction_Symbol only set it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "math/math_types.h"

namespace TNVL_String_Tools {

// Stores the 1-based positions of the character in the text, in increasing
// order, passing over stretches in double quotes (from an opening quote to
// the next one, or to the end of the text): the opening quote and the
// characters inside are never reported; searching for the quote itself
// reports each closing quote. Stops when `positions` is full; returns the
// number stored.
int Find_Char_Positions(std::string_view text, char c, std::span<int> positions);

// Stores the 1-based positions at which the pattern, trailing blanks
// removed, begins in the text (overlapping occurrences count, quotes are
// ordinary characters; a blank pattern is reported at every position). Stops
// when `positions` is full; returns the number stored.
int Find_Text_Positions(std::string_view text, std::string_view pattern,
                        std::span<int> positions);

// One coefficient text to a real: "" and "+" give 1, "-" gives -1, "a/b"
// the quotient, anything else the real read list-directed from it. A text
// that is not such a number, or a zero denominator, gives 0 and sets the
// error state with " The provided symbol is illegal: " and the failing text.
void Parse_Fraction_Symbol(std::string_view text, float& value);

// The coefficients of the three variables (in the order given, e.g. "xyz")
// in the expression; terms without a variable are passed over. A variable in
// two terms ends the reading with " The provided symbol is illegal: " and
// the expression (earlier terms kept, the rest 0); a coefficient that is not
// a number leaves 0 in its place and the error of Parse_Fraction_Symbol.
void Parse_Symbol_Row(std::string_view text, TNVL_Math::Vec3& row, std::string_view variables);

// Three comma-separated expressions to the rows of the matrix, each read by
// Parse_Symbol_Row after the text and the variables are lower-cased. All
// three rows are read; a text without exactly two commas (outside quotes)
// keeps the rows it gives and sets " The provided symbol is illegal: " and
// the text. Clears the error state on entry.
void Parse_Symbol_Matrix(std::string_view text, TNVL_Math::Mat3& matrix,
                         std::string_view variables);

// A basis transformation and an origin shift around a separator:
// "a-b,a+b,c;1/2,0,0", also in parentheses and with the origin first
// ("1/4,1/4,1/4;a,b,c"). `variables_and_separator` gives the three
// variables and the separator (first four characters). The text is
// lower-cased. Clears the error state on entry; on failure sets it with
//  " No appropriate separator (;) is present in the input string:<text>"
//    (matrix and origin untouched),
//  " Bad matrix setting...: <message>" (matrix as read, origin untouched),
//  " Bad origin setting...: <origin part>" (origin untouched) or
//  " Bad origing setting...: <message> :: <origin part>" (the components
//    read kept, the failing one 0).
void Parse_Transformation_Text(std::string_view text, TNVL_Math::Mat3& matrix,
                               TNVL_Math::Vec3& origin,
                               std::string_view variables_and_separator = "abc;");

// The matrix as three comma-separated expressions in the letters, without
// blanks: "a/3+2b/3,-2a+b,3c". Coefficients are written by Format_Fraction;
// one written as a decimal is put before its letter ("0.1234a"); a
// coefficient written as 0 is left out, and each further term takes its sign
// from its written text. A zero row gives an empty expression. Cut to
// `length`. Never touches the error state.
std::string Format_Symbol_Matrix(const TNVL_Math::Mat3& matrix, std::string_view letters = "abc",
                                 std::size_t length = 120);

}  // namespace TNVL_String_Tools
