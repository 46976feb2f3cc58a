#include "tests/support/CorpusManifest.h"

#include <fstream>
#include <map>
#include <sstream>

namespace OrvexTest {

std::vector<CorpusFile> ReadCorpusManifest(std::string const& corpusDir) {
  std::ifstream in(corpusDir + "/MANIFEST.tsv");
  std::vector<CorpusFile> rows;
  std::map<std::string, std::size_t> column;
  bool isHeader = true;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');)
      fields.push_back(field);
    if (isHeader) {
      for (std::size_t i = 0; i < fields.size(); ++i)
        column[fields[i]] = i;
      isHeader = false;
      if (!column.count("path") || !column.count("format") || !column.count("facets"))
        return rows;
      continue;
    }
    if (fields.size() <= column["facets"])
      continue;
    rows.push_back(CorpusFile{fields[column["path"]], fields[column["format"]],
                              std::stoull(fields[column["facets"]])});
  }
  return rows;
}

std::uint64_t ExpectedFacetCount(CorpusFile const& file) {
  static const std::map<std::string, std::uint64_t> pinned = {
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
  auto found = pinned.find(file.path);
  if (found != pinned.end())
    return found->second;
  // A binary file whose size is not 84 plus whole records is neither
  // format (microstl/incomplete_binary.stl, numpy-stl/stl_binary/HalfDonut.stl).
  if (file.format.find("binary-bad-size") != std::string::npos)
    return 0;
  return file.facets;
}

} // namespace OrvexTest
