// Cell lists for the neighbour searches: the images of an atom list binned
// over the unit cell, and the query that reproduces the loop over atoms,
// operators, translations and lattice points.
#include "geometry/image_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>

#include "geometry/geometry_detail.h"
#include "text/format.h"

namespace TNVL_Geometry_Calc::detail {

namespace {

std::int64_t Floor_Div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// floor(v) and ceil(v) as integers, v well within the range of
// std::int64_t (as the box of a search is, within Max_Position).
std::int64_t Floor_Int(double v) {
  const auto t = static_cast<std::int64_t>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}
std::int64_t Ceil_Int(double v) {
  const auto t = static_cast<std::int64_t>(v);
  return static_cast<double>(t) < v ? t + 1 : t;
}

// The images the store of the counting makes room for at its first query
// (1 MB).
constexpr std::size_t First_Kept_Room = std::size_t{1} << 16;

// Widening of the filter's box for the rounding of single-precision
// coordinates: relative 1e-5 of the width and of the coordinates involved.
double Margin(double width, double coordinate) { return 1.0e-5 * (1.0 + width + std::fabs(coordinate)); }

// Accepted positions of one site searched one by one before the grid.
constexpr std::size_t Grid_From = 32;
// The cells of the grid of the repeat test: wider than the 0.001 of the
// test, so that a repeat lies in the cell of the position or next to it.
constexpr double Grid_Cell = 0.0011;

// Two positions within 0.001 by the sum of the absolute differences, as
// the repeat test forms it.
bool Within_Repeat(const Vec3& p, const Vec3& x) {
  const float s = (std::fabs(p[0] - x[0]) + std::fabs(p[1] - x[1])) + std::fabs(p[2] - x[2]);
  return s <= 0.001f;
}

}  // namespace

double Box_Translations(const Vec3& rec_lengths, float dmax) {
  double t = 1.0;
  for (int q = 0; q < 3; ++q) t *= 2.0 * static_cast<double>(dmax) * static_cast<double>(rec_lengths[q]) + 1.0;
  return t;
}

Site_Table::Site_Table(std::span<const Vec3> positions, std::span<const Close_Image_Rule> rules)
    : site_of_(positions.size()) {
  struct Key {
    std::uint32_t x, y, z;
    std::array<std::uint32_t, 3> rounding{};
    bool places = false;
    bool operator==(const Key&) const = default;
  };
  constexpr std::size_t Free = std::numeric_limits<std::size_t>::max();
  // Buckets at least twice the sites, doubled as sites come: atoms piled on
  // one spot take one.
  std::size_t buckets = 16;
  std::vector<std::size_t> head(buckets, Free);  // per bucket, the site whose key it holds
  std::vector<Key> keys;                         // per site
  const auto bucket_of = [&buckets](const Key& key) {
    std::uint64_t h = (static_cast<std::uint64_t>(key.x) << 32 | key.y) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(key.z) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29)) & (buckets - 1);
  };
  for (std::size_t k = 0; k < positions.size(); ++k) {
    Key key{};
    std::memcpy(&key.x, &positions[k][0], 4);
    std::memcpy(&key.y, &positions[k][1], 4);
    std::memcpy(&key.z, &positions[k][2], 4);
    if (k < rules.size()) {
      std::memcpy(key.rounding.data(), rules[k].Rounding.data(), sizeof(Vec3));
      key.places = rules[k].Places;
    }
    std::size_t b = bucket_of(key);
    while (head[b] != Free && !(keys[head[b]] == key)) b = (b + 1) & (buckets - 1);
    std::size_t site = head[b];
    if (site == Free) {
      site = keys.size();
      head[b] = site;
      keys.push_back(key);
      if (2 * keys.size() > buckets) {
        buckets *= 2;
        head.assign(buckets, Free);
        for (std::size_t s = 0; s < keys.size(); ++s) {
          std::size_t c = bucket_of(keys[s]);
          while (head[c] != Free) c = (c + 1) & (buckets - 1);
          head[c] = s;
        }
      }
    }
    site_of_[k] = site;
  }
  atom_start_.assign(keys.size() + 1, 0);
  for (std::size_t s : site_of_) ++atom_start_[s + 1];
  for (std::size_t s = 0; s < keys.size(); ++s) atom_start_[s + 1] += atom_start_[s];
  atoms_.resize(positions.size());
  std::vector<std::size_t> next(atom_start_.begin(), atom_start_.end() - 1);
  for (std::size_t k = 0; k < positions.size(); ++k) atoms_[next[site_of_[k]]++] = k;
}

