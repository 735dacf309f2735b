// Orbits of points under a space group and their site multiplicities.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <numeric>
#include <span>
#include <vector>

#include "math/bits_table.h"
#include "math/math_general.h"
#include "symmetry/space_group_construction.h"

namespace TNVL_Crystallographic_Symmetry {

using TNVL_Math::Vec3d;

namespace {

// The lattice translations of the group, the null vector first: the
// conventional vectors of its lattice letter, or for lattice Z the group's
// own centring vectors (never those of the lattice last built).
std::span<const Vec3> lattice_of(const Space_Group_Type& group) {
  const char letter = group.Lattice_Letter.empty() ? ' ' : group.Lattice_Letter[0];
  switch (letter) {
    case 'A': case 'a': return Conventional_Lattice_Vectors[0];
    case 'B': case 'b': return Conventional_Lattice_Vectors[1];
    case 'C': case 'c': return Conventional_Lattice_Vectors[2];
    case 'I': case 'i': return Conventional_Lattice_Vectors[3];
    case 'R': case 'r': return Conventional_Lattice_Vectors[4];
    case 'F': case 'f': return Conventional_Lattice_Vectors[5];
    case 'Z': return group.Centring_Vectors;
    default: return {};
  }
}

void no_moment(int) {}

// A cell whose metric can tell distances: a volume, a finite matrix and
// reciprocal edges.
bool has_metric(const TNVL_Crystal_Metrics::Cell_Type& cell) {
  if (!(std::isfinite(cell.Volume) && cell.Volume > 0.0f)) return false;
  for (const auto& row : cell.Cr_Orth_cel)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return std::all_of(cell.Rec_Lengths.begin(), cell.Rec_Lengths.end(),
                     [](float v) { return std::isfinite(v) && v > 0.0f; });
}

bool same_rotation(const Mat3i& a, const Mat3i& b) {
  return std::memcmp(&a, &b, sizeof(Mat3i)) == 0;  // inline: the nested arrays' == calls memcmp per row
}

// The rotation of an operator applied to x as Apply_Sym_Oper applies it,
// which then adds the translation.
Vec3 rotation_part(const Mat3i& r, const Vec3& x) {
  Vec3 y{};
  for (std::size_t i = 0; i < 3; ++i)
    y[i] = (static_cast<float>(r[i][0]) * x[0] + static_cast<float>(r[i][1]) * x[1]) +
           static_cast<float>(r[i][2]) * x[2];
  return y;
}

// The number of leading operators of the group whose images, shifted by the
// centring vectors, give those of all its first Multiplicity operators: the
// operators without their centring copies when the list holds them as the
// tables order them (each block of that size the first block's rotations),
// else all of them. Each centring copy of an image is already one of the
// shifts compared, so its images would be compared once per centring vector
// more (with 128 centring vectors, some 67 million comparisons an atom).
std::size_t operators_before_centring(const Space_Group_Type& group, std::size_t centring_vectors) {
  const std::size_t ops = std::min(static_cast<std::size_t>(std::max(group.Multiplicity, 1)), group.Sym_Ops.size());
  if (centring_vectors < 2 || ops % centring_vectors != 0) return ops;
  const std::size_t block = ops / centring_vectors;
  // Each rotation that of the operator a block before (so of the first
  // block).
  for (std::size_t k = block; k < ops; ++k)
    if (!same_rotation(group.Sym_Ops[k].Rotation, group.Sym_Ops[k - block].Rotation)) return ops;
  return block;
}

double in_cell_part(double x) { return x - std::floor(x); }

// The images of a point, their coordinates in the cell (x - floor(x),
// exact), their sets and their places, as close_orbit and close_places work
// them out.
struct Site_Work {
  std::vector<Vec3d> images, cells;
  std::vector<std::size_t> first, place;
};

// The rotations of the operators whose images close_orbit takes when the
// centring vectors are compared (operators_before_centring), held in into.
std::span<const Mat3i> compared_rotations(const Space_Group_Type& group, std::span<const Vec3> centring,
                                          std::vector<Mat3i>& into) {
  into.resize(operators_before_centring(group, centring.size()));
  for (std::size_t m = 0; m < into.size(); ++m) into[m] = group.Sym_Ops[m].Rotation;
  return into;
}

// The images of the point under the operators of these rotations (the
// leading operators of the group, the point itself first), and their sets
// of close images, these found on the images of the point in the cell in
// double precision.
void close_orbit(const Vec3& point, const Space_Group_Type& group, const TNVL_Crystal_Metrics::Cell_Type& cell,
                 std::span<const Vec3> centring, std::span<const Mat3i> rotations, Site_Work& work) {
  const Vec3d x = Orbit_Detail::in_cell(point);
  const std::size_t n = std::max<std::size_t>(rotations.size(), 1);
  work.images.resize(n);
  work.cells.resize(n);
  work.images[0] = x;
  // x lies in the cell already (x - floor(x) is x there) but where a
  // coordinate rounded up to 1 or is not a number.
  for (std::size_t i = 0; i < 3; ++i) work.cells[0][i] = x[i] < 1.0 ? x[i] : in_cell_part(x[i]);
  for (std::size_t k = 1; k < n; ++k) {
    work.images[k] = Orbit_Detail::image_in_cell(group.Sym_Ops[k], x);
    work.cells[k] = Orbit_Detail::in_cell(work.images[k]);
  }
  Orbit_Detail::close_image_sets(work.images, work.cells, centring, cell.Cr_Orth_cel, cell.Rec_Lengths, work.first);
}

// The places of the sets close_orbit found with the same rotations.
void close_places(std::span<const Mat3i> rotations, const TNVL_Crystal_Metrics::Cell_Type& cell,
                  std::span<const Vec3> centring, const Vec3& rounding, Site_Work& work) {
  Orbit_Detail::close_image_places(work.images, work.cells, rotations, centring, rounding, cell.Rec_Lengths,
                                   work.first, work.place);
}

// Reused rotations for the free functions: no allocation per call.
std::vector<Mat3i>& rotations_held() {
  static thread_local std::vector<Mat3i> rotations;
  return rotations;
}

// The index first met in one round with each key of N words (the bits of
// a point). One table a thread, its slots stamped by the round that filled
// them rather than cleared for each.
template <std::size_t N>
class First_Met {
 public:
  using Key = std::array<std::uint32_t, N>;
  // Room for count keys, none met.
  void start(std::size_t count) {
    std::size_t size = 64;
    while (size < 2 * count) size *= 2;
    if (size > slots_.size()) slots_.assign(size, Slot{});
    if (++stamp_ == 0) {  // the stamps wrapped: clear them once
      std::fill(slots_.begin(), slots_.end(), Slot{});
      stamp_ = 1;
    }
  }
  // The index met first with this key in this round, or index (then held
  // with it) when the key is new.
  std::size_t first(const Key& key, std::size_t index) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t b = TNVL_Math::Bits_Hash{}(key) & mask;; b = (b + 1) & mask) {
      Slot& s = slots_[b];
      if (s.stamp != stamp_) {
        s = Slot{stamp_, static_cast<std::uint32_t>(index), key};
        return index;
      }
      if (same(s.key, key)) return s.index;
    }
  }

