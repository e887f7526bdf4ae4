// The wizard sheet: which pages take part, the connect page's poll, the
// OS data file checks, the cancel question, and a library that fails to
// bind or refuses the image. The updating library is a recording stand-in.
#include "wizard/tests/wizard_fixture.h"

#include "wizard/connect_page.h"

namespace wizard_test {
namespace {

using platform::UiAnswer;
using platform::UiButton;

class SheetFlow : public WizardFixture {};

// Three stretches of clock time lead to the install page: 500 ms for the connect poll, then 500 ms
// and 2000 ms inside PassBackupPage. present_ is set before Start, so the first poll finds the
// calculator.
TEST_F(SheetFlow, CalculatorFoundOnTheFirstTickStartsTheInstall) {
  WriteDataFile();
  present_ = true;
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  EXPECT_TRUE(Eventually([&] { return ui_.State().buttons == platform::kUiNextButton; }));
  EXPECT_EQ(ui_.State().title, "Tesselon OS Update");
  // Tick settles before and after moving the clock, so the page is read once the wizard has
  // handled what fell due. 499 ms and then 1 ms pin the poll to exactly 500 ms.
  Tick(499);
  EXPECT_EQ(ui_.CurrentPage(), "connect") << "the first poll comes 500 ms after the page opens";
  Tick(1);
  PassBackupPage();
  ASSERT_TRUE(WaitPage("install"));
  EXPECT_TRUE(Eventually([&] { return ui_.State().buttons == 0; }));

  gFake.With([&](FakeUpdater& f) {
    EXPECT_EQ(f.calls, (std::vector<std::string>{"InitializeModule", "SetInterface", "SetParameter", "LoadUpdateFile",
                                                 "GetFileStatus", "ExecuteUpdate"}));
    // Reset leaves port, speed, interfaceKind and force at -1, so a 0 here shows that the wizard
    // passed it.
    EXPECT_EQ(f.port, 0);
    EXPECT_EQ(f.speed, 0);
    EXPECT_EQ(f.interfaceKind, 1);
    EXPECT_EQ(f.modeWord, 0x400u);
    EXPECT_EQ(f.force, 1);
    EXPECT_EQ(fs::path(f.loadedPath).parent_path(), tempFolder_);
    EXPECT_EQ(fs::path(f.loadedPath).filename().string().rfind("tl", 0), 0u);
    EXPECT_TRUE(f.loadedImage == image_) << "the library gets the image without its trailer";
    return 0;
  });
  auto state = ui_.State();
  EXPECT_EQ(state.progress, std::vector<int>{0});
  EXPECT_EQ(state.progressHigh, 100);
  EXPECT_EQ(state.animationFile, dataFolder_.string() + "/OSInstall.avi");
  EXPECT_TRUE(state.animationPlaying);
  EXPECT_TRUE(state.cancelEnabled);
  // OsDead gives an empty optional when the profile holds no value. A stored 0 would fail here
  // too, as the optional would then be set.
  EXPECT_FALSE(OsDead()) << "nothing is written before the calculator reports";
}

TEST_F(SheetFlow, NextPressedBeforeAnyCalculatorLetsTheBackupPageWaitForIt) {
  WriteDataFile();
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  ASSERT_TRUE(Eventually([&] { return ui_.Press(UiButton::kNext); }));
  ASSERT_TRUE(WaitPage("backup"));
  Tick(5000);
  EXPECT_EQ(ui_.CurrentPage(), "backup");
  EXPECT_EQ(gBackup.With([](FakeBackup& b) { return b.saves; }), 0) << "no backup without a calculator";
  present_ = true;
  PassBackupPage();
  ASSERT_TRUE(WaitPage("install"));
  EXPECT_TRUE(Eventually([] { return gFake.With([](FakeUpdater& f) { return f.execute == 1; }); }));
  Tick(5000);
  EXPECT_EQ(ui_.State().pages, (std::vector<std::string>{"connect", "backup", "install"}))
      << "the stopped polls stay stopped";
}

// The file is written without LzCompress and under a name that differs from TLOSDATA.BIN in case
// alone. An equal image shows that it was found and taken without expansion.
TEST_F(SheetFlow, DataFileFoundWithoutRegardToCaseAndStoredUncompressed) {
  WriteDataFile(/*stored=*/true, "tlosData.Bin");
  present_ = true;
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  Tick();
  PassBackupPage();
  ASSERT_TRUE(WaitPage("install"));
  EXPECT_TRUE(gFake.With([&](FakeUpdater& f) { return f.loadedImage == image_; }));
}

TEST_F(SheetFlow, WithoutADataFileOnlyTheFinishPageIsLeft) {
  // Both rounds share one fixture, so boxes and the fake's counts carry over. The stored OSDead
  // must make no difference while the data file is missing.
  for (std::uint32_t osDead : {0u, 1u}) {
    SCOPED_TRACE("OSDead " + std::to_string(osDead));
    WriteOsDead(profile_, kApp, osDead);
    present_ = true;
    Start();
    ASSERT_TRUE(WaitPage("finish"));
    ASSERT_TRUE(Eventually([&] { return ui_.State().buttons == platform::kUiFinishButton; }));
    EXPECT_FALSE(ui_.State().cancelEnabled);
    EXPECT_TRUE(ui_.State().boxes.empty()) << "a missing file is no failure";
    Tick(2000);
    ASSERT_TRUE(ui_.Press(UiButton::kFinish));
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(outcome_, WizardOutcome::kNoDataFile);
    gFake.With([](FakeUpdater& f) {
      EXPECT_EQ(f.execute, 0);
      // gFake is not reset between the rounds, so the counts are compared with each other; this
      // also holds if the library was not initialised at all.
      EXPECT_EQ(f.finalize, f.initialize);
      return 0;
    });
  }
}

TEST_F(SheetFlow, EmptyDataFolderLooksAtTheRoot) {
  // No parameter: data folder "", so the file looked for is "/TLOSDATA.BIN".
  if (fs::exists("/TLOSDATA.BIN") || fs::exists("/tlosdata.bin")) GTEST_SKIP() << "a data file lies at the root";
  // Start replaces an empty argument with the fixture's own folder, so the root has to be named as
  // "/" here.
  Start("/");
  ASSERT_TRUE(WaitPage("finish"));
  ASSERT_TRUE(Eventually([&] { return ui_.Press(UiButton::kFinish); }));
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kNoDataFile);
}

TEST_F(SheetFlow, CancelAnsweredNoKeepsPollingAndYesEndsTheWizard) {
  WriteDataFile();
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  ASSERT_TRUE(Eventually([&] { return ui_.Press(UiButton::kCancel); }));
  ASSERT_TRUE(Eventually([&] { return ui_.State().boxOpen; }));
  platform::UiBox box = *ui_.LastBox();
  EXPECT_EQ(box.text, "Are you sure you want to cancel installation?");
  EXPECT_EQ(box.caption, "Tesselon OS Update");
  EXPECT_TRUE(box.yesNo);
  EXPECT_EQ(box.icon, platform::UiIcon::kWarning);
  EXPECT_EQ(box.defaultAnswer, UiAnswer::kNo);
  ASSERT_TRUE(ui_.Answer(UiAnswer::kNo));
  Tick();
  EXPECT_EQ(ui_.CurrentPage(), "connect");

  ASSERT_TRUE(Eventually([&] { return ui_.Press(UiButton::kCancel); }));
  ASSERT_TRUE(Eventually([&] { return ui_.State().boxOpen; }));
  ASSERT_TRUE(ui_.Answer(UiAnswer::kYes));
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kCancelled);
  EXPECT_EQ(gFake.With([](FakeUpdater& f) { return f.finalize; }), 1) << "the library is finalised with the sheet";
}

