// The benchmark's raw side: the same scene built and stepped on the library
// alone, so the layer's own cost can be told from the library's.
#include "app/physics/Records.h"

#include <algorithm>
#include <chrono>

namespace b2c {

using namespace layer;

namespace {

// Each callback costs one increment, so the timed steps carry the library's event dispatch and
// next to nothing else.
class CountingListener : public ::b2ContactListener
{
public:
    long begins = 0;
    long ends = 0;
    void BeginContact(::b2Contact*) override { ++begins; }
    void EndContact(::b2Contact*) override { ++ends; }
};

} // namespace

double physicsBenchRawWorld(const PhysicsBenchBody* bodies, int count, int steps, float dt)
{
    ::b2World world(::b2Vec2(0.0f, -10.0f));
    CountingListener listener;
    world.SetContactListener(&listener);
    // With sleeping off, resting bodies are still simulated in every step, so the cost doesn't
    // fall as the scene settles.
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
            // The 0.01 m floor keeps a zero or negative size from giving a degenerate shape;
            // circles take their radius from x alone.
            circle.m_radius = std::max(src.halfSize.x, 0.01f);
            fd.shape = &circle;
        } else {
            box.SetAsBox(std::max(src.halfSize.x, 0.01f), std::max(src.halfSize.y, 0.01f));
            fd.shape = &box;
        }
        // The library clones the shape here, so the locals may go out of scope.
        body->CreateFixture(&fd);
    }
    // The clock starts once all bodies exist, which keeps building out of the result.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        world.Step(dt, 8, 3);
    auto end = std::chrono::steady_clock::now();
    // Declared after the world, the listener is destroyed first; detaching it leaves no dangling
    // pointer.
    world.SetContactListener(nullptr);
    return std::chrono::duration<double>(end - start).count();
}

} // namespace b2c
