/*
 * Fills one survey row from two separate reads of the same file. SurveyFile records the path and
 * size, then runs ReadMesh for the measures and ReadCheck for the rule counts, each inside
 * Guarded, which turns an exception into the row's reason and failed flag. The row is the only
 * state the steps share, so what one step stored survives a failure in the next.
 */
#include "tools/survey/SurveyRow.h"

#include "tools/host/CheckScan.h"
#include "tools/host/LoadDiagnosis.h"
#include "tools/host/LoadedTree.h"
#include "tools/host/MeshSummary.h"
#include "tools/host/OutOfMemory.h"
#include "tools/host/RgbaText.h"
#include "tools/host/TruncatedMappingGuard.h"

#include <orvex/EventManager.h>

#include <exception>
#include <new>
#include <utility>

#include <sys/stat.h>

namespace OrvexSurvey {

namespace {

// Runs step; whatever it throws becomes the row's reason, unless an earlier
// step already gave one.
template <typename Step> void Guarded(SurveyRow& row, Step&& step) {
  // The order of the handlers matters: std::bad_alloc derives from std::exception and would
  // otherwise be caught by the general handler.
  std::optional<std::string> reason;
  try {
    step();
    return;
  } catch (std::bad_alloc const&) {
    reason = OrvexHost::OutOfMemoryReason(row.path);
  } catch (OrvexHost::FileChangedWhileRead const&) {
    reason = OrvexHost::kFileChangedWhileRead;
  } catch (std::exception const& error) {
    reason = error.what();
  } catch (...) {
    reason = "an exception of unknown type";
  }
  // Set even when an earlier reason is kept: if ReadMesh found a readable file without a mesh and
  // ReadCheck then throws, the row keeps the first reason but counts as failed.
  row.failed = true;
  if (!row.reason)
    row.reason = std::move(reason);
}

void ReadMesh(SurveyRow& row, OrvexHost::LoadSettings const& settings) {
  Orvex::EventManager events;
  OrvexHost::LoadedTree tree(row.path, settings);
  tree.BeginGuarded(&events);
  tree.Walk();
  if (auto const noMesh =
          OrvexHost::DiagnoseLoad(tree.Mesh() != nullptr, row.path, events.Events())) {
    // No return here: the style count, unit and colour mode are still taken from the tree when
    // there is no mesh.
    row.reason = noMesh->reason;
    row.failed = !noMesh->IsReadableStl();
  }
  OrvexHost::MeshSummary summary = OrvexHost::SummarizeMesh(tree, row.path, settings.color);
  row.styles = summary.styleCount;
  row.unit = summary.unit;
  row.colorMode = summary.colorMode;
  if (summary.mesh) {
    OrvexHost::MeshData const& mesh = *summary.mesh;
    row.polygons = mesh.PolygonCount();
    row.vertices = mesh.vertices.size();
    row.normals = mesh.normalCount;
    // Relies on colorUsage being ordered with the most used colour first.
    if (!summary.stats.colorUsage.empty()) {
      OrvexHost::ColorUsage const& most = summary.stats.colorUsage.front();
      row.mainColor = OrvexHost::RgbaText(mesh.palette[most.paletteIndex].color);
      row.mainColorPolygons = most.polygonCount;
    }
  }
  // Has to come after the colour lookup above, which still reads summary.stats.
  row.stats = std::move(summary.stats);
  row.stats.colorUsage = {};
}

void ReadCheck(SurveyRow& row) {
  OrvexDiagnosis::ScanReport const report = OrvexHost::ScanFile(row.path);
  if (!report.isOpened)
    return;
  CheckCounts counts;
  counts.format = report.format;
  counts.facetsInFile = report.facetsInFile;
  counts.facetsRead = report.facetsRead;
  for (std::size_t rule = 0; rule < OrvexDiagnosis::kRuleCount; ++rule)
    counts.findings[rule] = report.findings.Count(static_cast<OrvexDiagnosis::Rule>(rule));
  // Stored last, so a scan that throws leaves the check absent instead of half filled.
  row.check = counts;
}

} // namespace

SurveyRow SurveyFile(OrvexHost::ListedFile const& file, OrvexHost::LoadSettings const& settings) {
  SurveyRow row;
  row.path = file.path;
  if (file.folderError) {
    row.reason = *file.folderError;
    row.failed = true;
    return row;
  }
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file gets the size of its target.
  if (stat(row.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    row.sizeBytes = static_cast<std::uint64_t>(info.st_size);
  // The mesh and its producer are gone before the second read begins.
  Guarded(row, [&] { ReadMesh(row, settings); });
  // Runs even after ReadMesh failed, so a row without a mesh can still carry check counts.
  Guarded(row, [&] { ReadCheck(row); });
  return row;
}

} // namespace OrvexSurvey
