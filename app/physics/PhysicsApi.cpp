// Box2D 3.1's C API on the system's Box2D 2.4.1. This is the only file of the
// game that includes a Box2D header.
//
// 2.4.1 does the collision response, the contact begin/end bookkeeping and the
// broad-phase queries. Everything 3.1 behaves differently in is done here: ids
// with generations, per-shape event switches, the double-buffered end events, the
// sensor pass (every body type, sensors included), exact shape geometry for
// sensors, rays and drawing, hulls, capsules and mass bookkeeping on reshape.
//
// 2.4.1 is built with assertions on, so nothing reaches it unchecked.
#define PHYSICS_API_NO_GLOBAL_NAMES
#include "app/physics/PhysicsApi.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

// ======================================================================== math

namespace b2c {

float b2Dot(b2Vec2 a, b2Vec2 b) { return a.x * b.x + a.y * b.y; }
// The sign tells the direction of the turn: (1,0) crossed with (0,1) gives 1, a left turn. The
// hull and polygon code below depends on this sign to tell the sides of a line apart and to
// require counter-clockwise order.
float b2Cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }
// With s = 1 the vector makes a quarter turn clockwise, so the edge (1,0) becomes (0,-1). The
// polygon code gets its outward normals from counter-clockwise edges this way.
b2Vec2 b2CrossVS(b2Vec2 v, float s) { return {s * v.y, -s * v.x}; }
b2Vec2 b2CrossSV(float s, b2Vec2 v) { return {-s * v.y, s * v.x}; }
b2Vec2 b2LeftPerp(b2Vec2 v) { return {-v.y, v.x}; }
b2Vec2 b2RightPerp(b2Vec2 v) { return {v.y, -v.x}; }
b2Vec2 b2Add(b2Vec2 a, b2Vec2 b) { return {a.x + b.x, a.y + b.y}; }
b2Vec2 b2Sub(b2Vec2 a, b2Vec2 b) { return {a.x - b.x, a.y - b.y}; }
b2Vec2 b2Neg(b2Vec2 a) { return {-a.x, -a.y}; }
// Does not clamp t, so values outside 0 to 1 extrapolate. The uses in this code pass 0.5 to get a
// midpoint.
b2Vec2 b2Lerp(b2Vec2 a, b2Vec2 b, float t) { return {(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y}; }
b2Vec2 b2MulSV(float s, b2Vec2 v) { return {s * v.x, s * v.y}; }
b2Vec2 b2MulAdd(b2Vec2 a, float s, b2Vec2 b) { return {a.x + s * b.x, a.y + s * b.y}; }
b2Vec2 b2MulSub(b2Vec2 a, float s, b2Vec2 b) { return {a.x - s * b.x, a.y - s * b.y}; }
b2Vec2 b2Abs(b2Vec2 a) { return {std::fabs(a.x), std::fabs(a.y)}; }
b2Vec2 b2Min(b2Vec2 a, b2Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
b2Vec2 b2Max(b2Vec2 a, b2Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
float b2Length(b2Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float b2LengthSquared(b2Vec2 v) { return v.x * v.x + v.y * v.y; }
float b2Distance(b2Vec2 a, b2Vec2 b) { return b2Length(b2Sub(b, a)); }
float b2DistanceSquared(b2Vec2 a, b2Vec2 b) { return b2LengthSquared(b2Sub(b, a)); }

b2Vec2 b2Normalize(b2Vec2 v)
{
    float length = b2Length(v);
    // A degenerate direction becomes the zero vector, so later cross and dot products with it are
    // 0 and no division by a tiny length takes place.
    if (length < FLT_EPSILON)
        return b2Vec2_zero;
    float inv = 1.0f / length;
    return {inv * v.x, inv * v.y};
}

bool b2IsValidFloat(float a) { return std::isfinite(a); }
bool b2IsValidVec2(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool b2IsValidRotation(b2Rot q)
{
    if (!std::isfinite(q.s) || !std::isfinite(q.c))
        return false;
    // Compares the squared length with 1, so the tolerance of about 0.0001 allows roughly half
    // that error in the length itself.
    return std::fabs(1.0f - (q.s * q.s + q.c * q.c)) < 6.0f * FLT_EPSILON + 1e-4f;
}

// The cosine comes first in b2Rot's initialiser; swapping the two would turn an angle of 0 into a
// quarter turn.
b2Rot b2MakeRot(float radians) { return {std::cos(radians), std::sin(radians)}; }
float b2Rot_GetAngle(b2Rot q) { return std::atan2(q.s, q.c); }
b2Vec2 b2RotateVector(b2Rot q, b2Vec2 v) { return {q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y}; }
b2Vec2 b2InvRotateVector(b2Rot q, b2Vec2 v) { return {q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y}; }
b2Vec2 b2TransformPoint(b2Transform t, b2Vec2 p) { return b2Add(b2RotateVector(t.q, p), t.p); }
// The translation has to come off before the rotation is undone; the other order would rotate the
// body's own position into the result.
b2Vec2 b2InvTransformPoint(b2Transform t, b2Vec2 p) { return b2InvRotateVector(t.q, b2Sub(p, t.p)); }

// ======================================================================== geometry

namespace {

// The length tolerance, in metres, behind the rules below: points weld under 4 slops (0.02), hull
// corners merge at 2 slops (0.01), a hull is refused at 1 slop, and the smallest radius is half a
// slop (0.0025).
const float kLinearSlop = 0.005f;

// Finds the hull points to the right of the directed line p1-p2 and returns them in order from p1
// to p2, without the end points themselves. The furthest point is surely on the hull; it replaces
// the line by two shorter ones, which are solved the same way.
b2Hull recurseHull(b2Vec2 p1, b2Vec2 p2, const b2Vec2* ps, int count)
{
    b2Hull hull;
    hull.count = 0;
    if (count == 0)
        return hull;

    b2Vec2 e = b2Normalize(b2Sub(p2, p1));

    // Keep the points right of p1-p2 and find the furthest one.
    b2Vec2 rightPoints[B2_MAX_POLYGON_VERTICES];
    int rightCount = 0;
    int bestIndex = 0;
    float bestDistance = b2Cross(b2Sub(ps[0], p1), e);
    if (bestDistance > 0.0f)
        rightPoints[rightCount++] = ps[0];
    for (int i = 1; i < count; ++i) {
        float distance = b2Cross(b2Sub(ps[i], p1), e);
        // The strict comparison keeps the first of several equally distant points, so the result
        // depends on the input order in a fixed way.
        if (distance > bestDistance) {
            bestIndex = i;
            bestDistance = distance;
        }
        if (distance > 0.0f)
            rightPoints[rightCount++] = ps[i];
    }

    // Anything closer than 0.01 to the line is treated as being on it. The recursion ends here as
    // well, because the split point sits on both new lines and its distance there is zero up to
    // round-off.
    if (bestDistance < 2.0f * kLinearSlop)
        return hull;

    b2Vec2 bestPoint = ps[bestIndex];
    // Both calls receive the same list and filter it against their own line. A point inside the
    // triangle p1, bestPoint, p2 is to the right of neither line and drops out.
    b2Hull hull1 = recurseHull(p1, bestPoint, rightPoints, rightCount);
    b2Hull hull2 = recurseHull(bestPoint, p2, rightPoints, rightCount);

    for (int i = 0; i < hull1.count && hull.count < B2_MAX_POLYGON_VERTICES; ++i)
        hull.points[hull.count++] = hull1.points[i];
    // The split point goes between the two partial results so that the list keeps running from p1
    // to p2. The capacity checks keep the writes inside the fixed array.
    if (hull.count < B2_MAX_POLYGON_VERTICES)
        hull.points[hull.count++] = bestPoint;
    for (int i = 0; i < hull2.count && hull.count < B2_MAX_POLYGON_VERTICES; ++i)
        hull.points[hull.count++] = hull2.points[i];
    return hull;
}

// Averages the centroids of a fan of triangles, weighted by signed area; it needs at least one
// vertex. For the square (0,0), (1,0), (1,1), (0,1) both triangles have area 0.5 and add (1/3,
// 1/6) and (1/6, 1/3), which gives (0.5, 0.5). Counter-clockwise order makes the area positive,
// and sanitizePolygon uses areaOut to test just that.
b2Vec2 polygonCentroid(const b2Vec2* vertices, int count, float* areaOut)
{
    b2Vec2 center = {0.0f, 0.0f};
    float area = 0.0f;
    // Triangles from the first vertex keep round-off small.
    b2Vec2 origin = vertices[0];
    const float inv3 = 1.0f / 3.0f;
    for (int i = 1; i < count - 1; ++i) {
        b2Vec2 e1 = b2Sub(vertices[i], origin);
        b2Vec2 e2 = b2Sub(vertices[i + 1], origin);
        float a = 0.5f * b2Cross(e1, e2);
        center = b2MulAdd(center, a * inv3, b2Add(e1, e2));
        area += a;
    }
    if (areaOut)
        *areaOut = area;
    // Written as a negation so that NaN is caught along with zero and negative areas. The first
    // vertex is returned, and areaOut has already been filled in by then.
    if (!(area > 0.0f))
        return origin;
    float invArea = 1.0f / area;
    return b2Add(origin, {center.x * invArea, center.y * invArea});
}

} // namespace

// Builds a counter-clockwise hull from a point cloud in any order: weld near duplicates, pick two
// extreme points, solve both sides of the line between them, then merge flat corners. A result
// with count 0 is the failure signal, and b2ValidateHull refuses it.
b2Hull b2ComputeHull(const b2Vec2* points, int count)
{
    b2Hull hull;
    hull.count = 0;
    if (points == nullptr || count < 3 || count > B2_MAX_POLYGON_VERTICES)
        return hull;
    for (int i = 0; i < count; ++i)
        if (!b2IsValidVec2(points[i]))
            return hull;

    // The box starts inside out, so the first point sets both corners. It takes in welded points
    // too, which does no harm because it is needed just for a centre.
    b2AABB aabb = {{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};

    // Weld points closer than 4 slops (compared with every earlier input point).
    b2Vec2 ps[B2_MAX_POLYGON_VERTICES];
    int n = 0;
    // The squared form of 4 slops: 16 * 0.005 * 0.005 = 0.0004, the square of 0.02. Comparing
    // squares saves the square root.
    const float tolSqr = 16.0f * kLinearSlop * kLinearSlop;
    for (int i = 0; i < count; ++i) {
        aabb.lowerBound = b2Min(aabb.lowerBound, points[i]);
        aabb.upperBound = b2Max(aabb.upperBound, points[i]);
        bool unique = true;
        // The comparison runs over the input, not over the kept points, so a dropped point can
        // still weld a later one. At x = 0, 0.015 and 0.03 the second point goes because of the
        // first and the third because of the second, leaving one.
        for (int j = 0; j < i; ++j) {
            if (b2DistanceSquared(points[i], points[j]) < tolSqr) {
                unique = false;
                break;
            }
        }
        if (unique)
            ps[n++] = points[i];
    }
    if (n < 3)
        return hull;

    // The point furthest from the box centre is surely on the hull.
    b2Vec2 c = b2Lerp(aabb.lowerBound, aabb.upperBound, 0.5f);
    int f1 = 0;
    float dsq1 = b2DistanceSquared(c, ps[0]);
    for (int i = 1; i < n; ++i) {
        float dsq = b2DistanceSquared(c, ps[i]);
        if (dsq > dsq1) {
            f1 = i;
            dsq1 = dsq;
        }
    }
    b2Vec2 p1 = ps[f1];
    // The last point fills the gap, so ps loses its input order. That is fine because the hull
    // order comes from the recursion.
    ps[f1] = ps[n - 1];
    n = n - 1;

    // The point furthest from a hull point is an extreme point too, so p1 and p2 are both real
    // corners and the line between them cuts the hull in two.
    int f2 = 0;
    float dsq2 = b2DistanceSquared(p1, ps[0]);
    for (int i = 1; i < n; ++i) {
        float dsq = b2DistanceSquared(p1, ps[i]);
        if (dsq > dsq2) {
            f2 = i;
            dsq2 = dsq;
        }
    }
    b2Vec2 p2 = ps[f2];
    ps[f2] = ps[n - 1];
    n = n - 1;

    // Split the rest into the points right and left of p1-p2, skipping those
    // very close to the line.
    b2Vec2 rightPoints[B2_MAX_POLYGON_VERTICES - 2];
    int rightCount = 0;
    b2Vec2 leftPoints[B2_MAX_POLYGON_VERTICES - 2];
    int leftCount = 0;
    b2Vec2 e = b2Normalize(b2Sub(p2, p1));
    for (int i = 0; i < n; ++i) {
        float d = b2Cross(b2Sub(ps[i], p1), e);
        // Points in the band of 0.01 on either side of the line go to neither list and so cannot
        // become corners.
        if (d >= 2.0f * kLinearSlop)
            rightPoints[rightCount++] = ps[i];
        else if (d <= -2.0f * kLinearSlop)
            leftPoints[leftCount++] = ps[i];
    }

    b2Hull hull1 = recurseHull(p1, p2, rightPoints, rightCount);
    // The line is reversed here, which makes the left points right points. Its result runs from p2
    // back to p1 and so closes the loop in counter-clockwise order.
    b2Hull hull2 = recurseHull(p2, p1, leftPoints, leftCount);
    if (hull1.count == 0 && hull2.count == 0)
        return hull; // all points collinear

    // Order matters: p1, the points right of the line, p2, then the points on the other side. Both
    // b2ValidateHull and the outward normals need this counter-clockwise sequence.
    hull.points[hull.count++] = p1;
    for (int i = 0; i < hull1.count && hull.count < B2_MAX_POLYGON_VERTICES; ++i)
        hull.points[hull.count++] = hull1.points[i];
    if (hull.count < B2_MAX_POLYGON_VERTICES)
        hull.points[hull.count++] = p2;
    for (int i = 0; i < hull2.count && hull.count < B2_MAX_POLYGON_VERTICES; ++i)
        hull.points[hull.count++] = hull2.points[i];

    // Merge collinear points.
    bool searching = true;
    while (searching && hull.count > 2) {
        searching = false;
        for (int i = 0; i < hull.count; ++i) {
            int i1 = i;
            int i2 = (i + 1) % hull.count;
            int i3 = (i + 2) % hull.count;
            b2Vec2 s1 = hull.points[i1];
            b2Vec2 s2 = hull.points[i2];
            b2Vec2 s3 = hull.points[i3];
            b2Vec2 r = b2Normalize(b2Sub(s3, s1));
            // Measures how far the middle of three neighbours stands out from the chord between
            // the other two. A proper corner stands out to the right and gives a positive value;
            // for (0,0), (1,-0.008), (2,0) the distance is 0.008, so the middle point is merged
            // away.
            float distance = b2Cross(b2Sub(s2, s1), r);
            if (distance <= 2.0f * kLinearSlop) {
                // Closes the gap in place. When i2 has wrapped round to 0, the list simply starts
                // with what was its second point.
                for (int j = i2; j < hull.count - 1; ++j)
                    hull.points[j] = hull.points[j + 1];
                hull.count -= 1;
                // The removal changes the chords of the neighbours and shifts the indices, so the
                // scan starts again from the beginning.
                searching = true;
                break;
            }
        }
    }
    // Two points left over enclose no area; they are reported as a failed hull.
    if (hull.count < 3)
        hull.count = 0;
    return hull;
}

// The gate in front of polygon building: b2MakePolygon and b2MakeOffsetPolygon use a hull just
// when this returns true. The count is checked first because the loops index the fixed array with
// it.
bool b2ValidateHull(const b2Hull* hull)
{
    if (hull == nullptr || hull->count < 3 || hull->count > B2_MAX_POLYGON_VERTICES)
        return false;
    for (int i = 0; i < hull->count; ++i)
        if (!b2IsValidVec2(hull->points[i]))
            return false;

    // Every point must be behind every edge (convex, counter-clockwise).
    for (int i = 0; i < hull->count; ++i) {
        int i1 = i;
        int i2 = i < hull->count - 1 ? i1 + 1 : 0;
        b2Vec2 p = hull->points[i1];
        b2Vec2 e = b2Normalize(b2Sub(hull->points[i2], p));
        for (int j = 0; j < hull->count; ++j) {
            if (j == i1 || j == i2)
                continue;
            // Zero counts as a failure too, so a third point exactly on an edge's line is refused,
            // as is a repeated point, whose edge normalises to zero. A clockwise hull fails
            // because its other points lie to the right of the edge.
            if (b2Cross(b2Sub(hull->points[j], p), e) >= 0.0f)
                return false;
        }
    }

    // No collinear points.
    for (int i = 0; i < hull->count; ++i) {
        int i1 = i;
        int i2 = (i + 1) % hull->count;
        int i3 = (i + 2) % hull->count;
        b2Vec2 p1 = hull->points[i1];
        b2Vec2 p2 = hull->points[i2];
        b2Vec2 p3 = hull->points[i3];
        b2Vec2 e = b2Normalize(b2Sub(p3, p1));
        // The corner must stand out from the chord of its neighbours by more than 0.005.
        // b2ComputeHull merges up to 0.01, so its results clear this with some room for round-off.
        if (b2Cross(b2Sub(p2, p1), e) <= kLinearSlop)
            return false;
    }
    return true;
}

// Turns a checked hull into a polygon with normals and centroid. A hull that fails the check gives
// a square of side 1 around the origin instead of an error, so the caller gets a usable polygon
// either way.
b2Polygon b2MakePolygon(const b2Hull* hull, float radius)
{
    if (!b2ValidateHull(hull))
        return b2MakeSquare(0.5f);

    b2Polygon shape = {};
    shape.count = hull->count;
    shape.radius = std::isfinite(radius) && radius > 0.0f ? radius : 0.0f;
    for (int i = 0; i < shape.count; ++i)
        shape.vertices[i] = hull->points[i];
    for (int i = 0; i < shape.count; ++i) {
        int i2 = i + 1 < shape.count ? i + 1 : 0;
        b2Vec2 edge = b2Sub(shape.vertices[i2], shape.vertices[i]);
        // normals[i] belongs to the edge from vertex i to the next one. The clockwise quarter turn
        // points it outward because the vertices run counter-clockwise.
        shape.normals[i] = b2Normalize(b2CrossVS(edge, 1.0f));
    }
    shape.centroid = polygonCentroid(shape.vertices, shape.count, nullptr);
    return shape;
}

b2Polygon b2MakeOffsetPolygon(const b2Hull* hull, b2Vec2 position, b2Rot rotation)
{
    // The hull is tested before it is moved, and b2MakePolygon tests the moved copy again. A
    // non-finite position or rotation is caught by that second test. In both cases the fallback
    // square sits at the origin, without the offset.
    if (!b2ValidateHull(hull))
        return b2MakeSquare(0.5f);
    b2Transform t = {position, rotation};
    b2Hull moved = *hull;
    for (int i = 0; i < moved.count; ++i)
        moved.points[i] = b2TransformPoint(t, hull->points[i]);
    return b2MakePolygon(&moved, 0.0f);
}

b2Polygon b2MakeSquare(float halfWidth) { return b2MakeBox(halfWidth, halfWidth); }

// Corners run counter-clockwise from the lower left, and normals[i] matches the edge leaving
// vertex i, the same pairing b2MakePolygon produces. The half sizes are stored as given;
// sanitizePolygon looks at them when a shape is made.
b2Polygon b2MakeBox(float halfWidth, float halfHeight)
{
    b2Polygon shape = {};
    shape.count = 4;
    shape.vertices[0] = {-halfWidth, -halfHeight};
    shape.vertices[1] = {halfWidth, -halfHeight};
    shape.vertices[2] = {halfWidth, halfHeight};
    shape.vertices[3] = {-halfWidth, halfHeight};
    shape.normals[0] = {0.0f, -1.0f};
    shape.normals[1] = {1.0f, 0.0f};
    shape.normals[2] = {0.0f, 1.0f};
    shape.normals[3] = {-1.0f, 0.0f};
    shape.radius = 0.0f;
    shape.centroid = b2Vec2_zero;
    return shape;
}

b2Polygon b2MakeRoundedBox(float halfWidth, float halfHeight, float radius)
{
    b2Polygon shape = b2MakeBox(halfWidth, halfHeight);
    // Stored as given; sanitizePolygon turns a negative or non-finite radius into 0 when the
    // polygon becomes a shape.
    shape.radius = radius;
    return shape;
}

// The normals are rotated but not translated, since they are directions. By symmetry the centre of
// the box is its centroid, so no computation is needed.
b2Polygon b2MakeOffsetBox(float halfWidth, float halfHeight, b2Vec2 center, b2Rot rotation)
{
    b2Transform xf = {center, rotation};
    b2Polygon shape = {};
    shape.count = 4;
    shape.vertices[0] = b2TransformPoint(xf, {-halfWidth, -halfHeight});
    shape.vertices[1] = b2TransformPoint(xf, {halfWidth, -halfHeight});
    shape.vertices[2] = b2TransformPoint(xf, {halfWidth, halfHeight});
    shape.vertices[3] = b2TransformPoint(xf, {-halfWidth, halfHeight});
    shape.normals[0] = b2RotateVector(xf.q, {0.0f, -1.0f});
    shape.normals[1] = b2RotateVector(xf.q, {1.0f, 0.0f});
    shape.normals[2] = b2RotateVector(xf.q, {0.0f, 1.0f});
    shape.normals[3] = b2RotateVector(xf.q, {-1.0f, 0.0f});
    shape.radius = 0.0f;
    shape.centroid = center;
    return shape;
}

b2MassData b2ComputeCircleMass(const b2Circle* shape, float density)
{
    float rr = shape->radius * shape->radius;
    b2MassData m;
    m.mass = density * B2_PI * rr;
    m.center = shape->center;
    // The inertia is taken about the body origin: the disc's own 0.5 * r * r plus the squared
    // distance of its centre. With density 1, radius 1 and centre (2,0) the mass is pi and the
    // inertia pi * (0.5 + 4), about 14.14.
    m.rotationalInertia = m.mass * (0.5f * rr + b2Dot(shape->center, shape->center));
    return m;
}

// Treats the capsule as a rectangle of length times twice the radius, plus two half discs that
// together weigh as much as one full circle. With density 1, radius 0.5 and length 1 the mass is
// 0.785 + 1 = 1.785.
b2MassData b2ComputeCapsuleMass(const b2Capsule* shape, float density)
{
    float radius = shape->radius;
    float rr = radius * radius;
    b2Vec2 p1 = shape->center1;
    b2Vec2 p2 = shape->center2;
    float length = b2Length(b2Sub(p2, p1));
    float ll = length * length;
    float circleMass = density * (B2_PI * rr);
    float boxMass = density * (2.0f * radius * length);
    b2MassData m;
    m.mass = circleMass + boxMass;
    m.center = b2Lerp(p1, p2, 0.5f);
    // The distance of a half disc's centroid from its flat side. The half discs sit outside the
    // segment, so each centroid is h + lc away from the middle.
    float lc = 4.0f * radius / (3.0f * B2_PI);
    float h = 0.5f * length;
    // Moving a half disc's inertia first to its own centroid and then out to h + lc makes the two
    // lc * lc terms cancel, which leaves h * h + 2 * h * lc on top of the disc's own part.
    float circleInertia = circleMass * (0.5f * rr + h * h + 2.0f * h * lc);
    float boxInertia = boxMass * (4.0f * rr + ll) / 12.0f;
    // The parts so far are about the capsule's middle; the last term moves the sum to the body
    // origin, as updateMassFromShapes expects from the three mass functions.
    m.rotationalInertia = circleInertia + boxInertia + m.mass * b2Dot(m.center, m.center);
    return m;
}

// Sums a fan of triangles from the first vertex and counts just the area inside the vertices; the
// radius adds no mass. The inertia returned is about the body origin, as for circles and capsules.
b2MassData b2ComputePolygonMass(const b2Polygon* shape, float density)
{
    b2MassData m = {0.0f, b2Vec2_zero, 0.0f};
    if (shape->count < 3)
        return m;
    b2Vec2 center = {0.0f, 0.0f};
    float area = 0.0f;
    float rotationalInertia = 0.0f;
    b2Vec2 r = shape->vertices[0];
    const float inv3 = 1.0f / 3.0f;
    for (int i = 1; i < shape->count - 1; ++i) {
        b2Vec2 e1 = b2Sub(shape->vertices[i], r);
        b2Vec2 e2 = b2Sub(shape->vertices[i + 1], r);
        float D = b2Cross(e1, e2);
        float triangleArea = 0.5f * D;
        area += triangleArea;
        center = b2MulAdd(center, triangleArea * inv3, b2Add(e1, e2));
        float ex1 = e1.x, ey1 = e1.y;
        float ex2 = e2.x, ey2 = e2.y;
        float intx2 = ex1 * ex1 + ex2 * ex1 + ex2 * ex2;
        float inty2 = ey1 * ey1 + ey2 * ey1 + ey2 * ey2;
        // Adds the triangle's second moment about the first vertex, with density left out until
        // the end. For a unit square both triangles have D = 1 and add 4/12, together 2/3.
        rotationalInertia += (0.25f * inv3 * D) * (intx2 + inty2);
    }
    // A clockwise, flat or NaN polygon returns the zeroed result and so adds nothing to its body.
    if (!(area > 0.0f))
        return m;
    m.mass = density * area;
    float invArea = 1.0f / area;
    center = {center.x * invArea, center.y * invArea};
    m.center = b2Add(r, center);
    m.rotationalInertia = density * rotationalInertia;
    // Moves the inertia from the first vertex to the centroid and from there to the body origin in
    // one step. For the unit square around the origin: 2/3 + 1 * (0 - 0.5) = 1/6, the known value
    // for a unit square.
    m.rotationalInertia += m.mass * (b2Dot(m.center, m.center) - b2Dot(center, center));
    return m;
}

// ======================================================================== defaults

b2Filter b2DefaultFilter() { return {B2_DEFAULT_CATEGORY_BITS, B2_DEFAULT_MASK_BITS, 0}; }
// The bits have the same meaning as in a shape's filter: ClosestRay needs a match in both
// directions, so a mask of 0 finds nothing.
b2QueryFilter b2DefaultQueryFilter() { return {B2_DEFAULT_CATEGORY_BITS, B2_DEFAULT_MASK_BITS}; }

// Zeroes the struct and then sets the defaults that are not zero. b2CreateWorld falls back on this
// for a null definition and takes gravity, restitution threshold and the sleeping and continuous
// switches from it.
b2WorldDef b2DefaultWorldDef()
{
    b2WorldDef def = {};
    def.gravity = {0.0f, -10.0f};
    def.hitEventThreshold = 1.0f;
    def.restitutionThreshold = 1.0f;
    def.contactHertz = 30.0f;
    def.contactDampingRatio = 10.0f;
    def.jointHertz = 60.0f;
    def.jointDampingRatio = 2.0f;
    def.maxContactPushSpeed = 3.0f;
    def.maximumLinearSpeed = 400.0f;
    def.enableSleep = true;
    def.enableContinuous = true;
    def.internalValue = 1152023;
    return def;
}

b2BodyDef b2DefaultBodyDef()
{
    b2BodyDef def = {};
    def.type = b2_staticBody;
    // The identity has to be set explicitly, because a zeroed rotation has length 0 and is no
    // valid rotation.
    def.rotation = b2Rot_identity;
    def.sleepThreshold = 0.05f;
    def.gravityScale = 1.0f;
    def.enableSleep = true;
    def.isAwake = true;
    def.isEnabled = true;
    def.internalValue = 1152023;
    return def;
}

b2SurfaceMaterial b2DefaultSurfaceMaterial()
{
    b2SurfaceMaterial material = {};
    material.friction = 0.6f;
    return material;
}

// The event switches and the sensor flag stay false from the zeroing, so a shape sends no sensor
// or contact events on its own account unless asked to. With updateBodyMass true, creating shapes
// one after another recomputes the body's mass after each of them.
b2ShapeDef b2DefaultShapeDef()
{
    b2ShapeDef def = {};
    def.material = b2DefaultSurfaceMaterial();
    def.density = 1.0f;
    def.filter = b2DefaultFilter();
    def.updateBodyMass = true;
    def.internalValue = 1152023;
    return def;
}

namespace {
void drawNothingPolygon(const b2Vec2*, int, b2HexColor, void*) {}
void drawNothingSolidPolygon(b2Transform, const b2Vec2*, int, float, b2HexColor, void*) {}
void drawNothingCircle(b2Vec2, float, b2HexColor, void*) {}
void drawNothingSolidCircle(b2Transform, float, b2HexColor, void*) {}
void drawNothingSolidCapsule(b2Vec2, b2Vec2, float, b2HexColor, void*) {}
void drawNothingSegment(b2Vec2, b2Vec2, b2HexColor, void*) {}
void drawNothingTransform(b2Transform, void*) {}
void drawNothingPoint(b2Vec2, float, b2HexColor, void*) {}
void drawNothingString(b2Vec2, const char*, b2HexColor, void*) {}
} // namespace

b2DebugDraw b2DefaultDebugDraw()
{
    b2DebugDraw draw = {};
    draw.DrawPolygonFcn = drawNothingPolygon;
    draw.DrawSolidPolygonFcn = drawNothingSolidPolygon;
    draw.DrawCircleFcn = drawNothingCircle;
    draw.DrawSolidCircleFcn = drawNothingSolidCircle;
    draw.DrawSolidCapsuleFcn = drawNothingSolidCapsule;
    draw.DrawSegmentFcn = drawNothingSegment;
    draw.DrawTransformFcn = drawNothingTransform;
    draw.DrawPointFcn = drawNothingPoint;
    draw.DrawStringFcn = drawNothingString;
    // The bounds cover the whole float range, so switching on useDrawingBounds without setting
    // them culls no finite shape. The mass labels stay off from the zeroing.
    draw.drawingBounds = {{-FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX}};
    draw.drawShapes = true;
    return draw;
}

} // namespace b2c

// ======================================================================== the layer's records

// Inside b2c, unqualified names are the 3.1 ones; the library's are written ::b2...
namespace b2c {
namespace {

using V2 = b2c::b2Vec2;

// Caps the work of one b2World_Step call. Together with the travel limit this covers 60 * 1.8 =
// 108 m of movement per call; beyond that the internal steps grow longer instead of more numerous.
const int kMaxInternalSteps = 60;
// Time steps up to this length go to the library whole; longer ones are cut into pieces of at most
// 1/60 s, as far as the step cap allows.
const float kSingleStepLimit = 1.0f / 30.0f;
// The library moves a body at most 2 m per step and cuts its velocity for good
// beyond that; stay below with some room for the step's own acceleration.
const float kStepTravel = 1.8f;
// 3.1 clamps every body to this speed.
const float kMaxSpeed = 400.0f;

// Counts refused calls. Besides stale ids that includes null arguments and calls made while the
// world is stepping. It only grows and is read through physicsLayerStaleIdCalls.
int g_staleIdCalls = 0;

::b2Vec2 toLib(V2 v) { return ::b2Vec2(v.x, v.y); }
V2 fromLib(const ::b2Vec2& v) { return {v.x, v.y}; }

// One shape as the caller knows it, kept in a reusable slot of World::shapes. It holds the exact
// geometry in body space, while the library sees one to three fixtures made from it that carry the
// slot index back.
struct Shape
{
    bool alive = false;
    // Survives the freeing of the slot and is raised on reuse, so an id handed out earlier stops
    // matching.
    uint16_t generation = 0;
    // Index into World::bodies, not a pointer, because that vector moves its elements when it
    // grows.
    int body = -1;
    // Selects which of the three geometry members counts. After a reshape the others may still
    // hold old values.
    b2c::b2ShapeType type = b2c::b2_polygonShape;
    b2c::b2Polygon polygon = {};
    b2c::b2Circle circle = {};
    b2c::b2Capsule capsule = {};
    float density = 1.0f;
    float friction = 0.6f;
    float restitution = 0.0f;
    bool isSensor = false;
    bool enableSensorEvents = false;
    bool enableContactEvents = false;
    bool enableHitEvents = false;
    b2c::b2Filter filter = {};
    // Stored and handed back untouched; the layer neither reads nor frees what it points to.
    void* userData = nullptr;
    // Zero means no custom colour; shapeColor then picks one from the body's state.
    uint32_t customColor = 0;
    ::b2Fixture* fixtures[3] = {nullptr, nullptr, nullptr};
    // How many entries of fixtures are in use: one for a circle, a polygon or a nearly pointlike
    // capsule, three for a capsule with length.
    int fixtureCount = 0;
    // Position in World::sensors, or -1 for a shape that is not a sensor. removeSensor keeps it
    // right when entries move.
    int sensorIndex = -1;
    std::vector<b2ShapeId> overlaps; // sorted by (index1, generation)
    // Number of the last sensor query that found this shape; it stops a capsule from being listed
    // once per fixture.
    unsigned queryStamp = 0;
};

// One body in a reusable slot of World::bodies. The library body does the motion, and this record
// keeps what the library cannot give back as it was set, such as the exact mass and the order of
// the shapes.
struct Body
{
    bool alive = false;
    uint16_t generation = 0;
    ::b2Body* body = nullptr;
    b2c::b2BodyType type = b2c::b2_staticBody;
    std::vector<int> shapes; // creation order; 3.1 lists the newest first
    void* userData = nullptr;
    int listIndex = -1; // position in World::staticBodies or World::movingBodies
    // The mass as 3.1 keeps it; the library's fixtures have no density and only
    // ever receive this record.
    float mass = 0.0f;
    V2 localCenter = {0.0f, 0.0f};
    float inertia = 0.0f; // about the centre of mass
    V2 lastPosition = {0.0f, 0.0f}; // last finite position seen before a step
};

// A logical contact (one per pair of layer shapes, whatever the fixture count).
struct PairKey
{
    // pairKey puts the smaller index in a, so the same two shapes give one key whichever fixture
    // the library names first.
    int32_t a, b;
    // With the generations in the key, a new shape in a reused slot does not pick up the record of
    // the old one.
    uint16_t genA, genB;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b && genA == o.genA && genB == o.genB; }
};

struct PairKeyHash
{
    size_t operator()(const PairKey& k) const
    {
        // The two indices fill the upper and lower half of the word. The multiplication spreads
        // the generation bits over the word, and the final shift folds high bits into the low
        // ones, which survive a narrower size_t.
        uint64_t h = (uint64_t(uint32_t(k.a)) << 32) ^ uint64_t(uint32_t(k.b));
        h ^= (uint64_t(k.genA) << 16 | k.genB) * 0x9E3779B97F4A7C15ULL;
        return size_t(h ^ (h >> 29));
    }
};

// What the layer remembers about two shapes across the several library contacts they may have.
// Filter::ShouldCollide creates it, the Listener counts in it, and sweepPairs removes it.
struct PairState
{
    bool reportEvents = false; // decided when the contact was created
    bool reported = false;     // a begin went out for the current touch
    int touching = 0;          // touching library contacts of the pair
    unsigned seen = 0;         // sweep stamp
};

struct World;

class Listener : public ::b2ContactListener
{
public:
    // Set by b2CreateWorld once the World has its final address; the callbacks use it without a
    // null check.
    World* world = nullptr;
    void BeginContact(::b2Contact* contact) override;
    void EndContact(::b2Contact* contact) override;
};

class Filter : public ::b2ContactFilter
{
public:
    World* world = nullptr;
    bool ShouldCollide(::b2Fixture* fixtureA, ::b2Fixture* fixtureB) override;
};

// All state of one simulation. Bodies and shapes are addressed by slot index, freed slots are
// collected for reuse, and the library world calls back into listener and filter, which point to
// this record. Its address therefore has to stay put while the library world lives.
struct World
{
    bool alive = false;
    uint16_t generation = 0;
    // The record's own position in g_worlds; body and shape ids carry it to find their world.
    int index = 0;
    // Fresh body and shape slots start here, so ids of a destroyed world never
    // match the bodies of a new world in the same place.
    uint16_t slotGeneration = 0;
    ::b2World* world = nullptr;
    Listener listener;
    Filter filter;
    // True just while the library is inside its own step. API calls from a callback are then
    // refused where they would change or read bodies and shapes.
    bool locked = false;
    bool enableContinuous = true;
    // Copied into the fixtures as they are made, so it has to be set before the first shape.
    float restitutionThreshold = 1.0f;

    std::vector<Body> bodies;
    // Freed slots, used last in, first out; the generation in the slot tells its successive users
    // apart.
    std::vector<int> freeBodies;
    std::vector<Shape> shapes;
    std::vector<int> freeShapes;
    // Slot indices of the sensor shapes. The order changes on removal, because the last entry
    // fills the gap.
    std::vector<int> sensors;
    // Kept apart from the moving bodies so that drawing can start with the static ones and
    // limitSpeeds can skip them.
    std::vector<int> staticBodies;
    std::vector<int> movingBodies;

    std::vector<b2c::b2ContactBeginTouchEvent> contactBegin;
    // Two buffers: one collects end events, including those caused by destroying shapes between
    // steps, while the other can be read. b2World_Step exchanges them.
    std::vector<b2c::b2ContactEndTouchEvent> contactEnd[2];
    std::vector<b2c::b2ContactHitEvent> contactHit;
    std::vector<b2c::b2SensorBeginTouchEvent> sensorBegin;
    std::vector<b2c::b2SensorEndTouchEvent> sensorEnd[2];
    // The buffer being written; readers take the other one, 1 - endIndex.
    int endIndex = 0;

    std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
    // Raised with each sweep, so marks left by an earlier sweep do not count and need no clearing.
    unsigned sweepStamp = 0;
    unsigned queryStamp = 0;
};

// Holds pointers so that a World keeps its address when the vector grows. The record of a
// destroyed world stays here until its slot is used again, because it remembers the generation.
std::vector<World*> g_worlds;
std::vector<int> g_freeWorlds;
// Start value for the slots of the next world; b2CreateWorld moves it on by 1000 each time.
uint16_t g_nextSlotGeneration = 0;

// ------------------------------------------------------------------ id resolution

World* findWorld(b2WorldId id)
{
    // Ids count from 1, so a zeroed id gives -1 here and is refused.
    int index = int(id.index1) - 1;
    if (index < 0 || index >= int(g_worlds.size()))
        return nullptr;
    World* w = g_worlds[index];
    if (w == nullptr || !w->alive || w->generation != id.generation)
        return nullptr;
    return w;
}

// Body and shape ids carry the world's index but not its generation, so this checks just that a
// live world is there. The different start generations of the slots tell the worlds themselves
// apart.
World* findWorldByIndex(int world0)
{
    if (world0 < 0 || world0 >= int(g_worlds.size()))
        return nullptr;
    World* w = g_worlds[world0];
    return (w && w->alive) ? w : nullptr;
}

template <typename Id>
bool resolveBody(Id id, World*& w, Body*& b)
{
    // Writes w and b even on some failures, so callers may use them just when the result is true.
    // The pointer b is good until w->bodies grows or the slot is reset.
    w = findWorldByIndex(id.world0);
    if (w == nullptr)
        return false;
    int index = id.index1 - 1;
    if (index < 0 || index >= int(w->bodies.size()))
        return false;
    b = &w->bodies[index];
    return b->alive && b->generation == id.generation;
}

// The same lookup for shapes. The pointer it yields points into w->shapes and is lost when a new
// shape makes that vector grow.
bool resolveShape(b2ShapeId id, World*& w, Shape*& s)
{
    w = findWorldByIndex(id.world0);
    if (w == nullptr)
        return false;
    int index = id.index1 - 1;
    if (index < 0 || index >= int(w->shapes.size()))
        return false;
    s = &w->shapes[index];
    return s->alive && s->generation == id.generation;
}

// Reads the generation from the slot, so an id for an event must be made before the slot is freed
// or reused.
b2ShapeId makeShapeId(const World& w, int index)
{
    return {index + 1, uint16_t(w.index), w.shapes[index].generation};
}

b2BodyId makeBodyId(const World& w, int index)
{
    return {index + 1, uint16_t(w.index), w.bodies[index].generation};
}

// addFixture stores the slot index in the fixture, which makes this the way back from the library
// to the layer. The cast just reaches the accessor; nothing is changed.
int shapeIndexOf(const ::b2Fixture* f) { return int(const_cast<::b2Fixture*>(f)->GetUserData().pointer); }

// A body of a world that is stepping must not be touched (the library asserts).
#define LAYER_BODY_OR_RETURN(id, ret)                 \
    World* w = nullptr;                               \
    Body* b = nullptr;                                \
    if (!resolveBody(id, w, b) || w->locked) {        \
        ++g_staleIdCalls;                             \
        return ret;                                   \
    }

// Declares w and s in the calling function and leaves it with ret when the id is stale or the
// world is stepping. Functions returning nothing pass an empty ret. Because the names end up in
// the caller's scope, it fits once per scope and has to stand before their first use.
#define LAYER_SHAPE_OR_RETURN(id, ret)                \
    World* w = nullptr;                               \
    Shape* s = nullptr;                               \
    if (!resolveShape(id, w, s) || w->locked) {       \
        ++g_staleIdCalls;                             \
        return ret;                                   \
    }

// ------------------------------------------------------------------ exact geometry

b2c::b2Transform bodyTransform(const Body& b)
{
    const ::b2Transform& xf = b.body->GetTransform();
    // The layer's rotation takes the cosine first, so the library's members are picked by name.
    return {fromLib(xf.p), {xf.q.c, xf.q.s}};
}

// The tight box of the exact shape in world space, without the margins of the library's broad
// phase. The sensor query, culling and b2Shape_GetAABB use it.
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
        // Rotated corners have to be taken one by one; rotating a local box would give a looser
        // result. The radius is added once at the end, on all four sides.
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
    // The proxy keeps a pointer to storage, so the caller's array must outlive it and have room
    // for the largest polygon.
    switch (s.type) {
    case b2c::b2_circleShape:
        storage[0] = toLib(s.circle.center);
        proxy.Set(storage, 1, s.circle.radius);
        break;
    case b2c::b2_capsuleShape:
        storage[0] = toLib(s.capsule.center1);
        storage[1] = toLib(s.capsule.center2);
        // A capsule of zero length is passed as one point, so that the proxy holds no duplicate
        // vertices.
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

// Gap between two shapes in world units, 0 when they touch or overlap. Two circles of radius 1
// give 1 with their centres 3 apart and 0 with them 1.5 apart.
float shapeDistance(const Shape& a, b2c::b2Transform xa, const Shape& b, b2c::b2Transform xb)
{
    ::b2Vec2 storageA[B2_MAX_POLYGON_VERTICES];
    ::b2Vec2 storageB[B2_MAX_POLYGON_VERTICES];
    ::b2DistanceInput input;
    makeProxy(a, storageA, input.proxyA);
    makeProxy(b, storageB, input.proxyB);
    input.transformA = toLibTransform(xa);
    input.transformB = toLibTransform(xb);
    // Takes both radii off the distance between the cores. Without it circles would be measured
    // between centres and capsules between segments.
    input.useRadii = true;
    ::b2SimplexCache cache;
    // An empty cache makes the library start from scratch; the count must be set because the
    // library reads it.
    cache.count = 0;
    ::b2DistanceOutput output;
    ::b2Distance(&output, &cache, &input);
    return output.distance;
}

bool pointInShape(const Shape& s, b2c::b2Transform xf, V2 worldPoint)
{
    // Moving the point into body space once is cheaper than moving the geometry into the world,
    // and distances stay the same.
    b2Vec2 p = b2InvTransformPoint(xf, worldPoint);
    switch (s.type) {
    case b2_circleShape:
        return b2DistanceSquared(p, s.circle.center) <= s.circle.radius * s.circle.radius;
    case b2_capsuleShape: {
        b2Vec2 a = s.capsule.center1;
        b2Vec2 d = b2Sub(s.capsule.center2, a);
        float ll = b2LengthSquared(d);
        // The nearest point of the segment as a share of its length, held to the two ends. For a
        // segment from (0,0) to (4,0) the point (6,1) gives 1.5, clamped to 1, so the distance is
        // measured from (4,0). A zero length would divide by zero and uses the first centre.
        float t = ll > 0.0f ? std::clamp(b2Dot(b2Sub(p, a), d) / ll, 0.0f, 1.0f) : 0.0f;
        b2Vec2 c = b2MulAdd(a, t, d);
        return b2DistanceSquared(p, c) <= s.capsule.radius * s.capsule.radius;
    }
    default:
        // The point is outside as soon as it lies further in front of one face than the radius.
        // Points exactly on the border count as inside, as for circles and capsules.
        for (int i = 0; i < s.polygon.count; ++i)
            if (b2Dot(s.polygon.normals[i], b2Sub(p, s.polygon.vertices[i])) > s.polygon.radius)
                return false;
        return true;
    }
}

// Result of a ray test in body space. The fraction is a share of the ray's translation, not a
// length, so hits on different shapes can be compared directly.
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
    float lower = 0.0f;
    float upper = maxFraction;
    int index = -1;
    for (int i = 0; i < count; ++i) {
        // Clips the ray against one face after another and keeps the part between lower and upper
        // that is still inside. The numerator is negative when the start lies in front of the
        // face; a negative denominator means that the ray enters through it, a positive one that
        // it leaves.
        float numerator = b2Dot(normals[i], b2Sub(vertices[i], p));
        float denominator = b2Dot(normals[i], d);
        if (denominator == 0.0f) {
            // A ray parallel to the face and in front of it can never get inside.
            if (numerator < 0.0f)
                return result;
        } else if (denominator < 0.0f && numerator < lower * denominator) {
            // For a box from -1 to 1, a start at (-3,0) and a translation of (4,0), the left face
            // gives -2 / -4 = 0.5, which is the hit at x = -1. The test above compares products,
            // so the division happens just when the limit really moves.
            lower = numerator / denominator;
            index = i;
        } else if (denominator > 0.0f && numerator < upper * denominator) {
            upper = numerator / denominator;
        }
        if (upper < lower)
            return result;
    }
    // No face raised the lower limit, so the ray started inside the polygon or on its border,
    // which counts as no hit.
    if (index < 0)
        return result;
    result.hit = true;
    result.fraction = lower;
    result.normal = normals[index];
    return result;
}

// Finds the ray's closest approach to the centre and steps back by half the chord. With centre
// (5,0), radius 1, start (0,0) and translation (10,0), t is 5, h is 1, the hit lies 4 along the
// ray, and the fraction is 0.4 with normal (-1,0).
LocalHit rayCircle(V2 center, float radius, V2 p, V2 d, float maxFraction)
{
    LocalHit result;
    b2Vec2 s = b2Sub(p, center);
    // A ray without length has no direction; returning here avoids the division by zero below.
    float length = b2Length(d);
    if (length == 0.0f)
        return result;
    b2Vec2 u = {d.x / length, d.y / length};
    float t = -b2Dot(s, u);
    b2Vec2 c = b2MulAdd(s, t, u);
    float cc = b2Dot(c, c);
    float rr = radius * radius;
    // The closest approach is outside the circle. Leaving here also keeps the square root below
    // from getting a negative value.
    if (cc > rr)
        return result;
    float h = std::sqrt(rr - cc);
    float fraction = t - h;
    // Up to the division at the end, fraction is a length, so the limit is scaled by the ray's
    // length. A negative value means that the circle lies behind the start or that the start is
    // inside it.
    if (fraction < 0.0f || fraction > maxFraction * length)
        return result;
    b2Vec2 hitPoint = b2MulAdd(s, fraction, u);
    result.hit = true;
    result.fraction = fraction / length;
    result.normal = b2Normalize(hitPoint);
    return result;
}

// Expects start and translation in body space and returns the normal there too; the caller rotates
// it back. A capsule is the union of two circles and a rectangle, and the nearest of the three
// hits is the true one.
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
            float ll = length * length;
            float t = ll > 0.0f ? std::clamp(b2Dot(b2Sub(p, c.center1), axis) / ll, 0.0f, 1.0f) : 0.0f;
            // This test is needed for the whole capsule, because a start inside one part can be
            // outside another, and the ray would then report a hit on a border in the capsule's
            // interior.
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
            // Counter-clockwise corners of the straight part, starting right of the axis at
            // center1. The order has to match norms below, where entry i belongs to the edge
            // leaving corner i.
            b2Vec2 verts[4] = {b2Sub(c.center1, off), b2Sub(c.center2, off), b2Add(c.center2, off),
                               b2Add(c.center1, off)};
            b2Vec2 norms[4] = {b2Neg(n), u, n, b2Neg(u)};
            LocalHit box = rayPolygon(verts, norms, 4, p, d, maxFraction);
            // The rectangle's end faces lie inside the circles, so a ray from outside that crosses
            // one of them meets the circle first and these faces do not show in the result.
            if (box.hit && (!best.hit || box.fraction < best.fraction))
                best = box;
        }
        return best;
    }
    default:
        return rayPolygon(s.polygon.vertices, s.polygon.normals, s.polygon.count, p, d, maxFraction);
    }
}

// ------------------------------------------------------------------ validation

bool finite(float a) { return std::isfinite(a); }

// Makes a polygon safe for the library: 3..8 finite vertices, convex,
// counter-clockwise, with area; normals and centroid recomputed. Anything else
// goes through the hull rules (which fall back to the 1 m square).
b2c::b2Polygon sanitizePolygon(const b2c::b2Polygon& in)
{
    bool ok = in.count >= 3 && in.count <= B2_MAX_POLYGON_VERTICES;
    for (int i = 0; ok && i < in.count; ++i)
        ok = b2IsValidVec2(in.vertices[i]);
    if (ok) {
        for (int i = 0; ok && i < in.count; ++i) {
            b2Vec2 a = in.vertices[i];
            b2Vec2 b2 = in.vertices[(i + 1) % in.count];
            b2Vec2 c = in.vertices[(i + 2) % in.count];
            // Asks for a strict left turn at each corner, which rules out clockwise order, flat
            // corners and repeated points, and for edges long enough to give a normal.
            ok = b2Cross(b2Sub(b2, a), b2Sub(c, b2)) > 0.0f && b2LengthSquared(b2Sub(b2, a)) > FLT_EPSILON * FLT_EPSILON;
        }
    }
    float area = 0.0f;
    b2Vec2 centroid = {0.0f, 0.0f};
    if (ok) {
        centroid = polygonCentroid(in.vertices, in.count, &area);
        // The centroid divides by the area, so an area close to zero is sent down the repair path
        // as well.
        ok = area > 2.0f * FLT_EPSILON;
    }
    if (!ok) {
        b2Hull hull = {};
        // The count cannot be relied on here, so it is held to the size of the array before
        // vertices are copied. Below 3 points b2ComputeHull returns an empty hull and the square
        // takes over.
        int n = std::min(std::max(in.count, 0), int(B2_MAX_POLYGON_VERTICES));
        for (int i = 0; i < n; ++i)
            hull.points[i] = in.vertices[i];
        hull.count = n;
        // Input and result share the same object. That works because b2ComputeHull builds its
        // answer in a local hull, which is copied over once it is complete.
        hull = b2ComputeHull(hull.points, n);
        return b2MakePolygon(&hull, 0.0f);
    }
    // A good polygon keeps its vertices and their order. The caller's normals are replaced, since
    // ray tests, point tests and the library fixture depend on outward unit normals.
    b2Polygon out = in;
    for (int i = 0; i < out.count; ++i) {
        int i2 = i + 1 < out.count ? i + 1 : 0;
        out.normals[i] = b2Normalize(b2CrossVS(b2Sub(out.vertices[i2], out.vertices[i]), 1.0f));
    }
    out.centroid = centroid;
    out.radius = finite(in.radius) && in.radius > 0.0f ? in.radius : 0.0f;
    return out;
}

// Smallest radius the layer stores, 0.0025. It keeps circles and capsules from having zero area,
// so a shape with a positive density also has a positive mass.
const float kMinRadius = 0.5f * kLinearSlop;

// Repairs instead of refusing: a non-finite centre moves to the body origin, and a radius that is
// NaN, negative or too small becomes kMinRadius.
b2c::b2Circle sanitizeCircle(const b2c::b2Circle& in)
{
    b2c::b2Circle out = in;
    if (!b2c::b2IsValidVec2(out.center))
        out.center = b2c::b2Vec2_zero;
    if (!finite(out.radius) || out.radius < kMinRadius)
        out.radius = kMinRadius;
    return out;
}

// A non-finite second centre falls back on the first, which makes a capsule of zero length;
// createFixtures turns that into a circle.
b2c::b2Capsule sanitizeCapsule(const b2c::b2Capsule& in)
{
    b2c::b2Capsule out = in;
    if (!b2c::b2IsValidVec2(out.center1))
        out.center1 = b2c::b2Vec2_zero;
    if (!b2c::b2IsValidVec2(out.center2))
        out.center2 = out.center1;
    if (!finite(out.radius) || out.radius < kMinRadius)
        out.radius = kMinRadius;
    return out;
}

// ------------------------------------------------------------------ fixtures

void destroyFixtures(World& w, Shape& s)
{
    ::b2Body* body = w.bodies[s.body].body;
    // The listener runs during these calls and reads this shape's slot for its id, so the slot
    // must not be freed before the loop is done.
    for (int i = 0; i < s.fixtureCount; ++i) {
        // Touching contacts end here, through the listener (current end buffer).
        body->DestroyFixture(s.fixtures[i]);
        s.fixtures[i] = nullptr;
    }
    // Starts the list over, because addFixture appends at fixtureCount when reshape builds the new
    // fixtures.
    s.fixtureCount = 0;
}

void addFixture(Shape& s, ::b2Body* body, const ::b2Shape& shape, int shapeIndex, float restitutionThreshold)
{
    ::b2FixtureDef fd;
    // CreateFixture makes its own copy of the shape, which is why callers can pass a local object.
    fd.shape = &shape;
    // The layer computes the mass from its exact geometry (see applyMass).
    fd.density = 0.0f;
    fd.friction = s.friction;
    fd.restitution = s.restitution;
    fd.restitutionThreshold = restitutionThreshold;
    fd.isSensor = s.isSensor;
    // The index is stored rather than a pointer, because w.shapes may move its elements when it
    // grows.
    fd.userData.pointer = uintptr_t(shapeIndex);
    // Appends to an array of three, so fixtureCount must be 0 before a capsule is built.
    s.fixtures[s.fixtureCount++] = body->CreateFixture(&fd);
}

// Capsules are a box plus two circles in the library (its contacts are then
// truly round); the layer keeps the exact capsule for everything else.
bool capsuleIsRound(const b2c::b2Capsule& c) { return b2c::b2DistanceSquared(c.center1, c.center2) < kLinearSlop * kLinearSlop; }

// Builds the library's version of the stored geometry, which must have gone through the sanitize
// functions already. It does not touch the mass, because the fixtures have density 0; callers
// settle that afterwards.
void createFixtures(World& w, int shapeIndex)
{
    Shape& s = w.shapes[shapeIndex];
    ::b2Body* body = w.bodies[s.body].body;
    switch (s.type) {
    case b2c::b2_circleShape: {
        ::b2CircleShape circle;
        circle.m_p = toLib(s.circle.center);
        circle.m_radius = s.circle.radius;
        addFixture(s, body, circle, shapeIndex, w.restitutionThreshold);
        break;
    }
    case b2c::b2_capsuleShape: {
        const b2c::b2Capsule& c = s.capsule;
        // A box of almost no length is no valid polygon. Reshaping can lead here, since it keeps
        // the capsule type where creation would have made a circle.
        if (capsuleIsRound(c)) {
            ::b2CircleShape circle;
            circle.m_p = toLib(b2c::b2Lerp(c.center1, c.center2, 0.5f));
            circle.m_radius = c.radius;
            addFixture(s, body, circle, shapeIndex, w.restitutionThreshold);
            break;
        }
        V2 axis = b2c::b2Sub(c.center2, c.center1);
        float length = b2c::b2Length(axis);
        // The library gives polygons a 1 cm skin; narrowing the box by it keeps
        // its sides flush with the round ends (no ledge where they meet).
        float halfWidth = std::max(c.radius - b2_polygonRadius, 0.5f * c.radius);
        ::b2PolygonShape box;
        // The arguments are half sizes, a centre and an angle. The box reaches just from centre to
        // centre, and the circles add the round ends. With radius 0.5 the half width is 0.49; for
        // a very thin capsule it stays at half the radius and so remains positive.
        box.SetAsBox(0.5f * length, halfWidth, toLib(b2c::b2Lerp(c.center1, c.center2, 0.5f)),
                     std::atan2(axis.y, axis.x));
        addFixture(s, body, box, shapeIndex, w.restitutionThreshold);
        ::b2CircleShape circle;
        circle.m_radius = c.radius;
        circle.m_p = toLib(c.center1);
        addFixture(s, body, circle, shapeIndex, w.restitutionThreshold);
        circle.m_p = toLib(c.center2);
        addFixture(s, body, circle, shapeIndex, w.restitutionThreshold);
        break;
    }
    default: {
        ::b2PolygonShape poly;
        // Vertices, normals and centroid are copied directly instead of letting the library
        // compute a hull, which could weld or reorder them. This relies on sanitizePolygon having
        // put them in order.
        poly.m_count = s.polygon.count;
        for (int i = 0; i < s.polygon.count; ++i) {
            poly.m_vertices[i] = toLib(s.polygon.vertices[i]);
            poly.m_normals[i] = toLib(s.polygon.normals[i]);
        }
        poly.m_centroid = toLib(s.polygon.centroid);
        addFixture(s, body, poly, shapeIndex, w.restitutionThreshold);
        break;
    }
    }
}

// Hands the body's mass record to the library. The library recomputes the
// rotational inertia about the centre itself and asserts that it stays
// positive, so a value that would cancel out is sent as 0 (no rotation).
void applyMass(World& w, int bodyIndex)
{
    Body& b = w.bodies[bodyIndex];
    // Bodies that are not dynamic have no mass in the library, so their record is not sent.
    if (b.type != b2_dynamicBody)
        return;
    ::b2MassData data;
    data.mass = b.mass;
    data.center = toLib(b.localCenter);
    // The library replaces a mass of 0 by 1 for a dynamic body. The shift has to use that same
    // mass to cancel out in the library's own subtraction; the record itself keeps the 0.
    float libMass = b.mass > 0.0f ? b.mass : 1.0f;
    // The library expects the inertia about the body origin, while the record holds it about the
    // centre of mass, so mass times squared distance is added.
    float shift = libMass * ::b2Dot(data.center, data.center);
    data.I = b.inertia > 0.0f ? b.inertia + shift : 0.0f;
    // With an inertia of 0.01, a mass of 1 and a centre 100 m out, the shift is 10000 and what is
    // left after subtracting it is far below the limit of about 1, so 0 is sent. The negated
    // comparison catches NaN as well.
    if (!(data.I - shift > 1e-4f * data.I) || !std::isfinite(data.I))
        data.I = 0.0f;
    b.body->SetMassData(&data);
}

// 3.1's mass update: the sum of every shape's mass (sensors included) about the
// body origin, then moved to the centre of mass.
void updateMassFromShapes(World& w, int bodyIndex)
{
    // The record is cleared before the type check, so a static or kinematic body reports a mass of
    // 0.
    Body& b = w.bodies[bodyIndex];
    b.mass = 0.0f;
    b.localCenter = b2Vec2_zero;
    b.inertia = 0.0f;
    if (b.type != b2_dynamicBody)
        return;
    float rotationalInertia = 0.0f;
    V2 weighted = {0.0f, 0.0f};
    // Adds masses, mass-weighted centres and inertias about the body origin. Since that origin is
    // common to the shapes, the inertias can simply be summed.
    for (int index : b.shapes) {
        const Shape& s = w.shapes[index];
        if (s.density == 0.0f)
            continue;
        b2MassData m;
        if (s.type == b2_circleShape)
            m = b2ComputeCircleMass(&s.circle, s.density);
        else if (s.type == b2_capsuleShape)
            m = b2ComputeCapsuleMass(&s.capsule, s.density);
        else
            m = b2ComputePolygonMass(&s.polygon, s.density);
        b.mass += m.mass;
        weighted = b2MulAdd(weighted, m.mass, m.center);
        rotationalInertia += m.rotationalInertia;
    }
    if (b.mass > 0.0f)
        b.localCenter = b2MulSV(1.0f / b.mass, weighted);
    // Moves the inertia to the centre of mass. Two point masses of 1 at (0,0) and (2,0) have 4
    // about the origin; the centre is (1,0), and 4 - 2 * 1 = 2 remains. Round-off can push a small
    // result below zero, hence the max.
    if (rotationalInertia > 0.0f && !b.body->IsFixedRotation())
        b.inertia = std::max(0.0f, rotationalInertia - b.mass * b2Dot(b.localCenter, b.localCenter));
    applyMass(w, bodyIndex);
}

// ------------------------------------------------------------------ contacts

PairKey pairKey(const World& w, int ia, int ib)
{
    // Sorting makes the key independent of which fixture the library calls A.
    if (ia > ib)
        std::swap(ia, ib);
    return {ia, ib, w.shapes[ia].generation, w.shapes[ib].generation};
}

// A shared group other than 0 decides alone: positive means collide, negative means do not.
// Otherwise each side's mask must accept the other side's category. Contacts and the sensor pass
// use the same rule.
bool shouldShapesCollide(const b2c::b2Filter& a, const b2c::b2Filter& b)
{
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0)
        return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

// The library asks this when it is about to make a contact, and again after Refilter. Besides
// answering, it creates the pair record that Listener looks up, so a pair accepted here has its
// record before the first touch.
bool Filter::ShouldCollide(::b2Fixture* fixtureA, ::b2Fixture* fixtureB)
{
    // Sensors make no contacts; the sensor pass handles them.
    if (fixtureA->IsSensor() || fixtureB->IsSensor())
        return false;
    int ia = shapeIndexOf(fixtureA);
    int ib = shapeIndexOf(fixtureB);
    if (ia == ib)
        return false;
    const Shape& a = world->shapes[ia];
    const Shape& b = world->shapes[ib];
    if (!shouldShapesCollide(a.filter, b.filter))
        return false;

    // A capsule is several fixtures: when another fixture pair of the same two
    // shapes already has a contact, the logical contact exists and keeps the
    // flag it was created with.
    if (a.fixtureCount > 1 || b.fixtureCount > 1) {
        ::b2Body* body = (a.fixtureCount > 1 ? fixtureA : fixtureB)->GetBody();
        for (::b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            const ::b2Contact* c = edge->contact;
            int ca = shapeIndexOf(c->GetFixtureA());
            int cb = shapeIndexOf(c->GetFixtureB());
            if ((ca == ia && cb == ib) || (ca == ib && cb == ia))
                return true;
        }
    }
    // Creates the record or finds one left from an earlier contact. An existing one keeps its
    // touch count, and just the flag is decided anew.
    PairState& state = world->pairs[pairKey(*world, ia, ib)];
    // One shape asking for events is enough for the pair to report.
    state.reportEvents = a.enableContactEvents || b.enableContactEvents;
    return true;
}

// Several fixtures of a capsule can touch the same shape; the counter turns their callbacks into
// one event, sent when the first of them touches.
void Listener::BeginContact(::b2Contact* contact)
{
    int ia = shapeIndexOf(contact->GetFixtureA());
    int ib = shapeIndexOf(contact->GetFixtureB());
    auto it = world->pairs.find(pairKey(*world, ia, ib));
    if (it == world->pairs.end())
        return;
    PairState& state = it->second;
    if (state.touching++ > 0)
        return;
    // Remembers whether a begin was sent, so that the matching end depends on this and not on a
    // flag that may have changed since.
    state.reported = state.reportEvents;
    if (state.reported)
        world->contactBegin.push_back({makeShapeId(*world, ia), makeShapeId(*world, ib)});
}

// The reverse of BeginContact: the end goes out when the last touching contact of the pair is
// gone. It also runs when a shape or body is destroyed between steps, and such an event can be
// read after the next step.
void Listener::EndContact(::b2Contact* contact)
{
    int ia = shapeIndexOf(contact->GetFixtureA());
    int ib = shapeIndexOf(contact->GetFixtureB());
    auto it = world->pairs.find(pairKey(*world, ia, ib));
    if (it == world->pairs.end())
        return;
    PairState& state = it->second;
    // Leaves the count at 0 when there is nothing to end, so it cannot go negative and spoil the
    // next touch.
    if (state.touching <= 0 || --state.touching > 0)
        return;
    // The ids are made here, while the slots still hold their generations. When a shape is being
    // destroyed, its id is already stale by the time the caller reads the event.
    if (state.reported)
        world->contactEnd[world->endIndex].push_back({makeShapeId(*world, ia), makeShapeId(*world, ib)});
    state.reported = false;
}

// Forget pair records with no library contact left (their next contact decides anew).
void sweepPairs(World& w)
{
    // Marks the pairs that still have a library contact, then erases the unmarked ones. A new
    // number per sweep saves resetting the marks.
    unsigned stamp = ++w.sweepStamp;
    for (::b2Contact* c = w.world->GetContactList(); c; c = c->GetNext()) {
        auto it = w.pairs.find(pairKey(w, shapeIndexOf(c->GetFixtureA()), shapeIndexOf(c->GetFixtureB())));
        if (it != w.pairs.end())
            it->second.seen = stamp;
    }
    // erase returns the next position, so the iterator moves on by itself just when the entry
    // stays.
    for (auto it = w.pairs.begin(); it != w.pairs.end();) {
        if (it->second.seen != stamp && it->second.touching == 0)
            it = w.pairs.erase(it);
        else
            ++it;
    }
}

// ------------------------------------------------------------------ sensors

bool shapeIdLess(const b2ShapeId& a, const b2ShapeId& b)
{
    // Orders by slot, then by generation. Two shapes that used the same slot one after the other
    // are thereby different visitors, so the old one ends and the new one begins.
    if (a.index1 != b.index1)
        return a.index1 < b.index1;
    return a.generation < b.generation;
}

// Collects the shapes behind the fixtures of one box query, listing a shape once even when several
// of its fixtures are found. The caller has to raise World::queryStamp before each query.
class CollectFixtures : public ::b2QueryCallback
{
public:
    World* world = nullptr;
    std::vector<int>* found = nullptr;
    bool ReportFixture(::b2Fixture* fixture) override
    {
        int index = shapeIndexOf(fixture);
        Shape& s = world->shapes[index];
        if (s.queryStamp != world->queryStamp) {
            s.queryStamp = world->queryStamp;
            found->push_back(index);
        }
        // Returning true tells the library to carry on with the next fixture.
        return true;
    }
};

// Runs once per b2World_Step, after the last internal step, and compares what each sensor overlaps
// now with what it overlapped last time. A shape that passes through a sensor entirely within one
// call is therefore not noticed. The box query finds candidates, and the exact distance decides.
void sensorPass(World& w)
{
    std::vector<int> candidates;
    std::vector<b2ShapeId> current;
    CollectFixtures collect;
    collect.world = &w;
    collect.found = &candidates;

    for (int sensorIndex : w.sensors) {
        Shape& sensor = w.shapes[sensorIndex];
        // A sensor whose events are switched off goes through the merge with an empty list, so its
        // remembered overlaps end in the next pass.
        current.clear();
        if (sensor.enableSensorEvents) {
            const Body& sensorBody = w.bodies[sensor.body];
            b2c::b2Transform xf = bodyTransform(sensorBody);
            b2c::b2AABB box = shapeAABB(sensor, xf);
            ::b2AABB query;
            query.lowerBound = toLib(box.lowerBound);
            query.upperBound = toLib(box.upperBound);
            candidates.clear();
            ++w.queryStamp;
            w.world->QueryAABB(&collect, query);
            for (int visitorIndex : candidates) {
                const Shape& visitor = w.shapes[visitorIndex];
                if (!visitor.alive || !visitor.enableSensorEvents)
                    continue;
                // A body's shapes do not set off the sensors on the same body.
                if (visitor.body == sensor.body)
                    continue;
                if (!shouldShapesCollide(sensor.filter, visitor.filter))
                    continue;
                float distance = shapeDistance(sensor, xf, visitor, bodyTransform(w.bodies[visitor.body]));
                // Touching counts as overlap; the limit of about 0.0000012 absorbs round-off in
                // the distance.
                if (distance < 10.0f * FLT_EPSILON)
                    current.push_back(makeShapeId(w, visitorIndex));
            }
            // The merge below needs both lists in the same order, and sensor.overlaps was stored
            // sorted by the pass before.
            std::sort(current.begin(), current.end(), shapeIdLess);
        }

        // Merge the sorted lists: new entries begin, missing entries end.
        b2ShapeId sensorId = makeShapeId(w, sensorIndex);
        const std::vector<b2ShapeId>& previous = sensor.overlaps;
        size_t i1 = 0, i2 = 0;
        // Walks both lists side by side, taking the smaller id each time. If slots 2 and 5 were
        // inside before and 5 and 7 are now, 2 ends, 5 passes silently and 7 begins.
        while (i1 < previous.size() || i2 < current.size()) {
            if (i2 == current.size() || (i1 < previous.size() && shapeIdLess(previous[i1], current[i2]))) {
                w.sensorEnd[w.endIndex].push_back({sensorId, previous[i1]});
                ++i1;
            } else if (i1 == previous.size() || shapeIdLess(current[i2], previous[i1])) {
                w.sensorBegin.push_back({sensorId, current[i2]});
                ++i2;
            } else {
                ++i1;
                ++i2;
            }
        }
        // Keeps the new list for the next pass. The old one lands in current, whose memory is
        // reused after the clear at the top of the loop.
        sensor.overlaps.swap(current);
    }
}

// Takes a shape out of the sensor list and ends its overlaps at once, since sensorPass will not
// see it again. Here s must be an element of w.shapes, because its index is found by pointer
// subtraction, and it must still be alive so that its id carries the right generation.
void removeSensor(World& w, Shape& s)
{
    b2ShapeId id = makeShapeId(w, int(&s - w.shapes.data()));
    for (const b2ShapeId& visitor : s.overlaps)
        w.sensorEnd[w.endIndex].push_back({id, visitor});
    s.overlaps.clear();
    int index = s.sensorIndex;
    int last = int(w.sensors.size()) - 1;
    if (index != last) {
        // The last entry moves into the gap, and the shape it stands for must learn its new
        // position. Without that, its own removal would later take out the wrong entry.
        w.sensors[index] = w.sensors[last];
        w.shapes[w.sensors[index]].sensorIndex = index;
    }
    w.sensors.pop_back();
    s.sensorIndex = -1;
}

// ------------------------------------------------------------------ body lists (draw order)

std::vector<int>& bodyList(World& w, b2c::b2BodyType type) { return type == b2c::b2_staticBody ? w.staticBodies : w.movingBodies; }

// Picks the list by the body's type, so the type must be set first.
void listBody(World& w, int index)
{
    std::vector<int>& list = bodyList(w, w.bodies[index].type);
    w.bodies[index].listIndex = int(list.size());
    list.push_back(index);
}

// Removes the body in constant time by moving the last entry into its place, which changes the
// drawing order of that one body. The type must still be the one it was listed with, or the wrong
// list is searched.
void unlistBody(World& w, int index)
{
    std::vector<int>& list = bodyList(w, w.bodies[index].type);
    int at = w.bodies[index].listIndex;
    int last = int(list.size()) - 1;
    // Covers a body that is not in a list, whose position is -1.
    if (at < 0 || at > last)
        return;
    if (at != last) {
        list[at] = list[last];
        w.bodies[list[at]].listIndex = at;
    }
    list.pop_back();
    w.bodies[index].listIndex = -1;
}

::b2BodyType toLibType(b2c::b2BodyType type)
{
    switch (type) {
    case b2c::b2_kinematicBody:
        return ::b2_kinematicBody;
    case b2c::b2_dynamicBody:
        return ::b2_dynamicBody;
    default:
        return ::b2_staticBody;
    }
}

// A value outside the three known types becomes static, the type that does not move.
b2c::b2BodyType sanitizeType(b2c::b2BodyType type)
{
    if (type == b2c::b2_kinematicBody || type == b2c::b2_dynamicBody)
        return type;
    return b2c::b2_staticBody;
}

// For values from the caller's definitions, where NaN or infinity must not reach the library.
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// ------------------------------------------------------------------ stepping

// Before each library step: speeds are held to 3.1's limit, and a body that an
// absurd force has driven out of the finite range is put back where it last
// was, at rest, before the library (which asserts) meets it. Returns the
// highest speed.
float limitSpeeds(World& w)
{
    float fastest = 0.0f;
    for (int index : w.movingBodies) {
        Body& b = w.bodies[index];
        ::b2Body* body = b.body;
        ::b2Vec2 v = body->GetLinearVelocity();
        ::b2Vec2 p = body->GetPosition();
        // One bad component is enough to reset the body, since the library would carry it on into
        // the others.
        if (!p.IsValid() || !v.IsValid() || !std::isfinite(body->GetAngle()) ||
            !std::isfinite(body->GetAngularVelocity())) {
            body->SetTransform(toLib(b.lastPosition), 0.0f);
            body->SetLinearVelocity(::b2Vec2(0.0f, 0.0f));
            body->SetAngularVelocity(0.0f);
            // A reset body is at rest and does not count towards the highest speed, so it asks for
            // no extra steps.
            continue;
        }
        // Recorded just for bodies that passed the check, so this is a finite place to return to.
        b.lastPosition = fromLib(p);
        float speed = v.Length();
        if (speed > kMaxSpeed) {
            // Scales both components by the same factor and so keeps the direction: at 800 m/s the
            // factor is 0.5.
            body->SetLinearVelocity((kMaxSpeed / speed) * v);
            speed = kMaxSpeed;
        }
        fastest = std::max(fastest, speed);
    }
    return fastest;
}

// ------------------------------------------------------------------ shape creation

b2ShapeId createShape(b2BodyId bodyId, const b2c::b2ShapeDef* def, b2c::b2ShapeType type, const b2c::b2Polygon* polygon,
                      const b2c::b2Circle* circle, const b2c::b2Capsule* capsule)
{
    World* w = nullptr;
    Body* b = nullptr;
    if (def == nullptr || !resolveBody(bodyId, w, b) || w->locked) {
        ++g_staleIdCalls;
        return b2c::b2_nullShapeId;
    }
    int bodyIndex = bodyId.index1 - 1;

    int index;
    // Prefers a freed slot. A new one takes over the world's start generation, so that its ids
    // differ from those of an earlier world at the same index.
    if (!w->freeShapes.empty()) {
        index = w->freeShapes.back();
        w->freeShapes.pop_back();
    } else {
        index = int(w->shapes.size());
        w->shapes.emplace_back();
        w->shapes.back().generation = w->slotGeneration;
        b = &w->bodies[bodyIndex];
    }
    Shape& s = w->shapes[index];
    // The next generation skips 0 and 0xFFFF: after 65534 comes 1. It is read before the slot is
    // reset below, because the reset clears it.
    uint16_t generation = uint16_t(s.generation + 1);
    if (generation == 0 || generation == 0xFFFF)
        generation = 1;
    s = Shape();
    s.alive = true;
    s.generation = generation;
    s.body = bodyIndex;
    s.type = type;
    // Just one of the three pointers is set by the callers, matching type. The geometry is copied
    // and repaired here, so the caller's object is not needed afterwards.
    if (polygon)
        s.polygon = sanitizePolygon(*polygon);
    if (circle)
        s.circle = sanitizeCircle(*circle);
    if (capsule)
        s.capsule = sanitizeCapsule(*capsule);
    // A non-finite value becomes the default first, then negative ones are raised to 0.
    s.density = std::max(0.0f, finiteOr(def->density, 1.0f));
    s.friction = std::max(0.0f, finiteOr(def->material.friction, 0.6f));
    s.restitution = std::max(0.0f, finiteOr(def->material.restitution, 0.0f));
    s.customColor = def->material.customColor;
    s.isSensor = def->isSensor;
    s.enableSensorEvents = def->enableSensorEvents;
    s.enableContactEvents = def->enableContactEvents;
    s.enableHitEvents = def->enableHitEvents;
    s.filter = def->filter;
    s.userData = def->userData;

    createFixtures(*w, index);
    // The shape has to be in the body's list before the mass is summed, or it would be left out.
    b->shapes.push_back(index);
    // Without this the body keeps its present mass until b2Body_ApplyMassFromShapes or another
    // mass update. That helps when adding many shapes, because the sum then runs once at the end.
    if (def->updateBodyMass)
        updateMassFromShapes(*w, bodyIndex);
    if (s.isSensor) {
        s.sensorIndex = int(w->sensors.size());
        w->sensors.push_back(index);
    }
    return makeShapeId(*w, index);
}

// The generation is carried over the reset, so the next user of the slot gets a higher one, while
// alive being false makes old ids fail at once. The fixtures must be gone already, because the
// record of them is wiped here.
void freeShapeSlot(World& w, int index)
{
    Shape& s = w.shapes[index];
    uint16_t generation = s.generation;
    s = Shape();
    s.generation = generation;
    w.freeShapes.push_back(index);
}

// Gives an existing shape new geometry, possibly of another type, while its id, material, filter,
// events and place in the body's list stay. A sensor keeps its overlap list, so the next pass
// reports just the differences.
void reshape(b2ShapeId shapeId, b2c::b2ShapeType type, const b2c::b2Polygon* polygon, const b2c::b2Circle* circle,
             const b2c::b2Capsule* capsule)
{
    World* w = nullptr;
    Shape* s = nullptr;
    if (!resolveShape(shapeId, w, s) || w->locked || (!polygon && !circle && !capsule)) {
        ++g_staleIdCalls;
        return;
    }
    int bodyIndex = s->body;

    // The shape's contacts end now; new ones start at the next step.
    destroyFixtures(*w, *s);
    s->type = type;
    if (polygon)
        s->polygon = sanitizePolygon(*polygon);
    if (circle)
        s->circle = sanitizeCircle(*circle);
    if (capsule)
        s->capsule = sanitizeCapsule(*capsule);
    // The fixtures are built from the stored copy, so the repaired geometry has to be in place
    // first.
    createFixtures(*w, shapeId.index1 - 1);

    // Reshaping keeps the mass the body had (the library reset it).
    applyMass(*w, bodyIndex);
}

// ------------------------------------------------------------------ rays

class ClosestRay : public ::b2RayCastCallback
{
public:
    World* world = nullptr;
    b2c::b2QueryFilter filter = {};
    V2 origin = {0.0f, 0.0f};
    V2 translation = {0.0f, 0.0f};
    int bestShape = -1;
    LocalHit best;

    // The return value steers the library's search: -1 ignores this fixture and goes on with the
    // ray unchanged, while a fraction cuts the ray at that point, so that what lies further away
    // need not be tested.
    float ReportFixture(::b2Fixture* fixture, const ::b2Vec2&, const ::b2Vec2&, float) override
    {
        int index = shapeIndexOf(fixture);
        const Shape& s = world->shapes[index];
        // Both sides must accept each other, as with collisions; groups play no part in queries.
        if ((s.filter.categoryBits & filter.maskBits) == 0 || (s.filter.maskBits & filter.categoryBits) == 0)
            return -1.0f;
        // Another fixture of the capsule already found. The exact shape was tested as a whole, so
        // the ray just stays cut where it is.
        if (index == bestShape)
            return best.fraction;
        // The library found the fixture; the exact shape decides (no hit from inside).
        b2c::b2Transform xf = bodyTransform(world->bodies[s.body]);
        // The start is a point and gets the full inverse transform; the translation is a direction
        // and is just rotated. Fractions stay the same in both spaces.
        V2 p = b2c::b2InvTransformPoint(xf, origin);
        V2 d = b2c::b2InvRotateVector(xf.q, translation);
        float maxFraction = bestShape >= 0 ? best.fraction : 1.0f;
        LocalHit hit = rayShapeLocal(s, p, d, maxFraction);
        if (!hit.hit)
            return -1.0f;
        // The normal was found in body space and has to be turned into world space for the caller.
        hit.normal = b2c::b2RotateVector(xf.q, hit.normal);
        best = hit;
        bestShape = index;
        return hit.fraction;
    }
};

// ------------------------------------------------------------------ drawing

b2c::b2HexColor shapeColor(const World& w, const Body& b, const Shape& s)
{
    // The first matching rule wins, so the order is the priority: a custom colour beats
    // everything, a dynamic body without mass shows red even if the shape is a sensor, and the
    // sleeping state comes last.
    if (s.customColor != 0)
        return b2HexColor(s.customColor);
    if (b.type == b2_dynamicBody && b.mass == 0.0f)
        return b2_colorRed;
    if (s.isSensor)
        return b2_colorWheat;
    if (b.body->IsBullet() && b.body->IsAwake())
        return b2_colorTurquoise;
    if (b.type == b2_staticBody)
        return b2_colorPaleGreen;
    if (b.type == b2_kinematicBody)
        return b2_colorRoyalBlue;
    if (b.body->IsAwake())
        return b2_colorPink;
    return b2_colorGray;
}

// Separated along one axis means no overlap; boxes that share just an edge count as overlapping
// and are drawn.
bool overlaps(const b2c::b2AABB& a, const b2c::b2AABB& b)
{
    return !(b.lowerBound.x > a.upperBound.x || b.lowerBound.y > a.upperBound.y || a.lowerBound.x > b.upperBound.x ||
             a.lowerBound.y > b.upperBound.y);
}

// Draws from the exact geometry, so a capsule appears as one shape and not as its three fixtures.
// The reverse loop puts the newest shape first.
void drawBodyShapes(World& w, int bodyIndex, b2c::b2DebugDraw* draw)
{
    const Body& b = w.bodies[bodyIndex];
    b2Transform xf = bodyTransform(b);
    for (auto it = b.shapes.rbegin(); it != b.shapes.rend(); ++it) {
        const Shape& s = w.shapes[*it];
        if (draw->useDrawingBounds && !overlaps(shapeAABB(s, xf), draw->drawingBounds))
            continue;
        b2HexColor color = shapeColor(w, b, s);
        switch (s.type) {
        case b2_circleShape:
            if (draw->DrawSolidCircleFcn) {
                // Moves the origin to the circle's centre but keeps the body's rotation, so a
                // callback can show how far the circle has turned.
                b2Transform t = {b2TransformPoint(xf, s.circle.center), xf.q};
                draw->DrawSolidCircleFcn(t, s.circle.radius, color, draw->context);
            }
            break;
        case b2_capsuleShape:
            if (draw->DrawSolidCapsuleFcn)
                draw->DrawSolidCapsuleFcn(b2TransformPoint(xf, s.capsule.center1),
                                          b2TransformPoint(xf, s.capsule.center2), s.capsule.radius, color,
                                          draw->context);
            break;
        default:
            if (draw->DrawSolidPolygonFcn)
                draw->DrawSolidPolygonFcn(xf, s.polygon.vertices, s.polygon.count, s.polygon.radius, color,
                                          draw->context);
            break;
        }
    }
}

// Marks the centre of mass with a transform and writes the layer's mass next to it. A dynamic body
// without mass thus shows 0.00, although the library computes with 1.
void drawBodyMass(World& w, int bodyIndex, b2c::b2DebugDraw* draw)
{
    const Body& b = w.bodies[bodyIndex];
    b2Transform xf = bodyTransform(b);
    b2Transform t = {fromLib(b.body->GetWorldCenter()), xf.q};
    if (draw->DrawTransformFcn)
        draw->DrawTransformFcn(t, draw->context);
    if (draw->DrawStringFcn) {
        char buffer[32];
        // A very large mass has more digits than the buffer holds; snprintf cuts the text off
        // instead of writing past the end.
        std::snprintf(buffer, sizeof buffer, "  %.2f", double(b.mass));
        draw->DrawStringFcn(b2TransformPoint(t, {0.1f, 0.1f}), buffer, b2_colorWhite, draw->context);
    }
}

} // namespace

// ======================================================================== the API

int physicsLayerStaleIdCalls() { return g_staleIdCalls; }

// ------------------------------------------------------------------ world

b2WorldId b2CreateWorld(const b2WorldDef* def)
{
    b2WorldDef d = def ? *def : b2DefaultWorldDef();
    int index;
    if (!g_freeWorlds.empty()) {
        index = g_freeWorlds.back();
        g_freeWorlds.pop_back();
    } else {
        // The id stores the index plus 1 in 16 bits. With this limit the largest stored value is
        // 0xFFFE, so it neither wraps to 0 nor reaches 0xFFFF.
        if (g_worlds.size() >= 0xFFFE)
            return b2_nullWorldId;
        index = int(g_worlds.size());
        g_worlds.push_back(nullptr);
    }
    uint16_t generation = 1;
    // A used slot still holds the record of the destroyed world. Its generation is raised for the
    // new one, so old world ids stop matching, and the record is freed just now.
    if (g_worlds[index]) {
        generation = uint16_t(g_worlds[index]->generation + 1);
        if (generation == 0 || generation == 0xFFFF)
            generation = 1;
        delete g_worlds[index];
    }
    World* w = new World();
    g_worlds[index] = w;
    w->alive = true;
    w->generation = generation;
    w->index = index;
    w->slotGeneration = g_nextSlotGeneration;
    // Worlds start their slots at 0, 1000, 2000 and so on, returning to 0 after 59000. A body id
    // from the first world with generation 1 does not match the second world's first body, which
    // has 1001.
    g_nextSlotGeneration = uint16_t((g_nextSlotGeneration + 1000) % 60000);
    V2 gravity = b2IsValidVec2(d.gravity) ? d.gravity : V2{0.0f, -10.0f};
    w->world = new ::b2World(toLib(gravity));
    // The callbacks need the record's final address, which it has because it was allocated on its
    // own and is not moved.
    w->listener.world = w;
    w->filter.world = w;
    w->world->SetContactListener(&w->listener);
    w->world->SetContactFilter(&w->filter);
    w->world->SetAllowSleeping(d.enableSleep);
    // Forces stay for every internal step of one b2World_Step, then are cleared.
    w->world->SetAutoClearForces(false);
    w->world->SetContinuousPhysics(d.enableContinuous);
    w->enableContinuous = d.enableContinuous;
    w->restitutionThreshold = std::isfinite(d.restitutionThreshold) && d.restitutionThreshold >= 0.0f
                                  ? d.restitutionThreshold
                                  : 1.0f;
    return {uint16_t(index + 1), generation};
}

void b2DestroyWorld(b2WorldId worldId)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    // The callbacks are detached first, so tearing down the library world cannot reach into this
    // record.
    w->world->SetContactListener(nullptr);
    w->world->SetContactFilter(nullptr);
    delete w->world;
    // Saved across the reset, because b2CreateWorld needs the generation to make the next id
    // differ. The reset itself frees the body and shape vectors and sets alive to false.
    uint16_t generation = w->generation;
    int index = w->index;
    *w = World();
    w->generation = generation;
    w->index = index;
    g_freeWorlds.push_back(index);
}

