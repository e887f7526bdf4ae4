// Division, pseudo-division, extended gcd and the subresultant gcd on
// coefficient lists with integer coefficients, checked against SymPy's
// gcds (tools/oracles/poly_gcd_oracle.py) and against their defining
// identities.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::DenseList;
using polytest::DenseText;
using polytest::Outcome;
using treetext::Text;
using treetext::Tree;

using PolyDivision = EngineTest;

// Strips spaces only, at both ends. The fields cut out between the bars of a vector row keep the
// spaces around the bars; a field of nothing but spaces comes out empty, which is the dense text
// of the zero polynomial.
std::string TrimmedText(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Negated dense text.
std::string Negated(const std::string& dense) {
  std::istringstream in(dense);
  std::string out;
  for (std::string v; in >> v;) {
    // The sign is flipped in the text, so coefficients of any length work. Zero stays "0", since
    // "-0" would never equal printed output: "1 0 -1" becomes "-1 0 1".
    std::string n = v == "0" ? "0" : (v[0] == '-' ? v.substr(1) : "-" + v);
    out += (out.empty() ? "" : " ") + n;
  }
  return out;
}

// Dense text runs from the highest power down to the constant, and empty text is the zero
// polynomial. The remainder is dropped: x^2 + 1 = (x - 1)(x + 1) + 2, so the second row expects
// just x + 1.
TEST_F(PolyDivision, ExactDivisionOfLists) {
  const struct {
    const char* a;
    const char* b;
    const char* quotient;
  } rows[] = {
      {"1 0 -1", "1 -1", "1 1"},
      {"1 0 1", "1 -1", "1 1"},       // inexact: the quotient of long division
      {"6 4", "2", "3 2"},
      {"2 0 0 0", "1 0", "2 0 0"},    // the shortcut: one term by the variable
      {"1 3 3 1", "1 2 1", "1 1"},
      {"", "1 1", ""},
      {"1 1", "1 0 0", "err4"},       // divisor of higher degree
      {"4 0 -1", "2 1", "2 -1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + row.b);
    EXPECT_EQ(Outcome([&] {
                CasNode* q = CasCoefficientListDivide(DenseList(row.a), DenseList(row.b));
                // A failed division comes back as an ordinary node, not a raise, and such a node
                // is no list; it has to be printed as a tree to give "err4".
                return q->opcode == kOpList ? DenseText(q) : Text(q);
              }),
              row.quotient);
  }
}

TEST_F(PolyDivision, PseudoRemainderAndPseudoDivision) {
  // The multiplier is the divisor's leading coefficient to the power deg a - deg b + 1, here 2^3 =
  // 8. 8(x^3 + 1) leaves 7 at x = -1/2, so no fraction appears.
  EXPECT_EQ(Outcome([] { return DenseText(CasPseudoRemainder(DenseList("1 0 0 1"), DenseList("2 1"))); }), "7");
  // A constant divisor leaves nothing over, hence the empty list.
  EXPECT_EQ(Outcome([] { return DenseText(CasPseudoRemainder(DenseList("1 0 0 1"), DenseList("3"))); }), "");
  EXPECT_EQ(Outcome([] { return DenseText(CasPseudoRemainder(DenseList("3 2 5"), DenseList("1 0"))); }), "5");
  // Unlike the plain list division, which returns err4, a divisor of higher degree raises here.
  EXPECT_EQ(Outcome([] { return DenseText(CasPseudoRemainder(DenseList("1 1"), DenseList("1 0 0"))); }), "raise 156");
  EXPECT_EQ(Outcome([] {
              CasNode* r = nullptr;
              CasNode* m = nullptr;
              // Multiplier 2^2 = 4: 4x^2 = (2x - 1)(2x + 1) + 1.
              CasNode* q = CasPseudoDivide(DenseList("1 0 0"), DenseList("2 1"), &r, &m);
              return DenseText(q) + " r " + DenseText(r) + " m " + Text(m);
            }),
            "2 -1 r 1 m 4");
  EXPECT_EQ(Outcome([] {
              CasNode* r = nullptr;
              CasNode* m = nullptr;
              // The multiplier is 2^3 = 8 even for a constant divisor, so each coefficient is
              // scaled by 8/2 = 4. The empty remainder leaves two spaces in a row in the expected
              // text.
              CasNode* q = CasPseudoDivide(DenseList("1 2 3"), DenseList("2"), &r, &m);
              return DenseText(q) + " r " + DenseText(r) + " m " + Text(m);
            }),
            "4 8 12 r  m 8");
  EXPECT_EQ(Outcome([] {
              CasNode* r = nullptr;
              CasNode* m = nullptr;
              CasPseudoDivide(DenseList("1"), DenseList("1 1"), &r, &m);
              return std::string("done");
            }),
            "raise 156");
}

// multiplier * a = quotient * b + remainder on random integer lists.
TEST_F(PolyDivision, PseudoDivisionIdentityHolds) {
  // The degree gaps are 2, 4, 1 and 0, with no leading divisor coefficient equal to 1. In the last
  // pair the multiplier is 9: 9x + 18 = 1(9x + 4) + 14.
  const char* pairs[][2] = {{"3 -2 0 7 1", "2 0 -5"}, {"-4 1 1 1 1 1", "3 7"}, {"5 0 0 0 -1", "-2 1 1 0"},
                            {"1 2", "9 4"}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " / " + pair[1]);
    EXPECT_EQ(Outcome([&] {
                CasNode* r = nullptr;
                CasNode* m = nullptr;
                CasNode* q = CasPseudoDivide(DenseList(pair[0]), DenseList(pair[1]), &r, &m);
                // Both operands are parsed afresh for the check, so it does not rest on what the
                // division did to its own arguments.
                CasNode* lhs = CasScaleCoefficients(DenseList(pair[0]), m);
                CasNode* rhs = CasPolyMultiply(q, DenseList(pair[1]));
                CasNode* difference = CasPolySubtract(CasPolySubtract(lhs, rhs), r);
                return DenseText(difference);
              }),
              "");
  }
}

TEST_F(PolyDivision, ExtendedGcdGivesCofactors) {
  const char* pairs[][2] = {{"1 1", "1 -1"}, {"1 0 -1", "1 2 1"}, {"2 3 -1 5", "1 0 4"}, {"6 0 -6", "3 -3"}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " , " + pair[1]);
    EXPECT_EQ(Outcome([&] {
                CasNode* s = nullptr;
                CasNode* t = nullptr;
                CasNode* m = nullptr;
                CasNode* a = DenseList(pair[0]);
                CasNode* b = DenseList(pair[1]);
                // The returned tree is discarded: the call is made for its effect on a, which is
                // used from here on. The identity below is therefore tested on these same lists
                // and not on the row's text.
                CasFreeTree(CasPrimitivePart(a));
                CasFreeTree(CasPrimitivePart(b));
                // The gcd gets copies because a and b are still needed to multiply the cofactors.
                // The sum below is built from subtractions, so t*b is first scaled by -1 and then
                // taken away, which adds it.
                CasNode* g = CasExtendedGcd(CasCopyTree(a), CasCopyTree(b), &s, &t, &m);
                // s*a + t*b - m*g must vanish.
                CasNode* sum = CasPolySubtract(CasPolySubtract(CasPolyMultiply(s, a), CasScaleCoefficients(
                                                                                          CasPolyMultiply(t, b),
                                                                                          CasNewMinusOne())),
                                               CasScaleCoefficients(g, m));
                return DenseText(sum);
              }),
              "");
  }
}

