/*
 * Exercises a physics layer that offers Box2D 3.x style calls, from hull building through shapes,
 * rays, ids and motion to debug drawing. The two hull tests use plain values and need no world;
 * the others run on the shared fixture, whose world they fill with bodies, step forward and read
 * back through the same API. Several tests replace that world through makeWorld to drop gravity or
 * to start clean, so ids taken earlier belong to the previous world. Expected numbers come from
 * simple geometry and mechanics with gravity of 10 m/s² downwards, the ground's top at y = 0 and a
 * default density of 1.
 */
#include "app/physics/PhysicsApi.h"

#include "tests/app/physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const float kPi = 3.14159265f;

// ------------------------------------------------------------------ hulls

TEST(PhysicsHull, CountsWeldingAndCollinearPoints)
{
    struct Case
    {
        const char* name;
        // Left empty for the last two rows, whose points are computed and filled in after the
        // table.
        std::vector<b2Vec2> points;
        // Expected number of hull corners; 0 means that no hull can be made of the points.
        int count;
    } cases[] = {
        {"two points", {{0, 0}, {1, 0}}, 0},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 3},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, 0},
        {"nearly collinear (within 0.01 m)", {{0, 0}, {1, 0.009f}, {2, 0}}, 0},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4},
        {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 4},
        {"square with inner point", {{0, 0}, {1, 0}, {0.5f, 0.5f}, {1, 1}, {0, 1}}, 4},
        {"square with edge midpoint", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, 4},
        {"square with a point welded to a corner", {{0, 0}, {1, 0}, {1.015f, 0.01f}, {1, 1}, {0, 1}}, 4},
        {"triangle whose points weld", {{0, 0}, {0.01f, 0}, {0, 0.01f}}, 0},
        {"octagon", {}, 8},
        {"nine points", {}, 0},
    };
    // Indices 10 and 11 are the positions of the octagon and nine-point rows, so a row added above
    // them shifts both and would give the points to the wrong case.
    for (int i = 0; i < 8; ++i)
        cases[10].points.push_back({std::cos(i * kPi / 4), std::sin(i * kPi / 4)});
    // Neighbours on this unit circle are 2 sin 20° = 0.68 m apart, much too far to weld, so the
    // expected 0 comes from having more than the eight corners a polygon can hold.
    for (int i = 0; i < 9; ++i)
        cases[11].points.push_back({std::cos(i * 2 * kPi / 9), std::sin(i * 2 * kPi / 9)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b2Hull hull = b2ComputeHull(c.points.data(), int(c.points.size()));
        EXPECT_EQ(hull.count, c.count);
        // A hull is valid exactly when it has corners: the expected counts are 0 or at least 3,
        // with nothing in between.
        EXPECT_EQ(b2ValidateHull(&hull), c.count >= 3);
        // Made even from an empty hull, because the layer promises a usable polygon in that case
        // too.
        b2Polygon polygon = b2MakePolygon(&hull, 0.0f);
        if (c.count == 0) {
            // The fallback: a 1 m square centred on the body.
            ASSERT_EQ(polygon.count, 4);
            // Corners run counter-clockwise from the lower left, so index 0 is (-0.5, -0.5) and
            // index 2 the opposite corner.
            EXPECT_FLOAT_EQ(polygon.vertices[0].x, -0.5f);
            EXPECT_FLOAT_EQ(polygon.vertices[2].y, 0.5f);
        } else {
            ASSERT_EQ(polygon.count, c.count);
            for (int v = 0; v < polygon.count; ++v) {
                // Normal v belongs to the edge from corner v to the next one; the modulo joins the
                // last corner back to the first. For a bottom edge (1, 0) with normal (0, -1) the
                // dot product is 0 and the cross product 1 * -1 - 0 * 0 = -1, which is the sign
                // asked for below.
                b2Vec2 next = polygon.vertices[(v + 1) % polygon.count];
                b2Vec2 edge = b2Sub(next, polygon.vertices[v]);
                EXPECT_NEAR(b2Length(polygon.normals[v]), 1.0f, 1e-5f);
                EXPECT_NEAR(b2Dot(polygon.normals[v], edge), 0.0f, 1e-5f);
                // Counter-clockwise: the outward normal lies right of the edge.
                EXPECT_LT(b2Cross(edge, polygon.normals[v]), 0.0f);
            }
        }
        EXPECT_EQ(polygon.radius, 0.0f);
    }
}

TEST(PhysicsHull, CentroidOfAnOffsetSquare)
{
    // Lies wholly away from the origin, so a centroid left at zero or measured from a corner would
    // show up; the right answer is halfway between 2 and 4 on both axes.
    b2Vec2 points[] = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
    b2Hull hull = b2ComputeHull(points, 4);
    b2Polygon polygon = b2MakePolygon(&hull, 0.0f);
    EXPECT_NEAR(polygon.centroid.x, 3.0f, 1e-5f);
    EXPECT_NEAR(polygon.centroid.y, 3.0f, 1e-5f);
}

using PhysicsValidation = PhysicsTestWorld;

