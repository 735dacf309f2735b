// The TNV structure reader: one phase of a TNV file gives its cell, its group
// and its atoms, completed into the library's conventions.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "molecules/molecular_crystals.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/shown_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

// What tells two written occupancies apart (nothing written is a form too).
using Written_Form_Key = std::tuple<bool, std::int64_t, int, bool, bool, bool, double, bool, std::int64_t, std::int64_t>;

Written_Form_Key Key_Of(const Detail::Written_Occupancy& occ) {
  if (!occ) return {};
  const TNVL_String_Tools::Written_Number& w = *occ;
  return {true, w.Digits, w.Decimals, w.Negative, w.Whole, w.Has_Deviation, w.Deviation, w.Is_Fraction,
          w.Numerator, w.Denominator};
}

namespace AT = TNVL_Atom_TypeDef;
namespace CM = TNVL_Crystal_Metrics;
namespace CS = TNVL_Crystallographic_Symmetry;
namespace ST = TNVL_String_Tools;

using Detail::Prefix;

using Detail::key_form;

// The values of the cell line by their place, as its errors name them.
constexpr std::array<std::string_view, 6> Cell_Value_Names = {"Cell a",     "Cell b",    "Cell c",
                                                              "Cell alpha", "Cell beta", "Cell gamma"};

// The texts of the generator ("gen") or operator ("symm") lines of the block,
// from the fifth or sixth character of each lower-cased line.
void operator_lines(Lines lines, int first, int last, std::vector<std::string>& generators,
                    std::vector<std::string>& operators) {
  for (int i = first; i <= last; ++i) {
    const std::string line = key_form(lines[i - 1]);
    if (line.starts_with("gen")) {
      generators.emplace_back(TNVL_Text::trim(std::string_view(line).substr(std::min<std::size_t>(4, line.size()))));
    } else if (line.starts_with("symm")) {
      operators.emplace_back(TNVL_Text::trim(std::string_view(line).substr(std::min<std::size_t>(5, line.size()))));
    }
  }
}

// Builds the group of the block: from its symbol line (a bare symbol or
// number of a rhombohedral group on the axes of the cell), else from its
// generator or operator lines. False with the error state set.
bool read_group(Lines lines, int first, int last, const Cell_Type& cell, Space_Group_Type& group) {
  Reset_IO_Formats_Error();
  std::string symbol;
  Read_TNV_Space_Group_Symbol(lines, first, last, symbol);
  if (!IO_Formats_Error_Flag) {
    CS::Set_SpaceGroup_On_Cell(symbol, cell, group);
    if (CS::Symmetry_Error_Flag) {
      // Perhaps a Hermann-Mauguin symbol as other programs write it (P2_1/c).
      const std::string alternative = Normalise_HM_Symbol(symbol);
      if (!alternative.empty() && alternative != symbol)
        CS::Set_SpaceGroup_On_Cell(alternative, cell, group, std::nullopt, symbol);
    }
  } else {
    std::vector<std::string> generators, operators;
    operator_lines(lines, first, last, generators, operators);
    const bool by_generators = !generators.empty();
    const std::vector<std::string>& texts = by_generators ? generators : operators;
    if (texts.empty()) return false;  // " Problems reading the Space Group symbol/number"
    if (static_cast<int>(texts.size()) > TNV_Max_Operator_Lines) {
      Set_IO_Formats_Error(" => Too many symmetry operator lines: " +
                           TNVL_Format::I(static_cast<long long>(texts.size()), 0) + " (at most 192)");
      return false;
    }
    Reset_IO_Formats_Error();
    CS::Set_SpaceGroup(" ", group, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                       by_generators ? "gen" : "fix");
  }
  if (CS::Symmetry_Error_Flag) {
    group = Space_Group_Type{};
    // Symm lines are the whole group, which Gen lines need not be.
    constexpr std::string_view not_a_group = " The operators are not a group";
    const std::string& m = CS::Symmetry_Error_Message;
    if (CS::Symmetry_Error_Code == CS::Symmetry_Fault::Listed_Not_A_Group) {
      // The detail is cut, the cut shown, so that the advice stays whole.
      const std::string head = " => Error! The Symm operators are not a group";
      const std::string advice = " (give generators as Gen lines)";
      std::string detail = m.starts_with(not_a_group) ? m.substr(not_a_group.size()) : std::string();
      const std::size_t room = IO_Formats_Message_Length - head.size() - advice.size();
      if (detail.size() > room) detail = detail.substr(0, room - 3) + "...";
      Set_IO_Formats_Error(head + detail + advice);
    } else {
      Set_IO_Formats_Error(" => " + m);
    }
    return false;
  }
  return true;
}

