// The species-pair tables: BVEL (Morse) parameters from the BVEL table or
// derived from the soft bond-valence parameters, bond-valence d0 and b, and
// the user lines that stand in for missing pairs or override them.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bonds/bvs_services_detail.h"
#include "text/string_tools.h"

namespace TNVL_BVS_Energy_Calc {

namespace {

namespace PT = TNVL_BVS_Parameter_Tables;
using TNVL_Math::Matrix;

// Fills the global species-pair tables from internal parameter lists and from user text lines.
// Each set-up call replaces its tables with n by n defaults, loads the internal lists, walks the
// cations against the anions and releases the lists at the end of a completed walk. User lines
// come in twice: during the walk, when the internal list lacks an entry, and after it, so that
// they override what the walk stored. Species numbers count from 1 with the cations first, and
// failures travel through the shared error state, which ends the walk.
template <typename T>
void Make_Table(Matrix<T>& table, int n, T value) {
  table = Matrix<T>(n, n, value);
}

// Entry (p, q) and its mirror, species numbers from 1.
template <typename T>
void Store(Matrix<T>& table, int p, int q, T value) {
  // Both orders are stored because readers differ: the listing asks for (cation, anion), while the
  // map and energy terms ask for (mobile ion, atom), where the mobile ion may be either kind.
  table(p - 1, q - 1) = value;
  table(q - 1, p - 1) = value;
}

// The words of a user line, at most `slots` of them, each cut to `width`.
template <std::size_t Slots>
int User_Words(std::string_view line, std::array<std::string, Slots>& words, std::size_t width) {
  int count = 0;
  TNVL_String_Tools::Split_Words(line, words, count);
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) words[k] = TNVL_Text::cut(words[k], width);
  return count;
}

// The species pair (lo, hi) of the two codes of a user line; false with the
// error when a code is no species or both are anions.
bool User_Pair(const BVS_Atom_List_Type& A, std::string_view w1, std::string_view w2, int& lo, int& hi) {
  const int i = detail::Find_Species(A, w1), j = detail::Find_Species(A, w2);
  if (i == 0 || j == 0) {
    Set_BVS_Error("The given Cation or Anion cannot be found in the atom list");
    return false;
  }
  // The codes may come in either order. As cations have the lower numbers, the smaller one must be
  // a cation: with two cations, species 3 and 1 give the pair (1, 3), while 3 and 4 are refused as
  // two anions. Two cations pass this test.
  lo = std::min(i, j);
  hi = std::max(i, j);
  if (lo > A.N_Cations) {
    Set_BVS_Error("One of the given cations is not found in the atom list");
    return false;
  }
  return true;
}

// Limits a caller's count to the lines really present, so that loops over it cannot run past the
// span; a negative count gives no passes at all.
int Lines_Given(int count, std::span<const std::string> lines) {
  return std::min<int>(count, static_cast<int>(lines.size()));
}

// The soft path's parameters of a pair that the soft table lacks, from the
// first soft line that names both codes and holds three numbers after the
// anion code: R0, b, Nc.
bool Soft_Line_Values(std::span<const std::string> lines, int count, std::string_view cation,
                      std::string_view anion, float& r0, float& b, float& nc) {
  // Both codes are looked for as plain text within the line, so trailing blanks must go first or a
  // padded code would not match. The numbers are read from the first blank after the anion code:
  // in "LI+1 O-2 1.2 0.5 4.0" the search for "O-2" lands on column 5, and the reader then takes
  // 1.2, 0.5 and 4.0.
  const std::string_view c = TNVL_Text::trim_right(cation), a = TNVL_Text::trim_right(anion);
  for (int l = 0; l < Lines_Given(count, lines); ++l) {
    const std::string& line = lines[static_cast<std::size_t>(l)];
    if (line.find(c) == std::string::npos) continue;
    const std::size_t at = line.find(a);
    if (at == std::string::npos) continue;
    const std::string rest = TNVL_Text::fit(TNVL_Text::adjust_left(line.substr(at)), 80);
    const std::size_t blank = rest.find(' ');
    TNVL_Format::List_Reader reader(std::string_view(rest).substr(blank == std::string::npos ? rest.size() : blank));
    std::array<float, 3> v{};
    bool ok = true;
    for (float& x : v) ok = ok && reader.next(x) == TNVL_Format::List_Reader::Status::Ok;
    // A line without three readable numbers is passed over and the search goes on. The outputs are
    // assigned only after all three are read, so a failed search leaves the caller's values as
    // they were.
    if (!ok) continue;
    r0 = v[0];
    b = v[1];
    nc = v[2];
    return true;
  }
  return false;
}

// Applies the user BVEL lines where the set-up needs them; false when the
// error state is set afterwards (the set-up then stops).
bool Apply_User_BVEL(const BVS_Atom_List_Type& A, int n, std::span<const std::string> lines) {
  // The result comes from the shared error flag, so an error that was already set before the call
  // also gives false.
  Set_User_BVEL_Pairs(A, n, lines);
  return !BVS_Error_Flag;
}

bool Apply_User_BVS(const BVS_Atom_List_Type& A, int n, std::span<const std::string> lines) {
  if (n > 0) Set_User_BVS_Parameters(A, n, lines);
  return !BVS_Error_Flag;
}

// Writes one pair's full set to seven tables at once, so that its numbers and its reference always
// come from one source. The six floats have the same type, so the compiler will not notice swapped
// arguments: keep the order Nc, R0, cutoff, D0, Rmin, alpha.
void Copy_BVEL(int c, int a, float nc, float r0, float cutoff, float d0, float rmin, float alpha, int reference) {
  Store(BVEL_Nc_Table, c, a, nc);
  Store(BVEL_R0_Table, c, a, r0);
  Store(BVEL_Cutoff_Table, c, a, cutoff);
  Store(BVEL_D0_Table, c, a, d0);
  Store(BVEL_Rmin_Table, c, a, rmin);
  Store(BVEL_Alpha_Table, c, a, alpha);
  Store(Pair_Reference_Table, c, a, reference);
}

// Expects a species number from 1 to N_Species and does not check it.
const std::string& Code_Of(const BVS_Atom_List_Type& A, int p) { return A.Species[static_cast<std::size_t>(p - 1)]; }

// The plain path: oxide pairs of the BVEL table. False when it stopped on
// an error.
bool Plain_BVEL(const BVS_Atom_List_Type& A, std::optional<int> n_user, std::span<const std::string> lines) {
  PT::Set_BVEL_Table();
  for (int c = 1; c <= A.N_Cations; ++c) {
    const int k = PT::Find_Ion_Record(PT::BVEL_Table, Code_Of(A, c));
    // Record numbers count from 1 and 0 means not found. Without user lines an unknown cation is
    // an error; with them, the lines are applied and the walk moves on to the next cation.
    if (k == 0) {
      if (!n_user) {
        Set_BVS_Error(" Cation not found on the internal list: " + detail::Code4(Code_Of(A, c)));
        return false;
      }
      if (!Apply_User_BVEL(A, *n_user, lines)) return false;
      continue;
    }
    const auto& rec = PT::BVEL_Table[static_cast<std::size_t>(k - 1)];
    for (int a = A.N_Cations + 1; a <= A.N_Species; ++a) {
      // The plain table holds one parameter set per cation, valid for a single anion, so a pair
      // with any other anion can only come from the user lines.
      if (detail::Code4(Code_Of(A, a)) == BVEL_Anion_Code) {
        Copy_BVEL(c, a, rec.Nc, rec.R0, rec.Cutoff, rec.D0, rec.Rmin, rec.Alpha, rec.Reference);
      } else if (!n_user) {
        Set_BVS_Error(" Anion not found on the internal list: " + detail::Code4(Code_Of(A, a)));
        return false;
      } else if (!Apply_User_BVEL(A, *n_user, lines)) {
        return false;
      }
    }
  }
  PT::Remove_BVEL_Table();
  return true;
}

// The soft path: Morse parameters derived from the soft bond-valence
// parameters and the ion's oxidation state, principal quantum number and
// block. False when it stopped on an error.
bool Soft_BVEL(const BVS_Atom_List_Type& A, std::optional<int> n_user, std::span<const std::string> lines,
               std::optional<int> n_soft) {
  PT::Set_Atomic_Properties_Table();
  PT::Set_Soft_BVS_Table();
  for (int c = 1; c <= A.N_Cations; ++c) {
    const std::string& cation = Code_Of(A, c);
    const int s = PT::Find_Ion_Record(PT::Soft_BVS_Table, cation);
    const int p = PT::Find_Ion_Record(PT::Atomic_Properties_Table, cation);
    // Both records are needed: the soft table gives R0, b and Nc, and the properties table gives
    // the oxidation state, quantum number and block used in the formulas below.
    if (s == 0 || p == 0) {
      if (!n_user) {
        Set_BVS_Error(" Cation not found on the internal list: " + detail::Code4(cation));
        return false;
      }
      if (!Apply_User_BVEL(A, *n_user, lines)) return false;
      continue;
    }
    const auto& soft = PT::Soft_BVS_Table[static_cast<std::size_t>(s - 1)];
    const auto& ion = PT::Atomic_Properties_Table[static_cast<std::size_t>(p - 1)];
    for (int a = A.N_Cations + 1; a <= A.N_Species; ++a) {
      const int k = PT::Find_Anion_Column(Code_Of(A, a));
      if (k == 0) {
        if (!n_user) {
          Set_BVS_Error(" Anion not found on the internal list: " + detail::Code4(Code_Of(A, a)));
          return false;
        }
        if (!Apply_User_BVEL(A, *n_user, lines)) return false;
        continue;
      }
      const std::size_t col = static_cast<std::size_t>(k - 1);
      const std::string anion(Internal_Anion_Codes[col].Text());
      float r0 = soft.R0[col], b = soft.B0[col], nc = soft.Nc[col];
      // An R0 and b that add up to practically nothing mark a pair the soft table does not hold.
      // The soft lines are then tried first, if their count was given, next the user BVEL lines,
      // and otherwise the set-up stops with an error.
      if (r0 + b < 1.0e-5f) {
        if (n_soft) {
          if (!Soft_Line_Values(lines, *n_soft, cation, anion, r0, b, nc)) {
            Set_BVS_Error(" In the user-provided bond-Valence parameters there's no pair: " +
                          std::string(TNVL_Text::trim_right(cation)) + "-" + anion);
            return false;
          }
        } else if (n_user) {
          if (!Apply_User_BVEL(A, *n_user, lines)) return false;
          continue;
        } else {
          Set_BVS_Error(" Bond-Valence parameters not found for pair: " +
                        std::string(TNVL_Text::trim_right(cation)) + "-" + anion);
          return false;
        }
      }
      // A missing coordination number falls back to 6, which also keeps the division v / nc below
      // from blowing up.
      if (nc < 0.1f) nc = 6.0f;
      const float v = static_cast<float>(ion.Oxidation_State);
      const float n = static_cast<float>(ion.Principal_Quantum_Number);
      // With R0 = 1.2, b = 0.5, v = 1 and Nc = 4 this is 1.102 + 0.5 * ln 4 = 1.795. The logarithm
      // needs a positive oxidation state.
      const float rmin = 0.9185f * r0 - b * std::log(v / nc);
      // The two forms differ by the factor v / 2, so they agree for v = 2. Continuing with rmin =
      // 1.795 and n = 2, the first gives 3.6 / 7.18 = 0.50 and the second 3.6 / 3.59 = 1.00.
      const float d0 = ion.Block <= 1 ? 14.4f * b * b * v * v / (2.0f * rmin * n)
                                      : 14.4f * b * b * v / (n * rmin);
      // The cutoff is raised to at least 4.5, so a table value of 4.0 becomes 4.5 while 6.0 stays.
      // Alpha is the inverse of b: 0.5 gives 2.
      Copy_BVEL(c, a, nc, r0, std::max(soft.Cutoff[col], 4.5f), d0, rmin, 1.0f / b, soft.Reference[col]);
    }
  }
  PT::Remove_Soft_BVS_Table();
  PT::Remove_Atomic_Properties_Table();
  return true;
}

}  // namespace

