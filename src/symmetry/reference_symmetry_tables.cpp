// Constant reference texts of the space-group tables: crystal systems, Laue
// classes and point groups, lattice centrings, and the reference operators of
// the holohedries m-3m and 6/mmm.
//
// Operator numbering and texts follow the general positions of P m -3 m
// (No. 221) and P 6/m m m (No. 191) in International Tables for
// Crystallography, Vol. A; the compact symbols give each operator's type, its
// axis or plane normal and, for a negative sense, a trailing "-1".
#include "symmetry/space_group_tables.h"

namespace TNVL_Space_Group_Tables {

constexpr std::array<std::string_view, 7> Crystal_System_Names = {
    "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal", "Cubic",
};

// Entries 6 and 7 are the rhombohedral-axes forms of -3 and -3m. Entries 15 and 16 repeat 13 and
// 14 in the older spelling without the bar, so two positions can stand for the same Laue class.
constexpr std::array<std::string_view, 16> Laue_Class_Symbols = {
    "-1",  "2/m",   "mmm", "4/m", "4/mmm", "-3 R", "-3m R", "-3",
    "-3m1", "-31m", "6/m", "6/mmm", "m-3", "m-3m", "m3",   "m3m",
};

// The 32 crystallographic point groups appear here with ten further spellings, so a position does
// not identify a group uniquely. Some are other orientations, as mm2, m2m and 2mm with the twofold
// axis along c, b and a. Others are only notation, as m3 for m-3, or -3m1 at entry 42 beside -3m
// at entry 23.
constexpr std::array<std::string_view, 42> Point_Group_Symbols = {
    "1",   "-1",  "2",   "m",    "2/m",   "222", "mm2", "m2m", "2mm", "mmm",
    "4",   "-4",  "4/m", "422",  "4mm",   "-42m", "-4m2", "4/mmm", "3", "-3",
    "32",  "3m",  "-3m", "312",  "31m",   "-31m", "6",  "-6",  "6/m", "622",
    "6mm", "-62m", "-6m2", "6/mmm", "23", "m-3", "432", "-43m", "m-3m", "m3",
    "m3m", "-3m1",
};

// The order is P, A, B, C, I, R, F, Z. The fractions for A to F repeat the vector arrays below,
// and no assertion compares the two, so a change to one must be made in the other by hand.
constexpr std::array<std::string_view, 8> Centring_Texts = {
    "  P: { 000 }",
    "  A: { 000;  0  1/2 1/2 }+",
    "  B: { 000; 1/2  0  1/2 }+",
    "  C: { 000; 1/2 1/2  0  }+",
    "  I: { 000; 1/2 1/2 1/2 }+",
    "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+",
    "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+",
    "  Z: { 000;  Unconventional Z-centering vectors  }+",
};

// In each centring array the zero vector comes first, so the array size equals the number of
// lattice points in the cell: 2 for A, B, C and I, 3 for R and 4 for F.
constexpr std::array<Vec3, 2> Centring_Vectors_A = {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.5f}}};
constexpr std::array<Vec3, 2> Centring_Vectors_B = {{{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.5f}}};
constexpr std::array<Vec3, 2> Centring_Vectors_C = {{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}}};
constexpr std::array<Vec3, 2> Centring_Vectors_I = {{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}}};
// The set must stay closed under addition modulo 1. Doubling (2/3, 1/3, 1/3) gives (4/3, 2/3,
// 2/3), which reduces to the third vector, and the second and third add up to a whole lattice
// translation.
constexpr std::array<Vec3, 3> Centring_Vectors_R = {
    {{0.0f, 0.0f, 0.0f}, {2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f}, {1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f}}};
// Adding any two of the nonzero vectors gives the third modulo 1: (0, 1/2, 1/2) + (1/2, 0, 1/2) =
// (1/2, 1/2, 1), which reduces to (1/2, 1/2, 0).
constexpr std::array<Vec3, 4> Centring_Vectors_F = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.0f}}};

