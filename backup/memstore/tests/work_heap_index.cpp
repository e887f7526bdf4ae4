// The work heap answers through an index of its blocks; these tests run the
// same operations against a plain walk of the chain, written here from the
// allocator's rules, and demand the very same payload addresses and heap
// bytes at every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backup/memstore/work_heap/work_heap.h"

namespace {

// ---- the plain walk, on a heap of its own ----
class ReferenceHeap {
 public:
  explicit ReferenceHeap(std::uint32_t total) : total_(total), bytes_(total + 8) {}

  unsigned char* base() { return bytes_.data(); }

  void init(bool zeroFill) {
    if (zeroFill) std::memset(base(), 0, total_);
    const std::uint32_t header[4] = {0, total_, 0x55555555u, 0x88888888u};
    std::memcpy(base(), header, sizeof header);
  }

  // Payload offset, 0 for failure.
  std::uint32_t alloc(std::uint32_t n) {
    std::uint64_t need = ((std::uint64_t{n} + 3) / 4) * 4 + 12;
    const std::uint32_t rover = word(0);
    std::uint32_t at;
    bool last = false, split = false;
    if (rover == 0) {
      if (total_ - 28 <= need || total_ < 28) return 0;
      at = 16;
      last = true;
    } else {
      at = rover;
      for (;;) {
        if (word(at) == 0) {  // the terminator
          if (at + need + 12 >= total_) return 0;
          last = true;
          break;
        }
        if (word(at + 8) == 0 && word(at + 4) >= need) {
          if (word(at + 4) - need <= 24)
            need = word(at + 4);
          else
            split = true;
          break;
        }
        at = word(at);
      }
    }
    const auto size = static_cast<std::uint32_t>(need);
    if (last) {
      setBlock(at + size, 0, 0, 0);
    } else if (split) {
      setBlock(at + size, word(at), word(at + 4) - size, 0);
    }
    setBlock(at, at + size, size, 1);
    std::uint32_t r = rover == 0 ? 16 : rover;
    while (word(r + 8) != 0) r = word(r);
    setWord(0, r);
    return at + 12;
  }

  void free(std::uint32_t payload) {
    if (payload == 0 || word(0) == 0) return;
    if (payload < 28 || payload - 12 + 12 > total_) return;
    const std::uint32_t b = payload - 12;
    if (std::uint64_t{b} + word(b + 4) >= total_ || word(b + 8) != 1 || word(b) == 0) return;
    std::uint32_t prev = 0, at = 16;
    while (at != b) {
      if (at > b || word(at) == 0) return;
      prev = at;
      at = word(at);
    }
    std::uint32_t cur = b;
    setWord(b + 8, 0);
    if (prev != 0 && word(prev + 8) == 0) {
      setWord(prev + 4, word(prev + 4) + word(b + 4));
      setWord(prev, word(b));
      cur = prev;
    }
    const std::uint32_t next = word(cur);
    if (word(next + 8) == 0 && word(next) != 0) {
      setWord(cur + 4, word(cur + 4) + word(next + 4));
      setWord(cur, word(next));
    }
    if (cur < word(0)) setWord(0, cur);
    if (word(0) == 16 && word(word(16)) == 0) init(false);
  }

  // Keeps the old block when the new one does not fit.
  std::uint32_t realloc(std::uint32_t payload, std::uint32_t n) {
    if (payload == 0) return alloc(n);
    if (!isLive(payload)) return 0;
    const std::uint32_t oldBytes = word(payload - 12 + 4) - 12;
    const std::uint32_t moved = alloc(n);
    if (moved == 0) return 0;
    std::memmove(base() + moved, base() + payload, std::min(n, oldBytes));
    free(payload);
    return moved;
  }

 private:
  bool isLive(std::uint32_t payload) {
    if (word(0) == 0 || payload < 28 || payload >= total_) return false;
    for (std::uint32_t at = 16; word(at) != 0; at = word(at)) {
      if (at + 12 == payload) return word(at + 8) == 1;
    }
    return false;
  }
  std::uint32_t word(std::uint32_t at) {
    std::uint32_t v;
    std::memcpy(&v, base() + at, 4);
    return v;
  }
  void setWord(std::uint32_t at, std::uint32_t v) { std::memcpy(base() + at, &v, 4); }
  void setBlock(std::uint32_t at, std::uint32_t next, std::uint32_t size, std::uint32_t inUse) {
    setWord(at, next);
    setWord(at + 4, size);
    setWord(at + 8, inUse);
  }

