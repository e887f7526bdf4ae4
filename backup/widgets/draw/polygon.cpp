// Filled polygons: a scanline fill with an edge table and an active edge
// list, each edge stepped with integers only. Each side covers the rows
// from its upper end up to, not including, its lower end; of each pair of
// edges on a row the left one is drawn and the right one is not.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/draw/screen_dispatch.h"
#include "backup/widgets/widget.h"

namespace {

struct PolygonEdge {
  PolygonEdge* next = nullptr;
  std::int32_t x = 0;
  std::int32_t firstRow = 0;
  std::int32_t wholeStep = 0;
  std::int32_t stepSign = 0;
  std::int32_t error = 0;
  std::int32_t remainder = 0;
  std::int32_t denominator = 0;
  std::int32_t rowsLeft = 0;
};

// A side from (x0, y0) down to (x1, y1), y1 > y0: on row y0 + n its x is
// x0 + ceil(n * dx / dy).
void SetUpEdge(PolygonEdge* e, int x0, int y0, int x1, int y1) {
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  const int adx = std::abs(dx);
  e->x = x0;
  e->firstRow = y0;
  e->stepSign = dx > 0 ? 1 : -1;
  e->rowsLeft = e->denominator = dy;
  e->error = dx >= 0 ? 0 : 1 - dy;
  if (dy < adx) {
    e->wholeStep = (adx / dy) * e->stepSign;
    e->remainder = adx % dy;
  } else {
    e->wholeStep = 0;
    e->remainder = adx;
  }
}


}  // namespace

void Screen::Polygon(Widget* widget, const PolygonPoint* points, int count, const ColorSet* colours, int width) {
  if (points == nullptr || count < 1 || colours == nullptr) return;
  std::vector<PolygonPoint> closed;
  if (!(points[0] == points[count - 1])) {
    try {
      closed.assign(points, points + count);
      closed.push_back(points[0]);
    } catch (const std::bad_alloc&) {
      return;
    }
    points = closed.data();
    count += 1;
  }
  Rect box{width_, height_, 0, 0};
  for (int i = 0; i < count; ++i) {
    box.left = std::min(box.left, points[i].x);
    box.top = std::min(box.top, points[i].y);
    box.right = std::max(box.right, points[i].x);
    box.bottom = std::max(box.bottom, points[i].y);
  }
  if (IsFilled(*colours)) {
    PolygonInClip(widget, &box, points, count, colours->fill);
    if (colours->line == colours->fill || width == 0) return;
  }
  for (int i = 0; i + 1 < count; ++i) {
    Line(widget, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, colours, width, 0);
  }
}

void Screen::PolygonInClip(Widget* widget, const Rect* box, const PolygonPoint* points, int count,
                           std::uint8_t colour) {
  Dispatch(widget, *box, true, [&](const Rect* clip) { PolygonScanFill(clip, points, count, colour); });
}

void Screen::PolygonScanFill(const Rect* clip, const PolygonPoint* points, int count, std::uint8_t colour) {
  if (points == nullptr || count < 2) return;
  std::vector<PolygonEdge> edges;
  try {
    edges.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return;
  }
  // Edge table sorted by first row, then x; a new edge goes before any with
  // the same first row and an equal or larger x.
  PolygonEdge* table = nullptr;
  PolygonPoint previous = points[count - 1];
  for (int i = 0; i < count; ++i) {
    PolygonPoint upper = previous;
    PolygonPoint lower = points[i];
    if (lower.y < upper.y) std::swap(upper, lower);
    previous = points[i];
    if (upper.y == lower.y) continue;
    edges.emplace_back();
    PolygonEdge* e = &edges.back();
    SetUpEdge(e, upper.x, upper.y, lower.x, lower.y);
    PolygonEdge** slot = &table;
    while (*slot != nullptr && ((*slot)->firstRow < e->firstRow || ((*slot)->firstRow == e->firstRow && (*slot)->x < e->x))) {
      slot = &(*slot)->next;
    }
    e->next = *slot;
    *slot = e;
  }
  if (table == nullptr) return;
  PolygonEdge* active = nullptr;
  for (int y = table->firstRow; table != nullptr || active != nullptr; ++y) {
    PolygonEdge** place = &active;
    while (table != nullptr && table->firstRow == y) {
      PolygonEdge* e = table;
      table = e->next;
      while (*place != nullptr && (*place)->x < e->x) place = &(*place)->next;
      e->next = *place;
      *place = e;
      place = &e->next;
    }
    if (y >= clip->top && y <= clip->bottom) {
      for (PolygonEdge* a = active; a != nullptr && a->next != nullptr; a = a->next->next) {
        const int from = std::max<int>(a->x, clip->left);
        const int to = std::min<int>(a->next->x - 1, clip->right);
        HorizontalLineRaw(from, to, y, colour, 1, 0);
      }
    }
    for (PolygonEdge** link = &active; *link != nullptr;) {
      PolygonEdge* e = *link;
      if (--e->rowsLeft <= 0) {
        *link = e->next;
        continue;
      }
      e->x += e->wholeStep;
      e->error += e->remainder;
      if (e->error > 0) {
        e->x += e->stepSign;
        e->error -= e->denominator;
      }
      link = &e->next;
    }
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (PolygonEdge** link = &active; *link != nullptr && (*link)->next != nullptr; link = &(*link)->next) {
        PolygonEdge* a = *link;
        PolygonEdge* b = a->next;
        if (a->x > b->x) {
          a->next = b->next;
          b->next = a;
          *link = b;
          swapped = true;
        }
      }
    }
  }
}