// ---- reference operators ---------------------------------------------------
// Operator texts, element symbols, labels, axis and Schoenflies names and
// compact positions by operator number; compact texts and symbols by compact
// position. Element symbols and labels: cubic 1..48, then hexagonal 1..24.

constexpr std::array<std::string_view, 48> Cubic_Operator_Texts = {
    "( x, y, z)", "(-x,-y, z)", "(-x, y,-z)", "( x,-y,-z)",
    "( z, x, y)", "( z,-x,-y)", "(-z,-x, y)", "(-z, x,-y)",
    "( y, z, x)", "(-y, z,-x)", "( y,-z,-x)", "(-y,-z, x)",
    "( y, x,-z)", "(-y,-x,-z)", "( y,-x, z)", "(-y, x, z)",
    "( x, z,-y)", "(-x, z, y)", "(-x,-z,-y)", "( x,-z, y)",
    "( z, y,-x)", "( z,-y, x)", "(-z, y, x)", "(-z,-y,-x)",
    "(-x,-y,-z)", "( x, y,-z)", "( x,-y, z)", "(-x, y, z)",
    "(-z,-x,-y)", "(-z, x, y)", "( z, x,-y)", "( z,-x, y)",
    "(-y,-z,-x)", "( y,-z, x)", "(-y, z, x)", "( y, z,-x)",
    "(-y,-x, z)", "( y, x, z)", "(-y, x,-z)", "( y,-x,-z)",
    "(-x,-z, y)", "( x,-z,-y)", "( x, z, y)", "(-x, z,-y)",
    "(-z,-y, x)", "(-z, y,-x)", "( z,-y,-x)", "( z, y, x)",
};

// Operators 1..12 are the proper rotations and n + 12 is the negative of n. Operator 2, (-y, x-y,
// z), pairs with 14, (y, -x+y, -z). The blanks only align the columns, and the parser in
// negatives_hold skips them.
constexpr std::array<std::string_view, 24> Hexagonal_Operator_Texts = {
    "( x  ,   y, z)", "(  -y, x-y, z)", "(-x+y,-x  , z)", "(-x  ,  -y, z)",
    "(   y,-x+y, z)", "( x-y, x  , z)", "(   y, x  ,-z)", "( x-y,  -y,-z)",
    "(-x  ,-x+y,-z)", "(  -y,-x  ,-z)", "(-x+y,   y,-z)", "( x  , x-y,-z)",
    "(-x  ,  -y,-z)", "(   y,-x+y,-z)", "( x-y, x  ,-z)", "( x  ,   y,-z)",
    "(  -y, x-y,-z)", "(-x+y,-x  ,-z)", "(  -y,-x  , z)", "(-x+y,   y, z)",
    "( x  , x-y, z)", "(   y, x  , z)", "( x-y,  -y, z)", "(-x  ,-x+y, z)",
};

