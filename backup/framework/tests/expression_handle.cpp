// Guarded engine calls and expression handles: results copied out with a
// clean pool, errors as values, copy-on-write sharing, values at a point by
// the direct evaluator or the engine, comparisons, and numbers from text.
#include "backup/framework/bridge/expression_handle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/framework/app_interface.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_direct_eval.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/tests/app_tree_fixture.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/shell/shell_break.h"

namespace {

BcdReal R(const std::string& text) { return bcd_test::Value(text); }
// The tests compare these results with exact equality, so the expected values are ones a double
// holds exactly, such as 2.5, 4.25 and -3.5.
double D(const BcdReal& x) { return BcdToDouble(x); }

// A statement runner that answers with the stored form of a fixed tree.
std::string runnerAnswer = "5";
// Ignores the statement text and returns the guard's code, which is 0 once the tree is written.
// SetUp does not reset runnerAnswer, so a test sets it before relying on it.
std::uint16_t FixedAnswer(const char*, std::uint8_t* answer) {
  return cas::RunGuarded([&] {
    CasNode* tree = treetext::Tree(runnerAnswer);
    CasWriteStoredExpr(&tree, answer, CasStoredExprSize(tree));
  });
}

// Tests take input trees from Built and hand results they own to Keep, which returns the same tree
// so that it can be checked in place.
class Bridged : public apptest::AppTreeTest {
 protected:
  void SetUp() override {
    apptest::AppTreeTest::SetUp();
    FwResetAppServices();
    AppClearBindings();
  }
  void TearDown() override {
    // Kept results are freed first, while the base fixture is still up.
    FreeKept();
    FwResetAppServices();
    apptest::AppTreeTest::TearDown();
  }
  // A missing tree prints as "null", so a failed check shows a text instead of reading through a
  // null pointer.
  static std::string Text(const CasNode* tree) { return tree != nullptr ? treetext::Text(tree) : "null"; }
  static std::string Text(const ExpressionHandle& h) { return Text(h.Tree()); }

  // Runs work with the break key held: the engine's own polls and the
  // framework's see it.
  template <class Work>
  static void WithBreak(Work&& work) {
    // The poll answers true from its first call, so work is broken off at the first place where
    // the engine asks.
    cas::CurrentEngine()->breakPoll = [] { return true; };
    SysBusyClockStart();
    shell::SetEscapeDown(true);
    struct Release {
      // Undone in a destructor, so that an exception leaving work cannot leave the key held for
      // later tests. The poll goes back to null and not to an earlier one, so these calls must not
      // be nested.
      ~Release() {
        shell::SetEscapeDown(false);
        SysBusyClockStop();
        cas::CurrentEngine()->breakPoll = nullptr;
      }
    } release;
    work();
  }
};

TEST_F(Bridged, GuardedCallsCopyOutAndLeaveThePoolClean) {
  const CasNode* sum = Built("(+ 2 3)");
  CasNode* evaluated = Keep(AppGuardedEvaluate(sum, AppHeapAllocate, AppHeapRelease));
  EXPECT_EQ(Text(evaluated), "5");
  EXPECT_EQ(Text(sum), "(+ 2 3)");  // the caller's tree is only read
  // The result is still alive at this point, so an empty pool shows that it was copied out to the
  // heap.
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);

