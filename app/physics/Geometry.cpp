// Polygons, boxes and the mass of each shape kind, from the layer's exact geometry.
#include "app/physics/Records.h"

#include <cmath>

namespace b2c {

using namespace layer;

namespace layer {

// Averages the centroids of a fan of triangles, weighted by area. For (0, 0), (3, 0), (0, 3) there
// is one triangle of area 4.5; its weighted sum is (4.5, 4.5), and dividing by the area gives (1,
// 1). At least one vertex is required, as the first is read unconditionally.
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
    // Written as a negated test so that a NaN area is caught too. Points in a line or in clockwise
    // order also end here and give the first vertex.
    if (!(area > 0.0f))
        return origin;
    float invArea = 1.0f / area;
    return b2Add(origin, {center.x * invArea, center.y * invArea});
}

} // namespace layer

// An invalid hull yields a box of side 1 instead of an error, so the caller always gets a usable
// polygon.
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
        // Crossing with 1 turns the edge a quarter turn clockwise, which points outward when the
        // vertices run counter-clockwise. The bottom edge (2, 0) gives (0, -1).
        shape.normals[i] = b2Normalize(b2CrossVS(edge, 1.0f));
    }
    shape.centroid = polygonCentroid(shape.vertices, shape.count, nullptr);
    return shape;
}

// Moves the points first and lets b2MakePolygon derive normals and centroid from them. The
// fallback square for an invalid hull stays at the origin, without the offset.
b2Polygon b2MakeOffsetPolygon(const b2Hull* hull, b2Vec2 position, b2Rot rotation)
{
    if (!b2ValidateHull(hull))
        return b2MakeSquare(0.5f);
    b2Transform t = {position, rotation};
    b2Hull moved = *hull;
    for (int i = 0; i < moved.count; ++i)
        moved.points[i] = b2TransformPoint(t, hull->points[i]);
    return b2MakePolygon(&moved, 0.0f);
}

b2Polygon b2MakeSquare(float halfWidth) { return b2MakeBox(halfWidth, halfWidth); }

// Vertices run counter-clockwise from the lower left, and normal i belongs to the edge from vertex
// i to the next. The sizes are halves: 2 and 1 make a box 4 wide and 2 high.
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

// The rounding lies outside the box, so the whole shape reaches halfWidth + radius from its
// centre.
b2Polygon b2MakeRoundedBox(float halfWidth, float halfHeight, float radius)
{
    b2Polygon shape = b2MakeBox(halfWidth, halfHeight);
    shape.radius = radius;
    return shape;
}

b2Polygon b2MakeOffsetBox(float halfWidth, float halfHeight, b2Vec2 center, b2Rot rotation)
{
    b2Transform xf = {center, rotation};
    b2Polygon shape = {};
    shape.count = 4;
    shape.vertices[0] = b2TransformPoint(xf, {-halfWidth, -halfHeight});
    shape.vertices[1] = b2TransformPoint(xf, {halfWidth, -halfHeight});
    shape.vertices[2] = b2TransformPoint(xf, {halfWidth, halfHeight});
    shape.vertices[3] = b2TransformPoint(xf, {-halfWidth, halfHeight});
    // Normals are directions, so they are only rotated and never shifted by the centre.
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
    // The inertia is about the body origin, as in the other mass functions, so that
    // updateMassFromShapes can simply add them up. Radius 2 at (3, 0) gives mass * (2 + 9).
    m.rotationalInertia = m.mass * (0.5f * rr + b2Dot(shape->center, shape->center));
    return m;
}

// Treats the capsule as a box between the two centres plus two half circles, which together weigh
// as much as one full circle.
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
    // The distance from the flat side of a half circle to its centroid.
    float lc = 4.0f * radius / (3.0f * B2_PI);
    float h = 0.5f * length;
    // Each half circle is shifted from its own centroid to the middle of the capsule. The squares
    // of lc cancel out, which leaves only the mixed term 2 * h * lc.
    float circleInertia = circleMass * (0.5f * rr + h * h + 2.0f * h * lc);
    float boxInertia = boxMass * (4.0f * rr + ll) / 12.0f;
    m.rotationalInertia = circleInertia + boxInertia + m.mass * b2Dot(m.center, m.center);
    return m;
}

// Sums the same triangle fan as polygonCentroid, adding the inertia about the first vertex. Fewer
// than three vertices, or an area that is not positive, give zero mass.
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
        rotationalInertia += (0.25f * inv3 * D) * (intx2 + inty2);
    }
    if (!(area > 0.0f))
        return m;
    m.mass = density * area;
    float invArea = 1.0f / area;
    center = {center.x * invArea, center.y * invArea};
    m.center = b2Add(r, center);
    m.rotationalInertia = density * rotationalInertia;
    // Moves the inertia from the first vertex to the centroid, then on to the body origin. For a
    // square of side 2 around the origin with density 1, it is 32/3 about the corner, and 32/3 + 4
    // * (0 - 2) = 8/3 about the origin.
    m.rotationalInertia += m.mass * (b2Dot(m.center, m.center) - b2Dot(center, center));
    return m;
}

} // namespace b2c
