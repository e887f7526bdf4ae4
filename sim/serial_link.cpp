/*
 * Carries plain bytes over a terminal descriptor, either a device opened by path or the master of
 * a new pseudo-terminal. Next reads a chunk into the buffer and hands it out one byte per call,
 * polling again only when the chunk is used up. An error or end of input sets closed_, after which
 * Next reports Closed and Write fails for good. The descriptors stay open until Unplug or the
 * destructor closes them.
 */
#include "sim/serial_link.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace calcsim {

namespace {

// Without raw mode the terminal would translate or interpret some bytes, and a pseudo-terminal
// would echo the simulator's own output back to it.
void MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return;
  ::cfmakeraw(&settings);
  // A read waits for at least one byte and then returns what is there, with no timer; the waiting
  // time is left to poll.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &settings);
}

}  // namespace

SerialLink::SerialLink(int fd, int keepFd) : fd_(fd), keepFd_(keepFd) {
  if (::isatty(fd_)) MakeRaw(fd_);
  if (keepFd_ >= 0 && ::isatty(keepFd_)) MakeRaw(keepFd_);
}

SerialLink::~SerialLink() {
  if (fd_ >= 0) ::close(fd_);
  if (keepFd_ >= 0) ::close(keepFd_);
}

std::unique_ptr<SerialLink> SerialLink::Open(const std::string& path, std::string& error) {
  // O_NOCTTY keeps the line from becoming the controlling terminal, where a hang-up could signal
  // the process.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    error = path + " is not a terminal device";
    return nullptr;
  }
  return std::make_unique<SerialLink>(fd);
}

std::unique_ptr<SerialLink> SerialLink::OpenPseudoTerminal(std::string& peerPath, std::string& error) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    // The message is built before the close, which may change errno.
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) ::close(master);
    return nullptr;
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) {
    error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
    ::close(master);
    return nullptr;
  }
  // Holding the other end open keeps the line up between the PC's sessions
  // and lets it be put in raw mode before the PC ever opens it.
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    error = std::string("cannot open ") + name + ": " + std::strerror(errno);
    ::close(master);
    return nullptr;
  }
  // Set only on success, so a failed call leaves the caller's string as it was.
  peerPath = name;
  return std::make_unique<SerialLink>(master, slave);
}

LinkEvent SerialLink::Next(int timeoutMs) {
  if (closed_) return LinkEvent::Closed();
  if (position_ < have_) {
    LinkEvent event;
    event.kind = LinkEvent::Kind::kByte;
    event.byte = buffer_[position_++];
    return event;
  }
  for (;;) {
    // An interrupted poll starts again with the full timeout, so signals can lengthen the wait. A
    // negative timeout waits without limit.
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return LinkEvent::Timeout();
    if (ready < 0) {
      closed_ = true;
      return LinkEvent::Closed();
    }
    const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // EIO on a pseudo-terminal whose other end has gone: the line is dead.
      closed_ = true;
      return LinkEvent::Closed();
    }
    have_ = static_cast<std::size_t>(n);
    // The first byte is returned right here. After a read of 3 bytes, have_ is 3 and the next two
    // calls return buffer_[1] and buffer_[2] without polling.
    position_ = 1;
    LinkEvent event;
    event.kind = LinkEvent::Kind::kByte;
    event.byte = buffer_[0];
    return event;
  }
}

bool SerialLink::Write(std::span<const std::uint8_t> bytes) {
  if (closed_) return false;
  std::size_t done = 0;
  // A write may take only part of the data, so the loop goes on from done. When the line is full
  // it waits up to 100 ms for room and tries again, with no overall limit.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      closed_ = true;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Bytes still in the buffer are lost, since Next checks closed_ first. Setting the descriptors to
// -1 keeps the destructor from closing them twice.
void SerialLink::Unplug() {
  if (closed_) return;
  closed_ = true;
  ::close(fd_);
  fd_ = -1;
  if (keepFd_ >= 0) {
    ::close(keepFd_);
    keepFd_ = -1;
  }
}

}  // namespace calcsim
