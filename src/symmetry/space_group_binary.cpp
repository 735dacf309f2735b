// Binary form of a space group: sequential unformatted records framed by
// their length (a 4-byte little-endian integer before and after), integers
// and reals little-endian 32-bit whatever the byte order of the machine,
// logicals -1 or 0 (read by their lowest bit), texts blank-padded.
//
// The reader checks each record's length against the layout and each count
// against the record's capacity before it sizes anything by it, and fills a
// new record that replaces the caller's only once the whole form was read.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "symmetry/space_group_reports.h"
#include "text/binary_words.h"
#include "text/fixed_text.h"

namespace TNVL_Crystallographic_Symmetry {

namespace {

using TNVL_Text::Get_U32;
using TNVL_Text::Put_U32;

// Record lengths of the layout.
constexpr std::size_t Head_Fixed_Bytes = 327;  // record 1 without its centring vectors
constexpr std::size_t Vector_Bytes = 12;
constexpr std::size_t Operator_Bytes = 48;
constexpr std::size_t Asym_Unit_Bytes = 24;
constexpr std::size_t Count_Bytes = 4;
constexpr std::size_t Point_Bytes = Wyckoff_Point_Length;
constexpr int Max_Stored_Ops_Per_Lattice_Point = 48;

// The fields of one record, packed in order.
class Record_Out {
 public:
  void put(int v) { word(static_cast<std::uint32_t>(v)); }
  void put(float v) { word(std::bit_cast<std::uint32_t>(v)); }
  void put(bool v) { word(v ? 0xFFFFFFFFu : 0u); }
  void put(const Vec3& v) {
    for (float x : v) put(x);
  }
  void put(const std::string& text, std::size_t n) {
    const std::string t = TNVL_Text::fit(text, n);
    bytes_.insert(bytes_.end(), t.begin(), t.end());
  }
  // Writes the record with its length before and after, and starts anew.
  void write(std::ostream& out) {
    unsigned char length[4];
    Put_U32(length, static_cast<std::uint32_t>(bytes_.size()));
    out.write(reinterpret_cast<const char*>(length), 4);
    out.write(reinterpret_cast<const char*>(bytes_.data()),
              static_cast<std::streamsize>(bytes_.size()));
    out.write(reinterpret_cast<const char*>(length), 4);
    bytes_.clear();
  }

 private:
  void word(std::uint32_t u) {
    unsigned char w[4];
    Put_U32(w, u);
    bytes_.insert(bytes_.end(), w, w + 4);
  }
  std::vector<unsigned char> bytes_;
};

// The fields of one record read back, in order. The caller has checked the
// record's length against the fields it takes.
class Record_In {
 public:
  // Reads the next record when its length lies in [least, most]; false, with
  // nothing kept, when the record is missing, cut, of another length or its
  // two length words differ.
  bool read(std::istream& in, std::size_t least, std::size_t most) {
    unsigned char length[4];
    if (!in.read(reinterpret_cast<char*>(length), 4)) return false;
    const std::uint32_t n = Get_U32(length);
    if (n < least || n > most) return false;
    bytes_.resize(n);
    if (n > 0 && !in.read(reinterpret_cast<char*>(bytes_.data()), n)) return false;
    if (!in.read(reinterpret_cast<char*>(length), 4) || Get_U32(length) != n) return false;
    pos_ = 0;
    return true;
  }
  bool read(std::istream& in, std::size_t exact) { return read(in, exact, exact); }
  std::size_t size() const { return bytes_.size(); }

  void get(int& v) { v = static_cast<int>(word()); }
  void get(float& v) { v = std::bit_cast<float>(word()); }
  void get(bool& v) { v = (word() & 1u) != 0; }
  void get(Vec3& v) {
    for (float& x : v) get(x);
  }
  void get(std::string& text, std::size_t n) {
    text = std::string(
        TNVL_Text::trim_right(std::string_view(reinterpret_cast<const char*>(&bytes_[pos_]), n)));
    pos_ += n;
  }

