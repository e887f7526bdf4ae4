#pragma once
// Builds small OS image files and calculator headers for tests, written
// from the byte layout directly (big-endian fields, 16-bit sum of bytes 0 to
// 509 at 510), without the library's header code.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testimg {

inline void be16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

inline void seal(uint8_t* block) {
  uint32_t s = 0;
  for (int i = 0; i < 510; ++i) s += block[i];
  be16(block + 510, uint16_t(s));
}

struct HeaderFields {
  uint32_t totalBlocks = 2048;
  uint32_t areaBlock = 0;       // A
  uint32_t fieldB = 0;          // B
  uint32_t areaBlocks = 32;     // offset 40
  uint32_t subHeaderBlock = 1;  // offset 44
  uint32_t systemBlocks = 0;    // C
  std::string code = "CY01";
  uint16_t mark = 0x55AA;
  uint16_t blockSize = 0x200;
};

inline std::vector<uint8_t> header(const HeaderFields& f) {
  std::vector<uint8_t> b(512, 0);
  std::memcpy(b.data(), "ZORVAQDOS200", 12);
  be16(&b[12], f.mark);
  be16(&b[14], f.blockSize);
  be32(&b[20], f.totalBlocks);
  be32(&b[32], f.areaBlock);
  be32(&b[36], f.fieldB);
  be32(&b[40], f.areaBlocks);
  be32(&b[44], f.subHeaderBlock);
  be32(&b[48], f.systemBlocks);
  std::memcpy(&b[72], f.code.data(), 4);
  seal(b.data());
  return b;
}

inline std::vector<uint8_t> subHeader(const std::string& code, uint16_t revision) {
  std::vector<uint8_t> b(512, 0x33);
  std::memcpy(b.data(), "ZORVAQDOS200", 12);
  std::memcpy(&b[24], code.data(), 4);
  be16(&b[36], revision);
  seal(b.data());
  return b;
}

// One 64-byte table entry.
struct Entry {
  uint16_t id = 0;
  uint16_t parent = 0xFFFF;
  std::string name;
  uint32_t start = 0;
  uint32_t allocated = 0;
  uint32_t size = 0;
  uint64_t versionBcd = 0;  // 16 decimal digits, e.g. 0x0000000000000102
  uint32_t attributes = 0;
};

inline void putEntry(uint8_t* slot, const Entry& e) {
  std::memset(slot, 0, 64);
  be16(slot, e.id);
  be16(slot + 2, e.parent);
  for (size_t i = 0; i < e.name.size() && i < 16; ++i) {
    slot[4 + 2 * i] = 0;
    slot[4 + 2 * i + 1] = uint8_t(e.name[i]);
  }
  be32(slot + 36, e.start);
  be32(slot + 40, e.allocated);
  be32(slot + 44, e.size);
  for (int i = 0; i < 8; ++i) slot[48 + i] = uint8_t(e.versionBcd >> (8 * (7 - i)));
  be32(slot + 56, e.attributes);
}

// A 32-block region: table of entries in slots 0.., 0xFF elsewhere, the
// validity marker in the last 16 bytes when valid.
inline std::vector<uint8_t> areaRegion(const std::vector<Entry>& entries, bool valid = true) {
  std::vector<uint8_t> r(32 * 512, 0xFF);
  for (size_t i = 0; i < entries.size(); ++i) putEntry(&r[i * 64], entries[i]);
  if (valid) std::memcpy(&r[r.size() - 16], "QDOS20-VALIDAREA", 16);
  return r;
}

// A whole image file: header, sub-header at block 1, the area table at block
// A (when A != 0), then payload blocks filled with a pattern, total blocks
// long.
struct ImageSpec {
  HeaderFields header;
  uint16_t revision = 0x0102;
  std::vector<Entry> entries;
  uint32_t fileBlocks = 64;
};

inline std::vector<uint8_t> image(const ImageSpec& spec) {
  // The file is at least long enough for the sub-header and the table.
  size_t blocks = spec.fileBlocks;
  blocks = std::max<size_t>(blocks, spec.header.subHeaderBlock + 1);
  if (spec.header.areaBlock != 0) blocks = std::max<size_t>(blocks, spec.header.areaBlock + 31);
  std::vector<uint8_t> file(blocks * 512);
  for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t((i * 7 + i / 512) ^ 0x5A);
  const auto h = header(spec.header);
  std::memcpy(file.data(), h.data(), 512);
  const auto s = subHeader(spec.header.code, spec.revision);
  std::memcpy(&file[size_t(spec.header.subHeaderBlock) * 512], s.data(), 512);
  if (spec.header.areaBlock != 0) {
    const auto region = areaRegion(spec.entries);
    std::memcpy(&file[size_t(spec.header.areaBlock) * 512], region.data(), 31 * 512);
  }
  return file;
}

// Full image (type 3) of the given number of blocks.
inline ImageSpec fullImage(uint32_t blocks, const std::string& code = "CY01") {
  ImageSpec s;
  s.header.code = code;
  s.header.areaBlock = 2;
  s.header.fieldB = 1;
  s.header.systemBlocks = 8;
  s.header.totalBlocks = blocks;
  s.fileBlocks = blocks;
  return s;
}

// A file-area image (type 2) of 200 blocks: a folder "apps" holding
// geo.bin, and new.txt at the top.
inline ImageSpec fileAreaImage() {
  ImageSpec s;
  s.header.code = "TS01";
  s.header.areaBlock = 2;
  s.header.fieldB = 1;
  s.fileBlocks = 200;
  s.entries = {{1, 0xFFFF, "apps", 0, 0, 0, 0, 0x10},
               {0, 1, "geo.bin", 40, 64, 30000, 0x200, 0},
               {0, 0xFFFF, "new.txt", 104, 32, 500, 1, 0}};
  return s;
}

}  // namespace testimg