// An absent Soft_Option means the plain path. User_Lines serves two purposes: N_User_Lines reads
// it as complete BVEL lines, and N_Soft_Lines as R0, b, Nc lines for pairs missing from the soft
// table. With no species the call sets the error and leaves the existing tables alone.
void Set_BVEL_Pair_Tables(const BVS_Atom_List_Type& A, std::optional<int> N_User_Lines,
                          std::span<const std::string> User_Lines, std::optional<bool> Soft_Option,
                          std::optional<int> N_Soft_Lines) {
  if (A.N_Species <= 0) {
    Set_BVS_Error(" The number of different species is zero, tables cannot be set");
    return;
  }
  const int n = A.N_Species;
  Make_Table(BVEL_Nc_Table, n, 0.0f);
  Make_Table(BVEL_R0_Table, n, 0.0f);
  Make_Table(BVEL_Cutoff_Table, n, 0.0f);
  Make_Table(BVEL_D0_Table, n, 0.0f);
  Make_Table(BVEL_Rmin_Table, n, 0.0f);
  Make_Table(BVEL_Alpha_Table, n, 0.0f);
  Make_Table(Pair_Reference_Table, n, 0);
  const bool done = Soft_Option.value_or(false) ? Soft_BVEL(A, N_User_Lines, User_Lines, N_Soft_Lines)
                                                : Plain_BVEL(A, N_User_Lines, User_Lines);
  // User lines applied during the walk may since have been overwritten by table values of later
  // cations, so they are written once more. A walk that stopped on an error skips this.
  if (done && N_User_Lines) Set_User_BVEL_Pairs(A, *N_User_Lines, User_Lines);
}

