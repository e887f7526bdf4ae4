/*
 * Checks that settings written through a ProfileStore come back with the same kind and value,
 * whether kept in memory or in INI files. ProfileBackends runs one set of cases against both
 * stores, each built on a fresh temporary folder. FileProfile then works on the files themselves:
 * it places or reads their text directly to check naming, letter case, hand edits, refusals and
 * concurrent writers. Tests of the user's store must set the environment before they open it,
 * because its location comes from there. The last test parses INI text without any file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_profile_store.h"
#include "platform/ini_text.h"
#include "platform/profile_store.h"
#include "platform/tests/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnv;
using platform::testing::TempDir;

std::string ReadProfileText(const fs::path& path) {
  // Binary mode keeps carriage returns visible to the comparisons. A missing file reads as an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteProfileText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the store under test sees the
  // complete text.
  std::ofstream(path, std::ios::binary) << text;
}

// Every file under a folder, relative to it.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> out;
  // Folders are left out, so a list of expected files need not name the folders above them.
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) out.push_back(fs::relative(e.path(), root).string());
  // Directory iteration has no defined order, and callers compare the result with fixed lists.
  std::sort(out.begin(), out.end());
  return out;
}

// The same behaviour is asked of both backends.
struct Backend {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Builds an empty store; the memory backend ignores the folder.
  std::function<std::unique_ptr<ProfileStore>(const fs::path& root)> make;
};

class ProfileBackends : public ::testing::TestWithParam<Backend> {
 protected:
  TempDir dir;
  // Must stay below dir: members are initialised in order of declaration, and this one uses the
  // folder's path. They are destroyed in reverse, so the store goes before its folder.
  std::unique_ptr<ProfileStore> store = GetParam().make(dir.path());
};

TEST_P(ProfileBackends, ValuesRoundTripWithTheirKind) {
  ProfileStore& p = *store;
  EXPECT_FALSE(p.ReadDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead").has_value());
  ASSERT_TRUE(p.WriteDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead", 1));
  EXPECT_EQ(p.ReadDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead"), 1u);
  // The largest 32-bit value would come back wrong if it passed through a signed number on the
  // way.
  ASSERT_TRUE(p.WriteDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead", 0xFFFFFFFFu));
  EXPECT_EQ(p.ReadDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead"), 0xFFFFFFFFu);
  // A dword is not a string, and the other way round.
  EXPECT_FALSE(p.ReadString("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead").has_value());
  // This key ends in a backslash and the section is empty; both are allowed.
  ASSERT_TRUE(p.WriteString("Software\\Zorva Inc.\\Tesselon\\", "", "MCS Image File", "/x/save.mcs"));
  EXPECT_EQ(p.ReadString("Software\\Zorva Inc.\\Tesselon\\", "", "MCS Image File"), "/x/save.mcs");
  EXPECT_FALSE(p.ReadDword("Software\\Zorva Inc.\\Tesselon\\", "", "MCS Image File").has_value());
  // Kind changes on rewrite.
  ASSERT_TRUE(p.WriteString("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead", "text"));
  EXPECT_FALSE(p.ReadDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead").has_value());
  EXPECT_EQ(p.ReadString("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead"), "text");
}

TEST_P(ProfileBackends, KeysSectionsAndNamesIgnoreCaseAndOuterBackslashes) {
  ProfileStore& p = *store;
  ASSERT_TRUE(p.WriteString("Software\\Romwright\\Backup", "Settings", "MCSImages", "a.mcs;"));
  struct Case {
    const char *key, *section, *name;
  } cases[] = {
      {"software\\romwright\\backup", "settings", "mcsimages"},
      {"\\SOFTWARE\\ROMWRIGHT\\BACKUP\\", "SETTINGS", "MCSIMAGES"},
      {"Software\\Romwright\\Backup\\", "Settings", "MCSImages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " [" + c.section + "] " + c.name);
    EXPECT_EQ(p.ReadString(c.key, c.section, c.name), "a.mcs;");
  }
  // A value is found just where it was written: neither the empty section nor the parent key
  // serves as a fallback.
  EXPECT_FALSE(p.ReadString("Software\\Romwright\\Backup", "", "MCSImages").has_value());
  EXPECT_FALSE(p.ReadString("Software\\Romwright", "Settings", "MCSImages").has_value());
}

TEST_P(ProfileBackends, AwkwardTextSurvivesTheRoundTrip) {
  // Texts that could break a format of lines and typed values: line ends, outer blanks, comment
  // and section marks, the format's own "sz:" and "dword:" prefixes, and text that looks like an
  // escape. The last one needs its length of 10, since a plain literal would stop at the NUL after
  // three characters.
  const std::string texts[] = {
      "",
      "C:\\Zorva\\save.mcs",
      "line one\nline two\r\n",
      "  leading and trailing blanks  ",
      "tab\there, bell\x07, del\x7F, escape-like \\x41 \\n",
      "a=b;c=d",
      "; not a comment",
      "[not a section]",
      "sz:dword:5",
      "caf\xC3\xA9 \xE2\x88\x91",
      std::string("nul\0inside", 10),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(store->WriteString("Software\\Test", "S", "Value", text));
    EXPECT_EQ(store->ReadString("Software\\Test", "S", "Value"), text);
  }
}

// A key becomes a file path in the file store, so empty parts, "." and "..", and forward slashes
// are refused; a lone backslash is an empty key once the outer ones are dropped. Sections and
// names are refused when their line would read back as something else, such as "a=b" splitting at
// its own equals sign.
TEST_P(ProfileBackends, NamesThatBreakTheRulesAreRefused) {
  struct Case {
    const char *key, *section, *name;
  } cases[] = {
      {"", "S", "V"},
      {"\\", "S", "V"},
      {"..", "S", "V"},
      {"Software\\..\\..\\etc", "S", "V"},
      {"Software\\.\\x", "S", "V"},
      {"Software\\\\x", "S", "V"},
      {"/etc/passwd", "S", "V"},
      {"Software\\a/b", "S", "V"},
      {"Software\\x", "bad]section", "V"},
      {"Software\\x", "two\nlines", "V"},
      {"Software\\x", "S", ""},
      {"Software\\x", "S", "a=b"},
      {"Software\\x", "S", "[V"},
      {"Software\\x", "S", ";V"},
      {"Software\\x", "S", " V"},
      {"Software\\x", "S", "V\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " [" + c.section + "] " + c.name);
    EXPECT_FALSE(store->WriteDword(c.key, c.section, c.name, 1));
    EXPECT_FALSE(store->WriteString(c.key, c.section, c.name, "x"));
    // Reading applies the same rules and reports a bad name as a missing value.
    EXPECT_FALSE(store->ReadDword(c.key, c.section, c.name).has_value());
  }
  EXPECT_TRUE(Tree(dir.path()).empty());  // nothing was written anywhere
}

// Runs each case once per backend, under names such as
// Both/ProfileBackends.AwkwardTextSurvivesTheRoundTrip/memory.
INSTANTIATE_TEST_SUITE_P(
    Both, ProfileBackends,
    ::testing::Values(
        Backend{"memory", [](const fs::path&) { return std::make_unique<MemoryProfileStore>(); }},
        Backend{"file",
                [](const fs::path& root) { return std::make_unique<FileProfileStore>(root); }}),
    [](const auto& info) { return std::string(info.param.name); });

class FileProfile : public ::testing::Test {
 protected:
  TempDir dir;
  // Declared after dir because it is built from the folder's path. The concrete type gives access
  // to FileForKey.
  FileProfileStore store{dir.path()};
};

TEST_F(FileProfile, TheUserStoreLivesUnderXdgConfigHomeInOneFilePerKey) {
  ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  auto user = OpenUserProfileStore();
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(user->WriteDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead", 1));
  ASSERT_TRUE(user->WriteString("Software\\Zorva Inc.\\Tesselon\\", "", "MCS Image File",
                                "/home/u/save.mcs"));
  // Each backslash in the key becomes a folder level and the last part gets ".ini". The trailing
  // backslash of the second key adds no level.
  EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"Software/ZORVA/Romwright.ini",
                                                        "Software/Zorva Inc./Tesselon.ini"}));
  EXPECT_EQ(ReadProfileText(dir.path() / "Software/ZORVA/Romwright.ini"), "[Link_ver3]\nOSDead=dword:1\n");
  // Values of the empty section stand at the top of the file without a section header.
  EXPECT_EQ(ReadProfileText(dir.path() / "Software/Zorva Inc./Tesselon.ini"),
            "MCS Image File=sz:/home/u/save.mcs\n");
}

TEST_F(FileProfile, WithoutXdgConfigHomeTheStoreIsInDotConfig) {
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  // HOME is redirected as well, because the fallback is its .config folder and the test must not
  // touch the real one.
  ScopedEnv home("HOME", dir.path().c_str());
  auto user = OpenUserProfileStore();
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(user->WriteDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead", 0));
  EXPECT_TRUE(fs::exists(dir.path() / ".config/Software/ZORVA/Romwright.ini"));
}

TEST_F(FileProfile, AnExistingFileInAnotherCaseIsTheSameKey) {
  // Folders, file name, section and value name all differ in case from the key used below.
  WriteProfileText(dir.path() / "software/zorva/ROMWRIGHT.INI", "[link_ver3]\nosdead=dword:1\n");
  EXPECT_EQ(store.FileForKey("Software\\ZORVA\\Romwright"),
            dir.path() / "software/zorva/ROMWRIGHT.INI");
  EXPECT_EQ(store.ReadDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead"), 1u);
  ASSERT_TRUE(store.WriteDword("Software\\ZORVA\\Romwright", "Link_ver3", "OSDead", 0));
  // On a case-sensitive file system a write by the key's own spelling would create a second file.
  // The existing one is updated instead, and its spelling of the section and the name is kept.
  EXPECT_EQ(Tree(dir.path()), std::vector<std::string>{"software/zorva/ROMWRIGHT.INI"});
  EXPECT_EQ(ReadProfileText(dir.path() / "software/zorva/ROMWRIGHT.INI"), "[link_ver3]\nosdead=dword:0\n");
}

TEST_F(FileProfile, WritingAValueKeepsEverythingElseInAHandEditedFile) {
  const fs::path file = dir.path() / "Software/Romwright/Backup.ini";
  WriteProfileText(file,
            "; kept by hand\r\n"
            "Top=sz:t\r\n"
            "\r\n"
            "[Settings]\r\n"
            "MCSImages = sz:a.mcs;\r\n"
            "some stray line\r\n"
            "FlashImagePath=/plain/text\r\n"
            "\r\n"
            "[Other]\r\n"
            "Count = dword:0x10\r\n");
  // Blanks around the equals sign do not belong to the name or the value.
  EXPECT_EQ(store.ReadString("Software\\Romwright\\Backup", "Settings", "MCSImages"), "a.mcs;");
  EXPECT_EQ(store.ReadString("Software\\Romwright\\Backup", "Settings", "FlashImagePath"),
            "/plain/text");  // an untyped value reads as text
  // Numbers may be written by hand in hexadecimal: 0x10 is 16.
  EXPECT_EQ(store.ReadDword("Software\\Romwright\\Backup", "Other", "Count"), 16u);
  EXPECT_EQ(store.ReadString("Software\\Romwright\\Backup", "", "Top"), "t");

  // These four writes cover the places a value can go: over its old line, at the end of its
  // section ahead of the blank line, in the part before the first header, and in a new section at
  // the end of the file.
  ASSERT_TRUE(store.WriteString("Software\\Romwright\\Backup", "Settings", "MCSImages", "b.mcs;"));
  ASSERT_TRUE(store.WriteString("Software\\Romwright\\Backup", "Settings", "MCSImagePath", "/m"));
  ASSERT_TRUE(store.WriteString("Software\\Romwright\\Backup", "", "Top2", "u"));
  ASSERT_TRUE(store.WriteDword("Software\\Romwright\\Backup", "New", "N", 3));
  // The rewrite turns all line ends into plain newlines. The changed MCSImages line loses its
  // blanks around the equals sign, while the untouched Count line keeps them and its hexadecimal
  // form.
  EXPECT_EQ(ReadProfileText(file),
            "; kept by hand\n"
            "Top=sz:t\n"
            "Top2=sz:u\n"
            "\n"
            "[Settings]\n"
            "MCSImages=sz:b.mcs;\n"
            "some stray line\n"
            "FlashImagePath=/plain/text\n"
            "MCSImagePath=sz:/m\n"
            "\n"
            "[Other]\n"
            "Count = dword:0x10\n"
            "\n"
            "[New]\n"
            "N=dword:3\n");
}

TEST_F(FileProfile, AFileThatCannotBeUsedIsNeverOverwritten) {
  // A folder where the file should be, and a file too large to be a profile.
  fs::create_directories(dir.path() / "Software/Folder.ini");
  EXPECT_FALSE(store.WriteDword("Software\\Folder", "S", "V", 1));
  const fs::path big = dir.path() / "Software/Big.ini";
  // The two lines at the start take 4 + 10 = 14 bytes, so the file is 14 bytes over the limit.
  // They hold a valid value, yet the read must refuse the file as a whole and not use the part
  // that fits.
  WriteProfileText(big, "[S]\nV=dword:1\n" + std::string(kMaxProfileFileBytes, ';'));
  EXPECT_FALSE(store.ReadDword("Software\\Big", "S", "V").has_value());
  EXPECT_FALSE(store.WriteDword("Software\\Big", "S", "V", 2));
  EXPECT_EQ(fs::file_size(big), 14 + kMaxProfileFileBytes);
}

TEST_F(FileProfile, ConcurrentWritersOfOneFileLoseNoValueAndLeaveNoTemporaryFile) {
  std::vector<std::thread> writers;
  // Each thread has its own section, but all share one file, so a write that did not take in the
  // others' latest values would lose some of the 100. The lambda copies t because the loop changes
  // it while the threads run.
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(store.WriteDword("Software\\Shared", "T" + std::to_string(t),
                                     "V" + std::to_string(i), static_cast<std::uint32_t>(i)));
    });
  for (auto& w : writers) w.join();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(store.ReadDword("Software\\Shared", "T" + std::to_string(t), "V" + std::to_string(i)),
                static_cast<std::uint32_t>(i));
  // Any temporary or lock file left beside the profile would appear in this list.
  EXPECT_EQ(Tree(dir.path()), std::vector<std::string>{"Software/Shared.ini"});
}

TEST(IniText, ReadsSectionsAndKindsAsWritten) {
  // 4294967296 is 2^32, one more than a dword can hold, so B falls back to text with its prefix
  // included. In the last line \x41 is a complete escape and becomes "A", while \x4 lacks a digit
  // and stays as written. A line without an equals sign, such as E, defines no value.
  const IniText ini(
      "A=sz:top\n"
      "[One]\n"
      "A=dword:7\n"
      "A=dword:8\n"
      "B=dword:4294967296\n"
      "C=dword:-1\n"
      "D=sz:x\\qy\\\n"
      "E\n"
      "  [ Two ]  \n"
      "A=sz:\\x41\\x4\n");
  struct Case {
    const char *section, *name;
    std::optional<ProfileValue> expected;
  } cases[] = {
      {"", "A", ProfileValue(std::string("top"))},
      {"one", "a", ProfileValue(7u)},  // the first of two wins
      {"One", "B", ProfileValue(std::string("dword:4294967296"))},  // out of range: text
      {"One", "C", ProfileValue(std::string("dword:-1"))},
      {"One", "D", ProfileValue(std::string("x\\qy\\"))},  // unknown escapes kept
      {"One", "E", std::nullopt},
      {"Two", "A", ProfileValue(std::string("A\\x4"))},
      {"Three", "A", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.name);
    EXPECT_EQ(ini.Find(c.section, c.name), c.expected);
  }
}

}  // namespace
}  // namespace platform
