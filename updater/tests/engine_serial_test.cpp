// Whole engine runs over a serial line against a scripted calculator:
// speeds, acknowledged packets, batches ended by empty packets, and the
// acknowledged final verdict.
#include "updater/tests/support/engine_fixture.h"

#include <functional>

namespace {

using scripted::Bytes;
using scripted::CalcScript;
using scripted::info;

struct EngineSerial : scripted::EngineFixture {
  Bytes image = testimg::image(testimg::fullImage(40));
};

// The low byte of the word sent to the calculator follows the speed index plus 6: index 1 gives
// 0x07, index 3 gives 0x09. The system part adds 0x100, and kFlag2000 (0x400 in the host's word)
// arrives as 0x2000, hence 0x402 at 38400 becomes 0x2107.
TEST_F(EngineSerial, ModeWordAndSpeedChangesPerLineSpeed) {
  struct Case {
    const char* label;
    int speedIndex;
    uint32_t modeWord;
    uint32_t sentWord;
    std::vector<std::string> speeds;
  } cases[] = {
      {"38400, system part", 1, 0x002, 0x107, {"speed 38400"}},
      {"38400, system part, flag", 1, 0x402, 0x2107, {"speed 38400"}},
      {"115200 goes through 57600 for the loader", 3, 0x002, 0x109, {"speed 57600", "speed 115200"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    reporter.posts.clear();
    configure(false, image, c.modeWord, c.speedIndex);
    // The system part starts after the 512-byte header and is 8 * 512 = 4096 bytes long, so the
    // sum checked at the end covers these bytes and not the header.
    const Bytes part(image.begin() + 512, image.begin() + 512 + 8 * 512);
    CalcScript s(*port, true);
    s.connectSerial().deviceInfo(info(0x0F, 4)).headers(Bytes(image.begin(), image.begin() + 512),
                                                        testimg::subHeader("CY01", 1));
    // At 115200 the loader travels at 57600, announced as speed code 8, and the line changes again
    // for the image. The other rows change speed once, after the loader.
    if (c.speedIndex == 3) {
      s.send(0x0A, scripted::be32(8), "speed code 8");
      port->event("speed 57600").expect(Bytes(10, 0x10), "DLE burst at 57600");
    }
    s.prepare(c.sentWord, loader);
    port->event(c.speeds.back()).expect(Bytes(10, 0x10), "DLE burst at the chosen speed");
    s.stream(part, 4, false, nullptr).verify(scripted::byteSum(part));
    port->event("close");
    EXPECT_EQ(engine.runOnce(), 0);
    std::vector<std::string> speeds;
    // rfind with position 0 is a prefix test; it leaves out events such as "close", so the order
    // and number of speed changes are compared exactly.
    for (const auto& e : port->events())
      if (e.rfind("speed", 0) == 0) speeds.push_back(e);
    EXPECT_EQ(speeds, c.speeds);
    EXPECT_TRUE(port->finished()) << port->pendingRow() << port->failure();
  }
}

// A calculator that takes the loader and hangs up before the DLE burst at
// the new speed: the preparation ends there, so the failure is the last
// status, not a "writing" after it.
TEST_F(EngineSerial, AHangUpJustAfterTheLoaderEndsThePreparation) {
  configure(false, image, 0, 0);
  CalcScript s(*port, true);
  // Speed index 0 with a full update gives the plain word 0x06.
  s.connectSerial().deviceInfo(info(0x00, 64)).prepare(0x06, loader);
  port->hangUp("hang-up after the loader");
  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3, 6, 2}));
  EXPECT_EQ(finishedResult(), 1);
}

TEST_F(EngineSerial, FullImageInBatchesOf64Frames) {
  // 150 is not a multiple of 64, so the stream has to end on a batch shorter than the others.
  configure(false, testimg::image(testimg::fullImage(150)), 0, 0);
  CalcScript s(*port, true);
  s.connectSerial().deviceInfo(info(0x00, 64)).prepare(0x06, loader);
  port->event("speed 19200").expect(Bytes(10, 0x10), "DLE burst");
  s.stream(imageFile, 64, true, nullptr).verify(scripted::byteSum(imageFile));
  EXPECT_EQ(engine.runOnce(), 0);
  EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3, 6, 7, 11}));
}

