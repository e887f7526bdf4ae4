// The osupd_ exports: every entry with invalid arguments and out of order,
// the return codes of the edge cases, and runs on the engine thread that
// report through window messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/local_memory.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "updater/osupd_exports.h"
#include "updater/osupd_types.h"
#include "updater/tests/support/os_image_builder.h"
#include "updater/tests/support/sim_socket_server.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drives the exported functions as a host program would, with a window whose callback records the
// messages of the engine thread. A test initialises the module, sets interface and parameters,
// loads a file and starts the run, then pumps this thread's queue until the finished message
// arrives. A run's outcome is therefore seen only while waitFinished dispatches. The USB side is
// either a socket path that does not exist or a small server that accepts the connection and
// records what it is sent. Environment variables choose the device, so they must be set before the
// run starts.
struct Exports : testing::Test {
  std::filesystem::path dir;
  platform::WindowHandle window = platform::kNoWindow;
  std::vector<platform::Message> received;

  void SetUp() override {
    // Process id and test name keep the files and sockets of tests running at the same time apart.
    dir = std::filesystem::temp_directory_path() /
          ("kestrel_exports_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    ::setenv("TESSELON_USB", ("sim:" + (dir / "absent.sock").string()).c_str(), 1);
    ::unsetenv("TESSELON_SERIAL");
    window = platform::OpenWindow([this](const platform::Message& m) {
      received.push_back(m);
      // For this status the second value is a memory block that the receiver owns and has to free;
      // in the other messages it must not be treated as one.
      if (m.code == OsupdStatusMessage && m.first == kStatusWritingFile)
        platform::FreeLocalBlock(static_cast<platform::LocalBlock>(m.second));
      return std::intptr_t{0};
    });
  }
  void TearDown() override {
    // Finalising comes first because it ends a run that is still going, which could otherwise post
    // to a removed window or use the deleted directory. It is harmless when no module exists.
    osupd_FinalizeModule();
    platform::RemoveWindow(window);
    std::filesystem::remove_all(dir);
    ::unsetenv("TESSELON_USB");
  }

  std::string writeFile(const std::string& name, const Bytes& bytes) {
    const auto path = dir / name;
    // The temporary stream closes at the end of the statement, so the returned path names a fully
    // written file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path.string();
  }
  std::string fullImage() { return writeFile("full.bin", testimg::image(testimg::fullImage(64))); }
  std::string systemImage() {
    testimg::ImageSpec s;
    s.header.systemBlocks = 4;
    s.fileBlocks = 8;
    return writeFile("system.bin", testimg::image(s));
  }

  // Pumps this thread's messages until the finished message; its result.
  int waitFinished(uint32_t realMs = 20000) {
    // The limit is real time on a steady clock, and each wait for a message is at most 50 ms, so
    // the limit is checked even when the queue stays empty.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < until) {
      platform::Message m;
      if (platform::TakeMessage(m, 50) == platform::QueueResult::kMessage) {
        // Dispatching before the test of the code lets the window callback record the finished
        // message too.
        platform::Dispatch(m);
        if (m.code == OsupdFinishedMessage) return int(m.first);
      }
    }
    // A timeout gives -1, which is distinct from the results 1 and 2 of a run.
    return -1;
  }
  std::vector<int> statuses() const {
    std::vector<int> s;
    for (const auto& m : received)
      if (m.code == OsupdStatusMessage) s.push_back(int(m.first));
    return s;
  }
};

TEST_F(Exports, WithoutModuleEveryEntryAnswersItsCode) {
  char text[300];
  int32_t state = 0;
  EXPECT_EQ(osupd_GetStatus(), 0);
  EXPECT_EQ(osupd_GetUpdateMode(), -1);
  EXPECT_EQ(osupd_GetFileStatus(), -1);
  EXPECT_EQ(osupd_GetResult(0, text, &state), -1);
  EXPECT_EQ(osupd_Abort(), 3);
  EXPECT_EQ(osupd_ExecuteUpdate(), 3);
  // The file is a valid image, so the answer 3 comes from the missing module and not from the
  // file.
  EXPECT_EQ(osupd_LoadUpdateFile(fullImage().c_str()), 3);
  EXPECT_EQ(osupd_SetParameter(window, 0, 0), 3);
  EXPECT_EQ(osupd_SetInterface(0, 19200, 1), 3);
  EXPECT_EQ(osupd_FinalizeModule(), 0);
}

