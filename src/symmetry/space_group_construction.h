// TNVL_Crystallographic_Symmetry: construction of space groups and the
// orbits of points.
//
// Set_SpaceGroup builds the complete Space_Group_Type from a number, a
// Hermann-Mauguin or Hall symbol, generator texts or a full operator list:
// generator texts are checked (Check_Generator_Text), reduced and closed
// into the group's operators (Build_Group_From_Generators), and a group
// built from operators is given its Hall symbol and, when tabulated, its
// setting (Derive_Hall_Symbol). The orbits, site multiplicities and site
// stabilisers of points follow.
//
// Part of the module declared in crystallographic_symmetry.h; the same
// conventions hold (texts without trailing blanks, counts and table
// positions from 1, module state used from one thread at a time).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell/crystal_metrics.h"
#include "math/math_general.h"
#include "math/math_types.h"
#include "symmetry/crystallographic_symmetry.h"

namespace TNVL_Crystallographic_Symmetry {

// ============================================================================
// Generator texts
// ============================================================================

// Checks that the rotation part of a generator text ("-y,x-y,z+1/3";
// translations are passed over) has integer coefficients and determinant
// +1 or -1. When symbol_text is given it receives the kind of rotation
// ("3 or 31/32", "m or g", ...; kept as it was for a pair of trace and
// determinant that names none) followed by "  [undet. loc.]". Clears the
// error state; ok is true only when both checks pass, else the error is set
// with "The matrix corresponding to a generator has non-integer values!" or
// "The matrix corresponding to a generator has a determinant with absolute
// value different of 1.0".
void Check_Generator_Text(std::string_view text, bool& ok, std::string* symbol_text = nullptr);

// ============================================================================
// Generator reduction and closure
// ============================================================================

// Room of the operator table of the closure: one operator per coset of the
// lattice translations and, in a centric group, per pair (W, -W).
inline constexpr int Max_Closure_Operators = 24;
// Room for the pure translations given among the generators.
inline constexpr int Max_Generator_Translations = 192;

// Turns n = num_ops generators (rotations[0..n-1], translations[0..n-1])
// into a space-group description: the pure translations among them give the
// lattice (set into the lattice work data), the inversions the centric code
// and centre, and the others are closed into the reduced operators, written
// back over the arrays (num_ops their number, the identity first,
// translations in [0, 1)). Also the crystal system (1..7), the lattice
// index (1..8), the lattice symbol ("mC"), the number of generators left
// once translations and inversions are taken out, and the lattice letter.
// centring_vectors, when both optional outputs are given, receives the
// centring vectors (num_centring of them).
//
// The lattice is that of the pure translations given and of those that two
// generators of one rotation differ by; two generators of opposite
// rotations give the inversion. Whatever order the generators come in,
// every operator of the group is produced once: a product whose rotation is
// minus that of an operator held reveals the inversion and is not kept, so
// the reduced operators hold one of each pair (W, -W). Translations are
// compared modulo the lattice within `tolerance` (Translation_Tolerance of
// the generators as read, Read_Written_Operator); without it each component
// is taken as the shortest decimal that reads as it, and made what that
// stands for (Standing_Translation). Does not clear the error state on entry. Errors: " Lattice Type
// couldn't be determined", " Dimension of Table exceeded (I)" and "
// Dimension of Table exceeded (II): " with the count in 5 columns (both
// followed by Group_Size_Text), more than 192 pure translations or 23 other
// generators, and " Error in generators: " followed by the operators at
// fault and why: two centres of symmetry, a product that holds the rotation
// of an operator with a translation off it by no lattice translation, or
// one that puts the centre elsewhere.
void Build_Group_From_Generators(int& system, int& centric, int& lattice_index, int& num_ops,
                                 std::span<Mat3i> rotations, std::span<Vec3> translations,
                                 std::string& lattice_symbol, Vec3& centre, int& num_generators,
                                 std::string& lattice_letter, int* num_centring = nullptr,
                                 std::vector<Vec3>* centring_vectors = nullptr,
                                 std::optional<float> tolerance = std::nullopt);

// The closure of the module, which the generator route and the Hall
// interpreter share: closes the num_ops generators (without pure
// translations and inversions) under multiplication modulo the lattice of
// lattice_index, whose centring vectors (without the null vector) are
// `centring`, and writes back the reduced operators: the identity, the
// generators the table does not hold yet, their powers, then the products
// in the order they are found. Translations are compared modulo the
// lattice within `tolerance`. centric and centre are updated when the
// inversion arises as a product; system and character 1 of lattice_symbol
// from the rotations, character 2 from the lattice index. origin_shift,
// when given, moves the closed group to that origin (each operator S to
// V S V^-1, the centre with it). False (with the error set) when the table
// overflows or the generators build no group; the arrays and num_ops are
// then left as they were.
bool Close_Generator_Table(int& system, int& centric, int lattice_index, int& num_ops,
                           std::span<Mat3i> rotations, std::span<Vec3> translations,
                           std::string& lattice_symbol, Vec3& centre, std::span<const Vec3> centring,
                           float tolerance = Exact_Translation_Tolerance, const Vec3* origin_shift = nullptr);

// What makes a list of operators no group.
enum class Group_Fault_Kind {
  No_Identity,     // the list is empty or holds no pure translation
  Repeated,        // product: an operator listed twice (modulo whole cells), held: the first
  Translation,     // a pure translation that is no lattice translation (product: it), or a
                   // product whose rotation the list holds only with other translations
  Not_Held,        // a product whose rotation the list does not hold
  Lattice_Points,  // a rotation held other than once per lattice point
  Offset,          // product: an operator that the first of its rotation (held) and no
                   // lattice translation give
  Lattice,         // the lattice is not closed, or the rotation of `first` does not keep it
};
struct Group_Fault {
  Group_Fault_Kind kind = Group_Fault_Kind::No_Identity;
  Sym_Oper_Type first, second, product;  // product = first * second, reduced into [0, 1)
  Sym_Oper_Type held;                    // an operator of the product's rotation
};

// The first message that the error state and a reader's copy of it (" => "
// and the message, or `room` characters) hold whole; when none does, the
// last cut to the room with "..." at its end.
std::string Fitting_Message(std::initializer_list<std::string> messages,
                            std::size_t room = Symmetry_Message_Length - 4);
// The room of a message on operators listed in full that are no group: a
// reader writes it into its own (" => Error! The Symm operators are not a
// group" and " (give generators as Gen lines)" around its detail).
inline constexpr std::size_t Listed_Fault_Room = Symmetry_Message_Length - 46;

// Two operators equal modulo whole cell translations, their translations
// within `tolerance` (x,y,z and x,y,z+1 are one).
bool Are_Same_Modulo_Cells(const Sym_Oper_Type& a, const Sym_Oper_Type& b, float tolerance);

// A rotation told by one word where its coefficients allow (-8..7, 4 bits
// each: one word is one rotation); No_Rotation_Word for another.
inline constexpr std::uint64_t No_Rotation_Word = ~std::uint64_t{0};
std::uint64_t Rotation_Word(const Mat3i& rotation);

// A list of operators held once modulo whole cell translations: for each
// operator the index of the first of the list that it is (its own when it
// is held). Two operators are one when their rotations are equal, and in a
// magnetic list (moments given, one per operator) their moment parts too
// (moment rotation and time reversal), and their translations differ by
// whole cells within the larger of their two tolerances (tolerances: one per
// operator, Translation_Tolerance of its rounding; empty: all exact). Once
// more than `most` operators are held, the rest are held without a
// comparison (a list refused for its count is not compared pair by pair).
struct MSym_Oper_Type;  // magnetic_space_groups.h
std::vector<std::size_t> Held_Once(std::span<const Sym_Oper_Type> ops, std::span<const float> tolerances,
                                   std::span<const MSym_Oper_Type> moments = {},
                                   std::size_t most = static_cast<std::size_t>(-1));

// The one group check of the module: true when ops, all the operators of a
// cell, are a group modulo whole cell translations: each operator once, the
// product of every two of them among them, and its pure translations the
// null vector and the centring vectors given (each rotation so once per
// lattice point). Translations compare within `tolerance`. When false,
// fault (when given) says why.
bool Is_Operator_Group(std::span<const Sym_Oper_Type> ops, std::span<const Vec3> centring, float tolerance,
                       Group_Fault* fault = nullptr);

// ============================================================================
// Hall symbol and setting of a group
// ============================================================================

// One generator part of a Hall symbol.
struct Hall_Generator_Type {
  int Order = 0;                 // 1, 2, 3, 4, 6; negative for an improper rotation
  std::string Axis;              // 2: axis symbol x y z * ' " and, where set, the principal axis
  std::string Translation_Text;  // 3: screw digit and/or lower-case translation letters
};

// The rotations Hall's notation names (International Tables for
// Crystallography, Vol. B, Table A1.4.2.2), with the axis field each gives:
// 2x 2y 2z 2'x 2'y 2'z 2"x 2"y 2"z 3x 3y 3z 3* 4x 4y 4z 6x 6y 6z.
struct Hall_Reference_Rotation {
  int Order;
  Mat3i Rotation;
  std::string_view Axis;
};
extern const std::array<Hall_Reference_Rotation, 19> Hall_Reference_Rotations;

// Translation symbols of Hall's notation in twelfths, in search order.
struct Hall_Translation_Symbol {
  char Letter;
  Vec3i Vector;
};
extern const std::array<Hall_Translation_Symbol, 8> Hall_Translation_Symbols;

// The Hall symbol of a group from its reduced operators, lattice letter and
// centre of symmetry. When the symbol is that of a tabulated setting (or,
// failing that, when a tabulated setting of the same lattice, centric code
// and number of reduced operators has the same operators) the group gets
// that setting's number, symbols, Laue class, point group, setting choice,
// asymmetric unit and Setting_Type "Tabulated Setting"; otherwise
// HM_Symbol "Unknown", Setting_Choice "Gen." and Setting_Type "Non-standard
// Setting". hall, when given, receives the symbol (40 characters, a leading
// blank unless it starts with "-"). Does not clear the error state; " Error
// in generators" when a fifth generator part would be needed (the group is
// then left as it was).
void Derive_Hall_Symbol(Space_Group_Type& group, std::string* hall = nullptr);
// The tabulated setting that Derive_Hall_Symbol finds for the group (by its
// derived Hall symbol, else by its operators); 0 when none. Changes neither
// the group nor the error state.
int Find_Tabulated_Setting(const Space_Group_Type& group);
// The fields of tabulated setting `row` (1..612): number, HM and Hall
// symbols, Laue class, point group, setting choice and asymmetric unit.
void Set_Tabulated_Fields(Space_Group_Type& group, int row);
// The same operation under the name the setting-change code uses.
inline void Identify_Tabulated_Setting(Space_Group_Type& group, std::string* hall = nullptr) {
  Derive_Hall_Symbol(group, hall);
}

// ============================================================================
// Space-group construction
// ============================================================================

inline constexpr int Max_Generator_Texts = Max_Work_Operators;

// Builds the group from a number ("14", "227:1", "146:H"), a Hermann-Mauguin
// symbol ("P 1 21/c 1", "F d -3 m:1", "P21/c"), a Hall symbol ("-P 2ybc"),
// generator texts (mode "GEN") or a full operator list (mode "FIX", text:
// the lattice letter or blank). A symbol is never taken for a tabulated
// setting whose symbol differs from it: a full symbol ("P 2/m 2/m 2/m") is
// read through its short symbol when the group has the rotations it names;
// without a mode, a Hermann-Mauguin symbol of a setting the table does not
// hold (Is_Point_Group_HM_Symbol: "B 1 2 1") is built by the
// Hermann-Mauguin rules, any other text the table does not hold as a Hall
// symbol (read whole, with its change of basis). The operators of both
// must be a group (each rotation once per lattice point, closed under
// products), and name the tabulated setting that holds them; otherwise the
// symbol keeps its text and the group number is 0. A symbol read only in
// part ("P 2 2 2a", whose operators hold x+1/2,y,z) is refused with
// "Error in the provided symbol/number of the space group" and the record
// reset. Generator and operator texts are read with their translations as
// written (Read_Written_Operator), compared within their tolerance; the
// group they give must be a group too (Is_Operator_Group): generators that
// build none are refused with " Error in generators: " and the operators
// at fault, an operator list that is none with " The operators are not a
// group: the product of <op> and <op> is <op>, which is not listed".
// mode, when given: "HMS", "ITC", "HAL",
// "GEN" or "FIX" in either case. force_hall, when given (whatever its
// value), builds a tabulated HM symbol from the table's Hall symbol.
// Clears the error state; on failure sets it and returns with the record as
// far as it was filled. Sets Hexagonal_Reference_Flag.
void Set_SpaceGroup(std::string_view text, Space_Group_Type& group,
                    std::optional<std::span<const std::string>> generators = std::nullopt,
                    std::optional<int> num_texts = std::nullopt,
                    std::optional<std::string_view> mode = std::nullopt,
                    std::optional<bool> force_hall = std::nullopt);

// Set_SpaceGroup(text) into a record of its own, then true when it left no
// error and Is_Same_Space_Group of that record and `group`: the same state
// left, without the record when the call is one Set_SpaceGroup gives back.
bool Set_SpaceGroup_Is_Same(std::string_view text, const Space_Group_Type& group);

// The construction Set_SpaceGroup runs, every time: Set_SpaceGroup keeps
// what a call leaves (the record and the state of the modules it sets) by
// its arguments and by the state it reads (error states, tolerances,
// Hexagonal_Reference_Flag), and gives the same again for the same call
// without building (group_memory.cpp). The arguments and the result are
// those of Set_SpaceGroup.
void Build_SpaceGroup(std::string_view text, Space_Group_Type& group,
                      std::optional<std::span<const std::string>> generators = std::nullopt,
                      std::optional<int> num_texts = std::nullopt,
                      std::optional<std::string_view> mode = std::nullopt,
                      std::optional<bool> force_hall = std::nullopt);

// Sets the record to its default value in place, keeping its storage. The
// strings of its operator texts are kept aside for the next record whose
// texts are written (Reuse_Operator_Texts).
void Reset_Group_Record(Space_Group_Type& group);
// Gives a record without operator texts the strings that a reset kept
// aside, their contents as they were: each is to be written over.
void Reuse_Operator_Texts(Space_Group_Type& group);

// ============================================================================
// The group and the metric of the cell
// ============================================================================

// True when the cell has the metric the group's rotations keep: its lengths
// within 1 % and its angles within 1 degree of those of the mean of R^T G R
// over the rotations R (G the cell's metric tensor GD), the nearest metric
// they keep. True for a group without operators.
bool Cell_Has_Group_Metric(const TNVL_Crystal_Metrics::Cell_Type& cell, const Space_Group_Type& group);

// Clears the error state; when the cell does not have the group's metric,
// sets "Error! The cell <a b c alpha beta gamma> does not have the metric of
// <symbol>", the symbol being the group's Hermann-Mauguin symbol, else its
// Hall symbol, else "its symmetry operators".
void Check_Cell_Metric(const TNVL_Crystal_Metrics::Cell_Type& cell, const Space_Group_Type& group);

// The shortest distance of two lattice points that a crystal can have: the
// distance below which two atoms are refused as one too close to the other.
inline constexpr double Min_Lattice_Point_Distance = 0.5;

// Clears the error state; when a centring translation of the group (at its
// shortest over the neighbouring cells) is shorter than
// Min_Lattice_Point_Distance in the cell, sets "Error! The lattice
// translation (0.0052,0,0) of the symmetry operators is 0.024 A long: no
// crystal has lattice points that close".
void Check_Lattice_Point_Distance(const TNVL_Crystal_Metrics::Cell_Type& cell, const Space_Group_Type& group);

// Set_SpaceGroup of a symbol or number that a structure with this cell
// gives. A rhombohedral group (146, 148, 155, 160, 161, 166, 167) named
// without its axes ("R -3 m", "R-3m", "166"; `written`, the text as the file
// writes it when `text` is a cleaned form of it, holds no ":" setting, no
// last letter H or R and is no Hall symbol) takes the axes of the cell: the
// hexagonal ones when the cell has their metric (a = b, alpha = beta = 90,
// gamma = 120), the rhombohedral ones (":R") when it has theirs (a = b = c,
// alpha = beta = gamma, whatever the angle: 90 gives a cube, whose metric
// the rhombohedral rotations keep); any other cell is the error "Error! The
// cell <a b c alpha beta gamma> has neither the rhombohedral nor the
// hexagonal metric of <symbol>". Metrics are compared as
// Cell_Has_Group_Metric does.
void Set_SpaceGroup_On_Cell(std::string_view text, const TNVL_Crystal_Metrics::Cell_Type& cell,
                            Space_Group_Type& group, std::optional<std::string_view> mode = std::nullopt,
                            std::optional<std::string_view> written = std::nullopt);

// Routes of Set_SpaceGroup (mode FIX, GEN, HAL, HMS, ITC): each fills the
// reduced operators into the work arrays and the fields of the group that
// the route decides; `row` is the tabulated setting chosen (1..612) or 0.
// They return with the error state set on failure.
void Build_Route_FIX(std::string_view text, Space_Group_Type& group,
                     std::optional<std::span<const std::string>> generators,
                     std::optional<int> num_texts);
void Build_Route_GEN(Space_Group_Type& group, std::optional<std::span<const std::string>> generators,
                     std::optional<int> num_texts);
void Build_Route_HAL(Space_Group_Type& group, int row);
void Build_Route_HMS(std::string_view text, Space_Group_Type& group, int row);
void Build_Route_ITC(std::string_view text, Space_Group_Type& group, int row);

// ============================================================================
// Orbits and multiplicities
// ============================================================================

// Coincidence tolerance of the orbits and the site multiplicities: two
// images are one point when their difference is within 0.001 of a lattice
// translation (so 0.9999 and 0.0 coincide). Get_Orbit and
// Get_Site_Multiplicity compare alike, so the orbit of a point over the
// conventional cell has as many points as its site multiplicity.
inline constexpr float Orbit_Tolerance = 0.001f;

// Number of images of the point in the cell, images that differ by a lattice
// translation of the group counting once (the number of lattice points when
// the multiplicity is below 2).
int Get_Site_Multiplicity(const Vec3& point, const Space_Group_Type& group);
// Get_Site_Multiplicity over the general multiplicity.
float Get_Site_Multiplicity_Ratio(const Vec3& point, const Space_Group_Type& group);

// The distinct images of the point: orbit[0] the point itself, then the new
// images in operator order, reduced into [0, 1) unless no_reduction; images
// that differ by an integer translation coincide (with primitive, also
// those that differ by a centring vector). op_index, when given, receives
// the operator number (1-based) of each point. around_origin moves every
// component v >= 0.5 of every point to v - 1. mult = orbit.size().
void Get_Orbit(const Vec3& point, const Space_Group_Type& group, int& mult,
               std::vector<Vec3>& orbit, std::vector<int>* op_index = nullptr,
               bool primitive = false, bool around_origin = false, bool no_reduction = false);

// Images of one point closer than this to one another, in the metric of the
// cell and over its lattice translations, are one point of the crystal: a
// special position written to three decimals (1/3 as 0.333 puts the images
// of a cell of 3.4 A 0.003 A apart, of a cell of 30 A 0.03 A) or an atom
// 1e-3 off it. Images this far apart or more are atoms of their own, as the
// halves of a split site are.
inline constexpr double Site_Image_Distance = 0.1;  // angstrom

// Get_Orbit (images reduced) and Get_Site_Multiplicity in the metric of the
// cell: images closer than Site_Image_Distance to one another, directly or
// through a chain of such images, are one point, and the first of them in
// operator order stands for it (the point itself for the images near it).
// The operators permute these sets of images, so that they all have one
// size and their number is the multiplicity of a site of the group. With a
// cell of no volume the images are compared as the forms without a cell
// compare them.
int Get_Site_Multiplicity(const Vec3& point, const Space_Group_Type& group,
                          const TNVL_Crystal_Metrics::Cell_Type& cell);

// A set of close images is one atom on the special position it lies around
// when the point as written lies within its rounding of that position; it
// is a split site, its places atoms of their own, when they lie apart and
// would each hold so little that they are never held together. The places
// of a set: its images that lie apart beyond what the rounding of the point
// can make of them. Two images R_m x + t_m and R_n x + t_n are one place
// when each component i of their difference (over the lattice translations)
// is at most sum_j |R_m - R_n|_ij u_j, u_j one unit of the last written
// decimal of coordinate j (twice its rounding), plus Site_Place_Distance
// along axis i: a move of the point within its rounding can make them one.
// A set that is one place is the special position as written.
// Site_Place_Distance covers the single-precision arithmetic and the
// tolerance a group's operators are held to (their translations agree
// within a few 1e-4 of the cell).
inline constexpr double Site_Place_Distance = 0.01;  // angstrom

// The close images of a point counted as sets and as places, over the cell
// (lattice points counted). Without the metric of a cell both are the site
// multiplicity without a cell.
struct Site_Images {
  int Sets = 0;
  int Places = 0;
};
Site_Images Get_Site_Images(const Vec3& point, const Vec3& rounding, const Space_Group_Type& group,
                            const TNVL_Crystal_Metrics::Cell_Type& cell);

// The multiplicity of an atom of these close images whose places, kept
// apart, would each hold `occupancy` (of all the atoms written at the
// point) within `occupancy_rounding`: its sets when its places are its
// sets, or when the places of a set would hold more than one atom even at
// the low end of their rounding (places per set x (occupancy - rounding)
// above 1); otherwise its places, the positions of a split site.
int Site_Multiplicity(const Site_Images& images, float occupancy, float occupancy_rounding);
// True when an atom of these close images with the multiplicity mult is a
// split site: mult counts its places, and they are more than its sets.
bool Is_Split_Site(const Site_Images& images, int mult);

// How Get_Orbit in a cell takes close images: one point per set, or with
// places one per place of a split site, the rounding of the point's
// coordinates (half a unit of their last written decimal) telling places
// apart.
struct Close_Image_Rule {
  Vec3 Rounding{};
  bool Places = false;
};

void Get_Orbit(const Vec3& point, const Space_Group_Type& group, const TNVL_Crystal_Metrics::Cell_Type& cell,
               int& mult, std::vector<Vec3>& orbit, std::vector<int>* op_index = nullptr, bool primitive = false,
               const Close_Image_Rule& rule = {});

// The close images and orbits in one cell of the atoms of one structure,
// each distinct point and rounding worked out once: atoms piled on one spot
// cost one. The references it gives stay valid while it lives.
class Site_Orbits {
 public:
  Site_Orbits(const Space_Group_Type& group, const TNVL_Crystal_Metrics::Cell_Type& cell);
  Site_Orbits(const Site_Orbits&) = delete;
  Site_Orbits& operator=(const Site_Orbits&) = delete;
  ~Site_Orbits();
  const Site_Images& Images(const Vec3& point, const Vec3& rounding);
  // The orbit (Get_Orbit in the cell) of an atom at the point whose site
  // has mult positions: the places of a split site (Is_Split_Site), else
  // one point per set.
  const std::vector<Vec3>& Orbit(const Vec3& point, const Vec3& rounding, int mult);
  bool Split(const Vec3& point, const Vec3& rounding, int mult) { return Is_Split_Site(Images(point, rounding), mult); }

