/*
 * Builds one row of a work area from a key, an entry box and an answer box, and evaluates an
 * edit's text in place. A height change in the entry's edit reaches the row as kEntryResized; the
 * row refits itself and sends the message on to its own parent. The answer's text leaves through a
 * shared TextValue: it is stored there first, then a link end is made from that value and the
 * target the parent names. Marking the value dead and taking a new one cuts the earlier links.
 * Failed allocations leave null pointers, which the methods test before use.
 */
#include "backup/apps/main/work_rows.h"

#include <algorithm>
#include <new>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/data/shared_data.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/keyboard/key_buttons.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Both the entry's edit and the answer are built with these two limits.
constexpr std::int16_t kWorkNodeLimit = 3072;
constexpr std::int16_t kWorkCharLimit = 3072;

// The row key's picture: a small triangle pointing right at the entry,
// 6 by 13 pixels, rows 3 to 9.
struct RowKeyPixels {
  std::uint8_t p[work_row::kKeyWidth * work_row::kKeyHeight];
  constexpr RowKeyPixels() : p{} {
    for (int y = 0; y < work_row::kKeyHeight; ++y) {
      // Row 3 gets 1 + min(0, 6) = 1 dark pixel, row 6 gets 1 + min(3, 3) = 4, and row 9 is back
      // to 1. The dark run starts at x = 1, so columns 0 and 5 stay 255, the value the bitmap
      // below declares transparent.
      const int width = (y < 3 || y > 9) ? 0 : 1 + std::min(y - 3, 9 - y);
      for (int x = 0; x < work_row::kKeyWidth; ++x) p[y * work_row::kKeyWidth + x] = (x >= 1 && x <= width) ? 1 : 255;
    }
  }
};
constexpr RowKeyPixels kRowKeyPixels;

const GuiBitmap kRowKeyPicture = [] {
  GuiBitmap b;
  b.flags = 0x10;
  b.bitsPerPixel = 8;
  b.width = work_row::kKeyWidth;
  b.height = work_row::kKeyHeight;
  b.transparent = 255;
  // The cast only satisfies the field's type. The pixels are a constant, so nothing may write
  // through this pointer.
  b.pixels = const_cast<std::uint8_t*>(kRowKeyPixels.p);
  return b;
}();

}  // namespace

// WorkEntryBox.

WorkEntryBox::WorkEntryBox(const Rect& b, std::uint16_t frameFlags)
    : MathEntryBox(GuiPoint{b.left, b.top}, GuiPoint{b.right, b.bottom}, 0, work_row::kEntryEditId, frameFlags, false,
                   kWorkNodeLimit, kWorkCharLimit),
      frameFlags_(frameFlags) {
  typeCode = work_row::kEntryTypeCode;
  // The base built its edit before this class existed: prepare it here.
  PrepareEdit(Edit());
}

// Runs for the edit the base made and for each one given to SetEdit, so a replaced edit gets the
// same mode and id as the first.
void WorkEntryBox::PrepareEdit(MathEdit* edit) {
  if (edit == nullptr) return;
  edit->SetMode2(false);
  edit->SetId(work_row::kEntryEditId);
  edit->InsertNode(MathNodeHandle(), false);
}

void WorkEntryBox::SetEdit(MathEdit* edit) {
  MathEntryBox::SetEdit(edit);
  PrepareEdit(edit);
}

void WorkEntryBox::FitToEdit() {
  // The height follows the edit (the parent hears kEntryResized from the
  // edit); then an edit wider than the box that lies left of it comes back.
  FitToContent();
  MathEdit* edit = Edit();
  if (edit == nullptr) return;
  const int overLeft = client.left - edit->bounds.left;
  const int overRight = edit->bounds.right - client.right;
  // Only an edit that is wider than the box and also starts left of it goes on from here.
  if (edit->bounds.right - edit->bounds.left <= client.right - client.left || overLeft <= 0) return;
  // With a client from 10 to 110 and an edit from -20 to 130, this is min(30, 20) = 20, and the
  // edit then runs from 0 to 150. The shift never exceeds overLeft, so the edit's left edge cannot
  // pass the client's.
  const int shift = std::min(overLeft, std::max(overRight, 0));
  if (shift <= 0) return;
  // Taken before Resize changes the bounds, so that the area the edit leaves is invalidated too.
  const Rect before = edit->bounds;
  edit->Resize(geo::Offset(edit->bounds, shift, 0));
  InvalidateRect(before);
  InvalidateBounds();
  if (HasStatus(gui_status::kVisible)) Draw();
}

bool WorkEntryBox::ReadFrom(McsStream& stream) {
  MathNode* node = MathNodeLoad(stream);
  // A failed stream can still have yielded a node, so both are tested. On this path the edit keeps
  // the expression it had.
  if (node == nullptr || stream.Failed()) {
    MathNodeHandle dropped(node);
    return false;
  }
  MathNodeHandle tree(node);
  MathEdit* edit = Edit();
  if (edit == nullptr || !edit->InsertNode(tree, false)) return false;
  FitToEdit();
  return true;
}

