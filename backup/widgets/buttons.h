#pragma once
// Static text and push buttons: the one-line TextLabel, the Button base
// (its whole state is the style word), bitmap buttons (plain, reporting on
// press, cycling through states, toggling), the captioned TextButton, the
// message-table MessageCaptionButton, RadioButton and CheckBox. They report
// to their parent by signals (clicked, checked/unchecked,
// selected/deselected).
#include <cstdint>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget.h"

// Style bits of the button family (low five bits: border kind).
namespace gui_button {
inline constexpr std::uint16_t kPlainFill = 0x0001;
inline constexpr std::uint16_t kAutoRepeat = 0x0002;
inline constexpr std::uint16_t kPressed = 0x0004;
inline constexpr std::uint16_t kSignalOnPress = 0x0008;
inline constexpr std::uint16_t kRightAligned = 0x0020;
inline constexpr std::uint16_t kLeftAligned = 0x0040;
inline constexpr std::uint16_t kCaptionButton = 0x0080;
inline constexpr std::uint16_t kLatching = 0x0100;
inline constexpr std::uint16_t kOwnCopy = 0x2000;
inline constexpr std::uint16_t kNoFrame = 0x4000;
inline constexpr std::uint16_t kEnabled = 0x8000;
// Auto-repeat delays in queue ticks.
inline constexpr int kRepeatFirst = 18;
inline constexpr int kRepeatPeriod = 9;
}  // namespace gui_button

class TextLabel : public Widget, public TextMixin {
 public:
  TextLabel(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style);
  TextLabel(int x, int y, int width, const char* text, std::uint16_t id, std::uint16_t style, const GuiFont* font);
  // Sized to its text.
  TextLabel(int x, int y, const char* text, std::uint16_t id, std::uint16_t style, const GuiFont* font);
  ~TextLabel() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void SetText(const char* text) override;
  void SetFont(const GuiFont* font) override;

 private:
  void InitStatus();
};

class Button : public Widget {
 public:
  Button(const Rect& bounds, std::uint16_t id, std::uint16_t style);
  Button(std::uint16_t id, std::uint16_t style);
  ~Button() override;
  std::uint16_t Message(GuiMessage& message) override;
  // The frame; leaves the client inside it.
  void Draw() override;
  void SetStyle(std::uint16_t style) override;

  void Enable();
  void Disable();
  bool IsPressed() const { return (style & gui_button::kPressed) != 0; }
  bool IsEnabled() const { return (style & gui_button::kEnabled) != 0; }

 protected:
  void SetPressedBit(bool on);
  // Invalidates the clip and draws at once.
  void Redraw();
  void DrawFrame();

 private:
  void InitStatus();
};

class BitmapButton : public Button {
 public:
  BitmapButton(const Rect& bounds, const GuiBitmap* bitmap, std::uint16_t id, std::uint16_t style,
               std::uint8_t typeCode, int invertOnPress);
  BitmapButton(int x, int y, const GuiBitmap* bitmap, std::uint16_t id, std::uint16_t style, int invertOnPress);
  ~BitmapButton() override;
  void Draw() override;
  virtual void SetBitmap(const GuiBitmap* bitmap) { bitmap_ = bitmap; }
  const GuiBitmap* Bitmap() const { return bitmap_; }

 protected:
  const GuiBitmap* bitmap_;
  std::uint32_t invertOnPress_;
};

// Reports "clicked" as soon as the pointer goes down; keeps no pressed state.
class PressBitmapButton : public BitmapButton {
 public:
  PressBitmapButton(const Rect& bounds, const GuiBitmap* bitmap, std::uint16_t id);
  std::uint16_t Message(GuiMessage& message) override;
};

// A button that steps through a table of bitmaps and ids on every click and
// reports the id of the state it entered.
struct CycleState {
  const GuiBitmap* bitmap;
  std::uint16_t id;
};
class CycleBitmapButton : public BitmapButton {
 public:
  CycleBitmapButton(const Rect& bounds, const CycleState* states, std::uint16_t style);
  void SendSignal(int n) override;
  void SetState(int n);
  void Next();
  int State() const { return state_; }
  void SetCycling(bool on) { cycling_ = on ? 1 : 0; }

 private:
  const CycleState* states_;
  std::int32_t state_ = 0;
  std::uint8_t cycling_ = 1;
};

// A bitmap button that stays down after a click until the next one.
class ToggleBitmapButton : public BitmapButton {
 public:
  ToggleBitmapButton(const Rect& bounds, const GuiBitmap* bitmap, std::uint16_t id, std::uint16_t style,
                     std::uint8_t typeCode);
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void SetDown(bool on);
  bool IsDown() const { return down_ != 0; }

 private:
  std::uint8_t down_ = 0;
};

class TextButton : public Button, public TextMixin {
 public:
  TextButton(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style);
  TextButton(int x, int y, int width, const char* text, std::uint16_t id, std::uint16_t style);
  TextButton(int x, int y, const char* text, std::uint16_t id, std::uint16_t style);
  ~TextButton() override;
  void Draw() override;
  void SetText(const char* text) override;
};

// The button id that belongs to a caption's message number (1003 for any
// number without one of its own).
std::uint16_t ButtonIdForMessage(int number);

class MessageCaptionButton : public TextButton {
 public:
  static constexpr int kWidth = 38;
  MessageCaptionButton(int x, int y, int messageNumber);
  MessageCaptionButton(int x, int y, int messageNumber, std::uint16_t id);
};

class RadioButton : public Button, public TextMixin {
 public:
  RadioButton(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style);
  RadioButton(int x, int y, const char* text, std::uint16_t id, std::uint16_t style);
  ~RadioButton() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  virtual void SetSelected(bool on);
  virtual bool IsSelected() const { return IsPressed(); }
  void DeselectSiblings();
};

class CheckBox : public Button, public TextMixin {
 public:
  CheckBox(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style);
  CheckBox(int x, int y, const char* text, std::uint16_t id, std::uint16_t style);
  ~CheckBox() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  virtual void SetChecked(bool on);
  virtual bool IsChecked() const { return IsPressed(); }
};

// The radio and check marks: [enabled ? 0 : 2][on ? 0 : 1].
const GuiBitmap& GuiCheckMark(bool enabled, bool checked);
const GuiBitmap& GuiRadioMark(bool enabled, bool selected);
