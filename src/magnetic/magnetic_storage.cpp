// Storage of the magnetic database, its allocation, the error state and the
// accessors.
#include "magnetic/magnetic_storage.h"

#include "text/fixed_text.h"

namespace TNVL_Magnetic_Database {

namespace Storage {

// Holds the single magnetic database record and answers queries about it by 1-based numbers. The
// reader allocates the database, fills the records through Data directly and sets the error state
// here when a statement fails. A public accessor turns its group number into a record through
// Find_Group, picks a description where one applies, then walks down to site, position or operator
// through helpers that pass a null pointer along. A missing database or an index out of range thus
// ends as 0, a blank or an empty text instead of an invalid access.
std::unique_ptr<Database> Data;

// The test of Data comes first, since the groups exist only inside the allocated database. Group 1
// is Groups[0]. The pointer stays valid until the database is deallocated.
const Group* Find_Group(int g) {
  if (!Data || g < 1 || g > Num_Magnetic_Groups) return nullptr;
  return &Data->Groups[static_cast<std::size_t>(g - 1)];
}

void Set_Magnetic_Database_Error(std::string_view message) {
  Magnetic_Database_Error_Flag = true;
  // The cut comes before the trim, so blanks that the cut leaves at the end are dropped too. The
  // result is a copy, so the caller's text may be temporary.
  Magnetic_Database_Error_Message =
      std::string(TNVL_Text::trim_right(message.substr(0, Magnetic_Message_Length)));
}

}  // namespace Storage

using namespace Storage;

// Clears the error state alone; records already loaded stay as they are.
void Reset_Magnetic_Database_Error() {
  Magnetic_Database_Error_Flag = false;
  Magnetic_Database_Error_Message.clear();
}

bool Magnetic_Database_Allocated() { return Data != nullptr; }

void Allocate_Magnetic_Database() {
  // An existing database is kept, so a second read starts from the old records, and null values in
  // the text leave those old values in place.
  if (!Data) Data = std::make_unique<Database>();
}

// Texts handed out by the accessors are views into the records and must not be used after this.
void Deallocate_Magnetic_Database() { Data.reset(); }

// Allocation alone is not enough: a read that fails midway leaves the database allocated with
// Complete false, and the accessors still answer from what was stored.
bool Magnetic_Database_Complete() { return Data && Data->Complete; }

// ---- accessors ------------------------------------------------------------------

namespace {

template <typename T>
const T* item(const std::vector<T>& list, int k) {
  // The bound is the list's real size, not the count kept beside it, which may be negative. With 3
  // entries, k = 3 gives list[2], while 0 and 4 give nullptr. Testing k >= 1 first keeps a
  // negative k from becoming a huge unsigned index.
  return k >= 1 && static_cast<std::size_t>(k) <= list.size() ? &list[static_cast<std::size_t>(k - 1)]
                                                               : nullptr;
}

// Row i, column k. The text reader fills matrices column by column, so the sixth number read lands
// in m[2][1] and is found here as i = 3, k = 2.
int element(const Mat3i& m, int i, int k) {
  return i >= 1 && i <= 3 && k >= 1 && k <= 3 ? m[i - 1][k - 1] : 0;
}

template <typename V>
int component(const V& v, int i) {
  // The limit follows the container: index 3 is valid for the three OG parts but gives 0 for the
  // two BNS parts.
  return i >= 1 && static_cast<std::size_t>(i) <= v.size() ? v[static_cast<std::size_t>(i - 1)] : 0;
}

const Point_Operator* point_operator(bool hexagonal, int i) {
  if (!Data) return nullptr;
  // The two tables differ in length, so the limit must be that of the table indexed below.
  const int n = hexagonal ? Num_Hex_Operators : Num_Nonhex_Operators;
  if (i < 1 || i > n) return nullptr;
  return hexagonal ? &Data->Hex[static_cast<std::size_t>(i - 1)]
                   : &Data->Nonhex[static_cast<std::size_t>(i - 1)];
}

// Takes a pointer so that a missing record can be told from a present one; the view returned does
// not own its characters.
std::string_view text_of(const std::string* text) { return text ? std::string_view(*text) : std::string_view(); }

const Description* bns(int g) {
  const Group* grp = Find_Group(g);
  return grp ? &grp->BNS : nullptr;
}

const Description* og(int g) {
  const Group* grp = Find_Group(g);
  return grp ? &grp->OG : nullptr;
}

// The description whose counts the shared accessors give.
const Description* shared(int g) {
  const Group* grp = Find_Group(g);
  if (!grp) return nullptr;
  // The reader fills OG for Magtype 4 alone; for another type the BNS description is the one that
  // was read.
  return grp->Magtype == 4 ? &grp->OG : &grp->BNS;
}

const Site* site(const Description* d, int s) { return d ? item(d->Sites, s) : nullptr; }

// Position m is checked against the list of site s itself, as sites differ in their number of
// positions.
const Position* position(const Description* d, int m, int s) {
  const Site* st = site(d, s);
  return st ? item(st->Positions, m) : nullptr;
}

const Operator* op(const Description* d, int j) { return d ? item(d->Ops, j) : nullptr; }

const Lattice_Vector* vec(const Description* d, int v) { return d ? item(d->Lattice, v) : nullptr; }

// Counts come back as read. A count of -2 is returned as -2 although its list is empty, so a loop
// from 1 to the count does nothing.
int op_count_of(const Description* d) { return d ? d->Op_Count : 0; }
int lat_count_of(const Description* d) { return d ? d->Lat_Count : 0; }
int site_count_of(const Description* d) { return d ? d->Site_Count : 0; }
int pos_count_of(const Description* d, int s) {
  const Site* st = site(d, s);
  return st ? st->Pos_Count : 0;
}
int mult_of(const Description* d, int s) {
  const Site* st = site(d, s);
  return st ? st->Mult : 0;
}
char letter_of(const Description* d, int s) {
  const Site* st = site(d, s);
  return st ? st->Letter : ' ';
}
int lat_vec_of(const Description* d, int i, int v) {
  const Lattice_Vector* x = vec(d, v);
  return x ? component(x->Vec, i) : 0;
}
// A result of 0 can mean a missing vector, so check it before dividing.
int lat_denom_of(const Description* d, int v) {
  const Lattice_Vector* x = vec(d, v);
  return x ? x->Denom : 0;
}
int op_point_of(const Description* d, int j) {
  const Operator* x = op(d, j);
  return x ? x->Point : 0;
}
// Component i of operator j, a numerator: Trans {0, 1, 0} with Denom 2 gives 1 for i = 2, meaning
// 1/2.
int op_trans_of(const Description* d, int i, int j) {
  const Operator* x = op(d, j);
  return x ? component(x->Trans, i) : 0;
}
int op_denom_of(const Description* d, int j) {
  const Operator* x = op(d, j);
  return x ? x->Denom : 0;
}
// 0 marks a missing operator or a value not set, distinct from the -1 of time reversal.
int op_tinv_of(const Description* d, int j) {
  const Operator* x = op(d, j);
  return x ? x->Tinv : 0;
}
int frac_of(const Description* d, int i, int m, int s) {
  const Position* p = position(d, m, s);
  return p ? component(p->Frac, i) : 0;
}
int denom_of(const Description* d, int m, int s) {
  const Position* p = position(d, m, s);
  return p ? p->Denom : 0;
}
int xyz_of(const Description* d, int i, int k, int m, int s) {
  const Position* p = position(d, m, s);
  return p ? element(p->Xyz, i, k) : 0;
}
int mag_of(const Description* d, int i, int k, int m, int s) {
  const Position* p = position(d, m, s);
  return p ? element(p->Mag, i, k) : 0;
}

}  // namespace

std::string_view nonhex_op_label(int i) {
  const Point_Operator* p = point_operator(false, i);
  return text_of(p ? &p->Label : nullptr);
}
std::string_view nonhex_op_xyz(int i) {
  const Point_Operator* p = point_operator(false, i);
  return text_of(p ? &p->Xyz : nullptr);
}
int nonhex_op_matrix(int r, int c, int i) {
  const Point_Operator* p = point_operator(false, i);
  return p ? element(p->Matrix, r, c) : 0;
}
std::string_view hex_op_label(int i) {
  const Point_Operator* p = point_operator(true, i);
  return text_of(p ? &p->Label : nullptr);
}
std::string_view hex_op_xyz(int i) {
  const Point_Operator* p = point_operator(true, i);
  return text_of(p ? &p->Xyz : nullptr);
}
int hex_op_matrix(int r, int c, int i) {
  const Point_Operator* p = point_operator(true, i);
  return p ? element(p->Matrix, r, c) : 0;
}

std::string_view bns_number(int g) {
  const Group* grp = Find_Group(g);
  return text_of(grp ? &grp->BNS_Number : nullptr);
}
int bns_number_parts(int k, int g) {
  const Group* grp = Find_Group(g);
  return grp ? component(grp->BNS_Parts, k) : 0;
}
std::string_view bns_symbol(int g) {
  const Group* grp = Find_Group(g);
  return text_of(grp ? &grp->BNS_Symbol : nullptr);
}
std::string_view og_number(int g) {
  const Group* grp = Find_Group(g);
  return text_of(grp ? &grp->OG_Number : nullptr);
}
int og_number_parts(int k, int g) {
  const Group* grp = Find_Group(g);
  return grp ? component(grp->OG_Parts, k) : 0;
}
std::string_view og_symbol(int g) {
  const Group* grp = Find_Group(g);
  return text_of(grp ? &grp->OG_Symbol : nullptr);
}
std::string_view uni_symbol(int g) {
  const Group* grp = Find_Group(g);
  return text_of(grp ? &grp->UNI_Symbol : nullptr);
}
int magtype(int g) {
  const Group* grp = Find_Group(g);
  return grp ? grp->Magtype : 0;
}
// Read for Magtype 4 alone; in a freshly allocated database the other types keep a zero matrix,
// origin and denominator.
int bnsog_point_op(int i, int k, int g) {
  const Group* grp = Find_Group(g);
  return grp ? element(grp->BNSOG_Point, i, k) : 0;
}
int bnsog_origin(int i, int g) {
  const Group* grp = Find_Group(g);
  return grp ? component(grp->BNSOG_Origin, i) : 0;
}
int bnsog_origin_denom(int g) {
  const Group* grp = Find_Group(g);
  return grp ? grp->BNSOG_Denom : 0;
}

// For Magtype 4 this equals og_op_count, otherwise bns_op_count.
int op_count(int g) { return op_count_of(shared(g)); }
int wsite_count(int g) { return site_count_of(shared(g)); }
int wsite_pos_count(int s, int g) { return pos_count_of(shared(g), s); }
int wsite_mult(int s, int g) { return mult_of(shared(g), s); }
char wsite_letter(int s, int g) { return letter_of(shared(g), s); }

int bns_op_count(int g) { return op_count_of(bns(g)); }
int bns_lat_count(int g) { return lat_count_of(bns(g)); }
int bns_wsite_count(int g) { return site_count_of(bns(g)); }
int bns_wsite_pos_count(int s, int g) { return pos_count_of(bns(g), s); }
int bns_wsite_mult(int s, int g) { return mult_of(bns(g), s); }
char bns_wsite_letter(int s, int g) { return letter_of(bns(g), s); }
int bns_lat_vec(int i, int v, int g) { return lat_vec_of(bns(g), i, v); }
int bns_lat_denom(int v, int g) { return lat_denom_of(bns(g), v); }
int bns_op_point(int j, int g) { return op_point_of(bns(g), j); }
int bns_op_trans(int i, int j, int g) { return op_trans_of(bns(g), i, j); }
int bns_op_trans_denom(int j, int g) { return op_denom_of(bns(g), j); }
int bns_op_tinv(int j, int g) { return op_tinv_of(bns(g), j); }
int bns_wsite_frac(int i, int m, int s, int g) { return frac_of(bns(g), i, m, s); }
int bns_wsite_denom(int m, int s, int g) { return denom_of(bns(g), m, s); }
int bns_wsite_xyz(int i, int k, int m, int s, int g) { return xyz_of(bns(g), i, k, m, s); }
int bns_wsite_mag(int i, int k, int m, int s, int g) { return mag_of(bns(g), i, k, m, s); }

// In a fresh database the OG accessors give 0 or a blank for groups not of Magtype 4, whose OG
// lists stay empty.
int og_op_count(int g) { return op_count_of(og(g)); }
int og_lat_count(int g) { return lat_count_of(og(g)); }
int og_wsite_count(int g) { return site_count_of(og(g)); }
int og_wsite_pos_count(int s, int g) { return pos_count_of(og(g), s); }
int og_wsite_mult(int s, int g) { return mult_of(og(g), s); }
char og_wsite_letter(int s, int g) { return letter_of(og(g), s); }
int og_lat_vec(int i, int v, int g) { return lat_vec_of(og(g), i, v); }
int og_lat_denom(int v, int g) { return lat_denom_of(og(g), v); }
int og_op_point(int j, int g) { return op_point_of(og(g), j); }
int og_op_trans(int i, int j, int g) { return op_trans_of(og(g), i, j); }
int og_op_trans_denom(int j, int g) { return op_denom_of(og(g), j); }
int og_op_tinv(int j, int g) { return op_tinv_of(og(g), j); }
int og_wsite_frac(int i, int m, int s, int g) { return frac_of(og(g), i, m, s); }
int og_wsite_denom(int m, int s, int g) { return denom_of(og(g), m, s); }
int og_wsite_xyz(int i, int k, int m, int s, int g) { return xyz_of(og(g), i, k, m, s); }
int og_wsite_mag(int i, int k, int m, int s, int g) { return mag_of(og(g), i, k, m, s); }

}  // namespace TNVL_Magnetic_Database
