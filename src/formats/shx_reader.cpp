// The SHX structure reader and the readers of its single instructions.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace AT = TNVL_Atom_TypeDef;
namespace CM = TNVL_Crystal_Metrics;
namespace CS = TNVL_Crystallographic_Symmetry;
namespace ST = TNVL_String_Tools;

constexpr float Eight_Pi2 = 78.95683f;

// Atom lines are SHELX records of 80 columns, read from their first 80
// characters.
constexpr std::size_t Atom_Line_Width = 80;

// Room for the numbers of one line, more than a SHELX record of 80 columns
// holds: a line of more numbers reads as holding none.
constexpr std::size_t Line_Values = 130;
struct Values {
  std::array<float, Line_Values> r{};
  std::array<int, Line_Values> i{};
  int n = 0;
};

// The numbers after the instruction that begins the first matching line from
// start (moved to it) to end; an empty set without such a line, or when the
// text holds something that is no number.
Values Instruction_Values(Lines lines, int& start, int end, std::string_view keyword) {
  Values v;
  ST::Read_Keyword_Values(lines, start, end, keyword, v.r, v.i, v.n);
  if (ST::String_Tools_Error_Flag) v.n = 0;
  return v;
}

std::string Instruction_Text(Lines lines, int& start, int end, std::string_view keyword) {
  std::string rest;
  ST::Read_Keyword_Text(lines, start, end, keyword, rest);
  return rest;
}

// Every SYMM text in turn, from start, until none is found or one is blank.
std::vector<std::string> Symmetry_Texts(Lines lines, int& start, int end) {
  std::vector<std::string> texts;
  for (;;) {
    int at = start;
    const std::string text = Instruction_Text(lines, at, end, "SYMM");
    if (TNVL_Text::is_blank(text)) break;
    texts.push_back(text);
    start = at + 1;
  }
  return texts;
}

// The SFAC words, every one of them.
std::vector<std::string> Sfac_Words(Lines lines, int& start, int end) {
  const std::string text = Instruction_Text(lines, start, end, "SFAC");
  std::vector<std::string> words;
  if (TNVL_Text::is_blank(text)) return words;
  std::array<std::string, Line_Values> dire;
  int count = 0;
  ST::Split_Words(text, dire, count);
  words.assign(dire.begin(), dire.begin() + count);
  return words;
}

// The instructions of SHELX: a line that begins with one of them is no atom.
constexpr auto Instructions = std::to_array<std::string_view>({
    "ABIN", "ACTA", "AFIX", "ANIS", "ANSC", "ANSR", "BASF", "BEDE", "BIND", "BLOC", "BOND",
    "BUMP", "CELL", "CGLS", "CHIV", "CONF", "CONN", "DAMP", "DANG", "DEFS", "DELU", "DFIX",
    "DISP", "EADP", "END",  "EQIV", "EXTI", "EXYZ", "FEND", "FLAT", "FMAP", "FRAG", "FREE",
    "FVAR", "GRID", "HFIX", "HKLF", "HOPE", "HTAB", "ISOR", "L.S.", "LATT", "LAUE", "LIST",
    "LONE", "MERG", "MORE", "MOVE", "MPLA", "NCSY", "NEUT", "OMIT", "PART", "PATT", "PLAN",
    "PRIG", "REM",  "RESI", "RIGU", "RTAB", "SADI", "SAME", "SFAC", "SHEL", "SIMU", "SIZE",
    "SPEC", "STIR", "SUMP", "SWAT", "SYMM", "TEMP", "TIME", "TITL", "TREF", "TWIN", "TWST",
    "UNIT", "WGHT", "WIGL", "WPDB", "XNPD", "ZERR", "ESEL", "INIT", "MOLE", "NTRY", "PHAS",
    "SYMF"});

std::string First_Word_Upper(std::string_view line) {
  const std::string_view t = TNVL_Text::trim(line);
  return ST::To_Upper_Case(t.substr(0, t.find(' ')));
}

