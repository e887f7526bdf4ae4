// The documents: the documents folder, the image file dialogs over the
// profile, resetting and saving the images, and the image documents over
// the live memory store and the module storage store.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "backup/link/desktop/desktop_settings.h"
#include "backup/link/desktop/desktop_templates.h"
#include "backup/link/desktop/frameless_doc_template.h"
#include "backup/link/desktop/image_documents.h"
#include "backup/link/desktop/keypad_commands.h"
#include "backup/link/desktop/tests/desktop_fixture.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/storage/storage_module.h"

namespace desktop_test {
namespace {

using platform::testing::ScopedEnv;

// True only for the exact four bytes the tests store. The size is tested before the comparison, so
// data is not read when the item is missing or has another length.
bool HasMarker() {
  uint8_t type = 0;
  McsDirEntry* entry = nullptr;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  return McsFindItem("main", "marker", &type, &entry, &data, &size) == 0 && size == 4 &&
         std::memcmp(data, "mark", 4) == 0;
}

// The temporary stream is closed at the end of the statement, so the bytes are on file when the
// function returns. The parent folder must already exist.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Documents with the core up and the documents folder in the test folder.
class DocumentTest : public DesktopTest {
 protected:
  // The order matters: the core and an empty module store come first, and the image document
  // pointers are set before the base SetUp, which hands them to the main document it constructs.
  void SetUp() override {
    ASSERT_NE(SysStartCore(0), 0);
    StoreModuleStore().Clear();
    mcsDocument = &mcs;
    flashDocument = &flash;
    DesktopTest::SetUp();
    ASSERT_TRUE(document->OnNewDocument());
  }
  // Runs in reverse: the base drops the view and the main document, which point at mcs and flash,
  // before the store is cleared and the core stops.
  void TearDown() override {
    DesktopTest::TearDown();
    StoreModuleStore().Clear();
    SysStopCore();
  }
  // dir belongs to the base class, so it is already built when this member takes its path.
  ScopedEnv docs{"XDG_DOCUMENTS_DIR", dir.path().c_str()};
  VQMCSImageDocument mcs;
  VQFlashImageDocument flash;
};

TEST_F(DocumentTest, NewDocumentMakesTheManagerFolderUnderTheDocumentsFolder) {
  const auto expected = dir.path() / "ZORVA" / "Tesselon Manager";
  EXPECT_EQ(document->DocumentsFolder(), expected.string());
  EXPECT_TRUE(std::filesystem::is_directory(expected));
  EXPECT_TRUE(document->OnNewDocument());  // existing folders are fine
}

TEST_F(DocumentTest, NewDocumentFailsWhenTheFolderCannotBeMade) {
  // A plain file stands where a folder is needed, so no folder can be made below it, whatever the
  // user's permissions.
  WriteFile(dir.path() / "blocked", "x");
  ScopedEnv blocked("XDG_DOCUMENTS_DIR", (dir.path() / "blocked").c_str());
  VQTesselonDocument other(desktop::DesktopPorts{}, nullptr, nullptr);
  EXPECT_FALSE(other.OnNewDocument());
}

// The document here never runs OnNewDocument, so the command itself has to make the folder that
// the default path needs.
TEST_F(DocumentTest, DefaultImagePathsLiveInTheDocumentsFolderEvenBeforeANewDocument) {
  struct Row {
    const char* name;
    bool blocked;
    std::string expected;
  };
  WriteFile(dir.path() / "blocked", "x");
  const Row rows[] = {
      {"documents folder usable", false, (dir.path() / "ZORVA" / "Tesselon Manager" / "default.fls").string()},
      {"documents folder blocked", true, "<none>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::MemoryProfileStore fresh;
    desktop::DesktopPorts ports;
    ports.profile = &fresh;
    ports.chooser = &chooser;
    // Overrides the fixture's variable for one row; the blocked row points it at the plain file
    // written above.
    ScopedEnv documents("XDG_DOCUMENTS_DIR", row.blocked ? (dir.path() / "blocked").c_str() : dir.path().c_str());
    VQTesselonDocument unopened(ports, &mcs, &flash);
    // The answers queue is empty, so the chooser returns nothing and the command fails. In the
    // usable row the default path is still written to the profile.
    EXPECT_FALSE(unopened.OnCommand(desktop::kCmdOpenFlash));  // the chooser cancels
    EXPECT_EQ(fresh.ReadString(desktop::kBackupProfileKey, desktop::kSettingsSection, "FlashImagePath")
                  .value_or("<none>"),
              row.expected);
    // An empty folder name joined with "/default.fls" would point at the root of the file system;
    // this catches such a path being used.
    EXPECT_FALSE(std::filesystem::exists("/default.fls"));
  }
}

// One row for each image kind; both go through the same steps, with the profile value names taken
// from the kind.
struct DialogRow {
  const desktop::ImageKind* kind;
  unsigned openCommand;
  const char* pattern;
  const char* filter;
  const char* defaultFile;
};

TEST_F(DocumentTest, OpenDialogsKeepThePathAndListInTheProfileAndRestartTheCalculator) {
  const DialogRow rows[] = {
      {&desktop::kMemoryImage, desktop::kCmdOpenImage, "*.mcs", "MCS Memory Image (*.mcs)", "default.mcs"},
      {&desktop::kStorageImage, desktop::kCmdOpenFlash, "*.fls", "Flash Image (*.fls)", "default.fls"},
  };
  for (const DialogRow& row : rows) {
    SCOPED_TRACE(row.kind->pathValue);
    chooser.requests.clear();
    // Cancel: the default path is written back, nothing else happens.
    chooser.answers = {std::nullopt};
    EXPECT_EQ(Command(false, row.openCommand), 0);
    // No path has been stored yet for this kind, so the dialog starts from the default file in the
    // documents folder.
    const std::string defaultPath = document->DocumentsFolder() + "/" + row.defaultFile;
    EXPECT_EQ(ProfileValue(row.kind->pathValue), defaultPath);
    EXPECT_EQ(ProfileValue(row.kind->listValue), "<none>");
    EXPECT_TRUE(Drain().empty());
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_TRUE(chooser.requests[0].open);
    EXPECT_EQ(chooser.requests[0].pattern, row.pattern);
    EXPECT_EQ(chooser.requests[0].filterName, row.filter);
    EXPECT_EQ(chooser.requests[0].initialDirectory, document->DocumentsFolder());

    // OK twice with the same file: one list entry, a restart each time.
    const std::string chosen = (dir.path() / "images" / (std::string("a") + (row.pattern + 1))).string();
    // Adding 1 to the pattern skips its star, so "*.mcs" gives "a.mcs". The images folder is never
    // created: the command records the chosen path without needing the file. One answer is queued
    // for each of the two commands.
    chooser.answers = {chosen, chosen};
    EXPECT_EQ(Command(false, row.openCommand), 1);
    EXPECT_EQ(Command(false, row.openCommand), 1);
    // The second dialog starts in the folder of the path that the first OK stored.
    EXPECT_EQ(chooser.requests.back().initialDirectory, (dir.path() / "images").string());
    EXPECT_EQ(ProfileValue(row.kind->pathValue), chosen);
    // Each list entry ends in a semicolon, and choosing the same file again does not add it twice.
    EXPECT_EQ(ProfileValue(row.kind->listValue), chosen + ";");
    const auto pushed = Drain();
    // The cancelled dialog's queue was drained empty above, so these two messages come from the
    // two accepted ones.
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0].type, GuiMessage::kQuit);
  }
}

TEST_F(DocumentTest, NewImageCommandsDeleteTheChosenFile) {
  const auto target = dir.path() / "new.mcs";
  WriteFile(target, "old contents");
  // The target exists with old contents, so its absence afterwards shows that the command removed
  // it rather than merely recording the path.
  chooser.answers = {target.string()};
  EXPECT_EQ(Command(false, desktop::kCmdNewImage), 1);
  EXPECT_FALSE(std::filesystem::exists(target));
  ASSERT_EQ(chooser.requests.size(), 1u);
  // Creating an image uses the save style of dialog, with a title of its own.
  EXPECT_FALSE(chooser.requests[0].open);
  EXPECT_EQ(chooser.requests[0].title, "Create New Image");
  EXPECT_EQ(ProfileValue("MCSImagePath"), target.string());

  const auto flashTarget = dir.path() / "new.fls";
  WriteFile(flashTarget, "x");
  chooser.answers = {flashTarget.string()};
  EXPECT_EQ(Command(false, desktop::kCmdNewFlash), 1);
  EXPECT_FALSE(std::filesystem::exists(flashTarget));
  EXPECT_EQ(ProfileValue("FlashImages"), flashTarget.string() + ";");
}

TEST_F(DocumentTest, SavedMemoryImageOpensBackIntoAFreshStore) {
  // The four bytes match what HasMarker looks for; the type, 5, is not checked there.
  ASSERT_EQ(McsWriteItem("main", "marker", 5, 4, "mark"), 0);
  // Set by hand so that the save has a mark to clear.
  mcs.SetModifiedFlag(true);
  EXPECT_EQ(Command(false, desktop::kCmdSaveImage), 1);
  // The document has no path of its own yet and the profile holds none, so the save goes to the
  // default file.
  const std::string path = document->DocumentsFolder() + "/default.mcs";
  EXPECT_EQ(mcs.PathName(), path);
  EXPECT_FALSE(mcs.IsModified());
  EXPECT_TRUE(std::filesystem::exists(path));

  // Emptying the live store first means that the marker seen after the open can only have come
  // from the file.
  mcs.DeleteContents();
  EXPECT_FALSE(HasMarker());
  EXPECT_TRUE(mcs.OnOpenDocument(path));
  EXPECT_TRUE(HasMarker());
  EXPECT_TRUE(boxes.empty());

  // Save as: a new name becomes the current path and joins the list.
  const auto other = dir.path() / "other.mcs";
  // Save As takes its name from the chooser, while the plain save above went ahead without a
  // chooser answer.
  chooser.answers = {other.string()};
  EXPECT_EQ(Command(false, desktop::kCmdSaveImageAs), 1);
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(ProfileValue("MCSImagePath"), other.string());
  EXPECT_EQ(ProfileValue("MCSImages"), other.string() + ";");
}

TEST_F(DocumentTest, AFailedSaveKeepsTheChangesMarked) {
  mcs.SetModifiedFlag(true);
  // The folder "missing" does not exist, so the file cannot be created. The path set on the
  // document itself is the one the save tries.
  mcs.SetPathName((dir.path() / "missing" / "x.mcs").string());
  EXPECT_EQ(Command(false, desktop::kCmdSaveImage), 0);
  EXPECT_TRUE(mcs.IsModified());
  // The path of a save that failed does not reach the profile.
  EXPECT_EQ(ProfileValue("MCSImagePath"), "<none>");
}

TEST_F(DocumentTest, ARefusedMemoryImageLeavesAnEmptyStoreSaysSoAndStillOpens) {
  ASSERT_EQ(McsWriteItem("main", "marker", 5, 4, "mark"), 0);
  const auto bad = dir.path() / "bad.mcs";
  // One hundred 'x' bytes do not form a memory image, so the loader refuses them.
  WriteFile(bad, std::string(100, 'x'));
  // The open still returns true: the refusal is told through the message box, and the document
  // keeps the path with an empty store behind it.
  EXPECT_TRUE(mcs.OnOpenDocument(bad.string()));
  EXPECT_FALSE(HasMarker());
  EXPECT_EQ(mcs.PathName(), bad.string());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("bad.mcs"), std::string::npos);
}

