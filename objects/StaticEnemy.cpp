/*
 * Runs enemies that stay at one spot, asleep until the heroine comes near and stunned by her
 * strikes. Each update first derives the state from the flags dying, stunned and awake and from
 * her distance, then handles death, the hit cooldown and the end of a stun, and last the pending
 * sensor event. A strike therefore only sets flags and life, and its state shows in the next
 * update. The ends of waking, stun and death are all read from the sprite's finished flag, so
 * these steps depend on animations that do not loop.
 */
#include "objects/StaticEnemy.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "app/TextureManager.h"
#include "objects/Player.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

namespace {

struct SheetRow {
    const char* file;
    std::int16_t frames;
    float fps;
    bool loop;
};

// The same for every type, indexed by StaticEnemyState.
const SheetRow kSheets[5] = {
    {"SLEEP.png", 1, 10.0f, true},
    {"WAKE.png", 6, 10.0f, false},
    {"IDLE.png", 1, 10.0f, true},
    {"ATTACK.png", 7, 10.0f, false},
    {"DEATH.png", 3, 10.0f, false},
};

// Seconds in which further strikes cost no life.
constexpr float kHitCooldown = 0.3f;
constexpr float kRaise = 0.4f;  // of the body's height, while awake
constexpr float kPixelsPerMetre = 64.0f;

int idx(StaticEnemyState s) {
    return static_cast<int>(s);
}

// A missing or invalid body counts as standing at the world origin, and distances are then
// measured to there.
b2Vec2 bodyPosition(const PhysicsBody* body) {
    if (!body || !b2Body_IsValid(body->bodyId))
        return {0.0f, 0.0f};
    return b2Body_GetPosition(body->bodyId);
}

// The heroine is made when there is none.
b2Vec2 heroinePosition() {
    return bodyPosition(Player::instance()->body);
}

// Clears the finished flag along with the frame, so the end of one animation is not taken for the
// end of the next.
void resetAnimation(AnimatedSprite* sprite) {
    sprite->animation.finished = false;
    sprite->animation.currentFrame = 0;
    sprite->animation.elapsed = 0.0f;
}

}  // namespace

std::vector<StaticEnemy*> StaticEnemy::instances;

StaticEnemy::StaticEnemy(AnimatedSprite* sprite, int life, std::int16_t type, float unused, int index)
    : Entities(sprite), life(life), type(type), index(index) {
    (void)unused;
    // The body is the sprite's own and is not created here; without a sprite the enemy has none,
    // which is why later uses test for null.
    body = sprite ? sprite->body : nullptr;
    if (body) {
        body->eventsEnabled = true;
        setShapeTag(body->shapeId, ShapeTags::StaticEnemy);
        setBodyTag(body->bodyId, ShapeTags::StaticEnemy);
    }
    if (sprite) {
        sprite->setScale({0.75f, 0.75f});
        sprite->syncEventFlags();
    }
    if (body) {
        // Only sensor events matter: the heroine's strikes.
        b2Shape_EnableContactEvents(body->shapeId, false);
        b2Shape_EnableHitEvents(body->shapeId, false);
    }
    // Must be read before the body is first raised: every later placement starts from this point,
    // so the raise never adds up.
    spawnPosition = bodyPosition(body);
    wakeRadius = 3.0f;

    const std::string folder = "assets/Static_Enemies/" + std::to_string(type) + "/";
    std::vector<std::string> paths;
    for (int s = 0; s < 5; ++s)
        paths.push_back(folder + kSheets[s].file);
    // The loop below pairs textures with states by position, so the paths must be listed in the
    // order of kSheets.
    const std::vector<sf::Texture*> loaded = TextureManager::instance()->getAll(paths);
    for (int s = 0; s < 5; ++s) {
        sheets[s] = loaded[static_cast<std::size_t>(s)];
        frameCounts[s] = kSheets[s].frames;
        frameRates[s] = kSheets[s].fps;
        loops[s] = kSheets[s].loop;
        animations[s] = Animation(sheets[s], frameCounts[s], frameRates[s], loops[s]);
    }

    placeBody(raisedPosition());
    if (sprite) {
        sprite->setAnimation(animations[idx(StaticEnemyState::Idle)], sheets[idx(StaticEnemyState::Idle)],
                             {1.0f, 1.0f});
        if (body) {
            const sf::FloatRect bounds = sprite->sprite.getGlobalBounds();
            // The Idle sheet sets the body's size for good, and with it the height that
            // raisedPosition uses from here on.
            body->size = {bounds.width / sprite->bodySizeDivisor.x / kPixelsPerMetre,
                          bounds.height / sprite->bodySizeDivisor.y / kPixelsPerMetre};
            body->resizeShape();
        }
        // Later sheets never resize the body.
        sprite->resizeBodyWithTexture = false;
    }

    instances.push_back(this);
}

StaticEnemy::~StaticEnemy() {
    // Only the pointers are dropped; no texture is deleted here.
    std::fill(std::begin(sheets), std::end(sheets), nullptr);
    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
}

// A body 2 m high stands 0.8 m above its spawn point. Without a body the raise is 0.
b2Vec2 StaticEnemy::raisedPosition() const {
    const float h = body ? std::fabs(body->size.y) : 0.0f;
    return {spawnPosition.x, spawnPosition.y + kRaise * h};
}

void StaticEnemy::placeBody(b2Vec2 position) {
    if (body && b2Body_IsValid(body->bodyId))
        b2Body_SetTransform(body->bodyId, position, b2MakeRot(0.0f));
}

