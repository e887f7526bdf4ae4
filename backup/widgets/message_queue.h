#pragma once
// The widget kit's message queue: pending messages in arrival order, in
// records taken from blocks of 40 that never move while queued; the queue
// grows by a block when the free records run out and shrinks back to its
// oldest block whenever the waiting pop finds it empty. It also keeps the
// widget timers, which Tick counts down.
//
// One thread (the one that runs the GUI loops); not thread-safe.
#include <cstdint>

#include "backup/widgets/gui_message.h"

class Widget;

struct MessageBlock {
  std::uint16_t count = 0;
  GuiMessage* records = nullptr;
  MessageBlock* next = nullptr;
};

struct GuiTimer {
  GuiTimer* next = nullptr;
  Widget* target = nullptr;
  std::int32_t countdown = 0;
  std::int32_t reload = 0;
  std::uint16_t id = 0;
};

class MessageMatcher {
 public:
  virtual ~MessageMatcher() = default;
  virtual bool Matches(const GuiMessage& message) const = 0;
};

class TypeMatcher : public MessageMatcher {
 public:
  explicit TypeMatcher(std::uint16_t type) : type_(type) {}
  bool Matches(const GuiMessage& message) const override { return message.type == type_; }

 private:
  std::uint16_t type_;
};

class DestroyOfMatcher : public MessageMatcher {
 public:
  explicit DestroyOfMatcher(const Widget* widget) : widget_(widget) {}
  bool Matches(const GuiMessage& message) const override {
    return message.type == GuiMessage::kDestroy && message.source == widget_;
  }

 private:
  const Widget* widget_;
};

class SameSlotMatcher : public MessageMatcher {
 public:
  explicit SameSlotMatcher(const GuiMessage& message) : type_(message.type), target_(message.target) {}
  bool Matches(const GuiMessage& message) const override {
    return message.type == type_ && message.target == target_;
  }

 private:
  std::uint16_t type_;
  const Widget* target_;
};

// Input a person gives, not yet aimed at a widget: the pen, and the keys
// typed for the focus.
class UserInputMatcher : public MessageMatcher {
 public:
  bool Matches(const GuiMessage& message) const override;
};

// The keys typed for the focus alone.
class TypedKeyMatcher : public MessageMatcher {
 public:
  bool Matches(const GuiMessage& message) const override {
    return message.type == GuiMessage::kKey && message.target == nullptr;
  }
};

class MessageQueue {
 public:
  static constexpr std::uint16_t kBlockRecords = 40;

  MessageQueue();
  virtual ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  void Push(const GuiMessage& message);
  void Post(const GuiMessage& message) { Push(message); }
  // Ahead of everything pending: for input a widget hands on while the
  // input that followed it may already be waiting.
  void PushFront(const GuiMessage& message);
  // A pending message with the same type, target and code takes the new
  // payload; else the message is pushed.
  void PostOrReplace(const GuiMessage& message);
  // Pending messages with the same type and target are removed first.
  void PostUnique(const GuiMessage& message);
  // The oldest message; while the queue is empty: compact, answer a close
  // when the quit flag is set, else pump the platform once and loop.
  void Pop(GuiMessage* out);
  bool TryPop(GuiMessage* out);
  bool Peek(GuiMessage* out) const;
  void PurgeTarget(const Widget* widget);
  bool PurgeMatching(const MessageMatcher& matcher);
  // Takes the oldest pending message the matcher accepts; false when none.
  bool TakeFirstMatching(const MessageMatcher& matcher, GuiMessage* out);
  // Dispatches queued messages from the root until empty or an answer 20.
  std::uint16_t DispatchPending();
  // The same, but what the matcher accepts stays queued, in its order,
  // ahead of anything posted meanwhile.
  std::uint16_t DispatchPendingExcept(const MessageMatcher& keep);
  std::uint32_t QuitFlag() const { return quit_; }
  // The state word: 0 while no modal loop runs, else the number of modal
  // loops running (a window's modal run counts itself while it lasts).
  std::uint16_t StateWord() const { return modalRuns_; }
  void EnterModal() { ++modalRuns_; }
  void LeaveModal() {
    if (modalRuns_ > 0) --modalRuns_;
  }
  void SetQuitFlag(std::uint32_t flag) { quit_ = flag; }
  void SetTimer(Widget* widget, std::uint16_t id, std::int32_t count, std::int32_t reload);
  void KillTimer(const Widget* widget, std::uint16_t id);
  void Tick();

  // Inspection for tests and tools.
  int BlockCount() const;
  int FreeCount() const;
  int PendingCount() const;
  int TimerCount() const;
  const GuiTimer* FindTimer(const Widget* widget, std::uint16_t id) const;

  // The platform pump run while the waiting pop finds nothing; null runs
  // the calculator thread's pump (ShellPumpOnce) and stops the busy clock.
  using PumpHook = void (*)();
  static void SetPumpHook(PumpHook hook);

 private:
  GuiMessage* NewRecord(const GuiMessage& message);
  void AddBlock(std::uint16_t n);
  void Compact();
  void TakeHead(GuiMessage* out);
  void Free(GuiMessage* record);
  void Unlink(GuiMessage* record, GuiMessage* before);

  MessageBlock* blocks_ = nullptr;
  GuiMessage* head_ = nullptr;
  GuiMessage* tail_ = nullptr;
  GuiMessage* freeHead_ = nullptr;
  GuiMessage* freeTail_ = nullptr;
  GuiTimer* timers_ = nullptr;
  std::uint32_t quit_ = 0;
  std::uint16_t modalRuns_ = 0;
};

// True for the calculator's special key codes 600 to 661.
bool GuiIsSpecialKey(std::uint16_t code);

// The queue singleton: null until the platform side starts the GUI root.
MessageQueue* GuiGetMessageQueue();
