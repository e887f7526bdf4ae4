// Every application window's menu bar as a person sees it: the bar's menus
// from left to right and each menu's entries from the top, walked on the
// widgets the framework built (so a table written in the wrong order shows
// up upside down here), against the menus written in screen order below.
//
// The expected menus are written as text: a number is an entry's command
// id, "-" a separator, N[...] a menu or submenu captioned by message N (its
// command id is not compared), "text"[...] one captioned by a literal text,
// and N{} or "text"{} a menu whose entries are not compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "backup/apps/start/apps_start.h"
#include "backup/apps/statistics/windows/numberbase/number_base_dialog.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/menu.h"
#include "backup/apps/graph/tests/editor_kit_fixture.h"

namespace {

// The main window's own menu, which every application's bar begins with.
const std::string kMainPart = "39[49[58[1911,1910,1909,1908,1912,-,1907],1905,1904,50[3842,3843,43,-,1913]],-,46,-,3845]";
const std::string kEdit = "41[1026,1027,1028,1030,-,1914]";
const std::string kZoom =
    "682[3035,3036,3037,3038,3039,3040,3041,3042,3043,3044,3045,3046,3047,3048,3049,3050,3051]";
const std::string kSketch = "701[3013,3015,3019,3021,3022,3023,3024,3025,3027,3028]";
const std::string kPlainSketch = "701[3013,3015,3019,3021,3025,3027,3028]";
const std::string kStatCalc = "116[1313,1312,-,1311,1310,1309,1308,1307,1306,1305,1304,1303,1302,1301,-,1300]";
const std::string kBuiltIn = "756[3143,3144,3145,3146,3147,3148,3149,3150,3151,3152,3153]";

struct WindowMenus {
  const char* name;
  int request;
  std::string menus;  // after the main window's part
};

const std::vector<WindowMenus>& Windows() {
  static const std::vector<WindowMenus> windows = {
      {"statistics list editor", 212,
       "41[1104,1103,-,1114,1113,1112,1111,123[1102,1101,1100],1109,-,1026,1027,1028,1030,-,1105] " + kStatCalc +
           " 570[1411,-,1410,1409,1408,1407,1406,1405,1404,1403,1402,-,1401,-,1400,-,275[1115,1116]]"},
      {"number table", 205, kEdit + " 765[3118,3117,3116] 19[3109,3110] 110[3119,-,3114,3113,-,3009]"},
      {"sequence table", 3104, kEdit + " 19[3111,3112] 110[3119,-,3115,3113,-,3010]"},
      {"summary table", 3103, kEdit + " 19[3097,3110] 110[3114,3113,-,3011]"},
      {"conics editor", 211, "41[1026,1027,1028,1030,-,3158] 130[3099] 851[3100]"},
      {"conics graph", 3098,
       "41[1914] " + kZoom + " 759[3008," + kPlainSketch +
           ",706[3086,3085,3084,3083,3082,3081,3080,3079,3078,3077,3063,3067,3066]] 110[3087,3088,-,3098]"},
      {"graph window", 204,
       kEdit + " " + kZoom + " 759[3008," + kSketch + ",706[3060,3061,3062,3063,3064,3066,3067,3069,3072,3073,3074],3007] 110[3087,3088,-,3089,-," +
           kBuiltIn + ",-,3014]"},
      {"sequence graph", 3111, kEdit + " " + kZoom + " 759[3008," + kPlainSketch + "] 110[3087,3088,-,3014]"},
      {"statistics graph", 3091,
       kZoom + " 759[3008," + kSketch + ",3007] " + kStatCalc + " 110[3087,3088,-,3089,-,3014,-,1914]"},
      {"graph editor", 208,
       kEdit + " 719[3123,3125,3124,3126,3127,3129,3131,3133,3128,3130,3132,3134] 666[3142,3141] 110[" + kBuiltIn +
           ",672[3156,3154]]"},
      {"3D graph editor", 209, "41[1029,-,1026,1027,1028,1030,-,1914] 672[3154,3156]"},
      {"3D graph", 3101,
       "41[1914] 682[3037,3038,3052,3053,3054,3045] 759[3008,701[3101,3021],3068] 110[821[3055,3056,3057,3058],3087,3088,3014]"},
      {"Main work area", 203, "41[3846,-,1026,1027,1028,1030,1029,-,1914] 1243{} 1244{}"},
      {"Numeric Solve", 217, "41[1026,1027,1028,1030,-,3005] 870[3006] 110[3007,3008]"},
      {"sequence history", 216,
       kEdit + " \"n,a\xEC\xFE\"[3171,3170,3169,3168,3167,3166,3165,3164,3163,3162,3161,3160,3159] "
               "\"a\xEC\xF0,a\xEC\xF1\"[3180,3179,3178,3177,3176,3175,3174,3173,3172] 116[3181,3182]"},
      {"sequence editor", 210,
       kEdit + " 719[3136,3137,3138,3139] \"n,a\xEC\xFE\"[3171,3170,3169,3168,3167,3166,3165,3164,3163,3162,3161,3160,3159] 110[3156]"},
  };
  return windows;
}

// One entry of a menu: a leaf with its command id, a separator, or a menu
// with its caption and entries (compared unless `skip`).
struct Entry {
  enum Kind { kLeaf, kSeparator, kMenu } kind = kLeaf;
  int id = 0;
  std::string caption;
  bool skip = false;
  std::vector<Entry> entries;
};

// The text form above; a message number becomes its text.
class MenuTextParser {
 public:
  explicit MenuTextParser(const std::string& text) : text_(text) {}
  std::vector<Entry> Menus() {
    std::vector<Entry> out;
    Spaces();
    while (at_ < text_.size()) {
      out.push_back(One());
      Spaces();
    }
    return out;
  }

