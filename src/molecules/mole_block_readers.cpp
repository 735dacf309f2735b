// Readers of the MOLE and MOLEX blocks of a molecule, from lines held in
// memory or from a stream, and of the ATOM block of free atoms.
//
// A block: the header "MOLE[X] N_Atoms Name Type"; for MOLEX the position
// line "Xc Yc Zc Phi Theta Chi TypeAngles TypeThermal", the line of the six
// codes of centre and angles, and, as TypeThermal names them, the T, L and S
// tensor lines each followed by its codes line; then one line per atom,
// "label type c1 c2 c3 [N1 [N2 [N3 [Biso [Occ]]]]] [VARY]", a VARY line
// followed by the codes of c1 c2 c3 [Biso Occ].
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "molecules/molecules_detail.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_Molecular_Crystals {

namespace {

using TNVL_String_Tools::GETNUM;
using TNVL_String_Tools::Split_Words;
using TNVL_String_Tools::String_Tools_Error_Flag;
using TNVL_String_Tools::To_Lower_Case;
using TNVL_String_Tools::To_Upper_Case;

// The molecule readers read a line in 150 characters, the free-atom reader
// in 80, after its leading blanks (and the molecule readers without its
// comment). A line they read that is longer is refused, not read cut; a line
// only looked at for its first word, or passed over as a comment, is not.
constexpr std::size_t Molecule_Line_Width = 150;
constexpr std::size_t Free_Atom_Line_Width = 80;

// Atoms a header may announce. A count beyond it could only come from a
// damaged file, and would size every per-atom array for it.
constexpr int Max_Molecule_Atoms = 100000;

// The line left-adjusted, without trailing blanks (nor a CR).
std::string Prepared(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  return std::string(TNVL_Text::trim(raw));
}

std::string Without_Comment(const std::string& line) {
  return std::string(TNVL_Text::trim_right(std::string_view(line).substr(0, line.find('!'))));
}

bool Starts_With_Upper(std::string_view line, std::string_view key) {
  return To_Upper_Case(line.substr(0, key.size())) == key;
}

// The numbers of a text (GETNUM with room for ten); false when an item is
// not a number or there are more than ten.
bool Numbers(std::string_view text, std::array<float, 10>& r, std::array<int, 10>& j, int& n) {
  GETNUM(text, r, j, n);
  return !String_Tools_Error_Flag;
}

// Lines first..last of an array: Next gives the line after the last one
// taken; `current` is the index of the last line taken, its line number.
struct Array_Source {
  std::span<const std::string> lines;
  int current;
  int last;
  bool Next(std::string& line) {
    if (current >= last) return false;
    ++current;
    line = Prepared(lines[static_cast<std::size_t>(current - 1)]);
    return true;
  }
  int Lines_Left() const { return last - current; }
  int Line_Number() const { return current; }
};

// The next lines of a stream, numbered from its position on entry.
struct Stream_Source {
  std::istream& in;
  int taken = 0;
  bool Next(std::string& line) {
    std::string raw;
    if (!std::getline(in, raw)) return false;
    ++taken;
    line = Prepared(raw);
    return true;
  }
  int Lines_Left() const { return std::numeric_limits<int>::max(); }
  int Line_Number() const { return taken; }
};

// The block grammar over either source. The file form differs in its
// messages and brings Z-matrix torsions into (-180, 180].
template <typename Source>
class Block_Reader {
 public:
  Block_Reader(Source& source, Molecule_Type& m, bool file_form)
      : src_(source), m_(m), file_(file_form) {}

  void Read() {
    Reset_Molecular_Crystals_Error();
    Init_Molecule_Type(m_);
    std::string line;
    do {
      if (!src_.Next(line)) return Fail(file_ ? "Molecule not found in file! " : "Not found Molecule");
    } while (!Starts_With_Upper(line, "MOLE"));
    const bool molex = Starts_With_Upper(line, "MOLEX");
    line = Without_Comment(line);
    if (!Within_Width(line) || !Header(line)) return;
    if (molex && !Placement()) return;
    m_.Has_Connectivity = true;
    for (int i = 1; i <= m_.N_Atoms; ++i)
      if (!Atom(i)) return;
  }

 private:
  void Fail(std::string_view message) { Set_Molecular_Crystals_Error(message); }
  void Fail_Named(std::string_view message) {
    Set_Molecular_Crystals_Error(std::string(message) + m_.Molecule_Name);
  }