// Cubic operator n stands at index n - 1 and hexagonal operator n at index 47 + n. An improper
// entry is the rotoinversion of its proper partner, so cubic 5, "3+", has "-3+" at 29. A twofold
// axis becomes the mirror plane perpendicular to it: cubic 2 lies along (0, 0, z) and cubic 26 is
// the plane (x, y, 0).
constexpr std::array<std::string_view, 72> Reference_Element_Symbols = {
    "  1", "  2 ( 0, 0, z)", "  2 ( 0, y, 0)", "  2 ( x, 0, 0)",
    " 3+ ( x, x, x)", " 3+ (-x, x,-x)", " 3+ ( x,-x,-x)", " 3+ (-x,-x, x)",
    " 3- ( x, x, x)", " 3- ( x,-x,-x)", " 3- (-x,-x, x)", " 3- (-x, x,-x)",
    "  2 ( x, x, 0)", "  2 ( x,-x, 0)", " 4- ( 0, 0, z)", " 4+ ( 0, 0, z)",
    " 4- ( x, 0, 0)", "  2 ( 0, y, y)", "  2 ( 0, y,-y)", " 4+ ( x, 0, 0)",
    " 4+ ( 0, y, 0)", "  2 ( x, 0, x)", " 4- ( 0, y, 0)", "  2 (-x, 0, x)",
    " -1", "  m ( x, y, 0)", "  m ( x, 0, z)", "  m ( 0, y, z)",
    "-3+ ( x, x, x)", "-3+ (-x, x,-x)", "-3+ ( x,-x,-x)", "-3+ (-x,-x, x)",
    "-3- ( x, x, x)", "-3- ( x,-x,-x)", "-3- (-x,-x, x)", "-3- (-x, x,-x)",
    "  m ( x,-x, z)", "  m ( x, x, z)", "-4- ( 0, 0, z)", "-4+ ( 0, 0, z)",
    "-4- ( x, 0, 0)", "  m ( x, y,-y)", "  m ( x, y, y)", "-4+ ( x, 0, 0)",
    "-4+ ( 0, y, 0)", "  m (-x, y, x)", "-4- ( 0, y, 0)", "  m ( x, y, x)",
    "  1", " 3+ ( 0, 0, z)", " 3- ( 0, 0, z)", "  2 ( 0, 0, z)",
    " 6- ( 0, 0, z)", " 6+ ( 0, 0, z)", "  2 ( x, x, 0)", "  2 ( x, 0, 0)",
    "  2 ( 0, y, 0)", "  2 ( x,-x, 0)", "  2 ( x,2x, 0)", "  2 (2x, x, 0)",
    " -1", "-3+ ( 0, 0, z)", "-3- ( 0, 0, z)", "  m ( x, y, 0)",
    "-6- ( 0, 0, z)", "-6+ ( 0, 0, z)", "  m ( x,-x, z)", "  m ( x,2x, z)",
    "  m (2x, x, z)", "  m ( x, x, z)", "  m ( x, 0, z)", "  m ( 0, y, z)",
};

// The index rule is that of the element symbols. For the cubic operators the h number equals the
// compact position. For the hexagonal ones this holds only for 1..6 and 13..18: operator 7 is
// labelled h11 but has compact position 9. Neither list can therefore be derived from the other.
constexpr std::array<std::string_view, 72> Reference_Operator_Labels = {
    " h1", " h4", " h3", " h2", " h9", "h10", "h12", "h11",
    " h5", " h7", " h6", " h8", "h16", "h13", "h15", "h14",
    "h20", "h18", "h17", "h19", "h24", "h23", "h22", "h21",
    "h25", "h28", "h27", "h26", "h33", "h34", "h36", "h35",
    "h29", "h31", "h30", "h32", "h40", "h37", "h39", "h38",
    "h44", "h42", "h41", "h43", "h48", "h47", "h46", "h45",
    " h1", " h3", " h5", " h4", " h6", " h2", "h11", " h9",
    " h7", " h8", "h12", "h10", "h13", "h15", "h17", "h16",
    "h18", "h14", "h23", "h21", "h19", "h20", "h24", "h22",
};

