// The installation as a user makes it: cmake --install into a fresh
// prefix (no loader in it), then the installed Romwright, given a loader,
// runs the main job against the installed calcsim, finding its libraries,
// fonts and loader in the installation's folders, not in the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(RomwrightInstall, TheInstalledWizardRunsTheMainJobAgainstCalcsim) {
  platform::testing::TempDir root;
  const fs::path prefix = root.path() / "prefix";
  const fs::path build = fs::path(ROMWRIGHT_BIN_DIR).parent_path();
  const std::string command = "cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "' > '" +
                              (root.path() / "install.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(root.path() / "install.log");

  for (const char* file : {"bin/Romwright", "bin/calcsim", "bin/casline", "lib/libBackup.so", "lib/libkestrel.so",
                           "lib/libplatform.so", "lib/TLBasicFont", "lib/TLBoldFont",
                           "share/romwright/70-tesselon-calculator.rules", "share/man/man1/Romwright.1"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  // The build's loader is the simulated calculator's: it is not installed
  // under the name the real one has.
  for (const auto& entry : fs::recursive_directory_iterator(prefix))
    EXPECT_NE(entry.path().filename(), "romwright.bin") << entry.path();
  EXPECT_NE(ReadText(prefix / "share/romwright/70-tesselon-calculator.rules").find("TAG+=\"uaccess\""),
            std::string::npos);

  fs::create_directories(root.path() / "data");
  fs::create_directories(root.path() / "tmp");
  const Bytes image = osdatagen::BuildOsImage({});
  const Bytes file = osdatagen::LzCompress(osdatagen::BuildOsDataFile(image, {}));
  std::ofstream(root.path() / "data" / "TLOSDATA.BIN", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  const std::vector<std::string> environment = {"TMPDIR=" + (root.path() / "tmp").string(),
                                                "XDG_CONFIG_HOME=" + (root.path() / "config").string(),
                                                "XDG_DOCUMENTS_DIR=" + (root.path() / "Documents").string(),
                                                "LD_LIBRARY_PATH="};
  const fs::path socket = root.path() / "calc.sock";
  // Without a loader the wizard says which file it lacks and where it
  // looked, and ends before it talks to any calculator.
  {
    const int status = RunToEnd((prefix / "bin/Romwright").string(),
                                {"--yes", "--usb", "sim:" + socket.string(), (root.path() / "data").string()},
                                root.path() / "romwright.log", environment, 30'000);
    const std::string output = ReadText(root.path() / "romwright.log");
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("romwright.bin that the update sends to the calculator is missing"), std::string::npos)
        << output;
    EXPECT_NE(output.find((prefix / "share/romwright").string()), std::string::npos) << output;
  }
  // The person supplies the loader; here the simulated calculator's, which
  // the wizard sends to a simulated calculator only.
  fs::copy_file(fs::path(ROMWRIGHT_BIN_DIR) / "romwright.bin", prefix / "share/romwright/romwright.bin");
  {
    const int status = RunToEnd((prefix / "bin/Romwright").string(),
                                {"--yes", "--usb", "usb:07cf:6101", (root.path() / "data").string()},
                                root.path() / "romwright.log", environment, 30'000);
    const std::string output = ReadText(root.path() / "romwright.log");
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("is the loader made for the simulated calculator"), std::string::npos) << output;
  }

  const fs::path received = root.path() / "received.bin";
  // The installed calcsim, not the build's.
  testsupport::ChildProcess calcsim((prefix / "bin/calcsim").string(),
                                    {"--socket", socket.string(), "--image-out", received.string()},
                                    {{}, false, {}, testsupport::ChildIo::Err::WithOut, {}});
  ASSERT_TRUE(calcsim.WaitLine("ready socket", 5000)) << calcsim.Output();

  const int status = RunToEnd((prefix / "bin/Romwright").string(),
                              {"--yes", "--timeout", "120", "--usb", "sim:" + socket.string(),
                               (root.path() / "data").string()},
                              root.path() / "romwright.log", environment, 150'000);
  calcsim.Stop();
  const std::string output = ReadText(root.path() / "romwright.log");
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("the operating system was installed"), std::string::npos) << output;
  EXPECT_NE(output.find("The calculator was backed up to:"), std::string::npos) << output;
  std::ifstream in(received, std::ios::binary);
  EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(in), {}) == image) << "calcsim received the image";
  EXPECT_TRUE(fs::is_empty(root.path() / "tmp")) << "no temporary file left";
}

}  // namespace
}  // namespace wizard_test
