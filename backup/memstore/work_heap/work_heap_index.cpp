#include "backup/memstore/work_heap/work_heap_index.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "backup/memstore/work_heap/work_heap.h"

namespace memstore {

// agreesWithHeap reads the rover as the header's first word.
static_assert(offsetof(WorkHeapHeader, rover) == 0);

namespace {

constexpr std::uint32_t kFirstBlock = kWorkHeapHeaderBytes;
constexpr std::uint32_t kBlockHeader = kWorkHeapBlockHeaderBytes;
constexpr std::uint64_t kSplitSlackBytes = 24;
constexpr std::uint32_t kNotFound = 0;

// One bit per 4-byte granule, 64 granules (256 bytes) per word and chunk.
constexpr std::uint32_t granule(std::uint32_t at) { return at >> 2; }
constexpr std::uint32_t wordOf(std::uint32_t at) { return granule(at) >> 6; }
constexpr std::uint64_t bitOf(std::uint32_t at) { return std::uint64_t{1} << (granule(at) & 63); }
constexpr std::uint32_t offsetOf(std::uint32_t word, int bit) {
  return ((word << 6) + static_cast<std::uint32_t>(bit)) << 2;
}

}  // namespace

WorkHeapIndex::WorkHeapIndex(unsigned char* base, std::uint32_t totalBytes) : base_(base), total_(totalBytes) {
  const std::uint32_t granules = static_cast<std::uint32_t>((std::uint64_t{totalBytes} + 3) / 4);
  words_ = (granules + 63) / 64;
  if (words_ == 0) words_ = 1;
  leaves_ = std::bit_ceil(words_);
  starts_.assign(words_, 0);
  startWords_.assign((words_ + 63) / 64, 0);
  free_.assign(words_, 0);
  freeWords_.assign((words_ + 63) / 64, 0);
  tree_.assign(2 * std::size_t{leaves_}, 0);
}

inline void WorkHeapIndex::writeRover(std::uint32_t rover) {
  rover_ = rover;
  std::memcpy(base_ + offsetof(WorkHeapHeader, rover), &rover, sizeof rover);
}

void WorkHeapIndex::clear() {
  if (touched_) {
    std::fill(starts_.begin(), starts_.end(), 0);
    std::fill(startWords_.begin(), startWords_.end(), 0);
    std::fill(free_.begin(), free_.end(), 0);
    std::fill(freeWords_.begin(), freeWords_.end(), 0);
    std::fill(tree_.begin(), tree_.end(), 0);
  }
  rover_ = 0;
  terminator_ = 0;
  height_ = 0;
  touched_ = false;
}

inline void WorkHeapIndex::setStart(std::uint32_t at) {
  const std::uint32_t w = wordOf(at);
  starts_[w] |= bitOf(at);
  startWords_[w >> 6] |= std::uint64_t{1} << (w & 63);
  touched_ = true;
}

inline void WorkHeapIndex::clearStart(std::uint32_t at) {
  const std::uint32_t w = wordOf(at);
  starts_[w] &= ~bitOf(at);
  if (starts_[w] == 0) startWords_[w >> 6] &= ~(std::uint64_t{1} << (w & 63));
}

inline bool WorkHeapIndex::isStart(std::uint32_t at) const { return (starts_[wordOf(at)] & bitOf(at)) != 0; }

inline bool WorkHeapIndex::isFree(std::uint32_t at) const { return (free_[wordOf(at)] & bitOf(at)) != 0; }

std::uint32_t WorkHeapIndex::previousStartBelowWord(std::uint32_t w) const {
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

inline void WorkHeapIndex::setFree(std::uint32_t at) {
  const std::uint32_t w = wordOf(at);
  free_[w] |= bitOf(at);
  freeWords_[w >> 6] |= std::uint64_t{1} << (w & 63);
  touched_ = true;
}

inline void WorkHeapIndex::clearFree(std::uint32_t at) {
  const std::uint32_t w = wordOf(at);
  free_[w] &= ~bitOf(at);
  if (free_[w] == 0) freeWords_[w >> 6] &= ~(std::uint64_t{1} << (w & 63));
}

void WorkHeapIndex::refreshChunk(std::uint32_t chunk) {
  std::uint32_t largest = 0;
  for (std::uint64_t bits = free_[chunk]; bits != 0; bits &= bits - 1) {
    largest = std::max(largest, read(offsetOf(chunk, std::countr_zero(bits))).size);
  }
  std::uint32_t i = leaves_ + chunk;
  if (tree_[i] == largest) return;
  tree_[i] = largest;
  const std::uint32_t top = root();
  while (i != top) {
    i >>= 1;
    const std::uint32_t v = std::max(tree_[2 * i], tree_[2 * i + 1]);
    if (tree_[i] == v) break;
    tree_[i] = v;
  }
}

void WorkHeapIndex::coverTerminator() {
  // Nodes above the root were not kept up to date; their right halves hold
  // no free block, so each is its children's maximum again.
  while ((std::uint32_t{1} << height_) <= wordOf(terminator_)) {
    ++height_;
    const std::uint32_t i = root();
    tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
  }
}

inline void WorkHeapIndex::raiseChunk(std::uint32_t chunk, std::uint32_t size) {
  const std::uint32_t top = root();
  for (std::uint32_t i = leaves_ + chunk; tree_[i] < size; i >>= 1) {
    tree_[i] = size;
    if (i == top) break;
  }
}

std::uint32_t WorkHeapIndex::nextFreeAfter(std::uint32_t at) {
  std::uint32_t w = wordOf(at);
  const std::uint64_t bits = free_[w] & ~(bitOf(at) | (bitOf(at) - 1));
  if (bits != 0) return offsetOf(w, std::countr_zero(bits));
  return firstFreeFromWord(w + 1);
}

std::uint32_t WorkHeapIndex::firstFreeFromWord(std::uint32_t w) {
  // The nearest non-empty word at or above w, through the summary bits.
  std::uint32_t s = w >> 6;
  if (s >= freeWords_.size()) return 0;
  std::uint64_t summary = freeWords_[s] & ~((std::uint64_t{1} << (w & 63)) - 1);
  while (summary == 0) {
    if (++s >= freeWords_.size()) return 0;
    summary = freeWords_[s];
  }
  w = (s << 6) + static_cast<std::uint32_t>(std::countr_zero(summary));
  return offsetOf(w, std::countr_zero(free_[w]));
}

std::uint32_t WorkHeapIndex::firstFit(std::uint64_t need) {
  for (;;) {
    std::uint32_t i = root();
    if (need > tree_[i]) return kNotFound;
    while (i < leaves_) i = tree_[2 * i] >= need ? 2 * i : 2 * i + 1;
    const std::uint32_t chunk = i - leaves_;
    for (std::uint64_t bits = free_[chunk]; bits != 0; bits &= bits - 1) {
      const std::uint32_t at = offsetOf(chunk, std::countr_zero(bits));
      if (read(at).size >= need) return at;
    }
    // The chunk's bound was too high: make it exact (now below need) and
    // search again.
    refreshChunk(chunk);
  }
}

std::uint32_t WorkHeapIndex::firstFitAbove(std::uint32_t at, std::uint64_t need) {
  // Free blocks are few in a busy heap and the first fit is mostly among the
  // lowest of them: look at those in order before asking the tree.
  for (int looked = 0; looked < 8; ++looked) {
    at = nextFreeAfter(at);
    if (at == 0) return kNotFound;
    if (read(at).size >= need) return at;
  }
  return firstFit(need);
}

std::uint32_t WorkHeapIndex::lowestFree() { return firstFreeFromWord(0); }

bool WorkHeapIndex::rebuild() {
  touched_ = true;
  clear();
  std::uint32_t rover;
  std::memcpy(&rover, base_ + offsetof(WorkHeapHeader, rover), sizeof rover);
  if (rover == 0) return true;
  std::uint32_t at = kFirstBlock;
  for (;;) {
    if (std::uint64_t{at} + kBlockHeader > total_) break;
    const Header h = read(at);
    if (h.next == 0) {
      terminator_ = at;
      break;
    }
    if (h.size < kBlockHeader || h.size % 4 != 0 || h.inUse > 1 || std::uint64_t{at} + h.size != h.next) break;
    setStart(at);
    if (h.inUse == 0) setFree(at);
    at = h.next;
  }
  if (terminator_ != 0) {
    for (std::uint32_t c = 0; c < words_; ++c) {
      std::uint32_t largest = 0;
      for (std::uint64_t bits = free_[c]; bits != 0; bits &= bits - 1) {
        largest = std::max(largest, read(offsetOf(c, std::countr_zero(bits))).size);
      }
      tree_[leaves_ + c] = largest;
    }
    for (std::uint32_t i = leaves_ - 1; i != 0; --i) tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
    coverTerminator();
    const std::uint32_t lowest = lowestFree();
    if (rover == (lowest != 0 ? lowest : terminator_)) {
      rover_ = rover;
      return true;
    }
  }
  // Not a chain the index can stand for.
  clear();
  return false;
}

// The busy paths below copy the index's arrays and bounds into locals first:
// every header write goes through bytes of the heap, which the compiler must
// assume could change any member, so members read after a write would be
// loaded again each time.

WorkHeapIndex::Taken WorkHeapIndex::alloc(std::uint32_t n) {
  const std::uint64_t need = ((std::uint64_t{n} + 3) & ~std::uint64_t{3}) + kBlockHeader;
  const std::uint32_t rover = rover_;
  const std::uint32_t terminator = terminator_;
  if (rover == 0) {
    if (std::uint64_t{total_} <= need + kFirstBlock + kBlockHeader) return {nullptr, true};
    return allocAtEnd(kFirstBlock, need, true);
  }
  if (rover == terminator) return allocAtEnd(terminator, need, false);
  // The rover is the lowest free block: when it fits it is the first fit.
  std::uint32_t at = rover;
  Header whole = read(rover);
  if (whole.inUse != 0 || whole.size < need) {
    at = firstFitAbove(rover, need);
    if (at == kNotFound) return allocAtEnd(terminator, need, false);
    whole = read(at);
  }
  std::uint64_t* const freeBits = free_.data();
  const std::uint32_t w = wordOf(at);
  const std::uint64_t bit = bitOf(at);
  if (whole.inUse != 0 || whole.size < need || std::uint64_t{at} + whole.size != whole.next ||
      whole.next > terminator || (freeBits[w] & bit) == 0) {
    return {nullptr, false};
  }
  unsigned char* const base = base_;
  if (whole.size - need <= kSplitSlackBytes) {
    // Taken whole: only its in-use word changes.
    const std::uint32_t inUse = 1;
    std::memcpy(base + at + 8, &inUse, 4);
    freeBits[w] &= ~bit;
    if (freeBits[w] == 0) freeWords_[w >> 6] &= ~(std::uint64_t{1} << (w & 63));
    // The rover moves only when its own block was taken; nothing free lies
    // below the block taken.
    if (at == rover) {
      const std::uint32_t following = nextFreeAfter(at);
      writeRover(following != 0 ? following : terminator);
    }
    return {base + at + kBlockHeader, true};
  }
  const auto needBytes = static_cast<std::uint32_t>(need);
  const std::uint32_t after = at + needBytes;
  const std::uint32_t rest = whole.size - needBytes;
  write(after, Header{whole.next, rest, 0});
  write(at, Header{after, needBytes, 1});
  std::uint64_t* const starts = starts_.data();
  const std::uint32_t wa = wordOf(after);
  const std::uint64_t bitAfter = bitOf(after);
  starts[wa] |= bitAfter;
  if (wa == w) {
    // The word keeps a free block; the chunk's bound, at least the whole
    // block's size, covers the smaller rest.
    freeBits[w] = (freeBits[w] & ~bit) | bitAfter;
  } else {
    startWords_[wa >> 6] |= std::uint64_t{1} << (wa & 63);
    freeBits[w] &= ~bit;
    if (freeBits[w] == 0) freeWords_[w >> 6] &= ~(std::uint64_t{1} << (w & 63));
    freeBits[wa] |= bitAfter;
    freeWords_[wa >> 6] |= std::uint64_t{1} << (wa & 63);
    raiseChunk(wa, rest);
  }
  if (at == rover) writeRover(after);
  return {base + at + kBlockHeader, true};
}

WorkHeapIndex::Taken WorkHeapIndex::allocAtEnd(std::uint32_t at, std::uint64_t need, bool wasEmpty) {
  if (!wasEmpty) {
    if (read(at).next != 0) return {nullptr, false};
    if (at + need + kBlockHeader >= total_) return {nullptr, true};
  }
  const auto needBytes = static_cast<std::uint32_t>(need);
  const std::uint32_t after = at + needBytes;
  write(after, Header{0, 0, 0});
  write(at, Header{after, needBytes, 1});
  terminator_ = after;
  coverTerminator();
  setStart(at);
  // The rover stays on a free block below; one on the terminator moves on.
  if (wasEmpty || at == rover_) writeRover(after);
  return {base_ + at + kBlockHeader, true};
}

std::uint32_t WorkHeapIndex::liveBlock(const void* payload) const {
  if (payload == nullptr || rover_ == 0) return 0;
  const auto p = reinterpret_cast<std::uintptr_t>(payload);
  const auto base = reinterpret_cast<std::uintptr_t>(base_);
  if (p < base + kFirstBlock + kBlockHeader || p >= base + total_) return 0;
  const auto at = static_cast<std::uint32_t>(p - base) - kBlockHeader;
  if (at % 4 != 0 || at >= terminator_ || !isStart(at)) return 0;
  const Header h = read(at);
  if (std::uint64_t{at} + h.size >= total_ || h.inUse != 1 || h.next == 0) return 0;
  return at;
}

bool WorkHeapIndex::release(void* payload) {
  unsigned char* const base = base_;
  const std::uint32_t terminator = terminator_;  // 0 while the heap is empty
  // The checks of liveBlock, on locals: below the terminator lie only the
  // heap's own bytes.
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(payload) - reinterpret_cast<std::uintptr_t>(base);
  if (offset < kFirstBlock + kBlockHeader || offset - kBlockHeader >= terminator || offset % 4 != 0) return true;
  std::uint32_t at = static_cast<std::uint32_t>(offset) - kBlockHeader;
  std::uint64_t* const starts = starts_.data();
  const std::uint32_t w = wordOf(at);
  const std::uint64_t bit = bitOf(at);
  const std::uint64_t startsHere = starts[w];
  if ((startsHere & bit) == 0) return true;
  const Header b = read(at);
  if (b.inUse != 1 || b.next == 0 || std::uint64_t{at} + b.size >= total_) return true;

  // Everything relied on below, checked before the first write.
  const std::uint32_t following = b.next;
  if (following != std::uint64_t{at} + b.size || following > terminator) return false;
  const std::uint64_t below = startsHere & (bit - 1);
  std::uint32_t prev = 0;
  Header before{};
  if (below != 0 || at != kFirstBlock) {
    prev = below != 0 ? offsetOf(w, 63 - std::countl_zero(below)) : previousStartBelowWord(w);
    if (prev == 0) return false;
    before = read(prev);
    if (before.next != at) return false;
  }
  const bool nextIsBlock = following != terminator;
  Header n{};
  if (nextIsBlock) {
    n = read(following);
    if (!isStart(following) || n.next == 0) return false;
  }

  // B is marked free in place even when it then merges into its predecessor.
  const std::uint32_t notInUse = 0;
  std::memcpy(base + at + 8, &notInUse, 4);
  std::uint64_t* const freeBits = free_.data();
  std::uint32_t size = b.size;
  std::uint32_t next = following;
  const bool mergePrev = prev != 0 && before.inUse == 0;
  const bool mergeNext = nextIsBlock && n.inUse == 0;
  if (mergePrev) {
    // Already marked free, in the index too.
    starts[w] = startsHere & ~bit;
    if (starts[w] == 0) startWords_[w >> 6] &= ~(std::uint64_t{1} << (w & 63));
    size += before.size;
    at = prev;
  }
  if (mergeNext) {
    size += n.size;
    next = n.next;
    const std::uint32_t wn = wordOf(following);
    const std::uint64_t bitNext = bitOf(following);
    starts[wn] &= ~bitNext;
    if (starts[wn] == 0) startWords_[wn >> 6] &= ~(std::uint64_t{1} << (wn & 63));
    freeBits[wn] &= ~bitNext;
    if (freeBits[wn] == 0) freeWords_[wn >> 6] &= ~(std::uint64_t{1} << (wn & 63));
  }
  if (mergePrev || mergeNext) {
    std::memcpy(base + at, &next, 4);
    std::memcpy(base + at + 4, &size, 4);
  }
  if (!mergePrev) {
    const std::uint32_t wf = wordOf(at);
    freeBits[wf] |= bitOf(at);
    freeWords_[wf >> 6] |= std::uint64_t{1} << (wf & 63);
  }
  raiseChunk(wordOf(at), size);

  if (at <= rover_) {
    if (at != rover_) writeRover(at);
    // One free block spanning the heap: back to the empty state, so the next
    // allocation starts from the bottom again.
    if (at == kFirstBlock && next == terminator) backToEmpty();
  }
  return true;
}

void WorkHeapIndex::backToEmpty() {
  clearStart(kFirstBlock);
  clearFree(kFirstBlock);
  const WorkHeapHeader h{0, total_, kWorkHeapGuardLow, kWorkHeapGuardHigh};
  std::memcpy(base_, &h, sizeof h);
  rover_ = 0;
  terminator_ = 0;
  height_ = 0;
}

}  // namespace memstore
