#pragma once
// What the framework needs of the two-dimensional math editor, which sits
// above it. The framework owns the node base with its virtual operations
// and the records they take (points, caret lines, cursors, ranges, size
// counts, the visitor and the linear writer), so that every node is used
// through MathNode without a cast; everything that builds, walks, writes,
// reads, lays out or edits trees is the editor's, which derives its nodes
// from MathNode, fills the table below in and installs it once the core is
// up. The framework never includes the editor.
//
// Without an editor a stand-in answers: the shared empty node and every
// loaded text node are PlainTextNode (a text with its linear form and the
// text-node image 02 01 00 + text, a leaf without geometry), any other
// stored node is refused with stream error 1, and no widget is a math
// entry.
//
// Installing hands the reset to core stop (SysAddStopReset), so the
// stand-in is back whenever the core stops; the editor installs again
// after a new start. One thread (the calculator thread); nothing blocks.
//
// Ownership: nodes start with count 0 and live while handles refer to
// them. Every editing operation answers, through an out handle, the node
// that stands in the caller's slot afterwards; callers pass a fresh handle
// as out and store it back, never the handle the call is made through
// (assigning it could delete the node while it still runs).
#include <cstdint>

#include "backup/framework/containers/math_bounds.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/rect.h"

class EditControl;  // the control the nodes lay out and draw through
class McsStream;
class MathNode;
class MathRange;
class Widget;

// A counted reference to a node; null when empty. An empty handle stands
// for the shared empty node.
class MathNodeHandle {
 public:
  MathNodeHandle() = default;
  explicit MathNodeHandle(MathNode* node) { Init(node); }
  MathNodeHandle(const MathNodeHandle& other) { InitCopy(other); }
  MathNodeHandle& operator=(const MathNodeHandle& other) {
    Assign(other);
    return *this;
  }
  ~MathNodeHandle() { Release(); }

  void InitNull() { node_ = nullptr; }
  void Init(MathNode* node);
  void InitCopy(const MathNodeHandle& other) { Init(other.node_); }
  // Holds the other's node (nothing when both hold the same one).
  void Assign(const MathNodeHandle& other);
  // Drops the reference (the last one deletes the node); the handle is
  // empty afterwards.
  void Release();
  // Gives up the reference without deleting: the count drops by one (to 0
  // for the last handle) and the caller owns the node it answers.
  MathNode* Surrender();

  MathNode* Get() const { return node_; }
  // The node, or the shared empty node for an empty handle (null before
  // the shared empty node exists).
  MathNode* NodeOrNull() const;
  MathNode* operator->() const { return NodeOrNull(); }
  // True for a node other than the shared empty node.
  bool IsSet() const;
  bool SameNode(const MathNodeHandle& other) const { return NodeOrNull() == other.NodeOrNull(); }
  bool RefersTo(const MathNode* node) const { return NodeOrNull() == node; }
  // Makes the handle the sole owner of a private copy of its node. Answers
  // 0 (handle unchanged) when the copy cannot be made.
  int Detach();

 private:
  MathNode* node_ = nullptr;
};

// The one empty text node that all empty handles stand for. The main
// window creates it (held by one program-wide handle) and releases it;
// creating it again while it lives changes nothing.
void MathEmptyNodeCreate();
void MathEmptyNodeRelease();
MathNode* MathEmptyNodeGet();

// The two ends of a line: for a caret its top end, then its bottom end.
struct MathSegment {
  MathPoint top{0, 0};
  MathPoint bottom{1, 0};
  static MathSegment Make(MathPoint first, MathPoint second) { return MathSegment{first, second}; }
  std::int16_t Top() const { return top.y < bottom.y ? top.y : bottom.y; }
  std::int16_t Bottom() const { return top.y < bottom.y ? bottom.y : top.y; }
  std::int16_t LeftmostX() const { return top.x < bottom.x ? top.x : bottom.x; }
};

// A caret position: a node and a position inside it.
class MathCursor {
 public:
  MathCursor() = default;  // empty handle, position 0
  MathCursor(const MathNodeHandle& node, std::int16_t position) : node_(node), position_(position) {}
  MathCursor(MathNode* node, int position) : node_(node), position_(static_cast<std::int16_t>(position)) {}

