/*
 * Converts a storage store to and from its image file. Loading parses the bytes into containers
 * held apart from the store and adopts them after the last check has passed, which is what keeps a
 * failed load from changing anything. Reader keeps the position in the input, and the parsing
 * helpers report the first problem through Fail. Saving formats the whole store in memory before
 * the file is written.
 */
#include "backup/memstore/storage/storage_image_file.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/atomic_file.h"

namespace {

// A cursor over bytes it does not own, so the span must outlive it. Each read checks Left() before
// moving, which keeps at_ within the span and Left() from wrapping. A read that fails does not
// move the cursor.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return at_ == bytes_.size(); }
  size_t Left() const { return bytes_.size() - at_; }
  size_t Position() const { return at_; }

  // Exactly `digits` hexadecimal digits.
  bool Hex(int digits, uint32_t* value) {
    if (Left() < static_cast<size_t>(digits)) return false;
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
      const uint8_t c = bytes_[at_ + static_cast<size_t>(i)];
      uint32_t d = 0;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return false;
      }
      // Each digit shifts the earlier ones up by four bits: "1f" gives 1, then 1 << 4 | 15 = 31.
      // Eight digits fill the 32 bits, so `digits` must not exceed 8.
      v = v << 4 | d;
    }
    at_ += static_cast<size_t>(digits);
    *value = v;
    return true;
  }

  bool Bytes(size_t n, std::string* out) {
    if (Left() < n) return false;
    out->assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return true;
  }

  bool Bytes(size_t n, std::vector<uint8_t>* out) {
    if (Left() < n) return false;
    out->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

bool UsableName(const std::string& name) {
  return !name.empty() && name.size() <= kStoreMaxPathBytes && name.find('\0') == std::string::npos;
}

// As a failed Hex leaves the cursor in place, the position given is the start of the bad field.
std::string At(const Reader& r) { return " (at byte " + std::to_string(r.Position()) + ")"; }

// Returns false so that a check can report and leave in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = "storage image file: " + text;
  return false;
}

// Reads a four-digit length and then that many raw bytes: "0003ABC" moves the cursor by 7 and
// gives "ABC". The length is checked against the limit before any byte is copied. `what` only
// words the messages.
bool ReadName(Reader& r, const char* what, std::string* name, std::string* error) {
  uint32_t length = 0;
  if (!r.Hex(4, &length)) return Fail(error, std::string("bad or missing length of a ") + what + " name" + At(r));
  if (length == 0) return Fail(error, std::string("empty ") + what + " name" + At(r));
  if (length > kStoreMaxPathBytes) return Fail(error, std::string(what) + " name longer than a path" + At(r));
  if (!r.Bytes(length, name)) return Fail(error, std::string("file ends inside a ") + what + " name");
  if (!UsableName(*name)) return Fail(error, std::string(what) + " name holds a NUL byte" + At(r));
  return true;
}

struct Parsed {
  std::vector<std::unique_ptr<StorageContainer>> containers;
  std::vector<uint32_t> memberCounts;  // as announced
};

// Reads records until the input ends and compares the announced counts afterwards. The store is
// only consulted, for its names, entries and used space; results gather in `out`, which the caller
// drops on failure.
bool Parse(Reader& r, const StorageStore& store, Parsed* out, std::string* error) {
  uint32_t format = 0;
  uint32_t containerCount = 0;
  if (!r.Hex(4, &format)) return Fail(error, "no format number");
  if (!r.Hex(4, &containerCount)) return Fail(error, "no container count");
  // Both totals start from what the store already holds, because the loaded containers are added
  // to it. Containers and files count alike as entries.
  int entries = store.EntryCount();
  // 64 bits wide, so adding a 32-bit size cannot wrap before the capacity check.
  uint64_t dataBytes = kStoreCapacityBytes - store.FreeBytes();
  StorageContainer* current = nullptr;
  while (!r.AtEnd()) {
    uint32_t type = 0;
    if (!r.Hex(2, &type)) return Fail(error, "bad record type" + At(r));
    if (type == 1) {
      auto container = std::make_unique<StorageContainer>(std::string());
      if (!ReadName(r, "container", &container->name, error)) return false;
      uint32_t memberCount = 0;
      if (!r.Hex(4, &memberCount)) return Fail(error, "bad or missing member count" + At(r));
      if (store.FindContainer(container->name) != nullptr) {
        return Fail(error, "container \"" + container->name + "\" is already in the store");
      }
      if (++entries > kStoreMaxEntries) return Fail(error, "more containers and files than the store holds");
      // Stays valid as the vector grows: only the unique_ptrs move, not the containers they own.
      // File records that follow go into this container until the next container record.
      current = container.get();
      out->containers.push_back(std::move(container));
      out->memberCounts.push_back(memberCount);
    } else if (type == 2) {
      if (current == nullptr) return Fail(error, "a file record before any container record" + At(r));
      auto member = std::make_unique<StorageMember>(std::string());
      if (!ReadName(r, "file", &member->name, error)) return false;
      uint32_t a1 = 0;
      uint32_t a2 = 0;
      uint32_t size = 0;
      if (!r.Hex(2, &a1) || !r.Hex(2, &a2) || !r.Hex(8, &size)) {
        return Fail(error, "bad attributes or size of file \"" + member->name + "\"" + At(r));
      }
      // Checked before the data is copied, so a false size cannot cause a huge allocation. It also
      // means the Bytes call below cannot fail, which is why its result is not tested.
      if (size > r.Left()) {
        return Fail(error, "file \"" + member->name + "\" claims " + std::to_string(size) + " bytes but only " +
                               std::to_string(r.Left()) + " follow");
      }
      dataBytes += size;
      if (dataBytes > kStoreCapacityBytes) return Fail(error, "more file data than the store holds");
      if (++entries > kStoreMaxEntries) return Fail(error, "more containers and files than the store holds");
      member->attribute1 = static_cast<uint8_t>(a1);
      member->attribute2 = static_cast<uint8_t>(a2);
      r.Bytes(size, &member->data);
      // Copied because the member is moved away before the message might need its name.
      const std::string name = member->name;
      if (!StorageStore::InsertMember(*current, std::move(member))) {
        return Fail(error, "file \"" + name + "\" appears twice in container \"" + current->name + "\"");
      }
    }
    // Other record types carry nothing and are passed over.
  }
  // A file cut off exactly between two records still parses record by record; this count and the
  // member counts below reveal it.
  if (out->containers.size() != containerCount) {
    return Fail(error, "the file announces " + std::to_string(containerCount) + " containers but holds " +
                           std::to_string(out->containers.size()));
  }
  for (size_t k = 0; k < out->containers.size(); ++k) {
    // memberCounts[k] belongs to containers[k], as both vectors are appended to together.
    if (out->containers[k]->members.size() != out->memberCounts[k]) {
      return Fail(error, "container \"" + out->containers[k]->name + "\" announces " +
                             std::to_string(out->memberCounts[k]) + " files but holds " +
                             std::to_string(out->containers[k]->members.size()));
    }
  }
  // Two containers of one name in the file.
  for (size_t k = 0; k < out->containers.size(); ++k) {
    // The FindContainer test above sees only the store, not containers parsed earlier from the
    // same input, so those are compared pair by pair here.
    for (size_t j = k + 1; j < out->containers.size(); ++j) {
      if (out->containers[k]->name == out->containers[j]->name) {
        return Fail(error, "container \"" + out->containers[k]->name + "\" appears twice");
      }
    }
  }
  return true;
}

