// The GUI root: pointer routing with its synthesized presses and releases,
// hover, captures, focus, keys, untargeted signals, the main loop's end and
// the clipboard.
#include "backup/widgets/gui_root.h"

#include <gtest/gtest.h>

#include <cstring>

#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::R;
using kittest::Recorder;
using kittest::WindowRecorder;

class RootTest : public KitTest {
 protected:
  // Puts two recorders side by side in one window: x = 20 falls on left, x = 70 on right, and 50
  // to 59 on neither. Right is added last and so starts with the focus.
  void SetUp() override {
    KitTest::SetUp();
    window = new WindowRecorder(R(0, 0, 159, 199), 0);
    root->Add(window, 0);
    left = new Recorder(R(10, 10, 49, 49), 1, 0);
    right = new Recorder(R(60, 10, 99, 49), 2, 0);
    window->Add(left, 0);
    window->Add(right, 0);
  }
  WindowRecorder* window = nullptr;
  Recorder* left = nullptr;
  Recorder* right = nullptr;
};

TEST_F(RootTest, AMoveWithoutAPressDeliversASynthesizedPressFirst) {
  // Drops what left recorded during SetUp, so that index 0 below is the first message caused by
  // the move.
  left->log.clear();
  Send(At(GuiMessage::kPenMove, 20, 20));
  ASSERT_EQ(left->Count(GuiMessage::kPenDown), 1);
  EXPECT_EQ(left->log[0].type, GuiMessage::kPointerEntered);
  EXPECT_EQ(left->Count(GuiMessage::kPenMove), 1);  // then the move itself
  EXPECT_TRUE(root->PenDown());
  Send(At(GuiMessage::kPenMove, 21, 21));
  EXPECT_EQ(left->Count(GuiMessage::kPenDown), 1);  // now the pen is down
  EXPECT_EQ(left->Count(GuiMessage::kPenMove), 2);
}

TEST_F(RootTest, APressDuringAPressFirstReleasesAtTheLastPoint) {
  Send(At(GuiMessage::kPenDown, 20, 20));
  Send(At(GuiMessage::kPenDown, 30, 30));
  // The release is made up by the root at (20, 20), the last known point, and not at (30, 30),
  // where the new press lands.
  ASSERT_EQ(left->Count(GuiMessage::kPenUp), 1);
  const GuiMessage* release = nullptr;
  for (const GuiMessage& m : left->log) {
    if (m.type == GuiMessage::kPenUp) release = &m;
  }
  EXPECT_EQ(release->X(), 20);
  EXPECT_EQ(release->Y(), 20);
  EXPECT_EQ(left->Count(GuiMessage::kPenDown), 2);
}

TEST_F(RootTest, AReleaseOutsideTheHoveredWidgetIsNotDeliveredAndMovesTheHover) {
  Send(At(GuiMessage::kPenDown, 20, 20));
  // Pressed over left and let go over right: neither gets the release. Left only hears that the
  // pointer has gone, and right that it has come.
  Send(At(GuiMessage::kPenUp, 70, 20));
  EXPECT_EQ(left->Count(GuiMessage::kPenUp), 0);
  EXPECT_EQ(left->Count(GuiMessage::kPointerLeft), 1);
  EXPECT_EQ(right->Count(GuiMessage::kPointerEntered), 1);
  EXPECT_EQ(right->Count(GuiMessage::kPenUp), 0);
  EXPECT_EQ(root->Hover(), right);
  Send(At(GuiMessage::kPenDown, 70, 20));
  Send(At(GuiMessage::kPenUp, 71, 21));
  EXPECT_EQ(right->Count(GuiMessage::kPenUp), 1);
  // The count covers the whole test, so it also shows that the earlier release from outside sent
  // right no move.
  EXPECT_EQ(right->Count(GuiMessage::kPenMove), 1);  // a drop is a move, then the release
}

TEST_F(RootTest, APressFocusesASelectableWidget) {
  EXPECT_EQ(root->Focus(), right);  // the last selectable child added took it
  left->log.clear();
  // Right already had the focus from SetUp. Without this its earlier kFocusArriving would be
  // counted with the one expected at the end.
  right->log.clear();
  Send(At(GuiMessage::kPenDown, 20, 20));
  EXPECT_EQ(root->Focus(), left);
  EXPECT_TRUE(left->HasStatus(gui_status::kFocusPath));
  EXPECT_TRUE(window->HasStatus(gui_status::kFocusPath));
  Send(At(GuiMessage::kPenDown, 70, 20));
  EXPECT_EQ(root->Focus(), right);
  EXPECT_FALSE(left->HasStatus(gui_status::kFocusPath));
  EXPECT_EQ(left->Count(GuiMessage::kFocusLost), 1);
  EXPECT_EQ(left->Count(GuiMessage::kFocusMoving), 1);
  EXPECT_EQ(right->Count(GuiMessage::kFocusArriving), 1);
}

