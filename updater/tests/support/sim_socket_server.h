#pragma once
// A minimal calculator on a Unix-domain socket for tests of the sim:
// transport: it keeps the data bytes and control records of the last
// connection that sent anything. The socket and the record format come
// from the shared test server.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "testing/record_socket_server.h"

namespace simtest {

using Bytes = std::vector<uint8_t>;

struct Control {
  uint32_t code;
  Bytes input;
};

class SimSocketServer {
 public:
  explicit SimSocketServer(std::string path)
      : server_(std::move(path), [this](testsupport::RecordSocketServer::Connection& c, const testsupport::SimRecord& r) {
          Take(c, r);
        }) {}
  bool ok() const { return server_.ok(); }
  Bytes data() const {
    std::lock_guard<std::mutex> l(m_);
    return data_;
  }
  std::vector<Control> controls() const {
    std::lock_guard<std::mutex> l(m_);
    return controls_;
  }
  int connections() const { return server_.connections(); }
  // Sends a data record on the current connection.
  void send(const Bytes& payload) { server_.SendData(client_, payload); }
  // Unplugs the current connection.
  void unplug() { server_.UnplugAll(); }

 private:
  void Take(const testsupport::RecordSocketServer::Connection& c, const testsupport::SimRecord& r) {
    std::lock_guard<std::mutex> l(m_);
    if (client_ != c.id) {
      client_ = c.id;
      data_.clear();
      controls_.clear();
    }
    if (r.IsData()) {
      data_.insert(data_.end(), r.payload.begin(), r.payload.end());
    } else {
      controls_.push_back({r.ControlCode(), r.ControlInput()});
    }
  }

  mutable std::mutex m_;
  std::atomic<int> client_{0};
  Bytes data_;
  std::vector<Control> controls_;
  testsupport::RecordSocketServer server_;  // last: its thread stops before the state above goes
};

}  // namespace simtest
