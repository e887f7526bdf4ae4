// The exchange view's commands over a real exchange document: without a
// calculator they fail with the connection message; against calcsim the
// backup command writes a new pair of backup files.
#include "backup/link/desktop/exchange_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backup/link/dialogs/dialog_port.h"
#include "backup/link/exchange/exchange_document.h"
#include "backup/link/exchange/tests/support/calcsim_process.h"
#include "backup/link/protocol/link_state.h"
#include "backup/core/core_startup.h"
#include "platform/tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnv;

// Records every dialog and closes it with its default button.
class RecordingPort final : public linkdialogs::DialogPort {
 public:
  // Progress dialogs are neither recorded nor pressed, so the transfer behind them runs on. For
  // the others the text is stored before the press, which answers at once from inside this call,
  // so a test never waits for a user.
  void Opened(const linkdialogs::DialogView& view, linkdialogs::DialogPress press) override {
    if (view.kind != linkdialogs::DialogKind::kProgress) {
      texts.push_back(view.text);
      press(view.defaultButton);
    }
  }
  void TextsChanged(const linkdialogs::DialogView&) override {}
  void ProgressChanged(int, int, int) override {}
  void Closed() override {}
  std::vector<std::string> texts;
};

class ExchangeViewTest : public testing::Test {
 protected:
  // Members are built in the order they are declared, so the port and the environment variables
  // are ready before it is installed and the core starts. The port that was installed before is
  // kept for the destructor.
  ExchangeViewTest() : previous_(linkdialogs::SetDialogPort(&port)) {
    SysStartCore(1);
    // The link state is reached through a shared reference, so it is reset here to keep one test's
    // session from showing in the next.
    linkproto::LinkState() = linkproto::LinkSessionState{};
  }
  // The core stops while the recording port is still installed; the earlier port goes back before
  // this one is destroyed.
  ~ExchangeViewTest() override {
    SysStopCore();
    linkdialogs::SetDialogPort(previous_);
  }
  // The fixture does not create this folder, so a test may find it missing.
  fs::path BackupFolder() const { return documents / "ZORVA" / "Tesselon Manager" / "OldVersion"; }

  platform::testing::TempDir dir;
  fs::path documents = dir.path() / "Documents";
  ScopedEnv documentsEnv{"XDG_DOCUMENTS_DIR", documents.c_str()};
  ScopedEnv configEnv{"XDG_CONFIG_HOME", (dir.path() / "config").c_str()};
  // Nothing listens on this socket, so by default there is no calculator; tests that need one
  // override the variable with a simulator's device.
  ScopedEnv usbEnv{"TESSELON_USB", (std::string("sim:") + (dir.path() / "none.sock").string()).c_str()};
  RecordingPort port;
  linkdialogs::DialogPort* previous_;
};

TEST_F(ExchangeViewTest, WithoutACalculatorBothDirectionsFailWithTheConnectionMessage) {
  for (unsigned id : {ExchangeView::kCmdBackup, ExchangeView::kCmdRestore}) {
    SCOPED_TRACE(id);
    port.texts.clear();
    // A new document and view for each direction, so the second failure cannot be left over from
    // the first.
    ExchangeDocument document;
    ExchangeView view(document);
    EXPECT_FALSE(view.OnCommand(id));
    ASSERT_FALSE(port.texts.empty());
    // Other dialogs may come before it; the connection message has to be the last one.
    EXPECT_EQ(port.texts.back(), "Connection closed unexpectedly");
  }
  std::error_code ec;
  // A missing folder and an empty one both count as no backup. The error code overloads keep a
  // missing path from throwing.
  EXPECT_TRUE(!fs::exists(BackupFolder(), ec) || fs::is_empty(BackupFolder(), ec));
}

TEST_F(ExchangeViewTest, UnknownCommandsAndCloseLeaveTheCalculatorAlone) {
  ExchangeDocument document;
  ExchangeView view(document);
  // An identifier the view does not handle gives false and, like Close, opens no dialog.
  EXPECT_FALSE(view.OnCommand(32863));
  EXPECT_TRUE(view.OnCommand(ExchangeView::kCmdClose));
  EXPECT_TRUE(view.Closed());
  EXPECT_TRUE(port.texts.empty());
}

