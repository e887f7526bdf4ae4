// Whole update conversations between a scripted PC and the simulator's
// session, in this process, over both cables.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "sim/tests/sim_rig.h"

using scripted::Bytes;
using scripted::Cable;
using scripted::Host;
using scripted::SimRig;

namespace {

// The process id and the test's name keep parallel runs apart. A parameterized test's name holds a
// slash, as in "ImageArrivesWholeAndTheSumAgrees/UsbMode4", which would point into a missing
// directory, so slashes after the directory part become underscores. Any leftover file is removed,
// so a later read can't succeed on old content.
std::string TempPath(const std::string& name) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string path = testing::TempDir() + "calcsim_" + std::to_string(::getpid()) + "_" + info->name() + "_" + name;
  for (char& c : path) {
    if (c == '/' && &c > path.data() + testing::TempDir().size()) c = '_';
  }
  std::remove(path.c_str());
  return path;
}

// The PC's part of a loader-based update up to the image stream.
void NegotiateAndLoad(Host& host, std::uint32_t modeWord, const Bytes& loader) {
  host.Connect();
  host.Send(0x82, {});
  host.Expect(0x81, 16);
  host.Send(0x07, scripted::Be32(modeWord));
  // The announcement must be 12 bytes or the session's length rule rejects it: four for the size,
  // then the same address twice.
  Bytes announce = scripted::Be32(static_cast<std::uint32_t>(loader.size()));
  for (int i = 0; i < 2; ++i) {
    const Bytes address = scripted::Be32(0x8C200000);
    announce.insert(announce.end(), address.begin(), address.end());
  }
  host.Send(0x04, announce);
  EXPECT_NE(host.SendBlock(loader), 0u) << "loader refused";
  // An accepted loader makes the session restart both sequence counters at 0, so the host follows;
  // otherwise its next frame would be out of order.
  host.tx = host.rx = 0;
}

// The PC's verdict on the calculator's sum, as the engine gives it.
std::uint32_t FinishWithVerdict(Host& host, const Bytes& image) {
  const std::uint32_t reported = host.ExpectResult();
  // All ones tells the calculator that the sums agree; any other value, here 0, ends its run as
  // refused.
  host.Send(0x89, scripted::Be32(reported == scripted::ByteSum(image) ? 0xFFFFFFFF : 0));
  return reported;
}

// One row of the table below. batchByte, modeWord and check must fit together, since the session
// derives its batch answer from the first two while the host follows check.
struct StreamCase {
  const char* name;
  bool usb;
  std::size_t imageBytes;
  // Blocks of 512 bytes in a batch. On serial that is the number of data packets; on USB 64 means
  // eight raw blocks of 4096 bytes.
  int batchByte;
  std::uint32_t modeWord;  // kind bits choose the batch check
  bool check;
};

// GoogleTest finds this overload by the argument's namespace and prints the case name in failure
// messages.
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class FullUpdate : public testing::TestWithParam<StreamCase> {};

TEST_P(FullUpdate, ImageArrivesWholeAndTheSumAgrees) {
  const StreamCase& c = GetParam();
  SimRig rig(c.usb);
  rig.device().deviceInfo[1] = static_cast<std::uint8_t>(c.batchByte);
  rig.settings.outputs.image = TempPath("image");
  rig.settings.outputs.loader = TempPath("loader");
  Cable& cable = rig.Start();
  Host host(cable);
  const Bytes loader = scripted::PatternImage(1500, 1);
  const Bytes image = scripted::PatternImage(c.imageBytes, 2);

  NegotiateAndLoad(host, c.modeWord, loader);
  // The helper's EXPECTs don't stop the test, so a failed negotiation is caught here before a
  // whole image is streamed to a session that isn't waiting for one.
  ASSERT_FALSE(HasFailure()) << rig.Log();
  const long long firstAnswer = host.StreamImage(image, c.batchByte, c.check);
  if (c.check) {
    EXPECT_EQ(firstAnswer, 0);
  }
  EXPECT_EQ(FinishWithVerdict(host, image), scripted::ByteSum(image));
  // The verdict is handled on the worker thread, so the outcome has to be waited for. The copies
  // read below were written earlier, before the loader's result and the final sum were sent.
  ASSERT_TRUE(rig.WaitLine("ended: image accepted")) << rig.Log();
  // On USB this also checks that padding is dropped: 41060 bytes travel in 11 raw blocks, 45056
  // bytes, of which 3996 are filler.
  EXPECT_EQ(scripted::ReadFileBytes(rig.settings.outputs.image), image);
  EXPECT_EQ(scripted::ReadFileBytes(rig.settings.outputs.loader), loader);
  std::remove(rig.settings.outputs.image.c_str());
  std::remove(rig.settings.outputs.loader.c_str());
}

