#pragma once
// A shadow of one work heap's block chain, kept in memory of its own beside
// the heap, so that an allocation finds its first fit and a free finds its
// predecessor without walking the chain. The heap's bytes stay exactly what
// the plain walk produces; the index only answers the same questions faster:
//   - a bitmap of block starts (one bit per 4-byte granule) with a summary
//     bit per non-empty word, for the predecessor of a freed block;
//   - a bitmap of free block starts, with a summary bit per non-empty word
//     for the lowest free block above a given one, and a max-tree over
//     256-byte chunks
//     holding a bound on the largest free block starting in each chunk, for
//     the lowest free block of at least a given size, asked when neither the
//     rover nor the two free blocks just above it fit. A bound only rises
//     with a new free block; a search that meets a chunk whose bound is too
//     high makes it exact, so taking blocks costs no rescans.
// Block sizes are read from the headers in the heap, never copied.
//
// Every operation checks the headers it relies on; when they disagree with
// the index (the heap was written behind its back) the operation changes
// nothing and reports it, and the caller falls back to the plain walk.
// Not thread-safe; the caller serialises.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace memstore {

// Counts a free the heap ignores (see WorkHeapIgnoredFrees); returns true,
// release's answer for it.
[[gnu::cold]] bool NoteIgnoredFree();
std::uint64_t IgnoredFreeCount();

class WorkHeapIndex {
 public:
  // Largest heap that gets an index; bigger heaps use the plain walk.
  static constexpr std::uint64_t kMaxHeapBytes = std::uint64_t{1} << 26;

  WorkHeapIndex(unsigned char* base, std::uint32_t totalBytes);

  unsigned char* base() const { return base_; }
  std::uint32_t totalBytes() const { return total_; }

  // Back to the empty heap (rover 0, no blocks). The reach is kept.
  void clear();
  // End of the bytes the heap's functions may have written since the heap
  // was last zeroed (see markZeroed); the whole heap when that is unknown.
  std::uint32_t reach() const { return reach_; }
  // The heap's bytes were all zeroed and then its empty header written.
  void markZeroed() { reach_ = kFirstBlock; }
  // Writes the index did not see may have happened.
  void forgetReach() { reach_ = total_; }
  // Reads the chain out of the heap; false (index unusable) when the chain
  // is not well formed or the rover is not its lowest free block.
  bool rebuild();
  // Cheap test that the heap's header still agrees with the index.
  bool agreesWithHeap() const {
    std::uint32_t rover;
    std::memcpy(&rover, base_, sizeof rover);  // the header's first word
    if (rover != rover_) return false;
    return rover_ == 0 || read(terminator_).next == 0;
  }

  // The allocation and free of the plain walk. consistent is false, with
  // nothing written, when the heap disagrees with the index. Returned in
  // registers: these two are the engine's busiest calls.
  struct Taken {
    void* payload;
    bool consistent;
  };
  Taken alloc(std::uint32_t n);
  bool release(void* payload);  // false: disagrees, nothing written

  // alloc in two steps, for a caller that ends each way with a call of its
  // own: the checks, which write nothing, and then the writes.
  enum class AllocWay {
    kElsewhere,   // allocElsewhereFor(n) searches past the rover
    kEmpty,       // appendToEmpty(need): the first block of the empty heap
    kDisagrees,   // the heap disagrees with the index
    kNoRoom,      // nothing fits: no block
    kAtEnd,       // appendAtRover(at, need): the rover is the terminator
    kRoverWhole,  // takeRoverWhole(at): the rover's block, whole
    kRoverSplit,  // splitRover(at, need): the rover's block, split
  };
  struct AllocStep {
    AllocWay way;
    std::uint32_t at, need;
  };
  AllocStep planAlloc(std::uint32_t n) const;
  // The endings of a planned allocation; each returns the payload.
  [[gnu::noinline]] void* appendAtRover(std::uint32_t at, std::uint32_t need);
  [[gnu::noinline]] void* appendToEmpty(std::uint32_t need);
  [[gnu::noinline]] void* takeRoverWhole(std::uint32_t at);
  [[gnu::noinline]] void* splitRover(std::uint32_t at, std::uint32_t need);
  Taken allocElsewhereFor(std::uint32_t n) { return allocElsewhere(needFor(n)); }

