// The engine's run: start of a run, connection, negotiation, the chosen
// update mode, the cancel sequence on failure, the finished message and the
// closing of the link; and the thread that runs one update per resume.
#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/known_folders.h"
#include "platform/thread.h"
#include "updater/romwright_engine.h"

namespace kestrel {

RomwrightEngine::RomwrightEngine(platform::Clock& clock, UpdateReporter& reporter)
    : clock_(clock), reporter_(reporter), link_(clock, flags_, reporter), filler_(kFillerBytes, 0xFF) {}

RomwrightEngine::~RomwrightEngine() {
  stopThread();
  closeLink();
}

int RomwrightEngine::MapUpdateMode() {
  settings_.flag2000 = false;
  settings_.skipCodeCheck = false;
  const uint32_t word = settings_.modeWord;
  const int type = image_.fileType;
  switch (word & OsupdModeWord::kKindMask) {
    case 0: {
      if (type != kFileFull) return kOsupdFileTypeMismatch;
      const bool b8 = word & OsupdModeWord::kSelectMode4, b9 = word & OsupdModeWord::kSelectMode64;
      settings_.updateMode = b8 && b9 ? kModeDirectFlag : b8 ? kModeFull3000 : b9 ? kModeDirect : kModeFull;
      settings_.flag2000 = word & OsupdModeWord::kFlag2000;
      settings_.skipCodeCheck = word & OsupdModeWord::kSkipCodeCheck;
      return kOsupdDone;
    }
    case 1:
      if (type != kFileAreaOnly && type != kFileFull) return kOsupdFileTypeMismatch;
      settings_.updateMode = kModeFileArea;
      return kOsupdDone;
    case 2:
      if (type != kFileSystemOnly && type != kFileFull) return kOsupdFileTypeMismatch;
      settings_.updateMode = kModeSystemPart;
      settings_.flag2000 = word & OsupdModeWord::kFlag2000;
      return kOsupdDone;
    case 3:
      if (type != kFileFull) return kOsupdFileTypeMismatch;
      settings_.updateMode = kModeRest;
      settings_.flag2000 = word & OsupdModeWord::kFlag2000;
      return kOsupdDone;
    default:
      return kOsupdBadMode;
  }
}

int RomwrightEngine::runOnce() {
  flags_.abort = 0;
  running_ = 1;
  usbDevicePath_.clear();
  link_.resetRunState();
  flags_.failed = 0;
  flags_.linkBroken = 0;
  int result = kRunFailure;
  try {
    result = runSteps();
    if (flags_.abort || flags_.failed) link_.sendCancel();
  } catch (...) {
    // A port error the protocol did not expect (a failing serial read) ends
    // the run as a failure instead of leaving it without an end.
    flags_.failed = 1;
    result = kRunFailure;
    try {
      link_.sendCancel();
    } catch (...) {
    }
  }
  // The link-broken flag also stands for a CAN storm or a write that timed
  // out; the host hears of a lost link only when the device itself went.
  const bool lost = result == kRunFailure && link_.deviceGone();
  reporter_.post(OsupdFinishedMessage, static_cast<uintptr_t>(result), lost ? kOsupdFinishedLinkLost : 0);
  closeLink();
  return result;
}

int RomwrightEngine::runSteps() {
  link_.postStatus(kStatusWaiting);
  link_.pause(100);
  bool connected;
  if (settings_.usb) {
    UsbAccess access = usb_;
    access.open = [this](const std::string& path) {
      usbDevicePath_ = path;
      auto port = usb_.open ? usb_.open(path) : nullptr;
      std::lock_guard<std::mutex> lock(usbMutex_);
      abortTarget_ = port.get();
      return port;
    };
    connected = link_.connectUsb(access, usbPort_);
  } else {
    link_.setPort(serialPort_);
    connected = link_.connectSerial();
  }
  if (!connected) {
    flags_.abort = 1;
    return kRunFailure;
  }
  link_.postStatus(kStatusNegotiating);
  link_.pause(100);
  const int negotiated = Negotiate();
  if (negotiated != 0) {
    flags_.abort = 1;
    return negotiated;
  }
  switch (settings_.updateMode) {
    case kModeFull: return UpdateFull(0);
    case kModeFull3000: return UpdateFull(0x3000);
    case kModeFileArea: return UpdateFileArea();
    case kModeSystemPart: return UpdateSystemPart();
    case kModeRest: return UpdateRest();
    case kModeDirect: return UpdateDirect(0);
    case kModeDirectFlag: return UpdateDirect(1);
    default: return kRunFailure;
  }
}

bool RomwrightEngine::sendUsbAbortRequest() {
  std::lock_guard<std::mutex> lock(usbMutex_);
  if (!abortTarget_) return false;
  abortTarget_->sendAbortRequest();
  return true;
}

void RomwrightEngine::closeLink() {
  {
    std::lock_guard<std::mutex> lock(usbMutex_);
    abortTarget_ = nullptr;
  }
  if (usbPort_) {
    usbPort_->close();
    usbPort_.reset();
  }
  if (link_.port() == serialPort_ && serialPort_) {
    try {
      serialPort_->close();
    } catch (...) {
    }
  }
  link_.setPort(nullptr);
}

std::string RomwrightEngine::loaderPath() const {
  if (!loaderPath_.empty()) return loaderPath_;
  // Beside the program, or in the installation's library or data folder.
  const auto found = platform::FindProgramFile("romwright.bin");
  return found.empty() ? std::string("romwright.bin") : found.string();
}

void RomwrightEngine::startThread() {
  if (thread_) return;
  thread_ = std::make_unique<platform::Thread>(
      [this](platform::Thread& self) -> uint32_t {
        while (!self.StopRequested()) {
          runOnce();
          if (self.StopRequested()) break;
          running_ = 0;
          self.SuspendSelf();
        }
        running_ = 0;
        return 0;
      },
      platform::ThreadStart::kSuspended);
}

void RomwrightEngine::resumeThread() {
  if (thread_) thread_->Resume();
}

bool RomwrightEngine::threadSuspended() const { return !thread_ || thread_->IsSuspended(); }

bool RomwrightEngine::stopThread() {
  if (!thread_) return true;
  flags_.terminate = true;
  thread_->RequestStop();
  thread_->Resume();
  // Every wait of a run watches the terminate flag, so the thread ends
  // within a fraction of a second; a bound keeps a wait that does not from
  // holding the host.
  if (!thread_->Wait(kStopThreadWaitMs)) return false;
  thread_.reset();
  flags_.terminate = false;
  return true;
}

}  // namespace kestrel
