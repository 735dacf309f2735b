// Read_Magnetic_Space_Group: a magnetic group stated in the lines of a TNV
// file (the SHUBNIKOV line) or of an MRV control file (a block naming a
// database group, or one giving the counts, translations and operators).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "formats/formats_detail.h"
#include "formats/magnetic_structure_files.h"
#include "math/math_3d.h"
#include "math/math_general.h"
#include "text/fixed_text.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace TNVL_IO_Formats {

namespace {

namespace Sym = TNVL_Crystallographic_Symmetry;
using TNVL_Math::Mat3i;
using TNVL_String_Tools::To_Lower_Case;
using TNVL_Text::adjust_left;
using TNVL_Text::trim;
using TNVL_Text::trim_right;

constexpr std::size_t npos = std::string::npos;

// Line i (1-based) left-adjusted; blank beyond the lines held.
std::string line_at(Lines lines, int i) {
  if (i < 1 || i > static_cast<int>(lines.size())) return {};
  return adjust_left(lines[static_cast<std::size_t>(i - 1)]);
}

// Unlike line_at this keeps the leading blanks, so error messages quote the line as it stands in
// the file.
std::string raw_line(Lines lines, int i) {
  if (i < 1 || i > static_cast<int>(lines.size())) return {};
  return std::string(trim_right(lines[static_cast<std::size_t>(i - 1)]));
}

// The text from `from` up to, not including, `to` (npos: the end), trimmed.
std::string between(std::string_view text, std::size_t from, std::size_t to = npos) {
  // A keyword that ends its line leaves nothing after it, and an end mark may stand before the
  // keyword. Both cases give an empty text here; without the second test the unsigned to - from
  // would wrap around.
  if (from >= text.size()) return {};
  if (to != npos && to <= from) return {};
  return std::string(trim(text.substr(from, to == npos ? npos : to - from)));
}

// With no blank in the text, find gives npos and substr returns the whole of it, so a single word
// needs no special case.
std::string first_word(std::string_view text) {
  const std::string t = adjust_left(text);
  return t.substr(0, t.find(' '));
}

// Returns void so that the void readers can record a message and leave in one statement, as return
// fail(...).
void fail(std::string_view message) { Set_IO_Formats_Error(message); }

// ---- TNV form -------------------------------------------------------------

void read_shubnikov_line(Lines lines, int n_ini, int n_end, Magnetic_Space_Group_Type& group,
                         std::optional<std::string_view> notation) {
  std::string line, lower;
  // The condition on line ends the search at the first line holding the keyword; later ones are
  // not looked at.
  for (int i = n_ini; i <= n_end && line.empty(); ++i) {
    const std::string l = line_at(lines, i);
    const std::string low = To_Lower_Case(l);
    if (low.find("shubnikov") != npos) {
      line = l;
      lower = low;
    }
  }
  if (line.empty()) return fail(" Error reading the keyword SHUBNIKOV: the keyword is not found! ");
  // Positions are found in the lower-case copy but applied to the original line, so the keyword
  // matches in any case while the symbol keeps its own. The 9 is the length of "shubnikov".
  const std::size_t j = lower.find("shubnikov") + 9;
  const std::size_t bang = lower.find('!', j);
  const std::size_t k = lower.find("setting:", j);
  std::string symbol, setting;
  // A "setting:" after the "!" belongs to the comment and is ignored. From "SHUBNIKOV 12 setting:
  // a,b,c;0,0,0 ! note" the symbol is "12" and the setting "a,b,c;0,0,0".
  if (k != npos && (bang == npos || k < bang)) {
    symbol = between(line, j, k);
    setting = between(line, k + 8, bang);
  } else {
    symbol = between(line, j, bang);
  }
  const bool mxyz = notation && notation->find("mx") != npos;
  Set_Shubnikov_Group(symbol, setting, group, std::nullopt, mxyz, false, true);
  if (trim_right(group.Trn_To_Standard) == "a,b,c;0,0,0") group.Standard_Setting = true;
}

// ---- database form --------------------------------------------------------

// The text after the keyword up to the first "<--" of the line, trimmed.
std::string after_keyword(std::string_view line, std::size_t k, std::size_t length) {
  return between(line, k + length, line.find("<--"));
}

// Works by position: symbol, transformation to standard, parent group and transformation from
// parent stand on four consecutive lines from n_ini. The first two are required. The last two may
// be absent, since line_at gives a blank beyond the lines held and the keyword is then just not
// found.
void read_database_block(Lines lines, int n_ini, Magnetic_Space_Group_Type& group) {
  const std::string head = line_at(lines, n_ini);
  if (head.find("Magnetic Space") == npos)
    return fail(" The Magnetic Space Group symbol is not provided in the MRV/TNV file! ");
  const std::string symbol = first_word(head);

  const std::string std_line = line_at(lines, n_ini + 1);
  const std::size_t k = std_line.find("Transform to standard:");
  if (k == npos)
    return fail(" The transformation to standard is needed even if it is: a,b,c;0,0,0 ");
  // With an arrow the setting is everything before it, blanks included; without one only the first
  // word counts, so that trailing remarks stay out. The 22 is the length of the keyword.
  const std::string setting = std_line.find("<--") != npos ? after_keyword(std_line, k, 22)
                                                           : first_word(std_line.substr(k + 22));

  std::string parent = " ";
  const std::string parent_line = line_at(lines, n_ini + 2);
  const std::size_t pk = parent_line.find("Parent space group:");
  const std::size_t b = parent_line.find("IT_number:");
  // Symbol and number are taken only together, because "IT_number:" also marks where the symbol
  // ends. The pieces are joined as "symbol number  transformation", the layout Set_Shubnikov_Group
  // takes as its parent text.
  if (pk != npos && b != npos)
    parent = between(parent_line, pk + 19, b) + " " + after_keyword(parent_line, b, 10);
  const std::string from_line = line_at(lines, n_ini + 3);
  const std::size_t fk = from_line.find("Transform from Parent:");
  if (fk != npos) parent = std::string(trim_right(parent)) + "  " + after_keyword(from_line, fk, 22);

  // A parent text of blanks only is passed on as not given rather than as an empty parent.
  const bool has_parent = !trim(parent).empty();
  Set_Shubnikov_Group(symbol, setting, group,
                      has_parent ? std::optional<std::string_view>(parent) : std::nullopt, false,
                      false, true);
}

// ---- explicit form ----------------------------------------------------------

// Everything from a "!" after column 1 on goes.
std::string without_comment(std::string text) {
  const std::size_t p = text.find('!');
  if (p != npos && p > 0) text.erase(p);
  return std::string(trim_right(text));
}

// False as soon as one of the three numbers cannot be read; components read before that have
// already been written to v.
bool read_vector(std::string_view text, Vec3& v) {
  TNVL_Format::List_Reader reader(text);
  for (float& x : v)
    if (reader.next(x) != TNVL_Format::List_Reader::Status::Ok) return false;
  return true;
}

// The C (or A) translation lines after the keyword line, searched from
// `current`; advances `current` past them.
bool read_translations(Lines lines, int& current, int n_end, std::string_view keyword,
                       bool skip_anti, std::span<Vec3> out, std::string_view missing) {
  int at = 0;
  for (int i = current; i <= n_end && at == 0; ++i) {
    const std::string l = line_at(lines, i);
    // "Anti-Centring vectors" contains "Centring vectors", so a search for the plain keyword must
    // pass over the anti-centring line or it would read the wrong block.
    if (l.find(keyword) != npos && !(skip_anti && l.find("Anti-Centring vectors") != npos)) at = i;
  }
  if (at == 0) {
    fail(missing);
    return false;
  }
  for (std::size_t c = 0; c < out.size(); ++c) {
    const int i = at + 1 + static_cast<int>(c);
    if (i > n_end || !read_vector(line_at(lines, i), out[c])) {
      fail(" Error reading the centring vectors of the MRV file: " + raw_line(lines, i));
      return false;
    }
  }
  current = at + 1 + static_cast<int>(out.size());
  return true;
}

Mat3i scaled(const Mat3i& m, int s) {
  Mat3i out = m;
  for (auto& row : out)
    for (int& x : row) x *= s;
  return out;
}

// Fills the group in stages: header and keyword lines, the four counts, tables sized from them,
// translations, the S operators listed, and last the copies generated from those. A failure leaves
// at once with the error state set, and the group may then hold the parts already read.
void read_explicit_block(Lines lines, int n_ini, int n_end, Magnetic_Space_Group_Type& g,
                         std::optional<std::string_view> notation) {
  const std::string head = line_at(lines, n_ini);
  const std::size_t m = head.find("Magnetic Space");
  if (m == npos) return fail(" The Magnetic Space Group symbol is not provided in the MRV file! ");
  const std::size_t n = head.find("number:");
  if (n != npos && n < m) {
    g.BNS_Symbol = between(head, 0, n);
    // Leaves out the three characters before "Magnetic Space", the arrow in "<--Magnetic Space".
    // The test on m keeps the unsigned subtraction from wrapping.
    g.BNS_Number = between(head, n + 7, m >= 3 ? m - 3 : m);
  } else {
    g.BNS_Symbol = between(head, 0, head.find("<--"));
  }
  if (g.BNS_Symbol.find('.') != npos) g.UNI_Symbol = g.BNS_Symbol;

  // Keyword lines up to the counts.
  int counts_line = 0;
  // The "N_Clat" line ends this loop, so keyword lines below it are not read. The counts are
  // expected on the line right after it.
  for (int i = n_ini + 1; i <= n_end && counts_line == 0; ++i) {
    const std::string l = line_at(lines, i);
    if (const std::size_t k = l.find("Transform to standard:"); k != npos) {
      g.Trn_To_Standard = between(l, k + 22, l.find("<-"));
      if (g.Trn_To_Standard == "a,b,c;0,0,0") g.Standard_Setting = true;
    }
    if (const std::size_t k = l.find("Parent Space Group:"); k != npos) {
      if (const std::size_t b = l.find("IT_number:"); b != npos) {
        g.Parent_Symbol = between(l, k + 19, b);
        int number = 0;
        // An unreadable number, or one that is not a valid parent group number, is stored as 0 and
        // is not an error.
        g.Parent_Number =
            TNVL_Format::Read_List(between(l, b + 10), number) && Detail::Is_Parent_Group_Number(number) ? number
                                                                                                        : 0;
      } else {
        g.Parent_Symbol = between(l, k + 19);
      }
    }
    if (const std::size_t k = l.find("Transform from Parent:"); k != npos)
      g.Trn_From_Parent = between(l, k + 22, l.find("<-"));
    if (l.find("N_Clat") != npos) counts_line = i + 1;
  }
  std::array<int, 4> counts{};  // S, Z, C, A
  bool counts_read = false;
  if (counts_line > 0 && counts_line <= n_end) {
    const std::string counts_text = line_at(lines, counts_line);
    TNVL_Format::List_Reader reader(counts_text);
    counts_read = true;
    for (int& c : counts)
      if (reader.next(c) != TNVL_Format::List_Reader::Status::Ok) counts_read = false;
  }
  // A blank counts line, a missing "N_Clat" line and a readable operator count of zero share one
  // message; other faults in the counts are reported below by quoting the line.
  const bool blank_counts = counts_line > 0 && line_at(lines, counts_line).empty();
  if (counts_line == 0 || blank_counts || (counts_read && counts[0] == 0))
    return fail(" The number of symmetry operators is not provided in the MRV file! ");
  const int S = counts[0], Z = counts[1], C = counts[2], A = counts[3];
  // Every announced line must stand before the end of the block.
  const long long needed = static_cast<long long>(S) + (C > 0 ? C + 1LL : 0) + (A > 0 ? A + 1LL : 0);
  // Each count within the room of the operator table first, so that their
  // product cannot overflow.
  const bool in_range = counts_read && S >= 1 && S <= Max_Magnetic_Operators && Z >= 0 && Z <= 2 &&
                        C >= 0 && C <= Max_Magnetic_Operators && A >= 0 && A <= Max_Magnetic_Operators;
  // For S=8, Z=2, C=3, A=4 the group has 8*2*(1+3+4) = 128 operators, and the block needs 8+4+5 =
  // 17 lines after the counts, each keyword line included. Z of 0 or 1 adds no inverted copies.
  const long long total = in_range ? static_cast<long long>(S) * std::max(Z, 1) * (1LL + C + A) : 0;
  if (!in_range || counts_line + needed > n_end || total > Max_Magnetic_Operators)
    return fail(" Error reading the counts line of the MRV file: " + raw_line(lines, counts_line));

  // Entry 0 stays the zero translation, so Num_Lat is C + 1 and the vectors from the file go in
  // from entry 1.
  g.Latt_Trans.assign(static_cast<std::size_t>(C) + 1, Vec3{});
  g.Num_Lat = C + 1;
  g.Num_ALat = 0;
  if (A >= 1) {
    g.ALatt_Trans.assign(static_cast<std::size_t>(A), Vec3{});
    g.Num_ALat = A;
    g.Mag_Type = 4;
  }
  g.Centred = std::max(Z, 1);
  g.Num_Ops = S;
  // Equals the total checked above. The tables get their full size here, and the steps below write
  // by index without growing them, so this product must match the number of copies generated at
  // the end.
  g.Multip = S * g.Centred * (g.Num_Lat + g.Num_ALat);
  const auto size = static_cast<std::size_t>(g.Multip);
  g.Symop_Text.assign(size, {});
  g.MSymop_Text.assign(size, {});
  g.Sym_Op.assign(size, {});
  g.MSym_Op.assign(size, {});

  int current = counts_line + 1;
  if (C >= 1 &&
      !read_translations(lines, current, n_end, "Centring vectors", true,
                         std::span<Vec3>(g.Latt_Trans).subspan(1),
                         " 'Centring vectors' line is not provided in the MRV file! "))
    return;
  // Searched from where the centring block ended, so in the file the anti-centring vectors must
  // come after the centring vectors.
  if (A >= 1 && !read_translations(lines, current, n_end, "Anti-Centring vectors", false,
                                   g.ALatt_Trans,
                                   " 'Anti-Centring vectors' line is not provided in the MRV file! "))
    return;

  // The first operator line fixes the format of all of them.
  int words = 0;
  bool u_mark = false, mx_mark = false;
  for (int i = current; i <= n_end; ++i) {
    const std::string l = line_at(lines, i);
    if (!l.empty() && l[0] == '!') continue;
    const std::string text = without_comment(l);
    std::array<std::string, 10> w;
    TNVL_String_Tools::Split_Words(text, w, words);
    // The leading word of an operator line is a label that is dropped later. Two words are label
    // and "x,y,z,time"; three add a separate moment text; four add the time inversion after that.
    if (words < 2 || words > 4) return fail(" Error in Shubnikov operator: " + text);
    u_mark = text.find_first_of("uU") != npos;
    mx_mark = text.find("mx") != npos || text.find("MX") != npos;
    break;
  }
  // A moment word without a mark is read in the u,v,w form.
  if (words >= 3 && !mx_mark) u_mark = true;
  // With two words there is no moment text to interpret, so both marks are cleared and the moment
  // matrix is worked out from the rotation and the time inversion.
  if (words == 2) u_mark = mx_mark = false;

  int k = 0;
  // Lines starting with "!" are skipped without counting towards S, so the block may run longer
  // than the S lines allowed for above; reaching n_end first is caught after the loop.
  for (int i = current; i <= n_end && k < S; ++i) {
    const std::string l = line_at(lines, i);
    if (!l.empty() && l[0] == '!') continue;
    const std::string original = raw_line(lines, i);
    const std::string bad_operator = " Error in Shubnikov operator: " + original;
    std::string rest = without_comment(l);
    TNVL_String_Tools::Cut_First_Word(rest);
    std::array<std::string, 10> w;
    int count = 0;
    TNVL_String_Tools::Split_Words(rest, w, count);
    // One word less than in the first line, since the label has been cut off. Extra words are
    // tolerated, missing ones are not.
    if (count < words - 1) return fail(bad_operator);
    std::string op_text, moment_text;
    int time = 0;
    bool time_given = true;
    if (words == 2) {
      // The last comma separates the time inversion: "x,-y,z+1/2,-1" splits into "x,-y,z+1/2" and
      // -1.
      const std::size_t comma = w[0].rfind(',');
      if (comma == npos) return fail(bad_operator);
      op_text = w[0].substr(0, comma);
      time_given = TNVL_Format::Read_List(w[0].substr(comma + 1), time);
    } else {
      op_text = w[0];
      moment_text = w[1];
      if (words == 4) time_given = TNVL_Format::Read_List(w[2], time);
    }
    if (!time_given) return fail(" Error reading the time inversion in line: " + original);

    Mat3i rot{}, mrot{};
    Vec3 tr{};
    Sym::Read_Operator_Text(op_text, 1, rot, tr);
    if (Sym::Symmetry_Error_Flag) return fail(bad_operator);
    if (!u_mark && !mx_mark) {
      // A moment is an axial vector, so its matrix is the rotation times determinant times time
      // inversion. For x,-y,z with time +1 the determinant is -1 and the moment goes to -u,v,-w.
      mrot = scaled(rot, TNVL_Math_3D::Compute_Determinant_3x3(rot) * time);
    } else {
      std::string uvw = moment_text;
      // Rewrites the mx,my,mz form as u,v,w so that one parser serves both: "mx,-my,mz" becomes "
      // u,- v, w" and, with the blanks removed, "u,-v,w".
      if (!u_mark) {
        for (char& c : uvw) {
          if (c == 'm' || c == 'M') c = ' ';
          else if (c == 'x' || c == 'X') c = 'u';
          else if (c == 'y' || c == 'Y') c = 'v';
          else if (c == 'z' || c == 'Z') c = 'w';
        }
        uvw = TNVL_String_Tools::Remove_Blanks(uvw);
      }
      int unused = 0;
      Sym::Read_Mag_Operator_Text(uvw + ",0.0", mrot, unused);
      if (Sym::Symmetry_Error_Flag) return fail(bad_operator);
    }
    int sign = 1;
    // The mx,my,mz texts are kept only if the file used them and the caller passed no notation.
    // The choice also fixes how the moment part is cut out of t: the second word, or what stands
    // between ";" and ")".
    const bool mxyz_texts = mx_mark && !notation;
    const std::string t = Sym::Get_Mag_Operator_Uvw_Text(
        rot, mrot, tr, mxyz_texts ? std::optional<bool>(true) : std::nullopt, &sign);
    if (mxyz_texts) {
      std::string r = t;
      TNVL_String_Tools::Cut_First_Word(r);
      g.MSymop_Text[k] = first_word(r);
    } else {
      const std::size_t semi = t.find(';'), close = t.find(')');
      g.MSymop_Text[k] = t.substr(semi + 1, close - semi - 1);
    }
    g.MCIF_Form = mxyz_texts;
    g.Symop_Text[k] = TNVL_Text::cut(op_text, Sym::MG_Operator_Text_Length);
    // The operators listed in the file keep their translation as read; only the copies made by add
    // are reduced to the unit range.
    g.Sym_Op[k] = {rot, tr};
    g.MSym_Op[k] = {mrot, static_cast<float>(sign)};
    ++k;
  }
  if (k < S)
    return fail(" Error reading the counts line of the MRV file: " + raw_line(lines, counts_line));

  // The inverted, centred and anti-centred copies.
  int built = S;
  // Appends one operator at index built, which starts behind the S operators read. The matrix,
  // phase and both texts are written together so that the four tables stay parallel. MCIF_Form,
  // set while reading, gives the copies the same moment notation.
  auto add = [&](const Mat3i& rot, const Vec3& tr, const Mat3i& mrot, float phas) {
    const Vec3 t = TNVL_Math_General::Reduce_To_Unit_Range(tr);
    g.Sym_Op[built] = {rot, t};
    g.MSym_Op[built] = {mrot, phas};
    g.Symop_Text[built] = Sym::Get_Operator_Text(rot, t, Sym::MG_Operator_Text_Length);
    g.MSymop_Text[built] = Sym::Convert_Xyz_To_Mxyz(Sym::Get_Operator_Text(mrot, Vec3{}), g.MCIF_Form);
    ++built;
  };
  int m_ops = S;
  if (Z == 2) {
    for (int i = 0; i < S; ++i) {
      // This reference stays valid across add because the table already has its full size and add
      // writes to a later entry.
      const Vec3& t = g.Sym_Op[i].Translation;
      // Inversion negates rotation and translation but leaves an axial moment unchanged, so the
      // moment matrix and phase are copied as they are.
      add(scaled(g.Sym_Op[i].Rotation, -1), {-t[0], -t[1], -t[2]}, g.MSym_Op[i].Rot, g.MSym_Op[i].Phas);
    }
    // From here on the first m_ops entries are the set that each translation copies. With S=8, Z=2
    // and C=1, entries 0-7 are read, 8-15 inverted and 16-31 centred.
    m_ops = 2 * S;
  }
  // Starts at 1 because entry 0 is the zero translation, which would only repeat the operators
  // already present.
  for (std::size_t c = 1; c < g.Latt_Trans.size(); ++c)
    for (int j = 0; j < m_ops; ++j) {
      Vec3 t = g.Sym_Op[j].Translation;
      for (int x = 0; x < 3; ++x) t[x] += g.Latt_Trans[c][x];
      add(g.Sym_Op[j].Rotation, t, g.MSym_Op[j].Rot, g.MSym_Op[j].Phas);
    }
  // Anti-translations are applied to the first m_ops operators, not to the centred copies, which
  // keeps the count at m_ops*(1+C+A). Each carries time reversal, so the moment matrix and the
  // phase change sign while the rotation does not.
  for (const Vec3& a : g.ALatt_Trans)
    for (int j = 0; j < m_ops; ++j) {
      Vec3 t = g.Sym_Op[j].Translation;
      for (int x = 0; x < 3; ++x) t[x] += a[x];
      add(g.Sym_Op[j].Rotation, t, scaled(g.MSym_Op[j].Rot, -1), -g.MSym_Op[j].Phas);
    }
}

}  // namespace

