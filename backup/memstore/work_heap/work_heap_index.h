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
//     the lowest free block of at least a given size. A bound only rises
//     with a new free block; a search that meets a chunk whose bound is too
//     high makes it exact, so taking blocks costs no rescans.
// Block sizes are read from the headers in the heap, never copied.
//
// Every operation checks the headers it relies on; when they disagree with
// the index (the heap was written behind its back) the operation changes
// nothing and reports it, and the caller falls back to the plain walk.
// Not thread-safe; the caller serialises.
#include <cstdint>
#include <cstring>
#include <vector>

namespace memstore {

class WorkHeapIndex {
 public:
  // Largest heap that gets an index; bigger heaps use the plain walk.
  static constexpr std::uint64_t kMaxHeapBytes = std::uint64_t{1} << 26;

  WorkHeapIndex(unsigned char* base, std::uint32_t totalBytes);

  unsigned char* base() const { return base_; }
  std::uint32_t totalBytes() const { return total_; }

  // Back to the empty heap (rover 0, no blocks).
  void clear();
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
  // Offset of the live block of this payload, or 0 when it is not one.
  std::uint32_t liveBlock(const void* payload) const;

 private:
  struct Header {
    std::uint32_t next, size, inUse;
  };
  // Word by word: a header is often read right after its words were
  // written one by one, and a wider load would wait for them.
  Header read(std::uint32_t at) const {
    Header h;
    std::memcpy(&h.next, base_ + at, 4);
    std::memcpy(&h.size, base_ + at + 4, 4);
    std::memcpy(&h.inUse, base_ + at + 8, 4);
    return h;
  }
  void write(std::uint32_t at, const Header& h) const {
    std::memcpy(base_ + at, &h.next, 4);
    std::memcpy(base_ + at + 4, &h.size, 4);
    std::memcpy(base_ + at + 8, &h.inUse, 4);
  }
  void writeRover(std::uint32_t rover);
  // Allocation from the terminator: the block at becomes the last one.
  Taken allocAtEnd(std::uint32_t at, std::uint64_t need, bool wasEmpty);
  // After the last live block was freed.
  void backToEmpty();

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
};

}  // namespace memstore
