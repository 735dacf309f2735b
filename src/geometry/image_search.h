// The search shared by every neighbour search of TNVL_Geometry_Calc (not
// part of its interface).
//
// Around a central position xo it accepts the images x1 = xx + (c + t) of
// the atoms, xx = operator l applied to atom k (or atom k as given), c a
// lattice point and t an integer translation, exactly as a loop over k, l,
// t1, t2, t3 and c (each ascending) would accept them:
//   - plane filter: |x1_q - xo_q| / a*_q <= dmax on each axis q (a*_q the
//     reciprocal edge, 1/a*_q the spacing of the lattice planes, so the
//     filter never rejects an image within dmax);
//   - distance window: 0.001 <= |Cr_Orth_cel (x1 - xo)| <= dmax;
//   - repeat test: x1 is not within 0.001 (sum of the absolute fractional
//     differences) of xo or of an image of atom k accepted before it.
// The loop would have to run t over every integer that the plane filter can
// pass, however oblique the cell. Instead the images are binned once over
// the unit cell, and each query visits only the bins that the filter's box
// around xo covers (cell lists); the images found are ordered by (k, l, t,
// c) and the repeat test is run in that order. Since every image that passes
// the filter is found and every arithmetic step is the loop's own, the
// accepted images, their order and the operator and translation each is
// credited to are those of the loop, bit for bit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/geometry_calc.h"

namespace TNVL_Geometry_Calc::detail {

// One accepted image around a central position.
struct Neighbour_Image {
  int Atom = 0;      // index from 0 of the atom whose image it is
  int Operator = 0;  // index from 0 in the operator list (0 without operators)
  int Lattice = 0;   // index from 0 of the lattice point
  Vec3i Shift{};     // the integer translation t
  Vec3 Translation{};  // c + t, as added to the operator image
  Vec3 Position{};   // x1
  float Distance = 0.0f;
};

class Image_Search {
 public:
  // The images of `positions` under `operators` (the positions as given
  // when the list is empty) and the `lattice` points (the null vector alone
  // when empty), searched within dmax in the metric of `cr_orth` with the
  // reciprocal edges `rec_lengths`.
  Image_Search(const Mat3& cr_orth, const Vec3& rec_lengths, float dmax,
               std::span<const Vec3> positions, std::span<const Sym_Oper_Type> operators,
               std::span<const Vec3> lattice);

  // The accepted images around xo, in the order of the loop (out is
  // cleared first).
  void Find(const Vec3& xo, std::vector<Neighbour_Image>& out);

 private:
  struct Image {
    int atom, op, lattice;
    Vec3 xx;                          // operator image of the atom
    Vec3 c;                           // lattice point
    std::array<std::int32_t, 3> cell; // floor(xx + c): the cell the image lies in
  };

  Mat3 cr_orth_{};
  Vec3 spacing_{};               // 1/a*, 1/b*, 1/c*
  float dmax_ = 0.0f;
  bool active_ = false;          // false when nothing can be accepted
  std::array<double, 3> half_width_{};  // dmax / spacing, with a margin
  std::array<int, 3> bins_{1, 1, 1};
  std::vector<Image> images_;    // grouped by bin
  std::vector<std::size_t> bin_start_;  // images of bin b: [bin_start_[b], bin_start_[b + 1])
  std::vector<Neighbour_Image> found_;  // work list of one query
  std::vector<Vec3> accepted_;          // xo and the images accepted for one atom
};

}  // namespace TNVL_Geometry_Calc::detail
