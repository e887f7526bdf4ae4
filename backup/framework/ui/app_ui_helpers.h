#pragma once
// Small services the framework windows and the applications share: modal
// message boxes with the clean-up after them, simulated pointer clicks
// (opening menu items from commands), child-list helpers for tool bars,
// the state-change command 3841, a matcher for queued messages by source,
// the owning holder passed with message 3854, and a snapshot of the view
// state of the program editor's text widget. One thread.
#include <cstdint>

#include "backup/widgets/message_queue.h"
#include "backup/widgets/rect.h"

class CalcString;
class ClipData;
class Widget;
class Window;

// Message boxes (results are button ids: 1002 OK, 1003 Cancel, 1000 closed).
std::uint16_t AppShowMessage(const char* title, const char* text, int fixedSize);
std::uint16_t AppShowOkCancel(const char* title, const char* text);

// Holds a modal window until its run is over and then removes what the
// window left queued (its own deferred destroy request).
class ModalBoxHolder {
 public:
  ModalBoxHolder() = default;
  explicit ModalBoxHolder(Window* window) : window_(window) {}
  ~ModalBoxHolder() { Release(); }
  ModalBoxHolder(const ModalBoxHolder&) = delete;
  ModalBoxHolder& operator=(const ModalBoxHolder&) = delete;

  // The window's RunModalAndDestroy; 1005 without a window.
  std::uint16_t Run();
  void Release();
  void Hold(Window* window);
  Window* Held() const { return window_; }

 private:
  Window* window_ = nullptr;
};

class SourceMatcher : public MessageMatcher {
 public:
  explicit SourceMatcher(const Widget* source) : source_(source) {}
  bool Matches(const GuiMessage& message) const override { return message.source == source_; }

 private:
  const Widget* source_;
};

// Simulated clicks: a press and a release at the point, queued (posted and
// dispatched at once) or handed straight to the GUI root.
void SimulateClick(GuiPoint point, int queued);
void ClickWidgetCentre(Widget* widget, int queued);
// The point is clamped to the screen and, with a widget, to its bounds.
void ClickInside(Widget* widget, GuiPoint point, int queued);
// The first item of a menu bar or popup, front to back, that carries the
// id or under which it is found; null when none.
Widget* FindMenuPathItem(Widget* menu, std::uint16_t id);
// Clicks each menu on the path to the item, then the item; 0 for no menu.
int MenuClickPath(Widget* menu, std::uint16_t id);

// Child lists.
void DeleteAllChildren(Widget* widget);
void ForgetAllChildren(Widget* widget);
void AddAtClientPosition(Window* window, Widget* child, int flag);
Rect ChildrenExtent(const Widget* widget);

// State-change command 3841 (after the queue has been dispatched).
void PostStateCommand(std::uint16_t code);
// Runs the window and posts 3841 unless it was closed, cancelled,
// aborted, answered No or left with ESC.
void RunAndReport(Window* window, std::uint16_t code);

// The holder passed with message 3854: it deletes what it holds when it
// ends, unless the object was taken.
class ClipHolder {
 public:
  ClipHolder() = default;
  ~ClipHolder();
  ClipHolder(const ClipHolder&) = delete;
  ClipHolder& operator=(const ClipHolder&) = delete;
  // Takes the object (the old one is deleted).
  void Hold(ClipData* clip);
  ClipData* Take() {
    ClipData* clip = clip_;
    clip_ = nullptr;
    return clip;
  }
  ClipData* Held() const { return clip_; }

 private:
  ClipData* clip_ = nullptr;
};

// What is being dragged, as text: the focused widget is asked (message
// 3854, with asker as the source). False when nothing is focused or
// nothing textual is dragged.
bool AppAskDraggedText(Widget* asker, CalcString& out);

// The view state of the program editor's text widget, written back only
// while its text keeps the length it had.
struct EditorViewFields {
  std::int32_t view[4] = {};
  std::int32_t extra[2] = {};
  std::int16_t small[6] = {};
  std::uint16_t flags = 0;  // bits 0-2
};

class EditorViewSnapshot {
 public:
  void Capture(Widget* editor);
  void Restore();
  Widget* Editor() const { return editor_; }
  const EditorViewFields& Fields() const { return fields_; }
  std::uint16_t TextLength() const { return length_; }

 private:
  Widget* editor_ = nullptr;
  EditorViewFields fields_;
  std::uint16_t length_ = 0;
};
