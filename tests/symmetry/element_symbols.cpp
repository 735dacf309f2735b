// Symmetry-element symbols: the worked examples of International Tables'
// general positions, the glide and location rules, the HM generator pick,
// and the symbols of every operator of five groups against the analysis of
// python3-cctbx's sgtbx (element_symbols.tsv, made once by
// tools/make_element_symbol_fixture.py), compared as geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace {

using namespace TNVL_Crystallographic_Symmetry;

TEST(ElementSymbols, WorkedExamples) {
  struct Case {
    const char* op;
    const char* symbol;
  };
  // In these rows the part of the translation along the element becomes the glide or screw vector,
  // and the rest fixes where the element lies. For "-x,y+1/2,-z+1/2" the 1/2 along y is the screw
  // part, while z = -z + 1/2 puts the axis at z = 1/4. "x,y,-z+1/2" has nothing within its plane,
  // so it is a mirror at z = 1/4.
  const Case cases[] = {
      {"x,y,z", "1"},
      {"x+0.0001,y,z-0.0002", "1"},
      {"x,y,z+1/2", "t (0,0,1/2)"},
      {"x+1/2,y+1/2,z", "t (1/2,1/2,0)"},
      {"-x,-y,z+1/2", "2 (0,0,1/2) 0,0,z"},
      {"-x,-y,z", "2 0,0,z"},
      {"-y,x,z", "4+ 0,0,z"},
      {"y,-x,z", "4- 0,0,z"},
      {"x-y,x,z+1/2", "6+ (0,0,1/2) 0,0,z"},
      {"x+1/2,y,-z", "a x,y,0"},
      {"x+1/2,y+1/2,-z", "n (1/2,1/2,0) x,y,0"},
      {"x+1/4,y+1/4,-z", "d (1/4,1/4,0) x,y,0"},
      {"x+1/3,y,-z", "g (1/3,0,0) x,y,0"},
      {"x,-y,z+1/2", "c x,0,z"},
      {"x,y,-z+1/2", "m x,y,1/4"},
      {"-x,-y,-z", "-1 0,0,0"},
      {"-x+1/2,-y,-z", "-1 1/4,0,0"},
      {"y,-x,-z", "-4+ 0,0,z; 0,0,0"},
      // P 1 21/c 1 as International Tables lists it.
      {"-x,y+1/2,-z+1/2", "2 (0,1/2,0) 0,y,1/4"},
      {"x,-y+1/2,z+1/2", "c x,1/4,z"},
      // An unreduced translation does not hide a glide: a mirror needs
      // (W + I) w = 0 component by component, whatever the signs.
      {"x-1/2,y,-z", "g (-1/2,0,0) x,y,0"},
  };
  for (const Case& c : cases) {
    // Raised beforehand so that the check below proves the call clears the flag, not merely that
    // it was already down.
    Symmetry_Error_Flag = true;
    EXPECT_EQ(Get_Symmetry_Element_Symbol(std::string_view(c.op)), c.symbol) << c.op;
    EXPECT_FALSE(Symmetry_Error_Flag) << c.op;
  }
}

