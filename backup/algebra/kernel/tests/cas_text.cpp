// The engine's small text routines.

#include "backup/algebra/kernel/engine/cas_text.h"

#include <cstring>

#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using TextRoutines = EngineTest;

// Checks the C-string helpers for copying, comparing, searching, replacing, shifting and rewriting
// bytes, including what they do at a size limit and with null texts. Calls that may raise run
// inside Raised, which hands back an error code to compare with kCasOk or the expected error.
// Edits happen in place, so tests work on local arrays and compare the bytes afterwards. One test
// instead writes at the very end of the engine's shared output buffer, where a call must fit whole
// or leave the text as it was.
TEST_F(TextRoutines, CopiesRespectTheirLimits) {
  char field[32];
  std::memset(field, 'z', sizeof field);
  // The limit counts the terminator: with 20, the 25-letter source is cut to 19 letters, a to s,
  // plus the zero byte.
  ASSERT_EQ(Raised([&] { CasCopyTextLimited(field, "abcdefghijklmnopqrstuvwxy", 20); }), kCasOk);
  EXPECT_STREQ(field, "abcdefghijklmnopqrs");

  std::memset(field, 'z', sizeof field);
  field[31] = '\0';
  ASSERT_EQ(Raised([&] { CasCopyTextN(field, "abc", 2); }), kCasOk);
  EXPECT_EQ(std::string(field, 4), "abzz") << "no terminator written";
  // The field still starts with "abzz". Copying "a" with a count of 5 overwrites one byte and,
  // unlike strncpy, pads nothing with zeros, so "bz" survives behind it.
  ASSERT_EQ(Raised([&] { CasCopyTextN(field, "a", 5); }), kCasOk);
  EXPECT_EQ(std::string(field, 3), "abz") << "stops at the source's terminator";

  char* end = nullptr;
  ASSERT_EQ(Raised([&] { end = CasCopyText(field, "hello"); }), kCasOk);
  EXPECT_EQ(end, field + 5);
  EXPECT_EQ(*end, '\0');
}

TEST_F(TextRoutines, ComparisonsAreUnsignedAndPrefixesSortFirst) {
  const struct {
    const char* a;
    const char* b;
    // Compared exactly, so results must be -1, 0 or 1 and not just carry the right sign. In the
    // fourth row 0xEE is 238 and beats 'z' at 122; as a signed char it would be negative and sort
    // first.
    int expected;
  } rows[] = {{"abc", "abc", 0}, {"ab", "abc", -1}, {"abd", "abc", 1}, {"\xEE\x01", "z", 1}, {"", "", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
    ASSERT_EQ(Raised([&] { EXPECT_EQ(CasCompareText(row.a, row.b), row.expected); }), kCasOk);
  }
  ASSERT_EQ(Raised([] {
              EXPECT_EQ(CasCompareTextN("abcX", "abcY", 3), 0);
              EXPECT_EQ(CasCompareTextN("abcX", "abcY", 4), -1);
              EXPECT_EQ(CasTextEqualNoCase("Sin", "sIN"), 1);
              EXPECT_EQ(CasTextEqualNoCase("\xEC\x41", "\xED\x41"), 0) << "bytes above 0x7F unchanged";
              EXPECT_EQ(CasTextEqualNoCase("ab", "abc"), 0);
              EXPECT_EQ(CasFindText("xxabxab", "ab"), 2);
              EXPECT_EQ(CasFindText("xxabxab", "abc"), -1);
            }),
            kCasOk);
}

TEST_F(TextRoutines, ReplaceAllHonoursTheCapacity) {
  char text[16] = "abab";
  // "abab" grows to "abcabc", six characters. Capacity 5 refuses the whole edit and returns 0,
  // while 6 succeeds, so the capacity does not count the terminator.
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasReplaceAllText(text, "ab", "abc", 5), 0); }), kCasOk);
  EXPECT_STREQ(text, "abab");
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasReplaceAllText(text, "ab", "abc", 6), 1); }), kCasOk);
  EXPECT_STREQ(text, "abcabc");
  char shrink[16] = "aaaa";
  // Each "aa" pair becomes one "a", giving "aa". Scanning the inserted letters again would shrink
  // that to "a".
  ASSERT_EQ(Raised([&] { EXPECT_EQ(CasReplaceAllText(shrink, "aa", "a", 4), 1); }), kCasOk);
  EXPECT_STREQ(shrink, "aa") << "never inside an inserted copy";
}

TEST_F(TextRoutines, InsertAndDeleteMoveTheTail) {
  char text[16] = "abcdef";
  ASSERT_EQ(Raised([&] {
              CasDeleteChars(text + 1, 2);
              EXPECT_STREQ(text, "adef");
              CasDeleteChars(text + 3, 10);
              EXPECT_STREQ(text, "ade") << "no more than the text holds";
              // The gap's own bytes are unspecified here, so the test fills both before it reads
              // the text.
              CasInsertChars(text + 1, 2);
              text[1] = 'X';
              text[2] = 'Y';
              EXPECT_STREQ(text, "aXYde");
              CasInsertGap(text, 1);
              text[1] = '_';
              EXPECT_STREQ(text, "a_XYde");
            }),
            kCasOk);
}