 private:
  struct Slot {
    std::uint32_t stamp = 0, index = 0;
    Key key{};
  };
  // Word by word: the comparison of the arrays would call memcmp.
  static bool same(const Key& a, const Key& b) {
    for (std::size_t i = 0; i < N; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  std::vector<Slot> slots_;  // a power of two of them, at most half used
  std::uint32_t stamp_ = 0;
};

// The orbit Orbit_Detail::build_orbit gives (images reduced to the cell,
// no moments), each image compared only with the points of the orbit whose
// first two coordinates lie, in the cell, near its own or near them moved
// by a centring vector: a point that passes the lattice test lies within
// the tolerance of one of them, and the rest cannot pass it. The points are
// held in Bins, Side by Side squares of their first two coordinates in the
// cell, each a list through `next`, an image compared with those of its own
// bin and of the bins next to it along a coordinate that lies within Reach
// of their edge (points of the same first coordinate, as the images of a
// cubic group have many, fall apart by the second); a point whose first two
// coordinates are not both finite is compared with every image, and such
// an image with every point, as the lattice test takes them. An image of
// the bits of one met before is known at once: it reduces to the same
// point, which is compared with the same points of the orbit (it is in the
// orbit, or passed the lattice test with one of its points then, and the
// orbit only grows). The operators of a group of
// lattice_points lattice points come in blocks of its centring copies, which
// differ only in their translations: an operator of the rotation of the one
// a block before takes its rotated point (the same floats). For a point far
// from the cell, few operators (where the bins cost more than they save) or
// many centring vectors, build_orbit itself.
void plain_orbit(const Vec3& point, std::span<const Sym_Oper_Type> ops, int mult, std::size_t lattice_points,
                 std::span<const Vec3> centring, std::vector<Vec3>& orbit, std::vector<int>* op_index) {
  constexpr int Side = 8;  // bins along each of the first two coordinates
  constexpr int Bins = Side * Side;
  constexpr float Near_Cell = 16.0f;  // the differences then round far below the margin of Reach
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(mult, 0)), ops.size());
  const auto near = [](const Vec3& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::fabs(x) <= Near_Cell; });
  };
  if (count < 24 || centring.size() > 4 || !near(point) || !std::all_of(centring.begin(), centring.end(), near)) {
    Orbit_Detail::build_orbit(point, ops, mult, true, centring, orbit, op_index, no_moment);
    return;
  }
  // The tolerance of the lattice test in bins, and a margin far above the
  // rounding of the differences near the cell.
  constexpr float Reach = (Orbit_Tolerance + 1.0e-4f) * static_cast<float>(Side);
  const auto in_unit = [](float x) {  // x finite, below 2^23 in size
    const float f = x - static_cast<float>(static_cast<int>(x));
    return f < 0.0f ? f + 1.0f : f;
  };
  const auto along = [&in_unit](float x) {  // the bin of a coordinate, x finite
    return std::clamp(static_cast<int>(in_unit(x) * static_cast<float>(Side)), 0, Side - 1);
  };
  const auto bin = [&along](const Vec3& p) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return Bins;  // the list of points compared with every image
    return along(p[0]) * Side + along(p[1]);
  };
  // The bins along a coordinate a point of coordinate x can pass the
  // lattice test with, as bits: its own and the one next to it when x lies
  // within Reach of their edge (x there 0 to 1 bins from the lower edge of
  // its bin, exactly).
  const auto near_bins = [&](float x) {
    const int b = along(x);
    const float at = in_unit(x) * static_cast<float>(Side) - static_cast<float>(b);
    std::uint64_t bits = std::uint64_t{1} << b;
    if (at < Reach) bits |= std::uint64_t{1} << ((b + Side - 1) % Side);
    if (at > 1.0f - Reach) bits |= std::uint64_t{1} << ((b + 1) % Side);
    return bits;
  };
  std::array<int, Bins + 1> head;
  head.fill(-1);
  static thread_local std::vector<int> next;  // reused: no allocation per call
  static thread_local std::vector<Vec3> turned;  // the rotated point of each operator
  static thread_local First_Met<3> met;  // the bits of the images before their reduction
  met.start(count);
  const std::size_t block = lattice_points >= 2 && count % lattice_points == 0 ? count / lattice_points : count;
  turned.resize(count);
  turned[0] = rotation_part(ops[0].Rotation, point);
  // The points of the orbit, written in place (at most count of them) and
  // copied out at the end; hold takes the point of operator k into bin b.
  static thread_local std::vector<Vec3> points;
  points.resize(count);
  next.resize(count);
  std::size_t held = 0;
  if (op_index) op_index->clear();
  const auto hold = [&](const Vec3& p, int b, std::size_t k) {
    next[held] = head[static_cast<std::size_t>(b)];
    head[static_cast<std::size_t>(b)] = static_cast<int>(held);
    points[held++] = p;
    if (op_index) op_index->push_back(static_cast<int>(k) + 1);
  };
  hold(point, bin(point), 0);
  const auto passes = [&](int list, const Vec3& image) {
    for (int m = head[static_cast<std::size_t>(list)]; m >= 0; m = next[static_cast<std::size_t>(m)]) {
      const Vec3& p = points[static_cast<std::size_t>(m)];
      if (Orbit_Detail::lattice_vector({p[0] - image[0], p[1] - image[1], p[2] - image[2]}, centring,
                                       Orbit_Tolerance))
        return true;
    }
    return false;
  };
  for (std::size_t k = 1; k < count; ++k) {
    const Sym_Oper_Type& op = ops[k];
    turned[k] = k >= block && same_rotation(op.Rotation, ops[k - block].Rotation) ? turned[k - block]
                                                                                 : rotation_part(op.Rotation, point);
    const Vec3& r = turned[k];
    const Vec3 moved{r[0] + op.Translation[0], r[1] + op.Translation[1], r[2] + op.Translation[2]};
    if (met.first(TNVL_Math::Bits_Of(moved), k) != k) continue;
    const Vec3 image = Orbit_Detail::reduced(moved);
    const int own = bin(image);
    bool known = passes(Bins, image);
    if (!known && own == Bins) {
      for (int b = 0; b < Bins && !known; ++b) known = passes(b, image);
    } else if (!known) {
      // The bins by the image and, as the lattice test takes them, by the
      // centring vectors after the first: those near it along each of the
      // two coordinates.
      std::uint64_t visit = 0;
      for (std::size_t c = 0; c < std::max<std::size_t>(centring.size(), 1); ++c) {
        const float x = c == 0 ? image[0] : image[0] + centring[c][0];
        const float y = c == 0 ? image[1] : image[1] + centring[c][1];
        const std::uint64_t across = near_bins(y);
        for (std::uint64_t rows = near_bins(x); rows != 0; rows &= rows - 1)
          visit |= across << (std::countr_zero(rows) * Side);
      }
      for (std::uint64_t rest = visit; rest != 0 && !known; rest &= rest - 1)
        known = passes(std::countr_zero(rest), image);
    }
    if (!known) hold(image, own, k);
  }
  orbit.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(held));
}

