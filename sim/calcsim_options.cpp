#include "sim/calcsim_options.h"

#include <charconv>

namespace calcsim {

namespace {

// Decimal, or hexadecimal after "0x"; the whole text must be the number.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
  int base = 10;
  std::size_t start = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start = 2;
  }
  if (start >= text.size()) return false;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value, base);
  return ec == std::errc() && end == last && value >= low && value <= high;
}

bool ParseHexBytes(const std::string& text, std::size_t count, std::vector<std::uint8_t>& bytes) {
  if (text.size() != count * 2) return false;
  bytes.clear();
  for (std::size_t i = 0; i < count; ++i) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
    if (ec != std::errc() || end != text.data() + 2 * i + 2) return false;
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

}  // namespace

bool ParseCalcsimOptions(const std::vector<std::string>& args, CalcsimOptions& options, std::string& error) {
  FaultPlan& faults = options.settings.faults;
  OutputPaths& outputs = options.settings.outputs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto number = [&](long long low, long long high, long long& out) {
      std::string text;
      if (!value(text)) return false;
      if (!ParseNumber(text, low, high, out)) {
        error = arg + " takes a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
                text + "\"";
        return false;
      }
      return true;
    };
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--socket") {
      if (!value(options.socketPath)) return false;
    } else if (arg == "--second") {
      if (!value(options.secondSocketPath)) return false;
    } else if (arg == "--serial") {
      if (!value(options.serialPath)) return false;
    } else if (arg == "--pty") {
      options.makePty = true;
    } else if (arg == "--headers") {
      if (!value(options.headersFile)) return false;
    } else if (arg == "--header-code") {
      if (!value(options.headerCode)) return false;
      if (options.headerCode.size() != 4) {
        error = "--header-code takes four characters, not \"" + options.headerCode + "\"";
        return false;
      }
    } else if (arg == "--area") {
      if (!value(options.areaFile)) return false;
    } else if (arg == "--device-info") {
      if (!value(options.deviceInfoHex)) return false;
      std::vector<std::uint8_t> bytes;
      if (!ParseHexBytes(options.deviceInfoHex, kDeviceInfoBytes, bytes)) {
        error = "--device-info takes 32 hexadecimal digits";
        return false;
      }
    } else if (arg == "--flags") {
      if (!number(0, 255, n)) return false;
      options.flags = static_cast<int>(n);
    } else if (arg == "--batch") {
      if (!number(0, 255, n)) return false;
      options.batch = static_cast<int>(n);
    } else if (arg == "--no-answer") {
      faults.noAnswer = true;
    } else if (arg == "--cans") {
      if (!number(1, 1000, n)) return false;
      faults.cansBeforeDeviceInfo = static_cast<int>(n);
    } else if (arg == "--broken-frames") {
      if (!number(1, 1000, n)) return false;
      faults.brokenFramesBeforeDeviceInfo = static_cast<int>(n);
    } else if (arg == "--bad-sum") {
      faults.badSumOnDeviceInfo = true;
    } else if (arg == "--nak") {
      if (!number(1, 1000, n)) return false;
      faults.nakFrames = static_cast<int>(n);
    } else if (arg == "--fail-batch") {
      faults.failFirstBatch = true;
    } else if (arg == "--wrong-sum") {
      faults.wrongFinalSum = true;
    } else if (arg == "--unplug-after") {
      if (!number(0, 1ll << 40, n)) return false;
      faults.unplugAfterImageBytes = n;
    } else if (arg == "--fault-runs") {
      if (!number(0, 1000000, n)) return false;
      faults.faultRuns = static_cast<int>(n);
    } else if (arg == "--image-out") {
      if (!value(outputs.image)) return false;
    } else if (arg == "--loader-out") {
      if (!value(outputs.loader)) return false;
    } else if (arg == "--area-out") {
      if (!value(outputs.area)) return false;
    } else if (arg == "--storage-out") {
      if (!value(outputs.storage)) return false;
    } else {
      error = "unknown option \"" + arg + "\"";
      return false;
    }
  }
  if (options.help) return true;
  const int cables = !options.socketPath.empty() + !options.serialPath.empty() + options.makePty;
  if (cables != 1) {
    error = "give exactly one of --socket PATH, --serial PATH and --pty";
    return false;
  }
  if (!options.secondSocketPath.empty() && options.socketPath.empty()) {
    error = "--second needs --socket";
    return false;
  }
  if (!options.secondSocketPath.empty() && options.secondSocketPath == options.socketPath) {
    error = "--second needs a path of its own";
    return false;
  }
  return true;
}

