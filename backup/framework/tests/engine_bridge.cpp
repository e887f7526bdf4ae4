// The engine bridge: text evaluation with its answer words, failures and
// statement answers, copies out of the pool, string escapes and decimal
// coefficients, and the guard that passes errors on to an outer frame.
#include "backup/framework/bridge/app_bridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/framework/app_interface.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

// Counts the blocks in use, so a test sees what a copy or free left behind.
struct CountingHeap {
  // Blocks handed out and not yet given back, with their requested sizes. It is static because
  // Allocate and Release go to the bridge as bare functions, with no object to hold the map.
  static inline std::map<void*, std::size_t> live;
  static void* Allocate(std::size_t bytes) {
    void* p = AppHeapAllocate(bytes);
    live[p] = bytes;
    return p;
  }
  static void Release(void* p) {
    // The entry goes before the block does. Erasing an address the map does not hold does nothing,
    // so blocks from elsewhere leave the count unchanged.
    live.erase(p);
    AppHeapRelease(p);
  }
};

// The statement runner the applications would install: answers with the
// stored form of a fixed tree, or fails with a fixed code.
std::string statementAnswer = "5";
std::uint16_t statementCode = 0;
// The text the runner was last given. SetUp does not clear it, so a test must run a statement
// before reading it.
std::string statementSeen;

// When true, the runner turns the decimal command on before it answers, even if it then fails with
// statementCode.
bool statementIsDecimal = false;

// Notes the text it was given but never evaluates it: the answer depends only on the three
// variables above, which a test sets before calling Eval with kAppEvalStatement.
std::uint16_t FakeStatementRunner(const char* tokens, std::uint8_t* answer) {
  statementSeen = tokens;
  // As the command driver does for approx and in Decimal mode.
  if (statementIsDecimal) CasSetDecimalCommand(1);
  // A failure leaves before anything is written to answer, so the caller has only the code to go
  // by.
  if (statementCode != 0) return statementCode;
  // Building and writing the tree can raise, and the guard turns that into the returned code. The
  // size is taken from the finished tree, since the write needs it.
  CasErrorCode code = cas::RunGuarded([&] {
    CasNode* tree = treetext::Tree(statementAnswer);
    const std::uint16_t size = CasStoredExprSize(tree);
    CasWriteStoredExpr(&tree, answer, size);
  });
  return code;
}

class EngineBridge : public servicetest::ServiceTest {
 protected:
  // The base fixture comes up first, because the later steps already call the engine. The live map
  // is emptied so that Eval can demand an empty one.
  void SetUp() override {
    servicetest::ServiceTest::SetUp();
    FwResetAppServices();
    statementAnswer = "5";
    statementCode = 0;
    statementIsDecimal = false;
    CountingHeap::live.clear();
    // A leftover statement answer of another test must not leak in.
    CasNode* out = nullptr;
    char text[] = "0";
    // The last argument asks for a reset, which Eval leaves at 0 by default. The plain heap
    // functions are used here, so CountingHeap stays empty.
    AppEvalText(text, &out, AppHeapAllocate, AppHeapRelease, 0, nullptr, 1);
    AppFreeTree(out, AppHeapRelease);
  }
  // Takes the fake runner out before the base fixture goes down, the reverse of SetUp, so the next
  // test does not find it installed.
  void TearDown() override {
    FwResetAppServices();
    servicetest::ServiceTest::TearDown();
  }

  struct Outcome {
    CasErrorCode code;
    std::string answer;  // prefix text, "" when none
    int position;
    std::string textAfter;
  };

  // Runs one evaluation on a writable, terminated copy of the input, because a failing call
  // empties the text it was given. Everything a test may check is copied into the Outcome before
  // the tree is freed.
  static Outcome Eval(const std::string& input, int flags = 0, int reset = 0) {
    std::vector<char> text(input.begin(), input.end());
    text.push_back('\0');
    CasNode* out = nullptr;
    // No expected position is -1, so a call that forgets to write the position shows up in the
    // checks.
    int position = -1;
    Outcome o{};
    o.code = AppEvalText(text.data(), &out, CountingHeap::Allocate, CountingHeap::Release, flags, &position, reset);
    o.answer = out != nullptr ? treetext::Text(out) : "";
    o.position = position;
    o.textAfter = text.data();
    AppFreeTree(out, CountingHeap::Release);
    // Checked on failing inputs too: once the answer is freed, any block still listed was left
    // behind by the evaluation itself.
    EXPECT_TRUE(CountingHeap::live.empty()) << input;
    return o;
  }
};

