/*
 * Drives one enemy through its frame: update is the entry point, and the other methods decide or
 * carry out parts of it. Step order matters, because updateAI runs near the end and sets velocity,
 * facing and the attacking and blocking flags, while the shown state is chosen earlier; a strike
 * decided in one update therefore appears in the next. The state then gates meleeAttack and
 * rangedAttack, which follow the sprite's current frame to place a hit box or launch a shot.
 * Sensor hits are handled last, so a fatal one starts the death on the following update, and the
 * enemy deletes itself once that animation ends.
 */
#include "objects/Enemy.h"

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "app/TextureManager.h"
#include "level/Map.h"
#include "objects/EnemyConfig.h"
#include "objects/HitBox.h"
#include "objects/Player.h"
#include "objects/Projectil.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// The order must match EnemyState 0 to 6, since the constructor uses the same number for the name,
// the sheet and the animation.
constexpr const char* kSheetNames[7] = {"IDLE.png",    "WALK.png",  "FALL.png", "ATTACK1.png",
                                        "ATTACK2.png", "DEATH.png", "BLOCK.png"};
constexpr float kDetectRangeSquared = 100.0f;     // 10 m
constexpr float kGravityPerUpdate = 0.15328126f;  // 9.81 / 64, once per update
constexpr float kHurtCooldown = 0.3f;
constexpr float kBlockCooldown = 3.0f;
constexpr float kRangedWindup = 1.5f;
constexpr int kShotFrame = 5;
constexpr float kShotSpeed = 20.0f;
constexpr float kShotScale = 0.8f;
// The ray starts just above the feet and ends just below them. For a body 2 m high it runs from
// 0.95 m to 1.165 m below the centre, with the feet at 1 m.
constexpr float kGroundRayOffset = 0.475f;        // of the body height, below the centre
constexpr float kGroundRayLength = 0.215f;
constexpr float kMissingBodyHeight = 0.1f;
constexpr float kPixelsPerMetre = 64.0f;

// The tags of the enemies' shots: they must outlive every projectile.
const ShapeTag kShotTarget = ShapeTags::Player;
const ShapeTag kShotOwner = ShapeTags::Enemy;

// EnemyState::None gives 7, one past the end of the seven-element arrays, so it must be filtered
// out before indexing, as setAnimation does.
int idx(EnemyState s) {
    return static_cast<int>(s);
}

b2Vec2 bodyPosition(const PhysicsBody* body) {
    if (!body || !b2Body_IsValid(body->bodyId))
        return {0.0f, 0.0f};
    return b2Body_GetPosition(body->bodyId);
}

// A missing heroine or body stands at the origin.
b2Vec2 playerPosition(const Player* player) {
    return player ? bodyPosition(player->body) : b2Vec2{0.0f, 0.0f};
}

bool playerAttacking(const Player* player) {
    return player && player->attacking;
}

// Takes the pointer by reference so that the caller's member is nulled too. update calls this on
// every frame without a strike, which works because deleting null does nothing.
void deleteStrikeBox(HitBox*& box) {
    delete box;
    box = nullptr;
}

// Launches a shot along the x axis: angle 0 gives direction (1, 0), and pi gives -1 in x with a y
// that is zero but for rounding.
void fireShot(std::uint16_t type, b2Vec2 from, bool towardsRight) {
    auto* shot = new Projectil(from, "assets/Enemies/" + std::to_string(type) + "/projectil.png", 0.0f,
                               &kShotTarget, &kShotOwner);
    const float angle = towardsRight ? 0.0f : 3.14159265f;
    shot->direction = {std::cos(angle), std::sin(angle)};
    if (shot->sprite)
        shot->sprite->setScale({kShotScale, kShotScale});
    shot->speed = kShotSpeed;
}

// Compares frame layout, timing and looping; the texture plays no part in the result.
bool sameAnimation(const Animation& a, const Animation& b) {
    return a.frameRect == b.frameRect && a.frameDuration == b.frameDuration && a.frameCount == b.frameCount &&
           a.loop == b.loop;
}

