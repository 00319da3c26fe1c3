/*
 * Checks how a bumper turns a touch into its used state, its look and the heroine's bounce. Most
 * steps set the pending contact flags or the used flag by hand and then call updateFrame, so no
 * physics step is needed; the last test lets the world produce the contact instead. Results are
 * read from the flags, the animation index, the texture size and the values left on the player.
 */
#include "objects/Bumper.h"

#include "app/TextureManager.h"
#include "level/Map.h"
#include "tests/TestSupport.h"
#include "tests/objects/PropsTestSupport.h"

#include "objects/Player.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 32.0f;  // exact in binary: frame counts do not hang on rounding

Bumper* makeBumper(b2Vec2 position, float bounce) {
    return new Bumper(spriteOnBody("assets/Bumper.png", b2_staticBody, position), position, bounce);
}

// One frame of the level's share (Map::update's bumper step), then the sprite pass.
void bumperFrame(Bumper* bumper) {
    // The update must come before the sprite pass: an animation that finishes in advance is then
    // noticed by the next frame's update, which is the order the frame count below relies on.
    bumper->updateFrame();
    bumper->sprite->advance(kFrame, 0.0f);
}

}  // namespace

TEST(BumperTest, OnlyTheHeroinesTouchCountsAndEveryEventIsConsumed) {
    makeTestWorld();
    ScratchDir dir;
    struct Case {
        const char* tag;  // null: an untagged partner
        bool partnerGone;
        bool used;
    };
    // The last row is a player touch whose partner no longer exists by the time it is handled: the
    // event must be dropped without marking the bumper as used.
    const Case cases[] = {{"player", false, true}, {"enemy", false, false}, {nullptr, false, false},
                          {"player", true, false}};
    for (const Case& c : cases) {
        Bumper* bumper = makeBumper({0.0f, 0.0f}, 30.0f);
        // The partner stands 5 m away and the world is never stepped, so the flags set below are
        // the only source of events.
        PhysicsBody* partner = taggedBody(c.tag, b2_kinematicBody, {5.0f, 0.0f}, {1.0f, 1.0f});
        bumper->contactBeginPending = true;
        bumper->contactBeginOther = c.partnerGone ? nullptr : partner;
        bumper->sensorBeginPending = bumper->sensorEndPending = true;
        bumper->updateFrame();
        EXPECT_EQ(bumper->used, c.used) << (c.tag ? c.tag : "untagged");
        EXPECT_FALSE(bumper->contactBeginPending);
        EXPECT_EQ(bumper->contactBeginOther, nullptr);
        EXPECT_FALSE(bumper->sensorBeginPending);
        EXPECT_FALSE(bumper->sensorEndPending);
        // Deleting also takes the bumper out of Bumper::instances, which the check after the loop
        // depends on.
        delete bumper;
        partner->destroy();
    }
    EXPECT_TRUE(Bumper::instances.empty());
}

TEST(BumperTest, TheUsedLookLastsOneFrameDurationThenIdleReturns) {
    makeTestWorld();
    ScratchDir dir;
    Bumper* bumper = makeBumper({0.0f, 0.0f}, 30.0f);
    const sf::Vector2u usedSize = TextureManager::instance()->get("assets/Bumper_Used.png")->getSize();
    const sf::Vector2u idleSize = TextureManager::instance()->get("assets/Bumper.png")->getSize();

    bumperFrame(bumper);
    EXPECT_EQ(bumper->currentAnimation, 0);
    bumper->used = true;
    bumperFrame(bumper);
    EXPECT_EQ(bumper->currentAnimation, 1);
    EXPECT_EQ(bumper->sprite->texture.getSize(), usedSize);

    // Starts at 1 because the frame that switched to the used look already counts. The limit of
    // 100 ends the loop if the flag is never cleared.
    int frames = 1;
    while (bumper->used && frames < 100) {
        bumperFrame(bumper);
        ++frames;
    }
    // Four frames pass the used look's 0.1 s; the fifth puts idle back.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(bumper->sprite->texture.getSize(), idleSize);
    EXPECT_FALSE(bumper->sprite->animation.finished);
    // The reset frame restores the idle texture but leaves the index at 1; it becomes 0 only in a
    // later update.
    EXPECT_EQ(bumper->currentAnimation, 1);

    // A contact of the reset frame waits for the next one.
    bumper->used = true;
    bumper->sprite->animation.finished = true;
    bumper->contactBeginPending = true;
    bumper->updateFrame();
    EXPECT_FALSE(bumper->used);
    EXPECT_TRUE(bumper->contactBeginPending);
    bumper->updateFrame();
    EXPECT_EQ(bumper->currentAnimation, 0);
    EXPECT_FALSE(bumper->contactBeginPending);
}

TEST(BumperTest, TheOwlsBumperBouncesWithThirtyAndTheLevelDrivesIt) {
    makeTestWorld();
    ScratchDir dir;
    const std::size_t before = Bumper::instances.size();
    Map::spawnBumper({112.5f, -21.6f});
    ASSERT_EQ(Bumper::instances.size(), before + 1);
    // The spawn call hands nothing back here, so the new bumper is picked up as the last entry of
    // the list.
    Bumper* bumper = Bumper::instances.back();
    EXPECT_FLOAT_EQ(bumper->bounceSpeed, 30.0f);
    EXPECT_TRUE(shapeHasTag(bumper->body->shapeId, "bumper"));
    EXPECT_TRUE(bumper->body->eventsEnabled);
    const b2Vec2 p = b2Body_GetPosition(bumper->body->bodyId);
    EXPECT_FLOAT_EQ(p.x, 112.5f);
    EXPECT_FLOAT_EQ(p.y, -21.6f);
    Map map;
    // updateFrame is not called directly here: the index has to come from the map's own update.
    map.update(kFrame);
    EXPECT_EQ(bumper->currentAnimation, 0);
}

TEST(BumperTest, TheHeroineFallingOnItIsThrownUpUnlessSheClimbs) {
    // Both rounds must mark the bumper as used; only the throw depends on the vine.
    for (const bool onVine : {false, true}) {
        const b2WorldId world = makeTestWorld();
        ScratchDir dir;
        Bumper* bumper = makeBumper({0.0f, 0.0f}, 30.0f);
        Player* player = Player::instance();
        player->touchingVine = onVine;
        player->velocity = {0.0f, 0.0f};
        b2Body_SetTransform(player->body->bodyId, {0.0f, 3.0f}, b2MakeRot(0.0f));
        b2Shape_EnableContactEvents(player->body->shapeId, true);

        for (int frame = 0; frame < 120 && !bumper->used; ++frame) {
            // Her own update is what makes her fall; here she just drops.
            b2Body_SetLinearVelocity(player->body->bodyId, {0.0f, -5.0f});
            stepFrame(world);
            bumper->updateFrame();
        }
        EXPECT_TRUE(bumper->used) << onVine;
        EXPECT_EQ(player->bounced, !onVine);
        EXPECT_FLOAT_EQ(player->bounceSpeed, onVine ? 0.0f : 30.0f);
        EXPECT_FLOAT_EQ(player->velocity.y, onVine ? 0.0f : 30.0f);
        delete bumper;
        // She is a singleton, so she is deleted to let the next round build a new one in its new
        // world.
        delete player;
    }
}
