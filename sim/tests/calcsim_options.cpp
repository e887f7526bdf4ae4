// calcsim's command line: what it accepts, what it refuses, and the
// calculator it describes.
#include <gtest/gtest.h>

#include "sim/calcsim_options.h"

namespace {

using calcsim::CalcsimOptions;

// Lets the tests pass arguments as a brace list. The list holds the options alone, without a
// program name in front.
bool Parse(std::vector<std::string> args, CalcsimOptions& options, std::string& error) {
  return calcsim::ParseCalcsimOptions(args, options, error);
}

TEST(CalcsimOptions, RefusesBadCommandLines) {
  struct Row {
    std::vector<std::string> args;
    const char* message;
  };
  // Several rows sit just past a limit: 256 for a byte, 65536 for --control, 9 characters for
  // --os-version, and 8 and 17 bytes for --long-folder's 9 to 16. Others test options that are
  // each valid alone but not together, such as --nak with --silence.
  const Row rows[] = {
      {{}, "exactly one of"},
      {{"--socket", "a", "--serial", "b"}, "exactly one of"},
      {{"--socket", "a", "--pty"}, "exactly one of"},
      {{"--serial", "/dev/x", "--second", "b"}, "--second needs --socket"},
      {{"--socket", "a", "--second", "a"}, "path of its own"},
      {{"--socket"}, "--socket needs a value"},
      {{"--socket", "a", "--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--socket", "a", "--batch", "256"}, "--batch takes a number from 0 to 255"},
      {{"--socket", "a", "--batch", "8x"}, "--batch takes a number"},
      {{"--socket", "a", "--flags", "-1"}, "--flags takes a number"},
      {{"--socket", "a", "--cans", "0"}, "--cans takes a number from 1"},
      {{"--socket", "a", "--header-code", "ABC"}, "four characters"},
      {{"--socket", "a", "--device-info", "00"}, "32 hexadecimal digits"},
      {{"--socket", "a", "--device-info", "0140000100000000000000000000000G"}, "32 hexadecimal digits"},
      {{"--socket", "a", "--unplug-after", "many"}, "--unplug-after takes a number"},
      {{"--socket", "a", "--hang-up-after", "-1"}, "--hang-up-after takes a number from 0"},
      {{"--socket", "a", "--os-version", "012345678"}, "1 to 8 printable characters"},
      {{"--socket", "a", "--device-id", "a\tb"}, "1 to 8 printable characters"},
      {{"--socket", "a", "--hardware-byte", "256"}, "--hardware-byte takes a number from 0 to 255"},
      {{"--socket", "a", "--status", "FFF"}, "four hexadecimal digits"},
      {{"--socket", "a", "--control", "65536"}, "--control takes a number"},
      {{"--socket", "a", "--fault-at", "18"}, "--fault-at takes a command code"},
      {{"--socket", "a", "--fault-at", "6:0"}, "--fault-at takes a command code"},
      {{"--socket", "a", "--fault-at", "blocks"}, "--fault-at takes a command code"},
      {{"--socket", "a", "--nak", "2", "--silence"}, "at most one of"},
      {{"--socket", "a", "--status", "FFFF", "--fault-at", "6"}, "--status acts on a write"},
      {{"--socket", "a", "--header-mismatch", "--fault-at", "block"}, "--header-mismatch acts on a read"},
      {{"--socket", "a", "--fill-memory", "0"}, "--fill-memory takes a number"},
      {{"--socket", "a", "--busy", "0"}, "--busy takes a number from 1"},
      {{"--socket", "a", "--long-folder", "ABCDEFGH"}, "--long-folder takes a name of 9 to 16 bytes"},
      {{"--socket", "a", "--long-folder", "ABCDEFGHIJKLMNOPQ"}, "--long-folder takes a name of 9 to 16 bytes"},
  };
  for (const auto& row : rows) {
    std::string joined;
    for (const auto& a : row.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // Fresh options for each row, because a refused line may already have set some of them.
    CalcsimOptions options;
    std::string error;
    EXPECT_FALSE(Parse(row.args, options, error));
    // Looks for a part of the message, so the wording around it may change while the option at
    // fault must still be named.
    EXPECT_NE(error.find(row.message), std::string::npos) << error;
  }
}

TEST(CalcsimOptions, FaultsAndOutputsLandWhereTheyBelong) {
  CalcsimOptions options;
  std::string error;
  // Sets many options at once with different values, so one that lands in its neighbour's field
  // shows up. The 0x1000 also checks that numbers may be given in hexadecimal.
  ASSERT_TRUE(Parse({"--socket", "/tmp/c.sock", "--second", "/tmp/d.sock", "--no-answer", "--cans", "6",
                     "--broken-frames", "4", "--bad-sum", "--nak", "3", "--fail-batch", "--wrong-sum",
                     "--unplug-after", "0x1000", "--hang-up-after", "7", "--fault-runs", "1", "--image-out", "i",
                     "--loader-out", "l",
                     "--area-out", "a", "--storage-out", "s"},
                    options, error))
      << error;
  const auto& f = options.settings.faults;
  EXPECT_TRUE(f.noAnswer);
  EXPECT_EQ(f.cansBeforeDeviceInfo, 6);
  EXPECT_EQ(f.brokenFramesBeforeDeviceInfo, 4);
  EXPECT_TRUE(f.badSumOnDeviceInfo);
  EXPECT_EQ(f.nakFrames, 3);
  EXPECT_TRUE(f.failFirstBatch);
  EXPECT_TRUE(f.wrongFinalSum);
  EXPECT_EQ(f.unplugAfterImageBytes, 0x1000);
  EXPECT_EQ(f.hangUpAfterFrames, 7);
  EXPECT_EQ(f.faultRuns, 1);
  EXPECT_EQ(options.secondSocketPath, "/tmp/d.sock");
  EXPECT_EQ(options.settings.outputs.image, "i");
  EXPECT_EQ(options.settings.outputs.loader, "l");
  EXPECT_EQ(options.settings.outputs.area, "a");
  EXPECT_EQ(options.settings.outputs.storage, "s");
}

// Checks how options that touch the same bytes combine: --device-info gives all 16, then --batch
// and --flags each replace one of them.
TEST(CalcsimOptions, DeviceInformationThenFlagsAndBatchOnTop) {
  CalcsimOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--pty", "--device-info", "0340abcd0102030405060708090a0b0c", "--batch", "4"}, options, error))
      << error;
  calcsim::CalcDevice device;
  ASSERT_TRUE(calcsim::BuildCalcDevice(options, device, error)) << error;
  // Byte 1 was 0x40 in the digits and becomes 4 through --batch; the other fifteen stay as given,
  // with lower-case digits accepted.
  const std::array<std::uint8_t, 16> expected{0x03, 4, 0xAB, 0xCD, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(device.deviceInfo, expected);

  CalcsimOptions coded;
  ASSERT_TRUE(Parse({"--pty", "--header-code", "G000", "--flags", "0x80"}, coded, error)) << error;
  ASSERT_TRUE(calcsim::BuildCalcDevice(coded, device, error));
  // Byte 0 has to be exactly 0x80, so --flags replaces the byte and is not merged with a bit set
  // for the headers. The headers are still there, as the next check shows.
  EXPECT_EQ(device.deviceInfo[0], 0x80) << "--flags has the last word";
  EXPECT_TRUE(calcsim::HeaderAValid(device.headerA));
}

TEST(CalcsimOptions, TheDataExchangeCalculator) {
  CalcsimOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--socket", "s", "--os-version", "0300", "--device-id", "ABCDEFGH", "--hardware-byte", "0x45",
                     "--busy", "2", "--control", "4", "--fault-at", "block:3", "--memory-out", "m", "--flash-out",
                     "f", "--fill-memory", "1000", "--fill-flash", "full", "--unconvertible-item"},
                    options, error))
      << error;
  const auto& x = options.settings.exchangeFaults;
  EXPECT_EQ(x.busyAnswers, 2);
  EXPECT_EQ(x.control, 4);
  // "block:3" splits into a kind and a count, here the third data block; "9:2" further down names
  // a command code and its second occurrence.
  EXPECT_EQ(x.target.kind, calcsim::ExchangeFaultTarget::Kind::kBlock);
  EXPECT_EQ(x.target.nth, 3);
  EXPECT_EQ(options.settings.outputs.memoryContents, "m");
  EXPECT_EQ(options.settings.outputs.storageContents, "f");

