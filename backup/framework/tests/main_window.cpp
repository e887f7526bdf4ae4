// The main window's panes, layout states, menu owner and screen commands.
#include <gtest/gtest.h>

#include "backup/framework/tests/framework_fixture.h"
#include "backup/framework/windows/app_pane_gone.h"
#include "backup/framework/windows/main_window_commands.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/status_bar.h"

namespace fwtest {
namespace {

using namespace app_layout;

// Drives the main window through its pane layouts and checks state, rectangles, parents, message
// counts and lifetimes after each step. A test places Pane objects with SetPane or the fixture's
// Split, then calls the main window directly or sends it a GuiMessage, since both routes must end
// in the same layout states. Panes are created with new and never deleted here: counted references
// own them, and the static Pane::destroyed() counter shows when the last one goes. The closing
// tests check how menu descriptions are merged and how WorkWindowRef counts, partly without the
// fixture.
TEST_F(FrameworkTest, TheMainWindowIsFoundInterceptsAndStartsWithTheDefaultMenuBar) {
  EXPECT_EQ(AppFindMainWindow(), main);
  EXPECT_EQ(root->Intercept(), main);
  EXPECT_EQ(main->LayoutState(), kNoPane);
  ASSERT_NE(main->DefaultMenuBar(), nullptr);
  EXPECT_EQ(main->MenuBarWidget(), main->DefaultMenuBar());
  EXPECT_NE(Keyboard(), nullptr);
  EXPECT_TRUE(main->IsKeyboardLayout());  // state 0 counts as one
}

TEST_F(FrameworkTest, AFirstPaneFillsTheAreaAndASecondSplitsIt) {
  auto* a = new Pane;
  // The first argument is the pane already shown, null when there is none. The last one decides
  // whether the new pane takes the menu: 1 makes it the menu owner, 0 leaves the present owner in
  // place, as the second SetPane below shows.
  main->SetPane(nullptr, a, 1);
  EXPECT_EQ(main->LayoutState(), kSingle);
  EXPECT_EQ(a->bounds, kWholeRect);
  EXPECT_EQ(main->MenuOwner(), a);
  EXPECT_TRUE(a->IsMenuOwner());
  EXPECT_EQ(main->DefaultMenuBar(), nullptr);  // the owner's menu bar took its place
  EXPECT_EQ(main->MenuBarWidget(), a->MenuBar());
  EXPECT_EQ(a->StatusBar()->Parent(), main);
  EXPECT_EQ(a->Count(app_msg::kBecamePane), 1);
  EXPECT_EQ(root->Focus(), a);

  auto* b = new Pane;
  main->SetPane(a, b, 0);
  EXPECT_EQ(main->LayoutState(), kSplit);
  EXPECT_EQ(a->bounds, kUpperRect);
  EXPECT_EQ(b->bounds, kLowerRect);
  EXPECT_EQ(main->UpperPane(), a);
  EXPECT_EQ(main->LowerPane(), b);
  EXPECT_EQ(main->MenuOwner(), a);
  EXPECT_EQ(main->MenuOwnerPartner(), b);
  // PaneRect answers with the half opposite the pane's own: a lies in kUpperRect and gets
  // kLowerRect. Use bounds, not PaneRect, to learn where a pane is.
  EXPECT_EQ(main->PaneRect(a), kLowerRect);
  EXPECT_EQ(main->PaneRect(b), kUpperRect);
}

TEST_F(FrameworkTest, TheMenuOwnerMovesItsBarsOntoTheMainWindow) {
  Pane *a, *b;
  // The last argument of Split says whether the lower pane b owns the menu; with false it is the
  // upper pane a.
  Split(a, b, false);
  main->SetMenuOwner(b);
  EXPECT_FALSE(a->IsMenuOwner());
  EXPECT_TRUE(b->IsMenuOwner());
  EXPECT_EQ(a->MenuBar()->Parent(), nullptr);  // detached, kept
  EXPECT_EQ(a->StatusBar()->Parent(), nullptr);
  EXPECT_EQ(b->MenuBar()->Parent(), main);
  EXPECT_EQ(main->MenuBarWidget(), b->MenuBar());
  EXPECT_EQ(main->StatusBarWidget(), b->StatusBar());
  const Rect client = main->client;
  // The trip to a and back ends with b as owner again, so room lost to a bar that stayed behind
  // would show as a different client rectangle.
  main->SetMenuOwner(a);
  main->SetMenuOwner(b);
  EXPECT_EQ(main->client, client);  // bars traded, not stacked
}

// The keyboard command in each state; the worked examples of the layout.
TEST_F(FrameworkTest, ToggleKeyboardGoesThroughTheLayoutStates) {
  struct Row {
    const char* name;
    int panes;        // 1 or 2
    bool lowerOwns;   // with two panes
    int keyboardState;
    Rect ownerRect;   // the menu owner's Rect with the keyboard up
    // False in every row: the keyboard takes the lower rectangle, so a partner is detached from
    // the main window until the second toggle brings it back.
    bool partnerShown;
  };
  const Row rows[] = {
      {"single", 1, false, kKeyboardFromSingle, kUpperRect, false},
      {"split, upper owns", 2, false, kKeyboardUpperOwner, kUpperRect, false},
      {"split, lower owns", 2, true, kKeyboardLowerOwner, kUpperRect, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* a = new Pane;
    main->SetPane(nullptr, a, 1);
    Pane* b = nullptr;
    if (row.panes == 2) {
      b = new Pane;
      main->SetPane(a, b, row.lowerOwns ? 1 : 0);
    }
    const int before = main->LayoutState();
    // Taken before the toggle because the layout may move it. In the "lower owns" row this is b,
    // which goes from the lower to the upper rectangle and stays there once the keyboard is gone.
    AppWorkWindow* owner = main->MenuOwner();
    main->ToggleKeyboard();
    EXPECT_EQ(main->LayoutState(), row.keyboardState);
    EXPECT_TRUE(main->IsKeyboardLayout());
    EXPECT_EQ(owner->bounds, row.ownerRect);
    EXPECT_EQ(owner->Parent(), main);
    if (b != nullptr) {
      EXPECT_EQ(main->MenuOwnerPartner()->Parent() == main, row.partnerShown);
    }
    // The keyboard hangs on the root, not on the main window, and having no parent is what marks
    // it as hidden after the second toggle.
    EXPECT_EQ(Keyboard()->Parent(), root);
    EXPECT_EQ(Keyboard()->bounds, kLowerRect);

    main->ToggleKeyboard();
    EXPECT_EQ(main->LayoutState(), before);
    EXPECT_EQ(Keyboard()->Parent(), nullptr);
    if (b == nullptr) {
      EXPECT_EQ(a->bounds, kWholeRect);
    } else {
      // The pane that was worked on is the upper one afterwards.
      EXPECT_EQ(main->UpperPane(), owner);
      EXPECT_EQ(main->UpperPane()->bounds, kUpperRect);
      EXPECT_EQ(main->LowerPane()->bounds, kLowerRect);
      EXPECT_EQ(main->LowerPane()->Parent(), main);
    }
    // Each row begins by placing a first pane, so it needs a main window without the panes of the
    // row before.
    NewMainWindow();
  }
}

TEST_F(FrameworkTest, EnlargingTheLowerOwnerSwapsFirstAndSplittingRestores) {
  Pane *a, *b;
  Split(a, b, true);
  // The single state shows the upper pane, so the lower owner b has to change places with a first.
  // The detached a is kept as the lower pane, which is what lets SplitPanes bring it back.
  EXPECT_EQ(main->EnlargeMenuOwner(), 1);
  EXPECT_EQ(main->LayoutState(), kSingle);
  EXPECT_EQ(main->UpperPane(), b);
  EXPECT_EQ(b->bounds, kWholeRect);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(main->SplitPanes(), 1);
  EXPECT_EQ(main->LayoutState(), kSplit);
  EXPECT_EQ(b->bounds, kUpperRect);
  EXPECT_EQ(a->bounds, kLowerRect);
  EXPECT_EQ(a->Parent(), main);
}

TEST_F(FrameworkTest, LayoutOperationsWithoutTheirPanesChangeNothing) {
  // These operations answer 1 when they changed the layout and 0 when a pane they need is absent,
  // here first with no pane and then with one.
  EXPECT_EQ(main->SwapPanes(), 0);
  auto* a = new Pane;
  main->SetPane(nullptr, a, 1);
  EXPECT_EQ(main->EnlargeMenuOwner(), 0);
  EXPECT_EQ(main->SplitPanes(), 0);
  EXPECT_EQ(main->SwapPanes(), 0);
  EXPECT_EQ(main->ToggleEnlarge(), 0);
  EXPECT_EQ(main->LayoutState(), kSingle);
  EXPECT_EQ(a->bounds, kWholeRect);
  AppMainWindow::SetKeyboard(nullptr);  // without a keyboard it never shows
  main->ShowKeyboard();
  EXPECT_EQ(main->LayoutState(), kSingle);
}

TEST_F(FrameworkTest, ANewMenuOwnersStatusBarIsDrawnWithItsTopBorder) {
  ASSERT_TRUE(main->HasStatus(gui_status::kVisible));
  auto* a = new Pane;
  main->SetPane(nullptr, a, 1);
  ASSERT_NE(a->StatusBar(), nullptr);
  const Rect bar = a->StatusBar()->bounds;
  // The bar starts below the pane area, so the pixel tested next cannot have been set by the
  // pane's own drawing.
  ASSERT_GT(bar.top, kWholeRect.bottom);
  // Nothing but the pane's opening draws: the border above the bar must be there.
  EXPECT_EQ(GuiGetCalcScreen()->At(bar.left + 3, bar.top), 1);
}

TEST_F(FrameworkTest, TheMenuOwnerIsFramedOnlyWhenSplit) {
  Pane *a, *b;
  Split(a, b, false);
  GuiGetScreen()->Invalidate(&main->bounds);
  main->Draw();
  CalcScreen* screen = GuiGetCalcScreen();
  // One pixel outside the upper rectangle, below its bottom edge.
  EXPECT_EQ(screen->At(80, kUpperRect.bottom + 1), 1);
  main->EnlargeMenuOwner();
  // The frame drawn for the split state is still on the screen; the bounds are marked again so
  // that the redraw covers the old frame pixel.
  GuiGetScreen()->Invalidate(&main->bounds);
  main->Draw();
  EXPECT_EQ(screen->At(80, kUpperRect.bottom + 1), 0);
}

TEST_F(FrameworkTest, ReplacingAndClosingHandsThePaneToTheOwner) {
  auto* home = new Pane;
  main->SetPane(nullptr, home, 1);
  // A pane built with an owner holds a reference to it. After the replacement that is the one
  // reference left on home, hence its use count of 1.
  auto* child = new Pane(home);
  EXPECT_EQ(main->ReplaceWindow(home, child, 1), 1);
  EXPECT_EQ(main->UpperPane(), child);
  EXPECT_EQ(main->MenuOwner(), child);
  EXPECT_EQ(Pane::destroyed(), 0);  // the child's owner reference keeps it
  EXPECT_EQ(home->UseCount(), 1);
  EXPECT_EQ(main->ReplaceWindow(child, child, 1), 0);

  // Closing a pane that has an owner puts the owner back in its place. The main window must hold
  // home before child is deleted, because child's reference was all that kept home alive; the
  // count of 1 shows that home survived.
  EXPECT_EQ(main->CloseWindow(child), 1);
  EXPECT_EQ(main->UpperPane(), home);
  EXPECT_EQ(main->MenuOwner(), home);
  EXPECT_EQ(Pane::destroyed(), 1);
  EXPECT_EQ(home->bounds, kWholeRect);
  EXPECT_EQ(home->MenuBar()->Parent(), main);  // bars built again for the pane
}

TEST_F(FrameworkTest, CloseAsksTheMenuOwnerThrough3881) {
  Pane *a, *b;
  Split(a, b, true);
  // A nonzero answer to kMayClose stops the close, and 0 lets it go on. The question goes to the
  // menu owner, here the lower pane b.
  b->closeAnswer = 1;  // the window refuses
  GuiMessage close(app_msg::kClose, main);
  EXPECT_EQ(main->Message(close), 0);
  EXPECT_EQ(b->Count(app_msg::kMayClose), 1);
  EXPECT_EQ(main->LowerPane(), b);
  EXPECT_EQ(Pane::destroyed(), 0);

  b->closeAnswer = 0;
  GuiMessage clicked(GuiMessage::SignalType(app_msg::kClose, gui_signal::kClicked), main);
  EXPECT_EQ(clicked.type, 61656);
  EXPECT_EQ(main->Message(clicked), 0);
  EXPECT_EQ(Pane::destroyed(), 1);
  EXPECT_EQ(main->LowerPane(), nullptr);
  EXPECT_EQ(main->LayoutState(), kSingle);
  EXPECT_EQ(main->MenuOwner(), a);
  EXPECT_EQ(a->bounds, kWholeRect);

  // The last pane has nothing to give its place to: it stays.
  GuiMessage last(app_msg::kClose, main);
  EXPECT_EQ(main->Message(last), 0);
  // The last pane is still asked, and a count of 1 also shows that the two earlier closes asked b
  // and not a.
  EXPECT_EQ(a->Count(app_msg::kMayClose), 1);
  EXPECT_EQ(main->UpperPane(), a);
  EXPECT_EQ(Pane::destroyed(), 1);
}

// A pane's window belongs to its references: a dialog button's click or a
// close request that reaches it (a stray Cancel after its dialog has gone)
// answers as for any window but must not delete it under the main window,
// whose references would then point at freed memory.
TEST_F(FrameworkTest, ClosingSignalsLeaveAPanesWindowToItsReferences) {
  Pane *a, *b;
  Split(a, b, false);
  const std::uint16_t closing[] = {gui_id::kClose, gui_id::kOk, gui_id::kCancel, 1008, gui_id::kDefault, 1025};
  for (std::uint16_t id : closing) {
    GuiMessage clicked(GuiMessage::SignalType(id, gui_signal::kClicked), b);
    // The type holds the id combined with the signal, so the plain id is set separately in code.
    clicked.code = id;
    EXPECT_EQ(b->Message(clicked), id) << "a modal loop over the window still ends with the id";
    // A deletion may be waiting in the queue, so the queue is emptied before the counter is read;
    // otherwise a wrongly posted deletion would go unseen.
    queue->DispatchPending();
    EXPECT_EQ(Pane::destroyed(), 0) << id;
  }
  GuiMessage close(GuiMessage::kClose, b);
  b->Message(close);
  queue->DispatchPending();
  EXPECT_EQ(Pane::destroyed(), 0);
  EXPECT_EQ(main->LowerPane(), b);
  EXPECT_EQ(main->CloseWindow(b), 1);
  EXPECT_EQ(Pane::destroyed(), 1) << "its last reference deletes it";

  // A window that no reference holds still closes itself.
  auto* loose = new Pane;
  root->Add(loose, 0);
  GuiMessage cancel(GuiMessage::SignalType(gui_id::kCancel, gui_signal::kClicked), loose);
  cancel.code = gui_id::kCancel;
  loose->Message(cancel);
  queue->DispatchPending();
  EXPECT_EQ(Pane::destroyed(), 2);
}

// A quit taken in a modal loop that a pane's handler runs closes the pane
// under the handler: the window leaves the tree and reads as gone, and is
// deleted only once the main loop is back between messages.
TEST_F(FrameworkTest, APaneClosedDuringAModalLoopLivesUntilItsHandlerReturns) {
  Pane *a, *b;
  Split(a, b, false);
  // A child of the pane, because code that runs inside a pane usually holds one of its inner
  // windows. AppPaneGone has to find the answer from there, and turns true once b has left the
  // tree.
  auto* inside = new Window(b->client, 0);
  b->Add(inside, 0);
  EXPECT_FALSE(AppPaneGone(inside));
  queue->EnterModal();
  EXPECT_EQ(main->CloseWindow(b), 1);
  EXPECT_EQ(Pane::destroyed(), 0) << "deleted under its running handler";
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_TRUE(AppPaneGone(inside));
  EXPECT_FALSE(AppPaneGone(a));
  queue->LeaveModal();
  EXPECT_EQ(Pane::destroyed(), 0) << "the handler has not returned yet";
  // The exit message is posted before the loop starts so that RunMainLoop returns. Leaving the
  // modal loop alone does not delete the pane; that waits for the main loop.
  queue->Post(GuiMessage(GuiMessage::kExit, root));
  root->RunMainLoop();
  EXPECT_EQ(Pane::destroyed(), 1);
}

TEST_F(FrameworkTest, ClosingTheUpperOfTwoPanesLeavesTheOtherOverTheWholeArea) {
  Pane *a, *b;
  Split(a, b, false);
  EXPECT_EQ(main->CloseWindow(a), 1);
  EXPECT_EQ(main->LayoutState(), kSingle);
  EXPECT_EQ(main->UpperPane(), b);
  EXPECT_EQ(main->LowerPane(), nullptr);
  EXPECT_EQ(main->MenuOwner(), b);
  EXPECT_EQ(b->bounds, kWholeRect);
  EXPECT_EQ(Pane::destroyed(), 1);
  EXPECT_EQ(Pane::toldBeforeDestroyed(), 1);  // deleted only after it was told
}

TEST_F(FrameworkTest, ADependentPartnerIsClosedFirst) {
  Pane *a, *b;
  Split(a, b, false);
  b->SetDependent(true);
  // Closes the partner b because it is marked dependent; a itself stays open, so one pane is
  // destroyed.
  EXPECT_EQ(main->ClosePartnerFirst(a), 1);
  EXPECT_EQ(main->LowerPane(), nullptr);
  EXPECT_EQ(Pane::destroyed(), 1);
}

TEST_F(FrameworkTest, ShowOrReuseKeepsTheShownWindowOfTheSameType) {
  auto* a = new Pane(nullptr, 191);
  main->SetPane(nullptr, a, 1);
  auto* again = new Pane(nullptr, 191);
  // ShowOrReuse takes charge of the window it is given: with type 191 already shown it deletes the
  // new one and returns a. Callers must go on with the returned pointer, as the one passed in may
  // be gone.
  EXPECT_EQ(main->ShowOrReuse(a, again, 1), a);
  EXPECT_EQ(Pane::destroyed(), 1);
  EXPECT_EQ(main->LowerPane(), nullptr);
  auto* other = new Pane(nullptr, 192);
  EXPECT_EQ(main->ShowOrReuse(a, other, 0), other);
  EXPECT_EQ(main->LowerPane(), other);
  EXPECT_TRUE(main->PaneHasType(192));
  EXPECT_EQ(main->FindPaneByType(191), a);
}

TEST_F(FrameworkTest, TheKeyboardCommandTellsEveryTopLevelWindowTheLayout) {
  auto* watcher = new kittest::WindowRecorder(R(0, 0, 10, 10), 0);
  root->Add(watcher, 0);
  auto* a = new Pane;
  main->SetPane(nullptr, a, 1);
  struct Row {
    std::uint16_t type;
    int state;
    std::uint16_t code;
    Rect rect;
  };
  // The rows run in order on one main window, each toggling the state the last one left. The
  // command 46 and its click signal 872 must act alike, so both are tried in both directions. The
  // rectangle is the one left to the panes.
  const Row rows[] = {{46, kKeyboardFromSingle, 1, kUpperRect},
                      {872, kSingle, 0, kWholeRect},
                      {872, kKeyboardFromSingle, 1, kUpperRect},
                      {46, kSingle, 0, kWholeRect}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    watcher->log.clear();
    GuiMessage m(row.type, main);
    EXPECT_EQ(main->Message(m), 0);
    EXPECT_EQ(main->LayoutState(), row.state);
    ASSERT_EQ(watcher->Count(app_msg::kKeyboardLayout), 1);
    for (const GuiMessage& seen : watcher->log) {
      if (seen.type != app_msg::kKeyboardLayout) continue;
      EXPECT_EQ(seen.code, row.code);
      Rect r;
      // The payload is raw bytes, so the rectangle is copied out instead of being read through a
      // cast pointer.
      std::memcpy(&r, seen.payload, sizeof r);
      EXPECT_EQ(r, row.rect);
    }
  }
}

TEST_F(FrameworkTest, TheKeyboardLayoutMessageCarriesCodeOneWithNoPane) {
  auto* watcher = new kittest::WindowRecorder(R(0, 0, 10, 10), 0);
  root->Add(watcher, 0);
  GuiMessage m(46, main);
  main->Message(m);
  EXPECT_EQ(main->LayoutState(), kNoPane);
  ASSERT_EQ(watcher->Count(app_msg::kKeyboardLayout), 1);
  for (const GuiMessage& seen : watcher->log) {
    if (seen.type == app_msg::kKeyboardLayout) {
      // With no pane the state stays kNoPane, which IsKeyboardLayout counts as a keyboard layout,
      // so the code is 1 although no pane has moved.
      EXPECT_EQ(seen.code, 1);
    }
  }
}

TEST_F(FrameworkTest, ScreenCommandsOutsideTheirStatesDoNothing) {
  auto* a = new Pane;
  main->SetPane(nullptr, a, 1);
  for (std::uint16_t type : {43, 824, 3842, 61608, 3843, 61624}) {
    SCOPED_TRACE(type);
    GuiMessage m(type, main);
    EXPECT_EQ(main->Message(m), 0);
    EXPECT_EQ(main->LayoutState(), kSingle);
    EXPECT_EQ(a->bounds, kWholeRect);
  }
  GuiMessage exit(GuiMessage::SignalType(20, gui_signal::kClicked), main);
  // 20 * 16 + 136 = 456, and the same sum turns command 46 into 872.
  EXPECT_EQ(exit.type, 456);
  EXPECT_EQ(main->Message(exit), 20);
}

TEST_F(FrameworkTest, RawScreenCommandsEndTemporaryRoutingAndTheirSignalsDoNot) {
  auto* a = new Pane;
  main->SetPane(nullptr, a, 1);
  auto* other = new kittest::WindowRecorder(R(0, 0, 20, 20), 0);
  other->status |= gui_status::kNonActivating;
  root->Add(other, 0);
  EXPECT_EQ(AppCommandCode(3842), 3842);
  // The click signal 872 is mapped to its command, but 61608 comes back unchanged. That keeps it
  // distinct from the raw 3842, and the two treat temporary routing differently below.
  EXPECT_EQ(AppCommandCode(61608), 61608);
  EXPECT_EQ(AppCommandCode(872), 46);
  root->RouteTemporarily(other);
  GuiMessage clicked(61608, main);
  main->Message(clicked);
  // The call reports whether routing was on and also ends it, so routing has to be started again
  // for the raw command.
  EXPECT_EQ(root->EndTemporaryRouting(), 1);  // still on after the signal
  root->RouteTemporarily(other);
  GuiMessage raw(3842, main);
  main->Message(raw);
  EXPECT_EQ(root->EndTemporaryRouting(), 0);  // ended by the raw command
}

TEST_F(FrameworkTest, OtherMessagesGoToTheMenuOwnerOnceAndNeverCircle) {
  auto* a = new Pane;
  main->SetPane(nullptr, a, 1);
  // The pane sends message 3000 back to the main window. If that were forwarded to the menu owner
  // again, the two would call each other without end.
  a->passBack = 3000;
  GuiMessage m(3000, main);
  main->Message(m);
  EXPECT_EQ(a->Count(3000), 1);  // handed back to the main window's frame handler
  GuiMessage state(app_msg::kStateChanged, nullptr);
  main->Message(state);
  EXPECT_EQ(a->Count(app_msg::kStateChanged), 1);  // the broadcast
}

// Menu bars of work windows: the own part, then the main menu part.
TEST(MenuDescription, MergesTheOwnPartWithTheMainPartAndAnEndItem) {
  static const MenuFullItem own[] = {{"File", -1, 5, 0, nullptr}, {"Edit", -1, 6, 0, nullptr}, {"", -1, 0, 0, nullptr}};
  MenuDescription merged(nullptr, nullptr, own, AppMainMenuPart());
  // Two own items and one from the main part make 3. A message of -1 does not by itself end a
  // list, since File and Edit carry it and are counted.
  ASSERT_EQ(MenuCountFull(merged.Items()), 3);
  EXPECT_EQ(merged.Items()[0].id, 5);
  EXPECT_EQ(merged.Items()[1].id, 6);
  EXPECT_EQ(merged.Items()[2].id, 1900);
  EXPECT_EQ(merged.Items()[3].message, -1);
  MenuDescription none(nullptr, nullptr, nullptr, AppMainMenuPart());
  EXPECT_EQ(MenuCountFull(none.Items()), 1);
}

TEST(MenuDescription, ShortItemsAreConvertedWithTheirSubmenus) {
  static const MenuShortItem sub[] = {{"a", 11, 0x200, nullptr}, {"b", 12, 0, nullptr}, {"c", 13, 0, nullptr}, {nullptr, 0, 0, nullptr}};
  static const MenuShortItem own[] = {{"Top", 10, 0x8000, sub}, {nullptr, 0, 0, nullptr}};
  MenuDescription merged(own, nullptr, nullptr, nullptr);
  ASSERT_EQ(MenuCountFull(merged.Items()), 1);
  // The submenu is converted too, from the short form ended by a null text to the full form, so it
  // needs an end item of its own: three items and the end at index 3.
  const MenuFullItem* converted = merged.Items()[0].submenu;
  ASSERT_NE(converted, nullptr);
  ASSERT_EQ(MenuCountFull(converted), 3);
  EXPECT_EQ(converted[0].message, -1);
  EXPECT_EQ(converted[0].id, 11);
  EXPECT_EQ(converted[0].flags, 0x200);
  EXPECT_EQ(converted[3].message, -1);  // the end item
}

TEST_F(FrameworkTest, AWorkWindowsMenuBarHasItsItemsThenTheMainMenu) {
  static const MenuFullItem own[] = {{"F", -1, 5, gui_menu::kEnabled, nullptr},
                                     {"G", -1, 6, gui_menu::kEnabled, nullptr},
                                     {"", -1, 0, 0, nullptr}};
  auto* a = new Pane;
  // Set before the pane is placed, because its menu bar is built from these items.
  a->menu = own;
  main->SetPane(nullptr, a, 1);
  int items = 0;
  for (Widget* c = a->MenuBar()->FirstChild(); c != nullptr; c = c->NextSibling()) ++items;
  EXPECT_EQ(items, 3);
  EXPECT_EQ(a->SetMenuItemChecked(3845, 1), 1);  // inside the main menu's submenu
  EXPECT_EQ(a->SetMenuItemChecked(1900, 1), 0);  // opens a submenu: searched inside, not matched
  EXPECT_EQ(a->SetMenuItemChecked(4000, 1), 0);
}

TEST(WorkWindowRef, CountsAndTheLastReleaseDeletes) {
  // There is no fixture here to reset the static counter, so the test does it before counting.
  Pane::destroyed() = 0;
  auto* w = new Pane;
  WorkWindowRef first(w);
  EXPECT_EQ(w->UseCount(), 1);
  // Assigning a reference to itself must not let go of the window first: the count would fall from
  // 1 to 0 and delete it.
  first.Assign(first);
  EXPECT_EQ(w->UseCount(), 1);
  {
    WorkWindowRef second(first);
    EXPECT_EQ(w->UseCount(), 2);
    EXPECT_TRUE(second.Equals(first));
  }
  EXPECT_EQ(w->UseCount(), 1);
  first.Release();
  EXPECT_EQ(Pane::destroyed(), 1);
  EXPECT_EQ(first.Get(), nullptr);  // a second release cannot reach the deleted window
  first.Release();
  EXPECT_EQ(Pane::destroyed(), 1);
}

}  // namespace
}  // namespace fwtest
