#pragma once
// The calculator's end of a cable: bytes in order, interleaved (on USB) with
// the driver controls the PC sent. The protocol layers above know nothing of
// sockets or terminals; a second protocol can sit on the same links.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace calcsim {

struct LinkEvent {
  enum class Kind { kByte, kControl, kTimeout, kClosed };
  Kind kind = Kind::kTimeout;
  std::uint8_t byte = 0;               // kByte
  std::uint32_t controlCode = 0;       // kControl
  std::vector<std::uint8_t> controlInput;

  static LinkEvent Closed() { return Of(Kind::kClosed); }
  static LinkEvent Timeout() { return Of(Kind::kTimeout); }
  static LinkEvent Byte(std::uint8_t value) {
    LinkEvent event = Of(Kind::kByte);
    event.byte = value;
    return event;
  }

 private:
  static LinkEvent Of(Kind kind) {
    LinkEvent event;
    event.kind = kind;
    return event;
  }
};

class ByteLink {
 public:
  virtual ~ByteLink() = default;
  // Waits at most timeoutMs for the next byte or control. kClosed once the
  // other side is gone (or after Unplug); it stays closed.
  virtual LinkEvent Next(int timeoutMs) = 0;
  // Writes all bytes; false when the other side is gone.
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
  // Pulls the cable: the other side sees the link end.
  virtual void Unplug() = 0;
  // USB carries controls and raw blocks and has no acknowledgements.
  virtual bool IsUsb() const = 0;
};

}  // namespace calcsim
