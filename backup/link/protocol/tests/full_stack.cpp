// The protocol over the real USB driver: once against a device in the
// process (the driver's threads and queue under the protocol), once over
// the platform's sim: backend against a calculator on a socket, the way
// the library reaches a calculator when it runs. Real time throughout.
#include <gtest/gtest.h>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_state.h"
#include "backup/link/protocol/tests/support/conversation.h"
#include "backup/link/protocol/tests/support/fake_usb_device.h"
#include "backup/link/protocol/tests/support/recording_host.h"
#include "backup/link/protocol/tests/support/sim_socket_calculator.h"
#include "backup/link/protocol/usb_driver.h"
#include "platform/tests/temp_dir.h"

namespace linkproto::testing {
namespace {

using peer::Be32;
using peer::Cat;
using peer::NameField;
using peer::Text;

// Builds the 49-byte header that precedes an item's data: two names of 16 bytes, a big-endian
// size, the type and two marks make 39 bytes, and FF fills the last ten.
Bytes ItemHeaderBytes(const std::string& folder, const std::string& item, std::uint32_t size, std::uint8_t type) {
  Bytes header = Cat(NameField(folder), NameField(item));
  peer::Append(header, Be32(size));
  header.push_back(type);
  header.push_back('U');
  header.push_back('Q');
  header.resize(49, 0xFF);
  return header;
}

// The calculator's side of reading item main\BIG of `data.size()` bytes.
void ScriptRead(Conversation& talk, const Bytes& data) {
  // The steps are scripted in the order of the conversation: request, the calculator's status, the
  // PC's status, the item header, the PC's status again, then the data.
  talk.PcCommand(kCmdReadItem, Cat(NameField("main"), NameField("BIG")), Text("46"));
  talk.CalcStatus(0, 0);
  talk.PcStatus(0);
  talk.CalcCommand(kCmdItemHeader, ItemHeaderBytes("main", "BIG", static_cast<std::uint32_t>(data.size()), 4));
  talk.PcStatus(0);
  talk.CalcTransfer(data);
}

// The bytes alone would repeat every 256, so the index's high part is added: data[0] is 0,
// data[256] is 1 and data[512] is 2. A lost or swapped stretch of 256 bytes therefore shows up in
// the comparison.
Bytes Sample(std::size_t n) {
  Bytes data(n);
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
  return data;
}

TEST(FullStack, ItemReadThroughTheUsbDriverThreads) {
  LinkState() = LinkSessionState{};
  LinkScript script;
  Conversation talk(script);
  FakeUsbDevice device;
  // Whatever the driver writes is fed to the script, which answers with the replies now due. They
  // are delivered before the plug is pulled, so the last bytes still reach the driver.
  device.onWrite = [&](const std::vector<std::uint8_t>& bytes) {
    const auto released = script.Feed(bytes.data(), bytes.size());
    if (!released.replies.empty()) device.Deliver(released.replies);
    if (released.unplug) device.PullThePlug();
  };
  RecordingHost host;
  // The driver holds on to the device and the connection to the host, so both are declared earlier
  // and destroyed later than the connection.
  CalculatorConnection connection(std::make_unique<UsbDriver>(device), host);
  const Bytes data = Sample(5000);
  // The whole conversation is laid down before Connect, because the replies are released from it
  // as the PC's packets come in.
  talk.Handshake();
  ScriptRead(talk, data);
  talk.PcControl(kCtlTerminate, false);

  TransferRecord connect;
  ASSERT_EQ(connection.Connect(connect), 1) << script.Problems();
  std::vector<std::uint8_t> out;
  TransferRecord read;
  read.folder = "main";
  read.item = "BIG";
  read.data = &out;
  ASSERT_EQ(connection.ReadItem(read), 1) << script.Problems();
  // The header is skipped. The item has type 4, which needs no conversion, so the data must equal
  // the sample byte for byte.
  EXPECT_EQ(Bytes(out.begin() + 49, out.end()), data);
  EXPECT_EQ(connection.Close(), 1);
  EXPECT_TRUE(device.WaitForWritten(1)) << "the terminate control went out before the close";
  EXPECT_EQ(script.Problems(), "");
  // Closing must give the device back once: zero would leave it claimed, and two would be a double
  // release.
  EXPECT_EQ(device.Releases(), 1);
}

// Points the library's own device setting at a socket in a temporary directory. The path, device
// text and variable depend on each other in that order, and talk_ refers to script_, so the
// members must not be reordered.
class SimSocketTest : public ::testing::Test {
 protected:
  SimSocketTest() : previousHost_(SetCurrentLinkHost(&host_)) { LinkState() = LinkSessionState{}; }
  ~SimSocketTest() override { SetCurrentLinkHost(previousHost_); }

