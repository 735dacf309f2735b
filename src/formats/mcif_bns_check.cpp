// The check of the BNS number a magnetic CIF states: the operators read,
// carried into the standard setting by the file's transformation, against
// the groups of the magnetic database in their standard setting. The
// database, read at the first check, is kept for the next ones.
#include <cmath>
#include <string>
#include <vector>

#include "formats/formats_detail.h"
#include "formats/magnetic_structure_files.h"
#include "formats/mcif_detail.h"
#include "magnetic/magnetic_database.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_IO_Formats::Detail {

namespace {

namespace CS = TNVL_Crystallographic_Symmetry;
namespace MDB = TNVL_Magnetic_Database;
using TNVL_Math::Mat3i;
using TNVL_Text::trim;

// An operator as a group holds it: rotation, translation, time reversal.
struct Operator {
  Mat3i rotation;
  Vec3 translation;
  int time;
};

// Every operator of the group. A grey group of the database holds its
// operators without time reversal: their primed copies are added.
std::vector<Operator> operators_of(const Magnetic_Space_Group_Type& g, bool add_primed) {
  std::vector<Operator> out;
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(g.Multip, 0)), g.Sym_Op.size(), g.MSym_Op.size()});
  for (std::size_t k = 0; k < n; ++k)
    out.push_back({g.Sym_Op[k].Rotation, g.Sym_Op[k].Translation, TNVL_Math_General::nint(g.MSym_Op[k].Phas)});
  if (add_primed)
    for (std::size_t k = 0; k < n; ++k) out.push_back({out[k].rotation, out[k].translation, -out[k].time});
  return out;
}

// True when both lists hold the same operators (translations modulo the
// lattice), each once.
bool same_operators(const std::vector<Operator>& a, const std::vector<Operator>& b) {
  if (a.size() != b.size()) return false;
  for (const Operator& x : a) {
    bool found = false;
    for (const Operator& y : b)
      if (x.time == y.time && x.rotation == y.rotation && Same_Modulo_Lattice(x.translation, y.translation)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// The operators of database group n in its standard setting, when its type
// and multiplicity are those asked; empty otherwise.
std::vector<Operator> database_operators(int n, int type, std::size_t multiplicity) {
  const bool grey = MDB::magtype(n) == 2;
  if (MDB::magtype(n) != type ||
      static_cast<std::size_t>(MDB::bns_wsite_mult(1, n)) * (grey ? 2u : 1u) != multiplicity)
    return {};
  Magnetic_Space_Group_Type g;
  Set_Shubnikov_Group(TNVL_Format::I(n, 0), "", g, std::nullopt, false, true);
  if (IO_Formats_Error_Flag) return {};
  return operators_of(g, grey);
}

}  // namespace

std::string MCIF_BNS_Warning(const Magnetic_Space_Group_Type& group) {
  const std::string stated(trim(group.BNS_Number));
  if (stated.empty() || stated == "?" || stated == ".") return {};
  const bool symmetry_flag = CS::Symmetry_Error_Flag;
  const std::string symmetry_message = CS::Symmetry_Error_Message;

  // The operators in the standard setting.
  Magnetic_Space_Group_Type standard;
  const std::string to_standard(trim(group.Trn_To_Standard));
  bool carried = true;
  if (to_standard.empty() || to_standard == "a,b,c;0,0,0") {
    standard = group;
  } else {
    CS::Setting_Change_MagGroup(to_standard, group, standard);
    carried = !CS::Symmetry_Error_Flag;
  }
  const std::vector<Operator> read = carried ? operators_of(standard, false) : std::vector<Operator>{};

  std::string warning;
  if (!read.empty()) {
    [&] {
      if (!Hold_Magnetic_Database()) return;
      int stated_group = 0;
      for (int n = 1; n <= MDB::Num_Magnetic_Groups && stated_group == 0; ++n)
        if (trim(MDB::bns_number(n)) == stated) stated_group = n;
      if (stated_group > 0 && same_operators(read, database_operators(stated_group, standard.Mag_Type, read.size())))
        return;
      for (int n = 1; n <= MDB::Num_Magnetic_Groups; ++n) {
        if (n == stated_group || !same_operators(read, database_operators(n, standard.Mag_Type, read.size())))
          continue;
        warning = " => Warning! The operators are those of the magnetic group BNS " +
                  std::string(trim(MDB::bns_number(n))) + " " + std::string(trim(MDB::bns_symbol(n))) +
                  ", not of the BNS number " + stated + " the file states";
        return;
      }
    }();
  }
  Reset_IO_Formats_Error();
  CS::Symmetry_Error_Flag = symmetry_flag;
  CS::Symmetry_Error_Message = symmetry_message;
  return warning;
}

}  // namespace TNVL_IO_Formats::Detail