TEST_F(SheetFlow, CancelAnsweredNoThenTheCalculatorIsFound) {
  WriteDataFile();
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  ASSERT_TRUE(Eventually([&] { return ui_.Press(UiButton::kCancel); }));
  ASSERT_TRUE(Eventually([&] { return ui_.State().boxOpen; }));
  // The calculator turns up while the question is open. Two Ticks are two poll periods, 1000 ms,
  // and the page stays; after No one period is enough, so polling goes on once the box is closed.
  present_ = true;
  Tick();
  Tick();
  EXPECT_EQ(ui_.CurrentPage(), "connect") << "the poll does not act behind an open box";
  ASSERT_TRUE(ui_.Answer(UiAnswer::kNo));
  Tick();
  PassBackupPage();
  EXPECT_TRUE(WaitPage("install"));
}

TEST_F(SheetFlow, UpdaterThatFailsToBindEndsWithFailedToLoadingDll) {
  // loadUpdater reads this plain bool on the wizard thread, so it is set before Start. False
  // yields a default UpdaterBinding, with bound false and null procedures.
  bindUpdater_ = false;
  WriteDataFile();
  present_ = true;
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  Tick();
  PassBackupPage();
  ASSERT_TRUE(WaitPage("install"));
  ASSERT_TRUE(Eventually([&] { return ui_.State().boxOpen; }));
  platform::UiBox box = *ui_.LastBox();
  EXPECT_EQ(box.text, "Failed to loading DLL.");
  EXPECT_EQ(box.caption, "Romwright");
  EXPECT_FALSE(box.yesNo);
  ASSERT_TRUE(ui_.Answer(UiAnswer::kOk));
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kFailed);
  EXPECT_EQ(failure_, "Failed to loading DLL.");
  EXPECT_TRUE(gFake.With([](FakeUpdater& f) { return f.calls.empty(); })) << "nothing unbound is called";
}

