/*
 * Moves bytes within the live arena and carries the header's tracked position along. The pointer
 * form checks its arguments and turns them into offsets for MoveArenaBytes, which does the range
 * checks and the move.
 */
#include "backup/memstore/store/mcs_move_bytes.h"

#include <cstring>

#include "backup/memstore/store/mcs_arena.h"

namespace memstore {

void MoveArenaBytes(uint32_t sourceOffset, uint32_t destinationOffset, uint32_t length) {
  uint8_t* base = LiveBytes();
  if (base == nullptr || length == 0) return;
  // Subtracting length from the limit, not adding it to the offset, keeps a huge length from
  // wrapping past the test.
  if (sourceOffset > kArenaSize || length > kArenaSize - sourceOffset || destinationOffset > kArenaSize ||
      length > kArenaSize - destinationOffset) {
    return;
  }
  std::memmove(base + destinationOffset, base + sourceOffset, length);
  const uint32_t tracked = OffsetOf(HeaderWord(kHeaderTrackedPosition));
  if (tracked >= sourceOffset && tracked - sourceOffset <= length) {
    // The difference may wrap in unsigned arithmetic and wraps back: position 110, moved from 100
    // to 40, becomes 50.
    SetHeaderWord(kHeaderTrackedPosition, AddressOf(tracked + (destinationOffset - sourceOffset)));
  }
}

}  // namespace memstore

void McsMoveBytes(const uint8_t* source, uint8_t* destination, uint32_t length) {
  using namespace memstore;
  const uint8_t* base = LiveBytes();
  if (base == nullptr || source == nullptr || destination == nullptr) return;
  const auto inside = [base](const uint8_t* p) {
    const auto a = reinterpret_cast<uintptr_t>(p);
    const auto b = reinterpret_cast<uintptr_t>(base);
    return a >= b && a - b <= kArenaSize;
  };
  if (!inside(source) || !inside(destination)) return;
  MoveArenaBytes(OffsetOfPointer(source), OffsetOfPointer(destination), length);
}
