#include "tools/diagnosis/ReadRecorder.h"

#include "tools/diagnosis/FacetGeometryChecks.h"

#include "reader/AsciiKeywordMatch.h"
#include "reader/NumberParser.h"
#include "reader/StlFormatFacts.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace OrvexDiagnosis {

using Orvex::Stl::AsciiKeyword;
using Orvex::Stl::ByteCursor;
using Orvex::Stl::TextOf;

namespace {

std::string_view Text(AsciiKeyword keyword) {
  return {TextOf(keyword).text, static_cast<std::size_t>(TextOf(keyword).length)};
}

// How much of a line the lenient reading looks at: a keyword after this
// much other text on its line is not looked for, so that a line of hundreds
// of megabytes is not held in memory for it.
constexpr std::uint64_t kLookedAtBytes = std::uint64_t(64) << 10;

// The bytes from the cursor up to the next delimiter or the end (at most
// kLookedAtBytes), for messages and for the lenient reading of lines the
// parser passes over.
std::string_view LooseToken(ByteCursor const& at) {
  std::uint64_t length = 0;
  while (length < at.available && length < kLookedAtBytes &&
         !Orvex::Stl::IsTokenDelimiter(at.data[length]))
    ++length;
  return {reinterpret_cast<const char*>(at.data), static_cast<std::size_t>(length)};
}

// A keyword in any case: what a lenient reader would take for it.
bool IsLike(std::string_view token, AsciiKeyword keyword) {
  std::string_view const text = Text(keyword);
  if (token.size() != text.size())
    return false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    char const c = token[i] >= 'A' && token[i] <= 'Z' ? static_cast<char>(token[i] + 32) : token[i];
    if (c != text[i])
      return false;
  }
  return true;
}

bool Is(std::string_view token, AsciiKeyword keyword) { return token == Text(keyword); }

std::string Quoted(AsciiKeyword keyword) { return "'" + std::string(Text(keyword)) + "'"; }

// The second line of a facet, as messages name it.
std::string OuterLoop() {
  return "'" + std::string(Text(AsciiKeyword::Outer)) + " " +
         std::string(Text(AsciiKeyword::Loop)) + "'";
}

// A token as the message shows it: at most 40 bytes, "end of line" for none.
std::string Shown(std::string_view token) {
  if (token.empty())
    return "the end of the line";
  std::string text(token.substr(0, 40));
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      c = '?';
  return "'" + text + (token.size() > 40 ? "...'" : "'");
}

// The name after the solid keyword at the cursor: the rest of its line
// (as far as the lenient reading looks), without the blanks around it.
void AppendSolidName(ByteCursor const& keyword, std::vector<std::string>& names) {
  ByteCursor rest = keyword;
  rest.Advance(Text(AsciiKeyword::Solid).size());
  rest.SkipBlanks();
  if (rest.data == nullptr) {
    names.emplace_back();
    return;
  }
  std::uint64_t length = 0;
  while (length < rest.available && length < kLookedAtBytes && rest.data[length] != '\n' &&
         rest.data[length] != '\r')
    ++length;
  while (length > 0 && (rest.data[length - 1] == ' ' || rest.data[length - 1] == '\t'))
    --length;
  names.emplace_back(reinterpret_cast<const char*>(rest.data), static_cast<std::size_t>(length));
}

bool IsTextByte(std::uint8_t c) {
  return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n';
}

std::array<float, 12> FacetOf(const float* floats) {
  std::array<float, 12> facet;
  std::memcpy(facet.data(), floats, sizeof facet);
  return facet;
}

} // namespace

void ReadRecorder::Add(Rule rule, std::uint64_t line, std::string detail) {
  Out().Add({rule, line, std::move(detail), 0});
}

void ReadRecorder::Drop(Rule rule, std::uint64_t line, std::string detail, bool sawVertex) {
  EndPending();
  AsciiState& s = State();
  s.pending = Finding{rule, line, std::move(detail), 0};
  s.hasPending = true;
  s.pendingSawVertex = sawVertex;
  s.inDroppedFacet = true;
  s.inOpenFacet = false;
}

// A dropped facet counts as one a lenient reader takes when a vertex line
// belongs to it; a facet line alone does not.
void ReadRecorder::EndPending() {
  if (!state_.hasPending)
    return;
  AsciiState& s = State();
  s.hasPending = false;
  s.pending.droppedFacets = s.pendingSawVertex ? 1 : 0;
  Out().Add(std::move(s.pending));
}

void ReadRecorder::CommitPoint(std::uint64_t windowOffset) {
  lastCommitOffset_ = windowOffset;
  findings_.Merge(tail_);
  solidNames_.insert(solidNames_.end(), solidNamesTail_.begin(), solidNamesTail_.end());
  solidNamesTail_.clear();
  committedLine_ = line_;
  if (isStateChanged_) {
    committedState_ = state_;
    isStateChanged_ = false;
  }
}

