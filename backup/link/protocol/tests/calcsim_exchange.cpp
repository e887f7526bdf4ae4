// The calculator endpoint against the simulated calculator program (its own
// codec, written apart from this one): a whole copy of its memory and
// storage, a restore of an item, and its injected faults, each ending the
// way the protocol says. Skipped when calcsim has not been built.
#include <gtest/gtest.h>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_state.h"
#include "backup/link/protocol/tests/support/calcsim_process.h"
#include "backup/link/protocol/tests/support/recording_host.h"
#include "backup/memstore/byte_order/byte_order.h"
#include "platform/tests/temp_dir.h"

namespace linkproto::testing {
namespace {

class CalcsimTest : public ::testing::Test {
 protected:
  // The counters and the cancel flag are module-wide, so values left by an earlier test would
  // carry over into this one's handshake without the reset. host_ is declared before previousHost_
  // and therefore exists when its address is installed here.
  CalcsimTest() : previousHost_(SetCurrentLinkHost(&host_)) {
    LinkState() = LinkSessionState{};
    ExchangeCancelFlag = 0;
  }
  ~CalcsimTest() override { SetCurrentLinkHost(previousHost_); }
  void SetUp() override {
    if (!CalcsimProcess::Available()) GTEST_SKIP() << "calcsim is not built";
  }

  // The simulator must be up before a connection opens, because it is the other end of the socket.
  // A function that returns a value can't use ASSERT, so a failed start is recorded and the test
  // runs on.
  std::unique_ptr<CalcsimProcess> Start(const std::vector<std::string>& options = {}) {
    auto calcsim = std::make_unique<CalcsimProcess>(socketPath_, options);
    EXPECT_TRUE(calcsim->ready()) << calcsim->Output();
    return calcsim;
  }

  // An empty folder name lists the folders themselves. Entries gathered before a failure are still
  // returned, so a caller that must tell an empty folder from a failed list passes result.
  std::vector<LinkListEntry> List(CalculatorConnection& c, const std::string& folder, int* result = nullptr) {
    std::vector<LinkListEntry> entries;
    TransferRecord record;
    record.folder = folder;
    record.onEntry = [&](const LinkListEntry& e) { entries.push_back(e); };
    const int r = c.List(record);
    if (result) *result = r;
    return entries;
  }

  // Members are built in the order they are declared, and each of these four needs the one before
  // it: directory, socket path, device text, environment variable. The variable has to be set
  // before a test opens its connection.
  platform::testing::TempDir dir_;
  const std::string socketPath_ = (dir_.path() / "calc.sock").string();
  const std::string deviceList_ = "sim:" + socketPath_;
  platform::testing::ScopedEnv usb_{"TESSELON_USB", deviceList_.c_str()};
  // Converts with the store's own conversion, records the rest.
  struct StoreConvertingHost final : LinkHost {
    RecordingHost record;
    int AskOverwrite(const TransferRecord& r, int flags) override { return record.AskOverwrite(r, flags); }
    void MemoryError(LinkProgress* o, int code) override { record.MemoryError(o, code); }
    void ErrorBox(const std::string& c, const std::string& t) override { record.ErrorBox(c, t); }
    void InfoBox(const std::string& c, const std::string& t) override { record.InfoBox(c, t); }
    void ClosingNotice(const std::string& c, const std::string& t, std::uint32_t ms) override {
      record.ClosingNotice(c, t, ms);
    }
    void ItemSkipped(const std::string& f, const std::string& n, const std::string& r) override {
      record.ItemSkipped(f, n, r);
    }
    void EnterProgressScope(LinkProgress*) override {}
    void LeaveProgressScope(LinkProgress*, bool) override {}
    // Runs the task on the calling thread with no progress object. A result of 1 stays 1 and any
    // other result becomes 2, so a failing task's 0 comes back as 2.
    int RunWithProgress(const std::function<int(LinkProgress*)>& task) override { return task(nullptr) == 1 ? 1 : 2; }
    int ConvertItem(const std::string& folder, const std::string& item, std::uint8_t* data, std::uint8_t type,
                    std::uint32_t size, ItemOrder order) override {
      // kToPc selects the order for the PC and any other value the order for the calculator. This
      // call goes to the real conversion, so a type it refuses makes the transfer fail as it would
      // outside the tests.
      return McsConvertItem(folder.c_str(), item.c_str(), data, type, size,
                            order == ItemOrder::kToPc ? kMcsToPcOrder : kMcsToCalculatorOrder);
    }
  } host_;
  // The host found at construction, put back by the destructor so that the current host never
  // points to a destroyed host_.
  LinkHost* previousHost_;
};

// Walks folders and their items, then containers and their files, and checks the size of what is
// read against the size the list gave.
TEST_F(CalcsimTest, WholeMemoryAndStorageArriveAsListed) {
  auto calcsim = Start();
  CalculatorConnection connection;
  ASSERT_EQ(connection.Open(), 1) << calcsim->Output();
  int result = 0;
  const auto folders = List(connection, "", &result);
  ASSERT_EQ(result, 1) << calcsim->Output();
  ASSERT_FALSE(folders.empty());
  int items = 0;
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.name);
    EXPECT_EQ(folder.typeText, "Folder");
    const auto entries = List(connection, folder.name, &result);
    ASSERT_EQ(result, 1) << calcsim->Output();
    for (const auto& entry : entries) {
      SCOPED_TRACE(entry.name);
      std::vector<std::uint8_t> record;
      TransferRecord read;
      read.folder = folder.name;
      read.item = entry.name;
      read.data = &record;
      ASSERT_EQ(connection.ReadItem(read), 1) << calcsim->Output();
      // This item is read like the others, but its size is not compared with the list and it is
      // not counted.
      if (folder.name == "system" && entry.name == "summary") continue;
      // A record is a 49-byte header followed by the data, so an item listed with 12 bytes arrives
      // as 61.
      ASSERT_EQ(record.size(), 49 + entry.size);
      ++items;
    }
  }
  // Without a minimum count, folders that all came back empty would let the loops pass with
  // nothing checked.
  EXPECT_GT(items, 3);

