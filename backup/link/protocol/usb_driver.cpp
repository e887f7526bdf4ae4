#include "backup/link/protocol/usb_driver.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "backup/link/protocol/link_host.h"
#include "backup/link/protocol/link_state.h"
#include "platform/clock.h"
#include "platform/named_events.h"
#include "platform/wait.h"

namespace {

constexpr std::size_t kReadBufferBytes = 4096;
constexpr std::size_t kWriteChunkBytes = 1024;
constexpr std::uint32_t kNoDevicePauseMs = 500;
// Device polling is real time: the device answers in real time whatever
// clock the protocol measures its limits on.
constexpr auto kEmptyReadPause = std::chrono::milliseconds(50);
// Longest wait of Close for the writer to send what it was given.
constexpr auto kDrainLimit = std::chrono::milliseconds(1000);

}  // namespace

UsbDriver::UsbDriver(linkproto::UsbDeviceAccess& device)
    : device_(device),
      readBuffer_(kReadBufferBytes),
      dataEvent_(platform::CreateNamedEvent(kUsbDriverDataEventName, platform::EventReset::kAuto, false).event) {}

UsbDriver::~UsbDriver() { Close(); }

int UsbDriver::Open() {
  if (IsOpen()) return 1;
  dataEvent_->Reset();
  const auto path = device_.FindCalculator();
  if (!path) {
    platform::SleepMs(kNoDevicePauseMs);
    return 0;
  }
  // Threads and a handle left by a device error go first.
  joinThreads();
  {
    std::lock_guard<platform::CriticalSection> state(stateLock_);
    if (handle_) device_.Release(handle_);
    handle_ = device_.Open(*path);
    if (!handle_) return 0;
    open_ = 1;
  }
  {
    std::lock_guard<platform::CriticalSection> receive(receiveLock_);
    queue_.clear();
    queueHead_ = 0;
    wanted_ = 0;
  }
  reader_ = std::make_unique<platform::Thread>([this](platform::Thread&) { return guarded(&UsbDriver::readerLoop); });
  writer_ = std::make_unique<platform::Thread>([this](platform::Thread&) { return guarded(&UsbDriver::writerLoop); });
  return 1;
}

void UsbDriver::drainSendBuffers() {
  // Real time: the device takes bytes at its own pace whatever clock the
  // protocol runs on.
  const auto until = std::chrono::steady_clock::now() + kDrainLimit;
  while (IsOpen() && std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard<platform::CriticalSection> send(sendLock_);
      const std::vector<std::uint8_t>& draining = sendBuffers_[1 - filling_];
      if (sendBuffers_[filling_].empty() && drained_ >= draining.size()) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int UsbDriver::Close() {
  // What the caller handed over before closing (the terminate control)
  // still reaches the device.
  drainSendBuffers();
  {
    std::lock_guard<platform::CriticalSection> state(stateLock_);
    std::lock_guard<platform::CriticalSection> receive(receiveLock_);
    std::lock_guard<platform::CriticalSection> send(sendLock_);
    open_ = 0;
    if (handle_) device_.Unplug(handle_);
  }
  writerEvent_.Set();
  joinThreads();
  std::lock_guard<platform::CriticalSection> state(stateLock_);
  std::lock_guard<platform::CriticalSection> receive(receiveLock_);
  std::lock_guard<platform::CriticalSection> send(sendLock_);
  if (handle_) device_.Release(handle_);
  handle_ = nullptr;
  queue_.clear();
  queueHead_ = 0;
  wanted_ = 0;
  sendBuffers_[0].clear();
  sendBuffers_[1].clear();
  drained_ = 0;
  writerAsleep_ = true;
  dataEvent_->Reset();
  writerEvent_.Reset();
  return 1;
}

void UsbDriver::joinThreads() {
  // Both loops end on their own once the open flag is clear and the handle
  // stopped (the writer is woken for it), so these waits are short.
  if (reader_) reader_->Wait(platform::kInfinite);
  if (writer_) writer_->Wait(platform::kInfinite);
  reader_.reset();
  writer_.reset();
}

int UsbDriver::IsOpen() { return open_.load(); }

void UsbDriver::Flush() {
  std::lock_guard<platform::CriticalSection> receive(receiveLock_);
  queue_.clear();
  queueHead_ = 0;
}

int UsbDriver::Settings() {
  linkproto::CurrentLinkHost().InfoBox("Settings", "No settings for this device");
  return 1;
}

std::uint32_t UsbDriver::guarded(std::uint32_t (UsbDriver::*loop)()) {
  try {
    return (this->*loop)();
  } catch (...) {
    // A thread that cannot go on (out of memory) closes the driver like a
    // device error, so that no caller waits for bytes that cannot come.
    deviceFailed();
    dataEvent_->Set();
    writerEvent_.Set();
    return 1;
  }
}

void UsbDriver::deviceFailed() {
  std::lock_guard<platform::CriticalSection> state(stateLock_);
  if (!open_) return;
  open_ = 0;
  if (handle_) device_.Unplug(handle_);
}

std::uint32_t UsbDriver::readerLoop() {
  for (;;) {
    void* handle;
    {
      std::lock_guard<platform::CriticalSection> state(stateLock_);
      if (!open_ || !handle_) break;
      handle = handle_;
    }
    std::uint32_t got = 0;
    const linkproto::UsbIo io = device_.Read(handle, readBuffer_.data(), kReadBufferBytes, got);
    if (io == linkproto::UsbIo::kPending) {
      std::this_thread::yield();
      continue;
    }
    if (io == linkproto::UsbIo::kFailed) {
      deviceFailed();
      // A caller waiting for bytes wakes and fails; the writer, which may be
      // asleep with nothing to send, ends too.
      dataEvent_->Set();
      writerEvent_.Set();
      break;
    }
    if (got == 0) {
      std::this_thread::sleep_for(kEmptyReadPause);
      continue;
    }
    got = std::min<std::uint32_t>(got, kReadBufferBytes);
    bool wake = false;
    {
      // The bytes go from the read buffer straight into the queue: a
      // staging copy on the way would only cost a copy per read.
      std::lock_guard<platform::CriticalSection> receive(receiveLock_);
      if (queueHead_ > 0 && queueHead_ >= queue_.size() / 2) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_));
        queueHead_ = 0;
      }
      queue_.insert(queue_.end(), readBuffer_.begin(), readBuffer_.begin() + got);
      // Only a caller that sleeps for bytes is woken, and only once it can
      // have all it asked for.
      if (wanted_ != 0 && queued() >= wanted_) {
        wanted_ = 0;
        wake = true;
      }
    }
    // Signalled once the lock is left, so that the woken caller does not
    // run straight into it. The event keeps the signal until the caller
    // waits, and the caller re-checks the queue under the lock.
    if (wake) dataEvent_->Set();
  }
  return 0;
}

