/*
 * Surveys many STL files into one table, written as CSV, JSON lines or aligned text. The inputs
 * are first expanded into one flat list of files, then one callback per file computes a row and
 * writes it to the stream it is handed. CSV and JSON walk the same column list, so a new column
 * appears in both without a change here, while the text view picks its own few fields. Problems
 * with folders and files raise the exit status but do not stop the remaining files.
 */
#include "tools/orvex-stl/commands/SurveyCommand.h"

#include "tools/orvex-stl/commands/FileBatch.h"
#include "tools/orvex-stl/text/CsvField.h"
#include "tools/orvex-stl/text/HumanUnits.h"
#include "tools/orvex-stl/text/JsonWriter.h"
#include "tools/orvex-stl/text/TerminalText.h"

#include "tools/host/FloatText.h"
#include "tools/host/StlFileWalk.h"
#include "tools/survey/SurveyColumns.h"
#include "tools/survey/SurveyRow.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace OrvexTool {

namespace {

using OrvexSurvey::Cell;
using OrvexSurvey::Column;
using OrvexSurvey::SurveyRow;

// A cell as CSV: empty when the row has no value; non-finite numbers as
// nan, inf and -inf, which CSV readers take as such.
std::string CsvCell(Cell const& cell) {
  // std::visit calls the overload for the exact type held, so a bool becomes a word and not 1 or
  // 0.
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    // TerminalText runs first, so that the CSV quoting is decided on the characters that are
    // really written.
    std::string operator()(std::string const& text) const { return CsvField(TerminalText(text)); }
    std::string operator()(std::uint64_t value) const { return std::to_string(value); }
    std::string operator()(std::int64_t value) const { return std::to_string(value); }
    std::string operator()(float value) const { return OrvexHost::FloatText(value); }
    std::string operator()(double value) const { return OrvexHost::DoubleText(value); }
    std::string operator()(bool value) const { return value ? "true" : "false"; }
  };
  return std::visit(Visitor{}, cell);
}

void WriteCsvHeader(std::ostream& out) {
  bool first = true;
  for (Column const& column : OrvexSurvey::SurveyColumns()) {
    out << (first ? "" : ",") << column.name;
    first = false;
  }
  out << '\n';
}

// Takes the columns in the order WriteCsvHeader does and writes an empty field for a missing
// value, which keeps each field under its name.
void WriteCsv(SurveyRow const& row, std::ostream& out) {
  bool first = true;
  for (Column const& column : OrvexSurvey::SurveyColumns()) {
    out << (first ? "" : ",") << CsvCell(column.cell(row));
    first = false;
  }
  out << '\n';
}

void WriteJson(SurveyRow const& row, std::ostream& out) {
  JsonWriter json(out, JsonWriter::Document::OneLine);
  json.BeginObject();
  for (Column const& column : OrvexSurvey::SurveyColumns()) {
    json.Key(column.name);
    // Each key must be followed by exactly one value, so a missing one is written as null and all
    // rows have the same keys. The struct holds a reference because the overloads write to the one
    // writer.
    struct Visitor {
      JsonWriter& json;
      void operator()(std::monostate) const { json.Null(); }
      void operator()(std::string const& text) const { json.String(text); }
      void operator()(std::uint64_t value) const { json.UInt(value); }
      void operator()(std::int64_t value) const { json.Int(value); }
      void operator()(float value) const { json.Float(value); }
      void operator()(double value) const { json.Double(value); }
      void operator()(bool value) const { json.Bool(value); }
    };
    std::visit(Visitor{json}, column.cell(row));
  }
  json.EndObject();
}

// The text view: a few columns, each right-aligned in its own width, and
// the file last (with its reason when it gives no mesh), so the columns line
// up however long the names are.
const char* const kTextLayout = "%-7s %11s %11s  %-6s %15s %9s  ";

void WriteTextHeader(std::ostream& out) {
  // The widths and gaps of the layout add up to 67 characters, so the file names start at the 68th
  // unless a value outgrows its column.
  char line[160];
  std::snprintf(line, sizeof line, kTextLayout, "format", "polygons", "vertices", "closed",
                "volume", "findings");
  out << line << "file\n";
}

void WriteText(SurveyRow const& row, std::ostream& out) {
  // The volume is printed only for a closed mesh; otherwise the dash stays.
  char volume[32] = "-";
  if (row.stats.closed)
    std::snprintf(volume, sizeof volume, "%.7g", row.stats.volume);
  std::string findings = "-";
  // Without a check the dash stays, which differs from 0, the result of a check that found
  // nothing. With findings of 2, 0 and 3 the column shows 5.
  if (row.check) {
    std::uint64_t total = 0;
    for (std::uint64_t count : row.check->findings)
      total += count;
    findings = std::to_string(total);
  }
  char line[160];
  std::snprintf(line, sizeof line, kTextLayout,
                row.check ? OrvexDiagnosis::StlFormatName(row.check->format) : "-",
                std::to_string(row.polygons).c_str(), std::to_string(row.vertices).c_str(),
                row.polygons == 0  ? "-"
                : row.stats.closed ? "yes"
                                   : "no",
                volume, findings.c_str());
  // Path and reason bypass the fixed buffer, so a long name is not cut off.
  out << line << TerminalText(row.path + (row.reason ? ": " + *row.reason : "")) << '\n';
}

} // namespace

int RunSurvey(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  std::vector<OrvexHost::ListedFile> files;
  int status = 0;
  for (std::string const& path : command.inputPaths) {
    // Each path is listed on its own, so that an empty result can be blamed on the path that gave
    // it. Lists are joined as they come, without removing a file reached through two paths.
    std::vector<OrvexHost::ListedFile> listed = OrvexHost::ListStlFiles({path});
    if (listed.empty()) {
      WriteErrorLine(err, path + ": no .stl file under this folder");
      status = 1;
    }
    files.insert(files.end(), std::make_move_iterator(listed.begin()),
                 std::make_move_iterator(listed.end()));
  }

  if (command.csv)
    WriteCsvHeader(out);
  else if (!command.json)
    WriteTextHeader(out);
  // May run for several files at once, so it only reads the shared list and command and writes to
  // nothing but its own stream.
  auto surveyOne = [&](std::size_t index, std::ostream& fileOut, std::ostream&) {
    SurveyRow const row = OrvexSurvey::SurveyFile(files[index], command.settings);
    if (command.csv)
      WriteCsv(row, fileOut);
    else if (command.json)
      WriteJson(row, fileOut);
    else
      WriteText(row, fileOut);
    return row.failed ? 1 : 0;
  };
  std::vector<int> const statuses = RunForEachItem(files.size(), command.jobs, surveyOne, out, err);
  // surveyOne returns 1 for a failed row, so counting the ones gives the number of failed files.
  auto const failed = static_cast<std::uint64_t>(std::count(statuses.begin(), statuses.end(), 1));
  if (failed > 0) {
    WriteErrorLine(err, std::to_string(failed) + " of " + Plural(files.size(), "file") +
                            " cannot be read as STL; the reason column says why");
    status = 1;
  }
  return status;
}

} // namespace OrvexTool
