// The fixed sections of the Acta Cryst. C submission forms that
// Write_CIF_Template writes around the structural data: every item "?" or an
// empty text field for the author to fill in. Kind 0 is the single-crystal
// form, kind 1 the powder form, a negative kind the lines common to both.
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "formats/cif_writers_detail.h"
#include "text/fixed_text.h"

namespace TNVL_IO_Formats::Detail {

namespace {

using Names = std::initializer_list<std::string_view>;

// The line shapes of the forms.
class Form {
 public:
  // Only a reference to the stream is kept, so the stream must outlive the Form. No other state is
  // held, which is why each block function can build its own Form on the same stream and simply
  // carry on after whatever was written before.
  explicit Form(std::ostream& out) : out_(out) {}

  // The line written holds one blank and is not empty, so the output has a trailing blank here
  // that a byte-for-byte comparison will see.
  Form& blank() { return line(" "); }
  Form& separator() { return line(CIF_Separator); }
  // Returning *this lets calls be chained, and a chain writes its lines in reading order. The
  // newline is a plain '\n', so nothing is flushed here.
  Form& line(std::string_view text) {
    out_ << text << '\n';
    return *this;
  }
  // Comment lines from column 1.
  Form& comments(Names lines) {
    // The list and its views only refer to the caller's literals and the list's backing array
    // lasts just for the calling expression, so the methods of this class use it up before
    // returning and must not store it.
    for (std::string_view l : lines) out_ << "# " << l << '\n';
    return *this;
  }
  // Items whose "?" stands in column 38 (or, with column 35, in column 35).
  Form& items(Names names, std::size_t column = 38) {
    // Each name gets a line of its own. An item with a multi-line value cannot go through here,
    // which is why the block functions break their lists wherever a text field comes in between.
    for (std::string_view n : names) line(value_line(n, column));
    return *this;
  }
  // One item with "?" in the column and a comment from column c over the
  // lines given.
  Form& item_noted(std::string_view name, std::size_t column, std::size_t c, Names note) {
    // Both positions are std::size_t, so swapping them compiles without complaint: first the
    // column of "?", then the column of the note. The string from value_line is a temporary, but
    // it lives until noted has returned.
    return noted(value_line(name, column), c, note);
  }
  // A text field item: "; ?" and ";" (empty: ";" and ";").
  Form& texts(Names names, bool empty = false) {
    // In CIF a semicolon opens or closes a text field only as the first character of a line, so
    // these lines must never be indented. The name stands alone on the line before.
    for (std::string_view n : names) line(n).line(empty ? ";" : "; ?").line(";");
    return *this;
  }
  // A text field item with a comment from column c after its name.
  Form& text_noted(std::string_view name, std::size_t c, Names note) {
    // The note has to be complete before the "; ?" line, because from that semicolon on a "#"
    // would be part of the field's text and no longer a comment.
    return noted(name, c, note).line("; ?").line(";");
  }
  // A text with a comment from column c, continued on further lines that
  // hold blanks up to that column.
  Form& noted(std::string_view text, std::size_t c, Names note) {
    // The text goes out together with the first note line, so the note needs at least one entry:
    // with an empty list nothing is written, not even the item itself.
    bool first = true;
    for (std::string_view l : note) {
      // Filling to c - 1 characters puts the "#" in column c. For "_publ_section_exptl_prep" (24
      // characters) and c = 31, six blanks follow the name, and the second note line starts with
      // 30 blanks. Columns count from 1; a 0 would wrap the unsigned subtraction to a huge width.
      // The text should be shorter than c - 1 so that a blank is left before the note.
      out_ << TNVL_Text::fit(first ? text : std::string_view(), c - 1) << "# " << l << '\n';
      first = false;
    }
    return *this;
  }
  // A loop of the names with its row of "?", indented by `indent` blanks.
  Form& loop(Names names, std::size_t indent = 4) {
    // Names and "?" are produced in the same pass, so their numbers always agree, as CIF requires
    // of the values in a loop row. Three names with indent 4 end in the row "    ? ? ?".
    line("loop_");
    const std::string pad(indent, ' ');
    std::string row = pad;
    for (std::string_view n : names) {
      out_ << pad << n << '\n';
      // The row is longer than the indent only once a "?" has been added, so the first one gets no
      // blank before it. This also holds for indent 0, where the row starts empty.
      row += row.size() > indent ? " ?" : "?";
    }
    return line(row);
  }

