// Folder and item operations of the calculator endpoint: lists, reading
// and writing items, creating folders, and the rules every operation
// follows (connected check, progress scope, control 0 after an early end).
#include <gtest/gtest.h>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/tests/support/protocol_fixture.h"

namespace linkproto::testing {
namespace {

using peer::Ack;
using peer::Append;
using peer::Be32;
using peer::Cat;
using peer::Command;
using peer::Control;
using peer::NameField;
using peer::Text;

// An McsItemRecord header: names, big-endian size, type, lock mark, 'Q',
// ten 0xFF.
Bytes ItemHeader(const std::string& folder, const std::string& item, std::uint32_t size, std::uint8_t type,
                 char lock = 'U') {
  // Layout: 16 bytes for each name, 4 for the size, then type, lock and 'Q', which makes 39. The
  // final resize adds the ten 0xFF and brings the header to 49 bytes, the offset at which the
  // item's data starts in a record.
  Bytes header = NameField(folder);
  Append(header, NameField(item));
  Append(header, Be32(size));
  header.push_back(type);
  header.push_back(static_cast<std::uint8_t>(lock));
  header.push_back('Q');
  header.resize(49, 0xFF);
  return header;
}

// Test data in which neighbours differ and 256 positions pass before a value comes back: seed 3
// gives 3, 16, 29 and so on, wrapping at 256. Lost or shifted bytes therefore show in a
// comparison.
Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes data(n);
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(seed + i * 13);
  return data;
}

// The conversion the tests install: every byte inverted, so that the data
// on the wire shows that it was converted, and in which direction.
int Invert(std::uint8_t* data, std::uint32_t size, ItemOrder) {
  // Works in place and returns 1 for a successful conversion; the tests of unconvertible items
  // return 0 instead. Inverting twice restores the data, so a conversion done twice would show up
  // as unconverted bytes.
  for (std::uint32_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(~data[i]);
  return 1;
}

// Takes its argument by value, so the caller's data stays as it was and can serve as the other
// side of a comparison.
Bytes Inverted(Bytes data) {
  for (auto& b : data) b = static_cast<std::uint8_t>(~b);
  return data;
}

using OperationRulesTest = ProtocolTest;

TEST_F(OperationRulesTest, EveryOperationFailsAtOnceWhenNotConnected) {
  // A complete record with size 0 and no data. Its header and size agree, so the write cannot fail
  // because of a malformed record and the missing connection is what gets tested.
  std::vector<std::uint8_t> data = ItemHeader("main", "A", 0, 4);
  using Op = int (CalculatorConnection::*)(TransferRecord&);
  // The operations share one signature, which lets a table of member pointers cover them. A new
  // operation of the same shape should get a row here, as nothing else in this test would notice
  // its absence.
  const std::pair<const char*, Op> ops[] = {
      {"list", &CalculatorConnection::List},
      {"read item", &CalculatorConnection::ReadItem},
      {"write item", &CalculatorConnection::WriteItem},
      {"create folder", &CalculatorConnection::CreateFolder},
      {"list storage", &CalculatorConnection::ListStorage},
      {"read file", &CalculatorConnection::ReadStorageFile},
      {"write file", &CalculatorConnection::WriteStorageFile},
      {"create container", &CalculatorConnection::CreateContainer},
      {"delete folder", &CalculatorConnection::DeleteFolder},
      {"delete item", &CalculatorConnection::DeleteItem},
      {"delete container", &CalculatorConnection::DeleteContainer},
      {"delete file", &CalculatorConnection::DeleteStorageFile},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    TransferRecord record = Record("main", "A", &data);
    EXPECT_EQ(((*connection).*op)(record), 0);
  }
  // None of the operations may try to connect by itself: the driver is not even opened.
  EXPECT_EQ(driver().Opens(), 0) << "no traffic at all";
}

// The pair "system" and "summary" is answered without the calculator, for reading and for writing.
// The three bytes are no valid item record, and they come back unchanged, so neither call looks
// into them. The progress scope is still entered and left once for each call, with the result
// passed to the leave.
TEST_F(OperationRulesTest, SummaryOfSystemNeedsNoTraffic) {
  Connect();
  std::vector<std::uint8_t> data = {1, 2, 3};
  TransferRecord read = Record("system", "summary", &data);
  EXPECT_EQ(connection->ReadItem(read), 1);
  TransferRecord write = Record("system", "summary", &data);
  EXPECT_EQ(connection->WriteItem(write), 1);
  EXPECT_EQ(data, (Bytes{1, 2, 3}));
  EXPECT_EQ(host.scopes, (std::vector<std::string>{"enter", "leave:1", "enter", "leave:1"}));
}

TEST_F(OperationRulesTest, NamesLongerThanEightBytesAreRefused) {
  Connect();
  // The name has 11 bytes, so the create command is never sent, yet the operation still ends with
  // control 0 like other early ends. The false says that the calculator does not acknowledge it.
  talk.PcControl(kCtlCancel, false);
  TransferRecord record = Record("toolongname");
  EXPECT_EQ(connection->CreateFolder(record), 0);
  EXPECT_EQ(host.scopes.back(), "leave:0");
}

using ListTest = ProtocolTest;

// Builds one 32-byte entry of a list: name padded with 0xFF to 16 bytes, size in 4, type,
// attribute, then ten zeros. The first resize also cuts a longer name, so callers must stay within
// 16 bytes.
Bytes ListRecord(const Bytes& name16, std::uint32_t size, std::uint8_t type, std::uint8_t attribute) {
  Bytes record = name16;
  record.resize(16, 0xFF);
  Append(record, Be32(size));
  record.push_back(type);
  record.push_back(attribute);
  record.resize(32, 0);
  return record;
}

TEST_F(ListTest, FoldersAreReportedWithoutTheHiddenOnes) {
  Connect();
  Bytes data = ListRecord(Text("main"), 3, 0, 'U');
  Append(data, ListRecord(Text("@LOCAL1"), 0, 0, 'U'));
  // The name ends at the zero byte, so "cd" behind it is lost and "ab" is reported. In the next
  // entry 0xFF does not end the name but is left out of it, which turns x, 0xFF, y into "xy".
  Append(data, ListRecord({'a', 'b', 0, 'c', 'd'}, 1, 10, 'L'));
  Append(data, ListRecord({'x', 0xFF, 'y'}, 0x01020304, 200, 'U'));
  // Four entries of 32 bytes and a tail of 10 make 138. The announced size includes the tail, so
  // the transfer is complete and the leftover alone is dropped.
  data.resize(data.size() + 10, 0x55);  // a short tail is ignored
  talk.PcCommand(kCmdList, Bytes(16, 0xFF));
  talk.CalcCommand(kCmdListSize, Be32(static_cast<std::uint32_t>(data.size())));
  talk.CalcTransfer(data);
  std::vector<LinkListEntry> entries;
  TransferRecord record = Record();
  record.onEntry = [&](const LinkListEntry& e) { entries.push_back(e); };
  ASSERT_EQ(connection->List(record), 1);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "main");
  EXPECT_EQ(entries[0].typeText, "Folder");
  EXPECT_EQ(entries[0].size, 3u);
  EXPECT_EQ(entries[1].name, "ab");
  EXPECT_EQ(entries[1].typeText, "List");
  EXPECT_EQ(entries[1].attribute, 'L');
  EXPECT_EQ(entries[2].name, "xy");
  EXPECT_EQ(entries[2].size, 0x01020304u);
  EXPECT_EQ(entries[2].typeText, "Unknown");
  EXPECT_EQ(progress.title, "Retrieving folder list");
  // The range is whole blocks plus one: 138 / 512 + 1 = 1.
  EXPECT_EQ(progress.high, static_cast<int>(data.size() / 512 + 1));
}

// Only names the PC must store are held to the 8-byte rule: the folders a
// backup passes over ("@..." and the calculator's own "resources") are
// dropped before it, so a calculator listing them can be backed up.
TEST_F(ListTest, TheLengthRuleHoldsOnlyForNamesThePcStores) {
  struct Row {
    const char* name;
    const char* folder;  // "" for the folder list
    std::vector<const char*> listed;
    int result;
    std::vector<std::string> reported;
    const char* refusedName;  // in the error box, or nullptr
  };
  // "resources" and "NINEBYTES" both have nine bytes, so the length alone does not explain why one
  // passes. The exemption depends on the exact lower-case name and on the folder list being read;
  // the same name as an item in main is refused. In the second row "main" comes first and is still
  // not reported, so the names are checked before the first entry is handed out.
  const Row rows[] = {
      {"resources in the folder list", "", {"main", "resources", "@LOCALRES1"}, 1, {"main"}, nullptr},
      {"another long folder", "", {"main", "resources", "NINEBYTES"}, 0, {}, "\"NINEBYTES\""},
      {"a capital R is not the calculator's own", "", {"Resources"}, 0, {}, "\"Resources\""},
      {"an item named resources", "main", {"A", "resources"}, 0, {}, "\"resources\" in folder main"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row has its own host, or an error box from one row would be found in the messages of
    // the next. It is declared before the session that uses it.
    RecordingHost rowHost;
    Session s(rowHost);
    ASSERT_TRUE(s.Connect());
    Bytes data;
    for (const char* name : row.listed) Append(data, ListRecord(Text(name), 0, 0, 'U'));
    // An empty folder name asks for the folder list, which goes out as sixteen 0xFF instead of a
    // padded name.
    s.talk.PcCommand(kCmdList, *row.folder ? NameField(row.folder) : Bytes(16, 0xFF));
    s.talk.CalcCommand(kCmdListSize, Be32(static_cast<std::uint32_t>(data.size())));
    s.talk.CalcTransfer(data);
    if (row.result == 0) s.talk.PcControl(kCtlCancel, false);
    std::vector<std::string> reported;
    TransferRecord record = Record(row.folder);
    record.onEntry = [&](const LinkListEntry& e) { reported.push_back(e.name); };
    EXPECT_EQ(s.connection->List(record), row.result);
    EXPECT_EQ(reported, row.reported);
    const bool boxed = std::any_of(rowHost.messages.begin(), rowHost.messages.end(), [&](const std::string& m) {
      // The null test must come first: rows without a refused name hold nullptr, which find must
      // not be given.
      return row.refusedName && m.find(row.refusedName) != std::string::npos && m.find("at most 8 bytes") != std::string::npos;
    });
    EXPECT_EQ(boxed, row.refusedName != nullptr) << ::testing::PrintToString(rowHost.messages);
    EXPECT_EQ(s.script.Problems(), "");
  }
}

TEST_F(ListTest, ItemsOfAFolderWithoutADialog) {
  Connect();
  talk.PcCommand(kCmdList, NameField("main"));
  const Bytes data = ListRecord(Text("A"), 12, 4, 'U');
  talk.CalcCommand(kCmdListSize, Be32(32));
  talk.CalcTransfer(data);
  std::vector<std::string> names;
  // No dialog is set on this record, so the list has to work without progress output.
  TransferRecord record;
  record.folder = "main";
  record.onEntry = [&](const LinkListEntry& e) { names.push_back(e.name + "/" + e.typeText); };
  ASSERT_EQ(connection->List(record), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"A/Float"}));
}