TEST_F(DocumentTest, ResetAsksThenDeletesTheCurrentImageAndStartsAnEmptyMemory) {
  const auto image = dir.path() / "current.mcs";
  WriteFile(image, "image");
  // Reset finds the file to delete through the profile's current path, so the path is put there
  // directly instead of going through a dialog.
  ASSERT_TRUE(profile.WriteString(desktop::kBackupProfileKey, desktop::kSettingsSection, "MCSImagePath",
                                  image.string()));
  ASSERT_EQ(McsWriteItem("main", "marker", 5, 4, "mark"), 0);

  yes = false;
  // Sent from inside the pump, where Command can still see the result. Answering no returns 0 and
  // must leave the file, the store and the queue as they were.
  EXPECT_EQ(Command(true, desktop::kCmdResetImage), 0);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(image));
  EXPECT_TRUE(HasMarker());
  EXPECT_TRUE(Drain().empty());

  yes = true;
  mcs.SetModifiedFlag(true);
  // This time the calculator side is not pumping, and the quit message must reach the queue all
  // the same.
  EXPECT_EQ(Command(false, desktop::kCmdResetImage), 1);
  EXPECT_FALSE(std::filesystem::exists(image));
  EXPECT_FALSE(HasMarker());
  // The emptied memory counts as unmodified, although the flag was set just before the command.
  EXPECT_FALSE(mcs.IsModified());
  const auto pushed = Drain();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].type, GuiMessage::kQuit);
}

