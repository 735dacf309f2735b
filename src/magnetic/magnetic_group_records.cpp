// Two compact forms of one magnetic group: a sequence of binary records and
// a short text listing, with the same content in the same order (number,
// type, symbols, the transformation of a type-4 group, the BNS operators,
// lattice vectors and Wyckoff sites with their positions, then the OG
// block of a type-4 group).
#include <ostream>

#include "magnetic/magnetic_report_texts.h"
#include "text/binary_words.h"
#include "text/fixed_text.h"
#include "text/format.h"

namespace TNVL_Magnetic_Database {

using namespace Storage;
using namespace Reports;
using TNVL_Format::I;
using TNVL_Text::fit;
using TNVL_Text::trim_right;

namespace {

// One record of the dump: its bytes framed by their length, a 4-byte
// little-endian integer, before and after.
class Record_Writer {
 public:
  explicit Record_Writer(std::ostream& out) : out_(out) {}

  void record(std::string_view bytes) const {
    unsigned char frame[4];
    TNVL_Text::Put_U32(frame, static_cast<std::uint32_t>(bytes.size()));
    out_.write(reinterpret_cast<const char*>(frame), 4);
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.write(reinterpret_cast<const char*>(frame), 4);
  }
  void integers(std::initializer_list<int> values, std::string_view tail = {}) const {
    std::string bytes;
    for (int v : values) {
      unsigned char b[4];
      TNVL_Text::Put_U32(b, static_cast<std::uint32_t>(v));
      bytes.append(reinterpret_cast<const char*>(b), 4);
    }
    bytes += tail;
    record(bytes);
  }

  // A description: operator count and texts, lattice count and texts, site
  // count, then each site's counts and letter followed by its positions.
  void description(const Description& d) const {
    integers({d.Op_Count});
    for (const Operator& op : d.Ops) record(fit(Operator_Text(op), Operator_Text_Length));
    integers({d.Lat_Count});
    for (const Lattice_Vector& v : d.Lattice) record(fit(Vector_Text(v), Operator_Text_Length));
    integers({d.Site_Count});
    for (const Site& s : d.Sites) {
      integers({s.Pos_Count, s.Mult}, std::string_view(&s.Letter, 1));
      for (const Position& p : s.Positions)
        record(fit(Position_Text(p.Xyz, p.Mag, Fraction(p.Frac, p.Denom)), Position_Text_Length));
    }
  }

 private:
  std::ostream& out_;
};

// The listing of a description, each block headed by its label and count.
void list_description(std::ostream& out, const Description& d, std::string_view operators,
                      std::string_view lattice, std::string_view sites) {
  out << operators << I(d.Op_Count, 4) << '\n';
  for (const Operator& op : d.Ops) out << trim_right(Operator_Text(op)) << '\n';
  out << lattice << I(d.Lat_Count, 4) << '\n';
  for (const Lattice_Vector& v : d.Lattice) out << trim_right(Vector_Text(v)) << '\n';
  out << sites << I(d.Site_Count, 4) << '\n';
  for (std::size_t k = 0; k < d.Sites.size(); ++k) {
    const Site& s = d.Sites[k];
    out << "Wyckoff site #" << I(static_cast<int>(k) + 1, 3) << ": " << I(s.Pos_Count, 4) << I(s.Mult, 4)
        << s.Letter << '\n';
    for (const Position& p : s.Positions)
      out << trim_right(Position_Text(p.Xyz, p.Mag, Fraction(p.Frac, p.Denom))) << '\n';
  }
}

}  // namespace

void Write_Magnetic_Group_Dump(int num, std::ostream& unit) {
  const Group* grp = Group_To_Report(num);
  if (!grp) return;
  const Symbol_List_Of_Group symbols(*grp);
  const Record_Writer w(unit);
  w.integers({num});
  w.integers({grp->Magtype});
  w.record(BNS_Text(*grp, true));
  w.record(OG_Text(*grp, true));
  w.record(UNI_Text(*grp));
  const bool type4 = grp->Magtype == 4;
  if (type4) w.record(trim_right(Transformation_Text(*grp)));
  w.description(grp->BNS);
  if (type4) w.description(grp->OG);
}

void Write_Magnetic_Group_Listing(int num, std::ostream& unit) {
  const Group* grp = Group_To_Report(num);
  if (!grp) return;
  const Symbol_List_Of_Group symbols(*grp);
  unit << "Group Number:" << I(num, 5) << ' ' << trim_right(BNS_Text(*grp, false)) << ' '
       << trim_right(OG_Text(*grp, false)) << trim_right(UNI_Text(*grp)) << '\n';
  unit << "Group Type:" << I(grp->Magtype, 5) << '\n';
  const bool type4 = grp->Magtype == 4;
  if (type4) unit << trim_right(Transformation_Text(*grp)) << '\n';
  list_description(unit, grp->BNS, "# Operators:", "# Lattice vectors:", "# Wyckoff sites:");
  if (type4)
    list_description(unit, grp->OG, "# Operators (OG) :", "# Lattice vectors (OG):", "# Wyckoff sites (OG):");
}

}  // namespace TNVL_Magnetic_Database
