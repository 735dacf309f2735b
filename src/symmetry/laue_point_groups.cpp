// Laue classes and point groups: symbol and number lookups, and the
// derivation from the rotation types of a group's reduced operators.
#include <algorithm>
#include <string>

#include "symmetry/crystallographic_symmetry.h"
#include "text/fixed_text.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

using TNVL_Space_Group_Tables::Laue_Class_Symbols;
using TNVL_Space_Group_Tables::Point_Group_Symbols;

// Position (1-based) of the left-adjusted symbol, first 5 characters, in the list.
template <std::size_t N>
int find_symbol(std::string_view symbol, const std::array<std::string_view, N>& list) {
  const std::string key(TNVL_Text::trim_right(TNVL_Text::adjust_left(symbol).substr(0, 5)));
  for (std::size_t i = 0; i < N; ++i)
    if (TNVL_Text::same_text(key, list[i])) return static_cast<int>(i) + 1;
  return 0;
}

// Reference code of a rotation: its position among the proper rotations of
// the cubic (1..24) or hexagonal (25..36) list, improper rotations mapped to
// 25..48 (cubic) or 13..24 (hexagonal); 0 when it is not a reference rotation.
int reference_code(const Mat3i& rotation, bool hexagonal) {
  const int p = hexagonal ? Get_Reference_Operator_Number(rotation, 25, 36)
                          : Get_Reference_Operator_Number(rotation, 1, 24);
  if (p >= 0) return p;
  return hexagonal ? -p - 12 : -p + 24;
}

}  // namespace

int Get_Laue_Class_Number(std::string_view symbol) {
  const int i = find_symbol(symbol, Laue_Class_Symbols);
  if (i == 15) return 13;
  if (i == 16) return 14;
  return i;
}

int Get_Point_Group_Number(std::string_view symbol) {
  const int i = find_symbol(symbol, Point_Group_Symbols);
  if (i == 40) return 36;
  if (i == 41) return 39;
  if (i == 42) return 23;
  return i;
}

void Get_Laue_Class_Symbol(int number, std::string& symbol) {
  Reset_Symmetry_Error();
  if (number < 1 || number > 16) {
    Set_Symmetry_Error(" Laue Number Incorrect");
    return;
  }
  symbol = std::string(Laue_Class_Symbols[number - 1]);
}

void Get_Point_Group_Symbol(int number, std::string& symbol) {
  Reset_Symmetry_Error();
  if (number < 1 || number > 41) {
    Set_Symmetry_Error(" Point Group Number Incorrect");
    return;
  }
  symbol = std::string(Point_Group_Symbols[number - 1]);
}

