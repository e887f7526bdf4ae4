#pragma once
// TCommThread: the library's serial-port component. Properties with the
// original's rules, opening and closing with the original's errors
// (ECommsError and its messages), reads and writes for the engine, and a
// receive thread (TRecvControlThread) that reports arrivals, line errors
// and modem-line changes as messages 0x502, 0x503, 0x504 to the
// component's hidden window, which calls the assigned events on the thread
// that created the component.
//
// Port number n is the device path of the serial settings
// (platform::SerialPortPath). The engine assigns no events.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/message.h"
#include "platform/serial_port.h"

class TRecvControlThread;

class ECommsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TCommParityType { Parity_None, Parity_Odd, Parity_Even };
enum TCommStopBits { StopBits_1, StopBits_1p5, StopBits_2 };
enum TCommFlowType { RX_Hard, TX_Hard, RX_XFLOW, TX_XFLOW };
using TCommFlowSet = std::set<TCommFlowType>;
enum TCommSignal { SIG_DTR, SIG_RTS, SIG_CTS, SIG_DSR, SIG_DCD, SIG_RI };
using TCommSignalSet = std::set<TCommSignal>;

class TCommThread;
using TCommRecvEvent = std::function<void(TCommThread* sender, int bufSize)>;
using TCommErrEvent = std::function<void(TCommThread* sender, int errorState)>;
using TCommLineChangeEvent = std::function<void(TCommThread* sender, int eventKind, TCommSignalSet nowSignal)>;

// Messages of the hidden window.
constexpr uint32_t kCommMsgReceived = 0x502;
constexpr uint32_t kCommMsgError = 0x503;
constexpr uint32_t kCommMsgLineChange = 0x504;
// Line events of 0x504, as in the original mask.
constexpr int kCommEventCts = 0x08, kCommEventDsr = 0x10, kCommEventRlsd = 0x20, kCommEventRing = 0x100;
constexpr int kCommBufferBytes = 2048;

extern const char* const kCommErrorHandleInUse;
extern const char* const kCommErrorOpenFailed;
extern const char* const kCommErrorNotCharDevice;
extern const char* const kCommErrorBuffers;
extern const char* const kCommErrorThread;
extern const char* const kCommErrorRead;

class TCommThread {
 public:
  TCommThread();
  ~TCommThread();
  TCommThread(const TCommThread&) = delete;
  TCommThread& operator=(const TCommThread&) = delete;

  // Properties. Setters ignore values outside their rules; while the port
  // is open they apply the settings at once (Port excepted: unchanged).
  int Port() const { return port_; }
  void SetPort(int port);
  int PortSpeed() const { return speed_; }
  void SetPortSpeed(int bitsPerSecond);
  int WordSize() const { return wordSize_; }
  void SetWordSize(int bits);
  TCommParityType ParityType() const { return parity_; }
  void SetParityType(TCommParityType p);
  TCommStopBits StopBits() const { return stopBits_; }
  void SetStopBits(TCommStopBits s);
  const TCommFlowSet& FlowControl() const { return flow_; }
  void SetFlowControl(const TCommFlowSet& flow);
  int CommBufSize() const { return kCommBufferBytes; }
  bool IsOpen() const { return port_handle_ != nullptr; }
  platform::WindowHandle HiddenWindow() const { return window_; }

  TCommRecvEvent OnReceived;
  TCommErrEvent OnStatusError;
  TCommLineChangeEvent OnLineChange;

  // Throws ECommsError with the original's message.
  void Open();
  void Close();

  // Bytes read into buffer (0 when none wait); throws ECommsError when the
  // read fails. Needs the receive thread (0 without it).
  int Read(uint8_t* buffer, int count);
  // One byte, or false when none waits.
  bool ReadByte(uint8_t& out);
  // Waits up to timeoutMs (real time, asleep) for a byte to arrive; false at
  // once when the line is lost.
  bool WaitForData(uint32_t timeoutMs);
  // True when the port is closed or its line hung up or failed: nothing
  // more will cross it until it is opened again.
  bool Lost() const { return !port_handle_ || port_handle_->Failed(); }
  // Success at once when the port is closing or closed; false when the
  // output queue lacks room for the whole count or a write fails.
  bool Write(const uint8_t* data, int count);
  bool WriteByte(uint8_t b) { return Write(&b, 1); }
  void PurgeInput();
  void PurgeOutput();

 private:
  platform::SerialSettings settings() const;
  void apply();
  std::intptr_t windowProc(const platform::Message& m);

  int port_ = 1;
  int speed_ = 9600;
  int wordSize_ = 8;
  TCommParityType parity_ = Parity_None;
  TCommStopBits stopBits_ = StopBits_1;
  TCommFlowSet flow_ = {RX_Hard, TX_Hard};
  std::unique_ptr<platform::SerialPort> port_handle_;
  std::unique_ptr<TRecvControlThread> receiver_;
  std::atomic<bool> closing_{false};
  // A failing line reports each kind of error to the hidden window once per
  // opening, so a host that does not pump its messages gains a bounded few.
  bool readErrorPosted_ = false;
  bool writeErrorPosted_ = false;
  void postErrorOnce(bool& posted, uintptr_t flags);
  platform::WindowHandle window_ = platform::kNoWindow;
};
