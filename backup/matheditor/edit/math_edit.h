#pragma once
// MathEdit: the control in which an expression is read and edited in
// two-dimensional form. It owns a tree of nodes laid out from its client's
// top-left corner, a cursor (the anchor while selecting), the moving end
// of a selection, a one-level toggling undo, and node and character
// limits (a change beyond them silently returns to the undo state). Input
// reaches it through input-state objects (math_edit_input.cpp), template
// commands through OnClicked (math_edit_operations.cpp).
//
// The caret is the kit's shared blinking caret: the control holds one use
// of it from construction to destruction, attaches it when it gets the
// focus and places it at the cursor after every drawing. One GUI thread.
#include <cstdint>
#include <memory>

#include "backup/framework/editing/input_state_widget.h"
#include "backup/framework/editor_interface.h"
#include "backup/framework/input/input_client.h"

class ClipData;
class ClipHolder;
struct GuiFont;
struct GuiMementoHolder;
class MathEdit;

namespace math_edit_msg {
inline constexpr std::uint16_t kResized = 3848;
inline constexpr std::uint16_t kChanged = 3849;
inline constexpr std::uint16_t kCaretMoved = 3850;
inline constexpr std::uint16_t kSelectionMoved = 3851;
inline constexpr std::uint16_t kPointerLeft = 3853;
inline constexpr std::uint16_t kDragData = 3854;
inline constexpr std::uint16_t kFocusIn = 3855;
inline constexpr std::uint16_t kFocusOut = 3856;
}  // namespace math_edit_msg

// The state before the last change, and the control's own undo client.
// It keeps a clone of the input state of that moment, so that an undo
// brings back how keys act (a restored selection takes the next key as a
// selection does); copies clone it again.
struct MathEditSnapshot {
  MathEditSnapshot() = default;
  MathEditSnapshot(const MathEditSnapshot& other);
  MathEditSnapshot& operator=(const MathEditSnapshot& other);
  bool IsUsable() const { return root.IsSet() && inputState != nullptr; }

  MathNodeHandle root;
  MathCursor cursor;
  MathRange selection;
  std::unique_ptr<InputState> inputState;
  bool caret = false;
  bool selected = false;
  bool valid = false;
};

class MathEditUndoClient : public InputClient {
 public:
  explicit MathEditUndoClient(MathEdit* owner) : owner_(owner) {}
  void Undo() override;
  void Forget() override;

 private:
  MathEdit* owner_;
};

class MathEdit : public InputStateWidget {
 public:
  static constexpr std::uint8_t kTypeCode = 80;
  static constexpr std::uint8_t kAutoSize = 0x01;
  static constexpr std::uint8_t kReadOnly = 0x02;
  static constexpr std::uint8_t kPlaceholders = 0x04;
  static constexpr std::uint8_t kScrollLeft = 0x08;
  static constexpr std::uint8_t kScrollRight = 0x10;
  static constexpr std::uint8_t kScrollSelects = 0x20;
  static constexpr std::uint8_t kSelectAllMark = 0x80;

  MathEdit(const Rect& bounds, bool autoSize, std::uint16_t id, bool readOnly, std::int16_t nodeLimit,
           std::int16_t charLimit);
  ~MathEdit() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Resize(const Rect& bounds) override;
  void Key(GuiMessage& message) override;
  int OnClicked(EditCommand& command) override;

  // Content.
  bool InsertNode(const MathNodeHandle& node, bool raise);
  bool InsertText(const CalcString& text, bool raise);
  void GetText(CalcString& out, bool markSelection);
  void GetFullText(CalcString& out, bool markSelection) { GetText(out, markSelection); }
  // The linear text read back as an answer and replaced by that answer's
  // text; when that fails, out keeps the linear text itself.
  void GetAnswerText(CalcString& out, bool markSelection);
  void GetRoot(MathNodeHandle& out) const { out.Assign(root_); }
  void PlaceCursorAt(int offset, bool countBytes);
  void SelectAll();
  void MoveCursorTo(const MathCursor& cursor);
  bool IsReady() const { return root_.IsSet() && CurrentState() != nullptr; }
  bool IsReadOnly() const { return (mode_ & kReadOnly) != 0; }
  int TextKind() const { return IsReadOnly() ? 2 : (mode_ & kPlaceholders) != 0 ? 0 : 1; }