// The sizes aim at the ways a stream can end. On USB, 5000 bytes make two raw blocks of a batch of
// eight, so the answer comes only after silence, while 64 KiB are exactly two batches. On serial,
// 8 * 512 bytes in batches of four leave no short batch, so silence marks the end; 3 * 512 + 7
// bytes in batches of two end with a 7-byte packet. Mode words 0x21FF, 0x2107 and 0x0407 choose
// work without a batch answer.
INSTANTIATE_TEST_SUITE_P(
    Cables, FullUpdate,
    testing::Values(
        StreamCase{"UsbFullImage", true, 40 * 1024 + 100, 64, 0x20FF, true},
        StreamCase{"UsbImageShorterThanABatch", true, 5000, 64, 0x20FF, true},
        StreamCase{"UsbWholeBatchesOnly", true, 64 * 1024, 64, 0x20FF, true},
        StreamCase{"UsbSystemPartWithoutBatchAnswer", true, 20000, 16, 0x21FF, false},
        StreamCase{"UsbMode4", true, 9000, 8, 0x30FF, true},
        StreamCase{"SerialFullImage", false, 40 * 1024 + 100, 64, 0x2009, true},
        StreamCase{"SerialSystemPart", false, 5000, 64, 0x2107, false},
        StreamCase{"SerialWholeBatchesOnly", false, 8 * 512, 4, 0x0007, true},
        StreamCase{"SerialRestWithoutBatchAnswer", false, 3 * 512 + 7, 2, 0x0407, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The direct flag starts the stream at once and expects a batch answer whatever the mode word
// says. No loader ran, so the sequence numbers simply go on and the host doesn't reset them.
TEST(DirectUpdate, ImageFollowsTheDirectFlagWithoutALoader) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(usb ? "usb" : "serial");
    SimRig rig(usb);
    rig.device().deviceInfo[1] = 8;
    rig.settings.outputs.image = TempPath(usb ? "usb" : "serial");
    Cable& cable = rig.Start();
    Host host(cable);
    // With batches of 8 blocks this is four raw blocks on USB, one per batch; on serial it is
    // three whole batches and a last packet of 57 bytes.
    const Bytes image = scripted::PatternImage(12345, 3);
    host.Connect();
    host.Send(0x82, {});
    host.Expect(0x81, 16);
    host.Send(0x07, scripted::Be32(3));
    host.Send(0x08, scripted::Be32(1));
    EXPECT_EQ(host.StreamImage(image, 8, true), 0);
    FinishWithVerdict(host, image);
    ASSERT_TRUE(rig.WaitLine("ended: image accepted")) << rig.Log();
    EXPECT_TRUE(rig.Has("direct write, flag 1"));
    EXPECT_EQ(scripted::ReadFileBytes(rig.settings.outputs.image), image);
    std::remove(rig.settings.outputs.image.c_str());
  }
}

// On USB the last block's zero padding looks like image bytes; the copy ends
// where the image's own header says, else before the trailing zeros.
TEST(UsbImageCopy, PaddingIsDroppedAndTheHeaderSaysWhereTheImageEnds) {
  struct Row {
    const char* name;
    bool header;
    std::size_t keptBytes;
  };
  // Both images fill two raw blocks, 8192 bytes, so 3072 filler zeros follow the image's own 300.
  // Trimming alone removes all 3372 and leaves 4820 bytes; a header declaring 10 blocks brings the
  // end back to 5120.
  const Row rows[] = {{"with an OS header", true, 5120}, {"without a header", false, 5120 - 300}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes image = scripted::PatternImage(5120, 8);
    std::fill(image.end() - 300, image.end(), 0);
    // A nonzero byte right before the 300 zeros fixes the exact place where trimming must stop.
    image[image.size() - 301] = 0x77;
    if (row.header) {
      const auto header = calcsim::MakeHeaderA("K701", 10);
      std::copy(header.begin(), header.end(), image.begin());
    } else {
      // A header starts with a letter, so a zero here leaves the end to be found by trimming
      // alone.
      image[0] = 0;
    }
    SimRig rig(true);
    rig.settings.outputs.image = TempPath(row.header ? "header" : "plain");
    Cable& cable = rig.Start();
    Host host(cable);
    host.Connect();
    host.Send(0x07, scripted::Be32(3));
    host.Send(0x08, scripted::Be32(0));
    EXPECT_EQ(host.StreamImage(image, 64, true), 0);
    // The sum agrees in both rows although the kept copies differ in length, because zeros add
    // nothing to a byte sum.
    FinishWithVerdict(host, image);
    ASSERT_TRUE(rig.WaitLine("ended: image accepted")) << rig.Log();
    EXPECT_EQ(scripted::ReadFileBytes(rig.settings.outputs.image), Bytes(image.begin(), image.begin() + row.keptBytes));
    std::remove(rig.settings.outputs.image.c_str());
  }
}

TEST(Negotiation, DeviceInformationAndHeadersAsConfigured) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(usb ? "usb" : "serial");
    SimRig rig(usb);
    calcsim::SetDeviceHeaderCode(rig.device(), "G123");
    Cable& cable = rig.Start();
    Host host(cable);
    host.Connect();
    host.Send(0x82, {});
    const Bytes info = host.Expect(0x81, 16);
    ASSERT_EQ(info.size(), 16u);
    EXPECT_EQ(info[0] & 0x01, 0x01) << "reports its headers";
    EXPECT_EQ(info[1], 64);
    EXPECT_NE(info[2] | info[3], 0);
    host.Send(0x83, {});
    const Bytes a = host.Expect(0x81, 512);
    const Bytes b = host.Expect(0x81, 512);
    // An empty packet closes the answer after the two headers.
    host.Expect(0x81, 0);
    ASSERT_EQ(a.size(), 512u);
    ASSERT_EQ(b.size(), 512u);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 12), "ZORVAQDOS200");
    EXPECT_EQ(std::string(a.begin() + 72, a.begin() + 76), "G123");
    EXPECT_EQ(std::string(b.begin() + 24, b.begin() + 28), "G123");
    EXPECT_EQ(scripted::FromBe32(a, 40), 32u);
    // The first header carries its own check: the sum of its first 510 bytes, modulo 65536, stands
    // high byte first in the last two.
    unsigned sum = 0;
    for (int i = 0; i < 510; ++i) sum += a[i];
    EXPECT_EQ(sum & 0xFFFF, static_cast<unsigned>((a[510] << 8) | a[511]));
  }
}

