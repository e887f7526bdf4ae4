// The image-file profile value, the file dialog through a chooser, and the
// core restart around an image.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/link/image/image_message_box.h"
#include "backup/link/image/image_registry.h"
#include "backup/link/image/image_shell.h"
#include "backup/link/image/mcs_file_dialog.h"
#include "backup/link/image/mcs_image_file.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"
#include "platform/profile_store.h"

namespace {

namespace fs = std::filesystem;
using link_image::RegistryDword;
using link_image::RegistryPath;
using link_image::RegistryString;

// Default-constructed RegistryPath holds the root key text, which already ends in a backslash.
// Append adds its text with no separator of its own: 29 characters plus the 4 of "More" give 33.
// The last row shows that a trailing separator means an empty file name, and that the directory
// comes back without it.
TEST(ImageRegistry, PathParts) {
  struct Row {
    const char* text;
    const char* file;
    const char* directory;
  } rows[] = {
      {"C:\\data\\save.mcs", "save.mcs", "C:\\data"},
      {"/home/u/save.mcs", "save.mcs", "/home/u"},
      {"save.mcs", "save.mcs", ""},
      {"Software\\Zorva Inc.\\Tesselon\\", "", "Software\\Zorva Inc.\\Tesselon"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    RegistryPath p(r.text);
    EXPECT_EQ(p.FileName(), r.file);
    EXPECT_EQ(p.Directory(), r.directory);
  }
  RegistryPath root;
  EXPECT_EQ(root.Text(), "Software\\Zorva Inc.\\Tesselon\\");
  root.Append("More");
  EXPECT_EQ(root.Length(), 33u);
}

TEST(ImageRegistry, StringValues) {
  platform::MemoryProfileStore store;
  const char* key = link_image::kRegistryRootKey;
  RegistryString v(store, key, "MCS Image File", "/default.mcs");
  EXPECT_EQ(v.Value(), "/default.mcs");
  // Assign changes the stored value as well as the object, so both the store and a second
  // RegistryString with another default see "/chosen.mcs".
  EXPECT_TRUE(v.Assign("/chosen.mcs"));
  EXPECT_EQ(store.ReadString(key, "", "MCS Image File"), "/chosen.mcs");
  EXPECT_EQ(RegistryString(store, key, "MCS Image File", "/d").Value(), "/chosen.mcs");
  // Empty, over-long and wrongly typed values leave the default.
  store.WriteString(key, "", "Empty", "");
  // One character over the limit: 1024 is refused and falls back to the default, while the 1023
  // characters of "Max" below are read in full.
  store.WriteString(key, "", "Long", std::string(1024, 'a'));
  store.WriteDword(key, "", "Number", 7);
  for (const char* name : {"Empty", "Long", "Number", "Missing"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RegistryString(store, key, name, "dflt").Value(), "dflt");
  }
  store.WriteString(key, "", "Max", std::string(1023, 'b'));
  EXPECT_EQ(RegistryString(store, key, "Max", "d").Value().size(), 1023u);
  // A new name reads again; an empty name reads and writes nothing.
  v.SetName("Missing");
  // The fallback is the default given at construction, not the last value read or assigned, so
  // "/chosen.mcs" does not linger under the new name.
  EXPECT_EQ(v.Value(), "/default.mcs");
  RegistryString unnamed(store, key, "", "x");
  EXPECT_FALSE(unnamed.Assign("y"));
  RegistryDword d(store, key, "Number", 1);
  EXPECT_EQ(d.Value(), 7u);
  EXPECT_TRUE(d.Assign(9));
  EXPECT_EQ(store.ReadDword(key, "", "Number"), 9u);
  d.SetName("Empty");  // a text value does not read as a number
  EXPECT_EQ(d.Value(), 1u);
}

// Stands in for the system's file dialog: it records each request and hands back a preset answer
// and error code. The initial state, no answer and error 0, acts as a plain cancel.
class FakeChooser : public link_image::FileChooser {
 public:
  std::optional<std::string> Choose(const link_image::FileChooserRequest& request, unsigned long* error) override {
    requests.push_back(request);
    *error = errorCode;
    return answer;
  }
  std::vector<link_image::FileChooserRequest> requests;
  std::optional<std::string> answer;
  unsigned long errorCode = 0;
};

// Routes the profile store, the file chooser and the message boxes to members of the fixture. The
// hooks are process-wide and point into this object, so TearDown must unhook them before the
// members are destroyed.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link_image::SetImageProfileStore(&profile_);
    link_image::SetFileChooser(&chooser_);
    previous_ = link_image::SetMessageBoxHandler([this](const std::string& t) { boxes_.push_back(t); });
  }
  void TearDown() override {
    link_image::SetFileChooser(nullptr);
    link_image::SetImageProfileStore(nullptr);
    link_image::SetMessageBoxHandler(previous_);
  }
  platform::MemoryProfileStore profile_;
  FakeChooser chooser_;
  std::vector<std::string> boxes_;
  link_image::MessageBoxHandler previous_;
};

