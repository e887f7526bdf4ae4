#pragma once
// Local memory blocks: blocks that one module allocates and another frees,
// such as the 256-byte text the updater posts with a status message and the
// receiving window frees. They come from libplatform.so, so allocation and
// release go through the same allocator whatever module calls.
//
// A block is named by a handle and reached through LockLocalBlock. Freeing
// an unknown handle, or one already freed, is refused rather than
// corrupting memory. Thread-safe.
#include <cstddef>
#include <cstdint>

namespace platform {

using LocalBlock = std::uintptr_t;  // 0: none

// A zero-filled block of `bytes` bytes (at least 1); 0 when memory is short.
LocalBlock AllocLocalBlock(std::size_t bytes);

// The block's memory, valid until it is freed; nullptr for unknown handles.
void* LockLocalBlock(LocalBlock block);
// Balances one LockLocalBlock; false when the block is unknown or not locked.
bool UnlockLocalBlock(LocalBlock block);

// Size given at allocation; 0 for unknown handles.
std::size_t LocalBlockSize(LocalBlock block);

// Releases the block. False (and nothing freed) for 0, unknown or already
// freed handles.
bool FreeLocalBlock(LocalBlock block);

// Number of blocks allocated and not yet freed (for leak checks in tests).
std::size_t LiveLocalBlocks();

}  // namespace platform
