#pragma once
// The USB byte driver of the data-exchange link. It opens the calculator's
// device and keeps two threads against it: the reader moves device reads
// (up to 4096 bytes each) into the receive queue, the writer sends what
// Write left in the send buffers, in pieces of at most 1024 bytes. The
// protocol's caller peeks and reads the queue with time-outs measured on
// the current clock and never waits for the device when writing.
//
// Locks: the state lock guards the open flag and the handle, the receive
// lock the queue and the wanted count, the send lock the two send buffers.
// Where several are held the order is state, receive, send. Callers wait
// without a lock on the auto-reset data event ("VQX.Driver.WaitLock");
// because that event can be left set by an earlier wait that gave up, every
// wake-up re-checks the queue and waits on for the rest of the time-out.
//
// A device error seen by either thread closes the driver; the reader's
// error also wakes a waiting caller, which then fails. The handle is only
// stopped then; it is freed by Close, Open or the destructor once both
// threads have ended, so no thread ever uses a freed handle.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "backup/link/protocol/link_driver.h"
#include "backup/link/protocol/usb_device_access.h"
#include "platform/critical_section.h"
#include "platform/event.h"
#include "platform/thread.h"

inline constexpr char kUsbDriverDataEventName[] = "VQX.Driver.WaitLock";

class UsbDriver final : public LinkDriver {
 public:
  // Reaches the device through `device` (the outside USB library's
  // procedures by default).
  explicit UsbDriver(linkproto::UsbDeviceAccess& device = linkproto::UsbwalkDeviceAccess());
  ~UsbDriver() override;
  UsbDriver(const UsbDriver&) = delete;
  UsbDriver& operator=(const UsbDriver&) = delete;

  // 1 when already open. Finds calculator 0 (none: pauses 500 ms and
  // returns 0), opens its path and starts both threads.
  int Open() override;
  // Lets the writer send what Write was given (at most 1 s), then stops the
  // handle, ends both threads, frees the handle and empties the queue and
  // the send buffers. 1.
  int Close() override;
  int IsOpen() override;
  void Flush() override;
  // The "No settings for this device" information box; 1.
  int Settings() override;
  int Peek(std::uint8_t& byte, std::uint32_t timeoutMs) override;
  int Read(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs) override;
  int Write(const std::uint8_t* bytes, std::size_t count) override;

 private:
  // Runs a thread loop; an exception ends it as a device error.
  std::uint32_t guarded(std::uint32_t (UsbDriver::*loop)());
  std::uint32_t readerLoop();
  std::uint32_t writerLoop();
  // Under the state lock: clears the open flag and stops the handle.
  void deviceFailed();
  // Waits until `need` bytes are queued; the receive lock is held on entry
  // and on return. False on time-out or when the driver closed.
  bool waitForQueued(std::unique_lock<platform::CriticalSection>& lock, std::size_t need, std::uint64_t deadlineMs);
  std::size_t queued() const { return queue_.size() - queueHead_; }
  void joinThreads();
  void drainSendBuffers();

  linkproto::UsbDeviceAccess& device_;

  platform::CriticalSection stateLock_;
  // Written under the state lock; read without it where a caller holds the
  // receive lock (which must never wait for the state lock).
  std::atomic<int> open_{0};
  void* handle_ = nullptr;

  platform::CriticalSection receiveLock_;
  std::vector<std::uint8_t> readBuffer_;
  std::vector<std::uint8_t> queue_;  // bytes from queueHead_ on are queued
  std::size_t queueHead_ = 0;
  std::size_t wanted_ = 0;
  std::shared_ptr<platform::Event> dataEvent_;

  platform::CriticalSection sendLock_;
  std::vector<std::uint8_t> sendBuffers_[2];
  int filling_ = 0;        // index of the buffer Write appends to
  std::atomic<std::size_t> drained_{0};  // bytes of the draining buffer already written
  // Set by the writer when it found nothing to send; Write signals the
  // writer event only then, so a busy writer is not woken for every packet.
  bool writerAsleep_ = true;
  platform::Event writerEvent_{platform::EventReset::kAuto};

  std::unique_ptr<platform::Thread> reader_;
  std::unique_ptr<platform::Thread> writer_;
};
