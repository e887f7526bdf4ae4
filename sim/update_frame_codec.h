#pragma once
// Byte-level framing of the update protocol as the calculator sees it:
// escaping, the 16-bit frame sum, building frames and taking apart the raw
// byte stream that the PC sends. Written from the byte descriptions alone and
// shared with nothing on the PC side, so a framing fault on one side shows up
// against the other instead of cancelling out.
//
// No I/O, no time: the decoder is fed one raw byte at a time and says what
// that byte completed.
#include <cstdint>
#include <span>
#include <vector>

namespace calcsim {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEnq = 0x05;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kDle = 0x10;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kCan = 0x18;

// Largest data part the PC puts into one frame; also the calculator's
// receive capacity for data packets.
inline constexpr std::size_t kMaxFrameData = 512;

// Bytes sent inside a frame as DLE + (byte + 0x20).
bool IsEscapedByte(std::uint8_t byte);

// Sum modulo 65536 of the sequence byte, the command byte, both length bytes
// and every data byte, all before escaping.
std::uint16_t FrameSum16(std::uint8_t sequence, std::uint8_t command,
                         std::span<const std::uint8_t> data);

// The frame as written on the line: STX, then sequence, command, length (low
// byte first), data and sum (low byte first), all escaped.
std::vector<std::uint8_t> EncodeFrame(std::uint8_t sequence, std::uint8_t command,
                                      std::span<const std::uint8_t> data);

// Same with a sum chosen by the caller, for sending a deliberately broken frame.
std::vector<std::uint8_t> EncodeFrameWithSum(std::uint8_t sequence, std::uint8_t command,
                                             std::span<const std::uint8_t> data,
                                             std::uint16_t sum);

// Length rule for frames from the PC: the data length each command must have.
bool HostCommandLengthOk(std::uint8_t command, std::size_t length);

struct DecodedFrame {
  std::uint8_t sequence = 0;
  std::uint8_t command = 0;
  std::uint16_t length = 0;          // as declared in the frame
  std::vector<std::uint8_t> data;    // every data byte, length of them
  std::uint16_t receivedSum = 0;
  std::uint16_t computedSum = 0;
  bool SumOk() const { return receivedSum == computedSum; }
};

// What one raw byte amounted to.
enum class DecodeStep {
  kNothing,   // consumed inside a frame (or a DLE pair that gives no byte)
  kOutside,   // a byte outside any frame (not STX): handshake, ACK, CAN, noise
  kControl,   // an unescaped control byte inside a frame; the frame goes on
  kBroken,    // an unescaped STX cut the frame short; a new frame has begun
  kFrame,     // a frame is complete: see Frame()
};

class FrameDecoder {
 public:
  DecodeStep Push(std::uint8_t raw);
  const DecodedFrame& Frame() const { return frame_; }
  // True between an STX and the end of its frame.
  bool InFrame() const { return state_ != State::kIdle; }
  // Drops any partial frame.
  void Reset();

 private:
  enum class State { kIdle, kSequence, kCommand, kLengthLow, kLengthHigh, kData, kSumLow, kSumHigh };
  DecodeStep TakeDataByte(std::uint8_t byte);
  void StartFrame();

  State state_ = State::kIdle;
  bool escapePending_ = false;
  std::uint16_t sum_ = 0;
  DecodedFrame frame_;
};

}  // namespace calcsim
