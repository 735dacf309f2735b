// The MRV phase reader: one phase of a Merovane control file, found by its
// landmark lines.
#include <algorithm>
#include <cctype>
#include <array>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace AT = TNVL_Atom_TypeDef;
namespace CM = TNVL_Crystal_Metrics;
namespace CS = TNVL_Crystallographic_Symmetry;
namespace ST = TNVL_String_Tools;

// The reader looks at the lines left-adjusted, in 180 characters.
constexpr std::size_t Working_Width = 180;

const std::string No_Phase = " No Phase information was found in this MRV file. Please, check it! ";

// A line "begins with" a blank when it is blank.
bool Comment_Or_Blank(const std::string& w) { return w.empty() || w[0] == '!'; }

// The text up to a "#" that is not its first character.
std::string Before_Remark(const std::string& w) {
  const std::size_t h = w.find('#');
  return h != std::string::npos && h > 0 ? w.substr(0, h) : w;
}

struct Numbers {
  std::array<float, 30> r{};
  std::array<int, 30> i{};
  int n = 0;
};

// GETNUM's leading numbers of the text: the count stops at the first item
// that is no number.
Numbers Leading_Numbers(std::string_view text) {
  Numbers v;
  ST::GETNUM(text, v.r, v.i, v.n);
  return v;
}

}  // namespace

namespace Detail {

int MRV_Phase_Count(std::span<const std::string> w, bool& found) {
  const int n = static_cast<int>(w.size());
  found = false;
  bool keyword_layout = false;
  for (const std::string& l : w)
    if (!Comment_Or_Blank(l) && (l + " ").find("NPATT ") != std::string::npos) {
      keyword_layout = true;
      break;
    }
  if (keyword_layout) {
    for (int i = 1; i < n; ++i) {
      if (!w[static_cast<std::size_t>(i - 1)].starts_with("!Nph")) continue;
      const Numbers v = Leading_Numbers(w[static_cast<std::size_t>(i)]);
      if (v.n >= 2) {
        found = true;
        return v.i[0];
      }
    }
  } else {
    for (int i = 2; i <= n; ++i) {
      const std::string& l = w[static_cast<std::size_t>(i - 1)];
      if (Comment_Or_Blank(l)) continue;
      const Numbers v = Leading_Numbers(l);
      if (v.n >= 4) {
        found = true;
        return v.i[2];
      }
    }
  }
  return 0;
}

std::vector<int> MRV_Phase_First_Lines(std::span<const std::string> w, int count) {
  std::vector<int> firsts;
  bool seeking = true;
  for (int i = 1; i <= static_cast<int>(w.size()) && static_cast<int>(firsts.size()) < count; ++i) {
    const std::string& l = w[static_cast<std::size_t>(i - 1)];
    if (seeking) {
      if (l.find("Data for PHASE") != std::string::npos) seeking = false;
    } else if (l.empty() || l[0] != '!') {
      firsts.push_back(i);
      seeking = true;
    }
  }
  return firsts;
}

bool MRV_Working_Lines(Lines lines, int n, std::vector<std::string>& working) {
  working.clear();
  working.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) {
    const std::string_view line = TNVL_Text::trim(lines[static_cast<std::size_t>(i - 1)]);
    // Any line may hold a landmark: none is read cut. A comment ("!") of
    // any length is passed over, as the molecule readers pass it over; it
    // is held whole for its landmarks.
    if (line.size() > Working_Width && !line.starts_with('!')) {
      Set_IO_Formats_Error(ST::Long_Line_Message(i, Working_Width));
      working.clear();
      return false;
    }
    working.emplace_back(line);
  }
  return true;
}

}  // namespace Detail

