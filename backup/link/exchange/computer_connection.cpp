// The PC endpoint: image lookup, the memory image operations and the end of
// a batch. The storage operations are in computer_connection_storage.cpp.
#include "backup/link/exchange/computer_connection.h"
#include "backup/link/exchange/computer_connection_scope.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "backup/link/exchange/mcs_item_record.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"

using linkproto::CurrentLinkHost;
using computer_connection_detail::inProgressScope;

namespace {

// A folder list walks the slots with a position of its own; one walk at a
// time.
std::atomic<bool> folderWalkRunning{false};

// ReadItem and WriteItem report this one pair as done before they look at the data or open an
// image.
bool isSummary(const std::string& folder, const std::string& item) {
  return folder == "system" && item == "summary";
}

// The pattern must hold exactly one %s. The result is cut to 127 characters, so a long name
// shortens the message instead of overrunning the buffer.
std::string withName(const char* pattern, const std::string& name) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, name.c_str());
  return text;
}

// Serves both DeleteFolder and DeleteItem, so the name is a folder's or an item's depending on the
// code.
std::string deleteErrorText(int code, const std::string& name) {
  switch (code) {
    case 69: return withName("Folder %s is not empty", name);
    case 70: return withName("Folder %s is a system folder", name);
    case 71: return withName("Folder %s is locked", name);
    case 72: return withName("Folder %s is the current folder", name);
    case 73: return withName("Folder %s is in use", name);
    case 79: return withName("Folder %s is reserved by the system", name);
    case 50: return withName("Variable %s is locked", name);
    case 52: return withName("Variable %s is in use", name);
    case 53: return withName("Variable %s is protected", name);
    case 63: return withName("Variable %s is system reserved", name);
    default: {
      char text[96];
      // Only the low byte is shown, as at least two hex digits: code 10 reads "0a" and code -1
      // reads "ff".
      std::snprintf(text, sizeof text, "Couldn't delete %s (memory error %.2x)", name.c_str(), code & 0xFF);
      return text;
    }
  }
}

// The name of a store record: at most 8 bytes, ends at the first NUL.
std::string storeName(const char* raw) {
  std::string name;
  for (int i = 0; i < 8 && raw[i] != 0; ++i) name.push_back(raw[i]);
  return name;
}


}  // namespace

// "a.mcs$main" gives "a.mcs". Without a '$', find returns npos and substr takes the whole string.
std::string ImagePathOf(const std::string& folderPath) { return folderPath.substr(0, folderPath.find('$')); }

// Only the first '$' separates, so "a.mcs$x$y" gives the folder "x$y". "a.mcs" and "a.mcs$" both
// give an empty name.
std::string FolderOf(const std::string& folderPath) {
  const auto at = folderPath.find('$');
  return at == std::string::npos ? std::string() : folderPath.substr(at + 1);
}

bool HasFolderPart(const std::string& folderPath) { return !FolderOf(folderPath).empty(); }

ComputerConnection::~ComputerConnection() {
  // Images are saved by their destructors; the store that was live before
  // stays live.
  images_.clear();
}

// The returned pointer stays good when later images are inserted, because the vector moves the
// owning pointers and not the images. It ends when RemoveImage or deleteWholeImage erases the
// entry.
template <class Image>
ComputerImage* ComputerConnection::findOrOpen(const std::string& folderPath) {
  const std::string path = ImagePathOf(folderPath);
  for (auto& image : images_) {
    if (image->Path() == path) return image.get();
  }
  // The constructor does the loading and creates a missing file, so even a listing of a new path
  // leaves a file on disk. An image that fails to open is not kept, and the next call tries again.
  auto image = std::make_unique<Image>(path);
  if (!image->Opened()) {
    CurrentLinkHost().ErrorBox("Error", image->OpenError());
    return nullptr;
  }
  // The new image goes in front of the first path that compares greater, which keeps the vector
  // sorted without a separate sort.
  auto at = images_.begin();
  while (at != images_.end() && TxtCompare((*at)->Path().c_str(), path.c_str()) <= 0) ++at;
  return images_.insert(at, std::move(image))->get();
}

ComputerImage* ComputerConnection::MemoryImage(const std::string& folderPath) {
  return findOrOpen<ComputerMemoryImage>(folderPath);
}

ComputerImage* ComputerConnection::StorageImage(const std::string& folderPath) {
  return findOrOpen<ComputerStorageImage>(folderPath);
}

// The image leaves the list even when the save fails. It is then still marked modified, so its
// destructor tries the write once more; the first failure stays on record for TakeSaveFailure.
void ComputerConnection::RemoveImage(const std::string& folderPath) {
  const std::string path = ImagePathOf(folderPath);
  for (auto at = images_.begin(); at != images_.end(); ++at) {
    if ((*at)->Path() == path) {
      if (!(*at)->Save()) saveFailed_ = true;
      images_.erase(at);
      return;
    }
  }
}

