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
// The images xx + c of one atom closer than 0.1 A to one another over the
// integer translations (a special position written to a few decimals, an
// atom a little off it) are one image, the first of them in the order of l
// and c: the others are no candidates (Site_Image_Distance); for an atom
// whose rule says it is a split site, one image per place of such a set.
// The loop would have to run t over every integer that the plane filter can
// pass, however oblique the cell. Instead the images are binned once over
// the unit cell, and each query visits only the bins that the filter's box
// around xo covers (cell lists); the images found are ordered by (k, l, t,
// c) and the repeat test is run in that order. Since every image that passes
// the filter is found and every arithmetic step is the loop's own, the
// accepted images, their order and the operator and translation each is
// credited to are those of the loop, bit for bit.
//
// Atoms whose positions have the same bits have the same images: they are
// searched once, as one site, and their images repeated for each of them,
// so that a crowd of atoms on one spot costs no more than one atom. A query
// with a limit stops once more images than the limit are accepted; when the
// images met already prove that it will overflow (each accepted position
// can take the place of at most one image per operator and lattice point),
// the first ones are found by the plain loop instead, which is cheap where
// images are dense.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/fractional_grid.h"
#include "geometry/geometry_calc.h"
#include "symmetry/space_group_construction.h"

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
  std::uint32_t Search_Image = 0;  // the search's own record of the image (Image_Search)
};

// The integer translations that the box of the plane filter spans around a
// position, per operator image and lattice point: the product over the axes
// of 2 dmax a*_q + 1. The work of a search grows with it, whatever the atoms.
double Box_Translations(const Vec3& rec_lengths, float dmax);
// The most translations a search takes on: 2^16, about 40 per axis, lattice
// planes 0.2 A apart at 4 A. A crystal has planes of its cell at least
// 1 A apart (an edge of 2 A or more), 9 translations per axis at 4 A and
// 21 at 10 A. Where few images pass the distance window (a cell flattened
// to a sliver), the search visits the whole box: at 2^20 that took a second
// for a two-atom structure.
inline constexpr double Max_Box_Translations = 65536.0;
// The farthest a position or an image of it may lie from the origin, in
// cells (Farthest_Coordinate): beyond it single precision holds a
// fractional coordinate to less than 0.0005, half the 0.001 of the repeat
// test, and the box of the filter, widened for the rounding of such
// coordinates, grows with them.
inline constexpr double Max_Position = Farthest_Coordinate;

// The close-image rule of each atom (none given: one image per set).
using Close_Image_Rule = TNVL_Crystallographic_Symmetry::Close_Image_Rule;

// The atoms grouped into sites by the bits of their positions (and of their
// rules, when given), the sites in order of first appearance.
class Site_Table {
 public:
  explicit Site_Table(std::span<const Vec3> positions, std::span<const Close_Image_Rule> rules = {});
  std::size_t Sites() const { return atom_start_.size() - 1; }
  std::size_t Atoms() const { return site_of_.size(); }
  std::size_t Site_Of(std::size_t atom) const { return site_of_[atom]; }
  // The atoms of a site, ascending.
  std::span<const std::size_t> Atoms_Of(std::size_t site) const {
    return std::span<const std::size_t>(atoms_).subspan(atom_start_[site], atom_start_[site + 1] - atom_start_[site]);
  }

 private:
  std::vector<std::size_t> site_of_;     // per atom
  std::vector<std::size_t> atoms_;       // the atoms of each site, ascending
  std::vector<std::size_t> atom_start_;  // the atoms of site s: [atom_start_[s], atom_start_[s + 1])
};

// The positions accepted around a central position for one site, for the
// repeat test: whether a position lies within 0.001 (sum of the absolute
// fractional differences) of the centre or of one of them.
class Repeat_Set {
 public:
  Repeat_Set();
  // The centre alone.
  void Start(const Vec3& xo);
  void Add(const Vec3& x1);
  bool Holds(const Vec3& x1) const;

 private:
  // The last position added onto the grid (all of them at the first).
  void Put_On_Grid();

  std::vector<Vec3> accepted_;  // the centre and the positions accepted
  // Past a few positions, all of them on a grid of cells a little wider
  // than the 0.001 of the test.
  Fractional_Grid grid_;
};

// Where a search gives its images, one at a time: Take is false to stop.
class Image_Sink {
 public:
  virtual bool Take(const Neighbour_Image& f) = 0;

 protected:
  ~Image_Sink() = default;
};

class Image_Search {
 public:
  // The images of `positions` under `operators` (the positions as given
  // when the list is empty) and the `lattice` points (the null vector alone
  // when empty), searched within dmax in the metric of `cr_orth` with the
  // reciprocal edges `rec_lengths`.
  // rules, when given, holds one rule per position.
  Image_Search(const Mat3& cr_orth, const Vec3& rec_lengths, float dmax,
               std::span<const Vec3> positions, std::span<const Sym_Oper_Type> operators,
               std::span<const Vec3> lattice, std::span<const Close_Image_Rule> rules = {});

  // The accepted images around xo, in the order of the loop (out is
  // cleared first); with a limit, only the first limit + 1 of them when
  // there are more.
  void Find(const Vec3& xo, std::vector<Neighbour_Image>& out,
            std::size_t limit = std::numeric_limits<std::size_t>::max());

  // The number of images Find would give out: min(all of them, limit + 1).
  std::size_t Count(const Vec3& xo, std::size_t limit = std::numeric_limits<std::size_t>::max());

