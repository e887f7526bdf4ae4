#pragma once
// TRecvControlThread: the serial component's receive thread. It only
// watches the port and reports to the component's hidden window: 0x502
// when bytes arrived, 0x503 with the error flags when the line failed,
// 0x504 with the event mask when a modem line changed. It never reads
// data; the engine does that itself.
#include <cstdint>
#include <memory>

#include "platform/message.h"
#include "platform/serial_port.h"

namespace platform {
class Thread;
}

class TRecvControlThread {
 public:
  // Starts watching at once; port and window outlive the thread.
  TRecvControlThread(platform::SerialPort& port, platform::WindowHandle window);
  // Asks the thread to end and waits for it.
  ~TRecvControlThread();
  TRecvControlThread(const TRecvControlThread&) = delete;
  TRecvControlThread& operator=(const TRecvControlThread&) = delete;

  void Terminate();

 private:
  uint32_t body();
  platform::SerialPort& port_;
  platform::WindowHandle window_;
  std::unique_ptr<platform::Thread> thread_;
};