// Reading clears the flag, so one call answers for all failures gathered by EndBatch and
// RemoveImage since the call before.
bool ComputerConnection::TakeSaveFailure() {
  const bool failed = saveFailed_;
  saveFailed_ = false;
  return failed;
}

// A failed write does not stop the loop, so the other images still reach the disk. Images stay
// open afterwards, and one that failed stays modified and is tried again at the next save.
void ComputerConnection::EndBatch() {
  for (auto& image : images_) {
    if (!image->Save()) {
      saveFailed_ = true;
      CurrentLinkHost().ErrorBox("Error", "Couldn't write " + image->Path());
    }
  }
}

// The callers come here only when the folder part is empty, so the one possible '$' is the last
// character: "a.mcs$" becomes "a.mcs". The image need not be open. A file that does not exist
// gives 0.
int ComputerConnection::deleteWholeImage(const std::string& folderPath) {
  std::string path;
  for (char c : folderPath) {
    if (c != '$') path.push_back(c);
  }
  // The image goes without being saved: its file is deleted next.
  for (auto at = images_.begin(); at != images_.end(); ++at) {
    if ((*at)->Path() == path) {
      (*at)->Discard();
      // Erasing runs the image's destructor, which calls Save; after Discard that call finds
      // nothing to write. The iterator is invalid from here on, hence the break.
      images_.erase(at);
      break;
    }
  }
  std::error_code ec;
  return std::filesystem::remove(path, ec) && !ec ? 1 : 0;
}

// Gives 0 only when the image cannot be opened. An unknown folder is a successful listing without
// entries.
int ComputerConnection::List(TransferRecord& record) {
  ComputerImage* image = MemoryImage(record.folder);
  if (image == nullptr) return 0;
  ImageInUse use(*image);
  const std::string folder = FolderOf(record.folder);
  if (folder.empty()) {
    bool expected = false;
    // The flag is shared by all connections in the process. A caller that finds a walk running
    // gets 1 and no entries rather than waiting.
    if (!folderWalkRunning.compare_exchange_strong(expected, true)) return 1;
    for (int slot = 0; slot < memstore::kFolderSlotCount; ++slot) {
      const McsFolderEntry* entry = memstore::SlotEntry(slot);
      if (entry->IsEmptySlot() || entry->Name()[0] == '@') continue;
      LinkListEntry listed;
      listed.name = storeName(entry->Name());
      // For a folder the size field carries the number of items, not bytes.
      listed.size = entry->ItemCount();
      listed.typeText = "Folder";
      listed.attribute = (entry->Flags() & memstore::kFolderFlagLocked) ? 'L' : 'U';
      if (record.onEntry) record.onEntry(listed);
    }
    folderWalkRunning = false;
    return 1;
  }
  McsFolderEntry* entry = nullptr;
  if (McsFindFolder(folder.c_str(), &entry, nullptr) != 0) return 1;
  for (uint32_t k = 0; k < entry->ItemCount(); ++k) {
    const McsDirEntry* item = memstore::DirEntryAt(entry, k);
    // Entries with an empty name are passed over, so fewer items can be listed than ItemCount
    // says: 5 entries with one unnamed give 4 calls of onEntry.
    if (item->Name()[0] == 0) continue;
    LinkListEntry listed;
    listed.name = storeName(item->Name());
    listed.size = item->Size();
    listed.typeText = McsTypeName(item->Type());
    listed.attribute = (item->Flags() & memstore::kItemFlagLocked) ? 'L' : 'U';
    if (record.onEntry) record.onEntry(listed);
  }
  return 1;
}

int ComputerConnection::ReadItem(TransferRecord& record) {
  return inProgressScope(record, [&]() -> int {
    const std::string folder = FolderOf(record.folder);
    if (isSummary(folder, record.item)) return 1;
    if (record.data == nullptr) return 0;
    ComputerImage* image = MemoryImage(record.folder);
    if (image == nullptr) return 0;
    ImageInUse use(*image);
    // Must be declared after the ImageInUse. Destruction runs in reverse, so the flags are put
    // back while this image's store is still live. As they end up as they were, reading does not
    // mark the image modified.
    ItemFlagsGuard guard(folder, record.item);
    uint8_t type = 0;
    McsDirEntry* entry = nullptr;
    uint32_t size = 0;
    if (McsFindItem(folder.c_str(), record.item.c_str(), &type, &entry, nullptr, &size) != 0) return 0;
    ItemRecordHeader header{folder, record.item, size, type, (entry->Flags() & memstore::kItemFlagLocked) != 0};
    *record.data = MakeItemRecord(header);
    // An empty item is complete with its header alone. Otherwise the contents go directly behind
    // the header, which relies on MakeItemRecord having made room for header.size bytes.
    if (size == 0) return 1;
    return McsReadItemBytes(folder.c_str(), record.item.c_str(), 0, size,
                            record.data->data() + kItemRecordHeaderBytes) == 0
               ? 1
               : 0;
  });
}

