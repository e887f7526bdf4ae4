/*
 * Checks a picture header against the item's size before giving out dimensions; out is written
 * only on success.
 */
#include "backup/apps/varmgr/var_picture.h"

#include "backup/memstore/store/mcs_le_bytes.h"

bool VarReadPictureSize(const std::uint8_t* data, std::uint32_t size, VarPictureSize* out) {
  if (data == nullptr || size < 16) return false;
  const std::uint32_t word0 = memstore::LoadLe32(data);
  const std::uint32_t word1 = memstore::LoadLe32(data + 4);
  const int width = static_cast<int>(word0 >> 16);
  const int height = static_cast<int>(word1 & 0xFFFF);
  if (width == 0 || height == 0) return false;
  const int rowBytes = (width + 7) / 8;
  // A 10 by 3 picture has 2-byte rows and needs 16 + 3 * 2 = 22 bytes.
  const std::uint64_t need = 16u + static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(rowBytes);
  if (need > size) return false;
  out->width = width;
  out->height = height;
  out->rowBytes = rowBytes;
  return true;
}
