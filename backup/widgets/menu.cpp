/*
 * Builds menus from record arrays and runs them by pen and keyboard. A bar or popup creates its
 * items, and an item with a submenu owns that popup but puts it on the root widget only while
 * open. Pointer messages highlight an item, open its submenu or, on release, change its state and
 * signal its owner. The bar passes its own parent down as that owner when shown; until then a
 * choice has no effect. The key handlers find the highlighted item through the open popups and
 * mostly send it the same pointer messages a pen would.
 */
#include "backup/widgets/menu.h"

#include <cstring>
#include <new>

#include "backup/memstore/messages/language.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kPopupKind = 3;
constexpr int kBarKind = 9;

const std::uint8_t kArrowRows[7] = {0x00, 0x40, 0x60, 0x70, 0x60, 0x40, 0x00};

// The check and radio marks: enabled checked, enabled unchecked, disabled
// checked, disabled unchecked; then the radio's four in the same order.
const std::uint8_t kMarkRows[8][7] = {
    {0xFD, 0x83, 0xA6, 0xBC, 0x9A, 0x82, 0xFE}, {0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE},
    {0xA8, 0x01, 0xA2, 0x28, 0x8A, 0x00, 0xAA}, {0xAA, 0x00, 0x82, 0x00, 0x82, 0x00, 0xAA},
    {0x38, 0x44, 0xBA, 0xBA, 0xBA, 0x44, 0x38}, {0x38, 0x44, 0x82, 0x82, 0x82, 0x44, 0x38},
    {0x28, 0x44, 0xAA, 0x10, 0xAA, 0x44, 0x28}, {0x28, 0x44, 0x82, 0x00, 0x82, 0x44, 0x28}};

GuiBitmap MarkBitmap(int index) {
  GuiBitmap b;
  b.flags = 0;
  b.bitsPerPixel = 1;
  // Check marks are 8 wide and radio marks 7, yet both take one byte per row, so one table serves
  // both.
  b.width = index < 4 ? 8 : 7;
  b.height = 7;
  b.transparent = 255;
  b.pixels = kMarkRows[index];
  return b;
}

const GuiBitmap kMarks[8] = {MarkBitmap(0), MarkBitmap(1), MarkBitmap(2), MarkBitmap(3),
                             MarkBitmap(4), MarkBitmap(5), MarkBitmap(6), MarkBitmap(7)};

bool IsBar(const Widget* w) {
  return w != nullptr && (w->TypeCode() == gui_type::kMenuBar || w->TypeCode() == gui_type::kFlatMenuBar);
}
bool IsPopup(const Widget* w) { return w != nullptr && w->TypeCode() == gui_type::kPopupMenu; }
bool IsItem(const Widget* w) {
  return w != nullptr && (w->TypeCode() == gui_type::kMenuItem || w->TypeCode() == gui_type::kOnDemandMenuItem);
}
// The type code is tested before the cast, so other children of a bar or popup come back as null
// and the walks below can skip them.
MenuItem* AsItem(Widget* w) { return IsItem(w) ? static_cast<MenuItem*>(w) : nullptr; }

// Popups and bars hold their items the same way; these walk either one's children.
MenuItem* FindItemAmong(Widget* first, const char* text) {
  if (text == nullptr) return nullptr;
  for (Widget* w = first; w != nullptr; w = w->NextSibling()) {
    MenuItem* item = AsItem(w);
    if (item == nullptr || item->Text() == nullptr) continue;
    // An item's own text is compared before its submenu is searched, so the first match in
    // depth-first order wins.
    if (std::strcmp(item->Text(), text) == 0) return item;
    if (MenuItem* found = item->FindInSubmenu(text)) return found;
  }
  return nullptr;
}

void CloseItemsExcept(Widget* first, MenuItem* except) {
  for (Widget* w = first; w != nullptr; w = w->NextSibling()) {
    MenuItem* item = AsItem(w);
    if (item == nullptr || item == except) continue;
    item->CloseSubmenu();
    item->Unhighlight();
  }
}

// Delivers at once rather than through the queue, so the state has changed when this returns. Null
// is ignored, which lets callers pass the result of AsItem unchecked.
void SendTo(Widget* w, std::uint16_t type) {
  if (w == nullptr) return;
  GuiMessage m(type, w);
  w->Message(m);
}

void ResizeBy(Widget* w, const Rect& r) { w->SendResize(r); }

const char* Caption(const MenuFullItem& record) {
  // A message number of -1 selects the literal text; for any other number the literal is the
  // fallback when the lookup gives null.
  if (record.message == -1) return record.text;
  const char* text = SysMessageText(record.message);
  return text != nullptr ? text : record.text;
}

// Both fields must be zero: a record with id 0 but some flag set, as a separator may be, does not
// end the list.
bool EndRecord(std::uint16_t id, std::uint16_t flags) { return id == 0 && flags == 0; }

void EndRouting() {
  if (GuiRoot* root = GuiGetRoot()) root->EndTemporaryRouting();
}

void PostSignal(MenuItem* item, int n) {
  // Items without an owner, or with an id outside the permitted signals, are dropped here, so
  // callers need not test for either.
  if (item->Owner() == nullptr || !GuiMessage::SignalIdAllowed(item->Id())) return;
  GuiMessage m(GuiMessage::SignalType(item->Id(), n), item->Owner());
  m.code = item->Id();
  m.source = item;
  GuiPost(m);
}

}  // namespace

const GuiBitmap GuiSubmenuArrowBitmap = [] {
  GuiBitmap b;
  b.flags = 0;
  b.bitsPerPixel = 1;
  b.width = 5;
  b.height = 7;
  b.transparent = 255;
  b.pixels = kArrowRows;
  return b;
}();

// MenuItem.

MenuItem::MenuItem(const MenuShortItem& record)
    : Widget(geo::Make(0, 0, 100, 18), record.id, record.flags), TextMixin(record.text, record.flags & 0x2000, 2) {
  InitCommon(record.flags, record.submenu != nullptr);
  // If the allocation fails the item stays usable without a popup. Its signal mask remains 0,
  // because InitCommon decides from the record and not from the pointer.
  if (record.submenu != nullptr) submenu_ = new (std::nothrow) PopupMenu(record.submenu, 0);
  if (submenu_ != nullptr) submenu_->openedBy = this;
}

