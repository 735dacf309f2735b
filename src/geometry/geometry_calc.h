// TNVL_Geometry_Calc: distances, angles, orientations and neighbours in
// crystals.
//
// The module keeps the coordination table (every neighbour of every atom of
// an atom list within a cut-off, with the operator and translation that make
// it) and computes it; it lists distances and angles, writes a restraints
// file and the geometry loops of a CIF file, gives distances, angles and
// torsions with and without standard deviations, builds rotation matrices
// from angles and turns orthogonal matrices back into Euler angles, and
// carries point lists and atom lists into new cells and settings.
//
// Conventions. Reals are single precision unless a name says otherwise;
// angles are in degrees (radians where an operation says so), distances in
// angstrom, positions in fractions of the cell edges. A 3x3 matrix m has
// m[i][j] in row i and column j and acts on column vectors (v' = m v);
// rotations are active and right-handed. An optional one-character code
// selects degrees when it begins with "D" or "d" and radians otherwise (also
// when empty). Atoms, slots and operators are indexed from 0 in code; the
// atom and operator numbers the module stores or prints count from 1.
// Texts are std::string without trailing blanks, a field's width applied
// where it cuts or pads.
//
// Listings go to the stream given; a null stream means no listing. Every
// line ends with a line feed.
//
// The module keeps state between calls (the error state, the coordination
// table, the kept intermediate vectors and the orientation frame): it is used
// from one thread at a time.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "math/math_types.h"
#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Geometry_Calc {

using TNVL_Atom_TypeDef::Atom_Equiv_List_Type;
using TNVL_Atom_TypeDef::Atom_List_Type;
using TNVL_Atom_TypeDef::Atoms_Cell_Type;
using TNVL_Crystal_Metrics::Cell_Derivatives;
using TNVL_Crystal_Metrics::Cell_Type;
using TNVL_Crystallographic_Symmetry::Space_Group_Type;
using TNVL_Crystallographic_Symmetry::Sym_Oper_Type;
using TNVL_Math::Mat3;
using TNVL_Math::Mat3i;
using TNVL_Math::Matrix;
using TNVL_Math::Vec3;
using TNVL_Math::Vec3d;
using TNVL_Math::Vec3i;

class Neighbour_Grid;

// ============================================================================
// Error state
// ============================================================================

inline constexpr std::size_t Geometry_Message_Length = 150;

inline bool Geometry_Error_Flag = false;
// The last failure, without trailing blanks, at most 150 characters.
inline std::string Geometry_Error_Message;

// Flag false, message blank.
void Reset_Geometry_Error();
// Flag true; the message stored without trailing blanks, cut to 150
// characters. For the operations of the module that report a failure.
void Set_Geometry_Error(std::string_view message);

// The farthest a fractional coordinate may lie from the origin, in cells:
// beyond 4096 single precision holds it to less than 0.0005, and its images
// cannot be told apart. A file holds coordinates of a few cells at most; a
// larger one is a damaged file.
inline constexpr double Farthest_Coordinate = 4096.0;

// The message of work refused before it starts for passing a bound:
// "<head>: <counted>, more than <limit>: <why>", the limit written as a count
// (" => P1_dist: 68,921 cell translations within 4.0000 A of an atom, more
// than 65,536: the cell is too small"); without ": <why>" when why is empty.
// The searches here and the sums and maps of the bond-valence module word
// their refusals so.
std::string Bound_Refusal(std::string_view head, std::string_view counted, double limit, std::string_view why);

// ============================================================================
// Coordination table
//
// For every atom of an atom list (1 to Coord_Natoms), its neighbours within a
// cut-off in the order the filler found them: slot s of atom i holds the
// number (from 1) of the atom whose image the neighbour is, the operator
// that made it, the distance with its deviation, and the translation added
// to the operator image. One table per process; every filler replaces it or
// rewrites columns of it.
//
// Readers index slots and atoms from 0: Coord_Atom(s, i), Coord_Dist(s, i)
// ... for s in 0 .. Coord_Max - 1 and i in 0 .. Coord_Natoms - 1; slots
// 0 .. Coord_Count[i] - 1 hold the neighbours. Each atom keeps only the
// slots written since the last allocation: the others read as empty (every
// field 0), so a fresh table reads as zeros and the silent fillers leave
// older entries beyond a shorter new list, as a full table would.
// ============================================================================

