// Closest-hit ray casts against the layer's exact shapes.
#include "app/physics/Records.h"

#include <algorithm>
#include <cmath>

namespace b2c {

using namespace layer;

namespace {

// A hit in the frame of the shape's body, with the fraction measured along the whole translation.
// The default value is a miss.
struct LocalHit
{
    bool hit = false;
    float fraction = 0.0f;
    V2 normal = {0.0f, 0.0f};
};

// Ray against a polygon in local space; no hit when the origin is inside.
LocalHit rayPolygon(const V2* vertices, const V2* normals, int count, V2 p, V2 d, float maxFraction)
{
    LocalHit result;
    // The faces clip the interval lower..upper: entering faces raise lower, leaving ones cut
    // upper, and an empty interval is a miss. With a square of half width 1, p (-3, 0) and d (4,
    // 0), the left face gives -2 / -4, so the ray enters at 0.5.
    float lower = 0.0f;
    float upper = maxFraction;
    int index = -1;
    for (int i = 0; i < count; ++i) {
        float numerator = b2Dot(normals[i], b2Sub(vertices[i], p));
        float denominator = b2Dot(normals[i], d);
        // The ray runs parallel to this face, so it either lies outside it for good or isn't
        // limited by it.
        if (denominator == 0.0f) {
            if (numerator < 0.0f)
                return result;
        } else if (denominator < 0.0f && numerator < lower * denominator) {
            lower = numerator / denominator;
            index = i;
        } else if (denominator > 0.0f && numerator < upper * denominator) {
            upper = numerator / denominator;
        }
        if (upper < lower)
            return result;
    }
    // No face raised lower above 0, so the origin is inside the polygon or on its edge.
    if (index < 0)
        return result;
    result.hit = true;
    result.fraction = lower;
    result.normal = normals[index];
    return result;
}

LocalHit rayCircle(V2 center, float radius, V2 p, V2 d, float maxFraction)
{
    LocalHit result;
    b2Vec2 s = b2Sub(p, center);
    float length = b2Length(d);
    if (length == 0.0f)
        return result;
    // With a unit direction, t and h are lengths in metres, hence the comparison with maxFraction
    // * length below. From 5 m left of a circle of radius 1 with d (10, 0), t is 5, h is 1 and the
    // fraction 4 / 10.
    b2Vec2 u = {d.x / length, d.y / length};
    float t = -b2Dot(s, u);
    b2Vec2 c = b2MulAdd(s, t, u);
    float cc = b2Dot(c, c);
    float rr = radius * radius;
    if (cc > rr)
        return result;
    float h = std::sqrt(rr - cc);
    float fraction = t - h;
    // Negative when the origin is inside the circle or the circle lies behind it.
    if (fraction < 0.0f || fraction > maxFraction * length)
        return result;
    b2Vec2 hitPoint = b2MulAdd(s, fraction, u);
    result.hit = true;
    result.fraction = fraction / length;
    result.normal = b2Normalize(hitPoint);
    return result;
}

LocalHit rayShapeLocal(const Shape& s, V2 p, V2 d, float maxFraction)
{
    switch (s.type) {
    case b2_circleShape:
        return rayCircle(s.circle.center, s.circle.radius, p, d, maxFraction);
    case b2_capsuleShape: {
        const b2Capsule& c = s.capsule;
        b2Vec2 axis = b2Sub(c.center2, c.center1);
        float length = b2Length(axis);
        // The origin inside the capsule sees no hit.
        {
            // The parts below are cast separately, so without this test an origin in the middle
            // section could hit an end circle from within the capsule.
            float ll = length * length;
            float t = ll > 0.0f ? std::clamp(b2Dot(b2Sub(p, c.center1), axis) / ll, 0.0f, 1.0f) : 0.0f;
            if (b2DistanceSquared(p, b2MulAdd(c.center1, t, axis)) < c.radius * c.radius)
                return LocalHit();
        }
        LocalHit best = rayCircle(c.center1, c.radius, p, d, maxFraction);
        LocalHit other = rayCircle(c.center2, c.radius, p, d, maxFraction);
        if (other.hit && (!best.hit || other.fraction < best.fraction))
            best = other;
        if (length > 0.0f) {
            b2Vec2 u = {axis.x / length, axis.y / length};
            b2Vec2 n = b2LeftPerp(u);
            b2Vec2 off = b2MulSV(c.radius, n);
            // Vertices run counter-clockwise, and norms[i] belongs to the edge starting at
            // verts[i], the pairing rayPolygon relies on.
            b2Vec2 verts[4] = {b2Sub(c.center1, off), b2Sub(c.center2, off), b2Add(c.center2, off),
                               b2Add(c.center1, off)};
            b2Vec2 norms[4] = {b2Neg(n), u, n, b2Neg(u)};
            LocalHit box = rayPolygon(verts, norms, 4, p, d, maxFraction);
            if (box.hit && (!best.hit || box.fraction < best.fraction))
                best = box;
        }
        return best;
    }
    default:
        return rayPolygon(s.polygon.vertices, s.polygon.normals, s.polygon.count, p, d, maxFraction);
    }
}

class ClosestRay : public ::b2RayCastCallback
{
public:
    World* world = nullptr;
    b2c::b2QueryFilter filter = {};
    V2 origin = {0.0f, 0.0f};
    V2 translation = {0.0f, 0.0f};
    int bestShape = -1;
    LocalHit best;

