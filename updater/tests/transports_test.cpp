// The transports: the USB device as the engine uses it (receive buffer,
// pieces, control requests), the serial component on a pseudo-terminal,
// and the binding of the outside USB library by decorated names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/usb_library.h"
#include "updater/comm_thread.h"
#include "updater/tests/support/scripted_peer.h"
#include "updater/usb_link_port.h"
#include "updater/usbwalk_binding.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A USB channel whose reads and writes the test controls.
class FakeChannel final : public platform::UsbChannel {
 public:
  long Read(uint8_t* buffer, size_t max, uint32_t timeoutMs) override {
    ++reads;
    if (failRead) return -1;
    // Waiting for data passes the time the caller allowed.
    if (incoming.empty() && clock) clock->Advance(timeoutMs);
    const size_t n = std::min(max, incoming.size());
    std::copy_n(incoming.begin(), n, buffer);
    incoming.erase(incoming.begin(), incoming.begin() + long(n));
    return long(n);
  }
  bool Write(const uint8_t* data, size_t n, uint32_t timeoutMs, const platform::UsbWriteStop& stop) override {
    writeLimits.push_back(timeoutMs);
    if (stallMs > 0) {
      // A calculator that takes nothing: the write ends by its stop, or
      // (standing in for its time-out) after stallMs.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs);
      while (!(stop && stop()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      stalledWriteStopped = std::chrono::steady_clock::now() < until;
      return false;
    }
    pieces.push_back(n);
    written.insert(written.end(), data, data + n);
    if (onWrite) onWrite();
    return !failWrite;
  }
  bool Control(uint32_t code, const uint8_t* input, size_t n) override {
    controls.emplace_back(code, Bytes(input, input + n));
    return true;
  }
  void Close() override { closed = true; }
  platform::UsbError LastError() const override { return platform::UsbError::kNone; }
  std::string ErrorDetail() const override { return {}; }

  Bytes incoming, written;
  std::vector<size_t> pieces;
  std::vector<uint32_t> writeLimits;
  int stallMs = 0;
  bool stalledWriteStopped = false;
  std::vector<std::pair<uint32_t, Bytes>> controls;
  std::function<void()> onWrite;
  bool failRead = false, failWrite = false, closed = false;
  int reads = 0;
  scripted::StepClock* clock = nullptr;
};

struct UsbPort : testing::Test {
  scripted::StepClock clock;
  kestrel::LinkFlags flags;
  FakeChannel* channel = new FakeChannel;
  kestrel::UsbLinkPort port{std::unique_ptr<platform::UsbChannel>(channel), clock, flags};
  void SetUp() override { channel->clock = &clock; }
};

TEST_F(UsbPort, ReadPlacesBytesAtTheEndOfTheBuffer) {
  for (int i = 0; i < 100; ++i) channel->incoming.push_back(uint8_t(i + 1));
  uint8_t b = 0;
  ASSERT_TRUE(port.readByte(b, 0));
  EXPECT_EQ(b, 1);
  EXPECT_EQ(port.readPosition(), 3997u);
  EXPECT_EQ(port.buffer()[3996], 1);
  EXPECT_EQ(port.buffer()[4095], 100);
  for (int i = 2; i <= 100; ++i) {
    ASSERT_TRUE(port.readByte(b, 0));
    EXPECT_EQ(b, i);
  }
  EXPECT_EQ(channel->reads, 1);
  port.purgeInput();
  EXPECT_EQ(port.readPosition(), 4096u);
}

TEST_F(UsbPort, SixtySecondsWithoutDataCloseTheDevice) {
  uint8_t b;
  EXPECT_FALSE(port.readByte(b, 0));
  EXPECT_TRUE(flags.failed);
  EXPECT_TRUE(channel->closed);
  EXPECT_GE(clock.NowMs(), 5000u + 60000u - 100u);
  // A silent device is not a lost one: the run ends by its time-out alone.
  EXPECT_FALSE(port.lost());
  channel->failWrite = true;  // as a closed channel does
  EXPECT_EQ(port.write(&b, 1, true), -1);
  EXPECT_FALSE(port.lost());
}

TEST_F(UsbPort, ADeviceGoneFromTheBusIsLostAtOnce) {
  // The sim: socket closed by calcsim, or libusb's no-device: the read
  // fails, the device is closed, and the channel is lost without waiting
  // out the minute.
  channel->failRead = true;
  uint8_t b;
  EXPECT_FALSE(port.readByte(b, 0));
  EXPECT_EQ(channel->reads, 1);
  EXPECT_TRUE(port.lost());
  EXPECT_TRUE(flags.failed);
  EXPECT_TRUE(channel->closed);
  EXPECT_EQ(clock.NowMs(), 5000u);
  EXPECT_FALSE(port.readByte(b, 0));
  EXPECT_EQ(channel->reads, 1) << "a lost device is not read again";
}

TEST_F(UsbPort, ASetFlagEndsAReadAtOnce) {
  flags.abort = 1;
  uint8_t b;
  EXPECT_FALSE(port.readByte(b, 0));
  EXPECT_EQ(channel->reads, 0);
  EXPECT_FALSE(flags.failed);
}

TEST_F(UsbPort, WritesGoInPiecesAndStopOnAFlag) {
  Bytes block(4097, 0x18);
  ASSERT_EQ(port.write(block.data(), block.size(), false), 0);
  EXPECT_EQ(channel->pieces, (std::vector<size_t>{4096, 1}));

  // A flag set during the first piece stops the rest, unless flags are
  // ignored, and then only the first piece still goes out.
  channel->pieces.clear();
  channel->onWrite = [&] { flags.abort = 1; };
  EXPECT_EQ(port.write(block.data(), block.size(), true), -1);
  EXPECT_EQ(channel->pieces, std::vector<size_t>{4096});
  channel->pieces.clear();
  EXPECT_EQ(port.write(block.data(), block.size(), false), -1);
  EXPECT_TRUE(channel->pieces.empty());
}

// A calculator that stopped reading holds a write only until a flag has
// been set for a short grace (the end of the engine for the cancel
// sequence); each write is bounded by the minute, the cancel sequence of
// an aborted run by a second.
TEST_F(UsbPort, AStalledWriteEndsSoonAfterAFlag) {
  struct Row {
    const char* name;
    bool ignoreFlags;
    std::function<void()> setFlag;
    bool stopped;
    uint32_t limit;
  };
  const Row rows[] = {
      {"abort during the image", false, [&] { flags.abort = 1; }, true, kestrel::kUsbLimitMs},
      {"end of the engine during the cancel", true, [&] { flags.terminate = true; }, true, kestrel::kUsbLimitMs},
      {"abort does not stop the cancel itself", true, [&] { flags.abort = 1; }, false, kestrel::kUsbLimitMs},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    flags.abort = 0;
    flags.terminate = false;
    channel->stallMs = 1500;
    channel->writeLimits.clear();
    std::thread setter([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      row.setFlag();
    });
    const uint8_t b = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.write(&b, 1, row.ignoreFlags), -1);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    setter.join();
    EXPECT_EQ(channel->stalledWriteStopped, row.stopped);
    if (row.stopped) {
      EXPECT_GE(ms.count(), 100 + static_cast<long>(kestrel::kUsbStopGraceMs) - 10);
      EXPECT_LT(ms.count(), 1400);
    }
    EXPECT_EQ(channel->writeLimits, std::vector<uint32_t>{row.limit});
    EXPECT_TRUE(flags.linkBroken) << "a record cut short leaves the device unusable";
    flags.clearRun();
  }
  // The cancel sequence of a run already aborted gets a short limit.
  channel->writeLimits.clear();
  flags.abort = 1;
  channel->stallMs = 0;
  const uint8_t can = 0x18;
  port.write(&can, 1, true);
  EXPECT_EQ(channel->writeLimits, std::vector<uint32_t>{kestrel::kUsbCancelLimitMs});
}

TEST_F(UsbPort, AFailedWriteBreaksTheLink) {
  channel->failWrite = true;
  const uint8_t b = 1;
  EXPECT_EQ(port.write(&b, 1, false), -1);
  EXPECT_TRUE(flags.failed);
  EXPECT_TRUE(flags.linkBroken);
  EXPECT_TRUE(port.lost());
}

TEST_F(UsbPort, ResetAndAbortRequests) {
  port.resetLink();
  port.sendAbortRequest();
  const std::vector<std::pair<uint32_t, Bytes>> expected = {
      {0x220008, {0, 0, 0, 0}}, {0x220008, {1, 0, 0, 0}}, {0x220018, {0}}, {0x220018, {1}}};
  EXPECT_EQ(channel->controls, expected);
}

TEST(UsbwalkBinding, AllThreeDecoratedNamesOrNone) {
  struct Case {
    const char* label;
    std::vector<std::string> names;
    bool loaded;
  } cases[] = {
      {"decorated", {"_QDEnumUsbA@12", "_QDReadUsb@16", "_QDWriteUsb@16"}, true},
      {"plain names only", {"QDEnumUsbA", "QDReadUsb", "QDWriteUsb"}, false},
      {"write missing", {"_QDEnumUsbA@12", "_QDReadUsb@16"}, false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    kestrel::UsbwalkProcedures procs;
    // The library offers exactly these names; the binder asks for the
    // decorated ones.
    kestrel::UsbwalkLoad(procs, [&](const char* name) -> void* {
      for (const auto& n : c.names)
        if (n == name) return platform::UsbLibraryProcedure(name);
      return nullptr;
    });
    EXPECT_EQ(procs.loaded(), c.loaded);
    EXPECT_EQ(procs.read != nullptr, c.loaded);
    EXPECT_EQ(procs.write != nullptr, c.loaded);
  }
  kestrel::UsbwalkProcedures own;
  kestrel::UsbwalkLoad(own);
  EXPECT_TRUE(own.loaded());
  kestrel::UsbwalkUnload(own);
  EXPECT_FALSE(own.loaded());
}

struct Pty {
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    name = ::ptsname(master);
  }
  ~Pty() { hangUp(); }
  void hangUp() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  int master;
  std::string name;
};

struct CommThread : testing::Test {
  Pty pty;
  void SetUp() override { ::setenv("TESSELON_SERIAL", ("7=" + pty.name).c_str(), 1); }
  void TearDown() override { ::unsetenv("TESSELON_SERIAL"); }
};

TEST_F(CommThread, PropertiesFollowTheirRules) {
  TCommThread comm;
  EXPECT_EQ(comm.Port(), 1);
  EXPECT_EQ(comm.PortSpeed(), 9600);
  EXPECT_EQ(comm.WordSize(), 8);
  EXPECT_EQ(comm.ParityType(), Parity_None);
  EXPECT_EQ(comm.StopBits(), StopBits_1);
  EXPECT_EQ(comm.FlowControl(), (TCommFlowSet{RX_Hard, TX_Hard}));
  EXPECT_EQ(comm.CommBufSize(), 2048);
  for (int speed : {76800, 0, -1, 9601}) {
    comm.SetPortSpeed(speed);
    EXPECT_EQ(comm.PortSpeed(), 9600) << speed;
  }
  for (int speed : {110, 14400, 56000, 128000, 256000, 115200}) {
    comm.SetPortSpeed(speed);
    EXPECT_EQ(comm.PortSpeed(), speed);
  }
  comm.SetWordSize(3);
  comm.SetWordSize(9);
  EXPECT_EQ(comm.WordSize(), 8);
  comm.SetWordSize(4);
  EXPECT_EQ(comm.WordSize(), 4);
  comm.SetPort(0);
  comm.SetPort(-3);
  EXPECT_EQ(comm.Port(), 1);
  comm.SetPort(7);
  comm.SetWordSize(8);
  comm.SetFlowControl({});
  comm.Open();
  comm.SetPort(3);  // ignored while open
  EXPECT_EQ(comm.Port(), 7);
  EXPECT_THROW(
      try { comm.Open(); } catch (const ECommsError& e) {
        EXPECT_STREQ(e.what(), kCommErrorHandleInUse);
        throw;
      },
      ECommsError);
}

TEST_F(CommThread, OpenErrorsCarryTheirMessages) {
  TCommThread comm;
  ::setenv("TESSELON_SERIAL", "7=/no/such/tty,8=/dev/null", 1);
  comm.SetPort(7);
  try {
    comm.Open();
    ADD_FAILURE() << "opened";
  } catch (const ECommsError& e) {
    EXPECT_STREQ(e.what(), kCommErrorOpenFailed);
  }
  comm.SetPort(8);
  try {
    comm.Open();
    ADD_FAILURE() << "opened";
  } catch (const ECommsError& e) {
    EXPECT_STREQ(e.what(), kCommErrorNotCharDevice);
  }
  EXPECT_FALSE(comm.IsOpen());
}

TEST_F(CommThread, BytesBothWaysAndTheReceivedEvent) {
  TCommThread comm;
  int receivedEvents = 0;
  comm.OnReceived = [&](TCommThread* sender, int bufSize) {
    EXPECT_EQ(sender, &comm);
    EXPECT_EQ(bufSize, 0);
    ++receivedEvents;
  };
  comm.SetPort(7);
  comm.SetPortSpeed(19200);
  comm.SetFlowControl({});
  comm.Open();
  ASSERT_TRUE(comm.IsOpen());
  const Bytes hello = {0x05, 0x10, 0x02, 0xFF};
  ASSERT_TRUE(comm.Write(hello.data(), int(hello.size())));
  Bytes got(4);
  size_t n = 0;
  while (n < 4) {
    pollfd p{pty.master, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 2000), 0);
    n += size_t(::read(pty.master, got.data() + n, 4 - n));
  }
  EXPECT_EQ(got, hello);

