/*
 * Builds outgoing packets and takes received ones apart, with numbers carried as hexadecimal text.
 * Commands and blocks start from a header whose length is a placeholder, gain their escaped
 * content, and then pass through one sealing step that fills in the length and appends the
 * checksum. The decoder works the other way: it counts down the bytes still due, extends that
 * count once the length field has arrived, and finally splits the stored raw bytes into fields.
 * Its state lasts between bytes, so one decoder must follow one stream in order.
 */
#include "sim/link_packet_codec.h"

namespace calcsim {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr std::size_t kSequencedHeader = 3;  // type, sequence
constexpr std::size_t kLengthHeader = 7;     // type, sequence, length (or control code)
constexpr std::size_t kCodeDigits = 4;
constexpr std::size_t kChecksumDigits = 2;

int HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The body of a command or block with its length field and checksum.
std::vector<std::uint8_t> Sealed(std::vector<std::uint8_t> packet) {
  // Counts everything behind the seven header bytes after escaping, a command's four code digits
  // included. It must fit four hex digits; a full block of 512 data bytes escapes to at most 1024.
  const std::size_t length = packet.size() - kLengthHeader;
  std::vector<std::uint8_t> field;
  AppendLinkHex4(field, static_cast<std::uint16_t>(length));
  std::copy(field.begin(), field.end(), packet.begin() + kSequencedHeader);
  // Runs after the length is filled in because the sum covers it, but not the type or sequence.
  // Command code 0x0010 without parameters gives the text 00040010, whose bytes sum to 0x185, so
  // 7B is appended.
  const std::uint8_t sum = LinkChecksum(std::span<const std::uint8_t>(packet).subspan(kSequencedHeader));
  AppendLinkHex2(packet, sum);
  return packet;
}

std::vector<std::uint8_t> DataPacketHead(std::uint8_t type, std::uint8_t sequence) {
  std::vector<std::uint8_t> packet{type};
  AppendLinkHex2(packet, sequence);
  // Holds the header at seven bytes, the size that the sealing step subtracts and overwrites
  // within.
  packet.insert(packet.end(), 4, '0');  // length, filled in when sealed
  return packet;
}

}  // namespace

void AppendLinkHex2(std::vector<std::uint8_t>& out, std::uint8_t value) {
  out.push_back(static_cast<std::uint8_t>(kDigits[value >> 4]));
  out.push_back(static_cast<std::uint8_t>(kDigits[value & 0xF]));
}

void AppendLinkHex4(std::vector<std::uint8_t>& out, std::uint16_t value) {
  AppendLinkHex2(out, static_cast<std::uint8_t>(value >> 8));
  AppendLinkHex2(out, static_cast<std::uint8_t>(value));
}

std::optional<std::uint16_t> ParseLinkHex(std::span<const std::uint8_t> digits) {
  // Four digits at most, so the value always fits 16 bits.
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (std::uint8_t c : digits) {
    const int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(value);
}

void AppendLinkEscaped(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    // 0x0A goes out as 5C 2A. Escaped control bytes land in 0x20 to 0x3F, so a second 0x5C can
    // only mean the backslash itself.
    if (b < 0x20) {
      out.push_back(kLinkEscape);
      out.push_back(static_cast<std::uint8_t>(b + 0x20));
    } else if (b == kLinkEscape) {
      out.push_back(kLinkEscape);
      out.push_back(kLinkEscape);
    } else {
      out.push_back(b);
    }
  }
}

std::optional<std::vector<std::uint8_t>> UnescapeLink(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != kLinkEscape) {
      out.push_back(bytes[i]);
      continue;
    }
    if (++i == bytes.size()) return std::nullopt;
    out.push_back(bytes[i] == kLinkEscape ? kLinkEscape : static_cast<std::uint8_t>(bytes[i] - 0x20));
  }
  return out;
}

std::uint8_t LinkChecksum(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  // Adding the result to the sum gives zero modulo 256. When the low byte is already zero, the
  // mask turns 256 into 0.
  return static_cast<std::uint8_t>((256 - (sum & 0xFF)) & 0xFF);
}

std::vector<std::uint8_t> EncodeLinkAnswer(std::uint8_t type, std::uint8_t sequence) {
  std::vector<std::uint8_t> packet{type};
  AppendLinkHex2(packet, sequence);
  return packet;
}

std::vector<std::uint8_t> EncodeLinkControl(std::uint8_t sequence, std::uint16_t code) {
  std::vector<std::uint8_t> packet{kLinkControl};
  AppendLinkHex2(packet, sequence);
  AppendLinkHex4(packet, code);
  return packet;
}

