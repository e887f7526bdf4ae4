// Packet exchange of the calculator endpoint: sending with acknowledgement
// and bounded retries, receiving with ACK or NAK, control packets.
#include <cstddef>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_state.h"

using linkproto::LinkState;

namespace {

// The largest packet a hex4 length can describe: header, 0xFFFF body
// bytes, checksum. Bytes beyond it can only be noise.
constexpr std::size_t kMaxPacketBytes = 7 + 0xFFFF + 2;

}  // namespace

CalculatorConnection::CalculatorConnection() : driver_(LinkDriver::Create("USB")), host_(nullptr) {}

CalculatorConnection::CalculatorConnection(std::unique_ptr<LinkDriver> driver, linkproto::LinkHost& host)
    : driver_(std::move(driver)), host_(&host) {}

CalculatorConnection::~CalculatorConnection() = default;

linkproto::LinkHost& CalculatorConnection::host() { return host_ ? *host_ : linkproto::CurrentLinkHost(); }

int CalculatorConnection::LinkSendPacket(LinkPacket& packet) {
  packet.Seal();
  if (!driver_ || packet.Size() > kMaxPacketBytes) return 0;
  return driver_->Write(packet.Bytes().data(), packet.Size()) ? 1 : 0;
}

int CalculatorConnection::LinkSendTyped(std::uint8_t type) {
  LinkTypedPacket packet(type);
  return LinkSendPacket(packet);
}

int CalculatorConnection::LinkWaitForByte(std::uint32_t timeoutMs) {
  std::uint8_t byte = 0;
  return driver_ && driver_->Peek(byte, timeoutMs) ? 1 : 0;
}

std::unique_ptr<LinkAckPacket> CalculatorConnection::LinkReceiveAck() {
  std::uint8_t head = 0;
  if (!driver_ || !driver_->Peek(head, linkproto::kPacketFirstByteMs)) return nullptr;
  if (head != kLinkAckType && head != kLinkNakType) return nullptr;
  auto packet = std::make_unique<LinkAckPacket>();
  if (!packet->Receive(*driver_, linkproto::kAckRestMs)) return nullptr;
  return packet;
}

std::unique_ptr<LinkControlPacket> CalculatorConnection::LinkReceiveControl() {
  std::uint8_t head = 0;
  if (!driver_ || !driver_->Peek(head, linkproto::kPacketFirstByteMs) || head != kLinkControlType) return nullptr;
  auto packet = std::make_unique<LinkControlPacket>();
  if (!packet->Receive(*driver_, linkproto::kPacketRestMs)) return nullptr;
  return packet;
}

template <class Packet>
std::unique_ptr<Packet> CalculatorConnection::receiveAccepted(std::uint8_t type) {
  std::uint32_t firstByteMs = linkproto::kPacketFirstByteMs;
  for (int attempt = 1; attempt <= linkproto::kMaxReceiveAttempts; ++attempt) {
    std::uint8_t head = 0;
    if (!driver_ || !driver_->Peek(head, firstByteMs)) return nullptr;
    if (attempt > 1) {
      // Waiting for a repeat: what is left of the refused packet comes
      // first and is noise now.
      std::size_t skipped = 0;
      while (head != type && skipped < kMaxPacketBytes) {
        dropStrayByte();
        ++skipped;
        if (!driver_->Peek(head, firstByteMs)) return nullptr;
      }
    }
    if (head != type) return nullptr;
    auto packet = std::make_unique<Packet>();
    const int received = packet->Receive(*driver_, linkproto::kPacketRestMs);
    if (LinkAnswerPacket(received ? packet.get() : nullptr)) return packet;
    // Refused with NAK: its data must not be used. The calculator sends it
    // again.
    firstByteMs = linkproto::kRepeatFirstByteMs;
  }
  return nullptr;
}

std::unique_ptr<LinkCommandPacket> CalculatorConnection::LinkReceiveCommand() {
  return receiveAccepted<LinkCommandPacket>(kLinkCommandType);
}

std::unique_ptr<LinkBlockPacket> CalculatorConnection::LinkReceiveBlock() {
  return receiveAccepted<LinkBlockPacket>(kLinkBlockType);
}

