#pragma once
// calcsim as a served calculator for the exchange tests, through the
// shared runner: started on a socket in a folder with its memory and
// storage written out after every change, waited for its ready line, ended
// by its process id. Also readers of its contents files (item and storage
// records).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/calcsim_process.h"

namespace exchange_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string ReadText(const std::filesystem::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class CalcsimProcess {
 public:
  CalcsimProcess(const std::filesystem::path& folder, const std::vector<std::string>& options = {})
      : folder_(folder), socket_(folder / "calc.sock"), log_(folder / "calcsim.log"),
        process_(Arguments(options), testsupport::ChildIo{{}, false, log_, testsupport::ChildIo::Err::WithOut, {}}) {}

  bool Ready() const { return process_.Ready(); }
  std::string Device() const { return "sim:" + socket_.string(); }
  std::string Log() const { return ReadText(log_); }
  std::filesystem::path MemoryOut() const { return folder_ / "memory.out"; }
  std::filesystem::path FlashOut() const { return folder_ / "flash.out"; }

 private:
  std::vector<std::string> Arguments(const std::vector<std::string>& options) const {
    std::vector<std::string> args{"--socket", socket_.string(), "--memory-out", MemoryOut().string(),
                                  "--flash-out", FlashOut().string()};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }

  std::filesystem::path folder_, socket_, log_;
  testsupport::CalcsimProcess process_;
};

// One item of a contents file: data in calculator byte order.
struct CalcItem {
  std::uint8_t type = 0;
  bool locked = false;
  Bytes data;
};
// The calculator's own resources folder, which a backup does not copy (and
// a restore therefore never brings back).
inline bool BackupPassesOver(const std::string& folder) { return folder == "resources"; }

struct CalcMemory {
  std::vector<std::string> folders;
  std::map<std::pair<std::string, std::string>, CalcItem> items;
};

inline std::string FieldName(const Bytes& b, std::size_t at) {
  std::string name;
  for (std::size_t i = 0; i < 16 && b[at + i] != 0xFF && b[at + i] != 0; ++i) name.push_back(static_cast<char>(b[at + i]));
  return name;
}

inline std::uint32_t Be32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// What the PC copies of a calculator memory: folders not starting with '@',
// items except system\summary.
inline CalcMemory ParseMemory(const Bytes& b) {
  CalcMemory memory;
  std::size_t at = 0;
  while (at + 49 <= b.size()) {
    const std::string folder = FieldName(b, at), item = FieldName(b, at + 16);
    const std::uint32_t size = Be32(b, at + 32);
    CalcItem entry{b[at + 36], b[at + 37] == 'L', Bytes(b.begin() + at + 49, b.begin() + at + 49 + size)};
    at += 49 + size;
    if (folder.empty() || folder[0] == '@') continue;
    if (item.empty()) {
      memory.folders.push_back(folder);
    } else if (!(folder == "system" && item == "summary")) {
      memory.items[{folder, item}] = entry;
    }
  }
  return memory;
}

// Storage: path ("container" or "container\member") to data; containers
// map to an empty array and are marked in `containers`.
struct CalcStorage {
  std::vector<std::string> containers;
  std::map<std::string, Bytes> files;
};

inline CalcStorage ParseStorage(const Bytes& b) {
  CalcStorage storage;
  std::size_t at = 0;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = Be32(b, at);
    const std::size_t nameLength = b[at + 7];
    const std::string name(b.begin() + at + 8, b.begin() + at + 8 + nameLength);
    if (b[at + 4] == 'D') {
      storage.containers.push_back(name);
    } else {
      storage.files[name] = Bytes(b.begin() + at + 8 + nameLength, b.begin() + at + 8 + nameLength + size);
    }
    at += 8 + nameLength + size;
  }
  return storage;
}

}  // namespace exchange_test
