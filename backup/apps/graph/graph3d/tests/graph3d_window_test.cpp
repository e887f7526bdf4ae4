// The 3D graph window opened through the factory for request 3101: it
// draws the first selected surface with its box, shows it in the edit
// line, zooms, looks along an axis, turns and cycles its frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/graph3d_window.h"
#include "backup/apps/graph/graph3d/tests/graph3d_kit_fixture.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using Graph3DWindowTest = graph3dkit::Graph3DKitTest;

TEST_F(Graph3DWindowTest, OpensAndDrawsTheSelectedSurface) {
  Graph3DWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->typeCode, 207);
  ASSERT_TRUE(w->Shown());
  // The same picture as a direct drawing of the surface in the reset view.
  Graph3DLoaded loaded;
  ASSERT_EQ(Graph3DLoadSelected(&loaded), 0);
  GraphPicture direct;
  Graph3DDrawSurface(direct, loaded.surface, 20, 70, 16, 2);
  EXPECT_EQ(std::memcmp(direct.main, w->Area().picture.main, sizeof direct.main), 0);
}

TEST_F(Graph3DWindowTest, KeysZoomLookTurnAndCycleTheFrame) {
  Graph3DWindow* w = Open();
  ASSERT_NE(w, nullptr);
  Key(w, '+');
  EXPECT_EQ(w->State().zoom, 14);
  Key(w, '-');
  Key(w, '-');
  EXPECT_EQ(w->State().zoom, 18);
  Key(w, 'z');
  EXPECT_EQ(w->State().theta, -90);
  EXPECT_EQ(w->State().phi, 0);
  Key(w, 607);  // down: phi - 10 wraps to 350, stored as phi 10, theta 90
  EXPECT_EQ(w->State().phi, 350);
  View3DRecord r{};
  Graph3DLoadViewWindow(r);
  EXPECT_EQ(BcdToDouble(r.v[9]), 10.0);
  EXPECT_EQ(BcdToDouble(r.v[8]), 90.0);
  w->Command(3045);  // View-Init: the angles of the opening draw
  EXPECT_EQ(w->State().theta, 20);
  EXPECT_EQ(w->State().phi, 70);
  EXPECT_EQ(w->State().zoom, 16);
  Key(w, '=');
  EXPECT_EQ(SysGetSetupFlag(28), 0);
}

TEST_F(Graph3DWindowTest, ReDrawKeepsTheAnglesViewInitGoesBackTo) {
  Graph3DWindow* w = Open();
  View3DRecord r{};
  Graph3DLoadViewWindow(r);
  BcdFromInt32(50, r.v[kG3Theta]);
  Graph3DStoreViewWindow(r);
  EXPECT_EQ(w->Command(3014), 0);  // ReDraw: the stored angle, not remembered
  EXPECT_EQ(w->State().theta, 50);
  w->Command(3045);
  EXPECT_EQ(w->State().theta, 20);
  Graph3DLoadViewWindow(r);
  EXPECT_EQ(BcdToDouble(r.v[kG3Theta]), 20.0);  // View-Init stores its angles
  BcdFromInt32(50, r.v[kG3Theta]);
  Graph3DStoreViewWindow(r);
  EXPECT_EQ(w->Command(3101), 0);  // Cls: a complete draw, remembered
  w->Command(3045);
  EXPECT_EQ(w->State().theta, 50);
}

// Turned past phi = 180 the stored angles are the mirrored pair; ReDraw
// and the reload after a change elsewhere keep the picture the keys made,
// not the same direction turned upside down. A pair stored by someone else
// is still taken.
TEST_F(Graph3DWindowTest, ReDrawPastPhiOneEightyKeepsTheView) {
  Graph3DWindow* w = Open();
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 12; ++i) Key(w, 606);
  ASSERT_EQ(w->State().phi, 190);
  ASSERT_EQ(w->State().theta, 20);
  const GraphPicture turned = w->Area().picture;
  for (int command : {3014, 3121}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(w->Command(command), 0);
    EXPECT_EQ(w->State().phi, 190);
    EXPECT_EQ(w->State().theta, 20);
    EXPECT_EQ(std::memcmp(turned.main, w->Area().picture.main, sizeof turned.main), 0);
  }
  View3DRecord r{};
  Graph3DLoadViewWindow(r);
  EXPECT_EQ(BcdToDouble(r.v[kG3Phi]), 170.0);
  BcdFromInt32(40, r.v[kG3Phi]);
  Graph3DStoreViewWindow(r);
  EXPECT_EQ(w->Command(3014), 0);
  EXPECT_EQ(w->State().phi, 40);
  // A negative stored theta reads back as itself (View-z stores -90).
  Key(w, 'z');
  EXPECT_EQ(w->Command(3014), 0);
  EXPECT_EQ(w->State().theta, -90);
  EXPECT_EQ(w->State().phi, 0);
}

TEST_F(Graph3DWindowTest, ActivatedAfterAChangeElsewhereItDrawsAgain) {
  Graph3DWindow* w = Open();
  ASSERT_EQ(main->MenuOwner(), w);
  root->SetFocus(home);
  Settle();
  ASSERT_EQ(main->MenuOwner(), home);
  ASSERT_EQ(Graph3DStoreFunction(1, "x+y", 1, nullptr), 0);
  root->SetFocus(w);
  Settle();
  EXPECT_EQ(main->MenuOwner(), w);
  EXPECT_EQ(w->EditText(), "z1=x+y");
  // Without a change in between nothing is loaded again (a load would set
  // the zoom divisor back to 16).
  w->Command(3037);
  ASSERT_EQ(w->State().zoom, 14);
  root->SetFocus(home);
  Settle();
  root->SetFocus(w);
  Settle();
  EXPECT_EQ(w->State().zoom, 14);
  // A changed view window is drawn again too; turning (which stores the
  // angles) is not a change.
  Key(w, 606);
  root->SetFocus(home);
  Settle();
  root->SetFocus(w);
  Settle();
  EXPECT_EQ(w->State().zoom, 14);
  View3DRecord r{};
  Graph3DLoadViewWindow(r);
  BcdFromInt32(4, r.v[kG3ZMax]);
  Graph3DStoreViewWindow(r);
  root->SetFocus(home);
  Settle();
  root->SetFocus(w);
  Settle();
  EXPECT_EQ(w->State().zoom, 16);
}

}  // namespace
