// Whole engine runs over USB against a scripted calculator.
#include "updater/tests/support/engine_fixture.h"

#include <cstdio>

#include "platform/sim_loader_mark.h"
#include "platform/usb_provider.h"
#include "updater/usb_link_port.h"

namespace {

using scripted::Bytes;
using scripted::CalcScript;
using scripted::info;

// Shared setup for the USB runs. Each test queues the calculator's side as a script on the port,
// then calls runOnce, which plays the whole run before it returns; the script must therefore be
// complete before that call. The default image is 67 blocks of 512 bytes, 34304 in all, so its
// ninth 4096-byte frame is only partly filled.
struct EngineUsb : scripted::EngineFixture {
  Bytes image = testimg::image(testimg::fullImage(67));  // 8.4 frames of 4096
  // Must stay declared after image: members are initialised in declaration order, and this copies
  // the image's first 512 bytes. A calculator answering with it therefore shows the same header A
  // as the image.
  Bytes headerA = Bytes(image.begin(), image.begin() + 512);
  Bytes headerB(uint16_t revision) const { return testimg::subHeader("CY01", revision); }
};

TEST_F(EngineUsb, FullUpdateWithTheWizardsSettings) {
  // Flag bit 0x80 decides whether the speed command is expected before the preparation. The word
  // sent to the calculator is not the host's mode word: 0x400 goes out as 0x20FF and 0 as 0x00FF.
  struct Case {
    const char* label;
    uint8_t flags;
    uint32_t modeWord;
    uint32_t sentWord;
  } cases[] = {
      {"speed command first", 0x81, 0x400, 0x20FF},
      {"no speed command", 0x01, 0x000, 0x00FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    reporter.posts.clear();
    configure(true, image, c.modeWord);
    Bytes blocks;
    CalcScript s(*port, false);
    s.connectUsb().deviceInfo(info(c.flags, 16)).headers(headerA, headerB(0x0100));
    if (c.flags & 0x80) s.send(0x0A, scripted::be32(0xFFFFFFFF), "speed command");
    // A batch byte of 16 means two blocks per batch, one for each 8. The nine frames of this image
    // thus go out as four batches of two and a last one of one.
    s.prepare(c.sentWord, loader).stream(image, 2, true, &blocks).verify(scripted::byteSum(image));
    port->event("close");
    EXPECT_EQ(engine.runOnce(), 0);
    EXPECT_EQ(finishedResult(), 0);
    // The later tests show where each code falls: a refused batch byte stops after 5, an
    // up-to-date calculator after 3, a missing loader after 6 and a refused batch after 7. Here 11
    // follows the accepted sum.
    EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3, 6, 7, 11}));
    EXPECT_EQ(unpackRawBlocks(blocks, image.size()), image);
    EXPECT_EQ(port->failure(), "");
    // Two separate checks: finished tells that the run consumed every scripted step, extra that it
    // sent nothing beyond them. Either can fail while the other holds.
    EXPECT_TRUE(port->finished()) << port->pendingRow();
    EXPECT_TRUE(port->extra().empty()) << scripted::hex(port->extra());
    // Status 3 carries the address of the module-wide copy.
    for (const auto& p : reporter.posts)
      if (p.message == 0x600 && p.w == 3) {
        // The post holds an address, not the data, and is followed only after runOnce has
        // returned. The structure must therefore outlive the run, and it has to be read before the
        // next case overwrites it.
        const auto* copy = reinterpret_cast<const OsupdDeviceInfo*>(p.l);
        EXPECT_EQ(Bytes(copy->bytes.begin(), copy->bytes.end()), info(c.flags, 16));
      }
    // Progress ends at the image size.
    EXPECT_EQ(reporter.posts[reporter.posts.size() - 4].message, 0x602u);
  }
}

TEST_F(EngineUsb, BatchByte64IsEightBlocksPerBatch) {
  // 160 blocks of 512 bytes are 20 frames. With 64 / 8 = 8 blocks per batch they go out as 8, 8
  // and 4.
  configure(true, testimg::image(testimg::fullImage(160)), 0);
  Bytes blocks;
  CalcScript s(*port, false);
  // With the lowest flag bit clear, as in info(0x00, ...), the script has no header exchange: the
  // run goes from the device information straight to the preparation.
  s.connectUsb().deviceInfo(info(0x00, 64)).prepare(0xFF, loader).stream(imageFile, 8, true, &blocks)
      .verify(scripted::byteSum(imageFile));
  EXPECT_EQ(engine.runOnce(), 0);
  EXPECT_EQ(unpackRawBlocks(blocks, imageFile.size()), imageFile);
}