  std::uint32_t total_;
  std::vector<unsigned char> bytes_;
};

// ---- the library's heap beside it ----
class HeapPair {
 public:
  explicit HeapPair(std::uint32_t total) : total_(total), storage_(new std::uint64_t[total / 8 + 2]), ref_(total) {
    std::memset(heap(), 0xA5, total);
    std::memset(ref_.base(), 0xA5, total);
  }

  unsigned char* heap() { return reinterpret_cast<unsigned char*>(storage_.get()); }
  std::uint32_t total() const { return total_; }

  void init(bool zeroFill) {
    if (zeroFill && zeroWrittenOnly) {
      WorkHeapInitZeroingWritten(heap(), total_);
    } else {
      WorkHeapInit(heap(), total_, zeroFill);
    }
    ref_.init(zeroFill);
  }
  std::uint32_t alloc(std::uint32_t n) {
    const std::uint32_t expected = ref_.alloc(n);
    EXPECT_EQ(offsetOf(WorkHeapAlloc(heap(), total_, n)), expected) << "alloc " << n;
    if (fillPayloads && expected != 0) {
      // What the holder of a block does: it writes all of its payload.
      std::memset(heap() + expected, 0xEE, n);
      std::memset(ref_.base() + expected, 0xEE, n);
    }
    return expected;
  }
  // A zero-filling init clears only the bytes written since the last one.
  bool zeroWrittenOnly = false;
  // Every payload is written all over when it is handed out.
  bool fillPayloads = false;
  void free(std::uint32_t payload) {
    ref_.free(payload);
    WorkHeapFree(heap(), total_, payload == 0 ? nullptr : heap() + payload);
  }
  // Frees an address that is no block at all.
  void freeForeign(void* p) { WorkHeapFree(heap(), total_, p); }
  std::uint32_t realloc(std::uint32_t payload, std::uint32_t n) {
    const std::uint32_t expected = ref_.realloc(payload, n);
    EXPECT_EQ(offsetOf(WorkHeapRealloc(heap(), total_, payload == 0 ? nullptr : heap() + payload, n)), expected)
        << "realloc " << payload << " to " << n;
    return expected;
  }
  // Writes the same bytes into both heaps, past the allocator's back.
  void overwrite(const std::vector<unsigned char>& image) {
    std::memcpy(heap(), image.data(), total_);
    std::memcpy(ref_.base(), image.data(), total_);
  }
  std::vector<unsigned char> image() { return {heap(), heap() + total_}; }
  bool same() {
    if (std::memcmp(heap(), ref_.base(), total_) == 0) return true;
    for (std::uint32_t i = 0; i < total_; ++i) {
      if (heap()[i] != ref_.base()[i]) {
        ADD_FAILURE() << "first differing byte at offset " << i << ": " << int{heap()[i]} << " against "
                      << int{ref_.base()[i]} << " from the plain walk";
        return false;
      }
    }
    return true;
  }
  std::uint32_t rover() {
    std::uint32_t v;
    std::memcpy(&v, heap(), 4);
    return v;
  }

 private:
  std::uint32_t offsetOf(const void* p) {
    return p == nullptr ? 0 : static_cast<std::uint32_t>(static_cast<const unsigned char*>(p) - heap());
  }

