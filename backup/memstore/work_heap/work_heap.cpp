#include "backup/memstore/work_heap/work_heap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "backup/memstore/work_heap/work_heap_index.h"

namespace {

constexpr std::uint32_t kFirstBlock = kWorkHeapHeaderBytes;
// A remainder this small is not worth a free block of its own.
constexpr std::uint64_t kSplitSlackBytes = 24;

// Headers sit at 4-byte boundaries inside a block of unknown alignment, so
// they are copied in and out by bytes.
struct HeapView {
  unsigned char* base;
  std::uint32_t total;

  WorkHeapHeader header() const {
    WorkHeapHeader h;
    std::memcpy(&h, base, sizeof h);
    return h;
  }
  void setRover(std::uint32_t rover) const {
    std::memcpy(base + offsetof(WorkHeapHeader, rover), &rover, sizeof rover);
  }
  // Whether a whole block header fits at this offset.
  bool holdsHeader(std::uint64_t at) const {
    return at >= kFirstBlock && at + kWorkHeapBlockHeaderBytes <= total;
  }
  WorkHeapBlock block(std::uint32_t at) const {
    WorkHeapBlock b;
    std::memcpy(&b, base + at, sizeof b);
    return b;
  }
  void setBlock(std::uint32_t at, const WorkHeapBlock& b) const { std::memcpy(base + at, &b, sizeof b); }
};

bool isTerminator(const WorkHeapBlock& b) { return b.next == 0; }

// The next header in the chain, or 0 when the chain does not go forward
// inside the heap (terminator or a damaged header).
std::uint32_t followingBlock(const HeapView& view, std::uint32_t at, const WorkHeapBlock& b) {
  if (isTerminator(b) || b.next <= at || !view.holdsHeader(b.next)) {
    return 0;
  }
  return b.next;
}

void writeEmptyHeader(const HeapView& view) {
  const WorkHeapHeader h{0, view.total, kWorkHeapGuardLow, kWorkHeapGuardHigh};
  std::memcpy(view.base, &h, sizeof h);
}

// The first free block (the terminator counts as free) at or after `from`.
std::uint32_t firstFreeFrom(const HeapView& view, std::uint32_t from) {
  std::uint32_t at = from;
  while (view.holdsHeader(at)) {
    const WorkHeapBlock b = view.block(at);
    if (b.inUse == 0) {
      return at;
    }
    const std::uint32_t next = followingBlock(view, at, b);
    if (next == 0) {
      break;
    }
    at = next;
  }
  return at;
}

// Offset of the live block whose payload is `payload`, or 0 when it is not
// one: outside the heap, free, not reached by walking the chain. The
// predecessor (0 for the first block) goes to *previous.
std::uint32_t liveBlock(const HeapView& view, const void* payload, std::uint32_t* previous) {
  if (payload == nullptr || view.header().rover == 0) {
    return 0;
  }
  // Compared as integers: the address may belong to any other object.
  const auto p = reinterpret_cast<std::uintptr_t>(payload);
  const auto base = reinterpret_cast<std::uintptr_t>(view.base);
  if (p < base + kFirstBlock + kWorkHeapBlockHeaderBytes || p >= base + view.total) {
    return 0;
  }
  const auto target = static_cast<std::uint32_t>(p - base) - kWorkHeapBlockHeaderBytes;
  const WorkHeapBlock b = view.block(target);
  if (std::uint64_t{target} + b.sizeBytes >= view.total || b.inUse != 1 || b.next == 0) {
    return 0;
  }
  std::uint32_t prev = 0;
  std::uint32_t at = kFirstBlock;
  while (at != target) {
    if (at > target) {
      return 0;
    }
    const std::uint32_t next = followingBlock(view, at, view.block(at));
    if (next == 0) {
      return 0;
    }
    prev = at;
    at = next;
  }
  *previous = prev;
  return target;
}

void plainInit(void* heap, std::uint32_t sizeBytes, bool zeroFill) {
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes) {
    return;
  }
  if (zeroFill) {
    std::memset(heap, 0, sizeBytes);
  }
  writeEmptyHeader(HeapView{static_cast<unsigned char*>(heap), sizeBytes});
}

