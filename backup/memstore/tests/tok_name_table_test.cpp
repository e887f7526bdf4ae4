// The token name table: its hash chains, lookups, classes and argument
// counts, and the round trip of every name through token form.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backup/memstore/tokens/tok_code.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_graph_function.h"
#include "backup/memstore/tokens/tok_name_table.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/tokens/tok_system_name.h"
#include "testing/hex.h"

namespace {

using namespace memstore;

using testsupport::EscapedText;

int Length(const char* s) { return static_cast<int>(std::string(s).size()); }

// Walks from the slot that a name's hash gives along the next links until the entry's own slot
// comes up; an entry missed by that walk is not on its chain. Codes must be unique as well, and no
// name may equal another.
TEST(TokNameTable, EveryEntryIsReachableFromItsHashSlotAndUnique) {
  const TokenNameEntry* table = TokNameTable();
  std::set<uint16_t> codes;
  int home = 0;
  for (int slot = 0; slot < kTokenNameCount; ++slot) {
    const TokenNameEntry& e = table[slot];
    SCOPED_TRACE(EscapedText(e.name));
    EXPECT_EQ(e.zero, 0);
    EXPECT_TRUE(codes.insert(e.code).second) << "code twice";
    const int hash = TokNameHash(e.name, Length(e.name));
    // An entry that sits in its own hash slot is reached without a step; at least 264 must do so.
    if (hash == slot) ++home;
    int steps = 0;
    int at = hash;
    // The step limit ends the walk if the links ever form a ring, and the end mark is tested
    // before it could be used as an index.
    while (at != slot && at != kTokChainEnd && steps <= kTokenNameCount) {
      at = table[at].next;
      ++steps;
    }
    EXPECT_EQ(at, slot) << "not on the chain of its hash";
    EXPECT_TRUE(e.next == kTokChainEnd || e.next < kTokenNameCount);
  }
  EXPECT_EQ(codes.size(), 635u);
  EXPECT_GE(home, 264);
  for (int a = 0; a < kTokenNameCount; ++a) {
    for (int b = 0; b < kTokenNameCount; ++b) {
      if (a == b) continue;
      // Both orders are tried because the length comes from the first name: sin with length 3 must
      // not equal sinh, whose first three bytes agree.
      ASSERT_FALSE(TokNameCompare(table[a].name, table[b].name, Length(table[a].name)))
          << EscapedText(table[a].name) << " equals " << EscapedText(table[b].name);
    }
  }
}

TEST(TokNameTable, EveryCodeFindsItsSlotAndNoOtherCodeFindsOne) {
  std::vector<int> slotOf(0x10000, -1);
  // Filled from the back, so that the lowest slot would win if a code occurred twice; codes
  // without an entry keep -1.
  for (int slot = kTokenNameCount - 1; slot >= 0; --slot) slotOf[TokNameTable()[slot].code] = slot;
  for (int code = 0; code < 0x10000; ++code) {
    ASSERT_EQ(TokFindCode(static_cast<uint16_t>(code)), slotOf[code]) << "code " << code;
  }
}

TEST(TokNameTable, ClassesArgumentCountsAndKeywords) {
  int perClass[9] = {};
  int keywords = 0;
  for (int slot = 0; slot < kTokenNameCount; ++slot) {
    const TokenNameEntry& e = TokNameTable()[slot];
    const int cls = TokCodeKind(e.code);
    ++perClass[cls];
    if (e.argumentKeyword != 0) {
      ++keywords;
      EXPECT_EQ(cls, kTokClassCommand) << EscapedText(e.name);
    }
    if (cls == kTokClassOperator || cls == kTokClassConstant || cls == kTokClassSystemVariable) {
      // The bitwise or is 0 only if each of the four counts is 0.
      EXPECT_EQ(e.argCounts[0] | e.argCounts[1] | e.argCounts[2] | e.argCounts[3], 0) << EscapedText(e.name);
    }
  }
  // The five figures add up to 635, the size of the whole table, so no entry falls into class 0, 7
  // or 8. A new entry changes one of them, the 635 and the total of the round trip test.
  EXPECT_EQ(perClass[kTokClassOperator], 9);
  EXPECT_EQ(perClass[kTokClassConstant], 11);
  EXPECT_EQ(perClass[kTokClassFunction], 153);
  EXPECT_EQ(perClass[kTokClassSystemVariable], 199);
  EXPECT_EQ(perClass[kTokClassCommand], 263);
  EXPECT_EQ(keywords, 34);
  // A few entries whose counts are easy to get wrong.
  struct Row {
    const char* name;
    uint16_t a[4];
  } rows[] = {{"fMin", {1, 2, 4, 5}}, {"dSolve", {3, 9, 0, 1}}, {"listToMat", {1, 0, 0, 1}},
              {"rand", {0, 2, 0, 1}}, {"Return", {0, 1, 0, 0}}, {"To", {0, 0, 0, 0}},
              {"ViewWindow", {0, 10, 0, 1}}, {"Input", {1, 2, 3, 0}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int index = -1;
    ASSERT_NE(TokLookupNameN(r.name, Length(r.name), &index), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(TokNameTable()[index].argCounts[k], r.a[k]);
  }
}

// Spellings that differ in case must start on the same chain, as sin and SIN do in slot 554. The
// last two rows differ only in the byte 0xEC or 0xED and also share a slot, 513. Empty text hashes
// to 0.
TEST(TokNameTable, HashSamplesThreeBytesFoldingCase) {
  struct Row {
    std::string text;
    int hash;
  } rows[] = {
      {"", 0},           {"aaa", 0},   {"AAA", 0},  {"ab", 67},
      {"sin", 554},      {"SIN", 554}, {"!!", 542}, {"x\xEC" "n", 513},
      {"x\xED" "n", 513},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(EscapedText(r.text));
    EXPECT_EQ(TokNameHash(r.text.c_str(), static_cast<int>(r.text.size())), r.hash);
  }
}

// Three kinds of answer are pinned. A table name gives its code in either case; two bytes already
// in token form give that code, even 0xE0FE, which has no entry; and a graph function name such as
// y1 gives 1 without an entry. The number must lie between 1 and 100 with no leading zero, so y0,
// y01 and y101 give 0.
TEST(TokNameTable, LookupsAndOverrides) {
  struct Row {
    std::string text;
    uint16_t code;
    bool hasEntry;
  } rows[] = {
      {"sin", 0xE04C, true},          {"SIN", 0xE04C, true},         {"si", 0, false},
      {"sinh", 0xE04E, true},         {"t\xEC" "nmin", 0xE421, true}, {"\xE0\x4C", 0xE04C, true},
      {"\xE0\xFE", 0xE0FE, false},    {"\xE0\xB4", 0xE0B4, true},     {"y1", 1, false},
      {"Y100", 1, false},             {"xT5", 1, false},              {"YT12", 1, false},
      {"z9", 1, false},               {"r100", 1, false},             {"y0", 0, false},
      {"y101", 0, false},             {"y01", 0, false},              {"y1000", 0, false},
      {"q1", 0, false},               {"y", 0, false},                {"x\xEC\xF1\xED" "x\xEC\xFE\xEC\xFB\xEC\xF1", 0xE4A0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(EscapedText(r.text));
    // Starts at 99, so the -1 expected for a missing entry must have been written by the lookup.
    int index = 99;
    EXPECT_EQ(TokLookupNameN(r.text.c_str(), static_cast<int>(r.text.size()), &index), r.code);
    if (r.hasEntry) {
      ASSERT_GE(index, 0);
      EXPECT_EQ(TokNameTable()[index].code, r.code);
    } else {
      EXPECT_EQ(index, -1);
    }
  }
  // Only the given bytes count: a prefix of a name is no name.
  EXPECT_EQ(TokLookupNameN("sinh", 3, nullptr), 0xE04C);
  EXPECT_EQ(TokLookupName(nullptr), 0);
  EXPECT_EQ(TokLookupNameN("sin", 0, nullptr), 0);
}

// The rows show two readings of the four numbers. {1,2,4,5} lists single counts, so 5 passes and 3
// gives 45. With a last number of 1 the first two bound a range: {3,9,0,1} takes 3 and 9 but not 2
// or 10. If the upper bound is 0 there, as in {1,0,0,1}, the limit is 99.
TEST(TokNameTable, ArgumentCountRule) {
  struct Row {
    uint16_t a[4];
    int count;
    int status;
  } rows[] = {
      {{1, 0, 0, 0}, 0, 45}, {{1, 0, 0, 0}, 1, 0},  {{1, 0, 0, 0}, 2, 45}, {{0, 1, 0, 0}, 0, 0},
      {{0, 1, 0, 0}, 1, 0},  {{0, 1, 0, 0}, 2, 45}, {{1, 2, 4, 5}, 3, 45}, {{1, 2, 4, 5}, 5, 0},
      {{3, 9, 0, 1}, 2, 45}, {{3, 9, 0, 1}, 3, 0},  {{3, 9, 0, 1}, 9, 0},  {{3, 9, 0, 1}, 10, 45},
      {{1, 0, 0, 1}, 0, 45}, {{1, 0, 0, 1}, 99, 0}, {{1, 0, 0, 1}, 100, 45}, {{0, 0, 0, 1}, 0, 0},
      {{0, 0, 0, 0}, 0, 0},  {{0, 0, 0, 0}, 1, 45},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "{" << r.a[0] << "," << r.a[1] << "," << r.a[2] << "," << r.a[3]
                                    << "} count " << r.count);
    TokenNameEntry e{0xE020, 0, "x", 0, {r.a[0], r.a[1], r.a[2], r.a[3]}, kTokChainEnd};
    EXPECT_EQ(TokCheckArgCount(e, r.count), r.status);
  }
}

// The rows sit on both edges of each range, because the gaps count too: 0xE009 is class 1, 0xE00A
// already 8, and 0xE020 starts class 2. Code 1, the answer for graph function names, has class 7
// to itself.
TEST(TokNameTable, CodeClasses) {
  struct Row {
    uint16_t code;
    int cls;
  } rows[] = {{0, 0},      {1, 7},      {2, 8},      {0xE000, 8}, {0xE001, 1}, {0xE009, 1}, {0xE00A, 8},
              {0xE01F, 8}, {0xE020, 2}, {0xE3FF, 2}, {0xE400, 8}, {0xE401, 3}, {0xE40B, 3}, {0xE40C, 8},
              {0xE410, 4}, {0xE7FF, 4}, {0xE800, 8}, {0xE801, 5}, {0xE80A, 5}, {0xE80B, 8}, {0xE810, 6},
              {0xEBFF, 6}, {0xEC00, 8}, {0xFFFF, 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.code);
    EXPECT_EQ(TokCodeKind(r.code), r.cls);
  }
  // Two bytes suffice because TokPutCode writes no terminating zero; the high byte comes first.
  char text[2];
  TokPutCode(text, 0xE4A0);
  // Without the cast a signed char would compare as a negative number.
  EXPECT_EQ(static_cast<uint8_t>(text[0]), 0xE4);
  EXPECT_EQ(TokGetCode(text), 0xE4A0);
}

// The letters pick the variable and the number is only checked: y gives x, x gives y, xt and yt
// give t, z gives the pair x,y. Numbers outside 1 to 100 or with a leading zero give null.
TEST(TokNameTable, GraphFunctionVariables) {
  struct Row {
    const char* name;
    const char* variable;
  } rows[] = {{"y1", "x"},   {"Y1", "x"},  {"x7", "y"},    {"xt1", "t"}, {"XT100", "t"},
              {"yT55", "t"}, {"z2", "x,y"}, {"R3", "\xED\x6E"}, {"y0", nullptr}, {"r01", nullptr},
              {"t1", nullptr}, {"y", nullptr}, {"yt", nullptr}, {"x1000", nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const char* v = TokFunctionVariable(r.name);
    if (r.variable == nullptr) {
      EXPECT_EQ(v, nullptr);
    } else {
      ASSERT_NE(v, nullptr);
      EXPECT_STREQ(v, r.variable);
    }
  }
  EXPECT_EQ(TokFunctionVariable(nullptr), nullptr);
}

// A system variable is stored as its two-byte code, so xmin becomes E4 1A, while y1 also answers 1
// but stays text. Other names answer 0 and are cut to eight bytes. Note that 0xE40A answers 1 and
// 0xE409 answers 0, although TokCodeKind puts both in class 3.
TEST(TokNameTable, SystemVariableNames) {
  struct Row {
    std::string name;
    int answer;
    std::string stored;
  } rows[] = {
      {"xmin", 1, "\xE4\x1A"},
      {"XMIN", 1, "\xE4\x1A"},
      {"\xE4\x0A", 1, "\xE4\x0A"},
      {"\xE4\x09", 0, "\xE4\x09"},
      {"\xE6\x01", 1, "\xE6\x01"},
      {"y1", 1, "y1"},
      {"x\xEC\xF1\xED" "x\xEC\xFE\xEC\xFB\xEC\xF1", 1, "\xE4\xA0"},
      {"sin", 0, "sin"},
      {"abc", 0, "abc"},
      {"abcdefghij", 0, "abcdefgh"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(EscapedText(r.name));
    // The filler makes a call that leaves the buffer untouched fail the comparison.
    char stored[9] = "garbage";
    EXPECT_EQ(TokSystemVariableName(r.name.c_str(), stored), r.answer);
    EXPECT_EQ(EscapedText(stored), EscapedText(r.stored));
  }
}

// Some text in which the entry's name stands as it would when typed.
std::string Context(const TokenNameEntry& e) {
  const std::string name = e.name;
  // Builds a list of ones with the smallest count the entry accepts: {3,9,0,1} gives 1,1,1. A call
  // skips count 0 so that its brackets are not empty, which makes {0,2,0,1} give a single 1.
  auto args = [&](bool call) {
    int n = -1;
    for (int k = 0; k < 100 && n < 0; ++k) {
      if ((k > 0 || !call) && TokCheckArgCount(e, k) == 0) n = k;
    }
    std::string list;
    for (int k = 0; k < n; ++k) list += k == 0 ? "1" : ",1";
    return list;
  };
  switch (TokCodeKind(e.code)) {
    case kTokClassOperator:
      // These two stand behind their operand, and 0xE009 between two operands without blanks. The
      // others get blanks, which keep the name apart from a and b.
      if (e.code == 0xE007 || e.code == 0xE008) return "a" + name;
      if (e.code == 0xE009) return "1" + name + "a";
      return "a " + name + " b";
    case kTokClassFunction:
      return name + "(" + args(true) + ")";
    case kTokClassConstant:
      return e.code == 0xE404 ? name + "5" : name;
    case kTokClassCommand:
      // Entries with an argument keyword are tried as the argument of another command, for which
      // DelVar stands in.
      if (e.argumentKeyword != 0) return "DelVar " + name;
      if (TokCheckArgCount(e, 0) == 0) return name;
      // Count 0 was ruled out just above, so the list holds at least one argument.
      return name + " " + args(false);
    default:
      return name;
  }
}

TEST(TokNameTable, EveryNameRoundTripsThroughTokenForm) {
  int inContext = 0;
  for (int slot = 0; slot < kTokenNameCount; ++slot) {
    const TokenNameEntry& e = TokNameTable()[slot];
    SCOPED_TRACE(EscapedText(e.name));
    EXPECT_EQ(TokLookupName(e.name), e.code);
    char code[3];
    TokPutCode(code, e.code);
    // TokPutCode fills only the first two bytes, and the expansion reads up to a zero.
    code[2] = 0;
    char text[kTokLineBytes];
    ASSERT_EQ(TokTokensToText(code, text, nullptr), 0);
    EXPECT_EQ(EscapedText(text), EscapedText(e.name));

    // Typed in context, the name becomes its code, and expanding gives the
    // typed text back. Block commands only stand in programs, and three
    // functions are refused in typed text.
    const bool blockCommand = e.code >= 0xE810 && e.code <= 0xE824;
    // The skipped entries have already passed the lookup and the plain expansion above; only the
    // typed form is left out.
    if (blockCommand || e.code == 0xE0AB || e.code == 0xE0B0 || e.code == 0xE0B1) continue;
    const std::string typed = Context(e);
    char tokens[kTokLineBytes];
    int length = 0;
    ASSERT_EQ(TokTextToTokens(typed.c_str(), tokens, &length, nullptr), 0) << EscapedText(typed);
    EXPECT_NE(std::string(tokens, length).find(std::string(code, 2)), std::string::npos) << EscapedText(tokens);
    ASSERT_EQ(TokTokensToText(tokens, text, nullptr), 0);
    EXPECT_EQ(EscapedText(text), EscapedText(typed));
    ++inContext;
  }
  // The block commands from 0xE810 to 0xE824 are 21 codes and the refused functions 3, which
  // leaves 611. The count catches an entry that drops out of the loop unnoticed.
  EXPECT_EQ(inContext, 635 - 21 - 3);
}

// Besides names, the rows cover bytes that change or vanish: a star becomes EE 10, certain control
// bytes and a lone lead at the end are dropped, and a code without a name becomes EE 93 while the
// text after it is kept. The pair EC A1 passes through unchanged.
TEST(TokTokensToText, ExpansionRules) {
  struct Row {
    std::string tokens;
    std::string text;
  } rows[] = {
      {"2*x", "2\xEE\x10x"},
      {"\x01\x02\r\x7F\xF8" "a", "a"},
      {"\xE0\x4C(x)", "sin(x)"},
      {"\xE0\xFE", "\xEE\x93"},
      {"\xEB\xFF" "b", "\xEE\x93" "b"},
      {"\xEC\xA1\xEE\x04", "\xEC\xA1\xEE\x04"},
      {"ab\xEC", "ab"},
      {"\xFF", "\xFF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(EscapedText(r.tokens));
    char text[kTokLineBytes];
    int length = -1;
    EXPECT_EQ(TokTokensToText(r.tokens.c_str(), text, &length), 0);
    EXPECT_EQ(EscapedText(text), EscapedText(r.text));
    EXPECT_EQ(length, static_cast<int>(r.text.size()));
  }
}

TEST(TokTokensToText, LineLimit) {
  char text[kTokLineBytes];
  int length = 0;
  EXPECT_EQ(TokTokensToText(std::string(3071, 'a').c_str(), text, &length), 0);
  EXPECT_EQ(length, 3071);
  // One byte too many is refused, yet the first 3071 bytes remain in the buffer, closed with a
  // zero.
  EXPECT_EQ(TokTokensToText(std::string(3072, 'a').c_str(), text, &length), kTokErrLineTooLong);
  EXPECT_EQ(length, 3071);
  EXPECT_EQ(text[3071], 0);
  // A name that would cross the limit is not cut.
  EXPECT_EQ(TokTokensToText((std::string(3069, 'a') + "\xE0\x4C").c_str(), text, &length), kTokErrLineTooLong);
  EXPECT_EQ(length, 3069);
  EXPECT_EQ(TokTokensToText(nullptr, text, &length), kTokErrLineTooLong);
}

}  // namespace
