// The TNV writer: a cell, a group and an atom list as TNV text that the TNV
// reader reads back into the same structure.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/io_formats.h"
#include "symmetry/space_group_construction.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"
#include "text/written_number.h"

namespace TNVL_IO_Formats {

namespace {

namespace AT = TNVL_Atom_TypeDef;
namespace CM = TNVL_Crystal_Metrics;
namespace CS = TNVL_Crystallographic_Symmetry;
namespace ST = TNVL_String_Tools;
namespace F = TNVL_Format;

constexpr std::string_view Cell_Heading =
    "!         a               b               c            alpha           beta            gamma";
constexpr std::string_view Atom_Column_Heading =
    "Atom  Type     x/a           y/b           z/c           Biso          Occ           Spin    Charge    Info";
static_assert(Cell_Heading.size() == 92 && Atom_Column_Heading.size() == 107);

constexpr int Cell_Field = 16;
constexpr int Value_Field = 14;
constexpr int Max_Info_Lines = 201;

// A value with its deviation in a field: the value text cut to the field,
// unless that would cut its deviation, which then goes. A negative
// deviation is written as none. A text that fills its field is kept apart
// from the next one by the line's Column_Row.
std::string value_field(float value, float deviation, int width) {
  const float d = deviation > 0.0f ? deviation : 0.0f;
  std::string text = ST::SetNum_Std(value, d);
  if (TNVL_Text::len_trim(text) > static_cast<std::size_t>(width)) text = ST::SetNum_Std(value, 0.0f);
  text.resize(static_cast<std::size_t>(width), ' ');  // fitted to the field in place
  return text;
}

// Whether the TNV reader takes the occupancy text for the occupancy the
// atom holds (its weighted Occ), the atom's site having the multiplicity
// mult of general (0: the text is read as an occupancy of its own): the
// fraction it stands for, or its written digits, within a millionth.
bool reads_back(std::string_view text, float occupancy, int mult, int general) {
  const std::optional<ST::Written_Number> written = ST::Read_Written_Number(text);
  if (!written) return false;
  const float back = (general > 0 ? Detail::Standing_Occupancy(*written, mult, general)
                                  : Detail::Standing_Occupancy(*written)).Value;
  return std::fabs(back - occupancy) <= 1.0e-6f * std::fabs(occupancy);
}

// An occupancy as value_field writes it, when that reads back as the
// occupancy the run used (the fraction its file's digits stood for, or
// those digits); else with as many more decimals as that needs, at last
// as the shortest text that gives its value again. A positive one is never
// written as 0: an occupancy of 0 reads back as an atom absent.
std::string occupancy_field(float occupancy, float deviation, int mult, int general) {
  const std::string text = value_field(occupancy, deviation, Value_Field);
  if (reads_back(TNVL_Text::trim(text), occupancy, mult, general)) return text;
  if (std::isfinite(occupancy) && std::fabs(occupancy) < 1.0e4f)
    for (int decimals = 5; decimals <= 12; ++decimals) {
      const std::string digits(TNVL_Text::trim(F::F(occupancy, Value_Field, decimals)));
      // With its deviation in units of the last decimal, rounded up as
      // SetNum_Std rounds it, where the field holds both.
      const double units = static_cast<double>(deviation) * std::pow(10.0, decimals);
      const double whole = std::floor(units) + (units - std::floor(units) > 0.09999 ? 1.0 : 0.0);
      const std::string refined =
          whole >= 1.0 && whole < 1.0e6 ? digits + "(" + F::I(static_cast<long long>(whole), 0) + ")" : std::string();
      for (const std::string& more : {refined, digits}) {
        if (more.empty() || more.size() > static_cast<std::size_t>(Value_Field) ||
            !reads_back(more, occupancy, mult, general))
          continue;
        const std::string field = more.size() < static_cast<std::size_t>(Value_Field) ? " " + more : more;
        return TNVL_Text::fit(field, static_cast<std::size_t>(Value_Field));
      }
    }
  std::array<char, 32> shortest{};
  const auto end = std::to_chars(shortest.data(), shortest.data() + shortest.size(), occupancy).ptr;
  const std::string exact = " " + std::string(shortest.data(), end);
  if (exact.size() <= static_cast<std::size_t>(Value_Field)) return TNVL_Text::fit(exact, static_cast<std::size_t>(Value_Field));
  return text;
}

// Fields of an atom list worked out once for each value, deviation and key
// of the caller's met (the site multiplicity of an occupancy): atoms that
// share them share the field (for the first few such sets: the lookup
// stays short on large lists).
class Known_Fields {
 public:
  Known_Fields() { known_.reserve(Most_Kept); }

