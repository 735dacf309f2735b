// Get_Moment_Constraints and Get_Vector_Constraints: the allowed moments of
// a site, or the allowed vectors of a matrix, as the eigenvectors of
// eigenvalue 1 of the averaged moment matrix (a projector onto them), and
// the names, multipliers and values of the components that follow.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "eigen/eispack.h"
#include "formats/magnetic_structure_files.h"
#include "formats/moment_constraints_detail.h"
#include "math/math_general.h"
#include "symmetry/crystallographic_symmetry.h"
#include "text/format.h"

namespace TNVL_IO_Formats {

namespace Detail {

Magnetic_Stabiliser Site_Stabiliser(const Vec3& site, const Magnetic_Space_Group_Type& group,
                                    const Magnetic_Stabiliser* given) {
  Magnetic_Stabiliser stab;
  if (given) {
    stab = *given;
    // Both lists are indexed up to Stab_Order later, so the order may not exceed the shorter one:
    // an order of 5 with 3 operators and 4 translations becomes 3, and a negative order becomes 0.
    const std::size_t held = std::min(stab.Stab_Ops.size(), stab.Stab_Trans.size());
    stab.Stab_Order = std::clamp(stab.Stab_Order, 0, static_cast<int>(held));
    return stab;
  }
  TNVL_Crystallographic_Symmetry::Get_Site_Stabiliser_Mag(site, group, stab.Stab_Order,
                                                          stab.Stab_Ops, stab.Stab_Trans);
  return stab;
}

Mat3i Moment_Matrix(const Magnetic_Space_Group_Type& group, int j) {
  if (j < 1 || j > static_cast<int>(group.MSym_Op.size())) return Mat3i{};
  return group.MSym_Op[j - 1].Rot;
}

std::string Operator_Text(const Magnetic_Space_Group_Type& group, int j) {
  if (j < 1 || j > static_cast<int>(group.Symop_Text.size())) return {};
  return group.Symop_Text[j - 1];
}

std::string Moment_Text(const Magnetic_Space_Group_Type& group, int j) {
  if (j < 1 || j > static_cast<int>(group.MSymop_Text.size())) return {};
  return group.MSymop_Text[j - 1];
}

}  // namespace Detail

namespace {

using TNVL_Format::Record;

// One threshold serves for eigenvalues equal to 1, for components that count as zero and for
// components that count as equal or opposite.
constexpr double Eigen_Tolerance = 1.0e-6;
constexpr const char* Letters = "abcdefghijklmnopqrstuvwxyz";

// A free direction: an eigenvector of eigenvalue 1 scaled so that its pivot
// (the component of smallest magnitude above 1e-6) is +1.
struct Free_Direction {
  std::vector<double> e;
  int pivot = 0;
};

// The eigenvectors of eigenvalue 1 of the n x n matrix a (column-major,
// overwritten). False when the eigen-solver fails. A vector without a
// usable pivot is left out.
bool free_directions(int n, std::span<double> a, std::vector<Free_Direction>& dirs) {
  // The solver returns eigenvalue j as re[j] + i*im[j], and for a real eigenvalue its vector is
  // column j of z, that is, the n values starting at z[j * n].
  std::vector<double> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n)),
      z(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  int32_t error = 0;
  TNVL_EisPack::RG_ORT(n, a.data(), re.data(), im.data(), TNVL_EisPack::EisPack_True, z.data(),
                       error);
  // Cleared before the error test, so a failed solve also leaves an empty list instead of the
  // caller's old directions.
  dirs.clear();
  if (error != 0) return false;
  for (int j = 0; j < n; ++j) {
    // A projector has only the eigenvalues 0 and 1. Those at 0 are the forbidden directions, and a
    // complex pair is refused by the test on im, since its columns in z are not real eigenvectors.
    if (std::fabs(re[j] - 1.0) >= Eigen_Tolerance || std::fabs(im[j]) >= Eigen_Tolerance) continue;
    Free_Direction d;
    d.e.assign(z.begin() + static_cast<std::ptrdiff_t>(j) * n,
               z.begin() + static_cast<std::ptrdiff_t>(j + 1) * n);
    int pivot = -1;
    for (int i = 0; i < n; ++i) {
      const double v = std::fabs(d.e[i]);
      // The strict comparison keeps the first of equally small components. Dividing by the
      // smallest usable one makes the other usable multipliers at least 1 in magnitude: (0.4, 0.8,
      // 0) has pivot 0 and becomes (1, 2, 0).
      if (v > Eigen_Tolerance && v < 1.0e6 && (pivot < 0 || v < std::fabs(d.e[pivot]))) pivot = i;
    }
    if (pivot < 0) continue;
    // The pivot value is copied first because the loop also divides the pivot itself, which would
    // change the divisor for the components after it.
    const double scale = d.e[pivot];
    for (double& v : d.e) v /= scale;
    d.pivot = pivot;
    dirs.push_back(std::move(d));
  }
  return true;
}

// The free directions as rows in reduced echelon form: each row has a pivot
// 1 in a column where the other rows hold 0.
std::vector<Free_Direction> echelon_rows(const std::vector<Free_Direction>& dirs, int n) {
  std::vector<std::vector<double>> rows;
  for (const Free_Direction& d : dirs) rows.push_back(d.e);
  std::vector<Free_Direction> out;
  std::size_t r = 0;
  for (int col = 0; col < n && r < rows.size(); ++col) {
    // The row with the largest entry in this column is taken as the pivot row, which keeps the
    // division below away from tiny, rounding-dominated values.
    std::size_t best = r;
    for (std::size_t k = r + 1; k < rows.size(); ++k)
      if (std::fabs(rows[k][col]) > std::fabs(rows[best][col])) best = k;
    // No remaining row has a usable entry in this column, so the column gets no pivot and r stays
    // where it is for the next column.
    if (std::fabs(rows[best][col]) <= Eigen_Tolerance) continue;
    std::swap(rows[r], rows[best]);
    const double p = rows[r][col];
    for (double& v : rows[r]) v /= p;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (k == r) continue;
      const double f = rows[k][col];
      for (int i = 0; i < n; ++i) rows[k][i] -= f * rows[r][i];
    }
    // Rounding residues become exactly 0, because name_components skips a component by testing its
    // coefficient against 0.0 without a tolerance.
    for (double& v : rows[r])
      if (std::fabs(v) <= Eigen_Tolerance) v = 0.0;
    out.push_back({rows[r], col});
    ++r;
  }
  return out;
}

