// The storage image file: literal files, round trips, and damaged files
// refused with the store left as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup/memstore/storage/storage_image_file.h"
#include "backup/memstore/storage/storage_module.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Feeds hand-written storage images to the loader and compares the resulting store, then checks
// writing, disk files and folder import. An image is text with hexadecimal numbers: a format
// number, a container count, then records of type 01 for containers and 02 for members, with
// member data as raw bytes. Describe turns a store into one string, so a whole store can be
// compared at once, also before and after a refused load. The on-disk tests share a fixture that
// gives each test its own temporary folder.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Two containers, written out by hand: "a.WLR" with "doc" (attributes 01 00,
// 3 bytes) and "x" (attributes 07 09, empty), "b.WLR" with no members.
const std::string kTwoContainers = std::string("0001") + "0002" + "01" + "0005" + "a.WLR" + "0002" + "02" + "0003" +
                                   "doc" + "0100" + "00000003" + std::string("\x00\xFF\n", 3) + "02" + "0001" + "x" +
                                   "0709" + "00000000" + "01" + "0005" + "b.WLR" + "0000";

// The store as text: container(member:a1:a2:hexdata ...) ...
std::string Describe(const StorageStore& store) {
  std::string out;
  // Two hexadecimal digits and the NUL need three of these bytes.
  char hex[4];
  for (const auto& c : store.Containers()) {
    out += c->name + "(";
    for (const auto& m : c->members) {
      out += m->name + ":" + std::to_string(m->attribute1) + ":" + std::to_string(m->attribute2) + ":";
      for (uint8_t b : m->data) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        out += hex;
      }
      out += " ";
    }
    out += ")";
  }
  return out;
}

class StorageImageOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep tests apart that run at the same time.
    dir_ = fs::temp_directory_path() / ("fls_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left files behind, and some tests count the entries in
    // this folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be resized or loaded right away.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir_;
};

// The smallest image is the format number and a container count of zero.
TEST(StorageImageFile, EmptyStore) {
  StorageStore store;
  EXPECT_EQ(StorageFileFormatBytes(store), B("00010000"));
  EXPECT_EQ(StoreLoadBytes(store, B("00010000")), 1);
  EXPECT_TRUE(store.Containers().empty());
}

TEST(StorageImageFile, LiteralFileLoadsAndWritesBack) {
  StorageStore store;
  std::string error;
  ASSERT_EQ(StoreLoadBytes(store, B(kTwoContainers), &error), 1) << error;
  EXPECT_EQ(Describe(store), "a.WLR(doc:1:0:00ff0a x:7:9: )b.WLR()");
  // Loading fills the store but leaves it unmodified, since it matches the file it came from.
  EXPECT_FALSE(store.Modified());
  // The literal is already in name order with lower-case digits, so writing has to give back the
  // same bytes.
  EXPECT_EQ(StorageFileFormatBytes(store), B(kTwoContainers));
}

TEST(StorageImageFile, UnsortedFileLoadsSorted) {
  // Containers and members out of order in the file: the store keeps them
  // in name order so that its searches find them.
  const std::string file = std::string("0001") + "0002" + "01" + "0005" + "z.WLR" + "0002" + "02" + "0002" + "qq" +
                           "0100" + "00000001" + "Q" + "02" + "0002" + "aa" + "0100" + "00000001" + "A" + "01" +
                           "0005" + "c.WLR" + "0000";
  StorageStore store;
  ASSERT_EQ(StoreLoadBytes(store, B(file)), 1);
  EXPECT_EQ(Describe(store), "c.WLR()z.WLR(aa:1:0:41 qq:1:0:51 )");
  EXPECT_NE(store.FindMember("z.WLR\\aa"), nullptr);
  EXPECT_NE(store.FindMember("z.WLR\\qq"), nullptr);
}