bool b2World_IsValid(b2WorldId id) { return findWorld(id) != nullptr; }

// Clears the begin events, runs the library in one or more internal steps, compares the sensors,
// tidies the pair records and makes the end events readable. Event arrays fetched before this call
// must not be used after it.
void b2World_Step(b2WorldId worldId, float timeStep, int subStepCount)
{
    (void)subStepCount;
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    w->contactBegin.clear();
    w->contactHit.clear();
    w->sensorBegin.clear();

    // A zero, negative or non-finite time step moves nothing, but the event buffers still change
    // over below, so the events of the step before are not delivered twice.
    if (timeStep > 0.0f && std::isfinite(timeStep)) {
        int steps = 1;
        // A call with 0.04 s gives 2.4, rounded up to 3 internal steps of 0.0133 s.
        if (timeStep > kSingleStepLimit)
            steps = int(std::ceil(timeStep * 60.0f));
        // Anything faster than the split allows gets more steps (up to 3.1's speed limit).
        float fastest = limitSpeeds(*w);
        // At 400 m/s and 1/60 s a body covers 6.67 m; divided by 1.8 that is 3.7, so 4 steps are
        // made.
        steps = std::max(steps, int(std::ceil(fastest * timeStep / kStepTravel)));
        steps = std::min(kMaxInternalSteps, std::max(1, steps));
        float h = timeStep / float(steps);
        for (int i = 0; i < steps; ++i) {
            // The first step was already covered by the call above. Later ones need it again,
            // because forces and collisions have changed the velocities since.
            if (i > 0)
                limitSpeeds(*w);
            // Set just around the library call, since callbacks arrive in there. sensorPass and
            // sweepPairs run unlocked on a world at rest.
            w->locked = true;
            // The two numbers are the library's velocity and position iterations.
            w->world->Step(h, 8, 3);
            w->locked = false;
        }
        // Automatic clearing is off so that an applied force works through every internal step of
        // this call; clearing here keeps it from lasting into the next one.
        w->world->ClearForces();
        sensorPass(*w);
        sweepPairs(*w);
    }

    // The buffer filled since the last step becomes readable, and the older one is emptied to
    // collect from now on. Clearing before the switch would lose the new events.
    w->endIndex = 1 - w->endIndex;
    w->contactEnd[w->endIndex].clear();
    w->sensorEnd[w->endIndex].clear();
}