// Names ("0" or a letter), multipliers and constrained values of the n
// components of v under the free directions. One direction: v's pivot value
// along it. More: equal or opposite components share a letter; when that
// would need more letters than there are directions, the directions in
// reduced echelon form name them ((x, 2x, z) gives a, 2a, b).
void name_components(int n, std::span<const float> v, const std::vector<Free_Direction>& dirs,
                     std::vector<std::string>& names, std::vector<float>& mu,
                     std::vector<float>& out) {
  names.assign(static_cast<std::size_t>(n), "0");
  mu.assign(static_cast<std::size_t>(n), 0.0f);
  out.assign(static_cast<std::size_t>(n), 0.0f);
  const std::size_t k = dirs.size();
  if (k == 0) return;
  if (k == 1) {
    const Free_Direction& d = dirs[0];
    // The pivot component of the direction is 1, so v's value there is the parameter itself and
    // the rest follow by ratio. With direction (1, 2, 0) and v = (0.5, 0.9, 0.3) the result is
    // (0.5, 1, 0), named a, a, 0 with multipliers 1, 2, 0.
    const float value = v[d.pivot];
    for (int i = 0; i < n; ++i) {
      out[i] = static_cast<float>(value * d.e[i]);
      if (std::fabs(out[i]) > Eigen_Tolerance) names[i] = "a";
      // The multiplier comes from the direction and not from the value, so it is kept even when
      // the value is zero and the name stays "0".
      mu[i] = static_cast<float>(d.e[i]);
    }
    return;
  }
  std::vector<bool> settled(static_cast<std::size_t>(n));
  // Components that are zero in v are settled at once: they keep the name "0", multiplier 0 and
  // value 0, and use up no letter.
  for (int i = 0; i < n; ++i) settled[i] = std::fabs(v[i]) < Eigen_Tolerance;
  std::size_t letters = 0;
  for (int i = 0; i < n; ++i) {
    if (settled[i] || std::fabs(v[i]) <= Eigen_Tolerance) continue;
    // Both callers keep n at 26 or below, so there is a letter for each component that could need
    // its own.
    const std::string name(1, Letters[std::min<std::size_t>(letters, 25)]);
    ++letters;
    names[i] = name;
    mu[i] = 1.0f;
    out[i] = v[i];
    settled[i] = true;
    // Only later components are compared, since earlier ones are already settled. For v = (0.3,
    // -0.3, 0.8) the second shares the letter of the first with multiplier -1, and the third opens
    // a new one: a, a, b with 1, -1, 1.
    for (int j = i + 1; j < n; ++j) {
      if (settled[j]) continue;
      if (std::fabs(v[i] - v[j]) < Eigen_Tolerance) {
        names[j] = name;
        mu[j] = 1.0f;
        out[j] = v[i];
        settled[j] = true;
      } else if (std::fabs(v[i] + v[j]) < Eigen_Tolerance) {
        names[j] = name;
        mu[j] = -1.0f;
        out[j] = -v[i];
        settled[j] = true;
      }
    }
  }
  // Fewer letters than directions are accepted too, which happens when independent components have
  // equal values by chance. More letters than directions means a relation other than equal or
  // opposite, such as a factor of 2, was missed.
  if (letters <= k) return;

  const std::vector<Free_Direction> rows = echelon_rows(dirs, n);
  // The names, multipliers and values of the first pass are wiped, since the loop below adds to
  // out and uses the name "0" to recognise a component not named yet.
  names.assign(static_cast<std::size_t>(n), "0");
  mu.assign(static_cast<std::size_t>(n), 0.0f);
  out.assign(static_cast<std::size_t>(n), 0.0f);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const double value = v[rows[r].pivot];
    for (int i = 0; i < n; ++i) {
      const double c = rows[r].e[i];
      if (c == 0.0) continue;
      out[i] = static_cast<float>(out[i] + value * c);
      // The first row that reaches a component gives it its letter and multiplier; later rows only
      // add to its value.
      if (names[i] == "0") {
        names[i] = std::string(1, Letters[r]);
        mu[i] = static_cast<float>(c);
      }
    }
  }
}

