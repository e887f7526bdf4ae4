/*
 * Tests a first-fit heap that lives inside one buffer and links its blocks by byte offsets. The
 * buffer starts with a 16-byte header whose first word, the rover, is the offset of the lowest
 * free block, or 0 while the heap is empty. From offset 16 follows a chain of blocks, each with a
 * 12-byte header of next offset, size and in-use word, closed by a terminator whose words are
 * zero. The fixture sets up a fresh heap, and after their calls most tests walk the chain to check
 * the layout. Refused calls are tested by comparing the buffer before and after.
 */
#include "backup/memstore/work_heap/work_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kPoolBytes = 131072;

// One link of the chain as the walk saw it. The size includes the 12-byte header.
struct BlockInfo {
  std::uint32_t at;
  std::uint32_t sizeBytes;
  bool inUse;
};

class WorkHeapTest : public ::testing::Test {
 protected:
  // The buffer is made of eight-byte words so that it is aligned for the heap's own words. It is
  // filled with junk before the initialisation, because only then can a test see that the zero
  // fill really took place.
  WorkHeapTest() : storage_(new std::uint64_t[kPoolBytes / 8]) {
    std::memset(heap(), 0xA5, kPoolBytes);
    WorkHeapInit(heap(), kPoolBytes, true);
  }

  unsigned char* heap() { return reinterpret_cast<unsigned char*>(storage_.get()); }
  void* alloc(std::uint32_t n) { return WorkHeapAlloc(heap(), kPoolBytes, n); }
  void release(void* p) { WorkHeapFree(heap(), kPoolBytes, p); }
  // Copies the four bytes out, which avoids reading the byte buffer through a pointer of another
  // type.
  std::uint32_t word(std::uint32_t at) {
    std::uint32_t v;
    std::memcpy(&v, heap() + at, 4);
    return v;
  }
  std::uint32_t rover() { return word(0); }
  std::uint32_t offsetOf(const void* payload) {
    return static_cast<std::uint32_t>(static_cast<const unsigned char*>(payload) - heap());
  }
  // Steps back over the 12-byte header to reach the size in its second word. The first payload is
  // at 28, so its header is at 16 and its size at 20.
  std::uint32_t blockSizeOf(const void* payload) { return word(offsetOf(payload) - 12 + 4); }
  // Copies the whole buffer, headers and payloads alike, so a single changed byte makes two
  // snapshots differ.
  std::vector<unsigned char> snapshot() { return {heap(), heap() + kPoolBytes}; }

  // Walks the chain and checks every invariant of the layout; returns the
  // blocks before the terminator (empty for an empty heap).
  std::vector<BlockInfo> checkedBlocks() {
    std::vector<BlockInfo> blocks;
    EXPECT_EQ(word(4), kPoolBytes);
    EXPECT_EQ(word(8), 0x55555555u);
    EXPECT_EQ(word(12), 0x88888888u);
    // An empty heap has no chain. The bytes from 16 on may be stale or junk, so they must not be
    // followed.
    if (rover() == 0) {
      return blocks;
    }
    std::uint32_t at = 16;
    // 0 can mean "none seen yet" because no block starts below 16.
    std::uint32_t firstFree = 0;
    bool previousFree = false;
    for (;;) {
      // Checks that a whole header fits before reading it, so a damaged link ends the walk with a
      // failure and not with a read outside the buffer.
      if (at + 12 > kPoolBytes) {
        ADD_FAILURE() << "chain leaves the heap at " << at;
        return blocks;
      }
      const std::uint32_t next = word(at), size = word(at + 4), inUse = word(at + 8);
      if (next == 0) {
        EXPECT_EQ(size, 0u) << "terminator at " << at;
        EXPECT_EQ(inUse, 0u) << "terminator at " << at;
        // With no free block in the chain, the rover has to point at the terminator, where new
        // blocks are added.
        if (firstFree == 0) firstFree = at;
        break;
      }
      EXPECT_EQ(next, at + size) << "gap or overlap after block at " << at;
      EXPECT_EQ(size % 4, 0u);
      EXPECT_GE(size, 12u);
      EXPECT_TRUE(inUse == 0 || inUse == 1) << "in-use word at " << at;
      // Two free blocks in a row mean that a free missed a merge. A free block directly before the
      // terminator is allowed.
      EXPECT_FALSE(previousFree && inUse == 0) << "unmerged free neighbours at " << at;
      if (inUse == 0 && firstFree == 0) firstFree = at;
      previousFree = inUse == 0;
      blocks.push_back({at, size, inUse == 1});
      // A link that does not move forward would keep the walk going round for ever.
      if (next <= at) {
        ADD_FAILURE() << "chain goes backwards at " << at;
        return blocks;
      }
      at = next;
    }
    EXPECT_EQ(rover(), firstFree) << "rover is not the lowest free block";
    return blocks;
  }

