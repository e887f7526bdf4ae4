#pragma once
// The change mask in the arena header: 128 bits, one per client, bit n in
// the little-endian word n / 32 at bit n % 32. Every change of items or of
// the current folder sets all bits; each client tests and clears its own.

#include <cstdint>

// Sets all 128 bits.
void McsMarkChanged();

// 1 when the bit was set (it is cleared), 0 when not, -1 for a bit outside
// 0 to 127.
int McsTestAndClearChanged(int bit);

// Copies the 16 mask bytes out of and back into the live arena.
void McsSaveChangeMask(uint8_t out[16]);
void McsRestoreChangeMask(const uint8_t in[16]);

// A copy of the change mask that can be put back. Zeroed on construction.
class McsChangeSnapshot {
 public:
  McsChangeSnapshot();
  void Capture();
  void Restore() const;
  bool operator==(const McsChangeSnapshot& other) const;

 private:
  uint8_t mask_[16];
};
static_assert(sizeof(McsChangeSnapshot) == 16);