// May delete this enemy, so the caller must not touch it after the call.
void StaticEnemy::update(float dt) {
    updateState();

    stepHitFlash(sprite, hitFlash, hitFlashTimer, hitFlashDuration, dt, false);

    // dying is set further down, so in the following update updateState starts the Death animation
    // before this test reads the finished flag. A dying enemy returns here and takes no more hits.
    if (dying) {
        if (!sprite || sprite->animation.finished)
            delete this;
        return;
    }

    const std::string t = std::to_string(type);
    // Death waits for Idle. A last strike also stuns, so the enemy first plays out the stun,
    // returns to Idle and only then dies.
    if (life <= 0 && state == StaticEnemyState::Idle) {
        SoundManager::play("mob" + t + "static_death", ".ogg", true);
        dying = true;
    }

    if (hitCooldown) {
        hitCooldownTimer += dt;
        if (hitCooldownTimer >= kHitCooldown) {
            hitCooldown = false;
            hitCooldownTimer = 0.0f;
        }
    }

    // state itself stays Stunned until updateState runs in the next update; only the flag and the
    // picture change now.
    if (state == StaticEnemyState::Stunned && sprite && sprite->animation.finished) {
        std::cout << "StaticEnemy " << t << " is no longer stunned!" << std::endl;
        stunned = false;
        resetAnimation(sprite);
        placeBody(raisedPosition());
        sprite->setAnimation(animations[idx(StaticEnemyState::Idle)], sheets[idx(StaticEnemyState::Idle)],
                             {1.0f, 1.0f});
        // Events wait for the next frame.
        return;
    }

    if (sensorBeginPending)
        onSensorBegin(sensorBeginOther);
    dropOtherEvents();
}

// The order of the tests is the priority: dying beats distance, and distance beats a stun. An
// enemy left behind while stunned falls asleep but keeps the flag, so it resumes with the stun
// when she returns.
void StaticEnemy::updateState() {
    StaticEnemyState next;
    if (dying)
        next = StaticEnemyState::Death;
    else if (!isPlayerNear())
        next = StaticEnemyState::Sleep;
    else if (stunned)
        next = StaticEnemyState::Stunned;
    else if (awake)
        next = StaticEnemyState::Idle;
    else
        next = StaticEnemyState::Wake;
    // Without this return the sound and the animation would start again in every update.
    if (next == state)
        return;
    const std::string t = std::to_string(type);
    if (next == StaticEnemyState::Wake)
        SoundManager::play("mob" + t + "static_out", ".ogg", true);
    else if (next == StaticEnemyState::Sleep)
        SoundManager::play("mob" + t + "static_in", ".ogg", true);
    setAnimation(next);
    state = next;
}

// More than a query: it also clears awake when she is far and sets it when the Wake animation has
// ended. updateState relies on this, as it reads awake right after the call.
bool StaticEnemy::isPlayerNear() {
    const b2Vec2 p = heroinePosition();
    const b2Vec2 e = bodyPosition(body);
    const float d = std::sqrt((p.x - e.x) * (p.x - e.x) + (p.y - e.y) * (p.y - e.y));
    // The plain distance against the radius squared: they wake at 9 m.
    const bool near = d <= wakeRadius * wakeRadius;
    if (!near) {
        awake = false;
    } else if (state == StaticEnemyState::Wake && sprite && sprite->animation.finished) {
        resetAnimation(sprite);
        placeBody(raisedPosition());
        sprite->setAnimation(animations[idx(StaticEnemyState::Idle)], sheets[idx(StaticEnemyState::Idle)],
                             {1.0f, 1.0f});
        // Set within the same call, so updateState moves from Wake to Idle in this very update.
        awake = true;
    }
    return near;
}

void StaticEnemy::setAnimation(StaticEnemyState s) {
    // None has no sheet, so it must not reach the array lookups.
    if (s == StaticEnemyState::None)
        return;
    // Asleep it sinks to its spawn point; otherwise it stands raised.
    placeBody(s == StaticEnemyState::Sleep ? spawnPosition : raisedPosition());
    if (sprite)
        sprite->setAnimation(animations[idx(s)], sheets[idx(s)], {1.0f, 1.0f});
}

void StaticEnemy::onSensorBegin(PhysicsBody* partner) {
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    // The partner may have been destroyed since the event was recorded.
    if (!partner || !PhysicsBody::isListed(partner) || !body)
        return;
    if (!b2Shape_IsValid(partner->shapeId) || !PhysicsBody::findByShape(partner->shapeId))
        return;
    const ShapeTag* own = getShapeTag(body->shapeId);
    const ShapeTag* theirs = getShapeTag(partner->shapeId);
    if (!own || !theirs)
        return;
    // Any other sensor partner, the heroine's body included, leaves the enemy unharmed.
    if (*theirs != ShapeTags::PlayerAttack || *own != ShapeTags::StaticEnemy)
        return;
    SoundManager::play("player_attack_success", ".wav", true);
    onHit();
    std::cout << "StaticEnemy " << type << " took damage from player attack!" << std::endl;
    // A hit refused by the cooldown still stuns.
    stunned = true;
}

// Two strikes 0.1 s apart cost one life, because the second falls within the cooldown. Life may
// drop below 0 when a stunned enemy is struck again, so update tests for 0 or less.
void StaticEnemy::onHit() {
    if (hitCooldown)
        return;
    hitCooldown = true;
    SoundManager::play("mob" + std::to_string(type) + "static_stunned", ".ogg", true);
    life -= 1;
    hitFlash = true;
    std::cout << "StaticEnemy " << type << " life remaining : " << life << std::endl;
}