bool Is_Instruction(std::string_view line) {
  const std::string w = First_Word_Upper(line);
  // SHELX reads an instruction by its first four letters (REM1, ENDS, ...);
  // END and REM are also whole words of three.
  const std::string_view key = std::string_view(w).substr(0, 4);
  return std::find(Instructions.begin(), Instructions.end(), key) != Instructions.end();
}

// One number in the word.
bool Number(const std::string& word, float& value) {
  std::array<float, 2> r{};
  std::array<int, 2> i{};
  int n = 0;
  ST::GETNUM(word, r, i, n);
  if (ST::String_Tools_Error_Flag || n != 1) return false;
  value = r[0];
  return true;
}

int Sfac_Number(const std::string& word) {
  std::array<float, 2> r{};
  std::array<int, 2> i{};
  int n = 0;
  ST::GETNUM(word, r, i, n);
  return i[0];
}

// The element symbol of an SFAC symbol: first letter upper case, second
// lower case.
std::string Chem_Symbol_Of(std::string_view sfac) {
  std::string s = ST::To_Upper_Case(sfac.substr(0, 1));
  if (sfac.size() > 1) s += ST::To_Lower_Case(sfac.substr(1, 1));
  return std::string(TNVL_Text::trim_right(s));
}

// Values missing from an anisotropic atom line of this many words, to come
// from its continuation line; -1 for an isotropic shape, -2 for no atom.
int Continuation_Values(int words) {
  switch (words) {
    case 5: case 6: case 7: case 8: return -1;
    case 9: return 4;
    case 10: return 3;
    case 11: return 2;
    case 12: return 0;
    default: return -2;
  }
}

// Reads the atom line lines[at] (and its continuation, before `end`) into
// the atom; false when the line has no atom shape. `used` receives the
// lines taken.
bool Read_Atom_Lines(Lines lines, std::size_t at, std::size_t end, Atom_Type& atom, int& sfac, std::size_t& used) {
  used = 1;
  const std::string& raw = lines[at];
  const std::string line = TNVL_Text::cut(raw, Atom_Line_Width);
  if (TNVL_Text::is_blank(line) || Is_Instruction(line)) return false;
  std::array<std::string, 15> w;
  int nw = 0;
  ST::Split_Words(line, w, nw);
  if (ST::String_Tools_Error_Flag) return false;
  const int missing = Continuation_Values(nw);
  if (missing == -2) return false;
  // Numeric words: w2..w7 for 7 and 8 words, w2..w(n-1) before a
  // continuation mark, w2..w12 on a full line.
  const auto numeric = static_cast<std::size_t>(missing == -1 ? std::min(nw, 7) : (missing == 0 ? 12 : nw - 1));
  std::array<float, 12> v{};
  for (std::size_t k = 1; k < numeric; ++k)
    if (!Number(w[k], v[k])) return false;
  std::array<float, 6> shelx_u{};  // U11 U22 U33 U23 U13 U12
  if (missing >= 0) {
    for (std::size_t k = 6; k < numeric; ++k) shelx_u[k - 6] = v[k];
    if (missing > 0) {
      used = 2;
      if (at + 1 >= end) return false;  // the continuation line is missing
      std::array<float, Line_Values> r{};
      std::array<int, Line_Values> ii{};
      int n = 0;
      ST::GETNUM(lines[at + 1], r, ii, n);
      if (ST::String_Tools_Error_Flag || n != missing) return false;
      std::copy_n(r.begin(), missing, shelx_u.end() - missing);
    }
  }
  AT::Init_Atom_Type(atom);
  atom.Label = nw == 5 ? TNVL_Text::cut(w[0], 4) : TNVL_Text::cut(w[0], 20);
  sfac = Sfac_Number(w[1]);
  atom.Position = {v[2], v[3], v[4]};
  if (nw >= 6) atom.Occ = v[5];
  atom.Aniso_Kind = "u_ij";
  if (missing == -1) {
    if (nw >= 7) atom.Ueq = v[6];
    atom.Thermal_Type = "isotr";
  } else {
    atom.Thermal_Type = "aniso";
    atom.Aniso = {shelx_u[0], shelx_u[1], shelx_u[2], shelx_u[5], shelx_u[4], shelx_u[3]};
  }
  return true;
}

}  // namespace

