// Whole updates through the osupd_ exports against calcsim, the simulated
// calculator, over its socket (USB) and over a pseudo-terminal (serial).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "platform/local_memory.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "updater/osupd_exports.h"
#include "updater/osupd_types.h"
#include "updater/tests/support/calcsim_process.h"
#include "updater/tests/support/os_image_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives each test its own directory, a loader file, an initialised module and a host window that
// records what the engine posts. A test starts calcsim, points the environment at it, makes the
// export calls in their required order and lets run() pump messages; the helpers below then read
// the recorded messages.
struct CalcsimUpdate : testing::Test {
  std::filesystem::path dir;
  platform::WindowHandle window = platform::kNoWindow;
  std::vector<platform::Message> received;
  std::vector<std::string> fileTexts;

  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's sockets and files.
    dir = std::filesystem::temp_directory_path() /
          ("kcs_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Bytes loader(3000);
    // The cast wraps the pattern at 256: byte 19 is 247, byte 20 is 260 - 256 = 4.
    for (size_t i = 0; i < loader.size(); ++i) loader[i] = uint8_t(i * 13);
    kestrel::SetLoaderPathOverride(write("romwright.bin", loader).c_str());
    window = platform::OpenWindow([this](const platform::Message& m) {
      received.push_back(m);
      // This status carries a local block as its second parameter, and the receiver has to free
      // it. The text is copied while the block is locked; after the release, the handle left in
      // received must not be used again.
      if (m.code == OsupdStatusMessage && m.first == kStatusWritingFile) {
        const auto block = static_cast<platform::LocalBlock>(m.second);
        fileTexts.emplace_back(static_cast<const char*>(platform::LockLocalBlock(block)));
        platform::UnlockLocalBlock(block);
        platform::FreeLocalBlock(block);
      }
      return std::intptr_t{0};
    });
    ASSERT_EQ(osupd_InitializeModule(), 0);
  }
  // Finalizing comes first because it waits for the engine thread to end; after that no run can
  // post to the window or read the loader file while they are taken away.
  void TearDown() override {
    osupd_FinalizeModule();
    kestrel::SetLoaderPathOverride("");
    platform::RemoveWindow(window);
    std::filesystem::remove_all(dir);
    ::unsetenv("TESSELON_USB");
    ::unsetenv("TESSELON_SERIAL");
  }

  // The stream is a temporary, so the file is flushed and closed before the path is returned and a
  // simulator or export opens it.
  std::string write(const std::string& name, const Bytes& b) {
    const auto p = dir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    return p.string();
  }
  static Bytes read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string sock() const { return (dir / "calc.sock").string(); }

  // Starts the update and plays the host's message loop until the finished message. Returns the
  // run's result (0 to 2), -2 when the start is refused, or -1 after an abort when the real-time
  // limit passes, so neither failure can be mistaken for a result.
  int run(int realLimitMs = 120000) {
    if (osupd_ExecuteUpdate() != 0) return -2;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realLimitMs);
    while (std::chrono::steady_clock::now() < until) {
      platform::Message m;
      // The 50 ms limit on the wait brings the loop back to its deadline even when nothing is
      // posted.
      if (platform::TakeMessage(m, 50) == platform::QueueResult::kMessage) {
        // Dispatching runs the window's handler, so received already holds the finished message
        // when run() returns.
        platform::Dispatch(m);
        if (m.code == OsupdFinishedMessage) {
          // The worker posts its end just before it lets go of the run:
          // the next case's settings wait until it has.
          for (int i = 0; i < 500 && osupd_GetStatus() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          return int(m.first);
        }
      }
    }
    osupd_Abort();
    return -1;
  }
  std::vector<int> statuses() const {
    std::vector<int> s;
    for (const auto& m : received)
      if (m.code == OsupdStatusMessage) s.push_back(int(m.first));
    return s;
  }
  // Searches from the back, so the last progress message decides; it must show done and total both
  // equal to the expected size. A run without progress messages fails the check.
  bool progressEndsAt(size_t total) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (it->code == OsupdProgressMessage) return it->first == total && size_t(it->second) == total;
    return false;
  }
};

Bytes fullImage(uint32_t blocks) {
  testimg::ImageSpec s = testimg::fullImage(blocks, "TS01");
  s.header.systemBlocks = 16;
  return testimg::image(s);
}

