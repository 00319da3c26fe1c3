/*
 * Runs a flying boss as a state machine stepped once per frame. update() checks the distance that
 * starts the fight, lets updateAI() pick the state and velocity, then adds the hand-made fall,
 * passes the velocity to the physics body and advances the animation. Sensor events are handled at
 * the end of the frame, so a stun or a killing hit taken there shows its effect in the next
 * update. State changes after construction go through enterState(), which restarts the clip, so a
 * timer for the new state is set beside that call. Death ends in update() deleting the object,
 * after which a caller must not touch it.
 */
#include "objects/Boss_Owl.h"

#include "app/AnimatedSprite.h"
#include "app/InputManager.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "level/Map.h"
#include "objects/Player.h"
#include "objects/Rock.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

// Keep equal to maxLife in the class: the constructor fills the bar against this number, later
// updates against maxLife.
constexpr int kLife = 12;
constexpr std::uint16_t kBossType = 999;
constexpr b2Vec2 kBodySize = {2.0f, 3.0f};         // metres
constexpr float kDrawScale = 0.5f;
// Not scaled by the frame time: 64 updates add about 9.81 m/s, so the fall depends on the update
// rate.
constexpr float kGravityPerUpdate = 0.15328126f;   // 9.81 / 64, once per update
constexpr float kHurtCooldown = 0.3f;
constexpr float kFightDistance = 25.0f;            // metres
constexpr float kWindup = 0.5f;
constexpr float kStunTime = 3.0f;
constexpr float kCooldownAfterAttack = 3.0f;
// Must stay larger than kClawArrive. The swoop ends 1.0 m from its target, so a heroine who stands
// still is hit between 1.5 m and 1.0 m; with a shorter reach she would not be.
constexpr float kClawReach = 1.5f;
constexpr float kClawArrive = 1.0f;
constexpr float kRockArrive = 0.5f;
constexpr float kPatrolTurn = 1.0f;
constexpr float kPatrolStop = 0.1f;
constexpr float kFacingSpeed = 0.1f;
constexpr float kDropDistance = 1.0f;
constexpr b2Vec2 kBumperSpot = {112.5f, -21.6f};  // where the level's way on begins

const char* const kIdleFolder = "assets/Boss/Owl/Idle";
const char* const kClawFolder = "assets/Boss/Owl/Claw_Attack";
const char* const kCounterFolder = "assets/Boss/Owl/Counter";
const char* const kDeathFolder = "assets/Boss/Owl/Death";
const char* const kRockImage = "assets/Boss/Owl/Carry_Rock/Roche.png";

// A missing or invalid body reads as the origin, which callers cannot tell from a real position
// there.
b2Vec2 bodyPosition(const PhysicsBody* body) {
    if (!body || !b2Body_IsValid(body->bodyId))
        return {0.0f, 0.0f};
    return b2Body_GetPosition(body->bodyId);
}

float length(b2Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Scales d to the given speed: (3, 4) at speed 10 gives (6, 8). A zero vector would divide by
// zero, so callers first check that the distance exceeds a threshold.
b2Vec2 towards(b2Vec2 d, float speed) {
    const float n = length(d);
    return {d.x / n * speed, d.y / n * speed};
}

}  // namespace

Boss_Owl* Boss_Owl::current = nullptr;

