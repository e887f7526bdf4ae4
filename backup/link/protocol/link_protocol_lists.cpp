// The list operations of the calculator endpoint: folders or the items of a
// folder, containers or the files of a container.
#include <cstring>
#include <string>
#include <vector>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_protocol_fields.h"
#include "backup/link/protocol/link_state.h"

using namespace linkproto;

namespace {

constexpr std::size_t kListRecordBytes = 32;
constexpr char kContainerSuffix[] = ".WLR\\";

// The size command that announces a list: data bytes 4 to 7, big-endian.
std::optional<std::uint32_t> announcedSize(const LinkCommandPacket& command) {
  std::uint8_t size[4];
  if (!command.CopyParameters(4, size, 4)) return std::nullopt;
  return ReadBe32(size);
}

std::string listedName(const std::uint8_t* field) {
  const void* nul = std::memchr(field, 0, kNameFieldBytes);
  const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field) : kNameFieldBytes;
  std::string name;
  for (std::size_t i = 0; i < length; ++i)
    if (field[i] != 0xFF) name += static_cast<char>(field[i]);
  return name;
}

// The reason a listed name is refused, naming it and the rule.
std::string longNameText(const char* what, const std::string& name, const std::string& folder) {
  std::string text = std::string(what) + " \"" + name + "\"";
  if (!folder.empty()) text += " in folder " + folder;
  return text + " has a name of " + std::to_string(name.size()) + " bytes; names have at most " +
         std::to_string(kMaxNameBytes) + " bytes";
}

}  // namespace

int CalculatorConnection::List(TransferRecord& record) {
  return runOperation(record, [&]() -> Outcome {
    const bool items = !record.folder.empty();
    const char* text = items ? "Retrieving variable list" : "Retrieving folder list";
    SetTexts(record.dialog, text, text);
    std::array<std::uint8_t, kNameFieldBytes> field;
    field.fill(0xFF);
    if (items) {
      const auto named = NameField(record.folder);
      if (!named) return {};
      field = *named;
    }
    if (!sendCommandWith(kCmdList, field.data(), field.size())) return {};
    auto answer = LinkReceiveCommand();
    if (!answer || answer->Code() != kCmdListSize) return {};
    const auto size = announcedSize(*answer);
    if (!size || *size > kMaxListBytes) return {};
    SetSizeRange(record.dialog, *size);
    std::vector<std::uint8_t> data;
    if (!LinkReceiveData(record.dialog, data, *size) || data.size() != *size) return {};
    // Every name is checked before any is reported: a name the PC's store
    // cannot hold fails the list with its reason, rather than the copy
    // failing later with none. The names a backup passes over ("@..." and
    // the calculator's own resources folder) are dropped first: the PC
    // never stores them, so their length does not matter.
    std::vector<LinkListEntry> entries;
    for (std::size_t at = 0; at + kListRecordBytes <= data.size(); at += kListRecordBytes) {
      const std::uint8_t* entry = data.data() + at;
      LinkListEntry listed;
      listed.name = listedName(entry);
      if (!listed.name.empty() && listed.name[0] == '@') continue;
      if (!items && listed.name == kCalculatorResourcesFolder) continue;
      if (listed.name.size() > kMaxNameBytes) {
        host().ErrorBox("Error", longNameText(items ? "Variable" : "Folder", listed.name, record.folder));
        return {};
      }
      listed.size = ReadBe32(entry + 16);
      listed.typeText = McsTypeName(entry[20]);
      listed.attribute = entry[21];
      entries.push_back(std::move(listed));
    }
    for (const auto& listed : entries)
      if (record.onEntry) record.onEntry(listed);
    return {1};
  });
}

int CalculatorConnection::ListStorage(TransferRecord& record) {
  return runOperation(record, [&]() -> Outcome {
    const std::string& container = record.folder;
    const char* text = container.empty() ? "Retrieving folder list" : "Retrieving file list";
    SetTexts(record.dialog, text, text);
    if (container.size() > 0xFF) return {};
    std::vector<std::uint8_t> params;
    params.push_back(static_cast<std::uint8_t>(container.size()));
    params.insert(params.end(), container.begin(), container.end());
    if (!sendCommandWith(kCmdListStorage, params.data(), params.size())) return {};
    auto answer = LinkReceiveCommand();
    if (!answer || answer->Code() != kCmdStorageListSize) return {};
    const auto size = announcedSize(*answer);
    if (!size || *size > kMaxListBytes) return {};
    SetSizeRange(record.dialog, *size);
    std::vector<std::uint8_t> data;
    if (!LinkReceiveData(record.dialog, data, *size) || data.size() != *size) return {};
    // Check every record before reporting any, so that a damaged list
    // reports nothing rather than a part of itself.
    std::vector<LinkListEntry> entries;
    for (std::size_t at = 0; at < data.size();) {
      const std::size_t nameBytes = data[at];
      if (data.size() - at < 1 + nameBytes + 4 + 1) return {};
      std::string name(reinterpret_cast<const char*>(data.data() + at + 1), nameBytes);
      const std::size_t cut = name.find(kContainerSuffix);
      if (cut != std::string::npos) name.erase(0, cut + std::strlen(kContainerSuffix));
      LinkListEntry listed;
      listed.name = name;
      listed.size = ReadBe32(data.data() + at + 1 + nameBytes);
      listed.typeText = std::string(1, static_cast<char>(data[at + 1 + nameBytes + 4]));
      listed.attribute = 0;
      entries.push_back(std::move(listed));
      at += 1 + nameBytes + 4 + 1;
    }
    for (const auto& listed : entries)
      if (record.onEntry) record.onEntry(listed);
    return {1};
  });
}
