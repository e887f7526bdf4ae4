#pragma once
// Which devices the USB provider and the serial ports use. The libraries'
// exports take no device argument, so the settings come from the process:
// the USB device list from TESSELON_USB (comma-separated, device 0 first,
// e.g. "sim:/tmp/calc.sock,usb:07CF:6101"), else from the profile; serial
// port number n from TESSELON_SERIAL ("1=/dev/pts/3,2=/dev/ttyUSB0"), else
// /dev/ttyS{n-1}. Both are read at each call, so a program may set them for
// its own process (Romwright --usb) before it loads the libraries.
//
// Profile fallback: key kDeviceProfileKey, section kDeviceProfileSection,
// values "USB" and "Serial" in the same forms as the variables.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileStore;

inline constexpr char kUsbDevicesVariable[] = "TESSELON_USB";
inline constexpr char kSerialPortsVariable[] = "TESSELON_SERIAL";
inline constexpr char kDeviceProfileKey[] = "Software\\ZORVA\\Tesselon";
inline constexpr char kDeviceProfileSection[] = "Devices";

// Entries of a comma-separated list, blanks around entries removed, empty
// entries dropped.
std::vector<std::string> SplitDeviceList(std::string_view list);

// "n=path" pairs; nullopt when an entry is malformed (no '=', a port number
// that is not a positive decimal integer, an empty path, a port twice).
std::optional<std::map<int, std::string>> ParseSerialMap(std::string_view text);

// The USB devices, device 0 first. profile nullptr: the user's profile.
std::vector<std::string> UsbDeviceList(ProfileStore* profile = nullptr);

// Sets TESSELON_USB for this process (Romwright --usb).
bool SetUsbDeviceList(const std::string& list);

// The device path of serial port `port` (1 and up); empty for port < 1.
// A malformed map is ignored as a whole, with the default paths used.
std::string SerialPortPath(int port, ProfileStore* profile = nullptr);

}  // namespace platform
