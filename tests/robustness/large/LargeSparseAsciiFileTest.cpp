// An ASCII file just larger than one default window of 0x7d000000 bytes: two
// facets at its start, about 2 GB of zero bytes, a facet across the first
// window's end and one at the file's end. The zeros are a hole of a sparse
// file, so it costs no disk, but the reader scans them in two windows: slow,
// hence a large test (orvex_add_large_test), run only when asked.

#include "tests/support/TempFile.h"

#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IdSet.h>
#include <orvex_stl/STLProducer.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace OrvexTest {
namespace {

using namespace Orvex;

constexpr std::uint64_t kWindowBytes = 0x7d000000;
constexpr std::uint64_t kFileBytes = 2097157000;

// Facet k has corners (k, 0, 0), (k, 1, 0), (k, 0, 1).
std::string FacetText(int k) {
  char text[256];
  std::snprintf(text, sizeof text,
                "facet normal 1 0 0\nouter loop\nvertex %d 0 0\nvertex %d 1 0\nvertex %d 0 1\n"
                "endloop\nendfacet\n",
                k, k, k);
  return text;
}

bool WriteAt(int fd, std::string const& bytes, std::uint64_t offset) {
  return pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
         static_cast<ssize_t>(bytes.size());
}

TEST(LargeSparseAsciiFile, TheFacetAcrossTheFirstWindowsEndIsReadWhole) {
  TempDir folder;
  std::string path = folder.Path() + "/sparse-ascii.stl";
  int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string head = "solid sparse\n" + FacetText(0) + FacetText(1) + "\n";
  // Each run of zeros ends with a line end, so the facet after it begins a
  // line.
  const std::string across = "\n" + FacetText(2);
  const std::string tail = "\n" + FacetText(3) + "endsolid sparse\n";
  ASSERT_TRUE(WriteAt(fd, head, 0));
  ASSERT_TRUE(WriteAt(fd, across, kWindowBytes - across.size() / 2));
  ASSERT_TRUE(WriteAt(fd, tail, kFileBytes - tail.size()));
  close(fd);

  STLProducer producer(UTF16String(Widen(path)), nullptr);
  producer.BeginProcess(IdSet(), nullptr, nullptr);
  auto* file = dynamic_cast<IFile*>(producer.Load(producer.RootObjectId().Value()));
  ASSERT_NE(file, nullptr);
  auto* part = dynamic_cast<IPart*>(producer.Load(file->ChildAt(0).Value()));
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->ChildCount(), 1u);
  auto* mesh = dynamic_cast<IPolygonMesh*>(producer.Load(part->ChildAt(0).Value()));
  ASSERT_NE(mesh, nullptr);

  // A facet lost at the window's end, or read twice, changes the count.
  ASSERT_EQ(mesh->PolygonCount(), 4u);
  for (std::uint32_t k = 0; k < 4; ++k) {
    Polygon corners = mesh->PolygonAt(k);
    for (std::uint32_t c = 0; c < 3; ++c)
      EXPECT_EQ(mesh->VertexAt(corners.VertexIndexAt(c)).x, static_cast<double>(k))
          << "polygon " << k;
  }
}

} // namespace
} // namespace OrvexTest
