// A shape record's library fixtures, and the body mass the layer keeps itself.
#include "app/physics/Records.h"

#include <algorithm>
#include <cmath>

namespace b2c {

using namespace layer;

namespace {

void addFixture(Shape& s, ::b2Body* body, const ::b2Shape& shape, int shapeIndex, float restitutionThreshold)
{
    ::b2FixtureDef fd;
    fd.shape = &shape;
    // The layer computes the mass from its exact geometry (see applyMass).
    fd.density = 0.0f;
    fd.friction = s.friction;
    fd.restitution = s.restitution;
    fd.restitutionThreshold = restitutionThreshold;
    fd.isSensor = s.isSensor;
    fd.userData.pointer = uintptr_t(shapeIndex);
    s.fixtures[s.fixtureCount++] = body->CreateFixture(&fd);
}

// Capsules are a box plus two circles in the library (its contacts are then
// truly round); the layer keeps the exact capsule for everything else.
bool capsuleIsRound(const b2c::b2Capsule& c) { return b2c::b2DistanceSquared(c.center1, c.center2) < kLinearSlop * kLinearSlop; }

} // namespace

namespace layer {

// ------------------------------------------------------------------ fixtures

void destroyFixtures(World& w, Shape& s)
{
    ::b2Body* body = w.bodies[s.body].body;
    for (int i = 0; i < s.fixtureCount; ++i) {
        // Touching contacts end here, through the listener (current end buffer).
        body->DestroyFixture(s.fixtures[i]);
        s.fixtures[i] = nullptr;
    }
    s.fixtureCount = 0;
}

void createFixtures(World& w, int shapeIndex)
{
    Shape& s = w.shapes[shapeIndex];
    ::b2Body* body = w.bodies[s.body].body;
    switch (s.type) {
    case b2c::b2_circleShape: {
        ::b2CircleShape circle;
        circle.m_p = toLib(s.circle.center);
        circle.m_radius = s.circle.radius;
        addFixture(s, body, circle, shapeIndex, w.restitutionThreshold);
        break;
    }
    case b2c::b2_capsuleShape: {
        const b2c::b2Capsule& c = s.capsule;
        if (capsuleIsRound(c)) {
            ::b2CircleShape circle;
            circle.m_p = toLib(b2c::b2Lerp(c.center1, c.center2, 0.5f));
            circle.m_radius = c.radius;
            addFixture(s, body, circle, shapeIndex, w.restitutionThreshold);
            break;
        }
        V2 axis = b2c::b2Sub(c.center2, c.center1);
        float length = b2c::b2Length(axis);
        // The library gives polygons a 1 cm skin; narrowing the box by it keeps
        // its sides flush with the round ends (no ledge where they meet).
        float halfWidth = std::max(c.radius - b2_polygonRadius, 0.5f * c.radius);
        ::b2PolygonShape box;
        box.SetAsBox(0.5f * length, halfWidth, toLib(b2c::b2Lerp(c.center1, c.center2, 0.5f)),
                     std::atan2(axis.y, axis.x));
        addFixture(s, body, box, shapeIndex, w.restitutionThreshold);
        ::b2CircleShape circle;
        circle.m_radius = c.radius;
        circle.m_p = toLib(c.center1);
        addFixture(s, body, circle, shapeIndex, w.restitutionThreshold);
        circle.m_p = toLib(c.center2);
        addFixture(s, body, circle, shapeIndex, w.restitutionThreshold);
        break;
    }
    default: {
        ::b2PolygonShape poly;
        poly.m_count = s.polygon.count;
        for (int i = 0; i < s.polygon.count; ++i) {
            poly.m_vertices[i] = toLib(s.polygon.vertices[i]);
            poly.m_normals[i] = toLib(s.polygon.normals[i]);
        }
        poly.m_centroid = toLib(s.polygon.centroid);
        // A rounded polygon's rounding replaces the library's skin, so that the
        // broad phase, which finds the sensor pass's and rays' candidates, holds
        // the whole shape.
        poly.m_radius = std::max(poly.m_radius, s.polygon.radius);
        addFixture(s, body, poly, shapeIndex, w.restitutionThreshold);
        break;
    }
    }
}

// Hands the body's mass record to the library. The library recomputes the
// rotational inertia about the centre itself and asserts that it stays
// positive, so a value that would cancel out is sent as 0 (no rotation).
void applyMass(World& w, int bodyIndex)
{
    Body& b = w.bodies[bodyIndex];
    if (b.type != b2_dynamicBody)
        return;
    ::b2MassData data;
    data.mass = b.mass;
    data.center = toLib(b.localCenter);
    float libMass = b.mass > 0.0f ? b.mass : 1.0f;
    float shift = libMass * ::b2Dot(data.center, data.center);
    data.I = b.inertia > 0.0f ? b.inertia + shift : 0.0f;
    if (!(data.I - shift > 1e-4f * data.I) || !std::isfinite(data.I))
        data.I = 0.0f;
    b.body->SetMassData(&data);
}

// 3.1's mass update: the sum of every shape's mass (sensors included) about the
// body origin, then moved to the centre of mass.
void updateMassFromShapes(World& w, int bodyIndex)
{
    Body& b = w.bodies[bodyIndex];
    b.mass = 0.0f;
    b.localCenter = b2Vec2_zero;
    b.inertia = 0.0f;
    if (b.type != b2_dynamicBody)
        return;
    float rotationalInertia = 0.0f;
    V2 weighted = {0.0f, 0.0f};
    for (int index : b.shapes) {
        const Shape& s = w.shapes[index];
        if (s.density == 0.0f)
            continue;
        b2MassData m;
        if (s.type == b2_circleShape)
            m = b2ComputeCircleMass(&s.circle, s.density);
        else if (s.type == b2_capsuleShape)
            m = b2ComputeCapsuleMass(&s.capsule, s.density);
        else
            m = b2ComputePolygonMass(&s.polygon, s.density);
        b.mass += m.mass;
        weighted = b2MulAdd(weighted, m.mass, m.center);
        rotationalInertia += m.rotationalInertia;
    }
    if (b.mass > 0.0f)
        b.localCenter = b2MulSV(1.0f / b.mass, weighted);
    if (rotationalInertia > 0.0f && !b.body->IsFixedRotation())
        b.inertia = std::max(0.0f, rotationalInertia - b.mass * b2Dot(b.localCenter, b.localCenter));
    applyMass(w, bodyIndex);
}

} // namespace layer

} // namespace b2c