int roots(std::span<const std::size_t> first) {
  int count = 0;
  for (std::size_t m = 0; m < first.size(); ++m) count += first[m] == m ? 1 : 0;
  return count;
}

bool finite(const Vec3d& x) { return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]); }

std::array<std::uint64_t, 3> bits_of(const Vec3d& x) {
  return {std::bit_cast<std::uint64_t>(x[0]), std::bit_cast<std::uint64_t>(x[1]), std::bit_cast<std::uint64_t>(x[2])};
}

bool holds_null_shift(std::span<const Vec3> shifts) {
  return std::any_of(shifts.begin(), shifts.end(),
                     [](const Vec3& c) { return c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f; });
}

// The sets of a union of images held by their lowest image (a union keeps
// the lower of two roots, so that the sets do not depend on the order of
// the unions).
struct Lowest_Root {
  std::vector<std::size_t>& of;
  std::size_t operator()(std::size_t m) const {
    while (of[m] != m) m = of[m] = of[of[m]];
    return m;
  }
  void unite(std::size_t a, std::size_t b) const {
    const std::size_t p = (*this)(a), q = (*this)(b);
    if (p != q) of[std::max(p, q)] = std::min(p, q);
  }
  bool one_set(std::span<const std::size_t> members) const {
    return std::all_of(members.begin(), members.end(),
                       [this, r = (*this)(members[0])](std::size_t m) { return (*this)(m) == r; });
  }
};

// The first image met in one round with each point in the cell, by the
// bits of its coordinates there.
First_Met<6>& in_cell_met() {
  static thread_local First_Met<6> met;
  return met;
}

// Unites each finite image of `members` with those whose coordinates in
// the cell (cells, x - floor(x), exact) have the same bits: their
// difference is a whole cell exactly, so that through the null shift every
// comparison of the two finds them one image.
void unite_copies_in_cell(std::span<const Vec3d> cells, std::span<const std::size_t> members,
                          const Lowest_Root& sets) {
  const auto one = std::find_if(members.begin(), members.end(), [&cells](std::size_t m) { return finite(cells[m]); });
  if (one == members.end()) return;
  // Most often all of them are copies of one (a point on its special
  // position).
  const std::array<std::uint64_t, 3> bits = bits_of(cells[*one]);
  if (std::all_of(one + 1, members.end(),
                  [&](std::size_t m) { return !finite(cells[m]) || bits_of(cells[m]) == bits; })) {
    for (auto m = one + 1; m != members.end(); ++m)
      if (finite(cells[*m])) sets.unite(*one, *m);
    return;
  }
  First_Met<6>& met = in_cell_met();
  met.start(members.size());
  for (auto m = one; m != members.end(); ++m)
    if (finite(cells[*m])) sets.unite(met.first(TNVL_Math::Bits_Of(cells[*m]), *m), *m);
}

// Whether every image is a copy of the first in the cell, all finite (a
// point on its special position under every operator): the unions of
// copies then make them one set, and one place.
bool copies_of_one(std::span<const Vec3d> cells) {
  if (cells.empty() || !finite(cells[0])) return false;
  const std::array<std::uint64_t, 3> one = bits_of(cells[0]);
  return std::all_of(cells.begin() + 1, cells.end(), [&one](const Vec3d& c) { return bits_of(c) == one; });
}

