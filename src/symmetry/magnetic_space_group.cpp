// The magnetic space-group record: clearing it before a reader fills it.
#include "symmetry/magnetic_space_groups.h"

namespace TNVL_Crystallographic_Symmetry {

void Init_Magnetic_Space_Group(Magnetic_Space_Group_Type& group) {
  group.Sh_Number = 0;
  group.Mag_Type = 0;
  group.Parent_Number = 0;
  group.Multip = 0;
  group.Spare_Count = 0;
  group.Num_Kv = 0;
  for (std::string* text :
       {&group.BNS_Number, &group.OG_Number, &group.BNS_Symbol, &group.OG_Symbol,
        &group.UNI_Symbol, &group.Parent_Symbol, &group.Laue_Class, &group.Trn_To_Parent,
        &group.Trn_From_Parent, &group.Trn_To_Standard, &group.Trn_From_Standard})
    text->clear();
  group.Standard_Setting = false;
  group.M_Cell = false;
  group.M_Constr = false;
  // The readers that clear a record write the moment parts as mx,my,mz.
  group.MCIF_Form = true;
}

}  // namespace TNVL_Crystallographic_Symmetry
