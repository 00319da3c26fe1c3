/*
 * Drives the heroine through simulated frames with held keys and checks how her update moves her:
 * jumping, dashing, walking, climbing, teleporting, dying below the map and finding the ground.
 * Most tests make the player, lay ground where it matters, hold a key, run frames and then read
 * either her own fields or the velocity and position of her Box2D body. A key has to be held
 * before the frame that should see it. There is one shared player, so the looping cases delete her
 * before making the next one.
 */
#include "objects/Player.h"

#include <algorithm>
#include <cmath>

#include "level/Light.h"
#include "level/Map.h"
#include "level/MapTransition.h"
#include "objects/MovingPlateform.h"
#include "level/MapRecords.h"
#include "tests/objects/PlayerFixture.h"

namespace {

using Key = sf::Keyboard::Key;

class PlayerMovement : public PlayerFixture {};

// Highest body y over n frames.
float apexOver(PlayerFixture& f, int n, std::function<void(int)> perFrame) {
    // Starts far below any height used here, so the first frame replaces it; with n of zero it
    // would be returned unchanged.
    float top = -1e9f;
    for (int i = 0; i < n; ++i) {
        // The callback runs before the frame so that the keys it sets are seen by that same
        // update.
        perFrame(i);
        f.frame();
        top = std::max(top, b2Body_GetPosition(Player::existing()->body->bodyId).y);
    }
    return top;
}

}  // namespace

TEST_F(PlayerMovement, SingletonIsCreatedOnlyByInstance) {
    EXPECT_FALSE(Player::exists());
    // Placing her while she does not exist must not create her as a side effect.
    Player::setPosition({3.0f, 4.0f});
    EXPECT_EQ(Player::existing(), nullptr);
    Player* p = Player::instance();
    EXPECT_TRUE(Player::exists());
    EXPECT_EQ(Player::instance(), p);
    // The capsule is a quarter of the scaled frame wide and the scaled frame high.
    EXPECT_NEAR(p->body->size.x, 192.0f * 0.75f / 4.0f / 64.0f, 1e-4f);
    // 128 x 0.75 = 96 px, or 1.5 m at 64 px per metre; the width is 144 / 4 = 36 px, or 0.5625 m.
    EXPECT_NEAR(p->body->size.y, 128.0f * 0.75f / 64.0f, 1e-4f);
    // Box2D adds no gravity to this body, so her falls come from the velocity that her own update
    // writes.
    EXPECT_FLOAT_EQ(b2Body_GetGravityScale(p->body->bodyId), 0.0f);
    ASSERT_NE(p->triggerBody, nullptr);
    EXPECT_TRUE(shapeHasTag(p->triggerBody->shapeId, "playerTrigger"));
    EXPECT_TRUE(shapeHasTag(p->body->shapeId, "player"));
    delete p;
    EXPECT_FALSE(Player::exists());
    EXPECT_EQ(Player::existing(), nullptr);
}

TEST_F(PlayerMovement, TapAndHeldJumpReachDifferentHeights) {
    makeGround(-20.0f, 20.0f, 0.0f);
    makePlayer(0.0f, 0.05f);
    settle();
    const float standY = position().y;

    // The key is down for the first update only, which cuts the rise short; the second run keeps
    // it down throughout.
    const float tapTop = apexOver(*this, 90, [this](int i) {
        if (i == 0)
            hold(Key::Space);
        else
            release(Key::Space);
    });
    settle();
    // Losing 15.625 m/s at 25/64 m/s per update takes 40 updates, so 90 frames take in the whole
    // rise and its apex.
    const float heldTop = apexOver(*this, 90, [this](int) { hold(Key::Space); });
    release(Key::Space);

    EXPECT_GT(tapTop - standY, 0.1f);
    EXPECT_LT(tapTop - standY, 1.0f);
    // 15.625 m/s against 25/64 m/s per update: nearly five metres.
    EXPECT_GT(heldTop - standY, 4.0f);
    EXPECT_LT(heldTop - standY, 6.0f);
}

