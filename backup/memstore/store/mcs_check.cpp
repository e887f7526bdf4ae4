/*
 * Walks the live arena from the folder areas to the block table and returns at the first rule that
 * fails. McsCheckArena passes every folder through McsCheckFolder first, and the later steps lean
 * on that: the end of data is worked out from directories already known to lie inside the arena.
 * The order of slot addresses, the block table and the memory totals follow.
 */
#include "backup/memstore/store/mcs_check.h"

#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_memory_info.h"
#include "backup/memstore/store/mcs_status.h"

using namespace memstore;

namespace {

bool TopOfDataInRange() {
  const uint32_t top = TopOfData();
  return top >= kDataAreaOffset && top <= kArenaSize;
}

// Steps 1 to 3 share the folder walk; step 4 is the block table.
int CheckBlockTable(int* position) {
  const uint32_t top = TopOfData();
  const uint32_t bottom = TableBottom();
  const uint32_t endFree = EndOfFree();
  // These bounds come before any record is read, as the record count and addresses below are
  // derived from the table bottom.
  if (bottom < top || bottom > kArenaSize) return kCheckUsedFigure;
  if (endFree < top || endFree > bottom) return kCheckBlockSizeSum;
  const uint32_t records = (kArenaSize - bottom) / kBlockRecordSize;
  const uint8_t* base = LiveBytes();
  uint64_t liveSum = 0;
  for (uint32_t r = 0; r < records; ++r) {
    // Records are numbered from the arena end downward, so record 0 is the last one in memory.
    const uint8_t* record = base + kArenaSize - (r + 1) * kBlockRecordSize;
    const uint32_t size = LoadLe32(record + 4);
    *position = static_cast<int>(r + 1);
    if (size == 0) return kCheckBlockZeroSize;
    if (size % 4 != 0) return kCheckBlockSizeAlignment;
    // A record with address 0 still needs a valid size, but it owns no space and stays out of the
    // sum.
    if (LoadLe32(record) != 0) liveSum += size;
  }
  *position = 0;
  // The live blocks must fill the space between the end of free space and the table bottom
  // exactly, with no gap.
  if (liveSum != bottom - endFree) return kCheckBlockSizeSum;
  // Blocks lie packed downward from the table bottom in record order. With live sizes 8 and 12,
  // the first must start 8 bytes below the bottom and the second 20 below.
  uint32_t blockStart = AddressOf(bottom);
  for (uint32_t r = 0; r < records; ++r) {
    const uint8_t* record = base + kArenaSize - (r + 1) * kBlockRecordSize;
    const uint32_t address = LoadLe32(record);
    if (address == 0) continue;
    blockStart -= LoadLe32(record + 4);
    if (address != blockStart) {
      *position = static_cast<int>(r + 1);
      return kCheckBlockAddress;
    }
  }
  return kOk;
}

}  // namespace