// The loader made for the simulated calculator goes to a sim: device only;
// over a device on the bus the run is cancelled before a loader byte.
TEST_F(EngineUsb, TheSimulatedCalculatorsLoaderGoesToNoRealDevice) {
  Bytes marked(std::begin(platform::kSimLoaderMark), std::end(platform::kSimLoaderMark) - 1);
  marked.resize(900, 0x42);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a run reads it.
  std::ofstream(dir / "romwright.bin", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(marked.data()), long(marked.size()));
  for (const char* device : {"usb:07CF:6101@1.4", "sim:/tmp/calc.sock"}) {
    SCOPED_TRACE(device);
    reporter.posts.clear();
    configure(true, testimg::image(testimg::fullImage(16)), 0);
    kestrel::UsbAccess access;
    // The engine asks for devices by rising index; 0 with a filled path reports one, and -1 ends
    // the list. Only index 0 exists here.
    access.enumerate = [device](int index, char* path, int bytes) {
      if (index != 0) return -1;
      std::snprintf(path, size_t(bytes), "%s", device);
      return 0;
    };
    // The engine owns the port it gets and destroys it. Handing out a wrapper around the fixture's
    // port keeps that port alive for the checks after the run and for the next device.
    access.open = [this](const std::string&) -> std::unique_ptr<kestrel::LinkPort> {
      return std::make_unique<scripted::ForwardingPort>(*usbPort);
    };
    engine.setUsbAccess(access);
    CalcScript s(*port, false);
    s.connectUsb().deviceInfo(info(0x00, 64));
    if (platform::IsSimDevice(device)) {
      Bytes blocks;
      s.prepare(0xFF, marked).stream(imageFile, 8, true, &blocks).verify(scripted::byteSum(imageFile));
      EXPECT_EQ(engine.runOnce(), 0);
    } else {
      // Scripted by hand because prepare would also expect the loader. The mode word still goes
      // out, since the loader is only turned down after it.
      s.send(0x07, scripted::be32(0xFF), "mode word");
      // As for a missing loader: the preparation's cancel, then the run's.
      port->expect(Bytes(10, 0x18), "cancel").expect(Bytes(10, 0x18), "cancel of the run");
      EXPECT_EQ(engine.runOnce(), 1);
      EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3, 6}));
      EXPECT_TRUE(port->extra().empty()) << "no loader byte: " << scripted::hex(port->extra());
    }
    EXPECT_TRUE(port->finished()) << port->pendingRow() << port->failure();
  }
}

TEST_F(EngineUsb, BatchByteBelowEightIsRefused) {
  // At one block for each 8, all three values give zero blocks per batch (7 / 8 = 0), so no image
  // could ever be sent. The run ends before status 3 and before any header is read.
  for (uint8_t batch : {0, 1, 7}) {
    SCOPED_TRACE(int(batch));
    reporter.posts.clear();
    configure(true, image, 0);
    CalcScript s(*port, false);
    s.connectUsb().deviceInfo(info(0x01, batch));
    port->expect(Bytes(10, 0x18), "cancel");
    EXPECT_EQ(engine.runOnce(), 1);
    EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5}));
    EXPECT_EQ(finishedResult(), 1);
    EXPECT_TRUE(port->finished()) << port->pendingRow() << port->failure();
  }
}

TEST_F(EngineUsb, CalculatorAlreadyUpToDateHasNothingToDoUnlessForced) {
  configure(true, image, 0);
  CalcScript s(*port, false);
  s.connectUsb().deviceInfo(info(0x03, 16)).headers(headerA, headerB(0x0102));
  port->expect(Bytes(10, 0x18), "cancel");
  // Result 2 keeps "nothing to do" apart from success (0) and failure (1). The calculator is still
  // sent the cancel, as it has already been connected and is waiting.
  EXPECT_EQ(engine.runOnce(), 2);
  EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3}));
  EXPECT_EQ(finishedResult(), 2);
}

TEST_F(EngineUsb, ForcedUpdateWritesTheSameRevision) {
  // The last argument is the force setting. With it the run goes on from the headers to the
  // preparation, where the test above ends with result 2.
  configure(true, image, 0, 0, true);
  Bytes blocks;
  CalcScript s(*port, false);
  s.connectUsb().deviceInfo(info(0x03, 16)).headers(headerA, headerB(0x0200));
  s.prepare(0xFF, loader).stream(image, 2, true, &blocks).verify(scripted::byteSum(image));
  EXPECT_EQ(engine.runOnce(), 0);
}

