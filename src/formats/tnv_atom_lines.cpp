// ATOM lines of TNV files and the anisotropic lines that follow them.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace AT = TNVL_Atom_TypeDef;
namespace ST = TNVL_String_Tools;

constexpr int Atom_Values = 10;   // values read from an ATOM line
constexpr int Moment_Values = 10;
constexpr std::size_t Type_Length = 5;
// The values of an ATOM line by their place, as its errors name them.
constexpr std::array<std::string_view, 7> Value_Names = {"x", "y", "z", "Biso", "Occ", "Moment", "Charge"};

using TNVL_Text::is_digit;
using TNVL_Text::lower;
using TNVL_Text::upper;
bool is_charge_mark(char c) { return is_digit(c) || c == '+' || c == '-'; }

// True when the first n values and deviations are all finite numbers (a
// number too large for a real reads as infinite).
template <std::size_t N>
bool all_finite(const std::array<float, N>& values, const std::array<float, N>& deviations, int n) {
  for (int i = 0; i < n && i < static_cast<int>(N); ++i)
    if (!std::isfinite(values[i]) || !std::isfinite(deviations[i])) return false;
  return true;
}

// True when some word of the values is written with asterisks, as a writer
// writes a value too wide for its field: read as the end of the values, the
// value and those after it would be lost without a word.
bool holds_asterisk_field(std::string_view values) {
  const std::size_t comment = values.find('!');
  return values.substr(0, comment).find('*') != std::string_view::npos;
}

// The word that Parse_Values_Std reads as value k (from 0) of the values,
// blank when there are fewer.
std::string_view value_word(std::string_view values, std::size_t k) {
  const std::vector<std::string_view> words = TNVL_String_Tools::Value_Words(values, true);
  return k < words.size() ? words[k] : std::string_view{};
}

// The character at 1-based position p of the type, blank beyond its end.
char at(std::string_view t, std::size_t p) { return p >= 1 && p <= t.size() ? t[p - 1] : ' '; }

// The charge a type such as Fe3+, O2-, O-2, Na+1, K+ or Cl- writes: the
// sign, and the digit next to it (a sign without a digit counts 1).
float charge_from_type(std::string_view t) {
  std::size_t p = t.find('+');
  float sign = 1.0f;
  if (p == std::string_view::npos) {
    p = t.find('-');
    sign = -1.0f;
  }
  if (p == std::string_view::npos) return 0.0f;
  const std::size_t position = p + 1;
  char digit = ' ';
  if (position == 2 || position == 4) {
    digit = at(t, 3);
  } else if (position == 3) {
    digit = is_digit(at(t, 2)) ? at(t, 2) : at(t, 4);
  } else {
    return 0.0f;
  }
  return sign * (is_digit(digit) ? static_cast<float>(digit - '0') : 1.0f);
}

// What Read_TNV_Atom_Line met on the line besides the atom.
struct Atom_Line {
  int values = 0;         // the numbers read after the type
  bool magnetic = false;  // the line has a moment part
  std::string type;       // the type word, whole
  Detail::Written_Occupancy occupancy;  // the occupancy as written
};