  EXPECT_EQ(Text(Keep(AppGuardedUnary(kOpNegate, Built("4")))), "-4");
  EXPECT_EQ(Text(Keep(AppGuardedBinary(kOpSum, Built("x"), Built("x")))), "(* 2 x)");
  // A missing operand gives null, not an error node, so callers have to test for both.
  EXPECT_EQ(AppGuardedBinary(kOpSum, Built("x"), nullptr), nullptr);
  EXPECT_EQ(AppGuardedUnary(kOpNegate, nullptr), nullptr);
  EXPECT_EQ(Text(Keep(AppGuardedSubstitute(Built("(+ x 1)"), Built("x"), Built("y")))), "(+ y 1)");
  EXPECT_EQ(AppGuardedSubstitute(Built("(+ x 1)"), nullptr, Built("y")), nullptr);
  EXPECT_EQ(Text(Keep(AppGuardedReplaceName(Built("(+ x 1)"), "x", "t", 0))), "(+ t 1)");
  // With no name to look for, the call still returns a tree of its own, with the same content.
  EXPECT_EQ(Text(Keep(AppGuardedReplaceName(Built("(+ x 1)"), nullptr, "t", 0))), "(+ x 1)");
  EXPECT_EQ(Text(Keep(AppGuardedErrorNode(43))), "err43");
  EXPECT_EQ(Text(Keep(AppGuardedPlusInfinity())), "inf1");
  EXPECT_EQ(Text(Keep(AppGuardedMinusInfinity())), "inf-1");
  // Names are cut to eight characters: the ten letters given come back without the last two.
  EXPECT_EQ(Text(Keep(AppGuardedNameLeaf("abcdefghij"))), "abcdefgh");
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(Bridged, GuardedCallThatRaisesGivesItsCodeWithACleanPool) {
  const std::uint8_t bad[8] = {0xFF, 0x7F, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(AppGuardedReadStoredExpr(bad), nullptr);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  EXPECT_EQ(CasErrorDepth(), 0);

  // An evaluation broken off gives an error node of the break.
  CasNode* broken = nullptr;
  // Unlike the failed read above, which gives null, a broken evaluation returns a node that holds
  // code 1, and the caller owns it.
  WithBreak([&] { broken = Keep(AppGuardedEvaluate(Built("(+ x 1)"), AppHeapAllocate, AppHeapRelease)); });
  EXPECT_EQ(Text(broken), "err1");
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);

  // Nested in another guarded call, the code goes to the outer frame.
  bool returned = false;
  // The same break as above, but with a frame around it: no node is returned, the outer guard
  // answers 1 and the flag line is skipped.
  const CasErrorCode outer = cas::RunGuarded([&] {
    WithBreak([&] { AppGuardedEvaluate(Built("(+ x 1)"), AppHeapAllocate, AppHeapRelease); });
    returned = true;
  });
  EXPECT_EQ(outer, 1);
  EXPECT_FALSE(returned);
}

TEST_F(Bridged, ApproximateAndValueAt) {
  const CasNode* real = Built("r2.5");
  CasNode* copy = Keep(AppGuardedApproximate(real));
  // A real needs no work, yet the result is a separate node, so the caller can free it without
  // touching the input.
  EXPECT_NE(copy, real);
  EXPECT_EQ(Text(copy), "r2.5");

  // The tree does not contain q, so the 7 plays no part and the value stays 2.5.
  EXPECT_EQ(D(AppGuardedValueAt(real, Built("q"), R("7"))), 2.5);
  EXPECT_EQ(D(AppGuardedValueAt(Built("(^ x 2)"), Built("x"), R("-3"))), 9.0);
  EXPECT_EQ(BcdErrorCode(AppGuardedValueAt(nullptr, Built("x"), R("1"))), 4);
  BcdReal broken{};
  // Here a break ends as error 4, the same as a missing tree. ExpressionHandle::ValueAt keeps code
  // 1 for a break.
  WithBreak([&] { broken = AppGuardedValueAt(Built("(^ x 2)"), Built("x"), R("-3")); });
  EXPECT_EQ(BcdErrorCode(broken), 4);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  // Real only: the settings come back as they were.
  CasSetComplexMode(2);
  // Mode 2 is set so that a call which changed the mode and did not put it back would be seen. The
  // value is 2 cubed, 8.
  EXPECT_EQ(D(AppGuardedValueAtReal(Built("(^ x 3)"), Built("x"), R("2"), 1)), 8.0);
  EXPECT_EQ(CasGetComplexMode(), 2);
  EXPECT_EQ(CasDecimalCommand(), 0);
}

// The answers are 0 for equal, 1 when the first is greater, 2 when it is less and 3 when no order
// can be told, as between a name and a number. An exact 7/2 equals the decimal 3.5.
TEST_F(Bridged, Compare) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"2", "3", 2}, {"3", "2", 1}, {"7/2", "r3.5", 0}, {"x", "1", 3}, {"inf1", "1000", 1}, {"\"s\"", "1", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(AppGuardedCompare(Built(c.a), Built(c.b)), c.result) << c.a << " " << c.b;
  int broken = -1;
  // A break gives 3 as well, so a caller cannot tell it from two values that have no order.
  WithBreak([&] { broken = AppGuardedCompare(Built("(+ 1 1)"), Built("3")); });
  EXPECT_EQ(broken, 3);
}