TEST_F(SheetFlow, ImageTheLibraryRefusesEndsWithInvalidDataFormat) {
  struct Case {
    const char* name;
    int loadResult;
    int fileType;
  };
  // The fake's defaults, 0 from LoadUpdateFile and 3 from GetFileStatus, are the accepted answers.
  // The first row fails at the load with 4; the second loads with 0 but reports type 2.
  const Case cases[] = {{"load refused", 4, 0}, {"wrong file type", 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gFake.Reset();
    gFake.With([&](FakeUpdater& f) { return f.loadResult = c.loadResult, f.fileType = c.fileType; });
    WriteDataFile();
    present_ = true;
    // Queued ahead because the wizard runs to its end inside the last clock step, and its box must
    // not wait for the test.
    ui_.QueueAnswer(UiAnswer::kOk);
    Start();
    ASSERT_TRUE(Settle());
    clock_.Advance(500);  // the connect poll finds the calculator
    ASSERT_TRUE(Settle());
    clock_.Advance(500);  // the backup poll backs it up
    ASSERT_TRUE(Settle());
    // Not a Tick: that settles after the move as well, and Settle needs a wizard thread blocked on
    // the clock, which is gone once the wizard ends.
    clock_.Advance(2000);  // on to the install page; the wizard ends
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(outcome_, WizardOutcome::kFailed);
    EXPECT_EQ(failure_, "Invalid data format!");
    EXPECT_EQ(gFake.With([](FakeUpdater& f) { return f.execute; }), 0);
  }
}

TEST_F(SheetFlow, StartTheLibraryRefusesCountsAsAFailedRun) {
  gFake.With([](FakeUpdater& f) { return f.executeResult = 9; });
  WriteDataFile();
  present_ = true;
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  Tick();
  PassBackupPage();
  ASSERT_TRUE(WaitPage("install"));
  // The nonzero answer does not end the wizard: by the end of these 6000 ms ExecuteUpdate is
  // called a second time, and Tick's last Settle shows the wizard still waiting on the clock.
  Tick(6000);
  // The wizard is left running. TearDown moves the clock up to 100 times by 60,000 ms, 6,000,000
  // ms together, which passes the limit of 3,600,000 ms and lets the thread be joined.
  EXPECT_TRUE(Eventually([] { return gFake.With([](FakeUpdater& f) { return f.execute == 2; }); }));
}

// Bad data files: each row ends the wizard with its message before any page
// moves on, the data file unchanged and no temporary file left.
struct BadDataCase {
  const char* name;
  std::function<Bytes(const Bytes& stored)> make;  // from the good file, uncompressed
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadDataCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const BadDataCase& c, std::ostream* os) { *os << c.name; }

Bytes Compress(const Bytes& b) { return osdatagen::LzCompress(b); }

// Reverses two neighbouring four-byte fields of the 80-byte trailer, each within itself: 01 02 03
// 04 becomes 04 03 02 01, and the fields keep their places. The file needs at least 80 bytes,
// since t is unsigned and would wrap.
Bytes SwapParts(Bytes file) {
  std::size_t t = file.size() - 80;
  std::reverse(file.begin() + t + 0x20, file.begin() + t + 0x24);
  std::reverse(file.begin() + t + 0x24, file.begin() + t + 0x28);
  return file;
}

// Where Compress stands in a row decides what is tested. The first three rows damage the content
// and then compress it; the next three go to disk uncompressed, 79 bytes being one less than the
// trailer; the last four damage the compressed form itself.
const BadDataCase kBadData[] = {
    {"payload sum off by one", [](Bytes f) { ++f[100]; return Compress(f); }, "Invalid data format!"},
    {"check parts in the other byte order", [](Bytes f) { return Compress(SwapParts(f)); }, "Invalid data format!"},
    {"trailer byte 0x1E not zero", [](Bytes f) { f[f.size() - 80 + 0x1E] = 1; return Compress(f); },
     "Invalid data format!"},
    {"one byte more than the trailer says", [](Bytes f) { f.push_back(0); return f; }, "Invalid data format!"},
    {"shorter than the trailer", [](Bytes f) { f.resize(79); return f; }, "Invalid data format!"},
    {"empty", [](Bytes) { return Bytes(); }, "Invalid data format!"},
    {"compressed stream cut short", [](Bytes f) { Bytes c = Compress(f); c.resize(c.size() / 2); return c; },
     "Invalid data format!"},
    {"compressed header cut short", [](Bytes f) { Bytes c = Compress(f); c.resize(11); return c; },
     "Invalid data format!"},
    {"unknown compression method", [](Bytes f) { Bytes c = Compress(f); c[8] = 'B'; return c; },
     "Invalid data format!"},
    {"declares 300 MiB", [](Bytes f) { Bytes c = Compress(f); c[13] = 0x12; return c; }, "Invalid data format!"},
};

class BadDataFile : public WizardFixture, public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(BadDataFile, EndsWithItsMessageAndChangesNoFile) {
  Bytes stored = osdatagen::BuildOsDataFile(image_, {});
  Bytes file = GetParam().make(stored);
  WriteFile(dataFolder_ / "TLOSDATA.BIN", file);
  present_ = true;
  Start();
  // No Tick comes before this: the box opens without the clock moving, so the file is refused
  // before the first poll falls due.
  ASSERT_TRUE(Eventually([&] { return ui_.State().boxOpen; }));
  platform::UiBox box = *ui_.LastBox();
  EXPECT_EQ(box.text, GetParam().message);
  EXPECT_EQ(box.caption, "Romwright");
  Tick(2000);
  EXPECT_EQ(ui_.CurrentPage(), "connect") << "nothing moves on behind the box";
  ASSERT_TRUE(ui_.Answer(UiAnswer::kOk));
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kFailed);
  EXPECT_EQ(failure_, GetParam().message);
  // Leftover temporary files are caught by TearDown, which expects tempFolder_ to be empty once
  // the thread is joined.
  EXPECT_EQ(ReadFile(dataFolder_ / "TLOSDATA.BIN"), file);
  EXPECT_EQ(gFake.With([](FakeUpdater& f) { return f.execute; }), 0);
}

