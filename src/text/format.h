// Fortran-style formatted text: the one formatting layer of the library.
//
// Every report and file writer of the library lays out fixed-column records.
// The field writers below produce exactly the text of the edit descriptors
// Iw, Fw.d, Ew.d, Aw and nX; `Record` places fields at columns (Tn, TRn, TLn)
// and ends at the furthest column written. The readers convert fields of
// formatted input (Iw, Fw.d) and list-directed input.
//
// Rounding: a real is written from its exact binary value, rounded to the
// nearest decimal of the field; an exact tie goes to the even digit
// (0.125 in F5.2 is " 0.12", 0.375 is " 0.38"). A value that rounds to zero
// keeps its sign (-0.001 in F5.2 is "-0.00"). A field too narrow for its
// value is filled with asterisks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TNVL_Format {

// ---- field writers ---------------------------------------------------------

// Iw: the integer right-adjusted in w places; w = 0 gives the minimal width.
// With m > 0 (Iw.m) at least m digits are written, with leading zeros.
std::string I(long long value, int w, int m = 0);
// The same text added to the end of `out`.
void Append_I(std::string& out, long long value, int w, int m = 0);

// A count or size computed in double precision (the work a stage would
// take on), as a whole number without blanks; "more than 10^18" beyond
// what a 64-bit integer holds with room.
std::string Count(double value);

// Fw.d: fixed-point form. The leading zero of a magnitude below one is
// dropped when the field has no room for it (0.125 in F4.3 is ".125").
// NaN is written "NaN", an infinity "Inf" or "Infinity" (with "-" when
// negative), right-adjusted; asterisks when they do not fit.
std::string F(double value, int w, int d);
// The same text added to the end of `out`.
void Append_F(std::string& out, double value, int w, int d);
// The text of F(value, w, d) without its leading blanks added to the end of
// `out`: the digits as they stand in the field, or its asterisks.
void Append_F_Trimmed(std::string& out, double value, int w, int d);

// Ew.d: exponent form "0.ddddE+ee" (0.12345E+01); an exponent beyond two
// digits is written "0.dddd+eee" without the letter. d must be at least 1.
std::string E(double value, int w, int d);

// Gw.d: the general field. With r the magnitude rounded to d significant
// digits, 0.1 <= r < 10**d is written as F(w-4).(d-k) followed by 4 blanks
// (k digits before the point, 0 when r < 1); any other value as Ew.d. Zero
// is written as if its exponent were 1 ("   0.00000    " in G14.6); NaN and
// infinities as the F field writes them in w places.
std::string G(double value, int w, int d);

// Aw: the first w characters of the text, or the text right-adjusted in w
// places when it is shorter. w = 0 writes the text as it is.
std::string A(std::string_view text, int w = 0);

// nX: n blanks.
std::string X(int n);

// The list-directed (free-format) text of a real: the shortest decimal that
// reads back to the same single-precision value, with no blanks around it.
// Fixed-point when 1e-3 <= |v| < 1e8 ("1500.0", "0.025", "-2.5"), exponent
// form otherwise ("1.5E-07", "1.2345679E+08"); zero is "0.0".
std::string List_Real(float value);
// The same for a double-precision value (shortest decimal of the double).
std::string List_Real(double value);

// ---- records ---------------------------------------------------------------

// One output record built column by column. Columns are 1-based. Writing
// overwrites what stands at the position; a tab or skip moves the position
// without writing. The record ends at the furthest column written, and
// columns passed over but never written are blanks.
class Record {
 public:
  Record() = default;

  Record& T(int column);  // Tn: go to column n
  Record& TR(int n);      // TRn: move n columns right
  Record& TL(int n);      // TLn: move n columns left (not before column 1)
  Record& X(int n) { return TR(n); }  // nX

  // Writes the text at the position and moves past it.
  Record& put(std::string_view text);
  Record& operator<<(std::string_view text) { return put(text); }

  // The fields of the writers below; one written at the end of the record
  // is added to it in place.
  Record& I(long long value, int w, int m = 0);
  Record& F(double value, int w, int d);
  Record& E(double value, int w, int d) { return put(TNVL_Format::E(value, w, d)); }
  Record& G(double value, int w, int d) { return put(TNVL_Format::G(value, w, d)); }
  Record& A(std::string_view text, int w = 0) { return put(TNVL_Format::A(text, w)); }

  int column() const { return pos_ + 1; }  // column the next write starts at
  const std::string& str() const { return text_; }

 private:
  std::string text_;
  int pos_ = 0;  // 0-based position of the next write
};