 private:
  std::unique_ptr<std::uint64_t[]> storage_;
};

TEST_F(WorkHeapTest, InitWritesHeaderAndZeroFillClearsOnlyWhenAsked) {
  EXPECT_EQ(rover(), 0u);
  EXPECT_EQ(word(4), kPoolBytes);
  EXPECT_EQ(word(8), 0x55555555u);
  EXPECT_EQ(word(12), 0x88888888u);
  // The constructor had filled this last byte with 0xA5, so a zero proves that the fill reached
  // the end.
  EXPECT_EQ(heap()[kPoolBytes - 1], 0);

  // Spoils everything behind the header. Without the zero fill the bytes must survive, yet the
  // rover alone makes the heap empty again.
  std::memset(heap() + 16, 0x77, kPoolBytes - 16);
  WorkHeapInit(heap(), kPoolBytes, false);
  EXPECT_EQ(rover(), 0u);
  EXPECT_EQ(heap()[16], 0x77);
  EXPECT_EQ(heap()[kPoolBytes - 1], 0x77);
}

TEST_F(WorkHeapTest, FirstAllocationOfOneByteAndItsFreeReturnToEmptyState) {
  void* p = alloc(1);
  ASSERT_NE(p, nullptr);
  // The heap header takes 16 bytes and the block header 12, so the first payload is at 28. One
  // byte is rounded up to 4, which makes a block of 16 and puts the terminator at 32.
  EXPECT_EQ(offsetOf(p), 28u);
  EXPECT_EQ(word(16 + 4), 16u);  // block of 16 bytes
  EXPECT_EQ(word(16), 32u);      // terminator right behind it
  EXPECT_EQ(word(32), 0u);
  EXPECT_EQ(word(36), 0u);
  EXPECT_EQ(rover(), 32u);
  checkedBlocks();

  release(p);
  EXPECT_EQ(rover(), 0u);
  // The next allocation starts at the bottom again, as on a fresh heap.
  EXPECT_EQ(offsetOf(alloc(1)), 28u);
}

TEST_F(WorkHeapTest, RequestsAreRoundedToFourAndFillTheHeapFromTheBottom) {
  // Each row is a request and its block size: 5 is rounded to 8, plus 12 for the header gives 20.
  // A request of 0 still gets a block of 12 bytes and a payload address of its own.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> rows = {
      {0, 12}, {1, 16}, {4, 16}, {5, 20}, {16, 28}, {17, 32}};
  std::uint32_t expectedAt = 16;
  for (const auto& [request, blockBytes] : rows) {
    SCOPED_TRACE("request " + std::to_string(request));
    void* p = alloc(request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(offsetOf(p), expectedAt + 12);
    EXPECT_EQ(offsetOf(p) % 4, 0u);
    EXPECT_EQ(blockSizeOf(p), blockBytes);
    expectedAt += blockBytes;
  }
  checkedBlocks();
}

TEST_F(WorkHeapTest, SizeLimitsOnEmptyAndOnFilledHeap) {
  struct Row {
    std::uint32_t request;
    bool fits;
  };
  // Empty heap: fails when heap size - 28 <= rounded request + 12.
  for (const Row& row : {Row{kPoolBytes, false}, Row{kPoolBytes - 28 - 12, false},
                         Row{kPoolBytes - 28 - 12 - 3, false}, Row{kPoolBytes - 28 - 12 - 4, true},
                         Row{0xFFFFFFFFu, false}}) {
    SCOPED_TRACE("request " + std::to_string(row.request));
    WorkHeapInit(heap(), kPoolBytes, true);
    EXPECT_EQ(alloc(row.request) != nullptr, row.fits);
    checkedBlocks();
  }
  // At the terminator: fails when its offset + need + 12 >= heap size.
  for (const Row& row : {Row{kPoolBytes - 1000 - 12 - 12, false}, Row{kPoolBytes - 1000 - 12 - 12 - 4, true}}) {
    SCOPED_TRACE("after 988 bytes, request " + std::to_string(row.request));
    WorkHeapInit(heap(), kPoolBytes, true);
    // The request of 972 makes a block of 984, and 16 + 984 is 1000.
    ASSERT_NE(alloc(1000 - 16 - 12), nullptr);  // terminator now at offset 1000
    ASSERT_EQ(rover(), 1000u);
    EXPECT_EQ(alloc(row.request) != nullptr, row.fits);
    checkedBlocks();
  }
}

