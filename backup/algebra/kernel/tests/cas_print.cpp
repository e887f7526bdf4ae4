// The printer: hand-built trees and their linear text, the length pre-count
// against every printed text, the 3070-character limit, and result
// normalisation.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Calculator characters spelled out so the tables read.
const std::string kTimes = "\xEE\x10";
// Each of these characters takes two bytes, 0xEE and a code, and counts as two in the lengths
// compared below.
const std::string kPi = "\xEE\x04";
const std::string kE = "\xEE\x02";
const std::string kInf = "\xEE\x05";
const std::string kI = "\xEE\x01";
const std::string kLe = "\xEE\x12";
const std::string kGe = "\xEE\x13";
const std::string kNe = "\xEE\x11";
const std::string kStore = "\xEE\x0F";

// Print is the common path for the tables: it runs the length count and the real print on the same
// tree and requires both to agree, so each row also tests the pre-count.
class Printer : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CasSetRealTextStandard(true);
  }

  // Prints under a guard; checks the pre-count against the printed length.
  std::string Print(CasNode* tree) {
    // Filled with 0x7F instead of zeros, so that the terminator found below is one the printer
    // wrote.
    std::vector<char> buffer(3072, '\x7F');
    std::size_t counted = 0;
    char* end = nullptr;
    const CasErrorCode code = Raised([&] {
      counted = CasPrintLength(tree);
      end = CasPrintToBuffer(tree, buffer.data());
    });
    EXPECT_EQ(code, kCasOk);
    // After a raise the end pointer may still be null, so the length checks cannot run.
    if (code != kCasOk) return "<raised " + std::to_string(code) + ">";
    const std::string text(buffer.data());
    // The returned pointer stands on the terminator, not behind it.
    EXPECT_EQ(static_cast<std::size_t>(end - buffer.data()), text.size());
    EXPECT_EQ(counted, text.size()) << "pre-count differs from the printed length";
    // The output counter is shared state and must be back at zero once a print ends.
    EXPECT_EQ(CasOutputCount(), 0u);
    return text;
  }

  // The tree is still the caller's after printing and is freed here.
  std::string Print(const std::string& tree) {
    CasNode* node = Tree(tree);
    std::string text = Print(node);
    CasFreeTree(node);
    return text;
  }
};

// The printed text is a std::string because many rows join it from the character constants above.
struct Case {
  const char* tree;
  std::string printed;
};

