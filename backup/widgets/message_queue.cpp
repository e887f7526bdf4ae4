/*
 * Keeps pending GUI messages in a linked list whose records come from a free list carved out of
 * heap blocks, so most posts allocate nothing. Posting copies the caller's message into a free
 * record; taking copies it out and returns the record to the free list. Pop is the waiting end:
 * while nothing is pending it shrinks the pool and runs the pump, until a message arrives or quit_
 * is set. The dispatch calls instead drain the queue through the GUI root. Timers sit on a second
 * list, and Tick turns those that run out into ordinary messages.
 */
#include "backup/widgets/message_queue.h"

#include <new>
#include <vector>

#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_pump.h"
#include "backup/widgets/gui_root.h"

namespace {

// Shared by all queues; null selects DefaultPump.
MessageQueue::PumpHook pumpHook = nullptr;

void DefaultPump() {
  ShellPumpOnce();
  SysBusyClockStop();
}

}  // namespace

void MessageQueue::SetPumpHook(PumpHook hook) { pumpHook = hook; }

MessageQueue::MessageQueue() { AddBlock(kBlockRecords); }

// Messages still pending go with the blocks that hold their records; they are not dispatched.
MessageQueue::~MessageQueue() {
  while (blocks_ != nullptr) {
    MessageBlock* block = blocks_;
    blocks_ = block->next;
    delete[] block->records;
    delete block;
  }
  while (timers_ != nullptr) {
    GuiTimer* timer = timers_;
    timers_ = timer->next;
    delete timer;
  }
}

// Needs n of at least 1, as the last record becomes the free tail. A failed allocation leaves the
// pool as it was, which NewRecord notices by freeHead_ still being null.
void MessageQueue::AddBlock(std::uint16_t n) {
  auto* block = new (std::nothrow) MessageBlock;
  if (block == nullptr) return;
  block->records = new (std::nothrow) GuiMessage[n];
  if (block->records == nullptr) {
    delete block;
    return;
  }
  block->count = n;
  for (std::uint16_t i = 0; i < n; ++i) block->records[i].link = i + 1 < n ? &block->records[i + 1] : nullptr;
  if (freeHead_ == nullptr) {
    freeHead_ = block->records;
  } else {
    freeTail_->link = block->records;
  }
  freeTail_ = &block->records[n - 1];
  // Newest first: Compact relies on this order to find the oldest block.
  block->next = blocks_;
  blocks_ = block;
}

// A free record holding the message (unlinked); null when none can be had.
GuiMessage* MessageQueue::NewRecord(const GuiMessage& message) {
  if (freeHead_ == nullptr) AddBlock(kBlockRecords);
  if (freeHead_ == nullptr) return nullptr;  // out of memory: the message is dropped
  GuiMessage* record = freeHead_;
  // Read before the copy below, which overwrites the record's link.
  freeHead_ = record->link;
  // Free takes a null freeTail_ to mean an empty list; a stale tail would chain returned records
  // behind one in use and leave freeHead_ null.
  if (freeHead_ == nullptr) freeTail_ = nullptr;
  *record = message;
  record->link = nullptr;
  return record;
}

void MessageQueue::Push(const GuiMessage& message) {
  GuiMessage* record = NewRecord(message);
  if (record == nullptr) return;
  if (tail_ != nullptr) {
    tail_->link = record;
  } else {
    head_ = record;
  }
  tail_ = record;
}

void MessageQueue::PushFront(const GuiMessage& message) {
  GuiMessage* record = NewRecord(message);
  if (record == nullptr) return;
  record->link = head_;
  head_ = record;
  if (tail_ == nullptr) tail_ = record;
}

// The first match keeps its place in the queue and only its eight payload entries are replaced.
// With no match the message goes to the back.
void MessageQueue::PostOrReplace(const GuiMessage& message) {
  for (GuiMessage* m = head_; m != nullptr; m = m->link) {
    if (m->type == message.type && m->target == message.target && m->code == message.code) {
      for (int i = 0; i < 8; ++i) m->payload[i] = message.payload[i];
      return;
    }
  }
  Push(message);
}

// Unlike PostOrReplace, the new message loses the old one's place: matches are removed first and
// it joins at the back.
void MessageQueue::PostUnique(const GuiMessage& message) {
  PurgeMatching(SameSlotMatcher(message));
  Push(message);
}

// The record must already be out of the pending list, since its link is cleared here.
void MessageQueue::Free(GuiMessage* record) {
  record->link = nullptr;
  if (freeTail_ != nullptr) {
    freeTail_->link = record;
  } else {
    freeHead_ = record;
  }
  freeTail_ = record;
}