void* plainAlloc(void* heap, std::uint32_t sizeBytes, std::uint32_t n) {
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes) {
    return nullptr;
  }
  const HeapView view{static_cast<unsigned char*>(heap), sizeBytes};
  std::uint64_t need = ((std::uint64_t{n} + 3) & ~std::uint64_t{3}) + kWorkHeapBlockHeaderBytes;
  const std::uint32_t oldRover = view.header().rover;

  std::uint32_t at = 0;
  bool last = false;
  bool split = false;
  if (oldRover == 0) {
    if (std::uint64_t{sizeBytes} <= need + kFirstBlock + kWorkHeapBlockHeaderBytes) {
      return nullptr;
    }
    at = kFirstBlock;
    last = true;
  } else {
    at = oldRover;
    for (;;) {
      if (!view.holdsHeader(at)) {
        return nullptr;
      }
      const WorkHeapBlock b = view.block(at);
      if (isTerminator(b)) {
        if (at + need + kWorkHeapBlockHeaderBytes >= sizeBytes) {
          return nullptr;
        }
        last = true;
        break;
      }
      if (b.inUse == 0 && b.sizeBytes >= need) {
        if (b.sizeBytes - need <= kSplitSlackBytes) {
          need = b.sizeBytes;
        } else {
          split = true;
        }
        break;
      }
      const std::uint32_t next = followingBlock(view, at, b);
      if (next == 0) {
        return nullptr;
      }
      at = next;
    }
  }

  const auto needBytes = static_cast<std::uint32_t>(need);
  const std::uint32_t after = at + needBytes;
  if (last) {
    view.setBlock(after, WorkHeapBlock{0, 0, 0});
  } else if (split) {
    const WorkHeapBlock whole = view.block(at);
    view.setBlock(after, WorkHeapBlock{whole.next, whole.sizeBytes - needBytes, 0});
  }
  view.setBlock(at, WorkHeapBlock{after, needBytes, 1});
  view.setRover(firstFreeFrom(view, oldRover == 0 ? kFirstBlock : oldRover));
  return view.base + at + kWorkHeapBlockHeaderBytes;
}

void plainFree(void* heap, std::uint32_t sizeBytes, void* payload) {
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes) {
    return;
  }
  const HeapView view{static_cast<unsigned char*>(heap), sizeBytes};
  std::uint32_t prev = 0;
  std::uint32_t at = liveBlock(view, payload, &prev);
  if (at == 0) {
    memstore::NoteIgnoredFree();
    return;
  }
  WorkHeapBlock b = view.block(at);
  // B is marked free in place even when it then merges into its predecessor.
  b.inUse = 0;
  view.setBlock(at, b);
  if (prev != 0) {
    WorkHeapBlock p = view.block(prev);
    if (p.inUse == 0) {
      p.sizeBytes += b.sizeBytes;
      p.next = b.next;
      at = prev;
      b = p;
    }
  }
  if (view.holdsHeader(b.next)) {
    const WorkHeapBlock n = view.block(b.next);
    if (n.inUse == 0 && !isTerminator(n)) {
      b.sizeBytes += n.sizeBytes;
      b.next = n.next;
    }
  }
  view.setBlock(at, b);
  std::uint32_t rover = view.header().rover;
  if (at < rover) {
    rover = at;
    view.setRover(rover);
  }
  if (rover == kFirstBlock) {
    // One free block spanning the heap: back to the empty state, so the next
    // allocation starts from the bottom again.
    const WorkHeapBlock first = view.block(kFirstBlock);
    if (first.inUse == 0 && view.holdsHeader(first.next) && isTerminator(view.block(first.next))) {
      writeEmptyHeader(view);
    }
  }
}

