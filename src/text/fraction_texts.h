// Fraction texts of TNVL_String_Tools: reals written as integers, fractions
// or decimals, as operator texts and special positions show them
// ("+1/2" behind a variable gives y+1/2; (1/2,0,1/4) for a position).
//
// Whether a value is an integer or the fraction i/j is decided with the
// tolerance tests of TNVL_Math_General, so the Math_Tolerance current at the
// call governs every writer. The scalar writers put a sign in front of every
// non-zero value; a zero gives "0". A value too large for its field is
// written as asterisks. NaN is written "NaN", an infinity "+Inf" or "-Inf".
// No writer touches the error state.
#pragma once

#include <cstddef>
#include <string>

#include "math/math_types.h"

namespace TNVL_String_Tools {

// The value as an integer ("+12", "-3", "0"), a signed fraction with
// numerator 1-24 and denominator 2-24 ("+1/2", "-3/4"), or a signed decimal
// with 4 places ("+0.1235", "+12.5000"); at most 10 characters, cut to
// `length`.
std::string Format_Fraction(float value, std::size_t length = 10);

// The same with numerators and denominators 1-9 / 2-9; the decimal fallback
// writes a positive value with 3 places, a negative one with 4; at most
// 8 characters, cut to `length`.
std::string Format_Small_Fraction(float value, std::size_t length = 8);

// "(a,b,c)" with the components written by Format_Fraction without their
// "+" signs: (1/2,0,1/4), (-1/2,1,1/3); at most 34 characters, cut to
// `length`.
std::string Format_Vector_Fractions(const TNVL_Math::Vec3& v, std::size_t length = 34);

// The same with the components written by Format_Small_Fraction; at most
// 28 characters, cut to `length`.
std::string Format_Vector_Small_Fractions(const TNVL_Math::Vec3& v, std::size_t length = 28);

}  // namespace TNVL_String_Tools
