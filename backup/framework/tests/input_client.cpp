// The main window's one current input client, and groups of clients.
#include "backup/framework/input/input_client.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/framework/tests/framework_fixture.h"

namespace fwtest {
namespace {

// A client that logs what it is asked to the shared trace.
class TracingClient : public InputClient {
 public:
  // With owned left at true, the code that replaces or drops a client must not delete it, which is
  // what lets the tests keep clients on the stack. Heap clients pass false and may then be deleted
  // by the main window or a group.
  TracingClient(std::string name, std::string* trace, bool owned = true, int* deletions = nullptr)
      : name_(std::move(name)), trace_(trace), owned_(owned), deletions_(deletions) {}
  // Writes nothing to the trace, so an F there comes from a Forget call and not from destruction.
  ~TracingClient() override {
    if (deletions_ != nullptr) ++*deletions_;
  }
  void Undo() override { *trace_ += "U" + name_; }
  bool IsOwnedByHost() override { return owned_; }
  void Forget() override { *trace_ += "F" + name_; }

 private:
  std::string name_;
  std::string* trace_;
  bool owned_;
  int* deletions_;
};

class InputClientTest : public FrameworkTest {
 protected:
  // The base SetUp has to run first because it creates main, which takes the pane.
  void SetUp() override {
    FrameworkTest::SetUp();
    pane = new Pane;
    main->SetPane(nullptr, pane, 1);
  }
  // Expects 0 whether or not a client was reached, so the trace alone tells whether the undo
  // arrived.
  void Undo() {
    GuiMessage m(app_msg::kUndo, main);
    EXPECT_EQ(main->Message(m), 0);
  }
  Pane* pane = nullptr;
  std::string trace;
};

TEST_F(InputClientTest, ActivatingTheCurrentClientAgainChangesNothing) {
  TracingClient a("a", &trace);
  a.Activate();
  EXPECT_EQ(main->CurrentInputClient(), &a);
  EXPECT_EQ(main->InputClientWindow(), pane);
  // Clearing the window exposes a repeated registration: had the second Activate run in full, the
  // pane would be back here.
  main->SetInputClientWindow(nullptr);
  a.Activate();
  EXPECT_EQ(trace, "");
  EXPECT_EQ(main->InputClientWindow(), nullptr);  // not remembered anew
}

TEST_F(InputClientTest, ASecondClientMakesTheFirstForgetWithoutDeletingIt) {
  TracingClient a("a", &trace);
  TracingClient b("b", &trace);
  a.Activate();
  b.Activate();
  EXPECT_EQ(trace, "Fa");
  EXPECT_EQ(main->CurrentInputClient(), &b);
}

// The counter lives in the test, because the client itself is gone by the time it is checked.
TEST_F(InputClientTest, AHeapClientIsDeletedWhenReplaced) {
  int deletions = 0;
  auto* heap = new TracingClient("h", &trace, false, &deletions);
  heap->Activate();
  TracingClient b("b", &trace);
  b.Activate();
  EXPECT_EQ(trace, "Fh");
  EXPECT_EQ(deletions, 1);
}

TEST_F(InputClientTest, DestroyingTheCurrentClientLeavesNone) {
  {
    TracingClient a("a", &trace);
    a.Activate();
  }
  EXPECT_EQ(main->CurrentInputClient(), nullptr);
  EXPECT_EQ(main->InputClientWindow(), nullptr);
  EXPECT_EQ(trace, "");  // the dying client is not asked to forget
}

TEST_F(InputClientTest, UndoReachesTheClientOnlyWhileItsPaneIsActive) {
  Undo();  // no client: consumed, nothing happens
  TracingClient a("a", &trace);
  a.Activate();
  Undo();
  // The second route to undo: a clicked signal from id 3846. Together with the kUndo message
  // before it, the trace holds Ua twice.
  GuiMessage clicked(GuiMessage::SignalType(3846, gui_signal::kClicked), main);
  EXPECT_EQ(clicked.type, 61672);
  EXPECT_EQ(main->Message(clicked), 0);
  EXPECT_EQ(trace, "UaUa");
  auto* other = new Pane;
  main->SetPane(pane, other, 1);  // another pane becomes active
  Undo();
  EXPECT_EQ(trace, "UaUa");
}

// The direction turns round after each undo. The first call runs b, a and the second a, b, giving
// UbUa then UaUb. The null member is ignored, so the count is 2.
TEST_F(InputClientTest, AGroupUndoesNewestFirstAndRedoesOldestFirst) {
  auto* group = new InputClientGroup;
  TracingClient a("a", &trace);
  TracingClient b("b", &trace);
  group->Add(&a);
  group->Add(&b);
  group->Add(nullptr);
  EXPECT_EQ(group->Count(), 2);
  group->Activate();
  Undo();
  Undo();
  EXPECT_EQ(trace, "UbUaUaUb");
  EXPECT_EQ(main->CurrentInputClient(), group);  // not deleted by its own undo
  TracingClient c("c", &trace);
  trace.clear();
  c.Activate();  // the replaced group makes its members forget, then goes
  EXPECT_EQ(trace, "FaFb");
  EXPECT_EQ(main->CurrentInputClient(), &c);
}

// The group's destructor deletes h but calls Forget on neither member, so the trace stays empty.
TEST_F(InputClientTest, AGroupDeletesItsHeapMembersOnly) {
  int deletions = 0;
  TracingClient owned("o", &trace);
  {
    InputClientGroup group;
    group.Add(&owned);
    group.Add(new TracingClient("h", &trace, false, &deletions));
  }
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(trace, "");
}

TEST_F(InputClientTest, ADestroyedMainWindowDeletesAHeapClientAndDropsAnOwnedOne) {
  int deletions = 0;
  (new TracingClient("h", &trace, false, &deletions))->Activate();
  // Deletes the pane with the old window, so the pane member must not be used afterwards.
  NewMainWindow();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(trace, "Fh");
  TracingClient a("a", &trace);
  a.Activate();
  NewMainWindow();
  EXPECT_EQ(main->CurrentInputClient(), nullptr);
}

// Uses no fixture, so no main window exists and Activate must cope with having nowhere to
// register.
TEST(InputClientAlone, WithoutAMainWindowNothingHappens) {
  std::string trace;
  TracingClient a("a", &trace);
  a.Activate();
  EXPECT_EQ(trace, "");
}

}  // namespace
}  // namespace fwtest