  std::uint32_t total_;
  std::unique_ptr<std::uint64_t[]> storage_;
  ReferenceHeap ref_;
};

// Random allocations, frees (also of freed, interior and stale addresses),
// reallocations and resets; every result and the bytes are compared.
void RunWorkload(HeapPair& pair, std::uint32_t seed, int steps, int compareEvery,
                 std::vector<std::uint32_t> live = {}) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> dead;
  auto pick = [&](std::vector<std::uint32_t>& from) {
    const std::size_t i = rng() % from.size();
    const std::uint32_t p = from[i];
    from[i] = from.back();
    from.pop_back();
    return p;
  };
  auto size = [&] {
    const std::uint32_t kind = rng() % 100;
    if (kind < 70) return static_cast<std::uint32_t>(rng() % 48);
    if (kind < 95) return static_cast<std::uint32_t>(rng() % 400);
    if (kind < 99) return static_cast<std::uint32_t>(rng() % (pair.total() / 4));
    return static_cast<std::uint32_t>(rng() % (pair.total() + 64));
  };
  for (int step = 0; step < steps; ++step) {
    const std::uint32_t op = rng() % 1000;
    if (op < 480) {
      if (const std::uint32_t p = pair.alloc(size())) live.push_back(p);
    } else if (op < 860 && !live.empty()) {
      const std::uint32_t p = pick(live);
      pair.free(p);
      dead.push_back(p);
    } else if (op < 940 && !live.empty()) {
      const std::uint32_t p = pick(live);
      const std::uint32_t q = pair.realloc(p, size());
      live.push_back(q != 0 ? q : p);
      if (q != 0) dead.push_back(p);
    } else if (op < 970 && !dead.empty()) {
      pair.free(dead[rng() % dead.size()]);  // double or stale free
    } else if (op < 985 && !live.empty()) {
      pair.free(live[rng() % live.size()] + 4 * (1 + rng() % 3));  // inside a payload
    } else if (op < 990) {
      while (!live.empty()) pair.free(pick(live));  // back to the empty heap
    } else if (op < 995) {
      for (std::uint32_t p : live) dead.push_back(p);
      live.clear();
      pair.init(rng() % 2 == 0);
    } else {
      pair.alloc(pair.total());  // never fits
    }
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "first difference at step " << step;
      return;
    }
    if (step % compareEvery == 0 && !pair.same()) {
      ADD_FAILURE() << "heap bytes differ after step " << step;
      return;
    }
  }
  EXPECT_TRUE(pair.same());
  while (!live.empty()) pair.free(pick(live));
  EXPECT_TRUE(pair.same());
  EXPECT_EQ(pair.rover(), 0u);
}

TEST(WorkHeapIndex, RandomWorkloadsMatchThePlainWalkAddressForAddressAndByteForByte) {
  struct Row {
    std::uint32_t total;
    std::uint32_t seed;
    int steps;
    int compareEvery;
  };
  // Small heaps fill up and fail often; odd sizes end inside a 256-byte
  // chunk of the index; the large one spans many chunks of its tree.
  for (const Row& row : {Row{4096, 1, 6000, 1}, Row{12345, 2, 8000, 1}, Row{16384, 3, 8000, 1},
                         Row{131072, 4, 20000, 25}, Row{262144, 5, 20000, 50}}) {
    SCOPED_TRACE("heap " + std::to_string(row.total) + " seed " + std::to_string(row.seed));
    HeapPair pair(row.total);
    pair.init(true);
    RunWorkload(pair, row.seed, row.steps, row.compareEvery);
  }
}

TEST(WorkHeapIndex, ManySmallBlocksFreedInEveryOrderMatchThePlainWalk) {
  // Long runs of small neighbours: predecessors are found across words of
  // the index and merges cross chunk boundaries.
  struct Row {
    const char* order;
    std::uint32_t seed;
  };
  for (const Row& row : {Row{"ascending", 0}, Row{"descending", 0}, Row{"shuffled", 7}, Row{"shuffled", 8}}) {
    SCOPED_TRACE(row.order + std::string(" ") + std::to_string(row.seed));
    HeapPair pair(65536);
    pair.init(true);
    std::vector<std::uint32_t> blocks;
    for (std::uint32_t i = 0; i < 2000; ++i) {
      const std::uint32_t p = pair.alloc(i % 5 == 0 ? 1 : 4 * (i % 7));
      ASSERT_NE(p, 0u);
      blocks.push_back(p);
    }
    if (std::string(row.order) == "descending") std::reverse(blocks.begin(), blocks.end());
    if (std::string(row.order) == "shuffled") std::shuffle(blocks.begin(), blocks.end(), std::mt19937(row.seed));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      pair.free(blocks[i]);
      if (i % 97 == 0) {
        // Refill some holes between the frees.
        pair.alloc(static_cast<std::uint32_t>(i % 40));
        ASSERT_TRUE(pair.same()) << "after free " << i;
      }
    }
    EXPECT_TRUE(pair.same());
  }
}

