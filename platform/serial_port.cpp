/*
 * Drives a terminal line through a non-blocking descriptor, beside a wake pipe that lets Close
 * interrupt a wait. Open puts the line in raw mode, Configure sets speed, framing and flow
 * control, Read and Write return at once, and WaitReadable does the sleeping. These last three
 * share flags: exchanged_ decides whether a hang-up found while reading or waiting means a peer
 * not yet there or one lost, and failed_ turns later calls away before they reach the descriptor.
 * Process-wide counters record the calls made on lines that hung up.
 */
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Zero marks an unsupported rate. It is also the value of B0, which termios takes as an order to
// drop the line, so Configure refuses it before setting a speed.
speed_t speedCode(std::uint32_t bps) {
  switch (bps) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
  }
}

std::atomic<std::uint64_t> gHangUps{0}, gReadsAfterHangUp{0}, gWaitsAfterHangUp{0}, gWritesAfterHangUp{0};

}  // namespace

// The four counters are loaded one after another, so the result is not a single snapshot while
// ports are in use.
SerialPortCounts SerialPortCountsNow() {
  SerialPortCounts c;
  c.hangUps = gHangUps.load();
  c.readsAfterHangUp = gReadsAfterHangUp.load();
  c.waitsAfterHangUp = gWaitsAfterHangUp.load();
  c.writesAfterHangUp = gWritesAfterHangUp.load();
  return c;
}

bool SerialSpeedSupported(std::uint32_t bitsPerSecond) { return speedCode(bitsPerSecond) != 0; }

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SerialPort> {
    if (error) *error = why;
    return nullptr;
  };
  // O_NONBLOCK keeps open from waiting for a carrier and later makes reads and writes report
  // EAGAIN; O_NOCTTY keeps the line from becoming the process's controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd)) {
    ::close(fd);
    return fail(path + ": not a serial device");
  }
  if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
    // Exclusive use is what the original asks of the port; a line that
    // cannot give it is still used.
  }
  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(fd);
    return fail(std::string("pipe: ") + std::strerror(errno));
  }
  termios t{};
  if (::tcgetattr(fd, &t) == 0) {
    ::cfmakeraw(&t);
    // CREAD turns the receiver on; CLOCAL makes the line ignore the carrier signal, so a cable
    // without it still works.
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
  }
  return std::unique_ptr<SerialPort>(new SerialPort(fd, pipefd[0], pipefd[1]));
}

SerialPort::SerialPort(int fd, int wakeRead, int wakeWrite) : fd_(fd), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}

SerialPort::~SerialPort() {
  // Close leaves the wake pipe open so that a waiter can still find its byte there; the pipe goes
  // only with the object.
  Close();
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

bool SerialPort::Configure(const SerialSettings& s) {
  if (fd_ < 0) return false;
  const speed_t speed = speedCode(s.bitsPerSecond);
  if (!speed) return false;
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return false;
  ::cfmakeraw(&t);
  t.c_cflag |= CREAD | CLOCAL;
  // The bits are cleared before any is set because the word size is a field, not a flag: CS7 or-ed
  // onto the CS8 left by cfmakeraw would still be CS8.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  switch (s.wordBits) {
    case 4:
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  if (s.parity != SerialParity::kNone) {
    t.c_cflag |= PARENB;
    if (s.parity == SerialParity::kOdd) t.c_cflag |= PARODD;
  }
  // termios has no setting for one and a half stop bits, so that choice gets two.
  if (s.stopBits != SerialStopBits::kOne) t.c_cflag |= CSTOPB;
  if (s.rtsCts) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // IXOFF lets this side pause the sender when input fills up; IXON lets the peer pause our
  // output.
  if (s.xonXoffIn) t.c_iflag |= IXOFF;
  if (s.xonXoffOut) t.c_iflag |= IXON;
  t.c_cc[VSTART] = 0x11;
  t.c_cc[VSTOP] = 0x13;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  return ::tcsetattr(fd_, TCSANOW, &t) == 0;
}

void SerialPort::hungUp() {
  // Set before hungUp_, so a call that sees hungUp_ at its start also sees failed_ and returns,
  // and is counted just once. The exchange below counts one hang-up per port even when reader and
  // writer both find it.
  failed_ = true;
  if (!hungUp_.exchange(true)) ++gHangUps;
}

bool SerialPort::lineHungUp() const {
  // Only POLLIN is requested because poll reports hang-up, error and invalid descriptor unasked.
  pollfd p{fd_, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, 0);
  } while (rc < 0 && errno == EINTR);
  return rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void SerialPort::sleepOut(std::uint32_t timeoutMs) {
  pollfd wake{wakeRead_, POLLIN, 0};
  int rc;
  do {
    // The cap, about 12 days, keeps the value a positive int; 0xFFFFFFFF would otherwise turn into
    // -1, which poll takes as no limit.
    rc = ::poll(&wake, 1, static_cast<int>(std::min<std::uint32_t>(timeoutMs, 1u << 30)));
  } while (rc < 0 && errno == EINTR);
}

long SerialPort::Read(std::uint8_t* buffer, std::size_t max) {
  if (hungUp_) ++gReadsAfterHangUp;
  if (fd_ < 0 || failed_) return -1;
  if (max == 0) return 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, max);
    if (n > 0) {
      exchanged_ = true;
      return static_cast<long>(n);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return 0;
    // A raw line without a minimum count reads 0 both when nothing waits
    // and at end of file; only the hang-up that poll reports tells them
    // apart.
    if (n == 0 && !lineHungUp()) return 0;
    if (n == 0 || errno == EIO) {
      // End of file or EIO: the other end of the line is gone. On a line
      // that never carried a byte it is a pseudo-terminal whose other end
      // is not open yet: no data, not a broken port.
      if (!exchanged_) return 0;
      hungUp();
      // hungUp_ was still false at the top of this call, so the call that finds the hang-up counts
      // itself here.
      ++gReadsAfterHangUp;
      return -1;
    }
    failed_ = true;
    return -1;
  }
}