int CalculatorConnection::LinkAnswerPacket(const LinkPacket* packet) {
  const bool good = packet && packet->ChecksumGood() && packet->Sequence() == LinkState().receiveCounter;
  LinkSendAnswer(good ? kLinkAckType : kLinkNakType);
  return good ? 1 : 0;
}

int CalculatorConnection::LinkSendAnswer(std::uint8_t type) {
  auto& state = LinkState();
  LinkAckPacket answer(type, state.receiveCounter);
  if (type == kLinkAckType) ++state.receiveCounter;
  return LinkSendPacket(answer);
}

int CalculatorConnection::awaitAck() {
  auto answer = LinkReceiveAck();
  if (!answer || answer->Type() != kLinkAckType) return 0;
  ++LinkState().sendCounter;
  return 1;
}

int CalculatorConnection::LinkSendControl(std::uint16_t code) {
  // The queue is emptied before the refusal goes out, so that the ACK to it
  // cannot be thrown away with what came before.
  if (code == linkproto::kCtlRefuse && driver_) driver_->Flush();
  LinkControlPacket packet(code, LinkState().sendCounter);
  if (!LinkSendPacket(packet)) return 0;
  if (code == linkproto::kCtlRefuse || code == linkproto::kCtlPing) return awaitAck();
  return 1;
}

int CalculatorConnection::LinkHandleControl(const LinkControlPacket* packet) {
  if (!packet) return 1;
  switch (packet->HeaderWord()) {
    case linkproto::kCtlCancel:
    case linkproto::kCtlTerminate:
      LinkSendAnswer(kLinkAckType);
      connected_ = 0;
      closeDriver();
      return 0;
    case linkproto::kCtlRefuse:
      LinkSendAnswer(kLinkAckType);
      return 0;
    case linkproto::kCtlPing:
      LinkSendAnswer(kLinkAckType);
      return 1;
    default:
      return 1;
  }
}

void CalculatorConnection::dropStrayByte() {
  std::uint8_t byte;
  if (driver_) driver_->Read(&byte, 1, 0);
}

int CalculatorConnection::LinkSendAndWait(LinkPacket& packet) {
  int attempt = 1;
  if (!LinkSendPacket(packet)) return 0;
  std::size_t strayBytes = 0;
  for (;;) {
    if (!LinkWaitForByte(linkproto::kAnswerFirstByteMs)) {
      // Silence: ask whether the calculator is still there.
      if (!LinkSendControl(linkproto::kCtlPing)) return 0;
    } else if (auto answer = LinkReceiveAck()) {
      if (answer->Type() == kLinkAckType) {
        ++LinkState().sendCounter;
        return 1;
      }
      // NAK: sent again below, unless this was the last attempt.
    } else {
      std::uint8_t head = 0;
      if (driver_ && driver_->Peek(head, 0)) {
        if (head == kLinkControlType) {
          auto control = LinkReceiveControl();
          if (!LinkHandleControl(control.get())) return 0;
        } else if (head != kLinkAckType && head != kLinkNakType) {
          // A byte that starts nothing expected here: taken off, and the
          // answer looked for behind it, without sending again.
          dropStrayByte();
          if (++strayBytes > kMaxPacketBytes) return 0;
          continue;
        }
      }
    }
    if (attempt >= linkproto::kMaxSendAttempts) {
      LinkSendControl(linkproto::kCtlRefuse);
      return 0;
    }
    ++attempt;
    if (!LinkSendPacket(packet)) return 0;  // sealed: the same bytes again
  }
}

int CalculatorConnection::LinkSendCommand(std::uint16_t code) {
  LinkCommandPacket packet(code, LinkState().sendCounter);
  return LinkSendAndWait(packet);
}

int CalculatorConnection::sendCommandWith(std::uint16_t code, const std::uint8_t* params, std::size_t count) {
  LinkCommandPacket packet(code, LinkState().sendCounter);
  packet.AppendEscaped(params, count);
  return LinkSendAndWait(packet);
}

int CalculatorConnection::sendStatus(std::uint16_t word) {
  LinkCommandPacket packet(linkproto::kCmdStatus, LinkState().sendCounter);
  packet.AppendEscapedWord(word);
  return LinkSendAndWait(packet);
}

void CalculatorConnection::closeDriver() {
  if (driver_) driver_->Close();
}
