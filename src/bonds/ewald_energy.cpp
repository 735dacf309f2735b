// Ewald lattice energy of a crystal of point charges: a real-space sum
// damped by erfc, a reciprocal-space sum, the self term and, for a charged
// cell, the neutralising background.
//
// The arithmetic follows one fixed order, with the stored arrays in single
// precision and the long sums in double, so that the energy of a set of
// charges has the same bits whoever computes it. The geometry (pair sums,
// reciprocal vectors, damping factors, phases) is computed once and reused
// for every set of charges. Two exact symmetries halve the work without
// changing a bit: the term of the pair (j, i) at the image -m is the term of
// (i, j) at m (every operand is negated exactly), so S(j, i) is the sum of
// the terms of S(i, j) taken in the reverse order; and the reciprocal
// vectors come in pairs G, -G whose terms are equal, the list being
// symmetric about its middle.
//
// More shortcuts save work and keep every bit. Only the images that can
// come within the cut-off are visited: in a small cell, for each row of
// images the range of indices whose distance may reach it is solved for; in
// a larger one the images are found through bins of space, and the pairs
// without an image within reach are never visited; either way with a margin
// far above the rounding, the images left out being ones the full box would
// have passed over. The real-space sums are kept by rows, for the pairs that
// have a term. And the damped term of a distance, and the cosine and sine of
// a phase, are functions of one number: each is computed once per distinct
// value (the same bits) and looked up after, which in a crystal, where the
// same distances and phases recur, saves most of the calls.
//
// One part departs from the bits of that plain sum: past a small geometry
// the cosines and sines of the phases are not tabulated but the structure
// factors are built from products of per-axis factors, the exponentials of
// the exact phases of the positions (see Accumulate_Structure_Factors), at a
// cost of points times vectors instead of that many sines and cosines for
// each set of charges.
//
// Where the caller vouches that a symmetry maps the charges onto themselves
// (Row_Weight), only the real-space rows of one point of each set of
// equivalent points are summed, each counted for its set; in a large cell
// the rows of the triangle are summed by the threads at once. Neither
// changes a sum with the count of threads.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <omp.h>
#include <sys/mman.h>

#include "bonds/bvs_energy_calc.h"
#include "bonds/ewald_measure.h"

namespace TNVL_BVS_Energy_Calc {

namespace {

constexpr double Half_K = 7.199819885;            // k / 2, k = 14.39963977 eV angstrom
constexpr double Coulomb_K = 14.39963977;
constexpr double Sqrt_Pi = 1.7724538509055159;
constexpr double Two_Pi_K = 90.47560503154284;
using Ewald_Detail::Pi;
using Ewald_Detail::Two_Pi;

// Charge values grouped at most: charges with more values are summed point
// by point.
constexpr std::size_t Max_Charge_Classes = 8;
// Vectors whose structure factors are accumulated together, point by point:
// an eighth of the vectors, from 512 to 16384 (the sums of a class then take
// up to 256 KiB, within a core's own cache). Each block reads every point's
// axis factors once, so that larger blocks keep a large cell's points
// (kilobytes of factors each) from being read from memory again for every
// few thousand vectors, while a cell of many vectors still gets a block for
// each of eight threads. The partition does not change a sum.
constexpr std::size_t Least_Vector_Block = 512;
constexpr std::size_t Most_Vector_Block = 16384;
// Points times vectors from which the blocks are shared among threads.
constexpr std::size_t Parallel_Entries = std::size_t{1} << 18;

struct Lattice_Frame {
  std::array<Vec3, 3> a;     // Cartesian cell edges
  std::array<Vec3, 3> b;     // reciprocal vectors (with the 2 pi)
  std::array<double, 3> spacing{};  // between the lattice planes of each pair of edges
  std::array<int, 3> real_reps{};
  std::array<int, 3> recip_reps{};
  double volume = 0.0;
};

Lattice_Frame Frame_Of(const Ewald_Detail::Lattice_Measure& m, float volume) {
  Lattice_Frame f;
  f.volume = static_cast<double>(volume);
  f.a = m.a;
  f.b = m.b;
  f.spacing = m.spacing;
  for (int i = 0; i < 3; ++i) {
    f.real_reps[i] = static_cast<int>(std::trunc(m.real_reach[i])) + 1;
    f.recip_reps[i] = static_cast<int>(std::trunc(m.recip_reach[i])) + 1;
  }
  return f;
}

// Values of a function of one number, keyed by the bits of that number: a
// value is computed the first time its argument is met and read back after,
// so each result has exactly the bits of a direct call. Open addressing with
// linear probing. The storage stays with the thread from call to call (fresh
// pages cost more than the sums they serve); a slot belongs to the current
// use when it carries the use's stamp, so starting a use clears nothing.
// Past Most_Entries values (where the arguments hardly recur, as in a large
// cell of rounded positions) a value is computed and not kept: the table
// stays within the caches.
template <class Key, class Value>
class Exact_Memo {
 public:
  static constexpr std::size_t Most_Entries = std::size_t{1} << 16;

  // Empties the table for a use that will meet about `expected` arguments.
  void Start(std::size_t expected) {
    std::size_t size = 64;
    while (size < 2 * expected) size *= 2;
    if (++stamp_ == 0 || size > slots_.size()) {
      Allocate(std::max(size, slots_.size()));
    } else {
      used_ = 0;
    }
  }

  // How many values the current use keeps.
  std::size_t Used() const { return used_; }

  template <class Compute>
  Value Get(Key key, Compute compute) {
    std::size_t at = Slot_Of(key);
    while (slots_[at].stamp == stamp_) {
      if (slots_[at].key == key) return slots_[at].value;
      at = (at + 1) & mask_;
    }
    const Value value = compute();
    if (used_ >= Most_Entries) return value;
    slots_[at] = {key, stamp_, value};
    if (2 * ++used_ > slots_.size()) Grow();
    return value;
  }

 private:
  // Key, stamp and value side by side: a look-up reads one place.
  struct Slot {
    Key key;
    std::uint32_t stamp;
    Value value;
  };

  std::size_t Slot_Of(Key key) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void Allocate(std::size_t size) {
    slots_.assign(size, Slot{Key{}, 0, Value{}});
    stamp_ = 1;
    used_ = 0;
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
  }

  // Twice the room, the entries of the current use kept.
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::uint32_t live = stamp_;
    Allocate(2 * old.size());
    for (const Slot& e : old) {
      if (e.stamp != live) continue;
      std::size_t at = Slot_Of(e.key);
      while (slots_[at].stamp == stamp_) at = (at + 1) & mask_;
      slots_[at] = {e.key, stamp_, e.value};
      ++used_;
    }
  }

  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 0;
  std::size_t used_ = 0;
  std::size_t mask_ = 0;
  int shift_ = 0;
};

inline double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Floor and ceiling of a finite value within the range of int.
inline int Floor_Int(double x) {
  const int k = static_cast<int>(x);
  return static_cast<double>(k) > x ? k - 1 : k;
}
inline int Ceil_Int(double x) {
  const int k = static_cast<int>(x);
  return static_cast<double>(k) < x ? k + 1 : k;
}
// The same, the value first cut to [lo, hi].
inline int Floor_Within(double x, int lo, int hi) {
  return Floor_Int(std::clamp(x, static_cast<double>(lo), static_cast<double>(hi)));
}
inline int Ceil_Within(double x, int lo, int hi) {
  return Ceil_Int(std::clamp(x, static_cast<double>(lo), static_cast<double>(hi)));
}

// The indices -reps..reps of an axis of a box, with the bounds that
// Between_Roots cuts a place to, in double.
struct Axis_Indices {
  explicit Axis_Indices(int r)
      : reps(r), low(-static_cast<double>(r)), high(static_cast<double>(r)), shift(static_cast<double>(r) + 2.0) {}
  int reps;
  double low, high;
  double shift;  // reps + 2: a place cut to the box, and one past it, is positive once shifted by it
};

struct Index_Range {
  int lo, hi;
};

// The indices m of the axis where A m^2 + 2 B m + C <= 0 can hold (A > 0,
// inv_a = 1 / A): those between the roots; lo > hi when there are none. A
// range whose coefficients are not finite is the whole axis. The places of
// the roots are cut to the box (and one past it), shifted to positive values
// and truncated: the rounding of the shift can only take in one index more at
// either end, never one less, and the bounds this serves have a margin far
// above that rounding, so the terms found are the same.
inline Index_Range Between_Roots(double inv_a, double b, double c, const Axis_Indices& axis) {
  constexpr double largest = std::numeric_limits<double>::max();
  const double disc = b * b - c / inv_a;
  if (!(disc >= 0.0 && disc <= largest)) {
    if (disc < 0.0 && disc >= -largest) return {axis.reps + 1, axis.reps};  // no root
    return {-axis.reps, axis.reps};
  }
  const double root = std::sqrt(disc);
  // A place that is not a number takes the end of the axis.
  const double first = std::min(std::max(axis.low, (-b - root) * inv_a), axis.high + 1.0);
  const double last = std::max(std::min(axis.high, (-b + root) * inv_a), axis.low - 1.0);
  const int shift = axis.reps + 2;
  return {shift - static_cast<int>(axis.shift - first), static_cast<int>(last + axis.shift) - shift};
}

// A list written through a pointer: room for a whole row of entries is
// made at once, so that the loop that fills the row checks no capacity.
template <class T>
class Growing_List {
 public:
  void Clear() { size_ = 0; }
  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  const T* Data() const { return store_.data(); }
  const T* begin() const { return store_.data(); }
  const T* end() const { return store_.data() + size_; }
  // The place of the next entry, with room for `more`.
  T* Room(std::size_t more) {
    if (store_.size() - size_ < more) store_.resize(std::max(2 * store_.size(), size_ + more));
    return store_.data() + size_;
  }
  // The list ends before `end`, a place within the room made.
  void End_At(const T* end) { size_ = static_cast<std::size_t>(end - store_.data()); }
  void Push(const T& entry) {
    *Room(1) = entry;
    ++size_;
  }

