// Label pairs: the base labels of two atoms packed into one 8-character key,
// and the test of two labels against a key.
#include <string>
#include <string_view>

#include "atoms/atom_typedef.h"
#include "text/fixed_text.h"

namespace TNVL_Atom_TypeDef {

namespace {

constexpr std::size_t Half = 4;
constexpr std::size_t Pair_Length = 2 * Half;

// Characters from..from+3 of the pair; those past its end are blanks.
std::string Half_Of(std::string_view pair, std::size_t from) {
  return TNVL_Text::fit(from < pair.size() ? pair.substr(from) : std::string_view{}, Half);
}

}  // namespace

std::string Get_Label_Pair(std::string_view label1, std::string_view label2) {
  std::string pair(Pair_Length, ' ');
  const std::size_t u1 = label1.find('_');
  if (u1 == std::string_view::npos) {
    pair.replace(0, Half, TNVL_Text::fit(label1, Half));
  } else {
    // The whole base, as long as it fits: a base over four characters runs
    // on into the second half, where the second label's name overwrites it.
    const std::string_view base = label1.substr(0, std::min(u1, Pair_Length));
    pair.replace(0, base.size(), base);
  }
  const std::size_t u2 = label2.find('_');
  if (u2 == std::string_view::npos) {
    pair.replace(Half, Half, TNVL_Text::fit(label2, Half));
  } else {
    const std::string_view base = label2.substr(0, std::min(u2, Half));
    pair.replace(Half, base.size(), base);
  }
  return pair;
}

bool Match_Label_Pair(std::string_view label1, std::string_view label2, std::string_view pair) {
  const std::size_t u1 = label1.find('_');
  const std::size_t u2 = label2.find('_');
  if (u1 == std::string_view::npos || u2 == std::string_view::npos) return false;
  // Whole names: "O" of O_5 is not "O2", and an empty base is a blank name.
  const std::string base1 = TNVL_Text::fit(label1.substr(0, u1), Half);
  const std::string base2 = TNVL_Text::fit(label2.substr(0, u2), Half);
  const std::string first = Half_Of(pair, 0);
  const std::string second = Half_Of(pair, Half);
  return (base1 == first && base2 == second) || (base1 == second && base2 == first);
}

}  // namespace TNVL_Atom_TypeDef