TEST_F(Printer, TreesPrintAsLinearText) {
  // Parentheses appear where the text would otherwise read as another tree. Quotients and
  // differences group from the left, so (/ (/ a b) c) is a/b/c but (/ a (/ b c)) needs a/(b/c);
  // powers group from the right. In a complex pair an imaginary part of 1 or -1 drops its digit
  // after a real part, but (c 0 -1) keeps it as -1 times i. A leading decimal 1 vanishes from a
  // product, while an exact 1 stays.
  const std::vector<Case> cases = {
      // numbers and atoms
      {"12", "12"},
      {"-12", "-12"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"r2.5", "2.5"},
      {"-7/2", "-7/2"},
      {"x", "x"},
      {"abcdefgh", "abcdefgh"},
      {"\"hi\"", "\"hi\""},
      {"\"\"", "\"\""},
      {"q:main\\x", "main\\x"},
      {"pi", kPi},
      {"e", kE},
      {"inf1", kInf},
      {"inf-1", "-" + kInf},
      {"(Undefined)", "Undefined"},
      {"(#212)", "TRUE"},
      {"(ans)", "ans"},
      // complex pairs
      {"(c 3 -2)", "(3-2*" + kI + ")"},
      {"(c 3 2)", "(3+2*" + kI + ")"},
      {"(c 3 1)", "(3+" + kI + ")"},
      {"(c 3 -1)", "(3-" + kI + ")"},
      {"(c 0 1)", "(" + kI + ")"},
      {"(c 0 -1)", "(-1*" + kI + ")"},
      {"(c 0 5)", "(5*" + kI + ")"},
      {"(c 0 0)", "(0)"},
      {"(c 4 0)", "(4)"},
      {"(c 1/2 -3/4)", "(1/2-3/4*" + kI + ")"},
      // lists, matrices, elements, calls
      {"(list)", "{}"},
      {"(list 1 x (list 2 3))", "{1,x,{2,3}}"},
      {"(mat (row 1 2) (row 3 4))", "[[1,2],[3,4]]"},
      {"(element L 2)", "L[2]"},
      {"(element M 1 2)", "M[1,2]"},
      {"(call f (list))", "f()"},
      {"(call f (list x 2))", "f(x,2)"},
      // products, quotients, differences
      {"(* a b c)", "a" + kTimes + "b" + kTimes + "c"},
      {"(* r1 x)", "x"},
      {"(* r1 x y)", "x" + kTimes + "y"},
      {"(* 1 x)", "1" + kTimes + "x"},
      {"(* (+ a b) c)", "(a+b)" + kTimes + "c"},
      {"(/ a (* b c))", "a/(b" + kTimes + "c)"},
      {"(/ (/ a b) c)", "a/b/c"},
      {"(/ a (/ b c))", "a/(b/c)"},
      {"(- a (+ b c))", "a-(b+c)"},
      {"(- a (- b c))", "a-(b-c)"},
      {"(- (- a b) c)", "a-b-c"},
      {"(- a (neg b))", "a--b"},
      {"(+ a (neg b))", "a-b"},
      {"(+ a b c)", "a+b+c"},
      {"(+ a -2)", "a+-2"},
      {"(neg (+ a b))", "-(a+b)"},
      {"(neg (* a b))", "-a" + kTimes + "b"},
      {"(neg x)", "-x"},
      // powers
      {"(^ a (^ b c))", "a^b^c"},
      {"(^ (^ a b) c)", "(a^b)^c"},
      {"(^ -2 2)", "-2^2"},
      {"(^ (neg x) 2)", "(-x)^2"},
      {"(^ x (* 2 y))", "x^(2" + kTimes + "y)"},
      {"(^ x -1)", "x^(-1)"},
      {"(^ x 1/2)", "x^(1/2)"},
      {"(^ (list 1 2) 2)", "{1,2}^2"},
      {"(^ (sin x) 2)", "(sin(x))^2"},
      {"(sqrt (+ x 1))", "(x+1)^(1/2)"},
      // relations and logic
      {"(= a b)", "a=b"},
      {"(< (< x y) z)", "x<y<z"},
      {"(<= a b)", "a" + kLe + "b"},
      {"(>= a b)", "a" + kGe + "b"},
      {"(!= a b)", "a" + kNe + "b"},
      {"(and (< x 1) (> x 0))", "x<1 and x>0"},
      {"(or a (and b c))", "a or b and c"},
      {"(and (or a b) c)", "(a or b) and c"},
      {"(or a (or b c))", "a or (b or c)"},
      {"(or (xor a b) c)", "(a xor b) or c"},
      {"(and x)", "and x"},
      {"(or x)", "or x"},
      {"(with (= y (* 2 x)) (= x 3))", "y=2" + kTimes + "x|x=3"},
      {"(#236 3 x)", "3" + kStore + "x"},
      // postfix and prime forms
      {"(#33 5)", "5!"},
      {"(#33 (+ n 1))", "(n+1)!"},
      {"(#33 -5)", "(-5)!"},
      {"(#198 50)", "50%"},
      {"(#184 30)", "30\xEE\x06"},
      {"(#185 (neg 2))", "(-2)\xEE\x07"},
      {"(#93 f)", "f'"},
      {"(#95 f)", "f'''"},
      {"(#125 (+ a b))", "(a+b)"},
      // named functions and unknown opcodes
      {"(sin x)", "sin(x)"},
      {"(asin x)", "sin\xED\xFC(x)"},
      {"(diff (^ x 2) x)", "diff(x^2,x)"},
      {"(prodsign x x 1 3)", "\xEE\x52(x,x,1,3)"},
      {"(sumsign x x 1 3)", "\xEE\x51(x,x,1,3)"},
      {"(integral x x)", "\xEE\x53(x,x)"},
      {"(#0)", "unknown()"},
      {"(#10 x y)", "unknown(x,y)"},
      {"err16", "error(16)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(Print(c.tree), c.printed);
  }
}

TEST_F(Printer, NegativeRealsRankAsNegations) {
  // A negative number as a factor gets parentheses, first or last, but not to the right of a
  // minus, where a--2.5 is accepted. The fraction 1/2 is bare as the first factor and wrapped
  // after a slash, because a/1/2 would read as (a/1)/2.
  EXPECT_EQ(Print("(* r-2.5 x)"), "(-2.5)" + kTimes + "x");
  EXPECT_EQ(Print("(* x -2)"), "x" + kTimes + "(-2)");
  EXPECT_EQ(Print("(- a r-2.5)"), "a--2.5");
  EXPECT_EQ(Print("(- a -1/2)"), "a--1/2");
  EXPECT_EQ(Print("(/ a -1/2)"), "a/(-1/2)");
  EXPECT_EQ(Print("(* 1/2 x)"), "1/2" + kTimes + "x");
  EXPECT_EQ(Print("(/ a 1/2)"), "a/(1/2)");
}

TEST_F(Printer, NamesInTokenFormAreExpanded) {
  struct Row {
    const char* stored;
    std::string printed;
  };
  // Stored and printed lengths can differ: the two bytes E0 4C print as the three letters of sin.
  // The pre-count must therefore measure the expanded name, which Print verifies.
  for (const Row& row : {Row{"x", "x"}, Row{"a\xE4\x02", "a" + kPi}, Row{"\xE0\x4C", "sin"}}) {
    SCOPED_TRACE(row.printed);
    CasNode* name = CasNewNameLeaf(row.stored);
    EXPECT_EQ(Print(name), row.printed);
    CasFreeTree(name);
  }
}

TEST_F(Printer, VerbatimStringsTurnByteFiveIntoQuotes) {
  // The literal is split because a hex escape takes every hex digit that follows: in one piece,
  // \x05b would be a single character.
  CasNode* string = CasNewStringLeafRaw("a\x05" "b\x05");
  EXPECT_EQ(Print(string), "\"a\x05" "b\x05\"");
  // One byte replaces one byte, so the text keeps its length and the pre-count still holds even
  // though printing rewrites the node.
  CasSetParserVariant(kCasParseVerbatim);
  EXPECT_EQ(Print(string), "\"a\"b\"\"");
  EXPECT_STREQ(string->u.text, "a\"b\"") << "the string itself changes too";
  // The variant is put back so that the change does not reach later work.
  CasSetParserVariant(kCasParseAlgebra);
  CasFreeTree(string);
}

TEST_F(Printer, BrokenShapesRaiseInternalError) {
  // Each tree has too few operands for its operator: one for a sum, none for the others.
  for (const char* tree : {"(+ a)", "(+)", "(*)", "(=)", "(and)", "(/)"}) {
    SCOPED_TRACE(tree);
    CasNode* node = Tree(tree);
    char buffer[3072];
    EXPECT_EQ(Raised([&] { CasPrintToBuffer(node, buffer); }), kCasErrInternal);
    // The count must refuse the same shapes as the print; otherwise a caller could get a length
    // for a tree that cannot be printed.
    EXPECT_EQ(Raised([&] { CasPrintLength(node); }), kCasErrInternal);
    EXPECT_EQ(CasOutputCount(), 0u) << "a raise still resets the count";
    // A raise leaves the tree with the caller, so it must still be freed.
    CasFreeTree(node);
  }
}

// A list whose text needs `elements` times 6 bytes plus 1.
CasNode* LongList(int elements) {
  // Each element brings five digits and a separator, and the last separator is the closing brace.
  // Three elements give {12345,12345,12345}, which is 19 bytes.
  std::string tree = "(list";
  for (int i = 0; i < elements; ++i) tree += " 12345";
  return Tree(tree + ")");
}

TEST_F(Printer, TextOfMoreThan3070CharactersRaisesMemoryWithoutOverrun) {
  // The rows sit on both sides of the limit: 511 elements need 3067 characters and fit, 512 need
  // 3073 and do not, and 2000 overshoot it by far.
  struct Row {
    int elements;
    CasErrorCode code;
  };
  // {12345,...}: 6 bytes per element plus the opening brace.
  for (const Row& row : {Row{511, kCasOk}, Row{512, kCasErrMemory}, Row{2000, kCasErrMemory}}) {
    SCOPED_TRACE(row.elements);
    CasNode* list = LongList(row.elements);
    // The 64 bytes behind the 3072 of the buffer proper are guard bytes; any write there changes
    // the fill and is caught below.
    std::vector<char> memory(3072 + 64, '\x7F');
    char* buffer = memory.data();
    std::size_t counted = 0;
    // Counting has no limit of its own: for 2000 elements it reports 12001 without raising.
    EXPECT_EQ(Raised([&] { counted = CasPrintLength(list); }), kCasOk);
    EXPECT_EQ(counted, static_cast<std::size_t>(row.elements) * 6 + 1);
    EXPECT_EQ(Raised([&] { CasPrintToBuffer(list, buffer); }), row.code);
    // This holds after a raise as well: the partial text must be terminated, or strlen would run
    // into the guard bytes.
    const std::size_t written = std::strlen(buffer);
    EXPECT_LE(written, 3071u);
    // Only a complete print can match the count; a refused one leaves a shorter text.
    if (row.code == kCasOk) {
      EXPECT_EQ(written, counted);
    }
    for (std::size_t i = 3072; i < memory.size(); ++i) ASSERT_EQ(memory[i], '\x7F') << "overrun at " << i;
    EXPECT_EQ(CasOutputCount(), 0u);
    CasFreeTree(list);
  }
}

TEST_F(Printer, PrintsIntoTheSharedOutputBufferWithinItsSize) {
  CasNode* list = LongList(2000);
  EXPECT_EQ(Raised([&] { CasPrintToBuffer(list, CasOutputBuffer()); }), kCasErrMemory);
  // The text left behind by the refused print must be terminated here too.
  EXPECT_LE(std::strlen(CasOutputBuffer()), 3071u);
  CasFreeTree(list);
}

TEST_F(Printer, ABoundedPrintCutsInsteadOfRefusing) {
  CasNode* list = LongList(2000);
  std::vector<char> memory(64, '\x7F');
  char* end = nullptr;
  // The bound includes the terminator: 10 bytes hold 9 characters, so the text stops inside the
  // second element and the returned pointer stands at index 9. The same list raises in an
  // unbounded print.
  EXPECT_EQ(Raised([&] { end = CasPrintToBuffer(list, memory.data(), 10); }), kCasOk);
  EXPECT_EQ(end, memory.data() + 9);
  EXPECT_STREQ(memory.data(), "{12345,12");
  for (std::size_t i = 10; i < memory.size(); ++i) ASSERT_EQ(memory[i], '\x7F') << "overrun at " << i;
  // A text that fits prints whole, as the unbounded print does.
  CasNode* x = Tree("(+ x 1)");
  EXPECT_EQ(Raised([&] { CasPrintToBuffer(x, memory.data(), memory.size()); }), kCasOk);
  EXPECT_STREQ(memory.data(), "x+1");
  CasFreeTree(x);
  CasFreeTree(list);
}

TEST_F(Printer, OperatorTablesFollowTheOpcodes) {
  EXPECT_STREQ(CasOperatorText(kOpWith), "|");
  // An opcode that is not written between its operands answers with a comma.
  EXPECT_STREQ(CasOperatorText(kOpSin), ",");
  EXPECT_STREQ(CasOpcodeName(kOpCollectDisplay), "collect");
  EXPECT_STREQ(CasOpcodeName(kOpAnsCommand), "ans");
  EXPECT_STREQ(CasOpcodeName(kOpDeltaList), "\xEE\x78list");
  // Opcodes without a name of their own answer "unknown", the same word that stands before the
  // parentheses when (#0) is printed.
  EXPECT_STREQ(CasOpcodeName(kOpDegreeMarkInExponent), "unknown");
  EXPECT_STREQ(CasOpcodeName(177), "unknown");
}

// ---- result normalisation ----

struct NormalCase {
  const char* tree;
  const char* result;
  // The code reported beside the tree, not a raise. It can be kCasOk for an error node that stands
  // for a plain word, as err246 does for TRUE.
  CasErrorCode code;
};

TEST_F(Printer, ResultsNormaliseToWords) {
  // An error inside a list replaces the whole list, and the first one wins: err18 before err16
  // gives No Solution. A truth value such as err246 changes only its own element. The undefined
  // node #85 takes over a sum but stays one side of an equation, whereas inf0 turns the whole
  // equation into Undefined.
  const std::vector<NormalCase> cases = {
      {"err246", "(TRUE)", kCasOk},
      {"err247", "(FALSE)", kCasOk},
      {"err18", "(No Solution)", kCasErrNoSolution},
      {"err15", "err15", kCasErrOverflow},
      {"err241", "(Identity)", kCasErrIdentity},
      {"err106", "(done)", kCasErrDone},
      {"err201", "(Undefined)", kCasOk},
      {"err16", "err16", kCasErrDomain},
      {"(#87)", "(Undefined)", kCasOk},
      {"(list 1 err16 3)", "err16", kCasErrDomain},
      {"(list 1 err246)", "(list 1 (TRUE))", kCasOk},
      {"(list err18 err16)", "(No Solution)", kCasErrNoSolution},
      {"(+ x (#85))", "(Undefined)", kCasOk},
      {"(* x inf0)", "(Undefined)", kCasOk},
      {"(= x inf0)", "(Undefined)", kCasOk},
      {"(= x (#85))", "(= x (Undefined))", kCasOk},
      {"(and (< x 1) err18)", "(No Solution)", kCasErrNoSolution},
      {"(+ x 1)", "(+ x 1)", kCasOk},
      {"x", "x", kCasOk},
      {"q:main\\x", "q:main\\x", kCasOk},
  };
  for (const NormalCase& c : cases) {
    SCOPED_TRACE(c.tree);
    CasNode* tree = Tree(c.tree);
    // A value that no row expects, so a call that never stored its code would fail, even in the
    // rows that expect kCasOk.
    CasErrorCode code = 12345;
    // The returned root may be a different node, so the variable is overwritten and the old
    // pointer is not used again.
    ASSERT_EQ(Raised([&] { tree = CasNormalizeResult(tree, &code); }), kCasOk);
    EXPECT_EQ(Text(tree), c.result);
    EXPECT_EQ(code, c.code);
    CasFreeTree(tree);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u) << "normalisation frees what it replaces";
}

// ---- finished results ----

class ResultPrinter : public Printer {
 protected:
  void SetUp() override {
    Printer::SetUp();
    // Saved so that TearDown can put the user setting back, whatever a test did to it.
    savedComplex_ = SysGetSetupFlag(kSetupComplexFormat);
  }
  void TearDown() override {
    SysSetSetupFlag(kSetupComplexFormat, savedComplex_);
    CasSetComplexAllowed(0);
    Printer::TearDown();
  }

  // Prints a finished result and can report the tree that is left afterwards. The printer gets the
  // address of the root because it may replace it, so both the text for `after` and the final free
  // use the updated pointer.
  std::string Result(const char* text, int complexAllowed, std::string* after = nullptr) {
    CasSetComplexAllowed(complexAllowed);
    CasNode* tree = Tree(text);
    std::vector<char> buffer(3072);
    char* end = nullptr;
    EXPECT_EQ(Raised([&] { end = CasPrintResult(&tree, buffer.data(), 1); }), kCasOk);
    const std::string printed(buffer.data());
    // A raise leaves the pointer null; the expectation above has then already failed, and the
    // length check is skipped.
    if (end != nullptr) {
      EXPECT_EQ(static_cast<std::size_t>(end - buffer.data()), printed.size());
    }
    if (after != nullptr) *after = Text(tree);
    CasFreeTree(tree);
    return printed;
  }

  int savedComplex_ = 1;
};

TEST_F(ResultPrinter, ErrorNodesPrintTheirFirstCodesText) {
  std::vector<char> expected(3072);
  // The expected message comes from the engine's own error text, so the test does not depend on
  // its wording. The last check rules out that both sides match by being empty.
  CasErrorText(expected.data(), kCasErrDomain);
  EXPECT_EQ(Result("err16", 1), std::string(expected.data()));
  EXPECT_FALSE(std::string(expected.data()).empty());
}

TEST_F(ResultPrinter, NonRealResultInRealModePrintsError17) {
  std::vector<char> expected(3072);
  CasErrorText(expected.data(), kCasErrNonReal);
  std::string after;
  // A single imaginary term is enough to replace the whole sum with error 17, in the slot as well
  // as in the text. With complex results allowed, the same tree prints in full.
  EXPECT_EQ(Result("(+ x (c 0 1))", 0, &after), std::string(expected.data()));
  EXPECT_EQ(after, "err17");
  EXPECT_EQ(Result("(+ x (c 0 1))", 1), "x+" + kI);
}

TEST_F(ResultPrinter, CheckedPrintAppliesTheDisplayForm) {
  std::string after;
  // The term -1 times y becomes node #120 around y, and a sum prints that as a subtraction instead
  // of a product with -1.
  EXPECT_EQ(Result("(+ x (* -1 y))", 1, &after), "x-y");
  EXPECT_EQ(after, "(+ x (#120 y))") << "the slot holds the display form";
  // The factor with the negative power moves below the slash, so x^(-1) does not appear in the
  // text.
  EXPECT_EQ(Result("(* 3 (^ x -1))", 1), "3/x");
}

}  // namespace