// Takes the lines in order, so a later line for the same pair wins, and blank lines are skipped.
// Each line is fully checked before anything of it is stored, but the first bad line ends the call
// and the lines before it stay applied.
void Set_User_BVEL_Pairs(const BVS_Atom_List_Type& A, int N_User_Lines, std::span<const std::string> User_Lines) {
  for (int l = 0; l < Lines_Given(N_User_Lines, User_Lines); ++l) {
    std::array<std::string, 9> w;
    const int count = User_Words(User_Lines[static_cast<std::size_t>(l)], w, 12);
    if (count == 0) continue;
    constexpr std::string_view missing = "Cation-Anion {Nc,R0,Cutoff,D0,Rmin,alpha} parameters must be provided";
    // Eight words are two codes and six numbers; a ninth word is accepted and ignored.
    if (count < 8) {
      Set_BVS_Error(missing);
      return;
    }
    int lo = 0, hi = 0;
    if (!User_Pair(A, w[0], w[1], lo, hi)) return;
    std::array<float, 6> v{};
    bool numbers = true;
    for (std::size_t k = 0; numbers && k < v.size(); ++k) numbers = detail::Read_Number(w[k + 2], v[k]);
    if (!numbers) {
      Set_BVS_Error(missing);
      return;
    }
    // This function can be called without the set-up having run for this species list, so the
    // table sizes are checked before storing. The larger number hi is enough, as lo is never above
    // it.
    if (!detail::Tables_Fit(hi, {BVEL_Nc_Table.rows(), BVEL_R0_Table.rows(), BVEL_Cutoff_Table.rows(),
                                 BVEL_D0_Table.rows(), BVEL_Rmin_Table.rows(), BVEL_Alpha_Table.rows(),
                                 Pair_Reference_Table.rows()}))
      return;
    // Reference 0 replaces the number of a literature source, because the values no longer come
    // from the internal table.
    Copy_BVEL(lo, hi, v[0], v[1], v[2], v[3], v[4], v[5], 0);
  }
}

