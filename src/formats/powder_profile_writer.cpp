// Write_CIF_Powder_Profile: a refined powder pattern as a "data_profile"
// block, around it a template of instrument and specimen items left "?" for
// a person to fill in. One stream per path stays open for the process, so
// that later calls on the path append further blocks.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "formats/cif_writers.h"
#include "formats/cif_writers_detail.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace F = TNVL_Format;
using TNVL_Text::fit;
using TNVL_Text::trim_right;

// Turns one refined pattern into text and keeps the output files behind it.
// Write_CIF_Powder_Profile looks up or opens the stream for a path and hands it to write_profile,
// which emits a header, the cached template, the refinement items, the point loop and a closing
// comment. The scattering variable, lowered and trimmed once, decides both the loop's column names
// and what data_row prints, so the two must change together. The stream map is the shared state:
// an entry leaves it on a failed write or through Close_CIF_Powder_Profile, and the next write to
// that path then starts the file anew.
constexpr std::size_t Template_Width = 92;
constexpr int Row_Width = 180;

// The map is built on first use. Streams still held at normal process exit are closed by their
// destructors.
std::map<std::string, std::unique_ptr<std::ofstream>>& open_streams() {
  static std::map<std::string, std::unique_ptr<std::ofstream>> streams;
  return streams;
}

// The instrument and specimen template: 90 lines, each 92 characters.
const std::vector<std::string>& instrument_template() {
  // Built once, on the first call, and shared by every block written afterwards; nothing here may
  // depend on the pattern.
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> t;
    auto blank = [&] { t.emplace_back(); };
    auto line = [&](std::string_view s) { t.emplace_back(s); };
    // A CIF text field opens with ";" in the first column and ends at the next line that starts
    // with ";", so both lines are emitted together.
    auto text_field = [&](std::string_view first = "; ?") { line(first), line(";"); };
    // "?" in the column, then a comment from column c over the lines given.
    auto item = [&](std::string_view name, std::size_t column, std::size_t c = 0,
                    std::initializer_list<std::string_view> note = {}) {
      // At least one blank always parts name and value: a 27-character name with column 32 puts
      // "?" in column 32, but the 31-character _diffrn_measurement_device_type pushes it to column
      // 33.
      std::string first = fit(name, std::max(column - 1, name.size() + 1)) + "?";
      if (note.size() == 0) return line(first);
      bool head = true;
      for (std::string_view n : note) {
        // Only the first note shares its line with the item; the others get blanks up to column c.
        // With a note, c must lie beyond the "?", since the line is fitted to c - 1 characters.
        line(fit(head ? first : std::string(), c - 1) + "# " + std::string(n));
        head = false;
      }
    };
    // Like item but without a "?": the value is the text field that follows, so each use needs a
    // text_field() call after it.
    auto noted = [&](std::string_view name, std::size_t c, std::initializer_list<std::string_view> note) {
      bool head = true;
      for (std::string_view n : note) {
        line(fit(head ? name : std::string_view(), c - 1) + "# " + std::string(n));
        head = false;
      }
    };
    line("#" + std::string(78, '='));
    line("# 9. INSTRUMENT CHARACTERIZATION");
    blank();
    line("_exptl_special_details"), text_field();
    blank();
    line("# The reasons for excluding regions of the data are given here.");
    line("_pd_proc_info_excluded_regions"), text_field();
    blank();
    line("# The next item identifies the equipment that recorded the pattern when");
    line("# it was measured at a laboratory other than the authors' own, as is");
    line("# usual with neutron or synchrotron radiation; leave it out for a");
    line("# pattern recorded in the authors' own laboratory.");
    blank();
    line("_pd_instr_location"), text_field();
    noted("_pd_calibration_special_details", 43, {"Method used to calibrate", "the instrument"});
    text_field();
    blank();
    for (std::string_view n : {"_diffrn_ambient_temperature", "_diffrn_source", "_diffrn_source_target",
                               "_diffrn_source_type", "_diffrn_measurement_device_type", "_diffrn_detector"})
      item(n, 32);
    item("_diffrn_detector_type", 32, 35, {"Make or model of the detector"});
    blank();
    item("_pd_meas_scan_method", 32, 35, {"options are 'step', 'cont',", "'tof', 'fixed' or", "'disp' (= dispersive)"});
    line("_pd_meas_special_details"), text_field(";  ?");
    blank();
    line("# The next two items identify the programs used, where appropriate.");
    item("_computing_data_collection", 35);
    item("_computing_data_reduction", 35);
    blank();
    line("# Describe any processing of the data before the refinement, such as a");
    line("# manual Lp correction or a precomputed absorption correction.");
    item("_pd_proc_info_data_reduction", 35);
    blank();
    line("# The next item is used for angular dispersive measurements only.");
    blank();
    item("_diffrn_radiation_monochromator", 35);
    blank();
    line("# The next items define the size of the instrument; not every distance");
    line("# applies to every type of instrument.");
    blank();
    for (std::string_view n : {"_pd_instr_dist_src/mono", "_pd_instr_dist_mono/spec", "_pd_instr_dist_src/spec",
                               "_pd_instr_dist_spec/anal", "_pd_instr_dist_anal/detc", "_pd_instr_dist_spec/detc"})
      item(n, 35);
    blank();
    line("# 10. Specimen size and mounting information");
    blank();
    line("# The next three fields give the specimen dimensions in mm. The equatorial");
    line("# plane contains the incident and diffracted beams.");
    blank();
    item("_pd_spec_size_axial", 35, 43, {"perpendicular to", "equatorial plane"});
    blank();
    item("_pd_spec_size_equat", 35, 43, {"parallel to", "scattering vector", "in transmission"});
    blank();
    item("_pd_spec_size_thick", 35, 43, {"parallel to", "scattering vector", "in reflection"});
    blank();
    noted("_pd_spec_mounting", 43, {"Details of the", "container of", "the specimen"});
    text_field();
    blank();
    item("_pd_spec_mount_mode", 35, 43, {"options are 'reflection'", "or 'transmission'"});
    blank();
    item("_pd_spec_shape", 35, 43, {"options are 'cylinder',", "'flat_sheet' or 'irregular'"});
    blank();
    // Padding comes last so that blank lines and lines of differing make all end at the same
    // width.
    for (std::string& l : t) l = fit(l, Template_Width);
    return t;
  }();
  return lines;
}