// Returns pointers into the world's own vectors, without a copy. They are good until the next
// b2World_Step or the end of the world. The caller may destroy shapes while reading, because the
// end events this causes go into the other buffer.
b2ContactEvents b2World_GetContactEvents(b2WorldId worldId)
{
    b2ContactEvents events = {};
    World* w = findWorld(worldId);
    if (w == nullptr) {
        ++g_staleIdCalls;
        return events;
    }
    std::vector<b2ContactEndTouchEvent>& ends = w->contactEnd[1 - w->endIndex];
    events.beginEvents = w->contactBegin.data();
    events.beginCount = int(w->contactBegin.size());
    events.endEvents = ends.data();
    events.endCount = int(ends.size());
    events.hitEvents = w->contactHit.data();
    events.hitCount = int(w->contactHit.size());
    return events;
}

b2SensorEvents b2World_GetSensorEvents(b2WorldId worldId)
{
    b2SensorEvents events = {};
    World* w = findWorld(worldId);
    if (w == nullptr) {
        ++g_staleIdCalls;
        return events;
    }
    // The readable buffer, as with contacts. Its ids may belong to shapes destroyed since, so
    // callers should test them with b2Shape_IsValid before using them.
    std::vector<b2SensorEndTouchEvent>& ends = w->sensorEnd[1 - w->endIndex];
    events.beginEvents = w->sensorBegin.data();
    events.beginCount = int(w->sensorBegin.size());
    events.endEvents = ends.data();
    events.endCount = int(ends.size());
    return events;
}