// These are the operator texts with x, y, z replaced by Mx, My, Mz, in the 72-entry order of the
// element symbols. They show the matrix alone, without a determinant factor: entry 25, the
// inversion, reads (-Mx,-My,-Mz). negatives_hold does not parse them, so a change to an operator
// text must be repeated here.
constexpr std::array<std::string_view, 72> Magnetic_Operator_Texts = {
    "( Mx, My, Mz)", "(-Mx,-My, Mz)", "(-Mx, My,-Mz)",
    "( Mx,-My,-Mz)", "( Mz, Mx, My)", "( Mz,-Mx,-My)",
    "(-Mz,-Mx, My)", "(-Mz, Mx,-My)", "( My, Mz, Mx)",
    "(-My, Mz,-Mx)", "( My,-Mz,-Mx)", "(-My,-Mz, Mx)",
    "( My, Mx,-Mz)", "(-My,-Mx,-Mz)", "( My,-Mx, Mz)",
    "(-My, Mx, Mz)", "( Mx, Mz,-My)", "(-Mx, Mz, My)",
    "(-Mx,-Mz,-My)", "( Mx,-Mz, My)", "( Mz, My,-Mx)",
    "( Mz,-My, Mx)", "(-Mz, My, Mx)", "(-Mz,-My,-Mx)",
    "(-Mx,-My,-Mz)", "( Mx, My,-Mz)", "( Mx,-My, Mz)",
    "(-Mx, My, Mz)", "(-Mz,-Mx,-My)", "(-Mz, Mx, My)",
    "( Mz, Mx,-My)", "( Mz,-Mx, My)", "(-My,-Mz,-Mx)",
    "( My,-Mz, Mx)", "(-My, Mz, Mx)", "( My, Mz,-Mx)",
    "(-My,-Mx, Mz)", "( My, Mx, Mz)", "(-My, Mx,-Mz)",
    "( My,-Mx,-Mz)", "(-Mx,-Mz, My)", "( Mx,-Mz,-My)",
    "( Mx, Mz, My)", "(-Mx, Mz,-My)", "(-Mz,-My, Mx)",
    "(-Mz, My,-Mx)", "( Mz,-My,-Mx)", "( Mz, My, Mx)",
    "( Mx   ,    My, Mz)", "(   -My, Mx-My, Mz)", "(-Mx+My,-Mx   , Mz)",
    "(-Mx   ,   -My, Mz)", "(    My,-Mx+My, Mz)", "( Mx-My, Mx   , Mz)",
    "(    My, Mx   ,-Mz)", "( Mx-My,   -My,-Mz)", "(-Mx   ,-Mx+My,-Mz)",
    "(   -My,-Mx   ,-Mz)", "(-Mx+My,    My,-Mz)", "( Mx   , Mx-My,-Mz)",
    "(-Mx   ,   -My,-Mz)", "(    My,-Mx+My,-Mz)", "( Mx-My, Mx   ,-Mz)",
    "( Mx   ,    My,-Mz)", "(   -My, Mx-My,-Mz)", "(-Mx+My,-Mx   ,-Mz)",
    "(   -My,-Mx   , Mz)", "(-Mx+My,    My, Mz)", "( Mx   , Mx-My, Mz)",
    "(    My, Mx   , Mz)", "( Mx-My,   -My, Mz)", "(-Mx   ,-Mx+My, Mz)",
};

// Same order and same signs as the magnetic texts, with Dx, Dy, Dz as components. Hexagonal
// operator 2 is entry 50 in both.
constexpr std::array<std::string_view, 72> Displacement_Operator_Texts = {
    "( Dx, Dy, Dz)", "(-Dx,-Dy, Dz)", "(-Dx, Dy,-Dz)",
    "( Dx,-Dy,-Dz)", "( Dz, Dx, Dy)", "( Dz,-Dx,-Dy)",
    "(-Dz,-Dx, Dy)", "(-Dz, Dx,-Dy)", "( Dy, Dz, Dx)",
    "(-Dy, Dz,-Dx)", "( Dy,-Dz,-Dx)", "(-Dy,-Dz, Dx)",
    "( Dy, Dx,-Dz)", "(-Dy,-Dx,-Dz)", "( Dy,-Dx, Dz)",
    "(-Dy, Dx, Dz)", "( Dx, Dz,-Dy)", "(-Dx, Dz, Dy)",
    "(-Dx,-Dz,-Dy)", "( Dx,-Dz, Dy)", "( Dz, Dy,-Dx)",
    "( Dz,-Dy, Dx)", "(-Dz, Dy, Dx)", "(-Dz,-Dy,-Dx)",
    "(-Dx,-Dy,-Dz)", "( Dx, Dy,-Dz)", "( Dx,-Dy, Dz)",
    "(-Dx, Dy, Dz)", "(-Dz,-Dx,-Dy)", "(-Dz, Dx, Dy)",
    "( Dz, Dx,-Dy)", "( Dz,-Dx, Dy)", "(-Dy,-Dz,-Dx)",
    "( Dy,-Dz, Dx)", "(-Dy, Dz, Dx)", "( Dy, Dz,-Dx)",
    "(-Dy,-Dx, Dz)", "( Dy, Dx, Dz)", "(-Dy, Dx,-Dz)",
    "( Dy,-Dx,-Dz)", "(-Dx,-Dz, Dy)", "( Dx,-Dz,-Dy)",
    "( Dx, Dz, Dy)", "(-Dx, Dz,-Dy)", "(-Dz,-Dy, Dx)",
    "(-Dz, Dy,-Dx)", "( Dz,-Dy,-Dx)", "( Dz, Dy, Dx)",
    "( Dx   ,    Dy, Dz)", "(   -Dy, Dx-Dy, Dz)", "(-Dx+Dy,-Dx   , Dz)",
    "(-Dx   ,   -Dy, Dz)", "(    Dy,-Dx+Dy, Dz)", "( Dx-Dy, Dx   , Dz)",
    "(    Dy, Dx   ,-Dz)", "( Dx-Dy,   -Dy,-Dz)", "(-Dx   ,-Dx+Dy,-Dz)",
    "(   -Dy,-Dx   ,-Dz)", "(-Dx+Dy,    Dy,-Dz)", "( Dx   , Dx-Dy,-Dz)",
    "(-Dx   ,   -Dy,-Dz)", "(    Dy,-Dx+Dy,-Dz)", "( Dx-Dy, Dx   ,-Dz)",
    "( Dx   ,    Dy,-Dz)", "(   -Dy, Dx-Dy,-Dz)", "(-Dx+Dy,-Dx   ,-Dz)",
    "(   -Dy,-Dx   , Dz)", "(-Dx+Dy,    Dy, Dz)", "( Dx   , Dx-Dy, Dz)",
    "(    Dy, Dx   , Dz)", "( Dx-Dy,   -Dy, Dz)", "(-Dx   ,-Dx+Dy, Dz)",
};

