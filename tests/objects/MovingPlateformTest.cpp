/*
 * Checks that a platform's place follows the process clock along one axis between two ends, that
 * its body and its record of the previous place keep up, and that it takes the heroine along. Each
 * test makes a fresh world, builds platforms through makePlatform and drives them by calling
 * update directly. No test steps the world, so a body that moves was moved by such an update or by
 * the test itself.
 */
#include "objects/MovingPlateform.h"

#include "app/ProcessClock.h"
#include "tests/objects/PropsTestSupport.h"

#include "objects/Player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

MovingPlateform* makePlatform(b2Vec2 position, float pointA, float pointB, bool horizontal) {
    AnimatedSprite* sprite = spriteOnBody(horizontal ? "assets/Platform_Horizontal.png" : "assets/Platform_Vertical.png",
                                          b2_staticBody, position);
    return new MovingPlateform(sprite, position, pointA, pointB, horizontal);
}

// Where the travel puts a platform of ends 10 and 14 at t seconds.
float along(float t) {
    // The sine swings between -1 and 1, so this runs from 10 through 12, at sine 0, to 14.
    return 10.0f + 4.0f * (std::sin(t) + 1.0f) * 0.5f;
}

b2Vec2 bodyPosition(const PhysicsBody* body) {
    return b2Body_GetPosition(body->bodyId);
}

}  // namespace

TEST(MovingPlateformTest, TravelFollowsTheProcessClockOnEitherAxis) {
    makeTestWorld();
    for (const bool horizontal : {true, false}) {
        MovingPlateform* platform = makePlatform({3.0f, -20.0f}, 10.0f, 14.0f, horizontal);
        EXPECT_EQ(platform->body, platform->sprite->body);
        EXPECT_TRUE(shapeHasTag(platform->body->shapeId, "moving_plateform"));

        const float t0 = ProcessClock::seconds();
        platform->update();
        const float t1 = ProcessClock::seconds();
        // The update reads the clock somewhere between t0 and t1, so its result must lie between
        // the two values; min and max are needed because the platform may be on its way back.
        const float lo = std::min(along(t0), along(t1)) - 1e-4f;
        const float hi = std::max(along(t0), along(t1)) + 1e-4f;

        // The first update records the place given at construction, although it lies off the
        // track.
        EXPECT_FLOAT_EQ(platform->previousPosition.x, 3.0f);
        EXPECT_FLOAT_EQ(platform->previousPosition.y, -20.0f);
        if (horizontal) {
            EXPECT_GE(platform->position.x, lo);
            EXPECT_LE(platform->position.x, hi);
            EXPECT_FLOAT_EQ(platform->position.y, -20.0f);
        } else {
            // The map's downward coordinate becomes the physics y.
            EXPECT_FLOAT_EQ(platform->position.x, 3.0f);
            EXPECT_GE(-platform->position.y, lo);
            EXPECT_LE(-platform->position.y, hi);
        }
        EXPECT_FLOAT_EQ(bodyPosition(platform->body).x, platform->position.x);
        EXPECT_FLOAT_EQ(bodyPosition(platform->body).y, platform->position.y);
        delete platform;
    }
    EXPECT_TRUE(MovingPlateform::instances.empty());
}

TEST(MovingPlateformTest, PlatformsBuiltAtDifferentTimesMoveInStep) {
    makeTestWorld();
    MovingPlateform* early = makePlatform({0.0f, 0.0f}, 10.0f, 14.0f, true);
    // If the phase began at construction, 40 ms could put the two up to 2 * 0.04 = 0.08 m apart,
    // well over the 0.01 m allowed below.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    MovingPlateform* late = makePlatform({0.0f, 0.0f}, 10.0f, 14.0f, true);
    early->update();
    late->update();
    // Within the clock's millisecond: the phase is the process's, not the platform's.
    EXPECT_NEAR(early->position.x, late->position.x, 0.01f);
    EXPECT_EQ(MovingPlateform::instances.size(), 2u);
}

TEST(MovingPlateformTest, TheHeroineStandingOnItMovesByItsDisplacement) {
    makeTestWorld();
    struct Case {
        bool horizontal;
        bool marked;    // the ground test marked this platform
        bool standing;  // she stands on it (else she is 3 m above)
        bool moves;
    };
    // Being marked and standing on it are both needed: without either one she stays where she was.
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, true},
        {true, false, true, false},
        {true, true, false, false},
    };
    Player* player = Player::instance();
    for (const Case& c : cases) {
        MovingPlateform* platform = makePlatform({0.0f, 0.0f}, 10.0f, 14.0f, c.horizontal);
        // This first update leaps 10 m or more; done before she is placed, it stays out of the
        // displacement measured.
        platform->update();  // onto its track
        // The clock must advance between the updates, or the displacement would be zero and the
        // assertion below would stop the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));

        const float top = platform->position.y + platform->body->size.y * 0.5f;
        // Her centre sits half her height above the platform's top, plus a gap of 0.01 m.
        const b2Vec2 start = {platform->position.x, top + player->body->size.y * 0.5f + 0.01f + (c.standing ? 0.0f : 3.0f)};
        b2Body_SetTransform(player->body->bodyId, start, b2MakeRot(0.0f));
        platform->carryingPlayer = c.marked;

        platform->update();
        const b2Vec2 moved = {platform->position.x - platform->previousPosition.x,
                              platform->position.y - platform->previousPosition.y};
        ASSERT_GT(std::fabs(moved.x) + std::fabs(moved.y), 0.0f);
        const b2Vec2 now = bodyPosition(player->body);
        EXPECT_FLOAT_EQ(now.x, c.moves ? start.x + moved.x : start.x) << c.horizontal << c.marked << c.standing;
        EXPECT_FLOAT_EQ(now.y, c.moves ? start.y + moved.y : start.y) << c.horizontal << c.marked << c.standing;
        delete platform;
    }
}
