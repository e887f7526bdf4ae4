// The progress dialog: its task runs on a worker thread while the caller
// runs the dialog; the task's texts, bar and end reach the dialog's thread.
#include "backup/link/dialogs/progress_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backup/link/dialogs/tests/support/dialog_fixture.h"
#include "platform/manual_clock.h"

using dialogtest::RecordingPort;

namespace {

class ProgressDialogTest : public ::testing::Test {
 protected:
  std::vector<RecordingPort::Event> eventsOf(const char* what) {
    std::vector<RecordingPort::Event> out;
    for (auto& e : port_.Events()) {
      if (e.what == what) out.push_back(e);
    }
    return out;
  }
  RecordingPort port_;
  dialogtest::ScopedPort installed_{port_};
};

TEST_F(ProgressDialogTest, TaskRunsOnAWorkerAndItsEndIsTheResult) {
  struct Case {
    const char* label;
    int posted;    // 0: the task posts nothing
    bool hasTask;
    int expected;
  };
  const Case cases[] = {
      {"ended with success", 1, true, 1},
      {"ended with failure", 2, true, 0},
      {"ended with an odd result", 7, true, 0},
      {"task returns without ending the dialog", 0, true, 0},
      {"no task at all", 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ProgressDialog dialog;
    std::atomic<bool> onOtherThread{false};
    const auto caller = std::this_thread::get_id();
    if (c.hasTask) {
      dialog.SetTask([&] {
        onOtherThread = std::this_thread::get_id() != caller;
        if (c.posted) dialog.PostEnd(c.posted);
      });
    }
    EXPECT_EQ(dialog.Run(), c.expected);
    EXPECT_FALSE(dialog.IsOpen());
    if (c.hasTask) {
      EXPECT_TRUE(onOtherThread);
    }
  }
}

TEST_F(ProgressDialogTest, WorkerTextsAndBarReachThePortInOrder) {
  ProgressDialog dialog;
  dialog.SetTitle("Connecting");
  dialog.SetTask([&] {
    dialog.SetTitle("Copying Variable");
    dialog.SetText("Copying variable main\\\xEE\x04");  // pi
    dialog.SetStep(1);
    dialog.SetRange(0, 3);
    dialog.StepIt();
    dialog.StepIt();
    dialog.PostEnd(1);
  });
  ASSERT_EQ(dialog.Run(), 1);

  const auto events = port_.Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front().what, "open");
  EXPECT_EQ(events.front().view.kind, linkdialogs::DialogKind::kProgress);
  EXPECT_EQ(events.front().view.templateId, 164);
  EXPECT_EQ(events.front().view.title, "Connecting");
  EXPECT_EQ(events.back().what, "close");

  const auto texts = eventsOf("texts");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].view.title, "Copying Variable");
  EXPECT_EQ(texts[1].view.text, "Copying variable main\\\u03C0");
  const auto bars = eventsOf("bar");
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0].high, 3);
  EXPECT_EQ(bars[1].position, 1);
  EXPECT_EQ(bars[2].position, 2);
  EXPECT_EQ(dialog.Title(), "Copying Variable");
}

TEST_F(ProgressDialogTest, CancelCallsTheHandlerAndLeavesTheEndToTheTask) {
  ProgressDialog dialog;
  std::atomic<bool> cancelled{false};
  dialog.SetCancelHandler([&] { cancelled = true; });
  dialog.SetTask([&] {
    // The transfer notices the flag between packets, then fails.
    while (!cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    dialog.PostEnd(2);
  });
  std::thread user([&] {
    ASSERT_TRUE(port_.WaitOpen());
    port_.Press(linkdialogs::kCancelButton);
  });
  EXPECT_EQ(dialog.Run(), 0);
  user.join();
  EXPECT_TRUE(cancelled);
}

TEST_F(ProgressDialogTest, BarKeepsSixteenBitEndsAndStartsAgainPastTheEnd) {
  ProgressDialog dialog;  // not open: the calls apply directly
  dialog.SetRange(0, 40000);
  EXPECT_EQ(dialog.BarState().high, 40000);
  dialog.SetRange(2, 4);
  dialog.SetStep(1);
  int positions[4];
  for (int& p : positions) {
    dialog.StepIt();
    p = dialog.BarState().position;
  }
  EXPECT_EQ(positions[0], 3);
  EXPECT_EQ(positions[1], 4);
  EXPECT_EQ(positions[2], 3);  // 5 is past 4: starts again from 2, one on
  EXPECT_EQ(positions[3], 4);
}

TEST_F(ProgressDialogTest, TextIsExpandedFromTokensAndItsGlyphsFollowIt) {
  dialogtest::ScopedBasicFont basic;
  const GlyphEntry& a = basic.font().Entry({0, 'A'});
  const GlyphEntry& b = basic.font().Entry({0, 'B'});
  {
    ProgressDialog dialog;
    dialog.SetText("A*B");
    EXPECT_EQ(dialog.Text(), "A\xEE\x10" "B");  // '*' becomes the multiplication sign
    EXPECT_EQ(a.useCount, 1);
    EXPECT_TRUE(a.bitmap);
    dialog.SetTitle("B");
    dialog.SetText("B");
    EXPECT_EQ(a.useCount, 0);
    EXPECT_FALSE(a.bitmap);
    EXPECT_EQ(b.useCount, 2);
  }
  EXPECT_EQ(b.useCount, 0);
  EXPECT_FALSE(b.bitmap);
  EXPECT_TRUE(basic.font().Entry({0, '.'}).bitmap);
}

}  // namespace

