// Label pairs: the key of two labels and the test of two labels against a key.
#include <gtest/gtest.h>

#include "atoms/atom_typedef.h"

using namespace TNVL_Atom_TypeDef;

TEST(LabelPairs, KeyPacksTheBaseLabels) {
  struct Case {
    const char* label1;
    const char* label2;
    const char* pair;
  };
  const Case cases[] = {
      {"Fe1_2", "O3_1", "Fe1 O3  "},    {"Ca12", "Si7", "Ca12Si7 "},
      {"Ca123456", "O", "Ca12O   "},    // no "_": first four characters
      {"Fe123_1", "O3_1", "Fe12O3  "},  // a long first base runs on, overwritten
      {"ABCDEFG_1", "O_1", "ABCDOFG "}, {"Sr1_2", "Ti", "Sr1 Ti  "},
      {"_3", "O1_2", "    O1  "},       {"", "", "        "},
  };
  for (const Case& c : cases) EXPECT_EQ(Get_Label_Pair(c.label1, c.label2), c.pair) << c.label1;
}

TEST(LabelPairs, MatchComparesWholeNamesInEitherOrder) {
  struct Case {
    const char* label1;
    const char* label2;
    const char* pair;
    bool match;
  };
  const Case cases[] = {
      {"Fe1_2", "O3_1", "Fe1 O3  ", true},
      {"Fe1_2", "O3_1", "O3  Fe1 ", true},
      {"Fe1_2", "O3_1", "Fe1 O3          ", true},  // a longer key text
      {"Fe1", "O3_1", "Fe1 O3  ", false},           // a label without "_"
      {"Fe1_2", "O3", "Fe1 O3  ", false},
      {"O_5", "Fe1_1", "O2  Fe1 ", false},  // "O" is not "O2"
      {"O_5", "Fe1_1", "O   Fe1 ", true},
      {"_5", "Fe1_1", "O2  Fe1 ", false},  // an empty base is a blank name
      {"_5", "Fe1_1", "    Fe1 ", true},
      {"Fe1_2", "O_1", "Fe1 O", true},  // past the key's end: blanks
      {"Fe1_2", "O_1", "Fe1", false},
      {"Fe1_2", "O3_1", "", false},
      {"Fe123_1", "O3_1", "Fe12O3  ", true},  // the key of Get_Label_Pair
  };
  for (const Case& c : cases)
    EXPECT_EQ(Match_Label_Pair(c.label1, c.label2, c.pair), c.match)
        << c.label1 << " " << c.label2 << " [" << c.pair << "]";
}
