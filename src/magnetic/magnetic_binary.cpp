// The binary form of the magnetic database, "magnetic_data.bin".
//
// A byte stream with no header and no record markers: 32-bit little-endian
// integers, texts as their bytes blank-padded to their width, a site letter
// as one byte with no alignment after it, matrices column by column. It
// holds the values of the text file in the text file's order, counts
// included, without the UNI symbols: the 72 point operators (58 bytes each),
// then per group its labels (72 bytes) and type, the transformation of a
// type-4 group (52 bytes), the BNS description and the OG description of a
// type-4 group, each list preceded by its count.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "magnetic/magnetic_storage.h"
#include "text/binary_words.h"
#include "text/fixed_text.h"

namespace TNVL_Magnetic_Database {

using namespace Storage;

namespace {

const char* const Binary_Name = "magnetic_data.bin";

class Writer {
 public:
  void i32(int v) {
    unsigned char b[4];
    TNVL_Text::Put_U32(b, static_cast<std::uint32_t>(v));
    bytes.append(reinterpret_cast<const char*>(b), 4);
  }
  template <typename V>
  void ints(const V& v) {
    for (int x : v) i32(x);
  }
  void matrix(const Mat3i& m) {
    for (int k = 0; k < 9; ++k) i32(m[k % 3][k / 3]);
  }
  void text(std::string_view t, std::size_t width) { bytes += TNVL_Text::fit(t, width); }

  std::string bytes;
};

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}

  bool i32(int& v) {
    if (bytes_.size() - pos_ < 4) return false;
    v = static_cast<int>(
        TNVL_Text::Get_U32(reinterpret_cast<const unsigned char*>(bytes_.data() + pos_)));
    pos_ += 4;
    return true;
  }
  template <typename V>
  bool ints(V& v) {
    for (int& x : v)
      if (!i32(x)) return false;
    return true;
  }
  bool matrix(Mat3i& m) {
    for (int k = 0; k < 9; ++k)
      if (!i32(m[k % 3][k / 3])) return false;
    return true;
  }
  // A text of the given width, held without trailing blanks.
  bool text(std::string& t, std::size_t width) {
    if (bytes_.size() - pos_ < width) return false;
    t = std::string(TNVL_Text::trim_right(std::string_view(bytes_).substr(pos_, width)));
    pos_ += width;
    return true;
  }
  bool byte(char& c) {
    if (pos_ >= bytes_.size()) return false;
    c = bytes_[pos_++];
    return true;
  }
  // A count, refused beyond its limit.
  bool count(int& c, int limit) { return i32(c) && c <= limit; }

 private:
  const std::string& bytes_;
  std::size_t pos_ = 0;
};

void put_point_operator(Writer& out, int number, const Point_Operator& op) {
  out.i32(number);
  out.text(op.Label, Op_Label_Length);
  out.text(op.Xyz, Op_Xyz_Length);
  out.matrix(op.Matrix);
}

bool get_point_operator(Reader& in, Point_Operator& op) {
  int number = 0;  // the record's own number, not compared
  return in.i32(number) && in.text(op.Label, Op_Label_Length) && in.text(op.Xyz, Op_Xyz_Length) &&
         in.matrix(op.Matrix);
}

// Each list is written with the count held before it, and as many items as
// the list holds (none for a count of 0 or less).
void put_description(Writer& out, const Description& d) {
  out.i32(d.Op_Count);
  for (const Operator& o : d.Ops) {
    out.i32(o.Point);
    out.ints(o.Trans);
    out.i32(o.Denom);
    out.i32(o.Tinv);
  }
  out.i32(d.Lat_Count);
  for (const Lattice_Vector& v : d.Lattice) {
    out.ints(v.Vec);
    out.i32(v.Denom);
  }
  out.i32(d.Site_Count);
  for (const Site& s : d.Sites) {
    out.i32(s.Pos_Count);
    out.i32(s.Mult);
    out.bytes += s.Letter;
    for (const Position& p : s.Positions) {
      out.ints(p.Frac);
      out.i32(p.Denom);
      out.matrix(p.Xyz);
      out.matrix(p.Mag);
    }
  }
}

