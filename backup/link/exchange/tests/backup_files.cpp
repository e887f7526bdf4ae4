// Numbers of new backups and the choice of the backup to restore.
#include "backup/link/exchange/backup_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "backup/link/exchange/backup_reservation.h"

#include "backup/link/image/mcs_image_file.h"
#include "platform/tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class BackupFilesTest : public ::testing::Test {
 protected:
  // A file of `size` bytes written `ageHours` ago.
  void Make(const std::string& name, std::size_t size, int ageHours) {
    {
      std::ofstream out(dir_.path() / name, std::ios::binary);
      out << std::string(size, 'x');
    }
    fs::last_write_time(dir_.path() / name, fs::file_time_type::clock::now() - std::chrono::hours(ageHours));
  }
  platform::testing::TempDir dir_;
};

TEST_F(BackupFilesTest, ANumberIsTakenWhenEitherOfItsFilesExists) {
  EXPECT_EQ(FirstFreeBackupNumber(dir_.path()), 0);
  Make("backup_0000.mcs", 1, 0);
  Make("BACKUP_0001.FLS", 1, 0);
  Make("backup_12.mcs", 1, 0);  // not a backup name
  EXPECT_EQ(FirstFreeBackupNumber(dir_.path()), 2);
  // A run writing number 2 holds it by its claim; its pending files are
  // no backup of their own.
  Make(".backup_0002.lock", 0, 0);
  Make(".backup_0003.mcs.part", 1, 0);
  EXPECT_EQ(FirstFreeBackupNumber(dir_.path()), 3);
  EXPECT_EQ(FirstFreeBackupNumber(dir_.path(), 4), 4);
  EXPECT_EQ(FirstFreeBackupNumber(dir_.path(), kBackupNumberLimit), std::nullopt);
}

TEST_F(BackupFilesTest, RestoreTakesTheMostRecentlyWrittenCompletePair) {
  struct Row {
    const char* what;
    std::vector<std::tuple<std::string, std::size_t, int>> files;
    int expected;  // -1: none
  };
  const std::size_t full = kMcsImageFileSize;
  const std::vector<Row> rows = {
      {"nothing", {}, -1},
      {"memory of 3 and storage of 1 are no pair", {{"backup_0003.mcs", full, 1}, {"backup_0001.fls", 9, 1}}, -1},
      {"a cut memory image is not complete", {{"backup_0002.mcs", full - 1, 1}, {"backup_0002.fls", 9, 1}}, -1},
      {"the newer pair wins over the lower number",
       {{"backup_0000.mcs", full, 5}, {"backup_0000.fls", 9, 5}, {"backup_0004.mcs", full, 1},
        {"backup_0004.fls", 9, 1}},
       4},
      {"a reused low number that is newest wins",
       {{"backup_0000.mcs", full, 1}, {"backup_0000.fls", 9, 1}, {"backup_0004.mcs", full, 5},
        {"backup_0004.fls", 9, 5}},
       0},
      {"names in another case count", {{"BACKUP_0006.MCS", full, 1}, {"Backup_0006.fls", 9, 1}}, 6},
      {"a storage image of its head alone was cut off before its first container",
       {{"backup_0000.mcs", full, 5}, {"backup_0000.fls", 9, 5}, {"backup_0001.mcs", full, 1},
        {"backup_0001.fls", 8, 1}},
       0},
      {"pending files are no backup",
       {{"backup_0000.mcs", full, 5}, {"backup_0000.fls", 9, 5}, {".backup_0001.mcs.part", full, 1},
        {".backup_0001.fls.part", 9, 1}},
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    platform::testing::TempDir folder;
    for (const auto& [name, size, age] : row.files) {
      {
        std::ofstream out(folder.path() / name, std::ios::binary);
        out << std::string(size, 'x');
      }
      fs::last_write_time(folder.path() / name, fs::file_time_type::clock::now() - std::chrono::hours(age));
    }
    const auto pair = NewestCompleteBackup(folder.path());
    EXPECT_EQ(pair ? pair->number : -1, row.expected);
  }
}

std::string Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string all;
  for (const auto& name : names) all += name + " ";
  return all;
}

// Two reservations never hold one number; one dropped before its commit
// leaves nothing, one committed leaves exactly its pair.
TEST_F(BackupFilesTest, AReservationHoldsItsNumberUntilItsPairIsInPlace) {
  std::error_code ec;
  auto first = BackupReservation::Take(dir_.path(), ec);
  ASSERT_TRUE(first) << ec.message();
  auto second = BackupReservation::Take(dir_.path(), ec);
  ASSERT_TRUE(second) << ec.message();
  EXPECT_EQ(first->Number(), 0);
  EXPECT_EQ(second->Number(), 1);
  for (const auto* reservation : {first.get(), second.get()}) {
    std::ofstream(reservation->PendingMemoryFile()) << std::string(kMcsImageFileSize, 'm');
    std::ofstream(reservation->PendingStorageFile()) << "storage image";
  }
  EXPECT_EQ(NewestCompleteBackup(dir_.path()), std::nullopt) << "nothing is whole yet";
  second.reset();
  EXPECT_EQ(Names(dir_.path()), ".backup_0000.fls.part .backup_0000.lock .backup_0000.mcs.part ");
  ASSERT_TRUE(first->Commit(ec)) << ec.message();
  first.reset();
  EXPECT_EQ(Names(dir_.path()), "backup_0000.fls backup_0000.mcs ");
  const auto restored = NewestCompleteBackup(dir_.path());
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->number, 0);
  // A commit whose storage image is missing puts nothing in place.
  auto third = BackupReservation::Take(dir_.path(), ec);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Number(), 1);
  std::ofstream(third->PendingMemoryFile()) << "memory";
  EXPECT_FALSE(third->Commit(ec));
  third.reset();
  EXPECT_EQ(Names(dir_.path()), "backup_0000.fls backup_0000.mcs ");
}

// What a killed run left goes (its pending and temporary files, its memory
// image put in place without the storage image, its claim); the same files
// of a run that still holds its number stay, and so do whole pairs.
TEST_F(BackupFilesTest, LeftoversOfAKilledRunGoAndALiveRunsFilesStay) {
  // A live run holding number 0.
  std::error_code ec;
  auto live = BackupReservation::Take(dir_.path(), ec);
  ASSERT_TRUE(live);
  ASSERT_EQ(live->Number(), 0);
  Make(".backup_0000.mcs.part", 10, 0);
  Make("..backup_0000.fls.part.def456.tmp", 10, 0);
  // A killed run: its reservation of number 1 taken in a process that ends
  // without releasing it.
  const pid_t child = fork();
  if (child == 0) {
    auto reservation = BackupReservation::Take(dir_.path(), ec);
    _exit(reservation && reservation->Number() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Make(".backup_0001.mcs.part", 10, 0);
  Make(".backup_0001.fls.part", 10, 0);
  Make("..backup_0001.fls.part.abc123.tmp", 10, 0);
  Make("backup_0001.mcs", 10, 0);
  // A whole pair.
  Make("backup_0002.mcs", 10, 0);
  Make("backup_0002.fls", 10, 0);
  const std::string liveFiles = "..backup_0000.fls.part.def456.tmp .backup_0000.lock .backup_0000.mcs.part ";
  RemoveAbandonedBackups(dir_.path());
  EXPECT_EQ(Names(dir_.path()), liveFiles + "backup_0002.fls backup_0002.mcs ");
  // The next reservation takes the freed number.
  auto next = BackupReservation::Take(dir_.path(), ec);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Number(), 1);
}

}  // namespace
