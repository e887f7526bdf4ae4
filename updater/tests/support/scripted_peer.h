#pragma once
// An in-process scripted calculator for the update protocol: the engine
// writes to it and reads from it as from a port, and the script lists what
// the engine must write and what the calculator answers, in order. Time
// passes only on a StepClock: a read that finds nothing moves the clock by
// the wait the engine offered, and sleeps move it directly, so limits of
// 60 s and 180 s pass in milliseconds without threads.
//
// Frames in scripts are built by the small encoder below, written from the
// byte description and independent of the library's codec.
#include <cstdint>
#include <deque>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "testing/jump_clock.h"
#include "platform/clock.h"
#include "updater/link_port.h"
#include "updater/update_reporter.h"

namespace scripted {

using Bytes = std::vector<uint8_t>;

inline std::string hex(const Bytes& b, size_t from = 0, size_t max = 64) {
  std::ostringstream o;
  for (size_t i = from; i < b.size() && i < from + max; ++i)
    o << std::hex << std::setw(2) << std::setfill('0') << int(b[i]) << ' ';
  if (b.size() > from + max) o << "... (" << std::dec << b.size() << " bytes)";
  return o.str();
}

// Frame encoder for scripts: STX, then sequence, command, length (low
// first), data and the 16-bit sum (low first), with 01 02 04 05 06 10 15 18
// sent as 10 and the byte + 0x20.
inline Bytes frame(uint8_t seq, uint8_t cmd, const Bytes& data = {}) {
  Bytes plain = {seq, cmd, uint8_t(data.size() & 0xFF), uint8_t(data.size() >> 8)};
  plain.insert(plain.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (uint8_t b : plain) sum += b;
  plain.push_back(uint8_t(sum & 0xFF));
  plain.push_back(uint8_t((sum >> 8) & 0xFF));
  Bytes out = {0x02};
  for (uint8_t b : plain) {
    if (b == 1 || b == 2 || b == 4 || b == 5 || b == 6 || b == 0x10 || b == 0x15 || b == 0x18) {
      out.push_back(0x10);
      out.push_back(uint8_t(b + 0x20));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

inline Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

using StepClock = testsupport::JumpClock;

class ScriptedPort final : public kestrel::LinkPort {
 public:
  ScriptedPort(StepClock& clock, bool serial) : clock_(clock), serial_(serial) {}

  // What the engine must write next, byte for byte.
  ScriptedPort& expect(Bytes bytes, std::string label) { return add({kExpect, std::move(bytes), std::move(label)}); }
  // The next n written bytes, kept in sink for the test to check.
  ScriptedPort& capture(size_t n, Bytes* sink, std::string label) {
    Row r{kCapture, {}, std::move(label)};
    r.count = n;
    r.sink = sink;
    return add(std::move(r));
  }
  // Bytes the calculator sends once every row before has been met.
  ScriptedPort& reply(Bytes bytes, std::string label = "") { return add({kReply, std::move(bytes), std::move(label)}); }
  // A port event the engine must cause next ("reset", "speed 57600").
  ScriptedPort& event(std::string name) { return add({kEvent, {}, std::move(name)}); }
  // Runs when reached (a fault: set the abort flag, throw on the next read).
  ScriptedPort& act(std::function<void()> fn, std::string label) {
    Row r{kAction, {}, std::move(label)};
    r.action = std::move(fn);
    return add(std::move(r));
  }

  // The calculator hangs up: from now on every write fails and the port
  // reports itself lost.
  ScriptedPort& hangUp(std::string label) {
    return act([this] { hungUp_ = true; }, std::move(label));
  }

  bool finished() const { return next_ == rows_.size() && failure_.empty(); }
  std::string failure() const { return failure_; }
  std::string pendingRow() const { return next_ < rows_.size() ? rows_[next_].label : "(end)"; }
  const Bytes& extra() const { return extra_; }
  const std::vector<std::string>& events() const { return events_; }
  void throwOnRead(bool on) { throwOnRead_ = on; }

  // LinkPort
  bool isSerial() const override { return serial_; }
  int write(const uint8_t* data, size_t n, bool) override {
    if (!failure_.empty() || hungUp_) return -1;
    pending_.insert(pending_.end(), data, data + n);
    run();
    return failure_.empty() ? 0 : -1;
  }
  bool readByte(uint8_t& out, uint32_t waitMs) override {
    if (throwOnRead_) throw std::runtime_error("read failed");
    if (input_.empty()) run();
    if (!input_.empty()) {
      out = input_.front();
      input_.pop_front();
      return true;
    }
    clock_.Advance(waitMs ? waitMs : 1);
    return false;
  }
  void resetLink() override {
    input_.clear();
    note("reset");
  }
  void purgeInput() override { input_.clear(); }
  void purgeOutput() override {}
  bool setSpeed(uint32_t bps) override {
    note("speed " + std::to_string(bps));
    return true;
  }
  void sendAbortRequest() override { note("abort request"); }
  void close() override { note("close"); }
  bool lost() const override { return hungUp_; }

 private:
  enum Kind { kExpect, kCapture, kReply, kEvent, kAction };
  struct Row {
    Row(Kind k, Bytes b, std::string l) : kind(k), bytes(std::move(b)), label(std::move(l)) {}
    Kind kind;
    Bytes bytes;
    std::string label;
    size_t count = 0;
    Bytes* sink = nullptr;
    std::function<void()> action;
  };

  ScriptedPort& add(Row r) {
    rows_.push_back(std::move(r));
    return *this;
  }

  void note(const std::string& e) {
    events_.push_back(e);
    if (failure_.empty() && next_ < rows_.size() && rows_[next_].kind == kEvent && rows_[next_].label == e) {
      ++next_;
      run();
    }
  }

  // Meets rows as far as the written bytes allow.
  void run() {
    while (failure_.empty() && next_ < rows_.size()) {
      Row& r = rows_[next_];
      if (r.kind == kReply) {
        input_.insert(input_.end(), r.bytes.begin(), r.bytes.end());
      } else if (r.kind == kAction) {
        r.action();
      } else if (r.kind == kEvent) {
        return;
      } else {
        const size_t need = r.kind == kExpect ? r.bytes.size() : r.count;
        if (pending_.size() < need) {
          // Bytes that already differ need not wait for the rest.
          if (r.kind == kExpect && !std::equal(pending_.begin(), pending_.end(), r.bytes.begin())) mismatch(r);
          return;
        }
        const Bytes got(pending_.begin(), pending_.begin() + static_cast<long>(need));
        if (r.kind == kExpect && got != r.bytes) {
          mismatch(r);
          return;
        }
        if (r.kind == kCapture && r.sink) r.sink->insert(r.sink->end(), got.begin(), got.end());
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(need));
      }
      ++next_;
    }
    extra_.insert(extra_.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }

  void mismatch(const Row& r) {
    size_t at = 0;
    while (at < pending_.size() && at < r.bytes.size() && pending_[at] == r.bytes[at]) ++at;
    const size_t from = at > 16 ? at - 16 : 0;
    failure_ = "row '" + r.label + "': first difference at byte " + std::to_string(at) + "\n  expected: " +
               hex(r.bytes, from) + "\n  written:  " + hex(pending_, from);
  }

  StepClock& clock_;
  bool serial_;
  std::vector<Row> rows_;
  size_t next_ = 0;
  Bytes pending_;
  Bytes extra_;
  std::deque<uint8_t> input_;
  std::vector<std::string> events_;
  std::string failure_;
  bool throwOnRead_ = false;
  bool hungUp_ = false;
};

struct Posted {
  unsigned message;
  uintptr_t w;
  intptr_t l;
};

class RecordingReporter final : public kestrel::UpdateReporter {
 public:
  void post(unsigned message, uintptr_t w, intptr_t l) override { posts.push_back({message, w, l}); }
  void postFileText(const std::string& text) override {
    posts.push_back({0x600, 8, 0});
    fileTexts.push_back(text);
  }
  std::vector<int> statuses() const {
    std::vector<int> s;
    for (const auto& p : posts)
      if (p.message == 0x600) s.push_back(int(p.w));
    return s;
  }
  // The second parameter of the run's finished message: whether the host
  // is told the calculator went away (-1 when the run has not finished).
  long finishedMark() const {
    long mark = -1;
    for (const auto& p : posts)
      if (p.message == 0x601) mark = long(p.l);
    return mark;
  }
  std::vector<Posted> posts;
  std::vector<std::string> fileTexts;
};

}  // namespace scripted

inline scripted::Bytes operator+(scripted::Bytes a, const scripted::Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