// Only trailing blanks go; a leading blank would keep the name from matching any known variable.
std::string lower_trimmed(std::string_view text) {
  return TNVL_String_Tools::To_Lower_Case(std::string(trim_right(text)));
}

// One data row of exactly 180 characters: the point number in columns 1-6,
// the abscissa from column 10, the observed intensity from column 21, then
// the calculated and background intensities; a value that fills its columns
// is kept apart from the next by one blank.
std::string data_row(const Diffraction_Pattern_Type& p, int i, const std::string& variable) {
  Detail::Column_Row row;
  // The zero shift is taken off before any conversion, so all three kinds of abscissa are
  // corrected values.
  const float x = p.X[i] - p.Zero_Shift;
  std::string abscissa;
  if (variable == "2theta") {
    abscissa = F::F(x, 8, 4);
  } else if (variable == "tof") {
    // For time of flight the constant is a divisor that turns x into a d spacing; at zero a "?"
    // holds the column, so the row keeps its number of values.
    abscissa = p.Conversion_Constant != 0.0f ? F::F(x / p.Conversion_Constant, 8, 4) : F::A("?", 8);
  } else if (variable == "energy") {
    abscissa = F::F(x * 1000.0f, 11, 4);
  }
  // An unknown variable has no abscissa and no loop name for one. The point number is then widened
  // to 20 columns (otherwise 9 + 11), so the observed intensity still starts in column 21.
  if (abscissa.empty()) {
    row.add(F::I(i + 1, 6), 20);
  } else {
    row.add(F::I(i + 1, 6), 9).add(abscissa, 11);
  }
  const float variance = p.Variance[i];
  // A zero or negative variance gives deviation 0 rather than a NaN from the square root; a
  // variance of 400 gives 20.
  const float deviation = variance > 0.0f ? std::sqrt(variance) : 0.0f;
  row.add(trim_right(Detail::Value_Text(p.Y_Obs[i], deviation)));
  // The leading blank keeps the calculated value separate even if it fills all 18 characters.
  row.add(" " + F::F(p.Y_Calc[i], 18, 4)).add(F::F(p.Y_Bkg[i], 18, 4));
  return fit(row.str(), Row_Width);
}