void Get_Laue_And_Point_Group(const Space_Group_Type& group, std::string& laue,
                              std::string& point_group) {
  laue.clear();
  point_group.clear();
  Reset_Symmetry_Error();
  const int nops = std::min<int>(group.Num_Reduced_Ops, static_cast<int>(group.Sym_Ops.size()));
  if (nops <= 0) {
    Set_Symmetry_Error(" No symmetry operators are given");
    return;
  }
  // Counts by rotation type, index type + 6.
  std::array<int, 13> count{};
  for (int k = 0; k < nops; ++k) {
    const int t = Get_Rotation_Type(group.Sym_Ops[k].Rotation);
    if (t == 0) {
      Set_Symmetry_Error(" Rotation Not Determined");
      return;
    }
    ++count[t + 6];
  }
  auto n = [&](int type) { return count[type + 6]; };
  int total = 0;
  for (int c : count) total += c;
  const bool centric = group.Centric_Code != 1;

  // Whether some operator of the rotation type has its reference code in
  // [lo, hi]. The operators of one type in a group all lie in one class, so
  // the answer does not depend on which operator comes first. A rotation that
  // is no reference rotation is no error here.
  auto has_code = [&](int type, bool hexagonal, int lo, int hi) {
    bool found = false;
    for (int k = 0; k < nops && !found; ++k) {
      const Mat3i& r = group.Sym_Ops[k].Rotation;
      if (Get_Rotation_Type(r) != type) continue;
      const int code = reference_code(r, hexagonal);
      found = code >= lo && code <= hi;
    }
    Reset_Symmetry_Error();
    return found;
  };

  if (n(3) + n(-3) == 8) {  // cubic
    if (total == 12) {
      point_group = centric ? "m-3" : "23";
      laue = "m-3";
    } else if (total == 24) {
      if (centric) {
        point_group = "m-3m";
      } else {
        if (n(4) == 6) point_group = "432";
        if (n(-4) == 6) point_group = "-43m";
      }
      laue = "m-3m";
    }
  } else if (n(6) + n(-6) == 2) {  // hexagonal
    if (total == 6) {
      if (centric) {
        point_group = "6/m";
      } else {
        if (n(6) == 2) point_group = "6";
        if (n(-6) == 2) point_group = "-6";
      }
      laue = "6/m";
    } else if (total == 12) {
      if (centric) {
        point_group = "6/mmm";
      } else {
        // -62m: 2-folds along a, b, a+b (hexagonal entries 7 to 9).
        if (n(-6) == 2) point_group = has_code(2, true, 31, 33) ? "-62m" : "-6m2";
        if (n(6) == 2) {
          if (n(2) == 7) point_group = "622";
          if (n(-2) == 6) point_group = "6mm";
        }
      }
      laue = "6/mmm";
    }
  } else if (n(3) + n(-3) == 2) {  // trigonal
    const bool hex = group.Hexagonal_Axes;
    if (total == 3) {
      point_group = centric ? "-3" : "3";
      laue = hex ? "-3" : "-3 R";
    } else if (total == 6) {
      if (hex) {
        // 31m-type classes: mirrors normal to a, b, a+b (hexagonal entries
        // 22 to 24) or, without mirrors, 2-folds along a-b, a+2b, 2a+b (10 to 12).
        if (centric) {
          bool class_31m = false;
          bool known = true;
          if (n(-2) > 0)
            class_31m = has_code(-2, true, 22, 24);
          else if (n(2) > 0)
            class_31m = has_code(2, true, 34, 36);
          else
            known = false;
          if (known) {
            point_group = class_31m ? "-31m" : "-3m";
            laue = class_31m ? "-31m" : "-3m1";
          }
        } else {
          if (n(2) == 3) {
            const bool c312 = has_code(2, true, 34, 36);
            point_group = c312 ? "312" : "32";
            laue = c312 ? "-31m" : "-3m1";
          }
          if (n(-2) == 3) {
            const bool c31m = has_code(-2, true, 22, 24);
            point_group = c31m ? "31m" : "3m";
            laue = c31m ? "-31m" : "-3m1";
          }
        }
      } else {
        if (centric) {
          point_group = "-3m";
        } else {
          if (n(2) == 3) point_group = "32";
          if (n(-2) == 3) point_group = "3m";
        }
        laue = "-3m R";
      }
    }
  } else if (n(4) + n(-4) == 2) {  // tetragonal
    if (total == 4) {
      if (centric) {
        point_group = "4/m";
      } else {
        if (n(4) == 2) point_group = "4";
        if (n(-4) == 2) point_group = "-4";
      }
      laue = "4/m";
    } else if (total == 8) {
      if (centric) {
        point_group = "4/mmm";
      } else {
        // -4m2: mirrors normal to a and b (cubic entries 27, 28).
        if (n(-4) == 2) point_group = has_code(-2, false, 27, 28) ? "-4m2" : "-42m";
        if (n(4) == 2) {
          if (n(2) == 5) point_group = "422";
          if (n(-2) == 4) point_group = "4mm";
        }
      }
      laue = "4/mmm";
    }
  } else if (n(2) + n(-2) == 3) {  // orthorhombic
    if (centric) {
      point_group = "mmm";
    } else {
      if (n(2) == 3) point_group = "222";
      if (n(-2) == 2) {
        // The one 2-fold: along a (entry 4) gives 2mm, along b (entry 3) m2m.
        int code = 0;
        for (int k = 0; k < nops; ++k)
          if (Get_Rotation_Type(group.Sym_Ops[k].Rotation) == 2) {
            code = reference_code(group.Sym_Ops[k].Rotation, false);
            break;
          }
        Reset_Symmetry_Error();
        point_group = code == 4 ? "2mm" : code == 3 ? "m2m" : "mm2";
      }
    }
    laue = "mmm";
  } else if (n(2) + n(-2) == 1) {  // monoclinic
    if (centric) {
      point_group = "2/m";
    } else {
      if (n(2) == 1) point_group = "2";
      if (n(-2) == 1) point_group = "m";
    }
    laue = "2/m";
  } else if (total == 1) {  // triclinic
    point_group = centric ? "-1" : "1";
    laue = "-1";
  }
}

}  // namespace TNVL_Crystallographic_Symmetry