Repeat_Set::Repeat_Set() : grid_(Fractional_Grid::Open(Grid_Cell)) {}

void Repeat_Set::Start(const Vec3& xo) {
  // The grid holds points only once there were Grid_From positions.
  if (accepted_.size() >= Grid_From) grid_.Clear();
  accepted_.assign(1, xo);
}

void Repeat_Set::Add(const Vec3& x1) {
  accepted_.push_back(x1);
  if (accepted_.size() >= Grid_From) Put_On_Grid();
}

void Repeat_Set::Put_On_Grid() {
  if (accepted_.size() == Grid_From)
    for (const Vec3& p : accepted_) grid_.Add(grid_.Cell_Of(p));
  else
    grid_.Add(grid_.Cell_Of(accepted_.back()));
}

bool Repeat_Set::Holds(const Vec3& x1) const {
  if (accepted_.size() < Grid_From)
    return std::any_of(accepted_.begin(), accepted_.end(), [&x1](const Vec3& p) { return Within_Repeat(p, x1); });
  // A repeat differs by at most 0.001 on each axis, so it lies in the
  // position's cell of the grid or in one next to it.
  bool repeat = false;
  grid_.Each_Near(grid_.Cell_Of(x1), {1, 1, 1}, [&](std::size_t e, const Fractional_Grid::Cell&) {
    repeat = repeat || Within_Repeat(accepted_[e], x1);
  });
  return repeat;
}

bool Image_Search::Refuse(std::string_view operation) const {
  if (!refused_) return false;
  const std::string head = " => " + std::string(operation);
  if (farthest_ > Max_Position)
    Set_Geometry_Error(Bound_Refusal(head, "a position " + TNVL_Format::Count(farthest_) + " cells from the origin",
                                     Max_Position, "its images cannot be told apart in single precision"));
  else
    Set_Geometry_Error(Bound_Refusal(head,
                                     TNVL_Format::Count(translations_) + " cell translations within " +
                                         TNVL_Format::F(dmax_, 0, 4) + " A of an atom",
                                     Max_Box_Translations, "the cell is too small"));
  return true;
}