void Read_MRV_Phase(Lines lines, int n, Cell_Type& cell, Space_Group_Type& group,
                    Atom_List_Type& atoms, std::optional<std::string_view> frame_code,
                    std::optional<int> phase) {
  Detail::Reset_Structure(group, atoms);
  n = std::min(n, static_cast<int>(lines.size()));
  if (n < 1) {
    Set_IO_Formats_Error(No_Phase);
    return;
  }
  std::vector<std::string> w;
  if (!Detail::MRV_Working_Lines(lines, n, w)) return;
  auto W = [&](int i) -> const std::string& { return w[static_cast<std::size_t>(i - 1)]; };

  bool found = false;
  const int count = Detail::MRV_Phase_Count(w, found);
  if (!found || count == 0) {
    Set_IO_Formats_Error(No_Phase);
    return;
  }
  const int k = phase.value_or(1);
  if (count > MRV_Max_Phase || k < 1 || k > count) {
    Set_IO_Formats_Error(" => Phase number out of range");
    return;
  }
  const std::vector<int> firsts = Detail::MRV_Phase_First_Lines(w, count);
  if (static_cast<int>(firsts.size()) < count) {
    Set_IO_Formats_Error(" Locating Phases failed in this MRV. Please, check it!");
    return;
  }
  // The range ends on the next phase's first line, the last phase on line n.
  const int first = firsts[static_cast<std::size_t>(k - 1)];
  const int last = k < count ? firsts[static_cast<std::size_t>(k)] : n;

  // The first data line after line i within the range, 0 when none.
  auto data_line_after = [&](int i) {
    for (int j = i + 1; j <= last; ++j)
      if (!Comment_Or_Blank(W(j))) return j;
    return 0;
  };

  // Cell: the line after the one naming alpha and gamma.
  bool cell_read = false;
  for (int i = first; i <= last; ++i) {
    if (W(i).find("alpha") == std::string::npos || W(i).find("gamma") == std::string::npos) continue;
    const int j = i < last ? data_line_after(i) : 0;
    if (j > 0) {
      const Numbers v = Leading_Numbers(Before_Remark(W(j)));
      Cell_Type new_cell;
      if (v.n == 6 && !ST::String_Tools_Error_Flag)
        CM::Set_Cell({v.r[0], v.r[1], v.r[2]}, {v.r[3], v.r[4], v.r[5]}, new_cell,
                     frame_code.value_or("A"));
      if (v.n != 6 || ST::String_Tools_Error_Flag || CM::Metrics_Error_Flag != 0) {
        Set_IO_Formats_Error(" => Problems reading Cell Parameters on MRV file ");
        return;
      }
      cell = new_cell;
      cell_read = true;
    }
    break;
  }

  // Space group: the text before "<--Space".
  for (int i = first; i <= last; ++i) {
    if (Comment_Or_Blank(W(i))) continue;
    const std::string& stored = lines[static_cast<std::size_t>(i - 1)];
    const std::size_t at = stored.find("<--Space");
    if (at == std::string::npos) continue;
    const std::string symbol = TNVL_Text::cut(TNVL_Text::trim(stored.substr(0, at)), 20);
    if (symbol.empty()) {
      Set_IO_Formats_Error(" => Problems reading Space group on MRV file ");
      return;
    }
    CS::Set_SpaceGroup(symbol, group);
    if (CS::Symmetry_Error_Flag) {
      group = Space_Group_Type{};
      Set_IO_Formats_Error(" => " + CS::Symmetry_Error_Message);
      return;
    }
    // A phase without its cell line keeps the caller's cell: nothing to
    // hold the group against.
    if (cell_read && !Detail::Group_Fits_Cell(cell, group)) return;
    break;
  }

  // Number of atoms: the first five characters of the line after "!Nat".
  int n_atoms = 0;
  for (int i = first; i <= last; ++i) {
    if (!W(i).starts_with("!Nat")) continue;
    const int j = data_line_after(i);
    if (j > 0) n_atoms = Leading_Numbers(TNVL_Text::cut(W(j), 5)).i[0];
    break;
  }
  if (n_atoms <= 0) return;

  int heading = 0;
  for (int i = first; i <= last && heading == 0; ++i)
    if (W(i).find("!Atom") != std::string::npos && W(i).find("Typ") != std::string::npos) heading = i;
  if (heading == 0 || heading == last) return;

  std::vector<Atom_Type> read;
  bool skip = false;
  for (int i = heading + 1; i <= last && static_cast<int>(read.size()) < n_atoms; ++i) {
    if (Comment_Or_Blank(W(i))) continue;
    if (skip) {
      skip = false;
      continue;
    }
    std::string text = Before_Remark(W(i));
    std::string label, type;
    ST::Cut_First_Word(text, nullptr, &label);
    ST::Cut_First_Word(text, nullptr, &type);
    const Numbers v = Leading_Numbers(text);
    skip = true;  // the codes line after an atom line, or after a line that is none
    if (v.n < 5) continue;
    Atom_Type a;
    AT::Init_Atom_Type(a);
    a.Label = TNVL_Text::cut(label, 20);
    // The element of the type: FE+3 gives Fe, O-2 gives O.
    a.Chem_Symbol = ST::To_Upper_Case(type.substr(0, 1));
    if (type.size() > 1 && std::isalpha(static_cast<unsigned char>(type[1])))
      a.Chem_Symbol += ST::To_Lower_Case(type.substr(1, 1));
    a.Position = {v.r[0], v.r[1], v.r[2]};
    a.Biso = v.r[3];
    a.Occ = v.r[4];
    a.Mult = CS::Get_Site_Multiplicity(a.Position, group);
    a.Aniso_Kind = "beta";
    if (v.i[7] == 2) {
      a.Thermal_Type = "aniso";
      const Numbers u = i + 2 <= last ? Leading_Numbers(lines[static_cast<std::size_t>(i + 1)])
                                      : Numbers{};
      if (u.n < 6) {
        Set_IO_Formats_Error(" => Problems reading anisotropic parameters on MRV file ");
        return;
      }
      std::copy(u.r.begin(), u.r.begin() + 6, a.Aniso.begin());
    }
    read.push_back(std::move(a));
  }
  AT::Allocate_Atom_List(static_cast<int>(read.size()), atoms);
  std::copy(read.begin(), read.end(), atoms.Atoms.begin());
}

}  // namespace TNVL_IO_Formats
