// The calculator's data-exchange side in whole conversations with a
// scripted PC over a socket pair: the handshake, a backup of everything it
// holds, a restore, and the PC's mistakes that it must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim/calc_records.h"
#include "sim/contents_file.h"
#include "sim/tests/exchange_rig.h"

using namespace scripted;
using calcsim::CalcContents;

namespace {

// Takes n bytes from offset at. The caller must know that at + n lies within bytes, since nothing
// is checked here.
std::string Text(const Bytes& bytes, std::size_t at, std::size_t n) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Reads a name out of a fixed-width field, stopping at the first 0xFF or 0. A name that fills all
// 16 bytes has no end mark, so the end of the field ends it too.
std::string NameOf(const Bytes& field16) {
  std::string name;
  for (std::uint8_t b : field16) {
    if (b == 0xFF || b == 0) break;
    name.push_back(static_cast<char>(b));
  }
  return name;
}

// A directory of its own for a test that lets the calculator write files. It is removed with
// everything in it when the object goes out of scope, also when an ASSERT leaves the test early.
struct TempDir {
  TempDir() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/calcsim-exchange-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return (path / name).string(); }
  std::filesystem::path path;
};

TEST(ExchangeConversation, HandshakeSendsTheDeviceInformation) {
  ExchangeRig rig;
  ExchangePc& pc = rig.Connect();
  const auto info = pc.Handshake();
  ASSERT_TRUE(info) << rig.Log();
  // The answer is put together as 15 characters, one raw byte and 8 more characters, 24 bytes in
  // all. The raw zero is appended by itself because a text literal would end there.
  Bytes expected = Ascii("01000000CALCSIM");
  expected.push_back(0x00);  // the hardware byte
  const Bytes version = Ascii("01000000");
  expected.insert(expected.end(), version.begin(), version.end());
  EXPECT_EQ(HexDump(*info), HexDump(expected));
  EXPECT_TRUE(rig.WaitLine("run 1: connected")) << rig.Log();

  // A ping is acknowledged with the calculator's receive counter.
  pc.Send(pc.Control(2));
  const auto ack = pc.Read();
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->type, 6);
  // The ping was sent with plain Send and pc.tx has not moved since, so the ACK must carry that
  // same number.
  EXPECT_EQ(ack->seq, pc.tx);
  // The ping used up a sequence number, so the test moves the counter on by hand here.
  ++pc.tx;

  // A second call starts both counters again.
  const auto again = pc.Handshake();
  ASSERT_TRUE(again) << rig.Log();
  // The counters had moved on before this call, so an equal answer shows that a new handshake on
  // the same connection does not depend on where they stood.
  EXPECT_EQ(*again, expected);
  EXPECT_TRUE(rig.WaitLine("started on test cable (data exchange)"));
}

