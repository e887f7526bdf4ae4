/*
 * Keeps the angles and zoom of the 3D view within their ranges and turns the view step by step.
 * Cursor keys and the automatic rotation both go through Turn, so they wrap alike. While turning,
 * phi may pass 180; only the stored copy is folded back.
 */
#include "backup/apps/graph/graph3d/graph3d_view_state.h"

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_break.h"
#include "platform/clock.h"

namespace {

// The remainder of a negative number is negative in C++, hence the added 360: -10 gives 350, and
// 370 gives 10.
int WrapPhi(int phi) { return ((phi % 360) + 360) % 360; }

// 190 becomes -170, and -180 becomes 180, the end that belongs to the range.
int WrapTheta(int theta) {
  while (theta > 180) theta -= 360;
  while (theta <= -180) theta += 360;
  return theta;
}

void WriteAngle(std::uint16_t code, int degrees) {
  BcdReal v{};
  BcdFromInt32(degrees, v);
  GraphWriteSystemReal(code, v);
}

}  // namespace

void Graph3DViewState::ZoomIn() {
  // From 16 the divisor goes down in twos and stops at 4, since 6 still passes the test; ZoomOut
  // likewise stops at 32.
  if (zoom > 5) zoom -= 2;
}

void Graph3DViewState::ZoomOut() {
  if (zoom < 31) zoom += 2;
}

void Graph3DViewState::LookAlong(int command) {
  switch (command) {
    case 3052: theta = 0; phi = 90; break;
    case 3053: theta = 90; phi = 90; break;
    case 3054: theta = -90; phi = 0; break;
    default: break;
  }
}

void Graph3DViewState::ViewInit() {
  theta = lastTheta;
  phi = lastPhi;
  zoom = 16;
}

bool Graph3DViewState::Turn(int key) {
  switch (key) {
    case 606: phi = WrapPhi(phi + 10); return true;
    case 607: phi = WrapPhi(phi - 10); return true;
    case 608: theta = WrapTheta(theta + 10); return true;
    case 609: theta = WrapTheta(theta - 10); return true;
    default: return false;
  }
}

void Graph3DViewState::RememberAngles() {
  lastTheta = theta;
  lastPhi = phi;
}

void Graph3DStoredAngles(int theta, int phi, int* storedTheta, int* storedPhi) {
  if (phi <= 180) {
    *storedTheta = theta;
    *storedPhi = phi;
    return;
  }
  *storedPhi = 360 - phi;
  *storedTheta = theta > 0 ? theta - 180 : theta + 180;
}

void Graph3DViewState::StoreAngles() const {
  int t = 0;
  int p = 0;
  Graph3DStoredAngles(theta, phi, &t, &p);
  WriteAngle(0xE418, t);
  WriteAngle(0xE419, p);
}

int Graph3DRotate(Graph3DViewState& state, int command, const std::function<void()>& draw) {
  static constexpr int kKeys[4] = {609, 608, 607, 606};  // 3055..3058 as turning keys
  // Also guards the index into kKeys, and returns before the busy period starts.
  if (command < 3055 || command > 3058) return 0;
  platform::Clock& clock = platform::CurrentClock();
  const std::uint64_t start = clock.NowMs();
  int steps = 0;
  // The break is seen only inside a busy period.
  SysBusyClockStart();
  while (ShellPollBreak() == 0) {
    clock.SleepMs(50);
    // Tested after the sleep and before the turn, so no step is taken once the time is up.
    if (clock.NowMs() - start >= 30000) break;
    state.Turn(kKeys[command - 3055]);
    draw();
    state.StoreAngles();
    ++steps;
  }
  // A break that ended the turning is not seen again by what follows.
  SysBusyClockStop();
  return steps;
}
