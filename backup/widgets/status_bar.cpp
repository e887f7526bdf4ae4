/*
 * Keeps a row of text labels and an optional resize grip on the bottom edge of a parent window.
 * AddField appends labels as child widgets and remembers the newest, which StickToBottom later
 * stretches to the right end. Show and parent-resized messages run StickToBottom before the base
 * class sees them, so the bar already has its new place by then. The grip shares pixels with the
 * last label, so both Draw and SetFieldText paint it after the labels.
 */
#include "backup/widgets/status_bar.h"

#include <new>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kGripWidth = 13;
constexpr int kGripHeight = 12;

struct GripPixels {
  std::uint8_t p[kGripWidth * kGripHeight];
  constexpr GripPixels() : p() {
    for (int y = 0; y < kGripHeight; ++y) {
      for (int x = 0; x < kGripWidth; ++x) {
        const int s = x + y;
        // Sums below 11 are transparent; from there odd diagonals are 0 and even ones 1, so (10,0)
        // stays clear, (10,1) gets 0 and (12,0) gets 1.
        p[y * kGripWidth + x] = s < 11 ? 255 : (s % 2 != 0 ? 0 : 1);
      }
    }
  }
};
constexpr GripPixels kGripPixels;

bool ParentResizable(const Widget* bar) {
  return bar->Parent() != nullptr && bar->Parent()->HasStatus(gui_status::kResizable);
}

}  // namespace

const GuiBitmap GuiResizeGripBitmap = [] {
  GuiBitmap b;
  b.flags = 0x10;
  b.bitsPerPixel = 8;
  b.width = kGripWidth;
  b.height = kGripHeight;
  b.transparent = 255;
  b.pixels = kGripPixels.p;
  return b;
}();

StatusBar::StatusBar() : Widget(0, 1), font_(GuiGetFont(6)) {
  bounds = client = clip = geo::Make(0, 0, 100, FontHeight());
  typeCode = gui_type::kStatusBar;
  colors[0] = 0;
  status |= 0x0028;
}

StatusBar::~StatusBar() = default;

int StatusBar::FontHeight() const { return font_ != nullptr ? font_->lineHeight : 0; }

TextLabel* StatusBar::AddField(int width, std::uint16_t fieldId, const char* text) {
  int left = bounds.left;
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    // Two blank columns separate neighbours: after a field ending at 41 the next starts at 44, and
    // with width 30 its inclusive right edge is 73.
    if (c->bounds.right > left) left = c->bounds.right + 3;
  }
  const Rect r = geo::Make(left, bounds.top + 1, left + width - 1, bounds.bottom);
  auto* field = new (std::nothrow) TextLabel(r, text, fieldId, 0x2041);
  if (field == nullptr) return nullptr;  // the bar goes on without it
  field->SetFont(font_);
  AddToEnd(field, 1);
  lastField_ = field;
  return field;
}

TextLabel* StatusBar::FieldById(std::uint16_t fieldId) {
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    // The type test must come before the cast, as another kind of child may carry the same id;
    // with duplicate ids the first label in the list wins.
    if (c->TypeCode() == gui_type::kTextLabel && c->Id() == fieldId) return static_cast<TextLabel*>(c);
  }
  return nullptr;
}

void StatusBar::SetFieldText(std::uint16_t fieldId, const char* text) {
  TextLabel* field = FieldById(fieldId);
  if (field == nullptr) return;
  BeginDraw();
  field->SetText(text);
  field->InvalidateClip();
  field->Draw();
  DrawGrip(field);
  EndDraw();
}

void StatusBar::SetFont(const GuiFont* font) {
  if (font == nullptr) return;
  font_ = font;
  // Saved before the resize moves the top. A font 3 pixels taller moves it up by 3, the difference
  // below is -3 and the parent's client area gives up 3 rows.
  const int oldTop = bounds.top;
  Rect r = bounds;
  r.top = static_cast<std::int16_t>(r.bottom - FontHeight());
  SendResize(r);
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() != gui_type::kTextLabel) continue;
    c->Resize(geo::Make(c->bounds.left, bounds.top + 2, c->bounds.right, bounds.bottom - 1));
  }
  if (HasStatus(gui_status::kVisible) && parent != nullptr) {
    parent->client.bottom = static_cast<std::int16_t>(parent->client.bottom + (bounds.top - oldTop));
    parent->Resize(parent->bounds);
    GuiMessage redraw(GuiMessage::kRedraw, parent);
    parent->Message(redraw);
  }
}

void StatusBar::StickToBottom() {
  if (parent == nullptr) return;
  Rect r = parent->bounds;
  int inset = 0;
  if ((parent->style & 0x10) != 0) {
    inset = 3;
  } else if ((parent->style & 0x01) == 0) {
    inset = 2;
  }
  r.left = static_cast<std::int16_t>(r.left + inset);
  r.right = static_cast<std::int16_t>(r.right - inset);
  r.bottom = static_cast<std::int16_t>(r.bottom - inset);
  r.top = static_cast<std::int16_t>(r.bottom - FontHeight());
  // With parent edges 0 to 159 and inset 2 the bar spans 2 to 129.
  r.right = static_cast<std::int16_t>(r.right - 28);
  SendResize(r);
  const bool resizable = ParentResizable(this);
  if (resizable) client.right = static_cast<std::int16_t>(bounds.right - 11);
  if (lastField_ != nullptr) {
    // For bounds.right 129 the field ends at 117 beside a grip, which begins there too, or at 128
    // without one.
    const int right = bounds.right - 1 - (resizable ? 11 : 0);
    lastField_->Resize(geo::Make(lastField_->bounds.left, lastField_->bounds.top, right, lastField_->bounds.bottom));
  }
}

std::uint16_t StatusBar::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kShow || m.type == GuiMessage::kParentResized) StickToBottom();
  Widget::Message(m);
  return 0;
}

void StatusBar::Draw() {
  if (parent == nullptr) return;
  BeginDraw();
  DrawRect(bounds, ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
  // The parent draws this line because it runs on past the bar's own right edge.
  parent->DrawLine(bounds.left, bounds.top, parent->bounds.right, bounds.top, ColorSet(1, 1, 0));
  if ((parent->style & 0x10) != 0) DrawPixel(bounds.right, bounds.top, 0);
  Widget::Draw();
  DrawGrip(nullptr);
  EndDraw();
}

void StatusBar::DrawGrip(TextLabel* field) {
  if (field != nullptr && field->bounds.right < bounds.right - kGripWidth) return;
  if (!ParentResizable(this)) return;
  DrawBitmap(bounds.right - kGripWidth + 1, bounds.bottom - kGripHeight, &GuiResizeGripBitmap);
}