// Sets of close images found by comparing every pair when the images, times
// the images, times the shifts are this many or fewer (so at most
// Small_Images images).
constexpr std::size_t Small_Images = 16;
constexpr std::size_t Small_Image_Pairs = Small_Images * Small_Images;

}  // namespace

namespace Orbit_Detail {

Vec3d in_cell(const Vec3d& x) {
  Vec3d y{};
  for (std::size_t i = 0; i < 3; ++i) y[i] = in_cell_part(x[i]);
  return y;
}

Vec3d in_cell(const Vec3& point) {
  return in_cell(Vec3d{static_cast<double>(point[0]), static_cast<double>(point[1]), static_cast<double>(point[2])});
}

Vec3d image_in_cell(const Sym_Oper_Type& op, const Vec3d& x) {
  Vec3d y{};
  for (std::size_t i = 0; i < 3; ++i)
    y[i] = static_cast<double>(op.Rotation[i][0]) * x[0] + static_cast<double>(op.Rotation[i][1]) * x[1] +
           static_cast<double>(op.Rotation[i][2]) * x[2] + static_cast<double>(op.Translation[i]);
  return y;
}

void close_image_sets(std::span<const Vec3d> images, std::span<const Vec3d> cells, std::span<const Vec3> centring,
                      const Mat3& cr_orth, const Vec3& rec_lengths, std::vector<std::size_t>& first) {
  constexpr double Squared = Site_Image_Distance * Site_Image_Distance;
  static const Vec3 origin{};
  const std::span<const Vec3> shifts = centring.empty() ? std::span<const Vec3>(&origin, 1) : centring;
  // A difference within 0.1 A of a lattice vector has each fractional
  // component within 0.1 a*_q of that vector's, and within 0.5 (the planes
  // of a lattice lie more than 0.2 A apart), so that rounding each
  // component finds it.
  Vec3d bound{};
  for (std::size_t q = 0; q < 3; ++q)
    bound[q] = Site_Image_Distance * static_cast<double>(rec_lengths[q]) * (1.0 + 1.0e-6);
  const auto wrapped = [](double x) { return x - std::floor(x + 0.5); };
  const auto close = [&](const Vec3d& p, const Vec3d& q, const Vec3& c) {
    Vec3d d{};
    for (std::size_t i = 0; i < 3; ++i) {
      d[i] = wrapped(p[i] - q[i] - static_cast<double>(c[i]));
      if (!(std::fabs(d[i]) <= bound[i])) return false;
    }
    double squared = 0.0;
    for (const auto& row : cr_orth) {
      const double x =
          static_cast<double>(row[0]) * d[0] + static_cast<double>(row[1]) * d[1] + static_cast<double>(row[2]) * d[2];
      squared += x * x;
    }
    return squared < Squared;
  };
  const bool null_shift = holds_null_shift(shifts);
  if (null_shift && copies_of_one(cells)) {
    first.assign(images.size(), 0);
    return;
  }
  first.resize(images.size());
  std::iota(first.begin(), first.end(), std::size_t{0});
  const Lowest_Root sets{first};
  // Whether the image of entry u (the first coordinate in the cell of an
  // image moved by a shift) is compared with an image whose own is u_i: all
  // are when the bound is wide, else those within w of it over the wrap
  // from 1 to 0.
  const bool windowed = bound[0] < 0.4;
  const double w = bound[0] + 1.0e-9;  // and the rounding of u
  const auto in_window = [&](double u_i, double u) {
    if (!windowed) return true;
    return (u_i - w <= u && u <= u_i + w) || (u_i - w < 0.0 && u_i - w + 1.0 <= u && u <= 1.0) ||
           (u_i + w >= 1.0 && 0.0 <= u && u <= u_i + w - 1.0);
  };
  // The first coordinate in the cell of image m moved by shift c (x + 0 is
  // x, and -0 in the cell is 0: a null first component moves nothing).
  const auto shifted_in_cell = [&](std::size_t m, const Vec3& c) {
    return c[0] == 0.0f ? cells[m][0] : in_cell_part(images[m][0] + static_cast<double>(c[0]));
  };
  const auto join = [&](std::size_t i, std::size_t j, const Vec3& c) {
    const std::size_t a = sets(i), b = sets(j);
    if (a != b && close(images[i], images[j], c)) first[std::max(a, b)] = std::min(a, b);
  };
  // Few images and shifts: every pair the sorted search below would take,
  // found by looking at all of them. The same unions, with the same tests
  // (so the same sets), without the sorting and lists that cost more than
  // the comparisons there.
  if (images.size() * images.size() * shifts.size() <= Small_Image_Pairs) {
    const std::size_t n = images.size(), s = shifts.size();
    std::array<bool, Small_Images> finite_at;
    std::array<double, Small_Images> u_of;  // the first coordinate in the cell
    std::array<double, Small_Image_Pairs> shifted;  // that of image j moved by shift k, at j * s + k
    // The copies of each image (the same bits, finite, with the null shift),
    // which stand for one another as in the sorted search: low the lowest
    // of them, high the highest.
    std::array<std::size_t, Small_Images> low, high;
    for (std::size_t m = 0; m < n; ++m) {
      finite_at[m] = finite(images[m]);
      u_of[m] = cells[m][0];
      for (std::size_t k = 0; k < s; ++k) shifted[m * s + k] = shifted_in_cell(m, shifts[k]);
      low[m] = high[m] = m;
    }
    // Images a whole cell apart, by the bits of their coordinates in the
    // cell (unite_copies_in_cell), and the copies among them.
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    if (null_shift)
      for (std::size_t b = 1; b < n; ++b)
        for (std::size_t a = 0; a < b; ++a) {
          if (!finite_at[a] || !finite_at[b] || bits(u_of[a]) != bits(u_of[b])) continue;
          if (bits(cells[a][1]) != bits(cells[b][1]) || bits(cells[a][2]) != bits(cells[b][2])) continue;
          sets.unite(a, b);
          if (std::memcmp(&images[a], &images[b], sizeof(Vec3d)) == 0) {
            low[b] = std::min(low[b], a);
            high[a] = std::max(high[a], b);
          }
        }
    for (std::size_t i = 0; i < n; ++i) {
      if (low[i] != i || (windowed && !std::isfinite(u_of[i]))) continue;
      for (std::size_t j = 0; j < high[i]; ++j) {
        if (low[j] != j || j == i) continue;
        for (std::size_t k = 0; k < s; ++k) {
          const double u = shifted[j * s + k];
          if (std::isfinite(u) && in_window(u_of[i], u)) join(i, j, shifts[k]);
        }
      }
    }
    for (std::size_t m = 0; m < n; ++m) first[m] = sets(m);
    return;
  }
  // Images with the same bits compare with any other as their copies do:
  // the comparisons run over the distinct images, each standing for its
  // copies (image i of one was compared with image e of another when e < i,
  // that is when the lowest copy of the other lies below the highest of the
  // one). An image not finite is close to none, and stands for itself.
  struct Copies {
    std::size_t low, high;  // its lowest and highest copies
  };
  static thread_local std::vector<Copies> distinct;  // reused: no allocation per call
  distinct.clear();
  if (!null_shift) {
    for (std::size_t m = 0; m < images.size(); ++m) distinct.push_back({m, m});
  } else {
    // Images a whole cell apart are one set: those whose coordinates in the
    // cell (x - floor(x), exact) have the same bits, their difference a
    // whole cell exactly, so that through the null shift every comparison
    // of the two finds them one image. The copies of an image (of the same
    // bits, so of the same bits in the cell) are found among the distinct
    // images of its point in the cell, listed from the first through
    // same_cell; the lowest copy is met first, the highest last.
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    static thread_local std::vector<std::size_t> same_cell;  // by distinct image: the next of its point, or None
    same_cell.clear();
    First_Met<6>& met = in_cell_met();
    met.start(images.size());
    // The distinct image of which image m is a copy, from d (the first of
    // its point in the cell) on, or None when there is none, m then listed
    // after the last of them.
    const auto copy_among = [&](std::size_t d, std::size_t m) {
      for (;; d = same_cell[d]) {
        if (std::memcmp(&images[distinct[d].low], &images[m], sizeof(Vec3d)) == 0) return d;
        if (same_cell[d] == None) {
          same_cell[d] = distinct.size();
          return None;
        }
      }
    };
    for (std::size_t m = 0; m < images.size(); ++m) {
      const std::size_t fresh = distinct.size();
      const std::size_t d = finite(images[m]) ? met.first(TNVL_Math::Bits_Of(cells[m]), fresh) : fresh;
      if (d != fresh) {
        sets.unite(distinct[d].low, m);
        const std::size_t c = copy_among(d, m);
        if (c != None) {
          distinct[c].high = m;
          continue;
        }
      }
      distinct.push_back({m, m});
      same_cell.push_back(None);
    }
  }
  // The distinct images and their centring copies by their first
  // coordinate in the cell: the partners of an image lie within bound[0]
  // of it there, over the wrap from 1 to 0.
  struct Entry {
    double u;
    std::size_t image, shift;
  };
  static thread_local std::vector<Entry> entries;
  entries.clear();
  entries.reserve(distinct.size() * shifts.size());
  for (std::size_t j = 0; j < distinct.size(); ++j)
    for (std::size_t k = 0; k < shifts.size(); ++k) {
      const double u = shifted_in_cell(distinct[j].low, shifts[k]);
      if (std::isfinite(u)) entries.push_back({u, j, k});
    }
  // Whether images i and j moved by c lie, in the second coordinate,
  // farther apart than its bound (over the wrap from 1 to 0): the test of
  // close would fail there. Taken on their coordinates in the cell, whose
  // difference rounds within 1e-13 of that close takes while the images lie
  // within 64 of the cell, with a margin of 1e-9; a difference of 2.5 or
  // more, or not finite, is left to close.
  const bool near_cell =
      std::all_of(images.begin(), images.end(), [](const Vec3d& x) { return std::fabs(x[1]) <= 64.0; });
  const auto apart = [&](std::size_t i, std::size_t j, const Vec3& c) {
    if (!near_cell) return false;
    const double x = std::fabs(cells[i][1] - cells[j][1] - static_cast<double>(c[1]));
    return x < 2.5 && std::fabs(x - (x < 0.5 ? 0.0 : x < 1.5 ? 1.0 : 2.0)) > bound[1] + 1.0e-9;
  };
  const auto compared = [&](const Copies& i, const Entry& e) {
    const Copies& j = distinct[e.image];
    if (j.low < i.high && j.low != i.low && !apart(i.low, j.low, shifts[e.shift])) join(i.low, j.low, shifts[e.shift]);
  };
  if (!windowed) {
    for (const Copies& i : distinct)
      for (const Entry& e : entries) compared(i, e);
  } else {
    // The entries counted into bins of their first coordinate (of 0 to 1),
    // each bin in the order of the entries: those from lo to hi lie in the
    // bins of lo to hi, bin_of growing with x.
    const std::size_t bins = std::clamp<std::size_t>(std::bit_ceil(entries.size()), 16, 4096);
    const auto bin_of = [bins](double x) {
      return x <= 0.0 ? std::size_t{0} : std::min(static_cast<std::size_t>(x * static_cast<double>(bins)), bins - 1);
    };
    // start[b]: the end of bin b in binned, then (the entries placed from
    // the last) its start.
    static thread_local std::vector<std::size_t> start;
    static thread_local std::vector<Entry> binned;
    start.assign(bins, 0);
    for (const Entry& e : entries) ++start[bin_of(e.u)];
    std::size_t end = 0;
    for (std::size_t& b : start) b = end += b;
    binned.resize(entries.size());
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) binned[--start[bin_of(e->u)]] = *e;
    const auto visit = [&](const Copies& i, double lo, double hi) {
      const std::size_t last = bin_of(hi);
      for (std::size_t b = bin_of(lo); b <= last; ++b) {
        const std::size_t stop = b + 1 < bins ? start[b + 1] : binned.size();
        for (std::size_t r = start[b]; r < stop; ++r)
          if (lo <= binned[r].u && binned[r].u <= hi) compared(i, binned[r]);
      }
    };
    for (const Copies& i : distinct) {
      const double u = cells[i.low][0];
      if (!std::isfinite(u)) continue;
      visit(i, u - w, u + w);
      if (u - w < 0.0) visit(i, u - w + 1.0, 1.0);
      if (u + w >= 1.0) visit(i, 0.0, u + w - 1.0);
    }
  }
  for (std::size_t m = 0; m < images.size(); ++m) first[m] = sets(m);
}