  // The images the last Count found kept, as the next kept query, for
  // Find_Kept, while the images kept stay within `most`: false, with
  // nothing kept from then on, when they would not (or that Count proved an
  // overflow). An image is kept in 16 bytes (Kept_Image).
  bool Keep_Last(std::size_t most);
  // The queries kept.
  std::size_t Kept() const { return kept_start_.size(); }
  // What Find gives for kept query k, with the limit of its Count.
  void Find_Kept(std::size_t k, std::vector<Neighbour_Image>& out, std::size_t limit);
  // The images of Find_Kept to put(f), one at a time, until put is false.
  template <class Put>
  void Each_Kept(std::size_t k, std::size_t limit, const Put& put) {
    struct Sink final : Image_Sink {
      explicit Sink(const Put& p) : put(p) {}
      bool Take(const Neighbour_Image& f) override { return put(f); }
      const Put& put;
    } sink(put);
    Give_Kept(k, limit, sink);
  }

  // True, with the module's error set to why as the message of the
  // operation named, when the box spans more than Max_Box_Translations or a
  // position (or an image of it) lies beyond Max_Position: nothing is
  // searched.
  bool Refuse(std::string_view operation) const;

 private:
  struct Image {
    std::size_t site;
    int op, lattice;
    Vec3 xx;                          // operator image of the site
    Vec3 c;                           // lattice point
    std::array<double, 3> y{};        // xx + c, in double
    std::array<std::int32_t, 3> cell; // floor(xx + c): the cell the image lies in
    std::uint32_t index = 0;          // its place in images_
  };

  // Axis q of f's translation and position: the image im moved by f.Shift.
  static void Place_Axis(const Image& im, std::size_t q, Neighbour_Image& f);
  // The image im translated by shift into f, true when it passes the plane
  // filter and the distance window around xo; f.Atom is left as it was.
  bool Candidate(const Vec3& xo, const Image& im, const Vec3i& shift, Neighbour_Image& f) const;
  // Candidate for im at each translation from first to last (the last axis
  // fastest), the work of each axis done once for the axes after it: each
  // candidate in f to take(im), which is true to stop (then so is the
  // return).
  using Box_Range = std::array<std::int64_t, 3>;
  template <class Take>
  bool Candidates_In(const Vec3& xo, const Image& im, const Box_Range& first, const Box_Range& last,
                     Neighbour_Image& f, const Take& take) const;
  // The candidates around xo gathered, and the accepted images of each
  // site, at most limit + 1 per site, into site_accepted_ and
  // site_groups_; false, with nothing accepted, when the candidates prove
  // more than limit accepted images.
  bool Accept_By_Site(const Vec3& xo, std::size_t limit);
  // The first limit + 1 images (all when fewer) by the loop over atoms,
  // operators, translations within the box and lattice points.
  void Find_By_Loop(const Vec3& xo, std::vector<Neighbour_Image>& out, std::size_t limit);
  // The accepted images of one site around xo into out (appended), from its
  // candidates [begin, end) of found_ in the order of the loop, at most
  // limit + 1 of them.
  void Accept(const Vec3& xo, std::size_t begin, std::size_t end, std::size_t limit,
              std::vector<Neighbour_Image>& out);

  Mat3 cr_orth_{};
  Vec3 spacing_{};               // 1/a*, 1/b*, 1/c*
  float dmax_ = 0.0f;
  bool active_ = false;          // false when nothing can be accepted
  bool refused_ = false;
  double translations_ = 0.0;
  double farthest_ = 0.0;        // the largest |coordinate| of the images
  std::array<double, 3> half_width_{};  // dmax / spacing, with a margin
  std::array<std::size_t, 3> narrow_first_{0, 1, 2};  // the axes by half_width_, ascending
  std::array<int, 3> bins_{1, 1, 1};
  Site_Table sites_;
  std::vector<Image> images_;    // grouped by bin
  std::vector<std::size_t> bin_start_;  // images of bin b: [bin_start_[b], bin_start_[b + 1])
  std::vector<Image> by_site_;   // the same images by site, operator and lattice point
  std::vector<std::size_t> site_image_start_;  // images of site s in by_site_
  std::vector<std::size_t> run_end_;  // per image of by_site_, the end of the run of its site and operator
  std::vector<double> site_weight_;  // 1 / the images of site s, for the proof of an overflow
  std::vector<Neighbour_Image> found_;  // work list of one query
  std::vector<std::size_t> site_stamp_;  // the query that last met each site
  std::size_t stamp_ = 0;
  std::vector<Neighbour_Image> site_accepted_;  // the accepted images of the sites of one query
  struct Site_Group {
    std::size_t site, begin, end;  // a site's accepted images in site_accepted_
  };
  std::vector<Site_Group> site_groups_;
  // The images of each site of a query for each of its atoms, in the order
  // of the atoms, to sink; at most limit + 1. image(e) is the accepted
  // image e of the groups.
  template <class Image_At>
  void Give_Out(std::span<const Site_Group> groups, const Image_At& image, std::size_t limit, Image_Sink& sink);
  // The images of kept query k to sink, as Give_Out gives them.
  void Give_Kept(std::size_t k, std::size_t limit, Image_Sink& sink);
  bool last_overflow_ = false;  // the last Accept_By_Site proved an overflow
  bool keeping_ = true;
  // An accepted image as the store keeps it: the image of images_ it is
  // and its translation (the rest follows from them by the arithmetic of
  // Candidate), with its distance.
  struct Kept_Image {
    std::uint32_t image;
    std::array<std::int16_t, 3> shift;
    float distance;
  };
  std::vector<Kept_Image> kept_images_;   // the accepted images of the kept queries, by site
  std::vector<std::size_t> kept_start_;   // kept query k: images from kept_start_[k] to the next's
  std::vector<Site_Group> kept_groups_;   // the site groups of one kept query, into kept_images_
  std::vector<std::pair<std::size_t, std::size_t>> out_atoms_;  // Give_Out's atoms and their groups
  Repeat_Set repeats_;
};

}  // namespace TNVL_Geometry_Calc::detail
