/*
 * Reads and changes the fields of a directory entry directly in its 64 bytes, at fixed big-endian
 * offsets, so bytes that no setter touches keep their values when the entry is written back.
 */
#include "updater/area_entry.h"

#include <algorithm>

#include "updater/be_bytes.h"

using kestrel::getBe16;
using kestrel::getBe32;
using kestrel::putBe16;
using kestrel::putBe32;

// Erased means all 0xFF; a default-constructed entry is all zero and therefore not empty.
bool OsAreaDirEntry::empty() const {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; });
}
uint16_t OsAreaDirEntry::folderId() const { return getBe16(bytes.data()); }
uint16_t OsAreaDirEntry::parentId() const { return getBe16(bytes.data() + 2); }
uint32_t OsAreaDirEntry::startBlock() const { return getBe32(bytes.data() + 36); }
uint32_t OsAreaDirEntry::allocatedBlocks() const { return getBe32(bytes.data() + 40); }
uint32_t OsAreaDirEntry::sizeBytes() const { return getBe32(bytes.data() + 44); }
uint32_t OsAreaDirEntry::attributes() const { return getBe32(bytes.data() + 56); }
void OsAreaDirEntry::setFolderId(uint16_t v) { putBe16(bytes.data(), v); }
void OsAreaDirEntry::setParentId(uint16_t v) { putBe16(bytes.data() + 2, v); }
void OsAreaDirEntry::setStartBlock(uint32_t v) { putBe32(bytes.data() + 36, v); }
void OsAreaDirEntry::setAllocatedBlocks(uint32_t v) { putBe32(bytes.data() + 40, v); }
void OsAreaDirEntry::setAttributes(uint32_t v) { putBe32(bytes.data() + 56, v); }

std::string AreaEntryName(const OsAreaDirEntry& e) {
  std::string name;
  for (size_t i = 0; i < 16; ++i) {
    // Characters start at offset 4 with the high byte first, so the low bytes run from byte 5 to
    // byte 35, just before the start block.
    const uint8_t low = e.bytes[4 + 2 * i + 1];
    if (low == 0) break;
    name.push_back(static_cast<char>(low));
  }
  return name;
}

int64_t BcdBytesToInt64(const uint8_t* bcd8) {
  int64_t value = 0;
  for (size_t i = 0; i < 8; ++i) {
    // The high nibble is the earlier digit: 0x12 0x34 adds 1, 2, 3, 4. Even sixteen nibbles of 15
    // fit in 64 bits.
    value = value * 10 + (bcd8[i] >> 4);
    value = value * 10 + (bcd8[i] & 0x0F);
  }
  return value;
}
