// The calculator client's keep-alive thread and exchange lock on the test
// clock, with an endpoint that counts pings; its loss check.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backup/link/dialogs/tests/support/dialog_fixture.h"
#include "backup/link/exchange/exchange_document.h"
#include "platform/manual_clock.h"
#include "platform/tests/eventually.h"

namespace {

using platform::testing::Eventually;

// Runs the document's calculator side against an endpoint that touches no device, on a clock that
// moves when a test advances it. The fixture routes dialogs to a recording port, hands the
// endpoint to the client and keeps a raw pointer to it for reading pings and dropping the link.
// Client calls and the keep-alive thread meet in the endpoint, so its counters are atomic. A test
// advances the clock once the thread is seen in its timed wait, then polls for the ping.
class CountingConnection final : public LinkConnection {
 public:
  std::atomic<int> pings{0};
  std::atomic<int> open{1};
  int IsOpen() override { return open; }
  int Open() override { return 1; }
  // The comma operator stores 0 in open first and then yields 1 as the result.
  int Close() override { return open = 0, 1; }
  int KeepAlive() override { return ++pings, 1; }
  int List(TransferRecord&) override { return 1; }
  int ReadItem(TransferRecord&) override { return 0; }
  int WriteItem(TransferRecord&) override { return 0; }
  int CreateFolder(TransferRecord&) override { return 0; }
  int DeleteFolder(TransferRecord&) override { return 0; }
  int DeleteItem(TransferRecord&) override { return 0; }
  int ListStorage(TransferRecord&) override { return 1; }
  int ReadStorageFile(TransferRecord&) override { return 0; }
  int WriteStorageFile(TransferRecord&) override { return 0; }
  int CreateContainer(TransferRecord&) override { return 0; }
  int DeleteContainer(TransferRecord&) override { return 0; }
  int DeleteStorageFile(TransferRecord&) override { return 0; }
  void EndBatch() override {}
};

class CalculatorClientTest : public ::testing::Test {
 protected:
  CalculatorClientTest() : previousPort_(linkdialogs::SetDialogPort(&port_)) {
    auto connection = std::make_unique<CountingConnection>();
    // The raw pointer is taken before the move, which empties the unique_ptr. It stays usable as
    // long as the client keeps this connection.
    calc_ = connection.get();
    document_.CalculatorSide().SetConnection(std::move(connection));
  }
  ~CalculatorClientTest() override { linkdialogs::SetDialogPort(previousPort_); }

  // The keep-alive thread waits on the clock with nothing else due.
  bool Idle() { return clock_.WaitForTimedWaits(1, 5000); }
  int Boxes() {
    int count = 0;
    for (const auto& event : port_.Events()) count += event.what == "open";
    return count;
  }

  platform::ManualClock clock_;
  platform::ScopedClock scoped_{clock_};
  dialogtest::RecordingPort port_;
  // Declared after port_ because its initializer installs port_, which must already be
  // constructed.
  linkdialogs::DialogPort* previousPort_;
  ExchangeDocument document_;
  CountingConnection* calc_ = nullptr;
};

TEST_F(CalculatorClientTest, OnePingAfter150sIdleAndNoneWhileAnExchangeHoldsTheLock) {
  CalculatorClient& client = document_.CalculatorSide();
  ASSERT_EQ(client.Connect(), 1);
  ASSERT_TRUE(Idle());
  // One millisecond short of the 150,000 ms limit, so the next Advance(1) lands exactly on it.
  clock_.Advance(149'999);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(calc_->pings, 0);
  clock_.Advance(1);
  EXPECT_TRUE(Eventually([&] { return calc_->pings == 1; }));
  ASSERT_TRUE(Idle());
  {
    ExchangeLock lock(client);
    // The thread sleeps without a time-out until the lock is released.
    EXPECT_TRUE(Eventually([&] { return clock_.TimedWaits() == 0; }));
    // Four full idle periods pass under the lock, yet the count must stay at 1.
    clock_.Advance(600'000);
    // The absence of a ping can't be polled for, so real time is given to the thread to send a
    // wrong one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calc_->pings, 1);
  }
  // Releasing the lock must put the thread back in a timed wait before the clock moves, or the
  // advance could pass before its deadline is set.
  ASSERT_TRUE(Idle());
  clock_.Advance(150'000);
  EXPECT_TRUE(Eventually([&] { return calc_->pings == 2; }));
  EXPECT_EQ(client.Disconnect(), 1);
  EXPECT_EQ(client.IsConnected(), 0);
}

TEST_F(CalculatorClientTest, ALostLinkIsReportedOnceAndTheClientIsDisconnected) {
  CalculatorClient& client = document_.CalculatorSide();
  // Queued before the loss, so the message box finds its answer waiting when it opens.
  port_.QueuePress(linkdialogs::kOkButton);
  ASSERT_EQ(client.Connect(), 1);
  EXPECT_EQ(client.IsConnected(), 1);
  // The link drops without Disconnect, which is what makes the next IsConnected call report it.
  calc_->open = 0;
  EXPECT_EQ(client.IsConnected(), 0);
  EXPECT_EQ(client.IsConnected(), 0);
  EXPECT_EQ(Boxes(), 1) << "the second check is silent";
  ASSERT_FALSE(port_.Events().empty());
  EXPECT_EQ(port_.Events().front().view.text, "Connection closed unexpectedly");
}

TEST_F(CalculatorClientTest, SelectingTheStorageImageOnANewDocumentChangesNothing) {
  EXPECT_EQ(document_.CurrentIndex(), kStorageImageIndex);
  document_.SelectImageType(kSelectStorageImage);
  EXPECT_EQ(document_.CalculatorSide().Backend().Kind(), kStorageImageIndex);
  // A real change of kind, unlike the selection above, and it moves both sides of the document
  // together.
  document_.SelectImageType(kSelectMemoryImage);
  EXPECT_EQ(document_.CalculatorSide().Backend().Kind(), kMemoryImageIndex);
  EXPECT_EQ(document_.ComputerSide().Backend().Kind(), kMemoryImageIndex);
  EXPECT_STREQ(document_.CurrentKind().Title(), "Memory Image");
}

}  // namespace
