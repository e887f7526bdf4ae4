/*
 * Names, numbers and finds backups in a folder, where a backup is a memory file and a storage file
 * sharing a four-digit number. Claim and pending names carry the same number while hidden behind a
 * leading dot. The search for a free number counts finished files and claims as taken, while the
 * search for the newest backup accepts only pairs that pass the size check. Nothing is cached, so
 * each answer describes the folder as it was when read.
 */
#include "backup/link/exchange/backup_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

#include "backup/link/image/mcs_image_file.h"
#include "platform/file_lookup.h"
#include "platform/known_folders.h"

namespace fs = std::filesystem;

namespace {

// The longest pattern gives 21 characters for four digits, and at most 28 for any int, so the
// buffer holds the name and its end.
std::string numbered(const char* pattern, int number) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, number);
  return name;
}

std::optional<fs::path> lookup(const fs::path& file) {
  return platform::FindFileNoCase(file.parent_path(), file.filename().string());
}

// Parses "backup_NNNN.ext" (any case): the number, or -1.
int numberOf(const std::string& name, const char* extension) {
  // Seven characters of prefix, four digits and a four-character extension make 15. Checking the
  // length first keeps the substr and index positions in range; "BACKUP_0012.MCS" gives 12.
  if (name.size() != 15 || !platform::NamesEqualNoCase(name.substr(0, 7), "backup_") ||
      !platform::NamesEqualNoCase(name.substr(11), extension)) {
    return -1;
  }
  int number = 0;
  for (int i = 7; i < 11; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// A storage image with no container: its 8-byte head alone. Every backup
// writes a container first, so such a file is one cut off at its start
// (earlier versions began it this way before any data came).
constexpr std::uintmax_t kEmptyStorageImageBytes = 8;

}  // namespace

std::optional<fs::path> ShellBackupFolder(std::string* error) {
  std::error_code ec;
  fs::path folder = platform::DocumentsFolder(ec);
  if (ec || folder.empty()) {
    if (error) *error = "The documents folder cannot be found" + (ec ? ": " + ec.message() : std::string());
    return std::nullopt;
  }
  // Created one level at a time, so that the error names the level that failed. A directory that
  // already exists is no error, so the call can be repeated.
  for (const char* part : {"ZORVA", "Tesselon Manager", "OldVersion"}) {
    folder /= part;
    fs::create_directory(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
      if (error) {
        const std::string why = ec ? ec.message() : std::string("a file of that name is in the way");
        *error = "Couldn't create the folder " + folder.string() + ": " + why;
      }
      return std::nullopt;
    }
  }
  return folder;
}

fs::path BackupMemoryFile(const fs::path& folder, int number) {
  return folder / numbered("backup_%04d.mcs", number);
}

fs::path BackupStorageFile(const fs::path& folder, int number) {
  return folder / numbered("backup_%04d.fls", number);
}

fs::path BackupClaimFile(const fs::path& folder, int number) {
  return folder / numbered(".backup_%04d.lock", number);
}

// A pending name fits neither numberOf nor ClaimedBackupNumber, so a part file alone does not mark
// its number as taken; the claim file does that.
fs::path PendingMemoryFile(const fs::path& folder, int number) {
  return folder / numbered(".backup_%04d.mcs.part", number);
}

fs::path PendingStorageFile(const fs::path& folder, int number) {
  return folder / numbered(".backup_%04d.fls.part", number);
}

int ClaimedBackupNumber(const std::string& name) {
  // 8 + 4 + 5 characters, so ".backup_0007.lock" gives 7. Unlike the backup names, a claim must
  // match in exact case.
  if (name.size() != 17 || name.compare(0, 8, ".backup_") != 0 || name.compare(12, 5, ".lock") != 0) return -1;
  int number = 0;
  for (int i = 8; i < 12; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

bool BackupFileExists(const fs::path& file) { return lookup(file).has_value(); }

// A negative start counts as 0. The result is empty when no number from the start on is free, and
// also when the folder cannot be listed.
std::optional<int> FirstFreeBackupNumber(const fs::path& folder, int from) {
  // One listing of the folder instead of 20000 look-ups.
  std::vector<bool> taken(kBackupNumberLimit, false);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    int number = numberOf(name, ".mcs");
    if (number < 0) number = numberOf(name, ".fls");
    if (number < 0) number = ClaimedBackupNumber(name);
    // Names give 0 to 9999, so kBackupNumberLimit must be at least 10000 for this index to stay
    // inside the vector.
    if (number >= 0) taken[number] = true;
  }
  // A listing that broke off may have missed names, so no number is given rather than one already
  // in use.
  if (ec) return std::nullopt;
  for (int i = std::max(from, 0); i < kBackupNumberLimit; ++i) {
    if (!taken[i]) return i;
  }
  return std::nullopt;
}

// A memory image has one fixed size, but a storage image varies and need only be larger than its
// bare head.
bool BackupFilesWhole(const fs::path& memoryFile, const fs::path& storageFile) {
  std::error_code ec;
  if (fs::file_size(memoryFile, ec) != kMcsImageFileSize || ec) return false;
  // On failure file_size returns the largest value, which would pass the comparison, so the error
  // must be checked too.
  return fs::file_size(storageFile, ec) > kEmptyStorageImageBytes && !ec;
}

std::optional<BackupPair> NewestCompleteBackup(const fs::path& folder) {
  std::optional<BackupPair> best;
  fs::file_time_type bestTime{};
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const int number = numberOf(it->path().filename().string(), ".mcs");
    if (number < 0) continue;
    // Looked up without regard to case, so "BACKUP_0003.MCS" still pairs with "backup_0003.fls".
    const auto memory = lookup(BackupMemoryFile(folder, number));
    const auto storage = lookup(BackupStorageFile(folder, number));
    if (!memory || !storage || !BackupFilesWhole(*memory, *storage)) continue;
    std::error_code sizeError;
    // A pair is as new as the later of its two files.
    const auto written = std::max(fs::last_write_time(*memory, sizeError), fs::last_write_time(*storage, sizeError));
    if (sizeError) continue;
    // With equal times the higher number wins, so 7 is chosen over 3 in whatever order the folder
    // lists them.
    if (!best || written > bestTime || (written == bestTime && number > best->number)) {
      best = BackupPair{number, *memory, *storage};
      bestTime = written;
    }
  }
  return best;
}
