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

std::uint32_t WorkHeapIndex::previousStart(std::uint32_t at) const {
  std::uint32_t w = wordOf(at);
  const std::uint64_t below = starts_[w] & (bitOf(at) - 1);
  if (below != 0) return offsetOf(w, 63 - std::countl_zero(below));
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

void* WorkHeapIndex::alloc(std::uint32_t n, bool* consistent) {
  *consistent = true;
  std::uint64_t need = ((std::uint64_t{n} + 3) & ~std::uint64_t{3}) + kBlockHeader;
  const std::uint32_t oldRover = rover_;
  std::uint32_t at = 0;
  bool last = false;
  bool split = false;
  Header whole{};
  if (oldRover == 0) {
    if (std::uint64_t{total_} <= need + kFirstBlock + kBlockHeader) return nullptr;
    at = kFirstBlock;
    last = true;
  } else {
    std::uint32_t fit = kNotFound;
    if (oldRover != terminator_) {
      // The rover is the lowest free block: when it fits it is the first fit.
      const Header h = read(oldRover);
      fit = h.inUse == 0 && h.size >= need ? oldRover : firstFit(need);
    }
    if (fit != kNotFound) {
      whole = read(fit);
      if (whole.inUse != 0 || whole.size < need || std::uint64_t{fit} + whole.size != whole.next ||
          whole.next > terminator_ || !isFree(fit)) {
        *consistent = false;
        return nullptr;
      }
      at = fit;
      if (whole.size - need <= kSplitSlackBytes) {
        need = whole.size;
      } else {
        split = true;
      }
    } else {
      at = terminator_;
      if (read(at).next != 0) {
        *consistent = false;
        return nullptr;
      }
      if (at + need + kBlockHeader >= total_) return nullptr;
      last = true;
    }
  }

  const auto needBytes = static_cast<std::uint32_t>(need);
  const std::uint32_t after = at + needBytes;
  if (last) {
    write(after, Header{0, 0, 0});
    terminator_ = after;
    coverTerminator();
  } else if (split) {
    write(after, Header{whole.next, whole.size - needBytes, 0});
  }
  write(at, Header{after, needBytes, 1});
  if (last) {
    setStart(at);
  } else {
    clearFree(at);
    if (split) {
      setStart(after);
      setFree(after);
      raiseChunk(wordOf(after), whole.size - needBytes);
    }
  }
  // The rover moves only when its own block was taken; nothing free lies
  // below the block taken.
  if (oldRover == 0 || at == oldRover) {
    std::uint32_t rover = terminator_;
    if (split) {
      rover = after;
    } else if (!last) {
      const std::uint32_t following = nextFreeAfter(at);
      if (following != 0) rover = following;
    }
    writeRover(rover);
  }
  return base_ + at + kBlockHeader;
}

inline std::uint32_t WorkHeapIndex::findLive(const void* payload) const {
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

std::uint32_t WorkHeapIndex::liveBlock(const void* payload) const { return findLive(payload); }

void WorkHeapIndex::release(void* payload, bool* consistent) {
  *consistent = true;
  std::uint32_t at = findLive(payload);
  if (at == 0) return;
  Header b = read(at);
  const std::uint32_t prev = at > kFirstBlock ? previousStart(at) : 0;
  Header p{};
  if (prev != 0) p = read(prev);
  const bool nextIsBlock = b.next != terminator_;
  Header n{};
  if (nextIsBlock && b.next < terminator_) n = read(b.next);
  // Everything relied on below, checked before the first write.
  if (b.next != std::uint64_t{at} + b.size || b.next > terminator_ || (at > kFirstBlock && prev == 0) ||
      (prev != 0 && p.next != at) || (nextIsBlock && (!isStart(b.next) || n.next == 0))) {
    *consistent = false;
    return;
  }

  // B is marked free in place even when it then merges into its predecessor.
  b.inUse = 0;
  write(at, b);
  if (prev != 0 && p.inUse == 0) {
    clearStart(at);
    p.size += b.size;
    p.next = b.next;
    at = prev;
    b = p;
  }
  const std::uint32_t following = b.next;
  const bool mergeNext = nextIsBlock && n.inUse == 0;
  if (mergeNext) {
    b.size += n.size;
    b.next = n.next;
  }
  write(at, b);
  setFree(at);
  if (mergeNext) {
    clearStart(following);
    clearFree(following);
  }
  raiseChunk(wordOf(at), b.size);

  if (at < rover_) writeRover(at);
  if (rover_ == kFirstBlock && at == kFirstBlock && b.next == terminator_) {
    // One free block spanning the heap: back to the empty state, so the next
    // allocation starts from the bottom again.
    clearStart(kFirstBlock);
    clearFree(kFirstBlock);
    const WorkHeapHeader h{0, total_, kWorkHeapGuardLow, kWorkHeapGuardHigh};
    std::memcpy(base_, &h, sizeof h);
    rover_ = 0;
    terminator_ = 0;
    height_ = 0;
  }
}

}  // namespace memstore
