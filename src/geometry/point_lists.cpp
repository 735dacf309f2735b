// Point lists: their storage, their transformation into a new cell with
// every point of the new cell, and their grouping into orbits.
#include <algorithm>
#include <new>
#include <string>

#include "geometry/geometry_calc.h"
#include "geometry/geometry_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Geometry_Calc {

namespace {

// Points the list has room for: the extent its three arrays share.
std::size_t Capacity(const Point_List_Type& pl) {
  // The smallest of the three extents, so an index below it is valid in Name, Code and Position
  // alike. It is 0 as soon as one of them is empty, for instance after a failed allocation.
  return std::min({pl.Name.size(), pl.Code.size(), pl.Position.size()});
}

// "O1_3": the base without blanks, "_" and the index, the base shortened so
// that the whole stays within a name.
std::string Indexed_Name(std::string_view base, long long index) {
  const std::string suffix = "_" + std::to_string(index);
  std::string b = TNVL_String_Tools::Remove_Blanks(base);
  // Tested first because the sizes are unsigned: a suffix longer than a name would make the
  // difference wrap to a huge number. In that case the base is dropped and the suffix stays whole,
  // so the index is not cut.
  const std::size_t room = Point_Name_Length > suffix.size() ? Point_Name_Length - suffix.size() : 0;
  if (b.size() > room) b.resize(room);
  return b + suffix;
}

}  // namespace

// Status is 1 for N below 1, with the list left untouched, 0 on success and -1 when memory runs
// out. A list already in use is cleared but not resized; to change its extent, call
// Deallocate_Point_List first.
void Allocate_Point_List(int N, Point_List_Type& Pl, int& Status) {
  if (N < 1) {
    Status = 1;
    return;
  }
  Status = 0;
  // An array held keeps its extent; an array that cannot be made is left
  // empty and not cleared.
  auto allocate = [&Status, N](auto& array, auto value) {
    if (!array.empty()) return true;
    try {
      array.assign(static_cast<std::size_t>(N), value);
      return true;
    } catch (const std::bad_alloc&) {
      Status = -1;
      return false;
    }
  };
  // The three arrays are tried independently, so one failure does not stop the others. Status
  // stays -1 once set, since a later success does not write to it.
  const bool names = allocate(Pl.Name, std::string());
  const bool codes = allocate(Pl.Code, 0);
  const bool positions = allocate(Pl.Position, Vec3{});
  if (names) std::fill(Pl.Name.begin(), Pl.Name.end(), std::string());
  Pl.Num_Points = 0;
  if (codes) std::fill(Pl.Code.begin(), Pl.Code.end(), 0);
  if (positions) std::fill(Pl.Position.begin(), Pl.Position.end(), Vec3{});
}

// Swapping with an empty temporary gives the memory back, which clear() need not do. Num_Points is
// not reset; the functions below clamp it by Capacity, which is 0 from here on.
void Deallocate_Point_List(Point_List_Type& Pl) {
  std::vector<std::string>().swap(Pl.Name);
  std::vector<int>().swap(Pl.Code);
  std::vector<Vec3>().swap(Pl.Position);
}

