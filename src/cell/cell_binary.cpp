// Binary form of a cell record: one sequential unformatted record of 298
// bytes framed by its length (a 4-byte integer) before and after, reals as
// little-endian IEEE singles and matrices column by column, whatever the
// byte order of the machine.
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>

#include "cell/crystal_metrics.h"
#include "text/binary_words.h"
#include "text/fixed_text.h"

namespace TNVL_Crystal_Metrics {

namespace {

constexpr std::size_t Payload = Cell_Binary_Record_Length;
static_assert(Payload == 6 * 12 + 6 * 36 + 2 * 4 + 2, "cell record layout");

using TNVL_Text::Get_U32;
using TNVL_Text::Put_U32;

class Writer {
 public:
  explicit Writer(unsigned char* p) : p_(p) {}
  void put(float x) {
    Put_U32(p_, std::bit_cast<std::uint32_t>(x));
    p_ += 4;
  }
  void put(const Vec3& v) {
    for (float x : v) put(x);
  }
  void put(const Mat3& m) {  // column by column
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) put(m[i][j]);
  }
  void operator()(const auto& field) { put(field); }
  void put_text(const std::string& text, std::size_t n) {
    const std::string t = TNVL_Text::fit(text, n);
    std::memcpy(p_, t.data(), n);
    p_ += n;
  }

 private:
  unsigned char* p_;
};

class Reader {
 public:
  explicit Reader(const unsigned char* p) : p_(p) {}
  void get(float& x) {
    x = std::bit_cast<float>(Get_U32(p_));
    p_ += 4;
  }
  void get(Vec3& v) {
    for (float& x : v) get(x);
  }
  void get(Mat3& m) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) get(m[i][j]);
  }
  void operator()(auto& field) { get(field); }
  std::string get_text(std::size_t n) {
    std::string t(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return t;
  }

 private:
  const unsigned char* p_;
};

// The numeric fields in record order, handed one by one to a Writer or a
// Reader; the 2-character CarType follows them.
template <typename C, typename IO>
void Numeric_Fields(C& cell, IO& io) {
  io(cell.Lengths);
  io(cell.Angles);
  io(cell.Lengths_Std);
  io(cell.Angles_Std);
  io(cell.Rec_Lengths);
  io(cell.Rec_Angles);
  io(cell.GD);
  io(cell.GR);
  io(cell.Cr_Orth_cel);
  io(cell.Orth_Cr_cel);
  io(cell.BL_M);
  io(cell.BL_Minv);
  io(cell.Volume);
  io(cell.Rec_Volume);
}

}  // namespace

void Write_Cell_Binary(const Cell_Type& Cell, std::ostream& out) {
  unsigned char buf[4 + Payload + 4];
  Put_U32(buf, static_cast<std::uint32_t>(Payload));
  Writer w(buf + 4);
  Numeric_Fields(Cell, w);
  w.put_text(Cell.CarType, 2);
  Put_U32(buf + 4 + Payload, static_cast<std::uint32_t>(Payload));
  out.write(reinterpret_cast<const char*>(buf), sizeof buf);
}

void Read_Cell_Binary(Cell_Type& Cell, std::istream& in, bool& Ok) {
  // The whole record is read before any field changes, so a short or
  // malformed record leaves the cell as it was.
  Ok = false;
  unsigned char buf[4 + Payload + 4];
  in.read(reinterpret_cast<char*>(buf), sizeof buf);
  if (in.gcount() != static_cast<std::streamsize>(sizeof buf)) return;
  if (Get_U32(buf) != Payload || Get_U32(buf + 4 + Payload) != Payload) return;

  Cell_Type c = Cell;  // Aux_Ints and Volume_Std are not in the record
  Reader r(buf + 4);
  Numeric_Fields(c, r);
  // A one-letter code written elsewhere ("A ") names the same frame as its
  // two-letter form.
  c.CarType = Canonical_CarType(r.get_text(2));
  Cell = c;
  Ok = true;
}

}  // namespace TNVL_Crystal_Metrics