TEST_F(PlayerMovement, GravityIsPerUpdateAndTheFallSettlesAtItsClamp) {
    makePlayer(0.0f, 500.0f);
    Player* p = Player::existing();
    // Whatever the frame time, each update takes 50/64 m/s off a fall.
    frame(1.0f / 60.0f);
    frame(1.0f / 60.0f);
    const float v1 = p->velocity.y;
    // This frame lasts three times as long as the one before, yet must take off the same 0.78125
    // m/s.
    frame(1.0f / 20.0f);
    EXPECT_NEAR(p->velocity.y - v1, -50.0f / 64.0f, 1e-4f);
    // 15 / (50/64) = 19.2, so the clamp is reached after about 20 updates and the rest run at a
    // steady speed.
    frames(100);
    // The clamp comes after the velocity write: the body falls at 15 + 50/64.
    EXPECT_NEAR(bodyVelocity().y, -15.78125f, 1e-3f);
    EXPECT_NEAR(p->velocity.y, -15.0f, 1e-4f);
}

TEST_F(PlayerMovement, CoyoteTimeAcceptsALateJumpOnlyWithinItsWindow) {
    struct Case {
        int framesAfterLeaving;
        bool jumps;
    };
    for (const Case c : {Case{1, true}, Case{7, true}, Case{12, false}}) {
        PhysicsBody* ledge = makeGround(-2.0f, 2.0f, 0.0f);
        makePlayer(0.0f, 0.05f);
        settle();
        Player* p = Player::existing();
        ASSERT_TRUE(p->isGrounded());
        // The ground goes: from now on she is in the air without having jumped.
        ledge->destroy();
        // The cases bracket the window: a jump still counts after 7 frames in the air and no
        // longer after 12.
        frames(c.framesAfterLeaving);
        hold(Key::Space);
        frame();
        release(Key::Space);
        EXPECT_EQ(p->jumping, c.jumps) << c.framesAfterLeaving;
        // An accepted jump spends canJump, while a press that comes too late leaves it set.
        EXPECT_EQ(p->canJump, !c.jumps) << c.framesAfterLeaving;
        delete p;
    }
}

TEST_F(PlayerMovement, OneJumpPerGroundContactEvenWhenPressedTwiceQuickly) {
    makeGround(-20.0f, 20.0f, 0.0f);
    makePlayer(0.0f, 0.05f);
    settle();
    Player* p = Player::existing();
    hold(Key::Space);
    frame();
    release(Key::Space);
    // Two frames with the key up make the next hold a new press while she is still in the air.
    frames(2);
    const float vyBefore = p->velocity.y;
    hold(Key::Space);
    frame();
    release(Key::Space);
    EXPECT_FALSE(p->canJump);
    // A second jump would have raised the speed; a lower one shows that only gravity acted on it.
    EXPECT_LT(p->velocity.y, vyBefore);
    // Landing gives the jump back.
    settle(240);
    frame();
    EXPECT_TRUE(p->canJump);
    EXPECT_FALSE(p->jumping);
}

TEST_F(PlayerMovement, DashHoldsHeightForItsDurationAndRespectsItsCooldown) {
    // No ground is made here, so keeping her height during the dash cannot be mistaken for
    // standing.
    makePlayer(0.0f, 100.0f);
    Player* p = Player::existing();
    frames(3);
    hold(Key::LControl);
    frame();
    release(Key::LControl);
    ASSERT_TRUE(p->dashing);
    EXPECT_FLOAT_EQ(p->velocity.x, 28.0f);
    EXPECT_FLOAT_EQ(p->velocity.y, 0.0f);
    EXPECT_FALSE(p->particles.particles.empty());
    const float y0 = position().y;
    // 0.25 s at 60 updates per second: the dash's own update ends it in the 15th.
    frames(13);
    EXPECT_TRUE(p->dashing);
    EXPECT_NEAR(position().y, y0, 1e-3f);
    EXPECT_NEAR(bodyVelocity().x, 28.0f, 1e-3f);
    frames(2);
    EXPECT_FALSE(p->dashing);

    // A second press inside 0.6 s of the first is refused.
    hold(Key::LControl);
    frame();
    release(Key::LControl);
    EXPECT_FALSE(p->dashing);
    frames(25);
    // This press comes 42 frames (0.7 s) after the first but only 26 frames (about 0.43 s) after
    // the refused one. The dash starts, so a refused press does not restart the cooldown.
    hold(Key::LControl);
    frame();
    release(Key::LControl);
    EXPECT_TRUE(p->dashing);
}

