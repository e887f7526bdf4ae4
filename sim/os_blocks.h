#pragma once
// The calculator's own view of the OS header blocks and the file-area
// region: big-endian fields, the 16-bit byte sum over bytes 0 to 509, the
// validity marker. Kept apart from the PC's image reader on purpose.
//
// No I/O.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace calcsim {

inline constexpr std::size_t kBlockBytes = 512;
inline constexpr std::size_t kAreaBlocks = 32;
inline constexpr std::size_t kAreaBytes = kAreaBlocks * kBlockBytes;
inline constexpr std::size_t kAreaSlots = 248;
inline constexpr std::size_t kAreaEntryBytes = 64;
inline constexpr std::size_t kWrittenMapBytes = kAreaSlots;
inline constexpr char kOsMagic[] = "ZORVAQDOS200";       // 12 characters
inline constexpr char kAreaMarker[] = "QDOS20-VALIDAREA";  // 16 characters

// Header fields (offsets into header A, the layout of the image's block 0).
inline constexpr std::size_t kHeaderTotalBlocks = 20;
inline constexpr std::size_t kHeaderAreaBlock = 32;
inline constexpr std::size_t kHeaderAreaSize = 40;
inline constexpr std::size_t kHeaderSubHeaderBlock = 44;
inline constexpr std::size_t kHeaderCode = 72;
// Sub-header fields (header B).
inline constexpr std::size_t kSubHeaderCode = 24;
inline constexpr std::size_t kSubHeaderRevision = 36;
inline constexpr std::size_t kHeaderSum = 510;

using HeaderBlock = std::array<std::uint8_t, kBlockBytes>;

std::uint32_t GetBe32(const std::uint8_t* p);
void PutBe32(std::uint8_t* p, std::uint32_t value);
std::uint16_t GetBe16(const std::uint8_t* p);
void PutBe16(std::uint8_t* p, std::uint16_t value);

std::uint16_t HeaderByteSum(const HeaderBlock& block);
// Writes the byte sum into bytes 510 and 511.
void SealHeader(HeaderBlock& block);

bool HeaderAValid(const HeaderBlock& block);
bool HeaderBValid(const HeaderBlock& block);

// A valid header A / header B carrying the given four-character code.
HeaderBlock MakeHeaderA(const std::string& code, std::uint32_t totalBlocks);
HeaderBlock MakeHeaderB(const std::string& code, std::uint16_t revision);
// Replaces the code of a header A or B and seals it again.
void SetHeaderACode(HeaderBlock& block, const std::string& code);
void SetHeaderBCode(HeaderBlock& block, const std::string& code);

// True when the region ends with the validity marker.
bool AreaValid(std::span<const std::uint8_t> area);
void MarkAreaValid(std::span<std::uint8_t> area);
void MarkAreaInvalid(std::span<std::uint8_t> area);

}  // namespace calcsim
