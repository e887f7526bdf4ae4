// Storage operations of the calculator endpoint: reading and writing a
// storage file as a storage record, creating a container.
#include <algorithm>
#include <iterator>
#include <cstring>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_protocol_fields.h"
#include "backup/link/protocol/link_state.h"

using namespace linkproto;

namespace {

// Storage record: size (u32 big-endian), kind, 'N', 'F' or 'N', name
// length, name, data.
constexpr std::size_t kStorageHeaderBytes = 8;
// A single byte holds the length, which is why paths over 255 bytes are turned down before
// anything is sent.
constexpr std::size_t kNameLengthAt = 7;
constexpr std::uint16_t kStorageStatusRefused = 0xFFFF;

std::string joinPath(const std::string& container, const std::string& file) { return container + "\\" + file; }

}  // namespace

// Follows the same order of packets as ReadItem, but the name is a path of variable length and the
// data is not converted. On success record.data holds the 8 header bytes, the path and the data.
int CalculatorConnection::ReadStorageFile(TransferRecord& record) {
  return runOperation(record, [&]() -> Outcome {
    if (!record.data) return {};
    const std::string path = joinPath(record.folder, record.item);
    SetTexts(record.dialog, "Copying File", WithNames("Copying file %s\\%s", record.folder, record.item));
    if (path.size() > 0xFF) return {};
    std::vector<std::uint8_t> params;
    params.push_back(static_cast<std::uint8_t>(path.size()));
    params.insert(params.end(), path.begin(), path.end());
    if (!sendCommandWith(kCmdReadStorageFile, params.data(), params.size())) return {};

    auto first = LinkReceiveCommand();
    if (!first) return {};
    std::uint8_t flags = 0;
    if (first->Code() == kCmdStatus && first->CopyParameters(4, &flags, 1) && flags == 1) return {};
    if (!sendStatus(0)) return {};

    auto header = LinkReceiveCommand();
    if (!header || header->Code() != kCmdStorageHeader) return {};
    std::vector<std::uint8_t>& out = *record.data;
    out.assign(kStorageHeaderBytes, 0);
    if (!header->CopyParameters(4, out.data(), kStorageHeaderBytes)) return {};
    const std::size_t nameBytes = out[kNameLengthAt];
    // The name length is known only once the fixed 8 bytes are in, so the name is copied in a
    // second pass, from data byte 4 + 8 = 12.
    out.resize(kStorageHeaderBytes + nameBytes);
    if (!header->CopyParameters(4 + kStorageHeaderBytes, out.data() + kStorageHeaderBytes, nameBytes)) return {};
    const std::uint32_t size = ReadBe32(out.data());
    // Lengths are compared first, so memcmp never runs past the shorter of the two names.
    const bool same = nameBytes == path.size() && std::memcmp(out.data() + kStorageHeaderBytes, path.data(), nameBytes) == 0;
    if (!same || size > kMaxStorageBytes) {
      sendStatus(kStorageStatusRefused);
      return {};
    }
    if (!sendStatus(0)) return {};
    SetSizeRange(record.dialog, size);
    if (!LinkReceiveData(record.dialog, out, size)) return {};
    // Catches a transfer that ended early: a 10-byte path and a size of 1000 must give 1018 bytes.
    return {out.size() == kStorageHeaderBytes + nameBytes + size ? 1 : 0};
  });
}

// Puts the path built from the record in place of the stored name, so a file can go to another
// container than the one it was read from. record.data is changed and then used up by
// sendStorageRecord.
int CalculatorConnection::WriteStorageFile(TransferRecord& record) {
  return runOperation(record, [&]() -> Outcome {
    if (!record.data) return {};
    std::vector<std::uint8_t>& bytes = *record.data;
    // The first test must come first: it makes the length byte readable and keeps the subtraction
    // from wrapping.
    if (bytes.size() < kStorageHeaderBytes || bytes.size() - kStorageHeaderBytes < bytes[kNameLengthAt]) return {};
    const std::string path = joinPath(record.folder, record.item);
    if (path.size() > 0xFF) return {};
    const std::size_t oldName = bytes[kNameLengthAt];
    // The size field counts data only and stays valid: with 100 data bytes, swapping a 5-byte name
    // for a 12-byte one turns 113 bytes into 120.
    bytes.erase(bytes.begin() + kStorageHeaderBytes, bytes.begin() + static_cast<std::ptrdiff_t>(kStorageHeaderBytes + oldName));
    bytes.insert(bytes.begin() + kStorageHeaderBytes, path.begin(), path.end());
    bytes[kNameLengthAt] = static_cast<std::uint8_t>(path.size());
    SetTexts(record.dialog, "Copying File", WithNames("Copying file %s", path));
    return sendStorageRecord(record, bytes);
  });
}

// A container is sent as a storage record of kind 'D' with a name and no data.
int CalculatorConnection::CreateContainer(TransferRecord& record) {
  return runOperation(record, [&]() -> Outcome {
    const std::string& name = record.folder;
    if (name.size() > 0xFF) return {};
    std::vector<std::uint8_t> bytes(8 + name.size());
    // The four zero bytes are the size field, which has to match the empty data for
    // sendStorageRecord to accept the record.
    const std::uint8_t head[8] = {0, 0, 0, 0, 'D', 'N', 'N', static_cast<std::uint8_t>(name.size())};
    // The inner copy returns the position behind the head, where the name then goes.
    std::copy(name.begin(), name.end(), std::copy(std::begin(head), std::end(head), bytes.begin()));
    SetTexts(record.dialog, "Creating Folder", WithNames("Creating folder %s", name));
    // Works on a copy, so the caller's item and data pointer stay as they were; the copy points at
    // the local bytes and must not outlive this call.
    TransferRecord container = record;
    container.item.clear();
    container.data = &bytes;
    return sendStorageRecord(container, bytes);
  });
}

// Expects at least the 8 header bytes, which both callers ensure. Sends header and name as a
// command, then erases them so that bytes holds only the data.
CalculatorConnection::Outcome CalculatorConnection::sendStorageRecord(TransferRecord& record,
                                                                      std::vector<std::uint8_t>& bytes) {
  const std::size_t headerAndName = kStorageHeaderBytes + bytes[kNameLengthAt];
  if (bytes.size() < headerAndName) return {};
  // Read before the erase below, which removes the size field.
  const std::uint32_t size = ReadBe32(bytes.data());
  if (size != bytes.size() - headerAndName) return {};  // the size field must describe the data
  if (!sendCommandWith(kCmdStorageHeader, bytes.data(), headerAndName)) return {};
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerAndName));

  auto answer = LinkReceiveCommand();
  if (!answer) return {};
  // An answer with another code is not examined, and the data follows.
  if (answer->Code() == kCmdStatus)
    if (auto ended = statusAnswer(record, *answer, false)) return *ended;
  SetSizeRange(record.dialog, size);
  // With no data there is no begin or end command either; the one step fills the range of 0 to 1.
  if (bytes.empty()) {
    StepIt(record.dialog);
    return {1};
  }
  return {LinkSendData(record.dialog, bytes)};
}
