// The layer's world table and the resolution of ids to records.
#include "app/physics/Records.h"

namespace b2c {

using namespace layer;

namespace layer {

int g_staleIdCalls = 0;

std::vector<World*> g_worlds;
std::vector<int> g_freeWorlds;

namespace {

// The records outlive their worlds (a stale world id must stay detectable)
// but not the process: they go when the program ends, with any world the
// program left undestroyed.
struct WorldRecordsAtExit {
    ~WorldRecordsAtExit()
    {
        for (World* w : g_worlds) {
            if (w != nullptr) {
                delete w->world;
                delete w;
            }
        }
        g_worlds.clear();
    }
} const g_worldRecordsAtExit;

} // namespace
uint16_t g_nextSlotGeneration = 0;

World* findWorld(b2WorldId id)
{
    int index = int(id.index1) - 1;
    if (index < 0 || index >= int(g_worlds.size()))
        return nullptr;
    World* w = g_worlds[index];
    if (w == nullptr || !w->alive || w->generation != id.generation)
        return nullptr;
    return w;
}

World* findWorldByIndex(int world0)
{
    if (world0 < 0 || world0 >= int(g_worlds.size()))
        return nullptr;
    World* w = g_worlds[world0];
    return (w && w->alive) ? w : nullptr;
}

bool resolveBody(b2BodyId id, World*& w, Body*& b)
{
    w = findWorldByIndex(id.world0);
    if (w == nullptr)
        return false;
    int index = id.index1 - 1;
    if (index < 0 || index >= int(w->bodies.size()))
        return false;
    b = &w->bodies[index];
    return b->alive && b->generation == id.generation;
}

bool resolveShape(b2ShapeId id, World*& w, Shape*& s)
{
    w = findWorldByIndex(id.world0);
    if (w == nullptr)
        return false;
    int index = id.index1 - 1;
    if (index < 0 || index >= int(w->shapes.size()))
        return false;
    s = &w->shapes[index];
    return s->alive && s->generation == id.generation;
}

} // namespace layer

int physicsLayerStaleIdCalls() { return g_staleIdCalls; }

} // namespace b2c