 private:
  std::vector<T> store_;
  std::size_t size_ = 0;
};

// The damped terms erfc(alpha r) / r of one alpha by the bits of r^2,
// each computed once (the same bits as a direct call). They stay with the
// thread from structure to structure, as the forms and supercells of a
// structure meet the same distances again: an exact memo for the bounded
// rows, and for the bins, whose distances recur less, one entry per slot (a
// later distance takes the slot over), a table that stays in the caches.
class Damped_Terms {
 public:
  // The terms of the calling thread for alpha. Those kept are dropped for
  // another alpha, or once the memo holds more than Most_Kept.
  static Damped_Terms& Of_Thread(double alpha) {
    thread_local Damped_Terms terms;
    if (!terms.started_ || std::bit_cast<std::uint64_t>(alpha) != std::bit_cast<std::uint64_t>(terms.alpha_) ||
        terms.exact_.Used() > Most_Kept) {
      terms.exact_.Start(256);
      std::fill(terms.recent_.begin(), terms.recent_.end(), Slot{});
      terms.alpha_ = alpha;
      terms.started_ = true;
    }
    return terms;
  }

  // Room for the terms of a binned cell.
  void Keep_Recent() {
    if (recent_.empty()) recent_.assign(Recent_Slots, Slot{});
  }

  double Exact(double rr) {
    auto term = [this, rr] { return Direct(rr); };
    return std::isfinite(rr) ? exact_.Get(std::bit_cast<std::uint64_t>(rr), term) : term();
  }

  // The same for a distance within the cut-off of a binned cell (after
  // Keep_Recent).
  double Recent(double rr) {
    const std::uint64_t key = std::bit_cast<std::uint64_t>(rr);
    Slot& slot = recent_[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 51)];
    if (slot.key != key) slot = {key, Direct(rr)};
    return slot.value;
  }

 private:
  static constexpr std::size_t Most_Kept = std::size_t{1} << 13;
  static constexpr std::size_t Recent_Slots = std::size_t{1} << 13;
  struct Slot {
    std::uint64_t key = ~std::uint64_t{0};  // the bits of no distance within the cut-off
    double value = 0.0;
  };

  double Direct(double rr) const {
    const double dist = std::sqrt(rr);
    return std::erfc(alpha_ * dist) / dist;
  }

  Exact_Memo<std::uint64_t, double> exact_;
  std::vector<Slot> recent_;
  double alpha_ = 0.0;
  bool started_ = false;
};

// Whether the cell is within an eighth of the sphere of reach of the real
// cut-off: its pairs are summed over bounded rows of images, not through
// bins.
bool Small_Cell(double volume, const Ewald_Parameters& p) {
  const double reach = p.Real_Cutoff + 1.0e-3;
  return volume <= 4.0 / 3.0 * Pi * reach * reach * reach / 8.0;
}

// The real-space pair sums S(i, j) = sum over the images R of erfc(alpha r)/r
// within the cut-off, the zero image of a charge with itself left out.
//
// Images are visited in the order m1, m2, m3 (m3 fastest) over the box of
// +-real_reps. An index is passed over where the image cannot come within
// the cut-off plus 0.001 angstrom: m1 where the plane of the images of that
// m1 is farther (|t_1 + m1| times the spacing of the planes of a2 and a3,
// t_1 = (d . b_1) / 2 pi); m2 where the line of the images of that m1 and m2
// is farther; m3 where the image itself is. The bounds take the images at
// the exact multiples of the edges; the images summed are formed from
// single-precision products m a, which differ from those by a few 1e-6
// angstrom at most, far below the margin. So the terms kept, and their
// order, are those of the full box.
//
// In a cell larger than an eighth of the sphere of reach, where a pair has
// few images within reach (and in a large cell most pairs none), the images
// are found through bins instead: the images of the points that can come
// within reach of some point (their fractional coordinates within the
// points' range widened by the reach across each pair of lattice planes,
// and 0.01 angstrom more) are put into cubic bins of Cartesian space; each point
// visits the bins within reach of it and collects the images there within
// reach (by positions that differ from the summed ones by far less than the
// margin), which are then summed by partner in box order. Points whose
// position is not finite are paired with every point over the bounded rows.
class Pair_Sum_Builder {
 public:
  // `shared_pairs`: at most how many pairs the rows will sum.
  Pair_Sum_Builder(const Lattice_Frame& f, const std::vector<float>& cart,
                   std::span<const Vec3> positions, const Ewald_Parameters& p,
                   Damped_Terms& term_of, std::size_t shared_pairs)
      : f_(f), cart_(cart), n_(positions.size()), term_of_(&term_of), alpha_(p.Alpha),
        cut2_(p.Real_Cutoff * p.Real_Cutoff), reach_(p.Real_Cutoff + 1.0e-3),
        axis_{Axis_Indices(f.real_reps[0]), Axis_Indices(f.real_reps[1]), Axis_Indices(f.real_reps[2])} {
    // The same reach as Small_Cell's.
    const std::array<int, 3>& r = f.real_reps;
    for (std::size_t k = 0; k < 3; ++k)
      for (int m = -r[k]; m <= r[k]; ++m) {
        const float fm = static_cast<float>(m);
        for (std::size_t c = 0; c < 3; ++c) shift_[k].push_back(static_cast<double>(fm * f.a[k][c]));
      }
    // The metric of a2 and a3: |q + m2 a2 + m3 a3|^2 as a quadratic in m3,
    // and its minimum over m3 as a quadratic in m2.
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c = 0; c < 3; ++c) a_[k][c] = static_cast<double>(f.a[k][c]);
    a22_ = Dot(a_[1], a_[1]);
    a23_ = Dot(a_[1], a_[2]);
    const double a33 = Dot(a_[2], a_[2]);
    inv33_ = 1.0 / a33;
    inv_across_ = 1.0 / (a22_ - a23_ * a23_ * inv33_);
    a33_ = a33;
    drift_ = -a23_ * inv33_;
    spread_ = (a23_ * a23_ - a33 * a22_) * inv33_ * inv33_;
    plane_reach_ = reach_ / f.spacing[0];

