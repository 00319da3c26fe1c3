// A shape record's exact geometry in the world: its box, whether it touches
// another shape, and the point test.
#include "app/physics/Records.h"

#include <algorithm>
#include <cfloat>

namespace b2c {

namespace layer {

// Reads the library's current transform, so b.body must exist. The rotation is rebuilt member by
// member because the two libraries store sine and cosine in opposite order.
b2c::b2Transform bodyTransform(const Body& b)
{
    const ::b2Transform& xf = b.body->GetTransform();
    return {fromLib(xf.p), {xf.q.c, xf.q.s}};
}

namespace {

// Exact on purpose: only then can a box's corners be moved by adding the position alone.
bool unrotated(b2c::b2Transform xf) { return xf.q.c == 1.0f && xf.q.s == 0.0f; }

// A shape the sensor pass can test on its own: an axis-aligned box or a
// circle, in world space.
struct SimpleForm
{
    bool circle = false;
    V2 lower = {0.0f, 0.0f}; // the box, or the circle's centre
    V2 upper = {0.0f, 0.0f};
    float radius = 0.0f;
};

// A circle qualifies at any rotation, since only its centre has to be transformed. Capsules,
// rounded polygons and turned boxes return false.
bool simpleForm(const Shape& s, b2c::b2Transform xf, SimpleForm& out)
{
    if (s.type == b2_circleShape) {
        out.circle = true;
        out.lower = b2TransformPoint(xf, s.circle.center);
        out.radius = s.circle.radius;
        return true;
    }
    if (!s.alignedBox || !unrotated(xf))
        return false;
    out.circle = false;
    out.lower = b2Add(s.boxLower, xf.p);
    out.upper = b2Add(s.boxUpper, xf.p);
    return true;
}

// Squared distance from a point to a box (0 inside).
float pointBoxDistanceSquared(V2 p, V2 lower, V2 upper)
{
    // Clamping each coordinate gives the nearest point of the box. For p (3,1) and a box from
    // (-1,-1) to (1,1) that is (1,1), so the result is 4.
    V2 closest = {std::clamp(p.x, lower.x, upper.x), std::clamp(p.y, lower.y, upper.y)};
    return b2DistanceSquared(p, closest);
}

} // namespace

// The box has no margin; findCandidates adds its own. A body with a non-finite transform yields a
// non-finite box, which callers have to check for.
b2c::b2AABB shapeAABB(const Shape& s, b2c::b2Transform xf)
{
    if (s.alignedBox && unrotated(xf))
        return {b2Add(s.boxLower, xf.p), b2Add(s.boxUpper, xf.p)};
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
        // The box around both end circles: centres (0,0) and (2,1) with radius 0.5 give
        // (-0.5,-0.5) to (2.5,1.5).
        b2Vec2 lo = b2Min(p1, p2);
        b2Vec2 hi = b2Max(p1, p2);
        box = {{lo.x - r, lo.y - r}, {hi.x + r, hi.y + r}};
        break;
    }
    default: {
        // Starts from the first vertex, so the polygon must have at least one.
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

namespace {

// Distance proxy from the layer's own geometry (polygon radius 0, no skin).
void makeProxy(const Shape& s, ::b2Vec2* storage, ::b2DistanceProxy& proxy)
{
    // The proxy keeps a pointer to storage instead of copying the points, so the array must live
    // as long as the proxy is used. The shape stays in body space; the transforms are given
    // separately.
    switch (s.type) {
    case b2c::b2_circleShape:
        storage[0] = toLib(s.circle.center);
        proxy.Set(storage, 1, s.circle.radius);
        break;
    case b2c::b2_capsuleShape:
        storage[0] = toLib(s.capsule.center1);
        storage[1] = toLib(s.capsule.center2);
        // Two equal points would form a segment without a direction, so such a capsule is passed
        // as a single point. b2Shape_SetCapsule makes no circle of it as creation does.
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
    // In the first shape's own frame: far from the world's origin, the
    // library's distance loses the digits that tell a small overlap from a
    // small gap.
    b2c::b2Transform relative;
    // The inverse of the first rotation times the second: 30 and 90 degrees give 60. The positions
    // are subtracted before rotating, so bodies at x = 1000 and 1001.5 are compared over 1.5.
    relative.q = {xa.q.c * xb.q.c + xa.q.s * xb.q.s, xa.q.c * xb.q.s - xa.q.s * xb.q.c};
    relative.p = b2InvRotateVector(xa.q, b2Sub(xb.p, xa.p));
    input.transformA = toLibTransform(b2Transform_identity);
    input.transformB = toLibTransform(relative);
    // The radii are taken off the distance, and shapes that overlap give 0, never a negative
    // value.
    input.useRadii = true;
    ::b2SimplexCache cache;
    // An empty cache makes the library start afresh; its count is read as input and must be set.
    cache.count = 0;
    ::b2DistanceOutput output;
    ::b2Distance(&output, &cache, &input);
    return output.distance;
}

} // namespace

bool shapesTouch(const Shape& a, b2c::b2Transform xa, const Shape& b, b2c::b2Transform xb)
{
    const float tolerance = 10.0f * FLT_EPSILON;
    SimpleForm fa, fb;
    // One shape without a simple form is enough to send the pair to the library.
    if (!simpleForm(a, xa, fa) || !simpleForm(b, xb, fb))
        return shapeDistance(a, xa, b, xb) < tolerance;
    if (fa.circle && fb.circle) {
        // Comparing squares saves the root. Two circles of radius 0.5 with centres exactly 1 apart
        // touch, thanks to the tolerance.
        float reach = fa.radius + fb.radius + tolerance;
        return b2DistanceSquared(fa.lower, fb.lower) < reach * reach;
    }
    if (fa.circle || fb.circle) {
        const SimpleForm& round = fa.circle ? fa : fb;
        const SimpleForm& box = fa.circle ? fb : fa;
        float reach = round.radius + tolerance;
        // A centre inside the box has distance 0 and so always touches.
        return pointBoxDistanceSquared(round.lower, box.lower, box.upper) < reach * reach;
    }
    // Two boxes: the gaps along each axis (negative where they overlap).
    float gapX = std::max(fa.lower.x - fb.upper.x, fb.lower.x - fa.upper.x);
    float gapY = std::max(fa.lower.y - fb.upper.y, fb.lower.y - fa.upper.y);
    // Without this an overlap would count as distance once squared: -2 would become 4.
    gapX = std::max(gapX, 0.0f);
    gapY = std::max(gapY, 0.0f);
    return gapX * gapX + gapY * gapY < tolerance * tolerance;
}

bool pointInShape(const Shape& s, b2c::b2Transform xf, V2 worldPoint)
{
    // In body space the stored geometry can be used as it is, whatever the rotation.
    b2Vec2 p = b2InvTransformPoint(xf, worldPoint);
    switch (s.type) {
    case b2_circleShape:
        return b2DistanceSquared(p, s.circle.center) <= s.circle.radius * s.circle.radius;
    case b2_capsuleShape: {
        b2Vec2 a = s.capsule.center1;
        b2Vec2 d = b2Sub(s.capsule.center2, a);
        float ll = b2LengthSquared(d);
        // Position of the nearest point along the axis, held between the two centres. From (0,0)
        // to (4,0), the point (5,1) gives 20 / 16, cut to 1, so the distance is measured from
        // (4,0). A zero-length capsule uses its first centre and avoids dividing by 0.
        float t = ll > 0.0f ? std::clamp(b2Dot(b2Sub(p, a), d) / ll, 0.0f, 1.0f) : 0.0f;
        b2Vec2 c = b2MulAdd(a, t, d);
        return b2DistanceSquared(p, c) <= s.capsule.radius * s.capsule.radius;
    }
    default:
        // Being outside a single edge by more than the radius is enough to reject the point; a
        // point exactly on an edge counts as inside.
        for (int i = 0; i < s.polygon.count; ++i)
            if (b2Dot(s.polygon.normals[i], b2Sub(p, s.polygon.vertices[i])) > s.polygon.radius)
                return false;
        return true;
    }
}

} // namespace layer

} // namespace b2c