bool get_description(Reader& in, Description& d) {
  if (!in.count(d.Op_Count, Max_Group_Operators)) return false;
  d.Ops.resize(List_Size(d.Op_Count));
  for (Operator& o : d.Ops)
    if (!(in.i32(o.Point) && in.ints(o.Trans) && in.i32(o.Denom) && in.i32(o.Tinv))) return false;
  if (!in.count(d.Lat_Count, Max_Lattice_Vectors)) return false;
  d.Lattice.resize(List_Size(d.Lat_Count));
  for (Lattice_Vector& v : d.Lattice)
    if (!(in.ints(v.Vec) && in.i32(v.Denom))) return false;
  if (!in.count(d.Site_Count, Max_Wyckoff_Sites)) return false;
  d.Sites.resize(List_Size(d.Site_Count));
  for (Site& s : d.Sites) {
    if (!(in.count(s.Pos_Count, Max_Site_Positions) && in.i32(s.Mult) && in.byte(s.Letter)))
      return false;
    s.Positions.resize(List_Size(s.Pos_Count));
    for (Position& p : s.Positions)
      if (!(in.ints(p.Frac) && in.i32(p.Denom) && in.matrix(p.Xyz) && in.matrix(p.Mag)))
        return false;
  }
  return true;
}

std::string database_bytes(const Database& db) {
  Writer out;
  out.bytes.reserve(16u << 20);  // the full database takes about 12 MB
  for (int i = 0; i < Num_Nonhex_Operators; ++i) put_point_operator(out, i + 1, db.Nonhex[i]);
  for (int i = 0; i < Num_Hex_Operators; ++i) put_point_operator(out, i + 1, db.Hex[i]);
  for (const Group& g : db.Groups) {
    out.ints(g.BNS_Parts);
    out.text(g.BNS_Number, Number_Text_Length);
    out.text(g.BNS_Symbol, Symbol_Length);
    out.ints(g.OG_Parts);
    out.text(g.OG_Number, Number_Text_Length);
    out.text(g.OG_Symbol, Symbol_Length);
    out.i32(g.Magtype);
    if (g.Magtype == 4) {
      out.matrix(g.BNSOG_Point);
      out.ints(g.BNSOG_Origin);
      out.i32(g.BNSOG_Denom);
    }
    put_description(out, g.BNS);
    if (g.Magtype == 4) put_description(out, g.OG);
  }
  return std::move(out.bytes);
}

bool read_database(const std::string& bytes, Database& db) {
  Reader in(bytes);
  for (Point_Operator& op : db.Nonhex)
    if (!get_point_operator(in, op)) return false;
  for (Point_Operator& op : db.Hex)
    if (!get_point_operator(in, op)) return false;
  for (Group& g : db.Groups) {
    if (!(in.ints(g.BNS_Parts) && in.text(g.BNS_Number, Number_Text_Length) &&
          in.text(g.BNS_Symbol, Symbol_Length) && in.ints(g.OG_Parts) &&
          in.text(g.OG_Number, Number_Text_Length) && in.text(g.OG_Symbol, Symbol_Length) &&
          in.i32(g.Magtype)))
      return false;
    if (g.Magtype == 4 &&
        !(in.matrix(g.BNSOG_Point) && in.ints(g.BNSOG_Origin) && in.i32(g.BNSOG_Denom)))
      return false;
    if (!get_description(in, g.BNS)) return false;
    if (g.Magtype == 4 && !get_description(in, g.OG)) return false;
  }
  return true;
}

}  // namespace

bool Write_Magnetic_Binary() {
  Allocate_Magnetic_Database();
  const std::string bytes = database_bytes(*Data);
  // Written under a temporary name and renamed, so that a failed write never
  // leaves a damaged file in place of a good one.
  const std::string temporary = std::string(Binary_Name) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, Binary_Name, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool Read_Magnetic_Binary() {
  std::string bytes;
  {
    std::ifstream in(Binary_Name, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return false;
  }
  // Read into new storage, so that a failed read changes nothing; what the
  // file does not hold (the UNI symbols, the OG part and transformation of
  // groups of other types) is then taken over from the database as it was.
  auto fresh = std::make_unique<Database>();
  if (!read_database(bytes, *fresh)) return false;
  if (Data) {
    for (std::size_t g = 0; g < fresh->Groups.size(); ++g) {
      Group& to = fresh->Groups[g];
      Group& from = Data->Groups[g];
      to.UNI_Symbol = std::move(from.UNI_Symbol);
      if (to.Magtype != 4) {
        to.BNSOG_Point = from.BNSOG_Point;
        to.BNSOG_Origin = from.BNSOG_Origin;
        to.BNSOG_Denom = from.BNSOG_Denom;
        to.OG = std::move(from.OG);
      }
    }
  }
  Data = std::move(fresh);
  return true;
}

}  // namespace TNVL_Magnetic_Database
