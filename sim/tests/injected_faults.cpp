// Each fault the simulator can inject, seen from a scripted PC.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "sim/tests/sim_rig.h"

using scripted::Bytes;
using scripted::Cable;
using scripted::Host;
using scripted::SimRig;

namespace {

const char* CableName(bool usb) { return usb ? "usb" : "serial"; }

// Leaves the answer unread, so that a test can look at its raw bytes or frames itself. On a serial
// line Send has already read up to the ACK, so what is left starts after it.
void AskDeviceInfo(Host& host) {
  host.Connect();
  host.Send(0x82, {});
}

// Negotiation and a direct-mode start, so that the image stream follows.
void StartDirect(Host& host) {
  AskDeviceInfo(host);
  // The answer has to be taken here, or the next read would find it in place of the batch result.
  host.Expect(0x81, 16);
  host.Send(0x07, scripted::Be32(3));
  host.Send(0x08, scripted::Be32(0));
}

TEST(Faults, CanRunBeforeTheDeviceInformation) {
  for (bool usb : {true, false}) {
    for (int cans : {5, 6}) {
      SCOPED_TRACE(testing::Message() << CableName(usb) << ", " << cans << " CAN");
      SimRig rig(usb);
      rig.settings.faults.cansBeforeDeviceInfo = cans;
      Cable& cable = rig.Start();
      Host host(cable);
      AskDeviceInfo(host);
      // Raw bytes are read because Host::Receive skips everything before a 0x02 and would hide the
      // run.
      const Bytes bytes = cable.ReadFor(300);
      // Strictly more than the run: the range below needs that many bytes, and bytes[cans] one
      // more.
      ASSERT_GT(bytes.size(), static_cast<std::size_t>(cans));
      EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + cans), Bytes(cans, 0x18)) << scripted::HexDump(bytes);
      EXPECT_EQ(bytes[cans], 0x02) << "the device information follows the run";
    }
  }
}

TEST(Faults, BrokenFramesBeforeTheDeviceInformation) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(CableName(usb));
    SimRig rig(usb);
    rig.settings.faults.brokenFramesBeforeDeviceInfo = 4;
    Cable& cable = rig.Start();
    Host host(cable);
    AskDeviceInfo(host);
    const Bytes bytes = cable.ReadFor(300);
    // Four broken frames and the whole one make 5. Counting 0x02 counts frame starts, since a 0x02
    // inside a frame travels escaped as 0x10 0x22.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x02), 5) << scripted::HexDump(bytes);
    // The last frame is whole and right.
    const auto last = std::find(bytes.rbegin(), bytes.rend(), 0x02).base() - 1;
    const auto& info = rig.device().deviceInfo;
    // Sequence 0 shows that the broken frames used up no number, and comparing up to the end shows
    // that nothing follows the whole frame.
    EXPECT_EQ(Bytes(last, bytes.end()), scripted::Frame(0, 0x81, Bytes(info.begin(), info.end())));
  }
}

TEST(Faults, BadFrameSumIsResentAfterNakOnSerial) {
  SimRig rig(false);
  rig.settings.faults.badSumOnDeviceInfo = true;
  Cable& cable = rig.Start();
  Host host(cable);
  AskDeviceInfo(host);
  auto first = host.Receive();  // answered with NAK
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->sumOk);
  auto second = host.Receive();
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->sumOk);
  // Receive sent the NAK by itself and left its own rx at 0, so the second copy must carry the
  // same number again.
  EXPECT_EQ(second->seq, 0);
  EXPECT_EQ(second->data.size(), 16u);
}

TEST(Faults, BadFrameSumOnUsbLeadsToTheCancel) {
  SimRig rig(true);
  rig.settings.faults.badSumOnDeviceInfo = true;
  Cable& cable = rig.Start();
  Host host(cable);
  AskDeviceInfo(host);
  auto first = host.Receive();
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->sumOk);
  // On USB Receive answers neither ACK nor NAK, so nothing asks for a repeat and the line stays
  // quiet until the PC cancels.
  EXPECT_TRUE(cable.ReadFor(200).empty()) << "no second copy on USB";
  host.Cancel();
  EXPECT_TRUE(rig.WaitLine("ended: cancelled by the PC")) << rig.Log();
}

TEST(Faults, NakRefusesTheFirstFrames) {
  for (int naks : {2, 3}) {
    SCOPED_TRACE(naks);
    SimRig rig(false);
    rig.settings.faults.nakFrames = naks;
    Cable& cable = rig.Start();
    Host host(cable);
    host.Connect();
    std::vector<int> replies;
    for (int attempt = 0; attempt < 3; ++attempt) {
      // SendFrame rather than Send, which would fail the test on a NAK. A NAK leaves tx as it was,
      // so each attempt repeats the same frame with sequence 0.
      replies.push_back(host.SendFrame(0x82, {}));
      if (replies.back() == 0x06) break;
    }
    if (naks == 2) {
      EXPECT_EQ(replies, (std::vector<int>{0x15, 0x15, 0x06}));
      host.Expect(0x81, 16);
    } else {
      EXPECT_EQ(replies, (std::vector<int>{0x15, 0x15, 0x15}));
      host.Cancel();  // the PC gives up after three attempts
      EXPECT_TRUE(rig.WaitLine("ended: cancelled by the PC")) << rig.Log();
    }
  }
}

