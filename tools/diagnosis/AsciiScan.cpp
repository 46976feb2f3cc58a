/*
 * Counts the facets that the producer's reader would take from an ASCII STL text and, given a
 * report, records which ones it loses or misreads and why. Run moves one cursor, p_, forward
 * through the text, while the helpers look ahead from it or advance it. Findings go through Add,
 * or through Drop when a facet is lost, which also marks the leftover lines of that facet as
 * explained. How far each step moves the cursor decides the count as well as the messages. Without
 * a report the same walk yields the count alone.
 */
#include "tools/diagnosis/AsciiScan.h"

#include "tools/diagnosis/FacetGeometryChecks.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace OrvexDiagnosis {

namespace {

bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only the first argument is folded, so the second must already be lower case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i])
      return false;
  }
  return true;
}

// A token as the message shows it: at most 40 bytes, "end of line" for none.
std::string Shown(std::string_view token) {
  if (token.empty())
    return "the end of the line";
  std::string text(token.substr(0, 40));
  // Works byte by byte, so a character of several UTF-8 bytes shows as several question marks.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      c = '?';
  return "'" + text + (token.size() > 40 ? "...'" : "'");
}

// A number token read by the producer's grammar: sign, digits, fraction,
// exponent; what follows is ignored. `consumed` is how much of the token the
// grammar used; no digit at all reads as 0.
struct ReadToken {
  float value = 0.0f;
  std::size_t consumed = 0;
  bool hasDigits = false;
};

// For "-2.50e1x" the value is -25 and consumed is 7, which leaves the x for the caller to report.
ReadToken ReadNumberToken(std::string_view token) {
  ReadToken read;
  std::size_t i = 0;
  auto isDigit = [&](std::size_t k) {
    return k < token.size() && token[k] >= '0' && token[k] <= '9';
  };
  if (i < token.size() && (token[i] == '+' || token[i] == '-'))
    ++i;
  std::size_t fractionDigits = 0;
  while (isDigit(i)) {
    ++i;
    read.hasDigits = true;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (isDigit(i)) {
      ++i;
      ++fractionDigits;
      read.hasDigits = true;
    }
  }
  // A lone sign or point ends here with value 0 and consumed 0.
  if (!read.hasDigits)
    return read;
  long long exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < token.size() && (token[j] == '+' || token[j] == '-'))
      negative = token[j++] == '-';
    // An exponent counts only with a digit: "1e+" keeps i at 1, so the token reads as 1 with "e+"
    // left over.
    if (isDigit(j)) {
      while (isDigit(j)) {
        // The cap keeps a long run of exponent digits from overflowing.
        exponent = std::min<long long>(exponent * 10 + (token[j] - '0'), 1000000000);
        ++j;
      }
      i = j;
    }
    exponent = negative ? -exponent : exponent;
  }
  read.consumed = i;
  // The power of ten once the fraction digits are taken as whole ones: 1.25e3 is 125 times ten to
  // the 1, from 3 - 2.
  long long const decimalExponent = exponent - static_cast<long long>(fractionDigits);
  // Both ends give FLT_MAX: 1e-2000 becomes the largest float too, not 0.
  if (decimalExponent < -1021 || decimalExponent > 1024) {
    read.value = FLT_MAX; // the producer's rule for exponents out of range
  } else {
    // The copy ends the string for strtod and holds only what the grammar accepted, so of "0x10"
    // strtod sees just "0" and no hexadecimal form gets through.
    std::string const text(token.substr(0, i));
    read.value = static_cast<float>(std::strtod(text.c_str(), nullptr));
  }
  return read;
}

// Offsets of line starts, for turning a byte offset into a 1-based line.
class LineIndex {
public:
  explicit LineIndex(std::string_view text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A "\r\n" pair counts once, at its '\n'; a lone '\r' ends a line too. SkipLine uses the
      // same rule, and the two must agree for line numbers to be right.
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
        starts_.push_back(i + 1);
    }
  }
  std::uint64_t LineOf(std::size_t offset) const {
    return static_cast<std::uint64_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                      starts_.begin());
  }