TEST(WorkHeapIndex, FirstFitBehindManyTooSmallHolesIsTheWalksBlock) {
  // The free blocks just above the rover are looked at one by one before
  // the tree is asked: the fit lies among them, just past them, far past
  // them or nowhere, with the holes in one chunk of the index or spread
  // over many.
  struct Row {
    int smallHoles;
    std::uint32_t gap;  // live bytes between two holes
    bool fitExists;
  };
  for (const Row& row : {Row{1, 8, true}, Row{2, 8, true}, Row{3, 8, true}, Row{9, 8, true}, Row{40, 8, true},
                         Row{3, 300, true}, Row{40, 300, true}, Row{2, 8, false}, Row{40, 300, false}}) {
    SCOPED_TRACE(std::to_string(row.smallHoles) + " holes, gap " + std::to_string(row.gap) +
                 (row.fitExists ? "" : ", none fits"));
    HeapPair pair(65536);
    pair.init(true);
    std::vector<std::uint32_t> holes, live;
    for (int i = 0; i < row.smallHoles; ++i) {
      holes.push_back(pair.alloc(16 + 4 * static_cast<std::uint32_t>(i % 3)));
      live.push_back(pair.alloc(row.gap));
    }
    const std::uint32_t wide = row.fitExists ? pair.alloc(200) : 0;
    live.push_back(pair.alloc(8));
    for (std::uint32_t p : holes) pair.free(p);
    if (wide != 0) pair.free(wide);
    // Too large for every small hole: taken from the wide one (split) or
    // from the end; then one that fits the first hole exactly.
    const std::uint32_t taken = pair.alloc(100);
    if (row.fitExists) {
      EXPECT_EQ(taken, wide);
    }
    for (std::uint32_t n : {100u, 16u}) live.push_back(pair.alloc(n));
    live.push_back(taken);
    ASSERT_TRUE(pair.same());
    RunWorkload(pair, 21, 400, 1, live);
  }
}

TEST(WorkHeapIndex, RepeatedRequestsPastSmallHolesFollowFreesThatOpenLowerFits) {
  // Small holes at the bottom and runs of one request size taken past them;
  // between the runs a free below the last fit opens a hole (alone or
  // merged with a neighbour) that the next request must take instead, a
  // smaller request slips into a hole the larger ones skip, or none fits
  // and the block goes to the end.
  struct Row {
    const char* opened;  // "alone", "merged", "none", "smaller"
    std::uint32_t request;
    std::uint32_t holeFill;  // live bytes between two holes
  };
  for (const Row& row : {Row{"alone", 28, 8}, Row{"merged", 28, 8}, Row{"none", 28, 8}, Row{"smaller", 28, 8},
                         Row{"alone", 60, 300}, Row{"merged", 20, 300}, Row{"none", 100, 40},
                         Row{"smaller", 44, 300}}) {
    SCOPED_TRACE(std::string(row.opened) + " request " + std::to_string(row.request) + " fill " +
                 std::to_string(row.holeFill));
    HeapPair pair(65536);
    pair.init(true);
    std::vector<std::uint32_t> holes, live, kept, fills;
    for (int i = 0; i < 30; ++i) {
      holes.push_back(pair.alloc(4));
      kept.push_back(pair.alloc(row.request));  // freed below to open a fit
      fills.push_back(pair.alloc(row.holeFill));
    }
    const std::uint32_t wide = pair.alloc(4000);
    live.push_back(pair.alloc(8));
    for (std::uint32_t p : holes) pair.free(p);
    pair.free(wide);
    for (int round = 0; round < 6; ++round) {
      for (int i = 0; i < 5; ++i) live.push_back(pair.alloc(row.request));
      const std::string opened = row.opened;
      const std::size_t k = static_cast<std::size_t>(round) * 5 + 3;
      if (opened == "alone" || opened == "merged") {
        if (opened == "merged") {
          pair.free(fills[k]);  // merges with the hole above it, then with kept[k]
          fills[k] = 0;
        }
        pair.free(kept[k]);
        kept[k] = 0;
      } else if (opened == "smaller") {
        live.push_back(pair.alloc(4));  // fits the lowest small hole
      } else {
        live.push_back(pair.alloc(8000));  // nothing fits: the end
      }
      ASSERT_TRUE(pair.same()) << "round " << round;
    }
    for (const auto* blocks : {&kept, &fills})
      for (std::uint32_t p : *blocks)
        if (p != 0) live.push_back(p);
    RunWorkload(pair, 23, 600, 1, live);
  }
}

