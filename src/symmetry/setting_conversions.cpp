// Conversions of a tabulated group among the five setting conventions, and
// the inverse of an operator.
//
// The conversion T = S(to) S(from)^-1 and every conjugate T g T^-1 are
// computed with exact rationals: the setting texts of some conventions have
// determinant 3 or 4 (primitive cells of centred lattices), whose inverses
// are not integral, and a rounded inverse would give wrong operators.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/subgroups_and_settings.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

namespace Tables = TNVL_Space_Group_Tables;

// ---- exact rationals ---------------------------------------------------------

struct Rational {
  std::int64_t n = 0;
  std::int64_t d = 1;
};

Rational make(std::int64_t n, std::int64_t d = 1) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const std::int64_t g = std::gcd(n < 0 ? -n : n, d);
  return g > 1 ? Rational{n / g, d / g} : Rational{n, d};
}
Rational operator+(Rational a, Rational b) { return make(a.n * b.d + b.n * a.d, a.d * b.d); }
Rational operator-(Rational a, Rational b) { return make(a.n * b.d - b.n * a.d, a.d * b.d); }
Rational operator*(Rational a, Rational b) { return make(a.n * b.n, a.d * b.d); }
Rational operator/(Rational a, Rational b) { return make(a.n * b.d, a.d * b.n); }
// a modulo 1, in [0, 1).
Rational fractional(Rational a) {
  std::int64_t q = a.n / a.d;
  if (a.n < 0 && q * a.d != a.n) --q;
  return make(a.n - q * a.d, a.d);
}
float to_float(Rational a) { return static_cast<float>(a.n) / static_cast<float>(a.d); }
bool operator<(Rational a, Rational b) { return a.n * b.d < b.n * a.d; }
bool operator==(Rational a, Rational b) { return a.n == b.n && a.d == b.d; }

using RVec = std::array<Rational, 3>;
using RMat = std::array<RVec, 3>;

struct Affine {
  RMat r{};
  RVec t{};
};

RVec times(const RMat& m, const RVec& v) {
  RVec out{};
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return out;
}

RMat product(const RMat& a, const RMat& b) {
  RMat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}

Affine product(const Affine& a, const Affine& b) {
  Affine c;
  c.r = product(a.r, b.r);
  const RVec at = times(a.r, b.t);
  for (int i = 0; i < 3; ++i) c.t[i] = at[i] + a.t[i];
  return c;
}

Rational determinant(const RMat& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The inverse by the adjugate; the determinant must not be 0.
Affine inverse(const Affine& a) {
  const RMat& m = a.r;
  const Rational det = determinant(m);
  Affine b;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      b.r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
    }
  }
  const RVec bt = times(b.r, a.t);
  for (int i = 0; i < 3; ++i) b.t[i] = make(0) - bt[i];
  return b;
}

// A translation in 24ths of the cell edges: 24 t rounded, halves away from
// zero; `reduced` brings it into 0..23.
Rational in_24ths(float t, bool reduced) {
  int n = TNVL_Math_General::nint(24.0f * t);
  if (reduced) n = ((n % 24) + 24) % 24;
  return make(n, 24);
}

Affine from_operator(const Mat3i& rotation, const Vec3& translation, bool reduced) {
  Affine a;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) a.r[i][j] = make(rotation[i][j]);
    a.t[i] = in_24ths(translation[i], reduced);
  }
  return a;
}

RVec from_vector(const Vec3& v) { return {in_24ths(v[0], true), in_24ths(v[1], true), in_24ths(v[2], true)}; }

RVec fractional(const RVec& v) { return {fractional(v[0]), fractional(v[1]), fractional(v[2])}; }

// The reduced translation as the library holds it: through the nearest 24th,
// x = n/24 + 10 minus its integer part.
float reduced_component(Rational a) {
  int n = static_cast<int>(std::lround(24.0 * static_cast<double>(a.n) / static_cast<double>(a.d)));
  n = ((n % 24) + 24) % 24;
  const float x = static_cast<float>(n) / 24.0f + 10.0f;
  return x - std::trunc(x);
}

Vec3 reduced_vector(const RVec& v) {
  return {reduced_component(v[0]), reduced_component(v[1]), reduced_component(v[2])};
}

// ---- the conventions ---------------------------------------------------------

constexpr std::array<std::string_view, 5> Codes = {"IT", "ML", "KO", "BC", "ZA"};

