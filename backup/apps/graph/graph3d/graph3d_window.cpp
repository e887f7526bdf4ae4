#include "backup/apps/graph/graph3d/graph3d_window.h"

#include <cstdio>

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kEditLineRows = 16;
constexpr std::uint16_t kEditLineId = 2600;
constexpr std::uint16_t kEditLineStyle = 0x2102;
constexpr std::uint16_t kEditLineCapacity = 3072;
constexpr int kTallRows = 120;
constexpr int kFrameFlag = 28;

bool IsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

AppWorkWindow* BuildGraph3DWindow(const Rect& pane, AppMainWindow* main) { return new Graph3DWindow(pane, main); }

}  // namespace

Graph3DWindow::Graph3DWindow(const Rect& pane, AppMainWindow* main) : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kType);
  McsTestChangedFor(kType);
  const Rect& c = client;
  editLine_ = new EditLine(geo::Make(c.left, c.bottom - kEditLineRows + 1, c.right, c.bottom), "", kEditLineId,
                           kEditLineStyle, kEditLineCapacity);
  Add(editLine_, 0);
  area_ = new GraphArea(geo::Make(c.left, c.top, c.right, c.bottom - kEditLineRows));
  area_->tall = geo::Height(bounds) >= kTallRows;
  Add(area_, 0);
  area_->Rebuild();
}

Graph3DWindow::~Graph3DWindow() = default;

Widget* Graph3DWindow::DefaultFocusChild() { return area_; }

void Graph3DWindow::SetEditText(const std::string& text) {
  editLine_->SetText(text.c_str());
  editLine_->InvalidateBounds();
  editLine_->Draw();
}

void Graph3DWindow::Draw3D() {
  Graph3DClearPicture(area_->picture);
  if (shown_) {
    Graph3DDrawSurface(area_->picture, loaded_.surface, state_.theta, state_.phi, state_.zoom,
                       SysGetSetupFlag(kFrameFlag));
  }
  area_->DrawPicture();
}

void Graph3DWindow::Forget() {
  shown_ = false;
  loaded_ = Graph3DLoaded{};
  SetEditText("");
  Draw3D();
}

int Graph3DWindow::Load(bool rememberAngles) {
  Graph3DLoaded loaded;
  const int code = Graph3DLoadSelected(&loaded);
  if (code != 0) {
    Forget();
    AppShowError(code, 0);
    return code;
  }
  loaded_ = std::move(loaded);
  shown_ = true;
  state_.theta = loaded_.view.theta;
  state_.phi = loaded_.view.phi;
  state_.zoom = 16;
  if (rememberAngles) state_.RememberAngles();
  CalcString display;
  TokStringFromTokenForm(display, loaded_.tokenText.c_str());
  char head[16];
  std::snprintf(head, sizeof head, "z%d=", loaded_.number);
  SetEditText(std::string(head) + display.Text());
  Draw3D();
  return 0;
}

int Graph3DWindow::Command(int id) {
  switch (id) {
    case 3101:
    case 3121:
      return Load(true);
    case 3014:
      return Load(false);
    case 3037:
    case 3038:
      if (!shown_) return 0;
      if (id == 3037) {
        state_.ZoomIn();
      } else {
        state_.ZoomOut();
      }
      Draw3D();
      return 0;
    case 3052:
    case 3053:
    case 3054:
      if (!shown_) return 0;
      state_.LookAlong(id);
      Draw3D();
      state_.StoreAngles();
      return 0;
    case 3045:
      if (shown_) state_.ViewInit();
      Draw3D();
      state_.StoreAngles();
      return 0;
    case 3055:
    case 3056:
    case 3057:
    case 3058:
      if (shown_) Graph3DRotate(state_, id, [this] { Draw3D(); });
      return 0;
    case 1914: {
      if (AppConfirmClearAll() != 1002) return 0;
      static const char* const kReset[10] = {"-3", "3", "25", "-3", "3", "25", "-3", "3", "20", "70"};
      View3DRecord record{};
      for (int i = 0; i < 10; ++i) TxtParseReal(kReset[i], record.v[i]);
      Graph3DStoreViewWindow(record);
      Forget();
      return 0;
    }
    default:
      return 0;
  }
}

std::uint16_t Graph3DWindow::Message(GuiMessage& message) {
  if (IsClickSignal(message) && (message.code >= 3000 || message.code == 1914)) {
    Command(message.code);
    return 1;
  }
  if (message.type == GuiMessage::kKey) {
    const int key = message.code;
    switch (key) {
      case '+': Command(3037); return 1;
      case '-': Command(3038); return 1;
      case 'x': case 0xEDB8: Command(3052); return 1;
      case 'y': case 0xEDB9: Command(3053); return 1;
      case 'z': case 0xEDBA: Command(3054); return 1;
      case '=':
        SysSetSetupFlag(kFrameFlag, static_cast<std::uint8_t>((SysGetSetupFlag(kFrameFlag) + 1) % 3));
        Draw3D();
        return 1;
      default:
        break;
    }
    if (shown_ && state_.Turn(key)) {
      Draw3D();
      state_.StoreAngles();
      return 1;
    }
  }
  return AppWorkWindow::Message(message);
}

void Graph3DRegisterWindow() {
  AppWindowRow row;
  row.type = Graph3DWindow::kType;
  row.build = BuildGraph3DWindow;
  AppRegisterWindow(3101, row);
}
