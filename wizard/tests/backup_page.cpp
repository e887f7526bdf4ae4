// The backup page: the hardware and version rules as a table, and the
// page's flow with the backup library's stand-in on the test clock.
#include "wizard/backup_rules.h"

#include <gtest/gtest.h>

#include "wizard/tests/wizard_fixture.h"

namespace wizard_test {
namespace {

// Fills the fixed eight-byte fields: shorter text is padded with zero bytes, longer text is cut,
// and no terminator is stored. "0210" would give four digits and four zero bytes.
std::array<std::uint8_t, 8> Text8(const std::string& text) {
  std::array<std::uint8_t, 8> out{};
  for (std::size_t i = 0; i < text.size() && i < 8; ++i) out[i] = static_cast<std::uint8_t>(text[i]);
  return out;
}

TEST(BackupRules, TrailerFlagsHardwareBytesAndVersionsDecideTheWay) {
  struct Row {
    const char* what;
    std::uint8_t h;           // trailer hardware flags
    const char* version2;     // trailer version 2
    std::uint32_t f;          // calculator's device information byte
    const char* calculatorOs; // calculator's OS version
    BackupVerdict expected;
  };
  // The flag bytes differ in as few bits as possible, so that a failing row points at one rule.
  // 0x61 is 0x40, 0x20 and 0x01; 0x51, 0x49 and 0x45 only replace the 0x20 by 0x10, 0x08 or 0x04.
  // 0x62 replaces 0x01 by 0x02, and 0xA1 replaces 0x40 by 0x80. The last row shows that the
  // downgrade check looks at the first four digits: 02109999 on the calculator does not block
  // 02100000.
  const Row rows[] = {
      {"0x61 with F 0 passes H1 to H3", 0x61, "02100000", 0x00, "02000000", BackupVerdict::kInstall},
      {"0x61 with F 1 fails H1", 0x61, "02100000", 0x01, "02000000", BackupVerdict::kHardwareFailed},
      {"F 1 needs H 0x10", 0x51, "02100000", 0x01, "02000000", BackupVerdict::kInstall},
      {"F 2 needs H 0x08", 0x49, "02100000", 0x02, "02000000", BackupVerdict::kInstall},
      {"F 3 needs H 0x04", 0x45, "02100000", 0x03, "02000000", BackupVerdict::kInstall},
      {"F 0x08 needs H 0x02", 0x61, "02100000", 0x08, "02000000", BackupVerdict::kHardwareFailed},
      {"F 0x08 with H 0x02", 0x62, "02100000", 0x08, "02000000", BackupVerdict::kInstall},
      {"F 0x40 needs H 0x80", 0x61, "02100000", 0x40, "02000000", BackupVerdict::kHardwareFailed},
      {"F 0x40 with H 0x80", 0xA1, "02100000", 0x40, "02000000", BackupVerdict::kInstall},
      {"version 0200 fails V1", 0x61, "02000000", 0x00, "01000000", BackupVerdict::kHardwareFailed},
      {"version 0200 passes V1 with F 0x20", 0x61, "02000000", 0x20, "01000000", BackupVerdict::kInstall},
      {"version 0201 passes V1", 0x61, "02010000", 0x00, "01000000", BackupVerdict::kInstall},
      {"no downgrade from 0211 to 0210", 0x61, "02100000", 0x00, "02110000", BackupVerdict::kHardwareFailed},
      {"downgrade allowed by F 0x10", 0x61, "02100000", 0x10, "02110000", BackupVerdict::kInstall},
      {"same version 0210 passes V2", 0x61, "02100000", 0x00, "02109999", BackupVerdict::kInstall},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OsDataTrailer trailer;
    trailer.version1 = Text8("TSLN0001");
    trailer.version2 = Text8(row.version2);
    trailer.hardwareFlags = row.h;
    // Neither text equals the trailer's in these rows, which keeps the kFinish case out of the
    // table; the next test covers it.
    CalculatorVersion calculator{Text8("01000000"), Text8(row.calculatorOs), row.f};
    EXPECT_EQ(DecideAfterBackup(trailer, calculator), row.expected);
  }
}

// Fixes the order of the checks. Version 02000000 with flags 0x61 and device byte 0 fails V1 in
// the table above, yet equal texts give kFinish, so equality is decided before V1. Device byte 1
// needs flag 0x10, which 0x61 lacks, and that failure wins over equality.
TEST(BackupRules, EqualVersionsFinishEvenWhereV1WouldFailButNeverPastTheHardwareRules) {
  OsDataTrailer trailer;
  trailer.version1 = Text8("TSLN0001");
  trailer.version2 = Text8("02000000");
  trailer.hardwareFlags = 0x61;
  CalculatorVersion same{Text8("TSLN0001"), Text8("02000000"), 0};
  EXPECT_EQ(DecideAfterBackup(trailer, same), BackupVerdict::kFinish);
  same.deviceByte = 1;  // H1 fails first
  EXPECT_EQ(DecideAfterBackup(trailer, same), BackupVerdict::kHardwareFailed);
}

class BackupPage : public WizardFixture {};

// The two queued zeros make the first two saves fail; the third lets the wizard go on. Each round
// is one poll of 500 ms that leads to a save, followed by a pause of 2000 ms.
TEST_F(BackupPage, AFailedBackupIsTriedAgainTwoSecondsLater) {
  WriteDataFile();
  present_ = true;
  gBackup.With([](FakeBackup& b) { return b.saveResults = {0, 0}, 0; });
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  Tick();
  ASSERT_TRUE(WaitPage("backup"));
  // The sheet's button mask travels as a posted message, so it is awaited and not read at once.
  EXPECT_TRUE(Eventually([&] { return ui_.State().buttons == 0; })) << "no wizard button on the backup page";
  Tick(500);
  EXPECT_EQ(gBackup.With([](FakeBackup& b) { return b.saves; }), 1);
  EXPECT_NE(gBackup.With([](FakeBackup& b) { return b.window; }), 0u) << "the sheet owns the library's boxes";
  Tick(2000);  // the pause, then polling again
  Tick(500);
  EXPECT_EQ(gBackup.With([](FakeBackup& b) { return b.saves; }), 2);
  // A failed save must neither end the wizard nor let it move on to the install page without a
  // backup.
  EXPECT_EQ(ui_.CurrentPage(), "backup");
  Tick(2000);
  Tick(500);
  EXPECT_EQ(gBackup.With([](FakeBackup& b) { return b.saves; }), 3);
  // The successful save is also followed by 2000 ms before the install page is due.
  Tick(2000);
  ASSERT_TRUE(WaitPage("install"));
}

// The equal-versions verdict carried through the whole wizard: the backup still runs, then the
// install page is left out and the finish page comes next.
TEST_F(BackupPage, ACalculatorWithThisSystemSkipsTheInstall) {
  WriteDataFile();
  present_ = true;
  gBackup.With([](FakeBackup& b) { return b.deviceInfo1 = "TSLN0001", b.osVersion = "02100000", 0; });
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  Tick();
  PassBackupPage();
  ASSERT_TRUE(WaitPage("finish"));
  // Zero calls show that the updating library was never told to write.
  EXPECT_EQ(gFake.With([](FakeUpdater& f) { return f.execute; }), 0);
  ASSERT_TRUE(ui_.Press(platform::UiButton::kFinish));
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kNothingInstalled);
}

// Device byte 1 breaks the same hardware rule as in the table, this time through the page, which
// has to end the run with its message.
TEST_F(BackupPage, HardwareThatDoesNotFitEndsTheWizardWithTheMessage) {
  WriteDataFile();
  present_ = true;
  gBackup.With([](FakeBackup& b) { return b.deviceByte = 1, 0; });
  // Queued before the start because the box is modal: the sheet cannot close until it is answered.
  ui_.QueueAnswer(platform::UiAnswer::kOk);
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  Tick();
  ASSERT_TRUE(WaitPage("backup"));
  ASSERT_TRUE(Settle());
  clock_.Advance(500);  // the poll finds the calculator; the wizard ends
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kFailed);
  EXPECT_EQ(failure_, "This software is not satisfied to requirement of hardware version.");
}

// The missing library does not stop the wizard at the start. The connect and backup pages still
// appear, and the run fails only once the poll finds the calculator.
TEST_F(BackupPage, WithoutTheBackupLibraryTheFoundCalculatorEndsTheWizard) {
  bindBackup_ = false;
  WriteDataFile();
  present_ = true;
  ui_.QueueAnswer(platform::UiAnswer::kOk);
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  Tick();
  ASSERT_TRUE(WaitPage("backup"));
  ASSERT_TRUE(Settle());
  clock_.Advance(500);  // the poll finds the calculator; the wizard ends
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(failure_, "Failed to loading DLL.");
}

// The flag has to be in the profile before Start, since the sheet chooses its pages once at that
// point. The wizard then goes from connect straight to install, with no save attempted.
TEST_F(BackupPage, OsDeadTakesTheBackupPageOut) {
  WriteOsDead(profile_, kApp, 1);
  WriteDataFile();
  present_ = true;
  Start();
  ASSERT_TRUE(WaitPage("connect"));
  Tick();
  ASSERT_TRUE(WaitPage("install"));
  EXPECT_EQ(gBackup.With([](FakeBackup& b) { return b.saves; }), 0);
}

}  // namespace
}  // namespace wizard_test
