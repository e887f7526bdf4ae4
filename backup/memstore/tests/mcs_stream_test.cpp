// The item stream: two-pass writing over a store item, big-endian values,
// objects and their numbers, data written in PC order, and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backup/memstore/messages/error_box.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/storage/storage_module.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A streamed object of class 1: a u32 value and a link to another object.
struct Node : McsStreamObject {
  uint32_t value = 0;
  Node* next = nullptr;
  // The class id comes first because the reader needs it to choose a factory; the object number in
  // front of it is written by WriteObject.
  void Write(McsStream& s) override {
    s.WriteU32(1);
    s.WriteU32(value);
    s.WriteObject(next);
  }
  // The stream has already consumed the class id when Read runs, so reading starts at the value.
  // In a cycle ReadObject can return a Node whose own Read is still running, so next must not be
  // followed here.
  void Read(McsStream& s) override {
    value = s.ReadU32();
    next = static_cast<Node*>(s.ReadObject());
  }
};

struct Other : McsStreamObject {
  void Write(McsStream& s) override { s.WriteU32(2); }
  void Read(McsStream&) override {}
};

// Runs streams over items of folder main, so each test can compare the stream's view with the
// bytes the store holds.
class StreamTest : public storetest::StoreTest {
 protected:
  // Writes with both passes; returns whether the writing pass ran clean.
  template <typename F>
  bool WriteItem(const char* name, uint8_t type, F body) {
    // The same body runs twice. The first run counts bytes, Finish makes the item in that size and
    // switches the stream to writing, and the second run stores the values. A body must therefore
    // write the same sequence both times.
    McsStream w;
    w.InitWriter(name, "main", type);
    body(w);
    w.Finish();
    // When Finish could not make the item, the stream is still measuring and a second run would
    // store nothing.
    if (!w.IsWriting()) {
      ADD_FAILURE() << "no writing pass: error " << w.ErrorCode();
      return false;
    }
    body(w);
    return w.Ok() == 1;
  }

  // Stores raw bytes without a stream, to build exact input for the readers. McsWriteItem refuses
  // a length that is zero or not a multiple of four, so callers pad.
  void Put(const char* name, uint8_t type, const Bytes& bytes) {
    ASSERT_EQ(McsWriteItem("main", name, type, static_cast<uint32_t>(bytes.size()), bytes.data()), 0);
  }

  // Objects returned by ReadObject are kept here until the test ends. Links between them are plain
  // pointers, so an object must be added once, however many references lead to it.
  std::vector<std::unique_ptr<McsStreamObject>> owned_;
};

// The sizes add up to 1 + 2 + 4 + 12 + 3 = 22, padded with two zeros. In the 12-byte real the
// first ten bytes keep their order and the last two are swapped: 00 10 in memory becomes 10 00 in
// the item, and ReadReal12 turns it back.
TEST_F(StreamTest, ValuesAreWrittenBigEndianInAnItemOfTheMeasuredSize) {
  const uint8_t real[12] = {0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10};
  ASSERT_TRUE(WriteItem("vals", 78, [&](McsStream& s) {
    s.WriteByte(0xAB);
    s.WriteU16(0x1234);
    s.WriteU32(0x01020304);
    s.WriteReal12(real);
    s.WriteBytes("xyz", 3);
  }));
  // 22 bytes written: the item holds 24.
  EXPECT_EQ(Read("main", "vals"), (Bytes{0xAB, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0x10, 0x00, 'x', 'y', 'z', 0, 0}));
  McsStream r;
  r.InitReader("vals", "main", 78);
  EXPECT_EQ(r.ReadByte(), 0xAB);
  EXPECT_EQ(r.ReadU16(), 0x1234);
  EXPECT_EQ(r.ReadU32(), 0x01020304u);
  uint8_t back[12];
  r.ReadReal12(back);
  EXPECT_EQ(0, std::memcmp(back, real, 12));
  // 1 + 2 + 4 + 12; the three text bytes have not been read.
  EXPECT_EQ(r.BytesRead(), 19u);
  EXPECT_TRUE(r.Ok());
}

TEST_F(StreamTest, TenBytesMakeATwelveByteItem) {
  ASSERT_TRUE(WriteItem("ten", 0, [](McsStream& s) { s.WriteBytes("0123456789", 10); }));
  uint8_t type = 0;
  uint32_t size = 0;
  ASSERT_EQ(McsFindItem("main", "ten", &type, nullptr, nullptr, &size), 0);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(type, 84);  // type 0 stands for 84
}

// Goes from 40 to 4 and then to 12 bytes. The item's type equals the writer's, which a rewrite
// needs: a type 5 item is refused to a type 84 writer.
TEST_F(StreamTest, RewritingResizesTheItem) {
  Put("rw", 84, storetest::Pattern(40, 3));
  ASSERT_TRUE(WriteItem("rw", 84, [](McsStream& s) { s.WriteU32(7); }));
  EXPECT_EQ(Read("main", "rw"), (Bytes{0, 0, 0, 7}));
  ASSERT_TRUE(WriteItem("rw", 84, [](McsStream& s) { s.WriteBytes("abcdefghijkl", 12); }));
  EXPECT_EQ(Read("main", "rw").size(), 12u);
}

