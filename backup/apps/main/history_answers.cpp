/*
 * Packs answer records into one flat little-endian byte block and unpacks such a block again. Both
 * directions share the same limits on row and text length, so what the encoder writes the decoder
 * accepts. The encoder drops a record that breaks them, while the decoder rejects the whole block.
 */
#include "backup/apps/main/history_answers.h"

#include "backup/apps/main/history_store.h"
#include "backup/memstore/store/mcs_le_bytes.h"

namespace {

constexpr std::uint32_t kHeaderBytes = 4;
constexpr std::uint32_t kRecordHeaderBytes = 6;

bool Fits(const HistoryAnswerRecord& r) {
  return r.row < kHistoryMaxRows && r.shown.size() <= kHistoryAnswerTextBytes &&
         r.full.size() <= kHistoryAnswerTextBytes;
}

}  // namespace

std::vector<std::uint8_t> HistoryEncodeAnswers(const std::vector<HistoryAnswerRecord>& records) {
  std::vector<std::uint8_t> bytes(kHeaderBytes, 0);
  bytes[0] = kHistoryAnswersVersion;
  std::uint16_t count = 0;
  for (const HistoryAnswerRecord& r : records) {
    if (!Fits(r) || count == kHistoryMaxRows) continue;
    std::uint8_t head[kRecordHeaderBytes];
    memstore::StoreLe16(head, r.row);
    memstore::StoreLe16(head + 2, static_cast<std::uint16_t>(r.shown.size()));
    memstore::StoreLe16(head + 4, static_cast<std::uint16_t>(r.full.size()));
    bytes.insert(bytes.end(), head, head + kRecordHeaderBytes);
    bytes.insert(bytes.end(), r.shown.begin(), r.shown.end());
    bytes.insert(bytes.end(), r.full.begin(), r.full.end());
    ++count;
  }
  // The count is filled in last because skipped records don't count. One record with texts of 4
  // and 12 bytes takes 4 + 6 + 16 = 26 bytes, padded to 28.
  memstore::StoreLe16(bytes.data() + 2, count);
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  return bytes;
}

bool HistoryDecodeAnswers(const std::uint8_t* data, std::uint32_t size, std::vector<HistoryAnswerRecord>* records) {
  records->clear();
  if (data == nullptr || size < kHeaderBytes || data[0] != kHistoryAnswersVersion) return false;
  const std::uint16_t count = memstore::LoadLe16(data + 2);
  if (count > kHistoryMaxRows) return false;
  std::uint32_t at = kHeaderBytes;
  // Records gather in a local list, so a block that fails halfway leaves the caller's list empty.
  std::vector<HistoryAnswerRecord> read;
  for (std::uint16_t i = 0; i < count; ++i) {
    // The position never passes size, so this subtraction can't wrap; the check of both texts
    // below keeps it so.
    if (size - at < kRecordHeaderBytes) return false;
    HistoryAnswerRecord r;
    r.row = memstore::LoadLe16(data + at);
    const std::uint32_t shownBytes = memstore::LoadLe16(data + at + 2);
    const std::uint32_t fullBytes = memstore::LoadLe16(data + at + 4);
    at += kRecordHeaderBytes;
    if (r.row >= kHistoryMaxRows || shownBytes > kHistoryAnswerTextBytes || fullBytes > kHistoryAnswerTextBytes ||
        size - at < shownBytes + fullBytes)
      return false;
    r.shown.assign(reinterpret_cast<const char*>(data + at), shownBytes);
    r.full.assign(reinterpret_cast<const char*>(data + at + shownBytes), fullBytes);
    at += shownBytes + fullBytes;
    read.push_back(std::move(r));
  }
  *records = std::move(read);
  return true;
}
