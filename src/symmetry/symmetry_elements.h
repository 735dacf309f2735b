// TNVL_Crystallographic_Symmetry: symmetry-element symbols and small
// services on operator texts.
//
// An operator is named by its symmetry element as International Tables for
// Crystallography (Vol. A, Sect. 1.2.2.4 and the general positions) name it:
// the element type with its sense of rotation, the screw or glide vector,
// and where the element lies ("2 (0,0,1/2) 0,0,z", "-4+ 0,0,z; 0,0,0",
// "n (1/2,1/2,0) x,y,0", "c x,1/4,z"). The group reports, the generalised
// Hall symbol of a changed setting and the similar-group search use these
// symbols; Get_Generators_From_HM_Symbol picks out of a group the operators
// that stand for the parts of its Hermann-Mauguin symbol.
//
// Part of the module declared in crystallographic_symmetry.h; the same
// conventions hold (texts without trailing blanks, counts and operator
// numbers from 1, module state used from one thread at a time).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Crystallographic_Symmetry {

// ============================================================================
// Symmetry-element symbols
// ============================================================================

inline constexpr std::size_t Element_Symbol_Length = 80;

// The symbol of the symmetry element of the operator (rotation, translation):
//   "1", or "t (1/2,1/2,0)" for a pure translation;
//   "-1 1/4,0,0" for the inversion through (1/4,0,0);
//   "m x,y,1/4", "c x,0,z", "n (1/2,1/2,0) x,y,0", "d (1/4,1/4,0) x,y,0",
//   "g (1/3,0,0) x,y,0" for mirrors and glides (a, b, c name the glide by
//   its vector alone);
//   "2 0,0,z", "4+ 0,0,z", "6+ (0,0,1/2) 0,0,z" for rotation and screw axes;
//   "-4+ 0,0,z; 0,0,0" for a rotoinversion axis and its inversion point.
// The sense ("+" counter-clockwise looking down the axis from its positive
// end) is read about the direction in which the location text runs when its
// free coordinate grows. Blank for a matrix that is no crystallographic
// rotation. Clears the error state and never sets it. Cut to `length`.
std::string Get_Symmetry_Element_Symbol(const Mat3i& rotation, const Vec3& translation,
                                        std::size_t length = Element_Symbol_Length);
std::string Get_Symmetry_Element_Symbol(const Sym_Oper_Type& op,
                                        std::size_t length = Element_Symbol_Length);
// The same for an operator text ("-x,y+1/2,-z+1/2"). A text that
// Read_Operator_Text cannot read gives a blank symbol and keeps its error.
std::string Get_Symmetry_Element_Symbol(std::string_view text,
                                        std::size_t length = Element_Symbol_Length);

// The location of an element: component i is point[i] + factors[i] * v,
// v the free coordinate named by indices[i] (1 x, 2 y, 3 z; 0 for a fixed
// component). Factors of 1/2 are doubled throughout so that no fraction
// multiplies a letter: point (0,0,0), factors (1,1/2,0), indices (1,1,0)
// give "2x,x,0"; point (0,1/4,0), factors (0,0,1), indices (0,0,3) give
// "0,1/4,z". No blanks; cut to `length`.
std::string Format_Element_Location(const Vec3& point, const Vec3& factors, const Vec3i& indices,
                                    std::size_t length = Element_Symbol_Length);

// Room for the parts of a full Hermann-Mauguin symbol: "P 42/m 21/n 2/m"
// splits into 42, m, 21, n, 2, m.
inline constexpr int Max_HM_Symbol_Parts = 6;

// The operators that stand for the parts of the group's HM symbol (the
// lattice letter and parts beginning with "1" left out; screw axes named by
// their rotation order): for each part, in the order of the symbol, the
// first operator 2..Multiplicity not already taken whose element symbol
// contains the part ("4" matches "4+" and "-4-", "m" a mirror). count is
// the number of parts; indices[r] the operator number (1-based) chosen for
// part r and texts[r] its text, or 0 and a blank text when no operator
// matches (the e glide, which the element symbols never name). Both vectors
// get count entries.
void Get_Generators_From_HM_Symbol(const Space_Group_Type& group, std::vector<std::string>& texts,
                                   std::vector<int>& indices, int& count);

// ============================================================================
// Operator-text utilities
// ============================================================================

// The text of the product of two operator texts, the second applied first:
// x' = R1 (R2 x + t2) + t1, the translation brought into [0, 1) unless
// reduce is false ("-x,-y,z" times "x+1/2,y,z" is "-x+1/2,-y,z", unreduced
// "-x-1/2,-y,z"). A text that Read_Operator_Text cannot read gives a blank
// result and keeps the reader's error. Cut to `length`.
std::string Multiply_Operator_Texts(std::string_view text1, std::string_view text2,
                                    bool reduce = true,
                                    std::size_t length = Operator_Text_Length);

// The coset texts of an operator O under the group: O itself as given (left
// blanks dropped), then the distinct products G_k O over the group's
// operators without centring translation (G_1 the identity excluded),
// translations in [0, 1), each written by Get_Real_Operator_Text. A product
// that differs from a listed text only by a centring vector of the group is
// left out. list is sized to count. A blank text gives count 0 and no error;
// an unreadable one gives count 0 and keeps the reader's error.
void Get_Coset_Operator_Texts(const Space_Group_Type& group, std::string_view text, int& count,
                              std::vector<std::string>& list, std::size_t length = 40);

}  // namespace TNVL_Crystallographic_Symmetry
