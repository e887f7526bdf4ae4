#pragma once
// A calculator on a Unix-domain socket in the record format of the sim:
// USB backend (kind byte 0 data / 1 control, 32-bit little-endian length,
// payload), whose data side plays a LinkScript. Written from the record
// format, not with the platform's code. Connections that send nothing
// (presence probes) are closed and the next one is served; an Unplug row
// closes the connection.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "backup/link/protocol/tests/support/link_script.h"

namespace linkproto::testing {

class SimSocketCalculator {
 public:
  SimSocketCalculator(std::string path, LinkScript& script) : path_(std::move(path)), script_(script) {
    ::unlink(path_.c_str());
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    ok_ = ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listen_, 8) == 0;
    thread_ = std::thread([this] { serve(); });
  }
  ~SimSocketCalculator() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
    ::unlink(path_.c_str());
  }
  bool ok() const { return ok_; }

 private:
  bool readExactly(int fd, std::uint8_t* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) {
        if (stop_) return false;
        continue;
      }
      const ssize_t r = ::recv(fd, out + got, n - got, 0);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }
  void sendData(int fd, const Bytes& payload) {
    if (payload.empty()) return;
    Bytes record = {0};
    const std::uint32_t n = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    record.insert(record.end(), payload.begin(), payload.end());
    std::size_t sent = 0;
    while (sent < record.size()) {
      const ssize_t r = ::send(fd, record.data() + sent, record.size() - sent, MSG_NOSIGNAL);
      if (r <= 0) return;
      sent += static_cast<std::size_t>(r);
    }
  }
  void serveConnection(int fd) {
    bool started = false;
    for (;;) {
      std::uint8_t head[5];
      if (!readExactly(fd, head, 5)) return;
      const std::uint32_t n = std::uint32_t{head[1]} | std::uint32_t{head[2]} << 8 | std::uint32_t{head[3]} << 16 |
                              std::uint32_t{head[4]} << 24;
      Bytes payload(n);
      if (n && !readExactly(fd, payload.data(), n)) return;
      if (head[0] != 0) continue;  // control records: nothing to do
      LinkScript::Released released;
      if (!started) {
        started = true;
        released = script_.Start();
      }
      const LinkScript::Released more = script_.Feed(payload.data(), payload.size());
      released.replies.insert(released.replies.end(), more.replies.begin(), more.replies.end());
      sendData(fd, released.replies);
      if (released.unplug || more.unplug) return;
    }
  }
  void serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      serveConnection(fd);
      ::close(fd);
    }
  }

  std::string path_;
  LinkScript& script_;
  int listen_ = -1;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace linkproto::testing
