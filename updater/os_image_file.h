#pragma once
// The loaded OS image file: its headers, its classification into a file
// type, the image bytes and the image's file-area records. Reads the file
// whole; every header field used as an offset is checked against the file.
#include <cstdint>
#include <string>
#include <vector>

#include "updater/area_entry.h"
#include "updater/os_header.h"

// The image buffer is this much larger than the file and 0xFF past its end,
// so writes that run a little past the file send 0xFF as the original did.
constexpr size_t kImageSlackBytes = 65552;
// Nothing the calculator can hold comes near this; a larger file is refused
// rather than read into memory.
constexpr uint64_t kMaxImageFileBytes = 1ull << 30;

struct OsImage {
  std::vector<uint8_t> buffer;  // file bytes + kImageSlackBytes of 0xFF
  size_t fileBytes = 0;
  OsImageHeader header;
  OsImageSubHeader subHeader;
  std::string code;
  int fileType = 0;  // OsupdFileType
  bool hasEntries = false;
  OsAreaList entries;
};

enum LoadImageResult : int { kLoadOk = 0, kLoadRefused = 11, kLoadBadHeader = 13 };

// Loads path into image. On refusal the file type becomes 0 and the buffer
// and entry list stay as they were. A file that cannot be opened or is
// shorter than one header answers kLoadBadHeader.
int LoadImageFile(const std::string& path, OsImage& image);

// Same checks over bytes already in memory.
int LoadImageBytes(const std::vector<uint8_t>& file, OsImage& image);