TEST_F(ListTest, BadAnswersEndTheListWithNothingReported) {
  struct Row {
    const char* name;
    std::function<void(Conversation&)> calculator;
  };
  // The first three rows fail on the answer to the request, before data flows; the last two fail
  // in the transfer. After each of them the PC sends control 0 and returns 0.
  const Row rows[] = {
      {"status instead of the size", [](Conversation& t) { t.CalcStatus(0, 0); }},
      {"size command without its size", [](Conversation& t) { t.CalcCommand(kCmdListSize, {0, 0}); }},
      {"size beyond any folder",
       [](Conversation& t) { t.CalcCommand(kCmdListSize, Be32(kMaxListBytes + 1)); }},
      {"fewer bytes than announced",
       [](Conversation& t) {
         // Announces two entries and delivers one, correctly closed. The shortfall shows only at
         // the end of the transfer, and the one complete entry must not have been reported by
         // then.
         t.CalcCommand(kCmdListSize, Be32(64));
         t.CalcTransfer(ListRecord(Text("main"), 0, 0, 'U'));
       }},
      {"more bytes than announced",
       [](Conversation& t) {
         t.CalcCommand(kCmdListSize, Be32(32));
         t.CalcCommand(0);
         // 64 bytes against 32 announced. The script holds no command 1, because the PC has to
         // stop at this block.
         t.CalcBlock(Bytes(64, 0x41));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Session s(host);
    ASSERT_TRUE(s.Connect());
    s.talk.PcCommand(kCmdList, Bytes(16, 0xFF));
    row.calculator(s.talk);
    s.talk.PcControl(kCtlCancel, false);
    int reported = 0;
    TransferRecord record = Record();
    record.onEntry = [&](const LinkListEntry&) { ++reported; };
    EXPECT_EQ(s.connection->List(record), 0);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(s.script.Problems(), "");
  }
}

using ReadItemTest = ProtocolTest;

// The full read: request with both names, status from the calculator, status from the PC, header,
// status again, then the data. Each side waits for the other, so the scripted order matters. The
// record handed back is the header as received, followed by the converted data.
TEST_F(ReadItemTest, ItemArrivesAsARecordInPcOrder) {
  Connect();
  host.convert = Invert;
  const Bytes wire = Pattern(700, 3);
  const Bytes header = ItemHeader("main", "LIST1", 700, 10, 'L');
  talk.PcCommand(kCmdReadItem, Cat(NameField("main"), NameField("LIST1")), Text("46"));
  talk.CalcStatus(0, 0);
  talk.PcStatus(0);
  talk.CalcCommand(kCmdItemHeader, header);
  talk.PcStatus(0);
  talk.CalcTransfer(wire);
  // The old byte must be gone afterwards. ReadItem replaces the contents of the vector, unlike
  // LinkReceiveData, which appends.
  std::vector<std::uint8_t> out = {0xAA};
  TransferRecord record = Record("main", "LIST1", &out);
  ASSERT_EQ(connection->ReadItem(record), 1);
  Bytes expected = header;
  Append(expected, Inverted(wire));
  EXPECT_EQ(out, expected);
  ASSERT_EQ(host.conversions.size(), 1u);
  EXPECT_EQ(host.conversions[0].type, 10);
  // The conversion is given the 700 data bytes without the 49 of the header; its type, 10, is the
  // one in the received header.
  EXPECT_EQ(host.conversions[0].size, 700u);
  EXPECT_EQ(host.conversions[0].order, ItemOrder::kToPc);
  EXPECT_EQ(progress.title, "Copying Variable");
  EXPECT_EQ(progress.text, "Copying variable main\\LIST1");
  // 700 / 512 + 1 = 2, and the data arrives in two blocks of 512 and 188, so the bar ends exactly
  // full.
  EXPECT_EQ(progress.high, 2);
  EXPECT_EQ(progress.steps, 2);
  EXPECT_EQ(host.scopes, (std::vector<std::string>{"enter", "leave:1"}));
}

TEST_F(ReadItemTest, BadAnswersEndTheReadWithControlZero) {
  struct Row {
    const char* name;
    std::function<void(Conversation&)> calculator;  // after the PC's request
    std::vector<std::string> messages;
  };
  const Bytes goodHeader = ItemHeader("main", "A", 20, 4);
  const Row rows[] = {
      {"the calculator says no at once", [](Conversation& t) { t.CalcStatus(1, 0); }, {}},
      {"another command instead of the header",
       [](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         t.CalcStatus(0, 0);
       },
       {}},
      {"header of another item",
       [](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         t.CalcCommand(kCmdItemHeader, ItemHeader("main", "B", 20, 4));
         // A header that is complete but unacceptable, here for its name and further down for its
         // size, is answered with status 0xFFFF before control 0. A header too short to be read
         // gets no status at all.
         t.PcStatus(0xFFFF);
       },
       {}},
      {"header too short",
       [](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         t.CalcCommand(kCmdItemHeader, Bytes(30, 0x41));
       },
       {}},
      {"size beyond the memory store",
       [](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         // One byte over the limit. The size is refused on the strength of the header, before a
         // data byte is accepted.
         t.CalcCommand(kCmdItemHeader, ItemHeader("main", "A", kMaxItemBytes + 1, 4));
         t.PcStatus(0xFFFF);
       },
       {}},
      {"fewer data bytes than the header says",
       [&](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         t.CalcCommand(kCmdItemHeader, goodHeader);
         t.PcStatus(0);
         // 12 of 20 bytes in a transfer that ends properly, so the total must be compared with the
         // header at the end. The next row sends 21 of 20, which already fails at the block and so
         // has no command 1.
         t.CalcTransfer(Bytes(12, 1));
       },
       {}},
      {"more data bytes than the header says",
       [&](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         t.CalcCommand(kCmdItemHeader, goodHeader);
         t.PcStatus(0);
         t.CalcCommand(0);
         t.CalcBlock(Bytes(21, 1));
       },
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Session s(host);
    ASSERT_TRUE(s.Connect());
    s.talk.PcCommand(kCmdReadItem, Cat(NameField("main"), NameField("A")), Text("46"));
    row.calculator(s.talk);
    s.talk.PcControl(kCtlCancel, false);
    std::vector<std::uint8_t> out;
    TransferRecord record = Record("main", "A", &out);
    EXPECT_EQ(s.connection->ReadItem(record), 0);
    // The host is shared by the rows, so this also covers the rows before. An incomplete item must
    // not reach the conversion, which trusts the size it is given.
    EXPECT_TRUE(host.conversions.empty()) << "nothing is converted";
    EXPECT_EQ(s.script.Problems(), "");
  }
}

TEST_F(ReadItemTest, UnconvertibleItemIsReported) {
  Connect();
  // The conversion runs on the complete data, so the whole transfer is scripted before control 0.
  // An item that cannot be converted costs the full transfer and is then reported as a failure.
  host.convert = [](std::uint8_t*, std::uint32_t, ItemOrder) { return 0; };
  talk.PcCommand(kCmdReadItem, Cat(NameField("main"), NameField("X")), Text("46"));
  talk.CalcStatus(0, 0);
  talk.PcStatus(0);
  talk.CalcCommand(kCmdItemHeader, ItemHeader("main", "X", 4, 99));
  talk.PcStatus(0);
  talk.CalcTransfer({1, 2, 3, 4});
  talk.PcControl(kCtlCancel, false);
  std::vector<std::uint8_t> out;
  TransferRecord record = Record("main", "X", &out);
  EXPECT_EQ(connection->ReadItem(record), 0);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"error:Error/Unable to convert variable"}));
}

