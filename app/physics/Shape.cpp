// Shapes: creation, reshaping, destruction and the calls on one shape.
#include "app/physics/Records.h"

#include <algorithm>
#include <cmath>

namespace b2c {

using namespace layer;

namespace {

// The comparison is exact, so a rectangle turned by even a tiny angle is not taken as axis-aligned
// and goes the general way through the library. The sign does not matter: (0, -1) and (1, 0) both
// pass.
bool isAxis(V2 n) { return (n.x == 0.0f && std::fabs(n.y) == 1.0f) || (n.y == 0.0f && std::fabs(n.x) == 1.0f); }

// The shape takes the given geometry, made safe for the library.
void setGeometry(Shape& s, b2c::b2ShapeType type, const b2c::b2Polygon* polygon, const b2c::b2Circle* circle,
                 const b2c::b2Capsule* capsule)
{
    s.type = type;
    // Only the geometry passed in is replaced. After a reshape to another type the old polygon,
    // circle or capsule stays in the record, which is why the getters look at the type before they
    // return one.
    if (polygon)
        s.polygon = sanitizePolygon(*polygon);
    if (circle)
        s.circle = sanitizeCircle(*circle);
    if (capsule)
        s.capsule = sanitizeCapsule(*capsule);

    // Four edges along the axes make an axis-aligned rectangle.
    const b2c::b2Polygon& p = s.polygon;
    // The type has to be tested as well as the polygon: a box reshaped to a circle still has its
    // four corners in s.polygon.
    s.alignedBox = type == b2c::b2_polygonShape && p.count == 4 && p.radius == 0.0f;
    for (int i = 0; s.alignedBox && i < p.count; ++i)
        s.alignedBox = isAxis(p.normals[i]);
    if (s.alignedBox) {
        // Minimum and maximum over all corners, so it does not matter which corner comes first.
        // Corners (-1,-2), (1,-2), (1,2), (-1,2) give boxLower (-1,-2) and boxUpper (1,2).
        s.boxLower = s.boxUpper = p.vertices[0];
        for (int i = 1; i < p.count; ++i) {
            s.boxLower = b2c::b2Min(s.boxLower, p.vertices[i]);
            s.boxUpper = b2c::b2Max(s.boxUpper, p.vertices[i]);
        }
    }
}

// The common path of the three creation calls, which pass exactly one non-null geometry. It takes
// a slot, fills the record, builds the fixtures from that record and enters the shape in the lists
// of its body and, for a sensor, of the world.
b2ShapeId createShape(b2BodyId bodyId, const b2c::b2ShapeDef* def, b2c::b2ShapeType type, const b2c::b2Polygon* polygon,
                      const b2c::b2Circle* circle, const b2c::b2Capsule* capsule)
{
    World* w = nullptr;
    Body* b = nullptr;
    // A null def, a body id that does not resolve and a stepping world are handled alike: the call
    // is counted and the null id returned, before anything has changed.
    if (def == nullptr || !resolveBody(bodyId, w, b) || w->locked) {
        ++g_staleIdCalls;
        return b2c::b2_nullShapeId;
    }
    int bodyIndex = bodyId.index1 - 1;

    int index;
    if (!w->freeShapes.empty()) {
        index = w->freeShapes.back();
        w->freeShapes.pop_back();
    } else {
        index = int(w->shapes.size());
        w->shapes.emplace_back();
        // A fresh slot begins at the world's own generation, and the increment below applies to it
        // as it does to a reused slot.
        w->shapes.back().generation = w->slotGeneration;
        b = &w->bodies[bodyIndex];
    }
    // Taken only after the slot exists, because emplace_back can move the whole array and leave
    // earlier references dangling.
    Shape& s = w->shapes[index];
    uint16_t generation = uint16_t(s.generation + 1);
    // Skips 0 and 0xFFFF when the counter wraps: 65534 is followed by 1, not 65535. A live shape's
    // generation therefore stays between 1 and 65534.
    if (generation == 0 || generation == 0xFFFF)
        generation = 1;
    // Clears whatever the slot's last shape left behind; the generation was read before this and
    // is put back.
    s = Shape();
    s.alive = true;
    s.generation = generation;
    s.body = bodyIndex;
    setGeometry(s, type, polygon, circle, capsule);
    // A negative value becomes 0 here, whereas the setters further down ignore a negative value
    // and keep the old one.
    s.density = std::max(0.0f, finiteOr(def->density, 1.0f));
    s.friction = std::max(0.0f, finiteOr(def->material.friction, 0.6f));
    s.restitution = std::max(0.0f, finiteOr(def->material.restitution, 0.0f));
    s.customColor = def->material.customColor;
    s.isSensor = def->isSensor;
    s.enableSensorEvents = def->enableSensorEvents;
    s.enableContactEvents = def->enableContactEvents;
    s.enableHitEvents = def->enableHitEvents;
    s.filter = def->filter;
    s.userData = def->userData;

    // Has to follow the assignments above, since it receives only the slot's index and finds the
    // shape through the record.
    createFixtures(*w, index);
    b->shapes.push_back(index);
    if (def->updateBodyMass)
        updateMassFromShapes(*w, bodyIndex);
    if (s.isSensor) {
        // sensorIndex must equal the shape's position in World::sensors, because the sensor pass
        // groups its candidates by it and removeSensor swaps entries with it. With three sensors
        // listed, the new one gets 3.
        s.sensorIndex = int(w->sensors.size());
        w->sensors.push_back(index);
    }
    return makeShapeId(*w, index);
}

// Calls f on each of the library's contacts the shape takes part in.
template <class F>
void forEachContactOf(World& w, const Shape& s, b2ShapeId shapeId, F f)
{
    // The body's list mixes the contacts of all its shapes, so each is matched through the shape
    // index kept in its fixtures. Ids count from 1 and slots from 0, hence the - 1.
    for (::b2ContactEdge* edge = w.bodies[s.body].body->GetContactList(); edge; edge = edge->next) {
        ::b2Contact* c = edge->contact;
        if (shapeIndexOf(c->GetFixtureA()) == shapeId.index1 - 1 || shapeIndexOf(c->GetFixtureB()) == shapeId.index1 - 1)
            f(c);
    }
}

// Swaps the geometry under a living id. The generation, the materials, the filter and a sensor's
// overlap list are left alone here, so callers keep their ids and the next sensor pass reports
// only what the new form changes.
void reshape(b2ShapeId shapeId, b2c::b2ShapeType type, const b2c::b2Polygon* polygon, const b2c::b2Circle* circle,
             const b2c::b2Capsule* capsule)
{
    World* w = nullptr;
    Shape* s = nullptr;
    if (!resolveShape(shapeId, w, s) || w->locked || (!polygon && !circle && !capsule)) {
        ++g_staleIdCalls;
        return;
    }
    int bodyIndex = s->body;

    // The shape's contacts end now; new ones start at the next step.
    destroyFixtures(*w, *s);
    setGeometry(*s, type, polygon, circle, capsule);
    createFixtures(*w, shapeId.index1 - 1);

    // Reshaping keeps the mass the body had (the library reset it).
    applyMass(*w, bodyIndex);
}

} // namespace

namespace layer {

// Returns a slot for reuse. Only the generation survives, so the next shape in the slot gets a
// different one: after 4 comes 5, and an id holding 4 no longer resolves. The fixtures must be
// destroyed first, since the reset forgets their pointers.
void freeShapeSlot(World& w, int index)
{
    Shape& s = w.shapes[index];
    uint16_t generation = s.generation;
    s = Shape();
    s.generation = generation;
    w.freeShapes.push_back(index);
}

} // namespace layer

b2ShapeId b2CreatePolygonShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Polygon* polygon)
{
    // Stopped here because createShape does not check the geometry: setGeometry would skip a null
    // pointer and the shape would be made from an empty polygon.
    if (polygon == nullptr) {
        ++g_staleIdCalls;
        return b2_nullShapeId;
    }
    return createShape(bodyId, def, b2_polygonShape, polygon, nullptr, nullptr);
}

