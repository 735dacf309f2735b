// TNVL_Crystal_Metrics: the unit cell and everything derived from it.
//
// Cell_Type holds a cell's six parameters with their deviations and what
// follows from them: the reciprocal cell, the metric tensors, the
// crystal-to-orthonormal and Busing-Levy matrices and the volumes. Set_Cell
// fills it. Around it sit the Cartesian frames and displacement-parameter
// conversions, derivatives of the orthonormal matrix, cell transformations,
// the binary form and the metric report, strain, Niggli reduction, two-fold
// axes and the Bravais lattice, the crystal family, cell searches and the
// basis of a lattice plane.
//
// All reals are single precision, angles in degrees and lengths in angstrom.
// 3x3 matrices are Mat3 with m[i][j] = row i, column j. A basis
// transformation holds in row i the coefficients of the i-th new basis vector
// in the old basis (a' = M(1,1) a + M(1,2) b + M(1,3) c); the new direct
// metric is M GD M-transposed.
//
// The module keeps one error state (Metrics_Error_Flag, 0 = ok, -1 = error,
// and Metrics_Error_Message) and work values shared by its operations: none
// of them is re-entrant; call them from one thread at a time.
#pragma once

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "math/math_types.h"

namespace TNVL_Crystal_Metrics {

using TNVL_Math::Mat3;
using TNVL_Math::Mat3i;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3i;

// Six components of a displacement tensor in the order 11, 22, 33, 12, 13, 23.
using Adp6 = std::array<float, 6>;

// ---------------------------------------------------------------------------
// Cell record and its setter
// ---------------------------------------------------------------------------

// A unit cell. Filled by Set_Cell (and by Read_Cell_Binary); copied by value.
struct Cell_Type {
  Vec3 Lengths{};                  // a, b, c
  Vec3 Angles{};                   // alpha, beta, gamma
  std::array<int, 6> Aux_Ints{};   // cleared by Set_Cell when no deviations are given
  Vec3 Lengths_Std{};              // deviations of a, b, c
  Vec3 Angles_Std{};               // deviations of the angles (degrees)
  Vec3 Rec_Lengths{};              // a*, b*, c*
  Vec3 Rec_Angles{};               // alpha*, beta*, gamma*
  Mat3 GD{};                       // direct metric tensor
  Mat3 GR{};                       // reciprocal metric tensor
  Mat3 Cr_Orth_cel{};              // Cartesian = Cr_Orth_cel . fractional, in frame CarType
  Mat3 Orth_Cr_cel{};              // inverse of Cr_Orth_cel
  Mat3 BL_M{};                     // Busing-Levy B: Hc = BL_M . H
  Mat3 BL_Minv{};                  // inverse of BL_M
  float Volume = 0.0f;             // V
  float Volume_Std = 0.0f;         // deviation of V
  float Rec_Volume = 0.0f;         // 1/V
  std::string CarType;             // frame code: "CA", "AC", "BC", "BA" or "CB"
};

// Module error state: 0 = no error, -1 = error. Messages are kept without
// trailing blanks, cut to Metrics_Message_Length characters.
inline int Metrics_Error_Flag = 0;
inline std::string Metrics_Error_Message;
inline constexpr std::size_t Metrics_Message_Length = 150;

void Reset_Metrics_Error();

// Fills every field of Cell from the lengths and angles (an angle below
// 1.0e-5 is taken as 90). The frame code is stored in its two-letter form
// ("A" is stored "AC", blank or none "CA"). The deviations are used only when
// both are given. Non-finite or non-positive lengths, angles outside (0, 180)
// or angles that make no cell give the error " Bad cell parameters " and a
// cell whose derived fields are all zero.
void Set_Cell(Vec3 Lengths, Vec3 Angles, Cell_Type& Cell,
              std::optional<std::string_view> CarType = std::nullopt,
              const Vec3* Lengths_Std = nullptr, const Vec3* Angles_Std = nullptr);

// Crystal-to-orthonormal matrix of the frame: column j holds the Cartesian
// components of the j-th cell edge.
Mat3 Get_Cryst_Orthog_Matrix(const Vec3& Lengths, const Vec3& Angles,
                             std::optional<std::string_view> CarType = std::nullopt);

// The two-letter form of a frame code, as Get_Cryst_Orthog_Matrix reads it:
// "A" is "AC", "B" is "BC", "C", blank or an unknown letter is "CA"; an
// unknown pair is "CA" and sets *invalid when given.
std::string Canonical_CarType(std::optional<std::string_view> CarType, bool* invalid = nullptr);

void Compute_Reciprocal_Cell(const Vec3& Lengths, const Vec3& Angles, Vec3& Rec_Lengths,
                             Vec3& Rec_Angles, float& Volume, float& Rec_Volume);
float Compute_Cell_Volume(const Vec3& Lengths, const Vec3& Angles);
// Volume and its deviation by first-order propagation of the six deviations.
void Compute_Volume_With_Std(const Vec3& Lengths, const Vec3& Angles, const Vec3& Lengths_Std,
                             const Vec3& Angles_Std, float& Volume, float& Volume_Std);
// Deviation of the volume of a filled cell from its stored deviations (the
// same propagation as Compute_Volume_With_Std).
float Compute_Volume_Std(const Cell_Type& Cell);
Mat3 Compute_Metric_Tensor(const Vec3& Lengths, const Vec3& Angles);

// ---------------------------------------------------------------------------
// Cartesian frames and displacement parameters
// ---------------------------------------------------------------------------

// Code "D"/"d": direct vector; "R"/"r": reciprocal vector (Cartesian in the
// cell's frame); "BL"/"bl": reciprocal vector in the Busing-Levy frame;
// "BLD"/"bld": direct vector in the Busing-Levy frame. Trailing blanks are
// ignored; any other code gives the zero vector.
Vec3 Vector_To_Cartesian(std::string_view Code, const Vec3& V, const Cell_Type& Cell);
// The same, divided by its length when the length is positive.
Vec3 Unit_Vector_To_Cartesian(std::string_view Code, const Vec3& V, const Cell_Type& Cell);
// Angle (degrees) between the Cartesian direction V and the direct axis I
// (1 to 3), or the reciprocal axis I when Code begins with "R"/"r". V is
// normalised in place when its length is positive. I outside 1 to 3 sets the
// error state and returns 0 with V untouched.
float Angle_To_Cell_Axis(int I, Vec3& V, std::string_view Code, const Cell_Type& Cell);
// Right-handed rotation by Angle about Axis (fractional when a cell is given,
// Cartesian otherwise; a zero axis is the z axis).
Mat3 Get_Axis_Rotation_Matrix(const Vec3& Axis, float Angle, const Cell_Type* Cell = nullptr);
float Get_U_Equiv(const Cell_Type& Cell, const Adp6& U);
Adp6 Isotropic_To_Betas(float B, const Cell_Type& Cell);
Adp6 Convert_Adp_B_to_Beta(const Adp6& B, const Cell_Type& Cell);
Adp6 Convert_Adp_Beta_to_B(const Adp6& Beta, const Cell_Type& Cell);
Adp6 Convert_Adp_U_to_Beta(const Adp6& U, const Cell_Type& Cell);
Adp6 Convert_Adp_Beta_to_U(const Adp6& Beta, const Cell_Type& Cell);
Adp6 Convert_Adp_U_to_B(const Adp6& U);
Adp6 Convert_Adp_B_to_U(const Adp6& B);

// ---------------------------------------------------------------------------
// Cell derivatives, transformation, binary form and metric report
// ---------------------------------------------------------------------------

// Cell of a new basis. Mat holds the new axes in its rows, or in its columns
// when Code is exactly "IT" or "it". New_Cell has frame "CA" and no
// deviations. A singular Mat, or new parameters that Set_Cell rejects, set
// the error state and leave New_Cell as it was.
void Transform_Cell(const Cell_Type& Cell, const Mat3& Mat, Cell_Type& New_Cell,
                    std::optional<std::string_view> Code = std::nullopt);

// Deriv[k][i][j]: partial derivative of Cr_Orth_cel(i, j) with respect to
// parameter k (a, b, c, alpha, beta, gamma; angles in radians), for the
// frames "CA" and "AC".
using Cell_Derivatives = std::array<Mat3, 6>;
void Get_Deriv_Orth_Cell(const Cell_Type& Cell, Cell_Derivatives& Deriv,
                         std::optional<std::string_view> CarType = std::nullopt);

// Binary form: one sequential unformatted record of 298 bytes, framed by its
// length as a 4-byte integer before and after; reals are little-endian IEEE
// singles, matrices column by column. The streams must be binary.
inline constexpr int Cell_Binary_Record_Length = 298;
void Write_Cell_Binary(const Cell_Type& Cell, std::ostream& out);
// Ok is false, and Cell untouched, when a whole record cannot be read.
void Read_Cell_Binary(Cell_Type& Cell, std::istream& in, bool& Ok);

// The "Metric information:" report.
void Write_Cell_Info(const Cell_Type& Cell, std::ostream& out = std::cout);

// ---------------------------------------------------------------------------
// Strain and tensor symmetry
// ---------------------------------------------------------------------------

// Record of the principal axes of a strain with their angles to the
// Cartesian, direct and reciprocal axes and the closest lattice directions.
struct Strain_Record_Type {
  std::array<int, 3> Int_Codes{};
  std::array<Cell_Type, 2> Cells{};
  std::string Code;                       // two characters
  std::string Title;                      // 40 characters
  std::array<int, 8> Aux_Values{};
  std::array<float, 18> Tensor_Values{};
  std::array<float, 6> Tensor_Aux{};
  Mat3 Principal_Axes{};                  // column i: Cartesian components of axis i
  Mat3 Axes_Cartesian_Angles{};           // (j, i): axis i with Cartesian axis j
  Mat3 Axes_Cartesian_Aux{};
  Mat3 Axes_Direct_Angles{};              // (m, i): axis i with cell axis m
  Mat3 Axes_Direct_Aux{};
  Mat3 Axes_Reciprocal_Angles{};          // (m, i): axis i with reciprocal axis m
  Mat3 Axes_Reciprocal_Aux{};
  std::array<Vec3, 6> Closest_Directions{};  // rows 0-2 reciprocal, 3-5 direct
  std::array<float, 6> Closest_Angles{};
  std::array<float, 18> Closest_Aux{};
  std::array<float, 6> Closest_Aux_6{};
  std::string Comment;                    // 60 characters
};

// Kind 1: finite Eulerian, 2: infinitesimal Eulerian, 3: finite Lagrangian,
// 4: infinitesimal Lagrangian strain between the cell matrices M1 and M2.
// An unknown kind gives 0.1 on the diagonal, a singular matrix the identity
// from its inverse; both set the error state.
Mat3 Compute_Strain_Tensor(int Kind, const Mat3& M1, const Mat3& M2);
Mat3 Compute_Metric_Of_Product(const Mat3& A, const Mat3& B);  // (B A)^T (B A)
// M N^-1; the identity, with the error state set, when N is singular.
Mat3 Multiply_By_Inverse(const Mat3& N, const Mat3& M);
void Get_Cell_From_Metric(const Mat3& G, std::array<float, 6>& Parameters, float* Volume = nullptr);
// Lattice direction with indices up to N closest to the Cartesian direction
// V: direct when Space contains "D" (any case), reciprocal otherwise.
void Get_Closest_Direction(const Vec3& V, const Cell_Type& Cell, std::string_view Space, int N,
                           Vec3& Direction, float& Angle);
void Init_Strain_Record(Strain_Record_Type& Record);
void Set_Strain_Axis_Angles(Strain_Record_Type& Record, const Cell_Type& Cell, int N);
// Imposes the symmetry of a crystal system ("TRIC", "MONO", "ORTH", "TETR",
// "TRIG", "HEXA", "CUBI", any case) on a symmetric tensor.
void Symmetrise_Tensor_By_System(Mat3& T, std::string_view System);

// Source row of each column: the columns of M are reordered so that the
// largest elements (by magnitude, chosen greedily) come onto the diagonal.
std::array<int, 3> Column_Pivot_Sources(const Mat3& M);
template <typename T>
void Permute_Columns_By_Pivots(std::array<T, 3>& Values, Mat3& M) {
  const std::array<int, 3> src = Column_Pivot_Sources(M);
  const Mat3 c = M;
  const std::array<T, 3> v = Values;
  for (int col = 0; col < 3; ++col) {
    for (int i = 0; i < 3; ++i) M[i][col] = c[i][src[col]];
    Values[col] = v[src[col]];
  }
}

// ---------------------------------------------------------------------------
// Niggli reduction
// ---------------------------------------------------------------------------

// N[0] = (A, B, C) = (a.a, b.b, c.c); N[1] = (b.c, a.c, a.b).
using Niggli_Matrix = std::array<std::array<float, 3>, 2>;
using Niggli_Ratios = std::array<float, 5>;  // A/C, B/C, xi/C, eta/C, zeta/C

void Niggli_Cell_NiggliMat(Niggli_Matrix& N, Niggli_Ratios* Ratios = nullptr,
                           Cell_Type* Reduced = nullptr, Mat3* Trans = nullptr);
void Niggli_Cell_From_Parameters(std::array<float, 6>& Parameters, Niggli_Ratios* Ratios = nullptr,
                                 Cell_Type* Reduced = nullptr, Mat3* Trans = nullptr);
void Niggli_Cell_From_Lengths_Angles(float& a, float& b, float& c, float& alpha, float& beta,
                                     float& gamma, Niggli_Ratios* Ratios = nullptr,
                                     Cell_Type* Reduced = nullptr, Mat3* Trans = nullptr);
void Niggli_Cell_From_Cell(Cell_Type& Cell, Niggli_Ratios* Ratios = nullptr,
                           Cell_Type* Reduced = nullptr, Mat3* Trans = nullptr);
void Niggli_Cell_From_Vectors(const Vec3& u, const Vec3& v, const Vec3& w,
                              Niggli_Ratios* Ratios = nullptr, Cell_Type* Reduced = nullptr,
                              Mat3* Trans = nullptr);

// ---------------------------------------------------------------------------
// Two-fold axes and Bravais lattice
// ---------------------------------------------------------------------------

inline constexpr int Max_Twofold_Axes = 12;
inline constexpr Vec3i Colinearity_Probe{17, 41, 71};

// Two-fold axes of a lattice; entry i belongs to axis i, in order of length.
struct Twofold_Axis_List_Type {
  int Num_Axes = 0;
  float Angle_Tolerance = 3.0f;
  std::array<Vec3, Max_Twofold_Axes> Axis_Cartesian{};
  std::array<Vec3i, Max_Twofold_Axes> Axis_Direct{};
  std::array<Vec3i, Max_Twofold_Axes> Axis_Reciprocal{};
  std::array<int, Max_Twofold_Axes> Axis_Dot{};
  std::array<float, Max_Twofold_Axes> Axis_Deviation{};
  std::array<float, Max_Twofold_Axes> Axis_Length{};
  Vec3 Edge_A{};
  Vec3 Edge_B{};
  Vec3 Edge_C{};
};

void Search_Twofold_Axes(const Cell_Type& Cell, float Tolerance, Twofold_Axis_List_Type& List);
// Conventional cell of the lattice whose two-fold axes are in List. The
// description is always written; the symbol (when given) is blank unless a
// lattice is recognised.
void Derive_Bravais_Cell(const Twofold_Axis_List_Type& List, Cell_Type& Cell, Mat3i& M,
                         std::string& Description, bool& Ok, std::string* Symbol = nullptr,
                         float Length_Tolerance = 0.2f);

// ---------------------------------------------------------------------------
// Crystal family, centred-to-primitive transformation and cell search
// ---------------------------------------------------------------------------

void Classify_Crystal_Family(const Cell_Type& Cell, std::string& Family, std::string& Letter,
                             std::string& System);
void Make_Primitive_Cell(std::string_view Centring, const Cell_Type& Cell, Cell_Type& Primitive,
                         Mat3& Matrix);
// First integer matrix (elements -2..2, determinant +1) that takes Cell to
// the parameters of Target within Tolerance; the identity when none does.
void Search_Cell_Transformation(const Cell_Type& Cell, const Cell_Type& Target, Mat3& Matrix,
                                bool& Ok, float Tolerance = 0.3f);

// ---------------------------------------------------------------------------
// Lattice plane basis
// ---------------------------------------------------------------------------

struct Plane_Basis_Type {
  int Basis_Tag = 0;
  Vec3i Basis_Row{};
  Vec3i Basis_1{};
  Vec3i Basis_2{};
};

// Two shortest non-colinear lattice vectors obeying the zone law with Row:
// with Direct_Space, direct vectors of the plane (h k l) no longer than L;
// otherwise reciprocal vectors of the zone [u v w] with d-spacing at least L.
void Find_Plane_Basis(float L, const Vec3i& Row, const Cell_Type& Cell, Plane_Basis_Type& Basis,
                      bool& Ok, bool Direct_Space = false);

}  // namespace TNVL_Crystal_Metrics
