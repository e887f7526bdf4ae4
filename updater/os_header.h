#pragma once
// The two 512-byte header blocks of an OS image (and the calculator's header
// A and B, which share their layouts): field access in host order, the byte
// sum and the validity checks. Pure functions over a block; no I/O.
#include <array>
#include <cstdint>
#include <string>

constexpr uint32_t kOsBlockBytes = 512;
constexpr uint32_t kAreaRegionBlocks = 32;
inline constexpr char kOsMagic[] = "ZORVAQDOS200";

using OsHeaderBlock = std::array<uint8_t, kOsBlockBytes>;

// Block 0 of the image; the calculator's header A.
struct OsImageHeader {
  OsHeaderBlock raw{};        // the block as it was read (big-endian)
  uint16_t mark = 0;          // offset 12, 0x55AA
  uint16_t blockSize = 0;     // offset 14, 0x200
  uint32_t totalBlocks = 0;   // offset 20
  uint32_t areaBlock = 0;     // offset 32 (A)
  uint32_t fieldB = 0;        // offset 36 (B)
  uint32_t areaBlocks = 0;    // offset 40, must be 32
  uint32_t subHeaderBlock = 0;  // offset 44
  uint32_t systemBlocks = 0;  // offset 48 (C)
  std::string code;           // offset 72, four characters
  uint16_t storedSum = 0;     // offset 510
};

// The block named at offset 44 of the header; the calculator's header B.
struct OsImageSubHeader {
  OsHeaderBlock raw{};
  std::string code;        // offset 24
  uint16_t revision = 0;   // offset 36
  uint16_t storedSum = 0;  // offset 510
};

// Sum of bytes 0 to 509, modulo 65536.
uint16_t OsHeaderByteSum(const uint8_t* block);

OsImageHeader OsHeaderToHost(const uint8_t* block);
OsImageSubHeader OsSubHeaderToHost(const uint8_t* block);

// Magic, 0x55AA, 0x200, 32 area blocks and the sum; code receives the code.
bool OsHeaderValid(const OsImageHeader& h, std::string* code = nullptr);
// Magic and sum.
bool OsSubHeaderValid(const OsImageSubHeader& h, std::string* code = nullptr);
