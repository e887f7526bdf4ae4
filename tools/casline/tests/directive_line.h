#pragma once
// A "--" directive line of a case file read as casline's command line would
// read it, for the file-driven tests.
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"

namespace caselines {

// The words of a directive line, with the program name first.
inline std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words{"casline"};
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = line.find_first_of(" \t", at);
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// current with the directive's options applied, in *changed; false with the
// reason in *error when casline would refuse the line.
inline bool ApplyDirective(const std::string& line, const casline::Options& current, casline::Options* changed,
                           std::string* error) {
  const std::vector<std::string> words = Words(line);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  *changed = current;
  return casline::ParseOptions(static_cast<int>(argv.size()), argv.data(), changed, error);
}

}  // namespace caselines