private:
  std::vector<std::size_t> starts_;
};

// Holds the scan state for one pass over a text. It keeps a view, so the text must outlive it, and
// Run uses up the cursor, so each scan needs a new object.
class AsciiScanner {
public:
  AsciiScanner(std::string_view text, std::size_t start, ScanReport* report)
      : text_(text), p_(start), report_(report) {
    // The index covers the whole text, not just the part from start, so findings carry line
    // numbers counted from the top.
    if (report_ != nullptr)
      lines_.emplace_back(text);
  }

  std::uint64_t Run();

private:
  // Needs p_ to be no greater than the size, or the unsigned difference would wrap. Run tests this
  // before its first use.
  std::size_t Available() const { return text_.size() - p_; }
  void SkipBlanks() {
    while (p_ < text_.size() && (text_[p_] == ' ' || text_[p_] == '\t'))
      ++p_;
  }
  // Zero when the cursor stands on a delimiter or none follows in the text.
  std::size_t TokenLength() const {
    for (std::size_t i = p_; i < text_.size(); ++i)
      if (IsDelimiter(text_[i]))
        return i - p_;
    return 0;
  }
  // The bytes up to the next delimiter or the end, for messages.
  std::string_view LooseToken(std::size_t at) const {
    std::size_t end = at;
    while (end < text_.size() && !IsDelimiter(text_[end]))
      ++end;
    return text_.substr(at, end - at);
  }
  void SkipLine() {
    while (p_ < text_.size()) {
      char c = text_[p_++];
      if (c == '\n')
        return;
      if (c == '\r') {
        if (p_ < text_.size() && text_[p_] == '\n')
          ++p_;
        return;
      }
    }
  }
  // Case matters, and a delimiter must follow: "facets" does not match, nor does a keyword that is
  // the last thing in the text. The size test comes first so that the index stays inside the text.
  bool AtKeyword(const char* keyword) const {
    std::size_t const length = std::strlen(keyword);
    return Available() > length && IsDelimiter(text_[p_ + length]) &&
           text_.compare(p_, length, keyword) == 0;
  }
  std::uint64_t Line(std::size_t offset) const {
    return lines_.empty() ? 0 : lines_[0].LineOf(offset);
  }

  void Add(Rule rule, std::size_t offset, std::string detail, std::uint64_t dropped = 0) {
    if (report_ != nullptr)
      report_->findings.push_back({rule, Line(offset), std::move(detail), dropped});
  }
  // Records one lost facet. The flag then keeps an "outer loop" line left over from it from being
  // taken for a body without a facet line.
  void Drop(Rule rule, std::size_t offset, std::string detail) {
    Add(rule, offset, std::move(detail), 1);
    inDroppedFacet_ = true;
  }
  std::string OfFacet() const {
    return " (facet of line " + std::to_string(Line(facetStart_)) + ")";
  }
  void EndsInFacet() {
    Drop(Rule::FileEndsInFacet, facetStart_, "the file ends before this facet is complete");
  }
  void DropExpecting(const char* keyword, const char* line);
  void LookAtSkippedLine();
  void WatchRestOfLine(std::size_t at);
  void SkipWatchedLine() {
    WatchRestOfLine(p_);
    SkipLine();
  }
  bool ReadNumber(float& value);

  std::string_view text_;
  std::size_t p_;
  ScanReport* report_;
  std::vector<LineIndex> lines_; // one entry when findings are wanted
  std::size_t facetStart_ = 0;
  bool inDroppedFacet_ = false;
  std::optional<std::size_t> orphanAt_; // an "outer loop" line met outside a facet
  bool orphanLineTaken_ = false;        // ... whose facet line a dropped facet took
  bool facetLineTaken_ = false;         // a drop just skipped a "facet" line
  // The normal is in elements 0 to 2 and corner j in 3j to 3j + 2, for j from 1 to 3. It is not
  // cleared between facets, dropped ones included: values that are not read keep what the facet
  // before left there, and the messages about kept values depend on that.
  std::array<float, 12> scratch_{};
};

