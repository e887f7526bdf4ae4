// The parser's reader: one character per call, virtual closing brackets
// and the closing ';' at the end.

#include "backup/algebra/kernel/parse/cas_parse_lexer.h"

#include "backup/algebra/kernel/engine/engine.h"

namespace cas {

int CasLexerGetChar(ParseReader& reader) {
  int& depth = TheEngine().lexerBracketDepth;
  if (!reader.atEnd) {
    const unsigned char byte = *reader.cursor;
    // A NUL ends the input even where a trail byte is due, so the reader
    // never walks past the terminator.
    if (byte == 0 || (!reader.afterLead && (byte == 1 || byte == 2))) {
      reader.atEnd = true;
    } else {
      ++reader.cursor;
      ++reader.delivered;
      if (reader.afterLead) {
        reader.afterLead = false;
        return byte;
      }
      if (byte >= 0xE0) {
        reader.afterLead = true;
        return byte;
      }
      if (reader.inString && !reader.verbatim && byte == '\\') {
        const unsigned char next = *reader.cursor;
        if (next == 0) {  // a backslash at the end is dropped
          --reader.delivered;
          return CasLexerGetChar(reader);
        }
        ++reader.cursor;
        if (next >= 0xE0) reader.afterLead = true;
        return next;
      }
      if (byte == '"') {
        reader.inString = !reader.inString;
      } else if (!reader.inString) {
        if (byte == '(' || byte == '[' || byte == '{') ++depth;
        if (byte == ')' || byte == ']' || byte == '}') --depth;
      }
      return byte;
    }
  }
  if (depth > 0) {
    --depth;
    ++reader.delivered;
    return kVirtualChar | 3;
  }
  if (!reader.endReported) {
    reader.endReported = true;
    ++reader.delivered;
    return kVirtualChar | ';';
  }
  return kEndOfInput;
}

}  // namespace cas
