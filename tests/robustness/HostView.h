#pragma once

#include <orvex/Point3d.h>
#include <orvex_stl/STLProducerOptions.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvexTest {

// What a host sees of one STL file after BeginProcess, read through the
// public API only.
struct HostView {
  bool hasFile = false; // the root loads as a file with exactly one part
  bool hasMesh = false;
  std::uint32_t polygonCount = 0;
  std::vector<Orvex::Point3d> vertices;
  std::vector<Orvex::Point3d> normals;
  std::vector<std::array<std::uint32_t, 3>> vertexIndices;
  std::vector<std::uint32_t> normalIndices;
  std::vector<std::string> styleIds;
};

// Runs a producer on the path and records its tree. Every index the mesh
// hands out is checked against the counts (a failure is a test failure, and
// the out-of-range entry is not followed).
HostView LoadHostView(std::string const& path,
                      Orvex::STLProducerOptions options = Orvex::STLProducerOptions());

} // namespace OrvexTest
