#include "backup/apps/graph/editor/graph_editor_menus.h"

#include "backup/apps/graph/windows/graph_editor_dialogs.h"

namespace {

constexpr std::uint16_t kOn = gui_menu::kEnabled;
constexpr MenuFullItem kEnd = {nullptr, 0, 0, 0, nullptr};

// Every table below stands last entry first: a menu shows its table from
// the last entry to the first.
const MenuFullItem kEdit[] = {{"", 48, 1914, kOn, nullptr},
                              {"", 0, 0, gui_menu::kSeparator, nullptr},
                              {"", 47, 1030, kOn, nullptr},
                              {"", 46, 1028, kOn, nullptr},
                              {"", 45, 1027, kOn, nullptr},
                              {"", 44, 1026, kOn, nullptr},
                              kEnd};

// The plot kinds from the top: y=, r=, xt/yt, x=, then the inequalities
// of y and of x.
const MenuFullItem kType[] = {{"", 731, 3134, kOn, nullptr},
                              {"", 730, 3132, kOn, nullptr},
                              {"", 729, 3130, kOn, nullptr},
                              {"", 728, 3128, kOn, nullptr},
                              {"", 727, 3133, kOn, nullptr},
                              {"", 726, 3131, kOn, nullptr},
                              {"", 725, 3129, kOn, nullptr},
                              {"", 724, 3127, kOn, nullptr},
                              {"", 723, 3126, kOn, nullptr},
                              {"", 722, 3124, kOn, nullptr},
                              {"", 721, 3125, kOn, nullptr},
                              {"", 720, 3123, kOn, nullptr},
                              kEnd};

const MenuFullItem kGMem[] = {{"", 145, 3141, kOn, nullptr},
                              {"", 148, 3142, kOn, nullptr},
                              kEnd};

// The Built-In templates, captioned by their own texts.
const MenuFullItem kBuiltIn[] = {{GraphBuiltInTemplate(10), -1, 3153, kOn, nullptr},
                                 {GraphBuiltInTemplate(9), -1, 3152, kOn, nullptr},
                                 {GraphBuiltInTemplate(8), -1, 3151, kOn, nullptr},
                                 {GraphBuiltInTemplate(7), -1, 3150, kOn, nullptr},
                                 {GraphBuiltInTemplate(6), -1, 3149, kOn, nullptr},
                                 {GraphBuiltInTemplate(5), -1, 3148, kOn, nullptr},
                                 {GraphBuiltInTemplate(4), -1, 3147, kOn, nullptr},
                                 {GraphBuiltInTemplate(3), -1, 3146, kOn, nullptr},
                                 {GraphBuiltInTemplate(2), -1, 3145, kOn, nullptr},
                                 {GraphBuiltInTemplate(1), -1, 3144, kOn, nullptr},
                                 {GraphBuiltInTemplate(0), -1, 3143, kOn, nullptr},
                                 kEnd};

const MenuFullItem kSheet[] = {{"", 757, 3154, kOn, nullptr},
                               {"", 758, 3156, kOn, nullptr},
                               kEnd};

const MenuFullItem kMore[] = {{"", 672, 0, kOn, kSheet},
                              {"", 756, 0, kOn, kBuiltIn},
                              kEnd};

// The bar shows its table from the last entry to the first (the window's
// table comes before the framework's), so the display order Edit, Type,
// GMem, then the templates and sheets menu is written backwards.
const MenuFullItem kMenus[] = {{"\xEE\x83", -1, 0, kOn, kMore},
                               {"", 666, 0, kOn, kGMem},
                               {"", 719, 0, kOn, kType},
                               {"", 41, 0, kOn, kEdit},
                               kEnd};

}  // namespace

const MenuFullItem* GraphEditorMenus() { return kMenus; }