TEST_F(WorkHeapTest, FreedMiddleBlockIsTakenWholeOrSplit) {
  struct Row {
    std::int32_t needBelowBlock;  // B's block size minus the request's rounded size + 12
    bool split;
  };
  // The hole is 212 bytes. A rest of up to 24 bytes stays in the reused block, while a rest of 28
  // becomes a free block of its own.
  for (const Row& row : {Row{0, false}, Row{4, false}, Row{24, false}, Row{28, true}, Row{100, true}}) {
    SCOPED_TRACE("need = B.size - " + std::to_string(row.needBelowBlock));
    WorkHeapInit(heap(), kPoolBytes, true);
    void* a = alloc(40);
    void* b = alloc(200);
    void* c = alloc(40);
    ASSERT_TRUE(a && b && c);
    const std::uint32_t bSize = blockSizeOf(b);
    release(b);
    EXPECT_EQ(rover(), offsetOf(b) - 12);

    // Works back from the wanted rest to the request: for 28 it asks for 212 - 28 - 12 = 172,
    // which needs a block of 184.
    void* again = alloc(bSize - row.needBelowBlock - 12);
    ASSERT_EQ(again, b) << "first fit takes the hole";
    const auto blocks = checkedBlocks();
    ASSERT_GE(blocks.size(), 3u);
    if (row.split) {
      EXPECT_EQ(blockSizeOf(again), bSize - row.needBelowBlock);
      ASSERT_EQ(blocks.size(), 4u);
      // After a split the chain is a, the reused block, the rest, and c, so the rest has index 2.
      EXPECT_FALSE(blocks[2].inUse);
      EXPECT_EQ(blocks[2].sizeBytes, static_cast<std::uint32_t>(row.needBelowBlock));
      EXPECT_EQ(rover(), blocks[2].at);
    } else {
      // The block keeps its full size, so the bytes not asked for stay with it until it is freed.
      EXPECT_EQ(blockSizeOf(again), bSize);
      EXPECT_EQ(blocks.size(), 3u);
    }
  }
}

TEST_F(WorkHeapTest, TooSmallHoleIsSkippedAndRoverStaysAtIt) {
  void* a = alloc(40);
  void* b = alloc(8);
  void* c = alloc(40);
  ASSERT_TRUE(a && b && c);
  release(b);
  const std::uint32_t hole = offsetOf(b) - 12;
  // The hole has 20 bytes and this request needs 76, so the block goes behind c. The rover stays
  // at the hole, which is still the lowest free block.
  void* d = alloc(64);
  EXPECT_GT(offsetOf(d), offsetOf(c));
  EXPECT_EQ(rover(), hole);
  checkedBlocks();
}

TEST_F(WorkHeapTest, FreeMergesNeighboursInEveryOrder) {
  // Five blocks A..E; E stays allocated so the freed run never reaches the
  // terminator. Expected free blocks listed as (first freed block, count).
  struct Row {
    std::vector<int> freeOrder;
    std::vector<std::pair<int, int>> freeRuns;
  };
  // Covers merging with the next block, with the one before, and with both at once, as when C is
  // freed between two holes. In the row that frees 1 and 3, C stays in use and keeps two separate
  // runs.
  const std::vector<Row> rows = {
      {{0, 1}, {{0, 2}}},
      {{1, 0}, {{0, 2}}},
      {{0, 2, 1}, {{0, 3}}},
      {{1, 3}, {{1, 1}, {3, 1}}},
      {{3, 1, 2}, {{1, 3}}},
      {{2, 1, 0, 3}, {{0, 4}}},
  };
  for (const Row& row : rows) {
    std::string trace = "free order";
    for (int i : row.freeOrder) trace += " " + std::to_string(i);
    SCOPED_TRACE(trace);
    WorkHeapInit(heap(), kPoolBytes, true);
    std::vector<void*> p;
    // The sizes all differ, giving blocks of 32, 52, 72, 92 and 112 bytes, so merging the wrong
    // neighbour shows in the total.
    std::vector<std::uint32_t> sizes = {20, 40, 60, 80, 100};
    for (std::uint32_t n : sizes) p.push_back(alloc(n));
    // Noted before the frees, because a merged block is no longer a link of its own in the chain.
    std::vector<std::uint32_t> at, blockBytes;
    for (void* q : p) {
      at.push_back(offsetOf(q) - 12);
      blockBytes.push_back(blockSizeOf(q));
    }
    for (int i : row.freeOrder) release(p[i]);

    std::vector<BlockInfo> freeBlocks;
    for (const BlockInfo& blk : checkedBlocks()) {
      if (!blk.inUse) freeBlocks.push_back(blk);
    }
    ASSERT_EQ(freeBlocks.size(), row.freeRuns.size());
    for (std::size_t k = 0; k < freeBlocks.size(); ++k) {
      const auto [first, count] = row.freeRuns[k];
      std::uint32_t total = 0;
      // A merged block takes over the headers of its parts as well: B, C and D give 52 + 72 + 92 =
      // 216.
      for (int i = first; i < first + count; ++i) total += blockBytes[i];
      EXPECT_EQ(freeBlocks[k].at, at[first]);
      EXPECT_EQ(freeBlocks[k].sizeBytes, total);
    }
  }
}

