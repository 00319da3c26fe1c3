// A shape record's exact geometry in the world: its box, its distance to
// another shape and the point test.
#include "app/physics/Records.h"

#include <algorithm>

namespace b2c {

namespace layer {

b2c::b2Transform bodyTransform(const Body& b)
{
    const ::b2Transform& xf = b.body->GetTransform();
    return {fromLib(xf.p), {xf.q.c, xf.q.s}};
}

b2c::b2AABB shapeAABB(const Shape& s, b2c::b2Transform xf)
{
    b2AABB box;
    switch (s.type) {
    case b2_circleShape: {
        b2Vec2 p = b2TransformPoint(xf, s.circle.center);
        float r = s.circle.radius;
        box = {{p.x - r, p.y - r}, {p.x + r, p.y + r}};
        break;
    }
    case b2_capsuleShape: {
        b2Vec2 p1 = b2TransformPoint(xf, s.capsule.center1);
        b2Vec2 p2 = b2TransformPoint(xf, s.capsule.center2);
        float r = s.capsule.radius;
        b2Vec2 lo = b2Min(p1, p2);
        b2Vec2 hi = b2Max(p1, p2);
        box = {{lo.x - r, lo.y - r}, {hi.x + r, hi.y + r}};
        break;
    }
    default: {
        b2Vec2 lo = b2TransformPoint(xf, s.polygon.vertices[0]);
        b2Vec2 hi = lo;
        for (int i = 1; i < s.polygon.count; ++i) {
            b2Vec2 v = b2TransformPoint(xf, s.polygon.vertices[i]);
            lo = b2Min(lo, v);
            hi = b2Max(hi, v);
        }
        float r = s.polygon.radius;
        box = {{lo.x - r, lo.y - r}, {hi.x + r, hi.y + r}};
        break;
    }
    }
    return box;
}

// Distance proxy from the layer's own geometry (polygon radius 0, no skin).
void makeProxy(const Shape& s, ::b2Vec2* storage, ::b2DistanceProxy& proxy)
{
    switch (s.type) {
    case b2c::b2_circleShape:
        storage[0] = toLib(s.circle.center);
        proxy.Set(storage, 1, s.circle.radius);
        break;
    case b2c::b2_capsuleShape:
        storage[0] = toLib(s.capsule.center1);
        storage[1] = toLib(s.capsule.center2);
        if (b2c::b2DistanceSquared(s.capsule.center1, s.capsule.center2) > 0.0f)
            proxy.Set(storage, 2, s.capsule.radius);
        else
            proxy.Set(storage, 1, s.capsule.radius);
        break;
    default:
        for (int i = 0; i < s.polygon.count; ++i)
            storage[i] = toLib(s.polygon.vertices[i]);
        proxy.Set(storage, s.polygon.count, s.polygon.radius);
        break;
    }
}

::b2Transform toLibTransform(b2c::b2Transform t)
{
    ::b2Transform xf;
    xf.p = toLib(t.p);
    xf.q.s = t.q.s;
    xf.q.c = t.q.c;
    return xf;
}

float shapeDistance(const Shape& a, b2c::b2Transform xa, const Shape& b, b2c::b2Transform xb)
{
    ::b2Vec2 storageA[B2_MAX_POLYGON_VERTICES];
    ::b2Vec2 storageB[B2_MAX_POLYGON_VERTICES];
    ::b2DistanceInput input;
    makeProxy(a, storageA, input.proxyA);
    makeProxy(b, storageB, input.proxyB);
    input.transformA = toLibTransform(xa);
    input.transformB = toLibTransform(xb);
    input.useRadii = true;
    ::b2SimplexCache cache;
    cache.count = 0;
    ::b2DistanceOutput output;
    ::b2Distance(&output, &cache, &input);
    return output.distance;
}

bool pointInShape(const Shape& s, b2c::b2Transform xf, V2 worldPoint)
{
    b2Vec2 p = b2InvTransformPoint(xf, worldPoint);
    switch (s.type) {
    case b2_circleShape:
        return b2DistanceSquared(p, s.circle.center) <= s.circle.radius * s.circle.radius;
    case b2_capsuleShape: {
        b2Vec2 a = s.capsule.center1;
        b2Vec2 d = b2Sub(s.capsule.center2, a);
        float ll = b2LengthSquared(d);
        float t = ll > 0.0f ? std::clamp(b2Dot(b2Sub(p, a), d) / ll, 0.0f, 1.0f) : 0.0f;
        b2Vec2 c = b2MulAdd(a, t, d);
        return b2DistanceSquared(p, c) <= s.capsule.radius * s.capsule.radius;
    }
    default:
        for (int i = 0; i < s.polygon.count; ++i)
            if (b2Dot(s.polygon.normals[i], b2Sub(p, s.polygon.vertices[i])) > s.polygon.radius)
                return false;
        return true;
    }
}

} // namespace layer

} // namespace b2c
