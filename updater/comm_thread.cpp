/*
 * Keeps the serial settings, opens and closes the port with them, and moves bytes for the caller.
 * Open configures the port before it starts the receive thread, and Close ends that thread before
 * it releases the port the thread was given. Reads and writes go straight to the port on the
 * caller's thread. Line reports take another path: they are posted to a hidden window, where
 * windowProc turns them into the assigned events.
 */
#include "updater/comm_thread.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/device_settings.h"
#include "platform/window.h"
#include "updater/recv_control_thread.h"

const char* const kCommErrorHandleInUse = "すでにハンドルは使用されています";
const char* const kCommErrorOpenFailed = "COMポートをオープンできませんでした";
const char* const kCommErrorNotCharDevice = "通信用ポートのハンドルではありません";
const char* const kCommErrorBuffers = "通信用ポートのバッファを準備できません";
const char* const kCommErrorThread = "受信スレッドを生成できませんでした.";
const char* const kCommErrorRead = "受信でエラーが発生しました";

namespace {
constexpr int kAllowedSpeeds[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr uint32_t kWriteLimitMs = 15000;
}  // namespace

TCommThread::TCommThread() {
  // The handler captures this, so the window has to be removed before the component is gone.
  window_ = platform::OpenWindow([this](const platform::Message& m) { return windowProc(m); });
}

TCommThread::~TCommThread() {
  // Closing first ends the receive thread while the window it was given still exists.
  Close();
  if (window_ != platform::kNoWindow && platform::OwnsWindow(window_)) platform::RemoveWindow(window_);
}

void TCommThread::SetPort(int port) {
  if (port > 0 && !IsOpen()) port_ = port;
}

void TCommThread::SetPortSpeed(int bps) {
  // A speed outside the list, such as 31250, leaves the old one in force.
  for (int allowed : kAllowedSpeeds)
    if (bps == allowed) {
      speed_ = bps;
      apply();
      return;
    }
}

void TCommThread::SetWordSize(int bits) {
  if (bits >= 4 && bits <= 8) {
    wordSize_ = bits;
    apply();
  }
}

void TCommThread::SetParityType(TCommParityType p) {
  parity_ = p;
  apply();
}

void TCommThread::SetStopBits(TCommStopBits s) {
  stopBits_ = s;
  apply();
}

void TCommThread::SetFlowControl(const TCommFlowSet& flow) {
  flow_ = flow;
  apply();
}

platform::SerialSettings TCommThread::settings() const {
  platform::SerialSettings s;
  s.bitsPerSecond = static_cast<uint32_t>(speed_);
  s.wordBits = wordSize_;
  s.parity = parity_ == Parity_Odd ? platform::SerialParity::kOdd
             : parity_ == Parity_Even ? platform::SerialParity::kEven
                                      : platform::SerialParity::kNone;
  s.stopBits = stopBits_ == StopBits_1 ? platform::SerialStopBits::kOne
               : stopBits_ == StopBits_1p5 ? platform::SerialStopBits::kOneAndHalf
                                           : platform::SerialStopBits::kTwo;
  // One setting covers both directions of hardware flow control, so RX_Hard or TX_Hard alone turns
  // it on. XON/XOFF is set per direction.
  s.rtsCts = flow_.count(RX_Hard) || flow_.count(TX_Hard);
  s.xonXoffIn = flow_.count(RX_XFLOW) > 0;
  s.xonXoffOut = flow_.count(TX_XFLOW) > 0;
  return s;
}

void TCommThread::apply() {
  // While the port is closed the value is only stored; Open applies it later.
  if (port_handle_) port_handle_->Configure(settings());
}

void TCommThread::Open() {
  if (port_handle_) throw ECommsError(kCommErrorHandleInUse);
  std::string error;
  const std::string path = platform::SerialPortPath(port_);
  auto port = platform::SerialPort::Open(path, &error);
  if (!port) {
    throw ECommsError(error.find("not a serial device") != std::string::npos ? kCommErrorNotCharDevice
                                                                             : kCommErrorOpenFailed);
  }
  // The port is still a local here, so a throw releases it and IsOpen stays false.
  if (!port->Configure(settings())) throw ECommsError(kCommErrorBuffers);
  // Leftover bytes are dropped before the receive thread starts, so it does not report data from
  // before this opening.
  port->PurgeInput();
  port->PurgeOutput();
  port->SetDtr(true);
  port_handle_ = std::move(port);
  closing_ = false;
  // Cleared so that this opening can report its first read error and first write error again.
  readErrorPosted_ = writeErrorPosted_ = false;
  try {
    receiver_ = std::make_unique<TRecvControlThread>(*port_handle_, window_);
  } catch (...) {
    // Without its thread the port is given up again, so a failed Open leaves the component closed
    // and Open can be retried.
    port_handle_.reset();
    throw ECommsError(kCommErrorThread);
  }
}

void TCommThread::Close() {
  if (!port_handle_) return;
  platform::SerialSettings off = settings();
  // Flow control is switched off for the shutdown, since output waiting for the other side's
  // permission could hold it up.
  off.rtsCts = off.xonXoffIn = off.xonXoffOut = false;
  port_handle_->Configure(off);
  // Set before the thread is stopped, so a Write in progress sees it at its next turn and gives
  // up.
  closing_ = true;
  if (receiver_) {
    receiver_->Terminate();
    port_handle_->PurgeInput();
    receiver_.reset();
  }
  port_handle_->PurgeInput();
  port_handle_->PurgeOutput();
  port_handle_->Close();
  port_handle_.reset();
}

int TCommThread::Read(uint8_t* buffer, int count) {
  if (!port_handle_ || !receiver_ || count <= 0) return 0;
  const long n = port_handle_->Read(buffer, static_cast<size_t>(count));
  if (n < 0) {
    // A failed read is reported twice over: as a posted message for the event and as an exception
    // for the caller.
    postErrorOnce(readErrorPosted_, 0x1B);
    throw ECommsError(kCommErrorRead);
  }
  return static_cast<int>(n);
}

bool TCommThread::ReadByte(uint8_t& out) { return Read(&out, 1) == 1; }

// Lost is asked first because it also covers a missing port, which the wait would otherwise
// dereference.
bool TCommThread::WaitForData(uint32_t timeoutMs) { return !Lost() && port_handle_->WaitReadable(timeoutMs); }

void TCommThread::postErrorOnce(bool& posted, uintptr_t flags) {
  if (posted || window_ == platform::kNoWindow) return;
  posted = true;
  platform::PostToWindow(window_, kCommMsgError, flags, 0);
}

bool TCommThread::Write(const uint8_t* data, int count) {
  if (closing_ || !port_handle_) return true;
  if (count <= 0) return true;
  // The whole count must fit before anything is sent: with 2000 bytes queued, 48 still pass and 49
  // are refused. The inner minimum keeps the unsigned subtraction from wrapping when the queue
  // reports more than 2048.
  if (static_cast<size_t>(count) > kCommBufferBytes - std::min<size_t>(kCommBufferBytes, port_handle_->OutputQueued()))
    return false;
  // The 15-second limit is real time: it guards a stuck line, not a
  // protocol step.
  const auto start = std::chrono::steady_clock::now();
  int done = 0;
  while (done < count) {
    if (closing_ || !port_handle_) return false;
    const long n = port_handle_->Write(data + done, static_cast<size_t>(std::min(count - done, kCommBufferBytes)));
    if (n < 0) {
      postErrorOnce(writeErrorPosted_, static_cast<uintptr_t>(-1));
      return false;
    }
    // The port may take only part of the data; the loop sends the rest after a short sleep.
    done += static_cast<int>(n);
    if (done < count) {
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kWriteLimitMs)) {
        // Giving up closes the port, so Lost answers true from here on and the caller has to open
        // it again.
        Close();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // A close that began during the last piece still turns the result into false.
  return !closing_;
}

void TCommThread::PurgeInput() {
  if (port_handle_ && receiver_) port_handle_->PurgeInput();
}

void TCommThread::PurgeOutput() {
  if (port_handle_) port_handle_->PurgeOutput();
}

std::intptr_t TCommThread::windowProc(const platform::Message& m) {
  // Messages posted before a close may still be delivered after it; they are dropped here.
  if (!IsOpen()) return 0;
  switch (m.code) {
    case kCommMsgReceived:
      // The size is passed as 0, so a handler has to fetch the bytes with Read until none are
      // left.
      if (OnReceived) OnReceived(this, 0);
      return 0;
    case kCommMsgError:
      if (OnStatusError) OnStatusError(this, static_cast<int>(m.first));
      return 0;
    case kCommMsgLineChange: {
      if (!OnLineChange) return 0;
      TCommSignalSet now;
      uint32_t lines = 0;
      // The line states are read now, not when the change was posted, so they may be newer than
      // the event in m.first. If they cannot be read, the handler gets an empty set.
      if (port_handle_ && port_handle_->ModemLines(lines)) {
        if (lines & platform::kSerialCts) now.insert(SIG_CTS);
        if (lines & platform::kSerialDsr) now.insert(SIG_DSR);
        if (lines & platform::kSerialRing) now.insert(SIG_RI);
        if (lines & platform::kSerialDcd) now.insert(SIG_DCD);
      }
      OnLineChange(this, static_cast<int>(m.first), now);
      return 0;
    }
    default:
      return 0;
  }
}