  // release in two steps, for a caller that ends each way with a call of
  // its own: the checks, which write nothing, and then the writes.
  enum class FreeWay {
    kIgnored,    // no live block: the heap ignores the free
    kDisagrees,  // the heap disagrees with the index
    // A live block whose predecessor starts in an earlier word of the index
    // (a longer look-up): releaseFar(at, following) ends it.
    kFar,
    // A live block: finishRelease(step) ends it, by which neighbours of the
    // block at are free (prev, its predecessor or 0 for the first block;
    // following, the next block or the terminator, which stays apart).
    kAlone,
    kIntoNext,
    kIntoPrevious,
    kBetween,
  };
  struct FreeStep {
    FreeWay way;
    std::uint32_t prev, at, following;
  };
  FreeStep planRelease(const void* payload) const;
  // Ends a free planned kFar once its predecessor agrees: false when it
  // does not, nothing written.
  [[gnu::noinline]] bool releaseFar(std::uint32_t at, std::uint32_t following);
  // Ends a free planned one of the four ways of merging; true.
  bool finishRelease(const FreeStep& step) {
    switch (step.way) {
      case FreeWay::kAlone:
        return releaseAlone(step.at, step.following);
      case FreeWay::kIntoNext:
        return releaseIntoNext(step.at, step.following);
      case FreeWay::kIntoPrevious:
        return releaseIntoPrevious(step.prev, step.at, step.following);
      default:
        return releaseBetween(step.prev, step.at, step.following);
    }
  }
  // Offset of the live block of this payload, or 0 when it is not one.
  std::uint32_t liveBlock(const void* payload) const;

 private:
  static constexpr std::uint32_t kFirstBlock = 16;  // the heap's header before it
  static constexpr std::uint32_t kBlockHeader = 12;
  // A remainder this small is not worth a free block of its own.
  static constexpr std::uint64_t kSplitSlackBytes = 24;
  static constexpr std::uint32_t kNotFound = 0;
  // Bytes of the block for an n-byte payload.
  static constexpr std::uint64_t needFor(std::uint32_t n) {
    return ((std::uint64_t{n} + 3) & ~std::uint64_t{3}) + kBlockHeader;
  }
  // One bit per 4-byte granule, 64 granules (256 bytes) per word and chunk.
  static constexpr std::uint32_t wordOf(std::uint32_t at) { return at >> 8; }
  static constexpr std::uint64_t bitOf(std::uint32_t at) { return std::uint64_t{1} << ((at >> 2) & 63); }
  static constexpr std::uint32_t offsetOf(std::uint32_t word, int bit) {
    return ((word << 6) + static_cast<std::uint32_t>(bit)) << 2;
  }

  struct Header {
    std::uint32_t next, size, inUse;
  };
  // Word by word: a header is often read right after its words were
  // written one by one, and a wider load would wait for them.
  // The busy paths pass a local copy of base_: after a write through the
  // heap's bytes the member would have to be loaded again.
  static Header readAt(const unsigned char* base, std::uint32_t at) {
    Header h;
    std::memcpy(&h.next, base + at, 4);
    std::memcpy(&h.size, base + at + 4, 4);
    std::memcpy(&h.inUse, base + at + 8, 4);
    return h;
  }
  static void writeAt(unsigned char* base, std::uint32_t at, const Header& h) {
    std::memcpy(base + at, &h.next, 4);
    std::memcpy(base + at + 4, &h.size, 4);
    std::memcpy(base + at + 8, &h.inUse, 4);
  }
  Header read(std::uint32_t at) const { return readAt(base_, at); }
  void write(std::uint32_t at, const Header& h) const { writeAt(base_, at, h); }
  void writeRover(std::uint32_t rover);
  // Takes the free block at (header whole) for need bytes.
  Taken take(std::uint32_t at, Header whole, std::uint64_t need, bool atRover);
  // take's two ways once its checks passed; the payload.
  void* takeWhole(std::uint32_t at, bool atRover);
  void* takeSplit(std::uint32_t at, Header whole, std::uint32_t needBytes, bool atRover);
  // The index's side of a split whose rest starts in the next word: out of
  // line, so that the common split needs no stack frame.
  [[gnu::noinline]] void* splitAcrossWords(std::uint32_t at, std::uint32_t after, std::uint32_t rest, bool atRover);
  // The allocation when the rover is not the first fit.
  Taken allocElsewhere(std::uint64_t need);
  // The rover's block was taken whole: the next free block, or the terminator.
  void roverPastTaken(std::uint32_t at);
  // Allocation from the terminator: the block at becomes the last one.
  Taken allocAtEnd(std::uint32_t at, std::uint64_t need, bool wasEmpty);
  // Its writes once its checks passed; the payload.
  void* appendBlock(std::uint32_t at, std::uint32_t needBytes, bool wasEmpty);
  // coverTerminator, out of line so that appendBlock needs no stack frame.
  [[gnu::noinline]] void* coverTerminatorGiving(void* payload);
  // After the last live block was freed.
  void backToEmpty();
  // The endings of finishRelease, each small enough to keep its values in
  // registers; true.
  [[gnu::noinline]] bool releaseAlone(std::uint32_t at, std::uint32_t following);
  [[gnu::noinline]] bool releaseIntoNext(std::uint32_t at, std::uint32_t following);
  [[gnu::noinline]] bool releaseIntoPrevious(std::uint32_t prev, std::uint32_t at, std::uint32_t following);
  [[gnu::noinline]] bool releaseBetween(std::uint32_t prev, std::uint32_t at, std::uint32_t following);
  // The merged free block at (size bytes, up to next) is in the heap and the
  // index's bits: its chunk's bound, the small holes' mark and the rover.
  bool settleFreed(std::uint32_t at, std::uint32_t size, std::uint32_t next);  // true
  void forgetSmallHoles() {
    smallBelow_ = 0;
    smallUnder_ = ~std::uint64_t{0};
  }