// Clears finished as well as rewinding, because animationFinished reads that flag to end strikes,
// blocks and shots.
void restartAnimation(AnimatedSprite* sprite) {
    if (!sprite)
        return;
    sprite->animation.finished = false;
    sprite->animation.currentFrame = 0;
    sprite->animation.elapsed = 0.0f;
}

bool animationFinished(const AnimatedSprite* sprite) {
    return sprite && sprite->animation.finished;
}

void playSound(const std::string& name, const char* extension) {
    SoundManager::play(name, extension, true);
}

}  // namespace

std::vector<Enemy*> Enemy::instances;

Enemy::Enemy(AnimatedSprite* sprite, int life, bool fly, bool isStatic, float speed, float range,
             const float zoneX[2], const float zoneY[2], std::uint16_t type, int index)
    : Entities(sprite),
      fly(fly),
      isStatic(isStatic),
      speed(speed),
      life(life),
      range(range),
      index(index),
      type(type) {
    this->zoneX[0] = zoneX[0];
    this->zoneX[1] = zoneX[1];
    this->zoneY[0] = zoneY[0];
    this->zoneY[1] = zoneY[1];

    body = sprite ? sprite->body : nullptr;
    if (sprite) {
        sprite->syncEventFlags();
        sprite->lockBodySize();
    }
    if (body) {
        // Enemies react to sensor begins alone; update throws the other pending events away
        // through dropOtherEvents.
        b2Shape_EnableContactEvents(body->shapeId, false);
        b2Shape_EnableHitEvents(body->shapeId, false);
        // The enemy applies its own gravity, once per update.
        b2Body_SetGravityScale(body->bodyId, 0.0f);
        // onSensorBegin compares this tag with the partner's, so a hit is recognised only while
        // the shape carries it.
        setShapeTag(body->shapeId, ShapeTags::Enemy);
        setBodyTag(body->bodyId, ShapeTags::Enemy);
    }

    // The bosses stop here: no configuration, no list.
    if (type > 100)
        return;

    const auto& table = EnemyConfig::getTable();
    std::cout << "Id : " << type << std::endl;
    const auto row = table.find(type);
    // An unknown type gets no sheets or animations and stays out of Enemy::instances, because the
    // push at the end is not reached.
    if (row == table.end()) {
        std::cout << "EnemyConfig manquante pour id=" << type << std::endl;
        return;
    }
    const EnemyConfig& config = row->second;

    // Selects the sheets to load. A static enemy skips walk, fall and ranged even when its type
    // has them.
    const bool want[7] = {true,
                          !isStatic && config.hasWalk,
                          !isStatic && config.hasFall,
                          true,
                          !isStatic && config.hasRanged,
                          true,
                          config.hasBlock};
    std::vector<std::string> wanted;
    for (int s = 0; s < 7; ++s) {
        if (want[s])
            wanted.push_back(config.folder + kSheetNames[s]);
    }
    // The result is read as one entry per wanted path, in the same order. With idle, melee and
    // death wanted, loaded[1] belongs to sheets[3], so next moves on only for wanted states.
    const std::vector<sf::Texture*> loaded = TextureManager::instance()->getAll(wanted);
    std::size_t next = 0;
    for (int s = 0; s < 7; ++s) {
        if (!want[s])
            continue;
        const std::string& path = wanted[next];
        sheets[s] = loaded[next++];
        // A required sheet that is missing leaves that state empty (0 x 0);
        // the rest of the enemy still works.
        if (!sheets[s] && (s == idx(EnemyState::Idle) || s == idx(EnemyState::Attack1) ||
                           s == idx(EnemyState::Death)))
            std::cerr << "Error: missing enemy sheet " << path << std::endl;
    }

    if (body) {
        body->density = config.hasBlock ? 50.0f : 10.0f;
        // The last argument makes Box2D recompute the mass at once. At equal size a blocking type
        // is five times as heavy, so the push in onSensorBegin moves it a fifth as much.
        b2Shape_SetDensity(body->shapeId, body->density, true);
        b2Body_SetFixedRotation(body->bodyId, true);
    }

    if (config.attackCooldown != 0.0f) {
        attackCooldown = config.attackCooldown;
        attackTimer = config.attackCooldown;
    }

    // Unlike want, this ignores isStatic: a static enemy may hold frame counts for states whose
    // sheet was not loaded. The null sheet keeps those states from being built below.
    const bool copy[7] = {true, config.hasWalk, config.hasFall, true, config.hasRanged, true, config.hasBlock};
    for (int s = 0; s < 7; ++s) {
        if (!copy[s])
            continue;
        frameCounts[s] = config.frameCounts[s];
        frameRates[s] = config.frameRates[s];
        loops[s] = config.loops[s];
    }
    canBlock = config.hasBlock;
    blockReady = config.hasBlock;
    canRanged = config.hasRanged;
    if (config.hitFrameStart != 0)
        hitFrameStart = config.hitFrameStart;
    if (config.hitFrameEnd != 0)
        hitFrameEnd = config.hitFrameEnd;

    for (int s = 0; s < 7; ++s) {
        const bool optional = s == idx(EnemyState::Walk) || s == idx(EnemyState::Fall) ||
                              s == idx(EnemyState::Attack2) || s == idx(EnemyState::Block);
        // Skipped states keep a default Animation. Idle, melee and death are built even without a
        // texture, since every enemy passes through the code that shows them.
        if (optional && (!sheets[s] || frameCounts[s] <= 0))
            continue;
        animations[s] = Animation(sheets[s], frameCounts[s], frameRates[s], loops[s]);
    }

    // Has to follow the loop above, as it copies from animations. The state is set separately
    // because setAnimation does not touch it.
    setAnimation(EnemyState::Idle);
    state = EnemyState::Idle;
    if (sprite)
        sprite->setScale({config.scale[0], config.scale[1]});

    // A standing enemy placed in the air is put down on the ground below it.
    if (isStatic && !isOnGround() && body && b2Body_IsValid(body->bodyId)) {
        const float h = bodyHeight();
        const b2Vec2 p = position();
        // The second vector is a displacement, not an end point: the search goes 100 m straight
        // down from near the feet. If nothing is hit the enemy stays where it was placed.
        const b2RayResult hit = b2World_CastRayClosest(*appContext->worldId, {p.x, p.y - kGroundRayOffset * h},
                                                       {0.0f, -100.0f}, b2DefaultQueryFilter());
        // Undoes the ray's starting offset: for a 2 m body and ground at y = 3, the centre goes to
        // 3.95.
        if (hit.hit)
            b2Body_SetTransform(body->bodyId, {hit.point.x, hit.point.y + kGroundRayOffset * h}, b2MakeRot(0.0f));
    }

    instances.push_back(this);
}

