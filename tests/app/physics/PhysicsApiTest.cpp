#include "app/physics/PhysicsApi.h"

#include "tests/TestSupport.h"
#include "tests/app/physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* typeName(b2BodyType t)
{
    return t == b2_staticBody ? "static" : t == b2_kinematicBody ? "kinematic" : "dynamic";
}

using SensorTable = PhysicsTestWorld;

// Every body type against every body type, solid and sensor visitors, each
// combination of the two switches: a sensor sees a visitor exactly when both
// switches are on, whatever the body types (2.4.1 alone sees none of the pairs
// without a dynamic body, nor static sensors at all).
TEST_F(SensorTable, BothSwitchesDecideForEveryBodyType)
{
    const b2BodyType types[] = {b2_staticBody, b2_kinematicBody, b2_dynamicBody};
    for (b2BodyType sensorType : types)
        for (b2BodyType visitorType : types)
            for (bool visitorIsSensor : {false, true})
                for (bool sensorFlag : {false, true})
                    for (bool visitorFlag : {false, true}) {
                        makeWorld({0.0f, 0.0f});
                        SCOPED_TRACE(std::string("sensor ") + typeName(sensorType) + " visitor " +
                                     typeName(visitorType) + (visitorIsSensor ? " (sensor)" : " (solid)") +
                                     " flags " + std::to_string(sensorFlag) + std::to_string(visitorFlag));
                        b2ShapeId sensor = box(sensorType, {0, 0}, {1, 1}, true, sensorFlag, false);
                        b2ShapeId visitor = box(visitorType, {0.8f, 0.5f}, {0.5f, 0.5f}, visitorIsSensor, visitorFlag, false);
                        step();
                        bool expected = sensorFlag && visitorFlag;
                        EXPECT_EQ(sensorBegins(sensor, visitor), expected ? 1 : 0);
                        // A sensor visitor is a sensor too and sees the first one back.
                        EXPECT_EQ(sensorBegins(visitor, sensor), expected && visitorIsSensor ? 1 : 0);
                        EXPECT_EQ(b2World_GetContactEvents(world).beginCount, 0);
                    }
}

TEST_F(SensorTable, ShapesOnTheSensorsOwnBodyAreNeverVisitors)
{
    makeWorld({0.0f, 0.0f});
    for (b2BodyType type : {b2_staticBody, b2_kinematicBody, b2_dynamicBody}) {
        SCOPED_TRACE(typeName(type));
        b2BodyId b = body(type, {10.0f * float(type), 0});
        b2ShapeId sensor = addBox(b, {1, 1}, true);
        b2ShapeId solid = addBox(b, {0.5f, 0.5f}, false);
        b2ShapeId otherSensor = addBox(b, {0.5f, 0.5f}, true);
        step();
        EXPECT_EQ(sensorBegins(sensor, solid), 0);
        EXPECT_EQ(sensorBegins(sensor, otherSensor), 0);
        EXPECT_EQ(sensorBegins(otherSensor, sensor), 0);
    }
}

TEST_F(SensorTable, OverlapUsesExactGeometryNotBoundingBoxes)
{
    makeWorld({0.0f, 0.0f});
    b2ShapeId sensor = box(b2_staticBody, {0, 0}, {1, 1}, true);
    // The circle's box overlaps the sensor's corner; the circle does not.
    b2BodyId near = body(b2_kinematicBody, {1.5f, 1.5f});
    b2ShapeDef def = shapeDef(false, true, false);
    b2Circle circle = {{0, 0}, 0.6f};
    b2ShapeId round = b2CreateCircleShape(near, &def, &circle);
    // Polygons that exactly touch count as overlapping.
    b2ShapeId touching = box(b2_kinematicBody, {1.5f, -0.5f}, {0.5f, 0.25f});
    step();
    EXPECT_EQ(sensorBegins(sensor, round), 0);
    EXPECT_EQ(sensorBegins(sensor, touching), 1);

    b2Body_SetTransform(near, {1.3f, 1.3f}, b2Rot_identity);
    step();
    EXPECT_EQ(sensorBegins(sensor, round), 1);
}

