/*
 * Drives rocks and launchers through falling, launching, rolling, landing on the heroine and
 * deletion, checking state, speed and printed messages. Most of the tests that move a rock run it
 * by frames: a world step hands its events over as flags, then the rocks' update consumes them and
 * may delete a rock. Tests that need an exact event set the flags by hand and call update
 * directly. Rocks, launchers, sprites and bodies register in global lists, which the deletion
 * checks read.
 */
#include "objects/Rock.h"

#include "objects/Boss_Owl.h"
#include "objects/Launcher.h"
#include "tests/TestSupport.h"
#include "tests/objects/PropsTestSupport.h"

#include "objects/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGravityPerUpdate = 0.15328126f;

// Makes a rock that is already in Rock::instances when it is returned, so the update of all rocks
// reaches it without further setup. That update may also delete it, after which the returned
// pointer is dead.
Rock* fallingRock(b2Vec2 position, b2Vec2 velocity = {0.0f, 0.0f}) {
    Rock* rock = new Rock(new AnimatedSprite("assets/Boss/Owl/Carry_Rock/Roche.png", true, ""), position, nullptr);
    // As the owl lets it go.
    rock->state = RockState::Falling;
    rock->velocity = velocity;
    return rock;
}

// A launcher as the level builds it: its sprite's body and its own trigger
// both lie 1 m left of and 1 m below centre.
Launcher* makeLauncher(const char* name, int direction, b2Vec2 centre) {
    const char* image = direction == 1 ? "assets/Launcher/0R.png" : direction == -1 ? "assets/Launcher/0.png" : "";
    // The offset of 1 m is half of the 2 m size passed below, so a centre of (4, 4) puts the body
    // at (3, 3).
    AnimatedSprite* sprite = spriteOnBody(image, b2_staticBody, {centre.x - 1.0f, centre.y - 1.0f}, true);
    return new Launcher(sprite, centre, {2.0f, 2.0f}, name, direction);
}

// The play screen's rock step: update, and delete a rock that says it is done.
void rockFrame(b2WorldId world) {
    // The step comes first so that a contact made in this frame is already flagged when the rocks
    // update.
    stepFrame(world);
    Rock::updateAll();
}

// Compares addresses without reading through the pointer, so it can be asked about a sprite that
// has been deleted.
bool isListedSprite(const AnimatedSprite* sprite) {
    const auto& list = AnimatedSprite::instances;
    return std::find(list.begin(), list.end(), sprite) != list.end();
}

}  // namespace

TEST(RockTest, ALauncherThrowsTheRockByItsDirection) {
    struct Case {
        const char* name;
        int direction;
        float vx;
    };
    // Direction 0 throws left just as -1 does; 1 is the one value here that throws right.
    const Case cases[] = {{"Lanceur1", 1, 25.0f}, {"Lanceur2", -1, -25.0f}, {"Launcher1", 0, -25.0f}};
    for (const Case& c : cases) {
        const b2WorldId world = makeTestWorld();
        ScratchDir dir;
        testing::internal::CaptureStderr();
        Launcher* launcher = makeLauncher(c.name, c.direction, {0.0f, 0.0f});
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(shapeHasTag(launcher->body->shapeId, c.name));
        // The launcher takes no events itself: the rock's update notices the sensor and sets the
        // launcher's `triggered`.
        EXPECT_FALSE(launcher->body->eventsEnabled);
        // Starts straight above the trigger, which lies at (-1, -1), so a plain fall with no
        // sideways speed enters it.
        Rock* rock = fallingRock({-1.0f, 3.0f});

        testing::internal::CaptureStdout();
        // Stops on the very frame of the launch; one more frame would take off gravity again and
        // break the exact speed checks below.
        for (int frame = 0; frame < 120 && rock->state != RockState::Flying_To_Boss; ++frame)
            rockFrame(world);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(rock->state, RockState::Flying_To_Boss) << c.name;
        EXPECT_TRUE(launcher->triggered);
        // The message has the same text for each of the three launchers, whatever the name of the
        // one that was hit.
        EXPECT_EQ(occurrences(out, "-> Collider Hit: Launcher1! Propulse.\n"), 1) << c.name;
        // The launch and one update's gravity.
        EXPECT_FLOAT_EQ(rock->velocity.x, c.vx);
        EXPECT_FLOAT_EQ(rock->velocity.y, 15.0f - kGravityPerUpdate);
        testing::internal::CaptureStdout();
        // Updating without a world step isolates the rock's own arithmetic: gravity is taken once
        // more from its velocity, and the result is copied to the body.
        rock->update();
        testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(rock->velocity.y, 15.0f - 2.0f * kGravityPerUpdate);
        const b2Vec2 v = b2Body_GetLinearVelocity(rock->body->bodyId);
        EXPECT_FLOAT_EQ(v.x, c.vx);
        delete rock;
        delete launcher;
    }
}

