/*
 * Turns the big-endian fields of a header block into host-order structs that keep the raw bytes,
 * from which the validity checks compare the magic and recompute the sum.
 */
#include "updater/os_header.h"

#include <cstring>

#include "updater/be_bytes.h"

using kestrel::getBe16;
using kestrel::getBe32;

// Stops short of offset 510, where the stored sum itself lies. With 510 bytes of 0xFF the total is
// 130050, which is returned as 64514.
uint16_t OsHeaderByteSum(const uint8_t* block) {
  uint32_t sum = 0;
  for (size_t i = 0; i < 510; ++i) sum += block[i];
  return static_cast<uint16_t>(sum);
}

OsImageHeader OsHeaderToHost(const uint8_t* block) {
  OsImageHeader h;
  std::memcpy(h.raw.data(), block, kOsBlockBytes);
  h.mark = getBe16(block + 12);
  h.blockSize = getBe16(block + 14);
  h.totalBlocks = getBe32(block + 20);
  h.areaBlock = getBe32(block + 32);
  h.fieldB = getBe32(block + 36);
  h.areaBlocks = getBe32(block + 40);
  h.subHeaderBlock = getBe32(block + 44);
  h.systemBlocks = getBe32(block + 48);
  // The explicit count keeps zero bytes, so code is four characters long whatever the block holds.
  h.code.assign(reinterpret_cast<const char*>(block + 72), 4);
  h.storedSum = getBe16(block + 510);
  return h;
}

OsImageSubHeader OsSubHeaderToHost(const uint8_t* block) {
  OsImageSubHeader h;
  std::memcpy(h.raw.data(), block, kOsBlockBytes);
  h.code.assign(reinterpret_cast<const char*>(block + 24), 4);
  h.revision = getBe16(block + 36);
  h.storedSum = getBe16(block + 510);
  return h;
}

// Compares 12 characters without the closing NUL, because offset 12 already belongs to mark.
static bool magicOk(const OsHeaderBlock& raw) { return std::memcmp(raw.data(), kOsMagic, 12) == 0; }

bool OsHeaderValid(const OsImageHeader& h, std::string* code) {
  const bool ok = magicOk(h.raw) && h.mark == 0x55AA && h.blockSize == kOsBlockBytes &&
                  h.areaBlocks == kAreaRegionBlocks && h.storedSum == OsHeaderByteSum(h.raw.data());
  // Handed out even when the checks fail.
  if (code) *code = h.code;
  return ok;
}

bool OsSubHeaderValid(const OsImageSubHeader& h, std::string* code) {
  const bool ok = magicOk(h.raw) && h.storedSum == OsHeaderByteSum(h.raw.data());
  if (code) *code = h.code;
  return ok;
}
