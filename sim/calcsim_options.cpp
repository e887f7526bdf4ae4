/*
 * Turns calcsim's command line into a CalcsimOptions, and those options into the simulated device
 * and its contents. ParseCalcsimOptions checks each argument as it reads it and then the
 * combinations, and describes the first problem in error. BuildCalcDevice and BuildCalcContents
 * are meant for options that passed it and rely on its checks of lengths and digits. Both builders
 * work on a local object and hand it over as their last step, so a failure leaves the caller's
 * object as it was.
 */
#include "sim/calcsim_options.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "sim/calc_records.h"
#include "sim/calc_sample.h"
#include "sim/calc_system_items.h"
#include "sim/contents_file.h"

namespace calcsim {

namespace {

// Decimal, or hexadecimal after "0x"; the whole text must be the number.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
  int base = 10;
  std::size_t start = 0;
  // The size test leaves a bare "0x" to the decimal branch, where parsing stops at the x and the
  // text is refused. "0xFF" and "255" both give 255.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start = 2;
  }
  // Only empty text ends here, since start becomes 2 only when a character follows the prefix.
  if (start >= text.size()) return false;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value, base);
  // from_chars skips no white space and stops without an error at the first character that does
  // not fit, so "12k" is caught only by comparing end with last. A number outside low to high has
  // already been stored in value by then, so callers may use value only after true.
  return ec == std::errc() && end == last && value >= low && value <= high;
}