// Npl must be allocated beforehand and must not be Pl itself, because it is filled while Pl is
// still being read. With a singular Mat it is left unchanged. The codes of Npl are not set here;
// Assign_Orbit_Codes does that.
void Transform_Point_List(const Mat3& Mat, const Vec3& Orig, const Point_List_Type& Pl, Point_List_Type& Npl,
                          bool& Singular) {
  Singular = false;
  Mat3 inv{};
  TNVL_Math_3D::Compute_Inverse_3x3(Mat, inv, Singular);
  if (Singular) return;
  // Old translations that reach every corner of the new cell: the corners
  // are the rows of Mat and their sums.
  int lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  const int corners[7][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  for (const auto& c : corners)
    for (int k = 0; k < 3; ++k) {
      // For rows (1,1,0), (-1,1,0), (0,0,1) the ranges become -1..1, 0..2 and 0..1. That is 18
      // translations per old point, of which the repeat test keeps 2 for a new cell of twice the
      // volume.
      const int v = TNVL_Math_General::nint(((c[0] * Mat[0][k] + c[1] * Mat[1][k]) + c[2] * Mat[2][k]));
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
    }
  const std::size_t capacity = Capacity(Npl);
  const int n = std::clamp(Pl.Num_Points, 0, static_cast<int>(Capacity(Pl)));
  std::size_t k = 0;
  for (int i = 0; i < n; ++i)
    for (int t1 = lo[0]; t1 <= hi[0]; ++t1)
      for (int t2 = lo[1]; t2 <= hi[1]; ++t2)
        for (int t3 = lo[2]; t3 <= hi[2]; ++t3) {
          const Vec3& x = Pl.Position[static_cast<std::size_t>(i)];
          const Vec3 d{x[0] + float(t1) - Orig[0], x[1] + float(t2) - Orig[1], x[2] + float(t3) - Orig[2]};
          Vec3 y{};
          // The sum runs over the first index of inv, which is the transposed inverse: the new
          // axes are the rows of Mat, so old coordinates are the transpose of Mat times the new
          // ones, plus Orig.
          for (int c = 0; c < 3; ++c) y[c] = (inv[0][c] * d[0] + inv[1][c] * d[1]) + inv[2][c] * d[2];
          y = TNVL_Math_General::Reduce_To_Unit_Range(y);
          bool repeat = false;
          // Compares with the points made so far from every old point, not just from point i, so
          // two old points that coincide in the new cell leave one entry.
          for (std::size_t m = k; m-- > 0 && !repeat;)
            repeat = TNVL_Crystallographic_Symmetry::Is_Lattice_Translation(
                detail::Difference(Npl.Position[m], y), "P");
          if (repeat) continue;
          // Tested after the repeat test, so a full list is an error only when a further distinct
          // point turns up. The points stored until then remain, with their count.
          if (k == capacity) {
            Npl.Num_Points = static_cast<int>(k);
            Set_Geometry_Error(" => Transform_Point_List: the new point list is full at " +
                               TNVL_Format::I(capacity, 0) + " points");
            return;
          }
          Npl.Position[k] = y;
          ++k;
          // The index runs on through the whole new list: old points A and B with two copies each
          // give A_1, A_2, B_3, B_4.
          Npl.Name[k - 1] = Indexed_Name(TNVL_Text::trim_right(Pl.Name[static_cast<std::size_t>(i)]),
                                         static_cast<long long>(k));
        }
  Npl.Num_Points = static_cast<int>(k);
}

// Code 0 means not yet assigned. Orbits are numbered from 1 in the order of their first points, so
// three points of which the first and last are equivalent get 1, 2, 1. Change_Setting_SG relies on
// this order.
void Assign_Orbit_Codes(const Space_Group_Type& SpG, Point_List_Type& Pl) {
  std::fill(Pl.Code.begin(), Pl.Code.end(), 0);
  const int n = std::clamp(Pl.Num_Points, 0, static_cast<int>(Capacity(Pl)));
  const std::span<const Sym_Oper_Type> ops = detail::All_Operators(SpG);
  int orbit = 0;
  for (int j = 0; j < n; ++j) {
    if (Pl.Code[static_cast<std::size_t>(j)] != 0) continue;
    Pl.Code[static_cast<std::size_t>(j)] = ++orbit;
    for (const Sym_Oper_Type& op : ops) {
      const Vec3 image = TNVL_Math_General::Reduce_To_Unit_Range(
          TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(op, Pl.Position[static_cast<std::size_t>(j)]));
      // A point that has a code is passed over, so it stays in the first orbit that reached it.
      // The centring vectors count as lattice translations here, unlike in Transform_Point_List,
      // which compares with "P".
      for (int l = 0; l < n; ++l)
        if (Pl.Code[static_cast<std::size_t>(l)] == 0 &&
            TNVL_Crystallographic_Symmetry::Is_Lattice_Translation(
                detail::Difference(Pl.Position[static_cast<std::size_t>(l)], image), SpG.Lattice_Letter,
                SpG.Centring_Vectors))
          Pl.Code[static_cast<std::size_t>(l)] = orbit;
    }
  }
}

}  // namespace TNVL_Geometry_Calc