TEST_F(DocumentTest, StorageImageSavesOpensAndReportsModifiedFromTheStore) {
  // The container has to exist before a file can be created in it.
  ASSERT_EQ(StoreCreateContainer("docs.WLR"), 0);
  ASSERT_EQ(StoreCreate("docs.WLR\\a"), 0);
  const int handle = StoreOpen("docs.WLR\\a", kStoreModeTruncate);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(StoreWrite(handle, "hello", 5), 5);
  StoreClose(handle);
  // Nobody called SetModifiedFlag here: the storage document takes its state from the store, which
  // the write above changed.
  EXPECT_TRUE(flash.IsModified());
  EXPECT_EQ(Command(false, desktop::kCmdSaveFlash), 1);
  EXPECT_FALSE(flash.IsModified());
  const std::string path = document->DocumentsFolder() + "/default.fls";
  EXPECT_EQ(ProfileValue("FlashImagePath"), path);

  flash.DeleteContents();
  // A negative handle means the file is gone, so the later read can succeed only with what the
  // image brought back.
  EXPECT_LT(StoreOpen("docs.WLR\\a", kStoreModeRead), 0);
  EXPECT_TRUE(flash.OnOpenDocument(path));
  const int again = StoreOpen("docs.WLR\\a", kStoreModeRead);
  ASSERT_GT(again, 0);
  // Eight zeroed bytes for a read of five leave a terminator after "hello" for the string
  // comparison.
  char text[8] = {};
  EXPECT_EQ(StoreRead(again, text, 5), 5);
  StoreClose(again);
  EXPECT_STREQ(text, "hello");

  const auto bad = dir.path() / "bad.fls";
  WriteFile(bad, "zz");
  EXPECT_TRUE(flash.OnOpenDocument(bad.string()));
  // The refused image also leaves an empty store: the file loaded from the good image a moment ago
  // is gone.
  EXPECT_LT(StoreOpen("docs.WLR\\a", kStoreModeRead), 0);
  // The single box belongs to the bad image; opening the good one showed none.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DocumentTest, ClosingAsksTheImageDocumentsFirstAndACancelKeepsEverything) {
  struct Row {
    desktop::SaveAnswer answer;
    bool closes;
    bool saved;
  };
  const Row rows[] = {{desktop::SaveAnswer::kCancel, false, false},
                      {desktop::SaveAnswer::kNo, true, false},
                      {desktop::SaveAnswer::kYes, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.answer));
    const auto path = dir.path() / "close.mcs";
    // Every row starts without the file, so finding it afterwards means that this row saved it.
    // Removing a file that is not there is no error.
    std::filesystem::remove(path);
    mcs.SetPathName(path.string());
    mcs.SetModifiedFlag(true);
    std::vector<std::string> asked;
    // The prompt refers to this row's locals, and each row installs its own before closing.
    mcs.SetSavePrompt([&](const std::string& title) {
      asked.push_back(title);
      return row.answer;
    });
    EXPECT_EQ(document->SaveModified(), row.closes);
    // The prompt receives the title, here the file name without its folder, and is asked once per
    // close.
    EXPECT_EQ(asked, std::vector<std::string>{"close.mcs"});
    EXPECT_EQ(std::filesystem::exists(path), row.saved);
  }
}