void close_image_places(std::span<const Vec3d> images, std::span<const Vec3d> cells, std::span<const Mat3i> rotations,
                        std::span<const Vec3> centring, const Vec3& rounding, const Vec3& rec_lengths,
                        std::span<const std::size_t> first, std::vector<std::size_t>& place) {
  place.resize(images.size());
  std::iota(place.begin(), place.end(), std::size_t{0});
  // Every image a set of its own (a point off every special position): each
  // its own place, no pair to compare.
  bool alone = first.size() == images.size();
  for (std::size_t m = 0; m < first.size() && alone; ++m) alone = first[m] == m;
  if (alone) return;
  static const Vec3 origin{};
  const std::span<const Vec3> shifts = centring.empty() ? std::span<const Vec3>(&origin, 1) : centring;
  Vec3d unit{};
  for (std::size_t j = 0; j < 3; ++j) {
    const double u = 2.0 * std::fabs(static_cast<double>(rounding[j]));
    unit[j] = std::isfinite(u) ? u : 0.0;
  }
  Vec3d noise{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double n = Site_Place_Distance * static_cast<double>(rec_lengths[i]);
    noise[i] = std::isfinite(n) ? n : 0.0;
  }
  const auto wrapped = [](double x) { return x - std::floor(x + 0.5); };
  // A move of the point by at most a unit of each coordinate moves the
  // difference of images m and n by at most sum_j |R_m - R_n|_ij u_j.
  const auto one_place = [&](std::size_t m, std::size_t n) {
    Vec3d bound{};
    for (std::size_t i = 0; i < 3; ++i) {
      bound[i] = noise[i];
      for (std::size_t j = 0; j < 3; ++j)
        bound[i] += static_cast<double>(std::abs(rotations[m][i][j] - rotations[n][i][j])) * unit[j];
    }
    for (const Vec3& c : shifts) {
      bool within = true;
      for (std::size_t i = 0; i < 3 && within; ++i)
        within = std::fabs(wrapped(images[n][i] - images[m][i] - static_cast<double>(c[i]))) <= bound[i];
      if (within) return true;
    }
    return false;
  };
  const bool null_shift = holds_null_shift(shifts);
  // One set of more than two copies of one point in the cell (a point on
  // its special position): one place, as the unions of copies below make it.
  if (null_shift && images.size() > 2 && first.size() == images.size() &&
      std::all_of(first.begin(), first.end(), [&first](std::size_t f) { return f == first[0]; }) &&
      copies_of_one(cells)) {
    place.assign(images.size(), 0);
    return;
  }
  const Lowest_Root places{place};
  // The images of each set together, in order: counted into place by the
  // first image of their set (an index of the images).
  static thread_local std::vector<std::size_t> order, start;  // reused: no allocation per call
  const std::size_t n = images.size();
  order.resize(n);
  if (first.size() == n && std::all_of(first.begin(), first.end(), [n](std::size_t f) { return f < n; })) {
    start.assign(n + 1, 0);
    for (const std::size_t f : first) ++start[f + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (std::size_t m = 0; m < n; ++m) order[start[first[m]]++] = m;
  } else {
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&first](std::size_t a, std::size_t b) { return first[a] < first[b]; });
  }
  // Images of one set a whole cell apart are one place; a set that this
  // makes one place (a point on its special position) has no pairs left to
  // compare.
  for (std::size_t s = 0; s < order.size();) {
    std::size_t e = s + 1;
    while (e < order.size() && first[order[e]] == first[order[s]]) ++e;
    if (null_shift && e - s > 2) {
      const std::span<const std::size_t> members(order.data() + s, e - s);
      unite_copies_in_cell(cells, members, places);
      if (places.one_set(members)) {
        s = e;
        continue;
      }
    }
    for (std::size_t b = s + 1; b < e; ++b)
      for (std::size_t a = s; a < b; ++a) {
        const std::size_t p = places(order[a]), q = places(order[b]);
        if (p != q && one_place(order[a], order[b])) place[std::max(p, q)] = std::min(p, q);
      }
    s = e;
  }
  for (std::size_t m = 0; m < images.size(); ++m) place[m] = places(m);
}

}  // namespace Orbit_Detail

