#pragma once

#include "app/AppContext.h"
#include "app/PhysicsBody.h"
#include "app/physics/PhysicsApi.h"
// handOverStepEvents: the play frame's own event hand-over, for tests that
// step the world themselves.
#include "level/Game.h"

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