// A sensor of each kind against a visitor of each kind whose nearest point lies
// a given gap to the right of the sensor's edge (1 m right of the sensor's
// centre): overlapping and touching visitors are seen, a visitor 0.1 mm away is
// not. Boxes, offset boxes and circles are tested by the layer itself; turned,
// rounded and capsule shapes go through the library's distance; both must agree
// on the same geometry, near the origin and 100 m away from it (where a float
// holds a position to 8 micrometres).
TEST_F(SensorTable, TouchingCountsAndAGapDoesNotForEveryShapeKind)
{
    enum Kind { Box, TallBox, OffsetBox, TurnedBox, TallTurnedBox, RoundedBox, TallHull, Circle, Capsule };
    const char* kindNames[] = {"box",         "box as tall as the sensor", "offset box", "turned box",
                               "turned box as tall as the sensor", "rounded box", "hull as tall as the sensor",
                               "circle",      "capsule"};
    struct Gap
    {
        float gap;
        int begins;
    };
    const Gap gaps[] = {{-0.01f, 1}, {0.0f, 1}, {1e-4f, 0}, {0.01f, 0}};
    for (float origin : {0.0f, 100.0f})
    for (bool roundSensor : {false, true})
        for (Kind kind : {Box, TallBox, OffsetBox, TurnedBox, TallTurnedBox, RoundedBox, TallHull, Circle, Capsule})
            for (const Gap& g : gaps) {
                makeWorld({0.0f, 0.0f});
                SCOPED_TRACE(std::string(roundSensor ? "circle" : "box") + " sensor at x " + std::to_string(origin) +
                             ", " + kindNames[kind] + " at gap " + std::to_string(g.gap));
                // Both sensors reach 1 m right of their centre along the x axis.
                b2ShapeDef sensorDef = shapeDef(true, true, false);
                b2BodyId sensorBody = body(b2_staticBody, {origin, 0});
                b2Circle unitCircle = {{0, 0}, 1.0f};
                b2Polygon unitBox = b2MakeBox(1.0f, 1.0f);
                b2ShapeId sensor = roundSensor ? b2CreateCircleShape(sensorBody, &sensorDef, &unitCircle)
                                               : b2CreatePolygonShape(sensorBody, &sensorDef, &unitBox);

                // Each visitor's leftmost point, on the x axis, is 0.5 m left of its body's origin.
                float x = origin + 1.0f + g.gap + 0.5f;
                b2ShapeDef def = shapeDef(false, true, false);
                b2BodyId b = body(b2_kinematicBody, {x, 0});
                b2ShapeId visitor;
                if (kind == Box) {
                    b2Polygon p = b2MakeBox(0.5f, 0.5f);
                    visitor = b2CreatePolygonShape(b, &def, &p);
                } else if (kind == TallBox) {
                    b2Polygon p = b2MakeBox(0.5f, 1.0f);
                    visitor = b2CreatePolygonShape(b, &def, &p);
                } else if (kind == OffsetBox) {
                    b2Polygon p = b2MakeOffsetBox(0.25f, 0.5f, {-0.25f, 0.0f}, b2Rot_identity);
                    visitor = b2CreatePolygonShape(b, &def, &p);
                } else if (kind == TurnedBox) {
                    b2Polygon p = b2MakeBox(0.25f, 0.5f);
                    visitor = b2CreatePolygonShape(b, &def, &p);
                    b2Body_SetTransform(b, {x, 0}, b2MakeRot(0.5f * B2_PI));
                } else if (kind == TallTurnedBox) {
                    b2Polygon p = b2MakeBox(1.0f, 0.5f);
                    visitor = b2CreatePolygonShape(b, &def, &p);
                    b2Body_SetTransform(b, {x, 0}, b2MakeRot(0.5f * B2_PI));
                } else if (kind == RoundedBox) {
                    b2Polygon p = b2MakeRoundedBox(0.25f, 0.25f, 0.25f);
                    visitor = b2CreatePolygonShape(b, &def, &p);
                } else if (kind == TallHull) {
                    b2Vec2 points[] = {{-0.5f, -1.0f}, {0.5f, -1.0f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {-0.5f, 1.0f}};
                    b2Hull hull = b2ComputeHull(points, 5);
                    b2Polygon p = b2MakePolygon(&hull, 0.0f);
                    visitor = b2CreatePolygonShape(b, &def, &p);
                } else if (kind == Circle) {
                    b2Circle c = {{0, 0}, 0.5f};
                    visitor = b2CreateCircleShape(b, &def, &c);
                } else {
                    b2Capsule c = {{0, -0.5f}, {0, 0.5f}, 0.5f};
                    visitor = b2CreateCapsuleShape(b, &def, &c);
                }
                step();
                EXPECT_EQ(sensorBegins(sensor, visitor), g.begins);
            }
}

TEST_F(SensorTable, EventsAreOrderedBySensorThenVisitor)
{
    makeWorld({0.0f, 0.0f});
    b2ShapeId first = box(b2_staticBody, {0, 0}, {1, 1}, true);
    b2ShapeId second = box(b2_staticBody, {0, 0}, {1, 1}, true);
    b2ShapeId a = box(b2_kinematicBody, {0, 0}, {0.2f, 0.2f});
    b2ShapeId b = box(b2_kinematicBody, {0.1f, 0}, {0.2f, 0.2f});
    step();
    b2SensorEvents e = b2World_GetSensorEvents(world);
    // Each sensor also sees the other one.
    ASSERT_EQ(e.beginCount, 6);
    b2ShapeId expected[6][2] = {{first, second}, {first, a}, {first, b}, {second, first}, {second, a}, {second, b}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(B2_ID_EQUALS(e.beginEvents[i].sensorShapeId, expected[i][0])) << i;
        EXPECT_TRUE(B2_ID_EQUALS(e.beginEvents[i].visitorShapeId, expected[i][1])) << i;
    }
}

using SensorTiming = PhysicsTestWorld;

TEST_F(SensorTiming, BeginOnceThenEndAfterTheStepThatSeparates)
{
    makeWorld({0.0f, 0.0f});
    b2ShapeId sensor = box(b2_staticBody, {0, 0}, {1, 1}, true);
    b2ShapeId visitor = box(b2_kinematicBody, {0.5f, 0}, {0.25f, 0.25f});
    b2BodyId visitorBody = b2Shape_GetBody(visitor);
    EXPECT_EQ(b2World_GetSensorEvents(world).beginCount, 0);
    step();
    EXPECT_EQ(sensorBegins(sensor, visitor), 1);
    step();
    EXPECT_EQ(b2World_GetSensorEvents(world).beginCount, 0);
    EXPECT_EQ(b2World_GetSensorEvents(world).endCount, 0);

    // Moving it away is seen by the next step's pass.
    b2Body_SetTransform(visitorBody, {5, 0}, b2Rot_identity);
    EXPECT_EQ(b2World_GetSensorEvents(world).endCount, 0);
    step();
    EXPECT_EQ(sensorEnds(sensor, visitor), 1);
    step();
    EXPECT_EQ(b2World_GetSensorEvents(world).endCount, 0);
}

TEST_F(SensorTiming, SwitchingAVisitorOffEndsItsOverlapAtTheNextStep)
{
    makeWorld({0.0f, 0.0f});
    b2ShapeId sensor = box(b2_staticBody, {0, 0}, {1, 1}, true);
    b2ShapeId visitor = box(b2_kinematicBody, {0.5f, 0}, {0.25f, 0.25f});
    step();
    b2Shape_EnableSensorEvents(visitor, false);
    step();
    EXPECT_EQ(sensorEnds(sensor, visitor), 1);
    b2Shape_EnableSensorEvents(visitor, true);
    step();
    EXPECT_EQ(sensorBegins(sensor, visitor), 1);
    b2Shape_EnableSensorEvents(sensor, false);
    step();
    EXPECT_EQ(sensorEnds(sensor, visitor), 1);
}

TEST_F(SensorTiming, DestroyedVisitorEndsWithItsStaleId)
{
    makeWorld({0.0f, 0.0f});
    b2ShapeId sensor = box(b2_staticBody, {0, 0}, {1, 1}, true);
    b2ShapeId visitor = box(b2_dynamicBody, {0.5f, 0}, {0.25f, 0.25f});
    step();
    b2DestroyBody(b2Shape_GetBody(visitor));
    // A new shape may take the freed slot; it is a different shape.
    b2ShapeId newcomer = box(b2_dynamicBody, {0.5f, 0}, {0.25f, 0.25f});
    EXPECT_EQ(newcomer.index1, visitor.index1);
    EXPECT_NE(newcomer.generation, visitor.generation);
    step();
    EXPECT_EQ(sensorEnds(sensor, visitor), 1);
    EXPECT_EQ(sensorBegins(sensor, newcomer), 1);
    EXPECT_FALSE(b2Shape_IsValid(visitor));
}

TEST_F(SensorTiming, DestroyedSensorEndsItsOverlapsAfterTheNextStep)
{
    makeWorld({0.0f, 0.0f});
    b2ShapeId sensor = box(b2_staticBody, {0, 0}, {1, 1}, true);
    b2ShapeId later = box(b2_staticBody, {0, 0}, {1, 1}, true, false);
    b2ShapeId visitor = box(b2_kinematicBody, {0.5f, 0}, {0.25f, 0.25f});
    step();
    ASSERT_EQ(sensorBegins(sensor, visitor), 1);
    b2Shape_EnableSensorEvents(later, true);
    b2DestroyBody(b2Shape_GetBody(sensor));
    EXPECT_EQ(b2World_GetSensorEvents(world).endCount, 0);
    step();
    EXPECT_EQ(sensorEnds(sensor, visitor), 1);
    EXPECT_FALSE(b2Shape_IsValid(sensor));
    // The remaining sensor moved into the freed place and still works.
    EXPECT_EQ(sensorBegins(later, visitor), 1);
}

TEST_F(SensorTiming, ReshapingASensorKeepsItsOverlaps)
{
    makeWorld({0.0f, 0.0f});
    b2ShapeId sensor = box(b2_staticBody, {0, 0}, {1, 1}, true);
    b2ShapeId visitor = box(b2_kinematicBody, {0.5f, 0}, {0.25f, 0.25f});
    step();
    b2Polygon bigger = b2MakeBox(1.2f, 1.2f);
    b2Shape_SetPolygon(sensor, &bigger);
    step();
    EXPECT_EQ(sensorBegins(sensor, visitor), 0);
    EXPECT_EQ(sensorEnds(sensor, visitor), 0);
}

using ContactEvents = PhysicsTestWorld;

// Contact events need the switch on either shape.
TEST_F(ContactEvents, EitherShapeSwitchReportsThePair)
{
    struct Case
    {
        bool groundOn, boxOn;
        int begins;
    } cases[] = {{true, false, 1}, {false, true, 1}, {true, true, 1}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.groundOn) + std::to_string(c.boxOn));
        makeWorld({0.0f, -10.0f});
        b2ShapeId floor = box(b2_staticBody, {0, -0.5f}, {20, 0.5f}, false, false, c.groundOn);
        b2ShapeId crate = box(b2_dynamicBody, {0, 1.0f}, {0.5f, 0.5f}, false, false, c.boxOn);
        int begins = 0;
        for (int i = 0; i < 90; ++i) {
            step();
            begins += contactBegins(floor, crate);
            EXPECT_EQ(b2World_GetSensorEvents(world).beginCount, 0);
        }
        EXPECT_EQ(begins, c.begins);
    }
}

