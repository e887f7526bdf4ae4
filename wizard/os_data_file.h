#pragma once
// The OS data file TLOSDATA.BIN: expanded into a private temporary file, its
// 80-byte trailer checked, and the trailer cut off so that the temporary
// file holds exactly the OS image the updating library loads.
//
// The trailer's two 32-bit check parts (offsets 0x20 and 0x24) are stored
// little-endian; the file checks when their sum modulo 2^32 equals the byte
// sum of everything before the trailer and trailer byte 0x1E is 0. A file
// shorter than the trailer does not check. The data file itself is only
// ever read.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_claim.h"

struct OsDataTrailer {
  std::array<std::uint8_t, 8> version1{};  // trailer bytes 0x30 to 0x37
  std::array<std::uint8_t, 8> version2{};  // trailer bytes 0x38 to 0x3F
  std::uint8_t hardwareFlags = 0;          // trailer byte 0x1D
};

inline constexpr std::size_t kOsDataTrailerBytes = 80;
// Largest expanded data file taken; an OS image is a few megabytes, and a
// compressed file that claims more would only fill the disk.
inline constexpr std::uint64_t kOsDataMaxBytes = 256ull << 20;

enum class OsDataResult {
  kOk,
  kNoDiskSpace,    // "There is not enough disk space."
  kInvalidFormat,  // "Invalid data format!"
  kUnreadable,     // the data file itself cannot be read (a folder, no permission)
};

// Expands the data file `imagePath` into a new temporary file whose name
// starts with "tl"; on success `imagePath` becomes the temporary file's
// path. On failure nothing is left behind and `imagePath` is unchanged:
// kUnreadable when the data file cannot be opened or read, kNoDiskSpace
// when the temporary file cannot be created or written, and
// kInvalidFormat when the compressed data is cut short or damaged, or
// expands beyond kOsDataMaxBytes.
//
// The temporary file is claimed for this process (a companion claim file,
// platform/file_claim.h) until `claim` is dropped; the expansion first
// removes the temporary images of earlier runs that were killed before they
// could remove theirs, never one whose run still goes on. Without `claim`
// the claim goes when this returns.
OsDataResult WizExpandOsDataFile(std::string& imagePath, std::unique_ptr<platform::FileClaim>* claim = nullptr);
// The claim file of a temporary image: ".<its name>.lock" beside it.
std::filesystem::path WizImageClaimFile(const std::filesystem::path& image);
// Removes from `folder` the temporary images (and their claims) of runs
// that ended without removing them.
void WizRemoveAbandonedImages(const std::filesystem::path& folder);

// Checks the expanded file at `path` and, when it checks, keeps its trailer
// values in `trailer` and cuts the trailer off. kNoDiskSpace when the file
// cannot be opened for reading and writing; kInvalidFormat when it does not
// check (the file is then left as it was).
OsDataResult WizCheckOsDataFile(const std::string& path, OsDataTrailer& trailer);
