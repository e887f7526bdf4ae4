/*
 * Plays the PC's half of the data exchange over a Cable, so that a test reads as a sequence of
 * protocol steps. The builders make packets numbered with tx, and Read parses what comes back into
 * a LinkIn for the Expect methods to judge. The two counters tie it together: tx moves when an ACK
 * is read, rx when one is sent, so each packet has to be built after the previous one was
 * acknowledged. Handshake sets both to zero and comes before the transfers and backup operations.
 * The record functions at the end build item and storage records to compare with or feed to such a
 * run.
 */
#pragma once
// A scripted PC for the data-exchange link: its own packet framing, written
// apart from the simulator's codec, so that a fault in one cannot hide in
// the other. Every read is bounded; a packet that is not the one expected
// fails the test with a hex dump of what came.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sim/tests/scripted_host.h"
#include "testing/hex.h"

namespace scripted {

inline Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes Hex(unsigned value, int digits) { return testsupport::AsciiHex(value, digits); }

inline int Unhex(const Bytes& bytes, std::size_t at, int digits) { return testsupport::ParseAsciiHex(bytes, at, digits); }

// Pads with 0xFF to exactly 16 bytes: "main" becomes four letters and twelve 0xFF. A longer name
// is cut to its first 16 characters.
inline Bytes Field16(const std::string& name) {
  Bytes field = Ascii(name);
  field.resize(16, 0xFF);
  return field;
}

// What the calculator sent.
struct LinkIn {
  std::uint8_t type = 0;
  // The -1 defaults mark a field this kind of packet does not carry, as no parsed hexadecimal
  // number is negative.
  int seq = -1;
  int word = -1;  // control code, or length
  int code = -1;  // command code
  Bytes body;     // unescaped
  bool sumOk = false;
  // The bytes exactly as they came, still escaped; the offsets in Read count in these.
  Bytes raw;
};

// The cable is borrowed and must outlive this object. A test may set tx and rx itself, for
// instance to provoke a sequence error.
class ExchangePc {
 public:
  explicit ExchangePc(Cable& cable, int waitMs = 3000) : cable_(cable), waitMs_(waitMs) {}
  std::uint8_t tx = 0;  // sequence of the PC's next packet
  std::uint8_t rx = 0;  // sequence the calculator's next packet must carry

  // Packets as the PC builds them.
  static Bytes Escaped(const Bytes& raw) {
    // Control bytes are shifted up by 0x20 behind a backslash, so 0x00 travels as 5C 20 and 0x1F
    // as 5C 3F. A backslash is doubled; the shifted values end at 0x3F, so the two forms cannot be
    // confused. Bytes from 0x20 up, including 0xFF, pass unchanged.
    Bytes out;
    for (std::uint8_t b : raw) {
      if (b < 0x20) {
        out.push_back(0x5C);
        out.push_back(static_cast<std::uint8_t>(b + 0x20));
      } else if (b == 0x5C) {
        out.push_back(0x5C);
        out.push_back(0x5C);
      } else {
        out.push_back(b);
      }
    }
    return out;
  }
  static Bytes Sealed(std::uint8_t type, std::uint8_t seq, const Bytes& between) {
    Bytes packet{type};
    for (auto b : Hex(seq, 2)) packet.push_back(b);
    // The length counts the bytes as they travel, after escaping, and leaves out the sum.
    const Bytes length = Hex(static_cast<unsigned>(between.size()), 4);
    packet.insert(packet.end(), length.begin(), length.end());
    packet.insert(packet.end(), between.begin(), between.end());
    // The sum starts at index 3, past type and sequence, and covers the length digits and
    // everything behind them. For Command(17) the characters 0004 and 0011 add up to 390, which is
    // 134 modulo 256, so the check value is 122, sent as the two digits of 0x7A. The outer modulo
    // turns 256 into 0, which still fits two digits.
    unsigned sum = 0;
    for (std::size_t i = 3; i < packet.size(); ++i) sum += packet[i];
    for (auto b : Hex((256 - sum % 256) % 256, 2)) packet.push_back(b);
    return packet;
  }
  Bytes Command(unsigned code, const Bytes& parameters = {}, const Bytes& tail = {}) const {
    // Only the parameters are escaped. Code and tail go out as given, so a tail has to consist of
    // characters that need no escaping.
    Bytes between = Hex(code, 4);
    const Bytes escaped = Escaped(parameters);
    between.insert(between.end(), escaped.begin(), escaped.end());
    between.insert(between.end(), tail.begin(), tail.end());
    return Sealed(1, tx, between);
  }
  Bytes Block(const Bytes& data) const { return Sealed(2, tx, Escaped(data)); }
  Bytes Control(unsigned code) const {
    // A control packet is seven bytes long, with neither length nor sum.
    Bytes packet{24};
    for (auto b : Hex(tx, 2)) packet.push_back(b);
    for (auto b : Hex(code, 4)) packet.push_back(b);
    return packet;
  }
  void Send(const Bytes& bytes) { cable_.Send(bytes); }
  void Ack() {
    Bytes a{6};
    // The ACK names the packet just received, and only then does rx move on to the next one; after
    // 255 it wraps to 0.
    for (auto b : Hex(rx++, 2)) a.push_back(b);
    Send(a);
  }
  void Nak() {
    Bytes a{21};
    // Here rx stays, because the same packet is expected once more.
    for (auto b : Hex(rx, 2)) a.push_back(b);
    Send(a);
  }