// The loop counts calls to updateAnimation until that method clears `triggered` itself. Six
// advances run through the strip and the seventh call finds it finished, so the count is 7
// although the strip has six frames.
TEST(RockTest, TheFiringStripPlaysOnceThenIdleReturns) {
    makeTestWorld();
    ScratchDir dir;
    Launcher* launcher = makeLauncher("Lanceur2", -1, {0.0f, 0.0f});
    launcher->updateAnimation();
    EXPECT_EQ(launcher->currentAnimation, 0);
    EXPECT_EQ(launcher->sprite->animation.frameCount, 1);

    launcher->triggered = true;
    int frames = 0;
    while (launcher->triggered && frames < 100) {
        launcher->updateAnimation();
        if (frames == 0) {
            EXPECT_EQ(launcher->currentAnimation, 1);
            EXPECT_EQ(launcher->sprite->animation.frameCount, 6);
        }
        // A rock arriving mid-strip does not restart it.
        if (frames == 3)
            launcher->triggered = true;
        launcher->sprite->advance(0.125f, 0.0f);
        ++frames;
    }
    // Six frames of 0.1 s, each update moving one frame on, then the reset.
    EXPECT_EQ(frames, 7);
    // The finishing call puts the one-frame strip back but leaves currentAnimation at 1; the next
    // call is the one that returns it to 0.
    EXPECT_EQ(launcher->sprite->animation.frameCount, 1);
    EXPECT_EQ(launcher->currentAnimation, 1);
    launcher->updateAnimation();
    EXPECT_EQ(launcher->currentAnimation, 0);
}

TEST(RockTest, AFallingRockRollsSlowerEachUpdateAndComesToRest) {
    const b2WorldId world = makeTestWorld();
    ScratchDir dir;
    taggedBody("collisionBox", b2_kinematicBody, {0.0f, 0.0f}, {60.0f, 1.0f});
    Rock* rock = fallingRock({0.0f, 2.0f}, {5.0f, 0.0f});

    testing::internal::CaptureStdout();
    int frame = 0;
    // The fall has to end within 120 frames; the assertion after the loop catches a rock that ran
    // out of them.
    while (rock->state == RockState::Falling && frame++ < 120)
        rockFrame(world);
    ASSERT_EQ(rock->state, RockState::Rolling);
    // The landing update already damps.
    EXPECT_FLOAT_EQ(rock->velocity.x, 5.0f * 0.9f);
    // Starts at 1 because the landing update has damped the speed once, which keeps the counter
    // equal to the power of 0.9. After 30 dampings the speed is about 0.212 and the rock still
    // rolls; after 31 it is about 0.191 and it stops.
    int rolling = 1;
    while (rock->state == RockState::Rolling && rolling < 100) {
        rockFrame(world);
        ++rolling;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // 5 x 0.9^31 is the first value below 0.2.
    EXPECT_EQ(rolling, 31);
    EXPECT_EQ(rock->state, RockState::Grounded);
    // Compared exactly: coming to rest sets the speed to zero and does not leave the last damped
    // value of about 0.19.
    EXPECT_EQ(rock->velocity.x, 0.0f);
    EXPECT_EQ(occurrences(out, "-> Rock touched the ground! State changing to Rolling.\n"), 1);
    EXPECT_EQ(occurrences(out, "-> Rock immobilized! State: Grounded.\n"), 1);
    EXPECT_EQ(occurrences(out, "--- COLLISION DETECTED in STATE: Falling ---\n"), 1);
    EXPECT_GT(occurrences(out, "Rock State: Rolling\n"), 25);
    EXPECT_FALSE(rock->destroyed);
}

TEST(RockTest, AThrownRockWithNoOwlFliesOnThroughWhatItMeets) {
    const b2WorldId world = makeTestWorld();
    ScratchDir dir;
    delete Boss_Owl::current;  // no owl for it to fly to
    taggedBody("collisionBox", b2_kinematicBody, {0.0f, 0.0f}, {60.0f, 1.0f});
    Rock* rock = fallingRock({0.0f, 2.0f});
    // Overrides the Falling state the helper gave it, so the rock meets the floor as a thrown one
    // without passing a launcher.
    rock->state = RockState::Flying_To_Boss;
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 60; ++frame)
        rockFrame(world);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(out, "--- COLLISION DETECTED in STATE: Flying_To_Boss ---\n"), 1);
    // Looks the pointer up before reading through it. Had the collision destroyed the rock, the
    // frame step would have deleted it, and the checks below would read freed memory.
    ASSERT_NE(std::find(Rock::instances.begin(), Rock::instances.end(), rock), Rock::instances.end());
    EXPECT_FALSE(rock->destroyed);
    EXPECT_EQ(rock->state, RockState::Flying_To_Boss);
}