// Each case is turned down after the headers, with one cancel and no mode word. The second keeps
// the image's code CY01, so its refusal comes from mode word 1 with flags 0x07. The third uses a
// mode word and flags that SystemPartAndRestWriteTheirRanges accepts when header A matches.
TEST_F(EngineUsb, NegotiationRefusals) {
  struct Case {
    const char* label;
    uint32_t modeWord;
    uint8_t flags;
    std::string codeA;
    bool validA;
    uint32_t expectedStatusTail;
  } cases[] = {
      {"code of header A differs", 0, 0x01, "XX11", true, 3},
      {"file area without the low flag bits", 1, 0x07, "CY01", true, 3},
      {"rest with a different header A", 3, 0x0F, "XX11", true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    reporter.posts.clear();
    configure(true, image, c.modeWord);
    testimg::HeaderFields f;
    f.code = c.codeA;
    CalcScript s(*port, false);
    s.connectUsb().deviceInfo(info(c.flags, 16)).headers(testimg::header(f), testimg::subHeader(c.codeA, 1));
    port->expect(Bytes(10, 0x18), "cancel");
    EXPECT_EQ(engine.runOnce(), 1);
    EXPECT_EQ(reporter.statuses().back(), int(c.expectedStatusTail));
    EXPECT_TRUE(port->finished()) << port->pendingRow() << port->failure();
  }
}

TEST_F(EngineUsb, SkipFlagIgnoresAForeignCode) {
  // Bit 0x800 lets the code XX11 pass, which the first case above refuses under the same flags.
  // The bit stays with the host: the word sent is still 0xFF.
  configure(true, image, 0x800);
  testimg::HeaderFields f;
  f.code = "XX11";
  Bytes blocks;
  CalcScript s(*port, false);
  s.connectUsb().deviceInfo(info(0x01, 16)).headers(testimg::header(f), testimg::subHeader("XX11", 1));
  s.prepare(0xFF, loader).stream(image, 2, true, &blocks).verify(scripted::byteSum(image));
  EXPECT_EQ(engine.runOnce(), 0);
}

TEST_F(EngineUsb, FirstBatchAnswerNotZeroFails) {
  configure(true, image, 0);
  Bytes blocks;
  CalcScript s(*port, false);
  // The final 5 is the calculator's answer to the first batch, where 0 means accepted. The script
  // then expects a reset and the cancel instead of a third block.
  s.connectUsb().deviceInfo(info(0x00, 16)).prepare(0xFF, loader).stream(image, 2, true, &blocks, 5);
  port->event("reset").expect(Bytes(10, 0x18), "cancel");
  EXPECT_EQ(engine.runOnce(), 1);
  // The refusal is the last word: nothing is verified after it.
  EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3, 6, 7}));
  // One batch of two blocks, each 4096 bytes of data and one byte more: 8194 bytes.
  EXPECT_EQ(blocks.size(), 2 * 4097u);
}

TEST_F(EngineUsb, WrongFinalSumIsAFailure) {
  configure(true, image, 0);
  Bytes blocks;
  CalcScript s(*port, false);
  s.connectUsb().deviceInfo(info(0x00, 16)).prepare(0xFF, loader).stream(image, 2, true, &blocks);
  // Every block is accepted, yet a sum that is off by one must turn the run into a failure, and
  // the calculator still gets the cancel.
  s.verify(scripted::byteSum(image) + 1, true, false);
  port->expect(Bytes(10, 0x18), "cancel after the verdict");
  EXPECT_EQ(engine.runOnce(), 1);
}

TEST_F(EngineUsb, AbortWhileStreamingStopsAndCancels) {
  configure(true, testimg::image(testimg::fullImage(400)), 0);
  Bytes blocks;
  CalcScript s(*port, false);
  s.connectUsb().deviceInfo(info(0x00, 16)).prepare(0xFF, loader);
  // Written out step by step instead of with stream, so that the abort can fall inside a batch.
  // Block 3 opens the second batch; block 4 must not follow, although no answer is due before it.
  // The flag is set from within the script, so the moment is the same on each run.
  port->capture(4097, &blocks, "block 1").capture(4097, &blocks, "block 2");
  s.answer(0x89, scripted::be32(0), "first batch answer");
  port->capture(4097, &blocks, "block 3").act([&] { engine.flags().abort = 1; }, "host aborts")
      .event("reset").expect(Bytes(10, 0x18), "cancel");
  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(finishedResult(), 1);
  EXPECT_EQ(blocks.size(), 3 * 4097u);
}