Image_Search::Image_Search(const Mat3& cr_orth, const Vec3& rec_lengths, float dmax,
                           std::span<const Vec3> positions, std::span<const Sym_Oper_Type> operators,
                           std::span<const Vec3> lattice, std::span<const Close_Image_Rule> rules)
    : cr_orth_(cr_orth), dmax_(dmax), sites_(positions, rules) {
  const std::size_t sites = sites_.Sites();
  site_stamp_.assign(sites, 0);
  site_image_start_.assign(sites + 1, 0);

  active_ = std::isfinite(dmax) && dmax >= 0.001f && !positions.empty();
  for (int q = 0; q < 3; ++q) {
    spacing_[q] = 1.0f / rec_lengths[q];
    if (!(std::isfinite(spacing_[q]) && spacing_[q] > 0.0f)) active_ = false;
  }
  translations_ = Box_Translations(rec_lengths, dmax);
  if (active_ && !(translations_ <= Max_Box_Translations)) {
    refused_ = true;
    active_ = false;
  }
  if (!active_) return;
  double box = 1.0;
  for (int q = 0; q < 3; ++q) {
    const double w = static_cast<double>(dmax) / static_cast<double>(spacing_[q]);
    half_width_[q] = w + Margin(w, 0.0);
    box *= std::min(half_width_[q], 1.0);
  }

  static const Vec3 origin{0.0f, 0.0f, 0.0f};
  const std::span<const Vec3> points = lattice.empty() ? std::span<const Vec3>(&origin, 1) : lattice;
  const int num_ops = operators.empty() ? 1 : static_cast<int>(operators.size());
  by_site_.reserve(sites * static_cast<std::size_t>(num_ops) * points.size());
  // The operator images of the site met so far, the operators that give
  // them, and where each lies from the site's place in the cell.
  namespace Orbits = TNVL_Crystallographic_Symmetry::Orbit_Detail;
  std::vector<Vec3> distinct;
  std::vector<int> op_of;
  std::vector<TNVL_Math::Vec3d> at, at_in_cell;
  std::vector<TNVL_Math::Mat3i> rotations;
  std::vector<std::size_t> first, place;
  for (std::size_t s = 0; s < sites; ++s) {
    const std::size_t atom = sites_.Atoms_Of(s).front();
    const Vec3& x = positions[atom];
    const Close_Image_Rule rule = atom < rules.size() ? rules[atom] : Close_Image_Rule{};
    const TNVL_Math::Vec3d x0 = Orbits::in_cell(x);
    distinct.clear();
    op_of.clear();
    at.clear();
    for (int l = 0; l < num_ops; ++l) {
      const Vec3 xx = operators.empty() ? x
                                        : TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(
                                              operators[static_cast<std::size_t>(l)], x);
      // An operator image bit for bit equal to one of an earlier operator
      // gives the same image at every translation and lattice point, found
      // whenever the earlier one is and ordered after it, so the repeat test
      // always rejects it: it is left out. (Atoms on special positions have
      // many such operators.)
      if (std::any_of(distinct.begin(), distinct.end(),
                      [&xx](const Vec3& d) { return std::memcmp(&d, &xx, sizeof(Vec3)) == 0; }))
        continue;
      distinct.push_back(xx);
      op_of.push_back(l);
      at.push_back(operators.empty() ? x0 : Orbits::image_in_cell(operators[static_cast<std::size_t>(l)], x0));
    }
    // Images closer than 0.1 A to one another (over the lattice) are one
    // atom, the first of them in the order of the loop: a special position
    // rounded, or an atom a little off it; of a split site, one image per
    // place. The lattice points of one image lie farther apart than that,
    // so an operator image either stands for its own set at every lattice
    // point or is left out at all of them.
    at_in_cell.clear();
    for (const TNVL_Math::Vec3d& y : at) at_in_cell.push_back(Orbits::in_cell(y));
    Orbits::close_image_sets(at, at_in_cell, lattice, cr_orth, rec_lengths, first);
    if (rule.Places) {
      rotations.clear();
      for (int l : op_of)
        rotations.push_back(operators.empty() ? TNVL_Math::Unit_Mat3i : operators[static_cast<std::size_t>(l)].Rotation);
      Orbits::close_image_places(at, at_in_cell, rotations, lattice, rule.Rounding, rec_lengths, first, place);
    }
    const std::vector<std::size_t>& stand = rule.Places ? place : first;
    for (std::size_t m = 0; m < distinct.size(); ++m) {
      if (stand[m] != m) continue;
      for (int c = 0; c < static_cast<int>(points.size()); ++c) {
        Image im{s, op_of[m], c, distinct[m], points[static_cast<std::size_t>(c)], {}, {}};
        bool placed = true;
        for (int q = 0; q < 3 && placed; ++q) {
          const double y = static_cast<double>(im.xx[q]) + static_cast<double>(im.c[q]);
          placed = std::isfinite(y);
          if (!placed) break;
          farthest_ = std::max(farthest_, std::fabs(y));
          placed = farthest_ <= Max_Position;
          if (!placed) break;
          im.y[q] = y;
          im.cell[q] = static_cast<std::int32_t>(std::floor(y));
        }
        if (placed) by_site_.push_back(im);
      }
    }
    site_image_start_[s + 1] = by_site_.size();
  }
  site_weight_.resize(sites);
  for (std::size_t s = 0; s < sites; ++s)
    site_weight_[s] = 1.0 / static_cast<double>(site_image_start_[s + 1] - site_image_start_[s]);
  if (farthest_ > Max_Position) {
    refused_ = true;
    active_ = false;
    by_site_.clear();
    return;
  }
  // The runs of one site and operator (its lattice points).
  run_end_.resize(by_site_.size());
  for (std::size_t g = 0; g < by_site_.size();) {
    std::size_t h = g + 1;
    while (h < by_site_.size() && by_site_[h].site == by_site_[g].site && by_site_[h].op == by_site_[g].op) ++h;
    for (std::size_t e = g; e < h; ++e) run_end_[e] = h;
    g = h;
  }
  // Room for the rounding of coordinates away from the origin.
  for (int q = 0; q < 3; ++q) half_width_[q] += Margin(0.0, farthest_);
  std::stable_sort(narrow_first_.begin(), narrow_first_.end(),
                   [this](std::size_t a, std::size_t b) { return half_width_[a] < half_width_[b]; });

  // About one image per bin, the bins shaped like the filter's box and no
  // narrower than half its width.
  const double count = static_cast<double>(std::max<std::size_t>(by_site_.size(), 1));
  const double scale = std::cbrt(count * box);
  std::size_t total = 1;
  for (int q = 0; q < 3; ++q) {
    const double n = std::min({scale / std::min(half_width_[q], 1.0), 2.0 / half_width_[q], 1024.0});
    bins_[q] = std::max(1, static_cast<int>(n));
    total *= static_cast<std::size_t>(bins_[q]);
  }

  auto bin_of = [this](const Image& im) {
    std::size_t b = 0;
    for (int q = 0; q < 3; ++q) {
      const double u = im.y[q] - static_cast<double>(im.cell[q]);
      const int i = std::clamp(static_cast<int>(u * bins_[q]), 0, bins_[q] - 1);
      b = b * static_cast<std::size_t>(bins_[q]) + static_cast<std::size_t>(i);
    }
    return b;
  };
  bin_start_.assign(total + 1, 0);
  std::vector<std::size_t> bin(by_site_.size());
  for (std::size_t e = 0; e < by_site_.size(); ++e) {
    bin[e] = bin_of(by_site_[e]);
    ++bin_start_[bin[e] + 1];
  }
  for (std::size_t b = 0; b < total; ++b) bin_start_[b + 1] += bin_start_[b];
  std::vector<std::size_t> next(bin_start_.begin(), bin_start_.end() - 1);
  images_.resize(by_site_.size());
  for (std::size_t e = 0; e < by_site_.size(); ++e) {
    const std::size_t at = next[bin[e]]++;
    by_site_[e].index = static_cast<std::uint32_t>(at);
    images_[at] = by_site_[e];
  }
}

