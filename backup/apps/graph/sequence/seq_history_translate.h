#pragma once
// The sequence history's rewriting of an input line before evaluation: a
// sum of a sequence name becomes the value the sequence table's stepper
// computes, and rSolve of sequence names gets the stored formulas and
// start values of the Sequence editor.
//
// Stored formulas may come from a restored backup: one spliced into rSolve
// must read back as one complete expression (no comma, colon or store at
// its top level).

#include <string>

// Rewrites the display text in place: 0 when a construct was replaced, 1
// when nothing was (also when the text has no token form, which leaves it
// as it was), 2 when a stored formula to splice is not one expression
// (the text is left as it was).
int SeqHistoryTranslate(std::string& text);

// Whether the token text is one complete expression: it reads back to
// display text and tokenises again, and holds no comma, colon or store
// arrow outside parentheses, brackets, braces and quotes.
bool SeqIsOneExpression(const std::string& tokens);
