// Set_Shubnikov_Group: a magnetic space group of the magnetic database,
// built from the general position of its BNS description (one operator per
// listed position) and its centring translations.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "formats/formats_detail.h"
#include "formats/magnetic_structure_files.h"
#include "magnetic/magnetic_database.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace MDB = TNVL_Magnetic_Database;
namespace Sym = TNVL_Crystallographic_Symmetry;
using TNVL_Math::Mat3i;
using TNVL_Text::cut;
using TNVL_Text::trim;
using TNVL_Text::trim_right;

// The MEROVANE value the database was last read from by this operation, and
// whether the database held is that read.
std::string Loaded_From;
bool Loaded = false;

std::string merovane() {
  const char* env = std::getenv("MEROVANE");
  return cut(env ? env : "", MDB::Directory_Text_Length);
}

// Makes the database available. A whole database read from the current path
// is used as it is held: one this operation read and kept, or one its caller
// read. Otherwise the database is read. `own` tells whether the database held
// is this operation's read, freed at return unless kept; a caller's database
// stays with the caller.
bool load_database(bool& own) {
  const std::string dir = merovane();
  if (MDB::Magnetic_Database_Complete() && MDB::Magnetic_Database_Directory == dir) {
    own = Loaded && Loaded_From == dir;
    return true;
  }
  own = true;
  Loaded = false;
  MDB::Allocate_Magnetic_Database();
  MDB::Read_Magnetic_Database();
  if (MDB::Magnetic_Database_Error_Flag) {
    Set_IO_Formats_Error(" => Error reading the magnetic database: " +
                         std::string(trim_right(MDB::Magnetic_Database_Error_Message)));
    return false;
  }
  Loaded = true;
  Loaded_From = dir;
  return true;
}

void release_database(bool keep, bool own) {
  if (keep || !own) return;
  MDB::Deallocate_Magnetic_Database();
  Loaded = false;
}

// The first item of the key as a list-directed integer: nullopt when it is
// no integer (a symbol); a null item reads 0.
std::optional<long long> key_number(std::string_view key) {
  TNVL_Format::List_Reader reader(key);
  long long n = 0;
  switch (reader.next(n)) {
    case TNVL_Format::List_Reader::Status::Ok: return n;
    case TNVL_Format::List_Reader::Status::Null: return 0;
    default: return std::nullopt;
  }
}

// The integer before the "." of a number text ("14.75" gives 14).
int number_before_point(std::string_view text) {
  const std::string head(text.substr(0, text.find('.')));
  int n = 0;
  return TNVL_Format::Read_List(head, n) ? n : 0;
}

// The point group of a BNS symbol: glide letters become m, screw subscripts
// go, the lattice part is dropped; a type-4 group gets 1'.
std::string magnetic_point_group(std::string_view bns, int type) {
  if (type < 1 || type > 4) return {};
  const std::size_t start = type == 4 ? 3 : 1;
  std::string pg = start < bns.size() ? std::string(bns.substr(start)) : std::string();
  for (std::size_t i = 0; i < pg.size(); ++i) {
    const char c = pg[i];
    if (std::string_view("abcdegn").find(c) != std::string_view::npos) {
      pg[i] = 'm';
    } else if (c == '_') {
      pg[i] = ' ';
      if (i + 1 < pg.size()) pg[++i] = ' ';
    }
  }
  pg = TNVL_String_Tools::Remove_Blanks(pg);
  if (type == 4) pg += "1'";
  return pg;
}

struct Family {
  int last;
  const char* system;
  const char* laue;
};
constexpr Family Families[] = {{7, "Triclinic", "-1"},        {98, "Monoclinic", "2/m"},
                               {660, "Orthorhombic", "mmm"},  {1230, "Tetragonal", "4/mmm"},
                               {1338, "Trigonal", "6/mmm"},   {1502, "Hexagonal", "6/mmm"},
                               {1651, "Cubic", "m3m"}};

