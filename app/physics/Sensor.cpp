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

// Room around each box: far beyond what rounding moves a box, so that every
// pair of shapes that touch is a candidate.
const float kSweepMargin = 0.01f;

// Every shape with sensor events on, as a box, sorted along x; each sensor's
// candidates are the shapes whose boxes meet its own. One sweep along x finds
// them all, where querying the library's tree once per sensor walks it again
// for each.
void findCandidates(World& w)
{
    std::vector<SweepBox>& boxes = w.sweepBoxes;
    boxes.clear();
    for (size_t i = 0; i < w.shapes.size(); ++i) {
        const Shape& s = w.shapes[i];
        if (!s.alive || !s.enableSensorEvents)
            continue;
        b2c::b2AABB box = shapeAABB(s, bodyTransform(w.bodies[s.body]));
        // A body the last step threw out of the finite range touches nothing
        // (and a NaN would break the sort); the next step puts it back.
        if (!b2IsValidVec2(box.lowerBound) || !b2IsValidVec2(box.upperBound))
            continue;
        boxes.push_back({box.lowerBound.x - kSweepMargin, box.upperBound.x + kSweepMargin, box.lowerBound.y - kSweepMargin,
                         box.upperBound.y + kSweepMargin, int(i), s.isSensor ? s.sensorIndex : -1});
    }
    std::sort(boxes.begin(), boxes.end(), [](const SweepBox& a, const SweepBox& b) { return a.lowerX < b.lowerX; });

    std::vector<std::pair<int, int>>& pairs = w.sweepPairs;
    pairs.clear();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const SweepBox& a = boxes[i];
        for (size_t j = i + 1; j < boxes.size() && boxes[j].lowerX <= a.upperX; ++j) {
            const SweepBox& b = boxes[j];
            if (b.lowerY > a.upperY || a.lowerY > b.upperY)
                continue;
            if (a.sensor >= 0)
                pairs.push_back({a.sensor, b.shape});
            if (b.sensor >= 0)
                pairs.push_back({b.sensor, a.shape});
        }
    }

    // Grouped by sensor: sensor k's candidates are candidates[start[k] .. start[k + 1]).
    std::vector<int>& start = w.candidateStart;
    start.assign(w.sensors.size() + 1, 0);
    for (const auto& pair : pairs)
        ++start[pair.first + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<int>& candidates = w.sensorCandidates;
    candidates.resize(pairs.size());
    std::vector<int>& next = w.candidateNext;
    next.assign(start.begin(), start.end() - 1);
    for (const auto& pair : pairs)
        candidates[next[pair.first]++] = pair.second;
}

} // namespace

namespace layer {

void sensorPass(World& w)
{
    findCandidates(w);
    std::vector<b2ShapeId>& current = w.sensorCurrent;

    for (size_t k = 0; k < w.sensors.size(); ++k) {
        int sensorIndex = w.sensors[k];
        Shape& sensor = w.shapes[sensorIndex];
        current.clear();
        if (sensor.enableSensorEvents) {
            const Body& sensorBody = w.bodies[sensor.body];
            b2c::b2Transform xf = bodyTransform(sensorBody);
            for (int c = w.candidateStart[k]; c < w.candidateStart[k + 1]; ++c) {
                int visitorIndex = w.sensorCandidates[c];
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
