// Item operations of the calculator endpoint: reading and writing an item
// as an McsItemRecord, creating a folder.
#include <cstdio>
#include <cstring>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_protocol_fields.h"
#include "backup/link/protocol/link_state.h"

using namespace linkproto;

namespace {

// McsItemRecord header.
constexpr std::size_t kItemHeaderBytes = 49;
// The two name fields take 16 bytes each, then come the big-endian size in bytes 32 to 35 and the
// type in byte 36.
constexpr std::size_t kHeaderFolderAt = 0;
constexpr std::size_t kHeaderItemAt = 16;
constexpr std::size_t kHeaderSizeAt = 32;
constexpr std::size_t kHeaderTypeAt = 36;
// Names are matched on their first 8 bytes.
constexpr std::size_t kNameMatchBytes = 8;
// Parameter of the read request after the two names.
constexpr std::uint8_t kReadRequestMark = 0x46;
constexpr std::uint16_t kStatusRefused = 0xFFFF;

bool isSummary(const TransferRecord& record) { return record.folder == "system" && record.item == "summary"; }

// The mask keeps the text to two hex digits: flags 4 read as "flags 04".
std::string flagsReason(int flags) {
  char text[64];
  std::snprintf(text, sizeof text, "the Tesselon did not let it be overwritten (flags %.2x)", flags & 0xFF);
  return text;
}

}  // namespace

// The cancel has to go out before the driver closes. Setting the second Outcome value tells
// applyCancelRule that it was already sent, so it does not send another one to the closed driver.
CalculatorConnection::Outcome CalculatorConnection::closeAfterMemoryRefusal(TransferRecord& record, int status) {
  LinkSendControl(kCtlCancel);
  host().MemoryError(record.dialog, status);
  closeDriver();
  closedAfterRefusal_ = true;
  return Outcome{0, true, false};
}

// Reads the flags from data byte 4 and the status from byte 5. An empty optional means the caller
// goes on to send the data; an Outcome ends the operation with that result.
std::optional<CalculatorConnection::Outcome> CalculatorConnection::statusAnswer(TransferRecord& record,
                                                                                const LinkCommandPacket& answer,
                                                                                bool item) {
  std::uint8_t flagsAndStatus[2];
  if (!answer.CopyParameters(4, flagsAndStatus, 2)) return Outcome{};
  const int flags = flagsAndStatus[0];
  const int status = flagsAndStatus[1];
  // Tested before the plain status check, which would otherwise take FF FF for a memory refusal
  // and close the driver.
  if (status == 0xFF && flags == 0xFF) {
    host().ErrorBox("Error", "Transfer aborted by Tesselon");
    return Outcome{};
  }
  if (status != 0) return closeAfterMemoryRefusal(record, status);
  if (flags == 0) return std::nullopt;
  const int answerCode = host().AskOverwrite(record, flags);
  switch (answerCode) {
    case 1:
    case 2:
      // Bit 0 alone may be overwritten: flags 01 leave 0 and go on, flags 03 leave 2 and are
      // refused. Storage files pass item as false and skip this test.
      if (item && (flags & ~1) != 0) {
        // The calculator cannot overwrite this one (locked, in use, used):
        // the item is refused, and the user is told that it was not written.
        if (!LinkSendControl(kCtlRefuse)) return Outcome{};
        host().ItemSkipped(record.folder, record.item, flagsReason(flags));
        // Result 1 counts as done, but the passed-over mark makes applyCancelRule send control 0,
        // because the calculator was offered an item whose data never follows.
        return Outcome{1, false, true};
      }
      return std::nullopt;
    case 3:
    case 4:
      return Outcome{1, false, true};
    case 5:
      // Result 0 with no cancel sent yet, so applyCancelRule sends it.
      return Outcome{};
    default:
      return std::nullopt;
  }
}