  // Modes, fonts and the operations of the applications (math_edit_content.cpp).
  void SetMode2(bool readOnly);
  void SetPlaceholderMode(bool on);
  void SetTextFont(const GuiFont* font);
  void ToggleFont();
  bool UsesFont1() const;
  // A private copy of the node at the cursor (replacing the selection); an
  // empty node changes nothing. Answers 1 (0 when read-only).
  int PasteNode(const MathNodeHandle& node);
  // Texts around the selection (the cursor stays where it is).
  void WrapSelection(const CalcString& before, const CalcString& after);
  // The cursor to the selection's start (key 608) or end; only when focused.
  void CollapseSelection(int key);
  // Moves the part of the root after the cursor out (undoably) into out.
  void SplitAtCursor(MathNodeHandle& out);
  void DropSelection();
  // Message 51: a memento of the cursor and selection by node index.
  void SaveState(GuiMementoHolder* holder);

  // Editing (the input states and the template commands use these).
  void PasteText(const CalcString& text);
  void InsertChar(int code);
  void HandleKey(int code);
  void DeleteBackward() { DeleteStep(2); }
  void DeleteForward() { DeleteStep(3); }
  void DeleteSelectionNow();
  void CursorToPoint(MathPoint p);
  void ExtendSelectionToPoint(MathPoint p);
  void ExtendSelection(int direction);
  void CollapseTo(bool end);
  void CursorToAnchor();
  void SetCursor(const MathCursor& c);
  void SelectTo(const MathCursor& c);
  // Inserts a template around the selection or at the cursor; false for a
  // command id that builds no template here.
  bool ApplyTemplate(int commandId);
  void PrepareTemplate(int commandId);

  // Clipboard (math_edit_clipboard.cpp). Paste answers 1 when it pasted.
  void Copy();
  void Cut();
  int Paste();
  // The node a clip holds, or a text node of its text; false for no clip,
  // another kind or an empty node.
  virtual bool ClipToNode(const ClipData* clip, MathNodeHandle& out);
  // Cells of source into target from (row0, column0) on; without a target
  // the source goes in as a bracketed matrix at the caret.
  void PasteGrid(MathNode* target, MathNode* source, int row0, int column0);
  // A node at the caret; a matrix at a caret inside a matrix fills cells.
  void InsertAtCursor(const MathNodeHandle& node);

  // Scrolling while dragging (math_edit_autoscroll.cpp).
  void CheckAutoScroll(MathPoint p, bool extend);
  void StartAutoScroll(int key, bool extend);
  void StopAutoScroll();
  void AutoScrollStep();
  bool AutoScrolling() const { return (mode_ & (kScrollLeft | kScrollRight)) != 0; }

  // Drag and drop (math_edit_drag.cpp).
  bool SelectionContains(MathPoint p) const;
  void ClearSelection();
  void SetCaretFlag(bool on) { caret_ = on; }
  // The caret follows the pointer without selecting.
  void TrackPointer(MathPoint p);
  void EndTracking();
  // Asks the focused widget (a drag source) for its drag data.
  bool FetchDragData(MathNodeHandle& out);
  void ProvideDragData(ClipHolder* holder);
  // 0 refuse, 1 matrix into matrix, 2 plain.
  int ClassifyDrop(const MathNodeHandle& node);
  // Virtual: an answer box takes dropped links before the ordinary drop.
  virtual void DropAt(MathPoint p);
  // During a drag: when the pointer has left the control (and, for a
  // target that can scroll, not merely to its side), gives up the capture
  // and lets the root deliver the move again. True when it did.
  bool GiveUpCaptureOutside(MathPoint p, bool mayScroll);

