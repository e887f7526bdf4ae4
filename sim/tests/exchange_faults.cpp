// Each fault of the data exchange, injected by its setting, against the
// scripted PC: what the PC sees, and that the calculator serves on (or goes
// away) as the fault says.
#include <gtest/gtest.h>

#include "sim/tests/exchange_rig.h"

using namespace scripted;

namespace {

// Builds the 32-byte body of an item read: the folder in bytes 0 to 15 and the item in 16 to 31.
Bytes ReadRequest(const std::string& folder, const std::string& item) {
  Bytes names = Field16(folder);
  const Bytes itemField = Field16(item);
  names.insert(names.end(), itemField.begin(), itemField.end());
  return names;
}

// Puts one length byte in front of the text, so "main.WLR\\doc" starts with 12. The text may have
// at most 255 characters; at 256 the byte would wrap to 0.
Bytes Counted(const std::string& text) {
  Bytes out{static_cast<std::uint8_t>(text.size())};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

TEST(ExchangeFaults, BusyAnswersTheCallUntilSpent) {
  ExchangeRig rig;
  rig.settings.exchangeFaults.busyAnswers = 2;
  ExchangePc& pc = rig.Connect();
  for (int i = 0; i < 2; ++i) {
    // The bare call byte is sent instead of a whole handshake, so that the single busy byte can be
    // read as the answer. The third call, made by Handshake below, finds the two busy answers used
    // up.
    pc.Send({0x16});
    const auto answer = pc.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, 0x09) << "busy, call " << i + 1;
  }
  ASSERT_TRUE(pc.Handshake()) << rig.Log();
  EXPECT_TRUE(rig.Has("call answered: busy (fault)"));
}

TEST(ExchangeFaults, NakRefusesTheTargetThenTakesIt) {
  // One row per way of aiming the fault. With the target unset it strikes the first request after
  // the handshake; the other row aims at the second command 10 and refuses it four times.
  struct Case {
    int naks;
    calcsim::ExchangeFaultTarget target;
  };
  const Case cases[] = {
      {1, {}},
      {4, {calcsim::ExchangeFaultTarget::Kind::kCommand, 10, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.naks);
    ExchangeRig rig;
    rig.settings.exchangeFaults.naks = c.naks;
    rig.settings.exchangeFaults.target = c.target;
    ExchangePc& pc = rig.Connect();
    ASSERT_TRUE(pc.Handshake());
    if (c.target.kind != calcsim::ExchangeFaultTarget::Kind::kUnset) {
      // This list uses up the first command 10, so the request below is the second one and gets
      // the refusals.
      ASSERT_TRUE(pc.List("")) << "the first list is not the target";
    }
    // Built once and sent again unchanged, as a PC repeats a refused packet: each sending carries
    // the same sequence number, and the NAKs must keep asking for it.
    const Bytes request = pc.Command(10, Field16("main"));
    for (int i = 0; i < c.naks; ++i) {
      pc.Send(request);
      const auto answer = pc.Read();
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->type, 21) << "NAK " << i + 1;
      EXPECT_EQ(answer->seq, pc.tx);
    }
    ASSERT_TRUE(pc.SendAwaitAck(request));
    ASSERT_TRUE(pc.ExpectCommand(11)) << rig.Log();
    EXPECT_TRUE(pc.ReceiveTransfer());
  }
}

// A refused block must not be kept twice when it comes again.
TEST(ExchangeFaults, NakOnADataBlockKeepsItsDataOnce) {
  ExchangeRig rig;
  rig.settings.exchangeFaults.naks = 2;
  // Aims at the second data block, so the fault strikes when 512 bytes have already been taken in.
  rig.settings.exchangeFaults.target = {calcsim::ExchangeFaultTarget::Kind::kBlock, 0, 2};
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());
  Bytes data(1200);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 3);
  const Bytes record = ItemRecord("main", "N", 5, 'U', data);
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(5, Bytes(record.begin(), record.begin() + 49))));
  ASSERT_EQ(pc.ExpectStatus(), 0);
  // The transfer is played by hand, from command 0 that opens it to command 1 that closes it,
  // because one block in the middle has to be sent three times. The 1200 bytes go as 512, 512 and
  // 176.
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(0)));
  ASSERT_TRUE(pc.SendAwaitAck(pc.Block(Bytes(data.begin(), data.begin() + 512))));
  const Bytes second = pc.Block(Bytes(data.begin() + 512, data.begin() + 1024));
  for (int i = 0; i < 2; ++i) {
    pc.Send(second);
    const auto answer = pc.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, 21);
  }
  ASSERT_TRUE(pc.SendAwaitAck(second));
  ASSERT_TRUE(pc.SendAwaitAck(pc.Block(Bytes(data.begin() + 1024, data.end()))));
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(1)));
  rig.Finish();
  const calcsim::CalcItem* item = rig.shared().contents.FindItem("main", "N");
  ASSERT_NE(item, nullptr) << rig.Log();
  // Compares length and order at once. If a refused sending had been kept as well, the item would
  // be 512 bytes too long for each.
  EXPECT_EQ(item->data, data);
}