  // False, with the error, for a line (its comment removed) that does not
  // fit the reader's width.
  bool Within_Width(const std::string& line) {
    if (line.size() <= Molecule_Line_Width) return true;
    Fail(TNVL_String_Tools::Long_Line_Message(src_.Line_Number(), Molecule_Line_Width));
    return false;
  }

  // The next line that is neither a comment nor blank, its comment removed.
  // False when the lines run out (no error set) or the line is too long
  // (error set).
  bool Next_Data(std::string& line) {
    do {
      if (!src_.Next(line)) return false;
    } while (line.empty() || line[0] == '!');
    line = Without_Comment(line);
    return Within_Width(line);
  }
  // The next data line, holding exactly `count` numbers.
  bool Number_Line(int count, std::array<float, 10>& r) {
    std::string line;
    if (!Next_Data(line)) {
      if (!Molecular_Crystals_Error_Flag) Fail("Error reading Molecule information! ");
      return false;
    }
    int n = 0;
    return Numbers(line, r, ints_, n) && n == count;
  }

  bool Header(const std::string& line) {
    std::array<std::string, 10> w;
    int nw = 0;
    Split_Words(line, w, nw);
    if (String_Tools_Error_Flag || nw != 4) {
      Fail(file_ ? "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file! "
                 : "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! ");
      return false;
    }
    int n = 0;
    if (!TNVL_Format::Read_List(w[1], n) || n <= 0 || n > Max_Molecule_Atoms) {
      Fail("Error reading the number of atoms in a molecule: " + line);
      return false;
    }
    if (n > src_.Lines_Left()) {  // the block cannot hold its atoms
      Fail("Error reading Molecule information! ");
      return false;
    }
    Init_Molecule_Type(m_, n);
    m_.Molecule_Name = std::string(TNVL_Text::trim_right(TNVL_Text::cut(w[2], Molecule_Header_Name_Length)));
    const char kind = To_Upper_Case(w[3].substr(0, 1)).c_str()[0];
    if (kind != 'C' && kind != 'F' && kind != 'S' && kind != 'Z') {
      Fail("Coordinates Type for Molecule Unknown! ");
      return false;
    }
    m_.Coordinates_Type = std::string(1, kind);
    return true;
  }

  bool Placement() {
    std::string line;
    if (!Next_Data(line)) {
      if (!Molecular_Crystals_Error_Flag) Fail("Error reading Molecule information! ");
      return false;
    }
    const std::string_view position_message = "Error reading the position and angles of the molecule: ";
    std::array<std::string, 10> w;
    int nw = 0;
    Split_Words(line, w, nw);
    bool ok = !String_Tools_Error_Flag && nw == 8;
    int n = 0;
    ok = ok && Numbers(w[0] + ' ' + w[1] + ' ' + w[2], reals_, ints_, n) && n == 3;
    if (ok) m_.Centre = {reals_[0], reals_[1], reals_[2]};
    ok = ok && Numbers(w[3] + ' ' + w[4] + ' ' + w[5], reals_, ints_, n) && n == 3;
    if (!ok) {
      Fail_Named(position_message);
      return false;
    }
    m_.Orient_Angles = {reals_[0], reals_[1], reals_[2]};
    m_.Angles_Type = To_Upper_Case(TNVL_Text::trim(w[6]).substr(0, 1));
    // A "-" stands for a tensor not given.
    std::string flags = To_Upper_Case(TNVL_Text::trim(w[7]).substr(0, 3));
    for (char& c : flags)
      if (c == '-') c = ' ';
    m_.TLS_Flags = std::string(TNVL_Text::trim_right(flags));

    if (!Number_Line(6, reals_)) {
      if (!Molecular_Crystals_Error_Flag) Fail_Named(position_message);
      return false;
    }
    for (int k = 0; k < 3; ++k) {
      m_.Centre_Mult[k] = reals_[k];
      m_.Orient_Mult[k] = reals_[k + 3];
    }
    m_.In_Crystal = true;
    if (m_.Angles_Type != "E") m_.Angles_Type = "P";
    m_.Orient_Matrix = Get_Orient_Matrix(m_.Angles_Type, m_.Orient_Angles[0], m_.Orient_Angles[1],
                                         m_.Orient_Angles[2]);
    m_.Has_Orient_Matrix = true;

    const std::string& tls = m_.TLS_Flags;
    if (detail::Char_At(tls, 0) == 'T' &&
        (!Tensor6_Line(m_.T_Tensor, "Error reading the tensor T of the molecule: ") ||
         !Tensor6_Line(m_.T_Mult, "Error reading the codes of tensor T of the molecule: ")))
      return false;
    if (detail::Char_At(tls, 1) == 'L' &&
        (!Tensor6_Line(m_.L_Tensor, "Error reading the tensor L of the molecule: ") ||
         !Tensor6_Line(m_.L_Mult, "Error reading the codes of the tensor L of the molecule: ")))
      return false;
    if (detail::Char_At(tls, 2) == 'S' &&
        (!Tensor9_Line(m_.S_Tensor, "Error reading the tensor S of the molecule: ") ||
         !Tensor9_Line(m_.S_Mult, "Error reading the code of tensor S of the molecule: ")))
      return false;
    return true;
  }

