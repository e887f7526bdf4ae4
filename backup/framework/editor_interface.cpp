#include "backup/framework/editor_interface.h"

#include <new>

#include "backup/core/core_stop_resets.h"
#include "backup/memstore/files/mcs_stream.h"

namespace {

MathNode* StandInEmptyTextNode() { return new (std::nothrow) PlainTextNode(""); }

// Without the editor only text-node images can be read back.
MathNode* StandInNodeLoad(McsStream& stream) {
  if (stream.Failed()) return nullptr;
  const std::uint8_t type = stream.ReadByte();
  if (stream.Failed()) return nullptr;
  // The type byte is consumed and the rest of a foreign node has no known length here, so the
  // stream is marked failed rather than read on.
  if (type != PlainTextNode::kTypeId) {
    stream.SetError(1);
    return nullptr;
  }
  stream.ReadByte();  // always 1
  stream.ReadByte();  // font index: the stand-in has one font
  CalcString text;
  text.ReadFrom(stream);
  if (stream.Failed()) return nullptr;
  MathNode* node = new (std::nothrow) PlainTextNode(text);
  // A memory shortage becomes a stream error, so a caller that checks just the stream sees it too.
  if (node == nullptr) stream.SetError(1);
  return node;
}

int NoMathEntryCursorBox(const Widget&, Rect&) { return 0; }

// Filled by position: the order must follow the members of MathEditorServices.
constexpr MathEditorServices kStandIn = {StandInEmptyTextNode, StandInNodeLoad, NoMathEntryCursorBox};

MathEditorServices& installed() {
  static MathEditorServices services = kStandIn;
  return services;
}

// This handle holds one count, so the empty node survives until MathEmptyNodeRelease even when no
// other handle refers to it.
MathNodeHandle& sharedEmpty() {
  static MathNodeHandle handle;
  return handle;
}

}  // namespace

void MathNodeHandle::Init(MathNode* node) {
  node_ = node;
  if (node_ != nullptr) ++node_->refs_;
}

void MathNodeHandle::Assign(const MathNodeHandle& other) {
  if (node_ == other.node_) return;
  MathNode* incoming = other.node_;
  // Counted before the old node goes: the incoming node may be a child that the old node alone
  // keeps alive, and Release would delete it with its parent.
  if (incoming != nullptr) ++incoming->refs_;
  Release();
  node_ = incoming;
}

void MathNodeHandle::Release() {
  MathNode* node = node_;
  // Cleared first, so the handle is already empty while the node's destructor runs.
  node_ = nullptr;
  if (node == nullptr) return;
  if (node->refs_ > 1) {
    --node->refs_;
    return;
  }
  delete node;
}

MathNode* MathNodeHandle::Surrender() {
  MathNode* node = node_;
  node_ = nullptr;
  if (node != nullptr && node->refs_ > 0) --node->refs_;
  return node;
}

MathNode* MathNodeHandle::NodeOrNull() const { return node_ != nullptr ? node_ : MathEmptyNodeGet(); }

bool MathNodeHandle::IsSet() const { return node_ != nullptr && node_ != MathEmptyNodeGet(); }

int MathNodeHandle::Detach() {
  if (node_ == nullptr) return 1;
  MathNode* copy = node_->Clone();
  if (copy == nullptr) return 0;
  // The copy starts at count 0, fresh raises it to 1 and Assign to 2; when fresh ends, 1 is left
  // for this handle. Other handles keep the old node.
  MathNodeHandle fresh(copy);
  Assign(fresh);
  return 1;
}

void MathEmptyNodeCreate() {
  // After a failed creation the handle is still null, so a later call tries again.
  if (sharedEmpty().Get() != nullptr) return;
  sharedEmpty().Init(FwMathEditorServices().MakeEmptyTextNode());
}

void MathEmptyNodeRelease() { sharedEmpty().Release(); }

MathNode* MathEmptyNodeGet() { return sharedEmpty().Get(); }

void PlainTextNode::WriteLinear(MathLinearWriter& writer, const MathRange* selection) {
  if (selection != nullptr && selection->Node().RefersTo(this)) {
    WriteSelected(writer, selection->Start(), selection->End());
    return;
  }
  writer.WriteChars(MathCursor(this, 0), text_.Text());
}