  ASSERT_EQ(::write(pty.master, "\x06", 1), 1);
  // The receive thread reports the arrival to the hidden window, whose
  // event runs on this thread.
  for (int i = 0; i < 100 && receivedEvents == 0; ++i) {
    platform::Message m;
    if (platform::TakeMessage(m, 20) == platform::QueueResult::kMessage) platform::Dispatch(m);
  }
  EXPECT_GE(receivedEvents, 1);
  ASSERT_TRUE(comm.WaitForData(2000));
  uint8_t b = 0;
  ASSERT_TRUE(comm.ReadByte(b));
  EXPECT_EQ(b, 0x06);
  EXPECT_FALSE(comm.ReadByte(b));
  comm.Close();
  EXPECT_FALSE(comm.IsOpen());
  // Writes on a closed port report success at once; reads find nothing.
  EXPECT_TRUE(comm.Write(hello.data(), 4));
  EXPECT_EQ(comm.Read(&b, 1), 0);
}

TEST_F(CommThread, WriteLargerThanTheQueueIsRefused) {
  TCommThread comm;
  comm.SetPort(7);
  comm.SetFlowControl({});
  comm.Open();
  Bytes big(2049, 0x41);
  EXPECT_FALSE(comm.Write(big.data(), int(big.size())));
  EXPECT_TRUE(comm.Write(big.data(), 2048));
}

