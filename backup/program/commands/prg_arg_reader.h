#pragma once
// Reads a command's arguments in order with the checks most handlers
// share: an empty argument is 2, fewer arguments than required or more
// than allowed is 8 (the folder commands ask for 2 instead), a string
// must be a string and a number a real (32), an integer has no fraction
// (16). Results are stored through PrgStoreValue.

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/program/prg_var_ref.h"

class PrgArgReader {
 public:
  PrgArgReader(const char** cursor, int required, int allowed, int countError = 8)
      : cursor_(cursor), required_(required), allowed_(allowed), countError_(countError) {}

  // True when another argument follows (the previous one ended with a
  // comma, or none was read yet and the statement has arguments).
  bool More() const;

  // A string argument's characters (without quotes).
  int String(std::string* text);
  // A real number argument.
  int Real(BcdReal* value);
  // A number argument, real or complex (kind 1 or 2).
  int Number(BcdComplex* value, int* kind);
  // An integer argument (32 when not a number, 16 with a fraction).
  int Integer(std::int32_t* value);
  // An evaluated value in evaluation mode `mode`; expr holds 3072 bytes.
  int Value(BcdComplex* number, std::uint8_t* expr, int* kind, int mode);
  // A variable reference with the usage given.
  int Reference(PrgVarRef* ref, int usage);
  // After the last argument read: 8 (or the count error) when more follow.
  int End() const;

 private:
  int Begin();
  int Check(std::uint8_t flags);

  const char** cursor_;
  int required_;
  int allowed_;
  int countError_;
  int read_ = 0;
  bool last_ = false;
};

// Stores a string result (kind 5) or an integer result (kind 1).
int PrgStoreText(const PrgVarRef& ref, const std::string& text);
int PrgStoreInteger(const PrgVarRef& ref, std::int32_t value);