    finite_.assign(n_, true);
    for (std::size_t j = 0; j < n_; ++j)
      for (std::size_t c = 0; c < 3; ++c)
        if (!std::isfinite(positions[j][c]) || !std::isfinite(cart[3 * j + c])) finite_[j] = false;
    for (std::size_t j = 0; j < n_; ++j)
      if (!finite_[j]) not_finite_.push_back(j);
    stamp_.assign(n_, 0);
    binned_ = !Small_Cell(f.volume, p);
    if (!binned_ && n_ <= Most_Shared_Points) {
      std::size_t room = 64;
      while (room < 2 * shared_pairs) room *= 2;
      sums_of_.assign(room, Sum_Slot{});
    }
    if (binned_) {
      term_of_->Keep_Recent();
      found_bits_.assign(n_ / 64 + 1, 0);
      slot_.assign(n_, 0);
      first_.assign(n_, 0);
      Bin_Images(positions);
    }
  }

  // A copy of the builder (the same bins) takes its damped terms from the
  // tables of the thread that uses it. The terms have the same bits from
  // any table.
  void Use_Thread_Terms() {
    term_of_ = &Damped_Terms::Of_Thread(alpha_);
    if (binned_) term_of_->Keep_Recent();
  }
  bool Binned() const { return binned_; }

  // The sums of the pairs (i, j) with j >= from that have a term: S(i, j)
  // and S(j, i) to put, partners in increasing order. With from = i the
  // rows build the triangle of the pairs; with from = 0 a whole row. The
  // sum S(i, j) has the same bits either way: the terms of (i, j) at m are
  // those of (j, i) at -m.
  template <class Put>
  void Row(std::size_t i, std::size_t from, Put put) {
    auto sums = [&](std::size_t j) {
      if (terms_.Empty()) return;
      const auto [forward, backward] = Forward_Backward();
      put(j, forward, backward);
    };
    if (!sums_of_.empty()) {
      // The terms of a pair are a function of the bits of the difference of
      // its Cartesian positions alone (and of whether it is a point with
      // itself), so pairs that share those bits share their sums: each such
      // difference is summed once. In a small cell every point with itself
      // and the translated pairs of a supercell repeat.
      for (std::size_t j = from; j < n_; ++j) {
        const Difference_Key key{std::bit_cast<std::uint32_t>(cart_[3 * j] - cart_[3 * i]),
                                 std::bit_cast<std::uint32_t>(cart_[3 * j + 1] - cart_[3 * i + 1]),
                                 std::bit_cast<std::uint32_t>(cart_[3 * j + 2] - cart_[3 * i + 2]), i == j};
        Pair_Result& sum = Sums_Of(key);
        if (!sum.known) {
          // The opposite difference has the terms in the reverse order: its
          // sums, swapped, where it has been summed.
          if (const Pair_Result* opposite = Opposite_Sums(key)) {
            sum = {true, opposite->any, opposite->backward, opposite->forward};
          } else {
            Pair_Terms(i, j);
            sum.known = true;
            sum.any = !terms_.Empty();
            if (sum.any) std::tie(sum.forward, sum.backward) = Forward_Backward();
          }
        }
        if (sum.any) put(j, sum.forward, sum.backward);
      }
      return;
    }
    if (!binned_ || !finite_[i]) {
      for (std::size_t j = from; j < n_; ++j) {
        Pair_Terms(i, j);
        sums(j);
      }
      return;
    }
    Collect_Images(i, from);
    // The images by partner (a counting sort over the partners found, in
    // increasing order: the set bits of the row's words), each partner's in
    // box order.
    partners_.clear();
    for (std::size_t w = words_[0]; w <= words_[1]; ++w) {
      for (std::uint64_t bits = found_bits_[w]; bits != 0; bits &= bits - 1)
        partners_.push_back(64 * w + static_cast<std::size_t>(std::countr_zero(bits)));
      found_bits_[w] = 0;
    }
    std::size_t place = 0;
    for (std::size_t j : partners_) {
      first_[j] = place;
      place += slot_[j];
      slot_[j] = first_[j];
    }
    ordered_.resize(found_.Size());
    for (const Found& im : found_) ordered_[slot_[static_cast<std::size_t>(im.point)]++] = im;
    // The points whose position is not finite (in no bin) take their turn
    // among the partners found, in increasing order.
    auto not_finite = std::lower_bound(not_finite_.begin(), not_finite_.end(), from);
    auto bounded_rows_before = [&](std::size_t limit) {
      for (; not_finite != not_finite_.end() && *not_finite < limit; ++not_finite) {
        Pair_Terms(i, *not_finite);
        sums(*not_finite);
      }
    };
    for (std::size_t j : partners_) {
      bounded_rows_before(j);
      const auto begin = ordered_.begin() + static_cast<std::ptrdiff_t>(first_[j]);
      const auto end = ordered_.begin() + static_cast<std::ptrdiff_t>(slot_[j]);
      if (end - begin == 1) {
        // The one term: both sums are its value.
        const float sum = static_cast<float>(static_cast<double>(0.0f) + Binned_Term(begin->rr));
        put(j, sum, sum);
        continue;
      }
      // Insertion sort: a partner has few images within reach.
      for (auto a = begin + 1; a < end; ++a)
        for (auto b = a; b != begin && (b - 1)->order > b->order; --b) std::iter_swap(b - 1, b);
      terms_.Clear();
      for (auto im = begin; im != end; ++im) terms_.Push(Binned_Term(im->rr));
      sums(j);
    }
    bounded_rows_before(n_);
  }

 private:
  struct Image {
    int point;
    std::array<int, 3> m;         // image indices plus real_reps
    std::array<double, 3> where;  // Cartesian position, for the bins
  };
  // An image within the cut-off.
  struct Found {
    int point;
    int order;  // the image's place in the box order
    double rr;  // squared distance, formed as the bounded rows form it
  };

  // The sums of terms_ in box order and in reverse.
  std::pair<float, float> Forward_Backward() const {
    const double* t = terms_.Data();
    const std::size_t count = terms_.Size();
    float forward = 0.0f, backward = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
      forward = static_cast<float>(static_cast<double>(forward) + t[k]);
      backward = static_cast<float>(static_cast<double>(backward) + t[count - 1 - k]);
    }
    return {forward, backward};
  }

  // The bits of a difference of single-precision positions, and whether the
  // pair is a point with itself.
  struct Difference_Key {
    std::uint32_t x, y, z;
    bool self;
    bool operator==(const Difference_Key&) const = default;
  };
  // The widening of the range of the images put into bins, angstrom.
  static constexpr double Bin_Margin = 0.01;
  // Up to this many points the sums of the pairs of a small cell are shared
  // through a table with room for every pair.
  static constexpr std::size_t Most_Shared_Points = 512;
  struct Pair_Result {
    bool known = false;  // summed
    bool any = false;    // the pair has a term
    float forward = 0.0f, backward = 0.0f;
  };
  struct Sum_Slot {
    Difference_Key key{};
    Pair_Result result;
  };

  // The slot of a difference in the table of sums, or the free one where it
  // goes (open addressing with linear probing, at most half full: it has
  // room for every pair).
  Sum_Slot& Slot_Of(const Difference_Key& k) {
    std::uint64_t h = (static_cast<std::uint64_t>(k.x) << 32 | k.y) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::uint64_t>(k.z) << 1 | static_cast<std::uint64_t>(k.self)) * 0xC2B2AE3D27D4EB4Full;
    std::size_t at = static_cast<std::size_t>(h ^ (h >> 29)) & (sums_of_.size() - 1);
    while (sums_of_[at].result.known && !(sums_of_[at].key == k)) at = (at + 1) & (sums_of_.size() - 1);
    return sums_of_[at];
  }

  // The entry of a difference in the table of sums.
  Pair_Result& Sums_Of(const Difference_Key& k) {
    Sum_Slot& slot = Slot_Of(k);
    slot.key = k;
    return slot.result;
  }

  // The sums of the opposite of a finite difference of two points, if
  // summed: every operand of its terms is negated exactly, so they are the
  // terms of the difference in the reverse order. (A point with itself has
  // the same terms both ways.)
  const Pair_Result* Opposite_Sums(const Difference_Key& k) {
    constexpr std::uint32_t sign = 0x80000000u, exponent = 0x7F800000u;
    if (k.self || (k.x & exponent) == exponent || (k.y & exponent) == exponent || (k.z & exponent) == exponent)
      return nullptr;
    const Sum_Slot& slot = Slot_Of({k.x ^ sign, k.y ^ sign, k.z ^ sign, false});
    return slot.result.known ? &slot.result : nullptr;
  }

  // The images of the partners j >= from within the cut-off of i (but i's
  // own zero image), into found_, with their count per partner in slot_
  // (the partners of this row stamped, and marked in found_bits_).
  void Collect_Images(std::size_t i, std::size_t from) {
    ++row_stamp_;
    found_.Clear();
    words_ = {std::numeric_limits<std::size_t>::max(), 0};
    if (!bins_ || bins_->near.empty()) return;
    const std::vector<Near_Image>& near = bins_->near;
    const std::vector<std::size_t>& bin_start = bins_->start;
    const std::array<double, 3> x = {static_cast<double>(cart_[3 * i]), static_cast<double>(cart_[3 * i + 1]),
                                     static_cast<double>(cart_[3 * i + 2])};
    const float xf[3] = {cart_[3 * i], cart_[3 * i + 1], cart_[3 * i + 2]};
    const double reach2 = reach_ * reach_;
    const float look2 = bins_->look2;
    candidates_.resize(bins_->most_in_row);
    const double cut2 = cut2_;
    const double* const shift0 = shift_[0].data();
    const double* const shift1 = shift_[1].data();
    const double* const shift2 = shift_[2].data();
    const int itself = Box_Order(f_.real_reps);  // the zero image
    // The bins within reach of the point, by the gap between the point and
    // each slab of bins along each axis.
    std::array<std::array<int, 2>, 3> range;
    for (std::size_t c = 0; c < 3; ++c) {
      const double u = (x[c] - origin_[c]) / width_;
      range[c] = {Floor_Within(u - reach_ / width_, 0, dims_[c] - 1),
                  Floor_Within(u + reach_ / width_, 0, dims_[c] - 1)};
      gap_[c].clear();
      for (int b = range[c][0]; b <= range[c][1]; ++b) {
        const double lo = origin_[c] + b * width_;
        const double g = std::max({0.0, lo - x[c], x[c] - (lo + width_)});
        gap_[c].push_back(g * g);
      }
    }
    const std::size_t* const starts = bin_start.data();
    const Near_Image* const images = near.data();
    std::size_t* const candidates = candidates_.data();
    const int first2 = range[2][0];
    const double* const gap2 = gap_[2].data() - first2;  // the gap of the slab b2 at gap2[b2]
    for (int b0 = range[0][0]; b0 <= range[0][1]; ++b0) {
      const double g0 = gap_[0][static_cast<std::size_t>(b0 - range[0][0])];
      if (g0 > reach2) continue;
      for (int b1 = range[1][0]; b1 <= range[1][1]; ++b1) {
        const double g1 = g0 + gap_[1][static_cast<std::size_t>(b1 - range[1][0])];
        if (g1 > reach2) continue;
        // The bins of the row within reach: the gaps fall to the slab of
        // the point and rise after it, so those are a run of the row, and
        // their images are side by side in the list.
        int lo = first2, hi = range[2][1];
        while (lo <= hi && g1 + gap2[lo] > reach2) ++lo;
        while (hi > lo && g1 + gap2[hi] > reach2) --hi;
        if (lo > hi) continue;
        const std::size_t row = (static_cast<std::size_t>(b0) * static_cast<std::size_t>(dims_[1]) +
                                 static_cast<std::size_t>(b1)) * static_cast<std::size_t>(dims_[2]);
        // A bin's images are in increasing order of their points: those
        // of the partners from `from` on are its last ones. They are first
        // looked at by their single-precision places, without a branch
        // on each, within a reach widened by many times the rounding of
        // those places: no image within the cut-off is passed over.
        std::size_t kept = 0;
        std::size_t end = starts[row + static_cast<std::size_t>(hi) + 1];
        for (int b2 = hi; b2 >= lo; --b2) {
          const std::size_t begin = starts[row + static_cast<std::size_t>(b2)];
          for (std::size_t e = end; e-- > begin;) {
            const Near_Image& im = images[e];
            if (static_cast<std::size_t>(im.point) < from) break;
            const float dx = im.x - xf[0], dy = im.y - xf[1], dz = im.z - xf[2];
            candidates[kept] = e;
            kept += static_cast<std::size_t>(dx * dx + dy * dy + dz * dz <= look2);
          }
          end = begin;
        }
        Found* out = found_.Room(kept);
        for (std::size_t k = 0; k < kept; ++k) {
          const Near_Image& im = images[candidates[k]];
          const std::size_t j = static_cast<std::size_t>(im.point);
          if (j == i && im.order == itself) continue;  // the point itself
          // The squared length of the image, formed as the bounded rows
          // form it.
          const double* s1 = shift0 + 3 * im.m[0];
          const double* s2 = shift1 + 3 * im.m[1];
          const double* s3 = shift2 + 3 * im.m[2];
          const double vx = ((static_cast<double>(im.at[0] - xf[0]) + s1[0]) + s2[0]) + s3[0];
          const double vy = ((static_cast<double>(im.at[1] - xf[1]) + s1[1]) + s2[1]) + s3[1];
          const double vz = ((static_cast<double>(im.at[2] - xf[2]) + s1[2]) + s2[2]) + s3[2];
          const double rr = vx * vx + vy * vy + vz * vz;
          if (!(rr <= cut2)) continue;
          if (stamp_[j] != row_stamp_) {
            stamp_[j] = row_stamp_;
            slot_[j] = 0;
            found_bits_[j / 64] |= std::uint64_t{1} << (j % 64);
            words_ = {std::min(words_[0], j / 64), std::max(words_[1], j / 64)};
          }
          ++slot_[j];
          *out++ = {im.point, im.order, rr};
        }
        found_.End_At(out);
      }
    }
  }

  // The product m a of the axis, m an index plus real_reps.
  const double* Shift(std::size_t axis, int m) const { return shift_[axis].data() + 3 * static_cast<std::size_t>(m); }

  // The place of the image of indices m (plus real_reps) in the box order.
  int Box_Order(const std::array<int, 3>& m) const {
    return (m[0] * (2 * f_.real_reps[1] + 1) + m[1]) * (2 * f_.real_reps[2] + 1) + m[2];
  }

  double Term(double rr) { return term_of_->Exact(rr); }
  double Binned_Term(double rr) { return term_of_->Recent(rr); }

  // The terms of the pair (i, j) in box order, into terms_.
  void Pair_Terms(std::size_t i, std::size_t j) {
    const int r0 = f_.real_reps[0], r1 = f_.real_reps[1], r2 = f_.real_reps[2];
    terms_.Clear();
    const double d[3] = {static_cast<double>(cart_[3 * j] - cart_[3 * i]),
                         static_cast<double>(cart_[3 * j + 1] - cart_[3 * i + 1]),
                         static_cast<double>(cart_[3 * j + 2] - cart_[3 * i + 2])};
    const double t = (d[0] * static_cast<double>(f_.b[0][0]) + d[1] * static_cast<double>(f_.b[0][1]) +
                      d[2] * static_cast<double>(f_.b[0][2])) / Two_Pi;
    int lo1 = -r0, hi1 = r0;
    if (std::isfinite(t)) {
      lo1 = std::max(lo1, Floor_Within(-plane_reach_ - t, -r0 - 1, r0 + 1));
      hi1 = std::min(hi1, Ceil_Within(plane_reach_ - t, -r0 - 1, r0 + 1));
    }
    // The loops read their constants from locals: the terms they write
    // cannot then be taken to change them.
    const double reach2 = reach_ * reach_, cut2 = cut2_;
    const double a23 = a23_, a33 = a33_, inv33 = inv33_, inv_across = inv_across_;
    const double spread = spread_, drift = drift_;
    const Axis_Indices& axis3 = axis_[2];
    const double low3 = axis3.low, before3 = axis3.high + 1.0, after3 = axis3.low - 1.0, high3 = axis3.high;
    const double shift3 = axis3.shift;
    const int whole3 = r2 + 2;
    const double* const s2_of = Shift(1, r1);  // m2 a2 at s2_of + 3 m2
    const double* const s3_of = Shift(2, r2);
    for (int m1 = lo1; m1 <= hi1; ++m1) {
      const double* s1 = Shift(0, m1 + r0);
      const double q[3] = {d[0] + s1[0], d[1] + s1[1], d[2] + s1[2]};
      const double qq = Dot(q, q), q2 = Dot(q, a_[1]), q3 = Dot(q, a_[2]);
      const Index_Range rows = Between_Roots(inv_across, q2 - q3 * a23 * inv33, qq - q3 * q3 * inv33 - reach2, axis_[1]);
      if (rows.lo > rows.hi) continue;
      // Along a row m2 the images within reach are those with
      // (m3 - centre)^2 <= width, the centre -(q3 + m2 a23) / a33 and the
      // width the discriminant of |q + m2 a2 + m3 a3|^2 <= reach^2 over
      // a33^2, both polynomials in m2. A slab whose coefficients are not
      // finite takes whole rows.
      const double centre0 = -q3 * inv33;
      const double width0 = (q3 * q3 - a33 * (qq - reach2)) * inv33 * inv33;
      const double width1 = 2.0 * (q3 * a23 - a33 * q2) * inv33 * inv33;
      const bool bounded = std::isfinite(centre0) && std::isfinite(width0) && std::isfinite(width1);
      // The zero image of a point with itself is left out: m3 = 0 on the
      // row m2 = 0 of the slab m1 = 0.
      const int self_row = (i == j && m1 == 0) ? 0 : r1 + 1;
      double* out = terms_.Room(static_cast<std::size_t>(rows.hi - rows.lo + 1) * static_cast<std::size_t>(2 * r2 + 1));
      for (int m2 = rows.lo; m2 <= rows.hi; ++m2) {
        int lo3 = -r2, hi3 = r2;
        if (bounded) {
          const double k = static_cast<double>(m2);
          const double width = width0 + k * (width1 + k * spread);
          if (!(width >= 0.0)) continue;  // the line misses the sphere
          const double half = std::sqrt(width), centre = centre0 + k * drift;
          // Floor and ceiling of the ends cut to the box, by truncation of
          // positive values: the rounding of the shift can take in one
          // index more, never one less (far within the margin of the reach).
          lo3 = whole3 - static_cast<int>(shift3 - std::min(std::max(low3, centre - half), before3));
          hi3 = static_cast<int>(std::max(std::min(high3, centre + half), after3) + shift3) - whole3;
          if (lo3 > hi3) continue;
        }
        const double* s2 = s2_of + 3 * m2;
        const double px = q[0] + s2[0], py = q[1] + s2[1], pz = q[2] + s2[2];
        const int left_out = m2 == self_row ? 0 : r2 + 1;
        const double* s3 = s3_of + 3 * lo3;
        for (int m3 = lo3; m3 <= hi3; ++m3, s3 += 3) {
          const double x = px + s3[0], y = py + s3[1], z = pz + s3[2];
          const double rr = x * x + y * y + z * z;
          if (rr > cut2 || m3 == left_out) continue;
          *out++ = Term(rr);
        }
      }
      terms_.End_At(out);
    }
  }

  void Bin_Images(std::span<const Vec3> positions) {
    auto binned = std::make_shared<Bins>();
    std::vector<Image> images;
    std::vector<std::size_t>& bin_start = binned->start;
    // The range of the points along each axis.
    std::array<double, 3> low{}, high{};
    bool first = true;
    for (std::size_t j = 0; j < n_; ++j) {
      if (!finite_[j]) continue;
      for (std::size_t k = 0; k < 3; ++k) {
        const double x = static_cast<double>(positions[j][k]);
        low[k] = first ? x : std::min(low[k], x);
        high[k] = first ? x : std::max(high[k], x);
      }
      first = false;
    }
    if (first) return;
    // An image can come within reach of a point only where its fractional
    // coordinate along each axis is within the reach across those planes of
    // the points' range: a further 0.01 angstrom covers the rounding of the
    // positions many times over.
    std::array<double, 3> plane_reach{};
    for (std::size_t k = 0; k < 3; ++k) plane_reach[k] = (reach_ + Bin_Margin) / f_.spacing[k];
    std::array<double, 3> lo_x{}, hi_x{};
    for (std::size_t j = 0; j < n_; ++j) {
      if (!finite_[j]) continue;
      std::array<int, 3> from, to;
      for (std::size_t k = 0; k < 3; ++k) {
        const int r = f_.real_reps[k];
        const double x = static_cast<double>(positions[j][k]);
        from[k] = std::max(Ceil_Within(low[k] - plane_reach[k] - x, -r - 1, r + 1), -r) + r;
        to[k] = std::min(Floor_Within(high[k] + plane_reach[k] - x, -r - 1, r + 1), r) + r;
      }
      for (int m0 = from[0]; m0 <= to[0]; ++m0)
        for (int m1 = from[1]; m1 <= to[1]; ++m1)
          for (int m2 = from[2]; m2 <= to[2]; ++m2) {
            Image im{static_cast<int>(j), {m0, m1, m2}, {}};
            for (std::size_t c = 0; c < 3; ++c) {
              const double x = static_cast<double>(cart_[3 * j + c]) + Shift(0, m0)[c] + Shift(1, m1)[c] +
                               Shift(2, m2)[c];
              im.where[c] = x;
              lo_x[c] = images.empty() ? x : std::min(lo_x[c], x);
              hi_x[c] = images.empty() ? x : std::max(hi_x[c], x);
            }
            images.push_back(im);
          }
    }
    // Bins of 0.4 of the reach, or wider where there would be more
    // bins than twice the images.
    origin_ = lo_x;
    double volume = 1.0;
    for (std::size_t c = 0; c < 3; ++c) volume *= std::max(hi_x[c] - lo_x[c], reach_ / 2.5);
    width_ = std::max(reach_ / 2.5, std::cbrt(volume / (2.0 * static_cast<double>(images.size()))));
    std::size_t bins = 1;
    for (std::size_t c = 0; c < 3; ++c) {
      dims_[c] = static_cast<int>((hi_x[c] - lo_x[c]) / width_) + 1;
      bins *= static_cast<std::size_t>(dims_[c]);
    }
    // The images sorted by bin (counting sort), in the order met: by point
    // within a bin.
    std::vector<std::size_t> bin_of(images.size());
    bin_start.assign(bins + 1, 0);
    for (std::size_t e = 0; e < images.size(); ++e) {
      std::array<std::size_t, 3> b;
      for (std::size_t c = 0; c < 3; ++c)
        b[c] = static_cast<std::size_t>(Floor_Within((images[e].where[c] - origin_[c]) / width_, 0, dims_[c] - 1));
      bin_of[e] = (b[0] * static_cast<std::size_t>(dims_[1]) + b[1]) * static_cast<std::size_t>(dims_[2]) + b[2];
      ++bin_start[bin_of[e] + 1];
    }
    for (std::size_t b = 0; b < bins; ++b) bin_start[b + 1] += bin_start[b];
    std::vector<Image> sorted(images.size());
    std::vector<std::size_t> next(bin_start.begin(), bin_start.end() - 1);
    for (std::size_t e = 0; e < images.size(); ++e) sorted[next[bin_of[e]]++] = images[e];
    images.swap(sorted);
    binned->near.reserve(images.size());
    double largest = 0.0;
    for (const Image& im : images) {
      const std::size_t j = static_cast<std::size_t>(im.point);
      binned->near.push_back({static_cast<float>(im.where[0]), static_cast<float>(im.where[1]),
                              static_cast<float>(im.where[2]), im.point,
                              {cart_[3 * j], cart_[3 * j + 1], cart_[3 * j + 2]}, im.m, Box_Order(im.m)});
      for (double c : im.where) largest = std::max(largest, std::fabs(c));
    }
    // A single-precision place is off by 6e-8 of the largest coordinate at
    // most, a difference of two by twice that, and the square of the
    // distance by a few 1e-7 of its value: the reach is widened by 1e-6 of
    // the largest coordinate and its square by 1e-5.
    const double look = reach_ + 1.0e-6 * largest;
    binned->look2 = static_cast<float>(look * look * (1.0 + 1.0e-5));
    // Room for the images of a whole row of bins along the third axis.
    for (std::size_t b = 0; b < bins; b += static_cast<std::size_t>(dims_[2]))
      binned->most_in_row = std::max(binned->most_in_row, bin_start[b + static_cast<std::size_t>(dims_[2])] - bin_start[b]);
    bins_ = std::move(binned);
  }

  const Lattice_Frame& f_;
  const std::vector<float>& cart_;
  std::size_t n_;
  Damped_Terms* term_of_;
  double alpha_, cut2_, reach_;
  // The products m a of each axis, x, y and z, by index + real_reps.
  std::array<std::vector<double>, 3> shift_;
  std::array<Axis_Indices, 3> axis_;
  double a_[3][3];
  double a22_ = 0.0, a23_ = 0.0, a33_ = 0.0, inv33_ = 0.0, inv_across_ = 0.0, plane_reach_ = 0.0;
  // The centre of a row of images moves by drift_ from row to row, and its
  // width has spread_ for the coefficient of m2^2 (see Pair_Terms).
  double drift_ = 0.0, spread_ = 0.0;
  std::vector<bool> finite_;
  bool binned_ = false;
  // The images by bin (a bin's from start[b] to start[b + 1]), shared by
  // the copies of the builder.
  // An image as the rows look at it: its place in single precision, for a
  // first look, then its point, the point's position, its indices and their
  // place in the box order.
  struct Near_Image {
    float x, y, z;
    int point;
    std::array<float, 3> at;
    std::array<int, 3> m;
    int order;  // the place of m in the box order
  };
  struct Bins {
    std::vector<Near_Image> near;
    std::vector<std::size_t> start;
    std::size_t most_in_row = 0;  // the most images in a row of bins along the third axis
    float look2 = 0.0f;  // the square of the reach of the first look
  };
  std::shared_ptr<const Bins> bins_;
  std::array<double, 3> origin_{};
  double width_ = 1.0;
  std::array<int, 3> dims_{1, 1, 1};
  // Per partner: the row that last found it, its count of images, then the
  // first and next places of its images.
  std::vector<std::size_t> stamp_, slot_, first_;
  std::size_t row_stamp_ = 0;
  Growing_List<Found> found_;
  std::vector<Found> ordered_;
  // The partners of the row's images: one bit each, in the words
  // words_[0] .. words_[1]; then in increasing order.
  std::vector<std::uint64_t> found_bits_;
  std::array<std::size_t, 2> words_{std::numeric_limits<std::size_t>::max(), 0};
  std::vector<std::size_t> partners_;
  std::vector<std::size_t> candidates_;  // the images of a row of bins that pass the first look
  std::vector<std::size_t> not_finite_;  // the points whose position is not finite
  std::array<std::vector<double>, 3> gap_;
  Growing_List<double> terms_;
  std::vector<Sum_Slot> sums_of_;
};