TEST_F(DocumentTest, TemplatesAssembleTheDesktopOverAFreshCoreAndItsImages) {
  // Put into the live store first, so that its absence after OpenDesktop shows the memory document
  // really started over.
  ASSERT_EQ(McsWriteItem("main", "marker", 5, 4, "mark"), 0);
  desktop::DesktopPorts ports;
  // Only the profile port is filled: opening the desktop and saving to a known path need no
  // chooser, question or clipboard here.
  ports.profile = &profile;
  desktop::DesktopTemplates templates(ports);
  EXPECT_EQ(templates.Main().ResourceId(), 128u);
  EXPECT_EQ(templates.MemoryImage().ResourceId(), 129u);
  EXPECT_EQ(templates.StorageImage().ResourceId(), 130u);
  std::string error;
  VQTesselonDocument* main = templates.OpenDesktop(&error);
  ASSERT_NE(main, nullptr) << error;
  EXPECT_FALSE(HasMarker());  // the new memory image is an empty store
  // A fresh memory image counts as modified from the start, while the storage document follows its
  // store, which has no changes.
  EXPECT_TRUE(templates.MemoryImage().Document()->IsModified());
  EXPECT_FALSE(templates.StorageImage().Document()->IsModified());
  EXPECT_EQ(main->DocumentsFolder(), (dir.path() / "ZORVA" / "Tesselon Manager").string());

  // The main document's commands reach the templates' image documents.
  EXPECT_TRUE(main->OnCommand(desktop::kCmdSaveImage));
  // No path was chosen, so the save lands on the default file in the folder that OpenDesktop made.
  EXPECT_TRUE(std::filesystem::exists(main->DocumentsFolder() + "/default.mcs"));
  EXPECT_FALSE(templates.MemoryImage().Document()->IsModified());
}