TEST(ExchangeFaults, SilenceFromTheTargetOn) {
  ExchangeRig rig;
  rig.settings.exchangeFaults.silence = true;
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());
  // Sent with plain Send, since no ACK will come for it.
  pc.Send(pc.Command(10, Bytes(16, 0xFF)));
  EXPECT_FALSE(pc.Read(500)) << "no answer";
  pc.Send(pc.Control(2));
  EXPECT_FALSE(pc.Read(300)) << "no answer to a ping either";
  EXPECT_TRUE(rig.Has("silent from here on (fault)")) << rig.Log();
  rig.cable().Close();
  // Silence stops the answers but not the watch on the cable: closing it still ends the run.
  EXPECT_TRUE(rig.WaitServed());
}

TEST(ExchangeFaults, NoAnswerAtAll) {
  ExchangeRig rig;
  rig.settings.faults.noAnswer = true;
  ExchangePc& pc = rig.Connect();
  // This fault lies before the handshake, so the bare call byte is enough to show it.
  pc.Send({0x16});
  EXPECT_FALSE(pc.Read(500));
  EXPECT_TRUE(rig.WaitLine("not answering (fault)"));
}

// A control instead of the ACK: the PC acknowledges it; after 2 it sends the
// packet again and the operation goes on, after 0, 1 and 4 it gives the
// operation up and the calculator waits for the next.
TEST(ExchangeFaults, ControlInsteadOfAnAck) {
  for (int code : {0, 1, 2, 4}) {
    SCOPED_TRACE(code);
    ExchangeRig rig;
    rig.settings.exchangeFaults.control = static_cast<std::uint16_t>(code);
    ExchangePc& pc = rig.Connect();
    ASSERT_TRUE(pc.Handshake());
    const Bytes request = pc.Command(10, Field16("main"));
    pc.Send(request);
    const auto control = pc.Read();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->type, 24) << ExchangePc::Describe(control);
    EXPECT_EQ(control->word, code);
    // The control travels as a packet of the calculator's own, numbered by its send counter, which
    // is why the PC acknowledges it like any other packet.
    EXPECT_EQ(control->seq, pc.rx) << "the calculator's send counter";
    pc.Ack();
    if (code == 2) {
      // The request still has its old sequence number, so the packet answered by control 2 was not
      // counted as received.
      ASSERT_TRUE(pc.SendAwaitAck(request)) << "the same packet again is taken";
      ASSERT_TRUE(pc.ExpectCommand(11)) << rig.Log();
      EXPECT_TRUE(pc.ReceiveTransfer());
    } else {
      EXPECT_FALSE(pc.Read(300)) << "the operation is over";
      pc.Send(pc.Control(0));
      EXPECT_TRUE(pc.List("main")) << "and the next is served: " << rig.Log();
    }
  }
}