struct Coordination_Slot {
  int Atom = 0;            // atom number from 1 in the same list; 0 for an empty slot
  int Sym_Op = 0;          // operator number from 1, 0 where the filler sets none
  float Dist = 0.0f;       // angstrom
  float Dist_Sigma = 0.0f; // deviation of Dist, 0 where the filler sets none
  Vec3 Trans{};            // fractional translation added to the operator image
};

inline int Coord_Natoms = 0;                 // atoms the table was allocated for
inline int Coord_Max = 0;                    // neighbour slots per atom
inline std::vector<int> Coord_Count;         // [i]: neighbours of atom i
// [i]: the slots of atom i written since the allocation (at most Coord_Max).
inline std::vector<std::vector<Coordination_Slot>> Coordination_Table;

// One field of the table read as a Coord_Max x Coord_Natoms array.
template <typename T, T Coordination_Slot::*Field>
struct Coordination_Array {
  // Slot s of atom i, both from 0; the empty value past the slots written.
  T operator()(int s, int i) const {
    if (i < 0 || i >= static_cast<int>(Coordination_Table.size()) || s < 0) return T{};
    const std::vector<Coordination_Slot>& row = Coordination_Table[static_cast<std::size_t>(i)];
    return s < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(s)].*Field : T{};
  }
};

inline constexpr Coordination_Array<int, &Coordination_Slot::Atom> Coord_Atom{};
inline constexpr Coordination_Array<int, &Coordination_Slot::Sym_Op> Coord_Sym_Op{};
inline constexpr Coordination_Array<float, &Coordination_Slot::Dist> Coord_Dist{};
inline constexpr Coordination_Array<float, &Coordination_Slot::Dist_Sigma> Coord_Dist_Sigma{};
inline constexpr Coordination_Array<Vec3, &Coordination_Slot::Trans> Coord_Trans{};

// Discards the table and makes an empty one for the atoms of the list:
// Coord_Max = trunc((dmax / 0.4)^3), raised to the atom count times the
// multiplicity; capacity receives it. A capacity beyond the 32-bit range
// (dmax above about 516 angstrom) or a table that cannot be made sets the
// error and leaves no table (Coord_Max and capacity 0). Does not clear the
// error state.
void Allocate_Coordination_Table(const Atom_List_Type& atoms, int multiplicity, float dmax,
                                 int& capacity);
// Frees the table: Coord_Natoms and Coord_Max become 0.
void Deallocate_Coordination_Table();

// ============================================================================
// Neighbour searches
//
// Every search finds each image within dmax of each atom in the infinite
// crystal, whatever the shape of the cell: an image is an operator applied
// to an atom, plus a lattice point where the search adds them, plus an
// integer lattice translation. An image is accepted when it lies within
// 0.001 <= d <= dmax and is not within 0.001 (sum of the absolute
// fractional differences) of the central atom or of an image of the same
// atom accepted before. Images are found, and credited to an operator and a
// translation, in the order: neighbour atom, operator, translation (first
// component slowest), lattice point.
// ============================================================================

// Fills the coordination table for the atom list (allocated anew with the
// group's multiplicity): the reduced operators, for a centric group the
// inversion-combined ones after them, each with every lattice point.
// Coord_Trans holds the lattice point plus the integer translation;
// Coord_Sym_Op and Coord_Dist_Sigma stay 0. With a listing stream, prints
// each atom's neighbours and, when dangl > 0.001, the angles between the
// bonds no longer than dangl (5-character names). Clears the error state; a
// neighbour beyond Coord_Max stops the search with " => Too many distances
// around atom: " and the atom's name, the atom keeping the slots it filled.
// Refused before any atom is searched, with a message naming the count: a
// cell whose search box spans more than 2^16 translations (" =>
// Calc_Distances_Angles: N cell translations within ..."), and a table that
// would hold more than max(1000, (dmax/0.4)^3) distances per atom on average
// (" => Calc_Distances_Angles: no room for the neighbour lists: more than
// ..."), both with nothing stored. The orbits given (those of the
// structure's group and cell) tell the split sites; without them the search
// works them out for itself.
void Calc_Distances_Angles(float dmax, float dangl, const Cell_Type& cell,
                           const Space_Group_Type& group, const Atom_List_Type& atoms,
                           std::ostream* listing = nullptr,
                           TNVL_Crystallographic_Symmetry::Site_Orbits* orbits = nullptr);

