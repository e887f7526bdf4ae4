#pragma once
// The GUI root: the window over the whole calculator screen that owns every
// top-level window and routes every message: pointer messages to the widget
// under the pointer (or holding a capture), keys and commands to the focus
// (or an intercepting widget), signals without a target to the widget with
// their id. It keeps the focus, the capture stack, the modal-focus stack,
// the drag source and the GUI clipboard, which it mirrors to the PC
// clipboard layer. One thread.
#include <cstdint>
#include <memory>

#include "backup/widgets/window.h"

class PcClipboard;
class OwnedText;

class GuiRoot : public Window {
 public:
  static constexpr int kCaptureDepth = 8;
  static constexpr int kModalDepth = 8;

  explicit GuiRoot(const Rect& screen);
  ~GuiRoot() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Add(Widget* child, int draw) override;
  Widget* Remove(Widget* child, int draw) override;
  std::uint16_t RunModalAndDestroy() override { return RunMainLoop(); }
  virtual std::uint16_t Dispatch(Widget* start, GuiMessage& message);

  std::uint16_t RunMainLoop();

  Widget* Focus() const { return focus_; }
  Widget* CurrentFocus();
  void SetFocus(Widget* widget);
  void DoSetFocus(Widget* widget);
  void SetFocusDefault(Widget* widget);
  void FocusAncestor(Widget* widget);
  void FocusGained(Widget* widget);
  void RequestFocus(Widget* widget);
  void AddWindow(Widget* window, int draw);

  void CapturePointer(Widget* widget);
  void ReleasePointer(Widget* widget);
  Widget* TopCapture() const { return captureDepth_ > 0 ? captures_[captureDepth_ - 1] : nullptr; }
  bool PointerCaptured() const { return captureDepth_ > 0; }
  int CaptureDepth() const { return captureDepth_; }

  void SetDragSource(Widget* widget) { dragSource_ = widget; }
  bool IsDragSource(const Widget* widget) const { return widget != nullptr && dragSource_ == widget; }
  Widget* DragSource() const { return dragSource_; }

  void PushModalFocus(Widget* widget);
  Widget* PopModalFocus();
  void ForgetModalFocus(Widget* widget);
  int ModalCount() const { return modalCount_; }
  void Forget(Widget* widget);

  int SetClipboardText(const char* text);
  const char* ClipboardText() const { return clipboard_.get(); }
  void SwapInClipboard(const char* text, std::unique_ptr<char[]>* holder);
  void RestoreClipboard(std::unique_ptr<char[]>* holder);

  Widget* TopmostAt(Widget* start, int x, int y) const;
  std::uint16_t Synthesize(std::uint16_t type);
  std::int32_t PendingError() const { return pendingError_; }
  void SetPendingError(std::int32_t code) { pendingError_ = code; }
  Widget* Intercept() const { return intercept_; }
  void SetIntercept(Widget* widget) { intercept_ = widget; }
  void SetBackground(const GuiBitmap* bitmap) { background_ = bitmap; }

  void RouteTemporarily(Widget* widget);
  int EndTemporaryRouting();
  Widget* Hover() const { return hover_; }
  bool PenDown() const { return penDown_ != 0; }

 private:
  std::uint16_t Drop(Widget* widget, GuiMessage& message);
  void UpdateHover(Widget* hit);
  void BringToFront(Widget* window);

  Widget* savedForRouting_ = nullptr;
  Widget* intercept_ = nullptr;
  Widget* dragSource_ = nullptr;
  Widget* modalStack_[kModalDepth] = {};
  std::uint16_t modalCount_ = 0;
  std::int32_t pendingError_ = 0;
  std::int16_t lastX_ = 0, lastY_ = 0;
  Widget* focus_ = nullptr;
  Widget* focusBeforeCapture_ = nullptr;
  Widget* hover_ = nullptr;
  Widget* captures_[kCaptureDepth] = {};
  std::uint8_t captureDepth_ = 0;
  const GuiBitmap* background_ = nullptr;
  std::unique_ptr<char[]> clipboard_;
  std::uint8_t focusRequestPending_ = 0;
  std::uint8_t penDown_ = 0;
};

// Application switch.
using GuiAppSwitchHandler = void (*)(GuiRoot* root);
void GuiSetAppSwitchHandler(GuiAppSwitchHandler handler);
void GuiRequestAppSwitch();
int GuiAppSwitchPending();
void GuiSetAppSwitchPending(int pending);
int GuiRunAppSwitch();
void GuiPostQuit();

// The main loop's error box for a pending error code; the default is the
// kit's message window (GuiShowErrorMessage); null shows nothing. The error is cleared and a quit posted
// either way.
using GuiErrorBox = void (*)(std::int32_t code);
void GuiSetErrorBox(GuiErrorBox box);

// The calculator system's start-up that the root's constructor runs; null
// (the default) runs none, for a root without a calculator core.
using GuiSystemStartup = int (*)();
void GuiSetSystemStartup(GuiSystemStartup startup);

// The text with every CR outside a two-byte character followed by LF; the
// caller frees it. Null when memory is short.
char* GuiToPcText(const char* text);
int GuiCountReturns(const char* text);

// The platform side: the singletons. GuiStartRoot makes the screen (the
// calculator's 160 x 240), the queue and the root (a running one is kept),
// connects the calculator thread's quit to the queue and takes the PC
// clipboard layer (not owned; null: none). GuiStopRoot drops all three.
void GuiStartRoot(PcClipboard* clipboard);
void GuiStopRoot();
// The in-memory calculator screen behind GuiGetScreen (null when stopped).
class CalcScreen;
CalcScreen* GuiGetCalcScreen();
PcClipboard* GuiPcClipboard();