std::uint32_t UsbDriver::writerLoop() {
  for (;;) {
    void* handle;
    {
      std::lock_guard<platform::CriticalSection> state(stateLock_);
      if (!open_ || !handle_) break;
      handle = handle_;
    }
    std::vector<std::uint8_t>* buffer;
    {
      std::lock_guard<platform::CriticalSection> send(sendLock_);
      std::vector<std::uint8_t>& drainingBuffer = sendBuffers_[1 - filling_];
      if (drained_ >= drainingBuffer.size()) {
        drainingBuffer.clear();
        drained_ = 0;
        filling_ = 1 - filling_;  // the filled buffer now drains
      }
      buffer = &sendBuffers_[1 - filling_];
      // From here until Write sees this the writer counts as asleep, so the
      // next Write wakes it.
      writerAsleep_ = buffer->empty();
    }
    if (buffer->empty()) {
      writerEvent_.Wait(platform::kInfinite);
      continue;
    }
    // Only this thread touches the draining buffer until it is empty again.
    while (drained_ < buffer->size()) {
      const std::uint32_t n = static_cast<std::uint32_t>(std::min(kWriteChunkBytes, buffer->size() - drained_));
      std::uint32_t written = 0;
      const linkproto::UsbIo io = device_.Write(handle, buffer->data() + drained_, n, written);
      if (io == linkproto::UsbIo::kFailed) {
        deviceFailed();
        return 0;
      }
      if (io == linkproto::UsbIo::kPending || written == 0) {
        std::this_thread::yield();
        if (!IsOpen()) return 0;
        continue;
      }
      drained_ += std::min<std::size_t>(written, n);
    }
  }
  return 0;
}

bool UsbDriver::waitForQueued(std::unique_lock<platform::CriticalSection>& lock, std::size_t need,
                              std::uint64_t deadlineMs) {
  while (queued() < need) {
    if (!IsOpen()) return false;
    // A cancelled exchange waits for nothing more than what has arrived.
    if (ExchangeCancelFlag) return false;
    wanted_ = need;
    lock.unlock();
    const std::uint64_t now = platform::CurrentClock().NowMs();
    int woke = platform::kWaitTimeout;
    if (deadlineMs == platform::kNoDeadline) {
      woke = platform::WaitAny({dataEvent_.get(), &ExchangeCancelFlag.Raised()}, platform::kInfinite);
    } else if (now < deadlineMs) {
      const std::uint64_t left = deadlineMs - now;
      woke = platform::WaitAny({dataEvent_.get(), &ExchangeCancelFlag.Raised()},
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(left, platform::kInfinite - 1)));
    }
    lock.lock();
    // The wake may be stale (left set by an earlier wait) or come from a
    // closing reader or a cancel: the loop checks the count again either way.
    if (woke < 0) return queued() >= need;
  }
  return true;
}

int UsbDriver::Peek(std::uint8_t& byte, std::uint32_t timeoutMs) {
  const std::uint64_t deadline = platform::DeadlineAfterMs(timeoutMs);
  std::unique_lock<platform::CriticalSection> lock(receiveLock_);
  if (!waitForQueued(lock, 1, deadline)) return 0;
  byte = queue_[queueHead_];
  return 1;
}

int UsbDriver::Read(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs) {
  if (!IsOpen()) return 0;
  const std::uint64_t deadline = platform::DeadlineAfterMs(timeoutMs);
  std::unique_lock<platform::CriticalSection> lock(receiveLock_);
  if (!waitForQueued(lock, count, deadline)) return 0;
  if (count) std::memcpy(buffer, queue_.data() + queueHead_, count);
  queueHead_ += count;
  if (queueHead_ == queue_.size()) {
    queue_.clear();
    queueHead_ = 0;
  }
  return 1;
}

int UsbDriver::Write(const std::uint8_t* bytes, std::size_t count) {
  if (!IsOpen()) return 0;
  bool wake;
  {
    std::lock_guard<platform::CriticalSection> send(sendLock_);
    sendBuffers_[filling_].insert(sendBuffers_[filling_].end(), bytes, bytes + count);
    // A writer that is still sending swaps this buffer in by itself when
    // done; only one that sleeps (or is about to) needs the event.
    wake = writerAsleep_;
    writerAsleep_ = false;
  }
  if (wake) writerEvent_.Set();
  return 1;
}
