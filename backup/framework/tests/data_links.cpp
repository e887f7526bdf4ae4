// Shared data with data links: propagation with its touched bits, the
// junction's life, and the stream form read as outside data.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backup/framework/data/data_link.h"
#include "backup/framework/data/free_memory.h"
#include "backup/framework/data/shared_data.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/tests/framework_fixture.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/store/mcs_items.h"

namespace fwtest {
namespace {

constexpr std::uint32_t kTestKind = 77;

class TestData : public AppSharedData {
 public:
  TestData() { Live().insert(this); }
  ~TestData() override { Live().erase(this); }
  // The test data objects not yet deleted: a reader may free one it refuses.
  static std::set<const TestData*>& Live() {
    static std::set<const TestData*> live;
    return live;
  }
  std::uint16_t KindId() const override { return kTestKind; }
  std::uint16_t Version() const override { return 1; }
  void Changed() override {
    ++changedCalls;
    AppSharedData::Changed();
  }
  int changedCalls = 0;
};

// Makes test data objects for a reading stream and keeps them, since what
// a stream reads belongs to its caller.
class TestDataFactory : public McsObjectFactory {
 public:
  explicit TestDataFactory(std::vector<TestData*>* made) : made_(made) {}
  McsStreamObject* TryCreate(std::uint32_t classId) override {
    if (classId != kTestKind) return nullptr;
    made_->push_back(new TestData);
    return made_->back();
  }
  bool Accepts(std::uint32_t classId) override { return classId == kTestKind; }
  std::uint32_t ClassId() override { return kTestKind; }

 private:
  std::vector<TestData*>* made_;
};

std::string ValueText(const LinkEnd* end) {
  CalcString text;
  end->Value()->GetText(text);
  return text.Text();
}

void SetValue(LinkEnd* end, const char* text) {
  static_cast<TextValue*>(end->Value())->SetText(CalcString(text));
  end->Value()->SetTouched(true);
}

class LinkTest : public FrameworkTest {
 protected:
  void TearDown() override {
    for (TestData* d : read_)
      if (TestData::Live().count(d) != 0) delete d;
    read_.clear();
    FrameworkTest::TearDown();
  }
  // Two data objects joined through text ends holding "1" and "2".
  void Join() {
    end1 = new TextLinkEnd(&a, new TextValue("1"));
    end2 = new TextLinkEnd(&b, new TextValue("2"));
    DataLinkConnect(end1, end2);
  }
  void Write(AppSharedData& data) {
    McsStream stream;
    stream.InitWriter("LinkTest", "@APLWORK", 78);
    stream.WriteObject(&data);
    stream.Finish();
    ASSERT_EQ(stream.IsWriting(), 1);
    stream.WriteObject(&data);
    ASSERT_EQ(stream.Ok(), 1);
  }
  // Reads the object written by Write, or null; error gets the stream's code.
  TestData* Read(int* error) {
    McsStream stream;
    stream.InitReader("LinkTest", "@APLWORK", 78);
    stream.RegisterFactory(std::make_unique<TestDataFactory>(&read_));
    stream.RegisterFactory(std::make_unique<DataLinkFactory>());
    auto* object = dynamic_cast<TestData*>(stream.ReadObject());
    *error = stream.ErrorCode();
    return object;
  }
  void StoreRaw(std::vector<std::uint8_t> bytes) {
    McsDeleteItem("@APLWORK", "LinkTest");
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    ASSERT_EQ(McsWriteItem("@APLWORK", "LinkTest", 78, static_cast<std::uint32_t>(bytes.size()), bytes.data()), 0);
  }