TEST(ExchangeFaults, StatusAnswersTheTargetWrite) {
  // One row per kind of write: an item header, an empty file and a new folder. The request is the
  // complete body of the command, and the status is what the fault answers in place of 0.
  struct Case {
    std::uint16_t status;
    calcsim::ExchangeFaultTarget target;
    unsigned command;
    Bytes request;
  };
  const Bytes item = ItemRecord("main", "N", 5, 'U', Bytes(4, 1));
  const Case cases[] = {
      {0xFFFF, {}, 5, Bytes(item.begin(), item.begin() + 49)},
      {0x0001, {}, 12, StorageRecord('b', "main.WLR\\n", {})},
      {0x0004, {calcsim::ExchangeFaultTarget::Kind::kCommand, 9, 1}, 9, Field16("newf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ExchangeRig rig;
    rig.settings.exchangeFaults.status = c.status;
    rig.settings.exchangeFaults.target = c.target;
    const calcsim::CalcContents before = rig.shared().contents;
    ExchangePc& pc = rig.Connect();
    ASSERT_TRUE(pc.Handshake());
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(c.command, c.request)));
    EXPECT_EQ(pc.ExpectStatus(), c.status);
    // Ends the refused write from the PC's side before the same one is offered again.
    pc.Send(pc.Control(0));
    // The fault acts once: the same write is then answered as it should be.
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(c.command, c.request)));
    EXPECT_EQ(pc.ExpectStatus(), 0);
    rig.Finish();
    // Only the item needs a data transfer after its header, so only here must the contents stay as
    // they were. An empty file and a folder are complete with the command itself.
    if (c.command == 5) {
      EXPECT_EQ(rig.shared().contents, before) << "no data came";
    }
  }
}

TEST(ExchangeFaults, HeaderOfTheTargetReadNamesSomethingElse) {
  // One row per aim of the fault. The name in the header comes back with its last character
  // replaced by an underscore, so "TXT" becomes "TX_" and the one-letter "A" becomes "_".
  struct Case {
    unsigned command;
    Bytes request;
    calcsim::ExchangeFaultTarget target;
    int readsBefore;
    std::string wanted;
    std::string sent;
  };
  const Case cases[] = {
      {6, ReadRequest("main", "A"), {}, 0, "A", "_"},
      {13, Counted("main.WLR\\doc"), {}, 0, "main.WLR\\doc", "main.WLR\\do_"},
      {6, ReadRequest("main", "TXT"), {calcsim::ExchangeFaultTarget::Kind::kCommand, 6, 2}, 1, "TXT", "TX_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    ExchangeRig rig;
    rig.settings.exchangeFaults.headerMismatch = true;
    rig.settings.exchangeFaults.target = c.target;
    ExchangePc& pc = rig.Connect();
    ASSERT_TRUE(pc.Handshake());
    // Whole reads that come before the target. In the last row one read uses up the first command
    // 6, so the fault strikes the second.
    for (int i = 0; i < c.readsBefore; ++i) ASSERT_TRUE(pc.ReadItem("main", "L1")) << "read " << i;
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(c.command, c.request, c.command == 6 ? Ascii("46") : Bytes{})));
    ASSERT_EQ(pc.ExpectStatus(), 0);
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(16, {0, 0})));
    // The header comes back as the command that would write the same thing: 5 for an item and 12
    // for a file.
    const auto header = pc.ExpectCommand(c.command == 6 ? 5 : 12);
    ASSERT_TRUE(header);
    if (c.command == 6) {
      std::string name;
      // The item name is the second 16-byte field of the header and ends at the first 0xFF, or at
      // byte 32 if it fills the field.
      for (std::size_t i = 16; i < 32 && (*header)[i] != 0xFF; ++i) name.push_back(static_cast<char>((*header)[i]));
      EXPECT_EQ(name, c.sent);
    } else {
      // A file header holds the path from byte 8 to its end, so no end mark has to be looked for.
      EXPECT_EQ(std::string(header->begin() + 8, header->end()), c.sent);
    }
    // The PC refuses it; no data follows and the next read is whole.
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(16, {0xFF, 0xFF})));
    EXPECT_FALSE(pc.Read(200));
    pc.Send(pc.Control(0));
    EXPECT_TRUE(pc.ReadItem("main", "A")) << rig.Log();
  }
}

