// Get_Moment_Codes: the constraints on a magnetic moment found by averaging
// a trial moment with no special relation between its components over the
// site stabiliser. Components that average to zero are fixed; equal,
// opposite and whole-number-ratio components are tied.
#include <cmath>
#include <ostream>
#include <string>

#include "formats/magnetic_structure_files.h"
#include "formats/moment_constraints_detail.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

using TNVL_Format::Record;
using TNVL_Math_General::nint;

// (17, 7, 5): no two components equal, opposite or in a whole-number ratio.
constexpr Vec3 Trial_Moment{17.0f, 7.0f, 5.0f};

char letter(int i) { return static_cast<char>('a' + i); }

// The state of the three components while the cascade ties them.
struct Components {
  Vec3& M;                // the caller's moment
  std::array<float, 3> p{};   // parameter numbers
  std::array<float, 3> mu{};  // computed multipliers
  std::array<std::string, 3> text;

  void fix(int i) {
    text[i] = "0";
    p[i] = 0.0f;
    mu[i] = 0.0f;
    M[i] = 0.0f;
  }
  // Component j equal to i.
  void equal(int j, int i) {
    text[j] = text[i];
    p[j] = p[i];
    M[j] = M[i];
  }
  // Component j opposite to i.
  void opposite(int j, int i) {
    text[j] = "-" + text[i];
    p[j] = p[i];
    M[j] = -M[i];
    mu[j] = -1.0f;
  }
};

// The cascade over the rounded averaged components.
void tie_components(const std::array<int, 3>& I, Components& c) {
  const int i1 = I[0], i2 = I[1], i3 = I[2];
  if (i1 == i2 && i2 == i3) {
    if (i1 == 0) {
      for (int i = 0; i < 3; ++i) c.fix(i);
    } else {
      c.equal(1, 0);
      c.equal(2, 0);
    }
    return;
  }
  // Two equal components (a, b) and a third one (o).
  auto pair = [&](int a, int b, int o) {
    if (I[a] == 0) {
      c.fix(a);
      c.fix(b);
    } else if (I[o] == 0) {
      c.equal(b, a);
      c.fix(o);
    } else if (I[o] == -I[a]) {
      c.equal(b, a);
      c.opposite(o, a);
    } else {
      c.equal(b, a);
    }
  };
  if (i1 == i2) return pair(0, 1, 2);
  if (i1 == i3) return pair(0, 2, 1);
  if (i2 == i3) return pair(1, 2, 0);

  // All three different: a zero component is fixed, then whole-number ratios.
  for (int i = 0; i < 3; ++i)
    if (I[i] == 0) c.fix(i);
  auto multiple_text = [](int n, int of) { return TNVL_Format::I(n, 2) + letter(of); };
  constexpr int pairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
  for (const auto& pr : pairs) {
    const int i = pr[0], j = pr[1], o = pr[2];
    if (I[i] == 0 || I[j] == 0) continue;
    const float q = static_cast<float>(I[i]) / static_cast<float>(I[j]);
    bool tied = false;
    if (std::fabs(q) < 1.0f) {
      const float r = 1.0f / q;
      const int n = I[j] / I[i];
      if (std::fabs(r - static_cast<float>(n)) < 0.01f) {
        c.M[j] = c.M[i] * r;
        c.p[j] = c.p[i];
        c.mu[j] = r;
        c.text[j] = multiple_text(n, i);
        c.text[i] = std::string(1, letter(i));
        tied = true;
      }
    } else {
      const int n = I[i] / I[j];
      if (std::fabs(q - static_cast<float>(n)) < 0.01f) {
        c.M[i] = c.M[j] * q;
        c.p[i] = c.p[j];
        c.mu[i] = q;
        c.text[i] = multiple_text(n, j);
        c.text[j] = std::string(1, letter(j));
        tied = true;
      }
    }
    if (tied && c.text[o] != "0") c.text[o] = std::string(1, letter(o));
  }
}

}  // namespace

