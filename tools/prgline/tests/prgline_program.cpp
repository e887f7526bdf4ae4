// prgline run as a program: command lines, sources, runs with answers on
// the test clock, shown variables, and its exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  std::string out;
  int status = -1;
};

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string TempFile(const std::string& text) {
  char path[] = "/tmp/prgline_testXXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  return path;
}

Outcome Prgline(const std::vector<std::string>& args, const std::string& input = "") {
  const std::string in = TempFile(input);
  std::string command = std::string(ROMWRIGHT_BIN_DIR "/prgline");
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " < " + in + " 2>/dev/null";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  unlink(in.c_str());
  return run;
}

TEST(PrglineProgram, LinesFromStandardInputAndTheExitStatus) {
  const Outcome ok = Prgline({}, "1+2\n5->a\na\n");
  EXPECT_EQ(ok.out, "3\n5\n5\n");
  EXPECT_EQ(ok.status, 0);
  const Outcome failed = Prgline({"Local x"});
  EXPECT_EQ(failed.out, "ERROR: Invalid Outside Function or Program\n");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(Prgline({"--no-such-option"}).status, 2);
  EXPECT_EQ(Prgline({"--clock", "slow"}).status, 2);
}

TEST(PrglineProgram, ARunWithAnswersOnTheTestClock) {
  const std::string source = TempFile("Program area()\nInput r,\"radius?\"\nWait 2\nPrint r^2\n");
  const std::string answers = TempFile("ok 3\n");
  const Outcome run = Prgline({"--clock", "test", "--load", source, "--answers", answers, "--run", "area()", "--show", "r"});
  // The transcript, the output window's lines read back from its stored
  // copy, then the shown variable.
  EXPECT_EQ(run.out, "DIALOG \"\" radius? -> ok 3\nWAIT 2000\nPRINT 9\nEND\nWINDOW 0,1 9\n3\n");
  EXPECT_EQ(run.status, 0);
  unlink(source.c_str());
  unlink(answers.c_str());
}

}  // namespace
