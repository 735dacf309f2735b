// Conventions every structure reader shares.
#include "formats/formats_detail.h"
#include "symmetry/space_group_construction.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats::Detail {

namespace CM = TNVL_Crystal_Metrics;

void Reset_Structure(Space_Group_Type& group, Atom_List_Type& atoms, Job_Info_Type* job) {
  if (job) *job = Job_Info_Type{};
  TNVL_Atom_TypeDef::Deallocate_Atom_List(atoms);
  atoms.N_Atoms = 0;
  // Copied from one empty record: a fresh one would build and destroy its
  // 1,300 strings on every read.
  static const Space_Group_Type empty{};
  group = empty;
  IO_Formats_Data_Block.clear();
}

bool Group_Fits_Cell(const Cell_Type& cell, Space_Group_Type& group) {
  namespace CS = TNVL_Crystallographic_Symmetry;
  CS::Check_Cell_Metric(cell, group);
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

std::string Incomplete_Loop_Message(std::string_view name, const CIF_Loop& loop) {
  return " => Wrong number of values in the loop of " + std::string(name) + " (line " +
         TNVL_Format::I(loop.Line, 0) + ")";
}

}  // namespace TNVL_IO_Formats::Detail
