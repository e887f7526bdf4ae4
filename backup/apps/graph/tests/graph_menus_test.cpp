// The graph window's menus: the enabling rules by drawn items, automatic
// view and log axes, the tables in screen order, the copies that keep
// their enabled bits for submenus built later, and the icon bar's pages.
#include "backup/apps/graph/window/graph_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backup/apps/graph/conics/conics_graph_window.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/widgets/draw/screen.h"

namespace {

constexpr std::uint32_t kY = 0x100, kX = 0x200, kPolar = 0x400, kParam = 0x401, kTable = 0x800,
                        kShade = 0x80, kStat = 0x10000, kPiece = 0x20000, kCond = 0x4000;

GraphMenuState State(std::vector<std::uint32_t> flags, bool autoView = false, bool logX = false, bool logY = false) {
  GraphMenuState s;
  s.itemFlags = std::move(flags);
  s.autoView = autoView;
  s.logX = logX;
  s.logY = logY;
  return s;
}

struct RuleCase {
  const char* name;
  std::uint16_t id;
  GraphMenuState state;
  bool enabled;
};

TEST(GraphMenuRules, EntriesFollowItemsAutoViewAndLogAxes) {
  const RuleCase cases[] = {
      {"Auto without items", 3039, State({}), false},
      {"Auto with a graph", 3039, State({kX}), true},
      {"Square, one log axis", 3041, State({}, false, true, false), false},
      {"Square, both log axes", 3041, State({}, false, true, true), true},
      {"Quick Trig, a log axis", 3046, State({kY}, false, false, true), false},
      {"Previous keeps no rule", 3044, State({}, false, true, false), true},
      {"Trace with a graph", 3008, State({kY}), true},
      {"Trace under automatic view", 3008, State({kY}, true), false},
      {"Sketch under automatic view", kGraphSketchMenu, State({kY}, true), false},
      {"G-Solve without automatic view", kGraphSolveMenu, State({}), true},
      {"Line, a log axis", 3019, State({kY}, false, true), false},
      {"Inverse of x=f(y)", 3024, State({kX}), true},
      // One offered graph enables an entry, whatever else is drawn.
      {"Inverse beside an inequality", 3024, State({kY, kY | kShade}), true},
      {"Inverse of an inequality alone", 3024, State({kY | kShade}), false},
      {"Tangent beside a statistics plot", 3022, State({kY, kStat}), true},
      {"Tangent of a statistics plot alone", 3022, State({kStat}), false},
      {"Root of y=f(x)", 3060, State({kY}), true},
      {"Root beside table points", 3060, State({kY, kY | kTable}), true},
      {"Root of table points alone", 3060, State({kY | kTable}), false},
      {"Root of a polar graph only", 3060, State({kPolar}), false},
      {"y-Cal of a polar graph", 3066, State({kPolar}), true},
      {"x-Cal of a parametric graph", 3067, State({kParam}), false},
      {"x-Cal of a polar graph", 3067, State({kPolar}), true},
      {"Inflection beside a piecewise graph", 3072, State({kY, kY | kPiece}), true},
      {"Inflection of a piecewise graph alone", 3072, State({kY | kPiece}), false},
      {"Inflection beside a conditional graph", 3072, State({kY, kY | kCond}), true},
      {"Inflection of a conditional graph alone", 3072, State({kY | kCond}), false},
      {"Integral of y=f(x)", 3069, State({kY}), true},
      {"Integral, a log axis", 3074, State({kY}, false, false, true), false},
      {"Integral beside a piecewise graph", 3069, State({kY, kPiece}), true},
      {"Integral of a piecewise graph alone", 3069, State({kY | kPiece}), false},
      // Modify takes the mask of its own selection: a piecewise graph is
      // no bar to it.
      {"Modify beside a piecewise graph", 3007, State({kY, kY | kPiece}), true},
      {"Modify of a piecewise graph alone", 3007, State({kY | kPiece}), true},
      {"Modify beside a conditional graph", 3007, State({kY, kY | kCond}), true},
      {"Modify of a conditional graph alone", 3007, State({kY | kCond}), false},
      {"Modify under automatic view", 3007, State({kY}, true), false},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(GraphMenuEntryEnabled(c.id, c.state), c.enabled) << c.name;
  }
}

// A table's ids in screen order (the table runs backwards).
std::vector<std::uint16_t> Ids(const MenuFullItem* table) {
  std::vector<std::uint16_t> ids;
  for (const MenuFullItem* e = table; e->id != 0 || e->flags != 0; ++e) ids.insert(ids.begin(), e->id);
  return ids;
}
// The entry shown at `position` from the top.
const MenuFullItem& Shown(const MenuFullItem* table, int position) {
  int n = 0;
  while (table[n].id != 0 || table[n].flags != 0) ++n;
  return table[n - 1 - position];
}

TEST(GraphMenuTables, MenusAndEntriesInScreenOrder) {
  GraphMenus menus;
  const MenuFullItem* bar = menus.Items();
  std::vector<std::int32_t> captions;
  for (const MenuFullItem* e = bar; e->id != 0 || e->flags != 0; ++e) captions.insert(captions.begin(), e->message);
  EXPECT_EQ(captions, (std::vector<std::int32_t>{41, 682, 759, 110}));
  EXPECT_EQ(Ids(Shown(bar, 0).submenu), (std::vector<std::uint16_t>{1026, 1027, 1028, 1030, 0, 1914}));
  EXPECT_EQ(Shown(Shown(bar, 0).submenu, 4).flags, gui_menu::kSeparator);
  const MenuFullItem* analysis = Shown(bar, 2).submenu;
  EXPECT_EQ(Ids(analysis), (std::vector<std::uint16_t>{3008, kGraphSketchMenu, kGraphSolveMenu, 3007}));
  EXPECT_EQ(Ids(Shown(analysis, 2).submenu),
            (std::vector<std::uint16_t>{3060, 3061, 3062, 3063, 3064, 3066, 3067, 3069, 3072, 3073, 3074}));
  EXPECT_EQ(Ids(Shown(bar, 3).submenu), (std::vector<std::uint16_t>{3087, 3088, 0, 3089, 0, 0, 0, 3014}));
  const MenuFullItem* template1 = menus.Find(3143);
  ASSERT_NE(template1, nullptr);
  EXPECT_EQ(template1->message, -1);
  EXPECT_STREQ(template1->text, "y=a\xEE\x92x+b");
  EXPECT_EQ(menus.Find(9999), nullptr);
}

// The sequence graph's bar: Edit and Zoom as the graph's, Trace and the
// pointer sketches, pictures and ReDraw; nothing that needs a function.
TEST(GraphMenuTables, TheSequenceLayoutHasNoAnalysisOfFunctions) {
  GraphMenus menus(GraphMenuLayout::kSequence);
  GraphMenus graph;
  const MenuFullItem* bar = menus.Items();
  EXPECT_EQ(Ids(Shown(bar, 0).submenu), Ids(Shown(graph.Items(), 0).submenu));
  EXPECT_EQ(Ids(Shown(bar, 1).submenu), Ids(Shown(graph.Items(), 1).submenu));
  const MenuFullItem* analysis = Shown(bar, 2).submenu;
  EXPECT_EQ(Ids(analysis), (std::vector<std::uint16_t>{3008, kGraphSketchMenu}));
  EXPECT_EQ(Ids(Shown(analysis, 1).submenu), (std::vector<std::uint16_t>{3013, 3015, 3019, 3021, 3025, 3027, 3028}));
  EXPECT_EQ(Ids(Shown(bar, 3).submenu), (std::vector<std::uint16_t>{3087, 3088, 0, 3014}));
  for (std::uint16_t absent : {3007, 3022, 3023, 3024, 3060, 3069, 3089, 3143}) {
    EXPECT_EQ(menus.Find(absent), nullptr) << absent;
  }
  // Sequence points (0x908) enable Trace; log axes take Line and Circle.
  GraphMenuState state = State({0x908});
  state.logX = true;
  menus.Apply(state, nullptr);
  EXPECT_NE(menus.Find(3008)->flags & gui_menu::kEnabled, 0);
  EXPECT_EQ(menus.Find(3019)->flags & gui_menu::kEnabled, 0);
  EXPECT_EQ(menus.Find(3025)->flags & gui_menu::kEnabled, 0);
  EXPECT_NE(menus.Find(3015)->flags & gui_menu::kEnabled, 0);
}

TEST(GraphMenuTables, ApplyKeepsTheEnabledBitsInTheTables) {
  GraphMenus menus;
  menus.Apply(State({}), nullptr);
  EXPECT_EQ(menus.Find(3008)->flags & gui_menu::kEnabled, 0);
  EXPECT_EQ(menus.Find(3060)->flags & gui_menu::kEnabled, 0);
  EXPECT_NE(menus.Find(3044)->flags & gui_menu::kEnabled, 0);
  menus.Apply(State({kY}), nullptr);
  EXPECT_NE(menus.Find(3008)->flags & gui_menu::kEnabled, 0);
  EXPECT_NE(menus.Find(3060)->flags & gui_menu::kEnabled, 0);
  // The Sketch and G-Solve submenus follow the automatic view.
  menus.Apply(State({kY}, true), nullptr);
  const MenuFullItem* analysis = Shown(menus.Items(), 2).submenu;
  EXPECT_EQ(Shown(analysis, 1).flags & gui_menu::kEnabled, 0);
  EXPECT_EQ(Shown(analysis, 2).flags & gui_menu::kEnabled, 0);
  EXPECT_EQ(Ids(analysis).size(), 4u);  // disabled, still inside the table
}

TEST(GraphIconBar, FourteenButtonsWithTheirOwnPictures) {
  EXPECT_EQ(kGraphIconIds[0][0], 3102);
  EXPECT_EQ(kGraphIconIds[1][6], 1904);
  std::vector<const std::uint8_t*> seen;
  for (const auto& page : kGraphIconIds) {
    for (std::uint16_t id : page) {
      const GuiBitmap& b = GraphIconPicture(id);
      EXPECT_EQ(b.bitsPerPixel, 1);
      EXPECT_EQ(b.width, 20);
      bool ink = false;
      for (int i = 0; i < 3 * b.height; ++i) ink = ink || b.pixels[i] != 0;
      EXPECT_TRUE(ink) << id;
      EXPECT_EQ(&GraphIconPicture(id), &b);  // made once
      seen.push_back(b.pixels);
    }
  }
  // Two pictures never share their pixels.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]);
  }
}

// The conics editor's named icons (Insert form 3099, Fit 3100) stand in
// their button as the other named icons do: two blank rows at the top
// under the button's frame, a blank first column, and their ink inside.
TEST(GraphIcons, ConicsEditorIconsKeepAMarginToTheButtonFrame) {
  for (std::uint16_t id : {std::uint16_t{3099}, std::uint16_t{3100}, std::uint16_t{1905}}) {
    SCOPED_TRACE(id);
    const GuiBitmap& b = ConicsIconPicture(id);
    const int rowBytes = (b.width + 7) / 8;
    auto inked = [&](int x, int y) { return (b.pixels[y * rowBytes + x / 8] & (0x80 >> (x % 8))) != 0; };
    int top = b.height, left = b.width, count = 0;
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) {
        if (!inked(x, y)) continue;
        top = std::min(top, y), left = std::min(left, x), ++count;
      }
    }
    EXPECT_GT(count, 0);
    EXPECT_GE(top, 2);
    EXPECT_GE(left, 1);
  }
}

}  // namespace
