// Schoenflies symbols of the 230 space groups and the coordinate
// transformations that carry the "IT" setting (International Tables for
// Crystallography, Vol. A) into the settings of the conventions coded "ML",
// "KO", "BC" and "ZA". A symbol is the point-group letter, the serial number
// of the group within its point-group family and "_" with the subscript
// ("C2_2h" for C_2h^2). Transformations are operator texts; a leading blank
// belongs to the text.
#include "symmetry/space_group_table_data.h"

namespace TNVL_Space_Group_Tables::Data {

// Pairs each space group with its Schoenflies symbol and four operator texts, then has the
// compiler check the length of every text. Rows follow the group number, so group n sits at index
// n-1, and a new order would shift that link. In the fourth text, a centred cell can become a
// primitive one: for group 229, " y+z,x+z,x+y" turns the centring vector (1/2,1/2,1/2) into
// (1,1,1), a whole lattice step. Rhombohedral rows such as 146 carry the coefficients "-2x" and
// "3z", so code that reads the texts must accept factors as well as signs and fractions.
constexpr std::array<Transform_Row, 230> Transform_Rows = {{
    {"C1_1", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 1
    {"C1_i", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 2
    {"C1_2", "z,x,y", "-z,x,-y", "-x,z,y", " z,x,y"},  // 3
    {"C2_2", "z,x,y", "-z,x,-y", "-x,z,y", " z,x,y"},  // 4
    {"C3_2", "z,x,y", "-z,x,-y", " z,-x+y,-x-y", "-x,z,y"},  // 5
    {"C1_s", "z,x,y", "-z,x,-y", "-x,z,y", " z,x,y"},  // 6
    {"C2_s", "z,x,y", "-z,x,-y", " z,-x,-y", " z,x,y"},  // 7
    {"C3_s", "z,x,y", "-z,x,-y", " z,-x+y,-x-y", "-x,z,y"},  // 8
    {"C4_s", "z,x,y", "-z,x,-y", " z,-x+y,-x-y", "-x,z,y"},  // 9
    {"C1_2h", "z,x,y", "-z,x,-y", "-x,z,y", " z,x,y"},  // 10
    {"C2_2h", "z,x,y", "-z,x,-y+1/4", "-x,z,y+1/4", " z,x,y"},  // 11
    {"C3_2h", "z,x,y", "-z,x,-y", " z,-x+y,-x-y", "-x,z,y"},  // 12
    {"C4_2h", "z,x,y", "-z+1/4,x,-y", " z-1/4,-x,-y", "-x,z,y"},  // 13
    {"C5_2h", "z,x,y", "-z+1/4,x,-y+1/4", " z-1/4,-x,-y+1/4", "-x,z,y"},  // 14
    {"C6_2h", "z,x,y", "-z+1/4,x,-y", " z-1/4,-x+y,-x-y", "-x,z,y"},  // 15
    {"D1_2", "x,y,z", " x,y,z", "-y,x,z", " x,y,z"},  // 16
    {"D2_2", "x,y,z", " x,y,z", "-y,x,z+1/4", " x,y,z"},  // 17
    {"D3_2", "x,y,z", " x,y,z", "-y,x,z", " x,y,z"},  // 18
    {"D4_2", "x,y,z", " x,y,z", "-x,-y,z", " x,y,z"},  // 19
    {"D5_2", "x,y,z", " x,y,z+1/4", " x-y,x+y,z", " x,y,z"},  // 20
    {"D6_2", "x,y,z", " x,y,z", " x-y,x+y,z", " x,y,z"},  // 21
    {"D7_2", "x,y,z", " x,y,z", " x+y+z,-x-y+z,x-y-z", " x,y,z"},  // 22
    {"D8_2", "x,y,z", " x,y,z", " x+z,-y+z,x-y", " x,y,z"},  // 23
    {"D9_2", "x,y,z", " x,y,z", "-y+z,-x+z,-x-y", " x,y,z"},  // 24
    {"C1_2v", "x,y,z", " x,y,z", "-y,x,z", " x,y,z"},  // 25
    {"C2_2v", "x,y,z", " y,x,z", "-y,x,z", " x,y,z"},  // 26
    {"C3_2v", "x,y,z", " x,y,z", "-y,x,z", " x,y,z"},  // 27
    {"C4_2v", "x,y,z", " x+1/4,y,z", "-x-1/4,-y,z", " x,y,z"},  // 28
    {"C5_2v", "x,y,z", " x+1/4,y,z", "-x-1/4,-y,z", " x,y,z"},  // 29
    {"C6_2v", "x,y,z", " y+1/4,x,z", "-y-1/4,x,z", " x,y,z"},  // 30
    {"C7_2v", "x,y,z", " x,y,z", "-x,-y,z", " x,y,z"},  // 31
    {"C8_2v", "x,y,z", " x+1/4,y+1/4,z", "-y-1/4,x+1/4,z", " x,y,z"},  // 32
    {"C9_2v", "x,y,z", " x+1/4,y+1/4,z", "-x-1/4,-y+1/4,z", " x,y,z"},  // 33
    {"C10_2v", "x,y,z", " x+1/4,y+1/4,z", "-y-1/4,x+1/4,z", " x,y,z"},  // 34
    {"C11_2v", "x,y,z", " x,y,z", " x-y,x+y,z", " x,y,z"},  // 35
    {"C12_2v", "x,y,z", " x,y,z", "-x-y,x-y,z", " x,y,z"},  // 36
    {"C13_2v", "x,y,z", " x,y,z", " x-y,x+y,z", " x,y,z"},  // 37
    {"C14_2v", "-z,y,x", " -z,y,x", "-y+z,-y-z,x", "-y,-z,x"},  // 38
    {"C15_2v", "-z,y,x", " -z,y,x", "-y+z,-y-z,x", "-y,-z,x"},  // 39
    {"C16_2v", "-z,y,x", " -z,y,x", "-y+z,-y-z,x", "-y,-z,x"},  // 40
    {"C17_2v", "-z,y,x", " -z,y,x", "-y+z,-y-z,x", "-y,-z,x"},  // 41
    {"C18_2v", "x,y,z", " x,y,z", " x+y+z,-x-y+z,x-y-z", " x,y,z"},  // 42
    {"C19_2v", "x,y,z", " x-1/8,y-1/8,z", " x+y+z+1/2,-x-y+z-1/2,x-y-z-1/4", " x,y,z"},  // 43
    {"C20_2v", "x,y,z", " x,y,z", " x+z,-y+z,x-y", " x,y,z"},  // 44
    {"C21_2v", "x,y,z", " x,y,z", " x+z,-y+z,x-y", " x,y,z"},  // 45
    {"C22_2v", "x,y,z", " x,y,z", "-y+z,-x+z,-x-y", " x,y,z"},  // 46
    {"D1_2h", "x,y,z", " x,y,z", "-y,x,z", " x,y,z"},  // 47
    {"D2_2h", "x-1/4,y-1/4,z-1/4", " x-1/4,y-1/4,z-1/4", "-y+1/4,x-1/4,z-1/4", " x-1/4,y-1/4,z-1/4"},  // 48
    {"D3_2h", "x,y,z", " x,y,z+1/4", "-y,x,z+1/4", " x,y,z"},  // 49
    {"D4_2h", "x-1/4,y-1/4,z", " x-1/4,y-1/4,z", "-y+1/4,x-1/4,z", " x-1/4,y-1/4,z"},  // 50
    {"D5_2h", "x,y,z", " y,z,x", "-y,z,-x", " x,y,z"},  // 51
    {"D6_2h", "x,y,z", " z+1/4,x+1/4,y", " z-1/4,x+1/4,y", " x,y,z"},  // 52
    {"D7_2h", "x,y,z", " x-1/4,y,z", "-x-1/4,-y,z", " x,y,z"},  // 53
    {"D8_2h", "x,y,z", " y,z+1/4,x", "-y,z+1/4,-x", " x,y,z"},  // 54
    {"D9_2h", "x,y,z", " x,y,z", "-y,x,z", " x,y,z"},  // 55
    {"D10_2h", "x,y,z", " x+1/4,y+1/4,z+1/4", "-y-1/4,x+1/4,z+1/4", " x,y,z"},  // 56
    {"D11_2h", "x,y,z", " -z,-y-1/4,-x", "-z,y+1/4,x", " x,y,z"},  // 57
    {"D12_2h", "x,y,z", " x,y,z-1/4", "-y,x,z+1/4", " x,y,z"},  // 58
    {"D13_2h", "x-1/4,y-1/4,z", " x-1/4,y-1/4,z", "-y+1/4,x-1/4,z", " x-1/4,y-1/4,z+1/4"},  // 59
    {"D14_2h", "x,y,z", " z+1/4,x,y+1/4", " z-1/4,x,y+1/4", " x,y,z"},  // 60
    {"D15_2h", "x,y,z", " x,y,z", "-x,-y,z", " x,y,z"},  // 61
    {"D16_2h", "x,y,z", " y+1/4,x+1/4,z", "-y-1/4,x+1/4,z", " x,y,z"},  // 62
    {"D17_2h", "x,y,z", " y,x,z", " x-y,x+y,z", " x,y,z"},  // 63
    {"D18_2h", "x,y,z", " y,x+1/4,z", " x-y+1/4,x+y+1/4,z", " x,y,z"},  // 64
    {"D19_2h", "x,y,z", " x,y,z", " x-y,x+y,z", " x,y,z"},  // 65
    {"D20_2h", "x,y,z", " x,y,z+1/4", " x-y,x+y,z+1/4", " x,y,z"},  // 66
    {"D21_2h", "x,y,z", " x+1/4,y,z", " x-y+1/4,x+y+1/4,z", " x,y,z"},  // 67
    {"D22_2h", "x,y-1/4,z-1/4", " x,y-1/4,z-1/4", " x-y+1/4,x+y-1/4,z-1/4", " x,y-1/4,z-1/4"},  // 68
    {"D23_2h", "x,y,z", " x,y,z", " x+y+z,-x-y+z,x-y-z", " x,y,z"},  // 69
    {"D24_2h", "x-7/8,y-7/8,z-7/8", " x-7/8,y-7/8,z-7/8", " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8", " x-7/8,y-7/8,z-7/8"},  // 70
    {"D25_2h", "x,y,z", " x,y,z", " x+z,-y+z,x-y", " x,y,z"},  // 71
    {"D26_2h", "x,y,z", " x,y,z-1/4", " x+z+1/4,-y+z+1/4,x-y", " x,y,z"},  // 72
    {"D27_2h", "x,y,z", " x,y,z", " x+z+1/2,-y+z,x-y", " x,y,z"},  // 73
    {"D28_2h", "x,y,z", " x,y,z+1/4", " x+z+1/4,-y+z-1/4,x-y", " x,y,z"},  // 74
    {"C1_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 75
    {"C2_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 76
    {"C3_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 77
    {"C4_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 78
    {"C5_4", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 79
    {"C6_4", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 80
    {"S1_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 81
    {"S2_4", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 82
    {"C1_4h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 83
    {"C2_4h", "x,y,z", " x,y,z+1/4", " x,y,z+1/4", " x,y,z"},  // 84
    {"C3_4h", "x-3/4,y-1/4,z", " x-3/4,y-1/4,z", " x-3/4,y-1/4,z", " x-3/4,y-1/4,z"},  // 85
    {"C4_4h", "x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4"},  // 86
    {"C5_4h", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 87
    {"C6_4h", "x,y-3/4,z-7/8", " x,y-3/4,z-7/8", " y+z-13/8,x+z-7/8,x+y-3/4", " x,y-3/4,z-7/8"},  // 88
    {"D1_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 89
    {"D2_4", "x,y,z", " x,y-1/2,z", " x+1/2,y,z", " x,y,z"},  // 90
    {"D3_4", "x,y,z", " x,y,z+1/4", " x,y,z+1/4", " x,y,z"},  // 91
    {"D4_4", "x,y,z", " x,y-1/2,z+1/8", " x+1/2,y,z+1/8", " x,y,z"},  // 92
    {"D5_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 93
    {"D6_4", "x,y,z", " x,y+1/2,z+1/4", " x+1/2,y,z+1/4", " x,y,z"},  // 94
    {"D7_4", "x,y,z", " x,y,z+1/4", " x,y,z+1/4", " x,y,z"},  // 95
    {"D8_4", "x,y,z", " x,y-1/2,z-1/8", " x+1/2,y,z+3/8", " x,y,z"},  // 96
    {"D9_4", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 97
    {"D10_4", "x,y,z", " x,y,z", " y+z+1/8,x+z+1/8,x+y", " x,y,z"},  // 98
    {"C1_4v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 99
    {"C2_4v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 100
    {"C3_4v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 101
    {"C4_4v", "x,y,z", " x,y-1/2,z", " x+1/2,y,z", " x,y,z"},  // 102
    {"C5_4v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 103
    {"C6_4v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 104
    {"C7_4v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 105
    {"C8_4v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 106
    {"C9_4v", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 107
    {"C10_4v", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 108
    {"C11_4v", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 109
    {"C12_4v", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 110
    {"D1_2d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 111
    {"D2_2d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 112
    {"D3_2d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 113
    {"D4_2d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 114
    {"D5_2d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 115
    {"D6_2d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 116
    {"D7_2d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 117
    {"D8_2d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 118
    {"D9_2d", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 119
    {"D10_2d", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 120
    {"D11_2d", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 121
    {"D12_2d", "x,y,z", " x+1/2,y,z+1/4", " x+z,-y+z,x-y", " x,y,z"},  // 122
    {"D1_4h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 123
    {"D2_4h", "x,y,z", " x,y,z-1/4", " x,y,z+1/4", " x,y,z"},  // 124
    {"D3_4h", "x-3/4,y-3/4,z", " x-3/4,y-3/4,z", " x-1/4,y-3/4,z", " x-3/4,y-3/4,z"},  // 125
    {"D4_4h", "x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-1/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4"},  // 126
    {"D5_4h", "x,y,z", " x,y,z", " x+1/2,y,z", " x,y,z"},  // 127
    {"D6_4h", "x,y,z", " x,y,z+1/4", " x+1/2,y,z+1/4", " x,y,z"},  // 128
    {"D7_4h", "x-3/4,y-1/4,z", " x-3/4,y+1/4,z", " x-1/4,y-1/4,z", " x-3/4,y-1/4,z"},  // 129
    {"D8_4h", "x-3/4,y-1/4,z", " x-3/4,y+1/4,z+1/4", " x-1/4,y-1/4,z+1/4", " x,y,z"},  // 130
    {"D9_4h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 131
    {"D10_4h", "x,y,z", " x,y,z-1/4", " x,y,z+1/4", " x,y,z"},  // 132
    {"D11_4h", "x-3/4,y-1/4,z-3/4", " x-3/4,y+1/4,z-1/2", " x-3/4,y-1/4,z-1/2", " x,y,z"},  // 133
    {"D12_4h", "x-3/4,y-1/4,z-3/4", " x-3/4,y+1/4,z-3/4", " x-3/4,y-1/4,z-3/4", " x-3/4,y-1/4,z-3/4"},  // 134
    {"D13_4h", "x,y,z", " x,y,z", " x+1/2,y,z", " x,y,z"},  // 135
    {"D14_4h", "x,y,z", " x,y+1/2,z+1/4", " x,y,z+1/4", " x+1/2,y,z"},  // 136
    {"D15_4h", "x-3/4,y-1/4,z-3/4", " x-3/4,y+1/4,z-1/2", " x-1/4,y-1/4,z-1/2", " x,y,z"},  // 137
    {"D16_4h", "x-3/4,y-1/4,z-3/4", " x-3/4,y+1/4,z-3/4", " x-1/4,y-1/4,z-3/4", " x,y,z"},  // 138
    {"D17_4h", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 139
    {"D18_4h", "x,y,z", " x,y,z+1/4", " y+z+1/4,x+z+3/4,x+y+1/2", " x,y,z"},  // 140
    {"D19_4h", "x,y-1/4,z-7/8", " x,y-1/4,z-7/8", " y+z-3/4,x+z-3/4,x+y", " x,y-1/4,z-7/8"},  // 141
    {"D20_4h", "x,y-1/4,z-7/8", " x,y-1/4,z-9/8", " y+z,x+z-1/2,x+y+1/2", " x,y,z"},  // 142
    {"C1_3", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 143
    {"C2_3", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 144
    {"C3_3", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 145
    {"C4_3", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},  // 146
    {"C1_3i", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 147
    {"C2_3i", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},  // 148
    {"D1_3", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 149
    {"D2_3", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 150
    {"D3_3", "x,y,z-1/6", " x,y,z+1/6", " x,y,z+1/6", " x,y,z+1/6"},  // 151
    {"D4_3", "x,y,z", " x,y,z+1/3", " x,y,z", " x,y,z"},  // 152
    {"D5_3", "x,y,z-5/6", " x,y,z+1/3", " x,y,z-1/6", " x,y,z-1/6"},  // 153
    {"D6_3", "x,y,z-1/6", " x,y,z+1/6", " x,y,z+1/2", " x,y,z+1/2"},  // 154
    {"D7_3", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},  // 155
    {"C1_3v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 156
    {"C2_3v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 157
    {"C3_3v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 158
    {"C4_3v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 159
    {"C5_3v", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},  // 160
    {"C6_3v", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},  // 161
    {"D1_3d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 162
    {"D2_3d", "x,y,z", " x,y,z+1/4", " x,y,z", " x,y,z"},  // 163
    {"D3_3d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 164
    {"D4_3d", "x,y,z", " x,y,z+1/4", " x,y,z", " x,y,z"},  // 165
    {"D5_3d", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},  // 166
    {"D6_3d", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},  // 167
    {"C1_6", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 168
    {"C2_6", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 169
    {"C3_6", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 170
    {"C4_6", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 171
    {"C5_6", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 172
    {"C6_6", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 173
    {"C1_3h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 174
    {"C1_6h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 175
    {"C2_6h", "x,y,z", " x,y,z", " x,y,z+1/4", " x,y,z"},  // 176
    {"D1_6", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 177
    {"D2_6", "x,y,z", " x,y,z+1/6", " x,y,z+1/4", " x,y,z"},  // 178
    {"D3_6", "x,y,z", " x,y,z+1/3", " x,y,z+1/4", " x,y,z"},  // 179
    {"D4_6", "x,y,z", " x,y,z+1/3", " x,y,z", " x,y,z"},  // 180
    {"D5_6", "x,y,z", " x,y,z-1/3", " x,y,z", " x,y,z"},  // 181
    {"D6_6", "x,y,z", " x,y,z", " x,y,z+1/4", " x,y,z"},  // 182
    {"C1_6v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 183
    {"C2_6v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 184
    {"C3_6v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 185
    {"C4_6v", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 186
    {"D1_3h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 187
    {"D2_3h", "x,y,z", " x,y,z", " x,y,z+1/4", " x,y,z"},  // 188
    {"D3_3h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 189
    {"D4_3h", "x,y,z", " x,y,z", " x,y,z+1/4", " x,y,z"},  // 190
    {"D1_6h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 191
    {"D2_6h", "x,y,z", " x,y,z-1/4", " x,y,z", " x,y,z"},  // 192
    {"D3_6h", "x,y,z", " x,y,z-1/4", " x,y,z", " x,y,z"},  // 193
    {"D4_6h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 194
    {"T1", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 195
    {"T2", "x,y,z", " x,y,z", "-x+y+z,x-y+z,x+y-z", " x,y,z"},  // 196
    {"T3", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 197
    {"T4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 198
    {"T5", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 199
    {"T1_h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 200
    {"T2_h", "x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4"},  // 201
    {"T3_h", "x,y,z", " x,y,z", "-x+y+z,x-y+z,x+y-z", " x,y,z"},  // 202
    {"T4_h", "x-7/8,y-7/8,z-7/8", " x-7/8,y-7/8,z-7/8", "-x+y+z-7/8,x-y+z-7/8,x+y-z-7/8", " x-7/8,y-7/8,z-7/8"},  // 203
    {"T5_h", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 204
    {"T6_h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 205
    {"T7_h", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 206
    {"O1", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 207
    {"O2", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 208
    {"O3", "x,y,z", " x,y,z", "-x+y+z,x-y+z,x+y-z", " x,y,z"},  // 209
    {"O4", "x,y,z", " x,y,z", "-x+y+z,x-y+z,x+y-z", " x,y,z"},  // 210
    {"O5", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 211
    {"O6", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 212
    {"O7", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 213
    {"O8", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 214
    {"T1_d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 215
    {"T2_d", "x,y,z", " x,y,z", "-x+y+z,x-y+z,x+y-z", " x,y,z"},  // 216
    {"T3_d", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 217
    {"T4_d", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 218
    {"T5_d", "x,y,z", " x,y,z", "-x+y+z,x-y+z,x+y-z", " x,y,z"},  // 219
    {"T6_d", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 220
    {"O1_h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 221
    {"O2_h", "x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4"},  // 222
    {"O3_h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},  // 223
    {"O4_h", "x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4", " x-3/4,y-3/4,z-3/4"},  // 224
    {"O5_h", "x,y,z", " x,y,z", "-x+y+z,x-y+z,x+y-z", " x,y,z"},  // 225
    {"O6_h", "x,y,z", " x-1/4,y-1/4,z-1/4", "-x+y+z+1/4,x-y+z+1/4,x+y-z+1/4", " x,y,z"},  // 226
    {"O7_h", "x,y,z", " x+1/8,y+1/8,z+1/8", "-x+y+z+1/8,x-y+z+1/8,x+y-z+1/8", " x+1/8,y+1/8,z+1/8"},  // 227
    {"O8_h", "x,y,z", " x+3/8,y+3/8,z+3/8", "-x+y+z+3/8,x-y+z+3/8,x+y-z+3/8", " x+3/8,y+3/8,z+3/8"},  // 228
    {"O9_h", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 229
    {"O10_h", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},  // 230
}};

namespace {
// Walks the table during compilation and gives up at the first row with an empty or overlong text.
// The empty tests also guard the row count: std::array accepts fewer than 230 initialisers and
// value-initialises the rest, so a dropped row would leave blank texts at the end, while a surplus
// row is already a compile error. Only lengths are examined, so the order of the rows, the
// spelling of the symbols and the algebra of the operators have to be kept right by hand when a
// row is edited.
constexpr bool transform_rows_hold() {
  // The limits equal the longest text of each column, with no slack. "D10_2h" fills the 6
  // characters of the symbol; "x-1/4,y-1/4,z-1/4" has three parts of 5 and two commas, which makes
  // 17; the same text with its leading blank makes the 18 of ko and za. The 32 of bc comes from
  // group 70: blank 1, "x+y+z-15/8" 10, comma 1, "-x-y+z+5/8" 10, comma 1, "x-y-z+5/8" 9. The
  // blank counts towards the size and does not merely stand in for a plus sign, since group 38 has
  // " -z,y,x" in ko.
  for (const Transform_Row& r : Transform_Rows)
    if (r.schoenflies.empty() || r.ml.empty() || r.ko.empty() || r.bc.empty() || r.za.empty() ||
        r.schoenflies.size() > 6 || r.ml.size() > 17 || r.ko.size() > 18 || r.bc.size() > 32 ||
        r.za.size() > 18)
      return false;
  // Reached only after all rows have passed, because a single bad text returns false from inside
  // the loop. The result is one yes or no for the whole table, so it does not say which row or
  // column failed; after an edit, compare the changed texts with the limits above.
  return true;
}
// Turns a false result into a build error, so a text that is too long or missing cannot reach a
// running program, and the check costs nothing at run time. It can be evaluated here because both
// the table and the function are constexpr; a member that could not be read in a constant
// expression would stop this line from compiling. A longer text needs its limit raised in the
// function, together with whatever width the users of that column rely on.
static_assert(transform_rows_hold(), "every text fits its field");
}  // namespace

}  // namespace TNVL_Space_Group_Tables::Data