TEST_F(ContactEvents, SwitchIsReadWhenTheContactIsCreated)
{
    // Switched on after the contact exists (boxes already close): no events
    // until the contact is made again by reshaping.
    b2ShapeId floor = box(b2_staticBody, {0, -0.5f}, {20, 0.5f}, false, false, false);
    b2ShapeId crate = box(b2_dynamicBody, {0, 0.55f}, {0.5f, 0.5f}, false, false, false);
    step();
    b2Shape_EnableContactEvents(crate, true);
    int begins = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        begins += contactBegins(floor, crate);
    }
    EXPECT_EQ(begins, 0);
    b2Polygon same = b2MakeBox(0.5f, 0.5f);
    b2Shape_SetPolygon(crate, &same);
    step();
    EXPECT_EQ(contactBegins(floor, crate), 1);
    EXPECT_EQ(contactEnds(floor, crate), 0); // that old contact never reported
}

TEST_F(ContactEvents, SwitchedOffAfterCreationStillReports)
{
    b2ShapeId floor = box(b2_staticBody, {0, -0.5f}, {20, 0.5f}, false, false, false);
    b2ShapeId crate = box(b2_dynamicBody, {0, 0.55f}, {0.5f, 0.5f}, false, false, true);
    step();
    b2Shape_EnableContactEvents(crate, false);
    int begins = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        begins += contactBegins(floor, crate);
    }
    EXPECT_EQ(begins, 1);
}