namespace {

// The images, sets and places Get_Site_Images worked out last on this
// thread.
Site_Work& site_work() {
  static thread_local Site_Work work;  // reused: no allocation per call
  return work;
}

// The orbit of the point with one point per set or place (stand[m] == m),
// each by its first image, as the orbit without a cell gives it.
void orbit_of_sets(const Vec3& point, const Space_Group_Type& group, std::span<const std::size_t> stand,
                   std::vector<Vec3>& orbit, std::vector<int>* op_index) {
  Orbit_Detail::hold_one(orbit, point);
  if (op_index) Orbit_Detail::hold_one(*op_index, 1);
  for (std::size_t m = 1; m < stand.size(); ++m) {
    if (stand[m] != m) continue;
    orbit.push_back(Orbit_Detail::reduced(Apply_Sym_Oper(group.Sym_Ops[m], point)));
    if (op_index) op_index->push_back(static_cast<int>(m) + 1);
  }
}

}  // namespace

int Get_Site_Multiplicity(const Vec3& point, const Space_Group_Type& group) {
  if (group.Multiplicity < 2) return group.Num_Lattice_Points;
  static thread_local std::vector<Vec3> orbit;  // reused: no allocation per call
  const std::span<const Vec3> lattice = lattice_of(group);
  plain_orbit(point, group.Sym_Ops, group.Multiplicity, lattice.size(), lattice, orbit, nullptr);
  return static_cast<int>(orbit.size()) * group.Num_Lattice_Points;
}