  // The lambda is called on the spot so that the result can be const. As in List, an empty folder
  // name asks for the top level, here the containers.
  const auto containers = [&] {
    std::vector<LinkListEntry> entries;
    TransferRecord record;
    record.onEntry = [&](const LinkListEntry& e) { entries.push_back(e); };
    EXPECT_EQ(connection.ListStorage(record), 1) << calcsim->Output();
    return entries;
  }();
  int files = 0;
  for (const auto& container : containers) {
    std::vector<LinkListEntry> members;
    TransferRecord list;
    list.folder = container.name;
    list.onEntry = [&](const LinkListEntry& e) { members.push_back(e); };
    ASSERT_EQ(connection.ListStorage(list), 1) << calcsim->Output();
    for (const auto& member : members) {
      SCOPED_TRACE(container.name + "\\" + member.name);
      std::vector<std::uint8_t> record;
      TransferRecord read;
      read.folder = container.name;
      read.item = member.name;
      read.data = &record;
      ASSERT_EQ(connection.ReadStorageFile(read), 1) << calcsim->Output();
      // A storage file has a header of variable length: 8 fixed bytes, then as many more as byte 7
      // says, then the data. With 12 in byte 7 and a file of 100 bytes the record is 120 long.
      ASSERT_EQ(record.size(), 8 + record[7] + member.size);
      ++files;
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_EQ(connection.Close(), 1);
  EXPECT_TRUE(host_.record.messages.size() == 1) << "only the closing notice";
}

// Reads an item, writes it into a new folder and reads it from there, so both directions of the
// conversion have to cancel out.
TEST_F(CalcsimTest, ItemWrittenBackReadsTheSame) {
  auto calcsim = Start();
  CalculatorConnection connection;
  ASSERT_EQ(connection.Open(), 1) << calcsim->Output();
  const auto entries = List(connection, "main");
  ASSERT_FALSE(entries.empty());
  std::vector<std::uint8_t> original;
  TransferRecord read;
  read.folder = "main";
  read.item = entries.front().name;
  read.data = &original;
  ASSERT_EQ(connection.ReadItem(read), 1) << calcsim->Output();

  TransferRecord folder;
  folder.folder = "copies";
  ASSERT_EQ(connection.CreateFolder(folder), 1) << calcsim->Output();
  // The write works on a copy, so the original stays as it was read for the comparison at the end,
  // whatever happens to the buffer.
  std::vector<std::uint8_t> record = original;
  TransferRecord write;
  write.folder = "copies";
  write.item = read.item;
  write.data = &record;
  ASSERT_EQ(connection.WriteItem(write), 1) << calcsim->Output();

  std::vector<std::uint8_t> back;
  TransferRecord again;
  again.folder = "copies";
  again.item = read.item;
  again.data = &back;
  ASSERT_EQ(connection.ReadItem(again), 1) << calcsim->Output();
  // The sizes must agree first, because std::equal takes its length from back alone and would run
  // past the end of a shorter original.
  ASSERT_EQ(back.size(), original.size());
  // The first 32 bytes are the folder and item names. The folder differs by design, "main" against
  // "copies", so the comparison starts at the size field.
  EXPECT_TRUE(std::equal(back.begin() + 32, back.end(), original.begin() + 32)) << "size, type, marks and data";
}

// Each fault of the simulated calculator, aimed at the folder list (or the
// first read or write), ends the way the protocol says.
TEST_F(CalcsimTest, InjectedFaults) {
  struct Row {
    const char* name;
    std::vector<std::string> options;
    int listResult;
    int connectedAfter;
  };
  // The first two rows fix the retry limit: a packet refused four times still gets through, a
  // fifth NAK fails the list but leaves the connection open. Control 2 in place of the ACK does no
  // harm, while 4 and 0 fail the list and also end the connection.
  const Row rows[] = {
      {"four NAKs are overcome", {"--nak", "4", "--fault-at", "10"}, 1, 1},
      {"five NAKs: the PC gives up", {"--nak", "5", "--fault-at", "10"}, 0, 1},
      {"a ping in place of the ACK", {"--control", "2", "--fault-at", "10"}, 1, 1},
      {"close in place of the ACK", {"--control", "4", "--fault-at", "10"}, 0, 0},
      {"cancel in place of the ACK", {"--control", "0", "--fault-at", "10"}, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto calcsim = Start(row.options);
    CalculatorConnection connection;
    ASSERT_EQ(connection.Open(), 1) << calcsim->Output();
    // Starts at a value no row expects, so a result that was never written can't pass for a 0 or a
    // 1.
    int result = -1;
    List(connection, "", &result);
    EXPECT_EQ(result, row.listResult) << calcsim->Output();
    EXPECT_EQ(connection.IsOpen(), row.connectedAfter);
    connection.Close();
  }
}

TEST_F(CalcsimTest, FaultsOfReadsAndWrites) {
  {
    SCOPED_TRACE("header of another item");
    auto calcsim = Start({"--header-mismatch"});
    CalculatorConnection connection;
    ASSERT_EQ(connection.Open(), 1);
    const auto entries = List(connection, "main");
    ASSERT_FALSE(entries.empty());
    std::vector<std::uint8_t> record;
    TransferRecord read;
    read.folder = "main";
    read.item = entries.front().name;
    read.data = &record;
    // The header that arrives names another item than the one asked for, so the read must fail
    // rather than hand over the wrong data.
    EXPECT_EQ(connection.ReadItem(read), 0) << calcsim->Output();
  }
  {
    SCOPED_TRACE("item of a type no conversion knows");
    auto calcsim = Start({"--unconvertible-item"});
    CalculatorConnection connection;
    ASSERT_EQ(connection.Open(), 1);
    std::vector<std::uint8_t> record;
    TransferRecord read;
    read.folder = "main";
    read.item = "ODD";
    read.data = &record;
    // Drops what was reported while connecting, so the comparison below sees the messages of this
    // read alone.
    host_.record.messages.clear();
    EXPECT_EQ(connection.ReadItem(read), 0) << calcsim->Output();
    EXPECT_EQ(host_.record.messages, (std::vector<std::string>{"error:Error/Unable to convert variable"}));
  }
  {
    SCOPED_TRACE("transfer aborted on the calculator");
    auto calcsim = Start({"--status", "FFFF"});
    CalculatorConnection connection;
    ASSERT_EQ(connection.Open(), 1);
    // Builds the record by hand: 49 bytes of FF, then the item name from byte 16, the size in
    // bytes 32 to 35, the type in byte 36 and two marks after it.
    std::vector<std::uint8_t> record(49, 0xFF);
    const char name[] = "NEW";
    // The end is moved back by one to leave out the terminating zero: N, E and W are copied and
    // the rest of the field stays FF.
    std::copy(std::begin(name), std::end(name) - 1, record.begin() + 16);
    // The size is big-endian: 0, 0, 0, 4 announces the four data bytes appended below, and the two
    // must agree.
    record[32] = record[33] = record[34] = 0;
    record[35] = 4;
    record[36] = 4;  // Float: nothing to convert
    record[37] = 'U';
    record[38] = 'Q';
    record.insert(record.end(), {1, 2, 3, 4});
    TransferRecord write;
    write.folder = "main";
    write.item = "NEW";
    write.data = &record;
    host_.record.messages.clear();
    EXPECT_EQ(connection.WriteItem(write), 0) << calcsim->Output();
    EXPECT_EQ(host_.record.messages, (std::vector<std::string>{"error:Error/Transfer aborted by Tesselon"}));
  }
  {
    SCOPED_TRACE("unplugged in the middle of the data");
    auto calcsim = Start({"--unplug-after", "4000", "--fill-memory", "20000"});
    CalculatorConnection connection;
    ASSERT_EQ(connection.Open(), 1);
    const auto entries = List(connection, "bulk");
    ASSERT_FALSE(entries.empty()) << calcsim->Output();
    // Starts as success, so if no read fails the check after the loop does.
    int read = 1;
    // The plug is pulled after a number of bytes, not at a chosen item, so items are read until
    // one fails.
    for (const auto& entry : entries) {
      std::vector<std::uint8_t> record;
      TransferRecord request;
      request.folder = "bulk";
      request.item = entry.name;
      request.data = &record;
      read = connection.ReadItem(request);
      if (!read) break;
    }
    EXPECT_EQ(read, 0) << calcsim->Output();
    EXPECT_EQ(connection.IsOpen(), 0);
  }
}

TEST_F(CalcsimTest, OsVersionOfTheHandshake) {
  auto calcsim = Start({"--os-version", "0300"});
  CalculatorConnection connection;
  ASSERT_EQ(connection.Open(), 1) << calcsim->Output();
  // Opening the connection stores the handshake's data in the module state. The field has eight
  // bytes and the option sets a text of four, so four are compared.
  const auto& version = LinkState().deviceOsVersion;
  EXPECT_EQ(std::string(version.begin(), version.begin() + 4), "0300");
  connection.Close();
}

}  // namespace
}  // namespace linkproto::testing
