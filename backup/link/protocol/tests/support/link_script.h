#pragma once
// A scripted calculator for protocol tests: rows of expected PC bytes and
// the calculator's replies, in order. Bytes the PC writes are matched
// against the next expected row; when a row matches, the replies behind it
// are released. A mismatch is kept with a hex dump of both sides; later
// writes are then ignored, so the protocol under test ends by itself.
//
// Faults are rows too: silence is the absence of a reply (the PC then waits
// for its time-out on the test clock), Unplug closes the device, and rows
// can hold any bytes at all (stray bytes, damaged packets).
#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "backup/link/protocol/tests/support/hex_dump.h"
#include "platform/clock.h"

namespace linkproto::testing {

using Bytes = std::vector<std::uint8_t>;

class LinkScript {
 public:
  struct Row {
    enum class Kind { kExpect, kReply, kUnplug } kind;
    Bytes bytes;
    std::string label;
    std::int64_t atMs = -1;  // for kExpect: the clock value the write must come at, if given
  };
  // What a Feed released.
  struct Released {
    Bytes replies;
    bool unplug = false;
  };

  // The PC must write these bytes next (`atMs`: at this time on the clock).
  LinkScript& Expect(Bytes bytes, std::string label, std::int64_t atMs = -1) {
    rows_.push_back({Row::Kind::kExpect, std::move(bytes), std::move(label), atMs});
    return *this;
  }
  // The calculator sends these bytes once the rows before have matched.
  LinkScript& Reply(Bytes bytes, std::string label = {}) {
    rows_.push_back({Row::Kind::kReply, std::move(bytes), std::move(label)});
    return *this;
  }
  LinkScript& Unplug() {
    rows_.push_back({Row::Kind::kUnplug, {}, "unplug"});
    return *this;
  }

  // Replies before the first expected row (sent when the device opens).
  Released Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    return releaseLocked();
  }

  // The PC wrote `bytes`.
  Released Feed(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    Released released;
    if (!failure_.empty()) return released;
    pending_.insert(pending_.end(), bytes, bytes + count);
    while (!pending_.empty() && failure_.empty()) {
      if (next_ >= rows_.size() || rows_[next_].kind != Row::Kind::kExpect) {
        fail("the PC wrote more than the script expects", {}, pending_);
        break;
      }
      const Row& row = rows_[next_];
      const std::size_t n = std::min(row.bytes.size(), pending_.size());
      if (!std::equal(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n), row.bytes.begin())) {
        fail("row " + std::to_string(next_) + " (" + row.label + ")", row.bytes, pending_);
        break;
      }
      if (n < row.bytes.size()) break;  // the rest of the row has yet to come
      const std::int64_t now = static_cast<std::int64_t>(platform::CurrentClock().NowMs());
      if (row.atMs >= 0 && now != row.atMs) {
        fail("row " + std::to_string(next_) + " (" + row.label + ") came at " + std::to_string(now) +
                 " ms, expected at " + std::to_string(row.atMs) + " ms",
             row.bytes, pending_);
        break;
      }
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
      ++next_;
      Released more = releaseLocked();
      released.replies.insert(released.replies.end(), more.replies.begin(), more.replies.end());
      released.unplug = released.unplug || more.unplug;
    }
    return released;
  }

  // Empty when every row has been played and nothing went wrong; else
  // what went wrong, with hex dumps.
  std::string Problems() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_.empty()) return failure_;
    if (next_ < rows_.size()) {
      std::ostringstream out;
      out << "the script stopped at row " << next_ << " (" << rows_[next_].label << "), waiting for\n  "
          << HexDump(rows_[next_].bytes);
      if (!pending_.empty()) out << "\n  with written so far: " << HexDump(pending_);
      return out.str();
    }
    return {};
  }

 private:
  Released releaseLocked() {
    Released released;
    while (next_ < rows_.size() && rows_[next_].kind != Row::Kind::kExpect) {
      const Row& row = rows_[next_++];
      if (row.kind == Row::Kind::kReply)
        released.replies.insert(released.replies.end(), row.bytes.begin(), row.bytes.end());
      else
        released.unplug = true;
    }
    return released;
  }
  void fail(const std::string& where, const Bytes& expected, const Bytes& actual) {
    failure_ = "mismatch at " + where + "\n  " + CompareDump(expected, actual);
  }

  mutable std::mutex mutex_;
  std::vector<Row> rows_;
  std::size_t next_ = 0;
  Bytes pending_;
  std::string failure_;
};

}  // namespace linkproto::testing
