// Convex hulls of 3 to 8 points with 3.1's welding and edge tolerances.
#include "app/physics/Records.h"

#include <cfloat>

namespace b2c {

using namespace layer;

namespace {

// Returns the hull points strictly between p1 and p2 on the right-hand side of the directed line
// p1-p2, in order from p1 to p2; the caller adds the two end points itself. The furthest point
// splits the line in two and the function calls itself for both parts. With p1 = (0,0) and p2 =
// (1,0) the point (0,-1) gives a cross product of 1, so right means below and the output runs
// counter-clockwise.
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
        if (distance > bestDistance) {
            bestIndex = i;
            bestDistance = distance;
        }
        if (distance > 0.0f)
            rightPoints[rightCount++] = ps[i];
    }

    // Points less than 2 slops off the line count as lying on it. This also ends the recursion:
    // bestPoint is handed down again inside rightPoints, but its distance from both new lines is
    // zero up to round-off.
    if (bestDistance < 2.0f * kLinearSlop)
        return hull;

    b2Vec2 bestPoint = ps[bestIndex];
    b2Hull hull1 = recurseHull(p1, bestPoint, rightPoints, rightCount);
    b2Hull hull2 = recurseHull(bestPoint, p2, rightPoints, rightCount);

    for (int i = 0; i < hull1.count && hull.count < B2_MAX_POLYGON_VERTICES; ++i)
        hull.points[hull.count++] = hull1.points[i];
    if (hull.count < B2_MAX_POLYGON_VERTICES)
        hull.points[hull.count++] = bestPoint;
    for (int i = 0; i < hull2.count && hull.count < B2_MAX_POLYGON_VERTICES; ++i)
        hull.points[hull.count++] = hull2.points[i];
    return hull;
}

// Removes the point furthest from `from` (the first of equals) from the n
// points, the last point taking its place, and returns it.
b2Vec2 takeFurthest(b2Vec2 from, b2Vec2* ps, int& n)
{
    // Needs n of at least 1, because ps[0] is read without a check. b2ComputeHull has 3 or more
    // points before its first call, so its second call still finds two.
    int furthest = 0;
    float furthestSq = b2DistanceSquared(from, ps[0]);
    for (int i = 1; i < n; ++i) {
        float dsq = b2DistanceSquared(from, ps[i]);
        if (dsq > furthestSq) {
            furthest = i;
            furthestSq = dsq;
        }
    }
    b2Vec2 p = ps[furthest];
    ps[furthest] = ps[n - 1];
    n = n - 1;
    return p;
}

} // namespace

// A count of 0 in the result means failure: a null pointer, a count out of range, a non-finite
// coordinate, too few distinct points or points on one line.
b2Hull b2ComputeHull(const b2Vec2* points, int count)
{
    b2Hull hull;
    hull.count = 0;
    if (points == nullptr || count < 3 || count > B2_MAX_POLYGON_VERTICES)
        return hull;
    for (int i = 0; i < count; ++i)
        if (!b2IsValidVec2(points[i]))
            return hull;

    b2AABB aabb = {{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};

    // Weld points closer than 4 slops (compared with every earlier input point).
    b2Vec2 ps[B2_MAX_POLYGON_VERTICES];
    int n = 0;
    const float tolSqr = 16.0f * kLinearSlop * kLinearSlop;
    for (int i = 0; i < count; ++i) {
        aabb.lowerBound = b2Min(aabb.lowerBound, points[i]);
        aabb.upperBound = b2Max(aabb.upperBound, points[i]);
        bool unique = true;
        // Dropped points are compared too, so closeness chains: with points on a line at 0, 3 and
        // 6 slops, the second goes because of the first and the third because of the second.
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
    b2Vec2 p1 = takeFurthest(c, ps, n);
    b2Vec2 p2 = takeFurthest(p1, ps, n);

    // Split the rest into the points right and left of p1-p2, skipping those
    // very close to the line.
    b2Vec2 rightPoints[B2_MAX_POLYGON_VERTICES - 2];
    int rightCount = 0;
    b2Vec2 leftPoints[B2_MAX_POLYGON_VERTICES - 2];
    int leftCount = 0;
    b2Vec2 e = b2Normalize(b2Sub(p2, p1));
    for (int i = 0; i < n; ++i) {
        float d = b2Cross(b2Sub(ps[i], p1), e);
        if (d >= 2.0f * kLinearSlop)
            rightPoints[rightCount++] = ps[i];
        else if (d <= -2.0f * kLinearSlop)
            leftPoints[leftCount++] = ps[i];
    }

    b2Hull hull1 = recurseHull(p1, p2, rightPoints, rightCount);
    // Reversing the line turns its left side into its right side, so the same function serves, and
    // its points come out running from p2 back to p1.
    b2Hull hull2 = recurseHull(p2, p1, leftPoints, leftCount);
    if (hull1.count == 0 && hull2.count == 0)
        return hull; // all points collinear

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
            // In counter-clockwise order the middle point lies to the right of the chord s1-s3, so
            // the distance is positive for a real corner. Removing a point gives its neighbours
            // new chords, which is why the search starts over after a removal.
            b2Vec2 r = b2Normalize(b2Sub(s3, s1));
            float distance = b2Cross(b2Sub(s2, s1), r);
            if (distance <= 2.0f * kLinearSlop) {
                for (int j = i2; j < hull.count - 1; ++j)
                    hull.points[j] = hull.points[j + 1];
                hull.count -= 1;
                searching = true;
                break;
            }
        }
    }
    if (hull.count < 3)
        hull.count = 0;
    return hull;
}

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
        // Wraps from the last point back to the first, so the closing edge is tested as well.
        int i2 = i < hull->count - 1 ? i1 + 1 : 0;
        b2Vec2 p = hull->points[i1];
        b2Vec2 e = b2Normalize(b2Sub(hull->points[i2], p));
        for (int j = 0; j < hull->count; ++j) {
            if (j == i1 || j == i2)
                continue;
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
        // The limit is half the distance at which b2ComputeHull merges points, which leaves room
        // for round-off.
        if (b2Cross(b2Sub(p2, p1), e) <= kLinearSlop)
            return false;
    }
    return true;
}

} // namespace b2c
