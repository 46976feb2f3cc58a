// A binary file larger than 4 GiB, read through the default 2000 MiB windows.
// The file is sparse (84 + 50n zero bytes made by ftruncate), so it costs no
// disk, but reading it maps and copies every record: slow and
// memory-hungry, hence a large test (orvex_add_large_test), run only when asked.

#include "tests/support/TempFile.h"

#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IdSet.h>
#include <orvex_stl/STLProducer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace OrvexTest {
namespace {

using namespace Orvex;

// The fewest records that take the file past 4 GiB: 84 + 50n wraps to 88 in
// 32 bits.
constexpr std::uint64_t kRecords = 85899346;
constexpr std::uint64_t kFileBytes = 84 + 50 * kRecords;
static_assert(kFileBytes > (std::uint64_t(1) << 32), "the file must pass 4 GiB");

// Records wholly inside the first window of 0x7d000000 bytes.
constexpr std::uint64_t kRecordsInFirstWindow = (0x7d000000 - 84) / 50;

TEST(LargeSparseFile, EveryRecordIsReadOnceAcrossTheWindows) {
  TempDir folder;
  std::string path = folder.Path() + "/sparse.stl";
  int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kFileBytes)), 0);
  close(fd);

  STLProducerOptions options;
  STLProducer producer(UTF16String(Widen(path)), &options);
  producer.BeginProcess(IdSet(), nullptr, nullptr);
  IFile* file = dynamic_cast<IFile*>(producer.Load(producer.RootObjectId().Value()));
  ASSERT_NE(file, nullptr);
  IPart* part = dynamic_cast<IPart*>(producer.Load(file->ChildAt(0).Value()));
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->ChildCount(), 1u);
  IPolygonMesh* mesh = dynamic_cast<IPolygonMesh*>(producer.Load(part->ChildAt(0).Value()));
  ASSERT_NE(mesh, nullptr);

  // A record skipped or read twice at a window boundary changes the count.
  EXPECT_EQ(mesh->PolygonCount(), kRecords);
  // Every record is zeros: one vertex, one normal, all shared.
  ASSERT_EQ(mesh->VertexCount(), 1u);
  ASSERT_EQ(mesh->VertexNormalCount(), 1u);
  for (std::uint64_t polygon : {std::uint64_t(0), kRecordsInFirstWindow - 1, kRecordsInFirstWindow,
                                2 * kRecordsInFirstWindow, kRecords - 1}) {
    Polygon corners = mesh->PolygonAt(static_cast<std::uint32_t>(polygon));
    for (std::uint32_t c = 0; c < 3; ++c) {
      EXPECT_EQ(corners.VertexIndexAt(c), 0u) << "polygon " << polygon;
      EXPECT_EQ(corners.VertexNormalIndexAt(c), 0u) << "polygon " << polygon;
    }
  }
  // Zero attribute words under colour schema 0 colour every facet black.
  EXPECT_EQ(part->StyleSet().Size(), 1u);
}

} // namespace
} // namespace OrvexTest