TEST_F(EngineBridge, AnswerWordsAndEmptyText) {
  const Outcome empty = Eval("");
  EXPECT_EQ(empty.code, 2);
  EXPECT_EQ(empty.answer, "");
  EXPECT_EQ(empty.position, 0);

  struct Case {
    const char* text;
    std::uint8_t opcode;
  } cases[] = {
      {"no solution", kOpNoSolution},
      {"No Solution", kOpNoSolution},
      {"NO SOLUTION", kOpNoSolution},
      {"\xE8\x55", kOpDone},
  };
  for (const Case& c : cases) {
    // The length plus one takes in the terminator, and the vector gives the call a buffer it may
    // write to.
    std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
    CasNode* out = nullptr;
    ASSERT_EQ(AppEvalText(text.data(), &out, AppHeapAllocate, AppHeapRelease, 0, nullptr, 0), 0) << c.text;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->opcode, c.opcode) << c.text;
    AppFreeTree(out, AppHeapRelease);
  }
}

TEST_F(EngineBridge, AnswerTextIsParsedNotEvaluated) {
  const Outcome o = Eval("1+2*x");
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.answer, "(+ 1 (* 2 x))");
  // A successful call leaves the text as it was; only the failing cases below find it emptied.
  EXPECT_EQ(o.textAfter, "1+2*x");
  EXPECT_EQ(CasErrorDepth(), 0);
}

// Positions count from zero. In "1+*2" the star is at 2 and the parser answers 3, just past it; in
// "1+)" the tokeniser answers 2, the place of the bracket itself. For "2^" the answer 2 is the end
// of the text.
TEST_F(EngineBridge, SyntaxErrorEmptiesTextAndGivesPosition) {
  struct Case {
    const char* text;
    CasErrorCode code;
    int position;
  } cases[] = {
      {"1+*2", 2, 3},  // the parser's code and place
      {"2^", 2, 2},
      {"1+)", 36, 2},  // found while tokenising
  };
  for (const Case& c : cases) {
    const Outcome o = Eval(c.text);
    EXPECT_EQ(o.code, c.code) << c.text;
    EXPECT_EQ(o.position, c.position) << c.text;
    EXPECT_EQ(o.answer, "") << c.text;
    EXPECT_EQ(o.textAfter, "") << c.text;
    EXPECT_EQ(CasErrorDepth(), 0);
  }
}

// SetUp has reset the services, so no runner is installed. The call then fails with its own code,
// empties the text and leaves no answer pending.
TEST_F(EngineBridge, StatementWithoutApplicationsFails) {
  const Outcome o = Eval("3+4", kAppEvalStatement);
  EXPECT_EQ(o.code, kFwNoStatementRunner);
  EXPECT_EQ(o.textAfter, "");
  EXPECT_EQ(AppStatementAnswerPending(), 0);
}

// A statement that succeeds leaves its answer pending, and the next plain evaluation takes that
// state away. The order of the Eval calls therefore matters here.
TEST_F(EngineBridge, StatementAnswersAndResultWords) {
  ASSERT_EQ(FwInstallAppServices({FakeStatementRunner, nullptr}), 1);
  Outcome o = Eval("3+4", kAppEvalStatement);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.answer, "5");
  EXPECT_EQ(statementSeen, "3+4");
  EXPECT_EQ(AppStatementAnswerPending(), 1);

  // The answer's printed text read back clears the pending state.
  o = Eval("5");
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(AppStatementAnswerPending(), 0);

  struct Case {
    std::uint16_t code;
    std::uint8_t opcode;
  } words[] = {{18, kOpNoSolution}, {106, kOpDone}, {201, kOpUndefined}, {246, kOpTrue}, {247, kOpFalse}};
  // These codes from the runner are answers, not failures: the call returns 0 and hands out a
  // node. For example, 18 gives a kOpNoSolution node, which the test must free like any other
  // answer.
  for (const Case& c : words) {
    statementCode = c.code;
    char text[] = "x";
    CasNode* out = nullptr;
    EXPECT_EQ(AppEvalText(text, &out, AppHeapAllocate, AppHeapRelease, kAppEvalStatement, nullptr, 0), 0) << c.code;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->opcode, c.opcode) << c.code;
    AppFreeTree(out, AppHeapRelease);
  }
  // A code outside the table stays a failure: 43 comes back unchanged, the text is emptied and
  // nothing is left pending.
  statementCode = 43;
  o = Eval("x", kAppEvalStatement);
  EXPECT_EQ(o.code, 43);
  EXPECT_EQ(o.textAfter, "");
  EXPECT_EQ(AppStatementAnswerPending(), 0);
}

