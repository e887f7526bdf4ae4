// The USB driver against a fake device: the receive queue and its waits on
// the test clock, the chunked writer, device errors, opening and closing.
#include "backup/link/protocol/usb_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "backup/link/protocol/link_driver.h"
#include "backup/link/protocol/link_state.h"
#include "backup/link/protocol/tests/support/fake_usb_device.h"
#include "platform/manual_clock.h"
#include "platform/named_events.h"
#include "platform/tests/eventually.h"

namespace {

using linkproto::testing::FakeUsbDevice;
using platform::testing::Eventually;
using Bytes = std::vector<std::uint8_t>;

class UsbDriverTest : public ::testing::Test {
 protected:
  // Waits until the caller's thread is blocked in a timed wait on the test
  // clock, so that advancing it ends exactly that wait.
  void WaitForBlockedCaller() { ASSERT_TRUE(clock_.WaitForTimedWaits(1, 5000)); }
  platform::ManualClock clock_;
  platform::ScopedClock scoped_{clock_};
  FakeUsbDevice device_;
  UsbDriver driver_{device_};
};

TEST_F(UsbDriverTest, PeekLeavesTheByteForRead) {
  ASSERT_EQ(driver_.Open(), 1);
  device_.Deliver({0x41, 0x42});
  std::uint8_t byte = 0;
  ASSERT_TRUE(Eventually([&] { return driver_.Peek(byte, 0) == 1; }));
  EXPECT_EQ(byte, 0x41);
  std::uint8_t again = 0;
  ASSERT_EQ(driver_.Peek(again, 0), 1);
  EXPECT_EQ(again, 0x41);
  std::uint8_t read[1] = {};
  ASSERT_EQ(driver_.Read(read, 1, 0), 1);
  EXPECT_EQ(read[0], 0x41);
  ASSERT_EQ(driver_.Peek(byte, 0), 1);
  EXPECT_EQ(byte, 0x42);
}

TEST_F(UsbDriverTest, ReadWaitsForAllBytesAndLeavesThemOnTimeOut) {
  ASSERT_EQ(driver_.Open(), 1);
  device_.Deliver({0x10});
  std::uint8_t byte = 0;
  ASSERT_TRUE(Eventually([&] { return driver_.Peek(byte, 0) == 1; }));

  std::uint8_t three[3] = {};
  auto timedOut = std::async(std::launch::async, [&] { return driver_.Read(three, 3, 1000); });
  WaitForBlockedCaller();
  EXPECT_EQ(timedOut.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  clock_.Advance(1000);
  EXPECT_EQ(timedOut.get(), 0);
  ASSERT_EQ(driver_.Peek(byte, 0), 1);
  EXPECT_EQ(byte, 0x10);

  auto satisfied = std::async(std::launch::async, [&] { return driver_.Read(three, 3, 1000); });
  WaitForBlockedCaller();
  device_.Deliver({0x11});
  device_.Deliver({0x12});
  EXPECT_EQ(satisfied.get(), 1);
  EXPECT_EQ(Bytes(three, three + 3), (Bytes{0x10, 0x11, 0x12}));
}

// A peek that gave up leaves its wish behind: when the byte comes later the
// reader signals the data event with nobody waiting. The next read must not
// take that stale signal for its own bytes.
TEST_F(UsbDriverTest, StaleDataEventDoesNotEndALaterRead) {
  ASSERT_EQ(driver_.Open(), 1);
  std::uint8_t byte = 0;
  auto peek = std::async(std::launch::async, [&] { return driver_.Peek(byte, 200); });
  WaitForBlockedCaller();
  clock_.Advance(200);
  ASSERT_EQ(peek.get(), 0);

  device_.Deliver({0x55});
  auto event = platform::OpenNamedEvent(kUsbDriverDataEventName);
  ASSERT_TRUE(event);
  ASSERT_TRUE(Eventually([&] { return event->IsSet(); })) << "the late byte should leave the event set";

  std::uint8_t two[2] = {0xEE, 0xEE};
  auto read = std::async(std::launch::async, [&] { return driver_.Read(two, 2, 1000); });
  WaitForBlockedCaller();  // it consumed the stale signal and waits on
  EXPECT_EQ(read.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  clock_.Advance(1000);
  EXPECT_EQ(read.get(), 0);
  EXPECT_EQ(two[0], 0xEE);
  ASSERT_EQ(driver_.Peek(byte, 0), 1);
  EXPECT_EQ(byte, 0x55);
}

TEST_F(UsbDriverTest, WritesReachTheDeviceInPiecesOfAtMost1024) {
  ASSERT_EQ(driver_.Open(), 1);
  Bytes data(3000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_EQ(driver_.Write(data.data(), data.size()), 1);
  ASSERT_TRUE(device_.WaitForWritten(3000));
  EXPECT_EQ(device_.WriteSizes(), (std::vector<std::size_t>{1024, 1024, 952}));
  EXPECT_EQ(device_.Written(), data);
}

TEST_F(UsbDriverTest, ManyWritesArriveInOrderThroughBothBuffers) {
  ASSERT_EQ(driver_.Open(), 1);
  Bytes all;
  for (int i = 0; i < 200; ++i) {
    Bytes piece(static_cast<std::size_t>(1 + i % 37), static_cast<std::uint8_t>(i));
    all.insert(all.end(), piece.begin(), piece.end());
    ASSERT_EQ(driver_.Write(piece.data(), piece.size()), 1);
  }
  ASSERT_TRUE(device_.WaitForWritten(all.size()));
  EXPECT_EQ(device_.Written(), all);
}

// Write wakes the writer only when it sleeps; bytes handed over while it is
// still sending the previous ones must go out when it is done, unasked.
TEST_F(UsbDriverTest, WriteWhileTheWriterIsSendingGoesOutAfterIt) {
  // The device counts a write before it calls onWrite, so the writer can
  // still be inside the callback when WaitForWritten returns and this body
  // ends: the callback owns its state rather than borrowing this frame's.
  struct FirstWriteGate {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> writes{0};
  };
  const auto gate = std::make_shared<FirstWriteGate>();
  device_.onWrite = [gate](const Bytes&) {
    if (gate->writes++ == 0) {
      gate->entered.set_value();
      gate->released.wait();
    }
  };
  // Lets the writer go on whatever the assertions below do.
  struct Release {
    std::promise<void>& promise;
    bool done = false;
    void operator()() {
      if (!done) promise.set_value();
      done = true;
    }
    ~Release() { (*this)(); }
  } letGo{gate->release};
  std::future<void> entered = gate->entered.get_future();
  ASSERT_EQ(driver_.Open(), 1);
  const Bytes first = {1, 2, 3};
  const Bytes second = {4, 5};
  const Bytes third = {6};
  ASSERT_EQ(driver_.Write(first.data(), first.size()), 1);
  entered.wait();  // the writer is inside the device's write now
  ASSERT_EQ(driver_.Write(second.data(), second.size()), 1);
  ASSERT_EQ(driver_.Write(third.data(), third.size()), 1);
  letGo();
  ASSERT_TRUE(device_.WaitForWritten(6));
  EXPECT_EQ(device_.Written(), (Bytes{1, 2, 3, 4, 5, 6}));
  // Once idle again, a single write still wakes it.
  ASSERT_EQ(driver_.Write(first.data(), first.size()), 1);
  ASSERT_TRUE(device_.WaitForWritten(9));
  EXPECT_EQ(device_.Written(), (Bytes{1, 2, 3, 4, 5, 6, 1, 2, 3}));
}

TEST_F(UsbDriverTest, PendingReadsAndWritesAreRetried) {
  device_.PendingReads(3);
  device_.PendingWrites(2);
  ASSERT_EQ(driver_.Open(), 1);
  device_.Deliver({0x07});
  std::uint8_t byte = 0;
  ASSERT_TRUE(Eventually([&] { return driver_.Peek(byte, 0) == 1; }));
  EXPECT_EQ(byte, 0x07);
  const Bytes out = {1, 2, 3};
  ASSERT_EQ(driver_.Write(out.data(), out.size()), 1);
  ASSERT_TRUE(device_.WaitForWritten(3));
  EXPECT_EQ(device_.Written(), out);
  EXPECT_EQ(driver_.IsOpen(), 1);
}

TEST_F(UsbDriverTest, UnplugWakesAWaitingPeekBeforeItsTimeOut) {
  ASSERT_EQ(driver_.Open(), 1);
  std::uint8_t byte = 0;
  auto peek = std::async(std::launch::async, [&] { return driver_.Peek(byte, 60000); });
  WaitForBlockedCaller();
  device_.PullThePlug();
  ASSERT_EQ(peek.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the peek should not wait for its time-out";
  EXPECT_EQ(peek.get(), 0);
  EXPECT_EQ(driver_.IsOpen(), 0);
  const Bytes out = {1};
  EXPECT_EQ(driver_.Write(out.data(), 1), 0);
  std::uint8_t read[1];
  EXPECT_EQ(driver_.Read(read, 1, 0), 0);
}

// The exchange's Cancel (a person's, or the wizard's at its deadline) ends
// a wait for a silent calculator at once; what has arrived is still handed
// over, and clearing the flag lets waits wait again.
TEST_F(UsbDriverTest, CancelWakesAWaitingPeekBeforeItsTimeOut) {
  ASSERT_EQ(driver_.Open(), 1);
  ExchangeCancelFlag = 0;
  std::uint8_t byte = 0;
  auto peek = std::async(std::launch::async, [&] { return driver_.Peek(byte, 60000); });
  WaitForBlockedCaller();
  ExchangeCancelFlag = 1;
  ASSERT_EQ(peek.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the peek should not wait for its time-out";
  EXPECT_EQ(peek.get(), 0);
  EXPECT_EQ(driver_.IsOpen(), 1) << "a cancel does not close the device";
  EXPECT_EQ(driver_.Peek(byte, 60000), 0) << "while the flag is set nothing more is awaited";
  device_.Deliver({0x42});
  ASSERT_TRUE(Eventually([&] { return driver_.Peek(byte, 0) == 1; })) << "what arrived is handed over";
  EXPECT_EQ(byte, 0x42);
  driver_.Flush();
  ExchangeCancelFlag = 0;
  auto again = std::async(std::launch::async, [&] { return driver_.Peek(byte, 60000); });
  WaitForBlockedCaller();
  clock_.Advance(60000);
  EXPECT_EQ(again.get(), 0);
}

TEST_F(UsbDriverTest, WriteErrorClosesTheDriver) {
  ASSERT_EQ(driver_.Open(), 1);
  device_.FailWrites();
  const Bytes out = {1, 2};
  ASSERT_EQ(driver_.Write(out.data(), out.size()), 1);
  EXPECT_TRUE(Eventually([&] { return driver_.IsOpen() == 0; }));
}

TEST_F(UsbDriverTest, NoCalculatorFailsAfterHalfASecond) {
  device_.attached = false;
  auto open = std::async(std::launch::async, [&] { return driver_.Open(); });
  WaitForBlockedCaller();
  EXPECT_EQ(clock_.NextDeadline(), clock_.NowMs() + 500);
  clock_.Advance(500);
  EXPECT_EQ(open.get(), 0);
  EXPECT_EQ(driver_.IsOpen(), 0);
  EXPECT_EQ(device_.Opens(), 0);
}

TEST_F(UsbDriverTest, OpenFailureAndReopeningAfterAnError) {
  device_.openFails = true;
  EXPECT_EQ(driver_.Open(), 0);
  device_.openFails = false;
  ASSERT_EQ(driver_.Open(), 1);
  EXPECT_EQ(driver_.Open(), 1) << "opening an open driver succeeds at once";
  EXPECT_EQ(device_.Opens(), 1);

  device_.FailNextRead();
  ASSERT_TRUE(Eventually([&] { return driver_.IsOpen() == 0; }));
  device_.Deliver({0x33});
  ASSERT_EQ(driver_.Open(), 1);
  EXPECT_EQ(device_.Opens(), 2);
  EXPECT_EQ(device_.Releases(), 1) << "the handle left by the error is freed";
  std::uint8_t byte = 0;
  ASSERT_TRUE(Eventually([&] { return driver_.Peek(byte, 0) == 1; }));
  EXPECT_EQ(byte, 0x33);
}

TEST_F(UsbDriverTest, CloseForgetsQueuedBytesAndFreesTheHandleOnce) {
  ASSERT_EQ(driver_.Open(), 1);
  device_.Deliver({1, 2, 3});
  std::uint8_t byte = 0;
  ASSERT_TRUE(Eventually([&] { return driver_.Peek(byte, 0) == 1; }));
  EXPECT_EQ(driver_.Close(), 1);
  EXPECT_EQ(driver_.IsOpen(), 0);
  EXPECT_EQ(driver_.Close(), 1);
  EXPECT_EQ(device_.Releases(), 1);
  EXPECT_EQ(driver_.Peek(byte, 0), 0);
}

// The terminate control is written just before the driver closes; it used
// to be thrown away with the send buffers.
TEST_F(UsbDriverTest, CloseStillDeliversWhatWriteWasGiven) {
  ASSERT_EQ(driver_.Open(), 1);
  device_.PendingWrites(20);  // a slow device
  const Bytes last = {24, '0', '5', '0', '0', '0', '4'};
  ASSERT_EQ(driver_.Write(last.data(), last.size()), 1);
  EXPECT_EQ(driver_.Close(), 1);
  EXPECT_EQ(device_.Written(), last);
}

TEST_F(UsbDriverTest, FlushEmptiesTheQueue) {
  ASSERT_EQ(driver_.Open(), 1);
  device_.Deliver({9, 8, 7});  // one device read: queued together
  std::uint8_t b = 0;
  ASSERT_TRUE(Eventually([&] { return driver_.Peek(b, 0) == 1; }));
  driver_.Flush();
  EXPECT_EQ(driver_.Peek(b, 0), 0);
  device_.Deliver({6});
  ASSERT_TRUE(Eventually([&] { return driver_.Peek(b, 0) == 1; }));
  EXPECT_EQ(b, 6) << "bytes after the flush are kept";
}

TEST(LinkDriverFactory, DriversByName) {
  auto usb = LinkDriver::Create("USB");
  ASSERT_TRUE(usb);
  EXPECT_NE(dynamic_cast<UsbDriver*>(usb.get()), nullptr);
  auto serial = LinkDriver::Create("SERIAL");
  ASSERT_TRUE(serial);
  EXPECT_EQ(serial->IsOpen(), 0);
  EXPECT_EQ(serial->Open(), 1);
  EXPECT_EQ(serial->IsOpen(), 0);
  std::uint8_t byte = 0x77;
  EXPECT_EQ(serial->Peek(byte, 10), 1);
  EXPECT_EQ(byte, 0x77);
  for (const char* name : {"usb", "Serial", "", "USB "}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LinkDriver::Create(name));
  }
}

}  // namespace
