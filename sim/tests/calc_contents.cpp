// The calculator's contents: its limits, the contents files and the
// built-in sample.
#include <gtest/gtest.h>

#include <string>

#include "sim/calc_contents.h"
#include "sim/calc_records.h"
#include "sim/calc_sample.h"
#include "sim/contents_file.h"

using namespace calcsim;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Joins the parts in order into one buffer. Because each part is a Bytes, a call can mix fields,
// filled runs and plain brace lists, as the expected records below do.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Builds a name field of the memory records: the name's bytes, then 0xFF up to 16, so "A" becomes
// 0x41 and fifteen 0xFF. The resize would cut a longer name off at 16 bytes.
Bytes Field(const std::string& name) {
  Bytes f(name.begin(), name.end());
  f.resize(16, 0xFF);
  return f;
}

// Checks both directions against bytes written out by hand. A pure round trip would not notice a
// mistake that the encoder and the parser share.
TEST(CalcContentsFile, MemoryRecordsAreTheLinkHeadersFollowedByTheData) {
  CalcContents c;
  ASSERT_EQ(c.AddFolder("main"), kStatusDone);
  ASSERT_EQ(c.PutItem("main", CalcItem{"A", 1, true, {1, 2, 3, 4}}), kStatusDone);
  ASSERT_EQ(c.AddFolder("E"), kStatusDone);
  // These eleven bytes close each header: 16 + 16 + 4 (size) + 1 (type) + 1 (lock mark) + 11 = 49
  // bytes.
  const Bytes tail{'Q', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // A folder record has 0xFF throughout its second name field and a size of 0. The item record
  // repeats its folder's name, gives its size 4 in big-endian order and marks the lock with 'L';
  // its data follows at once. Folder "E" has no items and is still written, so empty folders
  // survive.
  const Bytes expected = Cat({Field("main"), Bytes(16, 0xFF), {0, 0, 0, 0, 0, 'U'}, tail,
                              Field("main"), Field("A"), {0, 0, 0, 4, 1, 'L'}, tail, {1, 2, 3, 4},
                              Field("E"), Bytes(16, 0xFF), {0, 0, 0, 0, 0, 'U'}, tail});
  EXPECT_EQ(EncodeMemoryFile(c), expected);
  CalcContents back;
  std::string error;
  ASSERT_TRUE(ParseMemoryFile(expected, back, error)) << error;
  EXPECT_EQ(back, c);
}

TEST(CalcContentsFile, StorageRecordsAreTheLinkHeadersFollowedByTheData) {
  CalcContents c;
  ASSERT_EQ(c.AddContainer("main.WLR"), kStatusDone);
  ASSERT_EQ(c.PutFile("main.WLR", CalcFile{"doc", {9, 8}}), kStatusDone);
  // A storage header has 8 bytes: a big-endian data size, three mark bytes and the length of the
  // name. A container's name length is 8 for "main.WLR"; the member's is 12, because its name is
  // the whole path: 8 + 1 for the backslash + 3 for "doc". The length does not count the two data
  // bytes.
  const Bytes expected = Cat({{0, 0, 0, 0, 'D', 'N', 'N', 8}, {'m', 'a', 'i', 'n', '.', 'W', 'L', 'R'},
                              {0, 0, 0, 2, 'b', 'N', 'F', 12},
                              {'m', 'a', 'i', 'n', '.', 'W', 'L', 'R', '\\', 'd', 'o', 'c'}, {9, 8}});
  EXPECT_EQ(EncodeStorageFile(c), expected);
  CalcContents back;
  std::string error;
  ASSERT_TRUE(ParseStorageFile(expected, back, error)) << error;
  EXPECT_EQ(back, c);
}

TEST(CalcContentsFile, SampleSurvivesBothFiles) {
  const CalcContents sample = SampleContents();
  CalcContents back;
  std::string error;
  ASSERT_TRUE(ParseMemoryFile(EncodeMemoryFile(sample), back, error)) << error;
  // Parses into the same object that took the memory file. The comparison below holds only if
  // reading the storage half leaves the memory half in place.
  ASSERT_TRUE(ParseStorageFile(EncodeStorageFile(sample), back, error)) << error;
  EXPECT_EQ(back, sample);
}

TEST(CalcContentsFile, DamagedFilesAreRefusedAndChangeNothing) {
  // A whole 49-byte folder header: 16 + 16 + 7 + 10. The cases cut it, double it or put a size
  // into a copy of it.
  const Bytes folder = Cat({Field("main"), Bytes(16, 0xFF), {0, 0, 0, 0, 0, 'U', 'Q'}, Bytes(10, 0xFF)});
  // The size in the header and the number of data bytes are separate arguments, so a record can
  // claim 8 bytes and carry only 4.
  auto item = [](const std::string& name, std::uint32_t size, std::uint8_t lock, std::size_t dataBytes) {
    Bytes h = Cat({Field("main"), Field(name), Bytes(4), {5, lock, 'Q'}, Bytes(10, 0xFF), Bytes(dataBytes, 0x41)});
    // The size field starts at 32, behind the two 16-byte names, and overwrites the four zero
    // bytes left for it.
    WriteBe32(h.data() + 32, size);
    return h;
  };
  // A case fills one of the two files. An empty memory member sends the case to the storage
  // parser, so a storage case must leave it empty.
  struct Case {
    const char* what;
    Bytes memory;
    Bytes storage;
  };
  // Most rows keep the rest of the record consistent, so that the named damage is what shows. A
  // size of 3 comes with 3 data bytes, and the folder with a size of 4 has ten closing bytes plus
  // four bytes of data.
  const Case cases[] = {
      {"header cut short", Bytes(folder.begin(), folder.begin() + 40), {}},
      {"lock mark neither L nor U", item("A", 4, 'X', 4), {}},
      {"size beyond the file", item("A", 8, 'U', 4), {}},
      {"size not a multiple of 4", item("A", 3, 'U', 3), {}},
      {"size zero", item("A", 0, 'U', 0), {}},
      {"item twice", Cat({item("A", 4, 'U', 4), item("A", 4, 'U', 4)}), {}},
      {"folder twice", Cat({folder, folder}), {}},
      {"folder record with a size", Cat({Field("main"), Bytes(16, 0xFF), {0, 0, 0, 4, 0, 'U', 'Q'}, Bytes(14, 0xFF)}), {}},
      {"item larger than the memory", item("A", kMemoryBytes, 'U', kMemoryBytes), {}},
      {"storage header cut short", {}, {0, 0, 0, 0, 'D', 'N'}},
      {"storage name cut short", {}, {0, 0, 0, 0, 'D', 'N', 'N', 5, 'a', 'b'}},
      {"unknown kind", {}, {0, 0, 0, 0, 'x', 'N', 'N', 1, 'a'}},
      {"container with a size", {}, {0, 0, 0, 1, 'D', 'N', 'N', 1, 'a'}},
      {"member without a container", {}, {0, 0, 0, 0, 'b', 'N', 'F', 3, 'd', 'o', 'c'}},
      {"member data beyond the file", {}, {0, 0, 0, 9, 'b', 'N', 'F', 3, 'a', '\\', 'b', 1, 2}},
      {"member twice", {}, {0, 0, 0, 0, 'b', 'N', 'F', 3, 'a', '\\', 'b', 0, 0, 0, 0, 'b', 'N', 'F', 3, 'a', '\\', 'b'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from the full sample and not from empty contents: a parser that cleared or half
    // filled its target before finding the damage would fail the comparison at the end.
    CalcContents contents = SampleContents();
    const CalcContents before = contents;
    std::string error;
    if (!c.memory.empty()) {
      EXPECT_FALSE(ParseMemoryFile(c.memory, contents, error));
    } else {
      EXPECT_FALSE(ParseStorageFile(c.storage, contents, error));
    }
    // The message must say where the bad record starts, whichever of the two parsers refused the
    // file.
    EXPECT_NE(error.find("record at offset"), std::string::npos) << error;
    EXPECT_EQ(contents, before);
  }
}

TEST(CalcContentsLimits, MemoryFoldersAndItems) {
  CalcContents c;
  for (std::size_t i = 0; i < kMaxFolders; ++i) ASSERT_EQ(c.AddFolder("F" + std::to_string(i)), kStatusDone);
  EXPECT_EQ(c.AddFolder("onemore"), kStatusFolderLimit);
  // The folder table is full here, so the lookup of an existing name has to come before the check
  // of the limit.
  EXPECT_EQ(c.AddFolder("F0"), kStatusDone) << "an existing folder is no new one";
  EXPECT_EQ(c.AddFolder("ninechars"), kStatusBadName);
  EXPECT_EQ(c.AddFolder(""), kStatusBadName);

  EXPECT_EQ(c.PutItem("nowhere", CalcItem{"A", 5, false, Bytes(4)}), kStatusNoFolder);
  // Six bytes are refused because an item's data has to be a multiple of 4 long. The memory still
  // has plenty of room, so this is not a lack of space.
  EXPECT_EQ(c.PutItem("F0", CalcItem{"A", 5, false, Bytes(6)}), kStatusBadSize);
  // The memory takes exactly what is left after the fixed part and one entry.
  const std::size_t room = kMemoryBytes - kMemoryFixedBytes - kDirEntryBytes;
  // Asks for 4 bytes too many and not 1, since room + 1 would already fail as a bad size and never
  // reach the space check.
  EXPECT_EQ(c.PutItem("F0", CalcItem{"A", 5, false, Bytes(room + 4)}), kStatusNoSpace);
  EXPECT_EQ(c.PutItem("F0", CalcItem{"A", 5, false, Bytes(room)}), kStatusDone);
  // The sum comes out exactly although kMaxFolders folders exist: fixed part + one entry + data.
  // Folders therefore cost nothing beyond the fixed part.
  EXPECT_EQ(c.MemoryUsedBytes(), kMemoryBytes);
  EXPECT_EQ(c.PutItem("F1", CalcItem{"B", 5, false, Bytes(4)}), kStatusNoSpace);
  // Replacing gives back the old item's room first.
  EXPECT_EQ(c.CanPutItem("F0", "A", room), kStatusDone);
  EXPECT_EQ(c.PutItem("F0", CalcItem{"A", 9, true, Bytes(8, 0x77)}), kStatusDone);
  ASSERT_NE(c.FindItem("F0", "A"), nullptr);
  EXPECT_EQ(c.FindItem("F0", "A")->type, 9);
  // The second put replaced the item along with its type, lock and data; it did not add another
  // "A" beside it.
  EXPECT_EQ(c.FindFolder("F0")->items.size(), 1u);
}

TEST(CalcContentsLimits, ItemsStaySortedByTheirBytes) {
  CalcContents c;
  c.AddFolder("main");
  // The names go in out of order, so the order checked below comes from PutItem and not from the
  // calls.
  for (const char* name : {"b", "B", "a1", "a", "\xE4" "x", "A"}) {
    ASSERT_EQ(c.PutItem("main", CalcItem{name, 5, false, Bytes(4)}), kStatusDone);
  }
  std::vector<std::string> names;
  for (const CalcItem& item : c.FindFolder("main")->items) names.push_back(item.name);
  // The order is that of unsigned byte values: 'A' 0x41, 'B' 0x42, 'a' 0x61, 'b' 0x62, then 0xE4.
  // A comparison of signed chars would put the last name first. "a" comes before "a1" because a
  // prefix sorts ahead of the longer name.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "a", "a1", "b", "\xE4" "x"}));
}

TEST(CalcContentsLimits, StorageEntriesAndBytes) {
  CalcContents c;
  ASSERT_EQ(c.AddContainer("main.WLR"), kStatusDone);
  // Counts from 1 because the container takes an entry itself: one container and
  // kMaxStorageEntries - 1 files fill the table.
  for (std::size_t i = 1; i < kMaxStorageEntries; ++i) {
    ASSERT_EQ(c.PutFile("main.WLR", CalcFile{"f" + std::to_string(i), {}}), kStatusDone) << i;
  }
  EXPECT_EQ(c.StorageEntries(), kMaxStorageEntries);
  EXPECT_EQ(c.PutFile("main.WLR", CalcFile{"more", {}}), kStatusFileLimit);
  EXPECT_EQ(c.AddContainer("other.WLR"), kStatusFileLimit);
  // The whole of kStorageBytes fits into one file while all entries are in use, so containers and
  // empty files take no bytes of the storage.
  EXPECT_EQ(c.PutFile("main.WLR", CalcFile{"f1", Bytes(kStorageBytes)}), kStatusDone) << "replacing needs no entry";
  EXPECT_EQ(c.PutFile("main.WLR", CalcFile{"f2", Bytes(1)}), kStatusNoSpace);
  // The table is full as well, yet the answer is the missing container: that check comes ahead of
  // the entry limit.
  EXPECT_EQ(c.PutFile("nowhere.WLR", CalcFile{"f2", {}}), kStatusNoFolder);
  // A backslash separates container and member in a stored path, so a member put in this way may
  // not contain one.
  EXPECT_EQ(c.PutFile("main.WLR", CalcFile{"a\\b", {}}), kStatusBadName);
}

TEST(CalcRecords, StoragePaths) {
  struct Case {
    const char* path;
    bool ok;
    const char* container;
    const char* member;
  };
  // The first backslash splits the path and later ones belong to the member, as the second row
  // shows. The container needs no particular ending ("odd" is taken), but a path without a
  // backslash has no member and is refused.
  const Case cases[] = {
      {"main.WLR\\doc", true, "main.WLR", "doc"},
      {"a.WLR\\b.WLR\\c", true, "a.WLR", "b.WLR\\c"},
      {"odd\\doc", true, "odd", "doc"},
      {"main.WLR", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string container, member;
    EXPECT_EQ(SplitStoragePath(c.path, container, member), c.ok);
    // The two output strings are compared only after a successful split; on a refusal the test
    // demands nothing of them.
    if (c.ok) {
      EXPECT_EQ(container, c.container);
      EXPECT_EQ(member, c.member);
    }
  }
}

// The sample's data is written by hand in calculator byte order; these
// spot checks keep it honest.
TEST(CalcSample, ItemsInCalculatorByteOrder) {
  const CalcContents s = SampleContents();
  std::vector<std::string> folders;
  for (const CalcFolder& f : s.Folders()) folders.push_back(f.name);
  // Folders keep an order of their own and are not sorted by name as items are: "main" comes ahead
  // of "library".
  EXPECT_EQ(folders, (std::vector<std::string>{"main", "library", "system", "@APLWORK", "work", "empty", "resources"}));
  EXPECT_TRUE(s.FindFolder("work")->locked);
  // The calculator's own folder has a name no folder the person makes may
  // have.
  EXPECT_NE(s.FindItem("resources", "icons"), nullptr);
  CalcContents other;
  // Has nine characters, just like "resources". AddFolder refuses that length, though the sample
  // holds such a folder.
  EXPECT_EQ(other.AddFolder("resource9"), kStatusBadName);

  const CalcItem* a = s.FindItem("main", "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->data, (Bytes{0x02, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00}));
  const CalcItem* list = s.FindItem("main", "L1");
  ASSERT_NE(list, nullptr);
  // The list's length is made up of 4 bytes at the front, three 4-byte words and three 12-byte
  // values, 52 in all.
  ASSERT_EQ(list->data.size(), 4u + 12u + 36u);
  // The last bytes of the three words are 0, 0x0C and 0x18, that is 0, 12 and 24: steps of one
  // 12-byte value.
  EXPECT_EQ(Bytes(list->data.begin(), list->data.begin() + 16),
            (Bytes{0, 3, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0x0C, 0x01, 0, 0, 0x18}));
  EXPECT_EQ(Bytes(list->data.end() - 12, list->data.end()), (Bytes{0x01, 0x00, 0x30, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x03}));
  const CalcItem* big = s.FindItem("main", "BIG");
  ASSERT_NE(big, nullptr);
  EXPECT_GT(big->data.size(), 2u * 512u) << "more than two blocks";
  EXPECT_TRUE(s.FindItem("library", "lib")->locked);
  for (const CalcFolder& f : s.Folders()) {
    for (const CalcItem& item : f.items) {
      // PutItem takes only multiples of 4 and the memory file's parser refuses other sizes, so
      // sample data of another length could not pass through either.
      EXPECT_EQ(item.data.size() % 4, 0u) << f.name << "\\" << item.name;
    }
  }
  EXPECT_EQ(s.Containers().size(), 3u);
  ASSERT_NE(s.FindFile("main.WLR", "blank"), nullptr);
  // An empty file is still an entry: FindFile has to return it, not null, with no data in it.
  EXPECT_TRUE(s.FindFile("main.WLR", "blank")->data.empty());
  EXPECT_EQ(s.FindFile("work.WLR", "notes")->data.size(), 256u);
}

TEST(CalcSample, FillingStopsAtTheLimits) {
  CalcContents c = SampleContents();
  const std::size_t before = c.MemoryUsedBytes();
  // The result is the number of data bytes added. The memory in use may grow by more, since each
  // item also needs a directory entry; hence the "at least" in the next check.
  EXPECT_EQ(FillMemory(c, 100000), 100000u);
  EXPECT_GE(c.MemoryUsedBytes(), before + 100000);
  FillMemory(c, 10 * kMemoryBytes);
  EXPECT_LE(c.MemoryUsedBytes(), kMemoryBytes);
  // A small rest may stay free, because a further item needs its entry and at least 4 bytes of
  // data. The storage below fills to the last byte, as file sizes there need not be multiples of
  // 4.
  EXPECT_GT(c.MemoryUsedBytes(), kMemoryBytes - 64);
  FillStorage(c, 10 * kStorageBytes);
  EXPECT_EQ(c.StorageUsedBytes(), kStorageBytes);
}

}  // namespace

namespace {

// Damaged files of every kind: refused or taken, never read beyond their end.
TEST(CalcContentsFile, ArbitraryDamageIsRefusedCleanly) {
  const CalcContents sample = SampleContents();
  const Bytes memory = EncodeMemoryFile(sample);
  const Bytes storage = EncodeStorageFile(sample);
  // A fixed start value makes each run damage the files in the same way, so a failure can be
  // repeated.
  std::uint32_t state = 777;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // Drops the low 8 bits, which repeat after short periods in a generator that wraps at 2^32.
    return state >> 8;
  };
  for (int round = 0; round < 2000; ++round) {
    Bytes m = memory;
    Bytes s = storage;
    for (int flips = 0; flips < 3; ++flips) {
      m[next() % m.size()] = static_cast<std::uint8_t>(next());
      s[next() % s.size()] = static_cast<std::uint8_t>(next());
    }
    // The new length runs from 0 to the full size, both included, so empty and uncut files occur
    // too.
    m.resize(next() % (m.size() + 1));
    s.resize(next() % (s.size() + 1));
    CalcContents contents = sample;
    std::string error;
    // Success is allowed: a changed byte inside an item's data, for example, leaves a well-formed
    // file. Only a refusal must leave the contents alone and give a message.
    if (!ParseMemoryFile(m, contents, error)) {
      EXPECT_EQ(contents, sample);
      EXPECT_FALSE(error.empty());
    }
    CalcContents other = sample;
    if (!ParseStorageFile(s, other, error)) {
      EXPECT_EQ(other, sample);
    }
  }
}

}  // namespace