TEST_F(EngineUsb, MissingLoaderFailsAfterTheModeWord) {
  configure(true, image, 0);
  engine.setLoaderPath((dir / "absent.bin").string());
  CalcScript s(*port, false);
  s.connectUsb().deviceInfo(info(0x00, 16)).send(0x07, scripted::be32(0xFF), "mode word");
  port->expect(Bytes(10, 0x18), "cancel").expect(Bytes(10, 0x18), "cancel of the run");
  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(reporter.statuses().back(), 6);
}

// Both ranges begin at 512, just past the header. The system part is 8 * 512 = 4096 bytes, a
// single block; the rest is 35 * 512 = 17920 bytes, five blocks in batches of 2, 2 and 1. The sum
// checked at the end covers the written part alone, not the whole image.
TEST_F(EngineUsb, SystemPartAndRestWriteTheirRanges) {
  struct Case {
    const char* label;
    uint32_t modeWord;
    uint32_t sentWord;
    size_t begin, bytes;
  } cases[] = {
      {"system part", 0x402, 0x21FF, 512, 8 * 512},
      {"rest", 0x003, 0x04FF, 512, (67 - 32) * 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    reporter.posts.clear();
    configure(true, image, c.modeWord);
    const Bytes part(image.begin() + long(c.begin), image.begin() + long(c.begin + c.bytes));
    Bytes blocks;
    CalcScript s(*port, false);
    s.connectUsb().deviceInfo(info(0x0F, 16)).headers(headerA, headerB(0x0001));
    s.prepare(c.sentWord, loader).stream(part, 2, false, &blocks).verify(scripted::byteSum(part));
    EXPECT_EQ(engine.runOnce(), 0);
    EXPECT_EQ(unpackRawBlocks(blocks, part.size()), part);
    EXPECT_TRUE(port->finished()) << port->pendingRow() << port->failure();
  }
}

TEST_F(EngineUsb, DirectModesSendNoLoader) {
  for (uint32_t word : {0x200u, 0x300u}) {
    SCOPED_TRACE(word);
    reporter.posts.clear();
    configure(true, image, word);
    engine.settings().speedIndex = 249;
    Bytes blocks;
    CalcScript s(*port, false);
    s.connectUsb().deviceInfo(info(0x00, 16));
    // In these modes command 0x07 carries the speed index instead of a mode word, and 0x08 tells
    // the two apart: 1 for 0x300, 0 for 0x200. Status 6 is absent because there is no loader to
    // prepare.
    s.send(0x07, scripted::be32(249), "speed index").send(0x08, scripted::be32(word == 0x300 ? 1 : 0), "flag");
    s.stream(image, 2, true, &blocks).verify(scripted::byteSum(image));
    EXPECT_EQ(engine.runOnce(), 0);
    EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3, 7, 11}));
    EXPECT_TRUE(port->finished()) << port->pendingRow() << port->failure();
  }
}

TEST_F(EngineUsb, ReadFailureOfThePortEndsTheRun) {
  configure(true, image, 0);
  CalcScript s(*port, false);
  s.connectUsb().send(0x82, {}, "device information request");
  // Armed only after the request has gone out, so the exception strikes while the answer is read.
  // The engine has to catch it, return 1 and still post the finished message.
  port->act([&] { port->throwOnRead(true); }, "port breaks");
  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(finishedResult(), 1);
}

// The calculator's USB device as a channel under the engine's own USB port,
// played by the scripted calculator: bytes go to the script and come from
// it, the driver's reset and abort requests are its events. Once the
// calculator stops reading, a write waits out the time it was given on the
// test clock and fails as timed out. What it saw outlives it (the engine
// closes and frees the device at the end of the run).
struct ScriptedUsbTrace {
  bool stoppedReading = false;
  // The time limit of every write in order, stalled ones included, so the last entry belongs to
  // the closing cancel.
  std::vector<uint32_t> writeLimits;
};

class ScriptedUsbChannel final : public platform::UsbChannel {
 public:
  ScriptedUsbChannel(scripted::ScriptedPort& calculator, scripted::StepClock& clock, ScriptedUsbTrace& trace)
      : calculator_(calculator), clock_(clock), trace_(trace) {}