bool BuildCalcDevice(const CalcsimOptions& options, CalcDevice& device, std::string& error) {
  CalcDevice built = DefaultCalcDevice();
  if (!options.deviceInfoHex.empty()) {
    std::vector<std::uint8_t> bytes;
    ParseHexBytes(options.deviceInfoHex, kDeviceInfoBytes, bytes);
    std::copy(bytes.begin(), bytes.end(), built.deviceInfo.begin());
  }
  if (!options.headersFile.empty() && !LoadDeviceFromImage(built, options.headersFile, error)) return false;
  if (!options.areaFile.empty() && !LoadDeviceArea(built, options.areaFile, error)) return false;
  if (!options.headerCode.empty()) SetDeviceHeaderCode(built, options.headerCode);
  if (options.flags) built.deviceInfo[0] = static_cast<std::uint8_t>(*options.flags);
  if (options.batch) built.deviceInfo[1] = static_cast<std::uint8_t>(*options.batch);
  device = std::move(built);
  return true;
}

std::string CalcsimHelpText() {
  return R"(Usage: calcsim (--socket PATH [--second PATH2] | --serial DEVICE | --pty) [options]

The simulated calculator: plays the calculator's side of the OS update
protocol, so that the updater can be run and tested without a calculator.

Cable (exactly one):
  --socket PATH       serve the simulated USB cable on a Unix socket; a
                      connection is a plugged-in calculator, closing it is
                      unplugging; connections that send nothing are ignored
  --second PATH2      a second calculator on a second socket (needs --socket)
  --serial DEVICE     serve a serial line on a terminal device, such as one
                      end of a pseudo-terminal pair
  --pty               make a pseudo-terminal pair and serve its master end;
                      the ready line names the device the PC opens

The calculator:
  --device-info HEX   the 16 bytes of device information (32 hex digits)
  --flags N           device information byte 0 (0x01: reports its headers,
                      0x02: refuses an image whose revision it already has,
                      low four bits: file-area updates allowed, 0x80: USB
                      speed command expected)
  --batch N           device information byte 1: 512-byte blocks per batch
                      (default 64)
  --headers FILE      report block 0 and the sub-header of this OS image
                      file as its headers, hold its file area and contents
  --header-code CODE  report headers carrying this four-character code
  --area FILE         its file area: one copy (16384 bytes) or both (32768)

Faults (each acts in every run unless --fault-runs limits it):
  --no-answer         read everything, answer nothing
  --cans N            send N CAN bytes in a row before the device information
  --broken-frames N   send N frame starts cut short before the device information
  --bad-sum           send the device information once with a wrong frame sum
  --nak N             serial: refuse the first N frames of a run with NAK
  --fail-batch        answer the first image batch with 1 (not received)
  --wrong-sum         report the image's byte sum one too high
  --unplug-after N    pull the cable once N image bytes have arrived (on a
                      serial line this ends calcsim)
  --fault-runs N      faults act only in the first N runs (0: every run)

What arrived (each file written whole when its part is complete):
  --image-out FILE    the OS image; on USB the zero padding of the last block
                      is dropped: up to the total size in the image's header
                      when it has one there, else every trailing zero byte
  --loader-out FILE   the loader
  --area-out FILE     both file-area copies after a file-area update
  --storage-out FILE  the storage after a file-area update

Output: one line per event on standard output, each starting "calcsim: ";
"calcsim: ready socket PATH" (or "ready serial DEVICE") once it listens, and
"calcsim: run N: ended: OUTCOME" at the end of every run, OUTCOME being
"image accepted" on success. Exit status: 0 when the serial line closed or
on SIGTERM/SIGINT, 1 when it cannot start, 2 for a bad command line.
)";
}

}  // namespace calcsim
