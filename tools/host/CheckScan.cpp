/*
 * Scans a file named by a UTF-8 path: the path is converted to UTF-16 for the scan, which runs
 * inside ReadGuarded.
 */
#include "tools/host/CheckScan.h"

#include "tools/diagnosis/StlScan.h"
#include "tools/host/TruncatedMappingGuard.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

namespace OrvexHost {

OrvexDiagnosis::ScanReport ScanFile(std::string const& utf8Path) {
  Orvex::UTF16String const widePath{Orvex::UTF8String(utf8Path.c_str())};
  return ReadGuarded(utf8Path, [&] { return OrvexDiagnosis::ScanStl(widePath); });
}

} // namespace OrvexHost
