#pragma once
// A minimal calculator on a Unix-domain socket for tests of the sim:
// transport: it accepts connections, splits what arrives into records
// (kind byte, 32-bit little-endian length, payload), keeps the data bytes
// and control records of the last connection that sent anything, and
// answers data through an optional responder. Written from the record
// format, not with the library's code.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

struct Control {
  uint32_t code;
  Bytes input;
};

class SimSocketServer {
 public:
  // responder(all data bytes so far) returns bytes to send back as one
  // data record (empty: nothing).
  explicit SimSocketServer(std::string path, std::function<Bytes(const Bytes&)> responder = {})
      : path_(std::move(path)), responder_(std::move(responder)) {
    ::unlink(path_.c_str());
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    ok_ = ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listen_, 8) == 0;
    thread_ = std::thread([this] { serve(); });
  }
  ~SimSocketServer() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
    ::unlink(path_.c_str());
  }
  bool ok() const { return ok_; }
  Bytes data() const {
    std::lock_guard<std::mutex> l(m_);
    return data_;
  }
  std::vector<Control> controls() const {
    std::lock_guard<std::mutex> l(m_);
    return controls_;
  }
  int connections() const { return connections_; }
  // Sends a data record on the current connection.
  void send(const Bytes& payload) {
    std::lock_guard<std::mutex> l(m_);
    sendLocked(payload);
  }
  // Unplugs the current connection.
  void unplug() { unplug_ = true; }

 private:
  void sendLocked(const Bytes& payload) {
    if (client_ < 0) return;
    Bytes rec = {0, uint8_t(payload.size()), uint8_t(payload.size() >> 8), uint8_t(payload.size() >> 16),
                 uint8_t(payload.size() >> 24)};
    rec.insert(rec.end(), payload.begin(), payload.end());
    size_t off = 0;
    while (off < rec.size()) {
      const ssize_t n = ::send(client_, rec.data() + off, rec.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return;
      off += size_t(n);
    }
  }

  void serve() {
    std::vector<int> clients;
    std::vector<Bytes> pending;
    while (!stop_) {
      if (unplug_.exchange(false)) {
        std::lock_guard<std::mutex> l(m_);
        for (int c : clients) ::close(c);
        clients.clear();
        pending.clear();
        client_ = -1;
      }
      std::vector<pollfd> fds = {{listen_, POLLIN, 0}};
      for (int c : clients) fds.push_back({c, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          clients.push_back(c);
          pending.emplace_back();
          ++connections_;
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        uint8_t buf[65536];
        const ssize_t n = ::recv(fds[i].fd, buf, sizeof buf, 0);
        const size_t k = i - 1;
        if (n <= 0) {
          std::lock_guard<std::mutex> l(m_);
          if (client_ == clients[k]) client_ = -1;
          ::close(clients[k]);
          clients.erase(clients.begin() + long(k));
          pending.erase(pending.begin() + long(k));
          break;
        }
        std::lock_guard<std::mutex> l(m_);
        if (client_ != clients[k]) {
          client_ = clients[k];
          data_.clear();
          controls_.clear();
        }
        Bytes& p = pending[k];
        p.insert(p.end(), buf, buf + n);
        bool newData = false;
        while (p.size() >= 5) {
          const uint32_t len = uint32_t(p[1]) | uint32_t(p[2]) << 8 | uint32_t(p[3]) << 16 | uint32_t(p[4]) << 24;
          if (p.size() < 5 + len) break;
          if (p[0] == 0) {
            data_.insert(data_.end(), p.begin() + 5, p.begin() + 5 + len);
            newData = true;
          } else {
            Control c{uint32_t(p[5]) | uint32_t(p[6]) << 8 | uint32_t(p[7]) << 16 | uint32_t(p[8]) << 24,
                      Bytes(p.begin() + 9, p.begin() + 5 + len)};
            controls_.push_back(c);
          }
          p.erase(p.begin(), p.begin() + 5 + len);
        }
        if (newData && responder_) {
          const Bytes reply = responder_(data_);
          if (!reply.empty()) sendLocked(reply);
        }
      }
    }
    for (int c : clients) ::close(c);
  }

  std::string path_;
  std::function<Bytes(const Bytes&)> responder_;
  int listen_ = -1;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> unplug_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex m_;
  int client_ = -1;
  Bytes data_;
  std::vector<Control> controls_;
  std::thread thread_;
};

}  // namespace simtest