std::vector<std::uint8_t> EncodeLinkCommand(std::uint8_t sequence, std::uint16_t code,
                                            std::span<const std::uint8_t> parameters,
                                            std::span<const std::uint8_t> plainTail) {
  std::vector<std::uint8_t> packet = DataPacketHead(kLinkCommand, sequence);
  AppendLinkHex4(packet, code);
  AppendLinkEscaped(packet, parameters);
  // Added before sealing, so the length and checksum cover the tail too.
  packet.insert(packet.end(), plainTail.begin(), plainTail.end());
  return Sealed(std::move(packet));
}

std::vector<std::uint8_t> EncodeLinkBlock(std::uint8_t sequence, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> packet = DataPacketHead(kLinkBlock, sequence);
  // Escaping at worst doubles every data byte.
  packet.reserve(kLengthHeader + 2 * data.size() + kChecksumDigits);
  AppendLinkEscaped(packet, data);
  return Sealed(std::move(packet));
}

void LinkPacketDecoder::Reset() {
  packet_ = LinkPacket{};
  needed_ = 0;
  lengthKnown_ = false;
}

LinkDecodeStep LinkPacketDecoder::Push(std::uint8_t byte) {
  // Zero means no packet is open. Clearing waits until this next byte, so a finished packet stays
  // readable through Packet() until then.
  if (needed_ == 0) {
    Reset();
    packet_.type = byte;
    packet_.raw.push_back(byte);
    switch (byte) {
      case kLinkHello:
        return LinkDecodeStep::kPacket;
      case kLinkAck:
      case kLinkNak:
        needed_ = kSequencedHeader - 1;
        return LinkDecodeStep::kNeedMore;
      case kLinkControl:
      case kLinkCommand:
      case kLinkBlock:
        needed_ = kLengthHeader - 1;
        return LinkDecodeStep::kNeedMore;
      default:
        packet_ = LinkPacket{};
        return LinkDecodeStep::kStray;
    }
  }
  packet_.raw.push_back(byte);
  if (--needed_ > 0) return LinkDecodeStep::kNeedMore;
  const bool hasBody = packet_.type == kLinkCommand || packet_.type == kLinkBlock;
  // The countdown reaches zero twice for commands and blocks: first after the header, then after
  // the body and checksum. lengthKnown_ tells the two apart.
  if (hasBody && !lengthKnown_) {
    const auto length = ParseLinkHex(std::span<const std::uint8_t>(packet_.raw).subspan(kSequencedHeader, 4));
    // A command's length covers at least its code.
    if (!length || (packet_.type == kLinkCommand && *length < kCodeDigits)) {
      // The body is not skipped, as its size is unknown; the next byte is taken as a possible
      // packet start.
      Reset();
      return LinkDecodeStep::kBadLength;
    }
    lengthKnown_ = true;
    // The two checksum digits keep this above zero even for an empty block, so InPacket() stays
    // true.
    needed_ = std::size_t{*length} + kChecksumDigits;
    return LinkDecodeStep::kNeedMore;
  }
  return Finish();
}

LinkDecodeStep LinkPacketDecoder::Finish() {
  const std::span<const std::uint8_t> raw(packet_.raw);
  // A sequence that is not hexadecimal leaves the field empty, yet the packet is still reported.
  packet_.sequence = ParseLinkHex(raw.subspan(1, 2));
  lengthKnown_ = false;
  if (packet_.type == kLinkAck || packet_.type == kLinkNak) return LinkDecodeStep::kPacket;
  packet_.word = ParseLinkHex(raw.subspan(kSequencedHeader, 4));
  if (packet_.type == kLinkControl) return LinkDecodeStep::kPacket;

  // Push has already parsed this length, so the value is present here.
  const std::size_t length = *packet_.word;
  const auto sent = ParseLinkHex(raw.subspan(kLengthHeader + length, kChecksumDigits));
  // The sum is taken over the bytes as received, still escaped, to match what the sender added up.
  const bool sumGood = sent && *sent == LinkChecksum(raw.subspan(kSequencedHeader, 4 + length));
  std::size_t bodyStart = kLengthHeader;
  if (packet_.type == kLinkCommand) {
    packet_.code = ParseLinkHex(raw.subspan(kLengthHeader, kCodeDigits));
    bodyStart += kCodeDigits;
  }
  // For a command of length 4, bodyStart is 11 and the span is empty. If unescaping fails, the
  // body stays empty and checksumGood is false.
  auto body = UnescapeLink(raw.subspan(bodyStart, kLengthHeader + length - bodyStart));
  packet_.checksumGood = sumGood && body.has_value();
  if (body) packet_.body = std::move(*body);
  return LinkDecodeStep::kPacket;
}

}  // namespace calcsim
