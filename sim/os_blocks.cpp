/*
 * Builds, checks and edits the two 512-byte header blocks and the marker at the end of the file
 * area. Fields are stored big-endian through the Put and Get helpers, whatever the host's byte
 * order. Every function that changes a header ends by sealing it, because the stored sum covers
 * all bytes before it and goes stale with any edit.
 */
#include "sim/os_blocks.h"

#include <algorithm>
#include <cstring>

namespace calcsim {

// The top byte is widened first because shifting a promoted int left by 24 would reach the sign
// bit for values from 0x80 up.
std::uint32_t GetBe32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

void PutBe32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

std::uint16_t GetBe16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

void PutBe16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}

// Stops before the sum field, so sealing a block twice gives the same result. The sum is kept
// modulo 65536: 510 bytes of 0xFF add up to 130050, which is stored as 64514.
std::uint16_t HeaderByteSum(const HeaderBlock& block) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kHeaderSum; ++i) sum += block[i];
  return static_cast<std::uint16_t>(sum);
}

void SealHeader(HeaderBlock& block) { PutBe16(block.data() + kHeaderSum, HeaderByteSum(block)); }

namespace {

bool HasMagic(const HeaderBlock& block) { return std::memcmp(block.data(), kOsMagic, 12) == 0; }
bool SumRight(const HeaderBlock& block) { return GetBe16(block.data() + kHeaderSum) == HeaderByteSum(block); }

// Always fills four bytes: a shorter code is padded with spaces and a longer one is cut, so "AB"
// becomes "AB" and two spaces.
void PutCode(HeaderBlock& block, std::size_t offset, const std::string& code) {
  for (std::size_t i = 0; i < 4; ++i) block[offset + i] = i < code.size() ? static_cast<std::uint8_t>(code[i]) : ' ';
}

}  // namespace

bool HeaderAValid(const HeaderBlock& block) {
  return HasMagic(block) && GetBe16(block.data() + 12) == 0x55AA && GetBe16(block.data() + 14) == 0x200 &&
         GetBe32(block.data() + kHeaderAreaSize) == kAreaBlocks && SumRight(block);
}

// Looser than the check for header A: a valid header A passes here too, so this cannot tell the
// two apart.
bool HeaderBValid(const HeaderBlock& block) { return HasMagic(block) && SumRight(block); }

// The fixed values must stay in step with HeaderAValid, which compares the same fields. Fields not
// set here are zero.
HeaderBlock MakeHeaderA(const std::string& code, std::uint32_t totalBlocks) {
  HeaderBlock block{};
  std::memcpy(block.data(), kOsMagic, 12);
  PutBe16(block.data() + 12, 0x55AA);
  PutBe16(block.data() + 14, 0x200);
  PutBe32(block.data() + kHeaderTotalBlocks, totalBlocks);
  PutBe32(block.data() + kHeaderAreaBlock, 2);
  PutBe32(block.data() + kHeaderAreaSize, kAreaBlocks);
  PutBe32(block.data() + kHeaderSubHeaderBlock, 1);
  PutCode(block, kHeaderCode, code);
  SealHeader(block);
  return block;
}

HeaderBlock MakeHeaderB(const std::string& code, std::uint16_t revision) {
  HeaderBlock block{};
  std::memcpy(block.data(), kOsMagic, 12);
  PutCode(block, kSubHeaderCode, code);
  PutBe16(block.data() + kSubHeaderRevision, revision);
  SealHeader(block);
  return block;
}

void SetHeaderACode(HeaderBlock& block, const std::string& code) {
  PutCode(block, kHeaderCode, code);
  SealHeader(block);
}

void SetHeaderBCode(HeaderBlock& block, const std::string& code) {
  PutCode(block, kSubHeaderCode, code);
  SealHeader(block);
}

bool AreaValid(std::span<const std::uint8_t> area) {
  return area.size() >= 16 && std::memcmp(area.data() + area.size() - 16, kAreaMarker, 16) == 0;
}

void MarkAreaValid(std::span<std::uint8_t> area) {
  if (area.size() >= 16) std::memcpy(area.data() + area.size() - 16, kAreaMarker, 16);
}

// Overwrites only the last 16 bytes and leaves the rest of the area intact. A region shorter than
// the marker is left alone; AreaValid already rejects it.
void MarkAreaInvalid(std::span<std::uint8_t> area) {
  if (area.size() >= 16) std::fill(area.end() - 16, area.end(), 0xFF);
}

}  // namespace calcsim
