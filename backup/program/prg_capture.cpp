/*
 * Saves the calculator screen as a picture item in the current presentation and enters it in that
 * presentation's page list. A request passes the setup flag, then a static flag that refuses
 * captures while an error is on display, and then a chain of checks that finds the folder, the
 * list and the page counter. Nothing is written until those checks pass. The writes then go in a
 * fixed order: the picture, its name in the list, a new list element, and the raised counter.
 */
#include "backup/program/prg_capture.h"

#include <cstring>
#include <string>
#include <vector>

#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_status_error.h"
#include "backup/widgets/draw/bitmap_record.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/widget.h"

namespace {

constexpr int kCaptureEnabledFlag = 46;
constexpr int kPartialCaptureFlag = 41;
constexpr int kNoPresentation = 125;
constexpr int kTooManyPages = 127;
constexpr std::uint32_t kMaxPages = 60;
constexpr int kCaptureRows = 229;
constexpr int kRowBytes = 20;
constexpr int kPartialRows = 130;
constexpr std::uint32_t kHeaderBytes = kBitmapRecordBytes;
constexpr std::uint8_t kCapturePictureType = 77;
constexpr std::uint8_t kCaptureListType = 10;
constexpr std::uint8_t kTextType = 5;
constexpr std::uint32_t kNameBytes = 8;
constexpr char kSystemFolder[] = "Presystm";

// One flag shared by PrgCaptureFlag and PrgCapturePage; it is 0 until the first write.
int& Flag() {
  static int flag = 0;
  return flag;
}

bool IsLocked(const char* folder, const char* name) { return McsIsItemLocked(folder, name) != 0; }

// The picture: one bit a pixel, lit pixels set, 20 bytes a row.
std::vector<std::uint8_t> Picture(int blank) {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kCaptureRows * kRowBytes), 0);
  Screen* screen = GuiGetScreen();
  // A blank page and a missing screen both give a full-size picture with no pixel set.
  if (blank != 0 || screen == nullptr) return rows;
  // With the partial flag set, only the top 130 rows are read; the rows below stay clear, so the
  // picture keeps its size.
  const int shown = SysGetSetupFlag(kPartialCaptureFlag) != 0 ? kPartialRows : kCaptureRows;
  // The leftmost pixel of each group of eight is the high bit: x = 10, y = 2 goes to byte 2 * 20 +
  // 1 = 41 with mask 0x80 >> 2 = 0x20.
  for (int y = 0; y < shown; ++y)
    for (int x = 0; x < kRowBytes * 8; ++x)
      if (screen->GetPixelRaw(x, y) != 0) rows[static_cast<std::size_t>(y * kRowBytes + x / 8)] |= 0x80 >> (x % 8);
  return rows;
}

int WritePage(const char* folder, const char* page, int blank) {
  const std::vector<std::uint8_t> rows = Picture(blank);
  std::vector<std::uint8_t> item(kHeaderBytes, 0);
  // The header every picture item has, so that the value display and the
  // graph's recall read the page like any stored picture.
  GuiWriteBitmapRecord(item.data(), kRowBytes * 8, kCaptureRows);
  item.insert(item.end(), rows.begin(), rows.end());
  while (item.size() % 4 != 0) item.pop_back();
  // Whatever status the store returns on failure, the caller sees the memory error.
  return McsWriteItem(folder, page, kCapturePictureType, static_cast<std::uint32_t>(item.size()), item.data()) == 0
             ? 0
             : prg::kMemory;
}