float Get_Site_Multiplicity_Ratio(const Vec3& point, const Space_Group_Type& group) {
  return static_cast<float>(Get_Site_Multiplicity(point, group)) /
         static_cast<float>(group.Multiplicity);
}

void Get_Orbit(const Vec3& point, const Space_Group_Type& group, int& mult,
               std::vector<Vec3>& orbit, std::vector<int>* op_index, bool primitive,
               bool around_origin, bool no_reduction) {
  const std::span<const Vec3> centring = primitive ? lattice_of(group) : std::span<const Vec3>{};
  if (group.Multiplicity >= 2 && no_reduction) {
    Orbit_Detail::build_orbit(point, group.Sym_Ops, group.Multiplicity, false, centring, orbit, op_index, no_moment);
  } else if (group.Multiplicity >= 2) {
    plain_orbit(point, group.Sym_Ops, group.Multiplicity, lattice_of(group).size(), centring, orbit, op_index);
  } else {
    Orbit_Detail::hold_one(orbit, point);
    if (op_index) Orbit_Detail::hold_one(*op_index, 1);
  }
  if (around_origin)
    for (Vec3& p : orbit)
      for (float& v : p)
        if (v >= 0.5f) v -= 1.0f;
  mult = static_cast<int>(orbit.size());
}

void Get_Orbit(const Vec3& point, const Space_Group_Type& group, const TNVL_Crystal_Metrics::Cell_Type& cell,
               int& mult, std::vector<Vec3>& orbit, std::vector<int>* op_index, bool primitive,
               const Close_Image_Rule& rule) {
  if (!has_metric(cell)) {
    Get_Orbit(point, group, mult, orbit, op_index, primitive);
    return;
  }
  static thread_local Site_Work work;  // reused: no allocation per call
  const std::span<const Vec3> centring = primitive ? lattice_of(group) : std::span<const Vec3>{};
  const std::span<const Mat3i> rotations = compared_rotations(group, centring, rotations_held());
  close_orbit(point, group, cell, centring, rotations, work);
  if (rule.Places) close_places(rotations, cell, centring, rule.Rounding, work);
  orbit_of_sets(point, group,
                std::span<const std::size_t>(rule.Places ? work.place : work.first).first(work.images.size()), orbit,
                op_index);
  mult = static_cast<int>(orbit.size());
}

int Get_Site_Multiplicity(const Vec3& point, const Space_Group_Type& group,
                          const TNVL_Crystal_Metrics::Cell_Type& cell) {
  if (!has_metric(cell)) return Get_Site_Multiplicity(point, group);
  if (group.Multiplicity < 2) return group.Num_Lattice_Points;
  static thread_local Site_Work work;  // reused: no allocation per call
  const std::span<const Vec3> lattice = lattice_of(group);
  close_orbit(point, group, cell, lattice, compared_rotations(group, lattice, rotations_held()), work);
  return roots(work.first) * group.Num_Lattice_Points;
}

namespace {

// Get_Site_Images of a group of at least 2 operators in a cell with a
// metric, its lattice translations and compared rotations given.
Site_Images site_images(const Vec3& point, const Vec3& rounding, const Space_Group_Type& group,
                        const TNVL_Crystal_Metrics::Cell_Type& cell, std::span<const Vec3> lattice,
                        std::span<const Mat3i> rotations) {
  Site_Work& work = site_work();
  close_orbit(point, group, cell, lattice, rotations, work);
  close_places(rotations, cell, lattice, rounding, work);
  return {roots(work.first) * group.Num_Lattice_Points, roots(work.place) * group.Num_Lattice_Points};
}

}  // namespace

Site_Images Get_Site_Images(const Vec3& point, const Vec3& rounding, const Space_Group_Type& group,
                            const TNVL_Crystal_Metrics::Cell_Type& cell) {
  if (!has_metric(cell)) {
    const int m = Get_Site_Multiplicity(point, group);
    return {m, m};
  }
  if (group.Multiplicity < 2) return {group.Num_Lattice_Points, group.Num_Lattice_Points};
  const std::span<const Vec3> lattice = lattice_of(group);
  return site_images(point, rounding, group, cell, lattice, compared_rotations(group, lattice, rotations_held()));
}

int Site_Multiplicity(const Site_Images& images, float occupancy, float occupancy_rounding) {
  if (images.Places <= images.Sets || images.Sets < 1) return images.Sets;
  const double per_set = static_cast<double>(images.Places) / static_cast<double>(images.Sets);
  const double low = static_cast<double>(occupancy) - std::fabs(static_cast<double>(occupancy_rounding));
  // The margin: the single-precision rounding of thirds and sixths.
  return per_set * low > 1.0 + 1.0e-5 ? images.Sets : images.Places;
}

bool Is_Split_Site(const Site_Images& images, int mult) { return images.Places != images.Sets && mult == images.Places; }

// ----------------------------------------------------------------------------
// Site_Orbits
// ----------------------------------------------------------------------------

struct Site_Orbits::Entry {
  Site_Images images;
  bool have_sets = false, have_places = false;
  std::vector<Vec3> sets, places;
};

