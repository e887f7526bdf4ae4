// The node pool: alignment, exhaustion, reset and free suppression.

#include "backup/algebra/kernel/nodes/cas_pool.h"

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using NodePool = EngineTest;

TEST_F(NodePool, EveryBlockIsEightAlignedWhateverTheSizes) {
  std::vector<void*> blocks;
  const CasErrorCode code = Raised([&] {
    for (std::uint32_t i = 0; i < 300; ++i) blocks.push_back(CasAlloc(1 + (i * 7) % 61));
    for (std::size_t i = 0; i < blocks.size(); i += 3) CasFree(blocks[i]);  // holes to reuse
    for (std::uint32_t i = 0; i < 100; ++i) blocks.push_back(CasAlloc(1 + (i * 5) % 37));
  });
  ASSERT_EQ(code, kCasOk);
  for (void* block : blocks) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
}

TEST_F(NodePool, HoldsAtLeastAsManyNodesAsTheOriginalPool) {
  // The original pool of 131,072 bytes held 16-byte nodes in 28-byte blocks.
  const int originalNodes = (131072 - 16) / 28;
  int made = 0;
  const CasErrorCode code = Raised([&] {
    for (;;) {
      CasNewNode(kOpList, 0);
      ++made;
    }
  });
  EXPECT_EQ(code, kCasErrMemory);
  EXPECT_GE(made, originalNodes);
}

TEST_F(NodePool, ExhaustionRaisesFourAndTheResetRecoversEverything) {
  EXPECT_EQ(Raised([] {
              for (;;) CasAlloc(1000);
            }),
            kCasErrMemory);
  EXPECT_EQ(Raised([] { CasAlloc(kCasPoolBytes + 1); }), kCasErrMemory);
  CasResetPool();
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  EXPECT_EQ(Raised([] { CasAlloc(100000); }), kCasOk);
}

TEST_F(NodePool, FreeAfterResetDoesNothingUntilTheNextAllocation) {
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(Raised([&] {
              first = CasAlloc(32);
              second = CasAlloc(32);
            }),
            kCasOk);
  CasResetPoolNoFill();
  CasFree(second);  // suppressed: the heap does not see a stale pointer
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  void* fresh = nullptr;
  ASSERT_EQ(Raised([&] { fresh = CasAlloc(32); }), kCasOk);
  EXPECT_EQ(fresh, first) << "the reset heap starts from its first block again";
  CasFree(fresh);  // freeing works again after an allocation
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(NodePool, ResetZeroFillsThePoolAndClearsTheApproximateSwitch) {
  char* block = nullptr;
  ASSERT_EQ(Raised([&] {
              block = static_cast<char*>(CasAlloc(16));
              std::memset(block, 0x5A, 16);
            }),
            kCasOk);
  engine.approxArith = true;
  CasResetPool();
  EXPECT_FALSE(engine.approxArith);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0);
}

TEST_F(NodePool, ContainsAcceptsTheByteJustPastTheEnd) {
  const std::uint8_t* start = engine.poolBase;
  EXPECT_EQ(CasPoolContains(start), 1);
  EXPECT_EQ(CasPoolContains(start + kCasPoolBytes - 1), 1);
  EXPECT_EQ(CasPoolContains(start + kCasPoolBytes), 1);
  EXPECT_EQ(CasPoolContains(start + kCasPoolBytes + 1), 0);
  EXPECT_EQ(CasPoolContains(start - 1), 0);
  EXPECT_EQ(CasPoolContains(nullptr), 0);
}

TEST_F(NodePool, ReallocKeepsTheContents) {
  ASSERT_EQ(Raised([&] {
              auto* block = static_cast<char*>(CasAlloc(8));
              std::memcpy(block, "abcdefg", 8);
              block = static_cast<char*>(CasRealloc(block, 200));
              EXPECT_STREQ(block, "abcdefg");
              block = static_cast<char*>(CasRealloc(block, 4));
              EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
              CasFree(block);
            }),
            kCasOk);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(NodePool, FailedReallocLeavesTheOldBlock) {
  char* block = nullptr;
  EXPECT_EQ(Raised([&] {
              block = static_cast<char*>(CasAlloc(8));
              std::memcpy(block, "keepme!", 8);
              CasRealloc(block, kCasPoolBytes);
            }),
            kCasErrMemory);
  EXPECT_STREQ(block, "keepme!");
}

// A bounded piece of work runs out of nodes at its bound while the pool
// still has room; frees give bytes back to the bound; an inner bound is
// charged to the outer one; the bound ends with its scope, a raise included.
TEST_F(NodePool, BudgetBoundsTheNetGrowthOfOneScope) {
  const std::uint32_t before = cas::PoolBytesInUse();
  int made = 0;
  EXPECT_EQ(Raised([&] {
              cas::PoolBudget budget(4096);
              for (;;) {
                CasAlloc(100);
                ++made;
              }
            }),
            kCasErrMemory);
  EXPECT_GE(made, 20);
  EXPECT_LE(cas::PoolBytesInUse() - before, 4096u);
  EXPECT_EQ(Raised([] { CasAlloc(100000); }), kCasOk) << "the bound outlived its scope";

  EXPECT_EQ(Raised([] {
              cas::PoolBudget budget(1024);
              for (int i = 0; i < 200; ++i) CasFree(CasAlloc(500));
            }),
            kCasOk)
      << "blocks given back count no more against the bound";

  EXPECT_EQ(Raised([] {
              cas::PoolBudget outer(3000);
              {
                cas::PoolBudget inner(100000);  // no wider than the outer one
                CasAlloc(1000);
                CasAlloc(1000);
              }
              CasAlloc(1500);
            }),
            kCasErrMemory);
}

// Work abandoned after a raise gives back exactly the blocks it made: the
// blocks that were live at the mark stay (their contents too), blocks the
// work freed are not freed twice, and the pool is as large as before.
TEST_F(NodePool, ReleaseToMarkFreesOnlyWhatTheAbandonedWorkMade) {
  std::vector<CasNode*> kept;
  void* freedByWork = nullptr;
  ASSERT_EQ(Raised([&] {
              for (int i = 0; i < 50; ++i) kept.push_back(CasNewIntegerFromInt(i));
              freedByWork = CasAlloc(200);
            }),
            kCasOk);
  const std::uint32_t before = cas::PoolBytesInUse();
  cas::PoolMark mark;
  EXPECT_EQ(Raised([&] {
              CasFree(freedByWork);
              for (int i = 0; i < 30; ++i) CasNewNode(kOpList, 0);
              for (;;) CasAlloc(1000);
            }),
            kCasErrMemory);
  const std::uint32_t released = mark.ReleaseNewBlocks();
  EXPECT_GT(released, 0u);
  EXPECT_LE(cas::PoolBytesInUse(), before);
  EXPECT_GE(cas::PoolBytesInUse() + 200, before) << "a block live at the mark was freed";
  ASSERT_EQ(Raised([&] {
              for (int i = 0; i < 50; ++i) {
                CasNode* same = CasNewIntegerFromInt(i);
                EXPECT_NE(CasTreesEqual(kept[static_cast<std::size_t>(i)], same), 0) << "block " << i;
                CasFreeTree(same);
              }
            }),
            kCasOk);
  EXPECT_EQ(mark.ReleaseNewBlocks(), 0u) << "a second release finds nothing new";
  EXPECT_EQ(Raised([] { CasAlloc(kCasPoolBytes / 2); }), kCasOk) << "the abandoned work's room came back";
}

}  // namespace
