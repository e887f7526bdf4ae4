// Negotiation: the calculator's device information and headers decide
// whether the chosen update may run, and whether there is anything to do.
#include <cstring>

#include "updater/romwright_engine.h"

namespace kestrel {

namespace {
// Kept in static storage because the status message hands the host this object's address, which
// must stay readable after Negotiate returns.
OsupdDeviceInfo g_deviceInfoCopy;
}

const OsupdDeviceInfo& DeviceInfoCopy() { return g_deviceInfoCopy; }

// Counted in 512-byte blocks, so it matches the frame size WriteImage divides the batch by.
int RomwrightEngine::frameBlocks() const { return link_.serial() ? 1 : 8; }

bool RomwrightEngine::GetDeviceInfo() {
  if (!link_.sendPacket(kCmdDeviceInfo, nullptr, 0)) return false;
  uint8_t command = 0;
  uint8_t data[16] = {};
  int length = 16;
  // The length is set to the buffer's size before the call and compared after it, so an answer of
  // another size is refused.
  if (!link_.receivePacket(command, length, data)) return false;
  if (command != kCmdAnswer || length != 16) return false;
  std::memcpy(deviceInfo_.bytes.data(), data, 16);
  return true;
}

bool RomwrightEngine::ReadDeviceHeaders() {
  if (!link_.sendPacket(kCmdHeaders, nullptr, 0)) return false;
  uint8_t blocks[2][kOsBlockBytes] = {};
  // Expects three answers in order: the main header block, the sub-header block and an empty
  // packet that closes the exchange. Packets with another command are passed over without
  // advancing the step.
  for (int step = 0; step < 3;) {
    uint8_t command = 0;
    int length = step < 2 ? static_cast<int>(kOsBlockBytes) : 0;
    uint8_t* target = step < 2 ? blocks[step] : blocks[0];
    if (!link_.receivePacket(command, length, target)) return false;
    if (command != kCmdAnswer) continue;
    if (step < 2 && length != static_cast<int>(kOsBlockBytes)) return false;
    if (step == 2 && length != 0) return false;
    ++step;
  }
  deviceHeaderA_ = OsHeaderToHost(blocks[0]);
  deviceHeaderB_ = OsSubHeaderToHost(blocks[1]);
  return true;
}

int RomwrightEngine::Negotiate() {
  if (!GetDeviceInfo()) return kRunFailure;
  // A batch must hold at least one frame: on USB a frame is 8 blocks, so a
  // batch byte below 8 would send nothing per batch and never finish.
  if (deviceInfo_.batchBlocks() == 0 || deviceInfo_.word2() == 0 ||
      deviceInfo_.batchBlocks() < frameBlocks())
    return kRunFailure;
  g_deviceInfoCopy = deviceInfo_;
  link_.postStatus(kStatusDeviceInfo, reinterpret_cast<uintptr_t>(&g_deviceInfoCopy));

  const int mode = settings_.updateMode;
  // Without header reports the area, system and rest modes cannot be checked and fail; the full
  // and direct modes go ahead with no code or revision comparison.
  if (!(deviceInfo_.flags() & OsupdDeviceInfo::kCanReportHeaders)) {
    if (mode == kModeFileArea || mode == kModeSystemPart || mode == kModeRest) return kRunFailure;
    return 0;
  }
  if (!ReadDeviceHeaders()) return kRunFailure;

  std::string codeA, codeB;
  const bool validA = OsHeaderValid(deviceHeaderA_, &codeA);
  const bool validB = OsSubHeaderValid(deviceHeaderB_, &codeB);
  switch (mode) {
    case kModeRest:
      // This mode leaves the main header unwritten, so the calculator's must already match the
      // image's byte for byte.
      if (!validA || deviceHeaderA_.raw != image_.header.raw) return kRunFailure;
      break;
    case kModeFileArea:
    case kModeSystemPart:
      // Comparing with the whole mask demands every bit in it, where a non-zero test would accept
      // just one.
      if ((deviceInfo_.flags() & OsupdDeviceInfo::kAreaModesAllowed) != OsupdDeviceInfo::kAreaModesAllowed)
        return kRunFailure;
      if (!validA || !validB || codeA != codeB) return kRunFailure;
      // An image with code G000 fits a calculator of any code.
      if (image_.code != "G000" && image_.code != codeA) return kRunFailure;
      break;
    case kModeFull:
    case kModeFull3000:
    case kModeDirect:
    case kModeDirectFlag:
      // With no valid main header on the calculator there is no code to compare, and the write
      // goes ahead.
      if (!settings_.skipCodeCheck && validA) {
        if (codeA != image_.code) return kRunFailure;
        if (validB && codeB != image_.code) return kRunFailure;
      }
      break;
    default:
      return kRunFailure;
  }
  // An equal revision also counts as nothing to do. The non-zero result makes runSteps set the
  // abort flag, so runOnce still sends the cancel.
  if ((mode == kModeFull || mode == kModeSystemPart || mode == kModeRest) && !settings_.force &&
      (deviceInfo_.flags() & OsupdDeviceInfo::kRevisionDecides) &&
      deviceHeaderB_.revision >= image_.subHeader.revision)
    return kRunNothingToDo;
  return 0;
}

}  // namespace kestrel
