// Contact events: the filter decides the pair's event switch when the library
// creates a contact, the listener turns library touches into one begin and one
// end per pair of layer shapes.
#include "app/physics/Records.h"

#include <algorithm>

namespace b2c {

using namespace layer;

namespace layer {

bool shouldShapesCollide(const b2c::b2Filter& a, const b2c::b2Filter& b)
{
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0)
        return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

bool Filter::ShouldCollide(::b2Fixture* fixtureA, ::b2Fixture* fixtureB)
{
    // Sensors make no contacts; the sensor pass handles them.
    if (fixtureA->IsSensor() || fixtureB->IsSensor())
        return false;
    int ia = shapeIndexOf(fixtureA);
    int ib = shapeIndexOf(fixtureB);
    if (ia == ib)
        return false;
    const Shape& a = world->shapes[ia];
    const Shape& b = world->shapes[ib];
    if (!shouldShapesCollide(a.filter, b.filter))
        return false;

    // A capsule is several fixtures: when another fixture pair of the same two
    // shapes already has a contact, the logical contact exists and keeps the
    // flag it was created with.
    if (a.fixtureCount > 1 || b.fixtureCount > 1) {
        ::b2Body* body = (a.fixtureCount > 1 ? fixtureA : fixtureB)->GetBody();
        for (::b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            const ::b2Contact* c = edge->contact;
            int ca = shapeIndexOf(c->GetFixtureA());
            int cb = shapeIndexOf(c->GetFixtureB());
            if ((ca == ia && cb == ib) || (ca == ib && cb == ia))
                return true;
        }
    }
    PairState& state = world->pairs[pairKey(*world, ia, ib)];
    state.reportEvents = a.enableContactEvents || b.enableContactEvents;
    return true;
}

// The pair record of a contact's two shapes, or nullptr when the filter
// never admitted the pair.
PairState* pairOf(World& world, ::b2Contact* contact, int& ia, int& ib)
{
    ia = shapeIndexOf(contact->GetFixtureA());
    ib = shapeIndexOf(contact->GetFixtureB());
    auto it = world.pairs.find(pairKey(world, ia, ib));
    return it == world.pairs.end() ? nullptr : &it->second;
}

void Listener::BeginContact(::b2Contact* contact)
{
    int ia, ib;
    PairState* pair = pairOf(*world, contact, ia, ib);
    if (!pair)
        return;
    PairState& state = *pair;
    if (state.touching++ > 0)
        return;
    state.reported = state.reportEvents;
    if (state.reported)
        world->contactBegin.push_back({makeShapeId(*world, ia), makeShapeId(*world, ib)});
}

void Listener::EndContact(::b2Contact* contact)
{
    int ia, ib;
    PairState* pair = pairOf(*world, contact, ia, ib);
    if (!pair)
        return;
    PairState& state = *pair;
    if (state.touching <= 0 || --state.touching > 0)
        return;
    if (state.reported)
        world->contactEnd[world->endIndex].push_back({makeShapeId(*world, ia), makeShapeId(*world, ib)});
    state.reported = false;
}

// Forget pair records with no library contact left (their next contact decides
// anew). A leftover record is harmless: it touches nothing, and the contact that
// next finds it sets its switch again. So the table is only swept once it holds
// well more records than the library has contacts, not at every step.
void sweepPairs(World& w)
{
    if (w.pairs.size() <= 2 * size_t(w.world->GetContactCount()) + 64)
        return;
    unsigned stamp = ++w.sweepStamp;
    for (::b2Contact* c = w.world->GetContactList(); c; c = c->GetNext()) {
        auto it = w.pairs.find(pairKey(w, shapeIndexOf(c->GetFixtureA()), shapeIndexOf(c->GetFixtureB())));
        if (it != w.pairs.end())
            it->second.seen = stamp;
    }
    for (auto it = w.pairs.begin(); it != w.pairs.end();) {
        if (it->second.seen != stamp && it->second.touching == 0)
            it = w.pairs.erase(it);
        else
            ++it;
    }
}

} // namespace layer

b2ContactEvents b2World_GetContactEvents(b2WorldId worldId)
{
    b2ContactEvents events = {};
    World* w = findWorld(worldId);
    if (w == nullptr) {
        ++g_staleIdCalls;
        return events;
    }
    std::vector<b2ContactEndTouchEvent>& ends = w->contactEnd[1 - w->endIndex];
    events.beginEvents = w->contactBegin.data();
    events.beginCount = int(w->contactBegin.size());
    events.endEvents = ends.data();
    events.endCount = int(ends.size());
    events.hitEvents = w->contactHit.data();
    events.hitCount = int(w->contactHit.size());
    return events;
}

} // namespace b2c
