/*
 * Turns the packed OS data file into a bare image in a temporary file, in two calls that must come
 * in this order. The expansion replaces the caller's path with the temporary file's, and the check
 * then sums that file, compares the sum with its trailer and shortens it in place. A claim file
 * beside each image marks its run as still going on, and every expansion first sweeps out images
 * whose claim was abandoned.
 */
#include "wizard/os_data_file.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/known_folders.h"
#include "platform/lz_expand.h"
#include "platform/temp_file.h"

namespace {

constexpr char kImagePrefix[] = "tl";

}  // namespace

std::filesystem::path WizImageClaimFile(const std::filesystem::path& image) {
  return image.parent_path() / ("." + image.filename().string() + ".lock");
}

void WizRemoveAbandonedImages(const std::filesystem::path& folder) {
  const std::string claimStart = std::string(".") + kImagePrefix;
  platform::RemoveAbandonedClaimTemps(folder, claimStart);
  // The paths are gathered first because taking over claims and removing images changes the folder
  // the iterator is walking.
  std::vector<std::filesystem::path> claims;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // ".tl??????.tmp.lock": only images this program made have one.
    if (name.size() == claimStart.size() + 6 + 9 && name.compare(0, claimStart.size(), claimStart) == 0 &&
        name.compare(name.size() - 9, 9, ".tmp.lock") == 0) {
      claims.push_back(it->path());
    }
  }
  for (const auto& path : claims) {
    const auto claim = platform::FileClaim::TakeOverAbandoned(path);
    if (!claim) continue;  // its run still goes on
    const std::string name = path.filename().string();
    // Dropping the leading dot and the five characters of ".lock" gives the image's name:
    // ".tlab12cd.tmp.lock" has 18 characters, so 12 are kept from index 1, "tlab12cd.tmp".
    std::filesystem::remove(folder / name.substr(1, name.size() - 6), ec);
  }
}

OsDataResult WizExpandOsDataFile(std::string& imagePath, std::unique_ptr<platform::FileClaim>* claim) {
  const std::filesystem::path folder = platform::TempFolder();
  WizRemoveAbandonedImages(folder);
  std::error_code ec;
  // A run killed before it removes its image leaves it behind; the claim
  // lets a later run tell it from the image of a run still going on.
  const std::filesystem::path temp = platform::CreateTempFile(folder, kImagePrefix, ec);
  if (temp.empty()) return OsDataResult::kNoDiskSpace;
  // The claim's name is built from the image's, so the image has to be created first.
  auto held = platform::FileClaim::Take(WizImageClaimFile(temp), ec);
  if (!held) {
    std::filesystem::remove(temp, ec);
    return OsDataResult::kNoDiskSpace;
  }
  const long long result = platform::LzCopyFile(imagePath, temp.string(), kOsDataMaxBytes);
  if (result >= 0) {
    imagePath = temp.string();
    if (claim) *claim = std::move(held);
    return OsDataResult::kOk;
  }
  // The claim is held until the return, so the partial image is removed while still claimed.
  std::filesystem::remove(temp, ec);
  switch (result) {
    case platform::kLzBadSource:
    case platform::kLzReadFailed:
      return OsDataResult::kUnreadable;
    case platform::kLzTruncated:
    case platform::kLzBadHeader:
    case platform::kLzUnknownMethod:
    case platform::kLzTooLarge:
      return OsDataResult::kInvalidFormat;
    default:
      return OsDataResult::kNoDiskSpace;
  }
}

OsDataResult WizCheckOsDataFile(const std::string& path, OsDataTrailer& trailer) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) return OsDataResult::kNoDiskSpace;
  std::error_code ec;
  std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return OsDataResult::kNoDiskSpace;
  if (size < kOsDataTrailerBytes) return OsDataResult::kInvalidFormat;
  // A file of 1,000,080 bytes has a payload of 1,000,000: the loop sums 244 full blocks of 4096
  // and a last one of 576, which leaves the stream exactly at the trailer.
  std::uint64_t payload = size - kOsDataTrailerBytes;

  std::uint32_t sum = 0;
  std::vector<char> block(4096);
  for (std::uint64_t left = payload; left > 0;) {
    std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    if (!file.read(block.data(), static_cast<std::streamsize>(chunk))) return OsDataResult::kInvalidFormat;
    for (std::size_t i = 0; i < chunk; ++i) sum += static_cast<std::uint8_t>(block[i]);
    left -= chunk;
  }
  std::uint8_t t[kOsDataTrailerBytes];
  if (!file.read(reinterpret_cast<char*>(t), sizeof t)) return OsDataResult::kInvalidFormat;
  auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(t[at]) | static_cast<std::uint32_t>(t[at + 1]) << 8 |
           static_cast<std::uint32_t>(t[at + 2]) << 16 | static_cast<std::uint32_t>(t[at + 3]) << 24;
  };
  // Both sums wrap at 32 bits, so parts 0xFFFFFFFF and 2 match a byte sum of 1.
  std::uint32_t expected = le32(0x20) + le32(0x24);
  if (sum != expected || t[0x1E] != 0) return OsDataResult::kInvalidFormat;

  std::copy(t + 0x30, t + 0x38, trailer.version1.begin());
  std::copy(t + 0x38, t + 0x40, trailer.version2.begin());
  trailer.hardwareFlags = t[0x1D];
  file.close();
  // The cut works on the path, so the stream is closed before it. Checking the same file again
  // would take the image's last 80 bytes for a trailer.
  std::filesystem::resize_file(path, payload, ec);
  return ec ? OsDataResult::kNoDiskSpace : OsDataResult::kOk;
}