// A number before the axis counts repeated turns: C(3z)_4 is three quarter turns, the 4- of
// operator 15. Improper operators are named as rotoreflections, while the element symbols use
// rotoinversions, and the two angles differ by 180 degrees. S(z)_4 turns by 90, which is inversion
// with a turn of 270, so it belongs to operator 39, "-4-".
constexpr std::array<std::string_view, 48> Cubic_Axis_Names = {
    "     E", "    U(z)", "    U(y)", "    U(x)",
    "  C(xyz)_3", " C(-xy-z)_3", " C(x-y-z)_3", " C(-x-yz)_3",
    " C(2xyz)_3", "C(2x-y-z)_3", " C(2x-yz)_3", "C(-2xy-z)_3",
    "    U(xy)", "   U(-xy)", "   C(3z)_4", "   C(z)_4",
    "   C(3x)_4", "    U(yz)", "   U(y-z)", "   C(x)_4",
    "   C(y)_4", "    U(xz)", "   C(3y)_4", "   U(x-z)",
    "      I", "    s(z)", "    s(y)", "    s(x)",
    " S(5xyz)_6", "S(-5xy-z)_6", "S(5x-y-z)_6", "S(-5x-yz)_6",
    "  S(xyz)_6", " S(x-y-z)_6", " S(-x-yz)_6", " S(-xy-z)_6",
    "    s(xy)", "   s(-xy)", "   S(z)_4", "  S(3z)_4",
    "   S(x)_4", "    s(yz)", "   s(y-z)", "  S(3x)_4",
    "  S(3y)_4", "    s(xz)", "   S(y)_4", "   s(x-z)",
};

// The same counting applies: operator 5, "6-", is five sixth-turns, C(5z)_6. Changing from
// rotoinversion to rotoreflection can also change the order. Operator 17, "-6-", is a turn of 300
// with inversion, and 300 + 180 leaves 120, hence S(z)_3.
constexpr std::array<std::string_view, 24> Hexagonal_Axis_Names = {
    "   E", " C(z)_3", "C(2z)_3", "  C_2",
    "C(5z)_6", " C(z)_6", "  U(xy)", "  U(x)",
    "  U(y)", "  U(3)", "  U(2)", "  U(1)",
    "   I", "S(5z)_6", " S(z)_6", "  s(z)",
    " S(z)_3", "S(2z)_3", " s(xy)", "  s(x)",
    "  s(y)", "  s(3)", "  s(2)", "  s(1)",
};

