/*
 * Turns a calculator's memory and storage into one run of bytes and back. Encoding writes a
 * declaration for a folder or container ahead of its members, so that empty ones and their order
 * are kept. Parsing walks an offset from record to record, fills a copy of the given contents and
 * moves that copy into place after the last record has been accepted. The loaders read a file
 * whole, pass its bytes to the matching parser and put the path in front of a parser's error.
 */
#include "sim/contents_file.h"


#include "sim/calc_records.h"
#include "sim/input_file.h"

namespace calcsim {

namespace {

// Offset of the lock mark in an item header: 16 + 16 name bytes, 4 size bytes and 1 type byte come
// before it.
constexpr std::size_t kContentsLockAt = 37;

std::string StatusText(std::uint8_t status) {
  switch (status) {
    case kStatusNoSpace: return "it does not fit into the memory";
    case kStatusFileLimit: return "too many entries";
    case kStatusFolderLimit: return "too many folders";
    case kStatusBadSize: return "its size is not a non-zero multiple of 4";
    case kStatusNoFolder: return "its folder or container does not exist";
    case kStatusBadName: return "its name is not allowed";
    default: return "status " + std::to_string(status);
  }
}

// The offset counts from the start of the file and points at the record's header, not at the field
// that is wrong.
std::string At(std::size_t offset) { return "record at offset " + std::to_string(offset) + ": "; }


}  // namespace

std::vector<std::uint8_t> EncodeMemoryFile(const CalcContents& contents) {
  std::vector<std::uint8_t> bytes;
  for (const CalcFolder& folder : contents.Folders()) {
    // Item name and size are not set for the declaration, which relies on ItemHeader's defaults;
    // ParseMemoryFile takes a record as a folder by its empty item name.
    ItemHeader header;
    header.folder = folder.name;
    header.type = kTypeFolder;
    header.lockMark = folder.locked ? 'L' : 'U';
    const auto declaration = EncodeItemHeader(header);
    bytes.insert(bytes.end(), declaration.begin(), declaration.end());
    for (const CalcItem& item : folder.items) {
      // header.folder still holds the name set for the declaration, so the item records need not
      // set it again.
      header.item = item.name;
      header.size = static_cast<std::uint32_t>(item.data.size());
      header.type = item.type;
      header.lockMark = item.locked ? 'L' : 'U';
      const auto record = EncodeItemHeader(header);
      bytes.insert(bytes.end(), record.begin(), record.end());
      bytes.insert(bytes.end(), item.data.begin(), item.data.end());
    }
  }
  return bytes;
}

std::vector<std::uint8_t> EncodeStorageFile(const CalcContents& contents) {
  std::vector<std::uint8_t> bytes;
  for (const CalcContainer& container : contents.Containers()) {
    // Size 0 is required here: ParseStorageFile refuses a container record with any other size.
    const auto declaration = EncodeStorageHeader(StorageHeader{0, kKindContainer, container.name});
    bytes.insert(bytes.end(), declaration.begin(), declaration.end());
    for (const CalcFile& file : container.files) {
      const auto header = EncodeStorageHeader(
          StorageHeader{static_cast<std::uint32_t>(file.data.size()), kKindFile, container.name + "\\" + file.name});
      bytes.insert(bytes.end(), header.begin(), header.end());
      bytes.insert(bytes.end(), file.data.begin(), file.data.end());
    }
  }
  return bytes;
}

bool ParseMemoryFile(std::span<const std::uint8_t> bytes, CalcContents& contents, std::string& error) {
  // Working on a copy keeps the storage half and lets every error return leave the caller's
  // contents untouched.
  CalcContents fresh = contents;
  fresh.ClearMemory();
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const auto rest = bytes.subspan(offset);
    const auto header = ParseItemHeader(rest);
    if (!header) {
      error = At(offset) + "the item header is cut short";
      return false;
    }
    // Taken from the raw bytes; the header must have parsed first, or this index could lie past
    // the end.
    const std::uint8_t lock = rest[kContentsLockAt];
    if (lock != 'L' && lock != 'U') {
      error = At(offset) + "the lock mark is neither L nor U";
      return false;
    }
    if (header->item.empty()) {
      if (header->type != kTypeFolder || header->size != 0) {
        error = At(offset) + "an item record without an item name";
        return false;
      }
      // AddFolder accepts a folder that exists, as the item branch below needs, so a repeat has to
      // be caught here. This also refuses a declaration that follows an item of the same folder.
      if (fresh.FindFolder(header->folder)) {
        error = At(offset) + "folder \"" + header->folder + "\" is declared twice";
        return false;
      }
      const std::uint8_t status = fresh.AddFolder(header->folder, lock == 'L');
      if (status != kStatusDone) {
        error = At(offset) + "folder \"" + header->folder + "\" refused: " + StatusText(status);
        return false;
      }
      offset += kItemHeaderBytes;
      continue;
    }
    // Comparing with what is left, instead of adding size to offset, cannot overflow. With 100
    // bytes left, 51 follow the header, so a size of 52 is refused.
    if (header->size > rest.size() - kItemHeaderBytes) {
      error = At(offset) + "item \"" + header->item + "\" announces " + std::to_string(header->size) +
              " bytes, the file holds " + std::to_string(rest.size() - kItemHeaderBytes);
      return false;
    }
    if (fresh.FindItem(header->folder, header->item)) {
      error = At(offset) + "item \"" + header->folder + "\\" + header->item + "\" appears twice";
      return false;
    }
    // An item may come without a declaration of its folder; the folder is then made here.
    std::uint8_t status = fresh.AddFolder(header->folder);
    if (status == kStatusDone) {
      const auto data = rest.subspan(kItemHeaderBytes, header->size);
      status = fresh.PutItem(header->folder, CalcItem{header->item, header->type, lock == 'L', {data.begin(), data.end()}});
    }
    if (status != kStatusDone) {
      error = At(offset) + "item \"" + header->folder + "\\" + header->item + "\" refused: " + StatusText(status);
      return false;
    }
    // An item with 200 bytes of data moves the offset by 49 + 200 = 249.
    offset += kItemHeaderBytes + header->size;
  }
  contents = std::move(fresh);
  return true;
}

