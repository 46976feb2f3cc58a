/*
 * Builds the table that turns a SurveyRow into cells, one column at a time. Each column pairs a
 * name and a type with a function that reads its value from the row, and small factories make the
 * columns that differ only in the field they read. MakeColumns lists the fixed columns first and
 * then appends one for each diagnosis rule; SurveyColumns keeps the result for all callers.
 */
#include "tools/survey/SurveyColumns.h"

#include <algorithm>

namespace OrvexSurvey {

namespace {

// T selects the alternative of Cell, so it has to be one that the variant holds; here it is
// std::uint64_t or std::string.
template <typename T> Cell Optional(std::optional<T> const& value) {
  return value ? Cell(*value) : Cell();
}

// Widens to std::int64_t by name, so the cell holds the signed alternative that
// ColumnType::Integer stands for.
Cell OptionalInt(std::optional<std::int32_t> const& value) {
  return value ? Cell(std::int64_t{*value}) : Cell();
}

// A check count, empty when the reader could not open the file.
Column CheckColumn(std::string name, std::function<std::uint64_t(CheckCounts const&)> count) {
  // The lambda copies count, because the column outlives this call.
  return {std::move(name), ColumnType::Count, true,
          [count](SurveyRow const& row) { return row.check ? Cell(count(*row.check)) : Cell(); }};
}

// A bound of the box over the finite vertices, empty when there is none.
Column BoundColumn(std::string name, bool isMax, int axis) {
  return {std::move(name), ColumnType::Float32, true, [isMax, axis](SurveyRow const& row) {
            if (!row.stats.hasBounds)
              return Cell();
            auto const& corner = isMax ? row.stats.boundsMax : row.stats.boundsMin;
            // The cast selects the float alternative, in line with Float32; axis is 0, 1 or 2 for
            // x, y and z.
            return Cell(static_cast<float>(corner[static_cast<std::size_t>(axis)]));
          }};
}

// One lambda serves any counter of MeshStatistics through the member pointer. The cell is never
// empty, as row.stats is there even without a mesh.
Column CountColumn(std::string name, std::uint64_t OrvexHost::MeshStatistics::*member) {
  return {std::move(name), ColumnType::Count, false,
          [member](SurveyRow const& row) { return Cell(row.stats.*member); }};
}

std::vector<Column> MakeColumns() {
  using Row = SurveyRow const&;
  // The order here is the order of the table. The compiler does not tie a column's type to the
  // alternative its function returns, nor nullable to an empty cell, so keep these in step when
  // adding an entry.
  std::vector<Column> columns = {
      {"path", ColumnType::Text, false, [](Row row) { return Cell(row.path); }},
      {"size", ColumnType::Count, true, [](Row row) { return Optional(row.sizeBytes); }},
      {"format", ColumnType::Text, true,
       [](Row row) {
         return row.check ? Cell(std::string(OrvexDiagnosis::StlFormatName(row.check->format)))
                          : Cell();
       }},
      {"reason", ColumnType::Text, true, [](Row row) { return Optional(row.reason); }},
      {"polygons", ColumnType::Count, false, [](Row row) { return Cell(row.polygons); }},
      {"vertices", ColumnType::Count, false, [](Row row) { return Cell(row.vertices); }},
      {"normals", ColumnType::Count, false, [](Row row) { return Cell(row.normals); }},
      {"unit", ColumnType::Integer, true, [](Row row) { return OptionalInt(row.unit); }},
      {"styles", ColumnType::Count, false, [](Row row) { return Cell(row.styles); }},
      {"color_mode", ColumnType::Text, false, [](Row row) { return Cell(row.colorMode); }},
      {"main_color", ColumnType::Text, true, [](Row row) { return Optional(row.mainColor); }},
      {"main_color_polygons", ColumnType::Count, false,
       [](Row row) { return Cell(row.mainColorPolygons); }},
      BoundColumn("min_x", false, 0),
      BoundColumn("min_y", false, 1),
      BoundColumn("min_z", false, 2),
      BoundColumn("max_x", true, 0),
      BoundColumn("max_y", true, 1),
      BoundColumn("max_z", true, 2),
      CountColumn("non_finite_vertices", &OrvexHost::MeshStatistics::nonFiniteVertices),
      {"area", ColumnType::Float64, false, [](Row row) { return Cell(row.stats.surfaceArea); }},
      {"closed", ColumnType::Flag, false, [](Row row) { return Cell(row.stats.closed); }},
      CountColumn("open_edges", &OrvexHost::MeshStatistics::openEdges),
      CountColumn("over_shared_edges", &OrvexHost::MeshStatistics::overSharedEdges),
      CountColumn("same_direction_edges", &OrvexHost::MeshStatistics::sameDirectionEdges),
      CountColumn("unbalanced_edges", &OrvexHost::MeshStatistics::unbalancedEdges),
      // A signed volume is meaningful only for a closed mesh.
      {"volume", ColumnType::Float64, true,
       [](Row row) { return row.stats.closed ? Cell(row.stats.volume) : Cell(); }},
      CountColumn("degenerate_polygons", &OrvexHost::MeshStatistics::degeneratePolygons),
      CountColumn("non_finite_polygons", &OrvexHost::MeshStatistics::nonFinitePolygons),
      CheckColumn("facets_in_file", [](CheckCounts const& c) { return c.facetsInFile; }),
      CheckColumn("facets_read", [](CheckCounts const& c) { return c.facetsRead; }),
      CheckColumn("findings",
                  [](CheckCounts const& c) {
                    // Equals the sum of the row's check_ columns appended below: rules with 2, 0
                    // and 3 findings give 5.
                    std::uint64_t total = 0;
                    for (std::uint64_t count : c.findings)
                      total += count;
                    return total;
                  }),
  };
  // A rule added to the enumeration and counted in kRuleCount gets its column here without another
  // edit. The id's hyphens become underscores, so "keyword-case" gives "check_keyword_case".
  for (std::size_t rule = 0; rule < OrvexDiagnosis::kRuleCount; ++rule) {
    std::string name =
        std::string("check_") + OrvexDiagnosis::InfoOf(static_cast<OrvexDiagnosis::Rule>(rule)).id;
    std::replace(name.begin(), name.end(), '-', '_');
    // The index is captured by value, since each function runs long after the loop variable is
    // gone.
    columns.push_back(
        CheckColumn(std::move(name), [rule](CheckCounts const& c) { return c.findings[rule]; }));
  }
  return columns;
}

} // namespace

std::vector<Column> const& SurveyColumns() {
  // Built once, on the first call; the reference stays valid until static objects are destroyed at
  // exit.
  static std::vector<Column> const columns = MakeColumns();
  return columns;
}

} // namespace OrvexSurvey