// Rewrites columns 1 to n of a table allocated for the atom list, under every
// operator of the group's full list (centring included): Coord_Atom,
// Coord_Sym_Op, Coord_Dist and Coord_Trans (whole numbers) of the slots
// found; Coord_Dist_Sigma and the slots past each new count keep what they
// held. W is the room for the central position and the images of one atom
// around it. Clears the error state; a table not allocated for the list, or
// a neighbour beyond Coord_Max or W, sets the error (" => Too many distances
// around atom: " with the atom's name) and stops; a cell whose search box
// spans more than 2^16 translations is refused before any column.
void Fill_Coordination_Table(int W, float dmax, const Cell_Type& cell,
                             const Space_Group_Type& group, const Atom_List_Type& atoms);
// After atom p (numbered from 1) has moved: the columns of p, of the atoms
// that listed it and of those that list it now are computed again, as
// Fill_Coordination_Table computes them. Same errors, and p outside 1..n.
void Update_Coordination_Table(int p, int W, float dmax, const Cell_Type& cell,
                               const Space_Group_Type& group, const Atom_List_Type& atoms);

// Lists every neighbour of every atom within dmax, as Calc_Distances_Angles
// finds them, with the numbers of the two atoms and of the operator, the
// translation added and the neighbour's position; for a group with the
// inversion at the origin, the inversion-combined operators first. Writes
// nothing into the table and leaves the error state alone, but for a cell
// whose search box spans too many translations, which sets it and lists
// nothing.
void Write_Distance_Listing(std::ostream& out, float dmax, const Cell_Type& cell,
                            const Space_Group_Type& group, const Atom_List_Type& atoms);

// The derivatives of the crystal-to-orthonormal matrix that the last
// Calc_Distances_Angles_Std used, and the layouts of its listing lines.
inline Cell_Derivatives Orth_Cell_Derivatives{};
inline constexpr std::string_view Distance_Line_Format = "(a,3i4,a,a,a,a,a,a12,3F8.4,a,t85,a)";
inline std::string Angle_Line_Format;  // set by a call that lists angles
// Reference numbers (Get_Reference_Operator_Number) of the group's operators,
// written by a call that writes a restraints file.
inline std::vector<int> Restraint_Operator_Numbers;

// The search of Calc_Distances_Angles with standard deviations, under every
// operator of the group's full list: the table gets Coord_Sym_Op,
// Coord_Dist_Sigma and the whole-number translations. Deviations come from
// the coordinate deviations of the atoms and the cell's through
// Get_Distance_Std, with the derivatives of the cell's own frame (a "CA"
// copy of the cell for the frames Get_Deriv_Orth_Cell does not serve).
// Outputs, each when asked for: the listing (6-character names, angles
// between bonds no longer than dangl when dangl > 0.001); the restraints
// file (named file_name, "TNVL_Restraints.tmrv" by default), with candidate
// distances up to rdmax (default dmax) and angles of at least ramin (default
// 45); the CIF symmetry block and bond and angle loops, to the caller's
// stream. Clears the error state; errors: a neighbour beyond Coord_Max (" =>
// Too many distances around atom: " and the name; the restraints file is
// closed without its lists, the CIF stream keeps its first block), and a
// restraints file that cannot be opened or written.
void Calc_Distances_Angles_Std(float dmax, float dangl, const Cell_Type& cell,
                               const Space_Group_Type& group, const Atom_List_Type& atoms,
                               std::ostream* listing = nullptr, bool restraints = false,
                               std::ostream* cif = nullptr,
                               std::optional<std::string_view> file_name = std::nullopt,
                               std::optional<float> rdmax = std::nullopt,
                               std::optional<float> ramin = std::nullopt);

// Every atom of a whole cell (Ac, its centred copies included) with its
// neighbours within Dmax under the lattice translations and the group's
// lattice points: per atom the count (Atom_Words), neighbour numbers from 1
// (List_Words_1), distances (List_Words_2) and translations (List_Vectors);
// the distinct distances of each pair of label bases (Spare_Value of them in
// Pair_Words, keys in Pair_Labels). With a listing stream, one line per
// neighbour and the neighbouring matrix. Clears the error state; more
// neighbours than 3 nint(0.74048 (Dmax/1.1)^3) for one atom, or more than
// the record holds, stop with "Too many connected atoms! in sub. P1_dist",
// the counts giving what was stored.
void P1_dist(float Dmax, const Cell_Type& Cell, const Space_Group_Type& SpG, Atoms_Cell_Type& Ac,
             std::ostream* Lun = nullptr);

