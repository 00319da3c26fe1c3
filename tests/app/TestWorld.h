#pragma once

#include "app/AppContext.h"
#include "app/PhysicsBody.h"
#include "app/physics/PhysicsApi.h"

// The program's one physics world, as the application makes it (gravity
// (0, -10), no sleeping), in a fresh context. Each test case runs in its own
// process, so nothing is torn down.
inline b2WorldId makeTestWorld() {
    if (!appContext)
        appContext = new AppContext();
    b2WorldDef def = b2DefaultWorldDef();
    def.gravity = {0.0f, -10.0f};
    appContext->worldId = new b2WorldId(b2CreateWorld(&def));
    b2World_EnableSleeping(*appContext->worldId, false);
    return *appContext->worldId;
}

// One play frame's event hand-over: every event of the last step, both calls
// of each pair, begins before ends.
inline void dispatchWorldEvents(b2WorldId world) {
    const b2ContactEvents contacts = b2World_GetContactEvents(world);
    const b2SensorEvents sensors = b2World_GetSensorEvents(world);
    for (int i = 0; i < contacts.beginCount; ++i) {
        PhysicsBody* a = PhysicsBody::findByShape(contacts.beginEvents[i].shapeIdA);
        PhysicsBody* b = PhysicsBody::findByShape(contacts.beginEvents[i].shapeIdB);
        if (a && b) {
            PhysicsBody::onContactBegin(a, b);
            PhysicsBody::onContactBegin(b, a);
        }
    }
    for (int i = 0; i < sensors.beginCount; ++i) {
        PhysicsBody* a = PhysicsBody::findByShape(sensors.beginEvents[i].sensorShapeId);
        PhysicsBody* b = PhysicsBody::findByShape(sensors.beginEvents[i].visitorShapeId);
        if (a && b) {
            PhysicsBody::onSensorBegin(a, b);
            PhysicsBody::onSensorBegin(b, a);
        }
    }
    for (int i = 0; i < contacts.endCount; ++i) {
        PhysicsBody* a = PhysicsBody::findByShape(contacts.endEvents[i].shapeIdA);
        PhysicsBody* b = PhysicsBody::findByShape(contacts.endEvents[i].shapeIdB);
        if (a && b) {
            PhysicsBody::onContactEnd(a, b);
            PhysicsBody::onContactEnd(b, a);
        }
    }
    for (int i = 0; i < sensors.endCount; ++i) {
        PhysicsBody* a = PhysicsBody::findByShape(sensors.endEvents[i].sensorShapeId);
        PhysicsBody* b = PhysicsBody::findByShape(sensors.endEvents[i].visitorShapeId);
        if (a && b) {
            PhysicsBody::onSensorEnd(a, b);
            PhysicsBody::onSensorEnd(b, a);
        }
    }
}