void Image_Search::Place_Axis(const Image& im, std::size_t q, Neighbour_Image& f) {
  f.Translation[q] = im.c[q] + static_cast<float>(f.Shift[q]);
  f.Position[q] = im.xx[q] + f.Translation[q];
}

// Inline: the test of every candidate the bins give.
inline bool Image_Search::Candidate(const Vec3& xo, const Image& im, const Vec3i& shift, Neighbour_Image& f) const {
  f.Operator = im.op;
  f.Lattice = im.lattice;
  f.Shift = shift;
  f.Search_Image = im.index;
  for (std::size_t q = 0; q < 3; ++q) {
    Place_Axis(im, q, f);
    if (std::fabs(f.Position[q] - xo[q]) * spacing_[q] > dmax_) return false;
  }
  f.Distance = Cartesian_Distance(cr_orth_, xo, f.Position);
  return f.Distance >= 0.001f && f.Distance <= dmax_;
}

template <class Take>
bool Image_Search::Candidates_In(const Vec3& xo, const Image& im, const Box_Range& first, const Box_Range& last,
                                 Neighbour_Image& f, const Take& take) const {
  f.Operator = im.op;
  f.Lattice = im.lattice;
  f.Search_Image = im.index;
  // The products of Cartesian_Distance's rows summed axis by axis, in the
  // order of its sums.
  for (std::int64_t t0 = first[0]; t0 <= last[0]; ++t0) {
    f.Shift[0] = static_cast<int>(t0);
    Place_Axis(im, 0, f);
    const float d0 = f.Position[0] - xo[0];
    if (std::fabs(d0) * spacing_[0] > dmax_) continue;
    Vec3 part0{};
    for (std::size_t i = 0; i < 3; ++i) part0[i] = cr_orth_[i][0] * d0;
    for (std::int64_t t1 = first[1]; t1 <= last[1]; ++t1) {
      f.Shift[1] = static_cast<int>(t1);
      Place_Axis(im, 1, f);
      const float d1 = f.Position[1] - xo[1];
      if (std::fabs(d1) * spacing_[1] > dmax_) continue;
      Vec3 part1{};
      for (std::size_t i = 0; i < 3; ++i) part1[i] = part0[i] + cr_orth_[i][1] * d1;
      for (std::int64_t t2 = first[2]; t2 <= last[2]; ++t2) {
        f.Shift[2] = static_cast<int>(t2);
        Place_Axis(im, 2, f);
        const float d2 = f.Position[2] - xo[2];
        if (std::fabs(d2) * spacing_[2] > dmax_) continue;
        Vec3 r{};
        for (std::size_t i = 0; i < 3; ++i) r[i] = part1[i] + cr_orth_[i][2] * d2;
        f.Distance = Norm(r);
        if (f.Distance >= 0.001f && f.Distance <= dmax_ && take(im)) return true;
      }
    }
  }
  return false;
}

