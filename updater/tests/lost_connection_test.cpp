// Runs whose calculator goes away part-way: calcsim hangs up after a chosen
// frame from the PC, on a pseudo-terminal (serial) and on its socket (USB).
// Each run must end as a read/write failure (status 2, result 1) with the
// port closed, without hammering the dead line: the test counts what the
// engine asks of the port once the hang-up was seen and bounds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/message_queue.h"
#include "platform/serial_port.h"
#include "platform/usb_provider.h"
#include "platform/window.h"
#include "updater/comm_thread.h"
#include "updater/osupd_exports.h"
#include "updater/osupd_types.h"
#include "updater/romwright_engine.h"
#include "updater/tests/support/calcsim_process.h"
#include "updater/tests/support/os_image_builder.h"
#include "updater/tests/support/scripted_peer.h"
#include "updater/usb_link_port.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Where a hang-up is placed: calcsim's frame count and the kind of update.
struct HangUpCase {
  const char* label;
  int afterFrames;
  bool fileArea;
};

// Frames from the PC are counted from the start of a run (calcsim's
// --hang-up-after). Whole image: the device information request, speed and
// mode word, the loader announcement at 5, loader data 6 to 12, then the
// image. File area: headers too, the loader, the reads of the calculator's
// two table copies, the new table from 17 on, file data from about 84 on.
const HangUpCase kSerialCases[] = {
    {"in the handshake", 0, false},
    {"after the device information request", 1, false},
    {"in the loader", 7, false},
    {"at the loader's end", 11, false},
    {"just after the loader", 12, false},
    {"just after the loader's last answer", 13, false},
    {"in the first image batch", 14, false},
    {"in the new file-area table", 19, true},
    {"in the file data", 90, true},
};

// USB: no handshake; the image goes as raw blocks, each counted as a frame.
const HangUpCase kUsbCases[] = {
    {"at the start of the run", 0, false},
    {"after the device information request", 1, false},
    {"in the loader", 7, false},
    {"in the first image batch", 13, false},
    {"in the new file-area table", 19, true},
    {"in the file data", 90, true},
};

// An image that makes several batches of the loader and of the image.
Bytes WholeImage() {
  testimg::ImageSpec s = testimg::fullImage(600, "TS01");
  s.header.systemBlocks = 16;
  return testimg::image(s);
}

struct LostConnection : testing::Test {
  std::filesystem::path dir;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("klost_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Bytes loader(3000);
    for (size_t i = 0; i < loader.size(); ++i) loader[i] = uint8_t(i * 13);
    loaderPath = write("romwright.bin", loader);
    wholeImage = write("os.bin", WholeImage());
    areaImage = write("area.bin", testimg::image(testimg::fileAreaImage()));
    deviceHeaders = write("dev.bin", testimg::image(testimg::fullImage(4096, "TS01")));
    deviceArea = write("devarea.bin", testimg::areaRegion({{3, 0xFFFF, "apps", 0, 0, 0, 0, 0x10},
                                                             {0, 3, "geo.bin", 0, 64, 1000, 0x100, 0}}));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string write(const std::string& name, const Bytes& b) {
    const auto p = dir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    return p.string();
  }

  // calcsim's options for a case on the given cable.
  std::vector<std::string> calcsimArgs(const HangUpCase& c, std::vector<std::string> cable) const {
    cable.insert(cable.end(), {"--hang-up-after", std::to_string(c.afterFrames)});
    if (c.fileArea) cable.insert(cable.end(), {"--flags", "0x0F", "--headers", deviceHeaders, "--area", deviceArea});
    return cable;
  }

  // Descriptors of this process that still refer to path.
  static int descriptorsOn(const std::string& path) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      const auto target = std::filesystem::read_symlink(entry.path(), ec);
      if (!ec && target.string().rfind(path, 0) == 0) ++n;
    }
    return n;
  }

  std::string loaderPath, wholeImage, areaImage, deviceHeaders, deviceArea;
};

std::vector<int> StatusesOf(const std::vector<platform::Message>& messages) {
  std::vector<int> s;
  for (const auto& m : messages)
    if (m.code == OsupdStatusMessage) s.push_back(int(m.first));
  return s;
}

