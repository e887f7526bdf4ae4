// The USB provider: the sim: backend's records against a listening socket,
// presence, unplugging, the outside library's procedures, and the usb:
// entry syntax (the libusb backend itself needs a device, which this
// machine has not).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "platform/tests/temp_dir.h"
#include "platform/usb_libusb_backend.h"
#include "platform/usb_library.h"
#include "platform/usb_provider.h"
#include "platform/usb_sim_backend.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kWriteMs = 5000;
using platform::testing::ScopedEnv;
using platform::testing::TempDir;

// A listening socket; accept() hands out the next connection.
struct Listener {
  explicit Listener(const std::string& path) {
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0;
  }
  ~Listener() { ::close(fd); }
  int accept() {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return -1;
    return ::accept(fd, nullptr, nullptr);
  }
  int fd;
  bool ok = false;
};

Bytes readExactly(int fd, size_t n) {
  Bytes out(n);
  size_t got = 0;
  while (got < n) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) break;
    const ssize_t k = ::recv(fd, out.data() + got, n - got, 0);
    if (k <= 0) break;
    got += size_t(k);
  }
  out.resize(got);
  return out;
}

void sendAll(int fd, const Bytes& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }

struct SimUsb : testing::Test {
  TempDir dir;
  std::string sock() const { return (dir.path() / "calc.sock").string(); }
};

TEST_F(SimUsb, PresenceFollowsTheListeningSocket) {
  const std::vector<std::string> list = {"sim:" + sock(), "sim:" + (dir.path() / "two.sock").string(), "bogus:x"};
  EXPECT_FALSE(platform::UsbFindDevice(list, 0));
  Listener calc(sock());
  ASSERT_TRUE(calc.ok);
  EXPECT_EQ(platform::UsbFindDevice(list, 0), list[0]);
  EXPECT_FALSE(platform::UsbFindDevice(list, 1));
  EXPECT_FALSE(platform::UsbFindDevice(list, 2));
  EXPECT_FALSE(platform::UsbFindDevice(list, 3));
  EXPECT_FALSE(platform::UsbFindDevice(list, -1));
  // The probe connected and sent nothing.
  const int probe = calc.accept();
  ASSERT_GE(probe, 0);
  EXPECT_TRUE(readExactly(probe, 1).empty());
  ::close(probe);
}

TEST_F(SimUsb, WritesAndControlsAreRecordsInOrder) {
  Listener calc(sock());
  auto channel = platform::UsbOpenDevice("sim:" + sock());
  ASSERT_TRUE(channel);
  const int peer = calc.accept();
  ASSERT_GE(peer, 0);
  const Bytes data = {0x02, 0x00, 0x82, 0x00, 0x00, 0x82, 0x00};
  ASSERT_TRUE(channel->Write(data.data(), data.size(), kWriteMs, {}));
  const uint8_t reset[4] = {1, 0, 0, 0};
  ASSERT_TRUE(channel->Control(platform::kUsbControlReset, reset, 4));
  const uint8_t abort = 0;
  ASSERT_TRUE(channel->Control(platform::kUsbControlAbort, &abort, 1));
  const Bytes expected = {0, 7, 0, 0, 0, 0x02, 0x00, 0x82, 0x00, 0x00, 0x82, 0x00,  // data
                          1, 8, 0, 0, 0, 0x08, 0x00, 0x22, 0x00, 1, 0, 0, 0,           // reset 1
                          1, 5, 0, 0, 0, 0x18, 0x00, 0x22, 0x00, 0};                   // abort 0
  EXPECT_EQ(readExactly(peer, expected.size()), expected);
  ::close(peer);
}