void PlainTextNode::WriteContents(McsStream& stream) const {
  stream.WriteByte(1);
  stream.WriteByte(0);
  text_.WriteTo(stream);
}

MathNode* PlainTextNode::Clone() const { return new (std::nothrow) PlainTextNode(text_); }

const MathEditorServices& FwMathEditorServices() { return installed(); }

int FwInstallMathEditorServices(const MathEditorServices& services) {
  MathNode* empty = MathEmptyNodeGet();
  if (empty != nullptr && dynamic_cast<PlainTextNode*>(empty) != nullptr) return 0;
  // Registered before the table is touched, so a refusal leaves the table in force as it was.
  if (SysAddStopReset(FwResetMathEditorServices) == 0) return 0;
  MathEditorServices& s = installed();
  s.MakeEmptyTextNode = services.MakeEmptyTextNode != nullptr ? services.MakeEmptyTextNode : kStandIn.MakeEmptyTextNode;
  s.MathNodeLoad = services.MathNodeLoad != nullptr ? services.MathNodeLoad : kStandIn.MathNodeLoad;
  s.MathEntryCursorBox =
      services.MathEntryCursorBox != nullptr ? services.MathEntryCursorBox : kStandIn.MathEntryCursorBox;
  return 1;
}

// Changes the table alone; a shared empty node that already exists stays as it is.
void FwResetMathEditorServices() { installed() = kStandIn; }

MathNode* MathNodeLoad(McsStream& stream) { return FwMathEditorServices().MathNodeLoad(stream); }

int MathEntryCursorBox(const Widget& entry, Rect& box) { return FwMathEditorServices().MathEntryCursorBox(entry, box); }

// Defaults of the node operations and the records that use them.

namespace {

// Collects the pieces into one text.
class CollectingWriter : public MathLinearWriter {
 public:
  // WriteChars is not overridden and its default forwards here, so both kinds of piece land in one
  // text in the order written.
  void WriteAtom(const MathCursor&, const char* text) override { text_.AppendText(text); }
  void Retract(const char* text) override {
    CalcString t(text);
    // Counted in characters, not bytes, and held at 0 when more is taken back than was written.
    int keep = text_.CharCount() - t.CharCount();
    if (keep < 0) keep = 0;
    // Walk keep characters to find the byte position.
    const char* p = text_.Text();
    int bytes = 0;
    for (int i = 0; i < keep && p[bytes] != '\0'; ++i) {
      const unsigned char b = static_cast<unsigned char>(p[bytes]);
      // A byte from 0xEC up starts a two-byte character. Keeping 3 characters of which the second
      // is such a pair gives 1 + 2 + 1 = 4 bytes. A lead byte right before the terminator counts
      // as one, so the walk cannot step past the end.
      bytes += (b >= 0xEC && p[bytes + 1] != '\0') ? 2 : 1;
    }
    CalcString left;
    text_.Left(left, bytes);
    text_ = left;
  }
  CalcString text_;
};

}  // namespace

MathSegment MathCursor::CaretLine() const {
  if (!node_.IsSet()) return MathSegment{MathPoint{0, 0}, MathPoint{1, 0}};
  return node_.Get()->CaretLine(position_);
}

MathPoint MathCursor::CaretPoint() const {
  if (!node_.IsSet()) return MathPoint{};
  return node_.Get()->CaretPoint(position_);
}

void MathCursor::AdjustForDeletion(const MathRange& range) {
  // Deleting 2..5 moves a cursor at 7 to 4, and one at the range's end, 5, to 2.
  if (node_.SameNode(range.Node()) && position_ >= range.End()) position_ = static_cast<std::int16_t>(position_ - range.Width());
}

bool MathRange::IsEmpty() const {
  if (!node_.IsSet()) return true;
  return node_.Get()->Length() != 0 && start_ == end_;
}

MathBounds MathRange::Bounds() const {
  if (!node_.IsSet()) return MathBounds();
  return node_.Get()->RangeBounds(start_, end_);
}