b2RayResult b2World_CastRayClosest(b2WorldId worldId, b2Vec2 origin, b2Vec2 translation, b2QueryFilter filter)
{
    b2RayResult result = {};
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return result;
    }
    if (!b2IsValidVec2(origin) || !b2IsValidVec2(translation))
        return result;
    // The library asserts on a ray whose end equals its start.
    ::b2Vec2 p1 = toLib(origin);
    ::b2Vec2 p2 = p1 + toLib(translation);
    // Catches more than a zero translation: at x = 1000000 floats are 0.0625 apart, so adding 0.01
    // changes nothing and start and end coincide. The negated form also covers NaN, and the second
    // test an end that overflows.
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
    // Computed from the fraction of the exact shape's hit, so the point lies on the layer's
    // geometry and not on the library's fixture.
    result.point = b2MulAdd(origin, ray.best.fraction, translation);
    result.normal = ray.best.normal;
    return result;
}

// Static bodies come first, so that moving ones are drawn over them, and the mass labels follow
// after the shapes. The callbacks run while the body lists are being walked, so they must not
// create or destroy bodies.
void b2World_Draw(b2WorldId worldId, b2DebugDraw* draw)
{
    World* w = findWorld(worldId);
    if (w == nullptr || draw == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    if (draw->drawShapes) {
        for (int index : w->staticBodies)
            drawBodyShapes(*w, index, draw);
        for (int index : w->movingBodies)
            drawBodyShapes(*w, index, draw);
    }
    if (draw->drawMass) {
        for (int index : w->staticBodies)
            drawBodyMass(*w, index, draw);
        for (int index : w->movingBodies)
            drawBodyMass(*w, index, draw);
    }
}

void b2World_EnableSleeping(b2WorldId worldId, bool flag)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    // Switching sleep off makes the library wake the bodies that are asleep.
    w->world->SetAllowSleeping(flag);
}