TEST(ElementSymbols, GlideLetters) {
  // Glide vectors that name no conventional glide keep "g"; the diamond
  // patterns allow either sign where the tables do. The glide vector shown
  // is the operator's own, not its reduced form.
  struct Case {
    const char* op;
    const char* symbol;
  };
  // The first row equals an n glide up to a lattice translation, yet its minus sign keeps it "g".
  // In the last row the 1/2 along x is normal to the plane and only moves it to x = 1/4, leaving
  // (0,1/2,1/2).
  const Case cases[] = {
      {"x+1/2,y-1/2,-z", "g (1/2,-1/2,0) x,y,0"},
      {"y-1/4,x-1/4,z-1/4", "g (-1/4,-1/4,-1/4) x,x,z"},
      {"-x,y-1/4,z-1/4", "g (0,-1/4,-1/4) 0,y,z"},
      {"-x,y+3/4,z+1/4", "g (0,3/4,1/4) 0,y,z"},
      {"-x,y+1/4,z+1/4", "d (0,1/4,1/4) 0,y,z"},
      {"-x,y+1/4,z-1/4", "d (0,1/4,-1/4) 0,y,z"},
      {"-x+1/2,y+1/2,z+1/2", "n (0,1/2,1/2) 1/4,y,z"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get_Symmetry_Element_Symbol(std::string_view(c.op)), c.symbol);
}

TEST(ElementSymbols, LocationTexts) {
  // The third argument numbers the free letter of each component from 1, and 0 means the component
  // is constant.
  EXPECT_EQ(Format_Element_Location({0.0f, 0.25f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0, 0, 3}), "0,1/4,z");
  // Coefficients 1 and 1/2 are written as 2 and 1: rescaling the free coordinate leaves the line
  // the same.
  EXPECT_EQ(Format_Element_Location({0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {1, 1, 0}), "2x,x,0");
  EXPECT_EQ(Format_Element_Location({0.25f, -0.25f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1, 1, 0}),
            "x+1/4,-x-1/4,0");
  EXPECT_EQ(Format_Element_Location({-0.25f, 0.0f, 0.5f}, {}, {}), "-1/4,0,1/2");
}

TEST(ElementSymbols, ThreeFoldAxesOfEveryDirectionHaveASense) {
  // The body diagonals of the cube: the sense is read about the direction
  // in which the location runs, so x,y,z -> z,x,y is 3+ about +[111].
  EXPECT_EQ(Get_Symmetry_Element_Symbol(std::string_view("z,x,y")), "3+ x,x,x");
  EXPECT_EQ(Get_Symmetry_Element_Symbol(std::string_view("y,z,x")), "3- x,x,x");
  EXPECT_EQ(Get_Symmetry_Element_Symbol(std::string_view("-z,-x,y")), "3+ x,-x,-x");
  // The axis x,-x,-x has no positive component after x; one with none at
  // all still gets the same sense whatever was analysed before.
  const std::string first = Get_Symmetry_Element_Symbol(std::string_view("z,-x,-y"));
  // The result is dropped on purpose. Analysing an operator with another axis in between would
  // expose state carried over into the repeated call.
  Get_Symmetry_Element_Symbol(std::string_view("-y,x,z"));
  EXPECT_EQ(Get_Symmetry_Element_Symbol(std::string_view("z,-x,-y")), first);
}

TEST(ElementSymbols, UnreadableTextKeepsTheReadersError) {
  EXPECT_EQ(Get_Symmetry_Element_Symbol(std::string_view("x,y,q")), "");
  EXPECT_TRUE(Symmetry_Error_Flag);
  EXPECT_EQ(Symmetry_Error_Message, " Invalid character... q in operator string");
  EXPECT_EQ(Get_Symmetry_Element_Symbol(std::string_view("x,2y,z")), "");  // not a rotation type
}

// ---- the five groups against sgtbx ----------------------------------------

float fraction(std::string_view s) {
  // A sign belongs to the numerator, so "-1/4" gives -1 / 4 = -0.25. A leading "+" is read too,
  // which parse_location relies on for constants such as "+1/4".
  const std::size_t slash = s.find('/');
  if (slash == std::string_view::npos) return std::stof(std::string(s));
  return std::stof(std::string(s.substr(0, slash))) / std::stof(std::string(s.substr(slash + 1)));
}

// Components missing from the text stay 0 and those after the third are ignored; a component that
// does not begin with a number makes std::stof throw.
Vec3 vector_of(const std::string& text) {
  Vec3 v{};
  std::stringstream ss(text);
  std::string c;
  for (int i = 0; i < 3 && std::getline(ss, c, ','); ++i) v[i] = fraction(c);
  return v;
}

// One row of the table. The type is the signed rotation order, with -1 for an inversion and -2 for
// a mirror or glide; sense is +1 or -1 about the direction of axis. The intrinsic vector is the
// screw or glide part, and origin_shift is a point that a plane's operator leaves fixed once that
// part is removed.
struct Reference {
  std::string group, text;
  Sym_Oper_Type op;
  int type = 0, sense = 0;
  Vec3i axis{};
  Vec3 intrinsic{}, origin_shift{};
};

// A file that cannot be opened gives an empty list, not an error; the caller's check of the row
// count catches it.
std::vector<Reference> references() {
  std::ifstream in(std::string(VALMIRA_TEST_DATA) + "/symmetry/element_symbols.tsv");
  std::vector<Reference> out;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, '\t');) f.push_back(field);
    // Rows of another width are dropped silently. std::getline yields no field after a final tab,
    // so a row whose last field is empty counts only eight.
    if (f.size() != 9) continue;
    Reference r;
    r.group = f[0];
    r.text = f[1];
    std::stringstream rot(f[2]);
    for (auto& row : r.op.Rotation)
      for (int& v : row) rot >> v;
    r.op.Translation = vector_of(f[3]);
    r.type = std::stoi(f[4]);
    const Vec3 axis = vector_of(f[5]);
    for (int i = 0; i < 3; ++i) r.axis[i] = static_cast<int>(axis[i]);
    r.sense = std::stoi(f[6]);
    r.intrinsic = vector_of(f[7]);
    r.origin_shift = vector_of(f[8]);
    out.push_back(r);
  }
  return out;
}

