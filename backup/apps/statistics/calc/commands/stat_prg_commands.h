#pragma once
// The statistics commands of the program language that compute
// distributions, tests and intervals, one function per command over
// arguments the command's handler has already parsed. Each deletes the
// published results first, computes, and on success writes its result
// variables and STATCALC (kind and display flags); a failed command leaves
// no result published and no work item behind. List arguments are
// prepared as lists of finite reals (stored expressions evaluated into the
// work items prg_k1 to prg_k4 of "@APLWORK", deleted on every exit).
//
// The handlers (registered in the program language's command table) read
// the cursor, turn quoted alternatives and tails into codes with the
// parsers below, and pass the numbers and lists here.

#include <cstdint>

#include "backup/apps/statistics/calc/inference/stat_tests.h"

namespace statcalc {

// ">" -1, the not-equal sign (0xEE 0x11) 0, "<" 1; any other text -2
// (the handler answers 2).
int PrgStatAlternativeCode(const char* text);
// "L"/"l" -1, "C"/"c" 0, "R"/"r" 1; other text -2.
int StatTailCode(const char* text);

// STATCALC flags of a test: 1 summary or 2 list form, 512 for "<", 256
// for ">".
uint32_t StatTestFlags(int16_t form, int32_t alternative);

uint16_t StatCommandNormPD(const Real& x, const Real& sigma, const Real& mu);
uint16_t StatCommandNormCD(const Real& lower, const Real& upper, const Real& sigma, const Real& mu);
uint16_t StatCommandInvNorm(int32_t tail, const Real& area, const Real& sigma, const Real& mu);
uint16_t StatCommandTPD(const Real& x, const Real& df);
uint16_t StatCommandTCD(const Real& lower, const Real& upper, const Real& df);
uint16_t StatCommandChiPD(const Real& x, const Real& df);
uint16_t StatCommandChiCD(const Real& lower, const Real& upper, const Real& df);
uint16_t StatCommandFPD(const Real& x, const Real& df1, const Real& df2);
uint16_t StatCommandFCD(const Real& lower, const Real& upper, const Real& df1, const Real& df2);
// Arguments in command order: x, n, p / x, μ / x, p.
uint16_t StatCommandBinomialPD(const Real& x, const Real& n, const Real& p);
uint16_t StatCommandBinomialCD(const Real& x, const Real& n, const Real& p);
uint16_t StatCommandPoissonPD(const Real& x, const Real& mu);
uint16_t StatCommandPoissonCD(const Real& x, const Real& mu);
uint16_t StatCommandGeoPD(const Real& x, const Real& p);
uint16_t StatCommandGeoCD(const Real& x, const Real& p);

// The tests and intervals: the record's inputs filled by the handler
// (lists as read from the arguments), the data form 0 summary or 1 lists.
uint16_t StatCommandOneSampleZTest(int16_t form, OneSampleZTestRecord r);
uint16_t StatCommandTwoSampleZTest(int16_t form, TwoSampleZTestRecord r);
uint16_t StatCommandOnePropZTest(OnePropZTestRecord r);
uint16_t StatCommandTwoPropZTest(TwoPropZTestRecord r);
uint16_t StatCommandOneSampleTTest(int16_t form, OneSampleTTestRecord r);
uint16_t StatCommandTwoSampleTTest(int16_t form, TwoSampleTTestRecord r);
// graphFunction: null, "" or the name of a graph function of 2 to 4
// characters beginning with "y" but not "yt" (else 2) that receives the
// fitted line: the slope's text, "x+", the intercept's text (also copied
// to lineText, at least 64 bytes, when given).
uint16_t StatCommandLinRegTTest(LinRegTTestRecord r, const char* graphFunction, char* lineText);
// The observed matrix is copied into system\Expected first.
uint16_t StatCommandChiTest(const StatListRef& observed);
uint16_t StatCommandTwoSampleFTest(int16_t form, TwoSampleFTestRecord r);
uint16_t StatCommandOneWayAnova(const StatListRef& factor, const StatListRef& data);
uint16_t StatCommandTwoWayAnova(const StatListRef& factorA, const StatListRef& factorB, const StatListRef& data);
uint16_t StatCommandOneSampleZInt(int16_t form, OneSampleZIntRecord r);
uint16_t StatCommandTwoSampleZInt(int16_t form, TwoSampleZIntRecord r);
uint16_t StatCommandOnePropZInt(OnePropZIntRecord r);
uint16_t StatCommandTwoPropZInt(TwoPropZIntRecord r);
uint16_t StatCommandOneSampleTInt(int16_t form, OneSampleTIntRecord r);
uint16_t StatCommandTwoSampleTInt(int16_t form, TwoSampleTIntRecord r);

}  // namespace statcalc
