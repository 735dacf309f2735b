// write_magnetic_data: the readable description of one magnetic group, in
// its standard setting or, given a matrix and an origin, with its Wyckoff
// positions in another setting.
//
// Rows of n: each entry is appended to the current line; after every n-th
// entry two blanks end the line. A row left part-filled is completed by the
// next line written ("  " after an operator list, the "  " that opens a
// Wyckoff list or a site), and may stay open when the call returns.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <ostream>

#include "magnetic/magnetic_report_texts.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Magnetic_Database {

using namespace Storage;
using namespace Reports;
using TNVL_Format::A;
using TNVL_Format::F;
using TNVL_Format::I;

namespace {

class Rows {
 public:
  Rows(std::ostream& out, int n) : out_(out), n_(n) {}
  void add(std::string_view entry) {
    out_ << entry;
    if (++count_ % n_ == 0) out_ << "  \n";
  }

 private:
  std::ostream& out_;
  int n_;
  int count_ = 0;
};

std::string numbered(int k) { return "   #" + I(k, 3) + ": "; }

// ---- the setting of the description -------------------------------------

int rounded(float x) {
  // Halves away from zero; the clamp keeps a wild matrix from overflowing.
  return static_cast<int>(std::lround(std::clamp(x, -2.0e9f, 2.0e9f)));
}

Mat3i rounded(const Mat3& m) {
  Mat3i r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = rounded(m[i][j]);
  return r;
}

Mat3 to_real(const Mat3i& m) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = static_cast<float>(m[i][j]);
  return r;
}

Mat3 product(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
      c[i][j] = s;
    }
  return c;
}

Vec3 product(const Mat3& a, const Vec3& v) {
  Vec3 w{};
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    for (int k = 0; k < 3; ++k) s += a[i][k] * v[k];
    w[i] = s;
  }
  return w;
}

// The caller's matrix P, its inverse Q and origin o. Forward (direction
// true), a position (M, N, t) becomes (Q M P, Q N P, Q (t - (I - M') o));
// backward, (P M Q, P N Q, P (t + (I - M') o)); the matrices rounded to
// integers, M' the rounded one.
struct Setting {
  Mat3 P{};
  Mat3 Q{};
  Vec3 o{};
  bool forward = true;
  std::string text;  // "(a,b,c; 0,0,0)", trimmed

  void apply(Mat3i& m, Mat3i& n, Vec3& t) const {
    const Mat3& left = forward ? Q : P;
    const Mat3& right = forward ? P : Q;
    m = rounded(product(product(left, to_real(m)), right));
    n = rounded(product(product(left, to_real(n)), right));
    Vec3 u{};
    for (int i = 0; i < 3; ++i) {
      float s = 0.0f;
      for (int k = 0; k < 3; ++k) s += (static_cast<float>(i == k) - static_cast<float>(m[i][k])) * o[k];
      u[i] = forward ? t[i] - s : t[i] + s;
    }
    t = product(left, u);
  }
};

std::optional<Setting> make_setting(const Mat3& p, const Vec3& o, bool forward) {
  Setting s;
  s.P = p;
  s.o = o;
  s.forward = forward;
  bool singular = false;
  TNVL_Math_3D::Compute_Inverse_3x3(p, s.Q, singular);
  if (singular) return std::nullopt;
  const Vec3 shown = forward ? o : Vec3{-o[0], -o[1], -o[2]};
  s.text = TNVL_Text::trim_right(TNVL_Crystallographic_Symmetry::Get_Mag_Operator_Text(
      rounded(forward ? p : s.Q), shown, true, Operator_Text_Length));
  return s;
}

// ---- the parts of the description ---------------------------------------

struct Description_Writer {
  std::ostream& out;
  bool unit_given;

  void line(std::string_view text) const { out << text << '\n'; }

  void heading(std::string_view title, std::size_t hyphens) const {
    const std::string rule = "   " + std::string(hyphens, '-') + " ";
    line("");
    line(rule);
    line(title);
    line(rule);
    line("");
  }

  void operators(const Description& d) const {
    Rows rows(out, 4);
    for (std::size_t i = 0; i < d.Ops.size(); ++i)
      rows.add(numbered(static_cast<int>(i) + 1) + A(Operator_Text(d.Ops[i]), 25));
    line("  ");
  }

  void lattice(const Description& d) const {
    Rows rows(out, 4);
    for (std::size_t j = 0; j < d.Lattice.size(); ++j) {
      const std::string entry = numbered(static_cast<int>(j) + 1) + A(Vector_Text(d.Lattice[j]), 20);
      if (unit_given) {
        const Vec3 v = Fraction(d.Lattice[j].Vec, d.Lattice[j].Denom);
        line(entry + "    " + F(v[0], 8, 4) + F(v[1], 8, 4) + F(v[2], 8, 4));
      } else {
        rows.add(entry);
      }
    }
  }