Enemy::~Enemy() {
    std::cout << "Enemy destructor called for id=" << type << std::endl;
    // The same limit of 100 as in the constructor, since bosses were never listed. The sheets are
    // only forgotten here, because the TextureManager owns them.
    if (type <= 100) {
        std::fill(std::begin(sheets), std::end(sheets), nullptr);
        auto it = std::find(instances.begin(), instances.end(), this);
        if (it != instances.end())
            instances.erase(it);
    }
}

std::vector<Enemy*> Enemy::getAll() {
    return instances;
}

b2Vec2 Enemy::position() const {
    return bodyPosition(body);
}

float Enemy::bodyHeight() const {
    // Sizes can carry a sign, as the strike box built in meleeAttack shows, so the height is taken
    // as a magnitude.
    return body ? std::fabs(body->size.y) : kMissingBodyHeight;
}

// Compares squares to avoid a root, with the limit included: 6 m across and 8 m up give 36 + 64 =
// 100, which is in range.
bool Enemy::isPlayerInRange(const Player* player) const {
    const b2Vec2 p = playerPosition(player);
    const b2Vec2 e = position();
    const float dx = p.x - e.x;
    const float dy = p.y - e.y;
    return dx * dx + dy * dy <= kDetectRangeSquared;
}

void Enemy::setAnimation(EnemyState s) {
    if (!sprite || s == EnemyState::None)
        return;
    // Only the picture changes; state is left to the caller. That lets update and rangedAttack
    // switch the sprite in mid-update while the rest of that update still sees the old state.
    const Animation& shown = animations[idx(s)];
    sprite->setAnimation(shown, sheets[idx(s)], {1.0f, 1.0f});
    // While an attack sheet (two frames wide per body) is shown, the body
    // keeps the width of one figure.
    const bool attackSheet = sameAnimation(shown, animations[idx(EnemyState::Attack1)]) ||
                             sameAnimation(shown, animations[idx(EnemyState::Attack2)]);
    sprite->bodySizeDivisor = attackSheet ? sf::Vector2f(2.0f, 1.0f) : sf::Vector2f(1.0f, 1.0f);
}