MenuItem::MenuItem(const MenuFullItem& record, int build)
    : Widget(geo::Make(0, 0, 100, 18), record.id, record.flags), TextMixin(Caption(record), record.flags & 0x2000, 2) {
  InitCommon(record.flags, record.submenu != nullptr);
  // With build 0 the popup is left for later, but InitCommon has still been told of the submenu,
  // so the item does not signal as a plain command.
  if (record.submenu != nullptr && build != 0) submenu_ = new (std::nothrow) PopupMenu(record.submenu, 0, 0);
  if (submenu_ != nullptr) submenu_->openedBy = this;
}

// The first matching kind wins: submenu, radio, check, then plain enabled. An item flagged both
// radio and check gets 0x0800 only. The mask 0x0600 joins the on and off bits that SetChecked
// tests. An item of none of these kinds loses pointer input.
void MenuItem::InitCommon(std::uint16_t flags, bool hasSubmenu) {
  typeCode = gui_type::kMenuItem;
  colors[0] = 0;
  colors[1] = 0;
  colors[2] = 1;
  colors[3] = 0;
  status |= 0x0028 | 0x6000;
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  if (hasSubmenu) {
    signalMask = 0;
  } else if ((flags & gui_menu::kRadio) != 0) {
    signalMask = 0x0800;
  } else if ((flags & gui_menu::kCheck) != 0) {
    signalMask = 0x0600;
  } else if ((flags & gui_menu::kEnabled) != 0) {
    signalMask = 0x0100;
  } else {
    status &= static_cast<std::uint16_t>(~gui_status::kPointerInput);
  }
}

// The back pointer is cleared before the delete; otherwise the popup's destructor would call
// ForgetSubmenu on an item already being destroyed.
MenuItem::~MenuItem() {
  if (submenu_ != nullptr) {
    // An open submenu is taken off the root first: the item owns it.
    submenu_->openedBy = nullptr;
    if (submenu_->Parent() != nullptr) submenu_->Parent()->Remove(submenu_, 0);
    delete submenu_;
    submenu_ = nullptr;
  }
}

int MenuItem::IsSeparator() { return (style & gui_menu::kSeparator) != 0 ? 1 : 0; }
int MenuItem::IsChecked() { return (style & gui_menu::kChecked) != 0 ? 1 : 0; }
int MenuItem::IsSelected() { return (style & gui_menu::kSelected) != 0 ? 1 : 0; }
int MenuItem::HasSubmenu() { return submenu_ != nullptr ? 1 : 0; }

// A caption 30 wide gives a right edge of 34 in a bar and 48 in a popup, where marks and the arrow
// need room. The empty string stands in for a null caption, which Screen would measure as 0 high.
Rect MenuItem::PreferredSize(int parentKind) {
  int w = TextWidth(Text(), TextMixin::Font()) + 4;
  if (parentKind == kPopupKind) w += 14;
  const int h = IsSeparator() != 0 ? 1 : TextHeight(Text() != nullptr ? Text() : "", TextMixin::Font()) - 1;
  return geo::Make(0, 0, w, h);
}

// The owner is passed down through submenus that exist now; popups built on demand get it in
// BuildSubmenu.
void MenuItem::SetOwner(Widget* owner) {
  owner_ = owner;
  if (submenu_ != nullptr) submenu_->SetItemsOwner(owner);
}

// Takes ownership of the new popup and deletes the old one, so the two must be different objects.
// The old popup is unlinked in both directions before it leaves its parent, so nothing run by the
// removal can reach it through this item.
void MenuItem::SetSubmenu(PopupMenu* popup) {
  if (submenu_ != nullptr) {
    PopupMenu* old = submenu_;
    submenu_ = nullptr;
    old->openedBy = nullptr;
    if (old->Parent() != nullptr) old->Parent()->Remove(old, 1);
    delete old;
  }
  submenu_ = popup;
  if (submenu_ != nullptr) {
    submenu_->openedBy = this;
    submenu_->SetItemsOwner(owner_);
  }
}

void MenuItem::Highlight() {
  highlighted_ = 1;
  // The area must be invalidated before Draw(), since Screen discards painting outside the invalid
  // area.
  InvalidateBounds();
  Draw();
}

void MenuItem::Unhighlight() {
  if (highlighted_ == 0) return;
  highlighted_ = 0;
  InvalidateBounds();
  Draw();
}

Widget* MenuItem::FindById(std::uint16_t wanted, int recursive) {
  // On-demand submenus are left out of lookups: they exist only while open, so the answer would
  // depend on what is on the screen.
  if (submenu_ != nullptr && typeCode != gui_type::kOnDemandMenuItem) return submenu_->FindById(wanted, recursive);
  return nullptr;
}

MenuItem* MenuItem::FindInSubmenu(const char* text) {
  if (submenu_ == nullptr || typeCode == gui_type::kOnDemandMenuItem) return nullptr;
  return submenu_->FindItemByText(text);
}

void MenuItem::SetChecked(int on) {
  if (on != 0) {
    style |= gui_menu::kChecked;
  } else {
    style &= static_cast<std::uint16_t>(~gui_menu::kChecked);
  }
  // Items with id 0 change state without a signal. For the others the style bit is already updated
  // when the signal is made.
  if (id == 0) return;
  if (on != 0 && (signalMask & 0x0200) != 0) PostSignal(this, gui_signal::kOn);
  if (on == 0 && (signalMask & 0x0400) != 0) PostSignal(this, gui_signal::kOff);
}

// Selecting clears the rest of the group first. That does not recurse further, because the inner
// calls pass 0 and skip this branch.
void MenuItem::SetSelected(int on) {
  if (on != 0) {
    ClearRadioGroup();
    style |= gui_menu::kSelected;
  } else {
    style &= static_cast<std::uint16_t>(~gui_menu::kSelected);
  }
  if (id == 0) return;
  if (on != 0 && (signalMask & 0x0800) != 0) PostSignal(this, gui_signal::kSelected);
  if (on == 0 && (signalMask & 0x1000) != 0) PostSignal(this, gui_signal::kDeselected);
}