TEST_F(ContactEvents, DestroyingATouchingBodyEndsAfterTheNextStep)
{
    b2ShapeId floor = ground();
    b2ShapeId crate = box(b2_dynamicBody, {0, 0.5f}, {0.5f, 0.5f});
    step(30);
    b2ContactEvents before = b2World_GetContactEvents(world);
    int beginCount = before.beginCount;
    b2DestroyBody(b2Shape_GetBody(crate));
    // The events of the last step are untouched by the destruction.
    b2ContactEvents same = b2World_GetContactEvents(world);
    EXPECT_EQ(same.endCount, 0);
    EXPECT_EQ(same.beginCount, beginCount);
    EXPECT_EQ(same.beginEvents, before.beginEvents);
    step();
    EXPECT_EQ(contactEnds(floor, crate), 1);
    EXPECT_FALSE(b2Shape_IsValid(crate));
    step();
    EXPECT_EQ(b2World_GetContactEvents(world).endCount, 0);
}

// A capsule is several pieces inside the library; it is still one shape with
// one begin and one end.
TEST_F(ContactEvents, ACapsuleTouchesAsOneShape)
{
    b2ShapeId floor = ground();
    b2BodyId b = body(b2_dynamicBody, {0, 1.5f});
    b2ShapeDef def = shapeDef(false, false, true);
    b2Capsule pill = {{-0.6f, 0}, {0.6f, 0}, 0.3f}; // lying down: all pieces touch
    b2ShapeId capsule = b2CreateCapsuleShape(b, &def, &pill);
    b2Body_SetFixedRotation(b, true);
    int begins = 0, ends = 0;
    for (int i = 0; i < 90; ++i) {
        step();
        begins += contactBegins(floor, capsule);
        ends += contactEnds(floor, capsule);
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 0);
    // Its flat side rests as low as its round ends (the ground's 1 cm skin aside).
    EXPECT_NEAR(b2Body_GetPosition(b).y, 0.305f, 0.004f);

    // Lifted away: the end comes with the step that separates them.
    b2Body_SetTransform(b, {0, 5}, b2Rot_identity);
    step();
    EXPECT_EQ(contactEnds(floor, capsule), 1);
}

