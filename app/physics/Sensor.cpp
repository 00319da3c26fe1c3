// The sensor pass: after each step every sensor finds the shapes it overlaps
// from exact geometry, whatever their body type.
#include "app/physics/Records.h"

#include <algorithm>
#include <cfloat>

namespace b2c {

using namespace layer;

namespace {

bool shapeIdLess(const b2ShapeId& a, const b2ShapeId& b)
{
    if (a.index1 != b.index1)
        return a.index1 < b.index1;
    return a.generation < b.generation;
}

// Gathers the shapes whose library proxies meet a box, each once. It walks the
// library's broad-phase tree directly: the tree's query is a template the
// compiler inlines here, where the world's query would call back through a
// virtual function for every proxy.
struct CollectShapes
{
    const ::b2BroadPhase* broadPhase = nullptr;
    World* world = nullptr;
    std::vector<int>* found = nullptr;

    bool QueryCallback(int32 proxyId)
    {
        auto* proxy = static_cast<const ::b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        int index = shapeIndexOf(proxy->fixture);
        Shape& s = world->shapes[index];
        if (s.queryStamp != world->queryStamp) {
            s.queryStamp = world->queryStamp;
            found->push_back(index);
        }
        return true;
    }
};

} // namespace

namespace layer {

void sensorPass(World& w)
{
    std::vector<int>& candidates = w.sensorCandidates;
    std::vector<b2ShapeId>& current = w.sensorCurrent;
    CollectShapes collect;
    collect.broadPhase = &w.world->GetContactManager().m_broadPhase;
    collect.world = &w;
    collect.found = &candidates;

    for (int sensorIndex : w.sensors) {
        Shape& sensor = w.shapes[sensorIndex];
        current.clear();
        if (sensor.enableSensorEvents) {
            const Body& sensorBody = w.bodies[sensor.body];
            b2c::b2Transform xf = bodyTransform(sensorBody);
            b2c::b2AABB box = shapeAABB(sensor, xf);
            ::b2AABB query;
            query.lowerBound = toLib(box.lowerBound);
            query.upperBound = toLib(box.upperBound);
            candidates.clear();
            ++w.queryStamp;
            collect.broadPhase->Query(&collect, query);
            for (int visitorIndex : candidates) {
                const Shape& visitor = w.shapes[visitorIndex];
                if (!visitor.alive || !visitor.enableSensorEvents)
                    continue;
                if (visitor.body == sensor.body)
                    continue;
                if (!shouldShapesCollide(sensor.filter, visitor.filter))
                    continue;
                if (shapesTouch(sensor, xf, visitor, bodyTransform(w.bodies[visitor.body])))
                    current.push_back(makeShapeId(w, visitorIndex));
            }
            std::sort(current.begin(), current.end(), shapeIdLess);
        }

        // Merge the sorted lists: new entries begin, missing entries end.
        b2ShapeId sensorId = makeShapeId(w, sensorIndex);
        const std::vector<b2ShapeId>& previous = sensor.overlaps;
        size_t i1 = 0, i2 = 0;
        while (i1 < previous.size() || i2 < current.size()) {
            if (i2 == current.size() || (i1 < previous.size() && shapeIdLess(previous[i1], current[i2]))) {
                w.sensorEnd[w.endIndex].push_back({sensorId, previous[i1]});
                ++i1;
            } else if (i1 == previous.size() || shapeIdLess(current[i2], previous[i1])) {
                w.sensorBegin.push_back({sensorId, current[i2]});
                ++i2;
            } else {
                ++i1;
                ++i2;
            }
        }
        sensor.overlaps.swap(current);
    }
}

void removeSensor(World& w, Shape& s)
{
    b2ShapeId id = makeShapeId(w, int(&s - w.shapes.data()));
    for (const b2ShapeId& visitor : s.overlaps)
        w.sensorEnd[w.endIndex].push_back({id, visitor});
    s.overlaps.clear();
    int index = s.sensorIndex;
    int last = int(w.sensors.size()) - 1;
    if (index != last) {
        w.sensors[index] = w.sensors[last];
        w.shapes[w.sensors[index]].sensorIndex = index;
    }
    w.sensors.pop_back();
    s.sensorIndex = -1;
}

} // namespace layer

b2SensorEvents b2World_GetSensorEvents(b2WorldId worldId)
{
    b2SensorEvents events = {};
    World* w = findWorld(worldId);
    if (w == nullptr) {
        ++g_staleIdCalls;
        return events;
    }
    std::vector<b2SensorEndTouchEvent>& ends = w->sensorEnd[1 - w->endIndex];
    events.beginEvents = w->sensorBegin.data();
    events.beginCount = int(w->sensorBegin.size());
    events.endEvents = ends.data();
    events.endCount = int(ends.size());
    return events;
}

} // namespace b2c
