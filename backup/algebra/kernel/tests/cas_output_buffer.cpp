// The shared output buffer: holders and counted, bounded appends.

#include "backup/algebra/kernel/engine/cas_output_buffer.h"

#include <string>

#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

// Uses its own engine instead of the fixture, so the test starts with no holder and a null buffer.
// The calls return the number of holders left: 1, 2, 1, 0, and 0 again.
TEST(OutputBufferHolders, FirstAcquireAllocatesAndLastReleaseFrees) {
  cas::Engine engine;
  EXPECT_EQ(CasOutputBuffer(), nullptr);
  engine.realTextStandard = true;
  EXPECT_EQ(CasAcquireOutputBuffer(), 1);
  EXPECT_FALSE(engine.realTextStandard) << "taking the buffer clears the switch";
  char* first = CasOutputBuffer();
  ASSERT_NE(first, nullptr);
  // Set again so that the second acquire is also seen to clear it, although it allocates nothing.
  engine.realTextStandard = true;
  EXPECT_EQ(CasAcquireOutputBuffer(), 2);
  EXPECT_FALSE(engine.realTextStandard);
  EXPECT_EQ(CasOutputBuffer(), first);
  EXPECT_EQ(CasReleaseOutputBuffer(), 1);
  EXPECT_EQ(CasOutputBuffer(), first);
  EXPECT_EQ(CasReleaseOutputBuffer(), 0);
  EXPECT_EQ(CasOutputBuffer(), nullptr);
  EXPECT_EQ(CasReleaseOutputBuffer(), 0) << "an extra release stays at 0";
}

using OutputBuffer = EngineTest;

TEST_F(OutputBuffer, AppendsStopAfter3071CharactersWithError4) {
  char* out = CasOutputBuffer();
  CasSetOutputCount(0);
  const std::string block(1000, 'a');
  std::size_t written = 0;
  const CasErrorCode code = Raised([&] {
    // Only the raise ends this loop. Three blocks fit, and the fourth is cut after 71 characters:
    // 3000 + 71 = 3071, which leaves the last of the 3072 bytes for the terminator.
    for (;;) {
      out = CasAppendOutputText(out, block.c_str());
      written += block.size();
    }
  });
  EXPECT_EQ(code, kCasErrMemory);
  EXPECT_EQ(std::strlen(CasOutputBuffer()), 3071u);
  EXPECT_EQ(CasOutputCount(), 3071u);
}

TEST_F(OutputBuffer, CharAppendsCountAndTerminate) {
  char* out = CasOutputBuffer();
  CasSetOutputCount(0);
  ASSERT_EQ(Raised([&] {
              out = CasAppendOutputChar(out, 'x');
              out = CasAppendOutputText(out, "yz");
            }),
            kCasOk);
  EXPECT_STREQ(CasOutputBuffer(), "xyz");
  // The returned pointer stands on the terminator, so the next append overwrites it and continues
  // the text.
  EXPECT_EQ(out, CasOutputBuffer() + 3);
  EXPECT_EQ(CasOutputCount(), 3u);
}

TEST_F(OutputBuffer, AppendNeverPassesTheBufferEndWhenTheCountIsReset) {
  // A destination deep in the buffer with a count that was reset must not
  // let the append run past the 3072 bytes.
  char* start = CasOutputBuffer();
  char* out = start + 3060;
  CasSetOutputCount(0);
  const CasErrorCode code = Raised([&] { CasAppendOutputText(out, std::string(100, 'b').c_str()); });
  EXPECT_EQ(code, kCasErrMemory);
  EXPECT_EQ(start[kCasOutputBufferBytes - 1], '\0');
  // From offset 3060 there are 12 bytes left, which hold 11 characters and the terminator. The
  // reset count alone would have let all 100 through.
  EXPECT_EQ(std::strlen(out), 11u);
}

TEST_F(OutputBuffer, NullDestinationRaisesInternalError) {
  EXPECT_EQ(Raised([] { CasAppendOutputText(nullptr, "a"); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasAppendOutputText(CasOutputBuffer(), nullptr); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasAppendOutputChar(nullptr, 'a'); }), kCasErrInternal);
}

}  // namespace
