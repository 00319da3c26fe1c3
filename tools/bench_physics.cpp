// Benchmark: steps a level-sized world (a few hundred bodies, sensors among
// them) through the physics layer and through plain Box2D 2.4.1 side by side and
// prints the layer's overhead as a ratio. The raw side is built and stepped by
// physicsBenchRawWorld inside app/physics/RawBenchmark.cpp, so this file, like
// all game code, includes no Box2D header.
//
// Usage: bench_physics [frames] (default 1200 frames of 1/60 s)
#include "app/physics/PhysicsApi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The layer may cost at most this much more than the library alone.
const double kTargetOverhead = 1.15;

// A level's worth of bodies, laid out like the game's maps: kinematic collision
// boxes, dynamic walkers and coins, kinematic prop sensors and static triggers.
std::vector<PhysicsBenchBody> levelScene()
{
    std::vector<PhysicsBenchBody> bodies;
    // Ground and platforms: 120 kinematic boxes.
    for (int i = 0; i < 80; ++i)
        bodies.push_back({b2_kinematicBody, {i * 4.0f, 0.0f}, {0, 0}, {2.0f, 0.5f}, false, false});
    for (int i = 0; i < 38; ++i)
        bodies.push_back({b2_kinematicBody, {i * 8.0f + 2.0f, 4.0f + (i % 3)}, {0, 0}, {1.5f, 0.25f}, false, false});
    // Walls at both ends keep everything on the level (nothing falls for ever).
    bodies.push_back({b2_kinematicBody, {-2.5f, 10.0f}, {0, 0}, {0.5f, 10.0f}, false, false});
    bodies.push_back({b2_kinematicBody, {318.5f, 10.0f}, {0, 0}, {0.5f, 10.0f}, false, false});
    // Walkers and coins: 80 dynamic bodies.
    for (int i = 0; i < 60; ++i)
        bodies.push_back({b2_dynamicBody, {i * 5.0f + 1.0f, 1.5f}, {(i % 2) ? 2.0f : -2.0f, 0}, {0.4f, 0.8f}, false, false});
    for (int i = 0; i < 20; ++i)
        bodies.push_back({b2_dynamicBody, {i * 15.0f, 8.0f}, {3.0f, 0}, {0.2f, 0.2f}, true, false});
    // Props and hit boxes: 100 kinematic sensors, some moving.
    for (int i = 0; i < 100; ++i)
        bodies.push_back({b2_kinematicBody, {i * 3.2f, 1.2f}, {(i % 5 == 0) ? 1.0f : 0.0f, 0}, {0.5f, 0.6f}, false, true});
    // Triggers: 10 static sensors.
    for (int i = 0; i < 10; ++i)
        bodies.push_back({b2_staticBody, {i * 32.0f, 2.0f}, {0, 0}, {3.0f, 2.0f}, false, true});
    return bodies;
}

struct LayerRun
{
    double seconds = 0;
    long contactBegins = 0;
    long sensorBegins = 0;
};

LayerRun runLayer(const std::vector<PhysicsBenchBody>& scene, int frames, float dt)
{
    b2WorldDef def = b2DefaultWorldDef();
    def.gravity = {0.0f, -10.0f};
    b2WorldId world = b2CreateWorld(&def);
    b2World_EnableSleeping(world, false);
    for (const PhysicsBenchBody& src : scene) {
        b2BodyDef bd = b2DefaultBodyDef();
        bd.type = src.type;
        bd.position = src.position;
        bd.linearVelocity = src.velocity;
        bd.fixedRotation = true;
        b2BodyId body = b2CreateBody(world, &bd);
        b2ShapeDef sd = b2DefaultShapeDef();
        sd.isSensor = src.sensor;
        sd.material.friction = 0.0f;
        // Everything that moves or senses reports, as the game's objects do.
        bool reports = src.sensor || src.type == b2_dynamicBody;
        sd.enableSensorEvents = reports;
        sd.enableContactEvents = reports;
        if (src.circle) {
            b2Circle circle = {{0, 0}, std::max(src.halfSize.x, 0.01f)};
            b2CreateCircleShape(body, &sd, &circle);
        } else {
            b2Polygon box = b2MakeBox(std::max(src.halfSize.x, 0.01f), std::max(src.halfSize.y, 0.01f));
            b2CreatePolygonShape(body, &sd, &box);
        }
    }

    LayerRun run;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        b2World_Step(world, dt, 50);
        run.contactBegins += b2World_GetContactEvents(world).beginCount;
        run.sensorBegins += b2World_GetSensorEvents(world).beginCount;
    }
    auto end = std::chrono::steady_clock::now();
    run.seconds = std::chrono::duration<double>(end - start).count();
    b2DestroyWorld(world);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1200;
    const float dt = 1.0f / 60.0f;
    std::vector<PhysicsBenchBody> scene = levelScene();

    // Best of five for each side, interleaved, so that a busy machine slows
    // both sides alike.
    double raw = 1e30, layer = 1e30;
    LayerRun lastLayer;
    for (int rep = 0; rep < 5; ++rep) {
        raw = std::min(raw, physicsBenchRawWorld(scene.data(), int(scene.size()), frames, dt));
        lastLayer = runLayer(scene, frames, dt);
        layer = std::min(layer, lastLayer.seconds);
    }

    std::printf("bodies: %d (%d sensors), frames: %d at %.4f s\n", int(scene.size()), 110, frames, double(dt));
    std::printf("raw 2.4.1 step:  %8.3f ms total, %7.4f ms per frame\n", raw * 1e3, raw * 1e3 / frames);
    std::printf("layer step:      %8.3f ms total, %7.4f ms per frame (%ld contact begins, %ld sensor begins)\n",
                layer * 1e3, layer * 1e3 / frames, lastLayer.contactBegins, lastLayer.sensorBegins);
    std::printf("layer overhead:  %.2fx raw (target %.2f)\n", raw > 0 ? layer / raw : 0.0, kTargetOverhead);
    return 0;
}