  void InitEmpty() {
    node_.Release();
    position_ = 0;
  }
  int Advance(int n) {
    position_ = static_cast<std::int16_t>(position_ + n);
    return 1;
  }
  int Retreat(int n) {
    position_ = static_cast<std::int16_t>(position_ - n);
    return 1;
  }
  MathCursor Shifted(int n) const { return MathCursor(node_, static_cast<std::int16_t>(position_ + n)); }
  bool Equals(const MathCursor& other) const { return node_.SameNode(other.node_) && position_ == other.position_; }
  std::int16_t Position() const { return position_; }
  void SetPosition(int position) { position_ = static_cast<std::int16_t>(position); }
  const MathNodeHandle& Node() const { return node_; }
  bool IsIn(const MathNode* node) const { return node_.NodeOrNull() == node; }
  // The node's caret line at the position, or (0,0)-(1,0) without a node.
  MathSegment CaretLine() const;
  MathPoint CaretPoint() const;
  // When the cursor lies after the range in the range's node, moves it
  // back by the range's width.
  void AdjustForDeletion(const MathRange& range);

 private:
  MathNodeHandle node_;
  std::int16_t position_ = 0;
};

// A selection inside one node: positions start to end (start <= end).
class MathRange {
 public:
  MathRange() = default;  // empty, 0, 0
  MathRange(const MathNodeHandle& node, int start, int end)
      : node_(node), start_(static_cast<std::int16_t>(start)), end_(static_cast<std::int16_t>(end)) {}
  MathRange(MathNode* node, int start, int end)
      : node_(node), start_(static_cast<std::int16_t>(start)), end_(static_cast<std::int16_t>(end)) {}
  static MathRange Unset() { return MathRange(MathNodeHandle(), -1, -1); }

  bool Equals(const MathRange& o) const { return node_.SameNode(o.node_) && start_ == o.start_ && end_ == o.end_; }
  std::int16_t Width() const { return static_cast<std::int16_t>(end_ - start_); }
  // Start in the low and end in the high 16 bits.
  std::int32_t Span() const { return MakeSpan(start_, end_); }
  static std::int32_t MakeSpan(int start, int end) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(end) << 16) | (static_cast<std::uint32_t>(start) & 0xFFFF));
  }
  static std::int16_t SpanStart(std::int32_t span) { return static_cast<std::int16_t>(span & 0xFFFF); }
  static std::int16_t SpanEnd(std::int32_t span) { return static_cast<std::int16_t>((span >> 16) & 0xFFFF); }
  // True without a node, or for equal ends in a node that is not empty: a
  // range in an empty placeholder selects the placeholder.
  bool IsEmpty() const;
  MathBounds Bounds() const;
  // The node's CopyRange of the positions (the empty handle's copy without a node).
  void Copy(MathNodeHandle& out) const;

  const MathNodeHandle& Node() const { return node_; }
  std::int16_t Start() const { return start_; }
  std::int16_t End() const { return end_; }

 private:
  MathNodeHandle node_;
  std::int16_t start_ = 0;
  std::int16_t end_ = 0;
};

// Node and character counts of a tree (the edit control's size limits).
struct MathSizeCount {
  std::int32_t nodes = 0;
  std::int32_t characters = 0;
};

// A walk over a tree: containers call Visit on each child, leaves Test
// themselves. Answers are the walk's found flag (non-zero stops it).
class MathNodeVisitor {
 public:
  virtual ~MathNodeVisitor() = default;
  virtual int Visit(MathNode* node) = 0;
  virtual int Test(MathNode* node) = 0;
};

// Receives a tree's linear command text piece by piece, each piece tied to
// a tree position.
class MathLinearWriter {
 public:
  virtual ~MathLinearWriter() = default;
  // A piece that belongs as a whole to the cursor's position.
  virtual void WriteAtom(const MathCursor& cursor, const char* text) = 0;
  // Characters that stand one for one for the node's positions from the
  // cursor's position on.
  virtual void WriteChars(const MathCursor& cursor, const char* text) { WriteAtom(cursor, text); }
  // Takes back as many of the last characters as the text has.
  virtual void Retract(const char* text) = 0;
};

// A display node of a two-dimensional expression. Geometry: the box keeps
// right and bottom exclusive (width = right - left). Directions of
// MoveCursor: 0 up, 1 down, 2 left, 3 right; it answers 0 moved, 1 at the
// node's edge, 2 the cursor is not in this node.
class MathNode {
 public:
  MathNode() = default;
  MathNode(const MathNode&) = delete;
  MathNode& operator=(const MathNode&) = delete;
  virtual ~MathNode() = default;