// A null r leaves out the whole R-factor section; the rest of the block is unaffected.
void write_profile(std::ostream& out, const Diffraction_Pattern_Type& p, const Profile_R_Factors_Type* r) {
  const std::string date = Detail::Writer_Date_Time();
  out << " \n" << "#===========================\n" << "# Powder diffraction pattern \n"
      << "#===========================\n";
  out << "#  " << trim_right(date) << '\n' << " \n";
  const std::size_t d = date.find("Date:"), t = date.find("Time:");
  // Takes what stands between the two marks, blanks included: "Date: X Time:" has d = 0 and t = 8,
  // giving the 3 characters " X ". The test t > d + 5 also keeps the unsigned length from wrapping
  // around.
  const std::string audit_date = d != std::string::npos && t != std::string::npos && t > d + 5
                                     ? date.substr(d + 5, t - d - 5)
                                     : std::string(" ?");
  out << "data_profile\n" << "_audit_creation_date " << audit_date << '\n'
      << "_audit_creation_method  \"Tarnvel\"\n" << " \n" << "_pd_block_id      ?\n";
  for (const std::string& l : instrument_template()) out << l << '\n';

  const std::string variable = lower_trimmed(p.Scattering_Variable);
  out << "     \n" << "_diffrn_radiation_probe   "
      << (TNVL_Text::is_blank(p.Radiation_Kind) ? std::string("?") : std::string(trim_right(p.Radiation_Kind)))
      << '\n';
  // The same field serves as the wavelength here and as the time-of-flight divisor in data_row;
  // which one it means depends on the variable.
  if (variable == "2theta") out << "_diffrn_radiation_wavelength " << F::F(p.Conversion_Constant, 12, 6) << '\n';
  if (r) {
    out << "     \n"
        << "#  The following profile R-factors are NOT CORRECTED for background\n"
        << "#  The sum is extended to all non-excluded points.\n"
        << "#  These are the current CIF standard\n"
        << " \n";
    out << fit("_pd_proc_ls_prof_R_factor", 35) << F::F(r->Rp, 12, 4) << '\n'
        << fit("_pd_proc_ls_prof_wR_factor", 35) << F::F(r->Rwp, 12, 4) << '\n'
        << fit("_pd_proc_ls_prof_wR_expected", 35) << F::F(r->Rexp, 12, 4) << '\n'
        << fit("_pd_proc_ls_prof_chi2", 35) << F::F(r->Chi2, 12, 4) << '\n';
  }
  const std::string pad79(79, ' ');
  // Fixed text, the same for every pattern: the peak cutoff and the method are not read from p.
  // The padding follows the text, so each ";" stays in the first column.
  out << "  \n"
      << "_pd_proc_ls_background_function   \n"
      << ";   Background function description  \n"
      << fit(";", 79) << '\n' << pad79 << '\n'
      << fit("_exptl_absorpt_process_details", 79) << '\n'
      << ";   Absorption/surface roughness correction description    \n"
      << fit(" No correction is applied ?.", 79) << '\n'
      << fit(";", 79) << '\n' << pad79 << '\n'
      << fit("_pd_proc_ls_profile_function", 79) << '\n'
      << fit(";   Profile function description", 78) << '\n'
      << fit(";", 79) << '\n'
      << fit("_pd_proc_ls_peak_cutoff 0.00500", 79) << '\n'
      << "_pd_calc_method  \"   Rietveld Refinement\" \n"
      << pad79 << '\n'
      << "#---- raw/calc data loop -----   \n";
  if (variable == "2theta") {
    out << "_pd_meas_2theta_range_min " << F::F(p.X_Min, 14, 6) << '\n'
        << "_pd_meas_2theta_range_max " << F::F(p.X_Max, 14, 6) << '\n'
        << "_pd_meas_2theta_range_inc " << F::F(p.X_Step, 14, 6) << '\n';
  }

  // data_row indexes all six arrays without checks, so the shortest one bounds the loop: 1000
  // points stated but only 800 background values give n = 800.
  const std::size_t held = std::min({p.X.size(), p.Y_Obs.size(), p.Variance.size(), p.Include_Flag.size(),
                                     p.Y_Calc.size(), p.Y_Bkg.size()});
  // The negative case is cut to 0 while still an int; converted first, it would become a huge
  // unsigned count.
  const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(p.Num_Points, 0)), held));
  std::vector<std::string> rows;
  // Excluded points are skipped but not renumbered: flags 1, 0, 1 give rows with point numbers 1
  // and 3.
  for (int i = 0; i < n; ++i)
    if (p.Include_Flag[i] != 0) rows.push_back(data_row(p, i, variable));
  // Rows are gathered first because a CIF loop_ needs at least one row of values. With none, the
  // header is left out and only the count 0 is written below.
  if (!rows.empty()) {
    out << " \n" << "loop_\n" << "_pd_proc_point_id\n";
    if (variable == "2theta") out << fit("_pd_proc_2theta_corrected", 28) << '\n';
    if (variable == "tof") out << fit("_pd_proc_d_spacing", 19) << '\n';
    if (variable == "energy") out << fit("_pd_proc_energy_incident", 26) << '\n';
    // These names follow the order in which data_row adds its values; a column added or moved
    // there needs the same change here.
    out << "_pd_proc_intensity_total\n" << "_pd_calc_intensity_total\n" << "_pd_proc_intensity_bkg_calc\n" << " \n";
    for (const std::string& row : rows) out << row << '\n';
  }
  // Counts the rows written, not Num_Points, so excluded points are not in it.
  out << Detail::Column_Row().add("_pd_proc_number_of_points").add(F::I(static_cast<long long>(rows.size()), 7)).str()
      << '\n';
  out << " \n" << " \n";
  out << fit("# The following lines are used to test the character set of files sent by", 78) << '\n'
      << fit("# network email or other means. They are not part of the CIF data set.", 78) << '\n'
      << fit("# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 78) << '\n'
      << "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ \n";
}

}  // namespace