  // Undo.
  void BeginChange();
  void TakeSnapshot(MathEditSnapshot& s) const;
  // With withState the input state becomes a clone of the snapshot's; with
  // notify the box is fitted and the parent told of the change. The parent
  // always hears where the restored caret or selection end stands.
  void RestoreSnapshot(const MathEditSnapshot& s, bool withState = false, bool notify = false);
  void Undo();
  void ForgetUndo() { snapshot_.valid = false; }
  // The application has committed the content (evaluated it): the main
  // window lets go of this control's client, when it is the current one,
  // and the snapshot is dropped, so Undo cannot reopen committed text.
  void ReleaseUndo();
  // True (and the content back at the snapshot) when the tree exceeds the limits.
  bool EnforceLimits();
  // The node and character limits, and a layout that fits the 16-bit
  // coordinates of the screen (a tree wider or taller than 32767 pixels
  // could not be shown, scrolled or hit): false when the tree breaks one.
  // raise grows the two limits to the tree's counts instead.
  bool CheckLimits(const MathNodeHandle& tree, bool raise);

  // Geometry.
  void Layout();
  void Relayout();
  void Redraw();
  // The caret bar's rectangle at the cursor, in screen coordinates.
  Rect CaretScreenRect() const;
  // The shared caret at the cursor (attached when no other widget holds
  // it, or when this control is on the focus path); nothing when read-only.
  void ShowCaret();
  // Off the screen and switched off, when this control owns the caret.
  void HideCaret();
  // Redraws the whole control.
  void DrawBack() { Redraw(); }
  // Draws the four edges of a non-empty selection's bounds.
  void OutlineSelection();

  bool HasSelection() const { return selected_; }
  bool HasCaret() const { return caret_; }
  const MathCursor& Cursor() const { return cursor_; }
  const MathRange& Selection() const { return selection_; }
  const MathNodeHandle& Root() const { return root_; }
  std::uint8_t Mode() const { return mode_; }
  void SetSelectAllMark(bool on);

 private:
  void AttachCaret();
  // Puts the pixels under the bar back (the caret stays switched on).
  void HideCaretBar();
  void InitEmptyContent();
  // Lays the tree out; false when a box wrapped round the coordinates.
  bool FitsCoordinates(const MathNodeHandle& tree);
  void GuardRoot();
  void ApplyKinds(const MathNodeHandle& tree, bool allLevels);
  void KindOf(const MathNodeHandle& tree);
  // Fits the control's box round the tree; with clear the strips the box
  // leaves behind are painted with the background first.
  void AutoSize(bool clear = false);
  // Fills the parts of old outside target with the control's background.
  void ClearUncovered(const Rect& old, const Rect& target);
  void ContentChanged();
  // The selection end: the end of the selection opposite the cursor.
  void SelectionEndFromRange();
  void Notice(std::uint16_t type, std::uint16_t code, bool atOnce);
  void DeleteStep(int direction);
  void DeleteBetween(const MathCursor& before, const MathCursor& after, int direction);
  bool RemoveEmptyFraction(const MathNodeHandle& target);
  void SelectionChanged();
  MathRange RangeBetween(const MathCursor& other);
  void ForwardKey(int code);

  MathEditUndoClient undoClient_;
  MathEditSnapshot snapshot_;
  std::uint8_t mode_ = 0;
  bool caret_ = false;
  bool selected_ = false;
  MathNodeHandle root_;
  MathCursor cursor_;
  MathCursor selectionEnd_;
  MathRange selection_;
  std::int16_t nodeLimit_;
  std::int16_t charLimit_;
};

// The math edit a widget is, or the one an entry box hosts (null for any
// other widget).
const MathEdit* MathEditOf(const Widget& widget);
