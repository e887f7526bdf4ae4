// DrawStat in a stored program: the statistics graph window opens and its
// picture holds each point of the scatter plot and the Previous Reg line
// of the last linear regression, on the View Window the preparation fitted.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/window/stat_graph_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"

namespace {

class PrglineStatGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    session = std::make_unique<prgline::Session>();
    ASSERT_TRUE(session->Start(casline::Options{}));
  }
  void TearDown() override {
    session.reset();
    linkfonts::RemoveKitGlyphSource();
  }
  static GraphWindow* Graph() {
    AppMainWindow* main = AppFindMainWindow();
    AppWorkWindow* w = main != nullptr ? main->FindPaneByType(GraphWindow::kType) : nullptr;
    return static_cast<GraphWindow*>(w);
  }
  // Whether the picture is lit at the pixel of (x, y).
  static bool LitAt(GraphWindow* w, const char* x, const char* y) {
    BcdReal xv{}, yv{};
    TxtParseReal(x, xv);
    TxtParseReal(y, yv);
    int column = 0, row = 0;
    if (w->View().XToColumn(xv, &column) != 0 || w->View().YToRow(yv, &row) != 0) return false;
    const int pictureRow = row + (w->TallPane() ? 0 : kGraphHalfPaneFirstRow);
    return w->Picture().Lit(column, pictureRow);
  }

  std::unique_ptr<prgline::Session> session;
};

TEST_F(PrglineStatGraph, DrawStatDrawsTheScatterPlotAndThePreviousRegLine) {
  std::string error;
  ASSERT_TRUE(session->Load("Program sg()\n"
                            "{1,2,3,4,5}->p\n"
                            "{2,3,5,4,6}->q\n"
                            "StatGraph 1,On,Scatter,p,q,1,Cross\n"
                            "LinearReg p,q\n"
                            "DrawStat\n"
                            "Program none()\n"
                            "StatGraphSel Off\n"
                            "OneVariable p\n"
                            "DrawStat\n",
                            &error))
      << error;
  const std::vector<std::string> transcript = session->RunTranscript("sg()");
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(transcript.back(), "END");
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Variant(), kStatGraphVariant);
  EXPECT_EQ(w->ProgramDrawId(), 3092);
  // The scatter item and the regression line y = 0.9x + 1.3.
  ASSERT_EQ(w->View().ItemCount(), 2);
  for (auto [x, y] : {std::pair{"1", "2"}, {"2", "3"}, {"3", "5"}, {"4", "4"}, {"5", "6"}}) {
    EXPECT_TRUE(LitAt(w, x, y)) << x << "," << y;
  }
  EXPECT_TRUE(LitAt(w, "3", "4")) << "the line through the mean point (3, 4)";
  // With every graph off (Previous Reg too, the last calculation being no
  // regression) nothing is prepared and the program stops with "No Stat
  // Graphs Selected".
  const std::vector<std::string> none = session->RunTranscript("none()");
  ASSERT_FALSE(none.empty());
  EXPECT_NE(none.back(), "END");
  EXPECT_EQ(none.back(), "ERROR: " + prgline::ErrorMessage(50));
}

}  // namespace