TEST_F(Bridged, TreeToText) {
  // Starts at 99 so that the 0 below must have been written by the call.
  CasErrorCode code = 99;
  char* text = AppTreeToText(Built("(+ x 1)"), AppHeapAllocate, 0, &code);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(text, "x+1");
  AppHeapRelease(text);

  // A sum whose text passes the limit.
  std::string prefix = "(+";
  // 700 names of seven letters with 699 plus signs between them make 5599 characters. Going over
  // the limit gives code 4 and still a text, which the caller must release as usual.
  for (int i = 0; i < 700; ++i) prefix += " abcdefg";
  prefix += ")";
  text = AppTreeToText(Built(prefix), AppHeapAllocate, 1, &code);
  EXPECT_EQ(code, 4);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find("ERROR"), std::string::npos) << text;
  AppHeapRelease(text);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(Bridged, TransformAndMap) {
  // The transform gets a heap copy of its own, which the test neither keeps nor frees afterwards,
  // whether the call succeeds or is broken off. AppGuardedMapTree below is given a Built tree
  // instead.
  CasNode* input = AppCopyTree(Built("(+ 1/2 x)"), AppHeapAllocate, AppHeapRelease);
  EXPECT_EQ(Text(Keep(AppGuardedTransform(input, AppFractionsToReals))), "(+ r5E-1 x)");
  CasNode* taken = AppCopyTree(Built("(+ 1/2 x)"), AppHeapAllocate, AppHeapRelease);
  CasNode* broken = nullptr;
  WithBreak([&] { broken = Keep(AppGuardedTransform(taken, AppFractionsToReals)); });
  EXPECT_EQ(Text(broken), "err1");
  EXPECT_EQ(Text(Keep(AppGuardedMapTree(Built("(list 1/4 2)"), AppFractionsToReals))), "(list r2.5E-1 2)");
  // The expected side is worked out from 0.75 by the same engine, so no digits of pi are written
  // into the test.
  EXPECT_EQ(Text(Keep(AppApproximateTree(AppCopyTree(Built("(* 3/4 pi)"), AppHeapAllocate, AppHeapRelease)))),
            Text(Keep(AppGuardedApproximate(Built("(* r0.75 pi)")))));
}

TEST_F(Bridged, PlainHelpers) {
  CasNode* leaf = Keep(AppNewRealLeaf(R("1.5")));
  EXPECT_EQ(leaf->flags, kCasFlagFinal | kCasFlagConstant);
  EXPECT_EQ(Text(leaf), "r1.5");
  // The 3 counts significant digits, not decimals: 2.71828 becomes 2.72, and reals inside a
  // product are reached too.
  EXPECT_EQ(Text(AppRoundReals(Built("(+ r3.14159 (* r2.71828 x))"), 3)), "(+ r3.14 (* r2.72 x))");
  CasNode* t = Built("(+ x (* x y))");
  CasName x{{'x'}};
  CasName z{{'z'}};
  // Works on the tree in place and returns nothing; both places where x stands are changed.
  AppRenameInTree(t, x, z);
  EXPECT_EQ(Text(t), "(+ z (* z y))");
}