std::string ReadRecorder::OfFacet() const {
  return " (facet of line " + std::to_string(state_.facetLine) + ")";
}

void ReadRecorder::Finish() {
  EndPending();
  CommitPoint(lastCommitOffset_);
  findings_.SortByWhere();
}

void ReadRecorder::FileOpened(std::uint64_t fileSize) {
  isOpened_ = true;
  fileSize_ = fileSize;
}

void ReadRecorder::WindowBegins(std::uint64_t fileOffset, const std::uint8_t* windowStart,
                                bool isLast) {
  windowStart_ = windowStart;
  isLastWindow_ = isLast;
  windowHasFacet_ = false;
  // The first line of the file is the header; a later window that starts
  // inside a line starts where what was seen of it was put back.
  isRestUnwatched_ = fileOffset == 0;
  CommitPoint(0);
}

void ReadRecorder::WindowEnds(std::uint64_t consumedBytes) {
  if (consumedBytes == lastCommitOffset_) {
    // The next window starts at the last commit point and reports the rest again.
    tail_.Clear();
    solidNamesTail_.clear();
    line_ = committedLine_;
    if (isStateChanged_)
      state_ = committedState_;
    isStateChanged_ = false;
  } else {
    // A facet still open here began at the window's first line, and the
    // window ended before it did: the next window starts past it, inside
    // its lines, so the read passes over it as over a dropped facet.
    if (state_.inOpenFacet && !isLastWindow_)
      Drop(Rule::LongerThanWindow, state_.facetLine,
           "the facet does not fit in one read window, so the read passes over it",
           state_.facetSawVertex);
    CommitPoint(consumedBytes);
  }
}

void ReadRecorder::ProbeTaken(ByteCursor const& probe, bool isSolid) {
  probe_.assign(reinterpret_cast<const char*>(probe.data),
                static_cast<std::size_t>(probe.available));
  isSolidFirst_ = isSolid;
  if (isSolid && keepFileFacts_) {
    ByteCursor keyword = probe;
    keyword.SkipBlanks();
    AppendSolidName(keyword, solidNames_);
  }
}

void ReadRecorder::LineStart(ByteCursor const& at) {
  isRestUnwatched_ = false; // the window's first line, if cut, is behind

  // Until a facet is read, the next window may start at any line the
  // search began at; afterwards only after a facet.
  if (!windowHasFacet_ && at.available != 0)
    CommitPoint(static_cast<std::uint64_t>(at.data - windowStart_));
}

// A line the parser passes over while it seeks a facet: say when it holds a
// facet the rules do not take.
void ReadRecorder::LineSkipped(ByteCursor const& at) {
  isRestUnwatched_ = true;
  if (at.available == 0 || at.data[0] == '\n' || at.data[0] == '\r')
    return; // an empty line
  std::string_view const first = LooseToken(at);
  AsciiState& s = State();
  if (Is(first, AsciiKeyword::Facet)) {
    Drop(Rule::FileEndsInFacet, line_, "the file ends right after " + Quoted(AsciiKeyword::Facet),
         false);
  } else if (IsLike(first, AsciiKeyword::Facet)) {
    Drop(Rule::KeywordCase, line_, Shown(first) + " instead of " + Quoted(AsciiKeyword::Facet),
         false);
  } else if (IsLike(first, AsciiKeyword::Outer)) {
    // A facet body without its facet line, once its end shows.
    if (!s.inDroppedFacet && !s.hasOrphan) {
      s.hasOrphan = true;
      s.orphanLine = line_;
      s.orphanLineTaken = s.facetLineTaken;
      s.orphanSawVertex = false;
    }
    s.facetLineTaken = false;
  } else if (IsLike(first, AsciiKeyword::Vertex)) {
    if (s.hasOrphan)
      s.orphanSawVertex = true;
    else if (s.hasPending)
      s.pendingSawVertex = true;
  } else if (IsLike(first, AsciiKeyword::Endloop) || IsLike(first, AsciiKeyword::Endfacet)) {
    if (s.hasOrphan) {
      s.hasOrphan = false;
      Drop(Rule::FacetLineMissing, s.orphanLine,
           s.orphanLineTaken
               ? "its " + Quoted(AsciiKeyword::Facet) + " line was skipped with the facet before it"
               : OuterLoop() + " with no " + Quoted(AsciiKeyword::Facet) + " line before it",
           s.orphanSawVertex);
    }
    if (IsLike(first, AsciiKeyword::Endfacet)) {
      s.inDroppedFacet = false;
      EndPending();
    }
  } else if (IsLike(first, AsciiKeyword::Endsolid) || IsLike(first, AsciiKeyword::Solid)) {
    if (keepFileFacts_ && Is(first, AsciiKeyword::Solid))
      AppendSolidName(at, solidNamesTail_);
    s.inDroppedFacet = false;
    s.hasOrphan = false;
    EndPending();
  }
  if (!IsLike(first, AsciiKeyword::Facet)) {
    ByteCursor rest = at;
    rest.Advance(first.size());
    WatchRestOfLine(rest);
  }
}