  bool Tensor6_Line(Tensor6& t, std::string_view message) {
    if (!Number_Line(6, reals_)) {
      if (!Molecular_Crystals_Error_Flag) Fail_Named(message);
      return false;
    }
    std::copy_n(reals_.begin(), t.size(), t.begin());
    return true;
  }
  bool Tensor9_Line(Mat3& s, std::string_view message) {
    if (!Number_Line(9, reals_)) {
      if (!Molecular_Crystals_Error_Flag) Fail_Named(message);
      return false;
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s[i][j] = reals_[3 * i + j];
    return true;
  }

  bool Atom(int i) {
    const std::string_view atoms_message = "Error reading the atoms in the molecule: ";
    const std::size_t a = static_cast<std::size_t>(i - 1);
    std::string line;
    if (!Next_Data(line)) {
      if (!Molecular_Crystals_Error_Flag) Fail("Error reading Molecule information! ");
      return false;
    }
    // A block that runs short must not take the next block as its atoms.
    if (Starts_With_Upper(line, "MOLE") || To_Lower_Case(line.substr(0, 6)) == "phase_") {
      Fail_Named(atoms_message);
      return false;
    }
    // Label, type, up to eight numbers and VARY.
    std::array<std::string, 12> w;
    int nw = 0;
    Split_Words(line, w, nw);
    if (String_Tools_Error_Flag) {
      Fail_Named(atoms_message);
      return false;
    }
    m_.Atom_Label[a] = nw >= 1 ? TNVL_Text::cut(w[0], Atom_Label_Length) : std::string();
    m_.Atom_Symbol[a] = nw >= 2 ? TNVL_Text::cut(w[1], Atom_Symbol_Length) : std::string();
    int last_number = nw;  // one past the last word read as a number
    bool vary = false;
    if (nw >= 3 && To_Upper_Case(w[static_cast<std::size_t>(nw - 1)].substr(0, 4)) == "VARY") {
      if (nw == 3) {
        Fail("Error reading Molecule information (II)! ");
        return false;
      }
      vary = true;
      --last_number;
    }
    std::string numbers;
    for (int k = 2; k < last_number; ++k) numbers += w[static_cast<std::size_t>(k)] + ' ';
    int n = 0;
    if (!Numbers(numbers, reals_, ints_, n) || n > 8) {
      Fail_Named(atoms_message);
      return false;
    }
    const auto r = [this, n](int k) { return k <= n ? reals_[static_cast<std::size_t>(k - 1)] : 0.0f; };
    const auto j = [this, n](int k) { return k <= n ? ints_[static_cast<std::size_t>(k - 1)] : 0; };
    m_.Atom_Coor[a] = {r(1), r(2), r(3)};
    if (file_ && m_.Coordinates_Type == "Z") {
      float& torsion = m_.Atom_Coor[a][2];
      if (torsion > 180.0f)
        torsion -= 360.0f;
      else if (torsion < -180.0f)
        torsion += 360.0f;
    }
    m_.Atom_Biso[a] = n >= 7 ? r(7) : 0.5f;
    m_.Atom_Occ[a] = n >= 8 ? r(8) : 1.0f;
    const Vec3i conn{j(4), j(5), j(6)};
    m_.Atom_Conn[a] = conn;
    bool wrong = false;
    for (int c : conn) wrong = wrong || c < 0 || c >= i;
    wrong = wrong || (i == 3 && (conn[0] == 0 || conn[1] == 0)) ||
            (i >= 4 && (conn[0] == 0 || conn[1] == 0 || conn[2] == 0));
    if (m_.Coordinates_Type == "Z") {
      if (wrong) {
        Fail("The Z-matrix connectivity is wrong: " + line);
        return false;
      }
      if (i == 2 && conn == Vec3i{0, 0, 0}) m_.Atom_Conn[a][0] = 1;
    } else if (wrong) {
      m_.Has_Connectivity = false;
    }

    if (!vary) return true;
    const std::string_view codes_message = "Error reading the refinement codes of atoms in the molecule: ";
    std::string codes;
    int nc = 0;
    if (!Next_Data(codes)) {
      if (!Molecular_Crystals_Error_Flag) Fail_Named(codes_message);
      return false;
    }
    if (!Numbers(codes, reals_, ints_, nc) || (nc != 3 && nc != 5)) {
      Fail_Named(codes_message);
      return false;
    }
    m_.Atom_Coor_Mult[a] = {reals_[0], reals_[1], reals_[2]};
    if (nc == 5) {
      m_.Atom_Biso_Mult[a] = reals_[3];
      m_.Atom_Occ_Mult[a] = reals_[4];
    }
    return true;
  }

  Source& src_;
  Molecule_Type& m_;
  bool file_;
  std::array<float, 10> reals_{};
  std::array<int, 10> ints_{};
};

}  // namespace

void Read_Molecule_Lines(std::span<const std::string> lines, int& first, int last,
                         Molecule_Type& molecule) {
  const int end = std::min(last, static_cast<int>(lines.size()));
  Array_Source source{lines, std::max(first, 1) - 1, end};
  Block_Reader<Array_Source>(source, molecule, false).Read();
  if (source.current >= first) first = source.current;
}

void Read_Molecule_File(std::istream& in, Molecule_Type& molecule) {
  Stream_Source source{in};
  Block_Reader<Stream_Source>(source, molecule, true).Read();
}

void Read_Free_Atoms(std::istream& in, std::span<Atom_Type> atoms, int& count) {
  Reset_Molecular_Crystals_Error();
  count = 0;
  std::string raw, line;
  int taken = 0;  // lines read, numbered from the stream's position on entry
  auto next = [&]() {
    if (!std::getline(in, raw)) return false;
    ++taken;
    line = Prepared(raw);
    return true;
  };
  // False, with the error, for a line that does not fit the reader's width.
  auto within_width = [&]() {
    if (line.size() <= Free_Atom_Line_Width) return true;
    Set_Molecular_Crystals_Error(TNVL_String_Tools::Long_Line_Message(taken, Free_Atom_Line_Width));
    return false;
  };
  do {
    if (!next()) return Set_Molecular_Crystals_Error("Atoms Information not found in file! ");
  } while (!Starts_With_Upper(line, "ATOM"));
  if (!within_width()) return;
  std::array<float, 5> r{};
  std::array<int, 5> j{};
  int n = 0;
  TNVL_String_Tools::Cut_First_Word(line);
  GETNUM(line, r, j, n);
  if (String_Tools_Error_Flag || n != 1 || j[0] < 0)
    return Set_Molecular_Crystals_Error("Number of Free atoms not found in file! ");
  if (j[0] > static_cast<int>(atoms.size()))
    return Set_Molecular_Crystals_Error("Too many free atoms for the array given ");
  count = j[0];
  for (int i = 0; i < count; ++i) {
    if (!next()) return Set_Molecular_Crystals_Error("Free atoms Information was incomplete ");
    if (!within_width()) return;
    Atom_Type& atom = atoms[static_cast<std::size_t>(i)];
    std::string word;
    TNVL_String_Tools::Cut_First_Word(line, nullptr, &word);
    atom.Label = TNVL_Text::cut(word, 6);
    TNVL_String_Tools::Cut_First_Word(line, nullptr, &word);
    atom.Chem_Symbol = std::string(TNVL_Text::trim_right(TNVL_Text::cut(word, 2)));
    line = To_Upper_Case(line);
    const std::size_t vary = line.find("VARY");
    if (vary != std::string::npos) line.erase(vary);
    GETNUM(line, r, j, n);  // numbers beyond the fifth are ignored
    atom.X() = n >= 3 ? Vec3{r[0], r[1], r[2]} : Vec3{0, 0, 0};
    atom.Biso = n >= 4 ? r[3] : 0.0f;
    atom.Occ = n >= 5 ? r[4] : 1.0f;
    if (vary == std::string::npos) continue;
    do {
      if (!next()) return Set_Molecular_Crystals_Error("Error reading the refinement codes of free atoms ");
    } while (!line.empty() && line[0] == '!');
    if (!within_width()) return;
    GETNUM(line, r, j, n);
    if (String_Tools_Error_Flag || (n != 3 && n != 5))
      return Set_Molecular_Crystals_Error("Error reading the refinement codes of free atoms  ");
    atom.X_Mult() = {r[0], r[1], r[2]};
    if (n == 5) {
      atom.Biso_Mult() = r[3];
      atom.Occ_Mult() = r[4];
    }
  }
}

}  // namespace TNVL_Molecular_Crystals