// Bad polygons, circles and capsules reach the world without aborting it and
// leave a usable shape behind.
TEST_F(PhysicsValidation, BadGeometryNeverReachesTheLibrary)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<b2Polygon> polygons;
    b2Polygon collinear = {};
    // The three corners lie on one line, so the area is zero, and the normals stay zero as well
    // because the struct is filled by hand.
    collinear.count = 3;
    collinear.vertices[0] = {0, 0};
    collinear.vertices[1] = {1, 0};
    collinear.vertices[2] = {2, 0};
    polygons.push_back(collinear);
    b2Polygon tooMany = b2MakeBox(1, 1);
    // Only the count is wrong: it claims one corner more than the eight the arrays hold, so
    // trusting it would read past their end.
    tooMany.count = 9;
    polygons.push_back(tooMany);
    b2Polygon empty = {};
    polygons.push_back(empty);
    b2Polygon notANumber = b2MakeBox(1, 1);
    notANumber.vertices[1].x = nan;
    polygons.push_back(notANumber);
    b2Polygon clockwise = b2MakeBox(1, 1);
    // Swapping corners 1 and 3 turns the order 0, 1, 2, 3 into 0, 3, 2, 1, which runs clockwise,
    // while the normals keep their old places and no longer match the edges.
    std::swap(clockwise.vertices[1], clockwise.vertices[3]);
    polygons.push_back(clockwise);
    // With zero half extents all four corners fall on one point.
    polygons.push_back(b2MakeBox(0, 0));

    ground();
    for (const b2Polygon& p : polygons) {
        b2BodyId b = body(b2_dynamicBody, {0, 2});
        b2ShapeDef def = b2DefaultShapeDef();
        b2ShapeId s = b2CreatePolygonShape(b, &def, &p);
        EXPECT_TRUE(b2Shape_IsValid(s));
        // The same bad polygon goes in a second time as a reshape, since creating and reshaping
        // are separate ways in and both must leave a valid shape.
        b2Shape_SetPolygon(s, &p);
        b2Polygon stored = b2Shape_GetPolygon(s);
        EXPECT_GE(stored.count, 3);
        EXPECT_TRUE(b2IsValidVec2(stored.vertices[0]));
    }
    b2BodyId round = body(b2_dynamicBody, {3, 2});
    b2ShapeDef def = b2DefaultShapeDef();
    // Centre and radius are both bad; the check below needs the stored radius to be positive, so
    // the -1 may not survive.
    b2Circle badCircle = {{nan, 0}, -1.0f};
    b2ShapeId c = b2CreateCircleShape(round, &def, &badCircle);
    EXPECT_GT(b2Shape_GetCircle(c).radius, 0.0f);
    // One end is NaN and the radius is zero. Nothing is read back from this capsule: its test is
    // that the steps further down run with it in the world.
    b2Capsule badCapsule = {{0, 0}, {nan, 1}, 0.0f};
    b2CreateCapsuleShape(body(b2_dynamicBody, {5, 2}), &def, &badCapsule);

    b2BodyDef bd = b2DefaultBodyDef();
    bd.type = b2_dynamicBody;
    bd.position = {nan, 1};
    bd.linearDamping = -3.0f;
    b2BodyId odd = b2CreateBody(world, &bd);
    // The body was already created at a NaN position; this sends a NaN through the move call as
    // well, and the next line an infinite speed.
    b2Body_SetTransform(odd, {nan, nan}, b2Rot_identity);
    b2Body_SetLinearVelocity(odd, {std::numeric_limits<float>::infinity(), 0});
    // The true asks for the body's mass to be worked out again at once, so a bad density would
    // spread from the shape into the body's mass.
    b2Shape_SetDensity(c, nan, true);
    b2Shape_SetDensity(c, -1.0f, true);
    step(10);
    // The second argument is the frame time. A NaN and a negative time must both leave the
    // positions finite, which is checked only after these steps.
    step(1, std::numeric_limits<float>::quiet_NaN());
    step(1, -1.0f);
    EXPECT_TRUE(b2IsValidVec2(b2Body_GetPosition(odd)));
    EXPECT_TRUE(b2IsValidVec2(b2Body_GetPosition(round)));
}

