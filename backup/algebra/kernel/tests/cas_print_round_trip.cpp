// Printed text read back: the parser turns what the printer wrote, raw or
// in display form, into the tree that was printed.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Each tree is built from prefix notation, written to a char buffer by Printed, and turned back
// into a tree by ReadBack through the tokenizer and the parser. Both ends are compared as prefix
// text, so no tree comparison is needed. One test prints the tree as built, the other first passes
// it through CasDisplayForm, and both draw on the same table. SetUp fixes the real text form, the
// complex mode and the parser variant after the base set-up, so writing and reading run under the
// same settings.
class PrintRoundTrip : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CasSetRealTextStandard(true);
    CasSetComplexMode(2);
    CasSetParserVariant(kCasParseAlgebra);
  }

  // The tree read back from printed text, in the prefix notation.
  std::string ReadBack(const std::string& printed) {
    std::vector<char> tokens(kTokLineBytes);
    // A failed stage comes back as marked text, not as an assertion, so the caller's comparison
    // fails and shows where the reading stopped.
    if (TokTextToTokens(printed.c_str(), tokens.data(), nullptr, nullptr) != 0) return "<no tokens>";
    CasNode* tree = nullptr;
    int position = 0;
    CasErrorCode code = kCasOk;
    // An error can arrive in two ways, raised or written to code, so the failure text carries both
    // numbers.
    const CasErrorCode raised = Raised([&] { tree = CasParseInput(tokens.data(), &position, &code); });
    if (raised != kCasOk || tree == nullptr) return "<parse failed " + std::to_string(raised) + "/" + std::to_string(code) + ">";
    std::string text = Text(tree);
    CasFreeTree(tree);
    return text;
  }

  std::string Printed(CasNode* tree) {
    char buffer[3072] = {};
    std::size_t counted = 0;
    // Counting and printing share one guard, so a raise from either fails the check; the
    // zero-filled buffer then still holds a terminated string.
    EXPECT_EQ(Raised([&] {
                counted = CasPrintLength(tree);
                CasPrintToBuffer(tree, buffer);
              }),
              kCasOk);
    // The counted length excludes the terminator and must match the bytes written exactly.
    EXPECT_EQ(counted, std::string(buffer).size());
    return buffer;
  }
};

// Trees in the shape the parser builds them.
const char* const kCanonical[] = {
    "(+ a b)",
    "(+ a (* -1 b))",
    "(+ a (* -1 b) (* -1 c))",
    "(+ a (* -2 b))",
    "(+ a -3)",
    "(* a b c)",
    "(* x (^ 2 -1))",
    "(* 3/2 x)",
    "(^ 2 (^ 3 2))",
    "(^ (^ a b) c)",
    "(^ x (* 2 y))",
    "(^ (+ x 1) 3)",
    "(* (+ a b) (+ c d))",
    "(+ a (* b (^ c d)))",
    "(< (< 1 x) 3)",
    "(= x (+ y 1))",
    "(list 1 x (list 2 3))",
    "(list)",
    "12345678901234567890",
    "6/4",
    "r2.5",
    "abcdefgh",
    "(sin x)",
    "(sin (+ x 1))",
    "(* 2 (cos x))",
    "(or (and a b) (and c d))",
    "(<= a b)",
    "(!= a b)",
    "(>= a (+ b 1))",
    "(c 0 1)",
    "\"hi\"",
    "(#33 5)",
    "(#198 50)",
    "(#93 f)",
    "(^ x 1/2)",
    "(mat (row 1 2) (row 3 4))",
    "(asin x)",
    "(ln (abs x))",
    "pi",
    "inf1",
    "(* -1 inf1)",
};

TEST_F(PrintRoundTrip, RawPrintReadsBackAsTheSameTree) {
  std::vector<const char*> cases(std::begin(kCanonical), std::end(kCanonical));
  // Shown as a/(b*c), which the parser reads as a*(b*c)^-1 without
  // simplifying, so only its raw text reads back as written.
  cases.push_back("(* a (^ b -1) (^ c -1))");
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    CasNode* tree = Tree(text);
    const std::string printed = Printed(tree);
    SCOPED_TRACE(printed);
    // The expected side is rendered from the tree and not taken from the table, so both sides use
    // the same spelling.
    EXPECT_EQ(ReadBack(printed), Text(tree));
    CasFreeTree(tree);
  }
}

TEST_F(PrintRoundTrip, DisplayFormReadsBackAsTheSameTree) {
  for (const char* text : kCanonical) {
    SCOPED_TRACE(text);
    CasNode* tree = Tree(text);
    // Taken before the conversion, because tree is then replaced by the display form, which is the
    // one printed and freed.
    const std::string expected = Text(tree);
    ASSERT_EQ(Raised([&] { tree = CasDisplayForm(tree, 0); }), kCasOk);
    const std::string printed = Printed(tree);
    SCOPED_TRACE(printed);
    EXPECT_EQ(ReadBack(printed), expected);
    CasFreeTree(tree);
  }
}

}  // namespace
