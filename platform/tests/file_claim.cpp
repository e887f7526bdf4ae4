// Claims on file names: one owner at a time, a live claim never taken
// over, a claim whose owner has gone taken over and removed.
#include "platform/file_claim.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "platform/tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using platform::FileClaim;

// Takes a claim in a child process that then ends without releasing it,
// as a killed process would: the claim's file stays, unlocked.
bool ClaimInAProcessThatEnds(const fs::path& path) {
  const pid_t child = fork();
  if (child == 0) {
    std::error_code ec;
    auto claim = FileClaim::Take(path, ec);
    _exit(claim ? 0 : 1);  // no destructor runs: the claim is left behind
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::size_t FilesIn(const fs::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(FileClaim, ANameHasOneOwnerUntilItIsReleased) {
  platform::testing::TempDir dir;
  const fs::path path = dir.path() / ".backup_0000.lock";
  std::error_code ec;
  auto first = FileClaim::Take(path, ec);
  ASSERT_TRUE(first) << ec.message();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(FileClaim::Take(path, ec));
  EXPECT_EQ(ec, std::errc::file_exists);
  EXPECT_FALSE(FileClaim::TakeOverAbandoned(path)) << "the owner still runs";
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temporary file is left";
  first.reset();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(FileClaim::Take(path, ec)) << ec.message();
}

TEST(FileClaim, AClaimWhoseOwnerEndedIsTakenOverAndRemoved) {
  platform::testing::TempDir dir;
  const fs::path path = dir.path() / "claim";
  ASSERT_TRUE(ClaimInAProcessThatEnds(path));
  ASSERT_TRUE(fs::exists(path));
  std::error_code ec;
  EXPECT_FALSE(FileClaim::Take(path, ec)) << "the name stays taken until someone clears it";
  auto taken = FileClaim::TakeOverAbandoned(path);
  ASSERT_TRUE(taken);
  EXPECT_FALSE(FileClaim::TakeOverAbandoned(path)) << "now held by this process";
  taken.reset();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(FileClaim::TakeOverAbandoned(path)) << "nothing there";
}

TEST(FileClaim, OnlyTemporaryFilesOfEndedTakingsAreRemoved) {
  platform::testing::TempDir dir;
  // A taking cut off before its link: an unlocked temporary file.
  std::ofstream(dir.path() / ".claim.abc123.claim").close();
  // Files that only look alike (another program's claim among them), and
  // a live claim.
  std::ofstream(dir.path() / "notes.claim").close();
  std::ofstream(dir.path() / ".other.abc123.claim").close();
  std::ofstream(dir.path() / ".x.tmp").close();
  std::error_code ec;
  auto live = FileClaim::Take(dir.path() / "live", ec);
  ASSERT_TRUE(live);
  platform::RemoveAbandonedClaimTemps(dir.path(), "claim");
  EXPECT_FALSE(fs::exists(dir.path() / ".claim.abc123.claim"));
  EXPECT_TRUE(fs::exists(dir.path() / "notes.claim"));
  EXPECT_TRUE(fs::exists(dir.path() / ".other.abc123.claim"));
  EXPECT_TRUE(fs::exists(dir.path() / ".x.tmp"));
  EXPECT_TRUE(fs::exists(dir.path() / "live"));
  EXPECT_FALSE(FileClaim::TakeOverAbandoned(dir.path() / "live"));
}

}  // namespace