bool ParseHexBytes(const std::string& text, std::size_t count, std::vector<std::uint8_t>& bytes) {
  // count is in bytes, so the text needs exactly two digits for each; separators or a "0x" prefix
  // make it fail.
  if (text.size() != count * 2) return false;
  bytes.clear();
  for (std::size_t i = 0; i < count; ++i) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
    // Both tests are needed: "g1" gives an error code, while "1g" parses as 1 and only stops one
    // character early. On failure bytes holds the pairs read so far.
    if (ec != std::errc() || end != text.data() + 2 * i + 2) return false;
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

// Up to 8 printable characters, for the 8-byte fields of the device
// information (padded with NUL bytes).
bool ValidInfoText(const std::string& text) {
  // BuildCalcDevice copies these texts into 8-byte fields without a length check of its own, so
  // the limit has to hold here. Empty text is refused because an empty string means that the
  // option was not given.
  if (text.empty() || text.size() > 8) return false;
  for (char c : text) {
    // Also turns away bytes from 0x80 up: where char is signed they are negative and fail the
    // first test, elsewhere they fail the second.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// "CODE" or "CODE:N" for the Nth command with a code, "block" or "block:N".
bool ParseFaultTarget(const std::string& text, ExchangeFaultTarget& target) {
  const std::size_t colon = text.find(':');
  // Without a colon find returns npos, substr takes the whole text and nth stays 1. "12:3" becomes
  // command 12 with nth 3, and "block:2" the second data block.
  const std::string what = text.substr(0, colon);
  long long nth = 1;
  if (colon != std::string::npos && !ParseNumber(text.substr(colon + 1), 1, 1000000, nth)) return false;
  // Filled in a local object so that target keeps its old value when the text turns out to be
  // wrong.
  ExchangeFaultTarget parsed;
  parsed.nth = static_cast<int>(nth);
  if (what == "block") {
    parsed.kind = ExchangeFaultTarget::Kind::kBlock;
  } else {
    long long code = 0;
    // The digit test keeps the code decimal, because ParseNumber alone would also take "0x5". The
    // number after the colon has no such test and may be hexadecimal.
    if (what.empty() || what.find_first_not_of("0123456789") != std::string::npos ||
        !ParseNumber(what, 0, 17, code)) {
      return false;
    }
    parsed.kind = ExchangeFaultTarget::Kind::kCommand;
    parsed.code = static_cast<int>(code);
  }
  target = parsed;
  return true;
}

bool TargetIsOneOf(const ExchangeFaultTarget& target, std::initializer_list<int> codes) {
  // Without --fault-at no target is set and the fault falls on its default packet, so there is
  // nothing to object to. A data block has no command code and therefore matches no list.
  if (target.kind == ExchangeFaultTarget::Kind::kUnset) return true;
  if (target.kind != ExchangeFaultTarget::Kind::kCommand) return false;
  for (int code : codes) {
    if (target.code == code) return true;
  }
  return false;
}

}  // namespace

// Reads args from left to right, so when an option with a value is repeated the last one counts.
// The first element is already taken as an option: the program name must not be in args. Values go
// straight into options, which is therefore partly filled after a failure; error is set on each
// path that returns false.
bool ParseCalcsimOptions(const std::vector<std::string>& args, CalcsimOptions& options, std::string& error) {
  FaultPlan& faults = options.settings.faults;
  ExchangeFaults& exchange = options.settings.exchangeFaults;
  OutputPaths& outputs = options.settings.outputs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the value and moves i onto it, so that the loop does not read it
    // as an option. arg still refers to the option's name afterwards, which the error messages
    // depend on. A value is not checked for leading dashes: "--socket --pty" makes "--pty" the
    // path. Empty values are refused because later tests read an empty string as "not given".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // Fetches a value and checks it against an inclusive range. A missing value and a bad number
    // get different messages, the first one from value().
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
      // Decoded only to check the digits; options keeps the text, and BuildCalcDevice decodes it
      // again.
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
      // One count serves both protocols, because which of them a socket connection speaks is known
      // only once the PC opens it.
      faults.nakFrames = static_cast<int>(n);
      exchange.naks = static_cast<int>(n);
    } else if (arg == "--fail-batch") {
      faults.failFirstBatch = true;
    } else if (arg == "--wrong-sum") {
      faults.wrongFinalSum = true;
    } else if (arg == "--unplug-after") {
      // The ll suffix makes the shift a 64-bit one; 40 places are more than a 32-bit int has.
      if (!number(0, 1ll << 40, n)) return false;
      faults.unplugAfterImageBytes = n;
    } else if (arg == "--hang-up-after") {
      if (!number(0, 1000000000, n)) return false;
      faults.hangUpAfterFrames = static_cast<int>(n);
    } else if (arg == "--fault-runs") {
      if (!number(0, 1000000, n)) return false;
      faults.faultRuns = static_cast<int>(n);
    } else if (arg == "--memory") {
      if (!value(options.memoryFile)) return false;
    } else if (arg == "--flash") {
      if (!value(options.flashFile)) return false;
    } else if (arg == "--fill-memory" || arg == "--fill-flash") {
      std::size_t& bytes = arg == "--fill-memory" ? options.fillMemoryBytes : options.fillFlashBytes;
      // "full" is looked for before number() is called, which would refuse it as not being a
      // number. Since value() is not used on this path, i has to be moved by hand.
      if (i + 1 < args.size() && args[i + 1] == "full") {
        ++i;
        bytes = kFillAll;
      } else {
        // The range starts at 1 because BuildCalcContents takes 0 as "no filling".
        if (!number(1, 1ll << 30, n)) return false;
        bytes = static_cast<std::size_t>(n);
      }
    } else if (arg == "--unconvertible-item") {
      options.unconvertibleItem = true;
    } else if (arg == "--long-folder") {
      if (!value(options.longFolderName)) return false;
      // The name must be too long for an ordinary folder name yet fit the 16-byte name field. 0xFF
      // is the padding of that field, so a name containing it could not be told from its padding.
      if (options.longFolderName.size() <= kCalcNameBytes || options.longFolderName.size() > kNameFieldBytes ||
          options.longFolderName.find('\xFF') != std::string::npos) {
        error = "--long-folder takes a name of 9 to 16 bytes, not \"" + options.longFolderName + "\"";
        return false;
      }
    } else if (arg == "--device-id" || arg == "--os-version") {
      std::string& text = arg == "--device-id" ? options.deviceId : options.osVersion;
      if (!value(text)) return false;
      if (!ValidInfoText(text)) {
        error = arg + " takes 1 to 8 printable characters, not \"" + text + "\"";
        return false;
      }
    } else if (arg == "--hardware-byte") {
      if (!number(0, 255, n)) return false;
      options.hardwareByte = static_cast<int>(n);
    } else if (arg == "--busy") {
      if (!number(1, 1000, n)) return false;
      exchange.busyAnswers = static_cast<int>(n);
    } else if (arg == "--silence") {
      exchange.silence = true;
    } else if (arg == "--control") {
      if (!number(0, 0xFFFF, n)) return false;
      // control is an optional, so code 0 (cancel) still counts as given.
      exchange.control = static_cast<std::uint16_t>(n);
    } else if (arg == "--status") {
      std::string text;
      if (!value(text)) return false;
      std::vector<std::uint8_t> bytes;
      if (!ParseHexBytes(text, 2, bytes)) {
        error = "--status takes four hexadecimal digits (flags, then status), not \"" + text + "\"";
        return false;
      }
      // The flags go into the high byte and the status into the low one: "FF01" gives 0xFF01, and
      // "0001" means flags 0 with status 1.
      exchange.status = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    } else if (arg == "--header-mismatch") {
      exchange.headerMismatch = true;
    } else if (arg == "--fault-at") {
      std::string text;
      if (!value(text)) return false;
      if (!ParseFaultTarget(text, exchange.target)) {
        error = "--fault-at takes a command code from 0 to 17 or \"block\", optionally \":N\" for the Nth, not \"" +
                text + "\"";
        return false;
      }
    } else if (arg == "--memory-out") {
      if (!value(outputs.memoryContents)) return false;
    } else if (arg == "--flash-out") {
      if (!value(outputs.storageContents)) return false;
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
  // Help needs no cable, so it returns before the combination checks. The loop has still read
  // every argument, and a bad option beside --help is reported as an error.
  if (options.help) return true;
  // Each term counts as 0 or 1, so the sum is the number of cables named; both none and two of
  // them are refused.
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
  // The inner parentheses matter, because + binds tighter than >: the last comparison applies to
  // the sum of all three terms.
  if ((exchange.naks > 0) + exchange.silence + exchange.control.has_value() > 1) {
    error = "give at most one of --nak, --silence and --control: they act on the same packet";
    return false;
  }
  // Checked after the loop because --fault-at may stand before or after --status. "--status FFFF
  // --fault-at 9" passes, with "--fault-at 6" or "block" it fails, and without --fault-at it
  // passes.
  if (exchange.status && !TargetIsOneOf(exchange.target, {5, 9, 12})) {
    error = "--status acts on a write: --fault-at must name command 5, 9 or 12";
    return false;
  }
  if (exchange.headerMismatch && !TargetIsOneOf(exchange.target, {6, 13})) {
    error = "--header-mismatch acts on a read: --fault-at must name command 6 or 13";
    return false;
  }
  return true;
}

// Starts from the default device and lays the options over it. The order is the precedence: whole
// blocks and files come first, then the single fields, so that --flags can change one byte of what
// --device-info gave. When a file cannot be loaded, device is left untouched.
bool BuildCalcDevice(const CalcsimOptions& options, CalcDevice& device, std::string& error) {
  CalcDevice built = DefaultCalcDevice();
  if (!options.deviceInfoHex.empty()) {
    std::vector<std::uint8_t> bytes;
    // The result is not looked at because ParseCalcsimOptions has already accepted this text. A
    // caller that fills in the options itself has to supply 32 valid digits.
    ParseHexBytes(options.deviceInfoHex, kDeviceInfoBytes, bytes);
    std::copy(bytes.begin(), bytes.end(), built.deviceInfo.begin());
  }
  if (!options.headersFile.empty() && !LoadDeviceFromImage(built, options.headersFile, error)) return false;
  // --headers also brings a file area according to the help text, so --area is applied after it
  // and has the last word.
  if (!options.areaFile.empty() && !LoadDeviceArea(built, options.areaFile, error)) return false;
  if (!options.headerCode.empty()) SetDeviceHeaderCode(built, options.headerCode);
  // Tests whether the option was given and not its value, so "--flags 0" does clear the byte. The
  // same goes for --batch and --hardware-byte.
  if (options.flags) built.deviceInfo[0] = static_cast<std::uint8_t>(*options.flags);
  if (options.batch) built.deviceInfo[1] = static_cast<std::uint8_t>(*options.batch);
  if (!options.deviceId.empty()) {
    // Clears the whole field first, because a shorter text would leave the end of the old one
    // behind: "ABC" over the default "01000000" would read "ABC00000" instead of "ABC" and five
    // NUL bytes.
    std::fill_n(built.linkInfo.begin(), 8, 0);
    std::copy(options.deviceId.begin(), options.deviceId.end(), built.linkInfo.begin());
  }
  if (!options.osVersion.empty()) {
    // The same 8-byte rule as for the device id, at the offset of the OS version; the bytes around
    // the field stay as they are.
    std::fill_n(built.linkInfo.begin() + kLinkOsVersionAt, 8, 0);
    std::copy(options.osVersion.begin(), options.osVersion.end(), built.linkInfo.begin() + kLinkOsVersionAt);
  }
  if (options.hardwareByte) built.linkInfo[kLinkHardwareByteAt] = static_cast<std::uint8_t>(*options.hardwareByte);
  device = std::move(built);
  return true;
}

// Begins with the sample even when files are given, so the loaders receive an object that is
// already filled. Filling comes after loading, because the room left over depends on what the
// files brought in.
bool BuildCalcContents(const CalcsimOptions& options, CalcContents& contents, std::string& error) {
  CalcContents built = SampleContents();
  if (!options.memoryFile.empty() && !LoadMemoryFile(options.memoryFile, built, error)) return false;
  if (!options.flashFile.empty() && !LoadStorageFile(options.flashFile, built, error)) return false;
  // A full calculator is full beside the system items its own start-up
  // writes, as a real one is; the PC's copy holds the same items.
  if (options.fillMemoryBytes == kFillAll) AddSystemItems(built);
  // The test for 0 comes first, so without the option FillMemory does not run and no folder "bulk"
  // appears. For a fixed size a smaller result is an error: if 100000 bytes are asked for and
  // 60000 fit, the call fails. kFillAll is a marker and not a size to be reached, so there a
  // smaller result is the expected end.
  if (options.fillMemoryBytes > 0 && FillMemory(built, options.fillMemoryBytes) < options.fillMemoryBytes &&
      options.fillMemoryBytes != kFillAll) {
    error = "--fill-memory " + std::to_string(options.fillMemoryBytes) + " does not fit into the memory";
    return false;
  }
  // The same rule for the storage memory, which has its own limit: either fill option can be used
  // without the other.
  if (options.fillFlashBytes > 0 && FillStorage(built, options.fillFlashBytes) < options.fillFlashBytes &&
      options.fillFlashBytes != kFillAll) {
    error = "--fill-flash " + std::to_string(options.fillFlashBytes) + " does not fit into the storage memory";
    return false;
  }
  if (options.unconvertibleItem) AddUnconvertibleItem(built);
  // Has a method of its own because the name is longer than a folder name may be; the parser has
  // already checked its length and bytes.
  if (!options.longFolderName.empty()) built.AddFolderOverNameLimit(options.longFolderName);
  contents = std::move(built);
  return true;
}

std::string CalcsimHelpText() {
  // In a raw string the quotes and the backslash in container\member need no escapes, but a
  // closing parenthesis directly followed by a quote would end the text. Limits and defaults are
  // typed out here and not taken from the constants, so a change in the parser has to be repeated
  // by hand.
  return R"(Usage: calcsim (--socket PATH [--second PATH2] | --serial DEVICE | --pty) [options]

The simulated calculator: plays the calculator's side of the OS update
protocol and, on the socket, of the data-exchange link (backup and restore),
so that the updater and the backup service can be run and tested without a
calculator. Each socket connection is served by the protocol the PC opens
it with: the call byte 0x16 starts a data exchange, anything else the update
protocol. A serial line speaks the update protocol only.

Cable (exactly one):
  --socket PATH       serve the simulated USB cable on a Unix socket; a
                      connection is a plugged-in calculator, closing it is
                      unplugging; connections that send nothing are ignored
  --second PATH2      a second calculator on a second socket (needs --socket)
  --serial DEVICE     serve a serial line on a terminal device, such as one
                      end of a pseudo-terminal pair
  --pty               make a pseudo-terminal pair and serve its master end;
                      the ready line names the device the PC opens

The calculator, OS update:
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

The calculator, data exchange (the PC's handshake reply carries the answer
00; until a connect ends with it every operation is refused, with flags 1
and status FF):
  --device-id TEXT    device information 1, up to 8 characters padded with
                      NUL bytes (default 01000000)
  --os-version TEXT   the OS version it reports, up to 8 characters padded
                      with NUL bytes (default 01000000); from "0300" on the
                      PC makes no backup
  --hardware-byte N   the device information byte (default 0)
  --memory FILE       its main memory: item records, each the 49-byte item
                      header of the link (folder and item names in 16-byte
                      fields padded with 0xFF, big-endian size, type, 'L' or
                      'U', 'Q', ten 0xFF) and the data in calculator byte
                      order; a record with no item name, type 0 and size 0
                      declares a folder
  --flash FILE        its storage memory: storage records, each the 8-byte
                      header of the link (big-endian size, 'D' or 'b', 'N',
                      'N' or 'F', name length), the name (container, or
                      container\member) and the member's data
                      Without these, a built-in sample: folders main,
                      library, system, @APLWORK, work (locked) and empty,
                      items of several types, containers main.WLR, work.WLR
                      and empty.WLR. The PC never copies folders whose names
                      start with '@', nor item summary of folder system.
  --fill-memory N     add items of N bytes in all to folder "bulk" ("full":
                      the calculator's system items in folders @REV3 and
                      system, then items up to the memory's last byte)
  --fill-flash N      add files of N bytes in all to container "bulk.WLR"
  --unconvertible-item  add item ODD of type 7 to folder main: no byte-order
                      conversion knows that type
  --long-folder NAME  add an empty folder whose name has 9 to 16 bytes, more
                      than a folder name may have

Faults, OS update (each acts in every run unless --fault-runs limits it):
  --no-answer         read everything, answer nothing (both protocols)
  --cans N            send N CAN bytes in a row before the device information
  --broken-frames N   send N frame starts cut short before the device information
  --bad-sum           send the device information once with a wrong frame sum
  --nak N             serial: refuse the first N frames of a run with NAK
  --fail-batch        answer the first image batch with 1 (not received)
  --wrong-sum         report the image's byte sum one too high
  --unplug-after N    pull the cable once N image bytes have arrived (on a
                      serial line this ends calcsim)
  --hang-up-after N   pull the cable once N frames from the PC were taken
                      (acknowledged on a serial line; raw image blocks count
                      as frames); 0: in the handshake, before the DLE run
  --fault-runs N      faults act only in the first N runs (0: every run)

Faults, data exchange (each once per run; a run is one connection):
  --busy N            answer the PC's call byte with busy (0x09) N times
  --nak N             refuse the target packet N times with NAK (5 or more:
                      the PC gives up)
  --silence           answer nothing from the target packet on
  --control CODE      answer the target packet with this control instead of
                      an ACK (0 cancel, 1 refuse, 2 ping, 4 close)
  --status FFSS       answer the target write with flags FF and status SS,
                      such as FFFF (transfer aborted) or 0001 (no space);
                      the target is the first item or file header of a
                      restore (commands 5 and 12) unless --fault-at says
  --header-mismatch   the header sent for the target read names another
                      item or file; the target is the first read (commands
                      6 and 13) unless --fault-at says
  --unplug-after N    pull the cable in the middle of the data block that
                      takes the item and file data crossed past N bytes
  --fault-at WHERE    the target packet from the PC: a command code from 0
                      to 17, or "block" for a data block, optionally ":K"
                      for the Kth of them (default: the first command after
                      the handshake)
  --no-answer, --fault-runs  as for the OS update

What arrived (each file written whole, through a temporary file):
  --image-out FILE    the OS image; on USB the zero padding of the last block
                      is dropped: up to the total size in the image's header
                      when it has one there, else every trailing zero byte
  --loader-out FILE   the loader
  --area-out FILE     both file-area copies after a file-area update
  --storage-out FILE  the storage after a file-area update
  --memory-out FILE   the main memory, in the form of --memory: written at
                      start and after every change by a restore, before the
                      change is acknowledged to the PC
  --flash-out FILE    the storage memory, in the form of --flash, likewise

Output: one line per event on standard output, each starting "calcsim: ";
"calcsim: ready socket PATH" (or "ready serial DEVICE") once it listens, and
"calcsim: run N: ended: OUTCOME" at the end of every run, OUTCOME being
"image accepted" on success of an update. Exit status: 0 when the serial
line closed or on SIGTERM/SIGINT, 1 when it cannot start, 2 for a bad
command line.
)";
}

}  // namespace calcsim
