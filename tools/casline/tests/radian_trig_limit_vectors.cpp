// sin, cos and tan of a radian angle of 1.57079632679489E8 or more give the
// Domain error in a Decimal command, however the angle is typed: sin(1_E9)
// and sin(123456789012) showed a value from the exact angle's bounds while
// sin(1.6_E8) was refused. Angles inside the limit keep their values
// (mpmath at 40 digits).
#include <gtest/gtest.h>

#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

namespace radian_trig_limit_vectors {

TEST(RadianTrigLimit, AnAnglePastTheKernelsLimitIsRefusedAndOneInsideKeepsItsValue) {
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"sin(1_E9)", "ERROR :Domain"},
      {"cos(1_E9)", "ERROR :Domain"},
      {"sin(2_E8)", "ERROR :Domain"},
      {"sin(123456789012)", "ERROR :Domain"},
      {"tan(157079633)", "ERROR :Domain"},
      {"sin(1.6_E8)", "ERROR :Domain"},
      {"2*cos(1000000000)", "ERROR :Domain"},
      {"sin(-314159267/2)", "ERROR :Domain"},
      {"sin(157079632)", "-0.6283961171868"},
      {"cos(123456789)", "0.1402596815339"},
      {"tan(100000007)", "-0.523261068211"},
  };
  casline::Options options;
  options.decimalMode = 1;
  options.angleUnit = 1;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  for (const auto& c : cases) EXPECT_EQ(session.Run(c.line, false).text, c.shown) << c.line;
}

}  // namespace radian_trig_limit_vectors
