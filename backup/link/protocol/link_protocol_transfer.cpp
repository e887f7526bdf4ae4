// Data transfers of the calculator endpoint: command 0, blocks of at most
// 512 data bytes, command 1.
#include <algorithm>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_protocol_fields.h"
#include "backup/link/protocol/link_state.h"

// Returns 1 only when the calculator has acknowledged the begin command, each block and the end
// command.
int CalculatorConnection::LinkSendData(linkproto::LinkProgress* dialog, const std::vector<std::uint8_t>& data) {
  if (!LinkSendCommand(linkproto::kCmdBeginTransfer)) return 0;
  for (std::size_t offset = 0; offset < data.size(); offset += linkproto::kBlockDataBytes) {
    if (ExchangeCancelFlag) return 0;
    // The counter is read anew for each block, because LinkSendAndWait raises it with the ACK.
    LinkBlockPacket block(linkproto::LinkState().sendCounter);
    // The last block takes what is left: 1200 bytes go out as 512, 512 and 176.
    block.AppendEscaped(data.data() + offset, std::min(linkproto::kBlockDataBytes, data.size() - offset));
    if (!LinkSendAndWait(block)) return 0;
    linkproto::StepIt(dialog);
  }
  if (!LinkSendCommand(linkproto::kCmdEndTransfer)) return 0;
  if (data.empty()) linkproto::StepIt(dialog);
  return 1;
}

// Appends to data without clearing it, so a header already there is kept and limitBytes counts
// only the new bytes.
int CalculatorConnection::LinkReceiveData(linkproto::LinkProgress* dialog, std::vector<std::uint8_t>& data,
                                          std::size_t limitBytes) {
  auto begin = LinkReceiveCommand();
  if (!begin || begin->Code() != linkproto::kCmdBeginTransfer) return 0;
  // Also fails when there is no driver, which the loop below relies on when it uses driver_
  // directly.
  if (!LinkWaitForByte(linkproto::kTransferFirstByteMs)) return 0;
  std::size_t appended = 0;
  std::uint8_t head = 0;
  while (driver_->Peek(head, 0) && head == kLinkBlockType) {
    if (ExchangeCancelFlag) return 0;
    auto block = LinkReceiveBlock();
    if (!block) return 0;
    linkproto::StepIt(dialog);
    const std::size_t before = data.size();
    block->AppendBlockData(data);
    appended += data.size() - before;
    // Tested after appending, so on this failure data already holds the excess block.
    if (appended > limitBytes) return 0;  // more than the calculator announced
    if (!LinkWaitForByte(linkproto::kPacketFirstByteMs)) return 0;
  }
  auto end = LinkReceiveCommand();
  if (!end || end->Code() != linkproto::kCmdEndTransfer) return 0;
  if (appended == 0) linkproto::StepIt(dialog);
  return 1;
}
