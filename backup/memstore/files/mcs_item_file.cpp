/*
 * Gives stream-like access to one memory-store item through a pointer straight into the item's
 * data. Open finds the item, and for writing can resize or create it; Read and Write then move
 * cursor_, position_ and bytesLeft_ together. Because the pointer goes stale when items move,
 * Refresh rebuilds it from position_, which is an offset and survives the move.
 */
#include <cstring>

#include "backup/memstore/files/data_file.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_item_queries.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/variables/mcs_var_name.h"

namespace {

constexpr uint8_t kDefaultItemType = 84;
// The character '1' (49), so it cannot be confused with kShortTransfer, the number 1.
constexpr int kOtherType = '1';
constexpr int kShortTransfer = 1;

}  // namespace

McsItemFile::McsItemFile(uint8_t requiredType) : requiredType_(requiredType == 0 ? kDefaultItemType : requiredType) {}

McsItemFile::McsItemFile(const char* name, const char* folder, uint8_t requiredType) : McsItemFile(requiredType) {
  SetNames(name, folder);
}

McsItemFile::~McsItemFile() {
  if (IsOpen()) McsItemFile::Close();
}

const char* McsItemFile::Folder() {
  // The name found is stored, so the file stays with that folder even if the current folder
  // changes later.
  if (FolderString().ByteLength() == 0) {
    char name8[9] = {};
    if (McsGetCurrentFolder(name8, nullptr, nullptr) == memstore::kOk) FolderString().InitFromText(name8);
  }
  return DataFile::Folder();
}

int McsItemFile::Lookup(uint8_t** data, uint32_t* size) {
  uint8_t type = 0;
  const int status = McsFindItem(Folder(), Name(), &type, nullptr, data, size);
  if (status != memstore::kOk) return status;
  // Callers use the data address and size only when this returns kOk, never for an item of another
  // type.
  return type == requiredType_ ? memstore::kOk : kOtherType;
}

int McsItemFile::Open(int write, uint32_t size) {
  const int nameCode = CheckNames();
  if (nameCode != 0) {
    SetError(nameCode);
    SetOpen(false);
    return 0;
  }
  uint8_t* data = nullptr;
  uint32_t itemSize = 0;
  int code = Lookup(&data, &itemSize);
  cursor_ = code == memstore::kOk ? data : nullptr;
  bytesLeft_ = code == memstore::kOk ? itemSize : 0;
  position_ = 0;
  // A write with size 0 keeps the existing item's length and creates nothing, so a missing item
  // still fails with the lookup's code.
  if (write != 0) {
    uint8_t flags = 0;
    if (code == memstore::kOk && McsGetItemFlags(Folder(), Name(), &flags) == memstore::kOk &&
        (flags & memstore::kItemFlagLocked) != 0) {
      SetError(memstore::kItemLocked);
      SetOpen(false);
      cursor_ = nullptr;
      bytesLeft_ = 0;
      return 0;
    }
    if (size != 0) {
      // Rounds up to a multiple of 4, so 9 becomes 12. Above 0xFFFFFFFC adding 3 would wrap
      // around, so 0 marks the size as unusable.
      const uint32_t rounded = size > 0xFFFFFFFCu ? 0 : (size + 3) & ~3u;
      if (rounded == 0) {
        code = memstore::kBadSize;
      } else if (code == memstore::kOk) {
        // Length changes happen at the tail: with 20 bytes and a rounded size of 12, the 8 bytes
        // from offset 12 go. An item of another type matches neither branch and is left alone.
        if (rounded < itemSize) {
          code = McsRemoveBytes(Folder(), Name(), rounded, itemSize - rounded);
        } else if (rounded > itemSize) {
          code = McsInsertBytes(Folder(), Name(), itemSize, rounded - itemSize, 0);
        }
      } else if (code == memstore::kItemNotFound) {
        code = McsCreateZeroItem(Folder(), Name(), requiredType_, rounded, nullptr);
      }
      // Creating or resizing can change the address and size, so the cursor is taken from a fresh
      // lookup.
      if (code == memstore::kOk) {
        code = Lookup(&data, &itemSize);
        cursor_ = code == memstore::kOk ? data : nullptr;
        bytesLeft_ = code == memstore::kOk ? itemSize : 0;
      }
    }
  }
  // A code of kOk also clears an error left from earlier use, so a successful Open makes the file
  // usable again.
  SetError(code);
  SetOpen(code == memstore::kOk);
  return Good();
}