  // The field of the set, made by make() when it is met the first time.
  template <typename Make>
  const std::string& field(float value, float deviation, int key, const Make& make) {
    const auto v = std::bit_cast<std::uint32_t>(value);
    const auto d = std::bit_cast<std::uint32_t>(deviation);
    for (const Known& k : known_)
      if (k.value == v && k.deviation == d && k.key == key) return k.text;
    latest_ = make();
    if (known_.size() < Most_Kept) known_.push_back({v, d, key, latest_});
    return latest_;
  }

 private:
  static constexpr std::size_t Most_Kept = 32;
  struct Known {
    std::uint32_t value, deviation;
    int key;
    std::string text;
  };
  std::vector<Known> known_;
  std::string latest_;
};

// A label as one word of the atom line, in `word`: its blanks (and a "#",
// which begins the line's free text) written as "_".
void label_word(std::string_view label, std::string& word) {
  word.assign(TNVL_Text::trim(label));
  for (char& c : word)
    if (c == ' ' || c == '#') c = '_';
}

// A text in exactly `width` columns of a line, cut or blank-padded.
void add_fitted(Detail::Column_Row& line, std::string_view text, std::size_t width) {
  line.add(text.substr(0, width), width);
}

std::string tensor_fields(const CM::Adp6& values, const CM::Adp6& deviations) {
  Detail::Column_Row out;
  for (int i = 0; i < 6; ++i) out.add(value_field(values[i], deviations[i], Value_Field));
  return out.str();
}

// The six values and deviations as the fields show them, so that a comment
// line in the other convention says what a reader of the file gets.
void as_written(const std::string& fields, CM::Adp6& values, CM::Adp6& deviations) {
  int count = 0;
  ST::Parse_Values_Std(fields, values, deviations, count);
  ST::Reset_String_Tools_Error();
}

// The tensor line, then, with a cell, its comment line in the other
// convention.
void write_tensor(std::ostream& out, const Atom_Type& a, const Cell_Type* cell, bool beta) {
  const std::string fields = tensor_fields(a.Aniso, a.Aniso_Std);
  out << (beta ? "Beta   " : "U_ij  ") << fields << '\n';
  if (!cell) return;
  CM::Adp6 v{}, d{};
  as_written(fields, v, d);
  if (beta) {
    out << "!U_ij  " << tensor_fields(CM::Convert_Adp_Beta_to_U(v, *cell), CM::Convert_Adp_Beta_to_U(d, *cell)) << '\n';
  } else {
    out << "!Beta  " << tensor_fields(CM::Convert_Adp_U_to_Beta(v, *cell), CM::Convert_Adp_U_to_Beta(d, *cell)) << '\n';
  }
}

// True when the group's Hermann-Mauguin symbol builds the same group again.
// The symmetry module's state is left as it was.
bool symbol_rebuilds(const Space_Group_Type& group) {
  const std::string hm(TNVL_Text::trim(group.HM_Symbol));
  if (group.Group_Number == 0 || hm.empty() || ST::To_Upper_Case(hm) == "UNKNOWN") return false;
  const bool flag = CS::Symmetry_Error_Flag;
  const std::string message = CS::Symmetry_Error_Message;
  const CS::Symmetry_Fault code = CS::Symmetry_Error_Code;
  const bool hexagonal = CS::Hexagonal_Reference_Flag;
  const bool same = CS::Set_SpaceGroup_Is_Same(hm, group);
  CS::Symmetry_Error_Flag = flag;
  CS::Symmetry_Error_Message = message;
  CS::Symmetry_Error_Code = code;
  CS::Hexagonal_Reference_Flag = hexagonal;
  return same;
}

}  // namespace

namespace {

// The atom block; general: the general multiplicity the occupancies are
// weighted with, 0 when unknown.
void write_atoms(const Atom_List_Type& atoms, std::ostream& out, const Cell_Type* cell, bool form_factor,
                 int general) {
  if (atoms.N_Atoms == 0) {
    out << "!  No atoms ...\n";
    return;
  }
  const int held = AT::Atoms_Held(atoms);
  std::string word;
  std::size_t width = 4;
  for (int i = 0; i < held; ++i) {
    label_word(atoms.Atoms[i].Label, word);
    width = std::max(width, word.size());
  }
  out << '!' << F::X(static_cast<int>(width) + 2) << Atom_Column_Heading << '\n';

  // Coordinates, displacements, occupancies, moments and charges repeat
  // from atom to atom. The values kept: key 0 for a value with its
  // deviation, 1 for an F8.2 field.
  Known_Fields values;
  Known_Fields occupancies;
  const auto value = [&values](float v, float d) -> const std::string& {
    return values.field(v, d, 0, [v, d] { return value_field(v, d, Value_Field); });
  };
  const auto fixed = [&values](float v) -> const std::string& {
    return values.field(v, 0.0f, 1, [v] { return F::F(v, 8, 2); });
  };
  std::string head;
  for (int i = 0; i < held; ++i) {
    const Atom_Type& a = atoms.Atoms[i];
    Detail::Column_Row line;
    // "Atom   ", the label right-adjusted in one column more than the
    // longest, two blanks.
    label_word(a.Label, word);
    head.assign("Atom   ");
    head.append(width + 1 - word.size(), ' ');
    head += word;
    head += "  ";
    line.add(head);
    if (form_factor)
      add_fitted(line, a.Form_Symbol, AT::Form_Symbol_Length);
    else
      add_fitted(line, a.Chem_Symbol, AT::Chem_Symbol_Length);
    line.add("   ");
    for (int k = 0; k < 3; ++k) line.add(value(a.Position[k], a.Position_Std[k]));
    line.add(value(a.Biso, a.Biso_Std));
    line.add(occupancies.field(a.Occ, a.Occ_Std, a.Mult,
                               [&a, general] { return occupancy_field(a.Occ, a.Occ_Std, a.Mult, general); }));
    line.add(fixed(a.Moment));
    line.add(fixed(a.Charge));
    line.add("   # ");
    add_fitted(line, a.Info, AT::Info_Length);
    out << line.str() << '\n';

    if (a.Thermal_Type != "aniso") continue;
    if (a.Aniso_Kind == "beta" || a.Aniso_Kind == "u_ij") write_tensor(out, a, cell, a.Aniso_Kind == "beta");
  }
}

}  // namespace

void Write_TNV_Atoms(const Atom_List_Type& atoms, std::ostream& out, const Cell_Type* cell,
                     bool form_factor) {
  write_atoms(atoms, out, cell, form_factor, 0);
}

void Detail::Write_TNV_Head(std::ostream& out, const Cell_Type& cell, const Space_Group_Type& group,
                            std::optional<std::string_view> title) {
  if (title) out << "TITLE " << TNVL_Text::trim_right(*title) << '\n';
  out << "!  Automatically generated TNV file (Write_TNV)\n";
  out << Cell_Heading << '\n';
  Detail::Column_Row line;
  line.add("Cell ");
  for (int i = 0; i < 3; ++i) line.add(value_field(cell.Lengths[i], cell.Lengths_Std[i], Cell_Field));
  for (int i = 0; i < 3; ++i) line.add(value_field(cell.Angles[i], cell.Angles_Std[i], Cell_Field));
  out << line.str() << '\n';
  out << "!     Space Group # " << F::I(group.Group_Number, 3) << '\n';
  // A group without a symbol that builds it again (one made from operators
  // in an untabulated setting) is written as its operators.
  if (group.Multiplicity > 0 && !symbol_rebuilds(group)) {
    for (int i = 0; i < group.Multiplicity && i < static_cast<int>(group.Sym_Op_Texts.size()); ++i)
      out << "Symm " << TNVL_Text::trim(group.Sym_Op_Texts[i]) << '\n';
  } else {
    out << "Spgr  " << TNVL_Text::fit(group.HM_Symbol, CS::SG_HM_Symbol_Length) << '\n';
  }
}

void Write_TNV(std::ostream& out, const Cell_Type& cell, const Space_Group_Type& group,
               const Atom_List_Type& atoms, std::optional<std::string_view> title,
               std::optional<Lines> info, bool form_factor) {
  Detail::Write_TNV_Head(out, cell, group, title);
  write_atoms(atoms, out, &cell, form_factor, std::max(group.Multiplicity, 1));

  if (!info) return;
  out << "!\n";
  const int n = std::min<int>(Max_Info_Lines, static_cast<int>(info->size()));
  for (int i = 0; i < n; ++i) {
    const std::string_view text = TNVL_Text::trim_right((*info)[i]);
    out << text << '\n';
    if (ST::To_Upper_Case(text.substr(0, 14)) == "END_INFO_LINES") break;
  }
}

}  // namespace TNVL_IO_Formats