// Request, first answer, header and data follow each other in a fixed order, with a status 0 sent
// after the answer and after the header. On success record.data holds the 49 header bytes and then
// the converted data; a failure part way can leave it partly filled.
int CalculatorConnection::ReadItem(TransferRecord& record) {
  return runOperation(record, [&]() -> Outcome {
    // Succeeds with no read request sent and record.data untouched.
    if (isSummary(record)) return {1};
    if (!record.data) return {};
    SetTexts(record.dialog, "Copying Variable", WithNames("Copying variable %s\\%s", record.folder, record.item));
    const auto folderField = NameField(record.folder);
    const auto itemField = NameField(record.item);
    if (!folderField || !itemField) return {};

    LinkCommandPacket request(kCmdReadItem, LinkState().sendCounter);
    request.AppendEscaped(folderField->data(), folderField->size());
    request.AppendEscaped(itemField->data(), itemField->size());
    request.AppendHex2(kReadRequestMark);
    if (!LinkSendAndWait(request)) return {};

    auto first = LinkReceiveCommand();
    if (!first) return {};
    std::uint8_t flags = 0;
    // Only a status command with first parameter 1 ends the read here; after another answer it
    // goes on to the header.
    if (first->Code() == kCmdStatus && first->CopyParameters(4, &flags, 1) && flags == 1) return {};
    if (!sendStatus(0)) return {};

    auto header = LinkReceiveCommand();
    if (!header || header->Code() != kCmdItemHeader) return {};
    std::vector<std::uint8_t>& out = *record.data;
    // Drops what the vector held before. LinkReceiveData appends, so the data lands right behind
    // this header.
    out.assign(kItemHeaderBytes, 0);
    if (!header->CopyParameters(4, out.data(), kItemHeaderBytes)) return {};
    const std::uint32_t size = ReadBe32(out.data() + kHeaderSizeAt);
    // NameField allows no more than 8 name bytes, so these 8 cover the whole name and its padding:
    // "abc" is compared as three letters and five FF bytes.
    const bool same = std::memcmp(out.data() + kHeaderFolderAt, folderField->data(), kNameMatchBytes) == 0 &&
                      std::memcmp(out.data() + kHeaderItemAt, itemField->data(), kNameMatchBytes) == 0;
    if (!same || size > kMaxItemBytes) {
      // The calculator is waiting for a status, so it gets the refusal before the operation fails.
      sendStatus(kStatusRefused);
      return {};
    }
    if (!sendStatus(0)) return {};
    SetSizeRange(record.dialog, size);

    // LinkReceiveData fails once more than size bytes arrive, which leaves only a shortfall to
    // check for.
    if (!LinkReceiveData(record.dialog, out, size)) return {};
    if (out.size() != kItemHeaderBytes + size) return {};  // fewer bytes than announced
    // Converts in place behind the header, which keeps its size and type fields.
    if (!host().ConvertItem(record.folder, record.item, out.data() + kItemHeaderBytes, out[kHeaderTypeAt], size,
                            ItemOrder::kToPc)) {
      host().ErrorBox("Error", "Unable to convert variable");
      return {};
    }
    return {1};
  });
}

// Uses up record.data: the header is erased and the rest converted in place, so the caller cannot
// send the same vector again.
int CalculatorConnection::WriteItem(TransferRecord& record) {
  return runOperation(record, [&]() -> Outcome {
    if (isSummary(record)) return {1};
    if (!record.data) return {};
    std::vector<std::uint8_t>& bytes = *record.data;
    const auto folderField = NameField(record.folder);
    if (!folderField || bytes.size() < kItemHeaderBytes) return {};
    // A record whose size field disagrees with its data is refused before
    // anything is sent: the conversion walks the data by that size.
    const std::uint32_t size = ReadBe32(bytes.data() + kHeaderSizeAt);
    // The length check above keeps this subtraction from wrapping. A record of 149 bytes passes
    // only with a size field of 100.
    if (size != bytes.size() - kItemHeaderBytes) return {};
    // The item goes to the folder named by the record, whatever folder the header held. The item
    // name in the header is sent unchanged.
    std::memcpy(bytes.data() + kHeaderFolderAt, folderField->data(), folderField->size());
    SetTexts(record.dialog, "Copying Variable", WithNames("Copying variable %s\\%s", record.folder, record.item));

    if (!sendCommandWith(kCmdItemHeader, bytes.data(), kItemHeaderBytes)) return {};
    auto answer = LinkReceiveCommand();
    if (!answer) {
      // LinkReceiveCommand only peeks at a first byte of another type, so a control packet sent
      // instead of a status is still there to be read.
      auto control = LinkReceiveControl();
      if (!control) return {};
      LinkHandleControl(control.get());
      // Control 0 or 4 ended the connection: the item was not written and
      // the write says so.
      if (!connected_) return {};
      host().ItemSkipped(record.folder, record.item, "the Tesselon did not accept it");
      // A refused item counts as done and is reported through ItemSkipped, so the refusal alone
      // does not cause control 0 to be sent.
      return {1};
    }
    if (answer->Code() != kCmdStatus) return {};
    if (auto ended = statusAnswer(record, *answer, true)) return *ended;

    // Taken before the header is erased, since the conversion still needs it.
    const std::uint8_t type = bytes[kHeaderTypeAt];
    bytes.erase(bytes.begin(), bytes.begin() + kItemHeaderBytes);
    // The calculator has already accepted the header here, so a failed conversion returns 0 and
    // applyCancelRule ends the exchange with control 0.
    if (!host().ConvertItem(record.folder, record.item, bytes.data(), type, size, ItemOrder::kToCalculator)) {
      host().ErrorBox("Error", "Unable to convert variable");
      return {};
    }
    SetSizeRange(record.dialog, size);
    return {LinkSendData(record.dialog, bytes)};
  });
}

int CalculatorConnection::CreateFolder(TransferRecord& record) {
  return runOperation(record, [&]() -> Outcome {
    SetTexts(record.dialog, "Creating Folder", WithNames("Creating folder %s", record.folder));
    if (record.dialog) {
      record.dialog->SetRange(0, 1);
      record.dialog->SetStep(1);
    }
    const auto field = NameField(record.folder);
    if (!field) return {};
    if (!sendCommandWith(kCmdCreateFolder, field->data(), field->size())) return {};
    StepIt(record.dialog);
    auto answer = LinkReceiveCommand();
    if (!answer || answer->Code() != kCmdStatus) return {};
    std::uint8_t status = 0;
    // Only the status in byte 5 counts. The flags in byte 4 are not looked at, so no overwrite
    // question is asked.
    if (!answer->CopyParameters(5, &status, 1)) return {};
    if (status != 0) return closeAfterMemoryRefusal(record, status);
    return {1};
  });
}
