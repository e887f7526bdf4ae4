/*
 * Splits prgline's arguments in two: the program options are stored here, and the remaining
 * arguments are gathered in their order into a second list that casline::ParseOptions reads into
 * options->base. Casline's parser runs last, so a mistake in a program option is reported before
 * one in casline's options. The help text covers both sets and is separate from the parsing, so a
 * new option has to be added in both places.
 */
#include "tools/prgline/prgline_options.h"

#include <sstream>

namespace prgline {

// False comes with a message in *error, and *options may then be partly filled. Repeated --load,
// --run and --show add to their lists, while a repeated --answers or --png replaces the earlier
// value.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error) {
  // The program options are taken out; the rest are casline's.
  std::vector<const char*> rest = {argc > 0 ? argv[0] : "prgline"};
  // Once "--" is met, it and what follows go to casline unread, so "-- --load x" does not load a
  // file.
  bool ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    if (ended || arg == "--") {
      ended = true;
      rest.push_back(argv[i]);
      continue;
    }
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    // Just arguments that start with "--" are split, at their first '=': "--load=a=b" gives the
    // value "a=b", and a command such as "x=3" stays whole.
    if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    // The argument is passed on as it came, not as the split name, so casline also gets the
    // "=value" part of its own options.
    if (name != "--load" && name != "--run" && name != "--answers" && name != "--show" && name != "--clock" &&
        name != "--png") {
      rest.push_back(argv[i]);
      continue;
    }
    if (!hasValue) {
      // The next argument is the value whatever it looks like: "--load --run" names a file
      // "--run". The form with '=' may be empty, and "--png=" leaves the path empty, which main
      // takes as no picture.
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        *error = name + " needs a value";
        return false;
      }
      // Stepping i past the value keeps it from being passed on to casline as a command.
      value = argv[++i];
    }
    if (name == "--load") {
      options->loads.push_back(value);
    } else if (name == "--run") {
      options->runs.push_back(value);
    } else if (name == "--answers") {
      options->answers = value;
    } else if (name == "--show") {
      // "a,b" gives two names. Blanks are kept, and "a,,b" adds an empty name, which main skips as
      // a blank line.
      std::istringstream names(value);
      std::string one;
      while (std::getline(names, one, ',')) options->show.push_back(one);
    } else if (name == "--png") {
      options->png = value;
    } else if (value == "test") {
      // Reached for --clock alone, because the test above lets six names through and five have
      // their own branch. A name added there without a branch here would be treated as --clock.
      options->testClock = true;
    } else {
      *error = "--clock takes test, not \"" + value + "\"";
      return false;
    }
  }
  // The list holds pointers to argv's strings, not copies, and has no null after its last entry,
  // so the count is what bounds it.
  return casline::ParseOptions(static_cast<int>(rest.size()), rest.data(), &options->base, error);
}

const char* HelpText() {
  return "usage: prgline [options] [command ...]\n"
         "Runs calculator command lines as the Main application's command line:\n"
         "expressions, stores (->) and program commands, one answer per line.\n"
         "Commands come from the arguments, or from standard input one per line\n"
         "when none is given. Variables live from one line to the next.\n"
         "\n"
         "options:\n"
         "  --load FILE               store and compile the programs and functions\n"
         "                            of FILE: each starts with a line\n"
         "                            'Program name(params)' or\n"
         "                            'Function name(params)', its body follows\n"
         "  --run \"name(args)\"        run a stored program (may be repeated); a\n"
         "                            function is evaluated as its call instead\n"
         "  --answers FILE            answers for dialogs and keys of a run\n"
         "  --show NAMES              print these variables after the run\n"
         "  --clock test              waits take no time\n"
         "  --png FILE                write the calculator screen after the runs\n"
         "                            as a palette PNG\n"
         "  --angle deg|rad           angle unit (default rad)\n"
         "  --real, --complex         Real or Complex mode (default Real)\n"
         "  --standard, --decimal     exact or decimal results (default Standard)\n"
         "  --display algebra|assistant\n"
         "  --raw                     print calculator bytes, non-ASCII as \\xNN\n"
         "  --help                    this text\n"
         "  --                        the rest are commands, even if they start with --\n"
         "\n"
         "Input is UTF-8 with casline's ASCII spellings (-> for the store arrow).\n"
         "An error prints \"ERROR: \" and its message on the line of its input.\n"
         "A run prints its transcript (PRINT, LOCATE, DIALOG ... -> answer, WAIT,\n"
         "GETKEY, RESULT of a function, ERROR, END); a message box that a command\n"
         "shows is printed (\"ERROR: text\" for an error box, else BOX \"title\"\n"
         "text) and answered with its default button; DispStat's result rows are\n"
         "printed (STAT label value); a graph's dialog (the histogram's Set\n"
         "Interval) is printed as DIALOG \"title\" labels [entries] and takes the\n"
         "next answer (\"ok A,B\" types into its entries) or its default button.\n"
         "A run that stops without a message ends with \"ERROR: stopped without a\n"
         "message\". After the runs, the output window's lines as its\n"
         "stored copy keeps them (WINDOW x,y text; WINDOW LOCATE x,y text).\n"
         "exit status: 0 every line ran, 1 some line failed, 2 bad usage or the\n"
         "calculator core could not start.\n";
}

}  // namespace prgline
