#pragma once
// Conversation helpers over ScriptedPort: numbered frames from each side,
// acknowledgements on a serial line, blocks, and the image stream as the
// calculator sees it. Keeps engine test scripts at the level of the
// protocol's steps.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "updater/tests/support/scripted_peer.h"

namespace scripted {

constexpr uint8_t kAckByte = 0x06;

class CalcScript {
 public:
  CalcScript(ScriptedPort& port, bool serial) : p(port), serial_(serial) {}

  // The engine sends a packet; on a serial line the calculator acknowledges.
  CalcScript& send(uint8_t cmd, const Bytes& data, const std::string& label) {
    p.expect(frame(hostSeq_++, cmd, data), label);
    if (serial_) p.reply({kAckByte});
    return *this;
  }
  // The calculator answers with a packet; on a serial line the engine acks.
  CalcScript& answer(uint8_t cmd, const Bytes& data, const std::string& label = "answer") {
    p.reply(frame(calcSeq_++, cmd, data), label);
    if (serial_) p.expect({kAckByte}, label + " acknowledged");
    return *this;
  }
  // A block from the engine: 512-byte packets, an empty one, and the
  // calculator's acceptance.
  CalcScript& block(const Bytes& data, const std::string& label, uint32_t verdict = 1) {
    size_t off = 0;
    for (;;) {
      const size_t n = std::min<size_t>(512, data.size() - off);
      send(1, Bytes(data.begin() + long(off), data.begin() + long(off + n)), label + " @" + std::to_string(off));
      if (n == 0) break;
      off += n;
    }
    return answer(0x89, be32(verdict), label + " accepted");
  }
  // A block from the calculator: 0x81 packets of 512 bytes and an empty one.
  CalcScript& answerBlock(const Bytes& data, const std::string& label) {
    for (size_t off = 0; off < data.size(); off += 512) {
      const size_t n = std::min<size_t>(512, data.size() - off);
      answer(0x81, Bytes(data.begin() + long(off), data.begin() + long(off + n)), label + " @" + std::to_string(off));
    }
    return answer(0x81, {}, label + " end");
  }
  CalcScript& resetSequences() {
    hostSeq_ = calcSeq_ = 0;
    return *this;
  }

  CalcScript& connectUsb() {
    p.event("reset").expect(Bytes(10, 0x10), "DLE burst");
    return *this;
  }
  CalcScript& connectSerial() {
    p.expect({0x05}, "ENQ").reply(Bytes(6, 0x10), "DLE run").expect(Bytes(10, 0x10), "DLE burst");
    return *this;
  }
  CalcScript& deviceInfo(const Bytes& info) {
    send(0x82, {}, "device information request");
    return answer(0x81, info, "device information");
  }
  CalcScript& headers(const Bytes& a, const Bytes& b) {
    send(0x83, {}, "headers request");
    answer(0x81, a, "header A");
    answer(0x81, b, "header B");
    return answer(0x81, {}, "headers end");
  }
  // Mode word, loader announcement, loader block, sequence reset.
  CalcScript& prepare(uint32_t modeWord, const Bytes& loader) {
    send(0x07, be32(modeWord), "mode word");
    Bytes announce = be32(uint32_t(loader.size()));
    for (int i = 0; i < 2; ++i) {
      const Bytes a = be32(0x8C200000);
      announce.insert(announce.end(), a.begin(), a.end());
    }
    send(0x04, announce, "loader announcement");
    block(loader, "loader");
    return resetSequences();
  }

  // The image stream with frames per batch; the first batch is answered
  // with firstAnswer (checkFirst), the final sum with finalSum (or the true
  // sum). USB raw blocks land in usbBlocks.
  CalcScript& stream(const Bytes& image, size_t framesPerBatch, bool checkFirst, Bytes* usbBlocks,
                     uint32_t firstAnswer = 0) {
    const size_t frameBytes = serial_ ? 512 : 4096;
    size_t off = 0;
    bool first = true;
    while (off < image.size()) {
      for (size_t f = 0; f < framesPerBatch && off < image.size(); ++f) {
        const size_t n = std::min(frameBytes, image.size() - off);
        if (serial_) {
          send(1, Bytes(image.begin() + long(off), image.begin() + long(off + n)), "image @" + std::to_string(off));
        } else {
          p.capture(4097, usbBlocks, "raw block @" + std::to_string(off));
        }
        off += n;
      }
      if (serial_) send(1, {}, "batch end");
      if (first && checkFirst) {
        answer(0x89, be32(firstAnswer), "first batch answer");
        if (firstAnswer != 0) return *this;
      }
      first = false;
    }
    return *this;
  }
  CalcScript& verify(uint32_t sum, bool acknowledgeVerdict = true, bool equal = true) {
    p.event("reset");
    answer(0x89, be32(sum), "calculator's sum");
    if (acknowledgeVerdict) return send(0x89, be32(equal ? 0xFFFFFFFF : 0), "verdict");
    p.expect(frame(hostSeq_, 0x89, be32(equal ? 0xFFFFFFFF : 0)), "verdict, not acknowledged");
    return *this;
  }

  ScriptedPort& p;

 private:
  bool serial_;
  uint8_t hostSeq_ = 0;
  uint8_t calcSeq_ = 0;
};

inline uint32_t byteSum(const Bytes& b) {
  uint32_t s = 0;
  for (uint8_t x : b) s += x;
  return s;
}

// The 16-byte device information.
inline Bytes info(uint8_t flags, uint8_t batchBlocks) {
  Bytes b(16, 0);
  b[0] = flags;
  b[1] = batchBlocks;
  b[2] = 0x00;
  b[3] = 0x01;
  for (int i = 4; i < 16; ++i) b[i] = uint8_t(0xA0 + i);
  return b;
}

}  // namespace scripted