// Variants that the loader takes although they differ from what the writer produced above. In the
// first row, size 0000000A is 10 bytes and attributes 0A0B are 10 and 11. A record of another type
// is skipped as its two type digits alone, even after the last container.
TEST(StorageImageFile, AcceptedVariants) {
  struct Row {
    const char* label;
    std::string file;
    const char* store;
  } rows[] = {
      {"upper-case digits", std::string("0001") + "0001" + "01" + "0005" + "A.WLR" + "0001" + "02" + "0001" + "m" +
                                "0A0B" + "0000000A" + "0123456789",
       "A.WLR(m:10:11:30313233343536373839 )"},
      {"other record types passed over", std::string("0001") + "0001" + "07" + "01" + "0005" + "a.WLR" + "0000" + "ff",
       "a.WLR()"},
      {"format number ignored", std::string("9999") + "0000", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    StorageStore store;
    std::string error;
    // The error text is printed only when the load fails.
    ASSERT_EQ(StoreLoadBytes(store, B(r.file), &error), 1) << error;
    EXPECT_EQ(Describe(store), r.store);
  }
}

TEST(StorageImageFile, DamagedFilesAreRefusedAndChangeNothing) {
  const std::string head = "0001";
  // Each row breaks one thing in an otherwise plausible image. The reason text pins down which
  // check refused it, so a row cannot pass because some other check happened to fire first.
  struct Row {
    const char* label;
    std::string file;
    const char* reason;  // part of the error text
  } rows[] = {
      {"empty file", "", "format"},
      {"no container count", "0001", "container count"},
      {"count not hexadecimal", "0001 002", "container count"},
      {"record type not hexadecimal", head + "0001" + "x1", "record type"},
      {"short name length", head + "0001" + "01" + "05", "length"},
      {"container name empty", head + "0001" + "01" + "0000" + "0000", "empty container name"},
      {"member name empty", head + "0001" + "01" + "0005" + "a.WLR" + "0001" + "02" + "0000" + "0100" + "00000000",
       "empty file name"},
      {"name with a NUL", head + "0001" + "01" + "0005" + std::string("a\0WLR", 5) + "0000", "NUL"},
      {"name longer than a path", head + "0001" + "01" + "0080" + std::string(128, 'n') + "0000", "longer"},
      {"file ends in a name", head + "0001" + "01" + "0005" + "a.W", "inside"},
      {"size beyond the data", head + "0001" + "01" + "0005" + "a.WLR" + "0001" + "02" + "0001" + "m" + "0100" +
                                    "00000004" + "abc",
       "claims 4 bytes but only 3"},
      {"size near 4 GB", head + "0001" + "01" + "0005" + "a.WLR" + "0001" + "02" + "0001" + "m" + "0100" + "ffffffff",
       "claims"},
      {"attributes cut", head + "0001" + "01" + "0005" + "a.WLR" + "0001" + "02" + "0001" + "m" + "01", "attributes"},
      {"member before container", head + "0001" + "02" + "0001" + "m" + "0100" + "00000000", "before any container"},
      {"two containers of one name", head + "0002" + "01" + "0005" + "a.WLR" + "0000" + "01" + "0005" + "a.WLR" + "0000",
       "twice"},
      {"two members of one name", head + "0001" + "01" + "0005" + "a.WLR" + "0002" + "02" + "0001" + "m" + "0100" +
                                       "00000000" + "02" + "0001" + "m" + "0100" + "00000000",
       "twice"},
      {"fewer containers than announced", head + "0002" + "01" + "0005" + "a.WLR" + "0000", "announces 2 containers"},
      {"fewer members than announced", head + "0001" + "01" + "0005" + "a.WLR" + "0001", "announces 1 files"},
      {"more members than announced", head + "0001" + "01" + "0005" + "a.WLR" + "0000" + "02" + "0001" + "m" + "0100" +
                                           "00000000",
       "announces 0 files"},
      {"container already in the store", head + "0001" + "01" + "0008" + "keep.WLR" + "0000", "already in the store"},
  };
  // Covers cut numbers, bad names, wrong counts and sizes larger than the rest of the file. The
  // size ffffffff matters because adding it to a 32-bit position would wrap round; it has to be
  // compared with the bytes that remain.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    StorageStore store;
    // The store starts with content and a set modified flag, so a partial load or a cleared flag
    // would be noticed. The last row also needs keep.WLR to be there already.
    ASSERT_EQ(store.CreateContainer("keep.WLR"), 0);
    ASSERT_EQ(store.CreateMember("keep.WLR\\m"), 0);
    store.SetModified(true);
    const std::string before = Describe(store);
    std::string error;
    EXPECT_EQ(StoreLoadBytes(store, B(r.file), &error), 0);
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    EXPECT_EQ(Describe(store), before);
    EXPECT_TRUE(store.Modified());
  }
}

// Even a cut inside the final member count of "b.WLR" is refused, so a file that was only partly
// written cannot load as a smaller store.
TEST(StorageImageFile, EveryTruncationIsRefused) {
  const Bytes whole = B(kTwoContainers);
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    StorageStore store;
    // The span covers the first n bytes in place, from the empty file up to one byte short of the
    // whole.
    EXPECT_EQ(StoreLoadBytes(store, std::span<const uint8_t>(whole.data(), n)), 0);
    EXPECT_TRUE(store.Containers().empty());
  }
}