// The sense of an S name is opposite to that of the element symbol, again because of the 180
// degree difference. Operator 29, "-3+", is S-_61, and operator 33, "-3-", is S+_61. Copying the
// sign from the element symbols would swap such pairs.
constexpr std::array<std::string_view, 48> Cubic_Schoenflies_Names = {
    "  E", " C_2z", " C_2y", " C_2x", "C+_31", "C+_34",
    "C+_33", "C+_32", "C-_31", "C-_33", "C-_32", "C-_34",
    " C_2a", " C_2b", "C-_4z", "C+_4z", "C-_4x", " C_2d",
    " C_2f", "C+_4x", "C+_4y", " C_2c", "C-_4y", " C_2e",
    "  I", " s_z", " s_y", " s_x", "S-_61", "S-_64",
    "S-_63", "S-_62", "S+_61", "S+_63", "S+_62", "S+_64",
    " s_da", " s_db", "S+_4z", "S-_4z", "S+_4x", " s_dd",
    " s_df", "S-_4x", "S-_4y", " s_dc", "S+_4y", " s_de",
};

// The prime and the backquote are significant, as they separate two sets of twofold axes: C' for
// operators 7..9 and C` for 10..12. Their mirrors twelve places on are s_v and s_d with the same
// final digit, so C'_23 at 7 pairs with s_v3 at 19.
constexpr std::array<std::string_view, 24> Hexagonal_Schoenflies_Names = {
    "  E", " C+_3", " C-_3", " C_2", " C-_6", " C+_6",
    "C'_23", "C'_21", "C'_22", "C`_23", "C`_21", "C`_22",
    "  I", " S-_6", " S+_6", " s_h", " S+_3", " S-_3",
    " s_v3", " s_v1", " s_v2", " s_d3", " s_d1", " s_d2",
};

// This maps an operator number to a 1-based position in the compact texts and symbols. Operator 5,
// (z, x, y), gives 9, and the ninth compact text is "z,x,y". The positions are padded texts, not
// integers, and must form a permutation of 1..48 for each compact entry to be reached once.
constexpr std::array<std::string_view, 48> Cubic_Compact_Positions = {
    " 1", " 4", " 3", " 2", " 9", "10", "12", "11", " 5", " 7", " 6", " 8",
    "16", "13", "15", "14", "20", "18", "17", "19", "24", "23", "22", "21",
    "25", "28", "27", "26", "33", "34", "36", "35", "29", "31", "30", "32",
    "40", "37", "39", "38", "44", "42", "41", "43", "48", "47", "46", "45",
};

// Operator 7, (y, x, -z), gives 9, where the compact text is "y,x,-z" and the symbol "2xy". Proper
// operators stay within 1..12 and improper ones within 13..24.
constexpr std::array<std::string_view, 24> Hexagonal_Compact_Positions = {
    " 1", " 3", " 5", " 4", " 6", " 2", " 9", " 7", "11", "12", "10", " 8",
    "13", "15", "17", "16", "18", "14", "21", "19", "23", "24", "22", "20",
};

// Indexed by compact position, not by operator number: position 2 is "x,-y,-z", which is operator
// 4. The compact order also keeps the negatives 24 places on, so position 26 is "-x,y,z".
constexpr std::array<std::string_view, 48> Cubic_Compact_Texts = {
    "x,y,z", "x,-y,-z", "-x,y,-z", "-x,-y,z",
    "y,z,x", "y,-z,-x", "-y,z,-x", "-y,-z,x",
    "z,x,y", "z,-x,-y", "-z,x,-y", "-z,-x,y",
    "-y,-x,-z", "-y,x,z", "y,-x,z", "y,x,-z",
    "-x,-z,-y", "-x,z,y", "x,-z,y", "x,z,-y",
    "-z,-y,-x", "-z,y,x", "z,-y,x", "z,y,-x",
    "-x,-y,-z", "-x,y,z", "x,-y,z", "x,y,-z",
    "-y,-z,-x", "-y,z,x", "y,-z,x", "y,z,-x",
    "-z,-x,-y", "-z,x,y", "z,-x,y", "z,x,-y",
    "y,x,z", "y,-x,-z", "-y,x,-z", "-y,-x,z",
    "x,z,y", "x,-z,-y", "-x,z,-y", "-x,-z,y",
    "z,y,x", "z,-y,-x", "-z,y,-x", "-z,-y,x",
};

