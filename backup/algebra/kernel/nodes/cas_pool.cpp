#include "backup/algebra/kernel/nodes/cas_pool.h"

#include <algorithm>
#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/memstore/work_heap/work_heap.h"

namespace {

// Requests are rounded to 8k + 4 bytes: with 12-byte block headers every
// block is then a multiple of 8 long, and with the heap starting at an
// address of 4 mod 8 every payload lands on an 8-aligned address.
// (The smallest such n at least size, for any size up to the pool's.)
std::uint32_t AlignedRequest(std::uint32_t size) { return ((size + 3u) & ~7u) + 4u; }

void* CheckedAlignment(void* block) {
  if ((reinterpret_cast<std::uintptr_t>(block) & 7u) != 0)
    cas::FatalInternalError("the node pool handed out a block that is not 8-aligned");
  return block;
}

std::uint32_t PayloadBytes(const void* block) {
  WorkHeapBlock header;
  std::memcpy(&header, static_cast<const std::uint8_t*>(block) - kWorkHeapBlockHeaderBytes,
              sizeof header);
  return header.sizeBytes - kWorkHeapBlockHeaderBytes;
}

}  // namespace

void* CasAlloc(std::uint32_t size) {
  cas::Engine& engine = cas::TheEngine();
  engine.freeSuppressed = false;
  if (size > kCasPoolBytes) CasRaiseError(kCasErrMemory);
  void* block = WorkHeapAlloc(engine.poolBase, kCasPoolBytes, AlignedRequest(size));
  if (block == nullptr) CasRaiseError(kCasErrMemory);
  if (engine.poolBudgetBytes >= 0) {
    const std::int64_t taken = PayloadBytes(block) + kWorkHeapBlockHeaderBytes;
    if (taken > engine.poolBudgetBytes) {
      WorkHeapFree(engine.poolBase, kCasPoolBytes, block);
      CasRaiseError(kCasErrMemory);
    }
    engine.poolBudgetBytes -= taken;
  }
  return CheckedAlignment(block);
}

void CasFree(void* block) {
  cas::Engine& engine = cas::TheEngine();
  if (engine.freeSuppressed || block == nullptr) return;
  if (engine.poolBudgetBytes >= 0 && CasPoolContains(block))
    engine.poolBudgetBytes += PayloadBytes(block) + kWorkHeapBlockHeaderBytes;
#ifdef ROMWRIGHT_POOL_FREE_CHECK
  // Checking builds: a free the heap would ignore (a pointer into a block,
  // or one already freed) stops the program where it happens.
  const std::uint64_t ignoredBefore = WorkHeapIgnoredFrees();
  WorkHeapFree(engine.poolBase, kCasPoolBytes, block);
  if (WorkHeapIgnoredFrees() != ignoredBefore) cas::FatalInternalError("a free of a pointer that is not a live pool block");
#else
  WorkHeapFree(engine.poolBase, kCasPoolBytes, block);
#endif
}

void* CasRealloc(void* block, std::uint32_t size) {
  cas::Engine& engine = cas::TheEngine();
  if (block == nullptr) return CasAlloc(size);
  if (!CasPoolContains(block)) CasRaiseError(kCasErrInternal);
  engine.freeSuppressed = false;
  void* moved = CasAlloc(size);
  const std::uint32_t old = PayloadBytes(block);
  std::memcpy(moved, block, old < size ? old : size);
  CasFree(block);
  return moved;
}

void CasResetPool() {
  cas::Engine& engine = cas::TheEngine();
  // Nothing writes the pool but the heap and the holders of its blocks.
  WorkHeapInitZeroingWritten(engine.poolBase, kCasPoolBytes);
  engine.freeSuppressed = true;
  engine.approxArith = false;
}

void CasResetPoolNoFill() {
  cas::Engine& engine = cas::TheEngine();
  WorkHeapInit(engine.poolBase, kCasPoolBytes, false);
  engine.freeSuppressed = true;
  engine.approxArith = false;
}