// A frame whose number is one behind the expected one is taken for a resend after a lost ACK.
TEST(SerialReception, RepeatedFrameIsAcknowledgedAgainAndNotStoredTwice) {
  SimRig rig(false);
  rig.settings.outputs.loader = TempPath("loader");
  Cable& cable = rig.Start();
  Host host(cable);
  const Bytes loader = scripted::PatternImage(700, 5);
  host.Connect();
  host.Send(0x07, scripted::Be32(0x0007));
  Bytes announce = scripted::Be32(700);
  // Fills the two address fields with some value; the session only logs the first of them.
  announce.resize(12, 0x8C);
  host.Send(0x04, announce);
  const Bytes first(loader.begin(), loader.begin() + 512);
  host.Send(1, first);
  host.tx -= 1;  // as if the ACK had been lost: the same frame again
  EXPECT_EQ(host.SendFrame(1, first), 0x06);
  host.Send(1, Bytes(loader.begin() + 512, loader.end()));
  host.Send(1, {});
  // Result 1 needs exactly 700 bytes. Had the repeated 512 been stored as well, the block would
  // have passed the announced size and been refused.
  EXPECT_EQ(host.ExpectResult(), 1u) << rig.Log();
  EXPECT_EQ(scripted::ReadFileBytes(rig.settings.outputs.loader), loader);
  std::remove(rig.settings.outputs.loader.c_str());
}

