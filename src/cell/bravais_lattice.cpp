// Two-fold axes of a lattice and the conventional (Bravais) cell they imply.
// A two-fold axis of a lattice is a direct row [u v w] parallel, within a
// tolerance, to a reciprocal vector (h k l) with |uh + vk + wl| = 1 or 2
// (Y. Le Page, J. Appl. Cryst. 15 (1982) 255-259).
#include <cmath>
#include <vector>

#include "cell/crystal_metrics.h"
#include "cell/metrics_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "text/format.h"

namespace TNVL_Crystal_Metrics {

using TNVL_Math_General::Acos_Deg;
using TNVL_Math_General::Atan_Deg;
using TNVL_Math_General::Cos_Deg;

namespace {

// Finds the two-fold axes of a lattice and builds a conventional cell from them. The search pairs
// small direct rows with small reciprocal rows and stores the axes ordered by length, together
// with the input edges and the angular tolerance. The derivation hands that list to a Bravais
// object, which picks a lattice system from the number of axes, chooses three rows as new edges,
// and reads the centring from their determinant and from sums of rows. The list must therefore be
// filled by the search before a cell is derived from it.
float Norm(const Vec3& v) { return std::sqrt(detail::Dot(v, v)); }

Vec3 Combine(const Vec3i& r, const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 t{};
  for (int k = 0; k < 3; ++k) t[k] = r[0] * a[k] + r[1] * b[k] + r[2] * c[k];
  return t;
}

Vec3i Add(const Vec3i& u, const Vec3i& v) { return {u[0] + v[0], u[1] + v[1], u[2] + v[2]}; }

// Rows of the visiting order 2, 1, 0 / 2..-2 / 2..-2 without a common
// factor 2.
std::vector<Vec3i> Search_Rows() {
  std::vector<Vec3i> rows;
  // Starting i at 0 leaves out most opposite rows, since u and -u are the same axis; the pairs
  // left at i = 0 are dropped by the colinearity test of the search.
  for (int i = 2; i >= 0; --i)
    for (int j = 2; j >= -2; --j)
      for (int k = 2; k >= -2; --k) {
        const Vec3i u{i, j, k};
        if (TNVL_Math_General::Has_Coprime_Components(u, 2)) rows.push_back(u);
      }
  return rows;
}

// Candidate rows of the perpendicular searches: i, j = -3..3, k = 0..3,
// without a common factor 2 or 3.
std::vector<Vec3i> Plane_Rows() {
  std::vector<Vec3i> rows;
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j)
      for (int k = 0; k <= 3; ++k) {
        const Vec3i w{i, j, k};
        if (TNVL_Math_General::Has_Coprime_Components(w, 3)) rows.push_back(w);
      }
  return rows;
}

// Used on sums of new axes to find centring points: with b = (0,1,1) and c = (0,-1,1) the sum
// (0,0,2) is divisible by 2, so (b + c)/2 is itself a lattice row and the A face is centred.
bool Common_Factor(const Vec3i& v) { return !TNVL_Math_General::Has_Coprime_Components(v, 3); }

// One axis of the new cell: its row in the input basis and its Cartesian
// vector.
struct Axis {
  Vec3i row{};
  Vec3 cart{};
  float length() const { return Norm(cart); }
  // A zero vector is returned as it is, without a division by zero.
  Vec3 unit() const {
    Vec3 u = cart;
    const float n = Norm(u);
    if (n > 0.0f)
      for (float& x : u) x /= n;
    return u;
  }
  // Row and Cartesian vector are reversed together, so that they keep describing the same axis.
  void negate() {
    for (int& x : row) x = -x;
    for (float& x : cart) x = -x;
  }
};

// Builds the new cell for one axis list. Run leaves the outcome in the public fields, and the
// caller reads them afterwards; the list is held by reference and must outlive the object.
class Bravais {
 public:
  // The cosine limit for perpendicular directions is cos(90 - tolerance): a tolerance of 3 degrees
  // gives about 0.052.
  Bravais(const Twofold_Axis_List_Type& list, float length_tolerance)
      : list_(list),
        eps_(Cos_Deg(90.0f - list.Angle_Tolerance)),
        tau_(list.Angle_Tolerance),
        lam_(length_tolerance) {
    // M starts as the identity: the rows of the input basis.
    a.row = {1, 0, 0};
    b.row = {0, 1, 0};
    c.row = {0, 0, 1};
    a.cart = list.Edge_A;
    b.cart = list.Edge_B;
    c.cart = list.Edge_C;
  }

