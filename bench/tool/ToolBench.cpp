// The host tool's work after the load, on the benchmark mesh (shuffled
// facets, each vertex shared by six of them) read through the public API:
// reading the mesh out of the producer, info's statistics, the two export
// writers into a stream that keeps nothing.

#include "bench/suites/BenchInputs.h"

#include "tools/host/MeshData.h"
#include "tools/host/MeshStatistics.h"
#include "tools/host/ObjWriter.h"
#include "tools/host/PlyWriter.h"
#include "tools/orvex-stl/session/ProducerSession.h"

#include <ostream>
#include <streambuf>

namespace {

using OrvexHost::MeshData;

OrvexTool::ProducerSession& BenchSession() {
  static OrvexTool::ProducerSession session(OrvexBench::BenchBinaryFile(),
                                            OrvexHost::LoadSettings{});
  return session;
}

MeshData const& BenchMesh(OrvexHost::NormalsRead normalsRead) {
  static MeshData const without = OrvexHost::ReadMeshData(
      BenchSession().Producer(), *BenchSession().Mesh(), OrvexHost::NormalsRead::No);
  static MeshData const with = OrvexHost::ReadMeshData(
      BenchSession().Producer(), *BenchSession().Mesh(), OrvexHost::NormalsRead::Yes);
  return normalsRead == OrvexHost::NormalsRead::No ? without : with;
}

// Counts the bytes it is given and keeps none of them.
class CountingBuffer : public std::streambuf {
public:
  std::uint64_t byteCount = 0;

protected:
  std::streamsize xsputn(char const*, std::streamsize count) override {
    byteCount += static_cast<std::uint64_t>(count);
    return count;
  }
  int_type overflow(int_type ch) override {
    ++byteCount;
    return traits_type::not_eof(ch);
  }
};

// Bytes of the arrays the statistics read: vertices and vertex indices
// (and so also what ReadMeshData writes of them; a mesh of triangles keeps
// no corner starts).
std::uint64_t ArrayBytes(MeshData const& mesh) {
  return mesh.vertices.size() * sizeof mesh.vertices[0] +
         mesh.vertexIndices.size() * sizeof mesh.vertexIndices[0];
}

void BM_ReadMeshData(benchmark::State& state) {
  auto& session = BenchSession();
  if (session.Mesh() == nullptr) {
    state.SkipWithError("the benchmark file gave no mesh");
    return;
  }
  for (auto _ : state) {
    MeshData mesh =
        OrvexHost::ReadMeshData(session.Producer(), *session.Mesh(), OrvexHost::NormalsRead::No);
    benchmark::DoNotOptimize(mesh.vertexIndices.data());
  }
  OrvexBench::SetThroughput(state, ArrayBytes(BenchMesh(OrvexHost::NormalsRead::No)),
                            OrvexBench::kBenchFacets);
}

void BM_MeshStatistics(benchmark::State& state) {
  MeshData const& mesh = BenchMesh(OrvexHost::NormalsRead::No);
  for (auto _ : state) {
    OrvexHost::MeshStatistics const stats = OrvexHost::ComputeMeshStatistics(mesh);
    if (!stats.closed) {
      state.SkipWithError("the benchmark torus did not come out closed");
      return;
    }
    benchmark::DoNotOptimize(stats.surfaceArea);
  }
  OrvexBench::SetThroughput(state, ArrayBytes(mesh), mesh.PolygonCount());
}

template <typename Write>
void RunWriter(benchmark::State& state, MeshData const& mesh, Write write) {
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    write(mesh, out);
    bytes = buffer.byteCount;
  }
  OrvexBench::SetThroughput(state, bytes, mesh.PolygonCount());
}

void BM_WritePly(benchmark::State& state) {
  RunWriter(state, BenchMesh(OrvexHost::NormalsRead::No),
            [](MeshData const& mesh, std::ostream& out) { OrvexHost::WritePly(mesh, out); });
}

void BM_WriteObj(benchmark::State& state) {
  RunWriter(
      state, BenchMesh(OrvexHost::NormalsRead::Yes),
      [](MeshData const& mesh, std::ostream& out) { OrvexHost::WriteObj(mesh, "bench.mtl", out); });
}

} // namespace

BENCHMARK(BM_ReadMeshData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteObj)->Unit(benchmark::kMillisecond);
