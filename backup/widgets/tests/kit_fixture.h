#pragma once
// Shared test support of the widget kit: a running root with an in-memory
// PC clipboard, a pump that runs a test's steps when the queue is empty,
// and a widget that records what reaches it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/pc_clipboard.h"
#include "backup/widgets/widget_geometry.h"
#include "backup/widgets/window.h"

namespace kittest {

// What the waiting pop runs while the queue is empty. A test sets it; an
// unset pump fails the test and asks the loop to quit, so no test hangs.
inline std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}
inline int& PumpCalls() {
  static int calls = 0;
  return calls;
}
inline void RunPump() {
  ++PumpCalls();
  if (Pump()) {
    Pump()();
    return;
  }
  ADD_FAILURE() << "the queue ran empty with no pump step left";
  GuiGetMessageQueue()->SetQuitFlag(1);
}

// A widget that records every message type it handles, then behaves as a
// plain widget (or as its base class when given one).
template <typename Base>
class RecorderOf : public Base {
 public:
  using Base::Base;
  std::uint16_t Message(GuiMessage& m) override {
    log.push_back(m);
    return Base::Message(m);
  }
  int Count(std::uint16_t type) const {
    int n = 0;
    for (const GuiMessage& m : log) n += m.type == type ? 1 : 0;
    return n;
  }
  std::vector<GuiMessage> log;
};
using Recorder = RecorderOf<Widget>;
using WindowRecorder = RecorderOf<Window>;

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiStartRoot(&clipboard);
    MessageQueue::SetPumpHook(&RunPump);
    Pump() = nullptr;
    PumpCalls() = 0;
    root = GuiGetRoot();
    queue = GuiGetMessageQueue();
  }
  void TearDown() override {
    Pump() = nullptr;
    MessageQueue::SetPumpHook(nullptr);
    GuiStopRoot();
    if (arena_ != nullptr) {
      McsFreeArena(arena_);
      McsSetArenaBase(nullptr);
    }
  }
  // A fresh memory store for the test (the delivered-text item lives there).
  void UseStore() {
    ASSERT_EQ(McsInitArena(), 0);
    arena_ = McsArenaBase();
  }
  // Every pending message, taken off the queue. A queued deletion owns the
  // widget it names, so it goes back on the queue for the root's stop.
  std::vector<GuiMessage> Drain() {
    std::vector<GuiMessage> out;
    std::vector<GuiMessage> deletions;
    GuiMessage m;
    while (queue->TryPop(&m)) {
      out.push_back(m);
      if (m.type == GuiMessage::kDestroy && m.source != nullptr) deletions.push_back(m);
    }
    for (const GuiMessage& deletion : deletions) queue->Post(deletion);
    return out;
  }
  // Dispatches what is queued, from the root.
  void Settle() { queue->DispatchPending(); }
  static GuiMessage At(std::uint16_t type, int x, int y) {
    return GuiMessage::Point(type, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  }
  std::uint16_t Send(GuiMessage m) { return root->Dispatch(root, m); }

  MemoryPcClipboard clipboard;
  McsArena* arena_ = nullptr;
  GuiRoot* root = nullptr;
  MessageQueue* queue = nullptr;
};

inline Rect R(int l, int t, int r, int b) { return geo::Make(l, t, r, b); }

}  // namespace kittest
