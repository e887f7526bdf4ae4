/*
 * Keeps a DataFile in the storage memory, addressed by a container and a name joined into one
 * path. Open turns the path into a handle that Read, Write and Size use, and Close gives it back;
 * Exists opens a handle of its own. Failures are recorded with SetError, and Read and Write do
 * nothing while Good is false. Rename chooses between renaming in place and MoveFile, which copies
 * the data and then deletes the source.
 */
#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/files/data_file.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/storage/storage_module.h"

namespace {

constexpr int kBadName = -2;
constexpr int kShortCopy = -31;
constexpr int kNoRoomToCopy = -4;
constexpr uint32_t kCopyPieceBytes = 1024;
constexpr int kMinNameChars = 5;
constexpr int kMaxNameChars = 30;


std::string JoinPath(const char* container, const char* name) {
  const std::string c = container != nullptr ? container : "";
  const std::string n = name != nullptr ? name : "";
  // A missing part leaves the other alone, without a separator: an empty name gives the
  // container's own path.
  if (n.empty()) return c;
  if (c.empty()) return n;
  return c + "\\" + n;
}

}  // namespace

int StorageCheckName(const char* text) {
  if (text == nullptr || *text == '\0') return kBadName;
  const int chars = TxtCharCount(text);
  if (chars < kMinNameChars || chars > kMaxNameChars) return kBadName;
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Leading blanks are skipped and the first other character decides; a name of blanks only
    // falls out of the loop and is refused.
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '*' || c == '?' || c == '\\') return kBadName;
    // "  .txt" has three bytes after its dot and is refused, while ".text" has four and passes.
    if (c == '.' && length - i - 1 <= 3) return kBadName;  // only an extension is left
    return 0;
  }
  return kBadName;
}

StorageFile::StorageFile(const char* name, const char* container) { SetNames(name, container); }

StorageFile::~StorageFile() {
  if (IsOpen()) StorageFile::Close();
}

void StorageFile::Path(CalcString& out) const {
  CalcString name, folder;
  CopyName(name);
  CopyFolder(folder);
  out.InitFromText(JoinPath(folder.Text(), name.Text()).c_str());
}

int StorageFile::CheckName(const char* text) { return StorageCheckName(text); }
int StorageFile::CheckFolder(const char* text) { return StorageCheckName(text); }

int StorageFile::Open(int write, uint32_t) {
  const int nameCode = CheckNames();
  if (nameCode != 0) {
    SetError(nameCode);
    SetOpen(false);
    return 0;
  }
  if (handle_ > 0) StoreClose(handle_);
  CalcString path;
  Path(path);
  if (write != 0) {
    // FindMember tells a file that is already there from other failures to create, which are left
    // for StoreOpen to report.
    if (StoreCreate(path.Text()) != 0 && StoreModuleStore().FindMember(path.Text()) != nullptr) {
      // An existing file is written anew.
      StoreDelete(path.Text());
      StoreCreate(path.Text());
    }
    handle_ = StoreOpen(path.Text(), kStoreModeTruncate);
  } else {
    handle_ = StoreOpen(path.Text(), kStoreModeRead);
    // Opening a missing file for reading creates it empty instead of failing; Exists tests for a
    // file without making it.
    if (handle_ == kStoreNotFound) {
      StoreCreate(path.Text());
      handle_ = StoreOpen(path.Text(), kStoreModeTruncate);
    }
  }
  if (handle_ < 0) {
    SetError(handle_);
    SetOpen(false);
    return 0;
  }
  // A successful open clears the error of earlier calls, so a failed file can be used again.
  SetError(0);
  SetOpen(true);
  return Good();
}

void StorageFile::Close() {
  if (handle_ > 0) StoreClose(handle_);
  handle_ = -1;
  SetOpen(false);
}

int StorageFile::Exists() {
  CalcString path;
  Path(path);
  const int handle = StoreOpen(path.Text(), kStoreModeRead);
  if (handle < 0) return 0;
  StoreClose(handle);
  return 1;
}

uint32_t StorageFile::Size() {
  // An open file is measured through its own handle; otherwise a handle is opened just for this,
  // and a file that cannot be opened counts as 0 bytes.
  if (handle_ > 0) return StoreSize(handle_);
  CalcString path;
  Path(path);
  const int handle = StoreOpen(path.Text(), kStoreModeRead);
  if (handle < 0) return 0;
  const uint32_t size = StoreSize(handle);
  StoreClose(handle);
  return size;
}