// The style bit governs Activate and drawing, the status bit pointer input, so the two must change
// together. Nothing is redrawn here.
void MenuItem::SetEnabled(int on) {
  if (on != 0) {
    style |= gui_menu::kEnabled;
    status |= gui_status::kPointerInput;
  } else {
    style &= static_cast<std::uint16_t>(~gui_menu::kEnabled);
    status &= static_cast<std::uint16_t>(~gui_status::kPointerInput);
  }
}

// A radio group is the run of items between two separators, or up to the ends of the menu. In A,
// B, separator, C, D, a call on D starts at the separator and clears only C; the separator is
// visited too, but merely loses a bit it does not use.
void MenuItem::ClearRadioGroup() {
  if (parent == nullptr) return;
  Widget* start = parent->FirstChild();
  for (Widget* w = parent->FirstChild(); w != nullptr && w != this; w = w->NextSibling()) {
    if (IsItem(w) && static_cast<MenuItem*>(w)->IsSeparator() != 0) start = w;
  }
  Widget* end = nullptr;
  for (Widget* w = next; w != nullptr; w = w->NextSibling()) {
    if (IsItem(w) && static_cast<MenuItem*>(w)->IsSeparator() != 0) {
      end = w;
      break;
    }
  }
  for (Widget* w = start; w != nullptr && w != end; w = w->NextSibling()) {
    if (w != this && IsItem(w)) static_cast<MenuItem*>(w)->SetSelected(0);
  }
}

// Only a leaf item with an owner can be chosen. A check item toggles, a radio item selects itself,
// and others signal a click if they have an id. A disabled item sends nothing but still ends the
// routing.
void MenuItem::Activate() {
  if (submenu_ != nullptr || owner_ == nullptr) return;
  if ((style & gui_menu::kEnabled) != 0) {
    if ((style & gui_menu::kCheck) != 0) {
      SetChecked(IsChecked() != 0 ? 0 : 1);
    } else if ((style & gui_menu::kRadio) != 0) {
      ClearRadioGroup();
      SetSelected(1);
    } else if (id != 0) {
      PostSignal(this, gui_signal::kClicked);
    }
  }
  EndRouting();
}

// Opens under the item for a bar and to its right for a popup, then moves the rectangle to fit the
// root. The popup stays owned by this item while it is a child of the root.
void MenuItem::OpenSubmenu(int below) {
  if (submenu_ == nullptr) return;
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return;
  Rect r = submenu_->PreferredRect();
  const int w = geo::Width(r), h = geo::Height(r);
  if (below != 0) {
    // Corners are inclusive, so a width of 60 from left 10 ends at 69.
    r = geo::Make(bounds.left, bounds.bottom + 2, bounds.left + w - 1, bounds.bottom + 2 + h - 1);
  } else {
    r = geo::Make(bounds.right, bounds.top - 1, bounds.right + w - 1, bounds.top - 1 + h - 1);
  }
  const Rect& screen = root->bounds;
  // Near the bottom a bar's submenu jumps above its title, if there is room, so as not to cover
  // it. A nested one slides up: with screen bottom 239 and its own bottom at 250 it moves by -22
  // and ends at 228.
  if (r.bottom >= screen.bottom - 10) {
    if (below != 0) {
      if (h < bounds.top - 1) r = geo::Offset(r, 0, -(geo::Height(bounds) + h + 2));
    } else {
      r = geo::Offset(r, 0, (screen.bottom - 11) - r.bottom);
    }
  }
  if (r.right > screen.right) {
    if (below != 0) {
      r = geo::Offset(r, screen.right - r.right, 0);
    } else {
      // A nested popup first tries the left side of its item. If that passes the left edge it is
      // pinned near the right: screen right 159 and width 100 give columns 57 to 156. One too wide
      // for the screen is cut to it with 2-pixel margins.
      r = geo::Offset(r, -(geo::Width(bounds) + w + 1), 0);
      if (r.left < screen.left) {
        if (w < geo::Width(screen)) {
          const int left = screen.right - w - 2;
          r = geo::Make(left, r.top, left + w - 1, r.bottom);
        } else {
          r = geo::Make(screen.left + 2, r.top, screen.right - 2, r.bottom);
        }
      }
    }
  }
  // The size is set before the add, because PopupMenu::Layout places the items from the popup's
  // bounds when kShow arrives.
  ResizeBy(submenu_, r);
  // The qualified call runs Widget's own Add, whatever GuiRoot may override.
  root->Widget::Add(submenu_, 1);
  open_ = 1;
}

void MenuItem::CloseSubmenu() {
  if (open_ == 0) return;
  // Cleared before the removal, so a nested call caused by it returns at once. The popup is kept
  // and can be opened again.
  open_ = 0;
  if (submenu_ != nullptr && submenu_->Parent() != nullptr) submenu_->Parent()->Remove(submenu_, 1);
  InvalidateBounds();
  Draw();
}

void MenuItem::KeyboardOpen() {
  int below = 0;
  if (IsBar(parent)) {
    auto* bar = static_cast<MenuBar*>(parent);
    // An inactive bar opens nothing from the keyboard; a press on one of its titles makes it
    // active.
    if (bar->IsActive() == 0) return;
    bar->CloseSubmenus(this);
    below = 1;
  } else if (IsPopup(parent)) {
    static_cast<PopupMenu*>(parent)->CloseSubmenusExcept(this);
  }
  // Siblings were closed above, so at most this item's submenu is open at its level. One already
  // open is left as it is.
  if (HasSubmenu() != 0 && submenu_ != nullptr && open_ == 0) OpenSubmenu(below);
}

