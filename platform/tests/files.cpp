/*
 * Runs the folder lookup, name matching, temporary file and atomic write functions against a real
 * file system. Tests on the Files fixture work in a temporary folder of their own and redirect
 * HOME, XDG_DOCUMENTS_DIR or TMPDIR through ScopedEnv where a function reads them. The write tests
 * compare both the target's bytes and the folder's full listing, so a leftover temporary file
 * fails them whatever its name. Environment, file size limit and signal disposition belong to the
 * whole process, so each change is confined to a scope or undone by hand.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/known_folders.h"
#include "platform/temp_file.h"
#include "platform/tests/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnv;
using platform::testing::TempDir;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on. An existing file is truncated, and a failed open goes unreported.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, so a comparison with non-empty text also proves that
// the file exists.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory iteration has no fixed order; sorting makes the result comparable with a literal list.
// Hidden names are included.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// GoogleTest builds a new fixture object for each test, so no test sees files made by another.
class Files : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(Files, DocumentsFolderFollowsTheSettingsAndIsCreated) {
  // Neither "xdg" nor the folder below it exists yet, so the first case also needs the parent
  // created, and the name holds a space.
  const fs::path xdg = dir.path() / "xdg" / "My Documents";
  const fs::path home = dir.path() / "home";
  fs::create_directories(home);
  struct Case {
    const char* name;
    const char* xdgValue;  // nullptr: unset
    fs::path expected;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR wins", xdg.c_str(), xdg},
      {"unset: HOME/Documents", nullptr, home / "Documents"},
      {"relative XDG value is ignored", "Docs", home / "Documents"},
      {"empty XDG value is ignored", "", home / "Documents"},
  };
  ScopedEnv homeEnv("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop, so a case cannot inherit the value of the one before.
    ScopedEnv xdgEnv("XDG_DOCUMENTS_DIR", c.xdgValue);
    std::error_code ec;
    EXPECT_EQ(DocumentsFolder(ec), c.expected);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(Files, DocumentsFolderBlockedByAFileIsAnError) {
  WriteText(dir.path() / "Documents", "not a folder");
  ScopedEnv homeEnv("HOME", dir.path().c_str());
  ScopedEnv xdgEnv("XDG_DOCUMENTS_DIR", nullptr);
  std::error_code ec;
  EXPECT_TRUE(DocumentsFolder(ec).empty());
  EXPECT_TRUE(ec);
  // The file in the way must survive: the error may not be avoided by replacing it.
  EXPECT_EQ(ReadText(dir.path() / "Documents"), "not a folder");
}

TEST_F(Files, ProgramAndModuleFoldersAreWhereTheBuildPutThem) {
  // Resolves symbolic links in the configured folder, since the comparison below is made on plain
  // paths.
  const fs::path bin = fs::canonical(ROMWRIGHT_BIN_DIR);
  std::error_code ec;
  EXPECT_EQ(ProgramDirectory(ec), bin);
  EXPECT_FALSE(ec);
  EXPECT_EQ(ProgramPath(ec).filename(), "platform_tests");
  // A function of libplatform.so: the library's own folder.
  EXPECT_EQ(ModuleDirectory(reinterpret_cast<const void*>(&TempFolder), ec), bin);
  EXPECT_FALSE(ec);
  // WriteText belongs to the test program rather than the library; both are built into the same
  // folder, so the answer is the same. A null address lies in no module and gives an error.
  EXPECT_EQ(ModuleDirectory(reinterpret_cast<const void*>(&WriteText), ec), bin);
  EXPECT_TRUE(ModuleDirectory(nullptr, ec).empty());
  EXPECT_TRUE(ec);
}

TEST_F(Files, TempFolderUsesTmpdirOnlyWhenItExists) {
  {
    ScopedEnv tmp("TMPDIR", dir.path().c_str());
    EXPECT_EQ(TempFolder(), dir.path());
  }
  // A TMPDIR that names a missing folder is passed over, not created.
  ScopedEnv tmp("TMPDIR", (dir.path() / "missing").c_str());
  EXPECT_EQ(TempFolder(), "/tmp");
}

// The non-letter pairs differ only by 0x20, as upper and lower case do: '@' is 0x40 and '`' is
// 0x60. Folding by that bit alone would call them equal, and likewise the second bytes 0x89 and
// 0xA9 of the accented letters.
TEST(NamesEqualNoCase, FoldsAsciiLettersOnly) {
  struct Case {
    const char *a, *b;
    bool equal;
  } cases[] = {
      {"TLOSDATA.BIN", "tlosdata.bin", true},
      {"Backup.avi", "BACKUP.AVI", true},
      {"a", "a ", false},
      {"[", "{", false},  // 0x5B and 0x7B differ by 32 but are not letters
      {"@", "`", false},
      {"\xC3\x89", "\xC3\xA9", false},  // É and é are not folded
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(NamesEqualNoCase(c.a, c.b), c.equal);
  }
}

// Needs a case-sensitive file system, because names that differ only in case must be separate
// files here.
TEST_F(Files, FindFileNoCaseReturnsTheNameOnDisk) {
  WriteText(dir.path() / "tlosdata.bin", "x");
  WriteText(dir.path() / "Exact.txt", "x");
  WriteText(dir.path() / "EXACT.TXT", "x");
  WriteText(dir.path() / "twin.B", "x");
  WriteText(dir.path() / "Twin.b", "x");
  fs::create_directory(dir.path() / "OldVersion");
  // Without an exact match the lowest name in byte order wins, and capitals sort before small
  // letters: "exact.txt" finds EXACT.TXT because 'X' (0x58) comes before 'x' (0x78). Folders are
  // found too, but an empty name, "." and "..", or a name with a slash finds nothing.
  struct Case {
    const char* asked;
    const char* found;  // nullptr: nothing
  } cases[] = {
      {"TLOSDATA.BIN", "tlosdata.bin"},
      {"tlosdata.bin", "tlosdata.bin"},
      {"EXACT.TXT", "EXACT.TXT"},  // the exact name wins over a variant
      {"Exact.txt", "Exact.txt"},
      {"exact.txt", "EXACT.TXT"},  // first in byte order among variants
      {"TWIN.B", "Twin.b"},
      {"oldversion", "OldVersion"},
      {"missing.bin", nullptr},
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {"sub/tlosdata.bin", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    auto found = FindFileNoCase(dir.path(), c.asked);
    if (c.found) {
      // Must stop the test on failure, as the next line dereferences the result.
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, dir.path() / c.found);
    } else {
      EXPECT_FALSE(found.has_value());
    }
  }
  EXPECT_FALSE(FindFileNoCase(dir.path() / "no-such-folder", "x").has_value());
}

TEST_F(Files, TempFilesAreUniqueEmptyAndPrivate) {
  std::set<fs::path> made;
  for (int i = 0; i < 50; ++i) {
    std::error_code ec;
    const fs::path p = CreateTempFile(dir.path(), "tl", ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(p.parent_path(), dir.path());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(p.filename().string().rfind("tl", 0), 0u);
    EXPECT_EQ(p.extension(), ".tmp");
    EXPECT_EQ(fs::file_size(p), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    made.insert(p);
  }
  // The set merges equal paths, so 50 entries mean that no name was handed out twice.
  EXPECT_EQ(made.size(), 50u);

  std::error_code ec;
  EXPECT_TRUE(CreateTempFile(dir.path(), "a/b", ec).empty());
  EXPECT_EQ(ec, std::errc::invalid_argument);
  EXPECT_TRUE(CreateTempFile(dir.path() / "missing", "tl", ec).empty());
  EXPECT_TRUE(ec);
}

TEST_F(Files, AtomicWriteCreatesOrReplacesAndLeavesNoTemporaryFile) {
  const fs::path target = dir.path() / "backup_0000.mcs";
  const std::vector<std::uint8_t> first{1, 2, 3}, second(70000, 0xAB);
  std::error_code ec;
  ASSERT_TRUE(WriteFileAtomic(target, first, ec)) << ec.message();
  EXPECT_EQ(ReadText(target), std::string("\1\2\3"));
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomic(target, second, ec)) << ec.message();
  EXPECT_EQ(ReadText(target), std::string(70000, '\xAB'));
  // 0640 is neither the 0600 that CreateTempFile gives nor the usual 0644 of a new file, so a
  // match shows that the mode was carried over from the old file.
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its permissions
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"backup_0000.mcs"});
}

TEST_F(Files, AnUncommittedOrFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const fs::path target = dir.path() / "profile.ini";
  WriteText(target, "old");
  {
    AtomicFile file(target);
    std::error_code ec;
    ASSERT_TRUE(file.Open(ec));
    EXPECT_TRUE(fs::exists(file.TempPath()));
    // The temporary file has to sit beside its target, because a rename replaces a file in one
    // step only within one file system.
    EXPECT_EQ(file.TempPath().parent_path(), dir.path());
    ASSERT_TRUE(file.Write("new", 3, ec));
  }  // dropped before Commit
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"profile.ini"});

  // A write that the system refuses part-way (here: the file size limit
  // stands in for a full disk).
  struct sigaction ignore {}, previous {};
  // By default SIGXFSZ ends the process; ignored, it lets the write over the limit fail with an
  // error code instead.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  // Only the soft limit is lowered, so the process may raise it again without privileges. 10000
  // bytes do not fit under 4096, so the write cannot complete.
  limited.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limited);
  std::error_code ec;
  const std::vector<std::uint8_t> big(10000, 7);
  const bool written = WriteFileAtomic(target, big, ec);
  // The limit holds for the whole process, so it is lifted before the checks, whose own output may
  // go to a file. The result waits in `written` until then.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(written);
  EXPECT_TRUE(ec);
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"profile.ini"});
}

TEST_F(Files, AtomicWriteErrorsAreReported) {
  std::error_code ec;
  const std::vector<std::uint8_t> bytes{1};
  EXPECT_FALSE(WriteFileAtomic(dir.path() / "missing" / "f.bin", bytes, ec));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
  // Without Open, both Write and Commit must fail, and Commit must not leave an empty target
  // behind.
  AtomicFile notOpened(dir.path() / "f.bin");
  EXPECT_FALSE(notOpened.Write("x", 1, ec));
  EXPECT_TRUE(ec);
  EXPECT_FALSE(notOpened.Commit(ec));
  EXPECT_TRUE(ec);
  EXPECT_FALSE(fs::exists(dir.path() / "f.bin"));
}

TEST_F(Files, AtomicWriteThroughASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(dir.path() / "real");
  WriteText(dir.path() / "real" / "data.bin", "old");
  // A relative link target is resolved from the link's own folder, not from the current directory
  // of the process.
  fs::create_symlink("real/data.bin", dir.path() / "link.bin");
  std::error_code ec;
  const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "link.bin", bytes, ec)) << ec.message();
  // Renaming onto the link's path would turn the link into a regular file and leave the old data
  // in "real".
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.bin"));
  EXPECT_EQ(ReadText(dir.path() / "real" / "data.bin"), "new");
  EXPECT_EQ(Listing(dir.path() / "real"), std::vector<std::string>{"data.bin"});
}

}  // namespace
}  // namespace platform
