// Read_Magnetic_Database: the text database "magnetic_data.txt".
//
// The file is read statement by statement in free format: a statement starts
// on a new line, its values may run over as many lines as it needs, and the
// rest of its last line is skipped; a statement with no values still takes a
// line. Values follow the list-directed rules (quotes, r*v, null values, a
// slash ending the statement).
#include <cstdlib>
#include <optional>
#include <string>

#include "magnetic/magnetic_storage.h"
#include "text/file_units.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Magnetic_Database {

using namespace Storage;

namespace {

namespace Units = TNVL_File_Units;
using TNVL_Format::List_Reader;

const std::string Environment_Message =
    " => The MEROVANE environment variable is not defined! \r\n"
    "    This is needed for localizing the data base: magnetic_data.txt\r\n"
    "    that should be within the %MEROVANE%/Databases directory";

// List-directed statements over the records of a unit.
class Statement_Reader {
 public:
  explicit Statement_Reader(int unit) : unit_(unit) {}

  // Starts a statement on the next record; false at the end of the file.
  bool start() {
    if (Units::Read_Record(unit_, line_) != Units::Read_Status::Ok) return false;
    reader_.emplace(line_);
    return true;
  }

  // The next value of the statement, read on as many records as needed. A
  // null value, or any value after a slash, leaves the variable unchanged.
  // False for a malformed value or the end of the file.
  template <typename T>
  bool value(T& v) {
    for (;;) {
      switch (reader_->next(v)) {
        case List_Reader::Status::Ok:
        case List_Reader::Status::Null:
          return true;
        case List_Reader::Status::Error:
          return false;
        case List_Reader::Status::End:
          if (reader_->ended()) return true;
          if (!start()) return false;
      }
    }
  }

  // A text of the given width: cut to it, held without trailing blanks.
  bool text(std::string& field, std::size_t width) {
    std::string s = field;
    if (!value(s)) return false;
    field = std::string(TNVL_Text::trim_right(TNVL_Text::cut(s, width)));
    return true;
  }

  bool letter(char& c) {
    std::string s(1, c);
    if (!text(s, 1)) return false;
    c = s.empty() ? ' ' : s[0];
    return true;
  }

  template <typename V>
  bool values(V& v) {
    for (auto& x : v)
      if (!value(x)) return false;
    return true;
  }

  // Nine integers, column by column.
  bool matrix(Mat3i& m) {
    for (int k = 0; k < 9; ++k)
      if (!value(m[k % 3][k / 3])) return false;
    return true;
  }

 private:
  int unit_;
  std::string line_;
  std::optional<List_Reader> reader_;
};

// Closes the unit on every return.
struct Unit_Closer {
  int unit;
  ~Unit_Closer() { Units::Close(unit); }
};

bool read_point_operator(Statement_Reader& in, Point_Operator& op, int& number) {
  return in.start() && in.value(number) && in.text(op.Label, Op_Label_Length) &&
         in.text(op.Xyz, Op_Xyz_Length) && in.matrix(op.Matrix);
}

bool read_labels(Statement_Reader& in, Group& grp) {
  return in.start() && in.values(grp.BNS_Parts) && in.text(grp.BNS_Number, Number_Text_Length) &&
         in.text(grp.UNI_Symbol, UNI_Symbol_Length) && in.text(grp.BNS_Symbol, Symbol_Length) &&
         in.values(grp.OG_Parts) && in.text(grp.OG_Number, Number_Text_Length) &&
         in.text(grp.OG_Symbol, Symbol_Length);
}

bool read_transformation(Statement_Reader& in, Group& grp) {
  return in.start() && in.matrix(grp.BNSOG_Point) && in.values(grp.BNSOG_Origin) &&
         in.value(grp.BNSOG_Denom);
}

// A count statement. False for a read failure, and with `refused` set for a
// count beyond its limit, which is not stored.
bool read_count(Statement_Reader& in, int& count, int limit, bool& refused) {
  int c = count;
  if (!in.start() || !in.value(c)) return false;
  if (c > limit) {
    refused = true;
    return false;
  }
  count = c;
  return true;
}

bool read_operators(Statement_Reader& in, Description& d, bool& refused) {
  if (!read_count(in, d.Op_Count, Max_Group_Operators, refused)) return false;
  d.Ops.resize(List_Size(d.Op_Count));
  if (!in.start()) return false;
  for (Operator& o : d.Ops)
    if (!(in.value(o.Point) && in.values(o.Trans) && in.value(o.Denom) && in.value(o.Tinv)))
      return false;
  return true;
}

bool read_lattice(Statement_Reader& in, Description& d, bool& refused) {
  if (!read_count(in, d.Lat_Count, Max_Lattice_Vectors, refused)) return false;
  d.Lattice.resize(List_Size(d.Lat_Count));
  if (!in.start()) return false;
  for (Lattice_Vector& v : d.Lattice)
    if (!(in.values(v.Vec) && in.value(v.Denom))) return false;
  return true;
}

bool read_sites(Statement_Reader& in, Description& d, bool& refused) {
  if (!read_count(in, d.Site_Count, Max_Wyckoff_Sites, refused)) return false;
  d.Sites.resize(List_Size(d.Site_Count));
  for (Site& s : d.Sites) {
    int count = s.Pos_Count;
    if (!(in.start() && in.value(count) && in.value(s.Mult) && in.letter(s.Letter))) return false;
    if (count > Max_Site_Positions) {
      refused = true;
      return false;
    }
    s.Pos_Count = count;
    s.Positions.resize(List_Size(count));
    for (Position& p : s.Positions)
      if (!(in.start() && in.values(p.Frac) && in.value(p.Denom) && in.matrix(p.Xyz) &&
            in.matrix(p.Mag)))
        return false;
  }
  return true;
}

// The statements of one description; the name of the failing part, or
// nullptr.
const char* read_description(Statement_Reader& in, Description& d, bool& refused) {
  if (!read_operators(in, d, refused)) return "operators";
  if (!read_lattice(in, d, refused)) return "lattice vectors";
  if (!read_sites(in, d, refused)) return "Wyckoff sites";
  return nullptr;
}

// The file name built from the directory: one "/" before "Databases", a
// trailing backslash taken as the separator.
std::string database_path(std::string_view directory) {
  std::string path(directory);
  if (path.back() == '\\') path.back() = '/';
  else if (path.back() != '/') path += '/';
  path += "Databases/magnetic_data.txt";
  return TNVL_Text::cut(path, Directory_Text_Length);
}

}  // namespace

