#include "reader/ReadStlFacets.h"

#include "tests/reader/ReaderTestSupport.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ManifestRow {
  std::string path;
  std::string format;
  std::uint64_t facets;
};

// The manifest's facet counts, where our rules give another one.
const std::map<std::string, std::uint64_t>& PinnedCounts() {
  static const std::map<std::string, std::uint64_t> pinned = {
      // 5 whole records and 43 stray bytes: not 84 + 50n bytes, so not
      // binary, and the header does not begin with "solid": unreadable.
      {"microstl/incomplete_binary.stl", 0},
      // Header "solid ..." holds no facet, and one byte after the last
      // record breaks the size rule: unreadable.
      {"numpy-stl/stl_binary/HalfDonut.stl", 0},
      // A fourth vertex line stands where "endloop" must: the facet is
      // dropped. Alone in its file, detection then finds no facet.
      {"gmio/solid_4vertex.stla", 0},
      {"openscad/toomanyvertices.stl", 12},
      // A vertex line with two values drops its facet (the only one).
      {"gmio/solid_lack_z.stla", 0},
      {"microstl/incomplete_normal_ascii.stl", 0},
      {"microstl/incomplete_vertex_ascii.stl", 0},
      // Blank lines between "outer loop" and the first vertex: the vertex
      // attempts stop on the empty line and "endloop" is not found there.
      {"microstl/crazy_whitespace_ascii.stl", 0},
      // The first facet has no "facet" line, so it is never begun.
      {"stl_reader/missing_begin_face.stl", 1},
  };
  return pinned;
}

std::vector<ManifestRow> ReadManifest(std::string const& corpus) {
  std::ifstream in(corpus + "/MANIFEST.tsv");
  std::vector<ManifestRow> rows;
  std::string line;
  std::map<std::string, std::size_t> column;
  bool isHeader = true;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');)
      fields.push_back(field);
    if (isHeader) {
      for (std::size_t i = 0; i < fields.size(); ++i)
        column[fields[i]] = i;
      isHeader = false;
      continue;
    }
    if (fields.size() <= column["facets"])
      continue;
    rows.push_back(ManifestRow{fields[column["path"]], fields[column["format"]],
                               std::stoull(fields[column["facets"]])});
  }
  return rows;
}

TEST(Corpus, EveryFileReadsToItsFacetCount) {
  const std::string corpus = ORVEX_CORPUS_DIR;
  if (!boost::filesystem::exists(corpus + "/MANIFEST.tsv"))
    GTEST_SKIP() << "no corpus at " << corpus;
  std::vector<ManifestRow> rows = ReadManifest(corpus);
  ASSERT_FALSE(rows.empty());
  for (ManifestRow const& row : rows) {
    std::uint64_t expected = row.facets;
    auto pinned = PinnedCounts().find(row.path);
    if (pinned != PinnedCounts().end())
      expected = pinned->second;
    OrvexTest::ReadResult result = OrvexTest::ReadStl(OrvexTest::Widen(corpus + "/" + row.path));
    EXPECT_EQ(result.facetCount, expected) << row.path << " (" << row.format << ")";
    EXPECT_EQ(result.isRead, result.facetCount != 0 || result.header.format != Orvex::Unknown)
        << row.path;
  }
}

} // namespace