// Position (1-based) of the name among the letters; 0 for "0".
int letter_number(const std::string& name) {
  if (name == "0" || name.empty()) return 0;
  return static_cast<int>(name[0] - 'a') + 1;
}

void trace_names(std::ostream& unit, const std::vector<std::string>& names) {
  std::string line = " String with free parameters: ( ";
  for (std::size_t i = 0; i < names.size(); ++i) line += names[i] + (i + 1 < names.size() ? ", " : " )");
  unit << line << '\n';
}

void trace_reals(std::ostream& unit, std::string_view head, const Vec3& v) {
  Record r;
  r.put(head);
  for (float c : v) r.F(c, 14, 6);
  unit << r.str() << '\n';
}

void trace_parameters(std::ostream& unit, const std::array<float, 3>& p) {
  Record r;
  r.put(" Resulting integer codes: ");
  for (float c : p) r.I(TNVL_Math_General::nint(c), 6);
  unit << r.str() << '\n';
}

}  // namespace

void Get_Moment_Constraints(const Vec3& x, Vec3& mom, const Magnetic_Space_Group_Type& group,
                            int& num_par, Vec3& codes, const Vec3& cell_lengths,
                            const Magnetic_Stabiliser* stabiliser, std::ostream* unit) {
  // Codes that are all zero mean nothing is to be refined: moment, codes and num_par stay as they
  // are, and this holds for a grey group as well.
  if (std::fabs(codes[0]) + std::fabs(codes[1]) + std::fabs(codes[2]) < 1.0e-6f) return;
  if (unit) *unit << '\n' << " => Calculation of symmetry constraints for magnetic moments " << '\n';
  const Magnetic_Stabiliser stab = Detail::Site_Stabiliser(x, group, stabiliser);
  if (!stabiliser && unit)
    *unit << Record().put(" => Stabilizer without identity, order:").I(stab.Stab_Order, 3).str()
          << '\n';
  // The integer moment matrices act on components along the cell vectors, so the moment is divided
  // by the cell lengths here and multiplied by them again at the end. The lengths must not be
  // zero.
  Vec3 lattice{};
  for (int i = 0; i < 3; ++i) lattice[i] = mom[i] / cell_lengths[i];

  // A grey group carries no moment, at a general position as elsewhere.
  auto grey_site = [&]() {
    // num_par is not advanced, as a zero moment uses no parameter.
    mom = {0.0f, 0.0f, 0.0f};
    codes = {0.0f, 0.0f, 0.0f};
    if (unit) {
      *unit << " Grey point group or symmetry paramagnetic site: the attached moment is zero "
            << '\n';
      trace_reals(*unit, " Final codes: ", codes);
      trace_reals(*unit, " Constrained moment: ", mom);
    }
  };
  if (group.Mag_Type == 2) return grey_site();

  // With no operator beyond the first there is nothing to average, so the moment is kept and each
  // component gets a parameter of its own. From num_par = 4 the numbers are 5, 6, 7, the codes 51,
  // 61, 71, and num_par ends at 7.
  if (stab.Stab_Order <= 1) {
    std::array<float, 3> p{};
    for (int i = 0; i < 3; ++i) {
      p[i] = static_cast<float>(num_par + i + 1);
      codes[i] = 10.0f * p[i] + 1.0f;
    }
    num_par += 3;
    if (unit) {
      *unit << " General position, no constraints in moment " << '\n';
      trace_names(*unit, {"a", "b", "c"});
      trace_parameters(*unit, p);
      trace_reals(*unit, " Final codes: ", codes);
      trace_reals(*unit, " Constrained moment: ", mom);
    }
    return;
  }

  // Stored by columns, as free_directions and its solver expect, while Mat3i is indexed by row
  // first; hence the swapped indices in the sum.
  std::array<double, 9> s{};  // column-major running sum
  for (int k = 1; k <= stab.Stab_Order; ++k) {
    const int j = stab.Stab_Ops[k - 1];
    const TNVL_Math::Mat3i r = Detail::Moment_Matrix(group, j);
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) s[col * 3 + row] += r[row][col];
    if (unit) {
      Record rec;
      rec.put("     Operator ").I(k, 2).put(": ").T(20).put(Detail::Operator_Text(group, j));
      rec.T(55).put(Detail::Moment_Text(group, j)).T(75);
      // The nine numbers traced are the sum up to and including this operator, not the operator's
      // own matrix.
      for (double v : s) rec.F(v, 8, 4);
      *unit << rec.str() << '\n';
    }
  }
  float magnitude = 0.0f;
  for (double& v : s) {
    // Dividing the sum by the order gives the average. Identity and diag(-1, 1, -1) average to
    // diag(0, 1, 0), which keeps only the second component.
    v /= stab.Stab_Order;
    magnitude += std::fabs(static_cast<float>(v));
  }
  // An average of zero means the operators cancel any moment, as the identity and its negative do,
  // so the site is treated like one of a grey group.
  if (magnitude < 1.0e-6f) return grey_site();

  // The projection has to be taken before free_directions is called, because the solver overwrites
  // s.
  std::array<float, 3> projected{};
  for (int i = 0; i < 3; ++i)
    projected[i] = static_cast<float>((s[i] * lattice[0] + s[3 + i] * lattice[1]) + s[6 + i] * lattice[2]);
  std::vector<Free_Direction> dirs;
  if (!free_directions(3, s, dirs)) {
    if (unit)
      *unit << " => The eigen-analysis failed: moment and codes are left unchanged " << '\n';
    return;
  }
  std::vector<std::string> names;
  std::vector<float> mu, constrained;
  name_components(3, projected, dirs, names, mu, constrained);
  const int k = static_cast<int>(dirs.size());

  std::array<float, 3> p{};
  for (int i = 0; i < 3; ++i) {
    const int c = letter_number(names[i]);
    // num_par must still hold its old value here. Letter a becomes num_par + 1, b becomes num_par
    // + 2, and components sharing a letter share the number.
    if (c > 0) p[i] = static_cast<float>(num_par + c);
    mom[i] = constrained[i] * cell_lengths[i];
    codes[i] = 0.0f;
    // The code packs parameter number and multiplier, with the multiplier's sign on the whole:
    // number 5 with -1 gives -51, with 2 gives 52. Decode_Code can split them again only while the
    // multiplier is below 10 in magnitude.
    if (std::fabs(mu[i]) > 1.0e-6f)
      codes[i] = std::copysign(10.0f * std::fabs(p[i]) + std::fabs(mu[i]), mu[i]);
  }
  // Advanced by the number of directions, which is never less than the number of letters used, so
  // the next site cannot reuse a number given here.
  num_par += k;
  if (unit) {
    *unit << Record().put(" Number of free parameters: ").I(k, 4).str() << '\n';
    trace_reals(*unit, " Multipliers: ", {mu[0], mu[1], mu[2]});
    trace_names(*unit, names);
    trace_parameters(*unit, p);
    trace_reals(*unit, " Final codes: ", codes);
    trace_reals(*unit, " Constrained Moment: ", mom);
    trace_reals(*unit, " Moment(uB/Angstrm): ", {constrained[0], constrained[1], constrained[2]});
  }
}