// Needs a non-empty queue; the callers test head_ first.
void MessageQueue::TakeHead(GuiMessage* out) {
  GuiMessage* record = head_;
  head_ = record->link;
  if (head_ == nullptr) tail_ = nullptr;
  *out = *record;
  out->link = nullptr;
  Free(record);
}

bool MessageQueue::TryPop(GuiMessage* out) {
  if (head_ == nullptr) return false;
  TakeHead(out);
  return true;
}

bool MessageQueue::Peek(GuiMessage* out) const {
  if (head_ == nullptr) return false;
  *out = *head_;
  out->link = nullptr;
  return true;
}

void MessageQueue::Compact() {
  if (blocks_ == nullptr) return;
  // The oldest block is the last in the list; every newer one goes.
  MessageBlock* oldest = blocks_;
  while (oldest->next != nullptr) oldest = oldest->next;
  while (blocks_ != oldest) {
    MessageBlock* block = blocks_;
    blocks_ = block->next;
    delete[] block->records;
    delete block;
  }
  // Only called with nothing pending, so every record of the block is free.
  for (std::uint16_t i = 0; i < oldest->count; ++i) {
    // Chained afresh because the old free list may run through the blocks just deleted.
    oldest->records[i].link = i + 1 < oldest->count ? &oldest->records[i + 1] : nullptr;
  }
  freeHead_ = oldest->count > 0 ? oldest->records : nullptr;
  freeTail_ = oldest->count > 0 ? &oldest->records[oldest->count - 1] : nullptr;
}

void MessageQueue::Pop(GuiMessage* out) {
  while (head_ == nullptr) {
    Compact();
    // Looked at only once the queue is empty, so messages already pending are delivered before the
    // close.
    if (quit_ != 0) {
      out->type = GuiMessage::kClose;
      out->code = 0;
      out->target = nullptr;
      out->source = nullptr;
      out->link = nullptr;
      out->text = nullptr;
      return;
    }
    if (pumpHook != nullptr) {
      pumpHook();
    } else {
      DefaultPump();
    }
  }
  TakeHead(out);
}

// The before argument must be the record's direct predecessor, or null when the record is the
// head.
void MessageQueue::Unlink(GuiMessage* record, GuiMessage* before) {
  if (before == nullptr) {
    head_ = record->link;
  } else {
    before->link = record->link;
  }
  // Removing the only record sets tail_ to null along with head_.
  if (tail_ == record) tail_ = before;
  Free(record);
}

// Timers of the widget are untouched; KillTimer with id 0 removes those.
void MessageQueue::PurgeTarget(const Widget* widget) {
  GuiMessage* before = nullptr;
  GuiMessage* m = head_;
  while (m != nullptr) {
    // Fetched first because Unlink frees the record and clears its link.
    GuiMessage* following = m->link;
    if (m->target == widget) {
      Unlink(m, before);
    } else {
      before = m;
    }
    m = following;
  }
}

bool MessageQueue::PurgeMatching(const MessageMatcher& matcher) {
  bool removed = false;
  GuiMessage* before = nullptr;
  GuiMessage* m = head_;
  while (m != nullptr) {
    GuiMessage* following = m->link;
    if (matcher.Matches(*m)) {
      Unlink(m, before);
      removed = true;
    } else {
      // Moves only past records that stay. Removing B and C from A, B, C, D leaves it at A for
      // both, so A ends up linked to D.
      before = m;
    }
    m = following;
  }
  return removed;
}

bool MessageQueue::TakeFirstMatching(const MessageMatcher& matcher, GuiMessage* out) {
  GuiMessage* before = nullptr;
  for (GuiMessage* m = head_; m != nullptr; before = m, m = m->link) {
    if (matcher.Matches(*m)) {
      *out = *m;
      out->link = nullptr;
      Unlink(m, before);
      return true;
    }
  }
  return false;
}

// Returns the last answer, or 0 if nothing was dispatched. Messages posted by handlers meanwhile
// are handled too; kExit leaves the rest queued. Without a root, messages are discarded.
std::uint16_t MessageQueue::DispatchPending() {
  std::uint16_t answer = 0;
  GuiRoot* root = GuiGetRoot();
  GuiMessage message;
  while (TryPop(&message)) {
    if (root == nullptr) continue;
    answer = root->Dispatch(root, message);
    if (answer == GuiMessage::kExit) break;
  }
  return answer;
}