Boss_Owl::Boss_Owl(AnimatedSprite* sprite, float /*unused*/, float speed, float range, const float arenaX[2],
                   const float arenaY[2])
    : Enemy(sprite, kLife, true, false, speed, range, arenaX, arenaY, kBossType, 0) {
    // The parameters hide the members of the same name, hence this-> here and for sprite below.
    this->arenaX[0] = arenaX[0];
    this->arenaX[1] = arenaX[1];
    this->arenaY[0] = arenaY[0];
    this->arenaY[1] = arenaY[1];
    current = this;

    if (this->sprite) {
        this->sprite->setScale({kDrawScale, kDrawScale});
        this->sprite->lockBodySize();
        if (PhysicsBody* b = this->sprite->body) {
            b->size = kBodySize;
            b->resizeShape();
            // The physics world must not pull a flying owl down; update() subtracts gravity from
            // the velocity itself while the owl is stunned or dead.
            b2Body_SetGravityScale(b->bodyId, 0.0f);
        }
    }

    // The height stays halfway up the arena for every patrol; later only x changes. The middle is
    // neither edge, so the first turn heads for the left one.
    patrolTarget = {(arenaX[0] + arenaX[1]) / 2.0f, (arenaY[0] + arenaY[1]) / 2.0f};

    // The lists must be filled before setAnimationForState(), which ignores an empty one.
    loadAnimationFrames(kIdleFolder, idleFrames);
    loadAnimationFrames(kClawFolder, clawFrames);
    loadAnimationFrames(kCounterFolder, counterFrames);
    loadAnimationFrames(kDeathFolder, deathFrames);

    setAnimationForState(OwlState::Patrol);

    // 5 m in from the right edge and 5 m above the floor: a right edge of 100 and a bottom of -30
    // give (95, -25).
    rockSpot = {arenaX[1] - 5.0f, arenaY[1] + 5.0f};

    healthBar.load("assets/Bar_Boss_lv02.png", "assets/Bar_Boss_Background_lvl02.png");
    healthBar.setValue(life, kLife);
}

Boss_Owl::~Boss_Owl() {
    // A newer owl may have taken the pointer; it then stays current.
    if (current == this)
        current = nullptr;
    // A rock still in the claws falls rather than follow an owl that is gone.
    dropRock();
    // Clearing drops the pointers only, since the TextureManager owns the textures. currentFrames
    // points at one of these lists, so it is reset too.
    idleFrames.clear();
    clawFrames.clear();
    deathFrames.clear();
    counterFrames.clear();
    currentFrames = nullptr;
    // Sprite and body go here; the base then finds nothing left to destroy.
    if (sprite) {
        sprite->destroy();
        sprite = nullptr;
    }
    if (body) {
        body->destroy();
        body = nullptr;
    }
}

b2Vec2 Boss_Owl::position() const {
    return bodyPosition(body);
}

void Boss_Owl::setAnimationForState(OwlState s) {
    const std::vector<sf::Texture*>* frames = &idleFrames;
    bool loop = true;
    switch (s) {
    case OwlState::Patrol:
    case OwlState::Fetch_Rock:
    case OwlState::Carry_Rock:
        break;
    // The three claw states share one list, yet each entry starts it again from the first frame.
    case OwlState::Claw_Windup:
    case OwlState::Claw_Attack:
    case OwlState::Claw_Return:
        frames = &clawFrames;
        break;
    case OwlState::Counter:
        frames = &counterFrames;
        loop = false;
        break;
    case OwlState::Death:
        frames = &deathFrames;
        // The clip must stop on its last frame, because update() waits for that frame before it
        // counts towards the fade.
        loop = false;
        break;
    }
    // An empty folder keeps whatever is being shown.
    if (!frames->empty()) {
        currentFrames = frames;
        loopFrames = loop;
        frameRate = 10.0f;
    }
    frameTimer = 0.0f;
    // The new list may be shorter than the old one, so an index kept from before could lie past
    // its end.
    frameIndex = 0;
    if (sprite && currentFrames && !currentFrames->empty() && currentFrames->front())
        sprite->SetNewTexture(currentFrames->front(), {1.0f, 1.0f});
}

void Boss_Owl::enterState(OwlState next) {
    state = next;
    setAnimationForState(next);
}

