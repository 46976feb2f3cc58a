#include "tools/diagnosis/ScanReport.h"

namespace OrvexDiagnosis {

RuleInfo const& InfoOf(Rule rule) {
  static const RuleInfo kRules[] = {
      {"not-detected", "not recognised", true},
      {"keyword-case", "keyword case", true},
      {"missing-keyword", "missing keyword", true},
      {"facet-line-missing", "facet line missing", true},
      {"facet-not-at-line-start", "facet not at a line start", true},
      {"short-vertex", "short vertex line", true},
      {"lost-after-short-vertex", "skipped after a short vertex line", true},
      {"extra-vertex", "fourth vertex", true},
      {"missing-vertex", "missing vertex", true},
      {"file-ends-in-facet", "file ends inside a facet", true},
      {"trailing-bytes", "binary size", true},
      {"normal-not-read", "normal not read", false},
      {"not-a-number", "not a number", false},
      {"ascii-read-as-binary", "ASCII read as binary", false},
      {"count-mismatch", "header count", false},
      {"padding-words", "padding attribute words", false},
      {"non-finite", "non-finite value", false},
      {"normal-against-winding", "normal against winding", false},
      {"degenerate", "degenerate facet", false},
  };
  return kRules[static_cast<int>(rule)];
}

} // namespace OrvexDiagnosis