bool b2World_IsSleepingEnabled(b2WorldId worldId)
{
    World* w = findWorld(worldId);
    if (w == nullptr) {
        ++g_staleIdCalls;
        return false;
    }
    return w->world->GetAllowSleeping();
}

void b2World_EnableContinuous(b2WorldId worldId, bool flag)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    w->enableContinuous = flag;
    w->world->SetContinuousPhysics(flag);
}

void b2World_SetGravity(b2WorldId worldId, b2Vec2 gravity)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    // A gravity that is not finite is ignored without counting as a refused call, and the old one
    // stays in force.
    if (b2IsValidVec2(gravity))
        w->world->SetGravity(toLib(gravity));
}

b2Vec2 b2World_GetGravity(b2WorldId worldId)
{
    World* w = findWorld(worldId);
    if (w == nullptr) {
        ++g_staleIdCalls;
        return b2Vec2_zero;
    }
    return fromLib(w->world->GetGravity());
}

// ------------------------------------------------------------------ bodies

b2BodyId b2CreateBody(b2WorldId worldId, const b2BodyDef* def)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked || def == nullptr) {
        ++g_staleIdCalls;
        return b2_nullBodyId;
    }
    int index;
    // Slots are handed out as for shapes: a freed one first, otherwise a new one starting from the
    // world's own generation. Adding a slot can move the bodies, so pointers to them must not be
    // kept across this call.
    if (!w->freeBodies.empty()) {
        index = w->freeBodies.back();
        w->freeBodies.pop_back();
    } else {
        index = int(w->bodies.size());
        w->bodies.emplace_back();
        w->bodies.back().generation = w->slotGeneration;
    }
    Body& b = w->bodies[index];
    uint16_t generation = uint16_t(b.generation + 1);
    if (generation == 0 || generation == 0xFFFF)
        generation = 1;
    // The reset wipes what the previous user of the slot left behind, which is why the generation
    // was worked out beforehand.
    b = Body();
    b.alive = true;
    b.generation = generation;
    b.type = sanitizeType(def->type);
    b.userData = def->userData;

    ::b2BodyDef bd;
    bd.type = toLibType(b.type);
    bd.position = b2IsValidVec2(def->position) ? toLib(def->position) : ::b2Vec2(0.0f, 0.0f);
    // The library takes an angle, so the rotation is converted; one that is not of unit length
    // counts as no rotation.
    bd.angle = b2IsValidRotation(def->rotation) ? std::atan2(def->rotation.s, def->rotation.c) : 0.0f;
    bd.linearVelocity = b2IsValidVec2(def->linearVelocity) ? toLib(def->linearVelocity) : ::b2Vec2(0.0f, 0.0f);
    bd.angularVelocity = finiteOr(def->angularVelocity, 0.0f);
    bd.linearDamping = std::max(0.0f, finiteOr(def->linearDamping, 0.0f));
    bd.angularDamping = std::max(0.0f, finiteOr(def->angularDamping, 0.0f));
    bd.gravityScale = finiteOr(def->gravityScale, 1.0f);
    bd.allowSleep = def->enableSleep;
    bd.awake = def->isAwake;
    bd.fixedRotation = def->fixedRotation;
    bd.bullet = def->isBullet;
    bd.enabled = true;
    bd.userData.pointer = uintptr_t(index);
    b.body = w->world->CreateBody(&bd);
    // Gives limitSpeeds a finite place to return to even if the body goes wrong before its first
    // step.
    b.lastPosition = fromLib(bd.position);
    listBody(*w, index);
    return makeBodyId(*w, index);
}

