/*
 * Builds and parses packets in a single byte vector. For sending, the chained constructors lay
 * down type, sequence and any code in offset order, parameters or data are appended, and Seal
 * completes the packet. For receiving, the default constructors size the vector instead, and that
 * size tells Receive how much to read; data packets then grow it by the length they find. The
 * accessors read the same vector, so on data packets they are meaningful only after a successful
 * Receive.
 */
#include "backup/link/protocol/link_packet.h"

#include <cstring>

#include "backup/link/protocol/link_driver.h"
#include "backup/link/protocol/link_escape.h"

namespace {

// Header bytes before the escaped body of data packets, and the checksum.
constexpr std::size_t kDataHeaderBytes = 7;
constexpr std::size_t kChecksumBytes = 2;

}  // namespace

int LinkPacket::Receive(LinkDriver& driver, std::uint32_t timeoutMs) {
  if (buffer_.empty()) return 1;
  return driver.Read(buffer_.data(), buffer_.size(), timeoutMs) ? 1 : 0;
}

void LinkPacket::Seal() { sealed_ = 1; }

void LinkPacket::AppendEscaped(const std::uint8_t* bytes, std::size_t count) {
  linkproto::AppendEscaped(buffer_, bytes, count);
}

// Splits the word before escaping, so each half is escaped by itself: 0x1234 goes in as 0x34, then
// 0x12.
void LinkPacket::AppendEscapedWord(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  AppendEscaped(bytes, 2);
}

void LinkPacket::AppendHex2(std::uint8_t value) { linkproto::AppendHex2(buffer_, value); }

void LinkPacket::AppendHex4(std::uint16_t value) { linkproto::AppendHex4(buffer_, value); }

int LinkPacket::hexAt(std::size_t offset, std::size_t digits) const {
  if (buffer_.size() < offset + digits) return -1;
  const auto value = linkproto::ParseHex(buffer_.data() + offset, digits);
  return value ? *value : -1;
}

int LinkPacket::Type() const { return buffer_.empty() ? -1 : buffer_[0]; }
int LinkPacket::Sequence() const { return hexAt(1, 2); }
int LinkPacket::HeaderWord() const { return hexAt(3, 4); }
int LinkPacket::Code() const { return hexAt(7, 4); }

std::size_t LinkPacket::DataSize() const {
  const std::size_t fixed = kDataHeaderBytes + kChecksumBytes;
  return buffer_.size() > fixed ? buffer_.size() - fixed : 0;
}

// Testing offset first keeps the subtraction from wrapping below zero. With 28 data bytes, offset
// 20 allows a count of 8 but not 9.
bool LinkPacket::CopyParameters(std::size_t offset, std::uint8_t* destination, std::size_t count) const {
  const std::size_t available = DataSize();
  if (offset > available || count > available - offset) return false;
  if (count) std::memcpy(destination, buffer_.data() + kDataHeaderBytes + offset, count);
  return true;
}

void LinkPacket::CopyBlockData(std::vector<std::uint8_t>& out) const {
  out.clear();
  AppendBlockData(out);
}

// Leaves what `out` already holds, so successive blocks can be gathered in one vector. A 521-byte
// block adds 521 - 7 - 2 = 512 bytes; one too short for header and checksum adds nothing.
void LinkPacket::AppendBlockData(std::vector<std::uint8_t>& out) const {
  const std::size_t header = HeaderLength();
  if (buffer_.size() < header + kChecksumBytes) return;
  const std::size_t n = buffer_.size() - header - kChecksumBytes;
  const auto* first = buffer_.data() + kDataHeaderBytes;
  out.insert(out.end(), first, first + n);
}

LinkTypedPacket::LinkTypedPacket() { buffer_.resize(1); }

LinkTypedPacket::LinkTypedPacket(std::uint8_t type) { buffer_.push_back(type); }

LinkSequencedPacket::LinkSequencedPacket(std::uint8_t type, std::uint8_t sequence) : LinkTypedPacket(type) {
  AppendHex2(sequence);
}

LinkAckPacket::LinkAckPacket() { buffer_.resize(3); }

LinkAckPacket::LinkAckPacket(std::uint8_t type, std::uint8_t sequence) : LinkSequencedPacket(type, sequence) {}

