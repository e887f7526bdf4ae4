/*
 * Checks the Txt and Sys helpers, which compare, copy, measure, parse, format and change the case
 * of NUL-terminated text with one- and two-byte characters. Null arguments have fixed results,
 * which the tests pin beside the ordinary cases. The helpers do not agree on which bytes lead a
 * two-byte character, so the same bytes can count differently from one to another. Fixed buffers
 * are often prefilled with '#' to expose stray writes.
 */
#include "backup/memstore/text/calc_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reduces a comparison result to -1, 0 or 1, so a table can state the order without the exact byte
// difference.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CalcTextCompare, CompareNStopsAtNulAndLimit) {
  struct Row {
    const char* a;
    const char* b;
    int n;
    int sign;
  };
  // With limit 7 only "mainXYZ" is compared and the strings match; limit 8 reaches 'W' against 'Q'
  // and the result turns positive.
  const Row rows[] = {
      {"main", "main", 8, 0},
      {"mainXYZW", "mainXYZQ", 7, 0},      // difference past the limit
      {"mainXYZW", "mainXYZQ", 8, 1},
      {"abc", "abd", 8, -1},
      {"ab", "abc", 8, -1},                // NUL sorts first
      {"abc", "ab", 8, 1},
      {"\xEC\x41", "\x41", 8, 1},          // unsigned bytes: 0xEC above 'A'
      {"a\xFF", "a\x01", 8, 1},
      {"ab\0x", "ab\0y", 8, 0},            // nothing compared past the NUL
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b + " n=" + std::to_string(r.n));
    EXPECT_EQ(Sign(TxtCompareN(r.a, r.b, r.n)), r.sign);
  }
  EXPECT_EQ(TxtCompareN(nullptr, "a", 3), -1);
  EXPECT_EQ(TxtCompareN("a", nullptr, 3), 1);
  EXPECT_EQ(TxtCompareN("a", "b", 0), 0);
  // A limit of zero or less comes back as the result without looking at the text: 0 gives 0 and -4
  // gives -4, though 'a' - 'b' would be -1.
  EXPECT_EQ(TxtCompareN("a", "b", -4), -4);
  EXPECT_EQ(TxtCompareN("abc", "abd", 8), 'c' - 'd');
}

TEST(CalcTextCompare, CompareIsUnsignedByteDifference) {
  EXPECT_EQ(TxtCompare("abc", "abc"), 0);
  EXPECT_EQ(TxtCompare("\xED\x41", "\xEC\x41"), 1);
  // Bytes count as unsigned: 128 - 122 = 6. As a signed char, 0x80 would be -128 and sort below
  // 'z'.
  EXPECT_EQ(TxtCompare("\x80", "z"), 0x80 - 'z');
  EXPECT_EQ(TxtCompare("", "a"), -'a');
  EXPECT_EQ(TxtCompare(nullptr, "a"), -1);
  EXPECT_EQ(TxtCompare("a", nullptr), 1);
}