std::uint16_t MenuItem::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kHide:
      Widget::Message(m);
      // Dropping the highlight and the submenu here means the menu comes back closed and unlit
      // when shown again.
      highlighted_ = 0;
      CloseSubmenu();
      return 0;
    case GuiMessage::kPenDown:
      if (IsBar(parent)) {
        auto* bar = static_cast<MenuBar*>(parent);
        bar->SetActive(1);
        bar->CloseSubmenus(this);
      } else if (IsPopup(parent)) {
        static_cast<PopupMenu*>(parent)->CloseSubmenusExcept(this);
      }
      highlighted_ = 1;
      InvalidateBounds();
      Draw();
      if (submenu_ != nullptr) {
        if (open_ == 0) {
          OpenSubmenu(IsBar(parent) ? 1 : 0);
        } else {
          // A second press keeps this submenu open. This item is not among the popup's children,
          // so the exception matches none of them and everything deeper closes.
          submenu_->CloseSubmenusExcept(this);
        }
      }
      return 0;
    case GuiMessage::kPenUp:
      // Leaving the item clears the highlight, so a release after sliding away chooses nothing.
      if (highlighted_ != 0 && submenu_ == nullptr) Activate();
      return 0;
    case GuiMessage::kPointerEntered:
      // The keyboard paths announce the newly chosen item with this
      // message; it highlights, so that the next arrow key finds it.
      Highlight();
      return 0;
    case GuiMessage::kPointerLeft:
      highlighted_ = 0;
      // An open item needs no repaint: Draw() shows it lit through open_ even without the
      // highlight.
      if (open_ == 0) {
        InvalidateBounds();
        Draw();
      }
      return 0;
    case GuiMessage::kKey:
      return 0;
    default:
      Widget::Message(m);
      return 0;
  }
}

void MenuItem::Draw() {
  const bool inPopup = IsPopup(parent);
  const bool enabled = (style & gui_menu::kEnabled) != 0;
  const int height = geo::Height(bounds);
  BeginDraw();
  // The value -1 means that no mark or arrow was drawn; the strike-through below then takes its
  // height from the caption.
  int markTop = -1;
  int captionY = 0;
  if (IsSeparator() != 0) {
    const int y = (bounds.top + bounds.bottom) >> 1;
    DrawLine(bounds.left, y, bounds.right, y, ColorSet(1, 1, 0));
  } else {
    // The 10 pixels keep the caption clear of a mark, which starts at 1 and is at most 8 wide.
    int x = bounds.left + (inPopup ? 10 : 0);
    const int y = inPopup ? bounds.top : bounds.top + 1;
    captionY = y;
    // Being open lights an item even when the pointer is in its submenu, which keeps the path to
    // it visible. The highlight alone does not light a disabled item.
    const bool lit = (highlighted_ != 0 && enabled) || open_ != 0;
    if (inPopup) {
      if (!(highlighted_ != 0 && enabled)) {
        DrawRect(geo::Make(bounds.left, bounds.top, bounds.right - 1, bounds.bottom),
                 ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
      }
    } else {
      if (!lit) DrawRect(bounds, ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
      const int cw = TextWidth(Text(), TextMixin::Font());
      // A caption of 30 in a title 40 wide starts 5 pixels in; one that does not fit starts 3 in,
      // so that its beginning stays readable.
      x = cw < geo::Width(bounds) ? bounds.left + (geo::Width(bounds) - cw) / 2 : bounds.left + 3;
    }
    if (lit) {
      // The two colours swap roles and the text brings its own ground, so the lit patch is as wide
      // as the caption, not the item.
      DrawText(x, y, Text(), ColorSet(colors[0], colors[2], ColorSet::kFilled), TextMixin::Font());
    } else {
      DrawText(x, y, Text(), ColorSet(colors[2], colors[0], 0), TextMixin::Font());
    }
  }
  // The arrow takes the place of any mark, so a popup item with a submenu shows no check or radio
  // state.
  if (inPopup && submenu_ != nullptr) {
    markTop = bounds.top + ((height - 7) >> 1);
    DrawBitmap(bounds.right - 1 - 5, markTop, &GuiSubmenuArrowBitmap);
  } else {
    const GuiBitmap* mark = nullptr;
    // Disabled marks sit 2 places after the enabled ones and radio marks start at 4, so a
    // disabled, unselected radio item uses 5 + 2 = 7.
    const int off = enabled ? 0 : 2;
    // State flags are tested before kind flags; otherwise a ticked item would match kCheck first
    // and show an empty box.
    if ((style & gui_menu::kChecked) != 0) {
      mark = &kMarks[0 + off];
    } else if ((style & gui_menu::kCheck) != 0) {
      mark = &kMarks[1 + off];
    } else if ((style & gui_menu::kSelected) != 0) {
      mark = &kMarks[4 + off];
    } else if ((style & gui_menu::kRadio) != 0) {
      mark = &kMarks[5 + off];
    }
    if (mark != nullptr) {
      markTop = bounds.top + ((height - mark->height) >> 1);
      DrawBitmap(bounds.left + 1, markTop, mark);
    }
  }
  if (!enabled && IsSeparator() == 0) {
    // A disabled item is struck through, and the line starts after the mark column if the item is
    // of a kind that has a mark.
    const int y0 = markTop >= 0 ? markTop : captionY;
    const int y = y0 + height / 2 - 1;
    const bool marked = (style & (gui_menu::kCheck | gui_menu::kRadio)) != 0;
    DrawLine(bounds.left + (marked ? 10 : 3), y, bounds.right - 3, y, ColorSet(colors[2], colors[2], 0));
  }
  EndDraw();
}

// OnDemandMenuItem.

OnDemandMenuItem::OnDemandMenuItem(const MenuFullItem& record) : MenuItem(record, 0), description_(record.submenu) {
  // Replaces the code set by the base constructor. The lookups test it to pass over this item's
  // short-lived submenu.
  typeCode = gui_type::kOnDemandMenuItem;
}

OnDemandMenuItem::~OnDemandMenuItem() = default;

// Answers from the description, so the item counts as a submenu even while closed, when no popup
// exists.
int OnDemandMenuItem::HasSubmenu() { return description_ != nullptr ? 1 : 0; }

// Does nothing if the popup is already there. The owner must be handed on here, since SetOwner
// usually ran while there was no popup to receive it. Nested submenus are made on demand too.
void OnDemandMenuItem::BuildSubmenu() {
  if (description_ == nullptr || submenu_ != nullptr) return;
  submenu_ = new (std::nothrow) PopupMenu(description_, 0, 1);
  if (submenu_ != nullptr) {
    submenu_->openedBy = this;
    submenu_->SetItemsOwner(owner_);
  }
}

std::uint16_t OnDemandMenuItem::Message(GuiMessage& m) {
  // The popup must exist before the base handler runs, because that opens a submenu only if the
  // pointer is set.
  if (m.type == GuiMessage::kPenDown && description_ != nullptr) BuildSubmenu();
  return MenuItem::Message(m);
}

void OnDemandMenuItem::KeyboardOpen() {
  if (description_ == nullptr) return;
  BuildSubmenu();
  MenuItem::KeyboardOpen();
}

void OnDemandMenuItem::CloseSubmenu() {
  if (open_ == 0) return;
  MenuItem::CloseSubmenu();
  // Its submenu lives only while open, rebuilt with fresh captions.
  if (submenu_ != nullptr) {
    PopupMenu* old = submenu_;
    submenu_ = nullptr;
    old->openedBy = nullptr;
    if (old->Parent() != nullptr) old->Parent()->Remove(old, 0);
    // Messages still queued for the popup are purged before the delete, or they would later be
    // delivered to freed memory.
    if (MessageQueue* q = GuiGetMessageQueue()) q->PurgeTarget(old);
    delete old;
  }
}

// PopupMenu.

void PopupMenu::InitCommon(int selectable) {
  client = geo::Deflate(bounds, 2);
  typeCode = gui_type::kPopupMenu;
  colors[0] = 0;
  status |= 0x8038 | 0x6000;
  if (selectable == 0) status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
}

PopupMenu::PopupMenu(const MenuShortItem* items, int selectable) : Widget(geo::Make(0, 0, 100, 20), 0, 1) {
  InitCommon(selectable);
  for (const MenuShortItem* r = items; r != nullptr && !EndRecord(r->id, r->flags); ++r) {
    auto* item = new (std::nothrow) MenuItem(*r);
    if (item != nullptr) Add(item, 1);
  }
}

PopupMenu::PopupMenu(const MenuFullItem* items, int selectable, int onDemand)
    : Widget(geo::Make(0, 0, 100, 20), 0, 1) {
  InitCommon(selectable);
  // Starts at 3 to match the margin PreferredRect adds. With items 9 high the third brings it to
  // 30. The item that would reach the cap is deleted and the rest of the list is not read.
  int running = 3;
  for (const MenuFullItem* r = items; r != nullptr && !EndRecord(r->id, r->flags); ++r) {
    MenuItem* item = onDemand != 0 ? new (std::nothrow) OnDemandMenuItem(*r) : new (std::nothrow) MenuItem(*r, 1);
    if (item == nullptr) break;
    running += geo::Height(item->PreferredSize(kPopupKind));
    if (running >= gui_menu::kPopupHeightCap) {
      delete item;
      break;
    }
    Add(item, 1);
  }
}

// If the popup is destroyed by someone other than its item, this tells the item to drop its
// pointer, so it is not deleted twice.
PopupMenu::~PopupMenu() {
  if (openedBy != nullptr) openedBy->ForgetSubmenu(this);
}

// The widest item sets the width and the heights add up: items of 49 by 9 and 35 by 9 give right
// 50 and bottom 21. OpenSubmenu takes its size from this.
Rect PopupMenu::PreferredRect() {
  Rect r = geo::Make(0, 0, 0, 0);
  for (Widget* w = firstChild; w != nullptr; w = w->NextSibling()) {
    MenuItem* item = AsItem(w);
    if (item == nullptr) continue;
    const Rect s = item->PreferredSize(kPopupKind);
    if (geo::Width(s) > r.right) r.right = static_cast<std::int16_t>(geo::Width(s));
    r.bottom = static_cast<std::int16_t>(r.bottom + geo::Height(s));
  }
  r.bottom = static_cast<std::int16_t>(r.bottom + 3);
  r.right = static_cast<std::int16_t>(r.right + 1);
  return r;
}

void PopupMenu::Layout() {
  int y = bounds.top + 1;
  for (Widget* w = firstChild; w != nullptr; w = w->NextSibling()) {
    MenuItem* item = AsItem(w);
    if (item == nullptr) continue;
    const int h = geo::Height(item->PreferredSize(kPopupKind));
    ResizeBy(item, geo::Make(bounds.left + 1, y, bounds.right - 1, y + h));
    // The next item starts on the bottom row of the last: with height 9 and y 11, the first spans
    // 11 to 20 and the second begins at 20.
    y = item->bounds.bottom;
  }
}

void PopupMenu::CloseSubmenusExcept(MenuItem* except) {
  CloseItemsExcept(firstChild, except);
}

void PopupMenu::SetItemsOwner(Widget* owner) {
  for (Widget* w = firstChild; w != nullptr; w = w->NextSibling()) {
    if (MenuItem* item = AsItem(w)) item->SetOwner(owner);
  }
}

MenuItem* PopupMenu::FindItemByText(const char* text) { return FindItemAmong(firstChild, text); }

std::uint16_t PopupMenu::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kClose:
    case GuiMessage::kFocusLost:
      Widget::Message(m);
      // Nested popups are children of the root, not of this one, so removing this popup would
      // leave them on the screen unless they are closed first.
      for (Widget* w = firstChild; w != nullptr; w = w->NextSibling()) {
        if (MenuItem* item = AsItem(w)) item->CloseSubmenu();
      }
      if (parent != nullptr) parent->Remove(this, 1);
      return 0;
    case GuiMessage::kShow:
      // Items get their places before the base class handles the show.
      Layout();
      Widget::Message(m);
      return 0;
    case GuiMessage::kKey:
      HandleKey(m.code);
      return 0;
    default:
      Widget::Message(m);
      return 0;
  }
}