// With a statement answer pending, text that will not parse becomes an error node with code 0. The
// same "1+*2" gives code 2 and position 3 when nothing is pending.
TEST_F(EngineBridge, FailedParseAfterStatementIsAnErrorAnswer) {
  ASSERT_EQ(FwInstallAppServices({FakeStatementRunner, nullptr}), 1);
  ASSERT_EQ(Eval("1", kAppEvalStatement).code, 0);
  const Outcome o = Eval("1+*2");
  EXPECT_EQ(o.code, 0);
  // Searching backwards from index 0 can only match at the start, so this checks that the answer
  // begins with err2.
  EXPECT_EQ(o.answer.rfind("err2", 0), 0u) << o.answer;
  EXPECT_EQ(o.position, 2);  // the code, not a place
  EXPECT_EQ(o.textAfter, "");
  EXPECT_EQ(AppStatementAnswerPending(), 0);
  // The next failure is an ordinary one again.
  EXPECT_EQ(Eval("1+*2").code, 2);
}

// The printed answer of a decimal statement is read back in its decimal
// form; in the Fix and Sci formats names get a decimal coefficient.
TEST_F(EngineBridge, DecimalStatementAnswerIsSettled) {
  ASSERT_EQ(FwInstallAppServices({FakeStatementRunner, nullptr}), 1);
  statementIsDecimal = true;
  struct Case {
    const char* text;
    int format;
    const char* answer;
  } cases[] = {
      {"1/4", 0, "r2.5E-1"},
      {"x", 0, "x"},
      {"x", 1, "(* r1 x)"},
      {"x", 2, "(* r1 x)"},
  };
  // The number format is a shared setting that the cases overwrite, so it is kept here and put
  // back after the loop.
  const std::uint8_t format = SysGetSetupFlag(0);
  for (const Case& c : cases) {
    SysSetSetupFlag(0, static_cast<std::uint8_t>(c.format));
    // Each case needs a statement of its own, because reading the answer back uses up the pending
    // state. The runner turns the decimal command on each time, and the read-back must turn it off
    // again.
    ASSERT_EQ(Eval("1", kAppEvalStatement).code, 0);
    const Outcome o = Eval(c.text);
    EXPECT_EQ(o.code, 0) << c.text;
    EXPECT_EQ(o.answer, c.answer) << c.text << " format " << c.format;
    EXPECT_EQ(CasDecimalCommand(), 0);
  }
  SysSetSetupFlag(0, format);
  // Without a statement before it the same text is only parsed.
  EXPECT_EQ(Eval("1/4").answer, "1/4");
}

// The stored text a\b has one backslash. Escaping makes it two, and treetext doubles each of them
// when printing, so four are expected.
TEST_F(EngineBridge, StatementStringsAreEscaped) {
  ASSERT_EQ(FwInstallAppServices({FakeStatementRunner, nullptr}), 1);
  statementAnswer = "\"a\\\\b\"";  // the text a\b
  const Outcome o = Eval("s", kAppEvalStatement);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.answer, "\"a\\\\\\\\b\"") << o.answer;
}

TEST_F(EngineBridge, ResultWordNodes) {
  const std::map<std::uint16_t, std::uint8_t> words = {
      {18, kOpNoSolution}, {106, kOpDone}, {201, kOpUndefined}, {246, kOpTrue}, {247, kOpFalse}};
  // Runs past 247, the highest result word, so that the neighbours of each word and codes above
  // 255 are seen to give no node and to keep their value.
  for (std::uint16_t c = 0; c < 260; ++c) {
    CasErrorCode code = static_cast<CasErrorCode>(c);
    CasNode* node = nullptr;
    ASSERT_EQ(cas::RunGuarded([&] { node = AppResultWordToNode(&code); }), 0);
    const auto it = words.find(c);
    if (it == words.end()) {
      EXPECT_EQ(node, nullptr) << c;
      EXPECT_EQ(code, c);
    } else {
      ASSERT_NE(node, nullptr) << c;
      EXPECT_EQ(node->opcode, it->second);
      // Making the node also clears the code, so the caller goes on as after a success.
      EXPECT_EQ(code, 0);
    }
  }
  // The loop frees none of its nodes one by one; resetting the pool drops them together.
  CasAppResetPool();
}

// An empty string is copied as a null text pointer with no block of its own, so code that reads a
// copied leaf must allow for null.
TEST_F(EngineBridge, CopyOfEmptyStringLeaf) {
  CasNode* copy = nullptr;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* leaf = CasNewStringLeaf("");
              copy = AppCopyTree(leaf, CountingHeap::Allocate, CountingHeap::Release);
            }),
            0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->opcode, kOpString);
  EXPECT_EQ(copy->u.text, nullptr);
  EXPECT_EQ(CountingHeap::live.size(), 1u);  // the node alone
  AppFreeTree(copy, CountingHeap::Release);
  EXPECT_TRUE(CountingHeap::live.empty());
}

