#pragma once
// The byte driver under the link protocol: a receive queue that the protocol
// peeks at and reads from with time-outs, and a send path that never waits
// for the device. Drivers are made by name.
//
// One caller at a time uses a driver (the exchange lock serialises the
// protocol and the keep-alive); a driver's own threads may run beside it.
// Results are 1 for success and 0 for failure, as the protocol expects.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class LinkDriver {
 public:
  virtual ~LinkDriver() = default;

  // Opens the device; 1 when open (also when it already was).
  virtual int Open() = 0;
  // Closes the device and forgets everything queued; 1.
  virtual int Close() = 0;
  // 1 while open; 0 after Close or a device error.
  virtual int IsOpen() = 0;
  // Empties the receive queue.
  virtual void Flush() = 0;
  // Shows the device's settings; 1.
  virtual int Settings() = 0;
  // The byte at the head of the receive queue, left there; waits at most
  // `timeoutMs` for one to arrive. 0 on time-out or when the device closes.
  virtual int Peek(std::uint8_t& byte, std::uint32_t timeoutMs) = 0;
  // Takes exactly `count` bytes from the queue, waiting at most `timeoutMs`
  // for them; 0 on time-out (the queue is then left as it was) or when the
  // driver is closed.
  virtual int Read(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs) = 0;
  // Hands bytes to the device without waiting; 0 when the driver is closed.
  virtual int Write(const std::uint8_t* bytes, std::size_t count) = 0;

  // "USB" gives a new UsbDriver, "SERIAL" a new NullSerialDriver, any other
  // name nothing (names compared exactly).
  static std::unique_ptr<LinkDriver> Create(std::string_view name);
};