void Get_Moment_Codes(const Vec3& x, Vec3& mom, const Magnetic_Space_Group_Type& group,
                      int& num_par, Vec3& codes, const Vec3* cell_lengths,
                      const Magnetic_Stabiliser* stabiliser, std::ostream* unit,
                      std::string* param_text) {
  // Decode the codes; a multiplier without a parameter number asks for a new one.
  std::array<float, 3> p{}, m{};
  for (int i = 0; i < 3; ++i) {
    Detail::Decode_Code(codes[i], p[i], m[i]);
    if (p[i] < 1.0f && std::fabs(m[i]) > 0.01f) {
      ++num_par;
      p[i] = static_cast<float>(num_par);
    }
  }
  const int count_after_numbering = num_par;
  if (std::fabs(codes[0]) + std::fabs(codes[1]) + std::fabs(codes[2]) < 0.01f) return;

  const Vec3 site = TNVL_Math_General::Reduce_To_Unit_Range(x);
  Magnetic_Stabiliser stab = Detail::Site_Stabiliser(site, group, stabiliser);

  Vec3 trial = Trial_Moment;
  if (cell_lengths)
    for (int i = 0; i < 3; ++i) trial[i] /= (*cell_lengths)[i];
  Vec3 total = trial;
  if (unit)
    *unit << Record().put(" => Magnetic stabilizer without identity, order:").I(stab.Stab_Order, 3).str()
          << '\n';
  if (stab.Stab_Order > 1) {
    for (int k = 2; k <= stab.Stab_Order; ++k) {
      const int j = stab.Stab_Ops[k - 1];
      const Vec3 v = Detail::Apply_Moment_Matrix(Detail::Moment_Matrix(group, j), trial);
      for (int i = 0; i < 3; ++i) total[i] += v[i];
      if (unit) {
        Record r;
        r.put("     Operator ").I(k, 2).put(": ").T(20).put(Detail::Operator_Text(group, j));
        r.T(55).put(Detail::Moment_Text(group, j)).T(75);
        for (float c : v) r.F(c, 8, 1);
        *unit << r.str() << '\n';
      }
    }
    for (float& c : total) c /= static_cast<float>(stab.Stab_Order);
  }
  if (cell_lengths)
    for (int i = 0; i < 3; ++i) total[i] *= (*cell_lengths)[i];
  // A grey group carries no moment: time reversal alone is one of its
  // operators, whatever the site.
  std::array<int, 3> rounded{};
  if (group.Mag_Type != 2)
    for (int i = 0; i < 3; ++i) rounded[i] = nint(1000.0f * total[i]);

  Components c{mom, p, {1.0f, 1.0f, 1.0f}, {"a", "b", "c"}};
  tie_components(rounded, c);

  int largest = 0;
  for (float pi : c.p) largest = std::max(largest, static_cast<int>(pi));
  num_par = std::max(count_after_numbering, largest);

  for (int i = 0; i < 3; ++i) {
    if (std::fabs(m[i]) < 0.01f || c.text[i] == "0")
      codes[i] = 0.0f;
    else if (m[i] < 0.0f)
      codes[i] = -(10.0f * std::fabs(c.p[i]) + std::fabs(m[i]));
    else
      codes[i] = std::copysign(10.0f * std::fabs(c.p[i]) + std::fabs(c.mu[i]), c.mu[i]);
  }

  if (unit) {
    Record r1;
    r1.put("     Codes on Moments     : ");
    for (float code : codes) r1.F(code, 10, 4);
    Record r2;
    r2.put("     Codes and multipliers: ");
    for (const std::string& t : c.text) r2.put(TNVL_Text::fit(t, 4)).put(" ");
    for (float mu : c.mu) r2.F(mu, 7, 3);
    Record r3;
    r3.put("     Moment_TOT vector    : ");
    for (float t : total) r3.F(t, 12, 4);
    *unit << r1.str() << '\n' << r2.str() << '\n' << r3.str() << '\n';
  }
  if (param_text) {
    const std::string text = " ( " + TNVL_Format::A(c.text[0], 4) + ", " + TNVL_Format::A(c.text[1], 4) +
                             ", " + TNVL_Format::A(c.text[2], 4) + " )";
    *param_text = TNVL_String_Tools::Remove_Blanks(text);
  }
}

}  // namespace TNVL_IO_Formats
