// The number-base dialog's digits against Python's two's-complement
// hexadecimal (tools/oracles/number_base_oracle.py), every digit count
// and grouping, and the refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/statistics/windows/numberbase/number_base_digits.h"

namespace {

using statwin::NumberBaseMakeDigits;
using statwin::NumberBaseShowDigits;
using statwin::NumberBaseStatus;

// The tests parse decimal text with the engine's own number reader, turn the value into digits and
// a status with NumberBaseMakeDigits, and pad and group those digits with NumberBaseShowDigits.
// Shown chains these steps, cutting the value to an integer first, and returns the status text
// when the conversion is refused, so one expected string covers results and refusals alike. The
// refusal test calls the digit maker directly, because the cut in Shown would hide a fraction.
statcalc::Real ParseBaseReal(const std::string& text) {
  statcalc::Real value;
  EXPECT_EQ(TxtParseReal(text.c_str(), value.v), 1) << text;
  return value;
}

std::string Shown(const std::string& input, int figure, int space) {
  const statwin::NumberBaseDigits digits = NumberBaseMakeDigits(statcalc::IntPart(ParseBaseReal(input)));
  if (digits.status != NumberBaseStatus::Ok) return statwin::NumberBaseStatusText(digits.status);
  return NumberBaseShowDigits(digits, figure, space);
}

TEST(NumberBase, AgreesWithTwosComplementOracle) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) +
                   "/backup/apps/statistics/windows/tests/data/number_base_vectors.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string input, expected;
    int figure = 0, space = 0;
    words >> input >> figure >> space >> expected;
    // Fields are split at white space, so the vector file writes a grouping space as an
    // underscore, which is turned back here.
    for (char& c : expected) {
      if (c == '_') c = ' ';
    }
    EXPECT_EQ(Shown(input, figure, space), expected) << line;
    ++cases;
  }
  // Without this floor, a file holding only comments would pass with nothing compared.
  EXPECT_GT(cases, 1000);
}

// The top digit carries the sign: 255 needs a leading 0, since a bare FF would read as -1, and
// -255 is 0x1000 - 0xFF = F01. The fraction is cut toward zero, so -3.9 becomes -3, which is D;
// rounding down would give -4, which is C.
TEST(NumberBase, NegativeFlagAndDigitTextOfTheExamples) {
  struct Case {
    const char* input;
    bool negative;
    const char* digits;
  } cases[] = {{"255", false, "0FF"}, {"-1", true, "F"}, {"-255", true, "F01"}, {"-3.9", true, "D"},
               {"0", false, "0"},     {"3.9", false, "3"}};
  for (const Case& c : cases) {
    const auto d = NumberBaseMakeDigits(statcalc::IntPart(ParseBaseReal(c.input)));
    EXPECT_EQ(d.status, NumberBaseStatus::Ok) << c.input;
    EXPECT_EQ(d.negative, c.negative) << c.input;
    EXPECT_EQ(d.digits, c.digits) << c.input;
  }
}

TEST(NumberBase, RefusalsLeaveNoDigits) {
  const auto overflow = NumberBaseMakeDigits(ParseBaseReal("10000000000000"));
  EXPECT_EQ(overflow.status, NumberBaseStatus::Overflow);
  EXPECT_EQ(NumberBaseShowDigits(overflow, 304, 201), "");
  EXPECT_EQ(NumberBaseMakeDigits(ParseBaseReal("0.5")).status, NumberBaseStatus::NoInteger);
  EXPECT_EQ(NumberBaseMakeDigits(statcalc::Real::Undefined()).status, NumberBaseStatus::NonNumerical);
  EXPECT_EQ(NumberBaseMakeDigits(statcalc::Real::PlusInf()).status, NumberBaseStatus::NonNumerical);
  EXPECT_STREQ(statwin::NumberBaseStatusText(NumberBaseStatus::NonNumerical), "NonNumerical ERROR");
}

TEST(NumberBase, ShownTextFitsTheDialogBuffer) {
  // 13 digits in groups of two: the longest text, within 28 characters.
  EXPECT_LE(Shown("-10000000000000", 313, 201).size(), 28u);
  // Thirteen digits in pairs leave the odd one in front: 13 digits and 6 spaces make 19
  // characters.
  EXPECT_EQ(Shown("-10000000000000", 313, 201), "F F6 E7 B1 8D 60 00");
}

}  // namespace