// Walks everything the way the backup does and compares it with what the
// calculator holds, byte for byte.
TEST(ExchangeConversation, BackupReadsEveryFolderItemContainerAndFile) {
  ExchangeRig rig;
  // A copy taken before the PC connects. It is the model for each comparison below and, at the
  // end, the proof that reading left the contents alone.
  const CalcContents sample = rig.shared().contents;
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());

  const auto folders = pc.List("");
  ASSERT_TRUE(folders) << rig.Log();
  // Each entry of a folder or item list is 32 bytes: the name in 0 to 15, a big-endian number in
  // 16 to 19, the type in 20 and the lock letter in 21. Folder 1, for example, lies in bytes 32 to
  // 63.
  ASSERT_EQ(folders->size(), 32 * sample.Folders().size());
  for (std::size_t f = 0; f < sample.Folders().size(); ++f) {
    const calcsim::CalcFolder& folder = sample.Folders()[f];
    const Bytes entry(folders->begin() + static_cast<std::ptrdiff_t>(32 * f),
                      folders->begin() + static_cast<std::ptrdiff_t>(32 * f + 32));
    SCOPED_TRACE(folder.name);
    EXPECT_EQ(NameOf(Bytes(entry.begin(), entry.begin() + 16)), folder.name);
    // For a folder the number at offset 16 counts its items; in the item lists below the same
    // place holds the size of the data in bytes.
    EXPECT_EQ(FromBe32(entry, 16), folder.items.size());
    EXPECT_EQ(entry[20], 0) << "type Folder";
    EXPECT_EQ(entry[21], folder.locked ? 'L' : 'U');

    const auto items = pc.List(folder.name);
    ASSERT_TRUE(items) << rig.Log();
    ASSERT_EQ(items->size(), 32 * folder.items.size());
    for (std::size_t i = 0; i < folder.items.size(); ++i) {
      const calcsim::CalcItem& item = folder.items[i];
      SCOPED_TRACE(item.name);
      const std::size_t at = 32 * i;
      EXPECT_EQ(NameOf(Bytes(items->begin() + static_cast<std::ptrdiff_t>(at),
                             items->begin() + static_cast<std::ptrdiff_t>(at + 16))),
                item.name);
      EXPECT_EQ(FromBe32(*items, at + 16), item.data.size());
      EXPECT_EQ((*items)[at + 20], item.type);
      EXPECT_EQ((*items)[at + 21], item.locked ? 'L' : 'U');

      const auto record = pc.ReadItem(folder.name, item.name);
      ASSERT_TRUE(record) << rig.Log();
      const Bytes expected = ItemRecord(folder.name, item.name, item.type, item.locked ? 'L' : 'U', item.data);
      // The first 49 bytes are the header of the record. They are compared as a hex dump first, so
      // that a wrong header field can be read from the failure message before the whole record is
      // compared.
      EXPECT_EQ(HexDump(Bytes(record->begin(), record->begin() + 49)), HexDump(Bytes(expected.begin(), expected.begin() + 49)));
      EXPECT_EQ(*record, expected);
    }
  }

  const auto containers = pc.ListStorage("");
  ASSERT_TRUE(containers) << rig.Log();
  // Storage entries vary in length, so a running offset replaces the fixed step of 32. An entry is
  // a length byte n, n name bytes, a 4-byte size and a kind letter, 6 + n in all. For an
  // 8-character name the size starts at offset 9, the kind is at 13 and the next entry starts at
  // 14.
  std::size_t at = 0;
  for (const calcsim::CalcContainer& container : sample.Containers()) {
    SCOPED_TRACE(container.name);
    // Must come before the length byte is read: a list with too few entries then ends the test
    // instead of being read past its end.
    ASSERT_LT(at, containers->size());
    const std::size_t n = (*containers)[at];
    EXPECT_EQ(Text(*containers, at + 1, n), container.name);
    EXPECT_EQ(FromBe32(*containers, at + 1 + n), 0u);
    EXPECT_EQ((*containers)[at + 5 + n], 'D');
    at += 6 + n;

    const auto files = pc.ListStorage(container.name);
    ASSERT_TRUE(files) << rig.Log();
    std::size_t fat = 0;
    for (const calcsim::CalcFile& file : container.files) {
      // Files are listed and read by their full path, container and file name joined by a
      // backslash, while a container is listed by its name alone.
      const std::string path = container.name + "\\" + file.name;
      SCOPED_TRACE(path);
      ASSERT_LT(fat, files->size());
      const std::size_t m = (*files)[fat];
      EXPECT_EQ(Text(*files, fat + 1, m), path);
      EXPECT_EQ(FromBe32(*files, fat + 1 + m), file.data.size());
      EXPECT_EQ((*files)[fat + 5 + m], 'b');
      fat += 6 + m;

      const auto record = pc.ReadFile(path);
      ASSERT_TRUE(record) << rig.Log();
      EXPECT_EQ(*record, StorageRecord('b', path, file.data));
    }
    // The offset must land exactly on the end. A surplus entry, or one of the wrong length, would
    // leave the two apart even if each expected file had matched.
    EXPECT_EQ(fat, files->size());
  }
  EXPECT_EQ(at, containers->size());
  rig.Finish();
  EXPECT_EQ(rig.shared().contents, sample) << "a backup changes nothing";
}

