#include "platform/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr unsigned char kEndWatcher = 0;

// The write end of the live instance's pipe; -1 when none.
std::atomic<int> g_writeFd{-1};

extern "C" void OnStopSignal(int signal) {
  const int saved = errno;
  const int fd = g_writeFd.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

struct StopSignals::Saved {
  struct sigaction previous[3];
};

StopSignals::StopSignals() : saved_(std::make_unique<Saved>()) {
  if (::pipe2(pipe_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for signals");
  ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
  int expected = -1;
  if (!g_writeFd.compare_exchange_strong(expected, pipe_[1])) {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
    throw std::runtime_error("signals are already watched");
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &saved_->previous[i]);
  watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &saved_->previous[i], nullptr);
  const unsigned char end = kEndWatcher;
  // Blocking write of the end byte: the pipe may be full of signal bytes.
  ::fcntl(pipe_[1], F_SETFL, 0);
  [[maybe_unused]] ssize_t n = ::write(pipe_[1], &end, 1);
  if (watcher_.joinable()) watcher_.join();
  g_writeFd = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void StopSignals::SetHandler(std::function<void(int)> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
  // A signal that came while nobody listened is handed over once.
  const int first = first_.load();
  if (first != 0 && !delivered_ && handler_) {
    delivered_ = true;
    handler_(first);
  }
}

void StopSignals::watch() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(pipe_[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == kEndWatcher) return;
    const int signal = byte;
    std::lock_guard lock(mutex_);
    int expected = 0;
    first_.compare_exchange_strong(expected, signal);
    if (handler_) {
      delivered_ = true;
      handler_(signal);
    }
  }
}

}  // namespace platform
