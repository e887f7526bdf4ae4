#pragma once
// Codes and records the updater exchanges with its host and the calculator:
// export return codes, the window messages and their status codes, update
// modes, file types, protocol commands and the calculator's device
// information. Values only; no behaviour.
#include <array>
#include <cstdint>

// Results of the osupd_ exports that return a status.
enum OsupdReturnCode : int {
  kOsupdDone = 0,
  kOsupdInterfaceFailure = 1,
  kOsupdNotInitialised = 3,
  kOsupdFileRefused = 4,
  kOsupdBadArgument = 5,
  kOsupdNotRunning = 8,
  kOsupdRunning = 9,
  kOsupdNoPort = 15,
  kOsupdBadMode = 16,
  kOsupdFileTypeMismatch = 17,
};

// Window messages posted to the host window.
constexpr unsigned OsupdStatusMessage = 0x600;
constexpr unsigned OsupdFinishedMessage = 0x601;
constexpr unsigned OsupdProgressMessage = 0x602;

// First parameter of OsupdStatusMessage.
enum OsupdStatusCode : int {
  kStatusConnectFailed = 0,
  kStatusCancelledByCalculator = 1,
  kStatusUnacknowledged = 2,
  kStatusDeviceInfo = 3,
  kStatusWaiting = 4,
  kStatusNegotiating = 5,
  kStatusPreparing = 6,
  kStatusWritingImage = 7,
  kStatusWritingFile = 8,
  kStatusWritingAreaTable = 9,
  kStatusReadingArea = 10,
  kStatusVerifying = 11,
};

// First parameter of OsupdFinishedMessage.
enum OsupdRunResult : int { kRunSuccess = 0, kRunFailure = 1, kRunNothingToDo = 2 };
// Second parameter of OsupdFinishedMessage: 1 when a failed run lost the
// calculator (the device went away or the line broke), else 0, so that the
// host can say so instead of leaving the last status standing.
constexpr long kOsupdFinishedLinkLost = 1;

enum OsupdFileType : int { kFileNone = 0, kFileAreaOnly = 1, kFileSystemOnly = 2, kFileFull = 3 };

enum OsupdUpdateMode : int {
  kModeFull = 0,
  kModeFileArea = 1,
  kModeSystemPart = 2,
  kModeRest = 3,
  kModeFull3000 = 4,
  kModeDirect = 64,
  kModeDirectFlag = 65,
};

// Bits of the mode word given to osupd_SetParameter.
namespace OsupdModeWord {
constexpr uint32_t kKindMask = 0xFF;
constexpr uint32_t kSelectMode4 = 0x100;
constexpr uint32_t kSelectMode64 = 0x200;
constexpr uint32_t kFlag2000 = 0x400;
constexpr uint32_t kSkipCodeCheck = 0x800;
constexpr uint32_t kInvalid = 0xFF;
}  // namespace OsupdModeWord

// Command byte of an update protocol frame.
enum OsupdCommand : uint8_t {
  kCmdFiller = 0x00,
  kCmdData = 0x01,
  kCmdLoader = 0x04,
  kCmdReserved05 = 0x05,
  kCmdModeWord = 0x07,
  kCmdDirectFlag = 0x08,
  kCmdSpeed = 0x0A,
  kCmdAreaTable = 0x0B,
  kCmdFileData = 0x0D,
  kCmdWrittenMap = 0x0E,
  kCmdRawCancel = 0x0F,
  kCmdAnswer = 0x81,
  kCmdDeviceInfo = 0x82,
  kCmdHeaders = 0x83,
  kCmdReadArea = 0x86,
  kCmdResult = 0x89,
};

// The calculator's answer to command 0x82.
struct OsupdDeviceInfo {
  std::array<uint8_t, 16> bytes{};
  uint8_t flags() const { return bytes[0]; }
  uint8_t batchBlocks() const { return bytes[1]; }
  uint16_t word2() const { return static_cast<uint16_t>((bytes[2] << 8) | bytes[3]); }
  static constexpr uint8_t kCanReportHeaders = 0x01;
  static constexpr uint8_t kRevisionDecides = 0x02;
  static constexpr uint8_t kAreaModesAllowed = 0x0F;
  static constexpr uint8_t kUsbSpeedCommand = 0x80;
};
