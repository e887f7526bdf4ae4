#pragma once
// The calculator's side of the OS update protocol on one cable: the serial
// handshake, framed packets with acknowledgement on a serial line and
// without on USB, device information and headers, the loader, the image
// stream (raw 4097-byte blocks on USB, data packets on a serial line) with
// the first-batch answer and the final byte sum, and the file-area commands.
//
// Serve() blocks until the cable is gone: on USB one connection is one run;
// on a serial line runs follow one another, each opened by the handshake.
// Whatever the PC sends is checked before use; a bad packet is refused (NAK
// on a serial line) or ignored (USB), never trusted.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/byte_link.h"
#include "sim/calc_device.h"
#include "sim/event_log.h"
#include "sim/session_settings.h"
#include "sim/update_frame_codec.h"

namespace calcsim {

class UpdateSession {
 public:
  // runCounter numbers the runs of the whole process (faults act on the
  // first ones); cableName says where the run came in, for the log.
  UpdateSession(ByteLink& link, SharedDevice& device, const SessionSettings& settings, EventLog& log,
                std::atomic<int>& runCounter, std::string cableName);

  void Serve();

 private:
  enum class Stop { kNone, kClosed, kTimeout, kCancelled, kAborted, kHandshake, kUnplugged, kProtocol };
  enum class Rx { kPacket, kQuiet, kStopped };
  struct Packet {
    std::uint8_t command = 0;
    std::vector<std::uint8_t> data;
  };

  void ServeUsb();
  void ServeSerial();
  bool Handshake();
  void Run();
  std::string CommandLoop();
  void Drain();
  LinkEvent Pull(int timeoutMs);
  enum class Reply { kAck, kNak, kTimeout, kStopped };
  Reply WaitAckNak();

  // Packets.
  Rx ReceivePacket(Packet& out, int quietMs = -1);
  bool SendPacket(std::uint8_t command, std::span<const std::uint8_t> data, bool breakSumOnce = false);
  bool SendResult(std::uint32_t value);
  bool SendBlock(std::span<const std::uint8_t> data);
  // Data packets up to the empty one; more than limit bytes marks it overflowed.
  bool ReceiveBlock(std::vector<std::uint8_t>& out, std::size_t limit, bool& overflowed);
  void CountControlByte(std::uint8_t raw);

  // Commands.
  bool AnswerDeviceInfo();
  bool AnswerHeaders();
  bool TakeLoader(const Packet& announcement, bool& accepted);
  std::string StreamImage(bool batchCheck);
  std::string StreamUsb(bool batchCheck);
  std::string StreamSerial(bool batchCheck);
  std::string FinishImage();
  bool AnswerAreaCopy(std::uint32_t index);
  bool TakeAreaTable(std::uint32_t index);
  bool TakeFileData(std::uint32_t startBlock);
  bool TakeWrittenMap(std::uint32_t usedIndex, bool& committed);
  bool ImageArrived(std::span<const std::uint8_t> bytes);
  // Counts a frame from the PC; true when the cable was pulled after it.
  bool HungUpAfterFrame();
  void HangUp(const std::string& when);

  std::string StopText() const;
  void Say(const std::string& text);
  void SaveOutput(const std::string& path, std::span<const std::uint8_t> bytes, const std::string& what);
  bool FaultsOn() const;

  ByteLink& link_;
  SharedDevice& shared_;
  CalcDevice& device_;
  const SessionSettings& settings_;
  EventLog& log_;
  std::atomic<int>& runCounter_;
  std::string cableName_;

  std::optional<LinkEvent> pending_;
  int run_ = 0;
  Stop stop_ = Stop::kNone;
  std::string stopDetail_;
  FrameDecoder decoder_;
  std::uint8_t txSequence_ = 0;
  std::uint8_t rxSequence_ = 0;
  int canRun_ = 0;
  int enqRun_ = 0;
  int naksLeft_ = 0;
  bool haveModeWord_ = false;
  std::uint32_t modeWord_ = 0;
  std::vector<std::uint8_t> image_;
  std::uint32_t imageSum_ = 0;
  int fileUnitsWritten_ = 0;
  int framesFromPc_ = 0;
};

}  // namespace calcsim