// The position brought into the cell, [0, 1) on each axis: x - floor(x), which
// keeps a coordinate already there bit for bit (a tiny negative one, whose
// remainder rounds up to 1, goes to 0). A coordinate that is not finite is
// kept. (Reduce_To_Unit_Range shifts by 10 cells first, which rounds a
// coordinate already in the cell.)
Vec3 Into_Cell(const Vec3& x) {
  Vec3 r = x;
  for (float& v : r) {
    if (!std::isfinite(v)) continue;
    v -= std::floor(v);
    if (v >= 1.0f) v = 0.0f;
  }
  return r;
}

// The sums of a pair of a row, kept for the gathering.
struct Row_Sum {
  int partner;
  float forward, backward;
};
// Points from which the rows of a binned cell are shared among threads.
constexpr std::size_t Parallel_Rows = 1024;
// The most pairs a thread reserves room for at the start.
constexpr std::size_t Most_Reserved_Pairs = std::size_t{1} << 24;

// The rows that Fill_Pair_Sums sums, each in the piece of the thread that
// summed it: row i's pairs at First[i] .. First[i] + Count[i] - 1 of
// Pieces[Piece[i]].
struct Summed_Rows {
  std::vector<Unset_Vector<Row_Sum>> Pieces;
  std::vector<int> Piece;
  std::vector<std::size_t> First, Count;
  bool Shared = false;  // summed by the threads, one piece each
  const Row_Sum* Begin(std::size_t i) const { return Pieces[static_cast<std::size_t>(Piece[i])].data() + First[i]; }
  const Row_Sum* End(std::size_t i) const { return Begin(i) + Count[i]; }
};