  virtual std::int32_t TypeId() const { return 0; }
  // Moves the box so that its top-left is p; containers place children.
  virtual void MoveTo(MathPoint p);
  virtual std::int16_t Descent() const { return 0; }
  // Measures the node (children first) at its current top-left.
  virtual void Layout(EditControl* edit) { (void)edit; }
  // Layout, with out set to this node; a row threads out through its
  // members so a power sees what precedes it.
  virtual void LayoutInto(EditControl* edit, MathNodeHandle& out);
  // Draws the part from position `from` on.
  virtual void Draw(EditControl* edit, std::int16_t from) {
    (void)edit;
    (void)from;
  }
  virtual void WriteLinearPart(MathLinearWriter& writer, std::int16_t start, std::int16_t end);
  // Writes the node; a selection whose node is this node is wrapped in
  // "select(" ... ")".
  virtual void WriteLinear(MathLinearWriter& writer, const MathRange* selection);
  virtual MathPoint CaretPoint(std::int16_t position) const = 0;
  virtual MathSegment CaretLine(std::int16_t position) const = 0;
  virtual MathBounds RangeBounds(std::int16_t start, std::int16_t end) const = 0;
  virtual std::int16_t NearestPosition(MathPoint p) const = 0;
  // -1 when the point lies outside.
  virtual std::int16_t PositionUnder(MathPoint p) const = 0;
  virtual std::int16_t PositionAfter(MathPoint p) const = 0;
  // A copy with its children (count 0); null when memory is short.
  virtual MathNode* Clone() const = 0;
  virtual MathCursor CursorAt(MathPoint p) = 0;
  virtual int MoveCursor(MathCursor& cursor, int direction, bool enter) = 0;
  // 3: out holds the range in the smallest node holding both ends; 1 only
  // a is inside, 2 only b, 0 neither.
  virtual int ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out);
  // A node holding the positions of the span (may be this node or a child).
  virtual void CopyRange(std::int32_t span, MathNodeHandle& out) = 0;
  virtual void LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int direction, MathCursor& cursor,
                          int& code);
  virtual void DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret);
  virtual void DeleteSpan(MathNodeHandle& out, std::int32_t span) = 0;
  virtual void InsertNodeAtCursor(MathNodeHandle& out, MathCursor& cursor, const MathNodeHandle& node);
  virtual void InsertNodeAt(MathNodeHandle& out, const MathNodeHandle& node, std::int16_t position,
                            MathCursor& caret) = 0;
  virtual void InsertTextAtCursor(MathNodeHandle& out, MathCursor& cursor, const CalcString& text);
  virtual void InsertTextAt(MathNodeHandle& out, const CalcString& text, std::int16_t position,
                            MathCursor& caret) = 0;
  // No caller; kept for the slot order.
  virtual void Notify(std::int32_t a, std::int32_t b) {
    (void)a;
    (void)b;
  }
  virtual bool IsTextRange(std::int16_t start, std::int16_t end) const {
    (void)start;
    (void)end;
    return false;
  }
  // The matrix this node shows as a grid (a matrix itself, a bracket's or
  // system's matrix), else null.
  virtual MathNode* Grid() { return nullptr; }
  virtual MathNode* SourceGrid() { return Grid(); }
  virtual bool ViewsNode(const MathNode* node) const {
    (void)node;
    return false;
  }
  virtual int Accept(MathNodeVisitor& visitor);
  virtual void CountNodes(MathSizeCount& count) const { ++count.nodes; }
  virtual void WriteContents(McsStream& stream) const { (void)stream; }
  // The type byte of the stored image; a node kind that is never read back
  // (a view into another node) stores itself as what it shows.
  virtual std::int32_t StoredTypeId() const { return TypeId(); }

  // The stored image: the type byte, then the contents; failures stay in
  // the stream.
  void Save(McsStream& stream) const;
  // The linear command text (with the selection wrapped), replacing out's text.
  void ToLinearText(CalcString& out, const MathRange* selection = nullptr);
  // Writes the node with the positions start..end of it wrapped in "select(".
  void WriteSelected(MathLinearWriter& writer, std::int16_t start, std::int16_t end);

  std::uint16_t RefCount() const { return refs_; }
  std::int16_t Length() const { return length_; }
  bool IsEmptyNode() const { return length_ == 0; }
  const Rect& Box() const { return box_; }
  MathPoint TopLeft() const { return MathPoint{box_.left, box_.top}; }
  std::int16_t Width() const { return static_cast<std::int16_t>(box_.right - box_.left); }
  std::int16_t Height() const { return static_cast<std::int16_t>(box_.bottom - box_.top); }
  std::int16_t Ascent() const { return static_cast<std::int16_t>(Height() - Descent()); }
  std::int16_t Left() const { return box_.left; }
  std::int16_t Top() const { return box_.top; }
  std::int16_t Right() const { return box_.right; }
  std::int16_t Bottom() const { return box_.bottom; }
  MathPoint ContentOrigin() const { return MathPoint::Make(box_.left + 1, box_.top); }
  MathBounds Bounds() const { return MathBounds(box_.left, box_.top, box_.right, box_.bottom); }
  MathCellBounds Metrics() const { return MathCellBounds(Bounds(), Descent()); }

 protected:
  void SetLength(int length) { length_ = static_cast<std::int16_t>(length); }
  // Keeps the top-left and sets the size.
  void SetSize(int width, int height) {
    box_.right = static_cast<std::int16_t>(box_.left + width);
    box_.bottom = static_cast<std::int16_t>(box_.top + height);
  }
  void SetBox(const MathBounds& b) { box_ = Rect{b.left, b.top, b.right, b.bottom}; }

 private:
  friend class MathNodeHandle;
  Rect box_{0, 0, 0, 0};
  std::int16_t length_ = 0;
  std::uint16_t refs_ = 0;
};