void Image_Search::Accept(const Vec3& xo, std::size_t begin, std::size_t end, std::size_t limit,
                          std::vector<Neighbour_Image>& out) {
  // A single candidate is a repeat of the centre or none.
  if (end == begin + 1) {
    if (!Within_Repeat(xo, found_[begin].Position)) out.push_back(found_[begin]);
    return;
  }
  repeats_.Start(xo);
  std::size_t n = 0;
  for (std::size_t e = begin; e < end && n <= limit; ++e) {
    const Neighbour_Image& f = found_[e];
    if (repeats_.Holds(f.Position)) continue;
    repeats_.Add(f.Position);
    out.push_back(f);
    ++n;
  }
}

bool Image_Search::Accept_By_Site(const Vec3& xo, std::size_t limit) {
  site_accepted_.clear();
  site_groups_.clear();
  if (!active_) return true;
  std::array<std::int64_t, 3> lo{}, hi{};
  std::array<double, 3> from{}, to{};  // the box of the filter around xo
  double visited = 1.0;                // the bins the box covers
  for (int q = 0; q < 3; ++q) {
    const double x = static_cast<double>(xo[q]);
    if (!std::isfinite(x) || std::fabs(x) > Max_Position) return true;
    const double w = half_width_[q] + Margin(0.0, x);
    from[q] = x - w;
    to[q] = x + w;
    lo[q] = Floor_Int(from[q] * bins_[q]);
    hi[q] = Floor_Int(to[q] * bins_[q]);
    visited *= static_cast<double>(hi[q] - lo[q] + 1);
  }

  // The candidates, with the running proof of an overflow: a site with f
  // candidates from e images (operator and lattice point) has at least
  // f / e - 1 accepted images, since each accepted position, and xo, can
  // take the place of at most one candidate per image. The proof holds for
  // the candidates met so far, in whatever order they are met.
  found_.clear();
  ++stamp_;
  double proven = 0.0;
  const double bound = static_cast<double>(limit);
  // The image im moved by shift taken when it is a candidate; true when
  // the candidates prove an overflow. (Candidate sets every field of f but
  // the atom, so one f serves them all.)
  Neighbour_Image f;
  const auto take = [&](const Image& im) {
    f.Atom = static_cast<int>(im.site);
    found_.push_back(f);
    const std::size_t s = im.site;
    if (site_stamp_[s] != stamp_) {
      site_stamp_[s] = stamp_;
      proven -= 1.0;
    }
    proven += site_weight_[s];
    return proven > bound;
  };
  const auto overflows = [&](const Image& im, const Vec3i& shift) { return Candidate(xo, im, shift, f) && take(im); };
  // Neighbour_Image::Atom holds the site until the images are given out.
  auto key = [](const Neighbour_Image& f) {
    return std::tie(f.Atom, f.Operator, f.Shift[0], f.Shift[1], f.Shift[2], f.Lattice);
  };
  const auto by_key = [&key](const Neighbour_Image& a, const Neighbour_Image& b) { return key(a) < key(b); };
  bool overflow = false;
  bool in_order = false;  // the candidates met in the order of the loop
  if (visited > static_cast<double>(images_.size())) {
    // A box over more bins than there are images (a small cell, which the
    // box covers several times over): each image with the translations
    // that bring it into the box, a candidate whose image lies in the box
    // at each of them, as the bins would give it. The images are taken by
    // site, operator and lattice point, so that the candidates come in the
    // order of the loop once those of the lattice points of one site and
    // operator are sorted among themselves.
    in_order = true;
    for (std::size_t g = 0; g < by_site_.size() && !overflow;) {
      const std::size_t h = run_end_[g];
      const std::size_t begin = found_.size();
      for (std::size_t e = g; e < h && !overflow; ++e) {
        const Image& im = by_site_[e];
        // An image with no translation into the box along one axis has no
        // candidate: the axes are tried narrowest box first, so that such an
        // image is passed over after the fewest of them. (The ranges are
        // read only when all three are set.)
        Box_Range first, last;
        bool inside = true;
        for (std::size_t q : narrow_first_) {
          first[q] = Ceil_Int(from[q] - im.y[q]);
          last[q] = Floor_Int(to[q] - im.y[q]);
          if (first[q] > last[q]) {
            inside = false;
            break;
          }
        }
        if (inside) overflow = Candidates_In(xo, im, first, last, f, take);
      }
      if (h > g + 1 && found_.size() > begin + 1 && !overflow)
        std::sort(found_.begin() + static_cast<std::ptrdiff_t>(begin), found_.end(), by_key);
      g = h;
    }
  } else {
    // Bin B along an axis is bin b = B - n bins of cell n, stepped with B.
    struct Bin_Step {
      std::int64_t n, b;
      Bin_Step(std::int64_t B, std::int64_t bins) : n(Floor_Div(B, bins)), b(B - n * bins) {}
      void Next(std::int64_t bins) {
        if (++b == bins) {
          b = 0;
          ++n;
        }
      }
    };
    Bin_Step s0(lo[0], bins_[0]);
    for (std::int64_t B0 = lo[0]; B0 <= hi[0] && !overflow; ++B0, s0.Next(bins_[0])) {
      Bin_Step s1(lo[1], bins_[1]);
      for (std::int64_t B1 = lo[1]; B1 <= hi[1] && !overflow; ++B1, s1.Next(bins_[1])) {
        Bin_Step s2(lo[2], bins_[2]);
        for (std::int64_t B2 = lo[2]; B2 <= hi[2] && !overflow; ++B2, s2.Next(bins_[2])) {
          const std::size_t b =
              (static_cast<std::size_t>(s0.b) * static_cast<std::size_t>(bins_[1]) + static_cast<std::size_t>(s1.b)) *
                  static_cast<std::size_t>(bins_[2]) +
              static_cast<std::size_t>(s2.b);
          const std::array<std::int64_t, 3> n{s0.n, s1.n, s2.n};
          for (std::size_t e = bin_start_[b]; e < bin_start_[b + 1] && !overflow; ++e) {
            const Image& im = images_[e];
            Vec3i shift;
            for (std::size_t q = 0; q < 3; ++q) shift[q] = static_cast<int>(n[q] - im.cell[q]);
            overflow = overflows(im, shift);
          }
        }
      }
    }
  }
  if (overflow) return false;

  if (!in_order) std::sort(found_.begin(), found_.end(), by_key);

  // The accepted images of each site.
  for (std::size_t e = 0; e < found_.size();) {
    const int site = found_[e].Atom;
    std::size_t f = e + 1;
    while (f < found_.size() && found_[f].Atom == site) ++f;
    const std::size_t first = site_accepted_.size();
    Accept(xo, e, f, limit, site_accepted_);
    if (site_accepted_.size() > first)
      site_groups_.push_back({static_cast<std::size_t>(found_[e].Atom), first, site_accepted_.size()});
    e = f;
  }
  return true;
}

