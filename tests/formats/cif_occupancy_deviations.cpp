// Occupancies with deviations through the CIF reader (occupancy x site
// multiplicity / general multiplicity, the deviation weighted alike), the
// TNV writer and the TNV reader: what is written is the occupancy the
// reading gave, with its deviation where the field holds both, and reads
// back to the same occupancy and cell contents.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formats/io_formats.h"
#include "formats_test_support.h"
#include "symmetry/space_group_construction.h"

namespace {

namespace IO = TNVL_IO_Formats;
namespace CS = TNVL_Crystallographic_Symmetry;
using namespace Formats_Test;

// The occupancy field of the atom's line in a TNV text ("Atom label type x y
// z Biso Occ ..."); blank when the text has no such line.
std::string Written_Occupancy(const std::string& tnv, const std::string& label) {
  for (const std::string& line : Lines_Of(tnv)) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() > 7 && words[0] == "Atom" && words[1] == label) return words[7];
  }
  return {};
}

// The unit of the last digit of a written value such as "0.056(3)".
double Last_Digit(const std::string& text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return 1.0;
  const std::size_t end = text.find('(');
  return std::pow(10.0, -static_cast<double>((end == std::string::npos ? text.size() : end) - dot - 1));
}

TEST(CIFOccupancyDeviations, SeenExamplesAreWrittenToTheirPrecision) {
  struct Case {
    const char* file;
    const char* label;
    const char* element;
    const char* written;  // the occupancy field of the written TNV file
    double content;       // atoms of the element in the cell
  };
  // 0.89(4) on 1d of P 4/m m m: 0.89 / 16 = 0.055625 and 0.04 / 16 = 0.0025;
  // 0.103(5) on 2m of P 1 2/m 1: 0.103 x 2 / 4 = 0.0515 and 0.0025.
  const Case cases[] = {
      {"occupancy_y_site.cif", "Y1", "Y", "0.055625(2500)", 0.89},
      {"occupancy_y_site.cif", "Ba2", "Ba", "0.006875(2500)", 2.11},
      {"occupancy_fe_site.cif", "Fe2", "Fe", "0.05150(250)", 0.206},
      {"occupancy_fe_site.cif", "Mg1", "Mg", "0.44850(250)", 1.794},
  };
  for (const Case& c : cases) {
    const Structure read = Read_File(Data_Path("formats/" + std::string(c.file)), "CIF");
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.file << ": " << IO::IO_Formats_Error_Message;
    const std::string tnv = TNV_Text(read);
    EXPECT_EQ(Written_Occupancy(tnv, c.label), c.written) << c.label << "\n" << tnv;
    const Structure back = Read_TNV_Text(tnv);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << c.file << ": " << IO::IO_Formats_Error_Message;
    EXPECT_NEAR(Cell_Content(read).at(c.element), c.content, 1e-5) << c.label;
    EXPECT_NEAR(Cell_Content(back).at(c.element), c.content, 1e-5) << c.label;
  }
}

