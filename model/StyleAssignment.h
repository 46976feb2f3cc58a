#pragma once

#include <orvex/IdSet.h>
#include <orvex/ObjectCollector.h>
#include <orvex/UTF8String.h>

#include <cstdint>

namespace Orvex::Stl {

class STLPolygonMesh;

// Returns the id of the style for the colour (see StyleIdOf). When collector
// holds no object under that id, creates the STLStyle, registers it in
// collector and appends the id to styleSet; otherwise creates nothing.
UTF8String EnsureStyle(ObjectCollector& collector, IdSet& styleSet, std::int32_t red,
                       std::int32_t green, std::int32_t blue, std::int32_t alpha);

// Gives the mesh its per-polygon styles from its facet colours: one style set
// per distinct colour, in order of first use, and each polygon's position
// among them. A uniform colour gives one set and index 0 for every polygon;
// a mesh without colour gets no style. The styles are registered in
// collector and their ids added to styleSet. Runs once, before the mesh is
// registered. A PerFacetColor mesh must hold one colour per facet.
void AssignStyles(STLPolygonMesh& mesh, ObjectCollector& collector, IdSet& styleSet);

} // namespace Orvex::Stl
