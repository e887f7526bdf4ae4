#pragma once
// The picture item's layout as the value display reads it: a 16-byte
// header whose first word holds the width in its upper 16 bits and whose
// second word holds the height in its lower 16 bits, then height rows of
// (width + 7) / 8 bytes. The sizes come from stored data (restored
// backups), so a picture is shown only when its rows lie inside the item.
#include <cstdint>

struct VarPictureSize {
  int width = 0;
  int height = 0;
  int rowBytes = 0;
};

// True with the sizes when both are non-zero and 16 + height * rowBytes is
// at most the item size.
bool VarReadPictureSize(const std::uint8_t* data, std::uint32_t size, VarPictureSize* out);
