// Backups run as the wizard runs them, each in a process of its own
// (backup_driver) against calcsim: a backup killed half-way, a restore
// beside a backup still writing, two backups into one folder at once. The
// driver stops itself at a chosen point of the backup's file work, so that
// each run is cut at the same place every time.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backup/link/exchange/tests/support/calcsim_process.h"
#include "backup/link/image/mcs_image_file.h"
#include "platform/tests/temp_dir.h"
#include "testing/child_process.h"

namespace fs = std::filesystem;
using exchange_test::Bytes;
using exchange_test::CalcsimProcess;

namespace {

constexpr int kRunMs = 60000;

// The storage files of a storage image file, by "container\member", read
// with a reader of the test's own from the file's field layout.
std::map<std::string, Bytes> StorageImageFiles(const fs::path& file) {
  const Bytes b = exchange_test::ReadBytes(file);
  std::size_t at = 0;
  bool bad = false;
  auto hex = [&](std::size_t digits) {
    unsigned long value = 0;
    if (at + digits > b.size()) {
      bad = true;
      return value;
    }
    value = std::stoul(std::string(b.begin() + at, b.begin() + at + digits), nullptr, 16);
    at += digits;
    return value;
  };
  auto text = [&](std::size_t length) {
    if (at + length > b.size()) {
      bad = true;
      return std::string();
    }
    std::string s(b.begin() + at, b.begin() + at + length);
    at += length;
    return s;
  };
  std::map<std::string, Bytes> files;
  hex(4);
  const unsigned long containers = hex(4);
  for (unsigned long c = 0; c < containers && !bad; ++c) {
    hex(2);
    const std::string container = text(hex(4));
    const unsigned long members = hex(4);
    for (unsigned long m = 0; m < members && !bad; ++m) {
      hex(2);
      const std::string member = text(hex(4));
      hex(2);
      hex(2);
      const unsigned long size = hex(8);
      const std::string data = text(size);
      files[container + "\\" + member] = Bytes(data.begin(), data.end());
    }
  }
  EXPECT_FALSE(bad) << file << " ends inside a record";
  EXPECT_EQ(at, b.size()) << file;
  return files;
}

class BackupRunsTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return dir_.path() / "Documents" / "ZORVA" / "Tesselon Manager" / "OldVersion"; }

  std::unique_ptr<CalcsimProcess> Calcsim(const std::string& name, const std::vector<std::string>& options = {}) {
    fs::create_directories(dir_.path() / name);
    return std::make_unique<CalcsimProcess>(dir_.path() / name, options);
  }

  // backup_driver with `args` against the calculator on `device`.
  std::unique_ptr<testsupport::ChildProcess> Driver(const CalcsimProcess& calcsim, const std::vector<std::string>& args) {
    testsupport::ChildIo io;
    io.environment = {"TESSELON_USB=" + calcsim.Device(),
                      "XDG_DOCUMENTS_DIR=" + (dir_.path() / "Documents").string(),
                      "XDG_CONFIG_HOME=" + (dir_.path() / "config").string(), "HOME=" + dir_.path().string()};
    io.err = testsupport::ChildIo::Err::File;
    io.errFile = dir_.path() / ("driver" + std::to_string(++drivers_) + ".err");
    return std::make_unique<testsupport::ChildProcess>(ROMWRIGHT_BIN_DIR "/backup_driver", args, io);
  }

  // Runs one operation to its end: the line it printed.
  std::string Run(const CalcsimProcess& calcsim, const std::string& op) {
    auto driver = Driver(calcsim, {op});
    std::string line;
    driver->WaitLine("BK " + op, kRunMs, nullptr, &line);
    driver->WaitExit(kRunMs);
    return line;
  }

  // Every file of the backup folder (hidden ones too) with its bytes.
  std::map<std::string, Bytes> FolderFiles() const {
    std::map<std::string, Bytes> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
      files[entry.path().filename().string()] = exchange_test::ReadBytes(entry.path());
    }
    return files;
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : FolderFiles()) names.push_back(name);
    return names;
  }

  platform::testing::TempDir dir_;
  int drivers_ = 0;
};

// A driver stopped at its stop point does not end on the SIGTERM its
// object sends when a check fails: it is killed instead.
struct KillIfLeft {
  testsupport::ChildProcess& child;
  ~KillIfLeft() {
    if (child.Running()) child.Stop(SIGKILL);
  }
};

