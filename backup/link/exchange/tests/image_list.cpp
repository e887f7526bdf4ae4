// The per-kind list of image files in the user's profile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "backup/link/exchange/backup_profile.h"
#include "backup/link/exchange/exchange_document.h"
#include "platform/file_profile_store.h"
#include "platform/tests/temp_dir.h"

namespace {

// Each test gets its own configuration folder through XDG_CONFIG_HOME, which keeps the real user's
// profile out of the tests. document_ is built with the fixture, before SetUp changes the
// variable, so only profile access made later reaches the temporary folder.
class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/image_list_XXXXXX";
    // mkdtemp writes the real name over the X's, so the pattern has to be a writable array and is
    // copied into dir_ afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Copied before setenv, since the pointer from getenv may not outlive a change of the
    // variable.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    // A variable that was not set is removed again rather than set to an empty text, which other
    // code could tell apart.
    if (oldConfig_) {
      setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The answer nullopt means that there is no stored value, while an empty string is a list that
  // was stored and then emptied; the tests rely on that difference.
  std::optional<std::string> List(const char* name) {
    auto profile = platform::OpenUserProfileStore();
    if (!profile) return std::nullopt;
    return profile->ReadString(link_exchange::kBackupProfileKey, link_exchange::kSettingsSection, name);
  }
  void SetList(const char* name, const std::string& value) {
    auto profile = platform::OpenUserProfileStore();
    // A failed ASSERT leaves only this helper; the calling test records the failure and carries
    // on.
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(profile->WriteString(link_exchange::kBackupProfileKey, link_exchange::kSettingsSection, name, value));
  }

  std::string dir_;
  std::optional<std::string> oldConfig_;
  ExchangeDocument document_;
};

TEST_F(ImageListTest, RememberAppendsOnceToTheListOfTheCurrentKind) {
  ComputerClient& computer = document_.ComputerSide();
  EXPECT_EQ(computer.RememberImage("/home/u/a.wlr"), 1);
  EXPECT_EQ(computer.RememberImage("/home/u/b.wlr"), 1);
  // A path already listed answers 0 and keeps its place.
  EXPECT_EQ(computer.RememberImage("/home/u/a.wlr"), 0);
  EXPECT_EQ(List("FlashImages"), "/home/u/a.wlr;/home/u/b.wlr;");
  EXPECT_EQ(List("MCSImages"), std::nullopt);

  // The kind in force picks the list name: until here it was FlashImages, from here on MCSImages,
  // with the other list untouched.
  document_.SelectImageType(0x800A);
  EXPECT_EQ(computer.RememberImage("/home/u/a.mcs"), 1);
  EXPECT_EQ(List("MCSImages"), "/home/u/a.mcs;");
  EXPECT_EQ(List("FlashImages"), "/home/u/a.wlr;/home/u/b.wlr;");
}

TEST_F(ImageListTest, EntriesAreComparedWholeNotAsSubstrings) {
  document_.SelectImageType(0x800A);
  ComputerClient& computer = document_.ComputerSide();
  SetList("MCSImages", "/x/ba.mcs;");
  // Only the tail of a listed path: a different file, so it is added.
  EXPECT_EQ(computer.RememberImage("a.mcs"), 1);
  EXPECT_EQ(List("MCSImages"), "/x/ba.mcs;a.mcs;");
  // Forgetting the short path must leave the longer one alone.
  EXPECT_EQ(computer.ForgetImage("a.mcs"), 1);
  EXPECT_EQ(List("MCSImages"), "/x/ba.mcs;");
  // The text "ba.mcs;" does occur in the list, but it begins in the middle of an entry, so it must
  // not match.
  EXPECT_EQ(computer.ForgetImage("ba.mcs"), 0);
  EXPECT_EQ(List("MCSImages"), "/x/ba.mcs;");
}

TEST_F(ImageListTest, ForgetRemovesTheEntryWithItsSeparatorAndIgnoresDollarSigns) {
  ComputerClient& computer = document_.ComputerSide();
  SetList("FlashImages", "/a.wlr;/b.wlr;/c.wlr;");
  // A job's source path is the file name followed by "$".
  EXPECT_EQ(computer.ForgetImage("/b.wlr$"), 1);
  EXPECT_EQ(List("FlashImages"), "/a.wlr;/c.wlr;");
  EXPECT_EQ(computer.ForgetImage("/b.wlr"), 0);
  EXPECT_EQ(computer.ForgetImage("/c.wlr"), 1);
  // Dollar signs are dropped wherever they stand: "$/a.wl$r" becomes "/a.wlr", the last entry
  // left.
  EXPECT_EQ(computer.ForgetImage("$/a.wl$r"), 1);
  // Forgetting the last entry stores an empty string and does not remove the value.
  EXPECT_EQ(List("FlashImages"), "");
  EXPECT_EQ(computer.ForgetImage("/a.wlr"), 0);
}

TEST_F(ImageListTest, ForgetWithoutAListAnswersZeroAndWritesNothing) {
  EXPECT_EQ(document_.ComputerSide().ForgetImage("/a.wlr"), 0);
  EXPECT_EQ(List("FlashImages"), std::nullopt);
}

// Through the client interface only the PC side keeps image lists and backup
// files; the calculator side answers 0 and touches neither.
TEST_F(ImageListTest, OnlyTheComputerClientForgetsImagesOrAllocatesBackupFiles) {
  SetList("FlashImages", "/a.wlr;/b.wlr;");
  const std::filesystem::path documents = std::filesystem::path(dir_) / "Documents";
  // The folder named here does not exist yet, so its absence later shows that the calculator side
  // created nothing.
  platform::testing::ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", documents.c_str());
  ExchangeClient& calculator = document_.CalculatorSide();
  ExchangeClient& computer = document_.ComputerSide();

  EXPECT_EQ(calculator.ForgetImage("/a.wlr"), 0);
  EXPECT_EQ(List("FlashImages"), "/a.wlr;/b.wlr;");
  EXPECT_EQ(calculator.AllocateBackupFile(platform::kNoWindow), 0);
  EXPECT_FALSE(std::filesystem::exists(documents));

  EXPECT_EQ(computer.ForgetImage("/a.wlr"), 1);
  EXPECT_EQ(List("FlashImages"), "/b.wlr;");
}

TEST_F(ImageListTest, AHandEditedListWithoutItsLastSeparatorKeepsItsEntries) {
  ComputerClient& computer = document_.ComputerSide();
  SetList("FlashImages", "/a.wlr;/b.wlr");
  EXPECT_EQ(computer.RememberImage("/b.wlr"), 0);
  EXPECT_EQ(computer.RememberImage("/c.wlr"), 1);
  // The missing separator is put in before the new entry; otherwise the last two would merge into
  // "/b.wlr/c.wlr;".
  EXPECT_EQ(List("FlashImages"), "/a.wlr;/b.wlr;/c.wlr;");
}

TEST_F(ImageListTest, PathsThatWouldCorruptTheListAreRefused) {
  ComputerClient& computer = document_.ComputerSide();
  // An empty path would leave a bare separator, and "/a;b.wlr" would read back as two entries.
  for (const char* path : {"", "/a;b.wlr"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(computer.RememberImage(path), 0);
  }
  // Without its dollar signs this path is empty.
  EXPECT_EQ(computer.ForgetImage("$$"), 0);
  EXPECT_EQ(List("FlashImages"), std::nullopt);
}

TEST_F(ImageListTest, TheListSurvivesInTheProfileFileOnDisk) {
  EXPECT_EQ(document_.ComputerSide().RememberImage("/keep.wlr"), 1);
  bool found = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
    if (entry.is_regular_file()) found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(List("FlashImages"), "/keep.wlr;");
}

}  // namespace
