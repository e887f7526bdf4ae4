// The packet layer of the calculator's data-exchange side: receiving and
// checking the PC's packets, acknowledging them, awaiting the PC's answers
// with bounded resends, the PC's controls and whole data transfers. The
// operations themselves are in exchange_operations.cpp.
#include "sim/exchange_session.h"

#include <algorithm>
#include <chrono>

#include "sim/contents_file.h"
#include "sim/output_file.h"

namespace calcsim {

namespace {

// Counts the first sending too, so a packet is repeated at most four times.
constexpr int kSendAttempts = 5;

std::string Seq(std::optional<std::uint16_t> sequence) {
  return sequence ? Hex(*sequence, 2) : std::string("(unreadable)");
}

}  // namespace

// Tells whether an injected fault is due at this packet. It counts the packets that match and
// answers true once, at the nth match, so callers must ask once per packet and only when the fault
// is set.
bool ExchangeSession::Target::Hits(const LinkPacket& packet) {
  if (done) return false;
  bool matches = false;
  switch (where.kind) {
    case ExchangeFaultTarget::Kind::kUnset:
      if (packet.type == kLinkCommand && packet.code) {
        // Without a target of its own a fault takes its default codes. If it has none, any command
        // counts except 17 and 3, so that the handshake still succeeds.
        const int code = *packet.code;
        matches = defaultCodes.empty() ? code != 17 && code != 3
                                       : std::find(defaultCodes.begin(), defaultCodes.end(), code) != defaultCodes.end();
      }
      break;
    case ExchangeFaultTarget::Kind::kCommand:
      matches = packet.type == kLinkCommand && packet.code && *packet.code == where.code;
      break;
    case ExchangeFaultTarget::Kind::kBlock:
      matches = packet.type == kLinkBlock;
      break;
  }
  // A packet that does not match is not counted. With nth 2 the first match makes seen 1 and
  // returns false, the second makes it 2 and hits.
  if (!matches || ++seen < where.nth) return false;
  done = true;
  return true;
}

ExchangeSession::ExchangeSession(ByteLink& link, SharedDevice& device, const SessionSettings& settings,
                                 EventLog& log, std::atomic<int>& runCounter, std::string cableName)
    : link_(link),
      shared_(device),
      settings_(settings),
      faults_(settings.exchangeFaults),
      log_(log),
      runCounter_(runCounter),
      cableName_(std::move(cableName)) {
  generalTarget_.where = faults_.target;
  statusTarget_.where = faults_.target;
  // The header commands of item and storage writes. Folder creation, code 9, also asks for this
  // fault but is hit only when the target names it.
  statusTarget_.defaultCodes = {5, 12};
  mismatchTarget_.where = faults_.target;
  // The two read commands, whose answers carry a header that can be falsified.
  mismatchTarget_.defaultCodes = {6, 13};
}

// Runs a session from its start to the cable's end. It takes packets one by one, settles an empty
// file left waiting, hands the packet on by type, and saves what is unsaved when the loop ends.
void ExchangeSession::Serve() {
  {
    // Held for the whole exchange, waits included, so a second session on the same device starts
    // when this one has ended. Operations may therefore use shared_.contents without locking.
    std::lock_guard<std::mutex> lock(shared_.mutex);
    // Must come before the first FaultsOn and Say, which both use run_.
    run_ = ++runCounter_;
    busyLeft_ = FaultsOn() ? faults_.busyAnswers : 0;
    Say("started on " + cableName_ + " (data exchange)");
    if (FaultsOn() && settings_.faults.noAnswer) {
      Say("not answering (fault)");
      // Skips the loop but not the draining below, so the PC's bytes are still read while nothing
      // is sent.
      stopped_ = true;
      endText_ = "silent (fault)";
    }
    while (!stopped_) {
      LinkPacket packet;
      const Rx rx = Receive(packet, settings_.timings.idleWaitMs);
      if (rx == Rx::kStop) break;
      if (rx == Rx::kTimeout) {
        endText_ = "nothing from the PC for " + std::to_string(settings_.timings.idleWaitMs) + " ms";
        break;
      }
      if (pendingEmptyFile_) {
        // An empty file over an existing one is taken unless the PC passes
        // it over with control 0 right after the status answer.
        const bool passedOver = packet.type == kLinkControl && packet.word && *packet.word == 0;
        // Either way the packet itself is still served by the switch below.
        if (passedOver) {
          Say("empty file " + pendingEmptyFile_->first + "\\" + pendingEmptyFile_->second + " passed over by the PC");
          pendingEmptyFile_.reset();
        } else {
          CommitPendingEmptyFile();
        }
      }
      switch (packet.type) {
        case kLinkHello:
          // A hello does not go through Admit, as it has no place in the sequence and restarts
          // both counters.
          AnswerCall();
          break;
        case kLinkCommand:
          // The ACK is sent inside Admit, so the PC has it before the operation's first answer.
          if (Admit(packet) == Verdict::kAccepted) Dispatch(packet);
          break;
        case kLinkBlock:
          if (Admit(packet) == Verdict::kAccepted) Say("data block outside a transfer ignored");
          break;
        case kLinkControl:
          // kAbandon has no effect here, as no operation is running.
          if (OnControl(packet) == Flow::kStop) stopped_ = true;
          break;
        default:
          Say("stray " + std::string(packet.type == kLinkAck ? "ACK" : "NAK") + " ignored");
          break;
      }
    }
    // A PC that hangs up right after the status answer has not passed the file over, so it is
    // kept.
    CommitPendingEmptyFile();
    SaveContents();
    Say("ended: " + endText_);
  }
  // Outside the lock, so that a PC slow to hang up does not keep another session from starting.
  DrainUntilClosed();
}

// Delivers the next whole packet, or tells that time ran out or the session stopped.
// firstByteWaitMs limits the wait for a packet to begin; once inside one, each byte has
// packetRestWaitMs of its own.
ExchangeSession::Rx ExchangeSession::Receive(LinkPacket& out, int firstByteWaitMs) {
  // A packet that an earlier wait read but could not use comes first, before the cable is read
  // again.
  if (pending_) {
    out = std::move(*pending_);
    pending_.reset();
    return Rx::kPacket;
  }
  if (stopped_) return Rx::kStop;
  using Clock = std::chrono::steady_clock;
  // Set once per call, so stray bytes and unreadable packets do not extend the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(firstByteWaitMs);
  bool strayReported = false;
  for (;;) {
    int waitMs = settings_.timings.packetRestWaitMs;
    if (!decoder_.InPacket()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // The deadline may have passed while bytes were handled; a negative wait is raised to 0.
      waitMs = static_cast<int>(std::max<long long>(0, left));
    }
    const LinkEvent event = link_.Next(waitMs);
    switch (event.kind) {
      case LinkEvent::Kind::kClosed:
        stopped_ = true;
        return Rx::kStop;
      case LinkEvent::Kind::kTimeout:
        if (decoder_.InPacket()) {
          Say("a packet stopped half way: dropped");
          // Without the reset the first bytes of the next packet would be taken as the rest of
          // this one.
          decoder_.Reset();
          return Rx::kTimeout;
        }
        // The wait is cut to whole milliseconds, so a timeout can come slightly early; the loop
        // then goes round again until the deadline is reached.
        if (Clock::now() >= deadline) return Rx::kTimeout;
        continue;
      case LinkEvent::Kind::kControl:
        continue;  // driver controls mean nothing to this protocol
      case LinkEvent::Kind::kByte:
        break;
    }
    switch (decoder_.Push(event.byte)) {
      case LinkDecodeStep::kPacket:
        out = decoder_.Packet();
        return Rx::kPacket;
      case LinkDecodeStep::kStray:
        // One line per call is enough; a noisy cable would otherwise fill the log.
        if (!strayReported) Say("stray byte " + Hex(event.byte, 2) + " dropped");
        strayReported = true;
        continue;
      case LinkDecodeStep::kBadLength:
        Say("packet with an unreadable length refused with NAK");
        SendAnswer(kLinkNak);
        if (stopped_) return Rx::kStop;
        continue;
      case LinkDecodeStep::kNeedMore:
        continue;
    }
  }
}

// Sends bytes unless the session has stopped. A failed write stops the session, so callers may
// test either the result or stopped_.
bool ExchangeSession::Write(const std::vector<std::uint8_t>& bytes) {
  if (stopped_) return false;
  if (!link_.Write(bytes)) {
    stopped_ = true;
    endText_ = "the cable is gone";
    return false;
  }
  return true;
}

// Ends the session from the calculator's side. The reason is logged before stopped_ makes further
// reads and writes fail.
void ExchangeSession::Unplug(const std::string& why) {
  Say("cable pulled after " + why + " (fault)");
  link_.Unplug();
  stopped_ = true;
  endText_ = "unplugged (fault)";
}

void ExchangeSession::DrainUntilClosed() {
  // Everything the PC still sends is read and dropped until it hangs up; an
  // hour of quiet gives the connection up.
  for (;;) {
    // The wait starts anew after every event, so it measures quiet and not the total time.
    const LinkEvent event = link_.Next(settings_.timings.idleWaitMs);
    if (event.kind == LinkEvent::Kind::kClosed || event.kind == LinkEvent::Kind::kTimeout) return;
  }
}

// Sends an ACK or NAK with the number of the packet that is due. Only an ACK that was written
// moves rx_ on; after a NAK the same number stays due, so the PC's repeat fits.
void ExchangeSession::SendAnswer(std::uint8_t type) {
  if (Write(EncodeLinkAnswer(type, rx_)) && type == kLinkAck) ++rx_;
}

// Decides whether a command or block is taken. Checksum and sequence come first, so faults count
// only packets that would have been accepted. kRefused means that the packet is expected again,
// kAbandon that the operation is over.
ExchangeSession::Verdict ExchangeSession::Admit(const LinkPacket& packet, bool deferAck) {
  const char* what = packet.type == kLinkBlock ? "data block" : "command";
  if (!packet.checksumGood) {
    Say(std::string(what) + " refused with NAK: wrong checksum");
    SendAnswer(kLinkNak);
    return stopped_ ? Verdict::kStop : Verdict::kRefused;
  }
  if (!packet.sequence || *packet.sequence != rx_) {
    Say(std::string(what) + " refused with NAK: sequence " + Seq(packet.sequence) + " where " + Hex(rx_, 2) +
        " was due");
    SendAnswer(kLinkNak);
    return stopped_ ? Verdict::kStop : Verdict::kRefused;
  }
  if (FaultsOn()) {
    // The fault that hit below set this count. With naks 3 the first NAK leaves 2, and the next
    // two arrivals of the same sequence number use them up.
    if (naksLeft_ > 0 && *packet.sequence == nakSequence_) {
      --naksLeft_;
      Say(std::string(what) + " refused with NAK again (fault)");
      SendAnswer(kLinkNak);
      return stopped_ ? Verdict::kStop : Verdict::kRefused;
    }
    const bool generalFault = faults_.naks > 0 || faults_.silence || faults_.control;
    // The three general faults share one target; if several are set, NAKs come before silence and
    // silence before a control.
    if (generalFault && generalTarget_.Hits(packet)) {
      const std::string name = packet.type == kLinkBlock ? "data block" : "command " + std::to_string(packet.code.value_or(0));
      if (faults_.naks > 0) {
        naksLeft_ = faults_.naks - 1;
        nakSequence_ = *packet.sequence;
        Say(name + " refused with NAK (fault)");
        SendAnswer(kLinkNak);
        return stopped_ ? Verdict::kStop : Verdict::kRefused;
      }
      if (faults_.silence) {
        Say(name + " not answered: silent from here on (fault)");
        endText_ = "silent (fault)";
        stopped_ = true;
        return Verdict::kStop;
      }
      // Neither of the other two faults is set at this point, so control must hold a value.
      const std::uint16_t code = *faults_.control;
      Say(name + " answered with control " + std::to_string(code) + " instead of an ACK (fault)");
      // The control goes out in place of the ACK, so rx_ stays and a repeat of the packet still
      // has the number that is due.
      if (!Write(EncodeLinkControl(tx_, code))) return Verdict::kStop;
      if (code == 0 || code == 1 || code == 2 || code == 4) {
        // The PC acknowledges these.
        LinkPacket answer;
        const Rx rx = Receive(answer, settings_.timings.answerWaitMs);
        if (rx == Rx::kStop) return Verdict::kStop;
        if (rx == Rx::kPacket && answer.type == kLinkAck) {
          ++tx_;
        } else if (rx == Rx::kPacket) {
          // Not an answer to the control: it is kept for the next Receive instead of being lost.
          pending_ = std::move(answer);
        } else {
          Say("the PC did not acknowledge the control");
        }
      }
      // After 0, 1 and 4 the PC gives the operation up; after the others
      // it sends the packet again.
      return code == 0 || code == 1 || code == 4 ? Verdict::kAbandon : Verdict::kRefused;
    }
  }
  // With deferAck the caller sends the ACK itself once it has dealt with the packet. Until then
  // rx_ does not move, so no other packet may be admitted in between.
  if (!deferAck) SendAnswer(kLinkAck);
  return stopped_ ? Verdict::kStop : Verdict::kAccepted;
}

// Acts on a control from the PC, alone or in the middle of an operation. kAbandon tells a running
// operation to end, kGoOn lets it keep waiting. Codes 1 and 2 are acknowledged, which also moves
// rx_ on; 0 and 4 are not.
ExchangeSession::Flow ExchangeSession::OnControl(const LinkPacket& packet) {
  if (!packet.word) {
    Say("control with an unreadable code ignored");
    return Flow::kGoOn;
  }
  switch (*packet.word) {
    case 0:
      Say("the PC cancelled the operation (control 0)");
      return Flow::kAbandon;
    case 1:
      SendAnswer(kLinkAck);
      Say("the PC refused the operation (control 1)");
      return stopped_ ? Flow::kStop : Flow::kAbandon;
    case 2:
      SendAnswer(kLinkAck);
      Say("ping answered");
      return stopped_ ? Flow::kStop : Flow::kGoOn;
    case 4:
      Say("the PC closes the connection (control 4)");
      // Further operations are refused until a new handshake, but the session itself stays open
      // for another hello.
      connected_ = false;
      CommitPendingEmptyFile();
      SaveContents();
      return Flow::kAbandon;
    default:
      Say("control " + std::to_string(*packet.word) + " ignored");
      return Flow::kGoOn;
  }
}

// Sends a finished packet and waits for its ACK. A NAK causes a resend of the same bytes, with the
// same sequence number; silence does not, and ends the operation.
ExchangeSession::Flow ExchangeSession::SendAndAwait(const std::vector<std::uint8_t>& packet) {
  for (int attempt = 1; attempt <= kSendAttempts; ++attempt) {
    if (!Write(packet)) return Flow::kStop;
    for (bool resend = false; !resend;) {
      LinkPacket answer;
      const Rx rx = Receive(answer, settings_.timings.answerWaitMs);
      if (rx == Rx::kStop) return Flow::kStop;
      if (rx == Rx::kTimeout) {
        Say("no answer from the PC within " + std::to_string(settings_.timings.answerWaitMs) + " ms");
        return Flow::kAbandon;
      }
      switch (answer.type) {
        case kLinkAck:
          // Advances only here on success, so the next packet must be encoded after this returns.
          ++tx_;
          return Flow::kGoOn;
        case kLinkNak:
          if (attempt == kSendAttempts) {
            Say("packet refused " + std::to_string(kSendAttempts) + " times: giving up with control 1");
            const Flow flow = SendControlAwaitingAck(1);
            // Even an acknowledged control 1 ends the operation, since the packet itself never got
            // through.
            return flow == Flow::kStop ? Flow::kStop : Flow::kAbandon;
          }
          resend = true;
          break;
        case kLinkControl: {
          const Flow flow = OnControl(answer);
          // After a ping or an ignored control the loop keeps waiting for the answer without
          // sending the packet again.
          if (flow != Flow::kGoOn) return flow;
          break;
        }
        default:
          // The PC went on without answering: the operation is over, the
          // packet is served next.
          Say("the PC went on without answering");
          pending_ = std::move(answer);
          return Flow::kAbandon;
      }
    }
  }
  return Flow::kAbandon;
}

ExchangeSession::Flow ExchangeSession::SendCommand(std::uint16_t code, const std::vector<std::uint8_t>& parameters) {
  return SendAndAwait(EncodeLinkCommand(tx_, code, parameters));
}

ExchangeSession::Flow ExchangeSession::SendStatus(std::uint8_t flags, std::uint8_t status) {
  // Command 16 carries a status in both directions; ExpectGoOn checks for the same code from the
  // PC.
  return SendCommand(16, {flags, status});
}

// Sends a control once and waits once, with no resend after a NAK. It does not go through
// SendAndAwait, which itself calls it when giving up.
ExchangeSession::Flow ExchangeSession::SendControlAwaitingAck(std::uint16_t code) {
  if (!Write(EncodeLinkControl(tx_, code))) return Flow::kStop;
  LinkPacket answer;
  const Rx rx = Receive(answer, settings_.timings.answerWaitMs);
  if (rx == Rx::kStop) return Flow::kStop;
  if (rx == Rx::kPacket && answer.type == kLinkAck) {
    ++tx_;
    return Flow::kGoOn;
  }
  if (rx == Rx::kPacket) pending_ = std::move(answer);
  return Flow::kAbandon;
}

// Waits for a command that passes Admit and leaves it in out. Refused packets, pings and stray
// answers are passed over, and each of them starts the waiting time again.
ExchangeSession::Flow ExchangeSession::ExpectCommand(LinkPacket& out, bool deferAck) {
  for (;;) {
    const Rx rx = Receive(out, settings_.timings.answerWaitMs);
    if (rx == Rx::kStop) return Flow::kStop;
    if (rx == Rx::kTimeout) {
      Say("no command from the PC within " + std::to_string(settings_.timings.answerWaitMs) + " ms");
      return Flow::kAbandon;
    }
    switch (out.type) {
      case kLinkCommand:
        switch (Admit(out, deferAck)) {
          case Verdict::kAccepted:
            return Flow::kGoOn;
          case Verdict::kRefused:
            continue;
          case Verdict::kAbandon:
            return Flow::kAbandon;
          case Verdict::kStop:
            return Flow::kStop;
        }
        continue;
      case kLinkControl: {
        const Flow flow = OnControl(out);
        if (flow != Flow::kGoOn) return flow;
        continue;
      }
      case kLinkAck:
      case kLinkNak:
        Say("stray answer ignored");
        continue;
      default:
        Say("the PC went on without the command that was due");
        // A hello or a data block: Serve gets it next, so a PC that calls again is answered.
        pending_ = std::move(out);
        return Flow::kAbandon;
    }
  }
}

// Waits for the PC's status in the middle of a read. Command 16 with two zero bytes lets the read
// go on; any other command or value ends it, though the command has been acknowledged by then.
ExchangeSession::Flow ExchangeSession::ExpectGoOn(const std::string& what) {
  LinkPacket answer;
  const Flow flow = ExpectCommand(answer);
  if (flow != Flow::kGoOn) return flow;
  if (answer.code != 16 || answer.body.size() < 2) {
    Say("command " + std::to_string(answer.code.value_or(0)) + " where the PC's status for " + what + " was due");
    return Flow::kAbandon;
  }
  if (answer.body[0] != 0 || answer.body[1] != 0) {
    Say(what + " refused by the PC (status " + Hex(answer.body[0], 2) + " " + Hex(answer.body[1], 2) + ")");
    return Flow::kAbandon;
  }
  return Flow::kGoOn;
}

// Counts data bytes of both directions over the whole session and pulls the cable before the limit
// would be passed. With a limit of 1000 and blocks of 256, three blocks make 768; the fourth would
// make 1024, so it is cut. A negative limit switches this off.
bool ExchangeSession::CountData(std::size_t bytes, const std::vector<std::uint8_t>* packetToCut) {
  const long long limit = settings_.faults.unplugAfterImageBytes;
  if (FaultsOn() && limit >= 0 && bytes > 0 && dataCrossed_ + static_cast<long long>(bytes) > limit) {
    if (packetToCut) {
      // When sending, half of the packet still goes out, so the PC is left with a broken one. A
      // received block is already here and has nothing to cut.
      link_.Write(std::span<const std::uint8_t>(*packetToCut).first(packetToCut->size() / 2));
    }
    Unplug(std::to_string(dataCrossed_) + " bytes of data");
    return false;
  }
  dataCrossed_ += static_cast<long long>(bytes);
  return true;
}

// Sends one transfer: command 0, the blocks, command 1, each awaiting its ACK. Empty data gives
// the two commands alone.
ExchangeSession::Flow ExchangeSession::SendData(const std::vector<std::uint8_t>& data) {
  Flow flow = SendCommand(0);
  if (flow != Flow::kGoOn) return flow;
  for (std::size_t at = 0; at < data.size(); at += kLinkBlockDataBytes) {
    const std::size_t count = std::min(kLinkBlockDataBytes, data.size() - at);
    // Encoded inside the loop because tx_ has moved on with the block before.
    const std::vector<std::uint8_t> block =
        EncodeLinkBlock(tx_, std::span<const std::uint8_t>(data).subspan(at, count));
    // Counted once before sending, so resends after a NAK do not add to the total.
    if (!CountData(count, &block)) return Flow::kStop;
    flow = SendAndAwait(block);
    if (flow != Flow::kGoOn) return flow;
  }
  return SendCommand(1);
}

// Collects one transfer from the PC. On kGoOn the end command has arrived but is not yet
// acknowledged: the caller must send that ACK after storing the data. On any other result the data
// is incomplete and must not be used.
ExchangeSession::Flow ExchangeSession::ReceiveData(std::vector<std::uint8_t>& data, std::size_t expectedBytes,
                                                   bool& overflowed) {
  LinkPacket packet;
  Flow flow = ExpectCommand(packet);
  if (flow != Flow::kGoOn) return flow;
  if (packet.code != 0) {
    Say("command " + std::to_string(packet.code.value_or(0)) + " where a data transfer was due");
    return Flow::kAbandon;
  }
  overflowed = false;
  for (;;) {
    const Rx rx = Receive(packet, settings_.timings.answerWaitMs);
    if (rx == Rx::kStop) return Flow::kStop;
    if (rx == Rx::kTimeout) {
      Say("the data transfer stopped: nothing from the PC within " + std::to_string(settings_.timings.answerWaitMs) +
          " ms");
      return Flow::kAbandon;
    }
    switch (packet.type) {
      case kLinkBlock:
      case kLinkCommand: {
        const Verdict verdict = Admit(packet, true);
        if (verdict == Verdict::kRefused) continue;  // it comes again
        if (verdict == Verdict::kAbandon) return Flow::kAbandon;
        if (verdict == Verdict::kStop) return Flow::kStop;
        if (packet.type == kLinkCommand) {
          if (packet.code == 1) return Flow::kGoOn;  // acknowledged by the caller once the data is kept
          // The command is acknowledged but not carried out; the transfer it interrupted is given
          // up.
          SendAnswer(kLinkAck);
          Say("command " + std::to_string(packet.code.value_or(0)) + " inside a data transfer");
          return stopped_ ? Flow::kStop : Flow::kAbandon;
        }
        if (!CountData(packet.body.size(), nullptr)) return Flow::kStop;
        // With 100 bytes expected and 64 held, another block of 64 would make 128 and is not
        // stored. It is still acknowledged below, so the PC can finish its transfer.
        if (data.size() + packet.body.size() > expectedBytes) {
          overflowed = true;  // kept no further: the item is dropped at the end
        } else {
          data.insert(data.end(), packet.body.begin(), packet.body.end());
        }
        SendAnswer(kLinkAck);
        if (stopped_) return Flow::kStop;
        continue;
      }
      case kLinkControl:
        flow = OnControl(packet);
        if (flow != Flow::kGoOn) return flow;
        continue;
      case kLinkAck:
      case kLinkNak:
        Say("stray answer ignored");
        continue;
      default:
        // A hello, for instance; Serve takes it up once the operation has returned.
        pending_ = std::move(packet);
        Say("the PC went on in the middle of a data transfer");
        return Flow::kAbandon;
    }
  }
}

// Writes each half that has changed and has an output path, encoded whole from the current
// contents. A failure is logged and does not disturb the exchange.
void ExchangeSession::SaveContents() {
  const OutputPaths& out = settings_.outputs;
  std::string error;
  if (memoryChanged_ && !out.memoryContents.empty()) {
    if (WriteFileWhole(out.memoryContents, EncodeMemoryFile(shared_.contents), error)) {
      Say("memory written to " + out.memoryContents);
    } else {
      Say("memory not written: " + error);
    }
  }
  if (storageChanged_ && !out.storageContents.empty()) {
    if (WriteFileWhole(out.storageContents, EncodeStorageFile(shared_.contents), error)) {
      Say("storage written to " + out.storageContents);
    } else {
      Say("storage not written: " + error);
    }
  }
  // Cleared after a failure too, so the next attempt comes with the next change to that half.
  memoryChanged_ = storageChanged_ = false;
}

bool ExchangeSession::FaultsOn() const {
  // With faultRuns 0 the faults apply to every run; with 2 they apply to runs 1 and 2, and run 3
  // behaves normally.
  return settings_.faults.faultRuns == 0 || run_ <= settings_.faults.faultRuns;
}

void ExchangeSession::Say(const std::string& text) {
  log_.Line("run " + std::to_string(run_) + ": " + text);
}

}  // namespace calcsim
