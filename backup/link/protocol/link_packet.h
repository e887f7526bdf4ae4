#pragma once
// Link packets: their bytes as sent, built for sending, sealed (length and
// checksum filled in) and received from a byte driver, checked and
// unescaped.
//
// Layout (offsets in bytes; hex2/hex4 are upper-case hex digits):
//   typed       0 type                                          header 1
//   ACK/NAK     0 type (6/21), 1-2 sequence                     header 3
//   control     0 type 24, 1-2 sequence, 3-6 code               header 7
//   command     0 type 1, 1-2 sequence, 3-6 length L, 7-10 code, escaped
//               parameters, then the checksum as hex2           header 11
//   data block  0 type 2, 1-2 sequence, 3-6 length L, escaped data,
//               then the checksum                               header 7
// L counts the bytes between the length field and the checksum as sent; the
// checksum covers the length field and those L bytes.
//
// Data byte n of a command is packet offset 7 + n: the code is data bytes 0
// to 3, parameters start at data byte 4.
//
// Every accessor checks its offsets against the packet's bytes: a field
// beyond the end, or one that does not hold hexadecimal digits, reads as
// "no value" (-1) rather than as a number, so a damaged packet never looks
// like a valid one. No call here blocks except Receive, which waits on the
// driver for at most its time-out.
#include <cstddef>
#include <cstdint>
#include <vector>

class LinkDriver;

// Packet types.
inline constexpr std::uint8_t kLinkCommandType = 1;
inline constexpr std::uint8_t kLinkBlockType = 2;
inline constexpr std::uint8_t kLinkAckType = 6;
inline constexpr std::uint8_t kLinkNakType = 21;
inline constexpr std::uint8_t kLinkControlType = 24;
inline constexpr std::uint8_t kLinkTypedHandshake = 0x16;

class LinkPacket {
 public:
  virtual ~LinkPacket() = default;
  LinkPacket(const LinkPacket&) = delete;
  LinkPacket& operator=(const LinkPacket&) = delete;

  // Reads as many bytes as the buffer holds from the driver into it; 1 when
  // the driver delivered them within `timeoutMs`, else 0.
  virtual int Receive(LinkDriver& driver, std::uint32_t timeoutMs);
  // Marks the packet ready to send (data packets add length and checksum).
  // Sealing again changes nothing.
  virtual void Seal();
  // Leading bytes that receiving never unescapes.
  virtual std::uint16_t HeaderLength() const { return 0; }

  // Body building, before sealing.
  void AppendEscaped(const std::uint8_t* bytes, std::size_t count);
  void AppendEscapedWord(std::uint16_t value);  // low byte first
  void AppendHex2(std::uint8_t value);
  void AppendHex4(std::uint16_t value);

  // Byte 0; -1 for an empty packet.
  int Type() const;
  // hex2 at offset 1; -1 when absent or not hexadecimal.
  int Sequence() const;
  // hex4 at offset 3: the control code, or the length of a command or block.
  int HeaderWord() const;
  // hex4 at offset 7: the command code.
  int Code() const;
  int ChecksumGood() const { return checksumGood_; }
  // Number of data bytes of a received command or block (from offset 7 up
  // to the checksum).
  std::size_t DataSize() const;
  // Copies `count` bytes from packet offset 7 + offset; false, copying
  // nothing, when they are not all there. Command parameters start at
  // offset 4.
  bool CopyParameters(std::size_t offset, std::uint8_t* destination, std::size_t count) const;
  // Replaces `out` with the data of a block (offset 7 up to the checksum).
  void CopyBlockData(std::vector<std::uint8_t>& out) const;
  // Appends that data to `out`.
  void AppendBlockData(std::vector<std::uint8_t>& out) const;

  const std::vector<std::uint8_t>& Bytes() const { return buffer_; }
  std::size_t Size() const { return buffer_.size(); }
  int Sealed() const { return sealed_; }

 protected:
  LinkPacket() = default;
  int hexAt(std::size_t offset, std::size_t digits) const;

  std::vector<std::uint8_t> buffer_;
  int sealed_ = 0;
  int checksumGood_ = 0;
};

class LinkTypedPacket : public LinkPacket {
 public:
  LinkTypedPacket();  // receive form: 1 byte
  explicit LinkTypedPacket(std::uint8_t type);
  std::uint16_t HeaderLength() const override { return 1; }
};

class LinkSequencedPacket : public LinkTypedPacket {
 public:
  std::uint16_t HeaderLength() const override { return 3; }

 protected:
  LinkSequencedPacket() = default;
  LinkSequencedPacket(std::uint8_t type, std::uint8_t sequence);
};

class LinkAckPacket final : public LinkSequencedPacket {
 public:
  LinkAckPacket();  // receive form: 3 bytes
  // `sequence` is the protocol's receive counter.
  LinkAckPacket(std::uint8_t type, std::uint8_t sequence);
  std::uint16_t HeaderLength() const override { return 3; }
};

class LinkControlPacket final : public LinkSequencedPacket {
 public:
  LinkControlPacket();  // receive form: 7 bytes
  // `sequence` is the protocol's send counter.
  LinkControlPacket(std::uint16_t code, std::uint8_t sequence);
  std::uint16_t HeaderLength() const override { return 7; }
};

class LinkDataPacket : public LinkSequencedPacket {
 public:
  // Reads type, sequence and length, then the L escaped bytes and the
  // checksum; checks the checksum over the bytes as received and unescapes
  // in place whether or not it matched (the caller decides from
  // ChecksumGood). 0 when the bytes do not come within `timeoutMs` each, or
  // when the length field is not hexadecimal.
  int Receive(LinkDriver& driver, std::uint32_t timeoutMs) override;
  // Writes the length and appends the checksum, once.
  void Seal() override;
  std::uint16_t HeaderLength() const override { return 7; }

 protected:
  LinkDataPacket() = default;
  LinkDataPacket(std::uint8_t type, std::uint8_t sequence);
};

class LinkCommandPacket final : public LinkDataPacket {
 public:
  LinkCommandPacket();  // receive form: 7 bytes
  // `sequence` is the protocol's send counter; 4 bytes are kept for the
  // length, then the code follows.
  LinkCommandPacket(std::uint16_t code, std::uint8_t sequence);
  // As for any data packet; a command too short to hold its code counts as
  // damaged (ChecksumGood 0).
  int Receive(LinkDriver& driver, std::uint32_t timeoutMs) override;
  std::uint16_t HeaderLength() const override { return 11; }
};

class LinkBlockPacket final : public LinkDataPacket {
 public:
  LinkBlockPacket();  // receive form: 7 bytes
  // For sending: type 2, `sequence` (the send counter), room for the length.
  explicit LinkBlockPacket(std::uint8_t sequence);
  std::uint16_t HeaderLength() const override { return 7; }
};