void PopupMenu::Draw() {
  BeginDraw();
  // The frame stops one pixel short at the right and bottom. The two lines that follow use that
  // space, shifted by one, as a shadow, and the top right corner pixel goes back to the ground
  // colour.
  DrawRect(geo::Make(bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1),
           ColorSet(1, colors[0], ColorSet::kFilled), 1);
  const ColorSet black(1, 1, 0);
  DrawLine(bounds.left + 1, bounds.bottom, bounds.right, bounds.bottom, black);
  DrawLine(bounds.right, bounds.top + 1, bounds.right, bounds.bottom, black);
  DrawPixel(bounds.right, bounds.top, colors[0]);
  DrawChildren();
  EndDraw();
}

void PopupMenu::HandleKey(std::uint16_t key) {
  MenuItem* h = MenuFindHighlighted(firstChild);
  if (h == nullptr) return;
  switch (key) {
    case gui_key::kLeft: {
      // The search starts at this popup's own children, so an item at its top level has no parent
      // item and the left key does nothing there.
      MenuItem* pi = MenuParentItem(h, firstChild);
      if (pi != nullptr) {
        SendTo(h, GuiMessage::kPointerLeft);
        SendTo(pi, GuiMessage::kPointerEntered);
        // The parent item is already open, so this press only closes whatever is open below its
        // submenu.
        SendTo(pi, GuiMessage::kPenDown);
      }
      return;
    }
    case gui_key::kRight:
      if (h->IsOpen() && h->Submenu() != nullptr) MenuMoveHighlight(h, AsItem(h->Submenu()->FirstChild()));
      return;
    case gui_key::kDown: {
      MenuItem* n = MenuNextEnabled(h);
      if (n != nullptr) {
        SendTo(h, GuiMessage::kPointerLeft);
        SendTo(n, GuiMessage::kPointerEntered);
      }
      return;
    }
    case gui_key::kUp: {
      MenuItem* p = MenuPreviousEnabled(h);
      if (p != nullptr) {
        SendTo(h, GuiMessage::kPointerLeft);
        SendTo(p, GuiMessage::kPointerEntered);
      }
      return;
    }
    case gui_key::kEnter:
      // A press opens a submenu; without one the release that follows
      // chooses the item, as a tap would.
      SendTo(h, GuiMessage::kPenDown);
      if (h->HasSubmenu() == 0) SendTo(h, GuiMessage::kPenUp);
      return;
    case gui_key::kEsc:
      SendTo(h, GuiMessage::kPointerLeft);
      if (parent != nullptr) parent->Remove(this, 1);
      if (h->Owner() != nullptr) EndRouting();
      return;
    default:
      return;
  }
}

