// Conventions every structure reader shares.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "formats/formats_detail.h"
#include "symmetry/space_group_construction.h"
#include "tables/element_tables.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"
#include "text/written_number.h"

namespace TNVL_IO_Formats::Detail {

namespace CM = TNVL_Crystal_Metrics;

void Reset_Group(Space_Group_Type& group) {
  // The tolerance is the one field the reset of a record for its
  // construction leaves (the construction sets it).
  static const float default_tolerance = Space_Group_Type{}.Operator_Tolerance;
  TNVL_Crystallographic_Symmetry::Reset_Group_Record(group);
  group.Operator_Tolerance = default_tolerance;
}

void Reset_Structure(Space_Group_Type& group, Atom_List_Type& atoms, Job_Info_Type* job) {
  if (job) *job = Job_Info_Type{};
  TNVL_Atom_TypeDef::Deallocate_Atom_List(atoms);
  atoms.N_Atoms = 0;
  Reset_Group(group);
  IO_Formats_Data_Block.clear();
}

bool Group_Fits_Cell(const Cell_Type& cell, Space_Group_Type& group) {
  namespace CS = TNVL_Crystallographic_Symmetry;
  CS::Check_Cell_Metric(cell, group);
  if (!CS::Symmetry_Error_Flag) CS::Check_Lattice_Point_Distance(cell, group);
  if (!CS::Symmetry_Error_Flag) return true;
  group = Space_Group_Type{};
  Set_IO_Formats_Error(" => " + CS::Symmetry_Error_Message);
  return false;
}

void Convert_To_Beta(Atom_Type& atom, const Cell_Type& cell) {
  // The maps are linear: the deviations follow the values.
  if (atom.Aniso_Kind == "u_ij") {
    atom.Aniso = CM::Convert_Adp_U_to_Beta(atom.Aniso, cell);
    atom.Aniso_Std = CM::Convert_Adp_U_to_Beta(atom.Aniso_Std, cell);
  } else if (atom.Aniso_Kind == "b_ij") {
    atom.Aniso = CM::Convert_Adp_B_to_Beta(atom.Aniso, cell);
    atom.Aniso_Std = CM::Convert_Adp_B_to_Beta(atom.Aniso_Std, cell);
  }
  atom.Aniso_Kind = "beta";
}

bool Values_Overflowed() {
  namespace ST = TNVL_String_Tools;
  return ST::String_Tools_Error_Flag && ST::String_Tools_Error_Message.starts_with("Dimension of the arrays exceeded");
}

std::string Word_Not_A_Number(std::string_view values, bool deviations, std::span<const std::string_view> names) {
  namespace ST = TNVL_String_Tools;
  const std::vector<std::string_view> words = ST::Value_Words(values, deviations);
  for (std::size_t k = 0; k < words.size(); ++k) {
    bool number = false;
    if (deviations) {
      float value = 0.0f, deviation = 0.0f;
      number = ST::Read_Value_Std(words[k], value, deviation);
    } else {
      std::array<float, 1> value{};
      std::array<int, 1> integer{};
      int count = 0;
      ST::GETNUM(words[k], value, integer, count);
      number = count == 1 && !ST::String_Tools_Error_Flag;
    }
    if (number) continue;
    const std::string name =
        k < names.size() ? std::string(names[k]) : "value " + TNVL_Format::I(static_cast<long long>(k) + 1, 0);
    return name + " \"" + std::string(words[k]) + "\" is not a number";
  }
  return {};
}

namespace {

// Every fraction of the translation denominators is a number of 48ths.
constexpr bool Denominators_Divide_48 =
    std::all_of(TNVL_String_Tools::Translation_Denominators.begin(), TNVL_String_Tools::Translation_Denominators.end(),
                [](int d) { return d >= 1 && 48 % d == 0; });
static_assert(Denominators_Divide_48);

// Where a decimal lies among the 48ths: on one exactly (it stands for that
// fraction, read as the same double), a unit of its last place or more from
// every one (it is rounded or cut from no fraction of the translation
// denominators: one it was rounded or cut from lies within that unit), or
// not told. Told only where the number read leaves no doubt: up to 15
// decimals, all of its digits kept, below 1000 in size; its value in 48ths
// is then within 1e-11 of the number written, far inside the margin.
enum class Among_48ths { On, Far, Untold };

Among_48ths among_48ths(const TNVL_String_Tools::Written_Number& written) {
  const auto& powers = TNVL_String_Tools::Integer_Powers_Of_Ten;
  constexpr std::int64_t Kept_Digits = 100000000000000000;  // below 10^17: no digit was dropped
  if (written.Exact() || written.Decimals < 0 || written.Decimals > 15 || !(std::fabs(written.Value) < 1000.0) ||
      written.Digits >= Kept_Digits || written.Digits <= -Kept_Digits)
    return Among_48ths::Untold;
  const std::size_t decimals = static_cast<std::size_t>(written.Decimals);
  if (48 * written.Digits % powers[decimals] == 0) return Among_48ths::On;
  if (decimals < 3) return Among_48ths::Untold;
  const double in_48ths = written.Value * 48.0;
  const double unit = 48.0 / static_cast<double>(powers[decimals]);
  return std::fabs(in_48ths - std::nearbyint(in_48ths)) > unit * (1.0 + 1.0e-6) + 1.0e-9 ? Among_48ths::Far
                                                                                          : Among_48ths::Untold;
}

}  // namespace

float Coordinate_Rounding(std::string_view number) {
  return Coordinate_Rounding(TNVL_String_Tools::Read_Written_Number(number));
}

float Coordinate_Rounding(const std::optional<TNVL_String_Tools::Written_Number>& written) {
  namespace ST = TNVL_String_Tools;
  if (!written) return 0.0f;
  // Most coordinates are a fraction written out, or stand for none and are
  // held as written.
  switch (among_48ths(*written)) {
    case Among_48ths::On: return 0.0f;
    case Among_48ths::Far: return static_cast<float>(written->Half_Unit());
    case Among_48ths::Untold: break;
  }
  if (ST::Allowance(*written, ST::Translation_Denominators) == 0.0) return 0.0f;
  return static_cast<float>(written->Half_Unit());
}

Occupancy_Reading Standing_Occupancy(const TNVL_String_Tools::Written_Number& written, int mult, int general) {
  namespace ST = TNVL_String_Tools;
  if (written.Has_Deviation)
    return {static_cast<float>(written.Value), static_cast<float>(written.Half_Unit())};
  const ST::Fraction share = mult >= 1 && general >= 1 ? ST::Fraction{mult, general} : ST::Fraction{1, 1};
  const ST::Standing_Number standing = ST::Read_Standing_Number(written, ST::Occupancy_Denominators, share);
  return {static_cast<float>(standing.Value), static_cast<float>(standing.Allowance)};
}

void Set_Site_Multiplicities(std::span<Atom_Type> atoms, const Space_Group_Type& group, const Cell_Type& cell,
                             const Place_Occupancy& place_occupancy) {
  namespace CS = TNVL_Crystallographic_Symmetry;
  using TNVL_Math::Bits_Of;
  CS::Site_Orbits orbits(group, cell);
  // Whether any site has more places than sets: only there do the
  // occupancies at its point choose the multiplicity.
  std::vector<std::pair<float, float>> held;
  std::vector<const CS::Site_Images*> images_of;  // per atom, kept by orbits
  held.reserve(atoms.size());
  images_of.reserve(atoms.size());
  bool split = false;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const CS::Site_Images& images = orbits.Images(atoms[i].Position, atoms[i].Position_Rounding);
    images_of.push_back(&images);
    held.push_back(place_occupancy(i, images));
    split = split || (images.Places > images.Sets && images.Sets >= 1);
  }
  std::unordered_map<std::array<std::uint32_t, 3>, std::pair<double, double>, TNVL_Math::Bits_Hash> at_point;
  if (split) {
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      auto& sum = at_point[Bits_Of(atoms[i].Position)];
      sum.first += static_cast<double>(held[i].first);
      sum.second += static_cast<double>(held[i].second);
    }
  }
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    Atom_Type& atom = atoms[i];
    const std::pair<double, double> sum = split ? at_point[Bits_Of(atom.Position)] : std::pair<double, double>{};
    atom.Mult = CS::Site_Multiplicity(*images_of[i], static_cast<float>(sum.first), static_cast<float>(sum.second));
  }
}

