/*
 * Lays out an OS image in memory block by block and fills it with repeatable pseudo-random
 * content. BuildOsImage checks the spec, gives folders their identifiers and works out the block
 * numbers before it allocates, because the header records positions of parts written later. One
 * generator, seeded from the spec, feeds the system part and then each file in turn, so the order
 * of the fills is part of the result. BuildLoader makes the separate loader file from its own
 * seed.
 */
#include "tools/osdatagen/os_image_builder.h"

#include "platform/sim_loader_mark.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>

namespace osdatagen {
namespace {

constexpr std::uint32_t kFileUnitBytes = 16384;  // files are written in units of 32 blocks

// Rounds up to whole units: 20000 bytes need two units, 700 bytes one, and an empty file none.
std::uint32_t BlocksFor(std::uint32_t bytes) {
  std::uint32_t units = (bytes + kFileUnitBytes - 1) / kFileUnitBytes;
  return units * kAreaBlocks;
}

void FillRandom(std::vector<std::uint8_t>& out, std::size_t at, std::size_t count, std::mt19937& gen) {
  for (std::size_t i = 0; i < count; ++i) out[at + i] = static_cast<std::uint8_t>(gen() >> 13);
}

void PutText(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text) {
  std::memcpy(out.data() + at, text.data(), text.size());
}

// Two decimal digits per byte, filled from the end: 1234 gives six zero bytes, then 0x12 0x34.
// Eight bytes hold 16 digits, the limit CheckSpec sets.
void PutBcd64(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value) {
  for (int i = 7; i >= 0; --i) {
    std::uint8_t low = value % 10;
    value /= 10;
    std::uint8_t high = value % 10;
    value /= 10;
    out[at + i] = static_cast<std::uint8_t>(high << 4 | low);
  }
}

// Each character takes two bytes, the high one zero. Sixteen characters fill 32 bytes, entry
// offsets 4 to 35, and a file's block number follows at 36.
void PutEntryName(std::vector<std::uint8_t>& out, std::size_t at, const std::string& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    out[at + 2 * i] = 0;
    out[at + 2 * i + 1] = static_cast<std::uint8_t>(name[i]);
  }
}

struct Layout {
  std::uint32_t subHeaderBlock = 1;
  std::uint32_t systemBlocks = 0;  // C
  std::uint32_t areaBlock = 0;     // A
  std::uint32_t dataBlock = 0;     // first block of file data; B
  std::uint32_t totalBlocks = 0;
};

// Runs before anything is laid out, since the text and name writers do not check lengths
// themselves. An empty folder is allowed and means the file lies in no folder.
void CheckSpec(const OsImageSpec& spec) {
  if (spec.fileType < 1 || spec.fileType > 3) throw std::invalid_argument("file type must be 1, 2 or 3");
  if (spec.code.size() != 4) throw std::invalid_argument("the code must have four characters");
  if (spec.fileType != 1 && spec.systemBlocks == 0)
    throw std::invalid_argument("types 2 and 3 need a system part of at least one block");
  for (const AreaFile& file : spec.files) {
    if (file.name.empty() || file.name.size() > 16 || file.folder.size() > 16)
      throw std::invalid_argument("file and folder names take 1 to 16 characters");
    if (file.version > 9999999999999999ull) throw std::invalid_argument("versions have at most 16 digits");
  }
}

}  // namespace

std::vector<AreaFile> OsImageSpec::DefaultFiles() {
  return {{"", "readme.txt", 700, 10}, {"fonts", "small.fnt", 3000, 1}, {"fonts", "large.fnt", 20000, 2}};
}

void PutBe16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value);
}

void PutBe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint16_t GetBe16(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] << 8 | in[at + 1]);
}

std::uint32_t GetBe32(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint32_t>(in[at]) << 24 | static_cast<std::uint32_t>(in[at + 1]) << 16 |
         static_cast<std::uint32_t>(in[at + 2]) << 8 | in[at + 3];
}

// Bytes 510 and 511 are left out because they hold the sum. The 510 bytes can add up to 130050, so
// only the low 16 bits are kept.
std::uint16_t HeaderSum(std::span<const std::uint8_t> block) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 510; ++i) sum += block[i];
  return static_cast<std::uint16_t>(sum);
}

// Has to come after every other write to the block, or the stored sum no longer fits.
void StoreHeaderSum(std::vector<std::uint8_t>& image, std::size_t offset) {
  std::span<const std::uint8_t> block(image.data() + offset, kBlockBytes);
  PutBe16(image, offset + 510, HeaderSum(block));
}

