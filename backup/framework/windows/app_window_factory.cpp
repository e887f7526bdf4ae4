// The window factory's registry and the opening rules.

#include "backup/framework/windows/app_window_factory.h"

#include <cstring>
#include <map>

#include "backup/core/core_stop_resets.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"

namespace {

std::map<int, AppWindowRow>& Rows() {
  static std::map<int, AppWindowRow> rows;
  return rows;
}

constexpr std::uint8_t kGraphType = 204;
constexpr std::uint8_t kTableType = 205;
constexpr std::uint8_t kSummaryType = 218;

// The number or sequence table and the summary table give way to each
// other, for the plain requests by type only.
bool GivesWay(int requestId, const AppWorkWindow* window) {
  if (window == nullptr) return false;
  return (requestId == kTableType && window->typeCode == kSummaryType) ||
         (requestId == kSummaryType && window->typeCode == kTableType);
}

bool Accepts(const AppWindowRow& row, const AppWorkWindow* window) {
  if (window == nullptr || window->typeCode != row.type) return false;
  if (row.type != kGraphType && row.type != kTableType) return true;
  if (row.variantOf == nullptr) return true;
  if (row.type == kTableType && row.variant == 0) return true;
  return row.variantOf(window) == row.variant;
}

void Post(AppWorkWindow* window, std::uint16_t type, std::uint16_t code, const void* data) {
  GuiMessage m(type, window);
  m.code = code;
  if (data != nullptr) std::memcpy(m.payload, &data, sizeof data);
  GuiGetMessageQueue()->Push(m);
}

}  // namespace

int AppRegisterWindow(int requestId, const AppWindowRow& row) {
  if (SysAddStopReset(AppResetWindowFactory) == 0) return 0;
  Rows()[requestId] = row;
  return 1;
}

void AppResetWindowFactory() { Rows().clear(); }

bool AppHasWindowRow(int requestId) { return Rows().count(requestId) != 0; }

AppWorkWindow* AppBuildWindow(int requestId, const Rect& pane, AppMainWindow* main) {
  const auto found = Rows().find(requestId);
  if (found == Rows().end() || found->second.build == nullptr || main == nullptr) return nullptr;
  const AppWindowRow& row = found->second;
  AppWorkWindow* window = row.build(pane, main);
  if (window != nullptr && row.extraType != 0) Post(window, row.extraType, row.extraCode, nullptr);
  return window;
}

AppWorkWindow* AppOpenWindow(int requestId, const void* data, int focus) {
  const auto found = Rows().find(requestId);
  AppMainWindow* main = AppFindMainWindow();
  if (found == Rows().end() || main == nullptr) return nullptr;
  const AppWindowRow& row = found->second;
  if (row.runDialog != nullptr) {
    row.runDialog(requestId);
    return nullptr;
  }
  if (row.build == nullptr) return nullptr;
  AppWorkWindow* active = main->MenuOwner();
  AppWorkWindow* other = main->OtherPane(active);

  // The active pane shows it: reuse, nothing else happens.
  if (Accepts(row, active)) return active;
  // A window of the type with another variant gives way, and so does the
  // other table kind for the plain table requests.
  if (active != nullptr && (active->typeCode == row.type || GivesWay(requestId, active))) {
    main->CloseWindow(active);
    active = main->MenuOwner();
    if (other != nullptr && other != active) GuiGetRoot()->SetFocus(other);
    active = main->MenuOwner();
    other = main->OtherPane(active);
  }
  main->SplitPanes();
  AppWorkWindow* result = nullptr;
  if (other != nullptr && other->typeCode == row.type) {
    if (Accepts(row, other)) {
      result = other;
      if (row.extraType != 0) Post(result, row.extraType, row.extraCode, nullptr);
    } else {
      main->CloseWindow(other);
      if (active != nullptr) GuiGetRoot()->SetFocus(active);
    }
  } else if (GivesWay(requestId, other)) {
    main->CloseWindow(other);
    if (active != nullptr) GuiGetRoot()->SetFocus(active);
  } else if (row.alternateType != 0 && other != nullptr && other->typeCode == row.alternateType) {
    result = other;
  }
  if (result == nullptr && row.alternateType != 0 && active != nullptr && active->typeCode == row.alternateType) {
    return active;
  }
  bool home = false;
  if (result == nullptr && other != nullptr && Accepts(row, main->HomeWindow())) {
    // The home window serves a request of its type: the other pane makes
    // way for it rather than a second window of that type being built.
    result = main->HomeWindow();
    home = true;
    if (other != result) main->CloseWindow(other);
    // Closing puts the window's opener back in the pane; when that was not
    // the home window, the home window takes the pane itself, so the window
    // handed out is always on the screen.
    if (main->UpperPane() != result && main->LowerPane() != result) main->SetPane(main->MenuOwner(), result, 0);
  }
  if (result == nullptr) {
    result = row.build(main->PaneRect(active), main);
    if (result == nullptr) return nullptr;
    if (row.extraType != 0) Post(result, row.extraType, row.extraCode, nullptr);
  }
  if (!home) main->SetPane(active, result, 0);
  if (requestId != row.type && requestId != 3090) McsTestChangedFor(result->typeCode);
  if (focus != 0) GuiGetRoot()->SetFocus(result);
  result->InvalidateBounds();
  result->Draw();
  if (requestId > 3003 && requestId < 3189) {
    Post(result, static_cast<std::uint16_t>(requestId * 16 + 136), static_cast<std::uint16_t>(requestId), data);
  }
  return result;
}