bool Take_Given_Occupancies(std::vector<Atom_Type>& atoms, std::vector<bool>& given,
                            std::vector<std::uint32_t>* written) {
  given.resize(atoms.size(), false);
  if (written) written->resize(atoms.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    Atom_Type& atom = atoms[i];
    const bool stated = given[i];
    // The label as the messages give it, made for a message only.
    const auto label = [&atom] { return std::string(TNVL_Text::trim(atom.Label)); };
    if (stated && atom.Occ < 0.0f) {
      Set_IO_Formats_Error(" => Error! " + label() + " has occupancy " + TNVL_Format::List_Real(atom.Occ) +
                           ": occupancies are 0 or more");
      return false;
    }
    if (stated && atom.Occ == 0.0f) {
      Add_IO_Formats_Warning(" => Warning! " + label() + " has occupancy 0: left out");
      continue;
    }
    if (kept != i) {
      atoms[kept] = std::move(atom);
      given[kept] = stated;
      if (written) (*written)[kept] = (*written)[i];
    }
    ++kept;
  }
  atoms.resize(kept);
  given.resize(kept);
  if (written) written->resize(kept);
  return true;
}

std::string Cell_Angle_Error(std::string_view item, float angle) {
  if (std::isfinite(angle) && angle >= 1.0e-5f && angle < 180.0f) return {};
  return " => Bad cell parameters: " + std::string(item) + " = " + TNVL_Format::List_Real(angle) +
         " degrees makes no cell";
}

std::string Cell_Length_Error(std::string_view item, float length) {
  if (!(length > 0.0f) || (length >= Shortest_Cell_Length && length <= Longest_Cell_Length)) return {};
  return " => Bad cell parameters: " + std::string(item) + " = " + TNVL_Format::List_Real(length) +
         " A is beyond any crystal (from " + TNVL_Format::List_Real(Shortest_Cell_Length) + " to " +
         TNVL_Format::List_Real(Longest_Cell_Length) + " A)";
}

std::string Element_Of_Type_Symbol(std::string_view type) {
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  std::size_t letters = 0;
  while (letters < type.size() && is_letter(type[letters])) ++letters;
  if (letters < 1 || letters > 2) return {};
  if (type.substr(letters).find_first_not_of("0123456789+-.") != std::string_view::npos) return {};
  std::string symbol;
  TNVL_Element_Tables::Get_Chem_Symbol(type.substr(0, letters), symbol);
  return symbol.size() == letters && symbol != "**" ? symbol : std::string();
}

}  // namespace TNVL_IO_Formats::Detail