TEST(Faults, FirstBatchAnsweredAsFailed) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(CableName(usb));
    SimRig rig(usb);
    // The same 8 goes to StreamImage as its batch byte. That makes 8 packets of 512 on serial and
    // 8 / (4096 / 512) = 1 block on USB, so 4096 bytes a batch on both.
    rig.device().deviceInfo[1] = 8;
    rig.settings.faults.failFirstBatch = true;
    Cable& cable = rig.Start();
    Host host(cable);
    StartDirect(host);
    // StreamImage returns at the first answer other than 0, so only the first 4096 of the 20000
    // bytes are sent.
    EXPECT_EQ(host.StreamImage(scripted::PatternImage(20000, 4), 8, true), 1);
  }
}

TEST(Faults, WrongFinalSumIsRefusedByThePc) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(CableName(usb));
    SimRig rig(usb);
    rig.settings.faults.wrongFinalSum = true;
    Cable& cable = rig.Start();
    Host host(cable);
    StartDirect(host);
    const Bytes image = scripted::PatternImage(7000, 5);
    // A batch of 64 holds 32768 bytes, so the 7000 go out in one. Its answer is still 0: the fault
    // touches only the final sum.
    EXPECT_EQ(host.StreamImage(image, 64, true), 0);
    const std::uint32_t reported = host.ExpectResult();
    EXPECT_EQ(reported, scripted::ByteSum(image) + 1);
    // The verdict goes back under the same command as the sum; 0 refuses the image, 0xFFFFFFFF
    // accepts it.
    host.Send(0x89, scripted::Be32(0));
    EXPECT_TRUE(rig.WaitLine("ended: image refused, verdict 0x00000000")) << rig.Log();
  }
}

TEST(Faults, UnplugInTheMiddleOfTheImage) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(CableName(usb));
    SimRig rig(usb);
    rig.device().deviceInfo[1] = 8;
    rig.settings.faults.unplugAfterImageBytes = 10000;
    rig.settings.outputs.image = testing::TempDir() + "calcsim_unplug_image_" + std::to_string(::getpid());
    // A file left by the previous pass or an earlier process would make the check for no image
    // copy fail.
    std::remove(rig.settings.outputs.image.c_str());
    Cable& cable = rig.Start();
    Host host(cable);
    StartDirect(host);
    const Bytes image = scripted::PatternImage(40000, 6);
    // Stream until the cable is found gone.
    std::size_t sent = 0;
    // StreamImage would fail the test once an ACK stays away, so the loop is written out here. On
    // USB no reply is read, and writes to a closed cable end quietly, so all blocks are tried.
    for (std::size_t at = 0; at < image.size(); at += usb ? 4096 : 512) {
      const std::size_t n = std::min<std::size_t>(usb ? 4096 : 512, image.size() - at);
      if (usb) {
        cable.Send(scripted::RawBlock(1, image, at, n));
      } else if (host.SendFrame(1, Bytes(image.begin() + at, image.begin() + at + n)) != 0x06) {
        break;
      }
      sent += n;
    }
    int last = 0;
    while ((last = cable.ReadByte(1000)) >= 0) {
    }
    // ReadByte gives -1 for mere silence and -2 for a closed end; both leave the loop, so the
    // value has to be checked.
    EXPECT_EQ(last, -2) << "the cable is gone";
    EXPECT_TRUE(rig.WaitLine("unplugged after")) << rig.Log();
    EXPECT_TRUE(rig.WaitLine("ended: unplugged (fault)")) << rig.Log();
    EXPECT_FALSE(std::ifstream(rig.settings.outputs.image).good()) << "no image copy from a broken stream";
    if (!usb) {
      // Only acknowledged packets count. The 20th brings the total to 10240, past the 10000 set
      // above, and the bound leaves room for three more.
      EXPECT_LT(sent, 12000u);
    }
  }
}

TEST(Faults, NoAnswer) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(CableName(usb));
    SimRig rig(usb);
    rig.settings.faults.noAnswer = true;
    Cable& cable = rig.Start();
    if (usb) {
      Host host(cable);
      host.Connect();
      cable.Send(scripted::Frame(0, 0x82, {}));
    } else {
      // Host::Connect would fail here waiting for the ENQ run, so a single ENQ is sent by hand. On
      // USB Connect reads nothing and can be used.
      cable.Send({0x05});
    }
    EXPECT_TRUE(cable.ReadFor(400).empty());
    // Silence alone would also fit a simulator that never started; the log line tells the two
    // apart.
    EXPECT_TRUE(rig.Has("not answering (fault)"));
  }
}

TEST(Faults, ActOnlyInTheFirstRunsWhenLimited) {
  SimRig rig(false);
  rig.settings.faults.wrongFinalSum = true;
  rig.settings.faults.faultRuns = 1;
  Cable& cable = rig.Start();
  const Bytes image = scripted::PatternImage(3000, 7);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // A new Host for each run starts tx and rx at 0 again, while the cable and the rig stay the
    // same.
    Host host(cable);
    StartDirect(host);
    EXPECT_EQ(host.StreamImage(image, 64, true), 0);
    const std::uint32_t reported = host.ExpectResult();
    const bool equal = reported == scripted::ByteSum(image);
    // Run 1 reports a wrong sum; with faultRuns at 1, run 2 must report the true one.
    EXPECT_EQ(equal, run == 2);
    host.Send(0x89, scripted::Be32(equal ? 0xFFFFFFFF : 0));
    if (!equal) host.Cancel();
  }
  // Waiting for run 2 comes first; by then the line of run 1 is already in the log.
  EXPECT_TRUE(rig.WaitLine("run 2: ended: image accepted")) << rig.Log();
  EXPECT_TRUE(rig.Has("run 1: ended: image refused"));
}

}  // namespace