TEST_F(DialogTest, ChoiceIsKeptInTheBufferAndTheProfile) {
  const std::string fallback = McsDefaultPath();
  EXPECT_EQ(RegistryPath(fallback).FileName(), "save.mcs");
  chooser_.answer = "/data/mine.mcs";
  ASSERT_EQ(McsFileDialog(1), 1);
  ASSERT_EQ(chooser_.requests.size(), 1u);
  // This reference is good only until the next dialog call, which pushes onto the same vector and
  // may move its elements. The later checks therefore index the vector again.
  const auto& first = chooser_.requests[0];
  EXPECT_EQ(first.title, "Open an MCS File");
  EXPECT_EQ(first.filterName, "MCS Image File");
  EXPECT_EQ(first.pattern, "*.mcs");
  EXPECT_EQ(first.initialFile, "save.mcs");
  EXPECT_EQ(first.initialDirectory, RegistryPath(fallback).Directory());
  EXPECT_STREQ(McsImageFileName(), "/data/mine.mcs");
  EXPECT_EQ(profile_.ReadString(link_image::kRegistryRootKey, "", "MCS Image File"), "/data/mine.mcs");
  // The next dialog starts from the last choice.
  chooser_.answer = std::nullopt;
  // Argument 0 asks for the save dialog and 1 for the open dialog, as the titles show. The cancel
  // returns 0 and must leave the remembered name alone.
  EXPECT_EQ(McsFileDialog(0), 0);
  EXPECT_EQ(chooser_.requests[1].title, "Save an MCS File");
  EXPECT_EQ(chooser_.requests[1].initialDirectory, "/data");
  EXPECT_EQ(chooser_.requests[1].initialFile, "mine.mcs");
  EXPECT_TRUE(boxes_.empty());  // a plain cancel shows nothing
  EXPECT_STREQ(McsImageFileName(), "/data/mine.mcs");
}

TEST_F(DialogTest, ChooserErrorsAndOverlongPaths) {
  chooser_.answer = std::nullopt;
  // A missing answer with a nonzero code is a chooser failure, not a cancel, and is reported in
  // one box.
  chooser_.errorCode = 12290;
  EXPECT_EQ(McsFileDialog(1), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error Code: 12290"});
  chooser_.errorCode = 0;
  chooser_.answer = "/" + std::string(259, 'p');  // no room for the terminator
  EXPECT_EQ(McsFileDialog(1), 0);
  link_image::SetFileChooser(nullptr);
  EXPECT_EQ(McsFileDialog(1), 0);
  ShellShowErrorCode(0);
  // Still the single box from the first case: the overlong path (260 characters), the absent
  // chooser and error code 0 all stay silent.
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(DialogTest, CoreRestartsWithAChosenImage) {
  // The process id keeps test runs going on at the same time from sharing one file.
  const fs::path path = fs::temp_directory_path() / ("core_image_" + std::to_string(::getpid()) + ".mcs");
  ASSERT_NE(SysStartCore(1), 0);
  ASSERT_EQ(McsWriteItem("main", "marker", 5, 4, "mark"), 0);
  // The image must be written while the core still runs, because writing needs a live arena.
  ASSERT_EQ(McsWriteImageFile(path.string().c_str()), 0);
  EXPECT_EQ(ShellStopCore(), 1);
  chooser_.answer = path.string();
  // The first argument is 0 to ask for an image and 1 to skip the dialog; the second is the
  // language the core starts with.
  ShellStartCoreWithImage(0, 3);
  EXPECT_EQ(SysGetLanguage(), 3);
  uint32_t size = 0;
  EXPECT_EQ(McsFindItem("main", "marker", nullptr, nullptr, nullptr, &size), 0);
  // With the dialog skipped the new store is empty.
  ShellStopCore();
  ShellStartCoreWithImage(1, 1);
  // The chooser would still answer with the image path, so result 48 (no such item) and the
  // unchanged request count together prove that the dialog was never opened.
  EXPECT_EQ(McsFindItem("main", "marker", nullptr, nullptr, nullptr, &size), 48);
  EXPECT_EQ(chooser_.requests.size(), 1u);
  SysStopCore();
  fs::remove(path);
}

}  // namespace
