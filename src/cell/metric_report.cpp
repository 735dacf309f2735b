// The "Metric information:" report of a cell.
#include <ostream>

#include "cell/crystal_metrics.h"
#include "text/format.h"

namespace TNVL_Crystal_Metrics {

namespace {

using TNVL_Format::F;
using TNVL_Format::Record;

// Row i of two matrices side by side: three F12.dl fields, six blanks,
// three F12.dr fields.
std::string Matrix_Row(const Mat3& left, int dl, const Mat3& right, int dr, int i) {
  // Both matrices use 12-character fields whatever their decimals, so the columns line up under
  // the fixed headings.
  Record r;
  for (int j = 0; j < 3; ++j) r.F(left[i][j], 12, dl);
  r.X(6);
  for (int j = 0; j < 3; ++j) r.F(right[i][j], 12, dr);
  return r.str();
}

// Picks the sentence from the stored two-letter code; "^" in the text is the cross product.
std::string_view Frame_Line(const std::string& code) {
  if (code == "BA") return " =>  Cartesian frame: y // b; z is in the bc-plane; x is y ^ z = a*   ";
  if (code == "BC") return " =>  Cartesian frame: y // b; x is in the ab-plane; z is x ^ y = c*   ";
  if (code == "AC")
    return " =>  Cartesian frame: x // a; z is along c*; y is within the ab-plane   ";
  // Reached by "CA" and by any code not tested above, including the empty one of a cell that was
  // never set.
  return " =>  Cartesian frame: z // c; y is in the bc-plane; x is along y ^ z = a*  ";
}

}  // namespace

// Prints the stored fields without recomputing them, so Cell must have been filled beforehand; a
// cell rejected by Set_Cell shows zeros for its derived values.
void Write_Cell_Info(const Cell_Type& Cell, std::ostream& out) {
  const Vec3& l = Cell.Lengths;
  const Vec3& a = Cell.Angles;
  const Vec3& rl = Cell.Rec_Lengths;
  const Vec3& ra = Cell.Rec_Angles;
  out << '\n'
      << "        Metric information:\n"
      << "        -------------------\n"
      << '\n'
      << " => Direct cell parameters:\n"
      << '\n'
      << "         a = " << F(l[0], 12, 4) << "      b = " << F(l[1], 12, 4)
      << "      c = " << F(l[2], 12, 4) << '\n'
      << "     alpha = " << F(a[0], 12, 3) << "   beta = " << F(a[1], 12, 3)
      << "  gamma = " << F(a[2], 12, 3) << '\n'
      << "                        Direct Cell Volume = " << F(Cell.Volume, 12, 4) << '\n'
      << '\n'
      << " => Reciprocal cell parameters:\n"
      << '\n'
      << "         a*= " << F(rl[0], 12, 6) << "      b*= " << F(rl[1], 12, 6)
      << "      c*= " << F(rl[2], 12, 6) << '\n'
      << "     alpha*= " << F(ra[0], 12, 3) << "   beta*= " << F(ra[1], 12, 3)
      << "  gamma*= " << F(ra[2], 12, 3) << '\n'
      << "                    Reciprocal Cell Volume = " << F(Cell.Rec_Volume, 12, 8) << '\n'
      << '\n'
      << " => Direct and Reciprocal Metric Tensors:\n"
      << '\n'
      << "                   GD                                       GR\n";
  // Reciprocal terms are small and get more decimals: a cubic edge of 10 gives 100.0000 in GD but
  // 0.010000 in GR.
  for (int i = 0; i < 3; ++i) out << Matrix_Row(Cell.GD, 4, Cell.GR, 6, i) << '\n';
  out << '\n'
      << Frame_Line(Cell.CarType) << '\n'
      << '\n'
      << "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix\n"
      << "              Cr_Orth_cel                               Orth_Cr_cel  \n";
  // Column j of the left matrix is the j-th cell edge, so each printed row holds one Cartesian
  // component of all three edges. The right matrix is its inverse, in reciprocal length units,
  // hence six decimals.
  for (int i = 0; i < 3; ++i)
    out << Matrix_Row(Cell.Cr_Orth_cel, 4, Cell.Orth_Cr_cel, 6, i) << '\n';
  out << '\n'
      << "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix\n"
      << "                BL_M                                      BL_Minv  \n";
  // The decimals swap sides here because BL_M is the matrix in reciprocal units and its inverse is
  // in angstrom.
  for (int i = 0; i < 3; ++i) out << Matrix_Row(Cell.BL_M, 6, Cell.BL_Minv, 4, i) << '\n';
}

}  // namespace TNVL_Crystal_Metrics