TEST_F(PolyDivision, SubresultantGcdAgreesWithSymPy) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/simplify/polynomial/tests/data/poly_gcd_vectors.txt"));
  // Without the file the loop would read no row at all, so the test stops here.
  ASSERT_TRUE(in.good());
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    // The space after the tag matters: the same file holds "gcd2" and "gcd3" rows, whose fields
    // are not dense lists.
    if (line.rfind("gcd ", 0) != 0) continue;
    ++rows;
    // A row reads "gcd A | B | G". In "gcd 1 0 -1 | 1 2 1 | 1 1" the first bar is at 11, so A is
    // the 7 characters from 4, trimmed to "1 0 -1".
    const std::size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
    const std::string a = TrimmedText(line.substr(4, bar1 - 4)), b = TrimmedText(line.substr(bar1 + 1, bar2 - bar1 - 1));
    const std::string g = TrimmedText(line.substr(bar2 + 1));
    SCOPED_TRACE(line);
    const std::string ours = Outcome([&] { return DenseText(CasSubresultantGcd(DenseList(a), DenseList(b))); });
    // A gcd over the integers is fixed only up to sign, so either sign passes. A raise shows as
    // "raise N" and matches neither.
    EXPECT_TRUE(ours == g || ours == Negated(g)) << ours;
  }
  // Keeps a shortened or retagged vector file from passing with hardly any rows compared.
  EXPECT_GE(rows, 30);
}

