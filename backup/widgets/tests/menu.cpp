// Menus: building from descriptions, geometry, the height cap of popups,
// opening submenus against the screen edges, activation and the keys.
#include "backup/widgets/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::R;
using kittest::WindowRecorder;

// Builds menus from record lists, lays them out, drives them by pointer and keys, and reads the
// results from the widgets and the message queue. This helper walks the sibling chain of a menu
// and casts what it finds, so its argument may have nothing but MenuItem children. MenuOnScreen
// adds a bar with a File submenu to a running root. Its tests act on items directly or through
// Send, then call Drain, which takes the posted signals off the queue before they are dispatched.
std::vector<std::string> Captions(Widget* menu) {
  std::vector<std::string> out;
  for (Widget* w = menu->FirstChild(); w != nullptr; w = w->NextSibling()) {
    out.push_back(static_cast<MenuItem*>(w)->Text() != nullptr ? static_cast<MenuItem*>(w)->Text() : "");
  }
  return out;
}

// A record holds caption, id, flags and submenu, and a null caption ends the list. The menus are
// given no count, so that last record must stay.
const MenuShortItem kAbc[] = {{"A", 11, 0x8000, nullptr},
                              {"B", 12, 0x8000, nullptr},
                              {"C", 13, 0x8000, nullptr},
                              {nullptr, 0, 0, nullptr}};

TEST_F(KitTest, MenusShowTheirRecordsInReverseOrder) {
  MenuBar bar(kAbc, gui_type::kMenuBar);
  // The last record becomes the first child, so a bar's list is written from right to left and a
  // popup's from bottom to top.
  EXPECT_EQ(Captions(&bar), (std::vector<std::string>{"C", "B", "A"}));
  PopupMenu popup(kAbc, 0);
  EXPECT_EQ(Captions(&popup), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_FALSE(popup.HasStatus(gui_status::kSelectable));
  EXPECT_TRUE(popup.HasStatus(gui_status::kTopLevel | gui_status::kNonActivating));
}

TEST_F(KitTest, ASeparatorIsTwoPixelsHighAndTakesNoPointerInput) {
  const MenuShortItem items[] = {{"", 0, 0x0100, nullptr}, {nullptr, 0, 0, nullptr}};
  PopupMenu popup(items, 0);
  auto* sep = static_cast<MenuItem*>(popup.FirstChild());
  ASSERT_NE(sep, nullptr);
  EXPECT_EQ(geo::Height(sep->PreferredSize(3)), 2);
  EXPECT_FALSE(sep->HasStatus(gui_status::kPointerInput));
  EXPECT_EQ(sep->IsSeparator(), 1);
}

TEST_F(KitTest, AFullItemPopupTakesAtMostTwentyThreeItemsBelowTheCapOf216) {
  std::vector<std::string> names;
  std::vector<MenuFullItem> items;
  for (int i = 0; i < 30; ++i) names.push_back("item" + std::to_string(i));
  // The records point into the strings of names, so names is filled completely first. Growing it
  // in this loop could move the strings and leave earlier records dangling.
  for (int i = 0; i < 30; ++i) {
    items.push_back({names[static_cast<std::size_t>(i)].c_str(), -1, static_cast<std::uint16_t>(100 + i), 0x8000, nullptr});
  }
  items.push_back({nullptr, -1, 0, 0, nullptr});
  PopupMenu popup(items.data(), 0, 0);
  const auto shown = Captions(&popup);
  ASSERT_EQ(shown.size(), 23u);
  EXPECT_EQ(shown.front(), "item22");  // the records nearest the end were dropped
  EXPECT_EQ(shown.back(), "item0");
  for (Widget* w = popup.FirstChild(); w != nullptr; w = w->NextSibling()) {
    EXPECT_EQ(geo::Height(static_cast<MenuItem*>(w)->PreferredSize(3)), 9);
  }
  // Items take 9 rows each and the frame 3, so 23 items need 210 and stay below 216, while a 24th
  // would make 219. Records 0 to 22 are therefore kept.
  EXPECT_EQ(3 + 23 * 9, 210);
  EXPECT_GE(3 + 24 * 9, gui_menu::kPopupHeightCap);
}

TEST_F(KitTest, PreferredSizesOfBarAndPopupItems) {
  // "Close" is 28 wide in the default font, "Maximize" wider.
  const MenuShortItem items[] = {{"Close", 1, 0x8000, nullptr}, {nullptr, 0, 0, nullptr}};
  PopupMenu popup(items, 0);
  auto* item = static_cast<MenuItem*>(popup.FirstChild());
  // The argument selects the layout: 3 gives the popup width, 28 + 4 + 14 = 46, and 9 the bar
  // width without the 14, so 32. Rectangles include both edges, so a bottom of 8 means 9 rows.
  EXPECT_TRUE(geo::Equal(item->PreferredSize(3), R(0, 0, 28 + 4 + 14, 8)));
  EXPECT_TRUE(geo::Equal(item->PreferredSize(9), R(0, 0, 28 + 4, 8)));
  const Rect pref = popup.PreferredRect();
  EXPECT_EQ(pref.right, 28 + 4 + 14 + 1 + 1);
  EXPECT_EQ(pref.bottom, 9 + 3);
}

TEST_F(KitTest, ABarOnAWindowLaysOutItsItemsSharingAColumn) {
  auto* window = new Window(R(0, 0, 159, 100), 0);
  auto* bar = new MenuBar(kAbc, gui_type::kMenuBar);
  window->Add(bar, 0);
  root->Add(window, 1);
  // The bar's place is worked out from the window: 2 pixels in from the left, top and right, and
  // down to 2 + 9 + 4 = 15.
  EXPECT_TRUE(geo::Equal(bar->bounds, R(2, 2, 157, 2 + 9 + 4)));
  auto* c = static_cast<MenuItem*>(bar->FirstChild());
  auto* b = static_cast<MenuItem*>(c->NextSibling());
  const int w = geo::Width(c->PreferredSize(9));
  EXPECT_TRUE(geo::Equal(c->bounds, R(4, 3, 4 + w, 3 + 9)));
  EXPECT_EQ(b->bounds.left, c->bounds.right);
  EXPECT_EQ(c->Owner(), window);  // the bar's parent owns the items
}

// Gives the tests a recording window that fills the screen, with a bar on it. The pointers name
// widgets that belong to the tree under root, so a test must not delete them.
class MenuOnScreen : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    window = new WindowRecorder(R(0, 0, 159, 239), 0);
    bar = new MenuBar(kFile, gui_type::kMenuBar);
    window->Add(bar, 0);
    root->Add(window, 1);
    file = static_cast<MenuItem*>(bar->FindItemByText("File"));
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use file
    // without checking it.
    ASSERT_NE(file, nullptr);
  }
  static const MenuShortItem kSub[];
  static const MenuShortItem kFile[];
  WindowRecorder* window = nullptr;
  MenuBar* bar = nullptr;
  MenuItem* file = nullptr;
};