TEST(ExchangeConversation, ReadsOfWhatIsNotThereAreAnsweredNotFound) {
  ExchangeRig rig;
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());
  // A read request names its item by two 16-byte fields, the folder first and the item second.
  // Here the folder exists and the item does not.
  Bytes names = Field16("main");
  const Bytes missing = Field16("nothing");
  names.insert(names.end(), missing.begin(), missing.end());
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(6, names, Ascii("46"))));
  // Two statuses are told apart in this test: 0x0100 when the folder or container is there but the
  // item or file is not, and 0x0040 when the folder or container itself is missing.
  EXPECT_EQ(pc.ExpectStatus(), 0x0100);
  // The length byte 9 covers "main.WLR" and the backslash, so the file name after it is empty. The
  // container is found and the answer is the one for a missing file.
  const Bytes path = {9, 'm', 'a', 'i', 'n', '.', 'W', 'L', 'R', '\\'};
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(13, path)));
  EXPECT_EQ(pc.ExpectStatus(), 0x0100);
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(10, Field16("nowhere"))));
  EXPECT_EQ(pc.ExpectStatus(), 0x0040);
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(14, {5, 'n', 'o', '.', 'W', 'L'})));
  EXPECT_EQ(pc.ExpectStatus(), 0x0040);
  // A request too short for the name it announces.
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(14, {9, 'a'})));
  // The length byte announces 9 characters and only one follows, so the request is answered as
  // malformed and not as a name that was not found.
  EXPECT_EQ(pc.ExpectStatus(), 0x00F0);
  // Afterwards the calculator serves on.
  EXPECT_TRUE(pc.ReadItem("main", "A")) << rig.Log();
}