  TestData a, b;
  LinkEnd* end1 = nullptr;
  LinkEnd* end2 = nullptr;
  std::vector<TestData*> read_;
};

TEST_F(LinkTest, ConnectingCarriesTheFirstValueToTheSecondEnd) {
  Join();
  EXPECT_EQ(ValueText(end2), "1");
  EXPECT_EQ(b.changedCalls, 1);
  EXPECT_EQ(a.Links().Count(), 2);  // the end and the junction
  EXPECT_EQ(b.Links().Count(), 1);
  EXPECT_EQ(a.FindLinkedData(), &b);
  EXPECT_EQ(b.FindLinkedData(), &a);
  EXPECT_EQ(end1->OtherEnd(), end2);
}

// The touched bits: a change travels once per round, and the round ends
// when a window becomes active.
TEST_F(LinkTest, TouchedBitsLetAChangeCrossOncePerRound) {
  Join();
  a.SetActiveWindow(nullptr);
  EXPECT_FALSE(end1->IsTouched());
  EXPECT_FALSE(end2->IsTouched());
  EXPECT_EQ(a.ChangeCount(), 0);
  EXPECT_EQ(b.ChangeCount(), 0);

  SetValue(end1, "5");
  a.Changed();
  EXPECT_EQ(ValueText(end2), "5");
  EXPECT_TRUE(end1->IsTouched());
  EXPECT_TRUE(end2->IsTouched());
  EXPECT_TRUE(end2->Value()->IsTouched());
  EXPECT_EQ(b.ChangeCount(), 1);

  SetValue(end2, "9");  // same round: the touched end does not push back
  b.Changed();
  EXPECT_EQ(ValueText(end1), "5");

  b.SetActiveWindow(nullptr);  // a new round delivers what was held back
  EXPECT_EQ(ValueText(end1), "9");
  EXPECT_FALSE(end1->Value()->IsTouched());
  EXPECT_FALSE(end2->Value()->IsTouched());
}

TEST_F(LinkTest, ChangesAreAnnouncedAtMostTwentyTimesPerRound) {
  for (int i = 0; i < 21; ++i) a.Changed();
  EXPECT_EQ(a.ChangeCount(), AppSharedData::kMaxChanges);
  a.SetActiveWindow(nullptr);
  EXPECT_EQ(a.ChangeCount(), 0);
}

TEST_F(LinkTest, JoiningWithNobodyAndAThirdEndChangeNothing) {
  auto* lone = new TextLinkEnd(&a, new TextValue("x"));
  DataLinkConnect(lone, nullptr);
  EXPECT_EQ(lone->Junction(), nullptr);
  EXPECT_EQ(a.Links().Count(), 0);
  Join();
  end1->Junction()->Attach(lone);
  EXPECT_EQ(lone->Junction(), nullptr);
  EXPECT_EQ(end1->Junction()->EndA(), end1);
  EXPECT_EQ(end1->Junction()->EndB(), end2);
  delete lone;
}

TEST_F(LinkTest, AGoneEndKillsItsJunctionAndThenTheOtherEnd) {
  Join();
  LinkJunction* junction = end1->Junction();
  a.RemoveLinks(end1->Value());  // the end matches its value, the junction too
  EXPECT_EQ(a.Links().Count(), 0);
  EXPECT_TRUE(end2->IsDead());
  EXPECT_EQ(end2->Junction(), nullptr);
  (void)junction;
  b.UpdateLinks();
  EXPECT_EQ(b.Links().Count(), 0);
}

TEST_F(LinkTest, ADeadValueTakesItsEndsAndJunctionDownAtTheNextUpdate) {
  Join();
  end1->Value()->MarkDead();
  a.UpdateLinks();
  EXPECT_EQ(a.Links().Count(), 0);
  EXPECT_TRUE(end2->IsDead());
  b.UpdateLinks();
  EXPECT_EQ(b.Links().Count(), 0);
}

TEST_F(LinkTest, ATextEndWithoutATextStateFallsBackToThePreviousOne) {
  Join();
  LinkJunction* junction = end1->Junction();
  junction->PushState(new ClipData());  // no text in it
  end2->TakeState();
  EXPECT_EQ(ValueText(end2), "1");  // the previous state came back
  ASSERT_NE(junction->CurrentState(), nullptr);
  EXPECT_TRUE(junction->CurrentState()->HasFormat(clip_format::kText));
  junction->PopState();
  junction->PopState();
  end2->TakeState();  // no state at all: nothing to fall back to
  EXPECT_EQ(ValueText(end2), "1");
}

TEST_F(LinkTest, TheGraphSurvivesAWriteAndARead) {
  auto* shared = new TextValue("s");
  end1 = new TextLinkEnd(&a, shared);
  end2 = new TextLinkEnd(&b, shared);
  DataLinkConnect(end1, end2);
  ASSERT_EQ(shared->UseCount(), 2);
  Write(a);
  int error = -5;
  TestData* back = Read(&error);
  EXPECT_EQ(error, 0);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Links().Count(), 2);
  auto* readEnd = static_cast<LinkEnd*>(back->Links().First());
  ASSERT_EQ(readEnd->Kind(), link_kind::kTextEnd);
  LinkEnd* other = readEnd->OtherEnd();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Value(), readEnd->Value());  // one value object, stored once
  EXPECT_EQ(readEnd->Value()->UseCount(), 2);
  EXPECT_EQ(ValueText(readEnd), "s");
  ASSERT_EQ(read_.size(), 2u);  // the data object at the far end came too
  EXPECT_EQ(other->Target(), read_[1]);
  EXPECT_EQ(read_[1]->Links().Contains(other), 1);  // listed by its own data object
}

