#pragma once
// The update engine: one worker thread per loaded module that, each time
// the host starts it, connects to the calculator, negotiates, sends the
// loader and the image (or the changed files of the file area), has the
// calculator verify them, reports every step, and suspends until the next
// start.
//
// runOnce() is one whole run on the calling thread; the engine thread calls
// it per resume, tests call it directly with a scripted port and a clock
// that moves by itself. Settings are written by the exports only while no
// run is active. Nothing escapes runOnce: every failure ends the run with
// its status and result 1.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "updater/area_build.h"
#include "updater/area_entry.h"
#include "updater/link_flags.h"
#include "updater/link_port.h"
#include "updater/os_header.h"
#include "updater/os_image_file.h"
#include "updater/osupd_types.h"
#include "updater/update_link.h"
#include "updater/update_reporter.h"

namespace platform {
class Thread;
}

namespace kestrel {

constexpr uint32_t kLoadAddress = 0x8C200000;
constexpr int kUsbSpeedIndex = 249;
constexpr uint32_t kSpeedTable[4] = {19200, 38400, 57600, 115200};
constexpr size_t kFillerBytes = 16640;
constexpr size_t kAreaUnitBytes = 16384;
constexpr uint32_t kStopThreadWaitMs = 3000;

struct EngineSettings {
  bool usb = true;
  int serialPort = -1;
  int speedIndex = -1;
  uint32_t modeWord = OsupdModeWord::kInvalid;
  bool force = false;
  std::string updateFilePath;
  int updateMode = 0;
  bool flag2000 = false;
  bool skipCodeCheck = false;
};

class RomwrightEngine {
 public:
  RomwrightEngine(platform::Clock& clock, UpdateReporter& reporter);
  ~RomwrightEngine();

  EngineSettings& settings() { return settings_; }
  LinkFlags& flags() { return flags_; }
  std::atomic<uint8_t>& running() { return running_; }
  OsImage& image() { return image_; }
  UpdateLink& link() { return link_; }

  void setUsbAccess(UsbAccess usb) { usb_ = std::move(usb); }
  // The serial channel a run uses when the interface is serial; not owned.
  void setSerialPort(LinkPort* port) { serialPort_ = port; }
  // Where the loader file is looked for; by default "romwright.bin" beside
  // the program.
  void setLoaderPath(std::string path) { loaderPath_ = std::move(path); }

  // The update mode and flags for the loaded file; an OsupdReturnCode.
  int MapUpdateMode();

  // One whole run; returns its result (0, 1, 2) after posting it.
  int runOnce();

  // The engine thread: created suspended; each Resume runs one update.
  void startThread();
  void resumeThread();
  bool threadSuspended() const;
  // Ends the thread; false when it did not end within kStopThreadWaitMs
  // (it is then left running, and the engine must not be destroyed).
  bool stopThread();

  // Records of the last file-area update, for osupd_GetResult.
  const OsAreaList* resultList() const { return image_.hasEntries ? &image_.entries : nullptr; }

  const OsupdDeviceInfo& deviceInfo() const { return deviceInfo_; }

  // The USB driver's abort request on the open device (any thread); false
  // when no device is open.
  bool sendUsbAbortRequest();

 private:
  int runSteps();
  int Negotiate();
  bool GetDeviceInfo();
  bool ReadDeviceHeaders();
  bool PrepareUpdate(uint32_t kind);
  bool dleBurstSent();
  int UpdateFull(uint32_t kind);
  int UpdateSystemPart();
  int UpdateRest();
  int UpdateDirect(int flag);
  int UpdateFileArea();
  int WriteImage(const uint8_t* data, size_t size, bool batchCheck);
  bool ReadDeviceArea(std::vector<uint8_t>& copy0, std::vector<uint8_t>& copy1, bool& got0, bool& got1);
  bool WriteAreaFile(const OsAreaRecord& record, const NewAreaTable& table);
  void PostFileText(const std::string& name);
  void closeLink();
  std::string loaderPath() const;
  int frameBlocks() const;

  platform::Clock& clock_;
  UpdateReporter& reporter_;
  LinkFlags flags_;
  UpdateLink link_;
  EngineSettings settings_;
  std::atomic<uint8_t> running_{0};
  UsbAccess usb_;
  std::unique_ptr<LinkPort> usbPort_;
  std::mutex usbMutex_;
  LinkPort* abortTarget_ = nullptr;  // the open USB device, under usbMutex_
  LinkPort* serialPort_ = nullptr;
  std::string usbDevicePath_;  // the USB device of the current run
  std::string loaderPath_;
  std::unique_ptr<platform::Thread> thread_;

  OsImage image_;
  OsupdDeviceInfo deviceInfo_;
  OsImageHeader deviceHeaderA_;
  OsImageSubHeader deviceHeaderB_;
  OsAreaList deviceEntries_;
  NewAreaTable newArea_;
  std::vector<uint8_t> filler_;
};

// The module-wide copy of the device information whose address status 3
// carries; valid until the next status 3.
const OsupdDeviceInfo& DeviceInfoCopy();

}  // namespace kestrel