b2ShapeId b2CreateCircleShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Circle* circle)
{
    if (circle == nullptr) {
        ++g_staleIdCalls;
        return b2_nullShapeId;
    }
    return createShape(bodyId, def, b2_circleShape, nullptr, circle, nullptr);
}

b2ShapeId b2CreateCapsuleShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Capsule* capsule)
{
    if (capsule == nullptr) {
        ++g_staleIdCalls;
        return b2_nullShapeId;
    }
    // Centres no further apart than kLinearSlop (0.005) make a circle at their midpoint. Centres
    // (0,0) and (0.004,0) give a circle at (0.002,0), and the shape then reports the circle type,
    // so b2Shape_GetCapsule returns an empty capsule for it.
    if (b2DistanceSquared(capsule->center1, capsule->center2) <= kLinearSlop * kLinearSlop) {
        b2Circle circle = {b2Lerp(capsule->center1, capsule->center2, 0.5f), capsule->radius};
        return createShape(bodyId, def, b2_circleShape, nullptr, &circle, nullptr);
    }
    return createShape(bodyId, def, b2_capsuleShape, nullptr, nullptr, capsule);
}

void b2DestroyShape(b2ShapeId shapeId, bool updateBodyMass)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    int index = shapeId.index1 - 1;
    Body& body = w->bodies[s->body];
    // Must run before the slot is freed: the end events need the shape's generation and its
    // overlap list. Other sensors that overlapped this shape report its end in their next pass,
    // when it is missing from their new list.
    if (s->sensorIndex >= 0)
        removeSensor(*w, *s);
    // Saved now because freeShapeSlot resets s->body to -1.
    int bodyIndex = s->body;
    destroyFixtures(*w, *s);
    body.shapes.erase(std::remove(body.shapes.begin(), body.shapes.end(), index), body.shapes.end());
    freeShapeSlot(*w, index);
    // Destroying a fixture makes the library recompute the body's mass, so the mass is written
    // again even when the caller wants it unchanged.
    if (updateBodyMass)
        updateMassFromShapes(*w, bodyIndex);
    else
        applyMass(*w, bodyIndex);
}

