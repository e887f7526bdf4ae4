#pragma once
// Key buttons: the keys of the soft keyboard and of a few application rows.
// A key looks like a calculator key (a framed face with a centred label or
// picture that goes dark while pressed) and never takes the input focus:
// its clicks and the texts it types go to whichever widget holds the
// focus, so typing on the soft keyboard feeds the field the user works in.
//
// Style bit 0x4000 makes a key inert: it ignores every message and draws
// nothing. A key built without a label gets it; only its owner clears it.
// One thread (the GUI thread).
#include <cstdint>
#include <memory>

#include "backup/widgets/buttons.h"

class CalcString;
class SoftKeyPad;

namespace key_frame {
inline constexpr std::uint16_t kThin = 0x0001;        // 1-pixel border, corners left open
inline constexpr std::uint16_t kFullWidth = 0x0002;   // thin frame: horizontal edges to the corners
inline constexpr std::uint16_t kOpenCorner = 0x0004;  // raised frame: clear the bottom-right pixel
inline constexpr std::uint16_t kNone = 0x0008;
}  // namespace key_frame

namespace key_style {
inline constexpr std::uint16_t kInert = 0x4000;
inline constexpr std::uint16_t kStandard = 0xA000;  // enabled, own copy
}  // namespace key_style

class KeyButton : public TextButton {
 public:
  KeyButton(const Rect& bounds, const char* label, std::uint16_t id, std::uint16_t style);
  ~KeyButton() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void SendSignal(int n) override;

  // Own operations, in the kit's order.
  virtual const char* Label();
  virtual int IsLatched();
  virtual void SendKey(std::uint16_t code);
  virtual void SendText(const CalcString& text);
  virtual void PostMessage(const GuiMessage& message);

  void SetLabel(const char* text);
  void SetBitmap(const GuiBitmap* picture);
  const GuiBitmap* Picture() const { return picture_; }
  bool IsDown() { return pressedLook_ != 0 || IsLatched() != 0; }
  void AutoSize();

  std::uint16_t FrameFlags() const { return frameFlags_; }
  void SetFrameFlags(std::uint16_t flags) { frameFlags_ = flags; }
  bool ToFocus() const { return toFocus_ != 0; }
  void SetToFocus(bool on) { toFocus_ = on ? 1 : 0; }
  bool PressedLook() const { return pressedLook_ != 0; }
  const char* OwnLabel() const { return label_.get(); }

  void Press();
  void Unpress();
  // Inverts the face (drawn twice it restores the pixels).
  void ToggleFace();
  Rect FaceRect() const;

 protected:
  void DrawLabel();
  void DrawKeyFrame();
  void SetPressedLook(bool on) { pressedLook_ = on ? 1 : 0; }

 private:
  std::unique_ptr<char[]> label_;
  const GuiBitmap* picture_ = nullptr;
  std::uint16_t frameFlags_ = 0;
  std::uint8_t toFocus_ = 1;
  std::uint8_t pressedLook_ = 0;
};

// A key that types a text: its own, or its label when it has none.
class TextKeyButton : public KeyButton {
 public:
  TextKeyButton(const Rect& bounds, const char* label, const char* text, std::uint16_t id, std::uint16_t style);
  ~TextKeyButton() override;
  void SendSignal(int n) override;
  virtual const char* TextToSend();
  void SetTextToSend(const char* text);

 protected:
  const char* OwnText() const { return text_.get(); }

 private:
  std::unique_ptr<char[]> text_;
};

// A key whose label and text follow the shift flag of its key pad.
class ShiftedKeyButton : public TextKeyButton {
 public:
  ShiftedKeyButton(SoftKeyPad* pad, const Rect& bounds, const char* label, const char* shiftedLabel,
                   std::uint16_t id, std::uint16_t style);
  ~ShiftedKeyButton() override;
  const char* Label() override;
  void SendText(const CalcString& text) override;
  const char* TextToSend() override;
  void SetLabels(const char* label, const char* shiftedLabel);
  void SetShiftedText(const char* text);
  SoftKeyPad* Pad() const { return pad_; }

 private:
  bool Shifted() const;

  SoftKeyPad* pad_;
  std::unique_ptr<char[]> shiftedLabel_;
  std::unique_ptr<char[]> shiftedText_;
};

// Latching modifier keys: they toggle their pad's flag and stay dark while
// it is set.
class ShiftKeyButton : public ShiftedKeyButton {
 public:
  ShiftKeyButton(SoftKeyPad* pad, const Rect& bounds, std::uint16_t id, std::uint16_t style);
  void SendSignal(int n) override;
  int IsLatched() override;
};

class AlphaKeyButton : public ShiftKeyButton {
 public:
  AlphaKeyButton(SoftKeyPad* pad, const Rect& bounds, std::uint16_t id, std::uint16_t style);
  void SendSignal(int n) override;
  int IsLatched() override;
};

// A frameless key: its label left-aligned on a flat face.
class LabelKeyButton : public TextKeyButton {
 public:
  LabelKeyButton(const Rect& bounds, const char* label, const char* text, std::uint16_t id, std::uint16_t style);
  void Draw() override;
};

// The two-byte signs on the modifier keys.
inline constexpr char kShiftSign[] = "\xEE\x9D";
inline constexpr char kAlphaSign[] = "\xEE\x9C";

// A heap copy of a calculator text (null for null).
std::unique_ptr<char[]> KeyTextCopy(const char* text);
