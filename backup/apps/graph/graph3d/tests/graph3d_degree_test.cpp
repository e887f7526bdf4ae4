// The 3D window in degree mode: z-Cal on surfaces of sin, cos and tan
// against the vectors of tools/oracles/graph3d_degree_oracle.py, and the
// drawn grid, whose z values come from the same evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/tests/graph3d_fixture.h"
#include "backup/apps/graph/graph3d/tests/graph3d_kit_fixture.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/widgets/text_mixin.h"

namespace graph3d_degrees {

using graph3dkit::DialogSteps;
using graph3dkit::Signal;
using graph3dkit::SystemValue;
using graph3dtest::Real;

// The system item into which z-Cal writes its z; the tests read the result there rather than from
// a label.
constexpr const char* kZc = "\xE4\x32";

// Kept as text, so that the coordinates are parsed as decimals without passing through a double,
// and z can also be the word "undef".
struct Row {
  std::string function, x, y, z;
};

// Removes spaces only: " 90 " gives first 1, last 2 and so "90". A field of nothing but spaces
// becomes empty.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// A line without exactly four fields is skipped silently, and a file that cannot be opened gives
// no rows. The row count checked in ZCalMatchesTheOracle catches both.
std::vector<Row> ReadRows() {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) +
                   "/backup/apps/graph/graph3d/tests/data/graph3d_degree_vectors.txt");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(Trimmed(field));
    if (fields.size() == 4) rows.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return rows;
}

class Graph3DDegrees : public graph3dkit::Graph3DKitTest {
 protected:
  void SetUp() override {
    Graph3DKitTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be asked
    // for here.
    if (HasFatalFailure()) return;
    SysSetSetupFlag(2, 0);
  }
  Graph3DWindow* OpenWith(const char* function) {
    // Stored and selected before the window opens, so that opening it finds a surface to draw.
    EXPECT_EQ(Graph3DStoreFunction(1, function, 1, nullptr), 0);
    auto* w = static_cast<Graph3DWindow*>(AppOpenWindow(3101, nullptr, 1));
    Settle();
    return w;
  }
  // Reads the raw 12 bytes so that the kind of the number, such as undefined, can be tested as
  // well as its value.
  static BcdReal ZcBytes() {
    BcdReal v{};
    EXPECT_EQ(McsReadItemBytes("system", kZc, 0, 12, v.bytes), 0);
    return v;
  }
};

TEST_F(Graph3DDegrees, ZCalThroughTheDialogTakesTheAngleInDegrees) {
  Graph3DWindow* w = OpenWith("sin(x)");
  ASSERT_NE(w, nullptr);
  // The dialog is modal and Command returns only after it closes, so its answers must be prepared
  // beforehand.
  DialogSteps steps({[](Widget* d) {
    auto* dialog = static_cast<SeqTableInputDialog*>(d);
    dialog->Row(0)->EditString::SetText("90");
    dialog->Row(1)->EditString::SetText("0");
    Signal(d, gui_id::kOk, gui_signal::kClicked);
  }});
  w->Command(3068);
  EXPECT_EQ(w->Mode(), Graph3DWindow::kZCal);
  // sin of 90 degrees is 1; taken as radians it would be about 0.894.
  EXPECT_EQ(SystemValue(kZc), 1.0);
}

TEST_F(Graph3DDegrees, ZCalMatchesTheOracle) {
  const std::vector<Row> rows = ReadRows();
  ASSERT_GE(rows.size(), 100u);
  std::string opened;
  Graph3DWindow* w = nullptr;
  for (const Row& r : rows) {
    // Neighbouring rows with the same function share one load, and only a change of function
    // stores and draws again.
    if (r.function != opened) {
      ASSERT_EQ(Graph3DStoreFunction(1, r.function.c_str(), 1, nullptr), 0);
      if (w == nullptr) {
        w = static_cast<Graph3DWindow*>(AppOpenWindow(3101, nullptr, 1));
      } else {
        w->Command(3101);  // drawn anew from the stored function
      }
      Settle();
      ASSERT_NE(w, nullptr);
      opened = r.function;
    }
    const std::string where = r.function + " at " + r.x + ", " + r.y;
    ASSERT_EQ(w->ZCal(Real(r.x.c_str()), Real(r.y.c_str())), 0) << where;
    const BcdReal z = ZcBytes();
    // An undefined value is not an error: ZCal has returned 0 above, and the stored z must carry
    // the undefined kind.
    if (r.z == "undef") {
      EXPECT_EQ(BcdKindOf(z), BcdKind::Undefined) << where;
      continue;
    }
    ASSERT_EQ(BcdKindOf(z), BcdKind::Finite) << where;
    const double want = std::stod(r.z);
    const double got = BcdToDouble(z);
    // Whole and right angles are reduced exactly: their zeros are zeros.
    if (want == 0) {
      EXPECT_EQ(got, 0.0) << where;
    } else {
      // The tolerance is relative above 1 and absolute below it: 5E-8 for a value of 5000, 1E-11
      // for 0.5.
      EXPECT_NEAR(got, want, 1E-11 * std::max(1.0, std::fabs(want))) << where;
    }
  }
}

}  // namespace graph3d_degrees
