// The group that a space group's operators generate in another setting:
// the operators that stay integral there, with translations within the
// bounds of the crystal system and axes kept apart, rebuilt by the
// construction from generator texts and identified against the tables.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/math_3d.h"
#include "math/math_general.h"
#include "symmetry/setting_change_support.h"
#include "symmetry/subgroups_and_settings.h"
#include "text/fixed_text.h"
#include "text/string_tools.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

namespace SC = Setting_Change;

// Translation components an operator may keep: 0, or within [low, high].
struct Bounds {
  float low, high;
  bool pass(const Vec3& t) const {
    const float tol = TNVL_Math_General::Get_Math_Tolerance();
    for (float x : t) {
      if (std::fabs(x) <= tol) continue;
      if (x < low - tol || x > high + tol) return false;
    }
    return true;
  }
};
constexpr Bounds Any{0.0f, 1.0f}, Halves{0.5f, 0.5f}, Quarters{0.25f, 0.75f},
    Sixths{1.0f / 6.0f, 5.0f / 6.0f};

Bounds bounds_of_system(std::string_view name, char letter) {
  if (name == "Triclinic") return Any;
  if (name == "Monoclinic") return Halves;
  if (name == "Orthorhombic") return letter == 'F' ? Quarters : Halves;
  if (name == "Tetragonal" || name == "Cubic") return Quarters;
  if (name == "Rhombohedral" || name == "Hexagonal" || name == "Trigonal") return Sixths;
  return Halves;
}

Bounds bounds_of_code(int code, char letter) {
  switch (code) {
    case 1: return Any;
    case 2: return Halves;
    case 3: return letter == 'F' ? Quarters : Halves;
    case 4: case 7: return Quarters;
    case 5: case 6: return Sixths;
    default: return Any;
  }
}

// The generator texts of a centring letter (upper case only).
std::vector<std::string> centring_texts(char letter) {
  switch (letter) {
    case 'A': return {"x,y+1/2,z+1/2"};
    case 'B': return {"x+1/2,y,z+1/2"};
    case 'C': return {"x+1/2,y+1/2,z"};
    case 'I': return {"x+1/2,y+1/2,z+1/2"};
    case 'R': return {"x+2/3,y+1/3,z+1/3"};
    case 'F': return {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"};
    default: return {};
  }
}

// Whether a generator text keeps the axes apart as the crystal system of
// the generators asks: the three coordinate fields (each comma belongs to
// both fields it bounds) name only their own axis for systems 1 to 3; the
// third axis stays apart from the first two for systems 4 to 6.
bool keeps_axes_apart(const std::string& text, int code) {
  const std::size_t first = text.find(','), last = text.rfind(',');
  if (first == std::string::npos) return true;
  const std::string f1 = text.substr(0, first + 1);
  const std::string f2 = text.substr(first, last - first + 1);
  const std::string f3 = text.substr(last);
  auto has = [](const std::string& s, std::string_view letters) {
    return s.find_first_of(letters) != std::string::npos;
  };
  if (code >= 1 && code <= 3) return !(has(f1, "yz") || has(f2, "xz") || has(f3, "xy"));
  if (code >= 4 && code <= 6) return !(has(text.substr(0, last), "z") || has(f3, "xy"));
  return true;
}

// The lattice letter that the new cell shows: conventional letters only.
char derived_letter(const Mat3& q, const Space_Group_Type& old_group, float det) {
  std::vector<Vec3> vectors;
  int n = 0;
  const char letter = SC::New_Cell_Lattice(q, SC::Centring_Of(old_group), det, vectors, n);
  if (letter != 'Z') return letter;
  return n == 0 ? 'P' : Get_Conventional_Lattice_Letter(n, vectors);
}

void build(Space_Group_Type& group, const std::vector<std::string>& texts) {
  Set_SpaceGroup("  ", group, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                 std::string_view("GEN"));
}

}  // namespace