void set_parent(Magnetic_Space_Group_Type& w, int n, std::optional<std::string_view> parent_text) {
  if (parent_text) {
    std::string rest(trim(*parent_text));
    std::string word;
    TNVL_String_Tools::Cut_First_Word(rest, nullptr, &word);
    w.Parent_Symbol = cut(word, Sym::MG_Parent_Symbol_Length);
    TNVL_String_Tools::Cut_First_Word(rest, nullptr, &word);
    int number = 0;
    if (!word.empty() && TNVL_Format::Read_List(word, number) && Detail::Is_Parent_Group_Number(number)) {
      w.Parent_Number = number;
      TNVL_String_Tools::Cut_First_Word(rest, nullptr, &word);
    } else {
      w.Parent_Number = 0;
    }
    w.Trn_From_Parent = cut(word, Sym::MG_Transformation_Length);
    return;
  }
  std::string symbol;
  if (w.Mag_Type < 4) {
    w.Parent_Number = number_before_point(MDB::bns_number(n));
    symbol = cut(MDB::bns_symbol(n), 20);
    if (w.Mag_Type == 2) symbol = cut(trim_right(symbol), std::max<std::size_t>(TNVL_Text::len_trim(symbol), 2) - 2);
  } else {
    w.Parent_Number = number_before_point(MDB::og_number(n));
    symbol = cut(MDB::og_symbol(n), 20);
    const bool two = symbol.size() > 2 && symbol[2] == '2';
    for (std::size_t i = 1; i < (two ? 4u : 3u) && i < symbol.size(); ++i) symbol[i] = ' ';
  }
  for (char& c : symbol)
    if (c == '\'') c = ' ';
  w.Parent_Symbol = TNVL_String_Tools::Remove_Blanks(symbol);
}

// Op_Text and Mag_Op_Text of an operator, from its magnetic text.
void operator_texts(const Mat3i& rot, const Mat3i& mrot, const Vec3& tr, bool mxyz,
                    std::string& text, std::string& mtext) {
  const std::string t = Sym::Get_Mag_Operator_Uvw_Text(rot, mrot, tr, mxyz ? std::optional<bool>(true) : std::nullopt);
  if (mxyz) {
    std::string rest = t, word;
    TNVL_String_Tools::Cut_First_Word(rest, nullptr, &word);
    text = word;
    TNVL_String_Tools::Cut_First_Word(rest, nullptr, &word);
    mtext = word;
  } else {
    const std::size_t open = t.find('('), semi = t.find(';'), close = t.find(')');
    text = t.substr(open + 1, semi - open - 1);
    mtext = t.substr(semi + 1, close - semi - 1);
  }
  text = cut(text, Sym::MG_Operator_Text_Length);
  mtext = cut(mtext, Sym::MG_Operator_Text_Length);
}

// R P^-1 for integer matrices when it is an integer matrix (P of any
// non-zero determinant, through its adjugate); false otherwise.
bool right_divide(const Mat3i& r, const Mat3i& p, Mat3i& out) {
  const int det = TNVL_Math_3D::Compute_Determinant_3x3(p);
  if (det == 0) return false;
  Mat3i adj{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      adj[i][j] = p[i1][j1] * p[i2][j2] - p[i1][j2] * p[i2][j1];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int c = 0;
      for (int k = 0; k < 3; ++k) c += r[i][k] * adj[k][j];
      if (c % det != 0) return false;
      out[i][j] = c / det;
    }
  return true;
}

}  // namespace

bool Detail::Hold_Magnetic_Database() {
  if (TNVL_Text::is_blank(merovane())) return false;  // no database named
  const bool flag = IO_Formats_Error_Flag;
  const std::string message = IO_Formats_Error_Message;
  bool own = false;
  const bool loaded = load_database(own);
  if (!loaded) release_database(false, own);
  IO_Formats_Error_Flag = flag;
  IO_Formats_Error_Message = message;
  return loaded;
}