void Read_SHX_Atoms(Lines lines, int first, int last, int nfvar, std::span<const float> fvar,
                    std::span<const std::string> symbols, const Cell_Type& cell,
                    Atom_List_Type& atoms) {
  AT::Deallocate_Atom_List(atoms);
  atoms.N_Atoms = 0;
  // Lines first..last (from 1) are lines[at] for `at` from first - 1 to
  // before `end`.
  const auto end = static_cast<std::size_t>(std::clamp(last, 0, static_cast<int>(lines.size())));
  std::vector<Atom_Type> read;
  for (auto at = static_cast<std::size_t>(std::max(first, 1) - 1); at < end;) {
    // A line holding text beyond column 80 is refused rather than read cut,
    // unless it is an instruction, passed over on its first word. Its
    // continuation line, after an atom line ending in "=", is read whole.
    const std::string& raw = lines[at];
    if (TNVL_Text::len_trim(raw) > Atom_Line_Width && !Is_Instruction(raw)) {
      Set_IO_Formats_Error(ST::Long_Line_Message(static_cast<int>(at) + 1, Atom_Line_Width));
      return;
    }
    Atom_Type atom;
    int sfac = 0;
    std::size_t used = 1;
    const bool ok = Read_Atom_Lines(lines, at, end, atom, sfac, used);
    at += used;
    if (!ok) continue;
    if (sfac < 1 || sfac > static_cast<int>(symbols.size()) ||
        TNVL_Text::is_blank(symbols[static_cast<std::size_t>(sfac - 1)])) {
      Set_IO_Formats_Error(" => SFAC number not defined for atom: " + atom.Label);
      return;
    }
    atom.Chem_Symbol = Chem_Symbol_Of(symbols[static_cast<std::size_t>(sfac - 1)]);
    read.push_back(std::move(atom));
  }

  const int nf = std::min<int>(nfvar, static_cast<int>(fvar.size()));
  for (std::size_t k = 0; k < read.size(); ++k) {
    Atom_Type& a = read[k];
    for (float& x : a.Position)
      if (x >= 10.0f) x -= 10.0f;
    const float o = a.Occ;
    if (std::fabs(o) > 10.0f) {
      // The free-variable number stays a real until it is known to name one:
      // a code may lie beyond any integer.
      const float m = std::floor(std::fabs(o) / 10.0f);
      const float p = std::fabs(o) - 10.0f * m;
      if (m >= 2.0f && p > 0.0f) {
        if (m > static_cast<float>(nf)) {
          Set_IO_Formats_Error(" => Free variable not defined for the occupancy of atom: " + a.Label);
          return;
        }
        const float fv = fvar[static_cast<std::size_t>(m) - 1];
        a.Occ = o > 0.0f ? p * fv : p * (1.0f - fv);
      } else if (o > 0.0f) {
        a.Occ = o - 10.0f;
      }
    }
    if (a.Thermal_Type == "aniso") {
      a.Ueq = CM::Get_U_Equiv(cell, a.Aniso);
      a.Biso = Eight_Pi2 * a.Ueq;
    } else if (a.Ueq < 0.0f) {
      const float f = -a.Ueq;
      if (f >= 0.5f && f <= 5.0f) {
        for (std::size_t j = k; j-- > 0;) {
          if (read[j].Chem_Symbol == "H") continue;
          // Its parent's Ueq: the equivalent U of an anisotropic parent, the
          // U of an isotropic one, both completed before it.
          if (read[j].Ueq > 0.0f) {
            a.Ueq = f * read[j].Ueq;
            a.Biso = Eight_Pi2 * a.Ueq;
          }
          break;
        }
      }
    }
  }
  AT::Allocate_Atom_List(static_cast<int>(read.size()), atoms);
  std::copy(read.begin(), read.end(), atoms.Atoms.begin());
}

