// Everything the game hands the library is made safe first: the library
// asserts, and a bad map or an absurd value must not end the game.
#include "app/physics/Records.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace b2c {

namespace layer {

bool finite(float a) { return std::isfinite(a); }

// Makes a polygon safe for the library: 3..8 vertices the layer holds, convex,
// counter-clockwise, with area; normals and centroid recomputed. A vertex the
// layer does not hold gives the 1 m square; anything else goes through the hull
// rules (which fall back to the same square).
b2c::b2Polygon sanitizePolygon(const b2c::b2Polygon& in)
{
    bool ok = in.count >= 3 && in.count <= B2_MAX_POLYGON_VERTICES;
    for (int i = 0; ok && i < in.count; ++i)
        ok = physicsLayerHolds(in.vertices[i]);
    if (ok) {
        for (int i = 0; ok && i < in.count; ++i) {
            b2Vec2 a = in.vertices[i];
            b2Vec2 b2 = in.vertices[(i + 1) % in.count];
            b2Vec2 c = in.vertices[(i + 2) % in.count];
            ok = b2Cross(b2Sub(b2, a), b2Sub(c, b2)) > 0.0f && b2LengthSquared(b2Sub(b2, a)) > FLT_EPSILON * FLT_EPSILON;
        }
    }
    float area = 0.0f;
    b2Vec2 centroid = {0.0f, 0.0f};
    if (ok) {
        centroid = polygonCentroid(in.vertices, in.count, &area);
        ok = area > 2.0f * FLT_EPSILON;
    }
    if (!ok) {
        b2Hull hull = {};
        int n = std::min(std::max(in.count, 0), int(B2_MAX_POLYGON_VERTICES));
        for (int i = 0; i < n; ++i)
            if (!physicsLayerHolds(in.vertices[i]))
                return b2MakeSquare(0.5f);
        for (int i = 0; i < n; ++i)
            hull.points[i] = in.vertices[i];
        hull.count = n;
        hull = b2ComputeHull(hull.points, n);
        return b2MakePolygon(&hull, 0.0f);
    }
    b2Polygon out = in;
    for (int i = 0; i < out.count; ++i) {
        int i2 = i + 1 < out.count ? i + 1 : 0;
        out.normals[i] = b2Normalize(b2CrossVS(b2Sub(out.vertices[i2], out.vertices[i]), 1.0f));
    }
    out.centroid = centroid;
    out.radius = physicsLayerHolds(in.radius) && in.radius > 0.0f ? in.radius : 0.0f;
    return out;
}

b2c::b2Circle sanitizeCircle(const b2c::b2Circle& in)
{
    b2c::b2Circle out = in;
    if (!physicsLayerHolds(out.center))
        out.center = b2c::b2Vec2_zero;
    if (!physicsLayerHolds(out.radius) || out.radius < kMinRadius)
        out.radius = kMinRadius;
    return out;
}

b2c::b2Capsule sanitizeCapsule(const b2c::b2Capsule& in)
{
    b2c::b2Capsule out = in;
    if (!physicsLayerHolds(out.center1))
        out.center1 = b2c::b2Vec2_zero;
    if (!physicsLayerHolds(out.center2))
        out.center2 = out.center1;
    if (!physicsLayerHolds(out.radius) || out.radius < kMinRadius)
        out.radius = kMinRadius;
    return out;
}

b2c::b2BodyType sanitizeType(b2c::b2BodyType type)
{
    if (type == b2c::b2_kinematicBody || type == b2c::b2_dynamicBody)
        return type;
    return b2c::b2_staticBody;
}

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace layer

} // namespace b2c