 private:
  void Spaces() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == ',')) ++at_;
  }
  Entry One() {
    Entry e;
    if (text_[at_] == '-') {
      ++at_;
      e.kind = Entry::kSeparator;
      return e;
    }
    if (text_[at_] == '"') {
      const size_t end = text_.find('"', at_ + 1);
      e.caption = text_.substr(at_ + 1, end - at_ - 1);
      at_ = end + 1;
    } else {
      size_t end = at_;
      while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end])) != 0) ++end;
      e.id = std::stoi(text_.substr(at_, end - at_));
      at_ = end;
      if (at_ >= text_.size() || (text_[at_] != '[' && text_[at_] != '{')) return e;
      e.caption = SysMessageText(e.id);
    }
    e.kind = Entry::kMenu;
    if (text_[at_] == '{') {
      e.skip = true;
      at_ += 2;
      return e;
    }
    ++at_;
    Spaces();
    while (text_[at_] != ']') {
      e.entries.push_back(One());
      Spaces();
    }
    ++at_;
    return e;
  }
  const std::string& text_;
  size_t at_ = 0;
};

// The items of a bar or popup, front to back: the screen order.
std::vector<MenuItem*> ItemsOf(const Widget* menu) {
  std::vector<MenuItem*> items;
  for (Widget* c = menu != nullptr ? menu->FirstChild() : nullptr; c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() == gui_type::kMenuItem || c->TypeCode() == gui_type::kOnDemandMenuItem) {
      items.push_back(static_cast<MenuItem*>(c));
    }
  }
  return items;
}

std::string Shown(MenuItem* item) {
  if (item->IsSeparator()) return "-";
  const std::string caption = item->Text() != nullptr ? item->Text() : "";
  return item->HasSubmenu() ? "\"" + caption + "\"[...]" : std::to_string(item->Id()) + " \"" + caption + "\"";
}

std::string Shown(const Entry& e) {
  if (e.kind == Entry::kSeparator) return "-";
  return e.kind == Entry::kMenu ? "\"" + e.caption + "\"[...]" : std::to_string(e.id);
}

// Compares the entries of one menu level; every difference is reported
// with the path of captions that leads to it.
void CompareMenu(const Widget* menu, const std::vector<Entry>& expected, const std::string& path) {
  const std::vector<MenuItem*> items = ItemsOf(menu);
  for (size_t i = 0; i < std::max(items.size(), expected.size()); ++i) {
    const std::string where = path + " #" + std::to_string(i + 1);
    if (i >= items.size()) {
      ADD_FAILURE() << where << ": missing " << Shown(expected[i]);
      continue;
    }
    if (i >= expected.size()) {
      ADD_FAILURE() << where << ": unexpected " << Shown(items[i]);
      continue;
    }
    MenuItem* item = items[i];
    const Entry& e = expected[i];
    bool same = false;
    if (e.kind == Entry::kSeparator) same = item->IsSeparator();
    if (e.kind == Entry::kLeaf) same = !item->IsSeparator() && !item->HasSubmenu() && item->Id() == e.id;
    if (e.kind == Entry::kMenu) {
      same = item->HasSubmenu() && item->Text() != nullptr && e.caption == item->Text();
    }
    if (!same) {
      ADD_FAILURE() << where << ": shows " << Shown(item) << ", expected " << Shown(e);
      continue;
    }
    if (e.kind != Entry::kMenu || e.skip) continue;
    // A menu built on demand gets its entries only when it opens.
    if (item->TypeCode() == gui_type::kOnDemandMenuItem) static_cast<OnDemandMenuItem*>(item)->BuildSubmenu();
    CompareMenu(item->Submenu(), e.entries, path + " > " + e.caption);
  }
}

// The applications started over the core and the math editor, the main
// window with its home pane.
class MenuOrderTest : public graphtest::EditorKitTest {
 protected:
  void SetUp() override {
    EditorKitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(PrgStartProgramCore(), 0);
    ASSERT_EQ(AppsStart(), 1);
    AddMainWindow();
  }
};

TEST_F(MenuOrderTest, EveryApplicationWindowShowsItsMenusInScreenOrder) {
  // Error boxes of windows opened on an empty store are closed.
  appkit::ModalSteps boxes({});
  for (const WindowMenus& w : Windows()) {
    SCOPED_TRACE(w.name);
    AppWorkWindow* window = AppOpenWindow(w.request, nullptr, 1);
    Settle();
    ASSERT_NE(window, nullptr) << "request " << w.request;
    ASSERT_NE(window->MenuBar(), nullptr);
    CompareMenu(window->MenuBar(), MenuTextParser(kMainPart + " " + w.menus).Menus(), w.name);
  }
}

TEST_F(MenuOrderTest, TheNumberBaseDialogShowsItsMenusInScreenOrder) {
  auto* dialog = new statwin::NumberBaseDialog();
  CompareMenu(dialog->Menus(),
              MenuTextParser("\"Space \"[200,201,202,203,204,205] "
                             "\"Figure\"[300,301,302,303,304,305,306,307,308,309,310,311,312,313]")
                  .Menus(),
              "number-base dialog");
  delete dialog;
}

}  // namespace
