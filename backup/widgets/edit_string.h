#pragma once
// The single-line text entry: one line of calculator text with a blinking
// caret, horizontal scrolling, selection by pointer and by Shift with the
// arrows, editing keys, and cut, copy and paste through the GUI clipboard.
// Offsets are byte offsets that always stand on character boundaries
// (0xEC to 0xEE lead two-byte characters). EditStringMemento keeps caret,
// selection and scroll position across a modal run.
#include <cstdint>
#include <memory>

#include "backup/widgets/modal_memento.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget.h"

namespace edit_flag {
inline constexpr std::uint16_t kCaretShown = 0x01;
inline constexpr std::uint16_t kSelection = 0x02;
inline constexpr std::uint16_t kArrivalSelection = 0x04;
inline constexpr std::uint16_t kPointerSelecting = 0x08;
inline constexpr std::uint16_t kTouched = 0x10;
}  // namespace edit_flag

namespace edit_style {
inline constexpr std::uint16_t kEditable = 0x0100;
inline constexpr std::uint16_t kCopyText = 0x2000;
inline constexpr std::uint16_t kTaller = 0x0002;
}  // namespace edit_style

class EditString : public Widget, public TextMixin {
 public:
  // No limit on the length (any maximum with bit 15 set).
  static constexpr std::uint16_t kNoLimit = 0xFFFF;
  // The offsets are 16-bit and 0xFFFF marks "no selection": no text may be
  // longer than this, whatever the field's own limit.
  static constexpr int kMaxBytes = 65534;

  EditString(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength,
             int limitInBytes);
  EditString(int x, int y, const char* text, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength,
             int limitInBytes);
  EditString(int x, int y, int width, const char* text, std::uint16_t id, std::uint16_t style,
             std::uint16_t maxLength, int limitInBytes);
  ~EditString() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Resize(const Rect& bounds) override;
  void SetStyle(std::uint16_t style) override;

  // Own operations, in the kit's order.
  void SetText(const char* text) override;  // first line only; caret kept
  virtual void SetTextById(int number);
  virtual const char* TextForId(int number);
  virtual std::int32_t TextId() { return textId_; }
  virtual const char* SelectPointers(const char* start, const char* end);
  virtual void Select(int start, int end);
  virtual std::uint16_t SelectionStart() { return selStart_; }
  virtual std::uint16_t SelectionEnd() { return selEnd_; }
  virtual void CaretBack(const char* p);
  virtual void CaretForward(const char* p);
  virtual void DrawSelection();
  virtual int Key(std::uint16_t code);
  virtual void PlaceCaretAt(GuiPoint point);

  // The text setter of the mixin: applies the maximum length.
  virtual void StoreText(const char* text);
  void SetFont(const GuiFont* font) override;

  bool IsOverLimit(const char* text) const;
  bool IsAtLimit(const char* text) const;
  void ShowCaret(bool on);
  void UpdateCaretPosition();
  int LastVisibleIndex(int first);
  int FirstVisibleFor(int last);
  void ScrollToCaret();
  std::uint16_t HasSelection() const { return (flags_ & edit_flag::kSelection) != 0 ? 0xFFFF : 0; }
  void ResetEditFlags();
  void SelectAllAndSave();
  void SelectAll();
  void SaveText();
  void DropSavedText();
  void RestoreSavedText();
  void SetCaretToCharacter(int n);
  std::uint16_t SelectOnFocusMessage(GuiMessage& message);
  // Set by a dialog that moves the focus here from another field: the
  // first typed character then replaces the whole text, whatever the
  // caret and selection. The first key, a press or the loss of the focus
  // clears it.
  void SetEntered(bool on) { entered_ = on; }
  bool Entered() const { return entered_; }

  int ShiftArrow(std::uint16_t code, std::uint32_t modifiers);
  void DeleteSelection();
  void ReplaceSelection(std::uint16_t code);
  void CopySelection();
  void Paste();

  // State, read by tests and by the snapshot.
  std::uint16_t CaretOffset() const { return caret_; }
  std::uint16_t FirstVisible() const { return firstVisible_; }
  std::uint16_t LastVisible() const { return lastVisible_; }
  std::uint16_t Flags() const { return flags_; }
  std::int16_t CaretX() const { return caretX_; }
  std::int16_t CaretY() const { return caretY_; }
  std::uint16_t LineHeight() const { return lineHeight_; }
  std::uint16_t MaxLength() const { return maxLength_; }
  const char* SavedText() const { return saved_.get(); }
  int Length() const;

 protected:
  // Line editors built on the field (the applications' edit lines) work on
  // its view state and character helpers directly.
  friend class EditStringMemento;

  void Construct(const char* original, std::uint16_t maxLength, int limitInBytes);
  void StoreRaw(const char* text);
  int CharSizeAt(int offset) const;
  int CharWidthAt(int offset);
  int WidthBetween(int from, int to);
  int PrevCharStart(int offset) const;
  int LastCharStart() const;
  int QuarterMark() const { return client.left + (client.right - client.left) / 4; }
  int ThreeQuarterMark() const { return client.left + 3 * (client.right - client.left) / 4; }
  void AttachCaret();
  void HideCaretBar();
  void ShowCaretBar();
  void DrawRange(int x, int from, int to, std::uint8_t fg, std::uint8_t bg, bool filled, int* xOut);
  void InsertAtCaret(const char* bytes, int n);
  std::uint16_t KeyMessage(GuiMessage& message);
  void SetFocusState(bool saveText);
  void FocusLost(bool freeSaved);
  void ClampOffsets();
  // Puts the saved text back (Esc keeps the scroll position; a plain restore starts from the left).
  void RestoreText(bool keepScroll);
  void Signal(int n);

  std::unique_ptr<char[]> saved_;
  std::uint16_t caret_ = 0;
  std::uint16_t anchor_ = 0;
  std::uint16_t selStart_ = 0xFFFF;
  std::uint16_t selEnd_ = 0xFFFF;
  std::uint16_t firstVisible_ = 0;
  std::int16_t lastPointerX_ = 0;
  std::uint16_t lastVisible_ = 0;
  std::int16_t visibleRight_ = 0;
  std::uint32_t dragPending_ = 0;
  std::uint32_t limitInBytes_ = 0;
  std::uint16_t maxLength_ = kNoLimit;
  std::int16_t caretX_ = 0;
  std::int16_t caretY_ = 0;
  std::uint16_t flags_ = 0;
  std::uint16_t lineHeight_ = 0;
  std::int32_t textId_ = -1;
  bool entered_ = false;
};

// The caret, selection and scroll position of an edit field, put back after
// a modal run unless the field's text length changed meanwhile.
class EditMemento : public GuiMemento {
 public:
  virtual EditMemento* Clone() const = 0;
};

class EditStringMemento final : public EditMemento {
 public:
  explicit EditStringMemento(EditString* field);
  EditStringMemento(const EditStringMemento&) = default;
  void Restore() override;
  EditMemento* Clone() const override { return new EditStringMemento(*this); }

  EditString* target = nullptr;
  std::uint16_t caret = 0;
  std::uint16_t anchor = 0;
  std::uint16_t selectionStart = 0;
  std::uint16_t selectionEnd = 0;
  std::uint16_t firstVisible = 0;
  std::int16_t lastPointerX = 0;
  std::uint16_t lastVisible = 0;
  std::int16_t visibleRight = 0;
  std::uint16_t textLength = 0;
  std::uint16_t flags = 0;
  std::uint32_t dragPending = 0;
};
