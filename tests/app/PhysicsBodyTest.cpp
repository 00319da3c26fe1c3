/*
 * Builds PhysicsBody objects in a Box2D world and checks what their construction arguments,
 * resizing and destruction do to the body and its single shape. Results are mostly read back
 * through the b2Body and b2Shape getters, so the tests see what the library holds and not just the
 * object's own fields. A new body lists itself in the static PhysicsBody::instances, and destroy()
 * takes it out again. Several tests compare that whole list, so they need it to be empty when they
 * start.
 */
#include "app/PhysicsBody.h"

#include "app/AnimatedSprite.h"
#include "objects/Entities.h"
#include "tests/app/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Half extents of a polygon around the body origin.
b2Vec2 halfExtents(const b2Polygon& polygon) {
    // The result is the largest distance from the origin on each axis, so it is half the width and
    // height only for a polygon centred there. Corners (-1, 0.5) and (1, -0.5) give {1, 0.5}, but
    // a polygon reaching from x = 0 to x = 2 gives 2.
    b2Vec2 extent = {0.0f, 0.0f};
    for (int i = 0; i < polygon.count; ++i) {
        extent.x = std::max(extent.x, std::fabs(polygon.vertices[i].x));
        extent.y = std::max(extent.y, std::fabs(polygon.vertices[i].y));
    }
    return extent;
}

class PhysicsBodyTest : public ::testing::Test {
protected:
    // Runs before each test, because a body can only be created once there is a world to hold it.
    void SetUp() override { world = makeTestWorld(); }
    b2WorldId world{};
};

}  // namespace

TEST_F(PhysicsBodyTest, ConstructionPlacesTheBodyWithQuietEventsAndOwnSurface) {
    // The size is the full width and height in metres, and the last argument makes the shape a
    // sensor.
    PhysicsBody* body = new PhysicsBody(b2_dynamicBody, {3.0f, -2.0f}, ShapeKind::Box, {1.0f, 2.0f}, true);
    ASSERT_TRUE(b2Body_IsValid(body->bodyId));
    ASSERT_TRUE(b2Shape_IsValid(body->shapeId));
    EXPECT_EQ(b2Body_GetType(body->bodyId), b2_dynamicBody);
    const b2Vec2 p = b2Body_GetPosition(body->bodyId);
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, -2.0f);
    // The angle is worked out from the rotation's sine and cosine, so it gets a tolerance instead
    // of an exact comparison.
    EXPECT_NEAR(b2Rot_GetAngle(b2Body_GetRotation(body->bodyId)), 0.0f, 1e-6f);
    EXPECT_TRUE(b2Shape_IsSensor(body->shapeId));
    EXPECT_FLOAT_EQ(b2Shape_GetDensity(body->shapeId), 1.0f);
    EXPECT_FLOAT_EQ(b2Shape_GetFriction(body->shapeId), 0.0f);
    EXPECT_FLOAT_EQ(b2Shape_GetRestitution(body->shapeId), 0.0f);
    // A new shape reports no events of these three kinds, and eventsEnabled has to agree with the
    // shape's own flags.
    EXPECT_FALSE(b2Shape_AreContactEventsEnabled(body->shapeId));
    EXPECT_FALSE(b2Shape_AreSensorEventsEnabled(body->shapeId));
    EXPECT_FALSE(b2Shape_AreHitEventsEnabled(body->shapeId));
    EXPECT_FALSE(body->eventsEnabled);
    // The definitions stay in the object after creation and must describe the live body and shape.
    EXPECT_EQ(body->bodyDef.type, b2_dynamicBody);
    EXPECT_TRUE(body->shapeDef.isSensor);
    EXPECT_EQ(b2Body_GetShapeCount(body->bodyId), 1);
    // An assertion, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(PhysicsBody::instances.size(), 1u);
    EXPECT_EQ(PhysicsBody::instances[0], body);
}

