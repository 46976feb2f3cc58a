#pragma once

#include "tools/host/EdgeSharing.h"
#include "tools/host/MeshView.h"

#include <array>
#include <cstdint>
#include <vector>

namespace OrvexHost {

// How many polygons use one palette entry.
struct ColorUsage {
  std::uint32_t paletteIndex = 0;
  std::uint64_t polygonCount = 0;
};

// What info reports about a mesh. All sums are formed in double.
struct MeshStatistics {
  // Axis-aligned box of the vertices whose three coordinates are finite;
  // hasBounds is false when there is none.
  bool hasBounds = false;
  std::array<double, 3> boundsMin{};
  std::array<double, 3> boundsMax{};
  std::uint64_t nonFiniteVertices = 0;

  // Sum of the polygons' areas (each polygon fanned from its first corner);
  // polygons with non-finite corners are left out.
  double surfaceArea = 0.0;

  // True when there is at least one edge (a pair of consecutive corners
  // with different vertex indices) and every edge is used as often in one
  // direction as in the other: no open edge, and the orientation agrees
  // across every edge, also where more than two polygons meet.
  bool closed = false;
  // Edges used by one polygon only.
  std::uint64_t openEdges = 0;
  // Edges used by more than two polygons.
  std::uint64_t overSharedEdges = 0;
  // Edges shared by exactly two polygons that traverse them in the same
  // direction: the orientation is inconsistent there, and a signed volume
  // would depend on the reference point.
  std::uint64_t sameDirectionEdges = 0;
  // Edges used more often in one direction than in the other (open and
  // same-direction edges included); closed means there is none.
  std::uint64_t unbalancedEdges = 0;
  // Signed enclosed volume, positive when the polygons wind
  // counter-clockwise seen from outside; meaningful only when closed.
  double volume = 0.0;

  // Polygons with finite corners that enclose no area: fewer than three
  // corners, two corners at one point, or all on one line.
  std::uint64_t degeneratePolygons = 0;
  // Polygons with a corner that has a NaN or infinite coordinate.
  std::uint64_t nonFinitePolygons = 0;

  // Palette entries by polygon count, most used first (ties by palette
  // order); empty when the mesh has no styles.
  std::vector<ColorUsage> colorUsage;
};

// Two passes over the polygons and one over the vertices; beyond the result
// it takes a word per corner. partitionLimit goes to the edge tally
// (EdgeSharingTally); tests lower it.
MeshStatistics
ComputeMeshStatistics(MeshView const& mesh,
                      std::uint32_t partitionLimit = EdgeSharingTally::kPartitionLimit);

// Fills only hasBounds, boundsMin, boundsMax and nonFiniteVertices, as
// ComputeMeshStatistics does.
void ComputeFiniteBounds(MeshView const& mesh, MeshStatistics& stats);

} // namespace OrvexHost