TEST_F(SimUsb, ReadsDataRecordsWhateverTheirBoundaries) {
  Listener calc(sock());
  auto channel = platform::UsbOpenDevice("sim:" + sock());
  ASSERT_TRUE(channel);
  const int peer = calc.accept();
  // A data record split in odd places, a control record to skip, an empty
  // data record, and a second data record.
  const Bytes stream = {0, 3, 0, 0, 0, 'a', 'b', 'c', 1, 5, 0, 0, 0, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'd', 'e'};
  for (size_t i = 0; i < stream.size(); i += 4) sendAll(peer, Bytes(stream.begin() + long(i), stream.begin() + long(std::min(i + 4, stream.size()))));
  Bytes got;
  uint8_t buf[16];
  for (int i = 0; i < 100 && got.size() < 5; ++i) {
    const long n = channel->Read(buf, sizeof buf, 50);
    ASSERT_GE(n, 0);
    got.insert(got.end(), buf, buf + n);
  }
  EXPECT_EQ(got, (Bytes{'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(channel->Read(buf, sizeof buf, 20), 0);  // nothing more: a time-out
  ::close(peer);
  EXPECT_EQ(channel->Read(buf, sizeof buf, 500), -1);  // unplugged
  EXPECT_EQ(channel->LastError(), platform::UsbError::kNoDevice);
  EXPECT_FALSE(channel->Write(buf, 1, kWriteMs, {}));
}

// A record whose payload comes some time after its header is still one
// read's worth: the read waits on for it within its time-out instead of
// reporting a time-out (which would send the driver's reader to sleep).
TEST_F(SimUsb, ARecordSplitInTimeIsWaitedForWithinTheTimeOut) {
  Listener calc(sock());
  auto channel = platform::UsbOpenDevice("sim:" + sock());
  ASSERT_TRUE(channel);
  const int peer = calc.accept();
  ASSERT_GE(peer, 0);
  sendAll(peer, Bytes{0, 3, 0, 0, 0});
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    sendAll(peer, Bytes{'x', 'y', 'z'});
  });
  uint8_t buf[8];
  const long n = channel->Read(buf, sizeof buf, 5000);
  late.join();
  ASSERT_EQ(n, 3);
  EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{'x', 'y', 'z'}));
  ::close(peer);
}

// Close from another thread ends a read that waits for data at once.
TEST_F(SimUsb, CloseEndsAWaitingRead) {
  Listener calc(sock());
  auto channel = platform::UsbOpenDevice("sim:" + sock());
  ASSERT_TRUE(channel);
  const int peer = calc.accept();
  ASSERT_GE(peer, 0);
  auto reading = std::async(std::launch::async, [&] {
    uint8_t buf[8];
    return channel->Read(buf, sizeof buf, 60000);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  channel->Close();
  ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(reading.get(), -1);
  ::close(peer);
}

// A write far larger than the socket takes at once leaves in several
// pieces; the peer still sees one record with every byte in order.
TEST_F(SimUsb, ALargeWriteIsOneRecordInOrder) {
  Listener calc(sock());
  auto channel = platform::UsbOpenDevice("sim:" + sock());
  ASSERT_TRUE(channel);
  const int peer = calc.accept();
  ASSERT_GE(peer, 0);
  Bytes data(3 * 1024 * 1024 + 7);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 31 + i / 251);
  auto received = std::async(std::launch::async, [&] { return readExactly(peer, 5 + data.size()); });
  ASSERT_TRUE(channel->Write(data.data(), data.size(), kWriteMs, {}));
  const Bytes got = received.get();
  ASSERT_EQ(got.size(), 5 + data.size());
  const uint32_t n = uint32_t(data.size());
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 5), (Bytes{0, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin() + 5));
  ::close(peer);
}

TEST_F(SimUsb, ABadRecordIsAFramingFault) {
  Listener calc(sock());
  auto channel = platform::UsbOpenDevice("sim:" + sock());
  const int peer = calc.accept();
  sendAll(peer, Bytes{7, 1, 0, 0, 0, 0});  // kind 7
  uint8_t buf[4];
  long n = 0;
  for (int i = 0; i < 20 && n == 0; ++i) n = channel->Read(buf, sizeof buf, 50);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(channel->LastError(), platform::UsbError::kBadFrame);
  ::close(peer);
}

TEST_F(SimUsb, CloseUnplugs) {
  Listener calc(sock());
  auto channel = platform::UsbOpenDevice("sim:" + sock());
  const int peer = calc.accept();
  channel->Close();
  channel->Close();
  uint8_t b = 0;
  EXPECT_FALSE(channel->Write(&b, 1, kWriteMs, {}));
  EXPECT_TRUE(readExactly(peer, 1).empty());  // the calculator sees the end
  ::close(peer);
}