void Read_SHX_Structure(Lines lines, int n, Cell_Type& cell, Space_Group_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame_code) {
  Detail::Reset_Structure(group, atoms);
  n = std::max(0, std::min(n, static_cast<int>(lines.size())));
  int start = 1;

  std::array<float, 6> par{}, dev{};
  int found = start;
  Values v = Instruction_Values(lines, found, n, "CELL");
  if (v.n != 7) {
    Set_IO_Formats_Error(" => No valid CELL line in this SHX file");
    return;
  }
  start = found;
  std::copy(v.r.begin() + 1, v.r.begin() + 7, par.begin());
  v = Instruction_Values(lines, start, n, "ZERR");
  if (v.n == 7) std::copy(v.r.begin() + 1, v.r.begin() + 7, dev.begin());
  const Vec3 ls{dev[0], dev[1], dev[2]}, as{dev[3], dev[4], dev[5]};
  Cell_Type new_cell;
  CM::Set_Cell({par[0], par[1], par[2]}, {par[3], par[4], par[5]}, new_cell, frame_code.value_or("A"),
               &ls, &as);
  if (CM::Metrics_Error_Flag != 0) {
    Set_IO_Formats_Error(" => No valid CELL line in this SHX file");
    return;
  }
  cell = new_cell;

  int latt = 1;
  Read_SHX_Lattice(lines, start, n, latt);

  std::vector<std::string> texts = Symmetry_Texts(lines, start, n);
  for (std::string& t : texts) t = ST::To_Upper_Case(t);
  if (latt > 0) texts.emplace_back("-X,-Y,-Z");
  static const std::array<std::vector<std::string_view>, 8> centring = {{
      {}, {}, {"X+1/2,Y+1/2,Z+1/2"}, {"X+2/3,Y+1/3,Z+1/3", "X+1/3,Y+2/3,Z+2/3"},
      {"X,Y+1/2,Z+1/2", "X+1/2,Y,Z+1/2", "X+1/2,Y+1/2,Z"}, {"X,Y+1/2,Z+1/2"},
      {"X+1/2,Y,Z+1/2"}, {"X+1/2,Y+1/2,Z"}}};
  const int magnitude = std::abs(latt);
  if (magnitude <= 7)
    for (std::string_view c : centring[static_cast<std::size_t>(magnitude)]) texts.emplace_back(c);
  if (static_cast<int>(texts.size()) > SHX_Max_Operators) {
    Set_IO_Formats_Error(" => Too many symmetry operators in this SHX file (at most 192)");
    return;
  }
  if (texts.empty()) texts.emplace_back("X,Y,Z");
  CS::Set_SpaceGroup(" ", group, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                     "gen");
  if (CS::Symmetry_Error_Flag) {
    group = Space_Group_Type{};
    Set_IO_Formats_Error(" => " + CS::Symmetry_Error_Message);
    return;
  }
  if (!Detail::Group_Fits_Cell(cell, group)) return;

  std::vector<std::string> symbols = Sfac_Words(lines, start, n);
  if (symbols.size() > SHX_Max_Symbols) symbols.resize(SHX_Max_Symbols);
  for (std::string& s : symbols) s = TNVL_Text::cut(s, 2);

  std::vector<float> fvar(1, 1.0f);
  v = Instruction_Values(lines, start, n, "FVAR");
  if (v.n >= 1) fvar.assign(v.r.begin(), v.r.begin() + v.n);

  // The atoms stand before the first HKLF or END line.
  const auto atoms_end = std::find_if(lines.begin() + (start - 1), lines.begin() + n, [](const std::string& line) {
    const std::string w = First_Word_Upper(line);
    return w.starts_with("HKLF") || w == "END";
  });
  const auto last = static_cast<int>(atoms_end - lines.begin());
  Read_SHX_Atoms(lines, start, last, static_cast<int>(fvar.size()), fvar, symbols, cell, atoms);
  if (IO_Formats_Error_Flag) return;

  for (int k = 0; k < atoms.N_Atoms; ++k) {
    Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(k)];
    a.Mult = CS::Get_Site_Multiplicity(a.Position, group);
    if (a.Thermal_Type == "isotr") {
      a.Biso = Eight_Pi2 * a.Ueq;
    } else if (a.Thermal_Type == "aniso") {
      a.Ueq = CM::Get_U_Equiv(cell, a.Aniso);
      a.Biso = Eight_Pi2 * a.Ueq;
      Detail::Convert_To_Beta(a, cell);
    }
  }
}