struct Site_Orbits::Table {
  using Key = std::array<std::uint32_t, 6>;  // the bits of the point and its rounding
  // The entries in the order met (a deque: what Orbit gives stays where it
  // is), found by their keys in one open-addressed index: no allocation per
  // entry, as the nodes of a map would need.
  std::deque<Entry> entries;
  TNVL_Math::Bits_Table<6> index;  // key -> its entry in entries
  // Under a group of one operator every point has the images of its
  // lattice points, whatever the cell: nothing to work out or keep.
  bool one_operator = false;
  Site_Images lattice_points;
  // What the images of every point share, worked out for the first of them:
  // whether they are compared in the metric of the cell (else as without a
  // cell), the lattice translations and the rotations compared.
  bool ready = false, in_metric = false;
  std::span<const Vec3> lattice;
  std::vector<Mat3i> rotations;

  // The entry of the key, and whether it was made now.
  std::pair<Entry&, bool> find_or_add(const Key& key) {
    const auto [at, fresh] = index.Try_Emplace(key, entries.size());
    if (fresh) entries.emplace_back();
    return {entries[at], fresh};
  }
};

Site_Orbits::Site_Orbits(const Space_Group_Type& group, const TNVL_Crystal_Metrics::Cell_Type& cell)
    : group_(group), cell_(cell), table_(std::make_unique<Table>()) {
  table_->one_operator = group.Multiplicity < 2;
  table_->lattice_points = {group.Num_Lattice_Points, group.Num_Lattice_Points};
}

Site_Orbits::~Site_Orbits() = default;

Site_Orbits::Entry& Site_Orbits::Find(const Vec3& point, const Vec3& rounding, bool* made) {
  Table& t = *table_;
  const auto [entry, fresh] = t.find_or_add(TNVL_Math::Bits_Of(std::array<Vec3, 2>{point, rounding}));
  if (fresh && !t.ready) {
    t.ready = true;
    t.in_metric = group_.Multiplicity >= 2 && has_metric(cell_);
    if (t.in_metric) {
      t.lattice = lattice_of(group_);
      compared_rotations(group_, t.lattice, t.rotations);
    }
  }
  if (fresh)
    entry.images = t.in_metric ? site_images(point, rounding, group_, cell_, t.lattice, t.rotations)
                               : Get_Site_Images(point, rounding, group_, cell_);
  if (made) *made = fresh;
  return entry;
}

const Site_Images& Site_Orbits::Images(const Vec3& point, const Vec3& rounding) {
  return table_->one_operator ? table_->lattice_points : Find(point, rounding).images;
}

const std::vector<Vec3>& Site_Orbits::Orbit(const Vec3& point, const Vec3& rounding, int mult) {
  bool made = false;
  Entry& e = Find(point, rounding, &made);
  const bool split = Is_Split_Site(e.images, mult);
  std::vector<Vec3>& orbit = split ? e.places : e.sets;
  bool& have = split ? e.have_places : e.have_sets;
  if (have) return orbit;
  if (made && table_->in_metric && table_->lattice.empty()) {
    // Without centring vectors the images, sets and places Get_Site_Images
    // just worked out for the entry are those Get_Orbit would work out
    // again (every operator, the null shift alone, the same rounding).
    const Site_Work& work = site_work();
    orbit_of_sets(point, group_, std::span<const std::size_t>(split ? work.place : work.first).first(work.images.size()),
                  orbit, nullptr);
  } else {
    int m = 0;
    Get_Orbit(point, group_, cell_, m, orbit, nullptr, false, Close_Image_Rule{rounding, split});
  }
  have = true;
  return orbit;
}

void Get_Suborbits(const Vec3& point, const Space_Group_Type& group, std::span<const int> op_list,
                   int& mult, std::vector<Vec3>& orbit, std::vector<int>& suborbit,
                   bool conventional, bool no_reduction) {
  const std::span<const Vec3> lattice =
      conventional ? std::span<const Vec3>{} : lattice_of(group);
  if (group.Multiplicity >= 2) {
    Orbit_Detail::build_orbit(point, group.Sym_Ops, group.Multiplicity, !no_reduction, lattice,
                              orbit, nullptr, no_moment);
  } else {
    orbit.assign(1, point);
  }
  mult = static_cast<int>(orbit.size());
  if (suborbit.size() < orbit.size()) suborbit.resize(orbit.size());
  std::fill(suborbit.begin(), suborbit.end(), 0);

  const int listed = std::min<int>(static_cast<int>(op_list.size()), group.Multiplicity);
  int u = 0;
  for (int i = 0; i < mult; ++i) {
    if (suborbit[i] != 0) continue;
    ++u;
    for (int e = 0; e < listed && op_list[e] != 0; ++e) {
      const int k = op_list[e];
      if (k < 1 || k > static_cast<int>(group.Sym_Ops.size())) continue;
      Vec3 image = Apply_Sym_Oper(group.Sym_Ops[k - 1], orbit[i]);
      if (!no_reduction) image = Orbit_Detail::reduced(image);
      for (int j = 0; j < mult; ++j) {
        if (suborbit[j] != 0) continue;
        const Vec3 d{orbit[j][0] - image[0], orbit[j][1] - image[1], orbit[j][2] - image[2]};
        if (Orbit_Detail::lattice_vector(d, lattice, Orbit_Tolerance)) {
          suborbit[j] = u;
          break;
        }
      }
    }
  }
}

bool Is_Point_In_List(const Vec3& point, std::span<const Vec3> list, int num_entries, int& index) {
  using TNVL_Math_General::Is_Integer_Valued;
  index = 0;
  if (Is_Integer_Valued(std::span<const float>(point))) return true;
  const int n = std::min<int>(num_entries, static_cast<int>(list.size()));
  for (int m = 0; m < n; ++m) {
    const Vec3 d{list[m][0] - point[0], list[m][1] - point[1], list[m][2] - point[2]};
    if (Is_Integer_Valued(std::span<const float>(d))) {
      index = m + 1;
      return true;
    }
  }
  return false;
}

}  // namespace TNVL_Crystallographic_Symmetry