  // The next packet or call answer from the calculator; nothing on time-out
  // or when the calculator has gone.
  std::optional<LinkIn> Read(int ms = -1) {
    // The limit holds for each byte, not for the packet, so a slow packet may take longer in total
    // than the wait.
    const int wait = ms < 0 ? waitMs_ : ms;
    const int first = cable_.ReadByte(wait);
    if (first < 0) {
      // Set anew whenever no first byte comes, so Gone() tells a hang-up from a mere time-out
      // after a failed Read. A packet that breaks off halfway leaves it as it was.
      gone_ = first == -2;
      return std::nullopt;
    }
    LinkIn in;
    in.type = static_cast<std::uint8_t>(first);
    in.raw.push_back(in.type);
    auto more = [&](std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        const int b = cable_.ReadByte(wait);
        if (b < 0) return false;
        in.raw.push_back(static_cast<std::uint8_t>(b));
      }
      return true;
    };
    switch (in.type) {
      case 6:
      case 21:
        if (!more(2)) return std::nullopt;
        in.seq = Unhex(in.raw, 1, 2);
        return in;
      case 24:
        if (!more(6)) return std::nullopt;
        in.seq = Unhex(in.raw, 1, 2);
        in.word = Unhex(in.raw, 3, 4);
        return in;
      case 1:
      case 2: {
        if (!more(6)) return std::nullopt;
        in.seq = Unhex(in.raw, 1, 2);
        in.word = Unhex(in.raw, 3, 4);
        // The sign is checked before the conversion, where a negative length would turn into a
        // huge count. The two extra bytes are the sum's digits.
        if (in.word < 0 || !more(static_cast<std::size_t>(in.word) + 2)) return std::nullopt;
        unsigned sum = 0;
        for (std::size_t i = 3; i < 7 + static_cast<std::size_t>(in.word); ++i) sum += in.raw[i];
        // Characters from index 3 on plus the transmitted value must come to a multiple of 256,
        // the counterpart of Sealed. A mismatch does not end the read; it is left to the caller,
        // who finds it in sumOk.
        in.sumOk = (sum + static_cast<unsigned>(Unhex(in.raw, 7 + static_cast<std::size_t>(in.word), 2))) % 256 == 0;
        std::size_t at = 7;
        if (in.type == 1) {
          // The four code digits at 7 to 10 stand unescaped ahead of the parameters, so the body
          // of a command begins at 11 and that of a block at 7.
          in.code = Unhex(in.raw, 7, 4);
          at = 11;
        }
        for (std::size_t i = at; i < 7 + static_cast<std::size_t>(in.word); ++i) {
          if (in.raw[i] == 0x5C) {
            ++i;
            in.body.push_back(in.raw[i] == 0x5C ? 0x5C : static_cast<std::uint8_t>(in.raw[i] - 0x20));
          } else {
            in.body.push_back(in.raw[i]);
          }
        }
        return in;
      }
      default:
        return in;  // a byte outside packets: the answer to the call
    }
  }
  bool Gone() const { return gone_; }

