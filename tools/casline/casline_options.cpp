/*
 * Turns the argument list into an Options record and builds the --help text. ParseOptions walks
 * the arguments once, left to right: settings go into fields, other arguments are appended to
 * lines in order, and the first bad option stops it with a sentence in *error. What was read
 * before that stays in the record, so use it only after a true return. The help text is put
 * together at run time from the spelling table here, the statistics spellings and the built-in
 * catalog lists, so a row added to one of them appears without editing the text.
 */
#include "tools/casline/casline_options.h"

#include <iterator>

#include "backup/memstore/tokens/catalog_page.h"
#include "tools/casline/casline_text.h"

#include <cstring>

namespace casline {

namespace {

// Matches the exact lower-case word; on false the unit set before is left as it was.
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
    // A single dash does not make an option, so -3+5 is a command as it stands, while --3 needs a
    // bare -- somewhere before it.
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
    // Splits at the first = only, so a later one stays in the value. --angle= counts as having a
    // value, an empty one, which SetAngle then refuses.
    if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    // Captures i by reference: taking the next argument moves the loop past it, so it is not read
    // again as a command. That argument is taken whatever it looks like, so --angle --raw fails
    // with --raw as the bad angle.
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        *error = name + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    // Options with a value are tested first, because the hasValue branch below refuses a value for
    // every name that reaches it. A new option that takes one belongs above that branch.
    if (name == "--angle") {
      if (!takeValue() || !SetAngle(value, options, error)) return false;
    } else if (name == "--display") {
      if (!takeValue() || !SetDisplay(value, options, error)) return false;
    } else if (hasValue) {
      *error = name + " takes no value";
      return false;
    } else if (name == "--complex") {
      // Each setting just overwrites its field, so the last one given wins: --complex --real
      // leaves 1.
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

namespace {

// The characters a person types that a keyboard lacks, with their ASCII
// spellings (casline_text.h reads them).
const HelpSpelling kHelpSpellings[] = {
    {"\xCF\x80", "pi", "pi"},
    {"\xE2\x88\x9A", "sqrt(", "square root"},
    {"\xE2\x86\x92", "->", "store arrow (3->x)"},
    {"\xE2\x89\xA4", "<=", "less or equal"},
    {"\xE2\x89\xA5", ">=", "greater or equal"},
    {"\xE2\x89\xA0", "<> or !=", "not equal"},
    {"\xE2\x85\x88", "_i", "imaginary unit"},
    {"\xE2\x85\x87", "_e", "the constant e (U+212F \xE2\x84\xAF is read too)"},
    {"\xE2\x88\x9E", "_inf", "infinity"},
    {"\xE1\xB4\x87", "_E", "exponent mark of a number (1.5_E3)"},
    {"\xE2\x88\xAB", "_int(", "integral: _int(x^2,x,0,1)"},
    {"\xE2\x88\x91", "_sum(", "sum: _sum(k,k,1,10) (U+03A3 \xCE\xA3 is read too)"},
    {"\xE2\x88\x8F", "_prod(", "product: _prod(k,k,1,5) (U+03A0 \xCE\xA0 is read too)"},
};

// One catalog list as wrapped lines of names, as the calculator shows them.
std::string CatalogText(const char* title, int kind) {
  int count = 0;
  const memstore::CatalogEntry* list = memstore::CatalogBuiltInList(kind, &count);
  std::string text = std::string(title) + ":\n";
  std::string line = " ";
  // The test of list covers a kind without a list: the result is then the title line alone.
  for (int i = 0; list && i < count; ++i) {
    std::string name = CalcTextToDisplay(list[i].name);
    if (list[i].display == memstore::kShowCall) name += "(";
    // The 1 is the space put before the name. With 70 bytes on the line, a 5-byte name makes 76
    // and stays; a 6-byte name makes 77 and starts a new line.
    if (line.size() + 1 + name.size() > 76) {
      text += line + "\n";
      line = " ";
    }
    line += " " + name;
  }
  // A line holding just its indent has size 1 and is dropped, so an empty list adds no blank line.
  if (line.size() > 1) text += line + "\n";
  return text;
}

// The statistics result names as "spelling name" pairs, wrapped.
std::string StatisticsSpellingText() {
  std::string text = "Statistics results, typed with a leading underscore:\n";
  std::string line = " ";
  // Columns are counted apart from line.size(), since the UTF-8 names take more bytes than
  // columns. It starts at 1 for the indent and must be reset together with line.
  std::size_t lineChars = 1;
  for (const StatisticsSpelling& s : StatisticsSpellings()) {
    const std::string pair = std::string(s.ascii) + " " + s.utf8;
    // Spelling, one space, name: 5 characters and a name one column wide give 7, or 9 with the two
    // spaces put before the pair.
    const std::size_t chars = std::string(s.ascii).size() + 1 + s.shownWidth;
    if (lineChars + 2 + chars > 76) {
      text += line + "\n";
      line = " ";
      lineChars = 1;
    }
    line += "  " + pair;
    lineChars += 2 + chars;
  }
  text += line + "\n\n";
  return text;
}

}  // namespace

std::string HelpText() {
  std::string text =
      "usage: casline [options] [command ...]\n"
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
      "Input is UTF-8: calculator characters as Unicode, or typed in ASCII:\n";
  for (const HelpSpelling& row : kHelpSpellings) {
    text += "  ";
    text += row.character;
    text += "  ";
    text += row.ascii;
    // Pads the spelling to 12 columns: pi gets 10 spaces. The size is tested first because the
    // unsigned subtraction would wrap for a longer spelling, which gets one space instead.
    text += std::string(row.ascii.size() < 12 ? 12 - row.ascii.size() : 1, ' ');
    text += row.meaning;
    text += '\n';
  }
  text +=
      "pi counts as a whole word and sqrt( as a whole name; a number right\n"
      "before either multiplies it (2pi, 2sqrt(2)), while x2pi and mysqrt(\n"
      "stay names. The underscore spellings count where no letter or\n"
      "underscore stands before them (so a_i stays a name). The Greek \xCE\x94\n"
      "(U+0394) is read as the difference sign \xE2\x88\x86 (U+2206). Inside quotes\n"
      "every character is read as typed.\n"
      "\n";
  text += StatisticsSpellingText();
  text += CatalogText("functions", memstore::kCatalogFunctions);
  text += CatalogText("commands", memstore::kCatalogCommands);
  text +=
      "\n"
      "An error prints its message (\"ERROR :...\") on the line of its input.\n"
      "exit status: 0 every line evaluated, 1 some line failed, 2 bad usage or\n"
      "the calculator core could not start.\n";
  return text;
}

// Returns the static table itself, so the caller must not free it; count must not be null.
const HelpSpelling* HelpSpellings(std::size_t* count) {
  *count = std::size(kHelpSpellings);
  return kHelpSpellings;
}

}  // namespace casline