int McsCheckFolder(int index, uint32_t* itemCount, uint32_t* areaBytes) {
  if (itemCount != nullptr) *itemCount = 0;
  if (areaBytes != nullptr) *areaBytes = 0;
  if (index < kWorkFolderIndex || index > kLastFolderIndex || LiveBytes() == nullptr) return kFolderIndexOutOfRange;
  const McsFolderEntry* f = FolderAt(index);
  const uint32_t start = f->DirectoryOffset();
  const uint32_t end = AreaEnd(index);
  if (f->DirectoryAddress() % 4 != 0) return kCheckDirectoryAlignment;
  // The raw address is taken here, as alignment is tested on addresses and not on arena offsets.
  const uint32_t endAddress = index == kWorkFolderIndex ? HeaderWord(kHeaderTopOfData) : FolderAt(index - 1)->DirectoryAddress();
  if (endAddress % 4 != 0) return kCheckAreaEndAlignment;
  const uint32_t count = f->ItemCount();
  if (itemCount != nullptr) *itemCount = count;
  // A folder without items must own no bytes, or its area would hold data that no entry describes.
  if (count == 0 && start != end) return kCheckEmptyFolderArea;
  if (start < kDataAreaOffset || end > kArenaSize || start > end || !TopOfDataInRange() || end > TopOfData()) {
    return kCheckAddressOrder;
  }
  const uint32_t length = end - start;
  if (areaBytes != nullptr) *areaBytes = length;
  if (count == 0) return kOk;
  // The directory must fit before its first entry is read. The 64-bit product keeps a large count
  // from wrapping.
  if (uint64_t(count) * kDirEntrySize > length) return kCheckAreaLength;

  // The chain starts from the first entry's own offset, so the first comparison holds by itself;
  // the value of that offset is tested after the loop.
  uint64_t expected = DirEntryAt(f, 0)->DataOffset();
  uint64_t previous = 0;
  uint64_t sum = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const McsDirEntry* e = DirEntryAt(f, k);
    const uint32_t offset = e->DataOffset();
    const uint32_t size = e->Size();
    if (offset != expected) return kCheckOffsetChain;
    if (size == 0) return kCheckZeroSize;
    if (size % 4 != 0) return kCheckSizeAlignment;
    if (offset < previous) return kCheckOffsetOrder;
    if (offset % 4 != 0) return kCheckOffsetAlignment;
    previous = offset;
    // Cut to 32 bits like the stored offsets. If offset plus size wraps, the next matching offset
    // is smaller than this one and fails the order test.
    expected = (uint64_t(offset) + size) & 0xFFFFFFFFu;
    sum += uint64_t(size) + kDirEntrySize;
  }
  if (sum != length) return kCheckAreaLength;
  // The first item's data must begin right behind the directory, with no gap or overlap.
  if (DirEntryAt(f, 0)->DataOffset() != count * kDirEntrySize) return kCheckDirectoryLength;
  const McsDirEntry* last = DirEntryAt(f, count - 1);
  if (uint64_t(last->DataOffset()) + last->Size() != length) return kCheckLastDataEnd;
  return kOk;
}

int McsCheckArena(int* position) {
  int where = 0;
  // A null position is replaced by a local, so the steps below can write to it without a test.
  if (position == nullptr) position = &where;
  *position = 0;
  if (LiveBytes() == nullptr) return kCheckTopOfData;
  if (!TopOfDataInRange()) return kCheckTopOfData;

  uint64_t areas = 0;
  // The lower the index, the higher its area lies. The lowest index that holds items therefore
  // holds the last data in the arena.
  int lowestWithItems = 0;
  for (int i = kWorkFolderIndex; i <= kLastFolderIndex; ++i) {
    uint32_t count = 0;
    uint32_t length = 0;
    const int status = McsCheckFolder(i, &count, &length);
    if (status != kOk) {
      *position = i;
      return status;
    }
    areas += length;
    if (count != 0 && lowestWithItems == 0) lowestWithItems = i;
  }

  // With no items at all, the top of data must stand at the very start of the data area.
  uint32_t dataEnd = kDataAreaOffset;
  if (lowestWithItems != 0) {
    const McsFolderEntry* f = FolderAt(lowestWithItems);
    const McsDirEntry* last = DirEntryAt(f, f->ItemCount() - 1u);
    dataEnd = f->DirectoryOffset() + last->DataOffset() + last->Size();
  }
  if (dataEnd != TopOfData()) {
    *position = lowestWithItems;
    return kCheckTopOfData;
  }

  for (int slot = 1; slot < kFolderSlotCount; ++slot) {
    const uint32_t below = SlotEntry(slot - 1)->DirectoryAddress();
    const uint32_t here = SlotEntry(slot)->DirectoryAddress();
    *position = kFolderSlotCount - slot;
    // Going up the slots, directory addresses may stay equal, as they do around an empty area, but
    // must not fall.
    if (here < below) return kCheckAddressOrder;
    if ((here - below) % 4 != 0) return kCheckAddressStep;
  }
  *position = 0;

  const int blocks = CheckBlockTable(position);
  if (blocks != kOk) return blocks;

  uint32_t total = 0;
  uint32_t used = 0;
  McsMemoryInfo(&total, &used, nullptr);
  const uint64_t records = (kArenaSize - TableBottom()) / kBlockRecordSize;
  // Everything before the data area, the folder areas, the block records and the live blocks must
  // add up to the used figure.
  const uint64_t layout = kDataAreaOffset + areas + kBlockRecordSize * records + (TableBottom() - EndOfFree());
  if (used != layout) return kCheckUsedFigure;
  return kOk;
}