std::string Joined(const std::vector<std::string>& names) {
  std::string all;
  for (const auto& name : names) all += name + " ";
  return all;
}

// A backup cut off half-way, by a kill or by a restore that starts while it
// still writes, is never taken for a complete one: the restore brings back
// the earlier backup whole (storage files included), which stays byte for
// byte as it was. What a killed run left goes with the next backup, which
// takes the freed number.
TEST_F(BackupRunsTest, ABackupCutOffHalfWayIsNeverRestored) {
  struct Row {
    const char* what;
    std::vector<std::string> stop;
    bool kill;  // else: restore beside it, then let it finish
  };
  const std::vector<Row> rows = {
      {"killed inside the memory image's write", {"--stop-in-write", ".mcs", "2"}, true},
      {"killed inside the storage image's write", {"--stop-in-write", ".fls", "2"}, true},
      {"killed between putting the two files in place", {"--stop-at-rename", "/backup_0001.fls"}, true},
      {"restored beside, while the storage image is written", {"--stop-in-write", ".fls", "2"}, false},
  };
  int run = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir_.path() / "Documents");
    const std::string tag = std::to_string(run++);
    auto earlier = Calcsim("earlier" + tag);
    ASSERT_TRUE(earlier->Ready()) << earlier->Log();
    ASSERT_EQ(Run(*earlier, "save"), "BK save -> 1") << earlier->Log();
    const auto before = FolderFiles();
    ASSERT_EQ(Joined(FolderNames()), "backup_0000.fls backup_0000.mcs ");
    const auto earlierFiles = exchange_test::ParseStorage(exchange_test::ReadBytes(earlier->FlashOut())).files;
    ASSERT_FALSE(earlierFiles.empty());

    // Other contents, so that a restore of the cut-off pair shows.
    auto cut = Calcsim("cut" + tag, {"--fill-flash", "300000"});
    ASSERT_TRUE(cut->Ready()) << cut->Log();
    std::vector<std::string> args = row.stop;
    args.push_back("save");
    auto driver = Driver(*cut, args);
    KillIfLeft killDriver{*driver};
    ASSERT_TRUE(driver->WaitLine("stopped", kRunMs)) << driver->Output() << cut->Log();
    if (row.kill) driver->Stop(SIGKILL);

    const fs::path empty = dir_.path() / ("empty" + tag);
    { std::ofstream touch(empty); }
    auto target = Calcsim("target" + tag, {"--memory", empty.string(), "--flash", empty.string()});
    ASSERT_TRUE(target->Ready()) << target->Log();
    EXPECT_EQ(Run(*target, "restore"), "BK restore -> 1") << target->Log();
    EXPECT_EQ(exchange_test::ParseStorage(exchange_test::ReadBytes(target->FlashOut())).files, earlierFiles);
    const auto sent = exchange_test::ParseMemory(exchange_test::ReadBytes(earlier->MemoryOut()));
    const auto arrived = exchange_test::ParseMemory(exchange_test::ReadBytes(target->MemoryOut()));
    for (const auto& [key, item] : sent.items) {
      if (exchange_test::BackupPassesOver(key.first)) continue;
      const auto found = arrived.items.find(key);
      ASSERT_NE(found, arrived.items.end()) << key.first << "\\" << key.second;
      EXPECT_EQ(found->second.data, item.data) << key.first << "\\" << key.second;
    }

    // The storage the newest pair must hold.
    std::map<std::string, Bytes> newest;
    if (!row.kill) {
      ::kill(driver->Pid(), SIGCONT);
      EXPECT_TRUE(driver->WaitLine("BK save -> 1", kRunMs)) << driver->Output() << cut->Log();
      driver->WaitExit(kRunMs);
      newest = exchange_test::ParseStorage(exchange_test::ReadBytes(cut->FlashOut())).files;
    } else {
      // The next backup clears what the killed run left and takes its number.
      auto next = Calcsim("next" + tag, {"--fill-flash", "1000"});
      ASSERT_TRUE(next->Ready()) << next->Log();
      EXPECT_EQ(Run(*next, "save"), "BK save -> 1") << next->Log();
      newest = exchange_test::ParseStorage(exchange_test::ReadBytes(next->FlashOut())).files;
    }
    EXPECT_EQ(Joined(FolderNames()), "backup_0000.fls backup_0000.mcs backup_0001.fls backup_0001.mcs ");
    const auto after = FolderFiles();
    for (const char* name : {"backup_0000.mcs", "backup_0000.fls"}) {
      ASSERT_TRUE(after.count(name)) << name;
      EXPECT_TRUE(after.at(name) == before.at(name)) << name << " changed";
    }
    if (after.count("backup_0001.fls")) {
      EXPECT_EQ(StorageImageFiles(Folder() / "backup_0001.fls"), newest);
    }
  }
}