// A zero side is replaced by 0.1 m, both in the stored size and in the polygon. A negative side is
// stored with its sign, yet the polygon has the same extents as for the positive value: -2 is kept
// as -2 and gives a half width of 1.
TEST_F(PhysicsBodyTest, BoxSizesFollowTheZeroAndSignRules) {
    struct Case {
        b2Vec2 given;
        b2Vec2 stored;
        b2Vec2 half;
    };
    const Case cases[] = {
        {{0.0f, 2.0f}, {0.1f, 2.0f}, {0.05f, 1.0f}},
        {{3.0f, 0.0f}, {3.0f, 0.1f}, {1.5f, 0.05f}},
        {{-2.0f, 1.0f}, {-2.0f, 1.0f}, {1.0f, 0.5f}},
        {{0.0f, 0.0f}, {0.1f, 0.1f}, {0.05f, 0.05f}},
    };
    for (const Case& c : cases) {
        // The bodies of earlier cases stay in the world at the same place. This does no harm, as
        // the test never steps the world.
        PhysicsBody* body = new PhysicsBody(b2_staticBody, {0.0f, 0.0f}, ShapeKind::Box, c.given, false);
        EXPECT_FLOAT_EQ(body->size.x, c.stored.x);
        EXPECT_FLOAT_EQ(body->size.y, c.stored.y);
        const b2Vec2 half = halfExtents(b2Shape_GetPolygon(body->shapeId));
        // The cases share these lines, so the given size is printed to tell which one failed.
        EXPECT_NEAR(half.x, c.half.x, 1e-5f) << c.given.x << "," << c.given.y;
        EXPECT_NEAR(half.y, c.half.y, 1e-5f) << c.given.x << "," << c.given.y;
    }
}

// A circle's radius is half the width, and its height of 5 plays no part. A capsule's radius is a
// quarter of the width: 1 / 4 = 0.25. Its centres lie at half the height less the radius, 2 / 2 -
// 0.25 = 0.75, so the round ends reach exactly 1 m up and down.
TEST_F(PhysicsBodyTest, CirclesAndCapsulesTakeTheirRadiusFromTheWidth) {
    PhysicsBody* circle = new PhysicsBody(b2_staticBody, {0.0f, 0.0f}, ShapeKind::Circle, {2.0f, 5.0f}, false);
    ASSERT_EQ(b2Shape_GetType(circle->shapeId), b2_circleShape);
    EXPECT_FLOAT_EQ(b2Shape_GetCircle(circle->shapeId).radius, 1.0f);

    PhysicsBody* capsule = new PhysicsBody(b2_staticBody, {0.0f, 0.0f}, ShapeKind::Capsule, {1.0f, 2.0f}, false);
    ASSERT_EQ(b2Shape_GetType(capsule->shapeId), b2_capsuleShape);
    const b2Capsule c = b2Shape_GetCapsule(capsule->shapeId);
    EXPECT_FLOAT_EQ(c.radius, 0.25f);
    EXPECT_FLOAT_EQ(c.center1.y, 0.75f);
    EXPECT_FLOAT_EQ(c.center2.y, -0.75f);
    EXPECT_FLOAT_EQ(c.center1.x, 0.0f);

    // Too short for its radius: a circle of half the height.
    PhysicsBody* round = new PhysicsBody(b2_staticBody, {0.0f, 0.0f}, ShapeKind::Capsule, {4.0f, 2.0f}, false);
    // Width 4 gives radius 1, and 2 / 2 - 1 leaves no distance between the centres. Construction
    // then picks another shape type, unlike a later resize, which keeps the capsule.
    ASSERT_EQ(b2Shape_GetType(round->shapeId), b2_circleShape);
    const b2Circle r = b2Shape_GetCircle(round->shapeId);
    EXPECT_FLOAT_EQ(r.radius, 1.0f);
    EXPECT_FLOAT_EQ(r.center.x, 0.0f);
    EXPECT_FLOAT_EQ(r.center.y, 0.0f);
}

