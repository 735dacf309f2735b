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

// The occupancy fields of an atom list: atoms that share an occupancy, its
// deviation and a site multiplicity share the field, worked out once (for
// the first few such sets: the lookup stays short on large lists).
class Occupancy_Fields {
 public:
  explicit Occupancy_Fields(int general) : general_(general) {}

  const std::string& field(float occupancy, float deviation, int mult) {
    const auto o = std::bit_cast<std::uint32_t>(occupancy);
    const auto d = std::bit_cast<std::uint32_t>(deviation);
    for (const Known& k : known_)
      if (k.occupancy == o && k.deviation == d && k.mult == mult) return k.text;
    latest_ = occupancy_field(occupancy, deviation, mult, general_);
    if (known_.size() < Most_Kept) known_.push_back({o, d, mult, latest_});
    return latest_;
  }

 private:
  static constexpr std::size_t Most_Kept = 32;
  struct Known {
    std::uint32_t occupancy, deviation;
    int mult;
    std::string text;
  };
  int general_;
  std::vector<Known> known_;
  std::string latest_;
};

// A label as one word of the atom line: its blanks (and a "#", which
// begins the line's free text) written as "_".
std::string label_word(std::string_view label) {
  std::string word(TNVL_Text::trim(label));
  for (char& c : word)
    if (c == ' ' || c == '#') c = '_';
  return word;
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
  std::size_t width = 4;
  for (int i = 0; i < held; ++i) width = std::max(width, label_word(atoms.Atoms[i].Label).size());
  const int l = static_cast<int>(width);
  out << '!' << F::X(l + 2) << Atom_Column_Heading << '\n';

  Occupancy_Fields occupancies(general);
  for (int i = 0; i < held; ++i) {
    const Atom_Type& a = atoms.Atoms[i];
    Detail::Column_Row line;
    std::string head("Atom   ");
    head += F::A(label_word(a.Label), l + 1);
    head += "  ";
    line.add(head);
    line.add(form_factor ? TNVL_Text::fit(a.Form_Symbol, AT::Form_Symbol_Length)
                         : TNVL_Text::fit(a.Chem_Symbol, AT::Chem_Symbol_Length));
    line.add("   ");
    for (int k = 0; k < 3; ++k) line.add(value_field(a.Position[k], a.Position_Std[k], Value_Field));
    line.add(value_field(a.Biso, a.Biso_Std, Value_Field));
    line.add(occupancies.field(a.Occ, a.Occ_Std, a.Mult));
    line.add(F::F(a.Moment, 8, 2));
    line.add(F::F(a.Charge, 8, 2));
    line.add("   # " + TNVL_Text::fit(a.Info, AT::Info_Length));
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
