// Device settings: the USB list and the serial port map from the
// environment, else from the profile.
#include <gtest/gtest.h>

#include "platform/device_settings.h"
#include "platform/profile_store.h"
#include "platform/tests/temp_dir.h"

namespace {

using platform::testing::ScopedEnv;

// Items are cut at commas only, so the colons inside a device name survive; blanks around an item
// are trimmed and empty items dropped, so a list of bare commas gives no devices.
TEST(DeviceSettings, SplitsTheUsbListInOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> devices;
  } cases[] = {
      {"sim:calc.sock", {"sim:calc.sock"}},
      {"sim:/a.sock, usb:07CF:6101 ,sim:/b", {"sim:/a.sock", "usb:07CF:6101", "sim:/b"}},
      {",, ,", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::SplitDeviceList(c.text), c.devices);
  }
}

// An empty text is a valid map without entries, which differs from no map at all. Ports count from
// 1, and a missing '=', an empty path or a port named twice refuses the text as a whole.
TEST(DeviceSettings, SerialMapParsing) {
  struct Case {
    const char* text;
    bool ok;
    std::map<int, std::string> map;
  } cases[] = {
      {"1=/dev/pts/3,2=/dev/ttyUSB0", true, {{1, "/dev/pts/3"}, {2, "/dev/ttyUSB0"}}},
      {" 10 = /dev/x ", true, {{10, "/dev/x"}}},
      {"", true, {}},
      {"1/dev/pts/3", false, {}},
      {"0=/dev/a", false, {}},
      {"-1=/dev/a", false, {}},
      {"x=/dev/a", false, {}},
      {"1=", false, {}},
      {"1=/a,1=/b", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto map = platform::ParseSerialMap(c.text);
    ASSERT_EQ(map.has_value(), c.ok);
    if (map) {
      EXPECT_EQ(*map, c.map);
    }
  }
}

TEST(DeviceSettings, EnvironmentFirstThenProfile) {
  platform::MemoryProfileStore profile;
  profile.WriteString(platform::kDeviceProfileKey, platform::kDeviceProfileSection, "USB", "sim:/from/profile");
  profile.WriteString(platform::kDeviceProfileKey, platform::kDeviceProfileSection, "Serial", "2=/dev/profile2");
  {
    // The variable replaces the profile's map as a whole: port 2 gets its default below although
    // the profile names a device for it.
    ScopedEnv usb("TESSELON_USB", "sim:/from/env,sim:/second");
    ScopedEnv serial("TESSELON_SERIAL", "1=/dev/pts/9");
    EXPECT_EQ(platform::UsbDeviceList(&profile), (std::vector<std::string>{"sim:/from/env", "sim:/second"}));
    EXPECT_EQ(platform::SerialPortPath(1, &profile), "/dev/pts/9");
    EXPECT_EQ(platform::SerialPortPath(2, &profile), "/dev/ttyS1");  // not in the variable's map
  }
  ScopedEnv usb("TESSELON_USB", nullptr);
  ScopedEnv serial("TESSELON_SERIAL", nullptr);
  EXPECT_EQ(platform::UsbDeviceList(&profile), std::vector<std::string>{"sim:/from/profile"});
  EXPECT_EQ(platform::SerialPortPath(2, &profile), "/dev/profile2");
  platform::MemoryProfileStore empty;
  EXPECT_TRUE(platform::UsbDeviceList(&empty).empty());
  // The default for port n is /dev/ttyS(n-1), so port 9 gives ttyS8; port 0 does not exist and
  // gives an empty path.
  EXPECT_EQ(platform::SerialPortPath(9, &empty), "/dev/ttyS8");
  EXPECT_EQ(platform::SerialPortPath(10, &empty), "/dev/ttyS9");
  EXPECT_EQ(platform::SerialPortPath(0, &empty), "");
}

TEST(DeviceSettings, MalformedSerialMapFallsBackToDefaults) {
  // The first entry is well formed, yet the bad second one discards it too, so port 1 gets its
  // default.
  ScopedEnv serial("TESSELON_SERIAL", "1=/dev/a,garbage");
  platform::MemoryProfileStore empty;
  EXPECT_EQ(platform::SerialPortPath(1, &empty), "/dev/ttyS0");
}

TEST(DeviceSettings, SetUsbDeviceListIsSeenByTheProvider) {
  ScopedEnv usb("TESSELON_USB", nullptr);
  ASSERT_TRUE(platform::SetUsbDeviceList("sim:/x.sock"));
  // With the variable cleared beforehand and an empty profile, the device can only have come from
  // SetUsbDeviceList.
  platform::MemoryProfileStore empty;
  EXPECT_EQ(platform::UsbDeviceList(&empty), std::vector<std::string>{"sim:/x.sock"});
}

}  // namespace
