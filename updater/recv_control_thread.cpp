/*
 * Polls a serial port from a worker thread and turns what changed since the last look into
 * messages posted to a window. The constructor starts body(), which loops until a stop is
 * requested; the destructor requests it and waits for the loop to end. The last queue length, line
 * state and failure flag are locals of body(), so no lock is needed for them.
 */
#include "updater/recv_control_thread.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "updater/comm_thread.h"

namespace {
// The port is looked at this often (real time); arrivals are reported once
// per change of the input queue.
constexpr int kWatchEveryMs = 10;
}  // namespace

TRecvControlThread::TRecvControlThread(platform::SerialPort& port, platform::WindowHandle window)
    : port_(port), window_(window) {
  // Created suspended because body() uses thread_, which must be assigned before the loop first
  // runs.
  thread_ = std::make_unique<platform::Thread>([this](platform::Thread&) { return body(); },
                                               platform::ThreadStart::kSuspended);
  thread_->Resume();
}

TRecvControlThread::~TRecvControlThread() {
  Terminate();
  thread_->Wait(platform::kInfinite);
}

void TRecvControlThread::Terminate() { thread_->RequestStop(); }

uint32_t TRecvControlThread::body() {
  auto post = [&](uint32_t code, uintptr_t first) {
    if (window_ != platform::kNoWindow) platform::PostToWindow(window_, code, first, 0);
  };
  size_t lastQueued = 0;
  uint32_t lastLines = 0;
  // Without this first reading there is no baseline, and line changes go unreported for the
  // thread's whole life.
  const bool haveLines = port_.ModemLines(lastLines);
  bool reportedFailure = false;
  while (!thread_->StopRequested()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWatchEveryMs));
    if (thread_->StopRequested()) break;
    const size_t queued = port_.InputQueued();
    // Growth alone counts: 10 queued bytes read down to 0 post nothing, 4 new ones after that do.
    if (queued > lastQueued) post(kCommMsgReceived, 0);
    lastQueued = queued;
    if (port_.Failed() && !reportedFailure) {
      post(kCommMsgError, 0x1B);
      reportedFailure = true;
    }
    uint32_t lines = 0;
    if (haveLines && port_.ModemLines(lines) && lines != lastLines) {
      const uint32_t changed = lines ^ lastLines;
      int mask = 0;
      if (changed & platform::kSerialCts) mask |= kCommEventCts;
      if (changed & platform::kSerialDsr) mask |= kCommEventDsr;
      if (changed & platform::kSerialDcd) mask |= kCommEventRlsd;
      if (changed & platform::kSerialRing) mask |= kCommEventRing;
      post(kCommMsgLineChange, static_cast<uintptr_t>(mask));
      lastLines = lines;
    }
  }
  return 0;
}