// Prefers the soft table when asked, but decides cation by cation: one that is missing there falls
// back to the plain table, and only one missing from both needs user lines. The pair tables are
// therefore a mix of both sources in general, with the reference number stored per pair.
void Set_BVS_Pair_Tables(const BVS_Atom_List_Type& A, std::optional<int> N_User_Lines,
                         std::span<const std::string> User_Lines, bool Soft_Option) {
  if (A.N_Species <= 0) {
    Set_BVS_Error(" The number of different species is zero, tables cannot be set");
    return;
  }
  const int n = A.N_Species;
  Make_Table(BVS_D0_Table, n, 0.0f);
  // The default b of 0.37 is what a pair ends up with when it is known only from a user line that
  // gives D0 alone.
  Make_Table(BVS_B_Table, n, 0.37f);
  Make_Table(Pair_Reference_Table, n, 0);
  PT::Set_BVS_Table();
  if (Soft_Option) PT::Set_Soft_BVS_Table();

  for (int c = 1; c <= A.N_Cations; ++c) {
    const std::string& cation = Code_Of(A, c);
    const int s = Soft_Option ? PT::Find_Ion_Record(PT::Soft_BVS_Table, cation) : 0;
    // The plain table is searched only when the soft one gave nothing, so past the next test
    // exactly one of s and k is positive and tells which table to read.
    const int k = s == 0 ? PT::Find_Ion_Record(PT::BVS_Table, cation) : 0;
    if (s == 0 && k == 0) {
      if (!N_User_Lines) {
        Set_BVS_Error(" Cation not found on the internal list: " + detail::Code4(cation));
        return;
      }
      if (!Apply_User_BVS(A, *N_User_Lines, User_Lines)) return;
      continue;
    }
    for (int a = A.N_Cations + 1; a <= A.N_Species; ++a) {
      const int column = PT::Find_Anion_Column(Code_Of(A, a));
      if (column == 0) {
        // An anion without a column ends the set-up even when user lines are given, unlike in the
        // BVEL paths.
        Set_BVS_Error(" Anion not found on the internal list: " + detail::Code4(Code_Of(A, a)));
        return;
      }
      const std::size_t col = static_cast<std::size_t>(column - 1);
      if (s > 0) {
        const auto& rec = PT::Soft_BVS_Table[static_cast<std::size_t>(s - 1)];
        Store(BVS_D0_Table, c, a, rec.R0[col]);
        Store(BVS_B_Table, c, a, rec.B0[col]);
        Store(Pair_Reference_Table, c, a, rec.Reference[col]);
      } else {
        const auto& rec = PT::BVS_Table[static_cast<std::size_t>(k - 1)];
        Store(BVS_D0_Table, c, a, rec.D0[col]);
        Store(BVS_B_Table, c, a, rec.B0[col]);
        Store(Pair_Reference_Table, c, a, rec.Reference[col]);
      }
    }
  }
  PT::Remove_BVS_Table();
  if (Soft_Option) PT::Remove_Soft_BVS_Table();
  // The user's lines win over every table value, whatever the cation order.
  if (N_User_Lines) Apply_User_BVS(A, *N_User_Lines, User_Lines);
}