  // Outcome of the analysis. Set_Cell is called only when set_cell is true.
  std::string description;
  std::string symbol;
  bool ok = false;
  // Independent of ok: a cell with unidentified centring has ok false but is still passed on to
  // Set_Cell.
  bool set_cell = false;
  Axis a, b, c;

  // The count of two-fold axes selects the lattice system; three axes may be orthorhombic or
  // rhombohedral. Another count, 0 included, leaves the rows at the identity and the cell
  // unchanged.
  void Run() {
    switch (list_.Num_Axes) {
      case 1: Monoclinic(); break;
      case 3: Three_Axes(); break;
      case 5: Tetragonal(); break;
      case 7: Hexagonal(); break;
      case 9: Cubic(); break;
      default:
        description = "Wrong number of two-fold axes! " + TNVL_Format::I(list_.Num_Axes, 3);
        ok = false;
    }
  }

  Mat3i Rows() const { return {a.row, b.row, c.row}; }

 private:
  const Twofold_Axis_List_Type& list_;
  // In order: the largest cosine accepted as perpendicular, the angular tolerance in degrees, and
  // the tolerance for equal lengths.
  float eps_, tau_, lam_;

  // Axis i of the list.
  Axis Listed(int i) const {
    Axis x;
    x.row = list_.Axis_Direct[i];
    x.cart = list_.Axis_Cartesian[i];
    return x;
  }

  Vec3 Cartesian(const Vec3i& r) const {
    return Combine(r, list_.Edge_A, list_.Edge_B, list_.Edge_C);
  }

  Vec3 Unit_Axis(int i) const {
    Vec3 u = list_.Axis_Cartesian[i];
    for (float& x : u) x /= list_.Axis_Length[i];
    return u;
  }

  // The result depends on the sense in which each axis is stored: reversing one turns 60 degrees
  // into 120, which is why some callers test both values.
  float Angle(int i, int j) const { return Acos_Deg(detail::Dot(Unit_Axis(i), Unit_Axis(j))); }

  bool Perpendicular(const Vec3& u, const Vec3& v) const {
    return std::fabs(detail::Dot(u, v)) < eps_;
  }

  // The volume of the new cell in units of the input cell, with the sign giving the handedness.
  // For a primitive input cell its size is the number of lattice points per new cell.
  int Determinant() const { return TNVL_Math_3D::Compute_Determinant_3x3(Rows()); }

  // |det M|, reversing c when a, b, c are left-handed.
  int Right_Handed() {
    const int d = Determinant();
    if (d >= 0) return d;
    c.negate();
    return -d;
  }

  // Axes ia, ib, ic of the list as a, b, c, made right-handed; returns |det M|.
  int Take_Axes(int ia, int ib, int ic) {
    a = Listed(ia);
    b = Listed(ib);
    c = Listed(ic);
    return Right_Handed();
  }

  void Result(const char* text, const char* lattice) {
    description = text;
    symbol = lattice;
    ok = true;
    set_cell = true;
  }

  // A centred cell whose centring none of the tests recognised.
  void Unidentified(const char* family) {
    description = std::string(family) + ", unidentified centring";
    ok = false;
    set_cell = true;
  }

  void Fail(const char* text) {
    description = text;
    ok = false;
    set_cell = false;
  }