TEST_F(CommThread, AHungUpLineIsLostAndReportsEachErrorOnce) {
  // The component's hidden window belongs to this thread; nothing is
  // dispatched while the line is hammered, as a host that does not pump.
  TCommThread comm;
  comm.SetPort(7);
  comm.SetFlowControl({});
  comm.Open();
  const uint8_t enq = 0x05;
  ASSERT_TRUE(comm.Write(&enq, 1));
  EXPECT_FALSE(comm.Lost());
  pty.hangUp();
  EXPECT_FALSE(comm.WaitForData(5000));
  EXPECT_TRUE(comm.Lost());
  for (int i = 0; i < 1000; ++i) {
    EXPECT_FALSE(comm.Write(&enq, 1));
    uint8_t b;
    EXPECT_THROW(comm.ReadByte(b), ECommsError);
    EXPECT_FALSE(comm.WaitForData(5000));
  }
  // Give the receive thread time to see the failure too.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int errors = 0;
  platform::Message m;
  while (platform::TakeMessage(m, 0) == platform::QueueResult::kMessage)
    if (m.code == kCommMsgError) ++errors;
  EXPECT_GE(errors, 2);
  EXPECT_LE(errors, 3) << "one read error, one write error, one from the receive thread";
  comm.Close();
  EXPECT_TRUE(comm.Lost());
}

}  // namespace