TEST_F(PlayerMovement, DashFollowsTheLastWalkingDirectionAndNeverStartsInAParry) {
    makeGround(-50.0f, 50.0f, 0.0f);
    makePlayer(0.0f, 0.05f);
    settle();
    Player* p = Player::existing();
    hold(Key::A);
    frames(3);
    release(Key::A);
    EXPECT_EQ(p->moveDirection, -1);
    EXPECT_EQ(p->facing, -1.0f);
    hold(Key::L);
    frame();
    release(Key::L);
    // Without a running parry, the refused dash below would prove nothing.
    ASSERT_TRUE(p->parrying);
    hold(Key::LControl);
    frame();
    release(Key::LControl);
    EXPECT_FALSE(p->dashing);
    frames(40);
    EXPECT_FALSE(p->parrying);
    hold(Key::LControl);
    frame();
    release(Key::LControl);
    ASSERT_TRUE(p->dashing);
    // No walking key is held any more, so the minus sign comes from the direction kept since A was
    // released.
    EXPECT_FLOAT_EQ(p->velocity.x, -28.0f);
}

TEST_F(PlayerMovement, WalkingAndRunningSpeeds) {
    makeGround(-50.0f, 50.0f, 0.0f);
    makePlayer(0.0f, 0.05f);
    settle();
    Player* p = Player::existing();
    hold(Key::D);
    frames(10);
    EXPECT_NEAR(bodyVelocity().x, 5.0f, 1e-3f);
    EXPECT_EQ(p->state, PlayerState::Walk);
    hold(Key::LShift);
    // D stays down from the walk, so the change from 5 to 8 m/s is due to Shift alone.
    frames(10);
    EXPECT_NEAR(bodyVelocity().x, 8.0f, 1e-3f);
    EXPECT_EQ(p->state, PlayerState::Run);
    release(Key::D);
    release(Key::LShift);
    frames(3);
    EXPECT_EQ(p->state, PlayerState::Idle);
}

