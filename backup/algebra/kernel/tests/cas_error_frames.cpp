// Error frames: nesting, unwinding, the break hook and the stack guard.

#include <stdexcept>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using ErrorFrames = EngineTest;

// Pushes guards recursively; records the depth seen at the innermost one.
CasErrorCode NestGuards(int levels, int* deepest) {
  // The depth is read inside the guarded body, so it counts this guard's own frame: three levels
  // leave 3 in *deepest. If the frame cannot be pushed, the body does not run and *deepest keeps
  // its value.
  return cas::RunGuarded([&] {
    *deepest = std::max(*deepest, CasErrorDepth());
    if (levels > 1) {
      const CasErrorCode inner = NestGuards(levels - 1, deepest);
      if (inner != kCasOk) CasRaiseError(inner);  // hand it to the outer guard
    }
  });
}

TEST_F(ErrorFrames, TenNestedGuardsWorkAndTheEleventhPushFails) {
  int deepest = 0;
  EXPECT_EQ(NestGuards(10, &deepest), kCasOk);
  EXPECT_EQ(deepest, 10);
  EXPECT_EQ(CasErrorDepth(), 0);

  deepest = 0;
  // The eleventh guard hands back the memory code without running its body, so deepest stays at
  // 10. Level 10 raises that code again, and so does each level above it, until the outermost
  // guard returns it.
  EXPECT_EQ(NestGuards(11, &deepest), kCasErrMemory);
  EXPECT_EQ(deepest, 10);
  EXPECT_EQ(CasErrorDepth(), 0);
}

TEST_F(ErrorFrames, EleventhPushReturnsFourAndChangesNothing) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(CasPushErrorFrame(), kCasOk);
  EXPECT_EQ(CasPushErrorFrame(), kCasErrMemory);
  EXPECT_EQ(CasErrorDepth(), 10);
  // Ten pops match the ten pushes that succeeded. The failed push took no frame, so one more pop
  // already finds the depth at 0.
  for (int i = 0; i < 10; ++i) CasPopErrorFrame();
  EXPECT_EQ(CasPopErrorFrame(), 0) << "pop never goes below 0";
}