TEST(RockTest, EventsFromAGoneOrUnknownPartnerAreDropped) {
    makeTestWorld();
    ScratchDir dir;
    // High above the two bodies, and no step runs, so the events it sees are the ones set by hand
    // below.
    Rock* rock = fallingRock({0.0f, 50.0f});
    PhysicsBody* untagged = taggedBody(nullptr, b2_kinematicBody, {5.0f, 0.0f}, {1.0f, 1.0f});
    // A launcher's name on a shape that belongs to no launcher.
    PhysicsBody* stray = taggedBody("Lanceur1", b2_staticBody, {9.0f, 0.0f}, {1.0f, 1.0f}, true);
    PhysicsBody* partners[] = {nullptr, untagged, stray};
    testing::internal::CaptureStdout();
    for (PhysicsBody* partner : partners) {
        rock->contactBeginPending = rock->sensorBeginPending = true;
        rock->contactBeginOther = rock->sensorBeginOther = partner;
        rock->update();
        // Flags and partners are cleared even when the partner is refused. Left set, they would be
        // handled again at the next update, perhaps with a body that had been destroyed by then.
        EXPECT_FALSE(rock->contactBeginPending);
        EXPECT_FALSE(rock->sensorBeginPending);
        EXPECT_EQ(rock->contactBeginOther, nullptr);
        EXPECT_EQ(rock->sensorBeginOther, nullptr);
        EXPECT_EQ(rock->state, RockState::Falling);
        EXPECT_FALSE(rock->destroyed);
    }
    testing::internal::GetCapturedStdout();
}

TEST(RockTest, DeletingARockOrALauncherLeavesNoTraceInTheLists) {
    makeTestWorld();
    ScratchDir dir;
    Rock* rock = fallingRock({0.0f, 0.0f});
    // Sprite and body are noted before the delete, since the rock's fields cannot be read
    // afterwards.
    AnimatedSprite* rockSprite = rock->sprite;
    PhysicsBody* rockBody = rock->body;
    EXPECT_EQ(rockSprite->body, rockBody);
    EXPECT_TRUE(shapeHasTag(rockBody->shapeId, "rock_projectile"));
    delete rock;
    EXPECT_TRUE(Rock::instances.empty());
    EXPECT_FALSE(PhysicsBody::isListed(rockBody));
    EXPECT_FALSE(isListedSprite(rockSprite));

    Launcher* launcher = makeLauncher("Lanceur1", 1, {4.0f, 4.0f});
    PhysicsBody* trigger = launcher->body;
    // A launcher has two bodies, its trigger and the one under its sprite, and they have different
    // owners; both addresses are kept to tell them apart after the delete.
    PhysicsBody* spriteBody = launcher->sprite->body;
    const b2Vec2 at = b2Body_GetPosition(trigger->bodyId);
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 3.0f);
    delete launcher;
    // Its own trigger goes with it; the sprite's body is the level's.
    EXPECT_TRUE(Launcher::instances.empty());
    EXPECT_FALSE(PhysicsBody::isListed(trigger));
    EXPECT_TRUE(PhysicsBody::isListed(spriteBody));
    EXPECT_TRUE(Entities::instances.empty());
}

TEST(RockTest, AFallingRockThatLandsOnTheHeroineHurtsHerOnceAndGoes) {
    const b2WorldId world = makeTestWorld();
    ScratchDir dir;
    Player* player = Player::instance();
    // There is no floor here, so without this she would fall along with the rock.
    b2Body_SetGravityScale(player->body->bodyId, 0.0f);
    b2Shape_EnableContactEvents(player->body->shapeId, true);
    const int life = player->life;
    // The pointer is dropped on purpose: the landing deletes the rock, so the loop watches the
    // list.
    fallingRock({0.0f, 4.0f});
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 120 && !Rock::instances.empty(); ++frame)
        rockFrame(world);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Rock::instances.empty());
    EXPECT_EQ(player->life, life - 1);
}