  void setStart(std::uint32_t at);
  void clearStart(std::uint32_t at);
  bool isStart(std::uint32_t at) const;
  // The nearest block start in a word below w: 0 when none.
  std::uint32_t previousStartBelowWord(std::uint32_t w) const;
  void setFree(std::uint32_t at);
  void clearFree(std::uint32_t at);
  bool isFree(std::uint32_t at) const;
  // The chunk's largest free block, read again from the headers. A free
  // block leaving a chunk or shrinking leaves its bound as it is.
  void refreshChunk(std::uint32_t chunk);
  // A free block of this size appeared (or grew to it) in the chunk.
  void raiseChunk(std::uint32_t chunk, std::uint32_t size);
  // The lowest free block above at: 0 when none.
  std::uint32_t nextFreeAfter(std::uint32_t at);
  // Lowest free block whose size is at least need: 0 none.
  std::uint32_t firstFit(std::uint64_t need);
  // The same, knowing that no free block up to at fits.
  std::uint32_t firstFitAbove(std::uint32_t at, std::uint64_t need);
  std::uint32_t lowestFree();  // 0 when none
  // The lowest free block in word w or above: 0 when none.
  std::uint32_t firstFreeFromWord(std::uint32_t w);
  // Only the chunks below the terminator can hold blocks, so the tree is
  // used from the ancestor of chunk 0 that covers them: its root.
  std::uint32_t root() const { return leaves_ >> height_; }
  // Raises the root until it covers the terminator's chunk.
  void coverTerminator();

  unsigned char* base_;
  std::uint32_t total_;
  std::uint32_t words_;   // 64-granule words of each bitmap, one per chunk
  std::uint32_t leaves_;  // leaves of the max-tree, a power of two
  std::vector<std::uint64_t> starts_;
  std::vector<std::uint64_t> startWords_;  // bit per non-empty word of starts_
  std::vector<std::uint64_t> free_;
  std::vector<std::uint64_t> freeWords_;  // bit per non-empty word of free_
  std::vector<std::uint32_t> tree_;  // heap order, root at 1
  std::uint32_t rover_ = 0;       // as in the heap: 0 while empty
  std::uint32_t terminator_ = 0;  // 0 while empty
  std::uint32_t height_ = 0;      // of the root above the leaves
  bool touched_ = false;          // any bit set since the last clear
  // Every free block starting below smallBelow_ is smaller than
  // smallUnder_: where the last first fit past the rover ended. A request
  // at least that large finds its first fit at smallBelow_ or above, so
  // the small holes under it need no search again. Takes only shrink free
  // blocks; a release that makes a large enough one below lowers it.
  std::uint32_t smallBelow_ = 0;
  std::uint64_t smallUnder_ = ~std::uint64_t{0};
  std::uint32_t reach_;           // see reach(); only the terminator's move up raises it
};


// The busy paths, here so that the heap's entry points take them without a
// call of their own.
// The busy paths below copy the index's arrays and bounds into locals first:
// every header write goes through bytes of the heap, which the compiler must
// assume could change any member, so members read after a write would be
// loaded again each time.