// The line-start keywords of the lines a TNV file holds, lower case: the
// structure's, the job information's, those of the single-keyword readers
// and those the program's outputs carry (its instruction lines). A MOLE or
// MOLEX line begins a molecule block, whose lines follow it.
constexpr std::array<std::string_view, 26> TNV_Keywords = {
    "phase_", "title", "cell",   "spgr",      "spaceg", "shub",        "subg",          "gen",   "symm",
    "atom",   "u_ij",  "b_ij",   "beta",      "wave",   "rngsl",       "trans",         "cmdl",  "patt_",
    "npatt",  "uvwxy", "step",   "backgd",    "bvel",   "percolation", "end_info_lines", "xyz_frame"};

// At most this many lines that are not read are named one by one; the rest
// are counted in one line.
constexpr int Named_Unread_Lines = 5;

// The last line of the molecule block that begins on line i (i itself when
// the block does not read). The molecule module's error state is left as
// it was.
int molecule_block_end(Lines lines, int i, int last) {
  namespace MC = TNVL_Molecular_Crystals;
  const bool flag = MC::Molecular_Crystals_Error_Flag;
  const std::string message = MC::Molecular_Crystals_Error_Message;
  MC::Molecule_Type molecule;
  int end = i;
  MC::Read_Molecule_Lines(lines, end, last, molecule);
  if (MC::Molecular_Crystals_Error_Flag || end < i) end = i;
  MC::Molecular_Crystals_Error_Flag = flag;
  MC::Molecular_Crystals_Error_Message = message;
  return end;
}

// Names in a warning each line of first..last that the readers pass over:
// neither blank, nor a comment ("!"), nor a keyword line of a TNV file (a
// misspelt "Atim" would drop its atom without a word).
void name_unread_lines(Lines lines, int first, int last) {
  int unread = 0;
  for (int i = std::max(first, 1); i <= last; ++i) {
    const std::string_view text = TNVL_Text::trim(lines[static_cast<std::size_t>(i - 1)]);
    if (text.empty() || text.front() == '!') continue;
    const std::string key = key_form(text);
    if (std::any_of(TNV_Keywords.begin(), TNV_Keywords.end(),
                    [&](std::string_view keyword) { return key.starts_with(keyword); }))
      continue;
    if (key.starts_with("mole")) {
      i = molecule_block_end(lines, i, last);
      continue;
    }
    if (++unread > Named_Unread_Lines) continue;
    const std::string_view word = text.substr(0, std::min<std::size_t>(text.find(' '), 20));
    Add_IO_Formats_Warning(" => Warning! Line " + TNVL_Format::I(i, 0) + " is not read: \"" +
                           TNVL_String_Tools::Shown_Text(word) + "\" is no keyword of a TNV file");
  }
  if (unread > Named_Unread_Lines)
    Add_IO_Formats_Warning(" => Warning! " + TNVL_Format::I(unread - Named_Unread_Lines, 0) +
                           " more lines are not read");
}

// Occupancy and beta values of an atom read from a TNV file: an atom whose
// line gives no occupancy fills its site.
void complete_atom(Atom_Type& atom, bool occupancy_given, const Space_Group_Type& group, const Cell_Type& cell) {
  if (!occupancy_given)
    atom.Occ = static_cast<float>(atom.Mult) / static_cast<float>(std::max(group.Multiplicity, 1));
  if (atom.Thermal_Type == "aniso") Detail::Convert_To_Beta(atom, cell);
}

}  // namespace

void Read_TNV_Cell_Std(Lines lines, int first, int last, Cell_Type& cell,
                       std::optional<std::string_view> frame_code) {
  Reset_IO_Formats_Error();
  std::array<float, 6> v{}, d{};
  int n = 0;
  int start = first;
  ST::Read_Keyword_Values_Std(lines, start, last, "cell", v, d, n, '\0', Prefix);
  if (ST::String_Tools_Error_Flag && !Detail::Values_Overflowed()) {
    // A value given is read or refused by name, never taken as missing.
    std::string text;
    int at = first;
    ST::Read_Keyword_Text(lines, at, last, "cell", text, '\0', Prefix);
    if (const std::string why = Detail::Word_Not_A_Number(text, true, Cell_Value_Names); !why.empty()) {
      Set_IO_Formats_Error(" Bad Cell Parameters: " + why);
      return;
    }
  }
  Cell_Type new_cell;
  if (n == 6 && !Detail::Values_Overflowed()) {
    constexpr std::array<std::string_view, 6> names = {"Cell a",     "Cell b",    "Cell c",
                                                       "Cell alpha", "Cell beta", "Cell gamma"};
    for (std::size_t i = 0; i < 6; ++i)
      if (const std::string error = i < 3 ? Detail::Cell_Length_Error(names[i], v[i])
                                          : Detail::Cell_Angle_Error(names[i], v[i]);
          !error.empty()) {
        Set_IO_Formats_Error(error);
        return;
      }
    const Vec3 lengths{v[0], v[1], v[2]}, angles{v[3], v[4], v[5]};
    const Vec3 lengths_std{d[0], d[1], d[2]}, angles_std{d[3], d[4], d[5]};
    CM::Set_Cell(lengths, angles, new_cell, frame_code.value_or("A"), &lengths_std, &angles_std);
    if (CM::Metrics_Error_Flag == 0) {
      cell = new_cell;
      return;
    }
  }
  Set_IO_Formats_Error(" Bad Cell Parameters...");
}