TEST(CalcTextCompare, NoCaseFoldsAsciiAndLetterPages) {
  struct Row {
    const char* a;
    const char* b;
    bool equal;
  };
  const Row rows[] = {
      {"Setup", "SETUP", true},
      {"\xEC\x41x", "\xED\x41X", true},    // same letter in both pages
      {"\xEC\xDF", "\xED\xDF", true},      // last foldable trail
      {"\xEC\xE0", "\xED\xE0", false},     // trails past 0xDF do not fold
      {"\xEE\x41", "\xEF\x41", false},     // the symbol page does not fold
      {"\xEC\x61", "\xEC\x41", false},     // trail bytes are not ASCII letters
      {"abc", "abcd", false},
      {"", "", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    // Only equality is checked, so the table says nothing about the order of unequal texts.
    EXPECT_EQ(TxtCompareNoCase(r.a, r.b) == 0, r.equal);
  }
  EXPECT_EQ(TxtCompareNoCase(nullptr, "a"), -1);
  EXPECT_EQ(TxtCompareNoCase("a", nullptr), 1);
}

TEST(CalcTextCompare, CompareCharsCountsTwoByteCharactersOnce) {
  // Two characters of each: a two-byte letter and 'b', then they differ.
  EXPECT_EQ(TxtCompareChars("\xEC\x41" "bX", "\xEC\x41" "bY", 2), 0);
  // The third character is 'X' against 'Y'. A limit counted in bytes would stop after EC 41 b and
  // find no difference.
  EXPECT_NE(TxtCompareChars("\xEC\x41" "bX", "\xEC\x41" "bY", 3), 0);
  // One character covers lead and trail, so the trails 0x41 and 0x42 decide the order.
  EXPECT_LT(TxtCompareChars("\xEC\x41", "\xEC\x42", 1), 0);
  EXPECT_EQ(TxtCompareChars("ab", "ab", 10), 0);
  EXPECT_EQ(TxtCompareChars(nullptr, "a", 1), -1);
  EXPECT_EQ(TxtCompareChars("a", nullptr, 1), 1);
}

TEST(CalcTextCopy, CopyNOfFullNameWritesNoNul) {
  char buffer[10];
  std::memset(buffer, '#', sizeof buffer);
  TxtCopyN(buffer, "abcdefgh", 8);
  // Eight characters use up the whole limit, so no NUL follows and the caller must not treat such
  // a field as terminated text.
  EXPECT_EQ(std::string(buffer, 10), "abcdefgh##");

  std::memset(buffer, '#', sizeof buffer);
  TxtCopyN(buffer, "abc", 8);
  // A shorter source gets a single NUL and no padding, unlike strncpy: byte 4 is still '#'. The
  // explicit length 5 keeps the embedded NUL in the expected string.
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0#", 5));

  std::memset(buffer, '#', sizeof buffer);
  TxtCopyN(buffer, nullptr, 8);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
  TxtCopyN(nullptr, "abc", 8);  // no crash
}

TEST(CalcTextCopy, CopyAndAppend) {
  char buffer[32] = "start";
  TxtCopy(buffer, "\xEC\x41" "b");
  EXPECT_STREQ(buffer, "\xEC\x41" "b");
  TxtAppend(buffer, "cd");
  EXPECT_STREQ(buffer, "\xEC\x41" "bcd");
  // The limit applies to the source, so "ef" is added and a NUL written after it.
  TxtAppendN(buffer, "efgh", 2);
  EXPECT_STREQ(buffer, "\xEC\x41" "bcdef");
  // Appending a null source empties the destination instead of leaving it as it was; TxtAppendN
  // does the same.
  TxtAppend(buffer, nullptr);
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "xy");
  TxtAppendN(buffer, nullptr, 3);
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "xy");
  TxtCopy(buffer, nullptr);
  EXPECT_STREQ(buffer, "");
  // A null destination is ignored, so these calls only have to return.
  TxtCopy(nullptr, "abc");
  TxtAppend(nullptr, "abc");
}

TEST(CalcTextCopy, LeadByteBeforeNulIsNotReadPast) {
  // A lone lead byte at the end is malformed; nothing may pass the NUL.
  const char text[] = {'a', '\xEC', '\0', 'Z', 'Z', '\0'};
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  TxtCopy(buffer, text);
  EXPECT_EQ(std::string(buffer, 3), std::string("a\xEC\0", 3));
  // Stepping two bytes at the lead would jump over the NUL and go on into "ZZ". The lone lead
  // counts as one character, so the walk ends at text + 2.
  EXPECT_EQ(TxtCharCount(text), 2);
  EXPECT_EQ(TxtByteLength(text), 2);
  EXPECT_EQ(TxtCharPointer(text, 5), text + 2);
  EXPECT_EQ(TxtCountCharsInRange(text, 10), 2);
}

TEST(CalcTextMeasure, CountsAndPointers) {
  // Seven bytes form five characters: a, EC 41, b, 80 01 and FF.
  const char* text = "a\xEC\x41" "b\x80\x01\xFF";
  EXPECT_EQ(TxtByteLength(text), 7);
  EXPECT_EQ(TxtCharCount(text), 5);  // 0x80 leads here, 0xFF stands alone
  EXPECT_EQ(TxtCharCount(nullptr), 0);
  EXPECT_EQ(TxtByteLength(nullptr), 0);
  // The range is given in bytes: the first three hold a and EC 41, which makes two characters.
  EXPECT_EQ(TxtCountCharsInRange(text, 3), 2);
  EXPECT_EQ(TxtCountCharsInRange(text, 2), 2);  // the lead at byte 1 starts a character
  EXPECT_EQ(TxtCountCharsInRange(text, 0), 0);

  // TxtCharPointer treats only 0xEC to 0xEE as leads.
  const char* walk = "\xEC\x41\xEE\x52\xE0\x01x";
  EXPECT_EQ(TxtCharPointer(walk, 0), walk);
  EXPECT_EQ(TxtCharPointer(walk, 1), walk + 2);
  EXPECT_EQ(TxtCharPointer(walk, 2), walk + 4);
  EXPECT_EQ(TxtCharPointer(walk, 3), walk + 5);  // 0xE0 is one character here
  // An index past the last character stops at the NUL, 7 bytes in, while a negative index gives
  // null.
  EXPECT_EQ(TxtCharPointer(walk, 99), walk + 7);
  EXPECT_EQ(TxtCharPointer(walk, -1), nullptr);
}

