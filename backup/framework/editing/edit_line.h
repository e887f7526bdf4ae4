#pragma once
// The applications' input line: an edit field that offers its last change
// for undoing through an input client (a second undo redoes), lets the
// selected text be dragged with the pointer (a move within the line, a copy
// onto another line, with the shared caret as drop marker and automatic
// scrolling at the edges), and, as CopyPasteEditLine, carries two small
// copy and paste buttons at its right end.
//
// It lives with the framework because undo and the dragged text travel
// through the framework's input client and clip data. One thread.
#include <cstdint>
#include <string>

#include "backup/framework/input/input_client.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"

class EditLine : public EditString {
 public:
  static constexpr std::uint16_t kAutoScrollTimer = 1;
  enum DragState : std::uint32_t { kIdle = 0, kPressedInSelection = 1, kDragging = 2 };
  enum ScrollDirection : std::uint32_t { kNoScroll = 0, kScrollLeft = 1, kScrollRight = 2 };

  // The edit field's three forms; the length limit always counts bytes.
  EditLine(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength);
  EditLine(int x, int y, const char* text, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength);
  EditLine(int x, int y, int width, const char* text, std::uint16_t id, std::uint16_t style,
           std::uint16_t maxLength);
  ~EditLine() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Resize(const Rect& bounds) override;

  // Undo target: swaps the text with the one before the last change.
  void Undo();
  void Forget() { undoText_.InitFromText(""); }
  void Redraw();

  void SelectionText(CalcString& out) const;
  // Character boundary nearest to x in the visible text (no scrolling).
  int OffsetAtX(int x);
  GuiPoint PointOfOffset(int offset);
  void SetCaretOffset(int offset);
  void ScrollToOffset(int offset);
  bool IsInsideSelection(int x);
  // Puts the text at the boundary nearest to x; with move the selection is
  // taken out first (a drag within the line).
  void InsertText(const char* text, int x, bool move);
  void MoveSelectionTo(int x);
  // The text dragged from the focused line; false when there is none.
  bool RequestDropText(CalcString& out);
  void ClickAt(GuiPoint point);

  void ShowDropMarker(GuiPoint point);
  void HideDropMarker();
  int AutoScrollDirection(int x) const;
  void UpdateAutoScroll(int x);
  void StopAutoScroll();
  void AutoScrollStep();

  InputClient& Client() { return client_; }
  const CalcString& UndoText() const { return undoText_; }
  std::uint32_t Drag() const { return dragState_; }
  std::uint32_t AutoScroll() const { return scrollDirection_; }
  bool DropMarkerShown() const { return markerShown_ != 0; }

 private:
  class LineClient : public InputClient {
   public:
    explicit LineClient(EditLine* line) : line_(line) {}
    void Undo() override { line_->Undo(); }
    void Forget() override { line_->Forget(); }

   private:
    EditLine* line_;
  };

  void Init();
  // The current text becomes the undo text and this line the undo target.
  void RememberForUndo(const CalcString& before);
  void PlaceCaretAfterSwap(const std::string& before);

  LineClient client_{this};
  std::uint32_t dragState_ = kIdle;
  std::uint32_t scrollDirection_ = kNoScroll;
  CalcString undoText_;
  std::uint8_t markerShown_ = 0;
  GuiPoint marker_{0, 0};
};

// An edit line 17 pixels high with copy and paste buttons at its right end
// that work on this line, whichever widget has the focus.
class CopyPasteEditLine : public EditLine {
 public:
  static constexpr std::uint16_t kCopyId = 1027;
  static constexpr std::uint16_t kPasteId = 1028;

  CopyPasteEditLine(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style,
                    std::uint16_t maxLength);
  CopyPasteEditLine(int x, int y, const char* text, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength);
  CopyPasteEditLine(int x, int y, int width, const char* text, std::uint16_t id, std::uint16_t style,
                    std::uint16_t maxLength);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  BitmapButton* CopyButton() const { return copy_; }
  BitmapButton* PasteButton() const { return paste_; }
  void LayoutButtons();

 private:
  void CreateButtons();

  BitmapButton* copy_ = nullptr;
  BitmapButton* paste_ = nullptr;
};

// The 10 x 7 marks of the copy and paste buttons.
const GuiBitmap& EditLineCopyMark();
const GuiBitmap& EditLinePasteMark();