void b2DestroyBody(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    int bodyIndex = bodyId.index1 - 1;
    // Sensors are signed off first, while their slots can still produce the ids for the end
    // events.
    for (int index : b->shapes) {
        Shape& s = w->shapes[index];
        if (s.sensorIndex >= 0)
            removeSensor(*w, s);
    }
    // The library ends the touching contacts through the listener.
    w->world->DestroyBody(b->body);
    b = &w->bodies[bodyIndex];
    // The slots are freed after the library has destroyed the body, because its end-contact
    // callbacks look the shapes up by index and read their generations.
    for (int index : b->shapes)
        freeShapeSlot(*w, index);
    // Has to come before the reset, which would wipe the type and the list position it depends on.
    unlistBody(*w, bodyIndex);
    uint16_t generation = b->generation;
    *b = Body();
    b->generation = generation;
    w->freeBodies.push_back(bodyIndex);
}

// Answers without counting a refusal, so callers can probe ids freely; it also works during a
// step.
bool b2Body_IsValid(b2BodyId id)
{
    World* w = nullptr;
    Body* b = nullptr;
    return resolveBody(id, w, b);
}

b2WorldId b2Body_GetWorld(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2_nullWorldId)
    return {uint16_t(w->index + 1), w->generation};
}

b2BodyType b2Body_GetType(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2_staticBody)
    return b->type;
}

