#include "platform/usb_sim_backend.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A connected stream socket to path, or -1.
int connectTo(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class SimChannel final : public UsbChannel {
 public:
  explicit SimChannel(int fd) : fd_(fd) {}
  ~SimChannel() override {
    Close();
    ::close(fd_);
  }

  long Read(std::uint8_t* buffer, std::size_t max, std::uint32_t timeoutMs) override {
    if (closed_) return fail(UsbError::kNoDevice, "unplugged");
    if (max == 0) return 0;
    if (timeoutMs == kUsbWaitForData) return readUntilData(buffer, max);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min<std::uint32_t>(timeoutMs, 1u << 30));
    for (;;) {
      if (const long n = takeData(buffer, max)) return n;
      // One blocking receive with the socket's own time-out rather than a
      // readiness poll and a receive: the reader thread calls this for every
      // packet, and each system call counts there.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      int flags = 0;
      if (left <= 0) {
        flags = MSG_DONTWAIT;
      } else if (!setReceiveTimeout(static_cast<std::uint32_t>(left))) {
        return fail(UsbError::kIo, std::strerror(errno));
      }
      const ssize_t got = ::recv(fd_, chunk_, sizeof chunk_, flags);
      if (got < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          if (left <= 0 || std::chrono::steady_clock::now() >= deadline) return 0;
          continue;  // the socket's clock ended the wait a little early
        }
        return fail(UsbError::kIo, std::strerror(errno));
      }
      if (got == 0 || closed_) return fail(UsbError::kNoDevice, "the calculator was unplugged");
      // A control record or part of a record brings no data: the wait goes
      // on for what is left of the time-out.
      if (!parse(chunk_, static_cast<std::size_t>(got))) return fail(UsbError::kBadFrame, "bad record from the calculator");
    }
  }

  // Close's shutdown ends a receive that waits, so a reader stopped by Close
  // needs no time limit.
  bool CloseEndsWaitingRead() const override { return true; }

  bool Write(const std::uint8_t* data, std::size_t n, std::uint32_t timeoutMs, const UsbWriteStop& stop) override {
    return sendRecord(kSimRecordData, data, n, nullptr, 0, timeoutMs, stop);
  }

  bool Control(std::uint32_t code, const std::uint8_t* input, std::size_t n) override {
    std::uint8_t head[4];
    for (int i = 0; i < 4; ++i) head[i] = static_cast<std::uint8_t>(code >> (8 * i));
    return sendRecord(kSimRecordControl, head, 4, input, n, kUsbControlWaitMs, {});
  }

  void Close() override {
    if (!closed_.exchange(true)) ::shutdown(fd_, SHUT_RDWR);
  }

  UsbError LastError() const override { return error_; }
  std::string ErrorDetail() const override { return detail_; }

 private:
  long fail(UsbError e, const char* detail) {
    error_ = e;
    detail_ = detail;
    return -1;
  }

  // Sends one record without blocking: while the calculator takes nothing
  // the wait goes on in short polls until the time-out, a stop or Close.
  bool sendRecord(std::uint8_t kind, const std::uint8_t* a, std::size_t na, const std::uint8_t* b, std::size_t nb,
                  std::uint32_t timeoutMs, const UsbWriteStop& stop) {
    if (closed_) {
      fail(UsbError::kNoDevice, "unplugged");
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint8_t header[5] = {kind};
    const auto length = static_cast<std::uint32_t>(na + nb);
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    // Header and payload leave in one call, straight from the caller's
    // bytes: no record is assembled in a buffer of its own.
    iovec parts[3] = {{header, sizeof header},
                      {const_cast<std::uint8_t*>(a), na},
                      {const_cast<std::uint8_t*>(b), nb}};
    // A control of another thread waits for a write in progress, but no
    // longer than its own time-out.
    std::unique_lock<std::timed_mutex> lock(writeMutex_, std::defer_lock);
    if (!lock.try_lock_until(deadline)) {
      fail(UsbError::kTimeout, "the calculator takes no data");
      return false;
    }
    std::size_t first = 0;
    bool started = false;
    while (first < 3) {
      if (parts[first].iov_len == 0) {
        ++first;
        continue;
      }
      msghdr message{};
      message.msg_iov = parts + first;
      message.msg_iovlen = 3 - first;
      const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          if (!waitForRoom(deadline, stop)) return writeCutShort(started);
          continue;
        }
        fail(errno == EPIPE || errno == ECONNRESET ? UsbError::kNoDevice : UsbError::kIo, std::strerror(errno));
        return false;
      }
      started = true;
      // Step over what went out; a part sent in part keeps its rest.
      std::size_t sent = static_cast<std::size_t>(n);
      while (first < 3 && sent >= parts[first].iov_len) {
        sent -= parts[first].iov_len;
        ++first;
      }
      if (first < 3) {
        parts[first].iov_base = static_cast<std::uint8_t*>(parts[first].iov_base) + sent;
        parts[first].iov_len -= sent;
      }
    }
    return true;
  }

  // Waits a slice for room in the socket; false once the deadline passed,
  // the stop answered true or the channel was closed.
  bool waitForRoom(std::chrono::steady_clock::time_point deadline, const UsbWriteStop& stop) {
    if (closed_ || (stop && stop())) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kUsbWriteSliceMs)));
    return !closed_;
  }

  // A record the calculator did not take in time. Half a record cannot be
  // taken back: the channel is closed rather than let the calculator read
  // the next write as its rest.
  bool writeCutShort(bool started) {
    if (closed_) {
      fail(UsbError::kNoDevice, "unplugged");
      return false;
    }
    if (started) Close();
    fail(UsbError::kTimeout, started ? "the calculator stopped taking data in the middle of a record"
                                     : "the calculator takes no data");
    return false;
  }

  // Moves buffered data to the caller; 0 when there is none.
  long takeData(std::uint8_t* buffer, std::size_t max) {
    const std::size_t n = std::min(max, data_.size() - dataPos_);
    if (n == 0) return 0;
    std::memcpy(buffer, data_.data() + dataPos_, n);
    dataPos_ += n;
    if (dataPos_ == data_.size()) {
      data_.clear();
      dataPos_ = 0;
    }
    return static_cast<long>(n);
  }

  // A read with no time limit: one plain blocking receive per arrival, with
  // no kernel timer armed for it (the reader thread of a link runs this for
  // every packet). Ends with data, or failing once the peer hangs up or
  // Close shuts the socket down.
  long readUntilData(std::uint8_t* buffer, std::size_t max) {
    if (!setReceiveTimeout(0)) return fail(UsbError::kIo, std::strerror(errno));
    for (;;) {
      if (const long n = takeData(buffer, max)) return n;
      const ssize_t got = ::recv(fd_, chunk_, sizeof chunk_, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        return fail(UsbError::kIo, std::strerror(errno));
      }
      if (got == 0 || closed_) return fail(UsbError::kNoDevice, "the calculator was unplugged");
      if (!parse(chunk_, static_cast<std::size_t>(got))) return fail(UsbError::kBadFrame, "bad record from the calculator");
    }
  }

  // Sets the socket's receive time-out when it differs from the one set
  // (0: none, the socket waits without limit).
  bool setReceiveTimeout(std::uint32_t ms) {
    if (ms == receiveTimeoutMs_) return true;
    // A time limit of 0 on the socket means none.
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(ms / 1000);
    limit.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) return false;
    receiveTimeoutMs_ = ms;
    return true;
  }

  // Splits received bytes into records; data payloads go to data_.
  bool parse(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
      if (headerGot_ < 5) {
        header_[headerGot_++] = p[i++];
        if (headerGot_ == 5) {
          kind_ = header_[0];
          left_ = std::uint32_t{header_[1]} | std::uint32_t{header_[2]} << 8 | std::uint32_t{header_[3]} << 16 |
                  std::uint32_t{header_[4]} << 24;
          if ((kind_ != kSimRecordData && kind_ != kSimRecordControl) || left_ > kSimMaxRecordBytes) return false;
          if (left_ == 0) headerGot_ = 0;
        }
        continue;
      }
      const std::size_t take = std::min<std::size_t>(left_, n - i);
      if (kind_ == kSimRecordData) data_.insert(data_.end(), p + i, p + i + take);
      i += take;
      left_ -= static_cast<std::uint32_t>(take);
      if (left_ == 0) headerGot_ = 0;
    }
    return true;
  }

  int fd_;
  std::atomic<bool> closed_{false};
  std::timed_mutex writeMutex_;
  std::vector<std::uint8_t> data_;
  std::size_t dataPos_ = 0;
  std::uint8_t header_[5] = {};
  std::size_t headerGot_ = 0;
  std::uint8_t kind_ = 0;
  std::uint32_t left_ = 0;
  UsbError error_ = UsbError::kNone;
  std::string detail_;
  std::uint32_t receiveTimeoutMs_ = 0;  // 0: none set (the socket waits without limit)
  std::uint8_t chunk_[65536];
};

class SimBackend final : public UsbBackend {
 public:
  std::optional<std::string> Find(const std::string& entry, int) override {
    const int fd = connectTo(entry.substr(4));
    if (fd < 0) return std::nullopt;
    ::close(fd);
    return entry;
  }
  std::unique_ptr<UsbChannel> Open(const std::string& path, UsbError* error) override {
    const int fd = connectTo(path.substr(4));
    if (fd < 0) {
      if (error) *error = UsbError::kNoDevice;
      return nullptr;
    }
    if (error) *error = UsbError::kNone;
    return std::make_unique<SimChannel>(fd);
  }
};

}  // namespace

UsbBackend& SimUsbBackend() {
  static SimBackend backend;
  return backend;
}

std::vector<std::uint8_t> SimRecord(std::uint8_t kind, const std::uint8_t* payload, std::size_t n) {
  std::vector<std::uint8_t> out = {kind};
  putLe32(out, static_cast<std::uint32_t>(n));
  out.insert(out.end(), payload, payload + n);
  return out;
}

}  // namespace platform
