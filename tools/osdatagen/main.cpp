// osdatagen: writes test data for the OS update: OS image files of the three
// file types, the loader file romwright.bin, and the OS data file
// TLOSDATA.BIN (compressed, or stored with --store).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/osdatagen/lz_compress.h"
#include "tools/osdatagen/os_data_file.h"
#include "tools/osdatagen/os_image_builder.h"

namespace {

// The trailer defaults quoted here are set in TrailerSpec, so the two places have to change
// together.
const char kUsage[] =
    "usage: osdatagen image  --out FILE [image options]\n"
    "       osdatagen loader --out FILE [--size BYTES] [--seed N]\n"
    "       osdatagen data   --out FILE [--image-out FILE] [--store] [image options]\n"
    "                        [--hw FLAGS] [--version1 TEXT8] [--version2 TEXT8]\n"
    "\n"
    "image options: --type 1|2|3 (default 3)  --code XXXX (default TS01)\n"
    "               --revision N (default 0x100)  --system-blocks N (default 128)\n"
    "               --seed N (default 1)\n"
    "data: the image followed by its 80-byte trailer, compressed unless --store;\n"
    "      --image-out also writes the image alone (what a calculator receives).\n"
    "      --hw sets the hardware flags (default 0x61); the versions default to\n"
    "      TSLN0001 and 02100000.\n"
    "Numbers may be decimal or 0x-prefixed hexadecimal. Exit status: 0 done,\n"
    "1 a file could not be written, 2 bad arguments.\n";

// Marks a mistake in the arguments. main catches it ahead of its base std::exception, and so
// returns 2 with the usage text instead of 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Base 0 lets stoul pick the base from the prefix, so 0x100 is 256 and 010 is octal 8. The whole
// text must be consumed: "12k" stops after two of three characters and is refused. A leading minus
// is tested separately because stoul accepts it and wraps the value.
unsigned long Number(const std::string& option, const std::string& text, unsigned long max) {
  std::size_t used = 0;
  unsigned long value = 0;
  try {
    value = std::stoul(text, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || text[0] == '-' || value > max)
    throw UsageError(option + ": not a number up to " + std::to_string(max) + ": " + text);
  return value;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the buffer, so an error that shows only then, such as a full
  // disk, is still reported.
  out.close();
  if (!out) {
    std::cerr << "osdatagen: cannot write " << path << ": " << std::strerror(errno) << "\n";
    return false;
  }
  return true;
}

// Returns the exit status, 0 or 1, and throws UsageError for bad arguments. Options are gathered
// first and interpreted afterwards, since which ones are valid depends on the command.
int Run(int argc, char** argv) {
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::cout << kUsage;
    return 0;
  }
  if (argc < 2) throw UsageError("missing command");
  std::string command = argv[1];
  if (command != "image" && command != "loader" && command != "data") throw UsageError("unknown command " + command);

  // A repeated option keeps its last value: "--seed 1 --seed 2" leaves 2.
  std::map<std::string, std::string> options;
  bool store = false;
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    // The one option without a value; any other takes the next argument.
    if (option == "--store") {
      store = true;
      continue;
    }
    if (option.rfind("--", 0) != 0 || i + 1 >= argc) throw UsageError("bad option " + option);
    options[option] = argv[++i];
  }
  // Gives null for an absent option, otherwise a pointer into options, which stays valid because
  // the map is not changed after the parsing loop.
  auto take = [&](const std::string& name) -> std::string* {
    auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second;
  };
  std::string* out = take("--out");
  if (!out) throw UsageError("--out is required");

  if (command == "loader") {
    std::size_t size = 8192;
    std::uint32_t seed = 7;
    // The cap is 64 MiB, 67108864 bytes.
    if (auto* v = take("--size")) size = Number("--size", *v, 64u << 20);
    if (auto* v = take("--seed")) seed = static_cast<std::uint32_t>(Number("--seed", *v, 0xFFFFFFFFu));
    for (const auto& [name, value] : options)
      if (name != "--out" && name != "--size" && name != "--seed") throw UsageError("unknown option " + name);
    return WriteFile(*out, osdatagen::BuildLoader(size, seed)) ? 0 : 1;
  }

  osdatagen::OsImageSpec image;
  osdatagen::TrailerSpec trailer;
  std::string imageOut;
  // The data-only options carry the command in their test, so "image --hw 1" falls through to the
  // unknown option error.
  for (const auto& [name, value] : options) {
    if (name == "--out") continue;
    else if (name == "--type") image.fileType = static_cast<int>(Number(name, value, 3));
    else if (name == "--code") image.code = value;
    else if (name == "--revision") image.revision = static_cast<std::uint16_t>(Number(name, value, 0xFFFF));
    else if (name == "--system-blocks") image.systemBlocks = static_cast<std::uint32_t>(Number(name, value, 1u << 20));
    else if (name == "--seed") image.seed = static_cast<std::uint32_t>(Number(name, value, 0xFFFFFFFFu));
    else if (command == "data" && name == "--image-out") imageOut = value;
    else if (command == "data" && name == "--hw") trailer.hardwareFlags = static_cast<std::uint8_t>(Number(name, value, 0xFF));
    else if (command == "data" && name == "--version1") trailer.version1 = value;
    else if (command == "data" && name == "--version2") trailer.version2 = value;
    else throw UsageError("unknown option " + name);
  }
  if (store && command != "data") throw UsageError("--store belongs to the data command");

  std::vector<std::uint8_t> bytes;
  // The builders report a bad spec as std::invalid_argument, which becomes a usage error and exit
  // status 2. A std::length_error from LzCompress is not caught here and reaches main, which
  // returns 1.
  try {
    bytes = osdatagen::BuildOsImage(image);
    // Written before the trailer is appended, so this file holds the bare image.
    if (!imageOut.empty() && !WriteFile(imageOut, bytes)) return 1;
    if (command == "data") {
      bytes = osdatagen::BuildOsDataFile(bytes, trailer);
      if (!store) bytes = osdatagen::LzCompress(bytes);
    }
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  return WriteFile(*out, bytes) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "osdatagen: " << e.what() << "\n\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "osdatagen: " << e.what() << "\n";
    return 1;
  }
}