// Besides answering, this stores groundNormal and groundTag for the shape it hits, even one that
// does not count as ground. A miss leaves both untouched, so the normal is meaningful only after a
// true result.
bool Enemy::isOnGround() {
    const float h = bodyHeight();
    const b2Vec2 p = position();
    const b2RayResult hit = b2World_CastRayClosest(*appContext->worldId, {p.x, p.y - kGroundRayOffset * h},
                                                   {0.0f, -kGroundRayLength}, b2DefaultQueryFilter());
    if (!hit.hit)
        return false;
    b2Vec2 n = hit.normal;
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    // Guards the division against a zero-length normal.
    if (length != 0.0f)
        n = {n.x / length, n.y / length};
    groundNormal = n;
    groundTag = getShapeTag(hit.shapeId);
    // The nearest shape decides. An enemy above another enemy is therefore airborne, even with a
    // floor close beneath.
    return groundTag && (*groundTag == ShapeTags::CollisionPolygon || *groundTag == ShapeTags::CollisionBox ||
                         *groundTag == ShapeTags::Props);
}

void Enemy::update(float dt, Player* player) {
    // 1. Hit flash.
    stepHitFlash(sprite, hitFlash, hitFlashTimer, hitFlashDuration, dt, false);

    // 2. Dying: stand still until the death animation is over.
    if (dying) {
        // Repeated on every update. Since the body's gravity scale is 0, an enemy killed in
        // mid-air hangs there while the animation plays.
        if (body && b2Body_IsValid(body->bodyId))
            b2Body_SetLinearVelocity(body->bodyId, {0.0f, 0.0f});
        if (animationFinished(sprite))
            delete this;
        // Must follow directly: after the delete, no member may be read or written.
        return;
    }

    const b2Vec2 e = position();
    const b2Vec2 p = playerPosition(player);

    // 3. Facing, and the side of a running strike.
    if (!attacking) {
        if (sprite) {
            const sf::Vector2f scale = sprite->sprite.getScale();
            // The magnitude is taken first, so repeated updates do not flip the sprite back and
            // forth: a scale of -1 with facingSign 1 becomes 1.
            sprite->setScale({std::fabs(scale.x) * facingSign, std::fabs(scale.y)});
        }
        attackDirection = 0;
        deleteStrikeBox(attackHitBox);
    } else if (attackDirection == 0) {
        // The side is fixed on the first update of a strike and kept to its end, so the hit box
        // does not switch sides if the heroine jumps over.
        attackDirection = p.x >= e.x ? 1 : -1;
    }

    // 4. The shown state.
    const bool inRange = isPlayerInRange(player);
    // The order is a priority: an enemy striking in mid-air shows the strike, not the fall.
    // Strike, shot and block also need the heroine within detection range.
    EnemyState chosen;
    if (dying)
        chosen = EnemyState::Death;
    else if (inRange && attacking)
        chosen = EnemyState::Attack1;
    else if (inRange && rangedActive)
        chosen = EnemyState::Attack2;
    else if (inRange && blocking)
        chosen = EnemyState::Block;
    else if (!isStatic && !isOnGround())
        chosen = EnemyState::Fall;
    else if (std::fabs(velocity.x) > 0.1f)
        chosen = EnemyState::Walk;
    else
        chosen = EnemyState::Idle;
    if (chosen != state) {
        setAnimation(chosen);
        state = chosen;
    }

    // 5. Timers.
    if (hurtCooldown) {
        // The timers run before updateAI, so an attack or block that becomes ready here can be
        // used in this same update. Both of those cooldowns count from the start of the action,
        // not from its end.
        hurtTimer += dt;
        if (hurtTimer >= kHurtCooldown) {
            hurtCooldown = false;
            hurtTimer = 0.0f;
        }
    }
    if (!attackReady) {
        attackTimer += dt;
        if (attackTimer >= attackCooldown) {
            attackReady = true;
            attackTimer = 0.0f;
        }
    }
    if (!blockReady) {
        blockTimer += dt;
        if (blockTimer >= kBlockCooldown) {
            blockReady = true;
            blockTimer = 0.0f;
        }
    }

    // 6. The end of a strike or a block.
    if (attacking && state == EnemyState::Attack1 && animationFinished(sprite)) {
        // The state was checked as well as the flag because attacking is set an update before the
        // strike is shown; until then, finished would refer to another animation.
        restartAnimation(sprite);
        deleteStrikeBox(attackHitBox);
        hitBoxSpawned = false;
        setAnimation(EnemyState::Idle);
        attacking = false;
    } else if (blocking && state == EnemyState::Block && animationFinished(sprite)) {
        restartAnimation(sprite);
        setAnimation(EnemyState::Idle);
        blocking = false;
        hurtCooldown = false;
        hurtTimer = 0.0f;
    }

    // 7. Attacks.
    if (inRange) {
        const float dx = p.x - e.x;
        const float dy = p.y - e.y;
        // A running strike goes on when the heroine steps out of reach. A shot is considered only
        // beyond reach and with no strike running.
        if (dx * dx + dy * dy <= range * range || attacking)
            meleeAttack();
        else if (canRanged)
            rangedAttack(dt);
    }

    // 8. The fall-out line (no level, no line).
    bool aboveKillLine = true;
    if (Map::loaded)
        aboveKillLine = !(position().y < Map::loaded->fallOutLineY());

    if (life > 0 && aboveKillLine) {
        // 9. Living.
        const int margin = static_cast<int>((zoneX[1] - zoneX[0]) * 0.25f);
        updateAI(player, margin);
        if (!isStatic) {
            // Asked again because the state choice skips the ray during a strike, shot or block,
            // and the slope code below needs a current normal.
            const bool grounded = isOnGround();
            if (!fly && !grounded)
                velocity.y -= kGravityPerUpdate;
            if (grounded) {
                // Walk along the slope, pressed lightly into it.
                const b2Vec2 n = groundNormal;
                const float vx = velocity.x;
                // Turns the horizontal speed along the surface at nearly the same length. With
                // normal (0.6, 0.8) and vx = 2 the result is about (1.59, -1.21), downhill to the
                // right; on flat ground vx is unchanged.
                velocity.x = vx * n.y - 0.01f * n.x;
                velocity.y = -vx * n.x - 0.01f * n.y;
            }
            if (body && b2Body_IsValid(body->bodyId))
                b2Body_SetLinearVelocity(body->bodyId, velocity);
        }
        if (sensorBeginPending)
            onSensorBegin(sensorBeginOther);
        dropOtherEvents();
        return;
    }

    // 10. Dying. A fall out of the level is silent.
    if (life <= 0) {
        playSound("mob" + std::to_string(type) + "mobile_death", ".ogg");
        if (type == 1)
            playSound("plant_death_sound", ".wav");
        if (type == 3)
            playSound("golem_death", ".wav");
    }
    std::cout << "Life : " << life << " - Death : " << (aboveKillLine ? 0 : 1) << std::endl;
    dying = true;
    // Set here because later updates return in the dying step, before a state is chosen.
    setAnimation(EnemyState::Death);
}

