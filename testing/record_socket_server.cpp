/*
 * Serves a Unix-domain socket from one background thread that polls, accepts, reassembles
 * length-prefixed records and calls the handler. Serve alone changes open_, under sendMutex_, and
 * keeps pending parallel to it: pending[k] holds the unparsed bytes of open_[k]. Other threads
 * reach it through the stop_ and unplug_ flags, noticed at the next round of its loop, and through
 * SendData, which takes the mutex. The destructor joins the thread before closing the listening
 * socket.
 */
#include "testing/record_socket_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

std::uint32_t SimRecord::ControlCode() const {
  if (payload.size() < 4) return 0;
  return std::uint32_t{payload[0]} | std::uint32_t{payload[1]} << 8 | std::uint32_t{payload[2]} << 16 |
         std::uint32_t{payload[3]} << 24;
}

Bytes SimRecord::ControlInput() const { return payload.size() < 4 ? Bytes{} : Bytes(payload.begin() + 4, payload.end()); }

void RecordSocketServer::Connection::SendData(const Bytes& payload) const {
  if (payload.empty() || fd < 0) return;
  const std::uint32_t n = static_cast<std::uint32_t>(payload.size());
  Bytes record = {0};
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  record.insert(record.end(), payload.begin(), payload.end());
  std::size_t sent = 0;
  while (sent < record.size()) {
    // A stream socket may take just part of the record, hence the loop. MSG_NOSIGNAL turns a
    // vanished peer into an error return instead of SIGPIPE.
    const ssize_t r = ::send(fd, record.data() + sent, record.size() - sent, MSG_NOSIGNAL);
    if (r <= 0) return;
    sent += static_cast<std::size_t>(r);
  }
}

RecordSocketServer::RecordSocketServer(std::string path, Handler handler, Closed closed)
    : path_(std::move(path)), handler_(std::move(handler)), closed_(std::move(closed)) {
  ::unlink(path_.c_str());
  listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
  ok_ = listen_ >= 0 && path_.size() < sizeof address.sun_path &&
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listen_, 8) == 0;
  // Started last, so that the thread sees a finished listen_ and handler_. It runs even when ok_
  // is false; poll skips a descriptor of -1.
  thread_ = std::thread([this] { Serve(); });
}

RecordSocketServer::~RecordSocketServer() {
  stop_ = true;
  thread_.join();
  if (listen_ >= 0) ::close(listen_);
  ::unlink(path_.c_str());
}

void RecordSocketServer::SendData(int id, const Bytes& payload) {
  std::lock_guard<std::recursive_mutex> lock(sendMutex_);
  for (const Connection& c : open_)
    if (c.id == id) c.SendData(payload);
}

void RecordSocketServer::Serve() {
  std::vector<Bytes> pending;
  int nextId = 0;
  auto closeAt = [&](std::size_t k) {
    int id = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(sendMutex_);
      ::close(open_[k].fd);
      id = open_[k].id;
      open_.erase(open_.begin() + static_cast<long>(k));
    }
    pending.erase(pending.begin() + static_cast<long>(k));
    if (closed_) closed_(id);
  };
  while (!stop_) {
    if (unplug_.exchange(false)) {
      while (!open_.empty()) closeAt(open_.size() - 1);
    }
    std::vector<pollfd> fds = {{listen_, POLLIN, 0}};
    for (const Connection& c : open_) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        std::lock_guard<std::recursive_mutex> lock(sendMutex_);
        open_.push_back({++nextId, false, fd});
        pending.emplace_back();
        ++connections_;
      }
    }
    // Counting down lets closeAt erase entry k without shifting those still to visit. A connection
    // accepted in this round has no pollfd yet and waits for the next.
    for (std::size_t i = fds.size() - 1; i >= 1; --i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const std::size_t k = i - 1;
      std::uint8_t buffer[65536];
      const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closeAt(k);
        continue;
      }
      Bytes& p = pending[k];
      p.insert(p.end(), buffer, buffer + n);
      while (p.size() >= 5) {
        const std::uint32_t length = std::uint32_t{p[1]} | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]} << 16 |
                                     std::uint32_t{p[4]} << 24;
        // A record may arrive in pieces; the incomplete rest stays in pending until more bytes
        // come.
        if (p.size() < 5 + std::size_t{length}) break;
        SimRecord record{p[0], Bytes(p.begin() + 5, p.begin() + 5 + length)};
        p.erase(p.begin(), p.begin() + 5 + length);
        Connection connection = open_[k];
        {
          // The mutex is recursive, so the handler running under it may itself call the server's
          // SendData. Holding it keeps records sent by other threads out of the middle of an
          // answer.
          std::lock_guard<std::recursive_mutex> lock(sendMutex_);
          handler_(connection, record);
        }
        if (connection.close) {
          // closeAt destroys the buffer p refers to, so the loop must end here; records still in
          // it are dropped.
          closeAt(k);
          break;
        }
      }
    }
  }
  while (!open_.empty()) closeAt(open_.size() - 1);
}

}  // namespace testsupport
