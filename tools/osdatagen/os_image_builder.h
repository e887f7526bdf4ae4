#pragma once
// Builds operating-system image files for tests and demonstrations: two
// 512-byte header blocks with the magic "ZORVAQDOS200", big-endian fields and
// 16-bit byte sums, a system part, and a file-area region whose table lists a
// few folders and files with their data. The three file types differ in
// which of these parts they carry:
//   type 1: header, sub-header, file area and file data (no system part)
//   type 2: header and system part, whose first block is the sub-header
//   type 3: all of them (the full image the wizard installs)
// Content is pseudo-random from a seed, so equal specs give equal bytes.
// No I/O.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace osdatagen {

inline constexpr std::size_t kBlockBytes = 512;
inline constexpr std::uint32_t kAreaBlocks = 32;
inline constexpr std::size_t kAreaSlots = 248;
inline constexpr std::size_t kAreaEntryBytes = 64;
inline constexpr char kImageMagic[] = "ZORVAQDOS200";
inline constexpr char kAreaMarker[] = "QDOS20-VALIDAREA";

struct AreaFile {
  std::string folder;          // empty for the root, else one folder name
  std::string name;            // at most 16 characters
  std::uint32_t sizeBytes;
  std::uint64_t version;       // written as 16 packed BCD digits
};

struct OsImageSpec {
  int fileType = 3;                  // 1, 2 or 3
  std::string code = "TS01";         // four characters, in both headers
  std::uint16_t revision = 0x0100;   // sub-header revision
  std::uint32_t systemBlocks = 128;  // blocks of the system part (types 2 and 3), sub-header included
  std::vector<AreaFile> files = DefaultFiles();
  std::uint32_t seed = 1;

  static std::vector<AreaFile> DefaultFiles();
};

// Builds the image. Throws std::invalid_argument for a spec that cannot be
// built (bad type, code not four characters, names too long, no system part
// for type 2 or 3, more entries than slots).
std::vector<std::uint8_t> BuildOsImage(const OsImageSpec& spec);

// Byte sum of bytes 0 to 509 of a header block, modulo 65536.
std::uint16_t HeaderSum(std::span<const std::uint8_t> block);

// Recomputes and stores the byte sum of the header block at `offset`.
void StoreHeaderSum(std::vector<std::uint8_t>& image, std::size_t offset);

// The loader file the updating library sends before the image: recognisable
// leading text, then pseudo-random bytes.
std::vector<std::uint8_t> BuildLoader(std::size_t sizeBytes, std::uint32_t seed = 7);

// Big-endian field helpers shared with the tests.
void PutBe16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value);
void PutBe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value);
std::uint16_t GetBe16(std::span<const std::uint8_t> in, std::size_t at);
std::uint32_t GetBe32(std::span<const std::uint8_t> in, std::size_t at);

}  // namespace osdatagen