template <class Image_At>
void Image_Search::Give_Out(std::span<const Site_Group> groups, const Image_At& image, std::size_t limit,
                            Image_Sink& sink) {
  // The images of each site for each of its atoms, in the order of the
  // atoms.
  std::size_t given = 0;
  const auto put = [&](std::size_t atom, const Site_Group& g) {
    for (std::size_t e = g.begin; e < g.end; ++e) {
      if (given > limit) return false;
      ++given;
      Neighbour_Image f = image(e);
      f.Atom = static_cast<int>(atom);
      if (!sink.Take(f)) return false;
    }
    return true;
  };
  // Sites of one atom each come in the order of their atoms.
  if (sites_.Sites() == sites_.Atoms()) {
    for (const Site_Group& g : groups)
      if (!put(sites_.Atoms_Of(g.site).front(), g)) return;
    return;
  }
  out_atoms_.clear();
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (std::size_t atom : sites_.Atoms_Of(groups[g].site)) out_atoms_.emplace_back(atom, g);
  std::sort(out_atoms_.begin(), out_atoms_.end());
  for (const auto& [atom, g] : out_atoms_)
    if (!put(atom, groups[g])) return;
}

namespace {

// A sink that appends every image to a list.
class List_Sink final : public Image_Sink {
 public:
  explicit List_Sink(std::vector<Neighbour_Image>& out) : out_(out) {}
  bool Take(const Neighbour_Image& f) override {
    out_.push_back(f);
    return true;
  }