// A length the library cannot hold (a box 1e11 m wide already aborts it) is
// treated as a NaN is, from just past 100 km on; one just inside is kept. After
// each case a fast dynamic box falls past and onto what it built.
TEST_F(PhysicsValidation, LengthsBeyondHundredKilometresAreTreatedAsNaN)
{
    using Observe = float (*)(PhysicsTestWorld&, float);
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and get the
        // fixture as an argument. Each builds one thing from the value and returns the number that
        // the layer kept for it.
        Observe observe;
        float inside; // a value 100 km or less that the layer keeps
        // What observe should return for the inside value. It equals that value except in the ray
        // case, where the ray starts at 90 km but the hit is at the ground's top, y = 0.
        float seenInside;
    };
    const Case cases[] = {
        {"body created at x",
         [](PhysicsTestWorld& t, float v) { return b2Body_GetPosition(t.body(b2_kinematicBody, {v, 0})).x; }, 9e4f, 9e4f},
        {"body moved to y",
         [](PhysicsTestWorld& t, float v) {
             // Starts at (1, 1), away from the origin, so a refused move and a move to zero give
             // different answers.
             b2BodyId b = t.body(b2_kinematicBody, {1, 1});
             b2Body_SetTransform(b, {1, v}, b2Rot_identity);
             return b2Body_GetPosition(b).y;
         },
         -9e4f, -9e4f},
        {"box half width",
         [](PhysicsTestWorld& t, float v) {
             // The body sits at y = -1 with a half height of 1, so the box's top is at y = 0, in
             // the path of the falling box. Corner 1 is the lower right one, whose x is the half
             // width.
             b2ShapeId s = t.addBox(t.body(b2_kinematicBody, {0, -1}), {v, 1});
             return b2Shape_GetPolygon(s).vertices[1].x;
         },
         5e4f, 5e4f},
        {"polygon vertex",
         [](PhysicsTestWorld& t, float v) {
             b2Polygon p = b2MakeBox(1, 1);
             // Both right-hand corners move together, so the shape stays a rectangle, from x = -1
             // to v, and the normals from b2MakeBox still fit it.
             p.vertices[2].x = v;
             p.vertices[1].x = v;
             b2ShapeDef def = b2DefaultShapeDef();
             b2ShapeId s = b2CreatePolygonShape(t.body(b2_kinematicBody, {0, -1}), &def, &p);
             return b2Shape_GetPolygon(s).vertices[1].x;
         },
         9e4f, 9e4f},
        {"circle radius",
         [](PhysicsTestWorld& t, float v) {
             b2Circle c = {{0, 0}, v};
             b2ShapeDef def = b2DefaultShapeDef();
             b2ShapeId s = b2CreateCircleShape(t.body(b2_kinematicBody, {0, -1}), &def, &c);
             return b2Shape_GetCircle(s).radius;
         },
         5e4f, 5e4f},
        {"circle centre",
         [](PhysicsTestWorld& t, float v) {
             b2Circle c = {{v, 0}, 1};
             b2ShapeDef def = b2DefaultShapeDef();
             b2ShapeId s = b2CreateCircleShape(t.body(b2_kinematicBody, {0, -1}), &def, &c);
             return b2Shape_GetCircle(s).center.x;
         },
         9e4f, 9e4f},
        {"capsule radius",
         [](PhysicsTestWorld& t, float v) {
             b2Capsule c = {{-1, 0}, {1, 0}, v};
             b2ShapeDef def = b2DefaultShapeDef();
             b2ShapeId s = b2CreateCapsuleShape(t.body(b2_kinematicBody, {0, -1}), &def, &c);
             return b2Shape_GetCapsule(s).radius;
         },
         5e4f, 5e4f},
        {"capsule end",
         [](PhysicsTestWorld& t, float v) {
             b2Capsule c = {{-1, 0}, {v, 0}, 0.5f};
             b2ShapeDef def = b2DefaultShapeDef();
             b2ShapeId s = b2CreateCapsuleShape(t.body(b2_kinematicBody, {0, -1}), &def, &c);
             return b2Shape_GetCapsule(s).center2.x;
         },
         9e4f, 9e4f},
        {"ray from y down to the ground (the height where it hits, else -1)",
         [](PhysicsTestWorld& t, float v) {
             t.ground();
             // The second vector is a displacement, not an end point: from y = v, moving by -v - 1
             // ends at y = -1, one metre below the ground's top, whatever the height.
             b2RayResult r = b2World_CastRayClosest(t.world, {0, v}, {0, -v - 1.0f}, b2DefaultQueryFilter());
             return r.hit ? r.point.y : -1.0f;
         },
         9e4f, 0.0f},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a fresh world for each value, so no result depends on the one before. The result
        // is read before the 30 steps: it shows what was stored at creation, while the steps show
        // that the world can be simulated with it.
        auto observe = [&](float v) {
            makeWorld({0.0f, -10.0f});
            // A fast dynamic box passes everything the case built, with continuous collision on.
            b2ShapeId falling = box(b2_dynamicBody, {0.5f, 3}, {0.25f, 0.25f});
            // At 30 m/s the box covers 0.5 m a frame, so its underside, starting at 2.75 m,
            // reaches y = 0 after about five of the 30 frames.
            b2Body_SetLinearVelocity(b2Shape_GetBody(falling), {0, -30});
            float result = c.observe(*this, v);
            step(30);
            return result;
        };
        // The reference: rather than fixing what a NaN turns into, the test asks that a too large
        // value gives the same outcome.
        float asNaN = observe(nan);
        // Just past the limit on either side, and one value far beyond it whose square no longer
        // fits in a float.
        for (float beyond : {1.01e5f, -1.01e5f, 1e20f}) {
            float seen = observe(beyond);
            // NaN never compares equal to itself, so two NaN results have to be matched
            // separately.
            EXPECT_TRUE(seen == asNaN || (std::isnan(seen) && std::isnan(asNaN))) << beyond << " gave " << seen;
        }
        // Within a float's step there (8 mm) of what was asked.
        EXPECT_NEAR(observe(c.inside), c.seenInside, 0.01f);
    }
}

// A body that a speed of 400 m/s carries past 100 km from the origin is put
// back where it last was, within one frame's travel of the limit, at rest.
TEST_F(PhysicsValidation, ABodyCarriedBeyondHundredKilometresIsPutBack)
{
    makeWorld({0.0f, 0.0f});
    b2BodyId b = body(b2_dynamicBody, {99990.0f, 0});
    addBox(b, {0.5f, 0.5f});
    b2Body_SetLinearVelocity(b, {400.0f, 0});
    // 400 m/s for 1/60 s is 6.67 m a frame: the third frame would end beyond 100 km.
    step(3);
    float x = b2Body_GetPosition(b).x;
    EXPECT_LE(x, 1e5f);
    // One frame's travel is 400 / 60 = 6.67 m, so the body must be above 99993.33 m. Putting it
    // back at its start, 99990 m, would fail.
    EXPECT_GT(x, 1e5f - 400.0f / 60.0f);
    EXPECT_EQ(b2Body_GetLinearVelocity(b).x, 0.0f);
    // Three more frames must not move it by even one float step, which holds only if its speed was
    // really cleared and not just its position restored.
    step(3);
    EXPECT_EQ(b2Body_GetPosition(b).x, x);
}

// ------------------------------------------------------------------ capsules

using PhysicsCapsule = PhysicsTestWorld;