// The table text of convention `code` for group `number`: "x,y,z" for IT.
std::string table_text(std::string_view code, int number) {
  const Setting_Transform_Entry_Type& e = Tables::Setting_Transform_Table[number - 1];
  if (code == "ML") return ML_Setting(e);
  if (code == "KO") return KO_Setting(e);
  if (code == "BC") return BC_Setting(e);
  if (code == "ZA") return ZA_Setting(e);
  return "x,y,z";
}

// True when v (modulo integers) is one of the vectors of the set.
bool in_lattice(const RVec& v, const std::set<RVec>& lattice) { return lattice.count(fractional(v)) > 0; }

}  // namespace

void Invert_Sym_Oper(const Mat3i& rotation, const Vec3& translation, Mat3i& inverse_rotation,
                     Vec3& inverse_translation) {
  Reset_Symmetry_Error();
  inverse_rotation = Mat3i{};
  inverse_translation = Vec3{};
  Mat3 m, inv;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(rotation[i][j]);
  bool singular = false;
  TNVL_Math_3D::Compute_Inverse_3x3(m, inv, singular);
  // The operator's inverse is an operator only when its rotation is integral.
  if (singular || !TNVL_Math_General::Is_Integer_Valued(inv)) {
    Set_Symmetry_Error("Inversion Matrix Failed");
    return;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) inverse_rotation[i][j] = TNVL_Math_General::nint(inv[i][j]);
    inverse_translation[i] =
        -((inv[i][0] * translation[0] + inv[i][1] * translation[1]) + inv[i][2] * translation[2]);
  }
}