// A line is two codes, D0 and an optional b. With three words only D0 changes: a pair with table
// values 1.6 and 0.40 and a user D0 of 1.7 ends as 1.7 and 0.40. The first bad line sets the error
// and ends the call, leaving earlier lines applied.
void Set_User_BVS_Parameters(const BVS_Atom_List_Type& A, int N_Lines, std::span<const std::string> Lines) {
  for (int l = 0; l < Lines_Given(N_Lines, Lines); ++l) {
    std::array<std::string, 5> w;
    const int count = User_Words(Lines[static_cast<std::size_t>(l)], w, 10);
    if (count == 0) continue;
    constexpr std::string_view missing = "Cation-Anion D0,b parameters must be provided";
    if (count < 3) {
      Set_BVS_Error(missing);
      return;
    }
    int lo = 0, hi = 0;
    if (!User_Pair(A, w[0], w[1], lo, hi)) return;
    float d0 = 0.0f, b = 0.0f;
    // The fourth word is read only when present, so a line without b is not rejected for an empty
    // word.
    if (!detail::Read_Number(w[2], d0) || (count >= 4 && !detail::Read_Number(w[3], b))) {
      Set_BVS_Error(missing);
      return;
    }
    if (!detail::Tables_Fit(hi, {BVS_D0_Table.rows(), BVS_B_Table.rows(), Pair_Reference_Table.rows()})) return;
    Store(BVS_D0_Table, lo, hi, d0);
    if (count >= 4) Store(BVS_B_Table, lo, hi, b);
    Store(Pair_Reference_Table, lo, hi, 0);
  }
}

}  // namespace TNVL_BVS_Energy_Calc