LinkControlPacket::LinkControlPacket() { buffer_.resize(7); }

LinkControlPacket::LinkControlPacket(std::uint16_t code, std::uint8_t sequence)
    : LinkSequencedPacket(kLinkControlType, sequence) {
  AppendHex4(code);
}

// Reserves offsets 3 to 6, so whatever is appended next starts at offset 7.
LinkDataPacket::LinkDataPacket(std::uint8_t type, std::uint8_t sequence) : LinkSequencedPacket(type, sequence) {
  buffer_.resize(kDataHeaderBytes);  // the length is written when sealed
}

void LinkDataPacket::Seal() {
  // A second pass would count the first checksum as data and append another.
  if (sealed_) return;
  sealed_ = 1;
  if (buffer_.size() < kDataHeaderBytes) buffer_.resize(kDataHeaderBytes);
  // Bodies longer than a hex4 length can say are refused by the sender
  // before sealing; the field then holds the low 16 bits.
  const std::size_t length = buffer_.size() - kDataHeaderBytes;
  linkproto::PutHex4(buffer_.data() + 3, static_cast<std::uint16_t>(length));
  // The length must already be in place, because the sum covers its four digits too. A command
  // with just its code has 11 bytes here: length 4, sum over the 8 bytes at offsets 3 to 10, 13
  // bytes once sealed.
  const std::uint8_t sum = LinkPacketChecksum(buffer_.data() + 3, length + 4);
  AppendHex2(sum);
}

int LinkDataPacket::Receive(LinkDriver& driver, std::uint32_t timeoutMs) {
  // Cleared first, so a read that fails midway can't leave the verdict of an earlier packet
  // standing.
  checksumGood_ = 0;
  buffer_.resize(kDataHeaderBytes);
  if (!driver.Read(buffer_.data(), kDataHeaderBytes, timeoutMs)) return 0;
  const int length = HeaderWord();
  if (length < 0) return 0;  // no length to go by: the rest cannot be framed
  // Four hex digits cap the length at 65535, so a damaged header can ask for at most 65544 bytes
  // in total.
  const std::size_t total = kDataHeaderBytes + static_cast<std::size_t>(length) + kChecksumBytes;
  buffer_.resize(total);
  if (!driver.Read(buffer_.data() + kDataHeaderBytes, total - kDataHeaderBytes, timeoutMs)) return 0;
  const int sent = hexAt(total - kChecksumBytes, 2);
  // Has to run before the unescaping below, which alters the bytes the sender summed.
  const std::uint8_t computed = LinkPacketChecksum(buffer_.data() + 3, static_cast<std::size_t>(length) + 4);
  checksumGood_ = sent >= 0 && sent == computed ? 1 : 0;
  const std::size_t from = HeaderLength();
  const std::size_t end = total - kChecksumBytes;
  // The header length depends on the packet class: for a command it is 11, which keeps the code
  // digits out of the unescaping. A command announcing length 2 has its end at 9, before that
  // start, and is left alone.
  if (from < end) linkproto::UnescapeInPlace(buffer_, from, end);
  return 1;
}

LinkCommandPacket::LinkCommandPacket() { buffer_.resize(kDataHeaderBytes); }

LinkCommandPacket::LinkCommandPacket(std::uint16_t code, std::uint8_t sequence)
    : LinkDataPacket(kLinkCommandType, sequence) {
  AppendHex4(code);
}

int LinkCommandPacket::Receive(LinkDriver& driver, std::uint32_t timeoutMs) {
  if (!LinkDataPacket::Receive(driver, timeoutMs)) return 0;
  // With 2 data bytes the packet is 11 long, and Code would take the checksum digits for half of
  // the code. The result stays 1 because the bytes did arrive; the damage shows in ChecksumGood
  // alone.
  if (DataSize() < 4) checksumGood_ = 0;
  return 1;
}

LinkBlockPacket::LinkBlockPacket() { buffer_.resize(kDataHeaderBytes); }

LinkBlockPacket::LinkBlockPacket(std::uint8_t sequence) : LinkDataPacket(kLinkBlockType, sequence) {}