// Decides what to do but leaves most of the moving to update, which turns velocity.x into body
// motion afterwards. For a static enemy the walking speeds are skipped, while facing and attacks
// still work.
void Enemy::updateAI(Player* player, int margin) {
    const float ex = position().x;
    const float px = playerPosition(player).x;
    const float left = zoneX[0];
    const float right = zoneX[1];

    if (!isPlayerInRange(player)) {
        // Patrol, turning at the zone's edges.
        playerDetected = false;
        // Taken before the edge test, so a turn shows from the next update on. An enemy that
        // starts outside its zone is sent back towards it.
        const int d = patrolDirection > 0 ? 1 : -1;
        if (!isStatic)
            velocity.x = d * speed * 0.5f;
        facingSign = static_cast<float>(d);
        facing = d;
        if (ex <= left && patrolDirection == -1)
            patrolDirection = 1;
        else if (ex >= right && patrolDirection == 1)
            patrolDirection = -1;
        return;
    }

    playerDetected = true;
    const int dir = px >= ex ? 1 : -1;
    facingSign = static_cast<float>(dir);

    // The chase area is the zone widened by margin: for a zone from 4 to 14 with margin 2, the
    // heroine is followed while she is between 2 and 16.
    if (px >= left - margin && px <= right + margin) {
        // Only the horizontal distance counts here, unlike the melee test in update. A heroine
        // high above can thus set off a strike, and attacking then lets meleeAttack run regardless
        // of height.
        if (std::fabs(px - ex) > range) {
            if (!isStatic)
                velocity.x = dir * speed;
            patrolDirection = dir;
            facing = dir;
            return;
        }
        velocity.x = 0.0f;
        facing = dir;
        patrolDirection = dir;
        const bool canBody = body && b2Body_IsValid(body->bodyId);
        // Attacking comes first; a block is considered only while the attack is cooling down and
        // the heroine is attacking. Either choice cancels a shot in progress and restores the full
        // windup.
        if (attackReady) {
            attackReady = false;
            attacking = true;
            if (canBody)
                b2Body_SetLinearVelocity(body->bodyId, {0.0f, velocity.y});
            rangedActive = false;
            shotFired = false;
            rangedWindup = kRangedWindup;
            std::cout << "Enemy attacks!" << std::endl;
        } else if (canBlock && blockReady && playerAttacking(player) && !attacking) {
            blockReady = false;
            blocking = true;
            // The block guards through the same flag as a recent hit: onSensorBegin takes no life
            // while it is set. It is cleared by the hurt timer or by the end of the block,
            // whichever comes first.
            hurtCooldown = true;
            if (canBody)
                b2Body_SetLinearVelocity(body->bodyId, {0.0f, velocity.y});
            rangedActive = false;
            shotFired = false;
            rangedWindup = kRangedWindup;
            std::cout << "Enemy attacks!" << std::endl;
            std::cout << "Blocking" << std::endl;
        }
        return;
    }

    // The heroine is beyond the zone: hold the edge, or back off facing her.
    if ((ex <= left - margin && dir == -1) || (ex >= right + margin && dir == 1)) {
        velocity.x = 0.0f;
        return;
    }
    if (!isStatic)
        velocity.x = -dir * speed;
    // These follow the walk away from the heroine, while facingSign, set earlier, keeps the sprite
    // turned towards her. If she leaves detection range, the patrol carries on in this direction.
    patrolDirection = -dir;
    facing = -dir;
}

