#pragma once
// Builds the rows of a LinkScript turn by turn, keeping both sides'
// sequence numbers: `pc` is the PC's send counter (its commands, blocks and
// controls, raised when acknowledged), `calc` the calculator's (the PC's
// receive counter). The calculator acknowledges with the PC's sequence.
#include <string>

#include "backup/link/protocol/tests/support/link_script.h"
#include "backup/link/protocol/tests/support/peer_frames.h"

namespace linkproto::testing {

class Conversation {
 public:
  explicit Conversation(LinkScript& script) : script_(script) {}

  std::uint8_t pc = 0;
  std::uint8_t calc = 0;

  // The PC sends a command; the calculator acknowledges it.
  void PcCommand(unsigned code, const Bytes& params = {}, const Bytes& hexTail = {}, std::int64_t atMs = -1) {
    script_.Expect(peer::Command(pc, code, params, hexTail), "PC command " + std::to_string(code), atMs);
    script_.Reply(peer::Ack(pc));
    ++pc;
  }
  // The PC sends a command that the calculator leaves unanswered.
  void PcCommandUnanswered(unsigned code, const Bytes& params = {}, const Bytes& hexTail = {}, std::int64_t atMs = -1) {
    script_.Expect(peer::Command(pc, code, params, hexTail), "PC command " + std::to_string(code), atMs);
  }
  void PcBlock(const Bytes& data) {
    script_.Expect(peer::Block(pc, data), "PC block of " + std::to_string(data.size()));
    script_.Reply(peer::Ack(pc));
    ++pc;
  }
  // The PC sends a control; `acked`: the calculator acknowledges it.
  void PcControl(unsigned code, bool acked, std::int64_t atMs = -1) {
    script_.Expect(peer::Control(pc, code), "PC control " + std::to_string(code), atMs);
    if (acked) {
      script_.Reply(peer::Ack(pc));
      ++pc;
    }
  }
  // The calculator sends a command; the PC acknowledges it.
  void CalcCommand(unsigned code, const Bytes& params = {}) {
    script_.Reply(peer::Command(calc, code, params));
    script_.Expect(peer::Ack(calc), "PC ACK of calculator command " + std::to_string(code));
    ++calc;
  }
  void CalcBlock(const Bytes& data) {
    script_.Reply(peer::Block(calc, data));
    script_.Expect(peer::Ack(calc), "PC ACK of a calculator block");
    ++calc;
  }
  // The calculator's status answer (flags, status).
  void CalcStatus(std::uint8_t flags, std::uint8_t status) { CalcCommand(16, {flags, status}); }
  // The PC's status answer: one escaped 16-bit word, low byte first.
  void PcStatus(std::uint16_t word) {
    PcCommand(16, {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
  }

  void PcTransfer(const Bytes& data, std::size_t blockBytes = 512) {
    PcCommand(0);
    for (std::size_t at = 0; at < data.size(); at += blockBytes)
      PcBlock(Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + blockBytes))));
    PcCommand(1);
  }
  void CalcTransfer(const Bytes& data, std::size_t blockBytes = 512) {
    CalcCommand(0);
    for (std::size_t at = 0; at < data.size(); at += blockBytes)
      CalcBlock(Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + blockBytes))));
    CalcCommand(1);
  }

  // The device information parameters: info 1, seven bytes and the info
  // byte, then the OS version text.
  static Bytes DeviceInfo(const std::string& info1 = "ZX-9000\x01", std::uint8_t infoByte = 0x42,
                          const std::string& osVersion = "0200 000") {
    Bytes params = peer::Text(info1);
    params.resize(8, 0);
    for (int i = 0; i < 7; ++i) params.push_back(static_cast<std::uint8_t>(0xA0 + i));
    params.push_back(infoByte);
    Bytes os = peer::Text(osVersion);
    os.resize(8, ' ');
    peer::Append(params, os);
    return params;
  }

  // A whole handshake: 0x16 answered ready, command 17, the device
  // information, the PC's reply with the handshake answer 00.
  void Handshake(const Bytes& deviceInfo = DeviceInfo()) {
    pc = 0;
    calc = 0;
    script_.Expect({0x16}, "handshake byte");
    script_.Reply({0x13});
    PcCommand(17);
    CalcCommand(2, deviceInfo);
    PcCommand(3, {}, peer::Text("00"));
  }

  LinkScript& script() { return script_; }

 private:
  LinkScript& script_;
};

}  // namespace linkproto::testing