// MenuBar.

void MenuBar::InitCommon(std::uint8_t code) {
  const int h = GuiDefaultFont()->lineHeight;
  if (code == gui_type::kFlatMenuBar) {
    bounds = client = geo::Make(0, 0, 100, h + 3);
  } else {
    bounds = geo::Make(0, 0, 100, h + 4);
    client = geo::Make(0, 0, 98, h + 4);
  }
  // The bounds were assigned directly, without a resize, so the clip has to be brought in line by
  // hand.
  clip = bounds;
  typeCode = code;
  colors[0] = 0;
  status |= 0x0038;
  SetBorderKind(gui_border::kThin);
  status |= 0x6000;
}

MenuBar::MenuBar(const MenuShortItem* items, std::uint8_t code) : Widget(0, 1) {
  InitCommon(code);
  for (const MenuShortItem* r = items; r != nullptr && !EndRecord(r->id, r->flags); ++r) {
    auto* item = new (std::nothrow) MenuItem(*r);
    if (item != nullptr) Add(item, 1);
  }
  active_ = 0;
}

MenuBar::MenuBar(const MenuFullItem* items, std::uint8_t code) : Widget(0, 1) {
  InitCommon(code);
  for (const MenuFullItem* r = items; r != nullptr && !EndRecord(r->id, r->flags); ++r) {
    // Id 1 marks a title whose submenu is built at each opening; the submenus of other titles are
    // built here.
    MenuItem* item = r->id == 1 ? new (std::nothrow) OnDemandMenuItem(*r) : new (std::nothrow) MenuItem(*r, 1);
    if (item != nullptr) Add(item, 1);
  }
  active_ = 0;
}

MenuBar::~MenuBar() = default;

void MenuBar::CloseSubmenus(MenuItem* except) {
  CloseItemsExcept(firstChild, except);
}

// Sits inside the parent's frame and under its title bar. For a non-flat bar with neither style
// bit set, parent top 10, a title bar 12 high and a 9-pixel font, the top is 10 + 2 + 12 = 24 and
// the bottom 24 + 9 + 4 = 37.
void MenuBar::FitToParent() {
  if (parent == nullptr) return;
  Rect r = parent->bounds;
  const bool flat = typeCode == gui_type::kFlatMenuBar;
  if ((parent->style & 0x10) != 0) {
    r.left = static_cast<std::int16_t>(r.left + 4);
    r.top = static_cast<std::int16_t>(r.top + 4);
    r.right = static_cast<std::int16_t>(r.right - 3);
  } else if ((parent->style & 0x01) == 0) {
    const int in = flat ? 1 : 2;
    r.left = static_cast<std::int16_t>(r.left + in);
    r.top = static_cast<std::int16_t>(r.top + in);
    r.right = static_cast<std::int16_t>(r.right - 2);
  }
  for (Widget* c = parent->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() == gui_type::kTitleBar) {
      r.top = static_cast<std::int16_t>(r.top + geo::Height(c->bounds));
      break;
    }
  }
  const int h = GuiDefaultFont()->lineHeight;
  r.bottom = static_cast<std::int16_t>(r.top + h + (flat ? 3 : 4));
  SendResize(r);
}

void MenuBar::Layout() {
  int x = bounds.left + 2;
  const int y = bounds.top + 1;
  for (Widget* w = firstChild; w != nullptr; w = w->NextSibling()) {
    MenuItem* item = AsItem(w);
    if (item == nullptr) continue;
    const Rect s = item->PreferredSize(kBarKind);
    int right = x + geo::Width(s);
    // Titles that would run past the bar are cut off at its inner right edge rather than wrapped.
    if (right > client.right - 2) right = client.right - 2;
    ResizeBy(item, geo::Make(x, y, right, y + geo::Height(s)));
    x = item->bounds.right;
  }
}

MenuItem* MenuBar::FindItemByText(const char* text) { return FindItemAmong(firstChild, text); }

std::uint16_t MenuBar::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kShow:
      for (Widget* w = firstChild; w != nullptr; w = w->NextSibling()) {
        // The parent is known for certain only once the bar is shown, so the owner is handed out
        // here and reaches the submenus through SetOwner.
        if (MenuItem* item = AsItem(w)) item->SetOwner(parent);
      }
      [[fallthrough]];
    case GuiMessage::kParentResized:
      FitToParent();
      Layout();
      Widget::Message(m);
      return 0;
    case GuiMessage::kPenDown:
    case GuiMessage::kFocusLost: {
      Widget::Message(m);
      CloseSubmenus(nullptr);
      // From now on KeyboardOpen refuses to open titles until the bar is made active again.
      active_ = 0;
      if (MenuItem* lit = MenuFindHighlighted(firstChild)) SendTo(lit, GuiMessage::kPointerLeft);
      return 0;
    }
    case GuiMessage::kPenUp:
      EndRouting();
      return 0;
    case GuiMessage::kKey:
      if (PassesKeyOn(m)) return 0;
      HandleKey(m.code);
      return 0;
    default:
      Widget::Message(m);
      return 0;
  }
}