// Sums the rows i with want(i), each from the partner from(i) on. In a large
// binned cell the rows are shared among the threads, each with its own copy
// of the builder, in a static schedule: every sum has the bits it has in one
// thread, and which thread sums a row changes only where it is kept.
template <class Want, class From>
void Sum_Rows(Pair_Sum_Builder& builder, std::size_t n, Want want, From from, double expected_pairs,
              Summed_Rows& out) {
  out.Piece.assign(n, 0);
  out.First.assign(n, 0);
  out.Count.assign(n, 0);
  auto sum_row = [&](Pair_Sum_Builder& b, std::size_t i, Unset_Vector<Row_Sum>& piece, int index) {
    out.Piece[i] = index;
    out.First[i] = piece.size();
    if (want(i))
      b.Row(i, from(i), [&](std::size_t j, float forward, float backward) {
        piece.push_back({static_cast<int>(j), forward, backward});
      });
    out.Count[i] = piece.size() - out.First[i];
  };
  const bool shared = builder.Binned() && n >= Parallel_Rows;
  out.Shared = shared;
  if (!shared) {
    out.Pieces.resize(1);
    out.Pieces[0].clear();
    for (std::size_t i = 0; i < n; ++i) sum_row(builder, i, out.Pieces[0], 0);
    return;
  }
  const int threads = std::max(1, omp_get_max_threads());
  out.Pieces.assign(static_cast<std::size_t>(threads), {});
  // An exception may not leave a team of threads: a failed allocation is
  // caught in the thread and thrown again by the calling one.
  bool out_of_memory = false;
#pragma omp parallel num_threads(threads) reduction(|| : out_of_memory)
  {
    try {
      Pair_Sum_Builder mine(builder);
      mine.Use_Thread_Terms();
      const int me = omp_get_thread_num();
      Unset_Vector<Row_Sum>& piece = out.Pieces[static_cast<std::size_t>(me)];
      // Room for about the thread's share of the pairs, so that the piece
      // is not copied as it grows.
      piece.reserve(static_cast<std::size_t>(
          std::min(1.1 * expected_pairs / static_cast<double>(threads), static_cast<double>(Most_Reserved_Pairs))));
      const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(n);
#pragma omp for schedule(static, 4)
      for (std::ptrdiff_t r = 0; r < count; ++r) {
        try {
          sum_row(mine, static_cast<std::size_t>(r), piece, me);
        } catch (const std::bad_alloc&) {
          out_of_memory = true;
        }
      }
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
  }
  if (out_of_memory) throw std::bad_alloc();
}

void Fill_Pair_Sums(const Lattice_Frame& f, const std::vector<float>& cart, std::span<const Vec3> positions,
                    const Ewald_Parameters& p, Ewald_Geometry& g) {
  Damped_Terms& term_of = Damped_Terms::Of_Thread(p.Alpha);
  const std::size_t n = positions.size();
  // The rows of the points that stand for others, each whole, or else the
  // triangle of all the pairs.
  const std::size_t weighted_rows = static_cast<std::size_t>(
      std::count_if(g.Row_Weight.begin(), g.Row_Weight.end(), [](int w) { return w != 0; }));
  const std::size_t pairs = g.Row_Weight.empty() ? n * (n + 1) / 2 : weighted_rows * n;
  Pair_Sum_Builder builder(f, cart, positions, p, term_of, pairs);
  // About how many partners a whole row has: the points within the
  // cut-off's sphere.
  const double reach = p.Real_Cutoff;
  const double row_pairs = std::min(static_cast<double>(n), static_cast<double>(n) * 4.0 / 3.0 * Pi * reach *
                                                                 reach * reach / std::fabs(f.volume));
  Summed_Rows rows;
  if (!g.Row_Weight.empty()) {
    // Whole rows of the points that stand for others, none of the rest.
    const double weighted = static_cast<double>(weighted_rows);
    Sum_Rows(
        builder, n, [&](std::size_t i) { return g.Row_Weight[i] != 0; }, [](std::size_t) { return std::size_t{0}; },
        weighted * row_pairs, rows);
    g.Pair_Start.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) g.Pair_Start[i + 1] = g.Pair_Start[i] + rows.Count[i];
    g.Pair_Column.resize(g.Pair_Start[n]);
    g.Pair_Sums.resize(g.Pair_Start[n]);
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t at = g.Pair_Start[i];
      for (const Row_Sum* e = rows.Begin(i); e != rows.End(i); ++e, ++at) {
        g.Pair_Column[at] = e->partner;
        g.Pair_Sums[at] = e->forward;
      }
    }
    return;
  }
  // The triangle: row i holds S(i, j) of the pairs j >= i; S(j, i) = the
  // backward sum goes to row j, before its own pairs, in increasing i.
  Sum_Rows(
      builder, n, [](std::size_t) { return true; }, [](std::size_t i) { return i; },
      static_cast<double>(n) * (row_pairs + 1.0) / 2.0, rows);
  // The rows are cut into runs of consecutive rows of about equal pairs,
  // one run per thread: the pairs a run gives row j, counted per run,
  // follow those of the runs before in row j, which keeps them in
  // increasing i whoever places them.
  const std::size_t runs = rows.Shared ? rows.Pieces.size() : 1;
  std::vector<std::size_t> run_start(runs + 1, n);
  {
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) total += rows.Count[i];
    std::size_t run = 0, sum = 0;
    run_start[0] = 0;
    for (std::size_t i = 0; i < n && run + 1 < runs; ++i) {
      sum += rows.Count[i];
      while (run + 1 < runs && sum * runs >= total * (run + 1)) run_start[++run] = i + 1;
    }
  }
  std::vector<std::vector<std::size_t>> next(runs);
  const std::ptrdiff_t run_count = static_cast<std::ptrdiff_t>(runs);
  bool out_of_memory = false;
#pragma omp parallel for schedule(static) if (runs > 1) reduction(|| : out_of_memory)
  for (std::ptrdiff_t t = 0; t < run_count; ++t) {
    try {
      std::vector<std::size_t>& mine = next[static_cast<std::size_t>(t)];
      mine.assign(n, 0);
      for (std::size_t i = run_start[static_cast<std::size_t>(t)]; i < run_start[static_cast<std::size_t>(t) + 1]; ++i)
        for (const Row_Sum* e = rows.Begin(i); e != rows.End(i); ++e)
          if (static_cast<std::size_t>(e->partner) != i) ++mine[static_cast<std::size_t>(e->partner)];
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
  }
  if (out_of_memory) throw std::bad_alloc();
  // The counts into the first place of each run's pairs in each row.
  g.Pair_Start.assign(n + 1, 0);
  for (std::size_t j = 0; j < n; ++j) {
    std::size_t at = g.Pair_Start[j];
    for (std::vector<std::size_t>& run : next) {
      const std::size_t count = run[j];
      run[j] = at;
      at += count;
    }
    g.Pair_Start[j + 1] = at + rows.Count[j];
  }
  g.Pair_Column.resize(g.Pair_Start[n]);
  g.Pair_Sums.resize(g.Pair_Start[n]);
#pragma omp parallel for schedule(static) if (runs > 1)
  for (std::ptrdiff_t t = 0; t < run_count; ++t) {
    std::vector<std::size_t>& place = next[static_cast<std::size_t>(t)];
    for (std::size_t i = run_start[static_cast<std::size_t>(t)]; i < run_start[static_cast<std::size_t>(t) + 1]; ++i) {
      std::size_t at = g.Pair_Start[i + 1] - rows.Count[i];
      for (const Row_Sum* e = rows.Begin(i); e != rows.End(i); ++e, ++at) {
        const std::size_t j = static_cast<std::size_t>(e->partner);
        g.Pair_Column[at] = e->partner;
        g.Pair_Sums[at] = e->forward;
        if (j == i) continue;
        g.Pair_Column[place[j]] = static_cast<int>(i);
        g.Pair_Sums[place[j]++] = e->backward;
      }
    }
  }
}

