// The cell record: its setter, the frame matrices, reciprocal cell, volumes
// and metric tensor, and the module's error state.
#include <cmath>

#include "cell/crystal_metrics.h"
#include "cell/metrics_detail.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Crystal_Metrics {

using TNVL_Math_General::Acos_Deg;
using TNVL_Math_General::Cos_Deg;
using TNVL_Math_General::Sin_Deg;

namespace detail {

// Overwrites an earlier message, and leaves the flag at -1 until Reset_Metrics_Error. Leading
// blanks of the message are kept.
void Set_Metrics_Error(std::string_view message) {
  Metrics_Error_Flag = -1;
  Metrics_Error_Message =
      std::string(TNVL_Text::trim_right(TNVL_Text::cut(message, Metrics_Message_Length)));
}

std::string Upper(std::string_view text) { return TNVL_String_Tools::To_Upper_Case(text); }

}  // namespace detail

namespace {

constexpr double Deg_To_Rad = 0.017453292519943295;
constexpr std::string_view Bad_Cell = " Bad cell parameters ";

// Cosines and sines of alpha, beta and gamma, computed once for the formulas that share them.
struct Trig {
  float ca, cb, cg, sa, sb, sg;
};

Trig Trig_Of(const Vec3& angles) {
  return {Cos_Deg(angles[0]), Cos_Deg(angles[1]), Cos_Deg(angles[2]),
          Sin_Deg(angles[0]), Sin_Deg(angles[1]), Sin_Deg(angles[2])};
}

// 1 - ca^2 - cb^2 - cg^2 + 2 ca cb cg
float D_Of(const Trig& t) {
  // This is (V / abc)^2: 1 for right angles, 0.5 for three angles of 60 degrees, 0 for a flat cell
  // and negative when the angles cannot close.
  return 1.0f - t.ca * t.ca - t.cb * t.cb - t.cg * t.cg + 2.0f * t.ca * t.cb * t.cg;
}

bool Finite(const Vec3& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool Finite(const Mat3& m) { return Finite(m[0]) && Finite(m[1]) && Finite(m[2]); }

// D in single precision carries rounding errors of about 1e-7: below this a
// cell is too flat to tell from none (an angle of 0.005 degrees gives 1e-8
// or 0 by the frame), and its matrices would be singular in some frames.
constexpr float Min_D = 1.0e-6f;

// Lengths positive, angles strictly between 0 and 180 and together forming a
// cell (D above rounding noise), everything finite.
bool Valid_Parameters(const Vec3& lengths, const Vec3& angles) {
  if (!Finite(lengths) || !Finite(angles)) return false;
  for (int i = 0; i < 3; ++i) {
    // The negated comparisons would reject NaN as well.
    if (!(lengths[i] > 0.0f)) return false;
    if (!(angles[i] > 0.0f && angles[i] < 180.0f)) return false;
  }
  // Angles valid one by one can still fail together: 30, 40 and 80 degrees give D of about -0.14,
  // because 30 + 40 is less than 80.
  return D_Of(Trig_Of(angles)) > Min_D;
}

// A cell that no caller can take for a valid one: the given parameters and
// deviations stay, every derived field is zero.
void Zero_Derived(Cell_Type& cell) {
  cell.Rec_Lengths = {};
  cell.Rec_Angles = {};
  cell.GD = {};
  cell.GR = {};
  cell.Cr_Orth_cel = {};
  cell.Orth_Cr_cel = {};
  cell.BL_M = {};
  cell.BL_Minv = {};
  cell.Volume = 0.0f;
  cell.Volume_Std = 0.0f;
  cell.Rec_Volume = 0.0f;
}

}  // namespace

// Functions here that only report errors do not clear old ones, so a caller who tests the flag
// after them should call this first. Set_Cell does so itself.
void Reset_Metrics_Error() {
  Metrics_Error_Flag = 0;
  Metrics_Error_Message.clear();
}

// Returns one of the five two-letter codes in upper case. An unknown two-letter code falls back to
// "CA" and is reported through invalid, which may be null; no error state is set here.
std::string Canonical_CarType(std::optional<std::string_view> CarType, bool* invalid) {
  if (invalid) *invalid = false;
  if (!CarType) return "CA";
  const std::string code =
      TNVL_Text::fit(TNVL_String_Tools::To_Upper_Case(TNVL_Text::adjust_left(*CarType)), 2);
  if (code[0] != ' ' && code[1] != ' ') {
    for (std::string_view known : {"CA", "AC", "BC", "BA", "CB"})
      if (code == known) return code;
    if (invalid) *invalid = true;
    return "CA";
  }
  // One-letter forms: "a" gives "AC" and "b" gives "BC". Blank or another single letter gives "CA"
  // and does not count as invalid.
  switch (code[0]) {
    case 'A': return "AC";
    case 'B': return "BC";
    default: return "CA";
  }
}

// The columns of the result are a, b and c in Cartesian components, so it multiplies fractional
// coordinates from the left. An invalid CarType sets the error state, yet a usable "CA" matrix is
// still returned. Lengths and angles are not checked.
Mat3 Get_Cryst_Orthog_Matrix(const Vec3& Lengths, const Vec3& Angles,
                             std::optional<std::string_view> CarType) {
  bool invalid = false;
  const std::string code = Canonical_CarType(CarType, &invalid);
  if (invalid)
    detail::Set_Metrics_Error(
        "Invalid CarType in call to Get_Cryst_Orthog_Matrix. Reset to default");

  const float a = Lengths[0], b = Lengths[1], c = Lengths[2];
  const Trig t = Trig_Of(Angles);
  // Cosines and sines of the reciprocal angles.
  const float cas = (t.cb * t.cg - t.ca) / (t.sb * t.sg);
  const float cbs = (t.ca * t.cg - t.cb) / (t.sa * t.sg);
  const float cgs = (t.ca * t.cb - t.cg) / (t.sa * t.sb);
  // The positive root is right because reciprocal angles lie between 0 and 180 degrees.
  const float sas = std::sqrt(1.0f - cas * cas);
  const float sbs = std::sqrt(1.0f - cbs * cbs);
  const float sgs = std::sqrt(1.0f - cgs * cgs);

  // The frames differ only by a rotation: column lengths stay a, b, c and their dot products stay
  // those of the metric tensor. In "AC" the third column has squared length c^2 (cb^2 + sb^2
  // (cas^2 + sas^2)) = c^2.
  Mat3 m{};
  if (code == "AC") {  // x along a, z along c*
    m[0] = {a, b * t.cg, c * t.cb};
    m[1] = {0.0f, b * t.sg, -c * t.sb * cas};
    m[2] = {0.0f, 0.0f, c * t.sb * sas};
  } else if (code == "BC") {  // y along b, z along c*
    m[0] = {a * t.sg, 0.0f, -c * t.sa * cbs};
    m[1] = {a * t.cg, b, c * t.ca};
    m[2] = {0.0f, 0.0f, c * t.sa * sbs};
  } else if (code == "BA") {  // y along b, x along a*
    m[0] = {a * t.sg * sbs, 0.0f, 0.0f};
    m[1] = {a * t.cg, b, c * t.ca};
    m[2] = {-a * t.sg * cbs, 0.0f, c * t.sa};
  } else if (code == "CB") {  // z along c, y along b*
    m[0] = {a * t.sb, -b * t.sa * cgs, 0.0f};
    m[1] = {0.0f, b * t.sa * sgs, 0.0f};
    m[2] = {a * t.cb, b * t.ca, c};
  } else {  // "CA": z along c, x along a*
    m[0] = {a * t.sb * sgs, 0.0f, 0.0f};
    m[1] = {-a * t.sb * cgs, b * t.sa, 0.0f};
    m[2] = {a * t.cb, b * t.ca, c};
  }
  return m;
}

// Set_Cell calls this before it validates, so bad input must pass through: fabs keeps the root
// real when D is negative, and a zero volume yields non-finite values that Set_Cell later clears.
void Compute_Reciprocal_Cell(const Vec3& Lengths, const Vec3& Angles, Vec3& Rec_Lengths,
                             Vec3& Rec_Angles, float& Volume, float& Rec_Volume) {
  const float a = Lengths[0], b = Lengths[1], c = Lengths[2];
  const Trig t = Trig_Of(Angles);
  const float v = a * b * c * std::sqrt(std::fabs(D_Of(t)));
  Volume = v;
  Rec_Volume = 1.0f / v;
  // a* = b c sin(alpha) / V. Edges 5, 10, 20 at right angles give V = 1000 and a* = 200 / 1000 =
  // 0.2.
  Rec_Lengths = {b * c * t.sa / v, c * a * t.sb / v, a * b * t.sg / v};
  // Three angles of 60 degrees give a cosine of (0.25 - 0.5) / 0.75 = -1/3, hence 109.47 degrees
  // for each reciprocal angle.
  Rec_Angles = {Acos_Deg((t.cb * t.cg - t.ca) / (t.sb * t.sg)),
                Acos_Deg((t.ca * t.cg - t.cb) / (t.sa * t.sg)),
                Acos_Deg((t.ca * t.cb - t.cg) / (t.sa * t.sb))};
}

// Unlike Compute_Reciprocal_Cell this takes no absolute value, so angles that cannot form a cell
// give NaN.
float Compute_Cell_Volume(const Vec3& Lengths, const Vec3& Angles) {
  return Lengths[0] * Lengths[1] * Lengths[2] * std::sqrt(D_Of(Trig_Of(Angles)));
}

namespace {

// Sum of the squared relative angle terms of the volume deviation:
// (dV/dtheta sigma_theta / V)^2 with dV/dtheta = V sin(theta)
// (cos(theta) - cos(theta') cos(theta'')) / D, sigma in radians.
double Relative_Angle_Terms(const Trig& t, const Vec3& angles_std) {
  const double d = D_Of(t);
  const double s[3] = {angles_std[0] * Deg_To_Rad, angles_std[1] * Deg_To_Rad,
                       angles_std[2] * Deg_To_Rad};
  // At three right angles these factors vanish, so angle deviations then add nothing to the volume
  // deviation in first order.
  const double ta = static_cast<double>(t.sa) * (t.ca - t.cb * t.cg);
  const double tb = static_cast<double>(t.sb) * (t.cb - t.ca * t.cg);
  const double tg = static_cast<double>(t.sg) * (t.cg - t.ca * t.cb);
  return (s[0] * s[0] * ta * ta + s[1] * s[1] * tb * tb + s[2] * s[2] * tg * tg) / (d * d);
}

float Abs_Sum(const Vec3& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

}  // namespace

// First-order propagation that treats the six parameters as uncorrelated: each partial derivative
// times its deviation, added in squares. It works from the parameters alone, where
// Compute_Volume_Std needs a filled cell.
void Compute_Volume_With_Std(const Vec3& Lengths, const Vec3& Angles, const Vec3& Lengths_Std,
                             const Vec3& Angles_Std, float& Volume, float& Volume_Std) {
  Volume = 0.0f;
  Volume_Std = 0.0f;
  const float a = Lengths[0], b = Lengths[1], c = Lengths[2];
  const Trig t = Trig_Of(Angles);
  const float w = std::sqrt(D_Of(t));
  Volume = a * b * c * w;
  // With negligible deviations Volume_Std keeps the 0 set above.
  if (Abs_Sum(Lengths_Std) < 1.0e-5f && Abs_Sum(Angles_Std) < 1.0e-5f) return;

  const double abc = static_cast<double>(a) * b * c;
  // Length terms, such as dV/da = b c w. A cube of edge 10 with deviations of 0.01 gives 1 for
  // each, hence a deviation of sqrt(3) = 1.73.
  const double tl[3] = {static_cast<double>(Lengths_Std[0]) * b * c * w,
                        static_cast<double>(Lengths_Std[1]) * a * c * w,
                        static_cast<double>(Lengths_Std[2]) * a * b * w};
  // Angle terms, from dV/d(alpha) = a b c sa (ca - cb cg) / w; the deviations are turned from
  // degrees into radians.
  const double ta[3] = {
      abc * (t.sa / w) * (t.ca - t.cb * t.cg) * Angles_Std[0] * Deg_To_Rad,
      abc * (t.sb / w) * (t.cb - t.ca * t.cg) * Angles_Std[1] * Deg_To_Rad,
      abc * (t.sg / w) * (t.cg - t.ca * t.cb) * Angles_Std[2] * Deg_To_Rad};
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) sum += tl[i] * tl[i] + ta[i] * ta[i];
  Volume_Std = static_cast<float>(std::sqrt(sum));
}

// Same propagation in relative form: squared relative errors are summed and scaled by the stored
// Volume, which must therefore be current. For the cube of edge 10 with deviations 0.01 this is
// 1000 sqrt(3e-6) = 1.73.
float Compute_Volume_Std(const Cell_Type& Cell) {
  const float sl = Abs_Sum(Cell.Lengths_Std);
  const float sa = Abs_Sum(Cell.Angles_Std);
  if (sl < 1.0e-5f && sa < 1.0e-5f) return 0.0f;
  double q = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double r = static_cast<double>(Cell.Lengths_Std[i]) / Cell.Lengths[i];
    q += r * r;
  }
  if (sa > 1.0e-5f) q += Relative_Angle_Terms(Trig_Of(Cell.Angles), Cell.Angles_Std);
  return static_cast<float>(Cell.Volume * std::sqrt(q));
}