TEST_F(PhysicsCapsule, ShortCapsuleIsCreatedAsACircle)
{
    b2BodyId b = body(b2_dynamicBody, {0, 0});
    b2ShapeDef def = b2DefaultShapeDef();
    // The centres are only 4 mm apart, too close to give the capsule a direction.
    b2Capsule tiny = {{0, 0.002f}, {0, -0.002f}, 1.0f};
    b2ShapeId s = b2CreateCapsuleShape(b, &def, &tiny);
    EXPECT_EQ(b2Shape_GetType(s), b2_circleShape);
    EXPECT_FLOAT_EQ(b2Shape_GetCircle(s).radius, 1.0f);
    // The area of a circle of radius 1 at density 1, which also shows that the mass was worked out
    // for a circle.
    EXPECT_NEAR(b2Body_GetMass(b), kPi, 1e-4f);

    b2Capsule longer = {{0, 0.75f}, {0, -0.75f}, 0.25f};
    // On a body of its own, so that its mass is not added to the circle's.
    b2ShapeId s2 = b2CreateCapsuleShape(body(b2_dynamicBody, {5, 0}), &def, &longer);
    EXPECT_EQ(b2Shape_GetType(s2), b2_capsuleShape);
    // A rectangle 0.5 m wide and 1.5 m long gives 0.75, and the two half circles together pi *
    // 0.0625 = 0.196, so 0.946 kg in all.
    EXPECT_NEAR(b2Body_GetMass(b2Shape_GetBody(s2)), 2 * 0.25f * 1.5f + kPi * 0.0625f, 1e-4f);
}

// Unlike creation, a reshape keeps the shape's type, even where creation would have chosen a
// circle.
TEST_F(PhysicsCapsule, ZeroLengthReshapeStaysACapsule)
{
    b2BodyId b = body(b2_dynamicBody, {0, 0});
    b2ShapeDef def = b2DefaultShapeDef();
    b2Capsule c = {{0, 0.5f}, {0, -0.5f}, 0.25f};
    b2ShapeId s = b2CreateCapsuleShape(b, &def, &c);
    b2Capsule flat = {{0, 0}, {0, 0}, 1.0f};
    b2Shape_SetCapsule(s, &flat);
    EXPECT_EQ(b2Shape_GetType(s), b2_capsuleShape);
    // With both centres at the origin the capsule covers a disc of radius 1. (0.9, 0) is inside;
    // (0.8, 0.8) is 1.13 m out, so it is outside the disc yet inside the square around it, which
    // tells a round outline from a box.
    EXPECT_TRUE(b2Shape_TestPoint(s, {0.9f, 0}));
    EXPECT_FALSE(b2Shape_TestPoint(s, {0.8f, 0.8f}));
}

TEST_F(PhysicsCapsule, RestsOnItsRoundEnd)
{
    ground();
    b2BodyId b = body(b2_dynamicBody, {0, 2});
    b2ShapeDef def = b2DefaultShapeDef();
    // The lowest point is 0.75 + 0.25 = 1 m below the body's origin, so at rest on the ground the
    // body is at y = 1.
    b2Capsule c = {{0, 0.75f}, {0, -0.75f}, 0.25f};
    b2CreateCapsuleShape(b, &def, &c);
    // Standing on a round end is unstable; if it could turn, the capsule might tip over and come
    // to rest lower.
    b2Body_SetFixedRotation(b, true);
    step(120);
    // Bottom of the capsule at the ground's top (within the library's 1 cm skin).
    EXPECT_NEAR(b2Body_GetPosition(b).y, 1.0f, 0.02f);
}

// ------------------------------------------------------------------ rays

using PhysicsRay = PhysicsTestWorld;