// For fractions the gcd is that of the numerators over the lcm of the denominators: 1/2 and 1/3
// give 1/6, 3/4 and 6 give 3/4. The result carries no sign, and zero yields the other operand.
TEST_F(PolyDivision, NumericGcds) {
  const struct {
    const char* a;
    const char* b;
    const char* gcd;
  } rows[] = {
      {"12", "18", "6"}, {"1/2", "1/3", "1/6"}, {"0", "5", "5"}, {"-4", "6", "2"}, {"3/4", "6", "3/4"},
      {"0", "0", "0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + row.b);
    EXPECT_EQ(Outcome([&] { return Text(CasGcdExpanded(Tree(row.a), Tree(row.b))); }), row.gcd);
    EXPECT_EQ(Outcome([&] { return Text(CasGcd(Tree(row.a), Tree(row.b))); }), row.gcd);
  }
  EXPECT_EQ(Outcome([] { return Text(CasGcdOfValues(Tree("12"), Tree("18"))); }), "6");
  // Zero against a name gives 1 here, not the name, unlike the numeric rows above where zero gives
  // way to the other side.
  EXPECT_EQ(Outcome([] { return Text(CasGcdOfValues(Tree("0"), Tree("x"))); }), "1");
  EXPECT_EQ(Outcome([] { return Text(CasGcdOfValues(Tree("x"), Tree("r2.5"))); }), "1");
  EXPECT_EQ(Outcome([] { return Text(CasGcdOfValues(Tree("inf0"), Tree("2"))); }), "(Undefined)");
  EXPECT_EQ(Outcome([] { return Text(CasGcdOfValues(Tree("err16"), Tree("2"))); }), "(Undefined)");
  // Infinities of opposite sign share inf1, but an infinity with a finite number has only 1 in
  // common.
  EXPECT_EQ(Outcome([] { return Text(CasGcdOfValues(Tree("inf1"), Tree("inf-1"))); }), "inf1");
  EXPECT_EQ(Outcome([] { return Text(CasGcdOfValues(Tree("inf1"), Tree("4"))); }), "1");
  EXPECT_EQ(Outcome([] { return Text(CasGcdOfValues(Tree("(c 1 2)"), Tree("4"))); }), "1");
  EXPECT_EQ(Outcome([] { return Text(CasGcd(Tree("inf1"), Tree("4"))); }), "1");
}

TEST_F(PolyDivision, DividingExpressionsNeedsACommonAtom) {
  // Two rationals are divided as numbers, so they need no atom.
  EXPECT_EQ(Outcome([] { return Text(CasPolyDivide(Tree("3/4"), Tree("1/2"))); }), "3/2");
  EXPECT_EQ(Outcome([] { return Text(CasPolyDivide(Tree("x"), Tree("y"))); }), "raise 4");
  // x is common to both, so the division starts and fails on the degree: an err4 node is returned,
  // whereas the pair without a common atom raises 4.
  EXPECT_EQ(Outcome([] { return Text(CasPolyDivide(Tree("x"), Tree("(^ x 2)"))); }), "err4");
  EXPECT_EQ(Outcome([] { return Text(CasPolyDivide(Tree("r2.5"), Tree("r0.5"))); }), "raise 4");
  // A decimal over an integer raises a different number from two decimals, so the two cases are
  // pinned separately.
  EXPECT_EQ(Outcome([] { return Text(CasPolyDivide(Tree("r2.5"), Tree("2"))); }), "raise 156");
  // A zero dividend gives 0 even though it shares no atom with x.
  EXPECT_EQ(Outcome([] { return Text(CasPolyDivide(Tree("0"), Tree("x"))); }), "0");
}

}  // namespace