// Places one hit box per strike, on the first update whose frame lies in the inclusive hit window.
// The box outlasts the window: update deletes it when the strike ends.
void Enemy::meleeAttack() {
    if (state != EnemyState::Attack1 || hitBoxSpawned || !sprite)
        return;
    const int frame = sprite->animation.currentFrame;
    if (frame < hitFrameStart || frame > hitFrameEnd)
        return;
    hitBoxSpawned = true;
    playSound("mob" + std::to_string(type) + "mobile_attack", ".ogg");
    const b2Vec2 e = position();
    const float d = static_cast<float>(attackDirection);
    // Centred half the reach ahead, so the box runs from the enemy's centre to its full reach: at
    // x = 5 with range 2, it covers 5 to 7 on the right or 3 to 5 on the left.
    auto* box = new PhysicsBody(b2_kinematicBody, {e.x + d * range / 2.0f, e.y}, ShapeKind::Box,
                                {-d * range, bodyHeight()}, true);
    // The HitBox takes over the new body, so deleting attackHitBox is enough to end both.
    attackHitBox = new HitBox(box, ShapeTags::EnemyAttack);
    if (type == 1) {
        playSound("plant_movement", ".wav");
        playSound("plant_chomp", ".wav");
    } else if (type == 3) {
        playSound("golem_punch_impact", ".wav");
    }
}