// The reciprocal vectors 0 < |G| <= cut-off in the order h, k, l (h slowest)
// with G = h b1 + l b3 + k b2, and their damping factors exp(-G^2/4a^2)/G^2.
void Fill_Reciprocal_Vectors(const Lattice_Frame& f, const Ewald_Parameters& p,
                             std::vector<float>& vectors, std::vector<float>& damping,
                             std::vector<int>& indices) {
  const std::array<int, 3>& k = f.recip_reps;
  const double cut2 = p.Reciprocal_Cutoff * p.Reciprocal_Cutoff;
  vectors.clear();
  damping.clear();
  indices.clear();
  // Each row of l is narrowed to the l whose vector can come within the
  // cut-off and a millionth of it: |h b1 + k b2 + l b3|^2 as a quadratic in
  // l. The vectors formed below differ from the exact ones by the rounding
  // of a sum of exact products, far below that margin: the vectors kept are
  // those of the whole row.
  double b[3][3];
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) b[r][c] = static_cast<double>(f.b[r][c]);
  const double b33 = Dot(b[2], b[2]);
  const bool narrowed = b33 > 0.0 && std::isfinite(b33);
  const double reach = p.Reciprocal_Cutoff * (1.0 + 1.0e-6);
  const Axis_Indices l_axis(k[2]);
  for (int h = -k[0]; h <= k[0]; ++h) {
    for (int kk = -k[1]; kk <= k[1]; ++kk) {
      Index_Range ls{-k[2], k[2]};
      if (narrowed) {
        double q[3];
        for (std::size_t c = 0; c < 3; ++c) q[c] = h * b[0][c] + kk * b[1][c];
        ls = Between_Roots(1.0 / b33, Dot(q, b[2]), Dot(q, q) - reach * reach, l_axis);
      }
      for (int l = ls.lo; l <= ls.hi; ++l) {
        const double fh = static_cast<float>(h), fk = static_cast<float>(kk),
                     fl = static_cast<float>(l);
        double g[3];
        for (int c = 0; c < 3; ++c)
          g[c] = (fh * static_cast<double>(f.b[0][c]) + fl * static_cast<double>(f.b[2][c])) +
                 fk * static_cast<double>(f.b[1][c]);
        const double g2 = (g[0] * g[0] + g[1] * g[1]) + g[2] * g[2];
        if (g2 > 0.0 && g2 <= cut2) {
          const float sg2 = static_cast<float>(g2);
          vectors.push_back(static_cast<float>(g[0]));
          vectors.push_back(static_cast<float>(g[1]));
          vectors.push_back(static_cast<float>(g[2]));
          indices.insert(indices.end(), {h, kk, l});
          damping.push_back(sg2);
        }
      }
    }
  }
  // The squared lengths into damping factors. The vector at the mirror place
  // of the list is the opposite one, of the same squared length to the bit:
  // its factor is taken over.
  const std::size_t count = damping.size();
  for (std::size_t v = 0; v < count; ++v) {
    if (2 * v >= count) {
      damping[v] = damping[count - 1 - v];
      continue;
    }
    const double d = static_cast<double>(damping[v]);
    damping[v] = static_cast<float>(std::exp(-d / p.Four_Alpha_Squared) / d);
  }
}

// Phase of point j for vector v, in single precision.
inline float Phase(const std::vector<float>& vectors, const std::vector<float>& cart, std::size_t v,
                   std::size_t j) {
  return vectors[3 * v] * cart[3 * j] + vectors[3 * v + 1] * cart[3 * j + 1] +
         vectors[3 * v + 2] * cart[3 * j + 2];
}

// The table of the cosines and sines of the single-precision phases, each
// computed once per distinct phase.
void Fill_Phase_Table(Ewald_Geometry& g) {
  const std::size_t n = static_cast<std::size_t>(g.N);
  const std::size_t half = static_cast<std::size_t>(g.Half_Vectors);
  const std::size_t entries = half * n;
  // Every entry of the tables is written below.
  g.Cos_Phase.resize(entries);
  g.Sin_Phase.resize(entries);
  thread_local Exact_Memo<std::uint32_t, std::pair<double, double>> cos_sin_of;
  cos_sin_of.Start(std::min<std::size_t>(entries, 4096));
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t v = 0; v < half; ++v) {
      const float phase = Phase(g.Vectors, g.Cartesian, v, j);
      auto cos_sin = [phase] {
        const double x = static_cast<double>(phase);
        return std::pair<double, double>(std::cos(x), std::sin(x));
      };
      const std::pair<double, double> cs =
          std::isfinite(phase) ? cos_sin_of.Get(std::bit_cast<std::uint32_t>(phase), cos_sin) : cos_sin();
      g.Cos_Phase[j * half + v] = cs.first;
      g.Sin_Phase[j * half + v] = cs.second;
    }
}

// Per point: the phases b_k . r along the reciprocal axes, and the cosines
// and sines of their multiples m b_k . r, m = -K_k..K_k, by products of the
// first.
void Fill_Axis_Factors(const Lattice_Frame& f, const std::vector<int>& indices, Ewald_Geometry& g) {
  const std::size_t n = static_cast<std::size_t>(g.N);
  // Runs of the first half of the vectors with the same h and k and
  // consecutive l.
  g.Rows.clear();
  for (std::size_t v = 0; v < static_cast<std::size_t>(g.Half_Vectors); ++v) {
    const int h = indices[3 * v], kk = indices[3 * v + 1], l = indices[3 * v + 2];
    if (!g.Rows.empty()) {
      Ewald_Geometry::Vector_Row& last = g.Rows.back();
      if (last.H == h && last.K == kk && last.L + last.Count == l) {
        ++last.Count;
        continue;
      }
    }
    g.Rows.push_back({static_cast<int>(v), 1, h, kk, l, 0});
  }
  constexpr int lanes = Ewald_Geometry::Row_Lanes;
  g.Row_Places = 0;
  for (Ewald_Geometry::Vector_Row& row : g.Rows) {
    row.Place = g.Row_Places;
    g.Row_Places += (row.Count + lanes - 1) / lanes * lanes;
  }
  g.Reciprocal_Reps = f.recip_reps;
  const std::array<int, 3>& k = f.recip_reps;
  const std::size_t count = static_cast<std::size_t>(2 * (k[0] + k[1] + k[2]) + 3);
  g.Axis_Factor_Count = static_cast<int>(count);
  // The scratch places of a row read up to Row_Lanes - 1 factors past the
  // last of an axis: the next ones of the point, or of the next point, or
  // the zeros at the end.
  g.Axis_Factors.resize(2 * count * n + lanes);
  std::fill(g.Axis_Factors.end() - lanes, g.Axis_Factors.end(), 0.0);
  const std::ptrdiff_t points = static_cast<std::ptrdiff_t>(n);
#pragma omp parallel for schedule(static) if (n * count >= Parallel_Entries)
  for (std::ptrdiff_t p = 0; p < points; ++p) {
    const std::size_t j = static_cast<std::size_t>(p);
    double* cos_of = g.Axis_Factors.data() + 2 * count * j;
    double* sin_of = cos_of + count;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const Vec3& b = f.b[axis];
      const double beta = (static_cast<double>(b[0]) * static_cast<double>(g.Cartesian[3 * j]) +
                           static_cast<double>(b[1]) * static_cast<double>(g.Cartesian[3 * j + 1])) +
                          static_cast<double>(b[2]) * static_cast<double>(g.Cartesian[3 * j + 2]);
      const int reps = k[axis];
      double* c0 = cos_of + reps;  // the factor of m = 0
      double* s0 = sin_of + reps;
      const double c1 = std::cos(beta), s1 = std::sin(beta);
      c0[0] = 1.0;
      s0[0] = 0.0;
      for (int m = 1; m <= reps; ++m) {
        c0[m] = c0[m - 1] * c1 - s0[m - 1] * s1;
        s0[m] = c0[m - 1] * s1 + s0[m - 1] * c1;
        c0[-m] = c0[m];
        s0[-m] = -s0[m];
      }
      cos_of += 2 * reps + 1;
      sin_of += 2 * reps + 1;
    }
  }
}

// Points of one class whose terms a vector takes in one pass: its sums are
// read and written once for them all, the terms added in point order.
constexpr std::size_t Points_Per_Pass = 4;

// Adds to the sums of the cosines and sines of the vectors of a row (`length`
// of them, a whole number of Row_Lanes: the places past the row's vectors
// are scratch) the terms of P points, one after the other in their order:
// the point's weighted factor of h and k (ar, ai) times its factor of each l.
// Whole lanes leave no remainder to be summed one by one.
template <std::size_t P>
[[gnu::always_inline]] inline void Add_Row_Terms(const double* const (&c3)[P], const double* const (&s3)[P], const double (&ar)[P],
                   const double (&ai)[P], double* __restrict cs, double* __restrict sn, int length) {
  constexpr int lanes = Ewald_Geometry::Row_Lanes;
  for (int t = 0; t < length; t += lanes) {
    double c[lanes], s[lanes];
    for (int u = 0; u < lanes; ++u) {
      c[u] = cs[t + u];
      s[u] = sn[t + u];
    }
    for (std::size_t p = 0; p < P; ++p)
      for (int u = 0; u < lanes; ++u) {
        c[u] += ar[p] * c3[p][t + u] - ai[p] * s3[p][t + u];
        s[u] += ar[p] * s3[p][t + u] + ai[p] * c3[p][t + u];
      }
    for (int u = 0; u < lanes; ++u) {
      cs[t + u] = c[u];
      sn[t + u] = s[u];
    }
  }
}

