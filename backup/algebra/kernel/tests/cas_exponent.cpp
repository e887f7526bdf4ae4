// The exponent-entry rewrites of input text.

#include "backup/algebra/kernel/numbers/cas_exponent.h"

#include <string>
#include <vector>

#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

// E stands for the token form and D for the display form in the cases.
std::string Expand(const std::string& pattern) {
  std::string text;
  for (char c : pattern) {
    if (c == 'E')
      text += "\xE4\x04";
    else if (c == 'D')
      text += "\xEE\x03";
    else if (c == '>')
      text += "\x02\xE0\x09";  // the store arrow
    else
      text += c;
  }
  return text;
}

using ExponentRewrite = EngineTest;

TEST_F(ExponentRewrite, ExpandsMantissaAndExponent) {
  const struct {
    const char* in;
    const char* out;  // nullptr: unchanged, result 0
  } rows[] = {
      {"1.5E-3", "(1.5*10^(-3))"},
      {"2+E3", "2+(10^(3))"},
      {"xE3", "x*(10^(3))"},
      {"12E3+4E+5", "(12*10^(3))+(4*10^(+5))"},
      {"1E", "1*(10^())"},
      {"(E2)", "((10^(2)))"},
      {"1.5D2", "(1.5*10^(2))"},
      {"\"s\"+1E2", nullptr},          // a string before the exponent
      {"1E2+\"s\"", "(1*10^(2))+\"s\""},  // a string after the last one does not matter
      {"1E2>aE3", "(1*10^(2))>aE3"},   // token form after the store arrow stays
      {"1E2>aD3", "(1*10^(2))>a*(10^(3))"},  // display form after it is rewritten
      {"1D2+3E4", "1D2+(3*10^(4))"},   // display form before a token form stays
      {"abc", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    std::vector<char> text(kCasOutputBufferBytes, '\0');
    const std::string in = Expand(row.in);
    std::memcpy(text.data(), in.c_str(), in.size() + 1);
    int result = -1;
    ASSERT_EQ(Raised([&] { result = CasExpandExponentTokens(text.data()); }), kCasOk);
    EXPECT_EQ(result, row.out == nullptr ? 0 : 1);
    EXPECT_EQ(std::string(text.data()), row.out == nullptr ? in : Expand(row.out));
  }
}

TEST_F(ExponentRewrite, TwoByteOperatorBeforeTheExponentNeedsNoTimesSign) {
  const struct {
    std::string in;
    std::string out;
  } rows[] = {
      {"\xEE\x10\xE4\x04" "3", "\xEE\x10(10^(3))"},     // 0xEE trail above 0x0A: operator
      {"\xEE\x05\xE4\x04" "3", "\xEE\x05*(10^(3))"},    // 0xEE 0x05 (infinity): not an operator
      {"\xE0\x03\xE4\x04" "3", "\xE0\x03(10^(3))"},
      {"\xEC\x31\xE4\x04" "3", "\xEC\x31*(10^(3))"},    // a trail byte that looks like a digit is no mantissa
  };
  for (const auto& row : rows) {
    std::vector<char> text(kCasOutputBufferBytes, '\0');
    std::memcpy(text.data(), row.in.c_str(), row.in.size() + 1);
    ASSERT_EQ(Raised([&] { EXPECT_EQ(CasExpandExponentTokens(text.data()), 1); }), kCasOk);
    EXPECT_EQ(std::string(text.data()), row.out);
  }
}

TEST_F(ExponentRewrite, RefusesWhenTheExactResultAndItsTerminatorWouldNotFit) {
  // Each "1E2" (4 bytes) becomes "(1*10^(2))" (10 bytes): 6 more.
  const int occurrences = 200;
  std::string in;
  for (int i = 0; i < occurrences; ++i) in += "+1\xE4\x04" "2";
  const std::size_t rewritten = in.size() + 6 * occurrences;
  // Pad so that the rewrite needs exactly 3072 bytes with its terminator.
  const std::string fits = std::string(kCasOutputBufferBytes - 1 - rewritten, 'a') + in;
  const std::string tooLong = "a" + fits;
  std::vector<char> text(kCasOutputBufferBytes + 1, '\0');

  std::memcpy(text.data(), fits.c_str(), fits.size() + 1);
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasExpandExponentTokens(text.data()), 1); }), kCasOk);
  EXPECT_EQ(std::strlen(text.data()), kCasOutputBufferBytes - 1u);

  std::memcpy(text.data(), tooLong.c_str(), tooLong.size() + 1);
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasExpandExponentTokens(text.data()), 0); }), kCasOk);
  EXPECT_EQ(std::string(text.data()), tooLong);
}

TEST_F(ExponentRewrite, TextDeepInTheOutputBufferGetsOnlyTheRoomLeft) {
  char* buffer = CasOutputBuffer();
  char* text = buffer + kCasOutputBufferBytes - 12;  // 12 bytes left
  const std::string in = Expand("1E2");             // becomes 10 bytes, 11 with the terminator
  std::memcpy(text, in.c_str(), in.size() + 1);
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasExpandExponentTokens(text), 1); }), kCasOk);
  EXPECT_STREQ(text, "(1*10^(2))");
  text = buffer + kCasOutputBufferBytes - 10;
  std::memcpy(text, in.c_str(), in.size() + 1);
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasExpandExponentTokens(text), 0); }), kCasOk);
  EXPECT_EQ(std::string(text), in);
}

TEST_F(ExponentRewrite, ImplicitMantissaInsertsOne) {
  const struct {
    const char* in;
    const char* out;
    int result;
  } rows[] = {
      {"E3", "1E3", 1},         {"xE3", "x1E3", 1},     {"1E", "11E", 1},  {"2E3", "2E3", 1},
      {"2E-3", "2E-3", 1},      {"abc", "abc", 0},      {"\"a\"E3", "\"a\"E3", 0},
      {"E1>E2", "1E1>E2", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    std::vector<char> text(kCasOutputBufferBytes, '\0');
    const std::string in = Expand(row.in);
    std::memcpy(text.data(), in.c_str(), in.size() + 1);
    ASSERT_EQ(Raised([&] { EXPECT_EQ(CasInsertImplicitMantissa(text.data()), row.result); }), kCasOk);
    EXPECT_EQ(std::string(text.data()), Expand(row.out));
  }
}

TEST_F(ExponentRewrite, ImplicitMantissaRefusesWhenTheTerminatorWouldNotFit) {
  std::vector<char> text(kCasOutputBufferBytes + 8, '\0');
  // 3069 bytes + the token = 3071 bytes; one inserted digit makes 3072 and
  // the terminator would be the 3073rd byte.
  std::string in = std::string(kCasOutputBufferBytes - 3, 'x') + "\xE4\x04";
  std::memcpy(text.data(), in.c_str(), in.size() + 1);
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasInsertImplicitMantissa(text.data()), 0); }), kCasOk);
  EXPECT_EQ(std::string(text.data()), in);
  in.erase(0, 1);
  std::memcpy(text.data(), in.c_str(), in.size() + 1);
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasInsertImplicitMantissa(text.data()), 1); }), kCasOk);
  EXPECT_EQ(std::strlen(text.data()), kCasOutputBufferBytes - 1u);
}

}  // namespace