TEST_F(PhysicsBodyTest, HullsUseTheirPointsOrAFallbackSquare) {
    const std::vector<b2Vec2> triangle = {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 1.0f}};
    PhysicsBody* hull = new PhysicsBody(b2_kinematicBody, {0.0f, 0.0f}, ShapeKind::Hull, {1.0f, 1.0f}, false, triangle);
    EXPECT_EQ(hull->hullPoints.size(), 3u);
    // The three points are not on one line, so the hull keeps each of them as a corner.
    EXPECT_EQ(b2Shape_GetPolygon(hull->shapeId).count, 3);

    // Fewer than three points: a 0.2 m square, and no points kept.
    PhysicsBody* twoPoints = new PhysicsBody(b2_kinematicBody, {0.0f, 0.0f}, ShapeKind::Hull, {1.0f, 1.0f}, false,
                                             {{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_TRUE(twoPoints->hullPoints.empty());
    b2Vec2 half = halfExtents(b2Shape_GetPolygon(twoPoints->shapeId));
    EXPECT_NEAR(half.x, 0.1f, 1e-5f);
    EXPECT_NEAR(half.y, 0.1f, 1e-5f);

    // Points the library cannot make a hull of: its 1 m square.
    const std::vector<b2Vec2> line = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}};
    std::vector<b2Vec2> nine;
    // Steps of 0.698 rad, about 40 degrees, put nine distinct points around the unit circle. That
    // is one more than the eight vertices a Box2D polygon can have, while the other set fails
    // because its points lie on one line.
    for (int i = 0; i < 9; ++i)
        nine.push_back({std::cos(i * 0.698f), std::sin(i * 0.698f)});
    for (const auto& points : {line, nine}) {
        PhysicsBody* bad = new PhysicsBody(b2_kinematicBody, {0.0f, 0.0f}, ShapeKind::Hull, {1.0f, 1.0f}, false, points);
        half = halfExtents(b2Shape_GetPolygon(bad->shapeId));
        EXPECT_NEAR(half.x, 0.5f, 1e-5f);
        EXPECT_NEAR(half.y, 0.5f, 1e-5f);
    }
}

// The shape is changed in place and not destroyed and created again, so its id, its surface values
// and the shape count survive.
TEST_F(PhysicsBodyTest, ResizingReplacesTheGeometryOfTheOneShape) {
    PhysicsBody* box = new PhysicsBody(b2_dynamicBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    const b2ShapeId shape = box->shapeId;
    // Construction sets both values to 0, so other values are needed here to show that a resize
    // does not reset them.
    b2Shape_SetFriction(box->shapeId, 0.7f);
    b2Shape_SetRestitution(box->shapeId, 0.3f);
    // The new size goes in first, since resizeShape() works from this field. The zero height
    // follows the same rule as in construction and is written back as 0.1.
    box->size = {2.0f, 0.0f};
    box->resizeShape();
    // An unchanged id means that whoever holds it can go on using it after the resize.
    EXPECT_TRUE(B2_ID_EQUALS(box->shapeId, shape));
    EXPECT_EQ(b2Body_GetShapeCount(box->bodyId), 1);
    EXPECT_FLOAT_EQ(box->size.y, 0.1f);
    const b2Vec2 half = halfExtents(b2Shape_GetPolygon(box->shapeId));
    EXPECT_NEAR(half.x, 1.0f, 1e-5f);
    EXPECT_NEAR(half.y, 0.05f, 1e-5f);
    // A resize leaves the surface alone.
    EXPECT_FLOAT_EQ(b2Shape_GetFriction(box->shapeId), 0.7f);
    EXPECT_FLOAT_EQ(b2Shape_GetRestitution(box->shapeId), 0.3f);

    PhysicsBody* circle = new PhysicsBody(b2_dynamicBody, {0.0f, 0.0f}, ShapeKind::Circle, {1.0f, 1.0f}, false);
    circle->size = {3.0f, 1.0f};
    circle->resizeShape();
    EXPECT_FLOAT_EQ(b2Shape_GetCircle(circle->shapeId).radius, 1.5f);

    PhysicsBody* capsule = new PhysicsBody(b2_dynamicBody, {0.0f, 0.0f}, ShapeKind::Capsule, {1.0f, 2.0f}, false);
    capsule->size = {2.0f, 4.0f};
    capsule->resizeShape();
    b2Capsule c = b2Shape_GetCapsule(capsule->shapeId);
    // The capsule formula again: 2 / 4 = 0.5 for the radius and 4 / 2 - 0.5 = 1.5 for the centre.
    EXPECT_FLOAT_EQ(c.radius, 0.5f);
    EXPECT_FLOAT_EQ(c.center1.y, 1.5f);
    // Reshaped too short, it stays a capsule of two equal centres.
    capsule->size = {4.0f, 2.0f};
    capsule->resizeShape();
    // Reading a capsule is only valid for a shape of that type, so the type is asserted first.
    ASSERT_EQ(b2Shape_GetType(capsule->shapeId), b2_capsuleShape);
    c = b2Shape_GetCapsule(capsule->shapeId);
    EXPECT_FLOAT_EQ(c.radius, 1.0f);
    EXPECT_FLOAT_EQ(c.center1.y, 0.0f);
    EXPECT_FLOAT_EQ(c.center2.y, 0.0f);
}

// A hull's geometry comes from its points, so a new size does not stretch it.
TEST_F(PhysicsBodyTest, ResizingAHullKeepsItsGeometry) {
    const std::vector<b2Vec2> triangle = {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 1.0f}};
    PhysicsBody* hull = new PhysicsBody(b2_dynamicBody, {0.0f, 0.0f}, ShapeKind::Hull, {1.0f, 1.0f}, false, triangle);
    // Held by value, so the resize cannot change the copy it is compared with.
    const b2Polygon before = b2Shape_GetPolygon(hull->shapeId);
    hull->size = {5.0f, 5.0f};
    hull->resizeShape();
    const b2Polygon after = b2Shape_GetPolygon(hull->shapeId);
    // The loop indexes both polygons with one count, so the counts must match before it runs.
    ASSERT_EQ(after.count, before.count);
    for (int i = 0; i < after.count; ++i) {
        EXPECT_FLOAT_EQ(after.vertices[i].x, before.vertices[i].x);
        EXPECT_FLOAT_EQ(after.vertices[i].y, before.vertices[i].y);
    }
}

