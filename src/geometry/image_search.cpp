// Cell lists for the neighbour searches: the images of an atom list binned
// over the unit cell, and the query that reproduces the loop over atoms,
// operators, translations and lattice points.
#include "geometry/image_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "geometry/geometry_detail.h"

namespace TNVL_Geometry_Calc::detail {

namespace {

std::int64_t Floor_Div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Widening of the filter's box for the rounding of single-precision
// coordinates: relative 1e-5 of the width and of the coordinates involved.
double Margin(double width, double coordinate) { return 1.0e-5 * (1.0 + width + std::fabs(coordinate)); }

}  // namespace

Image_Search::Image_Search(const Mat3& cr_orth, const Vec3& rec_lengths, float dmax,
                           std::span<const Vec3> positions, std::span<const Sym_Oper_Type> operators,
                           std::span<const Vec3> lattice)
    : cr_orth_(cr_orth), dmax_(dmax) {
  active_ = std::isfinite(dmax) && dmax >= 0.001f && !positions.empty();
  for (int q = 0; q < 3; ++q) {
    spacing_[q] = 1.0f / rec_lengths[q];
    if (!(std::isfinite(spacing_[q]) && spacing_[q] > 0.0f)) active_ = false;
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
  std::vector<Image> images;
  images.reserve(positions.size() * static_cast<std::size_t>(num_ops) * points.size());
  double largest = 0.0;
  // Counted with the repeats left out below, so that the bins stay those of
  // the full list.
  std::size_t count_all = 0;
  // The operator images of atom k met so far, with the count of their images
  // kept.
  std::vector<std::pair<Vec3, std::size_t>> distinct;
  for (int k = 0; k < static_cast<int>(positions.size()); ++k) {
    distinct.clear();
    for (int l = 0; l < num_ops; ++l) {
      const Vec3 xx = operators.empty()
                          ? positions[static_cast<std::size_t>(k)]
                          : TNVL_Crystallographic_Symmetry::Apply_Sym_Oper(
                                operators[static_cast<std::size_t>(l)], positions[static_cast<std::size_t>(k)]);
      // An operator image bit for bit equal to one of an earlier operator
      // gives the same image at every translation and lattice point, found
      // whenever the earlier one is and ordered after it, so the repeat test
      // always rejects it: it is left out. (Atoms on special positions have
      // many such operators.)
      const auto same = std::find_if(distinct.begin(), distinct.end(), [&xx](const auto& d) {
        return std::memcmp(&d.first, &xx, sizeof(Vec3)) == 0;
      });
      if (same != distinct.end()) {
        count_all += same->second;
        continue;
      }
      const std::size_t before = images.size();
      for (int c = 0; c < static_cast<int>(points.size()); ++c) {
        Image im{k, l, c, xx, points[static_cast<std::size_t>(c)], {}};
        bool finite = true;
        for (int q = 0; q < 3; ++q) {
          const double y = static_cast<double>(xx[q]) + static_cast<double>(im.c[q]);
          finite = finite && std::isfinite(y) && std::fabs(y) < 1.0e9;
          if (finite) {
            im.cell[q] = static_cast<std::int32_t>(std::floor(y));
            largest = std::max(largest, std::fabs(y));
          }
        }
        if (finite) images.push_back(im);
      }
      distinct.emplace_back(xx, images.size() - before);
      count_all += images.size() - before;
    }
  }
  // Room for the rounding of coordinates far from the origin.
  for (int q = 0; q < 3; ++q) half_width_[q] += Margin(0.0, largest);

  // About one image per bin, the bins shaped like the filter's box and no
  // narrower than half its width.
  const double count = static_cast<double>(std::max<std::size_t>(count_all, 1));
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
      const double y = static_cast<double>(im.xx[q]) + static_cast<double>(im.c[q]);
      const double u = y - static_cast<double>(im.cell[q]);
      const int i = std::clamp(static_cast<int>(u * bins_[q]), 0, bins_[q] - 1);
      b = b * static_cast<std::size_t>(bins_[q]) + static_cast<std::size_t>(i);
    }
    return b;
  };
  bin_start_.assign(total + 1, 0);
  std::vector<std::size_t> bin(images.size());
  for (std::size_t e = 0; e < images.size(); ++e) {
    bin[e] = bin_of(images[e]);
    ++bin_start_[bin[e] + 1];
  }
  for (std::size_t b = 0; b < total; ++b) bin_start_[b + 1] += bin_start_[b];
  std::vector<std::size_t> next(bin_start_.begin(), bin_start_.end() - 1);
  images_.resize(images.size());
  for (std::size_t e = 0; e < images.size(); ++e) images_[next[bin[e]]++] = images[e];
}