// The length counts the name's characters; the NUL follows them, so
// length 5 gives the maker's whole name and nothing lands past length + 1.
TEST_F(Exports, DllVersionCopiesLengthCharactersAndNul) {
  struct Case {
    // The name has 37 characters: 36 cuts the last one, 37 gives it whole, and 200 stops at its
    // end instead of padding.
    int length;
    std::string text;
  } cases[] = {{5, "ZORVA"},
               {0, ""},
               {1, "Z"},
               {36, "ZORVA NEW KXQD OS UPDATING DLL MODUL"},
               {37, "ZORVA NEW KXQD OS UPDATING DLL MODULE"},
               {200, "ZORVA NEW KXQD OS UPDATING DLL MODULE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // The filler shows any byte written beyond the NUL.
    std::vector<char> buffer(256, '#');
    uint32_t version = 0;
    EXPECT_EQ(osupd_GetDLLVersion(buffer.data(), c.length, &version), 0);
    EXPECT_EQ(std::string(buffer.data()), c.text);
    EXPECT_EQ(version, 0x10001u);
    EXPECT_TRUE(std::all_of(buffer.begin() + long(c.text.size() + 1), buffer.end(), [](char x) { return x == '#'; }));
  }
  uint32_t version = 0;
  char text[8];
  EXPECT_EQ(osupd_GetDLLVersion(nullptr, 8, &version), -1);
  EXPECT_EQ(osupd_GetDLLVersion(text, 8, nullptr), -1);
  std::vector<char> untouched(8, '#');
  // A negative length still answers 0 but must not write even the NUL, unlike length 0, which
  // writes just that.
  EXPECT_EQ(osupd_GetDLLVersion(untouched.data(), -1, &version), 0);
  EXPECT_EQ(untouched[0], '#');
}

TEST_F(Exports, InterfaceParameterAndFileCodes) {
  ASSERT_EQ(osupd_InitializeModule(), 0);
  EXPECT_EQ(osupd_InitializeModule(), 0);  // nothing new
  struct InterfaceCase {
    // Kind 0 is serial and checks the speed, so 76800 and 0 are refused. Kind 1 is USB and accepts
    // speed 0, as does 0x101; kinds 2 and 0xFF are refused.
    int port, speed, kind, answer;
  } interfaces[] = {{1, 76800, 0, 5}, {1, 0, 0, 5}, {1, 115200, 0, 0}, {1, 19200, 0, 0},
                    {0, 0, 1, 0},     {0, 0, 0x101, 0}, {0, 0, 2, 5},    {1, 19200, 0xFF, 5}};
  for (const auto& c : interfaces) {
    SCOPED_TRACE(testing::Message() << c.port << " " << c.speed << " " << c.kind);
    EXPECT_EQ(osupd_SetInterface(c.port, c.speed, c.kind), c.answer);
  }

  // No path, a missing file and a file without a valid header all answer 4, and the file status
  // stays 0.
  EXPECT_EQ(osupd_LoadUpdateFile(nullptr), 4);
  EXPECT_EQ(osupd_LoadUpdateFile((dir / "missing.bin").string().c_str()), 4);
  EXPECT_EQ(osupd_LoadUpdateFile(writeFile("junk.bin", Bytes(2000, 0x41)).c_str()), 4);
  EXPECT_EQ(osupd_GetFileStatus(), 0);

  // A refused mode word leaves the word invalid.
  EXPECT_EQ(osupd_LoadUpdateFile(fullImage().c_str()), 0);
  EXPECT_EQ(osupd_GetFileStatus(), 3);
  // The file loaded at this point is a full image, so the 16 that follows is due to the refused
  // mode word alone.
  EXPECT_EQ(osupd_SetParameter(window, 0x104, 0), 5);
  EXPECT_EQ(osupd_ExecuteUpdate(), 16);
  // A system-part file does not fit the whole-image family.
  EXPECT_EQ(osupd_LoadUpdateFile(systemImage().c_str()), 0);
  EXPECT_EQ(osupd_GetFileStatus(), 2);
  // Both words are accepted here, since the match between word and file is judged only when the
  // run is started, and that is where 17 appears.
  EXPECT_EQ(osupd_SetParameter(window, 0x400, 1), 0);
  EXPECT_EQ(osupd_ExecuteUpdate(), 17);
  EXPECT_EQ(osupd_SetParameter(window, 0x001, 0), 0);
  EXPECT_EQ(osupd_ExecuteUpdate(), 17);
  // Abort answers 8 when the module exists but no run is active; without a module it answers 3.
  EXPECT_EQ(osupd_Abort(), 8);
  EXPECT_EQ(osupd_GetStatus(), 0);
}

TEST_F(Exports, ResultListBounds) {
  ASSERT_EQ(osupd_InitializeModule(), 0);
  char text[300];
  int32_t state = 0;
  EXPECT_EQ(osupd_GetResult(0, text, &state), -1);  // nothing loaded
  testimg::ImageSpec s;
  s.header.areaBlock = 2;
  s.header.fieldB = 1;
  // docs has number 1 and a.txt names 1 as its parent, which is how the path \docs\a.txt comes
  // about.
  s.entries = {{1, 0xFFFF, "docs", 0, 0, 0, 0, 0x10}, {0, 1, "a.txt", 34, 32, 100, 1, 0}};
  ASSERT_EQ(osupd_LoadUpdateFile(writeFile("area.bin", testimg::image(s)).c_str()), 0);
  ASSERT_EQ(osupd_GetResult(1, text, &state), 0);
  EXPECT_STREQ(text, "\\docs\\a.txt");
  // The list can be read as soon as a file is loaded; -3 is the state before any run.
  EXPECT_EQ(state, -3);
  // Two entries make 0 and 1 the valid indexes, so 2 and -1 fall just outside on either side.
  EXPECT_EQ(osupd_GetResult(2, text, &state), -1);
  EXPECT_EQ(osupd_GetResult(-1, text, &state), -1);
  EXPECT_EQ(osupd_GetResult(0, nullptr, &state), -1);
}

TEST_F(Exports, SerialWithoutPortOrWithAPortThatDoesNotOpen) {
  ASSERT_EQ(osupd_InitializeModule(), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(fullImage().c_str()), 0);
  ASSERT_EQ(osupd_SetParameter(window, 0, 0), 0);
  // Port -1 is accepted when it is set and reported as 15 only on starting.
  ASSERT_EQ(osupd_SetInterface(-1, 19200, 0), 0);
  EXPECT_EQ(osupd_ExecuteUpdate(), 15);
  ::setenv("TESSELON_SERIAL", ("3=" + (dir / "no-such-tty").string()).c_str(), 1);
  // The variable maps port 3 to a path. The next start sees the changed path without another call
  // to osupd_SetInterface, so the mapping is looked up at each start.
  ASSERT_EQ(osupd_SetInterface(3, 19200, 0), 0);
  EXPECT_EQ(osupd_ExecuteUpdate(), 1);
  // A regular file is not a serial device either.
  ::setenv("TESSELON_SERIAL", ("3=" + writeFile("plain", {1})).c_str(), 1);
  EXPECT_EQ(osupd_ExecuteUpdate(), 1);
  // A start that fails on opening the port leaves no run behind.
  EXPECT_EQ(osupd_GetStatus(), 0);
}

TEST_F(Exports, SecondQuickStartIsRefusedAndAbortEndsTheRun) {
  // A calculator that takes the connection and never answers.
  simtest::SimSocketServer calc((dir / "calc.sock").string());
  ASSERT_TRUE(calc.ok());
  ::setenv("TESSELON_USB", ("sim:" + (dir / "calc.sock").string()).c_str(), 1);
  ASSERT_EQ(osupd_InitializeModule(), 0);
  ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
  ASSERT_EQ(osupd_SetParameter(window, 0x400, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(fullImage().c_str()), 0);
  ASSERT_EQ(osupd_ExecuteUpdate(), 0);
  // From the first start on, the module refuses a second start, new parameters and another file
  // with 9, so a run's settings cannot change under it.
  EXPECT_EQ(osupd_ExecuteUpdate(), 9);
  EXPECT_EQ(osupd_GetStatus(), -1);
  EXPECT_EQ(osupd_SetParameter(window, 0, 0), 9);
  EXPECT_EQ(osupd_LoadUpdateFile(fullImage().c_str()), 9);
  // Wait until the device information request has gone out.
  for (int i = 0; i < 400 && calc.data().size() < 17; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const Bytes sent = calc.data();
  // 17 bytes are the ten DLEs plus the seven-byte request. The assertion must stop the test here,
  // as the slices below would otherwise pass the end of the data.
  ASSERT_GE(sent.size(), 17u);
  // Ten DLEs, then the device information request.
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 10), Bytes(10, 0x10));
  EXPECT_EQ(Bytes(sent.begin() + 10, sent.begin() + 17), (Bytes{0x02, 0x00, 0x82, 0x00, 0x00, 0x82, 0x00}));
  // The server never answers, so the abort is what ends this run, with result 1.
  EXPECT_EQ(osupd_Abort(), 0);
  EXPECT_EQ(waitFinished(), 1);
  EXPECT_EQ(statuses(), (std::vector<int>{4, 5}));
  // The finished message can arrive before the engine thread has ended, so the status is polled
  // for up to two seconds.
  for (int i = 0; i < 200 && osupd_GetStatus() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(osupd_GetStatus(), 0);
  EXPECT_EQ(osupd_Abort(), 8);
  EXPECT_EQ(osupd_GetUpdateMode(), 0);
  // The link was reset with 0 then 1 on connecting.
  const auto controls = calc.controls();
  // Two entries must exist before they are indexed. The inputs are four-byte numbers, low byte
  // first: 0, then 1.
  ASSERT_GE(controls.size(), 2u);
  EXPECT_EQ(controls[0].code, 0x220008u);
  EXPECT_EQ(controls[0].input, (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(controls[1].input, (Bytes{1, 0, 0, 0}));
}

TEST_F(Exports, RepeatedAbortSendsTheDriversAbortRequest) {
  simtest::SimSocketServer calc((dir / "calc.sock").string());
  ::setenv("TESSELON_USB", ("sim:" + (dir / "calc.sock").string()).c_str(), 1);
  ASSERT_EQ(osupd_InitializeModule(), 0);
  ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
  ASSERT_EQ(osupd_SetParameter(window, 0, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(fullImage().c_str()), 0);
  ASSERT_EQ(osupd_ExecuteUpdate(), 0);
  // Aborting only after the request has gone out makes sure the engine is connected and has a
  // driver to send the abort to.
  for (int i = 0; i < 400 && calc.data().size() < 17; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Two aborts before the engine notices: the second one goes to the driver.
  // The engine then spends 500 ms on the cancel sequence, so the second
  // abort finds the run still active.
  EXPECT_EQ(osupd_Abort(), 0);
  EXPECT_EQ(osupd_Abort(), 0);
  EXPECT_EQ(waitFinished(), 1);
  std::vector<Bytes> aborts;
  // The list also holds the link resets made on connecting, so it is filtered by code. The abort
  // request is a single byte, 0 and then 1.
  for (const auto& c : calc.controls())
    if (c.code == 0x220018u) aborts.push_back(c.input);
  EXPECT_EQ(aborts, (std::vector<Bytes>{{0}, {1}}));
}

TEST_F(Exports, NoCalculatorAttachedEndsAfterTheConnectionLimit) {
  ASSERT_EQ(osupd_InitializeModule(), 0);
  ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
  ASSERT_EQ(osupd_SetParameter(window, 0, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(fullImage().c_str()), 0);
  ASSERT_EQ(osupd_ExecuteUpdate(), 0);
  // The engine polls for 180 s; the host gives up earlier by aborting.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // SetUp pointed the USB variable at a socket that does not exist, so the engine is still looking
  // for a device when the abort reaches it.
  EXPECT_EQ(osupd_Abort(), 0);
  EXPECT_EQ(waitFinished(), 1);
  // Status 5, seen when a server accepts the connection, is missing here.
  EXPECT_EQ(statuses(), (std::vector<int>{4, 0}));
}

}  // namespace

namespace {

TEST_F(Exports, FinalizeEndsARunAndTheModuleCanStartAgain) {
  ASSERT_EQ(osupd_InitializeModule(), 0);
  ASSERT_EQ(osupd_SetInterface(0, 0, 1), 0);
  ASSERT_EQ(osupd_SetParameter(window, 0, 0), 0);
  ASSERT_EQ(osupd_LoadUpdateFile(fullImage().c_str()), 0);
  ASSERT_EQ(osupd_ExecuteUpdate(), 0);
  // Gives the engine thread time to start polling, so that finalising meets an active run.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The engine is polling for a calculator; finalising stops it.
  EXPECT_EQ(osupd_FinalizeModule(), 0);
  EXPECT_EQ(osupd_GetStatus(), 0);
  // The answers are again those of a module that was never initialised.
  EXPECT_EQ(osupd_GetFileStatus(), -1);
  ASSERT_EQ(osupd_InitializeModule(), 0);
  // The image loaded before finalising is gone; a host has to load it again, as it must repeat its
  // other settings.
  EXPECT_EQ(osupd_GetFileStatus(), 0);  // a fresh engine
  EXPECT_EQ(osupd_Abort(), 8);
  EXPECT_EQ(osupd_FinalizeModule(), 0);
  // A second finalise finds nothing to end and still answers 0.
  EXPECT_EQ(osupd_FinalizeModule(), 0);
}

}  // namespace