// Adds to the sums of the cosines and sines of the vectors of the rows
// r0..r1-1, for each point j of the class whose points (in increasing order)
// are `points`, its weight times the cosine and sine of its phase
// psi = h b1.r + k b2.r + l b3.r, the exponential of psi being the product
// of the axis factors (the exact phase of the point's position, without the
// rounding of a single-precision product). Each sum takes the terms of the
// points in their order, P of them at a pass.
template <std::size_t P>
[[gnu::always_inline]] inline void Accumulate_Points(const Ewald_Geometry& g, std::size_t c, const int* points, std::size_t r0,
                       std::size_t r1) {
  const std::size_t count = static_cast<std::size_t>(g.Axis_Factor_Count);
  const std::array<int, 3>& k = g.Reciprocal_Reps;
  const std::size_t places = static_cast<std::size_t>(g.Row_Places);
  double* cos_sum = g.Class_Cos.data() + c * places;
  double* sin_sum = g.Class_Sin.data() + c * places;
  const double* cos1[P];
  const double* sin1[P];
  const double* cos2[P];
  const double* sin2[P];
  const double* cos3[P];
  const double* sin3[P];
  double w[P];
  for (std::size_t p = 0; p < P; ++p) {
    const std::size_t j = static_cast<std::size_t>(points[p]);
    w[p] = static_cast<double>(g.Class_Weight[j]);
    cos1[p] = g.Axis_Factors.data() + 2 * count * j + k[0];
    cos2[p] = cos1[p] + (k[0] + k[1] + 1);
    cos3[p] = cos2[p] + (k[1] + k[2] + 1);
    sin1[p] = cos1[p] + count;
    sin2[p] = cos2[p] + count;
    sin3[p] = cos3[p] + count;
  }
  for (std::size_t r = r0; r < r1; ++r) {
    const Ewald_Geometry::Vector_Row& row = g.Rows[r];
    double ar[P], ai[P];
    const double* c3[P];
    const double* s3[P];
    for (std::size_t p = 0; p < P; ++p) {
      const double c1 = cos1[p][row.H], s1 = sin1[p][row.H], c2 = cos2[p][row.K], s2 = sin2[p][row.K];
      ar[p] = w[p] * (c1 * c2 - s1 * s2);
      ai[p] = w[p] * (c1 * s2 + s1 * c2);
      c3[p] = cos3[p] + row.L;
      s3[p] = sin3[p] + row.L;
    }
    const std::size_t place = static_cast<std::size_t>(row.Place);
    constexpr int lanes = Ewald_Geometry::Row_Lanes;
    Add_Row_Terms<P>(c3, s3, ar, ai, cos_sum + place, sin_sum + place, (row.Count + lanes - 1) / lanes * lanes);
  }
}

// The terms of every point for the vectors of the rows r0..r1-1, class by
// class (each class has its own sums), `members` holding the points of each
// class in increasing order from member_start[c]. Made twice, for the
// processor's wider vector instructions where it has them and for any: each
// sum takes the same products and additions in the same order either way
// (no fused multiply-add), so the bits do not depend on the machine.
__attribute__((target_clones("avx2", "default"))) void Accumulate_Structure_Factors(const Ewald_Geometry& g, const std::vector<int>& members,
                                  const std::vector<std::size_t>& member_start, std::size_t r0,
                                  std::size_t r1) {
  for (std::size_t c = 0; c + 1 < member_start.size(); ++c) {
    std::size_t e = member_start[c];
    for (; e + Points_Per_Pass <= member_start[c + 1]; e += Points_Per_Pass)
      Accumulate_Points<Points_Per_Pass>(g, c, members.data() + e, r0, r1);
    for (; e < member_start[c + 1]; ++e) Accumulate_Points<1>(g, c, members.data() + e, r0, r1);
  }
}

// The structure factors of the charges from the axis factors, in the sums
// c and s of the first half of the vectors. The points are grouped by the
// bits of their charge; while the grouping is that of the last call its
// sums are reused.
void Structure_Factors_From_Axes(const Ewald_Geometry& g, std::span<const float> charges,
                                 std::vector<double>& c, std::vector<double>& s) {
  const std::size_t n = static_cast<std::size_t>(g.N);
  const std::size_t half = static_cast<std::size_t>(g.Half_Vectors);
  std::vector<std::uint32_t> values;
  std::vector<int> class_of(n);
  std::vector<float> weight(n, 1.0f);
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(charges[j]);
    const auto found = std::find(values.begin(), values.end(), bits);
    class_of[j] = static_cast<int>(found - values.begin());
    if (found == values.end()) values.push_back(bits);
  }
  const bool grouped = values.size() <= Max_Charge_Classes;
  if (!grouped) {
    values.assign(1, std::bit_cast<std::uint32_t>(1.0f));
    std::fill(class_of.begin(), class_of.end(), 0);
    std::copy(charges.begin(), charges.end(), weight.begin());
  }
  const std::size_t classes = values.size();
  const std::size_t places = static_cast<std::size_t>(g.Row_Places);
  if (class_of != g.Class_Of || weight != g.Class_Weight || g.Class_Cos.size() != classes * places) {
    g.Class_Of = class_of;
    g.Class_Weight = weight;
    g.Class_Cos.assign(classes * places, 0.0);
    g.Class_Sin.assign(classes * places, 0.0);
    // The points of each class in increasing order.
    std::vector<std::size_t> member_start(classes + 1, 0);
    for (int c : class_of) ++member_start[static_cast<std::size_t>(c) + 1];
    for (std::size_t c = 0; c < classes; ++c) member_start[c + 1] += member_start[c];
    std::vector<int> members(n);
    {
      std::vector<std::size_t> next(member_start.begin(), member_start.end() - 1);
      for (std::size_t j = 0; j < n; ++j) members[next[static_cast<std::size_t>(class_of[j])]++] = static_cast<int>(j);
    }
    // Blocks of whole rows of about `block` vectors each; each block's
    // sums are its own, so the blocks may run at once.
    const std::size_t block = std::clamp(half / 8, Least_Vector_Block, Most_Vector_Block);
    std::vector<std::size_t> block_start(1, 0);
    std::size_t in_block = 0;
    for (std::size_t r = 0; r < g.Rows.size(); ++r) {
      in_block += static_cast<std::size_t>(g.Rows[r].Count);
      if (in_block >= block || r + 1 == g.Rows.size()) {
        block_start.push_back(r + 1);
        in_block = 0;
      }
    }
    const std::ptrdiff_t block_count = static_cast<std::ptrdiff_t>(block_start.size() - 1);
    // An exception may not leave a team of threads: a failed allocation
    // is caught in the block and thrown again by the calling thread.
    bool out_of_memory = false;
#pragma omp parallel for schedule(static) if (block_count > 1 && n * half >= Parallel_Entries) \
    reduction(|| : out_of_memory)
    for (std::ptrdiff_t b = 0; b < block_count; ++b) {
      try {
        Accumulate_Structure_Factors(g, members, member_start, block_start[static_cast<std::size_t>(b)],
                                     block_start[static_cast<std::size_t>(b) + 1]);
      } catch (const std::bad_alloc&) {
        out_of_memory = true;
      }
    }
    if (out_of_memory) throw std::bad_alloc();
  }
  for (const Ewald_Geometry::Vector_Row& row : g.Rows)
    for (std::size_t t = 0; t < static_cast<std::size_t>(row.Count); ++t) {
      const std::size_t v = static_cast<std::size_t>(row.First) + t, place = static_cast<std::size_t>(row.Place) + t;
      double cv = 0.0, sv = 0.0;
      for (std::size_t k = 0; k < classes; ++k) {
        const double q = static_cast<double>(std::bit_cast<float>(values[k]));
        cv += q * g.Class_Cos[k * places + place];
        sv += q * g.Class_Sin[k * places + place];
      }
      c[v] = cv;
      s[v] = sv;
    }
}

// Huge pages are 2 MiB where the system has them: a mapping of whole ones
// is placed on their boundaries.
constexpr std::size_t Huge_Page_Bytes = std::size_t{1} << 21;

std::size_t Large_Table_Span(std::size_t bytes) {
  return (bytes + Huge_Page_Bytes - 1) / Huge_Page_Bytes * Huge_Page_Bytes;
}

// The storage of the last large table released, kept for the next one that
// fits in it: the pages of the row sums of a large cell, released once its
// pair sums are placed, take its axis factors without being faulted in and
// cleared again. One mapping at most is kept, the larger of two.
// (It lives to the end of the process, which returns its pages: tables
// released while statics are destroyed still find it.)
struct Released_Table {
  std::mutex lock;
  void* at = nullptr;
  std::size_t span = 0;
};
Released_Table& Released() {
  static Released_Table* const table = new Released_Table;
  return *table;
}

}  // namespace

void* Allocate_Large_Table(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() - Huge_Page_Bytes) throw std::bad_alloc();
  const std::size_t span = Large_Table_Span(bytes);
  Released_Table& released_table = Released();
  {
    const std::lock_guard<std::mutex> hold(released_table.lock);
    if (released_table.at != nullptr && released_table.span >= span) {
      void* p = released_table.at;
      // The part past the table goes back to the system.
      if (released_table.span > span) munmap(static_cast<char*>(p) + span, released_table.span - span);
      released_table.at = nullptr;
      released_table.span = 0;
      return p;
    }
  }
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // A hint: without huge pages the table takes ordinary ones.
  madvise(p, span, MADV_HUGEPAGE);
  return p;
}

void Free_Large_Table(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  std::size_t span = Large_Table_Span(bytes);
  Released_Table& released_table = Released();
  {
    const std::lock_guard<std::mutex> hold(released_table.lock);
    if (released_table.span < span) {
      std::swap(p, released_table.at);
      std::swap(span, released_table.span);
    }
  }
  if (p != nullptr) munmap(p, span);
}

Ewald_Parameters Ewald_Parameters_For(double alpha) {
  return Ewald_Parameters{alpha, 4.8 / alpha, 10.0 * alpha, 4.0 * alpha * alpha,
                          alpha * Coulomb_K};
}

Ewald_Geometry Prepare_Ewald_Geometry(const Mat3& cr_orth, float volume,
                                      std::span<const Vec3> positions,
                                      const Ewald_Parameters& parameters) {
  Ewald_Geometry g;
  Prepare_Ewald_Geometry(cr_orth, volume, positions, g, parameters);
  return g;
}

void Prepare_Ewald_Geometry(const Mat3& cr_orth, float volume, std::span<const Vec3> positions,
                            Ewald_Geometry& g, const Ewald_Parameters& parameters) {
  Prepare_Ewald_Geometry(cr_orth, volume, positions, {}, g, parameters);
}