// The negative of position p is at p + 12: position 2, "x-y,x,z", pairs with 14, "-x+y,-x,-z".
// Reordering this list means changing the compact positions and symbols with it.
constexpr std::array<std::string_view, 24> Hexagonal_Compact_Texts = {
    "x,y,z", "x-y,x,z", "-y,x-y,z", "-x,-y,z",
    "-x+y,-x,z", "y,-x+y,z", "x-y,-y,-z", "x,x-y,-z",
    "y,x,-z", "-x+y,y,-z", "-x,-x+y,-z", "-y,-x,-z",
    "-x,-y,-z", "-x+y,-x,-z", "y,-x+y,-z", "x,y,-z",
    "x-y,x,-z", "-y,x-y,-z", "-x+y,y,z", "-x,-x+y,z",
    "-y,-x,z", "x-y,-y,z", "x,x-y,z", "y,x,z",
};

// Each symbol belongs to the compact text at the same index. A trailing "-1" marks the negative
// sense and is not an inversion: position 14, "-y,x,z", is 4z and position 15, "y,-x,z", is 4z-1.
// A leading minus marks the improper partner, as in -4z at position 38.
constexpr std::array<std::string_view, 48> Cubic_Compact_Symbols = {
    "1", "2x", "2y", "2z", "3xyz-1", "3xy-z",
    "3-xyz", "3x-yz", "3xyz", "3x-yz-1", "3xy-z-1", "3-xyz-1",
    "2-xy", "4z", "4z-1", "2xy", "2-yz", "2yz",
    "4x", "4x-1", "2-xz", "4y-1", "2xz", "4y",
    "-1", "mx", "my", "mz", "-3xyz-1", "-3xy-z",
    "-3-xyz", "-3x-yz", "-3xyz", "-3x-yz-1", "-3xy-z-1", "-3-xyz-1",
    "m-xy", "-4z", "-4z-1", "mxy", "m-yz", "myz",
    "-4x", "-4x-1", "m-xz", "-4y-1", "mxz", "-4y",
};

// In 21, 22 and 23 the second digit numbers a twofold axis, so 21 is not a screw axis here. The
// digits agree with U(1), U(2) and U(3) in the axis names: position 8 holds operator 12, whose
// axis is (2x, x, 0). The mirrors m1, m2 and m3 stand twelve places later.
constexpr std::array<std::string_view, 24> Hexagonal_Compact_Symbols = {
    "1", "6z", "3z", "2z", "3z-1", "6z-1",
    "2x", "21", "2xy", "22", "2y", "23",
    "-1", "-6z", "-3z", "mz", "-3z-1", "-6z-1",
    "mx", "m1", "mxy", "m2", "my", "m3",
};