  // An ACK for the PC's last packet.
  bool ExpectAck() {
    const auto in = Read();
    if (!in || in->type != 6) {
      ADD_FAILURE() << "ACK expected, got " << Describe(in);
      return false;
    }
    // Only an ACK moves tx. After a NAK or silence the next packet built carries the same sequence
    // again.
    ++tx;
    return true;
  }
  bool SendAwaitAck(const Bytes& packet) {
    Send(packet);
    return ExpectAck();
  }
  // A command with this code, checked and acknowledged; its parameters.
  std::optional<Bytes> ExpectCommand(int code) {
    const auto in = Read();
    if (!in || in->type != 1 || in->code != code || !in->sumOk || in->seq != rx) {
      ADD_FAILURE() << "command " << code << " with sequence " << int(rx) << " expected, got " << Describe(in);
      return std::nullopt;
    }
    Ack();
    return in->body;
  }
  // A status answer (command 16): flags * 256 + status.
  int ExpectStatus() {
    const auto body = ExpectCommand(16);
    // -1 lies outside the 0 to 65535 a two-byte status can give, so callers can tell a missing
    // answer from any status.
    if (!body || body->size() != 2) return -1;
    return (*body)[0] << 8 | (*body)[1];
  }
  // A control packet instead of an answer.
  int ExpectControl() {
    const auto in = Read();
    if (!in || in->type != 24) {
      ADD_FAILURE() << "control expected, got " << Describe(in);
      return -1;
    }
    // Control packets are not acknowledged and leave rx alone.
    return in->word;
  }

  // The connect: call, connect request, device information, reply (the
  // handshake answer, two hexadecimal digits).
  std::optional<Bytes> Handshake(const std::string& handshakeAnswer = "00") {
    Send({0x16});
    const auto answer = Read();
    if (!answer || answer->type != 0x13) {
      ADD_FAILURE() << "ready (13) expected, got " << Describe(answer);
      return std::nullopt;
    }
    // The reset has to precede the first Command, which takes its sequence from tx. A complete
    // handshake leaves tx at 2 and rx at 1.
    tx = rx = 0;
    if (!SendAwaitAck(Command(17))) return std::nullopt;
    auto info = ExpectCommand(2);
    if (!info || !SendAwaitAck(Command(3, {}, Ascii(handshakeAnswer)))) return std::nullopt;
    return info;
  }

