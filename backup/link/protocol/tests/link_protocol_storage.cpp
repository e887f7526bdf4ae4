// Storage operations of the calculator endpoint: container and file lists,
// reading and writing storage files, creating containers.
#include <gtest/gtest.h>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/tests/support/protocol_fixture.h"

namespace linkproto::testing {
namespace {

using peer::Append;
using peer::Be32;
using peer::Cat;
using peer::Text;

// A storage record: size, kind, 'N', 'F' or 'N', name length, name, data.
Bytes StorageRecord(const std::string& name, const Bytes& data, char kind = 'b') {
  // The size counts only the data. These first eight bytes are the fixed header, so "main.WLR\doc"
  // (12 characters) gives a header with name of 8 + 12 = 20 bytes; the tests below cut the record
  // there, because the header travels in a command and the data in blocks.
  Bytes record = Be32(static_cast<std::uint32_t>(data.size()));
  record.push_back(static_cast<std::uint8_t>(kind));
  record.push_back('N');
  record.push_back(kind == 'D' ? 'N' : 'F');
  record.push_back(static_cast<std::uint8_t>(name.size()));
  Append(record, Text(name));
  Append(record, data);
  return record;
}

// One length byte and then the text, with no terminator, so a text can be at most 255 bytes long.
Bytes Counted(const std::string& text) { return Cat({static_cast<std::uint8_t>(text.size())}, Text(text)); }

// One entry of a file list: counted name, four size bytes with the high byte first, and the kind.
// The order differs from StorageRecord, where size and kind come before the name.
Bytes ListedFile(const std::string& name, std::uint32_t size, char kind) {
  Bytes out = Counted(name);
  Append(out, Be32(size));
  out.push_back(static_cast<std::uint8_t>(kind));
  return out;
}

using ListStorageTest = ProtocolTest;

// An entry loses the container and backslash in front of its name, so "main.WLR\doc1" is reported
// as "doc1". A name without a backslash stays whole, and an entry with an empty name is still
// reported.
TEST_F(ListStorageTest, FilesAreReportedByTheirNameInTheContainer) {
  Connect();
  Bytes data = ListedFile("main.WLR\\doc1", 1234, 'b');
  Append(data, ListedFile("main.WLR", 0, 'D'));
  Append(data, ListedFile("", 5, 'b'));
  talk.PcCommand(kCmdListStorage, Counted("main.WLR"));
  // The byte total is announced before the list itself: 19 + 14 + 6 = 39 for these three entries.
  talk.CalcCommand(kCmdStorageListSize, Be32(static_cast<std::uint32_t>(data.size())));
  talk.CalcTransfer(data);
  std::vector<LinkListEntry> entries;
  TransferRecord record = Record("main.WLR");
  record.onEntry = [&](const LinkListEntry& e) { entries.push_back(e); };
  ASSERT_EQ(connection->ListStorage(record), 1);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "doc1");
  EXPECT_EQ(entries[0].size, 1234u);
  EXPECT_EQ(entries[0].typeText, "b");
  EXPECT_EQ(entries[0].attribute, 0);
  EXPECT_EQ(entries[1].name, "main.WLR");
  EXPECT_EQ(entries[1].typeText, "D");
  EXPECT_EQ(entries[2].name, "");
  EXPECT_EQ(progress.title, "Retrieving file list");
}

// An empty container name is sent as a single zero count byte and changes the progress title from
// files to folders. A list of size 0 still has its start and end commands, with no block between
// them, and counts as success.
TEST_F(ListStorageTest, ContainersWithAnEmptyName) {
  Connect();
  talk.PcCommand(kCmdListStorage, {0});
  talk.CalcCommand(kCmdStorageListSize, Be32(0));
  talk.CalcTransfer({});
  TransferRecord record = Record();
  int reported = 0;
  record.onEntry = [&](const LinkListEntry&) { ++reported; };
  ASSERT_EQ(connection->ListStorage(record), 1);
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(progress.title, "Retrieving folder list");
}

// Both lists start with a sound entry, yet it must not be reported: the whole list has to parse
// before the first onEntry call, so a caller never sees half a list.
TEST_F(ListStorageTest, DamagedRecordsReportNothing) {
  struct Row {
    const char* name;
    Bytes data;
  };
  Bytes nameRunsPastTheEnd = ListedFile("a", 1, 'b');
  // The count promises 40 name bytes but only two follow.
  Append(nameRunsPastTheEnd, {40, 'x', 'y'});
  Bytes sizeCutShort = ListedFile("a", 1, 'b');
  // The name "q" is complete, but just two of the four size bytes are there.
  Append(sizeCutShort, {1, 'q', 0, 0});
  const Row rows[] = {{"name runs past the end", nameRunsPastTheEnd}, {"size cut short", sizeCutShort}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Session s(host);
    ASSERT_TRUE(s.Connect());
    s.talk.PcCommand(kCmdListStorage, {0});
    s.talk.CalcCommand(kCmdStorageListSize, Be32(static_cast<std::uint32_t>(row.data.size())));
    s.talk.CalcTransfer(row.data);
    // The damage shows only after the full transfer was acknowledged, so the PC's cancel comes
    // last. It is scripted without an acknowledgement.
    s.talk.PcControl(kCtlCancel, false);
    int reported = 0;
    TransferRecord record = Record();
    record.onEntry = [&](const LinkListEntry&) { ++reported; };
    EXPECT_EQ(s.connection->ListStorage(record), 0);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(s.script.Problems(), "");
  }
}

using ReadFileTest = ProtocolTest;

// The caller gets header, name and data joined again as one record, although they arrive
// separately. Progress counts blocks of unescaped data: 1500 bytes make 512 + 512 + 476, hence 3
// steps.
TEST_F(ReadFileTest, FileArrivesAsAStorageRecord) {
  Connect();
  const Bytes data(1500, 0x5C);  // every byte escaped on the wire
  const Bytes record = StorageRecord("main.WLR\\doc", data);
  talk.PcCommand(kCmdReadStorageFile, Counted("main.WLR\\doc"));
  talk.CalcStatus(0, 0);
  talk.PcStatus(0);
  talk.CalcCommand(kCmdStorageHeader, Bytes(record.begin(), record.begin() + 8 + 12));
  // This second status accepts the header; the data transfer starts only after it.
  talk.PcStatus(0);
  talk.CalcTransfer(data);
  std::vector<std::uint8_t> out;
  TransferRecord request = Record("main.WLR", "doc", &out);
  ASSERT_EQ(connection->ReadStorageFile(request), 1);
  EXPECT_EQ(out, record);
  EXPECT_EQ(progress.title, "Copying File");
  EXPECT_EQ(progress.text, "Copying file main.WLR\\doc");
  EXPECT_EQ(progress.high, 3);
  EXPECT_EQ(progress.steps, 3);
}

TEST_F(ReadFileTest, BadAnswersEndTheReadWithControlZero) {
  struct Row {
    const char* name;
    std::function<void(Conversation&)> calculator;
  };
  // Announces 4 data bytes and a 9-byte name. "main\docX" fills those 9 bytes but is not the
  // requested path, while "main" leaves the name 5 bytes short.
  const Bytes header = Bytes{0, 0, 0, 4, 'b', 'N', 'F', 9};
  const Row rows[] = {
      {"the calculator says no", [](Conversation& t) { t.CalcStatus(1, 0); }},
      {"header of another file",
       [&](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         t.CalcCommand(kCmdStorageHeader, Cat(header, Text("main\\docX")));
         t.PcStatus(0xFFFF);
       }},
      {"name longer than the command",
       [&](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         t.CalcCommand(kCmdStorageHeader, Cat(header, Text("main")));
       }},
      {"size beyond the storage memory",
       [&](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         // The name matches here, so the size alone causes the refusal, before any data is
         // transferred.
         t.CalcCommand(kCmdStorageHeader, Cat(Cat(Be32(kMaxStorageBytes + 1), {'b', 'N', 'F', 8}), Text("main\\doc")));
         t.PcStatus(0xFFFF);
       }},
      {"fewer bytes than announced",
       [&](Conversation& t) {
         t.CalcStatus(0, 0);
         t.PcStatus(0);
         t.CalcCommand(kCmdStorageHeader, Cat(Cat(Be32(4), {'b', 'N', 'F', 8}), Text("main\\doc")));
         t.PcStatus(0);
         // The header was fine and got status 0; the shortage, 2 bytes instead of 4, can be
         // noticed only once the transfer has ended.
         t.CalcTransfer({1, 2});
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Session s(host);
    ASSERT_TRUE(s.Connect());
    s.talk.PcCommand(kCmdReadStorageFile, Counted("main\\doc"));
    row.calculator(s.talk);
    s.talk.PcControl(kCtlCancel, false);
    std::vector<std::uint8_t> out;
    TransferRecord request = Record("main", "doc", &out);
    EXPECT_EQ(s.connection->ReadStorageFile(request), 0);
    EXPECT_EQ(s.script.Problems(), "");
  }
}

using WriteFileTest = ProtocolTest;

// The path sent comes from the request's container and file, not from the name stored in the
// record. The call also changes the caller's buffer, which holds only the data afterwards.
TEST_F(WriteFileTest, FileGoesOutUnderItsPathUnchanged) {
  Connect();
  const Bytes data = {0x00, 0x5C, 0x41, 0xFF};
  std::vector<std::uint8_t> record = StorageRecord("old name", data);
  const Bytes sent = StorageRecord("main.WLR\\doc", data);
  talk.PcCommand(kCmdStorageHeader, Bytes(sent.begin(), sent.begin() + 8 + 12));
  talk.CalcStatus(0, 0);
  talk.PcTransfer(data);
  TransferRecord request = Record("main.WLR", "doc", &record);
  ASSERT_EQ(connection->WriteStorageFile(request), 1);
  EXPECT_EQ(record, data) << "header and name are taken off the record";
  EXPECT_EQ(progress.text, "Copying file main.WLR\\doc");
  EXPECT_TRUE(host.conversions.empty()) << "storage data is never converted";
}

// The calculator's answer and the user's choice together decide the outcome. Skipping (3) and
// cancelling (5) look the same on the wire, a cancel control, but skipping returns 1 and
// cancelling 0.
TEST_F(WriteFileTest, AnswersToTheHeader) {
  struct Row {
    const char* name;
    std::function<void(Conversation&)> calculator;
    int userAnswer;
    int result;
    std::vector<std::string> messages;
  };
  const Bytes data = {7, 8, 9};
  const Row rows[] = {
      {"exists, overwrite", [&](Conversation& t) { t.CalcStatus(1, 0), t.PcTransfer(data); }, 1, 1, {}},
      // Unlike an item, a file in use is not refused: the calculator decides.
      {"in use, overwrite", [&](Conversation& t) { t.CalcStatus(4, 0), t.PcTransfer(data); }, 1, 1, {}},
      {"exists, skip", [](Conversation& t) { t.CalcStatus(1, 0), t.PcControl(kCtlCancel, false); }, 3, 1, {}},
      {"exists, cancel", [](Conversation& t) { t.CalcStatus(1, 0), t.PcControl(kCtlCancel, false); }, 5, 0, {}},
      {"another command is consent", [&](Conversation& t) { t.CalcCommand(kCmdListSize, {}), t.PcTransfer(data); }, 0,
       1, {}},
      {"aborted", [](Conversation& t) { t.CalcStatus(0xFF, 0xFF), t.PcControl(kCtlCancel, false); }, 0, 0,
       {"error:Error/Transfer aborted by Tesselon"}},
      {"storage full", [](Conversation& t) { t.CalcStatus(0, 1), t.PcControl(kCtlCancel, false); }, 0, 0, {"memory:1"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A host for each row keeps the messages of one row out of the comparison for the next.
    RecordingHost rowHost;
    rowHost.overwriteAnswer = row.userAnswer;
    Session s(rowHost);
    ASSERT_TRUE(s.Connect());
    const Bytes full = StorageRecord("c\\f", data);
    s.talk.PcCommand(kCmdStorageHeader, Bytes(full.begin(), full.begin() + 8 + 3));
    row.calculator(s.talk);
    std::vector<std::uint8_t> record = StorageRecord("x", data);
    TransferRecord request = Record("c", "f", &record);
    EXPECT_EQ(s.connection->WriteStorageFile(request), row.result);
    EXPECT_EQ(rowHost.messages, row.messages);
    EXPECT_EQ(s.script.Problems(), "");
  }
}

// The header command carries the complete 15-byte record, so the start and end commands of a
// transfer are left out too. The header still counts as one progress step.
TEST_F(WriteFileTest, EmptyFileNeedsNoTransfer) {
  Connect();
  talk.PcCommand(kCmdStorageHeader, StorageRecord("c\\empty", {}));
  talk.CalcStatus(0, 0);
  std::vector<std::uint8_t> record = StorageRecord("c\\empty", {});
  TransferRecord request = Record("c", "empty", &record);
  ASSERT_EQ(connection->WriteStorageFile(request), 1);
  EXPECT_EQ(progress.steps, 1);
}

// The record is checked before the header command goes out, so the cancel control is the only
// thing the calculator sees.
TEST_F(WriteFileTest, RecordsThatDoNotHoldTheirDataAreRefusedUnsent) {
  struct Row {
    const char* name;
    Bytes record;
  };
  Bytes sizeTooLarge = StorageRecord("c\\f", {1, 2});
  // Index 3 is the low byte of the size, which now claims 9 bytes where 2 are present.
  sizeTooLarge[3] = 9;
  const Row rows[] = {{"no header", {0, 0, 0}},
                      {"name past the end", {0, 0, 0, 0, 'b', 'N', 'F', 20, 'a'}},
                      {"size larger than the data", sizeTooLarge}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Session s(host);
    ASSERT_TRUE(s.Connect());
    s.talk.PcControl(kCtlCancel, false);
    std::vector<std::uint8_t> record = row.record;
    TransferRecord request = Record("c", "f", &record);
    EXPECT_EQ(s.connection->WriteStorageFile(request), 0);
    EXPECT_EQ(s.script.Problems(), "");
  }
}

using CreateContainerTest = ProtocolTest;

// Creating a container uses the same command as writing a file. With size 0 and kind 'D' the
// 16-byte record fits in it whole, and no transfer follows the calculator's status.
TEST_F(CreateContainerTest, ContainerIsAnEmptyRecordOfKindD) {
  Connect();
  talk.PcCommand(kCmdStorageHeader, StorageRecord("main.WLR", {}, 'D'));
  talk.CalcStatus(0, 0);
  TransferRecord record = Record("main.WLR");
  ASSERT_EQ(connection->CreateContainer(record), 1);
  EXPECT_EQ(progress.title, "Creating Folder");
  EXPECT_EQ(progress.text, "Creating folder main.WLR");
  EXPECT_EQ(progress.steps, 1);
}

}  // namespace
}  // namespace linkproto::testing
