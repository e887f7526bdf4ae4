#include "backup/link/exchange/backup_reservation.h"

#include <vector>

#include "backup/link/exchange/backup_files.h"
#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace {

void removeFile(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// The pending files of a number and the temporary files their writes use
// (".<pending name>.XXXXXX.tmp").
void removePendingFiles(const fs::path& folder, int number) {
  const fs::path pending[] = {PendingMemoryFile(folder, number), PendingStorageFile(folder, number)};
  std::vector<fs::path> temps;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const fs::path& file : pending) {
      const std::string prefix = "." + file.filename().string() + ".";
      if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
          name.compare(name.size() - 4, 4, ".tmp") == 0) {
        temps.push_back(it->path());
      }
    }
  }
  for (const fs::path& file : temps) removeFile(file);
  for (const fs::path& file : pending) removeFile(file);
}

}  // namespace

BackupReservation::~BackupReservation() {
  if (!committed_) removePendingFiles(folder_, number_);
  // The claim goes last: until then no one else takes the number.
  claim_.reset();
}

std::unique_ptr<BackupReservation> BackupReservation::Take(const fs::path& folder, std::error_code& ec) {
  ec.clear();
  RemoveAbandonedBackups(folder);
  for (int from = 0;;) {
    const auto number = FirstFreeBackupNumber(folder, from);
    if (!number) {
      ec = std::make_error_code(std::errc::no_space_on_device);
      return nullptr;
    }
    from = *number + 1;
    auto claim = platform::FileClaim::Take(BackupClaimFile(folder, *number), ec);
    if (!claim) {
      if (ec == std::errc::file_exists) continue;  // another run took it meanwhile
      return nullptr;
    }
    // A run that finished between the listing and the claim has released
    // its claim and left its pair: the number is not free after all.
    if (BackupFileExists(BackupMemoryFile(folder, *number)) || BackupFileExists(BackupStorageFile(folder, *number))) {
      continue;
    }
    return std::unique_ptr<BackupReservation>(new BackupReservation(folder, *number, std::move(claim)));
  }
}

fs::path BackupReservation::PendingMemoryFile() const { return ::PendingMemoryFile(folder_, number_); }

fs::path BackupReservation::PendingStorageFile() const { return ::PendingStorageFile(folder_, number_); }

bool BackupReservation::Commit(std::error_code& ec) {
  const fs::path memory = BackupMemoryFile(folder_, number_);
  if (!platform::RenameDurably(PendingMemoryFile(), memory, ec)) return false;
  // The storage image last: its name in place marks the pair whole.
  if (!platform::RenameDurably(PendingStorageFile(), BackupStorageFile(folder_, number_), ec)) {
    removeFile(memory);
    return false;
  }
  committed_ = true;
  return true;
}

void RemoveAbandonedBackups(const fs::path& folder) {
  platform::RemoveAbandonedClaimTemps(folder, ".backup_");
  std::vector<std::pair<int, fs::path>> claims;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const int number = ClaimedBackupNumber(it->path().filename().string());
    if (number >= 0) claims.emplace_back(number, it->path());
  }
  for (const auto& [number, path] : claims) {
    // Held while its run's files go, so that no one takes the number
    // before they are gone.
    const auto claim = platform::FileClaim::TakeOverAbandoned(path);
    if (!claim) continue;
    removePendingFiles(folder, number);
    // Killed between the two renames: the memory image is in place without
    // its storage image. The number was claimed only while neither file
    // existed, so that memory image is the killed run's own.
    const fs::path memory = BackupMemoryFile(folder, number);
    if (fs::exists(memory, ec) && !fs::exists(BackupStorageFile(folder, number), ec)) removeFile(memory);
  }
}
