// Token codes to opcodes: the function tokens of calls and the constant and
// system-variable tokens that stand alone.

#include <cstdint>

#include "backup/algebra/kernel/parse/cas_parse.h"

namespace {

// Translates 16-bit token codes into one-byte opcodes by linear search of two constant tables. One
// public function searches the function tokens, the other the constant and system-variable tokens,
// and both go through Find. The tables share no token, so a caller must pick the lookup that suits
// the token's kind. A result of 0 means "not in this table", which is unambiguous because no row
// has opcode 0.
struct TokenOpcode {
  // The opcode comes first in a row: {16, 0xE020} turns token 0xE020 into opcode 16.
  std::uint8_t opcode;
  std::uint16_t token;
};

// Every function token 0xE020 to 0xE0B8 but 0xE0B4, each to the opcode that
// prints as the token's name; the square-root sign goes to square root.
constexpr TokenOpcode kFunctionTokens[] = {
    {16, 0xE020}, {49, 0xE021}, {50, 0xE022}, {165, 0xE023}, {221, 0xE024}, {56, 0xE025}, {38, 0xE026}, {17, 0xE027},
    {51, 0xE028}, {133, 0xE029}, {141, 0xE02A}, {57, 0xE02B}, {157, 0xE02C}, {60, 0xE02D}, {169, 0xE02E}, {170, 0xE02F},
    {106, 0xE030}, {194, 0xE031}, {193, 0xE032}, {195, 0xE033}, {192, 0xE034}, {139, 0xE035}, {107, 0xE036}, {45, 0xE037},
    {130, 0xE038}, {147, 0xE039}, {34, 0xE03A}, {132, 0xE03B}, {140, 0xE03C}, {96, 0xE03D}, {161, 0xE03E}, {160, 0xE03F},
    {54, 0xE040}, {46, 0xE041}, {61, 0xE042}, {81, 0xE043}, {68, 0xE044}, {62, 0xE045}, {80, 0xE046}, {135, 0xE047},
    {199, 0xE048}, {200, 0xE049}, {59, 0xE04A}, {48, 0xE04B}, {21, 0xE04C}, {24, 0xE04D}, {27, 0xE04E}, {30, 0xE04F},
    {22, 0xE050}, {25, 0xE051}, {28, 0xE052}, {31, 0xE053}, {23, 0xE054}, {26, 0xE055}, {29, 0xE056}, {32, 0xE057},
    {134, 0xE058}, {172, 0xE059}, {35, 0xE05A}, {114, 0xE05B}, {167, 0xE05C}, {36, 0xE05D}, {137, 0xE05E}, {19, 0xE05F},
    {20, 0xE060}, {136, 0xE061}, {99, 0xE062}, {100, 0xE063}, {101, 0xE064}, {102, 0xE065}, {115, 0xE066}, {104, 0xE067},
    {156, 0xE068}, {105, 0xE069}, {44, 0xE06A}, {146, 0xE06B}, {109, 0xE06C}, {39, 0xE06D}, {171, 0xE06E}, {151, 0xE06F},
    {52, 0xE070}, {53, 0xE071}, {144, 0xE072}, {150, 0xE073}, {148, 0xE074}, {149, 0xE075}, {142, 0xE076}, {158, 0xE077},
    {152, 0xE078}, {113, 0xE079}, {145, 0xE07A}, {15, 0xE07B}, {65, 0xE07C}, {66, 0xE07D}, {111, 0xE07E}, {112, 0xE07F},
    {153, 0xE080}, {164, 0xE081}, {155, 0xE082}, {108, 0xE083}, {40, 0xE084}, {143, 0xE085}, {67, 0xE086}, {37, 0xE087},
    {63, 0xE088}, {64, 0xE089}, {69, 0xE08A}, {131, 0xE08B}, {159, 0xE08C}, {154, 0xE08D}, {103, 0xE08E}, {110, 0xE08F},
    {173, 0xE090}, {77, 0xE091}, {189, 0xE092}, {190, 0xE093}, {183, 0xE094}, {181, 0xE095}, {182, 0xE096}, {188, 0xE097},
    {203, 0xE098}, {175, 0xE099}, {176, 0xE09A}, {178, 0xE09B}, {41, 0xE09C}, {42, 0xE09D}, {196, 0xE09E}, {197, 0xE09F},
    {191, 0xE0A0}, {201, 0xE0A1}, {47, 0xE0A2}, {207, 0xE0A3}, {208, 0xE0A4}, {210, 0xE0A5}, {202, 0xE0A6}, {206, 0xE0A7},
    {97, 0xE0A8}, {98, 0xE0A9}, {166, 0xE0AA}, {180, 0xE0AB}, {179, 0xE0AC}, {209, 0xE0AD}, {204, 0xE0AE}, {205, 0xE0AF},
    {215, 0xE0B0}, {216, 0xE0B1}, {217, 0xE0B2}, {218, 0xE0B3}, {168, 0xE0B5}, {162, 0xE0B6}, {163, 0xE0B7}, {214, 0xE0B8},
};
// 0xE020 to 0xE0B8 spans 153 codes, less the absent 0xE0B4 makes 152. This catches a lost or extra
// row, but not a mistyped or repeated token.
static_assert(sizeof kFunctionTokens / sizeof kFunctionTokens[0] == 152);

// Rows need not follow token order, since the search is linear; 0xE406 stands after 0xE40A here.
constexpr TokenOpcode kConstantTokens[] = {
    {43, 0xE4CF}, {11, 0xE401}, {8, 0xE402}, {9, 0xE403}, {10, 0xE405},
    {85, 0xE408}, {82, 0xE40A}, {211, 0xE406}, {212, 0xE407},
};

// The first matching row wins, so a token repeated further down would have no effect.
std::uint8_t Find(const TokenOpcode* rows, std::size_t count, std::uint16_t token) {
  for (std::size_t i = 0; i < count; ++i)
    if (rows[i].token == token) return rows[i].opcode;
  return 0;
}

}  // namespace

// 0xE021 gives 49; the gap 0xE0B4 and the 0xE4 tokens of the other table give 0.
std::uint8_t CasTokenToOpcode(std::uint16_t tokenCode) {
  return Find(kFunctionTokens, sizeof kFunctionTokens / sizeof kFunctionTokens[0], tokenCode);
}

// 0xE401 gives 11, while a function token such as 0xE020 gives 0 here.
std::uint8_t CasConstantTokenToOpcode(std::uint16_t tokenCode) {
  return Find(kConstantTokens, sizeof kConstantTokens / sizeof kConstantTokens[0], tokenCode);
}