bool ParseStorageFile(std::span<const std::uint8_t> bytes, CalcContents& contents, std::string& error) {
  CalcContents fresh = contents;
  fresh.ClearStorage();
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const auto rest = bytes.subspan(offset);
    // Receives the length of the header and its name, which is where a file's data begins.
    std::size_t used = 0;
    const auto header = ParseStorageHeader(rest, used);
    if (!header) {
      error = At(offset) + "the storage header or its name is cut short";
      return false;
    }
    std::uint8_t status = kStatusDone;
    if (header->kind == kKindContainer) {
      if (header->size != 0) {
        error = At(offset) + "container \"" + header->name + "\" has a size";
        return false;
      }
      if (fresh.FindContainer(header->name)) {
        error = At(offset) + "container \"" + header->name + "\" is declared twice";
        return false;
      }
      status = fresh.AddContainer(header->name);
    } else if (header->kind == kKindFile) {
      std::string container, member;
      if (!SplitStoragePath(header->name, container, member)) {
        error = At(offset) + "file \"" + header->name + "\" names no container";
        return false;
      }
      if (header->size > rest.size() - used) {
        error = At(offset) + "file \"" + header->name + "\" announces " + std::to_string(header->size) +
                " bytes, the file holds " + std::to_string(rest.size() - used);
        return false;
      }
      // Checked before PutFile, so that a second record of the same path is an error and not a
      // replacement.
      if (fresh.FindFile(container, member)) {
        error = At(offset) + "file \"" + header->name + "\" appears twice";
        return false;
      }
      status = fresh.AddContainer(container);
      if (status == kStatusDone) {
        const auto data = rest.subspan(used, header->size);
        status = fresh.PutFile(container, CalcFile{member, {data.begin(), data.end()}});
      }
      // Added after the data was cut out, because subspan above needs used to end at the name.
      used += header->size;
    } else {
      error = At(offset) + "kind " + std::to_string(header->kind) + " is neither 'D' nor 'b'";
      return false;
    }
    // Reports a refusal by the contents for both kinds of record; the offset moves on after
    // success.
    if (status != kStatusDone) {
      error = At(offset) + "\"" + header->name + "\" refused: " + StatusText(status);
      return false;
    }
    offset += used;
  }
  contents = std::move(fresh);
  return true;
}

bool LoadMemoryFile(const std::string& path, CalcContents& contents, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileWhole(path, kMaxContentsFileBytes, bytes, error)) return false;
  if (!ParseMemoryFile(bytes, contents, error)) {
    // Puts the path before the record's offset; an error from ReadFileWhole above is passed on as
    // it is.
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool LoadStorageFile(const std::string& path, CalcContents& contents, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileWhole(path, kMaxContentsFileBytes, bytes, error)) return false;
  if (!ParseStorageFile(bytes, contents, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace calcsim