void McsItemFile::Close() {
  SetOpen(false);
  cursor_ = nullptr;
  bytesLeft_ = 0;
}

void McsItemFile::Refresh() {
  if (!Good()) return;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (Lookup(&data, &size) != memstore::kOk) return;
  // Only an item shorter than the position is an error; one that ends exactly there just has no
  // bytes left.
  if (size < position_) {
    cursor_ = data + size;
    bytesLeft_ = 0;
    SetError(kShortTransfer);
    return;
  }
  cursor_ = data + position_;
  bytesLeft_ = size - position_;
}

int McsItemFile::Exists() { return Lookup(nullptr, nullptr) == memstore::kOk ? 1 : 0; }

uint32_t McsItemFile::Size() {
  uint32_t size = 0;
  return Lookup(nullptr, &size) == memstore::kOk ? size : 0;
}

int McsItemFile::Read(void* buffer, uint32_t count) {
  if (!Good()) return 0;
  if (cursor_ == nullptr || bytesLeft_ == 0 || count == 0) {
    SetError(kShortTransfer);
    return Good();
  }
  const uint32_t n = count < bytesLeft_ ? count : bytesLeft_;
  std::memcpy(buffer, cursor_, n);
  cursor_ += n;
  position_ += n;
  bytesLeft_ -= n;
  // With 10 bytes left and a count of 16, the 10 are copied and the cursor moves, yet the call
  // returns 0.
  if (n < count) SetError(kShortTransfer);
  return Good();
}

int McsItemFile::Write(const void* bytes, uint32_t count) {
  if (!Good() || count == 0) return Good();
  // Only a write that starts with no room left fails. With 10 bytes left, writing 16 stores 10 and
  // returns 1, and the next non-empty write sets the error.
  if (cursor_ == nullptr || bytesLeft_ == 0) {
    SetError(kShortTransfer);
    return Good();
  }
  // What does not fit is dropped without an error: writers measure first.
  const uint32_t n = count < bytesLeft_ ? count : bytesLeft_;
  std::memcpy(cursor_, bytes, n);
  cursor_ += n;
  position_ += n;
  bytesLeft_ -= n;
  return Good();
}

int McsItemFile::Rename(const char* name, const char* folder) {
  // Copies are needed because SetNames overwrites both strings; it also closes the file before the
  // store changes the item.
  const CalcString oldName(Name());
  const CalcString oldFolder(Folder());
  SetNames(name, folder);
  const char* newName = Name();
  const char* newFolder = Folder();
  int code = memstore::kOk;
  // An empty new name keeps the old one, so giving only a different folder moves the item. When
  // both names are empty, the folder itself is renamed.
  if (oldName.ByteLength() != 0 || *newName != '\0') {
    const char* target = *newName != '\0' ? newName : oldName.Text();
    if (oldFolder.CompareText(newFolder) != 0) {
      code = McsMoveItem(oldFolder.Text(), oldName.Text(), newFolder, target);
    } else {
      code = McsRenameItem(newFolder, oldName.Text(), target);
    }
  } else if (oldFolder.CompareText(newFolder) != 0) {
    code = McsRenameFolder(oldFolder.Text(), newFolder);
  }
  if (code != memstore::kOk) {
    SetError(code);
    return -1;
  }
  return 0;
}

int McsItemFile::Delete() {
  // Without an item name this deletes the folder. The store's code is returned to the caller and
  // does not set the error bit.
  const int code = *Name() != '\0' ? McsDeleteItem(Folder(), Name()) : McsDeleteFolder(Folder());
  Close();
  return code;
}

int McsItemFile::CheckName(const char* text) {
  char name[64] = {};
  if (text == nullptr) return McsCheckVarName(nullptr);
  // Copies at most 63 bytes into the zeroed buffer, so the name is terminated however long the
  // text is.
  std::strncpy(name, text, sizeof name - 1);
  return McsCheckVarName(name);
}

void McsItemFile::ErrorText(CalcString& out) {
  if (!Failed()) {
    // An explicit text takes precedence over the message looked up from the code.
    out.InitFromText("");
  } else if (ExplicitErrorText().ByteLength() != 0) {
    out = ExplicitErrorText();
  } else {
    const char* text = SysMessageText(McsItemErrorMessage(ErrorCode()));
    out.InitFromText(text != nullptr ? text : "");
  }
}
