#pragma once
// A small scripted PC for the simulator's tests: its own framing and its own
// record packing, written apart from the simulator's codec so that a fault in
// one cannot hide in the other. Steps are plain calls; every wait is bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace scripted {

using Bytes = std::vector<std::uint8_t>;

// A whole file's bytes (empty when it cannot be read).
inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string HexDump(const Bytes& bytes) {
  std::string text;
  char part[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(part, sizeof part, "%02X ", b);
    text += part;
  }
  return text;
}

inline Bytes Be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

inline std::uint32_t FromBe32(const Bytes& b, std::size_t at = 0) {
  return (std::uint32_t{b.at(at)} << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}

// A raw USB block: the command byte and 4096 data bytes, zero after the data.
inline Bytes RawBlock(std::uint8_t command, const Bytes& data, std::size_t at = 0, std::size_t count = 4096) {
  Bytes block(4097, 0);
  block[0] = command;
  const std::size_t n = std::min({count, std::size_t{4096}, data.size() > at ? data.size() - at : 0});
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), n, block.begin() + 1);
  return block;
}

// Frame as the PC writes it; sumDelta spoils the sum on purpose.
inline Bytes Frame(std::uint8_t seq, std::uint8_t cmd, const Bytes& data, int sumDelta = 0) {
  Bytes plain{seq, cmd, static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(data.size() >> 8)};
  plain.insert(plain.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (std::uint8_t b : plain) sum += b;
  sum = (sum + static_cast<unsigned>(sumDelta)) & 0xFFFF;
  plain.push_back(static_cast<std::uint8_t>(sum));
  plain.push_back(static_cast<std::uint8_t>(sum >> 8));
  const Bytes special{0x01, 0x02, 0x04, 0x05, 0x06, 0x10, 0x15, 0x18};
  Bytes out{0x02};
  for (std::uint8_t b : plain) {
    if (std::find(special.begin(), special.end(), b) != special.end()) {
      out.push_back(0x10);
      out.push_back(static_cast<std::uint8_t>(b + 0x20));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

// The PC's end of a cable over a descriptor. On USB it packs and unpacks the
// simulator's records; on a serial line bytes go as they are.
class Cable {
 public:
  Cable(int fd, bool usb) : fd_(fd), usb_(usb) {}
  ~Cable() { Close(); }
  bool usb() const { return usb_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  void Send(const Bytes& bytes) {
    if (usb_) {
      Bytes record{0};
      PutLe32(record, static_cast<std::uint32_t>(bytes.size()));
      record.insert(record.end(), bytes.begin(), bytes.end());
      WriteAll(record);
    } else {
      WriteAll(bytes);
    }
  }
  void Control(std::uint32_t code, const Bytes& input) {
    Bytes record{1};
    PutLe32(record, static_cast<std::uint32_t>(4 + input.size()));
    PutLe32(record, code);
    record.insert(record.end(), input.begin(), input.end());
    WriteAll(record);
  }
  void SendRaw(const Bytes& bytes) { WriteAll(bytes); }

  // A byte, -1 on time-out, -2 once the simulator has closed its end.
  int ReadByte(int timeoutMs) {
    if (!data_.empty()) return Pop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (data_.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return -1;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      std::uint8_t buffer[8192];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return -2;
      if (!usb_) {
        data_.insert(data_.end(), buffer, buffer + n);
        continue;
      }
      raw_.insert(raw_.end(), buffer, buffer + n);
      while (raw_.size() >= 5) {
        const std::uint32_t length = raw_[1] | (raw_[2] << 8) | (raw_[3] << 16) | (std::uint32_t{raw_[4]} << 24);
        EXPECT_EQ(raw_[0], 0) << "the calculator sends only data records";
        if (raw_.size() < 5 + length) break;
        data_.insert(data_.end(), raw_.begin() + 5, raw_.begin() + 5 + length);
        raw_.erase(raw_.begin(), raw_.begin() + 5 + length);
      }
    }
    return Pop();
  }
  // Everything that arrives within the time.
  Bytes ReadFor(int ms) {
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return out;
      const int b = ReadByte(static_cast<int>(left));
      if (b < 0) return out;
      out.push_back(static_cast<std::uint8_t>(b));
    }
  }

 private:
  static void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void WriteAll(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == ENOTSOCK) {
        const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (w <= 0) return;
        done += static_cast<std::size_t>(w);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  int Pop() {
    const int b = data_.front();
    data_.pop_front();
    return b;
  }

  int fd_;
  bool usb_;
  Bytes raw_;
  std::deque<std::uint8_t> data_;
};

struct Packet {
  std::uint8_t seq = 0;
  std::uint8_t cmd = 0;
  Bytes data;
  bool sumOk = false;
};

// The PC's protocol steps, with its own sequence numbers.
class Host {
 public:
  explicit Host(Cable& cable, int waitMs = 5000) : cable_(cable), waitMs_(waitMs) {}
  std::uint8_t tx = 0;
  std::uint8_t rx = 0;

  // USB: the link reset and the DLE burst. Serial: the ENQ exchange.
  void Connect() {
    if (cable_.usb()) {
      Reset();
      for (int i = 0; i < 10; ++i) cable_.Send({0x10});
      return;
    }
    cable_.Send({0x05});
    ASSERT_TRUE(WaitRun(0x05)) << "no ENQ run from the calculator";
    cable_.Send(Bytes(10, 0x05));
    ASSERT_TRUE(WaitRun(0x10)) << "no DLE run from the calculator";
    cable_.Send(Bytes(10, 0x10));
  }
  void Reset() {
    cable_.Control(0x220008, {0, 0, 0, 0});
    cable_.Control(0x220008, {1, 0, 0, 0});
  }
  // More than five of the byte in a row.
  bool WaitRun(std::uint8_t byte) {
    int run = 0;
    for (;;) {
      const int b = cable_.ReadByte(waitMs_);
      if (b < 0) return false;
      run = b == byte ? run + 1 : 0;
      if (run > 5) {
        cable_.ReadFor(50);  // the rest of the run
        return true;
      }
    }
  }

  // Writes a frame; on a serial line answers the ACK or NAK (or -1).
  int SendFrame(std::uint8_t cmd, const Bytes& data, int sumDelta = 0) {
    cable_.Send(Frame(tx, cmd, data, sumDelta));
    if (cable_.usb()) {
      ++tx;
      return 0x06;
    }
    for (;;) {
      const int b = cable_.ReadByte(waitMs_);
      if (b < 0) return -1;
      if (b == 0x06) {
        ++tx;
        return b;
      }
      if (b == 0x15) return b;
    }
  }
  void Send(std::uint8_t cmd, const Bytes& data) { ASSERT_EQ(SendFrame(cmd, data), 0x06) << "command " << int(cmd); }

  // The next frame from the calculator; on a serial line it is acknowledged
  // (ACK when the sum is right, else NAK) unless ack is false.
  std::optional<Packet> Receive(bool ack = true, int waitMs = -1) {
    const int wait = waitMs < 0 ? waitMs_ : waitMs;
    Packet p;
    int b;
    do {
      b = cable_.ReadByte(wait);
      if (b < 0) return std::nullopt;
    } while (b != 0x02);
    Bytes plain;
    std::size_t need = 6;
    while (plain.size() < need) {
      b = cable_.ReadByte(wait);
      if (b < 0) return std::nullopt;
      if (b == 0x02) {  // a new frame cuts this one
        plain.clear();
        need = 6;
        continue;
      }
      if (b == 0x10) {
        b = cable_.ReadByte(wait);
        if (b < 0) return std::nullopt;
        b -= 0x20;
      } else if (b == 0x18 || b == 0x05 || b == 0x06 || b == 0x15 || b == 0x01 || b == 0x04) {
        continue;
      }
      plain.push_back(static_cast<std::uint8_t>(b));
      if (plain.size() == 4) need = 6 + (plain[2] | (plain[3] << 8));
    }
    p.seq = plain[0];
    p.cmd = plain[1];
    p.data.assign(plain.begin() + 4, plain.end() - 2);
    unsigned sum = 0;
    for (std::size_t i = 0; i + 2 < plain.size(); ++i) sum += plain[i];
    p.sumOk = (sum & 0xFFFF) == static_cast<unsigned>(plain[plain.size() - 2] | (plain[plain.size() - 1] << 8));
    if (!cable_.usb() && ack) cable_.Send({static_cast<std::uint8_t>(p.sumOk ? 0x06 : 0x15)});
    if (p.sumOk) {
      EXPECT_EQ(p.seq, rx) << "calculator's sequence number";
      ++rx;
    }
    return p;
  }
  // A packet of the given command, checked.
  Bytes Expect(std::uint8_t cmd, int length = -1) {
    auto p = Receive();
    EXPECT_TRUE(p.has_value()) << "no answer where command " << std::hex << int(cmd) << " was due";
    if (!p) return {};
    EXPECT_TRUE(p->sumOk);
    EXPECT_EQ(p->cmd, cmd) << HexDump(p->data);
    if (length >= 0) {
      EXPECT_EQ(p->data.size(), static_cast<std::size_t>(length));
    }
    return p->data;
  }
  std::uint32_t ExpectResult() {
    const Bytes v = Expect(0x89, 4);
    return v.size() == 4 ? FromBe32(v) : 0xDEADBEEF;
  }

  // A block of command-1 packets and its empty end; answers the result.
  std::uint32_t SendBlock(const Bytes& data) {
    for (std::size_t at = 0; at < data.size(); at += 512) {
      Send(1, Bytes(data.begin() + at, data.begin() + std::min(data.size(), at + 512)));
    }
    Send(1, {});
    return ExpectResult();
  }
  Bytes ReceiveBlock() {
    Bytes out;
    for (;;) {
      const Bytes part = Expect(0x81);
      if (part.empty() || ::testing::Test::HasFailure()) return out;
      out.insert(out.end(), part.begin(), part.end());
    }
  }
  // The cancel sequence outside an image stream.
  void Cancel() { cable_.Send(Bytes(10, 0x18)); }

  // The image as the PC streams it: raw blocks on USB, data packets on a
  // serial line; the first batch answer is awaited when check is set and
  // handed back (or -1 when none came).
  long long StreamImage(const Bytes& image, int batchByte, bool check) {
    const std::size_t frame = cable_.usb() ? 4096 : 512;
    const std::size_t perBatch = batchByte / (frame / 512);
    std::size_t at = 0;
    long long firstAnswer = -1;
    bool first = true;
    while (at < image.size()) {
      for (std::size_t i = 0; i < perBatch && at < image.size(); ++i) {
        const std::size_t n = std::min(frame, image.size() - at);
        Bytes part(image.begin() + at, image.begin() + at + n);
        at += n;
        if (cable_.usb()) {
          cable_.Send(RawBlock(1, part));
        } else {
          Send(1, part);
        }
      }
      if (!cable_.usb()) Send(1, {});
      if (first && check) {
        firstAnswer = ExpectResult();
        if (firstAnswer != 0) return firstAnswer;
      }
      first = false;
    }
    if (cable_.usb()) Reset();
    return firstAnswer;
  }

  Cable& cable() { return cable_; }

 private:
  Cable& cable_;
  int waitMs_;
};

inline std::uint32_t ByteSum(const Bytes& bytes) {
  std::uint32_t sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  return sum;
}

// Deterministic image bytes that never end in zero.
inline Bytes PatternImage(std::size_t size, unsigned seed) {
  Bytes image(size);
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& b : image) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  if (!image.empty() && image.back() == 0) image.back() = 0x5A;
  return image;
}

}  // namespace scripted
