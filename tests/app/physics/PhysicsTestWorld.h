/*
 * Gives each test its own Box2D world, with helpers that build bodies and shapes, advance time and
 * count events between two given shapes. Googletest calls SetUp before the test body and TearDown
 * after it, so a test starts with an empty world. The counters read the world's current event
 * buffers, which the next step replaces, so they must be called after the step of interest and
 * before another one.
 */
#pragma once

#include "app/physics/PhysicsApi.h"

#include <gtest/gtest.h>

// A small world for the physics layer's tests: sleeping off, gravity chosen per test.
struct PhysicsTestWorld : ::testing::Test
{
    // Starts null so that the first makeWorld finds no world to destroy.
    b2WorldId world = b2_nullWorldId;

    void SetUp() override { makeWorld({0.0f, -10.0f}); }
    void TearDown() override
    {
        if (b2World_IsValid(world))
            b2DestroyWorld(world);
    }

    // A test may call this again for another gravity. The previous world is destroyed with all it
    // holds, so ids obtained earlier, the ground's included, must not be used afterwards.
    void makeWorld(b2Vec2 gravity)
    {
        if (b2World_IsValid(world))
            b2DestroyWorld(world);
        b2WorldDef def = b2DefaultWorldDef();
        def.gravity = gravity;
        world = b2CreateWorld(&def);
        b2World_EnableSleeping(world, false);
    }

    b2BodyId body(b2BodyType type, b2Vec2 position)
    {
        b2BodyDef def = b2DefaultBodyDef();
        def.type = type;
        def.position = position;
        return b2CreateBody(world, &def);
    }

    // Sets the three switches explicitly, so they do not depend on the library's defaults;
    // density, friction and the rest keep theirs.
    static b2ShapeDef shapeDef(bool sensor, bool sensorEvents, bool contactEvents)
    {
        b2ShapeDef def = b2DefaultShapeDef();
        def.isSensor = sensor;
        def.enableSensorEvents = sensorEvents;
        def.enableContactEvents = contactEvents;
        return def;
    }

    // Takes half extents: {20, 0.5} gives a box 40 wide and 1 high, centred on the body's origin.
    b2ShapeId addBox(b2BodyId b, b2Vec2 half, bool sensor = false, bool sensorEvents = true, bool contactEvents = true)
    {
        b2ShapeDef def = shapeDef(sensor, sensorEvents, contactEvents);
        b2Polygon box = b2MakeBox(half.x, half.y);
        return b2CreatePolygonShape(b, &def, &box);
    }

    // The position is the box's centre: y = -0.5 with half height 0.5 spans -1 to 0. Only the
    // shape id is returned; b2Shape_GetBody gives the body.
    b2ShapeId box(b2BodyType type, b2Vec2 position, b2Vec2 half, bool sensor = false, bool sensorEvents = true,
                  bool contactEvents = true)
    {
        return addBox(body(type, position), half, sensor, sensorEvents, contactEvents);
    }

    // The ground used by most tests: a static slab whose top is at y = 0.
    b2ShapeId ground() { return box(b2_staticBody, {0.0f, -0.5f}, {20.0f, 0.5f}); }

    // With a count above 1, only the last step's events remain readable. To follow them all, step
    // once and count each time.
    void step(int count = 1, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            b2World_Step(world, dt, 50);
    }

    // Roles matter: swapping sensor and visitor does not match. Returning a count instead of a
    // bool lets a test notice duplicates.
    int sensorBegins(b2ShapeId sensor, b2ShapeId visitor) const
    {
        b2SensorEvents e = b2World_GetSensorEvents(world);
        int n = 0;
        for (int i = 0; i < e.beginCount; ++i)
            if (B2_ID_EQUALS(e.beginEvents[i].sensorShapeId, sensor) && B2_ID_EQUALS(e.beginEvents[i].visitorShapeId, visitor))
                ++n;
        return n;
    }

    // Compares ids only, so it can also match a shape that has since been destroyed.
    int sensorEnds(b2ShapeId sensor, b2ShapeId visitor) const
    {
        b2SensorEvents e = b2World_GetSensorEvents(world);
        int n = 0;
        for (int i = 0; i < e.endCount; ++i)
            if (B2_ID_EQUALS(e.endEvents[i].sensorShapeId, sensor) && B2_ID_EQUALS(e.endEvents[i].visitorShapeId, visitor))
                ++n;
        return n;
    }

    // Either shape may be reported as A, so (3, 7) must match (7, 3).
    static bool samePair(b2ShapeId a1, b2ShapeId b1, b2ShapeId a2, b2ShapeId bb)
    {
        return (B2_ID_EQUALS(a1, a2) && B2_ID_EQUALS(b1, bb)) || (B2_ID_EQUALS(a1, bb) && B2_ID_EQUALS(b1, a2));
    }

    // The order of the arguments is irrelevant, and 0 means no begin in the latest step, not that
    // the shapes are apart.
    int contactBegins(b2ShapeId a, b2ShapeId b) const
    {
        b2ContactEvents e = b2World_GetContactEvents(world);
        int n = 0;
        for (int i = 0; i < e.beginCount; ++i)
            if (samePair(e.beginEvents[i].shapeIdA, e.beginEvents[i].shapeIdB, a, b))
                ++n;
        return n;
    }

    int contactEnds(b2ShapeId a, b2ShapeId b) const
    {
        b2ContactEvents e = b2World_GetContactEvents(world);
        int n = 0;
        for (int i = 0; i < e.endCount; ++i)
            if (samePair(e.endEvents[i].shapeIdA, e.endEvents[i].shapeIdB, a, b))
                ++n;
        return n;
    }
};
