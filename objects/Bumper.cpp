/*
 * Turns a touch by the heroine into an upward throw and swaps the bumper between two one-frame
 * looks. updateFrame first brings the look in line with used, then either handles a pending
 * contact or, once the used look has finished, goes back to idle. Since the contact comes last,
 * the look changes one frame after the bounce. The constructor enters the bumper in the shared
 * instances list and the destructor takes it out.
 */
#include "objects/Bumper.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "app/TextureManager.h"

#include "objects/Player.h"

#include <algorithm>

namespace {
constexpr float kFps = 10.0f;
constexpr b2Vec2 kSizeFromSprite = {1.0f, 1.0f};

bool isPair(const ShapeTag& a, const ShapeTag& b, const char* first, const char* second) {
    return (a == first && b == second) || (a == second && b == first);
}
}  // namespace

std::vector<Bumper*> Bumper::instances;

Bumper::Bumper(AnimatedSprite* sprite, b2Vec2 position, float bounceSpeed)
    : Entities(sprite), bounceSpeed(bounceSpeed) {
    (void)position;
    body = sprite ? sprite->body : nullptr;
    if (body) {
        setShapeTag(body->shapeId, ShapeTags::Bumper);
        body->switchOnEvents();
    }
    idleTexture = TextureManager::instance()->get("assets/Bumper.png");
    usedTexture = TextureManager::instance()->get("assets/Bumper_Used.png");
    animations[0] = Animation(idleTexture, 1, kFps, true);
    animations[1] = Animation(usedTexture, 1, kFps, false);
    instances.push_back(this);
}

Bumper::~Bumper() {
    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
}

void Bumper::onContactBegin(PhysicsBody* partner) {
    contactBeginPending = false;
    contactBeginOther = nullptr;
    // The partner may have been destroyed since the contact was recorded, so it must still be
    // listed before its shape is read.
    if (!body || !PhysicsBody::isListed(partner))
        return;
    const ShapeTag* own = getShapeTag(body->shapeId);
    const ShapeTag* other = getShapeTag(partner->shapeId);
    if (!own || !other || !isPair(*own, *other, ShapeTags::Player, ShapeTags::Bumper))
        return;

    used = true;
    // On a vine the bumper shows its used look but throws nobody.
    Player* player = Player::instance();
    if (player->touchingVine)
        return;
    player->bounced = true;
    player->bounceSpeed = bounceSpeed;
    // Replaces her fall speed instead of adding to it, so the throw is equally strong after a
    // short or a long fall.
    player->velocity.y = bounceSpeed;
    SoundManager::play("boing", "", true);
}

void Bumper::updateFrame() {
    if (!sprite)
        return;
    const int wanted = used ? 1 : 0;
    // currentAnimation starts at 2, which matches neither look, so the first call installs one.
    if (currentAnimation != wanted) {
        sprite->setAnimation(animations[wanted], wanted == 1 ? usedTexture : idleTexture, kSizeFromSprite);
        currentAnimation = wanted;
    }

    // On the frame that ends the used look this block is skipped, and a pending contact waits for
    // the next call.
    if (!used || !sprite->animation.finished) {
        sensorBeginPending = false;
        sensorBeginOther = nullptr;
        sensorEndPending = false;
        sensorEndOther = nullptr;
        if (contactBeginPending)
            onContactBegin(contactBeginOther);
        return;
    }

    // The used look has run: back to idle. currentAnimation keeps 1 until the
    // next frame sets the idle animation once more.
    used = false;
    sprite->animation.finished = false;
    sprite->animation.currentFrame = 0;
    sprite->animation.elapsed = 0.0f;
    sprite->setAnimation(animations[0], idleTexture, kSizeFromSprite);
}