b2Vec2 b2Body_GetPosition(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return fromLib(b->body->GetPosition());
}

b2Rot b2Body_GetRotation(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Rot_identity)
    const ::b2Rot& q = b->body->GetTransform().q;
    return {q.c, q.s};
}

b2Transform b2Body_GetTransform(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Transform_identity)
    return bodyTransform(*b);
}

void b2Body_SetTransform(b2BodyId bodyId, b2Vec2 position, b2Rot rotation)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(position) || !std::isfinite(rotation.c) || !std::isfinite(rotation.s))
        return;
    // atan2 needs no unit length, so a scaled rotation still gives the right angle. The zero
    // rotation has none and is taken as 0.
    float angle = (rotation.c == 0.0f && rotation.s == 0.0f) ? 0.0f : std::atan2(rotation.s, rotation.c);
    b->body->SetTransform(toLib(position), angle);
}

b2Vec2 b2Body_GetLocalPoint(b2BodyId bodyId, b2Vec2 worldPoint)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return b2InvTransformPoint(bodyTransform(*b), worldPoint);
}

b2Vec2 b2Body_GetWorldPoint(b2BodyId bodyId, b2Vec2 localPoint)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return b2TransformPoint(bodyTransform(*b), localPoint);
}

b2Vec2 b2Body_GetLinearVelocity(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return fromLib(b->body->GetLinearVelocity());
}

// Static bodies and non-finite velocities are ignored silently. Speeds above the limit are
// accepted here and cut by limitSpeeds at the next step.
void b2Body_SetLinearVelocity(b2BodyId bodyId, b2Vec2 linearVelocity)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (b->type == b2_staticBody || !b2IsValidVec2(linearVelocity))
        return;
    b->body->SetLinearVelocity(toLib(linearVelocity));
}

float b2Body_GetAngularVelocity(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->body->GetAngularVelocity();
}

void b2Body_SetAngularVelocity(b2BodyId bodyId, float angularVelocity)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (b->type == b2_staticBody || !std::isfinite(angularVelocity))
        return;
    b->body->SetAngularVelocity(angularVelocity);
}

// The point is in world space; a force off the centre of mass also turns the body. The force acts
// through the whole of the next b2World_Step, including its internal steps, and is then cleared.
void b2Body_ApplyForce(b2BodyId bodyId, b2Vec2 force, b2Vec2 point, bool wake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(force) || !b2IsValidVec2(point))
        return;
    b->body->ApplyForce(toLib(force), toLib(point), wake);
}

void b2Body_ApplyForceToCenter(b2BodyId bodyId, b2Vec2 force, bool wake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(force))
        return;
    b->body->ApplyForceToCenter(toLib(force), wake);
}

// Unlike a force, an impulse changes the velocity at once and does not depend on the time step.
void b2Body_ApplyLinearImpulse(b2BodyId bodyId, b2Vec2 impulse, b2Vec2 point, bool wake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(impulse) || !b2IsValidVec2(point))
        return;
    b->body->ApplyLinearImpulse(toLib(impulse), toLib(point), wake);
}

void b2Body_ApplyLinearImpulseToCenter(b2BodyId bodyId, b2Vec2 impulse, bool wake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(impulse))
        return;
    b->body->ApplyLinearImpulseToCenter(toLib(impulse), wake);
}

// Answers from the layer's record, not from the library, so a dynamic body without mass gives 0
// where the library would say 1.
float b2Body_GetMass(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->mass;
}

// About the centre of mass. It is 0 for fixed rotation, and can be above 0 even where applyMass
// had to send the library a 0.
float b2Body_GetRotationalInertia(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->inertia;
}

b2Vec2 b2Body_GetLocalCenterOfMass(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return b->localCenter;
}

b2Vec2 b2Body_GetWorldCenterOfMass(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return fromLib(b->body->GetWorldCenter());
}

b2MassData b2Body_GetMassData(b2BodyId bodyId)
{
    b2MassData result = {0.0f, b2Vec2_zero, 0.0f};
    LAYER_BODY_OR_RETURN(bodyId, result)
    result.mass = b->mass;
    result.center = b->localCenter;
    result.rotationalInertia = b->inertia;
    return result;
}

