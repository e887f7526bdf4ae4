// The graph window's menus and their enabling rules.

#include "backup/apps/graph/window/graph_menus.h"

#include "backup/apps/graph/windows/graph_editor_dialogs.h"

#include <initializer_list>


namespace {

// Builds the graph window's menu tables and decides which entries can be chosen in the current
// state. The constructor fills the tables for a layout, with submenu entries pointing into other
// tables of the same object. Apply runs the rule of GraphMenuEntryEnabled over the tables that
// depend on the state and passes each result on to the live menu bar, while SetEntry switches a
// single id by hand. The scans stop at an entry whose id and flags are both zero, so each table
// must end with one.
constexpr std::uint16_t kOn = gui_menu::kEnabled;

// The caption comes from a message number here and from the text itself in Text, which passes -1
// as the number.
MenuFullItem Entry(std::int32_t message, std::uint16_t id) { return {"", message, id, kOn, nullptr}; }
MenuFullItem Text(const char* text, std::uint16_t id) { return {text, -1, id, kOn, nullptr}; }
MenuFullItem Submenu(std::int32_t message, const MenuFullItem* items, std::uint16_t key = 0) {
  return {"", message, key, kOn, items};
}
// Its id is 0 like that of the end entry, but the separator flag is not, so the scans pass over
// it.
MenuFullItem Separator() { return {"", -1, 0, gui_menu::kSeparator, nullptr}; }
MenuFullItem End() { return {nullptr, 0, 0, 0, nullptr}; }

// Entries given in screen order; menus show a table's entries from its end
// back, so they are stored reversed.
template <std::size_t N>
void Fill(std::array<MenuFullItem, N>& table, std::initializer_list<MenuFullItem> entries) {
  // N must be at least one more than the number of entries, to leave room for the end entry. Three
  // entries A, B, C are stored as C, B, A, End. A table may be filled again with fewer entries, as
  // what is left behind the new end is not reached.
  std::size_t i = entries.size();
  for (const MenuFullItem& e : entries) table[--i] = e;
  table[entries.size()] = End();
}

bool NoLog(const GraphMenuState& s) { return !s.logX && !s.logY; }

void SetFlag(MenuFullItem& e, bool on) {
  e.flags = static_cast<std::uint16_t>(on ? (e.flags | kOn) : (e.flags & ~kOn));
}

}  // namespace

bool GraphItemsWith(const GraphMenuState& state, std::uint32_t any, std::uint32_t none) {
  // One item the command would offer is enough, as its graph selection
  // takes the items one by one.
  for (std::uint32_t f : state.itemFlags) {
    // An item needs at least one bit of any and must have no bit of none. For Inverse, with 0x300
    // and 0x2880, an item with flags 0x100 counts and one with 0x180 does not, because of its bit
    // 0x80. An item whose flags are all zero does not count even when any has every bit set.
    if ((f & any) != 0 && (f & none) == 0) return true;
  }
  return false;
}

bool GraphMenuEntryEnabled(std::uint16_t id, const GraphMenuState& s) {
  switch (id) {
    case 3039:  // Auto
      return GraphItemsWith(s, 0xFFFFFFFFu, 0);
    case 3041:  // Square
      // Square is possible with both axes logarithmic or neither, but not with a mixture.
      return s.logX == s.logY;
    case 3042: case 3043: case 3045: case 3046: case 3047: case 3048: case 3049: case 3050: case 3051:
      return NoLog(s);
    case 3008:  // Trace
      return !s.autoView && GraphItemsWith(s, 0xFFFFFFFFu, 0);
    case kGraphSketchMenu:
    case kGraphSolveMenu:
      return !s.autoView;
    case 3019: case 3025:  // Line, Circle
      return NoLog(s);
    case 3024:  // Inverse
      return GraphItemsWith(s, 0x300, 0x2880);
    case 3022: case 3023:  // Tangent, Normal
      return GraphItemsWith(s, 0xFFFFFFFFu, 0x10000);
    case 3060: case 3061: case 3062: case 3063: case 3064:
      return GraphItemsWith(s, 0x100, 0x800);
    case 3066:  // y-Cal
      return GraphItemsWith(s, 0x500, 0x800);
    case 3067:  // x-Cal
      // Differs from y-Cal by bit 0x01 alone, which also rules an item out here.
      return GraphItemsWith(s, 0x500, 0x801);
    case 3072:  // Inflection
      return GraphItemsWith(s, 0x100, 0x66800);
    case 3069: case 3074:  // the integrals
      return NoLog(s) && GraphItemsWith(s, 0x100, 0x22880);
    case 3007:  // Modify: the mask its own selection uses
      return !s.autoView && GraphItemsWith(s, 0x100, 0x6880);
    default:
      // Entries without a rule stay enabled, submenus without a key included.
      return true;
  }
}