void* plainRealloc(void* heap, std::uint32_t sizeBytes, void* payload, std::uint32_t n) {
  if (payload == nullptr) {
    return plainAlloc(heap, sizeBytes, n);
  }
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes) {
    return nullptr;
  }
  const HeapView view{static_cast<unsigned char*>(heap), sizeBytes};
  std::uint32_t prev = 0;
  const std::uint32_t at = liveBlock(view, payload, &prev);
  if (at == 0) {
    return nullptr;
  }
  const std::uint32_t oldPayloadBytes = view.block(at).sizeBytes - kWorkHeapBlockHeaderBytes;
  void* moved = plainAlloc(heap, sizeBytes, n);
  if (moved == nullptr) {
    // Keep the caller's data: the old block stays live and untouched.
    return nullptr;
  }
  std::memcpy(moved, payload, n < oldPayloadBytes ? n : oldPayloadBytes);
  plainFree(heap, sizeBytes, payload);
  return moved;
}

}  // namespace

namespace {

// The indexes of the heaps set up lately, looked up by the heap's address
// and size. A heap without one (never set up through WorkHeapInit, evicted,
// too large, or found written behind the index's back) takes the plain walk,
// which gives the same answers more slowly.
struct IndexedHeap {
  explicit IndexedHeap(unsigned char* base, std::uint32_t total) : index(base, total) {}
  memstore::WorkHeapIndex index;
  bool usable = true;
  std::uint64_t lastUse = 0;
};

class IndexRegistry {
 public:
  static constexpr std::size_t kMaxHeaps = 8;

  IndexedHeap* find(void* heap, std::uint32_t total) {
    if (recent_ != nullptr && recent_->index.base() == heap && recent_->index.totalBytes() == total) return recent_;
    // The heap in use stays the most recent one without a stamp per
    // operation; it is stamped when another takes its place.
    if (recent_ != nullptr) recent_->lastUse = ++clock_;
    recent_ = nullptr;
    for (const auto& entry : heaps_) {
      if (entry->index.base() == heap && entry->index.totalBytes() == total) recent_ = entry.get();
    }
    if (recent_ != nullptr) recent_->lastUse = ++clock_;
    return recent_;
  }

  // The heap used last, when it is this one and its index can answer: the
  // path of every allocation and free of a busy heap.
  memstore::WorkHeapIndex* recentUsable(void* heap, std::uint32_t total) const {
    if (recent_ == nullptr || !recent_->usable || recent_->index.base() != heap ||
        recent_->index.totalBytes() != total || !recent_->index.agreesWithHeap())
      return nullptr;
    return &recent_->index;
  }

  // The index of a heap that is being set up, emptied; null when the heap
  // gets none.
  IndexedHeap* setUp(void* heap, std::uint32_t total) {
    if (IndexedHeap* entry = find(heap, total)) {
      entry->index.clear();
      entry->usable = true;
      return entry;
    }
    if (total < kWorkHeapHeaderBytes + 2 * kWorkHeapBlockHeaderBytes ||
        total > memstore::WorkHeapIndex::kMaxHeapBytes) {
      return nullptr;
    }
    // A heap overlapping the new one is gone.
    const auto start = reinterpret_cast<std::uintptr_t>(heap);
    std::erase_if(heaps_, [&](const std::unique_ptr<IndexedHeap>& entry) {
      const auto other = reinterpret_cast<std::uintptr_t>(entry->index.base());
      return other < start + total && start < other + entry->index.totalBytes();
    });
    if (recent_ != nullptr) recent_->lastUse = ++clock_;
    if (heaps_.size() >= kMaxHeaps) {
      heaps_.erase(std::min_element(heaps_.begin(), heaps_.end(),
                                    [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; }));
    }
    recent_ = nullptr;
    try {
      heaps_.push_back(std::make_unique<IndexedHeap>(static_cast<unsigned char*>(heap), total));
    } catch (const std::bad_alloc&) {
      return nullptr;  // the plain walk needs no memory
    }
    heaps_.back()->lastUse = ++clock_;
    return recent_ = heaps_.back().get();
  }