    float ReportFixture(::b2Fixture* fixture, const ::b2Vec2&, const ::b2Vec2&, float) override
    {
        int index = shapeIndexOf(fixture);
        const Shape& s = world->shapes[index];
        // Both sides must accept each other. Returning -1 makes the library skip the fixture and
        // leave the ray's length alone.
        if ((s.filter.categoryBits & filter.maskBits) == 0 || (s.filter.maskBits & filter.categoryBits) == 0)
            return -1.0f;
        // A repeated report of the current best shape needs no new cast.
        if (index == bestShape)
            return best.fraction;
        // The library found the fixture; the exact shape decides (no hit from inside).
        b2c::b2Transform xf = bodyTransform(world->bodies[s.body]);
        V2 p = b2c::b2InvTransformPoint(xf, origin);
        // A direction is only rotated, not shifted. Its length is kept, so fractions mean the same
        // in local and world space.
        V2 d = b2c::b2InvRotateVector(xf.q, translation);
        // Capping at the best fraction means a later hit can replace the best only if it is no
        // farther.
        float maxFraction = bestShape >= 0 ? best.fraction : 1.0f;
        LocalHit hit = rayShapeLocal(s, p, d, maxFraction);
        if (!hit.hit)
            return -1.0f;
        hit.normal = b2c::b2RotateVector(xf.q, hit.normal);
        best = hit;
        bestShape = index;
        // Shortens the library's ray to this hit, so farther fixtures can be passed over.
        return hit.fraction;
    }
};

} // namespace

b2RayResult b2World_CastRayClosest(b2WorldId worldId, b2Vec2 origin, b2Vec2 translation, b2QueryFilter filter)
{
    b2RayResult result = {};
    World* w = findWorld(worldId);
    // A locked world is refused too, and counted like a stale id.
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return result;
    }
    if (!physicsLayerHolds(origin) || !physicsLayerHolds(translation))
        return result;
    // The library asserts on a ray whose end equals its start.
    ::b2Vec2 p1 = toLib(origin);
    ::b2Vec2 p2 = p1 + toLib(translation);
    // Measured after the addition because rounding can swallow a short translation: at x = 100000,
    // adding 0.001 leaves the float unchanged.
    if (!((p2 - p1).LengthSquared() > 0.0f) || !p2.IsValid())
        return result;

    ClosestRay ray;
    ray.world = w;
    ray.filter = filter;
    ray.origin = origin;
    ray.translation = translation;
    w->world->RayCast(&ray, p1, p2);
    if (ray.bestShape < 0)
        return result;
    result.hit = true;
    result.shapeId = makeShapeId(*w, ray.bestShape);
    result.fraction = ray.best.fraction;
    result.point = b2MulAdd(origin, ray.best.fraction, translation);
    result.normal = ray.best.normal;
    return result;
}

} // namespace b2c
