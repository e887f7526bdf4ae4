#pragma once
// The node pool: one work heap of kCasPoolBytes inside the current engine,
// from which every node, cell, big-integer block and node text is taken.
//
// Nothing inside the engine frees trees on an error path: a guarded service
// ends with a pool reset, which wipes every tree at once. The reset also
// suppresses frees until the next allocation, so frees of pointers into the
// wiped pool are harmless. Results that must outlive a reset are copied out
// first. Every block is 8-aligned.

#include <cstddef>
#include <cstdint>
#include <vector>

// Block of at least size bytes (not zeroed); clears the free suppression;
// raises 4 when no block fits.
void* CasAlloc(std::uint32_t size);
// Gives a block back, unless frees are suppressed. Null is ignored.
void CasFree(void* block);
// New block of size bytes holding the old contents (as far as they fit);
// the old block is released. Raises 4 when the pool cannot hold it, leaving
// the old block as it was.
void* CasRealloc(void* block, std::uint32_t size);
// Re-initialises the heap with every pool byte zeroed, suppresses frees and
// clears the approximate-arithmetic switch.
void CasResetPool();
// The same without the zero fill.
void CasResetPoolNoFill();
// 1 when pointer lies from the pool's first byte up to and including the
// byte just past its end; 0 for null.
int CasPoolContains(const void* pointer);

namespace cas {

class Engine;

// A bound on the pool for one piece of work that may be abandoned: while
// it lives, an allocation that would take the net growth of the pool
// (allocations less frees) past the given bytes raises 4, though the pool
// has room. Work whose error path leaves its trees in the pool can so run
// out of nodes and leave the rest of the pool to a fallback. Nested bounds
// take the smaller; the outer one is charged with what the inner one took.
class PoolBudget {
 public:
  explicit PoolBudget(std::uint32_t bytes);
  ~PoolBudget();
  PoolBudget(const PoolBudget&) = delete;
  PoolBudget& operator=(const PoolBudget&) = delete;

 private:
  std::int64_t outer_;
  std::int64_t granted_;
};

// The live blocks of the pool at one moment, so that work which failed can
// give back exactly what it took: ReleaseNewBlocks frees every live block
// that was not live when the mark was made. Only for work whose new blocks
// nothing older points to (its result is dropped). A block the work freed
// and whose place a new block took at the same offset is kept, never freed
// twice. No effect across a pool reset.
//
// Anything that keeps trees beyond one call (a memo of the last answer)
// and was opened before a mark still lives must not keep trees made under
// it: the release would free them under the keeper. LivePoolMarks tells a
// keeper whether a mark was made since it opened.
class PoolMark {
 public:
  PoolMark();
  ~PoolMark();
  PoolMark(const PoolMark&) = delete;
  PoolMark& operator=(const PoolMark&) = delete;
  // Frees the blocks made since the mark that are still live; returns their
  // bytes (headers included).
  std::uint32_t ReleaseNewBlocks();

 private:
  Engine& engine_;
  std::vector<bool> live_;  // by block offset / 4
};

// How many PoolMarks of the current engine are alive.
int LivePoolMarks();

// Bytes in use by live blocks (headers included); 0 after a reset. Lets
// callers and tests see that work gave back what it took.
std::uint32_t PoolBytesInUse();
// Usable bytes of a live block that CasAlloc handed out.
std::uint32_t PoolBlockBytes(const void* block);
}  // namespace cas
