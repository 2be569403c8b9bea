#pragma once
// Inside the physics layer: polygon helpers that keep Box2D's shape rules (convex, at most
// 8 points, no points closer than half a linear slop, some area), since Box2D stops the
// program on a shape that breaks them.
#ifndef QM_INSIDE_qm_physics
#error "Geometry.h is internal to engine/physics: use Collider2D.h"
#endif
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace qm::physics_detail {

// The counter-clockwise convex hull of the points, near points merged, collinear ones
// dropped. Returns its size, or 0 when it is too small or flat for Box2D.
int SafeHull(const b2Vec2* in, int count, b2Vec2 out[b2_maxPolygonVertices]);

// Splits a simple polygon (either winding, no crossing edges) into counter-clockwise convex
// pieces of at most maxPoints points. False, with the reason, for a polygon that is not one.
bool SplitConvex(const std::vector<Vec2>& points, int maxPoints, std::vector<std::vector<Vec2>>& pieces,
                 std::string& error);

} // namespace qm::physics_detail