// ============================================================================
// Atoms closer than 0.5 A
// ============================================================================

// The atoms of the cell (each atom's orbit under the group, its coinciding
// images merged under the symmetry tolerance given) that lie closer than
// 0.5 A to one another and hold more than one site's worth of occupancy:
// those on a spot and within 0.5 A of it, an image of its own under a
// lattice translation among them, whose site occupancies sum to more than
// 1.01. Returns the warning " => Warning! Atoms closer than 0.5 A: " with
// the labels of the first atom on such a spot and of its first partner in
// atom order (the same label twice for an atom and its image) and their
// shortest distance with three decimals ("Na1 Na2 0.000"); blank when there
// is none, as for a site shared or split by atoms whose occupancies sum to
// 1. Clears the error state; a structure whose search would visit more than
// 10^8 cells or compare more than 10^8 pairs of positions is refused before
// the search, blank returned and the error set (" => Error! The search for
// atoms closer than 0.5 A would visit <n> bins (at most 100000000)", "...
// would compare <n> pairs of positions (at most 100000000)"). The orbits
// given (those of the structure's group and cell, shared with the charge
// assignment under the same tolerance) are used and filled; without them
// the search works them out for itself. The positions given (the
// structure's Neighbour_Grid, made from the same orbits under the same
// tolerance) are searched; without them the search makes its own.
std::string Find_Close_Atoms(const Cell_Type& cell, const Space_Group_Type& group, const Atom_List_Type& atoms,
                             float tolerance, TNVL_Crystallographic_Symmetry::Site_Orbits* orbits = nullptr,
                             const Neighbour_Grid* positions = nullptr);

// ============================================================================
// Point lists and atom lists in new cells
// ============================================================================

inline constexpr std::size_t Point_Name_Length = 20;

// Named points with integer codes; the three arrays share one extent, the
// capacity, and points 1 to Num_Points are in use.
struct Point_List_Type {
  int Num_Points = 0;
  std::vector<std::string> Name;  // 20 characters
  std::vector<int> Code;
  std::vector<Vec3> Position;     // fractional
};

// Status 1 for N below 1 (the list untouched). Otherwise each array not
// held gets N entries (one held keeps its extent), every entry is cleared
// and Num_Points is 0; Status 0, or -1 when an array cannot be made (that
// array stays empty).
void Allocate_Point_List(int N, Point_List_Type& Pl, int& Status);
void Deallocate_Point_List(Point_List_Type& Pl);
// Every point of the new cell whose axes are the rows of Mat, with origin
// Orig (old fractional coordinates): x' = Mat^-T (x - Orig) reduced into
// [0, 1), for the old translations that reach the new cell, points that
// repeat one already taken left out; the names are the old name, "_" and the
// index ("O1_3"), the old name shortened where the whole would pass 20
// characters. Singular is true, and Npl untouched, when Mat cannot be
// inverted. A full Npl stops with the error set (Num_Points the points
// written).
void Transform_Point_List(const Mat3& Mat, const Vec3& Orig, const Point_List_Type& Pl,
                          Point_List_Type& Npl, bool& Singular);
// Code of each point: the number of its orbit under the group's operators,
// orbits numbered in the order of their first points.
void Assign_Orbit_Codes(const Space_Group_Type& SpG, Point_List_Type& Pl);

// The atoms of Eqv (every equivalent position of each) in the new cell of
// Mat and Orig, one atom per orbit of SpG (the group in the new setting):
// the first orbit of an old atom keeps its base label (the part before "_"),
// further ones add "a", "b", ... "z", "aa", "ab", ...; Mult is the site
// multiplicity and Occ its ratio to the general multiplicity. The columns of
// Mat are the new axes when Matkind begins with exactly "IT" or "it", its
// rows otherwise. With Debug, the points are listed on "similar_debug.lis".
// Sets (never clears) the error state: "Inversion Matrix Failed on:
// Change_Setting_SG", " Error allocating PL for " with the room in 8
// columns and " values", or an atom list that cannot be made; Atm is then
// empty.
void Change_Setting_SG(const Space_Group_Type& SpG, const Atom_Equiv_List_Type& Eqv, const Mat3& Mat,
                       const Vec3& Orig, Atom_List_Type& Atm,
                       std::optional<std::string_view> Matkind = std::nullopt, bool Debug = false);