// The parser passes over the rest of this line: a facet keyword there begins a
// facet it never sees.
void ReadRecorder::WatchRestOfLine(ByteCursor at) {
  const std::uint8_t* const start = at.data;
  while (at.data != nullptr && static_cast<std::uint64_t>(at.data - start) < kLookedAtBytes) {
    at.SkipBlanks();
    if (at.available == 0 || Orvex::Stl::IsTokenDelimiter(at.data[0]))
      return; // the line end
    std::string_view const token = LooseToken(at);
    if (IsLike(token, AsciiKeyword::Facet)) {
      Drop(Rule::FacetNotAtLineStart, line_,
           Quoted(AsciiKeyword::Facet) + " after other text on its line", false);
      return;
    }
    at.Advance(token.size());
  }
}

void ReadRecorder::RestOfLine(ByteCursor const& from) {
  if (isRestUnwatched_) {
    isRestUnwatched_ = false;
    return;
  }
  WatchRestOfLine(from);
}

void ReadRecorder::LineEnded() { ++line_; }

void ReadRecorder::FacetBegins(ByteCursor const&) {
  EndPending();
  AsciiState& s = State();
  s.facetLine = line_;
  s.inOpenFacet = true;
  s.hasOrphan = false; // a facet line after a stray "outer loop": its own rules tell
  s.vertexLines = 0;
  s.haveStray = false;
  s.facetSawVertex = false;
}

void ReadRecorder::NormalValues(int count, ByteCursor const& at) {
  if (count >= 3)
    return;
  if (count >= 0) {
    Add(Rule::NormalNotRead, state_.facetLine,
        "'" + std::string(Text(AsciiKeyword::Facet)) + " " +
            std::string(Text(AsciiKeyword::Normal)) + "' with " + std::to_string(count) +
            " of 3 values: the rest keep the previous facet's (0 for the first)");
    return;
  }
  std::string_view const found = LooseToken(at);
  Add(Rule::NormalNotRead, state_.facetLine,
      (found.empty() ? Quoted(AsciiKeyword::Facet) + " without " + Quoted(AsciiKeyword::Normal)
                     : Shown(found) + " instead of " + Quoted(AsciiKeyword::Normal)) +
          ": the normal is the previous facet's (0 for the first)");
}