// Element (i, j) is the dot product of axes i and j. Fed with reciprocal lengths and angles, it
// gives the reciprocal tensor, as Set_Cell does for GR.
Mat3 Compute_Metric_Tensor(const Vec3& Lengths, const Vec3& Angles) {
  const float a = Lengths[0], b = Lengths[1], c = Lengths[2];
  const float ca = Cos_Deg(Angles[0]), cb = Cos_Deg(Angles[1]), cg = Cos_Deg(Angles[2]);
  Mat3 g{};
  g[0] = {a * a, a * b * cg, a * c * cb};
  g[1] = {a * b * cg, b * b, b * c * ca};
  g[2] = {a * c * cb, b * c * ca, c * c};
  return g;
}

// Stores the parameters, derives the other fields and checks them. Bad parameters set the error
// state and zero the derived fields. An unknown CarType also sets it, but the cell is then
// complete in the "CA" frame, so a non-zero flag does not by itself mean an empty cell.
void Set_Cell(Vec3 Lengths, Vec3 Angles, Cell_Type& Cell, std::optional<std::string_view> CarType,
              const Vec3* Lengths_Std, const Vec3* Angles_Std) {
  // The arguments are copied first: they may be fields of Cell itself.
  Reset_Metrics_Error();
  // Deviations count only when both pointers are given; one alone is ignored and both sets become
  // zero.
  const bool with_std = Lengths_Std != nullptr && Angles_Std != nullptr;
  const Vec3 lstd = with_std ? *Lengths_Std : Vec3{};
  const Vec3 astd = with_std ? *Angles_Std : Vec3{};
  // CarType may view Cell.CarType, which is assigned below, so the text is copied while it is
  // still intact.
  std::string code = CarType ? std::string(*CarType) : std::string();

  Cell.Lengths_Std = lstd;
  Cell.Angles_Std = astd;
  if (!with_std) Cell.Aux_Ints = {};
  // An angle left at 0 means 90 degrees, and negative ones are replaced too. NaN fails the
  // comparison and is caught by Valid_Parameters.
  for (float& angle : Angles)
    if (angle < 1.0e-5f) angle = 90.0f;
  Cell.Lengths = Lengths;
  Cell.Angles = Angles;

  // Everything below derives from the stored angles.
  Compute_Reciprocal_Cell(Lengths, Angles, Cell.Rec_Lengths, Cell.Rec_Angles, Cell.Volume,
                          Cell.Rec_Volume);
  const std::optional<std::string_view> passed =
      CarType ? std::optional<std::string_view>(code) : std::nullopt;
  // The code goes in as given, so an invalid one is reported here; the next line then stores the
  // canonical form silently.
  Cell.Cr_Orth_cel = Get_Cryst_Orthog_Matrix(Lengths, Angles, passed);
  Cell.CarType = Canonical_CarType(passed);

  // Starting from true lets rejected parameters and a failed inversion share the branch below.
  bool singular = true;
  if (Valid_Parameters(Lengths, Angles))
    TNVL_Math_3D::Compute_Inverse_3x3(Cell.Cr_Orth_cel, Cell.Orth_Cr_cel, singular);
  if (singular) {
    detail::Set_Metrics_Error(Bad_Cell);
    Zero_Derived(Cell);
    return;
  }
  // Needs the Volume computed above and lengths already known to be positive, since it divides by
  // them.
  Cell.Volume_Std = Compute_Volume_Std(Cell);
  Cell.GD = Compute_Metric_Tensor(Lengths, Angles);
  Cell.GR = Compute_Metric_Tensor(Cell.Rec_Lengths, Cell.Rec_Angles);

  if (Cell.CarType == "CA") {
    // The transposed inverse has a*, b*, c* as columns in the same Cartesian frame, and its own
    // inverse is just the transposed direct matrix, so no further inversion is needed.
    Cell.BL_M = detail::Transpose(Cell.Orth_Cr_cel);
    Cell.BL_Minv = detail::Transpose(Cell.Cr_Orth_cel);
  } else {
    const Vec3& r = Cell.Rec_Lengths;
    const Vec3& ra = Cell.Rec_Angles;
    Mat3 bl{};
    // For the other frames BL_M is built in a frame of its own: a* along x, b* in the xy plane,
    // and c* with z component 1 / c.
    bl[0] = {r[0], r[1] * Cos_Deg(ra[2]), r[2] * Cos_Deg(ra[1])};
    bl[1] = {0.0f, r[1] * Sin_Deg(ra[2]), -r[2] * Sin_Deg(ra[1]) * Cos_Deg(Angles[0])};
    bl[2] = {0.0f, 0.0f, 1.0f / Lengths[2]};
    Cell.BL_M = bl;
    TNVL_Math_3D::Compute_Inverse_3x3(bl, Cell.BL_Minv, singular);
  }

  // Valid parameters can still overflow single precision: an edge of 1e20 squares to 1e40, above
  // the largest float of about 3.4e38, and GD becomes infinite. The singular flag here comes from
  // the latest inversion.
  const bool finite = !singular && Finite(Cell.Rec_Lengths) && Finite(Cell.Rec_Angles) &&
                      Finite(Cell.GD) && Finite(Cell.GR) && Finite(Cell.Cr_Orth_cel) &&
                      Finite(Cell.Orth_Cr_cel) && Finite(Cell.BL_M) && Finite(Cell.BL_Minv) &&
                      std::isfinite(Cell.Volume) && std::isfinite(Cell.Volume_Std) &&
                      std::isfinite(Cell.Rec_Volume);
  if (!finite) {
    detail::Set_Metrics_Error(Bad_Cell);
    Zero_Derived(Cell);
  }
}

}  // namespace TNVL_Crystal_Metrics
