#include "backup/memstore/work_heap/work_heap_index.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>

#include "backup/memstore/work_heap/work_heap.h"

namespace memstore {

namespace {
std::atomic<std::uint64_t> ignoredFrees{0};
}  // namespace

bool NoteIgnoredFree() {
  ignoredFrees.fetch_add(1, std::memory_order_relaxed);
  return true;
}

std::uint64_t IgnoredFreeCount() { return ignoredFrees.load(std::memory_order_relaxed); }

// agreesWithHeap reads the rover as the header's first word.
static_assert(offsetof(WorkHeapHeader, rover) == 0);

WorkHeapIndex::WorkHeapIndex(unsigned char* base, std::uint32_t totalBytes)
    : base_(base), total_(totalBytes), reach_(totalBytes) {
  static_assert(kFirstBlock == kWorkHeapHeaderBytes && kBlockHeader == kWorkHeapBlockHeaderBytes);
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
  forgetSmallHoles();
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
  // In the engine's pool the first fit is mostly the free block just above
  // the rover: look at the next two before asking the tree (looking at more
  // costs a heap full of small holes more than it spares the engine).
  for (int looked = 0; looked < 2; ++looked) {
    at = nextFreeAfter(at);
    if (at == 0) return kNotFound;
    if (read(at).size >= need) return at;
  }
  return firstFit(need);
}

std::uint32_t WorkHeapIndex::lowestFree() { return firstFreeFromWord(0); }

bool WorkHeapIndex::rebuild() {
  // Whatever wrote the heap behind the index's back, and the plain walk
  // should the index give up now, write where it cannot follow.
  forgetReach();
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

WorkHeapIndex::Taken WorkHeapIndex::allocElsewhere(std::uint64_t need) {
  const std::uint32_t rover = rover_;
  const std::uint32_t terminator = terminator_;
  if (rover == 0) {
    if (std::uint64_t{total_} <= need + kFirstBlock + kBlockHeader) return {nullptr, true};
    return allocAtEnd(kFirstBlock, need, true);
  }
  if (rover == terminator) return allocAtEnd(terminator, need, false);
  const Header atRover = read(rover);
  if (atRover.inUse == 0 && atRover.size >= need) return take(rover, atRover, need, true);
  std::uint32_t at = kNotFound;
  const std::uint32_t from = smallBelow_;
  if (need >= smallUnder_ && from > rover) {
    // Nothing below `from` fits: the first fit is the end when it is the
    // terminator, else the free block there when that fits, else above.
    if (from != terminator) {
      at = isFree(from) && read(from).size >= need ? from : firstFitAbove(from, need);
    }
  } else {
    at = firstFitAbove(rover, need);
  }
  if (at == kNotFound) {
    const Taken taken = allocAtEnd(terminator, need, false);
    if (taken.payload != nullptr) {
      // No free block fits this request: all are smaller.
      smallUnder_ = need;
      smallBelow_ = terminator_;
    }
    return taken;
  }
  const Header whole = read(at);
  if (whole.inUse != 0 || whole.size < need) return {nullptr, false};
  const Taken taken = take(at, whole, need, false);
  if (taken.consistent) {
    // The block was the first fit: every free block below it is smaller,
    // and it is no longer free (a rest split off starts at its end).
    smallUnder_ = need;
    smallBelow_ = at + (whole.size - need <= kSplitSlackBytes ? whole.size : static_cast<std::uint32_t>(need));
  }
  return taken;
}

void WorkHeapIndex::roverPastTaken(std::uint32_t at) {
  const std::uint32_t following = nextFreeAfter(at);
  writeRover(following != 0 ? following : terminator_);
}

WorkHeapIndex::Taken WorkHeapIndex::allocAtEnd(std::uint32_t at, std::uint64_t need, bool wasEmpty) {
  if (!wasEmpty) {
    if (read(at).next != 0) return {nullptr, false};
    if (at + need + kBlockHeader >= total_) return {nullptr, true};
  }
  return {appendBlock(at, static_cast<std::uint32_t>(need), wasEmpty), true};
}

inline void* WorkHeapIndex::appendBlock(std::uint32_t at, std::uint32_t needBytes, bool wasEmpty) {
  const std::uint32_t after = at + needBytes;
  write(after, Header{0, 0, 0});
  write(at, Header{after, needBytes, 1});
  terminator_ = after;
  // Every other write lies below the terminator's header.
  reach_ = std::max(reach_, after + kBlockHeader);
  setStart(at);
  // The rover stays on a free block below; one on the terminator moves on.
  if (wasEmpty || at == rover_) writeRover(after);
  void* const payload = base_ + at + kBlockHeader;
  if ((std::uint32_t{1} << height_) <= wordOf(after)) return coverTerminatorGiving(payload);
  return payload;
}

void* WorkHeapIndex::coverTerminatorGiving(void* payload) {
  coverTerminator();
  return payload;
}

void* WorkHeapIndex::splitAcrossWords(std::uint32_t at, std::uint32_t after, std::uint32_t rest, bool atRover) {
  clearFree(at);
  setStart(after);
  setFree(after);
  raiseChunk(wordOf(after), rest);
  if (atRover) writeRover(after);
  return base_ + at + kBlockHeader;
}

void* WorkHeapIndex::appendAtRover(std::uint32_t at, std::uint32_t need) { return appendBlock(at, need, false); }

void* WorkHeapIndex::appendToEmpty(std::uint32_t need) { return appendBlock(kFirstBlock, need, true); }

void* WorkHeapIndex::takeRoverWhole(std::uint32_t at) { return takeWhole(at, true); }

void* WorkHeapIndex::splitRover(std::uint32_t at, std::uint32_t need) { return takeSplit(at, read(at), need, true); }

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

inline bool WorkHeapIndex::settleFreed(std::uint32_t at, std::uint32_t size, std::uint32_t next) {
  raiseChunk(wordOf(at), size);
  if (at < smallBelow_ && size >= smallUnder_) smallBelow_ = at;
  if (at <= rover_) {
    if (at != rover_) writeRover(at);
    // One free block spanning the heap: back to the empty state, so the next
    // allocation starts from the bottom again.
    if (at == kFirstBlock && next == terminator_) backToEmpty();
  }
  return true;
}

bool WorkHeapIndex::releaseAlone(std::uint32_t at, std::uint32_t following) {
  const std::uint32_t notInUse = 0;
  std::memcpy(base_ + at + 8, &notInUse, 4);
  setFree(at);
  return settleFreed(at, following - at, following);
}

bool WorkHeapIndex::releaseIntoNext(std::uint32_t at, std::uint32_t following) {
  unsigned char* const base = base_;
  const Header n = readAt(base, following);
  const std::uint32_t size = following - at + n.size;
  writeAt(base, at, Header{n.next, size, 0});
  clearStart(following);
  clearFree(following);
  setFree(at);
  return settleFreed(at, size, n.next);
}

bool WorkHeapIndex::releaseIntoPrevious(std::uint32_t prev, std::uint32_t at, std::uint32_t following) {
  unsigned char* const base = base_;
  // B is marked free in place even when it then merges into its predecessor.
  const std::uint32_t notInUse = 0;
  std::memcpy(base + at + 8, &notInUse, 4);
  std::uint32_t size;
  std::memcpy(&size, base + prev + 4, 4);
  size += following - at;
  std::memcpy(base + prev, &following, 4);
  std::memcpy(base + prev + 4, &size, 4);
  clearStart(at);
  return settleFreed(prev, size, following);
}

bool WorkHeapIndex::releaseBetween(std::uint32_t prev, std::uint32_t at, std::uint32_t following) {
  unsigned char* const base = base_;
  const Header n = readAt(base, following);
  const std::uint32_t notInUse = 0;
  std::memcpy(base + at + 8, &notInUse, 4);
  std::uint32_t size;
  std::memcpy(&size, base + prev + 4, 4);
  size += following - at + n.size;
  std::memcpy(base + prev, &n.next, 4);
  std::memcpy(base + prev + 4, &size, 4);
  clearStart(at);
  clearStart(following);
  clearFree(following);
  return settleFreed(prev, size, n.next);
}

bool WorkHeapIndex::releaseFar(std::uint32_t at, std::uint32_t following) {
  const unsigned char* const base = base_;
  const std::uint32_t prev = previousStartBelowWord(wordOf(at));
  if (prev == 0) return false;
  const Header before = readAt(base, prev);
  if (before.next != at) return false;
  std::uint32_t nextInUse = 1;
  if (following != terminator_) std::memcpy(&nextInUse, base + following + 8, 4);
  if (before.inUse == 0) return nextInUse == 0 ? releaseBetween(prev, at, following) : releaseIntoPrevious(prev, at, following);
  return nextInUse == 0 ? releaseIntoNext(at, following) : releaseAlone(at, following);
}

void WorkHeapIndex::backToEmpty() {
  clearStart(kFirstBlock);
  clearFree(kFirstBlock);
  const WorkHeapHeader h{0, total_, kWorkHeapGuardLow, kWorkHeapGuardHigh};
  std::memcpy(base_, &h, sizeof h);
  rover_ = 0;
  terminator_ = 0;
  height_ = 0;
  forgetSmallHoles();
}

}  // namespace memstore
