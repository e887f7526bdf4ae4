#pragma once
// First-fit allocator inside one caller-owned block of memory; the algebra
// engine's node pool is one of these.
//
// Layout (every field a 32-bit word in host byte order):
//   heap header, 16 bytes at offset 0: rover, total size, guard 0x55555555,
//     guard 0x88888888.
//   blocks from offset 16, each a 12-byte WorkHeapBlock header (next, size
//     including the header, in use) directly followed by its payload.
// The chain ends with a terminator header (next = the heap itself, size 0,
// free) directly behind the last block. Addresses inside the heap are kept as
// byte offsets from the heap's start, so the layout stays 4-byte words on a
// 64-bit host; offset 0 stands for "the heap itself".
//
// Invariants: blocks follow each other without gaps from offset 16; two free
// neighbours are merged when one of them is freed (a free block just before
// the terminator stays separate from it); the rover is the lowest free block
// or the terminator, or 0 while nothing is allocated.
//
// Payloads are only 4-byte aligned (block headers are 12 bytes), so callers
// that keep wider values in a payload must copy them in and out by bytes.
// No I/O. Beside each heap set up through WorkHeapInit an index of its
// blocks is kept in memory of its own (see work_heap_index.h), so that
// allocation and free need no walk of the chain; it never changes which
// block an operation picks or what the heap's bytes become. The heap's
// bytes must change only through these functions: after writing them any
// other way, call WorkHeapInit (a changed rover is noticed and the index
// rebuilt, other edits are not). Single-threaded: all heaps belong to the
// one thread that runs the calculator code, and the indexes are shared.
#include <cstdint>

struct WorkHeapHeader {
  std::uint32_t rover;       // offset of the lowest free block, 0 = empty heap
  std::uint32_t totalBytes;  // size of the whole block
  std::uint32_t guardLow;    // 0x55555555, written but never checked
  std::uint32_t guardHigh;   // 0x88888888, written but never checked
};
static_assert(sizeof(WorkHeapHeader) == 16);

struct WorkHeapBlock {
  std::uint32_t next;       // offset of the next block header, 0 on the terminator
  std::uint32_t sizeBytes;  // block size including this header, a multiple of 4
  std::uint32_t inUse;      // 1 allocated, 0 free
};
static_assert(sizeof(WorkHeapBlock) == 12);

inline constexpr std::uint32_t kWorkHeapHeaderBytes = 16;
inline constexpr std::uint32_t kWorkHeapBlockHeaderBytes = 12;
inline constexpr std::uint32_t kWorkHeapGuardLow = 0x55555555u;
inline constexpr std::uint32_t kWorkHeapGuardHigh = 0x88888888u;

// Sets up an empty heap in `heap` (sizeBytes long). With zeroFill every byte
// is cleared first. A null heap or one smaller than its 16-byte header is
// left untouched.
void WorkHeapInit(void* heap, std::uint32_t sizeBytes, bool zeroFill);

// WorkHeapInit with zeroFill, for a heap whose bytes only these functions
// and the holders of its live blocks (inside their payloads) write: only the
// bytes that may have been written since the heap was last zeroed are
// cleared, which leaves every byte zero just the same. Bytes written
// anywhere else beyond the blocks handed out may survive.
void WorkHeapInitZeroingWritten(void* heap, std::uint32_t sizeBytes);

// Returns a 4-byte aligned (relative to the heap) payload of at least n
// bytes, or null when no block fits. Never throws.
void* WorkHeapAlloc(void* heap, std::uint32_t sizeBytes, std::uint32_t n);

// Gives a payload back. Null, or an address that is not a live block of this
// heap (already freed, outside it, from before the last reset), is ignored
// without a report. When the last block goes, the heap returns to its empty
// state.
void WorkHeapFree(void* heap, std::uint32_t sizeBytes, void* payload);
// How many frees, over all heaps since the program started, were ignored so
// (null excepted): lets tests see that no caller frees a pointer it does not
// own, which the heap itself never reports.
std::uint64_t WorkHeapIgnoredFrees();

// Moves a payload into a new block of n bytes, copying min(n, old payload
// size) bytes, and frees the old one. A null payload is a plain allocation.
// When no block of n bytes fits, or the payload is not a live block of this
// heap, returns null and leaves the old block and its contents as they were.
void* WorkHeapRealloc(void* heap, std::uint32_t sizeBytes, void* payload, std::uint32_t n);