void Convert_Setting_Convention(std::string_view from_code, std::string_view to_code,
                                Space_Group_Type& group, std::string& setting_text,
                                std::string& second_text) {
  Reset_Symmetry_Error();
  if (Tables::Setting_Transform_Table.empty()) Tables::Set_Setting_Transform_Table();
  setting_text.clear();
  second_text.clear();
  const std::string from = TNVL_String_Tools::To_Upper_Case(TNVL_Text::cut(from_code, 2));
  const std::string to = TNVL_String_Tools::To_Upper_Case(TNVL_Text::cut(to_code, 2));
  if (TNVL_Text::is_blank(from) || TNVL_Text::is_blank(to)) {
    Set_Symmetry_Error(" Blank Option");
    return;
  }
  if (group.Group_Number < 1 || group.Group_Number > 230) {
    Set_Symmetry_Error(" Space Group Not Defined...");
    return;
  }
  for (const std::string& code : {from, to}) {
    if (std::find(Codes.begin(), Codes.end(), TNVL_Text::trim_right(code)) == Codes.end()) {
      Set_Symmetry_Error(" Unknown setting convention: " + code);
      return;
    }
  }
  const std::string changed = "Changed from " + TNVL_Text::fit(from, 2) + " to " + TNVL_Text::fit(to, 2);
  if (from == to) {
    group.Setting_Type = changed;
    return;
  }

  // T = S(to) S(from)^-1 from the table texts, exactly.
  const int number = group.Group_Number;
  auto setting_operator = [&](std::string_view code) {
    Mat3i r{};
    Vec3 t{};
    Read_Operator_Text(table_text(code, number), 1, r, t);
    return from_operator(r, t, false);
  };
  const Affine s_from = setting_operator(from), s_to = setting_operator(to);
  if (Symmetry_Error_Flag || determinant(s_from.r).n == 0 || determinant(s_to.r).n == 0) {
    Reset_Symmetry_Error();
    Set_Symmetry_Error("Inversion Matrix Failed");
    return;
  }
  const Affine t = product(s_to, inverse(s_from));
  const Affine t_inv = inverse(t);
  const Rational det = determinant(t.r);

  // The old lattice, modulo integers.
  const int old_points = std::max(group.Num_Lattice_Points, 1);
  std::set<RVec> old_lattice;
  old_lattice.insert(RVec{make(0), make(0), make(0)});
  for (int c = 1; c < old_points && c < static_cast<int>(group.Centring_Vectors.size()); ++c)
    old_lattice.insert(from_vector(group.Centring_Vectors[c]));

  // The new cell must be a cell of the lattice: its axes, seen from the old
  // cell (the columns of T^-1), are lattice translations.
  const std::string not_integral = " The converted operators are not integral in the new cell";
  for (int j = 0; j < 3; ++j) {
    if (!in_lattice(RVec{t_inv.r[0][j], t_inv.r[1][j], t_inv.r[2][j]}, old_lattice)) {
      Set_Symmetry_Error(not_integral);
      return;
    }
  }

  // The new lattice: the images of the old axes and centring vectors,
  // closed under sums modulo integers.
  std::set<RVec> lattice = {RVec{make(0), make(0), make(0)}};
  std::vector<RVec> generators;
  for (int j = 0; j < 3; ++j) generators.push_back(RVec{t.r[0][j], t.r[1][j], t.r[2][j]});
  for (const RVec& c : old_lattice) generators.push_back(times(t.r, c));
  for (bool grown = true; grown;) {
    grown = false;
    const std::vector<RVec> current(lattice.begin(), lattice.end());
    for (const RVec& a : current) {
      for (const RVec& g : generators) {
        const RVec s = fractional(RVec{a[0] + g[0], a[1] + g[1], a[2] + g[2]});
        if (lattice.insert(s).second) grown = true;
      }
      if (static_cast<int>(lattice.size()) > Max_Lattice_Points) {
        Set_Symmetry_Error(not_integral);
        return;
      }
    }
  }

  // The operators without centring translation, conjugated.
  const int block = group.Multiplicity / old_points;
  const int new_points = static_cast<int>(lattice.size());
  const Rational abs_det = det.n < 0 ? make(-det.n, det.d) : det;
  if (block < 1 || make(group.Multiplicity) / abs_det == make(0) ||
      !(make(block * new_points) == make(group.Multiplicity) / abs_det)) {
    Set_Symmetry_Error(not_integral);
    return;
  }
  // T g T^-1 = (M W M^-1, M w + tau - (M W M^-1) tau), computed over the
  // common denominators of M, M^-1 and tau in integers.
  std::int64_t dm = 1, di = 1, dt = 1;
  for (int i = 0; i < 3; ++i) {
    dt = std::lcm(dt, t.t[i].d);
    for (int j = 0; j < 3; ++j) {
      dm = std::lcm(dm, t.r[i][j].d);
      di = std::lcm(di, t_inv.r[i][j].d);
    }
  }
  std::int64_t mn[3][3], mi[3][3], tn[3];
  for (int i = 0; i < 3; ++i) {
    tn[i] = t.t[i].n * (dt / t.t[i].d);
    for (int j = 0; j < 3; ++j) {
      mn[i][j] = t.r[i][j].n * (dm / t.r[i][j].d);
      mi[i][j] = t_inv.r[i][j].n * (di / t_inv.r[i][j].d);
    }
  }
  std::vector<Affine> converted(static_cast<std::size_t>(block));
  for (int k = 0; k < block; ++k) {
    const Sym_Oper_Type& op = group.Sym_Ops[k];
    std::int64_t mw[3][3], w[3][3], w24[3];
    for (int i = 0; i < 3; ++i) {
      w24[i] = ((TNVL_Math_General::nint(24.0f * op.Translation[i]) % 24) + 24) % 24;
      for (int j = 0; j < 3; ++j)
        mw[i][j] = mn[i][0] * op.Rotation[0][j] + mn[i][1] * op.Rotation[1][j] + mn[i][2] * op.Rotation[2][j];
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const std::int64_t x = mw[i][0] * mi[0][j] + mw[i][1] * mi[1][j] + mw[i][2] * mi[2][j];
        if (x % (dm * di) != 0) {
          Set_Symmetry_Error(not_integral);
          return;
        }
        w[i][j] = x / (dm * di);
      }
    Affine& a = converted[k];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a.r[i][j] = make(w[i][j]);
      const std::int64_t m_w = mn[i][0] * w24[0] + mn[i][1] * w24[1] + mn[i][2] * w24[2];
      const std::int64_t shift = tn[i] - (w[i][0] * tn[0] + w[i][1] * tn[1] + w[i][2] * tn[2]);
      a.t[i] = make(m_w, 24 * dm) + make(shift, dt);
    }
  }

  // The centre of symmetry is a point: it moves as points do. The inversion
  // block is then shifted by a lattice translation so that the inversion
  // passes through that centre, or through the origin when the centre's
  // inversion is a lattice translation.
  const int nr = group.Num_Reduced_Ops;
  int centric = group.Centric_Code;
  RVec centre{make(0), make(0), make(0)};
  if ((centric == 0 || centric == 2) && nr >= 1 && 2 * nr <= block) {
    const RVec c = from_vector(group.Centre_Of_Symmetry);
    const RVec moved = times(t.r, c);
    centre = fractional(RVec{moved[0] + t.t[0], moved[1] + t.t[1], moved[2] + t.t[2]});
    RVec target{centre[0] + centre[0], centre[1] + centre[1], centre[2] + centre[2]};
    if (in_lattice(target, lattice)) {
      centric = 2;
      centre = target = RVec{make(0), make(0), make(0)};
    } else {
      centric = 0;
    }
    const RVec w = converted[nr].t;
    for (int k = nr; k < 2 * nr; ++k)
      for (int i = 0; i < 3; ++i) converted[k].t[i] = converted[k].t[i] + target[i] - w[i];
  }

  // The new lattice as Set_SpaceGroup writes it: a conventional letter
  // with its own vectors, or Z with the vectors found.
  std::vector<Vec3> vectors;
  for (const RVec& v : lattice)
    if (!(v[0] == make(0) && v[1] == make(0) && v[2] == make(0))) vectors.push_back(reduced_vector(v));
  const char letter = Get_Lattice_Letter_From_Vectors(static_cast<int>(vectors.size()), vectors);
  const int index = static_cast<int>(Lattice_Letters.find(letter)) + 1;
  std::vector<Vec3> centring;
  if (letter == 'Z') {
    centring = {Vec3{}};
    centring.insert(centring.end(), vectors.begin(), vectors.end());
  } else {
    // The vectors in the order the lattice work data holds them, that data
    // left as it was.
    const int saved_index = Work_Lattice_Index;
    const char saved_letter = Work_Lattice_Letter;
    const int saved_points = Work_Num_Lattice_Points;
    const auto saved_vectors = Work_Lattice_Vectors;
    Set_Lattice_Translations(std::string(1, letter));
    centring.assign(Work_Lattice_Vectors.begin(), Work_Lattice_Vectors.begin() + Work_Num_Lattice_Points);
    Work_Lattice_Index = saved_index;
    Work_Lattice_Letter = saved_letter;
    Work_Num_Lattice_Points = saved_points;
    Work_Lattice_Vectors = saved_vectors;
  }

  // All is known to succeed: write the group.
  std::vector<Sym_Oper_Type> ops;
  ops.reserve(static_cast<std::size_t>(block) * centring.size());
  for (const Affine& a : converted) {
    Sym_Oper_Type op;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) op.Rotation[i][j] = static_cast<int>(a.r[i][j].n);
    op.Translation = reduced_vector(a.t);
    ops.push_back(op);
  }
  for (std::size_t c = 1; c < centring.size(); ++c) {
    const RVec shift = from_vector(centring[c]);
    for (int k = 0; k < block; ++k) {
      Sym_Oper_Type op = ops[k];
      op.Translation = reduced_vector(RVec{converted[k].t[0] + shift[0], converted[k].t[1] + shift[1],
                                           converted[k].t[2] + shift[2]});
      ops.push_back(op);
    }
  }
  group.Sym_Ops = std::move(ops);
  group.Multiplicity = static_cast<int>(group.Sym_Ops.size());
  group.Sym_Op_Texts.resize(group.Sym_Ops.size());
  for (std::size_t k = 0; k < group.Sym_Ops.size(); ++k)
    group.Sym_Op_Texts[k] = Get_Operator_Text(group.Sym_Ops[k].Rotation, group.Sym_Ops[k].Translation);

  group.Lattice_Letter = std::string(1, letter);
  if (group.Lattice_Symbol.size() >= 2) group.Lattice_Symbol[1] = letter;
  group.Num_Lattice_Points = static_cast<int>(centring.size());
  group.Centring_Vectors = centring;
  group.Centring_Text = std::string(Centring_Texts[index - 1]);
  group.Centric_Code = centric;
  if (centric == 1) {
    group.Centric_Text = std::string(Centric_Texts[1]);
  } else {
    group.Centre_Of_Symmetry = reduced_vector(centre);
    group.Centric_Text = std::string(Centric_Texts[centric]);
    if (centric == 0)
      group.Centric_Text = TNVL_Text::cut(group.Centric_Text + "  Gen(-1):" + group.Sym_Op_Texts[nr],
                                          SG_Centric_Text_Length);
  }
  group.Setting_Type = changed;

  setting_text = table_text(to == "IT" ? from : to, number);
  Mat3 back;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) back[i][j] = to_float(t_inv.r[i][j]);
  second_text = Get_Real_Operator_Text(back, Vec3{to_float(t_inv.t[0]), to_float(t_inv.t[1]),
                                                  to_float(t_inv.t[2])}, 80);
}

}  // namespace TNVL_Crystallographic_Symmetry