TEST(WorkHeapIndex, FirstFitInTheEndsChunkIsFoundThroughTheTree) {
  // The heap grows into chunk c of the index (256 bytes each) just as the
  // tree must cover one chunk more; the only fit lies in that chunk, past
  // three small holes, where only the tree finds it.
  for (const std::uint32_t chunk : {1u, 2u, 4u, 8u}) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    HeapPair pair(16384);
    pair.init(true);
    std::vector<std::uint32_t> small;
    while (small.empty() || small.back() + 8 < 256 * chunk) small.push_back(pair.alloc(8));
    const std::uint32_t fit = pair.alloc(60);
    const std::uint32_t fence = pair.alloc(8);
    ASSERT_EQ((fit - 12) / 256, chunk);
    ASSERT_EQ((fence + 8) / 256, chunk) << "the end lies in the same chunk";
    for (const std::size_t i : {1, 3, 5}) pair.free(small[i]);
    pair.free(fit);
    EXPECT_EQ(pair.alloc(60), fit);
    EXPECT_TRUE(pair.same());
  }
}

TEST(WorkHeapIndex, LargeBlockBeforeAFreedOneIsItsPredecessor) {
  // The predecessor lies tens of kilobytes below: far outside the freed
  // block's own word of the index.
  HeapPair pair(131072);
  pair.init(true);
  const std::uint32_t small = pair.alloc(8);
  const std::uint32_t big = pair.alloc(100000);
  const std::uint32_t after = pair.alloc(8);
  const std::uint32_t fence = pair.alloc(8);
  ASSERT_TRUE(small && big && after && fence);
  pair.free(big);
  pair.free(after);  // merges into the big free block below it
  EXPECT_TRUE(pair.same());
  EXPECT_EQ(pair.alloc(100000 + 20), big) << "the merged block holds both";
  pair.free(small);
  EXPECT_TRUE(pair.same());
}

TEST(WorkHeapIndex, FreesOfAddressesThatAreNoBlockChangeNothing) {
  HeapPair pair(8192);
  pair.init(true);
  const std::uint32_t a = pair.alloc(40);
  pair.alloc(40);
  const auto before = pair.image();
  unsigned char elsewhere[32] = {};
  for (void* p : {static_cast<void*>(pair.heap() + a + 2), static_cast<void*>(pair.heap() + a - 4),
                  static_cast<void*>(pair.heap() + 8191), static_cast<void*>(pair.heap() + 8192 + 12),
                  static_cast<void*>(elsewhere + 16)}) {
    pair.freeForeign(p);
    EXPECT_TRUE(pair.image() == before);
  }
}