// The one call on a shape that works while its world is stepping, and it does not count a stale
// id.
bool b2Shape_IsValid(b2ShapeId id)
{
    World* w = nullptr;
    Shape* s = nullptr;
    return resolveShape(id, w, s);
}

b2ShapeType b2Shape_GetType(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, b2_polygonShape)
    return s->type;
}

b2BodyId b2Shape_GetBody(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, b2_nullBodyId)
    return makeBodyId(*w, s->body);
}

b2WorldId b2Shape_GetWorld(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, b2_nullWorldId)
    return {uint16_t(w->index + 1), w->generation};
}

bool b2Shape_IsSensor(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    return s->isSensor;
}

void b2Shape_SetUserData(b2ShapeId shapeId, void* userData)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->userData = userData;
}

void* b2Shape_GetUserData(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, nullptr)
    return s->userData;
}

// A negative, non-finite or unchanged density returns early, without a mass update. The value goes
// into the record alone, as the fixtures carry no density.
void b2Shape_SetDensity(b2ShapeId shapeId, float density, bool updateBodyMass)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    if (!std::isfinite(density) || density < 0.0f || density == s->density)
        return;
    s->density = density;
    if (updateBodyMass)
        updateMassFromShapes(*w, s->body);
}

float b2Shape_GetDensity(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, 0.0f)
    return s->density;
}

void b2Shape_SetFriction(b2ShapeId shapeId, float friction)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    if (!std::isfinite(friction) || friction < 0.0f)
        return;
    s->friction = friction;
    // The fixtures come before the contacts, because ResetFriction mixes the values the two
    // fixtures hold at that moment.
    for (int i = 0; i < s->fixtureCount; ++i)
        s->fixtures[i]->SetFriction(friction);
    // 3.1 mixes the materials every step; the library only at contact creation.
    forEachContactOf(*w, *s, shapeId, [](::b2Contact* c) { c->ResetFriction(); });
}

float b2Shape_GetFriction(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, 0.0f)
    return s->friction;
}

