// Character classes, variable-name checks and character search.
#include <gtest/gtest.h>

#include <string>

#include "backup/memstore/text/char_class.h"
#include "backup/memstore/text/name_check.h"
#include "backup/memstore/text/text_search.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "testing/hex.h"

namespace {

using namespace memstore;

// Checks the text helpers against tables of byte strings: classes of one- and two-byte characters,
// rules for names, and search, counting and skipping by whole characters. Hex turns a row's raw
// bytes into readable text for SCOPED_TRACE, so a failing row can be identified. Output arguments
// start at a value no row expects, which shows that the callee wrote them. Many rows cut, split or
// misalign a two-byte character to show that the scan keeps to character boundaries.
std::string Hex(const std::string& s) { return testsupport::EscapedText(s, false); }

TEST(CharClass, TwoByteClassesAtTheirEdges) {
  // The classes overlap: 0xEC 0xA1 is at once a letter, a special letter and a delimiter, while
  // 0xEC 0xBB is a letter that is not displayable.
  struct Row {
    std::string ch;
    bool ext, letter, special, symbol, delimiter, displayable;
  } rows[] = {
      {"a", false, true, false, false, false, true},
      {"_", false, false, false, false, false, true},
      {"7", false, false, false, false, false, true},
      {"(", false, false, false, false, true, true},
      {"{", false, false, false, false, true, true},
      {"\x7F", false, false, false, false, true, false},
      {"\x1F", false, false, false, false, true, false},
      {"\xFF", false, false, false, false, true, false},
      {"\xEC\x01", true, true, false, false, false, true},
      {"\xED\xDF", true, true, false, false, false, false},
      {"\xEC\xA1", true, true, true, false, true, true},
      {"\xED\xBA", true, true, true, false, true, true},
      {"\xEC\xBB", true, true, false, false, false, false},
      {"\xEC\xE0", false, false, false, true, false, true},
      {"\xEC\xEB", false, false, false, true, false, true},
      {"\xED\xEB", false, false, false, true, false, false},
      {"\xEC\xFE", false, false, false, true, false, true},
      {"\xEC\xE0", false, false, false, true, false, true},
      {"\xEE\x01", false, false, false, false, true, true},
      {"\xEE\x0B", false, false, false, false, true, true},
      {"\xEE\x0C", false, false, false, false, false, true},
      {"\xEE\x0F", false, false, false, false, true, true},
      {"\xEE\x56", false, false, false, false, true, true},
      {"\xEE\x57", false, false, false, false, false, true},
      {"\xEE\x4A", false, false, false, false, true, false},
      {"\xEE\x92", false, false, false, false, true, true},
      {"\xEE\xAE", false, false, false, false, false, false},
      {"\xE0\x4C", false, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Hex(r.ch));
    const char* p = r.ch.c_str();
    EXPECT_EQ(TxtIsExtLetter(p), r.ext);
    EXPECT_EQ(TxtIsLetter(p), r.letter);
    EXPECT_EQ(TxtIsSpecialLetter(p), r.special);
    EXPECT_EQ(TxtIsExtSymbol(p), r.symbol);
    EXPECT_EQ(TxtIsDelimiter(p), r.delimiter);
    EXPECT_EQ(TxtIsDisplayable(p), r.displayable);
  }
  EXPECT_FALSE(TxtIsLetter(nullptr));
}

TEST(CharClass, SingleBytesAndSpecialLetters) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(TxtIsLeadByte(static_cast<uint8_t>(b)), b >= 0x80 && b <= 0xFE);
    EXPECT_EQ(TxtIsOtherLead(static_cast<uint8_t>(b)), (b >= 0x80 && b <= 0xEB) || (b >= 0xF0 && b <= 0xFE));
    EXPECT_EQ(TxtIsDigitOrPoint(static_cast<uint8_t>(b)), (b >= '0' && b <= '9') || b == '.');
    EXPECT_EQ(TxtIsSign(static_cast<uint8_t>(b)), b == '+' || b == '-');
  }
  // The second bytes 0xA1 to 0xBA cover 26 letters. After 0xEC the ASCII code lies 0x60 lower, so
  // 0xA1 gives 0x41 'A'; after 0xED it lies 0x40 lower and gives 0x61 'a'.
  EXPECT_EQ(TxtSpecialLetterToAscii("\xEC\xA1"), 'A');
  EXPECT_EQ(TxtSpecialLetterToAscii("\xEC\xBA"), 'Z');
  EXPECT_EQ(TxtSpecialLetterToAscii("\xED\xA1"), 'a');
  EXPECT_EQ(TxtSpecialLetterToAscii("\xED\xBA"), 'z');
  // One past the range gives 0, and so does a plain ASCII letter, which is not returned as itself.
  EXPECT_EQ(TxtSpecialLetterToAscii("\xED\xBB"), 0);
  EXPECT_EQ(TxtSpecialLetterToAscii("A"), 0);
}