void Get_Vector_Constraints(int n, std::span<const float> vec, std::span<double> matrix,
                            int& num_free, std::span<float> multipliers,
                            std::span<std::string> comp_name, std::span<float> constrained_vec) {
  // The outputs are reset before any check, so refused sizes or a failed solve leave no free
  // parameter, names of "0" and zero values.
  num_free = 0;
  std::fill(multipliers.begin(), multipliers.end(), 0.0f);
  std::fill(comp_name.begin(), comp_name.end(), "0");
  std::fill(constrained_vec.begin(), constrained_vec.end(), 0.0f);
  const std::size_t size = static_cast<std::size_t>(n);
  // The limit of 26 matches the letters available. Testing n < 1 first matters, since a negative n
  // makes size a huge unsigned number.
  if (n < 1 || n > 26 || vec.size() < size || matrix.size() < size * size) return;
  std::vector<Free_Direction> dirs;
  if (!free_directions(n, matrix, dirs)) return;
  num_free = static_cast<int>(dirs.size());
  std::vector<std::string> names;
  std::vector<float> mu, constrained;
  // vec is used as given, without the projection that Get_Moment_Constraints applies first; matrix
  // has already been overwritten by the solver at this point.
  name_components(n, vec, dirs, names, mu, constrained);
  for (std::size_t i = 0; i < size; ++i) {
    // The output spans may be shorter than n; each takes the components it has room for.
    if (i < multipliers.size()) multipliers[i] = mu[i];
    if (i < comp_name.size()) comp_name[i] = names[i];
    if (i < constrained_vec.size()) constrained_vec[i] = constrained[i];
  }
}

}  // namespace TNVL_IO_Formats