// A document whose opening fails after it may have changed its contents.
class FailingDocument : public desktop::Document {
 public:
  // "good" opens, "spoils" fails after setting the modified flag, and any other path fails without
  // touching the document. The flag is the sole difference between the two failures.
  bool OnOpenDocument(const std::string& path) override {
    if (path == "good") return true;
    if (path == "spoils") SetModifiedFlag(true);
    return false;
  }
};

TEST(FramelessDocTemplate, OpeningMakesOneDocumentAndRestoresItWhenAFileFails) {
  int made = 0;
  // Counts the documents made, so that the end of the test can tell reuse from replacement.
  FramelessDocTemplate tmpl(129, [&]() {
    ++made;
    return std::make_unique<FailingDocument>();
  });
  std::string error;
  // An empty path asks for a new untitled document instead of a file.
  desktop::Document* doc = tmpl.OpenDocumentFile("", true, &error);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Title(), "Untitled");
  // The same pointer comes back: the template reuses its one document for the next file.
  EXPECT_EQ(tmpl.OpenDocumentFile("good", true), doc);
  EXPECT_EQ(doc->PathName(), "good");
  EXPECT_FALSE(doc->IsModified());

  doc->SetModifiedFlag(true);
  // Answering no lets the template give up the marked changes and go on to the open that fails.
  doc->SetSavePrompt([](const std::string&) { return desktop::SaveAnswer::kNo; });
  // Unchanged by the failure: the earlier mark comes back.
  EXPECT_EQ(tmpl.OpenDocumentFile("fails", true, &error), nullptr);
  EXPECT_EQ(error, "Failed to open document.");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->PathName(), "good");
  // Spoiled by the failure: a new untitled document.
  EXPECT_EQ(tmpl.OpenDocumentFile("spoils", true), nullptr);
  // The mark set by the failed open is gone as well, since the document was started afresh.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->PathName(), "");
  EXPECT_EQ(doc->Title(), "Untitled");
  // Still one after every opening so far, failed ones included: starting afresh reuses the object,
  // so doc stays valid throughout.
  EXPECT_EQ(made, 1);

  // A document that refuses to give up its changes is not replaced.
  doc->SetModifiedFlag(true);
  doc->SetSavePrompt([](const std::string&) { return desktop::SaveAnswer::kCancel; });
  // Even a path that would open is turned down, because the cancelled prompt stops the template
  // before the document changes.
  EXPECT_EQ(tmpl.OpenDocumentFile("good", true), nullptr);
  EXPECT_TRUE(doc->IsModified());

  // A factory that returns null must end in a failed open with its own message, not in the use of
  // a null document.
  FramelessDocTemplate broken(130, [] { return std::unique_ptr<desktop::Document>(); });
  EXPECT_EQ(broken.OpenDocumentFile("x", true, &error), nullptr);
  EXPECT_EQ(error, "Failed to create empty document.");
}

}  // namespace
}  // namespace desktop_test
