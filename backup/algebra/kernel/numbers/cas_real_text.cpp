// Reals from and to text: the scanner's literals, the display of a real in
// the output buffer, and the constants written as text.

#include <cstdint>
#include <cstring>
#include <memory>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {
constexpr int kWorkAreaBytes = 3072;
}  // namespace

BcdReal CasRealFromText(const char* text) {
  if (text == nullptr) CasRaiseError(kCasErrInternal);
  BcdReal value{};
  const std::size_t length = std::strlen(text);
  if (length >= kWorkAreaBytes) {
    // Too long to be a number; never read a cut-off prefix as one.
    BcdMakeUndefined(value);
  } else {
    // The text is read as it stands: the number reader takes 0xEE 0x03 as
    // the exponent mark, so turning it into 0xEE 0x02 (the constant e) first
    // would make every literal with an exponent unreadable.
    auto work = std::make_unique<char[]>(kWorkAreaBytes);
    std::memcpy(work.get(), text, length + 1);
    TxtParseReal(work.get(), value);
  }
  CasRealCheck(value);
  return CasRealFlushUnderflow(value);
}

int CasRealShowsAsOne(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpReal) return 0;
  char text[kTxtNumberBytes] = {};
  TxtFormatReal(node->u.real, text);
  return std::strcmp(text, "1") == 0 ? 1 : 0;
}

namespace {

// value as the display prints it, into out (kTxtNumberBytes + 1 bytes),
// leaving the output count as it was.
void DisplayTextOf(const BcdReal& value, char* out) {
  struct RestoreCount {
    std::uint32_t count;
    ~RestoreCount() { CasSetOutputCount(count); }
  } restore{CasOutputCount()};
  CasSetOutputCount(0);
  CasRealAppendDisplay(value, out);
}

}  // namespace

int CasRealShowsAsZero(const BcdReal& value) {
  char text[kTxtNumberBytes + 1] = {};
  DisplayTextOf(value, text);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p >= 0x80) break;  // the exponent mark: the mantissa is read
    if (*p >= '1' && *p <= '9') return 0;
  }
  return 1;
}

int CasRealsShowApart(const BcdReal& a, const BcdReal& b) {
  char first[kTxtNumberBytes + 1] = {};
  char second[kTxtNumberBytes + 1] = {};
  DisplayTextOf(a, first);
  DisplayTextOf(b, second);
  return std::strcmp(first, second) != 0 ? 1 : 0;
}

char* CasRealAppendDisplay(const BcdReal& x, char* out) {
  CasRealCheck(x);
  char text[kTxtNumberBytes] = {};
  if (CasRealTextStandard()) {
    TxtFormatReal(x, text);
  } else {
    const int parameter = SysGetSetupFlag(kSetupFormatDigits);
    switch (SysGetSetupFlag(kSetupNumberFormat)) {
      case 0:
        TxtFormatNorm(x, text, parameter == 2 ? 3 : 2);
        break;
      case 1:
        TxtFormatFix(x, text, parameter);
        break;
      case 2:
        TxtFormatSci(x, text, parameter);
        break;
      default:
        break;  // an unknown form shows nothing
    }
  }
  return CasAppendOutputText(out, text);
}

BcdReal CasRealFactorBound() { return CasRealFromText("0.6430370685"); }