void similar_SG(const Mat3& matrix, const Vec3& origin, const Space_Group_Type& old_group,
                Space_Group_Type& new_group, std::optional<std::string_view> convention,
                std::optional<std::string_view> lattice_letter) {
  new_group = Space_Group_Type{};
  Symmetry_Error_Flag = false;
  const std::string transformation = Get_Transformation_Text(matrix, origin, convention, 80);
  const std::string compact_hm = TNVL_String_Tools::Remove_Blanks(old_group.HM_Symbol);
  const std::string system(TNVL_Text::trim_right(old_group.Crystal_System));
  const Mat3 p = SC::Axes_Matrix(matrix, convention);
  const float det = TNVL_Math_3D::Compute_Determinant_3x3(matrix);
  Mat3 q;
  if (!SC::Inverse_Axes(p, q, "similar_SG")) return;

  const char letter = lattice_letter && !lattice_letter->empty() ? (*lattice_letter)[0]
                                                                 : derived_letter(q, old_group, det);
  std::vector<std::string> generators = centring_texts(letter);

  // The old reduced operators that stay integral, with entries -1, 0, 1, and
  // within the translation bounds of the old crystal system.
  const Bounds first = bounds_of_system(system, letter);
  const int nr = std::min<int>(old_group.Num_Reduced_Ops, static_cast<int>(old_group.Sym_Ops.size()));
  for (int k = 1; k < nr; ++k) {
    const Sym_Oper_Type& op = old_group.Sym_Ops[k];
    const Mat3 r = SC::New_Rotation(q, op.Rotation, p);
    Mat3i ri;
    bool small = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        ri[i][j] = TNVL_Math_General::nint(r[i][j]);
        if (std::abs(ri[i][j]) > 1) small = false;
      }
    if (!small || !TNVL_Math_General::Is_Integer_Valued(r)) continue;
    const Vec3 t = SC::New_Translation(q, op.Rotation, op.Translation, origin);
    if (!first.pass(t)) continue;
    generators.push_back(Get_Operator_Text(ri, t, 40));
  }

  // Second bounds and the axes test, by the crystal system of the survivors.
  std::vector<Mat3i> rotations(generators.size());
  for (std::size_t k = 0; k < generators.size(); ++k) Read_Operator_Text(generators[k], 1, rotations[k]);
  int code = 1;
  char family = 'a';
  if (!generators.empty()) Get_Crystal_System_From_Rotations(static_cast<int>(rotations.size()), rotations, code, family);
  const Bounds second = bounds_of_code(code, letter);
  std::vector<std::string> kept;
  for (const std::string& text : generators) {
    Mat3i r{};
    Vec3 t{};
    Read_Operator_Text(text, 1, r, t);
    if (second.pass(t) && keeps_axes_apart(text, code)) kept.push_back(text);
  }

  // The centre of symmetry, through the new origin when its translation is
  // a lattice translation.
  if (old_group.Centric_Code != 1 && nr < static_cast<int>(old_group.Sym_Ops.size())) {
    const Sym_Oper_Type& inv = old_group.Sym_Ops[nr];
    Vec3 t = SC::New_Translation(q, inv.Rotation, inv.Translation, origin);
    if (Is_Lattice_Translation(t, std::string(1, letter))) t = {};
    if (second.pass(t)) kept.push_back(Get_Operator_Text(inv.Rotation, t, 40));
  }

  // Build; a pure translation that the group's lattice does not explain
  // costs the last generator, until none is left.
  build(new_group, kept);
  for (bool clean = false; !clean;) {
    clean = true;
    for (int k = 0; k < new_group.Multiplicity && clean; ++k) {
      const Sym_Oper_Type& op = new_group.Sym_Ops[k];
      const std::string symbol(TNVL_Text::trim(Get_Symmetry_Element_Symbol(op)));
      if (!symbol.empty() && symbol[0] == 't' &&
          !Is_Lattice_Translation(op.Translation, new_group.Lattice_Letter, new_group.Centring_Vectors))
        clean = false;
    }
    if (!clean) {
      if (kept.empty()) break;
      kept.pop_back();
      build(new_group, kept);
    }
  }

  new_group.HM_Symbol = TNVL_Text::cut(
      "From(" + compact_hm + ")" + (lattice_letter ? " Lat:" + std::string(*lattice_letter) : ""),
      SG_HM_Symbol_Length);
  Identify_Tabulated_Setting(new_group);
  new_group.Setting_Type = TNVL_Text::cut(transformation, SG_Setting_Type_Length);
}

}  // namespace TNVL_Crystallographic_Symmetry