// Read from the end, this gives Open, Gone, a separator, One, Two, a separator and Check from top
// to bottom. One and Two share 0x8800 and act as radio items, Check has 0x8200 and toggles, and
// Gone lacks 0x8000 and is disabled.
const MenuShortItem MenuOnScreen::kSub[] = {{"Check", 21, 0x8200, nullptr},
                                            {"", 0, 0x0100, nullptr},
                                            {"Two", 23, 0x8800, nullptr},
                                            {"One", 22, 0x8800 | 0x1000, nullptr},
                                            {"", 0, 0x0100, nullptr},
                                            {"Gone", 25, 0x0000, nullptr},
                                            {"Open", 24, 0x8000, nullptr},
                                            {nullptr, 0, 0, nullptr}};
// File stands last so that it becomes the first item of the bar, the one the menu key lights.
const MenuShortItem MenuOnScreen::kFile[] = {{"Edit", 31, 0x8000, nullptr},
                                             {"File", 30, 0x8000, MenuOnScreen::kSub},
                                             {nullptr, 0, 0, nullptr}};

TEST_F(MenuOnScreen, APressOpensTheSubmenuBelowAndAReleaseChoosesAnItem) {
  Send(At(GuiMessage::kPenDown, file->bounds.left + 2, file->bounds.top + 2));
  ASSERT_TRUE(file->IsOpen());
  PopupMenu* sub = file->Submenu();
  // The popup hangs under the root, not under the bar, and is placed against File: same left edge,
  // 2 pixels below its bottom.
  EXPECT_EQ(sub->Parent(), root);
  EXPECT_EQ(sub->bounds.left, file->bounds.left);
  EXPECT_EQ(sub->bounds.top, file->bounds.bottom + 2);
  EXPECT_TRUE(bar->IsActive() != 0);
  Send(At(GuiMessage::kPenUp, file->bounds.left + 2, file->bounds.top + 2));
  auto* open = static_cast<MenuItem*>(sub->FindItemByText("Open"));
  Send(At(GuiMessage::kPenDown, open->bounds.left + 12, open->bounds.top + 3));
  Send(At(GuiMessage::kPenUp, open->bounds.left + 12, open->bounds.top + 3));
  auto queued = Drain();
  ASSERT_FALSE(queued.empty());
  // Open's click is the first message queued, so neither opening File nor the release over it
  // posted anything before.
  EXPECT_EQ(queued[0].type, GuiMessage::SignalType(24, gui_signal::kClicked));
  EXPECT_EQ(queued[0].target, window);
  EXPECT_EQ(queued[0].source, open);
}