TEST_F(LinkTest, DeadLinksAreNotWrittenAndAnEmptyObjectWritesACountOfZero) {
  Join();
  end1->Value()->MarkDead();
  Write(a);
  std::uint8_t type = 0;
  McsDirEntry* entry = nullptr;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("@APLWORK", "LinkTest", &type, &entry, &data, &size), 0);
  // object number 1, kind 77, version 1, no links
  const std::vector<std::uint8_t> expected = {0, 0, 0, 1, 0, 0, 0, 77, 0, 1, 0, 0, 0, 0};
  ASSERT_GE(size, expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + expected.size()), expected);
}

TEST_F(LinkTest, DamagedLinkListsAreRefusedAndLeaveNothingBehind) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int error;
  };
  const Row rows[] = {
      {"newer version", {0, 0, 0, 1, 0, 0, 0, 77, 0, 2, 0, 0, 0, 0}, -1},
      {"more links than the item holds", {0, 0, 0, 1, 0, 0, 0, 77, 0, 1, 0, 0, 3, 0xE8}, 1},
      {"a link that is a data object", {0, 0, 0, 1, 0, 0, 0, 77, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 77, 0, 1, 0, 0, 0, 0}, 1},
      {"an end whose value is a junction",
       {0, 0, 0, 1, 0, 0, 0, 77, 0, 1, 0, 0, 0, 1,             // data, one link
        0, 0, 0, 2, 0, 0, 1, 0xF6, 0, 0, 0, 1,                  // text end, target: the data
        0, 0, 0, 3, 0, 0, 1, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0},     // value: a junction
       1},
      {"an unknown kind", {0, 0, 0, 1, 0, 0, 0, 77, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 1, 0xF4}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StoreRaw(row.bytes);
    int error = 0;
    TestData* back = Read(&error);
    EXPECT_EQ(error, row.error);
    if (back != nullptr) {
      EXPECT_EQ(back->Links().Count(), 0);
    }
  }
}

TEST(FreeMemory, EveryRequestUpToTheFixedFigurePasses) {
  MemoryStatus status;
  AppQueryMemory(status);
  EXPECT_EQ(status.freeBytes, 0x7FFFFFFFu);
  EXPECT_EQ(status.third, 1u);
  EXPECT_EQ(AppHasFreeMemory(0x7FFFFFFF), 1);
  EXPECT_EQ(AppHasFreeMemory(0x80000000u), 0);
  EXPECT_EQ(AppHasFreeMemory(0), 1);
}

}  // namespace
}  // namespace fwtest