 private:
  std::vector<std::unique_ptr<IndexedHeap>> heaps_;
  IndexedHeap* recent_ = nullptr;
  std::uint64_t clock_ = 0;
};

// Constant-initialised, so a heap set up during static initialisation
// finds it ready.
constinit IndexRegistry g_registry;

IndexRegistry& registry() { return g_registry; }

// The heap's index when it can answer for the heap as it is now.
inline memstore::WorkHeapIndex* usableIndex(void* heap, std::uint32_t total) {
  IndexedHeap* entry = registry().find(heap, total);
  if (entry == nullptr || !entry->usable) return nullptr;
  if (!entry->index.agreesWithHeap() && !entry->index.rebuild()) {
    entry->usable = false;
    return nullptr;
  }
  return &entry->index;
}

// After an operation found headers that disagree with the index: read the
// chain again, or give the heap over to the plain walk.
memstore::WorkHeapIndex* reindexed(void* heap, std::uint32_t total) {
  IndexedHeap* entry = registry().find(heap, total);
  if (entry->index.rebuild()) return &entry->index;
  entry->usable = false;
  return nullptr;
}

// Out of line, so that the busy paths below need no stack frame of their own.
[[gnu::noinline]] void* allocSlow(void* heap, std::uint32_t sizeBytes, std::uint32_t n) {
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes) return nullptr;
  if (memstore::WorkHeapIndex* index = usableIndex(heap, sizeBytes)) {
    memstore::WorkHeapIndex::Taken taken = index->alloc(n);
    if (taken.consistent) return taken.payload;
    if ((index = reindexed(heap, sizeBytes)) != nullptr) {
      taken = index->alloc(n);
      if (taken.consistent) return taken.payload;
      registry().find(heap, sizeBytes)->usable = false;
    }
  }
  return plainAlloc(heap, sizeBytes, n);
}

[[gnu::noinline]] void freeSlow(void* heap, std::uint32_t sizeBytes, void* payload) {
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes || payload == nullptr) return;
  if (memstore::WorkHeapIndex* index = usableIndex(heap, sizeBytes)) {
    if (index->release(payload)) return;
    if ((index = reindexed(heap, sizeBytes)) != nullptr) {
      if (index->release(payload)) return;
      registry().find(heap, sizeBytes)->usable = false;
    }
  }
  plainFree(heap, sizeBytes, payload);
}

// The path of every allocation and free of a busy heap: its index answers
// at once.
// After the index answered, the heap and its size are read back from it
// (they are equal), so they need not be kept in registers across its work.
[[gnu::noinline]] void* allocElsewhere(memstore::WorkHeapIndex* index, std::uint32_t n) {
  const memstore::WorkHeapIndex::Taken taken = index->allocElsewhereFor(n);
  if (taken.consistent) return taken.payload;
  return allocSlow(index->base(), index->totalBytes(), n);
}

// Each way ends in a call of its own, so that this path needs no stack frame.
inline void* allocLocked(void* heap, std::uint32_t sizeBytes, std::uint32_t n) {
  using Way = memstore::WorkHeapIndex::AllocWay;
  if (memstore::WorkHeapIndex* index = registry().recentUsable(heap, sizeBytes)) {
    const memstore::WorkHeapIndex::AllocStep step = index->planAlloc(n);
    switch (step.way) {
      case Way::kEmpty:
        return index->appendToEmpty(step.need);
      case Way::kAtEnd:
        return index->appendAtRover(step.at, step.need);
      case Way::kRoverWhole:
        return index->takeRoverWhole(step.at);
      case Way::kRoverSplit:
        return index->splitRover(step.at, step.need);
      case Way::kNoRoom:
        return nullptr;
      case Way::kDisagrees:
        return allocSlow(index->base(), index->totalBytes(), n);
      default:
        return allocElsewhere(index, n);
    }
  }
  return allocSlow(heap, sizeBytes, n);
}