Atom_Line Read_Atom_Line(std::string& line, Atom_Type& atom) {
  Reset_IO_Formats_Error();
  Atom_Line read;
  AT::Init_Atom_Type(atom);

  if (const std::size_t hash = line.find('#'); hash != std::string::npos) {
    atom.Info = TNVL_Text::cut(TNVL_Text::trim_right(std::string_view(line).substr(hash + 1)), AT::Info_Length);
    line.resize(hash);
  }
  std::string moment;
  if (const std::size_t m = line.find("Moment:"); m != std::string::npos) {
    moment = line.substr(m + 7);
    line.resize(m);
  }
  const bool magnetic = !TNVL_Text::is_blank(moment);
  read.magnetic = magnetic;

  std::string word;
  ST::Cut_First_Word(line, nullptr, &word);
  if (ST::To_Upper_Case(TNVL_Text::cut(word, 4)) != "ATOM") {
    Set_IO_Formats_Error(" Error reading the ATOM keyword");
    return read;
  }
  ST::Cut_First_Word(line, nullptr, &word);
  atom.Label = TNVL_Text::cut(word, AT::Label_Length);
  ST::Cut_First_Word(line, nullptr, &word);
  read.type = word;
  const std::string type = TNVL_Text::cut(word, Type_Length);

  // The chemical symbol: of a magnetic form-factor code (MFE3, JHO3) its
  // second and third letters, otherwise the first one or two letters.
  if (magnetic) {
    const char first = upper(at(type, 1));
    if (first != 'M' && first != 'J') {
      Set_IO_Formats_Error(" Error reading the magnetic form factor of ATOM: " + atom.Label);
      return read;
    }
    if (type.size() >= 2) {
      atom.Chem_Symbol = std::string(1, upper(type[1]));
      if (type.size() >= 3 && !is_charge_mark(type[2])) atom.Chem_Symbol += lower(type[2]);
    }
  } else if (!type.empty()) {
    atom.Chem_Symbol = std::string(1, upper(type[0]));
    if (type.size() >= 2 && !is_charge_mark(type[1])) atom.Chem_Symbol += lower(type[1]);
  }
  atom.Form_Symbol = TNVL_Text::cut(type, AT::Form_Symbol_Length);

  // Values past the tenth are not read. A value given is read or refused:
  // a word that is no number ("0,5", "nan", "0.5x") does not end the values
  // as if those after it were not given.
  std::array<float, Atom_Values> v{}, d{};
  int n = 0;
  ST::Parse_Values_Std(line, v, d, n);
  if (ST::String_Tools_Error_Flag && !Detail::Values_Overflowed()) {
    if (const std::string why = Detail::Word_Not_A_Number(line, true, Value_Names); !why.empty()) {
      Set_IO_Formats_Error(" Error reading parameters of atom: " + atom.Label + ": " + why);
      return read;
    }
  }
  if (n < 1 || !all_finite(v, d, n) || holds_asterisk_field(line)) {
    Set_IO_Formats_Error("Error reading parameters of atom:" + atom.Label);
    return read;
  }
  if (n < 3) {
    Set_IO_Formats_Error("Error reading Coordinates of atom:" + atom.Label);
    return read;
  }
  for (int i = 0; i < 3; ++i) {
    atom.Position[i] = v[i];
    atom.Position_Std[i] = d[i];
    atom.Position_Rounding[i] = Detail::Coordinate_Rounding(value_word(line, static_cast<std::size_t>(i)));
  }
  if (n >= 4) {
    atom.Biso = v[3];
    atom.Biso_Std = d[3];
  }
  if (n >= 5) {
    atom.Occ = v[4];
    atom.Occ_Std = d[4];
    // The TNV reader weighs it by the share of its site once that is known.
    read.occupancy = ST::Read_Written_Number(value_word(line, 4));
  }
  if (n >= 6) atom.Moment = v[5];
  if (n >= 7) atom.Charge = v[6];
  if (std::fabs(atom.Charge) < 1.0e-5f) atom.Charge = charge_from_type(type);

  if (magnetic) {
    std::array<float, Moment_Values> m{}, md{};
    int k = 0;
    ST::Parse_Values_Std(moment, m, md, k);
    const bool unread = ST::String_Tools_Error_Flag && !Detail::Values_Overflowed();
    if (k < 3 || unread || !all_finite(m, md, k) || holds_asterisk_field(moment)) {
      Set_IO_Formats_Error("Error reading magnetic moment components of atom:" + atom.Label);
      return read;
    }
    for (int i = 0; i < 3; ++i) {
      atom.Moment_Components[i] = m[i];
      atom.Moment_Std[i] = md[i];
    }
    if (atom.Moment < 0.001f)
      atom.Moment = std::max({std::fabs(m[0]), std::fabs(m[1]), std::fabs(m[2])});
  }
  read.values = n;
  return read;
}

}  // namespace

void Read_TNV_Atom_Line(std::string& line, Atom_Type& atom) { Read_Atom_Line(line, atom); }

void Read_TNV_Aniso_Line(std::string_view line, Atom_Type& atom, std::string_view kind) {
  Reset_IO_Formats_Error();
  atom.Aniso_Kind = std::string(kind);
  std::string rest(line);
  ST::Cut_First_Word(rest);
  std::array<float, 6> v{}, d{};
  int n = 0;
  ST::Parse_Values_Std(rest, v, d, n);
  if (n != 6 || ST::String_Tools_Error_Flag || !all_finite(v, d, n)) {
    Set_IO_Formats_Error("  Error reading the anisotropic thermal parameters of atom:" + atom.Label);
    return;
  }
  atom.Aniso = v;
  atom.Aniso_Std = d;
  atom.Thermal_Type = "aniso";
}

int Detail::Read_TNV_Atom_Lines(Lines lines, int first, int last, bool aniso, bool elements,
                                const std::function<void(int, const Atom_Type&, bool, const Written_Occupancy&)>& take) {
  const int top = std::min<int>(last, static_cast<int>(lines.size()));
  int count = 0;
  Atom_Type work;
  for (int i = std::max(first, 1); i <= top; ++i) {
    const std::string_view text = TNVL_Text::trim(lines[i - 1]);
    if (ST::To_Upper_Case(text.substr(0, 4)) != "ATOM") continue;
    std::string copy(text);
    const Atom_Line read = Read_Atom_Line(copy, work);
    if (IO_Formats_Error_Flag) break;
    if (elements && !read.magnetic && Element_Of_Type_Symbol(read.type).empty()) {
      Set_IO_Formats_Error(" => Error! Unknown chemical symbol for atom: " + work.Label);
      break;
    }
    // The anisotropic line of the atom follows it inside the block.
    if (aniso && i < top) {
      const std::string_view next = TNVL_Text::trim(lines[i]);
      const std::string key = ST::To_Upper_Case(next.substr(0, 4));
      const char* kind = key == "U_IJ" ? "u_ij" : key == "B_IJ" ? "b_ij" : key == "BETA" ? "beta" : nullptr;
      if (kind) {
        Read_TNV_Aniso_Line(next, work, kind);
        if (IO_Formats_Error_Flag) break;
        ++i;
      }
    }
    take(count++, work, read.values >= 5, read.occupancy);
  }
  return count;
}

void Read_TNV_Atom_Block(Lines lines, int first, int last, Atom_List_Type& list) {
  list.N_Atoms = Detail::Read_TNV_Atom_Lines(lines, first, last, true, true, [&](int k, const Atom_Type& atom, bool, const Detail::Written_Occupancy&) {
    if (k >= static_cast<int>(list.Atoms.size())) list.Atoms.resize(k + 1);
    list.Atoms[k] = atom;
  });
}

}  // namespace TNVL_IO_Formats