void ReadRecorder::NumberRead(ByteCursor const& before, ByteCursor const& after, float value) {
  ByteCursor token = before;
  token.SkipBlanks();
  std::uint64_t const length = static_cast<std::uint64_t>(after.data - token.data);
  std::uint64_t used = 0;
  Orvex::Stl::ParseNumber(token.data, length, used);
  if (used == length)
    return;
  std::string_view const shown(reinterpret_cast<const char*>(token.data),
                               static_cast<std::size_t>(length));
  if (used == 0) {
    Add(Rule::NotANumber, line_, Shown(shown) + " is not a number: read as 0");
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  Add(Rule::NotANumber, line_, Shown(shown) + " is not wholly a number: read as " + text);
}

void ReadRecorder::VertexRead(int) {
  AsciiState& s = State();
  ++s.vertexLines;
  s.facetSawVertex = true;
}

void ReadRecorder::VertexMissing(int, ByteCursor const& at) {
  AsciiState& s = State();
  if (s.haveStray)
    return;
  s.haveStray = true;
  s.stray = std::string(LooseToken(at));
  s.strayLine = line_;
  if (IsLike(s.stray, AsciiKeyword::Vertex))
    s.facetSawVertex = true;
}

void ReadRecorder::ShortVertex(ByteCursor const&) {
  isRestUnwatched_ = true;
  Drop(Rule::ShortVertex, line_, "a vertex line with fewer than 3 numbers" + OfFacet(), true);
}

void ReadRecorder::LineSkippedAfterShortVertex(ByteCursor const& lineStart) {
  isRestUnwatched_ = true;
  ByteCursor next = lineStart;
  next.SkipBlanks();
  if (Orvex::Stl::AtKeyword<AsciiKeyword::Facet>(next))
    Drop(Rule::LostAfterShortVertex, line_,
         "this facet line is skipped with the short vertex line before it", false);
}

// The facet passed its loop's end with fewer than three vertex lines: the
// missing corners keep the previous facet's values.
void ReadRecorder::MissingCornersOfReadFacet() {
  AsciiState& s = State();
  if (s.haveStray)
    Add(Rule::MissingVertex, s.strayLine,
        std::to_string(s.vertexLines) + " vertex lines: the missing corners keep the previous " +
            "facet's" + OfFacet());
  s.haveStray = false;
}

// The facet's line does not begin with `keyword`: name what stands there.
void ReadRecorder::DropExpecting(AsciiKeyword keyword, std::string const& lineText,
                                 ByteCursor const& at) {
  std::string_view const found = LooseToken(at);
  bool const sawVertex = state_.facetSawVertex;
  if (IsLike(found, keyword) && !Is(found, keyword))
    Drop(Rule::KeywordCase, line_, Shown(found) + " instead of " + Quoted(keyword) + OfFacet(),
         sawVertex);
  else if (Is(found, keyword))
    Drop(Rule::FileEndsInFacet, line_,
         "the last " + Quoted(keyword) + " has no line end or blank after it" + OfFacet(),
         sawVertex);
  else
    Drop(Rule::MissingKeyword, line_,
         "expected " + lineText + ", found " + Shown(found) + OfFacet(), sawVertex);
  if (Is(found, AsciiKeyword::Facet)) {
    // The next facet's line goes down with this one: its body shows up alone.
    State().inDroppedFacet = false;
    State().facetLineTaken = true;
  }
}

void ReadRecorder::FacetDropped(AsciiKeyword expected, ByteCursor const& at) {
  isRestUnwatched_ = true;
  AsciiState& s = State();
  switch (expected) {
  case AsciiKeyword::Outer:
  case AsciiKeyword::Loop:
    DropExpecting(expected, OuterLoop(), at);
    return;
  case AsciiKeyword::Endloop: {
    std::string_view const found = LooseToken(at);
    if (s.haveStray && IsLike(s.stray, AsciiKeyword::Vertex))
      Drop(Rule::KeywordCase, s.strayLine,
           Shown(s.stray) + " instead of " + Quoted(AsciiKeyword::Vertex) + OfFacet(),
           s.facetSawVertex);
    else if (s.haveStray)
      Drop(Rule::MissingVertex, s.strayLine,
           std::to_string(s.vertexLines) + " vertex lines, then " + Shown(s.stray) + OfFacet(),
           s.facetSawVertex);
    else if (Is(found, AsciiKeyword::Vertex))
      Drop(Rule::ExtraVertex, line_, "a fourth vertex line" + OfFacet(), true);
    else
      DropExpecting(expected, Quoted(AsciiKeyword::Endloop), at);
    return;
  }
  case AsciiKeyword::Endfacet:
    MissingCornersOfReadFacet();
    DropExpecting(expected, Quoted(AsciiKeyword::Endfacet), at);
    return;
  default:
    return;
  }
}

void ReadRecorder::OutOfBytes(AsciiKeyword expected, ByteCursor const&) {
  // Only the file's end ends a facet; a window's end is read again.
  if (!isLastWindow_ || expected == AsciiKeyword::Facet)
    return;
  if (expected == AsciiKeyword::Endfacet)
    MissingCornersOfReadFacet();
  Drop(Rule::FileEndsInFacet, state_.facetLine, "the file ends before this facet is complete",
       state_.facetSawVertex);
}

void ReadRecorder::FacetRead(const float* facet, ByteCursor const& after) {
  MissingCornersOfReadFacet();
  ++facetsRead_;
  State().inDroppedFacet = false;
  State().inOpenFacet = false;
  CheckFacetGeometry(FacetOf(facet), state_.facetLine, Out());
  if (keepFacets_)
    facets_.insert(facets_.end(), facet, facet + 12);
  windowHasFacet_ = true;
  CommitPoint(static_cast<std::uint64_t>(after.data - windowStart_));
}

void ReadRecorder::RecordRead(std::uint64_t facetIndex, const float* facet,
                              const std::uint8_t* record) {
  ++facetsRead_;
  CheckFacetGeometry(FacetOf(facet), facetIndex + 1, Out());
  words_.Add(AttributeWordOf(record));
  if (keepFileFacts_)
    recordWords_.push_back(AttributeWordOf(record));
  bool isText = true;
  for (std::uint64_t i = 0; i < Orvex::Stl::kBinaryRecordBytes && isText; ++i)
    isText = IsTextByte(record[i]);
  if (isText)
    ++textLikeRecords_;
  if (keepFacets_)
    facets_.insert(facets_.end(), facet, facet + 12);
}

} // namespace OrvexDiagnosis
