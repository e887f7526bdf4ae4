// Whole runs of the wizard in this process with the real updating library,
// loaded by name, against calcsim on a socket, on the real clock (a run
// takes about 20 s: the verify creep alone is 39 ticks of 500 ms).
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/manual_clock.h"
#include "platform/profile_store.h"
#include "platform/tests/eventually.h"
#include "platform/tests/temp_dir.h"
#include "platform/ui_scripted.h"
#include "platform/usb_library.h"
#include "tools/osdatagen/lz_compress.h"
#include "tools/osdatagen/os_data_file.h"
#include "tools/osdatagen/os_image_builder.h"
#include "wizard/os_dead_flag.h"
#include "wizard/property_sheet.h"
#include "wizard/tests/process_runner.h"

namespace wizard_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::testing::Eventually;

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class FullRun : public ::testing::Test {
 protected:
  static constexpr int kRunMs = 90'000;

  void SetUp() override {
    data_ = root_.path() / "data";
    fs::create_directories(data_);
    fs::create_directories(root_.path() / "tmp");
    osdatagen::OsImageSpec spec;
    spec.systemBlocks = 600;  // a 300 KB system part: several batches
    image_ = osdatagen::BuildOsImage(spec);
    Bytes file = osdatagen::LzCompress(osdatagen::BuildOsDataFile(image_, {}));
    std::ofstream(data_ / "TLOSDATA.BIN", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  }

  void StartCalcsim(const std::vector<std::string>& faults = {}) {
    calcsim_ = std::make_unique<CalcsimProcess>(root_.path(), faults);
    ASSERT_TRUE(calcsim_->Ready()) << calcsim_->Log();
    usbEnv_ = std::make_unique<platform::testing::ScopedEnv>("TESSELON_USB", calcsim_->Device().c_str());
  }

  void Start() {
    WizardServices services;
    services.ui = &ui_;
    services.calculatorPresent = [] {
      char path[1024];
      return QDEnumUsbA(0, path, sizeof path) >= 0;
    };
    services.readOsDead = [this] { return static_cast<int>(ReadOsDead(profile_, "Romwright")); };
    services.writeOsDead = [this](int value) {
      {
        std::lock_guard lock(mutex_);
        osDeadWrites_.push_back(value);
      }
      WriteOsDead(profile_, "Romwright", static_cast<std::uint32_t>(value));
    };
    services.loadUpdater = [] { return BindUpdater("kestrel"); };
    services.loadBackup = [] { return BindBackup("Backup"); };
    thread_ = std::thread([this, services] {
      CMyPropertySheet sheet(data_.string(), 0, services);
      sheet.SetGiveUpAfterMs(kRunMs * 2);
      sheet.DoModal();
      outcome_ = sheet.Outcome();
      running_ = false;
    });
  }

  void TearDown() override {
    if (thread_.joinable()) {
      if (running_) ui_.Press(platform::UiButton::kFinish);
      thread_.join();
    }
    if (calcsim_) calcsim_->Stop();
    EXPECT_TRUE(fs::is_empty(root_.path() / "tmp"));
  }

  bool Finished() {
    if (!Eventually([&] { return ui_.CurrentPage() == "finish"; }, kRunMs)) return false;
    if (!Eventually([&] { return ui_.Press(platform::UiButton::kFinish); })) return false;
    if (!Eventually([&] { return !running_.load(); })) return false;
    thread_.join();
    return true;
  }

  std::optional<std::uint32_t> OsDead() {
    return profile_.ReadDword(WizardProfileKey("Romwright"), "Link_ver3", "OSDead");
  }

  std::vector<int> OsDeadWrites() {
    std::lock_guard lock(mutex_);
    return osDeadWrites_;
  }

  // The texts shown, with repeats of the same text dropped.
  std::vector<std::string> Statuses() {
    std::vector<std::string> out;
    for (const std::string& text : ui_.State().statusTexts)
      if (out.empty() || out.back() != text) out.push_back(text);
    return out;
  }

  platform::testing::TempDir root_;
  platform::testing::ScopedEnv tmpEnv_{"TMPDIR", (root_.path() / "tmp").c_str()};
  platform::testing::ScopedEnv documentsEnv_{"XDG_DOCUMENTS_DIR", (root_.path() / "Documents").c_str()};
  fs::path data_;
  Bytes image_;
  std::unique_ptr<CalcsimProcess> calcsim_;
  std::unique_ptr<platform::testing::ScopedEnv> usbEnv_;
  platform::UiScripted ui_;
  platform::MemoryProfileStore profile_;
  std::mutex mutex_;
  std::vector<int> osDeadWrites_;
  std::thread thread_;
  std::atomic<bool> running_{true};
  WizardOutcome outcome_ = WizardOutcome::kRunning;
};

TEST_F(FullRun, WritesTheImageThatTheCalculatorThenHolds) {
  StartCalcsim();
  Start();
  ASSERT_TRUE(Finished()) << calcsim_->Log();
  EXPECT_EQ(outcome_, WizardOutcome::kInstalled);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Waiting for Connection.", "Negotiation...", "",
                                                  "Preparing for update...", "Writing...", "Verifying ...",
                                                  "Closing connection.", "Complete."}))
      << "status 3 (device information) shows no text";
  auto progress = ui_.State().progress;
  EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int p) { return p > 0 && p < 45; }))
      << "the bar moves during the transfer";
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(OsDead(), 0u);
  std::vector<int> writes = OsDeadWrites();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.front(), 1);
  EXPECT_EQ(writes.back(), 0);
  calcsim_->Stop();
  EXPECT_TRUE(ReadBytes(calcsim_->Received()) == image_) << "the calculator holds the expanded image";
  const fs::path backups = root_.path() / "Documents" / "ZORVA" / "Tesselon Manager" / "OldVersion";
  EXPECT_TRUE(fs::exists(backups / "backup_0000.mcs")) << "the backup page backed the calculator up first";
  EXPECT_TRUE(fs::exists(backups / "backup_0000.fls"));
}