// Resets the group, settles which form applies and hands the lines to one of the three readers.
// The readers report through the module error state, not a return value, and this function does
// not clear that state.
void Read_Magnetic_Space_Group(Lines lines, int n_ini, int n_end, Magnetic_Space_Group_Type& group,
                               std::string_view kind, std::optional<std::string_view> notation) {
  group = Magnetic_Space_Group_Type{};
  Sym::Init_Magnetic_Space_Group(group);
  // Brings the range within the lines held, counted from 1. An empty range is no special case: the
  // searches then find nothing and report their own message.
  n_ini = std::max(n_ini, 1);
  n_end = std::min(n_end, static_cast<int>(lines.size()));

  // Eight characters are just enough for "database", the longest of the names compared.
  std::string form(trim(To_Lower_Case(TNVL_Text::cut(adjust_left(kind), 8))));
  if (form != "database") {
    bool standard = false, nonmagnetic = false;
    for (int i = n_ini; i <= n_end; ++i) {
      const std::string low = To_Lower_Case(line_at(lines, i));
      standard = standard || low.find("transform to standard:") != npos;
      nonmagnetic = nonmagnetic || low.find("<--nonmagnetic") != npos;
      // Both marks must occur in the range, on the same line or on different ones. They then
      // override whatever kind was asked for, "tnv" and unknown kinds included.
      if (standard && nonmagnetic) {
        form = "database";
        break;
      }
    }
  }
  if (form == "mrv") return read_explicit_block(lines, n_ini, n_end, group, notation);
  if (form == "tnv") return read_shubnikov_line(lines, n_ini, n_end, group, notation);
  if (form == "database") return read_database_block(lines, n_ini, group);
}

}  // namespace TNVL_IO_Formats