// With every menu closed (Esc, or a second tap on the title), the bar may
// still hold the keys: one it has no use for ends that and goes to the
// control that had the focus, instead of being lost.
bool MenuBar::PassesKeyOn(const GuiMessage& m) {
  switch (m.code) {
    case gui_key::kMenu:
    case gui_key::kLeft:
    case gui_key::kRight:
    case gui_key::kUp:
    case gui_key::kDown:
    case gui_key::kEnter:
    case gui_key::kEsc:
      return false;
    default:
      break;
  }
  GuiRoot* root = GuiGetRoot();
  MessageQueue* queue = GuiGetMessageQueue();
  // The key is passed on only if the bar itself has the focus and no submenu is open; otherwise
  // the menu is still in use.
  if (root == nullptr || queue == nullptr || root->Focus() != this || MenuDeepestOpenItem(this) != nullptr) {
    return false;
  }
  if (MenuItem* lit = MenuFindHighlighted(firstChild)) SendTo(lit, GuiMessage::kPointerLeft);
  active_ = 0;
  EndRouting();
  // If the focus did not move, the key would come straight back to the bar and go round without
  // end, so it is kept.
  if (root->Focus() == this) return false;
  GuiMessage again = m;
  // Without a target the key is no longer bound to the bar, and the front of the queue keeps it
  // ahead of keys typed after it.
  again.target = nullptr;
  queue->PushFront(again);
  return true;
}

void MenuBar::Draw() {
  BeginDraw();
  DrawRect(bounds, ColorSet(1, 0, ColorSet::kFilled), 0);
  const ColorSet black(1, 1, 0);
  const int L = bounds.left, T = bounds.top, R = bounds.right, B = bounds.bottom;
  if (typeCode == gui_type::kFlatMenuBar) {
    DrawLine(L, B, R, B, black);
  } else if ((BorderKind() & 0x02) != 0) {
    DrawLine(L, T, R - 1, T, black);
    DrawLine(R - 1, T, R - 1, B - 1, black);
    DrawLine(L, T, L, B - 1, black);
    DrawLine(L, B - 1, R - 1, B - 1, black);
    DrawLine(R, T + 1, R, B, black);
    DrawLine(L + 1, B, R, B, black);
  } else {
    DrawLine(L, T, R, T, black);
    DrawLine(R, T, R, B, black);
    DrawLine(L, T, L, B, black);
    DrawLine(L, B, R, B, black);
  }
  DrawChildren();
  EndDraw();
}

namespace {

bool IsTopLevelItem(const MenuBar* bar, const Widget* item) { return item != nullptr && item->Parent() == bar; }

}  // namespace

// The keys act on the deepest highlighted item, and most depend on whether it is a title on the
// bar or lies inside a popup. Without a highlighted item only the menu key and Esc do anything.
void MenuBar::HandleKey(std::uint16_t key) {
  MenuItem* h = MenuFindHighlighted(firstChild);
  const bool top = IsTopLevelItem(this, h);
  switch (key) {
    case gui_key::kMenu:
      if (h != nullptr) SendTo(h, GuiMessage::kPointerLeft);
      SendTo(AsItem(firstChild), GuiMessage::kPointerEntered);
      return;
    case gui_key::kLeft:
      if (h == nullptr) return;
      if (top) {
        MenuItem* p = MenuPreviousEnabled(h);
        if (p != nullptr) {
          // Opening the new title closes the others, the current one included; the highlight moves
          // afterwards, and does so even if an inactive bar refused to open anything.
          p->KeyboardOpen();
          MenuMoveHighlight(h, p);
        }
      } else {
        MenuItem* pi = MenuParentItem(h, firstChild);
        if (pi == nullptr) return;
        SendTo(h, GuiMessage::kPointerLeft);
        SendTo(pi, GuiMessage::kPointerEntered);
        pi->Highlight();
        // From a popup directly under a title, left goes on to the previous title and opens it.
        // From deeper levels it only closes the submenu it came from.
        MenuItem* p = IsTopLevelItem(this, pi) ? MenuPreviousEnabled(pi) : nullptr;
        if (p != nullptr) {
          p->KeyboardOpen();
          MenuMoveHighlight(pi, p);
        } else {
          pi->CloseSubmenu();
        }
      }
      return;
    case gui_key::kRight:
      if (h == nullptr) return;
      if (top) {
        MenuItem* n = MenuNextEnabled(h);
        if (n != nullptr) {
          n->KeyboardOpen();
          MenuMoveHighlight(h, n);
        }
      } else if (h->HasSubmenu() != 0) {
        if (!h->IsOpen()) h->KeyboardOpen();
        // The popup can still be null here if it could not be allocated, so it is tested again
        // after the opening.
        if (h->Submenu() != nullptr) MenuMoveHighlight(h, AsItem(h->Submenu()->FirstChild()));
      } else {
        // Climbs from the item to the title above it: from an item two popups deep under the first
        // title it reaches that title, and the next title is then opened.
        MenuItem* t = h;
        while (t != nullptr && !IsTopLevelItem(this, t)) t = MenuParentItem(t, firstChild);
        MenuItem* n = t != nullptr ? MenuNextEnabled(t) : nullptr;
        if (n != nullptr) {
          // The highlight must leave h before the next title opens, because opening closes the old
          // title, and an on-demand one deletes its popup together with h.
          MenuMoveHighlight(h, n);
          n->KeyboardOpen();
        }
      }
      return;
    case gui_key::kDown:
      if (h == nullptr) return;
      if (top) {
        if (h->HasSubmenu() != 0) {
          if (!h->IsOpen()) h->KeyboardOpen();
          if (h->Submenu() != nullptr) MenuMoveHighlight(h, AsItem(h->Submenu()->FirstChild()));
        }
      } else {
        MenuItem* n = MenuNextEnabled(h);
        if (n != nullptr) {
          // An open submenu belongs to the item being left, so it closes before the highlight
          // moves on.
          h->CloseSubmenu();
          SendTo(h, GuiMessage::kPointerLeft);
          SendTo(n, GuiMessage::kPointerEntered);
          n->Highlight();
        }
      }
      return;
    case gui_key::kUp:
      if (h == nullptr || top) return;
      {
        MenuItem* p = MenuPreviousEnabled(h);
        if (p != nullptr) {
          h->CloseSubmenu();
          SendTo(h, GuiMessage::kPointerLeft);
          SendTo(p, GuiMessage::kPointerEntered);
          p->Highlight();
        }
      }
      return;
    case gui_key::kEnter:
      if (h == nullptr) return;
      SendTo(h, GuiMessage::kPenUp);
      // The release chooses nothing on a title with a submenu; if that is open, the highlight
      // steps down to its first item instead.
      if (top && h->IsOpen()) {
        SendTo(h, GuiMessage::kPointerLeft);
        if (h->Submenu() != nullptr) SendTo(AsItem(h->Submenu()->FirstChild()), GuiMessage::kPointerEntered);
      }
      return;
    case gui_key::kEsc:
      if (h == nullptr) {
        // With nothing highlighted, Esc starts from the innermost item that is still open.
        MenuItem* d = MenuDeepestOpenItem(this);
        if (d == nullptr) return;
        SendTo(d, GuiMessage::kPointerEntered);
        d->Highlight();
        MenuItem* p = IsTopLevelItem(this, d) ? MenuPreviousEnabled(d) : nullptr;
        if (p != nullptr) {
          p->KeyboardOpen();
          MenuMoveHighlight(d, p);
        } else {
          d->CloseSubmenu();
        }
        return;
      }
      // Esc goes back one level at a time: first the item's own submenu, then the popup holding
      // the item, and from a closed title out of the menu.
      if (h->IsOpen()) {
        h->CloseSubmenu();
        return;
      }
      SendTo(h, GuiMessage::kPointerLeft);
      if (top) {
        EndRouting();
        return;
      }
      if (MenuItem* pi = MenuParentItem(h, firstChild)) {
        SendTo(h, GuiMessage::kPointerLeft);
        // For an on-demand parent this deletes the popup and h with it, so h must not be used
        // after this call.
        pi->CloseSubmenu();
        SendTo(pi, GuiMessage::kPointerEntered);
        if (GuiRoot* root = GuiGetRoot()) root->DoSetFocus(pi);
        pi->Highlight();
      }
      return;
    default:
      return;
  }
}