TEST_F(WorkHeapTest, FreeBlockBeforeTerminatorStaysSeparateAndLastFreeEmptiesHeap) {
  void* a = alloc(40);
  void* b = alloc(40);
  release(b);
  auto blocks = checkedBlocks();
  // b is kept as a free block of its own and is not swallowed by the terminator behind it.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_FALSE(blocks[1].inUse);
  EXPECT_EQ(rover(), blocks[1].at);
  release(a);  // merges with b: one free block spanning the heap
  EXPECT_EQ(rover(), 0u);
  EXPECT_TRUE(checkedBlocks().empty());
}

TEST_F(WorkHeapTest, InvalidFreesChangeNothing) {
  void* a = alloc(40);
  void* b = alloc(40);
  void* c = alloc(40);
  // Leaves a hole between a and c, so freeing b a second time meets a block that is really in the
  // chain but no longer in use.
  release(b);
  unsigned char outside[64] = {};
  struct Row {
    const char* what;
    void* payload;
  };
  // Only the exact payload address of a block in use may be freed. The terminator row computes c's
  // payload plus c's size, which is where a payload would start if the terminator were a block.
  const std::vector<Row> rows = {
      {"null", nullptr},
      {"already freed", b},
      {"inside a payload", static_cast<unsigned char*>(a) + 8},
      {"in the heap header", heap() + 4},
      {"start of the heap", heap()},
      {"at the terminator's payload", heap() + offsetOf(c) + blockSizeOf(c)},
      {"past the heap", heap() + kPoolBytes + 16},
      {"another object", outside + 32},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto before = snapshot();
    release(row.payload);
    EXPECT_TRUE(before == snapshot());
  }
  checkedBlocks();
}

TEST_F(WorkHeapTest, PayloadFromBeforeAResetIsIgnored) {
  void* a = alloc(40);
  alloc(40);
  // Without the zero fill, the old block header is still in memory at 16. The free must go by the
  // empty rover and not by those stale bytes.
  WorkHeapInit(heap(), kPoolBytes, false);
  const auto before = snapshot();
  release(a);
  EXPECT_TRUE(before == snapshot());
  EXPECT_EQ(offsetOf(alloc(8)), 28u);
}

TEST_F(WorkHeapTest, ReallocCopiesContentsAndFreesOldBlock) {
  struct Row {
    std::uint32_t from, to;
  };
  // Growing, shrinking and an equal size are all expected to move the contents to a new block.
  for (const Row& row : {Row{16, 64}, Row{64, 16}, Row{30, 30}}) {
    SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
    WorkHeapInit(heap(), kPoolBytes, true);
    auto* p = static_cast<unsigned char*>(alloc(row.from));
    // Keeps a block in use behind the first one, so the old block stays visible as a free link in
    // the chain after the move.
    void* fence = alloc(4);
    ASSERT_TRUE(p && fence);
    for (std::uint32_t i = 0; i < row.from; ++i) p[i] = static_cast<unsigned char>(i + 1);

    auto* q = static_cast<unsigned char*>(WorkHeapRealloc(heap(), kPoolBytes, p, row.to));
    ASSERT_NE(q, nullptr);
    // Only the smaller of the two sizes is copied for certain; bytes beyond that have no defined
    // value.
    for (std::uint32_t i = 0; i < std::min(row.from, row.to); ++i) {
      ASSERT_EQ(q[i], i + 1) << "byte " << i;
    }
    const auto blocks = checkedBlocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_FALSE(blocks[0].inUse) << "old block freed";
  }
}