  // Hands over at most one byte per call, whatever max allows; 0 means that nothing came within
  // the time limit.
  long Read(uint8_t* buffer, size_t max, uint32_t timeoutMs) override {
    return max > 0 && calculator_.readByte(buffer[0], timeoutMs) ? 1 : 0;
  }
  // The stop argument is ignored, so a stalled write ends only by its time limit. Advancing the
  // test clock by that limit lets a minute pass without any real waiting.
  bool Write(const uint8_t* data, size_t n, uint32_t timeoutMs, const platform::UsbWriteStop&) override {
    trace_.writeLimits.push_back(timeoutMs);
    if (trace_.stoppedReading) {
      clock_.Advance(timeoutMs);
      error_ = platform::UsbError::kTimeout;
      return false;
    }
    return calculator_.write(data, n, false) == 0;
  }
  // Passing on both halves of the pair would show the script two resets for one. Codes other than
  // reset and abort succeed without reaching it.
  bool Control(uint32_t code, const uint8_t* input, size_t n) override {
    // Each request goes as the pair 0, 1; the script sees it once.
    if (n > 0 && input[0] == 0) {
      if (code == platform::kUsbControlReset) calculator_.resetLink();
      if (code == platform::kUsbControlAbort) calculator_.sendAbortRequest();
    }
    return true;
  }
  void Close() override { calculator_.close(); }
  platform::UsbError LastError() const override { return error_; }
  std::string ErrorDetail() const override { return {}; }

 private:
  scripted::ScriptedPort& calculator_;
  scripted::StepClock& clock_;
  ScriptedUsbTrace& trace_;
  platform::UsbError error_ = platform::UsbError::kNone;
};

// A calculator that stops reading in the middle of the image, with nobody
// there to cancel: the write gives up after its minute, and the cancel
// sequence after it gets only a few seconds, so the run ends within about
// 65 s instead of spending a second minute on a cancel nobody takes.
TEST_F(EngineUsb, ACalculatorThatStopsReadingMidImageEndsTheRunWithinAboutAMinute) {
  configure(true, testimg::image(testimg::fullImage(400)), 0);
  ScriptedUsbTrace trace;
  kestrel::UsbAccess access;
  access.enumerate = [](int index, char* path, int bytes) {
    if (index != 0) return -1;
    std::snprintf(path, size_t(bytes), "sim:x");
    return 0;
  };
  // Here the engine's real USB port runs on top of the scripted channel, so its own time limits
  // are what is tested. It must share the fixture's clock, or the time that a stalled write uses
  // up would not count.
  access.open = [&](const std::string&) -> std::unique_ptr<kestrel::LinkPort> {
    return std::make_unique<kestrel::UsbLinkPort>(std::make_unique<ScriptedUsbChannel>(*port, clock, trace), clock,
                                                  engine.flags());
  };
  engine.setUsbAccess(access);

  Bytes blocks;
  uint64_t stoppedAtMs = 0;
  CalcScript s(*port, false);
  s.connectUsb().deviceInfo(info(0x00, 16)).prepare(0xFF, loader);
  port->capture(4097, &blocks, "block 1").capture(4097, &blocks, "block 2");
  s.answer(0x89, scripted::be32(0), "first batch answer");
  // Block 3 still arrives; the next write is the first to stall, and the time is taken at that
  // same moment.
  port->capture(4097, &blocks, "block 3").act(
      [&] {
        trace.stoppedReading = true;
        stoppedAtMs = clock.NowMs();
      },
      "the calculator stops reading");
  port->event("close");

  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(finishedResult(), 1);
  ASSERT_TRUE(trace.stoppedReading);
  // Measured on the test clock. A cancel that waited as long as the image block would bring this
  // to about two minutes and break the upper bound.
  const uint64_t endedAfterMs = clock.NowMs() - stoppedAtMs;
  EXPECT_GE(endedAfterMs, uint64_t{kestrel::kUsbLimitMs});
  EXPECT_LE(endedAfterMs, 65000u);
  // The stalled image block had the minute, the cancel after it a few
  // seconds.
  ASSERT_GE(trace.writeLimits.size(), 2u);
  EXPECT_EQ(trace.writeLimits.back(), kestrel::kUsbCancelAfterTimeOutMs);
  // The trailing 2 sets a write that timed out apart from a batch the calculator refused, where
  // the list ends at 7.
  EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3, 6, 7, 2}));
  // A calculator that stopped reading is still attached: the host is not
  // told it went away.
  EXPECT_EQ(reporter.finishedMark(), 0);
}

}  // namespace