TEST(NameCheck, ValidAndInvalidNames) {
  // A special letter alone is a name and sets special to 1; behind another letter it passes with
  // special 0, but with a letter behind it the name is refused. Literals such as "\xEC\x41" "b"
  // are split because a hex escape takes in all hex digits that follow it.
  struct Row {
    std::string name;
    int status;
    int special;
  } rows[] = {
      {"a", 0, 0},
      {"abcdefgh", 0, 0},
      {"abcdefghi", kTokErrNameTooLong, 0},
      {"", kTokErrInvalidName, 0},
      {"A_1", 0, 0},
      {"\xEC\x41" "b", 0, 0},
      {"a\xEC\xE5", 0, 0},
      {"\xEC\xE5" "a", kTokErrInvalidName, 0},
      {"1a", kTokErrInvalidName, 0},
      {"_a", kTokErrInvalidName, 0},
      {"a b", kTokErrInvalidName, 0},
      {"a+", kTokErrInvalidName, 0},
      {"a\xEE\x04", kTokErrInvalidName, 0},
      {"a\xE0\x4C", kTokErrInvalidName, 0},
      {"\xEC\xA1", 0, 1},
      {"\xED\xBA", 0, 1},
      {"\xEC\xA1" "b", kTokErrInvalidName, 0},
      {"a\xEC\xA1", 0, 0},
      {"ab\xEC", kTokErrInvalidName, 0},
      {"\xEC", kTokErrInvalidName, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Hex(r.name));
    int special = 7;
    EXPECT_EQ(TxtCheckName(r.name.data(), static_cast<int>(r.name.size()), &special), r.status);
    EXPECT_EQ(special, r.special);
    // The NUL-terminated form must agree with the counted one, and the special pointer may be
    // null.
    EXPECT_EQ(TxtCheckNameText(r.name.c_str(), nullptr), r.status);
  }
  EXPECT_EQ(TxtCheckName(nullptr, 3, nullptr), kTokErrInvalidName);
  EXPECT_EQ(TxtCheckNameText(nullptr, nullptr), kTokErrInvalidName);
  // Only the given bytes are read.
  EXPECT_EQ(TxtCheckName("ab+", 2, nullptr), 0);
}

TEST(NameCheck, VariableNamesRefuseSystemVariables) {
  // Not every word known to the tokenizer is refused: sin passes here. A malformed name such as 1x
  // gives the invalid-name code instead.
  struct Row {
    std::string name;
    int status;
  } rows[] = {{"xmin", kTokErrReservedName}, {"Y1", kTokErrReservedName}, {"\xE4\x20", kTokErrReservedName},
              {"sin", 0},                    {"total", 0},                  {"1x", kTokErrInvalidName}};
  for (const Row& r : rows) {
    SCOPED_TRACE(Hex(r.name));
    EXPECT_EQ(TxtCheckVariableName(r.name.c_str(), nullptr), r.status);
  }
}

TEST(NameCheck, NoSpecialLetters) {
  EXPECT_EQ(TxtCheckNoSpecialLetters("ab\xEC\xA1", 4), kTokErrInvalidName);
  EXPECT_EQ(TxtCheckNoSpecialLetters("ab\xEC\xA1", 3), 0);  // starts at byte 2, outside the first n - 1
  EXPECT_EQ(TxtCheckNoSpecialLetters("ab\xEC\xA1", 2), 0);
  // The NUL at byte 1 ends the scan before the pair at byte 2, although n covers it.
  EXPECT_EQ(TxtCheckNoSpecialLetters("a\0\xEC\xA1", 4), 0);
  EXPECT_EQ(TxtCheckNoSpecialLetters("\xEC\x41\xEC\xA1", 4), kTokErrInvalidName);
  // A special letter's pair split across two characters is none.
  EXPECT_EQ(TxtCheckNoSpecialLetters("\xEE\xEC\xA1", 3), 0);
  EXPECT_EQ(TxtCheckNoSpecialLetters(nullptr, 5), 0);
}

TEST(TextSearch, FindsWholeCharactersOnly) {
  // A two-byte character is searched by a code with its lead byte on top, 0xEE 0x10 being 0xEE10.
  // In 0xEC 'a' 'a' the letter is found at offset 2, as the byte at 1 belongs to the pair. A code
  // of 0 does not match the terminating NUL.
  struct Row {
    std::string text;
    uint16_t code;
    bool found;
    int offset;
  } rows[] = {
      {"abc", 'c', true, 2},
      {"abc", 'd', false, 0},
      {"\xEC" "a" "a", 'a', true, 2},
      {"\xEE\x10" "x\xEE\x10", 0xEE10, true, 0},
      {"x\xEE\x10", 0xEE10, true, 1},
      {"\xEE\xEE\x10", 0xEE10, false, 0},
      {"\xEE\x10", 0x10, false, 0},
      {"ab", 0, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Hex(r.text));
    int offset = -1;
    EXPECT_EQ(TxtFindChar(r.text.c_str(), r.code, &offset), r.found);
    EXPECT_EQ(offset, r.offset);
  }
}

TEST(TextSearch, CountsCharactersAndSkips) {
  // Six bytes hold four characters, starting at offsets 0, 1, 3 and 4.
  const char* text = "a\xEC\x41" "b\xEE\x10";
  EXPECT_EQ(TxtCountChars(text, text + 6), 4);
  EXPECT_EQ(TxtCountChars(text, text + 3), 2);
  EXPECT_EQ(TxtCountChars(text, text), 0);
  EXPECT_EQ(TxtCountChars(text + 3, text), 0);
  const char lone[11] = "a\xEC";  // room past the NUL, so the end lies inside
  EXPECT_EQ(TxtCountChars(lone, lone + 10), 2);  // stops at the NUL
  const char* p = text;
  // The call moves the caller's pointer and returns the new position, so the next call starts at
  // offset 1 and crosses a pair.
  EXPECT_EQ(TxtSkipChar(&p), text + 1);
  EXPECT_EQ(TxtSkipChar(&p), text + 3);
  EXPECT_EQ(p, text + 3);
  const char* end = lone + 1;
  EXPECT_EQ(TxtSkipChar(&end), lone + 2);  // a lead byte before the NUL is one character
  // At the NUL the pointer stays put, so repeated skips do not leave the text.
  EXPECT_EQ(TxtSkipChar(&end), lone + 2);
}

}  // namespace