// The values are 0 for false, 1 for true and 2 for undecided. An undecided side does not matter
// when the other settles the result: true Or 2 is 1 and false And 2 is 0. Xor with a 2 is always
// 2.
TEST_F(Bridged, TruthValues) {
  const int n[] = {0, 1, 2};
  const int notTable[] = {1, 0, 2};
  const int orTable[3][3] = {{0, 1, 2}, {1, 1, 1}, {2, 1, 2}};
  const int andTable[3][3] = {{0, 0, 0}, {0, 1, 2}, {0, 2, 2}};
  const int xorTable[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 2, 2}};
  for (int a : n) {
    EXPECT_EQ(TruthValue{a}.Not().value, notTable[a]);
    for (int b : n) {
      EXPECT_EQ(TruthValue{a}.Or({b}).value, orTable[a][b]) << a << b;
      EXPECT_EQ(TruthValue{a}.And({b}).value, andTable[a][b]) << a << b;
      EXPECT_EQ(TruthValue{a}.Xor({b}).value, xorTable[a][b]) << a << b;
    }
  }
}

// An empty handle answers every question without raising: it counts as evaluated, gives error
// numbers and stays empty after Evaluate.
TEST_F(Bridged, EmptyHandle) {
  ExpressionHandle h;
  EXPECT_EQ(h.Tree(), nullptr);
  EXPECT_EQ(h.Route(), kRouteEngineAlways);
  EXPECT_EQ(h.Evaluated(), 1);
  EXPECT_EQ(BcdErrorCode(h.ToReal()), 4);
  EXPECT_EQ(h.ToNumber().Kind(), BcdNumber::kIndeterminate);
  ExpressionHandle two;
  two.InitFromInt(2);
  EXPECT_EQ(h.Compare(two), 3);
  for (TruthValue t : {h.IsEqual(two), h.IsNotEqual(two), h.IsGreater(two), h.IsGreaterOrEqual(two), h.IsLess(two),
                       h.IsLessOrEqual(two)}) {
    // Even IsNotEqual is undecided here, so a caller must not take "not equal" as the plain
    // opposite of "equal".
    EXPECT_EQ(t.value, 2);
  }
  h.Evaluate();
  EXPECT_EQ(h.Tree(), nullptr);
  // Filled beforehand to show that printing an empty handle clears the string and does not just
  // leave it.
  CalcString s("old");
  EXPECT_EQ(h.PrintText(s), 0);
  EXPECT_STREQ(s.Text(), "");
}

TEST_F(Bridged, CopiesShareUntilChanged) {
  ExpressionHandle a;
  a.InitFromTree(Built("(+ 2 3)"));
  ExpressionHandle b(a);
  EXPECT_EQ(a.ShareCount(), 2u);
  EXPECT_EQ(a.Tree(), b.Tree());
  // Evaluating changes b, so it must first part from the shared tree: a keeps the sum, and each
  // handle ends with a count of 1.
  b.Evaluate();
  EXPECT_EQ(Text(b), "5");
  EXPECT_EQ(Text(a), "(+ 2 3)");
  EXPECT_EQ(a.ShareCount(), 1u);
  EXPECT_EQ(b.ShareCount(), 1u);

  ExpressionHandle c;
  c = a;
  // Assignment only shares; this call makes the separate tree and lowers the count of a again.
  c.MakeUnique();
  EXPECT_NE(c.Tree(), a.Tree());
  EXPECT_EQ(Text(c), Text(a));
  EXPECT_EQ(a.ShareCount(), 1u);

  // Clone has its own tree from the start, without passing through sharing, and the caller deletes
  // the handle.
  ExpressionHandle* clone = a.Clone();
  EXPECT_NE(clone->Tree(), a.Tree());
  EXPECT_EQ(Text(*clone), Text(a));
  delete clone;

  // Many sharers: the count does not wrap.
  std::vector<ExpressionHandle> many(300, a);
  // The 300 copies and a itself. A count held in one byte would have wrapped to 45.
  EXPECT_EQ(a.ShareCount(), 301u);
  many.clear();
  EXPECT_EQ(a.ShareCount(), 1u);
  EXPECT_EQ(Text(a), "(+ 2 3)");

  // Ownership passes to the caller and the handle is left empty, so the tree must be freed by hand
  // below.
  CasNode* taken = a.TakeTree();
  EXPECT_EQ(Text(taken), "(+ 2 3)");
  EXPECT_EQ(a.Tree(), nullptr);
  AppFreeTree(taken, AppHeapRelease);
}