TEST_F(TextRoutines, EscapedQuotesInsideStringsBecomeByteFive) {
  const struct {
    const char* in;
    const char* out;
    // Tells whether anything was rewritten, not how often: the last row marks two quotes and still
    // expects 1.
    int result;
  } rows[] = {
      {"\"a\\\"b\"", "\"a\x05" "b\"", 1},
      {"a\\\"b", "a\\\"b", 0},                       // no string opened before it
      {"\"\xEE\\\"\"", "\"\xEE\\\"\"", 0},           // the backslash is a trail byte
      {"\"x\\\"y\\\"\"", "\"x\x05y\x05\"", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    char text[32];
    std::strcpy(text, row.in);
    ASSERT_EQ(Raised([&] { EXPECT_EQ(CasMarkEscapedQuotes(text), row.result); }), kCasOk);
    EXPECT_STREQ(text, row.out);
  }
}

TEST_F(TextRoutines, WritesNeverRunPastTheOutputBuffer) {
  char* buffer = CasOutputBuffer();
  char* nearEnd = buffer + kCasOutputBufferBytes - 4;  // room for 3 bytes and a terminator
  std::memset(buffer, 0, kCasOutputBufferBytes);
  // "abc" and its terminator take exactly the four bytes left; "abcd" needs five and must raise
  // before writing anything.
  EXPECT_EQ(Raised([&] { CasCopyText(nearEnd, "abc"); }), kCasOk);
  EXPECT_STREQ(nearEnd, "abc");
  EXPECT_EQ(Raised([&] { CasCopyText(nearEnd, "abcd"); }), kCasErrMemory);
  EXPECT_STREQ(nearEnd, "abc") << "nothing was written";
  // The text already fills the buffer to its last byte, so shifting it by one would push the
  // terminator out.
  EXPECT_EQ(Raised([&] { CasInsertChars(nearEnd, 1); }), kCasErrMemory);
  EXPECT_EQ(Raised([&] { CasInsertGap(nearEnd, 1); }), kCasErrMemory);
  EXPECT_EQ(Raised([&] { CasCopyBytes(nearEnd, "12345", 5); }), kCasErrMemory);
  EXPECT_EQ(Raised([&] { CasCopyTextLimited(nearEnd, "12345", 6); }), kCasErrMemory);
  EXPECT_EQ(Raised([&] { CasFillBytes(nearEnd, 'x', 5); }), kCasErrMemory);
  // The result would need five bytes. The stated capacity of 100 allows that but the buffer's end
  // does not, and here the refusal is a return of 0, not a raise.
  EXPECT_EQ(Raised([&] { EXPECT_EQ(CasReplaceAllText(nearEnd, "a", "aa", 100), 0); }), kCasOk);
  EXPECT_STREQ(nearEnd, "abc");
  EXPECT_EQ(Raised([&] { EXPECT_EQ(CasReplaceAllText(nearEnd, "ab", "x", 100), 1); }), kCasOk);
  EXPECT_STREQ(nearEnd, "xc");
}

TEST_F(TextRoutines, NullTextsRaiseInternalErrorButLengthsTakeThem) {
  char buffer[8] = "";
  EXPECT_EQ(CasTextLength(nullptr), 0);
  EXPECT_EQ(CasTextLength2("abc"), 3);
  EXPECT_EQ(Raised([&] { CasCopyText(buffer, nullptr); }), kCasErrInternal);
  EXPECT_EQ(Raised([&] { CasCompareText(nullptr, "a"); }), kCasErrInternal);
  EXPECT_EQ(Raised([&] { CasCopyBytes(nullptr, buffer, 1); }), kCasErrInternal);
  EXPECT_EQ(Raised([&] { CasReplaceAllText(nullptr, "a", "b", 4); }), kCasErrInternal);
  EXPECT_EQ(Raised([&] { CasFillBytes(nullptr, 0, 1); }), kCasErrInternal);
}

TEST_F(TextRoutines, ProductSignsBetweenNumbersAndLettersAreDropped) {
  struct Row {
    const char* in;
    const char* out;
  };
  // The sign is the byte pair 0xEE 0x10. In the 0xED row the trail byte 0x2E equals '.', yet it is
  // no decimal point, so the text must be read by characters, not bytes.
  const Row rows[] = {
      {"2\xEE\x10x", "2x"},                        // digit, sign, letter
      {"0.5\xEE\x10" "a+3.\xEE\x10Z", "0.5a+3.Z"},  // a decimal point before the sign
      {"2\xEE\x10\xA3", "2\xA3"},                  // the one-byte letters 0xA1..0xA9
      {"x\xEE\x10y", "x\xEE\x10y"},                // no number before it
      {"2\xEE\x10(x)", "2\xEE\x10(x)"},            // no letter after it
      {"2\xEE\x10" "3", "2\xEE\x10" "3"},           // a digit after it
      // The trail byte 0x31 of a two-byte character is no digit "1".
      {"\xEE\x31\xEE\x10x", "\xEE\x31\xEE\x10x"},
      {"\xED\x2E\xEE\x10x", "\xED\x2E\xEE\x10x"},
      {"12\xEE\x10x+4\xEE\x10y", "12x+4y"},
      {"", ""},
  };
  for (const Row& row : rows) {
    char text[32] = {};
    std::strcpy(text, row.in);
    // The result is 1 for unchanged and empty texts too, so it does not tell whether a sign was
    // dropped.
    ASSERT_EQ(Raised([&] { EXPECT_EQ(CasDropNumberTimesSign(text), 1); }), kCasOk);
    EXPECT_STREQ(text, row.out) << row.in;
  }
  EXPECT_EQ(Raised([] { CasDropNumberTimesSign(nullptr); }), kCasErrInternal);
}

}  // namespace