int ComputerConnection::WriteItem(TransferRecord& record) {
  return inProgressScope(record, [&]() -> int {
    const std::string folder = FolderOf(record.folder);
    if (isSummary(folder, record.item)) return 1;
    if (record.data == nullptr) return 0;
    // Parsed before the image is opened, so a damaged record changes nothing and creates no file.
    const auto header = ParseItemRecord(*record.data);
    auto& host = CurrentLinkHost();
    if (!header) {
      host.ErrorBox("Error", withName("The record of %s is damaged", record.item));
      return 0;
    }
    ComputerImage* image = MemoryImage(record.folder);
    if (image == nullptr) return 0;
    ImageInUse use(*image);
    if (McsFindFolder(folder.c_str(), nullptr, nullptr) != 0) {
      const int created = McsCreateFolder(folder.c_str(), nullptr);
      if (created != 0) {
        host.ErrorBox("Error", withName("Couldn't create folder %s", folder));
        return 0;
      }
      // Marked at once because the new folder stays even when a later step returns early or the
      // write fails.
      use.MarkModified();
    }
    uint8_t flags = 0;
    if (McsGetItemFlags(folder.c_str(), record.item.c_str(), &flags) == 0) {
      // Bit 0 is set in every question, and at most one further bit tells the state, the lock
      // taking precedence. An unlocked item with flags 0x06 gives 1 | 4 = 5, as 0x02 is tested
      // before 0x04.
      int ask = 1;
      if (flags & memstore::kItemFlagLocked) {
        ask |= 2;
      } else if (flags & 0x02) {
        ask |= 4;
      } else if (flags & 0x04) {
        ask |= 8;
      }
      const int answer = host.AskOverwrite(record, ask);
      // Answers 3 and 4 keep the existing item and still count as success, 5 keeps it and fails
      // the operation, and any other answer goes on to overwrite.
      if (answer == 3 || answer == 4) return 1;
      if (answer == 5) return 0;
    }
    // The result is ignored because the item may not exist; the write below decides the outcome.
    McsDeleteItem(folder.c_str(), record.item.c_str());
    const int written = McsWriteItem(folder.c_str(), record.item.c_str(), header->type, header->size,
                                     record.data->data() + kItemRecordHeaderBytes);
    if (written != 0) {
      // The delete may have changed the image already.
      use.MarkModified();
      host.MemoryError(record.dialog, written == memstore::kNoRoomForItem ? 1
                                      : written == memstore::kFolderFull  ? 2
                                                                           : 255);
      return 0;
    }
    // McsWriteItem takes no lock argument, so the lock noted in the record is applied as a step of
    // its own once the item exists.
    if (header->locked) McsLockItem(folder.c_str(), record.item.c_str());
    use.MarkModified();
    return 1;
  });
}

int ComputerConnection::CreateFolder(TransferRecord& record) {
  return inProgressScope(record, [&]() -> int {
    ComputerImage* image = MemoryImage(record.folder);
    if (image == nullptr) return 0;
    ImageInUse use(*image);
    const int code = McsCreateFolder(FolderOf(record.folder).c_str(), nullptr);
    if (code == 0) {
      use.MarkModified();
      return 1;
    }
    // An existing folder is as good as a new one, but nothing changed, so the image is not marked.
    if (code == memstore::kFolderExists) return 1;
    CurrentLinkHost().MemoryError(record.dialog, code == memstore::kNoFreeFolderSlot ? 4 : code);
    return 0;
  });
}

int ComputerConnection::DeleteFolder(TransferRecord& record) {
  // Without a folder name the request means the whole image, and its file is deleted from disk.
  if (!HasFolderPart(record.folder)) return deleteWholeImage(record.folder);
  ComputerImage* image = MemoryImage(record.folder);
  if (image == nullptr) return 0;
  ImageInUse use(*image);
  const std::string folder = FolderOf(record.folder);
  const int code = McsDeleteFolder(folder.c_str());
  if (code == 0) {
    use.MarkModified();
    return 1;
  }
  CurrentLinkHost().ErrorBox("Error", deleteErrorText(code, folder));
  return 0;
}

int ComputerConnection::DeleteItem(TransferRecord& record) {
  ComputerImage* image = MemoryImage(record.folder);
  if (image == nullptr) return 0;
  ImageInUse use(*image);
  const std::string folder = FolderOf(record.folder);
  int code = 0;
  {
    // The inner block ends the guard before the result is examined: after a refused delete the
    // item has its old flags back before the message box opens.
    ItemFlagsGuard guard(folder, record.item);
    code = McsDeleteItem(folder.c_str(), record.item.c_str());
  }
  if (code == 0) {
    use.MarkModified();
    return 1;
  }
  CurrentLinkHost().ErrorBox("Error", deleteErrorText(code, record.item));
  return 0;
}
