/*
 * Listens on one or more Unix socket paths and hands each accepted connection to a callback on a
 * thread of its own. All Listen calls must come before Serve, which copies the list of listeners
 * once and then loops for good. A listener's position in that list is the index the callback
 * receives.
 */
#include "sim/socket_server.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace calcsim {

// Closing a listener does not remove its socket file; a later Listen on the path replaces such a
// leftover.
SocketServer::~SocketServer() {
  for (int fd : listeners_) ::close(fd);
}

bool SocketServer::Listen(const std::string& path, std::string& error) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) {
    error = "socket path too long: " + path;
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  struct stat info{};
  // lstat does not follow links, so a symbolic link at the path is refused even when it leads to a
  // socket.
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) {
      error = path + " exists and is not a socket";
      return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A successful connect means someone is still listening. Otherwise the file is taken for a
    // leftover and unlinked, because bind fails on a path that exists.
    const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    if (live) {
      error = path + " is in use by another calculator";
      return false;
    }
    ::unlink(path.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("cannot create a socket: ") + std::strerror(errno);
    return false;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    error = "cannot listen on " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  listeners_.push_back(fd);
  paths_.push_back(path);
  return true;
}

void SocketServer::Serve(const std::function<void(int, std::size_t)>& onConnection) {
  std::vector<pollfd> polls;
  for (int fd : listeners_) polls.push_back(pollfd{fd, POLLIN, 0});
  for (;;) {
    if (::poll(polls.data(), polls.size(), -1) < 0) continue;
    for (std::size_t i = 0; i < polls.size(); ++i) {
      if (!(polls[i].revents & POLLIN)) continue;
      const int connection = ::accept4(polls[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) {
        // Out of descriptors, say: give the other connections time to end.
        ::usleep(10000);
        continue;
      }
      // The thread has its own copy of the callback, the descriptor and the index, as the loop
      // moves on at once. Closing the connection is up to the callback.
      std::thread([onConnection, connection, i] { onConnection(connection, i); }).detach();
    }
  }
}

}  // namespace calcsim
