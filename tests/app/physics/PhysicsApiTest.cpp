#include "app/physics/PhysicsApi.h"

#include <gtest/gtest.h>

namespace {

struct WorldFixture : ::testing::Test
{
    b2WorldId world = b2_nullWorldId;
    void SetUp() override
    {
        b2WorldDef def = b2DefaultWorldDef();
        def.gravity = {0.0f, -10.0f};
        world = b2CreateWorld(&def);
        b2World_EnableSleeping(world, false);
    }
    void TearDown() override { b2DestroyWorld(world); }

    b2ShapeId box(b2BodyType type, b2Vec2 pos, b2Vec2 half, bool sensor, bool events)
    {
        b2BodyDef bd = b2DefaultBodyDef();
        bd.type = type;
        bd.position = pos;
        b2BodyId body = b2CreateBody(world, &bd);
        b2ShapeDef sd = b2DefaultShapeDef();
        sd.isSensor = sensor;
        sd.enableContactEvents = events;
        sd.enableSensorEvents = events;
        b2Polygon poly = b2MakeBox(half.x, half.y);
        return b2CreatePolygonShape(body, &sd, &poly);
    }
};

TEST_F(WorldFixture, FallingBoxLandsAndReportsOneBegin)
{
    box(b2_staticBody, {0, 0}, {5, 0.5f}, false, false);
    b2ShapeId falling = box(b2_dynamicBody, {0, 2}, {0.5f, 0.5f}, false, true);
    int begins = 0;
    for (int i = 0; i < 120; ++i) {
        b2World_Step(world, 1.0f / 60.0f, 4);
        begins += b2World_GetContactEvents(world).beginCount;
    }
    EXPECT_EQ(begins, 1);
    EXPECT_NEAR(b2Body_GetPosition(b2Shape_GetBody(falling)).y, 1.0f, 0.05f);
}

TEST_F(WorldFixture, StaticSensorSeesKinematicBody)
{
    b2ShapeId sensor = box(b2_staticBody, {0, 0}, {1, 1}, true, true);
    b2ShapeId visitor = box(b2_kinematicBody, {0.5f, 0}, {0.5f, 0.5f}, false, true);
    b2World_Step(world, 1.0f / 60.0f, 4);
    b2SensorEvents events = b2World_GetSensorEvents(world);
    ASSERT_EQ(events.beginCount, 1);
    EXPECT_TRUE(B2_ID_EQUALS(events.beginEvents[0].sensorShapeId, sensor));
    EXPECT_TRUE(B2_ID_EQUALS(events.beginEvents[0].visitorShapeId, visitor));
}

} // namespace
