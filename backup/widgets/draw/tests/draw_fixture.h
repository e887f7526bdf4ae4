#pragma once
// A calculator screen with a root widget over it, windows and controls
// linked by hand (no message queue, no GUI root), drawing passes over the
// whole screen, and screen areas as small ASCII pictures: '#' index 1,
// '.' index 0, other indices as a letter from 'a' (2) on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/widget.h"

namespace drawtest {

inline Rect SetRect(int l, int t, int r, int b) {
  Rect rect;
  rect.Set(l, t, r, b);
  return rect;
}

// Drops the first line break of a raw string, so pictures can start on
// their own line.
inline std::string Art(const char* picture) {
  std::string s(picture);
  if (!s.empty() && s[0] == '\n') s.erase(0, 1);
  return s;
}

inline std::string Picture(const CalcScreen& screen, const Rect& area) {
  std::string out;
  for (int y = area.top; y <= area.bottom; ++y) {
    for (int x = area.left; x <= area.right; ++x) {
      const std::uint8_t p = screen.At(x, y);
      out += p == 0 ? '.' : p == 1 ? '#' : static_cast<char>('a' + (p - 2) % 26);
    }
    out += '\n';
  }
  return out;
}

inline int CountInk(const CalcScreen& screen) {
  int n = 0;
  for (auto p : screen.Pixels()) n += p != 0;
  return n;
}

class DrawTest : public testing::Test {
 protected:
  DrawTest() {
    root_ = Make(SetRect(0, 0, CalcScreen::kWidth - 1, CalcScreen::kHeight - 1), nullptr, true);
  }
  ~DrawTest() override {
    // Widgets here are linked by hand: unlink them before they go, so no
    // destructor walks a tree it does not own.
    for (auto& w : widgets_) {
      w->parent = w->firstChild = w->next = w->previous = nullptr;
      w->clipList = nullptr;
    }
  }

  // A visible widget linked behind its parent's other children; its clip
  // is its bounds cut to the parent's clip.
  Widget* Make(const Rect& bounds, Widget* parent, bool topLevel) {
    widgets_.push_back(std::make_unique<Widget>(bounds, 0, 0));
    Widget* w = widgets_.back().get();
    w->bounds = w->client = w->clip = bounds;
    w->status = static_cast<std::uint16_t>(w->status | gui_status::kVisible | (topLevel ? gui_status::kTopLevel : 0));
    if (parent != nullptr) {
      w->clip.Intersect(parent->clip);
      w->parent = parent;
      Widget** slot = &parent->firstChild;
      Widget* previous = nullptr;
      while (*slot != nullptr) {
        previous = *slot;
        slot = &(*slot)->next;
      }
      *slot = w;
      w->previous = previous;
    }
    return w;
  }
  Widget* Window(const Rect& bounds) { return Make(bounds, root_, true); }
  Widget* Control(const Rect& bounds, Widget* parent) { return Make(bounds, parent, false); }

  void Rebuild() { screen_.RebuildClipLists(root_); }

  // Runs the drawing inside one pass with the whole screen invalid.
  template <class F>
  void Pass(F&& draw) {
    const Rect all = SetRect(0, 0, CalcScreen::kWidth - 1, CalcScreen::kHeight - 1);
    screen_.Invalidate(&all);
    screen_.BeginDraw(root_);
    draw();
    screen_.EndDraw();
  }

  std::vector<Rect> ClipRects(const Widget* w) const {
    std::vector<Rect> out;
    for (const ClipNode* n = w->ClipList(); n != nullptr; n = n->next) out.push_back(n->rect);
    return out;
  }

  std::string Pic(const Rect& area) const { return Picture(screen_, area); }

  CalcScreen screen_;
  Widget* root_ = nullptr;

 private:
  std::vector<std::unique_ptr<Widget>> widgets_;
};

}  // namespace drawtest

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