TEST_F(WorkHeapTest, ReallocWithNullPayloadAllocates) {
  // A null payload makes this a plain allocation, so the result is the first payload of an empty
  // heap.
  void* p = WorkHeapRealloc(heap(), kPoolBytes, nullptr, 10);
  EXPECT_EQ(offsetOf(p), 28u);
  checkedBlocks();
}

TEST_F(WorkHeapTest, ReallocThatCannotGrowKeepsTheOldBlockAndItsContents) {
  auto* p = static_cast<unsigned char*>(alloc(100));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x3C, 100);
  const auto before = snapshot();

  // The request equals the whole buffer and can never fit, so null comes back and the caller still
  // owns the old block.
  EXPECT_EQ(WorkHeapRealloc(heap(), kPoolBytes, p, kPoolBytes), nullptr);
  EXPECT_TRUE(before == snapshot());
  const auto blocks = checkedBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_TRUE(blocks[0].inUse);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0x3C);

  // Still a live block: freeing it empties the heap.
  release(p);
  EXPECT_EQ(rover(), 0u);
}

TEST_F(WorkHeapTest, ReallocOfAForeignOrFreedPayloadFailsWithoutChange) {
  void* a = alloc(40);
  void* b = alloc(40);
  release(a);
  unsigned char outside[64] = {};
  // A freed payload, an address outside the heap and one inside a payload. The 8 bytes asked for
  // would fit easily, so each null is due to the address and not to lack of space.
  for (void* bad : {a, static_cast<void*>(outside + 16), static_cast<void*>(static_cast<unsigned char*>(b) + 4)}) {
    const auto before = snapshot();
    EXPECT_EQ(WorkHeapRealloc(heap(), kPoolBytes, bad, 8), nullptr);
    EXPECT_TRUE(before == snapshot());
  }
}

TEST_F(WorkHeapTest, RandomWorkloadKeepsLayoutAndContents) {
  // The fixed seed gives the same sequence in every run, so a failing step can be repeated.
  std::mt19937 rng(1234);
  std::map<void*, std::pair<std::uint32_t, unsigned char>> live;  // payload -> (size, fill)
  unsigned char tag = 1;
  for (int step = 0; step < 4000; ++step) {
    const int op = static_cast<int>(rng() % 10);
    // Half of the steps allocate, three in ten free and two in ten reallocate. With nothing live
    // the step always allocates, which also keeps the modulo below from dividing by zero.
    if (op < 5 || live.empty()) {
      // About one request in eight may be as large as 5999 bytes, the others at most 119, so holes
      // of very different sizes arise. A size of 0 can occur too.
      const std::uint32_t n = rng() % (rng() % 8 == 0 ? 6000 : 120);
      auto* p = static_cast<unsigned char*>(alloc(n));
      if (p == nullptr) continue;
      // An address that is still live must never be handed out a second time.
      ASSERT_EQ(live.count(p), 0u);
      std::memset(p, tag, n);
      live[p] = {n, tag++};
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      if (op < 8) {
        release(it->first);
        live.erase(it);
      } else {
        const std::uint32_t n = rng() % 400;
        // Copies the pair, so size and fill stay usable after the map entry is erased.
        const auto [oldSize, fill] = it->second;
        auto* q = static_cast<unsigned char*>(WorkHeapRealloc(heap(), kPoolBytes, it->first, n));
        if (q == nullptr) continue;  // old block kept, checked below with the rest
        for (std::uint32_t i = 0; i < std::min(oldSize, n); ++i) ASSERT_EQ(q[i], fill);
        live.erase(it);
        // Fills the block again, because bytes gained by growing are undefined and the later check
        // expects all n bytes to hold the fill.
        std::memset(q, fill, n);
        live[q] = {n, fill};
      }
    }
    // Checks the chain and the contents of every live block, 80 times over the 4000 steps.
    // Overlapping blocks show up here as a wrong fill byte.
    if (step % 50 == 0) {
      SCOPED_TRACE("step " + std::to_string(step));
      checkedBlocks();
      for (const auto& [p, info] : live) {
        const auto* bytes = static_cast<unsigned char*>(p);
        for (std::uint32_t i = 0; i < info.first; ++i) ASSERT_EQ(bytes[i], info.second);
      }
    }
  }
  for (const auto& [p, info] : live) release(p);
  // A rover of 0 proves that all the pieces merged back into one block, with nothing left in use.
  EXPECT_EQ(rover(), 0u);
}

}  // namespace