// A calculator that stops reading: a write ends by its time-out, its stop
// or Close from another thread, never later; one cut off in the middle of
// a record closes the channel, since the calculator would read the next
// write as the record's rest.
TEST_F(SimUsb, AWriteTheCalculatorDoesNotTakeEndsOnTime) {
  struct Row {
    const char* name;
    uint32_t timeoutMs;
    int stopAfterMs;   // the stop answers true from then on; -1 never
    int closeAfterMs;  // Close from another thread; -1 never
    long minMs, maxMs;
  };
  const Row rows[] = {
      {"time-out", 300, -1, -1, 290, 1500},
      {"stop", 60000, 200, -1, 190, 1500},
      {"close from another thread", 60000, -1, 200, 190, 1500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Listener calc(sock());
    auto channel = platform::UsbOpenDevice("sim:" + sock());
    ASSERT_TRUE(channel);
    const int peer = calc.accept();
    ASSERT_GE(peer, 0);
    const Bytes big(8 << 20, 0x5A);  // far more than the socket holds
    const auto start = std::chrono::steady_clock::now();
    auto since = [&] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    std::thread closer([&] {
      if (row.closeAfterMs < 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(row.closeAfterMs));
      channel->Close();
    });
    const platform::UsbWriteStop stop = [&] { return row.stopAfterMs >= 0 && since() >= row.stopAfterMs; };
    EXPECT_FALSE(channel->Write(big.data(), big.size(), row.timeoutMs, stop));
    const long ms = since();
    closer.join();
    EXPECT_GE(ms, row.minMs);
    EXPECT_LT(ms, row.maxMs);
    EXPECT_EQ(channel->LastError(),
              row.closeAfterMs >= 0 ? platform::UsbError::kNoDevice : platform::UsbError::kTimeout);
    uint8_t b = 0;
    EXPECT_FALSE(channel->Write(&b, 1, kWriteMs, {})) << "the channel is closed after half a record";
    EXPECT_EQ(channel->LastError(), platform::UsbError::kNoDevice);
    ::close(peer);
    channel.reset();
    std::filesystem::remove(sock());
  }
}

// A write larger than the socket holds goes whole while the calculator
// reads it, however the socket splits it.
TEST_F(SimUsb, AWriteThePeerTakesSlowlyGoesWhole) {
  Listener calc(sock());
  auto channel = platform::UsbOpenDevice("sim:" + sock());
  const int peer = calc.accept();
  const Bytes big(2 << 20, 0x33);
  Bytes got;
  std::thread reader([&] { got = readExactly(peer, big.size() + 5); });
  EXPECT_TRUE(channel->Write(big.data(), big.size(), kWriteMs, {}));
  reader.join();
  ASSERT_EQ(got.size(), big.size() + 5);
  EXPECT_EQ(Bytes(got.begin() + 5, got.end()), big);
  ::close(peer);
}

TEST_F(SimUsb, OutsideLibraryProcedures) {
  ScopedEnv usb("TESSELON_USB", ("sim:" + sock()).c_str());
  char path[1024];
  EXPECT_EQ(QDEnumUsbA(0, path, sizeof path), -1);
  Listener calc(sock());
  ASSERT_EQ(QDEnumUsbA(0, path, sizeof path), 0);
  EXPECT_EQ(std::string(path), "sim:" + sock());
  EXPECT_EQ(QDEnumUsbA(1, path, sizeof path), -1);
  EXPECT_EQ(QDEnumUsbA(0, path, 5), -1);  // never cut
  EXPECT_EQ(QDEnumUsbA(0, nullptr, 100), -1);
  // Each presence probe was a connection that sent nothing.
  for (int probes = 0; probes < 2; ++probes) {
    const int probe = calc.accept();
    ASSERT_GE(probe, 0);
    EXPECT_TRUE(readExactly(probe, 1).empty());
    ::close(probe);
  }

  QDUsbHandle h = QDOpenUsb(path);
  ASSERT_NE(h, nullptr);
  const int peer = calc.accept();
  const uint8_t out[3] = {1, 2, 3};
  uint32_t written = 0;
  EXPECT_NE(QDWriteUsb(h, out, 3, &written), 0);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(readExactly(peer, 8), (Bytes{0, 3, 0, 0, 0, 1, 2, 3}));
  uint8_t in[4096];
  uint32_t read = 99;
  EXPECT_NE(QDReadUsb(h, in, sizeof in, &read), 0);
  EXPECT_EQ(read, 0u);  // nothing arrived: a success with no bytes
  sendAll(peer, Bytes{0, 2, 0, 0, 0, 7, 8});
  read = 0;
  for (int i = 0; i < 20 && read == 0; ++i) ASSERT_NE(QDReadUsb(h, in, sizeof in, &read), 0);
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(QDReadUsb(nullptr, in, sizeof in, &read), 0);
  EXPECT_EQ(QDWriteUsb(h, out, 3, nullptr), 0);
  ::close(peer);
  EXPECT_EQ(QDReadUsb(h, in, sizeof in, &read), 0);  // unplugged
  QDCloseUsb(h);
  QDCloseUsb(nullptr);
  EXPECT_EQ(QDOpenUsb(nullptr), nullptr);
  EXPECT_EQ(QDOpenUsb("sim:/no/such.sock"), nullptr);
}

TEST(UsbLibraryProcedures, OnlyTheDecoratedNames) {
  EXPECT_EQ(platform::UsbLibraryProcedure("_QDEnumUsbA@12"), reinterpret_cast<void*>(&QDEnumUsbA));
  EXPECT_EQ(platform::UsbLibraryProcedure("_QDReadUsb@16"), reinterpret_cast<void*>(&QDReadUsb));
  EXPECT_EQ(platform::UsbLibraryProcedure("_QDWriteUsb@16"), reinterpret_cast<void*>(&QDWriteUsb));
  for (const char* plain : {"QDEnumUsbA", "QDReadUsb", "QDWriteUsb", "_QDEnumUsbA@16", ""})
    EXPECT_EQ(platform::UsbLibraryProcedure(plain), nullptr) << plain;
  EXPECT_EQ(platform::UsbLibraryProcedure(nullptr), nullptr);
}

TEST(LibusbEntry, Syntax) {
  struct Case {
    const char* text;
    bool ok;
    unsigned vendor, product;
    const char* position;
  } cases[] = {
      {"usb:07CF:6101", true, 0x07CF, 0x6101, nullptr},
      {"usb:7cf:1", true, 0x07CF, 0x0001, nullptr},
      {"usb:07CF:6101@3.12", true, 0x07CF, 0x6101, "3.12"},
      {"usb:07CF", false, 0, 0, nullptr},
      {"usb:07CFF:6101", false, 0, 0, nullptr},
      {"usb:GG00:6101", false, 0, 0, nullptr},
      {"usb:07CF:6101@3", false, 0, 0, nullptr},
      {"usb:07CF:6101@3.x", false, 0, 0, nullptr},
      {"sim:07CF:6101", false, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto ids = platform::ParseUsbEntry(c.text);
    ASSERT_EQ(ids.has_value(), c.ok);
    if (!ids) continue;
    EXPECT_EQ(ids->vendor, c.vendor);
    EXPECT_EQ(ids->product, c.product);
    EXPECT_EQ(ids->position.has_value(), c.position != nullptr);
    if (c.position) {
      EXPECT_EQ(*ids->position, c.position);
    }
  }
  // No such device here: the backend finds and opens nothing, never crashes.
  EXPECT_FALSE(platform::UsbFindDevice({"usb:FFFE:FFFD"}, 0));
  platform::UsbError error = platform::UsbError::kNone;
  EXPECT_EQ(platform::UsbOpenDevice("usb:FFFE:FFFD@1.1", &error), nullptr);
  EXPECT_NE(error, platform::UsbError::kNone);
  EXPECT_EQ(platform::UsbOpenDevice("usb:nonsense", &error), nullptr);
}

}  // namespace
