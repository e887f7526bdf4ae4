// Serial ports on a pseudo-terminal pair: raw bytes both ways, settings,
// purges, the readiness wait, and refusals of paths that are no ports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/serial_port.h"
#include "platform/tests/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The test's side of a pseudo-terminal. The port under test opens the other side by name, so bytes
// written to master arrive at the port as if from a device.
struct Pty {
  Pty() {
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. The other
    // side cannot be opened until unlockpt has run.
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    // ptsname returns a buffer that a later call may overwrite, so the name is copied.
    name = ::ptsname(master);
  }
  ~Pty() { hangUp(); }
  // The other end goes away, as a calculator that is unplugged.
  void hangUp() {
    if (master >= 0) ::close(master);
    // Marks the end as closed, so the destructor does not close the same number again after it may
    // have been given to another file.
    master = -1;
  }
  Bytes readMaster(size_t n) {
    Bytes out;
    while (out.size() < n) {
      // Two seconds without data end the loop, so lost bytes give a short result and a failed
      // comparison, not a test that hangs.
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      uint8_t buf[256];
      const ssize_t k = ::read(master, buf, std::min(sizeof buf, n - out.size()));
      if (k <= 0) break;
      out.insert(out.end(), buf, buf + k);
    }
    return out;
  }
  int master;
  std::string name;
};

TEST(SerialPort, RawBytesBothWays) {
  Pty pty;
  auto port = platform::SerialPort::Open(pty.name);
  ASSERT_TRUE(port);
  platform::SerialSettings s;
  s.bitsPerSecond = 115200;
  ASSERT_TRUE(port->Configure(s));
  // Every byte value passes unchanged: no line editing, no translation.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
  ASSERT_EQ(port->Write(all.data(), all.size()), 256);
  EXPECT_EQ(pty.readMaster(256), all);
  // This direction passes through the terminal's input handling, which outside raw mode would act
  // on bytes such as 0x03 or turn 0x0D into 0x0A.
  ASSERT_EQ(::write(pty.master, all.data(), all.size()), 256);
  Bytes got;
  // A read may return fewer bytes than asked for, so the pieces are gathered until all 256 are in
  // or nothing comes for two seconds.
  while (got.size() < 256 && port->WaitReadable(2000)) {
    uint8_t buf[64];
    const long n = port->Read(buf, sizeof buf);
    ASSERT_GE(n, 0);
    got.insert(got.end(), buf, buf + n);
  }
  EXPECT_EQ(got, all);
  uint8_t b;
  EXPECT_EQ(port->Read(&b, 1), 0);  // nothing waits: no block
  EXPECT_FALSE(port->WaitReadable(20));
}

TEST(SerialPort, PurgeDropsWaitingInput) {
  Pty pty;
  auto port = platform::SerialPort::Open(pty.name);
  ASSERT_TRUE(port);
  ASSERT_EQ(::write(pty.master, "abc", 3), 3);
  // Makes sure the bytes have arrived before the purge. As no newline follows them and Configure
  // was not called, Open itself must already have turned off line-by-line input.
  ASSERT_TRUE(port->WaitReadable(2000));
  port->PurgeInput();
  uint8_t b;
  EXPECT_EQ(port->Read(&b, 1), 0);
}

TEST(SerialPort, SettingsTheLineCannotTakeAreRefused) {
  Pty pty;
  auto port = platform::SerialPort::Open(pty.name);
  ASSERT_TRUE(port);
  for (uint32_t bps : {19200u, 38400u, 57600u, 115200u}) {
    platform::SerialSettings s;
    s.bitsPerSecond = bps;
    EXPECT_TRUE(port->Configure(s)) << bps;
  }
  platform::SerialSettings odd;
  // Lies between two speeds that are accepted; it must be refused, not rounded to a neighbour.
  odd.bitsPerSecond = 76800;
  EXPECT_FALSE(port->Configure(odd));
  EXPECT_FALSE(platform::SerialSpeedSupported(76800));
}