// An object must get its number before its own Write runs. Then b's link back to a is written as
// number 1 and the recursion ends. Reading mirrors this: a has to be known under its number before
// its Read asks for b.
TEST_F(StreamTest, ObjectsAreWrittenOnceAndReadAsOne) {
  Node a, b;
  a.value = 10;
  b.value = 20;
  a.next = &b;
  b.next = &a;  // a cycle
  ASSERT_TRUE(WriteItem("graph", 84, [&](McsStream& s) {
    s.WriteObject(&a);
    s.WriteObject(&a);
    s.WriteObject(nullptr);
  }));
  // number 1, class 1, value 10, number 2, class 1, value 20, number 1;
  // then number 1 again and 0.
  EXPECT_EQ(Read("main", "graph"), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 20,
                                          0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
  McsStream r;
  r.InitReader("graph", "main", 84);
  r.RegisterFactory(std::make_unique<McsLeafFactory<Node, 1>>());
  auto* first = static_cast<Node*>(r.ReadObject());
  auto* again = static_cast<Node*>(r.ReadObject());
  ASSERT_NE(first, nullptr);
  owned_.emplace_back(first);
  ASSERT_NE(first->next, nullptr);
  // Two objects stand behind the references read here. The pointer in again equals first and must
  // not be owned a second time.
  owned_.emplace_back(first->next);
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->value, 10u);
  EXPECT_EQ(first->next->value, 20u);
  EXPECT_EQ(first->next->next, first);
  EXPECT_EQ(r.ReadObject(), nullptr);
  EXPECT_TRUE(r.Ok());
}

// Read big-endian, the class id bytes 1, 0, 0, 0 would be 0x01000000, for which no factory exists;
// taken the other way round they give class 1. The stream then keeps that order, so 0x2A, 0, 0, 0
// reads as 42.
TEST_F(StreamTest, DataInPcOrderIsRecognisedByItsClassId) {
  // Object number 1 and class id 1 stored little-endian, then a value.
  Put("native", 84, {1, 0, 0, 0, 1, 0, 0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0});
  McsStream r;
  r.InitReader("native", "main", 84);
  r.RegisterFactory(std::make_unique<McsLeafFactory<Node, 1>>());
  auto* node = static_cast<Node*>(r.ReadObject());
  ASSERT_NE(node, nullptr);
  owned_.emplace_back(node);
  EXPECT_EQ(node->value, 42u);
  // Asked without a stream object: the flag is shared between streams, so opening another one
  // changes the answer.
  EXPECT_TRUE(McsStream::ReadNative());
  EXPECT_EQ(r.ReadU16(), 0x1234);  // later reads are taken without swapping
  // The next stream that opens its file clears the flag.
  Put("plain", 84, {0, 0, 0, 5});
  McsStream other;
  other.InitReader("plain", "main", 84);
  EXPECT_EQ(other.ReadU32(), 5u);
  EXPECT_FALSE(McsStream::ReadNative());
}