void Read_SHX_Cell(Lines lines, int& start, int end, std::array<float, 6>& cell,
                   std::array<float, 6>* cell_std, float* wavelength, int* z) {
  cell.fill(0.0f);
  if (cell_std) cell_std->fill(0.0f);
  if (wavelength) *wavelength = 0.0f;
  if (z) *z = 0;
  Values v = Instruction_Values(lines, start, end, "CELL");
  if (v.n == 7) {
    std::copy(v.r.begin() + 1, v.r.begin() + 7, cell.begin());
    if (wavelength) *wavelength = v.r[0];
  }
  v = Instruction_Values(lines, start, end, "ZERR");
  if (v.n == 7) {
    if (cell_std) std::copy(v.r.begin() + 1, v.r.begin() + 7, cell_std->begin());
    if (z) *z = v.i[0];
  }
}

void Read_SHX_Content(Lines lines, int& start, int end, int& count, std::span<std::string> symbols,
                      std::span<float> unit, std::size_t symbol_length) {
  count = 0;
  for (std::string& s : symbols) s.clear();
  std::fill(unit.begin(), unit.end(), 0.0f);
  const std::vector<std::string> words = Sfac_Words(lines, start, end);
  const std::size_t taken = std::min(words.size(), symbols.size());
  count = static_cast<int>(taken);
  for (std::size_t k = 0; k < taken; ++k) symbols[k] = TNVL_Text::cut(words[k], symbol_length);
  if (unit.empty()) return;
  const Values v = Instruction_Values(lines, start, end, "UNIT");
  if (v.n >= 1)
    std::copy(v.r.begin(), v.r.begin() + std::min<std::size_t>(static_cast<std::size_t>(v.n), unit.size()),
              unit.begin());
}

void Read_SHX_Free_Variables(Lines lines, int& start, int end, int& count, std::span<float> fvar) {
  std::fill(fvar.begin(), fvar.end(), 1.0f);
  count = 1;
  const Values v = Instruction_Values(lines, start, end, "FVAR");
  if (v.n < 1) return;
  count = v.n;
  std::fill(fvar.begin(), fvar.end(), 0.0f);
  std::copy(v.r.begin(), v.r.begin() + std::min<std::size_t>(static_cast<std::size_t>(v.n), fvar.size()),
            fvar.begin());
}

void Read_SHX_Lattice(Lines lines, int& start, int end, int& code) {
  code = 1;
  const Values v = Instruction_Values(lines, start, end, "LATT");
  if (v.n == 1) code = v.i[0];
}

void Read_SHX_Symmetry(Lines lines, int& start, int end, int& count, std::span<std::string> texts,
                       std::size_t text_length) {
  for (std::string& t : texts) t.clear();
  const std::vector<std::string> all = Symmetry_Texts(lines, start, end);
  const std::size_t taken = std::min(all.size(), texts.size());
  count = static_cast<int>(taken);
  for (std::size_t k = 0; k < taken; ++k) texts[k] = TNVL_Text::cut(all[k], text_length);
}

void Read_SHX_Title(Lines lines, int& start, int end, std::string& title, std::size_t title_length) {
  title = TNVL_Text::cut(Instruction_Text(lines, start, end, "TITL"), title_length);
}

}  // namespace TNVL_IO_Formats
