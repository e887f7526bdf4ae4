// Answer trees as display trees, and evaluation of texts to display trees.
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/editor_interface.h"
#include "backup/framework/tests/app_tree_fixture.h"
#include "backup/matheditor/answer/answer_display_tree.h"
#include "backup/matheditor/answer/answer_eval.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"

namespace {

class AnswerDisplay : public apptest::AppTreeTest {
 protected:
  void SetUp() override {
    AppTreeTest::SetUp();
    ASSERT_EQ(MathEditorInstall(), 1);
    MathEmptyNodeCreate();
  }
  void TearDown() override {
    MathEmptyNodeRelease();
    FwResetMathEditorServices();
    AppTreeTest::TearDown();
  }
  static std::string Linear(const MathNodeHandle& node) {
    CalcString text;
    if (node.NodeOrNull() != nullptr) node->ToLinearText(text);
    return text.Text();
  }
  std::string Shown(const std::string& prefix) { return Linear(AppTreeToMathNode(Built(prefix))); }
  // The printed text of an application tree.
  static std::string Printed(const CasNode* tree, int raw = 1) {
    CasErrorCode code = 0;
    char* text = AppTreeToText(tree, AppHeapAllocate, raw, &code);
    std::string out = text != nullptr ? text : "";
    AppHeapRelease(text);
    return out;
  }
};

TEST_F(AnswerDisplay, EachOpcodeHasItsForm) {
  struct Row {
    const char* prefix;
    const char* linear;
  };
  const Row rows[] = {
      {"(+ a b c)", "a+b+c"},
      {"(+ a (neg b))", "a-b"},
      {"(list)", "{}"},
      {"(list 1 2 3)", "{1,2,3}"},
      {"(^ x 1/2)", "x^(((1)/(2)))"},
      {"(^ (+ a b) 2)", "(a+b)^(2)"},
      {"(* 2 x)", "2\xEE\x92x"},
      {"(sqrt x)", "\xEE\x50(x)"},
      {"(#36 f x a 1)", "lim(f,x,a,+1)"},
      {"(#36 f x a -1)", "lim(f,x,a,-1)"},
      {"(#36 f x)", "lim(f,x,0)"},
      {"(#35 f x)", "\xEE\x53(f,x)"},
      {"(#35 f x 0 1)", "\xEE\x53(f,x,0,1)"},
      {"(#34 f x)", "diff(f,x)"},
      {"(mat (row 1 2 3) (row 4 5 6))", "[[1,2,3],[4,5,6]]"},
      {"(#212)", "TRUE"},
      {"(#211)", "FALSE"},
      {"(#220)", "done"},
      {"(sin x)", "sin(x)"},
      {"(= x 2)", "x=2"},
      {"(#198 5)", "5%"},
      {"(#33 n)", "n!"},
      {"(#40 k k 1 n)", "\xEE\x51(k,k,1,n)"},
      {"(#39 k k 1 n)", "\xEE\x52(k,k,1,n)"},
  };
  for (const Row& r : rows) EXPECT_EQ(Shown(r.prefix), r.linear) << r.prefix;
}

TEST_F(AnswerDisplay, ASumOfThreeIsABalancedJoin) {
  MathNodeHandle shown = AppTreeToMathNode(Built("(+ a b c)"));
  ASSERT_EQ(shown->TypeId(), 1);  // pair (pair (pair (a, +), pair (b, +)), c)
}

TEST_F(AnswerDisplay, TextsThatCannotShowAsTemplatesShowAsPrintedText) {
  // Rows of different lengths: the printed text, never a read past a row.
  CasNode* ragged = Built("(mat (row 1 2) (row 3))");
  EXPECT_EQ(Linear(AppTreeToMathNode(ragged)), Printed(ragged));
  CasNode* fiveOperands = Built("(#35 f x 0 1 2)");
  EXPECT_EQ(Linear(AppTreeToMathNode(fiveOperands)), Printed(fiveOperands));
  // A leaf too long to print shows the error text of code 4.
  const std::string longText = "\"" + std::string(3100, 'a') + "\"";
  CasNode* tooLong = Built(longText);
  char expected[3072] = {};
  ASSERT_EQ(cas::RunGuarded([&] { CasErrorText(expected, 4); }), 0);
  EXPECT_EQ(Linear(AppTreeToMathNode(tooLong)), expected);
}

TEST_F(AnswerDisplay, TextsEvaluateToDisplayTreesOrFallBackToThemselves) {
  // Answer texts are read back as they were printed, not evaluated.
  EXPECT_EQ(Linear(AppEvalToMathNode(CalcString("5/6"), false, false, 1)), "((5)/(6))");
  EXPECT_EQ(Linear(AppEvalToMathNode(CalcString(""), false, false, 1)), "");
  // A failing text without the report flag shows as it was typed.
  EXPECT_EQ(Linear(AppEvalToMathNode(CalcString("1+*"), false, false, 1)), "1+*");
  // The printed form of an error is never evaluated.
  const std::string prefixed = std::string(SysMessageText(341)) + " Syntax";
  EXPECT_EQ(Linear(AppEvalToMathNode(CalcString(prefixed.c_str()), false, true, 1)), prefixed);
}

// The variant with a code tells a converted text from a fallback, which
// looks the same as a display tree of a plain text.
TEST_F(AnswerDisplay, TheCodeTellsAConvertedTextFromAFallback) {
  struct Case {
    const char* text;
    bool converted;
  };
  const std::string prefixed = std::string(SysMessageText(341)) + " Syntax";
  // An exponent of two bytes ("x^999") once read as a node with operands.
  for (const Case& c : {Case{"5/6", true}, Case{"x+1", true}, Case{"x^999", true}, Case{"10^999", true},
                        Case{"1+*", false}, Case{"x\x0Ey", false}, Case{prefixed.c_str(), false}}) {
    int code = -1;
    int position = -1;
    const MathNodeHandle node = AppEvalToMathNode(CalcString(c.text), false, false, 1, &code, &position);
    EXPECT_EQ(code == 0, c.converted) << c.text << " " << code;
    EXPECT_GE(position, 0) << c.text;
    if (!c.converted) {
      EXPECT_EQ(Linear(node), c.text);
    }
  }
}

// The meaning oracle: a display tree's linear text evaluates to what the
// answer itself evaluates to.
TEST_F(AnswerDisplay, TheLinearTextOfADisplayTreeMeansItsAnswer) {
  // Read through the tokeniser and parser as an input row is, then evaluated.
  auto evaluated = [this](const std::string& text) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    CasNode* read = nullptr;
    int position = 0;
    EXPECT_EQ(AppEvalText(copy.data(), &read, AppHeapAllocate, AppHeapRelease, kAppEvalDisplayTree, &position, 1), 0)
        << text;
    if (read == nullptr) return std::string();
    Keep(read);
    return Printed(Keep(AppGuardedEvaluate(read, AppHeapAllocate, AppHeapRelease)));
  };
  for (const char* text : {"5/6", "a-b", "x^(1/2)", "(a+b)^2", "[[1,2],[3,4]]", "{1,2,3}", "x=2", "2*x+3*y",
                           "\xEE\x50(x)"}) {
    const std::string answer = evaluated(text);
    std::vector<char> copy(text, text + std::strlen(text) + 1);
    CasNode* read = nullptr;
    int position = 0;
    ASSERT_EQ(AppEvalText(copy.data(), &read, AppHeapAllocate, AppHeapRelease, kAppEvalDisplayTree, &position, 1), 0);
    Keep(read);
    CasNode* tree = Keep(AppGuardedEvaluate(read, AppHeapAllocate, AppHeapRelease));
    EXPECT_EQ(evaluated(Linear(AppTreeToMathNode(tree))), answer) << text;
  }
}