// Pads with leading zeros to the width that Reader::Hex expects: value 10 with 4 digits gives
// "000a".
void PutHex(std::vector<uint8_t>& out, uint32_t value, int digits) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%0*x", digits, value);
  out.insert(out.end(), text, text + n);
}

void PutBytes(std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

}  // namespace

int StoreLoadBytes(StorageStore& store, std::span<const uint8_t> bytes, std::string* error) {
  // Tested here as well as in StoreLoad, since callers may pass bytes that never came from a file.
  if (bytes.size() > kStorageImageMaxBytes) {
    Fail(error, "larger than any storage memory could make");
    return 0;
  }
  Reader reader(bytes);
  Parsed parsed;
  if (!Parse(reader, store, &parsed, error)) return 0;
  // Reached only after the whole input has passed, so no container is adopted from a refused
  // image.
  for (auto& container : parsed.containers) store.AdoptContainer(std::move(container));
  store.SetModified(false);
  return 1;
}

int StoreLoad(StorageStore& store, const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  // The size is taken and limited before the buffer is allocated, so an oversized file is refused
  // without reading it.
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    Fail(error, "cannot open " + path.string() + ": " + ec.message());
    return 0;
  }
  if (size > kStorageImageMaxBytes) {
    Fail(error, path.string() + " is larger than any storage memory could make");
    return 0;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that shrank since its size was taken makes this read come up short and fail. An empty
  // file passes and is refused later for having no format number.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    Fail(error, "cannot read " + path.string());
    return 0;
  }
  // The file may have grown since its size was taken: more is refused.
  if (in.peek() != std::ifstream::traits_type::eof()) {
    Fail(error, path.string() + " changed while it was read");
    return 0;
  }
  return StoreLoadBytes(store, bytes, error);
}

// Container records are each followed by their own members, the order Parse depends on. An empty
// store gives "00010000"; one container "X" without files adds "010001X0000".
std::vector<uint8_t> StorageFileFormatBytes(const StorageStore& store) {
  std::vector<uint8_t> out;
  PutHex(out, 1, 4);
  PutHex(out, static_cast<uint32_t>(store.Containers().size()), 4);
  for (const auto& container : store.Containers()) {
    PutHex(out, 1, 2);
    PutHex(out, static_cast<uint32_t>(container->name.size()), 4);
    PutBytes(out, container->name);
    PutHex(out, static_cast<uint32_t>(container->members.size()), 4);
    for (const auto& member : container->members) {
      PutHex(out, 2, 2);
      PutHex(out, static_cast<uint32_t>(member->name.size()), 4);
      PutBytes(out, member->name);
      PutHex(out, member->attribute1, 2);
      PutHex(out, member->attribute2, 2);
      PutHex(out, member->Size(), 8);
      out.insert(out.end(), member->data.begin(), member->data.end());
    }
  }
  return out;
}

int StorageFileFormatWrite(StorageStore& store, const std::filesystem::path& path, std::string* error) {
  const std::vector<uint8_t> bytes = StorageFileFormatBytes(store);
  std::error_code ec;
  // The flag is cleared only after this succeeds, so a store that could not be written still
  // counts as modified.
  if (!platform::WriteFileAtomic(path, bytes, ec)) {
    Fail(error, "cannot write " + path.string() + ": " + ec.message());
    return 0;
  }
  store.SetModified(false);
  return 1;
}
