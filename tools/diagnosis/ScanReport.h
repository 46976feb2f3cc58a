#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvexDiagnosis {

// How the producer's detection classifies a file.
enum class StlFormat { Unknown, Ascii, Binary };

// "ascii", "binary", "unknown".
const char* StlFormatName(StlFormat format);

// Everything the scan reports. Rules that drop facets make the producer
// read fewer facets than a lenient reader would take; the others change
// values or warn about what the file holds.
enum class Rule {
  NotDetected,          // the file is not recognised at all: its facets are lost
  KeywordCase,          // a keyword in another case
  MissingKeyword,       // a facet line other than the expected one
  FacetLineMissing,     // a facet's second line with no facet line before it
  FacetNotAtLineStart,  // the facet keyword after another token on its line
  ShortVertex,          // a vertex line with fewer than three numbers
  LostAfterShortVertex, // the facet line that a short vertex line takes down
  ExtraVertex,          // a fourth vertex line
  MissingVertex,        // fewer than three vertex lines
  FileEndsInFacet,      // the file ends before the facet is complete
  LongerThanWindow,     // a facet no read window holds whole: the read passes over it
  TrailingBytes,        // a size that is not the binary header plus whole records
  NormalNotRead,        // a normal with fewer than three values: the rest kept
  NotANumber,           // a number token that is not (wholly) a number
  AsciiReadAsBinary,    // ASCII text whose size makes it read as binary
  CountMismatch,        // the binary header's count differs from the records
  PaddingWords,         // attribute words that look like padding, not colour
  NonFinite,            // a NaN or infinite coordinate or normal
  NormalAgainstWinding, // the stored normal points against the corners' winding
  Degenerate,           // corners that coincide or lie on one line
};

constexpr std::size_t kRuleCount = static_cast<std::size_t>(Rule::Degenerate) + 1;

struct RuleInfo {
  const char* id;    // for machines: "keyword-case"
  const char* label; // for people: "keyword case"
  bool dropsFacets;
};

RuleInfo const& InfoOf(Rule rule);

// One thing found. `where` is the 1-based line (ASCII) or record (binary)
// it concerns, 0 for the file as a whole.
struct Finding {
  Rule rule;
  std::uint64_t where = 0;
  std::string detail; // one line
  // Facets this finding drops (0 for rules that drop none, and for a facet
  // line that a lenient reader would not take as a facet either).
  std::uint64_t droppedFacets = 0;
};

// Findings as they are kept: every one counted, and at most kKeptPerRule of
// each rule held, so that memory stays bounded whatever the file holds.
class FindingList {
public:
  static constexpr std::size_t kKeptPerRule = 10000;

  void Add(Finding finding);
  // Adds everything other holds (its counts whole, its findings up to the
  // limits) and empties it.
  void Merge(FindingList& other);
  void Clear();

  bool IsEmpty() const { return total_ == 0; }
  std::uint64_t Count(Rule rule) const { return counts_[Index(rule)]; }
  std::uint64_t Dropped(Rule rule) const { return dropped_[Index(rule)]; }
  std::uint64_t TotalDropped() const;
  std::vector<Finding> const& Kept() const { return kept_; }
  // The kept findings in the order of their line or record (stable).
  void SortByWhere();
  void PutFirst(Finding finding);

private:
  static std::size_t Index(Rule rule) { return static_cast<std::size_t>(rule); }

  std::vector<Finding> kept_;
  std::array<std::uint64_t, kRuleCount> counts_{};
  std::array<std::uint64_t, kRuleCount> dropped_{};
  std::array<std::size_t, kRuleCount> keptCounts_{};
  std::uint64_t total_ = 0;
};

struct ScanReport {
  StlFormat format = StlFormat::Unknown;
  bool isAsciiText = false; // findings are by line, else by record
  // What a lenient reader would take, and what the producer's rules read.
  std::uint64_t facetsInFile = 0;
  std::uint64_t facetsRead = 0;
  FindingList findings;
  // Why the producer does not recognise the file (format Unknown): one line.
  std::string unrecognisedReason;
  // The file is an STL file that holds no facet (an empty solid, or a binary
  // header with count 0 and no record).
  bool isEmptyStl = false;
  // False when the reader could not open or map the file: nothing else is set.
  bool isOpened = false;
};

} // namespace OrvexDiagnosis
