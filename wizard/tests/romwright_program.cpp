// The Romwright program as a user runs it, unattended: its exit status and
// last line for each way a run ends, the profile it writes, and a library
// that is missing beside it.
#include <gtest/gtest.h>

#include <filesystem>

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
    return RunToEnd(program, args, root_.path() / "romwright.log",
                    {"TMPDIR=" + (root_.path() / "tmp").string(),
                     "XDG_CONFIG_HOME=" + (root_.path() / "config").string(),
                     "XDG_DOCUMENTS_DIR=" + (root_.path() / "Documents").string()},
                    timeoutMs);
  }
  std::string Output() { return ReadText(root_.path() / "romwright.log"); }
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

TEST_F(RomwrightProgram, InstallsUnattendedAndClearsOsDead) {
  WriteData(GoodData());
  CalcsimProcess calcsim(root_.path());
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  EXPECT_EQ(Run({"--yes", "--timeout", "120", "--usb", calcsim.Device(), data_.string()}, 150'000), 0) << Output();
  std::string output = Output();
  for (const char* part : {"Connect Tesselon to PC by USB cable. To continue, click Next.", "Status: Writing...",
                           "Status: Verifying ...", "Status: Complete.", "the operating system was installed"})
    EXPECT_NE(output.find(part), std::string::npos) << part;
  EXPECT_NE(Profile().find("OSDead=dword:0"), std::string::npos) << Profile();
  calcsim.Stop();
  std::ifstream in(calcsim.Received(), std::ios::binary);
  EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(in), {}) == image_);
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

}  // namespace
}  // namespace wizard_test
