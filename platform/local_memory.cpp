/*
 * Keeps blocks in one process-wide table from handle to memory, size and lock count. Each function
 * holds the table's mutex while it uses the table, but callers work on a block's bytes outside
 * that mutex.
 */
#include "platform/local_memory.h"

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace platform {
namespace {

struct Block {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size;
  // LockLocalBlock calls not yet balanced. FreeLocalBlock does not look at this count.
  unsigned locks;
};

struct BlockTable {
  std::mutex mutex;
  std::unordered_map<LocalBlock, Block> blocks;
  LocalBlock next = 0x20004;  // handles are never reused
};

BlockTable& Table() {
  // Never deleted, so code that still runs during process exit finds the table intact.
  static BlockTable* table = new BlockTable;
  return *table;
}

}  // namespace

LocalBlock AllocLocalBlock(std::size_t bytes) {
  // A request for 0 bytes becomes a block of 1, and LocalBlockSize then reports 1.
  if (bytes == 0) bytes = 1;
  // Allocated and zeroed before the mutex is taken, so a large block does not hold up other
  // threads.
  std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[bytes]());
  if (!memory) return 0;
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  const LocalBlock handle = table.next;
  table.next += 4;
  table.blocks.emplace(handle, Block{std::move(memory), bytes, 0});
  return handle;
}

void* LockLocalBlock(LocalBlock block) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.blocks.find(block);
  if (it == table.blocks.end()) return nullptr;
  ++it->second.locks;
  // The bytes have their own heap allocation, so this pointer stays valid when the map grows.
  return it->second.bytes.get();
}

bool UnlockLocalBlock(LocalBlock block) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.blocks.find(block);
  if (it == table.blocks.end() || it->second.locks == 0) return false;
  --it->second.locks;
  return true;
}

std::size_t LocalBlockSize(LocalBlock block) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.blocks.find(block);
  return it == table.blocks.end() ? 0 : it->second.size;
}

bool FreeLocalBlock(LocalBlock block) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  return table.blocks.erase(block) != 0;
}

std::size_t LiveLocalBlocks() {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  return table.blocks.size();
}

}  // namespace platform
