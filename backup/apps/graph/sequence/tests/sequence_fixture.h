#pragma once
// A started core with helpers that write sequence formulas, start values,
// the table range and selections as the Sequence editor stores them, and
// read SqResult back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace seqtest {

// Calculator spellings of the sequence names.
inline std::string An(char letter = 'a') { return std::string(1, letter) + "\xEC\xFE"; }
inline std::string An1(char letter = 'a') { return An(letter) + "\xEC\xFA\xEC\xF1"; }
inline std::string An2(char letter = 'a') { return An(letter) + "\xEC\xFA\xEC\xF2"; }
inline std::string AnE(char letter = 'a') { return An(letter) + "E"; }

// The store helpers, usable beside any fixture that starts the core.
struct SeqStore {
  // Stores the formula (display text) of sequence index for the kind and
  // selects it.
  static void Define(int index, int kind, const std::string& text, bool select = true) {
    std::vector<char> tokens(kTokLineBytes, '\0');
    ASSERT_EQ(TokTextToTokens(text.c_str(), tokens.data(), nullptr, nullptr), 0) << text;
    const std::string t(tokens.data());
    std::vector<char> data(((t.size() + 4) & ~std::size_t{3}), '\0');
    t.copy(data.data(), t.size());
    char name[3];
    SeqItemName(name, kind, index, 0);
    ASSERT_EQ(McsWriteItem("system", name, 5, static_cast<std::uint32_t>(data.size()), data.data()), 0);
    ASSERT_EQ(SeqSetSelection(index, kind, select ? 1 : 0), 0);
  }
  static void StartValue(int index, int k, const char* value) {
    char name[3];
    SeqItemName(name, kSeqNext0, index, k + 1);
    BcdReal v{};
    ASSERT_EQ(GraphParseValueText(value, &v, true), 0) << value;
    ASSERT_EQ(McsWriteItem("system", name, 1, 12, v.bytes), 0);
  }
  static void SystemReal(std::uint16_t code, const char* value) {
    const char name[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
    BcdReal v{};
    ASSERT_EQ(GraphParseValueText(value, &v, true), 0) << value;
    ASSERT_EQ(McsWriteItem("system", name, 1, 12, v.bytes), 0);
  }
  static void Range(const char* start, const char* end) {
    SystemReal(0xE445, start);
    SystemReal(0xE446, end);
  }
  static bool TableExists() { return McsFindItem("system", "\xE4\x47", nullptr, nullptr, nullptr, nullptr) == 0; }
  static int Rows() {
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    if (McsGetMatrixDims("system", "\xE4\x47", nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return -1;
    return static_cast<int>(rows);
  }
  static int Columns() {
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    if (McsGetMatrixDims("system", "\xE4\x47", nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return -1;
    return static_cast<int>(columns);
  }
  // Cell (row, column) from 0; undefined when not a real.
  static BcdReal Cell(int row, int column) {
    BcdReal v{};
    GraphReadMatrixReal("system", "\xE4\x47", row + 1, column + 1, &v);
    return v;
  }
  static bool IsUndefined(const BcdReal& v) { return BcdKindOf(v) != BcdKind::Finite; }
};

class SequenceTest : public graphtest::GraphTest, public SeqStore {};

}  // namespace seqtest
