// Binary storage of atom lists as sequential unformatted records: a count
// record, then one 639-byte record per atom. Every record is framed by its
// length as a 4-byte little-endian integer before and after; integers and
// reals are little-endian 32-bit values, logicals -1 or 0 (read by their
// lowest bit), texts blank-padded to their declared bytes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>

#include "atoms/atom_typedef.h"
#include "text/binary_words.h"
#include "text/fixed_text.h"

namespace TNVL_Atom_TypeDef {

namespace {

constexpr std::size_t Count_Bytes = 4;

using TNVL_Text::Get_U32;
using TNVL_Text::Put_U32;

// Fields placed one after the other into a record.
class Packer {
 public:
  explicit Packer(unsigned char* p) : p_(p) {}
  void operator()(int v) { word(static_cast<std::uint32_t>(v)); }
  void operator()(float v) { word(std::bit_cast<std::uint32_t>(v)); }
  void operator()(bool v) { word(v ? 0xFFFFFFFFu : 0u); }
  template <typename T, std::size_t N>
  void operator()(const std::array<T, N>& a) {
    for (const T& v : a) (*this)(v);
  }
  void text(const std::string& s, std::size_t n) {
    const std::string t = TNVL_Text::fit(s, n);
    std::memcpy(p_, t.data(), n);
    p_ += n;
  }

 private:
  void word(std::uint32_t u) {
    Put_U32(p_, u);
    p_ += 4;
  }
  unsigned char* p_;
};

// Fields taken one after the other from a record.
class Unpacker {
 public:
  explicit Unpacker(const unsigned char* p) : p_(p) {}
  void operator()(int& v) { v = static_cast<int>(word()); }
  void operator()(float& v) { v = std::bit_cast<float>(word()); }
  void operator()(bool& v) { v = (word() & 1u) != 0; }
  template <typename T, std::size_t N>
  void operator()(std::array<T, N>& a) {
    for (T& v : a) (*this)(v);
  }
  void text(std::string& s, std::size_t n) {
    s = std::string(TNVL_Text::trim_right(std::string_view(reinterpret_cast<const char*>(p_), n)));
    p_ += n;
  }

 private:
  std::uint32_t word() {
    const std::uint32_t u = Get_U32(p_);
    p_ += 4;
    return u;
  }
  const unsigned char* p_;
};

// The stored fields of an atom in record order, for a Packer or an Unpacker.
template <typename A, typename IO>
void Stored_Fields(A& a, IO& io) {
  io.text(a.Label, Label_Length);
  io.text(a.Chem_Symbol, Chem_Symbol_Length);
  io.text(a.Form_Symbol, Form_Symbol_Length);
  io(a.Active);
  io(a.Z);
  io(a.Mult);
  io(a.Position);
  io(a.Position_Std);
  io(a.Position_Multiplier);
  io(a.Position_Codes);
  io(a.Occ);
  io(a.Occ_Std);
  io(a.Occ_Multiplier);
  io(a.Occ_Code);
  io(a.Biso);
  io(a.Biso_Std);
  io(a.Biso_Multiplier);
  io(a.Biso_Code);
  io.text(a.Aniso_Kind, Aniso_Kind_Length);
  io.text(a.Thermal_Type, Thermal_Type_Length);
  io(a.Aniso);
  io(a.Aniso_Std);
  io(a.Ueq);
  io(a.Aniso_Multiplier);
  io(a.Aniso_Codes);
  io(a.Charge);
  io(a.Moment);
  io(a.Aux_Ints);
  io(a.Aux_Num);
  io(a.Aux_Reals);
  io(a.Aux_Reals_2);
  io(a.Aux_Ints_2);
  io.text(a.Info, Info_Length);
}

void Write_Record(std::ostream& out, const unsigned char* content, std::size_t n) {
  unsigned char frame[4];
  Put_U32(frame, static_cast<std::uint32_t>(n));
  out.write(reinterpret_cast<const char*>(frame), 4);
  out.write(reinterpret_cast<const char*>(content), static_cast<std::streamsize>(n));
  out.write(reinterpret_cast<const char*>(frame), 4);
}

// Reads one whole record and keeps its first `need` bytes: false when the
// record is missing, holds fewer bytes, is cut short or its two lengths
// differ. The bytes beyond `need` are passed over.
bool Read_Record(std::istream& in, unsigned char* content, std::size_t need) {
  unsigned char frame[4];
  if (!in.read(reinterpret_cast<char*>(frame), 4)) return false;
  const std::uint32_t length = Get_U32(frame);
  if (length > 0x7FFFFFFFu || length < need) return false;
  if (!in.read(reinterpret_cast<char*>(content), static_cast<std::streamsize>(need))) return false;
  const std::streamsize rest = static_cast<std::streamsize>(length - need);
  if (rest > 0) {
    in.ignore(rest);
    if (in.gcount() != rest) return false;
  }
  if (!in.read(reinterpret_cast<char*>(frame), 4)) return false;
  return Get_U32(frame) == length;
}

}  // namespace

void Write_Atom_List_Binary(const Atom_List_Type& Atom_List, std::ostream& Unit) {
  const int held = Atoms_Held(Atom_List);
  // A count beyond the atoms held is written as the records that follow.
  const int count = std::min(Atom_List.N_Atoms, held);
  unsigned char buf[Atom_Binary_Record_Length];
  Put_U32(buf, static_cast<std::uint32_t>(count));
  Write_Record(Unit, buf, Count_Bytes);
  for (int i = 0; i < held; ++i) {
    Packer p(buf);
    Stored_Fields(Atom_List.Atoms[i], p);
    Write_Record(Unit, buf, Atom_Binary_Record_Length);
  }
}

void Read_Atom_List_Binary(Atom_List_Type& Atom_List, std::istream& Unit, bool& Ok) {
  Ok = true;
  unsigned char buf[Atom_Binary_Record_Length];
  if (!Read_Record(Unit, buf, Count_Bytes)) {
    Ok = false;
    return;
  }
  const int n = static_cast<int>(Get_U32(buf));
  Atom_List.N_Atoms = n;
  if (n == 0) return;

  // A count beyond the limit is refused before anything is allocated; below
  // it the atoms are held as their records arrive, so that a count the
  // stream does not back takes no more memory than the records read.
  Deallocate_Atom_List(Atom_List);
  const auto refuse = [&] {
    Deallocate_Atom_List(Atom_List);
    Atom_List.N_Atoms = 0;
    Ok = false;
  };
  if (n > Max_Binary_Atoms) return refuse();
  try {
    for (int i = 0; i < n; ++i) {
      if (!Read_Record(Unit, buf, Atom_Binary_Record_Length)) {
        Atom_List.N_Atoms = i;
        Ok = false;
        return;
      }
      Unpacker u(buf);
      Stored_Fields(Atom_List.Atoms.emplace_back(), u);
    }
  } catch (const std::bad_alloc&) {
    refuse();
  } catch (const std::length_error&) {
    refuse();
  }
}

static_assert(4 * (3 + 3 * 3 + 3 + 2 * 4 + 4 * 6 + 1 + 2 + 5 + 1 + 75) + 20 + 2 + 4 + 4 + 5 + 80 ==
                  Atom_Binary_Record_Length,
              "atom record layout");

}  // namespace TNVL_Atom_TypeDef