// Returns 0 when the output queue is full, and may take fewer than n bytes; the caller sends the
// rest. Unlike in Read, EIO fails the port even if no byte has crossed yet.
long SerialPort::Write(const std::uint8_t* data, std::size_t n) {
  if (hungUp_) ++gWritesAfterHangUp;
  if (fd_ < 0 || failed_) return -1;
  for (;;) {
    const ssize_t w = ::write(fd_, data, n);
    if (w > 0) exchanged_ = true;
    if (w >= 0) return static_cast<long>(w);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;
    if (errno == EIO) {
      hungUp();
      ++gWritesAfterHangUp;
    }
    failed_ = true;
    return -1;
  }
}

bool SerialPort::WaitReadable(std::uint32_t timeoutMs) {
  if (hungUp_) ++gWaitsAfterHangUp;
  if (fd_ < 0 || failed_) return false;
  pollfd p[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  int rc;
  do {
    rc = ::poll(p, 2, static_cast<int>(std::min<std::uint32_t>(timeoutMs, 1u << 30)));
  } while (rc < 0 && errno == EINTR);
  // The wake byte wins over waiting data and is never read out, so once Close has written it, no
  // wait on the pipe sleeps again.
  if (rc <= 0 || (p[1].revents & POLLIN)) return false;
  const bool hangUp = p[0].revents & (POLLHUP | POLLERR | POLLNVAL);
  if (!hangUp) return (p[0].revents & POLLIN) != 0;
  // A hang-up may still leave bytes to read; they come first.
  if (InputQueued() > 0) return true;
  if (exchanged_) {
    hungUp();
    ++gWaitsAfterHangUp;
    return false;
  }
  // No peer yet: poll would report the hang-up again at once, so the wait
  // sleeps out its time on the wake pipe instead of spinning.
  sleepOut(timeoutMs);
  return false;
}

// A closed port or a failed query also counts as 0, so 0 alone does not prove an empty queue.
std::size_t SerialPort::InputQueued() const {
  int n = 0;
  return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t SerialPort::OutputQueued() const {
  int n = 0;
  return fd_ >= 0 && ::ioctl(fd_, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

void SerialPort::PurgeInput() {
  if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

void SerialPort::PurgeOutput() {
  if (fd_ >= 0) ::tcflush(fd_, TCOFLUSH);
}

bool SerialPort::SetDtr(bool on) {
  if (fd_ < 0) return false;
  int bit = TIOCM_DTR;
  // TIOCMBIS and TIOCMBIC change only the bits passed in, so RTS and the other outputs keep their
  // state.
  return ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

// On false, lines is left as the caller had it.
bool SerialPort::ModemLines(std::uint32_t& lines) const {
  int status = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &status) != 0) return false;
  lines = 0;
  if (status & TIOCM_CTS) lines |= kSerialCts;
  if (status & TIOCM_DSR) lines |= kSerialDsr;
  if (status & TIOCM_RI) lines |= kSerialRing;
  if (status & TIOCM_CD) lines |= kSerialDcd;
  return true;
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  const std::uint8_t b = 1;
  // Written before the descriptor is closed, since closing it does not reliably wake a poll
  // already sleeping on it.
  [[maybe_unused]] ssize_t ignored = ::write(wakeWrite_, &b, 1);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