TEST_F(ExchangeViewTest, BackupCommandWritesANewPairOfBackupFilesFromTheCalculator) {
  const fs::path simFolder = dir.path() / "sim";
  fs::create_directories(simFolder);
  exchange_test::CalcsimProcess calcsim(simFolder);
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  // Set before the document is made, and it replaces the dead socket of the fixture for the rest
  // of the test.
  ScopedEnv device("TESSELON_USB", calcsim.Device().c_str());
  ExchangeDocument document;
  ExchangeView view(document);
  ASSERT_TRUE(view.OnCommand(ExchangeView::kCmdBackup)) << (port.texts.empty() ? "" : port.texts.back());
  // Numbering starts at 0000 because the folder held no earlier backup; the memory and storage
  // files share the number.
  EXPECT_TRUE(fs::exists(BackupFolder() / "backup_0000.mcs"));
  EXPECT_TRUE(fs::exists(BackupFolder() / "backup_0000.fls"));
  // The command closes the connection itself when it is done.
  EXPECT_EQ(document.CalculatorSide().IsConnected(), 0);
}

}  // namespace

namespace {

// Cut off once the memory image is on disk: its file must go as well.
TEST_F(ExchangeViewTest, ABackupCutOffMidwayLeavesNoFileBehind) {
  const fs::path simFolder = dir.path() / "sim";
  fs::create_directories(simFolder);
  // The simulator drops the connection partway through, so the command fails after the transfer
  // has begun, unlike the test with no calculator at all.
  exchange_test::CalcsimProcess calcsim(simFolder, {"--unplug-after", "4000"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  ScopedEnv device("TESSELON_USB", calcsim.Device().c_str());
  ExchangeDocument document;
  ExchangeView view(document);
  EXPECT_FALSE(view.OnCommand(ExchangeView::kCmdBackup));
  ASSERT_FALSE(port.texts.empty());
  EXPECT_EQ(port.texts.back(), "Connection closed unexpectedly");
  std::error_code ec;
  EXPECT_TRUE(!fs::exists(BackupFolder(), ec) || fs::is_empty(BackupFolder(), ec));
}

}  // namespace

namespace {

TEST_F(ExchangeViewTest, RestoreCommandSendsTheTemporaryImagesToTheCalculator) {
  fs::create_directories(dir.path() / "source");
  {
    // The inner block ends the source simulator and its device setting before the target starts.
    // Its output files stay in the source folder and are read at the end.
    exchange_test::CalcsimProcess source(dir.path() / "source");
    ASSERT_TRUE(source.Ready()) << source.Log();
    ScopedEnv device("TESSELON_USB", source.Device().c_str());
    ExchangeDocument document;
    ASSERT_TRUE(ExchangeView(document).OnCommand(ExchangeView::kCmdBackup));
  }
  const fs::path temp = dir.path() / "tmp";
  fs::create_directories(temp);
  ScopedEnv tmpEnv("TMPDIR", temp.c_str());
  // Restore takes its images from the temporary folder under these two fixed names, not from the
  // numbered backup files, so the pair is copied there and renamed.
  fs::copy_file(BackupFolder() / "backup_0000.mcs", temp / "default.mcs");
  fs::copy_file(BackupFolder() / "backup_0000.fls", temp / "Flash.fls");

  const fs::path empty = dir.path() / "empty";
  // The target starts from empty memory and storage files, so the source's items can only have
  // arrived through the restore.
  std::ofstream(empty).close();
  fs::create_directories(dir.path() / "target");
  exchange_test::CalcsimProcess target(dir.path() / "target", {"--memory", empty.string(), "--flash", empty.string()});
  ASSERT_TRUE(target.Ready()) << target.Log();
  ScopedEnv device("TESSELON_USB", target.Device().c_str());
  ExchangeDocument document;
  ASSERT_TRUE(ExchangeView(document).OnCommand(ExchangeView::kCmdRestore))
      << (port.texts.empty() ? target.Log() : port.texts.back());

  using exchange_test::ParseMemory;
  using exchange_test::ParseStorage;
  using exchange_test::ReadBytes;
  const auto sent = ParseMemory(ReadBytes(dir.path() / "source" / "memory.out"));
  const auto arrived = ParseMemory(ReadBytes(target.MemoryOut()));
  // Without this check, an empty source would let the loop below pass without comparing anything.
  ASSERT_FALSE(sent.items.empty());
  for (const auto& [key, item] : sent.items) {
    // Items that a backup leaves out cannot arrive, so they are not looked for. Extra items on the
    // target are not checked either.
    if (exchange_test::BackupPassesOver(key.first)) continue;
    SCOPED_TRACE(key.first + "\\" + key.second);
    const auto found = arrived.items.find(key);
    // Stops the test before the iterator is dereferenced when an item did not arrive.
    ASSERT_NE(found, arrived.items.end());
    EXPECT_EQ(found->second.data, item.data);
  }
  // Storage is compared whole, with nothing passed over: a missing, extra or changed file fails
  // the test.
  EXPECT_EQ(ParseStorage(ReadBytes(target.FlashOut())).files,
            ParseStorage(ReadBytes(dir.path() / "source" / "flash.out")).files);
}

}  // namespace
