#pragma once
// Listening Unix sockets of the simulated USB cable. Each accepted
// connection is handed to its own thread; the accept loop never ends.
#include <functional>
#include <string>
#include <vector>

namespace calcsim {

class SocketServer {
 public:
  ~SocketServer();
  // Binds and listens on path. A stale socket file with no listener behind
  // it is replaced; a live one, or any other file at the path, is an error.
  bool Listen(const std::string& path, std::string& error);
  // Blocks; onConnection(fd, listener index) runs on a thread of its own and
  // owns fd.
  [[noreturn]] void Serve(const std::function<void(int, std::size_t)>& onConnection);
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::vector<int> listeners_;
  std::vector<std::string> paths_;
};

}  // namespace calcsim