// ============================================================================
// Distances, angles and torsions
// ============================================================================

// Intermediate vectors of the last call of their operation.
inline Vec3 Torsion_Normal_1{};       // b1 x b2 of the last torsion
inline Vec3 Torsion_Normal_2{};       // b2 x b3 of the last torsion
inline Vec3 Distance_Vector{};        // Cartesian x1 - x0 of Get_Distance_Fractional
inline Vec3d Distance_Vector_DP{};    // the same, double-precision form
inline Vec3 Distance_Vector_Coord{};  // difference of Get_Distance_Coord_Type

// Torsion angle of four Cartesian points, or of the three successive bond
// vectors b1 = p2 - p1, b2 = p3 - p2, b3 = p4 - p3, in [-180, 180]. Sign:
// looking along b2, positive when the first bond (p2 to p1) turns
// counter-clockwise onto the last (p3 to p4): minus the torsion of
// Get_Torsion_Angle_Std. 0 when b1 x b2 or b2 x b3 is shorter than 1.0e-5.
float Get_Torsion_Angle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4);
float Get_Torsion_Angle(const Vec3& b1, const Vec3& b2, const Vec3& b3);

// The angle in radians brought into (-pi, pi]: the remainder of x + 6 pi by
// 2 pi (in double), less 2 pi when beyond pi, plus 2 pi when at -pi or below.
float Reduce_Angle_To_Pi_Range(float x);
std::vector<float> Reduce_Angle_To_Pi_Range(std::span<const float> x);

// Angle in degrees between u and v, in the metric G (n x n) when given.
// 0 when a norm is below 1.0e-5, when v is empty, or when the sizes of u, v
// and G do not agree.
float Get_Vector_Angle(std::span<const float> u, std::span<const float> v,
                       const Matrix<float>* G = nullptr);
float Get_Vector_Angle(std::span<const int> u, std::span<const int> v,
                       const Matrix<float>* G = nullptr);

// The coordinate brought into [0, 1): (x + 10) - trunc(x + 10) in single
// precision, plus 1 for components below -10.
float Reduce_Coordinate_To_Unit_Range(float x);
std::vector<float> Reduce_Coordinate_To_Unit_Range(std::span<const float> x);

// Distance between the two fractional positions as given (no lattice
// translation is added or removed); keeps the Cartesian difference.
float Get_Distance_Fractional(const Vec3& x0, const Vec3& x1, const Cell_Type& cell);
double Get_Distance_Fractional(const Vec3d& x0, const Vec3d& x1, const Cell_Type& cell);

// Distance between Cartesian points (code empty or "C"), or between
// spherical points (r, theta, phi in degrees; code "S"), either case; any
// other code gives 0. Keeps x1 - x0 for Cartesian points and first minus
// second for spherical ones.
float Get_Distance_Coord_Type(const Vec3& x0, const Vec3& x1, std::string_view code = {});

// ============================================================================
// Rotation matrices from angles
// ============================================================================

Mat3 Get_Rotation_Matrix_X(float angle, std::string_view code = {});
Mat3 Get_Rotation_Matrix_Y(float angle, std::string_view code = {});
Mat3 Get_Rotation_Matrix_Z(float angle, std::string_view code = {});
// Rz(alpha) Ry(beta) Rz(gamma).
Mat3 Get_Euler_Rotation_Matrix(float alpha, float beta, float gamma, std::string_view code = {});
// Rx(angles[0]) (Ry(angles[1]) Rz(angles[2])), angles in degrees.
void Get_Rotation_Matrix_XYZ(const Vec3& angles, Mat3& matrix);

// ============================================================================
// Euler angles and orientation frames
// ============================================================================

// The last frame of Get_Frame_Orientation: its axes and the matrix with the
// axes as columns.
inline Vec3 Orientation_Axis_X{};
inline Vec3 Orientation_Axis_Y{};
inline Vec3 Orientation_Axis_Z{};
inline Mat3 Orientation_Matrix{};

