// Text of any length and content: the tokeniser, the expansion and the name
// checks answer with one of their codes and stay inside their buffers (this
// file runs under the sanitizers in CI).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backup/memstore/text/name_check.h"
#include "backup/memstore/program/prg_compile_state.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/tokens/tok_system_name.h"

namespace {

using namespace memstore;

// One set serves both the expression and the statement tokeniser where the exact code is not
// pinned.
const std::set<int> kTokeniserCodes = {0, 2, 7, 8, 34, 35, 36, 37, 38, 39, 40, 41, 45, 104, 109, 110};

// Exactly sized copies, so that any read past the text is caught.
int Tokenise(const std::string& text, int* length) {
  auto in = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(in.get(), text.c_str(), text.size() + 1);
  auto out = std::make_unique<char[]>(kTokLineBytes);
  int consumed = -1;
  const int status = TokTextToTokens(in.get(), out.get(), length, &consumed);
  EXPECT_GE(consumed, 0);
  // The count may take in the terminating zero, hence the one byte beyond strlen.
  EXPECT_LE(consumed, static_cast<int>(std::strlen(in.get())) + 1);
  if (status == 0) {
    auto back = std::make_unique<char[]>(kTokLineBytes);
    // Expansion can lengthen a line, since a two-byte code such as 0xE04C turns into the three
    // letters of sin, so tokens that were accepted may still be too long as text.
    const int expanded = TokTokensToText(out.get(), back.get(), nullptr);
    EXPECT_TRUE(expanded == 0 || expanded == kTokErrLineTooLong);
  }
  return status;
}

// Feeds the text through the statement tokeniser one statement at a time, with one compile state
// carried from call to call, until a failure, the end flag or the cap on rounds, and returns the
// last status.
int ProgramStatements(const std::string& text) {
  // No terminating zero is copied, so only the end pointer marks where the text stops.
  auto in = std::make_unique<char[]>(text.size());
  std::memcpy(in.get(), text.data(), text.size());
  auto state = std::make_unique<TokCompileState>();
  TokInitCompileState(state.get());
  auto out = std::make_unique<char[]>(kTokLineBytes);
  const char* cursor = in.get();
  const char* end = in.get() + text.size();
  int status = 0;
  for (int k = 0; k < 100000; ++k) {
    int length = 0;
    int endFlag = 0;
    const char* before = cursor;
    status = TokTokenizeStatement(&cursor, end, out.get(), &length, nullptr, kTokModeProgram, &endFlag, state.get());
    EXPECT_LE(length, kTokLineBytes);
    if (status != 0 || endFlag != 0) break;
    // Checked after the break, so a failing or final call may leave the cursor where it was, while
    // any other call must advance it. A failed expectation does not leave the loop, so the cap on
    // rounds is what ends it then.
    EXPECT_GT(cursor, before);
  }
  EXPECT_LE(cursor, end);
  return status;
}

void CheckNames(const std::string& text) {
  auto in = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(in.get(), text.c_str(), text.size() + 1);
  const std::set<int> nameCodes = {0, 38, 39};
  // This check is given the length, while the next ones find the end by the terminating zero.
  EXPECT_TRUE(nameCodes.count(TxtCheckName(in.get(), static_cast<int>(text.size()), nullptr)));
  EXPECT_TRUE(nameCodes.count(TxtCheckNameText(in.get(), nullptr)));
  const int variable = TxtCheckVariableName(in.get(), nullptr);
  EXPECT_TRUE(variable == 35 || nameCodes.count(variable));
  char stored[9];
  TokSystemVariableName(in.get(), stored);
  EXPECT_LE(std::strlen(stored), 8u);
}

struct Hostile {
  const char* why;
  std::string text;
  int status;
};

TEST(TokBadInput, HostileTexts) {
  const std::vector<Hostile> cases = {
      {"301 open brackets", std::string(301, '('), kTokErrStack},
      {"300 open brackets are closed", std::string(300, '('), 0},
      {"301 open calls", [] {
         // One level more than the 300 open brackets that the row above still accepts.
         std::string s;
         for (int k = 0; k < 301; ++k) s += "sin(";
         return s;
       }(), kTokErrStack},
      {"name of 10000 bytes", std::string(10000, 'a'), kTokErrNameTooLong},
      {"number of 10000 digits", std::string(10000, '7'), kTokErrLineTooLong},
      {"blanks past the line", std::string(5000, ' '), kTokErrLineTooLong},
      {"string of 10000 bytes without an end", "\"" + std::string(10000, 'x'), kTokErrMissingQuote},
      {"string with a lone lead at the end", "\"ab\xEE", kTokErrMissingQuote},
      {"lead bytes pairing up into a long name", std::string(50, '\xEC'), kTokErrNameTooLong},
      {"odd lead byte at the end", std::string(7, '\xEC'), kTokErrInvalidCode},
      {"end bytes only", std::string(20, '\xFF'), kTokErrSyntax},
      {"exponent mark at the very end", "1\xEE\x03", kTokErrNumberInput},
      {"lead before the end", "1+\xEE", kTokErrInvalidCode},
      {"empty pairs after a call are products", "f()()()", kTokErrSyntax},
      {"closing after an implicit product", ")(", kTokErrParenthesis},
      {"symbol-page bytes pairing up", std::string(8, '\xEE') + "\x0F", kTokErrInvalidName},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.why);
    // Starts at -1 so that the range checks below prove a length is written even when the text is
    // refused.
    int length = -1;
    EXPECT_EQ(Tokenise(c.text, &length), c.status);
    EXPECT_GE(length, 0);
    EXPECT_LT(length, kTokLineBytes);
    EXPECT_TRUE(kTokeniserCodes.count(ProgramStatements(c.text)));
    CheckNames(c.text);
  }
}

