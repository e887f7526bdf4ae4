#pragma once
// What the simulated calculator knows about itself for an OS update: its
// device information, the two header blocks it reports, the two copies of
// its file-area table and its storage. Contents are literal bytes in the
// calculator's byte order; nothing here converts them.
//
// Loading checks everything it takes from a file and leaves the device as it
// was on any error.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sim/calc_contents.h"
#include "sim/os_blocks.h"

namespace calcsim {

inline constexpr std::size_t kDeviceInfoBytes = 16;
// Flags of device information byte 0.
inline constexpr std::uint8_t kDeviceHasHeaders = 0x01;
inline constexpr std::uint8_t kDeviceSkipSameRevision = 0x02;
// Storage blocks when no header says otherwise, and the most ever held.
inline constexpr std::uint32_t kDefaultStorageBlocks = 16384;
inline constexpr std::uint32_t kMaxStorageBlocks = 262144;
// Largest OS image file that --headers will read.
inline constexpr std::size_t kMaxImageFileBytes = 128u << 20;

// The data exchange's device information: three 8-byte fields, the device
// id, a field whose last byte is the hardware byte, and the OS version.
inline constexpr std::size_t kLinkInfoBytes = 24;
inline constexpr std::size_t kLinkHardwareByteAt = 15;
inline constexpr std::size_t kLinkOsVersionAt = 16;

struct CalcDevice {
  std::array<std::uint8_t, kDeviceInfoBytes> deviceInfo{};
  std::array<std::uint8_t, kLinkInfoBytes> linkInfo{};
  HeaderBlock headerA{};
  HeaderBlock headerB{};
  std::array<std::vector<std::uint8_t>, 2> areaCopies;  // each kAreaBytes, or empty when absent
  std::vector<std::uint8_t> storage;                    // block n at byte n * 512

  // Where the file area's data may go: header A's total size when it is
  // valid, else the default, never above the maximum.
  std::uint32_t StorageLimitBlocks() const;
};

// A calculator with no OS header to report: flags 0, batch of 64 blocks;
// for the data exchange device id "01000000", hardware byte 0, OS version
// "01000000".
CalcDevice DefaultCalcDevice();

// Takes header A (block 0), header B (the sub-header block that header A
// names) and, when header A names a file-area region inside the file, copy 0
// of the area from an OS image file, whose bytes become the storage; sets
// the flag that the calculator reports its headers.
bool LoadDeviceFromImage(CalcDevice& device, const std::string& path, std::string& error);
// A file-area file of one copy (16384 bytes) or of both copies (32768).
bool LoadDeviceArea(CalcDevice& device, const std::string& path, std::string& error);
// Gives both headers the code (making valid headers when there are none)
// and sets the flag that the calculator reports them.
void SetDeviceHeaderCode(CalcDevice& device, const std::string& code);

// One calculator shared by the connections that reach it; a run holds the
// lock from its first byte to its end.
struct SharedDevice {
  std::mutex mutex;
  CalcDevice device;
  CalcContents contents;
};

}  // namespace calcsim
