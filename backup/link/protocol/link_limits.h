#pragma once
// Time-outs, pauses and bounds of the link protocol, in one place.
#include <cstddef>
#include <cstdint>

namespace linkproto {

// Waits for the calculator (milliseconds on the current clock).
inline constexpr std::uint32_t kAnswerFirstByteMs = 30000;     // answer to a sent packet
inline constexpr std::uint32_t kPacketFirstByteMs = 1000;      // ACK/NAK, command, block, control
inline constexpr std::uint32_t kAckRestMs = 3000;              // rest of an ACK or NAK
inline constexpr std::uint32_t kPacketRestMs = 180000;         // rest of a command, block, control
inline constexpr std::uint32_t kTransferFirstByteMs = 180000;  // after command 0 of a received transfer
inline constexpr std::uint32_t kHandshakeAnswerMs = 5000;      // answer to 0x16
inline constexpr std::uint32_t kHandshakeByteMs = 1000;        // reading that answer
inline constexpr std::uint32_t kBusyPauseMs = 5000;            // after a busy answer
inline constexpr std::uint32_t kDeviceInfoMs = 420000;         // device information after command 17
inline constexpr std::uint32_t kAfterHandshakeMs = 25;
inline constexpr std::uint32_t kAfterFailedKeepAliveMs = 500;
inline constexpr std::uint32_t kClosingNoticeMs = 2000;
// A packet the PC refused with NAK is sent again by the calculator; this is
// how long the PC waits for the repeat.
inline constexpr std::uint32_t kRepeatFirstByteMs = kAnswerFirstByteMs;

// Data bytes per block, before escaping.
inline constexpr std::size_t kBlockDataBytes = 512;

// A packet is sent at most this often (NAK, no answer, a stray byte or a
// control asking for it again each cost one attempt); after the last the PC
// gives the packet up with control 1.
inline constexpr int kMaxSendAttempts = 5;
// A packet from the calculator that the PC refused is awaited again at most
// this often before the receive fails.
inline constexpr int kMaxReceiveAttempts = 5;
// Answers to the handshake byte 0x16 other than ready (busy or anything
// else) are retried for at most this long from the first 0x16: a calculator
// still starting up may answer oddly for a while, and one that never gets
// ready must not keep the connect going for ever.
inline constexpr std::uint32_t kHandshakeRetryLimitMs = 180000;
// Pause before 0x16 goes out again after an answer that is neither ready
// nor busy, so that the limit above is not spent in a burst of resends.
inline constexpr std::uint32_t kOddAnswerPauseMs = 250;
// Packets or stray bytes other than the device information that the PC
// drops while it waits for it.
inline constexpr int kMaxHandshakeDrops = 32;

// Sizes the calculator announces are checked before anything is received:
// an item never exceeds the 512 KB store, a storage file never exceeds the
// storage memory (about 5.5 MB of member data), and a list of 32-byte item
// records holds at most 65535 of them.
inline constexpr std::uint32_t kMaxItemBytes = 524288;
inline constexpr std::uint32_t kMaxStorageBytes = 8u * 1024 * 1024;
inline constexpr std::uint32_t kMaxListBytes = 65535u * 32;

// The PC's handshake answer, the parameter of command 3.
inline constexpr std::uint8_t kHandshakeAnswer = 0x00;

// Command codes.
inline constexpr std::uint16_t kCmdBeginTransfer = 0;
inline constexpr std::uint16_t kCmdEndTransfer = 1;
inline constexpr std::uint16_t kCmdDeviceInfo = 2;
inline constexpr std::uint16_t kCmdHandshakeReply = 3;
inline constexpr std::uint16_t kCmdItemHeader = 5;
inline constexpr std::uint16_t kCmdReadItem = 6;
inline constexpr std::uint16_t kCmdCreateFolder = 9;
inline constexpr std::uint16_t kCmdList = 10;
inline constexpr std::uint16_t kCmdListSize = 11;
inline constexpr std::uint16_t kCmdStorageHeader = 12;
inline constexpr std::uint16_t kCmdReadStorageFile = 13;
inline constexpr std::uint16_t kCmdListStorage = 14;
inline constexpr std::uint16_t kCmdStorageListSize = 15;
inline constexpr std::uint16_t kCmdStatus = 16;
inline constexpr std::uint16_t kCmdConnect = 17;

// Control codes.
inline constexpr std::uint16_t kCtlCancel = 0;
inline constexpr std::uint16_t kCtlRefuse = 1;
inline constexpr std::uint16_t kCtlPing = 2;
inline constexpr std::uint16_t kCtlResend = 3;
inline constexpr std::uint16_t kCtlTerminate = 4;

// Handshake bytes outside packets.
inline constexpr std::uint8_t kHandshakeReady = 0x13;
inline constexpr std::uint8_t kHandshakeBusy = 0x09;

}  // namespace linkproto