  // The single two-fold axis becomes b; a and c are the shortest and second shortest distinct rows
  // found perpendicular to it.
  void Monoclinic() {
    b = Listed(0);
    const Vec3 t = list_.Axis_Cartesian[0];
    Vec3 tu = t;
    for (float& x : tu) x /= list_.Axis_Length[0];

    std::vector<Vec3i> kept;
    std::vector<float> lengths;
    int ia = -1;
    float shortest = 0.0f;
    for (const Vec3i& w : Plane_Rows()) {
      const Vec3 v = Cartesian(w);
      const float n = Norm(v);
      Vec3 vu = v;
      for (float& x : vu) x /= n;
      if (!Perpendicular(vu, tu)) continue;
      // One row is kept per direction. Rows here have no common factor 2 or 3, so a colinear one
      // is the same row reversed and has the same length.
      bool colinear = false;
      for (const Vec3i& k : kept)
        if (TNVL_Math_General::Are_Colinear(w, k, 3)) colinear = true;
      if (colinear) continue;
      kept.push_back(w);
      lengths.push_back(n);
      if (ia < 0 || n < shortest) {
        ia = static_cast<int>(kept.size()) - 1;
        shortest = n;
      }
    }
    int ic = -1;
    for (int k = 0; k < static_cast<int>(kept.size()); ++k)
      if (k != ia && (ic < 0 || lengths[k] < lengths[ic])) ic = k;
    if (ia < 0 || ic < 0) {
      // Fewer than two lattice rows perpendicular to the axis in the range
      // searched: no cell can be built.
      Fail("Error in monoclinic cell");
      return;
    }
    a.row = kept[ia];
    a.cart = Cartesian(a.row);
    c.row = kept[ic];
    c.cart = Cartesian(c.row);

    int d = Determinant();
    // Reversing b alone makes the axes right-handed without touching the angle between a and c.
    if (d < 0) {
      b.negate();
      d = -d;
    }
    // Reversing c turns a beta of 80 degrees into 100; b is reversed with it because two reversals
    // keep the determinant positive, so d stays valid.
    if (detail::Dot(a.unit(), c.unit()) > 0.0f) {  // make beta at least 90
      b.negate();
      c.negate();
    }
    if (d == 1) {
      Result("Monoclinic, primitive cell", "mP");
    } else if (d == 2) {
      // Two lattice points per cell leave one centring to find. For a = (1,-1,0), b = (1,1,0), c =
      // (0,0,1) the determinant is 2, b + c = (1,1,1) and a + b + c = (2,0,1) fail, and a + b =
      // (2,0,0) gives C.
      if (Common_Factor(Add(b.row, c.row))) Result("Monoclinic, A-centred cell", "mA");
      else if (Common_Factor(Add(Add(a.row, b.row), c.row))) Result("Monoclinic, I-centred cell", "mI");
      else if (Common_Factor(Add(a.row, b.row))) Result("Monoclinic, C-centred cell", "mC");
      else Unidentified("Monoclinic");
    } else {
      // Unlike Fail, this branch still has the cell set from the chosen axes, with ok false.
      description = "Error in monoclinic cell";
      ok = false;
      set_cell = true;
    }
  }

