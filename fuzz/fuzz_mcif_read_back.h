// A magnetic structure written with Write_MCIF and read back with the
// magnetic CIF reader: the operator count written and the same atoms, or an
// error naming an atom whose value was written as asterisks; every moment
// written reads back (written again, the moment rows are the same).
#pragma once

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "fuzz_input.h"

namespace Fuzz_Input {

inline void Require_MCIF_Read_Back(const TNVL_IO_Formats::Cell_Type& cell,
                                   const TNVL_IO_Formats::Magnetic_Space_Group_Type& group,
                                   const TNVL_IO_Formats::Atom_List_Type& atoms) {
  namespace IO = TNVL_IO_Formats;
  std::ostringstream out;
  IO::Write_MCIF(out, cell, group, atoms, &cell);
  const std::vector<std::string> written = Lines(out.str());
  IO::Cell_Type cell2;
  IO::Magnetic_Space_Group_Type group2;
  IO::Atom_List_Type atoms2;
  IO::Read_MCIF_Lines(written, "fuzz.mcif", cell2, group2, atoms2);
  if (IO::IO_Formats_Error_Flag) {
    Require(Overflow_Named(written, IO::IO_Formats_Error_Message));
    return;
  }
  // A grey group held as its operators without time reversal (as the
  // database holds it) is written with them and again with time reversal;
  // one read from a file holds the primed operators already.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(group.Multip, 0)), group.Symop_Text.size(),
                                  group.MSymop_Text.size(), group.MSym_Op.size()});
  const bool grey = group.Mag_Type == 2 && group.Sym_Op.size() >= n &&
                    std::none_of(group.MSym_Op.begin(), group.MSym_Op.begin() + static_cast<std::ptrdiff_t>(n),
                                 [](const auto& op) { return op.Phas < 0.0f; });
  Require(static_cast<std::size_t>(group2.Multip) == (grey ? 2 * n : n));
  Require(atoms2.N_Atoms == atoms.N_Atoms);
  // The same labels but for blanks around them, unless no CIF quoting holds
  // the label (a single and a double quote, each before a blank or at the
  // end) or it holds a line end (written as a blank).
  auto closes = [](std::string_view t, char q) {
    for (std::size_t k = 0; k < t.size(); ++k)
      if (t[k] == q && (k + 1 == t.size() || std::string_view(" \t\r\v\f").find(t[k + 1]) != t.npos)) return true;
    return false;
  };
  bool labels_kept = true;
  std::set<std::string_view> labels;
  for (int i = 0; i < atoms.N_Atoms && i < atoms2.N_Atoms; ++i) {
    const std::string_view label = TNVL_Text::trim(atoms.Atoms[i].Label);
    const bool kept = TNVL_Text::trim(atoms2.Atoms[i].Label) == label;
    Require(kept || (closes(label, '\'') && closes(label, '"')) || label.find_first_of("\r\n") != label.npos);
    labels_kept = labels_kept && kept && labels.insert(label).second;
  }
  // Moments are matched to atoms by label: with every label its atom's own.
  if (!labels_kept) return;
  auto moment_rows = [](const std::string& text) {
    const std::size_t head = text.find("_atom_site_moment_crystalaxis_z\n");
    return head == std::string::npos ? std::string() : text.substr(head);
  };
  std::ostringstream again;
  IO::Write_MCIF(again, cell2, group2, atoms2, &cell2);
  Require(moment_rows(again.str()) == moment_rows(out.str()));
}

}  // namespace Fuzz_Input