TEST_F(CalcsimUpdate, FullImageOverTheSocket) {
  const Bytes image = fullImage(600);
  simtest::CalcsimProcess calc({"--socket", sock(), "--image-out", (dir / "got.bin").string()});
  ASSERT_TRUE(calc.ready());
  ::setenv("TESSELON_USB", ("sim:" + sock()).c_str(), 1);
  ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
  // The low byte of 0x400 is 0, the full update; the remaining bit is kFlag2000.
  ASSERT_EQ(osupd_SetParameter(window, 0x400, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(write("os.bin", image).c_str()), 0);
  EXPECT_EQ(run(), 0);
  // Waiting, negotiating, device information, preparing, writing the image, verifying: an
  // undisturbed full update in order, with no status repeated.
  EXPECT_EQ(statuses(), (std::vector<int>{4, 5, 3, 6, 7, 11}));
  EXPECT_TRUE(progressEndsAt(image.size()));
  ASSERT_TRUE(calc.waitForLine("ended: image accepted", 5000));
  EXPECT_EQ(read(dir / "got.bin"), image);
}

TEST_F(CalcsimUpdate, SystemPartOverTheSocket) {
  const Bytes full = fullImage(200);
  testimg::ImageSpec s;
  s.header.code = "TS01";
  // 41 file blocks are one header block and 40 system blocks. The comparison at the end therefore
  // skips the first 512 bytes and expects the next 40 * 512 = 20480 in the calculator.
  s.header.systemBlocks = 40;
  s.fileBlocks = 41;
  const Bytes part = testimg::image(s);
  // Flags 0x0F have the bits of kAreaModesAllowed set, and the simulator is given a full image to
  // report its headers from.
  simtest::CalcsimProcess calc({"--socket", sock(), "--flags", "0x0F", "--headers", write("dev.bin", full),
                                "--image-out", (dir / "got.bin").string()});
  ASSERT_TRUE(calc.ready());
  ::setenv("TESSELON_USB", ("sim:" + sock()).c_str(), 1);
  ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
  ASSERT_EQ(osupd_SetParameter(window, 2, 1), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(write("os.bin", part).c_str()), 0);
  ASSERT_EQ(osupd_GetFileStatus(), 2);
  EXPECT_EQ(run(), 0);
  ASSERT_TRUE(calc.waitForLine("ended: image accepted", 5000));
  const Bytes got = read(dir / "got.bin");
  EXPECT_EQ(got, Bytes(part.begin() + 512, part.begin() + 512 + 40 * 512));
}

TEST_F(CalcsimUpdate, FileAreaOverTheSocket) {
  const Bytes area = testimg::image(testimg::fileAreaImage());
  // The calculator already has \apps\geo.bin in an older version.
  const Bytes deviceArea = testimg::areaRegion({{3, 0xFFFF, "apps", 0, 0, 0, 0, 0x10},
                                                {0, 3, "geo.bin", 0, 64, 1000, 0x100, 0}});
  simtest::CalcsimProcess calc({"--socket", sock(), "--flags", "0x0F", "--headers", write("dev.bin", fullImage(4096)),
                                "--area", write("devarea.bin", deviceArea), "--area-out",
                                (dir / "area.bin").string()});
  ASSERT_TRUE(calc.ready());
  ::setenv("TESSELON_USB", ("sim:" + sock()).c_str(), 1);
  ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
  ASSERT_EQ(osupd_SetParameter(window, 1, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(write("area.bin", area).c_str()), 0);
  ASSERT_EQ(osupd_GetFileStatus(), 1);
  EXPECT_EQ(run(), 0) << testing::PrintToString(statuses()) << testing::PrintToString(calc.lines());
  // The handler copied these texts as the messages came in. The folder "apps" gets no text of its
  // own, just the two files written.
  EXPECT_EQ(fileTexts, (std::vector<std::string>{"Updating \\apps\\geo.bin", "Updating \\new.txt"}));
  // osupd_GetResult answers -1 while a run is active, so the list is read after the status has
  // returned to 0.
  for (int i = 0; i < 200 && osupd_GetStatus() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The export may write up to 255 bytes, its NUL included.
  char name[256];
  int32_t state = 0;
  ASSERT_EQ(osupd_GetResult(1, name, &state), 0);
  EXPECT_STREQ(name, "\\apps\\geo.bin");
  EXPECT_EQ(state, 1);  // replaced and written
  ASSERT_EQ(osupd_GetResult(2, name, &state), 0);
  EXPECT_EQ(state, 0);  // new and written
  EXPECT_TRUE(calc.waitForLine("ended: file area written, 3 units of file data", 5000))
      << testing::PrintToString(calc.lines());
  // 32768 bytes are two area units of 16384.
  EXPECT_EQ(read(dir / "area.bin").size(), 32768u);
}

// Runs one injected fault after another through the same module. Result 1 is common to the rows;
// the last status tells how far the run got, for example 5 when negotiation rejects a batch size
// of 4 and 11 when the final sum is wrong.
TEST_F(CalcsimUpdate, FaultsEndWithTheirStatus) {
  struct Case {
    const char* label;
    std::vector<std::string> options;
    int result;
    int lastStatus;
  } cases[] = {
      {"six CANs", {"--cans", "6"}, 1, 1},
      {"batch below eight on USB", {"--batch", "4"}, 1, 5},
      {"wrong final sum", {"--wrong-sum"}, 1, 11},
      {"first batch not received", {"--fail-batch"}, 1, 7},
      {"unplugged while streaming", {"--unplug-after", "40000"}, 1, 2},
      {"foreign header code", {"--flags", "1", "--header-code", "ZZ99"}, 1, 3},
      {"second calculator", {"--second", (dir / "calc2.sock").string()}, 1, 0},
  };
  const std::string image = write("os.bin", fullImage(300));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this, a row that posts no status would be judged by the statuses of the row before.
    received.clear();
    std::vector<std::string> args = {"--socket", sock()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // Declared inside the loop so that each row has its own simulator process on the same socket
    // path.
    simtest::CalcsimProcess calc(args);
    ASSERT_TRUE(calc.ready());
    std::string list = "sim:" + sock();
    // The comma makes this a list of two devices; with both present the run ends on status 0,
    // connect failed, instead of picking one.
    if (std::string(c.label) == "second calculator") list += ",sim:" + (dir / "calc2.sock").string();
    ::setenv("TESSELON_USB", list.c_str(), 1);
    ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
    ASSERT_EQ(osupd_SetParameter(window, 0, 0), 0);
    ASSERT_EQ(osupd_LoadUpdateFile(image.c_str()), 0);
    EXPECT_EQ(run(), c.result);
    // back() on an empty vector is undefined, so the row stops here if nothing was posted.
    ASSERT_FALSE(statuses().empty());
    EXPECT_EQ(statuses().back(), c.lastStatus);
  }
}

// Pumps messages itself instead of calling run(), because the abort has to be issued between two
// progress messages of a running stream.
TEST_F(CalcsimUpdate, AbortWhileStreaming) {
  const Bytes image = fullImage(8192);
  simtest::CalcsimProcess calc({"--socket", sock(), "--image-out", (dir / "got.bin").string()});
  ASSERT_TRUE(calc.ready());
  ::setenv("TESSELON_USB", ("sim:" + sock()).c_str(), 1);
  ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
  ASSERT_EQ(osupd_SetParameter(window, 0x400, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(write("os.bin", image).c_str()), 0);
  ASSERT_EQ(osupd_ExecuteUpdate(), 0);
  int result = -1;
  bool aborted = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (result < 0 && std::chrono::steady_clock::now() < until) {
    platform::Message m;
    if (platform::TakeMessage(m, 50) != platform::QueueResult::kMessage) continue;
    platform::Dispatch(m);
    // Abort once a good part of the image is on its way.
    if (!aborted && m.code == OsupdProgressMessage && size_t(m.second) == image.size() && m.first > 256 * 1024) {
      EXPECT_EQ(osupd_Abort(), 0);
      aborted = true;
    }
    if (m.code == OsupdFinishedMessage) result = int(m.first);
  }
  // Result 1 says something about the abort only if one was really requested, so a run that ended
  // early by itself stops the test here.
  ASSERT_TRUE(aborted);
  EXPECT_EQ(result, 1);
  // An aborted write verifies nothing: the last status is the writing one.
  EXPECT_EQ(statuses().back(), 7);
  // The calculator saw the stream stop short: its run ended without the
  // image (by the cancel, or by the link reset when the abort cut a raw
  // block short, as a set flag does).
  std::string ended;
  ASSERT_TRUE(calc.waitForLine("ended:", 5000, &ended)) << testing::PrintToString(calc.lines());
  EXPECT_EQ(ended.find("image accepted"), std::string::npos) << ended;
  // A file that was not written reads as empty and also satisfies this.
  EXPECT_LT(read(dir / "got.bin").size(), image.size());
}

TEST_F(CalcsimUpdate, FullImageOverAPseudoTerminal) {
  const Bytes image = fullImage(120);
  simtest::CalcsimProcess calc({"--pty", "--image-out", (dir / "got.bin").string()});
  ASSERT_TRUE(calc.ready()) << calc.readyLine();
  ASSERT_FALSE(calc.serialDevice().empty()) << calc.readyLine();
  ::setenv("TESSELON_SERIAL", ("4=" + calc.serialDevice()).c_str(), 1);
  // Port 4 is the number mapped to the pseudo-terminal in TESSELON_SERIAL, and interface kind 0
  // selects serial.
  ASSERT_EQ(osupd_SetInterface(4, 115200, 0), 0);
  ASSERT_EQ(osupd_SetParameter(window, 0, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(write("os.bin", image).c_str()), 0);
  EXPECT_EQ(run(), 0);
  // The same statuses as over the socket: the host sees no difference between the interfaces.
  EXPECT_EQ(statuses(), (std::vector<int>{4, 5, 3, 6, 7, 11}));
  ASSERT_TRUE(calc.waitForLine("ended: image accepted", 5000));
  EXPECT_EQ(read(dir / "got.bin"), image);
}

}  // namespace