  void Three_Axes() {
    const float* len = list_.Axis_Length.data();
    int imin = 0, imax = 0;
    if (len[1] < len[imin]) imin = 1;
    if (len[2] < len[imin]) imin = 2;
    if (len[1] > len[imax]) imax = 1;
    if (len[2] > len[imax]) imax = 2;
    // Picks the index left over: lengths 5, 7, 6 give imin = 0, imax = 1 and imid = 2. Three equal
    // lengths make imin and imax coincide, and the list order is then used.
    int imid = 0;
    while (imid == imin || imid == imax) ++imid;
    if (imin == imax) {
      imin = 0;
      imid = 1;
      imax = 2;
    }
    a = Listed(imin);
    b = Listed(imid);
    c = Listed(imax);
    // Entry i belongs to the angle opposite new axis i, so the entries are the cosines of alpha,
    // beta and gamma.
    const float cosines[3] = {detail::Dot(Unit_Axis(imid), Unit_Axis(imax)),
                              detail::Dot(Unit_Axis(imax), Unit_Axis(imin)),
                              detail::Dot(Unit_Axis(imin), Unit_Axis(imid))};

    if (std::fabs(cosines[0]) < eps_ && std::fabs(cosines[1]) < eps_ &&
        std::fabs(cosines[2]) < eps_) {
      const int d = Right_Handed();
      if (d == 1) {
        Result("Orthorhombic, Primitive cell", "oP");
      } else if (d == 2) {
        if (Common_Factor(Add(b.row, c.row))) Result("Orthorhombic, A-centred cell", "oA");
        else if (Common_Factor(Add(Add(a.row, b.row), c.row))) Result("Orthorhombic, I-centred cell", "oI");
        else if (Common_Factor(Add(a.row, b.row))) Result("Orthorhombic, C-centred cell", "oC");
        else if (Common_Factor(Add(a.row, c.row))) Result("Orthorhombic, B-centred cell", "oB");
        else Unidentified("Orthorhombic");
      } else if (d >= 3) {
        // An F cell holds four lattice points, as with rows (-1,1,1), (1,-1,1), (1,1,-1), whose
        // determinant is 4.
        Result("Orthorhombic, F-centred cell", "oF");
      } else {
        Unidentified("Orthorhombic");
      }
      return;
    }

    // Rhombohedral: a pair of axes at 120 (or 60) degrees spans the
    // hexagonal plane; c' is the lattice row perpendicular to it.
    constexpr const char* failed = "Trigonal/Rhombohedral test failed! Supply only one two-fold axis";
    int k = -1;
    float s = 1.0f;
    for (int i = 0; i < 3 && k < 0; ++i)
      if (std::fabs(Acos_Deg(cosines[i]) - 120.0f) < tau_) k = i;
    // Without a pair at 120 degrees, one at 60 will do: s = -1 records that b must be reversed to
    // open the angle to 120.
    if (k < 0) {
      s = -1.0f;
      for (int i = 0; i < 3 && k < 0; ++i)
        if (std::fabs(Acos_Deg(cosines[i]) - 60.0f) < tau_) k = i;
    }
    if (k < 0) {
      Fail(failed);
      return;
    }
    // Row k names the two axes whose cosine is entry k of cosines; the two tables must keep the
    // same order.
    const int pair[3][2] = {{imid, imax}, {imin, imax}, {imin, imid}};
    a = Listed(pair[k][0]);
    b = Listed(pair[k][1]);
    if (s < 0.0f) b.negate();
    const Vec3 au = a.unit(), bu = b.unit();
    bool found = false;
    for (const Vec3i& w : Plane_Rows()) {
      Vec3 v = Cartesian(w);
      const float n = Norm(v);
      for (float& x : v) x /= n;
      if (Perpendicular(v, au) && Perpendicular(v, bu)) {
        // Only the row is set here, and its sense is free, because Right_Handed reverses it if
        // needed.
        c.row = w;
        found = true;
        break;
      }
    }
    if (!found) {
      Fail(failed);
      return;
    }
    const int d = Right_Handed();
    // Computed after Right_Handed, which may have reversed the row; until here c.cart still
    // belongs to the axis taken from the list earlier.
    c.cart = Cartesian(c.row);
    if (d == 1) {
      Result("Primitive hexagonal cell", "hP");
    } else if (d == 3) {
      // Tests whether (2a + b + c)/3 is a lattice row, the obverse centring point. For a =
      // (1,-1,0), b = (0,1,-1), c = (1,1,1) the determinant is 3 and the probe is (3,0,0), so the
      // setting is obverse.
      const Vec3i probe = Add(Add(Add(a.row, a.row), b.row), c.row);
      Result(Common_Factor(probe) ? "Rhombohedral, obverse setting cell"
                                  : "Rhombohedral, reverse setting cell",
             "hR");
    } else {
      description = failed;
      ok = false;
      set_cell = true;
    }
  }

  // Four of the five axes lie in one plane at steps of 45 degrees, and the fifth is perpendicular
  // to them. Pairs at 45 or 135 degrees mark the four, so the unmarked one is c.
  void Tetragonal() {
    bool marked[5] = {false, false, false, false, false};
    int ia = -1, ib = -1;
    for (int i = 0; i < 5; ++i)
      for (int j = i + 1; j < 5; ++j) {
        const float theta = Angle(i, j);
        if (std::fabs(theta - 45.0f) < tau_ || std::fabs(theta - 135.0f) < tau_) {
          marked[i] = marked[j] = true;
          const int shorter = list_.Axis_Length[i] <= list_.Axis_Length[j] ? i : j;
          // The first pair fixes ia and each later pair overwrites ib. With short axes 0 and 1 and
          // long axes 2 and 3, the pairs 0-2, 0-3, 1-2, 1-3 give ia = 0 and ib = 0, 1, 1 in turn,
          // ending on 1.
          if (ia < 0) ia = shorter;
          else ib = shorter;
        }
      }
    int ic = -1;
    for (int i = 0; i < 5 && ic < 0; ++i)
      if (!marked[i]) ic = i;
    if (ia < 0 || ib < 0) {
      Fail("Basis vectors a-b not found!");
      return;
    }
    if (ic < 0) {
      Fail("Error in tetragonal cell");
      return;
    }
    const int d = Take_Axes(ia, ib, ic);
    if (d == 1) Result("Tetragonal, Primitive cell", "tP");
    else if (d == 2) Result("Tetragonal, I-centred cell", "tI");
    else Fail("Error in tetragonal cell");
  }