namespace {

void Build_Ewald_Geometry(const Mat3& cr_orth, float volume, std::span<const Vec3> positions,
                          std::span<const int> row_weights, Ewald_Geometry& g, const Ewald_Parameters& parameters);

// The geometries of the last small cells a thread prepared, by the bits of
// everything they are made from: a structure met again (the same atoms
// read from another form of its file, a run of it over several sets of
// charges) takes its geometry again, which has the same bits as one made
// anew. Only cells summed over bounded rows (Small_Cell) of at most
// Most_Points points whose tables take at most Most_Bytes are kept,
// Most_Kept of them: a new one takes the place of the one met longest ago.
class Geometry_Memory {
 public:
  static constexpr std::size_t Most_Points = 512;
  static constexpr std::size_t Most_Kept = 32;
  static constexpr std::size_t Most_Bytes = std::size_t{1} << 18;

  static std::size_t Bytes_Of(const Ewald_Geometry& g) {
    return sizeof(std::size_t) * g.Pair_Start.size() + sizeof(int) * g.Pair_Column.size() +
           sizeof(float) * (g.Pair_Sums.size() + g.Damping.size() + g.Vectors.size() + g.Cartesian.size()) +
           sizeof(double) * (g.Cos_Phase.size() + g.Sin_Phase.size() + g.Axis_Factors.size()) +
           sizeof(Ewald_Geometry::Vector_Row) * g.Rows.size();
  }

  static bool Keeps(float volume, std::span<const Vec3> positions, const Ewald_Parameters& parameters) {
    return positions.size() <= Most_Points && Small_Cell(static_cast<double>(volume), parameters);
  }

  // The geometry kept for these inputs (met now); null if none.
  const Ewald_Geometry* Find(const Mat3& cr_orth, float volume, std::span<const Vec3> positions,
                             std::span<const int> row_weights, const Ewald_Parameters& parameters) {
    for (Entry& e : kept_) {
      if (!e.Same(cr_orth, volume, positions, row_weights, parameters)) continue;
      e.met = ++meetings_;
      return &e.geometry;
    }
    return nullptr;
  }

  void Keep(const Mat3& cr_orth, float volume, std::span<const Vec3> positions, std::span<const int> row_weights,
            const Ewald_Parameters& parameters, const Ewald_Geometry& g) {
    Entry& e = kept_.size() < Most_Kept
                   ? kept_.emplace_back()
                   : *std::min_element(kept_.begin(), kept_.end(),
                                       [](const Entry& a, const Entry& b) { return a.met < b.met; });
    e.met = ++meetings_;
    e.cr_orth = cr_orth;
    e.volume = volume;
    e.positions.assign(positions.begin(), positions.end());
    e.row_weights.assign(row_weights.begin(), row_weights.end());
    e.parameters = parameters;
    e.phase_limit = Ewald_Phase_Table_Limit;
    e.geometry = g;
  }

 private:
  template <class T>
  static bool Same_Bits(std::span<const T> a, std::span<const T> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
  }
  struct Entry {
    Mat3 cr_orth{};
    float volume = 0.0f;
    std::vector<Vec3> positions;
    std::vector<int> row_weights;
    Ewald_Parameters parameters{};
    std::size_t phase_limit = 0;
    Ewald_Geometry geometry;
    std::uint64_t met = 0;  // when last met, in the count of meetings

    bool Same(const Mat3& c, float v, std::span<const Vec3> x, std::span<const int> w,
              const Ewald_Parameters& p) const {
      return Same_Bits<Vec3>(c, cr_orth) && Same_Bits<float>({&v, 1}, {&volume, 1}) &&
             Same_Bits<Vec3>(x, positions) && Same_Bits<int>(w, row_weights) &&
             Same_Bits<Ewald_Parameters>({&p, 1}, {&parameters, 1}) && phase_limit == Ewald_Phase_Table_Limit;
    }
  };
  std::vector<Entry> kept_;
  std::uint64_t meetings_ = 0;
};

}  // namespace

void Prepare_Ewald_Geometry(const Mat3& cr_orth, float volume, std::span<const Vec3> positions,
                            std::span<const int> row_weights, Ewald_Geometry& g,
                            const Ewald_Parameters& parameters) {
  // The weights count only with one per point.
  if (row_weights.size() != positions.size()) row_weights = {};
  const bool kept = Geometry_Memory::Keeps(volume, positions, parameters);
  thread_local Geometry_Memory memory;
  if (kept) {
    if (const Ewald_Geometry* met = memory.Find(cr_orth, volume, positions, row_weights, parameters)) {
      g = *met;
      return;
    }
  }
  Build_Ewald_Geometry(cr_orth, volume, positions, row_weights, g, parameters);
  if (kept && Geometry_Memory::Bytes_Of(g) <= Geometry_Memory::Most_Bytes)
    memory.Keep(cr_orth, volume, positions, row_weights, parameters, g);
}

namespace {

void Build_Ewald_Geometry(const Mat3& cr_orth, float volume, std::span<const Vec3> positions,
                          std::span<const int> row_weights, Ewald_Geometry& g, const Ewald_Parameters& parameters) {
  g.N = static_cast<int>(positions.size());
  if (row_weights.size() == positions.size())
    g.Row_Weight.assign(row_weights.begin(), row_weights.end());
  else
    g.Row_Weight.clear();
  g.Volume = volume;
  g.Parameters = parameters;
  g.Damping.clear();
  g.Vectors.clear();
  g.Half_Vectors = 0;
  g.Cos_Phase.clear();
  g.Sin_Phase.clear();
  g.Rows.clear();
  g.Row_Places = 0;
  g.Axis_Factors.clear();
  g.Class_Of.clear();
  g.Class_Weight.clear();
  g.Class_Cos.clear();
  g.Class_Sin.clear();
  g.Pair_Start.assign(1, 0);
  g.Pair_Column.clear();
  g.Pair_Sums.clear();
  g.Refused = false;
  if (g.N == 0) return;
  if (!Ewald_Refusal(cr_orth, volume, positions.size(), parameters).empty()) {
    g.Refused = true;
    g.N = 0;
    return;
  }
  const Lattice_Frame f = Frame_Of(Ewald_Detail::Measure_Of(cr_orth, volume, parameters), volume);

  // Every point in the cell: the box of images around a difference reaches
  // the cut-off from differences within one cell, whichever lattice image of
  // a point is given.
  thread_local std::vector<Vec3> in_cell;
  in_cell.assign(positions.begin(), positions.end());
  for (Vec3& x : in_cell) x = Into_Cell(x);
  g.Cartesian.resize(3 * in_cell.size());
  for (std::size_t j = 0; j < in_cell.size(); ++j) {
    const Vec3& x = in_cell[j];
    for (int c = 0; c < 3; ++c)
      g.Cartesian[3 * j + c] = (x[0] * f.a[0][c] + x[1] * f.a[1][c]) + x[2] * f.a[2][c];
  }
  Fill_Pair_Sums(f, g.Cartesian, in_cell, parameters, g);
  std::vector<int> indices;
  Fill_Reciprocal_Vectors(f, parameters, g.Vectors, g.Damping, indices);
  g.Half_Vectors = static_cast<int>(g.Damping.size() / 2);
  if (positions.size() * static_cast<std::size_t>(g.Half_Vectors) <= Ewald_Phase_Table_Limit)
    Fill_Phase_Table(g);
  else
    Fill_Axis_Factors(f, indices, g);
}

}  // namespace

double Ewald_Energy(const Ewald_Geometry& g, std::span<const float> charges) {
  if (g.Refused) return std::numeric_limits<double>::quiet_NaN();
  if (g.N == 0) return 0.0;
  const std::size_t n = static_cast<std::size_t>(g.N);

  double self = 0.0, total_charge = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    self += static_cast<double>(charges[j] * charges[j]);
    total_charge += static_cast<double>(charges[j]);
  }

  // The pairs without a term would add zeros.
  auto pair_term = [&](std::size_t i, std::size_t e) {
    return static_cast<double>(charges[i] * charges[static_cast<std::size_t>(g.Pair_Column[e])] * g.Pair_Sums[e]);
  };
  double real = 0.0;
  if (g.Row_Weight.empty()) {
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t e = g.Pair_Start[i]; e < g.Pair_Start[i + 1]; ++e) real += pair_term(i, e);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      if (g.Row_Weight[i] == 0) continue;
      double row = 0.0;
      for (std::size_t e = g.Pair_Start[i]; e < g.Pair_Start[i + 1]; ++e) row += pair_term(i, e);
      real += static_cast<double>(g.Row_Weight[i]) * row;
    }
  }

  // The structure factor of each vector of the first half, summed over the
  // points in their order; all vectors advance together, point by point.
  // The second half mirrors the first.
  const std::size_t half = static_cast<std::size_t>(g.Half_Vectors);
  std::vector<double> c(half, 0.0), s(half, 0.0);
  if (g.Cos_Phase.size() == n * half) {
    for (std::size_t j = 0; j < n; ++j) {
      const double q = static_cast<double>(charges[j]);
      const double* cos_row = g.Cos_Phase.data() + j * half;
      const double* sin_row = g.Sin_Phase.data() + j * half;
      for (std::size_t v = 0; v < half; ++v) {
        c[v] += q * cos_row[v];
        s[v] += q * sin_row[v];
      }
    }
  } else {
    Structure_Factors_From_Axes(g, charges, c, s);
  }
  const std::size_t count = g.Damping.size();
  std::vector<double> term(half);
  for (std::size_t v = 0; v < half; ++v)
    term[v] = static_cast<double>(g.Damping[v]) * (c[v] * c[v] + s[v] * s[v]);
  double recip = 0.0;
  for (std::size_t v = 0; v < count; ++v) recip += term[v < half ? v : count - 1 - v];

  const double p = g.Parameters.Alpha;
  const double v = static_cast<double>(g.Volume);
  double cell = (real * Half_K - self * g.Parameters.Alpha_K / Sqrt_Pi) + recip * Two_Pi_K / v;
  cell += -Pi * Coulomb_K * total_charge * total_charge / (2.0 * v * p * p);
  return cell / static_cast<double>(g.N);
}

double Calc_Ewald_Energy(const Mat3& cr_orth, float volume, const Atoms_Cell_Type& charges,
                         const Ewald_Parameters& parameters) {
  const std::size_t n = static_cast<std::size_t>(std::clamp(
      charges.N_Atoms, 0,
      static_cast<int>(std::min(charges.Positions.size(), charges.Charges.size()))));
  if (n == 0) return 0.0;
  const Ewald_Geometry g = Prepare_Ewald_Geometry(
      cr_orth, volume, std::span<const Vec3>(charges.Positions.data(), n), parameters);
  return Ewald_Energy(g, std::span<const float>(charges.Charges.data(), n));
}

}  // namespace TNVL_BVS_Energy_Calc