TEST_F(FullRun, AnInterruptedWriteStaysMarkedUntilTheRetrySucceeds) {
  // Run 1 is the backup, whose data stay below the unplug point.
  StartCalcsim({"--unplug-after", "100000", "--fault-runs", "2"});
  Start();
  // The first update run breaks off mid-stream; OSDead is set and stays set.
  ASSERT_TRUE(Eventually([&] { return calcsim_->Log().find("run 2: ended") != std::string::npos; }, kRunMs))
      << calcsim_->Log();
  EXPECT_EQ(OsDead(), 1u);
  ASSERT_TRUE(Finished()) << calcsim_->Log();
  EXPECT_EQ(outcome_, WizardOutcome::kInstalled);
  EXPECT_NE(calcsim_->Log().find("run 3: ended: image accepted"), std::string::npos) << calcsim_->Log();
  EXPECT_EQ(OsDead(), 0u);
  std::vector<int> writes = OsDeadWrites();
  EXPECT_EQ(std::count(writes.begin(), writes.end(), 0), 1) << "cleared once, by the success";
  EXPECT_EQ(writes.back(), 0);
  calcsim_->Stop();
  EXPECT_TRUE(ReadBytes(calcsim_->Received()) == image_);
}

// A calculator that cancels the update with a storm of CANs stays attached:
// the page keeps the cancel's own status and tries again, and never says
// the calculator was disconnected.
TEST_F(FullRun, ACalculatorThatCancelsIsNotCalledDisconnected) {
  StartCalcsim({"--cans", "6", "--fault-runs", "2"});
  Start();
  ASSERT_TRUE(Finished()) << calcsim_->Log();
  EXPECT_EQ(outcome_, WizardOutcome::kInstalled);
  const std::vector<std::string> statuses = Statuses();
  const auto cancelled = std::find(statuses.begin(), statuses.end(), "Transfer Canceled.");
  ASSERT_NE(cancelled, statuses.end()) << testing::PrintToString(statuses);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "The calculator was disconnected."), 0)
      << testing::PrintToString(statuses);
  // What follows the cancel is the retry, from its first status.
  ASSERT_NE(cancelled + 1, statuses.end());
  EXPECT_EQ(*(cancelled + 1), "Waiting for Connection.") << testing::PrintToString(statuses);
}

// The same on a test clock that a ticker thread moves at the pace of real
// time, so that the test can hold it and step over a long wait at once.
class FullRunOnTestClock : public FullRun {
 protected:
  void SetUp() override {
    FullRun::SetUp();
    ticker_ = std::thread([this] {
      while (!stopTicker_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!held_) clock_.Advance(2);
      }
    });
  }
  void TearDown() override {
    // A wizard that retries without end gives up once its limit has passed.
    held_ = false;
    for (int i = 0; i < 200 && running_; ++i) {
      clock_.Advance(60'000);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FullRun::TearDown();
    stopTicker_ = true;
    ticker_.join();
  }

  bool Shown(const std::string& text, std::size_t from = 0) {
    const auto texts = ui_.State().statusTexts;
    return std::find(texts.begin() + long(std::min(from, texts.size())), texts.end(), text) != texts.end();
  }

  platform::ManualClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  std::atomic<bool> held_{false}, stopTicker_{false};
  std::thread ticker_;
};

TEST_F(FullRunOnTestClock, ACalculatorKilledWhileWritingShowsTheFailureAndTheWizardRetriesSixSecondsLater) {
  StartCalcsim();
  Start();
  ASSERT_TRUE(Eventually([&] { return Shown("Writing..."); }, kRunMs)) << calcsim_->Log();
  calcsim_->Kill();
  // The lost calculator is seen at once, not after the protocol's minute.
  ASSERT_TRUE(Eventually([&] { return Shown("Protocol Error."); }, 10'000)) << testing::PrintToString(Statuses());
  held_ = true;
  EXPECT_EQ(OsDead(), 1u);
  // The install page now sleeps its 6 s before the next attempt: the one
  // wait on the clock, due within 6 s.
  ASSERT_TRUE(Eventually([&] {
    const auto next = clock_.NextDeadline();
    return clock_.TimedWaits() == 1 && next && *next > clock_.NowMs() + 5000 && *next <= clock_.NowMs() + 6000;
  }, 10'000));
  const std::size_t shown = ui_.State().statusTexts.size();
  // The failure text, then the reason: the calculator went away.
  EXPECT_EQ(ui_.State().statusTexts.back(), "The calculator was disconnected.");
  clock_.Advance(*clock_.NextDeadline() - clock_.NowMs() - 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ui_.State().statusTexts.size(), shown) << "no new attempt before the 6 s are up";
  clock_.Advance(1);
  held_ = false;
  EXPECT_TRUE(Eventually([&] { return Shown("Waiting for Connection.", shown); }, 10'000))
      << testing::PrintToString(Statuses());
  EXPECT_EQ(OsDead(), 1u) << "the calculator's system stays marked as overwritten";
  const std::vector<int> writes = OsDeadWrites();
  EXPECT_EQ(std::count(writes.begin(), writes.end(), 0), 0);
}

}  // namespace
}  // namespace wizard_test
