#pragma once
// A program session over the calculator screen with its glyphs, started
// afresh for each test, whose commands run as one-line programs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backup/link/fonts/kit_glyph_source.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"

namespace prglinetest {

class WindowSessionTest : public ::testing::Test {
 protected:
  // Programs are named `prefix` and a count.
  explicit WindowSessionTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    session = std::make_unique<prgline::Session>();
    ASSERT_TRUE(session->Start(casline::Options{}));
  }
  void TearDown() override {
    session.reset();
    linkfonts::RemoveKitGlyphSource();
  }

  // Runs `line` as a one-line program: its last transcript line, "done"
  // for its END, "LOAD " and the error when it does not load.
  std::string Run(const std::string& line) {
    std::string error;
    // A fresh name each time: a program that ran cannot be replaced here.
    const std::string name = prefix_ + std::to_string(++programs_);
    if (!session->Load("Program " + name + "()\n" + line + "\n", &error)) return "LOAD " + error;
    const std::vector<std::string> transcript = session->RunTranscript(name + "()");
    AfterProgram();
    if (transcript.empty()) return "";
    return transcript.back() == "END" ? "done" : transcript.back();
  }
  // What a fixture does once a program has run, before its result is read.
  virtual void AfterProgram() {}

  std::unique_ptr<prgline::Session> session;

 private:
  std::string prefix_;
  int programs_ = 0;
};

}  // namespace prglinetest
