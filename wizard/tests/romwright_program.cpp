// The Romwright program as a user runs it, unattended: its exit status and
// last line for each way a run ends, the profile it writes, and a library
// that is missing beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "platform/tests/eventually.h"
#include "platform/tests/temp_dir.h"
#include "tools/osdatagen/lz_compress.h"
#include "tools/osdatagen/os_data_file.h"
#include "tools/osdatagen/os_image_builder.h"
#include "wizard/tests/process_runner.h"

namespace wizard_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class RomwrightProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = root_.path() / "data";
    fs::create_directories(data_);
    fs::create_directories(root_.path() / "tmp");
    fs::create_directories(root_.path() / "config");
    image_ = osdatagen::BuildOsImage({});
  }
  void TearDown() override { EXPECT_TRUE(fs::is_empty(root_.path() / "tmp")) << "no temporary file left"; }

  void WriteData(Bytes stored) {
    Bytes file = osdatagen::LzCompress(stored);
    std::ofstream(data_ / "TLOSDATA.BIN", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  }
  Bytes GoodData() { return osdatagen::BuildOsDataFile(image_, {}); }

  // Runs the program to its end; its exit status (-1 when it hung).
  int Run(const std::vector<std::string>& args, int timeoutMs = 60'000,
          const std::string& program = ROMWRIGHT_BIN_DIR "/Romwright") {
    return Start(args, program)->WaitExit(timeoutMs);
  }
  // Starts the program; the test ends it with WaitExit.
  std::unique_ptr<testsupport::ChildProcess> Start(const std::vector<std::string>& args,
                                                   const std::string& program = ROMWRIGHT_BIN_DIR "/Romwright") {
    return StartProgram(program, args, root_.path() / "romwright.log",
                        {"TMPDIR=" + (root_.path() / "tmp").string(),
                         "XDG_CONFIG_HOME=" + (root_.path() / "config").string(),
                         "XDG_DOCUMENTS_DIR=" + (root_.path() / "Documents").string()});
  }
  std::string Output() { return ReadText(root_.path() / "romwright.log"); }
  // Waits (real time) until the output holds `text`.
  bool OutputShows(const std::string& text, int timeoutMs = 30'000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Output().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  std::vector<fs::path> BackupFiles() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root_.path() / "Documents", ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
  }
  std::string Profile(const std::string& app = "Romwright") {
    return ReadText(root_.path() / "config" / "Software" / "ZORVA" / (app + ".ini"));
  }

  platform::testing::TempDir root_;
  fs::path data_;
  Bytes image_;
};