// The facet's line does not begin with `keyword`: name what stands there.
void AsciiScanner::DropExpecting(const char* keyword, const char* line) {
  // AtKeyword has already failed here. If the word still equals the keyword, what is missing is
  // the delimiter after it, so the text ends there.
  std::string_view const found = LooseToken(p_);
  if (EqualsIgnoringCase(found, keyword) && found != keyword)
    Drop(Rule::KeywordCase, p_, Shown(found) + " instead of '" + keyword + "'" + OfFacet());
  else if (found == keyword)
    Drop(Rule::FileEndsInFacet, p_,
         std::string("the last '") + keyword + "' has no line end or blank after it" + OfFacet());
  else
    Drop(Rule::MissingKeyword, p_,
         std::string("expected '") + line + "', found " + Shown(found) + OfFacet());
  if (found == "facet") {
    // The next facet's line goes down with this one: its body shows up alone.
    inDroppedFacet_ = false;
    facetLineTaken_ = true;
  }
}

// A line the parser passes over while it seeks a facet: say when it holds
// a facet the rules do not take.
void AsciiScanner::LookAtSkippedLine() {
  // Looks ahead only; Run skips the line afterwards. An exact "facet" got here because nothing
  // follows it.
  std::string_view const first = LooseToken(p_);
  if (first == "facet") {
    Drop(Rule::FileEndsInFacet, p_, "the file ends right after 'facet'");
  } else if (EqualsIgnoringCase(first, "facet")) {
    Drop(Rule::KeywordCase, p_, Shown(first) + " instead of 'facet'");
  } else if (EqualsIgnoringCase(first, "outer")) {
    // A facet body without its facet line, once its end shows.
    if (!inDroppedFacet_ && !orphanAt_) {
      // Only remembered for now. An "endloop" or "endfacet" line turns it into a finding, while a
      // proper facet line or a solid boundary discards it.
      orphanAt_ = p_;
      orphanLineTaken_ = facetLineTaken_;
    }
    facetLineTaken_ = false;
  } else if (EqualsIgnoringCase(first, "endloop") || EqualsIgnoringCase(first, "endfacet")) {
    if (orphanAt_)
      Drop(Rule::FacetLineMissing, *orphanAt_,
           orphanLineTaken_ ? "its 'facet' line was skipped with the facet before it"
                            : "'outer loop' with no 'facet' line before it");
    // Cleared after the report, so the "endfacet" line of the same body does not report it twice;
    // that line then ends the dropped state which Drop set.
    orphanAt_.reset();
    if (EqualsIgnoringCase(first, "endfacet"))
      inDroppedFacet_ = false;
  } else if (EqualsIgnoringCase(first, "endsolid") || EqualsIgnoringCase(first, "solid")) {
    inDroppedFacet_ = false;
    orphanAt_.reset();
  }
  // A line starting with a wrongly cased "facet" has its finding already.
  if (!EqualsIgnoringCase(first, "facet"))
    WatchRestOfLine(p_ + first.size());
}

// The producer passes over the rest of this line: a "facet" there begins a
// facet it never sees.
void AsciiScanner::WatchRestOfLine(std::size_t at) {
  while (at < text_.size() && text_[at] != '\n' && text_[at] != '\r') {
    if (text_[at] == ' ' || text_[at] == '\t') {
      ++at;
      continue;
    }
    std::string_view const token = LooseToken(at);
    if (EqualsIgnoringCase(token, "facet")) {
      // One finding for a line is enough, so the search stops at the first match.
      Drop(Rule::FacetNotAtLineStart, at, "'facet' after other text on its line");
      return;
    }
    // The token is not empty here, since blanks and line ends were ruled out above, so the loop
    // advances.
    at += token.size();
  }
}

