// Graph memory items: writing the image and restoring from a checked copy.

#include "backup/apps/graph/editor/graph_memory.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/shell/shell_break.h"

namespace {

// The image starts with a fixed header: five 16-byte sheet names (5 x 16 = 80), the view window
// (80 + 132 = 212), five 12-byte values (212 + 60 = 272), four setting words (272 + 16 = 288) and
// 100 records of 9 bytes, ending at 1188. The function items follow without gaps, in order of
// their number. Storing and recalling both work from these offsets, so changing one makes existing
// images unreadable.
constexpr int kMemSheets = 5;
constexpr std::uint32_t kMemSlotBytes = 16;
constexpr std::uint32_t kMemViewOffset = 80;
constexpr std::uint32_t kMemViewBytes = 132;
constexpr std::uint32_t kMemValuesOffset = 212;
constexpr std::uint32_t kMemSettingsOffset = 272;
constexpr std::uint32_t kMemRecordsOffset = 288;
constexpr std::uint32_t kMemRecordBytes = 9;
constexpr int kMemFunctions = 100;
constexpr std::uint8_t kFunctionItemType = 72;
static_assert(sizeof(ViewWindowRecord) == kMemViewBytes);
static_assert(kMemRecordsOffset + kMemRecordBytes * kMemFunctions == kGraphMemoryHeaderBytes);

// FStart, FEnd, FStep, xfact, yfact.
const char* const kMemValueNames[5] = {"\xE4\x2C", "\xE4\x2D", "\xE4\x2E", "\xE4\x24", "\xE4\x25"};
// The position in this table plus 1 is the code in a record, so "y" is 1 and "xt" is 4. Reordering
// it would restore existing images under wrong names.
const char* const kMemPrefixes[4] = {"y", "x", "r", "xt"};

// Describes one function: the code of its main item, or 0 for none, and the byte sizes of the main
// item and of the yt part. A size of 0 means that there is no such item.
struct MemRecord {
  std::uint8_t code = 0;
  std::uint32_t mainSize = 0;
  std::uint32_t ytSize = 0;
};

// Copies the bytes because records are 9 bytes long, so their words are mostly not aligned.
std::uint32_t ReadWord(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void PutWord(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }

// n counts from 1. Record 3 starts at 288 + 9 x 2 = 306, with its sizes at 307 and 311.
MemRecord RecordAt(const std::uint8_t* data, int n) {
  const std::uint8_t* p = data + kMemRecordsOffset + kMemRecordBytes * static_cast<std::uint32_t>(n - 1);
  MemRecord r;
  r.code = p[0];
  r.mainSize = ReadWord(p + 1);
  r.ytSize = ReadWord(p + 5);
  return r;
}

void FunctionName(char out[12], const char* prefix, int n) { std::snprintf(out, 12, "%s%d", prefix, n); }

// A function item's data when it exists.
bool ItemBytes(const char* name, std::vector<std::uint8_t>* out) {
  std::uint32_t size = 0;
  const std::uint8_t* data = GraphItemData("system", name, &size);
  if (data == nullptr || size == 0) return false;
  out->assign(data, data + size);
  return true;
}

// The base word of the default names (element 5 of Sheet), read within its
// 16 bytes.
std::string DefaultSheetName(int sheet) {
  char base[kMemSlotBytes + 1] = {};
  int kind = 0;
  if (McsGetListElement("system", "Sheet", kMemSlotBytes, kMemSheets, &kind, base) != 0 || base[0] == 0) {
    char name[kMemSlotBytes] = {};
    GraphSheetName(sheet + 1, name);
    return std::string(name, strnlen(name, sizeof name));
  }
  return std::string(base, strnlen(base, kMemSlotBytes)) + std::to_string(sheet + 1);
}

// Call it only for a failed write, since status 0 would also come out as error 4.
int StoreStatusToError(int status) {
  if (status == 50 || status == 53) return 47;
  if (status == 52) return 64;
  return 4;
}

}  // namespace

// Checks everything that recalling uses as an index or a length before any setting is changed.
// Bytes left over after the last item are accepted.
bool GraphMemoryImageValid(const std::uint8_t* data, std::uint32_t size) {
  if (data == nullptr || size < kGraphMemoryHeaderBytes) return false;
  const std::uint64_t room = size - kGraphMemoryHeaderBytes;
  std::uint64_t sum = 0;
  for (int n = 1; n <= kMemFunctions; ++n) {
    const MemRecord r = RecordAt(data, n);
    if (r.code > 4) return false;
    // Code 0 has no prefix, and recalling reads the prefix table at code - 1. A yt part without a
    // main item is allowed.
    if (r.mainSize != 0 && r.code == 0) return false;
    if (r.mainSize % 4 != 0 || r.ytSize % 4 != 0) return false;
    // The sum has 64 bits because two 32-bit sizes alone could wrap round and seem to fit.
    sum += static_cast<std::uint64_t>(r.mainSize) + r.ytSize;
    if (sum > room) return false;
  }
  // The settings: a sheet 0..4 and three switches.
  if (ReadWord(data + kMemSettingsOffset) >= kMemSheets) return false;
  for (int i = 1; i < 4; ++i) {
    if (ReadWord(data + kMemSettingsOffset + 4 * i) > 1) return false;
  }
  return true;
}

int GraphMemoryStore(const char* folder, const char* name) {
  std::vector<std::uint8_t> image(kGraphMemoryHeaderBytes, 0);
  for (int c = 0; c < kMemSheets; ++c) {
    char slot[kMemSlotBytes + 1] = {};
    int kind = 0;
    McsGetListElement("system", "Sheet", kMemSlotBytes, static_cast<std::uint32_t>(c), &kind, slot);
    const std::string stored(slot, strnlen(slot, kMemSlotBytes));
    // A sheet that still has its default name leaves its slot zero. Recalling then builds the name
    // from the base word in use at that time.
    if (stored == DefaultSheetName(c)) continue;
    std::memcpy(image.data() + kMemSlotBytes * static_cast<std::uint32_t>(c), slot, kMemSlotBytes);
  }
  ViewWindowRecord view{};
  GraphLoadViewWindow(view);
  std::memcpy(image.data() + kMemViewOffset, &view, kMemViewBytes);
  for (int i = 0; i < 5; ++i) {
    BcdReal value{};
    GraphReadSystemReal(kMemValueNames[i], &value);
    std::memcpy(image.data() + kMemValuesOffset + 12 * i, value.bytes, 12);
  }
  // The order is part of the image: GraphMemoryRecall reads the sheet, x log, y log and automatic
  // view from the same places.
  const int settings[4] = {GraphGetActiveSheet(), GraphGetXLog(), GraphGetYLog(), GraphGetAutoView()};
  for (int i = 0; i < 4; ++i) {
    PutWord(image.data() + kMemSettingsOffset + 4 * i, static_cast<std::uint32_t>(settings[i]));
  }
  std::vector<std::uint8_t> bytes;
  for (int n = 1; n <= kMemFunctions; ++n) {
    std::uint8_t* record = image.data() + kMemRecordsOffset + kMemRecordBytes * static_cast<std::uint32_t>(n - 1);
    // At most one main item is kept for each number. The first prefix found wins, so a y item
    // hides an x item with the same number.
    for (int k = 0; k < 4; ++k) {
      char item[12];
      FunctionName(item, kMemPrefixes[k], n);
      if (!ItemBytes(item, &bytes)) continue;
      record[0] = static_cast<std::uint8_t>(k + 1);
      PutWord(record + 1, static_cast<std::uint32_t>(bytes.size()));
      image.insert(image.end(), bytes.begin(), bytes.end());
      break;
    }
    // The yt part is looked for whatever the main item is, and its bytes come after it, the order
    // in which recalling reads them.
    char yt[12];
    FunctionName(yt, "yt", n);
    if (ItemBytes(yt, &bytes)) {
      PutWord(record + 5, static_cast<std::uint32_t>(bytes.size()));
      image.insert(image.end(), bytes.begin(), bytes.end());
    }
  }
  const int status = McsWriteItem(folder, name, kGraphMemoryItemType, static_cast<std::uint32_t>(image.size()),
                                  image.data());
  return status == 0 ? 0 : StoreStatusToError(status);
}

// A missing or invalid image gives 32 with nothing changed. After that, names, view, values and
// settings are replaced before the functions, and a later failure does not bring the old ones
// back.
int GraphMemoryRecall(const char* folder, const char* name) {
  std::uint32_t size = 0;
  const std::uint8_t* data = GraphItemDataOfType(folder, name, kGraphMemoryItemType, 0, &size);
  if (data == nullptr || !GraphMemoryImageValid(data, size)) {
    return 32;
  }
  // A private copy: creating the function items moves the store's data,
  // and the image itself may be one of the items that are deleted.
  const std::vector<std::uint8_t> image(data, data + size);
  for (int c = 0; c < kMemSheets; ++c) {
    char slot[kMemSlotBytes] = {};
    std::memcpy(slot, image.data() + kMemSlotBytes * static_cast<std::uint32_t>(c), kMemSlotBytes);
    if (slot[0] == 0) {
      const std::string fallback = DefaultSheetName(c);
      std::memset(slot, 0, sizeof slot);
      // Copies at most 15 bytes, so the cleared slot keeps a NUL at its end.
      std::memcpy(slot, fallback.data(), std::min<std::size_t>(fallback.size(), kMemSlotBytes - 1));
    }
    McsSetListElement("system", "Sheet", kMemSlotBytes, static_cast<std::uint32_t>(c), 5, slot);
  }
  ViewWindowRecord view{};
  std::memcpy(&view, image.data() + kMemViewOffset, kMemViewBytes);
  GraphStoreViewWindow(view);
  for (int i = 0; i < 5; ++i) {
    BcdReal value{};
    std::memcpy(value.bytes, image.data() + kMemValuesOffset + 12 * i, 12);
    GraphWriteSystemReal(kMemValueNames[i], value);
  }
  GraphSetActiveSheet(static_cast<int>(ReadWord(image.data() + kMemSettingsOffset)));
  GraphSetXLog(static_cast<int>(ReadWord(image.data() + kMemSettingsOffset + 4)));
  GraphSetYLog(static_cast<int>(ReadWord(image.data() + kMemSettingsOffset + 8)));
  GraphSetAutoView(static_cast<int>(ReadWord(image.data() + kMemSettingsOffset + 12)));
  SysBusyClockStart();
  std::uint32_t cursor = kGraphMemoryHeaderBytes;
  for (int n = 1; n <= kMemFunctions; ++n) {
    // Breaking off returns 1 with the functions below n already replaced and the rest still the
    // old ones.
    if (ShellPollBreak() != 0) return 1;
    // Also runs for numbers without a record, so a function that was not in the memory does not
    // survive the recall.
    GraphDeleteFunction(n);
    const MemRecord r = RecordAt(image.data(), n);
    if (r.mainSize != 0) {
      char item[12];
      FunctionName(item, kMemPrefixes[r.code - 1], n);
      if (McsWriteItem("system", item, kFunctionItemType, r.mainSize, image.data() + cursor) != 0) return 4;
      // Moves only past items that are present. The sizes were checked against the image, so the
      // cursor stays inside it.
      cursor += r.mainSize;
    }
    if (r.ytSize != 0) {
      char yt[12];
      FunctionName(yt, "yt", n);
      if (McsWriteItem("system", yt, kFunctionItemType, r.ytSize, image.data() + cursor) != 0) return 4;
      cursor += r.ytSize;
    }
  }
  return 0;
}