 private:
  static std::string value_line(std::string_view name, std::size_t column) {
    // The second argument of max keeps at least one blank between name and "?", without which the
    // two would read as one token. For column 38, a name of up to 36 characters is filled to 37
    // and the "?" lands in place; a name of 40 is filled to 41 and its "?" moves to column 42.
    return TNVL_Text::fit(name, std::max(column - 1, name.size() + 1)) + "?";
  }
  std::ostream& out_;
};

// For the item groups that are set three columns further left than the default of 38. Names up to
// 33 characters keep their "?" aligned there.
constexpr std::size_t C35 = 35;

}  // namespace

// The form is the same for every kind; the parameter is accepted but has no effect. The closing
// comment lines speak of the data_? line that follows, so this block has to be written before that
// line.
void Write_Publication_Block(std::ostream& out, int kind) {
  (void)kind;
  Form f(out);
  f.line("# PROCESSING SUMMARY (IUCr Office Use Only)").blank();
  f.items({"_journal_data_validation_number"}).blank();
  f.items({"_journal_date_recd_electronic", "_journal_date_to_coeditor", "_journal_date_from_coeditor",
           "_journal_date_accepted", "_journal_date_printers_first", "_journal_date_printers_final",
           "_journal_date_proofs_out", "_journal_date_proofs_in", "_journal_coeditor_name",
           "_journal_coeditor_code"});
  f.texts({"_journal_coeditor_notes"});
  f.items({"_journal_techeditor_code"});
  f.texts({"_journal_techeditor_notes"});
  f.items({"_journal_coden_ASTM", "_journal_name_full", "_journal_year", "_journal_volume", "_journal_issue",
           "_journal_page_first", "_journal_page_last", "_journal_paper_category", "_journal_suppl_publ_number",
           "_journal_suppl_publ_pages"});

  // The section numbers in the headings are literal text, here and in the other blocks. Adding or
  // moving a section renumbers nothing by itself.
  f.blank().separator().blank().line("# 1. SUBMISSION DETAILS").blank();
  f.item_noted("_publ_contact_author_name", 38, 42, {"Name of the author for correspondence"});
  f.text_noted("_publ_contact_author_address", 42, {"Address of the author for correspondence"});
  f.items({"_publ_contact_author_email", "_publ_contact_author_fax", "_publ_contact_author_phone"}).blank();
  f.texts({"_publ_contact_letter"}).blank();
  f.items({"_publ_requested_journal", "_publ_requested_coeditor_name"});
  f.item_noted("_publ_requested_category", 38, 42, {"Category code: CI, CM, CO, FI, FM or FO"});

  f.separator().blank().line("# 3. TITLE AND AUTHOR LIST").blank();
  // The footnote is the one field written with empty = true: its two semicolons enclose no text,
  // while the title gets a "?" to be replaced.
  f.texts({"_publ_section_title"}).texts({"_publ_section_title_footnote"}, true).blank();
  f.comments({"The loop below lists the name and address of every author, in the order",
              "of publication; repeat its rows as needed."})
      .blank();
  // Form::loop cannot write this one, since its row is a single line of "?" and the footnote and
  // address need text fields. The values below must keep the order of the three names: one "?",
  // then two fields of "; ?" and ";".
  f.line("loop_").line("    _publ_author_name").line("    _publ_author_footnote").line("    _publ_author_address");
  f.noted("?", 37, {"Last name, first name"}).line("; ?").line(";").line("; ?").line(";");

  f.blank().separator().blank().line("# 4. TEXT").blank();
  f.texts({"_publ_section_synopsis", "_publ_section_abstract", "_publ_section_comment"});
  // Chained by hand, but the lines come out as text_noted would write them, with the note starting
  // in column 31.
  f.noted("_publ_section_exptl_prep", 31, {"Details of the preparation of the", "samples go here"})
      .line("; ?")
      .line(";");
  f.texts({"_publ_section_exptl_refinement", "_publ_section_references", "_publ_section_figure_captions",
           "_publ_section_acknowledgements"});

  f.blank().separator().blank().separator();
  f.comments({"When several structures are reported, the remaining sections are completed",
              "for each of them, and the \"?\" of the data_? line that follows is replaced",
              "by a unique identifier of each data set."});
}

void Write_Chemical_Data_Block(std::ostream& out, int kind) {
  (void)kind;
  Form f(out);
  f.blank().separator().blank().line("# 5. CHEMICAL DATA").blank();
  f.texts({"_chemical_name_systematic"});
  f.items({"_chemical_name_common", "_chemical_formula_moiety", "_chemical_formula_structural",
           "_chemical_formula_analytical", "_chemical_formula_iupac", "_chemical_formula_sum",
           "_chemical_formula_weight", "_chemical_melting_point"},
          C35);
  f.item_noted("_chemical_compound_source", C35, 43, {"For minerals and", "natural products"});
  f.blank();
  // Written out by hand because the last name carries a note, which Form::loop has no means to
  // add.
  f.line("loop_");
  for (std::string_view n : {"_atom_type_symbol", "_atom_type_description", "_atom_type_scat_dispersion_real",
                             "_atom_type_scat_dispersion_imag", "_atom_type_scat_source"})
    f.line("    " + std::string(n));
  f.noted("    _atom_type_scat_length_neutron", 42, {"Include if applicable"});
  // Five names from the list above plus the neutron scattering length make six, hence six "?".
  // Nothing checks this, so a name added or removed needs the same change here.
  f.line("    ? ? ? ? ? ?");
}

// Starts without a heading or a blank line, so its first items continue directly whatever the
// caller has written last.
void Write_Experiment_Block(std::ostream& out, int kind) {
  Form f(out);
  f.items({"_cell_formula_units_Z", "_cell_measurement_temperature"});
  f.texts({"_cell_special_details"});
  // The kinds are tested one by one, with no else, so that a negative kind passes over the
  // single-crystal and the powder parts alike and leaves just the common lines.
  if (kind == 0) {
    f.items({"_cell_measurement_reflns_used", "_cell_measurement_theta_min", "_cell_measurement_theta_max"});
    f.blank();
    f.items({"_exptl_crystal_description", "_exptl_crystal_colour", "_exptl_crystal_size_max",
             "_exptl_crystal_size_mid", "_exptl_crystal_size_min", "_exptl_crystal_size_rad",
             "_exptl_crystal_density_diffrn", "_exptl_crystal_density_meas", "_exptl_crystal_density_method",
             "_exptl_crystal_F_000"});
  }
  if (kind == 1) {
    // The comment lines of the form count the items after them ("next three fields", "next five
    // fields"). These numbers are plain text, so adding or dropping an item means correcting the
    // sentence above it too.
    f.comments({"The next three fields give the specimen dimensions in mm. The equatorial",
                "plane contains the incident and diffracted beams."})
        .blank();
    f.item_noted("_pd_spec_size_axial", C35, 43, {"perpendicular to", "equatorial plane"});
    // Three note lines give three output lines: the first holds the name, "?" in column 35 and "#"
    // in column 43, the other two hold 42 blanks before their "#".
    f.item_noted("_pd_spec_size_equat", C35, 43, {"parallel to", "scattering vector", "in transmission"});
    f.item_noted("_pd_spec_size_thick", C35, 43, {"parallel to", "scattering vector", "in reflection"});
    f.blank().comments({"The next five fields are character fields that describe the specimen."}).blank();
    f.text_noted("_pd_spec_mounting", 43, {"Details of the", "container of", "the specimen"});
    f.item_noted("_pd_spec_mount_mode", C35, 43, {"options are 'reflection'", "or 'transmission'"});
    f.item_noted("_pd_spec_shape", C35, 43, {"options are 'cylinder',", "'flat_sheet' or 'irregular'"});
    f.items({"_pd_char_particle_morphology"}, C35);
    f.item_noted("_pd_char_colour", C35, 43, {"use ICDD colour descriptions"});
    f.blank();
    f.comments({"The next three fields describe the preparation of the specimen:",
                "the cooling rate in K/min, the pressure in kPa and the temperature",
                "in K at which it was prepared."})
        .blank();
    f.items({"_pd_prep_cool_rate", "_pd_prep_pressure", "_pd_prep_temperature"}, C35);
  }
  // Outside the kind tests, so these lines and the absorption items appear in every form, the
  // single-crystal one included.
  f.blank().comments({"The next fields are normally needed only for transmission experiments."}).blank();
  f.items({"_exptl_absorpt_coefficient_mu", "_exptl_absorpt_correction_type", "_exptl_absorpt_process_details",
           "_exptl_absorpt_correction_T_min", "_exptl_absorpt_correction_T_max"});

  f.blank().separator().blank().line("# 7. EXPERIMENTAL DATA").blank();
  f.texts({"_exptl_special_details"});
  if (kind == 1) {
    f.blank();
    f.comments({"The next item names the equipment that recorded the powder pattern when it",
                "was measured at a laboratory other than the authors' own, for example",
                "with neutron or synchrotron radiation; it is not needed when the",
                "pattern was recorded in the authors' own laboratory."})
        .blank();
    f.texts({"_pd_instr_location"});
    f.text_noted("_pd_calibration_special_details", 43, {"Method used to calibrate", "the instrument"});
  }
  f.blank();
  f.items({"_diffrn_ambient_temperature", "_diffrn_radiation_type", "_diffrn_radiation_wavelength",
           "_diffrn_radiation_source", "_diffrn_source", "_diffrn_source_target", "_diffrn_source_type"});
  f.blank();
  f.items({"_diffrn_radiation_monochromator", "_diffrn_measurement_device_type", "_diffrn_measurement_method"});
  f.item_noted("_diffrn_detector_area_resol_mean", 38, 42, {"Not in version 2.0.1 of the core dictionary"});
  f.items({"_diffrn_detector"});
  f.item_noted("_diffrn_detector_type", 38, 42, {"Make or model of the detector"});
  if (kind == 1) {
    // Keeps the "?" in column 38 to line up with the _diffrn_ items around it, unlike the other
    // single-value _pd_ items, which use column 35.
    f.item_noted("_pd_meas_scan_method", 38, 42,
                 {"options are 'step', 'cont',", "'tof', 'fixed' or", "'disp' (= dispersive)"});
    f.texts({"_pd_meas_special_details"});
  }
  if (kind == 0) {
    f.blank();
    // The longest name, "_diffrn_measured_fraction_theta_full", has 36 characters and so just
    // fits, with one blank before the "?" in column 38.
    f.items({"_diffrn_reflns_number", "_diffrn_reflns_av_R_equivalents", "_diffrn_reflns_av_sigmaI/netI",
             "_diffrn_reflns_theta_min", "_diffrn_reflns_theta_max", "_diffrn_reflns_theta_full",
             "_diffrn_measured_fraction_theta_max", "_diffrn_measured_fraction_theta_full",
             "_diffrn_reflns_limit_h_min", "_diffrn_reflns_limit_h_max", "_diffrn_reflns_limit_k_min",
             "_diffrn_reflns_limit_k_max", "_diffrn_reflns_limit_l_min", "_diffrn_reflns_limit_l_max",
             "_diffrn_reflns_reduction_process"});
    f.blank();
    f.items({"_diffrn_standards_number", "_diffrn_standards_interval_count", "_diffrn_standards_interval_time",
             "_diffrn_standards_decay_%"});
    f.loop({"_diffrn_standard_refln_index_h", "_diffrn_standard_refln_index_k", "_diffrn_standard_refln_index_l"});
  }
  if (kind == 1) {
    f.blank();
    f.comments({"The next items describe the measured, not the processed, powder pattern;",
                "angles are in degrees."})
        .blank();
    f.items({"_pd_meas_number_of_points", "_pd_meas_2theta_range_min", "_pd_meas_2theta_range_max",
             "_pd_meas_2theta_range_inc"},
            C35);
    f.blank().comments({"The next three items serve time-of-flight measurements only."}).blank();
    f.items({"_pd_instr_dist_src/spec", "_pd_instr_dist_spec/detc", "_pd_meas_2theta_fixed"}, C35);
  }

  f.blank().separator().blank().line("# 8. REFINEMENT DATA").blank();
  f.texts({"_refine_special_details"});
  if (kind == 1) {
    f.blank();
    f.comments({"The next field holds the special details of the fit of the powder",
                "pattern."})
        .blank();
    f.texts({"_pd_proc_ls_special_details"});
    // The three items announced are spread over two calls, as the last of them is a text field and
    // the first two take a plain "?".
    f.blank().comments({"The next three items are given as text."}).blank();
    f.items({"_pd_proc_ls_profile_function", "_pd_proc_ls_background_function"}, C35);
    f.texts({"_pd_proc_ls_pref_orient_corr"});
  }
  if (kind == 0) {
    f.blank();
    f.items({"_reflns_number_total", "_reflns_number_gt", "_reflns_threshold_expression"});
  }
  if (kind == 1) {
    f.blank();
    f.items({"_pd_proc_ls_prof_R_factor", "_pd_proc_ls_prof_wR_factor", "_pd_proc_ls_prof_wR_expected"}, C35);
    f.blank();
    f.comments({"The next items apply to angle-dispersive measurements. The 2-theta",
                "minimum, maximum and increment, in degrees, are those of the",
                "intensities used in the refinement."})
        .blank();
    f.items({"_pd_proc_2theta_range_min", "_pd_proc_2theta_range_max", "_pd_proc_2theta_range_inc",
             "_pd_proc_wavelength"},
            C35);
    f.blank();
    // The note starts in column 38 here instead of 43, leaving two blanks after the "?" in column
    // 35. Its text cites section 11 by number and has to follow if the sections are renumbered.
    f.item_noted("_pd_block_diffractogram_id", C35, 38,
                 {"The data block holding the", "powder pattern profile (section 11)"});
    f.blank().comments({"Give the details in the next two fields."}).blank();
    f.items({"_pd_proc_info_excluded_regions", "_pd_proc_info_data_reduction"}, C35);
  }
  f.blank();
  f.items({"_refine_ls_structure_factor_coef", "_refine_ls_matrix_type", "_refine_ls_R_I_factor",
           "_refine_ls_R_Fsqd_factor", "_refine_ls_R_factor_all", "_refine_ls_R_factor_gt",
           "_refine_ls_wR_factor_all", "_refine_ls_wR_factor_ref", "_refine_ls_goodness_of_fit_all",
           "_refine_ls_goodness_of_fit_ref", "_refine_ls_restrained_S_all", "_refine_ls_restrained_S_obs",
           "_refine_ls_number_reflns", "_refine_ls_number_parameters", "_refine_ls_number_restraints",
           "_refine_ls_number_constraints", "_refine_ls_hydrogen_treatment", "_refine_ls_weighting_scheme",
           "_refine_ls_weighting_details", "_refine_ls_shift/su_max", "_refine_ls_shift/su_mean",
           "_refine_diff_density_max", "_refine_diff_density_min", "_refine_ls_extinction_method",
           "_refine_ls_extinction_coef", "_refine_ls_abs_structure_details", "_refine_ls_abs_structure_Flack",
           "_refine_ls_abs_structure_Rogers"});
  f.blank().comments({"The next items name the programs used."}).blank();
  f.items({"_computing_data_collection", "_computing_cell_refinement", "_computing_data_reduction",
           "_computing_structure_solution", "_computing_structure_refinement", "_computing_molecular_graphics",
           "_computing_publication_material"});
}

// Like the publication and chemical blocks, the same for every kind.
void Write_Closing_Block(std::ostream& out, int kind) {
  (void)kind;
  Form f(out);
  f.blank();
  f.comments({"Displacement parameters refined anisotropically are given as U matrices,",
              "as for single-crystal studies."});
  f.blank().separator().blank().line("# 10. MOLECULAR GEOMETRY").blank();
  f.items({"_geom_special_details"}).blank();
  f.loop({"_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_site_symmetry_1",
          "_geom_bond_site_symmetry_2", "_geom_bond_distance", "_geom_bond_publ_flag"});
  f.blank();
  f.loop({"_geom_contact_atom_site_label_1", "_geom_contact_atom_site_label_2", "_geom_contact_distance",
          "_geom_contact_site_symmetry_1", "_geom_contact_site_symmetry_2", "_geom_contact_publ_flag"});
  f.blank();
  // Indent 0 sets the names and the row of eight "?" at column 1, unlike the two loops before. To
  // a CIF reader the indent makes no difference, since blanks merely separate tokens.
  f.loop({"_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2", "_geom_angle_atom_site_label_3",
          "_geom_angle_site_symmetry_1", "_geom_angle_site_symmetry_2", "_geom_angle_site_symmetry_3",
          "_geom_angle", "_geom_angle_publ_flag"},
         0);
  f.blank();
  f.loop({"_geom_torsion_atom_site_label_1", "_geom_torsion_atom_site_label_2", "_geom_torsion_atom_site_label_3",
          "_geom_torsion_atom_site_label_4", "_geom_torsion_site_symmetry_1", "_geom_torsion_site_symmetry_2",
          "_geom_torsion_site_symmetry_3", "_geom_torsion_site_symmetry_4", "_geom_torsion",
          "_geom_torsion_publ_flag"},
         0);
  f.blank();
  f.loop({"_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H", "_geom_hbond_atom_site_label_A",
          "_geom_hbond_site_symmetry_D", "_geom_hbond_site_symmetry_H", "_geom_hbond_site_symmetry_A",
          "_geom_hbond_distance_DH", "_geom_hbond_distance_HA", "_geom_hbond_distance_DA", "_geom_hbond_angle_DHA",
          "_geom_hbond_publ_flag"},
         0);
  f.blank().separator().blank().separator();
  f.comments({"Further structures may be added here: the last six sections again, each",
              "with its own data_? identifier."});
  f.separator().blank();
  f.comments({"The following lines test the character set of files sent by e-mail or",
              "other means; they are no part of the CIF data."});
  // Both test lines carry their own "#" and go through line, so a CIF reader skips them as
  // comments. Without the "#", characters such as quotes and semicolons would be read as data.
  f.line("# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  // The backslashes before the quote and the second backslash are C++ escapes; the output shows
  // one double quote and one backslash.
  f.line("# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./");
}

}  // namespace TNVL_IO_Formats::Detail
