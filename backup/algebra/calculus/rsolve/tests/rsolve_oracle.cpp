// rSolve answers against the recurrences iterated exactly
// (tools/oracles/rsolve_oracle.py, cross-checked there with SymPy and
// maxima): every term of every sequence of the answer must equal the
// iterated one. Cases whose answer needs the sum or product sign (or the
// factorial) wait until those have their handlers.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/calculus/rsolve/tests/rsolve_test_support.h"
#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

// Holds the expected terms of one sequence, terms[k] belonging to index first + k. ReadCases fills
// these from the vector file, and the test evaluates each input once and compares every sequence
// listed for it with the matching equation of the answer.
struct Sequence {
  char letter = 'a';
  int first = 0;
  std::vector<std::string> terms;
};

struct Case {
  std::string text;  // the vector line
  std::string input;
  std::vector<Sequence> sequences;
  bool needsSums = false;
  bool needsFactorial = false;
};

std::vector<Case> ReadCases() {
  // A file that cannot be opened gives an empty list, which the size check in the test turns into
  // a failure.
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/calculus/tests/data/rsolve_vectors.txt");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    Case c;
    c.text = line;
    const auto arrow = line.find(" => ");
    c.input = line.substr(0, arrow);
    std::string rest = line.substr(arrow + 4);
    // The mark must be cut off before the split below, or its words would be read as terms. The
    // factorial word is looked up first, while the tail is still there, and counts only after the
    // sums mark.
    if (const auto mark = rest.find(" # sums"); mark != std::string::npos) {
      c.needsSums = true;
      c.needsFactorial = rest.find(" factorial", mark) != std::string::npos;
      rest = rest.substr(0, mark);
    }
    std::istringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '|')) {
      std::istringstream words(part);
      std::string head;
      words >> head;  // x@i0:
      Sequence s;
      s.letter = head[0];
      // Drops the letter, the @ and the closing colon: "a@0:" has 4 characters, so 1 is taken from
      // position 2, giving 0.
      s.first = std::stoi(head.substr(2, head.size() - 3));
      std::string term;
      while (words >> term) s.terms.push_back(term);
      c.sequences.push_back(s);
    }
    cases.push_back(c);
  }
  return cases;
}

class RSolveOracle : public EngineTest {};

TEST_F(RSolveOracle, AnswersGiveTheIteratedTerms) {
  const std::vector<Case> cases = ReadCases();
  ASSERT_GT(cases.size(), 40u);
  int waiting = 0;
  for (const Case& c : cases) {
    // A sums case needs both sign handlers, since the mark does not tell which one its answer
    // uses.
    if ((c.needsSums && !(cas::HandlerRegistered(kOpSumSign) && cas::HandlerRegistered(kOpProductSign))) ||
        (c.needsFactorial && !cas::HandlerRegistered(kOpFactorial))) {
      ++waiting;
      continue;
    }
    std::string problem;
    const CasErrorCode code = Raised([&] {
      CasNode* answer = rsolve_test::RunLine(c.input);
      // The count also catches surplus equations, which the lookup by letter would miss.
      if (answer->opcode != kOpList || answer->count != c.sequences.size())
        problem = "answer " + treetext::Text(answer);
      for (const Sequence& s : c.sequences) {
        // Keeps the first problem found, and leaves by break so that the answer is still freed.
        if (!problem.empty()) break;
        // Points into the answer, which must therefore outlive the comparison and the message.
        const CasNode* formula = rsolve_test::RightSideFor(answer, s.letter);
        if (formula == nullptr) {
          problem = std::string("no equation for ") + s.letter + " in " + treetext::Text(answer);
          break;
        }
        const std::string gap = rsolve_test::CompareTerms(formula, s.first, s.terms);
        if (!gap.empty()) problem = std::string(1, s.letter) + " " + gap + " from " + treetext::Text(formula);
      }
      CasFreeTree(answer);
    });
    if (code != kCasOk) problem = "raised " + std::to_string(code);
    EXPECT_EQ(problem, "") << c.text;
  }
  // Reports the skipped cases, which would otherwise look like passes.
  if (waiting > 0) std::printf("%d rSolve cases wait for the sum and product signs or the factorial\n", waiting);
}

}  // namespace