// Overrides the mass computed from the shapes, with the inertia given about the centre of mass. It
// lasts until something sums the shapes again, such as b2Body_ApplyMassFromShapes or creating a
// shape with updateBodyMass set.
void b2Body_SetMassData(b2BodyId bodyId, b2MassData massData)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!std::isfinite(massData.mass) || !b2IsValidVec2(massData.center) || !std::isfinite(massData.rotationalInertia))
        return;
    if (b->type != b2_dynamicBody)
        return;
    b->mass = std::max(0.0f, massData.mass);
    b->localCenter = massData.center;
    b->inertia = b->body->IsFixedRotation() ? 0.0f : std::max(0.0f, massData.rotationalInertia);
    applyMass(*w, bodyId.index1 - 1);
}

// The way to settle the mass after shapes were added, removed or given a new density without an
// update.
void b2Body_ApplyMassFromShapes(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    updateMassFromShapes(*w, bodyId.index1 - 1);
}

void b2Body_SetGravityScale(b2BodyId bodyId, float gravityScale)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (std::isfinite(gravityScale))
        b->body->SetGravityScale(gravityScale);
}

float b2Body_GetGravityScale(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->body->GetGravityScale();
}

void b2Body_SetLinearDamping(b2BodyId bodyId, float linearDamping)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (std::isfinite(linearDamping) && linearDamping >= 0.0f)
        b->body->SetLinearDamping(linearDamping);
}

float b2Body_GetLinearDamping(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->body->GetLinearDamping();
}

// Setting the flag it already has returns early and so leaves a mass from b2Body_SetMassData in
// place; a real change replaces it.
void b2Body_SetFixedRotation(b2BodyId bodyId, bool flag)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (b->body->IsFixedRotation() == flag)
        return;
    // As in 3.1, a change recomputes the mass from the current shapes.
    b->body->SetFixedRotation(flag);
    updateMassFromShapes(*w, bodyId.index1 - 1);
}

bool b2Body_IsFixedRotation(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, false)
    return b->body->IsFixedRotation();
}

void b2Body_SetBullet(b2BodyId bodyId, bool flag)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    b->body->SetBullet(flag);
}

bool b2Body_IsBullet(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, false)
    return b->body->IsBullet();
}

bool b2Body_IsAwake(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, false)
    return b->body->IsAwake();
}

// Putting a body to sleep also makes the library drop its velocity and pending forces.
void b2Body_SetAwake(b2BodyId bodyId, bool awake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    b->body->SetAwake(awake);
}

void b2Body_SetUserData(b2BodyId bodyId, void* userData)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    b->userData = userData;
}

void* b2Body_GetUserData(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, nullptr)
    return b->userData;
}

int b2Body_GetShapeCount(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0)
    return int(b->shapes.size());
}

// Fills in the newest shape first and stops at capacity, returning how many ids were written.
// b2Body_GetShapeCount tells how much room is needed.
int b2Body_GetShapes(b2BodyId bodyId, b2ShapeId* shapeArray, int capacity)
{
    LAYER_BODY_OR_RETURN(bodyId, 0)
    int count = 0;
    for (auto it = b->shapes.rbegin(); it != b->shapes.rend() && count < capacity && shapeArray; ++it)
        shapeArray[count++] = makeShapeId(*w, *it);
    return count;
}

// ------------------------------------------------------------------ shapes

b2ShapeId b2CreatePolygonShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Polygon* polygon)
{
    if (polygon == nullptr) {
        ++g_staleIdCalls;
        return b2_nullShapeId;
    }
    return createShape(bodyId, def, b2_polygonShape, polygon, nullptr, nullptr);
}

b2ShapeId b2CreateCircleShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Circle* circle)
{
    if (circle == nullptr) {
        ++g_staleIdCalls;
        return b2_nullShapeId;
    }
    return createShape(bodyId, def, b2_circleShape, nullptr, circle, nullptr);
}

b2ShapeId b2CreateCapsuleShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Capsule* capsule)
{
    if (capsule == nullptr) {
        ++g_staleIdCalls;
        return b2_nullShapeId;
    }
    // Centres no more than 0.005 apart make a circle around their midpoint, and the shape then
    // reports the circle type, so b2Shape_GetCircle is the getter that returns its geometry.
    if (b2DistanceSquared(capsule->center1, capsule->center2) <= kLinearSlop * kLinearSlop) {
        b2Circle circle = {b2Lerp(capsule->center1, capsule->center2, 0.5f), capsule->radius};
        return createShape(bodyId, def, b2_circleShape, nullptr, &circle, nullptr);
    }
    return createShape(bodyId, def, b2_capsuleShape, nullptr, nullptr, capsule);
}

void b2DestroyShape(b2ShapeId shapeId, bool updateBodyMass)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    int index = shapeId.index1 - 1;
    Body& body = w->bodies[s->body];
    // Must come before the slot is freed, since the end events need the sensor's id and its list
    // of visitors.
    if (s->sensorIndex >= 0)
        removeSensor(*w, *s);
    int bodyIndex = s->body;
    // The contacts end inside this call through the listener, so it too has to run while the slot
    // is intact.
    destroyFixtures(*w, *s);
    // Erasing in place keeps the remaining shapes in creation order, which b2Body_GetShapes and
    // drawing rely on.
    body.shapes.erase(std::remove(body.shapes.begin(), body.shapes.end(), index), body.shapes.end());
    freeShapeSlot(*w, index);
    // Destroying a fixture makes the library recompute the mass from its fixtures, which have no
    // density. So the record is sent again even when the caller wants the old mass kept.
    if (updateBodyMass)
        updateMassFromShapes(*w, bodyIndex);
    else
        applyMass(*w, bodyIndex);
}

bool b2Shape_IsValid(b2ShapeId id)
{
    World* w = nullptr;
    Shape* s = nullptr;
    return resolveShape(id, w, s);
}

b2ShapeType b2Shape_GetType(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, b2_polygonShape)
    return s->type;
}

b2BodyId b2Shape_GetBody(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, b2_nullBodyId)
    return makeBodyId(*w, s->body);
}

b2WorldId b2Shape_GetWorld(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, b2_nullWorldId)
    return {uint16_t(w->index + 1), w->generation};
}

bool b2Shape_IsSensor(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    return s->isSensor;
}

void b2Shape_SetUserData(b2ShapeId shapeId, void* userData)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->userData = userData;
}

void* b2Shape_GetUserData(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, nullptr)
    return s->userData;
}

// With updateBodyMass false the new density is just stored and takes effect at the next mass
// update. Setting the same value returns early and triggers no update.
void b2Shape_SetDensity(b2ShapeId shapeId, float density, bool updateBodyMass)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    if (!std::isfinite(density) || density < 0.0f || density == s->density)
        return;
    s->density = density;
    if (updateBodyMass)
        updateMassFromShapes(*w, s->body);
}

float b2Shape_GetDensity(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, 0.0f)
    return s->density;
}

void b2Shape_SetFriction(b2ShapeId shapeId, float friction)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    if (!std::isfinite(friction) || friction < 0.0f)
        return;
    s->friction = friction;
    for (int i = 0; i < s->fixtureCount; ++i)
        s->fixtures[i]->SetFriction(friction);
    // 3.1 mixes the materials every step; the library only at contact creation.
    for (::b2ContactEdge* edge = w->bodies[s->body].body->GetContactList(); edge; edge = edge->next) {
        ::b2Contact* c = edge->contact;
        // The list holds the contacts of the whole body, so those of its other shapes are skipped.
        // In each contact the shape may be on either side.
        if (shapeIndexOf(c->GetFixtureA()) == shapeId.index1 - 1 || shapeIndexOf(c->GetFixtureB()) == shapeId.index1 - 1)
            c->ResetFriction();
    }
}

float b2Shape_GetFriction(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, 0.0f)
    return s->friction;
}

// Updates the stored value, the fixtures and the existing contacts, so the change also reaches
// shapes that are already touching.
void b2Shape_SetRestitution(b2ShapeId shapeId, float restitution)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    if (!std::isfinite(restitution) || restitution < 0.0f)
        return;
    s->restitution = restitution;
    for (int i = 0; i < s->fixtureCount; ++i)
        s->fixtures[i]->SetRestitution(restitution);
    for (::b2ContactEdge* edge = w->bodies[s->body].body->GetContactList(); edge; edge = edge->next) {
        ::b2Contact* c = edge->contact;
        if (shapeIndexOf(c->GetFixtureA()) == shapeId.index1 - 1 || shapeIndexOf(c->GetFixtureB()) == shapeId.index1 - 1)
            c->ResetRestitution();
    }
}

float b2Shape_GetRestitution(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, 0.0f)
    return s->restitution;
}

b2Filter b2Shape_GetFilter(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, b2DefaultFilter())
    return s->filter;
}

// If the new filter forbids a touching pair, the library drops the contact and the listener
// reports its end. Sensor overlaps need no extra work, because sensorPass reads the stored filter
// each time.
void b2Shape_SetFilter(b2ShapeId shapeId, b2Filter filter)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->filter = filter;
    // Existing contacts are checked again at the next step.
    for (int i = 0; i < s->fixtureCount; ++i)
        s->fixtures[i]->Refilter();
}

// Works for sensors and visitors alike, since sensorPass requires the switch on both. Turning it
// off ends the current overlaps at the next step.
void b2Shape_EnableSensorEvents(b2ShapeId shapeId, bool flag)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->enableSensorEvents = flag;
}

bool b2Shape_AreSensorEventsEnabled(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    return s->enableSensorEvents;
}

// Filter::ShouldCollide reads the switch when a contact is made, so this call does not by itself
// change how a pair already in contact reports.
void b2Shape_EnableContactEvents(b2ShapeId shapeId, bool flag)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->enableContactEvents = flag;
}

bool b2Shape_AreContactEventsEnabled(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    return s->enableContactEvents;
}

void b2Shape_EnableHitEvents(b2ShapeId shapeId, bool flag)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->enableHitEvents = flag;
}

bool b2Shape_AreHitEventsEnabled(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    return s->enableHitEvents;
}

// Returns the stored polygon, which may differ from the one passed in if sanitizePolygon had to
// repair it. For another shape type the result is zeroed, recognisable by its count of 0.
b2Polygon b2Shape_GetPolygon(b2ShapeId shapeId)
{
    b2Polygon none = {};
    LAYER_SHAPE_OR_RETURN(shapeId, none)
    return s->type == b2_polygonShape ? s->polygon : none;
}

b2Circle b2Shape_GetCircle(b2ShapeId shapeId)
{
    b2Circle none = {};
    LAYER_SHAPE_OR_RETURN(shapeId, none)
    return s->type == b2_circleShape ? s->circle : none;
}

b2Capsule b2Shape_GetCapsule(b2ShapeId shapeId)
{
    b2Capsule none = {};
    LAYER_SHAPE_OR_RETURN(shapeId, none)
    return s->type == b2_capsuleShape ? s->capsule : none;
}

// The shape may have been a circle or capsule before; it changes type and keeps its id. A null
// pointer is counted as a refused call by reshape.
void b2Shape_SetPolygon(b2ShapeId shapeId, const b2Polygon* polygon)
{
    reshape(shapeId, b2_polygonShape, polygon, nullptr, nullptr);
}

void b2Shape_SetCircle(b2ShapeId shapeId, const b2Circle* circle)
{
    reshape(shapeId, b2_circleShape, nullptr, circle, nullptr);
}

void b2Shape_SetCapsule(b2ShapeId shapeId, const b2Capsule* capsule)
{
    // Unlike creation, no circle is made of a zero-length capsule.
    reshape(shapeId, b2_capsuleShape, nullptr, nullptr, capsule);
}

// The exact bounds at the body's present position, without the library's margin.
b2AABB b2Shape_GetAABB(b2ShapeId shapeId)
{
    b2AABB none = {b2Vec2_zero, b2Vec2_zero};
    LAYER_SHAPE_OR_RETURN(shapeId, none)
    return shapeAABB(*s, bodyTransform(w->bodies[s->body]));
}

// Tests against the exact geometry in world coordinates; a point on the border counts as inside.
bool b2Shape_TestPoint(b2ShapeId shapeId, b2Vec2 point)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    if (!b2IsValidVec2(point))
        return false;
    return pointInShape(*s, bodyTransform(w->bodies[s->body]), point);
}

// ------------------------------------------------------------------ benchmark helper

namespace {
// Gives the benchmark world a listener that does next to nothing, so that the cost of the
// callbacks themselves is part of the measurement.
class CountingListener : public ::b2ContactListener
{
public:
    long begins = 0;
    long ends = 0;
    void BeginContact(::b2Contact*) override { ++begins; }
    void EndContact(::b2Contact*) override { ++ends; }
};
} // namespace

// Times the bare library without this layer, as a baseline. It builds its own world with one
// fixture per body, runs the given number of steps and returns the seconds spent stepping; the
// setup is not counted.
double physicsBenchRawWorld(const PhysicsBenchBody* bodies, int count, int steps, float dt)
{
    ::b2World world(::b2Vec2(0.0f, -10.0f));
    CountingListener listener;
    world.SetContactListener(&listener);
    // Without sleep the bodies keep being simulated, so the time does not drop once they come to
    // rest.
    world.SetAllowSleeping(false);
    for (int i = 0; i < count; ++i) {
        const PhysicsBenchBody& src = bodies[i];
        ::b2BodyDef bd;
        bd.type = toLibType(src.type);
        bd.position = toLib(src.position);
        bd.linearVelocity = toLib(src.velocity);
        bd.fixedRotation = true;
        ::b2Body* body = world.CreateBody(&bd);
        ::b2FixtureDef fd;
        fd.density = 1.0f;
        fd.friction = 0.0f;
        fd.isSensor = src.sensor;
        ::b2PolygonShape box;
        ::b2CircleShape circle;
        if (src.circle) {
            // A size of zero would make an invalid shape, so half sizes are raised to at least 1
            // cm.
            circle.m_radius = std::max(src.halfSize.x, 0.01f);
            fd.shape = &circle;
        } else {
            box.SetAsBox(std::max(src.halfSize.x, 0.01f), std::max(src.halfSize.y, 0.01f));
            fd.shape = &box;
        }
        body->CreateFixture(&fd);
    }
    // A steady clock does not jump when the system time is changed, so the difference is a true
    // duration.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        world.Step(dt, 8, 3);
    auto end = std::chrono::steady_clock::now();
    // The listener was declared after the world and is destroyed before it, so it is detached
    // while both still exist.
    world.SetContactListener(nullptr);
    return std::chrono::duration<double>(end - start).count();
}

} // namespace b2c
