/*
 * LoadImageFile reads a file whole and passes it to LoadImageBytes, which checks the header and
 * the sub-header it points to, classifies the image and parses its file-area table. Results are
 * held in locals until the last check has passed, except fileType, cleared first, and subHeader,
 * replaced along the way.
 */
#include "updater/os_image_file.h"

#include <fstream>
#include <iterator>

#include "updater/area_parse.h"
#include "updater/osupd_types.h"

int LoadImageBytes(const std::vector<uint8_t>& file, OsImage& image) {
  image.fileType = kFileNone;
  if (file.size() < kOsBlockBytes || file.size() > kMaxImageFileBytes) return kLoadBadHeader;
  OsImageHeader header = OsHeaderToHost(file.data());
  image.subHeader = OsImageSubHeader{};
  if (!OsHeaderValid(header)) return kLoadBadHeader;

  // Needs 64 bits: block 0x800000 times 512 is 0x100000000, which would wrap to 0 in 32 bits and
  // pass the size check.
  const uint64_t subOffset = uint64_t{header.subHeaderBlock} * header.blockSize;
  if (subOffset + kOsBlockBytes > file.size()) return kLoadRefused;
  OsImageSubHeader sub = OsSubHeaderToHost(file.data() + subOffset);
  image.subHeader = sub;
  if (!OsSubHeaderValid(sub) || sub.code != header.code) return kLoadRefused;

  // Only three patterns are accepted; a non-zero areaBlock with a zero fieldB, for instance, is
  // refused.
  const uint32_t a = header.areaBlock, b = header.fieldB, c = header.systemBlocks;
  int type;
  if (c == 0 && a != 0 && b != 0) {
    type = kFileAreaOnly;
  } else if (a == 0 && b == 0 && c != 0) {
    type = kFileSystemOnly;
  } else if (a != 0 && b != 0 && c != 0) {
    type = kFileFull;
  } else {
    return kLoadRefused;
  }
  if (type != kFileAreaOnly && header.code == "G000") return kLoadRefused;

  OsAreaList entries;
  if (type != kFileSystemOnly) {
    // With areaBlock 100 and 32 area blocks, the table's 31 blocks run from byte 51200 to 67072.
    const uint64_t tableEnd = (uint64_t{a} + header.areaBlocks - 1) * kOsBlockBytes;
    if (tableEnd > file.size() + kImageSlackBytes) return kLoadRefused;
    std::vector<uint8_t> table(size_t{header.areaBlocks - 1} * kOsBlockBytes, 0xFF);
    const uint64_t start = uint64_t{a} * kOsBlockBytes;
    // A table reaching past the file's end keeps 0xFF there, just as the image buffer does.
    for (size_t i = 0; i < table.size() && start + i < file.size(); ++i) table[i] = file[start + i];
    if (!ParseArea(table.data(), header.areaBlocks - 1, entries)) return kLoadRefused;
  }

  image.header = header;
  image.code = header.code;
  image.buffer.assign(file.size() + kImageSlackBytes, 0xFF);
  std::copy(file.begin(), file.end(), image.buffer.begin());
  image.fileBytes = file.size();
  image.entries = std::move(entries);
  image.hasEntries = type != kFileSystemOnly;
  image.fileType = type;
  return kLoadOk;
}

int LoadImageFile(const std::string& path, OsImage& image) {
  image.fileType = kFileNone;
  std::ifstream in(path, std::ios::binary);
  if (!in) return kLoadBadHeader;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxImageFileBytes) return kLoadBadHeader;
  in.seekg(0);
  std::vector<uint8_t> file(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(file.data()), size)) return kLoadBadHeader;
  return LoadImageBytes(file, image);
}
