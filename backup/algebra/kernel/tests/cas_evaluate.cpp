// The evaluator and the dispatcher: hand-built trees evaluated bottom-up,
// failure propagation through operands, final and held nodes, the handler
// table over every opcode, re-evaluation of marked paths, the break key and
// the stack guard.

#include "backup/algebra/kernel/eval/cas_evaluate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <complex>
#include <random>
#include <set>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Fixture that pins the settings the expected results depend on: real format, a fixed angle unit,
// no assist mode and no complex results. Tests may change these modes freely, since TearDown puts
// them back.
class Evaluator : public EngineTest {
 protected:
  void SetUp() override {
    // The base fixture goes first here and last in TearDown, because engine routines abort when no
    // engine is current.
    EngineTest::SetUp();
    for (int flag : {kSetupAngleUnit, kSetupComplexFormat, kSetupAssistant}) saved_[flag] = SysGetSetupFlag(flag);
    SysSetSetupFlag(kSetupComplexFormat, 1);  // Real
    SysSetSetupFlag(kSetupAngleUnit, 1);
    SysSetSetupFlag(kSetupAssistant, 0);
    CasSetComplexAllowed(0);
    CasDisableAssistMode();
  }
  void TearDown() override {
    for (int flag : {kSetupAngleUnit, kSetupComplexFormat, kSetupAssistant}) SysSetSetupFlag(flag, saved_[flag]);
    CasDisableAssistMode();
    CasSetComplexAllowed(0);
    // SetUp does not choose a sort mode, so a test that changes it relies on this line to keep the
    // next one unaffected.
    CasSetProductSortMode(kCasSortNumbersEqual);
    EngineTest::TearDown();
  }

  // The text of the evaluated tree, or "raise N" / "raise 200 <message>".
  static std::string Eval(const std::string& input) {
    std::string shown;
    // Parsing, evaluation and printing share one guard, so a raise in any of them shows up as a
    // code. The result tree is not freed here; tests that compare pool byte counts therefore
    // evaluate and free their trees themselves.
    const CasErrorCode code = Raised([&] { shown = Text(CasEvaluate(Tree(input))); });
    if (code == kCasErrOwnText) return std::string("raise 200 ") + CasErrorMessage();
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }

  // Indexed by the flag number itself, so the three flags saved here must be below 6.
  std::uint8_t saved_[6] = {};
};

struct EvalCase {
  const char* input;
  const char* expected;
};

TEST_F(Evaluator, HandBuiltTreesEvaluateThroughTheDispatcher) {
  // In the first case 3 * 4 = 12 and 2 + 12 + 1/2 = 29/2. In the second the square factor 4 leaves
  // the root of 12, which gives 2 times the root of 3.
  const EvalCase cases[] = {
      {"(+ 2 (* 3 4) 1/2)", "29/2"},
      {"(^ 12 1/2)", "(* 2 (^ 3 1/2))"},
      {"(^ -8 1/3)", "-2"},
      {"(+ 2/4 1/4)", "3/4"},
      {"(- 5 7)", "-2"},
      {"(/ 3 6)", "1/2"},
      {"(neg (+ 1 3))", "-4"},
      {"(sqrt 9)", "3"},
      {"(* (+ 1 1) (^ 2 3))", "16"},
      {"(+ r1.5 1/2)", "r2"},
      {"(c 3 0)", "3"},
      {"(c 3 1)", "(c 3 1)"},
      // Numbers fold into the leading term; the rest stays in the term order.
      {"(+ x 1 2)", "(+ 3 x)"},
      {"(* y 2 x 3)", "(* 6 y x)"},
      {"(+ x 0)", "x"},
      {"(* 1 x)", "x"},
      {"(* 0 x)", "0"},
      {"(+ (+ a b) (+ 1 c))", "(+ 1 c b a)"},
      {"(^ x 1)", "x"},
      {"(^ x 0)", "1"},
  };
  for (const EvalCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Eval(c.input), c.expected);
  }
}

TEST_F(Evaluator, OddRootsOfNegativeNumbersStayRealOnlyInRealMode) {
  EXPECT_EQ(Eval("(^ -8 1/3)"), "-2");
  CasSetComplexMode(2);
  CasSetComplexAllowed(1);
  // The principal cube root of -8 is 1 + i√3. Only the difference from -2 is checked, so the test
  // does not depend on how the complex result is written.
  EXPECT_NE(Eval("(^ -8 1/3)"), "-2");
}