std::uint16_t MessageQueue::DispatchPendingExcept(const MessageMatcher& keep) {
  std::uint16_t answer = 0;
  GuiRoot* root = GuiGetRoot();
  std::vector<GuiMessage> kept;
  GuiMessage message;
  while (TryPop(&message)) {
    if (keep.Matches(message)) {
      // Held aside until the loop ends; put back at once, it would be popped again endlessly.
      kept.push_back(message);
      continue;
    }
    if (root == nullptr) continue;
    answer = root->Dispatch(root, message);
    if (answer == GuiMessage::kExit) break;
  }
  // Reverse order restores the original one: for kept A, B, pushing B and then A puts A in front,
  // ahead of anything left after kExit.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) PushFront(*it);
  return answer;
}

bool UserInputMatcher::Matches(const GuiMessage& message) const {
  // A message with a target never counts, even a pen or key one.
  if (message.target != nullptr) return false;
  switch (message.type) {
    case GuiMessage::kPenMove:
    case GuiMessage::kPenDown:
    case GuiMessage::kPenUp:
    case GuiMessage::kPenDown2:
    case GuiMessage::kPenUp2:
    case GuiMessage::kKey:
    case GuiMessage::kFrameKey:
      return true;
    default:
      return false;
  }
}

// A widget has one timer per id; setting it again restarts it. A reload of 0 or less makes it fire
// once. Count 3 with reload 5 fires on ticks 3, 8, 13.
void MessageQueue::SetTimer(Widget* widget, std::uint16_t id, std::int32_t count, std::int32_t reload) {
  // A count of 0 or less would never reach 0 by counting down: it fires on
  // the next tick instead.
  if (count <= 0) count = 1;
  for (GuiTimer* t = timers_; t != nullptr; t = t->next) {
    if (t->target == widget && t->id == id) {
      t->countdown = count;
      t->reload = reload;
      return;
    }
  }
  auto* timer = new (std::nothrow) GuiTimer;
  if (timer == nullptr) return;
  timer->target = widget;
  timer->id = id;
  timer->countdown = count;
  timer->reload = reload;
  timer->next = timers_;
  timers_ = timer;
}

// An id of 0 removes all the widget's timers. Any other id can stop at the first hit, since
// SetTimer keeps the pair unique.
void MessageQueue::KillTimer(const Widget* widget, std::uint16_t id) {
  GuiTimer** link = &timers_;
  while (*link != nullptr) {
    GuiTimer* t = *link;
    if (t->target == widget && (id == 0 || t->id == id)) {
      *link = t->next;
      delete t;
      if (id != 0) return;
    } else {
      link = &t->next;
    }
  }
}

void MessageQueue::Tick() {
  GuiTimer** link = &timers_;
  while (*link != nullptr) {
    GuiTimer* t = *link;
    t->countdown -= 1;
    if (t->countdown == 0) {
      GuiMessage message(GuiMessage::kTimer, t->target);
      message.code = t->id;
      // While an earlier message from this timer is still queued, no second one piles up.
      PostOrReplace(message);
      if (t->reload > 0) {
        t->countdown = t->reload;
      } else {
        *link = t->next;
        delete t;
        // The link already leads to the following timer; stepping on would skip it.
        continue;
      }
    }
    link = &t->next;
  }
}

int MessageQueue::BlockCount() const {
  int n = 0;
  for (MessageBlock* b = blocks_; b != nullptr; b = b->next) ++n;
  return n;
}

int MessageQueue::FreeCount() const {
  int n = 0;
  for (GuiMessage* m = freeHead_; m != nullptr; m = m->link) ++n;
  return n;
}

int MessageQueue::PendingCount() const {
  int n = 0;
  for (GuiMessage* m = head_; m != nullptr; m = m->link) ++n;
  return n;
}

int MessageQueue::TimerCount() const {
  int n = 0;
  for (GuiTimer* t = timers_; t != nullptr; t = t->next) ++n;
  return n;
}

// Here 0 is matched like any other id. The pointer lasts only until the timer is killed or fires
// without a reload.
const GuiTimer* MessageQueue::FindTimer(const Widget* widget, std::uint16_t id) const {
  for (GuiTimer* t = timers_; t != nullptr; t = t->next) {
    if (t->target == widget && t->id == id) return t;
  }
  return nullptr;
}

// Both ends count: 600 and 661 pass, 599 and 662 do not.
bool GuiIsSpecialKey(std::uint16_t code) { return code >= 600 && code <= 661; }