TEST_F(ErrorFrames, RaiseUnwindsToTheNearestFrameWithThePoolIntact) {
  CasNode* kept = nullptr;
  CasErrorCode innerCode = kCasOk;
  std::uint32_t usedBeforeInner = 0;
  const CasErrorCode outer = Raised([&] {
    kept = CasNewBinary(kOpSum, CasNewNameX(), CasNewTwo());
    // The count is taken after kept is built and before the inner guard, so it covers kept but not
    // scratch.
    usedBeforeInner = cas::PoolBytesInUse();
    innerCode = cas::RunGuarded([&] {
      CasNode* scratch = CasCopyTree(kept);
      // A raise frees no nodes by itself, so scratch has to go back to the pool before it or the
      // final byte count would be higher.
      CasFreeTree(scratch);
      CasRaiseError(kCasErrDomain);
    });
    EXPECT_EQ(CasErrorDepth(), 1) << "the inner raise popped only its own frame";
  });
  EXPECT_EQ(outer, kCasOk);
  EXPECT_EQ(innerCode, kCasErrDomain);
  EXPECT_EQ(cas::PoolBytesInUse(), usedBeforeInner) << "node count back to what it was";
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->opcode, kOpSum);
  EXPECT_EQ(kept->u.links.first->opcode, kOpName);
  CasFreeTree(kept);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(ErrorFrames, AbortedWorkIsReclaimedByThePoolReset) {
  CasNode* abandoned = nullptr;
  EXPECT_EQ(Raised([&] {
              abandoned = CasNewBinary(kOpProduct, CasNewNameY(), CasNewTen());
              CasRaiseError(kCasErrArgument);
            }),
            kCasErrArgument);
  // The raise skipped any cleanup, so the product and its operands still occupy the pool.
  EXPECT_GT(cas::PoolBytesInUse(), 0u);
  CasResetPool();  // what a guarded service does at depth 0
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  CasFreeTree(abandoned);  // harmless after the reset
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(ErrorFrames, RaisedCodeReachesTheOuterGuardWhenReRaised) {
  const CasErrorCode code = Raised([] {
    // The inner guard turns the raise into a return value. Without the second raise the outer
    // guard would finish normally and report kCasOk.
    const CasErrorCode inner = cas::RunGuarded([] { CasRaiseError(kCasErrOverflow); });
    CasRaiseError(inner);
  });
  EXPECT_EQ(code, kCasErrOverflow);
}

TEST_F(ErrorFrames, RaiseResetsTheLexerBracketDepth) {
  // Any nonzero depth would do; it stands for a raise in the middle of an open bracket.
  engine.lexerBracketDepth = 7;
  EXPECT_EQ(Raised([] { CasRaiseError(kCasErrSyntax); }), kCasErrSyntax);
  EXPECT_EQ(engine.lexerBracketDepth, 0);
}

TEST_F(ErrorFrames, BreakInjectedAfterNPollsGivesCodeOneWithDepthBackAtZero) {
  int polls = 0;
  engine.breakPoll = [&] { return ++polls >= 5; };
  int loops = 0;
  const CasErrorCode code = Raised([&] {
    for (;;) {
      // Counted before the poll, so the pass in which the fifth poll breaks is included and loops
      // equals polls. The loop has no other way out than the raise.
      ++loops;
      cas::PollForBreak();
    }
  });
  EXPECT_EQ(code, kCasErrBreak);
  EXPECT_EQ(polls, 5);
  EXPECT_EQ(loops, 5);
  EXPECT_EQ(CasErrorDepth(), 0);
}

TEST_F(ErrorFrames, NoBreakHookReportsNoBreak) {
  EXPECT_EQ(Raised([] { cas::PollForBreak(); }), kCasOk);
}

TEST_F(ErrorFrames, RaiseErrorTextKeepsThirtyOneCharacters) {
  EXPECT_EQ(Raised([] { CasRaiseErrorText("abcdefghijklmnopqrstuvwxyz0123456789"); }), kCasErrOwnText);
  // The input has 36 characters; the 26 letters and the digits 0 to 4 make up the 31 that are
  // kept.
  EXPECT_STREQ(CasErrorMessage(), "abcdefghijklmnopqrstuvwxyz01234");
  EXPECT_EQ(Raised([] { CasRaiseErrorText("short"); }), kCasErrOwnText);
  // The shorter text must fully replace the longer one, with nothing of the old message behind it.
  EXPECT_STREQ(CasErrorMessage(), "short");
}

TEST_F(ErrorFrames, ForeignExceptionPopsTheFrameAndPassesThrough) {
  EXPECT_THROW(Raised([] { throw std::runtime_error("not an engine error"); }), std::runtime_error);
  EXPECT_EQ(CasErrorDepth(), 0);
}

TEST_F(ErrorFrames, DeepRecursionRaisesStackErrorInsteadOfCrashing) {
  engine.stackBudgetBytes = 64 * 1024;
  CasNode* chain = nullptr;
  CasNode* copy = nullptr;
  const CasErrorCode code = Raised([&] {
    chain = CasNewNameX();
    // The chain is built in a loop, so it is the recursive copy of its 4000 levels that runs into
    // the 64 KiB budget.
    for (int i = 0; i < 4000; ++i) chain = CasNewUnary(kOpAbs, chain);
    copy = CasCopyTree(chain);
  });
  EXPECT_EQ(code, kCasErrStack);
  // The raise leaves CasCopyTree before it returns, so the assignment to copy never happens.
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(engine.recursionDepth, 0) << "every guard unwound";
}

TEST_F(ErrorFrames, ShallowRecursionStaysWithinTheBudget) {
  CasNode* chain = nullptr;
  const CasErrorCode code = Raised([&] {
    chain = CasNewNameX();
    for (int i = 0; i < 200; ++i) chain = CasNewUnary(kOpAbs, chain);
    CasFreeTree(CasCopyTree(chain));
    CasFreeTree(chain);
  });
  EXPECT_EQ(code, kCasOk);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

using ErrorFramesDeathTest = EngineTest;

TEST_F(ErrorFramesDeathTest, RaiseWithNoFrameIsAHardInternalError) {
  // Called directly and not through Raised, which would supply the very frame that has to be
  // absent.
  EXPECT_DEATH(CasRaiseError(kCasErrDomain), "raised with no error frame");
}

// A plain TEST, because the EngineTest fixture would provide a current engine.
TEST(EngineDeathTest, EngineRoutinesWithoutAnEngineAbort) {
  EXPECT_DEATH(CasErrorDepth(), "no engine is current");
}

}  // namespace