TEST_F(Evaluator, AFailingOperandReplacesItsParentAndLaterOperandsAreNotEvaluated) {
  // sin has no handler yet: evaluating it would raise.
  EXPECT_EQ(Eval("(+ x err16 (sin 1))"), "err16");
  // The failure climbs two levels: err17 replaces the inner sum, then that operand replaces the
  // product before its third operand is reached.
  EXPECT_EQ(Eval("(* 2 (+ 1 err17) (sin 1))"), "err17");
  // Result words are no failures: they stay where they are.
  EXPECT_EQ(Eval("(list 1 err18)"), "(list 1 err18)");
}

TEST_F(Evaluator, AFinishedListWithAFailingElementReplacesTheFunctionAbove) {
  std::string shown;
  ASSERT_EQ(Raised([&] {
              CasNode* list = Tree("(list 1 err16)");
              // The final flag makes the evaluator take the list as it stands.
              list->flags |= kCasFlagFinal;
              CasNode* node = CasNewUnaryRaw(kOpSin, list);
              shown = Text(CasEvaluate(node));
            }),
            kCasOk);
  // The list takes the place of the function as a whole; it is not reduced to a bare err16.
  EXPECT_EQ(shown, "(list 1 err16)");
}

TEST_F(Evaluator, FinalNodesComeBackUnevaluatedWithTheirMarkCleared) {
  CasNode* result = nullptr;
  ASSERT_EQ(Raised([&] {
              CasNode* node = Tree("(sin 1)");
              // With both flags set, final wins: the node is not dispatched, and only the request
              // for re-evaluation is removed.
              node->flags |= kCasFlagFinal | kCasFlagReevaluate;
              result = CasEvaluate(node);
            }),
            kCasOk);
  EXPECT_EQ(Text(result), "(sin 1)");
  EXPECT_EQ(result->flags & kCasFlagReevaluate, 0);
}

TEST_F(Evaluator, HeldFormsAreNotEvaluatedInside) {
  for (const char* held : {"(inert (sin 1))", "(fixed (sin 1))", "(times (sin 1) 2)"}) {
    SCOPED_TRACE(held);
    // The expected text also goes through Tree and Text, so both sides are printed in the same
    // form.
    EXPECT_EQ(Eval(held), Text(Tree(held)));
  }
  // Only their constant flag is recomputed.
  CasNode* result = nullptr;
  ASSERT_EQ(Raised([&] {
              CasNode* node = CasNewUnaryRaw(kOpInert, CasNewTwo());
              result = CasEvaluate(node);
            }),
            kCasOk);
  EXPECT_NE(result->flags & kCasFlagConstant, 0);
}

TEST_F(Evaluator, NamesStandForThemselvesInBothModes) {
  EXPECT_EQ(Eval("abc"), "abc");
  CasEnableAssistMode();
  CasSetAssistMode(1);
  EXPECT_EQ(Eval("abc"), "abc");
  // TearDown disables assist mode but does not call CasSetAssistMode, so the value set above is
  // put back here.
  CasSetAssistMode(0);
}

