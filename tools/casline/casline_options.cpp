#include "tools/casline/casline_options.h"

#include <cstring>

namespace casline {

namespace {

bool SetAngle(const std::string& value, Options* options, std::string* error) {
  if (value == "deg") {
    options->angleUnit = 0;
  } else if (value == "rad") {
    options->angleUnit = 1;
  } else if (value == "grad") {
    // The engine computes in degrees or radians only; a grad setting would
    // silently compute in radians.
    *error = "--angle grad: the engine has no grad unit (use deg or rad)";
    return false;
  } else {
    *error = "--angle takes deg or rad, not \"" + value + "\"";
    return false;
  }
  return true;
}

bool SetDisplay(const std::string& value, Options* options, std::string* error) {
  if (value == "algebra") {
    options->assistant = false;
  } else if (value == "assistant") {
    options->assistant = true;
  } else {
    *error = "--display takes algebra or assistant, not \"" + value + "\"";
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      options->lines.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Options with a value take it as the next argument or after '='.
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        *error = name + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    if (name == "--angle") {
      if (!takeValue() || !SetAngle(value, options, error)) return false;
    } else if (name == "--display") {
      if (!takeValue() || !SetDisplay(value, options, error)) return false;
    } else if (hasValue) {
      *error = name + " takes no value";
      return false;
    } else if (name == "--complex") {
      options->complexMode = 2;
    } else if (name == "--real") {
      options->complexMode = 1;
    } else if (name == "--decimal") {
      options->decimalMode = 1;
    } else if (name == "--standard") {
      options->decimalMode = 0;
    } else if (name == "--raw") {
      options->raw = true;
    } else if (name == "--help") {
      options->help = true;
    } else {
      *error = "unknown option " + name;
      return false;
    }
  }
  return true;
}

const char* HelpText() {
  return "usage: casline [options] [command ...]\n"
         "Evaluates calculator command lines, one result per line. Commands come\n"
         "from the arguments, or from standard input one per line when none is\n"
         "given. Variables and ans live from one line to the next.\n"
         "\n"
         "options:\n"
         "  --angle deg|rad           angle unit (default rad)\n"
         "  --real, --complex         Real or Complex mode (default Real)\n"
         "  --standard, --decimal     exact or decimal results (default Standard)\n"
         "  --display algebra|assistant\n"
         "                            display form: simplified (default) or as\n"
         "                            written (Assistant)\n"
         "  --raw                     print calculator bytes, non-ASCII as \\xNN\n"
         "  --help                    this text\n"
         "  --                        the rest are commands, even if they start with --\n"
         "\n"
         "Input is UTF-8: calculator characters as Unicode (\xCF\x80 \xE2\x88\x9A \xE2\x89\xA4 \xE2\x89\xA5 \xE2\x89\xA0 \xE2\x86\x92 ...)\n"
         "or as ASCII: pi, sqrt(, <=, >=, <> or !=, -> for the store arrow.\n"
         "Also read: \xE2\x84\xAF (U+212F) as \xE2\x85\x87 (U+2147) the constant e; the Greek \xCE\xA3 \xCE\xA0 \xCE\x94\n"
         "(U+03A3 U+03A0 U+0394) as the signs \xE2\x88\x91 \xE2\x88\x8F \xE2\x88\x86 (U+2211 U+220F U+2206). Inside\n"
         "quotes every character is read as typed.\n"
         "\n"
         "An error prints its message (\"ERROR :...\") on the line of its input.\n"
         "exit status: 0 every line evaluated, 1 some line failed, 2 bad usage or\n"
         "the calculator core could not start.\n";
}

}  // namespace casline
