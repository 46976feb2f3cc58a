/*
 * Reads the STL files listed in a corpus manifest and compares each facet count with the one
 * expected for its row; without a manifest the test is skipped, not failed.
 */
#include "reader/ReadStlFacets.h"

#include "tests/reader/ReaderTestSupport.h"
#include "tests/support/CorpusManifest.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>

namespace {

TEST(Corpus, EveryFileReadsToItsFacetCount) {
  const std::string corpus = ORVEX_CORPUS_DIR;
  if (!boost::filesystem::exists(corpus + "/MANIFEST.tsv"))
    GTEST_SKIP() << "no corpus at " << corpus;
  std::vector<OrvexTest::CorpusFile> rows = OrvexTest::ReadCorpusManifest(corpus);
  ASSERT_FALSE(rows.empty());
  for (OrvexTest::CorpusFile const& row : rows) {
    std::uint64_t expected = OrvexTest::ExpectedFacetCount(row);
    OrvexTest::ReadResult result = OrvexTest::ReadStl(OrvexTest::Widen(corpus + "/" + row.path));
    EXPECT_EQ(result.facetCount, expected) << row.path << " (" << row.format << ")";
    // A file with no facets still counts as read if its format was recognised; only zero facets
    // together with Unknown means a failed read.
    EXPECT_EQ(result.isRead,
              result.facetCount != 0 || result.header.format != Orvex::Stl::StlFormatEnum::Unknown)
        << row.path;
  }
}

} // namespace
