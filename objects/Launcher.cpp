#include "objects/Launcher.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "app/TextureManager.h"

#include <algorithm>

namespace {
constexpr float kFps = 10.0f;
constexpr std::int16_t kFiringFrames = 6;
constexpr b2Vec2 kSizeFromSprite = {1.0f, 1.0f};
// The trigger lies over the sprite's body, which the loader puts 1 m left of
// and 1 m below the launcher's centre.
constexpr b2Vec2 kTriggerOffset = {1.0f, 1.0f};
}  // namespace

std::vector<Launcher*> Launcher::instances;

Launcher::Launcher(AnimatedSprite* sprite, b2Vec2 centre, b2Vec2 size, const std::string& name, int direction)
    : Entities(sprite), direction(direction) {
    if (direction == 1) {
        idleTexture = TextureManager::instance()->get("assets/Launcher/0R.png");
        sheetTexture = TextureManager::instance()->get("assets/Launcher/LauncherR_Sheet.png");
    } else if (direction == -1) {
        idleTexture = TextureManager::instance()->get("assets/Launcher/0.png");
        sheetTexture = TextureManager::instance()->get("assets/Launcher/LauncherL_Sheet.png");
    } else {
        idleTexture = &ownIdle;
        sheetTexture = &ownSheet;
    }
    animations[0] = Animation(idleTexture, 1, kFps, true);
    animations[1] = Animation(sheetTexture, kFiringFrames, kFps, false);

    // Only the sensor switch: rocks find the launcher by this shape, nothing
    // else reacts to it.
    body = new PhysicsBody(b2_staticBody, {centre.x - kTriggerOffset.x, centre.y - kTriggerOffset.y},
                           ShapeKind::Box, size, true);
    setShapeTag(body->shapeId, name);
    b2Shape_EnableSensorEvents(body->shapeId, true);

    instances.push_back(this);
}

Launcher::~Launcher() {
    // Leaving the list here keeps it free of deleted launchers whoever deletes
    // one; the base destroys the trigger body, the sprite's body is the level's.
    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
}

void Launcher::updateAnimation() {
    if (!sprite)
        return;
    const int wanted = triggered ? 1 : 0;
    if (currentAnimation != wanted) {
        sprite->setAnimation(animations[wanted], wanted == 1 ? sheetTexture : idleTexture, kSizeFromSprite);
        currentAnimation = wanted;
    }
    if (currentAnimation != 1 || !sprite->animation.finished)
        return;
    triggered = false;
    sprite->animation.finished = false;
    sprite->animation.currentFrame = 0;
    sprite->animation.elapsed = 0.0f;
    sprite->setAnimation(animations[0], idleTexture, kSizeFromSprite);
}