TEST(TokBadInput, RandomBytesOfAnyLength) {
  // The fixed seed makes each run draw the same texts, so a failing round can be repeated by its
  // number.
  std::mt19937 random(20240611);
  // Bytes drawn mostly from the ones the scanner treats specially.
  const std::string interesting = "()[]{},:\r\"'\\#+-*/^=<>!% .0123456789aAxyzE_\x01\x02\xE0\xE4\xE8\xEC\xED\xEE\xEF\xF8\xFF";
  for (int round = 0; round < 3000; ++round) {
    // The first 2900 rounds take up to 63 bytes, the last 100 up to 5999.
    const size_t length = round < 2900 ? random() % 64 : random() % 6000;
    std::string text;
    for (size_t k = 0; k < length; ++k) {
      const unsigned pick = random();
      // An odd draw picks from the list above; an even one uses its second-lowest byte as it is,
      // zero included.
      text += (pick & 1) ? interesting[pick % interesting.size()] : static_cast<char>((pick >> 8) & 0xFF);
    }
    SCOPED_TRACE(round);
    int outLength = -1;
    // Cuts at the first zero byte, where the functions without a length would stop;
    // ProgramStatements gets the whole text.
    const std::string expression(text.c_str());
    EXPECT_TRUE(kTokeniserCodes.count(Tokenise(expression, &outLength)));
    EXPECT_TRUE(kTokeniserCodes.count(ProgramStatements(text)));
    CheckNames(expression);
    auto tokens = std::make_unique<char[]>(expression.size() + 1);
    std::memcpy(tokens.get(), expression.c_str(), expression.size() + 1);
    auto out = std::make_unique<char[]>(kTokLineBytes);
    // Here the raw text poses as token form, so the expansion also meets bytes that did not come
    // from the tokeniser.
    const int expanded = TokTokensToText(tokens.get(), out.get(), nullptr);
    EXPECT_TRUE(expanded == 0 || expanded == kTokErrLineTooLong);
  }
}

}  // namespace