void b2Shape_SetRestitution(b2ShapeId shapeId, float restitution)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    if (!std::isfinite(restitution) || restitution < 0.0f)
        return;
    s->restitution = restitution;
    for (int i = 0; i < s->fixtureCount; ++i)
        s->fixtures[i]->SetRestitution(restitution);
    forEachContactOf(*w, *s, shapeId, [](::b2Contact* c) { c->ResetRestitution(); });
}

float b2Shape_GetRestitution(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, 0.0f)
    return s->restitution;
}

b2Filter b2Shape_GetFilter(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, b2DefaultFilter())
    return s->filter;
}

// The sensor pass reads the filter from the record, so for sensors the new one counts from the
// next pass without any further step.
void b2Shape_SetFilter(b2ShapeId shapeId, b2Filter filter)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->filter = filter;
    // Existing contacts are checked again at the next step.
    for (int i = 0; i < s->fixtureCount; ++i)
        s->fixtures[i]->Refilter();
}

// Takes effect at the next sensor pass. Once off, a sensor finds nothing and all its overlaps end,
// and a visitor drops out of the lists of the sensors it was in. Switched off and on again between
// two passes, it causes no event.
void b2Shape_EnableSensorEvents(b2ShapeId shapeId, bool flag)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->enableSensorEvents = flag;
}

bool b2Shape_AreSensorEventsEnabled(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    return s->enableSensorEvents;
}

void b2Shape_EnableContactEvents(b2ShapeId shapeId, bool flag)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->enableContactEvents = flag;
}

bool b2Shape_AreContactEventsEnabled(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    return s->enableContactEvents;
}

void b2Shape_EnableHitEvents(b2ShapeId shapeId, bool flag)
{
    LAYER_SHAPE_OR_RETURN(shapeId, )
    s->enableHitEvents = flag;
}

bool b2Shape_AreHitEventsEnabled(b2ShapeId shapeId)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    return s->enableHitEvents;
}

b2Polygon b2Shape_GetPolygon(b2ShapeId shapeId)
{
    // Declared before the macro, which returns it for a stale id. A shape of another type gets the
    // same empty polygon, with a count of 0.
    b2Polygon none = {};
    LAYER_SHAPE_OR_RETURN(shapeId, none)
    return s->type == b2_polygonShape ? s->polygon : none;
}

b2Circle b2Shape_GetCircle(b2ShapeId shapeId)
{
    b2Circle none = {};
    LAYER_SHAPE_OR_RETURN(shapeId, none)
    return s->type == b2_circleShape ? s->circle : none;
}

b2Capsule b2Shape_GetCapsule(b2ShapeId shapeId)
{
    b2Capsule none = {};
    LAYER_SHAPE_OR_RETURN(shapeId, none)
    return s->type == b2_capsuleShape ? s->capsule : none;
}

void b2Shape_SetPolygon(b2ShapeId shapeId, const b2Polygon* polygon)
{
    reshape(shapeId, b2_polygonShape, polygon, nullptr, nullptr);
}

void b2Shape_SetCircle(b2ShapeId shapeId, const b2Circle* circle)
{
    reshape(shapeId, b2_circleShape, nullptr, circle, nullptr);
}

void b2Shape_SetCapsule(b2ShapeId shapeId, const b2Capsule* capsule)
{
    // Unlike creation, no circle is made of a zero-length capsule.
    reshape(shapeId, b2_capsuleShape, nullptr, nullptr, capsule);
}

// The tight box, without the margin the sensor sweep adds. A stale id gives a zero box at the
// origin, so the result alone does not tell failure.
b2AABB b2Shape_GetAABB(b2ShapeId shapeId)
{
    b2AABB none = {b2Vec2_zero, b2Vec2_zero};
    LAYER_SHAPE_OR_RETURN(shapeId, none)
    return shapeAABB(*s, bodyTransform(w->bodies[s->body]));
}

bool b2Shape_TestPoint(b2ShapeId shapeId, b2Vec2 point)
{
    LAYER_SHAPE_OR_RETURN(shapeId, false)
    if (!b2IsValidVec2(point))
        return false;
    return pointInShape(*s, bodyTransform(w->bodies[s->body]), point);
}

} // namespace b2c