TEST_F(RootTest, KeysGoToTheFocusAndToTheTopCaptureWhileOneIsHeld) {
  root->SetFocus(left);
  Send(GuiMessage::Key('a', 0));
  EXPECT_EQ(left->Count(GuiMessage::kKey), 1);
  right->CapturePointer();
  Send(GuiMessage::Key('b', 0));
  EXPECT_EQ(right->Count(GuiMessage::kKey), 1);
  // Left stays at 1: a key goes to the capture instead of the focus, not to both.
  EXPECT_EQ(left->Count(GuiMessage::kKey), 1);
  right->ReleasePointer();
  EXPECT_EQ(root->Focus(), left);
  Send(GuiMessage::Key('c', 0));
  EXPECT_EQ(left->Count(GuiMessage::kKey), 2);
  // The capture has been released by now, so the edit commands follow the focus just as keys do.
  for (std::uint16_t type : {GuiMessage::kCut, GuiMessage::kCopy, GuiMessage::kPaste}) {
    Send(GuiMessage(type, nullptr));
    EXPECT_EQ(left->Count(type), 1);
  }
}

TEST_F(RootTest, TheNinthCaptureIsIgnored) {
  std::vector<Widget*> held;
  for (int i = 0; i < 9; ++i) {
    auto* w = new Widget(R(0, 0, 1, 1), 0, 0);
    window->Add(w, 0);
    w->CapturePointer();
    held.push_back(w);
  }
  // Eight captures fit. The ninth call changes nothing, so held[7] stays on top and held[8] never
  // gets the captured status.
  EXPECT_EQ(root->CaptureDepth(), 8);
  EXPECT_EQ(root->TopCapture(), held[7]);
  EXPECT_FALSE(held[8]->HasStatus(gui_status::kCaptured));
  // Releasing from the middle keeps the rest in order.
  held[3]->ReleasePointer();
  EXPECT_EQ(root->CaptureDepth(), 7);
  EXPECT_EQ(root->TopCapture(), held[7]);
  held[7]->ReleasePointer();
  // held[3] is already gone from the middle, so below held[7] comes held[6], which is the captured
  // widget again.
  EXPECT_EQ(root->TopCapture(), held[6]);
  EXPECT_TRUE(held[6]->HasStatus(gui_status::kCaptured));
}

TEST_F(RootTest, ACaptureThatLeavesTheScreenIsReleased) {
  root->SetFocus(left);
  right->CapturePointer();
  // Taking the widget off the screen is enough to drop its capture; ReleasePointer is not called.
  window->Remove(right, 0);
  EXPECT_EQ(root->CaptureDepth(), 0);
  EXPECT_EQ(root->Focus(), left);
  // Remove leaves the widget to the caller, so the test deletes it and clears the member that
  // pointed to it.
  delete right;
  right = nullptr;
}

TEST_F(RootTest, AnUntargetedSignalReachesTheWidgetWithItsId) {
  // Placed inside right rather than directly in the window, so the search by id has to go down
  // through the nested children.
  auto* copy = new Recorder(R(0, 0, 1, 1), 1027, 0);
  right->Add(copy, 0);
  GuiMessage signal(GuiMessage::SignalType(1027, 8), nullptr);
  signal.code = 1027;
  Send(signal);
  EXPECT_EQ(copy->Count(signal.type), 1);
}

TEST_F(RootTest, OtherUntargetedMessagesGoToTheInterceptThenTheFocus) {
  root->SetFocus(left);
  Send(GuiMessage(300, nullptr));
  EXPECT_EQ(left->Count(300), 1);
  auto* intercept = new Recorder(R(0, 0, 1, 1), 0, 0);
  window->Add(intercept, 0);
  root->SetFocus(left);  // adding it gave it the focus
  root->SetIntercept(intercept);
  Send(GuiMessage(300, nullptr));
  EXPECT_EQ(intercept->Count(300), 1);
  // Still 1 from the first send, so the intercept took the second message instead of left and did
  // not share it.
  EXPECT_EQ(left->Count(300), 1);
  // Keys and the edit commands still go to the focus.
  Send(GuiMessage::Key('k', 0));
  Send(GuiMessage(GuiMessage::kPaste, nullptr));
  EXPECT_EQ(left->Count(GuiMessage::kKey), 1);
  EXPECT_EQ(left->Count(GuiMessage::kPaste), 1);
  EXPECT_EQ(intercept->Count(GuiMessage::kKey), 0);
  // Cleared while the widget still exists, so the root is not left pointing at it during teardown.
  root->SetIntercept(nullptr);
}

TEST_F(RootTest, APressOnANonActivatingWidgetKeepsTheFocusedWindow) {
  root->SetFocus(left);
  auto* keyboard = new WindowRecorder(R(0, 200, 159, 239), 0);
  // Set before Add, because adding an ordinary selectable widget would move the focus to it, and
  // the next check needs it to stay on left.
  keyboard->AddStatus(gui_status::kNonActivating);
  root->Add(keyboard, 0);
  EXPECT_EQ(root->Focus(), left);
  Send(At(GuiMessage::kPenDown, 5, 210));
  EXPECT_EQ(keyboard->Count(GuiMessage::kPenDown), 1);
  EXPECT_EQ(root->Focus(), keyboard);  // routed to it for the press
  // Focus() and CurrentFocus() differ after the same press: the first still names the keyboard,
  // the second already gives left.
  EXPECT_EQ(root->CurrentFocus(), left);  // and back when the routing ends
  EXPECT_EQ(keyboard->Count(GuiMessage::kFocusLost), 1);
}