// A restore as the PC sends it; every change is on disk before the PC's
// last packet of it is acknowledged.
TEST(ExchangeConversation, RestoreTakesFoldersItemsContainersAndFiles) {
  TempDir dir;
  ExchangeRig rig;
  // Both output paths are set before Connect. From then on the test can look at the files while
  // the PC is still connected.
  rig.settings.outputs.memoryContents = dir.File("memory.bin");
  rig.settings.outputs.storageContents = dir.File("flash.bin");
  CalcContents expected = rig.shared().contents;
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());
  // Parses the file afresh at each call, so it shows what is on disk at that moment and not what
  // the calculator holds in memory. The lambda returns a value, which rules out ASSERT macros
  // inside it; a failed parse is reported and the test goes on.
  auto memoryOnDisk = [&] {
    CalcContents c;
    std::string error;
    EXPECT_TRUE(calcsim::ParseMemoryFile(scripted::ReadFileBytes(dir.File("memory.bin")), c, error)) << error;
    return c.Folders();
  };
  auto storageOnDisk = [&] {
    CalcContents c;
    std::string error;
    EXPECT_TRUE(calcsim::ParseStorageFile(scripted::ReadFileBytes(dir.File("flash.bin")), c, error)) << error;
    return c.Containers();
  };
  // Offers an item by its 49-byte header alone and returns the calculator's status. The data stays
  // behind: the caller sends it in a transfer of its own, and only if the status allows it.
  auto writeHeader = [&](const Bytes& record) {
    EXPECT_TRUE(pc.SendAwaitAck(pc.Command(5, Bytes(record.begin(), record.begin() + 49))));
    return pc.ExpectStatus();
  };

  // Folders: a new one, and one that is there already.
  for (const char* name : {"new", "main"}) {
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(9, Field16(name))));
    // Creating "main", which exists, is answered 0 just like creating "new". The model therefore
    // gains one folder, not two.
    EXPECT_EQ(pc.ExpectStatus(), 0) << name;
  }
  expected.AddFolder("new");
  EXPECT_EQ(memoryOnDisk(), expected.Folders());

  // A new item, locked.
  const Bytes n1{0x00, 0x1F, 0x5C, 0x20, 0xFF, 0x16, 0x06, 0x15};
  Bytes record = ItemRecord("new", "N1", 5, 'L', n1);
  ASSERT_EQ(writeHeader(record), 0);
  ASSERT_TRUE(pc.SendTransfer(n1));
  // The model follows each accepted change, so the next comparison covers all the changes so far.
  // The letter 'L' in the record corresponds to true in the item.
  expected.PutItem("new", calcsim::CalcItem{"N1", 5, true, n1});
  EXPECT_EQ(memoryOnDisk(), expected.Folders());

  // An existing item: the PC learns it exists, overwrites it.
  const Bytes big(1500, 0x5C);
  record = ItemRecord("main", "A", 9, 'U', big);
  // For a write 0x0100 means that the name is taken, where for a read it means that nothing was
  // found. It is not a refusal: the transfer that follows replaces the data and also the type.
  ASSERT_EQ(writeHeader(record), 0x0100);
  ASSERT_TRUE(pc.SendTransfer(big));
  expected.PutItem("main", calcsim::CalcItem{"A", 9, false, big});

  // A locked item: the PC passes it over with control 0.
  record = ItemRecord("library", "lib", 71, 'U', Bytes(8, 1));
  ASSERT_EQ(writeHeader(record), 0x0300);
  // Control 0 is sent without waiting for an ACK, and the next header follows at once.
  pc.Send(pc.Control(0));

  // Refusals: the status says why, nothing changes.
  EXPECT_EQ(writeHeader(ItemRecord("main", "odd", 5, 'U', Bytes(5, 1))), 0x0010);
  EXPECT_EQ(writeHeader(ItemRecord("nowhere", "x", 5, 'U', Bytes(4, 1))), 0x0040);
  // The data would need the whole memory while other items already occupy part of it, so there is
  // no room. Only the header travels; the large block is built just to get its size into the
  // record.
  EXPECT_EQ(writeHeader(ItemRecord("main", "huge", 5, 'U', Bytes(calcsim::kMemoryBytes, 1))), 0x0001);
  // Also the first check on disk of the overwritten item A, and of the locked item that was passed
  // over.
  EXPECT_EQ(memoryOnDisk(), expected.Folders());

  // Storage: a container, a file over several blocks, new and existing empty files.
  auto storageHeader = [&](const Bytes& storageRecord, std::size_t dataBytes) {
    // A storage header grows with the path, so it cannot be cut at a fixed length as items are.
    // The data is taken off the end instead, and dataBytes must equal the size of the data in the
    // record.
    EXPECT_TRUE(pc.SendAwaitAck(pc.Command(12, Bytes(storageRecord.begin(), storageRecord.end() - static_cast<std::ptrdiff_t>(dataBytes)))));
    return pc.ExpectStatus();
  };
  // A container has no data, so its header is the whole operation and the disk can be checked
  // right after the status.
  EXPECT_EQ(storageHeader(StorageRecord('D', "new.WLR", {}), 0), 0);
  expected.AddContainer("new.WLR");
  EXPECT_EQ(storageOnDisk(), expected.Containers());
  Bytes fileData(1300);
  for (std::size_t i = 0; i < fileData.size(); ++i) fileData[i] = static_cast<std::uint8_t>(i);
  ASSERT_EQ(storageHeader(StorageRecord('b', "new.WLR\\f", fileData), fileData.size()), 0);
  ASSERT_TRUE(pc.SendTransfer(fileData));
  expected.PutFile("new.WLR", calcsim::CalcFile{"f", fileData});
  EXPECT_EQ(storageOnDisk(), expected.Containers());
  EXPECT_EQ(storageHeader(StorageRecord('b', "new.WLR\\e", {}), 0), 0);
  expected.PutFile("new.WLR", calcsim::CalcFile{"e", {}});
  EXPECT_EQ(storageOnDisk(), expected.Containers()) << "an empty new file is kept at once";
  // Over an existing file an empty one waits for the PC's next word: control 0 passes it over ...
  EXPECT_EQ(storageHeader(StorageRecord('b', "main.WLR\\doc", {}), 0), 0x0100);
  pc.Send(pc.Control(0));
  // ... anything else lets it through.
  EXPECT_EQ(storageHeader(StorageRecord('b', "work.WLR\\notes", {}), 0), 0x0100);
  expected.PutFile("work.WLR", calcsim::CalcFile{"notes", {}});
  // This header is the next word that lets the empty "notes" file above through, although it is
  // itself refused for its missing container. Another control 0 in its place would have passed the
  // file over.
  EXPECT_EQ(storageHeader(StorageRecord('b', "nowhere.WLR\\x", {}), 0), 0x0040);
  // 0x0101 joins two answers seen separately above: 0x0100 for a name that is taken and 0x0001 for
  // data that does not fit. One byte more than the storage holds can never fit.
  EXPECT_EQ(storageHeader(StorageRecord('b', "main.WLR\\big", Bytes(calcsim::kStorageBytes + 1)), calcsim::kStorageBytes + 1), 0x0101) << "exists, and no room";
  // The kind letter is neither 'D' nor 'b', and the answer is the same status that a malformed
  // request gets.
  EXPECT_EQ(storageHeader(StorageRecord('x', "main.WLR\\big", {}), 0), 0x00F0);

  rig.Finish();
  // The full comparison covers what has to stay as it was, "lib" and "doc", together with the
  // emptied "notes", which was not checked on disk before.
  EXPECT_EQ(rig.shared().contents, expected);
  EXPECT_EQ(storageOnDisk(), expected.Containers());
  EXPECT_EQ(memoryOnDisk(), expected.Folders());
  EXPECT_TRUE(rig.Has("item library\\lib not written")) << rig.Log();
  EXPECT_TRUE(rig.Has("empty file main.WLR\\doc passed over by the PC")) << rig.Log();
}