TEST(CalcTextNumbers, ParseInt) {
  struct Row {
    const char* text;
    int32_t value;
  };
  // Leading blanks are skipped, then a run of signs is read in which two minuses cancel, so "
  // -+-12x" gives 12. Parsing ends at the first character that is not a digit, and no digits at
  // all gives 0.
  const Row rows[] = {
      {" -+-12x", 12}, {"--5", 5}, {"abc", 0}, {"\t\t-7", -7}, {"+", 0},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"0012", 12}, {"1 2", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(TxtParseInt(r.text), r.value);
  }
  EXPECT_EQ(TxtParseInt(nullptr), 0);
}

TEST(CalcTextNumbers, Format) {
  // The longest result, "-2147483648", needs 11 characters and a NUL, so 16 bytes are enough.
  char buffer[16];
  EXPECT_STREQ(TxtFormatInt(0, buffer), "0");
  EXPECT_STREQ(TxtFormatInt(-125, buffer), "-125");
  EXPECT_STREQ(TxtFormatInt(INT32_MIN, buffer), "-2147483648");
  EXPECT_STREQ(TxtFormatInt(INT32_MAX, buffer), "2147483647");
  // Only the low 16 bits count, read as a signed value: 0x12348000 leaves 0x8000, which is -32768.
  EXPECT_STREQ(TxtFormatShort(0x12348000, buffer), "-32768");
  EXPECT_STREQ(TxtFormatShort(0xFFFF, buffer), "-1");
  EXPECT_STREQ(TxtFormatShort(0x10007FFF, buffer), "32767");
  // Hex output has a fixed width with upper-case digits: short values are padded with zeros, and
  // digits that do not fit are dropped from the left.
  EXPECT_STREQ(TxtFormatHex8(0x00AB01FF, buffer), "00AB01FF");
  EXPECT_STREQ(TxtFormatHex4(0x7777ABCD, buffer), "ABCD");
  EXPECT_STREQ(TxtFormatHex4(0x5, buffer), "0005");
  EXPECT_STREQ(TxtFormatHex2(0x1234, buffer), "34");
  // Returning the buffer lets a call be used directly as an argument, as the checks above do.
  EXPECT_EQ(TxtFormatInt(1, buffer), buffer);
}

TEST(CalcTextCase, UpperAndLowerChar) {
  struct Row {
    const char* in;
    const char* upper;
    const char* lower;
  };
  // Case is held in the lead byte, 0xEC for upper and 0xED for lower, and the trail stays. Trail
  // 0x01 still folds, but 0xE0 lies past the last foldable trail 0xDF.
  const Row rows[] = {
      {"a", "A", "a"},
      {"Z", "Z", "z"},
      {"\xED\x41", "\xEC\x41", "\xED\x41"},
      {"\xEC\x01", "\xEC\x01", "\xED\x01"},
      {"\xED\xE0", "\xED\xE0", "\xED\xE0"},  // outside the foldable trails
      {"\xEE\x52", "\xEE\x52", "\xEE\x52"},
      {"1", "1", "1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    char buffer[4];
    std::strcpy(buffer, r.in);
    TxtUpperChar(buffer);
    EXPECT_STREQ(buffer, r.upper);
    // The buffer is filled again because the upper-case call changed it in place.
    std::strcpy(buffer, r.in);
    TxtLowerChar(buffer);
    EXPECT_STREQ(buffer, r.lower);
  }
  EXPECT_EQ(TxtMakeCharCode(0xEE, 0x52), 0xEE52);
}

TEST(CalcTextBytes, FillAndCopy) {
  char buffer[8] = "abcdefg";
  // The target starts one byte into the source. A plain forward byte copy would spread the first
  // 'a' and give "aaaaafg".
  SysCopyBytes(buffer + 1, buffer, 4);  // overlapping
  EXPECT_STREQ(buffer, "aabcdfg");
  SysFillBytes(buffer, 'x', 3);
  EXPECT_STREQ(buffer, "xxxcdfg");
  // A count of zero writes nothing.
  SysFillBytes(buffer, 'y', 0);
  EXPECT_STREQ(buffer, "xxxcdfg");
}

}  // namespace
