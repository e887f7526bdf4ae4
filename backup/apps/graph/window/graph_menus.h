#pragma once
// The menus of the 2D graph window (Edit, Zoom, Analysis and the 0xEE83
// menu with its Built-In templates) and the rules that enable their
// entries from the drawn items, the automatic view and the log axes. Each
// window keeps its own copy of the tables, so that a submenu built later
// shows the entries as last enabled.
#include <array>
#include <cstdint>
#include <vector>

#include "backup/widgets/menu.h"

class MenuBar;

// What the enabling rules look at.
struct GraphMenuState {
  std::vector<std::uint32_t> itemFlags;  // one flag word per drawn item
  bool autoView = false;
  bool logX = false;
  bool logY = false;
};

// Sketch and G-Solve open submenus; their entries carry these ids, never
// commands, so that a disabled one (flags 0) does not read as the end of
// its table.
inline constexpr std::uint16_t kGraphSketchMenu = 0xFFFE;
inline constexpr std::uint16_t kGraphSolveMenu = 0xFFFD;

// At least one item has a flag in `any` and none of the flags in `none`.
bool GraphItemsWith(const GraphMenuState& state, std::uint32_t any, std::uint32_t none);

// Whether the entry of a command id (or of the two submenu keys above) is
// enabled; entries without a rule are.
bool GraphMenuEntryEnabled(std::uint16_t id, const GraphMenuState& state);

// The menu bars of the window's variants: the 2D graph window's, and the
// sequence graph window's (Edit and Zoom as the graph's; Analysis with
// Trace and a Sketch of Cls, Plot, Line, Text, Circle, Vertical and
// Horizontal; the 0xEE83 menu with the pictures and ReDraw).
enum class GraphMenuLayout { kGraph, kSequence };

class GraphMenus {
 public:
  explicit GraphMenus(GraphMenuLayout layout = GraphMenuLayout::kGraph);
  GraphMenus(const GraphMenus&) = delete;
  GraphMenus& operator=(const GraphMenus&) = delete;

  // The menu bar's part of the window (tables run from the last entry on
  // screen to the first).
  const MenuFullItem* Items() const { return bar_.data(); }
  // The Zoom submenu, which the conics graph window shares.
  const MenuFullItem* ZoomItems() const { return zoom_.data(); }
  // The Sketch submenu, which the statistics graph window shares.
  const MenuFullItem* SketchItems() const { return sketch_.data(); }
  // One entry of the shared tables switched on or off after Apply (a
  // variant's own rule); the built bar's entry follows.
  void SetEntry(std::uint16_t id, bool on, MenuBar* bar);
  // Sets the entries' enabled bits from the state; with a built menu bar,
  // its entries follow and it is repainted.
  void Apply(const GraphMenuState& state, MenuBar* bar);
  // The entry of a command id in the tables, or null.
  const MenuFullItem* Find(std::uint16_t id) const;

 private:
  std::array<MenuFullItem, 7> edit_;
  std::array<MenuFullItem, 18> zoom_;
  std::array<MenuFullItem, 11> sketch_;
  std::array<MenuFullItem, 12> solve_;
  std::array<MenuFullItem, 5> analysis_;
  std::array<MenuFullItem, 12> builtIn_;
  std::array<MenuFullItem, 10> picture_;
  std::array<MenuFullItem, 5> bar_;
};
