// Pieces the CIF writers share; not part of the module's interface.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "formats/cif_writers.h"
#include "formats/formats_detail.h"

namespace TNVL_IO_Formats::Detail {

// The text without its trailing blanks.
inline std::string trimmed(std::string_view text) { return std::string(TNVL_Text::trim_right(text)); }

// "#   Date: dd/mm/yyyy  Time: hh:mm:ss.sss": the fixed writer time when one
// is set, else the clock's.
std::string Writer_Date_Time();

// The value with its deviation as SetNum_Std writes it (one leading blank
// when not negative); a negative deviation, or one that would leave the
// value as asterisks, writes the value alone.
std::string Value_Text(float value, float deviation);

// A text as one CIF value that reads back as the text: as it stands when it
// is a plain word, else between quotes (a blank inside, a leading "_", "#",
// "$", quote, bracket or ";", or a reserved word such as "loop_"). A CR or
// LF in it, which would end the line, is written as a blank.
std::string CIF_Word(std::string_view text);

// The U tensor of an anisotropic atom and its deviations: "u_ij" as held,
// "beta" converted with the cell (none: false), "b_ij" divided by
// eight_pi_squared; false for any other kind.
bool Anisotropic_U(const Atom_Type& atom, const Cell_Type* cell, double eight_pi_squared,
                   TNVL_Crystal_Metrics::Adp6& u, TNVL_Crystal_Metrics::Adp6& su);

// The row of the anisotropic loop: one blank and the label, the six U
// values (each after one blank; "?" when the atom gives none), two blanks
// and the type symbol.
std::string Aniso_Row(const Atom_Type& atom, const Cell_Type* cell, double eight_pi_squared,
                      std::string_view label, std::string_view type_symbol);

// "#" and 77 "=".
inline constexpr std::string_view CIF_Separator =
    "#=============================================================================";
static_assert(CIF_Separator.size() == 78);

// The fixed sections of the submission forms (kind 0 single crystal, 1
// powder, negative the lines common to both): the publication items, the
// chemical data, the rest of the crystal data with the experiment and
// refinement, and the closing geometry and character-set lines.
void Write_Publication_Block(std::ostream& out, int kind);
void Write_Chemical_Data_Block(std::ostream& out, int kind);
void Write_Experiment_Block(std::ostream& out, int kind);
void Write_Closing_Block(std::ostream& out, int kind);

}  // namespace TNVL_IO_Formats::Detail