using WriteItemTest = ProtocolTest;

TEST_F(WriteItemTest, ItemGoesOutWithTheRequestedFolderInCalculatorOrder) {
  Connect();
  host.convert = Invert;
  const Bytes data = Pattern(600, 7);
  // The record says "other" while the request says "main". The header on the wire must carry the
  // folder of the request, with size, type and lock mark kept from the record.
  std::vector<std::uint8_t> record = ItemHeader("other", "PRG", 600, 71, 'L');
  Append(record, data);
  talk.PcCommand(kCmdItemHeader, ItemHeader("main", "PRG", 600, 71, 'L'));
  talk.CalcStatus(0, 0);
  talk.PcTransfer(Inverted(data));
  TransferRecord request = Record("main", "PRG", &record);
  ASSERT_EQ(connection->WriteItem(request), 1);
  // WriteItem uses the caller's vector as its work space: 649 bytes go in and 600 converted bytes
  // remain. A caller that needs the record again has to keep a copy.
  EXPECT_EQ(record, Inverted(data)) << "the header is removed and the data converted in place";
  ASSERT_EQ(host.conversions.size(), 1u);
  EXPECT_EQ(host.conversions[0].order, ItemOrder::kToCalculator);
  EXPECT_EQ(host.conversions[0].type, 71);
  EXPECT_EQ(progress.text, "Copying variable main\\PRG");
  EXPECT_EQ(progress.high, 2);
  EXPECT_EQ(progress.steps, 2);
  EXPECT_TRUE(host.messages.empty());
}