// ---- formatted input -------------------------------------------------------

// Iw input: blanks are ignored and an all-blank field reads 0; a sign may lead.
// False (value untouched) when the field holds anything else.
bool Read_I(std::string_view field, long long& value);
bool Read_I(std::string_view field, int& value);  // also false beyond 32 bits

// Fw.d input: blanks are ignored and an all-blank field reads 0. A point in
// the field overrides d; without one the last d digits are the decimals.
// An exponent may follow as E, D (either case) or a bare sign: 1.5E3, 1.5D3,
// 1.5+3. False (value untouched) when the field is not such a number.
bool Read_F(std::string_view field, int d, double& value);
bool Read_F(std::string_view field, int d, float& value);

// ---- list-directed input ---------------------------------------------------

// Reads the values of a text one after the other as a list-directed read
// does: values are separated by blanks or by a comma with optional blanks
// around it; two commas in a row give a null value (the variable keeps its
// value); a slash ends the list; r*c repeats the value c r times and r* gives
// r null values. A value is ended by a blank, comma or slash.
class List_Reader {
 public:
  enum class Status { Ok, Null, End, Error };

  explicit List_Reader(std::string_view text) : text_(text) {}

  // Each reads the next value. Ok: stored. Null: a null value, variable
  // untouched. End: no value left (end of text or a slash), variable
  // untouched. Error: the item is not a value of that type ("14.75" is not
  // an integer), variable untouched; the reader stays on the failing item.
  Status next(int& value);
  Status next(long long& value);
  Status next(float& value);
  Status next(double& value);
  // A character value: quoted with ' or " (a doubled quote stands for one),
  // or an undelimited word.
  Status next(std::string& value);

  // True once a slash has ended the list (End then means the slash, not the
  // end of the text).
  bool ended() const { return ended_; }

 private:
  struct Slot {  // what the next read would give, and the state after it
    Status status;
    std::string_view item;
    std::size_t pos;
    int repeat_left;
    std::string_view repeat_item;
    bool ended;
  };
  Slot peek() const;
  void commit(const Slot& slot);
  template <typename T, typename Convert>
  Status take(T& value, Convert convert);

  std::string_view text_;
  std::size_t pos_ = 0;
  int repeat_left_ = 0;           // values still to give from an r*c item
  std::string_view repeat_item_;  // the repeated value (empty for r*)
  bool ended_ = false;            // a slash was met
};

// One integer or real read list-directed from the start of a text: true when
// a value was read. "14.75" is not an integer; a D exponent is accepted.
bool Read_List(std::string_view text, int& value);
bool Read_List(std::string_view text, long long& value);
bool Read_List(std::string_view text, float& value);
bool Read_List(std::string_view text, double& value);

// ---- input through a format text --------------------------------------------

// Reads the fields of one record through a format text, as a formatted read
// of that record does: Format_Reader r(line, "(a8,f7.0,tr1,a9,i2)"), then
// r.next(...) for each variable in turn. Descriptors: [r]Iw, [r]Fw.d,
// [r]Ew.d and [r]Dw.d (read as Fw.d), [r]Aw, nX (X alone is 1X), Tn, TRn,
// TLn; letters in either case, blanks ignored, the outer parentheses
// optional; no nested groups. The record is padded with blanks where a field
// reaches beyond its end, so a missing field reads 0 (or a blank text).
class Format_Reader {
 public:
  enum class Status { Ok, End, Error };

  Format_Reader(std::string_view record, std::string_view format);

  // False when the format text is not a list of the descriptors above.
  bool valid() const { return valid_; }

  // Each reads the next data field into the variable. Ok: stored. End: no
  // data descriptor left (always, for a format that is not valid). Error:
  // the field does not hold a value of the type, or its descriptor is of
  // another kind (an integer through F, a text through I); the variable is
  // untouched and the field passed over.
  Status next(int& value);
  Status next(long long& value);
  Status next(float& value);
  Status next(double& value);
  // Through Aw: the w characters, trailing blanks removed.
  Status next(std::string& value);

 private:
  struct Item {
    char kind;  // 'I', 'F', 'A'; 'T' (Tn), 'R' (TRn, nX), 'L' (TLn)
    int w;
    int d;
  };
  // Moves over the positioning items up to the next data item; that item
  // and its field, or nullptr when none is left.
  const Item* next_field(std::string_view& field);

  std::string record_;
  std::vector<Item> items_;
  std::size_t item_ = 0;
  std::size_t pos_ = 0;  // 0-based position in the record
  bool valid_ = true;
};

}  // namespace TNVL_Format
