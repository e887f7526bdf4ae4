// Clip lists of the top-level widgets: for each, disjoint rectangles that
// together make the part of its bounds not hidden by a top-level widget in
// front and not handed to one of its own top-level children.
#include <new>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/widget.h"

namespace {

constexpr int kNodesPerBlock = 32;

bool IsTopLevel(const Widget* widget) { return widget->HasStatus(gui_status::kTopLevel); }

}  // namespace

ClipNode* Screen::TakeNode() {
  if (freeList_ == nullptr) {
    // A block is a header node (linking the blocks) and 32 nodes.
    auto* block = new (std::nothrow) ClipNode[kNodesPerBlock + 1];
    if (block == nullptr) return nullptr;
    block[0].next = blocks_;
    blocks_ = block;
    for (int i = 1; i < kNodesPerBlock; ++i) block[i].next = &block[i + 1];
    block[kNodesPerBlock].next = nullptr;
    freeList_ = &block[1];
    freeTail_ = &block[kNodesPerBlock];
    nodesAllocated_ = static_cast<std::uint16_t>(nodesAllocated_ + kNodesPerBlock);
  }
  ClipNode* node = freeList_;
  freeList_ = node->next;
  node->next = nullptr;
  return node;
}

void Screen::ReleaseList(ClipNode* list) {
  if (list == nullptr) return;
  if (freeList_ != nullptr) {
    freeTail_->next = list;
  } else {
    freeList_ = list;
  }
  freeTail_ = list;
  while (freeTail_->next != nullptr) freeTail_ = freeTail_->next;
}

void Screen::ReleaseClipLists(Widget* widget) {
  if (widget == nullptr) return;
  ReleaseList(widget->ClipList());
  widget->clipList = nullptr;
  for (Widget* child = widget->FirstChild(); child != nullptr; child = child->NextSibling()) {
    if (IsTopLevel(child)) ReleaseClipLists(child);
  }
}

void Screen::RebuildClipLists(Widget* widget) {
  Widget* top = ClipOwner(widget);
  if (top == nullptr) return;
  ReleaseClipLists(top);
  AddClipRect(top, top->bounds);
}

void Screen::AddClipRect(Widget* widget, Rect rect) {
  if (widget == nullptr || rect.IsEmpty()) return;
  // Top-level siblings in front of the widget or of any of its ancestors.
  for (Widget* p = widget; p->Parent() != nullptr; p = p->Parent()) {
    for (Widget* s = p->Parent()->FirstChild(); s != nullptr && s != p; s = s->NextSibling()) {
      if (!IsTopLevel(s)) continue;
      if (s->bounds.ContainsRect(rect)) return;
      if (s->bounds.Overlaps(rect)) {
        SplitAround(widget, rect, s->bounds);
        return;
      }
    }
  }
  // The first top-level child in the way takes its share.
  for (Widget* c = widget->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (IsTopLevel(c) && c->clip.Overlaps(rect)) {
      SplitAround(widget, rect, c->clip);
      AddClipRect(c, rect.IntersectCopy(c->clip));
      return;
    }
  }
  // No node to be had: that part stays undrawn.
  ClipNode* node = TakeNode();
  if (node == nullptr) return;
  node->rect = rect;
  node->next = widget->ClipList();
  widget->clipList = node;
}

void Screen::SplitAround(Widget* widget, const Rect& r, const Rect& k) {
  const int top = r.top > k.top ? r.top : k.top;
  const int bottom = r.bottom < k.bottom ? r.bottom : k.bottom;
  Rect piece;
  if (r.top < k.top) {
    piece.Set(r.left, r.top, r.right, k.top - 1);
    AddClipRect(widget, piece);
  }
  if (r.bottom > k.bottom) {
    piece.Set(r.left, k.bottom + 1, r.right, r.bottom);
    AddClipRect(widget, piece);
  }
  if (r.right > k.right) {
    piece.Set(k.right + 1, top, r.right, bottom);
    AddClipRect(widget, piece);
  }
  if (r.left < k.left) {
    piece.Set(r.left, top, k.left - 1, bottom);
    AddClipRect(widget, piece);
  }
}