TEST_F(ContactEvents, SensorsMakeNoContactsAndDoNotPush)
{
    b2ShapeId floor = ground();
    b2ShapeId ghost = box(b2_dynamicBody, {0, 0.5f}, {0.5f, 0.5f}, true);
    int begins = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        begins += b2World_GetContactEvents(world).beginCount;
    }
    EXPECT_EQ(begins, 0);
    EXPECT_LT(b2Body_GetPosition(b2Shape_GetBody(ghost)).y, -1.0f);
    (void)floor;
}

using Materials = PhysicsTestWorld;

// Materials are mixed at every step, so a friction set while the shapes touch
// already acts on that contact: a crate made frictionless slides on.
TEST_F(Materials, AFrictionChangeReachesAContactAlreadyTouching)
{
    ground();
    b2ShapeId crate = box(b2_dynamicBody, {0, 0.5f}, {0.5f, 0.5f});
    b2BodyId crateBody = b2Shape_GetBody(crate);
    step(30);
    b2Shape_SetFriction(crate, 0.0f);
    b2Body_SetLinearVelocity(crateBody, {3.0f, 0.0f});
    step(30);
    EXPECT_NEAR(b2Body_GetLinearVelocity(crateBody).x, 3.0f, 0.01f);

    // And back: with friction again it slows down within the same contact.
    b2Shape_SetFriction(crate, 0.6f);
    step(30);
    EXPECT_LT(b2Body_GetLinearVelocity(crateBody).x, 2.0f);
}

using Reshaping = PhysicsTestWorld;