// Returns false only when no token with a delimiter after it is left on the line, and then leaves
// value untouched. A token that is no number still counts as one: "abc" stores 0 and returns true.
bool AsciiScanner::ReadNumber(float& value) {
  SkipBlanks();
  std::size_t const length = TokenLength();
  if (length == 0)
    return false;
  std::string_view const token = text_.substr(p_, length);
  ReadToken const read = ReadNumberToken(token);
  value = read.value;
  if (!read.hasDigits) {
    Add(Rule::NotANumber, p_, Shown(token) + " is not a number: read as 0");
  } else if (read.consumed < length) {
    char shown[32];
    // Nine significant digits are enough to tell any two floats apart.
    std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(read.value));
    Add(Rule::NotANumber, p_, Shown(token) + " is not wholly a number: read as " + shown);
  }
  p_ += length;
  return true;
}

// Each turn seeks a facet line, then expects the fixed order of lines after it. A fault in that
// order drops the facet, and the scan goes on from the line after the cursor; too few bytes for
// the next keyword end the scan. The limits 5, 6, 4, 7 and 8 are the keyword lengths.
std::uint64_t AsciiScanner::Run() {
  std::uint64_t read = 0;
  for (;;) {
    if (p_ >= text_.size())
      break;
    SkipBlanks();
    // No facet is open at this point, so a short tail ends the scan without a finding.
    if (Available() < 5)
      break;
    if (!AtKeyword("facet")) {
      LookAtSkippedLine();
      SkipLine();
      continue;
    }
    facetStart_ = p_;
    orphanAt_.reset(); // a facet line after a stray "outer loop": its own rules tell
    p_ += 5;

    SkipBlanks();
    if (Available() < 6) {
      EndsInFacet();
      break;
    }
    if (AtKeyword("normal")) {
      p_ += 6;
      int values = 0;
      // Stops at the first missing value, so values is also the number read.
      while (values < 3 && ReadNumber(scratch_[static_cast<std::size_t>(values)]))
        ++values;
      if (values < 3)
        Add(Rule::NormalNotRead, facetStart_,
            "'facet normal' with " + std::to_string(values) + " of 3 values: the rest keep the " +
                "previous facet's (0 for the first)");
    } else {
      std::string_view const found = LooseToken(p_);
      Add(Rule::NormalNotRead, facetStart_,
          (found.empty() ? std::string("'facet' without 'normal'")
                         : Shown(found) + " instead of 'normal'") +
              ": the normal is the previous facet's (0 for the first)");
      p_ += TokenLength();
    }
    // Text after the values is passed over, but a "facet" in it would be lost, hence the watched
    // skip.
    SkipWatchedLine();

    SkipBlanks();
    if (Available() < 5) {
      EndsInFacet();
      break;
    }
    if (!AtKeyword("outer")) {
      DropExpecting("outer", "outer loop");
      SkipLine();
      continue;
    }
    p_ += 5;
    SkipBlanks();
    if (Available() < 4) {
      EndsInFacet();
      break;
    }
    if (!AtKeyword("loop")) {
      DropExpecting("loop", "outer loop");
      SkipLine();
      continue;
    }
    p_ += 4;
    SkipWatchedLine();

    bool outOfBytes = false;
    bool vertexShort = false;
    int vertexLines = 0;
    std::size_t strayAt = 0;
    std::string_view stray; // the first token met where a vertex line was expected
    bool haveStray = false;
    // Three tries, not three vertex lines: a stray token uses one up. With two vertex lines, the
    // third try takes "endloop", the check below then fails, and the finding reads "2 vertex
    // lines, then 'endloop'".
    for (int j = 1; j <= 3; ++j) {
      SkipBlanks();
      if (Available() < 6) {
        outOfBytes = true;
        break;
      }
      if (!AtKeyword("vertex")) {
        if (!haveStray) {
          haveStray = true;
          stray = LooseToken(p_);
          strayAt = p_;
        }
        // Skips the token, not its line, and moves nowhere at a line end, so an empty line uses up
        // the tries that remain.
        p_ += TokenLength();
        continue;
      }
      std::size_t const vertexAt = p_;
      p_ += 6;
      // The place follows the try, not the count of vertex lines. In "x vertex 0 0 0" the x takes
      // try 1 and the vertex fills corner 2, so corner 1 keeps its old value.
      float* corner = scratch_.data() + 3 * j;
      if (!ReadNumber(corner[0]) || !ReadNumber(corner[1]) || !ReadNumber(corner[2])) {
        SkipLine();
        // The line after the short one is skipped as well, whatever it holds, so a facet line
        // there is lost too. Its position must be noted before the second skip.
        SkipBlanks();
        bool const losesFacet = AtKeyword("facet");
        std::size_t const nextAt = p_;
        SkipLine();
        Drop(Rule::ShortVertex, vertexAt, "a vertex line with fewer than 3 numbers" + OfFacet());
        // The dropped state stays set, so the body of this second facet is not reported again as
        // one without a facet line.
        if (losesFacet)
          Drop(Rule::LostAfterShortVertex, nextAt,
               "this facet line is skipped with the short vertex line before it");
        vertexShort = true;
        break;
      }
      ++vertexLines;
      SkipWatchedLine();
    }
    if (outOfBytes) {
      EndsInFacet();
      break;
    }
    if (vertexShort)
      continue;

    SkipBlanks();
    if (Available() < 7) {
      EndsInFacet();
      break;
    }
    if (!AtKeyword("endloop")) {
      // The first stray word names the cause best, so it is tried first. After "VERTEX 0 0 0" the
      // other two tries land on numbers, which would explain nothing.
      std::string_view const found = LooseToken(p_);
      if (haveStray && EqualsIgnoringCase(stray, "vertex"))
        Drop(Rule::KeywordCase, strayAt, Shown(stray) + " instead of 'vertex'" + OfFacet());
      else if (haveStray)
        Drop(Rule::MissingVertex, strayAt,
             std::to_string(vertexLines) + " vertex lines, then " + Shown(stray) + OfFacet());
      else if (found == "vertex")
        Drop(Rule::ExtraVertex, p_, "a fourth vertex line" + OfFacet());
      else
        DropExpecting("endloop", "endloop");
      SkipLine();
      continue;
    }
    if (haveStray) // the facet is read, but a corner keeps the previous facet's value
      Add(Rule::MissingVertex, strayAt,
          std::to_string(vertexLines) + " vertex lines: the missing corners keep the previous " +
              "facet's" + OfFacet());
    p_ += 7;
    SkipWatchedLine();

    SkipBlanks();
    if (Available() < 8) {
      std::string_view const found = LooseToken(p_);
      if (found == "endfacet")
        Drop(Rule::FileEndsInFacet, p_,
             "the last 'endfacet' has no line end or blank after it" + OfFacet());
      else
        EndsInFacet();
      break;
    }
    if (!AtKeyword("endfacet")) {
      DropExpecting("endfacet", "endfacet");
      SkipLine();
      continue;
    }
    p_ += 8;
    // A facet counts once its "endfacet" is matched, even when numbers in it were misread or kept
    // from before; the geometry check sees the values as they were stored.
    ++read;
    inDroppedFacet_ = false;
    if (report_ != nullptr)
      CheckFacetGeometry(scratch_, Line(facetStart_), *report_);
    SkipWatchedLine();
  }
  return read;
}

} // namespace

std::uint64_t ScanAsciiFacets(std::string_view text, std::size_t start, ScanReport* report) {
  // Findings already in the report stay where they are; only those of this scan are sorted. The
  // sort is stable, so findings with equal positions keep the order in which they were made.
  std::size_t const firstNew = report != nullptr ? report->findings.size() : 0;
  std::uint64_t const read = AsciiScanner(text, start, report).Run();
  if (report != nullptr) // a facet body without its facet line is reported once its end shows
    std::stable_sort(report->findings.begin() + static_cast<std::ptrdiff_t>(firstNew),
                     report->findings.end(),
                     [](Finding const& a, Finding const& b) { return a.where < b.where; });
  return read;
}

// The length includes the line end: "solid a\r\n" gives 9. A text without a line end gives its
// whole size.
std::size_t FirstLineLength(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n')
      return i + 1;
    if (text[i] == '\r')
      return i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return text.size();
}

} // namespace OrvexDiagnosis