// A location text ("x+1/4,-x,1/8") as point + free coordinates: component i
// is constant[i] + coefficient[i] * v(letter[i]).
struct Parsed_Location {
  // For "x+1/4,-x,1/8" the constants are (1/4,0,1/8), the coefficients (1,-1,0) and the letters
  // (0,0,-1), where -1 marks a component without a free coordinate.
  Vec3 constant{}, coefficient{};
  std::array<int, 3> letter{-1, -1, -1};
  // Counts distinct letters, not components that have one: "x,x,z" is a plane of dimension 2 and
  // "x,x,x" a line of dimension 1.
  int dimension() const {
    std::array<bool, 3> used{};
    for (int l : letter)
      if (l >= 0) used[l] = true;
    return used[0] + used[1] + used[2];
  }
  // The free values are looked up by letter, not by position, so "x,x,z" at (1,0,0) gives (1,1,0).
  Vec3 at(const Vec3& v) const {
    Vec3 p;
    for (int i = 0; i < 3; ++i) p[i] = constant[i] + (letter[i] >= 0 ? coefficient[i] * v[letter[i]] : 0.0f);
    return p;
  }
};

Parsed_Location parse_location(const std::string& text) {
  Parsed_Location l;
  std::stringstream ss(text);
  std::string c;
  for (int i = 0; i < 3 && std::getline(ss, c, ','); ++i) {
    const std::size_t p = c.find_first_of("xyz");
    if (p == std::string::npos) {
      l.constant[i] = fraction(c);
      continue;
    }
    const std::string coef = c.substr(0, p);
    // An empty or bare "-" coefficient must be handled here, since std::stof would throw on it.
    // "2x" goes through fraction and gives 2.
    l.coefficient[i] = coef.empty() ? 1.0f : coef == "-" ? -1.0f : fraction(coef);
    l.letter[i] = c[p] - 'x';
    // What follows the letter keeps its sign: "-x-1/4" splits into "-", x and "-1/4". A constant
    // therefore has to come after the letter, as the location texts write it.
    const std::string rest = c.substr(p + 1);
    l.constant[i] = rest.empty() ? 0.0f : fraction(rest);
  }
  return l;
}

// Compares the components as they stand, without reduction modulo the lattice: 0 and 1 are
// different here.
bool near(const Vec3& a, const Vec3& b) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > 1.0e-4f) return false;
  return true;
}

// Every point of the location (at a few values of its free coordinates) is
// left fixed by (r, t), and the location has the given dimension.
::testing::AssertionResult fixes(const Parsed_Location& l, int dimension, const Mat3i& r,
                                 const Vec3& t) {
  // Tested first because a location that is too small would pass the point test: a single point of
  // an axis is fixed as well.
  if (l.dimension() != dimension)
    return ::testing::AssertionFailure() << "dimension " << l.dimension() << ", expected " << dimension;
  // Being fixed is an affine condition on the free coordinates, so the origin and the three unit
  // points already settle it for the whole location. The last point adds a check at fractional and
  // negative values.
  for (const Vec3& v : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{0.3f, -0.7f, 2}}) {
    const Vec3 p = l.at(v);
    const Vec3 image = Apply_Sym_Oper(Sym_Oper_Type{r, t}, p);
    if (!near(image, p))
      return ::testing::AssertionFailure() << "point (" << p[0] << "," << p[1] << "," << p[2] << ") moves";
  }
  return ::testing::AssertionSuccess();
}

// Letters a, b and c stand for a glide their symbol does not spell out; the default serves m,
// whose glide is zero.
Vec3 letter_vector(char letter) {
  switch (letter) {
    case 'a': return {0.5f, 0, 0};
    case 'b': return {0, 0.5f, 0};
    case 'c': return {0, 0, 0.5f};
    default: return {0, 0, 0};
  }
}

