// Numbers of new backups and the choice of the backup to restore.
#include "backup/link/exchange/backup_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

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

}  // namespace
