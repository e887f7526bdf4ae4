#pragma once
// What the framework needs of the two-dimensional math editor, which sits
// above it. The framework owns these types and this table; the editor
// derives its display nodes from MathNode, fills the table in and installs
// it once the core is up, so the framework never includes the editor.
//
// Without an editor a stand-in answers: the shared empty node and every
// loaded text node are PlainTextNode (a text with its linear form and the
// text-node image 02 01 00 + text), any other stored node is refused with
// stream error 1, no widget is a math entry, and no template is built.
//
// Installing hands the reset to core stop (SysAddStopReset), so the
// stand-in is back whenever the core stops; the editor installs again
// after a new start. One thread (the calculator thread); nothing blocks.
#include <cstdint>

#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/rect.h"

class McsStream;
class MathEdit;  // the editor's 2D edit control, opaque here
class Widget;

// A display node of a two-dimensional expression, as far as the framework
// uses it. Nodes start with count 0 and live while handles refer to them.
class MathNode {
 public:
  MathNode() = default;
  MathNode(const MathNode&) = delete;
  MathNode& operator=(const MathNode&) = delete;
  virtual ~MathNode() = default;

  // The stored type byte (2 text, 10 product, ...).
  virtual std::uint8_t TypeId() const = 0;
  // The linear command text of the node, replacing out's text.
  virtual void ToLinearText(CalcString& out) const = 0;
  // Writes the type byte, then the contents; failures stay in the stream.
  virtual void Save(McsStream& stream) const = 0;
  // A private copy of the node with its children (count 0); null when
  // memory is short.
  virtual MathNode* Clone() const = 0;

  std::uint16_t RefCount() const { return refs_; }

 private:
  friend class MathNodeHandle;
  std::uint16_t refs_ = 0;
};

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

  MathNode* Get() const { return node_; }
  // The node, or the shared empty node for an empty handle (null before
  // the shared empty node exists).
  MathNode* NodeOrNull() const;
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

// A caret position: a node and a position inside it.
class MathCursor {
 public:
  MathCursor() = default;  // empty handle, position 0
  MathCursor(const MathNodeHandle& node, std::int16_t position) : node_(node), position_(position) {}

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
  const MathNodeHandle& Node() const { return node_; }

 private:
  MathNodeHandle node_;
  std::int16_t position_ = 0;
};

// The stand-in text node: a plain calculator text, shown and written as it
// is. Stored as the text-node image: type 2, byte 1, font index 0, text.
class PlainTextNode : public MathNode {
 public:
  static constexpr std::uint8_t kTypeId = 2;
  explicit PlainTextNode(const CalcString& text) : text_(text) {}
  explicit PlainTextNode(const char* text) : text_(text) {}
  std::uint8_t TypeId() const override { return kTypeId; }
  void ToLinearText(CalcString& out) const override { out.Assign(text_); }
  void Save(McsStream& stream) const override;
  MathNode* Clone() const override;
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
  // The product template (type 10) of four parts: expression, variable,
  // lower and upper bound. Null when no template can be built.
  MathNode* (*MathProductNode)(const MathNodeHandle& expression, const MathNodeHandle& variable,
                               const MathNodeHandle& lower, const MathNodeHandle& upper) = nullptr;
  // The caret box of a math entry widget in screen coordinates
  // (MathEdit::CaretScreenRect). Returns 1 with the box set, or 0 (box
  // untouched) when the widget is no math entry.
  int (*MathEntryCursorBox)(const Widget& entry, Rect& box) = nullptr;
};

// The table in force: the installed one, else the stand-in.
const MathEditorServices& FwMathEditorServices();

// Installs the editor's table; a null member keeps its stand-in. Returns 0
// when core stop could not take the reset (nothing installed), else 1.
int FwInstallMathEditorServices(const MathEditorServices& services);

// Puts the stand-in back.
void FwResetMathEditorServices();

// Shorthands through the table in force.
MathNode* MathNodeLoad(McsStream& stream);
int MathEntryCursorBox(const Widget& entry, Rect& box);
