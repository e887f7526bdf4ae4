// The storage store: containers and members, limits, handles, renames and
// searches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/storage/storage_module.h"
#include "backup/memstore/storage/storage_store.h"

namespace {

// Exercises the in-memory store of containers and their members, first as a class and then through
// the module functions that wrap one shared store. Paths of the form container.WLR\member pick the
// entry, handles carry a read and write position, and searches walk the sorted names by pattern.
// Put and Search in the fixture do the create, open, write and close steps and the full search
// loop, so the tests can state contents as short lists. Entry count and total bytes are both
// limited.
std::vector<uint8_t> Fill(size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i);
  return b;
}

class StorageStoreTest : public ::testing::Test {
 protected:
  // A member at path holding bytes.
  void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string_view container;
    // An ASSERT in a helper returns only from the helper, not from the test that called it.
    ASSERT_TRUE(StorageSplitPath(path, &container, nullptr));
    // The container is made on first use, since creating it twice is an error and a member cannot
    // be made without it.
    if (store_.FindContainer(container) == nullptr) {
      ASSERT_EQ(store_.CreateContainer(container), 0);
    }
    ASSERT_EQ(store_.CreateMember(path), 0);
    StorageHandle* h = store_.Open(path, kStoreModeTruncate);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(store_.Write(h, bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    store_.Close(h);
  }

  // Gives each hit as name:size:attribute, such as "doc:5:1" for a member of five bytes or
  // "main.WLR:0:5" for a container.
  std::vector<std::string> Search(const std::string& pattern) {
    std::vector<std::string> found;
    std::string name;
    uint32_t size = 0;
    uint8_t attribute = 0;
    StorageSearch* s = store_.FindFirst(pattern, &name, &size, &attribute);
    // No match gives no search object, so there is nothing to close.
    if (s == nullptr) return found;
    // FindFirst has already delivered the first hit, so it is recorded before FindNext is called.
    do {
      found.push_back(name + ":" + std::to_string(size) + ":" + std::to_string(attribute));
    } while (store_.FindNext(s, &name, &size, &attribute) == 1);
    store_.FindClose(s);
    return found;
  }

  StorageStore store_;
};

// The path is cut after the first ".WLR" that a backslash follows, so a second container-like part
// stays in the member name. A path without such a cut names a container or nothing.
TEST_F(StorageStoreTest, PathsNameContainersAndMembers) {
  struct Row {
    const char* path;
    bool member;
    const char* container;
    const char* name;
  } rows[] = {
      {"main.WLR\\doc", true, "main.WLR", "doc"},
      {"main.WLR", false, "", ""},
      {"a.WLR\\b.WLR\\c", true, "a.WLR", "b.WLR\\c"},
      {"main.wlr\\doc", false, "", ""},  // the suffix is case-sensitive
      {"x.WLR\\", true, "x.WLR", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string_view c, m;
    // An empty member name still splits; refusing it is left to CreateMember.
    ASSERT_EQ(StorageSplitPath(r.path, &c, &m), r.member);
    if (r.member) {
      EXPECT_EQ(c, r.container);
      EXPECT_EQ(m, r.name);
    }
  }
  Put("main.WLR\\doc", {1, 2, 3});
  EXPECT_NE(store_.FindMember("main.WLR\\doc"), nullptr);
  EXPECT_NE(store_.FindContainer("main.WLR"), nullptr);
}

TEST_F(StorageStoreTest, ContainersAndMembersStaySortedAndUnique) {
  for (const char* name : {"m.WLR", "b.WLR", "x.WLR", "a.WLR"}) ASSERT_EQ(store_.CreateContainer(name), 0);
  EXPECT_EQ(store_.CreateContainer("b.WLR"), kStoreNameExists);
  for (const char* path : {"b.WLR\\zz", "b.WLR\\aa", "b.WLR\\mm"}) ASSERT_EQ(store_.CreateMember(path), 0);
  // A duplicate member gives kStoreNotFound, the same code as a missing container, whereas a
  // duplicate container gives kStoreNameExists.
  EXPECT_EQ(store_.CreateMember("b.WLR\\mm"), kStoreNotFound);
  EXPECT_EQ(store_.CreateMember("nope.WLR\\mm"), kStoreNotFound);
  EXPECT_EQ(store_.CreateMember("b.WLR\\"), kStoreNotFound);  // could never be loaded back
  EXPECT_EQ(store_.CreateMember("plain"), 0);                 // a container path: accepted, nothing made
  std::vector<std::string> names;
  // The names were created out of order, so this shows that insertion sorts them.
  for (const auto& c : store_.Containers()) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.WLR", "b.WLR", "m.WLR", "x.WLR"}));
  names.clear();
  for (const auto& m : store_.FindContainer("b.WLR")->members) names.push_back(m->name);
  EXPECT_EQ(names, (std::vector<std::string>{"aa", "mm", "zz"}));
  // New members start with attributes 1 and 0.
  EXPECT_EQ(store_.FindContainer("b.WLR")->members[0]->attribute1, 1);
  EXPECT_EQ(store_.FindContainer("b.WLR")->members[0]->attribute2, 0);
  // Containers count as entries too: four of them and three members make 7.
  EXPECT_EQ(store_.EntryCount(), 7);
}

TEST_F(StorageStoreTest, EntryLimit) {
  ASSERT_EQ(store_.CreateContainer("c.WLR"), 0);
  // The container is the first entry, so 181 members fill the store to 182.
  for (int k = 1; k < 182; ++k) ASSERT_EQ(store_.CreateMember("c.WLR\\m" + std::to_string(k)), 0) << k;
  EXPECT_EQ(store_.EntryCount(), 182);  // the 182nd entry was made
  EXPECT_EQ(store_.CreateMember("c.WLR\\one-more"), kStoreNoRoom);
  EXPECT_EQ(store_.CreateContainer("d.WLR"), kStoreNoRoom);
  // Deleting one member frees exactly one entry, which a container can take as well as a member.
  EXPECT_EQ(store_.Delete("c.WLR\\m1"), 1);
  EXPECT_EQ(store_.CreateContainer("d.WLR"), 0);
}

TEST_F(StorageStoreTest, FreeSpaceAndWrites) {
  ASSERT_EQ(store_.CreateContainer("c.WLR"), 0);
  ASSERT_EQ(store_.CreateMember("c.WLR\\big"), 0);
  ASSERT_EQ(store_.CreateMember("c.WLR\\small"), 0);
  StorageHandle* big = store_.Open("c.WLR\\big", kStoreModeTruncate);
  // Leaves ten bytes free, so the small member can test both sides of the limit.
  std::vector<uint8_t> fill(kStoreCapacityBytes - 10, 7);
  ASSERT_EQ(store_.Write(big, fill.data(), static_cast<int>(fill.size())), static_cast<int>(fill.size()));
  store_.Close(big);
  EXPECT_EQ(store_.FreeBytes(), 10u);
  // The read mode does not forbid writing; unlike the truncate mode, it keeps the existing bytes.
  StorageHandle* small = store_.Open("c.WLR\\small", kStoreModeRead);
  const std::vector<uint8_t> nine = Fill(9, 1), ten = Fill(10, 1);
  // A write that does not fit stores nothing at all: the full ten bytes are still there for the
  // next one.
  EXPECT_EQ(store_.Write(small, Fill(11, 1).data(), 11), kStoreNoRoom);
  EXPECT_EQ(store_.Write(small, ten.data(), 10), 10);  // exactly the free space
  EXPECT_EQ(store_.FreeBytes(), 0u);
  EXPECT_EQ(store_.Write(small, nine.data(), 1), kStoreNoRoom);
  store_.Close(small);
  // With 9 free bytes a write of 10 is refused.
  ASSERT_EQ(store_.Delete("c.WLR\\small"), 1);
  ASSERT_EQ(store_.CreateMember("c.WLR\\small"), 0);
  big = store_.Open("c.WLR\\big", kStoreModeRead);
  std::vector<uint8_t> skip(fill.size());
  // Reading to the end moves the position there, so the one-byte write extends the member. At
  // position 0 it would overwrite a byte and leave the free space at ten.
  ASSERT_EQ(store_.Read(big, skip.data(), static_cast<int>(skip.size())), static_cast<int>(skip.size()));
  ASSERT_EQ(store_.Write(big, ten.data(), 1), 1);
  EXPECT_EQ(store_.FreeBytes(), 9u);
  small = store_.Open("c.WLR\\small", kStoreModeRead);
  EXPECT_EQ(store_.Write(small, ten.data(), 10), kStoreNoRoom);
  EXPECT_EQ(store_.Write(small, nine.data(), 9), 9);
}

TEST_F(StorageStoreTest, ReadsWritesAndTruncation) {
  Put("c.WLR\\m", Fill(12, 0));
  StorageHandle* h = store_.Open("c.WLR\\m", kStoreModeRead);
  uint8_t buffer[16] = {};
  ASSERT_EQ(store_.Read(h, buffer, 8), 8);
  EXPECT_EQ(h->position, 8u);
  // A read is all or nothing: asking for 5 bytes when 12 - 8 = 4 remain fails and leaves the
  // position alone, so the read of 4 still works.
  EXPECT_EQ(store_.Read(h, buffer, 5), kStoreNotFound);  // 4 left
  EXPECT_EQ(h->position, 8u);
  EXPECT_EQ(store_.Read(h, buffer, 4), 4);
  EXPECT_EQ(store_.Read(h, buffer, -1), kStoreNotFound);
  // Writing inside the member does not shorten it.
  StorageHandle* w = store_.Open("c.WLR\\m", kStoreModeRead);
  // A second handle has its own position, starting at 0, so this replaces the first two bytes
  // although the other handle stands at the end.
  ASSERT_EQ(store_.Write(w, "\xAA\xBB", 2), 2);
  EXPECT_EQ(store_.FindMember("c.WLR\\m")->Size(), 12u);
  EXPECT_EQ(store_.FindMember("c.WLR\\m")->data[0], 0xAA);
  store_.Close(w);
  store_.Close(h);
  // Mode 2 and 3 bytes into a 100-byte member leave 3 bytes.
  Put("c.WLR\\hundred", Fill(100, 3));
  StorageHandle* t = store_.Open("c.WLR\\hundred", kStoreModeTruncate);
  ASSERT_EQ(store_.Write(t, "xyz", 3), 3);
  store_.Close(t);
  EXPECT_EQ(store_.FindMember("c.WLR\\hundred")->data, (std::vector<uint8_t>{'x', 'y', 'z'}));
  // Opening needs a member path of existing names.
  EXPECT_EQ(store_.Open("c.WLR", kStoreModeRead), nullptr);
  EXPECT_EQ(store_.Open("c.WLR\\none", kStoreModeRead), nullptr);
  // The same path fails in another store, as members belong to the store that made them.
  StorageStore empty;
  EXPECT_EQ(empty.Open("c.WLR\\m", kStoreModeRead), nullptr);
}

// Deleting the container takes its members with it. A handle still open on one of them must fail
// cleanly on use and can still be closed.
TEST_F(StorageStoreTest, HandlesOfDeletedMembersGoStale) {
  Put("c.WLR\\m", Fill(8, 0));
  StorageHandle* h = store_.Open("c.WLR\\m", kStoreModeRead);
  ASSERT_EQ(store_.Delete("c.WLR"), 1);
  uint8_t b[4];
  EXPECT_EQ(store_.Read(h, b, 4), kStoreNotFound);
  EXPECT_EQ(store_.Write(h, b, 4), kStoreNotFound);
  store_.Close(h);
}

TEST_F(StorageStoreTest, ModifiedFlag) {
  ASSERT_EQ(store_.CreateContainer("c.WLR"), 0);
  EXPECT_TRUE(store_.Modified());
  store_.SetModified(false);
  ASSERT_EQ(store_.CreateMember("c.WLR\\m"), 0);
  store_.SetModified(false);
  StorageHandle* h = store_.Open("c.WLR\\m", kStoreModeRead);
  store_.Close(h);
  EXPECT_FALSE(store_.Modified());  // a handle that wrote nothing changes nothing
  h = store_.Open("c.WLR\\m", kStoreModeRead);
  store_.Write(h, "a", 1);
  // A write is noted on the handle and reaches the store's flag only when the handle is closed.
  EXPECT_FALSE(store_.Modified());
  store_.Close(h);
  EXPECT_TRUE(store_.Modified());
  store_.Clear();
  // Clearing resets the flag even though the content changed.
  EXPECT_FALSE(store_.Modified());
  EXPECT_TRUE(store_.Containers().empty());
}

// The rows run in order on one store, so each depends on the ones before. The refused renames come
// first and must change nothing, or the searches afterwards would list other names.
TEST_F(StorageStoreTest, DeleteAndRename) {
  Put("a.WLR\\one", {1});
  Put("a.WLR\\two", {2});
  Put("b.WLR\\one", {3});
  struct Row {
    const char* from;
    const char* to;
    int result;
  } rows[] = {
      {"a.WLR\\one", "a.WLR\\one", 0},     // equal paths
      {"a.WLR\\one", "b.WLR\\one", 0},     // target name taken
      {"a.WLR\\one", "c.WLR\\one", 0},     // target container missing
      {"a.WLR\\none", "b.WLR\\x", 0},      // source missing
      {"a.WLR", "b.WLR\\x", 0},            // container onto a member path
      {"a.WLR", "b.WLR", 0},               // container name taken
      {"a.WLR\\one", "b.WLR\\moved", 1},   // move
      {"a.WLR\\two", "a.WLR\\alpha", 1},   // rename in place
      {"b.WLR", "c.WLR", 1},               // rename a container
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
    EXPECT_EQ(store_.Rename(r.from, r.to), r.result);
  }
  // After the rows, a.WLR holds only "alpha", and b.WLR has become c.WLR with its own "one" and
  // the "moved" member from a.WLR.
  EXPECT_EQ(Search("*"), (std::vector<std::string>{"a.WLR:0:5", "c.WLR:0:5"}));
  EXPECT_EQ(Search("a.WLR\\*"), (std::vector<std::string>{"alpha:1:1"}));
  EXPECT_EQ(Search("c.WLR\\*"), (std::vector<std::string>{"moved:1:1", "one:1:1"}));
  EXPECT_EQ(store_.Delete("c.WLR\\zzz"), 0);
  EXPECT_EQ(store_.Delete("zzz.WLR"), 0);
  EXPECT_EQ(store_.Delete("c.WLR\\one"), 1);
  // A container can be deleted while it still holds a member.
  EXPECT_EQ(store_.Delete("c.WLR"), 1);
  EXPECT_EQ(Search("*"), (std::vector<std::string>{"a.WLR:0:5"}));
}

TEST_F(StorageStoreTest, Searches) {
  Put("main.WLR\\doc", Fill(5, 0));
  Put("main.WLR\\Data1", Fill(7, 0));
  Put("main.WLR\\data22", Fill(1, 0));
  Put("work.WLR\\x", Fill(1, 0));
  EXPECT_EQ(Search("*"), (std::vector<std::string>{"main.WLR:0:5", "work.WLR:0:5"}));
  EXPECT_EQ(Search("main.WLR\\*"), (std::vector<std::string>{"Data1:7:1", "data22:1:1", "doc:5:1"}));
  // Letter case is ignored, so "data?" finds "Data1"; the question mark stands for exactly one
  // character, which leaves out "data22".
  EXPECT_EQ(Search("main.WLR\\data?"), (std::vector<std::string>{"Data1:7:1"}));
  EXPECT_EQ(Search("main.WLR\\d*2"), (std::vector<std::string>{"data22:1:1"}));
  EXPECT_EQ(Search("w*"), (std::vector<std::string>{"work.WLR:0:5"}));
  EXPECT_TRUE(Search("none.WLR\\*").empty());
  EXPECT_TRUE(Search("q*").empty());
  std::string name;
  uint32_t size = 0;
  // The attribute pointer is required: without it the search does not start, even though the
  // pattern matches.
  EXPECT_EQ(store_.FindFirst("*", &name, &size, nullptr), nullptr);
  // After the last name returned is deleted, the search starts over.
  uint8_t attribute = 0;
  StorageSearch* s = store_.FindFirst("main.WLR\\*", &name, &size, &attribute);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(name, "Data1");
  // Removes the entry the search stands on. Starting over does not repeat a name here, because
  // "data22" is now the first one left.
  ASSERT_EQ(store_.Delete("main.WLR\\Data1"), 1);
  ASSERT_EQ(store_.FindNext(s, &name, &size, &attribute), 1);
  EXPECT_EQ(name, "data22");
  ASSERT_EQ(store_.FindNext(s, &name, &size, &attribute), 1);
  EXPECT_EQ(name, "doc");
  EXPECT_EQ(store_.FindNext(s, &name, &size, &attribute), 0);
  store_.FindClose(s);
}

// The bytes EC 41 form one character, so a single question mark matches them and two do not. The
// second byte is not folded like a letter: 41 and 61 would be "A" and "a" on their own but differ
// here. A star also matches nothing, so "a**b" matches "ab".
TEST(StoragePattern, Matches) {
  struct Row {
    const char* pattern;
    const char* name;
    bool match;
  } rows[] = {
      {"*", "", true},          {"*", "abc", true},        {"a*c", "abbbc", true},   {"a*c", "abcd", false},
      {"?", "\xEC\x41", true},  {"??", "\xEC\x41", false}, {"A?C", "abc", true},     {"*.WLR", "m.WLR", true},
      {"a**b", "ab", true},     {"*b*", "aaa", false},     {"", "", true},           {"", "a", false},
      {"\xEC\x41", "\xEC\x41", true}, {"\xEC\x41", "\xEC\x61", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.pattern) + " ~ " + r.name);
    EXPECT_EQ(StoragePatternMatch(r.pattern, r.name), r.match);
  }
}

TEST(StorageModule, StoreFunctions) {
  // This store is shared by the whole process, so content left by another test would upset the
  // results below.
  StoreModuleStore().Clear();
  EXPECT_EQ(StoreCreateContainer("main.WLR"), 0);
  EXPECT_EQ(StoreCreateContainer("main.WLR"), kStoreNameExists);
  EXPECT_EQ(StoreCreate("main.WLR\\doc"), 0);
  EXPECT_EQ(StoreCreate("main.WLR\\doc"), kStoreNotFound);
  const int h = StoreOpen("main.WLR\\doc", kStoreModeTruncate);
  // Handles are positive numbers here, which keeps them apart from the error codes.
  ASSERT_GT(h, 0);
  EXPECT_EQ(StoreWrite(h, "hello", 5), 5);
  EXPECT_EQ(StoreSize(h), 5u);
  EXPECT_EQ(StoreClose(h), 0);
  EXPECT_EQ(StoreRead(h, nullptr, 1), kStoreNotFound);  // closed
  EXPECT_EQ(StoreFreeBytes(), kStoreCapacityBytes - 5);
  const int r = StoreOpen("main.WLR\\doc", kStoreModeRead);
  // The sixth byte stays zero and ends the string, since the read copies only the five stored
  // bytes.
  char buffer[6] = {};
  EXPECT_EQ(StoreRead(r, buffer, 5), 5);
  EXPECT_STREQ(buffer, "hello");
  StoreClose(r);
  EXPECT_EQ(StoreOpen("main.WLR\\none", kStoreModeRead), kStoreNotFound);
  EXPECT_EQ(StoreOpen(nullptr, kStoreModeRead), kStoreNotFound);
  // Success is 0 in these functions, while Rename and Delete of the store class return 1 for it.
  EXPECT_EQ(StoreRename("main.WLR\\doc", "main.WLR\\letter"), 0);
  EXPECT_EQ(StoreRename("main.WLR\\doc", "main.WLR\\letter"), kStoreNotFound);
  EXPECT_EQ(StoreDelete("main.WLR\\letter"), 0);
  EXPECT_EQ(StoreDelete("main.WLR\\letter"), kStoreNotFound);
  EXPECT_EQ(StoreWrite(12345, "x", 1), kStoreNotFound);
  // Closing an unknown handle is no error, but writing to one is.
  EXPECT_EQ(StoreClose(12345), 0);
  StoreModuleStore().Clear();
}

}  // namespace
