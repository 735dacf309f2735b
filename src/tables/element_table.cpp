// Setter and remover of the element table.
#include "tables/element_table_data.h"
#include "tables/element_tables.h"

namespace TNVL_Element_Tables {

void Set_Element_Table() {
  Data::fill_table(Element_Table, Data::Element_Rows,
                   [](Element_Data_Type& e, const Data::Element_Row& r) {
                     e.Symbol = r.symbol;
                     e.Name = r.name;
                     e.Z = r.z;
                     e.Atomic_Weight = r.atomic_weight;
                     e.Covalent_Radius = r.covalent_radius;
                     e.VdW_Radius = r.vdw_radius;
                     e.Atomic_Volume = r.atomic_volume;
                     e.Oxidation_States = r.oxidation_states;
                     e.Ionic_Radii = r.ionic_radii;
                     e.Scattering_Length = r.scattering_length;
                     e.Incoherent_Cross_Section = r.incoherent_cross_section;
                     e.Absorption_Cross_Section = r.absorption_cross_section;
                   });
}

void Remove_Element_Table() { Data::free_table(Element_Table); }

}  // namespace TNVL_Element_Tables