// Euler angles of the rotation M = Rz(Phi) Ry(Theta) Rz(Chi), each from the
// arc tangent of two elements: Theta in [0, pi], Phi and Chi in (-pi, pi].
// For Theta = 0 (pi) the rotation about z goes into Chi with its sign. A
// matrix whose columns are not orthonormal within 5.0e-5, or of determinant
// -1, sets " Error in Get_PhiTheChi ... the input matrix is not
// orthogonal!" and leaves the angles alone. Never clears the error state.
void Get_PhiTheChi(const Mat3& M, float& Phi, float& Theta, float& Chi, std::string_view code = {});
// Four-circle angles: M = Omega(Omega) Chi(Chi) Phi(Phi), with Omega(w) =
// Rz(-w), Chi(c) = Ry(c), Phi(p) = Rz(-p); Chi in [0, pi], Omega and Phi in
// (-pi, pi]. Same test and error (" Error in Get_OmegaChiPhi ...").
void Get_OmegaChiPhi(const Mat3& M, float& Omega, float& Chi, float& Phi,
                     std::string_view code = {});
// Angle (degrees) and unnormalised axis of a rotation: (M23 - M32, M31 - M13,
// M12 - M21), that is -2 sin(angle) times the axis of
// Get_Axis_Rotation_Matrix; a half turn gives (sqrt(M11 + 1), +-sqrt(M22 + 1),
// +-sqrt(M33 + 1)), of length sqrt(2).
void Get_Rotation_Angle_Axis(const Mat3& M, Vec3& axis, float& angle);
// Rotation R that turns u onto the direction of v, with its axis u x v and
// angle (degrees). Parallel vectors give the identity, angle 0, axis 0;
// antiparallel ones a half turn about a unit axis perpendicular to u, angle
// 180. A zero vector gives the identity, angle 0, axis 0 and sets the error.
void Get_Rotation_Between_Vectors(const Vec3& u, const Vec3& v, Mat3& R, Vec3* axis = nullptr,
                                  float* angle = nullptr);
// Frame of three points: z along A (p1 - p3), y normal to the plane of the
// points, x = y x z on the side of p2; its Euler angles (Get_PhiTheChi) and,
// when F is given, its matrix. Coincident or collinear points set the error
// and leave the outputs and the frame variables alone.
void Get_Frame_Orientation(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Mat3& A,
                           float& Phi, float& Theta, float& Chi, Mat3* F = nullptr,
                           std::string_view code = {});

// ============================================================================
// Geometry with standard deviations
// ============================================================================

// Distance x0-x1 and its deviation from the coordinate deviations s0, s1 and
// the cell deviations through D, the derivatives of the cell's
// crystal-to-orthonormal matrix (Get_Deriv_Orth_Cell for the cell's frame);
// correlations are ignored. A distance below 1.0e-6 has deviation 0.
void Get_Distance_Std(const Cell_Type& cell, const Cell_Derivatives& D, const Vec3& x0,
                      const Vec3& x1, const Vec3& s0, const Vec3& s1, float& d, float& sd);
// Angle x0-x1-x2 at x1 and its deviation from the three distances. Clears
// the error state; a distance up to 1.0e-4 gives 0, 0 and "Some of the
// distances between atoms are zero!".
void Get_Angle_Std(const Cell_Type& cell, const Cell_Derivatives& D, const Vec3& x0,
                   const Vec3& x1, const Vec3& x2, const Vec3& s0, const Vec3& s1,
                   const Vec3& s2, float& angle, float& sd);
// Torsion x0-x1-x2-x3 in (-180, 180] (positive when, along x1 to x2, the bond
// x1-x0 turns clockwise onto x2-x3) and its deviation from isotropic
// coordinate deviations. Clears the error state; a bond up to 1.0e-4 sets the
// zero-distance error, three atoms in a line "Problem in Torsion and Sigma
// routine!. Please check!"; both give 0, 0.
void Get_Torsion_Angle_Std(const Cell_Type& cell, const Vec3& x0, const Vec3& x1, const Vec3& x2,
                           const Vec3& x3, const Vec3& s0, const Vec3& s1, const Vec3& s2,
                           const Vec3& s3, float& tau, float& sd);
// y = R x + t and the deviations of y from those of x, or from the
// variance-covariance matrix V of x.
void Apply_Sym_Oper_Std(const Mat3i& R, const Vec3& t, const Vec3& x, const Vec3& s, Vec3& y,
                        Vec3& sy);
void Apply_Sym_Oper_Cov(const Mat3i& R, const Vec3& t, const Vec3& x, const Mat3& V, Vec3& y,
                        Vec3& sy);

}  // namespace TNVL_Geometry_Calc