// Two backups into one folder at once never share a number, and the one
// that fails removes only its own files: each backup that succeeds is a
// whole pair holding its own calculator's storage. The first run stops
// after it has looked for a free number, before it creates anything; the
// second runs while it waits.
TEST_F(BackupRunsTest, TwoBackupsAtOnceNeverShareANumber) {
  struct Row {
    const char* what;
    std::vector<std::string> firstFaults;
    bool secondStopsInItsWrite;  // the first ends while the second writes
    const char* firstResult;
    int pairs;
  };
  const std::vector<Row> rows = {
      {"both succeed", {}, false, "BK save -> 1", 2},
      {"the first fails while the second writes", {"--nak", "5", "--fault-at", "14"}, true, "BK save -> 0", 1},
  };
  int run = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir_.path() / "Documents");
    const std::string tag = std::to_string(run++);
    auto firstCalc = Calcsim("first" + tag, row.firstFaults);
    auto secondCalc = Calcsim("second" + tag, {"--fill-flash", "200000"});
    ASSERT_TRUE(firstCalc->Ready() && secondCalc->Ready()) << firstCalc->Log() << secondCalc->Log();

    auto first = Driver(*firstCalc, {"--stop-at-create", "OldVersion/", "save"});
    KillIfLeft killFirst{*first};
    ASSERT_TRUE(first->WaitLine("stopped", kRunMs)) << first->Output() << firstCalc->Log();
    std::vector<std::string> secondArgs{"save"};
    if (row.secondStopsInItsWrite) secondArgs = {"--stop-in-write", ".fls", "2", "save"};
    auto second = Driver(*secondCalc, secondArgs);
    KillIfLeft killSecond{*second};
    if (row.secondStopsInItsWrite) {
      ASSERT_TRUE(second->WaitLine("stopped", kRunMs)) << second->Output() << secondCalc->Log();
    } else {
      EXPECT_TRUE(second->WaitLine("BK save -> 1", kRunMs)) << second->Output() << secondCalc->Log();
    }
    ::kill(first->Pid(), SIGCONT);
    EXPECT_TRUE(first->WaitLine(row.firstResult, kRunMs)) << first->Output() << firstCalc->Log();
    if (row.secondStopsInItsWrite) {
      ::kill(second->Pid(), SIGCONT);
      EXPECT_TRUE(second->WaitLine("BK save -> 1", kRunMs)) << second->Output() << secondCalc->Log();
    }
    first->WaitExit(kRunMs);
    second->WaitExit(kRunMs);

    std::vector<std::map<std::string, Bytes>> expected{
        exchange_test::ParseStorage(exchange_test::ReadBytes(secondCalc->FlashOut())).files};
    if (row.pairs == 2) {
      expected.push_back(exchange_test::ParseStorage(exchange_test::ReadBytes(firstCalc->FlashOut())).files);
    }
    std::string names;
    for (int number = 0; number < row.pairs; ++number) names += "backup_000" + std::to_string(number) + ".fls backup_000" + std::to_string(number) + ".mcs ";
    ASSERT_EQ(Joined(FolderNames()), names);
    std::vector<std::map<std::string, Bytes>> found;
    for (int number = 0; number < row.pairs; ++number) {
      const fs::path memory = Folder() / ("backup_000" + std::to_string(number) + ".mcs");
      EXPECT_EQ(fs::file_size(memory), kMcsImageFileSize) << memory;
      found.push_back(StorageImageFiles(Folder() / ("backup_000" + std::to_string(number) + ".fls")));
    }
    // Each calculator's storage is in exactly one pair.
    for (const auto& files : expected) {
      EXPECT_EQ(std::count(found.begin(), found.end(), files), 1);
    }
  }
}

}  // namespace