TEST_F(RootTest, RemovingTheLastWindowEndsTheMainLoopAfterWhatWasQueued) {
  auto* late = new Recorder(R(0, 0, 1, 1), 0, 0);
  right->Add(late, 0);
  int steps = 0;
  // Only the first step does any work. A second call would mean that the loop went on after the
  // exit message and what was queued behind it.
  kittest::Pump() = [&] {
    ++steps;
    if (steps == 1) {
      root->Remove(window, 0);  // the last window: an exit is posted
      queue->Push(GuiMessage(301, nullptr));  // queued after it, handled before the loop ends
    } else {
      FAIL() << "the loop did not end";
    }
  };
  EXPECT_EQ(root->RunMainLoop(), GuiMessage::kExit);
  // Remove took the window off the root without destroying it, so the test has to delete it.
  delete window;
  window = nullptr;
  EXPECT_EQ(queue->PendingCount(), 0);
}

TEST_F(RootTest, QuitClosesTheWindowsOneAfterTheOther) {
  auto* second = new WindowRecorder(R(10, 10, 50, 50), 0);
  root->Add(second, 0);
  // The whole quit has to run on queued messages alone; going back to the pump between two windows
  // fails the test.
  kittest::Pump() = [] { FAIL() << "the quit path pumped"; };
  queue->Push(GuiMessage(GuiMessage::kQuit, nullptr));
  EXPECT_EQ(root->RunMainLoop(), GuiMessage::kExit);
  EXPECT_EQ(root->FirstChild(), nullptr);
  EXPECT_EQ(queue->QuitFlag(), 1u);
}

TEST_F(RootTest, ClipboardCopiesAndConvertsReturnsForThePc) {
  // The literal is split before the c because a hex escape takes in every hex digit that follows,
  // and c is one.
  char text[] = "a\rb\xEC\x0D" "c";  // the CR after a lead byte is part of a character
  EXPECT_EQ(root->SetClipboardText(text), 1);
  // Changing the source afterwards shows that the root keeps its own copy of the text.
  text[0] = 'z';
  EXPECT_STREQ(root->ClipboardText(), "a\rb\xEC\x0D" "c");
  // The converted text is a new array that the caller owns, hence the array form of unique_ptr.
  std::unique_ptr<char[]> pc(GuiToPcText("a\rb\xEC\x0D" "c\r"));
  EXPECT_STREQ(pc.get(), "a\r\nb\xEC\x0D" "c\r\n");
  // The text has three CR bytes, but the one after \xEC belongs to a character, so two are
  // counted. Those are the two that gain a line feed.
  EXPECT_EQ(GuiCountReturns("a\rb\xEC\x0D" "c\r"), 2);
  ASSERT_TRUE(clipboard.Text().has_value());
  EXPECT_EQ(clipboard.Text()->substr(0, 4), "a\r\nb");
}

TEST_F(RootTest, AnEmptyClipboardTextLeavesThePcClipboardAlone) {
  clipboard.SetText("keep");
  root->SetClipboardText("x");
  // Setting "x" replaced the PC text, so "keep" is put back. The last check can then tell whether
  // the empty and null texts touched it.
  clipboard.SetText("keep");
  EXPECT_EQ(root->SetClipboardText(""), 0);
  // An empty text returns 0 and drops the kit's own copy, here "x", even though the PC clipboard
  // keeps its text.
  EXPECT_EQ(root->ClipboardText(), nullptr);
  EXPECT_EQ(root->SetClipboardText(nullptr), 0);
  EXPECT_EQ(*clipboard.Text(), "keep");
}

TEST_F(RootTest, TheModalFocusStackCountsPastEightButStoresEight) {
  for (int i = 0; i < 10; ++i) root->PushModalFocus(left);
  EXPECT_EQ(root->ModalCount(), 10);
  // Ten pushes count as 10 but only the first eight are stored, so the pops for the tenth and
  // ninth give null and the third gives left.
  EXPECT_EQ(root->PopModalFocus(), nullptr);
  EXPECT_EQ(root->PopModalFocus(), nullptr);
  EXPECT_EQ(root->PopModalFocus(), left);
  root->ForgetModalFocus(window);
  // Seven stored entries remain, all for left, which lies inside the window. Forgetting the window
  // clears them, so the pop gives null.
  EXPECT_EQ(root->PopModalFocus(), nullptr);
}

TEST_F(RootTest, TopmostAtSkipsHiddenAndNonPointerWidgets) {
  EXPECT_EQ(root->TopmostAt(root, 20, 20), left);
  left->RemoveStatus(gui_status::kPointerInput);
  // Without pointer input left is passed over and the window behind it is found.
  EXPECT_EQ(root->TopmostAt(root, 20, 20), window);
  // y = 230 is below the window's bottom edge at 199, so the search falls back to the root it
  // started from.
  EXPECT_EQ(root->TopmostAt(root, 150, 230), root);
}

}  // namespace
