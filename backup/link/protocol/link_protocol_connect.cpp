// Connection management of the calculator endpoint: the handshake, open,
// close, the keep-alive ping and the open check.
#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_protocol_fields.h"
#include "backup/link/protocol/link_state.h"
#include "platform/clock.h"

using namespace linkproto;

namespace {

// Data bytes of the device-information command that the PC keeps.
constexpr std::size_t kDeviceInfo1At = 4;
constexpr std::size_t kDeviceInfoByteAt = 19;
constexpr std::size_t kDeviceOsVersionAt = 20;
constexpr std::size_t kDeviceInfoDataBytes = 28;

}  // namespace

int CalculatorConnection::Connect(TransferRecord& record) {
  LinkProgress* dialog = record.dialog;
  SetTexts(dialog, "Connecting", "Connecting to the Tesselon");
  if (dialog) {
    dialog->SetStep(1);
    dialog->SetRange(0, 4);
  }
  if (!driver_ || !driver_->Open()) return 0;
  closedAfterRefusal_ = false;
  const auto fail = [this] {
    closeDriver();
    return 0;
  };

  // Phase 1: the handshake byte until the calculator says it is ready.
  // Busy and odd answers are bounded by time, not by count: busy answers
  // cost a 5 s pause each, odd ones only a short one.
  const std::uint64_t retryDeadline = platform::DeadlineAfterMs(kHandshakeRetryLimitMs);
  for (;;) {
    if (!LinkSendTyped(kLinkTypedHandshake)) return fail();
    if (!LinkWaitForByte(kHandshakeAnswerMs)) return fail();
    std::uint8_t answer = 0;
    if (!driver_->Read(&answer, 1, kHandshakeByteMs)) return fail();
    if (answer == kHandshakeReady) break;
    if (platform::CurrentClock().NowMs() >= retryDeadline) return fail();
    platform::SleepMs(answer == kHandshakeBusy ? kBusyPauseMs : kOddAnswerPauseMs);
  }
  StepIt(dialog);

  // Phase 2: the connect request, with both counters from 0.
  auto& state = LinkState();
  state.sendCounter = 0;
  state.receiveCounter = 0;
  if (!LinkSendCommand(kCmdConnect)) return fail();
  StepIt(dialog);

  // Phase 3: the device information; anything else is dropped.
  for (int drops = 0;; ++drops) {
    if (drops > kMaxHandshakeDrops) return fail();
    if (!LinkWaitForByte(kDeviceInfoMs)) return fail();
    std::uint8_t head = 0;
    if (driver_->Peek(head, 0) && head != kLinkCommandType) {
      dropStrayByte();
      continue;
    }
    auto command = LinkReceiveCommand();
    if (!command || command->Code() != kCmdDeviceInfo || command->DataSize() < kDeviceInfoDataBytes) continue;
    std::uint8_t infoByte = 0;
    command->CopyParameters(kDeviceInfo1At, state.deviceInfo1.data(), state.deviceInfo1.size());
    command->CopyParameters(kDeviceInfoByteAt, &infoByte, 1);
    command->CopyParameters(kDeviceOsVersionAt, state.deviceOsVersion.data(), state.deviceOsVersion.size());
    state.deviceInfoByte = infoByte;
    break;
  }
  StepIt(dialog);

  // Phase 4: the PC's handshake reply.
  LinkCommandPacket reply(kCmdHandshakeReply, state.sendCounter);
  reply.AppendHex2(kHandshakeAnswer);
  if (!LinkSendAndWait(reply)) return fail();
  connected_ = 1;
  StepIt(dialog);
  platform::SleepMs(kAfterHandshakeMs);
  return 1;
}

int CalculatorConnection::Open() {
  ExchangeCancelFlag = 0;
  const int end = host().RunWithProgress([this](LinkProgress* dialog) {
    TransferRecord record;
    record.dialog = dialog;
    return Connect(record);
  });
  return end == 1 ? 1 : 0;
}

int CalculatorConnection::Close() {
  connected_ = 0;
  if (driver_) {
    LinkSendControl(kCtlTerminate);
    host().ClosingNotice("Closing Connection", "Closing Connection to the Tesselon", kClosingNoticeMs);
    driver_->Close();
  }
  return 1;
}

int CalculatorConnection::KeepAlive() {
  if (LinkSendControl(kCtlPing)) return 1;
  connected_ = 0;
  if (LinkSendControl(kCtlTerminate)) platform::SleepMs(kAfterFailedKeepAliveMs);
  return driver_ ? driver_->Close() : 0;
}

int CalculatorConnection::IsOpen() {
  if (connected_ && (!driver_ || !driver_->IsOpen())) {
    connected_ = 0;
    closeDriver();
  }
  return connected_;
}