// A row gives one output component and a column one input coordinate, so (z, x, y) has the rows
// {0,0,1}, {1,0,0}, {0,1,0}. Indices 0..23 hold cubic operators 1..24 and indices 24..35 hexagonal
// operators 1..12. Four matrices occur in both parts: entries 1, 2, 13 and 14 equal 25, 28, 31 and
// 34. A search over the whole table therefore depends on its order.
constexpr std::array<Mat3i, 36> Reference_Rotations = {{
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
    {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
    {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
    {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
    {{{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}},
    {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
    {{{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},
    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
    {{{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}},
    {{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}},
    {{{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}},
    {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
    {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},
    {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
    {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
    {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
    {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}},
    {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
    {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
    {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}},
    {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
    {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}},
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}},
    {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
    {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
    {{{0, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},
    {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
    {{{1, -1, 0}, {0, -1, 0}, {0, 0, -1}}},
    {{{-1, 0, 0}, {-1, 1, 0}, {0, 0, -1}}},
    {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},
    {{{-1, 1, 0}, {0, 1, 0}, {0, 0, -1}}},
    {{{1, 0, 0}, {1, -1, 0}, {0, 0, -1}}},
}};

// The improper operators are not stored as matrices: cubic n + 24 and
// hexagonal n + 12 are the negatives of the proper rotations above.
namespace {
// Reads each coefficient back from the operator texts and compares it with the stored matrix, then
// with its negative for the improper partner. It runs during compilation and costs nothing at run
// time.
constexpr bool negatives_hold() {
  // coefficient of coordinate col in component row of an operator text
  auto text_of = [](std::string_view t, int row, int col) {
    // comp counts the commas passed, sign holds the last sign read and coef is the sum for the
    // wanted letter. In "(-x+y,-x  , z)", row 0 and column 0 give -1 and row 0 and column 1 give
    // 1. Brackets and blanks fall through all the branches. Digits do too, so a term like 2x would
    // count as x.
    int comp = 0, sign = 1, coef = 0;
    for (char c : t) {
      if (c == ',') {
        ++comp;
        sign = 1;
      } else if (c == '-') {
        sign = -1;
      } else if (c == '+') {
        sign = 1;
      } else if (c == 'x' || c == 'y' || c == 'z') {
        if (comp == row && c == "xyz"[col]) coef += sign;
        // Resetting the sign makes a letter without one count as positive, instead of taking over
        // the sign of an earlier term.
        sign = 1;
      }
    }
    return coef;
  };
  for (int n = 0; n < 24; ++n)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (Reference_Rotations[n][r][c] != text_of(Cubic_Operator_Texts[n], r, c) ||
            -Reference_Rotations[n][r][c] != text_of(Cubic_Operator_Texts[n + 24], r, c))
          return false;
  // Hexagonal matrices start at index 24 while their texts start at 0. For n = 1, matrix 25 is
  // compared with text 1 and its negative with text 13.
  for (int n = 0; n < 12; ++n)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (Reference_Rotations[24 + n][r][c] != text_of(Hexagonal_Operator_Texts[n], r, c) ||
            -Reference_Rotations[24 + n][r][c] != text_of(Hexagonal_Operator_Texts[n + 12], r, c))
          return false;
  return true;
}
// Editing a matrix or an operator text alone stops the build. The labels, axis names and compact
// lists are outside this check and have to be kept in step by hand.
static_assert(negatives_hold(), "rotation matrices must match the operator texts");

// Every entry is written (a short initialiser list would leave empty texts).
template <std::size_t N>
constexpr bool all_written(const std::array<std::string_view, N>& texts) {
  // Only presence is tested: two entries in exchanged places would still pass. N is deduced from
  // the array, so one template serves all the list sizes.
  for (std::string_view t : texts)
    if (t.empty()) return false;
  return true;
}
// The numeric tables are absent from these assertions because the template takes only texts. A
// rotation left out of its list would be all zeros and would already fail negatives_hold.
static_assert(all_written(Crystal_System_Names) && all_written(Laue_Class_Symbols) &&
              all_written(Point_Group_Symbols) && all_written(Centring_Texts));
static_assert(all_written(Cubic_Operator_Texts) && all_written(Hexagonal_Operator_Texts) &&
              all_written(Magnetic_Operator_Texts) && all_written(Displacement_Operator_Texts));
static_assert(all_written(Reference_Element_Symbols) && all_written(Reference_Operator_Labels));
static_assert(all_written(Cubic_Axis_Names) && all_written(Hexagonal_Axis_Names) &&
              all_written(Cubic_Schoenflies_Names) && all_written(Hexagonal_Schoenflies_Names));
static_assert(all_written(Cubic_Compact_Positions) && all_written(Hexagonal_Compact_Positions) &&
              all_written(Cubic_Compact_Texts) && all_written(Hexagonal_Compact_Texts) &&
              all_written(Cubic_Compact_Symbols) && all_written(Hexagonal_Compact_Symbols));
}  // namespace

}  // namespace TNVL_Space_Group_Tables