// Each row breaks one rule and leaves the others intact, so the NAK can be traced to that rule.
TEST(SerialReception, BadFramesAreRefusedWithNak) {
  struct Row {
    const char* name;
    // Added to the number that is due. It points ahead because a number one behind would be
    // acknowledged as a repetition.
    std::uint8_t seqOffset;
    std::uint8_t cmd;
    Bytes data;
    int sumDelta;
  };
  const Row rows[] = {
      {"wrong sum", 0, 0x82, {}, 1},
      {"sequence ahead", 1, 0x82, {}, 0},
      {"length against the rule", 0, 0x07, {1, 2}, 0},
      {"unknown command", 0, 0x42, {}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SimRig rig(false);
    Cable& cable = rig.Start();
    Host host(cable);
    host.Connect();
    // Goes through the cable and not the host, so host.tx stays put and the good request below
    // still carries the number the session expects.
    cable.Send(scripted::Frame(static_cast<std::uint8_t>(host.tx + row.seqOffset), row.cmd, row.data, row.sumDelta));
    EXPECT_EQ(cable.ReadByte(2000), 0x15);
    // The link goes on: a good request is answered.
    host.Send(0x82, {});
    host.Expect(0x81, 16);
  }
}

// USB frames get neither ACK nor NAK, so a bad one leaves a trace in the log alone. The expected
// number doesn't move, and the next request with number 0 is taken.
TEST(UsbReception, BadFrameIsIgnoredWithoutAnAnswer) {
  SimRig rig(true);
  Cable& cable = rig.Start();
  Host host(cable);
  host.Connect();
  cable.Send(scripted::Frame(0, 0x82, {}, 1));
  EXPECT_TRUE(cable.ReadFor(300).empty());
  EXPECT_TRUE(rig.Has("frame ignored: wrong frame sum"));
  host.Send(0x82, {});
  host.Expect(0x81, 16);
}

TEST(Loader, SizeOtherThanAnnouncedIsRefused) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(usb ? "usb" : "serial");
    SimRig rig(usb);
    Cable& cable = rig.Start();
    Host host(cable);
    host.Connect();
    Bytes announce = scripted::Be32(1000);
    announce.resize(12, 0);
    host.Send(0x04, announce);
    EXPECT_EQ(host.SendBlock(scripted::PatternImage(999, 1)), 0u);
    // The refusal is logged after the result has been sent, so the host can be here first and has
    // to wait for the line.
    EXPECT_TRUE(rig.WaitLine("loader refused")) << rig.Log();
  }
}

