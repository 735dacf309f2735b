// The job lines of a TNV file: title, phases, patterns, commands and profile
// values, with each pattern's range on the sin(theta)/lambda, Q and d scales.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace ST = TNVL_String_Tools;

// The texts of the record: the title and each phase name and command line
// hold this many characters.
constexpr std::size_t Title_Length = 120;
constexpr std::size_t Name_Length = 128;

// Columns from.. (1-based) of a form of the line, trailing blanks dropped.
std::string columns(std::string_view form, std::size_t from) {
  if (form.size() < from) return {};
  return std::string(TNVL_Text::trim_right(form.substr(from - 1)));
}

// The same, held at most `length` characters.
std::string columns(std::string_view form, std::size_t from, std::size_t length) {
  return std::string(TNVL_Text::trim_right(TNVL_Text::cut(columns(form, from), length)));
}

// 4 pi times a sin(theta)/lambda bound: the product 4 x bound in single
// precision, times pi in double precision.
float q_of(float stl) { return static_cast<float>(static_cast<double>(4.0f * stl) * std::numbers::pi); }

void set_q(Job_Info_Type& job, int k) {
  job.Range_Q[k] = {q_of(job.Range_Stl[k].Low), q_of(job.Range_Stl[k].High)};
}

// The angle-dispersive ranges of pattern k from its wavelengths and 2theta.
void set_angle_ranges(Job_Info_Type& job, int k) {
  const Interval_Type& l = job.Lambda[k];
  const Interval_Type& t = job.Range_2Theta[k];
  job.Range_Stl[k] = {TNVL_Math_General::Sin_Deg(t.Low / 2.0f) / l.Low,
                      TNVL_Math_General::Sin_Deg(t.High / 2.0f) / l.High};
  set_q(job, k);
  job.Range_D[k] = {0.5f / job.Range_Stl[k].High, 0.5f / job.Range_Stl[k].Low};
}

// The d-spacing of a time of flight: the positive root of
// tof = dtt1 d + dtt2 d^2 (tof / dtt1 when dtt2 is 0); false when there is none.
bool d_of_tof(double tof, double dtt1, double dtt2, double& d) {
  const double disc = dtt1 * dtt1 + 4.0 * dtt2 * tof;
  if (disc < 0.0) return false;
  const double denominator = dtt1 + std::sqrt(disc);
  if (denominator <= 0.0) return false;
  d = 2.0 * tof / denominator;  // the root that tends to tof / dtt1 as dtt2 tends to 0
  return d > 0.0 && std::isfinite(d);
}

// Pattern k from the kind and the five values of its PATT_ line.
void set_pattern(Job_Info_Type& job, int k, const std::array<float, 5>& p_in) {
  std::array<float, 5> p = p_in;
  const std::string kind = TNVL_Text::fit(ST::To_Upper_Case(job.Pattern_Kind[k]), 9);
  if (kind == "XRAY_2THE" || kind == "NEUT_2THE" || kind == "XRAY_SXTA" || kind == "NEUT_SXTA") {
    if (p[0] <= 1.0e-6f) p[0] = 1.5405f;
    if (p[1] <= 1.0e-6f) {
      p[1] = p[0];
      p[2] = 0.0f;
    }
    if (p[3] >= p[4]) p[4] = 120.0f;
    job.Lambda[k] = {p[0], p[1]};
    job.Ratio[k] = p[2];
    job.Range_2Theta[k] = {p[3], p[4]};
    set_angle_ranges(job, k);
  } else if (kind == "NEUT_TOF ") {
    if (p[0] <= 1.0e-6f) p[0] = 1000.0f;
    if (p[2] >= p[3]) p[3] = 2.0f * std::fabs(p[2]);
    job.Dtt1[k] = p[0];
    job.Dtt2[k] = p[1];
    job.Range_Tof[k] = {p[2], p[3]};
    double d_low = 0.0, d_high = 0.0;
    if (d_of_tof(p[2], p[0], p[1], d_low) && d_of_tof(p[3], p[0], p[1], d_high)) {
      job.Range_D[k] = {static_cast<float>(d_low), static_cast<float>(d_high)};
      job.Range_Stl[k] = {0.5f / job.Range_D[k].High, 0.5f / job.Range_D[k].Low};
      set_q(job, k);
    }
  } else if (kind == "XRAY_ENER") {
    if (p[0] <= 1.0e-6f) p[0] = 12.4f;
    job.Dtt1[k] = p[0];
    job.Dtt2[k] = 0.0f;
    job.Range_Energy[k] = {p[2], p[3]};
    const float e_low = p[2] <= 1.0e-5f ? 0.01f : p[2];
    const float e_high = p[3] <= 1.0e-5f ? 2.0f : p[3];
    job.Range_D[k] = {p[0] / e_high, p[0] / e_low};
    job.Range_Stl[k] = {0.5f / (p[0] / e_low), 0.5f / (p[0] / e_high)};
    set_q(job, k);
  }
}

}  // namespace

