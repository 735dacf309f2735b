// Symmetry codes that name the copies of an atom: "2_565", "_2.565", 2.565.
#include <string>

#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/format.h"

namespace TNVL_Crystallographic_Symmetry {

void Get_Symmetry_Code_Text(int n, const Vec3& t, std::string* code, std::string* suffix,
                            float* value) {
  if (n < 1 || n > 196) return;
  std::string digits;
  bool all_digits = true;
  bool identity_shift = true;
  for (float component : t) {
    const long long d = 5LL + TNVL_Math_General::nint(component);
    identity_shift = identity_shift && d == 5;
    all_digits = all_digits && d >= 0 && d <= 9;
    digits += TNVL_Format::I(d, 1);  // "*" for a digit outside 0..9
  }
  if (n == 1 && identity_shift) {
    if (value) *value = 1.555f;
    if (code) *code = ".";
    if (suffix) suffix->clear();
    return;
  }
  const std::string number = std::to_string(n);
  const std::string dotted = number + "." + digits;
  if (value && all_digits) TNVL_Format::Read_F(dotted, 3, *value);
  if (code) *code = number + "_" + digits;
  if (suffix) *suffix = "_" + dotted;
}

}  // namespace TNVL_Crystallographic_Symmetry