TEST_F(LostConnection, SerialHangUpEndsTheRunWithoutHammeringTheLine) {
  kestrel::SetLoaderPathOverride(loaderPath.c_str());
  std::vector<platform::Message> received;
  const platform::WindowHandle window = platform::OpenWindow([&](const platform::Message& m) {
    received.push_back(m);
    return std::intptr_t{0};
  });
  for (const HangUpCase& c : kSerialCases) {
    SCOPED_TRACE(c.label);
    received.clear();
    ASSERT_EQ(osupd_InitializeModule(), 0);
    simtest::CalcsimProcess calc(calcsimArgs(c, {"--pty"}));
    ASSERT_TRUE(calc.ready()) << calc.readyLine();
    const std::string device = calc.serialDevice();
    ::setenv("TESSELON_SERIAL", ("4=" + device).c_str(), 1);
    ASSERT_EQ(osupd_SetInterface(4, 115200, 0), 0);
    ASSERT_EQ(osupd_SetParameter(window, c.fileArea ? 1 : 0, 0), 0);
    ASSERT_EQ(osupd_LoadUpdateFile((c.fileArea ? areaImage : wholeImage).c_str()), 0);
    const platform::SerialPortCounts before = platform::SerialPortCountsNow();
    ASSERT_EQ(osupd_ExecuteUpdate(), 0);
    // Every message reaches this thread's queue: the host window's and the
    // serial component's hidden window's.
    int result = -1, lineErrors = 0;
    long mark = -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (result < 0 && std::chrono::steady_clock::now() < until) {
      platform::Message m;
      if (platform::TakeMessage(m, 50) != platform::QueueResult::kMessage) continue;
      if (m.code == kCommMsgError) ++lineErrors;
      platform::Dispatch(m);
      if (m.code == OsupdFinishedMessage && m.window == window) {
        result = int(m.first);
        mark = long(m.second);
      }
    }
    const platform::SerialPortCounts after = platform::SerialPortCountsNow();
    std::string hungUp;
    EXPECT_TRUE(calc.waitForLine("hung up", 2000, &hungUp)) << testing::PrintToString(calc.lines());
    EXPECT_EQ(result, 1) << testing::PrintToString(calc.lines());
    EXPECT_EQ(mark, kOsupdFinishedLinkLost) << "the host hears the calculator went away";
    const std::vector<int> statuses = StatusesOf(received);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), kStatusUnacknowledged) << testing::PrintToString(statuses);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), int(kStatusUnacknowledged)), 1);
    EXPECT_EQ(after.hangUps - before.hangUps, 1u);
    // The read or wait that found the hang-up, and a few more on the way
    // out; a wait loop that spins would make thousands.
    EXPECT_LE(after.readsAfterHangUp - before.readsAfterHangUp, 4u);
    EXPECT_LE(after.waitsAfterHangUp - before.waitsAfterHangUp, 4u);
    // One try of the cancel sequence (and, in the handshake, a write that
    // was already on its way when the hang-up was seen), not ten bytes each
    // retried.
    EXPECT_LE(after.writesAfterHangUp - before.writesAfterHangUp, 4u);
    EXPECT_LE(lineErrors, 3) << "line errors are reported once per kind";
    // The engine closes the port at the end of the run.
    for (int i = 0; i < 100 && osupd_GetStatus() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(descriptorsOn(device), 0);
    osupd_FinalizeModule();
  }
  platform::RemoveWindow(window);
  kestrel::SetLoaderPathOverride("");
  ::unsetenv("TESSELON_SERIAL");
}

