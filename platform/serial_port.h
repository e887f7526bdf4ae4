#pragma once
// A serial port on termios: raw 8-bit I/O with the line settings of the
// original component, queues that can be purged, the modem lines, and a
// readiness wait. Reads and writes never block; WaitReadable waits in real
// time, always asleep in poll. One thread writes and one reads at a time;
// Close from any thread wakes a waiting reader.
//
// Hang-up: once a byte has crossed the line either way, end of file, EIO or
// a hang-up from poll mean the other end is gone for good: the port fails
// (Failed), and every later call returns at once without touching the line.
// Before any byte crossed, the same signs are a pseudo-terminal whose other
// end is not open yet: reads find no data and a wait sleeps out its time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class SerialParity { kNone, kOdd, kEven };
enum class SerialStopBits { kOne, kOneAndHalf, kTwo };

struct SerialSettings {
  std::uint32_t bitsPerSecond = 9600;
  int wordBits = 8;  // 5 to 8 (4 is taken as 5)
  SerialParity parity = SerialParity::kNone;
  SerialStopBits stopBits = SerialStopBits::kOne;
  bool rtsCts = false;      // hardware flow control
  bool xonXoffIn = false;   // XON/XOFF on input
  bool xonXoffOut = false;  // XON/XOFF on output
};

// Modem lines, as bits.
inline constexpr std::uint32_t kSerialCts = 1, kSerialDsr = 2, kSerialRing = 4, kSerialDcd = 8;

// The termios speed for a rate, or false for rates the line cannot take.
bool SerialSpeedSupported(std::uint32_t bitsPerSecond);

class SerialPort {
 public:
  // Opens path for reading and writing, exclusively; it must be a character
  // device. nullptr with the reason in `error` on failure.
  static std::unique_ptr<SerialPort> Open(const std::string& path, std::string* error = nullptr);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Applies settings; false (settings unchanged) when the line refuses them.
  bool Configure(const SerialSettings& settings);

  // Up to max bytes waiting now; 0 when none; -1 on failure or after a
  // hang-up.
  long Read(std::uint8_t* buffer, std::size_t max);
  // Writes up to n bytes now; the count taken, or -1 on failure.
  long Write(const std::uint8_t* data, std::size_t n);
  // True when a byte can be read within timeoutMs (real time); false on
  // time-out, after Close, or on an error of the line (see Failed).
  bool WaitReadable(std::uint32_t timeoutMs);
  // True once the line reported an error or hang-up.
  bool Failed() const { return failed_; }
  // True once a byte crossed the line either way.
  bool Exchanged() const { return exchanged_; }

  std::size_t InputQueued() const;
  std::size_t OutputQueued() const;
  void PurgeInput();
  void PurgeOutput();
  bool SetDtr(bool on);
  // kSerialCts | kSerialDsr | ...; false when the line has no modem status.
  bool ModemLines(std::uint32_t& lines) const;

  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  SerialPort(int fd, int wakeRead, int wakeWrite);
  int fd_;
  int wakeRead_, wakeWrite_;
  // Written by the reading and writing threads, read by a watching one.
  std::atomic<bool> failed_{false};
  std::atomic<bool> exchanged_{false};
  std::atomic<bool> hungUp_{false};
  // Marks the hang-up and counts it.
  void hungUp();
  // True when poll reports the line hung up, without waiting.
  bool lineHungUp() const;
  // Sleeps in poll on the wake pipe alone for up to timeoutMs.
  void sleepOut(std::uint32_t timeoutMs);
};

// Counts over every serial port of the process, for tests that check a
// broken line is not hammered: calls to Read and WaitReadable on ports whose
// line has hung up, counted from the call that found the hang-up on.
struct SerialPortCounts {
  std::uint64_t hangUps = 0;
  std::uint64_t readsAfterHangUp = 0;
  std::uint64_t waitsAfterHangUp = 0;
  std::uint64_t writesAfterHangUp = 0;
};
SerialPortCounts SerialPortCountsNow();

}  // namespace platform
