#pragma once
// The calculator's side of the data-exchange link on one connection of the
// simulated USB cable: it answers the PC's call (ready, or busy), takes the
// connect request, sends its device information and takes the PC's
// handshake reply; then it serves the PC's operations one after another:
// folder, item, container and file lists, reads of items (header and data in
// calculator byte order) and storage files, and the writes of a restore
// (folders, items, containers, files), acknowledging every packet, answering
// pings and honouring the PC's cancel and close controls.
//
// Serve() blocks until the cable is gone. Every packet from the PC is
// checked (checksum, sequence, lengths, names, sizes) before use; a bad one
// is refused with NAK or answered with a status, never trusted. Every wait
// is bounded, and so is every resend. Faults are injected as the settings
// say, each once per run, within the first runs that --fault-runs allows.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/byte_link.h"
#include "sim/calc_device.h"
#include "sim/event_log.h"
#include "sim/link_packet_codec.h"
#include "sim/session_settings.h"

namespace calcsim {

class ExchangeSession {
 public:
  ExchangeSession(ByteLink& link, SharedDevice& device, const SessionSettings& settings, EventLog& log,
                  std::atomic<int>& runCounter, std::string cableName);

  void Serve();

 private:
  // How an operation goes on: kGoOn; kAbandon ends the operation and the
  // connection waits for the next one; kStop ends the connection.
  enum class Flow { kGoOn, kAbandon, kStop };
  enum class Rx { kPacket, kTimeout, kStop };
  enum class Verdict { kAccepted, kRefused, kAbandon, kStop };

  // The packets a fault acts on, counted as they arrive.
  struct Target {
    ExchangeFaultTarget where;
    std::vector<int> defaultCodes;  // commands that count when where is unset
    int seen = 0;
    bool done = false;
    bool Hits(const LinkPacket& packet);
  };

  // Cable.
  Rx Receive(LinkPacket& out, int firstByteWaitMs);
  bool Write(const std::vector<std::uint8_t>& bytes);
  void Unplug(const std::string& why);
  void DrainUntilClosed();

  // Packets.
  Verdict Admit(const LinkPacket& packet, bool deferAck = false);
  void SendAnswer(std::uint8_t type);
  Flow OnControl(const LinkPacket& packet);
  Flow SendAndAwait(const std::vector<std::uint8_t>& packet);
  Flow SendCommand(std::uint16_t code, const std::vector<std::uint8_t>& parameters = {});
  Flow SendStatus(std::uint8_t flags, std::uint8_t status);
  Flow SendControlAwaitingAck(std::uint16_t code);
  Flow ExpectCommand(LinkPacket& out, bool deferAck = false);
  Flow ExpectGoOn(const std::string& what);
  Flow SendData(const std::vector<std::uint8_t>& data);
  Flow ReceiveData(std::vector<std::uint8_t>& data, std::size_t expectedBytes, bool& overflowed);
  bool CountData(std::size_t bytes, const std::vector<std::uint8_t>* packetToCut);

  // Operations, one per command of the PC.
  void Dispatch(const LinkPacket& command);
  void AnswerCall();
  Flow SendDeviceInfo();
  void TakeHandshakeReply(const LinkPacket& command);
  Flow ListFolders(const LinkPacket& command);
  Flow ListStorage(const LinkPacket& command);
  Flow ReadItem(const LinkPacket& command);
  Flow ReadStorageFile(const LinkPacket& command);
  Flow WriteItem(const LinkPacket& command);
  Flow WriteStorageRecord(const LinkPacket& command);
  Flow CreateFolder(const LinkPacket& command);
  bool StatusFault(const LinkPacket& command, std::uint8_t& flags, std::uint8_t& status);
  void CommitPendingEmptyFile();

  void SaveContents();
  bool FaultsOn() const;
  void Say(const std::string& text);

  ByteLink& link_;
  SharedDevice& shared_;
  const SessionSettings& settings_;
  const ExchangeFaults& faults_;
  EventLog& log_;
  std::atomic<int>& runCounter_;
  std::string cableName_;

  int run_ = 0;
  LinkPacketDecoder decoder_;
  std::optional<LinkPacket> pending_;
  std::uint8_t tx_ = 0;  // sequence of the calculator's next packet
  std::uint8_t rx_ = 0;  // sequence the PC's next packet must carry
  bool connected_ = false;
  bool stopped_ = false;
  std::string endText_ = "the PC closed the cable";
  int busyLeft_ = 0;
  int naksLeft_ = 0;
  std::uint16_t nakSequence_ = 0;
  long long dataCrossed_ = 0;
  bool memoryChanged_ = false;
  bool storageChanged_ = false;
  std::optional<std::pair<std::string, std::string>> pendingEmptyFile_;
  Target generalTarget_;
  Target statusTarget_;
  Target mismatchTarget_;
};

}  // namespace calcsim