int StorageFile::Read(void* buffer, uint32_t count) {
  if (!Good()) return 0;
  // The store takes the count as an int, and a larger value would not fit.
  if (count > 0x7FFFFFFFu) {
    SetError(kStoreNotFound);
    return Good();
  }
  if (count == 0) return Good();
  const int moved = StoreRead(handle_, buffer, static_cast<int>(count));
  // A negative result is itself the error code; a short count carries none, so kStoreNotFound is
  // recorded.
  if (moved != static_cast<int>(count)) SetError(moved < 0 ? moved : kStoreNotFound);
  return Good();
}

int StorageFile::Write(const void* bytes, uint32_t count) {
  if (!Good()) return 0;
  if (count > 0x7FFFFFFFu) {
    SetError(kStoreNotFound);
    return Good();
  }
  if (count == 0) return Good();
  const int moved = StoreWrite(handle_, bytes, static_cast<int>(count));
  if (moved != static_cast<int>(count)) SetError(moved < 0 ? moved : kStoreNotFound);
  return Good();
}

int StorageFile::MoveFile(const char* name, const char* container) {
  CalcString from;
  Path(from);
  const std::string to = JoinPath(container, name);
  const uint32_t size = Size();
  // Source and copy exist side by side until the end, so the free space must exceed the whole
  // size; equal is not enough.
  if (StoreFreeBytes() <= size) return kNoRoomToCopy;
  const int made = StoreCreateContainer(container);
  if (made != 0 && made != kStoreNameExists) return made;
  if (StoreCreate(to.c_str()) != 0) return kStoreNotFound;
  const int in = StoreOpen(from.Text(), kStoreModeRead);
  const int out = StoreOpen(to.c_str(), kStoreModeTruncate);
  int result = in < 0 ? in : out < 0 ? out : 0;
  std::vector<uint8_t> piece(kCopyPieceBytes);
  for (uint32_t done = 0; result == 0 && done < size;) {
    // A file of 2500 bytes goes in pieces of 1024, 1024 and 452.
    const int n = static_cast<int>(size - done < kCopyPieceBytes ? size - done : kCopyPieceBytes);
    if (StoreRead(in, piece.data(), n) != n || StoreWrite(out, piece.data(), n) != n) result = kShortCopy;
    done += static_cast<uint32_t>(n);
  }
  if (in > 0) StoreClose(in);
  if (out > 0) StoreClose(out);
  if (result != 0) {
    StoreDelete(to.c_str());  // no half copy is left behind
    return result;
  }
  // The source is deleted last, once the copy is complete and both handles are closed, so a failed
  // copy leaves it in place.
  StoreDelete(from.Text());
  return 0;
}

int StorageFile::Rename(const char* name, const char* container) {
  const std::string newName = name != nullptr ? name : "";
  const std::string newContainer = container != nullptr ? container : "";
  int code = CheckFolder(newContainer.c_str());
  if (code == 0) {
    const bool containerChanges = TxtCompare(newContainer.c_str(), DataFile::Folder()) != 0;
    // A new container together with a name needs a copy; an unchanged container and name need
    // nothing; what is left is a rename in place, of the container itself when the name is empty.
    if (containerChanges && !newName.empty()) {
      code = CheckName(newName.c_str());
      if (code == 0) {
        if (IsOpen()) Close();
        code = MoveFile(newName.c_str(), newContainer.c_str());
        if (code == 0) SetNames(newName.c_str(), newContainer.c_str());
      }
    } else if (!containerChanges && TxtCompare(newName.c_str(), Name()) == 0) {
      return 0;
    } else {
      code = newName.empty() ? 0 : CheckName(newName.c_str());
      if (code == 0) {
        CalcString oldPath;
        Path(oldPath);
        const std::string newPath = newName.empty() ? newContainer : JoinPath(newContainer.c_str(), newName.c_str());
        // Both old paths are taken as copies before SetNames replaces the names they are built
        // from.
        const std::string renamed = newName.empty() ? std::string(DataFile::Folder()) : std::string(oldPath.Text());
        SetNames(newName.c_str(), newContainer.c_str());
        code = StoreRename(renamed.c_str(), newPath.c_str());
      }
    }
  }
  if (code != 0) {
    SetError(code);
    return -1;
  }
  return 0;
}

int StorageFile::Delete() {
  CalcString path;
  Path(path);
  if (IsOpen()) Close();
  const int code = StoreDelete(path.Text());
  if (code != 0) {
    SetError(code);
    return -1;
  }
  return 0;
}

void StorageFile::ErrorText(CalcString& out) {
  if (!Failed()) {
    out.InitFromText("");
  } else if (ExplicitErrorText().ByteLength() != 0) {
    out = ExplicitErrorText();
  } else {
    const char* text = SysMessageText(StorageErrorMessage(ErrorCode()));
    out.InitFromText(text != nullptr ? text : "");
  }
}