// Without an edit or a root nothing is written, and the caller is not told.
void WorkEntryBox::WriteTo(McsStream& stream) {
  MathEdit* edit = Edit();
  if (edit == nullptr) return;
  MathNodeHandle tree;
  edit->GetRoot(tree);
  if (tree.IsSet()) tree->Save(stream);
}

bool CopyEntryTree(const MathEntryBox& source, MathEntryBox& copy) {
  MathNodeHandle tree;
  if (MathEdit* edit = source.Edit()) edit->GetRoot(tree);
  // A tree that cannot be copied refuses the clone: handing the copy the
  // original's own tree would let an edit in one row change the other.
  if (tree.Detach() == 0) return false;
  return copy.Edit() != nullptr && copy.Edit()->InsertNode(tree, false);
}

// The copy has its own tree but no partner: whoever places it must call SetPartner. The caller
// owns the box.
WorkEntryBox* WorkEntryBox::Clone() {
  auto* copy = new (std::nothrow) WorkEntryBox(bounds, frameFlags_);
  if (copy == nullptr) return nullptr;
  if (!CopyEntryTree(*this, *copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// LinkedAnswerBox.

LinkedAnswerBox::LinkedAnswerBox(const Rect& b, std::uint16_t id)
    : MathEdit(b, true, id, true, kWorkNodeLimit, kWorkCharLimit) {
  typeCode = work_row::kAnswerTypeCode;
  // The value is null when memory runs out, which is why the methods below test Value() first.
  value_.Init(new (std::nothrow) TextValue());
}

LinkedAnswerBox::~LinkedAnswerBox() {
  // Links that still point at this answer see it die, not a stale text.
  RenewValue();
  // This lets go of the fresh value that RenewValue has just put in place of the dead one.
  value_.Release();
}

void LinkedAnswerBox::StoreValue() {
  TextValue* value = Value();
  if (value == nullptr) return;
  CalcString text;
  GetFullText(text, false);
  value->SetText(text);
  value->SetTouched(true);
}

void LinkedAnswerBox::LoadValue() {
  TextValue* value = Value();
  if (value == nullptr) return;
  CalcString text;
  value->GetText(text);
  InsertText(text, false);
  Redraw();
}

// The request lives on this stack frame, so the parent must fill it before Message returns. A
// parent that leaves it alone gives null, and then no link end is made.
AppSharedData* LinkedAnswerBox::AskTarget() {
  if (Parent() == nullptr) return nullptr;
  SharedDataRequest request;
  GuiMessage ask(work_row::kAskTarget, Parent());
  ask.source = this;
  ask.SetPointer(&request);
  Parent()->Message(ask);
  return request.data;
}

void LinkedAnswerBox::RenewValue() {
  // The old value is marked while value_ still refers to it; after Assign this object can no
  // longer reach it.
  if (TextValue* old = Value()) old->MarkDead();
  value_.Assign(new (std::nothrow) TextValue());
}

// Each end made before the next RenewValue shares the same TextValue, so one MarkDead reaches them
// all.
LinkEnd* LinkedAnswerBox::MakeEnd() {
  AppSharedData* target = AskTarget();
  if (target == nullptr || Value() == nullptr) return nullptr;
  return new (std::nothrow) ExprLinkEnd(target, Value());
}

LinkEnd* LinkedAnswerBox::MakeDetachedEnd() {
  // The earlier links are cut even if MakeEnd then fails and returns null.
  RenewValue();
  return MakeEnd();
}

void LinkedAnswerBox::CopyWithLink(ClipHolder* holder) {
  if (holder == nullptr) return;
  // The text must be in the value before MakeEnd wraps it, or the link would carry an older
  // answer.
  StoreValue();
  Redraw();
  // A clip already in the holder is kept and only gains the link.
  if (holder->Held() == nullptr) holder->Hold(new (std::nothrow) ClipData());
  if (ClipData* clip = holder->Held()) clip->SetLink(MakeEnd());
}

std::uint16_t LinkedAnswerBox::Message(GuiMessage& m) {
  // This is the question DropAt sends to the focused widget. When this box is not the drag source,
  // the holder stays as it came and the asker finds no clip from here.
  if (m.type == math_edit_msg::kDragData) {
    if (IsDragSource()) CopyWithLink(m.Pointer<ClipHolder>());
    return 0;
  }
  return MathEdit::Message(m);
}

void LinkedAnswerBox::DropAt(MathPoint p) {
  GuiRoot* root = GuiGetRoot();
  Widget* source = root != nullptr ? root->Focus() : nullptr;
  ClipHolder holder;
  // A drop from this box onto itself asks nobody, so the holder stays empty and the base handles
  // the drop as usual.
  if (source != nullptr && source != this) {
    GuiMessage ask(math_edit_msg::kDragData, source);
    ask.source = this;
    ask.SetPointer(&holder);
    source->Message(ask);
  }
  const ClipData* clip = holder.Held();
  if (clip != nullptr && clip->HasFormat(clip_format::kLink)) {
    if (!HasStatus(gui_status::kFocusPath) && root != nullptr) root->SetFocus(this);
    // From here the link is this method's to dispose of: each refusal deletes it, and otherwise
    // DataLinkConnect receives it.
    LinkEnd* link = clip->GetLink();
    if (link == nullptr) return;
    // Two answers are never joined: the value would have no owner to follow.
    // An end without a target has no list to own it either.
    if (link->Kind() == link_kind::kExprEnd || link->Target() == nullptr) {
      delete link;
      return;
    }
    // Renewing the value first means this answer stops feeding its former links before it joins
    // the new one.
    LinkEnd* mine = MakeDetachedEnd();
    if (mine == nullptr) {
      delete link;
      return;
    }
    DataLinkConnect(mine, link);
    return;
  }
  if (clip != nullptr && clip->HasFormat(4)) return;
  MathEdit::DropAt(p);
}

// WorkRow.

WorkRow::WorkRow(const Rect& b, std::uint16_t id, std::uint16_t style) : FrameBox(b, style) {
  typeCode = work_row::kRowTypeCode;
  SetId(id);
  key_ = new (std::nothrow) KeyButton(
      geo::Make(b.left, b.top - 1, b.left + work_row::kKeyWidth, b.top - 1 + work_row::kKeyHeight), "",
      work_row::kKeyId, key_style::kStandard);
  if (key_ != nullptr) {
    key_->status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
    key_->SetToFocus(false);  // the key signals the row, the focus stays
    key_->SetFrameFlags(key_frame::kNone);
    key_->SetBitmap(&kRowKeyPicture);
    Add(key_, 0);
  }
  entry_ = new (std::nothrow) WorkEntryBox(geo::Make(b.left + work_row::kKeyWidth, b.top, b.right, b.bottom), 0);
  if (entry_ != nullptr) {
    Add(entry_, 1);
    // Measured once, as the margin Relayout restores. A row ending at 50 with an entry ending at
    // 48 keeps 2.
    belowEntry_ = bounds.bottom - entry_->bounds.bottom;
  }
  answer_ = new (std::nothrow) LinkedAnswerBox(b, 0);
  if (answer_ != nullptr) {
    Add(answer_, 0);
    if (entry_ != nullptr) entry_->SetPartner(answer_);
  }
}

std::uint16_t WorkRow::Message(GuiMessage& m) {
  // The sender may be the entry box or the edit inside it, so both are accepted. The same message
  // from elsewhere goes to the base.
  if (m.type == work_row::kEntryResized && entry_ != nullptr && (m.source == entry_ || m.source == entry_->Edit())) {
    Relayout();
    if (Parent() != nullptr) {
      // The copy names the row as source, so the parent learns which row changed, and the caller's
      // message stays as it was.
      GuiMessage onward = m;
      onward.target = Parent();
      onward.source = this;
      return Parent()->Message(onward);
    }
    return 0;
  }
  return FrameBox::Message(m);
}

void WorkRow::Relayout() {
  if (entry_ == nullptr) return;
  entry_->FitToEdit();
  // The row keeps its margin below the entry box.
  const int grown = entry_->bounds.bottom + belowEntry_ - bounds.bottom;
  // With a margin of 2, an entry now ending at 60 in a row ending at 50 gives 12, and the row ends
  // at 62. A shorter entry gives a negative number and the row shrinks. The top never moves here.
  if (grown == 0) return;
  Rect r = bounds;
  r.bottom = static_cast<std::int16_t>(r.bottom + grown);
  const Rect old = bounds;
  Resize(r);
  InvalidateRect(old);
  InvalidateBounds();
  Draw();
}

void WorkRow::Move(int x, int y) {
  if (x == bounds.left && y == bounds.top) return;
  Resize(geo::Offset(bounds, x - bounds.left, y - bounds.top));
  if (entry_ != nullptr) {
    entry_->Resize(geo::Offset(entry_->bounds, x + work_row::kKeyWidth - entry_->bounds.left, y - bounds.top));
  }
}

// Evaluating an edit in place.

int AppEvalEditInPlace(MathEdit* edit, bool report, bool show) {
  if (edit == nullptr) return 0;
  CalcString text;
  edit->GetFullText(text, false);
  if (text.ByteLength() == 0) return 1;
  ExpressionHandle answer;
  CasErrorCode code = kCasOk;
  int position = -1;
  // The position stays -1 unless the call sets it, and then the cursor is not moved below. Without
  // report, the error code is dropped and only the 0 tells of the failure.
  answer.InitFromStringErr(text, &code, 1, &position, 1);
  if (code != kCasOk) {
    if (report) {
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(edit);
      AppShowCalcError(code);
      if (position >= 0) edit->PlaceCursorAt(position, true);
    }
    return 0;
  }
  if (show) edit->InsertText(answer.ToText(), false);
  return 1;
}