// Only class 1 is registered and the first new object must have number 1. Class 9, number 7 and
// number 0x7FFFFFFF each break one of these rules. The short row is padded from six to eight
// bytes, so its class id reads as 0, which has no factory.
TEST_F(StreamTest, BadObjectReferencesFailTheStream) {
  struct Row {
    const char* label;
    Bytes bytes;
  } rows[] = {
      {"unknown class", {0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0}},
      {"number out of sequence", {0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"number far beyond", {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"cut short", {0, 0, 0, 1, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // Clears the previous row's item; on the first row there is nothing to delete and the result
    // is ignored.
    McsDeleteItem("main", "bad");
    Bytes padded = r.bytes;
    // Rounds up to a multiple of four: 6 becomes 8, while 12 stays 12.
    padded.resize((padded.size() + 3) & ~size_t{3}, 0);
    Put("bad", 84, padded);
    McsStream s;
    s.InitReader("bad", "main", 84);
    s.RegisterFactory(std::make_unique<McsLeafFactory<Node, 1>>());
    McsStreamObject* object = s.ReadObject();
    if (object != nullptr) owned_.emplace_back(object);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(s.Failed());
    EXPECT_EQ(s.ReadU32(), 0u);  // errors are sticky
  }
}

// Class 3 is registered last, behind a dropped duplicate and class 5, and must still be found.
// Other reads nothing, so the second object's number follows directly after the first object's
// eight bytes.
TEST_F(StreamTest, FactoriesJoinOnceAndChain) {
  Put("two", 84, {0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 3});
  McsStream r;
  r.InitReader("two", "main", 84);
  r.RegisterFactory(std::make_unique<McsLeafFactory<Node, 1>>());
  r.RegisterFactory(std::make_unique<McsLeafFactory<Node, 1>>());  // dropped
  r.RegisterFactory(std::make_unique<McsLeafFactory<Node, 5>>());
  r.RegisterFactory(std::make_unique<McsLeafFactory<Other, 3>>());  // chained behind class 5
  McsStreamObject* a = r.ReadObject();
  McsStreamObject* b = r.ReadObject();
  ASSERT_NE(a, nullptr);
  owned_.emplace_back(a);
  ASSERT_NE(b, nullptr);
  owned_.emplace_back(b);
  EXPECT_NE(dynamic_cast<Other*>(a), nullptr);
  EXPECT_NE(dynamic_cast<Other*>(b), nullptr);
}

// Each row fails in Finish for its own reason: a locked item, an item of another type, and a size
// of 0x7FFF0 (524272) bytes. That size is a multiple of four, so the size rule is not what refuses
// it. The measured size stays readable after the failure.
TEST_F(StreamTest, WriterThatCannotMakeItsItemStaysMeasuring) {
  Put("locked", 84, {1, 2, 3, 4});
  ASSERT_EQ(McsLockItem("main", "locked"), 0);
  Put("typed", 5, {1, 2, 3, 4});
  struct Row {
    const char* name;
    uint32_t size;
    int code;
  } rows[] = {
      {"locked", 4, 50},
      {"typed", 4, '1'},
      {"huge", 0x7FFF0, 'P'},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    McsStream w;
    w.InitWriter(r.name, "main", 84);
    std::vector<uint8_t> data(r.size);
    w.WriteBytes(data.data(), r.size);
    w.Finish();
    EXPECT_FALSE(w.IsWriting());
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(w.ErrorCode(), r.code);
    EXPECT_EQ(w.MeasuredSize(), r.size);
  }
  // The refused writer must leave the existing item as it was.
  EXPECT_EQ(Read("main", "typed"), (Bytes{1, 2, 3, 4}));
}

TEST_F(StreamTest, ErrorTextsAndBoxes) {
  std::vector<std::string> boxes;
  // The handler captures the local boxes by reference, so the old handler must be put back before
  // the test returns. An ASSERT between the two calls could return early and leave a handler that
  // refers to a dead vector.
  auto old = memstore::SetErrorBoxHandler([&](const std::string& title, const std::string& text, bool longText) {
    boxes.push_back(title + "|" + text + "|" + (longText ? "long" : "short"));
  });
  McsStream s;
  s.InitReader("none", "main", 84);
  s.ReadU32();
  s.ShowError();
  s.SetMemoryError();
  s.ShowError();
  s.SetExceptionError();
  s.ShowError();
  memstore::SetErrorBoxHandler(old);
  EXPECT_EQ(boxes, (std::vector<std::string>{"ERROR!|Undefined Variable|short", "ERROR!|Insufficient Memory|short",
                                             "ERROR!|Exception Error Occurred|short"}));
  // The code belongs to the last error set; each setter above replaces the one before it.
  EXPECT_EQ(s.ErrorCode(), -1);
}

TEST_F(StreamTest, LongErrorTextsUseTheLongLayout) {
  std::vector<bool> layouts;
  auto old = memstore::SetErrorBoxHandler([&](const std::string&, const std::string&, bool longText) {
    layouts.push_back(longText);
  });
  McsStream s;
  s.InitReader("none", "main", 84);
  // 27 characters ask for the long layout, while the 25 of the next text still count as short.
  s.File()->SetErrorText("This text is longer than 25");
  s.ShowError();
  s.File()->SetErrorText("Exactly twenty-five chars");
  s.ShowError();
  memstore::SetErrorBoxHandler(old);
  EXPECT_EQ(layouts, (std::vector<bool>{true, false}));
}

TEST_F(StreamTest, StreamsOverStorageFiles) {
  // The module store is shared by the whole process, so it is emptied before and after. The
  // container has to exist before a writer can place a member in it.
  StoreModuleStore().Clear();
  ASSERT_EQ(StoreCreateContainer("data.WLR"), 0);
  {
    McsStream w;
    w.InitStorageWriter("notes", "data.WLR");
    w.WriteU32(3);
    w.Finish();
    ASSERT_TRUE(w.IsWriting());
    w.WriteU32(3);
    EXPECT_EQ(w.Size(), 4u);
  }
  const StorageMember* m = StoreModuleStore().FindMember("data.WLR\\notes");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->data, (Bytes{0, 0, 0, 3}));  // storage files keep their exact size
  McsStream r;
  r.InitStorageReader("notes", "data.WLR");
  EXPECT_EQ(r.ReadU32(), 3u);
  EXPECT_EQ(r.Delete(), 0);
  EXPECT_EQ(StoreModuleStore().FindMember("data.WLR\\notes"), nullptr);
  StoreModuleStore().Clear();
}

// A stream that was never initialised must fail quietly: reads give 0 or null, and Finish does not
// switch it to writing. SetTag works without a file and returns the previous tag, so 5 comes back
// on the second call.
TEST(StreamWithoutFile, EverythingFails) {
  McsStream s;
  EXPECT_TRUE(s.Failed());
  EXPECT_EQ(s.ReadU32(), 0u);
  EXPECT_EQ(s.ReadObject(), nullptr);
  s.WriteU32(1);
  s.Finish();
  EXPECT_FALSE(s.IsWriting());
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.SetTag(5), 0);
  EXPECT_EQ(s.SetTag(6), 5);
}

}  // namespace