TEST(ExchangeConversation, DamagedOrUnexpectedPacketsFromThePcAreRefused) {
  ExchangeRig rig;
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());

  // Wrong checksum: NAK carrying the sequence still due; the resend is taken.
  Bytes bad = pc.Command(10, Bytes(16, 0xFF));
  // The last character belongs to the checksum. It becomes '1' if it was '0' and '0' otherwise, so
  // the new value differs whatever the checksum was.
  bad.back() = bad.back() == '0' ? '1' : '0';
  pc.Send(bad);
  auto in = pc.Read();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->type, 21) << ExchangePc::Describe(in);
  // pc.tx was not moved after the bad packet, so this is the number the calculator still waits
  // for.
  EXPECT_EQ(in->seq, pc.tx);
  // Wrong sequence: NAK.
  ++pc.tx;
  pc.Send(pc.Command(10, Bytes(16, 0xFF)));
  in = pc.Read();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->type, 21) << ExchangePc::Describe(in);
  // Takes back the deliberate step ahead. Without this the packets below would all carry a number
  // that is not due.
  --pc.tx;
  // A length that is not hexadecimal: NAK.
  pc.Send(Bytes{0x01, '0', '0', 'Z', 'Z', 'Z', 'Z'});
  in = pc.Read();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->type, 21) << ExchangePc::Describe(in);
  // Stray bytes in front of a good packet are dropped.
  pc.Send({0x41, 0x00, 0xFF});
  // The list also shows that the three refused packets did not move the calculator's receive
  // counter.
  EXPECT_TRUE(pc.List("")) << rig.Log();
  EXPECT_TRUE(rig.Has("stray byte 0x41 dropped")) << rig.Log();

  // A data block outside a transfer is acknowledged and ignored.
  EXPECT_TRUE(pc.SendAwaitAck(pc.Block({1, 2, 3})));
  EXPECT_TRUE(rig.WaitLine("data block outside a transfer ignored"));
  EXPECT_TRUE(pc.List("main")) << rig.Log();
}

TEST(ExchangeConversation, CalculatorSendsAgainWhenThePcRefusesAndGivesUpAfterFive) {
  ExchangeRig rig;
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(10, Bytes(16, 0xFF))));
  // Read and not acknowledged: this packet is the first of the five sendings counted below.
  const auto first = pc.Read();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->code, 11);
  // Four refusals bring sendings 2 to 5, each compared with the first down to its sequence number.
  // The fifth refusal, after the loop, brings control 1 in place of a sixth sending.
  for (int attempt = 2; attempt <= 5; ++attempt) {
    pc.Nak();
    const auto again = pc.Read();
    ASSERT_TRUE(again) << "attempt " << attempt;
    EXPECT_EQ(again->raw, first->raw) << "the same bytes again, attempt " << attempt;
  }
  pc.Nak();
  EXPECT_EQ(pc.ExpectControl(), 1);
  pc.Ack();
  EXPECT_TRUE(rig.WaitLine("giving up with control 1")) << rig.Log();
  // The operation is over; the next one is served.
  EXPECT_TRUE(pc.List("main")) << rig.Log();
}

