// Limits the engine may leave unevaluated but must never get wrong: each
// line prints its true value (mpmath) or the limit unevaluated, and neither
// an error nor Undefined. Exact results for these are not yet reached, so a
// fixed expected text would pin the unevaluated form.
#include <gtest/gtest.h>

#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

namespace {

struct OpenLimit {
  int complexMode;  // 1 Real, 2 Complex
  int decimalMode;
  const char* line;
  const char* truth;
};

constexpr OpenLimit kLines[] = {
    // u^(k u) - 1 over u ln u with u = 1 - e^x > 0 below 0: tends to k
    {2, 0, "lim(((1-_e^(x))^(3*(1-_e^(x)))-1)/((1-_e^(x))*ln(1-_e^(x))),x,0,-1)", "3"},
    {2, 0, "lim(((1-_e^(x))^(1-_e^(x))-1)/((1-_e^(x))*ln(1-_e^(x))),x,0,-1)", "1"},
    {2, 0, "lim(3*(((1-_e^(x))^(3*(1-_e^(x)))-1)/((1-_e^(x))*ln(1-_e^(x)))),x,0,-1)", "9"},
    {2, 0, "lim(-2*(((1-_e^(x))^(-2/3*(1-_e^(x)))-1)/((1-_e^(x))*ln(1-_e^(x)))),x,0,-1)", "4/3"},
    // u = e^x - 1 > 0 above 0: the quotient's parts grow as unsigned
    // infinities whose sum is no limit of its own
    {2, 0, "lim(((_e^(x)-1)^(_e^(x)-1)-1)/((_e^(x)-1)*ln(_e^(x)-1)),x,0,1)", "1"},
    {2, 0, "lim(3*(((_e^(x-1)-1)^(_e^(x-1)-1)-1)/((_e^(x-1)-1)*ln(_e^(x-1)-1))),x,1,1)", "3"},
    // the series of ln((2x + 4)^1000) leaves the number range on the way
    {1, 0, "lim(ln((2x+4)^(1000))/(2x+4)^(2)+(1-cos(2x+4))^(-1/2),x,-2,1)", "-∞"},
};

TEST(LimitOpenOutcomes, TrueValueOrUnevaluatedNeverAnErrorOrUndefined) {
  casline::Options options;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  for (const OpenLimit& c : kLines) {
    options.complexMode = c.complexMode;
    options.decimalMode = c.decimalMode;
    session.SetModes(options);
    const casline::ShownLine shown = session.Run(c.line, false);
    const bool open = shown.ok && shown.text.rfind("lim(", 0) == 0;
    EXPECT_TRUE(shown.evaluated && shown.ok && (shown.text == c.truth || open))
        << c.line << " (mode " << c.complexMode << "/" << c.decimalMode << ")\n  got: "
        << (shown.ok ? "" : "error ") << shown.text;
  }
}

}  // namespace
