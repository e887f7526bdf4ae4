// libFuzzer target: what the calculator sends during an OS update, read by
// the update link's decoders. The first input byte picks the line (even:
// serial, odd: USB) and how many packets are read; the rest is the
// calculator's bytes: framed packets (escapes, sequence, length, sum), the
// verdict wait and a block transfer into a bounded buffer. What the PC
// writes goes nowhere and is always taken.
// Waits never pass real time: a read with nothing left moves the clock by
// its wait, so every time limit is reached after a bounded number of reads.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "testing/jump_clock.h"
#include "updater/frame_codec.h"
#include "updater/update_link.h"
#include "updater/update_reporter.h"

namespace {

using testsupport::JumpClock;

class BytesPort final : public kestrel::LinkPort {
 public:
  BytesPort(JumpClock& clock, bool serial, const std::uint8_t* data, std::size_t n)
      : clock_(clock), serial_(serial), input_(data, data + n) {}
  bool isSerial() const override { return serial_; }
  int write(const std::uint8_t*, std::size_t, bool) override { return 0; }
  bool readByte(std::uint8_t& out, std::uint32_t waitMs) override {
    if (input_.empty()) {
      // The USB backend waits up to 60 s on its own.
      clock_.Advance(serial_ ? (waitMs ? waitMs : 1) : 60000);
      return false;
    }
    out = input_.front();
    input_.pop_front();
    return true;
  }
  void resetLink() override {}
  void purgeInput() override {}
  void purgeOutput() override {}
  bool setSpeed(std::uint32_t) override { return true; }
  void close() override {}
  // The bytes are the calculator's whole answer; running out of them is
  // silence, not a lost line.
  bool lost() const override { return false; }

 private:
  JumpClock& clock_;
  bool serial_;
  std::deque<std::uint8_t> input_;
};

class NullReporter final : public kestrel::UpdateReporter {
 public:
  void post(unsigned, std::uintptr_t, std::intptr_t) override {}
  void postFileText(const std::string& text) override {
    if (text.size() > 255) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool serial = (data[0] & 1) == 0;
  const int packets = 1 + ((data[0] >> 1) & 3);
  JumpClock clock;
  platform::ScopedClock scoped(clock);
  kestrel::LinkFlags flags;
  NullReporter reporter;
  BytesPort port(clock, serial, data + 1, size - 1);
  kestrel::UpdateLink link(clock, flags, reporter);
  link.setPort(&port);
  link.resetRunState();

  for (int i = 0; i < packets && !flags.any(); ++i) {
    std::uint8_t command = 0;
    std::vector<std::uint8_t> buffer(kMaxFrameData + 16, 0xCD);
    int capacity = -1;
    if (link.receivePacket(command, capacity, buffer.data())) {
      // A packet is never longer than the room it was given.
      if (capacity < 0 || capacity > static_cast<int>(kMaxFrameData)) std::abort();
      for (std::size_t at = kMaxFrameData; at < buffer.size(); ++at)
        if (buffer[at] != 0xCD) std::abort();
    }
  }
  flags.clearRun();
  std::uint32_t verdict = 0;
  link.waitResult(verdict);
  flags.clearRun();
  std::vector<std::uint8_t> block(2048 + 16, 0xCD);
  const std::int64_t got = link.receiveData(block.data(), 2048, 0, 2048);
  if (got > 2048) std::abort();
  for (std::size_t at = 2048; at < block.size(); ++at)
    if (block[at] != 0xCD) std::abort();
  return 0;
}
