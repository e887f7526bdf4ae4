#pragma once
// A fresh memory store per test, checked at the end, plus helpers to fill
// it and to compare the arena before and after a failing operation.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_check.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_memory_info.h"
#include "backup/memstore/store/mcs_status.h"

namespace storetest {

// Data of a given size whose bytes tell items apart.
inline std::vector<uint8_t> Pattern(uint32_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 1);
  return bytes;
}

inline std::vector<uint8_t> ArenaBytes() {
  const uint8_t* b = McsArenaBase()->bytes;
  return std::vector<uint8_t>(b, b + memstore::kArenaSize);
}

// The arena bytes that make up the store's state: the change mask is
// blanked (failing operations may set it) and so is the free space, whose
// bytes are leftovers of earlier moves and belong to nothing.
inline std::vector<uint8_t> ArenaBytesWithoutMask() {
  std::vector<uint8_t> bytes = ArenaBytes();
  std::memset(bytes.data() + memstore::kHeaderChangeMask, 0, memstore::kChangeMaskSize);
  const uint32_t top = memstore::TopOfData();
  const uint32_t endFree = memstore::EndOfFree();
  if (top <= endFree && endFree <= memstore::kArenaSize) std::memset(bytes.data() + top, 0, endFree - top);
  return bytes;
}

inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) {
      return "first difference at arena offset " + std::to_string(i) + ": " + std::to_string(a[i]) + " -> " +
             std::to_string(b[i]);
    }
  }
  return "no difference";
}

inline int Check() {
  int position = -1;
  const int status = McsCheckArena(&position);
  if (status != 0) ADD_FAILURE() << "arena check failed with " << status << " at " << position;
  return status;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(McsInitArena(), 0);
    arena_ = McsArenaBase();
  }
  void TearDown() override {
    if (McsArenaBase() == arena_ && checkAtEnd_) Check();
    McsFreeArena(arena_);
    McsSetArenaBase(nullptr);
  }

  // Writes an item of the given size filled with Pattern(size, seed).
  int Put(const char* folder, const char* name, uint32_t size, uint8_t seed = 1, uint8_t type = 5) {
    const std::vector<uint8_t> data = Pattern(size, seed);
    return McsWriteItem(folder, name, type, size, data.data());
  }

  std::vector<uint8_t> Read(const char* folder, const char* name) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (McsFindItem(folder, name, nullptr, nullptr, &data, &size) != 0) return {};
    return std::vector<uint8_t>(data, data + size);
  }

  // Names of a folder's items in directory order.
  std::vector<std::string> Names(const char* folder) {
    std::vector<std::string> names;
    McsFolderEntry* f = nullptr;
    if (McsFindFolder(folder, &f, nullptr) != 0) return names;
    const uint8_t* dir = McsArenaBase()->bytes + f->DirectoryOffset();
    for (uint32_t k = 0; k < f->ItemCount(); ++k) {
      const McsDirEntry* e = reinterpret_cast<const McsDirEntry*>(dir + k * 20);
      names.emplace_back(e->Name(), strnlen(e->Name(), 8));
    }
    return names;
  }

  int32_t Free() { return McsFreeBytes(nullptr); }

  McsArena* arena_ = nullptr;
  bool checkAtEnd_ = true;
};

}  // namespace storetest