  // A whole data transfer from the calculator.
  std::optional<Bytes> ReceiveTransfer() {
    // Command 0 opens the transfer, blocks follow, and command 1 closes it. All share one sequence
    // count and each is acknowledged. A transfer without blocks gives empty data, not a missing
    // result.
    if (!ExpectCommand(0)) return std::nullopt;
    Bytes data;
    for (;;) {
      const auto in = Read();
      if (!in || !(in->type == 2 || (in->type == 1 && in->code == 1)) || !in->sumOk || in->seq != rx) {
        ADD_FAILURE() << "data block or command 1 expected, got " << Describe(in);
        return std::nullopt;
      }
      Ack();
      if (in->type == 1) return data;
      EXPECT_LE(in->body.size(), 512u) << "a block carries at most 512 bytes";
      data.insert(data.end(), in->body.begin(), in->body.end());
    }
  }
  bool SendTransfer(const Bytes& data) {
    if (!SendAwaitAck(Command(0))) return false;
    // 1000 bytes go out as blocks of 512 and 488. Empty data sends just the opening and closing
    // commands.
    for (std::size_t at = 0; at < data.size(); at += 512) {
      const Bytes chunk(data.begin() + static_cast<std::ptrdiff_t>(at),
                        data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + 512)));
      if (!SendAwaitAck(Block(chunk))) return false;
    }
    return SendAwaitAck(Command(1));
  }

  // Operations of a backup, each returning what the calculator sent.
  std::optional<Bytes> List(const std::string& folder) {
    if (!SendAwaitAck(Command(10, folder.empty() ? Bytes(16, 0xFF) : Field16(folder)))) return std::nullopt;
    const auto size = ExpectCommand(11);
    if (!size || size->size() != 4) return std::nullopt;
    auto data = ReceiveTransfer();
    if (data) {
      // The size announced beforehand is compared without stopping, so the data still reaches the
      // caller.
      EXPECT_EQ(data->size(), FromBe32(*size)) << "list size announced";
    }
    return data;
  }
  std::optional<Bytes> ListStorage(const std::string& container) {
    // The name follows a one-byte count and so may have at most 255 characters. The count is
    // escaped like any parameter: 9 travels as 5C 29.
    Bytes request{static_cast<std::uint8_t>(container.size())};
    for (char c : container) request.push_back(static_cast<std::uint8_t>(c));
    if (!SendAwaitAck(Command(14, request))) return std::nullopt;
    const auto size = ExpectCommand(15);
    if (!size || size->size() != 4) return std::nullopt;
    auto data = ReceiveTransfer();
    if (data) {
      EXPECT_EQ(data->size(), FromBe32(*size)) << "storage list size announced";
    }
    return data;
  }
  // The item header and the data behind it.
  std::optional<Bytes> ReadItem(const std::string& folder, const std::string& item) {
    Bytes names = Field16(folder);
    const Bytes itemField = Field16(item);
    names.insert(names.end(), itemField.begin(), itemField.end());
    if (!SendAwaitAck(Command(6, names, Ascii("46")))) return std::nullopt;
    // Status goes both ways: the calculator must report 0 before the PC answers with its own zero
    // status, which brings the header. A second zero status starts the data.
    if (ExpectStatus() != 0) return std::nullopt;
    if (!SendAwaitAck(Command(16, {0, 0}))) return std::nullopt;
    auto header = ExpectCommand(5);
    // 49 is the header ItemRecord builds: two names of 16, a size of 4, three single bytes and ten
    // 0xFF.
    if (!header || header->size() != 49) return std::nullopt;
    if (!SendAwaitAck(Command(16, {0, 0}))) return std::nullopt;
    const auto data = ReceiveTransfer();
    if (!data) return std::nullopt;
    header->insert(header->end(), data->begin(), data->end());
    return header;
  }
  std::optional<Bytes> ReadFile(const std::string& path) {
    Bytes request{static_cast<std::uint8_t>(path.size())};
    for (char c : path) request.push_back(static_cast<std::uint8_t>(c));
    if (!SendAwaitAck(Command(13, request))) return std::nullopt;
    if (ExpectStatus() != 0) return std::nullopt;
    if (!SendAwaitAck(Command(16, {0, 0}))) return std::nullopt;
    // Unlike an item's header, this one is accepted at whatever length it comes.
    auto header = ExpectCommand(12);
    if (!header) return std::nullopt;
    if (!SendAwaitAck(Command(16, {0, 0}))) return std::nullopt;
    const auto data = ReceiveTransfer();
    if (!data) return std::nullopt;
    header->insert(header->end(), data->begin(), data->end());
    return header;
  }

  static std::string Describe(const std::optional<LinkIn>& in) {
    if (!in) return "nothing";
    // An ACK, a NAK or a single byte has no sum and is therefore printed as "sum bad" with code
    // -1.
    return "type " + std::to_string(in->type) + " sequence " + std::to_string(in->seq) + " code " +
           std::to_string(in->code) + " sum " + (in->sumOk ? "good" : "bad") + ": " + HexDump(in->raw);
  }

 private:
  Cable& cable_;
  int waitMs_;
  bool gone_ = false;
};

// An item record: header (names, big-endian size, type, lock mark, 'Q',
// ten 0xFF) and data.
inline Bytes ItemRecord(const std::string& folder, const std::string& item, std::uint8_t type, char lock,
                        const Bytes& data) {
  // The size stands at offset 32 and counts the data alone, so five data bytes make a record of 54
  // bytes.
  Bytes record = Field16(folder);
  const Bytes itemField = Field16(item);
  record.insert(record.end(), itemField.begin(), itemField.end());
  const Bytes size = Be32(static_cast<std::uint32_t>(data.size()));
  record.insert(record.end(), size.begin(), size.end());
  record.push_back(type);
  record.push_back(static_cast<std::uint8_t>(lock));
  record.push_back('Q');
  record.insert(record.end(), 10, 0xFF);
  record.insert(record.end(), data.begin(), data.end());
  return record;
}

// A storage record: header (big-endian size, kind, 'N', 'F' or 'N', name
// length), name and data.
inline Bytes StorageRecord(char kind, const std::string& name, const Bytes& data) {
  // The size leaves out the name, which has its own one-byte count at offset 7. Three data bytes
  // under an eight-letter name give 8 + 8 + 3 = 19 bytes.
  Bytes record = Be32(static_cast<std::uint32_t>(data.size()));
  record.push_back(static_cast<std::uint8_t>(kind));
  record.push_back('N');
  record.push_back(kind == 'D' ? 'N' : 'F');
  record.push_back(static_cast<std::uint8_t>(name.size()));
  for (char c : name) record.push_back(static_cast<std::uint8_t>(c));
  record.insert(record.end(), data.begin(), data.end());
  return record;
}

}  // namespace scripted