TEST(ExchangeConversation, PcRefusalsAndCancelsEndTheOperationOnly) {
  ExchangeRig rig;
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());
  Bytes names = Field16("main");
  const Bytes item = Field16("BIG");
  names.insert(names.end(), item.begin(), item.end());

  // The PC refuses the header it was sent: no data follows.
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(6, names, Ascii("46"))));
  ASSERT_EQ(pc.ExpectStatus(), 0);
  // Command 16 carries the PC's status. In a read it is sent twice: {0, 0} after the calculator's
  // status makes it send the header, and a second one after the header decides whether the data
  // follows.
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(16, {0, 0})));
  ASSERT_TRUE(pc.ExpectCommand(5));
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(16, {0xFF, 0xFF})));
  EXPECT_FALSE(pc.Read(300)) << "nothing after a refused header";
  EXPECT_TRUE(rig.Has("the header of main\\BIG refused by the PC (status 0xFF 0xFF)")) << rig.Log();

  // The PC cancels in the middle of the data: control 0 instead of an ACK.
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(6, names, Ascii("46"))));
  ASSERT_EQ(pc.ExpectStatus(), 0);
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(16, {0, 0})));
  ASSERT_TRUE(pc.ExpectCommand(5));
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(16, {0, 0})));
  // Command 0 opens the transfer. The helper acknowledges it, and the first block after it is read
  // and left without an ACK so that the cancel can take its place.
  ASSERT_TRUE(pc.ExpectCommand(0));
  const auto block = pc.Read();
  ASSERT_TRUE(block);
  ASSERT_EQ(block->type, 2);
  pc.Send(pc.Control(0));
  EXPECT_FALSE(pc.Read(300)) << "nothing after a cancel";
  EXPECT_TRUE(rig.WaitLine("the PC cancelled the operation (control 0)")) << rig.Log();

  // A restore whose data does not match its header is not kept.
  const Bytes header(ItemRecord("main", "short", 5, 'U', Bytes(8, 7)));
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(5, Bytes(header.begin(), header.begin() + 49))));
  ASSERT_EQ(pc.ExpectStatus(), 0);
  ASSERT_TRUE(pc.SendTransfer(Bytes(4, 7)));
  const Bytes header2(ItemRecord("main", "long", 5, 'U', Bytes(8, 7)));
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(5, Bytes(header2.begin(), header2.begin() + 49))));
  ASSERT_EQ(pc.ExpectStatus(), 0);
  ASSERT_TRUE(pc.SendTransfer(Bytes(12, 7)));
  EXPECT_TRUE(pc.List("main"));
  rig.Finish();
  EXPECT_EQ(rig.shared().contents.FindItem("main", "short"), nullptr);
  EXPECT_EQ(rig.shared().contents.FindItem("main", "long"), nullptr);
  EXPECT_TRUE(rig.Has("item main\\short dropped: 4 bytes arrived where 8 were announced")) << rig.Log();
  EXPECT_TRUE(rig.Has("item main\\long dropped: more bytes arrived where 8 were announced")) << rig.Log();
}

// Operations count only on a connection whose handshake ended with the
// agreed answer; until then each is refused with a status.
TEST(ExchangeConversation, OperationsNeedTheHandshake) {
  ExchangeRig rig;
  ExchangePc& pc = rig.Connect();
  pc.Send({0x16});
  ASSERT_TRUE(pc.Read());
  // The call byte was sent by hand and the handshake left unfinished, so the test sets both
  // counters to zero itself.
  pc.tx = pc.rx = 0;
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(10, Bytes(16, 0xFF))));
  EXPECT_EQ(pc.ExpectStatus(), 0x01FF);
  // The PC's side of this handshake succeeds, since the device information arrives. It is the
  // final answer, 5A where 00 is due, that keeps the calculator from counting the connection as
  // made.
  ASSERT_TRUE(pc.Handshake("5A"));
  EXPECT_TRUE(rig.WaitLine("handshake answer 0x5A where 0x00 was due: not connected")) << rig.Log();
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(9, Field16("x"))));
  EXPECT_EQ(pc.ExpectStatus(), 0x01FF);
  // A proper handshake on the same cable is enough; the failed ones leave nothing behind that
  // blocks it.
  ASSERT_TRUE(pc.Handshake());
  EXPECT_TRUE(pc.List("")) << rig.Log();
  rig.Finish();
  EXPECT_EQ(rig.shared().contents.FindFolder("x"), nullptr);
}

TEST(ExchangeConversation, ThePcClosingIsNoticed) {
  ExchangeRig rig;
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());
  pc.Send(pc.Control(4));
  EXPECT_TRUE(rig.WaitLine("the PC closes the connection (control 4)"));
  // Unlike control 2, the ping, which gets an ACK.
  EXPECT_FALSE(pc.Read(200)) << "control 4 is not acknowledged";
  rig.cable().Close();
  // The run is awaited only after the cable has been closed. The log line checked next names the
  // closed cable, not control 4, as the reason for the end.
  EXPECT_TRUE(rig.WaitServed());
  EXPECT_TRUE(rig.Has("ended: the PC closed the cable")) << rig.Log();
}

}  // namespace