void Image_Search::Find(const Vec3& xo, std::vector<Neighbour_Image>& out) {
  out.clear();
  if (!active_) return;
  std::array<std::int64_t, 3> lo{}, hi{};
  for (int q = 0; q < 3; ++q) {
    const double x = static_cast<double>(xo[q]);
    if (!std::isfinite(x) || std::fabs(x) > 1.0e9) return;
    const double w = half_width_[q] + Margin(0.0, x);
    lo[q] = static_cast<std::int64_t>(std::floor((x - w) * bins_[q]));
    hi[q] = static_cast<std::int64_t>(std::floor((x + w) * bins_[q]));
  }

  found_.clear();
  for (std::int64_t B0 = lo[0]; B0 <= hi[0]; ++B0) {
    const std::int64_t n0 = Floor_Div(B0, bins_[0]);
    const std::int64_t b0 = B0 - n0 * bins_[0];
    for (std::int64_t B1 = lo[1]; B1 <= hi[1]; ++B1) {
      const std::int64_t n1 = Floor_Div(B1, bins_[1]);
      const std::int64_t b1 = B1 - n1 * bins_[1];
      for (std::int64_t B2 = lo[2]; B2 <= hi[2]; ++B2) {
        const std::int64_t n2 = Floor_Div(B2, bins_[2]);
        const std::int64_t b2 = B2 - n2 * bins_[2];
        const std::size_t b =
            (static_cast<std::size_t>(b0) * static_cast<std::size_t>(bins_[1]) + static_cast<std::size_t>(b1)) *
                static_cast<std::size_t>(bins_[2]) +
            static_cast<std::size_t>(b2);
        const std::array<std::int64_t, 3> n{n0, n1, n2};
        for (std::size_t e = bin_start_[b]; e < bin_start_[b + 1]; ++e) {
          const Image& im = images_[e];
          Vec3i shift;
          Vec3 translation, x1;
          bool pass = true;
          for (int q = 0; q < 3 && pass; ++q) {
            shift[q] = static_cast<int>(n[q] - im.cell[q]);
            translation[q] = im.c[q] + static_cast<float>(shift[q]);
            x1[q] = im.xx[q] + translation[q];
            pass = !(std::fabs(x1[q] - xo[q]) * spacing_[q] > dmax_);
          }
          if (!pass) continue;
          const float d = Cartesian_Distance(cr_orth_, xo, x1);
          if (!(d >= 0.001f && d <= dmax_)) continue;
          found_.push_back({im.atom, im.op, im.lattice, shift, translation, x1, d});
        }
      }
    }
  }

  auto key = [](const Neighbour_Image& f) {
    return std::tie(f.Atom, f.Operator, f.Shift[0], f.Shift[1], f.Shift[2], f.Lattice);
  };
  std::sort(found_.begin(), found_.end(),
            [&key](const Neighbour_Image& a, const Neighbour_Image& b) { return key(a) < key(b); });

  int atom = -1;
  for (const Neighbour_Image& f : found_) {
    if (f.Atom != atom) {
      atom = f.Atom;
      accepted_.assign(1, xo);
    }
    bool repeat = false;
    for (const Vec3& p : accepted_) {
      const float s = (std::fabs(p[0] - f.Position[0]) + std::fabs(p[1] - f.Position[1])) +
                      std::fabs(p[2] - f.Position[2]);
      if (s <= 0.001f) {
        repeat = true;
        break;
      }
    }
    if (repeat) continue;
    accepted_.push_back(f.Position);
    out.push_back(f);
  }
}

}  // namespace TNVL_Geometry_Calc::detail