 private:
  std::vector<Neighbour_Image>& out_;
};

}  // namespace

void Image_Search::Find(const Vec3& xo, std::vector<Neighbour_Image>& out, std::size_t limit) {
  out.clear();
  if (!Accept_By_Site(xo, limit)) {
    Find_By_Loop(xo, out, limit);
    return;
  }
  List_Sink sink(out);
  Give_Out(site_groups_, [this](std::size_t e) -> const Neighbour_Image& { return site_accepted_[e]; }, limit, sink);
}

std::size_t Image_Search::Count(const Vec3& xo, std::size_t limit) {
  const std::size_t over = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  last_overflow_ = !Accept_By_Site(xo, limit);
  if (last_overflow_) return over;
  std::size_t n = 0;
  for (const Site_Group& g : site_groups_) {
    const std::size_t atoms = sites_.Atoms_Of(g.site).size();
    if ((g.end - g.begin) > (over - n) / atoms) return over;
    n += (g.end - g.begin) * atoms;
    if (n >= over) return over;
  }
  return n;
}

bool Image_Search::Keep_Last(std::size_t most) {
  keeping_ = keeping_ && !last_overflow_ && kept_images_.size() + site_accepted_.size() <= most &&
             images_.size() <= std::numeric_limits<std::uint32_t>::max();
  if (!keeping_) return false;
  // Room for as many images per query as the first one has, for every atom,
  // within 1 MB at first (a search the counting ends early, a crowd of
  // atoms on one spot, takes no more), then doubled as needed within most.
  const std::size_t base = kept_images_.size();
  if (kept_start_.empty()) {
    kept_images_.reserve(
        std::min({most, First_Kept_Room, std::max<std::size_t>(site_accepted_.size(), 1) * sites_.Atoms()}));
    kept_start_.reserve(sites_.Atoms());
  }
  if (base + site_accepted_.size() > kept_images_.capacity())
    kept_images_.reserve(std::min(most, std::max(2 * kept_images_.capacity(), base + site_accepted_.size())));
  for (const Neighbour_Image& f : site_accepted_) {
    Kept_Image kept{f.Search_Image, {}, f.Distance};
    for (std::size_t q = 0; q < 3; ++q) {
      kept.shift[q] = static_cast<std::int16_t>(f.Shift[q]);
      // A translation beyond the record's range: nothing more is kept.
      if (kept.shift[q] != f.Shift[q]) {
        kept_images_.resize(base);
        keeping_ = false;
        return false;
      }
    }
    kept_images_.push_back(kept);
  }
  kept_start_.push_back(base);
  return true;
}