// The display tree's text and the printer's text, both with their
// brackets dropped and one product sign: the display writes every template
// with brackets of its own (x^(2), ((1)/(3))) and the dot as product sign.
std::string SameSpelling(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(' || text[i] == ')') continue;
    if (text.compare(i, 2, "\xEE\x92") == 0) {
      out += "\xEE\x10";
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Evaluated answers as the Main application shows them: the answer is
// printed, the printed text read back into a display tree. What the tree
// shows must read as the printer's text, character for character (a-b,
// never a-1*b), not only mean the same.
TEST_F(AnswerDisplay, EvaluatedAnswersShowAsThePrinterPrintsThem) {
  struct Case {
    const char* typed;
    const char* printed;  // null: whatever the printer prints
    // The display tree's own linear text, brackets included, where the
    // shape matters beyond the spelling: null when not checked.
    const char* shows = nullptr;
  };
  const Case cases[] = {
      {"a-b", "a-b"},
      {"c-sin(x)", "-sin(x)+c"},
      {"x=-y", "x=-y"},
      {"{1,-2,x-y}", "{1,-2,x-y}"},
      {"1-x^2", "-x^2+1"},
      {"1/3-x^2", "-x^2+1/3"},
      {"abs(x-1)", "abs(-x+1)"},
      {"-a-b", "-a-b"},
      {"a-2*b", nullptr},
      {"x-y*z", nullptr},
      {"2-3*x", nullptr},
      {"-b", "-b"},
      {"[[1,-x][y-1,2]]", nullptr},
      {"(a-b)^2", nullptr},
      {"a-b/c", "a-b/c", "a-((b)/(c))"},
      {"x/y", "x/y", "((x)/(y))"},
      {"1-2/x", "-2/x+1", "-((2)/(x))+1"},
      {"(a+b)/c", "(a+b)/c", "((a+b)/(c))"},
      {"a/(b*c)", "a/(b\xEE\x10" "c)", "((a)/(b\xEE\x92" "c))"},
  };
  for (const Case& c : cases) {
    CasErrorCode code = 0;
    CasNode* answer = AppEvalTextToTree(c.typed, AppHeapAllocate, AppHeapRelease, &code);
    ASSERT_NE(answer, nullptr) << c.typed << " " << code;
    Keep(answer);
    const std::string printed = Printed(answer, 0);
    if (c.printed != nullptr) {
      EXPECT_EQ(printed, c.printed) << c.typed;
    }
    int shownCode = -1, position = -1;
    const MathNodeHandle shown = AppEvalToMathNode(CalcString(printed.c_str()), true, false, 1, &shownCode, &position);
    EXPECT_EQ(shownCode, 0) << c.typed;
    EXPECT_EQ(SameSpelling(Linear(shown)), SameSpelling(printed)) << c.typed << " shows " << Linear(shown);
    if (c.shows != nullptr) {
      EXPECT_EQ(Linear(shown), c.shows) << c.typed;
    }
  }
}

// Stored formulas as the graph, sequence and conics editors show them: the
// typed text is read as written, not evaluated. The display must read as
// the printer writes the formula as typed: the Assistant parser keeps every
// minus sign and slash as a node of its own, and the printer's Assistant
// form writes them (x*(-y), --x), never a unit factor (x*(-1)*y, 1*x). The
// as-written reading the display gets is the same in both modes, so the
// display is too.
TEST_F(AnswerDisplay, TypedFormulasShowAsThePrinterWritesThemAsTyped) {
  struct Case {
    const char* typed;
    // The reading parser writes the subtraction of a negated product as
    // the sum with that product's sign flipped (x-(-y) as x+1*y), so the
    // two minus signs are gone before the display sees the tree: it shows
    // that sum (no factor 1). A quotient's 1 among other factors of the
    // numerator goes too (1/y*x is x/y). Null: as the printer writes the
    // typed text.
    const char* folded = nullptr;
  };
  const Case cases[] = {
      {"x-(-y)", "x+y"},
      {"-(-x)"},
      {"x*(-y)"},
      {"-x/(-2)"},
      {"1-x^2"},
      {"-x-2*x^2"},
      {"2-(-3)x", "2+3\xEE\x10x"},
      {"a-b"},
      {"c-sin(x)"},
      {"x=-y"},
      {"{1,-2,x-y}"},
      {"x*(-y)*z"},
      {"x*(-1)"},
      {"1*x"},
      {"-(x+1)"},
      {"(-x)^2"},
      {"-(-2x)"},
      {"x-(-(-y))", "x-y"},
      {"a*(-b)/c"},
      {"x/y"},
      {"a-b/c"},
      {"1/y*x", "x/y"},
      {"(-x)/(-y)"},
      {"3/(-4)"},
  };
  // The printer's text of the formula as typed: read by the Assistant
  // parser, printed in the Assistant form (no reordering).
  auto asTyped = [this](const char* typed) {
    std::vector<char> tokens(kTokLineBytes, '\0');
    EXPECT_EQ(TokTextToTokens(typed, tokens.data(), nullptr, nullptr), 0) << typed;
    CasNode* copy = nullptr;
    EXPECT_EQ(cas::RunGuarded([&] {
                CasErrorCode parseCode = kCasOk;
                CasNode* tree = CasParseInputAssist(tokens.data(), nullptr, &parseCode);
                if (tree == nullptr) CasRaiseError(parseCode);
                copy = AppCopyTree(tree, AppHeapAllocate, AppHeapRelease);
              }),
              0)
        << typed;
    CasAppResetPool();
    return copy != nullptr ? Printed(Keep(copy), 1) : std::string();
  };
  CasEnableAssistMode();
  for (const int assistant : {0, 1}) {
    ASSERT_EQ(CasSetAssistMode(assistant), 0);
    for (const Case& c : cases) {
      const std::string printed = c.folded != nullptr ? c.folded : asTyped(c.typed);
      int code = -1, position = -1;
      const MathNodeHandle shown = AppEvalToMathNode(CalcString(c.typed), true, false, 1, &code, &position);
      EXPECT_EQ(code, 0) << c.typed;
      EXPECT_EQ(SameSpelling(Linear(shown)), SameSpelling(printed))
          << c.typed << (assistant != 0 ? " (Assistant)" : "") << " shows " << Linear(shown);
    }
  }
  CasSetAssistMode(0);
}

// With the report flag a failure shows the error box (closed here by
// Enter) and gives the shared empty node for codes other than 4, 15, 17.
int boxesShown = 0;
void PressEnter() {
  ++boxesShown;
  GuiGetMessageQueue()->Push(GuiMessage::Key(gui_key::kEnter, 0));
}

TEST_F(AnswerDisplay, AReportedFailureShowsTheBoxAndGivesTheEmptyNode) {
  GuiStartRoot(nullptr);
  MessageQueue::SetPumpHook(&PressEnter);
  boxesShown = 0;
  MathNodeHandle shown = AppEvalToMathNode(CalcString("1+*"), false, true, 1);
  MessageQueue::SetPumpHook(nullptr);
  GuiStopRoot();
  EXPECT_GT(boxesShown, 0);
  EXPECT_EQ(shown.NodeOrNull(), MathEmptyNodeGet());
}

TEST_F(AnswerDisplay, TheStandardVariantPutsDecimalModeBack) {
  ASSERT_EQ(SysSetSetupFlag(4, 1), 0);
  CasSetDecimalMode(1);
  EXPECT_EQ(Linear(AppEvalToMathNodeStandard(CalcString("1/2"), false, false, 1)), "((1)/(2))");
  EXPECT_EQ(SysGetSetupFlag(4), 1);
  SysSetSetupFlag(4, 0);
  CasSetDecimalMode(0);
}

}  // namespace
