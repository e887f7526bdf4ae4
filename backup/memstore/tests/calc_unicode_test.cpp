#include "backup/memstore/text/calc_unicode.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using namespace memstore;

std::string EncodedBytes(uint16_t code) {
  std::string s;
  if (code > 0xFF) s += static_cast<char>(code >> 8);
  s += static_cast<char>(code & 0xFF);
  return s;
}

TEST(CalcUnicodeTable, SortedWithoutDuplicates) {
  const auto table = CalcUnicodeTable();
  ASSERT_FALSE(table.empty());
  std::set<std::string> texts;
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].code);
    if (i > 0) {
      EXPECT_LT(table[i - 1].code, table[i].code);
    }
    EXPECT_TRUE(texts.insert(table[i].utf8).second) << "Unicode text used twice";
    EXPECT_GE(table[i].code >> 8, 0x80);  // only two-byte characters; ASCII is itself
    EXPECT_NE(table[i].code & 0xFF, 0);
  }
}

TEST(CalcUnicodeTable, EveryMappedCodeRoundTrips) {
  for (const CalcUnicodeEntry& e : CalcUnicodeTable()) {
    SCOPED_TRACE(e.code);
    EXPECT_EQ(CalcCharToUtf8(e.code), e.utf8);
    std::string back;
    ASSERT_TRUE(Utf8ToCalcText(e.utf8, &back));
    EXPECT_EQ(back, EncodedBytes(e.code));
    // Also inside a text, next to ASCII letters that a combining mark could
    // otherwise take.
    const std::string text = "x" + EncodedBytes(e.code) + "p";
    ASSERT_TRUE(Utf8ToCalcText(CalcTextToUtf8(text.c_str()), &back));
    EXPECT_EQ(back, text);
  }
}

TEST(CalcUnicodeTable, TextsFromTheCalculator) {
  struct Row {
    const char* calc;
    const char* unicode;
  };
  const Row rows[] = {
      {"t\xED\x6Emin", "t\u03B8min"},
      {"Now calculating\xEE\x8F", "Now calculating\u2026"},
      {"\xEC\x78x\xED\xF2", "\u03A3x\u00B2"},                          // sum of squares
      {"x\xED\x78\xEC\xFE\xEC\xFB\xEC\xF1", "x\u03C3\u2099\u208B\u2081"},  // sample deviation
      {"\xED\x7C\xED\xF2 PD", "\u03C7\u00B2 PD"},
      {"\xED\x72\xEC\xF1", "\u03BC\u2081"},
      {"\xEE\x0C\xEC\xF2", "x\u0304\u2082"},
      {"\xEE\x04\xEE\x53" "f(x)\xED\xF2" "dx", "\u03C0\u222Bf(x)\u00B2dx"},
      {"sin\xED\xFC", "sin\u207B\u00B9"},
      {"y\xEE\x13Type", "y\u2265Type"},
      {"a\xEC\xFE\xEC\xFA\xEC\xF1", "a\u2099\u208A\u2081"},
      {"\xEE\x51 \xEE\x52", "\u2211 \u220F"},
      {"\xEC\x78 \xEC\x76 \xEC\x6A", "\u03A3 \u03A0 \u0394"},  // letters, not the signs
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.calc);
    EXPECT_EQ(CalcTextToUtf8(r.calc), r.unicode);
    std::string back;
    ASSERT_TRUE(Utf8ToCalcText(r.unicode, &back));
    EXPECT_EQ(back, r.calc);
  }
}

TEST(CalcUnicodeEscapes, UnmappedCodesRoundTrip) {
  // Every two-byte code, mapped or not, and the byte 0xFF.
  for (uint32_t code = 0x8001; code <= 0xFEFF; ++code) {
    if ((code & 0xFF) == 0) continue;
    const std::string text = EncodedBytes(static_cast<uint16_t>(code));
    const std::string utf8 = CalcTextToUtf8(text.c_str());
    std::string back;
    ASSERT_TRUE(Utf8ToCalcText(utf8, &back)) << code;
    ASSERT_EQ(back, text) << code;
  }
  EXPECT_EQ(CalcCharToUtf8(0xFF), "\U000F00FF");
  EXPECT_EQ(CalcCharToUtf8(0xE4C0), "\U000FE4C0");  // a system-variable token code
  const char lone[] = "ab\xEE";  // a lead byte cut off by the NUL
  std::string back;
  ASSERT_TRUE(Utf8ToCalcText(CalcTextToUtf8(lone), &back));
  EXPECT_EQ(back, lone);
}

TEST(CalcUnicodeEscapes, RandomTextsRoundTrip) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      uint8_t b = static_cast<uint8_t>(random());
      if (b == 0) b = 'a';
      text += static_cast<char>(b);
      if (b >= 0x80 && b <= 0xFE) text += static_cast<char>(1 + random() % 255);
    }
    std::string back;
    ASSERT_TRUE(Utf8ToCalcText(CalcTextToUtf8(text.c_str()), &back));
    ASSERT_EQ(back, text);
  }
}

TEST(CalcUnicodeErrors, RefusedInput) {
  struct Row {
    std::string utf8;
    size_t offset;
  };
  const Row rows[] = {
      {"ab\xC3", 2},                    // cut-off sequence
      {"a\xC0\xAF", 1},                 // overlong form
      {"a\xED\xA0\x80", 1},             // surrogate
      {"\xF4\x90\x80\x80", 0},          // above U+10FFFF
      {"\x80", 0},                      // stray continuation byte
      {std::string("a\0b", 3), 1},      // NUL
      {"caf\u0142", 3},                 // a letter without a calculator form
      {"\u20AC5", 0},
      {"\U000FEE00", 0},                // escape of a code with a NUL trail
      {"\U000F00EEx", 0},               // a lone lead byte before more text
      {"\U000F0000", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.utf8));
    std::string out = "junk";
    size_t offset = 99;
    EXPECT_FALSE(Utf8ToCalcText(r.utf8, &out, &offset));
    EXPECT_EQ(offset, r.offset);
    EXPECT_EQ(out, r.utf8.substr(0, r.offset));  // what came before converts
  }
}

TEST(CalcUnicodeText, BoundedNames) {
  const char name8[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', '\xEC'};  // no NUL, lead byte last
  EXPECT_EQ(CalcTextToUtf8(name8, 8), "abcdefg\U000F00EC");
  EXPECT_EQ(CalcTextToUtf8(name8, 3), "abc");
  EXPECT_EQ(CalcTextToUtf8(nullptr), "");
}

}  // namespace