TEST_F(LostConnection, AHostThatDoesNotPumpGainsABoundedFewMessages) {
  // The run goes on while the host's thread takes no message at all; what
  // piles up in its queue is counted afterwards.
  kestrel::SetLoaderPathOverride(loaderPath.c_str());
  const platform::WindowHandle window = platform::OpenWindow([](const platform::Message&) { return std::intptr_t{0}; });
  ASSERT_EQ(osupd_InitializeModule(), 0);
  simtest::CalcsimProcess calc(calcsimArgs({"in the first image batch", 14, false}, {"--pty"}));
  ASSERT_TRUE(calc.ready()) << calc.readyLine();
  ::setenv("TESSELON_SERIAL", ("4=" + calc.serialDevice()).c_str(), 1);
  ASSERT_EQ(osupd_SetInterface(4, 115200, 0), 0);
  ASSERT_EQ(osupd_SetParameter(window, 0, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(wholeImage.c_str()), 0);
  ASSERT_EQ(osupd_ExecuteUpdate(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int i = 0; i < 600 && osupd_GetStatus() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(osupd_GetStatus(), 0) << "the run ended";
  int total = 0, lineErrors = 0, statuses = 0, finished = 0;
  platform::Message m;
  while (platform::TakeMessage(m, 0) == platform::QueueResult::kMessage) {
    ++total;
    if (m.code == kCommMsgError) ++lineErrors;
    if (m.code == OsupdStatusMessage) ++statuses;
    if (m.code == OsupdFinishedMessage) ++finished;
    platform::Dispatch(m);
  }
  EXPECT_EQ(finished, 1);
  EXPECT_LE(lineErrors, 3);
  EXPECT_LE(statuses, 10);
  // Progress of the loader and of what went of the image, plus the above.
  EXPECT_LT(total, 100);
  osupd_FinalizeModule();
  platform::RemoveWindow(window);
  kestrel::SetLoaderPathOverride("");
  ::unsetenv("TESSELON_SERIAL");
}

// What the engine asks of a USB device after the device failed once.
struct ChannelCounts {
  int readsAfterLoss = 0;
  int writesAfterLoss = 0;
  int controlsAfterLoss = 0;
  bool closed = false;
};

class CountingChannel final : public platform::UsbChannel {
 public:
  CountingChannel(std::unique_ptr<platform::UsbChannel> inner, ChannelCounts& counts)
      : inner_(std::move(inner)), counts_(counts) {}
  long Read(uint8_t* buffer, size_t max, uint32_t timeoutMs) override {
    if (failed_) ++counts_.readsAfterLoss;
    const long n = inner_->Read(buffer, max, timeoutMs);
    if (n < 0) noteFailure(counts_.readsAfterLoss);
    return n;
  }
  bool Write(const uint8_t* data, size_t n, uint32_t timeoutMs, const platform::UsbWriteStop& stop) override {
    if (failed_) ++counts_.writesAfterLoss;
    const bool ok = inner_->Write(data, n, timeoutMs, stop);
    if (!ok) noteFailure(counts_.writesAfterLoss);
    return ok;
  }
  bool Control(uint32_t code, const uint8_t* input, size_t n) override {
    if (failed_) ++counts_.controlsAfterLoss;
    return inner_->Control(code, input, n);
  }
  void Close() override {
    counts_.closed = true;
    inner_->Close();
  }
  platform::UsbError LastError() const override { return inner_->LastError(); }
  std::string ErrorDetail() const override { return inner_->ErrorDetail(); }

 private:
  void noteFailure(int& counter) {
    if (failed_) return;
    failed_ = true;
    ++counter;
  }
  std::unique_ptr<platform::UsbChannel> inner_;
  ChannelCounts& counts_;
  bool failed_ = false;
};

TEST_F(LostConnection, UsbUnplugEndsTheRunWithoutHammeringTheDevice) {
  for (const HangUpCase& c : kUsbCases) {
    SCOPED_TRACE(c.label);
    const std::string sock = (dir / "calc.sock").string();
    simtest::CalcsimProcess calc(calcsimArgs(c, {"--socket", sock}));
    ASSERT_TRUE(calc.ready()) << calc.readyLine();
    scripted::RecordingReporter reporter;
    kestrel::RomwrightEngine engine(platform::RealClockInstance(), reporter);
    engine.setLoaderPath(loaderPath);
    ASSERT_EQ(LoadImageFile(c.fileArea ? areaImage : wholeImage, engine.image()), 0);
    engine.settings().usb = true;
    engine.settings().modeWord = c.fileArea ? 1 : 0;
    ASSERT_EQ(engine.MapUpdateMode(), 0);
    ChannelCounts counts;
    kestrel::UsbAccess access;
    access.enumerate = [&](int index, char* path, int bytes) {
      if (index != 0) return -1;
      std::snprintf(path, size_t(bytes), "sim:%s", sock.c_str());
      return 0;
    };
    access.open = [&](const std::string& path) -> std::unique_ptr<kestrel::LinkPort> {
      auto channel = platform::UsbOpenDevice(path);
      if (!channel) return nullptr;
      return std::make_unique<kestrel::UsbLinkPort>(std::make_unique<CountingChannel>(std::move(channel), counts),
                                                    platform::RealClockInstance(), engine.flags());
    };
    engine.setUsbAccess(access);
    EXPECT_EQ(engine.runOnce(), 1) << testing::PrintToString(calc.lines());
    EXPECT_TRUE(calc.waitForLine("hung up", 2000)) << testing::PrintToString(calc.lines());
    const std::vector<int> statuses = reporter.statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), kStatusUnacknowledged) << testing::PrintToString(statuses);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), int(kStatusUnacknowledged)), 1);
    EXPECT_EQ(reporter.finishedMark(), kOsupdFinishedLinkLost) << "the host hears the calculator went away";
    EXPECT_TRUE(counts.closed);
    EXPECT_LE(counts.readsAfterLoss, 2);
    EXPECT_LE(counts.writesAfterLoss, 2);
    EXPECT_LE(counts.controlsAfterLoss, 4);
  }
}

}  // namespace
