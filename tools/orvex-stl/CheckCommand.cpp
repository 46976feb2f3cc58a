/*
 * Runs one check of an STL file and turns the outcome into a text or JSON report and an exit
 * status. RunCheck opens the bytes, scans them under a guard, then loads the same path through a
 * ProducerSession and compares the two facet counts. The ScanReport carries the result from step
 * to step: RunCheck may replace its facetsRead, so the comparison has to come before the output.
 * Both writers take their drop totals from DroppedByRule and so agree on them.
 */
#include "tools/orvex-stl/CheckCommand.h"

#include "tools/orvex-stl/HumanUnits.h"
#include "tools/orvex-stl/JsonWriter.h"
#include "tools/orvex-stl/ProducerSession.h"

#include "tools/diagnosis/FileBytes.h"
#include "tools/diagnosis/NoMeshDiagnosis.h"
#include "tools/diagnosis/StlScan.h"
#include "tools/host/TruncatedMappingGuard.h"

#include <map>
#include <memory>
#include <vector>

namespace OrvexTool {

namespace {

using OrvexDiagnosis::Finding;
using OrvexDiagnosis::InfoOf;
using OrvexDiagnosis::Rule;
using OrvexDiagnosis::ScanReport;

// Text lists at most this many findings of one rule; JSON lists all.
constexpr std::size_t kShownPerRule = 20;

// Facets dropped per rule, in the order of the rule list.
std::map<Rule, std::uint64_t> DroppedByRule(ScanReport const& report) {
  // Findings that dropped no facet make no entry, so the size of the map is the number of rules
  // that lost facets; SummaryLine relies on that.
  std::map<Rule, std::uint64_t> dropped;
  for (Finding const& finding : report.findings)
    if (finding.droppedFacets > 0)
      dropped[finding.rule] += finding.droppedFacets;
  return dropped;
}

std::string SummaryLine(ScanReport const& report) {
  std::string line = Plural(report.facetsInFile, "facet") + " in the file, " +
                     std::to_string(report.facetsRead) + " read";
  auto const dropped = DroppedByRule(report);
  std::uint64_t total = 0;
  for (auto const& [rule, count] : dropped)
    total += count;
  if (total == 0)
    return line;
  // Counts per rule appear only when several rules share the total: 3 facets lost to one rule give
  // "3 dropped (label)", while 2 and 1 lost to two rules give "3 dropped (2 label, 1 label)".
  line += ": " + std::to_string(total) + " dropped (";
  bool first = true;
  for (auto const& [rule, count] : dropped) {
    line += std::string(first ? "" : ", ") +
            (dropped.size() > 1 ? std::to_string(count) + " " : "") + InfoOf(rule).label;
    first = false;
  }
  return line + ")";
}

std::string WhereText(ScanReport const& report, Finding const& finding) {
  // Position 0 stands for the file as a whole, so real lines and records have to be numbered from
  // 1.
  if (finding.where == 0)
    return "file";
  return (report.isAsciiText ? "line " : "record ") + std::to_string(finding.where);
}

void WriteText(ScanReport const& report, std::ostream& out) {
  out << SummaryLine(report) << '\n';
  if (report.format == OrvexDiagnosis::StlFormat::Unknown)
    out << (report.isEmptyStl ? "" : "not an STL file: ") << report.unrecognisedReason << '\n';
  // Both maps start a rule at 0 on first use. With 25 findings of one rule, 20 are printed in the
  // order found and the other 5 only raise its hidden count, which is reported after the loop.
  std::map<Rule, std::size_t> shown;
  std::map<Rule, std::size_t> hidden;
  for (Finding const& finding : report.findings) {
    if (shown[finding.rule] == kShownPerRule) {
      ++hidden[finding.rule];
      continue;
    }
    ++shown[finding.rule];
    out << WhereText(report, finding) << ": " << InfoOf(finding.rule).label << ": "
        << finding.detail << '\n';
  }
  for (auto const& [rule, count] : hidden)
    out << "... and " << count << " more of " << InfoOf(rule).label << " (--json lists all)\n";
  // An unrecognised file has already had its reason printed above, so it must not also be told
  // that nothing was found.
  if (report.findings.empty() && report.format != OrvexDiagnosis::StlFormat::Unknown)
    out << "nothing found\n";
}

const char* FormatName(OrvexDiagnosis::StlFormat format) {
  switch (format) {
  case OrvexDiagnosis::StlFormat::Ascii:
    return "ascii";
  case OrvexDiagnosis::StlFormat::Binary:
    return "binary";
  // Unknown leaves the switch for the shared return. With no default label, a compiler can warn
  // when a new format is added but not handled here.
  case OrvexDiagnosis::StlFormat::Unknown:
    break;
  }
  return "unknown";
}

void WriteJson(ToolCommand const& command, ScanReport const& report, std::ostream& out) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("file");
  json.String(command.inputPath);
  json.Key("format");
  json.String(FormatName(report.format));
  json.Key("facetsInFile");
  json.UInt(report.facetsInFile);
  json.Key("facetsRead");
  json.UInt(report.facetsRead);
  json.Key("dropped");
  // Holds one key per rule that lost facets, and is an empty object when none did.
  json.BeginObject(JsonWriter::Layout::Inline);
  for (auto const& [rule, count] : DroppedByRule(report)) {
    json.Key(InfoOf(rule).id);
    json.UInt(count);
  }
  json.EndObject();
  json.Key("reason");
  if (report.format == OrvexDiagnosis::StlFormat::Unknown)
    json.String(report.unrecognisedReason);
  else
    json.Null();
  json.Key("findings");
  json.BeginArray();
  for (Finding const& finding : report.findings) {
    json.BeginObject(JsonWriter::Layout::Inline);
    json.Key("rule");
    json.String(InfoOf(finding.rule).id);
    // The key itself names the unit, so a reader of the JSON has to look for "line" in text files
    // and "record" in the others; null means the finding concerns the whole file.
    json.Key(report.isAsciiText ? "line" : "record");
    if (finding.where == 0)
      json.Null();
    else
      json.UInt(finding.where);
    json.Key("dropped");
    json.UInt(finding.droppedFacets);
    json.Key("detail");
    json.String(finding.detail);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

} // namespace

int RunCheck(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  // Declared outside the try block so that the bytes outlive it and are still there for the scan
  // below.
  std::unique_ptr<OrvexDiagnosis::FileBytes> file;
  try {
    file = std::make_unique<OrvexDiagnosis::FileBytes>(command.inputPath);
  } catch (std::exception const&) {
    err << "orvex-stl: " << command.inputPath << ": "
        << OrvexDiagnosis::DiagnoseNoMesh(command.inputPath).reason << '\n';
    return 1;
  }
  ScanReport report = OrvexHost::ReadGuarded(command.inputPath,
                                             [&] { return OrvexDiagnosis::ScanStl(file->View()); });

  // The scan follows the producer's rules; the producer itself has the last word.
  ProducerSession session(command.inputPath, command.settings, !command.quiet);
  // A session without a mesh counts as 0 facets, so a failed load is reported as a mismatch unless
  // the scan expected 0 as well.
  std::uint64_t const producerRead = session.Mesh() ? session.Mesh()->PolygonCount() : 0;
  if (producerRead != report.facetsRead) {
    err << "orvex-stl: " << command.inputPath << ": the producer read " << producerRead
        << " facets where this check expects " << report.facetsRead
        << "; the findings may be incomplete (please report this file)\n";
    // From here the report shows the producer's count. The dropped totals still come from the
    // findings, so after a mismatch they need not equal the difference between the two facet
    // counts.
    report.facetsRead = producerRead;
  }

  if (command.json)
    WriteJson(command, report, out);
  else
    WriteText(report, out);
  // No findings is not enough for status 0: a file of unknown format gives 1 even with an empty
  // list, except when the scan recognised it as an empty STL.
  bool const clean = report.findings.empty() &&
                     (report.format != OrvexDiagnosis::StlFormat::Unknown || report.isEmptyStl);
  return clean ? 0 : 1;
}

} // namespace OrvexTool
