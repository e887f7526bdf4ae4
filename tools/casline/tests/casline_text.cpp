// The text conversions of casline: ASCII spellings, Unicode input to
// calculator text and the two output forms.

#include "tools/casline/casline_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CaslineText, AsciiSpellingsBecomeTheirCharacters) {
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"x->a", "x\xE2\x86\x92" "a"},
      {"a<=b", "a\xE2\x89\xA4" "b"},
      {"a>=b", "a\xE2\x89\xA5" "b"},
      {"a<>b", "a\xE2\x89\xA0" "b"},
      {"a!=b", "a\xE2\x89\xA0" "b"},
      {"sqrt(2)", "\xE2\x88\x9A(2)"},
      {"mysqrt(2)", "mysqrt(2)"},
      {"pi*2", "\xCF\x80*2"},
      // A number right before pi or sqrt( multiplies it; a name goes on.
      {"2pi", "2\xCF\x80"},
      {"2sqrt(2)", "2\xE2\x88\x9A(2)"},
      {"1.5pi+3sqrt(x)", "1.5\xCF\x80+3\xE2\x88\x9A(x)"},
      {"x2pi+a1sqrt(2)", "x2pi+a1sqrt(2)"},
      {"pix+spi+pi2", "pix+spi+pi2"},
      {"\"pi->x\"", "\"pi->x\""},  // strings are left as typed
      {"a<b", "a<b"},
      {"2_i+_e^_i", "2\xE2\x85\x88+\xE2\x85\x87^\xE2\x85\x88"},
      {"1.5_E3", "1.5\xE1\xB4\x87" "3"},
      {"2_E-3", "2\xE1\xB4\x87-3"},
      {"_int(x,x)", "\xE2\x88\xAB(x,x)"},
      {"_sum(k,k,1,4)*_prod(k,k,1,3)", "\xE2\x88\x91(k,k,1,4)*\xE2\x88\x8F(k,k,1,3)"},
      {"-_inf<x", "-\xE2\x88\x9E<x"},
      {"a_i+_index+_Ex", "a_i+_index+_Ex"},  // inside or starting a longer word: left alone
      {"_int", "_int"},                        // the call spellings need their parenthesis
      {"\"_i\"", "\"_i\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(casline::ReplaceAsciiSpellings(row.in), row.out);
  }
}

TEST(CaslineText, OtherCodePointsReadAsTheTableCharacters) {
  struct Row {
    const char* in;
    const char* calc;
  } rows[] = {
      {"\xE2\x84\xAF^2", "\xEE\x02^2"},         // script e as the constant e
      {"\xE2\x85\x87^2", "\xEE\x02^2"},         // the table's own e
      {"\xCE\xA3(k,k,1,3)", "\xEE\x51(k,k,1,3)"},  // Greek Sigma as the sum sign
      {"\xCE\xA0(k,k,1,3)", "\xEE\x52(k,k,1,3)"},  // Greek Pi as the product sign
      {"\xCE\x94list(a)", "\xEE\x78list(a)"},     // Greek Delta as the difference sign
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    std::string calc;
    std::string error;
    ASSERT_TRUE(casline::LineToCalcText(row.in, &calc, &error)) << error;
    EXPECT_EQ(calc, row.calc);
  }
  // Inside quotes the character stays the Greek letter.
  EXPECT_EQ(casline::ReplaceAsciiSpellings("\"\xCE\xA3\""), "\"\xCE\xA3\"");
}

// The statistics sums typed with either sigma are the results' names
// (statistics sigma 0xEC78 and the letters) unless "(" or more of a name
// follows: then the sigma is the sum sign as before.
TEST(CaslineText, StatisticsSumsTypedWithASigmaAreTheResults) {
  struct Row {
    const char* in;
    const char* calc;
  } rows[] = {
      {"\xCE\xA3x", "\xEC\x78x"},
      {"\xE2\x88\x91x", "\xEC\x78x"},
      {"\xCE\xA3x\xC2\xB2+1", "\xEC\x78x\xED\xF2+1"},  // Σx²
      {"\xCE\xA3y", "\xEC\x78y"},
      {"\xCE\xA3y\xC2\xB2", "\xEC\x78y\xED\xF2"},
      {"2*\xCE\xA3xy", "2*\xEC\x78xy"},
      {"\xCE\xA3x(k,k,1,3)", "\xEE\x51x(k,k,1,3)"},  // a call: the sum sign
      {"\xCE\xA3xa", "\xEE\x51xa"},                  // a longer name
      {"\xCE\xA3(k,k,1,3)", "\xEE\x51(k,k,1,3)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    std::string calc;
    std::string error;
    ASSERT_TRUE(casline::LineToCalcText(row.in, &calc, &error)) << error;
    EXPECT_EQ(casline::CalcTextToRaw(calc), casline::CalcTextToRaw(row.calc));
  }
}

TEST(CaslineText, UnicodeInputBecomesCalculatorCharacters) {
  std::string calc;
  std::string error;
  ASSERT_TRUE(casline::LineToCalcText("\xCF\x80+\xE2\x88\x9A(2)", &calc, &error));
  EXPECT_EQ(calc, "\xEE\x04+\xEE\x50(2)");
  ASSERT_TRUE(casline::LineToCalcText("a<=b", &calc, &error));
  EXPECT_EQ(calc, "a\xEE\x12" "b");
  EXPECT_FALSE(casline::LineToCalcText("\xFF", &calc, &error));
  EXPECT_FALSE(error.empty());
}

TEST(CaslineText, OutputForms) {
  EXPECT_EQ(casline::CalcTextToDisplay("2\xEE\x01+\xEE\x04"), "2\xE2\x85\x88+\xCF\x80");
  EXPECT_EQ(casline::CalcTextToRaw("2\xEE\x01+\\"), "2\\xEE\\x01+\\\\");
  EXPECT_EQ(casline::CalcTextToRaw(std::string("a\tb")), "a\\x09b");
  // A message's line break keeps the result on one line; the raw form
  // shows the byte.
  EXPECT_EQ(casline::CalcTextToDisplay("Timed out.\rThe end"), "Timed out. The end");
  EXPECT_EQ(casline::CalcTextToRaw("out.\rThe"), "out.\\x0DThe");
}

}  // namespace
