#pragma once

#include "tools/diagnosis/ScanReport.h"

#include <string>

namespace OrvexHost {

// The reader's own read of the file with what it observes recorded
// (OrvexDiagnosis::ScanStl, every finding), the path handed over as it is
// handed to the producer. Throws FileChangedWhileRead when the file is cut
// short under the read, rather than reading zeros.
OrvexDiagnosis::ScanReport ScanFile(std::string const& utf8Path);

} // namespace OrvexHost