std::vector<std::uint8_t> BuildOsImage(const OsImageSpec& spec) {
  CheckSpec(spec);
  const bool hasArea = spec.fileType != 2;
  const bool hasSystem = spec.fileType != 1;

  // Folders get identifiers from 1 in order of first use.
  std::map<std::string, std::uint16_t> folderIds;
  // The map would list folders by name, so this keeps the order of first use. With the default
  // files, fonts is named twice but gets one entry, identifier 1.
  std::vector<std::string> folders;
  if (hasArea)
    for (const AreaFile& file : spec.files)
      if (!file.folder.empty() && folderIds.emplace(file.folder, folderIds.size() + 1).second)
        folders.push_back(file.folder);
  if (hasArea && folders.size() + spec.files.size() > kAreaSlots)
    throw std::invalid_argument("more entries than the file area has slots");

  Layout layout;
  layout.systemBlocks = hasSystem ? spec.systemBlocks : 0;
  // The sub-header is the first block of the system part: with 128 system blocks the area starts
  // at block 129.
  std::uint32_t next = hasSystem ? 1 + layout.systemBlocks : 2;  // type 1 keeps the sub-header at block 1
  if (hasArea) {
    layout.areaBlock = next;
    next += kAreaBlocks;
    layout.dataBlock = next;
    for (const AreaFile& file : spec.files) next += BlocksFor(file.sizeBytes);
  }
  layout.totalBlocks = next;

  std::vector<std::uint8_t> image(static_cast<std::size_t>(layout.totalBlocks) * kBlockBytes, 0);
  std::mt19937 gen(spec.seed);

  // Header (block 0).
  PutText(image, 0, kImageMagic);
  PutBe16(image, 12, 0x55AA);
  PutBe16(image, 14, kBlockBytes);
  PutBe32(image, 20, layout.totalBlocks);
  PutBe32(image, 32, layout.areaBlock);
  PutBe32(image, 36, layout.dataBlock);
  PutBe32(image, 40, kAreaBlocks);
  PutBe32(image, 44, layout.subHeaderBlock);
  PutBe32(image, 48, layout.systemBlocks);
  PutText(image, 72, spec.code);
  StoreHeaderSum(image, 0);

  // Sub-header, and the rest of the system part.
  std::size_t sub = layout.subHeaderBlock * kBlockBytes;
  PutText(image, sub, kImageMagic);
  PutText(image, sub + 24, spec.code);
  PutBe16(image, sub + 36, spec.revision);
  StoreHeaderSum(image, sub);
  // The sub-header already fills one system block, hence the minus 1 below; CheckSpec rules out 0
  // blocks, which would wrap.
  if (hasSystem)
    FillRandom(image, sub + kBlockBytes, (layout.systemBlocks - 1) * std::size_t{kBlockBytes}, gen);

  if (hasArea) {
    std::size_t area = layout.areaBlock * kBlockBytes;
    // Slots that stay unused keep 0xFF; each used entry is zeroed before its fields go in.
    std::fill_n(image.begin() + area, kAreaBlocks * kBlockBytes, 0xFF);
    std::size_t slot = 0;
    auto entryAt = [&](std::size_t index) { return area + index * kAreaEntryBytes; };
    for (const std::string& folder : folders) {
      std::size_t e = entryAt(slot++);
      std::fill_n(image.begin() + e, kAreaEntryBytes, 0);
      // A folder carries its identifier here, from 1 up, while a file entry leaves these two bytes
      // 0.
      PutBe16(image, e, folderIds[folder]);
      PutBe16(image, e + 2, 0xFFFF);
      PutEntryName(image, e + 4, folder);
      PutBe32(image, e + 56, 0x10);
    }
    std::uint32_t dataAt = layout.dataBlock;
    for (const AreaFile& file : spec.files) {
      std::size_t e = entryAt(slot++);
      std::fill_n(image.begin() + e, kAreaEntryBytes, 0);
      // Links the file to its folder's identifier; 0xFFFF stands for no folder, as in the folder
      // entries themselves.
      PutBe16(image, e + 2, file.folder.empty() ? 0xFFFF : folderIds[file.folder]);
      PutEntryName(image, e + 4, file.name);
      std::uint32_t blocks = BlocksFor(file.sizeBytes);
      PutBe32(image, e + 36, dataAt);
      PutBe32(image, e + 40, blocks);
      PutBe32(image, e + 44, file.sizeBytes);
      PutBcd64(image, e + 48, file.version);
      std::size_t data = static_cast<std::size_t>(dataAt) * kBlockBytes;
      FillRandom(image, data, file.sizeBytes, gen);
      std::fill_n(image.begin() + data + file.sizeBytes, blocks * kBlockBytes - file.sizeBytes, 0xFF);
      dataAt += blocks;
    }
    std::size_t markerAt = area + kAreaBlocks * kBlockBytes - 16;
    PutText(image, markerAt, kAreaMarker);
  }
  return image;
}

// The mark is laid over the start of the random bytes and is cut short when sizeBytes is smaller
// than it.
std::vector<std::uint8_t> BuildLoader(std::size_t sizeBytes, std::uint32_t seed) {
  static const std::string kLead = platform::kSimLoaderMark;
  std::vector<std::uint8_t> loader(sizeBytes);
  std::mt19937 gen(seed);
  FillRandom(loader, 0, sizeBytes, gen);
  std::memcpy(loader.data(), kLead.data(), std::min(kLead.size(), sizeBytes));
  return loader;
}

}  // namespace osdatagen