TEST_F(MenuOnScreen, RadioAndCheckItemsSignalThroughTheirOwner) {
  // The submenu is used without being opened: with MenuShortItem records it exists from the start,
  // unlike that of the on-demand items below. The owner is set by hand because signals are
  // addressed to it.
  file->SetOwner(window);
  PopupMenu* sub = file->Submenu();
  auto* one = static_cast<MenuItem*>(sub->FindItemByText("One"));
  auto* two = static_cast<MenuItem*>(sub->FindItemByText("Two"));
  auto* check = static_cast<MenuItem*>(sub->FindItemByText("Check"));
  // The release acts on an item that is highlighted. It is handed straight to the item, so the
  // point (0, 0) plays no part in finding it.
  two->Highlight();
  GuiMessage release = At(GuiMessage::kPenUp, 0, 0);
  two->Message(release);
  EXPECT_EQ(two->IsSelected(), 1);
  EXPECT_EQ(one->IsSelected(), 0);
  auto queued = Drain();
  ASSERT_EQ(queued.size(), 1u);  // deselection sends nothing without 0x1000 in the mask
  EXPECT_EQ(queued[0].type, GuiMessage::SignalType(23, gui_signal::kSelected));
  check->Activate();
  EXPECT_EQ(check->IsChecked(), 1);
  check->Activate();
  EXPECT_EQ(check->IsChecked(), 0);
  queued = Drain();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].type, GuiMessage::SignalType(21, gui_signal::kOn));
  EXPECT_EQ(queued[1].type, GuiMessage::SignalType(21, gui_signal::kOff));
  auto* gone = static_cast<MenuItem*>(sub->FindItemByText("Gone"));
  gone->Activate();  // disabled: nothing posted
  EXPECT_TRUE(Drain().empty());
}

TEST_F(MenuOnScreen, KeysWalkTheBarAndEnterInTheSubmenuChooses) {
  GuiMessage key = GuiMessage::Key(gui_key::kMenu, 0);
  bar->Message(key);
  MenuItem* lit = MenuFindHighlighted(bar->FirstChild());
  ASSERT_EQ(lit, file);  // the menu key highlights the first item
  bar->SetActive(1);
  key.code = gui_key::kDown;
  bar->Message(key);
  ASSERT_TRUE(file->IsOpen());
  // The search starts at the bar but goes on into the open submenu, so the result is now Open and
  // no longer File.
  lit = MenuFindHighlighted(bar->FirstChild());
  ASSERT_NE(lit, nullptr);
  EXPECT_STREQ(lit->Text(), "Open");
  key.code = gui_key::kDown;
  bar->Message(key);  // past the disabled "Gone" and the separator
  lit = MenuFindHighlighted(bar->FirstChild());
  ASSERT_NE(lit, nullptr);
  EXPECT_STREQ(lit->Text(), "One");
  key.code = gui_key::kUp;
  bar->Message(key);
  EXPECT_STREQ(MenuFindHighlighted(bar->FirstChild())->Text(), "Open");
  key.code = gui_key::kEnter;
  bar->Message(key);
  auto queued = Drain();
  ASSERT_FALSE(queued.empty());
  EXPECT_EQ(queued[0].type, GuiMessage::SignalType(24, gui_signal::kClicked));
}

TEST_F(MenuOnScreen, EnterInAPopupsOwnKeysChoosesTheItem) {
  file->SetOwner(window);
  PopupMenu* sub = file->Submenu();
  auto* open = static_cast<MenuItem*>(sub->FindItemByText("Open"));
  // Keys go to the popup itself here, not through the bar, so the highlight is set by hand as the
  // starting point. Down again passes over Gone and the separator.
  open->Highlight();
  GuiMessage key = GuiMessage::Key(gui_key::kDown, 0);
  sub->Message(key);
  EXPECT_STREQ(MenuFindHighlighted(sub->FirstChild())->Text(), "One");
  key.code = gui_key::kEnter;
  sub->Message(key);
  EXPECT_EQ(static_cast<MenuItem*>(sub->FindItemByText("One"))->IsSelected(), 1);
  auto queued = Drain();
  ASSERT_FALSE(queued.empty());
  EXPECT_EQ(queued.back().type, GuiMessage::SignalType(22, gui_signal::kSelected));
}