void Boss_Owl::updateAnimation(float dt) {
    if (!currentFrames || currentFrames->empty() || frameRate <= 0.0f)
        return;
    const int count = static_cast<int>(currentFrames->size());
    const int before = frameIndex;
    frameTimer += dt;
    const float step = 1.0f / frameRate;
    // A long frame may skip several pictures: at 10 frames per second, 0.25 s from zero advances
    // two and leaves 0.05 s for the next update. A clip that does not loop stays at count - 1.
    while (frameTimer >= step) {
        frameTimer -= step;
        ++frameIndex;
        if (frameIndex >= count)
            frameIndex = loopFrames ? 0 : count - 1;
    }
    if (frameIndex != before && sprite)
        sprite->SetNewTexture((*currentFrames)[static_cast<std::size_t>(frameIndex)], {1.0f, 1.0f});

    // Turned by the drawn sprite alone, so the body keeps its size.
    if (sprite) {
        // Between -0.1 and 0.1 m/s the last facing is kept, so the owl does not flip while it
        // hovers or falls straight down.
        if (velocity.x < -kFacingSpeed)
            sprite->sprite.setScale(-1.0f, 1.0f);
        else if (velocity.x > kFacingSpeed)
            sprite->sprite.setScale(1.0f, 1.0f);
    }
}

void Boss_Owl::dropRock() {
    Rock* rock = carriedRock;
    if (!rock)
        return;
    rock->state = RockState::Falling;
    // Cuts the rock's link back to the owl, which may be deleted while the rock still exists.
    rock->carrier = nullptr;
    if (rock->sprite && rock->sprite->body) {
        // The wrapper's flag and the physics shape's own flag are switched on together, at the
        // moment of release.
        rock->sprite->body->eventsEnabled = true;
        b2Shape_EnableContactEvents(rock->sprite->body->shapeId, true);
    }
    carriedRock = nullptr;
}

void Boss_Owl::stun() {
    // Comes first because once in Counter nothing in updateAI() would release the rock.
    dropRock();
    enterState(OwlState::Counter);
    // Replaces whatever was left of a claw wind-up, which uses the same timer.
    stunTimer = kStunTime;
}

void Boss_Owl::onSensorBegin(PhysicsBody* partner) {
    // The partner may have gone since the event was recorded.
    const ShapeTag* tag = PhysicsBody::isListed(partner) ? getShapeTag(partner->shapeId) : nullptr;
    if (tag) {
        // A further rock during the stun is ignored, so it cannot prolong the 3 s.
        if (tag->find("rock") != std::string::npos && state != OwlState::Counter) {
            std::cout << "Boss CRASHED by ROCK TRIGGER!" << std::endl;
            stun();
        }
        if (tag->find("playerAttack") != std::string::npos) {
            SoundManager::play("player_attack_success", "", true);
            if (state == OwlState::Counter) {
                // One life at most per 0.3 s. A hit inside that time still flashes and sounds but
                // costs nothing.
                if (!hurtCooldown) {
                    hurtCooldown = true;
                    --life;
                }
                hitFlash = true;
                healthBar.setValue(life, maxLife);
                // Only the state changes here; the next update sees life below 1 and does the rest
                // of the death.
                if (life <= 0) {
                    enterState(OwlState::Death);
                    SoundManager::play("owl_death_sound", ".wav", true);
                }
            }
        }
    }
    Enemy::onSensorBegin(partner);
}