inline WorkHeapIndex::AllocStep WorkHeapIndex::planAlloc(std::uint32_t n) const {
  const std::uint64_t need = needFor(n);
  const std::uint32_t rover = rover_;
  if (rover == 0) {
    if (std::uint64_t{total_} <= need + kFirstBlock + kBlockHeader) return {AllocWay::kNoRoom, 0, 0};
    return {AllocWay::kEmpty, kFirstBlock, static_cast<std::uint32_t>(need)};
  }
  const Header whole = read(rover);
  if (rover == terminator_) {
    // Nothing free below the terminator: the block goes at the end.
    if (whole.next != 0) return {AllocWay::kDisagrees, 0, 0};
    if (rover + need + kBlockHeader >= total_) return {AllocWay::kNoRoom, 0, 0};
    return {AllocWay::kAtEnd, rover, static_cast<std::uint32_t>(need)};
  }
  // The rover is the lowest free block: when it fits it is the first fit.
  if (whole.inUse != 0 || whole.size < need) return {AllocWay::kElsewhere, 0, 0};
  if (std::uint64_t{rover} + whole.size != whole.next || whole.next > terminator_ || !isFree(rover)) {
    return {AllocWay::kDisagrees, 0, 0};
  }
  const AllocWay way = whole.size - need <= kSplitSlackBytes ? AllocWay::kRoverWhole : AllocWay::kRoverSplit;
  return {way, rover, static_cast<std::uint32_t>(need)};
}

inline WorkHeapIndex::Taken WorkHeapIndex::alloc(std::uint32_t n) {
  const AllocStep step = planAlloc(n);
  switch (step.way) {
    case AllocWay::kElsewhere:
      return allocElsewhereFor(n);
    case AllocWay::kDisagrees:
      return {nullptr, false};
    case AllocWay::kNoRoom:
      return {nullptr, true};
    case AllocWay::kEmpty:
      return {appendToEmpty(step.need), true};
    case AllocWay::kAtEnd:
      return {appendAtRover(step.at, step.need), true};
    case AllocWay::kRoverWhole:
      return {takeRoverWhole(step.at), true};
    default:
      return {splitRover(step.at, step.need), true};
  }
}

inline WorkHeapIndex::Taken WorkHeapIndex::take(std::uint32_t at, Header whole, std::uint64_t need,
                                                bool atRover) {
  if (std::uint64_t{at} + whole.size != whole.next || whole.next > terminator_ || !isFree(at)) {
    return {nullptr, false};
  }
  if (whole.size - need <= kSplitSlackBytes) return {takeWhole(at, atRover), true};
  return {takeSplit(at, whole, static_cast<std::uint32_t>(need), atRover), true};
}

inline void* WorkHeapIndex::takeWhole(std::uint32_t at, bool atRover) {
  // Only its in-use word changes.
  unsigned char* const base = base_;
  const std::uint32_t inUse = 1;
  std::memcpy(base + at + 8, &inUse, 4);
  std::uint64_t* const freeBits = free_.data();
  const std::uint32_t w = wordOf(at);
  freeBits[w] &= ~bitOf(at);
  if (freeBits[w] == 0) freeWords_[w >> 6] &= ~(std::uint64_t{1} << (w & 63));
  // The rover moves only when its own block was taken; nothing free lies
  // below the block taken.
  if (atRover) roverPastTaken(at);
  return base + at + kBlockHeader;
}

inline void* WorkHeapIndex::takeSplit(std::uint32_t at, Header whole, std::uint32_t needBytes, bool atRover) {
  unsigned char* const base = base_;
  const std::uint32_t after = at + needBytes;
  const std::uint32_t rest = whole.size - needBytes;
  writeAt(base, after, Header{whole.next, rest, 0});
  writeAt(base, at, Header{after, needBytes, 1});
  const std::uint32_t w = wordOf(at);
  if (wordOf(after) != w) return splitAcrossWords(at, after, rest, atRover);
  // The word keeps a free block; the chunk's bound, at least the whole
  // block's size, covers the smaller rest.
  const std::uint64_t bitAfter = bitOf(after);
  starts_.data()[w] |= bitAfter;
  std::uint64_t* const freeBits = free_.data();
  freeBits[w] = (freeBits[w] & ~bitOf(at)) | bitAfter;
  if (atRover) writeRover(after);
  return base + at + kBlockHeader;
}