// How the write ends for each answer of the calculator (after the header
// went out) and each answer of the user to the overwrite question.
TEST_F(WriteItemTest, AnswersToTheHeader) {
  // userAnswer is what the host returns to the overwrite question: 1 overwrite, 2 overwrite all, 3
  // skip, 4 skip all, 5 cancel, and 0 when no question could be asked. asked lists the flags the
  // question was put with, so an empty list means that the user was not troubled. A skipped item
  // counts as success, result 1; cancel gives 0.
  struct Row {
    const char* name;
    std::function<void(Conversation&)> calculator;  // from the calculator's answer on
    int userAnswer;
    int result;
    std::vector<int> asked;
    std::vector<std::string> messages;
    int connected;
  };
  const Bytes data = {1, 2, 3};
  // The first status byte decides the path: 0 goes on, 1 and 2 lead to the question, 0xFF with
  // 0xFF is an abort. With a first byte of 0, a second byte other than 0 is a memory error, and
  // that number is passed to the host.
  const Row rows[] = {
      {"go on", [&](Conversation& t) { t.CalcStatus(0, 0), t.PcTransfer(data); }, 0, 1, {}, {}, 1},
      {"exists, overwrite", [&](Conversation& t) { t.CalcStatus(1, 0), t.PcTransfer(data); }, 1, 1, {1}, {}, 1},
      {"exists, overwrite all", [&](Conversation& t) { t.CalcStatus(1, 0), t.PcTransfer(data); }, 2, 1, {1}, {}, 1},
      {"exists, no question could be asked", [&](Conversation& t) { t.CalcStatus(1, 0), t.PcTransfer(data); }, 0, 1,
       {1}, {}, 1},
      {"exists, skip: control 0, no data",
       [](Conversation& t) { t.CalcStatus(1, 0), t.PcControl(kCtlCancel, false); }, 3, 1, {1}, {}, 1},
      {"exists, skip all", [](Conversation& t) { t.CalcStatus(1, 0), t.PcControl(kCtlCancel, false); }, 4, 1, {1}, {}, 1},
      {"exists, cancel", [](Conversation& t) { t.CalcStatus(1, 0), t.PcControl(kCtlCancel, false); }, 5, 0, {1}, {}, 1},
      // The calculator cannot overwrite a locked item: the PC refuses the
      // item, ends with control 0 and reports that it was not written.
      {"locked, overwrite: refused and reported",
       [](Conversation& t) {
         t.CalcStatus(2, 0);
         // The user did agree to overwrite, yet no data may follow for a locked item. The refusal
         // is acknowledged by the calculator, the closing control 0 is not. The result is still 1,
         // so the "skipped" message is the sole sign that the item is missing.
         t.PcControl(kCtlRefuse, true);
         t.PcControl(kCtlCancel, false);
       },
       1, 1, {2}, {"skipped:main\\A"}, 1},
      {"transfer aborted on the calculator",
       [](Conversation& t) { t.CalcStatus(0xFF, 0xFF), t.PcControl(kCtlCancel, false); }, 0, 0, {},
       {"error:Error/Transfer aborted by Tesselon"}, 1},
      {"memory full: control 0 once, the driver closes",
       [](Conversation& t) { t.CalcStatus(0, 1), t.PcControl(kCtlCancel, false); }, 0, 0, {}, {"memory:1"}, 1},
      {"another command", [](Conversation& t) { t.CalcCommand(kCmdListSize, Be32(1)), t.PcControl(kCtlCancel, false); },
       0, 0, {}, {}, 1},
      {"status without its bytes", [](Conversation& t) { t.CalcCommand(kCmdStatus, {}), t.PcControl(kCtlCancel, false); },
       0, 0, {}, {}, 1},
      {"silence", [](Conversation& t) { t.PcControl(kCtlCancel, false); }, 0, 0, {}, {}, 1},
      {"a ping in place of the status: the item is passed over and reported",
       [](Conversation& t) {
         t.script().Reply(Control(t.calc, kCtlPing));
         t.script().Expect(Ack(t.calc), "ACK of the ping");
         // Packets put into the script directly are not counted by the conversation, so its
         // sequence number is moved on by hand.
         ++t.calc;
       },
       0, 1, {}, {"skipped:main\\A"}, 1},
      // The calculator ended the connection: the write is a failure, not a
      // success that passed the item over.
      {"terminate in place of the status",
       [](Conversation& t) {
         t.script().Reply(Control(t.calc, kCtlTerminate));
         t.script().Expect(Ack(t.calc), "ACK of the terminate");
         // No control 0 is scripted after the terminate: the PC acknowledges it and the connection
         // is over. That is what sets this row apart from the ping above, with result 0 and
         // Connected() 0.
         ++t.calc;
       },
       0, 0, {}, {}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingHost rowHost;
    rowHost.overwriteAnswer = row.userAnswer;
    Session s(rowHost);
    ASSERT_TRUE(s.Connect());
    s.talk.PcCommand(kCmdItemHeader, ItemHeader("main", "A", 3, 4));
    row.calculator(s.talk);
    // Built anew for each row, because a write strips the header from the vector and converts the
    // rest in place.
    std::vector<std::uint8_t> record = ItemHeader("main", "A", 3, 4);
    Append(record, data);
    TransferRecord request = Record("main", "A", &record);
    EXPECT_EQ(s.connection->WriteItem(request), row.result);
    EXPECT_EQ(rowHost.askedFlags, row.asked);
    EXPECT_EQ(rowHost.messages, row.messages);
    EXPECT_EQ(s.connection->Connected(), row.connected);
    EXPECT_EQ(s.script.Problems(), "");
  }
}

// The table above looks at Connected(), which still reads 1 after a memory error. This test looks
// at the driver, which is closed once control 0 has gone out. The 2 in the message is the second
// status byte.
TEST_F(WriteItemTest, MemoryErrorClosesTheDriver) {
  Connect();
  talk.PcCommand(kCmdItemHeader, ItemHeader("main", "A", 1, 4));
  talk.CalcStatus(0, 2);
  talk.PcControl(kCtlCancel, false);
  std::vector<std::uint8_t> record = ItemHeader("main", "A", 1, 4);
  record.push_back(7);
  TransferRecord request = Record("main", "A", &record);
  EXPECT_EQ(connection->WriteItem(request), 0);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"memory:2"}));
  EXPECT_EQ(driver().IsOpen(), 0);
}