  calcsim::CalcDevice device;
  ASSERT_TRUE(calcsim::BuildCalcDevice(options, device, error)) << error;
  std::array<std::uint8_t, 24> expected{};
  // Puts together 8 + 7 + 1 + 8 = 24 bytes: device id, fixed text, hardware byte and version. The
  // version needs its length of 8 spelt out, as a string made from the literal alone would end at
  // the first zero and lose the padding.
  const std::string text = std::string("ABCDEFGH") + "CALCSIM" + "\x45" + std::string("0300\0\0\0\0", 8);
  std::copy(text.begin(), text.end(), expected.begin());
  EXPECT_EQ(device.linkInfo, expected);

  calcsim::CalcContents contents;
  ASSERT_TRUE(calcsim::BuildCalcContents(options, contents, error)) << error;
  // Being full to the last byte, the storage shows that "full" is taken where --fill-memory above
  // was given a number.
  EXPECT_EQ(contents.StorageUsedBytes(), calcsim::kStorageBytes) << "filled to the brim";
  // The filled memory goes into a folder of its own, so the sample's folders keep what they had.
  ASSERT_NE(contents.FindFolder("bulk"), nullptr);
  EXPECT_NE(contents.FindItem("main", "ODD"), nullptr);

  CalcsimOptions longFolder;
  ASSERT_TRUE(Parse({"--socket", "s", "--long-folder", "NINEBYTES"}, longFolder, error)) << error;
  ASSERT_TRUE(calcsim::BuildCalcContents(longFolder, contents, error)) << error;
  // AddFolder refuses names of nine characters, so this folder shows that the option gets its long
  // name past that limit.
  EXPECT_NE(contents.FindFolder("NINEBYTES"), nullptr);