  // Takes the first pair of equally long axes at 120 degrees as a and b, then the axis
  // perpendicular to both as c. The length test keeps the two in-plane sets of axes apart.
  void Hexagonal() {
    int ia = -1, ib = -1;
    for (int i = 0; i < 6 && ia < 0; ++i)
      for (int j = i + 1; j < 7; ++j)
        if (std::fabs(Angle(i, j) - 120.0f) < tau_ &&
            std::fabs(list_.Axis_Length[i] - list_.Axis_Length[j]) < lam_) {
          ia = i;
          ib = j;
          break;
        }
    if (ia < 0) {
      Fail("Basis vectors a-b not found!");
      return;
    }
    int ic = -1;
    for (int k = 0; k < 7 && ic < 0; ++k)
      if (std::fabs(Angle(k, ia) - 90.0f) < tau_ && std::fabs(Angle(k, ib) - 90.0f) < tau_) ic = k;
    if (ic < 0) {
      Fail("The c-axis of a hexagonal cell was not found!");
      return;
    }
    const int d = Take_Axes(ia, ib, ic);
    // A determinant other than 1 still counts as a result: ok is true and the cell is set, with
    // the doubt carried by the text and the symbol hX.
    if (d == 1) Result("Hexagonal, Primitive cell", "hP");
    else Result("Hexagonal, centred cell? possible mistake", "hX");
  }

  // Of the nine axes three run along the cube edges and six along face diagonals. Perpendicularity
  // alone would also accept two diagonals with an edge, so equal lengths are required too.
  void Cubic() {
    const auto right = [&](int i, int j) { return std::fabs(Angle(i, j) - 90.0f) < tau_; };
    const auto equal = [&](int i, int j) {
      return std::fabs(list_.Axis_Length[i] - list_.Axis_Length[j]) < lam_;
    };
    int ia = -1, ib = -1, ic = -1;
    for (int i = 0; i < 7 && ia < 0; ++i)
      for (int j = i + 1; j < 8 && ia < 0; ++j)
        for (int k = j + 1; k < 9; ++k)
          if (right(i, j) && right(i, k) && right(j, k) && equal(i, j) && equal(i, k) &&
              equal(j, k)) {
            ia = i;
            ib = j;
            ic = k;
            break;
          }
    constexpr const char* too_small = "Pseudo-cubic but tolerance too small ... ";
    if (ia < 0) {
      Fail(too_small);
      return;
    }
    const int d = Take_Axes(ia, ib, ic);
    // Coplanar rows span no volume, so no cell is set from them.
    if (d == 0) {
      Fail(too_small);
      return;
    }
    if (d == 1) {
      Result("Cubic, Primitive cell", "cP");
    } else if (d == 2) {
      if (Common_Factor(Add(b.row, c.row))) Result("Cubic, A-centred cell", "cA");
      else if (Common_Factor(Add(Add(a.row, b.row), c.row))) Result("Cubic, I-centred cell", "cI");
      else if (Common_Factor(Add(a.row, b.row))) Result("Cubic, C-centred cell", "cC");
      else if (Common_Factor(Add(a.row, c.row))) Result("Cubic, B-centred cell", "cB");
      else Unidentified("Cubic");
    } else {
      Result("Cubic, F-centred cell", "cF");
    }
  }
};

}  // namespace