TEST_F(PhysicsBodyTest, DestroyUnlistsAndFreesTheBody) {
    PhysicsBody* first = new PhysicsBody(b2_staticBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    PhysicsBody* second = new PhysicsBody(b2_staticBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    // The ids are copied out beforehand because nothing may be read through first once destroy()
    // has run.
    const b2BodyId id = first->bodyId;
    const b2ShapeId shape = first->shapeId;
    const std::vector<PhysicsBody*> all = PhysicsBody::getAll();
    EXPECT_EQ(all, PhysicsBody::instances);
    EXPECT_EQ(PhysicsBody::findByShape(shape), first);

    first->destroy();
    EXPECT_FALSE(b2Body_IsValid(id));
    EXPECT_EQ(PhysicsBody::instances, std::vector<PhysicsBody*>{second});
    // Only the address is passed here, to be looked for in the list.
    EXPECT_FALSE(PhysicsBody::isListed(first));
    EXPECT_TRUE(PhysicsBody::isListed(second));
    // Both a stale shape id and the null id give a null pointer.
    EXPECT_EQ(PhysicsBody::findByShape(shape), nullptr);
    EXPECT_EQ(PhysicsBody::findByShape(b2_nullShapeId), nullptr);
}

TEST_F(PhysicsBodyTest, ADestroyedBodyIsForgottenByEventPartnersOwnersAndSprites) {
    PhysicsBody* gone = new PhysicsBody(b2_dynamicBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, true);
    PhysicsBody* stays = new PhysicsBody(b2_dynamicBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, true);

    AnimatedSprite* sprite = new AnimatedSprite("", true, "");
    // The sprite points to one body while its entity owns the other. Clearing the sprite's pointer
    // therefore cannot depend on the entity losing its own body.
    sprite->body = gone;
    Entities* watcher = new Entities(sprite);
    watcher->body = stays;
    // Two events wait with different partners, so the test can tell a targeted clean-up from one
    // that wipes them all.
    watcher->sensorBeginPending = true;
    watcher->sensorBeginOther = gone;
    watcher->contactEndPending = true;
    watcher->contactEndOther = stays;

    AnimatedSprite* ownerSprite = new AnimatedSprite("", true, "");
    Entities* owner = new Entities(ownerSprite);
    owner->body = gone;

    gone->destroy();
    // The flag and the partner are cleared together. Otherwise an event would stay pending with
    // nobody on its other side.
    EXPECT_FALSE(watcher->sensorBeginPending);
    EXPECT_EQ(watcher->sensorBeginOther, nullptr);
    // Events with other partners are untouched.
    EXPECT_TRUE(watcher->contactEndPending);
    EXPECT_EQ(watcher->contactEndOther, stays);
    EXPECT_EQ(sprite->body, nullptr);
    EXPECT_EQ(owner->body, nullptr);

    // The owner's destructor then has no second body to destroy.
    delete owner;
    // The other body is still listed, so deleting the owner removed nothing more.
    EXPECT_EQ(PhysicsBody::instances, std::vector<PhysicsBody*>{stays});
}