void Boss_Owl::update(float dt, Player* player) {
    // 1. Hit flash.
    stepHitFlash(sprite, hitFlash, hitFlashTimer, hitFlashDuration, dt, true);

    // 2. Hurt cooldown.
    if (hurtCooldown) {
        hurtTimer += dt;
        if (hurtTimer >= kHurtCooldown) {
            hurtCooldown = false;
            hurtTimer = 0.0f;
        }
    }

    // 3. Held 8 on the main row sends a patrolling owl for a rock.
    if (isKeyHeld(sf::Keyboard::Num8) && state == OwlState::Patrol) {
        // Leaving Patrol makes a held key count once. Before the fight the owl waits in this
        // state, as updateAI() does not run yet.
        enterState(OwlState::Fetch_Rock);
        SoundManager::play("owl_hoot_rock", ".wav", true);
        std::cout << "Debug: Entering Fetch_Rock state" << std::endl;
    }

    // 4. The fight starts once the heroine comes near, and lasts until the death.
    if (!fightStarted && !dead && player) {
        const b2Vec2 p = bodyPosition(player->body);
        const b2Vec2 o = position();
        if (length({p.x - o.x, p.y - o.y}) < kFightDistance) {
            fightStarted = true;
            barVisible = true;
            SoundManager::stop("LV2");
            SoundManager::play("OwlFightTheme", "", false);
        }
    }

    // 5. The fight.
    if (fightStarted && !dead) {
        barVisible = true;
        updateAI(dt, player);
    } else {
        velocity = {0.0f, 0.0f};
    }

    // 6. Death start.
    if (life < 1 && !dead) {
        // Set first and never cleared, so this block runs once and the fight cannot start again.
        dead = true;
        barVisible = false;
        fightStarted = false;
        SoundManager::stop("OwlFightTheme");
        SoundManager::play("LV2", "", false);
        enterState(OwlState::Death);
        velocity = {0.0f, 0.0f};
        if (body && b2Body_IsValid(body->bodyId))
            b2Body_SetLinearVelocity(body->bodyId, {0.0f, 0.0f});
        frameIndex = 0;
        deathTimer = 0.0f;
        frameTimer = 0.0f;
    }

    // 7. A stunned or dead owl falls.
    if (state == OwlState::Counter || state == OwlState::Death)
        velocity.y -= kGravityPerUpdate;

    // 8.
    if (body && b2Body_IsValid(body->bodyId))
        b2Body_SetLinearVelocity(body->bodyId, velocity);

    // 9.
    updateAnimation(dt);

    // 10. Wing beat.
    if (state == OwlState::Counter || state == OwlState::Death) {
        SoundManager::stop("boss_owl_wing_flap", ".wav");
    } else if (barVisible && !SoundManager::isPlaying("boss_owl_wing_flap", ".wav")) {
        // Started again only after it has ended, so the beats do not pile up.
        SoundManager::play("boss_owl_wing_flap", ".wav", false);
    }

    // 11. Dead: hold the last frame, fade out, leave a bumper and go.
    if (dead) {
        // Cleared each update, so the fall in step 7 does not build up: a dead owl sinks at a
        // steady 0.153 m/s or so.
        velocity = {0.0f, 0.0f};
        // An empty death folder counts as already on its last frame.
        if (frameIndex + 1 >= static_cast<int>(deathFrames.size()))
            deathTimer += dt;
        if (deathTimer >= deathHold) {
            // With a 2 s hold and a 1.5 s fade, 2.75 s gives t = 0.5 and alpha 127; at 3.5 s t
            // reaches 1 and the owl goes.
            const float t = std::clamp((deathTimer - deathHold) / fadeDuration, 0.0f, 1.0f);
            if (sprite)
                sprite->setColor(sf::Color(255, 255, 255, static_cast<sf::Uint8>(static_cast<int>((1.0f - t) * 255.0f))));
            if (t >= 1.0f) {
                Map::spawnBumper({kBumperSpot.x, kBumperSpot.y});
                // Nothing but the return may follow, since every member is gone.
                delete this;
            }
        }
        return;
    }

    // 12. Pending events. A rock hitting the owl acts through the rock.
    if (sensorBeginPending)
        onSensorBegin(sensorBeginOther);
    dropOtherEvents();
    healthBar.setValue(life, maxLife);
}

