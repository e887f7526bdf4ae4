#pragma once
// The arena's only byte mover. Moving data keeps the header's tracked
// position on the same byte: a position from the first moved byte to one
// past the last moves with the bytes.

#include <cstdint>

// Moves length bytes inside the live arena (the ranges may overlap).
// Ranges outside the arena move nothing.
void McsMoveBytes(const uint8_t* source, uint8_t* destination, uint32_t length);

namespace memstore {

// The same on arena offsets; the store's operations use this one.
void MoveArenaBytes(uint32_t sourceOffset, uint32_t destinationOffset, uint32_t length);

}  // namespace memstore