// A write that fails in the image ends its statuses on its error: no
// "verifying" follows a failure, whatever the failure was.
TEST_F(EngineSerial, AFailedImageWriteEndsOnItsError) {
  // The rows share one script up to the first image frame; fault then adds what goes wrong. The
  // lambdas capture by reference and run after configure, so they use the port and imageFile as
  // they are at that moment.
  struct Case {
    const char* label;
    std::function<void(CalcScript&)> fault;
    std::vector<int> statuses;
  };
  const Case cases[] = {
      {"six CANs answer an image frame",
       [&](CalcScript&) {
         // Two statuses follow the writing one: 1 for the calculator's cancel, then 2 for the
         // frame that stayed unacknowledged.
         port->expect(scripted::frame(0, 1, Bytes(imageFile.begin(), imageFile.begin() + 512)), "first image frame")
             .reply(Bytes(6, 0x18), "six CAN");
       },
       {4, 5, 3, 6, 7, 1, 2}},
      {"the calculator stops acknowledging",
       [&](CalcScript&) {
         // No reply is scripted, so the engine has to give up on the frame by itself.
         port->expect(scripted::frame(0, 1, Bytes(imageFile.begin(), imageFile.begin() + 512)), "first image frame");
       },
       {4, 5, 3, 6, 7, 2}},
      {"the first batch refused", [&](CalcScript& s) { s.stream(imageFile, 64, true, nullptr, 5); },
       {4, 5, 3, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    reporter.posts.clear();
    configure(false, image, 0, 0);
    CalcScript s(*port, true);
    s.connectSerial().deviceInfo(info(0x00, 64)).prepare(0x06, loader);
    port->event("speed 19200").expect(Bytes(10, 0x10), "DLE burst");
    c.fault(s);
    EXPECT_EQ(engine.runOnce(), 1);
    EXPECT_EQ(finishedResult(), 1);
    EXPECT_EQ(reporter.statuses(), c.statuses);
    // The calculator is still on the line: no lost link, whatever the flags.
    EXPECT_EQ(reporter.finishedMark(), 0);
    EXPECT_EQ(port->failure(), "");
    EXPECT_TRUE(port->finished()) << port->pendingRow();
  }
}

TEST_F(EngineSerial, UnacknowledgedVerdictIsAFailure) {
  configure(false, image, 0, 0);
  CalcScript s(*port, true);
  s.connectSerial().deviceInfo(info(0x00, 64)).prepare(0x06, loader);
  port->event("speed 19200").expect(Bytes(10, 0x10), "DLE burst");
  // The false withholds the acknowledgement although the sum is right: a matching verdict alone
  // does not make the run a success.
  s.stream(image, 64, true, nullptr).verify(scripted::byteSum(image), false);
  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(finishedResult(), 1);
  EXPECT_EQ(reporter.statuses().back(), 2);
}

TEST_F(EngineSerial, NoCalculatorOnTheLine) {
  configure(false, image, 0, 0);
  const uint64_t start = clock.NowMs();
  EXPECT_EQ(engine.runOnce(), 1);
  // Three minutes on the test's clock, which moves by itself, so the test does not really wait
  // that long.
  EXPECT_GE(clock.NowMs() - start, 180000u);
  EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 0}));
  EXPECT_EQ(finishedResult(), 1);
  // The run ends with the cancel sequence after the ENQs.
  const Bytes& out = port->extra();
  // Guards the iterator arithmetic below, which needs at least ten bytes.
  ASSERT_GE(out.size(), 10u);
  EXPECT_EQ(Bytes(out.end() - 10, out.end()), Bytes(10, 0x18));
}

TEST_F(EngineSerial, CalculatorCancelsWithSixCans) {
  configure(false, image, 0, 0);
  CalcScript s(*port, true);
  s.connectSerial().send(0x82, {}, "device information request");
  port->reply(Bytes(6, 0x18), "six CAN");
  EXPECT_EQ(engine.runOnce(), 1);
  // Status 3 is absent because the cancel arrives in place of the device information.
  EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 1}));
  // Six CANs from the calculator are answered with ten of the engine's own.
  EXPECT_EQ(Bytes(port->extra().end() - 10, port->extra().end()), Bytes(10, 0x18));
}

TEST_F(EngineSerial, FailingPortReadEndsTheRunWithAFailure) {
  configure(false, image, 0, 0);
  CalcScript s(*port, true);
  s.connectSerial().send(0x82, {}, "device information request");
  // The port starts to throw after the request has gone out, so the exception strikes while the
  // engine waits for the answer.
  port->act([&] { port->throwOnRead(true); }, "the port fails");
  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(finishedResult(), 1);
  // Even when a read throws, closing the port is the last thing the run does to it.
  EXPECT_EQ(port->events().back(), "close");
}

}  // namespace