bool Write_CIF_Powder_Profile(std::string_view file_name, const Diffraction_Pattern_Type& pattern,
                              const Profile_R_Factors_Type* r_factors) {
  // Trailing blanks are dropped so that a blank-padded name finds the same stream;
  // Close_CIF_Powder_Profile trims alike. Different spellings of one path still count as different
  // files.
  const std::string name(trim_right(file_name));
  auto& streams = open_streams();
  auto it = streams.find(name);
  if (it == streams.end() || !it->second->is_open()) {
    // Truncation applies only on opening, so the first block replaces an existing file and later
    // ones follow it. Binary mode keeps line ends as "\n" on every platform.
    auto stream = std::make_unique<std::ofstream>(name, std::ios::binary | std::ios::trunc);
    if (!*stream) {
      // Drops the closed stream left under this name, so a failed reopening leaves no entry
      // behind.
      if (it != streams.end()) streams.erase(it);
      return false;
    }
    it = streams.insert_or_assign(name, std::move(stream)).first;
  }
  std::ofstream& out = *it->second;
  write_profile(out, pattern, r_factors);
  // Flushing brings buffered write errors out before the result is returned, and lets the block be
  // read while the stream stays open.
  out.flush();
  if (!out) {
    // Erasing destroys the stream that out refers to, so nothing may use out after this. The file
    // may keep part of the block, and the next call on the path truncates it.
    streams.erase(it);
    return false;
  }
  return true;
}

// Erasing the entry closes the file through the stream's destructor; a path that is not open is
// ignored. Writing to the path again afterwards overwrites the file instead of appending.
void Close_CIF_Powder_Profile(std::string_view file_name) {
  open_streams().erase(std::string(trim_right(file_name)));
}

}  // namespace TNVL_IO_Formats
