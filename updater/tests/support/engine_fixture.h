/*
 * Runs an engine in-process against a script of expected writes and canned replies. SetUp writes a
 * loader file and hands its path to the engine; a test then calls configure, which loads the
 * image, applies the settings and connects a ScriptedPort as the USB or serial link. The test adds
 * its script rows through port before it starts the engine, and TearDown checks that the script
 * was met to its end.
 */
#pragma once
// A fresh engine per test with a scripted calculator on USB or a serial
// line, a clock that moves by itself, a loader file and an image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "updater/romwright_engine.h"
#include "updater/tests/support/calc_script.h"
#include "updater/tests/support/os_image_builder.h"

namespace scripted {

// The engine owns and closes the USB channel it opens; this one passes
// everything on to the fixture's scripted port, which outlives the run.
class ForwardingPort final : public kestrel::LinkPort {
 public:
  explicit ForwardingPort(ScriptedPort& target) : t_(target) {}
  bool isSerial() const override { return false; }
  int write(const uint8_t* d, size_t n, bool ignoreFlags) override { return t_.write(d, n, ignoreFlags); }
  bool readByte(uint8_t& out, uint32_t waitMs) override { return t_.readByte(out, waitMs); }
  void resetLink() override { t_.resetLink(); }
  void purgeInput() override { t_.purgeInput(); }
  void purgeOutput() override { t_.purgeOutput(); }
  bool setSpeed(uint32_t bps) override { return t_.setSpeed(bps); }
  void sendAbortRequest() override { t_.sendAbortRequest(); }
  // Reaches the script as a "close" event; the scripted port itself stays alive, so its state can
  // still be checked after the engine drops this wrapper.
  void close() override { t_.close(); }
  bool lost() const override { return t_.lost(); }

 private:
  ScriptedPort& t_;
};

// The clock and reporter are declared before the engine because its initializer takes them, and
// members are built in declaration order.
struct EngineFixture : testing::Test {
  StepClock clock;
  RecordingReporter reporter;
  kestrel::RomwrightEngine engine{clock, reporter};
  std::unique_ptr<ScriptedPort> serialPort;
  std::unique_ptr<ScriptedPort> usbPort;
  ScriptedPort* port = nullptr;
  std::filesystem::path dir;
  Bytes loader;
  Bytes imageFile;

  void SetUp() override {
    // Process id and test name keep tests running in parallel out of each other's directory.
    dir = std::filesystem::temp_directory_path() /
          ("kestrel_engine_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // 700 bytes do not fit one 512-byte packet, so the loader block goes out as 512, 188 and an
    // empty packet.
    loader.resize(700);
    for (size_t i = 0; i < loader.size(); ++i) loader[i] = uint8_t(i * 3 + 1);
    std::ofstream(dir / "romwright.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(loader.data()), long(loader.size()));
    engine.setLoaderPath((dir / "romwright.bin").string());
  }
  void TearDown() override {
    if (port) {
      // Checked apart from finished() so that a mismatch prints its byte difference.
      EXPECT_EQ(port->failure(), "");
      EXPECT_TRUE(port->finished()) << "stopped at row " << port->pendingRow();
    }
    std::filesystem::remove_all(dir);
  }

  // Loads an image and sets the interface and mode word as the exports do.
  void configure(bool usb, const Bytes& image, uint32_t modeWord, int speedIndex = 0, bool force = false) {
    imageFile = image;
    ASSERT_EQ(LoadImageBytes(image, engine.image()), 0);
    auto& s = engine.settings();
    s.usb = usb;
    s.modeWord = modeWord;
    s.force = force;
    if (!usb) s.speedIndex = speedIndex;
    ASSERT_EQ(engine.MapUpdateMode(), 0);
    if (usb) {
      usbPort = std::make_unique<ScriptedPort>(clock, false);
      port = usbPort.get();
      kestrel::UsbAccess access;
      // Offers one device, at index 0; the negative result for other indexes says there is none.
      access.enumerate = [](int index, char* path, int) {
        if (index != 0) return -1;
        std::snprintf(path, 8, "sim:x");
        return 0;
      };
      access.open = [this](const std::string&) -> std::unique_ptr<kestrel::LinkPort> {
        return std::make_unique<ForwardingPort>(*usbPort);
      };
      engine.setUsbAccess(access);
    } else {
      serialPort = std::make_unique<ScriptedPort>(clock, true);
      port = serialPort.get();
      engine.setSerialPort(port);
    }
  }

  // Returns -1 if no finished message was posted, and the last one's value if there were several;
  // both also fail the test.
  int finishedResult() const {
    int result = -1, count = 0;
    for (const auto& p : reporter.posts)
      if (p.message == 0x601) {
        result = int(p.w);
        ++count;
      }
    EXPECT_EQ(count, 1);
    return result;
  }

  // Image bytes carried by USB raw blocks, checking each block's form.
  static Bytes unpackRawBlocks(const Bytes& blocks, size_t imageBytes) {
    Bytes out;
    EXPECT_EQ(blocks.size() % 4097, 0u);
    for (size_t off = 0; off + 4097 <= blocks.size(); off += 4097) {
      EXPECT_EQ(blocks[off], 1) << "block at " << off;
      // The last block may be part padding: for a 5000-byte image the second block holds 904 image
      // bytes and 3192 zeros.
      const size_t n = std::min<size_t>(4096, imageBytes - out.size());
      out.insert(out.end(), blocks.begin() + long(off + 1), blocks.begin() + long(off + 1 + n));
      EXPECT_TRUE(std::all_of(blocks.begin() + long(off + 1 + n), blocks.begin() + long(off + 4097),
                              [](uint8_t b) { return b == 0; }))
          << "padding of the block at " << off;
    }
    return out;
  }
};

}  // namespace scripted