TEST(SerialPort, CloseWakesAWaitingReader) {
  Pty pty;
  auto port = platform::SerialPort::Open(pty.name);
  ASSERT_TRUE(port);
  port->Close();
  // The port is already closed, so the wait must fail without using its five seconds. Read then
  // gives -1, which differs from the 0 that means no data yet.
  EXPECT_FALSE(port->WaitReadable(5000));
  uint8_t b;
  EXPECT_EQ(port->Read(&b, 1), -1);
  EXPECT_FALSE(port->IsOpen());
}

TEST(SerialPort, AHangUpAfterBytesCrossedFailsTheLineForGood) {
  // However the hang-up is found (a wait, a read, a write), the port fails
  // and every later call answers at once.
  enum Finder { kWait, kRead, kWrite };
  for (Finder finder : {kWait, kRead, kWrite}) {
    SCOPED_TRACE(finder);
    Pty pty;
    auto port = platform::SerialPort::Open(pty.name);
    ASSERT_TRUE(port);
    // One byte has to cross first, because a hang-up is final only on a line that has exchanged
    // data.
    ASSERT_EQ(::write(pty.master, "x", 1), 1);
    ASSERT_TRUE(port->WaitReadable(2000));
    uint8_t b = 0;
    ASSERT_EQ(port->Read(&b, 1), 1);
    EXPECT_TRUE(port->Exchanged());
    // The counts are not tied to one port, so the test compares the differences and not the
    // totals.
    const platform::SerialPortCounts before = platform::SerialPortCountsNow();
    pty.hangUp();
    switch (finder) {
      case kWait: EXPECT_FALSE(port->WaitReadable(5000)); break;
      case kRead: EXPECT_EQ(port->Read(&b, 1), -1); break;
      case kWrite: EXPECT_EQ(port->Write(&b, 1), -1); break;
    }
    EXPECT_TRUE(port->Failed());
    EXPECT_EQ(port->Read(&b, 1), -1);
    EXPECT_EQ(port->Write(&b, 1), -1);
    EXPECT_FALSE(port->WaitReadable(5000));
    const platform::SerialPortCounts after = platform::SerialPortCountsNow();
    EXPECT_EQ(after.hangUps - before.hangUps, 1u);
    // Each kind of call is made once after the failure, and the finder's own call is counted too.
    // With kRead that makes two reads, one wait and one write.
    EXPECT_EQ(after.readsAfterHangUp - before.readsAfterHangUp, finder == kRead ? 2u : 1u);
    EXPECT_EQ(after.waitsAfterHangUp - before.waitsAfterHangUp, finder == kWait ? 2u : 1u);
    EXPECT_EQ(after.writesAfterHangUp - before.writesAfterHangUp, finder == kWrite ? 2u : 1u);
  }
}

TEST(SerialPort, BeforeAnyByteCrossedAHangUpIsALineWithoutPeer) {
  // A pseudo-terminal whose other end is not there reads as no data, and a
  // wait on it sleeps out its time instead of returning at once.
  Pty pty;
  auto port = platform::SerialPort::Open(pty.name);
  ASSERT_TRUE(port);
  pty.hangUp();
  uint8_t b = 0;
  EXPECT_EQ(port->Read(&b, 1), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port->WaitReadable(60));
  // The limit is a little under the 60 ms asked for, to allow for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_FALSE(port->Failed());
  EXPECT_FALSE(port->Exchanged());
}

TEST(SerialPort, PathsThatAreNoPortsAreRefused) {
  platform::testing::TempDir dir;
  const auto plain = dir.path() / "plain";
  std::ofstream(plain) << "x";
  std::string error;
  EXPECT_EQ(platform::SerialPort::Open(plain.string(), &error), nullptr);
  EXPECT_NE(error.find("not a serial device"), std::string::npos);
  EXPECT_EQ(platform::SerialPort::Open((dir.path() / "absent").string(), &error), nullptr);
  EXPECT_FALSE(error.empty());
  // /dev/null is a character device but not a terminal, so looking at the file type alone would
  // let it through.
  EXPECT_EQ(platform::SerialPort::Open("/dev/null", &error), nullptr);
}

}  // namespace
