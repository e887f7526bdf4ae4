#include "platform/usb_sim_backend.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
    for (;;) {
      if (dataPos_ < data_.size()) {
        const std::size_t n = std::min(max, data_.size() - dataPos_);
        std::memcpy(buffer, data_.data() + dataPos_, n);
        dataPos_ += n;
        if (dataPos_ == data_.size()) {
          data_.clear();
          dataPos_ = 0;
        }
        return static_cast<long>(n);
      }
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::uint32_t>(timeoutMs, 1u << 30)));
      if (ready < 0) {
        if (errno == EINTR) continue;
        return fail(UsbError::kIo, std::strerror(errno));
      }
      if (ready == 0) return 0;
      std::uint8_t chunk[65536];
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return fail(UsbError::kIo, std::strerror(errno));
      }
      if (got == 0 || closed_) return fail(UsbError::kNoDevice, "the calculator was unplugged");
      if (!parse(chunk, static_cast<std::size_t>(got))) return fail(UsbError::kBadFrame, "bad record from the calculator");
      timeoutMs = 0;  // the rest of this call only takes what is there
      if (dataPos_ == data_.size()) {
        // A control record or a partial record: wait again only if the
        // caller allowed waiting at all.
        continue;
      }
    }
  }

  bool Write(const std::uint8_t* data, std::size_t n) override { return sendRecord(kSimRecordData, data, n, nullptr, 0); }

  bool Control(std::uint32_t code, const std::uint8_t* input, std::size_t n) override {
    std::uint8_t head[4];
    for (int i = 0; i < 4; ++i) head[i] = static_cast<std::uint8_t>(code >> (8 * i));
    return sendRecord(kSimRecordControl, head, 4, input, n);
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

  bool sendRecord(std::uint8_t kind, const std::uint8_t* a, std::size_t na, const std::uint8_t* b, std::size_t nb) {
    if (closed_) {
      fail(UsbError::kNoDevice, "unplugged");
      return false;
    }
    std::vector<std::uint8_t> record;
    record.reserve(5 + na + nb);
    record.push_back(kind);
    putLe32(record, static_cast<std::uint32_t>(na + nb));
    record.insert(record.end(), a, a + na);
    if (nb) record.insert(record.end(), b, b + nb);
    std::lock_guard<std::mutex> lock(writeMutex_);
    std::size_t sent = 0;
    while (sent < record.size()) {
      const ssize_t n = ::send(fd_, record.data() + sent, record.size() - sent, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno == EPIPE || errno == ECONNRESET ? UsbError::kNoDevice : UsbError::kIo, std::strerror(errno));
        return false;
      }
      sent += static_cast<std::size_t>(n);
    }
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
  std::mutex writeMutex_;
  std::vector<std::uint8_t> data_;
  std::size_t dataPos_ = 0;
  std::uint8_t header_[5] = {};
  std::size_t headerGot_ = 0;
  std::uint8_t kind_ = 0;
  std::uint32_t left_ = 0;
  UsbError error_ = UsbError::kNone;
  std::string detail_;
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