TEST_F(PlayerMovement, GroundRayCountsOnlyGroundTagsAndStopsAtTheFirstShape) {
    struct Case {
        const char* tag;
        bool sensor;
        bool ground;
    };
    // The tag decides, not the sensor flag: a props sensor is ground, while a solid bumper or
    // enemy is not.
    const Case cases[] = {
        {"collisionBox", false, true},   {"collisionPolygon", false, true}, {"props", false, true},
        {"props", true, true},           {"life_dropper", false, true},     {"moving_plateform", false, true},
        {"bumper", false, false},        {"enemy", false, false},           {"enemyAttack", true, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        Player* p = makePlayer(0.0f, 10.0f);
        PhysicsBody* under = makeGround(-1.0f, 1.0f, 9.95f, c.tag, c.sensor, 0.02f);
        EXPECT_EQ(p->isGrounded(), c.ground) << (c.tag ? c.tag : "(untagged)") << (c.sensor ? " sensor" : "");
        under->destroy();
        delete p;
    }

    // A sensor lying over the ground hides it from the ray.
    Player* p = makePlayer(0.0f, 10.0f);
    PhysicsBody* floor = makeGround(-1.0f, 1.0f, 9.93f);
    EXPECT_TRUE(p->isGrounded());
    // At 9.97 the sensor lies 0.04 m above the floor at 9.93, so the ray meets it first and looks
    // no further.
    PhysicsBody* strike = makeGround(-1.0f, 1.0f, 9.97f, "enemyAttack", true, 0.02f);
    EXPECT_FALSE(p->isGrounded());
    strike->destroy();
    floor->destroy();
}

TEST_F(PlayerMovement, GroundRayLengthFollowsBoxesAndPolygons) {
    // The steps below change this shared value, so the starting length is checked first.
    EXPECT_FLOAT_EQ(groundRayLength, 0.2f);
    Player* p = makePlayer(0.0f, 10.0f);
    // 0.1625 m below the feet: reached with the first length only.
    PhysicsBody* far = makeGround(-1.0f, 1.0f, 9.86f, "collisionPolygon", false, 0.02f);
    EXPECT_TRUE(p->isGrounded());
    far->destroy();
    PhysicsBody* box = makeGround(-1.0f, 1.0f, 9.95f, "collisionBox", false, 0.02f);
    EXPECT_TRUE(p->isGrounded());
    // Finding a collision box shortens the ray to 0.15 m, so the polygon 0.1625 m down, reached a
    // moment ago, is now missed.
    EXPECT_FLOAT_EQ(groundRayLength, 0.15f);
    box->destroy();
    far = makeGround(-1.0f, 1.0f, 9.86f, "collisionPolygon", false, 0.02f);
    EXPECT_FALSE(p->isGrounded());
    // A contact with a collision polygon lengthens it again, for every heroine.
    p->onContactBegin(far);
    EXPECT_FLOAT_EQ(groundRayLength, 0.3225f);
    delete p;
    // The length is not kept in the player object: a new heroine starts with 0.3225 m and reaches
    // the polygon at once.
    p = makePlayer(0.0f, 10.0f);
    EXPECT_TRUE(p->isGrounded());
}

TEST_F(PlayerMovement, VineClimbingSpeedsAndItsEnds) {
    makeGround(-20.0f, 20.0f, 0.0f);
    makePlayer(0.0f, 0.05f);
    settle();
    Player* p = Player::existing();
    const float y0 = position().y;
    // The flag is set by hand, as no vine is placed in the world; it stays set until the test
    // clears it.
    p->touchingVine = true;
    hold(Key::W);
    // Each start on the ground lifts her by 0.1 m, until the ray no longer
    // finds the ground and the climb holds.
    frames(3);
    ASSERT_TRUE(p->climbing);
    EXPECT_GT(position().y, y0 + 0.09f);
    frames(10);
    EXPECT_TRUE(p->climbing);
    EXPECT_NEAR(bodyVelocity().y, 5.0f, 1e-3f);
    EXPECT_EQ(p->state, PlayerState::Climb);
    hold(Key::D);
    frames(2);
    EXPECT_NEAR(bodyVelocity().x, 1.0f, 1e-3f);
    release(Key::D);
    release(Key::W);
    frames(2);
    // With no key down she hangs on the vine, neither climbing nor falling, and the climb
    // animation stands still.
    EXPECT_NEAR(bodyVelocity().y, 0.0f, 1e-3f);
    EXPECT_TRUE(p->sprite->animation.paused);
    // Off the vine the climb ends and she falls.
    p->touchingVine = false;
    frame();
    EXPECT_FALSE(p->climbing);
    frames(10);
    EXPECT_LT(bodyVelocity().y, 0.0f);

    // Climbing down onto the ground ends it too.
    settle(240);
    // She has landed by now, so S has nowhere to take her and the climb must not last.
    p->touchingVine = true;
    hold(Key::S);
    frames(5);
    EXPECT_FALSE(p->climbing);
    release(Key::S);
}

TEST_F(PlayerMovement, TeleporterSnapsOnlyFromItsNeighbourhood) {
    struct Case {
        float x;
        bool snaps;
    };
    Teleporter* t = new Teleporter();
    t->cx = 10.0f;
    t->cy = 20.0f;
    t->width = 2.0f;
    t->height = 2.0f;
    Map::teleporters.push_back(t);
    // Interact is the A key.
    for (const Case c : {Case{4.5f, true}, Case{3.9f, false}, Case{10.5f, false}}) {
        // The centre is at x = 10. From 4.5 (5.5 m to the left) she snaps, from 3.9 (6.1 m) she
        // does not, and neither does she from 10.5, just right of the centre.
        Player* p = makePlayer(c.x, 19.0f);
        const b2Vec2 before = position();
        hold(Key::A);
        frame();
        release(Key::A);
        const b2Vec2 after = position();
        if (c.snaps) {
            EXPECT_FLOAT_EQ(after.x, 10.0f) << c.x;
            EXPECT_FLOAT_EQ(after.y, 20.0f) << c.x;
        } else {
            // A is also the key for walking left, so a small drift within the frame is allowed.
            EXPECT_NEAR(after.x, before.x, 0.2f) << c.x;
        }
        delete p;
    }
    // The shared list holds raw pointers, so it is emptied before the teleporter is deleted.
    Map::teleporters.clear();
    delete t;
}

TEST_F(PlayerMovement, InteractWithoutTeleportersEndsTheUpdate) {
    makeGround(-20.0f, 20.0f, 0.0f);
    makePlayer(0.0f, 0.05f);
    settle();
    Player* p = Player::existing();
    hold(Key::A);
    // Both keys go down before the same frame, so the attack can only be missed because that
    // update stopped early.
    hold(Key::M);
    frame();
    // The attack edge comes after the teleporter step and was never read.
    EXPECT_FALSE(p->attacking);
    release(Key::A);
    release(Key::M);
}

TEST_F(PlayerMovement, KillLineNeedsALoadedMap) {
    // Far below the limit used later, yet harmless while no map is loaded to give one.
    Player* p = makePlayer(0.0f, -500.0f);
    frame();
    EXPECT_FALSE(p->dead);
    Map map;
    map.width = 10;
    map.height = 10;
    map.tileWidth = 64;
    map.tileHeight = 64;
    Map::loaded = &map;
    // -(10 x 64 + 64) / 64 = -11 m.
    Player::setPosition({0.0f, -10.9f});
    frame();
    EXPECT_FALSE(p->dead);
    Player::setPosition({0.0f, -11.5f});
    frame();
    EXPECT_TRUE(p->dead);
    // The pointer refers to a local map, so it must be cleared before the test returns and the map
    // is gone.
    Map::loaded = nullptr;
}

TEST_F(PlayerMovement, GroundRayTellsOnlyARealPlatformThatItCarriesHer) {
    Player* p = makePlayer(0.0f, 10.0f);
    AnimatedSprite* look = new AnimatedSprite("assets/Platform_Horizontal.png", false, "");
    look->body = makeGround(-1.0f, 1.0f, 9.95f, "moving_plateform", false, 0.02f);
    MovingPlateform* platform = new MovingPlateform(look, {0.0f, 9.94f}, 0.0f, 0.0f, true);
    // isGrounded is more than a query: its ray also sets or clears carryingPlayer, so each call
    // has to follow the move it should see.
    EXPECT_TRUE(p->isGrounded());
    EXPECT_TRUE(platform->carryingPlayer);
    // The platform spans x from -1 to 1; from x = 20 the ray misses it, and the next call must
    // take the flag back.
    Player::setPosition({20.0f, 10.76f});
    EXPECT_FALSE(p->isGrounded());
    EXPECT_FALSE(platform->carryingPlayer);
    // A prop tagged like a platform is ground, and no platform is told.
    PhysicsBody* prop = makeGround(19.0f, 21.0f, 9.95f, "moving_plateform", false, 0.02f);
    EXPECT_TRUE(p->isGrounded());
    EXPECT_FALSE(platform->carryingPlayer);
    prop->destroy();
}

TEST_F(PlayerMovement, HerLightFollowsHerOnTheFirstLevelOnly) {
    Player* p = makePlayer(2.0f, 3.0f);
    ASSERT_NE(p->light, nullptr);
    EXPECT_FLOAT_EQ(p->light->radius, 750.0f);
    EXPECT_EQ(p->light->rayCount, 64);
    EXPECT_EQ(p->light->color, sf::Color::White);
    ASSERT_EQ(Light::instances.size(), 1u);
    frame();
    const b2Vec2 at = position();
    // The light is placed in pixels with y pointing down: a body at (2, 3) m would put it at (128,
    // -192).
    EXPECT_FLOAT_EQ(p->light->position.x, at.x * 64.0f);
    EXPECT_FLOAT_EQ(p->light->position.y, -at.y * 64.0f);
    EXPECT_FALSE(DebugToggles::disableLight);

    // On the second level every normal update switches the lighting off again.
    MapTransition::instance().path = "assets/map/airLVL.json";
    frame();
    EXPECT_TRUE(DebugToggles::disableLight);
    // Cleared by hand so that the next frame has to set it again, which tells a repeated switch
    // from a single one.
    DebugToggles::disableLight = false;
    frame();
    EXPECT_TRUE(DebugToggles::disableLight);
    // Deleting her must also take her light out of the shared list.
    delete p;
    EXPECT_TRUE(Light::instances.empty());
}