void Boss_Owl::updateAI(float dt, Player* player) {
    // Both timers run in every state, but only during the fight, so the first cooldown of 2 s
    // starts with it.
    if (stunTimer > 0.0f)
        stunTimer -= dt;
    if (attackCooldown > 0.0f)
        attackCooldown -= dt;
    const b2Vec2 at = position();
    const b2Vec2 heroine = player ? bodyPosition(player->body) : b2Vec2{0.0f, 0.0f};

    switch (state) {
    case OwlState::Patrol: {
        // Turns 1 m before the edge: with edges 80 and 100, an owl at 99.2 heading for 100 gets
        // 80. The exact comparison works because the target is a plain copy of an edge.
        if (std::fabs(patrolTarget.x - at.x) < kPatrolTurn)
            patrolTarget.x = patrolTarget.x == arenaX[0] ? arenaX[1] : arenaX[0];
        const b2Vec2 d = {patrolTarget.x - at.x, patrolTarget.y - at.y};
        // Also keeps towards() from dividing by zero.
        if (length(d) > kPatrolStop)
            velocity = towards(d, speed);
        if (attackCooldown <= 0.0f && player) {
            if (std::rand() % 2 == 1) {
                enterState(OwlState::Fetch_Rock);
                SoundManager::play("owl_hoot_rock", ".wav", true);
            } else {
                enterState(OwlState::Claw_Windup);
                stunTimer = kWindup;
            }
        }
        break;
    }
    case OwlState::Claw_Windup:
        velocity = {0.0f, 0.0f};
        if (stunTimer <= 0.0f && player) {
            // Fixed when the swoop begins, so she can dodge by moving away.
            clawTarget = heroine;
            clawDone = false;
            enterState(OwlState::Claw_Attack);
            SoundManager::play("claw_sound", ".wav", false);
        }
        break;
    case OwlState::Claw_Attack: {
        const b2Vec2 d = {clawTarget.x - at.x, clawTarget.y - at.y};
        if (length(d) > kClawArrive && !clawDone) {
            velocity = towards(d, speed * 3.0f);
            // Every update within reach; her invulnerability limits the loss.
            if (player && length({heroine.x - at.x, heroine.y - at.y}) < kClawReach)
                player->takeDamage();
        } else {
            clawDone = true;
            enterState(OwlState::Claw_Return);
        }
        break;
    }
    case OwlState::Claw_Return:
        // Straight up until the top of the arena; Patrol then brings the owl back to its own
        // height.
        velocity = {0.0f, speed * 2.0f};
        if (at.y >= arenaY[0]) {
            enterState(OwlState::Patrol);
            attackCooldown = kCooldownAfterAttack;
        }
        break;
    case OwlState::Fetch_Rock: {
        const b2Vec2 d = {rockSpot.x - at.x, rockSpot.y - at.y};
        if (length(d) > kRockArrive) {
            velocity = towards(d, speed * 2.0f);
        } else {
            SoundManager::play("pick_up_rock", ".wav", true);
            auto* rockSprite = new AnimatedSprite(kRockImage, true, "");
            // The rock starts at the owl's position with the owl as its carrier. The pointer is
            // kept only until dropRock().
            carriedRock = new Rock(rockSprite, at, this);
            enterState(OwlState::Carry_Rock);
        }
        break;
    }
    case OwlState::Carry_Rock:
        if (player) {
            const float dx = heroine.x - at.x;
            // Speed grows with the gap, so the owl slows as it gets above her: at speed 2, 4 m
            // away gives 8 m/s and 1 m gives 2 m/s. The height closes on the arena's top in the
            // same way.
            velocity.x = dx * speed;
            velocity.y = (arenaY[0] - at.y) * 2.0f;
            if (std::fabs(dx) < kDropDistance) {
                dropRock();
                enterState(OwlState::Patrol);
                attackCooldown = kCooldownAfterAttack;
                SoundManager::play("boss_owl_wing_flap", ".wav", false);
            }
        }
        break;
    case OwlState::Counter:
        // Only x is cleared; y must survive so that the fall in update() builds up over the stun.
        velocity.x = 0.0f;
        if (stunTimer <= 0.0f) {
            enterState(OwlState::Patrol);
            attackCooldown = kCooldownAfterAttack;
        }
        break;
    case OwlState::Death:
        break;
    }

    // Tested after the switch, so the sound stops in the same update that ends the swoop, and also
    // after a stun cuts it short.
    if (state != OwlState::Claw_Windup && state != OwlState::Claw_Attack)
        SoundManager::stop("claw_sound", ".wav");
}