TEST(WorkHeapIndex, HeapImageWrittenBackFromOutsideIsFollowed) {
  // A caller that restores an earlier image of the heap bytes: the index
  // notices the changed rover, reads the chain again and goes on exactly
  // as the plain walk would.
  HeapPair pair(32768);
  pair.init(true);
  std::vector<std::uint32_t> blocks;
  for (int i = 0; i < 60; ++i) blocks.push_back(pair.alloc(24 + 4 * (i % 9)));
  for (int i = 0; i < 60; i += 4) pair.free(blocks[static_cast<std::size_t>(i)]);
  const auto saved = pair.image();
  const std::uint32_t savedRover = pair.rover();
  pair.alloc(24);  // fills the lowest hole exactly
  for (int i = 1; i < 60; i += 4) pair.free(blocks[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 30; ++i) pair.alloc(100);
  ASSERT_NE(pair.rover(), savedRover);

  pair.overwrite(saved);
  std::vector<std::uint32_t> live;
  for (int i = 0; i < 60; ++i) {
    if (i % 4 != 0) live.push_back(blocks[static_cast<std::size_t>(i)]);
  }
  RunWorkload(pair, 11, 3000, 1, live);
}

TEST(WorkHeapIndex, HeadersEditedBehindItWithRoverAndEndKeptAreWalkedAsTheyStand) {
  // Edits the cheap agreement test does not see (rover and terminator stay):
  // the operation that meets them gives the heap over to a fresh reading or
  // to the plain walk, which must answer for this very heap.
  struct Row {
    const char* edit;
    bool freeNext;  // else allocate
  };
  for (const Row& row : {Row{"a live block split in two", true}, Row{"a free block marked in use", false}}) {
    SCOPED_TRACE(row.edit);
    HeapPair pair(16384);
    pair.init(true);
    std::vector<std::uint32_t> blocks;
    for (int i = 0; i < 12; ++i) blocks.push_back(pair.alloc(60));
    for (const int i : {6, 8, 9}) pair.free(blocks[static_cast<std::size_t>(i)]);
    auto image = pair.image();
    auto setWord = [&](std::uint32_t at, std::uint32_t v) { std::memcpy(image.data() + at, &v, 4); };
    if (row.freeNext) {
      // Block 3 (72 bytes) becomes two of 36; block 4's predecessor is then
      // one the index never saw.
      const std::uint32_t at = blocks[3] - 12;
      setWord(at, at + 36);
      setWord(at + 4, 36);
      setWord(at + 36, at + 72);
      setWord(at + 40, 36);
      setWord(at + 44, 1);
    } else {
      // The free block of 144 bytes above the rover, the first fit the
      // index knows for 100 bytes, marked in use.
      ASSERT_EQ(pair.rover(), blocks[6] - 12);
      setWord(blocks[8] - 12 + 8, 1);
    }
    pair.overwrite(image);
    if (row.freeNext) {
      pair.free(blocks[4]);
    } else {
      pair.alloc(100);
    }
    EXPECT_TRUE(pair.same());
    pair.alloc(8);
    pair.free(blocks[10]);
    EXPECT_TRUE(pair.same());
  }
}

TEST(WorkHeapIndex, FreesBesideHeadersEditedBehindItFollowTheChainAsItStands) {
  // A free checks the freed block's predecessor and the block after it
  // against the index before it writes. Twelve blocks of 72 bytes from
  // offset 16: blocks 0-3 start in the index's first 256-byte word, block 4
  // is the first to start in the second, so its predecessor is looked up in
  // an earlier word. Each edit keeps the rover and the terminator.
  enum class Edit { kSplitUpperFree, kSplitUpperInUse, kTerminatorHeader };
  struct Row {
    const char* what;
    Edit edit;
    int edited;
    int freed;
    bool freeUpperHalf;  // then frees the half the index never saw
  };
  for (const Row& row : {Row{"predecessor in the same word split, its upper half free", Edit::kSplitUpperFree, 1, 2, false},
                         Row{"predecessor in an earlier word split, its upper half free", Edit::kSplitUpperFree, 3, 4, false},
                         Row{"freed block split, its upper half in use", Edit::kSplitUpperInUse, 6, 6, true},
                         Row{"block after the freed one a terminator's header", Edit::kTerminatorHeader, 7, 6, false}}) {
    SCOPED_TRACE(row.what);
    HeapPair pair(16384);
    pair.init(true);
    std::vector<std::uint32_t> blocks;
    for (int i = 0; i < 12; ++i) blocks.push_back(pair.alloc(60));
    ASSERT_EQ(blocks[4] - 12, 304u);
    auto image = pair.image();
    auto setWord = [&](std::uint32_t at, std::uint32_t v) { std::memcpy(image.data() + at, &v, 4); };
    const std::uint32_t at = blocks[static_cast<std::size_t>(row.edited)] - 12;
    if (row.edit == Edit::kTerminatorHeader) {
      setWord(at, 0);
      setWord(at + 4, 0);
      setWord(at + 8, 0);
    } else {
      setWord(at, at + 36);
      setWord(at + 4, 36);
      setWord(at + 36, at + 72);
      setWord(at + 40, 36);
      setWord(at + 44, row.edit == Edit::kSplitUpperFree ? 0 : 1);
    }
    pair.overwrite(image);
    pair.free(blocks[static_cast<std::size_t>(row.freed)]);
    EXPECT_TRUE(pair.same());
    if (row.freeUpperHalf) {
      pair.free(at + 36 + 12);
      EXPECT_TRUE(pair.same());
    }
    pair.alloc(8);
    pair.free(blocks[10]);
    EXPECT_TRUE(pair.same());
  }
}

// Forty blocks of 32 bytes with the 11th and 21st freed; the heap's image
// with its rover set to the 21st, past the lowest hole, as an outside
// writer might leave it.
std::vector<unsigned char> ImageWithTheRoverPastAHole(HeapPair& pair, std::vector<std::uint32_t>* blocks) {
  for (int i = 0; i < 40; ++i) blocks->push_back(pair.alloc(32));
  pair.free((*blocks)[10]);
  pair.free((*blocks)[20]);
  auto image = pair.image();
  const std::uint32_t rover = (*blocks)[20] - 12;
  std::memcpy(image.data(), &rover, 4);
  return image;
}

TEST(WorkHeapIndex, RoverWrittenFromOutsideIsWalkedFromAsItStands) {
  // A rover set past the lowest free block from outside: the plain walk
  // then starts there and does not see the hole below until a free moves
  // the rover down. The index cannot stand for such a heap; the library
  // must still answer as the walk does.
  HeapPair pair(16384);
  pair.init(true);
  std::vector<std::uint32_t> blocks;
  auto image = ImageWithTheRoverPastAHole(pair, &blocks);
  const std::uint32_t rover = blocks[20] - 12;
  // Meanwhile the heap moved on to another rover.
  pair.alloc(32);
  pair.alloc(32);
  ASSERT_NE(pair.rover(), rover);
  pair.overwrite(image);
  for (int i = 0; i < 40; ++i) pair.alloc(static_cast<std::uint32_t>(8 + i));
  for (int i = 0; i < 40; i += 3) pair.free(blocks[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(pair.same());
  // A fresh set-up brings the index back.
  pair.init(false);
  RunWorkload(pair, 12, 2000, 1);
}

TEST(WorkHeapIndex, ClearingOnlyTheWrittenBytesLeavesWhatAFullZeroFillLeaves) {
  // Workloads whose holders write every payload, with plain and zero-filling
  // resets among them: the heap's bytes stay those of the plain walk, whose
  // zero fill clears everything.
  for (std::uint32_t seed = 21; seed < 27; ++seed) {
    HeapPair pair(32768);
    pair.zeroWrittenOnly = true;
    pair.fillPayloads = true;
    pair.init(true);
    RunWorkload(pair, seed, 4000, 1);
    pair.init(true);
    EXPECT_TRUE(pair.same()) << "seed " << seed;
  }
}

TEST(WorkHeapIndex, ClearingOnlyTheWrittenBytesClearsAllAfterWritesBehindTheIndex) {
  // The rover written from outside sends the heap to the plain walk, which
  // writes where the index cannot follow; and bytes restored from outside
  // were never seen at all. Either way the next zero fill clears the whole
  // heap.
  HeapPair pair(16384);
  pair.zeroWrittenOnly = true;
  pair.fillPayloads = true;
  pair.init(true);
  std::vector<std::uint32_t> blocks;
  pair.overwrite(ImageWithTheRoverPastAHole(pair, &blocks));
  for (int i = 0; i < 60; ++i) pair.alloc(static_cast<std::uint32_t>(100 + i));
  pair.init(false);
  pair.init(true);
  EXPECT_TRUE(pair.same());

  pair.alloc(40);
  std::vector<unsigned char> written(pair.total(), 0x3C);
  pair.overwrite(written);
  pair.init(true);
  EXPECT_TRUE(pair.same());
}

TEST(WorkHeapIndex, SeveralHeapsKeepTheirOwnIndexes) {
  // More heaps than indexes are kept: the oldest lose theirs and carry on
  // through the plain walk, the recent ones through their index.
  std::vector<std::unique_ptr<HeapPair>> pairs;
  for (int i = 0; i < 12; ++i) {
    pairs.push_back(std::make_unique<HeapPair>(8192 + 1024 * static_cast<std::uint32_t>(i)));
    pairs.back()->init(true);
  }
  std::mt19937 rng(5);
  std::vector<std::vector<std::uint32_t>> live(pairs.size());
  for (int step = 0; step < 6000; ++step) {
    const std::size_t h = rng() % pairs.size();
    if (rng() % 2 == 0 || live[h].empty()) {
      if (const std::uint32_t p = pairs[h]->alloc(rng() % 200)) live[h].push_back(p);
    } else {
      const std::size_t i = rng() % live[h].size();
      pairs[h]->free(live[h][i]);
      live[h].erase(live[h].begin() + static_cast<std::ptrdiff_t>(i));
    }
    ASSERT_FALSE(::testing::Test::HasFailure()) << "step " << step;
  }
  for (auto& pair : pairs) EXPECT_TRUE(pair->same());
}

}  // namespace