// Works in stages over many calls: wait out the windup, show the animation, fire on one frame,
// then rearm at its end. The windup runs down only on updates that call this, and pauses
// otherwise.
void Enemy::rangedAttack(float dt) {
    if (!rangedActive) {
        rangedWindup -= dt;
        if (rangedWindup <= 0.0f) {
            rangedActive = true;
            setAnimation(EnemyState::Attack2);
            std::cout << "Enemy starts a distance attack!" << std::endl;
        }
        return;
    }
    // On the update that starts the shot, state still holds the earlier value; the next update
    // moves it to Attack2.
    if (state != EnemyState::Attack2 || !sprite)
        return;
    // A frame can last several updates, so shotFired keeps it to one shot per animation.
    if (sprite->animation.currentFrame == kShotFrame && !shotFired) {
        shotFired = true;
        const b2Vec2 e = position();
        fireShot(type, e, playerPosition(Player::instance()).x >= e.x);
        return;
    }
    if (animationFinished(sprite)) {
        restartAnimation(sprite);
        setAnimation(EnemyState::Idle);
        rangedActive = false;
        shotFired = false;
        rangedWindup = kRangedWindup;
    }
}

void Enemy::onSensorBegin(PhysicsBody* other) {
    // Cleared before any test, so the event is used up whichever return is taken and is not
    // handled twice.
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    if (!other || type > 100)
        return;
    // The partner may have been destroyed since the event was recorded.
    if (!PhysicsBody::isListed(other) || !body)
        return;
    const ShapeTag* own = getShapeTag(body->shapeId);
    const ShapeTag* theirs = getShapeTag(other->shapeId);
    if (!own || !theirs)
        return;
    const bool hit = (*own == ShapeTags::Enemy && *theirs == ShapeTags::PlayerAttack) ||
                     (*own == ShapeTags::PlayerAttack && *theirs == ShapeTags::Enemy);
    if (!hit)
        return;

    // The sound comes before the cooldown test, so a hit that costs no life is still heard.
    if (type == 0 || type == 2)
        playSound("knight_get_hit", ".wav");
    else if (type == 1)
        playSound("plant_get_hit", ".wav");
    else if (type == 3)
        playSound(blocking ? "golem_block_hit" : "golem_hit", ".wav");

    // Costs one life, then ignores further damage for the cooldown of 0.3 s: with 3 lives, hits at
    // 0, 0.2 and 0.4 s leave 2, 2 and 1.
    if (!hurtCooldown) {
        hurtCooldown = true;
        life -= 1;
        hitFlash = true;
    }

    // Pushed away from the heroine for one physics step.
    const int f = static_cast<int>(Player::instance()->facing);
    if (b2Body_IsValid(body->bodyId))
        b2Body_ApplyForce(body->bodyId, {f * 500.0f, -250.0f}, position(), true);
}