[[gnu::noinline]] void freeFar(memstore::WorkHeapIndex* index, std::uint32_t at, std::uint32_t following,
                               void* payload) {
  if (!index->releaseFar(at, following)) freeSlow(index->base(), index->totalBytes(), payload);
}

// Each way ends in a call of its own, so that this path needs no stack frame.
inline void freeLocked(void* heap, std::uint32_t sizeBytes, void* payload) {
  using Way = memstore::WorkHeapIndex::FreeWay;
  if (memstore::WorkHeapIndex* index = registry().recentUsable(heap, sizeBytes)) {
    const memstore::WorkHeapIndex::FreeStep step = index->planRelease(payload);
    switch (step.way) {
      case Way::kIgnored:
        memstore::NoteIgnoredFree();
        return;
      case Way::kDisagrees:
        return freeSlow(index->base(), index->totalBytes(), payload);
      case Way::kFar:
        return freeFar(index, step.at, step.following, payload);
      default:
        index->finishRelease(step);
        return;
    }
  }
  freeSlow(heap, sizeBytes, payload);
}

}  // namespace

void WorkHeapInit(void* heap, std::uint32_t sizeBytes, bool zeroFill) {
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes) {
    return;
  }
  plainInit(heap, sizeBytes, zeroFill);
  IndexedHeap* entry = registry().setUp(heap, sizeBytes);
  if (zeroFill && entry != nullptr) entry->index.markZeroed();
}

void WorkHeapInitZeroingWritten(void* heap, std::uint32_t sizeBytes) {
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes) {
    return;
  }
  std::uint32_t written = sizeBytes;
  // A heap image restored from outside changes the rover, and with it the
  // agreement; then nothing is known of where it was written.
  if (IndexedHeap* entry = registry().find(heap, sizeBytes);
      entry != nullptr && entry->usable && entry->index.agreesWithHeap()) {
    written = std::min(written, entry->index.reach());
  }
  std::memset(heap, 0, written);
  WorkHeapInit(heap, sizeBytes, false);
  if (IndexedHeap* entry = registry().find(heap, sizeBytes)) entry->index.markZeroed();
}

// A heap with an index is never null nor too small, and its index ignores a
// null payload: those are looked at on the slow paths only.
void* WorkHeapAlloc(void* heap, std::uint32_t sizeBytes, std::uint32_t n) { return allocLocked(heap, sizeBytes, n); }

void WorkHeapFree(void* heap, std::uint32_t sizeBytes, void* payload) { freeLocked(heap, sizeBytes, payload); }

std::uint64_t WorkHeapIgnoredFrees() { return memstore::IgnoredFreeCount(); }

void* WorkHeapRealloc(void* heap, std::uint32_t sizeBytes, void* payload, std::uint32_t n) {
  if (heap == nullptr || sizeBytes < kWorkHeapHeaderBytes) {
    return nullptr;
  }
  if (payload == nullptr) {
    return allocLocked(heap, sizeBytes, n);
  }
  memstore::WorkHeapIndex* index = usableIndex(heap, sizeBytes);
  if (index == nullptr) {
    return plainRealloc(heap, sizeBytes, payload, n);
  }
  const std::uint32_t at = index->liveBlock(payload);
  if (at == 0) {
    return nullptr;
  }
  WorkHeapBlock old;
  std::memcpy(&old, static_cast<unsigned char*>(heap) + at, sizeof old);
  const std::uint32_t oldPayloadBytes = old.sizeBytes - kWorkHeapBlockHeaderBytes;
  void* moved = allocLocked(heap, sizeBytes, n);
  if (moved == nullptr) {
    // Keep the caller's data: the old block stays live and untouched.
    return nullptr;
  }
  std::memcpy(moved, payload, n < oldPayloadBytes ? n : oldPayloadBytes);
  freeLocked(heap, sizeBytes, payload);
  return moved;
}