TEST(StorageImageFile, LimitsOfTheStoreHold) {
  // 183 entries: one container with 182 members.
  std::string file = "0001" "0001" "01" "0005" "c.WLR" "00b6";
  char name[8];
  // Hexadecimal 00b6 is 182 members; with their container that makes 183 entries, one more than
  // the store takes. The members are empty, so only the entry limit can refuse the file.
  for (int k = 0; k < 182; ++k) {
    std::snprintf(name, sizeof name, "m%03d", k);
    file += std::string("02") + "0004" + name + "0100" + "00000000";
  }
  StorageStore store;
  std::string error;
  EXPECT_EQ(StoreLoadBytes(store, B(file), &error), 0);
  EXPECT_NE(error.find("more containers and files"), std::string::npos) << error;
  // More data than the store holds, in two members that each fit.
  const uint32_t half = kStoreCapacityBytes / 2 + 1;
  char size[9];
  std::snprintf(size, sizeof size, "%08x", half);
  std::string big = "0001" "0001" "01" "0005" "c.WLR" "0002";
  for (const char* m : {"a", "b"}) big += std::string("02") + "0001" + m + "0100" + size + std::string(half, 'x');
  EXPECT_EQ(StoreLoadBytes(store, B(big), &error), 0);
  EXPECT_NE(error.find("more file data"), std::string::npos) << error;
  // Neither file left anything behind, although many of their records were valid on their own.
  EXPECT_TRUE(store.Containers().empty());
}

TEST_F(StorageImageOnDisk, WriteThenLoadFromDisk) {
  StorageStore store;
  ASSERT_EQ(StoreLoadBytes(store, B(kTwoContainers)), 1);
  // Loading cleared the flag, so it is set again to show that a successful write clears it.
  store.SetModified(true);
  const fs::path path = dir_ / "backup_0000.fls";
  std::string error;
  ASSERT_EQ(StorageFileFormatWrite(store, path, &error), 1) << error;
  EXPECT_FALSE(store.Modified());
  StorageStore back;
  ASSERT_EQ(StoreLoad(back, path, &error), 1) << error;
  EXPECT_EQ(Describe(back), Describe(store));
  // Only the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The target name is taken by a folder that is not empty, so the file cannot be put in its place.
// The store must stay modified, because its content has not been saved.
TEST_F(StorageImageOnDisk, FailedWriteLeavesTheTargetAndNoTemporaryFile) {
  StorageStore store;
  ASSERT_EQ(store.CreateContainer("a.WLR"), 0);
  const fs::path target = dir_ / "taken";
  fs::create_directories(target / "inside");  // a folder stands where the file would go
  std::string error;
  EXPECT_EQ(StorageFileFormatWrite(store, target, &error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(store.Modified());
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  // The one entry is the folder "taken"; a leftover temporary file would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // Missing parent folders are not created; the write fails instead.
  EXPECT_EQ(StorageFileFormatWrite(store, dir_ / "no" / "such" / "folder.fls", &error), 0);
}

TEST_F(StorageImageOnDisk, LoadRefusesMissingAndOversizedFiles) {
  StorageStore store;
  std::string error;
  EXPECT_EQ(StoreLoad(store, dir_ / "missing.fls", &error), 0);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  const fs::path huge = dir_ / "huge.fls";
  // The file begins as a valid empty image, so the error text has to come from the size check.
  WriteFile(huge, "00010000");
  // Growing the file by its size alone avoids writing that many bytes; one byte over the limit is
  // enough to be refused.
  fs::resize_file(huge, kStorageImageMaxBytes + 1);
  EXPECT_EQ(StoreLoad(store, huge, &error), 0);
  EXPECT_NE(error.find("larger"), std::string::npos);
  EXPECT_TRUE(store.Containers().empty());
}

// A nested container folder becomes a container of its own beside its parent. The empty file is
// not imported, and neither is a file outside any container folder.
TEST_F(StorageImageOnDisk, ImportFolder) {
  fs::create_directories(dir_ / "main.WLR" / "sub.WLR");
  WriteFile(dir_ / "main.WLR" / "doc", "hello");
  WriteFile(dir_ / "main.WLR" / "empty", "");
  WriteFile(dir_ / "main.WLR" / "sub.WLR" / "inner", "xy");
  WriteFile(dir_ / "loose", "top-level files have no container");
  // The import fills the store shared by the whole module, so it is cleared before and after to
  // keep other tests independent.
  StoreModuleStore().Clear();
  StoreImportFolder(dir_.string().c_str());
  // The data is the text in hexadecimal, 68656c6c6f for "hello", and imported members get
  // attributes 1 and 0.
  EXPECT_EQ(Describe(StoreModuleStore()), "main.WLR(doc:1:0:68656c6c6f )sub.WLR(inner:1:0:7879 )");
  StoreModuleStore().Clear();
}

}  // namespace