// The rows become tests numbered from 0 in table order, so the one ending in /5 is the row named
// "empty".
INSTANTIATE_TEST_SUITE_P(Table, BadDataFile, ::testing::ValuesIn(kBadData));

// A data file that is there but cannot be read is not a disk space
// problem: the message names the file and why.
TEST_F(SheetFlow, DataFileThatIsAFolderSaysSo) {
  fs::create_directories(dataFolder_ / "TLOSDATA.BIN");  // found, but no file to read
  ui_.QueueAnswer(UiAnswer::kOk);
  Start();
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(failure_, "The data file " + (dataFolder_ / "TLOSDATA.BIN").string() + " cannot be read: it is a folder.");
  EXPECT_TRUE(fs::is_directory(dataFolder_ / "TLOSDATA.BIN"));
}

// With no calculator configured nothing can arrive to wait for. An
// unattended run without a deadline says so and ends at once; a person at
// the terminal, or a run with a deadline, keeps the waiting page (told
// once).
TEST_F(SheetFlow, NoCalculatorConfiguredEndsOnlyAnUnattendedRunWithoutDeadline) {
  struct Row {
    const char* name;
    bool unattended;
    std::uint32_t giveUpMs;
    bool endsAtOnce;
  };
  const Row rows[] = {
      {"unattended, no deadline", true, 0, true},
      {"a person at the terminal", false, 0, false},
      {"unattended with a deadline", true, 3'600'000, false},
  };
  WriteDataFile();
  configured_ = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // ui_ keeps the boxes of earlier rounds; this count marks where the round's own begin.
    const std::size_t boxesBefore = ui_.State().boxes.size();
    unattended_ = row.unattended;
    giveUpMs_ = row.giveUpMs;
    ui_.QueueAnswer(UiAnswer::kOk);
    Start();
    if (row.endsAtOnce) {
      // A run without a deadline would also outlast TearDown, whose join would then block for
      // good, so it is stopped here before the test fails.
      if (!WaitEnd()) {
        // Without a deadline only a stop ends a run left waiting.
        if (CMyPropertySheet* sheet = sheet_.load()) sheet->RequestStop();
        ASSERT_TRUE(WaitEnd());
        FAIL() << "the run kept waiting";
      }
      EXPECT_EQ(outcome_, WizardOutcome::kNoDevice);
    } else {
      ASSERT_TRUE(WaitPage("connect"));
      Tick(1);
      // 2001 ms have now passed in this round, far below the third row's deadline of 3,600,000 ms,
      // so the page is checked well before that could end the run.
      Tick(2000);
      EXPECT_EQ(ui_.CurrentPage(), "connect") << "the page keeps waiting";
      EXPECT_TRUE(running_.load());
      sheet_.load()->RequestStop();
      ASSERT_TRUE(WaitEnd());
      EXPECT_EQ(outcome_, WizardOutcome::kCancelled);
    }
    std::vector<std::string> texts;
    for (const auto& box : ui_.State().boxes) texts.push_back(box.text);
    // Drops the texts of earlier rounds: in the third round boxesBefore is 2 and the list holds
    // three, so one is left to compare.
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(boxesBefore));
    EXPECT_EQ(texts, std::vector<std::string>{CMyPropertyPage5::kNoDeviceText}) << "said once";
  }
}

