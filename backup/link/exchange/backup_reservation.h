#pragma once
// One backup number held by this process while its two files are written.
//
// The number is held by a claim (".backup_%04d.lock" in the backup folder,
// platform/file_claim.h), taken only when neither file of the number exists,
// so two processes never write one number. The files are written under
// names that the number search and the restore never take for a backup
// (".backup_%04d.mcs.part", ".backup_%04d.fls.part") and renamed into place
// by Commit, the memory image first and the storage image last: a pair
// under its final names is always whole, even after a kill, a crash or a
// power loss half-way.
//
// Dropping a reservation without Commit removes its pending files. A run
// that was killed leaves its claim without an owner; RemoveAbandonedBackups
// removes such a run's files and never touches a number another live
// process holds.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/file_claim.h"

class BackupReservation {
 public:
  ~BackupReservation();  // removes the pending files unless committed
  BackupReservation(const BackupReservation&) = delete;
  BackupReservation& operator=(const BackupReservation&) = delete;

  // Holds the lowest number that no backup and no other run uses: the
  // reservation, or null with `ec` (no_space_on_device when all 10000
  // numbers are in use, else why the folder cannot be used).
  static std::unique_ptr<BackupReservation> Take(const std::filesystem::path& folder, std::error_code& ec);

  int Number() const { return number_; }
  std::filesystem::path PendingMemoryFile() const;
  std::filesystem::path PendingStorageFile() const;
  // Renames both pending files to their final names, memory image first,
  // flushing the folder after each. False with `ec` when a step fails: no
  // file of this number is then left under a final name.
  bool Commit(std::error_code& ec);

 private:
  BackupReservation(std::filesystem::path folder, int number, std::unique_ptr<platform::FileClaim> claim)
      : folder_(std::move(folder)), number_(number), claim_(std::move(claim)) {}

  std::filesystem::path folder_;
  int number_ = -1;
  std::unique_ptr<platform::FileClaim> claim_;
  bool committed_ = false;
};

// Removes what runs killed half-way left in the backup folder: their
// pending files and temporary files, and a memory image renamed into place
// without its storage image. Numbers held by live processes are left alone.
void RemoveAbandonedBackups(const std::filesystem::path& folder);
