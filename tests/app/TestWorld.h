#pragma once

#include "app/AppContext.h"
#include "app/Application.h"
#include "app/PhysicsBody.h"
#include "app/physics/PhysicsApi.h"
// handOverStepEvents: the play frame's own event hand-over, for tests that
// step the world themselves.
#include "level/Game.h"

// The program's one physics world, as the application makes it, in the
// context of the running program.
inline b2WorldId makeTestWorld() {
    if (!appContext)
        appContext = new AppContext();
    createPhysicsWorld();
    return *appContext->worldId;
}

// The same with the game's 1920x1080 view centred at (960, 540), as the
// playing screen finds them.
inline void makePlayContext() {
    makeTestWorld();
    appContext->view.setSize(1920.f, 1080.f);
    appContext->view.setCenter(960.f, 540.f);
}
