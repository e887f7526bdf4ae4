// The console stand-in host (messages, conversion through the store's own
// byte-order conversion), the current host, memory error texts and the
// type texts of lists.
#include "backup/link/protocol/link_host.h"

#include <gtest/gtest.h>

#include "backup/link/protocol/link_connection.h"
#include "backup/link/protocol/tests/support/fake_usb_device.h"
#include "backup/link/protocol/tests/support/recording_host.h"
#include "backup/link/protocol/usb_driver.h"

namespace linkproto {
namespace {

TEST(LinkHostTexts, MemoryErrorTexts) {
  const std::pair<int, const char*> rows[] = {{1, "Insufficient space"},
                                              {2, "File limit reached"},
                                              {4, "Folder limit reached"},
                                              {3, "Unknown memory error 03"},
                                              {0xAB, "Unknown memory error ab"},
                                              {0x101, "Insufficient space"}};
  for (const auto& [code, text] : rows) {
    SCOPED_TRACE(code);
    EXPECT_EQ(MemoryErrorText(code), text);
  }
}

TEST(LinkHostTexts, TypeTextsOfLists) {
  const std::pair<int, const char*> rows[] = {
      {0, "Folder"},   {1, "Expression"}, {2, "Expression"}, {6, "Expression"}, {18, "Expression"}, {3, "Integer"},
      {4, "Float"},    {5, "String"},     {9, "File"},       {10, "List"},      {11, "Vector"},      {12, "Matrix"},
      {71, "Program"}, {72, "Function"},  {77, "Picture"},   {78, "Mem"},       {79, "Exe"},         {80, "GMem"},
      {81, "G3D"},     {83, "Container"}, {84, "Geometry"},  {85, "Registry"},  {7, "Unknown"},      {255, "Unknown"}};
  for (const auto& [type, text] : rows) {
    SCOPED_TRACE(type);
    EXPECT_STREQ(McsTypeName(type), text);
  }
}

// The stand-in converts with the store's conversion: a real swaps its
// exponent word (bytes 10 and 11) both ways, a type outside the table is
// refused and left alone.
TEST(ConsoleLinkHost, ConvertsWithTheStoresConversion) {
  ConsoleLinkHost host;
  std::uint8_t real[12] = {0x01, 0x23, 0x45, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x03};
  ASSERT_EQ(host.ConvertItem("main", "x", real, 1, 12, ItemOrder::kToPc), 1);
  EXPECT_EQ(real[10], 0x03);
  EXPECT_EQ(real[11], 0x10);
  EXPECT_EQ(real[1], 0x23);
  ASSERT_EQ(host.ConvertItem("main", "x", real, 1, 12, ItemOrder::kToCalculator), 1);
  EXPECT_EQ(real[10], 0x10);
  std::uint8_t odd[4] = {1, 2, 3, 4};
  EXPECT_EQ(host.ConvertItem("main", "y", odd, 200, 4, ItemOrder::kToPc), 0);
  EXPECT_EQ(odd[0], 1);
  EXPECT_EQ(host.AskOverwrite(TransferRecord{}, 1), 0) << "no question can be asked";
  EXPECT_EQ(host.RunWithProgress([](LinkProgress* dialog) { return dialog ? 7 : 1; }), 1);
}

TEST(CurrentLinkHost, InstalledHostIsUsedAndTheStandInComesBack) {
  LinkHost& standIn = CurrentLinkHost();
  EXPECT_NE(dynamic_cast<ConsoleLinkHost*>(&standIn), nullptr);
  testing::RecordingHost recording;
  LinkHost* previous = SetCurrentLinkHost(&recording);
  EXPECT_EQ(previous, &standIn);
  EXPECT_EQ(&CurrentLinkHost(), &recording);

  // The driver's settings box goes to the current host.
  testing::FakeUsbDevice device;
  UsbDriver driver(device);
  EXPECT_EQ(driver.Settings(), 1);
  EXPECT_EQ(recording.messages, (std::vector<std::string>{"info:No settings for this device"}));

  EXPECT_EQ(SetCurrentLinkHost(nullptr), &recording);
  EXPECT_EQ(&CurrentLinkHost(), &standIn);
}

}  // namespace
}  // namespace linkproto