GraphMenus::GraphMenus(GraphMenuLayout layout) {
  Fill(edit_, {Entry(44, 1026), Entry(45, 1027), Entry(46, 1028), Entry(47, 1030), Separator(), Entry(48, 1914)});
  Fill(zoom_, {Entry(115, 3035), Entry(675, 3036), Entry(683, 3037), Entry(684, 3038), Entry(114, 3039),
               Entry(678, 3040), Entry(681, 3041), Entry(680, 3042), Entry(677, 3043), Entry(679, 3044),
               Entry(685, 3045), Entry(686, 3046), Entry(687, 3047), Entry(688, 3048), Entry(689, 3049),
               Entry(690, 3050), Entry(691, 3051)});
  Fill(sketch_, {Entry(694, 3013), Entry(700, 3015), Entry(698, 3019), Entry(150, 3021), Entry(702, 3022),
                 Entry(699, 3023), Entry(697, 3024), Entry(704, 3025), Entry(703, 3027), Entry(695, 3028)});
  Fill(solve_, {Entry(711, 3060), Entry(708, 3061), Entry(710, 3062), Entry(714, 3063), Entry(707, 3064),
                Entry(713, 3066), Entry(712, 3067), Entry(667, 3069), Entry(696, 3072), Entry(705, 3073),
                Entry(668, 3074)});
  // The submenu entries hold the address of the arrays and not a copy, so filling sketch_ again
  // below changes what this menu opens.
  Fill(analysis_, {Entry(674, 3008), Submenu(701, sketch_.data(), kGraphSketchMenu), Submenu(706, solve_.data(), kGraphSolveMenu), Entry(751, 3007)});
  // The templates are captioned by their own texts.
  Fill(builtIn_, {Text(GraphBuiltInTemplate(0), 3143), Text(GraphBuiltInTemplate(1), 3144),
                  Text(GraphBuiltInTemplate(2), 3145), Text(GraphBuiltInTemplate(3), 3146),
                  Text(GraphBuiltInTemplate(4), 3147), Text(GraphBuiltInTemplate(5), 3148),
                  Text(GraphBuiltInTemplate(6), 3149), Text(GraphBuiltInTemplate(7), 3150),
                  Text(GraphBuiltInTemplate(8), 3151), Text(GraphBuiltInTemplate(9), 3152),
                  Text(GraphBuiltInTemplate(10), 3153)});
  Fill(picture_, {Entry(673, 3087), Entry(669, 3088), Separator(), Entry(749, 3089), Separator(),
                  Submenu(756, builtIn_.data()), Separator(), Entry(670, 3014)});
  if (layout == GraphMenuLayout::kSequence) {
    // No Tangent, Normal, Inverse, G-Solve, Modify, Graph Controller or
    // Built-In for the sequences' points.
    Fill(sketch_, {Entry(694, 3013), Entry(700, 3015), Entry(698, 3019), Entry(150, 3021), Entry(704, 3025),
                   Entry(703, 3027), Entry(695, 3028)});
    Fill(analysis_, {Entry(674, 3008), Submenu(701, sketch_.data(), kGraphSketchMenu)});
    Fill(picture_, {Entry(673, 3087), Entry(669, 3088), Separator(), Entry(670, 3014)});
    // An end entry in first place makes the table empty for Find, Apply and SetEntry, although the
    // old entries still lie behind it.
    solve_[0] = End();
    builtIn_[0] = End();
  }
  Fill(bar_, {Submenu(41, edit_.data()), Submenu(682, zoom_.data()), Submenu(759, analysis_.data()),
              Submenu(110, picture_.data())});
}

const MenuFullItem* GraphMenus::Find(std::uint16_t id) const {
  for (const auto* table : {edit_.data(), zoom_.data(), sketch_.data(), solve_.data(), analysis_.data(),
                            builtIn_.data(), picture_.data()}) {
    for (const MenuFullItem* e = table; e->id != 0 || e->flags != 0; ++e) {
      // Id 0 is shared by separators and submenus without a key, so it finds nothing. A submenu
      // that has a key can be found like a command.
      if (e->id == id && id != 0) return e;
    }
  }
  return nullptr;
}

// The tables are brought up to date even without a bar. Only the four tables with state rules are
// gone through, so an entry switched by SetEntry in the edit or picture menu keeps its setting,
// while one in these four is set again by its rule.
void GraphMenus::Apply(const GraphMenuState& state, MenuBar* bar) {
  auto update = [&](MenuFullItem* table) {
    for (MenuFullItem* e = table; e->id != 0 || e->flags != 0; ++e) {
      if ((e->flags & gui_menu::kSeparator) != 0) continue;
      const std::uint16_t key = e->id;
      const bool on = GraphMenuEntryEnabled(key, state);
      SetFlag(*e, on);
      if (bar == nullptr) continue;
      MenuItem* item = nullptr;
      if (e->id != 0) {
        Widget* w = bar->FindById(e->id, 1);
        // The type is checked before the cast, since an id may belong to a widget of another kind.
        // When no menu item is found, only the table changes.
        if (w != nullptr && (w->TypeCode() == gui_type::kMenuItem || w->TypeCode() == gui_type::kOnDemandMenuItem)) {
          item = static_cast<MenuItem*>(w);
        }
      }
      if (item != nullptr) item->SetEnabled(on ? 1 : 0);
    }
  };
  update(zoom_.data());
  update(analysis_.data());
  update(sketch_.data());
  update(solve_.data());
  if (bar != nullptr) {
    // The bar is redrawn once after all the entries are set, not once for each.
    bar->InvalidateBounds();
    bar->Draw();
  }
}

// Sets the flag in the table and in the live item, so that both agree. The bar is not redrawn here
// as it is in Apply.
void GraphMenus::SetEntry(std::uint16_t id, bool on, MenuBar* bar) {
  for (auto* table : {edit_.data(), zoom_.data(), sketch_.data(), solve_.data(), analysis_.data(), picture_.data()}) {
    for (MenuFullItem* e = table; e->id != 0 || e->flags != 0; ++e) {
      if (e->id == id && id != 0) SetFlag(*e, on);
    }
  }
  if (bar == nullptr) return;
  Widget* w = bar->FindById(id, 1);
  if (w != nullptr && (w->TypeCode() == gui_type::kMenuItem || w->TypeCode() == gui_type::kOnDemandMenuItem)) {
    static_cast<MenuItem*>(w)->SetEnabled(on ? 1 : 0);
  }
}
