/*
 * Keeps the change bits in the live arena's header, so they belong to the arena's bytes; a
 * snapshot holds the one separate copy. With no live arena, marking and restoring do nothing,
 * saving gives zeros and testing gives -1.
 */
#include "backup/memstore/store/mcs_change_mask.h"

#include <cstring>

#include "backup/memstore/store/mcs_arena.h"

using namespace memstore;

void McsMarkChanged() {
  if (LiveBytes() == nullptr) return;
  std::memset(LiveBytes() + kHeaderChangeMask, 0xFF, kChangeMaskSize);
}

int McsTestAndClearChanged(int bit) {
  if (bit < 0 || bit >= 128 || LiveBytes() == nullptr) return -1;
  // Bit 37, for example, is bit 5 of the word 4 bytes into the mask.
  uint8_t* word = LiveBytes() + kHeaderChangeMask + 4 * (bit / 32);
  const uint32_t value = LoadLe32(word);
  const uint32_t mask = 1u << (bit % 32);
  // A clear bit returns before the store, so the word is written back when it changes and not
  // otherwise.
  if ((value & mask) == 0) return 0;
  StoreLe32(word, value & ~mask);
  return 1;
}

void McsSaveChangeMask(uint8_t out[16]) {
  if (LiveBytes() == nullptr) {
    std::memset(out, 0, kChangeMaskSize);
    return;
  }
  std::memcpy(out, LiveBytes() + kHeaderChangeMask, kChangeMaskSize);
}

void McsRestoreChangeMask(const uint8_t in[16]) {
  if (LiveBytes() == nullptr) return;
  std::memcpy(LiveBytes() + kHeaderChangeMask, in, kChangeMaskSize);
}

McsChangeSnapshot::McsChangeSnapshot() { std::memset(mask_, 0, sizeof mask_); }

void McsChangeSnapshot::Capture() { McsSaveChangeMask(mask_); }

void McsChangeSnapshot::Restore() const { McsRestoreChangeMask(mask_); }

bool McsChangeSnapshot::operator==(const McsChangeSnapshot& other) const {
  return std::memcmp(mask_, other.mask_, sizeof mask_) == 0;
}
