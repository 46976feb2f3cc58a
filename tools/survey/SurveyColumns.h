#pragma once

#include "tools/survey/SurveyRow.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace OrvexSurvey {

// What a column holds. Counts are unsigned 64-bit, Integer signed; Float32
// values are the file's own floats (bounds), Float64 sums formed in double.
enum class ColumnType { Text, Count, Integer, Float32, Float64, Flag };

// One cell: empty (std::monostate) where the row has no value.
using Cell =
    std::variant<std::monostate, std::string, std::uint64_t, std::int64_t, float, double, bool>;

struct Column {
  std::string name; // lower case with underscores: "open_edges"
  ColumnType type;
  // Whether some rows have no value here.
  bool nullable;
  std::function<Cell(SurveyRow const&)> cell;
};

// The survey table's columns, in order: the file (path, size, format,
// reason), info's measures, and check's counts, one column per rule named
// "check_" and the rule's id ("check_keyword_case").
std::vector<Column> const& SurveyColumns();

} // namespace OrvexSurvey
