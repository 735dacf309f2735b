// TNVL_IO_Formats: the CIF writers.
//
// Three writers put structures out as CIF for other programs (and this
// library's own readers) to read: Write_MCIF a magnetic structure as a
// magnetic CIF document, Write_CIF_Template a crystal structure as
// structural CIF data, alone or inside the blank submission form of Acta
// Cryst. C (single-crystal or powder study), and Write_CIF_Powder_Profile a
// refined powder pattern as a "data_profile" block. Every file they write
// is valid CIF: each data block is named, no data name stands twice in a
// block, loops without rows are left out, and a value never runs into its
// neighbour (a fixed column that is too narrow for its text widens, with at
// least one blank between values). A value the records cannot give is
// written "?"; a negative deviation writes the value alone.
//
// The writers never touch the module error state. Lines end in LF.
//
// Part of the module declared in io_formats.h.
#pragma once

#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/io_formats.h"
#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_IO_Formats {

using TNVL_Crystallographic_Symmetry::Magnetic_Space_Group_Type;

// ============================================================================
// Writer settings
// ============================================================================

// A local date and time (std::tm fields tm_year, tm_mon, tm_mday, tm_hour,
// tm_min, tm_sec) with its milliseconds.
struct CIF_Writer_Time {
  std::tm Local{};
  int Milliseconds = 0;
};

// When set, the writers date their files with this time rather than the
// clock's (files that tests compare line by line).
inline std::optional<CIF_Writer_Time> CIF_Writer_Fixed_Time;

// The address written after "# " in the fourth banner line of a magnetic CIF
// document; empty by default.
inline std::string MCIF_Banner_Address;

// ============================================================================
// Magnetic CIF
// ============================================================================

// Writes the magnetic structure as a magnetic CIF document ("data_mcif") on
// the stream, from its current position: banner, citation and property
// templates, the group's numbers, symbols and transformations, the
// irreducible representations (a "?" template row when there are none), the
// cell (mag_cell when the group Has_Mag_Cell, else the optional cell, else
// none; a cell with a zero length is never set and not written), the
// propagation vectors, the moment constraints (the atoms' Info
// rows), every operator as "  1 x,y,z,+1 mx,my,mz", the atom sites, the
// anisotropic U (tensors of kind "beta" converted with the cell written,
// "b_ij" as B / 8 pi^2) and the moments of atoms whose Moment is at least
// 0.01. The occupancy is Occ Multiplicity / Mult. An atom whose magnetic
// form factor is named by Aux_Ints[1] (as Read_MCIF_Structure leaves it)
// gets the type symbol of its ion ("Fe3+"), which reads back to the same
// form-factor code. Read_MCIF_Structure reads the document back into the
// same cell, operators, labels and moments.
void Write_MCIF(std::ostream& unit, const Cell_Type& mag_cell, const Magnetic_Space_Group_Type& group,
                const Atom_List_Type& atoms, const Cell_Type* cell = nullptr);

// ============================================================================
// Structural CIF
// ============================================================================

// Writes the structure to the file (replacing it) in the form of the kind:
// 0 the single-crystal submission form, 1 the powder submission form, a
// negative kind the lines common to both forms, 2 the structural data with a
// "# 6. CRYSTAL DATA" heading, 3 or more the structural data alone. code
// names the data block ("data_?" when blank); the submission forms open
// with a "data_global" block for their publication items. The structural
// data: the Hermann-Mauguin and Hall symbols, every operator of the group,
// the cell and its volume, the atom sites (occupancy Occ Multiplicity /
// Mult, "Uani" the equivalent isotropic U of the tensor) and the anisotropic
// U of the anisotropic atoms. A powder-profile stream held open on the same
// path is closed first. False when the file cannot be opened or written.
bool Write_CIF_Template(std::string_view file_name, int kind, std::string_view code,
                        const Cell_Type& cell, const Space_Group_Type& group,
                        const Atom_List_Type& atoms);

// ============================================================================
// Powder profile
// ============================================================================

// A powder diffraction pattern after a profile refinement. The six arrays
// hold at least Num_Points values each; point i is element i - 1.
struct Diffraction_Pattern_Type {
  std::string Radiation_Kind;       // 20: the probe, "neutron", "x-ray", ...
  std::string Scattering_Variable;  // 20: "2theta", "tof", "energy" (any case) or other
  float X_Min = 0.0f;
  float X_Max = 0.0f;
  float X_Step = 0.0f;
  float Zero_Shift = 0.0f;          // subtracted from every abscissa written
  int Num_Points = 0;
  float Conversion_Constant = 0.0f;  // the wavelength; for "tof" d = (X - Zero_Shift) / constant
  std::vector<float> X;
  std::vector<float> Y_Obs;
  std::vector<float> Variance;       // of Y_Obs
  std::vector<int> Include_Flag;     // 0: the point is left out
  std::vector<float> Y_Calc;
  std::vector<float> Y_Bkg;
};

// The agreement factors of the refinement.
struct Profile_R_Factors_Type {
  float Rp = 0.0f;
  float Rwp = 0.0f;
  float Rexp = 0.0f;
  float Chi2 = 0.0f;
};

// Writes the pattern as a "data_profile" block: banner, audit items, the
// instrument and specimen template, the radiation, the agreement factors
// (when given), the refinement description, the 2theta range and the loop
// of the included points, each row 180 characters, closed by
// "_pd_proc_number_of_points" and the count. The writer keeps one open
// stream per path for the process: a later call on the same path appends a
// further block; the first call on a path, or the first after
// Close_CIF_Powder_Profile, replaces the file. Every call flushes its
// stream. False when the file cannot be opened or written.
bool Write_CIF_Powder_Profile(std::string_view file_name, const Diffraction_Pattern_Type& pattern,
                              const Profile_R_Factors_Type* r_factors = nullptr);

// Closes the powder-profile stream held on the path (trailing blanks not
// part of it); nothing when none is held.
void Close_CIF_Powder_Profile(std::string_view file_name);

}  // namespace TNVL_IO_Formats