void Set_Shubnikov_Group(std::string_view group_key, std::string_view setting,
                         Magnetic_Space_Group_Type& group,
                         std::optional<std::string_view> parent_text, bool mxyz_notation,
                         bool keep_database, std::optional<bool> setting_option) {
  group = Magnetic_Space_Group_Type{};
  Reset_IO_Formats_Error();
  bool own_database = false;
  if (!load_database(own_database)) return;

  int n = 0;
  const std::string key(trim_right(group_key));
  if (const std::optional<long long> number = key_number(key)) {
    if (*number < 1 || *number > MDB::Num_Magnetic_Groups) {
      Set_IO_Formats_Error(" => The number of the Shubnikov group: " + TNVL_Format::I(*number, 4) +
                           " is illegal!");
      return release_database(keep_database, own_database);
    }
    n = static_cast<int>(*number);
  } else {
    for (int g = 1; g <= MDB::Num_Magnetic_Groups && n == 0 && !key.empty(); ++g)
      if (key == MDB::bns_symbol(g) || key == MDB::og_symbol(g) || key == MDB::uni_symbol(g)) n = g;
    if (n == 0) {
      Set_IO_Formats_Error(" => The BNS symbol: " + key + " is illegal! ");
      return release_database(keep_database, own_database);
    }
  }

  // The listed positions times the lattice points must give the multiplicity.
  const int lattice_count = MDB::bns_lat_count(n);
  const int m = MDB::bns_wsite_pos_count(1, n);
  const int multiplicity = MDB::bns_wsite_mult(1, n);
  const int points = lattice_count - 2;
  if (lattice_count < 3 || m < 1 || m * points != multiplicity) {
    Set_IO_Formats_Error(" => Inconsistent magnetic database entry for the Shubnikov group: " +
                         TNVL_Format::I(n, 4));
    return release_database(keep_database, own_database);
  }

  Magnetic_Space_Group_Type w;
  w.Sh_Number = n;
  w.BNS_Number = cut(MDB::bns_number(n), Sym::MG_Number_Length);
  w.OG_Number = cut(MDB::og_number(n), Sym::MG_Number_Length);
  w.BNS_Symbol = cut(MDB::bns_symbol(n), Sym::MG_Symbol_Length);
  w.OG_Symbol = cut(MDB::og_symbol(n), Sym::MG_Symbol_Length);
  w.UNI_Symbol = cut(MDB::uni_symbol(n), Sym::MG_Symbol_Length);
  w.Mag_Type = MDB::magtype(n);
  w.Mag_PG_Symbol = magnetic_point_group(w.BNS_Symbol, w.Mag_Type);
  set_parent(w, n, parent_text);
  w.Standard_Setting = true;
  w.M_Cell = true;
  w.M_Constr = false;
  w.MCIF_Form = mxyz_notation;
  w.Trn_To_Standard = "a,b,c;0,0,0";
  w.Trn_From_Standard = "a,b,c;0,0,0";
  for (const Family& f : Families) {
    if (n <= f.last) {
      w.Crystal_Sys = f.system;
      w.Laue_Class = f.laue;
      break;
    }
  }
  w.Lattice_Type = cut(w.BNS_Symbol, w.Mag_Type == 4 ? 3 : 1);
  w.Lattice_Symbol = w.Lattice_Type;

  w.Num_Lat = points;
  w.Latt_Trans.assign(static_cast<std::size_t>(points), Vec3{});
  for (int k = 4; k <= lattice_count; ++k) {
    const float denom = static_cast<float>(MDB::bns_lat_denom(k, n));
    for (int i = 0; i < 3; ++i)
      w.Latt_Trans[k - 3][i] = static_cast<float>(MDB::bns_lat_vec(i + 1, k, n)) / denom;
  }

  w.Multip = multiplicity;
  w.Sym_Op.resize(static_cast<std::size_t>(multiplicity));
  w.MSym_Op.resize(static_cast<std::size_t>(multiplicity));
  w.Symop_Text.resize(static_cast<std::size_t>(multiplicity));
  w.MSymop_Text.resize(static_cast<std::size_t>(multiplicity));
  // The general position is the orbit of a representative P x + s (x,y,z,
  // or the family group's representative carried into the BNS cell);
  // operator j is then position j after the inverse of position 1:
  // R_j P^-1 and t_j - R_j P^-1 s, its translation brought into [0, 1).
  auto position = [&](int j, Mat3i& rot, Mat3i& mrot, Vec3& tr) {
    const float denom = static_cast<float>(MDB::bns_wsite_denom(j + 1, 1, n));
    for (int r = 0; r < 3; ++r) {
      tr[r] = static_cast<float>(MDB::bns_wsite_frac(r + 1, j + 1, 1, n)) / denom;
      for (int c = 0; c < 3; ++c) {
        rot[r][c] = MDB::bns_wsite_xyz(r + 1, c + 1, j + 1, 1, n);
        mrot[r][c] = MDB::bns_wsite_mag(r + 1, c + 1, j + 1, 1, n);
      }
    }
  };
  Mat3i representative{}, unused{};
  Vec3 shift{};
  position(0, representative, unused, shift);
  const bool plain = representative == TNVL_Math::Unit_Mat3i && shift == Vec3{};
  for (int j = 0; j < m; ++j) {
    Mat3i rot{}, mrot{};
    Vec3 tr{};
    position(j, rot, mrot, tr);
    if (!plain) {
      if (!right_divide(Mat3i(rot), representative, rot)) {
        Set_IO_Formats_Error(" => Inconsistent magnetic database entry for the Shubnikov group: " +
                             TNVL_Format::I(n, 4));
        return release_database(keep_database, own_database);
      }
      for (int r = 0; r < 3; ++r)
        tr[r] -= (static_cast<float>(rot[r][0]) * shift[0] + static_cast<float>(rot[r][1]) * shift[1]) +
                 static_cast<float>(rot[r][2]) * shift[2];
      tr = TNVL_Math_General::Reduce_To_Unit_Range(tr);
    }
    const int det = TNVL_Math_3D::Compute_Determinant_3x3(rot);
    Mat3i axial{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) axial[r][c] = det * rot[r][c];
    // A grey group stores zero moment matrices: its listed operators are the
    // unprimed half, the primed copies being implied by the type.
    const float phas = (w.Mag_Type == 2 || mrot == axial) ? 1.0f : -1.0f;
    w.Sym_Op[j] = {rot, tr};
    w.MSym_Op[j] = {mrot, phas};
    operator_texts(rot, mrot, tr, mxyz_notation, w.Symop_Text[j], w.MSymop_Text[j]);
  }
  for (int L = 1; L < points; ++L) {
    for (int j = 0; j < m; ++j) {
      const int k = L * m + j;
      Vec3 t{};
      for (int i = 0; i < 3; ++i) t[i] = w.Sym_Op[j].Translation[i] + w.Latt_Trans[L][i];
      w.Sym_Op[k] = {w.Sym_Op[j].Rotation, TNVL_Math_General::Reduce_To_Unit_Range(t)};
      w.MSym_Op[k] = w.MSym_Op[j];
      w.MSymop_Text[k] = w.MSymop_Text[j];
      std::string unused;
      operator_texts(w.Sym_Op[k].Rotation, w.MSym_Op[k].Rot, w.Sym_Op[k].Translation, false,
                     w.Symop_Text[k], unused);
    }
  }
  if (w.Mag_Type != 2)
    for (int k = 0; k < multiplicity; ++k)
      if (w.Sym_Op[k].Rotation == TNVL_Math::Unit_Mat3i && w.MSym_Op[k].Phas < 0.0f)
        w.ALatt_Trans.push_back(w.Sym_Op[k].Translation);
  w.Num_ALat = static_cast<int>(w.ALatt_Trans.size());

  // Centre of symmetry, over the listed operators: -1' is no centre.
  w.Num_Ops = m;
  w.Centred = 1;
  w.Centre_Coord = {};
  int inversion = -1;
  for (int j = 0; j < m; ++j) {
    if (w.Sym_Op[j].Rotation != TNVL_Math::Minus_Unit_Mat3i || !(w.MSym_Op[j].Phas > 0.0f)) continue;
    w.Centred = 0;
    inversion = j;
    const Vec3& t = w.Sym_Op[j].Translation;
    if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) < 0.001f) {
      w.Centred = 2;
      break;
    }
  }
  if (w.Centred == 1) {
    w.Centre_Text = "Non-Centrosymmetric";
  } else if (w.Centred == 0) {
    w.Centre_Text = "Centrosymmetric, -1 not @the origin";
    for (int i = 0; i < 3; ++i) w.Centre_Coord[i] = 0.5f * w.Sym_Op[inversion].Translation[i];
  } else {
    w.Centre_Text = "Centrosymmetric, -1@the origin";
    w.Num_Ops = m / 2;
  }

  const std::string wanted(trim_right(setting));
  if (!wanted.empty() && wanted != "a,b,c;0,0,0") {
    Sym::Setting_Change_MagGroup(setting, w, group, setting_option);
    if (Sym::Symmetry_Error_Flag) {
      Set_IO_Formats_Error(Sym::Symmetry_Error_Message);
      group = Magnetic_Space_Group_Type{};
    }
  } else {
    group = std::move(w);
  }
  release_database(keep_database, own_database);
}

}  // namespace TNVL_IO_Formats