void Search_Twofold_Axes(const Cell_Type& Cell, float Tolerance, Twofold_Axis_List_Type& List) {
  List = Twofold_Axis_List_Type{};
  // The columns of the matrix are the Cartesian cell edges.
  const Mat3& m = Cell.Cr_Orth_cel;
  const Vec3 A{m[0][0], m[1][0], m[2][0]};
  const Vec3 B{m[0][1], m[1][1], m[2][1]};
  const Vec3 C{m[0][2], m[1][2], m[2][2]};
  List.Edge_A = A;
  List.Edge_B = B;
  List.Edge_C = C;
  using TNVL_Math_3D::Compute_Cross_Product;
  const float v = Cell.Volume;
  // Cross products over the volume give reciprocal edges with A·As = 1 and no factor 2 pi, so a
  // direct row times a reciprocal row is the plain integer sum uh + vk + wl.
  Vec3 As = Compute_Cross_Product(B, C), Bs = Compute_Cross_Product(C, A),
       Cs = Compute_Cross_Product(A, B);
  for (int k = 0; k < 3; ++k) {
    As[k] /= v;
    Bs[k] /= v;
    Cs[k] /= v;
  }

  struct Found {
    Vec3 t;
    Vec3i u, h;
    int dot;
    float deviation, length;
  };
  std::vector<Found> found;
  const std::vector<Vec3i> rows = Search_Rows();
  for (const Vec3i& u : rows) {
    for (const Vec3i& h : rows) {
      const int uh = std::abs(u[0] * h[0] + u[1] * h[1] + u[2] * h[2]);
      if (uh != 1 && uh != 2) continue;
      const Vec3 t = Combine(u, A, B, C);
      const Vec3 ts = Combine(h, As, Bs, Cs);
      const Vec3 cross = Compute_Cross_Product(t, ts);
      // The cross product is |t||ts| sin(delta) and uh is |t||ts| cos(delta), so their ratio is
      // the tangent of the angle between the two directions.
      const float delta = Atan_Deg(Norm(cross) / static_cast<float>(uh));
      // Written as a negated comparison so that a NaN angle is rejected as well.
      if (!(std::fabs(delta) <= Tolerance)) continue;
      bool known = false;
      // Colinear rows make the triple product zero whatever the probe is. To keep different axes
      // apart, the probe must lie outside the plane of any two rows searched. The first reciprocal
      // row accepted for an axis is the one stored.
      for (const Found& f : found)
        if (TNVL_Math_3D::Compute_Triple_Product(Colinearity_Probe, u, f.u) == 0) known = true;
      if (known) continue;
      found.push_back({t, u, h, uh, delta, Norm(t)});
      // Reaching the limit ends both loops, which bounds the number of entries copied into the
      // list.
      if (static_cast<int>(found.size()) == Max_Twofold_Axes) break;
    }
    if (static_cast<int>(found.size()) == Max_Twofold_Axes) break;
  }

  const int n = static_cast<int>(found.size());
  std::vector<float> keys(n);
  for (int i = 0; i < n; ++i) keys[i] = found[i].length;
  std::vector<int> order(n);
  TNVL_Math_General::SORT(keys, n, order);
  for (int i = 0; i < n; ++i) {
    // SORT returns positions counted from 1.
    const Found& f = found[order[i] - 1];
    List.Axis_Cartesian[i] = f.t;
    List.Axis_Direct[i] = f.u;
    List.Axis_Reciprocal[i] = f.h;
    List.Axis_Dot[i] = f.dot;
    List.Axis_Deviation[i] = f.deviation;
    List.Axis_Length[i] = f.length;
  }
  List.Num_Axes = n;
  // Kept with the axes so that the cell derivation judges angles by the same tolerance as the
  // search.
  List.Angle_Tolerance = Tolerance;
}

void Derive_Bravais_Cell(const Twofold_Axis_List_Type& List, Cell_Type& Cell, Mat3i& M,
                         std::string& Description, bool& Ok, std::string* Symbol,
                         float Length_Tolerance) {
  if (Symbol) Symbol->clear();
  Bravais bravais(List, Length_Tolerance);
  bravais.Run();
  // Copied on every path, so after a failure M can hold rows of an attempt that was given up; Ok
  // must be checked before M is used.
  M = bravais.Rows();
  Description = bravais.description;
  Ok = bravais.ok;
  if (Symbol && bravais.ok) *Symbol = bravais.symbol;
  if (!bravais.set_cell) return;
  // Lengths and angles are measured from the chosen axes and not idealised: an angle of 89.9
  // degrees accepted within the tolerance stays 89.9.
  const Vec3 au = bravais.a.unit(), bu = bravais.b.unit(), cu = bravais.c.unit();
  const Vec3 lengths{bravais.a.length(), bravais.b.length(), bravais.c.length()};
  const Vec3 angles{Acos_Deg(detail::Dot(bu, cu)), Acos_Deg(detail::Dot(cu, au)),
                    Acos_Deg(detail::Dot(au, bu))};
  Set_Cell(lengths, angles, Cell);
}

}  // namespace TNVL_Crystal_Metrics