void MathRange::Copy(MathNodeHandle& out) const {
  if (MathNode* n = node_.NodeOrNull()) {
    // Filled through a local handle because out may hold the last reference to n; assigning it
    // inside CopyRange could delete the node while it runs.
    MathNodeHandle result;
    n->CopyRange(Span(), result);
    out.Assign(result);
  } else {
    out.Assign(MathNodeHandle());
  }
}

void MathNode::MoveTo(MathPoint p) {
  // The size comes from the old box: left 10 and right 30 moved to x 5 become 5 and 25.
  const std::int16_t w = Width(), h = Height();
  box_ = Rect{p.x, p.y, static_cast<std::int16_t>(p.x + w), static_cast<std::int16_t>(p.y + h)};
}

void MathNode::LayoutInto(EditControl* edit, MathNodeHandle& out) {
  Layout(edit);
  out.Assign(MathNodeHandle(this));
}

void MathNode::WriteLinearPart(MathLinearWriter& writer, std::int16_t, std::int16_t) { WriteLinear(writer, nullptr); }

void MathNode::WriteLinear(MathLinearWriter& writer, const MathRange*) { writer.WriteAtom(MathCursor(this, 0), ""); }

int MathNode::ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) {
  if (a.IsIn(this)) {
    if (b.IsIn(this)) {
      // The one case that sets out; for the other answers it stays untouched.
      out = MathRange(this, a.Position(), b.Position());
      return 3;
    }
    return 1;
  }
  return b.IsIn(this) ? 2 : 0;
}

void MathNode::LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int, MathCursor&, int& code) {
  // Code 1 means the target is this node, 2 that it is not; the cursor is left alone.
  code = target.RefersTo(this) ? 1 : 2;
  out.Assign(MathNodeHandle(this));
}

void MathNode::DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) {
  if (range.Node().RefersTo(this)) {
    MathNodeHandle n;
    DeleteSpan(n, range.Span());
    // The caret goes into the node DeleteSpan answered, since that may be a new node replacing
    // this one.
    caret = MathCursor(n, range.Start());
    out.Assign(n);
    return;
  }
  out.Assign(MathNodeHandle(this));
}

void MathNode::InsertNodeAtCursor(MathNodeHandle& out, MathCursor& cursor, const MathNodeHandle& node) {
  if (cursor.IsIn(this)) {
    // The position is passed by value and the cursor itself as the caret, so the insertion can
    // move it.
    InsertNodeAt(out, node, cursor.Position(), cursor);
    return;
  }
  out.Assign(MathNodeHandle(this));
}

void MathNode::InsertTextAtCursor(MathNodeHandle& out, MathCursor& cursor, const CalcString& text) {
  if (cursor.IsIn(this)) {
    InsertTextAt(out, text, cursor.Position(), cursor);
    return;
  }
  out.Assign(MathNodeHandle(this));
}

int MathNode::Accept(MathNodeVisitor& visitor) { return visitor.Test(this); }

void MathNode::Save(McsStream& stream) const {
  // The type byte goes first because loading picks the node kind from it; a PlainTextNode gives 02
  // 01 00, then its text.
  stream.WriteByte(static_cast<std::uint8_t>(StoredTypeId()));
  WriteContents(stream);
}

void MathNode::ToLinearText(CalcString& out, const MathRange* selection) {
  CollectingWriter writer;
  WriteLinear(writer, selection);
  out = writer.text_;
}

void MathNode::WriteSelected(MathLinearWriter& writer, std::int16_t start, std::int16_t end) {
  // With length 5 and the range 2..4, the parts asked for are 0..2, then 2..4 inside the wrapping,
  // then 4..5. Parts of no width are skipped, and equal ends write no "select(".
  if (start > 0) WriteLinearPart(writer, 0, start);
  if (start < end) {
    writer.WriteAtom(MathCursor(this, 0), "select(");
    WriteLinearPart(writer, start, end);
    writer.WriteAtom(MathCursor(this, 0), ")");
  }
  if (end < Length()) WriteLinearPart(writer, end, Length());
}