inline WorkHeapIndex::FreeStep WorkHeapIndex::planRelease(const void* payload) const {
  const unsigned char* const base = base_;
  const std::uint32_t terminator = terminator_;  // 0 while the heap is empty
  // The checks of liveBlock, on locals: below the terminator lie only the
  // heap's own bytes.
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(payload) - reinterpret_cast<std::uintptr_t>(base);
  if (offset < kFirstBlock + kBlockHeader || offset - kBlockHeader >= terminator || offset % 4 != 0)
    return {FreeWay::kIgnored, 0, 0, 0};
  const std::uint32_t at = static_cast<std::uint32_t>(offset) - kBlockHeader;
  const std::uint64_t* const starts = starts_.data();
  const std::uint64_t bit = bitOf(at);
  const std::uint64_t startsHere = starts[wordOf(at)];
  if ((startsHere & bit) == 0) return {FreeWay::kIgnored, 0, 0, 0};
  // Block starts below it in its word of the index.
  const std::uint64_t below = startsHere & (bit - 1);
  std::uint32_t word;
  std::memcpy(&word, base + at + 8, 4);
  if (word != 1) return {FreeWay::kIgnored, 0, 0, 0};
  // Everything relied on below, checked before the first write. A block
  // that reaches past the terminator is no live block (ignored), unless
  // its header is one the index does not know.
  std::uint32_t following;
  std::memcpy(&following, base + at, 4);
  std::memcpy(&word, base + at + 4, 4);
  if (following != std::uint64_t{at} + word || following > terminator) {
    const bool ignored = following == 0 || std::uint64_t{at} + word >= total_;
    return {ignored ? FreeWay::kIgnored : FreeWay::kDisagrees, 0, 0, 0};
  }
  // The following block and the predecessor must be what the headers say
  // before anything is written; which of them are free picks the ending.
  bool nextFree = false;
  if (following != terminator) {
    if ((starts[wordOf(following)] & bitOf(following)) == 0) return {FreeWay::kDisagrees, 0, 0, 0};
    std::memcpy(&word, base + following, 4);
    if (word == 0) return {FreeWay::kDisagrees, 0, 0, 0};
    std::memcpy(&word, base + following + 8, 4);
    nextFree = word == 0;
  }
  if (below == 0) {
    if (at != kFirstBlock) return {FreeWay::kFar, 0, at, following};
    return {nextFree ? FreeWay::kIntoNext : FreeWay::kAlone, 0, at, following};
  }
  const std::uint32_t prev = (at & ~std::uint32_t{255}) + (static_cast<std::uint32_t>(63 - std::countl_zero(below)) << 2);
  std::memcpy(&word, base + prev, 4);
  if (word != at) return {FreeWay::kDisagrees, 0, 0, 0};
  std::memcpy(&word, base + prev + 8, 4);
  if (word == 0) return {nextFree ? FreeWay::kBetween : FreeWay::kIntoPrevious, prev, at, following};
  return {nextFree ? FreeWay::kIntoNext : FreeWay::kAlone, prev, at, following};
}

inline bool WorkHeapIndex::release(void* payload) {
  const FreeStep step = planRelease(payload);
  switch (step.way) {
    case FreeWay::kIgnored:
      return NoteIgnoredFree();
    case FreeWay::kDisagrees:
      return false;
    case FreeWay::kFar:
      return releaseFar(step.at, step.following);
    default:
      return finishRelease(step);
  }
}

inline void WorkHeapIndex::writeRover(std::uint32_t rover) {
  rover_ = rover;
  std::memcpy(base_, &rover, sizeof rover);  // the header's first word
}

inline bool WorkHeapIndex::isStart(std::uint32_t at) const { return (starts_[wordOf(at)] & bitOf(at)) != 0; }

inline bool WorkHeapIndex::isFree(std::uint32_t at) const { return (free_[wordOf(at)] & bitOf(at)) != 0; }


inline std::uint32_t WorkHeapIndex::previousStartBelowWord(std::uint32_t w) const {
  // The nearest non-empty word below, through the summary bits.
  std::uint32_t s = w >> 6;
  std::uint64_t summary = startWords_[s] & ((std::uint64_t{1} << (w & 63)) - 1);
  while (summary == 0) {
    if (s == 0) return 0;
    summary = startWords_[--s];
  }
  w = (s << 6) + static_cast<std::uint32_t>(63 - std::countl_zero(summary));
  return offsetOf(w, 63 - std::countl_zero(starts_[w]));
}

inline void WorkHeapIndex::raiseChunk(std::uint32_t chunk, std::uint32_t size) {
  std::uint32_t* const tree = tree_.data();
  std::uint32_t i = leaves_ + chunk;
  if (tree[i] >= size) return;  // mostly: the bound covers it already
  const std::uint32_t top = root();
  do {
    tree[i] = size;
    if (i == top) break;
    i >>= 1;
  } while (tree[i] < size);
}

}  // namespace memstore