TEST(ExchangeFaults, UnconvertibleItemIsListedAndSentAsItIs) {
  ExchangeRig rig;
  // Added before Connect, so the item is part of the contents from the start of the run.
  calcsim::AddUnconvertibleItem(rig.shared().contents);
  ExchangePc& pc = rig.Connect();
  ASSERT_TRUE(pc.Handshake());
  const auto list = pc.List("main");
  ASSERT_TRUE(list);
  bool listed = false;
  for (std::size_t at = 0; at + 32 <= list->size(); at += 32) {
    // The 0xFF after the three letters is part of the match: without it a longer name that begins
    // with ODD would be taken for this item.
    if ((*list)[at] == 'O' && (*list)[at + 1] == 'D' && (*list)[at + 2] == 'D' && (*list)[at + 3] == 0xFF) {
      listed = true;
      EXPECT_EQ((*list)[at + 20], 7) << "type";
    }
  }
  EXPECT_TRUE(listed);
  const auto record = pc.ReadItem("main", "ODD");
  ASSERT_TRUE(record);
  // The data has to come back byte for byte.
  EXPECT_EQ(*record, ItemRecord("main", "ODD", 7, 'U', {0x00, 0x00, 0x00, 0x01, 0x12, 0x34, 0x56, 0x78}));
}

// Unplugging cuts the block that takes the data past the mark in half.
TEST(ExchangeFaults, UnplugInTheMiddleOfAReadAndOfARestore) {
  {
    ExchangeRig rig;
    rig.settings.faults.unplugAfterImageBytes = 600;
    ExchangePc& pc = rig.Connect();
    ASSERT_TRUE(pc.Handshake());
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(6, ReadRequest("main", "BIG"), Ascii("46"))));
    ASSERT_EQ(pc.ExpectStatus(), 0);
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(16, {0, 0})));
    ASSERT_TRUE(pc.ExpectCommand(5));
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(16, {0, 0})));
    ASSERT_TRUE(pc.ExpectCommand(0));
    const auto first = pc.Read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, 2);
    // The first block stays below the mark and is acknowledged normally; this ACK is what brings
    // on the block that gets cut.
    pc.Ack();
    // The second block would pass 600 bytes: half of it, then nothing.
    const Bytes rest = rig.cable().ReadFor(500);
    // More than 100 bytes show that the second block was begun. The end of the cable is checked
    // separately below.
    EXPECT_GT(rest.size(), 100u);
    EXPECT_LT(rest.size(), 600u);
    EXPECT_EQ(rig.cable().ReadByte(500), -2) << "the cable is gone";
    EXPECT_TRUE(rig.WaitServed());
    EXPECT_TRUE(rig.Has("ended: unplugged (fault)")) << rig.Log();
  }
  {
    ExchangeRig rig;
    rig.settings.faults.unplugAfterImageBytes = 100;
    const calcsim::CalcContents before = rig.shared().contents;
    ExchangePc& pc = rig.Connect();
    ASSERT_TRUE(pc.Handshake());
    const Bytes record = ItemRecord("main", "N", 5, 'U', Bytes(400, 9));
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(5, Bytes(record.begin(), record.begin() + 49))));
    ASSERT_EQ(pc.ExpectStatus(), 0);
    ASSERT_TRUE(pc.SendAwaitAck(pc.Command(0)));
    // One block of 400 bytes passes the mark of 100, so the cable goes in the very first block.
    // Plain Send is used because no ACK can be expected.
    pc.Send(pc.Block(Bytes(400, 9)));
    EXPECT_EQ(rig.cable().ReadByte(1000), -2) << "no ACK: the cable is gone";
    EXPECT_TRUE(rig.WaitServed());
    // The header had been accepted, but without a finished transfer nothing of the item may be
    // kept.
    EXPECT_EQ(rig.shared().contents, before);
  }
}

TEST(ExchangeFaults, FaultRunsLimitFaultsToTheFirstConnections) {
  ExchangeRig rig;
  rig.settings.exchangeFaults.busyAnswers = 1;
  // Limits the faults to the first run. The settings are not touched between the two connections,
  // so the second one differs only by being the second.
  rig.settings.faults.faultRuns = 1;
  {
    ExchangePc& pc = rig.Connect();
    pc.Send({0x16});
    const auto answer = pc.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, 0x09);
  }
  // A new connection on the same rig. The scope above keeps the first connection's reference from
  // being used after this point.
  ExchangePc& pc = rig.Connect();
  EXPECT_TRUE(pc.Handshake()) << "the second run is clean: " << rig.Log();
}

}  // namespace