TEST_F(Bridged, TextAnswersAndComparison) {
  ExpressionHandle h;
  int position = 0;
  EXPECT_EQ(h.LoadText("1+2", 0, &position, 1), 0);
  // Loading only parses: the sum is not yet evaluated, and Compare has to work out the 3 for
  // itself.
  EXPECT_EQ(h.Evaluated(), 0);
  EXPECT_EQ(Text(h), "(+ 1 2)");
  ExpressionHandle three;
  three.InitFromInt(3);
  EXPECT_EQ(h.Compare(three), 0);
  EXPECT_EQ(h.IsEqual(three).value, 1);
  EXPECT_EQ(h.IsLess(three).value, 0);
  EXPECT_EQ(h.IsGreaterOrEqual(three).value, 1);
  EXPECT_EQ(Text(h), "(+ 1 2)");  // compared through a temporary copy

  ExpressionHandle four;
  four.InitFromInt(4);
  EXPECT_EQ(h.Compare(four), 2);
  EXPECT_EQ(four.IsGreater(h).value, 1);
  EXPECT_EQ(four.IsLessOrEqual(h).value, 0);
  EXPECT_EQ(four.IsNotEqual(h).value, 1);

  // A failed text holds an error node, prints as "" with code 0.
  ExpressionHandle bad;
  // The failure is reported twice, as the returned code and as the error node the handle now
  // holds.
  EXPECT_EQ(bad.LoadText("1+*2", 0, &position, 1), 2);
  EXPECT_EQ(Text(bad), "err2");
  CalcString s("old");
  EXPECT_EQ(bad.PrintText(s), 0);
  EXPECT_STREQ(s.Text(), "");

  ExpressionHandle sum;
  sum.InitFromText("x+1", 0);
  EXPECT_STREQ(sum.ToText().Text(), "x+1");
}

TEST_F(Bridged, NumbersAndReals) {
  ExpressionHandle h;
  // The minus is a node above the real, so both conversions have to apply it to reach -2.5.
  h.InitFromTree(Built("(neg r2.5)"));
  EXPECT_EQ(D(h.ToReal()), -2.5);
  EXPECT_EQ(D(h.ToNumber().Real()), -2.5);

  struct Case {
    BcdNumber n;
    int kind;
  } cases[] = {
      {BcdNumber::FromKind(2), BcdNumber::kPlusInfinity},
      {BcdNumber::FromKind(3), BcdNumber::kMinusInfinity},
      {BcdNumber::FromKind(5), BcdNumber::kIndeterminate},
      {BcdNumber::FromInt(7), BcdNumber::kFinite},
  };
  for (const Case& c : cases) {
    ExpressionHandle x;
    // Each number goes into a handle as a tree and is read back, so infinities and the
    // indeterminate kind must survive the round trip.
    x.InitFromNumber(c.n);
    EXPECT_EQ(x.ToNumber().Kind(), c.kind);
  }
  ExpressionHandle name;
  name.SetName(CalcString("x"));
  // A bare name has no value, which shows as an undefined number and not as zero.
  EXPECT_EQ(BcdKindOf(name.ToReal()), BcdKind::Undefined);
}

TEST_F(Bridged, ApplyOperations) {
  ExpressionHandle h;
  h.InitFromTree(Built("(^ x 2)"));
  ExpressionHandle x;
  x.SetName(CalcString("x"));
  ExpressionHandle two;
  two.InitFromInt(2);
  EXPECT_NE(h.ApplyUnary(kOpNegate).Tree(), nullptr);
  // An operation that cannot be done answers with a handle holding error 43, while an empty
  // operand gives an empty handle. In both cases h itself is left as it was.
  EXPECT_EQ(Text(h.ApplyWithName(kOpSum, two)), "err43");
  EXPECT_EQ(h.ApplyWithName(kOpSum, ExpressionHandle()).Tree(), nullptr);
  EXPECT_EQ(Text(h), "(^ x 2)");

  ExpressionHandle sub(h);
  // sub shares its tree with h at this point, so the substitution must separate them before it
  // changes anything.
  sub.Substitute(x, two);
  EXPECT_EQ(Text(h), "(^ x 2)");
  EXPECT_NE(Text(sub), "(^ x 2)");
  // With an empty handle as the variable, the error node replaces what sub held before.
  sub.Substitute(ExpressionHandle(), two);
  EXPECT_EQ(Text(sub), "err201");
}

