/*
 * Builds a record piece by piece in the store itself. SetName comes first, then Begin creates the
 * item, and Tag, AddEntry and End each pad their text and pass it to Append, which adds it at the
 * item's current end. The writer holds only the name and its field buffers, so the order of calls
 * decides the record's layout.
 */
#include "backup/core/link_writer.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"

namespace {

constexpr const char* kWriterRecordFolder = "@REV3";

}  // namespace

bool LinkWriter::SetName(const char* name) {
  if (name == nullptr) return false;
  const std::size_t n = std::strlen(name);
  if (n == 0 || n > 8) return false;
  std::memset(name_, 0, sizeof name_);
  std::memcpy(name_, name, n);
  return true;
}

bool LinkWriter::Begin(const uint8_t* header) {
  if (name_[0] == '\0') return false;
  McsDeleteItem(kWriterRecordFolder, name_);
  const uint8_t standard[4] = {1, 0, 0, 0};
  return McsWriteItem(kWriterRecordFolder, name_, kLinkRecordType, 4, header != nullptr ? header : standard) == 0;
}

bool LinkWriter::Append(const std::string& bytes) {
  uint8_t type = 0;
  uint32_t size = 0;
  // The size is looked up anew for each piece because it is the offset of the insertion, and the
  // item grows with every call.
  if (name_[0] == '\0' || McsFindItem(kWriterRecordFolder, name_, &type, nullptr, nullptr, &size) != 0 ||
      type != kLinkRecordType) {
    return false;
  }
  return McsInsertData(kWriterRecordFolder, name_, size, static_cast<uint32_t>(bytes.size()), bytes.data()) == 0;
}

bool LinkWriter::Tag(const char* name, bool closing) {
  if (name == nullptr) return false;
  std::string text = std::string("<") + (closing ? "/" : "") + name + ">";
  if (text.size() >= kLinkTextBytes) return false;
  // Fills the padding with NULs: "<LINK>" has 6 bytes and "</LINK>" 7, and both take 8.
  text.resize(LinkTagChunkBytes(static_cast<uint32_t>(text.size())), '\0');
  return Append(text);
}

bool LinkWriter::AddEntry(const char* application, const char* title, const char* data) {
  if (application == nullptr || title == nullptr || data == nullptr) return false;
  std::string text = std::string(application) + "\t" + title + "\t" + data;
  if (text.size() >= kLinkTextBytes - 1) return false;
  text.resize(LinkEntryChunkBytes(static_cast<uint32_t>(text.size())), '\0');
  return Append(text);
}

bool LinkWriter::End() { return Append(std::string(4, '\xFF')); }

bool LinkCopyField(char* buffer, const char* piece) {
  const std::size_t n = std::strlen(piece);
  if (n > kLinkTextBytes - 1) return false;
  std::memcpy(buffer, piece, n + 1);
  return true;
}

bool LinkAppendField(char* buffer, const char* piece) {
  const std::size_t have = std::strlen(buffer);
  const std::size_t n = std::strlen(piece);
  // The 1 is the comma: with 250 bytes present a piece of 4 makes 255 and fits, while one of 5 is
  // refused.
  if (have + 1 + n > kLinkTextBytes - 1) return false;
  buffer[have] = ',';
  std::memcpy(buffer + have + 1, piece, n + 1);
  return true;
}
