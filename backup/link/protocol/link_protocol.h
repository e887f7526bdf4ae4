#pragma once
// The calculator endpoint: the link protocol the PC speaks with the
// calculator over its byte driver. Packet exchange with acknowledgement,
// retries and time-outs; control packets; the connect handshake with the
// calculator's device information; the keep-alive ping; block transfers;
// and every exchange operation with its commands, answers, progress texts
// and messages.
//
// Retries are bounded: a packet is sent at most kMaxSendAttempts times
// whatever answers it (NAK, silence with an answered ping, stray bytes,
// controls asking for it again); a byte that starts no packet expected at
// that point is taken off the queue; the handshake's busy and odd answers
// and the packets dropped while waiting for the device information are
// counted. A packet the PC answers with NAK is never handed up: the PC waits
// for the calculator to send it again. Sizes, counts and names from the
// calculator are checked against the bytes actually received before they
// are used; a record that does not fit ends the operation with 0.
//
// Threads: operations run on one thread at a time (the exchange lock of the
// calculator client serialises them against the keep-alive); this class
// takes no lock of its own. Waits are measured on the current clock. The
// sequence counters and device information are module state (link_state.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/link/protocol/link_connection.h"
#include "backup/link/protocol/link_driver.h"
#include "backup/link/protocol/link_host.h"
#include "backup/link/protocol/link_packet.h"

class CalculatorConnection : public LinkConnection {
 public:
  // A "USB" driver and the current link host.
  CalculatorConnection();
  CalculatorConnection(std::unique_ptr<LinkDriver> driver, linkproto::LinkHost& host);
  ~CalculatorConnection() override;
  CalculatorConnection(const CalculatorConnection&) = delete;
  CalculatorConnection& operator=(const CalculatorConnection&) = delete;

  // Slots of the endpoint interface.
  int IsOpen() override;
  int Open() override;
  int Close() override;
  int KeepAlive() override;
  int List(TransferRecord& record) override;
  int ReadItem(TransferRecord& record) override;
  int WriteItem(TransferRecord& record) override;
  int CreateFolder(TransferRecord& record) override;
  int DeleteFolder(TransferRecord&) override { return 0; }
  int DeleteItem(TransferRecord&) override { return 0; }
  int ListStorage(TransferRecord& record) override;
  int ReadStorageFile(TransferRecord& record) override;
  int WriteStorageFile(TransferRecord& record) override;
  int CreateContainer(TransferRecord& record) override;
  int DeleteContainer(TransferRecord&) override { return 0; }
  int DeleteStorageFile(TransferRecord&) override { return 0; }
  void EndBatch() override {}
  bool ClosedAfterRefusal() const override { return closedAfterRefusal_; }
  // The handshake; its record's dialog shows the connect progress.
  int Connect(TransferRecord& record);

  // Protocol primitives (1 success, 0 failure unless stated).
  int LinkSendPacket(LinkPacket& packet);
  int LinkSendTyped(std::uint8_t type);
  int LinkWaitForByte(std::uint32_t timeoutMs);
  std::unique_ptr<LinkAckPacket> LinkReceiveAck();
  std::unique_ptr<LinkControlPacket> LinkReceiveControl();
  // A command or block from the calculator, acknowledged; a packet the PC
  // had to refuse (bad checksum or sequence) is answered with NAK, dropped
  // and awaited again, so what comes back is always one the PC accepted.
  std::unique_ptr<LinkCommandPacket> LinkReceiveCommand();
  std::unique_ptr<LinkBlockPacket> LinkReceiveBlock();
  int LinkAnswerPacket(const LinkPacket* packet);
  int LinkSendAnswer(std::uint8_t type);
  int LinkSendControl(std::uint16_t code);
  // 1 means go on (also for no packet).
  int LinkHandleControl(const LinkControlPacket* packet);
  int LinkSendAndWait(LinkPacket& packet);
  int LinkSendCommand(std::uint16_t code);
  int LinkSendData(linkproto::LinkProgress* dialog, const std::vector<std::uint8_t>& data);
  // Appends the data of a received transfer to `data`; fails as soon as
  // more than `limitBytes` would arrive.
  int LinkReceiveData(linkproto::LinkProgress* dialog, std::vector<std::uint8_t>& data,
                      std::size_t limitBytes = SIZE_MAX);

  int Connected() const { return connected_; }
  LinkDriver* Driver() { return driver_.get(); }

 private:
  // How an operation ended, for the rule that sends control 0 after it.
  struct Outcome {
    int result = 0;
    bool sentCancel = false;   // the operation sent control 0 itself
    bool passedOver = false;   // a write passed the item over after the status answer
  };
  // Runs an operation inside a progress scope on the record's dialog: fails
  // at once when not connected, applies the cancel rule after it.
  int runOperation(TransferRecord& record, const std::function<Outcome()>& body);
  void applyCancelRule(const Outcome& outcome);

  template <class Packet>
  std::unique_ptr<Packet> receiveAccepted(std::uint8_t type);
  // Takes one byte off the queue: a byte that starts nothing expected.
  void dropStrayByte();
  linkproto::LinkHost& host();
  // Awaits the ACK of a control packet; raises the send counter.
  int awaitAck();
  // Sends a command with the given parameter bytes escaped.
  int sendCommandWith(std::uint16_t code, const std::uint8_t* params, std::size_t count);
  int sendStatus(std::uint16_t word);
  void closeDriver();
  // The calculator refused a write with a memory status: control 0, the
  // memory box, and the PC closes the link itself.
  Outcome closeAfterMemoryRefusal(TransferRecord& record, int status);
  Outcome sendStorageRecord(TransferRecord& record, std::vector<std::uint8_t>& bytes);
  // The status answer (command 16) to a write; nothing when it says go on.
  std::optional<Outcome> statusAnswer(TransferRecord& record, const LinkCommandPacket& answer, bool item);

  int connected_ = 0;
  bool closedAfterRefusal_ = false;
  std::unique_ptr<LinkDriver> driver_;
  linkproto::LinkHost* host_;  // none: the current link host
};
