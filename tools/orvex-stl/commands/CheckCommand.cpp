/*
 * Scans one STL file and reports what the scan found, as text or as a JSON object. RunCheck
 * obtains a ScanReport, hands the same report to either WriteText or WriteJson, and derives the
 * exit status from it. Both writers take the facts from the report alone and share DroppedByRule
 * for the per-rule losses. The report keeps a limited number of findings per rule but counts them
 * all, so each writer compares counts with what it listed and says how many are left over.
 */
#include "tools/orvex-stl/commands/CheckCommand.h"

#include "tools/orvex-stl/text/HumanUnits.h"
#include "tools/orvex-stl/text/JsonWriter.h"
#include "tools/orvex-stl/text/TerminalText.h"

#include "tools/diagnosis/NoMeshDiagnosis.h"
#include "tools/host/CheckScan.h"

#include <map>
#include <vector>

namespace OrvexTool {

namespace {

using OrvexDiagnosis::Finding;
using OrvexDiagnosis::InfoOf;
using OrvexDiagnosis::Rule;
using OrvexDiagnosis::ScanReport;

// Text lists at most this many findings of one rule; JSON lists all that
// the scan keeps (FindingList::kKeptPerRule of each rule).
constexpr std::size_t kShownPerRule = 20;

// Facets dropped per rule, in the order of the rule list.
std::map<Rule, std::uint64_t> DroppedByRule(ScanReport const& report) {
  std::map<Rule, std::uint64_t> dropped;
  // Rules that dropped nothing get no entry, so the size of the map is the number of rules that
  // did. SummaryLine relies on this to decide whether to print a count per rule.
  for (std::size_t rule = 0; rule < OrvexDiagnosis::kRuleCount; ++rule)
    if (report.findings.Dropped(static_cast<Rule>(rule)) > 0)
      dropped[static_cast<Rule>(rule)] = report.findings.Dropped(static_cast<Rule>(rule));
  return dropped;
}

// Findings of each rule that were counted but not kept.
std::map<Rule, std::uint64_t> UnlistedByRule(ScanReport const& report) {
  // Counts the kept findings per rule first; the difference from the full count is what the list
  // leaves out.
  std::map<Rule, std::uint64_t> listed;
  for (Finding const& finding : report.findings.Kept())
    ++listed[finding.rule];
  std::map<Rule, std::uint64_t> unlisted;
  for (std::size_t rule = 0; rule < OrvexDiagnosis::kRuleCount; ++rule) {
    std::uint64_t const count = report.findings.Count(static_cast<Rule>(rule));
    // operator[] yields 0 for a rule without kept findings, and the comparison keeps the unsigned
    // subtraction from wrapping. With 130 counted and 100 kept, the entry is 30.
    if (count > listed[static_cast<Rule>(rule)])
      unlisted[static_cast<Rule>(rule)] = count - listed[static_cast<Rule>(rule)];
  }
  return unlisted;
}

// Adds the drops of all rules to one total and stops after the read count when that total is 0. A
// single rule is named without its own number, since the total already gives it; two rules that
// dropped 2 and 1 facets read "3 dropped (2 A, 1 B)", with their labels for A and B.
std::string SummaryLine(ScanReport const& report) {
  std::string line = Plural(report.facetsInFile, "facet") + " in the file, " +
                     std::to_string(report.facetsRead) + " read";
  auto const dropped = DroppedByRule(report);
  std::uint64_t total = 0;
  for (auto const& [rule, count] : dropped)
    total += count;
  if (total == 0)
    return line;
  line += ": " + std::to_string(total) + " dropped (";
  bool first = true;
  for (auto const& [rule, count] : dropped) {
    line += std::string(first ? "" : ", ") +
            (dropped.size() > 1 ? std::to_string(count) + " " : "") + InfoOf(rule).label;
    first = false;
  }
  return line + ")";
}

// Position 0 marks a finding about the file as a whole. Other positions count lines in a text file
// and records in a binary one.
std::string WhereText(ScanReport const& report, Finding const& finding) {
  if (finding.where == 0)
    return "file";
  return (report.isAsciiText ? "line " : "record ") + std::to_string(finding.where);
}

void WriteText(ScanReport const& report, std::ostream& out) {
  out << SummaryLine(report) << '\n';
  // An empty STL file is reported with its reason alone, as the prefix would wrongly call it
  // something other than STL.
  if (report.format == OrvexDiagnosis::StlFormat::Unknown)
    out << (report.isEmptyStl ? "" : "not an STL file: ") << report.unrecognisedReason << '\n';
  // Counts what was printed per rule; the loop further down subtracts it from the full count.
  std::map<Rule, std::size_t> shown;
  for (Finding const& finding : report.findings.Kept()) {
    // Skips rather than stops, because findings of other rules may still follow. Equality is
    // enough, as the count grows by one and never passes the limit.
    if (shown[finding.rule] == kShownPerRule)
      continue;
    ++shown[finding.rule];
    // The detail goes through TerminalText here, while WriteJson passes it to the JSON writer as
    // it is.
    out << WhereText(report, finding) << ": " << InfoOf(finding.rule).label << ": "
        << TerminalText(finding.detail) << '\n';
  }
  for (std::size_t rule = 0; rule < OrvexDiagnosis::kRuleCount; ++rule) {
    std::uint64_t const count = report.findings.Count(static_cast<Rule>(rule));
    // With 25 findings of a rule, all of them kept, 20 were printed above and this gives "... and
    // 5 more of" that rule.
    std::uint64_t const listed = shown[static_cast<Rule>(rule)];
    if (count <= listed)
      continue;
    // A count within the per-rule limit means that the report dropped none, so the JSON form can
    // promise all of them; above it, only the first ones.
    bool const isAllKept = count <= OrvexDiagnosis::FindingList::kKeptPerRule;
    out << "... and " << count - listed << " more of " << InfoOf(static_cast<Rule>(rule)).label
        << (isAllKept ? std::string(" (--json lists all)")
                      : " (--json lists the first " +
                            std::to_string(OrvexDiagnosis::FindingList::kKeptPerRule) + ")")
        << '\n';
  }
  // An unrecognised format has already printed its reason, so it must not also say that nothing
  // was found.
  if (report.findings.IsEmpty() && report.format != OrvexDiagnosis::StlFormat::Unknown)
    out << "nothing found\n";
}

// In a batch each object takes one line, so that the output can be read line by line. The keys up
// to "findings" are written for every file, with null for a reason that does not apply; "unlisted"
// appears only when needed.
void WriteJson(ToolCommand const& command, ScanReport const& report, std::ostream& out) {
  JsonWriter json(out,
                  command.batch ? JsonWriter::Document::OneLine : JsonWriter::Document::Indented);
  json.BeginObject();
  json.Key("file");
  json.String(command.inputPath);
  json.Key("format");
  json.String(OrvexDiagnosis::StlFormatName(report.format));
  json.Key("facetsInFile");
  json.UInt(report.facetsInFile);
  json.Key("facetsRead");
  json.UInt(report.facetsRead);
  json.Key("dropped");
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
  for (Finding const& finding : report.findings.Kept()) {
    json.BeginObject(JsonWriter::Layout::Inline);
    json.Key("rule");
    json.String(InfoOf(finding.rule).id);
    // The key itself tells how to read the number: "line" for text files, "record" for binary
    // ones. Null stands for the whole file, where the text form says "file".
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
  // Only when the file holds more findings of a rule than are listed.
  auto const unlisted = UnlistedByRule(report);
  if (!unlisted.empty()) {
    json.Key("unlisted");
    json.BeginObject(JsonWriter::Layout::Inline);
    for (auto const& [rule, count] : unlisted) {
      json.Key(InfoOf(rule).id);
      json.UInt(count);
    }
    json.EndObject();
  }
  json.EndObject();
}

} // namespace

int RunCheck(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  ScanReport const report = OrvexHost::ScanFile(command.inputPath);
  // Nothing goes to `out` for a file that cannot be opened; the scan has no reason text to show,
  // so DiagnoseNoMesh is asked for it.
  if (!report.isOpened) {
    WriteErrorLine(err, command.inputPath + ": " +
                            OrvexDiagnosis::DiagnoseNoMesh(command.inputPath).reason);
    return 1;
  }

  if (command.json)
    WriteJson(command, report, out);
  else
    WriteText(report, out);
  // An unknown format counts as a failure even without findings, unless the file is an empty STL,
  // which is readable and merely has no facets.
  bool const clean = report.findings.IsEmpty() &&
                     (report.format != OrvexDiagnosis::StlFormat::Unknown || report.isEmptyStl);
  return clean ? 0 : 1;
}

} // namespace OrvexTool
