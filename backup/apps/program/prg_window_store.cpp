/*
 * Turns the output window's stored bytes into a line position and a list of label records. The
 * item is found, checked and copied, then walked from byte 8, each record's length giving the
 * start of the next. A record that fails a check ends the walk, but those before it are kept and
 * the result is still true.
 */
#include "backup/apps/program/prg_window_store.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"

namespace {

constexpr char kWindowStoreWorkFolder[] = "@APLWORK";
constexpr char kWindowStoreItem[] = "PrgWinWk";
constexpr std::uint8_t kWindowStoreStoreType = 5;
constexpr std::uint32_t kWindowStoreRecordHead = 12;
// A record's text field never exceeds the longest label text.
constexpr std::uint32_t kMaxTextField = 4096;
constexpr std::int32_t kWindowStoreRightLimit = 300;
constexpr std::int32_t kWindowStoreLastLineTop = 300;
constexpr std::int32_t kWindowStoreLineHeight = 10;

}  // namespace

bool PrgReadWindowStore(std::int32_t* lineY, std::vector<PrgWindowRecord>* records) {
  records->clear();
  std::uint8_t type = 0;
  std::uint8_t* found = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(kWindowStoreWorkFolder, kWindowStoreItem, &type, nullptr, &found, &size) != 0 || type != kWindowStoreStoreType || size < 8)
    return false;
  // A copy: the caller may move the store while it uses the records.
  const std::vector<std::uint8_t> data(found, found + size);
  *lineY = static_cast<std::int32_t>(memstore::LoadLe32(data.data()));
  std::uint32_t at = 8;
  while (at + 4 <= size) {
    const std::uint32_t kind = memstore::LoadLe32(data.data() + at);
    if (kind == 0) break;
    // For example, the kind word 0x10010004 is a Print line with font byte 1 and a 4-byte text
    // field, so its record takes 16 bytes.
    const std::uint32_t field = kind & 0xFFFF;
    // The loop has only made sure of the kind word; this covers the two positions and the text as
    // well.
    if (field > kMaxTextField || at + kWindowStoreRecordHead + field > size) break;
    PrgWindowRecord record;
    record.y = static_cast<std::int32_t>(memstore::LoadLe32(data.data() + at + 4));
    record.x = static_cast<std::int32_t>(memstore::LoadLe32(data.data() + at + 8));
    if (record.x < 0 || record.x > kWindowStoreRightLimit || record.y < 0 || record.y > kWindowStoreLastLineTop + kWindowStoreLineHeight) break;
    const char* text = reinterpret_cast<const char*>(data.data() + at + kWindowStoreRecordHead);
    // A text that fills its field has no NUL, so the search stops at the field's end.
    record.text.assign(text, strnlen(text, field));
    record.fontByte = static_cast<std::uint8_t>((kind >> 16) & 0xFF);
    record.print = (kind >> 24) == 0x10;
    records->push_back(std::move(record));
    at += kWindowStoreRecordHead + field;
  }
  return true;
}
