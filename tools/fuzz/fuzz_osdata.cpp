// libFuzzer target: the OS data file TLOSDATA.BIN as the wizard reads it:
// expanded (compressed or stored) into a temporary file, its 80-byte
// trailer checked and cut off. The input is the data file; the first byte
// chooses whether it is taken as it is or given a trailer whose sums match
// (so the check's later steps are reached too).
// Everything runs in a private temporary folder that is emptied after each
// input and removed at exit: nothing is left in TMPDIR.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "wizard/os_data_file.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;

void RemoveFolder() {
  std::error_code ec;
  if (!g_folder.empty()) fs::remove_all(g_folder, ec);
}

void EmptyFolder() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(g_folder, ec)) fs::remove_all(entry.path(), ec);
}

// Appends a trailer whose check parts add up to the byte sum before it.
void AddMatchingTrailer(std::vector<std::uint8_t>& file) {
  std::uint32_t sum = 0;
  for (std::uint8_t b : file) sum += b;
  std::uint8_t trailer[kOsDataTrailerBytes] = {};
  for (int i = 0; i < 4; ++i) trailer[0x20 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
  file.insert(file.end(), trailer, trailer + sizeof trailer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "fuzz-osdata-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  g_folder = pattern;
  // The expander makes its temporary files in $TMPDIR: ours.
  ::setenv("TMPDIR", g_folder.c_str(), 1);
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::vector<std::uint8_t> file(data + 1, data + size);
  if (data[0] & 1) AddMatchingTrailer(file);
  const fs::path source = g_folder / "TLOSDATA.BIN";
  {
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  std::string image = source.string();
  if (WizExpandOsDataFile(image) == OsDataResult::kOk) {
    if (image == source.string()) std::abort();  // always a new file
    std::error_code ec;
    const std::uint64_t expanded = fs::file_size(image, ec);
    OsDataTrailer trailer;
    const OsDataResult checked = WizCheckOsDataFile(image, trailer);
    if (checked == OsDataResult::kOk && fs::file_size(image, ec) + kOsDataTrailerBytes != expanded) std::abort();
    if (checked != OsDataResult::kOk && fs::file_size(image, ec) != expanded) std::abort();  // left as it was
  }
  EmptyFolder();
  return 0;
}