TEST_F(RomwrightProgram, HelpDocumentsOptionsAndBadOptionsAreRefused) {
  EXPECT_EQ(Run({"--help"}), 0);
  std::string help = Output();
  for (const char* part : {"--usb LIST", "--yes", "--timeout SECONDS", "Exit status:", "OWNER_WINDOW"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  EXPECT_EQ(Run({"--timeout", "soon"}), 64);
  EXPECT_NE(Output().find("--timeout"), std::string::npos);
}

TEST_F(RomwrightProgram, EachEndHasItsExitStatus) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> extra;
    int exit;
    const char* said;
  };
  const Case cases[] = {
      {"no data file", [] {}, {}, 3, "nothing was installed"},
      {"bad data file", [&] { Bytes d = GoodData(); ++d[7]; WriteData(d); }, {}, 1, "Invalid data format!"},
      {"no calculator within the time given", [&] { WriteData(GoodData()); }, {"--timeout", "2"}, 4, "gave up"},
      {"data file is a folder", [&] { fs::create_directory(data_ / "TLOSDATA.BIN"); }, {}, 1, "it is a folder"},
      {"bad device text", [&] { WriteData(GoodData()); }, {"--usb", "calc.sock"}, 64, "neither sim:"},
      {"bad device ids", [&] { WriteData(GoodData()); }, {"--usb", "usb:12345:1"}, 64, "neither sim:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(data_ / "TLOSDATA.BIN");
    c.prepare();
    std::vector<std::string> args{"--yes", "--usb", "sim:" + (root_.path() / "nobody.sock").string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back(data_.string());
    EXPECT_EQ(Run(args), c.exit) << Output();
    EXPECT_NE(Output().find(c.said), std::string::npos) << Output();
    EXPECT_EQ(Profile().find("OSDead"), std::string::npos) << "nothing was written to a calculator";
  }
}

// A setup program may pass parameters between the data folder and the
// owner window: they are ignored, and the first names the folder.
TEST_F(RomwrightProgram, ParametersBetweenTheFolderAndTheOwnerAreIgnored) {
  WriteData(GoodData());
  const std::vector<std::string> args{"--yes",        "--usb", "sim:" + (root_.path() / "nobody.sock").string(),
                                      "--timeout",    "2",     data_.string(),
                                      "between",      "more",  "77"};
  EXPECT_EQ(Run(args), 4) << Output();
  EXPECT_NE(Output().find("gave up"), std::string::npos) << Output();
}

// With nothing configured (no --usb, TESSELON_USB or profile value) an
// unattended run has nothing to wait for: it says what to configure, first
// (before the build tree's loader for the simulated calculator is judged),
// and ends at once with the status --help names for it.
TEST_F(RomwrightProgram, UnattendedWithNoCalculatorConfiguredEndsAtOnce) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(Output().find("   5  --yes without --timeout, and no calculator is configured"), std::string::npos)
      << Output();
  WriteData(GoodData());
  auto program = StartProgram(ROMWRIGHT_BIN_DIR "/Romwright", {"--yes", data_.string()}, root_.path() / "romwright.log",
                              {"TMPDIR=" + (root_.path() / "tmp").string(),
                               "XDG_CONFIG_HOME=" + (root_.path() / "config").string(),
                               "XDG_DOCUMENTS_DIR=" + (root_.path() / "Documents").string(), "TESSELON_USB="});
  EXPECT_EQ(program->WaitExit(20'000), 5) << Output();
  const std::string out = Output();
  EXPECT_EQ(Count(out, "No calculator is configured, so none can be found."), 1u) << out;
  EXPECT_EQ(out.find("loader made for the simulated calculator"), std::string::npos) << out;
  EXPECT_NE(out.find("Romwright: no calculator is configured: nothing was installed"), std::string::npos) << out;
  EXPECT_TRUE(BackupFiles().empty());
}

TEST_F(RomwrightProgram, InstallsUnattendedAndClearsOsDead) {
  WriteData(GoodData());
  CalcsimProcess calcsim(root_.path());
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  EXPECT_EQ(Run({"--yes", "--timeout", "120", "--usb", calcsim.Device(), data_.string()}, 150'000), 0) << Output();
  std::string output = Output();
  for (const char* part : {"Connect Tesselon to PC by USB cable. To continue, click Next.", "Status: Writing...",
                           "Status: Verifying ...", "Status: Complete.", "the operating system was installed",
                           "The calculator was backed up to:", "backup_0000.mcs", "backup_0000.fls"})
    EXPECT_NE(output.find(part), std::string::npos) << part;
  // The log holds each page's text once: the backup and install pages'
  // one line each, the finish page's once, however often the libraries'
  // dialogs came in between.
  EXPECT_EQ(Count(output, "<Your operations on Tesselon>"), 2u) << output;
  EXPECT_EQ(Count(output, "The calculator was backed up to:"), 1u) << output;
  EXPECT_EQ(Count(output, "Status: Complete."), 1u) << output;
  EXPECT_NE(Profile().find("OSDead=dword:0"), std::string::npos) << Profile();
  calcsim.Stop();
  std::ifstream in(calcsim.Received(), std::ios::binary);
  EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(in), {}) == image_);
}

TEST_F(RomwrightProgram, ACalculatorKilledWhileWritingFailsAtOnceAndIsTriedAgain) {
  WriteData(GoodData());
  CalcsimProcess calcsim(root_.path());
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  const auto romwright = Start({"--yes", "--timeout", "20", "--usb", calcsim.Device(), data_.string()});
  ASSERT_TRUE(platform::testing::Eventually([&] { return Output().find("Status: Writing...") != std::string::npos; },
                                            60'000))
      << Output();
  calcsim.Kill();
  // The failure shows within seconds, not after the protocol's minute.
  EXPECT_TRUE(platform::testing::Eventually(
      [&] { return Output().find("Status: Protocol Error.") != std::string::npos; }, 10'000))
      << Output();
  EXPECT_NE(romwright->WaitExit(60'000), -1) << Output();
  const std::string output = Output();
  const size_t failure = output.find("Status: Protocol Error.");
  ASSERT_NE(failure, std::string::npos) << output;
  EXPECT_NE(output.find("Status: Waiting for Connection.", failure), std::string::npos)
      << "the install page starts again after the failure\n" << output;
  EXPECT_NE(Profile().find("OSDead=dword:1"), std::string::npos) << Profile();
}

TEST_F(RomwrightProgram, ImagesTheLibraryRefusesEndWithInvalidDataFormat) {
  // Each data file checks (its trailer is right), but the image inside does
  // not: the library refuses it, and the wizard says so instead of waiting.
  struct Case {
    const char* name;
    std::function<Bytes()> image;
  };
  auto typeImage = [](int type) {
    osdatagen::OsImageSpec spec;
    spec.fileType = type;
    return osdatagen::BuildOsImage(spec);
  };
  const Case cases[] = {
      {"header sum off by one", [&] { Bytes i = image_; ++i[511]; return i; }},
      {"sub-header sum off by one", [&] { Bytes i = image_; ++i[512 + 511]; return i; }},
      {"header magic wrong", [&] { Bytes i = image_; i[0] = 'X'; osdatagen::StoreHeaderSum(i, 0); return i; }},
      {"file area only (type 1)", [&] { return typeImage(1); }},
      {"system part only (type 2)", [&] { return typeImage(2); }},
  };
  CalcsimProcess calcsim(root_.path());
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteData(osdatagen::BuildOsDataFile(c.image(), {}));
    EXPECT_EQ(Run({"--yes", "--timeout", "60", "--usb", calcsim.Device(), data_.string()}, 90'000), 1) << Output();
    EXPECT_NE(Output().find("Romwright: Invalid data format!"), std::string::npos) << Output();
  }
  // The backup page backs the calculator up (data exchange runs); the
  // update protocol never starts.
  EXPECT_EQ(calcsim.Log().find("device information sent: flags"), std::string::npos)
      << "nothing was sent to the calculator";
}

TEST_F(RomwrightProgram, WithoutTheUpdatingLibraryBesideItSaysFailedToLoadingDll) {
  // A copy of the program with its platform library but no libkestrel.so;
  // the copy's own name keeps its own profile value.
  fs::path bin = root_.path() / "bin";
  fs::create_directories(bin);
  fs::copy_file(ROMWRIGHT_BIN_DIR "/Romwright", bin / "Installer");
  fs::copy_file(ROMWRIGHT_BIN_DIR "/libplatform.so", bin / "libplatform.so");
  fs::copy_file(ROMWRIGHT_BIN_DIR "/romwright.bin", bin / "romwright.bin");  // only the library is missing
  WriteData(GoodData());
  CalcsimProcess calcsim(root_.path());
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  EXPECT_EQ(Run({"--yes", "--timeout", "60", "--usb", calcsim.Device(), data_.string()}, 90'000,
                (bin / "Installer").string()),
            1)
      << Output();
  EXPECT_NE(Output().find("Installer: Failed to loading DLL."), std::string::npos) << Output();
  // The backup page backs the calculator up (data exchange runs); the
  // update protocol never starts.
  EXPECT_EQ(calcsim.Log().find("device information sent: flags"), std::string::npos)
      << "nothing was sent to the calculator";
}

// A kill, a time limit or a closed terminal window ends the run as a
// confirmed cancel does: the expanded image is removed (TearDown checks the
// temporary folder) and the exit status is the one for a cancel.
TEST_F(RomwrightProgram, TerminationSignalsEndTheRunAsACancel) {
  WriteData(GoodData());
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    auto program = Start({"--yes", "--usb", "sim:" + (root_.path() / "nobody.sock").string(), data_.string()});
    ASSERT_TRUE(OutputShows("Connect Tesselon to PC")) << Output();
    ::kill(program->Pid(), signal);
    EXPECT_EQ(program->WaitExit(20'000), 2) << Output();
    EXPECT_NE(Output().find("Romwright: cancelled"), std::string::npos) << Output();
    EXPECT_TRUE(fs::is_empty(root_.path() / "tmp"));
  }
}

// Once the calculator has accepted the system, a signal takes nothing
// away: closing the terminal (SIGHUP) during the install page's last
// seconds or on the finish page ends with the install's own status.
TEST_F(RomwrightProgram, ASignalAfterTheCalculatorAcceptedTheSystemEndsAsInstalled) {
  WriteData(GoodData());
  for (const char* moment : {"Status: Closing connection.", "[f] Finish"}) {
    SCOPED_TRACE(moment);
    fs::remove_all(root_.path() / "config");
    fs::create_directories(root_.path() / "config");
    CalcsimProcess calcsim(root_.path());
    ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
    // Keys from a pipe, so that the finish page waits for one.
    testsupport::ChildProcess program(ROMWRIGHT_BIN_DIR "/Romwright", {"--usb", calcsim.Device(), data_.string()},
                                      testsupport::ChildIo{{"TMPDIR=" + (root_.path() / "tmp").string(),
                                                            "XDG_CONFIG_HOME=" + (root_.path() / "config").string(),
                                                            "XDG_DOCUMENTS_DIR=" + (root_.path() / "Documents").string()},
                                                           true,
                                                           {},
                                                           testsupport::ChildIo::Err::WithOut,
                                                           {}});
    ASSERT_NE(program.WaitOutput("Connect Tesselon to PC", 30'000), std::string::npos) << program.Output();
    ASSERT_TRUE(program.Type("\n"));
    const std::size_t accepted = program.WaitOutput("Status: Closing connection.", 90'000);
    ASSERT_NE(accepted, std::string::npos) << program.Output();
    ASSERT_NE(program.WaitOutput(moment, 30'000, accepted), std::string::npos) << program.Output();
    ::kill(program.Pid(), SIGHUP);
    EXPECT_EQ(program.WaitExit(20'000), 0) << program.Output();
    EXPECT_NE(program.Output().find("Romwright: the operating system was installed"), std::string::npos)
        << program.Output();
    EXPECT_NE(Profile().find("OSDead=dword:0"), std::string::npos) << Profile();
  }
}

// A signal in the middle of a backup cancels the transfer: the backup
// files of this run are deleted and none of an earlier run is touched.
TEST_F(RomwrightProgram, ASignalDuringTheBackupLeavesNoPartialBackup) {
  WriteData(GoodData());
  const fs::path folder = root_.path() / "Documents" / "ZORVA" / "Tesselon Manager" / "OldVersion";
  fs::create_directories(folder);
  std::ofstream(folder / "backup_0000.mcs") << "earlier";
  CalcsimProcess calcsim(root_.path(), {"--fill-memory", "full", "--fill-flash", "4000000"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  auto program = Start({"--yes", "--usb", calcsim.Device(), data_.string()});
  ASSERT_TRUE(OutputShows("Progress: 10%")) << Output();
  ::kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->WaitExit(30'000), 2) << Output();
  EXPECT_EQ(BackupFiles(), std::vector<fs::path>{folder / "backup_0000.mcs"});
}

// A run killed outright cannot remove its expanded image; the next run
// does, and leaves the image of a run that still goes on alone.
TEST_F(RomwrightProgram, AKilledRunsImageGoesWithTheNextRunButALiveRunsStays) {
  WriteData(GoodData());
  const fs::path tmp = root_.path() / "tmp";
  auto filesInTmp = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp)) names.insert(entry.path().filename().string());
    return names;
  };
  // Waits until a run is writing an image that is not among `before` (it
  // has cleared what it clears by then); what the folder then holds.
  auto afterNewImage = [&](const std::set<std::string>& before) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const auto now = filesInTmp();
      for (const auto& name : now) {
        std::error_code ec;
        if (name.compare(0, 2, "tl") == 0 && !before.count(name) && fs::file_size(tmp / name, ec) > 0 && !ec) {
          return now;
        }
      }
      if (std::chrono::steady_clock::now() > until) return std::set<std::string>{};
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  const std::vector<std::string> args{"--yes", "--usb", "sim:" + (root_.path() / "nobody.sock").string(),
                                      data_.string()};
  auto killed = Start(args);
  const auto left = afterNewImage({});
  ASSERT_FALSE(left.empty()) << Output();
  killed->Stop(SIGKILL);

  auto live = Start(args);
  const auto liveFiles = afterNewImage(left);
  ASSERT_FALSE(liveFiles.empty()) << Output();
  for (const auto& name : left) EXPECT_EQ(liveFiles.count(name), 0u) << name << " of the killed run is left";

  auto second = Start(args);
  const auto bothFiles = afterNewImage(liveFiles);
  ASSERT_FALSE(bothFiles.empty()) << Output();
  for (const auto& name : liveFiles) EXPECT_EQ(bothFiles.count(name), 1u) << name << " of the live run went";
  for (auto* program : {live.get(), second.get()}) {
    ::kill(program->Pid(), SIGTERM);
    EXPECT_EQ(program->WaitExit(20'000), 2);
  }
}

// In a terminal, the single-key mode the wizard sets is undone by a signal
// as by any other end: echo and line input are back.
TEST_F(RomwrightProgram, ASignalRestoresTheTerminal) {
  WriteData(GoodData());
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slavePath = ::ptsname(master);
  int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  const std::string program = ROMWRIGHT_BIN_DIR "/Romwright";
  const std::string device = "sim:" + (root_.path() / "nobody.sock").string();
  const std::string tmp = "TMPDIR=" + (root_.path() / "tmp").string();
  const std::string config = "XDG_CONFIG_HOME=" + (root_.path() / "config").string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--usb"), const_cast<char*>(device.c_str()),
                  const_cast<char*>(data_.c_str()), nullptr};
  char* envp[] = {const_cast<char*>(tmp.c_str()), const_cast<char*>(config.c_str()), nullptr};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::execve(program.c_str(), argv, envp);
    ::_exit(127);
  }
  // Waits for the first page, reading the terminal so that output never blocks.
  std::string seen;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  while (seen.find("Connect Tesselon") == std::string::npos && std::chrono::steady_clock::now() < until) {
    char buffer[512];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    else std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(seen.find("Connect Tesselon"), std::string::npos) << seen;
  termios during{};
  ASSERT_EQ(::tcgetattr(slave, &during), 0);
  EXPECT_EQ(during.c_lflag & ECHO, 0u) << "single-key mode while running";
  ::kill(pid, SIGTERM);
  int status = -1;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < end;) {
    char buffer[512];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
    int raw = 0;
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (status == -1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(status, 2);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_NE(after.c_lflag & ISIG, 0u);
  ::close(slave);
  ::close(master);
}

// A calculator that goes quiet after the handshake: each attempt of the
// backup would sleep out the link's 30 s time-outs. The deadline cancels the
// exchange through its progress dialog, so the run ends soon after it
// rather than after the attempt (the bound leaves room for a loaded
// machine; the attempt alone takes over 30 s).
TEST_F(RomwrightProgram, TheTimeoutHoldsAgainstASilentCalculator) {
  WriteData(GoodData());
  CalcsimProcess calcsim(root_.path(), {"--silence"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run({"--yes", "--timeout", "4", "--usb", calcsim.Device(), data_.string()}, 60'000), 4) << Output();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(seconds.count(), 4 + 12) << Output();
  EXPECT_TRUE(BackupFiles().empty());
}

// The calculator pulled out in the middle of the write: the status says so
// rather than leaving "Verifying ..." standing while the wizard waits.
TEST_F(RomwrightProgram, AnUnplugDuringTheWriteSaysTheCalculatorWasDisconnected) {
  WriteData(GoodData());
  CalcsimProcess calcsim(root_.path(), {"--unplug-after", "40000"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  auto program = Start({"--yes", "--timeout", "60", "--usb", calcsim.Device(), data_.string()});
  const bool said = OutputShows("Status: The calculator was disconnected.", 60'000);
  ::kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->WaitExit(30'000), 2) << Output();
  EXPECT_TRUE(said) << Output();
}

// A calculator that stops reading in the middle of the image (calcsim
// stopped by SIGSTOP, its socket full): a signal or the deadline still ends
// the wizard within seconds, nothing is left behind (TearDown checks the
// temporary folder), and OSDead stays set since the write never finished.
TEST_F(RomwrightProgram, ACalculatorThatStopsReadingMidImageHoldsNothingUp) {
  osdatagen::OsImageSpec large;
  large.systemBlocks = 4096;  // 2 MB: far more than the socket holds
  image_ = osdatagen::BuildOsImage(large);
  WriteData(GoodData());
  struct Row {
    const char* name;
    std::vector<std::string> extra;
    bool sendTerm;
    int exit;
    long withinMs;  // from the signal, or from the start for the deadline
  };
  const Row rows[] = {
      {"SIGTERM", {}, true, 2, 3000},
      {"--timeout 20", {"--timeout", "20"}, false, 4, 23000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(root_.path() / "config");
    fs::remove_all(root_.path() / "Documents");
    fs::create_directories(root_.path() / "config");
    const fs::path calcFolder = root_.path() / (std::string("calc-") + (row.sendTerm ? "term" : "timeout"));
    fs::create_directories(calcFolder);
    CalcsimProcess calcsim(calcFolder);
    ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
    std::vector<std::string> args{"--yes", "--usb", calcsim.Device()};
    args.insert(args.end(), row.extra.begin(), row.extra.end());
    args.push_back(data_.string());
    const auto start = std::chrono::steady_clock::now();
    auto program = Start(args);
    const bool writing = platform::testing::Eventually(
        [&] {
          const std::string out = Output();
          const size_t at = out.find("Status: Writing...");
          return at != std::string::npos && out.find("Progress: 10%", at) != std::string::npos;
        },
        15'000);
    ASSERT_TRUE(writing) << Output();
    ::kill(calcsim.Pid(), SIGSTOP);
    // Long enough for the socket to fill and the write to block.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    auto from = start;
    if (row.sendTerm) {
      from = std::chrono::steady_clock::now();
      ::kill(program->Pid(), SIGTERM);
    }
    const int status = program->WaitExit(60'000);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from);
    ::kill(calcsim.Pid(), SIGCONT);
    EXPECT_EQ(status, row.exit) << Output();
    EXPECT_LT(ms.count(), row.withinMs) << Output();
    EXPECT_NE(Profile().find("OSDead=dword:1"), std::string::npos) << Profile();
    EXPECT_TRUE(fs::is_empty(root_.path() / "tmp"));
  }
}

// Where the wizard tries again without end, the person is told why on the
// first failure, and not again while the cause stays the same.
TEST_F(RomwrightProgram, EndlessRetriesSayWhyOnce) {
  WriteData(GoodData());
  {
    SCOPED_TRACE("the documents folder is a file");
    std::ofstream(root_.path() / "Documents") << "not a folder";
    CalcsimProcess calcsim(root_.path());
    ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
    EXPECT_EQ(Run({"--yes", "--timeout", "9", "--usb", calcsim.Device(), data_.string()}, 60'000), 4) << Output();
    EXPECT_EQ(Count(Output(), "The backup cannot be saved."), 1u) << Output();
    EXPECT_NE(Output().find("The documents folder cannot be found"), std::string::npos) << Output();
    EXPECT_NE(calcsim.Log().find("run 2:"), std::string::npos) << "the backup was tried again\n" << calcsim.Log();
    fs::remove(root_.path() / "Documents");
  }
  {
    SCOPED_TRACE("two calculators attached");
    fs::create_directories(root_.path() / "first");
    fs::create_directories(root_.path() / "second");
    CalcsimProcess first(root_.path() / "first");
    CalcsimProcess second(root_.path() / "second");
    ASSERT_TRUE(first.Ready() && second.Ready());
    // OSDead set: straight from the connect page to the install page.
    fs::create_directories(root_.path() / "config" / "Software" / "ZORVA");
    std::ofstream(root_.path() / "config" / "Software" / "ZORVA" / "Romwright.ini") << "[Link_ver3]\nOSDead=dword:1\n";
    EXPECT_EQ(Run({"--yes", "--timeout", "12", "--usb", first.Device() + "," + second.Device(), data_.string()},
                  60'000),
              4)
        << Output();
    EXPECT_EQ(Count(Output(), "Only one calculator may be attached"), 1u) << Output();
    EXPECT_GE(Count(Output(), "Status: Connection Error."), 2u) << Output();
  }
  {
    SCOPED_TRACE("romwright.bin missing");
    fs::path bin = root_.path() / "bin";
    fs::create_directories(bin);
    for (const char* file : {"Romwright", "libplatform.so", "libkestrel.so", "libBackup.so"})
      fs::copy_file(fs::path(ROMWRIGHT_BIN_DIR) / file, bin / file);
    CalcsimProcess calcsim(root_.path());
    ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
    // Waiting cannot bring the file: the wizard says so and ends at once.
    EXPECT_EQ(Run({"--yes", "--timeout", "12", "--usb", calcsim.Device(), data_.string()}, 60'000,
                  (bin / "Romwright").string()),
              1)
        << Output();
    EXPECT_EQ(Count(Output(), "romwright.bin that the update sends to the calculator is missing"), 2u)
        << "the box and the last line\n" << Output();
    EXPECT_NE(Output().find(bin.string()), std::string::npos) << "names where it looked\n" << Output();
    EXPECT_EQ(calcsim.Log().find("run 1:"), std::string::npos) << "no calculator was called\n" << calcsim.Log();
  }
}

}  // namespace
}  // namespace wizard_test