 private:
  struct Entry;
  Entry& Find(const Vec3& point, const Vec3& rounding, bool* made = nullptr);  // made: whether it was new
  const Space_Group_Type& group_;
  const TNVL_Crystal_Metrics::Cell_Type& cell_;
  struct Table;
  std::unique_ptr<Table> table_;
};

// The orbit (lattice test of the group, or with conventional the integer
// test) split into sub-orbits under the operators of op_list (numbers
// 1..Multiplicity, ended by a 0): suborbit[i] the number of the sub-orbit of
// point i, 0 for a point no listed operator reaches. suborbit keeps its
// length when longer than the orbit, every element set.
void Get_Suborbits(const Vec3& point, const Space_Group_Type& group, std::span<const int> op_list,
                   int& mult, std::vector<Vec3>& orbit, std::vector<int>& suborbit,
                   bool conventional = false, bool no_reduction = false);

// True when the vector is an integer vector (index 0) or differs from an
// integer vector by list entry m of the first num_entries (index m, 1-based).
bool Is_Point_In_List(const Vec3& point, std::span<const Vec3> list, int num_entries, int& index);

// ============================================================================
// Site stabilisers
// ============================================================================

// The operators that map the point onto itself with the translation
// (components -1, 0, 1) that brings the image back: op_index[m] (1-based
// operator number) and translations[m], m < num_ops, the identity first,
// then by translation (first component slowest) and operator number.
// Tolerance 4.0e-4 on the sum of the absolute deviations. Both vectors are
// zeroed over their length and grown to the multiplicity when shorter.
void Get_Site_Stabiliser(const Vec3& point, const Space_Group_Type& group, int& num_ops,
                         std::vector<int>& op_index, std::vector<Vec3>& translations);

// ============================================================================
// Magnetic variants
//
// Written over the fields of Magnetic_Space_Group_Type (magnetic_space_groups.h):
// Multip, Sym_Op, Num_Lat, Latt_Trans (the null vector first) and MSym_Op
// (Rot acting on moments).
// ============================================================================

namespace Orbit_Detail {

inline bool integer_vector(const Vec3& v, float tol) {
  for (float x : v)
    if (std::fabs(static_cast<float>(TNVL_Math_General::nint(x)) - x) > tol) return false;
  return true;
}

// Integer vector, or one centring vector (entries 1.. of the list) minus v is.
inline bool lattice_vector(const Vec3& v, std::span<const Vec3> centring, float tol) {
  if (integer_vector(v, tol)) return true;
  for (std::size_t k = 1; k < centring.size(); ++k) {
    const Vec3 d{centring[k][0] - v[0], centring[k][1] - v[1], centring[k][2] - v[2]};
    if (integer_vector(d, tol)) return true;
  }
  return false;
}

// Reduce_To_Unit_Range of the mathematics module, inline for the orbit
// loops: (x + 10) - trunc(x + 10), plus 1 when negative, with the same bits
// (the truncation by conversion where the value allows it).
inline float reduced(float x) {
  const float y = x + 10.0f;
  if (!(std::fabs(y) < 1.0e9f)) return TNVL_Math_General::Reduce_To_Unit_Range(x);
  float r = y - static_cast<float>(static_cast<int>(y));
  if (r < 0.0f) {
    r = r + 1.0f;
    if (r >= 1.0f) r = 0.0f;
  }
  return r;
}

inline Vec3 reduced(const Vec3& v) { return {reduced(v[0]), reduced(v[1]), reduced(v[2])}; }

// v made the one element x (resized in place: cheaper than assign, which
// the compiler leaves a call).
template <typename T>
void hold_one(std::vector<T>& v, const T& x) {
  v.resize(1);
  v[0] = x;
}

// Orbit of the point under the first `mult` operators of `ops`; points
// coincide when their difference passes lattice_vector with `centring`.
template <typename Moment_Rule>
void build_orbit(const Vec3& point, std::span<const Sym_Oper_Type> ops, int mult, bool reduce,
                 std::span<const Vec3> centring, std::vector<Vec3>& orbit,
                 std::vector<int>* op_index, Moment_Rule&& on_new) {
  hold_one(orbit, point);
  if (op_index) hold_one(*op_index, 1);
  for (int k = 1; k < mult && k < static_cast<int>(ops.size()); ++k) {
    Vec3 image = Apply_Sym_Oper(ops[k], point);
    if (reduce) image = reduced(image);
    bool known = false;
    for (const Vec3& p : orbit) {
      const Vec3 d{p[0] - image[0], p[1] - image[1], p[2] - image[2]};
      if (lattice_vector(d, centring, Orbit_Tolerance)) {
        known = true;
        break;
      }
    }
    if (known) continue;
    orbit.push_back(image);
    if (op_index) op_index->push_back(k + 1);
    on_new(k);
  }
}

inline std::span<const Vec3> no_centring() { return {}; }

using TNVL_Math::Vec3d;

// The point in double precision moved into [0, 1) (a point given many
// cells away keeps its place in the cell), and its image under op there.
// The coordinates in the cell, x - floor(x) (exact), of a point in double
// precision.
Vec3d in_cell(const Vec3& point);
Vec3d image_in_cell(const Sym_Oper_Type& op, const Vec3d& x);
Vec3d in_cell(const Vec3d& x);

// The sets of close images of one point: first[m] is the index of the first
// image of the set of image m (first[m] == m for the images that stand for
// their sets), images linked by chains of pairs closer than
// Site_Image_Distance in the metric of cr_orth (the reciprocal edges of
// that cell rec_lengths), each pair compared over the integer translations
// and the centring vectors (entries 1.. of centring). cells[m] is
// in_cell(images[m]).
void close_image_sets(std::span<const Vec3d> images, std::span<const Vec3d> cells, std::span<const Vec3> centring,
                      const Mat3& cr_orth, const Vec3& rec_lengths, std::vector<std::size_t>& first);

// The places of those sets: place[m] the first image of the place of image
// m, images of one set joined by chains of pairs that the rounding of the
// point (half a unit of each coordinate's last written decimal) can make
// one within Site_Place_Distance (rec_lengths: the reciprocal edges of the
// cell), rotations[m] the rotation of image m, each pair compared over the
// integer translations and the centring vectors; cells as for
// close_image_sets.
void close_image_places(std::span<const Vec3d> images, std::span<const Vec3d> cells, std::span<const Mat3i> rotations,
                        std::span<const Vec3> centring, const Vec3& rounding, const Vec3& rec_lengths,
                        std::span<const std::size_t> first, std::vector<std::size_t>& place);

}  // namespace Orbit_Detail

// Site multiplicity under a magnetic group: its operators, lattice points and
// own centring vectors.
template <typename Mag_Group>
int Get_Site_Multiplicity_Mag(const Vec3& point, const Mag_Group& group) {
  if (group.Multip < 2) return group.Num_Lat;
  std::vector<Vec3> orbit;
  Orbit_Detail::build_orbit(point, std::span<const Sym_Oper_Type>(group.Sym_Op), group.Multip,
                            true, std::span<const Vec3>(group.Latt_Trans), orbit, nullptr,
                            [](int) {});
  return static_cast<int>(orbit.size()) * group.Num_Lat;
}

// Orbit under all operators of a magnetic group (images reduced, integer test).
template <typename Mag_Group>
void Get_Orbit_Mag(const Vec3& point, const Mag_Group& group, int& mult, std::vector<Vec3>& orbit,
                   std::vector<int>* op_index = nullptr) {
  Orbit_Detail::build_orbit(point, std::span<const Sym_Oper_Type>(group.Sym_Op), group.Multip,
                            true, Orbit_Detail::no_centring(), orbit, op_index, [](int) {});
  mult = static_cast<int>(orbit.size());
}

// The same, carrying the moment: moments[m] = M_k moment for the operator k
// of point m (no translation, no reduction). M_k, the integer matrix of the
// operator's MSym_Oper_Type, acts on lattice components: the moment along
// each cell axis divided by that axis's length. The magnetic readers hold
// moments in Bohr magnetons along unit vectors of the axes: divide each
// component by its axis length before, and multiply each component of the
// images by it after. Where the operators mix axes of different lengths (a
// hexagonal lattice in a cell of a = 2b, -x+1/3,-2x+y+1/3,z) the moments
// as read give wrong images.
template <typename Mag_Group>
void Get_Orbit_Moments_Mag(const Vec3& point, const Vec3& moment, const Mag_Group& group,
                           int& mult, std::vector<Vec3>& orbit, std::vector<Vec3>& moments,
                           std::vector<int>* op_index = nullptr) {
  moments.assign(1, moment);
  Orbit_Detail::build_orbit(
      point, std::span<const Sym_Oper_Type>(group.Sym_Op), group.Multip, true,
      Orbit_Detail::no_centring(), orbit, op_index, [&](int k) {
        const Mat3i& m = group.MSym_Op[k].Rot;
        Vec3 out{};
        for (int i = 0; i < 3; ++i)
          out[i] = (static_cast<float>(m[i][0]) * moment[0] +
                    static_cast<float>(m[i][1]) * moment[1]) +
                   static_cast<float>(m[i][2]) * moment[2];
        moments.push_back(out);
      });
  mult = static_cast<int>(orbit.size());
}

namespace Orbit_Detail {
void stabiliser(const Vec3& point, std::span<const Sym_Oper_Type> ops, int mult, float tol,
                int& num_ops, std::vector<int>& op_index, std::vector<Vec3>& translations);
}

// Site stabiliser under a magnetic group, tolerance 0.001.
template <typename Mag_Group>
void Get_Site_Stabiliser_Mag(const Vec3& point, const Mag_Group& group, int& num_ops,
                             std::vector<int>& op_index, std::vector<Vec3>& translations) {
  Orbit_Detail::stabiliser(point, std::span<const Sym_Oper_Type>(group.Sym_Op), group.Multip,
                           0.001f, num_ops, op_index, translations);
}

}  // namespace TNVL_Crystallographic_Symmetry