// The stand-in text node: a plain calculator text, shown and written as it
// is, a leaf without geometry (every box and caret is at 0,0). Stored as
// the text-node image: type 2, byte 1, font index 0, text.
class PlainTextNode : public MathNode {
 public:
  static constexpr std::uint8_t kTypeId = 2;
  explicit PlainTextNode(const CalcString& text) : text_(text) { SetLength(text_.CharCount()); }
  explicit PlainTextNode(const char* text) : text_(text) { SetLength(text_.CharCount()); }
  std::int32_t TypeId() const override { return kTypeId; }
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override;
  MathPoint CaretPoint(std::int16_t) const override { return MathPoint{}; }
  MathSegment CaretLine(std::int16_t) const override { return MathSegment{}; }
  MathBounds RangeBounds(std::int16_t, std::int16_t) const override { return MathBounds(); }
  std::int16_t NearestPosition(MathPoint) const override { return -1; }
  std::int16_t PositionUnder(MathPoint) const override { return -1; }
  std::int16_t PositionAfter(MathPoint) const override { return 0; }
  MathNode* Clone() const override;
  MathCursor CursorAt(MathPoint) override { return MathCursor(this, 0); }
  int MoveCursor(MathCursor& cursor, int, bool) override { return cursor.IsIn(this) ? 1 : 2; }
  // The stand-in cannot be edited: every change answers the node itself.
  void CopyRange(std::int32_t, MathNodeHandle& out) override { out.Assign(MathNodeHandle(this)); }
  void DeleteSpan(MathNodeHandle& out, std::int32_t) override { out.Assign(MathNodeHandle(this)); }
  void InsertNodeAt(MathNodeHandle& out, const MathNodeHandle&, std::int16_t, MathCursor&) override {
    out.Assign(MathNodeHandle(this));
  }
  void InsertTextAt(MathNodeHandle& out, const CalcString&, std::int16_t, MathCursor&) override {
    out.Assign(MathNodeHandle(this));
  }
  void CountNodes(MathSizeCount& count) const override {
    ++count.nodes;
    count.characters += Length();
  }
  void WriteContents(McsStream& stream) const override;
  const CalcString& Text() const { return text_; }

 private:
  CalcString text_;
};

struct MathEditorServices {
  // A new empty text node (count 0) for the shared empty node; null when
  // memory is short.
  MathNode* (*MakeEmptyTextNode)() = nullptr;
  // Reads one node image (with its children) from the stream: a new node
  // of count 0, or null. A failed read sets stream error 1; a stream that
  // has already failed gives null.
  MathNode* (*MathNodeLoad)(McsStream& stream) = nullptr;
  // The caret box of a math entry widget in screen coordinates
  // (MathEdit::CaretScreenRect). Returns 1 with the box set, or 0 (box
  // untouched) when the widget is no math entry.
  int (*MathEntryCursorBox)(const Widget& entry, Rect& box) = nullptr;
};

// The table in force: the installed one, else the stand-in.
const MathEditorServices& FwMathEditorServices();

// Installs the editor's table; a null member keeps its stand-in. Returns 0
// (nothing installed) when core stop could not take the reset, or while a
// stand-in's shared empty node lives (every empty handle would otherwise
// stand for a node the editor cannot edit); else 1.
int FwInstallMathEditorServices(const MathEditorServices& services);

// Puts the stand-in back.
void FwResetMathEditorServices();

// Shorthands through the table in force.
MathNode* MathNodeLoad(McsStream& stream);
int MathEntryCursorBox(const Widget& entry, Rect& box);
