/*
 * Builds the device state an OS update works on, from fixed defaults, an OS image, a file-area
 * file or a bare code. The loaders read into local buffers, check them, and only then assign to
 * the device. Loading an image or setting a code also raises the flag that headers are reported.
 */
#include "sim/calc_device.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "sim/input_file.h"

namespace calcsim {

std::uint32_t CalcDevice::StorageLimitBlocks() const {
  std::uint32_t blocks = kDefaultStorageBlocks;
  if (HeaderAValid(headerA)) blocks = GetBe32(headerA.data() + kHeaderTotalBlocks);
  return std::min(blocks, kMaxStorageBlocks);
}

CalcDevice DefaultCalcDevice() {
  CalcDevice device;
  device.deviceInfo[0] = 0x00;
  device.deviceInfo[1] = 64;
  device.deviceInfo[2] = 0x00;
  device.deviceInfo[3] = 0x01;
  // Fills bytes 4 to 15 exactly; the terminating NUL is left out.
  std::memcpy(device.deviceInfo.data() + 4, "CALCSIM-0001", 12);
  // Eight bytes of device id and seven of the next field, ending at byte 14, just before the
  // hardware byte.
  std::memcpy(device.linkInfo.data(), "01000000" "CALCSIM", 15);
  device.linkInfo[kLinkHardwareByteAt] = 0x00;
  std::memcpy(device.linkInfo.data() + kLinkOsVersionAt, "01000000", 8);
  device.headerA.fill(0xFF);
  device.headerB.fill(0xFF);
  return device;
}

bool LoadDeviceFromImage(CalcDevice& device, const std::string& path, std::string& error) {
  std::vector<std::uint8_t> file;
  if (!ReadFileWhole(path, kMaxImageFileBytes, file, error)) return false;
  if (file.size() < kBlockBytes) {
    error = path + ": shorter than one header block";
    return false;
  }
  HeaderBlock headerA;
  std::copy_n(file.begin(), kBlockBytes, headerA.begin());
  if (!HeaderAValid(headerA)) {
    error = path + ": the first block is not a valid OS header";
    return false;
  }
  // Widened to 64 bits before multiplying: block 8388608 times 512 is 2^32, which would wrap to 0
  // in 32 bits and pass the range check below.
  const std::uint64_t subOffset = std::uint64_t{GetBe32(headerA.data() + kHeaderSubHeaderBlock)} * kBlockBytes;
  if (subOffset + kBlockBytes > file.size()) {
    error = path + ": the sub-header block lies outside the file";
    return false;
  }
  HeaderBlock headerB;
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(subOffset), kBlockBytes, headerB.begin());
  if (!HeaderBValid(headerB)) {
    error = path + ": the sub-header block is not valid";
    return false;
  }
  const std::uint64_t areaOffset = std::uint64_t{GetBe32(headerA.data() + kHeaderAreaBlock)} * kBlockBytes;
  // Every check that can fail is behind this point, so the device changes as a whole or not at
  // all.
  device.headerA = headerA;
  device.headerB = headerB;
  device.deviceInfo[0] |= kDeviceHasHeaders;
  // Offset 0 means no area is named. An area that is absent or runs past the file is no error: the
  // copies the device already had stay.
  if (areaOffset != 0 && areaOffset + kAreaBytes <= file.size()) {
    device.areaCopies[0].assign(file.begin() + static_cast<std::ptrdiff_t>(areaOffset),
                                file.begin() + static_cast<std::ptrdiff_t>(areaOffset + kAreaBytes));
    device.areaCopies[1].assign(kAreaBytes, 0xFF);
  }
  // Must come last, because the area copy above reads from the same buffer.
  device.storage = std::move(file);
  return true;
}

bool LoadDeviceArea(CalcDevice& device, const std::string& path, std::string& error) {
  std::vector<std::uint8_t> file;
  if (!ReadFileWhole(path, 2 * kAreaBytes, file, error)) return false;
  if (file.size() != kAreaBytes && file.size() != 2 * kAreaBytes) {
    error = path + ": a file area is " + std::to_string(kAreaBytes) + " or " + std::to_string(2 * kAreaBytes) +
            " bytes, not " + std::to_string(file.size());
    return false;
  }
  device.areaCopies[0].assign(file.begin(), file.begin() + kAreaBytes);
  if (file.size() == 2 * kAreaBytes) {
    device.areaCopies[1].assign(file.begin() + kAreaBytes, file.end());
  } else {
    // With a single copy in the file, the second becomes all 0xFF, replacing whatever was there.
    device.areaCopies[1].assign(kAreaBytes, 0xFF);
  }
  return true;
}

void SetDeviceHeaderCode(CalcDevice& device, const std::string& code) {
  // A missing header is made first so that the calls below have a valid block to write the code
  // into; a valid one is not rebuilt.
  if (!HeaderAValid(device.headerA)) device.headerA = MakeHeaderA(code, kDefaultStorageBlocks);
  if (!HeaderBValid(device.headerB)) device.headerB = MakeHeaderB(code, 1);
  SetHeaderACode(device.headerA, code);
  SetHeaderBCode(device.headerB, code);
  device.deviceInfo[0] |= kDeviceHasHeaders;
}

}  // namespace calcsim