// A transfer steps the bar once per block, thousands of times; the port
// hears of it only when the shown whole percentage changes, and then at most
// every 50 ms of the clock, unless the bar jumps by a tenth or reaches its
// end. The bar itself still counts every step.
TEST_F(ProgressDialogTest, PortHearsOfTheBarOnlyWhenWhatItShowsChanges) {
  struct Case {
    const char* label;
    int high;
    int steps;
    std::uint64_t msPerStep;  // how far the clock moves with each step
    int expectedShows;        // the range included
  };
  const Case cases[] = {
      {"steps faster than the repaint: every tenth and the end", 2000, 2000, 0, 1 + 10},
      {"a repaint interval between steps: one show per percent", 2000, 2000, 50, 1 + 100},
      // 20 ms a step: a new percent every other step, shown every third
      // step (60 ms apart), then the end.
      {"a percent within the interval waits for a later step", 200, 200, 20, 1 + 66 + 1},
      {"few steps: every step shows", 3, 3, 0, 1 + 3},
      {"steps past the end start again and still show", 4, 6, 0, 1 + 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    platform::ManualClock clock;
    platform::ScopedClock useClock(clock);
    RecordingPort port;
    dialogtest::ScopedPort installed{port};
    ProgressDialog dialog;
    dialog.SetTask([&] {
      dialog.SetStep(1);
      dialog.SetRange(0, c.high);
      for (int i = 0; i < c.steps; ++i) {
        clock.Advance(c.msPerStep);
        dialog.StepIt();
      }
      dialog.PostEnd(1);
    });
    ASSERT_EQ(dialog.Run(), 1);
    std::vector<RecordingPort::Event> bars;
    for (auto& e : port.Events()) {
      if (e.what == "bar") bars.push_back(e);
    }
    ASSERT_EQ(static_cast<int>(bars.size()), c.expectedShows);
    EXPECT_EQ(bars.front().high, c.high);
    EXPECT_EQ(bars.front().position, 0);
    // What is shown last is where the bar really stands.
    EXPECT_EQ(bars.back().position, dialog.BarState().position);
    for (std::size_t i = 1; i < bars.size(); ++i) {
      EXPECT_NE(bars[i].position * 100 / c.high, bars[i - 1].position * 100 / c.high) << "show " << i;
    }
  }
}

TEST_F(ProgressDialogTest, NewRangeIsShownEvenAtTheSamePercentage) {
  ProgressDialog dialog;
  dialog.SetTask([&] {
    dialog.SetStep(1);
    dialog.SetRange(0, 1000);
    dialog.StepIt();  // 0.1 %: not shown
    dialog.SetRange(0, 1000);
    dialog.SetRange(0, 5);
    dialog.StepIt();  // 20 %
    dialog.PostEnd(1);
  });
  ASSERT_EQ(dialog.Run(), 1);
  const auto bars = eventsOf("bar");
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[0].high, 1000);
  EXPECT_EQ(bars[0].position, 0);
  EXPECT_EQ(bars[1].position, 1);
  EXPECT_EQ(bars[2].high, 5);
  EXPECT_EQ(bars[3].position, 2);
}
