#pragma once
// The serial component as the engine's byte channel. A read waits at most
// the slice the link offers, asleep. A failing read of the component
// (ECommsError) or a line that hung up reads as nothing and reports the
// channel lost, which ends the run at once.
#include "updater/comm_thread.h"
#include "updater/link_port.h"

namespace kestrel {

class SerialLinkPort final : public LinkPort {
 public:
  explicit SerialLinkPort(TCommThread& comm) : comm_(comm) {}
  bool isSerial() const override { return true; }
  int write(const uint8_t* data, size_t n, bool) override {
    return comm_.Write(data, static_cast<int>(n)) ? 0 : -1;
  }
  bool readByte(uint8_t& out, uint32_t waitMs) override {
    try {
      if (comm_.ReadByte(out)) return true;
      if (comm_.Lost() || !comm_.WaitForData(waitMs)) return false;
      return comm_.ReadByte(out);
    } catch (const ECommsError&) {
      return false;
    }
  }
  bool lost() const override { return comm_.Lost(); }
  void resetLink() override {
    comm_.PurgeOutput();
    comm_.PurgeInput();
  }
  void purgeInput() override { comm_.PurgeInput(); }
  void purgeOutput() override { comm_.PurgeOutput(); }
  bool setSpeed(uint32_t bps) override {
    comm_.SetPortSpeed(static_cast<int>(bps));
    return comm_.PortSpeed() == static_cast<int>(bps);
  }
  void close() override { comm_.Close(); }

 private:
  TCommThread& comm_;
};

}  // namespace kestrel