// Mode 0 takes escapes away and turns byte 5 into a quote. Mode 1 puts a backslash before quotes,
// backslashes and byte 5. Mode 2 does so for quotes and leaves backslashes alone.
TEST_F(EngineBridge, StringEscapeModes) {
  struct Case {
    const char* in;
    int mode;
    const char* out;
  } cases[] = {
      {"a\"b", 0, "a\"b"},       {"a\x05" "b", 0, "a\"b"},   {"a\\\"b", 0, "a\"b"},
      {"a\\\\b", 0, "a\\b"},     {"a\"b", 1, "a\\\"b"},      {"a\x05" "b", 1, "a\\\x05" "b"},
      {"a\\b", 1, "a\\\\b"},     {"a\"b", 2, "a\\\"b"},      {"a\\b", 2, "a\\b"},
      // The second byte of a two-byte character is never taken as a mark.
      {"\xE0\x22x", 1, "\xE0\x22x"}, {"\xE6\x5C", 0, "\xE6\x5C"},
  };
  for (const Case& c : cases) {
    std::string got;
    ASSERT_EQ(cas::RunGuarded([&] {
                // The leaf sits inside a list, so the call has to walk down to it, and the result
                // is read through the list's first link.
                CasNode* list = CasNewUnary(kOpList, CasNewStringLeaf(c.in));
                AppFixStringEscapes(list, c.mode);
                const char* t = list->u.links.first->u.text;
                got = t != nullptr ? t : "";
                CasFreeTree(list);
              }),
              0);
    EXPECT_EQ(got, c.out) << c.in << " mode " << c.mode;
  }
}

// A product that already has a decimal factor is left alone, while an exact factor such as 2 still
// gets r1 in front. Sums are handled term by term, and a bare number stays as it is. From (c 0
// r-1) the -1 moves out as the coefficient.
TEST_F(EngineBridge, DecimalCoefficients) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"x", "(* r1 x)"},
      {"(* 2 x)", "(* r1 2 x)"},
      {"(* r2 x)", "(* r2 x)"},
      {"(+ x 3)", "(+ (* r1 x) 3)"},
      {"(c 0 r-1)", "(* r-1 (c 0 r1))"},
      {"(c 0 1)", "(* r1 (c 0 1))"},
      {"7", "7"},
  };
  for (const Case& c : cases) {
    std::string got;
    ASSERT_EQ(cas::RunGuarded([&] { got = treetext::Text(AppAddDecimalCoefficients(treetext::Tree(c.in))); }), 0);
    EXPECT_EQ(got, c.out) << c.in;
  }
  CasAppResetPool();
}

TEST_F(EngineBridge, NestedGuardedCallRaisesToOuterFrame) {
  // A stored expression whose size word lies: the reader raises 156.
  const std::uint8_t bad[8] = {0xFF, 0x7F, 0, 0, 0, 0, 0, 0};
  // With no outer frame the error ends here as a null result, and the depth shows that the guard
  // has closed its frame.
  EXPECT_EQ(AppGuardedReadStoredExpr(bad), nullptr);
  EXPECT_EQ(CasErrorDepth(), 0);

  bool returned = false;
  const CasErrorCode outer = cas::RunGuarded([&] {
    AppGuardedReadStoredExpr(bad);
    // Reached only if the inner call returns; the raise must skip it, which is why the flag stays
    // false.
    returned = true;
  });
  EXPECT_NE(outer, 0);
  EXPECT_FALSE(returned);
  EXPECT_EQ(CasErrorDepth(), 0);

  // A syntax error inside an outer guarded call reaches that call too.
  returned = false;
  char text[] = "1+*2";
  CasNode* out = nullptr;
  const CasErrorCode nested = cas::RunGuarded([&] {
    // At the outermost level this call would return 2. Inside another guard it does not return at
    // all: the code leaves through the outer frame and out is never set.
    AppEvalText(text, &out, AppHeapAllocate, AppHeapRelease, 0, nullptr, 0);
    returned = true;
  });
  EXPECT_EQ(nested, 2);
  EXPECT_FALSE(returned);
  EXPECT_EQ(out, nullptr);
}

// Only the presence of an answer is checked, not the shape of the display tree.
TEST_F(EngineBridge, DisplayTreeFlag) {
  const Outcome o = Eval("a-b", kAppEvalDisplayTree);
  EXPECT_EQ(o.code, 0);
  EXPECT_NE(o.answer, "");
}

}  // namespace
