#pragma once
// The backup folder ("ZORVA/Tesselon Manager/OldVersion" under the user's
// documents folder) and the backup files in it: "backup_%04d.mcs" (memory
// image) and "backup_%04d.fls" (storage image); one backup is the pair with
// the same number. Names are looked up without regard to case.
#include <filesystem>
#include <optional>
#include <string>

inline constexpr int kBackupNumberLimit = 10000;  // numbers 0 to 9999

// The backup folder, created when missing; nothing (with the reason) when
// it cannot be had.
std::optional<std::filesystem::path> ShellBackupFolder(std::string* error = nullptr);

std::filesystem::path BackupMemoryFile(const std::filesystem::path& folder, int number);
std::filesystem::path BackupStorageFile(const std::filesystem::path& folder, int number);
// Whether a file of that name exists in the folder (any case).
bool BackupFileExists(const std::filesystem::path& file);

// The name of the claim a run holds on its number while it writes the
// backup, and the names its files have until the backup is whole (none of
// them is a backup name).
std::filesystem::path BackupClaimFile(const std::filesystem::path& folder, int number);
std::filesystem::path PendingMemoryFile(const std::filesystem::path& folder, int number);
std::filesystem::path PendingStorageFile(const std::filesystem::path& folder, int number);
// The number of a claim file's name ".backup_NNNN.lock", or -1.
int ClaimedBackupNumber(const std::string& name);

// The lowest number from `from` on that neither a file of a backup nor a
// run's claim uses; nothing when all up to 9999 are taken.
std::optional<int> FirstFreeBackupNumber(const std::filesystem::path& folder, int from = 0);

// Whether the two files of a backup are whole: the memory image of full
// size, the storage image holding at least its container, which every
// backup writes (its 8-byte head alone is a file cut off at its start).
bool BackupFilesWhole(const std::filesystem::path& memoryFile, const std::filesystem::path& storageFile);

// The most recently written complete backup (both files present and
// whole): the pair whose later file was written last, the higher number on
// a tie. Nothing when there is none.
struct BackupPair {
  int number = 0;
  std::filesystem::path memoryFile;
  std::filesystem::path storageFile;
};
std::optional<BackupPair> NewestCompleteBackup(const std::filesystem::path& folder);