// A loader that cannot be used ends the run, but with no calculator
// configured the person is first told what to configure: in a build tree
// the loader is the simulated calculator's, refused only because no sim:
// device is set.
TEST_F(SheetFlow, WithoutADeviceTheMissingDeviceIsSaidBeforeTheLoaderProblem) {
  WriteDataFile();
  loaderProblem_ = "The file romwright.bin is the loader made for the simulated calculator.";
  for (const bool configured : {false, true}) {
    SCOPED_TRACE(configured ? "configured" : "nothing configured");
    const std::size_t boxesBefore = ui_.State().boxes.size();
    configured_ = configured;
    // Two boxes come up when nothing is configured, otherwise one. Queuing exactly that many
    // leaves no answer over for the next round.
    for (int box = configured ? 1 : 2; box > 0; --box) ui_.QueueAnswer(UiAnswer::kOk);
    Start();
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(outcome_, WizardOutcome::kFailed);
    EXPECT_EQ(failure_, loaderProblem_);
    std::vector<std::string> texts;
    for (const auto& box : ui_.State().boxes) texts.push_back(box.text);
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(boxesBefore));
    std::vector<std::string> expected;
    if (!configured) expected.push_back(CMyPropertyPage5::kNoDeviceText);
    expected.push_back(loaderProblem_);
    EXPECT_EQ(texts, expected);
  }
}

TEST(SheetTitle, IsTheOwnersTextLessItsLast23Characters) {
  struct Case {
    std::optional<std::string> owner;
    const char* title;
  };
  // A missing owner gives the default title, an empty one an empty title. Otherwise 23 characters
  // go from the end: 37 leave the 14 of "Tesselon Setup", 31 leave 8, and 23 or fewer leave
  // nothing.
  const Case cases[] = {
      {std::nullopt, "Tesselon OS Update"},
      {"Tesselon Setup - InstallShield Wizard", "Tesselon Setup"},
      {"Setup program of exactly thirty", "Setup pr"},
      {"Exactly 23 characters!!", ""},
      {"short", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner.value_or("(no owner)"));
    EXPECT_EQ(CMyPropertySheet::TitleFromOwner(c.owner), c.title);
  }
}

}  // namespace
}  // namespace wizard_test
