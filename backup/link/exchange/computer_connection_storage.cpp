// The storage image operations of the PC endpoint: containers and their
// files in the storage store of a ".fls" image.
#include <filesystem>

#include "backup/link/exchange/computer_connection.h"
#include "backup/link/exchange/computer_connection_scope.h"
#include "backup/link/exchange/mcs_item_record.h"

using linkproto::CurrentLinkHost;
using computer_connection_detail::inProgressScope;

namespace {

// Operations can run without a dialog; the copy then goes on with no text shown.
void showCopying(TransferRecord& record, const std::string& path) {
  if (record.dialog == nullptr) return;
  record.dialog->SetTitle("Copying File");
  record.dialog->SetText("Copying file " + path);
}

// Folder "docs" and item "x.txt" give "docs\x.txt". With an empty folder the path starts with the
// backslash: "\x.txt".
std::string filePath(const TransferRecord& record) { return FolderOf(record.folder) + "\\" + record.item; }

}  // namespace

int ComputerConnection::ListStorage(TransferRecord& record) {
  ComputerImage* image = StorageImage(record.folder);
  if (image == nullptr) return 0;
  StorageStore& store = *image->GetStore();
  std::string pattern;
  // The three path forms search differently: "a.fls" uses "\*", "a.fls$" uses "*" and "a.fls$docs"
  // uses "docs\*". FolderOf returns an empty name for the first two, so the '$' itself has to be
  // looked for.
  if (record.folder.find('$') == std::string::npos) {
    pattern = "\\*";
  } else if (FolderOf(record.folder).empty()) {
    pattern = "*";
  } else {
    pattern = FolderOf(record.folder) + "\\*";
  }
  std::string name;
  uint32_t size = 0;
  uint8_t attribute = 0;
  StorageSearch* search = store.FindFirst(pattern, &name, &size, &attribute);
  // No match is an empty listing and a success. There is no search to close in that case.
  if (search == nullptr) return 1;
  // FindFirst has already filled in the first match, so the entry is reported before FindNext
  // overwrites the same variables.
  do {
    LinkListEntry entry;
    entry.name = name;
    entry.size = size;
    entry.typeText = attribute == kStoreContainerAttribute ? "D" : "b";
    entry.attribute = 0;
    if (record.onEntry) record.onEntry(entry);
  } while (store.FindNext(search, &name, &size, &attribute) == 1);
  store.FindClose(search);
  return 1;
}

int ComputerConnection::ReadStorageFile(TransferRecord& record) {
  return inProgressScope(record, [&]() -> int {
    if (record.data == nullptr) return 0;
    const std::string path = filePath(record);
    showCopying(record, path);
    ComputerImage* image = StorageImage(record.folder);
    if (image == nullptr) return 0;
    StorageStore& store = *image->GetStore();
    StorageHandle* handle = store.Open(path, kStoreModeRead);
    if (handle == nullptr) return 0;
    // A copy, taken while the handle is open, because the contents are reached through the handle
    // that is closed next.
    const std::vector<std::uint8_t> data = handle->member->data;
    store.Close(handle);
    *record.data = MakeStorageRecord(path, data);
    return 1;
  });
}

int ComputerConnection::WriteStorageFile(TransferRecord& record) {
  return inProgressScope(record, [&]() -> int {
    if (record.data == nullptr) return 0;
    const std::string path = filePath(record);
    showCopying(record, path);
    auto& host = CurrentLinkHost();
    const auto header = ParseStorageRecord(*record.data);
    if (!header) {
      host.ErrorBox("Error", "The record of " + path + " is damaged");
      return 0;
    }
    ComputerImage* image = StorageImage(record.folder);
    if (image == nullptr) return 0;
    StorageStore& store = *image->GetStore();
    // Relies on the parsed header: dataAt + size must not pass the end of the record.
    const std::vector<std::uint8_t> data(record.data->begin() + header->dataAt,
                                         record.data->begin() + header->dataAt + header->size);
    // Checked before the user is asked and before the truncating open, so a refusal here leaves an
    // existing file with its old contents.
    if (store.FreeBytes() < header->size) {
      host.MemoryError(record.dialog, 1);
      return 0;
    }
    // Opening for reading serves as the test for existence. The handle is closed at once, before
    // the question and before the file is opened again for writing.
    if (StorageHandle* existing = store.Open(path, kStoreModeRead)) {
      store.Close(existing);
      const int answer = host.AskOverwrite(record, 1);
      if (answer == 3 || answer == 4) return 1;
      if (answer == 5) return 0;
    } else {
      const int created = store.CreateMember(path);
      if (created == kStoreNoRoom) {
        host.MemoryError(record.dialog, 2);
        return 0;
      }
      if (created != 0) {
        host.ErrorBox("Error", "Couldn't create file " + path);
        return 0;
      }
    }
    StorageHandle* handle = store.Open(path, kStoreModeTruncate);
    if (handle == nullptr) return 0;
    // An empty file needs no write: 0 bytes written equals the size 0 and counts as success below.
    const int written = data.empty() ? 0 : store.Write(handle, data.data(), static_cast<int>(data.size()));
    store.Close(handle);
    // Marked before the result is judged, since the truncating open has already dropped the old
    // contents even when the write fails.
    image->MarkModified();
    // Anything but the full size is a failure; only kStoreNoRoom also brings up a message.
    if (written == static_cast<int>(data.size())) return 1;
    if (written == kStoreNoRoom) host.MemoryError(record.dialog, 2);
    return 0;
  });
}

int ComputerConnection::CreateContainer(TransferRecord& record) {
  return inProgressScope(record, [&]() -> int {
    ComputerImage* image = StorageImage(record.folder);
    if (image == nullptr) return 0;
    const int code = image->GetStore()->CreateContainer(FolderOf(record.folder));
    if (code == 0) image->MarkModified();
    // A container that already exists counts as success without marking the image. Every other
    // failure is reported as memory error 4, whatever the code was.
    if (code == 0 || code == kStoreNameExists) return 1;
    CurrentLinkHost().MemoryError(record.dialog, 4);
    return 0;
  });
}

int ComputerConnection::DeleteContainer(TransferRecord& record) {
  if (!HasFolderPart(record.folder)) return deleteWholeImage(record.folder);
  ComputerImage* image = StorageImage(record.folder);
  if (image == nullptr) return 0;
  // The store's own result is passed on to the caller, and only 1 marks the image as changed. No
  // message is shown here for a failed delete.
  const int deleted = image->GetStore()->Delete(FolderOf(record.folder));
  if (deleted == 1) image->MarkModified();
  return deleted;
}

int ComputerConnection::DeleteStorageFile(TransferRecord& record) {
  ComputerImage* image = StorageImage(record.folder);
  if (image == nullptr) return 0;
  // Takes the same joined path as reading and writing, so a file is deleted under the name it was
  // stored with.
  const int deleted = image->GetStore()->Delete(filePath(record));
  if (deleted == 1) image->MarkModified();
  return deleted;
}