  // The Wyckoff list of one description; in a setting every position is
  // transformed, and its constant part reduced into [0, 1) when `reduce`.
  void wyckoff(const Description& d, std::string_view count_label, bool og, const Setting* setting,
               bool reduce) const {
    line("  ");
    line(std::string(count_label) + I(d.Site_Count, 3));
    for (std::size_t k = 0; k < d.Sites.size(); ++k) {
      const Site& site = d.Sites[k];
      line("  ");
      line("   Wyckoff site #" + I(static_cast<int>(k) + 1, 3) + ": " + I(site.Pos_Count, 4) +
           I(site.Mult, 4) + std::string(1, site.Letter));
      Rows rows(out, 3);
      for (std::size_t j = 0; j < site.Positions.size(); ++j) {
        const Position& p = site.Positions[j];
        Mat3i m = p.Xyz, n = p.Mag;
        Vec3 t = Fraction(p.Frac, p.Denom);
        if (setting) {
          setting->apply(m, n, t);
          if (reduce) t = TNVL_Math_General::Reduce_To_Unit_Range(t);
        }
        const std::string text = Position_Text(m, n, t);
        const std::string head = numbered(static_cast<int>(j) + 1);
        if (!unit_given) rows.add(head + A(text, 35));
        else if (og) line(head + A(text, 35));
        else line(head + std::string(TNVL_Text::trim_right(text)));
      }
    }
  }
};

}  // namespace

void write_magnetic_data(int num, std::ostream* unit, const std::optional<Mat3>& matrix,
                         const std::optional<Vec3>& origin, bool direction,
                         std::optional<std::string_view> selector) {
  const Group* found = Group_To_Report(num);
  if (!found) return;
  const Group& grp = *found;
  std::optional<Setting> setting;
  if (matrix && origin) {
    setting = make_setting(*matrix, *origin, direction);
    if (!setting) {
      std::cout << " => Inversion Matrix Failed in: write_magnetic_data!\n";
      return;
    }
  }
  const Symbol_List_Of_Group symbols(grp);
  const bool type4 = grp.Magtype == 4;
  const std::string chosen = selector && type4 ? TNVL_Text::fit(*selector, 3) : "BNS";
  const bool bns_list = chosen == "BNS", og_list = chosen == "OG ";
  const Description_Writer w{unit ? *unit : std::cout, unit != nullptr};

  w.line(" ");
  w.line("");
  w.line(" Group Ordering Number (BNS): " + I(num, 4));
  w.line("         Magnetic Group type: " + I(grp.Magtype, 4));
  w.line("      Magnetic Group Symbols: " + BNS_Text(grp, true) + OG_Text(grp, true));
  w.line("  UNI Magnetic Group Symbol : " + UNI_Text(grp));

  const std::string_view bns_count_label =
      type4 ? "  Number of BNS Wyckoff positions: " : "  Number of Wyckoff positions: ";
  if (setting) {
    const std::string transformed = "   The operators are transformed from the standard setting to: " +
                                    setting->text;
    if (bns_list) {
      w.heading(type4 ? "   Belov-Neronova-Smirnova Description in non-standard setting "
                      : "   Common BNS/OG Description in non-standard setting ",
                59);
      w.line(transformed);
      w.wyckoff(grp.BNS, bns_count_label, false, &*setting, true);
    }
    if (!type4) return;
    if (og_list) {
      w.heading("   Opechowski-Guccione Description in a non-standard setting ", 57);
      w.line(transformed);
      w.wyckoff(grp.OG, "  Number of OG Wyckoff positions: ", true, &*setting, false);
    }
    w.line("  ");
    return;
  }

  if (type4) {
    w.line("       OG-BNS transformation: " + std::string(TNVL_Text::trim_right(Transformation_Text(grp))));
    w.heading("   Belov-Neronova-Smirnova Description ", 35);
    w.line("   Number of BNS operators: " + I(grp.BNS.Op_Count, 3));
  } else {
    w.heading("   Common BNS-OG Description ", 25);
    w.line("   Number of operators: " + I(grp.BNS.Op_Count, 3));
  }
  w.operators(grp.BNS);
  w.line((type4 ? "  Number of BNS lattice translations: " : "  Number of lattice translations: ") +
         I(grp.BNS.Lat_Count, 3));
  w.lattice(grp.BNS);
  if (bns_list) w.wyckoff(grp.BNS, bns_count_label, false, nullptr, false);
  if (!type4) return;

  w.line("  ");
  w.heading("   Opechowski-Guccione Description ", 31);
  w.line("   Number of OG operators: " + I(grp.OG.Op_Count, 3));
  w.operators(grp.OG);
  w.line("  Number of OG lattice translations: " + I(grp.OG.Lat_Count, 3));
  w.lattice(grp.OG);
  if (og_list) w.wyckoff(grp.OG, "  Number of OG Wyckoff positions: ", true, nullptr, false);
  w.line("  ");
}

}  // namespace TNVL_Magnetic_Database