// Cancels and aborts from the PC end the run wherever they come.
TEST(Cancel, PcCancelEndsTheRun) {
  struct Row {
    const char* name;
    bool usb;
    int how;  // 0 ten CAN bytes mid-negotiation, 1 raw cancel block, 2 driver abort
    const char* outcome;
  };
  const Row rows[] = {
      {"serial CAN run", false, 0, "ended: cancelled by the PC"},
      {"usb CAN block", true, 0, "ended: cancelled by the PC"},
      {"usb raw cancel block", true, 1, "ended: cancelled by the PC"},
      {"usb driver abort", true, 2, "ended: aborted by the PC"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SimRig rig(row.usb);
    Cable& cable = rig.Start();
    Host host(cable);
    if (row.how == 0) {
      host.Connect();
      host.Send(0x82, {});
      host.Expect(0x81, 16);
      host.Cancel();
    } else {
      NegotiateAndLoad(host, 0x20FF, scripted::PatternImage(100, 1));
      // One image block puts the session inside the image stream, so the cancel or abort meets the
      // raw block reader and not the command loop.
      cable.Send(scripted::RawBlock(1, Bytes(4096, 0x33)));
      if (row.how == 1) {
        // The session stops at the command byte 15 and doesn't read the 4096 bytes behind it.
        cable.Send(scripted::RawBlock(15, Bytes(4096, 0x18)));
      } else {
        cable.Control(0x220018, {0});
      }
    }
    EXPECT_TRUE(rig.WaitLine(row.outcome)) << rig.Log();
  }
}

// A cancel takes more than five CAN bytes in a row, so five is the longest run that must do
// nothing; the STX of the next request ends the count.
TEST(Cancel, FiveCanBytesAreNotACancel) {
  SimRig rig(false);
  Cable& cable = rig.Start();
  Host host(cable);
  host.Connect();
  cable.Send(Bytes(5, 0x18));
  host.Send(0x82, {});
  host.Expect(0x81, 16);
  EXPECT_FALSE(rig.Has("cancelled"));
}

// Covers both ways into a new serial run: an ENQ after a finished run, and a burst of ENQs in the
// middle of one.
TEST(SerialRuns, RunsFollowOneAnotherAndAFreshHandshakeRestarts) {
  SimRig rig(false);
  Cable& cable = rig.Start();
  {
    Host host(cable);
    host.Connect();
    host.Send(0x82, {});
    host.Expect(0x81, 16);
    host.Cancel();
    ASSERT_TRUE(rig.WaitLine("run 1: ended: cancelled by the PC")) << rig.Log();
  }
  {
    Host host(cable);  // numbers start again
    host.Connect();
    host.Send(0x82, {});
    host.Expect(0x81, 16);
  }
  {
    // A PC that starts over in the middle of a run: its ENQs begin a new one.
    Host host(cable);
    // Six is the shortest run of ENQs that passes the limit of five. It ends run 2, and run 3
    // opens with the session's own ENQs without waiting for more.
    for (int i = 0; i < 6; ++i) cable.Send({0x05});
    ASSERT_TRUE(host.WaitRun(0x05)) << rig.Log();
    cable.Send(Bytes(10, 0x05));
    ASSERT_TRUE(host.WaitRun(0x10)) << rig.Log();
    // Outside a frame the decoder drops DLEs without treating them as escapes, so the STX of the
    // next request still opens its frame.
    cable.Send(Bytes(10, 0x10));
    host.Send(0x82, {});
    host.Expect(0x81, 16);
  }
  EXPECT_TRUE(rig.Has("run 2: ended: the PC started again")) << rig.Log();
  EXPECT_TRUE(rig.Has("run 3: started"));
}

// A USB run starts with the first byte and not with the connection, so opening, resetting and
// closing must leave the log empty.
TEST(Usb, ConnectionThatSendsNoByteIsNoRun) {
  for (bool controls : {false, true}) {
    SCOPED_TRACE(controls ? "link reset only" : "nothing at all");
    SimRig rig(true);
    Cable& cable = rig.Start();
    if (controls) Host(cable).Reset();
    rig.Unplug();
    EXPECT_TRUE(rig.WaitServed());
    EXPECT_EQ(rig.Log(), "");
  }
}

}  // namespace