// Keyboard helpers.

MenuItem* MenuFindHighlighted(Widget* first) {
  Widget* w = first;
  MenuItem* found = nullptr;
  while (w != nullptr) {
    MenuItem* item = AsItem(w);
    if (item != nullptr && item->IsHighlighted()) {
      found = item;
      break;
    }
    if (item != nullptr && item->IsOpen() && item->Submenu() != nullptr) {
      // Once inside an open submenu the walk does not return to the remaining siblings; it relies
      // on at most one item being open per level.
      w = item->Submenu()->FirstChild();
      continue;
    }
    w = w->NextSibling();
  }
  if (found == nullptr) return nullptr;
  if (found->IsOpen() && found->Submenu() != nullptr) {
    // A parent and an item in its submenu can both be highlighted; the deeper one is where the
    // keys should act.
    if (MenuItem* deeper = MenuFindHighlighted(found->Submenu()->FirstChild())) return deeper;
  }
  return found;
}

// Follows the open submenus downwards and returns the last item that opened one, or null when
// every menu is closed. PassesKeyOn uses that null to tell that the bar is idle.
MenuItem* MenuDeepestOpenItem(MenuBar* bar) {
  if (bar == nullptr) return nullptr;
  MenuItem* remembered = nullptr;
  Widget* w = bar->FirstChild();
  while (w != nullptr) {
    MenuItem* item = AsItem(w);
    if (item != nullptr && item->IsOpen() && item->Submenu() != nullptr) {
      remembered = item;
      w = item->Submenu()->FirstChild();
      continue;
    }
    w = w->NextSibling();
  }
  return remembered;
}

// A popup's parent is the root, so the way up cannot be read from the widgets. Instead the open
// items are searched for the one whose submenu holds the target. A title on the bar gives null.
MenuItem* MenuParentItem(Widget* target, Widget* first) {
  for (Widget* w = first; w != nullptr; w = w->NextSibling()) {
    MenuItem* item = AsItem(w);
    if (item == nullptr || !item->IsOpen() || item->Submenu() == nullptr) continue;
    if (target != nullptr && target->Parent() == item->Submenu()) return item;
    if (MenuItem* deeper = MenuParentItem(target, item->Submenu()->FirstChild())) return deeper;
  }
  return nullptr;
}

namespace {

bool Choosable(Widget* w) {
  MenuItem* item = AsItem(w);
  return item != nullptr && item->IsSeparator() == 0 && (item->style & gui_menu::kEnabled) != 0;
}

}  // namespace

// From the last sibling the search starts over at the first; it then runs forward to the end and
// gives null if nothing there can be chosen. A lone enabled item is returned as its own neighbour.
MenuItem* MenuNextEnabled(Widget* item) {
  if (item == nullptr || item->Parent() == nullptr) return nullptr;
  Widget* w = item->NextSibling() != nullptr ? item->NextSibling() : item->Parent()->FirstChild();
  while (w != nullptr && !Choosable(w)) w = w->NextSibling();
  return AsItem(w);
}

// The mirror image: from the first sibling it starts over at the last and runs backwards.
MenuItem* MenuPreviousEnabled(Widget* item) {
  if (item == nullptr || item->Parent() == nullptr) return nullptr;
  Widget* w = item->PreviousSibling() != nullptr ? item->PreviousSibling() : item->Parent()->LastChild();
  while (w != nullptr && !Choosable(w)) w = w->PreviousSibling();
  return AsItem(w);
}

void MenuMoveHighlight(MenuItem* from, MenuItem* to) {
  // Without a destination the old highlight stays, so the keyboard does not lose its place.
  if (to == nullptr) return;
  // Leaving comes before entering, so when both are the same item it ends up highlighted.
  if (from != nullptr) SendTo(from, GuiMessage::kPointerLeft);
  SendTo(to, GuiMessage::kPointerEntered);
  to->Highlight();
}