void Read_Job_Info(Lines lines, int first, int last, Job_Info_Type& job) {
  job = Job_Info_Type{};
  job.Title = " General Job: Tarnvel";
  job.Num_Patterns = 1;
  ST::Reset_FindFMT(first);

  // Keyword pass: the keyword form is the line left-adjusted and
  // upper-cased, the plain form keeps the case; both whole, so that no value
  // is lost.
  std::vector<std::string> phase_lines, command_lines, pattern_lines;
  const int top = std::min<int>(last, static_cast<int>(lines.size()));
  for (int i = std::max(first, 1); i <= top; ++i) {
    const std::string plain(TNVL_Text::trim(lines[i - 1]));
    const std::string key = ST::To_Upper_Case(plain);
    if (key.starts_with("TITLE")) job.Title = columns(key, 7, Title_Length);
    if (key.starts_with("PHASE_")) phase_lines.push_back(plain);
    if (key.starts_with("CMDL")) command_lines.push_back(plain);
    if (key.starts_with("PATT_")) pattern_lines.push_back(key);
    if (key.starts_with("UVWXY")) {
      const std::string values = columns(key, 7);
      TNVL_Format::List_Reader reader(values);
      std::array<float, 5> v = job.UVWXY;
      bool ok = true;
      for (float& x : v) {
        const auto status = reader.next(x);
        ok = ok && (status == TNVL_Format::List_Reader::Status::Ok ||
                    status == TNVL_Format::List_Reader::Status::Null);
      }
      job.UVWXY = ok ? v : std::array<float, 5>{0.02f, -0.02f, 0.12f, 0.0015f, 0.0465f};
    }
    if (key.starts_with("STEP")) {
      float v = 0.0f;
      job.Step = TNVL_Format::Read_List(columns(key, 5), v) ? v : 0.05f;
    }
    if (key.starts_with("BACKGD ")) {
      float v = 0.0f;
      job.Background = TNVL_Format::Read_List(columns(key, 7), v) ? v : 20.0f;
    }
  }

  job.Num_Phases = std::max<int>(1, static_cast<int>(phase_lines.size()));
  job.Num_Patterns = std::max<int>(1, static_cast<int>(pattern_lines.size()));
  job.Num_Commands = static_cast<int>(command_lines.size());
  const std::size_t np = static_cast<std::size_t>(job.Num_Patterns);
  job.Pattern_Kind.assign(np, std::string());
  job.Phase_Name.assign(static_cast<std::size_t>(job.Num_Phases), std::string());
  for (auto* range : {&job.Range_Stl, &job.Range_Q, &job.Range_D, &job.Range_2Theta, &job.Range_Energy,
                      &job.Range_Tof, &job.Lambda})
    range->assign(np, Interval_Type{});
  job.Ratio.assign(np, 0.0f);
  job.Dtt1.assign(np, 0.0f);
  job.Dtt2.assign(np, 0.0f);
  if (job.Num_Commands > 0) job.Command_Line.assign(command_lines.size(), std::string());

  if (pattern_lines.empty()) {
    job.Pattern_Kind[0] = "XRAY_2THE";
    job.Lambda[0] = {1.5405f, 1.5405f};
    job.Range_2Theta[0] = {0.0f, 120.0f};
    set_angle_ranges(job, 0);
    job.Range_D[0].High = std::numeric_limits<float>::infinity();
  }
  int first_failure = 0;
  for (std::size_t k = 0; k < pattern_lines.size(); ++k) {
    // A kind of up to nine letters and five reals; a missing value reads 0.
    std::string text = columns(pattern_lines[k], 8);
    std::string format;
    ST::FindFMT(0, text, "9fffff", format);
    if (ST::FindFMT_Error_Code != 0) {
      if (first_failure == 0) first_failure = ST::FindFMT_Error_Code;
      continue;  // this pattern stays at zeros; the later ones are read
    }
    TNVL_Format::Format_Reader reader(text, format);
    std::string kind;
    std::array<float, 5> p{};
    reader.next(kind);
    for (float& x : p) reader.next(x);
    job.Pattern_Kind[k] = TNVL_Text::cut(ST::To_Upper_Case(kind), 16);
    set_pattern(job, static_cast<int>(k), p);
  }
  if (!pattern_lines.empty()) ST::FindFMT_Error_Code = first_failure;

  if (phase_lines.empty()) {
    job.Phase_Name[0] = job.Title;
  } else {
    for (std::size_t i = 0; i < phase_lines.size(); ++i)
      job.Phase_Name[i] = columns(phase_lines[i], 8, Name_Length);
  }
  for (std::size_t i = 0; i < command_lines.size(); ++i)
    job.Command_Line[i] = columns(command_lines[i], 8, Name_Length);
}

}  // namespace TNVL_IO_Formats
