// Setters and removers of the module's tables. Each setter allocates its table
// on the first call (or after the remover) and rewrites every entry on every
// call from the constant images of space_group_table_data.h.
#include <vector>

#include "symmetry/space_group_table_data.h"
#include "symmetry/space_group_tables.h"

namespace TNVL_Space_Group_Tables {

namespace {
// Turns the constant images into the records callers use. A getter takes a row counted from 1 and
// cuts its fields out of a shared character array as views; the setters copy such views into the
// strings of the public tables. The getters need no setter call first, since they read only
// constant data.
template <typename T>
void free_table(std::vector<T>& table) {
  std::vector<T>().swap(table);  // releases the storage, not only the content
}
}  // namespace

Setting_Row_View Get_Setting_Row(int row) {
  // Row 0 becomes -1 and converts to the largest std::size_t, so at() throws std::out_of_range for
  // it as for rows above 612.
  const Data::Setting_Row& r = Data::Setting_Rows.at(static_cast<std::size_t>(row - 1));
  return {r.number,
          Data::Text_Of(Data::Setting_Text, r.hm_symbol),
          Data::Text_Of(Data::Setting_Text, r.hall_symbol),
          r.laue_number,
          r.point_group_number,
          r.asym_unit,
          Data::Text_Of(Data::Setting_Text, r.setting_code)};
}

void Set_Setting_Table() {
  if (Setting_Table.empty()) Setting_Table.resize(Data::Setting_Rows.size());
  for (std::size_t i = 0; i < Setting_Table.size(); ++i) {
    const Setting_Row_View r = Get_Setting_Row(static_cast<int>(i) + 1);
    Setting_Table_Entry_Type& e = Setting_Table[i];
    e.Number = r.Number;
    e.HM_Symbol = r.HM_Symbol;
    e.Hall_Symbol = r.Hall_Symbol;
    e.Laue_Number = r.Laue_Number;
    e.Point_Group_Number = r.Point_Group_Number;
    e.Asym_Unit = r.Asym_Unit;
    e.Setting_Code = r.Setting_Code;
  }
}

void Remove_Setting_Table() { free_table(Setting_Table); }

void Set_Generator_Table() {
  for (std::size_t i = 0; i < Data::Generator_Entries.size(); ++i)
    Generator_Table[i] = Data::Text_Of(Data::Generator_Text, Data::Generator_Entries[i]);
  // The table is a fixed array that is never empty, so this flag, raised after the last entry is
  // written, tells whether it is filled.
  Generator_Table_Set = true;
}

void Set_Setting_Transform_Table() {
  if (Setting_Transform_Table.empty()) Setting_Transform_Table.resize(Data::Transform_Rows.size());
  for (std::size_t i = 0; i < Data::Transform_Rows.size(); ++i) {
    const Data::Transform_Row& r = Data::Transform_Rows[i];
    Setting_Transform_Entry_Type& e = Setting_Transform_Table[i];
    e.Schoenflies_Symbol = r.schoenflies;
    e.ML_Text = r.ml;
    e.KO_Text = r.ko;
    e.BC_Text = r.bc;
    e.ZA_Text = r.za;
  }
}

void Remove_Setting_Transform_Table() { free_table(Setting_Transform_Table); }

Wyckoff_Positions Get_Wyckoff_Positions(int entry) {
  Wyckoff_Positions out;
  // Unlike Get_Setting_Row, a bad row number does not throw here: the result has count 0 and empty
  // views.
  if (entry < 1 || entry > Wyckoff_Table_Entries) return out;
  const Data::Wyckoff_Row& r = Data::Wyckoff_Rows[static_cast<std::size_t>(entry - 1)];
  out.count = r.num_positions;
  // The representatives are stored one blank apart; every slot after them is blank.
  std::string_view rest = Data::Text_Of(Data::Wyckoff_Text, r.positions);
  for (std::string_view& p : out.positions) {
    // For "a b" the first pass finds 1, takes "a" and leaves "b"; the second finds npos, and
    // substr(0, npos) takes all of "b".
    const std::size_t end = rest.find(' ');
    p = rest.substr(0, end);
    // npos + 1 wraps to 0, so without the test the last representative would be repeated in every
    // later slot.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  return out;
}

void Set_Wyckoff_Table() {
  if (Wyckoff_Table.empty()) Wyckoff_Table.resize(Data::Wyckoff_Rows.size());
  for (std::size_t i = 0; i < Data::Wyckoff_Rows.size(); ++i) {
    Wyckoff_Table_Entry_Type& e = Wyckoff_Table[i];
    const Wyckoff_Positions w = Get_Wyckoff_Positions(static_cast<int>(i) + 1);
    e.HM_Symbol = Data::Text_Of(Data::Wyckoff_Text, Data::Wyckoff_Rows[i].hm_symbol);
    e.Num_Positions = w.count;
    // Copying the unused slots too clears whatever an earlier caller left in them.
    for (std::size_t k = 0; k < e.Positions.size(); ++k) e.Positions[k] = w.positions[k];
  }
}

void Remove_Wyckoff_Table() { free_table(Wyckoff_Table); }

}  // namespace TNVL_Space_Group_Tables