  platform::testing::TempDir dir_;
  const std::string socketPath_ = (dir_.path() / "calc.sock").string();
  const std::string deviceList_ = "sim:" + socketPath_;
  platform::testing::ScopedEnv usb_{"TESSELON_USB", deviceList_.c_str()};
  LinkScript script_;
  Conversation talk_{script_};
  RecordingHost host_;
  LinkHost* previousHost_;
};

TEST_F(SimSocketTest, ConnectListAndCloseWithTheLibrarysOwnDriver) {
  SimSocketCalculator calculator(socketPath_, script_);
  ASSERT_TRUE(calculator.ok());
  talk_.Handshake(Conversation::DeviceInfo("SIMCALC", 3, "0299"));
  // An empty folder name goes out as 16 bytes of FF and asks for the list of folders.
  talk_.PcCommand(kCmdList, Bytes(16, 0xFF));
  // One list record of 32 bytes: the name, a big-endian number, type 0 for a folder and a mark,
  // with zeros to the end.
  Bytes list = Cat(NameField("main"), Be32(2));
  list.push_back(0);
  list.push_back('U');
  list.resize(32, 0);
  // The size sent ahead is that of the whole list in bytes, here a single record of 32.
  talk_.CalcCommand(kCmdListSize, Be32(32));
  talk_.CalcTransfer(list);
  talk_.PcControl(kCtlTerminate, false);

  CalculatorConnection connection;  // the "USB" driver over the device settings
  ASSERT_EQ(connection.Open(), 1) << script_.Problems();
  std::vector<std::string> folders;
  TransferRecord record;
  record.onEntry = [&](const LinkListEntry& e) { folders.push_back(e.name); };
  ASSERT_EQ(connection.List(record), 1) << script_.Problems();
  EXPECT_EQ(folders, (std::vector<std::string>{"main"}));
  EXPECT_EQ(connection.Close(), 1);
  // The handshake's data outlives the connection, so the version can still be read after Close.
  EXPECT_EQ(std::string(LinkState().deviceOsVersion.begin(), LinkState().deviceOsVersion.begin() + 4), "0299");
}

TEST_F(SimSocketTest, UnplugMidTransferFailsTheReadAndClosesTheConnection) {
  SimSocketCalculator calculator(socketPath_, script_);
  ASSERT_TRUE(calculator.ok());
  talk_.Handshake();
  talk_.PcCommand(kCmdReadItem, Cat(NameField("main"), NameField("BIG")), Text("46"));
  talk_.CalcStatus(0, 0);
  talk_.PcStatus(0);
  // The header promises 2000 bytes but one block of 512 follows before the plug is pulled, so 1488
  // are missing and the read can't complete.
  talk_.CalcCommand(kCmdItemHeader, ItemHeaderBytes("main", "BIG", 2000, 4));
  talk_.PcStatus(0);
  talk_.CalcCommand(0);
  talk_.CalcBlock(Bytes(512, 1));
  script_.Unplug();

  CalculatorConnection connection;
  ASSERT_EQ(connection.Open(), 1) << script_.Problems();
  std::vector<std::uint8_t> out;
  TransferRecord read;
  read.folder = "main";
  read.item = "BIG";
  read.data = &out;
  EXPECT_EQ(connection.ReadItem(read), 0);
  EXPECT_EQ(connection.IsOpen(), 0);
  EXPECT_EQ(script_.Problems(), "");
}

// The fixture makes the directory and the path but nothing listens there, so opening must fail and
// leave the client unconnected.
TEST_F(SimSocketTest, NoCalculatorMeansNoConnection) {
  CalculatorConnection connection;
  EXPECT_EQ(connection.Open(), 0);
  EXPECT_EQ(connection.Connected(), 0);
}

}  // namespace
}  // namespace linkproto::testing
