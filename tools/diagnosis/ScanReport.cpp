/*
 * Supplies the printed names of formats and rules, and keeps findings in bounded memory while
 * their totals stay exact. Adding and merging share one cap per rule, so the kept list may be
 * shorter than the counts say. Totals of findings and dropped facets must therefore come from the
 * counters, not from the kept list.
 */
#include "tools/diagnosis/ScanReport.h"

#include <algorithm>
#include <utility>

namespace OrvexDiagnosis {

const char* StlFormatName(StlFormat format) {
  switch (format) {
  case StlFormat::Ascii:
    return "ascii";
  case StlFormat::Binary:
    return "binary";
  case StlFormat::Unknown:
    break;
  }
  return "unknown";
}

RuleInfo const& InfoOf(Rule rule) {
  // Rows are picked by the enum's numeric value, so they must stand in the order of Rule. A new
  // rule needs its row at the same position, or the rules after it take their neighbours' labels.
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
      {"longer-than-window", "facet longer than a read window", true},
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

void FindingList::Add(Finding finding) {
  std::size_t const rule = Index(finding.rule);
  ++counts_[rule];
  ++total_;
  dropped_[rule] += finding.droppedFacets;
  // The counters above have already moved: the 10001st finding of a rule raises its count to 10001
  // and is then discarded.
  if (keptCounts_[rule] < kKeptPerRule) {
    ++keptCounts_[rule];
    kept_.push_back(std::move(finding));
  }
}

void FindingList::Merge(FindingList& other) {
  if (other.total_ == 0)
    return;
  for (Finding& finding : other.kept_) {
    std::size_t const rule = Index(finding.rule);
    // With 9999 kept here and 3 in other, one finding moves over and two are lost, yet the count
    // below still grows by 3.
    if (keptCounts_[rule] < kKeptPerRule) {
      ++keptCounts_[rule];
      kept_.push_back(std::move(finding));
    }
  }
  for (std::size_t rule = 0; rule < kRuleCount; ++rule) {
    counts_[rule] += other.counts_[rule];
    dropped_[rule] += other.dropped_[rule];
  }
  total_ += other.total_;
  other.Clear();
}

void FindingList::Clear() { *this = FindingList(); }

std::uint64_t FindingList::TotalDropped() const {
  std::uint64_t total = 0;
  for (std::uint64_t dropped : dropped_)
    total += dropped;
  return total;
}

void FindingList::SortByWhere() {
  // File-level findings have where 0 and so come first; findings on one line keep the order they
  // were added in.
  std::stable_sort(kept_.begin(), kept_.end(),
                   [](Finding const& a, Finding const& b) { return a.where < b.where; });
}

void FindingList::PutFirst(Finding finding) {
  std::size_t const keptBefore = kept_.size();
  Add(std::move(finding));
  // When the rule is at its cap, Add keeps nothing, and rotating would bring an unrelated last
  // finding to the front.
  if (kept_.size() != keptBefore)
    std::rotate(kept_.begin(), kept_.end() - 1, kept_.end());
}

} // namespace OrvexDiagnosis