int CasPoolContains(const void* pointer) {
  if (pointer == nullptr) return 0;
  const cas::Engine& engine = cas::TheEngine();
  const auto p = reinterpret_cast<std::uintptr_t>(pointer);
  const auto first = reinterpret_cast<std::uintptr_t>(engine.poolBase);
  return (p >= first && p <= first + kCasPoolBytes) ? 1 : 0;
}

namespace cas {

PoolBudget::PoolBudget(std::uint32_t bytes) : outer_(TheEngine().poolBudgetBytes) {
  granted_ = outer_ < 0 ? static_cast<std::int64_t>(bytes) : std::min<std::int64_t>(bytes, outer_);
  TheEngine().poolBudgetBytes = granted_;
}

PoolBudget::~PoolBudget() {
  Engine& engine = TheEngine();
  const std::int64_t taken = granted_ - engine.poolBudgetBytes;
  engine.poolBudgetBytes = outer_ < 0 ? -1 : std::max<std::int64_t>(0, outer_ - taken);
}

std::uint32_t PoolBlockBytes(const void* block) {
  if (!CasPoolContains(block)) CasRaiseError(kCasErrInternal);
  return PayloadBytes(block);
}

namespace {

// Calls visit(offset, block) for each block of the chain, the terminator
// excluded; none while the heap is empty.
template <typename Visit>
void ForEachBlock(const Engine& engine, Visit visit) {
  WorkHeapHeader heap;
  std::memcpy(&heap, engine.poolBase, sizeof heap);
  if (heap.rover == 0) return;
  std::uint32_t offset = kWorkHeapHeaderBytes;
  while (offset + kWorkHeapBlockHeaderBytes <= kCasPoolBytes) {
    WorkHeapBlock block;
    std::memcpy(&block, engine.poolBase + offset, sizeof block);
    if (block.sizeBytes == 0) break;  // the terminator
    visit(offset, block);
    offset += block.sizeBytes;
  }
}

}  // namespace

PoolMark::PoolMark() : engine_(TheEngine()), live_(kCasPoolBytes / 4, false) {
  ForEachBlock(engine_, [&](std::uint32_t offset, const WorkHeapBlock& block) {
    if (block.inUse) live_[offset / 4] = true;
  });
  ++engine_.livePoolMarks;
}

PoolMark::~PoolMark() { --engine_.livePoolMarks; }

int LivePoolMarks() { return TheEngine().livePoolMarks; }

std::uint32_t PoolMark::ReleaseNewBlocks() {
  Engine& engine = TheEngine();
  std::vector<void*> fresh;
  std::uint32_t bytes = 0;
  ForEachBlock(engine, [&](std::uint32_t offset, const WorkHeapBlock& block) {
    if (!block.inUse || live_[offset / 4]) return;
    fresh.push_back(engine.poolBase + offset + kWorkHeapBlockHeaderBytes);
    bytes += block.sizeBytes;
  });
  // Collected first: a free merges neighbours and so changes the chain.
  for (void* payload : fresh) CasFree(payload);
  return bytes;
}

std::uint32_t PoolBytesInUse() {
  const Engine& engine = TheEngine();
  WorkHeapHeader heap;
  std::memcpy(&heap, engine.poolBase, sizeof heap);
  if (heap.rover == 0) return 0;
  std::uint32_t used = 0;
  std::uint32_t offset = kWorkHeapHeaderBytes;
  while (offset + kWorkHeapBlockHeaderBytes <= kCasPoolBytes) {
    WorkHeapBlock block;
    std::memcpy(&block, engine.poolBase + offset, sizeof block);
    if (block.sizeBytes == 0) break;  // the terminator
    if (block.inUse) used += block.sizeBytes;
    offset += block.sizeBytes;
  }
  return used;
}

}  // namespace cas