// Random occupancies with deviations (2 to 4 decimals, 1 to 29 units of the
// last) on every Wyckoff site of a few groups, and a full atom on the
// general position: read, written and read again.
TEST(CIFOccupancyDeviations, RandomOccupanciesSurviveTheWrittenFile) {
  struct Group_Case {
    const char* symbol;
    const char* cell;  // the six cell items' values
  };
  const Group_Case groups[] = {
      {"P 4/m m m", "3.9 3.9 11.7 90 90 90"},   {"P 1 2/m 1", "5.1 3.05 6.2 90 104.5 90"},
      {"F m -3 m", "5.64 5.64 5.64 90 90 90"},  {"R -3 m", "4.1 4.1 19.5 90 90 120"},
      {"P 63/m m c", "3.2 3.2 5.2 90 90 120"}, {"I 41/a m d", "3.78 3.78 9.5 90 90 90"},
  };
  const char* cell_items[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                              "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::mt19937 random(35);
  int checked = 0;
  for (const Group_Case& gc : groups) {
    SCOPED_TRACE(gc.symbol);
    CS::Space_Group_Type group;
    CS::Set_SpaceGroup(gc.symbol, group);
    ASSERT_FALSE(CS::Symmetry_Error_Flag) << CS::Symmetry_Error_Message;
    const int g = group.Multiplicity;

    std::string text = "data_random\n";
    std::istringstream cell(gc.cell);
    for (const char* item : cell_items) {
      std::string value;
      cell >> value;
      text += std::string(item) + " " + value + "\n";
    }
    text += "_symmetry_space_group_name_H-M '" + std::string(gc.symbol) +
            "'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
            "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
            "Full Fe 0.1123 0.2871 0.3219 1.0\n";
    struct Site {
      std::string label;
      double occ, occ_std;  // expected after the reading
    };
    std::vector<Site> sites;
    for (int k = 0; k < group.Wyckoff_Info.Num_Orbits; ++k) {
      const auto& orbit = group.Wyckoff_Info.Orbits[k];
      TNVL_Math::Mat3i m{};
      TNVL_Math::Vec3 u{};
      CS::Read_Operator_Text(orbit.Points[0], 1, m, u, false);
      const double free[3] = {0.1123, 0.2871, 0.3219};
      std::string row = "S" + std::to_string(k + 1) + " Fe";
      for (int i = 0; i < 3; ++i) {
        double x = u[i];
        for (int j = 0; j < 3; ++j) x += m[i][j] * free[j];
        std::ostringstream w;
        w.precision(6);
        w << std::fixed << x - std::floor(x);
        row += " " + w.str();
      }
      const int decimals = 2 + static_cast<int>(random() % 3);
      const unsigned scale = decimals == 2 ? 100 : decimals == 3 ? 1000 : 10000;
      const unsigned occ = scale / 20 + random() % (scale - scale / 20 + 1);
      const unsigned digits = 1 + random() % 29;
      std::ostringstream w;
      w.precision(decimals);
      w << std::fixed << static_cast<double>(occ) / scale << '(' << digits << ')';
      text += row + " " + w.str() + "\n";
      const double weight = static_cast<double>(orbit.Multiplicity) / g;
      sites.push_back({"S" + std::to_string(k + 1), weight * occ / scale, weight * digits / scale});
    }

    const Structure read = Read_CIF_Text(text);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message << "\n" << text;
    const std::string tnv = TNV_Text(read);
    const Structure back = Read_TNV_Text(tnv);
    ASSERT_FALSE(IO::IO_Formats_Error_Flag) << IO::IO_Formats_Error_Message << "\n" << tnv;
    double content = 0.0, content_back = 0.0;
    for (const Site& site : sites) {
      const IO::Atom_Type* a = Atom_Labelled(read, site.label);
      const IO::Atom_Type* b = Atom_Labelled(back, site.label);
      ASSERT_TRUE(a && b) << site.label;
      EXPECT_NEAR(a->Occ, site.occ, 1e-6 * site.occ) << site.label;
      EXPECT_NEAR(a->Occ_Std, site.occ_std, 1e-5 * site.occ_std) << site.label;
      // The value as read, the deviation rounded up to the last digit
      // written (SetNum_Std takes a tenth of a unit as none) where the field
      // holds both; a value of many decimals is written alone.
      const std::string written = Written_Occupancy(tnv, site.label);
      const double unit = Last_Digit(written);
      EXPECT_NEAR(b->Occ, site.occ, 2e-6 * site.occ) << site.label << " " << written;
      if (written.find('(') != std::string::npos) {
        EXPECT_LE(unit, site.occ_std) << site.label << " " << written;
        EXPECT_GE(b->Occ_Std, site.occ_std - 0.1 * unit - 1e-7) << site.label << " " << written;
        EXPECT_LE(b->Occ_Std, site.occ_std + unit + 1e-7) << site.label << " " << written;
      }
      content += site.occ * g;
      content_back += static_cast<double>(b->Occ) * back.group.Multiplicity;
      ++checked;
    }
    EXPECT_NEAR(content_back, content, 1e-4);
  }
  EXPECT_GT(checked, 40);
}

}  // namespace
