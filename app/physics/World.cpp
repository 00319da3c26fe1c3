// Worlds and stepping.
#include "app/physics/Records.h"

#include <algorithm>
#include <cmath>

namespace b2c {

using namespace layer;

namespace {

// Before each library step: speeds are held to 3.1's limit, and a body that an
// absurd force has driven out of the range the layer holds is put back where it
// last was, at rest, before the library (which asserts) meets it. Returns the
// highest speed.
float limitSpeeds(World& w)
{
    float fastestSquared = 0.0f;
    for (int index : w.movingBodies) {
        Body& b = w.bodies[index];
        ::b2Body* body = b.body;
        ::b2Vec2 v = body->GetLinearVelocity();
        ::b2Vec2 p = body->GetPosition();
        if (!physicsLayerHolds(fromLib(p)) || !v.IsValid() || !std::isfinite(body->GetAngle()) ||
            !std::isfinite(body->GetAngularVelocity())) {
            // Only the position is remembered, so the angle restarts at 0. The continue keeps the
            // bad values out of lastPosition and out of the returned maximum.
            body->SetTransform(toLib(b.lastPosition), 0.0f);
            body->SetLinearVelocity(::b2Vec2(0.0f, 0.0f));
            body->SetAngularVelocity(0.0f);
            continue;
        }
        b.lastPosition = fromLib(p);
        float speedSquared = v.LengthSquared();
        if (speedSquared > kMaxSpeed * kMaxSpeed) {
            // Scaling both components keeps the direction: a body at twice the limit is multiplied
            // by 0.5.
            body->SetLinearVelocity((kMaxSpeed / std::sqrt(speedSquared)) * v);
            speedSquared = kMaxSpeed * kMaxSpeed;
        }
        fastestSquared = std::max(fastestSquared, speedSquared);
    }
    return std::sqrt(fastestSquared);
}

} // namespace

b2WorldId b2CreateWorld(const b2WorldDef* def)
{
    b2WorldDef d = def ? *def : b2DefaultWorldDef();
    int index;
    if (!g_freeWorlds.empty()) {
        index = g_freeWorlds.back();
        g_freeWorlds.pop_back();
    } else {
        // The largest index is 0xFFFD, so index + 1 still fits the id's 16 bits.
        if (g_worlds.size() >= 0xFFFE)
            return b2_nullWorldId;
        index = int(g_worlds.size());
        g_worlds.push_back(nullptr);
    }
    uint16_t generation = 1;
    // A destroyed world's record stays in its slot until here, to pass its generation on. The new
    // world gets the next number, so an old id for the slot differs from the new one; 0 and 0xFFFF
    // are skipped, 0xFFFE being followed by 1.
    if (g_worlds[index]) {
        generation = uint16_t(g_worlds[index]->generation + 1);
        if (generation == 0 || generation == 0xFFFF)
            generation = 1;
        delete g_worlds[index];
    }
    World* w = new World();
    g_worlds[index] = w;
    w->alive = true;
    w->generation = generation;
    w->index = index;
    w->slotGeneration = g_nextSlotGeneration;
    g_nextSlotGeneration = uint16_t((g_nextSlotGeneration + 1000) % 60000);
    V2 gravity = b2IsValidVec2(d.gravity) ? d.gravity : V2{0.0f, -10.0f};
    w->world = new ::b2World(toLib(gravity));
    // The library keeps bare pointers to these two, so the record must not move: it is allocated
    // on its own and g_worlds holds only its address.
    w->listener.world = w;
    w->filter.world = w;
    w->world->SetContactListener(&w->listener);
    w->world->SetContactFilter(&w->filter);
    w->world->SetAllowSleeping(d.enableSleep);
    // Forces stay for every internal step of one b2World_Step, then are cleared.
    w->world->SetAutoClearForces(false);
    w->world->SetContinuousPhysics(d.enableContinuous);
    w->enableContinuous = d.enableContinuous;
    w->restitutionThreshold = std::isfinite(d.restitutionThreshold) && d.restitutionThreshold >= 0.0f
                                  ? d.restitutionThreshold
                                  : 1.0f;
    return {uint16_t(index + 1), generation};
}

void b2DestroyWorld(b2WorldId worldId)
{
    World* w = findWorld(worldId);
    // A world in the middle of a step is refused, since the library's own step is still running on
    // it.
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    w->world->SetContactListener(nullptr);
    w->world->SetContactFilter(nullptr);
    delete w->world;
    uint16_t generation = w->generation;
    int index = w->index;
    *w = World();
    // The reset wipes the whole record; the generation is put back so that b2CreateWorld can count
    // on from it.
    w->generation = generation;
    w->index = index;
    g_freeWorlds.push_back(index);
}

bool b2World_IsValid(b2WorldId id) { return findWorld(id) != nullptr; }

void b2World_Step(b2WorldId worldId, float timeStep, int subStepCount)
{
    (void)subStepCount;
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    // Begin and hit events last until the next call, even one whose time step is refused below.
    w->contactBegin.clear();
    w->contactHit.clear();
    w->sensorBegin.clear();

    if (timeStep > 0.0f && std::isfinite(timeStep)) {
        int steps = 1;
        if (timeStep > kSingleStepLimit)
            steps = int(std::ceil(timeStep * 60.0f));
        // Anything faster than the split allows gets more steps (up to 3.1's speed limit).
        float fastest = limitSpeeds(*w);
        // Enough steps that the fastest body moves at most kStepTravel in each: 3.5 times that
        // distance over the whole time step gives 4. The cap comes last and wins, making h longer
        // instead.
        steps = std::max(steps, int(std::ceil(fastest * timeStep / kStepTravel)));
        steps = std::min(kMaxInternalSteps, std::max(1, steps));
        float h = timeStep / float(steps);
        for (int i = 0; i < steps; ++i) {
            if (i > 0)
                limitSpeeds(*w);
            // While this is set, the calls here that change the world are turned away if the
            // library's callbacks make them.
            w->locked = true;
            w->world->Step(h, 8, 3);
            w->locked = false;
        }
        w->world->ClearForces();
        sensorPass(*w);
        sweepPairs(*w);
    }

    // The two end lists take turns: the one in use so far keeps its events until the next call,
    // and the older one is emptied for what comes next.
    w->endIndex = 1 - w->endIndex;
    w->contactEnd[w->endIndex].clear();
    w->sensorEnd[w->endIndex].clear();
}

void b2World_EnableSleeping(b2WorldId worldId, bool flag)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    w->world->SetAllowSleeping(flag);
}

bool b2World_IsSleepingEnabled(b2WorldId worldId)
{
    World* w = findWorld(worldId);
    if (w == nullptr) {
        ++g_staleIdCalls;
        return false;
    }
    return w->world->GetAllowSleeping();
}

void b2World_EnableContinuous(b2WorldId worldId, bool flag)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    w->enableContinuous = flag;
    w->world->SetContinuousPhysics(flag);
}

void b2World_SetGravity(b2WorldId worldId, b2Vec2 gravity)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    // An invalid value leaves the present gravity, whereas b2CreateWorld falls back to (0, -10).
    if (b2IsValidVec2(gravity))
        w->world->SetGravity(toLib(gravity));
}

b2Vec2 b2World_GetGravity(b2WorldId worldId)
{
    // No lock test: reading is allowed during a step.
    World* w = findWorld(worldId);
    if (w == nullptr) {
        ++g_staleIdCalls;
        return b2Vec2_zero;
    }
    return fromLib(w->world->GetGravity());
}

} // namespace b2c