// Splits the symbol into its word, an optional vector in brackets and the location, then tests
// each against the operator. "2 (0,1/2,0) 0,y,1/4" gives "2", (0,1/2,0) and "0,y,1/4". Locations
// are tested by the points they fix, so another parametrisation of the same element also passes.
void check_symbol(const Reference& ref, const std::string& symbol) {
  SCOPED_TRACE(ref.group + " " + ref.text + " -> " + symbol);
  const std::size_t blank = symbol.find(' ');
  const std::string word = symbol.substr(0, blank);
  std::string rest = blank == std::string::npos ? "" : symbol.substr(blank + 1);
  Vec3 intrinsic{};
  if (!rest.empty() && rest[0] == '(') {
    const std::size_t close = rest.find(')');
    intrinsic = vector_of(rest.substr(1, close - 1));
    // Skips the bracket and the blank after it. A translation such as "t (0,0,1/2)" ends at the
    // bracket and leaves no location.
    rest = close + 2 <= rest.size() ? rest.substr(close + 2) : "";
  }
  const Mat3i& r = ref.op.Rotation;
  const Vec3& t = ref.op.Translation;
  if (word == "1" || word == "t") {
    EXPECT_EQ(ref.type, 1);
    EXPECT_TRUE(near(word == "1" ? Vec3{} : intrinsic, t));
    return;
  }
  if (word == "-1") {
    EXPECT_EQ(ref.type, -1);
    EXPECT_TRUE(fixes(parse_location(rest), 0, r, t));
    return;
  }
  if (std::string_view("mabcndg").find(word[0]) != std::string_view::npos) {
    EXPECT_EQ(word.size(), 1u);
    EXPECT_EQ(ref.type, -2);
    if (std::string_view("mabc").find(word[0]) != std::string_view::npos) intrinsic = letter_vector(word[0]);
    EXPECT_TRUE(near(intrinsic, ref.intrinsic));
    // A glide moves every point, so its vector is taken off first; the remaining reflection fixes
    // exactly the plane. For "-x+1/2,y+1/2,z+1/2" this leaves (1/2,0,0), which fixes x = 1/4.
    const Vec3 located{t[0] - intrinsic[0], t[1] - intrinsic[1], t[2] - intrinsic[2]};
    const Parsed_Location l = parse_location(rest);
    EXPECT_TRUE(fixes(l, 2, r, located));
    // The reference's own point must lie on the same plane, which ties the location to sgtbx's
    // analysis and not only to the operator.
    EXPECT_TRUE(near(Apply_Sym_Oper(Sym_Oper_Type{r, located}, ref.origin_shift), ref.origin_shift));
    return;
  }
  // Rotations, screws and rotoinversions: order, then the sense for n > 2.
  const char last = word.back();
  const bool has_sense = last == '+' || last == '-';
  const int order = std::stoi(has_sense ? word.substr(0, word.size() - 1) : word);
  EXPECT_EQ(order, ref.type);
  EXPECT_EQ(has_sense, order != 2) << "a sense is written for every order but 2";
  Parsed_Location axis;
  if (order > 0) {
    EXPECT_TRUE(near(intrinsic, ref.intrinsic));
    const Vec3 located{t[0] - intrinsic[0], t[1] - intrinsic[1], t[2] - intrinsic[2]};
    axis = parse_location(rest);
    EXPECT_TRUE(fixes(axis, 1, r, located));
  } else {
    // "-4+ 0,0,z; 0,0,0": the axis, fixed by the square, then the point.
    const std::size_t semi = rest.find("; ");
    ASSERT_NE(semi, std::string::npos);
    axis = parse_location(rest.substr(0, semi));
    // A rotoinversion fixes only one point, so its axis is tested with its square, a proper
    // rotation about the same axis. The square of (R, t) is (R R, R t + t), and applying the
    // operator to its own t yields that translation.
    Mat3i r2{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) r2[i][j] += r[i][k] * r[k][j];
    const Vec3 rt = Apply_Sym_Oper(ref.op, t);
    EXPECT_TRUE(fixes(axis, 1, r2, rt));
    EXPECT_TRUE(fixes(parse_location(rest.substr(semi + 2)), 0, r, t));
  }
  if (!has_sense || order == 2) return;
  // Read both senses about the same direction of the axis.
  const Vec3 a = axis.at({0, 0, 0}), b = axis.at({1, 1, 1});
  // The two directions should be parallel, so the sign of this product tells whether they agree
  // even in oblique cells. If they are opposed, the sense flips: "3+ x,x,x" against a reference
  // axis (-1,-1,-1) gives -3 and is compared as -1.
  const float along = (b[0] - a[0]) * static_cast<float>(ref.axis[0]) +
                      (b[1] - a[1]) * static_cast<float>(ref.axis[1]) +
                      (b[2] - a[2]) * static_cast<float>(ref.axis[2]);
  ASSERT_NE(along, 0.0f);
  const int ours = (last == '+' ? 1 : -1) * (along > 0.0f ? 1 : -1);
  EXPECT_EQ(ours, ref.sense);
}