TEST_F(WriteItemTest, RecordsThatDoNotHoldTheirDataAreRefusedUnsent) {
  struct Row {
    const char* name;
    Bytes record;
  };
  Bytes sizeTooLarge = ItemHeader("main", "A", 10, 4);
  // 49 + 9 bytes for a size of 10, and below 49 + 2 for a size of 1. The size in the header must
  // match the rest of the record exactly; one byte either way is refused.
  sizeTooLarge.resize(49 + 9, 0);
  Bytes sizeTooSmall = ItemHeader("main", "A", 1, 4);
  sizeTooSmall.resize(49 + 2, 0);
  const Row rows[] = {{"no header", Bytes(20, 0)}, {"size larger than the data", sizeTooLarge},
                      {"size smaller than the data", sizeTooSmall}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Session s(host);
    ASSERT_TRUE(s.Connect());
    // No item header is scripted before this control 0, so the record has to be checked before the
    // calculator hears of the item.
    s.talk.PcControl(kCtlCancel, false);
    std::vector<std::uint8_t> record = row.record;
    TransferRecord request = Record("main", "A", &record);
    EXPECT_EQ(s.connection->WriteItem(request), 0);
    EXPECT_EQ(s.script.Problems(), "");
  }
}

// The conversion comes after the calculator has accepted the header and before command 0. A
// failure there leaves the calculator waiting for data, and control 0 tells it that none will
// come.
TEST_F(WriteItemTest, UnconvertibleItemIsReportedAndNotSent) {
  Connect();
  host.convert = [](std::uint8_t*, std::uint32_t, ItemOrder) { return 0; };
  talk.PcCommand(kCmdItemHeader, ItemHeader("main", "E", 2, 18));
  talk.CalcStatus(0, 0);
  talk.PcControl(kCtlCancel, false);
  std::vector<std::uint8_t> record = ItemHeader("main", "E", 2, 18);
  Append(record, {5, 6});
  TransferRecord request = Record("main", "E", &record);
  EXPECT_EQ(connection->WriteItem(request), 0);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"error:Error/Unable to convert variable"}));
}