 private:
  std::uint32_t word() {
    const std::uint32_t u = Get_U32(&bytes_[pos_]);
    pos_ += 4;
    return u;
  }
  std::vector<unsigned char> bytes_;
  std::size_t pos_ = 0;
};

// Fields of record 1 before the centring vectors, and after them, for a
// Record_Out (const group) or a Record_In; the counts that size the records
// that follow are passed apart, as the writer stores them.
template <typename G, typename IO, typename Count>
void Head_Fields(G& g, IO& io, Count& lattice_points) {
  io(g.Group_Number);
  io(g.HM_Symbol, SG_HM_Symbol_Length);
  io(g.Hall_Symbol, SG_Hall_Symbol_Length);
  io(g.Crystal_System, SG_Crystal_System_Length);
  io(g.Laue_Class, SG_Laue_Class_Length);
  io(g.Point_Group, SG_Point_Group_Length);
  io(g.Setting_Choice, SG_Setting_Choice_Length);
  io(g.Setting_Type, SG_Setting_Type_Length);
  io(g.Hexagonal_Axes);
  io(g.Lattice_Letter, std::size_t{1});
  io(g.Lattice_Symbol, SG_Lattice_Symbol_Length);
  io(lattice_points);
}

template <typename G, typename IO, typename Count>
void Tail_Fields(G& g, IO& io, Count& multiplicity) {
  io(g.Centring_Text, SG_Centring_Text_Length);
  io(g.Centric_Text, SG_Centric_Text_Length);
  io(g.Centric_Code);
  io(g.Centre_Of_Symmetry);
  io(g.Num_Reduced_Ops);
  io(multiplicity);
  io(g.Num_Generators);
}

}  // namespace

void Write_SpaceGroup_Binary(const Space_Group_Type& group, std::ostream& out) {
  Record_Out r;
  auto io = [&r](const auto& field, auto... width) { r.put(field, width...); };
  // Counts as the reader accepts them, so that whatever is written reads back.
  const int n = std::clamp(group.Num_Lattice_Points, 0, Max_Lattice_Points);
  const int m =
      std::clamp(group.Multiplicity, 0, Max_Stored_Ops_Per_Lattice_Point * std::max(n, 1));
  Head_Fields(group, io, n);
  for (int k = 0; k < n; ++k)
    r.put(k < static_cast<int>(group.Centring_Vectors.size()) ? group.Centring_Vectors[k] : Vec3{});
  Tail_Fields(group, io, m);
  r.write(out);

  for (int k = 0; k < m; ++k) {
    const bool held = k < static_cast<int>(group.Sym_Ops.size());
    const Sym_Oper_Type op = held ? group.Sym_Ops[k] : Sym_Oper_Type{};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) r.put(op.Rotation[i][j]);
    r.put(op.Translation);
    r.write(out);
    r.put(k < static_cast<int>(group.Sym_Op_Texts.size()) ? group.Sym_Op_Texts[k] : std::string(),
          Operator_Text_Length);
    r.write(out);
  }

  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 3; ++i) r.put(group.Asym_Unit[i][side]);
  r.write(out);

  const Wyckoff_Type& w = group.Wyckoff_Info;
  const int orbits = std::clamp(w.Num_Orbits, 0, Max_Wyckoff_Orbits);
  r.put(orbits);
  r.write(out);
  for (int o = 0; o < orbits; ++o) {
    const Wyckoff_Orbit_Type& orbit = w.Orbits[o];
    const int points = std::clamp(orbit.Num_Points, 0, Max_Wyckoff_Points);
    r.put(points);
    r.write(out);
    r.put(orbit.Representative, Wyckoff_Point_Length);
    r.write(out);
    for (int p = 0; p < points; ++p) {
      r.put(orbit.Points[p], Wyckoff_Point_Length);
      r.write(out);
    }
  }
}

void Read_Binary_SpaceGroup(Space_Group_Type& group, std::istream& in, bool& ok) {
  ok = false;
  Record_In r;
  auto io = [&r](auto& field, auto... width) { r.get(field, width...); };
  Space_Group_Type g;

  const std::size_t most_head = Head_Fixed_Bytes + Vector_Bytes * Max_Lattice_Points;
  if (!r.read(in, Head_Fixed_Bytes, most_head)) return;
  if ((r.size() - Head_Fixed_Bytes) % Vector_Bytes != 0) return;
  Head_Fields(g, io, g.Num_Lattice_Points);
  const int n = g.Num_Lattice_Points;
  if (n < 0 || static_cast<std::size_t>(n) != (r.size() - Head_Fixed_Bytes) / Vector_Bytes) return;
  g.Centring_Vectors.resize(static_cast<std::size_t>(n));
  for (Vec3& v : g.Centring_Vectors) r.get(v);
  Tail_Fields(g, io, g.Multiplicity);
  if (g.Multiplicity < 0 || g.Multiplicity > Max_Stored_Ops_Per_Lattice_Point * std::max(n, 1))
    return;

  g.Sym_Ops.resize(static_cast<std::size_t>(g.Multiplicity));
  g.Sym_Op_Texts.resize(static_cast<std::size_t>(g.Multiplicity));
  for (int k = 0; k < g.Multiplicity; ++k) {
    if (!r.read(in, Operator_Bytes)) return;
    Sym_Oper_Type& op = g.Sym_Ops[k];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) r.get(op.Rotation[i][j]);
    r.get(op.Translation);
    if (!r.read(in, Operator_Text_Length)) return;
    r.get(g.Sym_Op_Texts[k], Operator_Text_Length);
  }

  if (!r.read(in, Asym_Unit_Bytes)) return;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 3; ++i) r.get(g.Asym_Unit[i][side]);

  Wyckoff_Type& w = g.Wyckoff_Info;
  if (!r.read(in, Count_Bytes)) return;
  r.get(w.Num_Orbits);
  if (w.Num_Orbits < 0 || w.Num_Orbits > Max_Wyckoff_Orbits) return;
  for (int o = 0; o < w.Num_Orbits; ++o) {
    Wyckoff_Orbit_Type& orbit = w.Orbits[o];
    if (!r.read(in, Count_Bytes)) return;
    r.get(orbit.Num_Points);
    if (orbit.Num_Points < 0 || orbit.Num_Points > Max_Wyckoff_Points) return;
    if (!r.read(in, Point_Bytes)) return;
    r.get(orbit.Representative, Point_Bytes);
    for (int p = 0; p < orbit.Num_Points; ++p) {
      if (!r.read(in, Point_Bytes)) return;
      r.get(orbit.Points[p], Point_Bytes);
    }
    orbit.Multiplicity = n * orbit.Num_Points;
  }
  group = std::move(g);
  ok = true;
}

}  // namespace TNVL_Crystallographic_Symmetry