TEST(ElementSymbols, AgreeWithSgtbxOverFiveGroups) {
  const std::vector<Reference> refs = references();
  // Fatal, so that a missing or shortened table cannot let the loop below pass with little or
  // nothing compared.
  ASSERT_EQ(refs.size(), 4u + 8u + 16u + 24u + 192u);
  std::string current;
  Space_Group_Type group;
  int found = 0;
  for (const Reference& ref : refs) {
    if (ref.group != current) {
      current = ref.group;
      Set_SpaceGroup(current, group);
      ASSERT_FALSE(Symmetry_Error_Flag) << current;
    }
    for (const Sym_Oper_Type& op : group.Sym_Ops) {
      // Translations are matched without reduction, so the table and the group must list the same
      // representative of each operator. One without a partner is passed over here and shows only
      // in the final count.
      if (op.Rotation != ref.op.Rotation || !near(op.Translation, ref.op.Translation)) continue;
      ++found;
      check_symbol(ref, Get_Symmetry_Element_Symbol(op));
    }
  }
  EXPECT_EQ(found, static_cast<int>(refs.size()));
}

TEST(ElementSymbols, GeneratorsFromTheHMSymbol) {
  struct Case {
    const char* symbol;
    std::vector<std::string> parts;
  };
  // The expected parts are bare orders or letters, because a screw is written as a vector after
  // the word: 21 is looked up as "2" and 42 as "4".
  const Case cases[] = {{"P 1 21/c 1", {"2", "c"}},
                        {"P n m a", {"n", "m", "a"}},
                        {"P 42/m n m", {"4", "m", "n", "m"}},
                        {"P 63/m m c", {"6", "m", "m", "c"}},
                        {"F d -3 m", {"d", "-3", "m"}}};
  for (const Case& c : cases) {
    Space_Group_Type group;
    Set_SpaceGroup(c.symbol, group);
    std::vector<std::string> texts;
    std::vector<int> indices;
    int count = 0;
    Get_Generators_From_HM_Symbol(group, texts, indices, count);
    ASSERT_EQ(count, static_cast<int>(c.parts.size())) << c.symbol;
    for (int r = 0; r < count; ++r) {
      // Indices count from 1, hence the -1 below; 0 marks a part for which no operator was found.
      ASSERT_GE(indices[r], 2) << c.symbol << " part " << c.parts[r];
      EXPECT_EQ(texts[r], group.Sym_Op_Texts[indices[r] - 1]);
      const std::string symbol = Get_Symmetry_Element_Symbol(group.Sym_Ops[indices[r] - 1]);
      // A search within the first word, so "4" accepts either sense, "4+" or "4-".
      EXPECT_NE(symbol.substr(0, symbol.find(' ')).find(c.parts[r]), std::string::npos)
          << c.symbol << ": " << symbol;
      // Each part needs an operator of its own; the two m of "P 42/m n m" may not share one.
      for (int q = 0; q < r; ++q) EXPECT_NE(indices[q], indices[r]);
    }
  }
}

TEST(ElementSymbols, FullSymbolsSplitIntoSixParts) {
  Space_Group_Type group;
  Set_SpaceGroup("P 42/m 21/n 2/m", group, std::nullopt, std::nullopt, std::string_view("HMS"));
  ASSERT_FALSE(Symmetry_Error_Flag) << Symmetry_Error_Message;
  group.HM_Symbol = "P 42/m 21/n 2/m";
  std::vector<std::string> texts;
  std::vector<int> indices;
  int count = 0;
  Get_Generators_From_HM_Symbol(group, texts, indices, count);
  // Slashes separate parts just as blanks do: 42, m, 21, n, 2, m.
  EXPECT_EQ(count, 6);
  // The e glide is named by no symbol: its part keeps 0 and a blank text.
  group.HM_Symbol = "C m c e";
  // Only the symbol has changed; the operators are still those of the group set above. The vectors
  // are reused as well, so the checks below also show that the third entry does not keep a value
  // from the six-part call.
  Get_Generators_From_HM_Symbol(group, texts, indices, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(indices[2], 0);
  EXPECT_EQ(texts[2], "");
}

}  // namespace
