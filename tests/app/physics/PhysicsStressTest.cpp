/*
 * Runs a seeded random simulation and keeps a running balance of begin and end events for each
 * pair of shapes. Each frame may add a body, remove one and alter the survivors, then steps the
 * world and tallies the events of that step. After the loop all listed bodies are destroyed and
 * the last events drained, so each balance must be back at zero. The tally relies on collecting
 * once after each step.
 */
#include "app/physics/PhysicsApi.h"

#include "tests/app/physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

using PhysicsStress = PhysicsTestWorld;

using PairKey = std::tuple<int, int, int, int>;

// Unordered keys put the smaller id first: index 7 and index 3 give the same key in either order,
// starting with 3. Sensor pairs stay ordered because the roles differ. The generation keeps a new
// shape that reuses an index apart from the destroyed one.
PairKey key(b2ShapeId a, b2ShapeId b, bool ordered)
{
    if (!ordered && (a.index1 > b.index1 || (a.index1 == b.index1 && a.generation > b.generation)))
        std::swap(a, b);
    return {a.index1, a.generation, b.index1, b.generation};
}

// Random creation, destruction, reshaping, switching and moving of bodies of
// every kind, with frames of every length: every begin is matched by exactly one
// end once everything is gone, and no end comes without its begin.
TEST_F(PhysicsStress, EveryBeginGetsExactlyOneEnd)
{
    // The fixed seed makes the generator repeat its sequence; adding or removing a draw shifts
    // everything after it.
    std::mt19937 rng(12345);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&](float p) { return uniform(0, 1) < p; };

    ground();
    // One shape per body, so a shape id is enough to find and destroy its body. The ground is not
    // listed.
    std::vector<b2ShapeId> shapes;
    std::map<PairKey, int> contacts, sensors;
    int unmatched = 0;

    // Begins are added before ends are subtracted, so a pair that starts and stops within one step
    // goes 0, 1, 0 and is not taken for an unmatched end.
    auto collect = [&]() {
        b2ContactEvents c = b2World_GetContactEvents(world);
        for (int i = 0; i < c.beginCount; ++i)
            ++contacts[key(c.beginEvents[i].shapeIdA, c.beginEvents[i].shapeIdB, false)];
        for (int i = 0; i < c.endCount; ++i)
            if (--contacts[key(c.endEvents[i].shapeIdA, c.endEvents[i].shapeIdB, false)] < 0)
                ++unmatched;
        b2SensorEvents s = b2World_GetSensorEvents(world);
        for (int i = 0; i < s.beginCount; ++i)
            ++sensors[key(s.beginEvents[i].sensorShapeId, s.beginEvents[i].visitorShapeId, true)];
        for (int i = 0; i < s.endCount; ++i)
            if (--sensors[key(s.endEvents[i].sensorShapeId, s.endEvents[i].visitorShapeId, true)] < 0)
                ++unmatched;
    };

    for (int frame = 0; frame < 400; ++frame) {
        if (shapes.size() < 40 && chance(0.3f)) {
            b2BodyType type = b2BodyType(rng() % 3);
            b2BodyId b = body(type, {uniform(-6, 6), uniform(0.2f, 6)});
            b2ShapeDef def = shapeDef(chance(0.4f), chance(0.8f), chance(0.7f));
            b2ShapeId s;
            switch (rng() % 3) {
            case 0: {
                b2Polygon p = b2MakeBox(uniform(0.1f, 1), uniform(0.1f, 1));
                s = b2CreatePolygonShape(b, &def, &p);
                break;
            }
            case 1: {
                b2Circle c = {{0, 0}, uniform(0.1f, 0.8f)};
                s = b2CreateCircleShape(b, &def, &c);
                break;
            }
            default: {
                // Near zero the two centres almost coincide, which covers capsules that are nearly
                // circles.
                float h = uniform(0, 0.8f);
                b2Capsule c = {{0, -h}, {0, h}, uniform(0.1f, 0.5f)};
                s = b2CreateCapsuleShape(b, &def, &c);
                break;
            }
            }
            if (type != b2_staticBody)
                b2Body_SetLinearVelocity(b, {uniform(-8, 8), uniform(-8, 8)});
            shapes.push_back(s);
        }
        // Destroying the body takes its shape along, so the id must leave the list before the loop
        // below uses it.
        if (!shapes.empty() && chance(0.15f)) {
            size_t i = rng() % shapes.size();
            b2DestroyBody(b2Shape_GetBody(shapes[i]));
            shapes.erase(shapes.begin() + long(i));
        }
        for (b2ShapeId s : shapes) {
            // The new geometry may change the shape's kind, but its id and therefore its key stay
            // the same.
            if (chance(0.05f)) {
                float h = uniform(0, 0.6f);
                b2Capsule c = {{0, -h}, {0, h}, uniform(0.1f, 0.5f)};
                b2Shape_SetCapsule(s, &c);
            } else if (chance(0.05f)) {
                b2Polygon p = b2MakeBox(uniform(0.1f, 1), uniform(0.1f, 1));
                b2Shape_SetPolygon(s, &p);
            }
            if (chance(0.03f))
                b2Shape_EnableSensorEvents(s, chance(0.5f));
            if (chance(0.03f))
                b2Shape_EnableContactEvents(s, chance(0.5f));
            // A teleport can part a touching pair at once, without any motion between.
            if (chance(0.03f))
                b2Body_SetTransform(b2Shape_GetBody(s), {uniform(-6, 6), uniform(0.2f, 6)}, b2MakeRot(uniform(-3, 3)));
        }
        // Long frames last 3 to 12 normal ones; with 50 substeps, 0.2 s is cut into 4 ms pieces.
        float dt = chance(0.2f) ? uniform(0.05f, 0.2f) : 1.0f / 60.0f;
        b2World_Step(world, dt, 50);
        collect();
        // The result is ignored: the ray, from y = 8 down to -2, only exercises a query between
        // steps.
        b2World_CastRayClosest(world, {uniform(-6, 6), 8}, {0, -10}, b2DefaultQueryFilter());
    }

    for (b2ShapeId s : shapes)
        b2DestroyBody(b2Shape_GetBody(s));
    // Ends caused by the destruction are read after a step; the second round also counts those
    // that arrive one step later.
    b2World_Step(world, 1.0f / 60.0f, 50);
    collect();
    b2World_Step(world, 1.0f / 60.0f, 50);
    collect();

    // Checked apart from the balances, since an end followed by a late begin goes -1, 0 and would
    // look closed.
    EXPECT_EQ(unmatched, 0);
    // Closed pairs stay in the maps at zero, so total counts distinct pairs, not events.
    int open = 0, total = 0;
    for (auto& [k, n] : contacts)
        open += n != 0, total += 1;
    for (auto& [k, n] : sensors)
        open += n != 0, total += 1;
    EXPECT_EQ(open, 0);
    EXPECT_GT(total, 50); // the run did make plenty of pairs
    EXPECT_EQ(physicsLayerStaleIdCalls(), 0);
}

} // namespace