TEST_F(Bridged, ValueAtRoutes) {
  ExpressionHandle x;
  x.SetName(CalcString("x"));
  ExpressionHandle square;
  square.InitFromTree(Built("(^ x 2)"));
  // The direct evaluator can work out -3 squared itself, so the route does not change.
  EXPECT_EQ(D(square.ValueAt(x, R("-3"), 0)), 9.0);
  EXPECT_EQ(square.Route(), kRouteDirectFirst);

  // The direct evaluator does not know lists: the engine takes over, and
  // once it has answered it keeps the job.
  ExpressionHandle held;
  held.InitFromTree(Built("(list x)"));
  // The switch happens within this one call: the caller gets the engine's value, not the direct
  // evaluator's failure, and sees the change only in Route.
  const BcdReal v = held.ValueAt(x, R("2"), 0);
  EXPECT_EQ(BcdErrorCode(v), 0);
  EXPECT_EQ(held.Route(), kRouteEngineAlways);
  held.ValueAt(x, R("3"), 0);
  EXPECT_EQ(held.Route(), kRouteEngineAlways);

  // A break is not a reason to leave the direct evaluator.
  BcdReal broken{};
  WithBreak([&] { broken = square.ValueAt(x, R("2"), 0); });
  // The break comes back as code 1, and the unchanged route means that the next call tries the
  // direct evaluator again.
  EXPECT_EQ(BcdErrorCode(broken), 1);
  EXPECT_EQ(square.Route(), kRouteDirectFirst);
}

TEST_F(Bridged, ApproxHandleKeepsNumericCopy) {
  // The handle keeps two trees, the exact one and a numeric copy, and Tree picks between them by
  // the route. At 4 the value is half of 16, 8.
  ApproxExpressionHandle h(Built("(* 1/2 (^ x 2))"));
  ASSERT_NE(h.Numeric().Tree(), nullptr);
  EXPECT_EQ(h.Tree(), h.Numeric().Tree());  // route 0
  ExpressionHandle x;
  x.SetName(CalcString("x"));
  EXPECT_EQ(D(h.ValueAt(x, R("4"), 0)), 8.0);
  EXPECT_EQ(h.Route(), kRouteDirectFirst);

  ApproxExpressionHandle other(Built("(list x)"));
  // The list drives this handle off the direct route, and from then on Tree no longer gives the
  // numeric copy.
  other.ValueAt(x, R("1"), 0);
  EXPECT_NE(other.Route(), kRouteDirectFirst);
  EXPECT_NE(other.Tree(), other.Numeric().Tree());  // the exact tree now
}

TEST_F(Bridged, NumberFromText) {
  // Without the applications no statement runs.
  EXPECT_EQ(BcdNumber::FromText(CalcString("2+3")).Kind(), BcdNumber::kIndeterminate);
  ASSERT_EQ(FwInstallAppServices({FixedAnswer, nullptr}), 1);
  // The runner ignores the text, so "x" stands for any statement and the number comes from this
  // answer alone.
  runnerAnswer = "r4.25";
  EXPECT_EQ(D(BcdNumber::FromText(CalcString("x")).Real()), 4.25);
  // The negation and the fraction both have to be worked out: -7/2 becomes -3.5.
  runnerAnswer = "(neg 7/2)";
  EXPECT_EQ(D(BcdNumber::FromText(CalcString("x")).Real()), -3.5);
  // An infinite answer has no finite value to read, so the kind is checked instead.
  runnerAnswer = "inf-1";
  EXPECT_EQ(BcdNumber::FromText(CalcString("x")).Kind(), BcdNumber::kMinusInfinity);
}

}  // namespace