// The steps of a capture: 0, or the error to show.
int Capture(char* folderOut, char* pageOut, int blank) {
  SysBusyClockStart();
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(kSystemFolder, "PreFilNo", &type, nullptr, &data, &size) != 0 || size < 1) return kNoPresentation;
  // The first byte of the item selects which element of the PreFiles list names the folder.
  const std::uint8_t index = data[0];
  std::uint32_t elementSize = 0;
  std::uint8_t* element = nullptr;
  int kind = 0;
  if (McsLocateListElement(kSystemFolder, "PreFiles", index, &elementSize, &element, &kind) != 0 || elementSize < 1)
    return kNoPresentation;
  char folder[9] = {};
  // At most eight bytes are copied into a zeroed buffer of nine, so the folder name always ends in
  // a NUL.
  std::memcpy(folder, element, std::min<std::uint32_t>(elementSize, kNameBytes));
  if (McsFindFolder(folder, nullptr, nullptr) != 0) return kNoPresentation;
  if (McsFindItem(folder, "FilKanri", &type, nullptr, nullptr, nullptr) != 0 || type != kCaptureListType)
    return kNoPresentation;
  // The counter is read as a 16-bit value further down, hence the minimum of two bytes.
  if (McsFindItem(folder, "FilNumbr", &type, nullptr, &data, &size) != 0 || type != kTextType || size < 2)
    return kNoPresentation;
  // Both items are changed later, so a lock on either one stops the capture before the page is
  // written.
  if (IsLocked(folder, "FilKanri") || IsLocked(folder, "FilNumbr")) return prg::kLocked;
  std::uint32_t count = 0;
  if (McsGetListHeader(folder, "FilKanri", nullptr, nullptr, nullptr, nullptr, &count) != 0 || count == 0)
    return kNoPresentation;
  // A list of exactly 60 elements still accepts a capture; 61 is refused.
  if (count > kMaxPages) return kTooManyPages;
  // The counter is taken out before WritePage, because a store can move the memory that data
  // points into. A value of 12 names the page P12.
  const std::uint16_t number = memstore::LoadLe16(data);
  const std::string page = "P" + std::to_string(number);
  if (page.size() > kNameBytes) return kNoPresentation;
  if (const int code = WritePage(folder, page.c_str(), blank); code != 0) return code;
  // From here a failure takes the new page away again: a page the list
  // does not name would be lost in the folder.
  auto undo = [&](int code) {
    McsDeleteItem(folder, page.c_str());
    return code;
  };
  char name[kNameBytes] = {};
  std::memcpy(name, page.data(), page.size());
  // The last element serves as the open slot: with a count of 5, element 4 receives the new name,
  // and the insertion at index 5 provides the slot for the next capture.
  if (McsSetListElement(folder, "FilKanri", kNameBytes, count - 1, kTextType, name) != 0) return undo(kNoPresentation);
  if (const int status = McsInsertListElement(folder, "FilKanri", kNameBytes, count, kTextType); status != 0)
    return undo(PrgMcsStatusToError(status));
  std::uint8_t next[2];
  memstore::StoreLe16(next, static_cast<std::uint16_t>(number + 1));
  if (const int status = McsWriteItemBytes(folder, "FilNumbr", 0, 2, next); status != 0)
    return undo(PrgMcsStatusToError(status));
  // The outputs are filled only on success, nine bytes each with the closing NUL.
  std::memcpy(folderOut, folder, 9);
  std::memset(pageOut, 0, 9);
  std::memcpy(pageOut, page.data(), page.size());
  return 0;
}

}  // namespace

// Values other than 0 and 1 leave the flag alone, which makes -1 a pure read.
int PrgCaptureFlag(int value) {
  const int previous = Flag();
  if (value == 0 || value == 1) Flag() = value;
  return previous;
}

int PrgCapturePage(char* folder, char* page, int blank) {
  if (Flag() == 1) return 1;
  const int code = Capture(folder, page, blank);
  if (code == 0) return 0;
  // Raised before the message and lowered after it, so a capture requested while the error is on
  // display returns 1 at once and does not open a second message.
  Flag() = 1;
  AppShowError(code, 0);
  Flag() = 0;
  return 1;
}

int PrgCaptureCommand() {
  if (SysGetSetupFlag(kCaptureEnabledFlag) == 0) return 0;
  // The names are discarded here, but the buffers must still hold the nine bytes that a successful
  // capture writes.
  char folder[9] = {};
  char page[9] = {};
  return PrgCapturePage(folder, page, 0);
}