TEST_F(WriteItemTest, CancelDuringTheDataEndsWithControlZero) {
  struct Cancelling final : LinkProgress {
    void SetTitle(const std::string&) override {}
    void SetText(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    // Sets the cancel flag at the first step, so the cancel falls after the first block of 512 and
    // before the remaining 488 bytes.
    void StepIt() override { ExchangeCancelFlag = 1; }
  } cancelling;
  Connect();
  talk.PcCommand(kCmdItemHeader, ItemHeader("main", "A", 1000, 4));
  talk.CalcStatus(0, 0);
  talk.PcCommand(0);
  talk.PcBlock(Bytes(512, 0x30));
  // Neither a second block nor command 1 may go out. Command 1 would mark the transfer as complete
  // with half of the item missing; control 0 takes its place.
  talk.PcControl(kCtlCancel, false);
  std::vector<std::uint8_t> record = ItemHeader("main", "A", 1000, 4);
  record.resize(49 + 1000, 0x30);
  // Filled in by hand so that the cancelling dialog takes the place of the recording one.
  TransferRecord request;
  request.dialog = &cancelling;
  request.folder = "main";
  request.item = "A";
  request.data = &record;
  EXPECT_EQ(connection->WriteItem(request), 0);
}

using CreateFolderTest = ProtocolTest;

TEST_F(CreateFolderTest, FolderIsCreatedOrTheMemoryErrorShown) {
  Connect();
  talk.PcCommand(kCmdCreateFolder, NameField("docs"));
  talk.CalcStatus(0, 0);
  TransferRecord record = Record("docs");
  ASSERT_EQ(connection->CreateFolder(record), 1);
  EXPECT_EQ(progress.title, "Creating Folder");
  EXPECT_EQ(progress.text, "Creating folder docs");
  EXPECT_EQ(progress.high, 1);
  EXPECT_EQ(progress.steps, 1);

  // The second folder goes over the same connection, which shows that a successful create leaves
  // it usable. The memory error then takes the same path as in WriteItem: control 0, the host's
  // message with the second status byte, and a closed driver.
  talk.PcCommand(kCmdCreateFolder, NameField("more"));
  talk.CalcStatus(0, 4);
  talk.PcControl(kCtlCancel, false);
  TransferRecord full = Record("more");
  EXPECT_EQ(connection->CreateFolder(full), 0);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"memory:4"}));
  EXPECT_EQ(driver().IsOpen(), 0);
}

}  // namespace
}  // namespace linkproto::testing