void Image_Search::Give_Kept(std::size_t k, std::size_t limit, Image_Sink& sink) {
  const std::size_t begin = kept_start_[k];
  const std::size_t end = k + 1 < kept_start_.size() ? kept_start_[k + 1] : kept_images_.size();
  const auto image = [this](std::size_t e) {
    const Kept_Image& kept = kept_images_[e];
    const Image& im = images_[kept.image];
    Neighbour_Image f;
    f.Operator = im.op;
    f.Lattice = im.lattice;
    f.Search_Image = kept.image;
    for (std::size_t q = 0; q < 3; ++q) {
      f.Shift[q] = kept.shift[q];
      Place_Axis(im, q, f);
    }
    f.Distance = kept.distance;
    return f;
  };
  // Sites of one atom each: the images as kept, the runs of a site in the
  // order of its atom.
  if (sites_.Sites() == sites_.Atoms()) {
    for (std::size_t e = begin; e < end && e - begin <= limit; ++e) {
      Neighbour_Image f = image(e);
      // Each atom its own site, the sites numbered in the order of the atoms.
      f.Atom = static_cast<int>(images_[kept_images_[e].image].site);
      if (!sink.Take(f)) return;
    }
    return;
  }
  // The runs of one site, in the order they were accepted.
  kept_groups_.clear();
  for (std::size_t e = begin; e < end;) {
    const std::size_t site = images_[kept_images_[e].image].site;
    std::size_t f = e + 1;
    while (f < end && images_[kept_images_[f].image].site == site) ++f;
    kept_groups_.push_back({site, e, f});
    e = f;
  }
  Give_Out(kept_groups_, image, limit, sink);
}

void Image_Search::Find_Kept(std::size_t k, std::vector<Neighbour_Image>& out, std::size_t limit) {
  out.clear();
  List_Sink sink(out);
  Give_Kept(k, limit, sink);
}

void Image_Search::Find_By_Loop(const Vec3& xo, std::vector<Neighbour_Image>& out, std::size_t limit) {
  out.clear();
  // The accepted images of each site, computed once for all its atoms.
  std::vector<std::vector<Neighbour_Image>> of_site(sites_.Sites());
  std::vector<char> done(of_site.size(), 0);
  for (std::size_t k = 0; k < sites_.Atoms() && out.size() <= limit; ++k) {
    const std::size_t s = sites_.Site_Of(k);
    if (!done[s]) {
      done[s] = 1;
      repeats_.Start(xo);
      std::vector<Neighbour_Image>& list = of_site[s];
      const std::size_t room = limit - out.size();  // at most this many more, plus one
      const std::size_t end = site_image_start_[s + 1];
      for (std::size_t g = site_image_start_[s]; g < end && list.size() <= room;) {
        // The images of one operator, lattice points ascending.
        const std::size_t h = run_end_[g];
        std::array<std::int64_t, 3> lo{}, hi{};
        for (int q = 0; q < 3; ++q) {
          const double w = half_width_[q] + Margin(0.0, static_cast<double>(xo[q]));
          double a = 0.0, b = 0.0;
          for (std::size_t e = g; e < h; ++e) {
            const double u = static_cast<double>(xo[q]) - by_site_[e].y[q];
            a = e == g ? u - w : std::min(a, u - w);
            b = e == g ? u + w : std::max(b, u + w);
          }
          lo[q] = static_cast<std::int64_t>(std::floor(a)) - 1;
          hi[q] = static_cast<std::int64_t>(std::ceil(b)) + 1;
        }
        for (std::int64_t t0 = lo[0]; t0 <= hi[0] && list.size() <= room; ++t0)
          for (std::int64_t t1 = lo[1]; t1 <= hi[1] && list.size() <= room; ++t1)
            for (std::int64_t t2 = lo[2]; t2 <= hi[2] && list.size() <= room; ++t2)
              for (std::size_t e = g; e < h && list.size() <= room; ++e) {
                const Vec3i shift{static_cast<int>(t0), static_cast<int>(t1), static_cast<int>(t2)};
                Neighbour_Image f;
                if (!Candidate(xo, by_site_[e], shift, f) || repeats_.Holds(f.Position)) continue;
                repeats_.Add(f.Position);
                list.push_back(f);
              }
        g = h;
      }
    }
    for (const Neighbour_Image& f : of_site[s]) {
      if (out.size() > limit) return;
      out.push_back(f);
      out.back().Atom = static_cast<int>(k);
    }
  }
}

}  // namespace TNVL_Geometry_Calc::detail