void Read_TNV_Structure(Lines lines, int n, Cell_Type& cell, Space_Group_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame_code,
                        std::optional<int> phase, Job_Info_Type* job) {
  Detail::Reset_Structure(group, atoms, job);
  Reset_IO_Formats_Error();
  IO_Formats_Warning_Message.clear();

  // The phase block: phase p runs from its phase_ line through the next one.
  const int top = std::max(0, std::min<int>(n, static_cast<int>(lines.size())));
  std::vector<int> starts;
  for (int i = 1; i <= top; ++i)
    if (key_form(lines[i - 1]).starts_with("phase_")) starts.push_back(i);
  const int p = phase.value_or(1);
  if (p < 1 || p > TNV_Max_Phase) {
    Set_IO_Formats_Error(" => Phase number out of range");
    return;
  }
  const int k = static_cast<int>(starts.size());
  const int first = p <= k ? starts[p - 1] : (k == 0 && p == 1 ? 1 : top);
  const int last = p < k ? starts[p] : top;

  if (job) Read_Job_Info(lines, first, last, *job);
  // The lines before the first phase belong to phase 1 here (its title).
  name_unread_lines(lines, p == 1 ? 1 : first, last);

  Read_TNV_Cell_Std(lines, first, last, cell, frame_code);
  if (IO_Formats_Error_Flag) return;
  if (!read_group(lines, first, last, cell, group) || !Detail::Group_Fits_Cell(cell, group)) return;

  int count = 0;
  for (int i = first; i <= last; ++i)
    if (key_form(lines[i - 1]).starts_with("atom")) ++count;
  if (count == 0) return;
  AT::Allocate_Atom_List(count, atoms);
  std::vector<bool> given;
  // The occupancies as written, each form once (rows piled on one spot
  // mostly repeat one), and the form of each atom.
  std::vector<Detail::Written_Occupancy> forms;
  std::map<Written_Form_Key, std::uint32_t> form_of;
  std::vector<std::uint32_t> written;
  given.reserve(static_cast<std::size_t>(count));
  written.reserve(static_cast<std::size_t>(count));
  const auto take = [&](int k, const Atom_Type& atom, bool occupancy_given, const Detail::Written_Occupancy& occ) {
    if (k >= static_cast<int>(atoms.Atoms.size())) atoms.Atoms.resize(static_cast<std::size_t>(k) + 1);
    atoms.Atoms[static_cast<std::size_t>(k)] = atom;
    given.push_back(occupancy_given);
    const auto [at, fresh] = form_of.try_emplace(Key_Of(occ), static_cast<std::uint32_t>(forms.size()));
    if (fresh) forms.push_back(occ);
    written.push_back(at->second);
  };
  atoms.N_Atoms = Detail::Read_TNV_Atom_Lines(lines, first, last, true, true, take);
  if (IO_Formats_Error_Flag) return;
  atoms.Atoms.resize(static_cast<std::size_t>(atoms.N_Atoms));
  if (!Detail::Take_Given_Occupancies(atoms.Atoms, given, &written)) return;
  atoms.N_Atoms = static_cast<int>(atoms.Atoms.size());
  // A TNV Occ is the atom's share of the cell (occupancy x multiplicity
  // over the general multiplicity): spread over the places of its close
  // images, each holding the occupancy that share stands for. An atom
  // without one fills each place.
  const int general = std::max(group.Multiplicity, 1);
  const auto standing = [&](std::size_t i, int mult) {
    const Atom_Type& a = atoms.Atoms[i];
    const Detail::Written_Occupancy& occ = forms[written[i]];
    return occ ? Detail::Standing_Occupancy(*occ, mult, general)
                      : Detail::Occupancy_Reading{a.Occ, a.Occ_Rounding};
  };
  Detail::Set_Site_Multiplicities(atoms.Atoms, group, cell, [&](std::size_t i, const CS::Site_Images& images) {
    if (!given[i] || images.Places < 1) return std::pair<float, float>(1.0f, 0.0f);
    const Detail::Occupancy_Reading occupancy = standing(i, images.Places);
    const float to_place = static_cast<float>(general) / static_cast<float>(images.Places);
    return std::pair<float, float>(occupancy.Value * to_place, occupancy.Allowance * to_place);
  });
  for (std::size_t i = 0; i < atoms.Atoms.size(); ++i) {
    Atom_Type& atom = atoms.Atoms[i];
    if (given[i]) {
      const Detail::Occupancy_Reading occupancy = standing(i, atom.Mult);
      atom.Occ = occupancy.Value;
      atom.Occ_Rounding = occupancy.Allowance;
    }
    complete_atom(atom, given[i], group, cell);
  }
}

}  // namespace TNVL_IO_Formats