void Read_Magnetic_Database() {
  Reset_Magnetic_Database_Error();
  if (Data) Data->Complete = false;
  const int unit = TNVL_String_Tools::Find_Free_Unit();

  const char* env = std::getenv("MEROVANE");
  Magnetic_Database_Directory = TNVL_Text::cut(env ? env : "", Directory_Text_Length);
  const std::size_t n = TNVL_Text::len_trim(Magnetic_Database_Directory);
  if (n == 0) {
    Set_Magnetic_Database_Error(Environment_Message);
    return;
  }
  Magnetic_Database_Path = database_path(std::string_view(Magnetic_Database_Directory).substr(0, n));
  const std::string name(TNVL_Text::trim_right(Magnetic_Database_Path));
  if (unit < 0 || !Units::Open(unit, name, Units::Access::Read)) {
    Set_Magnetic_Database_Error("     Error opening the data base: " + name);
    return;
  }
  Unit_Closer closer{unit};
  Allocate_Magnetic_Database();
  Statement_Reader in(unit);

  struct Table {
    Point_Operator* ops;
    int count;
    const char* kind;
  };
  for (const Table& t : {Table{Data->Nonhex.data(), Num_Nonhex_Operators, "nonhexagonal"},
                         Table{Data->Hex.data(), Num_Hex_Operators, "hexagonal"}}) {
    for (int i = 1; i <= t.count; ++i) {
      int number = 0;
      if (!read_point_operator(in, t.ops[i - 1], number)) {
        Set_Magnetic_Database_Error(std::string("Error reading ") + t.kind +
                                    " point operators for i = " + TNVL_Format::I(i, 2));
        return;
      }
      if (number != i) {
        Set_Magnetic_Database_Error(std::string("Error in numbering of ") + t.kind +
                                    " point operators");
        return;
      }
    }
  }

  for (int g = 1; g <= Num_Magnetic_Groups; ++g) {
    Group& stored = Data->Groups[static_cast<std::size_t>(g - 1)];
    Group work = stored;
    // A failed read keeps what was read; a refused count keeps nothing of the group.
    auto fail = [&](std::string_view what, bool refused) {
      if (!refused) stored = std::move(work);
      Set_Magnetic_Database_Error("Error reading " + std::string(what) +
                                  " for MSG = " + TNVL_Format::I(g, 4));
    };
    if (!read_labels(in, work)) return fail("labels", false);
    if (!(in.start() && in.value(work.Magtype))) return fail("magtype", false);
    if (work.Magtype == 4 && !read_transformation(in, work))
      return fail("bnsog_point_op, bnsog_origin and bnsog_origin_denom", false);
    bool refused = false;
    if (const char* what = read_description(in, work.BNS, refused)) return fail(what, refused);
    if (work.Magtype == 4) {
      if (const char* what = read_description(in, work.OG, refused))
        return fail(std::string("OG ") + what, refused);
    }
    stored = std::move(work);
  }
  Data->Complete = true;
}

}  // namespace TNVL_Magnetic_Database