TEST_F(PhysicsRay, ClosestHitWithNormalAndFraction)
{
    b2ShapeId floor = ground();
    // The ray runs from y = 2 to y = -2 and meets the ground at y = 0, after 2 of its 4 metres,
    // hence the fraction 0.5.
    b2RayResult r = b2World_CastRayClosest(world, {0, 2}, {0, -4}, b2DefaultQueryFilter());
    ASSERT_TRUE(r.hit);
    EXPECT_TRUE(B2_ID_EQUALS(r.shapeId, floor));
    EXPECT_NEAR(r.fraction, 0.5f, 1e-5f);
    EXPECT_NEAR(r.point.y, 0.0f, 1e-5f); // exact geometry, no skin
    EXPECT_NEAR(r.normal.y, 1.0f, 1e-5f);

    b2ShapeId ball;
    {
        b2BodyId b = body(b2_staticBody, {3, 1});
        b2ShapeDef def = b2DefaultShapeDef();
        // Centred at (3, 1) on the second ray's own line, so the hit is at x = 3 - 0.5 = 2.5 with
        // the normal pointing back at the ray's start.
        b2Circle circle = {{0, 0}, 0.5f};
        ball = b2CreateCircleShape(b, &def, &circle);
    }
    r = b2World_CastRayClosest(world, {0, 1}, {5, 0}, b2DefaultQueryFilter());
    ASSERT_TRUE(r.hit);
    EXPECT_TRUE(B2_ID_EQUALS(r.shapeId, ball));
    EXPECT_NEAR(r.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(r.normal.x, -1.0f, 1e-4f);
}

TEST_F(PhysicsRay, SensorsAreHitFirst)
{
    ground();
    // The sensor's top is at 0.5 + 0.25 = 0.75, above the ground. A ray that passed through
    // sensors would report the ground at y = 0 instead.
    b2ShapeId prop = box(b2_kinematicBody, {0, 0.5f}, {0.5f, 0.25f}, true, false, false);
    b2RayResult r = b2World_CastRayClosest(world, {0, 2}, {0, -4}, b2DefaultQueryFilter());
    ASSERT_TRUE(r.hit);
    EXPECT_TRUE(B2_ID_EQUALS(r.shapeId, prop));
    EXPECT_NEAR(r.point.y, 0.75f, 1e-5f);
}

TEST_F(PhysicsRay, NoHitOnTheShapeTheRayStartsIn)
{
    b2ShapeId floor = ground();
    // Inside a capsule's lower cap: the library's box piece would be hit going up.
    b2BodyId b = body(b2_dynamicBody, {0, 3});
    b2ShapeDef def = b2DefaultShapeDef();
    // The lower cap is centred at y = 2.5 and reaches down to 2.2, so the rays starting at y = 2.3
    // begin inside it.
    b2Capsule c = {{0, 0.5f}, {0, -0.5f}, 0.3f};
    b2CreateCapsuleShape(b, &def, &c);
    b2ShapeId crate = box(b2_staticBody, {5, 3}, {1, 1});

    b2RayResult down = b2World_CastRayClosest(world, {0, 2.3f}, {0, -5}, b2DefaultQueryFilter());
    ASSERT_TRUE(down.hit);
    EXPECT_TRUE(B2_ID_EQUALS(down.shapeId, floor));
    // Ends at y = 7.3 with nothing but the capsule on its way, so a hit here could only be the
    // shape the ray starts in.
    b2RayResult up = b2World_CastRayClosest(world, {0, 2.3f}, {0, 5}, b2DefaultQueryFilter());
    EXPECT_FALSE(up.hit);

    // Starts at the crate's centre and leaves through its top at y = 4; going out through a
    // surface is not a hit.
    b2RayResult out = b2World_CastRayClosest(world, {5, 3}, {0, 3}, b2DefaultQueryFilter());
    EXPECT_FALSE(out.hit);
    // Starts inside the crate too, but goes on down past its underside at y = 2: only the starting
    // shape is passed over, and the ground behind it is still found.
    b2RayResult through = b2World_CastRayClosest(world, {5, 3.5f}, {0, -10}, b2DefaultQueryFilter());
    ASSERT_TRUE(through.hit);
    EXPECT_TRUE(B2_ID_EQUALS(through.shapeId, floor));
    (void)crate;
}

TEST_F(PhysicsRay, DegenerateRaysAndFiltersMissQuietly)
{
    ground();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(b2World_CastRayClosest(world, {0, 2}, {0, 0}, b2DefaultQueryFilter()).hit);
    // The displacement is not zero but far too short to matter: added to y = 2 it does not change
    // the float. The start is also well beyond the 100 km limit.
    EXPECT_FALSE(b2World_CastRayClosest(world, {1e8f, 2}, {0, 1e-9f}, b2DefaultQueryFilter()).hit);
    EXPECT_FALSE(b2World_CastRayClosest(world, {nan, 2}, {0, -4}, b2DefaultQueryFilter()).hit);
    // An empty mask accepts no category, so the ray that would otherwise hit the ground finds
    // nothing.
    b2QueryFilter none = {B2_DEFAULT_CATEGORY_BITS, 0};
    EXPECT_FALSE(b2World_CastRayClosest(world, {0, 2}, {0, -4}, none).hit);
}

// ------------------------------------------------------------------ ids

using PhysicsIds = PhysicsTestWorld;

TEST_F(PhysicsIds, StaleIdsAreDetectedAndHarmless)
{
    EXPECT_TRUE(B2_IS_NULL(b2_nullBodyId));
    EXPECT_FALSE(b2Body_IsValid(b2_nullBodyId));
    EXPECT_FALSE(b2Shape_IsValid(b2_nullShapeId));

    b2ShapeId s = box(b2_dynamicBody, {1, 2}, {0.5f, 0.5f});
    b2BodyId b = b2Shape_GetBody(s);
    EXPECT_TRUE(B2_IS_NON_NULL(b));
    EXPECT_TRUE(b2Body_IsValid(b));
    // Destroying the body takes its shapes along, so the shape's id must go stale without being
    // destroyed itself.
    b2DestroyBody(b);
    EXPECT_FALSE(b2Body_IsValid(b));
    EXPECT_FALSE(b2Shape_IsValid(s));

    // The counter is compared as a difference, so calls counted earlier do not matter.
    int before = physicsLayerStaleIdCalls();
    b2Vec2 p = b2Body_GetPosition(b);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    b2Body_SetTransform(b, {5, 5}, b2Rot_identity);
    b2Body_SetLinearVelocity(b, {1, 1});
    b2DestroyBody(b);
    EXPECT_EQ(b2Shape_GetUserData(s), nullptr);
    b2Shape_EnableSensorEvents(s, true);
    // The polygon pointer is null, so the stale id has to be turned away before the polygon is
    // read.
    b2Shape_SetPolygon(s, nullptr);
    b2Body_SetUserData(b2_nullBodyId, nullptr);
    // One for each call since the counter was read, from b2Body_GetPosition to b2Body_SetUserData;
    // the null id counts like a stale one. A call added in between changes this number.
    EXPECT_EQ(physicsLayerStaleIdCalls() - before, 8);

    // The freed slot is reused (last freed first) with a new generation.
    b2ShapeId again = box(b2_dynamicBody, {0, 0}, {0.5f, 0.5f});
    b2BodyId againBody = b2Shape_GetBody(again);
    EXPECT_EQ(againBody.index1, b.index1);
    // The index is the same, so the generation is all that keeps the old id from reaching the new
    // body.
    EXPECT_NE(againBody.generation, b.generation);
    EXPECT_FALSE(b2Body_IsValid(b));
    EXPECT_TRUE(b2Body_IsValid(againBody));
    EXPECT_FALSE(B2_ID_EQUALS(again, s));

    int data = 7;
    b2Shape_SetUserData(again, &data);
    EXPECT_EQ(b2Shape_GetUserData(again), &data);
    // The old id must not see the data just set on the shape that now uses its slot.
    EXPECT_EQ(b2Shape_GetUserData(s), nullptr);
}

TEST_F(PhysicsIds, DestroyedWorldInvalidatesItsIds)
{
    b2ShapeId s = box(b2_dynamicBody, {1, 2}, {0.5f, 0.5f});
    // Copied because makeWorld replaces the fixture's own id, and the old one is needed to the end
    // of the test.
    b2WorldId old = world;
    b2DestroyWorld(world);
    EXPECT_FALSE(b2World_IsValid(old));
    EXPECT_FALSE(b2Shape_IsValid(s));
    makeWorld({0, -10});
    EXPECT_NE(world.generation, old.generation);
    EXPECT_FALSE(b2World_IsValid(old));
    // The new world's first shape sits where the old one was, yet differs.
    b2ShapeId fresh = box(b2_dynamicBody, {1, 2}, {0.5f, 0.5f});
    EXPECT_EQ(fresh.index1, s.index1);
    EXPECT_EQ(fresh.world0, s.world0);
    EXPECT_FALSE(b2Shape_IsValid(s));
    // Stepping a destroyed world must simply return. There is nothing to compare; getting past the
    // line is the check.
    b2World_Step(old, 1.0f / 60.0f, 4);
}

// ------------------------------------------------------------------ motion

using PhysicsMotion = PhysicsTestWorld;

// 2.4.1 moves a body at most 2 m per internal step and cuts its velocity for
// good when it would go further; the layer splits long frames, and frames with
// fast bodies, so that no speed below 3.1's 400 m/s limit meets that cap.
TEST_F(PhysicsMotion, FastBodiesKeepTheirSpeedOverLongFrames)
{
    makeWorld({0, 0});
    struct Case
    {
        // The frames lie on both sides of the 2 m cap: 59 m/s for 1/30 s is 1.97 m and just fits,
        // 55 m/s for 0.05 s is 2.75 m, and 150 m/s for 0.2 s is 30 m, which needs at least 15
        // parts.
        b2BodyType type;
        float speed, dt;
    } cases[] = {{b2_dynamicBody, 30.0f, 0.2f},   {b2_dynamicBody, 28.0f, 1.0f / 60.0f},
                 {b2_dynamicBody, 59.0f, 1.0f / 30.0f}, {b2_dynamicBody, 55.0f, 0.05f},
                 {b2_kinematicBody, 40.0f, 0.2f}, {b2_dynamicBody, 25.0f, 0.034f},
                 // A thrown coin can go far faster than any walker.
                 {b2_dynamicBody, 150.0f, 1.0f / 60.0f}, {b2_dynamicBody, 150.0f, 0.2f}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        makeWorld({0, 0});
        b2BodyId b = body(cases[i].type, {0, 0});
        addBox(b, {0.25f, 0.25f});
        b2Body_SetLinearVelocity(b, {cases[i].speed, 0});
        const int frames = 200;
        for (int f = 0; f < frames; ++f)
            step(1, cases[i].dt);
        SCOPED_TRACE(std::to_string(cases[i].speed) + " m/s at dt " + std::to_string(cases[i].dt));
        EXPECT_NEAR(b2Body_GetLinearVelocity(b).x, cases[i].speed, 1e-3f);
        // The allowed error grows with speed and equals 10 ms of travel: the last case should
        // cover 150 * 0.2 * 200 = 6000 m, give or take 1.5 m.
        EXPECT_NEAR(b2Body_GetPosition(b).x, cases[i].speed * cases[i].dt * frames, 0.01f * cases[i].speed);
    }
}

TEST_F(PhysicsMotion, SpeedIsLimitedAndAbsurdForcesDoNotBreakTheWorld)
{
    makeWorld({0, 0});
    b2ShapeId s = box(b2_dynamicBody, {0, 0}, {0.5f, 0.5f});
    b2BodyId b = b2Shape_GetBody(s);
    b2Body_SetLinearVelocity(b, {1000, 0});
    step();
    EXPECT_NEAR(b2Body_GetLinearVelocity(b).x, 400.0f, 0.01f);

    b2ShapeId t = box(b2_dynamicBody, {0, 10}, {0.5f, 0.5f});
    b2BodyId wild = b2Shape_GetBody(t);
    b2Body_ApplyForceToCenter(wild, {3e38f, 3e38f}, true);
    // Each push fits in a float, but the sum of 6e38 is above the largest value, about 3.4e38, so
    // adding them up overflows to infinity.
    b2Body_ApplyForceToCenter(wild, {3e38f, 3e38f}, true);
    step(3);
    EXPECT_TRUE(b2IsValidVec2(b2Body_GetPosition(wild)));
    EXPECT_TRUE(b2IsValidVec2(b2Body_GetLinearVelocity(wild)));
    // Asks the world a question after the overflow, in an empty spot, to show that queries still
    // work and report no false hit.
    EXPECT_FALSE(b2World_CastRayClosest(world, {0, 100}, {0, -1}, b2DefaultQueryFilter()).hit);
}

// An absurd force throws a body out of the finite range during a step; the
// sensor pass after that step sees it nowhere and still sees every other shape.
TEST_F(PhysicsMotion, ABodyThrownOutOfRangeIsSeenByNoSensor)
{
    makeWorld({0, 0});
    // Covers 20 m to each side of the origin, so every box below starts inside it.
    b2ShapeId sensor = box(b2_staticBody, {0, 0}, {20, 20}, true);
    std::vector<b2ShapeId> calm;
    for (int i = 0; i < 30; ++i)
        calm.push_back(box(b2_kinematicBody, {float(i % 10) - 5.0f, float(i / 10)}, {0.2f, 0.2f}));
    // Weighs 0.1 * 0.1 = 0.01 kg, so a force of 3e38 means an acceleration of 3e40, more than a
    // float holds. It starts inside the sensor and would be reported if it stayed put.
    b2ShapeId wild = box(b2_dynamicBody, {0.5f, 5}, {0.05f, 0.05f});
    b2Body_ApplyForceToCenter(b2Shape_GetBody(wild), {3e38f, -3e38f}, true);
    step();
    EXPECT_EQ(sensorBegins(sensor, wild), 0);
    for (b2ShapeId s : calm)
        EXPECT_EQ(sensorBegins(sensor, s), 1);
    step(2);
    EXPECT_TRUE(b2IsValidVec2(b2Body_GetPosition(b2Shape_GetBody(wild))));
}

TEST_F(PhysicsMotion, ForceActsForOneWholeStepWhateverTheSplit)
{
    makeWorld({0, 0});
    // The 0.2 s frame is long enough to be split into parts. If the force acted in only one of n
    // parts, the speed would be 100 / n instead of 500 * 0.2 = 100 m/s.
    for (float dt : {1.0f / 60.0f, 0.2f}) {
        b2ShapeId s = box(b2_dynamicBody, {0, 0}, {0.5f, 0.5f}); // 1 kg
        b2BodyId b = b2Shape_GetBody(s);
        b2Body_ApplyForce(b, {500, -250}, b2Body_GetPosition(b), true);
        step(1, dt);
        EXPECT_NEAR(b2Body_GetLinearVelocity(b).x, 500 * dt, 1e-3f);
        EXPECT_NEAR(b2Body_GetLinearVelocity(b).y, -250 * dt, 1e-3f);
        // No force is applied before this step, so an unchanged speed shows that the force ended
        // with the first one.
        step(1, dt);
        EXPECT_NEAR(b2Body_GetLinearVelocity(b).x, 500 * dt, 1e-3f);
        // After two short frames the body has moved only about 0.3 m, so the next round's box,
        // made at the origin, would overlap it.
        b2DestroyBody(b);
    }
}

TEST_F(PhysicsMotion, GravityScaleAndTransforms)
{
    b2ShapeId s = box(b2_dynamicBody, {0, 0}, {0.5f, 0.5f});
    b2BodyId b = b2Shape_GetBody(s);
    b2Body_SetGravityScale(b, 0.0f);
    step(30);
    EXPECT_EQ(b2Body_GetPosition(b).y, 0.0f);
    b2Body_SetGravityScale(b, 2.0f);
    step(1, 0.1f);
    // Twice the gravity of 10 m/s² for 0.1 s gives 2 m/s downwards.
    EXPECT_NEAR(b2Body_GetLinearVelocity(b).y, -2.0f, 1e-4f);

    b2Body_SetTransform(b, {3, 4}, b2MakeRot(0.5f));
    EXPECT_FLOAT_EQ(b2Body_GetPosition(b).x, 3.0f);
    EXPECT_NEAR(b2Rot_GetAngle(b2Body_GetRotation(b)), 0.5f, 1e-5f);
    b2Rot q = b2Body_GetRotation(b);
    EXPECT_NEAR(q.c, std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(q.s, std::sin(0.5f), 1e-5f);

    // Static bodies ignore velocity.
    b2ShapeId wall = box(b2_staticBody, {10, 0}, {1, 1});
    b2Body_SetLinearVelocity(b2Shape_GetBody(wall), {5, 0});
    EXPECT_EQ(b2Body_GetLinearVelocity(b2Shape_GetBody(wall)).x, 0.0f);
}

// ------------------------------------------------------------------ debug draw

struct DrawLog
{
    std::vector<std::string> calls;
    // One entry per solid shape, in drawing order; the other callbacks add none.
    std::vector<b2HexColor> colors;
    // Filled by polygons, the circle and the mass pass but not by capsules, so with four polygons
    // drawn first the circle's entry is index 4.
    std::vector<b2Transform> transforms;
    // Gets the first corner of each polygon and both centres of a capsule, nothing from circles,
    // so the capsule's centres are at 4 and 5.
    std::vector<b2Vec2> points;
    std::vector<std::string> strings;
};

// The callbacks are plain function pointers and cannot capture the log, so it travels through the
// context pointer.
DrawLog* logOf(void* context) { return static_cast<DrawLog*>(context); }

using PhysicsDraw = PhysicsTestWorld;

TEST_F(PhysicsDraw, CallbacksColoursAndOrder)
{
    makeWorld({0, 0});
    box(b2_dynamicBody, {1, 1}, {0.5f, 0.5f});
    box(b2_kinematicBody, {2, 2}, {0.5f, 0.5f});
    box(b2_kinematicBody, {3, 3}, {0.5f, 0.5f}, true);
    box(b2_staticBody, {4, 4}, {1, 0.5f});
    b2BodyId roundBody = body(b2_dynamicBody, {5, 5});
    // Turned by 1 radian so that the circle's off-centre position matters: its local centre (1, 0)
    // lands at (5 + cos 1, 5 + sin 1), about (5.54, 5.84).
    b2Body_SetTransform(roundBody, {5, 5}, b2MakeRot(1.0f));
    b2ShapeDef def = b2DefaultShapeDef();
    b2Circle circle = {{1, 0}, 0.5f};
    b2CreateCircleShape(roundBody, &def, &circle);
    b2BodyId pillBody = body(b2_dynamicBody, {6, 6});
    b2Capsule capsule = {{0, 0.5f}, {0, -0.5f}, 0.25f};
    b2CreateCapsuleShape(pillBody, &def, &capsule);

    DrawLog log;
    b2DebugDraw draw = b2DefaultDebugDraw();
    draw.context = &log;
    draw.drawShapes = true;
    draw.drawJoints = true;
    draw.drawMass = true;
    // This and the next three callbacks are set only to show that they stay silent; a call to one
    // of them puts its name in the log and fails the check further down.
    draw.DrawPolygonFcn = [](const b2Vec2*, int, b2HexColor, void* c) { logOf(c)->calls.push_back("polygon"); };
    draw.DrawCircleFcn = [](b2Vec2, float, b2HexColor, void* c) { logOf(c)->calls.push_back("circle"); };
    draw.DrawSegmentFcn = [](b2Vec2, b2Vec2, b2HexColor, void* c) { logOf(c)->calls.push_back("segment"); };
    draw.DrawPointFcn = [](b2Vec2, float, b2HexColor, void* c) { logOf(c)->calls.push_back("point"); };
    draw.DrawSolidPolygonFcn = [](b2Transform t, const b2Vec2* v, int n, float r, b2HexColor color, void* c) {
        logOf(c)->calls.push_back("solidPolygon" + std::to_string(n));
        logOf(c)->colors.push_back(color);
        logOf(c)->transforms.push_back(t);
        logOf(c)->points.push_back(v[0]);
        EXPECT_EQ(r, 0.0f);
    };
    draw.DrawSolidCircleFcn = [](b2Transform t, float r, b2HexColor color, void* c) {
        logOf(c)->calls.push_back("solidCircle");
        logOf(c)->colors.push_back(color);
        logOf(c)->transforms.push_back(t);
        EXPECT_FLOAT_EQ(r, 0.5f);
    };
    draw.DrawSolidCapsuleFcn = [](b2Vec2 p1, b2Vec2 p2, float r, b2HexColor color, void* c) {
        logOf(c)->calls.push_back("solidCapsule");
        logOf(c)->colors.push_back(color);
        logOf(c)->points.push_back(p1);
        logOf(c)->points.push_back(p2);
        EXPECT_FLOAT_EQ(r, 0.25f);
    };
    draw.DrawTransformFcn = [](b2Transform t, void* c) {
        logOf(c)->calls.push_back("transform");
        logOf(c)->transforms.push_back(t);
    };
    draw.DrawStringFcn = [](b2Vec2, const char* s, b2HexColor color, void* c) {
        logOf(c)->strings.push_back(s);
        EXPECT_EQ(color, b2_colorWhite);
    };
    b2World_Draw(world, &draw);

    std::vector<std::string> shapes(log.calls.begin(), log.calls.begin() + 6);
    // The static box is drawn first although it was made fourth; the others follow in the order
    // they were created.
    EXPECT_EQ(shapes, (std::vector<std::string>{"solidPolygon4", "solidPolygon4", "solidPolygon4", "solidPolygon4",
                                                "solidCircle", "solidCapsule"}));
    std::vector<b2HexColor> colors(log.colors.begin(), log.colors.begin() + 6);
    EXPECT_EQ(colors, (std::vector<b2HexColor>{b2_colorPaleGreen, b2_colorPink, b2_colorRoyalBlue, b2_colorWheat,
                                               b2_colorPink, b2_colorPink}));
    // Polygons: the body transform and local vertices.
    EXPECT_FLOAT_EQ(log.transforms[0].p.x, 4.0f);
    // The static box's half width with its sign, not 4 - 1 = 3: the corners arrive untransformed,
    // and the callback has to apply the transform itself.
    EXPECT_FLOAT_EQ(log.points[0].x, -1.0f);
    // Circle: its world centre with the body's rotation.
    EXPECT_NEAR(log.transforms[4].p.x, 5.0f + std::cos(1.0f), 1e-5f);
    EXPECT_NEAR(log.transforms[4].p.y, 5.0f + std::sin(1.0f), 1e-5f);
    EXPECT_NEAR(log.transforms[4].q.s, std::sin(1.0f), 1e-5f);
    // Capsule: world centres.
    EXPECT_FLOAT_EQ(log.points[4].y, 6.5f);
    EXPECT_FLOAT_EQ(log.points[5].y, 5.5f);

    // Mass: one transform and one label per body, static included.
    int transforms = 0;
    for (const std::string& call : log.calls) {
        EXPECT_TRUE(call != "polygon" && call != "circle" && call != "segment" && call != "point") << call;
        transforms += call == "transform";
    }
    EXPECT_EQ(transforms, 6);
    ASSERT_EQ(log.strings.size(), 6u);
    // The label is the mass, padded to six characters: 0 for the static body, drawn first, and 1
    // kg for the 1 m square dynamic box.
    EXPECT_EQ(log.strings[0], "  0.00");
    EXPECT_EQ(log.strings[1], "  1.00");
}

TEST_F(PhysicsDraw, OptionsOffDrawNothing)
{
    box(b2_dynamicBody, {1, 1}, {0.5f, 0.5f});
    b2DebugDraw draw = b2DefaultDebugDraw();
    int calls = 0;
    // Here the context is a plain counter rather than a DrawLog, and the callback casts it to
    // match.
    draw.context = &calls;
    draw.drawShapes = false;
    draw.DrawSolidPolygonFcn = [](b2Transform, const b2Vec2*, int, float, b2HexColor, void* c) { ++*static_cast<int*>(c); };
    b2World_Draw(world, &draw);
    EXPECT_EQ(calls, 0);
    draw.drawShapes = true;
    draw.DrawSolidPolygonFcn = nullptr; // missing callbacks are skipped
    // No check follows: the test passes if drawing a shape with its callback missing returns
    // normally.
    b2World_Draw(world, &draw);
}

} // namespace
