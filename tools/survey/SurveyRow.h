#pragma once

#include "tools/diagnosis/ScanReport.h"
#include "tools/host/LoadSettings.h"
#include "tools/host/MeshStatistics.h"
#include "tools/host/StlFileWalk.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace OrvexSurvey {

// What check counts of one file.
struct CheckCounts {
  OrvexDiagnosis::StlFormat format = OrvexDiagnosis::StlFormat::Unknown;
  std::uint64_t facetsInFile = 0;
  std::uint64_t facetsRead = 0;
  // Findings of each rule, in the order of OrvexDiagnosis::Rule.
  std::array<std::uint64_t, OrvexDiagnosis::kRuleCount> findings{};
};

// One file of a survey: what `info --json` and `check --json` report of
// it, in one flat record (the columns are in SurveyColumns.h).
struct SurveyRow {
  std::string path;
  // Of a regular file; absent for anything else.
  std::optional<std::uint64_t> sizeBytes;
  // Why the file gives no mesh (info's reason), or why it could not be
  // surveyed at all; absent when it gave a mesh.
  std::optional<std::string> reason;
  // The file cannot be read as STL: a reason other than "no facet".
  bool failed = false;

  // info's measures; counts 0 and no colour without a mesh.
  std::uint64_t polygons = 0;
  std::uint64_t vertices = 0;
  std::uint64_t normals = 0;
  std::optional<std::int32_t> unit;
  std::uint64_t styles = 0;
  std::string colorMode = "none";
  // The most used colour ("255,0,0,255") and its polygons; absent without colour.
  std::optional<std::string> mainColor;
  std::uint64_t mainColorPolygons = 0;
  // colorUsage is left empty: mainColor holds what is kept of it.
  OrvexHost::MeshStatistics stats;

  // Absent when the reader could not open the file.
  std::optional<CheckCounts> check;
};

// Reads one file as info and check do, each with a producer or a reader of
// its own, one after the other, and gives its row. Never throws for what
// the file holds or the system does (out of memory included): the reason
// is in the row. A walk's folder that could not be read gives a row with
// that reason and nothing read.
SurveyRow SurveyFile(OrvexHost::ListedFile const& file, OrvexHost::LoadSettings const& settings);

} // namespace OrvexSurvey
