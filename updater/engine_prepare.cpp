// Preparing the calculator for an update (speed, mode word, loader) and the
// update modes that write a part or the whole of the image.
#include <fstream>
#include <iterator>

#include "platform/sim_loader_mark.h"
#include "updater/be_bytes.h"
#include "updater/romwright_engine.h"

namespace kestrel {

bool RomwrightEngine::PrepareUpdate(uint32_t kind) {
  link_.postStatus(kStatusPreparing);
  link_.pause(100);
  const bool serial = link_.serial();
  if (serial) {
    if (settings_.speedIndex == 3) {
      if (link_.sendPacket32(kCmdSpeed, 2 + 6)) {
        link_.pause(500);
        link_.port()->setSpeed(kSpeedTable[2]);
        link_.pause(500);
        if (!dleBurstSent()) return false;
      }
    }
  } else {
    if (deviceInfo_.flags() & OsupdDeviceInfo::kUsbSpeedCommand) {
      if (!link_.sendPacket32(kCmdSpeed, 0xFFFFFFFF)) {
        link_.sendCancel();
        flags_.failed = 1;
        return false;
      }
    }
    settings_.speedIndex = kUsbSpeedIndex;
  }
  const uint32_t word = kind | (settings_.flag2000 ? 0x2000u : 0u) |
                        static_cast<uint32_t>(settings_.speedIndex + 6);
  if (!link_.sendPacket32(kCmdModeWord, word)) return false;

  std::ifstream in(loaderPath(), std::ios::binary);
  if (!in) {
    link_.sendCancel();
    flags_.failed = 1;
    return false;
  }
  const std::vector<uint8_t> loader((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The loader made for the simulated calculator goes to no USB device
  // but a simulated one (a serial line cannot tell, and is not checked).
  if (!serial && platform::HasSimLoaderMark(loader.data(), loader.size()) && !platform::IsSimDevice(usbDevicePath_)) {
    link_.sendCancel();
    flags_.failed = 1;
    return false;
  }
  uint8_t announce[12];
  putBe32(announce, static_cast<uint32_t>(loader.size()));
  putBe32(announce + 4, kLoadAddress);
  putBe32(announce + 8, kLoadAddress);
  if (!link_.sendPacket(kCmdLoader, announce, sizeof announce)) return false;

  const int64_t size = static_cast<int64_t>(loader.size());
  const bool sent = link_.sendData(loader.data(), loader.size(), 0, size);
  link_.postProgress(size, size);
  if (!sent || flags_.failed) return false;
  link_.resetSequences();
  if (serial) {
    link_.pause(500);
    link_.port()->setSpeed(kSpeedTable[settings_.speedIndex]);
    link_.pause(500);
    if (!dleBurstSent()) return false;
  }
  return true;
}

// A burst that does not go out (the calculator hung up) ends the
// preparation: the failure is then the last thing the host hears, not a
// "writing" after it.
bool RomwrightEngine::dleBurstSent() {
  if (link_.sendDleBurst()) return true;
  flags_.failed = 1;
  return false;
}

int RomwrightEngine::UpdateFull(uint32_t kind) {
  if (!PrepareUpdate(kind)) return kRunFailure;
  link_.postStatus(kStatusWritingImage);
  return WriteImage(image_.buffer.data(), image_.fileBytes, true);
}

namespace {
// The image range a partial mode writes, or false when the header names a
// range outside the image buffer.
bool imageRange(const OsImage& image, uint64_t startBlock, int64_t blocks, const uint8_t*& data,
                size_t& size) {
  if (blocks < 0) return false;
  const uint64_t begin = startBlock * kOsBlockBytes;
  const uint64_t bytes = static_cast<uint64_t>(blocks) * kOsBlockBytes;
  if (begin > image.buffer.size() || bytes > image.buffer.size() - begin) return false;
  data = image.buffer.data() + begin;
  size = static_cast<size_t>(bytes);
  return true;
}
}  // namespace

int RomwrightEngine::UpdateSystemPart() {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!imageRange(image_, image_.header.subHeaderBlock, image_.header.systemBlocks, data, size)) {
    flags_.failed = 1;
    return kRunFailure;
  }
  if (!PrepareUpdate(0x100)) return kRunFailure;
  link_.postStatus(kStatusWritingImage);
  return WriteImage(data, size, false);
}

int RomwrightEngine::UpdateRest() {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!imageRange(image_, image_.header.subHeaderBlock, int64_t{image_.header.totalBlocks} - 32, data,
                  size)) {
    flags_.failed = 1;
    return kRunFailure;
  }
  if (!PrepareUpdate(0x400)) return kRunFailure;
  link_.postStatus(kStatusWritingImage);
  return WriteImage(data, size, false);
}

int RomwrightEngine::UpdateDirect(int flag) {
  if (!link_.sendPacket32(kCmdModeWord, static_cast<uint32_t>(settings_.speedIndex))) return kRunFailure;
  if (!link_.sendPacket32(kCmdDirectFlag, static_cast<uint32_t>(flag))) return kRunFailure;
  link_.postStatus(kStatusWritingImage);
  link_.pause(100);
  if (link_.serial()) {
    if (settings_.speedIndex >= 0 && settings_.speedIndex < 4)
      link_.port()->setSpeed(kSpeedTable[settings_.speedIndex]);
    link_.pause(1000);
    if (!dleBurstSent()) return kRunFailure;
  }
  return WriteImage(image_.buffer.data(), image_.fileBytes, true);
}

}  // namespace kestrel
