#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace OrvexBench {

// A closed, consistently oriented torus triangulated from a U x V grid: every
// grid quad is two triangles, so the surface has 2UV facets over UV vertices
// and each vertex is shared by exactly six facets. Facet normals point
// outwards. The facet order is a fixed-seed shuffle, and each facet starts at
// a random one of its three corners (a rotation, so its winding is kept): a
// reader sees vertices in no useful order, as in files written by real tools.
//
// Everything derives from the facet count and the seed, with a generator of
// our own, so the same arguments give the same bytes on every platform.
class TorusSurface {
public:
  // facetCount must be even and half of it must split into U x V with both at
  // least 3 (the factors nearest a 4:3 shape are taken); otherwise throws
  // std::invalid_argument.
  TorusSurface(std::uint64_t facetCount, std::uint64_t seed);

  std::uint64_t FacetCount() const { return facetOrder_.size(); }
  // Distinct positions; what an exact weld of the corners yields.
  std::uint64_t VertexCount() const { return positions_.size() / 3; }
  std::uint32_t RingCount() const { return ringCount_; }
  std::uint32_t SegmentCount() const { return segmentCount_; }

  // The three corners of facet index (in shuffled order) as vertex numbers.
  std::array<std::uint32_t, 3> Corners(std::uint64_t index) const;
  // The position of a vertex: three floats.
  const float* Position(std::uint32_t vertex) const { return &positions_[3 * vertex]; }
  // Facet index as twelve floats: unit normal, then the three corners.
  void Facet(std::uint64_t index, float out[12]) const;
  // A random 15-bit colour for facet index (bits 0-14; bit 15 clear).
  std::uint16_t Color15(std::uint64_t index) const;

private:
  std::uint32_t ringCount_;    // U, around the main circle
  std::uint32_t segmentCount_; // V, around the tube
  std::vector<float> positions_;
  // Triangle number times 4 plus the corner rotation (0 to 2), per facet.
  std::vector<std::uint64_t> facetOrder_;
  std::uint64_t colorSeed_;
};

// SplitMix64: small, fast and the same everywhere.
class SplitMix64 {
public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }

private:
  std::uint64_t state_;
};

} // namespace OrvexBench