TEST_F(Reshaping, RestartsTheContactAndKeepsTheMass)
{
    b2ShapeId floor = ground();
    b2BodyId crateBody = body(b2_dynamicBody, {0, 0.5f});
    b2ShapeDef def = shapeDef(false, false, true);
    b2Capsule capsule = {{0, -0.25f}, {0, 0.25f}, 0.25f};
    b2ShapeId crate = b2CreateCapsuleShape(crateBody, &def, &capsule);
    step(30);
    float mass = b2Body_GetMass(crateBody);
    EXPECT_NEAR(mass, 2 * 0.25f * 0.5f + 3.14159265f * 0.0625f, 1e-4f);

    // A wider capsule of the same height, as a resized sprite gives.
    b2Capsule wider = {{0, -0.2f}, {0, 0.2f}, 0.3f};
    b2Shape_SetCapsule(crate, &wider);
    EXPECT_EQ(b2World_GetContactEvents(world).endCount, 0);
    step();
    EXPECT_EQ(contactEnds(floor, crate), 1);
    EXPECT_EQ(contactBegins(floor, crate), 1);
    EXPECT_FLOAT_EQ(b2Body_GetMass(crateBody), mass);

    // The same density again does nothing; a new one recomputes from the new capsule.
    b2Shape_SetDensity(crate, 1.0f, true);
    EXPECT_FLOAT_EQ(b2Body_GetMass(crateBody), mass);
    b2Shape_SetDensity(crate, 2.0f, true);
    EXPECT_NEAR(b2Body_GetMass(crateBody), 2.0f * (2 * 0.3f * 0.4f + 3.14159265f * 0.09f), 1e-4f);

    // The type may change.
    b2Polygon square = b2MakeBox(0.3f, 0.5f);
    b2Shape_SetPolygon(crate, &square);
    EXPECT_EQ(b2Shape_GetType(crate), b2_polygonShape);
}

TEST_F(Reshaping, FixedRotationChangeRecomputesTheMass)
{
    b2ShapeId crate = box(b2_dynamicBody, {0, 5}, {0.5f, 0.5f});
    b2BodyId b = b2Shape_GetBody(crate);
    b2Polygon big = b2MakeBox(1.0f, 1.0f);
    b2Shape_SetPolygon(crate, &big);
    EXPECT_NEAR(b2Body_GetMass(b), 1.0f, 1e-5f);
    b2Body_SetFixedRotation(b, false); // unchanged flag: nothing
    EXPECT_NEAR(b2Body_GetMass(b), 1.0f, 1e-5f);
    b2Body_SetFixedRotation(b, true);
    EXPECT_NEAR(b2Body_GetMass(b), 4.0f, 1e-5f);
    EXPECT_EQ(b2Body_GetRotationalInertia(b), 0.0f);
}

TEST_F(Reshaping, TheKeptMassIsTheOneThatMoves)
{
    // A body made heavy and then shrunk still falls and pushes like the heavy one.
    makeWorld({0.0f, 0.0f});
    b2ShapeId crate = box(b2_dynamicBody, {0, 0}, {0.5f, 0.5f});
    b2BodyId b = b2Shape_GetBody(crate);
    b2Shape_SetDensity(crate, 10.0f, true);
    b2Polygon small = b2MakeBox(0.1f, 0.1f);
    b2Shape_SetPolygon(crate, &small);
    b2Body_ApplyForceToCenter(b, {100.0f, 0.0f}, true);
    step(1, 0.1f);
    // 10 kg: 100 N for 0.1 s gives 1 m/s.
    EXPECT_NEAR(b2Body_GetLinearVelocity(b).x, 1.0f, 1e-3f);
    step(1, 0.1f);
    EXPECT_NEAR(b2Body_GetLinearVelocity(b).x, 1.0f, 1e-3f); // forces last one step
}

} // namespace

namespace {

// The library's 2.4.1 names clash with the 3.1 names the game is written
// against: only the layer's own files may include its headers.
TEST(PhysicsLayout, OnlyTheLayersFilesIncludeTheLibrary)
{
    namespace fs = std::filesystem;
    const fs::path root = sourcePath("");
    std::vector<std::string> offenders;
    int layerFiles = 0;
    for (const char* folder : {"app", "level", "objects", "screens", "tools", "tests"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            bool includes = false;
            while (std::getline(in, line))
                includes = includes || (line.rfind("#include", 0) == 0 && line.find("<box2d/") != std::string::npos);
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            if (includes && relative.rfind("app/physics/", 0) == 0)
                ++layerFiles;
            else if (includes)
                offenders.push_back(relative);
        }
    }
    std::string list;
    for (const std::string& name : offenders)
        list += name + "\n";
    EXPECT_EQ(list, "");
    EXPECT_GE(layerFiles, 1);
}

} // namespace