TEST_F(KitTest, SubmenusStayOnTheScreen) {
  auto* window = new Window(R(0, 0, 159, 239), 0);
  root->Add(window, 1);
  const MenuShortItem sub[] = {{"A fairly long caption", 1, 0x8000, nullptr},
                               {"Another", 2, 0x8000, nullptr},
                               {nullptr, 0, 0, nullptr}};
  const MenuShortItem items[] = {{"X", 5, 0x8000, sub}, {nullptr, 0, 0, nullptr}};
  // A bar item near the bottom: the submenu opens above it.
  auto* low = new MenuBar(items, gui_type::kFlatMenuBar);
  window->Add(low, 1);
  auto* x = static_cast<MenuItem*>(low->FirstChild());
  // Replaces the place the bar gave the item. Below it the popup would start at 234 + 2 = 236 and
  // have 4 rows left up to 239, so it opens upwards and ends at 223.
  x->Resize(R(100, 225, 130, 234));
  x->OpenSubmenu(1);
  PopupMenu* popup = x->Submenu();
  const int h = geo::Height(popup->PreferredRect());
  EXPECT_EQ(popup->bounds.bottom, 225 - 2);
  EXPECT_EQ(geo::Height(popup->bounds), h);
  EXPECT_LE(popup->bounds.right, 159);  // moved left to the screen's edge
  x->CloseSubmenu();
  // A popup item at the right edge: the submenu goes to its left; a bottom
  // beyond the screen is lifted to 11 pixels above it.
  x->Resize(R(120, 230, 159, 238));
  // With 0 the popup opens beside the item, with 1 below or above it. The pointer from the first
  // opening still holds, because closing a submenu of this kind does not destroy it.
  x->OpenSubmenu(0);
  EXPECT_EQ(popup->bounds.bottom, 239 - 11);
  EXPECT_EQ(popup->bounds.right, 159 - 3);  // too wide for the left side as well
  x->CloseSubmenu();
}

TEST_F(KitTest, OnDemandItemsBuildTheirSubmenuOnlyWhileOpen) {
  // An on-demand item reads these records at each opening, so they must live as long as the item;
  // hence static.
  static const MenuFullItem sub[] = {{"Inner", -1, 7, 0x8000, nullptr}, {nullptr, -1, 0, 0, nullptr}};
  static const MenuFullItem items[] = {{"Lazy", -1, 1, 0x8000, sub}, {nullptr, -1, 0, 0, nullptr}};
  auto* window = new Window(R(0, 0, 159, 239), 0);
  auto* bar = new MenuBar(items, gui_type::kMenuBar);
  window->Add(bar, 0);
  root->Add(window, 1);
  auto* lazy = static_cast<MenuItem*>(bar->FirstChild());
  EXPECT_EQ(lazy->TypeCode(), gui_type::kOnDemandMenuItem);
  EXPECT_EQ(lazy->Submenu(), nullptr);
  // Answers 1 although no popup exists yet, so test this and not the pointer to learn whether an
  // item has a submenu.
  EXPECT_EQ(lazy->HasSubmenu(), 1);
  GuiMessage press = At(GuiMessage::kPenDown, lazy->bounds.left + 1, lazy->bounds.top + 1);
  lazy->Message(press);
  ASSERT_NE(lazy->Submenu(), nullptr);
  EXPECT_TRUE(lazy->IsOpen());
  EXPECT_EQ(lazy->FindById(7, 1), nullptr);  // never searched through
  lazy->CloseSubmenu();
  // Closing drops the popup, so a pointer from Submenu() must not be kept across it. The next
  // press builds another.
  EXPECT_EQ(lazy->Submenu(), nullptr);
  lazy->Message(press);
  EXPECT_NE(lazy->Submenu(), nullptr);
}

TEST_F(KitTest, AFullItemCaptionFallsBackToItsTextWithoutAMessage) {
  // No message exists under 999999, so the record's own text is shown.
  static const MenuFullItem items[] = {{"Fallback", 999999, 3, 0x8000, nullptr}, {nullptr, -1, 0, 0, nullptr}};
  PopupMenu popup(items, 0, 0);
  EXPECT_STREQ(static_cast<MenuItem*>(popup.FirstChild())->Text(), "Fallback");
}

}  // namespace