TEST_F(Evaluator, SpecialCasesOfTheBranch) {
  // The node is replaced by its evaluated first operand, 1 + 2 = 3; the second operand drops out.
  EXPECT_EQ(Eval("(heavy (+ 1 2) 5)"), "3");
  std::string shown;
  // -1 has every bit set, so the constant flag check below would fail if the flags were never
  // read.
  int listFlags = -1;
  ASSERT_EQ(Raised([&] {
              CasNode* list = CasEvaluate(Tree("(list 1 2)"));
              listFlags = list->flags;
              shown = Text(list);
            }),
            kCasOk);
  EXPECT_EQ(shown, "(list 1 2)");
  EXPECT_EQ(listFlags & kCasFlagConstant, 0) << "a list is no numeric constant";
  // Opcode 250 passes through; a kind whose handler is not built yet
  // raises an error that names it.
  EXPECT_EQ(Eval("(#250 1)"), "(rand 1)");
  // Looks for the first opcode that is not built and has a purely alphabetic name, checks its
  // message and stops. If there is none, nothing is checked here.
  for (unsigned op = 1; op < 256; ++op) {
    const char* name = CasOpcodeName(static_cast<std::uint8_t>(op));
    // The null test must precede the comparison, because a std::string cannot be built from a null
    // pointer.
    if (CasOpcodeBuilt(op) || name == nullptr || std::string(name) == "unknown") continue;
    // The cast is needed because isalpha is undefined for negative char values.
    if (!std::all_of(name, name + std::strlen(name), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
      continue;
    EXPECT_EQ(Eval("(#" + std::to_string(op) + " 1)"), std::string("raise 200 No ") + name + " yet");
    break;
  }
  // Opcode 0 is no kind at all: it comes back as it is.
  CasNode* none = nullptr;
  CasNode* back = nullptr;
  ASSERT_EQ(Raised([&] {
              none = CasNewUnaryRaw(kOpNone, CasNewOne());
              // Calls the dispatcher directly, so the pointer comparison below concerns the
              // dispatcher alone and not the evaluator around it.
              back = CasDispatch(none);
            }),
            kCasOk);
  EXPECT_EQ(back, none);
}

TEST_F(Evaluator, TheNumericTieBreakSwallowsErrorsButNotABreak) {
  CasSetProductSortMode(kCasSortNumbersByMagnitude);
  // A value unlike the expected 0, so a comparison that never ran would show.
  int order = 99;
  ASSERT_EQ(Raised([&] {
              // An unreduced 1/0 evaluates to an infinity, which has no magnitude.
              CasNode* broken = CasNewBinaryRaw(kOpFraction, CasNewOne(), CasNewZero());
              order = CasCompareNumericValues(broken, CasNewTwo());
            }),
            kCasOk);
  // The comparison catches the error itself and calls the two values equal, so the guard around it
  // sees no raise.
  EXPECT_EQ(order, 0);
  engine.breakPoll = [] { return true; };
  EXPECT_EQ(Raised([&] {
              // 2/4 is left unreduced so that comparing it needs an evaluation, which is where the
              // break hook gets polled.
              CasNode* unreduced = CasNewBinaryRaw(kOpFraction, CasNewTwo(), CasNewIntegerFromInt(4));
              CasCompareNumericValues(unreduced, CasNewTwo());
            }),
            kCasErrBreak);
  engine.breakPoll = nullptr;
  EXPECT_EQ(CasErrorDepth(), 0);
}

// Every opcode either has a handler, names its missing command, or comes
// back unchanged, exactly as the dispatch table says.
TEST_F(Evaluator, EveryOpcodeDispatchesAsTheTableSays) {
  // The opcodes that must reach a handler or a "No ... yet" message. One that is neither here nor
  // in special has to come back unchanged, so an opcode that gains a handler must be added here
  // too.
  std::set<int> dispatched;
  auto add = [&](int first, int last) {
    // Both ends are included; a single opcode is written as a range of one.
    for (int op = first; op <= last; ++op) dispatched.insert(op);
  };
  add(3, 3), add(5, 5), add(43, 43), add(116, 117), add(166, 166), add(255, 255);
  add(6, 6), add(12, 20), add(44, 45), add(56, 62), add(65, 65), add(70, 80), add(120, 122);
  add(167, 167), add(173, 174), add(198, 198), add(201, 201), add(203, 203), add(243, 243);
  add(21, 33), add(46, 55), add(63, 64), add(68, 69), add(81, 81), add(99, 115), add(129, 165);
  add(168, 172), add(175, 176), add(178, 178), add(180, 195), add(202, 202), add(204, 210);
  add(215, 218), add(221, 221), add(254, 254);
  add(34, 42), add(66, 67), add(96, 98), add(196, 197), add(199, 200), add(214, 214);
  // Special cases handled by the dispatcher itself.
  const std::set<int> special = {7, 89, 90, 91, 93, 94, 95, 119};

  for (int op = 5; op < 256; ++op) {
    if (op == kOpQualifiedName || op == kOpError || special.count(op) != 0) continue;
    SCOPED_TRACE(op);
    std::string message;
    bool unchanged = false;
    const CasErrorCode code = Raised([&] {
      // Each opcode gets the same single operand, whether or not its handler expects more. That is
      // why a dispatched opcode may end in any code, and only the wording of an own-text message
      // is checked.
      CasNode* node = CasNewUnaryRaw(static_cast<std::uint8_t>(op), CasNewIntegerFromByte(4));
      CasNode* result = CasDispatch(node);
      // Stays false when the dispatch raises. Otherwise it requires the same node with the same
      // opcode, so a node rewritten in place does not count as unchanged.
      unchanged = result == node && result->opcode == op;
    });
    // The message is meaningful only for the own-text code, so it is not read for others.
    if (code == kCasErrOwnText) message = CasErrorMessage();
    if (dispatched.count(op) == 0) {
      EXPECT_EQ(code, kCasOk);
      EXPECT_TRUE(unchanged) << "opcode without a handler must come back as it is";
    } else if (code == kCasErrOwnText) {
      // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
      EXPECT_EQ(message.rfind("No ", 0), 0u) << message;
      EXPECT_NE(message.find(" yet"), std::string::npos) << message;
    }
  }
}

TEST_F(Evaluator, MatrixFactorsKeepTheirOrder) {
  std::string shown;
  ASSERT_EQ(Raised([&] {
              // In the term order (1 2) would come before the column.
              CasNode* b = Tree("(mat (row 3) (row 4))");
              CasNode* a = Tree("(mat (row 1 2))");
              // Both factors are marked final, so they enter the product exactly as built.
              b->flags |= kCasFlagFinal;
              a->flags |= kCasFlagFinal;
              shown = Text(CasEvaluate(CasNewBinaryRaw(kOpProduct, b, a)));
            }),
            kCasOk);
  // Column times row gives a 2 by 2 matrix: 3*1, 3*2 and 4*1, 4*2. The swapped order would give
  // the single element 1*3 + 2*4 = 11, so the shape alone shows which order was used.
  EXPECT_EQ(shown, "(mat (mat 3 6) (mat 4 8))");
}

TEST_F(Evaluator, DivisionByAMatrixGivesErrorNode9) {
  EXPECT_EQ(Eval("(/ 1 (#129 (#129 1 2)))"), "err9");
  std::string shown;
  // The same division with a matrix already marked final, so the error must not depend on the
  // divisor being evaluated first.
  ASSERT_EQ(Raised([&] {
              CasNode* matrix = Tree("(mat (row 1 2))");
              matrix->flags |= kCasFlagFinal;
              shown = Text(CasEvaluate(CasNewBinaryRaw(kOpDivide, CasNewOne(), matrix)));
            }),
            kCasOk);
  EXPECT_EQ(shown, "err9");
}

TEST_F(Evaluator, ReevaluationDispatchesOnlyTheMarkedPaths) {
  std::string shown;
  ASSERT_EQ(Raised([&] {
              // sin(y) is never dispatched: it is not on a marked path.
              CasNode* tree = Tree("(+ (* 3 x) x (sin y))");
              CasNode* x = Tree("x");
              CasNode* two = Tree("2");
              // The result says whether anything was replaced, not how often: x occurs twice here
              // and the call still returns 1. The replacement also marks the paths that
              // CasReevaluateMarked follows.
              ASSERT_EQ(CasReplaceSubtree(&tree, x, two), 1);
              tree = CasReevaluateMarked(tree);
              shown = Text(tree);
            }),
            kCasOk);
  // With x = 2 the marked product gives 3 * 2 = 6, and 6 + 2 = 8.
  EXPECT_EQ(shown, "(+ 8 (sin y))");
}

TEST_F(Evaluator, ReevaluationStopsAtAFailingOperand) {
  std::string shown;
  ASSERT_EQ(Raised([&] {
              CasNode* tree = Tree("(+ 1 (* 2 x) (sin y))");
              CasNode* x = Tree("x");
              CasNode* failure = Tree("err16");
              ASSERT_EQ(CasReplaceSubtree(&tree, x, failure), 1);
              // x sits inside the product, so err16 first replaces the product and then the sum.
              // The unmarked sine plays no part.
              shown = Text(CasReevaluateMarked(tree));
            }),
            kCasOk);
  EXPECT_EQ(shown, "err16");
}

TEST_F(Evaluator, ABreakDuringEvaluationRaisesCode1AndTheResetPoolIsClean) {
  int polls = 0;
  // True on the 25th poll only. Had evaluation gone on polling after it, the count checked below
  // would be higher.
  engine.breakPoll = [&] { return ++polls == 25; };
  const CasErrorCode code = Raised([&] {
    // The expression must be long enough to reach 25 polls; a shorter one would finish with
    // kCasOk.
    CasEvaluate(Tree("(+ 1 (* 2 3) (+ 4 (* 5 (+ 6 7 8 9 10 11 12 13 14 15))) (^ 2 10))"));
  });
  EXPECT_EQ(code, kCasErrBreak);
  EXPECT_EQ(polls, 25) << "the break was taken at once";
  EXPECT_EQ(CasErrorDepth(), 0);
  // The break abandons half-evaluated nodes that nobody holds a pointer to, so only a pool reset
  // can reclaim them.
  CasResetPool();
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  // The engine works normally afterwards.
  engine.breakPoll = nullptr;
  EXPECT_EQ(Eval("(+ 1 2)"), "3");
}

TEST_F(Evaluator, EvaluationFreesEverythingItDoesNotReturn) {
  const std::uint32_t before = cas::PoolBytesInUse();
  ASSERT_EQ(Raised([&] {
              CasNode* result = CasEvaluate(Tree("(+ 2 (* 3 4) 1/2 (- 5 (/ 1 3)) (sqrt 16))"));
              // 2 + 12 + 1/2 + 4 = 37/2, and 5 - 1/3 = 14/3; together 111/6 + 28/6 = 139/6.
              EXPECT_EQ(Text(result), "139/6");
              CasFreeTree(result);
            }),
            kCasOk);
  // Only the result is freed by the test, so the count returns to its start only if CasEvaluate
  // disposed of the input tree and its intermediate nodes.
  EXPECT_EQ(cas::PoolBytesInUse(), before);
}

// Random numeric trees built from the operator forms: the evaluated result
// has the value an independent computation gives, and everything the
// evaluation did not return goes back to the pool.
class RandomTree {
 public:
  explicit RandomTree(unsigned seed) : random_(seed) {}

  std::string Make(int depth) {
    // Depth 0 forces a leaf, which bounds the recursion. Above that one draw in four ends the
    // branch early, so trees vary in shape.
    if (depth == 0 || Pick(4) == 0) return Leaf();
    switch (Pick(7)) {
      case 0:
        return "(+ " + Make(depth - 1) + " " + Make(depth - 1) + " " + Make(depth - 1) + ")";
      case 1:
        return "(* " + Make(depth - 1) + " " + Make(depth - 1) + ")";
      case 2:
        return "(- " + Make(depth - 1) + " " + Make(depth - 1) + ")";
      case 3:
        return "(/ " + Make(depth - 1) + " " + Make(depth - 1) + ")";
      case 4:
        return "(neg " + Make(depth - 1) + ")";
      case 5:
        // Pick(7) - 3 gives whole exponents from -3 to 3, which InputValue can work out by
        // repeated multiplication.
        return "(^ " + Make(depth - 1) + " " + std::to_string(static_cast<int>(Pick(7)) - 3) + ")";
      default:
        // The radicand is a whole number from 1 to 50, so no root of a negative number is
        // generated.
        return "(sqrt " + std::to_string(1 + Pick(50)) + ")";
    }
  }

 private:
  // A plain remainder is used because the results of std::uniform_int_distribution differ between
  // standard libraries.
  unsigned Pick(unsigned n) { return random_() % n; }
  std::string Leaf() {
    const int n = static_cast<int>(Pick(41)) - 20;
    // Denominators run from 2 to 10 and are not reduced against n, so leaves such as 4/8 or 0/5
    // occur and exercise reduction.
    if (Pick(3) == 0) return std::to_string(n) + "/" + std::to_string(2 + Pick(9));
    return std::to_string(n);
  }
  std::mt19937 random_;
};

using ComplexValue = std::complex<long double>;

// The value of an input tree, operator forms included.
ComplexValue InputValue(const CasNode* x) {
  auto ops = numtest::Operands(x);
  switch (x->opcode) {
    case kOpSubtract:
      return InputValue(ops[0]) - InputValue(ops[1]);
    case kOpDivide: {
      const ComplexValue divisor = InputValue(ops[1]);
      // The NaN carries upward through the sums, products and quotients above, so the caller can
      // tell from the final value that a division by zero occurred.
      if (divisor == ComplexValue(0)) return std::nanl("");  // no finite value to compare
      return InputValue(ops[0]) / divisor;
    }
    case kOpNegate:
      return -InputValue(ops[0]);
    case kOpSqrt:
      return std::sqrt(InputValue(ops[0]));
    case kOpSum: {
      ComplexValue sum = 0;
      for (const CasNode* o : ops) sum += InputValue(o);
      return sum;
    }
    case kOpProduct: {
      ComplexValue product = 1;
      for (const CasNode* o : ops) product *= InputValue(o);
      return product;
    }
    case kOpPower: {
      const ComplexValue base = InputValue(ops[0]);
      const int exponent = static_cast<int>(numtest::Value(ops[1]).real());
      // Starts at 1, so exponent 0 gives 1. For 2 to the -3 the loop makes 8 and the return takes
      // 1/8.
      ComplexValue power = 1;
      for (int i = 0; i < std::abs(exponent); ++i) power *= base;
      if (exponent < 0 && power == ComplexValue(0)) return std::nanl("");
      return exponent < 0 ? ComplexValue(1) / power : power;
    }
    default:
      return numtest::Value(x);
  }
}

TEST_F(Evaluator, RandomNumericTreesKeepTheirValueAndLeakNothing) {
  RandomTree maker(20261212);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string input = maker.Make(4);
    SCOPED_TRACE(input);
    // Measured anew each round, so a skipped round has no influence on later ones.
    const std::uint32_t before = cas::PoolBytesInUse();
    ComplexValue expected, actual;
    std::string shown;
    const CasErrorCode code = Raised([&] {
      CasNode* tree = Tree(input);
      // Must come before CasEvaluate, which takes over the tree and may free or rewrite its nodes.
      expected = InputValue(tree);
      CasNode* result = CasEvaluate(tree);
      shown = Text(result);
      actual = numtest::Value(result);
      CasFreeTree(result);
    });
    // Decided from the independent value and before the code is checked, because a division by
    // zero may also end in a raise. Values of 1e30 and more are left out as well.
    const bool finite = std::isfinite(static_cast<double>(expected.real())) &&
                        std::isfinite(static_cast<double>(expected.imag())) && std::abs(expected) < 1e30L;
    if (!finite) {
      // A skipped round may have raised halfway and left nodes behind.
      CasResetPool();
      continue;  // a division by zero on the way: no value to compare
    }
    ASSERT_EQ(code, kCasOk);
    EXPECT_EQ(cas::PoolBytesInUse(), before) << shown;
    // Makes the tolerance relative for large values and absolute for small ones: 5000 allows a
    // difference of 5e-9, while 0.001 allows 1e-12.
    const long double scale = std::max<long double>(1, std::abs(expected));
    EXPECT_LT(std::abs(actual - expected) / scale, 1e-12L) << shown;
    ++checked;
  }
  // Guards against a test that passes because nearly every tree was skipped: more than 200 of the
  // 300 must have been compared.
  EXPECT_GT(checked, 200);
}

// A nesting deep enough to exhaust the stack budget ends in code 157 on
// every evaluation path, not only under a command's apply path.
TEST_F(Evaluator, DeepTreesRaise157InsteadOfExhaustingTheStack) {
  engine.stackBudgetBytes = 32 * 1024;
  auto deep = [] {
    CasNode* tree = CasNewOne();
    // Each pass puts the previous tree in the second operand, so the nesting is 1200 deep though
    // built without recursion. The raw constructor keeps the sums unevaluated.
    for (int i = 0; i < 1200; ++i) tree = CasNewBinaryRaw(kOpSum, CasNewOne(), tree);
    return tree;
  };
  EXPECT_EQ(Raised([&] { CasEvaluate(deep()); }), kCasErrStack);
  // The raise leaves the deep tree in the pool; it is cleared before the second one is built.
  CasResetPool();
  EXPECT_EQ(Raised([&] {
              CasNode* tree = deep();
              // Only the root carries the mark; that is enough to send re-evaluation into the deep
              // tree.
              tree->flags |= kCasFlagReevaluate;
              CasReevaluateMarked(tree);
            }),
            kCasErrStack);
  CasResetPool();
  EXPECT_EQ(engine.recursionDepth, 0);
  // The normal budget is restored first, so the last check shows that the engine still evaluates
  // after two aborted runs.
  engine.stackBudgetBytes = kCasStackBudgetBytes;
  EXPECT_EQ(Eval("(+ 1 (+ 1 1))"), "3");
}

}  // namespace
