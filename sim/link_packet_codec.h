#pragma once
// Packets of the data-exchange link as the calculator sees them: header
// numbers, lengths and checksums in upper-case hexadecimal text, parameters
// and block data escaped with a backslash. Written from the byte layout
// alone and shared with nothing on the PC side, so that a framing fault on
// one side shows up against the other instead of cancelling out.
//
// No I/O, no time: packets are built as byte vectors, and the decoder is fed
// one received byte at a time and says what that byte completed.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace calcsim {

// Type bytes.
inline constexpr std::uint8_t kLinkCommand = 1;
inline constexpr std::uint8_t kLinkBlock = 2;
inline constexpr std::uint8_t kLinkAck = 6;
inline constexpr std::uint8_t kLinkNak = 21;
inline constexpr std::uint8_t kLinkControl = 24;
// Bytes outside packets during the connect: the PC's call and the answers.
inline constexpr std::uint8_t kLinkHello = 0x16;
inline constexpr std::uint8_t kLinkReady = 0x13;
inline constexpr std::uint8_t kLinkBusy = 0x09;

inline constexpr std::uint8_t kLinkEscape = 0x5C;
// Most data bytes in one block, before escaping.
inline constexpr std::size_t kLinkBlockDataBytes = 512;

// Two or four upper-case hexadecimal digits appended to out.
void AppendLinkHex2(std::vector<std::uint8_t>& out, std::uint8_t value);
void AppendLinkHex4(std::vector<std::uint8_t>& out, std::uint16_t value);
// Reads exactly digits.size() hexadecimal digits (either case); nothing when
// any of them is not one.
std::optional<std::uint16_t> ParseLinkHex(std::span<const std::uint8_t> digits);

// Bytes below 0x20 go as a backslash and byte + 0x20, a backslash doubled.
void AppendLinkEscaped(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);
// The reverse; nothing when the bytes end in a lone backslash.
std::optional<std::vector<std::uint8_t>> UnescapeLink(std::span<const std::uint8_t> bytes);

// Two's complement of the 8-bit sum of the bytes.
std::uint8_t LinkChecksum(std::span<const std::uint8_t> bytes);

// Packets the calculator sends. Parameters and block data are given raw and
// escaped here; plainTail goes behind the parameters as it is (hex text).
std::vector<std::uint8_t> EncodeLinkAnswer(std::uint8_t type, std::uint8_t sequence);
std::vector<std::uint8_t> EncodeLinkControl(std::uint8_t sequence, std::uint16_t code);
std::vector<std::uint8_t> EncodeLinkCommand(std::uint8_t sequence, std::uint16_t code,
                                            std::span<const std::uint8_t> parameters,
                                            std::span<const std::uint8_t> plainTail = {});
std::vector<std::uint8_t> EncodeLinkBlock(std::uint8_t sequence, std::span<const std::uint8_t> data);

// A packet as received. Fields that do not apply to the type stay empty.
struct LinkPacket {
  std::uint8_t type = 0;
  std::optional<std::uint16_t> sequence;  // empty when the field is not hexadecimal
  std::optional<std::uint16_t> word;      // control code, or the length L of a command or block
  std::optional<std::uint16_t> code;      // command code
  std::vector<std::uint8_t> body;         // command parameters or block data, unescaped
  bool checksumGood = false;              // commands and blocks: the sum matched and the body unescaped cleanly
  std::vector<std::uint8_t> raw;          // every byte as received
};

enum class LinkDecodeStep {
  kNeedMore,  // the byte belongs to a packet that has not ended
  kPacket,    // a packet (or the PC's call byte as a one-byte packet) is complete: see Packet()
  kStray,     // a byte that starts no packet; it was dropped
  kBadLength, // a command or block whose length field is not hexadecimal; dropped
};

class LinkPacketDecoder {
 public:
  LinkDecodeStep Push(std::uint8_t byte);
  const LinkPacket& Packet() const { return packet_; }
  // True while a packet has begun and not ended.
  bool InPacket() const { return needed_ > 0; }
  void Reset();

 private:
  LinkDecodeStep Finish();

  LinkPacket packet_;
  std::size_t needed_ = 0;  // bytes still to come for the current packet
  bool lengthKnown_ = false;
};

}  // namespace calcsim