  CalcsimOptions statusOnCreate;
  ASSERT_TRUE(Parse({"--socket", "s", "--status", "0004", "--fault-at", "9:2"}, statusOnCreate, error)) << error;
  // The status is read as hexadecimal digits without a prefix: "0004" gives 4.
  EXPECT_EQ(statusOnCreate.settings.exchangeFaults.status, 0x0004);
  EXPECT_EQ(statusOnCreate.settings.exchangeFaults.target.code, 9);
  EXPECT_EQ(statusOnCreate.settings.exchangeFaults.target.nth, 2);

  CalcsimOptions tooMuch;
  // Parsing accepts the number, since it does not look at what the memory can hold. The refusal
  // comes only when the contents are built and the filling turns out too large.
  ASSERT_TRUE(Parse({"--socket", "s", "--fill-memory", "600000"}, tooMuch, error));
  EXPECT_FALSE(calcsim::BuildCalcContents(tooMuch, contents, error));
  EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
}

// A full memory is full beside the system items of a real calculator: the
// LINK records and the start-up's items, with the sample's own items kept.
TEST(CalcsimOptions, AFullMemoryHoldsTheSystemItemsAndEndsAtTheLastByte) {
  CalcsimOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--socket", "s", "--fill-memory", "full"}, options, error)) << error;
  calcsim::CalcContents contents;
  ASSERT_TRUE(calcsim::BuildCalcContents(options, contents, error)) << error;
  // The fill has to use the last byte exactly, system items and directory entries included.
  EXPECT_EQ(contents.MemoryUsedBytes(), calcsim::kMemoryBytes);

  const calcsim::CalcFolder* records = contents.FindFolder("@REV3");
  ASSERT_NE(records, nullptr);
  for (const char* name : {"Calc", "Graph", "Runcas", "Setup", "Solve", "Stat"}) {
    SCOPED_TRACE(name);
    const calcsim::CalcItem* item = contents.FindItem("@REV3", name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type, 85);
    // Turns the data into a string of the same length, so the search for the two tags is not
    // stopped by a zero byte.
    const std::string text(item->data.begin(), item->data.end());
    EXPECT_NE(text.find("<LINK>"), std::string::npos);
    EXPECT_NE(text.find("</LINK>"), std::string::npos);
  }
  // The last name is two raw bytes, not readable text; items are found by their exact bytes.
  for (const char* name : {"StupFLG1", "STATSYS", "ViewWind", "\xE4\x10"}) {
    EXPECT_NE(contents.FindItem("system", name), nullptr) << name;
  }
  // The sample's own system items stay as they are.
  ASSERT_NE(contents.FindItem("system", "LISTSYS"), nullptr);
  EXPECT_EQ(contents.FindItem("system", "LISTSYS")->data.size(), 8u);

  // A fill by a number adds only the user's items.
  CalcsimOptions some;
  ASSERT_TRUE(Parse({"--socket", "s", "--fill-memory", "1000"}, some, error)) << error;
  // The contents still hold the full memory from above, "@REV3" included. Not finding that folder
  // afterwards shows that building starts afresh and does not add to what was there.
  ASSERT_TRUE(calcsim::BuildCalcContents(some, contents, error)) << error;
  EXPECT_EQ(contents.FindFolder("@REV3"), nullptr);
}

TEST(CalcsimOptions, MissingFilesStopTheStart) {
  for (const char* option : {"--headers", "--area", "--memory", "--flash"}) {
    SCOPED_TRACE(option);
    CalcsimOptions options;
    std::string error;
    // Parsing succeeds although the file does not exist, because files are opened only when the
    // device or the contents are built.
    ASSERT_TRUE(Parse({"--pty", option, "/nonexistent/calcsim/file"}, options, error));
    calcsim::CalcDevice device;
    calcsim::CalcContents contents;
    // The first two options fail while the device is built, the last two while the contents are.
    // The && stops at the first failure, so error still holds that step's message.
    EXPECT_FALSE(calcsim::BuildCalcDevice(options, device, error) && calcsim::BuildCalcContents(options, contents, error));
    EXPECT_NE(error.find("/nonexistent/calcsim/file"), std::string::npos) << error;
  }
}

TEST(CalcsimOptions, HelpNamesEveryOption) {
  const std::string help = calcsim::CalcsimHelpText();
  // This list is kept by hand: an option added to the parser has to be added here too, or its
  // missing help goes unnoticed.
  for (const char* option : {"--socket", "--second", "--serial", "--pty", "--device-info", "--flags", "--batch",
                             "--headers", "--header-code", "--area", "--no-answer", "--cans", "--broken-frames",
                             "--bad-sum", "--nak", "--fail-batch", "--wrong-sum", "--unplug-after", "--hang-up-after", "--fault-runs",
                             "--image-out", "--loader-out", "--area-out", "--storage-out", "--device-id",
                             "--os-version", "--hardware-byte", "--memory", "--flash", "--fill-memory", "--fill-flash",
                             "--unconvertible-item", "--long-folder", "--busy", "--silence", "--control", "--status",
                             "--header-mismatch", "--fault-at", "--memory-out", "--flash-out"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
