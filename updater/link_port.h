#pragma once
// The byte channel the update protocol runs over: the calculator's USB
// device or a serial port. The protocol above never sees which backend is
// in use except through isSerial(), since the two differ in framing rules.
#include <cstddef>
#include <cstdint>

namespace kestrel {

class LinkPort {
 public:
  virtual ~LinkPort() = default;

  virtual bool isSerial() const = 0;

  // Writes all n bytes. 0 on success, -1 on failure. The USB backend stops
  // between pieces when a run flag is set, unless ignoreFlags; the serial
  // backend fails at once when the port cannot take the whole buffer now
  // (the caller repeats).
  virtual int write(const uint8_t* data, size_t n, bool ignoreFlags) = 0;

  // One raw byte, or false. waitMs bounds how long a backend without its
  // own time limit may block for it (serial); the USB backend waits up to
  // its own 60 s limit, ending early when a run flag is set, and marks the
  // run failed when that limit passes.
  virtual bool readByte(uint8_t& out, uint32_t waitMs) = 0;

  // Drops buffered input and resets the device side: USB empties the
  // receive buffer and sends the driver's reset request with 0 then 1;
  // serial purges output then input. The caller waits 100 ms first.
  virtual void resetLink() = 0;

  virtual void purgeInput() = 0;
  virtual void purgeOutput() = 0;

  // Serial only: switches the line speed. False when it cannot.
  virtual bool setSpeed(uint32_t bitsPerSecond) = 0;

  // USB only: the driver's abort request with 0 then 1.
  virtual void sendAbortRequest() {}

  // True once the channel is gone for good: the calculator hung up or was
  // unplugged, or the device or port failed or was closed. Nothing more
  // will cross it; waiting on it is pointless.
  virtual bool lost() const = 0;

  // True once the device or port itself went away or failed (unplugged,
  // hung up), as opposed to a calculator that stopped answering in time or
  // cancelled: only then is the calculator said to be disconnected.
  virtual bool gone() const { return lost(); }

  // Releases the device or the port.
  virtual void close() = 0;
};

}  // namespace kestrel
